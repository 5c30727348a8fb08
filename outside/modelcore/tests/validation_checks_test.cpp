// The model core's quality checks over a small model made to fail each of them: the objects each
// check lists, with their owners, and beside each offender a near miss that must stay off its
// list (a physical-only object in a logical check, a text given for this DBMS only, an index
// exactly at the DBMS's limit, a domain used through a domain below it...). The checks are
// called with the arguments the Model Validation reports give them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_fixture.h"

namespace {

using namespace modeltest;

using Strings = std::vector<std::string>;

// DB2: at most 16 index columns and 255 bytes of key; columns have comments.
const char* const kChecksModel = R"json({
  "diagram": "Checks", "dbms": 170, "notation": "IE",
  "domains": [
    {"name": "<default>", "builtin": true, "datatype": "CHAR(18)"},
    {"name": "Id", "parent": "<default>", "datatype": "INTEGER", "definition": "An identifier.",
     "comment": "Identifier.", "properties": {"6": "An identifier."}},
    {"name": "Text", "datatype": "VARCHAR(60)", "definition": "A text.",
     "comments": {"170": "Text."}, "properties": {"6": "A text."}},
    {"name": "Code Base", "datatype": "CHAR(4)", "definition": "Codes of all kinds.",
     "comment": "Codes."},
    {"name": "Code", "parent": "Code Base", "definition": "A code.",
     "comments": {"174": "Code."}, "properties": {"6": "A code."}},
    {"name": "Part", "datatype": "SMALLINT", "definition": "A part of a wide key.",
     "comment": "Part.", "properties": {"6": "A part."}},
    {"name": "Undefined", "datatype": "VARCHAR(400)"},
    {"name": "Unused", "datatype": "DATE", "definition": "Never used.", "comment": "Unused."},
    {"name": "Physical Note", "physicalOnly": true, "datatype": "VARCHAR(200)",
     "comment": "Physical only."},
    {"name": "Logical Only Use", "datatype": "INTEGER", "definition": "Used logically only.",
     "comment": "Logical only.", "properties": {"6": "Logical only."}}
  ],
  "entities": [
    {"name": "Customer", "definition": "A buyer.", "comment": "Buyers.", "attributes": [
      {"name": "Customer Id", "key": true, "domain": "Id", "definition": "Number of the customer."},
      {"name": "Customer Name", "domain": "Text", "definition": "Full name of the customer."},
      {"name": "Status", "domain": "Code", "definition": "Whether the customer is active."},
      {"name": "Remark", "domain": "<default>", "definition": "  "},
      {"name": "Amount", "datatype": "DECIMAL(10,2)", "definition": "Amount owed.",
       "properties": {"6": "Owed."}},
      {"name": "Legacy Ref", "logicalOnly": true, "domain": "Logical Only Use",
       "definition": "Reference in the old system."}]},
    {"name": "Order", "definition": "A sale.", "comment": "Sales.", "attributes": [
      {"name": "Order Id", "key": true, "domain": "Id", "definition": "Number of the order."},
      {"name": "Status", "domain": "Code", "definition": "State of the order."},
      {"name": "Amount", "datatype": "DECIMAL(10,2)", "definition": "Amount owed.  ",
       "properties": {"6": "Owed."}},
      {"name": "Note", "domain": "Undefined", "definition": "Free text.",
       "properties": {"6": "Free text."}}]},
    {"name": "Order Line", "definition": "One item sold.", "comments": {"170": "Lines."},
     "attributes": [
      {"name": "Line Number", "key": true, "domain": "Id", "definition": "Place of the line."},
      {"name": "Item Code", "domain": "Code", "definition": "Code of the item sold."}]},
    {"name": "Scratch"},
    {"name": "Region", "owner": "SALES", "definition": "A region.", "comment": "Regions.",
     "attributes": [{"name": "Region Code", "key": true, "domain": "Code",
                     "definition": "Code of the region."}]},
    {"name": "REGION", "owner": "SALES", "definition": "A region again.", "comment": "Again.",
     "attributes": [{"name": "Region Code", "key": true, "domain": "Code",
                     "definition": "Code of the region."}]},
    {"name": "region", "owner": "AUDIT", "physicalOnly": true, "comment": "Audited regions.",
     "attributes": [{"name": "Region Code", "key": true, "domain": "Code",
                     "definition": "Code of the region."}]},
    {"name": "Code List", "definition": "Codes.", "comment": "Codes.", "attributes": [
      {"name": "Code", "key": true, "domain": "Code", "definition": "A code."},
      {"name": "code", "domain": "Text", "definition": "A code.", "column": "CODE_TEXT"}]},
    {"name": "Person Name", "definition": "A name.", "comment": "Names.", "attributes": [
      {"name": "Person Id", "key": true, "domain": "Id", "definition": "Number of the named."},
      {"name": "First", "domain": "Text", "definition": "Given name.", "column": "NAME"},
      {"name": "Last", "domain": "Text", "definition": "Family name.", "column": "NAME"}]},
    {"name": "Vehicle", "definition": "A vehicle.", "comment": "Vehicles.", "attributes": [
      {"name": "Vehicle Id", "key": true, "domain": "Id", "definition": "Number of the vehicle."}]},
    {"name": "Person", "definition": "A person.", "comment": "People.", "attributes": [
      {"name": "Person Number", "key": true, "domain": "Id",
       "definition": "Number of the person."}]},
    {"name": "Car", "definition": "A car.", "comment": "Cars."},
    {"name": "Staff", "definition": "A member of staff.", "comment": "Staff."},
    {"name": "Visitor", "definition": "A visitor.", "comment": "Visitors."},
    {"name": "Indexed", "definition": "Indexes.", "comment": "Indexes.",
     "attributes": [
      {"name": "Indexed Id", "key": true, "domain": "Id", "definition": "Number.",
       "properties": {"5": false}},
      {"name": "C01", "domain": "Part", "definition": "A part."},
      {"name": "C02", "domain": "Part", "definition": "A part."},
      {"name": "C03", "domain": "Part", "definition": "A part."},
      {"name": "C04", "domain": "Part", "definition": "A part."},
      {"name": "C05", "domain": "Part", "definition": "A part."},
      {"name": "C06", "domain": "Part", "definition": "A part."},
      {"name": "C07", "domain": "Part", "definition": "A part."},
      {"name": "C08", "domain": "Part", "definition": "A part."},
      {"name": "C09", "domain": "Part", "definition": "A part."},
      {"name": "C10", "domain": "Part", "definition": "A part."},
      {"name": "C11", "domain": "Part", "definition": "A part."},
      {"name": "C12", "domain": "Part", "definition": "A part."},
      {"name": "C13", "domain": "Part", "definition": "A part."},
      {"name": "C14", "domain": "Part", "definition": "A part."},
      {"name": "C15", "domain": "Part", "definition": "A part."},
      {"name": "C16", "domain": "Part", "definition": "A part."},
      {"name": "C17", "domain": "Part", "definition": "A part."},
      {"name": "Long A", "datatype": "VARCHAR(200)", "definition": "Long.",
       "properties": {"6": "Long."}},
      {"name": "Long B", "datatype": "VARCHAR(100)", "definition": "Long.",
       "properties": {"6": "Long."}},
      {"name": "Long C", "datatype": "VARCHAR(255)", "definition": "Long.",
       "properties": {"6": "Long."}},
      {"name": "Legacy", "logicalOnly": true, "domain": "Text", "definition": "Old value."}],
     "keyGroups": [
      {"type": "AK", "name": "Too Wide", "members": ["C01", "C02", "C03", "C04", "C05", "C06",
        "C07", "C08", "C09", "C10", "C11", "C12", "C13", "C14", "C15", "C16", "C17"]},
      {"type": "IE", "name": "Just Wide", "members": ["C16", "C15", "C14", "C13", "C12", "C11",
        "C10", "C09", "C08", "C07", "C06", "C05", "C04", "C03", "C02", "C01"]},
      {"type": "IE", "name": "Long Key", "members": ["Long A", "Long B"]},
      {"type": "AK", "name": "Just Long", "members": ["Long C"]},
      {"type": "IE", "name": "Empty"},
      {"type": "IE", "name": "Logical Members", "members": ["Legacy"]},
      {"type": "IE", "name": "By Id", "members": ["Indexed Id"]},
      {"type": "IE", "name": "By C02", "members": ["C02"]},
      {"type": "IE", "name": "By C02 Again", "members": ["C02"]},
      {"type": "IE", "name": "By Long B", "members": ["Long B"]}]},
    {"name": "Keyless", "definition": "No key.", "comments": {"174": "No key."},
     "attributes": [{"name": "Note Text", "datatype": "CHAR(180)", "definition": "A note.",
                     "properties": {"6": "A note."}}]},
    {"name": "Logical Key", "definition": "Keyed logically.", "comment": "Keyed logically.",
     "attributes": [{"name": "Old Key", "key": true, "logicalOnly": true, "domain": "Id",
                     "definition": "Key in the old system."}]},
    {"name": "Ref Holder", "definition": "Refers.", "comment": "Refers.", "attributes": [
      {"name": "Holder Id", "key": true, "domain": "Id", "definition": "Number of the holder."}]},
    {"name": "Logical Only", "logicalOnly": true, "definition": "Logical.", "attributes": [
      {"name": "Logical Id", "key": true, "domain": "Id", "definition": "Number."}]}
  ],
  "subcategories": [
    {"parent": "Vehicle", "discriminator": "Vehicle Kind", "children": ["Car"]},
    {"parent": "Person", "discriminator": "Person Kind", "children": ["Staff", "Visitor"]}
  ],
  "relationships": [
    {"parent": "Customer", "child": "Order", "nullOption": "no nulls",
     "rolenames": {"Customer Id": "Bill To Id"}, "definition": "Billed to.",
     "datatypes": {"Customer Id": "integer"}},
    {"parent": "Customer", "child": "Order", "rolenames": {"Customer Id": "Ship To Id"},
     "datatypes": {"Customer Id": "BIGINT"}},
    {"parent": "Order", "child": "Order Line", "type": "identifying", "definition": "Holds."},
    {"parent": "Customer", "child": "Region", "type": "many-to-many"},
    {"parent": "Logical Key", "child": "Ref Holder", "definition": "Refers to."}
  ]
})json";

