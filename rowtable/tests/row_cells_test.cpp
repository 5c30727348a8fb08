// The one-call cell functions of rowtable/row_cells.h (FillRow, ReadCell), the handle look-up of
// the cell calls, and the rows a table fills in order (each cell past the last one set).
#include <string>
#include <vector>

#include "fixture.h"
#include "rowtable/row_cells.h"

namespace {

// What a reader sees of a cell through the rtm_* calls: NULL bit, every flag bit, value size and
// the value (a text's characters, else the number).
std::string Seen(int column, HRTMROW row) {
    const HRTM t = rtm_get_hrtm(row);
    std::string s = std::to_string(rtm_is_null(column, row)) + "/" +
                    std::to_string(rtm_is_flag_set(column, row, 0xFF)) + "/" +
                    std::to_string(rtm_row_val_size(column, row)) + "/";
    if (rtm_col_type(t, column) == RTM_STRING)
        return s + reinterpret_cast<const char*>(rtm_row_val(column, row));
    return s + std::to_string(rtm_row_val(column, row));
}

// Every cell of every row as Seen shows it.
std::vector<std::string> Contents(HRTM t) {
    std::vector<std::string> all;
    for (UINT r = 0; r < rtm_get_nrows(t); ++r)
        for (int c = 0; c < rtm_get_ncols(t); ++c)
            all.push_back(Seen(c, rtm_nth_row(t, r)));
    return all;
}

// The memory estimate of one table, from the table list.
int SizeOf(HRTM t) {
    const HRTM list = rtm_rtm_list();
    int size = -1;
    for (HRTMROW r = rtm_nth_row(list, 0); r; r = rtm_row_next(list, r))
        if (static_cast<HRTM>(rtm_row_val(0, r)) == t) size = static_cast<int>(rtm_row_val(4, r));
    rtm_delete(list);
    return size;
}

// A table of a 16-bit, a 32-bit and a text column, the last two starting NULL, with a row cache
// of `cached` rows (0: none).
HRTM MakeTable(UINT cached) {
    const HRTM t = rtm_create("t", cached, 3);
    rtm_col_add(t, RTM_INT16, "small");
    rtm_col_add(t, RTM_INT32, "big");
    rtm_col_add(t, RTM_STRING, "text");
    rtm_col_init_null(t, 1);
    rtm_col_init_null(t, 2);
    rtm_set_hidden(t, 0);
    return t;
}

} // namespace

class RowCells : public RowTableTest {
  protected:
    // Two rows of a MakeTable(1) table: the first in the row cache (a number and a text, the second
    // cell NULL as the column starts), the second stored (a NULL set on purpose, a number and a
    // text).
    static std::pair<HRTMROW, HRTMROW> AddTwoRows(HRTM t) {
        const HRTMROW r0 = rtm_row_add(t), r1 = rtm_row_add(t);
        rtm_row_set(t, r0, 0, 12);
        rtm_row_set(t, r0, 2, Text("cached"));
        rtm_row_set(t, r1, 1, 99);
        rtm_set_null(t, r1, 0);
        rtm_row_set(t, r1, 2, Text("stored"));
        return {r0, r1};
    }
};

// A row filled in one call reads as the same row set cell by cell, whatever each cell is given,
// in and out of the row cache.
TEST_F(RowCells, AFilledRowIsTheRowSetCellByCell) {
    using C = rtm::RowCell;
    const std::string longText(300, 'x');
    const std::vector<std::vector<C>> rows = {
        {{C::kValue, 70000}, {C::kValue, -5}, {C::kValue, Text("one")}},
        {{C::kNull, 0}, {C::kLeave, 0}, {C::kValue, Text("")}},
        {{C::kLeave, 0}, {C::kNull, 0}, {C::kValue, Text(longText.c_str())}},
        {{C::kValue, -2}, {C::kValue, 7}, {C::kNull, 0}},
        {{C::kLeave, 0}, {C::kLeave, 0}, {C::kLeave, 0}},
    };
    for (UINT cached : {0u, 2u, 16u}) {
        SCOPED_TRACE(cached);
        const HRTM filled = MakeTable(cached), set = MakeTable(cached);
        for (int pass = 0; pass < 2; ++pass) // the second pass refills rows that hold values
            for (size_t i = 0; i < rows.size(); ++i) {
                const HRTMROW a = pass ? rtm_nth_row(filled, i) : rtm_row_add(filled);
                const HRTMROW b = pass ? rtm_nth_row(set, i) : rtm_row_add(set);
                const std::vector<C>& row = rows[pass ? rows.size() - 1 - i : i];
                EXPECT_EQ(rtm::FillRow(filled, a, row.data(), 3), 0);
                for (int c = 0; c < 3; ++c) {
                    if (row[c].what == C::kValue) rtm_row_set(set, b, c, row[c].value);
                    if (row[c].what == C::kNull) rtm_set_null(set, b, c);
                }
                EXPECT_EQ(Contents(filled), Contents(set)) << "pass " << pass << ", row " << i;
            }
        EXPECT_EQ(SizeOf(filled), SizeOf(set)); // the same stores, flag bytes included
        rtm_delete(filled);
        rtm_delete(set);
    }
    EXPECT_TRUE(Warnings().empty());
}

