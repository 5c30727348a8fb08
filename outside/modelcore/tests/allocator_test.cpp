// kdm* memory blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "outside/modelcore/appserver.h"

namespace {

// Checks kdm* blocks from allocation to free: a live block is zeroed and locks to its own address,
// while foreign and freed pointers are refused.
TEST(KdmMemory, BlocksAreZeroedKeepTheirSizeAndLockToThemselves) {
    void* h = kdmAllocMem(10);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(kdmSizeMem(h), 10u);
    char* p = static_cast<char*>(kdmLockMem(h));
    ASSERT_EQ(p, h);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(p[i], 0);
    std::strcpy(p, "text");
    EXPECT_EQ(kdmUnlockMem(h), 0);
    kdmFreeMem(h);
    EXPECT_EQ(kdmSizeMem(h), 0u);
    EXPECT_EQ(kdmLockMem(h), nullptr);
}

TEST(KdmMemory, UnknownAndFreedBlocksAreRefusedHarmlessly) {
    int local = 0;
    EXPECT_EQ(kdmLockMem(&local), nullptr);
    EXPECT_NE(kdmUnlockMem(&local), 0);
    kdmFreeMem(&local);
    kdmFreeMem(nullptr);
    // A block of size zero still has an address, so a size of 0 does not tell it from a freed
    // block.
    void* h = kdmAllocMem(0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(kdmSizeMem(h), 0u);
    kdmFreeMem(h);
    kdmFreeMem(h); // a second free is ignored
}

} // namespace
