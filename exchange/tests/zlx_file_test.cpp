// Reading ".zlx" files and writing them back: byte-exact round trips of the fixtures that
// make_fixtures.py builds, every refusal with its message, and what a failed write or
// replacement leaves behind.
#include <algorithm>

#include "fixture.h"

namespace exchange_test {
namespace {

using ZlxFile = ExchangeTest;

TEST_F(ZlxFile, ReadingAndWritingBackGivesTheBytesTheDataModellerWrites) {
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"orders.zlx", "orders.written.zlx"}, // magic, slots 0/1, marks and nibbles
        {"plain.zlx", "plain.written.zlx"},   // "ZLtoAO" goes back as "AOtoZL"
    };
    for (const auto& c : cases) {
        const std::string path = Copy(c.input, "model.zlx");
        Model model = Read(path);
        ASSERT_TRUE(model) << c.input;
        write_zlx(nullptr, model.get(), path.c_str());
        EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture(c.expected))) << c.input;
        EXPECT_FALSE(Exists(Path("model.Tlx"))) << "the temporary file was renamed";
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(ZlxFile, AssignedIdsAndValuesLandInTheirRecords) {
    const std::string path = Copy("orders.zlx", "orders.zlx");
    Model model = Read(path);
    ASSERT_TRUE(model);
    new_KDent_id(model.get(), 2, 500, 7, 8);
    new_KDea_id(model.get(), 2, 4242, 600, 9);
    new_KDea_id(model.get(), 5, 1, 700, 2);
    // Indexes that name no record change nothing.
    new_KDent_id(model.get(), 6, 1, 1, 1);
    new_KDent_id(model.get(), -1, 1, 1, 1);
    new_KDea_id(model.get(), 9, 1, 1, 1);
    write_zlx(nullptr, model.get(), path.c_str());
    EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture("orders.assigned.zlx")));
}

TEST_F(ZlxFile, MarksAreWrittenAndClearedWhenReadAgain) {
    const std::string path = Copy("orders.zlx", "orders.zlx");
    Model model = Read(path);
    ASSERT_TRUE(model);
    mark_arrow(model.get(), 1);
    mark_subtree(model.get(), 5, 0);
    write_zlx(nullptr, model.get(), path.c_str());
    Bytes written = ReadBytes(path);
    Bytes expected = ReadBytes(Fixture("orders.written.zlx"));
    ASSERT_EQ(written.size(), expected.size());
    std::vector<size_t> differ;
    for (size_t i = 0; i < written.size(); ++i)
        if (written[i] != expected[i]) differ.push_back(i);
    ASSERT_EQ(differ.size(), 2u); // the two present bytes, now with bit 7
    for (size_t at : differ)
        EXPECT_EQ(written[at], expected[at] | 0x80);

    // What the data modeller wrote is read again as a process-modeller file would be.
    std::copy_n("ZLtoKD", 7, written.begin());
    WriteBytes(path, written);
    Model again = Read(path);
    ASSERT_TRUE(again);
    write_zlx(nullptr, again.get(), path.c_str());
    EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture("orders.written.zlx")));
}

// A record that is not present keeps the text slots it was read with (the round trip above);
// once a mark makes it present it has no texts, so its slots go out as 0 and the file it is
// written to reads again.
TEST_F(ZlxFile, AMarkedRecordThatWasNotPresentIsWrittenWithoutTexts) {
    const std::string path = Copy("orders.zlx", "orders.zlx");
    Model model = Read(path);
    ASSERT_TRUE(model);
    mark_arrow(model.get(), 3); // the arrow that is not present
    write_zlx(nullptr, model.get(), path.c_str());
    EXPECT_TRUE(Messages().empty());

    Bytes written = ReadBytes(path);
    std::copy_n("ZLtoKD", 7, written.begin());
    WriteBytes(path, written);
    Model again = Read(path);
    ASSERT_TRUE(again) << "the marked arrow promises no texts the file does not hold";
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(get_arrowname(again.get(), 3), nullptr);
    EXPECT_STREQ(get_arrowname(again.get(), 2), "Invoice");
}

TEST_F(ZlxFile, NamesThatAreNotZlxFilesAreRefused) {
    const std::string accepted = Copy("plain.zlx", "UPPER.ZLX");
    EXPECT_TRUE(Read(accepted));
    EXPECT_TRUE(Messages().empty());
    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {"model.zl", "model.zl is not a .ZLX file!"},
        {".zlx", ".zlx is not a .ZLX file!"}, // shorter than five characters
        {"model.zlx.bak", "model.zlx.bak is not a .ZLX file!"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Read(c.path)) << c.path;
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(read_zlx(nullptr, nullptr), nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{" is not a .ZLX file!"});
}

