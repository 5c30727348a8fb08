// The repository manager on PostgreSQL, whose repositories go into tablespaces: the table and
// index tablespaces and the role chosen in the dialog, the update refused to anyone but the
// owner, the deletion with the warning about other sessions, and hostile tablespace and role
// names (quotes, semicolons) that create nothing else on the server.
#include <string>
#include <vector>

#include "fixture.h"
#include "outside/modelcore/tests/pg_cluster.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/repository_entry_points.h"
#include "repoui/repository_ids.h"

namespace repomgrtest {
namespace {

using repouitest::App;

// The size in MB the status shows for the tablespaces here, as text because it is joined into
// expected strings. It is far above the required 16, so size never disables Create in these tests.
const char kMaxSize[] = "2147483647";

// Quotes a name as an SQL identifier by doubling its double quotes: qv"t becomes "qv""t". Single
// quotes need no change here.
std::string Ident(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Quotes a value as an SQL string by doubling its single quotes: r'o becomes 'r''o'. Names go
// through Ident where they name an object and through Literal where they are compared.
std::string Literal(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

// Adds tablespaces and roles to the fixture. They outlast the test's database, so each one made is
// recorded and dropped again in TearDown.
class SpacesManagerTest : public RepoMgrTest {
  protected:
    // PostgreSQL refuses to drop a tablespace that still holds objects or a role that still has
    // privileges, hence the base class goes first. AdminCommand still reads server_.kind after
    // that.
    void TearDown() override {
        RepoMgrTest::TearDown();
        // Tablespaces and roles belong to the cluster: they go once the database is gone.
        for (const std::string& space : spaces_)
            AdminCommand("DROP TABLESPACE IF EXISTS " + Ident(space));
        for (const std::string& role : roles_)
            AdminCommand("DROP ROLE IF EXISTS " + Ident(role));
    }

    // The static counter runs on across tests, so each tablespace gets a directory of its own:
    // ts1, ts2 and so on.
    void MakeTablespace(const std::string& name) {
        static int counter = 0;
        const std::string location =
            pgtest::SharedCluster().MakeServerDirectory("ts" + std::to_string(++counter));
        ASSERT_EQ(
            AdminCommand("CREATE TABLESPACE " + Ident(name) + " LOCATION " + Literal(location)), 0);
        // Recorded before the grant, so that TearDown drops the tablespace even when the grant
        // fails.
        spaces_.push_back(name);
        // Without CREATE on the tablespace PostgreSQL would not let alice, who is not the
        // superuser here, put tables in it.
        ASSERT_EQ(AdminCommand("GRANT CREATE ON TABLESPACE " + Ident(name) + " TO alice"), 0);
    }
    // Bob becomes a member, so what a repository grants to the role reaches him as well. The role
    // itself cannot log in, as CREATE ROLE gives no LOGIN by default.
    void MakeRole(const std::string& name) {
        ASSERT_EQ(AdminCommand("CREATE ROLE " + Ident(name)), 0);
        roles_.push_back(name);
        ASSERT_EQ(AdminCommand("GRANT " + Ident(name) + " TO bob"), 0);
    }
    // The schema that holds the repository, "" when the master has no such row.
    std::string Location(const std::string& name) {
        return MasterRows("SELECT location FROM qvm_repository WHERE name = " + Literal(name));
    }
    // What the server has beside the repository: schemas, roles and tablespaces.
    std::string ServerObjects() {
        // One string such as "a,b/12/3": schema names, number of roles, number of tablespaces.
        // Comparing two of them shows an added or lost object in one check. The backslash makes
        // the underscore in the pattern literal, so only names starting with "pg_" are left out.
        return ServerRows("SELECT string_agg(nspname, ',' ORDER BY nspname) FROM pg_namespace "
                          "WHERE nspname NOT LIKE 'pg\\_%' AND nspname <> "
                          "'information_schema'") +
               "/" + ServerRows("SELECT COUNT(*) FROM pg_roles") + "/" +
               ServerRows("SELECT COUNT(*) FROM pg_tablespace");
    }
    std::string Describe(const std::string& table, const std::string& index) {
        return "Table Tablespace: " + table + " Size: " + kMaxSize +
               " MB\nIndex Tablespace: " + index + " Size: " + kMaxSize + " MB";
    }

    // Names as given to MakeTablespace and MakeRole, unquoted; Ident is applied when they are
    // dropped.
    std::vector<std::string> spaces_, roles_;
};

// Follows one repository through creation by alice, a refused update by bob, alice's update and
// its deletion. The handlers mostly collect views, which are compared after the dialog has closed.
TEST_P(SpacesManagerTest, CreatesInTheChosenTablespacesForTheRoleAndDeletesWithAWarning) {
    MakeTablespace("qvtab");
    MakeTablespace("qvidx");
    MakeRole("qvreaders");
    ManagerView first, table, both;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateId, IDD_QV_REPOSITORY_MANAGER_SPACES);
        first = ReadManager(e.hwnd);
        Choose(e.hwnd, IDC_QVREPO_DATABASE, "qvtab");
        // Taken before an index tablespace is chosen: the index follows the table's choice, so the
        // status names qvtab twice, and the index combo is now enabled.
        table = ReadManager(e.hwnd);
        Choose(e.hwnd, IDC_QVREPO_INDEX, "qvidx");
        Choose(e.hwnd, IDC_QVREPO_ROLE, "qvreaders");
        both = ReadManager(e.hwnd);
        EXPECT_TRUE(
            platform::SaveWindowPng(e.hwnd, PngName("repository_manager", GetParam()).c_str()));
        // A successful creation closes the dialog with IDOK, so no cancel click follows.
        desk::Click(::GetDlgItem(e.hwnd, IDC_QVREPO_CREATE));
    });
    QVCllbckDoRepositoryMgr(nullptr, 0);
    ASSERT_EQ(desk::Dialogs().size(), 1u);
    EXPECT_EQ(desk::Dialogs()[0].result, IDOK);

