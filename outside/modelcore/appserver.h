// The core library's application-server calls: the table of server types with their command
// templates, the kdm* memory blocks, and connections to real database servers (SQLite and
// PostgreSQL) with commands, fetching, stored-procedure calls, retrieval into row tables and bulk
// copy.
//
// Server types (handles are opaque pointers into a fixed table; every function taking a server
// handle accepts any pointer and treats one that is not a server type as "no server type"):
//
//   name                 DBMS code  server string            databases
//   "SQLite"             1          a directory              files <name>.db listed by master.db
//   "PostgreSQL"         174        host:port[/database]     tablespaces and roles of the cluster
//   "SQLite single file" 179        a database file          the file itself, named by its stem
//
// Command templates (GetAppServerCommand) are query texts for ExecuteAppServerCommand:
//    5  databases (tablespaces on PostgreSQL): columns "name" (text), "size" (integer, MB: the
//       room the database may take; PostgreSQL tablespaces have no limit and report 2147483647)
//    6  databases that can hold a master: column "name"
//    7  session count of a repository: one %s for its name, column "num_sessions"
//   16  roles: column "ROLE" (no rows where the server has no roles)
//   20  logins: columns "LoginId", "LoginName"
// A template that takes a name is a call escape, "{call procedure(%s)}": the core hands
// everything between the opening parenthesis and the closing ")}" that ends the text to the
// procedure as one bound text argument, so no name can change the command.
//
// Connections are 32-bit handles (0 = none). The library takes no locks: its calls come from one
// thread at a time (its SQLite handles are opened without a mutex). Status conventions, unless a
// call says otherwise: 0 success, nonzero failure. Every server error is reported to the error
// handler given to InitAppServer with a stable number (APPSERVER_ERR_*, or a server's own number
// mapped as below) and never carries the password or a connection string.
//   own errors                  1 - 99 (APPSERVER_ERR_*)
//   SQLite result codes         10000 + extended result code
//   repository procedure errors GetAppServerFirstError(type) + 0..999 (isRqxSqlError); raised on
//                               PostgreSQL with SQLSTATE 'QVnnn', on SQLite by the procedure
//   PostgreSQL SQLSTATEs        1000000 + the SQLSTATE read as a base-36 number
// Severity: 10 informational, 16 error, 20 the connection failed.
#pragma once

#include <stdint.h>
#include <stddef.h>

#include "platform/win/types.h"
#include "rowtable/rowtable.h"

#define APPSERVER_API extern "C" SUITE_EXPORT

typedef uint32_t HAPPCONN;

// The handlers given to InitAppServer: context is the address of the connection field that
// InitAppServer filled, text the message, number and severity as described above.
typedef void (*APPSERVERHANDLER)(void* context, char* text, unsigned long number,
                                 unsigned long severity);

enum AppServerError {
    APPSERVER_ERR_NOT_CONNECTED = 1, // no connection, or the call needs one
    APPSERVER_ERR_LOGIN = 2,         // wrong login or password
    APPSERVER_ERR_UNREACHABLE = 3,   // the server cannot be reached or opened
    APPSERVER_ERR_BAD_NAME = 4,      // a database or object name that is not allowed
    APPSERVER_ERR_NO_DATABASE = 5,   // no database of that name
    APPSERVER_ERR_ARGUMENT = 6,      // a missing or invalid argument
    APPSERVER_ERR_SEQUENCE = 7,      // the call does not fit the state (no row, no call, ...)
    APPSERVER_ERR_CONVERSION = 8,    // a value does not fit the requested type or buffer
    APPSERVER_ERR_NO_PROCEDURE = 9,  // no stored procedure of that name
    APPSERVER_ERR_EXISTS = 10,       // a database or login of that name exists already
    APPSERVER_ERR_UNSUPPORTED = 11,  // the server type does not offer this
};

// Value types of parameters, output parameters and bulk-copy columns. An output parameter has
// APPSERVER_OUTPUT added (a type above 0x7FFF).
enum AppServerType {
    APPSERVER_INT = 1,  // signed integer of 1, 2, 4 or 8 bytes (the length)
    APPSERVER_TEXT = 2, // text; length = bytes without terminator (-1: NUL-terminated)
    APPSERVER_DATE = 3, // an RTMDATETIME
    APPSERVER_BLOB = 4, // length bytes
    APPSERVER_OUTPUT = 0x8000,
};

