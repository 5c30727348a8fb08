// The model core's tables, columns, datatype properties, domains, key groups and indexes over
// the sample models: the property catalogue and its filters per DBMS and client, values shown
// per DBMS with what domains give, the domain hierarchy, index names and members, per-DBMS
// table texts, data-warehouse roles and the generated DDL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_fixture.h"

namespace {

using namespace modeltest;

// Each test opens a model with Open and then finds its parts by their model names in window_, so
// Open comes before any look-up. Entity, Attribute and Domain give 0 for a name that is not there,
// and Attribute hands Entity's answer straight on, so a misspelt name shows up as a failed
// expectation further down.
class ModelParts : public BalancedModelTest {
  protected:
    // The failed expectation does not stop the test: window_ is null from then on and the message
    // carries the core's own reason.
    HWND Open(const char* name) {
        window_ = kdmOpenModelFile((kModels + name).c_str());
        EXPECT_NE(window_, nullptr) << kdmGetLastError();
        return window_;
    }
    // Reads the row set the window keeps as property 12, with the entity's handle in column 0. The
    // set is used in place and not released, unlike the sets given to Names.
    KDMHANDLE Entity(const char* name) {
        const HUDS rows = GetWindowProp(window_, 12);
        for (unsigned i = 0; i < kdmUdsGetNRows(rows); ++i) {
            const auto e = static_cast<KDMHANDLE>(uds_row_val(0, kdmUdsNthRow(rows, i)));
            if (std::string(EntGetName(e)) == name) return e;
        }
        return 0;
    }
    // The loop needs no count: the list gives 0 past its last handle, which ends it. The first
    // attribute of the name wins.
    KDMHANDLE Attribute(const char* entity, const char* name) {
        void* list = EntGetAttributeHandles(Entity(entity));
        for (unsigned i = 0; KDMHANDLE a = HandleListGetHandle(list, i); ++i)
            if (std::string(AttGetName(a, 0)) == name) return a;
        return 0;
    }
    // The search runs on after a match so that there is one way out, past the release of the list.
    // With two domains of one name the last would win.
    KDMHANDLE Domain(const char* name) {
        void* list = DiagramGetDomains(window_);
        KDMHANDLE found = 0;
        for (unsigned i = 0; KDMHANDLE d = HandleListGetHandle(list, i); ++i)
            if (std::string(DomainGetName(d)) == name) found = d;
        kdmFreeMem(list);
        return found;
    }
    // For functions that return a text the caller has to release. It is copied before the release,
    // and a null becomes "(null)", since a std::string must not be built from a null pointer.
    static std::string Take(char* copy) {
        std::string text = copy ? copy : "(null)";
        kdmFreeMem(copy);
        return text;
    }
    // A property's text as kdmGetColDomStringValue gives it, released when it is a copy.
    static std::string Shown(KDMHANDLE record, KDMHANDLE column, int dbms, int code,
                             int* copied = nullptr) {
        // Starts at a value that is neither 0 nor 1, so a test that expects either in copied also
        // proves that the call set it.
        int mustFree = -1;
        const char* text = kdmGetColDomStringValue(record, column, 0, dbms, 0, code, &mustFree);
        // The text is copied before it may be released below; after kdmFreeMem the pointer must
        // not be read.
        std::string out = text ? text : "(null)";
        if (copied) *copied = mustFree;
        if (mustFree) kdmFreeMem(const_cast<char*>(text));
        return out;
    }
    // An iterator starts at 0 and is then given its own last answer until it returns 0. The
    // database walk goes 0, 1, 2 and so on to 8, jumps to 24, and ends when 3008 gives 0.
    static std::vector<int> Walk(int (*next)(int)) {
        std::vector<int> codes;
        for (int c = next(0); c; c = next(c))
            codes.push_back(c);
        return codes;
    }
    // Takes over the row set and deletes it, so a call's fresh result can be passed in directly
    // and must not be used again. The handles in column 0 do not say what they are; domains
    // chooses the matching name getter.
    std::vector<std::string> Names(HUDS rows, bool domains) {
        std::vector<std::string> names;
        for (unsigned i = 0; i < kdmUdsGetNRows(rows); ++i) {
            const auto h = static_cast<KDMHANDLE>(uds_row_val(0, kdmUdsNthRow(rows, i)));
            names.push_back(domains ? DomainGetName(h) : AttGetName(h, 0));
        }
        uds_delete(rows);
        return names;
    }

