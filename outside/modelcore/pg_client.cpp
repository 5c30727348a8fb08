// The PostgreSQL client library, loaded when the first PostgreSQL server is used rather than when
// the core library is. libpq brings some twenty libraries of its own (TLS, Kerberos, LDAP, ...);
// loaded with every process, their relocations and symbol look-ups were most of a start-up's
// work even for a process that only ever opens SQLite servers.
//
// The libpq calls the core makes are defined here under their own names
// (platform/win/late_bound_library.h), so the code that uses them is unchanged.
#include "outside/modelcore/pg_client.h"

#include <libpq-fe.h>

#include "platform/win/late_bound_library.h"

namespace modelcore {
namespace {

// The calls, as (result, name, parameters, arguments).
#define MODELCORE_PG_CALLS(X)                                                                      \
    X(int, PQcancel, (PGcancel * cancel, char* errbuf, int errbufsize),                            \
      (cancel, errbuf, errbufsize))                                                                \
    X(void, PQclear, (PGresult * res), (res))                                                      \
    X(char*, PQcmdStatus, (PGresult * res), (res))                                                 \
    X(PGconn*, PQconnectdbParams,                                                                  \
      (const char* const* keywords, const char* const* values, int expand_dbname),                 \
      (keywords, values, expand_dbname))                                                           \
    X(char*, PQdb, (const PGconn* conn), (conn))                                                   \
    X(char*, PQencryptPasswordConn,                                                                \
      (PGconn * conn, const char* passwd, const char* user, const char* algorithm),                \
      (conn, passwd, user, algorithm))                                                             \
    X(int, PQenterPipelineMode, (PGconn * conn), (conn))                                           \
    X(char*, PQerrorMessage, (const PGconn* conn), (conn))                                         \
    X(char*, PQescapeLiteral, (PGconn * conn, const char* str, size_t len), (conn, str, len))      \
    X(PGresult*, PQexec, (PGconn * conn, const char* query), (conn, query))                        \
    X(int, PQexitPipelineMode, (PGconn * conn), (conn))                                            \
    X(void, PQfinish, (PGconn * conn), (conn))                                                     \
    X(char*, PQfname, (const PGresult* res, int field_num), (res, field_num))                      \
    X(void, PQfreeCancel, (PGcancel * cancel), (cancel))                                           \
    X(void, PQfreemem, (void* ptr), (ptr))                                                         \
    X(Oid, PQftype, (const PGresult* res, int field_num), (res, field_num))                        \
    X(PGcancel*, PQgetCancel, (PGconn * conn), (conn))                                             \
    X(int, PQgetCopyData, (PGconn * conn, char** buffer, int async), (conn, buffer, async))        \
    X(PGresult*, PQgetResult, (PGconn * conn), (conn))                                             \
    X(int, PQgetisnull, (const PGresult* res, int tup_num, int field_num),                         \
      (res, tup_num, field_num))                                                                   \
    X(int, PQgetlength, (const PGresult* res, int tup_num, int field_num),                         \
      (res, tup_num, field_num))                                                                   \
    X(char*, PQgetvalue, (const PGresult* res, int tup_num, int field_num),                        \
      (res, tup_num, field_num))                                                                   \
    X(int, PQlibVersion, (void), ())                                                               \
    X(int, PQnfields, (const PGresult* res), (res))                                                \
    X(int, PQntuples, (const PGresult* res), (res))                                                \
    X(const char*, PQparameterStatus, (const PGconn* conn, const char* paramName),                 \
      (conn, paramName))                                                                           \
    X(char*, PQpass, (const PGconn* conn), (conn))                                                 \
    X(int, PQpipelineSync, (PGconn * conn), (conn))                                                \
    X(PGresult*, PQprepare,                                                                        \
      (PGconn * conn, const char* stmtName, const char* query, int nParams,                        \
       const Oid* paramTypes),                                                                     \
      (conn, stmtName, query, nParams, paramTypes))                                                \
    X(int, PQputCopyData, (PGconn * conn, const char* buffer, int nbytes), (conn, buffer, nbytes)) \
    X(int, PQputCopyEnd, (PGconn * conn, const char* errormsg), (conn, errormsg))                  \
    X(char*, PQresultErrorField, (const PGresult* res, int fieldcode), (res, fieldcode))           \
    X(ExecStatusType, PQresultStatus, (const PGresult* res), (res))                                \
    X(int, PQsendPrepare,                                                                          \
      (PGconn * conn, const char* stmtName, const char* query, int nParams,                        \
       const Oid* paramTypes),                                                                     \
      (conn, stmtName, query, nParams, paramTypes))                                                \
    X(int, PQsendQuery, (PGconn * conn, const char* query), (conn, query))                         \
    X(int, PQsendQueryParams,                                                                      \
      (PGconn * conn, const char* command, int nParams, const Oid* paramTypes,                     \
       const char* const* paramValues, const int* paramLengths, const int* paramFormats,           \
       int resultFormat),                                                                          \
      (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat)) \
    X(int, PQsendQueryPrepared,                                                                    \
      (PGconn * conn, const char* stmtName, int nParams, const char* const* paramValues,           \
       const int* paramLengths, const int* paramFormats, int resultFormat),                        \
      (conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat))            \
    X(int, PQserverVersion, (const PGconn* conn), (conn))                                          \
    X(PQnoticeReceiver, PQsetNoticeReceiver, (PGconn * conn, PQnoticeReceiver proc, void* arg),    \
      (conn, proc, arg))                                                                           \
    X(int, PQsetSingleRowMode, (PGconn * conn), (conn))                                            \
    X(ConnStatusType, PQstatus, (const PGconn* conn), (conn))                                      \
    X(PGTransactionStatusType, PQtransactionStatus, (const PGconn* conn), (conn))                  \
    X(unsigned char*, PQunescapeBytea, (const unsigned char* strtext, size_t* retbuflen),          \
      (strtext, retbuflen))

// The name the library is installed under for programs (its major version has been 5 since
// 2006).
PLATFORM_LATE_BOUND_TABLE(PgClient, MODELCORE_PG_CALLS, "libpq.so.5")

} // namespace

// Asks the late-bound table for PgClient, the one naming libpq.so.5 and the calls above, and
// passes why through for the explanation. Code about to open a PostgreSQL server can ask here
// first; the calls themselves report a missing library only as a null or zero, which looks the
// same as an ordinary failure.
bool PgClientAvailable(std::string* why) {
    return platform::LateBoundAvailable<PgClient>(why);
}

} // namespace modelcore

// Each call goes to the library's function; without the library (never the case once a server
// was reached, as every other call needs a connection or a result) it gives a null or zero.
#define PLATFORM_LATE_BOUND_TABLE_OF platform::LateBoundTable<modelcore::PgClient>
// Turns each row of the list into a global function. The row for PQntuples, for example, becomes
// an int PQntuples(const PGresult* res) that hands res on to the library's function. This stands
// outside the namespaces because libpq-fe.h declares these names globally, and a row whose types
// disagree with the header does not compile. A libpq call new to the core needs a row of its own,
// with the arguments in parameter order. The same list feeds the table and these definitions, so
// the two stay in step.
PLATFORM_LATE_BOUND_CALLS(MODELCORE_PG_CALLS)
#undef PLATFORM_LATE_BOUND_TABLE_OF
