// The three modules loaded by name, as a client loads them, in a tree whose Windows directory
// holds the application library.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "good_source.h"
#include "outside/orca/library_file.h"
#include "outside/orca/orca.h"
#include "outside/orca/orca_control.h"
#include "platform/tests/processes_at_once.h"
#include "platform/tests/fifo_in_place.h"
#include "platform/win/filesearch.h"
#include "platform/win/module.h"
#include "platform/win/profile.h"

namespace {

// Calls the modules through function pointers looked up by export name, then often reads the
// library file directly to check what reached the disk. Load fills this table, and the fixture's
// Use remembers the module so that TearDown can release it. Ready takes a session through creating
// the target, setting the library list and setting the application, the order a compile depends
// on. Listed and Reported collect what the callbacks deliver. Forced results, the call log and the
// parse count are state shared between tests, so SetUp and TearDown both call orca::ResetControl.
struct Api {
    HMODULE module = nullptr;
    OrcaSessionOpenProc open = nullptr;
    OrcaSessionCloseProc close = nullptr;
    OrcaSessionSetLibraryListProc setList = nullptr;
    OrcaSessionSetCurrentApplProc setAppl = nullptr;
    OrcaLibraryCreateProc create = nullptr;
    OrcaLibraryDirectoryProc directory = nullptr;
    OrcaLibraryEntryInformationProc information = nullptr;
    OrcaLibraryEntryExportProc exportEntry = nullptr;
    OrcaCompileEntryImportProc compile = nullptr;
};

// F is deduced from the field that receives the pointer, so the field's declared type alone
// decides how the export is called. The cast checks nothing: a field of the wrong type still
// compiles and goes wrong at the call. A name the module does not export leaves null in the field.
template <class F> void Bind(HMODULE m, const char* name, F* f) {
    *f = reinterpret_cast<F>(GetProcAddress(m, name));
}

// When the module does not load, the pointers keep their null defaults, so callers test module
// before using them. A missing export does not stop the binding: its field is null and the others
// are still filled, which the last test relies on.
Api Load(const char* dll) {
    Api api;
    api.module = LoadLibraryA(dll);
    if (!api.module) return api;
    Bind(api.module, "PBORCA_SessionOpen", &api.open);
    Bind(api.module, "PBORCA_SessionClose", &api.close);
    Bind(api.module, "PBORCA_SessionSetLibraryList", &api.setList);
    Bind(api.module, "PBORCA_SessionSetCurrentAppl", &api.setAppl);
    Bind(api.module, "PBORCA_LibraryCreate", &api.create);
    Bind(api.module, "PBORCA_LibraryDirectory", &api.directory);
    Bind(api.module, "PBORCA_LibraryEntryInformation", &api.information);
    Bind(api.module, "PBORCA_LibraryEntryExport", &api.exportEntry);
    Bind(api.module, "PBORCA_CompileEntryImport", &api.compile);
    return api;
}

// OnEntry fills the two vectors in step, so names[i] and comments[i] belong to the same entry.
struct Listed {
    std::vector<std::string> names;
    std::vector<std::string> comments;
};

// The user pointer must be the Listed passed along with this callback, as the cast is unchecked.
// Both texts are copied into strings, so the results do not depend on how long the entry lives.
// Type and name are joined into one value to compare: type 1 and name d_emp give "1:d_emp".
void WINAPI OnEntry(OrcaDirectoryEntry* entry, LPVOID user) {
    auto* listed = static_cast<Listed*>(user);
    listed->names.push_back(std::to_string(entry->entryType) + ":" + entry->name);
    listed->comments.push_back(entry->comment);
}

struct Reported {
    std::vector<std::string> errors;
};

void WINAPI OnError(OrcaCompileError* error, LPVOID user) {
    static_cast<Reported*>(user)->errors.push_back(std::string(error->messageNumber) + " " +
                                                   std::to_string(error->line) + ":" +
                                                   std::to_string(error->column));
}

// Gives a test its own directory tree and the two directories in which the modules look for the
// application library. target_ is just a path at first; Ready or the test itself creates the file.
class OrcaInterface : public ::testing::Test {
  protected:
    void SetUp() override {
        orca::ResetControl();
        // The process id keeps test runs going on at the same time out of each other's
        // directories.
        dir_ = ::testing::TempDir() + "orca_iface_" + std::to_string(::getpid());
        std::filesystem::create_directories(dir_ + "/windows");
        platform::SetWindowsDirectory(dir_ + "/windows");
        // This directory is named but not created here; the test that moves the application
        // library into it creates it first.
        platform::SetSystemDirectory(dir_ + "/system");
        // Stored under an upper-case name while the tests list it as "dadivizi.doz", so finding it
        // needs a lookup that ignores case.
        ASSERT_TRUE(orca::WriteApplicationLibrary(dir_ + "/windows/DADIVIZI.DOZ", "kadmoapp"));
        target_ = dir_ + "/target.pbl";
    }
    // Runs after a failed ASSERT in the test body as well, so modules are released and the tree is
    // removed even when a test stops halfway. The last reset keeps forced results and refused
    // loads from reaching code that runs later in this process.
    void TearDown() override {
        for (HMODULE m : loaded_)
            FreeLibrary(m);
        platform::SetWindowsDirectory("");
        platform::SetSystemDirectory("");
        std::filesystem::remove_all(dir_);
        orca::ResetControl();
    }
    // A module that failed to load is not recorded, so TearDown passes no null handle to
    // FreeLibrary.
    Api Use(const char* dll) {
        Api api = Load(dll);
        if (api.module) loaded_.push_back(api.module);
        return api;
    }
    // An open session whose list is the application library and the (new) target library, with
    // the application set.
    OrcaSession Ready(const Api& api) {
        // The target is created before the list is set, because a list naming a library that does
        // not exist is refused. The application comes last, as its library must already be in the
        // list. The checks are EXPECT, since ASSERT cannot be used in a function that returns a
        // value; a failed step therefore shows up here and again in the calling test.
        const OrcaSession s = api.open();
        EXPECT_NE(s, 0u);
        EXPECT_EQ(api.create(s, target_.c_str(), "{{Kadmo created dodudo}}"), ORCA_OK);
        // The list takes pointers to writable characters, so the names need strings of their own;
        // literals or target_.c_str() would not convert.
        std::string app = "dadivizi.doz", target = target_;
        LPSTR list[] = {app.data(), target.data()};
        EXPECT_EQ(api.setList(s, list, 2), ORCA_OK);
        EXPECT_EQ(api.setAppl(s, "dadivizi.doz", "kadmoapp"), ORCA_OK);
        return s;
    }
    // Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an
    // empty string, the same as an empty file.
    std::string FileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::string dir_, target_;
    std::vector<HMODULE> loaded_;
};

// Follows one entry through compile, directory, information and export, then lets a second module
// replace it. The source must come back byte for byte, and names must match whatever their case.
TEST_F(OrcaInterface, CompilesListsAndExportsByteForByte) {
    const Api api = Use("PBORC050.DLL");
    ASSERT_TRUE(api.module);
    const OrcaSession s = Ready(api);
    const std::string source = JoinLines(GoodSourceLines());
    Reported reported;
    ASSERT_EQ(api.compile(s, target_.c_str(), "d_emp", ORCA_ENTRY_DATAWINDOW,
                          "{{Harnwick generated Entry}} staff", source.c_str(),
                          static_cast<LONG>(source.size()), OnError, &reported),
              ORCA_OK);
    EXPECT_TRUE(reported.errors.empty());

    // Filled beforehand so that a directory call which leaves the comment alone fails the
    // comparison below.
    char comment[256] = "unchanged";
    Listed listed;
    ASSERT_EQ(api.directory(s, target_.c_str(), comment, 255, OnEntry, &listed), ORCA_OK);
    EXPECT_STREQ(comment, "{{Kadmo created dodudo}}");
    EXPECT_EQ(listed.names, std::vector<std::string>{"1:d_emp"});
    EXPECT_EQ(listed.comments, std::vector<std::string>{"{{Harnwick generated Entry}} staff"});

    OrcaEntryInformation info{};
    ASSERT_EQ(api.information(s, target_.c_str(), "D_EMP", ORCA_ENTRY_DATAWINDOW, &info), ORCA_OK);
    // The size counts the source without its terminating zero, which is why the export below needs
    // one byte more than this.
    EXPECT_EQ(info.sourceSize, static_cast<LONG>(source.size()));
    EXPECT_GT(info.objectSize, 0);
    EXPECT_STREQ(info.comment, "{{Harnwick generated Entry}} staff");

    // Exactly the source and its terminating zero fit; one byte less is refused untouched.
    std::vector<char> buffer(source.size() + 1, 'x');
    EXPECT_EQ(api.exportEntry(s, target_.c_str(), "d_emp", ORCA_ENTRY_DATAWINDOW, buffer.data(),
                              static_cast<LONG>(source.size())),
              ORCA_BUFFER_TOO_SMALL);
    EXPECT_EQ(buffer[0], 'x');
    ASSERT_EQ(api.exportEntry(s, target_.c_str(), "d_emp", ORCA_ENTRY_DATAWINDOW, buffer.data(),
                              static_cast<LONG>(buffer.size())),
              ORCA_OK);
    EXPECT_EQ(std::string(buffer.data(), source.size()), source);
    EXPECT_EQ(buffer.back(), '\0');

    // Another release's module reads the same library and replaces the entry in place.
    const Api other = Use("pborc60.dll");
    ASSERT_TRUE(other.module);
    const OrcaSession s2 = other.open();
    std::string app = "DADIVIZI.DOZ", target = target_;
    LPSTR list[] = {app.data(), target.data()};
    ASSERT_EQ(other.setList(s2, list, 2), ORCA_OK);
    ASSERT_EQ(other.setAppl(s2, "DADIVIZI.DOZ", "KADMOAPP"), ORCA_OK);
    // The null comment is stored as an empty one and replaces the earlier text, while the entry
    // keeps the spelling "d_emp" it was first stored under. One entry in the file shows that
    // "D_Emp" replaced it and was not added beside it.
    ASSERT_EQ(other.compile(s2, target_.c_str(), "D_Emp", ORCA_ENTRY_DATAWINDOW, nullptr,
                            source.c_str(), static_cast<LONG>(source.size()), nullptr, nullptr),
              ORCA_OK);
    std::string reason;
    const auto library = orca::ReadLibraryFile(target_, &reason);
    ASSERT_TRUE(library) << reason;
    ASSERT_EQ(library->entries.size(), 1u);
    EXPECT_EQ(library->entries[0].name, "d_emp");
    EXPECT_EQ(library->entries[0].comment, "");
    api.close(s);
    other.close(s2);
}

// A library created anew takes the umask; rewritten by a compile, it keeps its mode whatever the
// umask is then.
TEST_F(OrcaInterface, AWrittenLibraryKeepsItsModeAndANewOneTakesTheUmask) {
    const Api api = Use("PBORC050.DLL");
    ASSERT_TRUE(api.module);
    const std::string source = JoinLines(GoodSourceLines());
    // Keeps the permission bits with setuid, setgid and sticky, and drops the file type. A failed
    // stat gives ~0u, which no masked mode can equal, so a missing file fails the comparison.
    const auto modeOf = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
    };
    struct Case {
        mode_t createUmask, created; // the umask at the creation, the mode the library gets
        mode_t kept, writeUmask;     // the mode set before the compile, the umask at the compile
    };
    // In these cases the kept mode differs from what a new file would get under the umask of the
    // compile. With 022 a new file gets 0666 & ~022 = 0644, not 0640 or 0600; with 077 it gets
    // 0600, not 0664. A compile that replaced the file without restoring its mode would therefore
    // be noticed.
    const Case cases[] = {{022, 0644, 0640, 022}, {022, 0644, 0600, 022}, {077, 0600, 0664, 077}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.kept << " umask " << c.writeUmask);
        // Ready expects to create the target, so the library of the previous case has to go first;
        // otherwise the create would answer ORCA_LIBRARY_EXISTS.
        std::filesystem::remove(target_);
        const mode_t saved = ::umask(c.createUmask);
        const OrcaSession s = Ready(api);
        EXPECT_EQ(modeOf(target_), c.created);
        ASSERT_EQ(::chmod(target_.c_str(), c.kept), 0);
        ::umask(c.writeUmask);
        // The result is held back and checked after the umask is restored, so that a failure is
        // reported with the process's own umask in force again.
        const LONG result =
            api.compile(s, target_.c_str(), "d_emp", ORCA_ENTRY_DATAWINDOW, nullptr, source.c_str(),
                        static_cast<LONG>(source.size()), nullptr, nullptr);
        ::umask(saved);
        EXPECT_EQ(result, ORCA_OK);
        EXPECT_EQ(modeOf(target_), c.kept);
        api.close(s);
    }
}

