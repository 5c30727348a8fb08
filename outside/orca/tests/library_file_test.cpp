/*
 * Exercises the reading, writing and updating of orca libraries, first as bytes in memory and then
 * as files on disk. The in-memory tests start from the bytes of one two-entry library and either
 * expect them back unchanged or damage them and expect a refusal. The file tests work in a
 * directory named after the process id, so runs at the same time stay apart, and remove it as
 * their last step. The last test reads prepared seed files instead, which checks the reader
 * without relying on the writer tested here.
 */
#include "outside/orca/library_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/tests/fifo_in_place.h"

namespace {

// The two entries differ in every field, so a field swapped or taken from the wrong entry shows in
// the comparison.
orca::Library Sample() {
    orca::Library library;
    library.comment = "{{Kadmo created dodudo}}";
    library.entries.push_back({"kadmoapp", 0, 100, "", "application kadmoapp\n", "app"});
    // The source ends in 0xE9 and 0x01, a byte above ASCII and a control byte, which must both
    // come through unchanged.
    library.entries.push_back(
        {"d_emp", 1, 200, "{{Harnwick generated Entry}} staff", "release 6;\n\xe9\x01", "obj"});
    return library;
}

TEST(LibraryFile, RoundTripsEveryField) {
    const std::string bytes = orca::SerializeLibrary(Sample());
    std::string reason;
    const std::optional<orca::Library> back = orca::ParseLibrary(bytes, &reason);
    ASSERT_TRUE(back) << reason;
    EXPECT_EQ(back->comment, "{{Kadmo created dodudo}}");
    ASSERT_EQ(back->entries.size(), 2u);
    const orca::LibraryEntry& e = back->entries[1];
    EXPECT_EQ(e.name, "d_emp");
    EXPECT_EQ(e.type, 1);
    EXPECT_EQ(e.created, 200u);
    EXPECT_EQ(e.comment, "{{Harnwick generated Entry}} staff");
    EXPECT_EQ(e.source, std::string("release 6;\n\xe9\x01"));
    EXPECT_EQ(e.object, "obj");
    // Writing the parsed library again must give the same bytes, which also covers the first
    // entry, whose fields are not compared one by one.
    EXPECT_EQ(orca::SerializeLibrary(*back), bytes);
    EXPECT_NE(back->Find("D_EMP", 1), nullptr); // names compare ignoring case
    EXPECT_EQ(back->Find("d_emp", 0), nullptr); // within their type
}

TEST(LibraryFile, RefusesDamagedFilesWithAReason) {
    const std::string good = orca::SerializeLibrary(Sample());
    std::string duplicated = good;
    // The second entry renamed to the first's name and type: one name twice.
    orca::Library twice = Sample();
    // Name and type must both clash. Names are unique within their type, so "KADMOAPP" left at
    // type 1 would be an acceptable second entry.
    twice.entries[1].name = "KADMOAPP";
    twice.entries[1].type = 0;
    orca::Library accented = Sample();
    // 0xC9 and 0xE9 are the capital and small e-acute of Latin-1, swapped between the two names.
    // Both entries have type 1, so the names clash only if case is ignored beyond ASCII too.
    accented.entries[0] = {"d_\xc9t\xe9", 1, 1, "", "", ""};
    accented.entries[1].name = "D_\xe9T\xc9";
    struct Case {
        std::string bytes;
        const char* what;
    } cases[] = {
        {"", "empty"},
        {"KDLB", "header cut"},
        {"XDLB" + good.substr(4), "magic"},
        {good.substr(0, 4) + "\x02" + good.substr(5), "version"},
        {good.substr(0, good.size() - 1), "cut inside the last entry"},
        {good + "x", "trailing byte"},
        {orca::SerializeLibrary(twice), "one name twice"},
        {orca::SerializeLibrary(accented), "one name twice, its accented letter cased apart"},
    };
    // Cuts the bytes at each length from 0 to one short of the whole, so a missing end check in
    // front of any field shows up. The null reason also exercises callers that do not want the
    // text.
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(orca::ParseLibrary(good.substr(0, cut), nullptr)) << "cut at " << cut;
    for (const Case& c : cases) {
        // Declared inside the loop so that it starts empty; a reason left by the case before could
        // otherwise satisfy the check below.
        std::string reason;
        EXPECT_FALSE(orca::ParseLibrary(c.bytes, &reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
    }
    // A source length pointing far past the end, and an entry of an unknown type.
    std::string huge = good;
    // The length of the first source lies in the four bytes before its text. Raising the last of
    // them to 0x7F makes the length claim more than the file holds.
    const size_t sourceLengthAt = good.find("application kadmoapp") - 4;
    huge[sourceLengthAt + 3] = '\x7f';
    EXPECT_FALSE(orca::ParseLibrary(huge, nullptr));
    std::string typed = good;
    // The search finds the first entry's name, because the library comment spells Kadmo with a
    // capital. The byte two places before the name is the type, changed here from 0 to 9.
    typed[good.find("kadmoapp") - 2] = '\x09';
    EXPECT_FALSE(orca::ParseLibrary(typed, nullptr));
}

TEST(LibraryFile, WritesThroughATemporaryFileAndReadsBack) {
    const std::string dir = ::testing::TempDir() + "orca_libfile_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/target.pbl";
    // What an interrupted write left, even a link to another file, goes at the next write.
    std::ofstream(dir + "/other", std::ios::binary) << "other";
    // The link sits where the writer puts its temporary file. A writer that opened it as it stands
    // would overwrite the file named "other".
    std::filesystem::create_symlink(dir + "/other", path + ".writing");
    ASSERT_TRUE(orca::WriteLibraryFile(path, Sample()));
    // symlink_status looks at the link itself; a plain exists would follow it and report on its
    // target.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".writing")));
    std::ifstream other(dir + "/other", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "other");
    std::string reason;
    // Starts true, so the check after a successful read proves that the reader sets it to false.
    bool missing = true;
    ASSERT_TRUE(orca::ReadLibraryFile(path, &reason, &missing)) << reason;
    EXPECT_FALSE(missing);
    // Only the absent file counts as missing; the folder and the FIFO below fail with missing
    // false, so a caller can tell "not there" from "there but unreadable".
    EXPECT_FALSE(orca::ReadLibraryFile(dir + "/none.pbl", &reason, &missing));
    EXPECT_TRUE(missing);
    EXPECT_FALSE(orca::ReadLibraryFile(dir, &reason, &missing)); // a folder
    EXPECT_FALSE(missing);
    // A FIFO is refused at once as no file, instead of waiting for its writer.
    FifoInPlace fifo(dir + "/fifo.pbl");
    ASSERT_TRUE(fifo.Made());
    // Starts true, so the check below fails if the read never came to an end and stored its
    // result.
    bool read = true;
    EXPECT_TRUE(fifo.ReturnsByItself(
        [&] { read = orca::ReadLibraryFile(fifo.Path(), &reason, &missing).has_value(); },
        std::chrono::seconds(20)))
        << "the reader waited for a writer of the FIFO";
    EXPECT_FALSE(read);
    EXPECT_FALSE(missing);
    std::filesystem::remove_all(dir);
}

// A library that is a symbolic link is written through it, whole and changed in place: the link
// stays and the file it names holds the library.
TEST(LibraryFile, ALibraryThatIsALinkIsWrittenThroughIt) {
    const std::string dir = ::testing::TempDir() + "orca_liblink_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir + "/real");
    const std::string link = dir + "/target.pbl", real = dir + "/real/target.pbl";
    // The target is relative and so resolves from the link's own directory. It does not exist yet,
    // so the first write has to create it through a dangling link.
    std::filesystem::create_symlink("real/target.pbl", link);
    ASSERT_TRUE(orca::WriteLibraryFile(link, Sample()));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    ASSERT_EQ(orca::UpdateLibraryFile(
                  link,
                  [](orca::Library& library) {
                      library.entries.push_back({"d_more", 1, 300, "", "release 6;\n", "obj"});
                  }),
              orca::LibraryUpdate::Written);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    std::string reason;
    // Reads by the real path, not the link, to show that the two sample entries and the added one
    // are in the file behind it.
    const auto library = orca::ReadLibraryFile(real, &reason);
    ASSERT_TRUE(library) << reason;
    EXPECT_EQ(library->entries.size(), 3u);
    EXPECT_NE(library->Find("d_more", 1), nullptr);
    std::filesystem::remove_all(dir);
}

// An update changes nothing it cannot read as a library: no file, a damaged one, a FIFO.
TEST(LibraryFile, AnUpdateLeavesWhatIsNoLibraryAlone) {
    const std::string dir = ::testing::TempDir() + "orca_libupdate_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/damaged.pbl", std::ios::binary) << "KDLB";
    FifoInPlace fifo(dir + "/fifo.pbl");
    ASSERT_TRUE(fifo.Made());
    struct Case {
        const char* name;
        orca::LibraryUpdate expected;
    } cases[] = {
        {"none.pbl", orca::LibraryUpdate::Missing},
        {"damaged.pbl", orca::LibraryUpdate::Damaged},
        {"fifo.pbl", orca::LibraryUpdate::Damaged},
    };
    for (const Case& c : cases) {
        bool changed = false;
        // Starts at a result that none of the cases expects, so a call that stores nothing cannot
        // pass.
        orca::LibraryUpdate result = orca::LibraryUpdate::Written;
        EXPECT_TRUE(fifo.ReturnsByItself(
            [&] {
                result = orca::UpdateLibraryFile(dir + "/" + c.name,
                                                 [&](orca::Library&) { changed = true; });
            },
            std::chrono::seconds(20)))
            << c.name;
        EXPECT_EQ(result, c.expected) << c.name;
        EXPECT_FALSE(changed) << c.name;
    }
    // The listing shows that the update neither created none.pbl nor left a temporary file behind.
    // Directory order is unspecified, hence the sort.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"damaged.pbl", "fifo.pbl"}));
    std::filesystem::remove_all(dir);
}

} // namespace

namespace {

// The fuzz seeds are written by an independent writer of the format (fuzz/make_orca_seeds.py).
TEST(LibraryFile, ReadsWhatAnIndependentWriterWrote) {
    // For refused files the entry count is not looked at and stays 0. The 300 entries exceed what
    // a single byte can count.
    struct Case {
        const char* file;
        bool taken;
        size_t entries;
    } cases[] = {
        {"empty.pbl", true, 0},
        {"application.doz", true, 1},
        {"two_entries.pbl", true, 2},
        {"same_name_other_type.pbl", true, 2},
        {"cut.pbl", false, 0},
        {"duplicate.pbl", false, 0},
        {"long_source_length.pbl", false, 0},
        {"accented_duplicate.pbl", false, 0},
        {"many_entries.pbl", true, 300},
    };
    for (const Case& c : cases) {
        std::string reason;
        const auto library = orca::ReadLibraryFile(
            std::string(ORCA_SEEDS) + "/fuzz_orca_library/" + c.file, &reason);
        EXPECT_EQ(library.has_value(), c.taken) << c.file << ": " << reason;
        if (library) {
            EXPECT_EQ(library->entries.size(), c.entries) << c.file;
        }
    }
}

} // namespace
