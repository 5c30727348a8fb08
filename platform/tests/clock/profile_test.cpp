/*
 * Exercises the Windows profile (INI) calls on real files, so results are checked both through the
 * API and as raw bytes on disk. Each test gets its own scratch folder, which the fixture also
 * installs as the Windows directory; a bare name such as "sample.ini" therefore resolves there.
 * Tests usually lay down exact bytes with Put, call the API, then compare through Get, Read and
 * Files. The Windows directory setting is shared by the whole process, so TearDown has to reset
 * it. Later tests cover locking between processes, links, permissions, FIFOs and memory use.
 */
#include "platform/win/profile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/tests/allocation_meter.h"
#include "platform/tests/processes_at_once.h"
#include "platform/tests/fifo_in_place.h"

namespace {

namespace fs = std::filesystem;

// Gives every test an empty folder of its own, so file names can repeat between tests and Files
// can be compared with a complete list.
class Profile : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X's inside this very string, so it must be a writable copy, and
        // it holds the real folder name only after the call.
        std::string pattern = (fs::temp_directory_path() / "profile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        platform::SetWindowsDirectory(dir_.string());
    }
    void TearDown() override {
        platform::SetWindowsDirectory("");
        // The error_code overloads report failure instead of throwing, so a cleanup problem does
        // not turn into a test failure. Owner rights are restored on the top folder only; a test
        // that locks a subfolder has to unlock it itself or remove_all cannot empty it.
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // bytes are on file before the next API call, and binary mode keeps LF and CRLF as given.
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // A file that cannot be opened gives an empty string, the same as an empty file, so a test
    // that cares about existence should check Files too.
    std::string Get(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Lists the direct children only, subfolders included by name but not their contents.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted. The order is by byte,
        // which puts capitals first: "KADMO.INI" comes before "win.ini".
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// Cuts the buffer at the count the call returned, not at the first NUL, so lists keep their inner
// NULs and a wrong count shows up as a wrong string. The '#' filling makes bytes that were counted
// but not written visible.
std::string Read(const char* section, const char* key, const char* def, const char* file,
                 DWORD size = 256, DWORD* result = nullptr) {
    std::string buf(size + 4, '#');
    const DWORD n = GetPrivateProfileStringA(section, key, def, buf.data(), size, file);
    if (result) *result = n;
    return buf.substr(0, n);
}

// The odd spacing, matched and mismatched quotes and the empty value are what the expectations
// below depend on. \xE9 is a single code page 1252 byte, e with an acute accent, not UTF-8.
constexpr const char* kSample = "; settings of the tool\n"
                                "[Settings]\n"
                                "  Name =  Alpha Beta  \n"
                                "Quoted= \"  padded  \" \n"
                                "Single='x'\n"
                                "Mismatch=\"abc'\n"
                                "Empty=\n"
                                "Count=42\n"
                                "\n"
                                "[Caf\xE9]\n"
                                "Name=beta\n";

TEST_F(Profile, ReadsValuesWithWindowsRules) {
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        const char* expected;
    };
    // The default follows its own rules: trailing blanks are cut from it, as "fallback  " gives
    // "fallback", and a null default reads as empty.
    const Case cases[] = {
        {"settings", "NAME", "d", "Alpha Beta"}, // names are case-blind, values trimmed
        {" Settings ", " name ", "d", "Alpha Beta"},
        {"Settings", "Quoted", "d", "  padded  "}, // one pair of quotes goes
        {"Settings", "Single", "d", "x"},
        {"Settings", "Mismatch", "d", "\"abc'"},
        {"Settings", "Empty", "d", ""}, // present but empty: not the default
        {"Settings", "Missing", "fallback  ", "fallback"},
        {"Settings", "Missing", nullptr, ""},
        {"Nowhere", "Name", "d", "d"},
        {"CAF\xC9", "name", "d", "beta"}, // 1252 case folding
    };
    // The whole table runs once per line-end style; a carriage return left on a CRLF line would
    // show up as an extra character in the value.
    for (const char* lineEnd : {"\n", "\r\n"}) {
        std::string text = kSample;
        // Compared as std::string because comparing the two char pointers would compare addresses,
        // not text.
        if (std::string(lineEnd) == "\r\n") {
            std::string crlf;
            for (char c : text)
                crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
            text = crlf;
        }
        Put("sample.ini", text);
        for (const Case& c : cases) {
            EXPECT_EQ(Read(c.section, c.key, c.def, "sample.ini"), c.expected)
                << c.section << "/" << c.key << (lineEnd[0] == '\r' ? " CRLF" : " LF");
        }
    }
    // A full path reaches the same file as the bare name did.
    EXPECT_EQ(Read("Settings", "Name", "d", PathOf("sample.ini").c_str()), "Alpha Beta");
    EXPECT_EQ(Read("Settings", "Name", "d", "missing.ini"), "d");
}

// A line without '=' is an entry with an empty value: it reads as empty (not the default), in
// full and in a buffer of one byte, and shows in its section as the bare key.
TEST_F(Profile, AKeyWithoutEqualsReadsAsEmpty) {
    // "Last" also ends the file without a line end, so the final entry must be recognised at end
    // of file too.
    Put("bare.ini", "[Settings]\nBare\nAfter=1\n[Other]\nLast");
    for (const auto& [section, key] : {std::pair{"Settings", "Bare"}, std::pair{"Other", "Last"}}) {
        // Starts at a value no correct call gives here, so the 0 checked below has to come from
        // the call.
        DWORD n = 99;
        EXPECT_EQ(Read(section, key, "d", "bare.ini", 256, &n), "") << key;
        EXPECT_EQ(n, 0u);
        // One byte has room for the terminator alone: the '#' must become NUL while the returned
        // length stays 0.
        char one[1] = {'#'};
        EXPECT_EQ(GetPrivateProfileStringA(section, key, "d", one, 1, "bare.ini"), 0u);
        EXPECT_EQ(one[0], '\0');
    }
    char list[64] = {};
    // 13 is "Bare" plus its NUL (5) and "After=1" plus its NUL (8). The extra NUL that closes the
    // list is not counted.
    ASSERT_EQ(GetPrivateProfileSectionA("Settings", list, sizeof list, "bare.ini"), 13u);
    EXPECT_EQ(std::string(list, 13), std::string("Bare\0After=1\0", 13));
}

TEST_F(Profile, ListsAndTruncation) {
    Put("sample.ini", kSample);
    struct Case {
        const char* section;
        const char* key;
        DWORD size;
        std::string expected; // including the NULs
        DWORD result;
    };
    using namespace std::string_literals;
    // A single value is cut to size - 1 characters plus one NUL, a list to size - 2 plus two. With
    // size 12 the section list keeps "Settings", its NUL and "C", which is 10, then two NULs. At
    // size 15 the full list of 14 counted characters and the closing NUL fit exactly. Listing the
    // keys of an absent section gives an empty list, not the default.
    const Case cases[] = {
        {"Settings", "Name", 100, "Alpha Beta"s, 10},
        {"Settings", "Name", 11, "Alpha Beta"s, 10},
        {"Settings", "Name", 6, "Alpha"s, 5}, // size - 1
        {"Settings", "Missing", 4, "not"s, 3},
        {nullptr, nullptr, 100, "Settings\0Caf\xE9\0\0"s, 14},
        {nullptr, nullptr, 15, "Settings\0Caf\xE9\0\0"s, 14},
        {nullptr, nullptr, 12, "Settings\0C\0\0"s, 10}, // size - 2
        {"SETTINGS", nullptr, 100, "Name\0Quoted\0Single\0Mismatch\0Empty\0Count\0\0"s, 40},
        {"Settings", nullptr, 8, "Name\0Q\0\0"s, 6},
        {"Nowhere", nullptr, 10, "\0\0"s, 0},
    };
    for (const Case& c : cases) {
        // The four bytes beyond the size passed to the call are guards; any write past the end
        // changes their '#'.
        std::string buf(c.size + 4, '#');
        const DWORD n = GetPrivateProfileStringA(c.section, c.key, "not there", buf.data(), c.size,
                                                 "sample.ini");
        EXPECT_EQ(n, c.result) << (c.section ? c.section : "(sections)") << " size " << c.size;
        EXPECT_EQ(buf.substr(0, c.expected.size()), c.expected)
            << (c.section ? c.section : "(sections)") << " size " << c.size;
        EXPECT_EQ(buf.substr(c.size), "####"); // nothing past the buffer
    }

    char section[128];
    // Unlike a single read, the section call leaves quotes on the values. Blanks around the key
    // and at the ends of the value still go: "  Name =  Alpha Beta  " is listed as "Name=Alpha
    // Beta". The comparison takes n + 1 characters to include the closing NUL.
    DWORD n = GetPrivateProfileSectionA("settings", section, sizeof section, "sample.ini");
    EXPECT_EQ(std::string(section, n + 1),
              "Name=Alpha Beta\0Quoted=\"  padded  \"\0Single='x'\0Mismatch=\"abc'\0Empty=\0"
              "Count=42\0\0"s);
    // The first entry takes 16 characters with its NUL, so "Qu" brings the count to 18, which is
    // size - 2, and two NULs fill the rest.
    n = GetPrivateProfileSectionA("settings", section, 20, "sample.ini");
    EXPECT_EQ(n, 18u);
    EXPECT_EQ(std::string(section, 20), "Name=Alpha Beta\0Qu\0\0"s);
}

TEST_F(Profile, ReadsIntegers) {
    struct Case {
        const char* value;
        UINT expected;
    };
    // Parsing takes an optional sign and leading digits and stops at the first other character,
    // after quotes and blanks are gone. Without a digit the default 77 is returned, so an empty
    // value gives the default here although the string call returns it as empty. Negative numbers
    // come back wrapped to unsigned.
    const Case cases[] = {
        {"42", 42}, {"-7", UINT(-7)}, {"+5", 5}, {"12abc", 12}, {"\"9\"", 9},
        {" 8 ", 8}, {"abc", 77},      {"", 77},  {"-", 77},     {"007", 7},
    };
    for (const Case& c : cases) {
        // The lower-case section and key are read back as "N" and "V", so the integer call is held
        // to case-blind names as well.
        Put("n.ini", std::string("[n]\r\nv=") + c.value + "\r\n");
        EXPECT_EQ(GetPrivateProfileIntA("N", "V", 77, "n.ini"), c.expected) << c.value;
    }
    // The default is signed but the result is not, so -3 comes back as its unsigned equivalent.
    EXPECT_EQ(GetPrivateProfileIntA("n", "other", -3, "n.ini"), UINT(-3));
    EXPECT_EQ(GetPrivateProfileIntA("n", "v", 5, "missing.ini"), 5u);
}

TEST_F(Profile, WritesKeepEveryOtherLineAsItWas) {
    // LF and CRLF lines are mixed on purpose: any rewrite that normalised line ends would fail the
    // byte comparison. The text after ';' on the x line belongs to the value.
    const std::string original = "; head comment\n"
                                 "[A]\n"
                                 "x = 1 ; not a comment\n"
                                 "; about y\n"
                                 "y=2\n"
                                 "\n"
                                 "[B]\r\n"
                                 "z=3\r\n"
                                 "  odd line without equals\r\n"
                                 "\r\n";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    };
    // A changed line keeps its own line end, as "y=two" keeps LF, while an added line gets CRLF
    // even among LF lines, as "w=new" does. Matching ignores case, and the key's spelling in the
    // file is kept when the caller's differs.
    const Case cases[] = {
        // A changed value rewrites only its own line.
        {"a", "Y", "two",
         "; head comment\n[A]\nx = 1 ; not a comment\n; about y\ny=two\n\n"
         "[B]\r\nz=3\r\n  odd line without equals\r\n\r\n"},
        // A new key follows the section's last entry.
        {"A", "w", "new",
         "; head comment\n[A]\nx = 1 ; not a comment\n; about y\ny=2\n"
         "w=new\r\n\n[B]\r\nz=3\r\n  odd line without equals\r\n\r\n"},
        // A null value deletes the key.
        {"A", "X", nullptr,
         "; head comment\n[A]\n; about y\ny=2\n\n"
         "[B]\r\nz=3\r\n  odd line without equals\r\n\r\n"},
        // A null key deletes the section, header to the next header.
        {"a", nullptr, nullptr,
         "; head comment\n[B]\r\nz=3\r\n  odd line without equals\r\n"
         "\r\n"},
        // A new section goes at the end.
        {"C", "k", "v", original + "[C]\r\nk=v\r\n"},
        // Deleting what is not there changes nothing.
        {"C", "k", nullptr, original},
        {"C", nullptr, nullptr, original},
    };
    for (const Case& c : cases) {
        // Every case starts from the same bytes, so no case depends on the edit before it.
        Put("edit.ini", original);
        // Deleting an absent key or section must also answer TRUE; the last two cases rely on
        // that.
        EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, "edit.ini"))
            << c.section << "/" << (c.key ? c.key : "(null)");
        EXPECT_EQ(Get("edit.ini"), c.expected) << c.section << "/" << (c.key ? c.key : "(null)");
    }
    EXPECT_EQ(Files(), std::vector<std::string>{"edit.ini"}); // no temporary file left

    // A last line without its line end gets one before the new line.
    Put("short.ini", "[A]\nx=1");
    ASSERT_TRUE(WritePrivateProfileStringA("A", "y", "2", "short.ini"));
    EXPECT_EQ(Get("short.ini"), "[A]\nx=1\r\ny=2\r\n");
}

