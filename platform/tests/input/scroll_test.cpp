// A window's own scroll bars: range, page and position; showing and hiding with the range, or
// kept with SIF_DISABLENOSCROLL; ShowScrollBar; clicks on the bar through the desk; SB_CTL going
// to a scroll bar control.
#include <gtest/gtest.h>

#include "test_window.h"

namespace {

using inputtest::InputTest;
using inputtest::Log;

class Scroll : public InputTest {};

SIZE ClientSize(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return {r.right, r.bottom};
}

TEST_F(Scroll, TheRangeShowsOrHidesTheBarAndThePositionStaysInsideIt) {
    const HWND w = Make(WS_OVERLAPPED | WS_VISIBLE, 10, 10, 200, 150);
    const SIZE plain = ClientSize(w);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 500, 0};
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, &info, TRUE), 90); // the last position: 99 - 10 + 1
    EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(ClientSize(w).cx, plain.cx - platform::kScrollBarSize);

    SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &got));
    EXPECT_EQ(got.nMin, 0);
    EXPECT_EQ(got.nMax, 99);
    EXPECT_EQ(got.nPage, 10u);
    EXPECT_EQ(got.nPos, 90);
    EXPECT_EQ(SetScrollPos(w, SB_VERT, -5, TRUE), 90);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
    int lo = -1, hi = -1;
    EXPECT_TRUE(GetScrollRange(w, SB_VERT, &lo, &hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 99);

    // A page as large as the range: nothing to scroll, the bar goes...
    info = {sizeof info, SIF_PAGE, 0, 0, 100, 0, 0};
    SetScrollInfo(w, SB_VERT, &info, TRUE);
    EXPECT_FALSE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(ClientSize(w).cx, plain.cx);
    // ...unless asked to stay, disabled.
    info = {sizeof info, SIF_RANGE | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    ShowScrollBar(w, SB_VERT, TRUE);
    SetScrollInfo(w, SB_VERT, &info, TRUE);
    EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);

    // The horizontal bar likewise, through the range call.
    EXPECT_TRUE(SetScrollRange(w, SB_HORZ, 0, 400, TRUE));
    EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_HSCROLL);
    EXPECT_EQ(ClientSize(w).cy, plain.cy - platform::kScrollBarSize);
    EXPECT_TRUE(ShowScrollBar(w, SB_BOTH, FALSE));
    EXPECT_FALSE(GetWindowLongA(w, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
    EXPECT_EQ(ClientSize(w).cx, plain.cx);
    EXPECT_EQ(ClientSize(w).cy, plain.cy);
    EXPECT_FALSE(ShowScrollBar(nullptr, SB_VERT, TRUE));
    EXPECT_EQ(SetScrollInfo(w, 7, &info, TRUE), 0);
}

TEST_F(Scroll, AWindowWithoutABarHasNothingToReportUntilOneIsSet) {
    const HWND w = Make(WS_OVERLAPPED | WS_VISIBLE, 10, 10, 200, 150);
    SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_FALSE(GetScrollInfo(w, SB_HORZ, &got));
    const HWND withBar = Make(WS_OVERLAPPED | WS_VISIBLE | WS_VSCROLL, 10, 10, 200, 150);
    ASSERT_TRUE(GetScrollInfo(withBar, SB_VERT, &got));
    EXPECT_EQ(got.nMax, 100); // the range a bar starts with
}

TEST_F(Scroll, ClicksOnTheBarScrollAsTheArrowOrTheTrackSays) {
    const HWND w =
        Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 10, 10, 300, 200);
    struct Case {
        int bar, code;
        UINT message;
    };
    for (const Case& c :
         {Case{SB_VERT, SB_LINEDOWN, WM_VSCROLL}, Case{SB_VERT, SB_LINEUP, WM_VSCROLL},
          Case{SB_VERT, SB_PAGEDOWN, WM_VSCROLL}, Case{SB_VERT, SB_PAGEUP, WM_VSCROLL},
          Case{SB_HORZ, SB_LINERIGHT, WM_HSCROLL}, Case{SB_HORZ, SB_PAGELEFT, WM_HSCROLL}}) {
        Log().clear();
        ASSERT_TRUE(desk::ClickScrollBar(w, c.bar, c.code));
        std::vector<WPARAM> codes;
        for (const auto& s : Log())
            if (s.hwnd == w && s.message == c.message) codes.push_back(s.wParam);
        EXPECT_EQ(codes, (std::vector<WPARAM>{static_cast<WPARAM>(c.code), SB_ENDSCROLL}))
            << c.bar << " " << c.code;
    }
    ShowScrollBar(w, SB_HORZ, FALSE);
    EXPECT_FALSE(desk::ClickScrollBar(w, SB_HORZ, SB_LINERIGHT));
    EXPECT_FALSE(desk::ClickScrollBar(w, SB_VERT, SB_THUMBTRACK));
}

TEST_F(Scroll, ScrollBarControlsAnswerTheSameCallsWithSbCtl) {
    const HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200);
    const HWND bar = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 5, 5, 16,
                                     100, w, nullptr, GetModuleHandleA(nullptr), nullptr);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 50, 5, 20, 0};
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
    SetScrollPos(bar, SB_CTL, 100, TRUE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 46);
    int lo = -1, hi = -1;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(hi, 50);
    ShowScrollBar(bar, SB_CTL, FALSE);
    EXPECT_FALSE(IsWindowVisible(bar));
}

} // namespace
