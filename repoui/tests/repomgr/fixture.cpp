/*
 * Gives each test a server of the kind named by its parameter, connects the application to it as
 * alice, and takes both down afterwards. The row helpers choose their client by server_.kind, so a
 * test can check what is stored without the application's own connection. The dialog helpers work
 * through control ids: a test queues a handler on the desk, opens the manager, and the handler
 * reads or drives the controls while the dialog is up. SetUp has to fill server_ before the row
 * and connection helpers can be used.
 */
#include "fixture.h"

#include <unistd.h>

#include <string>

#include "outside/modelcore/appserver.h"
#include "outside/modelcore/tests/pg_cluster.h"
#include "profile_environment.h"
#include "server_clients.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/qv_conventions.h"
#include "repoui/repository_entry_points.h"
#include "repoui/repository_ids.h"

namespace repomgrtest {

namespace {

using repouitest::App;
using repouitest::OpenConnection;
using repouitest::PgSuperuser;
using repouitest::Psql;
using repouitest::Sqlite;

// GoogleTest owns both environments, sets them up in order of registration and tears them down in
// reverse, so the cluster is up before the profile environment and outlives it.
const auto* const kCluster = ::testing::AddGlobalTestEnvironment(new pgtest::ClusterEnvironment);

const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new repouitest::ProfileEnvironment("repoui_repomgr"));

// Doubles each single quote so the text stays one SQL literal: qv's becomes 'qv''s'.
std::string SqlText(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

std::string ComboText(HWND combo, int line) {
    // Zeroed, so the result is "" if the message writes nothing. The message carries no buffer
    // size: a line must fit in 511 characters.
    char text[512] = {};
    ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text));
    return text;
}

std::vector<std::string> ComboLines(HWND combo) {
    std::vector<std::string> lines;
    // A missing combo counts as empty, which lets ReadManager serve the layout without tablespaces
    // too.
    const int count = combo ? static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i)
        lines.push_back(ComboText(combo, i));
    return lines;
}

std::string ComboSelection(HWND combo) {
    // CB_ERR is also the answer when no line is selected, so a missing combo and an unselected one
    // both give "".
    const int line = combo ? static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0)) : CB_ERR;
    return line == CB_ERR ? "" : ComboText(combo, line);
}

} // namespace

// Copies everything out of the controls, so the view can still be checked after the dialog has
// closed.
ManagerView ReadManager(HWND dialog) {
    ManagerView v;
    const HWND combo = ::GetDlgItem(dialog, IDC_QVREPO_DATABASE);
    v.lines = ComboLines(combo);
    v.selected = ComboSelection(combo);
    v.comboVisible = combo && ::IsWindowVisible(combo);
    const HWND single = ::GetDlgItem(dialog, IDC_QVREPO_SINGLE_DATABASE);
    if (single && ::IsWindowVisible(single)) v.single = desk::TextOf(single);
    v.status = desk::TextOf(::GetDlgItem(dialog, IDC_QVREPO_STATUS));
    const HWND create = ::GetDlgItem(dialog, IDC_QVREPO_CREATE);
    v.create = desk::TextOf(create);
    v.createEnabled = ::IsWindowEnabled(create) != 0;
    v.deleteEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_QVREPO_DELETE)) != 0;
    const HWND index = ::GetDlgItem(dialog, IDC_QVREPO_INDEX);
    v.indexLines = ComboLines(index);
    v.indexEnabled = index && ::IsWindowEnabled(index);
    const HWND role = ::GetDlgItem(dialog, IDC_QVREPO_ROLE);
    v.roleLines = ComboLines(role);
    v.role = ComboSelection(role);
    return v;
}

// Compares the whole line, so a database that holds a repository must be given with its suffix, as
// in "Sales [Quorvant]". A failed assertion returns from this function only; the calling handler
// goes on.
void Choose(HWND dialog, int comboId, const std::string& text) {
    const HWND combo = ::GetDlgItem(dialog, comboId);
    const std::vector<std::string> lines = ComboLines(combo);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == text) {
            ASSERT_TRUE(desk::SelectLine(combo, static_cast<int>(i)));
            ASSERT_EQ(ComboSelection(combo), text);
            return;
        }
    FAIL() << "no line '" << text << "'";
}

ManagerView DeleteInManager() {
    desk::Reset();
    desk::SetQuiet(true);
    ManagerView after;
    desk::QueueAnswers({IDYES});
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        desk::Click(::GetDlgItem(e.hwnd, IDC_QVREPO_DELETE));
        // Read before the cancel click, while the controls still exist.
        after = ReadManager(e.hwnd);
        desk::Click(::GetDlgItem(e.hwnd, IDCANCEL));
    });
    QVCllbckDoRepositoryMgr(nullptr, 0);
    return after;
}

