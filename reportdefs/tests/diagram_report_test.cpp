// The diagram and subject-area reports: their default trees (the data-warehouse sub-reports in a
// window of data-warehouse notation only, the subject-area filter at the report root only,
// entities or tables and views below a subject area); runs of the diagram report over every open
// diagram, of subject areas with their texts, dates, stored displays and members, and of the
// data-warehouse sources with their tables and columns, under the diagram and under a column.
#include "report_run.h"

namespace {

using namespace reports_test;

using DiagramReport = ReportRun;

TEST_F(DiagramReport, DefaultTreesOfTheDiagramAndSubjectAreaClasses) {
    Open("library.json"); // IE notation
    auto diagram = Tree(ROCT_DIAGRAM);
    EXPECT_EQ(diagram->GetId(), 80);
    EXPECT_EQ(Labels(diagram.get()), (Strings{"Name", "Author", "Database Name", "Server Name",
                                              "Subject Area", "Domain", "UDP"}));
    EXPECT_EQ(Child(diagram.get(), "Author")->GetKind(), ROK_UDP_COLUMN);
    COption* areas = Child(diagram.get(), "Subject Area");
    EXPECT_EQ(Labels(areas), (Strings{"Name", "Definition", "Author", "Date Created",
                                      "Last Modified", "Stored Display", "Entity", "UDP"}));
    EXPECT_EQ(Labels(Child(areas, "Stored Display")),
              (Strings{"Name", "Definition", "Author", "UDP"}));
    EXPECT_EQ(Labels(Child(diagram.get(), "Domain")).front(), "Filter");
    // An entity's subject areas list no entities again.
    EXPECT_EQ(At(areas, {"Entity", "Is In Subject Area"}), nullptr);

    auto entities = Tree(ROCT_SUBJECT_AREA_ENTITIES);
    auto tables = Tree(ROCT_SUBJECT_AREA_TABLES);
    for (COptionTree* root : {entities.get(), tables.get()}) {
        EXPECT_EQ(root->GetId(), 81);
        EXPECT_EQ(Labels(Child(root, "Filter")), Strings{"Current Subject Area Only"});
        EXPECT_EQ(root->IsFlagSet(OPTION_ID_FILTER, 250), 0);
    }
    EXPECT_NE(Child(entities.get(), "Entity"), nullptr);
    EXPECT_EQ(Child(entities.get(), "Table/View"), nullptr);
    EXPECT_NE(Child(tables.get(), "Table/View"), nullptr);
    EXPECT_EQ(Child(tables.get(), "Entity"), nullptr);

    PlainOption brief("Diagram", 80, ROCT_DIAGRAM);
    BuildDiagramOptions(nullptr, &brief, 172, 0, 1);
    EXPECT_EQ(Labels(&brief), Strings{"Name"});
    kdmCloseAllWindows();

    // In data-warehouse notation: the rules and the sources with their tables and columns.
    Open("mart.json");
    diagram = Tree(ROCT_DIAGRAM);
    EXPECT_EQ(Labels(diagram.get()),
              (Strings{"Name", "Author", "Database Name", "Server Name", "Subject Area", "Domain",
                       "UDP", "Data Warehouse Rule", "Data Warehouse Source"}));
    COption* source = Child(diagram.get(), "Data Warehouse Source");
    EXPECT_EQ(Labels(source), (Strings{"Name", "System Name", "Host Name", "DBMS", "Table"}));
    EXPECT_EQ(Child(source, "DBMS")->GetId(), 292);
    EXPECT_EQ(Child(source, "DBMS")->GetInstanceId(), 3);
    EXPECT_EQ(Labels(At(source, {"Table", "Column"})), (Strings{"Name", "Datatype", "Comment"}));
    EXPECT_EQ(At(source, {"Table", "Column", "Comment"})->GetInstanceId(), 2);
    // A column's sources show the expanded name.
    auto column = Tree(ROCT_COLUMN);
    EXPECT_EQ(At(column.get(), {"Data Warehouse Source", "Name"})->GetId(), 309);
}

TEST_F(DiagramReport, EveryDiagramWithItsPropertiesSubjectAreasAndDomains) {
    Open("mart.json");
    Open("library.json"); // the current window
    auto root = Tree(ROCT_DIAGRAM);
    for (const char* label : {"Name", "Author", "Database Name", "Server Name"})
        Select(root.get(), {label});
    Select(root.get(), {"Subject Area", "Name"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    // The properties are those of the current diagram, or the keys' defaults; the subject areas
    // those of each diagram in turn.
    EXPECT_EQ(Distinct(t, "Diagram Name"), Strings{"Lending Library Schema"});
    EXPECT_EQ(Distinct(t, "Diagram Author"), Strings{"R. Okafor"});
    EXPECT_EQ(Distinct(t, "Diagram Database Name"), Strings{"master"});
    EXPECT_EQ(Distinct(t, "Diagram Server Name"), Strings{"LIBSQL01"});
    EXPECT_EQ(Values(t, "Diagram Subject Area Name"),
              (Strings{"Sales", "Operations", "Circulation", "Catalogue"}));
    rtm_delete(t);
}

TEST_F(DiagramReport, SubjectAreasWithTheirTextsDisplaysAndMembers) {
    Open("library.json");
    auto root = Tree(ROCT_SUBJECT_AREA_TABLES);
    for (const char* label : {"Name", "Definition", "Author", "Date Created", "Last Modified"})
        Select(root.get(), {label});
    Select(root.get(), {"Stored Display", "Name"});
    Select(root.get(), {"Stored Display", "Author"});
    Select(root.get(), {"Table/View", "Name"});
    HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(Distinct(t, "Subject Area Name"), (Strings{"Circulation", "Catalogue"}));
    EXPECT_EQ(Distinct(t, "Subject Area Author"), (Strings{"R. Okafor", "T. Lind"}));
    // Without a date of change the creation date stands.
    EXPECT_EQ(Distinct(t, "Subject Area Last Modified"), (Strings{"2024-06-18", "2024-03-04"}));
    EXPECT_EQ(Distinct(t, "Subject Area Stored Display Name"),
              (Strings{"Desk View", "Full Detail"}));
    // Tables and views by name.
    EXPECT_EQ(Values(t, "Subject Area Table/View Name"),
              (Strings{"BOOK", "LOAN", "MEMBER", "OPEN_LOANS", "BOOK"}));
    rtm_delete(t);

    // Entities instead, and only the current subject area when the filter asks.
    Open("mart.json");
    auto entities = Tree(ROCT_SUBJECT_AREA_ENTITIES);
    Select(entities.get(), {"Name"});
    Select(entities.get(), {"Entity", "Name"});
    Select(entities.get(), {"Filter", "Current Subject Area Only"});
    t = Run(entities.get());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(Distinct(t, "Subject Area Name"), Strings{"Sales"});
    EXPECT_EQ(Values(t, "Subject Area Entity Name"),
              (Strings{"Calendar Date", "Product", "Promotion", "Region", "Sales Fact", "Store"}));
    rtm_delete(t);

    // The subject areas that hold a table.
    auto tables = Tree(ROCT_TABLE);
    Select(tables.get(), {"Name"});
    Select(tables.get(), {"Is In Subject Area", "Name"});
    t = Run(tables.get());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(Distinct(t, "Table Is In Subject Area Name"),
              (Strings{"Sales", "Operations", "Sales"}));
    rtm_delete(t);
}

TEST_F(DiagramReport, DataWarehouseRulesOfTheWindowWithTheTablesThatUseThem) {
    Open("mart.json");
    auto root = Tree(ROCT_DIAGRAM);
    Select(root.get(), {"Data Warehouse Rule", "Name"});
    Select(root.get(), {"Data Warehouse Rule", "Type"});
    Select(root.get(), {"Data Warehouse Rule", "Used by Table", "Name"});
    HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(Distinct(t, "Diagram Data Warehouse Rule Name"),
              (Strings{"Nightly Sales Load", "Keep Three Years"}));
    EXPECT_EQ(Distinct(t, "Diagram Data Warehouse Rule Type"), (Strings{"Refresh", "Purge"}));
    EXPECT_EQ(Values(t, "Diagram Data Warehouse Rule Used by Table Name"),
              (Strings{"SALES_F", "SALES_F", "LOAD_AUDIT"}));
    rtm_delete(t);
}

TEST_F(DiagramReport, DataWarehouseSourcesWithTheirTablesAndColumns) {
    Open("mart.json");
    auto root = Tree(ROCT_DIAGRAM);
    for (const char* label : {"Name", "System Name", "Host Name", "DBMS"})
        Select(root.get(), {"Data Warehouse Source", label});
    Select(root.get(), {"Data Warehouse Source", "Table", "Name"});
    Select(root.get(), {"Data Warehouse Source", "Table", "Column", "Name"});
    Select(root.get(), {"Data Warehouse Source", "Table", "Column", "Datatype"});
    HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    // Three nested sub-reports: each opens with its hidden column and its first value column
    // marks the object's row group; the last column closes all three.
    EXPECT_EQ(Titles(t), (Strings{"~Hidden", "|~^u1.1.1^us1<RepEdit>HWND", "{~Hidden",
                                  "|+Diagram Data Warehouse Source Name",
                                  "+Diagram Data Warehouse Source System Name",
                                  "+Diagram Data Warehouse Source Host Name",
                                  "+Diagram Data Warehouse Source DBMS", "{~Hidden",
                                  "|+Diagram Data Warehouse Source Table Name", "{~Hidden",
                                  "|+Diagram Data Warehouse Source Table Column Name",
                                  "}}}+Diagram Data Warehouse Source Table Column Datatype"}));
    EXPECT_EQ(Distinct(t, "Diagram Data Warehouse Source Name"), (Strings{"POS", "ERP"}));
    EXPECT_EQ(Distinct(t, "Diagram Data Warehouse Source DBMS"), (Strings{"DB2", "ORACLE"}));
    EXPECT_EQ(Distinct(t, "Diagram Data Warehouse Source Host Name"),
              (Strings{"pos01.shops", "erp.hq"}));
    EXPECT_EQ(Values(t, "Diagram Data Warehouse Source Table Name"),
              (Strings{"SALES_LINE", "SALES_LINE", "ITEM", "PRICE_LIST"}));
    EXPECT_EQ(Values(t, "Diagram Data Warehouse Source Table Column Name"),
              (Strings{"LINE_AMOUNT", "LINE_QTY", "ITEM_DESC", ""}));
    EXPECT_EQ(Values(t, "Diagram Data Warehouse Source Table Column Datatype")[2], "VARCHAR2(40)");
    rtm_delete(t);

    // A column's sources by their expanded names.
    auto columns = Tree(ROCT_COLUMN);
    Select(columns.get(), {"Name"});
    Select(columns.get(), {"Data Warehouse Source", "Name"});
    Select(columns.get(), {"Data Warehouse Source", "Comment"});
    t = Run(columns.get());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(
        Distinct(t, "Column Data Warehouse Source Name"),
        (Strings{"ERP.ITEM.ITEM_DESC", "POS.SALES_LINE.LINE_QTY", "POS.SALES_LINE.LINE_AMOUNT"}));
    EXPECT_EQ(Distinct(t, "Column Data Warehouse Source Comment"),
              (Strings{"Shelf label text.", "Units on the line.", "Line total after discount."}));
    rtm_delete(t);
}

} // namespace
