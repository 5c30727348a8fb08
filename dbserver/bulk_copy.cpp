// CQVServerProc: bulk copy from bound buffers into a table.
#include "dbserver/connection_owner.h"
#include "dbserver/serverproc.h"
#include "dbserver/servertypes.h"

namespace {

// DBMS codes with their own bulk-copy rules: 174 copies inside the caller's transaction and
// commits at every batch; 179 limits names to 18 characters.
constexpr WORD kCommitsAfterCopy = 174;
constexpr WORD kShortNames = 179;
constexpr int kShortNameLength = 18;
constexpr int kNameBuffer = 64;

} // namespace

const char* CQVServerProc::BulkCopyName(const char* name, char* buffer) const {
    if (GetDbmsType() != kShortNames || !name) return name;
    return AbbreviateName(name, buffer, kShortNameLength, '_', ABBREVIATE_KEEP_ENDS);
}

KDMRC CQVServerProc::BulkCopyInit(const char* table) {
    return BulkCopyInit(table, GetDbmsType() == kCommitsAfterCopy ? 0 : 1);
}

KDMRC CQVServerProc::BulkCopyInit(const char* table, int flag) {
    char buffer[kNameBuffer] = {};
    const char* name = BulkCopyName(table, buffer);
    ResetError();
    const int rc = AppServerBulkCopyInit(m_pConnection->handle, name, flag);
    const KDMRC result = rc != 0 || m_nLastServerError != 0 ? KDMRC_SERVER_CALL_FAILED : 0;
    ResetError();
    return result;
}

KDMRC CQVServerProc::BulkCopyBind(void* buffer, void* indicator, const char* column, int type,
                                  int length, int position) {
    char shortName[kNameBuffer] = {};
    const char* name = BulkCopyName(column, shortName);
    ResetError();
    const int rc = AppServerBulkCopyBind(m_pConnection->handle, buffer, indicator, name, type,
                                         length, position);
    const KDMRC result = rc != 0 || m_nLastServerError != 0 ? KDMRC_SERVER_CALL_FAILED : 0;
    ResetError();
    return result;
}

KDMRC CQVServerProc::BulkCopySetNull(int position, int isNull) {
    return AppServerBulkCopySetNull(m_pConnection->handle, position, isNull)
               ? KDMRC_SERVER_CALL_FAILED
               : 0;
}

KDMRC CQVServerProc::BulkCopySend() {
    ResetError();
    const int rc = AppServerBulkCopySend(m_pConnection->handle);
    const KDMRC result = rc != 0 || m_nLastServerError != 0 ? KDMRC_SERVER_CALL_FAILED : 0;
    ResetError();
    return result;
}

int CQVServerProc::EndBulkCopy(int (*end)(uint32_t)) {
    ResetError();
    const int rows = end(m_pConnection->handle);
    const bool failed = m_nLastServerError != 0;
    ResetError();
    if (GetDbmsType() == kCommitsAfterCopy) Commit();
    return failed ? 0 : rows;
}

int CQVServerProc::BulkCopyBatch() {
    return EndBulkCopy(AppServerBulkCopyBatch);
}

int CQVServerProc::BulkCopyDone() {
    return EndBulkCopy(AppServerBulkCopyDone);
}