// A rewrite keeps the file's permission bits, and what an interrupted write left beside the file
// (its temporary file) is cleared by the next write.
TEST_F(Profile, ARewriteKeepsTheModeAndClearsAnInterruptedWritesLeftover) {
    Put("kept.ini", "[A]\nx=1\n");
    // Set explicitly because the mode of a newly made file depends on the process's umask.
    ASSERT_EQ(chmod(PathOf("kept.ini").c_str(), 0640), 0);
    // This is the name the next write uses for its temporary file. Its half-written value must
    // neither reach kept.ini nor stay in the folder.
    Put("kept.ini.writing", "[A]\nx=half");
    ASSERT_TRUE(WritePrivateProfileStringA("A", "x", "2", "kept.ini"));
    EXPECT_EQ(Get("kept.ini"), "[A]\nx=2\n");
    struct stat st {};
    ASSERT_EQ(stat(PathOf("kept.ini").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permission bits
    // alone.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Files(), std::vector<std::string>{"kept.ini"});
}

// Two processes write 200 keys each to one profile, every call answering TRUE: all 400 keys are
// in the file afterwards, as each write reads the file under the lock it writes under.
TEST_F(Profile, TwoProcessesWritingOneProfileKeepEveryKey) {
    constexpr int kProcesses = 2, kKeys = 200;
    EXPECT_TRUE(platform_test::EachProcessSucceeds(kProcesses, [&](int p) {
        bool ok = true;
        for (int i = 0; i < kKeys; ++i) {
            const std::string key = "k" + std::to_string(p) + "_" + std::to_string(i);
            // The call stands before "&& ok" so that it still runs after an earlier failure; the
            // other way round, one FALSE would skip all the remaining writes.
            ok = WritePrivateProfileStringA("Shared", key.c_str(), key.c_str(), "shared.ini") && ok;
        }
        return ok;
    })) << "a write answered FALSE";
    int missing = 0;
    for (int p = 0; p < kProcesses; ++p) {
        for (int i = 0; i < kKeys; ++i) {
            const std::string key = "k" + std::to_string(p) + "_" + std::to_string(i);
            // Each key was written with its own name as value, so this counts lost keys and also
            // keys that ended up with another key's value.
            missing += Read("Shared", key.c_str(), "", "shared.ini") != key;
        }
    }
    EXPECT_EQ(missing, 0) << "keys written and answered TRUE are not in the file";
    EXPECT_EQ(Files(), std::vector<std::string>{"shared.ini"});
}

// A profile that is a symbolic link is written through it: the link stays, the file it names is
// changed (and made, when there is none yet).
TEST_F(Profile, AProfileThatIsALinkIsWrittenThroughIt) {
    fs::create_directory(dir_ / "real");
    Put("real/linked.ini", "[A]\nx=1\n");
    // A relative target is resolved from the link's folder, not from the process's working
    // directory, so this link checks that the write follows it correctly. The next one is absolute
    // and points at a file that does not exist yet.
    fs::create_symlink("real/linked.ini", dir_ / "linked.ini");
    fs::create_symlink(dir_ / "real/made.ini", dir_ / "made.ini");
    ASSERT_TRUE(WritePrivateProfileStringA("A", "y", "2", "linked.ini"));
    ASSERT_TRUE(WritePrivateProfileStringA("B", "z", "3", "made.ini"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "linked.ini"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "made.ini"));
    EXPECT_EQ(Get("real/linked.ini"), "[A]\nx=1\ny=2\r\n");
    EXPECT_EQ(Get("real/made.ini"), "[B]\r\nz=3\r\n");
    EXPECT_EQ(Read("A", "y", "", "linked.ini"), "2");
    // Neither link may be replaced by a plain file, and no temporary file may be left beside them.
    EXPECT_EQ(Files(), (std::vector<std::string>{"linked.ini", "made.ini", "real"}));
}

// A folder that may be written and searched but not listed takes profile writes.
TEST_F(Profile, AProfileInAFolderThatMayNotBeListedIsWritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
    fs::create_directory(dir_ / "unlisted");
    Put("unlisted/kept.ini", "[A]\nx=1\n");
    // 0300 leaves the owner write and search rights without read, so opening a file by its exact
    // name works while listing the folder fails.
    ASSERT_EQ(chmod(PathOf("unlisted").c_str(), 0300), 0);
    const BOOL changed =
        WritePrivateProfileStringA("A", "x", "2", PathOf("unlisted/kept.ini").c_str());
    const BOOL made = WritePrivateProfileStringA("A", "x", "1", PathOf("unlisted/new.ini").c_str());
    // The rights go back before any result is checked, because TearDown restores only the top
    // folder and could not list this one to delete it.
    ASSERT_EQ(chmod(PathOf("unlisted").c_str(), 0700), 0);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(made);
    EXPECT_EQ(Get("unlisted/kept.ini"), "[A]\nx=2\n");
    EXPECT_EQ(Get("unlisted/new.ini"), "[A]\r\nx=1\r\n");
}

TEST_F(Profile, CreatesFilesInTheWindowsDirectory) {
    char folder[512];
    const UINT n = GetWindowsDirectoryA(folder, sizeof folder);
    EXPECT_EQ(std::string(folder, n), dir_.string());
    // The first call returned the length without the NUL. A buffer of exactly that length has no
    // room for the terminator, so the answer is n + 1 instead.
    EXPECT_EQ(GetWindowsDirectoryA(folder, n), n + 1); // too small: the size needed

    ASSERT_TRUE(WritePrivateProfileStringA("VB Client", "Physical", "1", "KADMO.INI"));
    // File, section and key names all ignore case, so this goes into the existing KADMO.INI and
    // the spelling first written stays. Blanks in the value are written as given; they are trimmed
    // only on reading, as the two checks below show.
    ASSERT_TRUE(WritePrivateProfileStringA("vb client", "Other", " spaced ", "kadmo.ini"));
    // The calls without a file name work on win.ini in the Windows directory.
    ASSERT_TRUE(WriteProfileStringA("windows", "load", "x"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"KADMO.INI", "win.ini"}));
    EXPECT_EQ(Get("KADMO.INI"), "[VB Client]\r\nPhysical=1\r\nOther= spaced \r\n");
    EXPECT_EQ(GetPrivateProfileIntA("VB CLIENT", "physical", 0, "Kadmo.Ini"), 1u);
    EXPECT_EQ(Read("VB Client", "Other", "", "kadmo.ini"), "spaced");
    char buf[8];
    EXPECT_EQ(GetProfileStringA("Windows", "LOAD", "", buf, sizeof buf), 1u);
    EXPECT_STREQ(buf, "x");
    EXPECT_EQ(GetProfileIntA("windows", "missing", 3), 3u);

    // A name with a folder is used as it is.
    fs::create_directory(dir_ / "sub");
    ASSERT_TRUE(WritePrivateProfileStringA("s", "k", "v", PathOf("sub/own.ini").c_str()));
    EXPECT_EQ(Get("sub/own.ini"), "[s]\r\nk=v\r\n");
}

TEST_F(Profile, ReadOnlyAndUnreachableFilesAreLeftAlone) {
    Put("ro.ini", "[s]\nk=old\n");
    fs::permissions(dir_ / "ro.ini", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "new", "ro.ini"));
    // Deleting a section is a rewrite too and must be refused in the same way.
    EXPECT_FALSE(WritePrivateProfileStringA("s", nullptr, nullptr, "ro.ini"));
    EXPECT_EQ(Get("ro.ini"), "[s]\nk=old\n");
    EXPECT_EQ(Read("s", "k", "", "ro.ini"), "old");

    // Missing parent folders are not created; the write fails.
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", PathOf("no/such/dir.ini").c_str()));
    // A null section lists the sections when reading but is an error when writing, and must not
    // create x.ini, as the final listing confirms.
    EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "k", "v", "x.ini"));
    // A folder bearing the profile's name fails writes and reads as a file without entries, so the
    // default comes back.
    fs::create_directory(dir_ / "folder.ini");
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", "folder.ini"));
    EXPECT_EQ(Read("s", "k", "def", "folder.ini"), "def");
    EXPECT_EQ(Files(), (std::vector<std::string>{"folder.ini", "ro.ini"}));
}

