// Name tips of lists: the delay on the pinned clock, the lines that get a tip, and the context
// menu that switches them and records the choice in the profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/desk/desk.h"
#include "platform/mfc/tests/window_fixture.h"
#include "platform/win/profile.h"
#include "uibase/base_app.h"
#include "uibase/tooltip_list.h"

namespace {

// The using declarations take over the constructors and make the hit test callable from the test
// bodies.
class CTestList : public CHNToolTipList {
  public:
    using CHNToolTipList::CHNToolTipList;
    using CHNToolTipList::TTItemFromPoint;
};

// The parent window is a fixture member while the lists are locals of the test bodies, so each
// list object is destroyed before its parent.
class ToolTipListTest : public mfctest::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                    nullptr));
    }
    // A list 120 pixels wide with short and long lines alternating.
    void Make(CTestList& list) {
        // LBS_NOINTEGRALHEIGHT keeps the list at the size asked for instead of shrinking it to
        // whole lines.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                                CRect(10, 10, 130, 210), &parent, 1));
        for (int i = 0; i < 6; ++i)
            list.AddString(i == 1 ? "short"
                                  : "a rather long name that does not fit into the list at all");
        height = list.GetItemHeight(0);
        ASSERT_GT(height, 0);
    }
    CPoint OnLine(int line, int x = 40) const { return CPoint(x, line * height + height / 2); }
    // This asks whether the tip window exists, not whether it is visible, so a tip counts as gone
    // only once its window is destroyed.
    static bool Shown(CTestList& list) { return ::IsWindow(list.m_wndTip.m_hWnd); }

    CWnd parent;
    int height = 0;
};

TEST_F(ToolTipListTest, TipAfterTheDelayAtOnceOnTheNextLineAndAgainDelayedFurtherOn) {
    CTestList list(1);
    Make(list);
    desk::MoveMouse(list.m_hWnd, OnLine(2));
    // The two steps pin the delay to exactly 1000 ms: nothing at 999, the tip at one more.
    desk::AdvanceClock(999);
    EXPECT_FALSE(Shown(list));
    desk::AdvanceClock(1);
    ASSERT_TRUE(Shown(list));
    EXPECT_EQ(desk::TextOf(list.m_wndTip.m_hWnd),
              "a rather long name that does not fit into the list at all");
    EXPECT_EQ(::GetCapture(), list.m_hWnd);
    CRect tip, window, item;
    list.m_wndTip.GetWindowRect(&tip);
    list.GetWindowRect(&window);
    list.GetItemRect(2, &item);
    // The item rectangle is in client coordinates and is added to the window's corner. The tip
    // lies one pixel left of the item and two below its top (3 - 1); for an item top of 32 that is
    // window.top + 34.
    EXPECT_EQ(tip.TopLeft(), CPoint(window.left + item.left - 1, window.top + 3 + item.top - 1));
    EXPECT_EQ(tip.Height(), height - 1);
    EXPECT_GT(tip.Width(), window.Width());
    // A click selects the line under the tip, and the tip takes the selection colours.
    EXPECT_EQ(list.m_wndTip.m_bItemSelected, 0);
    ASSERT_TRUE(desk::ClickAt(list.m_hWnd, OnLine(2)));
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_TRUE(Shown(list));
    EXPECT_EQ(list.m_wndTip.m_bItemSelected, 1);

    // The adjacent line: at once.
    desk::MoveMouse(list.m_hWnd, OnLine(3));
    // Pending messages are handled without advancing the clock, so a tip found now cannot have
    // waited for the delay.
    desk::Pump();
    EXPECT_TRUE(Shown(list));
    EXPECT_EQ(list.m_nTipItem, 3);
    // Two lines further: the full delay again.
    desk::MoveMouse(list.m_hWnd, OnLine(5));
    desk::AdvanceClock(999);
    EXPECT_FALSE(Shown(list));
    desk::AdvanceClock(1);
    EXPECT_TRUE(Shown(list));
    EXPECT_EQ(list.m_nTipItem, 5);

    // The rightmost pixels hide the tip and release the pointer.
    CRect client;
    list.GetClientRect(&client);
    desk::MoveMouse(list.m_hWnd, CPoint(client.right - 5, OnLine(5).y));
    EXPECT_FALSE(Shown(list));
    // With no tip line the member holds -2, and the capture taken when the tip appeared is given
    // back.
    EXPECT_EQ(list.m_nTipItem, -2);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(list.TTItemFromPoint(CPoint(client.right - 6, OnLine(5).y)), 5);
}

