// The address map of the script build and review: every address finds the value it was given,
// through growth and whatever bits the addresses share; an address never given finds nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "update/address_map.h"

namespace {

using objmodel::AddressMap;

TEST(AddressMap, EveryAddressKeepsItsValueThroughGrowth) {
    // Addresses a word apart, a page apart (the low bits all alike) and a large odd stride.
    std::vector<char> memory(1 << 22);
    for (size_t stride : {size_t{8}, size_t{4096}, size_t{100003}}) {
        SCOPED_TRACE(stride);
        for (bool reserved : {false, true}) {
            const size_t count = memory.size() / stride / 2;
            AddressMap<size_t> map;
            if (reserved) map.Reserve(count);
            for (size_t i = 0; i < count; ++i)
                map[&memory[i * stride * 2 % memory.size()]] = i + 1;
            ASSERT_EQ(map.size(), count);
            for (size_t i = 0; i < count; ++i) {
                const size_t* found = map.Find(&memory[i * stride * 2 % memory.size()]);
                ASSERT_TRUE(found) << i;
                ASSERT_EQ(*found, i + 1) << i;
                // The address halfway to the next is none of them.
                ASSERT_EQ(map.Find(&memory[(i * stride * 2 + stride) % memory.size()]), nullptr);
            }
        }
    }
}

TEST(AddressMap, TheNullAddressIsAKeyLikeAnyOther) {
    int a = 0, b = 0;
    AddressMap<int> map;
    EXPECT_EQ(map.Find(nullptr), nullptr);
    EXPECT_EQ(map.Find(&a), nullptr);
    map[nullptr] = 7;
    map[&a] = 1;
    map[&a] += 1; // the same entry again
    ASSERT_NE(map.Find(nullptr), nullptr);
    EXPECT_EQ(*map.Find(nullptr), 7);
    EXPECT_EQ(*map.Find(&a), 2);
    EXPECT_EQ(map.Find(&b), nullptr);
    EXPECT_EQ(map.size(), 2u);
}

} // namespace
