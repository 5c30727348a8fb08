// The toolbar control and tool tips: layout of buttons and separators, clicks that send
// commands, check and group buttons, a disabled button's embossed image, tool tips asked of the
// parent and shown after the initial delay, and a tool tip control fed by its owner, framed.
#include <cstdio>
#include <string>

#include "platform/win/commctrl.h"
#include "test_windows.h"

namespace {

using namespace wintest;

class Toolbars : public WindowTest {};

constexpr COLORREF kGrey = RGB(192, 192, 192);

HBITMAP MakeStrip(int count) {
    const HBITMAP strip = CreateBitmap(16 * count, 15, 1, 32, nullptr);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, strip);
    const HBRUSH grey = CreateSolidBrush(kGrey);
    const RECT all{0, 0, 16 * count, 15};
    FillRect(dc, &all, grey);
    DeleteObject(grey);
    const RECT square{4, 4, 10, 10};
    FillRect(dc, &square, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(dc, old);
    DeleteDC(dc);
    return strip;
}

TBBUTTON Button(int image, int id, BYTE state, BYTE style) {
    TBBUTTON b{};
    b.iBitmap = image;
    b.idCommand = id;
    b.fsState = state;
    b.fsStyle = style;
    return b;
}

// A toolbar across the top of a logging window: 101, 102, separator, check 103, group 104 and
// 105, hidden 106, disabled 107.
HWND MakeToolbar(HWND parent, DWORD style, HBITMAP strip) {
    const HWND toolbar =
        CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                        reinterpret_cast<HMENU>(0xE800), nullptr, nullptr);
    SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(strip)};
    EXPECT_EQ(SendMessageA(toolbar, TB_ADDBITMAP, 3, reinterpret_cast<LPARAM>(&add)), 0);
    const TBBUTTON buttons[] = {
        Button(0, 101, TBSTATE_ENABLED, TBSTYLE_BUTTON),
        Button(1, 102, TBSTATE_ENABLED, TBSTYLE_BUTTON),
        Button(0, 0, TBSTATE_ENABLED, TBSTYLE_SEP),
        Button(2, 103, TBSTATE_ENABLED, TBSTYLE_CHECK),
        Button(0, 104, TBSTATE_ENABLED, TBSTYLE_CHECKGROUP),
        Button(1, 105, TBSTATE_ENABLED, TBSTYLE_CHECKGROUP),
        Button(2, 106, TBSTATE_ENABLED | TBSTATE_HIDDEN, TBSTYLE_BUTTON),
        Button(0, 107, 0, TBSTYLE_BUTTON),
    };
    SendMessageA(toolbar, TB_ADDBUTTONSA, 8, reinterpret_cast<LPARAM>(buttons));
    SendMessageA(toolbar, TB_AUTOSIZE, 0, 0);
    return toolbar;
}

RECT RectOf(HWND toolbar, UINT id) {
    RECT r{};
    SendMessageA(toolbar, TB_GETRECT, id, reinterpret_cast<LPARAM>(&r));
    return r;
}