// A NULL for a column the table lacks is refused as rtm_set_null refuses it; a value for one is
// ignored; a dead table takes nothing.
TEST_F(RowCells, FillRowCountsTheNullsItCannotSet) {
    using C = rtm::RowCell;
    const HRTM t = rtm_create("t", 0, 0);
    rtm_col_add(t, RTM_INT32, "n");
    rtm_col_add(t, 77, "no type"); // an empty slot
    const HRTMROW r = rtm_row_add(t);
    const C cells[] = {{C::kValue, 4}, {C::kNull, 0}, {C::kValue, 5}, {C::kNull, 0}};
    EXPECT_EQ(rtm::FillRow(t, r, cells, 4), 2);
    EXPECT_EQ(rtm_row_val(0, r), 4);
    const C nulls[] = {{C::kNull, 0}, {C::kNull, 0}};
    rtm_delete(t);
    EXPECT_EQ(rtm::FillRow(t, r, nulls, 2), 2);
    EXPECT_EQ(rtm::FillRow(0, 0, cells, 1), 0);
    EXPECT_TRUE(Warnings().empty());
}

// ReadCell answers what rtm_is_null, rtm_col_type and rtm_row_val answer, and declines, without
// a warning, wherever rtm_row_val would warn.
TEST_F(RowCells, ReadCellIsTheThreeCallsItStandsFor) {
    const HRTM t = MakeTable(1);
    const auto [r0, r1] = AddTwoRows(t);
    for (HRTMROW r : {r0, r1})
        for (int c = 0; c < 3; ++c) {
            rtm::CellRead cell{};
            ASSERT_TRUE(rtm::ReadCell(c, r, &cell));
            EXPECT_EQ(cell.null, rtm_is_null(c, r) != 0);
            EXPECT_EQ(cell.type, rtm_col_type(t, c));
            if (cell.null)
                EXPECT_EQ(cell.value, 0);
            else if (cell.type == RTM_STRING)
                EXPECT_STREQ(reinterpret_cast<const char*>(cell.value),
                             reinterpret_cast<const char*>(rtm_row_val(c, r)));
            else
                EXPECT_EQ(cell.value, rtm_row_val(c, r));
        }
    rtm::CellRead cell{};
    for (auto [column, row] : std::vector<std::pair<int, HRTMROW>>{
             {0, 0}, {0, r1 + 0x10000}, {3, r0}, {-1, r0}, {0, 0x7FFF}})
        EXPECT_FALSE(rtm::ReadCell(column, row, &cell)) << column << " " << row;
    rtm_delete(t);
    EXPECT_FALSE(rtm::ReadCell(0, r0, &cell));
    EXPECT_TRUE(Warnings().empty());
}