// Statuses of ExecuteAppServerCommand, AppServerFetchRow and AppServerGetResult.
enum AppServerStatus {
    APPSERVER_OK = 0,
    APPSERVER_NO_MORE = 1,   // no more rows / no more results
    APPSERVER_FAILED = 2,    // the server refused the command (the error handler was called)
    APPSERVER_NO_SERVER = 3, // no usable connection: unknown handle, not connected, link lost
    APPSERVER_CANCELLED = 4, // the command was cancelled with AppServerCancel
};

typedef struct APPSERVERINFO {
    const char* dbmsName;      // "SQLite", "PostgreSQL"
    const char* serverVersion; // the server's version text
    const char* server;        // the server string given to ConnectAppServer
    const char* user;          // the login
    const char* database;      // the current database
    unsigned short dbmsCode;   // the server type's DBMS code
} APPSERVERINFO;

// --- Server types ------------------------------------------------------------------------------
APPSERVER_API void* FindServerTypeByName(const char* name); // case-insensitive
APPSERVER_API void* FindServerTypeByNdx(unsigned short index);
// The argument when it is a server-type handle, else NULL (the pointer is only compared).
APPSERVER_API void* FindServerTypeByPtr(void* pointer);
APPSERVER_API unsigned short GetServerTypeCount(void);
APPSERVER_API const char* GetAppServerName(void* server);
APPSERVER_API unsigned short GetAppServerDBMS(void* server);
APPSERVER_API unsigned short GetAppServerVers(void* server); // major version of the client
APPSERVER_API int GetAppServerFormat(void* server);          // 1 SQLite, 2 PostgreSQL
APPSERVER_API long GetAppServerFirstError(void* server);
APPSERVER_API const char* GetAppServerRunCommand(void* server); // the server's script runner
APPSERVER_API const char* GetAppServerBatExt(void* server);     // extension of its scripts
// The command template of the number; "" for a number without one; NULL for no server type.
APPSERVER_API const char* GetAppServerCommand(void* server, int command);
APPSERVER_API const char* GetAppServerDatabaseString(void* server);
APPSERVER_API const char* GetAppServerSizeString(void* server);
// The name under which the server knows a stored procedure: ours live in no package, so the
// name itself ("" for NULL).
APPSERVER_API const char* GetPackageName(void* server, const char* procedure);
// Nonzero when the number is one of the repository's own procedure errors on that server type.
APPSERVER_API short isRqxSqlError(void* server, long number);

// --- kdm memory blocks: the handle is the block's address -------------------------------------
APPSERVER_API void* kdmAllocMem(unsigned long size); // zero-filled; NULL on failure
APPSERVER_API void* kdmLockMem(void* block);         // the block's address; NULL when unknown
APPSERVER_API int kdmUnlockMem(void* block);         // 0 ok, nonzero for an unknown block
APPSERVER_API void kdmFreeMem(void* block);          // an unknown block is ignored
APPSERVER_API unsigned long kdmSizeMem(void* block); // exact size; 0 when unknown

// --- Connections ---------------------------------------------------------------------------------
// Makes a connection of the server type (NULL: the first type) and stores its handle in
// *connection. Handler 1 receives errors, handler 2 informational messages; either may be NULL.
APPSERVER_API int InitAppServer(HAPPCONN* connection, void* server, APPSERVERHANDLER onError,
                                APPSERVERHANDLER onMessage);
// Logs in. The password is used for the login and not kept by the core.
APPSERVER_API int ConnectAppServer(HAPPCONN connection, const char* user, const char* password,
                                   const char* server);
// Logs in beside `live`, a connected connection of the same server type: the same server and
// login, authorised by that live login rather than a password, so a process that needs a second
// connection checks the password once. Everything else ConnectAppServer does happens again: the
// server must still be there (a SQLite server's file, a PostgreSQL server that authenticates the
// login again in its own way), the login must still exist, and the new connection starts at the
// server's default database with its own session settings. Fails with APPSERVER_ERR_NOT_CONNECTED
// when `live` is not a connected connection (never connected, failed, disconnected or closed) or
// is `connection` itself, and with APPSERVER_ERR_ARGUMENT when the two are of different server
// types.
APPSERVER_API int ConnectAppServerSibling(HAPPCONN connection, HAPPCONN live);
APPSERVER_API int OpenAppServerDatabase(HAPPCONN connection, const char* name);
// Disconnects and releases the handle: later calls with it fail.
APPSERVER_API int CloseAppServer(HAPPCONN connection);
APPSERVER_API int IsAppServerConnected(HAPPCONN connection);         // nonzero when connected
APPSERVER_API const char* AppServerGetDatabase(HAPPCONN connection); // "" when none
// The database a server of one database holds, or the one opened at connect.
APPSERVER_API const char* GetAppOdbcDefaultDB(HAPPCONN connection);
APPSERVER_API const char* AppServerGetDbmsName(HAPPCONN connection);
APPSERVER_API const APPSERVERINFO* AppServerGetInfo(HAPPCONN connection); // NULL when unknown
// Creates a server: the directory with its master database, or the single database file, with a
// first login. Returns 0 or an APPSERVER_ERR_* number; PostgreSQL clusters are not created here
// (APPSERVER_ERR_UNSUPPORTED).
APPSERVER_API int CreateAppServer(void* server, const char* location, const char* login,
                                  const char* password);
