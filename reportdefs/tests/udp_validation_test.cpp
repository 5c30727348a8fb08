// User-defined property columns with their fallbacks and edits, the UDP Meta reports, the
// Model Validation reports' checks with their owners, and every report class's default tree run
// over the largest sample model.
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "report_run.h"

namespace {

using namespace reports_test;

using UdpAndValidation = ReportRun;

TEST_F(UdpAndValidation, UdpColumnsFallBackAlongTheDomainAndEditsReachTheModel) {
    const HWND window = Open("bank.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_COLUMN));
    COption* udp = Child(root.get(), "UDP");
    ASSERT_NE(udp, nullptr);
    EXPECT_EQ(Labels(udp), (Strings{"Reviewed On", "Masking"}));
    EXPECT_EQ(Child(udp, "Masking")->GetKind(), ROK_UDP_COLUMN);
    EXPECT_TRUE(Child(udp, "Masking")->IsEditable());
    Select(root.get(), {"Name"});
    Select(root.get(), {"UDP", "Masking"});
    HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    const int name = ColumnOf(t, "Column Name");
    const int masking = ColumnOf(t, "Column Masking");
    for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
        // BALANCE and AMOUNT take the Money domain's column value, others the key's default.
        const std::string column = Cell(t, r, name);
        const bool money = column == "BALANCE" || column == "AMOUNT" || column == "OVERDRAFT_LIMIT";
        EXPECT_EQ(Cell(t, r, masking), money ? "Partial" : "None") << column;
    }
    // An edit of the key for one column reaches the model and the next run.
    EditTable edits(window);
    edits.Row(0, nullptr, 0, 0);
    UINT row = 0;
    while (Cell(t, row, name) != "BIRTH_DATE")
        ++row;
    EXPECT_NE(std::string(rtm_col_name(t, masking)).find("^uc1."), std::string::npos);
    edits.Row(rtm_row_val(ParamColumn(t, REPEDIT_COLUMN), rtm_nth_row(t, row)), nullptr,
              REPEDIT_COLUMN, 0);
    edits.Row(0, "Full", REPEDIT_COLUMN_UDP, 1);
    edits.Row(0, "Masking", 0, 0);
    rtm_delete(t);
    EXPECT_EQ(edits.Apply(), 1);
    t = Run(root.get());
    EXPECT_EQ(Cell(t, row, masking), "Full");
    rtm_delete(t);

    // Attributes fall back to the domain's attribute values, domains to their own.
    std::unique_ptr<COptionTree> domains(CreateDefaultOptions(ROCT_DOMAIN_PHYSICAL));
    Select(domains.get(), {"UDP", "Standard"});
    t = Run(domains.get());
    EXPECT_EQ(ColumnValues(t, ColumnOf(t, "Domain Standard")),
              (Strings{"Bank", "Bank", "ISO 4217", "Bank", "Bank"}));
    rtm_delete(t);
}

TEST_F(UdpAndValidation, UdpMetaReportsListTheKeysOfTheirModel) {
    Open("bank.json");
    std::unique_ptr<COptionTree> logical(CreateDefaultOptions(ROCT_UDP_META_LOGICAL));
    EXPECT_EQ(Labels(logical.get()),
              (Strings{"Entity", "Attribute", "Diagram", "Key Group", "Domain", "Relationship",
                       "Stored Display", "Subject Area", "Model"}));
    std::unique_ptr<COptionTree> physical(CreateDefaultOptions(ROCT_UDP_META_PHYSICAL));
    EXPECT_EQ(Labels(physical.get()),
              (Strings{"Table", "Column", "Diagram", "Index", "Domain", "Stored Display",
                       "Subject Area", "Physical Relationship", "Model"}));
    EXPECT_EQ(Labels(Child(logical.get(), "Entity")),
              (Strings{"Name", "Type", "Definition", "Default"}));
    for (const char* label : {"Name", "Type", "Default"})
        Select(logical.get(), {"Entity", label});
    const HRTM t = Run(logical.get());
    ASSERT_NE(t, 0u);
    // The hidden key is no row.
    EXPECT_EQ(ColumnValues(t, ColumnOf(t, "UDP Meta - Logical Entity Name")),
              (Strings{"Data Steward", "Retention Years"}));
    EXPECT_EQ(ColumnValues(t, ColumnOf(t, "UDP Meta - Logical Entity Type")),
              (Strings{"Text", "Integer"}));
    rtm_delete(t);
}

TEST_F(UdpAndValidation, ChecksListTheirOffendersWithOwners) {
    Open("bank.json"); // ORACLE: at most 32 index columns, no length limit
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_MODEL_VALIDATION_PHYSICAL));
    EXPECT_EQ(Labels(root.get()), (Strings{"Table", "Column", "Index", "Relationship", "Domain"}));
    EXPECT_EQ(Labels(Child(root.get(), "Index")),
              (Strings{"with no columns", "that is redundant", "with too many columns"}));
    COption* tooMany = At(root.get(), {"Index", "with too many columns"});
    EXPECT_TRUE(tooMany->IsFlagSet(OPTION_ID_FILTER, 237));
    EXPECT_FALSE(tooMany->IsSelected());
    Select(root.get(), {"Column", "with different FK datatype", "Table", "Name"});
    Select(root.get(), {"Index", "that is redundant", "Table", "Name"});
    Select(root.get(), {"Index", "that is redundant", "Name"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    auto values = [&](const std::string& path) {
        Strings out;
        for (const std::string& v : ColumnValues(t, ColumnOf(t, path)))
            if (!v.empty() && v != "NULL") out.push_back(v);
        return out;
    };
    EXPECT_EQ(values("Model Validation Column with different FK datatype Table Name"),
              Strings{"ACCOUNT"});
    // The foreign-key index of an identifying parent leads the child's key: it adds nothing.
    EXPECT_EQ(values("Model Validation Index that is redundant Table Name"),
              (Strings{"ACCOUNT", "CHECKING_ACCOUNT", "SAVINGS_ACCOUNT", "ACCOUNT_TRANSACTION"}));
    rtm_delete(t);

    // SQL Server has both limits; a DBMS with neither has only the first two index checks.
    std::unique_ptr<COption> sqlServer(
        new PlainOption("Model Validation", 302, ROCT_MODEL_VALIDATION_PHYSICAL));
    BuildModelValidationPhysicalOptions(nullptr, sqlServer.get(), 172, 0);
    EXPECT_EQ(Labels(Child(sqlServer.get(), "Index")).size(), 4u);
    std::unique_ptr<COption> none(
        new PlainOption("Model Validation", 302, ROCT_MODEL_VALIDATION_PHYSICAL));
    BuildModelValidationPhysicalOptions(nullptr, none.get(), 183, 0);
    EXPECT_EQ(Labels(Child(none.get(), "Index")),
              (Strings{"with no columns", "that is redundant"}));
}

TEST_F(UdpAndValidation, LogicalChecksShareLabelsButNotIds) {
    Open("bank.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_MODEL_VALIDATION_LOGICAL));
    EXPECT_EQ(Labels(root.get()),
              (Strings{"Diagram", "Entity", "Attribute", "Relationship", "Domain"}));
    std::vector<int> ids;
    for (const char* group : {"Diagram", "Entity", "Attribute", "Relationship", "Domain"})
        ids.push_back(At(root.get(), {group, "with no definition"})->GetId());
    EXPECT_EQ(ids, (std::vector<int>{313, 314, 315, 316, 322}));
    Select(root.get(), {"Attribute", "with no definition", "Entity", "Name"});
    Select(root.get(), {"Attribute", "with no definition", "Name"});
    Select(root.get(), {"Entity", "supertype with only one subtype", "Name"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    Strings pairs;
    const int entity = ColumnOf(t, "Model Validation Attribute with no definition Entity Name");
    const int attribute = ColumnOf(t, "Model Validation Attribute with no definition Name");
    for (UINT r = 0; r < rtm_get_nrows(t); ++r)
        if (!Cell(t, r, attribute).empty() && Cell(t, r, attribute) != "NULL")
            pairs.push_back(Cell(t, r, entity) + "." + Cell(t, r, attribute));
    // Migrated attributes copy their definition; no attribute of the bank lacks one.
    EXPECT_TRUE(pairs.empty()) << pairs.size();
    rtm_delete(t);
}

// Selects every option of the tree.
void SelectAll(COption* option) {
    for (COption* c = option->GetFirstChild(); c; c = c->GetNext()) {
        c->SetSelected(1);
        SelectAll(c);
    }
}

// The report classes among the class values.
std::vector<int> ReportClasses() {
    std::vector<int> classes;
    for (int type = 0; type < 48; ++type)
        if (IsReportClass(type)) classes.push_back(type);
    return classes;
}

TEST_F(UdpAndValidation, TwentyFiveClassValuesAreReportClasses) {
    EXPECT_EQ(ReportClasses().size(), 25u);
}

// Each class's whole default tree over the largest sample model, a test a class so that the
// classes run side by side.
class EveryReportClass : public ReportRun, public ::testing::WithParamInterface<int> {};

TEST_P(EveryReportClass, RunsWholeOverTheLargestModel) {
    std::string largest;
    std::uintmax_t size = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Model("")))
        if (entry.path().extension() == ".json" && entry.file_size() > size) {
            size = entry.file_size();
            largest = entry.path().filename().string();
        }
    Open(largest.c_str());
    const int type = GetParam();
    std::unique_ptr<COptionTree> root(
        CreateDefaultOptions(static_cast<REPORT_OPTION_CLASS_TYPE>(type)));
    ASSERT_NE(root, nullptr) << type;
    if (type == ROCT_ONE_ENTITY)
        SetReportEntity(root.get(),
                        KadmoGetEntityHandles(kdmGetCurrentWindow())
                            ? HandleListGetHandle(KadmoGetEntityHandles(kdmGetCurrentWindow()), 0)
                            : 0);
    EXPECT_NE(root->GetFirstChild(), nullptr) << type;
    SelectAll(root.get());
    const HRTM t = Run(root.get(), type == ROCT_ONE_ENTITY ? &REPORTCONTEXT::hEntity : nullptr);
    if (t) rtm_delete(t);
}

INSTANTIATE_TEST_SUITE_P(Classes, EveryReportClass, ::testing::ValuesIn(ReportClasses()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "class" + std::to_string(info.param);
                         });

} // namespace