    // The look-ups search this window, so code that opens a model without Open must assign it
    // before calling them.
    HWND window_ = nullptr;
};

// Needs no model: the catalogue is the same for all windows, and these calls take codes alone.
TEST_F(ModelParts, ThePropertyCatalogueWalksEachSideAndFiltersByDbms) {
    EXPECT_EQ(Walk(db_coldom_type_iterator),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 24, 25, 26, 28, 29, 3006, 3007, 3008}));
    EXPECT_EQ(Walk(pb_coldom_type_iterator),
              (std::vector<int>{1001, 1002, 1003, 1004, 1007, 1011, 1012, 1013, 1015, 1016}));
    // 1007, 1011 and 1013 are in the walk above as well, so a property's side cannot be told from
    // the range of its code alone.
    EXPECT_EQ(Walk(vb_coldom_type_iterator),
              (std::vector<int>{1007, 1011, 1013, 2001, 2002, 2003}));
    EXPECT_STREQ(ColDomTypeGetName(1), "Name");
    EXPECT_STREQ(ColDomTypeGetName(1016), "Migrated Edit Style");
    // An unknown code gives an empty name rather than null, so callers can print it, and -1 as its
    // type.
    EXPECT_STREQ(ColDomTypeGetName(4242), "");
    EXPECT_EQ(ColDomTypeUdsType(4242), -1);
    // Where it can, the table pairs a DBMS that uses a property with one that does not, as 174 and
    // 181 for the server validation. The datatype counts as unused for DBMS 0, yet the next test
    // still reads a datatype with 0: this filter does not decide whether a value can be shown.
    struct Case {
        int code, dbms, used;
    } cases[] = {
        {KDM_PROP_COLUMN_NAME, 177, 1},
        {KDM_PROP_SERVER_VALIDATION, 174, 1},
        {KDM_PROP_SERVER_VALIDATION, 181, 0},
        {KDM_PROP_COMMENT, 174, 1},
        {KDM_PROP_COMMENT, 172, 0},
        {KDM_PROP_SERVER_FORMAT, 186, 1},
        {KDM_PROP_SERVER_FORMAT, 170, 0},
        {KDM_PROP_PHYSICAL_ORDER, 170, 0},
        {KDM_PROP_NAME_TEMPLATE, 170, 0},
        {KDM_PROP_HEADER, 170, 0},
        {KDM_PROP_DATATYPE, 0, 0},
        {KDM_PROP_DATATYPE, 171, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColDomTypeIsUsedByDBMS(c.code, c.dbms), c.used) << c.code << " " << c.dbms;
    EXPECT_EQ(ColDomTypeIsForViewsOnly(KDM_PROP_VIEW_EXPRESSION), 1);
    EXPECT_EQ(ColDomTypeIsForCompareOnly(KDM_PROP_ORIGINAL_NAME), 1);
    EXPECT_EQ(ColDomTypeIsForDomainsOnly(KDM_PROP_NAME_TEMPLATE), 1);
    EXPECT_EQ(ColDomTypeIsForDomainsOnly(KDM_PROP_DATATYPE), 0);
}