bool Same(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

UINT CommandsFrom(HWND toolbar) {
    UINT count = 0;
    for (const Logged& l : Log())
        if (l.message == WM_COMMAND && reinterpret_cast<HWND>(l.lParam) == toolbar) ++count;
    return count;
}

TEST_F(Toolbars, ButtonsStandInARowAndClicksSendTheirCommands) {
    const HWND w = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 300, 100);
    const HBITMAP strip = MakeStrip(3);
    const HWND toolbar = MakeToolbar(w, CCS_TOP, strip);
    RECT window;
    GetWindowRect(toolbar, &window);
    EXPECT_EQ(window.right - window.left, 300);
    EXPECT_EQ(window.bottom - window.top, 2 + 22 + 2);
    struct Place {
        UINT id;
        RECT rect;
    };
    const Place places[] = {{101, {0, 2, 24, 24}},    {102, {24, 2, 48, 24}},
                            {103, {56, 2, 80, 24}},   {104, {80, 2, 104, 24}},
                            {105, {104, 2, 128, 24}}, {107, {128, 2, 152, 24}}};
    for (const Place& p : places)
        EXPECT_TRUE(Same(p.rect, RectOf(toolbar, p.id))) << p.id;
    RECT hidden = RectOf(toolbar, 106);
    EXPECT_TRUE(IsRectEmpty(&hidden));
    POINT onSecond{30, 10}, onSeparator{50, 10}, beyond{290, 10};
    EXPECT_EQ(SendMessageA(toolbar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&onSecond)), 1);
    EXPECT_EQ(SendMessageA(toolbar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&onSeparator)), -3);
    EXPECT_EQ(SendMessageA(toolbar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&beyond)), -1);

    Log().clear();
    ASSERT_TRUE(desk::ClickToolbarButton(w, 101));
    ASSERT_NE(Last(WM_COMMAND), nullptr);
    EXPECT_EQ(Last(WM_COMMAND)->hwnd, w);
    EXPECT_EQ(Last(WM_COMMAND)->wParam, MAKEWPARAM(101, BN_CLICKED));
    EXPECT_EQ(reinterpret_cast<HWND>(Last(WM_COMMAND)->lParam), toolbar);

    // Disabled, hidden and missing buttons are not clicked; nor is one left before release.
    Log().clear();
    EXPECT_FALSE(desk::ClickToolbarButton(w, 107));
    EXPECT_TRUE(desk::ClickAt(toolbar, {140, 10}));
    EXPECT_FALSE(desk::ClickToolbarButton(w, 106));
    EXPECT_FALSE(desk::ClickToolbarButton(w, 999));
    ASSERT_TRUE(desk::PressMouse(toolbar, {30, 10}));
    EXPECT_TRUE(SendMessageA(toolbar, TB_ISBUTTONPRESSED, 102, 0));
    desk::MoveMouse(toolbar, {200, 10});
    EXPECT_FALSE(SendMessageA(toolbar, TB_ISBUTTONPRESSED, 102, 0));
    desk::ReleaseMouse(toolbar, {200, 10});
    EXPECT_EQ(CommandsFrom(toolbar), 0u);

    // Once enabled, the button works.
    SendMessageA(toolbar, TB_ENABLEBUTTON, 107, MAKELONG(TRUE, 0));
    EXPECT_TRUE(desk::ClickToolbarButton(w, 107));
    EXPECT_EQ(CommandsFrom(toolbar), 1u);
    DeleteObject(strip);
}

// A disabled button shows its image's shape embossed (in the highlight colour one pixel down and
// to the right, in the shadow colour over it), whatever the colours of the image: a bright
// magenta or yellow mark as well as a black one. White is no part of the shape.
TEST_F(Toolbars, ADisabledButtonShowsItsImageEmbossed) {
    const struct {
        const char* name;
        COLORREF colour;
        bool shown;
    } cases[] = {
        {"black", RGB(0, 0, 0), true},        {"magenta", RGB(255, 0, 255), true},
        {"yellow", RGB(255, 255, 0), true},   {"navy", RGB(0, 0, 128), true},
        {"white", RGB(255, 255, 255), false},
    };
    const HWND w = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 300, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One image: a square of the colour at 4..9 on the grey that shows the button face.
        const HBITMAP strip = CreateBitmap(16, 15, 1, 32, nullptr);
        const HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ old = SelectObject(dc, strip);
        const HBRUSH grey = CreateSolidBrush(kGrey), mark = CreateSolidBrush(c.colour);
        const RECT all{0, 0, 16, 15}, square{4, 4, 10, 10};
        FillRect(dc, &all, grey);
        FillRect(dc, &square, mark);
        DeleteObject(grey);
        DeleteObject(mark);
        SelectObject(dc, old);
        DeleteDC(dc);
        const HWND toolbar =
            CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, w,
                            reinterpret_cast<HMENU>(0xE800), nullptr, nullptr);
        SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(strip)};
        SendMessageA(toolbar, TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&add));
        const TBBUTTON button = Button(0, 101, 0, TBSTYLE_BUTTON);
        SendMessageA(toolbar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
        SendMessageA(toolbar, TB_AUTOSIZE, 0, 0);
        UpdateWindow(toolbar);
        const RECT r = RectOf(toolbar, 101);
        // Where the image lies: centred on the button.
        const int x = r.left + (r.right - r.left - 16) / 2, y = r.top + (r.bottom - r.top - 15) / 2;
        const HDC seen = GetDC(toolbar);
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        const COLORREF shadow = c.shown ? GetSysColor(COLOR_BTNSHADOW) : face;
        const COLORREF light = c.shown ? GetSysColor(COLOR_BTNHIGHLIGHT) : face;
        EXPECT_EQ(GetPixel(seen, x + 4, y + 4), shadow);
        EXPECT_EQ(GetPixel(seen, x + 9, y + 9), shadow);
        EXPECT_EQ(GetPixel(seen, x + 10, y + 10), light); // the shape's edge, one pixel on
        EXPECT_EQ(GetPixel(seen, x + 10, y + 5), light);
        EXPECT_EQ(GetPixel(seen, x + 2, y + 2), face);
        ReleaseDC(toolbar, seen);
        DestroyWindow(toolbar);
        DeleteObject(strip);
    }
}

