/*
 * Feeds DataWindow and application sources to the checker and compares the errors and the compiled
 * object it returns. Most tests take the lines of one good source, replace some of them by index,
 * join them again and compile the result. Since a line is replaced and not removed, the lines
 * after it keep their numbers, and the reported positions can be compared with fixed ones. The
 * last test takes its sources from seed files.
 */
#include "outside/orca/source_checker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "good_source.h"

namespace {

// Turns the errors into one line each for failure messages, as number, line:column and text, for
// example "DW12 8:29" followed by the text.
std::string Describe(const orca::CompileResult& r) {
    std::string out;
    for (const auto& e : r.errors)
        out += e.number + " " + std::to_string(e.line) + ":" + std::to_string(e.column) + " " +
               e.text + "\n";
    return out;
}

TEST(SourceChecker, AcceptsAWizardSourceAndCompilesItsObject) {
    // The object must match byte for byte: columns are numbered from 1 in table order, and the
    // bands come after the texts and columns, detail before header.
    const orca::CompileResult r = orca::CompileDataWindow(JoinLines(GoodSourceLines()));
    EXPECT_TRUE(r.errors.empty()) << Describe(r);
    EXPECT_EQ(r.object, "release 6\ndatawindow\ntable 2\n  column 1 ID\n  column 2 NAME\n"
                        "text\ncolumn 1\ntext\ncolumn 2\nband detail\nband header\n");

    // The freeform and grid shapes too: no header band, processing 1, read-only clause.
    std::vector<std::string> lines = GoodSourceLines();
    lines[1] = "datawindow(units=1 color=12632256  processing=1)";
    lines[2] = "table(column=(type=long name=ID dbname=\"EMP.ID\"    )";
    lines[4] = "retrieve=\"PBSELECT(TABLE(NAME=~\"EMP~\") COLUMN(NAME=~\"EMP.ID~\") "
               "COLUMN(NAME=~\"EMP.NAME~\") )\" )";
    // Drops the header band, the last line of the good source. The source must still compile
    // without it.
    lines.pop_back();
    const orca::CompileResult other = orca::CompileDataWindow(JoinLines(lines));
    EXPECT_TRUE(other.errors.empty()) << Describe(other);

    // The other edit styles' clauses as the wizard writes them.
    const std::string place = "column( band= detail id= 2 alignment= \"0\" tabsequence= 0 "
                              "border= \"0\" color=\"0\" x= \"60\" y= \"10\" height= \"17\" "
                              "width= \"140\"   format= \"[general]\" name=NAME  ";
    for (const std::string& style :
         {std::string(" editmask.spin= yes editmask.mask= \"###~~#\" "
                      "editmask.spinrange= \"0~~100\" editmask.spinincr= 5"),
          std::string(" checkbox.text= \"Ann\"  checkbox.on= \"A\"  checkbox.off= \"B\" "
                      " checkbox.scale= no checkbox.3d= yes"),
          std::string(" radiobuttons.columns= 2 radiobuttons.3d= yes"),
          std::string(" dddw.name=  d_dept  dddw.datacolumn=  id  dddw.displaycolumn=  name "
                      " dddw.percentwidth= 100 dddw.case= lower")}) {
        lines[8] = place + style + " background.mode= \"1\")";
        const orca::CompileResult r = orca::CompileDataWindow(JoinLines(lines));
        EXPECT_TRUE(r.errors.empty()) << style << "\n" << Describe(r);
    }
}

// Each case changes one line of the good source (or cuts it) and must be reported with its
// number at its line.
TEST(SourceChecker, ReportsEachKindOfErrorAtItsLine) {
    struct Case {
        size_t line; // 1-based line replaced
        std::string text;
        std::string number;
        unsigned reportedLine;
        unsigned column = 0; // checked when not 0
    } cases[] = {
        {1, "", "DW01", 1},
        {1, "release 6", "DW01", 1},
        {1, "release six;", "DW01", 1, 1},
        {2, "", "DW02", 3}, // reported where the table stands instead
        {2, "datawindow(units=9 color=16777215  processing=0)", "DW02", 2, 18},
        {2, "datawindow(units=1 color=16777215)", "DW02", 2},
        {3, "table(column=(update=yes name=ID dbname=\"EMP.ID\"    )", "DW04", 3},
        {3, "table(column=(type=longest update=yes name=ID dbname=\"EMP.ID\"    )", "DW04", 3},
        {3, "table(column=(type=long update=maybe name=ID dbname=\"EMP.ID\"    )", "DW04", 3},
        {3, "table(column=(type=long update=yes name=NAME dbname=\"EMP.ID\"    )", "DW04", 4},
        {4, "column=(type=char(20) name=NAME values= \"Ann/\"   )", "DW04", 4},
        {5, "retrieve=\"PBSELECT(TABLE(NAME=~\"EMP~\") COLUMN(NAME=~\"EMP.ID~\") )\" )", "DW05", 5},
        {5,
         "retrieve=\"PBSELECT(TABLE(NAME=~\"EMP~\") COLUMN(NAME=~\"EMP.ID~\") "
         "COLUMN(NAME=~\"EMP.NAME~\")\" )",
         "DW05", 5},
        {5, "retrieve=\"SELECT ID, NAME FROM EMP\" )", "DW05", 5},
        {5,
         "retrieve=\"PBSELECT(TABLE(NAME=~\"EMP~\") COLUMN(NAME=~\"DEPT.ID~\") "
         "COLUMN(NAME=~\"EMP.NAME~\") )\" )",
         "DW05", 5},
        {5, "update=\"EMP\" )", "DW05", 3},
        {5,
         "retrieve=\"PBSELECT(TABLE(NAME=~\"EMP~\") COLUMN(NAME=~\"EMP.ID~\") "
         "COLUMN(NAME=~\"EMP.NAME~\") )\"  update=\"DEPT\" updatewhere=1 )",
         "DW06", 5},
        {5,
         "retrieve=\"PBSELECT(TABLE(NAME=~\"EMP~\") COLUMN(NAME=~\"EMP.ID~\") "
         "COLUMN(NAME=~\"EMP.NAME~\") )\"  update=\"EMP\" updatewhere=7 )",
         "DW06", 5},
        {6,
         "text( band= header alignment= \"1\" x= \"10\" y= \"10\" height= \"20\" "
         "width= \"40\")",
         "DW07", 6, 1},
        {6, "text( band= middle text= \"Id\" x= \"10\" y= \"10\" height= \"20\" width= \"40\")",
         "DW07", 6, 13},
        {6, "text( band= header text= \"Id\" x= \"ten\" y= \"10\" height= \"20\" width= \"40\")",
         "DW07", 6},
        {7,
         "column( band= detail id= 3 x= \"10\" y= \"10\" height= \"17\" width= \"40\" "
         "name=ID)",
         "DW08", 7},
        {7,
         "column( band= detail id= 2 x= \"10\" y= \"10\" height= \"17\" width= \"40\" "
         "name=ID)",
         "DW08", 7},
        {7,
         "column( band= detail id= 1 x= \"10\" y= \"10\" height= \"17\" width= \"40\" "
         "name=ID edit.limit= 0 ddlb.limit= 0)",
         "DW08", 7},
        {7,
         "column( band= detail id= 1 x= \"10\" y= \"10\" height= \"17\" width= \"40\" "
         "name=ID edit.autoselect= perhaps)",
         "DW14", 7},
        {10, "detail (color= 0)", "DW09", 10},
        {11, "detail (height= 40)", "DW09", 11},
        {11, "header (height= 40", "DW10", 11, 8},
        {9,
         "column( band= detail id= 2 x= \"60\" y= \"10\" height= \"17\" width= \"140\" "
         "name=NAME format= \"[general]",
         "DW11", 9, 88},
        {8,
         "text( band= header text= \"Na~me\" x= \"60\" y= \"10\" height= \"20\" "
         "width= \"140\")",
         "DW12", 8, 29},
        {8, "picture( band= header x= \"60\" y= \"10\" height= \"20\" width= \"140\")", "DW13", 8,
         1},
        {8, "text( band= header text= \"Name\" x= \"60\" \"10\")", "DW11", 8},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = GoodSourceLines();
        lines[c.line - 1] = c.text;
        const orca::CompileResult r = orca::CompileDataWindow(JoinLines(lines));
        SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.text);
        ASSERT_FALSE(r.errors.empty());
        // A source with errors yields no object, not even a partial one.
        EXPECT_TRUE(r.object.empty());
        // One change can cause further errors, so the expected one may stand anywhere in the list.
        bool found = false;
        for (const auto& e : r.errors)
            found = found || (e.number == c.number && e.line == c.reportedLine &&
                              (c.column == 0 || e.column == c.column));
        EXPECT_TRUE(found) << Describe(r);
    }
}

