// The source writer over a model built in memory: the table clause, tab sequences and column
// numbers, the layouts and band heights of the styles, the defaults with and without "PB.INI",
// model texts escaped in the source, long names, and tables or columns that cannot be written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pbwizard/column_writer.h"
#include "pbwizard/style_writers.h"
#include "platform/desk/desk.h"
#include "tests/model_builder.h"
#include "tests/settings_folder.h"
#include "tests/source_parts.h"

namespace pbwizard_test {
namespace {

// A style writer whose columns get the sizes a test gives before they are laid out.
template <typename Style> class SizedWriter : public Style {
  public:
    using Style::Style;
    // Called once per column writer with a zero-based index that follows the writer's list. It has
    // to be set before Generate, because calling an empty std::function throws.
    std::function<void(CColumnWriter&, int)> size;
    // The style's own PrepareLayout is not called, so the numbers the test sets are the ones the
    // layout works from. A size the test leaves out is not measured here either.
    void PrepareLayout() override {
        int index = 0;
        // GetNext moves pos on, and a null pos ends the loop. The cast relies on the list holding
        // nothing but CColumnWriter objects.
        for (POSITION pos = this->GetColumnWriters()->GetHeadPosition(); pos;)
            size(*static_cast<CColumnWriter*>(this->GetColumnWriters()->GetNext(pos)), index++);
    }
};

// Each test starts with a fresh model holding one table, EMP with id 1. Column adds columns to it,
// and Generate or Freeform turns a chosen set of them into source text that the test then
// searches.
class Writer : public ::testing::Test {
  protected:
    // Reset leaves the quiet flag as it was, so the flag is set here as well. Boxes are still
    // recorded when quiet; they just stay off stderr.
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        emp_ = model_.AddEntity(1, {{"ID", 1}, {"PHYSICAL_NAME", std::string("EMP")}});
    }
    // The type is stored twice: as CD_PBT in the COL_PROP group and as the plain property CD_TYP.
    // The tests at the end of the file leave one or both out to show what each is needed for.
    CDWAttribute* Column(CDWEntity* entity, const std::string& name, const std::string& type,
                         std::vector<GroupProperty> groups = {}) {
        // groups is taken by value, so this append does not reach the caller's list.
        groups.push_back({COL_PROP, "CD_PBT", type});
        // Ids count up from 1. Tests that call AddAttribute themselves use 90 and above, which
        // keeps them clear of these.
        return model_.AddAttribute(entity, ++lastId_, {{"PHYSICAL_NAME", name}, {"CD_TYP", type}},
                                   groups);
    }
    // Columns are written in the order of the vector. The writer is passed by reference so that a
    // test can still question it afterwards, for instance about its settings file. The check is an
    // EXPECT because gtest's ASSERT macros need a function that returns void.
    std::string Generate(CDataWindowWriter& writer, std::vector<CDWAttribute*> columns) {
        for (CDWAttribute* c : columns)
            writer.AddColumnAttribute(c);
        EXPECT_EQ(writer.Generate(), 1);
        return static_cast<const char*>(writer.GetSource());
    }
    // Builds the source with release 5, which ends up in the first line as "release 5;". A null
    // entity stands for EMP; any other table must be the one the columns were added to.
    std::string Freeform(std::vector<CDWAttribute*> columns, int updatable = 1,
                         CDWEntity* entity = nullptr) {
        CFreeformWriter writer("emp.pbl", "d_emp", "", &model_.Form(), entity ? entity : emp_,
                               updatable, 5);
        return Generate(writer, columns);
    }