    // pg_default is built into PostgreSQL; its other built-in tablespace, pg_global, is not
    // offered.
    EXPECT_EQ(first.lines, (std::vector<std::string>{"pg_default", "qvidx", "qvtab"}));
    EXPECT_EQ(first.indexLines, first.lines);
    // This test makes only qvreaders. PUBLIC is the preselected line, and qvusers is the role that
    // carries the PUBLIC grant checked further down.
    EXPECT_EQ(first.roleLines, (std::vector<std::string>{"PUBLIC", "qvreaders", "qvusers"}));
    EXPECT_EQ(first.role, "PUBLIC");
    EXPECT_EQ(first.status,
              "* Select a 16 MB or larger tablespace in which to create the Quorvant *");
    EXPECT_FALSE(first.indexEnabled);
    EXPECT_FALSE(first.createEnabled);
    EXPECT_TRUE(table.indexEnabled);
    EXPECT_EQ(table.status,
              "Table Tablespace: qvtab Size: " + std::string(kMaxSize) +
                  " MB\nIndex Tablespace: qvtab Size: " + kMaxSize +
                  " MB\n\nClick on Create to create a Quorvant in the selected tablespace.");
    EXPECT_TRUE(table.createEnabled);
    EXPECT_EQ(both.status, Describe("qvtab", "qvidx") +
                               "\n\nClick on Create to create a Quorvant in the selected "
                               "tablespace.");

