#include "platform/win/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = ::testing::TempDir() + "platform_files_" + std::to_string(::getpid()) + ".bin";
    }
    void TearDown() override { ::unlink(path_.c_str()); }
    std::string path_;
};

TEST_F(Files, WriteSeekAndReadBack) {
    HFILE f = _lcreat(path_.c_str(), 0);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_TRUE(::fcntl(f, F_GETFD) & FD_CLOEXEC);
    EXPECT_EQ(_lwrite(f, "hello world", 11), 11u);
    EXPECT_EQ(_lwrite(f, "", 0), 0u); // writes nothing, keeps the file
    EXPECT_EQ(_llseek(f, 0, FILE_CURRENT), 11);
    EXPECT_EQ(_llseek(f, 0, FILE_END), 11);
    EXPECT_EQ(_llseek(f, -5, FILE_END), 6);
    EXPECT_EQ(_llseek(f, 2, FILE_BEGIN), 2);
    EXPECT_EQ(_llseek(f, 2, FILE_CURRENT), 4);

    char buf[32] = {};
    EXPECT_EQ(_lread(f, buf, 3), 3u);
    EXPECT_STREQ(buf, "o w");
    EXPECT_EQ(_lread(f, buf, sizeof buf), 4u); // short at the end
    EXPECT_EQ(std::string(buf, 4), "orld");
    EXPECT_EQ(_lread(f, buf, sizeof buf), 0u);
    EXPECT_EQ(_llseek(f, -1, FILE_BEGIN), HFILE_ERROR);
    EXPECT_EQ(_llseek(f, 0, 7), HFILE_ERROR);
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(_lclose(f), HFILE_ERROR);
}

TEST_F(Files, OpenModesAndCreateTruncates) {
    EXPECT_EQ(_lopen(path_.c_str(), OF_READ), HFILE_ERROR); // does not exist yet
    HFILE f = _lcreat(path_.c_str(), 0);
    ASSERT_NE(f, HFILE_ERROR);
    _lwrite(f, "0123456789", 10);
    _lclose(f);

    f = _lopen(path_.c_str(), OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "x", 1), static_cast<UINT>(HFILE_ERROR)); // read-only
    _lclose(f);

    f = _lopen(path_.c_str(), OF_READWRITE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "ab", 2), 2u); // overwrites in place
    _llseek(f, 0, FILE_BEGIN);
    char buf[16] = {};
    EXPECT_EQ(_lread(f, buf, sizeof buf), 10u);
    EXPECT_STREQ(buf, "ab23456789");
    _lclose(f);

    f = _lopen(path_.c_str(), OF_WRITE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lread(f, buf, 1), static_cast<UINT>(HFILE_ERROR)); // write-only
    _lclose(f);

    f = _lcreat(path_.c_str(), 0); // truncates
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_llseek(f, 0, FILE_END), 0);
    _lclose(f);
    EXPECT_EQ(_lopen(nullptr, OF_READ), HFILE_ERROR);
}

// A read returns what it asked for even when the data arrives in pieces.
TEST(FilesPipe, ReadCollectsPiecesUntilCountOrEnd) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::thread writer([w = fds[1]] {
        for (const char* piece : {"abc", "defg", "hi"}) {
            EXPECT_EQ(_lwrite(w, piece, static_cast<UINT>(std::char_traits<char>::length(piece))),
                      std::char_traits<char>::length(piece));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        _lclose(w);
    });
    char buf[16] = {};
    EXPECT_EQ(_lread(fds[0], buf, 5), 5u);
    EXPECT_EQ(std::string(buf, 5), "abcde");
    EXPECT_EQ(_lread(fds[0], buf, sizeof buf), 4u);
    EXPECT_EQ(std::string(buf, 4), "fghi");
    writer.join();
    _lclose(fds[0]);
}

} // namespace