    SettingsFolder folder_;
    MemoryModel model_;
    CDWEntity* emp_ = nullptr;
    // Last id given out by Column; it is raised before use, so the first column gets 1.
    unsigned short lastId_ = 0;
};

// Whole lines are compared, so the runs of blanks before the closing parentheses count too. The
// first column shares its line with "table(", and every further column starts a line of its own.
TEST_F(Writer, TheEmpTableClauseReadsAsGiven) {
    const std::string source =
        Freeform({Column(emp_, "ID", "long"), Column(emp_, "NAME", "char(20)")});
    const std::vector<std::string> lines = Lines(source);
    // Stops the test before the indexing below could run past the end of a shorter result.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "release 5;");
    EXPECT_EQ(lines[1], "datawindow(units=1 color=16777215  processing=0)");
    EXPECT_EQ(lines[2], "table(column=(type=long update=yes name=ID dbname=\"EMP.ID\"    )");
    EXPECT_EQ(lines[3], "column=(type=char(20) update=yes name=NAME dbname=\"EMP.NAME\"    )");
    // The SELECT sits inside a quoted string, so each quote within it is written as ~\". The
    // update clause follows on the same line and closes the table clause.
    EXPECT_EQ(lines[4], "retrieve=\"PBSELECT(TABLE(NAME=~\"EMP~\") COLUMN(NAME=~\"EMP.ID~\") "
                        "COLUMN(NAME=~\"EMP.NAME~\") )\"  update=\"EMP\" updatewhere=1 "
                        "updatekeyinplace=no )");
}

TEST_F(Writer, AReadOnlyTableClauseEndsAfterTheRetrieveStatement) {
    // An initial value that is present but empty is expected as one blank between quotes, not as a
    // missing clause.
    CDWAttribute* id = Column(emp_, "ID", "long", {{INIT_VALUE, "VALUE", std::string("")}});
    const std::vector<std::string> lines = Lines(Freeform({id}, 0));
    EXPECT_EQ(lines[2], "table(column=(type=long name=ID dbname=\"EMP.ID\"  initial= \" \"   )");
    // With updatable 0 the columns carry no "update=yes", and the line closes right after the
    // statement, without update, updatewhere or updatekeyinplace.
    EXPECT_EQ(lines[3],
              "retrieve=\"PBSELECT(TABLE(NAME=~\"EMP~\") COLUMN(NAME=~\"EMP.ID~\") )\" )");
}

TEST_F(Writer, TabSequencesAndColumnNumbersFollowColumnOrder) {
    std::vector<CDWAttribute*> columns = {Column(emp_, "A", "long"), Column(emp_, "B", "long"),
                                          Column(emp_, "C", "long")};
    // A read-only DataWindow gives each column tab sequence 0. An updatable one counts in tens
    // from 10, while the column ids count from 1 either way.
    EXPECT_EQ(ColumnNumbers(Freeform(columns, 0), "tabsequence"), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(ColumnNumbers(Freeform(columns, 1), "tabsequence"), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(ColumnNumbers(Freeform(columns, 1), "id"), (std::vector<int>{1, 2, 3}));
}

TEST_F(Writer, FreeformLabelsShareTheWidestWidthAndRowsStackTenApart) {
    std::vector<CDWAttribute*> columns = {Column(emp_, "A", "long"), Column(emp_, "B", "long"),
                                          Column(emp_, "C", "long")};
    SizedWriter<CFreeformWriter> writer("emp.pbl", "d_emp", "", &model_.Form(), emp_, 1, 6);
    // The widest label is the middle one, so taking the first or the last width would give a wrong
    // result. Each field is taller than the label height of 15, so the field decides the height of
    // its row.
    const short labelWidths[] = {40, 60, 50};
    const short rowHeights[] = {17, 17, 20};
    writer.size = [&](CColumnWriter& c, int i) {
        c.SetLabelWidth(labelWidths[i]);
        c.SetLabelHeight(15);
        c.SetHeight(rowHeights[i]);
    };
    const std::string source = Generate(writer, columns);
    const auto labels = Placements(source, "text(");
    const auto fields = Placements(source, "column(");
    ASSERT_EQ(labels.size(), 3u);
    ASSERT_EQ(fields.size(), 3u);
    // Every row starts 10 below the end of the one before: 10, then 10 + 17 + 10 = 37, then 37 +
    // 17 + 10 = 64. Labels start at 10 and the fields at 10 + 60 + 10 = 80.
    const int rows[] = {10, 37, 64};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(labels[i].width, 60);
        EXPECT_EQ(labels[i].x, 10);
        EXPECT_EQ(fields[i].x, 80);
        EXPECT_EQ(labels[i].y, rows[i]);
        EXPECT_EQ(fields[i].y, rows[i]);
    }
    // The last row starts at 64, is 20 high and has a margin of 10 below it: 64 + 20 + 10 = 94.
    EXPECT_EQ(BandHeight(source, "detail"), 94);
    EXPECT_EQ(BandHeight(source, "header"), -1);
}

TEST_F(Writer, TabularColumnsSitSideBySideUnderHeadingsOfTheirWidth) {
    std::vector<CDWAttribute*> columns = {Column(emp_, "A", "long"), Column(emp_, "B", "long")};
    SizedWriter<CTabularWriter> writer("emp.pbl", "d_emp", "", &model_.Form(), emp_, 1, 6);
    // The first column has the wider label (100 against 70) and the second the wider field (30
    // against 20), so each side has to win once.
    writer.size = [&](CColumnWriter& c, int i) {
        c.SetLabelWidth(i == 0 ? 100 : 20);
        c.SetWidth(i == 0 ? 70 : 30);
        c.SetLabelHeight(i == 0 ? 15 : 20);
        c.SetHeight(i == 0 ? 17 : 19);
    };
    const std::string source = Generate(writer, columns);
    const auto labels = Placements(source, "text(");
    const auto fields = Placements(source, "column(");
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].x, 10);
    // The first column takes 100, the larger of its two widths, so the second starts at 10 + 100 +
    // 10 = 120.
    EXPECT_EQ(fields[1].x, 120);
    EXPECT_EQ(labels[0].x, 10);
    EXPECT_EQ(labels[1].x, 120);
    EXPECT_EQ(labels[0].width, 100);
    EXPECT_EQ(fields[0].width, 100);
    EXPECT_EQ(labels[1].width, 30);
    EXPECT_EQ(fields[1].width, 30);
    for (const auto& p : fields)
        EXPECT_EQ(p.y, 10);
    for (const auto& p : labels)
        EXPECT_EQ(p.y, 10);
    // Each band is its tallest item plus 10 above and 10 below. In the detail that is the field of
    // 19, giving 39; in the header it is the heading of 20, giving 40.
    EXPECT_EQ(BandHeight(source, "detail"), 39);
    EXPECT_EQ(BandHeight(source, "header"), 40);
    EXPECT_NE(source.find("text( band= header "), std::string::npos);
}

