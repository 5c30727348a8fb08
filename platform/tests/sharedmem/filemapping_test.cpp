// Named shared memory: what one process writes another reads, and the name lives exactly as long
// as some process holds a handle or a view of it. Other processes are forked children, which
// report through their exit status.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/win/filemapping.h"
#include "platform/win/lasterror.h"

namespace {

constexpr const char* kName = "Test_SharedMem";

// Runs `body` in a child process; its result is the child's exit status (0 for success).
int InChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

bool OpensInAnotherProcess(const char* name) {
    return InChild([name] {
               HANDLE h = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name);
               if (!h) return GetLastError() == ERROR_FILE_NOT_FOUND ? 1 : 2;
               CloseHandle(h);
               return 0;
           }) == 0;
}

class FileMappingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A session of its own, so that concurrent runs never share names.
        const std::string session = "fmtest" + std::to_string(::getpid());
        ::setenv("SUITE_SESSION", session.c_str(), 1);
    }
};

TEST_F(FileMappingTest, BytesCrossProcessesBothWays) {
    HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64000, kName);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    auto* view = static_cast<char*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[0], 0);
    EXPECT_EQ(view[63999], 0);
    std::strcpy(view, "from the creator");

    const int child = InChild([] {
        HANDLE o = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, kName);
        if (!o) return 1;
        auto* v = static_cast<char*>(MapViewOfFile(o, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        if (!v) return 2;
        if (std::strcmp(v, "from the creator") != 0) return 3;
        std::strcpy(v + 100, "from the child");
        UnmapViewOfFile(v);
        CloseHandle(o);
        return 0;
    });
    EXPECT_EQ(child, 0);
    EXPECT_STREQ(view + 100, "from the child");
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(h));
}

TEST_F(FileMappingTest, NameLivesFromCreatorToLastRelease) {
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, kName), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(OpensInAnotherProcess(kName));

    HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, kName);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(OpensInAnotherProcess(kName));

    // A view holds the object after its handle is closed.
    void* view = MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_TRUE(OpensInAnotherProcess(kName));
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(OpensInAnotherProcess(kName));
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, kName), nullptr);
}

TEST_F(FileMappingTest, AnotherProcessKeepsTheObjectAfterItsCreatorLetsGo) {
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 128, kName);
        auto* v = static_cast<char*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        std::strcpy(v, "made by the child");
        UnmapViewOfFile(v);
        char c = 'r';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(done[0], &c, 1);
        CloseHandle(h);
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    HANDLE h = OpenFileMappingA(FILE_MAP_READ, FALSE, kName);
    ASSERT_NE(h, nullptr);
    (void)!::write(done[1], &c, 1);
    int status = 0;
    ::waitpid(pid, &status, 0);

    // The child is gone; this process's handle holds the object and its bytes.
    auto* v = static_cast<const char*>(MapViewOfFile(h, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v, "made by the child");
    UnmapViewOfFile(v);
    CloseHandle(h);
    EXPECT_FALSE(OpensInAnotherProcess(kName));
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        ::close(fd);
}

TEST_F(FileMappingTest, CreatingAnExistingNameOpensItAndARecreatedNameStartsZeroed) {
    HANDLE first = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 256, kName);
    ASSERT_NE(first, nullptr);
    auto* v = static_cast<char*>(MapViewOfFile(first, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    std::strcpy(v, "kept");

    HANDLE second =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1024, kName);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // The existing object keeps its size: a view past it is refused.
    EXPECT_EQ(MapViewOfFile(second, FILE_MAP_READ, 0, 0, 512), nullptr);
    auto* w = static_cast<char*>(MapViewOfFile(second, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w, "kept");

    for (void* view : {static_cast<void*>(v), static_cast<void*>(w)})
        UnmapViewOfFile(view);
    CloseHandle(first);
    CloseHandle(second);

    HANDLE again = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 256, kName);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    auto* x = static_cast<char*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 0));
    EXPECT_EQ(x[0], 0);
    UnmapViewOfFile(x);
    CloseHandle(again);
}

TEST_F(FileMappingTest, BadArgumentsAreRefused) {
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, kName),
              nullptr);
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, nullptr),
              nullptr);
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 1, 16, kName),
              nullptr);
    EXPECT_FALSE(CloseHandle(ULongToHandle(12345)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(MapViewOfFile(ULongToHandle(12345), FILE_MAP_READ, 0, 0, 0), nullptr);
    int local = 0;
    EXPECT_FALSE(UnmapViewOfFile(&local));

    // A closed handle is stale.
    HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, kName);
    ASSERT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(MapViewOfFile(h, FILE_MAP_READ, 0, 0, 0), nullptr);
}

TEST_F(FileMappingTest, NamesWithSeparatorsStayNames) {
    const char* name = "Local\\with/slash";
    HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(OpensInAnotherProcess(name));
    EXPECT_FALSE(OpensInAnotherProcess("Local\\with_slash"));
    CloseHandle(h);
}

} // namespace