// Two processes compile entries of their own into one library at once, every compile answering
// ORCA_OK: the library holds all of them afterwards, as each compile stores its entry in the
// library as the file holds it under the lock its write is made under.
TEST_F(OrcaInterface, CompilesOfTwoProcessesAtOnceAreAllKept) {
    const Api api = Use("PBORC050.DLL");
    ASSERT_TRUE(api.module);
    // The session is opened and the library created before the processes start, so they compete
    // over compiles alone and not over the creation.
    const OrcaSession s = Ready(api);
    const std::string source = JoinLines(GoodSourceLines());
    constexpr int kProcesses = 2, kEntries = 60;
    EXPECT_TRUE(platform_test::EachProcessSucceeds(kProcesses, [&](int p) {
        bool ok = true;
        for (int i = 0; i < kEntries; ++i) {
            const std::string name = "d_" + std::to_string(p) + "_" + std::to_string(i);
            // The compile stands to the left of &&, so it runs even after an earlier failure and
            // the remaining entries are still attempted. With the operands swapped, the first
            // failure would skip the rest.
            ok = api.compile(s, target_.c_str(), name.c_str(), ORCA_ENTRY_DATAWINDOW, "",
                             source.c_str(), static_cast<LONG>(source.size()), nullptr,
                             nullptr) == ORCA_OK &&
                 ok;
        }
        return ok;
    })) << "a compile failed";
    std::string reason;
    const auto library = orca::ReadLibraryFile(target_, &reason);
    ASSERT_TRUE(library) << reason;
    // 2 processes times 60 entries make 120. The names carry the process number, as in d_1_59, so
    // no compile replaces another's entry; a smaller count means that one write overwrote the
    // other process's work.
    EXPECT_EQ(library->entries.size(), size_t{kProcesses * kEntries});
    for (int p = 0; p < kProcesses; ++p)
        for (int i = 0; i < kEntries; ++i)
            EXPECT_NE(library->Find("d_" + std::to_string(p) + "_" + std::to_string(i),
                                    ORCA_ENTRY_DATAWINDOW),
                      nullptr)
                << p << " " << i;
    api.close(s);
}