TEST_F(Toolbars, CheckButtonsToggleAndGroupsKeepOneChecked) {
    const HWND w = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 300, 100);
    const HBITMAP strip = MakeStrip(3);
    const HWND toolbar = MakeToolbar(w, CCS_TOP, strip);
    auto checked = [&](UINT id) { return SendMessageA(toolbar, TB_ISBUTTONCHECKED, id, 0) != 0; };
    ASSERT_TRUE(desk::ClickToolbarButton(w, 103));
    EXPECT_TRUE(checked(103));
    ASSERT_TRUE(desk::ClickToolbarButton(w, 103));
    EXPECT_FALSE(checked(103));
    ASSERT_TRUE(desk::ClickToolbarButton(w, 104));
    EXPECT_TRUE(checked(104));
    ASSERT_TRUE(desk::ClickToolbarButton(w, 105));
    EXPECT_TRUE(checked(105));
    EXPECT_FALSE(checked(104));
    ASSERT_TRUE(desk::ClickToolbarButton(w, 105)); // a checked group button stays checked
    EXPECT_TRUE(checked(105));
    EXPECT_EQ(CommandsFrom(toolbar), 5u);

    // The state messages read and write the same flags.
    SendMessageA(toolbar, TB_SETSTATE, 101, MAKELONG(TBSTATE_ENABLED | TBSTATE_CHECKED, 0));
    EXPECT_EQ(SendMessageA(toolbar, TB_GETSTATE, 101, 0), TBSTATE_ENABLED | TBSTATE_CHECKED);
    EXPECT_EQ(SendMessageA(toolbar, TB_GETSTATE, 999, 0), -1);
    SendMessageA(toolbar, TB_HIDEBUTTON, 101, MAKELONG(TRUE, 0));
    EXPECT_TRUE(Same(RectOf(toolbar, 102), RECT{0, 2, 24, 24})); // moved into its place
    EXPECT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), 8);
    DeleteObject(strip);
}

