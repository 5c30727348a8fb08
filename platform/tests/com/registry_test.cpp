// The registry store: keys and values with the Win32 rules, persistence in its file, damaged
// files, concurrent writers and the file format.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "com_fixture.h"
#include "platform/win/registry_file.h"
#include "platform/tests/processes_at_once.h"

namespace {

// Drives the registry calls against a store kept in a text file and checks what lands in that
// file. The tests work from both sides: they write through the Win32 calls and read the file, or
// change the file and read through the calls. Reread makes the store drop what it holds in memory,
// so a check after it proves that the data was written and not just remembered. ParseRegistryFile
// and WriteRegistryFile convert between the text and a tree with one node per root, which the
// format tests use directly without the store.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so the text is flushed and the file closed when the function returns.
// An existing file is replaced.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Forgets what the store read, so the next call reads the file again.
void Reread(const comtest::RegistryFile& registry) {
    platform::SetRegistryFile(registry.Path());
}

// Reads the default value of a key. A failed call gives "<error>", which keeps a missing key apart
// from an existing key without a default value, which reads as "". The buffer starts as "?", so a
// call that succeeds without writing anything shows as well.
std::string QueryText(HKEY root, const char* subKey) {
    char buffer[256] = "?";
    LONG size = sizeof buffer;
    if (RegQueryValueA(root, subKey, buffer, &size) != ERROR_SUCCESS) return "<error>";
    return buffer;
}

TEST(Registry, KeysAndValuesLastInTheFile) {
    comtest::RegistryFile registry;
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Creates the whole path in one call, including the parents "Suite.Test" and "Sub" that don't
    // exist yet.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "Suite.Test\\Sub\\Deeper", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    const DWORD number = 0x01020304;
    const BYTE blob[] = {0, 1, 2, 0xFF};
    ASSERT_EQ(RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    // The 18 bytes are 17 characters and the closing NUL. The text holds a byte above 127, quotes,
    // a backslash and a line feed, all of which the text file must carry without breaking its
    // lines or quoting. A null name means the default value.
    ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ,
                             reinterpret_cast<const BYTE*>("caf\xe9 \"quoted\" \\ \n"), 18),
              ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    Reread(registry);
    // Names compare without regard to case.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "SUITE.test\\sub\\DEEPER", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    // Size must hold the room in the buffer before each query, because the call overwrites it with
    // the size of the data.
    DWORD type = 0, read = 0, size = sizeof read;
    ASSERT_EQ(RegQueryValueExA(key, "count", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(read, number);
    BYTE small[2];
    size = sizeof small;
    // Two bytes of room for four bytes of data: the call fails but reports the 4 bytes needed, so
    // a caller can try again with a buffer that fits.
    EXPECT_EQ(RegQueryValueExA(key, "Blob", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof blob);
    BYTE whole[8] = {};
    size = sizeof whole;
    ASSERT_EQ(RegQueryValueExA(key, "Blob", nullptr, &type, whole, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    // Both strings are built with a length, since the data starts with a NUL byte and would
    // otherwise compare as empty.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(whole), size), std::string("\0\1\2\xFF", 4));
    EXPECT_EQ(QueryText(key, nullptr), "caf\xe9 \"quoted\" \\ \n");
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, whole, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);

    // Sub-keys in name order; a key with sub-keys is not deleted.
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Suite.Test\\alpha", REG_SZ, "a", 0), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, "Suite.Test", &key), ERROR_SUCCESS);
    char name[64];
    // "alpha" was created after "Sub" yet comes first. The order ignores case as well: by plain
    // byte values the capital S would come before the small a.
    ASSERT_EQ(RegEnumKeyA(key, 0, name, sizeof name), ERROR_SUCCESS);
    EXPECT_STREQ(name, "alpha");
    ASSERT_EQ(RegEnumKeyA(key, 1, name, sizeof name), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Sub");
    EXPECT_EQ(RegEnumKeyA(key, 2, name, sizeof name), ERROR_NO_MORE_ITEMS);
    // "Sub" still contains "Deeper", so it is refused. Further down "Deeper" itself has no
    // sub-keys and can be deleted.
    EXPECT_EQ(RegDeleteKeyA(key, "Sub"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(QueryText(key, "alpha"), "a");
    // A key without a default value reads as the empty text.
    EXPECT_EQ(QueryText(key, "Sub"), "");

    // Opened before the deletion to show what an open handle does afterwards: it stays a valid
    // handle that must be closed, but queries through it answer ERROR_KEY_DELETED.
    HKEY deeper = nullptr;
    ASSERT_EQ(RegOpenKeyA(key, "Sub\\Deeper", &deeper), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyA(key, "Sub\\Deeper"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(deeper, "Count", nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    RegCloseKey(deeper);
    RegCloseKey(key);
    // The handle was closed on the line before; a second close is reported and does no harm.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

    Reread(registry);
    EXPECT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, "Suite.Test\\Sub\\Deeper", &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(QueryText(HKEY_CLASSES_ROOT, "Suite.Test\\alpha"), "a");
}

TEST(Registry, RootsAreSeparate) {
    comtest::RegistryFile registry;
    // A root keeps values of its own too.
    ASSERT_EQ(RegSetValueExA(HKEY_USERS, "Top", 0, REG_SZ, reinterpret_cast<const BYTE*>("t"), 2),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueA(HKEY_CURRENT_USER, "Software\\Suite", REG_SZ, "user", 0), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueA(HKEY_LOCAL_MACHINE, "Software\\Suite", REG_SZ, "machine", 0),
              ERROR_SUCCESS);
    Reread(registry);
    // The same path below two roots keeps two texts, and below a third root it doesn't exist at
    // all.
    EXPECT_EQ(QueryText(HKEY_CURRENT_USER, "Software\\Suite"), "user");
    EXPECT_EQ(QueryText(HKEY_LOCAL_MACHINE, "Software\\Suite"), "machine");
    EXPECT_EQ(QueryText(HKEY_CLASSES_ROOT, "Software\\Suite"), "<error>");
    char top[8] = "";
    DWORD size = sizeof top;
    ASSERT_EQ(
        RegQueryValueExA(HKEY_USERS, "Top", nullptr, nullptr, reinterpret_cast<BYTE*>(top), &size),
        ERROR_SUCCESS);
    EXPECT_STREQ(top, "t");
}

TEST(Registry, DamagedFileIsReportedAndKept) {
    comtest::RegistryFile registry;
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Kept", REG_SZ, "yes", 0), ERROR_SUCCESS);
    std::string whole = ReadFile(registry.Path());
    // Cut short: the end line is missing.
    const std::string cut = whole.substr(0, whole.find("end"));
    WriteFile(registry.Path(), cut);
    Reread(registry);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, "Kept", &key), ERROR_BADDB);
    // Writing has to fail too: a store that started from an empty tree would replace the damaged
    // file and lose what could still be recovered from it.
    EXPECT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Other", REG_SZ, "no", 0), ERROR_BADDB);
    EXPECT_NE(platform::RegistryFileError().find("cut short"), std::string::npos);
    EXPECT_EQ(ReadFile(registry.Path()), cut);

    // Mended by hand: everything is there again.
    WriteFile(registry.Path(), whole);
    // There is no Reread before this query. The store has to notice by itself that the file
    // changed, and a successful read also clears the earlier error text.
    EXPECT_EQ(QueryText(HKEY_CLASSES_ROOT, "Kept"), "yes");
    EXPECT_EQ(platform::RegistryFileError(), "");
}

TEST(Registry, ConcurrentWritersLoseNothing) {
    comtest::RegistryFile registry;
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, as the loop variable moves on while the threads
        // run. Each thread writes below its own parent key, so the 4 times 25 keys are all
        // different and a missing one means that one write undid another.
        writers.emplace_back([t] {
            for (int i = 0; i < 25; ++i) {
                const std::string key = "Writer" + std::to_string(t) + "\\Key" + std::to_string(i);
                EXPECT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, key.c_str(), 0),
                          ERROR_SUCCESS);
            }
        });
    }
    for (std::thread& w : writers)
        w.join();
    // The check must see the file: memory shared by the threads could hold keys that never reached
    // it.
    Reread(registry);
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 25; ++i) {
            const std::string key = "Writer" + std::to_string(t) + "\\Key" + std::to_string(i);
            EXPECT_EQ(QueryText(HKEY_CLASSES_ROOT, key.c_str()), key);
        }
    }
}

// Two processes write 200 keys each to one registry file, every call answering ERROR_SUCCESS:
// all 400 are in the file afterwards, as each change is made to the tree the file holds under
// the lock its write is made under.
TEST(Registry, TwoProcessesWritingOneFileKeepEveryKey) {
    comtest::RegistryFile registry;
    // Written before the processes start, to show that existing content survives their writes too.
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Before", REG_SZ, "read by both", 0), ERROR_SUCCESS);
    constexpr int kProcesses = 2, kKeys = 200;
    EXPECT_TRUE(platform_test::EachProcessSucceeds(kProcesses, [&](int p) {
        bool ok = true;
        for (int i = 0; i < kKeys; ++i) {
            const std::string key = "P" + std::to_string(p) + "\\Key" + std::to_string(i);
            // The call stands before "&& ok", so the remaining keys are still written after a
            // failure, while ok stays false once any write has failed.
            ok = RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, key.c_str(), 0) ==
                     ERROR_SUCCESS &&
                 ok;
        }
        return ok;
    })) << "a write failed";
    // This process has not seen the keys the others wrote, so it starts from the file again.
    Reread(registry);
    int missing = 0;
    for (int p = 0; p < kProcesses; ++p) {
        for (int i = 0; i < kKeys; ++i) {
            const std::string key = "P" + std::to_string(p) + "\\Key" + std::to_string(i);
            // The comparison adds 1 for each key that is absent or holds the wrong text, giving
            // one total instead of up to 400 separate failures.
            missing += QueryText(HKEY_CLASSES_ROOT, key.c_str()) != key;
        }
    }
    EXPECT_EQ(missing, 0) << "keys written and answered ERROR_SUCCESS are not in the file";
    EXPECT_EQ(QueryText(HKEY_CLASSES_ROOT, "Before"), "read by both");
}

// A registry file that is a symbolic link is written through it: the link stays and the file it
// names holds the keys.
TEST(Registry, AFileThatIsALinkIsWrittenThroughIt) {
    const std::string folder = ::testing::TempDir() + "registry_link_" + std::to_string(::getpid());
    std::filesystem::create_directories(folder + "/real");
    const std::string link = folder + "/registry.dat", real = folder + "/real/registry.dat";
    // The target is relative, so it is resolved from the link's own folder and not from the
    // working directory. The file it names doesn't exist yet: the first write has to create it
    // through the link, the second one replaces a file that is there.
    std::filesystem::create_symlink("real/registry.dat", link);
    platform::SetRegistryFile(link);
    EXPECT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "First", REG_SZ, "1", 0), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Second", REG_SZ, "2", 0), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    std::vector<platform::RegNode> tree;
    std::string error;
    // Reads the target directly rather than through the link, to show that the keys are in the
    // real file. The first node of the tree is HKEY_CLASSES_ROOT.
    ASSERT_TRUE(platform::ParseRegistryFile(ReadFile(real), &tree, &error)) << error;
    ASSERT_NE(tree[0].FindKey("First"), nullptr);
    ASSERT_NE(tree[0].FindKey("Second"), nullptr);
    platform::SetRegistryFile("");
    std::filesystem::remove_all(folder);
}

// A file kept private by its owner stays so when the store writes it again.
TEST(Registry, ARewriteKeepsTheFilesMode) {
    comtest::RegistryFile registry;
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "First", REG_SZ, "1", 0), ERROR_SUCCESS);
    // The file exists only after the first write, so its mode can be narrowed only now. The second
    // write then has to carry the mode over.
    ASSERT_EQ(chmod(registry.Path().c_str(), 0600), 0);
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Second", REG_SZ, "2", 0), ERROR_SUCCESS);
    struct stat st {};
    ASSERT_EQ(stat(registry.Path().c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and leaves the permission bits together with
    // set-user, set-group and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(QueryText(HKEY_CLASSES_ROOT, "Second"), "2");
}

TEST(Registry, ChangesOfTheFileMadeElsewhereAreRead) {
    comtest::RegistryFile registry;
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Mine", REG_SZ, "1", 0), ERROR_SUCCESS);
    std::vector<platform::RegNode> tree;
    std::string error;
    // The other program's change starts from the current content, which is why "Mine" is still
    // expected at the end.
    ASSERT_TRUE(platform::ParseRegistryFile(ReadFile(registry.Path()), &tree, &error)) << error;
    // Key and Value create what is not there yet, unlike FindKey and FindValue, which answer null.
    platform::RegValue& v = tree[0].Key("Theirs").Value("");
    v.type = REG_SZ;
    v.data = std::string("2\0", 2);
    // Another program's write lands through a rename, as ours do.
    WriteFile(registry.Path() + ".other", platform::WriteRegistryFile(tree));
    // A rename replaces the file in one step, so a reader sees either the old content or the new.
    // The store must pick up the replaced file at its next call, without a Reread.
    ASSERT_EQ(std::rename((registry.Path() + ".other").c_str(), registry.Path().c_str()), 0);
    EXPECT_EQ(QueryText(HKEY_CLASSES_ROOT, "Theirs"), "2");
    EXPECT_EQ(QueryText(HKEY_CLASSES_ROOT, "Mine"), "1");
}

TEST(RegistryFileFormat, RoundTripsAnyNamesAndBytes) {
    std::vector<platform::RegNode> tree;
    std::string error;
    // The smallest valid file, a header and the end line, still yields a node for the roots, so
    // tree[1] can be used at once.
    ASSERT_TRUE(platform::ParseRegistryFile("SUITEREG 1\nend\n", &tree, &error)) << error;
    platform::RegNode& odd = tree[1].Key("a \"b\" c\x01\xe9");
    odd.Value("").type = REG_SZ;
    // Five bytes: x, tab, backslash, y and NUL. The explicit length keeps the NUL, which would
    // otherwise end the string early.
    odd.Value("").data = std::string("x\t\\y\0", 5);
    odd.Value("n").type = REG_DWORD;
    odd.Value("n").data = std::string("\xff\xff\xff\xff", 4);
    // A type without a name of its own must keep its number and its raw bytes.
    odd.Value("b").type = 77;
    odd.Value("b").data = std::string("\0\0", 2);
    odd.Key("child");
    const std::string text = platform::WriteRegistryFile(tree);
    std::vector<platform::RegNode> back;
    ASSERT_TRUE(platform::ParseRegistryFile(text, &back, &error)) << error << "\n" << text;
    // Writing the tree that was read gives the same text again, so nothing is lost or reordered on
    // the way.
    EXPECT_EQ(platform::WriteRegistryFile(back), text);
    // Found in the other case, including the accented letter: byte 0xC9 is the capital of 0xE9.
    platform::RegNode* node = back[1].FindKey("A \"B\" C\x01\xc9");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->FindValue("")->data, std::string("x\t\\y\0", 5));
    EXPECT_EQ(node->FindValue("N")->data, std::string("\xff\xff\xff\xff", 4));
    EXPECT_EQ(node->FindValue("b")->type, 77u);
    EXPECT_NE(node->FindKey("CHILD"), nullptr);
}

TEST(RegistryFileFormat, RejectsDamagedTexts) {
    // Each text has one fault and names a piece of the message it must give. For instance
    // 4294967296 is one more than 32 bits can hold, "abc" has three hex digits where whole bytes
    // need pairs, and "A" beside "a" is a duplicate because names ignore case.
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "empty"},
        {"SUITEREG 2\nend\n", "not a registry file"},
        {"SUITEREG 1\n", "cut short"},
        {"SUITEREG 1\nkey \"HKEY_CLASSES_ROOT\" \"A\"\n", "cut short"},
        {"SUITEREG 1\nend\nkey \"HKEY_CLASSES_ROOT\" \"A\"\n", "after the end"},
        {"SUITEREG 1\nkey \"HKEY_NOWHERE\" \"A\"\nend\n", "unknown root"},
        {"SUITEREG 1\nkey \"HKEY_USERS\"\nkey \"HKEY_USERS\"\nend\n", "root listed twice"},
        {"SUITEREG 1\nkey \"HKEY_CLASSES_ROOT\" \"A\" \"B\"\nend\n", "before its parent"},
        {"SUITEREG 1\nkey \"HKEY_CLASSES_ROOT\" \"A\"\nkey \"HKEY_CLASSES_ROOT\" \"a\"\nend\n",
         "twice"},
        {"SUITEREG 1\nkey \"HKEY_CLASSES_ROOT\" \"\"\nend\n", "bad key name"},
        {"SUITEREG 1\nkey \"HKEY_CLASSES_ROOT\" \"A\\\\B\"\nend\n", "bad key name"},
        {"SUITEREG 1\nval \"\" sz \"x\"\nend\n", "before any key"},
        {"SUITEREG 1\nkey \"HKEY_CLASSES_ROOT\" \"A\"\nval \"\" sz \"x\nend\n", "closing quote"},
        {"SUITEREG 1\nkey \"HKEY_CLASSES_ROOT\" \"A\"\nval \"\" sz \"\\q\"\nend\n", "or \\x"},
        {"SUITEREG 1\nkey \"HKEY_CLASSES_ROOT\" \"A\"\nval \"\" sz \"\\x4\"\nend\n", "hex"},
        {"SUITEREG 1\nkey \"HKEY_CLASSES_ROOT\" \"A\"\nval \"\" sz \"\\x00\"\nend\n", "NUL"},
        {"SUITEREG 1\nkey \"HKEY_CLASSES_ROOT\" \"A\"\nval \"\" dword 4294967296\nend\n", "32-bit"},
        {"SUITEREG 1\nkey \"HKEY_CLASSES_ROOT\" \"A\"\nval \"\" bin 3 abc\nend\n", "odd"},
        {"SUITEREG 1\nkey \"HKEY_CLASSES_ROOT\" \"A\"\nval \"\" bin 3 zz\nend\n", "hex bytes"},
        {"SUITEREG 1\nkey \"HKEY_CLASSES_ROOT\" \"A\"\nval \"\" qword 1\nend\n", "unknown value"},
        {"SUITEREG 1\nkey \"HKEY_CLASSES_ROOT\" \"A\"\nval \"v\" sz \"1\"\nval \"V\" sz "
         "\"2\"\nend\n",
         "twice"},
        {"SUITEREG 1\nkey \"HKEY_CLASSES_ROOT\" \"A\"\nval \"\" sz \"1\" more\nend\n",
         "after the value"},
        {"SUITEREG 1\nnonsense\nend\n", "unknown line"},
    };
    for (const auto& c : cases) {
        // Starts with one node, so a parser that cleared or filled the tree before finding the
        // fault would leave another size than 1.
        std::vector<platform::RegNode> tree(1);
        std::string error;
        EXPECT_FALSE(platform::ParseRegistryFile(c.text, &tree, &error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " gave " << error;
        EXPECT_EQ(tree.size(), 1u) << "the tree is left alone";
    }
}

} // namespace