// Processes that create one library at once: one of them creates it, the others find it there,
// and the library is the creator's.
TEST_F(OrcaInterface, OfProcessesCreatingOneLibraryAtOnceOneCreatesIt) {
    const Api api = Use("PBORC050.DLL");
    ASSERT_TRUE(api.module);
    const OrcaSession s = api.open();
    constexpr int kProcesses = 4, kLibraries = 40;
    const auto library = [&](int i) { return dir_ + "/race_" + std::to_string(i) + ".pbl"; };
    EXPECT_TRUE(platform_test::EachProcessSucceeds(kProcesses, [&](int p) {
        for (int i = 0; i < kLibraries; ++i) {
            const std::string comment = "by " + std::to_string(p);
            const int rc = api.create(s, library(i).c_str(), comment.c_str());
            // The processes share no memory, so a winner leaves an empty marker file: process 2
            // creating race_3.pbl leaves race_3.pbl.2. The parent counts the markers afterwards.
            if (rc == ORCA_OK) std::ofstream(library(i) + "." + std::to_string(p));
            if (rc != ORCA_OK && rc != ORCA_LIBRARY_EXISTS) return false;
        }
        return true;
    })) << "a create failed";
    for (int i = 0; i < kLibraries; ++i) {
        std::vector<int> creators;
        for (int p = 0; p < kProcesses; ++p)
            if (std::filesystem::exists(library(i) + "." + std::to_string(p)))
                creators.push_back(p);
        ASSERT_EQ(creators.size(), 1u) << library(i);
        std::string reason;
        const auto made = orca::ReadLibraryFile(library(i), &reason);
        ASSERT_TRUE(made) << reason;
        // The comment names the process that wrote the file, so this ties the stored library to
        // the one that was told ORCA_OK. A loser that overwrote the file would leave a different
        // number here.
        EXPECT_EQ(made->comment, "by " + std::to_string(creators[0]));
    }
    api.close(s);
}

