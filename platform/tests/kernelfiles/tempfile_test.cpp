#include "platform/win/tempfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/win/clock.h"
#include "scratch_folder.h"

namespace {

class TempFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tmpdir = std::getenv("TMPDIR");
        hadTmpdir_ = tmpdir != nullptr;
        if (tmpdir) savedTmpdir_ = tmpdir;
    }
    void TearDown() override {
        platform::SetTempDirectory("");
        platform::clock::Unpin();
        if (hadTmpdir_)
            ::setenv("TMPDIR", savedTmpdir_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

  private:
    bool hadTmpdir_ = false;
    std::string savedTmpdir_;
};

TEST_F(TempFiles, TempPathComesFromTheTestOrTheEnvironment) {
    ::setenv("TMPDIR", "/var/tmp", 1);
    char buf[MAX_PATH];
    EXPECT_EQ(GetTempPathA(sizeof buf, buf), 9u);
    EXPECT_STREQ(buf, "/var/tmp/");
    ::unsetenv("TMPDIR");
    EXPECT_EQ(GetTempPathA(sizeof buf, buf), 5u);
    EXPECT_STREQ(buf, "/tmp/");

    platform::SetTempDirectory("/some/where");
    EXPECT_EQ(GetTempPathA(sizeof buf, buf), 12u);
    EXPECT_STREQ(buf, "/some/where/");
    // Too small: the size needed, terminator included, and nothing copied.
    char small[12] = "unchanged";
    EXPECT_EQ(GetTempPathA(sizeof small, small), 13u);
    EXPECT_STREQ(small, "unchanged");
    EXPECT_EQ(GetTempPathA(0, nullptr), 13u);
}

TEST_F(TempFiles, AGivenNumberOnlyBuildsTheName) {
    ScratchFolder dir;
    char name[MAX_PATH];
    EXPECT_EQ(GetTempFileNameA(dir.Path().c_str(), "prefix", 0x1A2B3, name), 0xA2B3u);
    EXPECT_EQ(std::string(name), dir / "preA2B3.TMP");
    EXPECT_FALSE(ScratchFolder::Exists(name));
    EXPECT_EQ(GetTempFileNameA((dir.Path() + "/").c_str(), "", 7, name), 7u);
    EXPECT_EQ(std::string(name), dir / "7.TMP");
}

TEST_F(TempFiles, ANewNameFollowsThePinnedClockAndSkipsTakenNames) {
    ScratchFolder dir;
    platform::clock::Pin(0);
    platform::clock::SetTickCount(0x5FFFE);
    char name[MAX_PATH];
    EXPECT_EQ(GetTempFileNameA(dir.Path().c_str(), "zlx", 0, name), 0xFFFEu);
    EXPECT_EQ(std::string(name), dir / "zlxFFFE.TMP");
    EXPECT_TRUE(ScratchFolder::Exists(name));
    // The file made is its owner's alone, whatever the umask lets through.
    const mode_t umaskWas = ::umask(0);
    char open[MAX_PATH];
    EXPECT_EQ(GetTempFileNameA(dir.Path().c_str(), "mod", 0, open), 0xFFFEu);
    ::umask(umaskWas);
    struct stat made {};
    ASSERT_EQ(::stat(open, &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0600u);
    EXPECT_EQ(GetTempFileNameA(dir.Path().c_str(), "zlx", 0, name), 0xFFFFu);
    // Past 0xFFFF the count wraps, and 0 is never used.
    EXPECT_EQ(GetTempFileNameA(dir.Path().c_str(), "zlx", 0, name), 1u);
    EXPECT_EQ(std::string(name), dir / "zlx1.TMP");
}

TEST_F(TempFiles, NewNamesFailInAMissingOrOverlongFolder) {
    ScratchFolder dir;
    char name[MAX_PATH] = "";
    EXPECT_EQ(GetTempFileNameA((dir / "missing").c_str(), "x", 0, name), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    const std::string longFolder(MAX_PATH - 13, 'a');
    EXPECT_EQ(GetTempFileNameA(longFolder.c_str(), "x", 1, name), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
}

} // namespace