// The readings come first and the setters last, because the setters change the very record that
// the readings expect as the file has it.
TEST_F(ModelParts, ColumnsShowTheirPropertiesPerDbmsAndTakeTheRestFromTheirDomains) {
    Open("mart.json");
    const KDMHANDLE amount = Attribute("Sales Fact", "Sales Amount");
    // The record holds the column's properties, while the column's handle goes along as a separate
    // argument of Shown.
    const KDMHANDLE record = AttGetColDom(amount);
    int copied = -1;
    // DBMS 174 spells the model's DECIMAL(13,2) as NUMBER(13,2). That text is made for the call,
    // so the flag is 1 and the caller frees it; with DBMS 0 below the flag is 0 and the text must
    // not be freed.
    EXPECT_EQ(Shown(record, amount, 174, KDM_PROP_DATATYPE, &copied), "NUMBER(13,2)");
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(Shown(record, amount, 170, KDM_PROP_DATATYPE), "DECIMAL(13,2)");
    EXPECT_EQ(Shown(record, amount, 0, KDM_PROP_DATATYPE, &copied), "DECIMAL(13,2)");
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(Shown(record, amount, 170, KDM_PROP_COLUMN_NAME, &copied), "SALES_AMOUNT");
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(Shown(record, amount, 170, KDM_PROP_NOT_NULL), "Yes");
    // From the domain Amount: the default, the header and the decimals.
    EXPECT_EQ(Shown(record, amount, 170, KDM_PROP_DEFAULT), "0");
    EXPECT_EQ(Shown(record, amount, 0, KDM_PROP_HEADER), "Amount");
    EXPECT_EQ(Shown(record, amount, 0, KDM_PROP_DECIMALS), "2");
    // From Key, two levels up for a key column: the width.
    const KDMHANDLE dateKey = Attribute("Sales Fact", "Date Key");
    EXPECT_EQ(Shown(AttGetColDom(dateKey), dateKey, 170, KDM_PROP_WIDTH), "10");
    // The physical order is the table's column order, counted from 1: a copy.
    EXPECT_EQ(Shown(record, amount, 170, KDM_PROP_PHYSICAL_ORDER, &copied), "4");
    EXPECT_EQ(copied, 1);
    // No column is passed: the record alone is enough to find the place. Date Key is the first
    // column, though the third attribute.
    EXPECT_EQ(Shown(AttGetColDom(dateKey), 0, 170, KDM_PROP_PHYSICAL_ORDER), "1");
    // References and lists have no text; unknown codes and records nothing at all.
    EXPECT_EQ(Shown(record, amount, 170, KDM_PROP_SERVER_VALIDATION), "");
    EXPECT_EQ(Shown(record, amount, 170, 4242), "(null)");
    EXPECT_EQ(Shown(0, 0, 170, KDM_PROP_DATATYPE), "(null)");
    // A reference names a row: the domain's default here; a key column refers to none.
    EXPECT_STREQ(reinterpret_cast<const char*>(
                     uds_row_val(0, kdmColDomHandleValue(record, KDM_PROP_SERVER_DEFAULT))),
                 "Zero");
    EXPECT_EQ(kdmColDomHandleValue(AttGetColDom(dateKey), KDM_PROP_SERVER_DEFAULT), 0u);

    // Sets keep their value types; the physical order is not set.
    EXPECT_EQ(ColDomSetIntValue(record, KDM_PROP_DECIMALS, 3, 1), 0);
    EXPECT_EQ(Shown(record, amount, 0, KDM_PROP_DECIMALS), "3");
    EXPECT_EQ(ColDomSetIntValue(record, KDM_PROP_PHYSICAL_ORDER, 1, 1), 1);
    EXPECT_EQ(ColDomSetStringValue(record, kdmstr_copy("Takings"), KDM_PROP_HEADER, 0, 0, 0), 0);
    EXPECT_EQ(Shown(record, amount, 0, KDM_PROP_HEADER), "Takings");
    // This column's record refuses both a domain's note and a client format given as text.
    EXPECT_EQ(ColDomSetStringValue(record, kdmstr_copy("x"), KDM_PROP_DOMAIN_NOTE, 0, 0, 0), 1);
    EXPECT_EQ(ColDomSetStringValue(record, kdmstr_copy("x"), KDM_PROP_CLIENT_FORMAT, 0, 0, 0), 1);
}