// Two faults in one source check that the first does not end the checking. The missing semicolon
// is reported at 1:1, and the bad escape at 8:29, where the ~ of "Na~me" stands in lines[7].
TEST_F(OrcaInterface, ReportsCompileErrorsAndKeepsNothing) {
    const Api api = Use("PBORC040.DLL");
    ASSERT_TRUE(api.module);
    const OrcaSession s = Ready(api);
    std::vector<std::string> lines = GoodSourceLines();
    lines[0] = "release 6";
    lines[7] = "text( band= header text= \"Na~me\" x= \"60\" y= \"10\" height= \"20\" "
               "width= \"140\")";
    const std::string source = JoinLines(lines);
    // Taken after Ready, so it is the valid library without entries; equal bytes afterwards mean
    // that the failed compile wrote nothing into it.
    const std::string before = FileBytes(target_);
    Reported reported;
    EXPECT_EQ(api.compile(s, target_.c_str(), "d_emp", ORCA_ENTRY_DATAWINDOW, "", source.c_str(),
                          static_cast<LONG>(source.size()), OnError, &reported),
              ORCA_COMPILE_ERRORS);
    EXPECT_EQ(reported.errors, (std::vector<std::string>{"DW01 1:1", "DW12 8:29"}));
    EXPECT_EQ(FileBytes(target_), before);

    // Only the length counts: a source cut inside its text is checked as cut.
    reported.errors.clear();
    const std::string good = JoinLines(GoodSourceLines());
    EXPECT_EQ(api.compile(s, target_.c_str(), "d_emp", ORCA_ENTRY_DATAWINDOW, "", good.c_str(),
                          static_cast<LONG>(good.size() - 3), OnError, &reported),
              ORCA_COMPILE_ERRORS);
    EXPECT_EQ(reported.errors, std::vector<std::string>{"DW10 11:8"});
}

