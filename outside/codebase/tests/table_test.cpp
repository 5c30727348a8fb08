// Tables: creating, appending, reopening and reading every field type in each format; the
// header each format writes; refused field lists; open errors; a pending error stopping work.
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "engine_fixture.h"

namespace xbasetest {
namespace {

namespace Error = codebase::Error;
using codebase::Format;
using codebase::kEndOfFile;

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Tables : public EngineTest {};

struct Row {
    std::string name;
    int32_t amount;
    std::string note;
    std::string born;
    char active;
};

std::vector<Row> SampleRows() {
    return {{"Anna", 1250, "first memo", "19991231", 'T'},
            {"Bj\xF6rn \xE9t\xE9", -3, std::string(1500, 'x') + "end", "20240229", 'F'},
            {"", 0, "", "        ", ' '},
            {std::string(25, 'Z'), 9999999, "line one\r\nline two", "18000101", 'Y'}};
}

TEST_P(Tables, CreateFillReopenAndRead) {
    const auto id = engine->Create(path("people.dbf"), SampleFields());
    ASSERT_NE(id, 0u);
    codebase::Table* t = engine->Find(id);
    for (const Row& r : SampleRows()) {
        t->BlankPending();
        ASSERT_EQ(t->AssignText(1, r.name), 0);
        ASSERT_EQ(t->AssignLong(2, r.amount), 0);
        ASSERT_EQ(t->AssignMemo(3, r.note), 0);
        ASSERT_EQ(t->AssignText(4, r.born), 0);
        ASSERT_EQ(t->AssignChar(6, r.active), 0);
        ASSERT_EQ(t->Append(), 0);
    }
    ASSERT_EQ(engine->Close(id), 0);

    const auto again = engine->Open(path("people"));
    ASSERT_NE(again, 0u);
    t = engine->Find(again);
    ASSERT_EQ(t->FieldCount(), 6);
    EXPECT_EQ(t->RecordCount(), 4u);
    const char* types = "CNMDFL";
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(t->FieldAt(i)->type, types[i - 1]);
    EXPECT_EQ(t->FieldAt(2)->decimals, 2);
    EXPECT_EQ(t->FieldAt(3)->width, 10);
    size_t n = 0;
    const auto rows = SampleRows();
    for (int rc = t->Top(); rc != kEndOfFile; rc = t->Skip(), ++n) {
        ASSERT_EQ(rc, 0);
        ASSERT_LT(n, rows.size());
        const Row& r = rows[n];
        EXPECT_EQ(std::string(t->Text(1)), (r.name + std::string(20, ' ')).substr(0, 20));
        EXPECT_EQ(t->Long(2), r.amount) << "the widest value N(10,2) holds";
        ASSERT_NE(t->Memo(3), nullptr);
        EXPECT_EQ(*t->Memo(3), r.note);
        EXPECT_EQ(t->MemoLength(3), long(r.note.size()));
        EXPECT_EQ(std::string(t->Text(4)), r.born);
        EXPECT_EQ(std::string(t->Text(5)), std::string(12, ' '));
        EXPECT_EQ(t->Text(6)[0], r.active);
    }
    EXPECT_EQ(n, rows.size());
    EXPECT_EQ(std::string(engine->Find(again)->Text(2)), std::string(10, ' ')) << "past the end";
    EXPECT_TRUE(reported.empty());
}

// An integer whose text (with the field's decimals) is wider than the field is refused with
// the field and the value named, and the field keeps what it held; nothing is written as
// asterisks. The other fields of the row are untouched and the row can still be appended.
TEST_P(Tables, AValueTooWideIsRefusedAndTheFieldKeepsWhatItHeld) {
    const auto id = engine->Create(
        path("wide.dbf"),
        {{"AMOUNT", 'N', 10, 2}, {"QTY", 'N', 4, 0}, {"RATE", 'F', 6, 2}, {"CODE", 'C', 3, 0}});
    ASSERT_NE(id, 0u);
    codebase::Table* t = engine->Find(id);
    const struct {
        int field;
        int32_t held; // assigned first, and fits
        int32_t wide; // one character too many
        const char* detail;
    } cases[] = {
        {1, 9999999, 10000000, "AMOUNT N(10,2) cannot hold 10000000"},
        {2, 9999, 10000, "QTY N(4) cannot hold 10000"},
        {2, -999, -1000, "QTY N(4) cannot hold -1000"},
        {3, 999, 1000, "RATE F(6,2) cannot hold 1000"},
        {4, 123, 1234, "CODE C(3) cannot hold 1234"},
    };
    t->BlankPending();
    ASSERT_EQ(t->AssignText(4, "abc"), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        ASSERT_EQ(t->AssignLong(c.field, c.held), 0);
        const std::string before(t->Text(c.field));
        reported.clear();
        EXPECT_EQ(t->AssignLong(c.field, c.wide), Error::kValueWidth);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].code, Error::kValueWidth);
        EXPECT_EQ(reported[0].detail1, path("wide.dbf"));
        EXPECT_EQ(reported[0].detail2, c.detail);
        EXPECT_EQ(std::string(t->Text(c.field)), before);
        EXPECT_EQ(t->Long(c.field), c.held);
        engine->settings.errorCode = 0; // dealt with
    }
    EXPECT_STREQ(codebase::ErrorText(Error::kValueWidth), "Value too Wide for Field");
    ASSERT_EQ(t->Append(), 0);
    ASSERT_EQ(t->Top(), 0);
    EXPECT_EQ(std::string(t->Text(1)), "9999999.00");
    EXPECT_EQ(std::string(t->Text(2)), "-999");
    EXPECT_EQ(std::string(t->Text(3)), "999.00");
    EXPECT_EQ(std::string(t->Text(4)), "123");
    EXPECT_TRUE(stopped.empty());
}

