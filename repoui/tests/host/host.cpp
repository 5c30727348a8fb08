// The test host: the application object, servers with logins, and the seeded repository.
#include "host.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "objmodel/qvapi.h"
#include "outside/modelcore/appserver.h"
#include "outside/objmodel/seed/builder.h"
#include "pg_cluster.h"
#include "server_clients.h"

namespace repouitest {

namespace {

// The single application object, which App() hands out. Its connection fields, recorded calls and
// open diagrams are shared by the whole program, so what one test leaves there is seen by the next
// until Reset() or Disconnect().
HostApp theApp;

void IgnoreStatus(const char*) {}

// PostgreSQL: the role granted the use of the seeded repository, and to the second login.
constexpr const char* kUsersRole = "qvusers";

// Stores the message if the caller passed a place for it and returns false, so a failing step can
// be written as one return statement.
bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

} // namespace

HostApp& App() {
    return theApp;
}

// Runs to the end once per program. If the window cannot be created, done stays false and a later
// call tries again.
void SetUpFonts() {
    static bool done = false;
    if (done) return;
    CWnd window;
    if (!window.CreateEx(0, "STATIC", "fonts", WS_POPUP, CRect(0, 0, 100, 20), nullptr, 0)) return;
    CFont font;
    // The size is in tenths of a point, so 80 is 8 points.
    font.CreatePointFont(80, "MS Sans Serif");
    window.SetFont(&font, FALSE);
    theApp.QVSetUpQuorvantFonts(&window, &window);
    // The window goes before the font does: font is a local destroyed on return, and the window
    // must not outlive the font it has selected.
    window.DestroyWindow();
    done = true;
}

HostApp::HostApp() {
    SetQVApplication(&application);
}

HostApp::~HostApp() = default;

int HostApp::ActivateOpenDiagram(uint32_t objectId, uint32_t subjectAreaId, int flag) {
    activated.push_back({objectId, subjectAreaId, flag});
    return 0;
}

// Returns 0 on success, 10 when a new session cannot be started, or the code of the failed resume.
// The base class is told first, whatever the outcome here.
KDMRC HostApp::SetCurrentRepository(HQVOBJ repository, uint32_t session) {
    CQVBaseApp::SetCurrentRepository(repository, session);
    if (repository == 0) {
        m_hCurrentRepository = 0;
        return 0;
    }
    // Resuming the session that is already current changes nothing.
    if (repository == m_hCurrentRepository && session != 0 && session == QVSessionId(repository))
        return 0;
    // Session 0 asks for a new session, which is how Connect() calls this. Another number resumes
    // that existing session.
    if (session == 0) {
        if (!QVApplicationSessionStart(repository, 0, 0, &application)) return 10;
    } else if (const KDMRC rc = QVSessionResume(repository, session); rc != 0) {
        return rc;
    }
    // Reached only once a session is started or resumed, so a failure returns before this
    // assignment.
    m_hCurrentRepository = repository;
    return 0;
}

// Each call makes a new object and the host keeps no pointer to it, only the count.
CQVAbstractAppCallback* HostApp::GetAppCallback() {
    ++callbacksMade;
    return new CQVAbstractAppCallback();
}

// Records the request, then really opens the diagram in the current repository. Returns its
// handle, or 0 on failure.
DWORD_PTR HostApp::OpenServerDiagram(uint32_t diagramId, const uint32_t* subjectAreaIds,
                                     int subjectAreaCount, HQVOBJ library,
                                     unsigned short accessMode, int flag) {
    // The call is recorded before anything can fail, so tests also see the requests that ended in
    // 0. A null subjectAreaIds gives an empty list, whatever the count says.
    OpenDiagramCall call{diagramId, {}, library, accessMode, flag};
    for (int i = 0; subjectAreaIds && i < subjectAreaCount; ++i)
        call.subjectAreaIds.push_back(subjectAreaIds[i]);
    openCalls.push_back(call);
    if (failOpenDiagram) return 0;
    HQVOBJ diagram = 0;
    if (QVObjectAllocateClosed(diagramId, m_hCurrentRepository, &diagram) != 0) return 0;
    // Access mode 1 opens read-only and 3 opens for writing with a lock. Other values, such as 0
    // or 2, open for writing without one.
    const unsigned int mode = accessMode == 1   ? QV_OPEN_READONLY
                              : accessMode == 3 ? QV_OPEN_LOCK | QV_OPEN_READWRITE
                                                : QV_OPEN_READWRITE;
    if (QVObjectOpen(diagram, mode) != 0) {
        // The handle was allocated but never opened, so it is dropped here and does not enter
        // openDiagrams, which CloseDiagrams() later releases.
        QVObjectDrop(diagram);
        return 0;
    }
    openDiagrams.push_back(diagram);
    return diagram;
}

void HostApp::CloseDiagrams() {
    for (HQVOBJ& diagram : openDiagrams)
        QVReleaseObject(diagram);
    openDiagrams.clear();
}

// Puts the recorded calls and the switches back to their starting values between tests. It does
// not assign m_hCurrentRepository or the connection fields; those belong to Connect() and
// Disconnect().
void HostApp::Reset() {
    CloseDiagrams();
    openCalls.clear();
    failOpenDiagram = 0;
    m_nDefaultAccessMode = 0;
    readOnlyRepository = 0;
    readOnlyApp = 0;
    currentLibrary = 0;
    activated.clear();
    statusTexts.clear();
    callbacksMade = 0;
    savedLocally = 0;
    m_bPluginApp = 1;
    m_bInstalling = 0;
    SetQVApplication(&application);
}

// A non-empty REPOUI_TEST_PASSWORD is used as it is. Otherwise the result is "Pw-" and 16
// characters drawn from kChars, 19 in all.
std::string MakePassword() {
    if (const char* fromEnvironment = std::getenv("REPOUI_TEST_PASSWORD"))
        if (*fromEnvironment) return fromEnvironment;
    static const char kChars[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string password = "Pw-";
    std::ifstream random("/dev/urandom", std::ios::binary);
    for (int i = 0; i < 16; ++i) {
        unsigned char byte = static_cast<unsigned char>(std::rand());
        if (random) random.read(reinterpret_cast<char*>(&byte), 1);
        // kChars has 57 characters without its closing null, which sizeof counts. A byte of 200
        // gives 200 % 57 = 29, the letter E.
        password += kChars[byte % (sizeof kChars - 1)];
    }
    return password;
}

namespace {

// The logins of the sample seed, with one password each for the whole program.
const std::string& OwnerPassword() {
    // Made once and then kept, because the PostgreSQL roles are also created only once: a later
    // server must carry the password its role was given.
    static const std::string password = MakePassword();
    return password;
}
const std::string& OtherPassword() {
    // The suffix keeps the two passwords different even when both come from the same environment
    // variable.
    static const std::string password = MakePassword() + "-b";
    return password;
}

} // namespace

// Fills in *server as it goes, so after a failure DestroyServer() can still find the directory or
// database recorded so far.
bool CreateServer(const std::string& kind, TestServer* server, std::string* error) {
    // Counts calls of every kind, so database names do not repeat within the program: if the third
    // call is for PostgreSQL, it makes qvdb3.
    static int counter = 0;
    ++counter;
    *server = TestServer{};
    server->kind = kind;
    server->login = "alice";
    server->password = OwnerPassword();
    server->otherLogin = "bob";
    server->otherPassword = OtherPassword();
    server->type = FindServerTypeByName(kind.c_str());
    if (!server->type) return Fail(error, "no server type " + kind);
    if (kind == "SQLite") {
        // A writable array, because mkdtemp replaces the X's in place with the name it chose.
        char dir[] = "/tmp/repoui-test.XXXXXX";
        if (!mkdtemp(dir)) return Fail(error, "mkdtemp failed");
        server->directory = dir;
        server->server = server->directory + "/server";
        server->master = "qvmaster";
        if (CreateAppServer(server->type, server->server.c_str(), server->login.c_str(),
                            server->password.c_str()) != 0)
            return Fail(error, "CreateAppServer failed");
        // The master database is a database of the server directory.
        const HAPPCONN c =
            OpenConnection(server->type, server->server, server->login, server->password);
        if (!c) return Fail(error, "cannot connect to the new SQLite server");
        const int rc = ExecuteAppServerCommand(c, "CREATE DATABASE qvmaster", 0);
        CloseAppServer(c);
        if (rc != 0) return Fail(error, "cannot create the master database");
        return AddLogin(*server, server->otherLogin, server->otherPassword, error);
    }
    if (kind == "PostgreSQL") {
        const HAPPCONN admin = PgSuperuser();
        if (!admin) return Fail(error, "no PostgreSQL cluster: " + pgtest::SharedCluster().Error());
        // Roles belong to the cluster: made once for the program.
        static bool rolesMade = false;
        if (!rolesMade) {
            if (!AddLogin(*server, server->login, server->password, error)) return false;
            if (!AddLogin(*server, server->otherLogin, server->otherPassword, error)) return false;
            // The role through which other logins reach the seeded repository.
            const std::string grant = "CREATE ROLE " + std::string(kUsersRole) + "; GRANT " +
                                      kUsersRole + " TO " + server->otherLogin;
            if (ExecuteAppServerCommand(admin, grant.c_str(), 0) != 0)
                return Fail(error, "cannot create the users' role");
            // Set only after both logins and the role exist; later servers then skip straight to
            // creating their database.
            rolesMade = true;
        }
        server->database = "qvdb" + std::to_string(counter);
        const std::string create =
            "CREATE DATABASE " + server->database + " OWNER " + server->login;
        if (ExecuteAppServerCommand(admin, create.c_str(), 0) != 0)
            return Fail(error, "cannot create the database");
        // Each test server is one database of the shared cluster, named after the slash, and that
        // same database serves as its master.
        server->server = pgtest::SharedCluster().Server() + "/" + server->database;
        server->master = server->database;
        return true;
    }
    return Fail(error, "unknown server kind " + kind);
}

bool AddLogin(const TestServer& server, const std::string& login, const std::string& password,
              std::string* error) {
    const bool pg = server.kind == "PostgreSQL";
    // PostgreSQL logins are made over the shared superuser connection, which must stay open for
    // others. For SQLite the owner's own connection is opened here and closed again below.
    const HAPPCONN c =
        pg ? PgSuperuser()
           : OpenConnection(server.type, server.server, server.login, server.password);
    if (!c) return Fail(error, "cannot connect to add a login");
    const int rc = AppServerCreateLogin(c, login.c_str(), password.c_str());
    if (!pg) CloseAppServer(c);
    if (rc != 0) return Fail(error, "cannot create login " + login);
    return true;
}

// Works on a partly made or empty server, since each resource is removed only if its name is set.
// Clearing the struct makes a second call harmless.
void DestroyServer(TestServer* server) {
    if (!server->directory.empty()) std::filesystem::remove_all(server->directory);
    if (!server->database.empty() && PgSuperuser()) {
        // FORCE ends sessions still connected to the database; without it PostgreSQL refuses the
        // drop while any remain.
        const std::string drop = "DROP DATABASE IF EXISTS " + server->database + " WITH (FORCE)";
        ExecuteAppServerCommand(PgSuperuser(), drop.c_str(), 0);
    }
    *server = TestServer{};
}

// Reads the sample, adds one more library, and commits it all over a connection of its own, closed
// again before returning. Tests then connect separately through Connect().
bool SeedSales(const TestServer& server, SeededRepository* seeded, std::string* error) {
    *seeded = SeededRepository{};
    std::ifstream in(std::string(REPOUI_SAMPLES_DIR) + "/sales.json", std::ios::binary);
    if (!in) return Fail(error, "cannot read samples/sales.json");
    std::stringstream text;
    text << in.rdbuf();
    objmodel::seed::Builder builder;
    std::string owner;
    if (!objmodel::seed::ReadJsonSeed(text.str(), &builder, &seeded->name, &owner, error))
        return false;
    // The seeding below logs in as server.login, so the seed must name that same login as its
    // owner.
    if (owner != server.login) return Fail(error, "the seed's owner is not " + server.login);
    // The diagram name holds spaces and apostrophes, so tests meet quoting in names. Its id is
    // looked up below by the key "billing", not by this name.
    builder.Library("Quotes").Diagram("Bill's 'Q' Model").Key("billing");

    char master[QV_MASTER_BUFFER] = {};
    std::snprintf(master, sizeof master, "%s", server.master.c_str());
    QVSetInstalling(1);
    // From here a failure is carried in rc instead of returned, so that the later steps are
    // skipped but the shutdown and the reset of the installing flag still run.
    KDMRC rc = QVStartup(nullptr, IgnoreStatus, server.server.c_str(), server.login.c_str(),
                         server.password.c_str(), master, server.type, nullptr);
    HQVOBJ repository = 0;
    if (rc == 0) rc = QVObjectCreate(seeded->name.c_str(), "Quorvant", 0, 0, &repository);
    if (rc == 0) rc = QVUseRepositoryDB(repository);
    if (rc == 0) {
        rc = builder.Commit(&seeded->ids);
        if (rc != 0) Fail(error, "seeding failed: " + builder.Error());
    }
    if (rc == 0 && server.kind == "PostgreSQL") rc = SetQuorvantRoleName(repository, kUsersRole);
    if (repository) QVObjectDrop(repository);
    QVShutdown();
    QVSetInstalling(0);
    if (rc != 0) {
        // Keeps the more precise message from the builder if there is one, and otherwise reports
        // the bare code.
        if (error && error->empty()) *error = "seeding gave " + std::to_string(rc);
        return false;
    }
    auto id = [&](const char* name) {
        const auto it = seeded->ids.find(name);
        // An unreported name gives 0, which the check below treats as missing.
        return it == seeded->ids.end() ? 0u : it->second;
    };
    seeded->salesId = id("Sales");
    seeded->ordersId = id("orders");
    seeded->quotesId = id("Quotes");
    seeded->billingId = id("billing");
    if (!seeded->salesId || !seeded->ordersId || !seeded->quotesId || !seeded->billingId)
        return Fail(error, "the seeding did not report the ids of Sales, Orders and Quotes");
    return true;
}

// Starts the library and fills in the host's connection fields, but selects no repository. On
// failure those fields are left untouched.
KDMRC StartConnection(const TestServer& server, const std::string& login,
                      const std::string& password) {
    HostApp& app = App();
    char master[QV_MASTER_BUFFER] = {};
    std::snprintf(master, sizeof master, "%s", server.master.c_str());
    const KDMRC rc = QVStartup(nullptr, IgnoreStatus, server.server.c_str(), login.c_str(),
                               password.c_str(), master, server.type, nullptr);
    if (rc != 0) return rc;
    // The connection state as a connect leaves it; the password is not kept by the host.
    app.m_strServer = server.server.c_str();
    app.m_strLogin = login.c_str();
    // Taken from the buffer as it stands after QVStartup, not from server.master.
    app.m_strMaster = master;
    app.m_hServerType = server.type;
    app.RefreshRepositoryList();
    return 0;
}

// Ends any earlier connection, then logs in and makes the first repository in the list current in
// a new session. Returns 0, 8 when the login sees no repository, or the code of the step that
// failed.
KDMRC Connect(const TestServer& server, const std::string& login, const std::string& password) {
    HostApp& app = App();
    app.QVExitInstance();
    if (const KDMRC rc = StartConnection(server, login, password); rc != 0) return rc;
    const HQVOBJ repository = app.GetRepositoryAt(0);
    if (repository == 0) return 8;
    if (app.GetQVApplication())
        app.GetQVApplication()->BindRepository(CQVObject::Deref(repository, 0xFFFF));
    if (const KDMRC used = QVUseRepositoryDB(repository); used != 0) return used;
    return app.SetCurrentRepository(repository, 0);
}

void Disconnect() {
    App().QVExitInstance();
}

namespace {

// A std::map keeps its elements in place, so a reference from SeededServerOf() stays valid when
// another kind is added, until DestroySeededServers() clears the map.
std::map<std::string, SeededServer>& SeededServers() {
    static std::map<std::string, SeededServer> servers;
    return servers;
}

} // namespace

// Gives a freshly seeded server on every call, discarding the previous one of that kind. Callers
// must check ready; when it is false, error says why.
SeededServer& SeededServerOf(const std::string& kind) {
    SeededServer& s = SeededServers()[kind];
    if (s.ready) {
        // The host disconnects first, so that it does not hold a connection to a server being
        // removed.
        Disconnect();
        DestroyServer(&s.server);
    }
    s = SeededServer{};
    if (!CreateServer(kind, &s.server, &s.error)) return s;
    if (!SeedSales(s.server, &s.repository, &s.error)) return s;
    s.ready = true;
    return s;
}

void DestroySeededServers() {
    for (auto& [kind, s] : SeededServers())
        DestroyServer(&s.server);
    SeededServers().clear();
}

std::string Rows(const TestServer& server, const std::string& sql) {
    if (server.kind == "PostgreSQL") {
        const std::string schema = Psql(
            server.database, "SELECT location FROM qv_master.qvm_repository WHERE name = 'Main'");
        // The search path lasts only for its session, so it is sent together with the query. The
        // quotes keep the schema name's case.
        return Psql(server.database, "SET search_path TO \"" + schema + "\", qv_master; " + sql);
    }
    // The repository "Main" is a database file of the server directory.
    std::string file;
    for (const auto& entry : std::filesystem::directory_iterator(server.server)) {
        std::string stem = entry.path().stem().string();
        for (char& ch : stem)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // Main.db matches whatever the case of its stem, while a side file such as main.db-wal
        // does not, its extension being .db-wal.
        if (stem == "main" && entry.path().extension() == ".db") file = entry.path().string();
    }
    return Sqlite(file, sql);
}

// Runs child in a forked copy that ends abruptly, leaving its sessions without a shutdown. True
// only if the child returned true; death by a signal counts as false.
bool InKilledProcess(const std::function<bool()>& child) {
    // Output still buffered would be copied by the fork and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    // _exit skips exit handlers and static destructors, so the copy does not tear down what the
    // parent still uses.
    if (pid == 0) _exit(child() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace repouitest