TEST_F(ModelParts, DomainsListInTheirHierarchyWithTheirTextsPerDbms) {
    Open("mart.json");
    // Parents come directly before their children: Calendar Day after Datetime, Key and Amount
    // after Number, Label after String. With both flags at 0 the next list drops such parents and
    // the default, and gains Load Batch.
    EXPECT_EQ(Names(DiagramGetDomainList(window_, 1, 1, 0), true),
              (std::vector<std::string>{"<default>", "Blob", "Datetime", "Calendar Day", "Number",
                                        "Key", "Amount", "String", "Label"}));
    EXPECT_EQ(Names(DiagramGetDomainList(window_, 0, 0, 0), true),
              (std::vector<std::string>{"Calendar Day", "Key", "Amount", "Load Batch", "Label"}));
    // The last flag sorts the same five domains by name instead of leaving them in the model's
    // order.
    EXPECT_EQ(Names(DiagramGetDomainList(window_, 0, 0, 1), true),
              (std::vector<std::string>{"Amount", "Calendar Day", "Key", "Label", "Load Batch"}));
    // Without a window there is no row set at all, so there is nothing to delete either.
    EXPECT_EQ(DiagramGetDomainList(nullptr, 1, 1, 0), 0u);

    const KDMHANDLE key = Domain("Key");
    EXPECT_STREQ(ColDomGetStringValue(key, KDM_PROP_DOMAIN_NAME), "Key");
    EXPECT_STREQ(ColDomGetStringValue(key, KDM_PROP_DOMAIN_DEFINITION),
                 "A surrogate key that the nightly load assigns.");
    EXPECT_STREQ(ColDomGetStringValue(key, KDM_PROP_DOMAIN_NOTE),
                 "Never shown to users; joins only.");
    EXPECT_EQ(ColDomGetLogicalDomain(key), Domain("Number"));
    // The default domain is the root of the hierarchy, so a climb through the parents ends here
    // with 0.
    EXPECT_EQ(ColDomGetLogicalDomain(Domain("<default>")), 0u);
    EXPECT_EQ(Take(ColDomGetDomainPhysicalName(key, 170, 0, 0)), "SURROGATE_KEY");
    EXPECT_EQ(Take(ColDomGetDomainPhysicalName(Domain("Calendar Day"), 170, 0, 0)), "CALENDAR_DAY");
    EXPECT_EQ(Take(ColDomGetDomainComment(key, 170)), "Surrogate key, INTEGER in DB2.");
    EXPECT_EQ(Take(ColDomGetDomainComment(key, 172)), "Surrogate key.");
    // This agrees with the lists above: Load Batch is physical only and is missing from the first
    // one.
    EXPECT_EQ(ColDomGetBool(Domain("Load Batch"), KDM_PROP_PHYSICAL_ONLY, 0), 1);
    EXPECT_EQ(ColDomGetBool(key, KDM_PROP_PHYSICAL_ONLY, 0), 0);
    EXPECT_EQ(ColDomGetBool(key, KDM_PROP_NOT_NULL, 0), 1);
    EXPECT_EQ(Shown(key, 0, 170, KDM_PROP_DATATYPE), "INTEGER");
    // The template comes back as written, with its %AttName not replaced, because a domain alone
    // has no attribute to name.
    EXPECT_EQ(Shown(key, 0, 0, KDM_PROP_NAME_TEMPLATE), "%AttName_KEY");
    EXPECT_EQ(Shown(key, 0, 0, KDM_PROP_DOMAIN_NOTE), "Never shown to users; joins only.");

    // Who uses Key: attributes (logical) and columns (physical), with their entities.
    EXPECT_EQ(Names(DomainGetAttributeReferences(key, window_, 1), false),
              (std::vector<std::string>{"Store Key", "Product Key", "Date Key", "Store Key",
                                        "Product Key", "Date Key"}));
    const KDMHANDLE batch = Domain("Load Batch");
    EXPECT_EQ(Names(DomainGetAttributeReferences(batch, window_, 1), false),
              std::vector<std::string>{});
    // Kept in a variable rather than passed to Names, which would read column 0 alone and delete
    // the set; column 1 holds the entity the column belongs to.
    const HUDS columns = DomainGetAttributeReferences(batch, window_, 0);
    // Has to be fatal, since the next check reads row 1, which exists only when there are two
    // rows.
    ASSERT_EQ(kdmUdsGetNRows(columns), 2u);
    EXPECT_EQ(static_cast<KDMHANDLE>(uds_row_val(1, kdmUdsNthRow(columns, 1))),
              Entity("Load Audit"));
    uds_delete(columns);
    EXPECT_EQ(kdmAttGetNonLocalColDom(Attribute("Sales Fact", "Quantity")), Domain("Number"));
    EXPECT_EQ(kdmAttGetNonLocalColDom(Attribute("Load Audit", "Loaded At")), 0u);
}