// How a check's rows name their objects: column 0 the offender, column 1 (for attributes,
// columns and indexes) its owner.
enum class Shown {
    // An entity handle shown by its logical name, spelled as the model gives it: "Code List" keeps
    // its case and its space.
    kEntity,
    // The same kind of handle as kEntity, shown by its physical name. The entity "Person Name" is
    // expected as PERSON_NAME, so a row tells which side of the model its check worked on.
    kTable,
    // The table name with its owner in front. The duplicate table names need it: the two rows
    // expected both read SALES.REGION, and the region table that belongs to AUDIT would show up as
    // a different text if it were listed.
    kOwnedTable,
    // The logical name of an attribute. In "Code List" the names "Code" and "code" differ in case
    // only, and both are expected as they were typed.
    kAttribute,
    // The physical name of the same attribute handle. "First" and "Last" of "Person Name" both set
    // their column to NAME, so they are distinct as kAttribute but read alike as kColumn.
    kColumn,
    // An index is a key group, and it has one name for both sides. The expected texts therefore
    // join a physical table name to a name in mixed case, such as "INDEXED.Too Wide" or
    // "SCRATCH.XPKScratch".
    kIndex,
    // A relationship is shown by its two ends, as parent>child with entity names. Relationships
    // between the same two entities read alike, so the number of rows matters as well as their
    // text.
    kRelationship,
    // The two ends again, by table name. Both foreign keys from Customer to Order give
    // CUSTOMER>ORDER, which is why the duplicate name case expects that text twice.
    kPhysicalRelationship,
    // Domains have one name for both sides, so the logical and the physical domain cases share
    // this value.
    kDomain,
    // Marks an owner column that does not exist. As an owner it keeps the test from reading column
    // 1 of the rows.
    kNone
};

