// The set of live objects by address: objects come and go in any order (a load makes thousands in
// a row, a close frees them in another order) and every address still in the set is found, every
// address taken out is not, and a walk lists each object in the set once.
#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "model/object_set.h"

namespace omtest {
namespace {

// Addresses as the allocator hands them out: 16-byte aligned, some close together, some far.
CQVObject* At(uintptr_t address) {
    return reinterpret_cast<CQVObject*>(address & ~uintptr_t{15});
}

void Check(const QVObjectSet& set, const std::set<CQVObject*>& model) {
    ASSERT_EQ(set.size(), model.size());
    EXPECT_EQ(set.empty(), model.empty());
    std::set<CQVObject*> walked;
    for (CQVObject* o : set)
        EXPECT_TRUE(walked.insert(o).second) << o;
    EXPECT_EQ(walked, model);
}

TEST(ObjectSetTest, ObjectsComeAndGoInAnyOrderAndStayFound) {
    struct Case {
        const char* name;
        uintptr_t first, step; // addresses first, first + step, ...
    };
    const Case cases[] = {{"objects side by side", 0x10000, 16},
                          {"objects a page apart", 0x7f0000000000, 4096},
                          {"objects a table's size apart", 0x5000, 64 * 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVObjectSet set;
        std::set<CQVObject*> model;
        std::mt19937 random(7);
        for (int round = 0; round < 30000; ++round) {
            CQVObject* o = At(c.first + c.step * (random() % 5000));
            if (random() % 3 != 0) {
                EXPECT_EQ(set.insert(o), model.insert(o).second) << o;
            } else {
                EXPECT_EQ(set.erase(o), model.erase(o)) << o;
                EXPECT_EQ(set.count(o), 0u) << o;
            }
            if (round % 2000 == 0) Check(set, model);
        }
        Check(set, model);
        for (CQVObject* o : model)
            EXPECT_EQ(set.count(o), 1u) << o;
        // Everything out again in address order: each that goes leaves the rest found.
        while (!model.empty()) {
            CQVObject* o = *model.begin();
            EXPECT_EQ(set.erase(o), 1u);
            model.erase(model.begin());
            EXPECT_EQ(set.count(o), 0u);
            if (model.size() % 500 == 0) Check(set, model);
        }
        EXPECT_TRUE(set.empty());
        EXPECT_EQ(set.begin(), set.end());
    }
}

// An allocator that serves each size from pages of its own lays a model's objects out at one
// stride, 64 KiB pages apart: whatever the stride, a look-up steps over about as few slots as for
// addresses at random (a table three quarters full at most: about one slot a page of addresses),
// and objects side by side share their page.
TEST(ObjectSetTest, ObjectsAtOneStrideSpreadOverTheSlots) {
    for (const uintptr_t stride : {96u, 240u, 256u, 304u, 368u, 1024u}) {
        SCOPED_TRACE("stride " + std::to_string(stride));
        QVObjectSet set;
        const size_t perPage = 0x10000 / stride;
        const size_t n = 84000;
        for (size_t k = 0; k < n; ++k)
            set.insert(At(0x7f0000000000 + (k / perPage) * 0x30000 + (k % perPage) * stride));
        ASSERT_EQ(set.size(), n);
        EXPECT_LT(set.Displacement(), 2 * set.PagesInUse());
        // Objects side by side share the pages of their addresses: a 4 KiB page for as many
        // objects as lie in it (and one more where a row of objects starts or ends in a page).
        const size_t rows = (n + perPage - 1) / perPage;
        EXPECT_LE(set.PagesInUse(), n * stride / 4096 + 2 * rows);
        size_t walked = 0;
        for (CQVObject* o : set)
            walked += set.count(o);
        EXPECT_EQ(walked, n);
    }
}

TEST(ObjectSetTest, NullIsNeverInTheSet) {
    QVObjectSet set;
    EXPECT_EQ(set.count(nullptr), 0u);
    EXPECT_FALSE(set.insert(nullptr));
    EXPECT_EQ(set.erase(nullptr), 0u);
    EXPECT_TRUE(set.insert(At(0x40)));
    EXPECT_FALSE(set.insert(At(0x40)));
    EXPECT_EQ(set.count(nullptr), 0u);
    EXPECT_EQ(set.size(), 1u);
    set.clear();
    EXPECT_EQ(set.count(At(0x40)), 0u);
    EXPECT_TRUE(set.insert(At(0x40)));
}

} // namespace
} // namespace omtest
