// The index of objects by id: ids come and go in any order (a load registers consecutive ids, an
// update switches them, a close takes them out) and every id still registered is found with its
// objects in registration order; an id taken out is not found.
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

std::vector<CQVObject*> Listed(const QVIdObjects& list) {
    std::vector<CQVObject*> out;
    list.ForEach([&out](CQVObject* o) { out.push_back(o); });
    return out;
}

// The index against a plain map through the same steps.
void Check(const QVIdIndex& index, const std::map<uint32_t, std::vector<CQVObject*>>& model) {
    ASSERT_EQ(index.Size(), model.size());
    size_t seen = 0;
    index.ForEach([&](uint32_t id, const QVIdObjects& list) {
        ++seen;
        auto it = model.find(id);
        ASSERT_NE(it, model.end()) << id;
        EXPECT_EQ(Listed(list), it->second) << id;
    });
    EXPECT_EQ(seen, model.size());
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
            if (random() % 3 != 0) {
                CQVObject* o = Object(next++);
                index.Insert(id).push_back(o);
                model[id].push_back(o);
            } else if (QVIdObjects* list = index.Find(id)) {
                ASSERT_EQ(model.count(id), 1u);
                std::vector<CQVObject*>& mine = model[id];
                CQVObject* gone = mine[random() % mine.size()];
                list->Remove(gone);
                mine.erase(std::find(mine.begin(), mine.end(), gone));
                if (list->empty()) {
                    index.Erase(id);
                    model.erase(id);
                }
            } else {
                ASSERT_EQ(model.count(id), 0u) << id;
            }
            if (round % 1000 == 0) Check(index, model);
        }
        Check(index, model);
        for (const auto& [id, objects] : model) {
            const QVIdObjects* list = index.Find(id);
            ASSERT_NE(list, nullptr) << id;
            EXPECT_EQ(list->front(), objects.front()) << id;
        }
        // Everything out again, in key order: each erase leaves the rest found.
        while (!model.empty()) {
            const uint32_t id = model.begin()->first;
            index.Erase(id);
            model.erase(model.begin());
            EXPECT_EQ(index.Find(id), nullptr) << id;
            if (model.size() % 500 == 0) Check(index, model);
        }
        EXPECT_EQ(index.Size(), 0u);
    }
}

TEST(IdIndexTest, TheNextRegisteredTakesOverWhenTheFirstGoes) {
    QVIdObjects list;
    list.push_back(Object(1));
    list.push_back(Object(2));
    list.push_back(Object(3));
    list.Remove(Object(1));
    EXPECT_EQ(list.front(), Object(2));
    EXPECT_EQ(Listed(list), (std::vector<CQVObject*>{Object(2), Object(3)}));
    list.Remove(Object(3));
    list.Remove(Object(2));
    EXPECT_TRUE(list.empty());
    QVIdIndex index;
    EXPECT_EQ(index.Find(5), nullptr);
    index.Erase(5); // nothing to take out
    EXPECT_EQ(index.Size(), 0u);
}

} // namespace
} // namespace omtest
