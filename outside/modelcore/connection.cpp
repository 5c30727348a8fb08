// Connections: handles, the reporting of server errors, login, databases and transactions.
#include "outside/modelcore/connection.h"

#include <cstring>

#include "platform/win/handle_table.h"

namespace modelcore {
namespace {

// A table of the library's own, made when the library is loaded: finding a connection, which
// every call does, needs no check that it exists yet.
platform::HandleTable<Connection> g_connections;

platform::HandleTable<Connection>& Connections() {
    return g_connections;
}

std::unique_ptr<Server> MakeServer(const ServerType& type, Reporter& reporter) {
    if (type.backend == Backend::kPostgres) return MakePostgresServer(type, reporter);
    return MakeSqliteServer(type, reporter);
}

// Calls a handler with a copy of the text it may scribble on.
void Deliver(APPSERVERHANDLER handler, void* context, const std::string& text, unsigned long number,
             unsigned long severity) {
    // A connection without this handler drops the report silently.
    if (!handler) return;
    // The copy lives only for the call, so a handler that wants to keep the text must copy it.
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    handler(context, copy.data(), number, severity);
}

} // namespace

// The type is held by reference and must outlive the connection. So must field, the caller's
// handle variable, whose address every handler call gets as its context.
Connection::Connection(const ServerType& t, HAPPCONN* field, APPSERVERHANDLER onError,
                       APPSERVERHANDLER onMessage)
    : type(t), field_(field), onError_(onError), onMessage_(onMessage) {}

namespace {
std::string Masked(const std::string& text, const std::string* secret) {
    // Outside a login there is no secret. An empty one would be found at the same place again and
    // again and the loop would not end, so the text is returned as it is.
    if (!secret || secret->empty()) return text;
    std::string out = text;
    for (size_t at = out.find(*secret); at != std::string::npos; at = out.find(*secret, at))
        out.replace(at, secret->size(), "********");
    return out;
}
} // namespace

void Connection::Error(unsigned long number, const std::string& text, unsigned long severity) {
    Deliver(onError_, field_, Masked(text, secret), number, severity);
}

void Connection::Message(unsigned long number, const std::string& text) {
    Deliver(onMessage_, field_, Masked(text, secret), number, 10);
}

// A failed check also calls the error handler, so callers just return. IsAppServerConnected makes
// the same test without reporting.
bool Connection::Usable() {
    if (connected && server && server->Connected()) return true;
    Error(APPSERVER_ERR_NOT_CONNECTED, "Not connected to a server", 16);
    return false;
}

void Connection::Flush() {
    if (batch) {
        // Each NextResult runs the command on to its next result, so statements not yet reached
        // still take effect. The loop stops at 0 or on a failure; a cancelled command is not run
        // further.
        if (!cancelled)
            while (batch->NextResult() == 1) {
            }
        batch.reset();
    }
    hasResult = announced = rowReady = rowCurrent = cancelled = false;
    columnNames.clear();
    columnTypes.clear();
    binds.clear();
}

void Connection::Adopt(std::unique_ptr<Batch> next, bool result) {
    // The move destroys an earlier batch without running its remaining statements; call Flush
    // first where those must run. Binds are left as they are.
    batch = std::move(next);
    announced = rowReady = rowCurrent = cancelled = false;
    // Must be set before TakeColumns, which leaves the column lists empty when there is no result.
    hasResult = result;
    TakeColumns();
}

void Connection::TakeColumns() {
    columnNames.clear();
    columnTypes.clear();
    if (!batch || !hasResult) return;
    for (int i = 0; i < batch->ColumnCount(); ++i) {
        columnNames.push_back(batch->ColumnName(i));
        columnTypes.push_back(batch->ColumnType(i));
    }
}

Connection* FindConnection(HAPPCONN handle) {
    return Connections().Find(handle);
}

} // namespace modelcore

using modelcore::Connection;
using modelcore::FindConnection;

int InitAppServer(HAPPCONN* connection, void* server, APPSERVERHANDLER onError,
                  APPSERVERHANDLER onMessage) {
    if (!connection) return 1;
    const modelcore::ServerType* type = modelcore::ResolveServerType(server);
    // A server value that names no known type falls back on the first type instead of failing.
    if (!type) type = modelcore::FirstServerType();
    // Only the handle is made here. There is no server yet, so calls that check Usable fail until
    // a login succeeds.
    const HAPPCONN h = modelcore::Connections().Add(
        std::make_unique<Connection>(*type, connection, onError, onMessage));
    *connection = h;
    return h ? 0 : 1;
}