// Walks one session through its states in order, so the steps cannot be rearranged: each expected
// answer depends on the calls before it.
TEST_F(OrcaInterface, CompilingNeedsTheApplicationLibraryAndApplication) {
    const Api api = Use("PBORC050.DLL");
    ASSERT_TRUE(api.module);
    const OrcaSession s = api.open();
    ASSERT_EQ(api.create(s, target_.c_str(), ""), ORCA_OK);
    EXPECT_EQ(api.create(s, target_.c_str(), ""), ORCA_LIBRARY_EXISTS);
    const std::string source = JoinLines(GoodSourceLines());
    auto compile = [&] {
        return api.compile(s, target_.c_str(), "d_emp", ORCA_ENTRY_DATAWINDOW, "", source.c_str(),
                           static_cast<LONG>(source.size()), nullptr, nullptr);
    };
    EXPECT_EQ(compile(), ORCA_NOT_IN_LIST);
    std::string app = "dadivizi.doz", target = target_, missing = "nowhere.doz";
    LPSTR withMissing[] = {missing.data(), target.data()};
    // A refused list leaves the session without one, as the valid list is accepted right after it.
    // Once a list is set, setting it again is refused, even with the same names.
    EXPECT_EQ(api.setList(s, withMissing, 2), ORCA_NO_LIBRARY);
    LPSTR list[] = {app.data(), target.data()};
    EXPECT_EQ(api.setList(s, list, 2), ORCA_OK);
    EXPECT_EQ(api.setList(s, list, 2), ORCA_ALREADY_SET);
    EXPECT_EQ(compile(), ORCA_NO_APPLICATION);
    // Three ways to be refused: a name the application library does not hold, a library in the
    // list without that application, and a library outside the list. None of them uses up the one
    // setting, since the correct call afterwards still succeeds.
    EXPECT_EQ(api.setAppl(s, "dadivizi.doz", "otherapp"), ORCA_NO_APPLICATION);
    EXPECT_EQ(api.setAppl(s, target_.c_str(), "kadmoapp"), ORCA_NO_APPLICATION);
    EXPECT_EQ(api.setAppl(s, "nowhere.doz", "kadmoapp"), ORCA_NOT_IN_LIST);
    EXPECT_EQ(api.setAppl(s, "dadivizi.doz", "kadmoapp"), ORCA_OK);
    EXPECT_EQ(api.setAppl(s, "dadivizi.doz", "kadmoapp"), ORCA_ALREADY_SET);
    EXPECT_EQ(compile(), ORCA_OK);
    // The application library found in the system directory just as well.
    std::filesystem::create_directories(dir_ + "/system");
    std::filesystem::rename(dir_ + "/windows/DADIVIZI.DOZ", dir_ + "/system/dadivizi.doz");
    // A new session is needed because the first already has its list and application. It finds the
    // library under its new place and spelling.
    const OrcaSession s2 = api.open();
    EXPECT_NE(s2, s);
    EXPECT_EQ(api.setList(s2, list, 2), ORCA_OK);
    EXPECT_EQ(api.setAppl(s2, "dadivizi.doz", "kadmoapp"), ORCA_OK);
    api.close(s2);
    // While the session was open this repeated call would have answered ORCA_ALREADY_SET, so the
    // answer shows that the closed session is no longer known.
    EXPECT_EQ(api.setAppl(s2, "dadivizi.doz", "kadmoapp"), ORCA_BAD_SESSION);
}

