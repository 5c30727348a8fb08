// Replays every seed and finding of the xBase fuzz targets (fuzz/seeds/fuzz_xbase_table and
// fuzz/seeds/fuzz_xbase_index) through the same input functions the targets run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/xbase_fuzz_inputs.h"

namespace {

std::vector<std::filesystem::path> Inputs(const char* target) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(XBASE_FUZZ_SEEDS) / target))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(XbaseFuzzSeeds, TableInputs) {
    const auto files = Inputs("fuzz_xbase_table");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string data = Bytes(file);
        xbasefuzz::ReadTableInput(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    }
}

TEST(XbaseFuzzSeeds, IndexInputs) {
    const auto files = Inputs("fuzz_xbase_index");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string data = Bytes(file);
        xbasefuzz::ReadIndexInput(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    }
}

} // namespace
