// CoGetCurrentProcess: one stable number per thread, distinct between threads.
#include <gtest/gtest.h>

#include <thread>

#include "platform/ole/objbase.h"

namespace {

TEST(CoGetCurrentProcess, StableOnAThreadAndDistinctBetweenThreads) {
    const DWORD mine = CoGetCurrentProcess();
    EXPECT_NE(mine, 0u);
    EXPECT_EQ(CoGetCurrentProcess(), mine);

    DWORD first = 0;
    DWORD second = 0;
    std::thread([&] { first = CoGetCurrentProcess(); }).join();
    std::thread([&] { second = CoGetCurrentProcess(); }).join();
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, mine);
    EXPECT_NE(second, mine);
    EXPECT_NE(second, first); // a number is not reused after its thread ended
}

} // namespace
