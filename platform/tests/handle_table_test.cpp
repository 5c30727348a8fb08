#include "platform/win/handle_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using platform::HandleTable;

TEST(HandleTable, HandsOutNonzeroHandlesThatFindTheirObjects) {
    HandleTable<std::string> table;
    const uint32_t a = table.Add(std::make_unique<std::string>("a"));
    const uint32_t b = table.Add(std::make_unique<std::string>("b"));
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(*table.Find(a), "a");
    EXPECT_EQ(*table.Find(b), "b");
    EXPECT_EQ(table.Find(0), nullptr);
    EXPECT_EQ(table.Find(0xFFFF), nullptr); // a slot never handed out
    EXPECT_EQ(table.Count(), 2u);
}

TEST(HandleTable, RemovedHandlesAreRefusedAndSlotsReusedOldestFirst) {
    HandleTable<int> table;
    const uint32_t a = table.Add(std::make_unique<int>(1));
    const uint32_t b = table.Add(std::make_unique<int>(2));
    const uint32_t c = table.Add(std::make_unique<int>(3));
    ASSERT_EQ(*table.Remove(a), 1);
    ASSERT_EQ(*table.Remove(b), 2);
    EXPECT_EQ(table.Find(a), nullptr);
    EXPECT_EQ(table.Remove(a), nullptr); // second removal of the same handle
    EXPECT_EQ(table.Count(), 1u);

    // a's slot was freed first, so it is reused first, under a new generation.
    const uint32_t d = table.Add(std::make_unique<int>(4));
    EXPECT_EQ(d & HandleTable<int>::kIndexMask, a & HandleTable<int>::kIndexMask);
    EXPECT_NE(d, a);
    EXPECT_EQ(table.Find(a), nullptr); // the stale handle does not name the new object
    EXPECT_EQ(*table.Find(d), 4);
    const uint32_t e = table.Add(std::make_unique<int>(5));
    EXPECT_EQ(e & HandleTable<int>::kIndexMask, b & HandleTable<int>::kIndexMask);
    EXPECT_EQ(*table.Find(c), 3);
}

TEST(HandleTable, ForEachVisitsLiveObjectsWithTheirHandles) {
    HandleTable<int> table;
    std::map<uint32_t, int> added;
    for (int i = 0; i < 5; ++i)
        added[table.Add(std::make_unique<int>(i))] = i;
    const uint32_t gone = added.begin()->first;
    table.Remove(gone);
    added.erase(gone);

    std::map<uint32_t, int> seen;
    table.ForEach([&](uint32_t h, const int& v) { seen[h] = v; });
    EXPECT_EQ(seen, added);
    EXPECT_EQ(table.Count(), added.size());
}

TEST(HandleTable, ReturnsZeroWhenFull) {
    HandleTable<int, 8> table;
    for (uint32_t i = 0; i < HandleTable<int, 8>::kMaxSlots; ++i)
        ASSERT_NE(table.Add(std::make_unique<int>(0)), 0u);
    EXPECT_EQ(table.Add(std::make_unique<int>(0)), 0u);
    EXPECT_EQ(table.Count(), (HandleTable<int, 8>::kMaxSlots));
}

TEST(HandleTable, ATaggedTableKeepsTheTopBitThroughGenerationWraps) {
    using Tagged = HandleTable<int, 20, true>;
    Tagged table;
    uint32_t h = table.Add(std::make_unique<int>(7));
    EXPECT_NE(h & 0x80000000u, 0u);
    EXPECT_EQ(table.Find(h & ~0x80000000u), nullptr); // the untagged value names nothing
    // One slot reused through every generation: the tag stays and the generation never spills
    // into it.
    for (int i = 0; i < 3000; ++i) {
        table.Remove(h);
        h = table.Add(std::make_unique<int>(i));
        ASSERT_NE(h & 0x80000000u, 0u);
        ASSERT_EQ(h & Tagged::kIndexMask, 1u);
    }
    EXPECT_EQ(*table.Find(h), 2999);
}
} // namespace