TEST_F(ModelParts, KeyGroupsAreIndexesWithNamesTextsFlagsAndMembers) {
    Open("mart.json");
    const KDMHANDLE product = Entity("Product");
    // The first flag asks for key groups (1) or indexes (0), and the other four choose the kinds.
    // The list asked for below with the fourth kind flag's neighbours off holds just the IE1
    // index.
    void* groups = TableCreateIndexList(product, 1, 1, 1, 1, 1);
    // A handle list begins with its count as a 32-bit number, which is what the cast reads.
    ASSERT_EQ(*static_cast<uint32_t*>(groups), 2u); // the physical-only index is no key group
    const KDMHANDLE pk = HandleListGetHandle(groups, 0);
    const KDMHANDLE ak = HandleListGetHandle(groups, 1);
    // This frees the list and not what it names: pk and ak are used to the end of the test.
    kdmFreeMem(groups);
    void* indexes = TableCreateIndexList(product, 0, 0, 0, 1, 0);
    ASSERT_EQ(*static_cast<uint32_t*>(indexes), 1u);
    const KDMHANDLE ie = HandleListGetHandle(indexes, 0);
    kdmFreeMem(indexes);

    EXPECT_STREQ(KeyGroupGetTypeText(pk), "PK");
    EXPECT_STREQ(KeyGroupGetTypeText(ak), "AK1");
    EXPECT_STREQ(KeyGroupGetTypeText(ie), "IE1");
    EXPECT_EQ(Take(IndexGetLogicalName(pk, 1)), "XPKProduct");
    EXPECT_EQ(Take(IndexGetExpandedName(pk, 1, product, 0, 170, 0, 0, 0)), "XPKPRODUCT");
    EXPECT_EQ(Take(IndexGetExpandedName(ak, 1, product, 0, 170, 0, 0, 0)), "XAK1PRODUCT_NAME");
    // The key's index takes the table's name for the DBMS.
    void* fact = TableCreateIndexList(Entity("Sales Fact"), 0, 1, 0, 0, 1);
    ASSERT_EQ(*static_cast<uint32_t*>(fact), 4u); // the key and one per parent
    const KDMHANDLE factKey = HandleListGetHandle(fact, 0);
    // No table is passed here, so the index finds its own. The name is XPK and the table's name
    // for the DBMS: SALES_F for 170 and SALES_FACT for 174.
    EXPECT_EQ(Take(IndexGetExpandedName(factKey, 1, 0, 0, 170, 0, 0, 0)), "XPKSALES_F");
    EXPECT_EQ(Take(IndexGetExpandedName(factKey, 1, 0, 0, 174, 0, 0, 0)), "XPKSALES_FACT");
    // The key is at place 0 and the parents' indexes follow it, so place 3 is the third parent's,
    // IF3.
    EXPECT_STREQ(KeyGroupGetTypeText(HandleListGetHandle(fact, 3)), "IF3");
    kdmFreeMem(fact);
    EXPECT_STREQ(KeyGroupGetDef(factKey), "A sale is identified by its day, store and product.");
    EXPECT_STREQ(KeyGroupGetNote(factKey), "Loads merge rows of the same key.");
    EXPECT_STREQ(IndexGetComment(factKey, 1), "Clustered by day.");
    EXPECT_STREQ(KeyGroupGetDef(ak), "No two products share a name.");

    EXPECT_EQ(IndexIsUnique(pk) + IndexIsUnique(ak), 2);
    EXPECT_EQ(IndexIsUnique(ie), 0);
    EXPECT_EQ(long_get_bit(KeyGroupGetFlags(ie), KDM_KEY_BIT_PHYSICAL_ONLY), 1);
    EXPECT_EQ(long_get_bit(KeyGroupGetFlags(ie), KDM_KEY_BIT_LOGICAL_ONLY), 0);
    EXPECT_EQ(KeyGroupGetFlags(ak), 0);
    // All bits of -1 are set, so a 0 shows that a bit number beyond the flags is answered with 0
    // and not looked up.
    EXPECT_EQ(long_get_bit(-1, 40), 0);

    // Members: attributes of the key group, member records of the index.
    void* logical = IndexGetIndexMembers(ak, product, 1);
    ASSERT_EQ(*static_cast<uint32_t*>(logical), 1u);
    EXPECT_EQ(HandleListGetHandle(logical, 0), Attribute("Product", "Product Name"));
    kdmFreeMem(logical);
    void* physical = IndexGetIndexMembers(ak, product, 0);
    const KDMHANDLE member = HandleListGetHandle(physical, 0);
    EXPECT_NE(member, Attribute("Product", "Product Name"));
    EXPECT_EQ(IndexMemberGetColumn(member), Attribute("Product", "Product Name"));
    // A key group's handle is no member record, and the answer is 0 rather than some unrelated
    // column.
    EXPECT_EQ(IndexMemberGetColumn(pk), 0u);
    kdmFreeMem(physical);

    // The key groups of a column: indexes only, or logical groups only.
    const KDMHANDLE price = Attribute("Product", "List Price");
    // List Price is a member of IE1 alone, and that index is physical only: one index for the
    // column, no key group for the attribute.
    void* asColumn = AttGetKeyGroups(price, product, 1);
    EXPECT_EQ(*static_cast<uint32_t*>(asColumn), 1u);
    kdmFreeMem(asColumn);
    void* asAttribute = AttGetKeyGroups(price, product, 0);
    EXPECT_EQ(*static_cast<uint32_t*>(asAttribute), 0u);
    kdmFreeMem(asAttribute);
}