TEST_F(Profile, AFifoInPlaceOfTheFileIsAFileThatCannotBeRead) {
    // Opening a FIFO for reading normally blocks until someone opens it for writing, so a plain
    // open of the profile would hang here.
    FifoInPlace fifo(PathOf("PB.INI"));
    ASSERT_TRUE(fifo.Made());
    std::string value, whole, names;
    // These three start at values that differ from the results expected below, so the checks
    // cannot pass unless the calls ran.
    UINT number = 0;
    DWORD section = 1;
    BOOL written = TRUE;
    EXPECT_TRUE(fifo.ReturnsByItself(
        [&] {
            value = Read("Data Window", "new_form_color", "16777215", "PB.INI");
            names = Read(nullptr, nullptr, "", "PB.INI");
            number = GetPrivateProfileIntA("Data Window", "width", 7, "PB.INI");
            char buffer[16];
            section = GetPrivateProfileSectionA("Data Window", buffer, sizeof buffer, "PB.INI");
            whole = platform::ReadProfileString("Visual Basic", "ConnectString", "", "PB.INI");
            written = WritePrivateProfileStringA("Visual Basic", "ConnectString", "x", "PB.INI");
        },
        std::chrono::seconds(20)))
        << "a read waited for a writer of the FIFO";
    EXPECT_EQ(value, "16777215");
    EXPECT_EQ(names, "");
    EXPECT_EQ(number, 7u);
    EXPECT_EQ(section, 0u);
    EXPECT_EQ(whole, "");
    EXPECT_FALSE(written);
}

