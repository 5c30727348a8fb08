// The view report: its default tree, the reduced tree of a view nested below another view and the
// client group of view columns; runs over the library's views with their clauses, check option,
// statement and columns, each column with the base column it selects (the view and view column
// come back after it); a view's relationships and subject areas; name and comment written back.
#include "report_run.h"

namespace {

using namespace reports_test;

using ViewReport = ReportRun;

TEST_F(ViewReport, TheDefaultTreeAndItsNestedForms) {
    Open("mart.json"); // DB2 and PowerBuilder
    auto root = Tree(ROCT_VIEW);
    EXPECT_EQ(root->GetId(), 105);
    EXPECT_EQ(Labels(root.get()),
              (Strings{"Name", "Owner", "Where", "Group By", "With Check", "Static SQL", "Comment",
                       "Generate", "Create Statement", "Column", "Child Relationship",
                       "Parent Relationship", "Is In Subject Area"}));
    COption* column = Child(root.get(), "Column");
    EXPECT_EQ(column->GetClassType(), ROCT_VIEW_COLUMN);
    EXPECT_EQ(Labels(column), (Strings{"Name", "Select", "Datatype", "Null Option", "Comment",
                                       "PowerBuilder", "Referenced Column"}));
    EXPECT_EQ(Child(column, "Comment")->GetId(), 345);
    // The base column is a column tree; its table is the table tree in short form.
    COption* referenced = Child(column, "Referenced Column");
    EXPECT_EQ(referenced->GetKind(), ROK_GROUP);
    EXPECT_NE(Child(referenced, "Is PK"), nullptr);
    // A view's relationship: alias and comment, its parent reported as a view in short form.
    COption* child = Child(root.get(), "Child Relationship");
    EXPECT_EQ(Labels(child),
              (Strings{"Alias", "Comment", "Parent Table", "Child Table", "Migrated Column"}));
    EXPECT_EQ(Labels(Child(child, "Parent Table")),
              (Strings{"Name", "Owner", "Where", "Group By", "With Check", "Static SQL", "Comment",
                       "Generate", "Create Statement"}));
    // Its subject areas list tables and views, not entities, and have no filter.
    COption* areas = Child(root.get(), "Is In Subject Area");
    EXPECT_EQ(Child(areas, "Filter"), nullptr);
    EXPECT_NE(Child(areas, "Table/View"), nullptr);
    EXPECT_EQ(Child(areas, "Entity"), nullptr);
    EXPECT_TRUE(Child(root.get(), "Name")->IsEditable());
    EXPECT_TRUE(Child(root.get(), "Comment")->IsEditable());
    EXPECT_FALSE(Child(root.get(), "Where")->IsEditable());

    // Without a client the view columns have no client group; a view below a view, kept, has
    // its value columns only, else none.
    PlainOption plain("View", 105, ROCT_VIEW);
    BuildViewOptions(nullptr, &plain, 170, 0, 0);
    EXPECT_EQ(Labels(Child(&plain, "Column")), (Strings{"Name", "Select", "Datatype", "Null Option",
                                                        "Comment", "Referenced Column"}));
    BuildViewOptions(&plain, new PlainOption("Dropped", 1, ROCT_VIEW), 170, 0, 0);
    EXPECT_EQ(Child(&plain, "Dropped"), nullptr);
}

TEST_F(ViewReport, ViewsShowTheirClausesStatementsAndTheColumnsTheySelect) {
    Open("library.json");
    auto root = Tree(ROCT_VIEW);
    for (const char* label : {"Name", "Owner", "Where", "Group By", "With Check", "Comment",
                              "Generate", "Create Statement"})
        Select(root.get(), {label});
    for (const char* label : {"Name", "Select", "Datatype", "Null Option", "Comment"})
        Select(root.get(), {"Column", label});
    Select(root.get(), {"Column", "Referenced Column", "Name"});
    Select(root.get(), {"Column", "Referenced Column", "Table", "Name"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(Distinct(t, "View Name"), (Strings{"LOANS_PER_MEMBER", "OPEN_LOANS"}));
    EXPECT_EQ(Distinct(t, "View Group By"), Strings{"MEMBER_NAME"});
    EXPECT_EQ(Values(t, "View Generate"), (Strings{"No", "No", "Yes", "Yes", "Yes", "Yes"}));
    EXPECT_EQ(Values(t, "View With Check")[2], "WITH CHECK OPTION");
    EXPECT_EQ(Values(t, "View Where")[2], "L.DUE_ON >= getdate() - 90");
    EXPECT_EQ(Values(t, "View Create Statement")[2],
              "CREATE VIEW dbo.OPEN_LOANS (MEMBER_NAME, TITLE, DUE, DAYS_LEFT) AS\n"
              "SELECT M.MEMBER_NAME, B.TITLE, L.DUE_ON, DATEDIFF(day, getdate(), L.DUE_ON)\n"
              "FROM MEMBER M, BOOK B, LOAN L\n"
              "WHERE L.DUE_ON >= getdate() - 90\n"
              "WITH CHECK OPTION");
    // The view columns in the view's order; one selects from the other view.
    EXPECT_EQ(Values(t, "View Column Name"),
              (Strings{"MEMBER_NAME", "LOANS", "MEMBER_NAME", "TITLE", "DUE", "DAYS_LEFT"}));
    EXPECT_EQ(Values(t, "View Column Select"),
              (Strings{"OPEN_LOANS.MEMBER_NAME", "COUNT(*)", "M.MEMBER_NAME", "B.TITLE", "L.DUE_ON",
                       "DATEDIFF(day, getdate(), L.DUE_ON)"}));
    // Datatypes in SQL Server's words, taken from the base column unless given.
    EXPECT_EQ(Values(t, "View Column Datatype"),
              (Strings{"VARCHAR(60)", "int", "VARCHAR(60)", "VARCHAR(120)", "datetime", "int"}));
    EXPECT_EQ(Values(t, "View Column Null Option"),
              (Strings{"Yes", "No", "Yes", "Yes", "Yes", "No"}));
    EXPECT_EQ(Values(t, "View Column Comment")[2], "Who has the book.");
    EXPECT_EQ(Values(t, "View Column Comment")[5], "Negative when overdue.");
    // Each base column with its own table; expressions select none.
    EXPECT_EQ(Values(t, "View Column Referenced Column Name"),
              (Strings{"MEMBER_NAME", "", "MEMBER_NAME", "TITLE", "DUE_ON", ""}));
    EXPECT_EQ(Values(t, "View Column Referenced Column Table Name"),
              (Strings{"OPEN_LOANS", "", "MEMBER", "BOOK", "LOAN", ""}));
    rtm_delete(t);
}

TEST_F(ViewReport, RelationshipsAndSubjectAreasOfAView) {
    Open("library.json");
    auto root = Tree(ROCT_VIEW);
    Select(root.get(), {"Name"});
    Select(root.get(), {"Child Relationship", "Alias"});
    Select(root.get(), {"Child Relationship", "Comment"});
    Select(root.get(), {"Child Relationship", "Parent Table", "Name"});
    Select(root.get(), {"Child Relationship", "Child Table", "Name"});
    Select(root.get(), {"Is In Subject Area", "Name"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(Values(t, "View Child Relationship Alias"), (Strings{"", "M", "B", "L"}));
    EXPECT_EQ(Values(t, "View Child Relationship Comment"), (Strings{"", "The borrower.", "", ""}));
    EXPECT_EQ(Values(t, "View Child Relationship Parent Table Name"),
              (Strings{"OPEN_LOANS", "MEMBER", "BOOK", "LOAN"}));
    EXPECT_EQ(Values(t, "View Child Relationship Child Table Name"),
              (Strings{"LOANS_PER_MEMBER", "OPEN_LOANS", "OPEN_LOANS", "OPEN_LOANS"}));
    EXPECT_EQ(Values(t, "View Is In Subject Area Name"), (Strings{"", "Circulation", "", ""}));
    rtm_delete(t);
}

TEST_F(ViewReport, NamesAndCommentsAreWrittenBack) {
    const HWND window = Open("library.json");
    auto root = Tree(ROCT_VIEW);
    Select(root.get(), {"Name"});
    Select(root.get(), {"Comment"});
    HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    // The view's id as the table parameter, then the two editable columns with their edits.
    EXPECT_EQ(Titles(t), (Strings{"~Hidden", "|~^u1.1.1^us1<RepEdit>HWND", "~^u1.3.6Param6",
                                  "+^ut1<EDITING REPORT>^ue1.2.7View Name",
                                  "+^ut1<EDITING REPORT>^ue1.4.8View Comment"}));
    const int name = ColumnOf(t, "View Name");
    const int comment = ColumnOf(t, "View Comment");
    ASSERT_TRUE(Editable(t, name) && Editable(t, comment));
    EXPECT_EQ(Cell(t, 1, ParamColumn(t, REPEDIT_TABLE)), "8000");
    for (int valueId : {REPEDIT_TABLE_NAME, REPEDIT_TABLE_COMMENT}) {
        EditTable edits(window);
        edits.Edit(t, 1, REPEDIT_TABLE, valueId,
                   valueId == REPEDIT_TABLE_NAME ? "LOANS_OUT" : "Books still out.");
        EXPECT_EQ(edits.Apply(), 1);
    }
    rtm_delete(t);
    t = Run(root.get());
    EXPECT_EQ(Cell(t, 1, name), "LOANS_OUT");
    EXPECT_EQ(Cell(t, 1, comment), "Books still out.");
    rtm_delete(t);
}

} // namespace