TEST_F(OrcaInterface, DamagedLibrariesGiveAnErrorNeverACrash) {
    const Api api = Use("PBORC050.DLL");
    ASSERT_TRUE(api.module);
    const OrcaSession s = Ready(api);
    const std::string good = FileBytes(target_);
    // From an empty file to near misses: a short beginning, plain text, a valid library with one
    // byte too many and one with its last two bytes gone. The extra byte must be refused as well
    // as the missing ones.
    const std::string damaged[] = {"", "KDLB", "not a library at all", good + "?",
                                   good.substr(0, good.size() - 2)};
    for (const std::string& bytes : damaged) {
        std::ofstream(target_, std::ios::binary | std::ios::trunc) << bytes;
        Listed listed;
        char comment[256];
        EXPECT_EQ(api.directory(s, target_.c_str(), comment, 256, OnEntry, &listed),
                  ORCA_BAD_LIBRARY);
        OrcaEntryInformation info{};
        EXPECT_EQ(api.information(s, target_.c_str(), "d_emp", 1, &info), ORCA_BAD_LIBRARY);
        const std::string source = JoinLines(GoodSourceLines());
        EXPECT_EQ(api.compile(s, target_.c_str(), "d_emp", 1, "", source.c_str(),
                              static_cast<LONG>(source.size()), nullptr, nullptr),
                  ORCA_BAD_LIBRARY);
        EXPECT_EQ(FileBytes(target_), bytes); // left as it was
    }
    Listed listed;
    EXPECT_EQ(api.directory(s, (dir_ + "/none.pbl").c_str(), nullptr, 0, OnEntry, &listed),
              ORCA_NO_LIBRARY);
    const std::string longName(64, 'n');
    const std::string source = JoinLines(GoodSourceLines());
    // The target still holds the last damaged bytes, yet the answer is ORCA_BAD_ARGUMENT: the
    // 64-character name is refused before the library's content matters.
    EXPECT_EQ(api.compile(s, target_.c_str(), longName.c_str(), 1, "", source.c_str(),
                          static_cast<LONG>(source.size()), nullptr, nullptr),
              ORCA_BAD_ARGUMENT);
}