// Adds a login to the connected server (SQLite: the login store; PostgreSQL: CREATE ROLE).
APPSERVER_API int AppServerCreateLogin(HAPPCONN connection, const char* login,
                                       const char* password);

// --- Locks held for a connection's life ----------------------------------------------------------
// A lock named by two 32-bit numbers in the connection's current database, which the connection
// holds until it lets it go or closes, or its process ends however it ends: a program marks what it
// is doing with one (a session of the repository), and another program asks whether it is still
// held, and so whether its holder still runs. Never waited for. PostgreSQL: a session-level
// advisory lock of the database (a change of database lets the connection's locks go). SQLite: a
// byte of the file "<database file>-sessions" beside the database, locked through an open file
// description of the connection's own, so that two connections of one process hold apart as two
// programs do.
// Takes the lock without waiting: *taken 1 when the connection holds it now (also when it held
// it already), 0 when another connection holds it. 0 done, 1 failed (the error handler was called).
APPSERVER_API int AppServerHoldLock(HAPPCONN connection, uint32_t key1, uint32_t key2, int* taken);
// Lets a lock of the connection go (nothing when it holds none of that name). 0 done, 1 failed.
APPSERVER_API int AppServerReleaseLock(HAPPCONN connection, uint32_t key1, uint32_t key2);
// *held 1 when another connection (of any program) holds the lock in the current database.
// 0 done, 1 failed.
APPSERVER_API int AppServerLockHeldElsewhere(HAPPCONN connection, uint32_t key1, uint32_t key2,
                                             int* held);

// --- Waiting for a busy database
// ------------------------------------------------------------------ How long a statement on a
// SQLite database waits while another connection writes it (holds its write lock, or is committing)
// before it fails with SQLITE_BUSY: 120 seconds unless set; 0 fails at once. A PostgreSQL statement
// waits for the rows it needs as its server decides; a caller that bounds such a wait itself
// takes the same limit and tells the same hook (AppServerTellWait).
APPSERVER_API void AppServerSetBusyWait(int seconds);
APPSERVER_API int AppServerGetBusyWait(void);
// Told about once a second while a statement waits so: the whole seconds waited and the most it
// waits. Called on the waiting thread, amid the statement: it must not use any connection. NULL
// (the default): nobody is told. One for the process.
typedef void (*APPSERVERWAITHOOK)(int waited, int limit);
APPSERVER_API void AppServerSetWaitHook(APPSERVERWAITHOOK hook);
// Tells the hook of a wait of the caller's own for what another connection holds (a PostgreSQL
// row that another transaction has locked), as a statement's wait for a busy database is told.
APPSERVER_API void AppServerTellWait(int waited, int limit);
// What an error number reported to the error handler says: nonzero when the server stayed busy
// (another connection held what the statement needed until the statement gave up: SQLite's BUSY
// and LOCKED, PostgreSQL's lock_not_available), when the login lacks the rights for what it asked
// (PostgreSQL's insufficient_privilege, SQLite's PERM, READONLY and AUTH).
APPSERVER_API int AppServerErrorIsBusy(unsigned long number);
APPSERVER_API int AppServerErrorIsDenied(unsigned long number);

// --- Test seam -----------------------------------------------------------------------------------
// A function asked before every file step and catalogue write of creating, renaming and dropping
// a database of a SQLite directory server ("make file", "register", "commit", "move file",
// ...): a nonzero answer makes the step fail, as an error of the command. Kill and fault tests
// use it to stop between any two steps. It is also asked before each chunk of rows a PostgreSQL
// bulk copy hands to the client library ("copy data"): a nonzero answer is taken as the library
// refusing that chunk. NULL (the default): every step runs.
typedef int (*APPSERVERSTEPHOOK)(const char* step);
APPSERVER_API void AppServerSetStepHook(APPSERVERSTEPHOOK hook);
// How many stored password hashes this process has checked (SQLite logins; a PostgreSQL server
// checks its logins itself). Tests use it to see which connects checked a password.
APPSERVER_API unsigned long AppServerPasswordChecks(void);
// How many database files the SQLite servers of this process have opened (connects, changes of
// database, catalogue reads). Tests use it to see which calls opened a file again.
APPSERVER_API unsigned long AppServerFileOpens(void);

