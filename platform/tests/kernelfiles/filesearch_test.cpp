#include "platform/win/filesearch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/win/fileops.h"
#include "platform/win/profile.h"
#include "scratch_folder.h"

namespace {

// A tree standing for one machine: the current directory, the Windows and system directories
// and two PATH folders, set up for the test and put back afterwards.
class FileSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* f : {"cwd", "windows", "system", "path1", "path2"})
            std::filesystem::create_directories(root_ / f);
        oldCwd_ = std::filesystem::current_path().string();
        std::filesystem::current_path(root_ / "cwd");
        const char* path = std::getenv("PATH");
        hadPath_ = path != nullptr;
        if (path) oldPath_ = path;
        ::setenv("PATH", (root_ / "path1" + ":" + root_ / "path2").c_str(), 1);
        platform::SetWindowsDirectory(root_ / "windows");
        platform::SetSystemDirectory(root_ / "system");
    }
    void TearDown() override {
        std::filesystem::current_path(oldCwd_);
        if (hadPath_)
            ::setenv("PATH", oldPath_.c_str(), 1);
        else
            ::unsetenv("PATH");
        platform::SetWindowsDirectory("");
        platform::SetSystemDirectory("");
    }
    void Put(const std::string& relative, const std::string& bytes) {
        ScratchFolder::Write(root_ / relative, bytes);
    }

    ScratchFolder root_;
    std::string oldCwd_, oldPath_;
    bool hadPath_ = false;
};

TEST_F(FileSearch, FindsABareNameInTheWindowsOrderIgnoringCase) {
    Put("windows/PB.INI", "win");
    Put("system/dadivizi.doz", "sys");
    Put("cwd/both.txt", "cwd");
    Put("windows/both.txt", "win");
    Put("windows/order.txt", "win");
    Put("system/order.txt", "sys");
    Put("path2/late.dat", "path2");
    std::filesystem::create_directories(root_ / "path1/late.dat"); // a folder is no match
    Put("cwd/Mixed.Txt", "variant");
    Put("cwd/mixed.txt", "exact");
    Put("path1/only.dll", "path1");
    Put("path2/ONLY.DLL", "path2");

    struct Case {
        const char* name;
        const char* folder; // where it must be found, relative to the tree
        const char* file;   // the name of the file found
        const char* bytes;
    } cases[] = {
        {"pb.ini", "windows", "PB.INI", "win"},
        {"DADIVIZI.DOZ", "system", "dadivizi.doz", "sys"},
        {"both.txt", "cwd", "both.txt", "cwd"},       // the current directory comes first
        {"ORDER.TXT", "windows", "order.txt", "win"}, // then the Windows directory
        {"late.dat", "path2", "late.dat", "path2"},   // PATH folders, in order
        {"mixed.txt", "cwd", "mixed.txt", "exact"},   // the exact name before a case variant
        {"only.dll", "path1", "only.dll", "path1"},
    };
    for (const Case& c : cases) {
        const std::string expected = root_ / (std::string(c.folder) + "/" + c.file);
        OFSTRUCT info{};
        EXPECT_EQ(OpenFile(c.name, &info, OF_EXIST), 1) << c.name;
        EXPECT_EQ(info.nErrCode, 0) << c.name;
        EXPECT_EQ(std::string(info.szPathName), expected.substr(0, OFS_MAXPATHNAME - 1)) << c.name;
        EXPECT_EQ(platform::SearchFileOnPath(c.name), expected) << c.name;
        const HFILE f = OpenFile(c.name, &info, OF_READ);
        ASSERT_NE(f, HFILE_ERROR) << c.name;
        char buf[16] = {};
        _lread(f, buf, sizeof buf - 1);
        _lclose(f);
        EXPECT_STREQ(buf, c.bytes) << c.name;
    }
}

TEST_F(FileSearch, MissingNamesFailAndOnlyBareNamesAreSearched) {
    Put("windows/settings.ini", "win");
    std::filesystem::create_directories(root_ / "cwd/sub");
    const char* missing[] = {"nowhere.ini", "sub/settings.ini", "./settings.ini", "sub"};
    for (const char* name : missing) {
        OFSTRUCT info{};
        SetLastError(0);
        EXPECT_EQ(OpenFile(name, &info, OF_EXIST), HFILE_ERROR) << name;
        EXPECT_NE(info.nErrCode, 0) << name;
        EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << name;
    }
    SetLastError(0);
    EXPECT_EQ(OpenFile("nowhere.ini", nullptr, OF_READ), HFILE_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileSearch, CreatingAndDeletingActOnTheCurrentDirectoryOnly) {
    Put("windows/made.ini", "keep");
    const HFILE f = OpenFile("made.ini", nullptr, OF_CREATE);
    ASSERT_NE(f, HFILE_ERROR);
    _lclose(f);
    EXPECT_TRUE(ScratchFolder::Exists(root_ / "cwd/made.ini"));
    EXPECT_EQ(OpenFile("made.ini", nullptr, OF_DELETE), 1);
    EXPECT_FALSE(ScratchFolder::Exists(root_ / "cwd/made.ini"));
    EXPECT_EQ(OpenFile("made.ini", nullptr, OF_DELETE), HFILE_ERROR); // not searched for
    EXPECT_EQ(ScratchFolder::Read(root_ / "windows/made.ini"), "keep");
}

TEST_F(FileSearch, SystemDirectoryDefaultsInsideTheWindowsDirectory) {
    platform::SetSystemDirectory("");
    EXPECT_EQ(platform::SystemDirectory(), root_ / "windows/system");
    char buf[512];
    const UINT n = GetSystemDirectoryA(buf, sizeof buf);
    EXPECT_EQ(std::string(buf, n), root_ / "windows/system");
    EXPECT_EQ(GetSystemDirectoryA(buf, n), n + 1); // too small: the size needed
}

} // namespace