// A file of a million blank lines before its one section: reading or changing it holds little
// more than the file (and the changed file), not a record of every line.
TEST_F(Profile, ReadingAndWritingHoldLittleMoreThanTheFile) {
    std::string text;
    for (int i = 0; i < (1 << 20); ++i)
        text += "\r\n";
    text += "[Data Window]\r\nnew_form_color=255\r\n";
    Put("PB.INI", text);
    // The change has to stay last: it replaces 255 by 256, and the earlier cases expect 255. Both
    // values have three digits, so the file keeps its size.
    struct Case {
        const char* what;
        std::function<void()> call;
        size_t files; // the texts of the file the call holds at once
    } cases[] = {
        {"a value", [] { EXPECT_EQ(Read("Data Window", "new_form_color", "0", "PB.INI"), "255"); },
         1},
        {"the sections",
         [] { EXPECT_STREQ(Read(nullptr, nullptr, "", "PB.INI").c_str(), "Data Window"); }, 1},
        {"an integer",
         [] {
             EXPECT_EQ(GetPrivateProfileIntA("Data Window", "new_form_color", 0, "PB.INI"), 255u);
         },
         1},
        {"a change",
         [] {
             EXPECT_TRUE(
                 WritePrivateProfileStringA("Data Window", "new_form_color", "256", "PB.INI"));
         },
         2},
    };
    for (const Case& c : cases) {
        // Metering restarts for each case, after the large text is built and written, so that
        // setup does not count towards the peak.
        allocation_meter::Start();
        c.call();
        // The text is a little over 2 MiB, so a read may peak at about that plus 64 KiB, and a
        // change at twice the text plus 64 KiB. Even one pointer of 8 bytes per line would add 8
        // MiB and break either limit.
        EXPECT_LT(allocation_meter::PeakSinceStart(), c.files * text.size() + (64 << 10)) << c.what;
    }
}

