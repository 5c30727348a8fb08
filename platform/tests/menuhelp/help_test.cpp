// Help requests from the keyboard (F1 in the list controls, WM_HELP going up to a top-level
// window's owner) and the activation question a mouse press asks (WM_MOUSEACTIVATE).
#include <string>

#include "platform/win/commctrl.h"
#include "test_windows.h"

namespace {

using namespace wintest;

class Help : public WindowTest {};

TEST_F(Help, F1InAListControlBecomesHelpForIt) {
    const HWND w = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    struct Case {
        const char* className;
        DWORD style;
    };
    const Case cases[] = {
        {"ListBox", LBS_NOTIFY},
        {"ComboBox", CBS_DROPDOWNLIST},
        {WC_LISTVIEWA, LVS_REPORT},
    };
    UINT_PTR id = 100;
    for (const Case& c : cases) {
        const HWND control =
            CreateWindowExA(0, c.className, "", WS_CHILD | WS_VISIBLE | c.style, 10, 10, 120, 80, w,
                            reinterpret_cast<HMENU>(++id), nullptr, nullptr);
        ASSERT_NE(control, nullptr) << c.className;
        SetFocus(control);
        Log().clear();
        desk::PressKey(VK_F1);
        const Logged* help = Last(WM_HELP);
        ASSERT_NE(help, nullptr) << c.className;
        EXPECT_EQ(help->hwnd, w);
        DestroyWindow(control);
    }
}

TEST_F(Help, HelpOfATopLevelWindowGoesToItsOwner) {
    const HWND owner = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    const HWND popup = MakeLogger(WS_POPUP | WS_VISIBLE, 20, 20, 100, 80, owner);
    const HWND child = MakeLogger(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, popup, 7);
    SetFocus(child);
    Log().clear();
    desk::PressKey(VK_F1);
    // Child, then its top-level window, then that window's owner: one request all the way.
    EXPECT_EQ(Seen({WM_HELP}), (std::vector<std::pair<HWND, UINT>>{
                                   {child, WM_HELP}, {popup, WM_HELP}, {owner, WM_HELP}}));
}

TEST_F(Help, HelpNamesTheWindowItCameFrom) {
    const HWND w = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    const HWND child = MakeLogger(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, w, 7);
    HELPINFO seen{};
    SetReaction([&](HWND h, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m == WM_HELP && h == w) seen = *reinterpret_cast<const HELPINFO*>(lp);
        return std::nullopt;
    });
    SetFocus(child);
    desk::PressKey(VK_F1);
    EXPECT_EQ(seen.iContextType, HELPINFO_WINDOW);
    EXPECT_EQ(seen.iCtrlId, 7);
    EXPECT_EQ(seen.hItemHandle, static_cast<HANDLE>(child));
}

class Activation : public WindowTest {};

TEST_F(Activation, APressOnAChildOfTheActiveWindowAsksWhetherToActivate) {
    const HWND top = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    const HWND child = MakeLogger(WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, top, 3);
    SetActiveWindow(top);
    ASSERT_EQ(GetActiveWindow(), top);

    Log().clear();
    ASSERT_TRUE(desk::ClickAt(child, {5, 5}));
    // The child asks, and its default processing asks the parent, naming the top-level window.
    EXPECT_EQ(Seen({WM_MOUSEACTIVATE}), (std::vector<std::pair<HWND, UINT>>{
                                            {child, WM_MOUSEACTIVATE}, {top, WM_MOUSEACTIVATE}}));
    EXPECT_EQ(reinterpret_cast<HWND>(Last(WM_MOUSEACTIVATE)->wParam), top);
    EXPECT_EQ(LOWORD(Last(WM_MOUSEACTIVATE)->lParam), static_cast<WORD>(HTCLIENT));
    EXPECT_EQ(HIWORD(Last(WM_MOUSEACTIVATE)->lParam), static_cast<WORD>(WM_LBUTTONDOWN));
    EXPECT_NE(Last(WM_LBUTTONDOWN), nullptr);

    // A press on the active top-level window itself asks nothing.
    Log().clear();
    ASSERT_TRUE(desk::ClickAt(top, {250, 150}));
    EXPECT_TRUE(Seen({WM_MOUSEACTIVATE}).empty());

    // A child that answers "no, and eat it" gets no press.
    SetReaction([&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_MOUSEACTIVATE && h == child) return MA_NOACTIVATEANDEAT;
        return std::nullopt;
    });
    Log().clear();
    ASSERT_TRUE(desk::ClickAt(child, {5, 5}));
    EXPECT_EQ(Seen({WM_LBUTTONDOWN}).size(), 0u);
    EXPECT_EQ(Seen({WM_LBUTTONUP}).size(), 1u);
}

} // namespace
