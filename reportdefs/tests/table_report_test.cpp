// The table report: its default tree and how the DBMS, the client, the notation, nesting and
// depth shape it; runs over the sample models with their titles, marks and values, the
// sub-reports of columns and indexes (with their members and key groups) inside a table; and
// the table's editable columns written back into the model.
#include "report_run.h"

namespace {

using namespace reports_test;

class TableReport : public ReportRun {
  protected:
    // A table report's tree built with the given codes.
    static std::unique_ptr<COption> Tree(int dbms, int client) {
        auto root = std::make_unique<PlainOption>("Table", 104, ROCT_TABLE);
        BuildTableOptions(nullptr, root.get(), dbms, client, 1, 0);
        return root;
    }
    static void ChooseOnly(COption* root, std::initializer_list<const char*> path) {
        COption* choice = At(root, path);
        ASSERT_NE(choice, nullptr);
        choice->SetSelected(1);
        DeselectSiblings(choice);
    }
};

TEST_F(TableReport, TheDefaultTreeFollowsTheDbmsClientAndNotationOfTheDiagram) {
    Open("mart.json"); // DB2, PowerBuilder, dimensional
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_TABLE));
    EXPECT_STREQ(root->GetLabel(), "Table");
    EXPECT_EQ(root->GetId(), 104);
    EXPECT_EQ(Labels(root.get()), (Strings{"Filter",
                                           "Owner",
                                           "Name",
                                           "Comment",
                                           "Physical Only",
                                           "Generate",
                                           "Create Statement",
                                           "Row Count",
                                           "Max Rows",
                                           "Grow By",
                                           "Role Type",
                                           "Dimension Type",
                                           "Physical Property",
                                           "Column",
                                           "Primary Key Column",
                                           "Index",
                                           "Child Relationship",
                                           "Parent Relationship",
                                           "Validation",
                                           "Stored Procedure",
                                           "Script",
                                           "Alias",
                                           "Entity",
                                           "PowerBuilder",
                                           "Is In Subject Area",
                                           "UDP",
                                           "Data Warehouse Rule"}));
    EXPECT_EQ(Labels(Child(root.get(), "Filter")),
              (Strings{"Current Subject Area Only", "Currently Selected Only"}));
    EXPECT_EQ(root->IsFlagSet(OPTION_ID_FILTER, 275) + root->IsFlagSet(OPTION_ID_FILTER, 276), 0);
    EXPECT_EQ(Child(root.get(), "Row Count")->GetKind(), ROK_UDP_COLUMN);
    EXPECT_EQ(Child(root.get(), "Physical Property")->IsInTitle(), 0);
    EXPECT_EQ(Child(root.get(), "Alias")->GetId(), 248);
    EXPECT_EQ(Child(root.get(), "PowerBuilder")->GetId(), 226);
    EXPECT_TRUE(Child(root.get(), "Name")->IsEditable());
    EXPECT_TRUE(Child(root.get(), "Comment")->IsEditable());
    EXPECT_FALSE(Child(root.get(), "Owner")->IsEditable());

    // The column sub-report filters and sorts; the key columns do neither; neither repeats
    // the table.
    COption* column = Child(root.get(), "Column");
    EXPECT_EQ(Labels(Child(column, "Filter")),
              (Strings{"Include Owned (Non-FK) Columns", "Include FK Columns"}));
    EXPECT_EQ(Labels(Child(column, "Sort By")),
              (Strings{"Logical Order", "Physical Order", "Alphabetical"}));
    EXPECT_EQ(column->GetChoice(OPTION_ID_SORT_BY), 232);
    EXPECT_EQ(Child(column, "Table"), nullptr);
    COption* key = Child(root.get(), "Primary Key Column");
    EXPECT_EQ(Child(key, "Filter"), nullptr);
    EXPECT_EQ(Child(key, "Sort By"), nullptr);
    EXPECT_STREQ(key->GetFirstChild()->GetLabel(), "Name");
    // The index sub-report filters on the four index types.
    EXPECT_EQ(Labels(At(root.get(), {"Index", "Filter"})),
              (Strings{"Include Primary (PK) Indexes", "Include Unique (AK) Indexes",
                       "Include non-Unique (IE) Indexes", "Include Foriegn (FK) Indexes"}));
    // The table as an entity: its sub-reports less the table.
    COption* entity = Child(root.get(), "Entity");
    EXPECT_EQ(Child(entity, "Table"), nullptr);
    EXPECT_NE(Child(entity, "Key Group"), nullptr);
    EXPECT_EQ(Child(entity, "Filter"), nullptr);

    // SQL Server, no client, the IE notation: physical properties and triggers but no
    // synonyms, no client sub-report, no warehouse columns.
    kdmCloseAllWindows();
    Open("library.json");
    root.reset(CreateDefaultOptions(ROCT_TABLE));
    EXPECT_EQ(Labels(root.get()), (Strings{"Filter",
                                           "Owner",
                                           "Name",
                                           "Comment",
                                           "Physical Only",
                                           "Generate",
                                           "Create Statement",
                                           "Row Count",
                                           "Max Rows",
                                           "Grow By",
                                           "Physical Property",
                                           "Column",
                                           "Primary Key Column",
                                           "Index",
                                           "Trigger",
                                           "Child Relationship",
                                           "Parent Relationship",
                                           "Validation",
                                           "Stored Procedure",
                                           "Script",
                                           "Entity",
                                           "Is In Subject Area",
                                           "UDP"}));
}