TEST(SourceChecker, ReportsSeveralErrorsAndStopsAtTheLimit) {
    std::vector<std::string> lines = GoodSourceLines();
    lines[5] = "text( band= header text= \"a~q\" x= \"1\" y= \"1\" height= \"1\" width= \"1\")";
    lines[7] = "text( band= nowhere text= \"b\" x= \"1\" y= \"1\" height= \"1\" width= \"1\")";
    const orca::CompileResult r = orca::CompileDataWindow(JoinLines(lines));
    ASSERT_EQ(r.errors.size(), 2u) << Describe(r);
    EXPECT_EQ(r.errors[0].number, "DW12");
    EXPECT_EQ(r.errors[0].line, 6u);
    EXPECT_EQ(r.errors[1].number, "DW07");
    EXPECT_EQ(r.errors[1].line, 8u);

    std::string many = JoinLines(GoodSourceLines());
    // Each added line has an unknown band and an unknown escape, so the 200 lines hold far more
    // faults than one. The result must have exactly kMaxReportedErrors errors, neither more nor
    // fewer.
    for (int i = 0; i < 200; ++i)
        many += "text( band= nowhere text= \"~q\" x= \"1\" y= \"1\" height= \"1\" width= \"1\")\n";
    EXPECT_EQ(orca::CompileDataWindow(many).errors.size(), orca::kMaxReportedErrors);
}