// ReadCells reads a row's first cells as ReadCell reads each, and declines, reading nothing,
// wherever ReadCell would decline one of them.
TEST_F(RowCells, ReadCellsIsReadCellForEachOfTheFirstColumns) {
    const HRTM t = MakeTable(1);
    const auto [r0, r1] = AddTwoRows(t);
    for (HRTMROW r : {r0, r1})
        for (int n : {0, 1, 3}) {
            rtm::CellRead cells[3] = {};
            ASSERT_TRUE(rtm::ReadCells(r, cells, n));
            for (int c = 0; c < n; ++c) {
                rtm::CellRead one{};
                ASSERT_TRUE(rtm::ReadCell(c, r, &one));
                EXPECT_EQ(cells[c].null, one.null) << c;
                EXPECT_EQ(cells[c].type, one.type) << c;
                if (one.type == RTM_STRING && !one.null)
                    EXPECT_STREQ(reinterpret_cast<const char*>(cells[c].value),
                                 reinterpret_cast<const char*>(one.value));
                else
                    EXPECT_EQ(cells[c].value, one.value) << c;
            }
        }
    const HRTM gaps = rtm_create("gaps", 0, 0);
    rtm_col_add(gaps, RTM_INT32, "n");
    rtm_col_add(gaps, 77, "no type"); // an empty slot
    const HRTMROW g = rtm_row_add(gaps);
    const rtm::CellRead untouched{true, 42, 7};
    for (auto [n, row] : std::vector<std::pair<int, HRTMROW>>{
             {4, r0}, {-1, r0}, {1, 0}, {1, r1 + 0x10000}, {1, 0x7FFF}, {2, g}}) {
        rtm::CellRead cells[4] = {untouched, untouched, untouched, untouched};
        EXPECT_FALSE(rtm::ReadCells(row, cells, n)) << n << " " << row;
        for (const rtm::CellRead& c : cells)
            EXPECT_TRUE(c.null && c.type == 42 && c.value == 7) << n << " " << row;
    }
    rtm::CellRead cell{};
    EXPECT_TRUE(rtm::ReadCells(g, &cell, 1));
    rtm_delete(t);
    rtm_delete(gaps);
    EXPECT_FALSE(rtm::ReadCells(r0, &cell, 1));
    EXPECT_TRUE(Warnings().empty());
}

// The cell calls find a table by the low 16 bits of the handle alone: a deleted table's handle is
// refused until its slot is taken again (a later table then answers to it, as handles carry no
// generation), and a handle of an index never handed out, 0 or past the usable ones is refused.
TEST_F(RowCells, CellCallsRefuseStaleAndGarbageHandles) {
    const HRTM keep = rtm_create("keep", 0, 0);
    const HRTM gone = rtm_create("gone", 0, 0);
    rtm_col_add(keep, RTM_INT32, "n");
    rtm_col_add(gone, RTM_INT32, "n");
    rtm_row_set(gone, rtm_row_add(gone), 0, 5);
    const HRTMROW keepRow = rtm_row_add(keep);
    rtm_row_set(keep, keepRow, 0, 3);
    const HRTMROW goneRow = rtm_nth_row(gone, 0);
    rtm_delete(gone);

    for (HRTM h : {gone, 0u, 999u, 0x7FFFu, 0x8000u, 0xFFFFu, 0xFFFF0000u | gone}) {
        SCOPED_TRACE(h);
        rtm_row_set(h, h, 0, 8); // nothing happens
        EXPECT_EQ(rtm_col_type(h, 0), -1);
        EXPECT_EQ(rtm_is_null(0, h), 0);
        EXPECT_EQ(rtm_get_nrows(h), 0u);
        rtm::CellRead cell{};
        EXPECT_FALSE(rtm::ReadCell(0, h, &cell));
    }
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(rtm_row_val(0, goneRow), -1);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Internal error. Reference to deleted RTM"});

    // The slot taken again: the old handle and its rows reach the new table.
    const HRTM reused = rtm_create("reused", 0, 0);
    ASSERT_EQ(reused, gone);
    rtm_col_add(reused, RTM_STRING, "s");
    rtm_row_set(reused, rtm_row_add(reused), 0, Text("new"));
    EXPECT_EQ(rtm_col_type(gone, 0), RTM_STRING);
    EXPECT_EQ(TextOf(0, goneRow), "new");
    // The high 16 bits of a table handle are not read.
    EXPECT_EQ(rtm_row_val(0, keepRow), 3);
    EXPECT_EQ(rtm_col_type(0x30000 | keep, 0), RTM_INT32);
}

