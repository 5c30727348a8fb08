// The library's own controls: markup text, the column header bar, the name-tip list box and the
// check list box.
#include "changemgr/check_list_box.h"
#include "changemgr/column_header_bar.h"
#include "changemgr/markup_text.h"
#include "changemgr/module_state.h"
#include "changemgr/name_tip_list.h"
#include "fixture.h"

namespace cmtest {
namespace {

class ControlsTest : public LibraryTest {};

// Measures through the same device context that draws, so expected widths follow the real fonts
// and no pixel counts are written into the tests. The caller's font is selected again before
// returning, because the tests later check which font is current.
int Width(CDC& dc, CFont& font, const char* text) {
    CFont* old = dc.SelectObject(&font);
    const int w = dc.GetTextExtent(text, static_cast<int>(strlen(text))).cx;
    dc.SelectObject(old);
    return w;
}

TEST_F(ControlsTest, MarkupRunsChangeTheFontAndALinkWithoutEndRunsToTheEnd) {
    CScriptEditorApp& app = ScriptEditorApp();
    CClientDC dc(&host_);
    // A font and a colour that the markup does not ask for are put in place, so the checks at the
    // end can tell a real restore from leftovers of the drawing.
    CFont* entry = dc.SelectObject(&app.m_fontFixed);
    dc.SetTextColor(RGB(1, 2, 3));
    const int bold = Width(dc, app.m_fontBold, "Update");
    const int normal = Width(dc, app.m_fontNormal, " Entity");
    // The braces and the letter after the backslash add no width. The call after this one starts
    // at offset 3, just past the opening mark, and takes 2 characters, which leaves "Up", still
    // bold.
    EXPECT_EQ(DrawMarkupText(&dc, "{\\bUpdate\\} Entity", nullptr, 0), bold + normal);
    // The state at the start comes from the text before it.
    EXPECT_EQ(DrawMarkupText(&dc, "{\\bUpdate\\} Entity", nullptr, 0, 3, 2),
              Width(dc, app.m_fontBold, "Up"));
    // A link run without its end underlines everything after it.
    RECT link{};
    const CRect rect(0, 0, 400, 20);
    const int all = DrawMarkupText(&dc, "x {\\ulink to the end", &rect, 5, 0, 0, &link);
    EXPECT_EQ(all, Width(dc, app.m_fontNormal, "x ") +
                       Width(dc, app.m_fontUnderline, "link to the end"));
    // The link's edges include the starting offset 5 passed to the call, while the returned width
    // does not, hence 5 on both sides here.
    EXPECT_EQ(link.left, 5 + Width(dc, app.m_fontNormal, "x "));
    EXPECT_EQ(link.right, 5 + all);
    // What the device context had on entry is back.
    EXPECT_EQ(dc.GetCurrentFont()->GetSafeHandle(), app.m_fontFixed.GetSafeHandle());
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_STREQ(StripMarkup("{\\bUpdate\\} {\\uName\\} 'a'"), "Update Name 'a'");
    // The application owns the fixed font, so the context gets its entry font back before it is
    // released.
    dc.SelectObject(entry);
}

// Both fields start at -1 so that a callback that never ran cannot pass for the width 0 expected
// below.
struct Resized {
    int column = -1;
    int width = -1;
};
// The context is the pointer handed to SetResizeFunction. Each call overwrites the last, so only
// the latest resize can be checked.
void RecordResize(void* context, int column, int width) {
    auto* r = static_cast<Resized*>(context);
    r->column = column;
    r->width = width;
}

TEST_F(ControlsTest, HeaderColumnsShareTheRestAndADragLeftOfTheStartGivesZero) {
    CColumnHeaderBar bar(CColumnHeaderBar::kColumnsLine);
    ASSERT_TRUE(bar.CreateBar(&host_, 0xFFFF, "Columns"));
    bar.SetColumnCount(3);
    // A width of -1 marks a column that shares what the others leave: 200 - 50 - 30 gives 120, and
    // 140 - 40 gives 100, split into 50 and 50. In the last case the set widths already exceed the
    // total, and the share stops at 0 instead of going negative.
    const struct {
        int widths[3];
        int total;
        int expected[3];
    } cases[] = {
        {{50, -1, 30}, 200, {50, 120, 30}},
        {{-1, 40, -1}, 140, {50, 40, 50}},
        {{100, 100, -1}, 150, {100, 100, 0}}, // nothing left to share
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i)
            bar.SetColumnWidth(i, c.widths[i]);
        bar.Layout(c.total);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(bar.GetColumnRight(i) - bar.GetColumnLeft(i), c.expected[i])
                << "column " << i << " of " << c.total;
    }
    // Dragging the border of the second column; fixed columns have no border to drag.
    Resized resized;
    bar.SetResizeFunction(RecordResize, &resized);
    bar.SetColumnWidth(0, 60);
    bar.SetColumnWidth(1, 80);
    bar.SetColumnWidth(2, -1);
    bar.SetColumnFlags(0, CColumnHeaderBar::kFixedWidth);
    // With a total of 300 the columns end at 60, 140 and 300, and the mouse positions below are
    // chosen from these edges.
    bar.SetWindowPos(nullptr, 0, 0, 300, bar.GetHeight(), SWP_NOZORDER);
    bar.Layout(300);
    const int y = bar.GetHeight() / 2;
    EXPECT_EQ(bar.BorderAt(CPoint(60, y)), -1) << "fixed width";
    // One pixel short of the edge at 140 still counts as the border, and the answer is the index
    // of the column to its left.
    EXPECT_EQ(bar.BorderAt(CPoint(139, y)), 1);
    ASSERT_TRUE(desk::PressMouse(bar.m_hWnd, POINT{139, y}));
    desk::MoveMouse(bar.m_hWnd, POINT{20, y});
    ASSERT_TRUE(desk::ReleaseMouse(bar.m_hWnd, POINT{20, y}));
    EXPECT_EQ(resized.column, 1);
    EXPECT_EQ(resized.width, 0) << "released left of the column's start";
    // The border is found at 140 again after the first drag, so the bar only reports a width and
    // leaves applying it to the callback. The column starts at 60, so a release at 170 gives 110.
    ASSERT_TRUE(desk::PressMouse(bar.m_hWnd, POINT{140, y}));
    ASSERT_TRUE(desk::ReleaseMouse(bar.m_hWnd, POINT{170, y}));
    EXPECT_EQ(resized.width, 110);
    bar.DestroyWindow();
}

// A list of plain lines that records each line's text as the library's lists do.
class CTipList : public CNameTipListBox {
  public:
    // The list can judge whether a line is cut off only from the extent recorded here, so the text
    // is measured while its font is still selected, and the offset 2 and height 14 repeat those
    // used for drawing and measuring.
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        CDC* dc = CDC::FromHandle(dis->hDC);
        CString text;
        GetText(static_cast<int>(dis->itemID), text);
        CFont* old = dc->SelectObject(&ScriptEditorApp().m_fontNormal);
        dc->TextOut(dis->rcItem.left + 2, dis->rcItem.top, text);
        RecordLineExtent(static_cast<int>(dis->itemID), 2, dc->GetTextExtent(text).cx, 14);
        dc->SelectObject(old);
    }
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override { mis->itemHeight = 14; }
};