// Turns one cell of a result row into text. The cell holds a bare handle with no kind attached, so
// the case has to say what it refers to: the wrong Shown value would pass the handle to a getter
// meant for another kind of object. The result is a std::string of its own, so it outlives the
// list the handle came from.
std::string Name(Shown shown, KDMVAL value) {
    // Cells are KDMVAL whatever they hold, while the getters below take a handle.
    const auto h = static_cast<KDMHANDLE>(value);
    // The switch has no default label, so a compiler that warns about unhandled enumerators points
    // here when Shown gains a value without a getter.
    switch (shown) {
    case Shown::kEntity:
        return EntGetName(h);
    case Shown::kTable:
        return TableGetName(h);
    case Shown::kOwnedTable:
        return std::string(TableGetOwner(h)) + "." + TableGetName(h);
    case Shown::kAttribute:
        // The second argument picks the name: 0 gives the logical one here, 1 the physical one in
        // the next case. For the attribute "Remark" that is Remark against REMARK.
        return AttGetName(h, 0);
    case Shown::kColumn:
        return AttGetName(h, 1);
    case Shown::kIndex:
        return KeyGroupGetName(h);
    case Shown::kRelationship:
        // The relationship handle is used only to reach its two ends, and the entity getter is
        // then called on each of them. The parent comes first, so "Customer>Region" has Customer
        // as the parent.
        return std::string(EntGetName(kdmGetRelParent(h))) + ">" + EntGetName(RelGetChild(h));
    case Shown::kPhysicalRelationship:
        return std::string(TableGetName(kdmGetRelParent(h))) + ">" + TableGetName(RelGetChild(h));
    case Shown::kDomain:
        return DomainGetName(h);
    case Shown::kNone:
        break;
    }
    // Reached for kNone only, as the other cases return. An empty name in a result would fail the
    // comparison with the offenders.
    return "";
}