TEST_F(ModelParts, TablesCarryTextsPerDbmsOwnersFlagsAndWarehouseRoles) {
    Open("mart.json");
    const KDMHANDLE fact = Entity("Sales Fact");
    EXPECT_STREQ(TableGetNameWithSA(fact, 0, 170), "SALES_F");
    EXPECT_STREQ(TableGetNameWithSA(fact, 0, 174), "SALES_FACT");
    EXPECT_STREQ(TableGetName(fact), "SALES_F"); // the window's DBMS
    // The caller has to free this copy, hence Take; TableGetComment below gives a text that is not
    // freed. DBMS 172 has the shorter comment, the window's DBMS the one about partitioning.
    EXPECT_EQ(Take(TableCommentStrCopy(fact, 172)), "One row per product, store and day.");
    EXPECT_STREQ(TableGetComment(fact),
                 "One row per product, store and day; partitioned by DATE_KEY.");
    EXPECT_STREQ(TableGetOwner(fact), "MART");
    // A setter changes the text of the window's DBMS and leaves the others.
    EXPECT_EQ(TableSetName(fact, kdmstr_copy("SALES_DAY_F")), 0);
    EXPECT_STREQ(TableGetNameWithSA(fact, 0, 170), "SALES_DAY_F");
    EXPECT_STREQ(TableGetNameWithSA(fact, 0, 174), "SALES_FACT");
    EXPECT_EQ(TableSetComment(Entity("Store"), kdmstr_copy("Stores.")), 0);
    // Unlike the name set above, this comment was set under the window's DBMS and is read back for
    // another one, 191.
    EXPECT_EQ(Take(TableCommentStrCopy(Entity("Store"), 191)), "Stores.");

    const KDMHANDLE audit = Entity("Load Audit");
    // The flag's own bit comes back, not necessarily 1, so the check is for anything but 0. With
    // two flags joined, as below, 0 proves that neither is set.
    EXPECT_NE(EntGetFlag(audit, KDM_ENT_FLAG_PHYSICAL_ONLY), 0);
    EXPECT_NE(EntGetFlag(audit, KDM_ENT_FLAG_NO_GENERATE), 0);
    EXPECT_EQ(EntGetFlag(fact, KDM_ENT_FLAG_PHYSICAL_ONLY | KDM_ENT_FLAG_NO_GENERATE), 0);
    EXPECT_EQ(EntityIsLogical(audit), 0);
    EXPECT_EQ(AttributeIsLogical(Attribute("Sales Fact", "Load Batch Id"), fact), 0);
    EXPECT_EQ(AttributeIsLogical(Attribute("Sales Fact", "Quantity"), fact), 1);
    // Entities leave the physical-only table out, tables the logical-only entity.
    struct Case {
        int side;
        unsigned count;
    } cases[] = {{2, 6}, {1, 6}};
    // Equal counts do not mean equal lists. The six tables are the ones named in roles below; the
    // entities lose Load Audit from these and gain the logical-only one, which makes six again.
    for (const Case& c : cases) {
        const HUDS list = EntListCreate(0, 0, 0, 0, 0, 1, c.side, 0);
        EXPECT_EQ(EntListNumEnts(list), c.count);
        uds_delete(list);
    }
    // Second argument 0 gives the columns in table order, with the physical-only Load Batch Id at
    // the end; 1, below, gives the attributes in their own order without it.
    EXPECT_EQ(Names(EntityGetReportAtts(fact, 0, 1, 1, 1, 1), false),
              (std::vector<std::string>{"Date Key", "Store Key", "Product Key", "Sales Amount",
                                        "Quantity", "Discount Amount", "Load Batch Id"}));
    EXPECT_EQ(Names(EntityGetReportAtts(fact, 1, 1, 1, 1, 1), false),
              (std::vector<std::string>{"Store Key", "Product Key", "Date Key", "Quantity",
                                        "Sales Amount", "Discount Amount"}));

    // Role and type are checked apart because one does not give the other: Store, Product and
    // Calendar Date all have role 1, but types 2, 1 and 0.
    struct Role {
        const char* table;
        int automatic, role, type;
    } roles[] = {{"Sales Fact", 1, 0, 0}, {"Store", 1, 1, 2},         {"Region", 1, 2, 3},
                 {"Product", 1, 1, 1},    {"Calendar Date", 0, 1, 0}, {"Load Audit", 1, 3, 9}};
    for (const Role& r : roles) {
        const KDMHANDLE t = Entity(r.table);
        EXPECT_EQ(IsDWXAutomatic(t), r.automatic) << r.table;
        // An automatic role is computed for the entity; one set in the model, as for Calendar
        // Date, is read from the table.
        EXPECT_EQ(r.automatic ? EntComputeDWXRole(t) : GetTblDWXRole(t), r.role) << r.table;
        EXPECT_EQ(TableGetDWXTableType(t), r.type) << r.table;
    }
    EXPECT_EQ(GetNotationPreference(window_, 1), 2);
    EXPECT_EQ(GetNotationPreference(window_, 0), 0);
    // A missing window gives 0, which is also a valid preference, so the result does not tell the
    // two apart.
    EXPECT_EQ(GetNotationPreference(nullptr, 1), 0);
    EXPECT_STREQ(ClientGetName(KadmoGetClient(window_), 0), "PowerBuilder");
    EXPECT_STREQ(ClientGetName(3, 0), "Visual Basic");
    EXPECT_STREQ(ClientGetName(2, 0), "");
    EXPECT_STREQ(dbms_synonym_name(170, 1, 0, 0), "Alias");
    EXPECT_STREQ(dbms_synonym_name(174, 1, 0, 0), "Synonym");
}

