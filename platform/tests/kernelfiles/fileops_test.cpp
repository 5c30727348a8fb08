#include "platform/win/fileops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/tests/fifo_in_place.h"
#include "scratch_folder.h"

namespace {

TEST(LastError, IsKeptPerThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    DWORD other = 1;
    std::thread([&] { other = GetLastError(); }).join();
    EXPECT_EQ(other, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(FileOpen, ExistTestsForAReadableFileAndReportsWhyNot) {
    ScratchFolder dir;
    const std::string file = dir / "present.txt";
    ScratchFolder::Write(file, "abc");
    OFSTRUCT info;
    EXPECT_EQ(OpenFile(file.c_str(), &info, OF_EXIST), 1);
    EXPECT_EQ(info.cBytes, sizeof(OFSTRUCT));
    EXPECT_EQ(info.nErrCode, 0);
    EXPECT_EQ(std::string(info.szPathName), file.substr(0, OFS_MAXPATHNAME - 1));

    struct Case {
        std::string path;
        DWORD error;
    } cases[] = {
        {dir / "missing.txt", ERROR_FILE_NOT_FOUND},
        {dir / "nofolder/missing.txt", ERROR_PATH_NOT_FOUND},
        {dir.Path(), ERROR_ACCESS_DENIED}, // a folder is not a file
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(OpenFile(c.path.c_str(), &info, OF_EXIST), HFILE_ERROR) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
        EXPECT_EQ(info.nErrCode, c.error) << c.path;
    }
    EXPECT_EQ(OpenFile(file.c_str(), nullptr, OF_EXIST), 1); // the structure is optional
}

// A FIFO, or anything else that is not a file, does not exist as a file: the test answers at
// once, as for a folder, instead of waiting for a writer of the FIFO.
TEST(FileOpen, ExistRefusesAFifoAtOnce) {
    ScratchFolder dir;
    FifoInPlace fifo(dir / "target.pbl");
    ASSERT_TRUE(fifo.Made());
    OFSTRUCT info;
    HFILE result = 1;
    DWORD error = 0;
    EXPECT_TRUE(fifo.ReturnsByItself(
        [&] {
            result = OpenFile(fifo.Path().c_str(), &info, OF_EXIST);
            error = GetLastError();
        },
        std::chrono::seconds(20)))
        << "the test waited for a writer of the FIFO";
    EXPECT_EQ(result, HFILE_ERROR);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(info.nErrCode, ERROR_ACCESS_DENIED);
    EXPECT_EQ(OpenFile("/dev/null", nullptr, OF_EXIST), HFILE_ERROR); // a device
}

TEST(FileOpen, CreatesOpensAndDeletes) {
    ScratchFolder dir;
    const std::string file = dir / "made.bin";
    HFILE f = OpenFile(file.c_str(), nullptr, OF_CREATE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "hello", 5), 5u);
    _lclose(f);
    f = OpenFile(file.c_str(), nullptr, OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    char buf[8] = {};
    EXPECT_EQ(_lread(f, buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "hello");
    _lclose(f);
    EXPECT_EQ(OpenFile(file.c_str(), nullptr, OF_DELETE), 1);
    EXPECT_FALSE(ScratchFolder::Exists(file));
    EXPECT_EQ(OpenFile(file.c_str(), nullptr, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FileDelete, DeletesFilesButNeverFolders) {
    ScratchFolder dir;
    const std::string file = dir / "gone.txt";
    ScratchFolder::Write(file, "x");
    EXPECT_TRUE(DeleteFileA(file.c_str()));
    EXPECT_FALSE(ScratchFolder::Exists(file));

    EXPECT_FALSE(DeleteFileA(file.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    const std::string folder = dir / "sub";
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(DeleteFileA(folder.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(FileMove, RenamesButNeverReplaces) {
    ScratchFolder dir;
    const std::string a = dir / "a.txt", b = dir / "b.txt";
    ScratchFolder::Write(a, "first");
    EXPECT_TRUE(MoveFileA(a.c_str(), b.c_str()));
    EXPECT_FALSE(ScratchFolder::Exists(a));
    EXPECT_EQ(ScratchFolder::Read(b), "first");

    ScratchFolder::Write(a, "second");
    EXPECT_FALSE(MoveFileA(a.c_str(), b.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ScratchFolder::Read(a), "second");
    EXPECT_EQ(ScratchFolder::Read(b), "first");

    EXPECT_FALSE(MoveFileA((dir / "missing").c_str(), (dir / "c").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(MoveFileA(a.c_str(), (dir / "nofolder/c").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(ScratchFolder::Read(a), "second");

    const std::string folder = dir / "folder", moved = dir / "moved";
    std::filesystem::create_directory(folder);
    EXPECT_TRUE(MoveFileA(folder.c_str(), moved.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(moved));
}

TEST(FileMove, ReplacesWhenAskedTo) {
    ScratchFolder dir;
    const std::string a = dir / "a.txt", b = dir / "b.txt";
    ScratchFolder::Write(a, "new");
    ScratchFolder::Write(b, "old");
    EXPECT_FALSE(MoveFileExA(a.c_str(), b.c_str(), 0)); // without the flag: as MoveFile
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileExA(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(ScratchFolder::Exists(a));
    EXPECT_EQ(ScratchFolder::Read(b), "new");
    EXPECT_FALSE(MoveFileExA((dir / "missing").c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    const std::string folder = dir / "folder";
    std::filesystem::create_directory(folder);
    ScratchFolder::Write(a, "again");
    EXPECT_FALSE(MoveFileExA(a.c_str(), folder.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ScratchFolder::Read(a), "again");
}

TEST(FileMove, MovesAFileToAnotherFileSystemByCopying) {
    ScratchFolder here;
    ScratchFolder there("/dev/shm");
    struct stat a {
    }, b{};
    ASSERT_EQ(::stat(here.Path().c_str(), &a), 0);
    ASSERT_EQ(::stat(there.Path().c_str(), &b), 0);
    if (a.st_dev == b.st_dev) GTEST_SKIP() << "the test folder and /dev/shm share a file system";
    const std::string from = here / "data.bin", to = there / "data.bin";
    ScratchFolder::Write(from, std::string("\0\1\2payload", 10));
    EXPECT_TRUE(MoveFileA(from.c_str(), to.c_str()));
    EXPECT_FALSE(ScratchFolder::Exists(from));
    EXPECT_EQ(ScratchFolder::Read(to), std::string("\0\1\2payload", 10));

    ScratchFolder::Write(from, "again");
    EXPECT_FALSE(MoveFileA(from.c_str(), to.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ScratchFolder::Read(from), "again");
}

TEST(FileCopy, CopiesReplacesOrRefuses) {
    ScratchFolder dir;
    const std::string a = dir / "a.bin", b = dir / "b.bin";
    std::string big(200000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    ScratchFolder::Write(a, big);
    EXPECT_TRUE(CopyFileA(a.c_str(), b.c_str(), TRUE));
    EXPECT_EQ(ScratchFolder::Read(b), big);

    ScratchFolder::Write(a, "short");
    EXPECT_FALSE(CopyFileA(a.c_str(), b.c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(ScratchFolder::Read(b), big);
    EXPECT_TRUE(CopyFileA(a.c_str(), b.c_str(), FALSE)); // replaces, shorter
    EXPECT_EQ(ScratchFolder::Read(b), "short");

    EXPECT_FALSE(CopyFileA(a.c_str(), a.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ScratchFolder::Read(a), "short");

    EXPECT_FALSE(CopyFileA((dir / "missing").c_str(), b.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(CopyFileA(dir.Path().c_str(), (dir / "c").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(ScratchFolder::Exists(dir / "c"));
}

// A pipe where a copy's source or target should be is refused at once instead of waited on for
// its other end, and a pipe in the target's place is left where it is: a copy removes only a
// file it could not finish.
TEST(FileCopy, RefusesPipesAtOnceAndLeavesThemInPlace) {
    ScratchFolder dir;
    const std::string file = dir / "a.bin";
    ScratchFolder::Write(file, "rows");
    FifoInPlace source(dir / "source.pipe"), target(dir / "target.pipe");
    ASSERT_TRUE(source.Made() && target.Made());
    struct Case {
        const char* name;
        FifoInPlace& fifo;
        std::string from, to;
    } cases[] = {{"from a pipe", source, source.Path(), dir / "copy.bin"},
                 {"onto a pipe", target, file, target.Path()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BOOL copied = TRUE;
        EXPECT_TRUE(
            c.fifo.ReturnsByItself([&] { copied = CopyFileA(c.from.c_str(), c.to.c_str(), FALSE); },
                                   std::chrono::seconds(20)))
            << "the copy waited for the pipe's other end";
        EXPECT_FALSE(copied);
        struct stat st {};
        EXPECT_EQ(::lstat(c.fifo.Path().c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
    EXPECT_FALSE(ScratchFolder::Exists(dir / "copy.bin"));
    EXPECT_EQ(ScratchFolder::Read(file), "rows");
}

TEST(FileCallFault, FailsTheNamedCallWithoutTouchingFiles) {
    ScratchFolder dir;
    const std::string a = dir / "a", b = dir / "b";
    ScratchFolder::Write(a, "kept");
    struct Seen {
        std::string call, path;
    } seen;
    platform::SetFileCallFault(
        [](const char* call, const char* path, void* context) -> DWORD {
            auto* s = static_cast<Seen*>(context);
            s->call = call;
            s->path = path;
            return std::strcmp(call, "MoveFile") == 0 ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
        },
        &seen);
    EXPECT_FALSE(MoveFileA(a.c_str(), b.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(seen.call, "MoveFile");
    EXPECT_EQ(seen.path, a);
    EXPECT_TRUE(ScratchFolder::Exists(a));
    EXPECT_FALSE(ScratchFolder::Exists(b));
    EXPECT_TRUE(CopyFileA(a.c_str(), b.c_str(), TRUE)); // other calls go through
    EXPECT_EQ(seen.call, "CopyFile");
    platform::SetFileCallFault(nullptr, nullptr);
    EXPECT_TRUE(MoveFileA(a.c_str(), (dir / "c").c_str()));
}

} // namespace
