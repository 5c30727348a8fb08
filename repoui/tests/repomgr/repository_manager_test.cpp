// The repository manager at the desk on a SQLite server directory (its databases in a combo)
// and on a single-file server (its one database as a text): the status per selection (too
// small, large enough, a repository already on the server), creating a repository in an empty
// database, updating it, and deleting it, with the warning when other sessions use it.
#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "outside/modelcore/appserver.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/repository_entry_points.h"
#include "repoui/repository_ids.h"

namespace repomgrtest {
namespace {

using repouitest::App;

const char kSelect[] = "* Select a 16 MB or larger database in which to create the Quorvant *";
const char kHoldsSales[] =
    "Quorvant: Sales\n\nClick on Update to update the Quorvant or Delete to delete the Quorvant.";

class ManagerTest : public RepoMgrTest {
  protected:
    void MakeDatabases() {
        ASSERT_EQ(AdminCommand("CREATE DATABASE Sales SIZE 64"), 0);
        ASSERT_EQ(AdminCommand("CREATE DATABASE Tiny SIZE 15"), 0);
        ASSERT_EQ(AdminCommand("CREATE DATABASE Edge SIZE 16"), 0);
    }
    bool SalesFileExists() { return std::filesystem::exists(server_.server + "/Sales.db"); }
};

TEST_P(ManagerTest, CreatesUpdatesAndDeletesARepositoryInADatabaseOfTheServer) {
    MakeDatabases();
    ManagerView first, tiny, edge;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateId, IDD_QV_REPOSITORY_MANAGER);
        EXPECT_EQ(e.caption, "Quorvant Manager");
        first = ReadManager(e.hwnd);
        Choose(e.hwnd, IDC_QVREPO_DATABASE, "Tiny");
        tiny = ReadManager(e.hwnd);
        Choose(e.hwnd, IDC_QVREPO_DATABASE, "Edge");
        edge = ReadManager(e.hwnd);
        Choose(e.hwnd, IDC_QVREPO_DATABASE, "Sales");
        EXPECT_TRUE(
            platform::SaveWindowPng(e.hwnd, PngName("repository_manager", GetParam()).c_str()));
        desk::Click(::GetDlgItem(e.hwnd, IDC_QVREPO_CREATE));
    });
    QVCllbckDoRepositoryMgr(nullptr, 0);
    ASSERT_EQ(desk::Dialogs().size(), 1u);
    EXPECT_EQ(desk::Dialogs()[0].result, IDOK);

    EXPECT_EQ(first.lines, (std::vector<std::string>{"Edge", "qvmaster", "Sales", "Tiny"}));
    EXPECT_TRUE(first.comboVisible);
    EXPECT_EQ(first.single, "");
    EXPECT_EQ(first.selected, "");
    EXPECT_EQ(first.status, kSelect);
    EXPECT_EQ(first.create, "&Create");
    EXPECT_FALSE(first.createEnabled);
    EXPECT_FALSE(first.deleteEnabled);
    EXPECT_EQ(tiny.status, "Database: Tiny Size: 15 MB*\n\n* Must select a 16 MB or greater "
                           "database in order to create a Quorvant *");
    EXPECT_FALSE(tiny.createEnabled);
    EXPECT_EQ(edge.status, "Database: Edge Size: 16 MB\n\nClick on Create to create a Quorvant in "
                           "the selected database.");
    EXPECT_TRUE(edge.createEnabled);
    EXPECT_FALSE(edge.deleteEnabled);

    // The repository took the empty database, kept its room and became current.
    EXPECT_EQ(MasterRows("SELECT name || '|' || location || '|' || owner_login FROM "
                         "qvm_repository"),
              "Sales|Sales|alice");
    EXPECT_EQ(RepoRows("Sales", "SELECT value FROM qv_meta WHERE key = 'name'"), "Sales");
    EXPECT_EQ(ServerRows("SELECT size_mb FROM modelcore_databases WHERE name = 'Sales'"), "64");
    ASSERT_NE(App().GetCurrentRepository(), 0u);
    EXPECT_STREQ(QVObjectName(App().GetCurrentRepository()), "Sales");
    EXPECT_NE(QVSessionId(App().GetCurrentRepository()), 0u);

    // Again: the repository's database is selected; another database cannot take a second one;
    // Update brings it up to date.
    desk::Reset();
    desk::SetQuiet(true);
    ManagerView holds, other;
    desk::QueueAnswers({IDYES, IDOK});
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        holds = ReadManager(e.hwnd);
        Choose(e.hwnd, IDC_QVREPO_DATABASE, "Edge");
        other = ReadManager(e.hwnd);
        Choose(e.hwnd, IDC_QVREPO_DATABASE, "Sales [Quorvant]");
        desk::Click(::GetDlgItem(e.hwnd, IDC_QVREPO_CREATE));
    });
    QVCllbckDoRepositoryMgr(nullptr, 0);
    EXPECT_EQ(holds.selected, "Sales [Quorvant]");
    EXPECT_EQ(holds.status, kHoldsSales);
    EXPECT_EQ(holds.create, "&Update");
    EXPECT_TRUE(holds.createEnabled);
    EXPECT_TRUE(holds.deleteEnabled);
    EXPECT_EQ(other.status, "Database: Edge Size: 16 MB\n\n* A Quorvant already exists *.");
    EXPECT_FALSE(other.createEnabled);
    EXPECT_FALSE(other.deleteEnabled);
    ASSERT_EQ(desk::MessageBoxes().size(), 2u);
    EXPECT_NE(desk::MessageBoxes()[0].text.find("Continue with Quorvant update?"),
              std::string::npos);
    EXPECT_EQ(desk::MessageBoxes()[1].text, "The Quorvant update succeeded.");
    ASSERT_EQ(desk::Dialogs().size(), 1u);
    EXPECT_EQ(desk::Dialogs()[0].result, IDOK);

    // Deleted, with nobody else in it: the plain question, the outcome in the status; the
    // repository is no longer current and its database is gone.
    const ManagerView after = DeleteInManager();
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "OK to delete Quorvant 'Sales'?");
    EXPECT_EQ(desk::MessageBoxes()[0].type & MB_DEFMASK, 0u);
    EXPECT_EQ(after.status, "Quorvant Sales was successfully deleted");
    EXPECT_EQ(after.lines, (std::vector<std::string>{"Edge", "qvmaster", "Tiny"}));
    EXPECT_EQ(desk::Dialogs()[0].result, IDCANCEL);
    EXPECT_EQ(MasterRows("SELECT COUNT(*) FROM qvm_repository"), "0");
    EXPECT_FALSE(SalesFileExists());
    EXPECT_EQ(App().GetCurrentRepository(), 0u);
    EXPECT_EQ(desk::BeepCount(), 0);
}

