// The logical and physical domain reports: their default trees and the class guards that end
// the nesting of the two families, the DBMS, client, version and depth conditions; the domain
// list with its built-in domains and orders; the domains' values (the logical note apart from
// the definition, names and comments for the DBMS, the datatypes they define, their create
// statements) and the attributes and columns that use them.
#include "report_run.h"

namespace {

using namespace reports_test;

// Adds to the shared fixture a way to open a one-domain model written in the code, for tests that
// vary the DBMS and its version without a model file for each pair.
class DomainReport : public ReportRun {
  protected:
    // Uses EXPECT because gtest's ASSERT macros cannot stand in a function that returns a value;
    // after a failure the caller therefore goes on with a null window. The window stays open, so
    // the caller has to close it.
    HWND OpenText(int dbms, int version) {
        // For example, 185 and 4 give a model that begins {"dbms": 185, "dbmsVersion": 4 and holds
        // the single domain Code. It names no client.
        const std::string model =
            "{\"dbms\": " + std::to_string(dbms) + ", \"dbmsVersion\": " + std::to_string(version) +
            ", \"domains\": [{\"name\": \"Code\", \"datatype\": \"CHAR(2)\"}]}";
        const HWND w = kdmOpenModelText(model.c_str(), "version.json");
        EXPECT_NE(w, nullptr) << kdmGetLastError();
        return w;
    }
};

TEST_F(DomainReport, TheTwoTreesNestEachOtherOnce) {
    Open("mart.json"); // DB2 makes no user datatypes; PowerBuilder
    // The pointer owns the whole tree. What Child and At return are plain pointers into it, valid
    // only as long as the tree lives.
    std::unique_ptr<COptionTree> logical(CreateDefaultOptions(ROCT_DOMAIN));
    EXPECT_EQ(logical->GetId(), 109);
    // Strings are compared in order, so adding, removing or moving an option breaks this check as
    // surely as renaming one.
    EXPECT_EQ(Labels(logical.get()),
              (Strings{"Filter", "Sort By", "Name", "Inherits From", "Definition", "Note",
                       "Used by Attribute", "Physical Domain"}));
    EXPECT_EQ(Labels(Child(logical.get(), "Filter")), Strings{"Include Builtin Domains"});
    EXPECT_EQ(Labels(Child(logical.get(), "Sort By")),
              (Strings{"Inheritence Hierarchy", "Alphabetical"}));
    // The hierarchy is the order chosen at first: 245 is not the id of Alphabetical, which is 246
    // below. The built-in domains start out included, so a run shows them unless a test clears
    // that filter.
    EXPECT_EQ(logical->GetChoice(OPTION_ID_SORT_BY), 245);
    EXPECT_EQ(logical->IsFlagSet(OPTION_ID_FILTER, 244), 1);
    EXPECT_EQ(At(logical.get(), {"Sort By", "Alphabetical"})->GetId(), 246);
    COption* physical = Child(logical.get(), "Physical Domain");
    // Unlike the physical report's own root below, this nested group has no Filter, Sort By or
    // Logical Domain. Leaving out the logical side is what keeps the two families from nesting
    // without end.
    EXPECT_EQ(Labels(physical), (Strings{"Name", "Inherits From", "Comment", "Physical Only",
                                         "Defines Column Property", "PowerBuilder",
                                         "Used by Column", "UDP", "Column UDP"}));
    // The sum is 0 only when neither UDP group puts its label into the column titles.
    EXPECT_EQ(Child(physical, "UDP")->IsInTitle() + Child(physical, "Column UDP")->IsInTitle(), 0);
    // The attributes that use a domain do not show their domain again.
    EXPECT_EQ(Child(Child(logical.get(), "Used by Attribute"), "Domain"), nullptr);
    // Only the way back to the domain is cut; the attribute keeps its other groups, such as its
    // column.
    EXPECT_NE(Child(Child(logical.get(), "Used by Attribute"), "Column"), nullptr);
    EXPECT_EQ(Child(Child(physical, "Used by Column"), "Domain"), nullptr);
    EXPECT_NE(Child(Child(physical, "Defines Column Property"), "Column Name Template"), nullptr);

    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_DOMAIN_PHYSICAL));
    EXPECT_EQ(root->GetId(), 241);
    EXPECT_EQ(Labels(root.get()),
              (Strings{"Filter", "Sort By", "Name", "Inherits From", "Comment", "Physical Only",
                       "Defines Column Property", "PowerBuilder", "Used by Column",
                       "Logical Domain", "UDP", "Column UDP"}));
    // The mirror of the nested physical group above: the logical group under a physical root has
    // no Physical Domain of its own.
    EXPECT_EQ(Labels(Child(root.get(), "Logical Domain")),
              (Strings{"Name", "Inherits From", "Definition", "Note", "Used by Attribute"}));
    EXPECT_EQ(
        Labels(Child(root.get(), "Defines Column Property")),
        (Strings{"Name", "Datatype", "Not Null", "Comment", "Default Value", "Column Name Template",
                 "Display Width", "Display Decimals", "Validation", "Default"}));
    EXPECT_EQ(Labels(Child(root.get(), "PowerBuilder")).front(), "Header");
    // The column family's alphabetical choice is another option.
    std::unique_ptr<COptionTree> table(CreateDefaultOptions(ROCT_TABLE));
    // The two alphabetical options share a label, so only the id tells them apart: 234 here
    // against 246 in the domain trees.
    EXPECT_EQ(At(table.get(), {"Column", "Sort By", "Alphabetical"})->GetId(), 234);
}

