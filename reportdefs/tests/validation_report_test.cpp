// The validation report: its server part for each DBMS and version, its client part, the smaller
// trees inside a table's and a column's validation groups; runs over the library's and the mart's
// rules with their kinds, flags, expanded rules and messages, valid values in list order and the
// columns, domains and tables that use them; a rule reads differently under a table.
#include "report_run.h"

namespace {

using namespace reports_test;

using ValidationReport = ReportRun;

HWND OpenVersion(int dbms, int version, int client = 0) {
    const std::string model = "{\"dbms\": " + std::to_string(dbms) +
                              ", \"dbmsVersion\": " + std::to_string(version) +
                              ", \"client\": " + std::to_string(client) + "}";
    const HWND w = kdmOpenModelText(model.c_str(), "version.json");
    EXPECT_NE(w, nullptr) << kdmGetLastError();
    return w;
}

TEST_F(ValidationReport, TheServerPartFollowsTheDbmsAndItsVersion) {
    const Strings users{"Used by Column", "Used by Domain", "Used by Table"};
    struct Case {
        int dbms, version;
        Strings options; // before the "Used by" sub-reports
    } cases[] = {
        {172, 6, {"Rule", "Generate As sp_bindrule", "Not For Replication"}},
        {172, 4, {"Rule"}},
        {172, 3, {"Rule", "Generate As sp_bindrule"}},
        {173, 11, {"Rule", "Generate As sp_bindrule"}},
        {173, 4, {"Rule"}},
        {181, 2, {"Rule"}},
        {181, 3, {"Rule", "Error Message"}},
        {186, 1, {"Rule", "Error Message"}},
        {188, 9, {"Rule", "Error Message"}},
        {174, 8, {"Rule"}},
    };
    for (const Case& c : cases) {
        OpenVersion(c.dbms, c.version);
        auto root = Tree(ROCT_VALIDATION);
        Strings expected = c.options;
        expected.insert(expected.end(), users.begin(), users.end());
        EXPECT_EQ(Labels(Child(root.get(), "Server")), expected) << c.dbms << " " << c.version;
        kdmCloseAllWindows();
    }
    // No DBMS: no server part; no client: no client part; the valid values always.
    OpenVersion(0, 0);
    auto bare = Tree(ROCT_VALIDATION);
    EXPECT_EQ(Labels(bare.get()),
              (Strings{"Name", "Type", "Min", "Max", "Quote", "Not", "Valid Value"}));
    EXPECT_EQ(Labels(Child(bare.get(), "Valid Value")),
              (Strings{"Data Value", "Display Value", "Definition"}));
    kdmCloseAllWindows();
    OpenVersion(0, 0, 1);
    auto client = Tree(ROCT_VALIDATION);
    EXPECT_EQ(Labels(Child(client.get(), "Client")),
              (Strings{"Rule", "Type", "Warning", "Used by Column", "Used by Domain"}));
}

TEST_F(ValidationReport, TablesAndColumnsCarryTheRuleWithoutBracketsOrUsers) {
    Open("mart.json"); // DB2 with PowerBuilder
    auto table = Tree(ROCT_TABLE);
    EXPECT_EQ(Labels(Child(table.get(), "Validation")),
              (Strings{"Name", "Type", "Min", "Max", "Quote", "Not", "Rule", "Valid Value"}));
    auto column = Tree(ROCT_COLUMN);
    EXPECT_EQ(Labels(Child(column.get(), "Validation")),
              (Strings{"Name", "Type", "Min", "Max", "Quote", "Not", "Rule", "Valid Value"}));
    EXPECT_EQ(Labels(At(column.get(), {"PowerBuilder", "Validation"})),
              (Strings{"Name", "Type", "Min", "Max", "Quote", "Not", "Rule", "Type", "Warning",
                       "Valid Value"}));
    // Below the report's own "Used by" sub-reports no validation appears again.
    auto root = Tree(ROCT_VALIDATION);
    EXPECT_EQ(At(root.get(), {"Server", "Used by Column", "Validation"}), nullptr);
    EXPECT_EQ(At(root.get(), {"Server", "Used by Table", "Validation"}), nullptr);
    EXPECT_NE(At(root.get(), {"Server", "Used by Table", "Name"}), nullptr);
}

TEST_F(ValidationReport, RulesWithTheirFlagsValuesAndUsers) {
    Open("library.json"); // SQL Server 6
    auto root = Tree(ROCT_VALIDATION);
    for (const char* label : {"Name", "Type", "Min", "Max", "Quote", "Not"})
        Select(root.get(), {label});
    for (const char* label : {"Rule", "Generate As sp_bindrule", "Not For Replication"})
        Select(root.get(), {"Server", label});
    Select(root.get(), {"Server", "Used by Domain", "Name"});
    Select(root.get(), {"Server", "Used by Table", "Name"});
    Select(root.get(), {"Valid Value", "Data Value"});
    Select(root.get(), {"Valid Value", "Display Value"});
    Select(root.get(), {"Valid Value", "Definition"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(Distinct(t, "Validation Name"),
              (Strings{"Card Range", "Loan Status", "Due After Loan"}));
    EXPECT_EQ(Distinct(t, "Validation Type"), (Strings{"Min/Max", "Valid Values", "User-Defined"}));
    EXPECT_EQ(Values(t, "Validation Min")[0], "1000");
    EXPECT_EQ(Values(t, "Validation Max")[0], "99999");
    EXPECT_EQ(Values(t, "Validation Quote"), (Strings{"No", "Yes", "Yes", "Yes", "No"}));
    // Without a column, a bound rule names SQL Server's variable.
    EXPECT_EQ(Values(t, "Validation Server Rule"),
              (Strings{"@value BETWEEN 1000 AND 99999", "@value IN ('OUT', 'BACK', 'LOST')", "", "",
                       "Due_On > Loaned_On"}));
    EXPECT_EQ(Values(t, "Validation Server Generate As sp_bindrule"),
              (Strings{"Yes", "Yes", "", "", "No"}));
    EXPECT_EQ(Values(t, "Validation Server Not For Replication"),
              (Strings{"Yes", "No", "", "", "No"}));
    EXPECT_EQ(Values(t, "Validation Server Used by Domain Name"),
              (Strings{"CARD_NO", "", "", "", ""}));
    EXPECT_EQ(Values(t, "Validation Server Used by Table Name"), (Strings{"", "", "", "", "LOAN"}));
    // Valid values in the rule's order, one row each.
    EXPECT_EQ(Values(t, "Validation Valid Value Data Value"),
              (Strings{"", "OUT", "BACK", "LOST", ""}));
    EXPECT_EQ(Values(t, "Validation Valid Value Display Value")[3], "Lost");
    EXPECT_EQ(Values(t, "Validation Valid Value Definition")[1], "The book is with the member.");
    rtm_delete(t);
}

TEST_F(ValidationReport, TheClientSideAndRulesReadUnderTheirTables) {
    Open("mart.json");
    auto root = Tree(ROCT_VALIDATION);
    Select(root.get(), {"Name"});
    Select(root.get(), {"Server", "Rule"});
    Select(root.get(), {"Server", "Used by Column", "Name"});
    Select(root.get(), {"Server", "Used by Column", "Table", "Name"});
    Select(root.get(), {"Client", "Rule"});
    Select(root.get(), {"Client", "Type"});
    Select(root.get(), {"Client", "Warning"});
    HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(Distinct(t, "Validation Name"), (Strings{"Not Negative", "Region Codes"}));
    // The columns whose domain names the rule, with their tables; a migrated key keeps its
    // rule. The list rule is the server's only.
    EXPECT_EQ(
        Values(t, "Validation Server Used by Column Name"),
        (Strings{"LIST_PRICE", "SALES_AMOUNT", "DISCOUNT_AMOUNT", "REGION_CODE", "REGION_CODE"}));
    EXPECT_EQ(Values(t, "Validation Server Used by Column Table Name"),
              (Strings{"PRODUCT", "SALES_F", "SALES_F", "REGION", "STORE"}));
    EXPECT_EQ(Values(t, "Validation Client Rule"), (Strings{"value >= 0", "", "", "", ""}));
    EXPECT_EQ(Values(t, "Validation Client Type"), (Strings{"Range", "", "", "", ""}));
    EXPECT_EQ(Values(t, "Validation Client Warning"),
              (Strings{"Enter zero or more.", "", "", "", ""}));
    rtm_delete(t);

    // Under a column the rule names the column, its message the table.
    auto columns = Tree(ROCT_COLUMN);
    Select(columns.get(), {"Name"});
    Select(columns.get(), {"Validation", "Rule"});
    Select(columns.get(), {"Validation", "Name"});
    t = Run(columns.get());
    ASSERT_NE(t, 0u);
    const Strings rules = Values(t, "Column Validation Rule");
    const Strings names = Values(t, "Column Name");
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == "REGION_CODE") {
            EXPECT_EQ(rules[i], "REGION_CODE IN ('NOR', 'SOU')");
        }
        if (names[i] == "LIST_PRICE") {
            EXPECT_EQ(rules[i], "LIST_PRICE BETWEEN 0 AND 999999999");
        }
        if (names[i] == "STORE_NAME") {
            EXPECT_EQ(rules[i], "");
        }
    }
    rtm_delete(t);
}

} // namespace
