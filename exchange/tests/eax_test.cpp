// The ".eax" writer of data2proc: byte-exact files against make_fixtures.py's, and every
// status with what it leaves behind.
#include <cstdio>
#include <cstring>

#include "exchange/data2proc.h"
#include "fixture.h"

namespace exchange_test {
namespace {

class EaxFile : public ExchangeTest {
  protected:
    std::vector<std::string> Messages() { return ExchangeTest::Messages("KDtoZL.DLL"); }
    static const char* NotSaved() {
        return "Warning --- EAX file not saved.\n\nCould not open file.";
    }
    // The records of make_fixtures.py's EAX_RECORDS, in order.
    static void AppendRecords(eax_writer* w) {
        EXPECT_EQ(eax_ent(w, "Customer", "Kunde", 1, 2, 3), 0);
        EXPECT_EQ(eax_ea(w, "CustNo", nullptr, "Number", "pk", 10, -20, 30, 40), 0);
        EXPECT_EQ(eax_ent(w, "Order", nullptr, -1, 0, 7), 0);
        EXPECT_EQ(eax_ea(w, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0), 0);
        EXPECT_EQ(eax_ea(w, "Qty", "Quantity", nullptr, "x", 1, 2, 3, 2147483647), 0);
    }
};

TEST_F(EaxFile, RecordsAndCountsAreWrittenAsLaidOut) {
    const std::string target = Path("records.eax");
    int status = -1;
    eax_writer* w = eax_open(nullptr, target.c_str(), &status, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(Exists(Path("records.Tax")));
    AppendRecords(w);
    EXPECT_EQ(eax_close(w), 0);
    EXPECT_EQ(ReadBytes(target), ReadBytes(Fixture("records.eax")));
    EXPECT_FALSE(Exists(Path("records.Tax")));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(EaxFile, AnEmptyFileInAnotherModeReplacesTheTarget) {
    const std::string target = Path("empty.eax");
    WriteBytes(target, Bytes(100, 1));
    int status = -1;
    eax_writer* w = eax_open(nullptr, target.c_str(), &status, 5);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(eax_close(w), 0);
    EXPECT_EQ(ReadBytes(target), ReadBytes(Fixture("empty_mode5.eax")));
    EXPECT_EQ(ReadBytes(target).size(), 17u);
}

TEST_F(EaxFile, TargetsWithoutAUsableTemporaryFileAreRefused) {
    for (const std::string& target : {std::string("ab"), Path("missing/x.eax"), Path("x.Tax")}) {
        int status = -1;
        EXPECT_EQ(eax_open(nullptr, target.c_str(), &status, 0), nullptr) << target;
        EXPECT_EQ(status, 1);
        EXPECT_EQ(Messages(), std::vector<std::string>{NotSaved()});
    }
    int status = -1;
    EXPECT_EQ(eax_open(nullptr, nullptr, &status, 0), nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{NotSaved()});
}

TEST_F(EaxFile, AHeaderThatCannotBeWrittenGivesStatus2) {
    int status = -1;
    {
        FileSizeLimit limit(10);
        EXPECT_EQ(eax_open(nullptr, Path("h.eax").c_str(), &status, 0), nullptr);
    }
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(EaxFile, ARecordThatFailsIsNotCountedAndLeavesTheFileInStep) {
    const std::string target = Path("fail.eax");
    int status;
    eax_writer* w = eax_open(nullptr, target.c_str(), &status, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(eax_ent(w, "One", nullptr, 1, 1, 1), 0); // 17 + 1 + 20 + 6 = 44 bytes
    {
        FileSizeLimit limit(60);
        EXPECT_EQ(eax_ea(w, "a long text that does not fit", nullptr, nullptr, nullptr, 0, 0, 0, 0),
                  2);
        EXPECT_EQ(eax_ent(w, "Two", "x", 2, 2, 2), 2);
    }
    // A text too long to be counted is refused before anything is written.
    const std::string huge(70000, 'h');
    EXPECT_EQ(eax_ent(w, huge.c_str(), nullptr, 0, 0, 0), 2);
    EXPECT_EQ(eax_ent(w, "Three", nullptr, 3, 3, 3), 0);
    EXPECT_EQ(eax_close(w), 0);
    const Bytes bytes = ReadBytes(target);
    ASSERT_GE(bytes.size(), 17u + 2 * 27u);
    EXPECT_EQ(bytes[9], 2); // entities: One and Three
    EXPECT_EQ(bytes[13], 0);
    // Three follows One directly.
    EXPECT_EQ(bytes[44], 0);
    EXPECT_EQ(std::string(bytes.begin() + 44 + 1 + 20 + 2, bytes.begin() + 44 + 1 + 20 + 7),
              "Three");
    EXPECT_EQ(eax_ent(nullptr, "x", nullptr, 0, 0, 0), 2);
    EXPECT_EQ(eax_ea(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0), 2);
}

TEST_F(EaxFile, CloseReportsWhatWentWrongAndKeepsTheData) {
    // The temporary file vanished: it cannot be reopened.
    int status;
    eax_writer* w = eax_open(nullptr, Path("gone.eax").c_str(), &status, 0);
    ASSERT_NE(w, nullptr);
    std::remove(Path("gone.Tax").c_str());
    EXPECT_EQ(eax_close(w), 3);
    EXPECT_FALSE(Exists(Path("gone.eax")));

    // The counts cannot be written.
    w = eax_open(nullptr, Path("counts.eax").c_str(), &status, 0);
    ASSERT_NE(w, nullptr);
    AppendRecords(w);
    {
        FileSizeLimit limit(10);
        EXPECT_EQ(eax_close(w), 2);
    }
    EXPECT_FALSE(Exists(Path("counts.eax")));
    EXPECT_TRUE(Exists(Path("counts.Tax")));

    // The target cannot be replaced: the data stays in the temporary file, which is named.
    const std::string target = Path("dir.eax"), temporary = Path("dir.Tax");
    std::filesystem::create_directory(target);
    w = eax_open(nullptr, target.c_str(), &status, 0);
    ASSERT_NE(w, nullptr);
    AppendRecords(w);
    EXPECT_EQ(eax_close(w), -1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Could not delete old file:\n  " + target + "\nPermission denied.",
                              "Could not rename file:\n  " + temporary + "\nTo:  " + target +
                                  "\n \nFile saved as:\n  " + temporary}));
    EXPECT_EQ(ReadBytes(temporary), ReadBytes(Fixture("records.eax")));
    EXPECT_EQ(eax_close(nullptr), 3);
}

TEST_F(EaxFile, TheLibrarysCopyMessagesCarryItsOwnCaption) {
    // data2proc replaces through its own copy of the routine, with its own texts: a temporary
    // file that cannot be opened as a file is copied, and a target that cannot be made says so.
    platform::SetFileCallFault(
        [](const char* call, const char*, void*) -> DWORD {
            return std::strcmp(call, "OpenFile") == 0 ? ERROR_SHARING_VIOLATION : 0;
        },
        nullptr);
    int status;
    eax_writer* w = eax_open(nullptr, Path("copy.eax").c_str(), &status, 0);
    ASSERT_NE(w, nullptr);
    AppendRecords(w);
    EXPECT_EQ(eax_close(w), 0);
    EXPECT_EQ(ReadBytes(Path("copy.eax")), ReadBytes(Fixture("records.eax")));
    EXPECT_TRUE(Messages().empty());

    std::filesystem::create_directory(Path("sub"));
    w = eax_open(nullptr, Path("sub/t.eax").c_str(), &status, 0);
    ASSERT_NE(w, nullptr);
    std::filesystem::create_directory(Path("sub/t.eax"));
    EXPECT_EQ(eax_close(w), -1);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Could not open file:\n  " + Path("sub/t.eax"),
                                        "Error. File saved as\n  " + Path("sub/t.Tax")}));
}

} // namespace
} // namespace exchange_test