// The commands are collected between SchemaCommandsInit and SchemaCommandsDelete and turned into
// one text in the order they were appended.
TEST_F(ModelParts, DdlNamesTheOwnerKeepsTheColumnOrderAndMakesDomainsDatatypes) {
    Open("mart.json");
    SchemaCommands commands;
    SchemaCommandsInit(&commands);
    const KDMHANDLE product = Entity("Product");
    EXPECT_EQ(KDM_AppendCreateTable(&commands, window_, Entity("Calendar Date")), 0);
    void* indexes = TableCreateIndexList(product, 0, 1, 1, 1, 1);
    for (unsigned i = 0; KDMHANDLE index = HandleListGetHandle(indexes, i); ++i)
        EXPECT_EQ(KDM_AppendCreateIndex(&commands, window_, product, index), 0);
    // A refused command must add nothing: the text expected below has no index on the store's
    // table. This call still reads the list, so it has to come before the release.
    EXPECT_EQ(
        KDM_AppendCreateIndex(&commands, window_, Entity("Store"), HandleListGetHandle(indexes, 0)),
        1); // not the table's index
    kdmFreeMem(indexes);
    // A command ends with a semicolon and \r\n, while the lines inside CREATE TABLE end with a
    // bare \n. A comparison of whole texts keeps both.
    EXPECT_EQ(Take(SchemaCommands2String(&commands)),
              "CREATE TABLE MART.CALENDAR (\n"
              "       DATE_KEY INTEGER NOT NULL,\n"
              "       CALENDAR_DAY DATE NOT NULL,\n"
              "       PRIMARY KEY (DATE_KEY)\n"
              ");\r\n"
              "CREATE UNIQUE INDEX XPKPRODUCT ON MART.PRODUCT (PRODUCT_KEY);\r\n"
              "CREATE UNIQUE INDEX XAK1PRODUCT_NAME ON MART.PRODUCT (PRODUCT_NAME);\r\n"
              "CREATE INDEX XIE1Product ON MART.PRODUCT (LIST_PRICE);\r\n");
    SchemaCommandsDelete(&commands);
    // The clause runs name, datatype, default, NOT NULL. The 0 is not the column's own but comes
    // from its domain Amount.
    EXPECT_EQ(
        Take(KDM_GetColumnClause(Entity("Sales Fact"), Attribute("Sales Fact", "Sales Amount"))),
        "SALES_AMOUNT DECIMAL(13,2) DEFAULT 0 NOT NULL");
    // Quantity belongs to Sales Fact, so asking for it in Product gives null rather than a clause.
    EXPECT_EQ(KDM_GetColumnClause(product, Attribute("Sales Fact", "Quantity")), nullptr);

    // DB2 makes no user datatypes; SQL Server and InterBase do, each in its way.
    EXPECT_EQ(KDM_AppendCreateUdd(&commands, window_, Domain("Amount")), 1);
    // Both use the physical name MONEY. The model's property 8, the default, becomes DEFAULT 0 in
    // the text for 193 and is absent from the one for 172.
    struct Case {
        int dbms;
        const char* text;
    } cases[] = {
        {172, "EXEC sp_addtype MONEY, 'DECIMAL(13,2)', 'NULL';\r\n"},
        {193, "CREATE DOMAIN MONEY AS DECIMAL(13,2) DEFAULT 0;\r\n"},
    };
    for (const Case& c : cases) {
        // The two models differ in their DBMS code alone, so a difference between the texts can
        // come from nothing else.
        const std::string model = "{\"dbms\": " + std::to_string(c.dbms) +
                                  ", \"domains\": [{\"name\": \"Amount\", \"physicalName\": "
                                  "\"MONEY\", \"datatype\": \"DECIMAL(13,2)\", \"properties\": "
                                  "{\"8\": \"0\"}}, {\"name\": \"Builtin\", \"builtin\": true}]}";
        // Assigned to window_ because Domain searches there; without it the look-ups below would
        // still search the sales model.
        window_ = kdmOpenModelText(model.c_str(), "udd.json");
        ASSERT_NE(window_, nullptr) << kdmGetLastError();
        SchemaCommandsInit(&commands);
        EXPECT_EQ(KDM_AppendCreateUdd(&commands, window_, Domain("Amount")), 0);
        // A built-in domain makes no datatype of its own: the call answers 1, and the text still
        // holds the one command for Amount.
        EXPECT_EQ(KDM_AppendCreateUdd(&commands, window_, Domain("Builtin")), 1);
        EXPECT_EQ(Take(SchemaCommands2String(&commands)), c.text) << c.dbms;
        SchemaCommandsDelete(&commands);
        // Closed before the next pass puts another window in window_.
        kdmCloseWindow(window_);
    }
}