// The server counts the connections to the repository's database; another one than this
// client's own makes the deletion warn (No as the default), and No keeps the repository.
TEST_P(ManagerTest, DeletingWarnsOfOtherSessionsAndNoKeepsTheRepository) {
    MakeDatabases();
    HQVOBJ made = 0;
    ASSERT_EQ(QVObjectCreate("Sales", "Quorvant", 0, 0, &made), 0);
    QVObjectDrop(made);
    ASSERT_EQ(ConnectAs(server_.login, server_.password), 0);
    HAPPCONN other = OpenDatabaseAs(server_.otherLogin, server_.otherPassword, "Sales");
    ASSERT_NE(other, 0u);

    ManagerView kept, gone;
    desk::QueueAnswers({IDNO, IDYES});
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        desk::Click(::GetDlgItem(e.hwnd, IDC_QVREPO_DELETE));
        kept = ReadManager(e.hwnd);
        CloseAppServer(other);
        other = 0;
        desk::Click(::GetDlgItem(e.hwnd, IDC_QVREPO_DELETE));
        gone = ReadManager(e.hwnd);
        desk::Click(::GetDlgItem(e.hwnd, IDCANCEL));
    });
    QVCllbckDoRepositoryMgr(nullptr, 0);
    if (other) CloseAppServer(other);
    ASSERT_EQ(desk::MessageBoxes().size(), 2u);
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "There appear to be active sessions in this Quorvant.  Continuing with the delete "
              "operation may result in loss of data for connected users.\n\nOK to delete "
              "Quorvant 'Sales'?");
    EXPECT_EQ(desk::MessageBoxes()[0].type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));
    EXPECT_EQ(desk::MessageBoxes()[1].text, "OK to delete Quorvant 'Sales'?");
    EXPECT_EQ(desk::MessageBoxes()[1].type & MB_DEFMASK, 0u);
    EXPECT_EQ(kept.status, kHoldsSales);
    EXPECT_EQ(kept.selected, "Sales [Quorvant]");
    EXPECT_EQ(gone.status, "Quorvant Sales was successfully deleted");
    EXPECT_EQ(desk::BeepCount(), 0);
    EXPECT_EQ(MasterRows("SELECT COUNT(*) FROM qvm_repository"), "0");
    EXPECT_FALSE(SalesFileExists());
}

