// Global memory blocks: handles that fit 32 bits, lock counts of movable blocks, exact sizes,
// discarded blocks, and stale or foreign handles that every call refuses.
#include "platform/win/globalmem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(GlobalMemory, AMovableBlockCountsItsLocks) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 22);
    ASSERT_NE(block, nullptr);
    EXPECT_LE(reinterpret_cast<UINT_PTR>(block), 0xFFFFFFFFu); // fits a 32-bit field
    EXPECT_EQ(GlobalSize(block), 22u);
    EXPECT_EQ(GlobalFlags(block), GMEM_DDESHARE);

    auto* first = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(first[i], 0) << i;
    std::memcpy(first, "twenty-two bytes here!", 22);
    EXPECT_EQ(GlobalLock(block), first); // the same address on every lock
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);

    EXPECT_TRUE(GlobalUnlock(block)); // still locked once
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block)); // not locked any more
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(std::memcmp(GlobalLock(block), "twenty-two bytes here!", 22), 0);

    EXPECT_EQ(GlobalFree(block), nullptr); // a locked block is freed too
}

TEST(GlobalMemory, AFixedBlockHasNoLockCount) {
    const HGLOBAL block = GlobalAlloc(GPTR, 8);
    ASSERT_NE(block, nullptr);
    void* address = GlobalLock(block);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(GlobalFlags(block), 0u);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GlobalSize(block), 8u);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, SizeZeroGivesADiscardedMovableBlockAndAnAddressForAFixedOne) {
    const HGLOBAL movable = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(movable, nullptr);
    EXPECT_EQ(GlobalLock(movable), nullptr);
    EXPECT_EQ(GlobalSize(movable), 0u);
    EXPECT_EQ(GlobalFlags(movable), GMEM_DISCARDED);
    EXPECT_EQ(GlobalFree(movable), nullptr);

    const HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 0);
    ASSERT_NE(fixed, nullptr);
    EXPECT_NE(GlobalLock(fixed), nullptr);
    EXPECT_EQ(GlobalSize(fixed), 0u);
    EXPECT_EQ(GlobalFree(fixed), nullptr);
}

TEST(GlobalMemory, StaleForeignAndNullHandlesAreRefused) {
    const HGLOBAL block = GlobalAlloc(GHND, 4);
    ASSERT_EQ(GlobalFree(block), nullptr);
    int local = 0;
    const HGLOBAL foreign = static_cast<HGLOBAL>(&local);
    for (HGLOBAL bad : {block, foreign, static_cast<HGLOBAL>(ULongToHandle(7))}) {
        EXPECT_EQ(GlobalLock(bad), nullptr);
        EXPECT_FALSE(GlobalUnlock(bad));
        EXPECT_EQ(GlobalSize(bad), 0u);
        EXPECT_EQ(GlobalFlags(bad), GMEM_INVALID_HANDLE);
        EXPECT_EQ(GlobalFree(bad), bad); // failure gives the handle back
    }
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
}

TEST(GlobalMemory, UnknownFlagsAreRefused) {
    EXPECT_EQ(GlobalAlloc(0x0001u, 16), nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_INVALID_HANDLE, 16), nullptr);
}

TEST(GlobalMemory, ReusedSlotsGiveNewHandles) {
    // A freed handle is not handed out again right away, and a block freed while another
    // lives leaves the other untouched.
    std::vector<HGLOBAL> handles;
    for (int i = 0; i < 64; ++i) {
        const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
        ASSERT_NE(h, nullptr);
        std::memset(GlobalLock(h), i, 16);
        GlobalUnlock(h);
        handles.push_back(h);
    }
    const HGLOBAL first = handles.front();
    EXPECT_EQ(GlobalFree(first), nullptr);
    const HGLOBAL again = GlobalAlloc(GMEM_MOVEABLE, 16);
    EXPECT_NE(again, first);
    EXPECT_EQ(GlobalSize(first), 0u);
    for (size_t i = 1; i < handles.size(); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(GlobalLock(handles[i]));
        EXPECT_EQ(bytes[15], static_cast<unsigned char>(i));
        GlobalUnlock(handles[i]);
        GlobalFree(handles[i]);
    }
    GlobalFree(again);
}

} // namespace
