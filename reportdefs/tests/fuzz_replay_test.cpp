// Every seed and finding of the report readers' fuzz target, replayed through the same checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/report_reader_check.h"

namespace {

TEST(FuzzReplay, EveryReportReaderSeedPassesTheChecks) {
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SUITE_FUZZ_SEEDS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        SCOPED_TRACE(entry.path().string());
        CheckReportReaders(bytes.data(), bytes.size());
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

} // namespace