TEST_F(DomainReport, DbmsVersionClientNameOnlyAndDepthShapeThePhysicalDomain) {
    // The first two cases differ in the version alone, 4 against 5, and so pin down where the
    // create statement appears for that DBMS. The other two show that the DBMS decides as well:
    // one has the statement at version 4, the other lacks it at version 8.
    struct Case {
        int dbms, version;
        bool create;
    } cases[] = {{185, 4, false}, {185, 5, true}, {172, 4, true}, {174, 8, false}};
    for (const Case& c : cases) {
        OpenText(c.dbms, c.version);
        std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_DOMAIN_PHYSICAL));
        // The streamed numbers name the failing case, which the loop would otherwise hide.
        EXPECT_EQ(Child(root.get(), "Create Statement") != nullptr, c.create)
            << c.dbms << " " << c.version;
        EXPECT_EQ(Child(root.get(), "Visual Basic"), nullptr); // client 0: no client group
        // Closed in each round so that the next tree is built from the next case's window and not
        // from one left over.
        kdmCloseAllWindows();
    }
    Open("bank.json");
    PlainOption none("Domain", 241, ROCT_DOMAIN_PHYSICAL);
    // The builder is called directly, with zero for every number. The column property group is
    // still made, since its child is asked for here, but it stays empty.
    BuildDomainPhysicalOptions(nullptr, &none, 0, 0, 0, 0, 0);
    EXPECT_EQ(Child(&none, "Defines Column Property")->GetFirstChild(), nullptr);
    EXPECT_EQ(Child(&none, "Create Statement"), nullptr);

    PlainOption brief("Domain", 241, ROCT_DOMAIN_PHYSICAL);
    // With the last three arguments set, the filter, the order and the name remain; the logical
    // call below sets only the last and keeps the name alone.
    BuildDomainPhysicalOptions(nullptr, &brief, 174, 3, 1, 1, 1);
    EXPECT_EQ(Labels(&brief), (Strings{"Filter", "Sort By", "Name"}));
    PlainOption logical("Domain", 109, ROCT_DOMAIN);
    BuildDomainOptions(nullptr, &logical, 174, 3, 0, 0, 1);
    EXPECT_EQ(Labels(&logical), Strings{"Name"});

    // Plain groups of no report class build up depth without setting off the class guard. The top
    // owns the chain through AddChild.
    auto top = std::make_unique<PlainOption>("Group", 1, ROCT_NONE, ROK_GROUP);
    COption* parent = top.get();
    // Four rounds under the top make five nested groups, and parent ends as the innermost.
    for (int i = 1; i < 5; ++i) {
        COption* next = new PlainOption("Group", 1, ROCT_NONE, ROK_GROUP);
        parent->AddChild(next);
        parent = next;
    }
    COption* deep = new PlainOption("Domain", 116, ROCT_DOMAIN_PHYSICAL, ROK_GROUP);
    BuildDomainPhysicalOptions(parent, deep, 174, 3, 0, 0, 0);
    // At this depth the groups that would nest further, such as Defines Column Property and Used
    // by Column, are left out; the domain's own plain values stay.
    EXPECT_EQ(Labels(deep), (Strings{"Name", "Inherits From", "Comment", "Physical Only"}));
    // Below a domain of its class, a domain option is dropped.
    BuildDomainPhysicalOptions(deep, new PlainOption("Again", 2, ROCT_DOMAIN_PHYSICAL), 174, 3, 0,
                               0, 0);
    EXPECT_EQ(Child(deep, "Again"), nullptr);
}

