// The column report and the datatype-property lists: the default trees per DBMS and client,
// the property codes each list keeps (and the exceptions for columns and domains), the
// reference groups, the short and deep forms; runs with the columns' properties in the DBMS's
// words; and the editable properties written back into the model.
#include "report_run.h"

namespace {

using namespace reports_test;

class ColumnReport : public ReportRun {
  protected:
    static std::vector<int> Ids(COption* option) {
        std::vector<int> ids;
        for (COption* c = option->GetFirstChild(); c; c = c->GetNext())
            ids.push_back(c->GetId() == 22 ? c->GetInstanceId() : -c->GetId());
        return ids;
    }
};

TEST_F(ColumnReport, DefaultTreesFollowTheDbmsAndTheClient) {
    struct Case {
        const char* model;
        Strings labels;
    } cases[] = {
        {"bank.json", // ORACLE, Visual Basic
         {"Filter",
          "Table",
          "Name",
          "Datatype",
          "Not Null",
          "Comment",
          "Default Value",
          "Physical Order",
          "Display Width",
          "Display Decimals",
          "Is PK",
          "Is FK",
          "Create Statement",
          "Visual Basic",
          "Domain",
          "Validation",
          "Default",
          "Is In Index",
          "Attribute",
          "UDP"}},
        {"library.json", // SQL Server (no column comments), no client
         {"Filter", "Table", "Name", "Datatype", "Not Null", "Default Value", "Physical Order",
          "Display Width", "Display Decimals", "Is PK", "Is FK", "Create Statement", "Domain",
          "Validation", "Default", "Is In Index", "Attribute", "UDP"}},
        {"mart.json", // DB2, PowerBuilder, dimensional
         {"Filter",
          "Table",
          "Name",
          "Datatype",
          "Not Null",
          "Comment",
          "Default Value",
          "Physical Order",
          "Display Width",
          "Display Decimals",
          "Is PK",
          "Is FK",
          "Create Statement",
          "PowerBuilder",
          "Domain",
          "Validation",
          "Default",
          "Is In Index",
          "Attribute",
          "UDP",
          "Data Warehouse Source"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Open(c.model);
        std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_COLUMN));
        EXPECT_STREQ(root->GetLabel(), "Column");
        EXPECT_EQ(root->GetId(), 108);
        EXPECT_EQ(Labels(root.get()), c.labels);
        EXPECT_EQ(Labels(Child(root.get(), "Filter")),
                  (Strings{"Include Owned (Non-FK) Columns", "Include FK Columns"}));
        EXPECT_EQ(root->IsFlagSet(OPTION_ID_FILTER, 236) + root->IsFlagSet(OPTION_ID_FILTER, 235),
                  2);
        // The column's table is the full table tree, less its column sub-reports.
        COption* table = Child(root.get(), "Table");
        EXPECT_NE(Child(table, "Index"), nullptr);
        EXPECT_EQ(Child(table, "Column"), nullptr);
        EXPECT_EQ(Child(table, "Primary Key Column"), nullptr);
        // The domain's tree drops its columns; the index's its members.
        EXPECT_EQ(Child(Child(root.get(), "Domain"), "Used by Column"), nullptr);
        EXPECT_NE(Child(Child(root.get(), "Domain"), "Logical Domain"), nullptr);
        EXPECT_EQ(Child(Child(root.get(), "Is In Index"), "Member"), nullptr);
        EXPECT_EQ(Child(Child(root.get(), "Attribute"), "Column"), nullptr);
        kdmCloseAllWindows();
    }
}

TEST_F(ColumnReport, DatatypeListsKeepTheirDbmsCodesAndTheClientsGroups) {
    Open("library.json");
    struct Case {
        int forDomain, dbms, client, properties, groups;
        std::vector<int> ids; // codes of value columns, minus the ids of groups
    } cases[] = {
        // Columns leave out the name and take the physical order although no DBMS uses it.
        {0, 174, 0, 1, 0, {2, 5, 6, 8, 25, 3006, 3007}},
        // Domains take the name and the column name template, not the physical order.
        {1, 174, 0, 1, 0, {1, 2, 5, 6, 8, 29, 3006, 3007}},
        {0, 172, 0, 1, 0, {2, 5, 8, 25, 3006, 3007}},
        // Reference groups: the server's validation rule and default; a desktop DBMS's format.
        {0, 174, 0, 0, 1, {-119, -120}},
        {0, 186, 0, 0, 1, {-119, -120, -125}},
        {0, 181, 0, 0, 1, {-125}},
        // Clients (no DBMS): every code of the client, values then groups.
        {0, 0, 1, 1, 1, {1001, 1002, 1003, 1004, 1012, -121, -124, -122, -123, -126}},
        {1, 0, 3, 1, 1, {2001, 2002, 2003, -121, -124, -122}},
        {0, 0, 2, 1, 1, {}},
        {0, 0, 0, 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.forDomain) + " " + std::to_string(c.dbms) + " " +
                     std::to_string(c.client));
        PlainOption option("Column", 108, ROCT_COLUMN);
        BuildDatatypePropertyOptions(c.forDomain, &option, c.dbms, c.client, c.properties,
                                     c.groups);
        EXPECT_EQ(Ids(&option), c.ids);
    }
    EXPECT_EQ(NextDatatypePropertyCode(0, 0, 2), 0);
    EXPECT_EQ(NextDatatypePropertyCode(1001, 0, 2), 1001);
    EXPECT_EQ(NextDatatypePropertyCode(0, 174, 1), 1); // the DBMS first
    EXPECT_EQ(NextDatatypePropertyCode(1004, 0, 1), 1007);

