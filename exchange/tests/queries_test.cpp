// The queries of proc2data on the orders fixture: the walks, effective ids, look-ups, the list
// controls and the marks.
#include <utility>

#include "fixture.h"
#include "platform/win/winuser.h"

namespace exchange_test {
namespace {

constexpr int32_t kNew = 0x40000000;
constexpr int32_t kExcluded = INT32_MIN;

class Queries : public ExchangeTest {
  protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        model_ = Read(Copy("orders.zlx", "orders.zlx"));
        ASSERT_TRUE(model_);
    }
    zlx_model* M() { return model_.get(); }

    template <class Step> std::vector<short> Indexes(Step step) {
        std::vector<short> out;
        short index = -7;
        while (step(M(), &index))
            out.push_back(index);
        return out;
    }

    Model model_;
};

TEST_F(Queries, WalksDeliverPresentRecordsAndStartAgainAfterTheirEnd) {
    EXPECT_EQ(Indexes(next_actid), (std::vector<short>{0, 1, 2, 3, 5}));
    EXPECT_EQ(Indexes(next_actid), (std::vector<short>{0, 1, 2, 3, 5}));
    EXPECT_EQ(Indexes(next_arrid), (std::vector<short>{0, 1, 2}));

    // A walk stopped early goes on where it stopped.
    short index;
    ASSERT_EQ(next_arrid(M(), &index), 1);
    ASSERT_EQ(next_arrid(M(), &index), 1);
    EXPECT_EQ(Indexes(next_arrid), (std::vector<short>{2}));
}

TEST_F(Queries, VerifyWalksSkipNewAndExcludedRecordsAndTheirAttributes) {
    std::vector<std::pair<int32_t, std::string>> entities;
    int32_t id;
    const char* name;
    while (verify_KDent(M(), &id, &name))
        entities.emplace_back(id, name);
    EXPECT_EQ(entities, (std::vector<std::pair<int32_t, std::string>>{
                            {100, "Customer"}, {101, "Order"}, {102, "Order Line"}}));

    struct Known {
        int32_t owner, id;
        std::string role, base;
        bool operator==(const Known&) const = default;
    };
    std::vector<Known> attributes;
    int32_t owner;
    const char *role, *base;
    while (verify_KDea(M(), &owner, &id, &role, &base))
        attributes.push_back({owner, id, role ? role : "(null)", base ? base : "(null)"});
    // Not: OrderNo (new), Code (owner excluded), Date (owner new), ShipNo (new), Hidden
    // (excluded), the record that is not present.
    EXPECT_EQ(attributes, (std::vector<Known>{{100, 200, "CustNo", "Number"},
                                              {100, 201, "(null)", "Name"},
                                              {102, 205, "", "LineNo"}}));
}

TEST_F(Queries, NewWalksDeliverWhatTheDataModellerMustCreate) {
    short index;
    const char *name, *second;
    ASSERT_EQ(new_KDent(M(), &index, &name, &second), 1);
    EXPECT_EQ(index, 2);
    EXPECT_STREQ(name, "Shipment");
    EXPECT_STREQ(second, "new one");
    EXPECT_EQ(new_KDent(M(), &index, &name, &second), 0); // not the excluded Secret

    // The new entity gets its id; its new attribute then names it by that id.
    new_KDent_id(M(), 2, 500, 7, 8);
    EXPECT_EQ(get_ent_id(M(), 2), 500);
    int32_t owner;
    const char *role, *base, *third;
    std::vector<std::pair<short, int32_t>> found;
    while (new_KDea(M(), &index, &owner, &role, &base, &third))
        found.emplace_back(index, owner);
    EXPECT_EQ(found, (std::vector<std::pair<short, int32_t>>{{2, 101}, {5, 500}}));
    ASSERT_EQ(new_KDea(M(), &index, &owner, &role, &base, &third), 1);
    EXPECT_STREQ(role, "OrderNo");
    EXPECT_STREQ(base, "Number");
    EXPECT_EQ(third, nullptr);
}

TEST_F(Queries, EffectiveIdsFollowTheNewBit) {
    EXPECT_EQ(get_ent_id(M(), 0), 100);
    EXPECT_EQ(get_ent_id(M(), 2), 0); // new: its alternative id, not yet assigned
    EXPECT_EQ(get_ent_id(M(), 3), kExcluded | 7);
    new_KDent_id(M(), 2, 500, 0, 0);
    EXPECT_EQ(get_ent_id(M(), 2), 500);
    EXPECT_EQ(get_att_id(M(), 0), 200);
    EXPECT_EQ(get_att_id(M(), 2), 0);
    new_KDea_id(M(), 2, 0, 600, 0);
    EXPECT_EQ(get_att_id(M(), 2), 600);
    EXPECT_EQ(get_att_id(M(), 6), kExcluded | 1);
    EXPECT_EQ(get_EAent_id(M(), 5), 500); // ShipNo's owner is the new Shipment
    EXPECT_EQ(get_EAent_id(M(), 2), 101);
    for (short bad : {short(-1), short(9), short(-32768)}) {
        EXPECT_EQ(get_ent_id(M(), bad), -1);
        EXPECT_EQ(get_att_id(M(), bad), -1);
        EXPECT_EQ(get_EAent_id(M(), bad), -1);
    }
    (void)kNew;
}

TEST_F(Queries, LookUpsByIndexAndByNameWithoutRegardToCase) {
    EXPECT_STREQ(get_actname(M(), 0), "Process Order");
    EXPECT_STREQ(get_arrowname(M(), 1), "Order Line");
    EXPECT_STREQ(get_entityname(M(), 4), "Order Line");
    EXPECT_EQ(get_actname(M(), 4), nullptr); // not present: no texts
    EXPECT_EQ(get_actname(M(), 6), nullptr);
    EXPECT_EQ(get_arrowname(M(), -1), nullptr);
    EXPECT_EQ(get_entityname(M(), 100), nullptr);

    EXPECT_EQ(get_actid(M(), "PROCESS order"), 0);
    EXPECT_EQ(get_actid(M(), "pack box"), 3);
    EXPECT_EQ(get_actid(M(), "Pack"), -1);
    EXPECT_EQ(get_actid(M(), nullptr), -1);
    EXPECT_EQ(get_arrowid(M(), "order line"), 1);
    EXPECT_EQ(get_arrowid(M(), "OrderLine"), -1);
}

TEST_F(Queries, ListsAndCombosShowNamesWithTheirRecordIndexes) {
    const HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300,
                                        nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    const HWND list =
        CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 0, 0, 100, 200,
                        parent, reinterpret_cast<HMENU>(100), nullptr, nullptr);
    const HWND combo =
        CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 110, 0, 100,
                        200, parent, reinterpret_cast<HMENU>(101), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(combo, nullptr);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("left over"));

    EXPECT_EQ(get_sel_ID(parent, 100, 0), -1);
    EXPECT_EQ(fill_acts_lb(M(), parent, 100, 0), 5);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 5);
    char text[64] = {};
    SendMessageA(list, LB_GETTEXT, 4, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Invoice Customer");
    ASSERT_TRUE(desk::SelectLine(list, 4));
    EXPECT_EQ(get_sel_ID(parent, 100, 0), 5); // the record index, past the absent record

    EXPECT_EQ(fill_arrows_lb(M(), parent, 101, 1), 3);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(get_sel_ID(parent, 101, 1), -1);
    SendMessageA(combo, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(get_sel_ID(parent, 101, 1), 2);
    DestroyWindow(parent);
}

TEST_F(Queries, MarksOnSubtreesAndArrows) {
    // A fresh read has no marks, although the file carried two.
    auto marked = [&] {
        std::vector<short> out;
        int32_t ent, att;
        unsigned char eu, au;
        char role;
        short activity, arrow;
        int entry;
        while (next_act_arr_assoc(M(), &activity, &arrow, &ent, &att, &eu, &au, &role, &entry))
            if (out.empty() || out.back() != activity) out.push_back(activity);
        return out;
    };
    EXPECT_TRUE(marked().empty());

    // With recursion: the activity, its children and grandchildren, not its sibling.
    mark_subtree(M(), 2, 1);
    EXPECT_EQ(marked(), (std::vector<short>{3, 2})); // list order: Pack Box, Ship Goods
    EXPECT_TRUE(marked().empty()) << "the walk's end clears the marks";
    mark_subtree(M(), 0, 1);
    EXPECT_EQ(marked(), (std::vector<short>{1, 3, 0, 2}));
    mark_subtree(M(), 0, 0); // without recursion: the activity alone
    EXPECT_EQ(marked(), (std::vector<short>{0}));
    mark_subtree(M(), 1, 1);
    clear_acts(M());
    EXPECT_TRUE(marked().empty());
    mark_subtree(M(), 6, 1); // no such activity
    mark_subtree(M(), -1, 1);
    EXPECT_TRUE(marked().empty());

    // Arrow marks go to the file; clear_arrows takes them back.
    const std::string path = Path("orders.zlx");
    mark_arrow(M(), 0);
    mark_arrow(M(), 2);
    mark_arrow(M(), 4);
    clear_arrows(M());
    clear_ists(M());
    write_zlx(nullptr, M(), path.c_str());
    EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture("orders.written.zlx")));
}