TEST_P(Tables, HeaderOfEachFormat) {
    struct Expect {
        Format format;
        uint8_t withMemo;
        const char* memoExtension;
    };
    const Expect expect[] = {{Format::kFoxPro, 0xF5, ".fpt"},
                             {Format::kDBase4, 0x8B, ".dbt"},
                             {Format::kClipper, 0x83, ".dbt"}};
    const Expect& e = *std::find_if(std::begin(expect), std::end(expect),
                                    [&](const Expect& x) { return x.format == format(); });
    ASSERT_NE(engine->Create(path("memo.dbf"), SampleFields()), 0u);
    ASSERT_NE(engine->Create(path("plain.dbf"), {{"CODE", 'N', 5, 0}}), 0u);
    engine->End();
    const std::string memo = FileBytes(path("memo.dbf"));
    const std::string plain = FileBytes(path("plain.dbf"));
    EXPECT_EQ(uint8_t(memo[0]), e.withMemo);
    EXPECT_EQ(uint8_t(plain[0]), 0x03);
    EXPECT_EQ(memo.size(), 32u + 6 * 32 + 1 + 1) << "header, terminator and end-of-data mark";
    EXPECT_EQ(memo[32 + 6 * 32], '\x0D');
    EXPECT_EQ(memo.back(), '\x1A');
    EXPECT_EQ(uint8_t(memo[10]) | uint8_t(memo[11]) << 8, 1 + 20 + 10 + 10 + 8 + 12 + 1);
    EXPECT_TRUE(codebase::FileExists(path(std::string("memo") + e.memoExtension)));
    EXPECT_FALSE(codebase::FileExists(path("plain.fpt")) ||
                 codebase::FileExists(path("plain.dbt")));
}

TEST_P(Tables, BadFieldListsCreateNothing) {
    struct Case {
        std::vector<codebase::FieldSpec> fields;
        int code;
    };
    const Case cases[] = {
        {{{"1ST", 'C', 5, 0}}, Error::kFieldName},
        {{{"TOOLONGNAME1", 'C', 5, 0}}, Error::kFieldName},
        {{{"A", 'C', 5, 0}, {"a", 'N', 5, 0}}, Error::kFieldName},
        {{{"A", 'X', 5, 0}}, Error::kFieldType},
        {{{"A", 'C', 0, 0}}, Error::kLength},
        {{{"A", 'C', 255, 0}}, Error::kLength},
        {{{"A", 'N', 21, 0}}, Error::kLength},
        {{{"A", 'N', 5, 4}}, Error::kLength},
    };
    for (const Case& c : cases) {
        reported.clear();
        engine->settings.errorCode = 0;
        EXPECT_EQ(engine->Create(path("bad.dbf"), c.fields), 0u);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].code, c.code);
        EXPECT_FALSE(codebase::FileExists(path("bad.dbf")));
    }
    std::vector<codebase::FieldSpec> wide;
    for (int i = 0; i < 300; ++i)
        wide.push_back({"F" + std::to_string(i), 'C', 254, 0});
    engine->settings.errorCode = 0;
    EXPECT_EQ(engine->Create(path("bad.dbf"), wide), 0u);
}