// Rows filled in order (each cell the next one past the column's last) read as rows filled in any
// other order; a text may come from another cell of its column, or from the cell itself.
TEST_F(RowCells, RowsFilledInOrderReadAsRowsFilledOutOfOrder) {
    for (UINT cached : {0u, 3u}) {
        SCOPED_TRACE(cached);
        const HRTM forward = MakeTable(cached), backward = MakeTable(cached);
        constexpr UINT kRows = 40;
        for (UINT i = 0; i < kRows; ++i) {
            rtm_row_add(forward);
            rtm_row_add(backward);
        }
        auto fill = [](HRTM t, UINT i) {
            const HRTMROW r = rtm_nth_row(t, i);
            if (i % 5 == 4) {
                rtm_set_null(t, r, 0);
            } else {
                rtm_row_set(t, r, 0, static_cast<RTM_VAL>(i) * 1000);
                rtm_row_set(t, r, 1, -static_cast<RTM_VAL>(i));
            }
            // Every third text is the text of the row before (or of the cell itself).
            if (i % 3 == 2)
                rtm_row_set(t, r, 2, rtm_row_val(2, rtm_nth_row(t, i - 1)));
            else
                rtm_row_set(t, r, 2, reinterpret_cast<RTM_VAL>(std::to_string(i * i).c_str()));
            rtm_row_set(t, r, 2, rtm_row_val(2, r));
        };
        for (UINT i = 0; i < kRows; ++i)
            fill(forward, i);
        for (UINT i = kRows; i-- > 0;)
            fill(backward, i);
        // Row by row, backward copied texts read the row before as it was when it was copied:
        // compare the columns that do not copy.
        std::vector<std::string> a = Contents(forward), b = Contents(backward);
        for (size_t i = 0; i < a.size(); i += 3) {
            EXPECT_EQ(a[i], b[i]) << i / 3;
            EXPECT_EQ(a[i + 1], b[i + 1]) << i / 3;
        }
        for (UINT i = 0; i < kRows; ++i) {
            const std::string want =
                std::to_string((i % 3 == 2 ? i - 1 : i) * (i % 3 == 2 ? i - 1 : i));
            EXPECT_EQ(TextOf(2, rtm_nth_row(forward, i)), want) << i;
        }
        rtm_delete(forward);
        rtm_delete(backward);
    }
    EXPECT_TRUE(Warnings().empty());
}

// KeepColumns makes the named columns the table's, in the order given, their cells with them, in
// and out of the row cache and after the cache is laid out again; a bad order, a sorted table or
// a dead handle changes nothing.
TEST_F(RowCells, KeepColumnsKeepsTheNamedColumnsWithTheirCells) {
    const HRTM t = MakeTable(2); // small, big, text
    rtm_col_add(t, RTM_INT32, "helper");
    for (int i = 0; i < 5; ++i) {
        const HRTMROW r = rtm_row_add(t);
        rtm_row_set(t, r, 0, i);
        rtm_row_set(t, r, 1, 100 + i);
        rtm_row_set(t, r, 2, reinterpret_cast<RTM_VAL>(std::to_string(i * 11).c_str()));
        rtm_row_set(t, r, 3, -i);
    }
    const std::vector<std::string> before = Contents(t);
    const int bad[][3] = {{0, 0, 1}, {0, 4, 1}, {-1, 1, 2}};
    for (const auto& order : bad)
        EXPECT_FALSE(rtm::KeepColumns(t, order, 3));
    EXPECT_FALSE(rtm::KeepColumns(t, bad[0], 5));
    EXPECT_EQ(Contents(t), before);

    const int order[] = {2, 0};
    ASSERT_TRUE(rtm::KeepColumns(t, order, 2));
    ASSERT_EQ(rtm_get_ncols(t), 2);
    EXPECT_STREQ(rtm_col_name(t, 0), "text");
    EXPECT_STREQ(rtm_col_name(t, 1), "small");
    EXPECT_EQ(rtm_is_hidden(t, 1), RTM_COL_HIDDEN);
    for (UINT i = 0; i < 5; ++i) {
        const HRTMROW r = rtm_nth_row(t, i);
        EXPECT_EQ(TextOf(0, r), std::to_string(i * 11)) << i;
        EXPECT_EQ(rtm_row_val(1, r), static_cast<RTM_VAL>(i)) << i;
    }
    // Emptied and filled again, the table lays its cache out for the columns it now has.
    rtm_set_empty(t);
    const HRTMROW r = rtm_row_add(t);
    rtm_row_set(t, r, 0, Text("again"));
    rtm_row_set(t, r, 1, 7);
    EXPECT_EQ(TextOf(0, r), "again");
    EXPECT_EQ(rtm_row_val(1, r), 7);

    rtm_row_add(t);
    ASSERT_NE(rtm_sort(t, 1, -1, -1), 0);
    const int one[] = {0};
    EXPECT_FALSE(rtm::KeepColumns(t, one, 1));
    EXPECT_EQ(rtm_get_ncols(t), 2);
    rtm_delete(t);
    EXPECT_FALSE(rtm::KeepColumns(t, one, 1));
    EXPECT_TRUE(Warnings().empty());
}
