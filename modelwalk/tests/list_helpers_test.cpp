// Moving (text, object) items between list boxes and selecting combo entries by object.
#include "modelwalk/list_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui_fixture.h"

namespace {

using modelwalk_test::UiTest;

using Items = std::vector<std::pair<std::string, const void*>>;

// Gives each test two list boxes and a combo box on the fixture's window. The three things serve
// only as distinct addresses to attach to items, so the tests can tell whether an object travelled
// with its text.
class ListHelpersTest : public UiTest {
  protected:
    void SetUp() override {
        // The base fixture goes first because the controls below are created as children of its
        // window.
        UiTest::SetUp();
        // LBS_SORT is left out of the styles, so AddString appends and the tests can check
        // insertion order, as in Z, B, A.
        ASSERT_TRUE(left_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY,
                                 CRect(10, 10, 110, 110), &Parent(), 1));
        ASSERT_TRUE(right_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY,
                                  CRect(120, 10, 220, 110), &Parent(), 2));
        ASSERT_TRUE(combo_.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                                  CRect(10, 120, 110, 200), &Parent(), 3));
    }
    // AddString returns the new item's index, which is where the object is attached. The
    // const_cast is needed because item data is a plain void pointer; nothing is written through
    // it here.
    void Fill(CListBox& list, const Items& items) {
        for (const auto& [text, object] : items)
            list.SetItemDataPtr(list.AddString(text.c_str()), const_cast<void*>(object));
    }
    // Pairs text with object in index order, so one comparison checks content, attached objects
    // and order together.
    static Items Read(CListBox& list) {
        Items items;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            list.GetText(i, text);
            items.emplace_back(static_cast<const char*>(text), list.GetItemDataPtr(i));
        }
        return items;
    }

    modelwalk_test::CThing a_, b_, c_;
    CListBox left_, right_;
    CComboBox combo_;
};

TEST_F(ListHelpersTest, MovingTheSelectionKeepsTextAndObjectAndSelectsTheSamePlace) {
    Fill(left_, {{"A", &a_}, {"B", &b_}, {"C", &c_}});
    // Nothing selected: nothing moves.
    MoveSelectedItem(&right_, &left_);
    MoveSelectedItem(&right_, nullptr);
    EXPECT_EQ(right_.GetCount(), 0);

    // Taking B from index 1 moves C down into that index, so selection 1 now means C, and the next
    // call moves C without a new selection.
    left_.SetCurSel(1);
    MoveSelectedItem(&right_, &left_);
    EXPECT_EQ(Read(right_), (Items{{"B", &b_}}));
    EXPECT_EQ(Read(left_), (Items{{"A", &a_}, {"C", &c_}}));
    EXPECT_EQ(left_.GetCurSel(), 1); // the same position
    MoveSelectedItem(&right_, &left_);
    EXPECT_EQ(left_.GetCurSel(), 0); // the deleted one was last: the new last
    MoveSelectedItem(&right_, &left_);
    EXPECT_EQ(left_.GetCount(), 0);
    EXPECT_EQ(left_.GetCurSel(), LB_ERR);
    EXPECT_EQ(Read(right_), (Items{{"B", &b_}, {"C", &c_}, {"A", &a_}}));

    // A copy leaves the source as it was.
    right_.SetCurSel(2);
    // The destination comes first in these helpers. Index 2 of the right list is A, the last item
    // moved there.
    CopySelectedItem(&left_, &right_);
    EXPECT_EQ(Read(left_), (Items{{"A", &a_}}));
    EXPECT_EQ(right_.GetCount(), 3);
}

TEST_F(ListHelpersTest, MovingAllItemsKeepsTheirOrder) {
    // From an empty list: both stay as they were.
    Fill(right_, {{"Z", &c_}});
    MoveAllItems(&right_, &left_);
    EXPECT_EQ(Read(right_), (Items{{"Z", &c_}}));
    EXPECT_EQ(left_.GetCount(), 0);

    Fill(left_, {{"B", &b_}, {"A", &a_}});
    MoveAllItems(&right_, &left_);
    EXPECT_EQ(Read(right_), (Items{{"Z", &c_}, {"B", &b_}, {"A", &a_}}));
    EXPECT_EQ(left_.GetCount(), 0);
}

TEST_F(ListHelpersTest, ReplacingAnItemKeepsTheSelection) {
    Fill(left_, {{"A", &a_}, {"B", &b_}, {"C", &c_}});
    // Covers a selection on the replaced item itself and one on a later item. The second pass
    // replaces the item with the same values, so the expected content does not change.
    for (int selected : {1, 2}) {
        left_.SetCurSel(selected);
        ReplaceListItem(&left_, 1, &c_, "B, C, owns");
        EXPECT_EQ(Read(left_), (Items{{"A", &a_}, {"B, C, owns", &c_}, {"C", &c_}}));
        EXPECT_EQ(left_.GetCurSel(), selected);
    }
}

TEST_F(ListHelpersTest, ComboSelectsByObjectOrKeepsItsSelection) {
    for (auto [text, object] : {std::pair{"Free-form", &a_}, std::pair{"Grid", &b_}})
        combo_.SetItemDataPtr(combo_.AddString(text), object);
    EXPECT_EQ(SelectComboItemByData(&combo_, &b_), 1);
    EXPECT_EQ(combo_.GetCurSel(), 1);
    EXPECT_EQ(SelectComboItemByData(&combo_, &c_), -1);
    EXPECT_EQ(combo_.GetCurSel(), 1);
    // A miss must also leave an empty selection empty, not fall back to some entry.
    combo_.SetCurSel(-1);
    EXPECT_EQ(SelectComboItemByData(&combo_, &c_), -1);
    EXPECT_EQ(combo_.GetCurSel(), CB_ERR);
    // Index 0 is a genuine hit, so a caller has to compare the result with -1 and not treat zero
    // as failure.
    EXPECT_EQ(SelectComboItemByData(&combo_, &a_), 0);
}

} // namespace
