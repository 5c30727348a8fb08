#include "platform/win/windows.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "modtest/modtest.h"

namespace {

// A module loaded for the length of a test.
class Loaded {
  public:
    explicit Loaded(const char* name) : h_(LoadLibraryA(name)) {}
    ~Loaded() {
        if (h_) FreeLibrary(h_);
    }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    HMODULE get() const { return h_; }

  private:
    HMODULE h_;
};

std::string ProgramPath() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string FileName(HMODULE module) {
    char buf[PATH_MAX];
    const DWORD n = GetModuleFileNameA(module, buf, sizeof buf);
    return std::string(buf, n);
}

TEST(ModuleKey, FoldsFileAndModuleNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"rowtable", "rowtable"},
        {"RowTable.DLL", "rowtable"},
        {"C:\\bin\\RowTable.DLL", "rowtable"},
        {"librowtable.so", "rowtable"},
        {"/opt/suite/bin/libRowTable.so", "rowtable"},
        {"SyncBridge.exe", "syncbridge"},
        {"library.dll", "library"}, // "lib" is a prefix only of shared object file names
        {"lib.so", "lib"},
        {"", ""},
    };
    for (const auto& [name, key] : cases) {
        char out[64];
        platform::ModuleKey(name, out, sizeof out);
        EXPECT_STREQ(out, key) << name;
    }
    char small[4];
    platform::ModuleKey("rowtable", small, sizeof small);
    EXPECT_STREQ(small, "row");
}

TEST(Modules, TheProgramIsAModuleWithItsOwnResources) {
    const HMODULE program = GetModuleHandleA(nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program, platform::ThisModule());
    EXPECT_STREQ(platform::ModuleName(program), "platform_tests");
    EXPECT_EQ(GetModuleHandleA("platform_tests"), program);
    EXPECT_EQ(GetModuleHandleA("PLATFORM_TESTS.EXE"), program);
    EXPECT_NE(FindResourceA(nullptr, "ProgramOnly", RT_RCDATA), nullptr);
    EXPECT_EQ(FileName(nullptr), ProgramPath());
    EXPECT_EQ(FileName(program), ProgramPath());
}

TEST(Modules, LoadLibraryAcceptsEveryFormOfTheName) {
    Loaded first("modtest");
    ASSERT_NE(first.get(), nullptr);
    EXPECT_STREQ(platform::ModuleName(first.get()), "modtest");
    EXPECT_EQ(GetModuleHandleA("modtest"), first.get());
    for (const char* name :
         {"MODTEST.DLL", "libmodtest.so", "C:\\Program Files\\Suite\\ModTest.dll", "ModTest"}) {
        Loaded again(name);
        EXPECT_EQ(again.get(), first.get()) << name;
    }
    // The module's file lies next to the program.
    const std::string file = FileName(first.get());
    const std::string program = ProgramPath();
    EXPECT_EQ(file, program.substr(0, program.rfind('/')) + "/libmodtest.so");
    // Loading by the full path finds the same module.
    Loaded byPath(file.c_str());
    EXPECT_EQ(byPath.get(), first.get());
}

TEST(Modules, UnknownModulesAreNotFound) {
    EXPECT_EQ(LoadLibraryA("nosuchmodule"), nullptr);
    EXPECT_EQ(LoadLibraryA(""), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA("nosuchmodule"), nullptr);
}

