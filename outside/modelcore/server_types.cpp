// The server-type table and its getters.
#include "outside/modelcore/server_types.h"

#include <iterator>

#include <libpq-fe.h>
#include <sqlite3.h>

#include "outside/modelcore/appserver.h"
#include "platform/win/codepage.h"

namespace modelcore {
namespace {

// Commands are found by number, not by position. The %s is left in the text that
// GetAppServerCommand returns, for its caller to fill in.
const ServerCommand kSqliteCommands[] = {
    {5, "{call modelcore_databases()}"},       {6, "{call modelcore_databases()}"},
    {7, "{call modelcore_session_count(%s)}"}, {16, "{call modelcore_roles()}"},
    {20, "{call modelcore_logins()}"},
};

// The role filter reaches the server as 'pg\_%', where the backslash makes the underscore literal;
// without it a role named "pgadmin" would be left out too. The quoted column names keep their
// capitals, which PostgreSQL would otherwise fold to lower case.
const ServerCommand kPostgresCommands[] = {
    {5, "SELECT spcname AS name, 2147483647 AS size FROM pg_tablespace "
        "WHERE spcname <> 'pg_global' ORDER BY spcname"},
    {6, "SELECT datname AS name FROM pg_database WHERE datallowconn AND NOT datistemplate "
        "ORDER BY datname"},
    {7, "{call modelcore_session_count(%s)}"},
    {16, "SELECT rolname AS \"ROLE\" FROM pg_roles WHERE NOT rolcanlogin "
         "AND rolname NOT LIKE 'pg\\_%' ORDER BY rolname"},
    {20, "SELECT oid::int8 AS \"LoginId\", rolname AS \"LoginName\" FROM pg_roles "
         "WHERE rolcanlogin ORDER BY rolname"},
};

constexpr long kFirstError = 50000;

// The address of an entry is the handle callers hold, and its position is the index
// FindServerTypeByNdx takes, so reordering entries changes what a stored index means and which
// type FirstServerType gives.
const ServerType kTypes[] = {
    {"SQLite", 1, Backend::kSqliteDirectory, 1, kFirstError, "sqlite3", ".sql", "Database", "Size",
     kSqliteCommands, static_cast<int>(std::size(kSqliteCommands))},
    {"PostgreSQL", 174, Backend::kPostgres, 2, kFirstError, "psql", ".sql", "Tablespace", "Size",
     kPostgresCommands, static_cast<int>(std::size(kPostgresCommands))},
    {"SQLite single file", 179, Backend::kSqliteFile, 1, kFirstError, "sqlite3", ".sql", "Database",
     "Size", kSqliteCommands, static_cast<int>(std::size(kSqliteCommands))},
};

} // namespace

// Compares addresses and never reads through the pointer, so a null or foreign pointer just gives
// null. The getters below rely on this to check their handle.
const ServerType* ResolveServerType(const void* pointer) {
    for (const ServerType& t : kTypes)
        if (pointer == &t) return &t;
    return nullptr;
}

const ServerType* FirstServerType() {
    return &kTypes[0];
}

} // namespace modelcore

using modelcore::ResolveServerType;
using modelcore::ServerType;

// The comparison ignores case and respects multibyte characters. The const_cast serves the void*
// interface; the entry is constant and must not be written through the result.
void* FindServerTypeByName(const char* name) {
    if (!name) return nullptr;
    for (const ServerType& t : modelcore::kTypes)
        if (_mbsicmp(reinterpret_cast<const unsigned char*>(t.name),
                     reinterpret_cast<const unsigned char*>(name)) == 0)
            return const_cast<ServerType*>(&t);
    return nullptr;
}

// Indexes start at 0, so with three types index 3 gives null and a caller can count up until then.
void* FindServerTypeByNdx(unsigned short index) {
    if (index >= std::size(modelcore::kTypes)) return nullptr;
    return const_cast<ServerType*>(&modelcore::kTypes[index]);
}

void* FindServerTypeByPtr(void* pointer) {
    return const_cast<ServerType*>(ResolveServerType(pointer));
}

unsigned short GetServerTypeCount(void) {
    return static_cast<unsigned short>(std::size(modelcore::kTypes));
}

const char* GetAppServerName(void* server) {
    const ServerType* t = ResolveServerType(server);
    return t ? t->name : nullptr;
}