TEST_F(TableReport, DbmsSetsAndTheClientDecideTheSubReports) {
    Open("library.json");
    struct Case {
        int dbms, client;
        bool physical, synonym, trigger, clientReport;
    } cases[] = {
        {176, 0, false, true, true, false}, // SQLBase: triggers from version 6, as the window's
        {172, 0, true, false, true, false}, {170, 1, true, true, false, true},
        {191, 3, true, true, false, false}, {177, 0, false, false, false, false},
        {0, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        const auto tree = Tree(c.dbms, c.client);
        EXPECT_EQ(Child(tree.get(), "Physical Property") != nullptr, c.physical) << c.dbms;
        const bool synonym = Child(tree.get(), "Synonym") || Child(tree.get(), "Alias");
        EXPECT_EQ(synonym, c.synonym) << c.dbms;
        EXPECT_EQ(Child(tree.get(), "Trigger") != nullptr, c.trigger) << c.dbms;
        // The client sub-report carries the current window's client name (none here).
        bool clientReport = false;
        for (COption* o = tree->GetFirstChild(); o; o = o->GetNext())
            clientReport = clientReport || o->GetId() == 226;
        EXPECT_EQ(clientReport, c.clientReport) << c.dbms;
    }
}

TEST_F(TableReport, NestingAndDepthCutTheTreeShort) {
    Open("mart.json");
    // Four ancestors still give sub-reports, five give the value columns alone.
    for (int ancestors : {4, 5}) {
        auto top = std::make_unique<PlainOption>("Group", 1, ROCT_NONE, ROK_GROUP);
        COption* parent = top.get();
        for (int i = 1; i < ancestors; ++i) {
            COption* next = new PlainOption("Group", 1, ROCT_NONE, ROK_GROUP);
            parent->AddChild(next);
            parent = next;
        }
        COption* table = new PlainOption("Table", 113, ROCT_TABLE, ROK_GROUP);
        BuildTableOptions(parent, table, 170, 1, 0, 0);
        ASSERT_EQ(GetOptionDepth(table), ancestors);
        EXPECT_EQ(Child(table, "Column") != nullptr, ancestors == 4);
        EXPECT_EQ(Labels(table).back(), ancestors == 4 ? "Data Warehouse Rule" : "Dimension Type");
        // Below a table, a table is dropped, or kept short when asked to be kept.
        BuildTableOptions(table, new PlainOption("Parent Table", 2, ROCT_TABLE, ROK_GROUP), 170, 1,
                          0, 0);
        EXPECT_EQ(Child(table, "Parent Table"), nullptr);
        COption* kept = new PlainOption("Parent Table", 2, ROCT_TABLE, ROK_GROUP);
        BuildTableOptions(table, kept, 170, 1, 1, 0);
        EXPECT_EQ(Labels(kept), (Strings{"Owner", "Name", "Comment", "Physical Only", "Generate",
                                         "Create Statement", "Row Count", "Max Rows", "Grow By",
                                         "Role Type", "Dimension Type"}));
    }
    // The short form: owner and name.
    auto brief = std::make_unique<PlainOption>("Table", 104, ROCT_TABLE);
    BuildTableOptions(nullptr, brief.get(), 170, 1, 1, 1);
    EXPECT_EQ(Labels(brief.get()), (Strings{"Filter", "Owner", "Name"}));
}

TEST_F(TableReport, TablesShowTheirTextsFlagsRowCountsAndWarehouseRoles) {
    Open("mart.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_TABLE));
    for (const char* label : {"Owner", "Name", "Comment", "Physical Only", "Generate", "Row Count",
                              "Max Rows", "Grow By", "Role Type", "Dimension Type"})
        Select(root.get(), {label});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(Titles(t),
              (Strings{"~Hidden", "|~^u1.1.1^us1<RepEdit>HWND", "+Table Owner", "~^u1.3.6Param6",
                       "+^ut1<EDITING REPORT>^ue1.2.7Table Name",
                       "+^ut1<EDITING REPORT>^ue1.4.8Table Comment", "+Table Physical Only",
                       "+Table Generate", "+Table Row Count", "+Table Max Rows", "+Table Grow By",
                       "+Table Role Type", "+Table Dimension Type"}));
    // Tables only: the logical-only Promotion is left out; in name order of their entities.
    EXPECT_EQ(ColumnValues(t, 4),
              (Strings{"CALENDAR", "LOAD_AUDIT", "PRODUCT", "REGION", "SALES_F", "STORE"}));
    EXPECT_EQ(ColumnValues(t, 3), (Strings{"204", "206", "203", "201", "205", "202"}));
    EXPECT_EQ(ColumnValues(t, 2), (Strings{"MART", "ETL", "MART", "MART", "MART", "MART"}));
    // The comment for DB2 where the model gives one.
    EXPECT_EQ(Cell(t, 4, 5), "One row per product, store and day; partitioned by DATE_KEY.");
    EXPECT_EQ(Cell(t, 0, 5), "");
    EXPECT_EQ(ColumnValues(t, 6), (Strings{"No", "Yes", "No", "No", "No", "No"}));
    EXPECT_EQ(ColumnValues(t, 7), (Strings{"Yes", "No", "Yes", "Yes", "Yes", "Yes"}));
    // Row counts: the table's values, else the properties' defaults.
    EXPECT_EQ(ColumnValues(t, 8), (Strings{"0", "0", "8000", "0", "2500000", "120"}));
    EXPECT_EQ(ColumnValues(t, 9), (Strings{"0", "0", "0", "0", "10000000", "500"}));
    EXPECT_EQ(ColumnValues(t, 10), (Strings{"0", "0", "0", "0", "50000", "10"}));
    EXPECT_EQ(ColumnValues(t, 11),
              (Strings{"Dimension", "Unknown", "Dimension", "Outrigger", "Fact", "Dimension"}));
    // A fact table has no dimension type.
    EXPECT_EQ(ColumnValues(t, 12), (Strings{"Fixed", "Unknown", "Type 1", "Type 3", "", "Type 2"}));
    rtm_delete(t);
}

TEST_F(TableReport, ColumnsAndIndexesNestInsideTheirTable) {
    Open("mart.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_TABLE));
    Select(root.get(), {"Filter", "Currently Selected Only"}); // Sales Fact, Load Audit
    Select(root.get(), {"Name"});
    for (const char* label :
         {"Name", "Datatype", "Physical Order", "Is PK", "Is FK", "Create Statement"})
        Select(root.get(), {"Column", label});
    Select(root.get(), {"Column", "PowerBuilder", "Header"});
    Select(root.get(), {"Column", "Domain", "Name"});
    ChooseOnly(root.get(), {"Column", "Sort By", "Physical Order"});
    At(root.get(), {"Column", "Filter", "Include FK Columns"})->SetSelected(0);
    HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    const int name = ColumnOf(t, "Table Column Name");
    ASSERT_EQ(name, 6);
    EXPECT_EQ(Titles(t)[4], "{~Hidden");
    EXPECT_EQ(Titles(t)[5], "|~^u1.6.14Param14");
    EXPECT_EQ(Titles(t)[6], "+^ut1<EDITING REPORT>^ue1.4.15^un1.5<1>Table Column Name");
    EXPECT_EQ(Titles(t)[12], "|+^ut1<EDITING REPORT>^ue1.9.15^un1.10<1001>Table Column "
                             "PowerBuilder Header");
    EXPECT_EQ(Titles(t).back(), "}|+Table Column Domain Name");
    // Owned columns in the table's order: migrated keys left out by the filter.
    EXPECT_EQ(ColumnValues(t, name), (Strings{"SALES_AMOUNT", "QUANTITY", "DISCOUNT_AMOUNT",
                                              "BATCH_NO", "BATCH_ID", "LOADED_AT", "ROWS_LOADED"}));
    EXPECT_EQ(ColumnValues(t, ColumnOf(t, "Table Column Physical Order")),
              (Strings{"4", "5", "6", "7", "1", "2", "3"}));
    EXPECT_EQ(ColumnValues(t, ColumnOf(t, "Table Column Datatype")),
              (Strings{"DECIMAL(13,2)", "INTEGER", "DECIMAL(13,2)", "INTEGER", "INTEGER",
                       "TIMESTAMP", "INTEGER"}));
    EXPECT_EQ(ColumnValues(t, ColumnOf(t, "Table Column Is PK")),
              (Strings{"No", "No", "No", "No", "Yes", "No", "No"}));
    EXPECT_EQ(Cell(t, 0, ColumnOf(t, "Table Column Create Statement")),
              "SALES_AMOUNT DECIMAL(13,2) DEFAULT 0 NOT NULL");
    EXPECT_EQ(Cell(t, 0, ColumnOf(t, "Table Column PowerBuilder Header")), "Amount");
    EXPECT_EQ(ColumnValues(t, ColumnOf(t, "Table Column Domain Name")),
              (Strings{"MONEY", "NUMBER", "MONEY", "BATCH_NO", "BATCH_NO", "", ""}));
    rtm_delete(t);

    // Indexes with their members' columns and their key groups (none for an index only).
    root.reset(CreateDefaultOptions(ROCT_TABLE));
    Select(root.get(), {"Name"});
    for (const char* label : {"Name", "Type", "Unique", "Comment", "Physical Only"})
        Select(root.get(), {"Index", label});
    Select(root.get(), {"Index", "Member", "Column", "Name"});
    Select(root.get(), {"Index", "Key Group", "Name"});
    Select(root.get(), {"Index", "Key Group", "Definition"});
    At(root.get(), {"Index", "Filter", "Include Foriegn (FK) Indexes"})->SetSelected(0);
    t = Run(root.get());
    ASSERT_NE(t, 0u);
    EXPECT_STREQ(At(root.get(), {"Index", "Physical Only"})->GetDisplayLabel(),
                 "Index Is Physical Only");
    EXPECT_EQ(Titles(t)[5], "|+Table Index Name");
    EXPECT_EQ(Titles(t)[10], "{~Hidden"); // the members, a sub-report of the index
    EXPECT_EQ(Titles(t)[11], "||~^u1.6.14Param14");
    const int index = ColumnOf(t, "Table Index Name");
    const int member = ColumnOf(t, "Table Index Member Column Name");
    const int keyGroup = ColumnOf(t, "Table Index Key Group Name");
    EXPECT_EQ(
        ColumnValues(t, index),
        (Strings{"XPKCALENDAR", "XPKLOAD_AUDIT", "XPKPRODUCT", "XAK1PRODUCT_NAME", "XIE1Product",
                 "XPKREGION", "XPKSALES_F", "XPKSALES_F", "XPKSALES_F", "XPKSTORE", "XIE1Store"}));
    EXPECT_EQ(
        ColumnValues(t, member),
        (Strings{"DATE_KEY", "BATCH_ID", "PRODUCT_KEY", "PRODUCT_NAME", "LIST_PRICE", "REGION_CODE",
                 "STORE_KEY", "PRODUCT_KEY", "DATE_KEY", "STORE_KEY", "STORE_NAME"}));
    // The key group of an index is its logical side; the physical-only ones have none.
    EXPECT_EQ(ColumnValues(t, keyGroup),
              (Strings{"XPKCalendar Date", "", "XPKProduct", "XAK1Product", "", "XPKRegion",
                       "XPKSales Fact", "", "", "XPKStore", "XIE1Store"}));
    EXPECT_EQ(Cell(t, 3, ColumnOf(t, "Table Index Key Group Definition")),
              "No two products share a name.");
    EXPECT_EQ(ColumnValues(t, index + 1),
              (Strings{"PK", "PK", "PK", "AK1", "IE1", "PK", "PK", "PK", "PK", "PK", "IE1"}));
    EXPECT_EQ(Cell(t, 4, index + 4), "Yes"); // the index without a key group
    EXPECT_EQ(Cell(t, 3, index + 3), "Unique name index.");
    rtm_delete(t);
}

TEST_F(TableReport, TheEntityOfATableAndItsCreateStatement) {
    Open("mart.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_TABLE));
    Select(root.get(), {"Name"});
    Select(root.get(), {"Create Statement"});
    Select(root.get(), {"Entity", "Name"});
    Select(root.get(), {"Entity", "Key Group", "Name"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    const int entity = ColumnOf(t, "Table Entity Name");
    const int create = ColumnOf(t, "Table Create Statement");
    // The physical-only table has no entity: one row, the entity's cells empty.
    EXPECT_EQ(Cell(t, 1, ColumnOf(t, "Table Name")), "LOAD_AUDIT");
    EXPECT_EQ(Cell(t, 1, entity), "");
    EXPECT_EQ(Cell(t, 1, create), "CREATE TABLE ETL.LOAD_AUDIT (\n"
                                  "       BATCH_ID INTEGER NOT NULL,\n"
                                  "       LOADED_AT TIMESTAMP NOT NULL,\n"
                                  "       ROWS_LOADED INTEGER NULL,\n"
                                  "       PRIMARY KEY (BATCH_ID)\n"
                                  ");\r\n");
    EXPECT_EQ(Cell(t, 0, entity), "Calendar Date");
    EXPECT_EQ(Cell(t, 0, ColumnOf(t, "Table Entity Key Group Name")), "XPKCalendar Date");
    rtm_delete(t);
}

TEST_F(TableReport, TableNamesAndCommentsAreWrittenBackAndSeenInTheModel) {
    const HWND window = Open("mart.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_TABLE));
    Select(root.get(), {"Name"});
    Select(root.get(), {"Comment"});
    HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    const int name = ColumnOf(t, "Table Name");
    const int comment = ColumnOf(t, "Table Comment");
    ASSERT_TRUE(Editable(t, name) && Editable(t, comment));
    ASSERT_EQ(Cell(t, 4, name), "SALES_F");
    // One edit table per object (an object is found by the first row of its parameter).
    for (UINT row : {4u, 0u}) {
        EditTable edits(window);
        if (row == 4)
            edits.Edit(t, row, REPEDIT_TABLE, REPEDIT_TABLE_NAME, "DAILY_SALES_F");
        else
            edits.Edit(t, row, REPEDIT_TABLE, REPEDIT_TABLE_COMMENT, "The days the mart knows.");
        EXPECT_EQ(edits.Apply(), 1);
    }
    rtm_delete(t);
    EXPECT_EQ(kdmGetRedrawCount(window), 2);
    const KDMHANDLE fact = find_entity_by_id(window, 205, 0, 0, 0);
    EXPECT_STREQ(TableGetNameWithSA(fact, 0, 170), "DAILY_SALES_F");
    EXPECT_STREQ(TableGetNameWithSA(fact, 0, 174), "SALES_FACT"); // another DBMS's name stays
    EXPECT_STREQ(TableGetComment(find_entity_by_id(window, 204, 0, 0, 0)),
                 "The days the mart knows.");
    t = Run(root.get());
    EXPECT_EQ(Cell(t, 4, name), "DAILY_SALES_F");
    EXPECT_EQ(Cell(t, 0, comment), "The days the mart knows.");
    rtm_delete(t);
}

TEST_F(TableReport, LibraryTablesInSqlServerWords) {
    Open("library.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_TABLE));
    Select(root.get(), {"Name"});
    Select(root.get(), {"Primary Key Column", "Name"});
    Select(root.get(), {"Primary Key Column", "Datatype"});
    Select(root.get(), {"Child Relationship"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    // Book's key, Loan's (the member's number migrated first), Member's.
    EXPECT_EQ(ColumnValues(t, ColumnOf(t, "Table Primary Key Column Name")),
              (Strings{"ISBN", "MEMBER_NUMBER", "LOANED_ON", "MEMBER_NUMBER"}));
    EXPECT_EQ(ColumnValues(t, ColumnOf(t, "Table Primary Key Column Datatype")),
              (Strings{"CHAR(13)", "int", "datetime", "int"}));
    EXPECT_EQ(ColumnValues(t, ColumnOf(t, "Table Name")),
              (Strings{"BOOK", "LOAN", "LOAN", "MEMBER"}));
    // Loan is the child of two relationships: its rows are as many as its two lists' longer.
    EXPECT_EQ(Titles(t).back(), "{}~Hidden");
    rtm_delete(t);
}

} // namespace
