// The model core over the sample models: what loading derives (migrated keys, role names,
// dependent entities, implied key groups), the lists and their release rules, user-defined
// properties with their type checks, generated DDL, setters, and refused model files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_fixture.h"
#include "platform/win/winuser.h"

namespace {

using namespace modeltest;

// Each test runs on its own freshly opened bank.json window. Because the base test compares the
// core's counters after closing the windows, a list or copy that a test takes over must be
// released before the test ends, and a release that the core refuses on purpose must be accepted
// through AcceptRefusedReleases.
class ModelCore : public BalancedModelTest {
  protected:
    // The base snapshot comes first, so that what opening the model adds to the counters is
    // weighed against what closing it takes away. A failed ASSERT here makes gtest skip the test
    // body, while TearDown still runs.
    void SetUp() override {
        BalancedModelTest::SetUp();
        window_ = kdmOpenModelFile((kModels + "bank.json").c_str());
        ASSERT_NE(window_, nullptr) << kdmGetLastError();
    }

    // Walks the window's handle list until the zero handle that ends it, and gives 0 when no
    // entity has the name. The list is not released here, unlike the row lists the tests create.
    // After a rename the entity is found under its new name only.
    KDMHANDLE Entity(const char* name) {
        void* list = KadmoGetEntityHandles(window_);
        for (unsigned i = 0; KDMHANDLE e = HandleListGetHandle(list, i); ++i)
            if (std::string(EntGetName(e)) == name) return e;
        return 0;
    }

    // With logical 1 the result holds attribute names, with 0 column names: AttGetName's flag has
    // the opposite sense, hence the negation. Names are copied into strings before the row list is
    // released, so the result does not depend on it.
    std::vector<std::string> AttributeNames(KDMHANDLE entity, int logical = 1) {
        std::vector<std::string> names;
        const HUDS list = EntityGetReportAtts(entity, logical, 1, 1, 1, 0);
        for (unsigned i = 0; i < kdmUdsGetNRows(list); ++i)
            names.push_back(AttGetName(
                static_cast<KDMHANDLE>(uds_row_val(0, kdmUdsRowByIndex(list, i))), !logical));
        uds_delete(list);
        return names;
    }

    // Releases the copy after its text is saved, so an expectation can take a returned copy inline
    // without upsetting the balance. A null becomes "(null)", which fails a comparison readably
    // instead of building a string from a null pointer.
    std::string Take(char* copy) {
        std::string text = copy ? copy : "(null)";
        kdmFreeMem(copy);
        return text;
    }