TEST_F(ZlxFile, FilesOfOtherKindsAndVersionsAreRefusedWithTheirMessage) {
    const std::string missing = Path("missing.zlx");
    EXPECT_FALSE(Read(missing));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Can't open " + missing + "!"});

    const struct {
        const char* fixture;
        std::string message; // %s stands for the path
    } cases[] = {
        {"processed.zlx", "%s\nhas already been processed by Kadmo."},
        {"processed_alt.zlx", "%s\nhas already been processed by Kadmo."},
        {"orders.written.zlx", "%s\nhas already been processed by Kadmo."},
        {"foreign.zlx", "%s is not a Zelmo .ZLX file!"},
        {"newer.zlx",
         "Data revision 2 is newer than this DLL.\n Contact Harnwick for a new ZLtoKD.DLL."},
        {"older.zlx", "Data revision 0 is older than this DLL."},
    };
    for (const auto& c : cases) {
        const std::string path = Copy(c.fixture, "file.zlx");
        EXPECT_FALSE(Read(path)) << c.fixture;
        std::string message = c.message;
        if (const size_t at = message.find("%s"); at != std::string::npos)
            message.replace(at, 2, path);
        EXPECT_EQ(Messages(), std::vector<std::string>{message}) << c.fixture;
    }
}

TEST_F(ZlxFile, CorruptFilesAreRefusedWithoutReadingOutOfBounds) {
    int corrupt = 0;
    for (const auto& entry : std::filesystem::directory_iterator(EXCHANGE_FIXTURES)) {
        const std::string name = entry.path().filename();
        if (name.rfind("corrupt_", 0) != 0) continue;
        ++corrupt;
        const std::string path = Copy(name, "file.zlx");
        EXPECT_FALSE(Read(path)) << name;
        EXPECT_EQ(Messages(), std::vector<std::string>{"File Read Error!"}) << name;
    }
    EXPECT_GE(corrupt, 19);

    // Every cut of a good file.
    const Bytes whole = ReadBytes(Fixture("orders.zlx"));
    const std::string path = Path("cut.zlx");
    for (size_t size = 0; size < whole.size(); ++size) {
        WriteBytes(path, Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size)));
        EXPECT_FALSE(Read(path)) << size;
        EXPECT_EQ(Messages(), std::vector<std::string>{"File Read Error!"}) << size;
    }
    // A folder named like a file cannot be read either.
    std::filesystem::create_directory(Path("folder.zlx"));
    EXPECT_FALSE(Read(Path("folder.zlx")));
    EXPECT_EQ(Messages(), std::vector<std::string>{"File Read Error!"});
}

TEST_F(ZlxFile, TheTemporaryFileIsTheTargetWithTAsItsThirdCharacterFromTheEnd) {
    const std::string path = Copy("plain.zlx", "a.zlx");
    Model model = Read(path);
    ASSERT_TRUE(model);
    // The temporary file cannot be made when a folder has its name: nothing is written.
    std::filesystem::create_directory(Path("a.Tlx"));
    write_zlx(nullptr, model.get(), path.c_str());
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Warning --- Model not saved.\n\nCould not open file."});
    EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture("plain.zlx")));
}

TEST_F(ZlxFile, PathsThatGiveNoTemporaryFileAreRefused) {
    Model model = Read(Copy("plain.zlx", "p.zlx"));
    ASSERT_TRUE(model);
    for (const std::string& path : {std::string("ab"), Path("missing/x.zlx"), Path("b.Tlx")}) {
        write_zlx(nullptr, model.get(), path.c_str());
        EXPECT_EQ(Messages(),
                  std::vector<std::string>{"Warning --- Model not saved.\n\nCould not open file."})
            << path;
    }
    EXPECT_FALSE(Exists("Tb"));
    EXPECT_FALSE(Exists(Path("b.Tlx")));
}

TEST_F(ZlxFile, AFailedWriteKeepsTheTargetAndThePartialTemporaryFile) {
    const std::string path = Copy("orders.zlx", "orders.zlx");
    Model model = Read(path);
    ASSERT_TRUE(model);
    {
        FileSizeLimit limit(100);
        write_zlx(nullptr, model.get(), path.c_str());
    }
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Warning -- ZLX file not updated.\n\nWrite Error. Partially "
                                       "written file has extension .TLX"});
    EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture("orders.zlx")));
    EXPECT_EQ(ReadBytes(Path("orders.Tlx")).size(), 100u);
}

TEST_F(ZlxFile, AFailedReplacementKeepsTheDataInTheTemporaryFileAndSaysWhere) {
    Model model = Read(Copy("orders.zlx", "orders.zlx"));
    ASSERT_TRUE(model);
    // A folder in the target's place can be neither deleted nor replaced.
    const std::string target = Path("target.zlx"), temporary = Path("target.Tlx");
    std::filesystem::create_directory(target);
    write_zlx(nullptr, model.get(), target.c_str());
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Could not delete old file:\n  " + target + "\nPermission denied.",
                              "Could not rename file:\n  " + temporary + "\nTo:  " + target +
                                  "\n \nFile saved as:\n  " + temporary}));
    EXPECT_EQ(ReadBytes(temporary), ReadBytes(Fixture("orders.written.zlx")));
}

TEST_F(ZlxFile, FlushingTakesNullAndTheCurrentModel) {
    flush_zlx(nullptr);
    Model model = Read(Copy("orders.zlx", "orders.zlx"));
    ASSERT_TRUE(model);
    model.reset(); // the current model is gone: sorting has nothing to work on
    sort_ist(2);
    write_zlx(nullptr, nullptr, Path("x.zlx").c_str());
    EXPECT_FALSE(Exists(Path("x.Tlx")));
}

} // namespace
} // namespace exchange_test
