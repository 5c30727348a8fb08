/*
 * Checks the crt_ heap functions through their public calls alone: blocks are allocated, measured
 * with crt_msize, resized and freed, and crt_is_heap_block must tell live block starts from other
 * pointers. Each test frees what it allocates, so none depends on another. The last one expects
 * the process to die and therefore runs its statement in a child process.
 */
#include "platform/win/crtheap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(CrtHeap, BlocksKnowTheirExactSizeAndAreAligned) {
    for (size_t size : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{4095},
                        size_t{1} << 20}) {
        SCOPED_TRACE(size);
        void* p = crt_malloc(size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        EXPECT_EQ(crt_msize(p), size);
        EXPECT_TRUE(crt_is_heap_block(p));
        std::memset(p, 0xAB, size); // the whole size is usable
        crt_free(p);
    }
}

TEST(CrtHeap, EmptyBlocksAreDistinct) {
    void* a = crt_malloc(0);
    void* b = crt_malloc(0);
    // Both blocks are still live here; after a free, the same address could rightly come back.
    EXPECT_NE(a, b);
    crt_free(a);
    crt_free(b);
}

TEST(CrtHeap, CallocZeroesAndRefusesOverflow) {
    auto* p = static_cast<unsigned char*>(crt_calloc(7, 9));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(crt_msize(p), 63u);
    for (int i = 0; i < 63; ++i)
        ASSERT_EQ(p[i], 0);
    crt_free(p);
    // The product does not fit in size_t, so a plain multiplication would wrap and request the
    // wrong size.
    EXPECT_EQ(crt_calloc(SIZE_MAX / 2, 3), nullptr);
    // Only 4 more bytes fit before size_t wraps, so adding bookkeeping larger than that to the
    // size would turn this into a tiny request.
    EXPECT_EQ(crt_malloc(SIZE_MAX - 4), nullptr);
}

TEST(CrtHeap, ReallocKeepsContentAndTracksTheNewSize) {
    auto* p = static_cast<unsigned char*>(crt_malloc(10));
    for (int i = 0; i < 10; ++i)
        p[i] = static_cast<unsigned char>(i + 1);

    p = static_cast<unsigned char*>(crt_realloc(p, 100000)); // grows, most likely moves
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(crt_msize(p), 100000u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(p[i], i + 1);

    // Shrinking to 3 keeps bytes 0 to 2, so p[2] is the last one that may be read.
    p = static_cast<unsigned char*>(crt_realloc(p, 3));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(crt_msize(p), 3u);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[2], 3);

    EXPECT_EQ(crt_realloc(p, 0), nullptr); // frees the block

    void* q = crt_realloc(nullptr, 5); // allocates
    EXPECT_EQ(crt_msize(q), 5u);
    crt_free(q);
}

TEST(CrtHeap, RecognisesOnlyLiveBlocksOfItsOwn) {
    EXPECT_FALSE(crt_is_heap_block(nullptr));
    EXPECT_EQ(crt_msize(nullptr), 0u);
    crt_free(nullptr); // no effect

    alignas(16) unsigned char local[64] = {};
    // The pointer is 16-byte aligned and has 32 bytes of the array before it, so alignment alone
    // cannot rule it out.
    EXPECT_FALSE(crt_is_heap_block(local + 32));

    std::vector<unsigned char> other(64);
    EXPECT_FALSE(crt_is_heap_block(other.data()));

    auto* p = static_cast<unsigned char*>(crt_malloc(64));
    EXPECT_TRUE(crt_is_heap_block(p));
    EXPECT_FALSE(crt_is_heap_block(p + 16)); // inside a block, not its start
    crt_free(p);
    EXPECT_FALSE(crt_is_heap_block(p)); // freed
}

TEST(CrtHeapDeathTest, FreeingForeignMemoryStops) {
    // The threadsafe style starts the test binary afresh for the child instead of continuing from
    // a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    alignas(16) static unsigned char local[64];
    EXPECT_DEATH(crt_free(local + 32), "not a live block");
}

} // namespace
