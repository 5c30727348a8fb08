// The header control: items side by side, clicks on items, resizing by dragging a divider with
// the parent's say at each step, the layout at the top of a rectangle.
#include <string>

#include "platform/win/commctrl.h"
#include "test_windows.h"

namespace {

using namespace wintest;

class Headers : public WindowTest {};

HWND MakeHeader(HWND parent, DWORD style) {
    const HWND header = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 300,
                                        20, parent, reinterpret_cast<HMENU>(9), nullptr, nullptr);
    const char* names[] = {"Property", "Client", "Server"};
    for (int i = 0; i < 3; ++i) {
        HDITEMA item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.pszText = const_cast<LPSTR>(names[i]);
        item.cxy = 80;
        item.fmt = HDF_STRING | HDF_LEFT;
        EXPECT_EQ(SendMessageA(header, HDM_INSERTITEMA, static_cast<WPARAM>(i),
                               reinterpret_cast<LPARAM>(&item)),
                  i);
    }
    return header;
}

int WidthOf(HWND header, int index) {
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return item.cxy;
}

struct Heard {
    UINT code;
    int item;
    int width; // the item's width in the notification, -1 without one
};

TEST_F(Headers, DraggingADividerResizesItsItemStepByStep) {
    const HWND w = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    std::vector<Heard> heard;
    UINT refuse = 0;
    SetReaction([&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m != WM_NOTIFY) return std::nullopt;
        const auto* n = reinterpret_cast<const NMHEADERA*>(lp);
        heard.push_back(
            {n->hdr.code, n->iItem, n->pitem && (n->pitem->mask & HDI_WIDTH) ? n->pitem->cxy : -1});
        return n->hdr.code == refuse ? 1 : 0;
    });
    const HWND header = MakeHeader(w, HDS_BUTTONS);
    heard.clear();
    RECT second{};
    ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
    EXPECT_EQ(second.left, 80);
    EXPECT_EQ(second.right, 160);

    // Drag the divider after "Client" 30 pixels to the right.
    ASSERT_TRUE(desk::PressMouse(header, {160, 5}));
    desk::MoveMouse(header, {190, 5});
    desk::ReleaseMouse(header, {190, 5});
    ASSERT_EQ(heard.size(), 5u);
    const UINT expected[] = {HDN_BEGINTRACKA, HDN_TRACKA, HDN_ENDTRACKA, HDN_ITEMCHANGINGA,
                             HDN_ITEMCHANGEDA};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(heard[i].code, expected[i]) << i;
        EXPECT_EQ(heard[i].item, 1) << i;
    }
    EXPECT_EQ(heard[0].width, 80);
    EXPECT_EQ(heard[1].width, 110);
    EXPECT_EQ(heard[4].width, 110);
    EXPECT_EQ(WidthOf(header, 1), 110);
    RECT third{};
    SendMessageA(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
    EXPECT_EQ(third.left, 190);

    // Far to the left the width stops at 0; a refused change keeps the width; a refused start
    // does not track at all.
    heard.clear();
    refuse = HDN_ITEMCHANGINGA;
    desk::PressMouse(header, {190, 5});
    desk::MoveMouse(header, {10, 5});
    desk::ReleaseMouse(header, {10, 5});
    EXPECT_EQ(heard.back().code, HDN_ITEMCHANGINGA);
    EXPECT_EQ(heard.back().width, 0);
    EXPECT_EQ(WidthOf(header, 1), 110);
    heard.clear();
    refuse = HDN_BEGINTRACKA;
    desk::PressMouse(header, {190, 5});
    desk::MoveMouse(header, {220, 5});
    desk::ReleaseMouse(header, {220, 5});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(WidthOf(header, 1), 110);
}

TEST_F(Headers, ItemsAreClickedLaidOutAndHitTested) {
    const HWND w = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    std::vector<std::pair<UINT, int>> heard;
    SetReaction([&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m == WM_NOTIFY) {
            const auto* n = reinterpret_cast<const NMHEADERA*>(lp);
            heard.emplace_back(n->hdr.code, n->iItem);
        }
        return std::nullopt;
    });
    const HWND header = MakeHeader(w, HDS_BUTTONS);
    heard.clear();
    ASSERT_TRUE(desk::ClickAt(header, {40, 5}));
    EXPECT_EQ(heard, (std::vector<std::pair<UINT, int>>{{HDN_ITEMCLICKA, 0}}));
    heard.clear();
    ASSERT_TRUE(desk::DoubleClickAt(header, {160, 5}));
    EXPECT_NE(std::find(heard.begin(), heard.end(), std::pair<UINT, int>{HDN_DIVIDERDBLCLICKA, 1}),
              heard.end());

    HDHITTESTINFO hit{{120, 5}, 0, 0};
    EXPECT_EQ(SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(HHT_ONHEADER));
    hit.pt = {238, 5};
    EXPECT_EQ(SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
    EXPECT_EQ(hit.flags, static_cast<UINT>(HHT_ONDIVIDER));
    hit.pt = {280, 5};
    EXPECT_EQ(SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);

    // The header takes its height off the top of a rectangle.
    RECT area{0, 0, 300, 200};
    WINDOWPOS place{};
    HDLAYOUT layout{&area, &place};
    ASSERT_TRUE(SendMessageA(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)));
    EXPECT_EQ(place.cx, 300);
    EXPECT_GT(place.cy, 0);
    EXPECT_EQ(area.top, place.cy);

    // Deleting an item moves the ones behind it; the order array names the items.
    ASSERT_TRUE(SendMessageA(header, HDM_DELETEITEM, 0, 0));
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);
    int order[2] = {};
    ASSERT_TRUE(SendMessageA(header, HDM_GETORDERARRAY, 2, reinterpret_cast<LPARAM>(order)));
    EXPECT_EQ(order[0], 0);
    EXPECT_EQ(order[1], 1);
    const int swapped[2] = {1, 0};
    ASSERT_TRUE(SendMessageA(header, HDM_SETORDERARRAY, 2, reinterpret_cast<LPARAM>(swapped)));
    RECT first{};
    SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    EXPECT_EQ(first.left, 80);
    const int bad[2] = {1, 1};
    EXPECT_FALSE(SendMessageA(header, HDM_SETORDERARRAY, 2, reinterpret_cast<LPARAM>(bad)));
}

} // namespace