namespace {

// Ends what a connection had going and disconnects it, before it logs in again.
void Disconnect(Connection& c) {
    // The order matters: the batch and the bulk writer work on the server, so they end while it
    // still exists.
    c.Flush();
    c.bulk.reset();
    c.call = {};
    c.server.reset();
    c.connected = false;
}

} // namespace

int ConnectAppServer(HAPPCONN connection, const char* user, const char* password,
                     const char* server) {
    Connection* c = FindConnection(connection);
    if (!c) return 1;
    // The old login ends before the arguments are checked, so a refused call leaves the connection
    // logged out too.
    Disconnect(*c);
    if (!user || !server || !*server) {
        c->Error(APPSERVER_ERR_ARGUMENT, "A login and a server are needed to connect");
        return 1;
    }
    std::string secret = password ? password : "";
    // While this pointer is set, Error and Message mask the password in whatever the server
    // reports. It points to a local string and must be null again before the function returns.
    c->secret = &secret;
    c->server = modelcore::MakeServer(c->type, *c);
    const int rc = c->server->Connect(user, secret, server);
    modelcore::WipeString(secret);
    c->secret = nullptr;
    if (rc != 0) {
        // A failed login leaves no server behind, and user and location keep their earlier values.
        c->server.reset();
        return 1;
    }
    c->connected = true;
    c->user = user;
    c->location = server;
    c->defaultDatabase = c->server->DefaultDatabase();
    return 0;
}

int ConnectAppServerSibling(HAPPCONN connection, HAPPCONN live) {
    Connection* c = FindConnection(connection);
    if (!c) return 1;
    Connection* first = FindConnection(live);
    // Checked before c disconnects: a connection cannot stand beside itself.
    const bool itself = first == c;
    // Only c is logged out here; the live connection keeps its login and its current command.
    Disconnect(*c);
    if (itself || !first || !first->connected || !first->server || !first->server->Connected()) {
        c->Error(APPSERVER_ERR_NOT_CONNECTED, "No connected connection to log in beside", 20);
        return 1;
    }
    // Types are compared by address, so both connections must refer to the same ServerType object.
    // ConnectSibling relies on both servers being of one kind.
    if (&first->type != &c->type) {
        c->Error(APPSERVER_ERR_ARGUMENT, "A connection of another server type cannot be joined");
        return 1;
    }
    c->server = modelcore::MakeServer(c->type, *c);
    // Errors of this login go to the handlers of c, not to those of the live connection. No
    // password is involved, so no secret is set.
    if (c->server->ConnectSibling(*first->server) != 0) {
        c->server.reset();
        return 1;
    }
    c->connected = true;
    c->user = first->user;
    c->location = first->location;
    c->defaultDatabase = c->server->DefaultDatabase();
    return 0;
}

int OpenAppServerDatabase(HAPPCONN connection, const char* name) {
    Connection* c = FindConnection(connection);
    if (!c || !c->Usable()) return 1;
    if (!name) {
        c->Error(APPSERVER_ERR_ARGUMENT, "No database name");
        return 1;
    }
    // The current command finishes in the old database before the switch.
    c->Flush();
    return c->server->OpenDatabase(name) == 0 ? 0 : 1;
}

int CloseAppServer(HAPPCONN connection) {
    // Taking the connection out of the table first makes the handle unknown to later calls, while
    // the local pointer keeps it alive until the command, bulk copy and server have ended in that
    // order.
    std::unique_ptr<Connection> c = modelcore::Connections().Remove(connection);
    if (!c) return 1;
    c->Flush();
    c->bulk.reset();
    c->server.reset();
    return 0;
}

int IsAppServerConnected(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    return c && c->connected && c->server && c->server->Connected() ? 1 : 0;
}

const char* AppServerGetDatabase(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    if (!c) return "";
    // The name is stored in the connection so that the returned pointer outlives the call. The
    // next call overwrites it, and closing the connection ends it.
    c->database = c->connected && c->server ? c->server->Database() : std::string();
    return c->database.c_str();
}

const char* GetAppOdbcDefaultDB(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    // Set at a successful login and not cleared by a disconnect, so after a failed new login it is
    // still the earlier one's.
    return c ? c->defaultDatabase.c_str() : "";
}

const char* AppServerGetDbmsName(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    if (!c) return "";
    c->infoDbms = c->type.backend == modelcore::Backend::kPostgres ? "PostgreSQL" : "SQLite";
    return c->infoDbms.c_str();
}

