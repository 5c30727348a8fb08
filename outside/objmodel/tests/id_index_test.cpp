// The index of objects by id: ids come and go in any order (a load registers consecutive ids, an
// update switches them, a close takes them out) and every id still registered is found with its
// objects in registration order; an id taken out is not found.
#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "model/id_index.h"

namespace omtest {
namespace {

CQVObject* Object(uintptr_t n) {
    return reinterpret_cast<CQVObject*>(n * 16);
}

// The index against a plain map through the same steps.
void Check(const QVIdIndex& index, const std::map<uint32_t, std::vector<CQVObject*>>& model) {
    ASSERT_EQ(index.Size(), model.size());
    size_t objects = 0, seen = 0;
    for (const auto& [id, list] : model) {
        EXPECT_EQ(index.Objects(id), list) << id;
        EXPECT_EQ(index.Front(id), list.front()) << id;
        objects += list.size();
    }
    index.ForEachObject([&seen](CQVObject*) { ++seen; });
    EXPECT_EQ(seen, objects);
}

TEST(IdIndexTest, IdsComeAndGoInAnyOrderAndStayFound) {
    struct Case {
        const char* name;
        uint32_t first, step; // the ids first, first + step, ...
    };
    const Case cases[] = {{"consecutive ids", 1000, 1},
                          {"ids a table's size apart", 7, 64},
                          {"ids far apart", 4000000000u, 97}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVIdIndex index;
        std::map<uint32_t, std::vector<CQVObject*>> model;
        std::mt19937 random(42);
        uintptr_t next = 1;
        for (int round = 0; round < 20000; ++round) {
            const uint32_t id = c.first + c.step * static_cast<uint32_t>(random() % 3000);
            auto mine = model.find(id);
            if (random() % 3 != 0) {
                CQVObject* o = Object(next++);
                index.Add(id, o);
                model[id].push_back(o);
            } else if (mine != model.end()) {
                CQVObject* gone = mine->second[random() % mine->second.size()];
                index.Remove(id, gone);
                mine->second.erase(std::find(mine->second.begin(), mine->second.end(), gone));
                if (mine->second.empty()) model.erase(mine);
            } else {
                EXPECT_EQ(index.Front(id), nullptr) << id;
                index.Remove(id, Object(1)); // nothing to take out
            }
            if (round % 1000 == 0) Check(index, model);
        }
        Check(index, model);
        // Everything out again, in key order: each id that goes leaves the rest found.
        while (!model.empty()) {
            const uint32_t id = model.begin()->first;
            for (CQVObject* o : model.begin()->second)
                index.Remove(id, o);
            model.erase(model.begin());
            EXPECT_EQ(index.Front(id), nullptr) << id;
            if (model.size() % 500 == 0) Check(index, model);
        }
        EXPECT_EQ(index.Size(), 0u);
    }
}

// Whatever pattern a model's ids follow (consecutive, one stride, one residue modulo a power of
// two, descending), a look-up steps over about as few slots as for ids at random (a table three
// quarters full at most: about one slot a block), and consecutive ids share their blocks.
TEST(IdIndexTest, IdsOfAnyPatternSpreadOverTheTable) {
    struct Case {
        const char* name;
        uint32_t first;
        int64_t step;
        size_t blocks; // the blocks the ids need (0: one an id)
    };
    const size_t n = 60000;
    const Case cases[] = {{"consecutive ids", 1, 1, n / 8},
                          {"consecutive ids from a high one", 0xF0000000u, 1, n / 8},
                          {"descending ids", 5000000, -1, n / 8},
                          {"every other id", 3, 2, n / 4},
                          {"a block's size apart", 8, 8, 0},
                          {"ids 17 apart", 1, 17, 0},
                          {"ids 1024 apart", 1, 1024, 0},
                          {"ids 65536 apart", 65536, 65536, 0},
                          {"ids 65537 apart", 1, 65537, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVIdIndex index;
        for (size_t k = 0; k < n; ++k)
            index.Add(static_cast<uint32_t>(c.first + c.step * static_cast<int64_t>(k)),
                      Object(k + 1));
        ASSERT_EQ(index.Size(), n);
        if (c.blocks) // a block more where the ids do not start at a block's first
            EXPECT_LE(index.BlocksInUse(), c.blocks + 1);
        else
            EXPECT_EQ(index.BlocksInUse(), n);
        EXPECT_LT(index.Displacement(), 2 * index.BlocksInUse());
        for (size_t k = 0; k < n; k += 7)
            EXPECT_EQ(
                index.Front(static_cast<uint32_t>(c.first + c.step * static_cast<int64_t>(k))),
                Object(k + 1));
    }
}

TEST(IdIndexTest, TheNextRegisteredTakesOverWhenTheFirstGoes) {
    QVIdIndex index;
    for (uintptr_t n = 1; n <= 4; ++n)
        index.Add(5, Object(n));
    index.Remove(5, Object(1));
    EXPECT_EQ(index.Front(5), Object(2));
    EXPECT_EQ(index.Objects(5), (std::vector<CQVObject*>{Object(2), Object(3), Object(4)}));
    index.Remove(5, Object(3));
    EXPECT_EQ(index.Objects(5), (std::vector<CQVObject*>{Object(2), Object(4)}));
    index.Remove(5, Object(9)); // not registered with it
    index.Remove(5, Object(2));
    index.Remove(5, Object(4));
    EXPECT_EQ(index.Front(5), nullptr);
    EXPECT_EQ(index.Size(), 0u);
}

} // namespace
} // namespace omtest