TEST_F(Queries, NullModelsGiveNothing) {
    short index;
    int32_t a, b;
    const char *s1, *s2, *s3;
    EXPECT_EQ(next_actid(nullptr, &index), 0);
    EXPECT_EQ(next_arrid(nullptr, &index), 0);
    EXPECT_EQ(verify_KDent(nullptr, &a, &s1), 0);
    EXPECT_EQ(verify_KDea(nullptr, &a, &b, &s1, &s2), 0);
    EXPECT_EQ(new_KDent(nullptr, &index, &s1, &s2), 0);
    EXPECT_EQ(new_KDea(nullptr, &index, &a, &s1, &s2, &s3), 0);
    EXPECT_EQ(get_actname(nullptr, 0), nullptr);
    EXPECT_EQ(get_actid(nullptr, "x"), -1);
    EXPECT_EQ(get_ent_id(nullptr, 0), -1);
    EXPECT_EQ(fill_acts_lb(nullptr, nullptr, 1, 0), 0);
    EXPECT_EQ(get_istidx_entname(nullptr, 0), nullptr);
    EXPECT_EQ(next_arr_assoc(nullptr, 0, &a, &b, nullptr), 0);
    mark_subtree(nullptr, 0, 1);
    clear_acts(nullptr);
}

} // namespace
} // namespace exchange_test