// Opening a FIFO for reading normally blocks until something opens it for writing, so a module
// that simply opened the path would hang here. The calls run under a limit of 20 seconds, and
// their results are kept outside the lambda to be compared once it has returned.
TEST_F(OrcaInterface, AFifoInPlaceOfALibraryIsRefusedAtOnce) {
    const Api api = Use("PBORC050.DLL");
    ASSERT_TRUE(api.module);
    const OrcaSession s = api.open();
    FifoInPlace fifo(target_);
    ASSERT_TRUE(fifo.Made());
    int listedResult = 0, listResult = 0, informationResult = 0;
    EXPECT_TRUE(fifo.ReturnsByItself(
        [&] {
            Listed listed;
            listedResult = api.directory(s, target_.c_str(), nullptr, 0, OnEntry, &listed);
            std::string app = "dadivizi.doz", target = target_;
            LPSTR list[] = {app.data(), target.data()};
            // The application library comes first in the list and is valid, so ORCA_BAD_LIBRARY
            // can only be the answer for the FIFO.
            listResult = api.setList(s, list, 2);
            OrcaEntryInformation info{};
            informationResult = api.information(s, target_.c_str(), "d_emp", 1, &info);
        },
        std::chrono::seconds(20)))
        << "a call waited for a writer of the FIFO";
    EXPECT_EQ(listedResult, ORCA_BAD_LIBRARY);
    EXPECT_EQ(listResult, ORCA_BAD_LIBRARY);
    EXPECT_EQ(informationResult, ORCA_BAD_LIBRARY);
    api.close(s);
}

// Listing a library and reading each of its entries parses the file once while it stays as it
// was; a change in place, or a new file in its place, is read afresh.
TEST_F(OrcaInterface, AnUnchangedLibraryIsParsedOnceForAllItsCalls) {
    const Api api = Use("PBORC050.DLL");
    ASSERT_TRUE(api.module);
    const OrcaSession s = api.open();
    orca::Library library;
    library.comment = "many";
    for (int i = 0; i < 40; ++i)
        library.entries.push_back(
            {"d_" + std::to_string(i), 1, 0, "", "source " + std::to_string(i), "object"});
    ASSERT_TRUE(orca::WriteLibraryFile(target_, library));
    // A file changed within the last moments is read at every call, as a second change in the
    // same tick of the file system's clock could leave it looking the same: let it settle.
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    // Starts the parse count afresh after the library has been written. The session opened above
    // stays usable across the reset.
    orca::ResetControl();
    Listed listed;
    ASSERT_EQ(api.directory(s, target_.c_str(), nullptr, 0, OnEntry, &listed), ORCA_OK);
    ASSERT_EQ(listed.names.size(), 40u);
    // Folds the result code into the string, so one comparison covers both outcomes: the source of
    // an entry, or "error " and the number when the export fails.
    auto exported = [&](const std::string& name) {
        char buffer[64] = {};
        const int r = api.exportEntry(s, target_.c_str(), name.c_str(), 1, buffer, sizeof buffer);
        return r == ORCA_OK ? std::string(buffer) : "error " + std::to_string(r);
    };
    for (int i = 0; i < 40; ++i) {
        OrcaEntryInformation info{};
        const std::string name = "D_" + std::to_string(i); // found ignoring case
        ASSERT_EQ(api.information(s, target_.c_str(), name.c_str(), 1, &info), ORCA_OK);
        EXPECT_EQ(info.sourceSize, static_cast<LONG>(("source " + std::to_string(i)).size()));
        EXPECT_EQ(exported(name), "source " + std::to_string(i));
    }
    EXPECT_EQ(exported("d_40"), "error " + std::to_string(ORCA_NO_ENTRY));
    // One directory call, 40 information calls, 40 exports and the failed lookup of d_40 together
    // account for a single parse.
    EXPECT_EQ(orca::LibraryParses(), 1u);

    {
        std::string bytes = FileBytes(target_);
        std::fstream file(target_, std::ios::in | std::ios::out | std::ios::binary);
        // Finds entry 7 alone, as "source 17" does not contain "source 7" and the numbers stop at
        // 39. The replacement has the same length, so the file's size stays the same and the
        // change must be noticed by other means. The braces close the stream, which writes the
        // bytes out before the next export.
        file.seekp(static_cast<std::streamoff>(bytes.find("source 7")));
        file << "SOURCE 7";
    }
    EXPECT_EQ(exported("d_7"), "SOURCE 7");
    EXPECT_EQ(orca::LibraryParses(), 2u);

    library.entries.push_back({"d_40", 1, 0, "", "source 40", "object"});
    ASSERT_TRUE(orca::WriteLibraryFile(target_, library));
    EXPECT_EQ(exported("d_40"), "source 40");
    // The library in memory never saw the edit made in the file, so writing it brings back the
    // lower-case text. Reading that text shows that the earlier parse was dropped for this entry
    // too.
    EXPECT_EQ(exported("d_7"), "source 7");
    api.close(s);
}