TEST_F(DomainReport, LogicalDomainsInTheirHierarchyWithTheirOwnNotes) {
    Open("mart.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_DOMAIN));
    for (const char* label : {"Name", "Inherits From", "Definition", "Note"})
        Select(root.get(), {label});
    Select(root.get(), {"Used by Attribute", "Name"});
    Select(root.get(), {"Used by Attribute", "Entity", "Name"});
    // The test owns each table that Run returns and frees it with rtm_delete before t takes the
    // next one.
    HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    // These positions are the column numbers used below: 2 is the name, 3 the parent, 4 the
    // definition, 5 the note, 8 the entity and 9 the attribute. The entity comes before the
    // attribute although it was selected after it.
    EXPECT_EQ(Titles(t), (Strings{"~Hidden", "|~^u1.1.1^us1<RepEdit>HWND", "+Domain Name",
                                  "+Domain Inherits From", "+Domain Definition", "+Domain Note",
                                  "{~Hidden", "~^u1.3.2Param2",
                                  "+^ut1<EDITING REPORT>^ue1.2.3Domain Used by Attribute Entity "
                                  "Name",
                                  "}+Domain Used by Attribute Name"}));
    // Built-in domains first as the hierarchy has them; the physical-only domain is no
    // logical one.
    Strings names;
    // A domain has one row for each attribute that uses it, so neighbouring repeats are folded
    // into one: the six rows of Key give one entry. A name that came back later would be listed
    // twice and fail the check.
    for (const std::string& n : ColumnValues(t, 2))
        if (names.empty() || names.back() != n) names.push_back(n);
    // Each domain follows its parent: Calendar Day comes after Datetime, Key and Amount after
    // Number, Label after String.
    EXPECT_EQ(names, (Strings{"<default>", "Blob", "Datetime", "Calendar Day", "Number", "Key",
                              "Amount", "String", "Label"}));
    EXPECT_EQ(Cell(t, 0, 3), ""); // the root inherits from none
    // Row 3 is Calendar Day, as the three domains before it take one row each.
    EXPECT_EQ(Cell(t, 3, 3), "Datetime");
    // The note is the domain's own text, not its definition once more.
    const int key = 6; // the first row of Key
    // Five domains precede Key but take six rows, as one of them has two. The test stops here if
    // the rows have moved, since the checks below would then read another domain.
    ASSERT_EQ(Cell(t, key, 2), "Key");
    EXPECT_EQ(Cell(t, key, 4), "A surrogate key that the nightly load assigns.");
    EXPECT_EQ(Cell(t, key, 5), "Never shown to users; joins only.");
    EXPECT_EQ(Cell(t, 3, 5), ""); // no note given
    // Key is used by the three dimension keys and their three migrated copies.
    EXPECT_EQ(ColumnValues(t, 9)[key], "Store Key");
    // Key fills rows 6 to 11, so key + 5 is the last of its six uses.
    EXPECT_EQ(Cell(t, key + 5, 8), "Sales Fact");
    EXPECT_EQ(Cell(t, key + 5, 9), "Date Key");
    EXPECT_EQ(Cell(t, key + 5, 7), "205");
    EXPECT_EQ(Cell(t, 0, 9), ""); // nothing names <default>
    rtm_delete(t);

    // Without the built-in domains, in alphabetical order.
    At(root.get(), {"Filter", "Include Builtin Domains"})->SetSelected(0);
    At(root.get(), {"Sort By", "Alphabetical"})->SetSelected(1);
    // Selecting one order does not by itself stand for clearing the other, so the hierarchy is
    // deselected here to leave a single choice.
    DeselectSiblings(At(root.get(), {"Sort By", "Alphabetical"}));
    // Without the attributes each domain has one row, so the columns below can be compared whole,
    // with no folding of repeats.
    At(root.get(), {"Used by Attribute"})->SetSelected(0);
    t = Run(root.get());
    EXPECT_EQ(ColumnValues(t, 2), (Strings{"Amount", "Calendar Day", "Key", "Label"}));
    // The filter drops the rows of the built-in domains, yet they still appear as the parents of
    // the others.
    EXPECT_EQ(ColumnValues(t, 3), (Strings{"Number", "Datetime", "Number", "String"}));
    rtm_delete(t);
}

TEST_F(DomainReport, PhysicalDomainsInTheDbmsWords) {
    Open("bank.json"); // ORACLE, Visual Basic
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_DOMAIN_PHYSICAL));
    for (const char* label : {"Name", "Inherits From", "Comment", "Physical Only"})
        Select(root.get(), {label});
    Select(root.get(), {"Defines Column Property", "Datatype"});
    Select(root.get(), {"Defines Column Property", "Default Value"});
    Select(root.get(), {"Visual Basic", "Caption"});
    Select(root.get(), {"Logical Domain", "Name"});
    HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    // No nested sub-report opens here, so each domain has exactly one row and the lists below
    // match row by row, in the order NUMBER, IDENT, AMOUNT_T, STRING, NAME.
    EXPECT_EQ(Titles(t),
              (Strings{"~Hidden", "|~^u1.1.1^us1<RepEdit>HWND", "+Domain Name",
                       "+Domain Inherits From", "+Domain Comment", "+Domain Physical Only",
                       "|+Domain Defines Column Property Datatype",
                       "+Domain Defines Column Property Default Value",
                       "|+Domain Visual Basic Caption", "|+Domain Logical Domain Name"}));
    EXPECT_EQ(ColumnValues(t, 2), (Strings{"NUMBER", "IDENT", "AMOUNT_T", "STRING", "NAME"}));
    EXPECT_EQ(ColumnValues(t, 3), (Strings{"", "NUMBER", "NUMBER", "", "STRING"}));
    EXPECT_EQ(ColumnValues(t, 4),
              (Strings{"", "Bank-assigned number.", "NUMBER(15,2) in ORACLE.", "", ""}));
    EXPECT_EQ(ColumnValues(t, 5), (Strings{"No", "No", "No", "No", "No"}));
    // Datatypes as ORACLE names them; inherited from the parent where the domain gives none.
    EXPECT_EQ(ColumnValues(t, 6), (Strings{"NUMBER(10)", "NUMBER(10)", "NUMBER(15,2)",
                                           "VARCHAR2(20)", "VARCHAR2(60)"}));
    EXPECT_EQ(ColumnValues(t, 7), (Strings{"", "", "0", "", ""}));
    EXPECT_EQ(ColumnValues(t, 8), (Strings{"", "", "", "", "Name"}));
    EXPECT_EQ(ColumnValues(t, 9), (Strings{"Number", "Identifier", "Money", "String", "Name"}));
    rtm_delete(t);
    kdmCloseAllWindows();

    // A physical-only domain has no logical side.
    Open("mart.json");
    // The tree depends on the DBMS and client of the open model, so it is built anew for this one,
    // and the selections have to be made again.
    root.reset(CreateDefaultOptions(ROCT_DOMAIN_PHYSICAL));
    Select(root.get(), {"Name"});
    Select(root.get(), {"Physical Only"});
    Select(root.get(), {"Logical Domain", "Name"});
    At(root.get(), {"Filter", "Include Builtin Domains"})->SetSelected(0);
    t = Run(root.get());
    EXPECT_EQ(ColumnValues(t, 2),
              (Strings{"CALENDAR_DAY", "SURROGATE_KEY", "MONEY", "BATCH_NO", "LABEL"}));
    EXPECT_EQ(ColumnValues(t, 3), (Strings{"No", "No", "No", "Yes", "No"}));
    // BATCH_NO keeps its row, with an empty cell for the logical name.
    EXPECT_EQ(ColumnValues(t, 4), (Strings{"Calendar Day", "Key", "Amount", "", "Label"}));
    rtm_delete(t);
}

