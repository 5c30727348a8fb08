// CMenu through the desk, and the wait cursor.
#include "platform/mfc/menu.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/waitcursor.h"
#include "platform/mfc/winapp.h"
#include "platform/mfc/wnd.h"
#include "window_fixture.h"

namespace {

using mfctest::WindowTest;

// WM_COMMAND carries the id in a 16-bit word, so ids must stay below 65536. These are above 32767,
// so treating them as signed anywhere on the way would lose the match.
constexpr UINT kNameTips = 60000;
constexpr UINT kOther = 60001;

// Logs a word for each command it handles, so a test can check both which handlers ran and how
// often.
class COwnerWnd : public CWnd {
  public:
    std::string log;

  protected:
    afx_msg void OnNameTips() { log += "tips "; }
    afx_msg void OnOther() { log += "other "; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerWnd, CWnd)
ON_COMMAND(kNameTips, OnNameTips)
ON_COMMAND(kOther, OnOther)
END_MESSAGE_MAP()

using Menus = WindowTest;

TEST_F(Menus, PopupMenuChoiceReachesTheOwnersCommandHandler) {
    COwnerWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0,
                               200, 100, nullptr, nullptr));
    // Declared outside the block so that the handle can still be tested after the CMenu is gone.
    HMENU handle = nullptr;
    {
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        handle = menu.m_hMenu;
        // The lookup must find this very object, not a temporary wrapper around the same handle.
        EXPECT_EQ(CMenu::FromHandle(handle), &menu);
        ASSERT_TRUE(menu.AppendMenu(MF_STRING | MF_CHECKED, kNameTips, "Show Name Tips"));
        ASSERT_TRUE(menu.AppendMenu(MF_SEPARATOR));
        ASSERT_TRUE(menu.AppendMenu(MF_STRING | MF_GRAYED, kOther, "&Other"));
        EXPECT_EQ(menu.GetMenuItemCount(), 3u);
        EXPECT_EQ(menu.GetMenuItemID(0), kNameTips);
        CString text;
        menu.GetMenuString(kOther, text, MF_BYCOMMAND);
        EXPECT_STREQ(text, "&Other");
        // The return value is the state before the call: the item was appended checked. The next
        // call checks it again, so the popup recorded later shows the mark.
        EXPECT_EQ(menu.CheckMenuItem(kNameTips, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
        menu.CheckMenuItem(kNameTips, MF_BYCOMMAND | MF_CHECKED);

        // One answer for each popup below: the first picks an item, and 0 closes the second
        // without a choice.
        desk::QueueMenuChoices({kNameTips, 0});
        EXPECT_TRUE(menu.TrackPopupMenu(TPM_RIGHTBUTTON, 30, 40, &owner));
        EXPECT_FALSE(menu.TrackPopupMenu(TPM_RIGHTBUTTON, 30, 40, &owner)); // closed, no choice
        // The destructor destroys the menu.
    }
    EXPECT_FALSE(IsMenu(handle));
    // The choice reaches the owner as a posted message, so the handler runs only once messages are
    // pumped. A single "tips " also shows that the closed popup sent nothing.
    desk::Pump();
    EXPECT_EQ(owner.log, "tips ");

    // Both popups are recorded, even the one closed without a choice, and the records stay
    // readable after the menu is destroyed.
    ASSERT_EQ(desk::PopupMenus().size(), 2u);
    const desk::PopupMenuEvent& shown = desk::PopupMenus()[0];
    EXPECT_EQ(shown.owner, owner.m_hWnd);
    EXPECT_EQ(shown.point.x, 30);
    ASSERT_EQ(shown.items.size(), 3u);
    EXPECT_EQ(shown.items[0].text, "Show Name Tips");
    EXPECT_TRUE(shown.items[0].checked);
    EXPECT_TRUE(shown.items[1].separator);
    EXPECT_TRUE(shown.items[2].grayed);

    // A menu taken over by someone else outlives the object that let go of it.
    CMenu kept;
    ASSERT_TRUE(kept.CreateMenu());
    // Detach gives up ownership and leaves a null handle, so the destructor will not destroy this
    // menu and the test has to.
    const HMENU detached = kept.Detach();
    EXPECT_EQ(kept.m_hMenu, nullptr);
    EXPECT_TRUE(IsMenu(detached));
    DestroyMenu(detached);
}

TEST_F(Menus, WaitCursorsNestAndRestoreTheCursorShownBefore) {
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    const HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
    // Run once without and once with an application, as the nesting must work in both cases.
    auto nest = [&] {
        SetCursor(arrow);
        {
            CWaitCursor outer;
            EXPECT_EQ(GetCursor(), wait);
            {
                CWaitCursor inner;
                EXPECT_EQ(GetCursor(), wait);
            }
            EXPECT_EQ(GetCursor(), wait); // the outer one still shows
            SetCursor(cross);             // something else changed the cursor
            // Shows the wait cursor again without adding a level, so no extra end call is needed.
            outer.Restore();
            EXPECT_EQ(GetCursor(), wait);
        }
        // The arrow returns, not the cross: the cursor to restore is the one shown when the
        // outermost wait began.
        EXPECT_EQ(GetCursor(), arrow);
    };
    nest(); // without an application
    CWinApp app("Wait Test");
    nest();
    // Back at zero, so every begin of the nested objects was matched by an end.
    EXPECT_EQ(app.m_nWaitCursorCount, 0);
    app.BeginWaitCursor();
    EXPECT_EQ(app.m_nWaitCursorCount, 1);
    app.EndWaitCursor();
    EXPECT_EQ(GetCursor(), arrow);
}

} // namespace
