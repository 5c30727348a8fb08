// The model core's views, validation rules, defaults, formats, data-warehouse sources, subject
// areas and foreign keys: what a model file may say about them (and what it is refused for), the
// rows the window keeps for them (released with the window, never by a caller), the references
// of columns and domains with what a column takes from its domain, and the view and check texts
// per DBMS.
#include <gtest/gtest.h>

#include <string>

#include "model_fixture.h"

namespace {

using namespace modeltest;

class ModelObjects : public BalancedModelTest {
  protected:
    static std::string Text(KDMVAL value) {
        return value ? reinterpret_cast<const char*>(value) : "(null)";
    }
    static std::string Take(char* copy) {
        std::string text = copy ? copy : "(null)";
        if (copy) kdmFreeMem(copy);
        return text;
    }
};

TEST_F(ModelObjects, BadObjectsAreRefusedWithTheirReason) {
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {R"({"validationRules": [{"name": "R", "kind": "list"}]})", "lists no valid values"},
        {R"({"validationRules": [{"name": "R"}, {"name": "R"}]})",
         "Two validation rules are named \"R\""},
        {R"({"validationRules": [{"name": "R", "kind": "pattern"}]})", "Unknown rule kind"},
        {R"({"domains": [{"name": "D", "validation": "Nope"}]})",
         "Unknown validation rule \"Nope\""},
        {R"({"entities": [{"name": "E", "attributes": [{"name": "a", "default": "X"}]}]})",
         "Unknown default \"X\""},
        {R"({"entities": [{"name": "E", "checks": ["R"]}]})", "Unknown validation rule \"R\""},
        {R"({"formats": [{"name": "F", "clientType": "colour"}]})", "Unknown format type"},
        {R"({"entities": [{"name": "E", "attributes": [{"name": "a", "sources": ["S.T.C"]}]}]})",
         "Unknown data-warehouse source column \"S.T.C\""},
        {R"({"entities": [{"name": "E"}], "views": [{"name": "E"}]})",
         "Two tables or views are named \"E\""},
        {R"({"entities": [{"name": "E"}], "views": [{"name": "V", "columns": [{"table": "E",
            "column": "x"}]}]})",
         "has no attribute \"x\""},
        {R"({"views": [{"name": "V", "columns": [{"name": "n"}]}]})", "selects nothing"},
        {R"({"entities": [{"name": "E"}], "viewRelationships": [{"parent": "E", "child": "E"}]})",
         "needs a view as its child"},
        {R"({"entities": [{"name": "A"}, {"name": "B"}], "relationships": [{"parent": "A",
            "child": "B", "logicalOnly": true, "physicalOnly": true}]})",
         "cannot be logical and physical only"},
        {R"({"subjectAreas": [{"name": "S", "entities": ["V"]}]})", "Unknown entity \"V\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kdmOpenModelText(c.text, "bad.json"), nullptr) << c.text;
        EXPECT_NE(std::string(kdmGetLastError()).find(c.reason), std::string::npos)
            << kdmGetLastError();
    }
}

TEST_F(ModelObjects, TheWindowKeepsTheRowsOfRulesDefaultsAndSources) {
    const HWND w = kdmOpenModelFile((kModels + "library.json").c_str());
    ASSERT_NE(w, nullptr) << kdmGetLastError();
    const HUDS rules = GetWindowProp(w, 122);
    ASSERT_EQ(kdmUdsGetNRows(rules), 3u);
    const KDMROW status = kdmUdsNthRow(rules, 1);
    EXPECT_EQ(Text(uds_row_val(0, status)), "Loan Status");
    EXPECT_EQ(uds_row_val(4, status), KDM_RULE_QUOTE);
    const auto values = static_cast<HUDS>(uds_row_val(2, status));
    EXPECT_EQ(kdmUdsGetNRows(values), 3u);
    EXPECT_EQ(Text(uds_row_val(2, kdmUdsNthRow(values, 2))), "Lost");
    // A rule without values has no list; a default without a client value a null one.
    EXPECT_EQ(uds_row_val(2, kdmUdsNthRow(rules, 0)), 0);
    const HUDS defaults = GetWindowProp(w, 124);
    EXPECT_EQ(uds_row_val(2, kdmUdsNthRow(defaults, 0)), 0);
    EXPECT_EQ(Text(uds_row_val(2, kdmUdsNthRow(defaults, 1))), "OUT");
    // The kept lists are the window's: a caller's release is refused.
    uds_delete(rules);
    KDMMODELSTATS now{};
    kdmModelStats(&now);
    EXPECT_EQ(now.refusedReleases, before_.refusedReleases + 1);
    AcceptRefusedReleases();
    // The table's checks and the rule's users.
    const KDMHANDLE loan = find_entity_by_id(w, 103, 0, 0, 0);
    const HUDS checks = TableGetValidationRules(loan);
    EXPECT_EQ(Text(uds_row_val(0, static_cast<KDMROW>(uds_row_val(0, kdmUdsNthRow(checks, 0))))),
              "Due After Loan");
    EXPECT_EQ(Take(DomainGetExpandedErrorMsg(kdmUdsNthRow(rules, 2), 1, loan, 0, 172)),
              "LOAN: a book cannot be due before it is lent.");
    const HUDS users = ValidationGetTableReferences(kdmUdsNthRow(rules, 2), w);
    EXPECT_EQ(uds_row_val(0, kdmUdsNthRow(users, 0)), static_cast<KDMVAL>(loan));
    uds_delete(users);
    // A view is found by its id, listed with the views, and not among the entities.
    const KDMHANDLE view = find_entity_by_id(w, 8000, 0, 0, 0);
    EXPECT_STREQ(TableGetNameWithSA(view, 0, 172), "OPEN_LOANS");
    const HUDS onlyViews = EntListCreate(0, 1, 1, 0, 0, 1, 1, 0);
    const HUDS tables = EntListCreate(0, 0, 0, 0, 0, 1, 1, 0);
    EXPECT_EQ(EntListNumEnts(onlyViews), 2u);
    EXPECT_EQ(EntListNumEnts(tables), 3u);
    uds_delete(onlyViews);
    uds_delete(tables);
}

