// A program that is not itself a suite module (no module_entry, no resources): the platform
// gives it a program record of its own.
#include "platform/win/windows.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>

namespace {

// A null name and the program's own name must lead to the same handle, and asking again must not
// create another.
TEST(PlainProgram, GetsADefaultModuleWithoutResources) {
    const HMODULE program = GetModuleHandleA(nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), program);
    EXPECT_STREQ(platform::ModuleName(program), "platform_plain_tests");
    EXPECT_EQ(GetModuleHandleA("platform_plain_tests"), program);

    char path[PATH_MAX];
    // readlink writes no terminator, so the path is used only together with its length n.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
    ASSERT_GT(n, 0);
    char name[PATH_MAX];
    EXPECT_EQ(GetModuleFileNameA(nullptr, name, sizeof name), static_cast<DWORD>(n));
    EXPECT_EQ(std::string(name), std::string(path, static_cast<size_t>(n)));

    EXPECT_EQ(FindResourceA(nullptr, "ProgramOnly", RT_RCDATA), nullptr);
    // Starts non-empty so that the empty text afterwards proves LoadStringA wrote a terminator.
    char buf[16] = "x";
    EXPECT_EQ(LoadStringA(nullptr, 1, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
}

TEST(PlainProgram, LoadsModulesFromItsFolder) {
    HMODULE mod = LoadLibraryA("modtest");
    ASSERT_NE(mod, nullptr);
    EXPECT_NE(mod, GetModuleHandleA(nullptr));
    // Found through the loaded module's handle, so its resources are indexed separately from the
    // program's.
    EXPECT_NE(FindResourceA(mod, "ModuleOnly", RT_RCDATA), nullptr);
    EXPECT_TRUE(FreeLibrary(mod));
}

} // namespace
