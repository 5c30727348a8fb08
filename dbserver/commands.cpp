// CQVServerProc: commands, binds, fetching and results.
#include <cstdarg>
#include <cstdio>

#include "dbserver/connection_owner.h"
#include "dbserver/serverproc.h"

namespace {

// The longest command text that a template may be formatted into.
constexpr int kMaxCommand = 1023;

} // namespace

KDMRC CQVServerProc::ExecuteCommand(const char* text, short flag) {
    // The recorded error is not cleared here: a failure reports 69 when any server error was
    // recorded since the caller's last ResetError, this command's or an earlier one.
    switch (ExecuteAppServerCommand(m_pConnection->handle, text, flag)) {
    case APPSERVER_FAILED:
        return m_nLastServerError != 0 ? KDMRC_SERVER_CALL_FAILED : KDMRC_COMMAND_FAILED;
    case APPSERVER_NO_SERVER:
        return KDMRC_NO_SERVER_COMMAND;
    default:
        return 0;
    }
}

KDMRC CQVServerProc::ExecuteCommand(int command, ...) {
    const char* format = GetAppServerCommand(m_pServerType, command);
    if (!format || !*format) return KDMRC_COMMAND_FAILED;
    char text[kMaxCommand + 1];
    va_list args;
    va_start(args, command);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // A command that would be cut is never run in part.
    if (length < 0 || length > kMaxCommand) return KDMRC_COMMAND_FAILED;
    return ExecuteCommand(text, 0);
}

KDMRC CQVServerProc::Fetch() {
    const int status = AppServerFetchRow(m_pConnection->handle);
    if (m_nLastServerError != 0) return KDMRC_FETCH_ERROR;
    if (status == APPSERVER_CANCELLED) return KDMRC_CANCELLED;
    return status != 0 ? KDMRC_NO_MORE : 0;
}

KDMRC CQVServerProc::FetchRow() {
    ResetError();
    return Fetch();
}

KDMRC CQVServerProc::BindString(int column, char* buffer, long length) {
    return AppServerBind(m_pConnection->handle, column, buffer, length, 2, &m_lLastRet)
               ? KDMRC_SERVER_CALL_FAILED
               : 0;
}

KDMRC CQVServerProc::BindDigit(int column, void* buffer, long length) {
    return AppServerBind(m_pConnection->handle, column, buffer, length, 1, &m_lLastRet)
               ? KDMRC_SERVER_CALL_FAILED
               : 0;
}

int CQVServerProc::RowBind(int rows) {
    return AppServerRowBind(m_pConnection->handle, rows);
}

KDMRC CQVServerProc::GetResults() {
    switch (AppServerGetResult(m_pConnection->handle)) {
    case APPSERVER_OK:
        return 0;
    case APPSERVER_NO_SERVER:
        return KDMRC_NO_SERVER_RESULT;
    case APPSERVER_CANCELLED:
        return KDMRC_CANCELLED;
    default:
        return KDMRC_NO_MORE;
    }
}

int CQVServerProc::FlushResults() {
    return AppServerFlushResults(m_pConnection->handle);
}

CString CQVServerProc::ObjectFullName(const char* owner, const char* object) {
    char buffer[256] = {};
    AppServerObjFullName(m_pConnection->handle, buffer, owner, object);
    return CString(buffer);
}