// One row of the table of checks: a call to make and the exact list it must give. A new check
// needs only a new row, as long as Name can show the objects it lists.
struct Case {
    // Says in a failure message which case went wrong. It takes no part in the call or in the
    // comparison.
    const char* check;
    // A plain function pointer, so the lambdas in the table can capture nothing. The window comes
    // in as an argument because the table is a constant of the file, while the window is opened
    // anew for each test. Some functions serve two cases: GetEntitiesWithNoAttributes called with
    // 1 expects "Scratch" alone, called with 0 also LOGICAL_KEY, whose one attribute is logical
    // only.
    HUDS (*query)(HWND window);
    // How to read the handle in column 0. It must match what the query really lists, since nothing
    // in the row can be checked against it.
    Shown shown;
    Shown owner;       // kNone: the rows have no owner column
    // The order counts, and so do repeated names, because the whole vector is compared. An empty
    // one still demands a list, only one without rows, as when the unique indexes are left out of
    // the check for too many columns.
    Strings offenders; // "owner.name" where the rows have owners
};

// Short names that keep each case to a line or two. A case gives two of them, first for column 0
// and then for column 1: "A, E" reads as attributes with their entities, "C, T" as columns with
// their tables.
constexpr Shown E = Shown::kEntity, T = Shown::kTable, A = Shown::kAttribute, C = Shown::kColumn,
                I = Shown::kIndex, D = Shown::kDomain, R = Shown::kRelationship,
                P = Shown::kPhysicalRelationship, O = Shown::kOwnedTable, N = Shown::kNone;