// A login that is no administrator of the master: a creation is refused by the library, which
// leaves nothing; the dialog only reloads.
TEST_P(ManagerTest, ALoginThatIsNoAdministratorCreatesNothing) {
    MakeDatabases();
    ASSERT_EQ(ConnectAs(server_.otherLogin, server_.otherPassword, false), 0);
    EXPECT_EQ(QVIsLoginAdministrator(nullptr), 0);
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        Choose(e.hwnd, IDC_QVREPO_DATABASE, "Sales");
        desk::Click(::GetDlgItem(e.hwnd, IDC_QVREPO_CREATE));
        // The list was reloaded; nothing holds a repository, so nothing is selected.
        EXPECT_EQ(ReadManager(e.hwnd).status, kSelect);
        desk::Click(::GetDlgItem(e.hwnd, IDCANCEL));
    });
    QVCllbckDoRepositoryMgr(nullptr, 0);
    EXPECT_EQ(desk::Dialogs()[0].result, IDCANCEL);
    EXPECT_EQ(MasterRows("SELECT COUNT(*) FROM qvm_repository"), "0");
    EXPECT_EQ(DatabaseTables("Sales"), "");
}

INSTANTIATE_TEST_SUITE_P(Servers, ManagerTest, ::testing::Values("SQLite"));

// A server of one database: the database is a text, not a choice; the repository takes it.
class SingleDatabaseTest : public RepoMgrTest {};

TEST_P(SingleDatabaseTest, TheOneDatabaseIsShownAsTextAndTakesTheRepository) {
    ManagerView before;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        before = ReadManager(e.hwnd);
        EXPECT_TRUE(
            platform::SaveWindowPng(e.hwnd, PngName("repository_manager", GetParam()).c_str()));
        desk::Click(::GetDlgItem(e.hwnd, IDC_QVREPO_CREATE));
    });
    QVCllbckDoRepositoryMgr(nullptr, 0);
    EXPECT_EQ(desk::Dialogs()[0].result, IDOK);
    EXPECT_FALSE(before.comboVisible);
    EXPECT_EQ(before.single, "Books");
    EXPECT_EQ(before.status.rfind("Database: Books Size: ", 0), 0u) << before.status;
    EXPECT_NE(
        before.status.find("\n\nClick on Create to create a Quorvant in the selected database."),
        std::string::npos);
    EXPECT_TRUE(before.createEnabled);
    EXPECT_EQ(MasterRows("SELECT name FROM qvm_repository"), "Books");
    ASSERT_NE(App().GetCurrentRepository(), 0u);

    desk::Reset();
    desk::SetQuiet(true);
    ManagerView holds, after;
    desk::QueueAnswers({IDYES});
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        holds = ReadManager(e.hwnd);
        desk::Click(::GetDlgItem(e.hwnd, IDC_QVREPO_DELETE));
        after = ReadManager(e.hwnd);
        desk::Click(::GetDlgItem(e.hwnd, IDCANCEL));
    });
    QVCllbckDoRepositoryMgr(nullptr, 0);
    EXPECT_EQ(holds.single, "Books [Quorvant]");
    EXPECT_EQ(holds.status,
              "Quorvant: Books\n\nClick on Update to update the Quorvant or Delete to delete the "
              "Quorvant.");
    EXPECT_TRUE(holds.deleteEnabled);
    EXPECT_EQ(after.status, "Quorvant Books was successfully deleted");
    EXPECT_EQ(after.single, "Books");
    EXPECT_EQ(MasterRows("SELECT COUNT(*) FROM qvm_repository"), "0");
    EXPECT_EQ(MasterRows("SELECT COUNT(*) FROM sqlite_master WHERE name = 'qv_object'"), "0");
}

INSTANTIATE_TEST_SUITE_P(Servers, SingleDatabaseTest, ::testing::Values("SQLite single file"));

} // namespace
} // namespace repomgrtest
