// The row table viewer driven at the desk: the cell texts, the list of live tables, opening a
// table from it and what the viewer deletes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desk/desk.h"
#include "platform/mfc/tests/window_fixture.h"
#include "platform/win/window.h"
#include "uibase/resource_ids.h"
#include "uibase/rtm_viewer.h"

namespace {

using ViewerTest = mfctest::WindowTest;

// The number of live table lists (the tables the viewer builds are named so).
int LiveLists() {
    // The search starts at handle 1 and resumes one past the last hit, so a table is not counted
    // twice; a zero handle ends the loop.
    int count = 0;
    for (HRTM h = rtm_find_next("RTM List", 1); h;
         h = rtm_find_next("RTM List", static_cast<int>(h) + 1))
        ++count;
    return count;
}

// The cast is unchecked, so the control with this id has to be a list control. The pointer comes
// from the MFC handle map: callers use it while the dialog is open and don't delete it.
CListCtrl* Grid(HWND dialog) {
    return static_cast<CListCtrl*>(CWnd::FromHandle(desk::FindControl(dialog, IDC_HN_RTM_LIST)));
}

// A column that does not exist gives an empty string, the same as a blank title. The buffer holds
// at most 31 characters and the terminator.
std::string ColumnTitle(CListCtrl* grid, int k) {
    LVCOLUMN column{};
    char title[32] = {};
    column.mask = LVCF_TEXT;
    column.pszText = title;
    column.cchTextMax = sizeof title;
    return grid->GetColumn(k, &column) ? title : "";
}

std::vector<std::string> Row(CListCtrl* grid, int item, int columns) {
    std::vector<std::string> texts;
    for (int k = 0; k < columns; ++k)
        texts.emplace_back(static_cast<LPCTSTR>(grid->GetItemText(item, k)));
    return texts;
}

// The grid's item whose first column is the handle, -1 when none.
int ItemOf(CListCtrl* grid, HRTM handle) {
    // Handles are compared as decimal text in column 0, so this only makes sense while the grid
    // shows the list of tables.
    for (int i = 0; i < grid->GetItemCount(); ++i)
        if (grid->GetItemText(i, 0) == CString(std::to_string(handle).c_str())) return i;
    return -1;
}

// A failed ASSERT returns from this helper only, and the calling handler goes on. An item of -1,
// as ItemOf gives for a missing handle, is expected to stop here.
void DoubleClickItem(CListCtrl* grid, int item) {
    ASSERT_TRUE(desk::SelectLine(grid->m_hWnd, item));
    CRect rect;
    ASSERT_TRUE(grid->GetItemRect(item, &rect, LVIR_BOUNDS));
    ASSERT_TRUE(desk::DoubleClickAt(grid->m_hWnd, rect.CenterPoint()));
}

// A table of one row of each cell kind and a second row without a date.
HRTM MakeTable() {
    const HRTM table = rtm_create("Sample", 10, 5);
    rtm_col_add(table, RTM_INT16, "Small");
    rtm_col_add(table, RTM_INT32, "Large");
    rtm_col_add(table, RTM_STRING, "Text");
    rtm_col_add(table, RTM_DATETIME, "When");
    rtm_col_add(table, 99, "Gap"); // an unknown type leaves an empty column slot
    const HRTMROW row = rtm_row_add(table);
    // Cells are addressed by the order in which the columns were added, from 0. 70000 lies above
    // the 16-bit limit of 32767, so the second column shows that a 32-bit value is displayed
    // whole.
    rtm_row_set(table, row, 0, -5);
    rtm_row_set(table, row, 1, 70000);
    rtm_row_set(table, row, 2, reinterpret_cast<RTM_VAL>("text"));
    // The fields run as in the C struct tm: second 9, minute 5, hour 14, day 28, month 0, year 98.
    // The viewer prints them as stored, so January appears as 0 and nothing is padded:
    // "0/28/98:14:5:9".
    RTMDATETIME when{9, 5, 14, 28, 0, 98, 3, 27, 0};
    rtm_row_set(table, row, 3, reinterpret_cast<RTM_VAL>(&when));
    rtm_row_add(table);
    return table;
}

TEST_F(ViewerTest, ShowsEachCellKindAndLeavesTheCallersTable) {
    const HRTM table = MakeTable();
    bool ran = false;
    // The handler is queued before HNShowRtm because the dialog is driven and closed from inside
    // that call. Without the check of ran afterwards, a dialog that never opened would pass
    // unnoticed.
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        ran = true;
        EXPECT_EQ(event.templateId, IDD_HN_RTM_VIEWER);
        EXPECT_EQ(event.caption, "RTM Viewer");
        CListCtrl* grid = Grid(event.hwnd);
        ASSERT_EQ(grid->GetItemCount(), 2);
        const std::vector<std::string> first = {"-5", "70000", "text", "0/28/98:14:5:9",
                                                "[TERMINATOR]"};
        EXPECT_EQ(Row(grid, 0, 5), first);
        EXPECT_EQ(Row(grid, 1, 5)[3], ""); // no date
        LVCOLUMN column{};
        char title[32] = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = title;
        column.cchTextMax = sizeof title;
        ASSERT_TRUE(grid->GetColumn(3, &column));
        EXPECT_STREQ(title, "When");
        EXPECT_EQ(column.cx, 100);
        EXPECT_TRUE(platform::SaveWindowPng(event.hwnd, "rtm_viewer.png"));
        desk::Click(desk::FindControl(event.hwnd, IDOK));
    });
    HNShowRtm(table);
    EXPECT_TRUE(ran);
    // All five slots, the one of unknown type included, are still there once the dialog has
    // closed, so the viewer did not delete a table it was handed.
    EXPECT_EQ(rtm_get_ncols(table), 5);
    rtm_delete(table);
}