    const std::string place = Location("qvtab");
    // The repository takes its name from the table tablespace, while its schema has the location
    // read above.
    EXPECT_EQ(MasterRows("SELECT name || '|' || index_space || '|' || role_name || '|' || "
                         "owner_login FROM qvm_repository"),
              "qvtab|qvidx|qvreaders|alice");
    // pg_tables shows NULL for a table in the database's default tablespace, so a name here proves
    // the table was placed on purpose. The same holds for pg_indexes below.
    EXPECT_EQ(ServerRows("SELECT tablespace FROM pg_tables WHERE schemaname = " + Literal(place) +
                         " AND tablename = 'qv_object'"),
              "qvtab");
    EXPECT_EQ(ServerRows("SELECT tablespace FROM pg_indexes WHERE schemaname = " + Literal(place) +
                         " AND indexname = 'qv_object_unit'"),
              "qvidx");
    EXPECT_EQ(
        ServerRows("SELECT has_schema_privilege('qvreaders', " + Literal(place) + ", 'USAGE')"),
        "t");
    ASSERT_NE(App().GetCurrentRepository(), 0u);
    EXPECT_STREQ(QVObjectName(App().GetCurrentRepository()), "qvtab");

    // Bob (through the role) sees the repository but may not update it: only its owner may.
    ASSERT_EQ(ConnectAs(server_.otherLogin, server_.otherPassword, false), 10)
        << "bob is no user of the repository";
    // Drops the records of the creation, so that the counts and index 0 below refer to bob's
    // dialog alone.
    desk::Reset();
    desk::SetQuiet(true);
    ManagerView bobs;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        bobs = ReadManager(e.hwnd);
        // The refusal leaves the dialog open, so the handler has to cancel it itself.
        desk::Click(::GetDlgItem(e.hwnd, IDC_QVREPO_CREATE));
        desk::Click(::GetDlgItem(e.hwnd, IDCANCEL));
    });
    QVCllbckDoRepositoryMgr(nullptr, 0);
    EXPECT_EQ(bobs.selected, "qvtab [Quorvant]");
    EXPECT_EQ(bobs.create, "&Update");
    EXPECT_FALSE(bobs.indexEnabled);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "User 'bob' cannot update this Quorvant.  Only User 'alice', the Quorvant owner, is "
              "allowed to update.  User 'bob' can delete and re-create.");
    EXPECT_EQ(desk::MessageBoxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    EXPECT_EQ(desk::Dialogs()[0].result, IDCANCEL);

    // Alice updates, granting every login ("PUBLIC") now; another session of hers makes the
    // deletion warn, and Yes deletes the schema and its row.
    ASSERT_EQ(ConnectAs(server_.login, server_.password), 0);
    // Ends with alice connected again, so the update below runs under the owner's login.
    LeaveStaleSession();
    desk::Reset();
    desk::SetQuiet(true);
    // One answer for the question before the update, one for the message that it succeeded.
    desk::QueueAnswers({IDYES, IDOK});
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        Choose(e.hwnd, IDC_QVREPO_ROLE, "PUBLIC");
        desk::Click(::GetDlgItem(e.hwnd, IDC_QVREPO_CREATE));
    });
    QVCllbckDoRepositoryMgr(nullptr, 0);
    EXPECT_EQ(desk::Dialogs()[0].result, IDOK);
    ASSERT_EQ(desk::MessageBoxes().size(), 2u);
    EXPECT_EQ(desk::MessageBoxes()[1].text, "The Quorvant update succeeded.");
    EXPECT_EQ(MasterRows("SELECT role_name FROM qvm_repository"), "PUBLIC");
    // The master records the choice as PUBLIC, but the privilege on the schema is found on the
    // role qvusers.
    EXPECT_EQ(ServerRows("SELECT has_schema_privilege('qvusers', " + Literal(place) + ", 'USAGE')"),
              "t");

    // The session left by the killed process still counts here, although the update came in
    // between.
    const ManagerView after = DeleteInManager();
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    // rfind with position 0 matches only at the start, so this checks the beginning of the text
    // and not the rest.
    EXPECT_EQ(desk::MessageBoxes()[0].text.rfind("There appear to be active sessions", 0), 0u);
    EXPECT_EQ(desk::MessageBoxes()[0].type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));
    EXPECT_EQ(after.status, "Quorvant qvtab was successfully deleted");
    EXPECT_EQ(MasterRows("SELECT COUNT(*) FROM qvm_repository"), "0");
    EXPECT_EQ(ServerRows("SELECT COUNT(*) FROM pg_namespace WHERE nspname = " + Literal(place)),
              "0");
}