TEST_F(Writer, WithoutPbIniEveryStyleTakesTheDefaults) {
    CDWAttribute* id = Column(emp_, "ID", "long");
    for (int style : {DW_STYLE_FREEFORM, DW_STYLE_GRID, DW_STYLE_TABULAR}) {
        std::unique_ptr<CDataWindowWriter> writer(
            CreateStyleWriter(style, "emp.pbl", "d_emp", "", &model_.Form(), emp_, 0, 6));
        const std::string source = Generate(*writer, {id});
        // The text searched for stops before the processing number, because the grid writes 1
        // there and the other two styles write 0.
        EXPECT_NE(source.find("datawindow(units=1 color=16777215  processing="), std::string::npos);
        EXPECT_NE(source.find("border= \"0\" color=\"0\""), std::string::npos) << source;
        EXPECT_EQ(source.find("border= \"1\""), std::string::npos);
        EXPECT_STREQ(writer->GetSettingsFile(), "PB.INI");
    }
    // A style number other than the three known ones yields no writer, so callers have to check
    // for null.
    EXPECT_EQ(CreateStyleWriter(3, "emp.pbl", "d_emp", "", &model_.Form(), emp_, 0, 6), nullptr);
}

TEST_F(Writer, EachStyleReadsItsOwnKeysOfPbIni) {
    // The file is in place before any writer exists, and the three writers below share it. What
    // differs between their sources therefore comes from the keys each style reads.
    SettingsFolder::Write(folder_.Windows() / "PB.INI", kPbIni);
    CDWAttribute* id = Column(emp_, "ID", "long");
    // Each row holds the end of the datawindow line, then border and colour of the column, then
    // those of its label. The values differ between styles, so a style that read another one's
    // keys would fail.
    struct Case {
        int style;
        const char* header;
        const char* column;
        const char* label;
    } cases[] = {
        {DW_STYLE_FREEFORM, "color=12632256  processing=0)", "border= \"5\" color=\"0\"",
         "border= \"0\" color=\"8388608\""},
        {DW_STYLE_TABULAR, "color=16777215  processing=0)", "border= \"2\" color=\"128\"",
         "border= \"4\" color=\"0\""},
        {DW_STYLE_GRID, "color=15780518  processing=1)", "border= \"0\" color=\"0\"",
         "border= \"1\" color=\"33554432\""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CDataWindowWriter> writer(
            CreateStyleWriter(c.style, "emp.pbl", "d_emp", "", &model_.Form(), emp_, 0, 6));
        const std::string source = Generate(*writer, {id});
        EXPECT_NE(source.find(c.header), std::string::npos) << source;
        const std::vector<std::string> lines = Lines(source);
        // The border and colour are searched for together with the start of the column clause, so
        // a match on the label cannot pass for the column. The tab sequence is 0 because the
        // writers are made with updatable 0.
        EXPECT_NE(source.find(std::string("column( band= detail id= 1 alignment= \"0\" "
                                          "tabsequence= 0 ") +
                              c.column),
                  std::string::npos)
            << source;
        EXPECT_NE(source.find(c.label), std::string::npos) << source;
    }
}

// A "PB.INI" found deep on the search path (a folder of the PATH whose path is longer than 127
// characters) is read from its whole path.
TEST_F(Writer, ADeepPbIniOnThePathIsRead) {
    // Each round adds a separator and a 28-character folder name until the path has at least 150
    // characters, well past the 127 that matter here.
    std::filesystem::path deep = folder_.Cwd();
    while (deep.string().size() < 150)
        deep /= "PowerBuilder Settings Folder";
    std::filesystem::create_directories(deep);
    SettingsFolder::Write(deep / "PB.INI", kPbIni);
    // The value is copied into a string before setenv, which may invalidate the pointer getenv
    // returned. An unset PATH gives null, from which no std::string may be built.
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", (deep.string() + ":" + saved).c_str(), 1);
    CDWAttribute* id = Column(emp_, "ID", "long");
    std::unique_ptr<CDataWindowWriter> writer(
        CreateStyleWriter(DW_STYLE_FREEFORM, "emp.pbl", "d_emp", "", &model_.Form(), emp_, 0, 6));
    // The source is generated while the deep folder leads the PATH, and the old PATH is put back
    // before the checks. The writer must therefore have kept the settings path it found.
    const std::string source = Generate(*writer, {id});
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(std::string(writer->GetSettingsFile()), (deep / "PB.INI").string());
    EXPECT_NE(source.find("color=12632256  processing=0)"), std::string::npos) << source;
}

TEST_F(Writer, ModelTextsAreEscapedInsideDataWindowStrings) {
    // Both the shown text and the stored value of the first entry need escaping. The list is
    // expected as text, tab, value and a closing slash for each entry.
    model_.AddValueList("Grades", {{"Top \"A\"", "A~1"}, {"Low", "C"}});
    CDWAttribute* grade = Column(emp_, "GRADE", "char(2)",
                                 {{COL_PROP, "CD_PLB", std::string("Grade \"rank\":")},
                                  {COL_PROP, "CD_PHD", std::string("Grade ~ rank")},
                                  {INIT_VALUE, "VALUE", std::string("\"A\"")},
                                  {COL_VLD_RULE, "RULE", std::string("grade in (\"A\", \"B\")")},
                                  {COL_VLD_RULE, "MESSAGE", std::string("Say \"A\" or ~B")},
                                  {CP_DFM, "FORMAT", std::string("@@ \"x\"")},
                                  {CP_EST, "ES_TYP", 5},
                                  {CP_EST, "ESMMSK", std::string("!\"!")}});
    // The column refers to the value list by its name, which has to match the one given to
    // AddValueList.
    grade->AddProperty(ToVariant(std::string("Grades")), "EST_VLDLIST");
    const std::string freeform = Freeform({grade});
    // Inside a DataWindow string a quote becomes ~\" and a tilde becomes ~~. The freeform label
    // comes from CD_PLB; the tabular heading checked further down comes from CD_PHD.
    EXPECT_NE(freeform.find("text= \"Grade ~\"rank~\":\""), std::string::npos) << freeform;
    EXPECT_NE(freeform.find(" initial= \"~\"A~\"\""), std::string::npos);
    EXPECT_NE(freeform.find(" validation= \"grade in (~\"A~\", ~\"B~\")\""), std::string::npos);
    EXPECT_NE(freeform.find(" validationmsg= \"Say ~\"A~\" or ~~B\""), std::string::npos);
    EXPECT_NE(freeform.find("values= \"Top ~\"A~\"\tA~~1/Low\tC/\""), std::string::npos);
    EXPECT_NE(freeform.find("  format= \"@@ ~\"x~\"\""), std::string::npos);
    EXPECT_NE(freeform.find(" editmask.mask= \"!~\"!\""), std::string::npos);

    CTabularWriter tabular("emp.pbl", "d_emp", "", &model_.Form(), emp_, 0, 6);
    EXPECT_NE(Generate(tabular, {grade}).find("text= \"Grade ~~ rank\""), std::string::npos);

    // Quotes and tildes in names are harder, since the names also appear in the SELECT, which is a
    // string within a string.
    CDWEntity* odd = model_.AddEntity(2, {{"ID", 2}, {"PHYSICAL_NAME", std::string("O\"DD~T")}});
    const std::string nested = Freeform({Column(odd, "C\"1", "long")}, 1, odd);
    EXPECT_NE(nested.find("dbname=\"O~\"DD~~T.C~\"1\""), std::string::npos) << nested;
    // Here the escape is applied twice. A quote becomes ~\" and then ~~~\", and a tilde becomes ~~
    // and then ~~~~. The dbname and update clauses are just one string deep and are escaped once.
    EXPECT_NE(
        nested.find("TABLE(NAME=~\"O~~~\"DD~~~~T~\") COLUMN(NAME=~\"O~~~\"DD~~~~T.C~~~\"1~\")"),
        std::string::npos);
    EXPECT_NE(nested.find(" update=\"O~\"DD~~T\" updatewhere=1"), std::string::npos);
}

TEST_F(Writer, LongTableAndColumnNamesAreWrittenWhole) {
    // The qualified column name is 600 + 1 + 300 = 901 characters long. Each text uses a letter of
    // its own, and the searches include what follows it, so a name cut short would not match.
    const std::string table(600, 'T');
    const std::string column(300, 'C');
    const std::string label(700, 'L');
    CDWEntity* wide = model_.AddEntity(3, {{"ID", 3}, {"PHYSICAL_NAME", table}});
    CDWAttribute* attribute =
        Column(wide, column, "long", {{COL_PROP, "CD_PLB", label}, {CP_DFM, "FORMAT", label}});
    const std::string source = Freeform({attribute}, 1, wide);
    EXPECT_NE(source.find(" update=\"" + table + "\" updatewhere=1 updatekeyinplace=no )\n"),
              std::string::npos);
    EXPECT_NE(source.find("name=" + column + " dbname=\"" + table + "." + column + "\" "),
              std::string::npos);
    EXPECT_NE(source.find("COLUMN(NAME=~\"" + table + "." + column + "~\") )\""),
              std::string::npos);
    EXPECT_NE(source.find("text= \"" + label + "\" border="), std::string::npos);
    EXPECT_NE(source.find("  format= \"" + label + "\" name=" + column + "  "), std::string::npos);
}

TEST_F(Writer, ATableOrColumnWithoutPhysicalNameOrTypeIsRefused) {
    CDWEntity* nameless = model_.AddEntity(4, {{"ID", 4}});
    CDWAttribute* untyped =
        model_.AddAttribute(emp_, 90, {{"PHYSICAL_NAME", std::string("X")}}, {});
    CDWAttribute* unnamed =
        model_.AddAttribute(emp_, 91, {}, {{COL_PROP, "CD_PBT", std::string("long")}});
    // The three ways to fail are a table without a physical name, a column without any type, and a
    // column that has a type but no physical name.
    struct Case {
        CDWEntity* entity;
        CDWAttribute* column;
    } cases[] = {{nameless, Column(nameless, "ID", "long")}, {emp_, untyped}, {emp_, unnamed}};
    for (const Case& c : cases) {
        // Clears the boxes of the previous case, so the count of two below belongs to this case
        // alone.
        desk::Reset();
        desk::SetQuiet(true);
        CFreeformWriter writer("emp.pbl", "d_emp", "", &model_.Form(), c.entity, 1, 6);
        // A valid column goes in first, which shows that one bad column or table refuses the whole
        // DataWindow rather than just being left out.
        writer.AddColumnAttribute(Column(emp_, "OK", "long"));
        writer.AddColumnAttribute(c.column);
        EXPECT_EQ(writer.Generate(), 0);
        EXPECT_EQ(writer.Compile(nullptr), 0);
        ASSERT_EQ(desk::MessageBoxes().size(), 2u);
        EXPECT_EQ(desk::MessageBoxes()[0].caption, "Error Generating DataWindows");
    }
}

TEST_F(Writer, ColumnsWithoutADatatypeAreMeasuredAsTenCharacters) {
    // The second column has the type that is written to the source but lacks CD_TYP. Its field
    // must come out as wide as that of a char(10) column.
    CDWAttribute* typed = Column(emp_, "A", "char(10)");
    CDWAttribute* untyped = model_.AddAttribute(emp_, 92, {{"PHYSICAL_NAME", std::string("B")}},
                                                {{COL_PROP, "CD_PBT", std::string("long")}});
    const auto fields = Placements(Freeform({typed, untyped}), "column(");
    ASSERT_EQ(fields.size(), 2u);
    // Without this check two widths of zero would satisfy the comparison below.
    EXPECT_GT(fields[0].width, 0);
    EXPECT_EQ(fields[1].width, fields[0].width);
}

} // namespace
} // namespace pbwizard_test