TEST_F(Toolbars, ToolTipsAskTheParentAndShowAfterTheInitialDelay) {
    const HWND w = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 300, 100);
    const HBITMAP strip = MakeStrip(3);
    int asked = 0;
    SetReaction([&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        auto* header = reinterpret_cast<NMHDR*>(lp);
        if (m == WM_NOTIFY && header->code == TTN_GETDISPINFOA) {
            ++asked;
            auto* info = reinterpret_cast<NMTTDISPINFOA*>(lp);
            snprintf(info->szText, sizeof info->szText, "Tip %u",
                     static_cast<unsigned>(header->idFrom));
            return 0;
        }
        return std::nullopt;
    });
    const HWND toolbar = MakeToolbar(w, CCS_TOP | TBSTYLE_TOOLTIPS, strip);
    const HWND tips = reinterpret_cast<HWND>(SendMessageA(toolbar, TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0), 7); // a tool per button

    EXPECT_EQ(desk::HoverToolbarButton(w, 102), "Tip 102");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(desk::HoverToolbarButton(w, 105), "Tip 105");
    // Before the initial delay nothing shows; the tip goes after the auto-pop delay.
    desk::MoveMouse(toolbar, {290, 10});
    EXPECT_EQ(desk::VisibleToolTip(), "");
    desk::MoveMouse(toolbar, {30, 10});
    desk::AdvanceClock(100);
    EXPECT_EQ(desk::VisibleToolTip(), "");
    desk::AdvanceClock(500);
    EXPECT_EQ(desk::VisibleToolTip(), "Tip 102");
    desk::AdvanceClock(5000);
    EXPECT_EQ(desk::VisibleToolTip(), "");
    // A press hides the tip, and it does not come back while the pointer stays.
    EXPECT_EQ(desk::HoverToolbarButton(w, 101), "Tip 101");
    desk::PressMouse(toolbar, {10, 10});
    EXPECT_EQ(desk::VisibleToolTip(), "");
    desk::ReleaseMouse(toolbar, {10, 10});
    desk::AdvanceClock(1000);
    EXPECT_EQ(desk::VisibleToolTip(), "");
    // The tool tips go with the toolbar.
    DestroyWindow(toolbar);
    EXPECT_FALSE(IsWindow(tips));
    DeleteObject(strip);
}

TEST_F(Toolbars, AToolTipControlShowsTheTextOfTheToolItIsFedWith) {
    const HWND w = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 300, 100);
    const HWND child = MakeLogger(WS_CHILD | WS_VISIBLE, 10, 10, 50, 30, w, 5);
    const HWND other = MakeLogger(WS_POPUP | WS_VISIBLE, 400, 0, 100, 100);
    const HWND tips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0,
                                      w, nullptr, nullptr, nullptr);
    ASSERT_NE(tips, nullptr);
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = w;
    tool.uId = reinterpret_cast<UINT_PTR>(child);
    tool.lpszText = const_cast<LPSTR>("Child tip");
    ASSERT_TRUE(SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
    // The owner relays its child's mouse messages.
    SetReaction([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
        if (h == child && m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) {
            MSG msg{h, m, wp, lp, 0, {0, 0}};
            SendMessageA(tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
        }
        return std::nullopt;
    });
    SetActiveWindow(w);
    Log().clear();
    EXPECT_EQ(desk::HoverAt(child, {5, 5}), "Child tip");
    const Logged* shown = Last(WM_NOTIFY);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->hwnd, w);
    char text[80] = {};
    tool.lpszText = text;
    SendMessageA(tips, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "Child tip");
    // The tip is framed by one black pixel all round, the tip's colour inside.
    UpdateWindow(tips);
    RECT box;
    GetClientRect(tips, &box);
    const HDC dc = GetDC(tips);
    for (const POINT p :
         {POINT{0, 0}, POINT{box.right - 1, box.bottom - 1}, POINT{box.right / 2, 0},
          POINT{0, box.bottom / 2}, POINT{box.right / 2, box.bottom - 1}, POINT{box.right - 1, 1}})
        EXPECT_EQ(GetPixel(dc, p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
    for (const POINT p : {POINT{1, 1}, POINT{box.right - 2, box.bottom - 2}})
        EXPECT_EQ(GetPixel(dc, p.x, p.y), GetSysColor(COLOR_INFOBK)) << p.x << "," << p.y;
    ReleaseDC(tips, dc);
    SendMessageA(tips, TTM_POP, 0, 0);
    EXPECT_EQ(desk::VisibleToolTip(), "");

    // Without TTS_ALWAYSTIP a window that is not active shows no tips.
    desk::MoveMouse(w, {200, 80});
    SetActiveWindow(other);
    EXPECT_EQ(desk::HoverAt(child, {6, 6}), "");
    // An inactive control shows none either.
    SetActiveWindow(w);
    SendMessageA(tips, TTM_ACTIVATE, FALSE, 0);
    desk::MoveMouse(w, {200, 80});
    EXPECT_EQ(desk::HoverAt(child, {5, 5}), "");
    SendMessageA(tips, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0), 0);
}

} // namespace