// "repository_manager" and "SQLite single file" give repository_manager_SQLite_single_file.png.
std::string PngName(const std::string& what, const std::string& kind) {
    std::string name = what + "_" + kind + ".png";
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

void RepoMgrTest::SetUp() {
    desk::Reset();
    desk::SetQuiet(true);
    App().Reset();
    const std::string kind = GetParam();
    std::string error;
    if (kind == "SQLite single file") {
        // A server of one database: the file, named by its stem.
        server_ = repouitest::TestServer{};
        server_.kind = kind;
        server_.type = FindServerTypeByName(kind.c_str());
        server_.login = "alice";
        server_.password = repouitest::MakePassword();
        server_.otherLogin = "bob";
        // The suffix keeps bob's password different from alice's whatever MakePassword returns.
        server_.otherPassword = repouitest::MakePassword() + "-b";
        // A writable array, because mkdtemp replaces the X's in place.
        char dir[] = "/tmp/repoui-repomgr.XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        server_.directory = dir;
        server_.server = server_.directory + "/Books.db";
        ASSERT_EQ(CreateAppServer(server_.type, server_.server.c_str(), server_.login.c_str(),
                                  server_.password.c_str()),
                  0);
    } else {
        ASSERT_TRUE(repouitest::CreateServer(kind, &server_, &error)) << error;
    }
    // A fatal failure in SetUp skips the test body but not TearDown, which then runs on whatever
    // was set up so far.
    ASSERT_EQ(ConnectAs(server_.login, server_.password), 0);
}

// The application lets go of the server before the server is destroyed. ConnectAs turns installing
// on by default, so it is put back to 0 for the next test.
void RepoMgrTest::TearDown() {
    App().Reset();
    repouitest::Disconnect();
    QVSetInstalling(0);
    repouitest::DestroyServer(&server_);
    desk::Reset();
}

// Returns the first nonzero code of its steps, which tests compare directly.
KDMRC RepoMgrTest::ConnectAs(const std::string& login, const std::string& password,
                             bool installing) {
    repouitest::HostApp& app = App();
    app.QVExitInstance();
    QVSetInstalling(installing ? 1 : 0);
    if (const KDMRC rc = repouitest::StartConnection(server_, login, password); rc != 0) return rc;
    const HQVOBJ repository = app.GetRepositoryAt(0);
    // With no repository the connection still counts as a success, and none is made current.
    if (repository == 0) return 0;
    if (const KDMRC used = QVUseRepositoryDB(repository); used != 0) return used;
    return app.SetCurrentRepository(repository, 0);
}

// The master is a schema on PostgreSQL, a file of its own in a SQLite directory, and part of the
// one file otherwise.
std::string RepoMgrTest::MasterRows(const std::string& sql) {
    const std::string& kind = server_.kind;
    if (kind == "PostgreSQL") return Psql(server_.database, "SET search_path TO qv_master; " + sql);
    if (kind == "SQLite") return Sqlite(server_.server + "/" + server_.master + ".db", sql);
    return Sqlite(server_.server, sql);
}

// Goes through the master because a repository's schema or file is found by its location, not by
// its registered name. An unknown name gives a marker text that shows up in the failed comparison.
std::string RepoMgrTest::RepoRows(const std::string& name, const std::string& sql) {
    const std::string location =
        MasterRows("SELECT location FROM qvm_repository WHERE name = " + SqlText(name));
    if (location.empty()) return "<no repository " + name + ">";
    const std::string& kind = server_.kind;
    if (kind == "PostgreSQL")
        return Psql(server_.database, "SET search_path TO \"" + location + "\"; " + sql);
    if (kind == "SQLite") return Sqlite(server_.server + "/" + location + ".db", sql);
    return Sqlite(server_.server, sql);
}

// group_concat over no rows is NULL; COALESCE turns that into "" for a database without tables.
std::string RepoMgrTest::DatabaseTables(const std::string& database) {
    return Sqlite(
        server_.server + "/" + database + ".db",
        "SELECT COALESCE(group_concat(name), '') FROM sqlite_master WHERE type = 'table'");
}

// In a SQLite directory the catalogue is master.db, where modelcore_databases holds the size of
// each database.
std::string RepoMgrTest::ServerRows(const std::string& sql) {
    if (server_.kind == "PostgreSQL") return Psql(server_.database, sql);
    return Sqlite(server_.server + "/master.db", sql);
}

// Returns -1 when there is no connection. Only the connection opened here is closed here, not the
// one from PgSuperuser.
int RepoMgrTest::AdminCommand(const std::string& command) {
    if (server_.kind == "PostgreSQL") {
        const HAPPCONN admin = PgSuperuser();
        return admin ? ExecuteAppServerCommand(admin, command.c_str(), 0) : -1;
    }
    const HAPPCONN c =
        OpenConnection(server_.type, server_.server, server_.login, server_.password);
    if (!c) return -1;
    const int rc = ExecuteAppServerCommand(c, command.c_str(), 0);
    CloseAppServer(c);
    return rc;
}

// The caller owns the connection and must close it with CloseAppServer. If the database cannot be
// opened, the connection is closed here before 0 is returned.
uint32_t RepoMgrTest::OpenDatabaseAs(const std::string& login, const std::string& password,
                                     const std::string& database) {
    const HAPPCONN c = OpenConnection(server_.type, server_.server, login, password);
    if (c && OpenAppServerDatabase(c, database.c_str()) != 0) {
        CloseAppServer(c);
        return 0;
    }
    return c;
}

// The killed process never signs off, so its session stays behind. The reconnection then gives
// this program a session of its own beside it.
void RepoMgrTest::LeaveStaleSession() {
    repouitest::Disconnect();
    const bool done = repouitest::InKilledProcess(
        [&] { return ConnectAs(server_.login, server_.password, false) == 0; });
    ASSERT_TRUE(done);
    ASSERT_EQ(ConnectAs(server_.login, server_.password), 0);
}

} // namespace repomgrtest
