// The tab control: tabs and their texts, the display area, selection by click and by key with
// the parent's say, selection without notifications, deletion.
#include <string>

#include "platform/win/commctrl.h"
#include "test_windows.h"

namespace {

using namespace wintest;

class Tabs : public WindowTest {};

HWND MakeTabs(HWND parent, DWORD style) {
    const HWND tab =
        CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 280, 180,
                        parent, reinterpret_cast<HMENU>(77), nullptr, nullptr);
    const char* names[] = {"Type", "Class", "Object"};
    for (int i = 0; i < 3; ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = const_cast<LPSTR>(names[i]);
        item.lParam = 100 + i;
        EXPECT_EQ(SendMessageA(tab, TCM_INSERTITEMA, static_cast<WPARAM>(i),
                               reinterpret_cast<LPARAM>(&item)),
                  i);
    }
    return tab;
}

std::string TextOf(HWND tab, int index) {
    char buffer[32] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

TEST_F(Tabs, AClickSelectsATabWithTheParentsConsent) {
    const HWND w = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    std::vector<UINT> codes;
    bool refuse = false;
    SetReaction([&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m != WM_NOTIFY) return std::nullopt;
        const auto* header = reinterpret_cast<const NMHDR*>(lp);
        codes.push_back(header->code);
        return header->code == TCN_SELCHANGING && refuse ? 1 : 0;
    });
    const HWND tab = MakeTabs(w, 0);
    EXPECT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0); // the first tab comes selected
    EXPECT_EQ(TextOf(tab, 2), "Object");

    ASSERT_TRUE(desk::SelectTab(w, 2));
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_NE(GetFocus(), tab); // a click does not take the focus

    codes.clear();
    refuse = true;
    ASSERT_TRUE(desk::SelectTab(tab, 1));
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(codes, (std::vector<UINT>{TCN_SELCHANGING}));
    refuse = false;

    // Selecting the selected tab, or by message, tells the parent nothing.
    codes.clear();
    ASSERT_TRUE(desk::SelectTab(tab, 2));
    EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 5, 0), -1);
    EXPECT_TRUE(codes.empty());
    EXPECT_FALSE(desk::SelectTab(tab, 3));

    // The arrow keys move the selection while the control has the focus.
    SetFocus(tab);
    desk::PressKey(VK_RIGHT);
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(codes, (std::vector<UINT>{TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE}));
    desk::PressKey(VK_LEFT);
    desk::PressKey(VK_LEFT);
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);
}

TEST_F(Tabs, TheDisplayAreaLiesBelowTheTabsAndLabelsChange) {
    const HWND w = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    const HWND tab = MakeTabs(w, 0);
    RECT first{}, second{};
    ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)));
    ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
    EXPECT_EQ(first.right, second.left);
    EXPECT_EQ(first.top, second.top);
    RECT area{0, 0, 280, 180};
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    EXPECT_GT(area.top, first.bottom);
    EXPECT_GT(area.left, 0);
    RECT back = area;
    SendMessageA(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&back));
    const RECT whole{0, 0, 280, 180};
    EXPECT_TRUE(EqualRect(&back, &whole));

    // A label grows with its text; the tabs behind it move.
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>("Class*");
    ASSERT_TRUE(SendMessageA(tab, TCM_SETITEMA, 1, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(TextOf(tab, 1), "Class*");
    RECT wider{};
    SendMessageA(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&wider));
    EXPECT_GT(wider.right, second.right);
    TCHITTESTINFO hit{{(wider.left + wider.right) / 2, (wider.top + wider.bottom) / 2}, 0};
    EXPECT_EQ(SendMessageA(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEMLABEL));

    // Deleting the selected tab leaves none selected; one before it moves the selection.
    SendMessageA(tab, TCM_SETCURSEL, 2, 0);
    ASSERT_TRUE(SendMessageA(tab, TCM_DELETEITEM, 0, 0));
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);
    ASSERT_TRUE(SendMessageA(tab, TCM_DELETEITEM, 1, 0));
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), -1);
    TCITEMA param{};
    param.mask = TCIF_PARAM;
    ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&param)));
    EXPECT_EQ(param.lParam, 101);
    EXPECT_FALSE(SendMessageA(tab, TCM_DELETEITEM, 4, 0));
}

} // namespace