TEST(Modules, GetProcAddressByNameAndOrdinal) {
    Loaded mod("modtest");
    ASSERT_NE(mod.get(), nullptr);
    const FARPROC add = GetProcAddress(mod.get(), "Add");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(reinterpret_cast<int (*)(int, int)>(add)(2, 3), 5);
    EXPECT_EQ(GetProcAddress(mod.get(), MAKEINTRESOURCE(MODTEST_ORD_ADD)), add);

    const FARPROC ordinalOnly = GetProcAddress(mod.get(), MAKEINTRESOURCE(MODTEST_ORD_ONLY));
    ASSERT_NE(ordinalOnly, nullptr);
    EXPECT_EQ(reinterpret_cast<int (*)()>(ordinalOnly)(), 7);

    const FARPROC decorated = GetProcAddress(mod.get(), "_OwnString@12");
    ASSERT_NE(decorated, nullptr);

    for (const char* missing : {"add", "ADD", "Missing", "_OwnString", ""})
        EXPECT_EQ(GetProcAddress(mod.get(), missing), nullptr) << missing;
    for (WORD ordinal : {0, 3, 99, 0xFFFF})
        EXPECT_EQ(GetProcAddress(mod.get(), MAKEINTRESOURCE(ordinal)), nullptr) << ordinal;
}

TEST(Modules, ExportTablesReplaceEntriesByOrdinalAndName) {
    Loaded mod("modtest");
    ASSERT_NE(mod.get(), nullptr);
    const FARPROC add = GetProcAddress(mod.get(), "Add");
    const FARPROC name = GetProcAddress(mod.get(), "OwnName");
    const platform::ModuleExport replace[] = {{MODTEST_ORD_ADD, "Plus", name}};
    platform::RegisterModuleExports(mod.get(), replace, 1);
    EXPECT_EQ(GetProcAddress(mod.get(), MAKEINTRESOURCE(MODTEST_ORD_ADD)), name);
    EXPECT_EQ(GetProcAddress(mod.get(), "Plus"), name);
    EXPECT_EQ(GetProcAddress(mod.get(), "Add"), add); // a name not given again stays
    const platform::ModuleExport restore[] = {{MODTEST_ORD_ADD, "Add", add}};
    platform::RegisterModuleExports(mod.get(), restore, 1);
    EXPECT_EQ(GetProcAddress(mod.get(), MAKEINTRESOURCE(MODTEST_ORD_ADD)), add);
}

TEST(Modules, EachModuleSeesOnlyItsOwnResources) {
    Loaded mod("modtest");
    ASSERT_NE(mod.get(), nullptr);
    EXPECT_NE(FindResourceA(mod.get(), "ModuleOnly", RT_RCDATA), nullptr);
    EXPECT_EQ(FindResourceA(mod.get(), "ProgramOnly", RT_RCDATA), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, "ModuleOnly", RT_RCDATA), nullptr);

    char buf[64];
    EXPECT_EQ(LoadStringA(mod.get(), IDS_MODTEST_HELLO, buf, sizeof buf), 18);
    EXPECT_STREQ(buf, "Hello from modtest");
    EXPECT_EQ(LoadStringA(nullptr, IDS_MODTEST_HELLO, buf, sizeof buf), 12);
    EXPECT_STREQ(buf, "Hello, world");

    // Code inside the module reaches its own handle and resources.
    auto ownString =
        reinterpret_cast<int (*)(UINT, char*, int)>(GetProcAddress(mod.get(), "_OwnString@12"));
    auto ownName = reinterpret_cast<const char* (*)()>(GetProcAddress(mod.get(), "OwnName"));
    ASSERT_NE(ownString, nullptr);
    ASSERT_NE(ownName, nullptr);
    EXPECT_EQ(ownString(IDS_MODTEST_HELLO, buf, sizeof buf), 18);
    EXPECT_STREQ(buf, "Hello from modtest");
    EXPECT_STREQ(ownName(), "modtest");
}

TEST(Modules, AModuleFindsItselfByNameWhileItIsLoading) {
    Loaded mod("modtest");
    ASSERT_NE(mod.get(), nullptr);
    auto found = reinterpret_cast<bool (*)()>(GetProcAddress(mod.get(), "FoundSelfWhileLoading"));
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found());
}