TEST_F(ToolTipListTest, LineThatFitsGetsATipOnlyWhenAlwaysAsked) {
    for (int always : {0, 1}) {
        SCOPED_TRACE(always);
        CTestList list(1, always, 0);
        Make(list);
        desk::MoveMouse(list.m_hWnd, OnLine(1));
        desk::AdvanceClock(5000);
        EXPECT_EQ(Shown(list), always == 1);
        list.DestroyWindow();
    }
    // Switched off: nothing at all.
    CTestList off(0);
    Make(off);
    desk::MoveMouse(off.m_hWnd, OnLine(2));
    desk::AdvanceClock(5000);
    EXPECT_FALSE(Shown(off));
}

TEST_F(ToolTipListTest, ContextMenuClosesTheTipAndSwitchesNameTipsInTheProfile) {
    const std::string savedDir = platform::WindowsDirectory();
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "nametips";
    std::filesystem::create_directories(dir);
    // A profile name without a path is looked up in the Windows directory, so this has to come
    // before the menu writes the choice; the test then reads the file by its full path.
    platform::SetWindowsDirectory(dir.string());
    CHNBaseApp* app = HNGetBaseApp();
    ASSERT_NE(app->m_pszProfileName, nullptr);
    const std::string file = (dir / app->m_pszProfileName).string();
    // The file is read anew on each call, and "?" tells a missing entry from a stored "0" or "1".
    auto stored = [&] {
        char value[8] = "";
        ::GetPrivateProfileString("NameTips", "Enable", "?", value, sizeof value, file.c_str());
        return std::string(value);
    };

    CTestList list(1);
    Make(list);
    desk::MoveMouse(list.m_hWnd, OnLine(0));
    desk::AdvanceClock(1000);
    ASSERT_TRUE(Shown(list));
    // Starting at true makes the later check fail if the menu handler never ran.
    bool tipAtMenu = true;
    desk::SetPopupMenuHandler([&](const desk::PopupMenuEvent& menu) -> UINT {
        tipAtMenu = Shown(list);
        EXPECT_EQ(menu.owner, list.m_hWnd);
        return menu.items.size() == 1 ? menu.items[0].id : 0;
    });
    struct Step {
        bool checkedBefore;
        int after;
        const char* value;
    };
    // The tips start switched on, so the first pass finds the item checked, turns it off and
    // stores "0". The second pass finds it unchecked and goes back to 1. The check mark shows the
    // state before the choice.
    for (const Step& step : {Step{true, 0, "0"}, Step{false, 1, "1"}}) {
        SCOPED_TRACE(step.value);
        ASSERT_TRUE(desk::ClickAt(list.m_hWnd, OnLine(0), true));
        ASSERT_FALSE(desk::PopupMenus().empty());
        const desk::PopupMenuEvent& menu = desk::PopupMenus().back();
        ASSERT_EQ(menu.items.size(), 1u);
        EXPECT_EQ(menu.items[0].text, "Show Name Tips");
        EXPECT_EQ(menu.items[0].id, UINT{ID_HN_NAMETIPS_ENABLE});
        EXPECT_EQ(menu.items[0].checked, step.checkedBefore);
        EXPECT_FALSE(tipAtMenu);
        EXPECT_EQ(list.m_bNameTipsOn, step.after);
        EXPECT_EQ(app->m_bNameTips, step.after);
        EXPECT_EQ(stored(), step.value);
    }
    // The application object is not created by this test and the last pass left its flag at 1, so
    // the flag is cleared and the directory put back for the tests that follow.
    app->m_bNameTips = 0;
    platform::SetWindowsDirectory(savedDir);
}

} // namespace
