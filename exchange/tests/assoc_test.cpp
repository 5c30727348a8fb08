// The association list of the orders fixture: which records make entries, the three sort
// orders, the two walks and the busy cursor.
#include "fixture.h"
#include "platform/win/winuser.h"

namespace exchange_test {
namespace {

// One entry as the host sees it: entity name and the attribute's role or base name.
struct Entry {
    std::string entity;
    std::string role;
    std::string base;
    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << "{" << e.entity << ", " << e.role << ", " << e.base << "}";
}

struct Delivered {
    short activity = -9, arrow = -9;
    int32_t entity = 0, attribute = 0;
    int entityUsage = 0, attributeUsage = 0;
    char role = 0;
    int entry = 0;
    bool operator==(const Delivered&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Delivered& d) {
    return os << "{act " << d.activity << ", arrow " << d.arrow << ", " << d.entity << ", "
              << d.attribute << ", usage " << d.entityUsage << "/" << d.attributeUsage << ", "
              << (d.role ? d.role : '-') << ", at " << d.entry << "}";
}

class Associations : public ExchangeTest {
  protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        model_ = Read(Copy("orders.zlx", "orders.zlx"));
        ASSERT_TRUE(model_);
    }
    zlx_model* M() { return model_.get(); }

    std::vector<Entry> List() {
        std::vector<Entry> out;
        for (int i = 0;; ++i) {
            const char* entity = get_istidx_entname(M(), i);
            if (!entity) break;
            const char* role = get_istidx_attrole(M(), i);
            const char* base = get_istidx_attbase(M(), i);
            out.push_back({entity, role ? role : "-", base ? base : "-"});
        }
        return out;
    }

    std::vector<std::pair<int32_t, int32_t>> ArrowPairs(short arrow) {
        std::vector<std::pair<int32_t, int32_t>> out;
        int32_t entity, attribute;
        int entry;
        while (next_arr_assoc(M(), arrow, &entity, &attribute, &entry))
            out.emplace_back(entity, attribute);
        return out;
    }

