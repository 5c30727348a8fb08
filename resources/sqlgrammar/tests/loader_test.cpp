// The loader: chunks joined in directory order into one block, the host's pointers set into it,
// the handle in the first entry; an empty list; a missing directory; the size limit; discarding.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/desk/desk.h"
#include "resources/sqlgrammar/sqlgrammar.h"

namespace {

// The chunks of a directory, read directly.
std::vector<std::pair<WORD, WORD>> Directory(WORD id) {
    std::vector<std::pair<WORD, WORD>> out;
    const HRSRC res = sqltab_FindResource(nullptr, MAKEINTRESOURCEA(id), RT_RCDATA);
    if (!res) return out;
    const auto* p = static_cast<const BYTE*>(LockResource(sqltab_LoadResource(nullptr, res)));
    for (size_t at = 0;; at += 4) {
        const WORD chunk = static_cast<WORD>(p[at] | (p[at + 1] << 8));
        if (!chunk) break;
        out.emplace_back(chunk, static_cast<WORD>(p[at + 2] | (p[at + 3] << 8)));
    }
    return out;
}

std::vector<BYTE> Chunk(WORD id) {
    const HRSRC res = sqltab_FindResource(nullptr, MAKEINTRESOURCEA(id), RT_RCDATA);
    const auto* p = static_cast<const BYTE*>(LockResource(sqltab_LoadResource(nullptr, res)));
    return {p, p + SizeofResource(GetModuleHandleA("sqlgrammar"), res)};
}

class Loader : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        hnsql_set_rc_handle(GetModuleHandleA(nullptr));
    }
    void TearDown() override {
        desk::Reset();
        desk::SetQuiet(false);
    }
};

TEST_F(Loader, TheLibraryAnswersItsVersionAndExports) {
    EXPECT_EQ(sqltab_Version(), 241u);
    const HMODULE lib = GetModuleHandleA("sqlgrammar");
    for (const char* name :
         {"sqltab_Version", "hnsql_set_rc_handle", "sqltab_load_resources",
          "sqltab_discard_resources", "sqltab_FindResource", "sqltab_LoadResource"})
        EXPECT_NE(GetProcAddress(lib, name), nullptr) << name;
    EXPECT_EQ(hnsql_set_rc_handle(nullptr), nullptr);
}

TEST_F(Loader, EightDirectoriesGiveEightPointersIntoOneBlockInDirectoryOrder) {
    for (DWORD first : {DWORD{SQLTAB_SCRIPT_DIRECTORY}, DWORD{SQLTAB_MODEL_DIRECTORY}}) {
        SCOPED_TRACE(first);
        const short* tables[8] = {};
        sqltab_entry list[9];
        for (int i = 0; i < 8; ++i)
            list[i] = {first + static_cast<DWORD>(i), &tables[i],
                       reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(0x55))};
        list[8] = {0, nullptr, nullptr};
        auto* block = static_cast<const BYTE*>(sqltab_load_resources(list));
        ASSERT_NE(block, nullptr);
        ASSERT_NE(list[0].block, nullptr);
        for (int i = 1; i < 8; ++i)
            EXPECT_EQ(list[i].block, nullptr);
        size_t offset = 0;
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(reinterpret_cast<const BYTE*>(tables[i]), block + offset) << i;
            for (const auto& [chunk, length] : Directory(static_cast<WORD>(first + i))) {
                const std::vector<BYTE> bytes = Chunk(chunk);
                ASSERT_EQ(bytes.size(), length);
                EXPECT_EQ(std::memcmp(block + offset, bytes.data(), length), 0) << chunk;
                offset += length;
            }
        }
        EXPECT_EQ(GlobalSize(list[0].block), offset);
        EXPECT_LT(offset, size_t{SQLTAB_MAX_JOINED});
        // The second table starts where the first one's bytes end.
        size_t first_length = 0;
        for (const auto& c : Directory(static_cast<WORD>(first)))
            first_length += c.second;
        EXPECT_EQ(reinterpret_cast<const BYTE*>(tables[1]) - block,
                  static_cast<std::ptrdiff_t>(first_length));
        sqltab_discard_resources(list);
        EXPECT_EQ(list[0].block, nullptr);
    }
    EXPECT_TRUE(desk::MessageBoxes().empty());
}