TEST_F(DomainReport, SqlServerDomainsBecomeDatatypesUsedByColumns) {
    Open("library.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_DOMAIN_PHYSICAL));
    Select(root.get(), {"Name"});
    Select(root.get(), {"Create Statement"});
    Select(root.get(), {"Used by Column", "Name"});
    Select(root.get(), {"Used by Column", "Table", "Name"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    // Columns are looked up by title because the nested sub-report brings hidden columns of its
    // own that shift the positions.
    const int create = ColumnOf(t, "Domain Create Statement");
    const int column = ColumnOf(t, "Domain Used by Column Name");
    const int table = ColumnOf(t, "Domain Used by Column Table Name");
    // CARD_NO has two using columns and fills rows 0 and 1, so DAY starts at row 2 and runs to row
    // 4.
    EXPECT_EQ(Cell(t, 0, create), "EXEC sp_addtype CARD_NO, 'int', 'NOT NULL';\r\n");
    EXPECT_EQ(Cell(t, 2, create), "EXEC sp_addtype DAY, 'datetime', 'NULL';\r\n");
    // The member's number and its copy in Loan; the days of Member and Loan.
    EXPECT_EQ(ColumnValues(t, column),
              (Strings{"MEMBER_NUMBER", "MEMBER_NUMBER", "JOINED_ON", "LOANED_ON", "DUE_ON"}));
    // Read together with the list above, row by row: row 3, for instance, is LOANED_ON in LOAN.
    EXPECT_EQ(ColumnValues(t, table), (Strings{"MEMBER", "LOAN", "MEMBER", "LOAN", "LOAN"}));
    rtm_delete(t);
}

} // namespace