// --- Transactions --------------------------------------------------------------------------------
// Begin/commit/rollback end any pending results first. Commit and rollback outside a transaction
// do nothing and succeed.
APPSERVER_API int AppServerBeginTransaction(HAPPCONN connection);
APPSERVER_API int AppServerCommit(HAPPCONN connection);
APPSERVER_API int AppServerRollback(HAPPCONN connection);

// --- Commands and rows ---------------------------------------------------------------------------
// Runs a text of one or more statements; statements without result columns run to completion,
// the first one with result columns becomes the current result. flag: reserved, pass 0.
// Returns APPSERVER_OK, APPSERVER_FAILED or APPSERVER_NO_SERVER. Besides SQL, the SQLite
// directory server takes "CREATE DATABASE name [SIZE mb]" (a file name.db of room mb, 256 by
// default, held to it), "ALTER DATABASE name RENAME TO new" and "DROP DATABASE [IF EXISTS]
// name", where a name is letters, digits and '_', at most 63, bare or double-quoted, and not
// "master" (the server's catalogue, which OpenAppServerDatabase also opens). Each of the three is
// all or nothing across a crash: what an interrupted one left is settled at the next connect or
// database command (see sqlite_catalogue.h). Every server takes the call escape
// "{call procedure(argument)}".
APPSERVER_API int ExecuteAppServerCommand(HAPPCONN connection, const char* text, short flag);
// Binds result column (1-based) for AppServerFetchRow: kind 1 a signed integer of length 1, 2,
// 4 or 8 bytes, kind 2 text cut to length - 1 bytes and NUL-terminated. A NULL value gives 0 or
// "". *lastRet receives the result. Binds last until the next command.
APPSERVER_API int AppServerBind(HAPPCONN connection, int column, void* buffer, long length,
                                int kind, long* lastRet);
// Rows per round trip, a hint (at least 1).
APPSERVER_API int AppServerRowBind(HAPPCONN connection, int rows);
APPSERVER_API int AppResetColmCount(HAPPCONN connection); // drops binds and call parameters
// APPSERVER_OK with the next row current (bound buffers filled), else another status.
APPSERVER_API int AppServerFetchRow(HAPPCONN connection);
// APPSERVER_OK when a result is current: the first call after a command announces the command's
// first result, later calls move to the next one. APPSERVER_NO_MORE when none is left.
APPSERVER_API int AppServerGetResult(HAPPCONN connection);
APPSERVER_API int AppServerFlushResults(HAPPCONN connection); // drops every pending result
// Stops the current command: later fetches report APPSERVER_CANCELLED until the next command.
APPSERVER_API int AppServerCancel(HAPPCONN connection);
// Writes the quoted full name of an object ("owner"."object", or "object" for an empty owner)
// into buffer (256 bytes). Fails, leaving "", when it does not fit.
APPSERVER_API int AppServerObjFullName(HAPPCONN connection, char* buffer, const char* owner,
                                       const char* object);

// --- Retrieval -----------------------------------------------------------------------------------
APPSERVER_API int AppServerGetRetColsNum(HAPPCONN connection); // columns of the current result
// Row-table column type (RTM_INT16 ... RTM_BLOB) of result column i (1-based); -1 when none.
APPSERVER_API int AppServerRetColType(HAPPCONN connection, int column);
APPSERVER_API const char* AppServerRetColName(HAPPCONN connection, int column); // NULL: none
// Stores result column (0-based) of the current row into the cell of *table, converting to the
// table column's type; NULL values set the cell NULL.
APPSERVER_API int AppServerGetRtmVal(HAPPCONN connection, int column, HRTM* table, HRTMROW row);
// Stores result columns 0 .. columns - 1 of the current row as AppServerGetRtmVal does one by one,
// taking types[i] as the type of the table's column i (read from the table by the caller once per
// retrieval rather than once per cell). Every cell is tried; 0 when all were stored.
APPSERVER_API int AppServerGetRtmRow(HAPPCONN connection, HRTM* table, HRTMROW row,
                                     const int* types, int columns);