unsigned short GetAppServerDBMS(void* server) {
    const ServerType* t = ResolveServerType(server);
    return t ? t->dbms : 0;
}

// Gives the major version of the client library this program runs with, not that of a server it is
// connected to. libpq keeps the major number above the last four decimal digits, SQLite above the
// last six.
unsigned short GetAppServerVers(void* server) {
    const ServerType* t = ResolveServerType(server);
    if (!t) return 0;
    if (t->backend == modelcore::Backend::kPostgres)
        return static_cast<unsigned short>(PQlibVersion() / 10000);
    return static_cast<unsigned short>(sqlite3_libversion_number() / 1000000);
}

int GetAppServerFormat(void* server) {
    const ServerType* t = ResolveServerType(server);
    return t ? t->format : 0;
}

long GetAppServerFirstError(void* server) {
    const ServerType* t = ResolveServerType(server);
    return t ? t->firstError : 0;
}

const char* GetAppServerRunCommand(void* server) {
    const ServerType* t = ResolveServerType(server);
    return t ? t->runCommand : nullptr;
}

const char* GetAppServerBatExt(void* server) {
    const ServerType* t = ResolveServerType(server);
    return t ? t->batExt : nullptr;
}

// Null means the server type is unknown, while an empty string means the type is known but has no
// command of that number.
const char* GetAppServerCommand(void* server, int command) {
    const ServerType* t = ResolveServerType(server);
    if (!t) return nullptr;
    for (int i = 0; i < t->commandCount; ++i)
        if (t->commands[i].number == command) return t->commands[i].text;
    return "";
}

const char* GetAppServerDatabaseString(void* server) {
    const ServerType* t = ResolveServerType(server);
    return t ? t->databaseString : nullptr;
}

const char* GetAppServerSizeString(void* server) {
    const ServerType* t = ResolveServerType(server);
    return t ? t->sizeString : nullptr;
}

// The name comes back unchanged whatever the server; a null name becomes an empty string.
const char* GetPackageName(void*, const char* procedure) {
    return procedure ? procedure : "";
}

short isRqxSqlError(void* server, long number) {
    const ServerType* t = ResolveServerType(server);
    if (!t) return 0;
    // The range includes its first number and excludes its end: it starts at 50000, and 50000 +
    // kRqxErrorRange is already outside.
    return number >= t->firstError && number < t->firstError + modelcore::kRqxErrorRange ? 1 : 0;
}

namespace {
// The SQLite result code (its primary part) of an error number, -1 for another server's.
int SqlitePrimary(unsigned long number) {
    // SQLite codes are numbered from 10000, and the low byte of an extended code is its primary
    // one: 10005 and 10261 both give 5, since 261 is 256 + 5.
    if (number < 10000 || number >= 1000000) return -1;
    return static_cast<int>((number - 10000) & 0xFF);
}

// The error number of a PostgreSQL SQLSTATE (as pg_server.cpp numbers them).
unsigned long PostgresNumber(const char* state) {
    // Reads the five characters as a base-36 number, with A as 10 and so on: "55P03" becomes
    // 8663763 and the result 9663763. The state must have five digits or capital letters. Adding
    // 1000000 keeps these numbers above the range SqlitePrimary accepts.
    unsigned long n = 0;
    for (int i = 0; i < 5; ++i) {
        const char c = state[i];
        n = n * 36 + static_cast<unsigned long>(c >= '0' && c <= '9' ? c - '0' : c - 'A' + 10);
    }
    return 1000000 + n;
}
} // namespace

int AppServerErrorIsBusy(unsigned long number) {
    // SqlitePrimary gives -1 for numbers outside SQLite's range, so a PostgreSQL error cannot
    // match the codes below by chance.
    const int primary = SqlitePrimary(number);
    if (primary == 5 || primary == 6) return 1; // SQLITE_BUSY, SQLITE_LOCKED
    // 55P03 is PostgreSQL's lock_not_available, raised when a lock is not granted in time or at
    // once under NOWAIT.
    return number == PostgresNumber("55P03") ? 1 : 0;
}

int AppServerErrorIsDenied(unsigned long number) {
    const int primary = SqlitePrimary(number);
    if (primary == 3 || primary == 8 || primary == 23) return 1; // PERM, READONLY, AUTH
    // 42501 is PostgreSQL's insufficient_privilege.
    return number == PostgresNumber("42501") ? 1 : 0;
}
