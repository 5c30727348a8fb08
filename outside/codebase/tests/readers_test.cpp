// The independent readers against the engine: python3-dbfread, python3-dbf and Perl's XBase
// modules read every value the engine wrote (memos included), and the engine reads tables that
// python3-dbf and Perl wrote.
#include "engine_fixture.h"

namespace xbasetest {
namespace {

using codebase::Format;
using codebase::kEndOfFile;

class Readers : public EngineTest {
  protected:
    // Writes rows of NAME C(20), AMOUNT N(10,2), NOTE M, BORN D, ACTIVE L, SHARE F(12,4) and
    // gives what each reader should see of them.
    TableSeen WriteSample(const std::string& file, int rows) {
        const std::vector<codebase::FieldSpec> fields = {
            {"NAME", 'C', 20, 0}, {"AMOUNT", 'N', 10, 2}, {"NOTE", 'M', 10, 0},
            {"BORN", 'D', 8, 0},  {"ACTIVE", 'L', 1, 0},  {"SHARE", 'F', 12, 4}};
        const auto id = engine->Create(path(file), fields);
        EXPECT_NE(id, 0u);
        codebase::Table* t = engine->Find(id);
        TableSeen expected;
        for (const auto& f : fields)
            expected.fields.push_back({f.name, std::string(1, f.type), f.width, f.decimals});
        for (int i = 0; i < rows; ++i) {
            const std::string name = i % 7 == 3 ? "" : "Name \xE9\xFC " + std::to_string(i);
            const int32_t amount = (i % 2 ? -1 : 1) * i * 37;
            std::string note = i % 5 == 0 ? "" : "memo of row " + std::to_string(i) + " \xA7";
            if (i % 11 == 1) note += "\r\n" + std::string(700 + i, 'm'); // spans blocks
            char born[9];
            std::snprintf(born, sizeof born, "%04d%02d%02d", 1950 + i % 70, 1 + i % 12, 1 + i % 28);
            const char active = i % 3 == 0 ? 'T' : i % 3 == 1 ? 'F' : ' ';
            t->BlankPending();
            t->AssignText(1, name);
            t->AssignLong(2, amount);
            t->AssignMemo(3, note);
            t->AssignText(4, born);
            t->AssignChar(5, active);
            EXPECT_EQ(t->Append(), 0);
            std::vector<std::optional<std::string>> row;
            row.push_back(Hex(name));
            row.push_back(Number(amount));
            row.push_back(Hex(note));
            row.push_back(std::string(born));
            row.push_back(active == ' ' ? std::nullopt
                                        : std::optional<std::string>(active == 'T' ? "T" : "F"));
            row.push_back(std::nullopt);
            expected.records.push_back(std::move(row));
        }
        EXPECT_EQ(engine->Close(id), 0);
        EXPECT_TRUE(reported.empty());
        return expected;
    }
};

void ExpectSame(const TableSeen& expected, const TableSeen& seen, Reader reader) {
    SCOPED_TRACE(ReaderName(reader));
    ASSERT_EQ(seen.fields.size(), expected.fields.size());
    for (size_t i = 0; i < expected.fields.size(); ++i) {
        EXPECT_EQ(seen.fields[i].name, expected.fields[i].name);
        EXPECT_EQ(seen.fields[i].type, expected.fields[i].type);
        if (expected.fields[i].type != "M") {
            EXPECT_EQ(seen.fields[i].width, expected.fields[i].width);
        }
        EXPECT_EQ(seen.fields[i].decimals, expected.fields[i].decimals);
    }
    ASSERT_EQ(seen.records.size(), expected.records.size());
    for (size_t r = 0; r < expected.records.size(); ++r) {
        ASSERT_EQ(seen.records[r].size(), expected.records[r].size());
        for (size_t c = 0; c < expected.records[r].size(); ++c) {
            auto want = expected.records[r][c];
            auto got = seen.records[r][c];
            // An empty text and a missing memo are the same thing to a reader.
            if (want == std::optional<std::string>("")) want = std::nullopt;
            if (got == std::optional<std::string>("")) got = std::nullopt;
            EXPECT_EQ(got, want) << "record " << r << " field " << expected.fields[c].name;
        }
    }
}

TEST_P(Readers, EveryReaderSeesWhatTheEngineWrote) {
    const TableSeen expected = WriteSample("sample.dbf", 60);
    for (Reader reader : {Reader::kDbfread, Reader::kPythonDbf, Reader::kPerl}) {
        TableSeen seen;
        std::string error;
        if (reader == Reader::kPythonDbf && format() == Format::kDBase4) {
            // python3-dbf has no dBase IV table type: it refuses the table by its version byte
            // rather than misreading it.
            EXPECT_FALSE(ReadTable(reader, path("sample.dbf"), &seen, &error));
            EXPECT_NE(error.find("dBase IV w/memos') not supported"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(ReadTable(reader, path("sample.dbf"), &seen, &error))
            << ReaderName(reader) << ": " << error;
        ExpectSame(expected, seen, reader);
    }
}

// Tables written by python3-dbf (dBase III, Clipper and FoxPro types) and by Perl's XBase read
// back through the engine with their memos.
TEST_P(Readers, TheEngineReadsWhatTheOtherToolsWrote) {
    const char* pythonType = format() == Format::kFoxPro    ? "fp"
                             : format() == Format::kClipper ? "clp"
                                                            : "db3";
    std::string output;
    ASSERT_EQ(RunCommand(std::string(XBASE_PYTHON) + " " + XBASE_READERS_DIR "/write_pydbf.py " +
                             path("py.dbf") + " " + pythonType,
                         &output),
              0)
        << output;
    ASSERT_EQ(RunCommand(std::string(XBASE_PERL) + " " + XBASE_READERS_DIR "/write_perl.pl " +
                             path("pl.dbf") +
                             (format() == Format::kFoxPro   ? " 245"
                              : format() == Format::kDBase4 ? " 11"
                                                            : ""),
                         &output),
              0)
        << output;

    for (const char* file : {"py.dbf", "pl.dbf"}) {
        SCOPED_TRACE(file);
        const bool fromPython = std::string(file) == "py.dbf";
        const auto id = engine->Open(path(file));
        ASSERT_NE(id, 0u) << (reported.empty() ? "" : reported.back().detail2);
        codebase::Table* t = engine->Find(id);
        ASSERT_EQ(t->RecordCount(), 40u);
        int i = 0;
        for (int rc = t->Top(); rc != kEndOfFile; rc = t->Skip(), ++i) {
            ASSERT_EQ(rc, 0);
            std::string name = std::string(t->Text(1));
            name.erase(name.find_last_not_of(' ') + 1);
            EXPECT_EQ(name,
                      fromPython ? "n" + std::to_string(i) + " \xE9" : "p" + std::to_string(i));
            EXPECT_EQ(t->Long(2), i * 3);
            std::string note;
            for (int k = 0; k <= i; ++k)
                note += fromPython ? "note " + std::to_string(i) + " " : "note ";
            if (!fromPython) note += std::to_string(i);
            const std::string* memo = t->Memo(3);
            ASSERT_NE(memo, nullptr);
            std::string got = *memo;
            if (fromPython)
                got.erase(got.find_last_not_of(' ') + 1),
                    note.erase(note.find_last_not_of(' ') + 1);
            EXPECT_EQ(got, note) << "record " << i;
            char day[16];
            std::snprintf(day, sizeof day, "%04d%02d%02d", 2000 + i % 20, 1 + i % 12, 1 + i % 28);
            EXPECT_EQ(std::string(t->Text(4)), day);
            EXPECT_EQ(t->Text(5)[0] == 'T' || t->Text(5)[0] == 'Y', i % 2 == 0);
        }
        EXPECT_EQ(i, 40);
        engine->Close(id);
    }
    EXPECT_TRUE(reported.empty());
}

XBASE_ALL_FORMATS(Readers);

} // namespace
} // namespace xbasetest