TEST_F(ControlsTest, ATipShowsOnlyForACutOffLineWhenThePointerRests) {
    CTipList list;
    // LBS_HASSTRINGS makes the owner-drawn list keep the text itself, and DrawItem needs that for
    // GetText. The list is 100 pixels wide, too narrow for the second line.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS |
                                LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                            CRect(10, 10, 110, 110), &host_, 2));
    list.AddString("fits");
    list.AddString("a line far too long to be seen whole in this list");
    // Painting now runs DrawItem for both lines, so their extents are recorded before the pointer
    // moves.
    list.UpdateWindow();
    // The pointer comes to rest on the short line: no tip.
    desk::MoveMouse(list.m_hWnd, POINT{8, 5});
    // A step of only a pixel or two counts as resting, whereas the later jump from x 10 to 40 does
    // not.
    desk::MoveMouse(list.m_hWnd, POINT{10, 6});
    EXPECT_FALSE(list.IsTipVisible());
    // A fast move onto the long line shows none either.
    desk::MoveMouse(list.m_hWnd, POINT{40, 20});
    EXPECT_FALSE(list.IsTipVisible());
    // Resting there does.
    desk::MoveMouse(list.m_hWnd, POINT{42, 21});
    EXPECT_TRUE(list.IsTipVisible());
    EXPECT_EQ(list.GetTipLine(), 1);
    // Leaving the tip's rectangle hides it.
    desk::MoveMouse(list.m_hWnd, POINT{42, 60});
    EXPECT_FALSE(list.IsTipVisible());
    list.DestroyWindow();
}

// A parent that records the lines whose check box flipped.
class CRecordingParent : public CWnd {
  public:
    std::vector<LPARAM> flipped;

  protected:
    // Each message is appended, repeats included, so the vector shows the order and number of
    // flips. The base class still handles the message.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == CM_CHECK_TOGGLED) flipped.push_back(lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(ControlsTest, ACheckBoxFlipsByClickAndSpaceAndTellsTheParent) {
    CRecordingParent parent;
    ASSERT_TRUE(
        parent.Create(nullptr, "parent", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host_, 9));
    // The table is the test's own and is deleted last, after the list that was given it as source
    // is gone.
    const HRTM table = rtm_create("Check Source", 0, 1);
    rtm_col_add(table, RTM_STRING, "Name");
    for (const char* name : {"Entity", "Attribute"}) {
        const HRTMROW row = rtm_row_add(table);
        rtm_row_set(table, row, 0, reinterpret_cast<RTM_VAL>(name));
    }
    CCheckListBox list;
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                    CRect(0, 0, 150, 100), &parent, 3));
    list.SetSource(table, 0);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetFlag(0, "Checked"), 0);
    const CRect box = list.CheckBoxRect(1);
    ASSERT_TRUE(desk::ClickAt(list.m_hWnd, POINT{box.CenterPoint().x, box.CenterPoint().y}));
    EXPECT_EQ(list.GetFlag(1, "Checked"), 1);
    EXPECT_EQ(list.GetFlag(0, "Checked"), 0);
    EXPECT_EQ(parent.flipped, std::vector<LPARAM>{1});
    // The space key flips the current line back.
    list.SetFocus();
    desk::PressKey(VK_SPACE);
    EXPECT_EQ(list.GetFlag(1, "Checked"), 0);
    EXPECT_EQ(parent.flipped, (std::vector<LPARAM>{1, 1}));
    list.DestroyWindow();
    parent.DestroyWindow();
    rtm_delete(table);
}

} // namespace
} // namespace cmtest
