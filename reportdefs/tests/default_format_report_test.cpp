// The default and format reports: their trees for each DBMS and client, the smaller groups inside
// the datatype properties (which keep the other family's groups), runs over the mart's defaults
// and formats with their server and client values and the columns and domains that use them.
#include "report_run.h"

namespace {

using namespace reports_test;

using DefaultFormatReport = ReportRun;

TEST_F(DefaultFormatReport, TreesFollowTheDbmsAndClient) {
    Open("mart.json"); // DB2 with PowerBuilder
    auto defaults = Tree(ROCT_DEFAULT);
    EXPECT_EQ(Labels(defaults.get()), (Strings{"Name", "Server", "Client"}));
    EXPECT_EQ(Labels(Child(defaults.get(), "Server")),
              (Strings{"Default", "Used by Column", "Used by Domain"}));
    EXPECT_EQ(Child(defaults.get(), "Client")->GetId(), 182);
    auto formats = Tree(ROCT_FORMAT);
    EXPECT_EQ(Labels(formats.get()), (Strings{"Name", "Server", "Client"}));
    EXPECT_EQ(Labels(Child(formats.get(), "Client")),
              (Strings{"Type", "Format", "Used by Column", "Used by Domain"}));
    // Below "Used by", the default groups go and the format groups stay; and the other way round.
    COption* used = At(defaults.get(), {"Server", "Used by Column"});
    EXPECT_EQ(At(used, {"PowerBuilder", "Initial Value"}), nullptr);
    EXPECT_NE(At(used, {"PowerBuilder", "Format"}), nullptr);
    COption* formatted = At(formats.get(), {"Client", "Used by Column"});
    EXPECT_EQ(At(formatted, {"PowerBuilder", "Format"}), nullptr);
    EXPECT_NE(At(formatted, {"PowerBuilder", "Initial Value"}), nullptr);

    // Inside a column the groups hold the name and the side's values only.
    auto columns = Tree(ROCT_COLUMN);
    EXPECT_EQ(Labels(At(columns.get(), {"PowerBuilder", "Initial Value"})),
              (Strings{"Name", "Default"}));
    EXPECT_EQ(Labels(At(columns.get(), {"PowerBuilder", "Format"})),
              (Strings{"Name", "Type", "Format"}));
    kdmCloseAllWindows();

    const HWND none = kdmOpenModelText("{}", "none.json");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(Labels(Tree(ROCT_DEFAULT).get()), Strings{"Name"});
    EXPECT_EQ(Labels(Tree(ROCT_FORMAT).get()), Strings{"Name"});
}

TEST_F(DefaultFormatReport, DefaultsWithTheirValuesAndUsers) {
    Open("mart.json");
    auto root = Tree(ROCT_DEFAULT);
    Select(root.get(), {"Name"});
    Select(root.get(), {"Server", "Default"});
    Select(root.get(), {"Server", "Used by Domain", "Name"});
    Select(root.get(), {"Client", "Default"});
    Select(root.get(), {"Client", "Used by Column", "Name"});
    Select(root.get(), {"Client", "Used by Column", "Table", "Name"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    // A default with only a client value has no server row.
    EXPECT_EQ(Distinct(t, "Default Name"), (Strings{"Zero", "Not Given"}));
    EXPECT_EQ(Distinct(t, "Default Server Default"), Strings{"0"});
    EXPECT_EQ(Distinct(t, "Default Server Used by Domain Name"), Strings{"MONEY"});
    EXPECT_EQ(Distinct(t, "Default Client Default"), (Strings{"0", "n/a"}));
    EXPECT_EQ(Values(t, "Default Client Used by Column Name"),
              (Strings{"LIST_PRICE", "SALES_AMOUNT", "DISCOUNT_AMOUNT", "PRODUCT_NAME"}));
    EXPECT_EQ(Values(t, "Default Client Used by Column Table Name"),
              (Strings{"PRODUCT", "SALES_F", "SALES_F", "PRODUCT"}));
    rtm_delete(t);
}

TEST_F(DefaultFormatReport, FormatsWithTheirTypesTextsAndUsers) {
    Open("mart.json");
    auto root = Tree(ROCT_FORMAT);
    Select(root.get(), {"Name"});
    Select(root.get(), {"Server", "Format"});
    Select(root.get(), {"Client", "Type"});
    Select(root.get(), {"Client", "Format"});
    Select(root.get(), {"Client", "Used by Domain", "Name"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(Distinct(t, "Format Name"), (Strings{"Money", "Day"}));
    EXPECT_EQ(Distinct(t, "Format Server Format"), Strings{"DD.MM.YYYY"});
    EXPECT_EQ(Distinct(t, "Format Client Type"), (Strings{"Number", "Date"}));
    EXPECT_EQ(Distinct(t, "Format Client Format"), (Strings{"#,##0.00", "dd.mm.yyyy"}));
    // The domains that name the format (built-in ones excepted).
    EXPECT_EQ(Distinct(t, "Format Client Used by Domain Name"), (Strings{"MONEY", "CALENDAR_DAY"}));
    rtm_delete(t);

    // A column shows the format its domain names.
    auto columns = Tree(ROCT_COLUMN);
    Select(columns.get(), {"Name"});
    Select(columns.get(), {"PowerBuilder", "Format", "Name"});
    Select(columns.get(), {"PowerBuilder", "Format", "Format"});
    const HRTM c = Run(columns.get());
    ASSERT_NE(c, 0u);
    const Strings names = Values(c, "Column Name");
    const Strings formats = Values(c, "Column PowerBuilder Format Format");
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == "SALES_AMOUNT") {
            EXPECT_EQ(formats[i], "#,##0.00");
        }
    rtm_delete(c);
}

} // namespace
