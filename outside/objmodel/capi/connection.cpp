// C API: connection, sessions, messages and the C++ extras.
#include <cstring>

#include "dbserver/servertypes.h"
#include "model/internal.h"
#include "objmodel/qvmessage.h"
#include "objmodel/terminal_text.h"
#include "store/master.h"
#include "store/sessions.h"
#include "store/trace.h"
#include "outside/modelcore/appserver.h"
#include "platform/win/profile.h"
#include "session/administrators.h"
#include "session/repositories.h"

using namespace objmodel;

namespace {

HINSTANCE g_appInstance = nullptr;

// A null handle means the current repository. A handle of another kind of object gives null, which
// the callers answer with their bad-handle result or 0.
CQVRepository* RepoOf(HQVOBJ handle) {
    if (!handle) return CurrentRepository();
    return dynamic_cast<CQVRepository*>(CQVObject::Deref(handle, QV_CLASS_ANY));
}

// Cuts the text to fit and terminates it: a 70-character text in a 64-byte buffer keeps 63
// characters. A null or zero-sized buffer is left alone.
void CopyOut(char* buffer, size_t size, const std::string& text) {
    if (!buffer || size == 0) return;
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// The login id the server's login list (command 20) gives the login; 0 when not listed.
int64_t FindLoginId() {
    // Needs the server type, the master connection and the login in the state, so QVStartup calls
    // it after all three are set.
    const char* command = ExtGetAppServerCommand(S().serverType, 20);
    if (!command || !*command) return 0;
    HRTM t = 0;
    if (S().master.Command(command, &t) != 0 || !t) return 0;
    int64_t id = 0;
    const int idCol = rtm_col_index(t, "LoginId");
    const int nameCol = rtm_col_index(t, "LoginName");
    // Both columns must exist for a row to be read. The loop runs to the end, so if the login
    // appeared twice the last row's id would count.
    for (UINT r = 0; r < rtm_get_nrows(t) && idCol >= 0 && nameCol >= 0; ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        if (CellText(t, nameCol, row) == S().login) id = CellInt(t, idCol, row);
    }
    rtm_delete(t);
    return id;
}

// Returns the connection state to "not connected". The message log is left as it is, because
// StartupFailed reads its last entry after calling this; QVShutdown clears the log itself.
void ResetConnection() {
    S().master.Close();
    S().repo.Close();
    S().connected = false;
    S().server.clear();
    S().login.clear();
    S().masterName.clear();
    S().serverType = nullptr;
    S().dbms = 0;
    S().loginId = 0;
    S().repoInUse = 0;
    S().sessionId = 0;
    S().sessionLockRepo = 0;
    S().userId = 0;
    S().isAdmin = S().isDbo = S().timing = S().trace = 0;
    S().ForgetCatalogue();
    S().app = nullptr;
}

// A start-up that failed leaves no connection, logs the failure with its reason, and tells the
// person at the program's window which server and login it could not connect with and why: the
// server's own words, which never hold the password. The outside texts go out with their control
// characters escaped, as the message may also be printed to a terminal. The detail is a copy: the
// server's last error may change as the connection closes.
KDMRC StartupFailed(KDMRC rc, const char* operation, std::string detail, const std::string& server,
                    const std::string& login) {
    // The reset comes before the logging, so the state already says "not connected" when the
    // person reads the message.
    ResetConnection();
    LogFailure(rc, operation, detail.c_str());
    const std::string text = "Error: Cannot connect to the Quorvant server " + ForTerminal(server) +
                             " as " + ForTerminal(login) + ".\n\n" +
                             ForTerminal(S().messages.back());
    // The text is the message's name, so that nothing in it is read as a placeholder.
    CMessage("%s", rc, QV_MESSAGE_ERROR, text.c_str()).Display(S().hwnd, 1);
    return rc;
}

} // namespace

namespace {
// A statement waits for a database another program is writing: the person hears of it through
// the status callback.
void TellWait(int waited, int limit) {
    // Both numbers are seconds: the time waited so far and the limit.
    const std::string text = "Waiting for the repository's database, which another program is "
                             "writing: " +
                             std::to_string(waited) + " s (at most " + std::to_string(limit) +
                             " s)";
    Status(text.c_str());
}
} // namespace

// Connects the master and repository connections, opens the master database in the way the server
// type places it, and then fills in the state. Each failure after the connection attempt goes
// through StartupFailed or ResetConnection, so no half-open connection remains.
QVAPI KDMRC QVStartup(HWND hwnd, QVSTATUSPROC statusCb, const char* server, const char* login,
                      const char* password, char* master, void* serverType,
                      QVMASTERDBPROC masterCb) {
    // An existing connection ends first, even when the arguments then turn out to be unusable.
    if (S().connected) QVShutdown();
    if (!login || !server) return QV_BAD_HANDLE;
    S().hwnd = hwnd;
    S().status = statusCb;
    // Set before the first connection, so that a wait during the start-up itself is also reported
    // through the status callback.
    AppServerSetWaitHook(TellWait);
    S().installing = S().installing || CQVObject::m_bInstalling;
    Status("Connecting to the Quorvant server...");
    const char* pwd = password ? password : "";
    // The server's own reason (never the password) goes into the message log with the failure.
    Db::LastError().clear();
    KDMRC rc = S().master.Connect(serverType, login, pwd, server);
    // The repository connection logs in beside the master one: the password was checked once.
    if (rc == 0) rc = S().repo.ConnectSibling(S().master);
    if (rc != 0) return StartupFailed(rc, "Connect", Db::LastError(), server, login);
    S().serverType = serverType;
    S().dbms = S().master.Dbms();
    S().server = server;
    S().login = login;
    Db& m = S().master;
    std::string masterName = master ? master : "";
    // A named database is opened, and chosen first if need be, for kDirectory. The other two
    // placements take the name from the connection, so the caller's master name is not used there.
    switch (PlacementOf(S().dbms)) {
    case Placement::kDirectory: {
        if (masterName.empty()) {
            char buffer[QV_MASTER_BUFFER] = {};
            S().connected = true; // the callback may list the server's databases
            // Without a callback nothing is chosen, so a start-up with no master name ends as
            // cancelled.
            const int chosen = masterCb ? masterCb(buffer) : 0;
            S().connected = false;
            // The callback filled the buffer, so its end is terminated here before it is read as
            // text.
            buffer[QV_MASTER_BUFFER - 1] = '\0';
            // A cancelled choice is not treated as an error: the connection is closed, and nothing
            // is logged or shown.
            if (!chosen || !*buffer) {
                ResetConnection();
                return QV_CANCELLED_START;
            }
            masterName = buffer;
        }
        rc = m.Proc().OpenDatabase(masterName.c_str());
        // A database that does not open is created only while installing and only under a plain
        // name, then opened again.
        if (rc != 0 && S().installing && Sql::IsPlainName(masterName)) {
            rc = Master::CreateDatabase(m, masterName);
            if (rc == 0) rc = m.Proc().OpenDatabase(masterName.c_str());
        }
        // Whatever the server answered, the caller gets this one code; the server's number stays
        // available through QVLastServerError.
        if (rc != 0) rc = QV_DB_NOT_OPENED;
        break;
    }
    case Placement::kSchemas:
        masterName = m.Proc().GetDatabase() ? m.Proc().GetDatabase() : "";
        if (S().installing) {
            // The schema comes first, then the procedures, then the switch to the schema below. A
            // failure at one step skips those after it.
            rc = Master::CreateSchema(m);
            if (rc == 0 && AppServerInstallProcedures(m.Connection()) != 0)
                rc = KDMRC_SERVER_CALL_FAILED;
        }
        if (rc == 0) rc = Master::UseSchema(m);
        break;
    case Placement::kSingleFile:
        masterName = m.Proc().GetDatabase() ? m.Proc().GetDatabase() : "";
        break;
    }
    if (rc != 0) return StartupFailed(rc, "Open master database", masterName, server, login);
    S().masterName = masterName;
    // The caller's buffer must hold QV_MASTER_BUFFER bytes; it receives the name actually used,
    // which may differ from the one passed in.
    if (master) CopyOut(master, QV_MASTER_BUFFER, masterName);
    S().connected = true;
    // Creating the tables and listing a first administrator belong to an installation; an ordinary
    // start-up goes straight on to the recovery.
    if (S().installing) {
        rc = EnsureMasterTables(true);
        if (rc != 0) return StartupFailed(rc, "Create master tables", "", server, login);
        ListFirstAdministrator();
    }
    // What an interrupted create, replace or drop left is settled before anyone lists it.
    RecoverRepositories();
    // A login the server does not list gets id 0, and the start-up still succeeds.
    S().loginId = FindLoginId();
    Status("Connected");
    return 0;
}

// May be called without a connection: it then frees just the two cached tables and the registry,
// and returns 0.
QVAPI KDMRC QVShutdown(void) {
    for (HRTM* table : {&S().permTypesTable, &S().assignmentsTable})
        if (*table) {
            // The handle is set to 0 after the delete, so a second shutdown does not delete the
            // same table again.
            rtm_delete(*table);
            *table = 0;
        }
    if (!S().connected) {
        FreeRegistry();
        return 0;
    }
    // The session ends while the connection and the registry still exist, since its end has to
    // reach the repository. Only then are the objects freed and the connections closed.
    if (S().sessionId) EndOwnSession(true);
    FreeRegistry();
    ResetConnection();
    S().messages.clear();
    return 0;
}

QVAPI int QVIsConnected(void) {
    return S().connected ? 1 : 0;
}

// The item picks the value: 1 server, 2 login, 3 master name, 4 the server kind as a number cast
// to a pointer, 6 the server type. Other items give null. The texts point into the connection
// state, so they hold only until the next shutdown or start-up.
QVAPI void* QVGetCurrentConnect(int item) {
    if (!S().connected) return nullptr;
    switch (item) {
    case 1:
        return const_cast<char*>(S().server.c_str());
    case 2:
        return const_cast<char*>(S().login.c_str());
    case 3:
        return const_cast<char*>(S().masterName.c_str());
    case 4:
        return reinterpret_cast<void*>(static_cast<uintptr_t>(S().dbms));
    case 6:
        return S().serverType;
    default:
        return nullptr;
    }
}

QVAPI unsigned short QVGetDBMSType(void) {
    return S().connected ? S().dbms : 0;
}

QVAPI const char* QVGetAppOdbcDefaultDB(void) {
    // Answers an empty text rather than null when not connected.
    if (!S().connected) return "";
    return S().master.Proc().GetOdbcDefaultDB();
}

QVAPI KDMRC QVUseRepositoryDB(HQVOBJ repository) {
    CQVRepository* repo = RepoOf(repository);
    if (!repo) return QV_BAD_HANDLE;
    return LogFailure(UseRepository(repo), "Use repository", repo->GetName());
}

// Sets both the state's flag and the class-wide one. QVStartup treats either as "installing", so
// clearing it takes both.
QVAPI void QVSetInstalling(int installing) {
    S().installing = installing != 0;
    CQVObject::m_bInstalling = installing;
}

QVAPI void QVSetAppInstance(HINSTANCE instance) {
    g_appInstance = instance;
}

QVAPI void QVSetBusyWait(int seconds) {
    AppServerSetBusyWait(seconds);
}

QVAPI int QVGetBusyWait(void) {
    return AppServerGetBusyWait();
}

// Error number 0 means that no error is remembered: the text is then empty and the kind 0.
// Otherwise the kind is tested for busy first, then denied; a number that is neither also has kind
// 0, so the returned number is what tells an error from none.
QVAPI unsigned long QVLastServerError(char* text, int size, int* kind) {
    const unsigned long number = Db::LastErrorNumber();
    if (text && size > 0) CopyOut(text, size, number ? Db::LastError() : std::string());
    if (kind)
        *kind = !number                          ? 0
                : AppServerErrorIsBusy(number)   ? QV_SERVER_BUSY
                : AppServerErrorIsDenied(number) ? QV_SERVER_DENIED
                                                 : 0;
    return number;
}

QVAPI void QVForgetServerError(void) {
    // The text stays where it is, but QVLastServerError no longer gives it out once the number is
    // 0.
    Db::LastErrorNumber() = 0;
}

QVAPI void QVTestFailAfterWrites(long n) {
    Db::FailAfterWrites(n);
}

QVAPI void QVTestExitAfterWrites(long n) {
    Db::ExitAfterWrites(n);
}

QVAPI long QVTestReadsSent(void) {
    return Db::ReadsSent();
}

// --- Sessions -----------------------------------------------------------------------------------
QVAPI int QVApplicationSessionStart(HQVOBJ repository, int, int, CQVApplication* application) {
    CQVRepository* repo = RepoOf(repository);
    if (!repo || !S().connected) return 0;
    const KDMRC rc = StartSession(repo, application);
    LogFailure(rc, "Start session", repo->GetName());
    return rc == 0 ? 1 : 0;
}

QVAPI KDMRC QVSessionResume(HQVOBJ repository, uint32_t session) {
    CQVRepository* repo = RepoOf(repository);
    if (!repo) return QV_BAD_HANDLE;
    if (!S().connected) return QV_NOT_CONNECTED;
    KDMRC rc = ResumeSession(repo, session);
    // Callers see one failure code, QV_NOT_FOUND, whatever kept the session from being resumed.
    if (rc != 0 && rc != QV_NOT_FOUND) rc = QV_NOT_FOUND;
    return LogFailure(rc, "Resume session");
}

QVAPI KDMRC QVSessionEnd(HQVOBJ repository) {
    CQVRepository* repo = RepoOf(repository);
    if (!repo) return QV_BAD_HANDLE;
    // Having nothing to end is a success: no connection, no session, or a repository other than
    // the current one all return 0.
    if (!S().connected || !S().sessionId || CQVObject::m_pCurrentRepository != repo) return 0;
    KDMRC rc = UseRepository(repo);
    if (rc == 0) rc = EndOwnSession(false);
    return LogFailure(rc, "End session", repo->GetName());
}

QVAPI uint32_t QVSessionId(HQVOBJ) {
    return S().sessionId;
}

QVAPI HQVOBJ QVSessionUser(HQVOBJ) {
    // The handle is lent, so the caller does not take over a use of the user object.
    return S().sessionUser ? LentHandle(S().sessionUser) : 0;
}

QVAPI uint32_t QVSessionLoginId(HQVOBJ) {
    return static_cast<uint32_t>(S().loginId);
}

// Each call flips the timing flag, so two calls restore it. The new value is returned; 0 can also
// mean that there is no session.
QVAPI int QVSessionTimings(HQVOBJ) {
    if (!S().sessionId) return 0;
    S().timing = !S().timing;
    Db& db = RepoDb();
    Tx tx(db);
    if (tx.Status() == 0 && Sessions::SetTiming(db, S().sessionId, S().timing != 0) == 0)
        tx.Commit();
    return S().timing;
}

// Writes one trace row for the current session under the operation "Note". A null text is stored
// as an empty one.
QVAPI KDMRC QVNote(HQVOBJ repository, const char* text) {
    CQVRepository* repo = RepoOf(repository);
    if (!repo) return QV_BAD_HANDLE;
    if (!S().sessionId) return QV_NOT_CONNECTED;
    KDMRC rc = UseRepository(repo);
    if (rc != 0) return rc;
    TraceRows::Row row;
    row.at = NowSeconds();
    row.session = S().sessionId;
    row.userName = S().login;
    row.operation = "Note";
    row.detail = text ? text : "";
    return TraceRows::Add(RepoDb(), row);
}

QVAPI KDMRC QVEndAllSessions(HQVOBJ repository, uint32_t userId) {
    CQVRepository* repo = RepoOf(repository);
    if (!repo) return QV_BAD_HANDLE;
    if (!S().connected) return QV_NOT_CONNECTED;
    KDMRC rc = UseRepository(repo);
    if (rc != 0) return LogFailure(rc, "End sessions");
    rc = EndAllSessions(repo, userId);
    return LogFailure(rc, "End sessions");
}

// A repository that cannot be used counts as "not alive", as does a missing connection.
QVAPI int QVSessionIsAlive(HQVOBJ repository, uint32_t session) {
    CQVRepository* repo = RepoOf(repository);
    if (!repo || !S().connected || UseRepository(repo) != 0) return 0;
    return SessionAlive(session) ? 1 : 0;
}

// --- Messages and settings ----------------------------------------------------------------------
QVAPI const char* QVGetMessageText(int n) {
    if (n < 1 || n > static_cast<int>(S().messages.size())) return nullptr;
    return S().messages[n - 1].c_str();
}

QVAPI int QVGetMessageCount(void) {
    return static_cast<int>(S().messages.size());
}

QVAPI const char* QVGetIniFileName(void) {
    // One buffer is shared by all calls, so the name is built again each time and an earlier
    // pointer should not be kept.
    static std::string name;
    name = platform::WindowsDirectory() + "/rqx.ini";
    return name.c_str();
}

// --- C++ extras ---------------------------------------------------------------------------------
KDMRC GetQuorvantOwner(HQVOBJ repository, char* buffer) {
    CQVRepository* repo = RepoOf(repository);
    if (!repo || !buffer) return QV_BAD_HANDLE;
    // The caller's buffer must have room for 64 bytes; GetCurrentLoggedUser expects the same.
    CopyOut(buffer, 64, repo->GetOwnerLogin());
    return 0;
}

KDMRC GetCurrentLoggedUser(HQVOBJ, char* buffer) {
    if (!buffer) return QV_BAD_HANDLE;
    if (!S().connected) return QV_NOT_CONNECTED;
    CopyOut(buffer, 64, S().login);
    return 0;
}

KDMRC SetQuorvantRoleName(HQVOBJ repository, const char* role) {
    CQVRepository* repo = RepoOf(repository);
    if (!repo || !role || !*role) return QV_BAD_HANDLE;
    if (!S().connected) return QV_NOT_CONNECTED;
    // Roles apply to servers that place repositories in schemas; the other placements answer
    // QV_NOT_FOUND before anything is written.
    if (PlacementOf(S().dbms) != Placement::kSchemas) return QV_NOT_FOUND;
    Db& m = S().master;
    // The grants and the note commit together: a refused grant leaves none of them.
    Tx tx(m);
    KDMRC rc = tx.Status();
    if (rc == 0) rc = GrantRepositoryRole(repo, role);
    if (rc == 0) rc = Master::SetRoleName(m, repo->GetRepositoryId(), role);
    if (rc == 0) rc = tx.Commit();
    return rc;
}