// Forced results are set per module and export, and a forced call returns without touching the
// caller's buffer. It is still logged, with its arguments and the forced result.
TEST_F(OrcaInterface, LogsCallsAndFailsOnDemand) {
    orca::ForceResult("pborc050", "PBORCA_LibraryEntryExport", -2);
    orca::ForceResult("pborc050", "PBORCA_SessionSetLibraryList", -2);
    const Api api = Use("PBORC050.DLL");
    ASSERT_TRUE(api.module);
    const OrcaSession s = api.open();
    std::string app = "dadivizi.doz";
    LPSTR list[] = {app.data()};
    EXPECT_EQ(api.setList(s, list, 1), -2);
    char buffer[16] = "untouched";
    EXPECT_EQ(api.exportEntry(s, target_.c_str(), "d_emp", 1, buffer, sizeof buffer), -2);
    EXPECT_STREQ(buffer, "untouched");
    // Another module is not affected; a switch for every module is.
    const Api other = Use("PBORC60.DLL");
    // The inner open() is evaluated before the export, so it comes first in the log. No library
    // was created in this test, which gives ORCA_NO_LIBRARY, logged as -3.
    EXPECT_EQ(other.exportEntry(other.open(), target_.c_str(), "d_emp", 1, buffer, sizeof buffer),
              ORCA_NO_LIBRARY);
    orca::ForceResult("", "PBORCA_SessionOpen", -1);
    EXPECT_EQ(other.open(), 0u);
    EXPECT_EQ(api.open(), 0u);

    const std::vector<std::string> log = orca::CallLog();
    // Both modules number their first session 1, so sessions are counted per module. The export
    // line shows the buffer's size of 16 in place of its content, and an open forced to fail is
    // logged as 0, the session it returned.
    const std::vector<std::string> expected = {
        "pborc050 PBORCA_SessionOpen() = 1",
        "pborc050 PBORCA_SessionSetLibraryList(1, \"dadivizi.doz\", 1) = -2",
        "pborc050 PBORCA_LibraryEntryExport(1, \"" + target_ + "\", \"d_emp\", 1, 16) = -2",
        "pborc60 PBORCA_SessionOpen() = 1",
        "pborc60 PBORCA_LibraryEntryExport(1, \"" + target_ + "\", \"d_emp\", 1, 16) = -3",
        "pborc60 PBORCA_SessionOpen() = 0",
        "pborc050 PBORCA_SessionOpen() = 0",
    };
    EXPECT_EQ(log, expected);
}

// The switches are set before the modules are loaded. A withheld export gives a null pointer while
// the rest of that module stays bound, and the other module keeps its own export. The log holds
// the refusal alone, so loads that succeed leave no line in it.
TEST_F(OrcaInterface, AModuleCanLackAnExportOrRefuseToLoad) {
    orca::WithoutExport("pborc60", "PBORCA_SessionOpen");
    orca::RefuseLoad("pborc040");
    EXPECT_EQ(LoadLibraryA("PBORC040.DLL"), nullptr);
    const Api lacking = Use("PBORC60.DLL");
    ASSERT_TRUE(lacking.module);
    EXPECT_EQ(lacking.open, nullptr);
    EXPECT_NE(lacking.compile, nullptr);
    const Api whole = Use("PBORC050.DLL");
    ASSERT_TRUE(whole.module);
    EXPECT_NE(whole.open, nullptr);
    EXPECT_EQ(orca::CallLog(), std::vector<std::string>{"pborc040 refused to load"});
}

} // namespace