// The source must name the entry it is stored under and close with "end application". Breaking
// either rule gives exactly one error.
TEST(SourceChecker, ChecksAnApplicationEntry) {
    EXPECT_TRUE(orca::CompileApplication("application kadmoapp\nend application\n", "kadmoapp")
                    .errors.empty());
    EXPECT_EQ(
        orca::CompileApplication("application other\nend application\n", "kadmoapp").errors.size(),
        1u);
    EXPECT_EQ(orca::CompileApplication("application kadmoapp\n", "kadmoapp").errors.size(), 1u);
}

} // namespace

namespace {

TEST(SourceChecker, AcceptsTheSoundSeedAndRefusesTheBrokenOnes) {
    for (const char* file : {"tabular.srd", "unclosed_quote.srd", "bad_escape.srd",
                             "no_release.srd", "wrong_id.srd"}) {
        std::ifstream in(std::string(ORCA_SEEDS) + "/fuzz_orca_source/" + file, std::ios::binary);
        // Without this stop, a seed that cannot be opened would read as empty text and could pass
        // for a properly refused one.
        ASSERT_TRUE(in) << file;
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        const orca::CompileResult r = orca::CompileDataWindow(text);
        // Only tabular.srd may compile; the four others must give at least one error.
        EXPECT_EQ(r.errors.empty(), std::string(file) == "tabular.srd") << file << "\n"
                                                                        << Describe(r);
    }
}

} // namespace
