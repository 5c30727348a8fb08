// CQVServerProc: one connection to a DBMS server through the core library's application-server
// calls, with commands built from the server type's templates, stored procedures, fetching,
// retrieval of a result set into a row table and bulk copy. CHNAbstractQueryCallback: the row
// callback through which a caller sees the rows of a retrieval.
//
// Results (KDMRC):
//    0 success
//    7 database not opened
//   20 a server error was reported during a fetch
//   69 a server call failed
//   70 cannot initialise or connect
//   71 no more rows (or no more results)
//   72 the core reported no usable connection while moving to the next result
//   74 a command failed with no server error recorded since the last ResetError, or was refused
//      before it ran: no template of that number, or a formatted command longer than 1023
//      characters
//   75 the retrieval or command was cancelled (KDMRC_CANCELLED)
//   78 the core reported no usable connection while running a command
//
// Server errors: the handlers given to Init receive the server's errors and messages; the
// caller's error handler records the number in m_nLastServerError, and ResetError clears it.
// ExecuteCommand does not clear it: a failed command reports 69 when any server error was
// recorded since the last ResetError (an earlier call's too), else 74, so a caller that wants
// the cause of this command alone calls ResetError before it. Connect, FetchRow, the retrieval
// and the bulk-copy calls clear it first, so an earlier error never fails them.
//
// Copies share one connection: the first Close (from any copy) closes it for all of them, and a
// connection nobody closed is closed when the last copy goes away. The password given to Connect
// is kept only until a login succeeds; then it is wiped (GetPassword returns "").
#pragma once

#include <stdint.h>

#include "platform/mfc/array.h"
#include "platform/mfc/cstring.h"
#include "platform/win/types.h"
#include "rowtable/rowtable.h"

typedef long KDMRC;

#define KDMRC_DATABASE_NOT_OPENED 7
#define KDMRC_FETCH_ERROR 20
#define KDMRC_SERVER_CALL_FAILED 69
#define KDMRC_CANNOT_CONNECT 70
#define KDMRC_NO_MORE 71
#define KDMRC_NO_SERVER_RESULT 72
#define KDMRC_COMMAND_FAILED 74
#define KDMRC_CANCELLED 75
#define KDMRC_NO_SERVER_COMMAND 78

// The handlers given to Init: context is the address of the connection handle the core filled,
// then the message text, the error number and the severity.
typedef void (*QVSERVERHANDLER)(void* context, char* text, unsigned long number,
                                unsigned long severity);
// The progress callback of a retrieval: called with (0, NULL, NULL, rows so far) after each row;
// 0 cancels.
typedef int (*QVRETRIEVEPROGRESS)(unsigned long, const char*, char*, int rows);

class SUITE_EXPORT CHNAbstractQueryCallback {
  public:
    CHNAbstractQueryCallback() = default;
    CHNAbstractQueryCallback(const CHNAbstractQueryCallback&) = default;
    CHNAbstractQueryCallback& operator=(const CHNAbstractQueryCallback&) = default;

    // A fetched row (0 at the end of a retrieval). Nonzero keeps the row in the result table; 0
    // lets the next fetched row take its place.
    virtual int Filter(unsigned long row, void* userData) = 0;

  protected:
    ~CHNAbstractQueryCallback() = default;
};

struct CQVServerConnection; // the connection shared by copies

class SUITE_EXPORT CQVServerProc {
  public:
    // serverType: a server-type handle; anything else selects the first server type.
    explicit CQVServerProc(void* serverType = NULL);
    CQVServerProc(const CQVServerProc& other);
    CQVServerProc& operator=(const CQVServerProc& other);
    ~CQVServerProc();

    // Set-up.
    KDMRC Init(QVSERVERHANDLER onError, QVSERVERHANDLER onMessage);
    // NULL arguments keep the stored texts.
    KDMRC Connect(const char* user, const char* password, const char* server);
    // Connects (after Init) beside `connected`, a connected CQVServerProc of the same server
    // type with a connection of its own: the same server and login, authorised by that live
    // login rather than by a password, so no password is held or checked again. Everything else
    // a Connect does (the server's and the login's checks, the session's settings) happens.
    KDMRC ConnectSibling(const CQVServerProc& connected);
    KDMRC OpenDatabase(const char* name);
    void Close();

    CString GetUserNameA() const { return m_strUserName; }
    CString GetServerName() const { return m_strServerName; }
    CString GetPassword() const;
    BOOL IsConnected() const;
    const char* GetDatabase() const;
    const char* GetOdbcDefaultDB() const;
    WORD GetDbmsType() const;
    WORD GetDbmsVers() const;
    WORD GetDbmsFrmt() const;
    void* GetDbmsSql() const { return m_pServerType; }
    const char* PackageName(const char* name) const;
    const char* GetBatExt() const;
    BOOL isTransaction() const { return m_bInTransaction; }
    // The core library's handle of the connection (0 when there is none).
    uint32_t GetConnection() const;

    static void ResetError() { m_nLastServerError = 0; }
    void ResetColmCount();

    // Transactions.
    KDMRC StartTransaction();
    KDMRC BeginTransaction();
    KDMRC Commit();
    KDMRC Rollback();

    // Commands and rows.
    KDMRC ExecuteCommand(const char* text, short flag);
    // Formats the server type's command template `command` with the arguments, printf-style, and
    // runs it.
    KDMRC ExecuteCommand(int command, ...);
    KDMRC FetchRow();
    KDMRC BindString(int column, char* buffer, long length);
    KDMRC BindDigit(int column, void* buffer, long length);
    int RowBind(int rows);
    KDMRC GetResults();
    int FlushResults();
    CString ObjectFullName(const char* owner, const char* object);

    // Stored procedures.
    KDMRC CallInit(const char* procedure);
    KDMRC CallSetParam(int number, int type, const void* data, long length);
    KDMRC CallExecute();
    int CallEnd();
    KDMRC CallRetrieveValue(int number, int type, void* buffer, long length);

    // Retrieval of the current result into a new row table stored through `result` (0 when the
    // result has no rows or the retrieval was cancelled).
    KDMRC CallRetrieveRTM(HRTM* result, const char* tableName, const char* nameOverride,
                          UINT rowsInCache, QVRETRIEVEPROGRESS progress,
                          CHNAbstractQueryCallback* callback, void* userData,
                          CStringArray* columnNames);

    // Bulk copy.
    KDMRC BulkCopyInit(const char* table);
    KDMRC BulkCopyInit(const char* table, int flag);
    KDMRC BulkCopyBind(void* buffer, void* indicator, const char* column, int type, int length,
                       int position);
    KDMRC BulkCopySetNull(int position, int isNull);
    KDMRC BulkCopySend();
    int BulkCopyBatch();
    int BulkCopyDone();

    // Server errors whose messages the caller's handlers suppress.
    static void Suppress(long error, int leavingErrorCode);
    static void Unsuppress(long error);
    static int IsSuppressed(long error, int leavingErrorCode);

    static long m_lLastRet;
    static long m_nLastServerError;
    static CDWordArray m_SuppressArray;
    static CDWordArray m_SuppressArrayLeavingErrorCode;

  private:
    KDMRC Fetch(); // a fetch that keeps m_nLastServerError
    int EndBulkCopy(int (*end)(uint32_t));
    // The name a bulk copy sends: shortened to 18 characters on the servers that need it.
    const char* BulkCopyName(const char* name, char* buffer) const;

    CQVServerConnection* m_pConnection;
    CString m_strUserName;
    CString m_strServerName;
    int m_nOutParams;
    void* m_pServerType;
    int m_bInTransaction;
};
