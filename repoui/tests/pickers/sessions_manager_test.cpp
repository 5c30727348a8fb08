// The session manager at the desk on the seeded repository: the users without groups, this
// client's own user first; the models a user has in use; Terminate for an administrator only,
// which ends every session of the chosen user and leaves other logins' sessions alone.
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvapi.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/library_ids.h"
#include "repoui/picker_ids.h"
#include "repoui/sessions_dialog.h"

namespace pickertest {
namespace {

// Looks up the C++ object already attached to the window handle. The handle must belong to a live
// session manager, because the cast yields null for a window of another class.
CSessionsDlg& ManagerOf(HWND hwnd) {
    return *dynamic_cast<CSessionsDlg*>(CWnd::FromHandlePermanent(hwnd));
}

// Keeps the order of the list box, which lets a test check who comes first.
std::vector<std::string> Users(CSessionsDlg& dialog) {
    std::vector<std::string> users;
    for (int line = 0; line < dialog.m_userList.GetCount(); ++line) {
        CString text;
        dialog.m_userList.GetText(line, text);
        users.push_back(static_cast<LPCTSTR>(text));
    }
    return users;
}

// A list box without a selection reports a negative line, returned here as an empty name.
std::string SelectedUser(CSessionsDlg& dialog) {
    const int line = dialog.m_userList.GetCurSel();
    if (line < 0) return "";
    CString text;
    dialog.m_userList.GetText(line, text);
    return static_cast<LPCTSTR>(text);
}

// Compares whole names with case: with Alice and Bob listed, "Bob" gives 1 and an unlisted name
// gives -1.
int LineOf(CSessionsDlg& dialog, const std::string& user) {
    const std::vector<std::string> users = Users(dialog);
    for (size_t i = 0; i < users.size(); ++i)
        if (users[i] == user) return static_cast<int>(i);
    return -1;
}

bool Enabled(HWND dialog, int id) {
    return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0;
}

class SessionsManagerTest : public PickersTest {
  protected:
    // Queues act for the dialog first and opens the dialog afterwards, since the handler has to be
    // waiting when the window appears.
    void Run(const std::function<void(HWND, CSessionsDlg&)>& act) {
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            act(e.hwnd, ManagerOf(e.hwnd));
            // A failed ASSERT inside act leaves only act, so Cancel is still clicked and the
            // dialog does not stay open. The window test covers an act that has already closed it.
            if (::IsWindow(e.hwnd)) desk::Click(::GetDlgItem(e.hwnd, IDCANCEL));
        });
        QVCllbckDoSessions(nullptr, 0, nullptr);
    }
    // Counts by login name, not by the user name the dialog lists, and returns the number as text.
    std::string SessionsOf(const std::string& login) {
        return Rows("SELECT COUNT(*) FROM qv_session WHERE login_name = '" + login + "'");
    }
};

TEST_P(SessionsManagerTest, AnAdministratorEndsOneUsersSessionsOnly) {
    UseInOtherSession(IdOf("orders"), QV_OPEN_LOCK | QV_OPEN_READWRITE);
    // The users' names in the repository, and bob's login.
    const std::string bob = "Bob", alice = "Alice", bobLogin = seeded_->server.otherLogin;
    ASSERT_EQ(SessionsOf(bobLogin), "1");
    // Noted before the dialog runs, to prove at the end that this very session survived.
    const uint32_t mine = QVSessionId(repository_);
    std::vector<std::string> users;
    std::string first;
    // These start at values the later checks reject, so a handler that never ran cannot pass.
    int linesBefore = -1, linesAfter = -1;
    bool terminateBefore = false, terminateAfter = true;
    Run([&](HWND hwnd, CSessionsDlg& dialog) {
        EXPECT_EQ(desk::TextOf(hwnd), "Quorvant Session Manager");
        users = Users(dialog);
        first = SelectedUser(dialog);
        ASSERT_GE(LineOf(dialog, bob), 0);
        // The model list and the Terminate button are read only after bob's line is selected, as
        // both depend on the chosen user.
        ASSERT_TRUE(desk::SelectLine(dialog.m_userList.m_hWnd, LineOf(dialog, bob)));
        linesBefore = dialog.m_diagramList.GetCount();
        terminateBefore = Enabled(hwnd, IDC_QVSESS_TERMINATE);
        if (!platform::SaveWindowPng(hwnd, PngName("session_manager", GetParam()).c_str()))
            ADD_FAILURE();
        // No keeps everything; Yes ends bob's sessions.
        desk::QueueAnswers({IDNO});
        // The answer is queued before the click because the confirmation box opens while the click
        // is being handled.
        desk::Click(::GetDlgItem(hwnd, IDC_QVSESS_TERMINATE));
        EXPECT_EQ(SessionsOf(bobLogin), "1");
        desk::QueueAnswers({IDYES});
        desk::Click(::GetDlgItem(hwnd, IDC_QVSESS_TERMINATE));
        // Read without selecting again: once the sessions have ended, the model list must be empty
        // and the button disabled.
        linesAfter = dialog.m_diagramList.GetCount();
        terminateAfter = Enabled(hwnd, IDC_QVSESS_TERMINATE);
    });
    EXPECT_EQ(first, alice);
    EXPECT_EQ(users, (std::vector<std::string>{alice, bob}));
    EXPECT_GT(linesBefore, 0);
    EXPECT_TRUE(terminateBefore);
    EXPECT_EQ(linesAfter, 0);
    EXPECT_FALSE(terminateAfter);
    // Stops the test before element 0 is read from an empty list.
    ASSERT_FALSE(desk::MessageBoxes().empty());
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "Are you sure you would like to terminate all locks held by " + bob + "?");
    EXPECT_EQ(SessionsOf(bobLogin), "0");
    // The other session opened the model with a lock, so ending the session must release that lock
    // too.
    EXPECT_EQ(LockHolder(IdOf("orders")), "");
    // This client's session is untouched.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_session WHERE session_id = " + Id(mine)), "1");
}

// Reconnects under the other login, so the user chosen in the dialog is this client's own, and
// even then Terminate stays disabled.
TEST_P(SessionsManagerTest, ANonAdministratorCannotTerminate) {
    const repouitest::TestServer& server = seeded_->server;
    repouitest::Disconnect();
    ASSERT_EQ(ConnectAs(server.otherLogin, server.otherPassword), 0);
    // Opening a model gives Bob something in use, which the check for a non-empty model list
    // relies on.
    ASSERT_NE(OpenObject(IdOf("orders"), QV_OPEN_READWRITE), 0u);
    int lines = -1;
    bool terminate = true;
    Run([&](HWND hwnd, CSessionsDlg& dialog) {
        ASSERT_GE(LineOf(dialog, "Bob"), 0);
        ASSERT_TRUE(desk::SelectLine(dialog.m_userList.m_hWnd, LineOf(dialog, "Bob")));
        lines = dialog.m_diagramList.GetCount();
        terminate = Enabled(hwnd, IDC_QVSESS_TERMINATE);
        // A click that reaches the dialog all the same ends nothing.
        desk::QueueAnswers({IDYES});
        // Sends the button's command straight to the dialog, bypassing the disabled control. With
        // Yes already queued, a confirmation would be accepted and the session count below would
        // drop.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_QVSESS_TERMINATE, BN_CLICKED), 0);
    });
    EXPECT_GT(lines, 0);
    EXPECT_FALSE(terminate);
    EXPECT_EQ(SessionsOf(server.otherLogin), "1");
}

// Each test runs once per server, and the server's name also goes into the name of the saved
// picture.
INSTANTIATE_TEST_SUITE_P(Servers, SessionsManagerTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