    // The columns of texts are editable (and carry their code), the others not; the domain's
    // never.
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_COLUMN));
    struct Edit {
        const char* label;
        int code;
        bool editable;
    } edits[] = {{"Name", 1, true},
                 {"Datatype", 2, true},
                 {"Not Null", 5, false},
                 {"Physical Order", 25, false},
                 {"Display Width", 3006, true}};
    for (const Edit& e : edits) {
        COption* column = Child(root.get(), e.label);
        ASSERT_NE(column, nullptr) << e.label;
        EXPECT_EQ(column->GetInstanceId(), e.code);
        EXPECT_EQ(column->IsEditable() != 0, e.editable) << e.label;
        EXPECT_EQ(column->HasEditArgument(), 1);
        EXPECT_EQ(column->GetEditParamClass(0), REPEDIT_COLUMN_PROPERTY);
        EXPECT_EQ(column->GetEditParamClass(1), REPEDIT_COLUMN);
    }
    COption* defines = At(root.get(), {"Domain", "Defines Column Property", "Datatype"});
    ASSERT_NE(defines, nullptr);
    EXPECT_EQ(defines->IsEditable(), 0);
    EXPECT_EQ(defines->GetEditParamCount(), 0);
}

TEST_F(ColumnReport, ShortAndDeepColumnsAndColumnsWithoutClient) {
    Open("mart.json");
    PlainOption brief("Column", 108, ROCT_COLUMN);
    BuildColumnOptions(nullptr, &brief, 170, 1, 1, 1, 1);
    EXPECT_EQ(Labels(&brief), (Strings{"Filter", "Sort By", "Table", "Name"}));
    EXPECT_EQ(Labels(Child(&brief, "Table")), (Strings{"Owner", "Name"}));

    auto top = std::make_unique<PlainOption>("Group", 1, ROCT_NONE, ROK_GROUP);
    COption* parent = top.get();
    for (int i = 1; i < 5; ++i) {
        COption* next = new PlainOption("Group", 1, ROCT_NONE, ROK_GROUP);
        parent->AddChild(next);
        parent = next;
    }
    COption* deep = new PlainOption("Column", 115, ROCT_COLUMN, ROK_GROUP);
    BuildColumnOptions(parent, deep, 170, 1, 0, 0, 0);
    EXPECT_EQ(Labels(deep), (Strings{"Table", "Name"}));

    // The columns of an index's members are built without the client.
    std::unique_ptr<COptionTree> table(CreateDefaultOptions(ROCT_TABLE));
    EXPECT_NE(At(table.get(), {"Column", "PowerBuilder"}), nullptr);
    COption* member = At(table.get(), {"Index", "Member", "Column"});
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(Child(member, "PowerBuilder"), nullptr);
    EXPECT_NE(Child(member, "Datatype"), nullptr);
}