const APPSERVERINFO* AppServerGetInfo(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    if (!c) return nullptr;
    // The struct's pointers lead into strings of the connection: the next call refills them, and a
    // new login or a close can invalidate them.
    c->info.dbmsName = AppServerGetDbmsName(connection);
    c->infoVersion = c->connected && c->server ? c->server->Version() : std::string();
    c->info.serverVersion = c->infoVersion.c_str();
    c->info.server = c->location.c_str();
    c->info.user = c->user.c_str();
    c->info.database = AppServerGetDatabase(connection);
    c->info.dbmsCode = c->type.dbms;
    return &c->info;
}

int CreateAppServer(void* server, const char* location, const char* login, const char* password) {
    const modelcore::ServerType* type = modelcore::ResolveServerType(server);
    // There is no connection here and so no handler: failures come back as error codes. An empty
    // password is accepted, an empty location or login is not.
    if (!type || !location || !*location || !login || !*login || !password)
        return APPSERVER_ERR_ARGUMENT;
    if (type->backend == modelcore::Backend::kPostgres) return APPSERVER_ERR_UNSUPPORTED;
    return modelcore::CreateSqliteServer(*type, location, login, password);
}

unsigned long AppServerPasswordChecks() {
    return modelcore::PasswordChecks();
}

unsigned long AppServerFileOpens() {
    return modelcore::FileOpens();
}

int AppServerCreateLogin(HAPPCONN connection, const char* login, const char* password) {
    Connection* c = FindConnection(connection);
    if (!c || !c->Usable()) return 1;
    if (!login || !*login || !password) {
        c->Error(APPSERVER_ERR_ARGUMENT, "A login needs a name and a password");
        return 1;
    }
    c->Flush();
    std::string secret = password;
    // Set for the same reason as in ConnectAppServer: errors raised while the login is created
    // must not show its password.
    c->secret = &secret;
    const int rc = c->server->CreateLogin(login, secret);
    modelcore::WipeString(secret);
    c->secret = nullptr;
    return rc == 0 ? 0 : 1;
}

int AppServerHoldLock(HAPPCONN connection, uint32_t key1, uint32_t key2, int* taken) {
    // Cleared first so that every failure leaves 0. The return value tells whether the request
    // worked, taken whether the lock was got: a lock held by another connection gives a return of
    // 0 with taken 0.
    if (taken) *taken = 0;
    Connection* c = FindConnection(connection);
    if (!c || !c->Usable()) return 1;
    c->Flush();
    bool held = false;
    if (c->server->HoldLock(key1, key2, &held) != 0) return 1;
    if (taken) *taken = held ? 1 : 0;
    return 0;
}

int AppServerReleaseLock(HAPPCONN connection, uint32_t key1, uint32_t key2) {
    Connection* c = FindConnection(connection);
    if (!c || !c->Usable()) return 1;
    c->Flush();
    return c->server->ReleaseLock(key1, key2) == 0 ? 0 : 1;
}

int AppServerLockHeldElsewhere(HAPPCONN connection, uint32_t key1, uint32_t key2, int* held) {
    // The answer is split as in AppServerHoldLock: a return of 1 means the question failed, and
    // the 0 stored here is then no answer.
    if (held) *held = 0;
    Connection* c = FindConnection(connection);
    if (!c || !c->Usable()) return 1;
    c->Flush();
    bool other = false;
    if (c->server->LockHeldElsewhere(key1, key2, &other) != 0) return 1;
    if (held) *held = other ? 1 : 0;
    return 0;
}

int AppServerBeginTransaction(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    if (!c || !c->Usable()) return 1;
    // Statements left over from the current command run before the transaction begins and so are
    // not part of it.
    c->Flush();
    return c->server->Begin() == 0 ? 0 : 1;
}

int AppServerCommit(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    if (!c || !c->Usable()) return 1;
    // Here the leftover statements run inside the transaction and are committed with it.
    c->Flush();
    return c->server->Commit() == 0 ? 0 : 1;
}

int AppServerRollback(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    if (!c || !c->Usable()) return 1;
    // Leftover statements run first and are then undone with the rest, unless the command was
    // cancelled.
    c->Flush();
    return c->server->Rollback() == 0 ? 0 : 1;
}

int AppServerInstallProcedures(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    if (!c || !c->Usable()) return 1;
    c->Flush();
    // As in the calls above, any nonzero result of the server becomes 1; the details reach the
    // caller through the error handler.
    return c->server->InstallProcedures() == 0 ? 0 : 1;
}
