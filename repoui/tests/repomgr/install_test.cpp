// The administrative set-up entry point: nothing in a host that is not installing; with
// repositories the user is asked first, and No ends it; then the repository manager in set-up
// mode, where an existing repository can be updated but nothing created or deleted.
#include <string>

#include "fixture.h"
#include "objmodel/qvobject.h"
#include "repoui/repository_entry_points.h"
#include "repoui/repository_ids.h"

namespace repomgrtest {
namespace {

using repouitest::App;

class InstallTest : public RepoMgrTest {};

TEST_P(InstallTest, OnlyAnInstallingHostSetsUpAndThenNothingIsCreatedOrDeleted) {
    ASSERT_EQ(AdminCommand("CREATE DATABASE Sales SIZE 64"), 0);
    ASSERT_EQ(AdminCommand("CREATE DATABASE Spare SIZE 64"), 0);
    QVSetInstalling(0);
    App().m_bInstalling = 0;
    QVCllbckDoInstallMetaData();
    EXPECT_TRUE(desk::Dialogs().empty());
    EXPECT_TRUE(desk::MessageBoxes().empty());
    EXPECT_EQ(CQVObject::m_bInstalling, 0);

    // No repository yet: the manager at once, in set-up mode.
    App().m_bInstalling = 1;
    ManagerView empty;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        Choose(e.hwnd, IDC_QVREPO_DATABASE, "Sales");
        empty = ReadManager(e.hwnd);
        desk::Click(::GetDlgItem(e.hwnd, IDCANCEL));
    });
    QVCllbckDoInstallMetaData();
    EXPECT_EQ(CQVObject::m_bInstalling, 1);
    EXPECT_TRUE(desk::MessageBoxes().empty());
    ASSERT_EQ(desk::Dialogs().size(), 1u);
    EXPECT_EQ(empty.status, "Database: Sales Size: 64 MB\n\nClick on Create to create a Quorvant "
                            "in the selected database.");
    EXPECT_FALSE(empty.createEnabled);
    EXPECT_FALSE(empty.deleteEnabled);
    EXPECT_EQ(MasterRows("SELECT COUNT(*) FROM qvm_repository"), "0");

    // With a repository: the question first; No ends the set-up.
    HQVOBJ made = 0;
    ASSERT_EQ(QVObjectCreate("Sales", "Quorvant", 0, 0, &made), 0);
    QVObjectDrop(made);
    ASSERT_EQ(ConnectAs(server_.login, server_.password), 0);
    App().m_bInstalling = 1;
    desk::Reset();
    desk::SetQuiet(true);
    desk::QueueAnswers({IDNO});
    QVCllbckDoInstallMetaData();
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "A Quorvant exists.\n\nWould you like to update it?");
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "Harnwick Quorvant Setup");
    EXPECT_EQ(desk::MessageBoxes()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONINFORMATION));
    EXPECT_TRUE(desk::Dialogs().empty());

    // Yes: the repository can be updated, not deleted; nothing can be created beside it.
    desk::Reset();
    desk::SetQuiet(true);
    desk::QueueAnswers({IDYES, IDYES, IDOK});
    ManagerView holds, spare;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        holds = ReadManager(e.hwnd);
        Choose(e.hwnd, IDC_QVREPO_DATABASE, "Spare");
        spare = ReadManager(e.hwnd);
        Choose(e.hwnd, IDC_QVREPO_DATABASE, "Sales [Quorvant]");
        desk::Click(::GetDlgItem(e.hwnd, IDC_QVREPO_CREATE));
    });
    QVCllbckDoInstallMetaData();
    EXPECT_EQ(holds.selected, "Sales [Quorvant]");
    EXPECT_TRUE(holds.createEnabled);
    EXPECT_EQ(holds.create, "&Update");
    EXPECT_FALSE(holds.deleteEnabled);
    EXPECT_FALSE(spare.createEnabled);
    // The manager, then the security manager once the repository is current (left undriven here).
    ASSERT_EQ(desk::Dialogs().size(), 2u);
    EXPECT_EQ(desk::Dialogs()[0].result, IDOK);
    EXPECT_EQ(desk::Dialogs()[1].event.caption, "Quorvant Security Manager");
    ASSERT_EQ(desk::MessageBoxes().size(), 3u);
    EXPECT_EQ(desk::MessageBoxes()[2].text, "The Quorvant update succeeded.");
    // The repository stays current for what follows the set-up.
    ASSERT_NE(App().GetCurrentRepository(), 0u);
    EXPECT_STREQ(QVObjectName(App().GetCurrentRepository()), "Sales");
    EXPECT_EQ(MasterRows("SELECT name FROM qvm_repository"), "Sales");
}

INSTANTIATE_TEST_SUITE_P(Servers, InstallTest, ::testing::Values("SQLite"));

} // namespace
} // namespace repomgrtest
