// Indexes and key groups, one core object seen from the physical and the logical side: their
// trees under tables, columns, entities and attributes with the guards that end their mutual
// nesting, the wordings of their shared filter flags, the DBMS, version and depth conditions;
// and key groups run inside an entity report with their members and indexes.
#include <memory>

#include "report_run.h"

namespace {

using namespace reports_test;

using IndexesAndKeyGroups = ReportRun;

TEST_F(IndexesAndKeyGroups, EachSideShowsTheOtherOnceAndTheirFlagsTheirOwnWords) {
    Open("mart.json");
    std::unique_ptr<COptionTree> table(CreateDefaultOptions(ROCT_TABLE));
    COption* index = Child(table.get(), "Index");
    EXPECT_EQ(Labels(index),
              (Strings{"Filter", "Name", "Type", "Unique", "Comment", "Physical Only",
                       "Create Statement", "Member", "Physical Property", "Key Group", "UDP"}));
    EXPECT_STREQ(Child(index, "Physical Only")->GetDisplayLabel(), "Index Is Physical Only");
    EXPECT_EQ(Labels(Child(index, "Member")), Strings{"Column"});
    EXPECT_EQ(Child(index, "Physical Property")->IsInTitle(), 0);
    COption* keyGroup = Child(index, "Key Group");
    EXPECT_EQ(Child(keyGroup, "Index"), nullptr);
    EXPECT_EQ(Child(keyGroup, "Filter"), nullptr);
    EXPECT_NE(Child(keyGroup, "Member"), nullptr);

    // From a column, an index shows no members (the column is their column).
    std::unique_ptr<COptionTree> column(CreateDefaultOptions(ROCT_COLUMN));
    EXPECT_EQ(Labels(Child(column.get(), "Is In Index")),
              (Strings{"Table", "Name", "Type", "Unique", "Comment", "Physical Only",
                       "Create Statement", "Physical Property", "Key Group", "UDP"}));

    std::unique_ptr<COptionTree> entity(CreateDefaultOptions(ROCT_ENTITY));
    keyGroup = Child(entity.get(), "Key Group");
    EXPECT_EQ(Labels(keyGroup), (Strings{"Filter", "Name", "Type", "Definition", "Note",
                                         "Logical Only", "Member", "Index", "UDP"}));
    EXPECT_EQ(Labels(Child(keyGroup, "Filter")),
              (Strings{"Include Primary Key (PK) Groups", "Include Alternate Key (AK) Groups",
                       "Include Inversion Entry (IE) Groups", "Include Foreign Key (FK) Groups"}));
    for (int flag = 237; flag <= 240; ++flag)
        EXPECT_EQ(keyGroup->IsFlagSet(OPTION_ID_FILTER, flag), 1);
    EXPECT_EQ(Child(Child(keyGroup, "Index"), "Key Group"), nullptr);
    EXPECT_NE(Child(Child(keyGroup, "Index"), "Table"), nullptr);
    // The member attributes do not show their entity: the key group's is theirs.
    EXPECT_EQ(Child(Child(keyGroup, "Member"), "Entity"), nullptr);

    // From an attribute, the key group shows its entity in full.
    std::unique_ptr<COptionTree> attribute(CreateDefaultOptions(ROCT_ATTRIBUTE));
    COption* inKeyGroup = Child(attribute.get(), "Is In Key Group");
    EXPECT_EQ(Labels(inKeyGroup), (Strings{"Entity", "Name", "Type", "Definition", "Note",
                                           "Logical Only", "Index", "UDP"}));
    EXPECT_EQ(Child(Child(inKeyGroup, "Entity"), "Key Group"), nullptr);
}

TEST_F(IndexesAndKeyGroups, DbmsVersionDepthAndTheShortForm) {
    struct Case {
        int dbms, version;
        bool physical;
    } cases[] = {{192, 1, false}, {185, 4, false}, {185, 5, true}, {172, 1, true}, {176, 7, false}};
    for (const Case& c : cases) {
        const std::string model = "{\"dbms\": " + std::to_string(c.dbms) +
                                  ", \"dbmsVersion\": " + std::to_string(c.version) + "}";
        ASSERT_NE(kdmOpenModelText(model.c_str(), "version.json"), nullptr);
        PlainOption index("Index", 107, ROCT_INDEX);
        BuildIndexOptions(nullptr, &index, c.dbms, 0, 1, 0);
        EXPECT_EQ(Child(&index, "Physical Property") != nullptr, c.physical)
            << c.dbms << " " << c.version;
        kdmCloseAllWindows();
    }
    Open("bank.json");
    auto top = std::make_unique<PlainOption>("Group", 1, ROCT_NONE, ROK_GROUP);
    COption* parent = top.get();
    for (int i = 1; i < 5; ++i) {
        COption* next = new PlainOption("Group", 1, ROCT_NONE, ROK_GROUP);
        parent->AddChild(next);
        parent = next;
    }
    COption* deep = new PlainOption("Index", 86, ROCT_INDEX, ROK_GROUP);
    BuildIndexOptions(parent, deep, 174, 3, 0, 0);
    EXPECT_EQ(Labels(deep), (Strings{"Table", "Name", "Type", "Unique", "Comment", "Physical Only",
                                     "Create Statement", "Member"}));
    // A member sub-report below another one is dropped.
    COption* member = Child(deep, "Member");
    BuildIndexMemberColumnOptions(member, new PlainOption("Member", 90, ROCT_KEY_GROUP_MEMBER), 174,
                                  3);
    EXPECT_EQ(Labels(member), Strings{"Column"});

    PlainOption index("Index", 107, ROCT_INDEX);
    BuildIndexOptions(nullptr, &index, 174, 3, 1, 1);
    EXPECT_EQ(Labels(&index), (Strings{"Filter", "Table", "Name"}));
    EXPECT_EQ(Labels(Child(&index, "Table")), (Strings{"Owner", "Name"}));
    PlainOption keyGroup("Key Group", 103, ROCT_KEY_GROUP);
    BuildKeyGroupOptions(nullptr, &keyGroup, 174, 3, 1, 1);
    EXPECT_EQ(Labels(&keyGroup), (Strings{"Filter", "Entity", "Name"}));
    EXPECT_EQ(Labels(Child(&keyGroup, "Entity")), Strings{"Name"});
}

TEST_F(IndexesAndKeyGroups, KeyGroupsOfEntitiesWithTheirMembersAndIndexes) {
    Open("bank.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_ENTITY));
    Select(root.get(), {"Name"});
    for (const char* label : {"Name", "Type", "Definition", "Note", "Logical Only"})
        Select(root.get(), {"Key Group", label});
    Select(root.get(), {"Key Group", "Member", "Name"});
    Select(root.get(), {"Key Group", "Index", "Name"});
    Select(root.get(), {"Key Group", "Index", "Comment"});
    At(root.get(), {"Key Group", "Filter", "Include Foreign Key (FK) Groups"})->SetSelected(0);
    REPORTCONTEXT context{};
    context.hWindow = kdmGetCurrentWindow();
    context.nDBMS = static_cast<uintptr_t>(KadmoGetDBMS(context.hWindow));
    const HRTM t = Table(BuildReportRTM(root.get(), &context, 1, 1));
    ASSERT_NE(t, 0u);
    ExpectBalanced();
    EXPECT_EQ(context.hKeyGroup + context.hIndex + context.hAttribute + context.hTable, 0u);
    EXPECT_EQ(
        Titles(t),
        (Strings{"~Hidden", "|~^u1.1.1^us1<RepEdit>HWND", "~^u1.3.2Param2",
                 "+^ut1<EDITING REPORT>^ue1.2.3Entity Name", "{~Hidden", "|+Entity Key Group Name",
                 "+Entity Key Group Type", "+Entity Key Group Definition", "+Entity Key Group Note",
                 "+Entity Key Group Logical Only", "{~Hidden", "}|+Entity Key Group Member Name",
                 "|+Entity Key Group Index Name", "}+Entity Key Group Index Comment"}));
    EXPECT_EQ(ColumnValues(t, 5),
              (Strings{"XPKAccount", "XPKAccount", "XPKAccount Transaction",
                       "XPKAccount Transaction", "XPKAccount Transaction", "XPKBranch",
                       "XAK1Branch", "XPKCampaign", "XPKChecking Account", "XPKChecking Account",
                       "XPKCustomer", "XIE1Customer", "XPKSavings Account", "XPKSavings Account"}));
    EXPECT_EQ(ColumnValues(t, 11),
              (Strings{"Branch Code", "Account Number", "Branch Code", "Account Number",
                       "Transaction Number", "Branch Code", "Branch Name", "Campaign Name",
                       "Branch Code", "Account Number", "Customer Number", "Customer Name",
                       "Branch Code", "Account Number"}));
    EXPECT_EQ(Cell(t, 0, 6), "PK");
    EXPECT_EQ(Cell(t, 0, 7), "Accounts are numbered within their branch.");
    EXPECT_EQ(Cell(t, 0, 12), "XPKACCOUNT"); // the index's name in ORACLE
    EXPECT_EQ(Cell(t, 0, 13), "Branch, then number.");
    EXPECT_EQ(Cell(t, 6, 6), "AK1");
    EXPECT_EQ(Cell(t, 6, 13), "Unique branch names.");
    EXPECT_EQ(Cell(t, 11, 6), "IE1");
    EXPECT_EQ(Cell(t, 11, 8), "Tellers search by name first.");
    // The logical-only entity's key is no index.
    EXPECT_EQ(Cell(t, 7, 9), "Yes");
    EXPECT_EQ(Cell(t, 7, 12), "");
    EXPECT_EQ(Cell(t, 10, 9), "No");
    rtm_delete(t);
}

} // namespace