TEST(ModelFilesOfTheFamilies, BadPropertiesAndFlagsAreRefusedWithTheirReason) {
    // Codes 3 and 25 are in the catalogue's database walk and 33 is not, yet a model file that
    // lists any of them under properties gets the same refusal.
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"{\"entities\": [{\"name\": \"A\", \"attributes\": [{\"name\": \"a\", "
         "\"properties\": {\"3\": \"x\"}}]}]}",
         "Unknown column property 3"},
        {"{\"entities\": [{\"name\": \"A\", \"attributes\": [{\"name\": \"a\", "
         "\"properties\": {\"25\": 1}}]}]}",
         "Unknown column property 25"},
        {"{\"domains\": [{\"name\": \"D\", \"properties\": {\"33\": \"x\"}}]}",
         "Unknown column property 33"},
        {"{\"entities\": [{\"name\": \"A\", \"logicalOnly\": true, \"physicalOnly\": true}]}",
         "cannot be logical and physical only"},
        {"{\"entities\": [{\"name\": \"A\", \"tables\": {\"ORACLE\": \"A\"}}]}",
         "must map DBMS codes to texts"},
        {"{\"entities\": [{\"name\": \"A\", \"dwRole\": \"hub\"}]}", "Unknown data-warehouse role"},
        {"{\"physicalNotation\": \"UML\"}", "Unknown physical notation"},
        {"{\"entities\": [{\"name\": \"A\", \"attributes\": [{\"name\": \"a\"}], "
         "\"columnOrder\": [\"a\", \"a\"]}]}",
         "orders \"a\" twice"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kdmOpenModelText(c.text, "bad.json"), nullptr) << c.text;
        // Looks for the reason inside the message, so the words around it may change without
        // breaking the test.
        EXPECT_NE(std::string(kdmGetLastError()).find(c.reason), std::string::npos)
            << kdmGetLastError();
    }
}

} // namespace