TEST_F(Loader, AnEmptyListGivesABlockOfOneZeroByte) {
    sqltab_entry list[1] = {{0, nullptr, nullptr}};
    auto* block = static_cast<const BYTE*>(sqltab_load_resources(list));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 0);
    ASSERT_NE(list[0].block, nullptr);
    EXPECT_EQ(GlobalSize(list[0].block), 1u);
    sqltab_discard_resources(list);
    EXPECT_EQ(list[0].block, nullptr);
    // Without a handle, discarding does nothing (and a second discard is harmless).
    sqltab_discard_resources(list);
    sqltab_discard_resources(nullptr);
    EXPECT_EQ(sqltab_load_resources(nullptr), nullptr);
}

// The joined tables must stay below 65535 bytes: at that size the loader tells the user, returns
// null, and leaves the block with the pointers set, for discarding.
TEST_F(Loader, JoinedTablesOf64KOrMoreAreReportedAndGiveNull) {
    const DWORD action = SQLTAB_SCRIPT_DIRECTORY + 1; // the largest table
    size_t actionBytes = 0;
    for (const auto& c : Directory(static_cast<WORD>(action)))
        actionBytes += c.second;
    ASSERT_GT(actionBytes, 0u);
    const size_t copies = (SQLTAB_MAX_JOINED + actionBytes - 1) / actionBytes;
    std::vector<const short*> tables(copies, nullptr);
    std::vector<sqltab_entry> list;
    for (size_t i = 0; i < copies; ++i)
        list.push_back({action, &tables[i], nullptr});
    list.push_back({0, nullptr, nullptr});
    ASSERT_GE(copies * actionBytes, size_t{SQLTAB_MAX_JOINED});

    EXPECT_EQ(sqltab_load_resources(list.data()), nullptr);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "Parser Table Size Exceeds 64K!");
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "Kadmo Internal Error");
    EXPECT_TRUE(desk::MessageBoxes()[0].type & MB_SYSTEMMODAL);
    ASSERT_NE(list[0].block, nullptr);
    EXPECT_EQ(GlobalSize(list[0].block), copies * actionBytes);
    for (size_t i = 1; i < copies; ++i)
        EXPECT_EQ(reinterpret_cast<const BYTE*>(tables[i]) -
                      reinterpret_cast<const BYTE*>(tables[0]),
                  static_cast<std::ptrdiff_t>(i * actionBytes));
    sqltab_discard_resources(list.data());
    EXPECT_EQ(list[0].block, nullptr);

    // One table less stays below the limit and loads.
    desk::Reset();
    desk::SetQuiet(true);
    if (copies > 1 && (copies - 1) * actionBytes < SQLTAB_MAX_JOINED) {
        list[copies - 1] = {0, nullptr, nullptr};
        EXPECT_NE(sqltab_load_resources(list.data()), nullptr);
        EXPECT_TRUE(desk::MessageBoxes().empty());
        sqltab_discard_resources(list.data());
    }
}

TEST_F(Loader, AMissingDirectoryGivesNullAndLeavesTheBlockForDiscarding) {
    const short* tables[3] = {};
    sqltab_entry list[4] = {{SQLTAB_SCRIPT_DIRECTORY, &tables[0], nullptr},
                            {4321, &tables[1], nullptr},
                            {SQLTAB_SCRIPT_DIRECTORY + 1, &tables[2], nullptr},
                            {0, nullptr, nullptr}};
    EXPECT_EQ(sqltab_load_resources(list), nullptr);
    EXPECT_NE(tables[0], nullptr);
    EXPECT_EQ(tables[1], nullptr);
    EXPECT_EQ(tables[2], nullptr);
    ASSERT_NE(list[0].block, nullptr);
    sqltab_discard_resources(list);
    EXPECT_EQ(list[0].block, nullptr);
    // A directory id beyond 16 bits names nothing.
    sqltab_entry wide[2] = {{0x10000 + SQLTAB_SCRIPT_DIRECTORY, &tables[0], nullptr},
                            {0, nullptr, nullptr}};
    EXPECT_EQ(sqltab_load_resources(wide), nullptr);
    sqltab_discard_resources(wide);
}

} // namespace
