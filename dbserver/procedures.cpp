// CQVServerProc: stored-procedure calls and their output parameters.
#include "dbserver/connection_owner.h"
#include "dbserver/serverproc.h"

namespace {

// Output parameters carry a type above 0x7FFF.
bool IsOutput(int type) {
    return static_cast<unsigned>(type) > 0x7FFF;
}

} // namespace

KDMRC CQVServerProc::CallInit(const char* procedure) {
    return AppServerInitCall(m_pConnection->handle, procedure) ? KDMRC_SERVER_CALL_FAILED : 0;
}

KDMRC CQVServerProc::CallSetParam(int number, int type, const void* data, long length) {
    if (AppServerSetParam(m_pConnection->handle, number, type, data, length, &m_lLastRet))
        return KDMRC_SERVER_CALL_FAILED;
    if (IsOutput(type)) ++m_nOutParams;
    return 0;
}

KDMRC CQVServerProc::CallExecute() {
    return AppServerCallExecute(m_pConnection->handle) ? KDMRC_SERVER_CALL_FAILED : 0;
}

int CQVServerProc::CallEnd() {
    return AppServerCallEnd(m_pConnection->handle);
}

KDMRC CQVServerProc::CallRetrieveValue(int number, int type, void* buffer, long length) {
    if (!IsOutput(type)) return 0; // only output parameters are read
    return AppServerSPReturn(m_pConnection->handle, number, type, buffer, length)
               ? KDMRC_SERVER_CALL_FAILED
               : 0;
}
