// Edits made in the browser reach the model: names, definitions, user-defined properties and
// column properties, with one redraw when something visible changed; objects that are gone and
// rows that are cut short are reported or skipped.
#include "fixture.h"
#include "reportdefs/rep_edit.h"

namespace {

using namespace reports_test;

// Feeds an edit table to RepEditObject and checks the model, the messages and the redraw count
// that result. The table is a list in which order carries meaning: the first row holds the window,
// a row with an object's number picks the object, and the rows after it, with number 0, change
// that object. SetUp adds the window row, so a test adds only object and change rows before it
// calls Apply.
class Edits : public ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        window_ = Open("bank.json");
        table_ = rtm_create("Edits", 8, 4);
        rtm_col_add(table_, RTM_INT32, "Numbers");
        rtm_col_add(table_, RTM_STRING, "Strings");
        rtm_col_add(table_, RTM_INT32, "Parameter Id");
        rtm_col_add(table_, RTM_INT32, "Changed");
        Row(static_cast<RTM_VAL>(reinterpret_cast<uintptr_t>(window_)), nullptr, 0, 0);
    }
    void TearDown() override {
        rtm_delete(table_);
        ModelFixture::TearDown();
    }
    void Row(RTM_VAL number, const char* text, int id, int changed) {
        const HRTMROW row = rtm_row_add(table_);
        rtm_row_set(table_, row, 0, number);
        // A null text leaves the string cell unset, which is how window and object rows are made.
        if (text) rtm_row_set(table_, row, 1, reinterpret_cast<RTM_VAL>(text));
        rtm_row_set(table_, row, 2, id);
        rtm_row_set(table_, row, 3, changed);
    }
    int Apply() { return RepEditObject(static_cast<short>(table_)); }
    KDMHANDLE Entity(uint32_t id) { return find_entity_by_id(window_, id, 0, 0, 0); }
    KDMHANDLE Attribute(uint32_t entity, unsigned index) {
        return HandleListGetHandle(EntGetAttributeHandles(Entity(entity)), index);
    }

    HWND window_ = nullptr;
    HRTM table_ = 0;
};

TEST_F(Edits, NamesAndDefinitionsReachTheModelWithOneRedraw) {
    // Entities are picked by id but attributes by handle, so the handle is fetched before the rows
    // are built.
    const KDMHANDLE name = Attribute(1001, 1);
    Row(1001, nullptr, REPEDIT_ENTITY, 0);
    Row(0, "Client", REPEDIT_ENTITY_NAME, 1);
    // The changed column is 0 here, so the text must be passed over and the old definition must
    // survive.
    Row(0, "not changed", REPEDIT_ENTITY_DEFINITION, 0);
    Row(static_cast<RTM_VAL>(name), nullptr, REPEDIT_ATTRIBUTE, 0);
    Row(0, "The name the client signs with.", REPEDIT_ATTRIBUTE_DEFINITION, 1);
    EXPECT_EQ(Apply(), 1);
    EXPECT_STREQ(EntGetName(Entity(1001)), "Client");
    EXPECT_STREQ(EntGetDef(Entity(1001)), "A person or company that holds accounts with the bank.");
    EXPECT_STREQ(AttGetDef(name, 0), "The name the client signs with.");
    // The name and two definitions share one table, and the whole table costs a single redraw, not
    // one for each changed row.
    EXPECT_EQ(kdmGetRedrawCount(window_), 1);
    EXPECT_TRUE(desk::MessageBoxes().empty());
}

