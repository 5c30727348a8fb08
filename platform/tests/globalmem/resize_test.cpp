// Resizing global and local memory blocks: growth and shrinking keep the handle and the contents,
// fixed blocks keep their handle too, the local calls share the store, and values that name no
// block are refused.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/globalmem.h"

namespace {

TEST(GlobalMemoryResize, MovableBlocksKeepTheirHandleExactSizeAndLockCount) {
    HGLOBAL h = GlobalAlloc(GHND, 10);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 10u);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(p[i], 0);
    std::memcpy(p, "abcdefghij", 10);
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h)); // not locked any more
    EXPECT_EQ(GlobalHandle(p), h);

    // Growing keeps the contents and the handle, and zero-fills what it adds when asked.
    EXPECT_EQ(GlobalReAlloc(h, 16, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 16u);
    p = static_cast<unsigned char*>(GlobalLock(h));
    EXPECT_EQ(std::memcmp(p, "abcdefghij\0\0\0\0\0\0", 16), 0);
    GlobalUnlock(h);
    // Shrinking keeps the beginning.
    EXPECT_EQ(GlobalReAlloc(h, 3, GMEM_MOVEABLE), h);
    EXPECT_EQ(std::memcmp(GlobalLock(h), "abc", 3), 0);
    GlobalUnlock(h);

    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalFree(h), h); // freed twice: the handle comes back
    EXPECT_EQ(GlobalFlags(h), static_cast<UINT>(GMEM_INVALID_HANDLE));
}

TEST(GlobalMemoryResize, AnEmptyMovableBlockHasNoAddressUntilItGrows) {
    HGLOBAL h = GlobalAlloc(GHND, 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalReAlloc(h, 4, GHND), h);
    const auto* p = static_cast<const char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, "\0\0\0\0", 4), 0);
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST(GlobalMemoryResize, FixedBlocksKeepTheirHandleWhenTheyGrow) {
    HGLOBAL h = GlobalAlloc(GPTR, 8);
    ASSERT_NE(h, nullptr);
    char* p = static_cast<char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    p[0] = 'x';
    EXPECT_EQ(GlobalHandle(p), h);
    EXPECT_EQ(GlobalReAlloc(h, 64, GMEM_ZEROINIT), h);
    p = static_cast<char*>(GlobalLock(h));
    EXPECT_EQ(p[0], 'x');
    EXPECT_EQ(p[63], 0);
    EXPECT_EQ(GlobalSize(h), 64u);
    // GMEM_MODIFY changes the attribute only.
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MODIFY | GMEM_DISCARDABLE), h);
    EXPECT_EQ(GlobalSize(h), 64u);
    EXPECT_NE(GlobalFlags(h) & GMEM_DISCARDABLE, 0u);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemoryResize, LocalBlocksAreTheSameStore) {
    HLOCAL h = LocalAlloc(LHND, 5);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(LocalSize(h), 5u);
    EXPECT_NE(LocalLock(h), nullptr);
    EXPECT_FALSE(LocalUnlock(h));
    EXPECT_EQ(LocalReAlloc(h, 9, LMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalSize(h), 9u);
    EXPECT_EQ(LocalFree(h), nullptr);
    // Values that name no block.
    for (HGLOBAL bad : {static_cast<HGLOBAL>(nullptr), reinterpret_cast<HGLOBAL>(0x1234),
                        reinterpret_cast<HGLOBAL>(&h)}) {
        EXPECT_EQ(GlobalSize(bad), 0u);
        EXPECT_EQ(GlobalLock(bad), nullptr);
        EXPECT_EQ(GlobalReAlloc(bad, 4, GMEM_MOVEABLE), nullptr);
    }
}

} // namespace