TEST_F(ViewerTest, TopRtmReplacesItsOwnListAndClosingDeletesIt) {
    const HRTM table = MakeTable();
    // Counts are compared with this baseline, so lists that were already alive do not disturb the
    // test.
    const int before = LiveLists();
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        const HWND top = desk::FindControl(event.hwnd, IDC_HN_RTM_TOP);
        CListCtrl* grid = Grid(event.hwnd);
        ASSERT_TRUE(desk::Click(top));
        EXPECT_EQ(LiveLists(), before + 1);
        EXPECT_EQ(grid->GetItemText(0, 0).IsEmpty(), FALSE);
        EXPECT_NE(ItemOf(grid, table), -1);
        ASSERT_TRUE(desk::Click(top));
        // The second click shows a fresh list, yet the count stays at one above the baseline: the
        // previous list was deleted.
        EXPECT_EQ(LiveLists(), before + 1);
        desk::Click(desk::FindControl(event.hwnd, IDOK));
    });
    HNShowRtm(table);
    EXPECT_EQ(LiveLists(), before);
    EXPECT_EQ(rtm_get_ncols(table), 5);
    rtm_delete(table);
}

TEST_F(ViewerTest, DoubleClickOpensATableFromTheListAndDeletesTheList) {
    const HRTM table = MakeTable();
    const HRTM other = rtm_create("Other", 10, 1);
    rtm_col_add(other, RTM_INT32, "Only");
    const int before = LiveLists();
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        CListCtrl* grid = Grid(event.hwnd);
        // The caller's table shown: a double click does not open anything.
        DoubleClickItem(grid, 0);
        EXPECT_EQ(ColumnTitle(grid, 0), "Small");
        EXPECT_EQ(grid->GetItemCount(), 2);

        // A slot freed just before lets the list take it and show itself.
        rtm_delete(rtm_create("Freed", 1, 1));
        ASSERT_TRUE(desk::Click(desk::FindControl(event.hwnd, IDC_HN_RTM_TOP)));
        const int rows = grid->GetItemCount();
        // Column 1 holds the table name. The index stays -1 when the list does not contain itself,
        // and the ASSERT then ends the handler.
        int self = -1;
        for (int i = 0; i < rows; ++i)
            if (grid->GetItemText(i, 1) == "RTM List") self = i;
        ASSERT_NE(self, -1);
        DoubleClickItem(grid, self);
        // Opening the list from its own row must not delete the table being shown: titles, row
        // count and number of live lists stay as they were.
        EXPECT_EQ(ColumnTitle(grid, 0), "Handle");
        EXPECT_EQ(grid->GetItemCount(), rows);
        EXPECT_EQ(LiveLists(), before + 1);

        // This relies on the grid still showing the list after the step before; ItemOf could not
        // find the handle otherwise.
        DoubleClickItem(grid, ItemOf(grid, other));
        EXPECT_EQ(ColumnTitle(grid, 0), "Only");
        // The table opened has one column and no rows, so an empty second title and zero items
        // prove that the list's columns and rows were cleared away.
        EXPECT_EQ(ColumnTitle(grid, 1), "");
        EXPECT_EQ(grid->GetItemCount(), 0);
        // The list goes as soon as another table replaces it, not only when the dialog closes.
        EXPECT_EQ(LiveLists(), before);
        desk::Click(desk::FindControl(event.hwnd, IDOK));
    });
    HNShowRtm(table);
    EXPECT_EQ(LiveLists(), before);
    // This table was on display when the dialog closed and still has its column, so closing
    // deletes only the viewer's own lists.
    EXPECT_EQ(rtm_get_ncols(other), 1);
    rtm_delete(other);
    rtm_delete(table);
}

} // namespace