TEST_F(ColumnReport, ColumnsShowTheirPropertiesInTheDbmsWords) {
    Open("bank.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_COLUMN));
    for (const char* label : {"Name", "Datatype", "Comment", "Is PK", "Is FK", "Create Statement"})
        Select(root.get(), {label});
    Select(root.get(), {"Table", "Name"});
    Select(root.get(), {"Visual Basic", "Caption"});
    Select(root.get(), {"Domain", "Name"});
    Select(root.get(), {"Is In Index", "Name"});
    Select(root.get(), {"Attribute", "Name"});
    At(root.get(), {"Filter", "Include FK Columns"})->SetSelected(0);
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(
        Titles(t),
        (Strings{"~Hidden", "|~^u1.1.1^us1<RepEdit>HWND", "|~^u1.3.6Param6",
                 "+^ut1<EDITING REPORT>^ue1.2.7Column Table Name", "~^u1.6.14Param14",
                 "+^ut1<EDITING REPORT>^ue1.4.15^un1.5<1>Column Name",
                 "+^ut1<EDITING REPORT>^ue1.7.15^un1.8<2>Column Datatype",
                 "+^ut1<EDITING REPORT>^ue1.9.15^un1.10<6>Column Comment", "+Column Is PK",
                 "+Column Is FK", "+Column Create Statement",
                 "|+^ut1<EDITING REPORT>^ue1.11.15^un1.12<2001>Column Visual Basic Caption",
                 "|+Column Domain Name", "|+Column Is In Index Name", "|+Column Attribute Name"}));
    // The owned columns of the tables, tables in their entities' name order.
    EXPECT_EQ(ColumnValues(t, 5),
              (Strings{"ACCOUNT_NUMBER", "OPENED_ON", "BALANCE", "ACCOUNT_TYPE_CODE",
                       "TRANSACTION_NUMBER", "AMOUNT", "POSTED_AT", "BRANCH_CODE", "BRANCH_NAME",
                       "OVERDRAFT_LIMIT", "CUST_NO", "CUST_NAME", "BIRTH_DATE", "INTEREST_RATE"}));
    // ORACLE's datatypes; the domain's physical name for ORACLE.
    EXPECT_EQ(Cell(t, 0, 6), "NUMBER(10)");
    EXPECT_EQ(Cell(t, 8, 6), "VARCHAR2(60)");
    EXPECT_EQ(Cell(t, 2, 12), "AMOUNT_T");
    EXPECT_EQ(Cell(t, 0, 12), "IDENT");
    EXPECT_EQ(Cell(t, 6, 12), ""); // a datatype without a domain
    EXPECT_EQ(Cell(t, 11, 7), "Name as on the identity document");
    EXPECT_EQ(ColumnValues(t, 8), (Strings{"Yes", "No", "No", "No", "Yes", "No", "No", "Yes", "No",
                                           "No", "Yes", "No", "No", "No"}));
    EXPECT_EQ(Cell(t, 0, 9), "No");
    EXPECT_EQ(Cell(t, 2, 10), "BALANCE NUMBER(15,2) DEFAULT 0 NOT NULL");
    // The caption: the column's own, else its domain's.
    EXPECT_EQ(Cell(t, 11, 11), "Customer name");
    EXPECT_EQ(Cell(t, 8, 11), "Name");
    EXPECT_EQ(Cell(t, 8, 13), "XAK1Branch");
    EXPECT_EQ(Cell(t, 11, 13), "XIE1Customer");
    EXPECT_EQ(Cell(t, 12, 13), "");
    EXPECT_EQ(Cell(t, 12, 14), "Date of Birth");
    EXPECT_EQ(Cell(t, 11, 3), "CUSTOMER");
    rtm_delete(t);
}

TEST_F(ColumnReport, APhysicalOnlyColumnIsNoAttribute) {
    Open("mart.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_COLUMN));
    Select(root.get(), {"Name"});
    Select(root.get(), {"Attribute", "Name"});
    Select(root.get(), {"PowerBuilder", "Header"});
    Select(root.get(), {"Physical Order"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    const int name = ColumnOf(t, "Column Name");
    const int attribute = ColumnOf(t, "Column Attribute Name");
    // The physical-only column and the columns of the physical-only table.
    Strings withoutAttribute;
    for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
        if (Cell(t, r, attribute).empty()) withoutAttribute.push_back(Cell(t, r, name));
        if (Cell(t, r, name) == "STORE_NAME") {
            EXPECT_EQ(Cell(t, r, ColumnOf(t, "Column PowerBuilder Header")), "Store");
        }
        if (Cell(t, r, name) == "SALES_AMOUNT") {
            EXPECT_EQ(Cell(t, r, ColumnOf(t, "Column Physical Order")), "4");
        }
    }
    EXPECT_EQ(withoutAttribute, (Strings{"BATCH_ID", "LOADED_AT", "ROWS_LOADED", "BATCH_NO"}));
    rtm_delete(t);
}

TEST_F(ColumnReport, EditedPropertiesReachTheModelAndTheNextRun) {
    const HWND window = Open("bank.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_COLUMN));
    for (const char* label : {"Name", "Datatype", "Comment", "Display Width"})
        Select(root.get(), {label});
    Select(root.get(), {"Visual Basic", "Caption"});
    HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    const int name = ColumnOf(t, "Column Name");
    UINT row = 0;
    while (row < rtm_get_nrows(t) && Cell(t, row, name) != "CUST_NAME")
        ++row;
    ASSERT_LT(row, rtm_get_nrows(t));
    const KDMHANDLE column =
        static_cast<KDMHANDLE>(rtm_row_val(ParamColumn(t, REPEDIT_COLUMN), rtm_nth_row(t, row)));
    struct Change {
        const char* path;
        const char* text;
    } changes[] = {{"Column Name", "CUSTOMER_NAME"},
                   {"Column Datatype", "VARCHAR(80)"},
                   {"Column Comment", "As printed on statements"},
                   {"Column Display Width", "48"},
                   {"Column Visual Basic Caption", "Name of customer"}};
    {
        EditTable edits(window);
        for (const Change& c : changes) {
            const int at = ColumnOf(t, c.path);
            ASSERT_TRUE(Editable(t, at)) << c.path;
            edits.Edit(t, row, REPEDIT_COLUMN, REPEDIT_COLUMN_PROPERTY, c.text,
                       EditArgument(t, at));
        }
        EXPECT_EQ(edits.Apply(), 1);
    }
    rtm_delete(t);
    EXPECT_EQ(kdmGetRedrawCount(window), 1); // the name and the datatype are seen in the diagram
    EXPECT_STREQ(AttGetName(column, 1), "CUSTOMER_NAME");
    EXPECT_STREQ(ColDomGetStringValue(AttGetColDom(column), KDM_PROP_DATATYPE), "VARCHAR(80)");
    EXPECT_EQ(ColDomGetIntValue(AttGetColDom(column), KDM_PROP_WIDTH), 48);
    EXPECT_NE(EntGetFlag(AttGetEntity(column), KDM_ENT_FLAG_CHANGED), 0);
    t = Run(root.get());
    EXPECT_EQ(Cell(t, row, name), "CUSTOMER_NAME");
    EXPECT_EQ(Cell(t, row, ColumnOf(t, "Column Datatype")), "VARCHAR2(80)");
    EXPECT_EQ(Cell(t, row, ColumnOf(t, "Column Comment")), "As printed on statements");
    EXPECT_EQ(Cell(t, row, ColumnOf(t, "Column Display Width")), "48");
    EXPECT_EQ(Cell(t, row, ColumnOf(t, "Column Visual Basic Caption")), "Name of customer");
    rtm_delete(t);
}

} // namespace
