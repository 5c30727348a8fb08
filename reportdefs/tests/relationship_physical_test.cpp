// The physical relationship report: its default tree, its brief and nested forms; runs over the
// sample models with foreign-key names and comments per DBMS, the statement that adds the key,
// the tables and migrated columns, the logical side; relationships of the physical model only.
#include <algorithm>

#include "report_run.h"

namespace {

using namespace reports_test;

using PhysicalRelationship = ReportRun;

TEST_F(PhysicalRelationship, TheDefaultTreeAndItsBriefAndNestedForms) {
    Open("library.json");
    auto root = Tree(ROCT_RELATIONSHIP_PHYSICAL);
    EXPECT_EQ(root->GetId(), 227);
    EXPECT_EQ(Labels(root.get()),
              (Strings{"Sort By", "FK Name", "Type", "Null Option", "Cardinality", "Comment",
                       "Physical Only", "Alter Statement", "Referential Integrity", "Parent Table",
                       "Child Table", "Migrated Column", "Logical Property", "UDP"}));
    EXPECT_EQ(Labels(Child(root.get(), "Sort By")),
              (Strings{"Parent Table Name", "Child Table Name", "Physical Name"}));
    EXPECT_EQ(root->GetChoice(OPTION_ID_SORT_BY), 228);
    EXPECT_EQ(Labels(Child(root.get(), "Referential Integrity")).size(), 6u);
    EXPECT_EQ(Child(root.get(), "Logical Property")->IsInTitle(), 0);
    // The tables carry no relationship sub-reports of their own; the logical side no physical.
    EXPECT_EQ(At(root.get(), {"Parent Table", "Child Relationship"}), nullptr);
    EXPECT_NE(At(root.get(), {"Parent Table", "Column"}), nullptr);
    COption* logical = Child(root.get(), "Logical Property");
    EXPECT_EQ(Child(logical, "Physical Property"), nullptr);
    EXPECT_EQ(Child(logical, "Sort By"), nullptr);

    PlainOption brief("Relationship", 227, ROCT_RELATIONSHIP_PHYSICAL);
    BuildRelationshipPhysicalOptions(nullptr, &brief, 172, 0, 1);
    EXPECT_EQ(Labels(&brief), (Strings{"Sort By", "FK Name", "Parent Table", "Child Table"}));
    EXPECT_EQ(Labels(Child(&brief, "Parent Table")), (Strings{"Owner", "Name"}));

    // Under a logical relationship: no sort and no logical side; under a table: the tables keep
    // their columns but no sub-reports.
    auto logicalRoot = Tree(ROCT_RELATIONSHIP);
    COption* physical = Child(logicalRoot.get(), "Physical Property");
    EXPECT_EQ(Child(physical, "Sort By"), nullptr);
    EXPECT_EQ(Child(physical, "Logical Property"), nullptr);
    auto table = Tree(ROCT_TABLE);
    COption* parent = At(table.get(), {"Child Relationship", "Parent Table"});
    ASSERT_NE(parent, nullptr);
    EXPECT_NE(Child(parent, "Comment"), nullptr);
    EXPECT_EQ(Child(parent, "Column"), nullptr);
}

TEST_F(PhysicalRelationship, ForeignKeysWithTheirNamesStatementsTablesAndColumns) {
    Open("library.json"); // SQL Server
    auto root = Tree(ROCT_RELATIONSHIP_PHYSICAL);
    for (const char* label : {"FK Name", "Type", "Comment", "Physical Only", "Alter Statement"})
        Select(root.get(), {label});
    Select(root.get(), {"Referential Integrity", "Parent Delete"});
    Select(root.get(), {"Parent Table", "Name"});
    Select(root.get(), {"Child Table", "Name"});
    Select(root.get(), {"Migrated Column", "Name"});
    Select(root.get(), {"Migrated Column", "Table", "Name"});
    Select(root.get(), {"Logical Property", "Parent to Child Phrase"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    // Sorted by the parent table's name: Book before Member.
    EXPECT_EQ(Values(t, "Relationship Parent Table Name"), (Strings{"BOOK", "MEMBER"}));
    EXPECT_EQ(Values(t, "Relationship Child Table Name"), (Strings{"LOAN", "LOAN"}));
    EXPECT_EQ(Values(t, "Relationship FK Name"), (Strings{"R_2", "FK_LOAN_MEMBER"}));
    EXPECT_EQ(Values(t, "Relationship Comment"), (Strings{"", "Loans go when their member goes."}));
    EXPECT_EQ(Values(t, "Relationship Physical Only"), (Strings{"No", "No"}));
    EXPECT_EQ(Values(t, "Relationship Referential Integrity Parent Delete"),
              (Strings{"RESTRICT", "CASCADE"}));
    EXPECT_EQ(Values(t, "Relationship Alter Statement")[1],
              "ALTER TABLE LOAN\n       ADD CONSTRAINT FK_LOAN_MEMBER FOREIGN KEY (MEMBER_NUMBER)\n"
              "       REFERENCES MEMBER (MEMBER_NUMBER);\r\n");
    // The migrated columns belong to the child table.
    EXPECT_EQ(Values(t, "Relationship Migrated Column Name"), (Strings{"ISBN", "MEMBER_NUMBER"}));
    EXPECT_EQ(Values(t, "Relationship Migrated Column Table Name"), (Strings{"LOAN", "LOAN"}));
    EXPECT_EQ(Values(t, "Relationship Parent to Child Phrase"), (Strings{"is lent in", "borrows"}));
    rtm_delete(t);
}

TEST_F(PhysicalRelationship, NamesPerDbmsAndRelationshipsOfThePhysicalModelOnly) {
    Open("mart.json"); // DB2: the key's name for DB2
    auto root = Tree(ROCT_RELATIONSHIP_PHYSICAL);
    Select(root.get(), {"FK Name"});
    Select(root.get(), {"Alter Statement"});
    HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    const Strings names = Values(t, "Relationship FK Name");
    EXPECT_NE(std::find(names.begin(), names.end(), "SF_STORE"), names.end());
    // The many-to-many relationship is the logical model's only: not listed; every other one
    // is a foreign key with its statement.
    EXPECT_EQ(names.size(), 4u);
    const Strings statements = Values(t, "Relationship Alter Statement");
    EXPECT_EQ(std::count(statements.begin(), statements.end(), ""), 0);
    rtm_delete(t);
    kdmCloseAllWindows();

    const char* model = R"({"dbms": 174,
      "entities": [
        {"name": "Batch", "physicalOnly": true, "attributes": [{"name": "Batch Id", "key": true}]},
        {"name": "Fact", "attributes": [{"name": "Fact Id", "key": true}]}],
      "relationships": [{"parent": "Batch", "child": "Fact", "physicalOnly": true,
                         "fkName": "FACT_BATCH_FK", "ri": {"parentDelete": "set null"}}]})";
    ASSERT_NE(kdmOpenModelText(model, "batch.json"), nullptr) << kdmGetLastError();
    Select(root.get(), {"Physical Only"});
    Select(root.get(), {"Logical Property", "Parent to Child Phrase"});
    t = Run(root.get());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(Values(t, "Relationship Physical Only"), Strings{"Yes"});
    EXPECT_EQ(
        Values(t, "Relationship Alter Statement"),
        Strings{"ALTER TABLE FACT\n       ADD CONSTRAINT FACT_BATCH_FK FOREIGN KEY (BATCH_ID)\n"
                "       REFERENCES BATCH (BATCH_ID) ON DELETE SET NULL;\r\n"});
    // Not logical: no logical side, and the logical lists leave it out.
    EXPECT_EQ(Values(t, "Relationship Parent to Child Phrase"), Strings{""});
    rtm_delete(t);
    const HUDS logical = DiagramGetRelationshipList(kdmGetCurrentWindow(), 1, 0, 0, 0);
    EXPECT_EQ(kdmUdsGetNRows(logical), 0u);
    uds_delete(logical);
}

} // namespace