// A value as long as the file, read whole in one read of the file rather than once for each
// size of a growing buffer.
TEST_F(Profile, ALongValueIsReadWholeFromOneReadOfTheFile) {
    const std::string value(1 << 20, 'v');
    Put("KADMO.INI", "[Visual Basic]\r\nConnectString=" + value + "\r\n");
    allocation_meter::Start();
    // The caller passes no buffer and so needs no guess at the length of the value.
    EXPECT_EQ(platform::ReadProfileString("Visual Basic", "ConnectString", "", "KADMO.INI"), value);
    // The file's text, from which the value is cut.
    EXPECT_LT(allocation_meter::AllocatedSinceStart(), value.size() + (64 << 10));
    Put("KADMO.INI", "[Visual Basic]\r\nConnectString\r\nDatabaseString=\"quoted\"\r\n");
    EXPECT_EQ(platform::ReadProfileString("Visual Basic", "ConnectString", "d", "KADMO.INI"), "");
    EXPECT_EQ(platform::ReadProfileString("Visual Basic", "DatabaseString", "d", "KADMO.INI"),
              "quoted");
    EXPECT_EQ(platform::ReadProfileString("Visual Basic", "Missing", "fallback  ", "KADMO.INI"),
              "fallback");
    // A null section gives the default here, whereas GetPrivateProfileStringA answers it with the
    // list of sections.
    EXPECT_EQ(platform::ReadProfileString(nullptr, "ConnectString", "d", "KADMO.INI"), "d");
}

} // namespace