// --- Streaming -----------------------------------------------------------------------------------
// Kinds of the cells of a streamed row.
enum AppServerCellKind {
    APPSERVER_CELL_NULL = 0,
    APPSERVER_CELL_INT = 1,  // integer: the value in `integer`
    APPSERVER_CELL_TEXT = 2, // text: `size` bytes at `data`, followed by a NUL byte
    APPSERVER_CELL_BLOB = 3, // bytes: `size` bytes at `data`
};

// One cell of a streamed row as the server gave it; data points into the server's row and stays
// valid only while the row function runs.
typedef struct APPSERVERCELL {
    int kind; // AppServerCellKind
    int64_t integer;
    const char* data;
    size_t size;
} APPSERVERCELL;

// Receives one row: its cells, in the order of the result's columns. 0 asks for the next row;
// anything else stops the stream.
typedef int (*APPSERVERROWFUNC)(void* context, const APPSERVERCELL* cells, int columns);

// Hands every remaining row of the current result, in order, to rowFunc without a row table or
// bound buffers (the row an executed call read for its output parameters comes first). The row
// function must not use the connection. Returns APPSERVER_OK when the result's rows are all
// handed (none when no result with columns is current); APPSERVER_CANCELLED when rowFunc stopped
// it (the rest of the command is read and dropped by the next command or AppServerFlushResults;
// the command is not cancelled, so an open transaction stays usable) or the command was
// cancelled; APPSERVER_FAILED when the server failed during the fetch (the error handler was
// called: the rows handed so far are not the whole result and must not be taken for it);
// APPSERVER_NO_SERVER without a usable connection.
APPSERVER_API int AppServerStreamRows(HAPPCONN connection, APPSERVERROWFUNC rowFunc, void* context);

// --- Stored procedures ---------------------------------------------------------------------------
// name: a procedure name, or an SQL statement with '?' parameter markers. Parameters are
// numbered from 1. For a statement or a PostgreSQL function, output parameter k (counting output
// parameters only) takes column k of the first result row; the rows stay fetchable.
APPSERVER_API int AppServerInitCall(HAPPCONN connection, const char* name);
// type: AppServerType, plus APPSERVER_OUTPUT for an output parameter (whose data is ignored).
APPSERVER_API int AppServerSetParam(HAPPCONN connection, int number, int type, const void* data,
                                    long length, long* lastRet);
APPSERVER_API int AppServerCallExecute(HAPPCONN connection);
// Reads output parameter number into buffer of length bytes (text: NUL-terminated, cut to fit).
APPSERVER_API int AppServerSPReturn(HAPPCONN connection, int number, int type, void* buffer,
                                    long length);
APPSERVER_API int AppServerCallEnd(HAPPCONN connection);
// Creates the procedures registered for PostgreSQL (schema "modelcore") in the current database.
// Nothing to do on SQLite, where procedures are C++ functions.
APPSERVER_API int AppServerInstallProcedures(HAPPCONN connection);

// --- Bulk copy -----------------------------------------------------------------------------------
// flag 1: the copy commits its own rows at every batch; flag 0: the rows join the connection's
// transaction (one is begun when none is open) and the caller commits.
APPSERVER_API int AppServerBulkCopyInit(HAPPCONN connection, const char* table, int flag);
// Binds the table column named `column` as value number `position` (1-based, the order of the
// values in a row; binding a number again replaces it) of type `type` (AppServerType) from
// `buffer` of `length` bytes (text: up to its NUL). indicator, when not NULL, points to an
// int32_t read at every send: -1 sends NULL, n >= 0 sends n bytes of text or binary (ignored for
// other types). Table and column names are single identifiers, quoted by the core.
APPSERVER_API int AppServerBulkCopyBind(HAPPCONN connection, void* buffer, void* indicator,
                                        const char* column, int type, int length, int position);
// Sends NULL for value `position` in every following row while isNull is nonzero.
APPSERVER_API int AppServerBulkCopySetNull(HAPPCONN connection, int position, int isNull);
APPSERVER_API int AppServerBulkCopySend(HAPPCONN connection); // one row from the buffers
// Ends a batch: the rows sent since the last batch (-1 when the batch failed).
APPSERVER_API int AppServerBulkCopyBatch(HAPPCONN connection);
// Ends the copy: the rows copied in all (-1 when the last batch failed).
APPSERVER_API int AppServerBulkCopyDone(HAPPCONN connection);
