// Memo files: the layout each format writes, texts that span blocks, and damaged memo
// references that give an error instead of a wrong text.
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "engine_fixture.h"

namespace xbasetest {
namespace {

using codebase::Format;

class Memos : public EngineTest {
  protected:
    std::string MemoPath() const { return path(format() == Format::kFoxPro ? "m.fpt" : "m.dbt"); }
    std::string Bytes(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // One memo per text, written and closed.
    void Write(const std::vector<std::string>& texts) {
        const auto id = engine->Create(path("m.dbf"), {{"NOTE", 'M', 10, 0}});
        codebase::Table* t = engine->Find(id);
        for (const auto& text : texts) {
            t->BlankPending();
            t->AssignMemo(1, text);
            ASSERT_EQ(t->Append(), 0);
        }
        ASSERT_EQ(engine->Close(id), 0);
    }
};

TEST_P(Memos, LayoutOfEachFormat) {
    Write({"abc", std::string(600, 'q')});
    const std::string m = Bytes(MemoPath());
    const auto u8 = [&](size_t i) { return unsigned(uint8_t(m[i])); };
    switch (format()) {
    case Format::kFoxPro:
        // Header: next free block (big-endian) and the block size 64; the first text at block 8.
        EXPECT_EQ(u8(6) << 8 | u8(7), 64u);
        EXPECT_EQ(std::string(m.substr(512, 8)), std::string("\0\0\0\1\0\0\0\3", 8));
        EXPECT_EQ(m.substr(520, 3), "abc");
        EXPECT_EQ(u8(3), 8u + 1 + 10); // 608 bytes of the second text take ten blocks
        break;
    case Format::kDBase4:
        EXPECT_EQ(u8(20) | u8(21) << 8, 512u);
        EXPECT_EQ(m.substr(512, 8), std::string("\xFF\xFF\x08\x00\x0B\0\0\0", 8));
        EXPECT_EQ(u8(0), 4u);
        break;
    case Format::kClipper:
        EXPECT_EQ(m.substr(512, 5), "abc\x1A\x1A");
        EXPECT_EQ(u8(0), 4u);
        break;
    }
    EXPECT_EQ(m.size() % (format() == Format::kFoxPro ? 64 : 512), 0u);
}

TEST_P(Memos, DamagedReferencesGiveAMemoError) {
    Write({"first", "second"});
    // Point the second record's memo past the end of the memo file.
    const int fd = ::open(path("m.dbf").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "    999999", 10, 32 + 32 + 1 + 11 + 1), 10);
    ::close(fd);
    const auto id = engine->Open(path("m.dbf"));
    codebase::Table* t = engine->Find(id);
    ASSERT_EQ(t->Top(), 0);
    ASSERT_NE(t->Memo(1), nullptr);
    EXPECT_EQ(*t->Memo(1), "first");
    ASSERT_EQ(t->Skip(), 0);
    EXPECT_EQ(t->Memo(1), nullptr);
    EXPECT_EQ(t->MemoLength(1), -1);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back().code, codebase::Error::kMemo);
}

TEST_P(Memos, AppendingToAnExistingMemoFileKeepsWhatItHolds) {
    Write({"one"});
    const auto id = engine->Open(path("m.dbf"));
    codebase::Table* t = engine->Find(id);
    t->BlankPending();
    t->AssignMemo(1, "two");
    ASSERT_EQ(t->Append(), 0);
    ASSERT_EQ(t->Top(), 0);
    EXPECT_EQ(*t->Memo(1), "one");
    ASSERT_EQ(t->Skip(), 0);
    EXPECT_EQ(*t->Memo(1), "two");
}

XBASE_ALL_FORMATS(Memos);

} // namespace
} // namespace xbasetest