TEST(Modules, AModuleWithoutResources) {
    Loaded plain("modplain");
    ASSERT_NE(plain.get(), nullptr);
    const BYTE* image = reinterpret_cast<const BYTE*>(1);
    size_t size = 1;
    platform::ModuleResourceImage(plain.get(), &image, &size);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(FindResourceA(plain.get(), "ProgramOnly", RT_RCDATA), nullptr);
    char buf[16] = "x";
    EXPECT_EQ(LoadStringA(plain.get(), 1, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(GetProcAddress(plain.get(), "modplain_name"), nullptr); // not in its export table
}

TEST(Modules, LoadCountsDecideWhenAModuleIsUnloaded) {
    HMODULE a = LoadLibraryA("modtest");
    ASSERT_NE(a, nullptr);
    HMODULE b = LoadLibraryA("modtest");
    EXPECT_EQ(a, b);
    EXPECT_TRUE(FreeLibrary(a));
    ASSERT_EQ(GetModuleHandleA("modtest"), a); // one load left
    EXPECT_NE(GetProcAddress(a, "Add"), nullptr);
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(GetModuleHandleA("modtest"), nullptr); // unloaded
    EXPECT_EQ(GetProcAddress(a, "Add"), nullptr);
    EXPECT_EQ(platform::ModuleName(a), nullptr);
    EXPECT_FALSE(FreeLibrary(a));

    // Loaded again, it works as before.
    Loaded again("modtest");
    ASSERT_NE(again.get(), nullptr);
    auto add = reinterpret_cast<int (*)(int, int)>(GetProcAddress(again.get(), "Add"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(40, 2), 42);
}

// Threads loading and unloading the same module: a handle LoadLibrary returns stays usable until
// its own FreeLibrary, even while other threads drop the module's last load.
TEST(Modules, ConcurrentLoadsAndFrees) {
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&failures, t] {
            for (int i = 0; i < 40; ++i) {
                HMODULE h = LoadLibraryA(i % 2 ? "modtest" : "libmodtest.so");
                auto add = reinterpret_cast<int (*)(int, int)>(GetProcAddress(h, "Add"));
                if (!h || !add || add(t, i) != t + i) ++failures;
                if (!FreeLibrary(h)) ++failures;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(Modules, ModulesLinkedToTheProgramStayLoaded) {
    const HMODULE program = GetModuleHandleA(nullptr);
    EXPECT_EQ(LoadLibraryA("platform_tests"), program);
    EXPECT_TRUE(FreeLibrary(program));
    EXPECT_TRUE(FreeLibrary(program)); // more frees than loads do no harm
    EXPECT_EQ(GetModuleHandleA(nullptr), program);
    EXPECT_NE(FindResourceA(program, "ProgramOnly", RT_RCDATA), nullptr);
}

TEST(Modules, HandlesThatNameNoModuleAreRefused) {
    int local = 0;
    const HMODULE bogus[] = {reinterpret_cast<HMODULE>(&local), reinterpret_cast<HMODULE>(0x10),
                             reinterpret_cast<HMODULE>(~uintptr_t{0})};
    for (HMODULE h : bogus) {
        EXPECT_EQ(GetProcAddress(h, "Add"), nullptr);
        EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(1)), nullptr);
        EXPECT_EQ(platform::ModuleName(h), nullptr);
        EXPECT_FALSE(FreeLibrary(h));
        EXPECT_EQ(FindResourceA(h, "ProgramOnly", RT_RCDATA), nullptr);
        char buf[16] = "x";
        EXPECT_EQ(LoadStringA(h, 1, buf, sizeof buf), 0);
        EXPECT_EQ(GetModuleFileNameA(h, buf, sizeof buf), 0u);
        platform::RegisterModuleExports(h, nullptr, 0);
        platform::UnregisterModule(h);
    }
    EXPECT_EQ(GetProcAddress(nullptr, "Add"), nullptr);
}

TEST(Modules, GetModuleFileNameCutsToTheBuffer) {
    const std::string path = ProgramPath();
    char buf[8];
    EXPECT_EQ(GetModuleFileNameA(nullptr, buf, sizeof buf), sizeof buf);
    EXPECT_EQ(std::string(buf), path.substr(0, 7));
    EXPECT_EQ(GetModuleFileNameA(nullptr, buf, 0), 0u);
}

} // namespace
