// The users dialog at the desk on the seeded repository: logins sorted ignoring case, padlocks
// for logged-in users, a login made a user under a valid name (the next login then selected),
// an invalid name and the removal of an active user refused with their messages, a user
// removed from its login, and the table as the dialog leaves it.
#include <string>
#include <vector>

#include "fixture.h"
#include "test_ids.h"
#include "objmodel/qvapi.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/user_list.h"
#include "repoui/users_dialog.h"
#include "repoui/users_ids.h"

namespace pickertest {
namespace {

class UsersDialogTest : public PickersTest {};

struct Login {
    const char* login;
    uint32_t loginId;
    const char* user;
    uint32_t userId, session;
};

HRTM LoginTable(const std::vector<Login>& logins) {
    const HRTM t = rtm_create("Users", 8, 5);
    rtm_col_add(t, RTM_STRING, "LoginName");
    rtm_col_add(t, RTM_INT32, "LoginId");
    rtm_col_add(t, RTM_STRING, "UserName");
    rtm_col_add(t, RTM_INT32, "UserId");
    rtm_col_add(t, RTM_INT32, "SessionId");
    for (const Login& l : logins) {
        const HRTMROW row = rtm_row_add(t);
        rtm_row_set(t, row, 0, reinterpret_cast<RTM_VAL>(l.login));
        rtm_row_set(t, row, 1, static_cast<RTM_VAL>(l.loginId));
        rtm_row_set(t, row, 2, reinterpret_cast<RTM_VAL>(l.user));
        rtm_row_set(t, row, 3, static_cast<RTM_VAL>(l.userId));
        rtm_row_set(t, row, 4, static_cast<RTM_VAL>(l.session));
    }
    return t;
}

// "login=user:userId" per row, in table order.
std::string TableRows(HRTM t) {
    std::string out;
    for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        const char* user =
            rtm_is_null(2, row) ? "" : reinterpret_cast<const char*>(rtm_row_val(2, row));
        out += std::string(reinterpret_cast<const char*>(rtm_row_val(0, row))) + "=" + user + ":" +
               std::to_string(rtm_row_val(3, row)) + " ";
    }
    return out;
}

TEST_P(UsersDialogTest, LoginsBecomeUsersUnderValidNamesOnly) {
    const uint32_t own = QVSessionId(repository_);
    CUsersDlg dialog(nullptr);
    dialog.m_loginList.m_hTable = LoginTable({{"alice", 1, "Alice", 11, own},
                                              {"bob", 2, "Bob", 12, 0},
                                              {"Dave", 4, "", 0, 0},
                                              {"carol", 3, nullptr, 0, 0},
                                              {"eve", 5, "Eve", 15, own + 1}});
    std::vector<std::string> order;
    std::string afterAdd, afterAddButton, removeLabel;
    desk::QueueAnswers({IDOK, IDOK});
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        const HWND list = ::GetDlgItem(event.hwnd, IDC_QVUSERS_LOGINS);
        const HWND edit = ::GetDlgItem(event.hwnd, IDC_QVUSERS_NAME);
        const HWND button = ::GetDlgItem(event.hwnd, IDC_QVUSERS_ADD_REMOVE);
        EXPECT_EQ(desk::TextOf(event.hwnd), "Users in Quorvant: Main");
        EXPECT_FALSE(::IsWindowEnabled(edit));
        EXPECT_FALSE(::IsWindowEnabled(button));
        const HRTM t = dialog.m_loginList.m_hTable;
        for (int i = 0; i < static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0)); ++i) {
            const HRTMROW row = static_cast<HRTMROW>(::SendMessage(list, LB_GETITEMDATA, i, 0));
            order.push_back(
                reinterpret_cast<const char*>(rtm_row_val(rtm_col_index(t, "LoginName"), row)));
        }
        // carol: no user yet; an invalid name is refused and nothing changes.
        ASSERT_TRUE(desk::SelectLine(list, 2));
        EXPECT_TRUE(::IsWindowEnabled(edit));
        EXPECT_EQ(desk::TextOf(edit), "carol");
        EXPECT_EQ(desk::TextOf(button), "&Add");
        ASSERT_TRUE(desk::Type(edit, "9 lives"));
        desk::Click(button);
        EXPECT_EQ(desk::TextOf(button), "&Add");
        ASSERT_TRUE(desk::Type(edit, "Carol"));
        desk::Click(button);
        // The next login is selected, ready to be accepted.
        afterAdd = desk::TextOf(edit);
        afterAddButton = desk::TextOf(button);
        // alice is logged in through this session: she cannot be removed.
        ASSERT_TRUE(desk::SelectLine(list, 0));
        removeLabel = desk::TextOf(button);
        desk::Click(button);
        EXPECT_EQ(desk::TextOf(button), "&Remove");
        // bob is removed from his login; emptying a name in remove mode does the same for eve.
        ASSERT_TRUE(desk::SelectLine(list, 1));
        desk::Click(button);
        EXPECT_EQ(desk::TextOf(button), "&Add");
        EXPECT_EQ(desk::TextOf(edit), "bob");
        ASSERT_TRUE(desk::SelectLine(list, 4));
        EXPECT_EQ(desk::TextOf(edit), "Eve");
        ASSERT_TRUE(desk::SetText(edit, ""));
        EXPECT_EQ(desk::TextOf(button), "&Add");
        ASSERT_TRUE(desk::SelectLine(list, 2));
        if (!platform::SaveWindowPng(event.hwnd, PngName("users", GetParam()).c_str()))
            ADD_FAILURE();
        desk::Click(::GetDlgItem(event.hwnd, IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(order, (std::vector<std::string>{"alice", "bob", "carol", "Dave", "eve"}));
    EXPECT_EQ(afterAdd, "Dave");
    EXPECT_EQ(afterAddButton, "&Add");
    EXPECT_EQ(removeLabel, "&Remove");
    ASSERT_EQ(desk::MessageBoxes().size(), 2u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "'9 lives' is not a valid user name");
    EXPECT_EQ(desk::MessageBoxes()[1].text,
              "Unable to modify or delete user 'Alice' while this user is active");
    EXPECT_EQ(TableRows(dialog.m_loginList.m_hTable),
              "alice=Alice:11 bob=:0 Dave=:0 carol=Carol:0 eve=:0 ");
}

// The repository's users with the user glyph, sorted by name; found by exact name and by login.
TEST_P(UsersDialogTest, UserListFindsUsersByNameAndLogin) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(IDD_TEST_USERS));
    CQVUserList list;
    ASSERT_TRUE(list.SubclassDlgItem(IDC_TEST_USER_LIST, &dialog));
    list.Load();
    ASSERT_NE(list.m_pUsers, 0u) << "the list fetched its own users";
    ASSERT_EQ(list.GetCount(), 2);
    CString first, second;
    list.GetText(0, first);
    list.GetText(1, second);
    EXPECT_EQ(std::string(first) + "," + std::string(second), "Alice,Bob");
    EXPECT_EQ(list.FindUser("Bob"), 1);
    EXPECT_EQ(list.FindUser("bob"), -1) << "names compare exactly";
    EXPECT_EQ(list.FindUser(nullptr), -1);
    const long bobLogin = std::stol(Rows("SELECT login_id FROM qv_user WHERE login_name = 'bob'"));
    EXPECT_EQ(list.FindServerId(bobLogin), 1);
    EXPECT_EQ(list.FindServerId(-5), -1);
    if (!platform::SaveWindowPng(dialog.m_hWnd, PngName("user_list", GetParam()).c_str()))
        ADD_FAILURE();
    dialog.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Servers, UsersDialogTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