// A changed property needs two rows: the first holds the new value, the next says which property
// it is. A user-defined property is named by text, a column property by its number in the first
// column.
TEST_F(Edits, PropertiesTakeTheirExtraRowAndRedrawOnlyForVisibleOnes) {
    const KDMHANDLE column = Attribute(1001, 1);
    Row(1001, nullptr, REPEDIT_ENTITY, 0);
    Row(0, "ignored", REPEDIT_ENTITY_UDP, 0); // unchanged: its extra row is not consumed
    Row(0, "Branch Office", REPEDIT_ENTITY_UDP, 1);
    Row(0, "Data Steward", 0, 0);
    Row(static_cast<RTM_VAL>(column), nullptr, REPEDIT_COLUMN, 0);
    Row(0, "Legal name", REPEDIT_COLUMN_PROPERTY, 1);
    Row(KDM_PROP_COMMENT, nullptr, 0, 0);
    EXPECT_EQ(Apply(), 1);
    const KDMHANDLE keys = GetUdpKeyList(window_, 1);
    EXPECT_STREQ(GetUdpListVal(kdmEntityGetUdpHandle(Entity(1001), window_, 0),
                               UdpKeyListLookupID(keys, "Data Steward")),
                 "Branch Office");
    EXPECT_STREQ(ColDomGetStringValue(AttGetColDom(column), KDM_PROP_COMMENT), "Legal name");
    // The edit marks the entity as changed even though nothing is redrawn.
    EXPECT_NE(EntGetFlag(Entity(1001), KDM_ENT_FLAG_CHANGED), 0);
    EXPECT_EQ(kdmGetRedrawCount(window_), 0);

    // Emptying the table also drops the window row that SetUp added, so it has to be put back
    // first.
    rtm_set_empty(table_);
    Row(static_cast<RTM_VAL>(reinterpret_cast<uintptr_t>(window_)), nullptr, 0, 0);
    Row(static_cast<RTM_VAL>(column), nullptr, REPEDIT_COLUMN, 0);
    Row(0, "VARCHAR(100)", REPEDIT_COLUMN_PROPERTY, 1);
    Row(KDM_PROP_DATATYPE, nullptr, 0, 0);
    Row(0, "120", REPEDIT_COLUMN_PROPERTY, 1);
    Row(KDM_PROP_WIDTH, nullptr, 0, 0);
    EXPECT_EQ(Apply(), 1);
    EXPECT_STREQ(ColDomGetStringValue(AttGetColDom(column), KDM_PROP_DATATYPE), "VARCHAR(100)");
    EXPECT_EQ(ColDomGetIntValue(AttGetColDom(column), KDM_PROP_WIDTH), 120);
    // The count runs on from the first Apply, which left it at 0, so this 1 belongs to the second
    // call: data type and width together cause one redraw.
    EXPECT_EQ(kdmGetRedrawCount(window_), 1);
}

// The incomplete property is the last row of the table. It is dropped without a message, while the
// rename before it still counts and Apply still returns 1.
TEST_F(Edits, AChangedPropertyWithoutItsExtraRowIsSkipped) {
    Row(1002, nullptr, REPEDIT_ENTITY, 0);
    Row(0, "Renamed", REPEDIT_ENTITY_NAME, 1);
    Row(0, "Nobody", REPEDIT_ENTITY_UDP, 1); // the name row is missing
    EXPECT_EQ(Apply(), 1);
    EXPECT_STREQ(EntGetName(Entity(1002)), "Renamed");
    const KDMHANDLE keys = GetUdpKeyList(window_, 1);
    EXPECT_EQ(GetUdpListVal(kdmEntityGetUdpHandle(Entity(1002), window_, 1),
                            UdpKeyListLookupID(keys, "Data Steward")),
              nullptr);
    EXPECT_TRUE(desk::MessageBoxes().empty());
}

TEST_F(Edits, ObjectsAndWindowsThatAreGoneAreReported) {
    Row(9999, nullptr, REPEDIT_ENTITY, 0);
    Row(0, "Ghost", REPEDIT_ENTITY_NAME, 1);
    Row(12345, nullptr, REPEDIT_ATTRIBUTE, 0);
    Row(0, "Ghost", REPEDIT_ATTRIBUTE_DEFINITION, 1);
    // An object that can't be found doesn't fail the call. Each lookup gives one message, and the
    // change row after it adds none.
    EXPECT_EQ(Apply(), 1);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Couldn't find Entity.", "Couldn't find Attribute."}));
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "Kadmo Reports");
    EXPECT_EQ(kdmGetRedrawCount(window_), 1); // decided by the id alone

    desk::Reset();
    desk::SetQuiet(true);
    kdmCloseWindow(window_);
    // The table still holds the closed window's handle. The missing window ends the call with 0
    // and one message, so the entity and attribute rows below it are not reported again.
    EXPECT_EQ(Apply(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Couldn't find Diagram."});
}

} // namespace