TEST_P(Tables, OpenErrorsAreReportedWithThePath) {
    EXPECT_EQ(engine->Open(path("missing.dbf")), 0u);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].code, Error::kOpen);
    EXPECT_EQ(reported[0].detail1, path("missing.dbf"));

    std::ofstream(path("junk.dbf")) << "not a table";
    engine->settings.errorCode = 0;
    EXPECT_EQ(engine->Open(path("junk.dbf")), 0u);
    EXPECT_EQ(reported.back().code, Error::kData);

    // A table whose memo file is gone.
    engine->settings.errorCode = 0;
    ASSERT_NE(engine->Create(path("memo.dbf"), SampleFields()), 0u);
    engine->End();
    const std::string memo = format() == Format::kFoxPro ? "memo.fpt" : "memo.dbt";
    ASSERT_EQ(::unlink(path(memo).c_str()), 0);
    EXPECT_EQ(engine->Open(path("memo.dbf")), 0u);
    EXPECT_EQ(reported.back().code, Error::kOpen);
    EXPECT_EQ(reported.back().detail1, path(memo));
    EXPECT_EQ(engine->OpenTableCount(), 0u);
}

TEST_P(Tables, APendingErrorStopsEveryOperationUntilCleared) {
    const auto id = engine->Create(path("t.dbf"), {{"A", 'C', 3, 0}});
    ASSERT_NE(id, 0u);
    engine->settings.errorCode = Error::kWrite;
    codebase::Table* t = engine->Find(id);
    t->BlankPending();
    EXPECT_EQ(t->Append(), Error::kWrite);
    EXPECT_EQ(t->Top(), Error::kWrite);
    EXPECT_EQ(engine->Open(path("t.dbf")), 0u);
    EXPECT_EQ(stopped.size(), 3u);
    EXPECT_EQ(t->RecordCount(), 0u);
    engine->settings.errorCode = 0;
    EXPECT_EQ(t->Append(), 0);
    EXPECT_EQ(t->RecordCount(), 1u);
}

TEST_P(Tables, SafetyRefusesToReplaceWithoutACreateHook) {
    ASSERT_NE(engine->Create(path("t.dbf"), {{"A", 'C', 3, 0}}), 0u);
    engine->End();
    EXPECT_EQ(engine->Create(path("t.dbf"), {{"B", 'C', 3, 0}}), 0u);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].code, Error::kCreate);
    // Without the create-error switch the refusal is quiet.
    engine->settings.errorCode = 0;
    engine->settings.createError = false;
    EXPECT_EQ(engine->Create(path("t.dbf"), {{"B", 'C', 3, 0}}), 0u);
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(engine->settings.errorCode, 0);
    engine->settings.safety = false;
    EXPECT_NE(engine->Create(path("t.dbf"), {{"B", 'C', 3, 0}}), 0u);
}

TEST_P(Tables, ACutShortFileGivesTheRecordsItHolds) {
    const auto id = engine->Create(path("t.dbf"), {{"A", 'C', 10, 0}});
    codebase::Table* t = engine->Find(id);
    for (int i = 0; i < 5; ++i) {
        t->BlankPending();
        t->AssignText(1, "row" + std::to_string(i));
        t->Append();
    }
    engine->End();
    ASSERT_EQ(::truncate(path("t.dbf").c_str(), 32 + 32 + 1 + 11 * 3 + 4), 0);
    const auto again = engine->Open(path("t.dbf"));
    ASSERT_NE(again, 0u);
    EXPECT_EQ(engine->Find(again)->RecordCount(), 3u);
}

TEST_P(Tables, ClosedAndEndedIdsNameNothing) {
    const auto a = engine->Create(path("a.dbf"), {{"A", 'C', 1, 0}});
    const auto b = engine->Create(path("b.dbf"), {{"A", 'C', 1, 0}});
    EXPECT_EQ(engine->Close(a), 0);
    EXPECT_EQ(engine->Find(a), nullptr);
    EXPECT_NE(engine->Find(b), nullptr);
    engine->End();
    EXPECT_EQ(engine->Find(b), nullptr);
    EXPECT_EQ(engine->Close(b), 0);
}

XBASE_ALL_FORMATS(Tables);

} // namespace
} // namespace xbasetest