// The first two names hold both kinds of quote, which tests identifiers and literals alike. The
// third would close a quoted identifier after x and start a statement of its own if it were pasted
// in unquoted.
TEST_P(SpacesManagerTest, HostileTablespaceAndRoleNamesCreateNothingElse) {
    const std::string space = "qv\"t's";
    const std::string role = "r\"o'le";
    const std::string withSemicolon = "x\"; CREATE SCHEMA hostile_s; --";
    MakeTablespace(space);
    MakeRole(role);
    MakeRole(withSemicolon);
    // Taken once the tablespace and both roles exist, so they belong to the baseline and only
    // later changes show.
    const std::string before = ServerObjects();
    const int beeps = desk::BeepCount();
    std::string afterRefused, refusedSelection;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        Choose(e.hwnd, IDC_QVREPO_DATABASE, space);
        Choose(e.hwnd, IDC_QVREPO_ROLE, withSemicolon);
        // A role whose name holds ";" cannot be named: refused before the server is asked.
        desk::Click(::GetDlgItem(e.hwnd, IDC_QVREPO_CREATE));
        // Asked while the dialog is still open, since the creation that follows would hide
        // whatever the refused one had left behind.
        afterRefused = ServerObjects() + "|" + MasterRows("SELECT COUNT(*) FROM qvm_repository");
        refusedSelection = ReadManager(e.hwnd).selected;
        // The list was reloaded: chosen again.
        Choose(e.hwnd, IDC_QVREPO_DATABASE, space);
        Choose(e.hwnd, IDC_QVREPO_ROLE, role);
        desk::Click(::GetDlgItem(e.hwnd, IDC_QVREPO_CREATE));
    });
    QVCllbckDoRepositoryMgr(nullptr, 0);
    EXPECT_EQ(afterRefused, before + "|0");
    EXPECT_EQ(refusedSelection, "");
    EXPECT_GT(desk::BeepCount(), beeps);
    ASSERT_EQ(desk::Dialogs().size(), 1u);
    EXPECT_EQ(desk::Dialogs()[0].result, IDOK);

    // The names are stored and used as they are; the only new thing is the repository's schema.
    const std::string place = Location(space);
    // No index tablespace was chosen, so it is the same as the table's.
    EXPECT_EQ(MasterRows("SELECT name || '|' || index_space || '|' || role_name FROM "
                         "qvm_repository"),
              space + "|" + space + "|" + role);
    EXPECT_EQ(ServerRows("SELECT tablespace FROM pg_tables WHERE schemaname = " + Literal(place) +
                         " AND tablename = 'qv_object'"),
              space);
    EXPECT_EQ(ServerRows("SELECT has_schema_privilege(" + Literal(role) + ", " + Literal(place) +
                         ", 'USAGE')"),
              "t");
    // Adds the new schema at the end of the name list, before the first slash: "a,b/12/3" becomes
    // "a,b,place/12/3". The list is sorted, so this relies on the schema's name coming after the
    // others.
    std::string expected = before;
    const size_t slash = expected.find('/');
    expected.insert(slash, "," + place);
    EXPECT_EQ(ServerObjects(), expected);

    // Its session count takes the name as one bound value: nobody else, the plain question.
    DeleteInManager();
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "OK to delete Quorvant '" + space + "'?");
    EXPECT_EQ(MasterRows("SELECT COUNT(*) FROM qvm_repository"), "0");
    // The deletion takes the schema away and leaves the roles and the tablespace, which TearDown
    // drops.
    EXPECT_EQ(ServerObjects(), before);
}

// The set-up above uses PostgreSQL's own commands and catalogue, so no SQLite kind is listed.
INSTANTIATE_TEST_SUITE_P(Servers, SpacesManagerTest, ::testing::Values("PostgreSQL"));

} // namespace
} // namespace repomgrtest