// One case a few lines: the check, its call as the report makes it, what column 0 and column 1
// hold, and the offenders in the order the core lists them.
// clang-format off
const Case kCases[] = {
    // Logical: the physical-only "region" and "Physical Note" stay out.
    {"entity with no definition",
     [](HWND w) { return DiagramGetEntitiesWithoutDefinition(w, 1, 0); }, E, N, {"Scratch"}},
    {"entity with no attributes",
     [](HWND w) { return GetEntitiesWithNoAttributes(w, 1); }, E, N, {"Scratch"}},
    {"entity with no primary key",
     [](HWND w) { return GetEntitiesWithNoPK(w, 1); }, E, N, {"Scratch", "Keyless"}},
    {"entity with duplicate name",
     [](HWND w) { return GetEntitiesWithDuplicateNames(w, 1); }, E, N, {"Region", "REGION"}},
    {"supertype with one subtype",
     [](HWND w) { return DiagramGetSupertypesWithOnlyOneSubtype(w); }, E, N, {"Vehicle"}},
    {"attribute with no definition",
     [](HWND w) { return DiagramGetAttributesWithoutDefinition(w, 1, 0); },
     A, E, {"Customer.Remark"}},
    {"attribute with duplicate name",
     [](HWND w) { return DiagramGetAttsWithSameNameInEntity(w, 1, 0); },
     A, E, {"Code List.Code", "Code List.code"}},
    {"attribute with different definition",
     [](HWND w) { return GetAttsWithConflictingDefs(w, 1, 170); },
     A, E, {"Customer.Status", "Order.Status"}},
    {"attribute on a built-in domain",
     [](HWND w) { return DiagramGetAttsAttachedToBuiltinDomain(w, 1, 0); },
     A, E, {"Customer.Remark"}},
    {"relationship with no definition",
     [](HWND w) { return DiagramGetRelsWithoutDefinition(w, 1, 0); },
     R, N, {"Customer>Order", "Customer>Region"}},
    {"domain with no definition",
     [](HWND w) { return DiagramGetDomainsWithoutDefinitions(w, 1, 0); }, D, N, {"Undefined"}},
    {"domain not used",
     [](HWND w) { return DiagramGetUnusedDomains(w, 1, 0); }, D, N, {"Unused"}},

    // Physical, for DB2: the logical-only "Logical Only" and the many-to-many stay out.
    {"table with no comment",
     [](HWND w) { return DiagramGetEntitiesWithoutDefinition(w, 0, 170); },
     T, N, {"SCRATCH", "KEYLESS"}},
    {"table with no columns",
     [](HWND w) { return GetEntitiesWithNoAttributes(w, 0); }, T, N, {"SCRATCH", "LOGICAL_KEY"}},
    {"table with no primary key",
     [](HWND w) { return GetEntitiesWithNoPK(w, 0); }, T, N, {"SCRATCH", "KEYLESS", "LOGICAL_KEY"}},
    {"table with duplicate name",
     [](HWND w) { return GetEntitiesWithDuplicateNames(w, 0); },
     O, N, {"SALES.REGION", "SALES.REGION"}},
    {"column with no comment",
     [](HWND w) { return DiagramGetAttributesWithoutDefinition(w, 0, 170); },
     C, T, {"CUSTOMER.REMARK"}},
    {"column of the default datatype",
     [](HWND w) { return GetColsWithDefaultDataType(w, 0, 170); }, C, T, {"CUSTOMER.REMARK"}},
    {"column with duplicate name",
     [](HWND w) { return DiagramGetAttsWithSameNameInEntity(w, 0, 170); },
     C, T, {"PERSON_NAME.NAME", "PERSON_NAME.NAME"}},
    {"foreign key of another datatype",
     [](HWND w) { return GetMigratedColsWithDiffDataType(w, 0, 170); }, C, T, {"ORDER.SHIP_TO_ID"}},
    {"key column that allows null",
     [](HWND w) { return DiagramGetPKColumnsThatAllowNULL(w, 0, 170); },
     C, T, {"INDEXED.INDEXED_ID"}},
    // A table without key columns has a primary key without columns.
    {"index with no columns",
     [](HWND w) { return GetIndicesWithNoCols(w, 0, 170); },
     I, T, {"SCRATCH.XPKScratch", "INDEXED.Empty", "INDEXED.Logical Members",
            "KEYLESS.XPKKeyless", "LOGICAL_KEY.XPKLogical Key"}},
    // A foreign key leading its table's primary key (identifying, subtypes) adds nothing.
    {"redundant index",
     [](HWND w) { return GetRedundantIndices(w, 0, 170); },
     I, T, {"ORDER_LINE.XIF1Order Line", "CAR.XIF1Car", "STAFF.XIF1Staff",
            "VISITOR.XIF1Visitor", "INDEXED.By Id", "INDEXED.By C02 Again"}},
    {"index with too many columns",
     [](HWND w) { return DiagramGetIndexesWithTooManyCols(w, 170, 1, 1, 1, 1); },
     I, T, {"INDEXED.Too Wide"}},
    {"too many, unique ones left out",
     [](HWND w) { return DiagramGetIndexesWithTooManyCols(w, 170, 1, 0, 1, 1); }, I, T, {}},
    {"index too long",
     [](HWND w) { return DiagramGetIndexesThatExceedMaxLength(w, 170, 1, 1, 1, 1); },
     I, T, {"INDEXED.Long Key"}},
    {"too long, of no kind",
     [](HWND w) { return DiagramGetIndexesThatExceedMaxLength(w, 170, 0, 0, 0, 0); }, I, T, {}},
    {"relationship with no comment",
     [](HWND w) { return DiagramGetRelsWithoutDefinition(w, 0, 170); }, P, N, {"CUSTOMER>ORDER"}},
    {"relationship with duplicate name",
     [](HWND w) { return DiagramGetDuplicateFKNameList(w, 0, 1, 0, 0); },
     P, N, {"CUSTOMER>ORDER", "CUSTOMER>ORDER"}},
    {"relationship short of key columns",
     [](HWND w) { return DiagramGetRelsWithDifferentNumberOfFKs(w, 0, 170); },
     P, N, {"LOGICAL_KEY>REF_HOLDER"}},
    {"domain with no comment",
     [](HWND w) { return DiagramGetDomainsWithoutDefinitions(w, 0, 170); },
     D, N, {"Code", "Undefined"}},
    {"domain not used by a column",
     [](HWND w) { return DiagramGetUnusedDomains(w, 0, 170); },
     D, N, {"Unused", "Physical Note", "Logical Only Use"}},
};
// clang-format on