TEST_F(ModelObjects, ColumnsTakeTheirReferencesFromTheirDomainsAndParents) {
    const HWND w = kdmOpenModelFile((kModels + "mart.json").c_str());
    ASSERT_NE(w, nullptr) << kdmGetLastError();
    const HUDS columns = DiagramGetAttributes(w, 0, 1, 1, 1);
    KDMHANDLE amount = 0, storeRegion = 0;
    for (unsigned i = 0; i < kdmUdsGetNRows(columns); ++i) {
        const KDMROW row = kdmUdsNthRow(columns, i);
        const auto column = static_cast<KDMHANDLE>(uds_row_val(0, row));
        const std::string table =
            TableGetNameWithSA(static_cast<KDMHANDLE>(uds_row_val(1, row)), 0, 170);
        const std::string name = AttGetName(column, 1);
        if (table == "SALES_F" && name == "SALES_AMOUNT") amount = column;
        if (table == "STORE" && name == "REGION_CODE") storeRegion = column;
    }
    uds_delete(columns);
    ASSERT_NE(amount, 0u);
    ASSERT_NE(storeRegion, 0u);
    // From the domain Amount: its client format; from Region's key: its rule.
    const KDMROW format = kdmColDomHandleValue(AttGetColDom(amount), KDM_PROP_CLIENT_FORMAT);
    const auto* record = reinterpret_cast<const KDMFORMATRECORD*>(uds_row_val(0, format));
    EXPECT_STREQ(record->name, "Money");
    EXPECT_EQ(record->serverFormat, nullptr);
    EXPECT_EQ(Take(FormatTypeStr(record)), "Number");
    const KDMROW rule = kdmColDomHandleValue(AttGetColDom(storeRegion), KDM_PROP_SERVER_VALIDATION);
    EXPECT_EQ(Text(uds_row_val(0, rule)), "Region Codes");
    EXPECT_EQ(Take(DomainGetExpandedRule(rule, 1, 0, storeRegion, 170, 0)),
              "REGION_CODE IN ('NOR', 'SOU')");
    EXPECT_EQ(Take(DomainGetExpandedRule(rule, 1, 0, 0, 170, 0)), "VALUE IN ('NOR', 'SOU')");
    // The column's sources are kept rows of source column rows.
    const HUDS sources = ColDomGetHandle(AttGetColDom(amount), KDM_PROP_DW_SOURCES, 0, 0, 0);
    EXPECT_EQ(
        Take(DwxSrcColGetExpName(static_cast<KDMROW>(uds_row_val(0, kdmUdsNthRow(sources, 0))))),
        "POS.SALES_LINE.LINE_AMOUNT");
}

TEST_F(ModelObjects, CheckOptionsInEachDbmsWords) {
    struct Case {
        short code;
        int dbms;
        const char* words;
    } cases[] = {{0, 170, ""},
                 {1, 172, "WITH CHECK OPTION"},
                 {2, 170, "WITH CASCADED CHECK OPTION"},
                 {2, 174, "WITH CHECK OPTION"},
                 {3, 179, "WITH LOCAL CHECK OPTION"},
                 {3, 172, "WITH CHECK OPTION"}};
    for (const Case& c : cases)
        EXPECT_STREQ(ViewCheckGetStr(c.code, c.dbms), c.words) << c.code << " " << c.dbms;
}

} // namespace
