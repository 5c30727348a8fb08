// The report runner over the sample models: column titles with their marks, values repeated
// over an object's rows, nested sub-reports in braces, object numbers, the edit markup and its
// level rule, header-only tables, runs by name and cancelling through the browser's callback.
#include <cstdlib>
#include <memory>

#include "report_run.h"
#include "reportdefs/option_iterator.h"
#include "reportdefs/report_classes.h"
#include "reportdefs/report_lists.h"
#include "reportdefs/report_runner.h"

namespace {

using namespace reports_test;

int g_callbacks = 0;
int g_answer = 1;

int CALLBACK Progress(unsigned long session, const char* command, char* text, int rows) {
    EXPECT_EQ(session, 77u);
    EXPECT_EQ(command, nullptr);
    EXPECT_EQ(text, nullptr);
    EXPECT_GT(rows, 0);
    ++g_callbacks;
    return g_answer;
}

class Runner : public ReportRun {
  protected:
    void SetUp() override {
        ReportRun::SetUp();
        g_callbacks = 0;
        g_answer = 1;
        BrowserCallBack = nullptr;
        nSessionID = 77;
    }
    void TearDown() override {
        BrowserCallBack = nullptr;
        ReportRun::TearDown();
    }
    std::string WindowText() {
        return std::to_string(reinterpret_cast<uintptr_t>(kdmGetCurrentWindow()));
    }
};

TEST_F(Runner, EntityReportNestsAttributesAndRepeatsTheEntitysValues) {
    Open("library.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_ENTITY));
    Select(root.get(), {"Name"});
    Select(root.get(), {"Definition"});
    Select(root.get(), {"Attribute", "Name"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(Titles(t),
              (std::vector<std::string>{"~Hidden", "|~^u1.1.1^us1<RepEdit>HWND", "~^u1.3.2Param2",
                                        "+^ut1<EDITING REPORT>^ue1.2.3Entity Name",
                                        "+^ut1<EDITING REPORT>^ue1.4.4Entity Definition",
                                        "{~Hidden", "}|+Entity Attribute Name"}));
    // Book (2 attributes), Loan (4: the migrated keys first), Member (3), in name order.
    EXPECT_EQ(ColumnValues(t, 3), (std::vector<std::string>{"Book", "Book", "Loan", "Loan", "Loan",
                                                            "Loan", "Member", "Member", "Member"}));
    EXPECT_EQ(ColumnValues(t, 6),
              (std::vector<std::string>{"ISBN", "Title", "Member Number", "Loaned On", "Due On",
                                        "ISBN", "Member Number", "Member Name", "Joined On"}));
    EXPECT_EQ(ColumnValues(t, 2), (std::vector<std::string>{"102", "102", "103", "103", "103",
                                                            "103", "101", "101", "101"}));
    EXPECT_EQ(Cell(t, 8, 4), "A person registered to borrow books.");
    EXPECT_EQ(Cell(t, 0, 1), WindowText());
    EXPECT_EQ(Cell(t, 8, 1), WindowText());
    // Object numbers: each attribute, then its entity; unique in the run.
    EXPECT_EQ(ColumnValues(t, 5),
              (std::vector<std::string>{"2", "3", "5", "6", "7", "8", "10", "11", "12"}));
    EXPECT_EQ(ColumnValues(t, 0),
              (std::vector<std::string>{"4", "4", "9", "9", "9", "9", "13", "13", "13"}));
    rtm_delete(t);
}

TEST_F(Runner, AColumnWhoseObjectSitsAtTheGrandparentIsNotEditable) {
    Open("library.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_ENTITY));
    Select(root.get(), {"Name"});
    Select(root.get(), {"Child Relationship", "Parent Entity", "Name"});
    Select(root.get(), {"Child Relationship", "Type"});
    Select(root.get(), {"Child Relationship", "Referential Integrity", "Parent Delete"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    // The titles are those of the first object (Book, which has no parent relationship, so its
    // sub-report is a header without "|"); the parent's name inside the relationship is not
    // editable, as the entity's id column sits two levels up.
    EXPECT_EQ(Titles(t), (std::vector<std::string>{
                             "~Hidden", "|~^u1.1.1^us1<RepEdit>HWND", "~^u1.3.2Param2",
                             "+^ut1<EDITING REPORT>^ue1.2.3Entity Name", "{~Hidden",
                             "+Entity Child Relationship Type", "{~Hidden",
                             "}+Entity Child Relationship Referential Integrity Parent Delete",
                             "}+Entity Child Relationship Parent Entity Name"}));
    // Only Loan is a child: of Member (identifying) and of Book.
    EXPECT_EQ(ColumnValues(t, 3), (std::vector<std::string>{"Book", "Loan", "Loan", "Member"}));
    EXPECT_EQ(Cell(t, 1, 5), "Identifying");
    EXPECT_EQ(Cell(t, 1, 8), "Member");
    EXPECT_EQ(Cell(t, 2, 5), "Non-Identifying");
    EXPECT_EQ(Cell(t, 2, 7), "RESTRICT");
    EXPECT_EQ(Cell(t, 2, 8), "Book");
    // Book and Member have no parents: one row each, the relationship cells left empty.
    EXPECT_EQ(Cell(t, 0, 5), "");
    EXPECT_EQ(Cell(t, 0, 4), "0");
    // Both relationships of Loan carry Loan's object number.
    EXPECT_EQ(Cell(t, 1, 0), Cell(t, 2, 0));
    rtm_delete(t);
}

TEST_F(Runner, AttributeReportShowsMigrationRoleNamesAndItsEntity) {
    Open("bank.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_ATTRIBUTE));
    for (const char* label :
         {"Name", "Basename", "Rolename", "Required", "Is PK", "Is FK", "Logical Only"})
        Select(root.get(), {label});
    Select(root.get(), {"Entity", "Name"});
    Select(root.get(), {"Definition"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    // The column counter runs on through the entity group, so the definition's numbers follow it.
    EXPECT_EQ(Titles(t),
              (std::vector<std::string>{
                  "~Hidden", "|~^u1.1.1^us1<RepEdit>HWND", "|~^u1.3.2Param2",
                  "+^ut1<EDITING REPORT>^ue1.2.3Attribute Entity Name", "+Attribute Name",
                  "+Attribute Basename", "+Attribute Rolename", "~^u1.5.10Param10",
                  "+^ut1<EDITING REPORT>^ue1.4.12Attribute Definition", "+Attribute Required",
                  "+Attribute Logical Only", "+Attribute Is PK", "+Attribute Is FK"}));
    const HUDS all = DiagramGetAttributes(kdmGetCurrentWindow(), 1, 1, 1, 1);
    EXPECT_EQ(rtm_get_nrows(t), kdmUdsGetNRows(all));
    uds_delete(all);
    // Account's role-named foreign key.
    bool found = false;
    for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
        if (Cell(t, r, 4) != "Holder Number") continue;
        found = true;
        EXPECT_EQ(Cell(t, r, 3), "Account");
        EXPECT_EQ(Cell(t, r, 5), "Customer Number");
        EXPECT_EQ(Cell(t, r, 6), "Holder Number");
        // The edit's object column holds the attribute's handle.
        EXPECT_STREQ(AttGetName(static_cast<KDMHANDLE>(rtm_row_val(7, rtm_nth_row(t, r))), 0),
                     "Holder Number");
        EXPECT_EQ(Cell(t, r, 8), "Number printed on the customer's card.");
        EXPECT_EQ(Cell(t, r, 9), "Yes"); // no nulls
        EXPECT_EQ(Cell(t, r, 11), "No");
        EXPECT_EQ(Cell(t, r, 12), "Yes");
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(Cell(t, 0, 3), "Account"); // entities in name order
    rtm_delete(t);
}

TEST_F(Runner, RelationshipReportFollowsItsSortAndFilter) {
    Open("bank.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_RELATIONSHIP));
    for (const char* label : {"Parent to Child Phrase", "Type", "Null Option", "Cardinality",
                              "Parent to Child Rule", "Logical Only"})
        Select(root.get(), {label});
    Select(root.get(), {"Referential Integrity", "Parent Update"});
    Select(root.get(), {"Referential Integrity", "Parent Delete"});
    Select(root.get(), {"Child Entity", "Name"});
    Select(root.get(), {"Migrated Attribute", "Name"});
    HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    std::vector<std::string> titles = Titles(t);
    EXPECT_EQ(titles[2], "+Relationship Parent to Child Phrase");
    EXPECT_EQ(titles[8], "{~Hidden");
    EXPECT_EQ(titles[9], "|+Relationship Referential Integrity Parent Update");
    EXPECT_EQ(titles[10], "}+Relationship Referential Integrity Parent Delete");
    EXPECT_EQ(titles[11], "|~^u1.3.2Param2");
    EXPECT_EQ(titles[12], "+^ut1<EDITING REPORT>^ue1.2.3Relationship Child Entity Name");
    EXPECT_EQ(titles.back(), "}|+Relationship Migrated Attribute Name");
    // By parent name: Account records (two migrated attributes, two rows), Branch keeps,
    // Campaign targets (many-to-many: nothing migrates), Customer holds; subcategory
    // relationships are left out.
    EXPECT_EQ(ColumnValues(t, 2),
              (std::vector<std::string>{"records", "records", "keeps", "targets", "holds"}));
    EXPECT_EQ(Cell(t, 0, 3), "Identifying");
    EXPECT_EQ(Cell(t, 0, 4), "No Nulls");
    EXPECT_EQ(Cell(t, 0, 9), "CASCADE");
    EXPECT_EQ(Cell(t, 0, 10), "CASCADE");
    EXPECT_EQ(Cell(t, 1, 9), ""); // the actions sit on the relationship's first row only
    EXPECT_EQ(Cell(t, 2, 7), "A branch with accounts cannot be closed.");
    EXPECT_EQ(Cell(t, 2, 10), "RESTRICT");
    EXPECT_EQ(Cell(t, 3, 3), "Many-to-Many");
    EXPECT_EQ(Cell(t, 3, 6), "Yes");
    EXPECT_EQ(Cell(t, 3, 12), "Customer");
    EXPECT_EQ(Cell(t, 4, 10), "SET NULL");
    EXPECT_EQ(ColumnValues(t, static_cast<int>(titles.size()) - 1),
              (std::vector<std::string>{"Branch Code", "Account Number", "Branch Code", "",
                                        "Holder Number"}));
    rtm_delete(t);

    // Sorted by verb phrase, with subcategory relationships.
    At(root.get(), {"Sort By", "Verb Phrase"})->SetSelected(1);
    DeselectSiblings(At(root.get(), {"Sort By", "Verb Phrase"}));
    At(root.get(), {"Filter", "Include Subcat Relation"})->SetSelected(1);
    COption* migrated = At(root.get(), {"Migrated Attribute"});
    migrated->SetSelected(0);
    t = Run(root.get());
    EXPECT_EQ(ColumnValues(t, 2),
              (std::vector<std::string>{"", "", "", "holds", "keeps", "records", "targets"}));
    rtm_delete(t);
}

TEST_F(Runner, SubcategoryAndOneEntityReports) {
    Open("bank.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_SUBCATEGORY));
    Select(root.get(), {"Type"});
    Select(root.get(), {"Discriminator"});
    Select(root.get(), {"Parent Entity", "Name"});
    HRTM t = Run(root.get());
    ASSERT_EQ(rtm_get_nrows(t), 1u);
    EXPECT_EQ(Cell(t, 0, 2), "Complete");
    EXPECT_EQ(Cell(t, 0, 3), "Account Type Code");
    EXPECT_EQ(Cell(t, 0, Titles(t).size() - 1), "Account");
    rtm_delete(t);

    std::unique_ptr<COptionTree> one(CreateDefaultOptions(ROCT_ONE_ENTITY));
    Select(one.get(), {"Name"});
    Select(one.get(), {"Icon File"});
    Select(one.get(), {"Note 3"});
    SetReportEntity(one.get(), find_entity_by_id(kdmGetCurrentWindow(), 1001, 0, 0, 0));
    REPORTCONTEXT context{};
    context.hWindow = kdmGetCurrentWindow();
    context.nDBMS = 174;
    t = Table(BuildReportRTM(one.get(), &context, 1, 1));
    ASSERT_EQ(rtm_get_nrows(t), 1u);
    EXPECT_EQ(Cell(t, 0, 3), "Customer");
    EXPECT_EQ(Cell(t, 0, 4), "Merged from the old card file in 1994.");
    EXPECT_EQ(Cell(t, 0, 5), "customer.ico");
    rtm_delete(t);
}

TEST_F(Runner, ReportsWithoutObjectsGiveTheirTitlesOnly) {
    Open("library.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_ENTITY));
    Select(root.get(), {"Name"});
    Select(root.get(), {"Attribute", "Name"});
    Select(root.get(), {"Table"});
    Select(root.get(), {"Filter", "Currently Selected Only"}); // nothing is selected in the model
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(rtm_get_nrows(t), 0u);
    EXPECT_EQ(Titles(t),
              (std::vector<std::string>{"~Hidden", "~^u1.1.1^us1<RepEdit>HWND", "~^u1.3.2Param2",
                                        "+^ut1<EDITING REPORT>^ue1.2.3Entity Name", "{~Hidden",
                                        "}+Entity Attribute Name"}));
    rtm_delete(t);
}

TEST_F(Runner, TheBrowsersCallbackSeesProgressAndCanCancel) {
    Open("library.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_ENTITY));
    Select(root.get(), {"Name"});
    Select(root.get(), {"Attribute", "Name"});
    BrowserCallBack = Progress;
    HRTM t = Run(root.get());
    EXPECT_EQ(g_callbacks, 3);
    rtm_delete(t);
    g_callbacks = 0;
    g_answer = 0;
    t = Run(root.get()); // cancelled after the first entity: its list is released all the same
    EXPECT_EQ(t, 0u);
    EXPECT_EQ(g_callbacks, 1);
}

TEST_F(Runner, RunsByNameNeedADiagramAReportAndASelection) {
    zRootPath.Empty();
    pReportList = new CMapStringToPtr(10);
    auto* report = new CReport(ROCT_ENTITY);
    Select(report->GetOptions(), {"Name"});
    report->Compress();
    (*pReportList)["Names"] = report;
    (*pReportList)["Empty"] = new CReport(ROCT_ENTITY);
    char names[] = "1^Kadmo Reports[x]^Names";
    char empty[] = "1^Kadmo Reports[x]^Empty";
    char missing[] = "1^Kadmo Reports[x]^Missing";

    EXPECT_EQ(BuildReportRTMByName(names), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"No Current Diagram!"});
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "Harnwick Kadmo/KDX");

    Open("library.json");
    desk::Reset();
    desk::SetQuiet(true);
    EXPECT_EQ(BuildReportRTMByName(missing), 0);
    EXPECT_TRUE(desk::MessageBoxes().empty());
    EXPECT_EQ(BuildReportRTMByName(empty), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"No Options Selected!"});

    const HRTM t = Table(BuildReportRTMByName(names));
    ASSERT_NE(t, 0u);
    EXPECT_EQ(std::string(rtm_name(t)), "@<" + Model("library.json") + ">");
    EXPECT_EQ(ColumnValues(t, 3), (std::vector<std::string>{"Book", "Loan", "Member"}));
    EXPECT_TRUE(report->IsCompressed()); // the run worked on a copy
    rtm_delete(t);
    DeleteReportList(pReportList);
    pReportList = nullptr;
}

} // namespace

namespace {

using namespace reports_test;

// A column with a fixed text whose edit parameters the test chooses.
class FixedColumn : public COptionLeaf {
  public:
    FixedColumn(int n, int param) : n_(n), param_(param), label_("C" + std::to_string(n)) {
        SetSelected(1);
    }
    int GetId() override { return n_; }
    const char* GetLabel() override { return label_.c_str(); }
    int GetEditParamCount() override { return param_ ? 2 : 0; }
    int GetEditParamClass(int index) override { return index == 0 ? 3 : param_; }
    const char** GetValue(const char** out, REPORTCONTEXT*, int*) override {
        *out = label_.c_str();
        return out;
    }

  private:
    int n_, param_;
    std::string label_;
};

class OnceRoot : public COptionTree {
  public:
    const char* GetLabel() override { return "Root"; }
    COptionIterator* CreateIterator(REPORTCONTEXT*) override {
        return new CSinglePassIterator([](REPORTCONTEXT*) -> uintptr_t { return 1; });
    }
};

TEST_F(Runner, ManyColumnsAndParameterIdsBeyondTheLevelArrayAreSafe) {
    Open("library.json");
    OnceRoot root;
    root.SetSelected(1);
    for (int i = 1; i <= 40; ++i)
        root.AddChild(new FixedColumn(i, i == 7 ? 99 : i == 8 ? -1 : 0));
    const HRTM t = Run(&root);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(rtm_get_ncols(t), 42); // hidden, window and forty values
    EXPECT_EQ(rtm_get_nrows(t), 1u);
    EXPECT_EQ(std::string(rtm_col_name(t, 8)), "+Root C7"); // an unknown parameter id: not editable
    EXPECT_EQ(Cell(t, 0, 41), "C40");
    rtm_delete(t);
}

} // namespace