class ValidationChecks : public BalancedModelTest {
  protected:
    // Runs before each test, so a test may close the window without touching the next one. A fatal
    // failure here makes GoogleTest skip the test body, which is why the tests use window_ without
    // checking it.
    void SetUp() override {
        BalancedModelTest::SetUp();
        // A diagram with a definition, open beside the checked one.
        ASSERT_NE(kdmOpenModelFile(SUITE_SAMPLES "/models/bank.json"), nullptr)
            << kdmGetLastError();
        // Opened while the bank's diagram is open too, so the checks have to keep to the window
        // they are given: an object of the bank's model among the rows would fail the comparison.
        window_ = kdmOpenModelText(kChecksModel, "checks.json");
        ASSERT_NE(window_, nullptr) << kdmGetLastError();
    }

    // The diagram under check, not the bank's. It is null until SetUp has opened the model.
    HWND window_ = nullptr;
};

// The indexes show how an offender and its near miss are paired. "Too Wide" has 17 columns against
// a limit of 16, and "Just Wide" has exactly 16. "Long Key" takes 200 + 100 = 300 bytes against a
// limit of 255, and "Just Long" takes exactly 255. The 17 SMALLINT columns of "Too Wide" stay far
// below 255 bytes, so it belongs to the first check only.
TEST_F(ValidationChecks, EachCheckListsItsOffendersWithTheirOwnersAndNoNearMiss) {
    for (const Case& c : kCases) {
        const HUDS rows = c.query(window_);
        // Zero means no list at all, which is not the same as a list without rows. Without this
        // line a refused call could pass for the empty result that two of the cases expect. The
        // assertion is fatal, so the rows are never read through a null handle.
        ASSERT_NE(rows, 0u) << c.check << ": a known window gives a list, maybe empty";
        Strings offenders;
        // Rows are taken by index from 0, which keeps the order of the list for the comparison
        // below.
        for (unsigned i = 0; i < kdmUdsGetNRows(rows); ++i) {
            const KDMROW row = kdmUdsNthRow(rows, i);
            const std::string name = Name(c.shown, uds_row_val(0, row));
            // Column 1 is read only when the case names an owner. For the attribute without a
            // definition, column 0 gives "Remark" and column 1 gives "Customer", joined as
            // "Customer.Remark".
            offenders.push_back(
                c.owner == Shown::kNone ? name : Name(c.owner, uds_row_val(1, row)) + "." + name);
        }
        // The list is the caller's to delete, once for each query. By now the names are copied
        // into offenders, so nothing below needs the rows.
        uds_delete(rows);
        // Comparing whole vectors catches a missing offender, a near miss that slipped in, a row
        // given twice and a changed order. The check is not fatal, so one wrong case does not hide
        // the ones after it.
        EXPECT_EQ(offenders, c.offenders) << c.check;
    }
    // Every open diagram is checked, the bank's has a definition.
    void* diagrams = KadmoGetDiagramsWithoutDefinitions();
    Strings names;
    // The list is read without asking for its length: a handle of 0 ends the loop. The handle is
    // an integer and the name is asked for by window, so it is widened to pointer size before it
    // is turned into an HWND.
    for (unsigned i = 0; KDMHANDLE d = HandleListGetHandle(diagrams, i); ++i)
        names.push_back(KadmoGetDiagramName(reinterpret_cast<HWND>(static_cast<uintptr_t>(d))));
    // Two calls give the list back, and their order matters: HandleListDelete still needs the
    // pointer, so the memory itself is freed last.
    HandleListDelete(diagrams);
    kdmFreeMem(diagrams);
    // The name comes from the "diagram" field of the model, not from the "checks.json" given when
    // it was opened. Exactly one name is expected although two diagrams are open.
    EXPECT_EQ(names, Strings{"Checks"});
}

// The counterpart of the assertion that a known window gives a list: here the same calls must give
// 0, even in the cases whose list would be empty.
TEST_F(ValidationChecks, AClosedWindowGivesNoList) {
    // The variable keeps its old value after the close, and that stale handle is what the queries
    // below are given.
    kdmCloseWindow(window_);
    // Goes through the same table, so a check added there is tried on a closed window as well. A
    // result of 0 leaves no list to delete.
    for (const Case& c : kCases)
        EXPECT_EQ(c.query(window_), 0u) << c.check;
}

} // namespace