    // Not closed by this class: the base TearDown closes whatever windows are still open.
    HWND window_ = nullptr;
};

TEST_F(ModelCore, WindowCarriesTheModelsSettings) {
    EXPECT_TRUE(IsWindow(window_));
    EXPECT_EQ(kdmGetCurrentWindow(), window_);
    EXPECT_EQ(KadmoGetDBMS(window_), 174);
    EXPECT_EQ(KadmoGetDBMSVersion(window_), 8);
    EXPECT_EQ(KadmoGetClient(window_), 3);
    EXPECT_STREQ(KadmoGetNotation(window_), "IDEF1X");
    // The subject area's name comes as a copy that the caller releases, whereas the notation above
    // is read in place.
    char* subjectArea = SubjectAreaGetName(KadmoGetCurrentSubjectArea(window_), window_);
    EXPECT_STREQ(subjectArea, "Accounts");
    kdmFreeMem(subjectArea);
    EXPECT_NE(std::string(kdmGetFileName(window_)).find("bank.json"), std::string::npos);
    // A null window answers 0 rather than falling back to the current window, whose DBMS is 174.
    EXPECT_EQ(KadmoGetDBMS(nullptr), 0);
}

TEST_F(ModelCore, KeysMigrateThroughIdentifyingChainsAndRoleNames) {
    // Branch Code reaches Account from Branch and then goes on into Account Transaction as part of
    // Account's key. Holder Number is Customer's key under a role name, and stands outside
    // Account's key.
    EXPECT_EQ(AttributeNames(Entity("Account")),
              (std::vector<std::string>{"Branch Code", "Account Number", "Opened On", "Balance",
                                        "Account Type Code", "Holder Number"}));
    EXPECT_EQ(AttributeNames(Entity("Account Transaction")),
              (std::vector<std::string>{"Branch Code", "Account Number", "Transaction Number",
                                        "Amount", "Posted At"}));
    // Category entities take the generic parent's key through the subcategory.
    EXPECT_EQ(AttributeNames(Entity("Savings Account")),
              (std::vector<std::string>{"Branch Code", "Account Number", "Interest Rate"}));
    // Columns leave out logical-only attributes and use column names.
    EXPECT_EQ(AttributeNames(Entity("Customer"), 0),
              (std::vector<std::string>{"CUST_NO", "CUST_NAME", "BIRTH_DATE"}));

    // Same call as in AttributeNames but with the second and third flags off: of Account's six
    // attributes just one is left, the holder, which is neither owned nor part of the key.
    const HUDS rows = EntityGetReportAtts(Entity("Account"), 1, 0, 0, 1, 0);
    ASSERT_EQ(kdmUdsGetNRows(rows), 1u);
    const auto holder = static_cast<KDMHANDLE>(uds_row_val(0, kdmUdsRowByIndex(rows, 0)));
    // The attribute handle belongs to the model, not to the row list, so it stays usable after the
    // list is gone.
    uds_delete(rows);
    EXPECT_EQ(owned_att(holder), 0);
    // Starts at -1 so that the 0 expected below proves the call wrote it.
    int mustFree = -1;
    EXPECT_STREQ(AttGetRoleName(holder, &mustFree), "Holder Number");
    EXPECT_EQ(mustFree, 0);
    // Here the flag comes back as 1: the base name is a copy for the caller to release, while the
    // role name was not.
    const char* base = AttGetBaseName(holder, &mustFree);
    EXPECT_STREQ(base, "Customer Number");
    EXPECT_EQ(mustFree, 1);
    kdmFreeMem(const_cast<char*>(base));
    EXPECT_EQ(AttGetIsRequired(holder, 0), 1); // no nulls
    EXPECT_EQ(AttGetIsPK(holder, 0), 0);

    // Account is dependent because the migrated Branch Code is part of its primary key; Customer's
    // key is its own.
    EXPECT_EQ(Take(EntTypeStrCopy(Entity("Account"))), "Dependent");
    EXPECT_EQ(Take(EntTypeStrCopy(Entity("Customer"))), "Independent");
}

TEST_F(ModelCore, RelationshipsListSortAndDescribeThemselves) {
    // The last two flags choose the kinds: both plain relationships and subcategory ones here, 4 +
    // 3 = 7, then each kind by itself below.
    const HUDS all = DiagramGetRelationshipList(window_, 1, 3, 1, 0);
    EXPECT_EQ(kdmUdsGetNRows(all), 7u);
    uds_delete(all);
    const HUDS plain = DiagramGetRelationshipList(window_, 1, 4, 0, 0);
    ASSERT_EQ(kdmUdsGetNRows(plain), 4u);
    std::vector<std::string> children;
    for (unsigned i = 0; i < 4; ++i)
        children.push_back(EntGetName(
            RelGetChild(static_cast<KDMHANDLE>(uds_row_val(0, kdmUdsRowByIndex(plain, i))))));
    // Rows come ordered by the child's name, which puts the two relationships into Account first.
    EXPECT_EQ(children,
              (std::vector<std::string>{"Account", "Account", "Account Transaction", "Customer"}));
    const auto keeps = static_cast<KDMHANDLE>(uds_row_val(0, kdmUdsRowByIndex(plain, 0)));
    uds_delete(plain);
    const HUDS subcats = DiagramGetRelationshipList(window_, 1, 0, 0, 1);
    EXPECT_EQ(kdmUdsGetNRows(subcats), 3u);
    uds_delete(subcats);

    // Two rows share the child Account, so the order alone does not tell which is row 0. Its
    // phrase does, and the ASSERT stops the test before the later checks rely on the wrong
    // relationship. The phrase handle is tested first, so a missing one gives 0.
    const KDMHANDLE branchKeeps =
        RelGetPhraseHandle(keeps, 0) &&
                std::string(GetTextParamsStringHandle(RelGetPhraseHandle(keeps, 0))) == "keeps"
            ? keeps
            : 0;
    ASSERT_NE(branchKeeps, 0u);
    EXPECT_EQ(Take(RelTypeStrCopy(keeps)), "Identifying");
    EXPECT_EQ(Take(RelGetNullOptionStrCopy(keeps)), "No Nulls");
    EXPECT_EQ(Take(RelCardinalityStrCopy(keeps)), "Zero, One or More");
    EXPECT_EQ(Take(RelBusinessRuleStrCopy(keeps)), "A branch with accounts cannot be closed.");
    // The wording depends on the DBMS as well as the action: set null reads "NONE" for 181, and an
    // action code outside the known ones gives "<unknown>" instead of null.
    EXPECT_STREQ(refinteg_button_to_string(RelGetRIAction(keeps, KDM_RI_PARENT_UPDATE), 174, 0),
                 "CASCADE");
    EXPECT_STREQ(refinteg_button_to_string(KDM_RI_SET_NULL, 181, 0), "NONE");
    EXPECT_STREQ(refinteg_button_to_string(99, 174, 0), "<unknown>");
    // The list begins with a 32-bit count. Releasing it takes two steps in this order, since
    // HandleListDelete still needs the block that kdmFreeMem gives back.
    void* migrated = RelGetMigratedAtts(keeps, 0);
    ASSERT_EQ(*static_cast<uint32_t*>(migrated), 1u);
    EXPECT_STREQ(AttGetName(HandleListGetHandle(migrated, 0), 0), "Branch Code");
    HandleListDelete(migrated);
    kdmFreeMem(migrated);

    void* targets = EntityGetChildRels(Entity("Campaign"), 1, 0);
    EXPECT_EQ(RelIsPhysical(HandleListGetHandle(targets, 0)), 0);
    kdmFreeMem(targets);
}

TEST_F(ModelCore, EntityListsFollowSubjectAreaSelectionAndSide) {
    // The whole model has seven entities on side 2 and six on side 1; restricting side 2 to the
    // current subject area leaves five.
    struct Case {
        int subjectAreaOnly, side;
        unsigned count;
    } cases[] = {{0, 2, 7}, {0, 1, 6}, {1, 2, 5}};
    for (const Case& c : cases) {
        const HUDS list = EntListCreate(c.subjectAreaOnly, 0, 0, 0, 0, 1, c.side, 0);
        EXPECT_EQ(EntListNumEnts(list), c.count);
        uds_delete(list);
    }
    // The model has no views, yet the result is still a list that has to be released.
    const HUDS views = EntListCreate(0, 1, 1, 0, 0, 1, 1, 0);
    EXPECT_EQ(EntListNumEnts(views), 0u);
    uds_delete(views);
    const HUDS selected = EntListCreateFromSelections(window_, 1);
    ASSERT_EQ(EntListNumEnts(selected), 2u);
    EXPECT_STREQ(EntGetName(EntListGetEnt(selected, 1)), "Branch");
    uds_delete(selected);

    KDMMODELSTATS stats{};
    kdmModelStats(&stats);
    const long refused = stats.refusedReleases;
    // Both releases are refused and counted, the kept list and the entity's own name, hence
    // refused + 2. Without AcceptRefusedReleases below, TearDown would fail on them. The list must
    // still show its 7 rows afterwards.
    uds_delete(GetWindowProp(window_, 12)); // kept by the core
    kdmFreeMem(const_cast<char*>(EntGetName(Entity("Branch"))));
    kdmModelStats(&stats);
    EXPECT_EQ(stats.refusedReleases, refused + 2);
    AcceptRefusedReleases();
    EXPECT_EQ(kdmUdsGetNRows(GetWindowProp(window_, 12)), 7u);
    EXPECT_STREQ(reinterpret_cast<const char*>(uds_row_val(0, EntGetIconRow(Entity("Customer")))),
                 "customer.ico");
    EXPECT_EQ(EntGetIconRow(Entity("Account")), 0u);
    EXPECT_EQ(find_entity_by_id(window_, 1003, 0, 0, 0), Entity("Account"));
}

TEST_F(ModelCore, UserDefinedPropertiesCheckTheirTypes) {
    const KDMHANDLE entities = GetUdpKeyList(window_, 1);
    const int steward = UdpKeyListLookupID(entities, "Data Steward");
    const int years = UdpKeyListLookupID(entities, "Retention Years");
    ASSERT_NE(steward, 0);
    const KDMHANDLE branch = kdmEntityGetUdpHandle(Entity("Branch"), window_, 1);
    EXPECT_EQ(GetUdpListVal(branch, steward), nullptr); // unset: the key's default applies
    EXPECT_STREQ(GetUdpKeyDefault(entities, steward), "Unassigned");
    // A result of 1 means refused, and the property stays unset; 0 means stored. The type comes
    // from the caller, so passing the key's own type is what makes "twelve" fail and "12" pass.
    EXPECT_EQ(
        SetUdpListValWithTypeValidation(branch, years, "twelve", GetUdpKeyType(entities, years)),
        1);
    EXPECT_EQ(GetUdpListVal(branch, years), nullptr);
    EXPECT_EQ(SetUdpListValWithTypeValidation(branch, years, "12", GetUdpKeyType(entities, years)),
              0);
    EXPECT_STREQ(GetUdpListVal(branch, years), "12");
    const KDMHANDLE columns = GetUdpKeyList(window_, 4);
    const int reviewed = UdpKeyListLookupID(columns, "Reviewed On");
    // The date is checked against the calendar, not just its shape: 1997 is no leap year, so 29
    // February is refused, while in 1996 it exists.
    EXPECT_EQ(SetUdpListValWithTypeValidation(branch, reviewed, "1997-02-29", KDM_UDP_DATE), 1);
    EXPECT_EQ(SetUdpListValWithTypeValidation(branch, reviewed, "1996-02-29", KDM_UDP_DATE), 0);
    const KDMHANDLE attributes = GetUdpKeyList(window_, 3);
    const int sensitivity = UdpKeyListLookupID(attributes, "Sensitivity");
    EXPECT_EQ(SetUdpListValWithTypeValidation(branch, sensitivity, "Secret", KDM_UDP_LIST), 1);
    EXPECT_EQ(GetUdpKeyList(window_, 10), 0u);
}

// The setters take over the kdmstr_copy text even when they refuse it, so no copy is released here
// after a result of 1. Releasing one would upset the balance checked in TearDown.
TEST_F(ModelCore, SettersTakeOverCopiesAndPropertiesKeepTheirTypes) {
    const KDMHANDLE customer = Entity("Customer");
    EXPECT_EQ(EntSetName(customer, kdmstr_copy("Client")), 0);
    EXPECT_STREQ(EntGetName(customer), "Client");
    EXPECT_EQ(EntSetName(customer, kdmstr_copy("")), 1);
    EXPECT_STREQ(EntGetName(customer), "Client");
    EXPECT_EQ(TableSetComment(customer, kdmstr_copy("Clients")), 0);
    EXPECT_STREQ(TableGetComment(customer), "Clients");

    void* atts = EntGetAttributeHandles(customer);
    // Index 1 is the second attribute, the one with the column CUST_NAME.
    const KDMHANDLE name = HandleListGetHandle(atts, 1);
    const KDMHANDLE coldom = AttGetColDom(name);
    EXPECT_STREQ(DomainGetName(ColDomGetLogicalDomain(coldom)), "Name");
    EXPECT_STREQ(ColDomGetStringValue(coldom, KDM_PROP_DATATYPE), "VARCHAR(60)");
    EXPECT_EQ(ColDomSetStringValue(coldom, kdmstr_copy("VARCHAR(80)"), KDM_PROP_DATATYPE, 0, 0, 0),
              0);
    // Width is a number, so text for it is refused; the integer setter below is the way to change
    // it.
    EXPECT_EQ(ColDomSetStringValue(coldom, kdmstr_copy("x"), KDM_PROP_WIDTH, 0, 0, 0), 1);
    EXPECT_EQ(ColDomSetIntValue(coldom, KDM_PROP_WIDTH, 80, 1), 0);
    EXPECT_EQ(ColDomGetIntValue(coldom, KDM_PROP_WIDTH), 80);
    // The setters used so far have not raised the changed flag. ColumnMarkTableChanged raises it
    // on the table that owns the column.
    EXPECT_EQ(EntGetFlag(customer, KDM_ENT_FLAG_CHANGED), 0);
    ColumnMarkTableChanged(name);
    EXPECT_NE(EntGetFlag(customer, KDM_ENT_FLAG_CHANGED), 0);
    EXPECT_EQ(kdmAttSetDef(name, kdmstr_copy("Registered name.")), 0);
    EXPECT_STREQ(AttGetDef(name, 0), "Registered name.");
}

TEST_F(ModelCore, DdlFollowsTheWindowsDbms) {
    SchemaCommands commands;
    SchemaCommandsInit(&commands);
    EXPECT_EQ(KDM_AppendCreateTable(&commands, window_, Entity("Account")), 0);
    EXPECT_EQ(KDM_AppendCreateIndexes(&commands, window_, Entity("Branch")), 0);
    // Campaign yields 1 and adds no command, which is why the count below is 2 and not 3.
    EXPECT_EQ(KDM_AppendCreateTable(&commands, window_, Entity("Campaign")), 1);
    SchemaCommands copy;
    SchemaCommandsInit(&copy);
    SchemaCommandsCopy(&copy, &commands);
    // The source is deleted before the copy is read, so the test passes only if the copy holds its
    // own texts.
    SchemaCommandsDelete(&commands);
    EXPECT_EQ(SchemaCommandsCount(&copy), 2u);
    EXPECT_EQ(Take(SchemaCommands2String(&copy)),
              "CREATE TABLE ACCOUNT (\n"
              "       BRANCH_CODE CHAR(4) NOT NULL,\n"
              "       ACCOUNT_NUMBER NUMBER(10) NOT NULL,\n"
              "       OPENED_ON DATE NOT NULL,\n"
              "       BALANCE NUMBER(15,2) DEFAULT 0 NOT NULL,\n"
              "       ACCOUNT_TYPE_CODE CHAR(1) NOT NULL,\n"
              "       HOLDER_NUMBER CHAR(10) NOT NULL,\n"
              "       PRIMARY KEY (BRANCH_CODE, ACCOUNT_NUMBER)\n"
              ");\r\n"
              "CREATE UNIQUE INDEX XAK1Branch ON BRANCH (BRANCH_NAME);\r\n");
    SchemaCommandsDelete(&copy);
}

TEST_F(ModelCore, ClosingAWindowRetiresItsHandles) {
    const KDMHANDLE account = Entity("Account");
    const HWND small = kdmOpenModelFile((kModels + "library.json").c_str());
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(kdmGetCurrentWindow(), small);
    void* diagrams = KadmoGetDiagrams();
    EXPECT_EQ(*static_cast<uint32_t*>(diagrams), 2u);
    HandleListDelete(diagrams);
    kdmFreeMem(diagrams);
    // Closes the window that is not current, so the current one must not change. The account
    // handle, taken earlier, then answers null instead of reaching into the closed model.
    kdmCloseWindow(window_);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ(EntGetName(account), nullptr);
    EXPECT_EQ(kdmGetCurrentWindow(), small);
}

// A plain TEST without the fixture: no window is open beforehand and no release balance is
// checked. In the cycle case, A's key would migrate into B and B's back into A without end.
TEST(ModelFiles, BadModelsAreRefusedWithTheirReason) {
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"[1]", "holds one object"},
        {"{\"entities\": [{\"name\": \"A\"}, {\"name\": \"A\"}]}", "Two entities are named \"A\""},
        {"{\"entities\": [{\"name\": \"A\"}], \"relationships\": [{\"parent\": \"A\", \"child\": "
         "\"B\"}]}",
         "Unknown entity \"B\""},
        {"{\"entities\": [{\"name\": \"A\", \"attributes\": [{\"name\": \"k\", \"key\": true}]},"
         " {\"name\": \"B\", \"attributes\": [{\"name\": \"j\", \"key\": true}]}],"
         " \"relationships\": [{\"parent\": \"A\", \"child\": \"B\", \"type\": \"identifying\"},"
         " {\"parent\": \"B\", \"child\": \"A\", \"type\": \"identifying\"}]}",
         "cycle"},
        {"{\"entities\": [{\"name\": \"A\", \"udp\": {\"Nope\": \"1\"}}]}",
         "Unknown user-defined property"},
        {"{\"entities\": [", "cannot be loaded"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kdmOpenModelText(c.text, "bad.json"), nullptr) << c.text;
        // Matches a fragment of the last error, so the wording around the reason may change
        // without breaking the test.
        EXPECT_NE(std::string(kdmGetLastError()).find(c.reason), std::string::npos)
            << kdmGetLastError();
    }
    EXPECT_EQ(kdmOpenModelFile("/no/such/model.json"), nullptr);
}

} // namespace