    Model model_;
};

TEST_F(Associations, TheListIsBuiltAndSortedByActivityWhenRead) {
    // Entries without activity ("{ NO ACTIVITY }") first, then by activity name, ICOM role,
    // arrow, entity and attribute name. Records matched by another record make no entry.
    EXPECT_EQ(List(), (std::vector<Entry>{
                          {"Customer", "-", "-"},           // first array, Invoice
                          {"Order", "-", "-"},              // first array, Order Line
                          {"Customer", "CustNo", "Number"}, // Check Credit, C
                          {"Customer", "-", "Name"},        // Check Credit, C
                          {"Order", "-", "-"},              // Invoice Customer
                          {"Shipment", "ShipNo", "Number"}, // Pack Box, O
                          {"Shipment", "-", "-"},           // Pack Box, M
                          {"Order", "OrderNo", "Number"},   // Process Order, I
                          {"Customer", "CustNo", "Number"}, // Process Order, O
                          {"Secret", "Code", "Code"},       // Ship Goods, I
                          {"Customer", "Hidden", "Hidden"}, // Ship Goods, O, Customer
                          {"Order Line", "-", "-"},         // Ship Goods, O, Order Line
                      }));
    EXPECT_EQ(get_istidx_entname(M(), -1), nullptr);
    EXPECT_EQ(get_istidx_attrole(M(), -1), nullptr);
    EXPECT_EQ(get_istidx_attbase(M(), 12), nullptr);
    // The busy cursors gave way to the arrow again.
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(Associations, SortByArrowPutsAPrefixAfterTheLongerName) {
    sort_ist(2);
    const std::vector<Entry> list = List();
    ASSERT_EQ(list.size(), 12u);
    // Invoice, then Order Line, then Order: "Order" sorts after "Order Line".
    const std::vector<Entry> invoice = {
        {"Customer", "-", "-"}, {"Shipment", "-", "-"}, {"Shipment", "ShipNo", "Number"}};
    const std::vector<Entry> orderLine = {{"Customer", "Hidden", "Hidden"},
                                          {"Order Line", "-", "-"},
                                          {"Order", "-", "-"},
                                          {"Secret", "Code", "Code"}};
    EXPECT_EQ(std::vector<Entry>(list.begin(), list.begin() + 3), invoice);
    EXPECT_EQ(std::vector<Entry>(list.begin() + 3, list.begin() + 7), orderLine);
    // Within Order: Customer's attributes (two entries carry CustNo), then Order's.
    EXPECT_EQ(std::vector<Entry>(list.begin() + 7, list.end()),
              (std::vector<Entry>{{"Customer", "CustNo", "Number"},
                                  {"Customer", "CustNo", "Number"},
                                  {"Customer", "-", "Name"},
                                  {"Order", "-", "-"},
                                  {"Order", "OrderNo", "Number"}}));
}

TEST_F(Associations, SortByArrowAndRoleThenActivity) {
    sort_ist(3);
    EXPECT_EQ(List(), (std::vector<Entry>{
                          {"Customer", "-", "-"},           // Invoice, no role
                          {"Shipment", "ShipNo", "Number"}, // Invoice, O
                          {"Shipment", "-", "-"},           // Invoice, M
                          {"Order", "-", "-"},              // Order Line, no role
                          {"Secret", "Code", "Code"},       // Order Line, I
                          {"Customer", "Hidden", "Hidden"}, // Order Line, O, Ship Goods
                          {"Order Line", "-", "-"},         // Order Line, O, Ship Goods
                          {"Order", "OrderNo", "Number"},   // Order, I
                          {"Customer", "CustNo", "Number"}, // Order, C, Check Credit
                          {"Customer", "-", "Name"},        // Order, C, Check Credit
                          {"Order", "-", "-"},              // Order, O, Invoice Customer
                          {"Customer", "CustNo", "Number"}, // Order, O, Process Order
                      }));
    sort_ist(1);
    EXPECT_EQ(List()[0], (Entry{"Customer", "-", "-"}));
    EXPECT_EQ(List()[11], (Entry{"Order Line", "-", "-"}));
}

TEST_F(Associations, TheArrowWalkDeliversEachPairOnceInARow) {
    new_KDent_id(M(), 2, 500, 0, 0);
    new_KDea_id(M(), 2, 0, 600, 0);
    new_KDea_id(M(), 5, 0, 700, 0);
    sort_ist(2);
    // Order: the two CustNo entries give one pair; Order's entry without attribute gives -1.
    EXPECT_EQ(ArrowPairs(0), (std::vector<std::pair<int32_t, int32_t>>{
                                 {100, 200}, {100, 201}, {101, -1}, {101, 600}}));
    // Order Line: Hidden (an excluded attribute) and Secret (an excluded entity) are passed over.
    EXPECT_EQ(ArrowPairs(1), (std::vector<std::pair<int32_t, int32_t>>{{102, -1}, {101, -1}}));
    EXPECT_EQ(ArrowPairs(2),
              (std::vector<std::pair<int32_t, int32_t>>{{100, -1}, {500, -1}, {500, 700}}));
    EXPECT_TRUE(ArrowPairs(3).empty());
    EXPECT_TRUE(ArrowPairs(-1).empty());

    // The entry position names the entry for the name look-ups.
    int32_t entity, attribute;
    int entry;
    ASSERT_EQ(next_arr_assoc(M(), 2, &entity, &attribute, &entry), 1);
    ASSERT_EQ(next_arr_assoc(M(), 2, &entity, &attribute, &entry), 1);
    EXPECT_EQ(entry, 1);
    EXPECT_STREQ(get_istidx_entname(M(), entry), "Shipment");
    // Stopped early, it goes on at the next call.
    ASSERT_EQ(next_arr_assoc(M(), 2, &entity, &attribute, &entry), 1);
    EXPECT_EQ(std::make_pair(entity, attribute), std::make_pair(500, 700));
    EXPECT_EQ(next_arr_assoc(M(), 2, &entity, &attribute, &entry), 0);
}

TEST_F(Associations, TheActivityWalkGivesUsagesAndRolesOfMarkedActivities) {
    new_KDent_id(M(), 2, 500, 0, 0);
    new_KDea_id(M(), 2, 0, 600, 0);
    new_KDea_id(M(), 5, 0, 700, 0);
    short activity, arrow;
    int32_t entity, attribute;
    unsigned char entityUsage, attributeUsage;
    char role;
    int entry;
    auto walk = [&] {
        std::vector<Delivered> out;
        while (next_act_arr_assoc(M(), &activity, &arrow, &entity, &attribute, &entityUsage,
                                  &attributeUsage, &role, &entry))
            out.push_back(
                {activity, arrow, entity, attribute, entityUsage, attributeUsage, role, entry});
        return out;
    };
    EXPECT_TRUE(walk().empty()); // nothing marked: nothing delivered

    mark_subtree(M(), 0, 1);
    mark_subtree(M(), 5, 0);
    // Third-array entries carry the usage of their matching second-array record in the high
    // nibble (entity usage) and their own in the low one; second-array entries their own usage.
    EXPECT_EQ(walk(), (std::vector<Delivered>{
                          {1, 0, 100, 200, 2, 1, 'C', 2},
                          {1, 0, 100, 201, 2, 6, 'C', 3},
                          {5, 0, 101, -1, 4, 0, 'O', 4},
                          {3, 2, 500, 700, 0, 7, 'O', 5},
                          {3, 2, 500, -1, 1, 0, 'M', 6},
                          {0, 0, 101, 600, 3, 4, 'I', 7},
                          {0, 0, 100, 200, 0, 2, 'O', 8},
                          {2, 1, 102, -1, 5, 0, 'O', 11},
                      }));
    EXPECT_TRUE(walk().empty()) << "the marks were cleared at the end";
}

TEST_F(Associations, TheWalksShareOneCursorAndTheCurrentModel) {
    Model other = Read(Copy("orders.zlx", "other.zlx"));
    ASSERT_TRUE(other);
    // The list calls make their model the current one; sort_ist works on it.
    EXPECT_STREQ(get_istidx_entname(M(), 0), "Customer");
    sort_ist(2);
    EXPECT_STREQ(get_istidx_entname(M(), 1), "Shipment");
    EXPECT_STREQ(get_istidx_entname(other.get(), 1), "Order"); // still sorted by activity
}

} // namespace
} // namespace exchange_test
