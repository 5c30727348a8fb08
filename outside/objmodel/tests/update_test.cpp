// The update engine on seeded units of a repository: absent partners, the display dry run and
// its items (properties, cause-tree order, toggles, prohibited updates, descriptions, popups),
// the apply (dispatch to the overridden Server* virtuals, one transaction that a failing write
// or a kill leaves unwritten) and the diffs that only show.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "conflicting_versions.h"
#include "objmodel/qvupdate.h"
#include "units_fixture.h"

namespace omtest {
namespace {

// --- The review callback ------------------------------------------------------------------------
struct Review {
    // ReviewCallback fills this struct by position, so the order of the members is part of its
    // contract: a member added or moved here has to be added or moved in that braced list too.
    QVDISPLAYLIST* first = nullptr;
    QVDISPLAYLIST* second = nullptr;
    HQVOBJ object = 0;
    HQVSCRIPT script = 0, opposing = 0;
    std::string title;
    unsigned short cancelFlags = 0;
    int namesExist = 0;
    QVTOGGLEPROC toggled = nullptr;
};
// What the callback does in the current test. The lambdas stored here capture the test's locals by
// reference, so one must not outlive the test body that set it; TearDown empties it.
std::function<KDMURC(const Review&)> g_review;
int g_reviews = 0;

// Turns the engine's plain function-pointer callback into a call of g_review, which can hold a
// capturing lambda. It counts the call first, so a test can tell a review that ran from an update
// that went through without one. The unnamed arguments are ignored.
KDMURC ReviewCallback(HQVOBJ object, QVDISPLAYLIST* first, QVDISPLAYLIST* second, HQVSCRIPT script,
                      HQVSCRIPT opposing, void*, const char* title, int, unsigned short cancelFlags,
                      int, int namesExist, QVTOGGLEPROC toggled) {
    ++g_reviews;
    // A null title becomes an empty string, since building a std::string from a null pointer is
    // undefined.
    Review r{first,       second,     object, script, opposing, title ? title : "",
             cancelFlags, namesExist, toggled};
    // With no review installed the answer is 0, which the tests use as "go ahead"; an answer of 2
    // cancels, and Update then returns that 2.
    return g_review ? g_review(r) : 0;
}

// The text is copied into a string on return, so callers can keep it after the item and the stack
// buffer are gone.
std::string Description(HQVITEM item) {
    char buffer[512];
    EXPECT_EQ(QVUpdateDisplayGetDescription(item, buffer, sizeof buffer), 0);
    return buffer;
}

// A missing list gives an empty vector: the loop tests the pointer before it reads the count.
std::vector<std::string> Descriptions(const QVDISPLAYLIST* list) {
    std::vector<std::string> out;
    for (uint32_t i = 0; list && i < list->nCount; ++i)
        out.push_back(Description(list->pItems[i]));
    return out;
}

// Finds the first item whose description starts with the prefix; rfind with position 0 tests the
// start alone. The closing quote in a prefix matters: "Entity 'Order'" does not match "Entity
// 'Order Line'", while "Entity 'Order" would match whichever of the two comes first. A miss
// records a failure and returns 0, and the caller goes on with that 0.
HQVITEM ItemOf(const QVDISPLAYLIST* list, const std::string& prefix) {
    for (uint32_t i = 0; list && i < list->nCount; ++i)
        if (Description(list->pItems[i]).rfind(prefix, 0) == 0) return list->pItems[i];
    ADD_FAILURE() << "no item " << prefix;
    return 0;
}

// The result is pointer-sized because its meaning depends on the property: property 0 is cast to
// an object handle, 2 to an update handle, and 13 to a pointer to text, while others are plain
// numbers.
uintptr_t Prop(HQVITEM item, int property) {
    return QVUpdateDisplayGetProp(item, property);
}

// The popup as "property=value(editable)" lines.
std::vector<std::string> Popup(HQVITEM item) {
    // The caller of QVUpdateDisplayGetPopupInfo frees the table it gets, so the cells are copied
    // into strings before rtm_delete. With no table the function records a failure and returns an
    // empty list.
    std::vector<std::string> out;
    HRTM t = QVUpdateDisplayGetPopupInfo(item);
    EXPECT_NE(t, 0u);
    for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
        // Columns 0 and 1 hold pointers to text and column 2 a number. A row of "Name", "Customer"
        // and 0 becomes "Name=Customer(0)".
        const HRTMROW row = rtm_nth_row(t, r);
        out.push_back(std::string(reinterpret_cast<const char*>(rtm_row_val(0, row))) + "=" +
                      reinterpret_cast<const char*>(rtm_row_val(1, row)) + "(" +
                      std::to_string(rtm_row_val(2, row)) + ")");
    }
    if (t) rtm_delete(t);
    return out;
}

// Adds to the units fixture what an update test needs: the review hook's reset, a reader profile
// with more rights, a text image of the rows to compare before and after, a source shaped to cause
// many kinds of change, and the failure and kill runs.
class UpdateTest : public UnitsTest {
  protected:
    void SetUp() override {
        UnitsTest::SetUp();
        g_reviews = 0;
    }
    void TearDown() override {
        // The test body has returned by now, so the locals its lambda refers to are gone. Emptying
        // the hook first keeps anything the base teardown does from calling it.
        g_review = nullptr;
        UnitsTest::TearDown();
    }

    // Bob reads "Sales" and may update and delete there, but not create: his profile "Reader"
    // gains the update and delete permissions.
    void GrantReaderUpdateAndDelete() {
        // Needs the ids of a finished seed. The tests call it before they begin the session under
        // test, so that session starts with the permissions in place.
        for (int permission : {4, 6})
            Rows("INSERT INTO qv_profile_perm (profile_id, perm_type_id, granted) VALUES (" +
                 std::to_string(ids["Reader"]) + ", " + std::to_string(permission) + ", 1)");
    }

    // Every row the apply could write, as an independent client sees it (session bookkeeping
    // and lock holders left out).
    std::string Snapshot() {
        // Ordered by id, so two snapshots compare as plain strings. With change_seq among the
        // columns, a row whose change number moved counts as changed even if its name and place
        // are the same.
        return ApplySnapshot(
            "SELECT id, class_id, name, container_id, unit_id, library_id, depth, seq, "
            "parent_id, origin_id, is_hidden, description, change_seq FROM qv_object ORDER BY id");
    }

    // The source made to reach every kind of update against "Stock": its "Customer" becomes
    // "Item" (paired with Stock's by name, so Stock's "Sku" goes), with a physical property,
    // and leaves the main subject area (a member removal).
    void ShapeSource(CQVObject* orders) {
        // Changes the opened source in memory and leaves its rows alone: a later open of "Orders"
        // finds "Customer" again. Tests that reopen the units need another call to get the same
        // source.
        CQVObject* customer = Find(orders, "Customer");
        // An ASSERT in a helper returns from the helper alone. The calling test goes on with a
        // source that is only partly shaped, and fails at its later checks too.
        ASSERT_NE(customer, nullptr);
        customer->SetName("Item");
        // The property is looked up by name because its number belongs to the repository; 0 means
        // that it was not found. The update tests later see its value as the new text of "Item".
        const unsigned short prop =
            static_cast<unsigned short>(repository->GetPhysicalPropId("ZLDefinitionString", -1));
        ASSERT_NE(prop, 0);
        dynamic_cast<CQVBaseObject*>(customer)->DFLTSetPhysicalProp(prop, "A buyer", 1, 1);
        CQVSubjectArea* main = dynamic_cast<CQVSubjectArea*>(Find(orders, "<Main Subject Area>"));
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->RemoveMember(customer), 1);
    }

    // A child process's steps: a connection and session of its own, the units, the kill seam at
    // the n-th write from the update on, the update. The exit status says how far it got.
    int UpdateInChild(long n) {
        // Runs in the forked child, which reports through its exit status: 3 to 5 for a step
        // before the update, 6 for an update that failed, 0 for one that went through. The parent
        // expects 99 from a kill, so none of these may be changed to 99.
        Begin("alice", kAlicePassword);
        if (!repository) return 3;
        // Sessions of children killed before hold their locks until ended.
        if (QVEndAllSessions(repoHandle, 0) != 0) return 4;
        CQVObject *orders = nullptr, *stock = nullptr;
        if (!OpenOrdersIntoStock(&orders, &stock)) return 5;
        ShapeSource(orders);
        // Armed after the units are open and shaped, so that n counts the writes of the update and
        // not those of starting the session or taking locks.
        QVTestExitAfterWrites(n);
        // No callback runs in the child: the update is applied without review.
        return repository->Update(stock, orders, 1, QV_UPDATE_NO_REVIEW, nullptr, nullptr) == 0 ? 0
                                                                                                : 6;
    }

    void FailEachWrite(long step);
};

// --- Pairing with absent partners ---------------------------------------------------------------
TEST_P(UpdateTest, AbsentPartnersGetStandInsOnEitherSide) {
    // The direction is the reverse of most tests here: "Orders" is the target and "Stock" the
    // source, as the first argument of Update is the unit to be changed. Each side is then given
    // one object whose partner is stored in the repository but absent from the other unit in
    // memory.
    BeginSeeded();
    CQVObject* orders = Open("orders", true);
    CQVObject* stock = Open("stock", false);
    ASSERT_TRUE(orders && stock);
    // The host dropped the hidden "Order Line" from the target; the source carries an object
    // with its id (as a host's mirror would). The source's "Item" was dropped too, while the
    // target's "Order" carries its id.
    CQVObject* line = Find(orders, "Order Line");
    ASSERT_NE(line, nullptr);
    line->SetContext(nullptr);
    line->Drop();
    CQVObject* item = Find(stock, "Item");
    ASSERT_NE(item, nullptr);
    // The contents go while the item is still held, since the call needs the item to find them;
    // afterwards it is taken out of its context and released.
    CQVObject::DropContents(item, nullptr);
    item->SetContext(nullptr);
    item->Drop();
    // The mirror has the id of the stored "Order Line" but another name, so the id is what ties
    // the two together. Without a partner for it, the engine would have to take it for a new
    // entity and show a create.
    CQVEntity* mirror = new CQVEntity("Line Mirror", stock, ids["line"]);
    // The opposite case: the target's "Order" now has the id of Stock's "Item", which is gone from
    // the source, and must not be shown as a delete for lack of a partner.
    Find(orders, "Order")->SetId(ids["item"]);

    g_review = [&](const Review& r) -> KDMURC {
        for (const std::string& line : Descriptions(r.first)) {
            EXPECT_EQ(line.find("Line Mirror"), std::string::npos) << "not created: " << line;
            EXPECT_EQ(line.find("Entity 'Order'"), std::string::npos) << "not deleted: " << line;
        }
        // A host asking for the twin finds the stand-in: the stored object's id and name.
        CQVObject* standIn = mirror->GetTwin();
        // ASSERT macros return without a value, which a lambda returning KDMURC cannot do. Each
        // check that later lines depend on is therefore an EXPECT followed by an if.
        EXPECT_NE(standIn, nullptr);
        if (standIn) {
            EXPECT_EQ(standIn->GetId(), ids["line"]);
            EXPECT_STREQ(standIn->GetName(), "Order Line");
            EXPECT_NE(dynamic_cast<CQVEntity*>(standIn), nullptr) << "the typed creation";
            EXPECT_EQ(standIn->GetContext(), nullptr);
        }
        CQVObject* order = Find(orders, "Order");
        EXPECT_NE(order->GetTwin(), nullptr);
        if (order->GetTwin()) {
            EXPECT_STREQ(order->GetTwin()->GetName(), "Item");
        }
        // Cancels the update, so the made-up ids never reach the database; Update passes the 2 on.
        return 2;
    };
    // Update takes its callback from the class factory, as a plain function pointer. A capturing
    // lambda does not convert to one, hence the detour through ReviewCallback and g_review.
    QVDefaultClassFactory()->m_pfnUpdateCallback = ReviewCallback;
    EXPECT_EQ(repository->Update(orders, stock, 1, 0, nullptr, nullptr), 2);
    EXPECT_EQ(g_reviews > 0, true);
    EXPECT_EQ(mirror->GetTwin(), nullptr) << "twins are cleared when the update ends";
}

// --- The display --------------------------------------------------------------------------------
TEST_P(UpdateTest, DisplayShowsTheCauseTreeAndWritesNothing) {
    BeginSeeded();
    CQVObject *orders = nullptr, *stock = nullptr;
    ASSERT_TRUE(OpenOrdersIntoStock(&orders, &stock));
    // Taken after the units are open, so a difference found later comes from the update itself.
    const std::string before = Snapshot();
    // Keeps the item handles beyond the review, to try them once the update they belong to has
    // ended.
    std::vector<HQVITEM> earlier;
    g_review = [&](const Review& r) -> KDMURC {
        EXPECT_EQ(r.title, "Update Stock from Orders");
        EXPECT_EQ(r.object, stock->GetHandle());
        // A one-way update has one list and one script; the second list and the opposing script
        // are filled in the diff against a common ancestor.
        EXPECT_EQ(r.second, nullptr);
        EXPECT_EQ(r.opposing, 0u);
        EXPECT_EQ(QVUpdateScriptIs2WayConflicts(r.script), 0);
        // An item with two causes is listed once, under the cause that comes first: adding
        // 'Customer' to 'Billing' stands below the create of 'Billing', not again below that of
        // 'Customer'. The list has 18 items in all, the number the one-way diffs expect for the
        // same two units.
        EXPECT_EQ(QVAbbreviateDisplay(r.script), 0);
        // Each top-level item, then depth first the items its update caused.
        EXPECT_EQ(Descriptions(r.first),
                  (std::vector<std::string>{
                      "{\\bCreate\\} Subject Area 'Billing'",
                      "{\\bUpdate\\} Subject Area 'Billing': add member Entity 'Customer'",
                      "{\\bUpdate\\} Subject Area 'Billing': add member Entity 'Order'",
                      "{\\bCreate\\} Entity 'Customer'",
                      "{\\bCreate\\} Attribute 'Customer.Id'",
                      "{\\bCreate\\} Attribute 'Customer.Name'",
                      "{\\bUpdate\\} Entity 'Customer': {\\uRectangle\\} in '<Main Subject "
                      "Area>.Display1'",
                      "{\\bUpdate\\} Subject Area '<Main Subject Area>': add member Entity "
                      "'Customer'",
                      "{\\bCreate\\} Entity 'Order'",
                      "{\\bCreate\\} Attribute 'Order.Number'",
                      "{\\bCreate\\} Attribute 'Order.Date'",
                      "{\\bUpdate\\} Entity 'Order': {\\uRectangle\\} in '<Main Subject "
                      "Area>.Display1'",
                      "{\\bUpdate\\} Subject Area '<Main Subject Area>': add member Entity 'Order'",
                      "{\\bCreate\\} Entity 'Order Line'",
                      "{\\bCreate\\} Attribute 'Order Line.Quantity'",
                      "{\\bUpdate\\} Subject Area '<Main Subject Area>': add member Entity 'Order "
                      "Line'",
                      "{\\bCreate\\} Stored Display '<Main Subject Area>.Display1'",
                      "{\\bDelete\\} Entity 'Item'",
                  }));
        // Links every item to the first one after checking that it had no link. The second update
        // below repeats that check, which would mean little if no link had ever been set.
        for (uint32_t i = 0; i < r.first->nCount; ++i) {
            const HQVITEM item = r.first->pItems[i];
            EXPECT_EQ(Prop(item, 9), 0u) << "no link of an earlier use";
            EXPECT_EQ(Prop(item, 6), 0u);
            EXPECT_EQ(QVUpdateDisplaySetProp(item, 9, r.first->pItems[0]), 0);
            earlier.push_back(item);
        }
        // Properties of one item of each kind.
        const HQVITEM customer = ItemOf(r.first, "{\\bCreate\\} Entity 'Customer'");
        const HQVITEM id = ItemOf(r.first, "{\\bCreate\\} Attribute 'Customer.Id'");
        const HQVITEM item = ItemOf(r.first, "{\\bDelete\\} Entity 'Item'");
        // The prefix stops inside the property name. It is still enough to tell this item from the
        // create of the same entity.
        const HQVITEM rect = ItemOf(r.first, "{\\bUpdate\\} Entity 'Customer': {\\uRect");
        EXPECT_EQ(Prop(customer, 1), 1u);
        EXPECT_EQ(Prop(item, 1), 2u);
        EXPECT_EQ(Prop(rect, 1), 3u);
        // Property 0 is the object an item is about. For the delete it resolves to the stored
        // "Item" of the target, so the id can be compared with the seeded one.
        EXPECT_EQ(QVObjectId(static_cast<HQVOBJ>(Prop(item, 0))), ids["item"]);
        EXPECT_STREQ(QVObjectName(static_cast<HQVOBJ>(Prop(customer, 0))), "Customer");
        EXPECT_EQ(Prop(customer, 5), 1u);
        EXPECT_EQ(Prop(id, 5), 0u);
        EXPECT_EQ(Prop(id, 3), 1u);
        // The attribute has one cause, the create of its entity. Asking for a cause past the last
        // one answers 0, so a caller can walk the causes until it gets 0.
        EXPECT_EQ(QVUpdateDisplayGetParent(r.first, id, 0), customer);
        EXPECT_EQ(QVUpdateDisplayGetParent(r.first, id, 1), 0u);
        // The count takes in all that the create causes, wherever it is listed: Id, Name, the
        // rectangle and the add to the main subject area stand below 'Customer', while the add to
        // 'Billing' stands below 'Billing'. That makes 4 + 1 = 5.
        EXPECT_EQ(Prop(customer, 4), 5u) << "two attributes, two member adds, its rectangle";
        EXPECT_EQ(QVUpdateDisplayGetChild(r.first, customer, 0), id);
        // Property 8 is the paired item of a two-way script and property 10 the update shown by an
        // override. This update has neither, so both are 0 here; other tests in this suite see
        // them set.
        EXPECT_EQ(Prop(customer, 8), 0u);
        EXPECT_EQ(Prop(customer, 10), 0u);
        EXPECT_EQ(Prop(customer, 11), 0u);
        EXPECT_EQ(Prop(customer, 13), 0u);
        // Property 2 gives the update behind the item, which the query functions take. The
        // rectangle counts as internal, the create of the entity does not.
        EXPECT_EQ(QVUpdateIsInternal(static_cast<HQVUPDATE>(Prop(rect, 2))), 1);
        EXPECT_EQ(QVUpdateIsInternal(static_cast<HQVUPDATE>(Prop(customer, 2))), 0);
        EXPECT_EQ(QVUpdateIsInConflict(static_cast<HQVUPDATE>(Prop(customer, 2))), 0);
        EXPECT_EQ(QVUpdateIsHighestLevelConverse(static_cast<HQVUPDATE>(Prop(customer, 2))), 0);
        char name[128];
        // The return value is the length of the property's name: 9 for "Rectangle", 7 for
        // "Members", and 0 with an empty string for a create, which is about no single property.
        EXPECT_EQ(QVUpdateDisplayGetObjectProperty(rect, name, sizeof name), 9);
        EXPECT_STREQ(name, "Rectangle");
        EXPECT_EQ(QVUpdateDisplayGetObjectProperty(customer, name, sizeof name), 0);
        EXPECT_STREQ(name, "");
        const HQVITEM member =
            ItemOf(r.first, "{\\bUpdate\\} Subject Area 'Billing': add member Entity 'Order'");
        EXPECT_EQ(QVUpdateDisplayGetObjectProperty(member, name, sizeof name), 7);
        EXPECT_STREQ(name, "Members");
        // Popups: a create lists the object; a delete what goes with it.
        EXPECT_EQ(Popup(customer),
                  (std::vector<std::string>{"Name=Customer(0)", "Definition=A buyer(0)"}));
        EXPECT_EQ(Popup(item), (std::vector<std::string>{"Name=Item(0)",
                                                         "Deleted with it=Attribute 'Item.Sku'(0)",
                                                         "Member of=Subject Area '<Main Subject "
                                                         "Area>'(0)"}));
        EXPECT_EQ(Popup(member),
                  (std::vector<std::string>{"Name=Billing(0)", "Members=add Entity 'Order'(0)"}));
        // The subject area an update is about.
        HRTM areas = QVFindInContext(stock->GetHandle(), QV_CLASS_SUBJECT_AREA);
        EXPECT_NE(areas, 0u);
        // Returning 0 here cannot cause a write, because the update was started with the
        // review-only flag.
        if (!areas) return 0;
        // The first row is the main subject area: "Billing" is so far an object of the source, and
        // the dry run has not added it to "Stock". The handle is read out before the table is
        // deleted.
        const HQVOBJ main = static_cast<HQVOBJ>(rtm_row_val(0, rtm_nth_row(areas, 0)));
        rtm_delete(areas);
        // Deleting 'Item' concerns the main subject area, of which it is a member, as its popup
        // shows. The add to 'Billing' concerns another area and answers 0.
        EXPECT_EQ(QVUpdateIsToSubjectArea(static_cast<HQVUPDATE>(Prop(item, 2)), main), 1);
        EXPECT_EQ(QVUpdateIsToSubjectArea(static_cast<HQVUPDATE>(Prop(member, 2)), main), 0);
        return 0;
    };
    QVDefaultClassFactory()->m_pfnUpdateCallback = ReviewCallback;
    // The review answers 0, yet nothing may be written: the flag decides over the answer.
    EXPECT_EQ(repository->Update(stock, orders, 1, QV_UPDATE_REVIEW_ONLY, nullptr, nullptr), 0);
    EXPECT_EQ(g_reviews, 1);
    EXPECT_EQ(Snapshot(), before) << "the dry run and a review-only update write nothing";
    // The items of the ended update are gone: their handles are stale.
    ASSERT_FALSE(earlier.empty());
    // A stale handle is answered, not followed: reading a property gives 0 and setting one gives
    // error 40. A host that kept an item too long can tell by the 40, whereas a 0 from reading may
    // also be a real value.
    EXPECT_EQ(Prop(earlier[0], 1), 0u);
    EXPECT_EQ(QVUpdateDisplaySetProp(earlier[0], 9, 0), 40);

    // The next update hands out new items, none of them linked.
    g_review = [&](const Review& r) -> KDMURC {
        for (uint32_t i = 0; i < r.first->nCount; ++i)
            EXPECT_EQ(Prop(r.first->pItems[i], 9), 0u);
        EXPECT_EQ(r.first->nCount, earlier.size());
        return 2;
    };
    // Works on the same open units, which shows that a review-only update leaves them fit for
    // another one. An update that failed in its writes would have left them stale, and this call
    // would return 44.
    EXPECT_EQ(repository->Update(stock, orders, 1, 0, nullptr, nullptr), 2);
    EXPECT_EQ(Snapshot(), before) << "cancelled in review";
}

TEST_P(UpdateTest, TogglesCascadeAndProhibitedUpdatesStay) {
    SeedSales();
    GrantReaderUpdateAndDelete();
    // Ends the session that seeded the rows, so that Alice and later Bob each start with one of
    // their own.
    QVShutdown();
    Begin("alice", kAlicePassword);
    CQVObject *orders = nullptr, *stock = nullptr;
    ASSERT_TRUE(OpenOrdersIntoStock(&orders, &stock));
    ShapeSource(orders);
    g_review = [&](const Review& r) -> KDMURC {
        EXPECT_EQ(r.cancelFlags, 0) << "the owner may do everything";
        const HQVITEM order = ItemOf(r.first, "{\\bCreate\\} Entity 'Order'");
        const HQVITEM number = ItemOf(r.first, "{\\bCreate\\} Attribute 'Order.Number'");
        const HQVITEM add = ItemOf(r.first, "{\\bUpdate\\} Subject Area 'Billing': add member "
                                            "Entity 'Order'");
        const HQVITEM billing = ItemOf(r.first, "{\\bCreate\\} Subject Area 'Billing'");
        // Off: everything it causes, transitively, is off too; a cause still off keeps it off.
        EXPECT_EQ(QVUpdateDisplaySetProp(order, 7, 1), 0);
        // Tells the engine of the toggle, with nothing for the opposing side of this one-way
        // review. The cascade does not depend on this call: the toggles below are read back
        // without it.
        r.toggled(r.first, r.script, nullptr, 0);
        EXPECT_EQ(Prop(order, 6), 1u);
        EXPECT_EQ(Prop(order, 7), 1u);
        EXPECT_EQ(Prop(number, 6), 1u);
        EXPECT_EQ(Prop(number, 7), 0u) << "not cancelled by the user";
        EXPECT_EQ(Prop(add, 6), 1u);
        // The add to 'Billing' has two causes, the creates of 'Billing' and of 'Order'. With both
        // off, turning 'Order' on frees its attribute but not the add; the add comes back when
        // 'Billing' is on again too.
        EXPECT_EQ(QVUpdateDisplaySetProp(billing, 7, 1), 0);
        EXPECT_EQ(QVUpdateDisplaySetProp(order, 7, 1), 0);
        EXPECT_EQ(Prop(order, 6), 0u);
        EXPECT_EQ(Prop(number, 6), 0u);
        EXPECT_EQ(Prop(add, 6), 1u) << "its other cause is still off";
        EXPECT_EQ(QVUpdateDisplaySetProp(billing, 7, 1), 0);
        EXPECT_EQ(Prop(add, 6), 0u);
        // An edited value becomes the update's new value.
        const HQVITEM definition = ItemOf(r.first, "{\\bUpdate\\} Entity 'Item': {\\uZLDef");
        // The new text travels as a pointer cast to an integer, and is read back the same way. The
        // next checks see it in the property, in the description and in the popup.
        EXPECT_EQ(QVUpdateDisplaySetProp(definition, 13,
                                         reinterpret_cast<uintptr_t>("Somebody who buys")),
                  0);
        EXPECT_STREQ(reinterpret_cast<const char*>(Prop(definition, 13)), "Somebody who buys");
        EXPECT_EQ(Description(definition),
                  "{\\bUpdate\\} Entity 'Item': {\\uZLDefinitionString\\} '' -> 'Somebody who "
                  "buys'");
        // The 2 in brackets marks this value as one that can be edited; the read-only popup lines
        // elsewhere end in 0.
        const std::vector<std::string> popup = Popup(definition);
        EXPECT_NE(std::find(popup.begin(), popup.end(), "ZLDefinitionString=Somebody who buys(2)"),
                  popup.end());
        EXPECT_EQ(QVUpdateDisplaySetProp(definition, 5, 1), 40) << "read only";
        // All toggles are back on by now, so this answer applies the whole update with the edited
        // text.
        return 0;
    };
    QVDefaultClassFactory()->m_pfnUpdateCallback = ReviewCallback;
    ASSERT_EQ(repository->Update(stock, orders, 1, 0, nullptr, nullptr), 0);
    const std::string item = std::to_string(ids["item"]);
    // The stored value is the text edited in the review, not the "A buyer" that the source holds.
    EXPECT_EQ(Rows("SELECT text_value FROM qv_physprop WHERE object_id = " + item),
              "Somebody who buys");
    // 'Order' was turned off and on again during the review. Its row shows that the last state of
    // a toggle is what the apply follows.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE unit_id = " +
                   std::to_string(ids["stock"]) + " AND name = 'Order'"),
              "1");
    CloseAll();
    QVShutdown();

    // Bob may not create: creates are prohibited, what they cause is off, toggles leave them.
    const std::string before = Snapshot();
    Begin("bob", kBobPassword);
    // Assigns both pointers anew; the objects of Alice's session were closed with it and must not
    // be used.
    ASSERT_TRUE(OpenOrdersIntoStock(&orders, &stock));
    // "Order Line" was copied by the first update: the copy keeps its origin, so the two pair
    // whatever their names. "Customer" became "Item" only in memory: it is created again.
    CQVObject* renamed = Find(orders, "Order Line");
    ASSERT_NE(renamed, nullptr);
    // Renaming the source's copy makes the pairing visible. Paired by origin, the two give one
    // rename in the review; paired by name, they would give a create of 'Line' and a delete of
    // 'Order Line'.
    renamed->SetName("Line");
    g_review = [&](const Review& r) -> KDMURC {
        EXPECT_EQ(r.cancelFlags, 0x01) << "creates only";
        const HQVITEM create = ItemOf(r.first, "{\\bCreate\\} Entity 'Customer'");
        const HQVITEM id = ItemOf(r.first, "{\\bCreate\\} Attribute 'Customer.Id'");
        const HQVITEM add = ItemOf(r.first, "{\\bUpdate\\} Subject Area 'Billing': add member "
                                            "Entity 'Customer'");
        const HQVITEM rename = ItemOf(r.first, "{\\bUpdate\\} Entity 'Line': {\\uName\\} "
                                               "'Order Line' -> 'Line'");
        const HQVITEM remove = ItemOf(r.first, "{\\bDelete\\} Entity 'Item'");
        // Property 6 has three states: 0 is on, 1 is off by a toggle or a cause, 2 is prohibited
        // to this user. The attribute is a create as well, so it is prohibited in its own right,
        // while the add is an update that Bob may do and is off through its cause alone.
        EXPECT_EQ(Prop(create, 6), 2u);
        EXPECT_EQ(Prop(id, 6), 2u);
        EXPECT_EQ(Prop(add, 6), 1u) << "allowed, but its cause is prohibited";
        EXPECT_EQ(Prop(add, 5), 1u);
        EXPECT_EQ(Prop(rename, 6), 0u);
        EXPECT_EQ(Prop(remove, 6), 0u);
        // The call reports success although it changes nothing: a host has to read property 6 or 7
        // to learn whether a toggle took effect.
        EXPECT_EQ(QVUpdateDisplaySetProp(create, 7, 1), 0);
        EXPECT_EQ(Prop(create, 6), 2u) << "a prohibited update does not toggle";
        EXPECT_EQ(Prop(create, 7), 0u);
        EXPECT_EQ(Prop(add, 6), 1u);
        return 2;
    };
    EXPECT_EQ(repository->Update(stock, orders, 1, 0, nullptr, nullptr), 2);
    EXPECT_EQ(Snapshot(), before);
}

// UserMayChange answers what the update's permissions decide for each kind of change: the owner
// may do everything; Bob, whose profile on the library grants updates and deletes but not
// creates, may update and delete but not create; and a profile assigned on the unit itself
// decides over the library's (Designer: creates and updates, no deletes).
TEST_P(UpdateTest, UserMayChangeAnswersAsTheUpdatesPermissions) {
    SeedSales();
    GrantReaderUpdateAndDelete();
    QVShutdown();
    struct Case {
        const char* login;
        const char* password;
        const char* unitProfile; // assigned to the login on "Stock" itself (null: none)
        // The expected answers: one for each kind of change, then one for the three asked
        // together, which is 1 only where the three before it are all 1. Bob without a unit
        // profile gets 0, 1, 1 and so 0.
        int create, remove, update, all;
    } cases[] = {
        {"alice", kAlicePassword, nullptr, 1, 1, 1, 1},
        {"bob", kBobPassword, nullptr, 0, 1, 1, 0},
        {"bob", kBobPassword, "Designer", 1, 0, 1, 0},
    };
    // The order of the cases matters. The assignment inserted for the last one stays in the
    // database, so Bob's case without a unit profile has to run before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.login) + (c.unitProfile ? " with a profile on the unit" : ""));
        if (c.unitProfile)
            Rows("INSERT INTO qv_assignment (object_id, user_id, profile_id) VALUES (" +
                 std::to_string(ids["stock"]) + ", " + std::to_string(ids["Bob"]) + ", " +
                 std::to_string(ids[c.unitProfile]) + ")");
        Begin(c.login, c.password);
        CQVObject *orders = nullptr, *stock = nullptr;
        ASSERT_TRUE(OpenOrdersIntoStock(&orders, &stock));
        EXPECT_EQ(repository->UserMayChange(stock, QV_MAY_CREATE), c.create);
        EXPECT_EQ(repository->UserMayChange(stock, QV_MAY_DELETE), c.remove);
        EXPECT_EQ(repository->UserMayChange(stock, QV_MAY_UPDATE), c.update);
        // A combined mask asks whether the user may do all of these changes, not any one of them.
        EXPECT_EQ(repository->UserMayChange(stock, QV_MAY_CREATE | QV_MAY_DELETE | QV_MAY_UPDATE),
                  c.all);
        // No object means no permission, even for a kind of change that the login may make on the
        // unit.
        EXPECT_EQ(repository->UserMayChange(nullptr, QV_MAY_UPDATE), 0);
        CloseAll();
        // Permissions depend on the login, so each case gets a session of its own.
        QVShutdown();
    }
}

// --- The apply ----------------------------------------------------------------------------------
std::vector<std::string> g_calls;

// Puts a recorder between a class and its callers: each override notes the call and then runs the
// base operation, so the update itself behaves as without it. The using declaration for
// ServerCreate keeps the base's other overloads visible, which the override would hide.
template <class Base> class Recording : public Base {
  public:
    using Base::Base;
    using Base::ServerCreate;
    KDMRC ServerCreate() override {
        Note("create");
        return Base::ServerCreate();
    }
    KDMRC ServerDelete() override {
        Note("delete");
        return Base::ServerDelete();
    }
    KDMRC ServerSetProperty(const char* name) override {
        Note(std::string("property ") + name);
        return Base::ServerSetProperty(name);
    }
    KDMRC ServerSetPhysicalProp(CQVProperty* property) override {
        // Notes the value, not the name, of the property, which gives entries such as "apply
        // physical A buyer (Item)".
        Note(std::string("physical ") + property->GetText());
        return Base::ServerSetPhysicalProp(property);
    }
    KDMRC ServerSetFeature(unsigned short id, int instance, CQVObject* display) override {
        Note(std::string("feature in ") + display->GetName());
        return Base::ServerSetFeature(id, instance, display);
    }
    KDMRC ServerAddMember(CQVObject* member) override {
        Note(std::string("add ") + member->GetName());
        return Base::ServerAddMember(member);
    }
    KDMRC ServerRemoveMember(CQVObject* member) override {
        Note(std::string("remove ") + member->GetName());
        return Base::ServerRemoveMember(member);
    }

  private:
    void Note(const std::string& what) {
        // The script pointer is set while the engine collects updates for display and null while
        // it writes. That tells the two passes apart although both make the same virtual calls.
        g_calls.push_back(std::string(CQVObject::m_pDisplayUpdateScript ? "show " : "apply ") +
                          what + " (" + this->GetName() + ")");
    }
};

// The engine creates objects through the factory, so replacing these methods is enough to have the
// units filled with recording objects. Both CreateAttribute overloads are needed: one left out
// would make plain attributes on that path and lose their calls.
class RecordingFactory : public CQVClassFactory {
  public:
    CQVEntity* CreateEntity(const char* name, CQVObject* owner, uint32_t id) override {
        return new Recording<CQVEntity>(name, owner, id);
    }
    CQVAttribute* CreateAttribute(const char* name, CQVObject* owner, uint32_t id) override {
        return new Recording<CQVAttribute>(name, owner, id);
    }
    CQVAttribute* CreateAttribute(const char* name, CQVEntity* owner, uint32_t id) override {
        return new Recording<CQVAttribute>(name, owner, id);
    }
    CQVSubjectArea* CreateSubjectArea(const char* name, CQVObject* owner, uint32_t id) override {
        return new Recording<CQVSubjectArea>(name, owner, id);
    }
    CQVStoredDisplay* CreateStoredDisplay(const char* name, CQVSubjectArea* owner,
                                          uint32_t id) override {
        return new Recording<CQVStoredDisplay>(name, owner, id);
    }
};

TEST_P(UpdateTest, ApplyDispatchesToTheOverriddenVirtualsInOneTransaction) {
    SeedSales();
    QVShutdown();
    // Declared before the scope and so destroyed after it: the factory is still there when the
    // scope ends. The scope is set before Begin, so that the session's objects come from this
    // factory.
    RecordingFactory factory;
    FactoryScope scope(this, &factory);
    Begin("alice", kAlicePassword);
    CQVObject *orders = nullptr, *stock = nullptr;
    ASSERT_TRUE(OpenOrdersIntoStock(&orders, &stock));
    ShapeSource(orders);
    // Cleared after opening and shaping, so that calls made while the source was prepared cannot
    // pass for calls of the update.
    g_calls.clear();
    // The callback goes on the factory in use; set on the default factory it would not belong to
    // this one.
    factory.m_pfnUpdateCallback = ReviewCallback;
    g_review = [&](const Review&) -> KDMURC { return 0; };
    ASSERT_EQ(repository->Update(stock, orders, 1, 0, nullptr, nullptr), 0);
    // Looks for the call anywhere in the record. The test asks that each override is reached in
    // both passes, not in which order.
    auto reached = [&](const std::string& call) {
        return std::find(g_calls.begin(), g_calls.end(), call) != g_calls.end();
    };
    // The dry run and the apply reach the same overrides.
    for (const char* mode : {"show ", "apply "})
        for (const char* call :
             {"create (Billing)", "create (Order)", "delete (Sku)", "property Definition (Item)",
              "physical A buyer (Item)", "feature in Display1 (Item)", "add Order (Billing)",
              "remove Item (<Main Subject Area>)", "create (Display1)"}) {
            SCOPED_TRACE(std::string(mode) + call);
            EXPECT_TRUE(reached(std::string(mode) + call));
        }
    // What the apply wrote, read back by an independent client.
    const std::string stockId = std::to_string(ids["stock"]);
    EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE unit_id = " + stockId +
                   " AND class_id = 5 ORDER BY name"),
              "Item\nOrder\nOrder Line");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE id = " + std::to_string(ids["item"])), "1")
        << "paired by name: kept";
    // The attributes now match the source's: 'Sku' has been deleted, and 'Id' and 'Name' are
    // created below the row of 'Item' that was kept.
    EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE container_id = " +
                   std::to_string(ids["item"]) + " ORDER BY name"),
              "Id\nName");
    EXPECT_EQ(Rows("SELECT value FROM qv_textprop WHERE prop_id = 3 AND object_id = " +
                   std::to_string(ids["item"])),
              "A buyer");
    EXPECT_EQ(Rows("SELECT o.name FROM qv_member m JOIN qv_object s ON s.id = m.sa_id JOIN "
                   "qv_object o ON o.id = m.member_id WHERE s.unit_id = " +
                   stockId + " AND s.name = 'Billing' ORDER BY o.name"),
              "Item\nOrder");
    EXPECT_EQ(Rows("SELECT o.name FROM qv_member m JOIN qv_object s ON s.id = m.sa_id JOIN "
                   "qv_object o ON o.id = m.member_id WHERE s.unit_id = " +
                   stockId + " AND s.name = '<Main Subject Area>' ORDER BY o.name"),
              "Order\nOrder Line")
        << "Item left the main subject area";
    EXPECT_EQ(Rows("SELECT o.name || '|' || f.x1 || '|' || f.x2 FROM qv_feature f JOIN qv_object "
                   "o ON o.id = f.object_id JOIN qv_object d ON d.id = f.display_id WHERE "
                   "d.unit_id = " +
                   stockId + " ORDER BY o.name"),
              "Item|10|120\nOrder|200|320");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE unit_id = " +
                   std::to_string(ids["orders"]) + " AND name = 'Item'"),
              "0")
        << "the source is not written";
    // The twins are gone; the source objects keep the ids they were given.
    EXPECT_EQ(Find(orders, "Item")->GetTwin(), nullptr);
    // The source object started as 'Customer' with an id of its own. Pairing gave it the id of the
    // target's 'Item', and it keeps this in memory after the update.
    EXPECT_EQ(Find(orders, "Item")->GetId(), ids["item"]);
    // After a successful apply the target stays usable. A failed one would have set this bit, and
    // further updates would be refused.
    EXPECT_EQ(stock->GetStateWord() & QV_STATE_STALE, 0);
}

// An apply is one transaction that creates, changes and deletes objects of the target diagram:
// the diagram's own row, never updated since the seed, then tells when and by whom it last
// changed (the time of the apply and the login that ran it), set by one statement however many
// of its objects the apply wrote, and keeps its change number, so that a load of what changed
// since a version reads no more than before. The source, which the apply only reads, keeps its
// marks.
TEST_P(UpdateTest, TheApplyRecordsTheTargetsLastUpdateOnce) {
    SeedSales();
    QVShutdown();
    const std::string stock = std::to_string(ids["stock"]), orders = std::to_string(ids["orders"]);
    // Joins the mark's three columns into one string. COALESCE is needed because in SQL a null
    // would make the whole joined text null; a unit with no update yet reads as "-|0|" and its
    // change number.
    auto marks = [&](const std::string& unit) {
        return Rows("SELECT COALESCE(updated_by, '-') || '|' || COALESCE(updated_at, 0) || '|' || "
                    "change_seq FROM qv_object WHERE id = " +
                    unit);
    };
    const std::string stockChange = Rows("SELECT change_seq FROM qv_object WHERE id = " + stock);
    ASSERT_EQ(marks(stock), "-|0|" + stockChange) << "never updated since the seed";
    const std::string ordersMarks = marks(orders);
    // Starts watching the unit's row before the update, so that StampsNoted can count the
    // statements that set the mark.
    NoteStampsOf(ids["stock"]);
    Begin("alice", kAlicePassword);
    CQVObject *source = nullptr, *target = nullptr;
    ASSERT_TRUE(OpenOrdersIntoStock(&source, &target));
    ShapeSource(source);
    // Every update of the review is taken, deletions included.
    QVDefaultClassFactory()->m_pfnUpdateCallback = ReviewCallback;
    g_review = [](const Review&) -> KDMURC { return 0; };
    {
        // Holds the clock still for the update, so the stored time can be compared exactly. It is
        // set in milliseconds and the row holds seconds: 2,000,000,000,000 becomes 2,000,000,000.
        // The block ends the pin before the checks.
        const PinnedClock clock(2'000'000'000'000);
        ASSERT_EQ(repository->Update(target, source, 1, 0, nullptr, nullptr), 0);
    }
    // What the apply wrote: objects created and changed, "Sku" deleted.
    EXPECT_GT(std::stoi(Rows("SELECT COUNT(*) FROM qv_object WHERE unit_id = " + stock +
                             " AND id <> " + stock + " AND change_seq > " + stockChange)),
              5);
    // The one deletion recorded is that of 'Sku'. 'Item' itself is paired by name and stays.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_deletion WHERE unit_id = " + stock), "1");
    EXPECT_EQ(marks(stock), "alice|2000000000|" + stockChange);
    EXPECT_EQ(StampsNoted(), "1") << "one statement set the diagram's update mark";
    EXPECT_EQ(marks(orders), ordersMarks);
}

// A host's entity that keeps itself: its delete shows an update of its own and writes nothing,
// and its text-property writes are silent.
class KeepingEntity : public CQVEntity {
  public:
    using CQVEntity::CQVEntity;
    // In the dry run the script pointer is set, and the override adds a delete of its own making
    // to it. In the apply the pointer is null, so it does nothing and reports success, and the
    // entity's row stays.
    KDMRC ServerDelete() override {
        if (m_pDisplayUpdateScript) AddToScript(m_pClassFactory->CreateDoDelete(this));
        return 0;
    }
    // Reports success without calling the base, so a changed text property neither appears in the
    // review nor reaches the database.
    KDMRC ServerSetProperty(const char*) override { return 0; }
};

// Replaces entities alone; attributes, subject areas and displays keep the behaviour of the base
// factory.
class KeepingFactory : public CQVClassFactory {
  public:
    CQVEntity* CreateEntity(const char* name, CQVObject* owner, uint32_t id) override {
        return new KeepingEntity(name, owner, id);
    }
};

TEST_P(UpdateTest, AnOverrideShowsItsOwnUpdateOrNone) {
    SeedSales();
    QVShutdown();
    KeepingFactory factory;
    FactoryScope scope(this, &factory);
    Begin("alice", kAlicePassword);
    CQVObject *orders = nullptr, *stock = nullptr;
    ASSERT_TRUE(OpenOrdersIntoStock(&orders, &stock));
    ShapeSource(orders);
    factory.m_pfnUpdateCallback = ReviewCallback;
    g_review = [&](const Review& r) -> KDMURC {
        const std::vector<std::string> lines = Descriptions(r.first);
        for (const std::string& line : lines)
            EXPECT_EQ(line.find("{\\uDefinition"), std::string::npos) << "a silent override";
        // "Item" is paired by name with the source's renamed "Customer"; "Order Line" is new.
        // No entity of Stock is deleted, so take the delete an entity override shows: none. Its
        // attribute "Sku" goes through the base delete.
        const HQVITEM sku = ItemOf(r.first, "{\\bDelete\\} Attribute 'Item.Sku'");
        // Property 10 is 0 for an update that the base operation showed; it is filled when an
        // override adds an update of its own, as the second half of this test checks.
        EXPECT_EQ(Prop(sku, 10), 0u);
        return 0;
    };
    ASSERT_EQ(repository->Update(stock, orders, 1, 0, nullptr, nullptr), 0);
    EXPECT_EQ(
        Rows("SELECT COUNT(*) FROM qv_textprop WHERE object_id = " + std::to_string(ids["item"])),
        "0")
        << "the silent override wrote nothing";
    CloseAll();

    // Against "Orders" itself, Stock's "Item" has no partner: its delete is the override's.
    ASSERT_EQ(QVObjectAllocateClosed(ids["Sales"], repoHandle, &library), 0);
    ASSERT_TRUE(OpenOrdersIntoStock(&orders, &stock));
    CQVObject* item = Find(stock, "Item");
    // The source is not shaped this time, so it holds 'Customer' and no 'Item'. Under the name
    // "Kept", Stock's entity matches nothing by name either, and the engine asks for its delete.
    item->SetName("Kept");
    g_review = [&](const Review& r) -> KDMURC {
        // The item carries two updates: property 2 is its own, and property 10 the one that the
        // override put into the script. They have to be different updates, while object and kind
        // still describe the delete of 'Kept'.
        const HQVITEM shown = ItemOf(r.first, "{\\bDelete\\} Entity 'Kept'");
        EXPECT_NE(Prop(shown, 10), 0u) << "the dispatched update";
        EXPECT_NE(Prop(shown, 10), Prop(shown, 2)) << "its own update";
        EXPECT_EQ(Prop(shown, 1), 2u);
        EXPECT_EQ(Prop(shown, 5), 1u);
        EXPECT_EQ(QVObjectName(static_cast<HQVOBJ>(Prop(shown, 0))), std::string("Kept"));
        return 0;
    };
    ASSERT_EQ(repository->Update(stock, orders, 1, 0, nullptr, nullptr), 0);
    EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE id = " + std::to_string(ids["item"])), "Item")
        << "kept by the override, not renamed: renames are in the stock, not the source";
}

TEST_P(UpdateTest, ObjectUpdateWritesTheDifferencesOfTwoLists) {
    BeginSeeded();
    HQVOBJ profiles = 0, work = 0;
    ASSERT_EQ(QVListObjectAllocate("Permission Profile", "Permission Profiles", &profiles), 0);
    ASSERT_EQ(QVObjectOpen(profiles, QV_OPEN_CONTENTS | QV_OPEN_READWRITE), 0);
    // The copy is edited and the list it came from stays as loaded, so the update below has two
    // states to compare.
    ASSERT_EQ(QVObjectCopy(profiles, &work, 1), 0);
    HQVOBJ designer = 0, reader = 0;
    for (uint32_t i = 0; i < QVObjectSize(work); ++i) {
        const HQVOBJ h = QVObjectSelect(work, i);
        if (std::string(QVObjectName(h)) == "Designer") designer = h;
        if (std::string(QVObjectName(h)) == "Reader") reader = h;
    }
    ASSERT_TRUE(designer && reader);
    // The number before the text is its length: 9 for "Designers", and 6 for "Robert" further
    // down.
    ASSERT_EQ(QVPropertySet(designer, "Name", QV_PROP_TEXT, 9, "Designers"), 0);
    ASSERT_EQ(QVObjectDelete(reader), 0) << "a copy only leaves its list";
    const std::string before = Snapshot();

    std::vector<std::string> shown;
    g_review = [&](const Review& r) -> KDMURC {
        // The review's lines are kept outside the lambda, so they can be checked after the call
        // has returned.
        shown = Descriptions(r.first);
        // Compares the objects behind the handles, not the handle values, which need not be the
        // same for one object.
        EXPECT_EQ(CQVObject::Deref(r.object, QV_CLASS_ANY),
                  CQVObject::Deref(profiles, QV_CLASS_ANY));
        return 2;
    };
    // A declined review is reported here as 1, unlike Update, which returns the review's own
    // answer of 2. The source list comes first and the target second, the reverse of Update.
    EXPECT_EQ(QVObjectUpdate(0, work, profiles, ReviewCallback, 0, 0, 0, 0), 1) << "declined";
    EXPECT_EQ(shown,
              (std::vector<std::string>{"{\\bUpdate\\} Permission Profile 'Designers': {\\uName\\} "
                                        "'Designer' -> 'Designers'",
                                        "{\\bDelete\\} Permission Profile 'Reader'"}));
    EXPECT_EQ(Snapshot(), before);
    // With no callback there is nobody to decline, and the differences are written at once.
    EXPECT_EQ(QVObjectUpdate(0, work, profiles, nullptr, 0, 0, 0, 0), 0);
    // The pattern would also match a leftover "Designer", so the result shows that the profile was
    // renamed and not added a second time.
    EXPECT_EQ(Rows("SELECT o.name FROM qv_object o JOIN qv_profile p ON p.profile_id = o.id "
                   "WHERE o.name LIKE 'De%' OR o.name = 'Reader' ORDER BY o.name"),
              "Default\nDesigners");
    // Deleting the profile takes its assignments along, so no row is left that names a profile
    // which no longer exists.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_assignment WHERE profile_id = " +
                   std::to_string(ids["Reader"])),
              "0");
    EXPECT_EQ(QVObjectUpdate(0, profiles, profiles, nullptr, 0, 0, 0, 0), 40);
    // The copy goes first, and the list is closed before its handle is dropped.
    QVObjectDrop(work);
    QVObjectClose(profiles);
    QVObjectDrop(profiles);
    CloseAll();
    QVShutdown();

    // Only the owner or an administrator: nothing is written for anyone else.
    Begin("bob", kBobPassword);
    HQVOBJ users = 0;
    ASSERT_EQ(QVListObjectAllocate("User", "Users", &users), 0);
    ASSERT_EQ(QVObjectOpen(users, QV_OPEN_CONTENTS | QV_OPEN_READWRITE), 0);
    ASSERT_EQ(QVObjectCopy(users, &work, 1), 0);
    // Changes the copy in memory, which Bob is free to do; the refusal comes when he tries to
    // write it.
    ASSERT_EQ(QVPropertySet(QVObjectSelect(work, 1), "Name", QV_PROP_TEXT, 6, "Robert"), 0);
    const std::string unchanged = Snapshot();
    // The 38 is the refusal itself. Had the review, which still answers 2, decided the matter, the
    // result would have been 1.
    EXPECT_EQ(QVObjectUpdate(0, work, users, ReviewCallback, 0, 0, 0, 0), 38);
    EXPECT_EQ(Snapshot(), unchanged);
    QVObjectDrop(work);
    QVObjectClose(users);
    QVObjectDrop(users);
}

// A host whose server operations go on whatever their writes answer.
template <class Base> class Ignoring : public Base {
  public:
    using Base::Base;
    using Base::ServerCreate;
    // The base operation runs first, as the argument of Ignore, and so its write is really tried;
    // then its result is replaced by 0. With these overrides the engine cannot learn of a failed
    // write from what the virtuals return.
    KDMRC ServerCreate() override { return Ignore(Base::ServerCreate()); }
    KDMRC ServerDelete() override { return Ignore(Base::ServerDelete()); }
    KDMRC ServerSetProperty(const char* name) override {
        return Ignore(Base::ServerSetProperty(name));
    }
    KDMRC ServerSetPhysicalProp(CQVProperty* property) override {
        return Ignore(Base::ServerSetPhysicalProp(property));
    }
    KDMRC ServerSetFeature(unsigned short id, int instance, CQVObject* display) override {
        return Ignore(Base::ServerSetFeature(id, instance, display));
    }
    KDMRC ServerAddMember(CQVObject* member) override {
        return Ignore(Base::ServerAddMember(member));
    }
    KDMRC ServerRemoveMember(CQVObject* member) override {
        return Ignore(Base::ServerRemoveMember(member));
    }

  private:
    static KDMRC Ignore(KDMRC) { return 0; }
};

// Covers the same five creations as the recording factory, so that a failed write on any of these
// objects is swallowed by its host class.
class IgnoringFactory : public CQVClassFactory {
  public:
    CQVEntity* CreateEntity(const char* name, CQVObject* owner, uint32_t id) override {
        return new Ignoring<CQVEntity>(name, owner, id);
    }
    CQVAttribute* CreateAttribute(const char* name, CQVObject* owner, uint32_t id) override {
        return new Ignoring<CQVAttribute>(name, owner, id);
    }
    CQVAttribute* CreateAttribute(const char* name, CQVEntity* owner, uint32_t id) override {
        return new Ignoring<CQVAttribute>(name, owner, id);
    }
    CQVSubjectArea* CreateSubjectArea(const char* name, CQVObject* owner, uint32_t id) override {
        return new Ignoring<CQVSubjectArea>(name, owner, id);
    }
    CQVStoredDisplay* CreateStoredDisplay(const char* name, CQVSubjectArea* owner,
                                          uint32_t id) override {
        return new Ignoring<CQVStoredDisplay>(name, owner, id);
    }
};

// Fails the n-th write of the apply for n = 1, 2, ... (then in steps) until the update goes
// through; after each failure the rows of both units are as before and both units are stale.
void UpdateTest::FailEachWrite(long step) {
    Begin("alice", kAlicePassword);
    const std::string before = Snapshot();
    long n = 1;
    // Tries each of the first twelve writes and then jumps. With a step of 13 the runs fail at 1,
    // 2, ... 12, 25, 38 and so on, which keeps the number of updates small. The limit of 400 ends
    // the loop if no update ever succeeds.
    for (; n < 400; n += n < 12 ? 1 : step) {
        CQVObject *orders = nullptr, *stock = nullptr;
        ASSERT_TRUE(OpenOrdersIntoStock(&orders, &stock));
        ShapeSource(orders);
        // Armed right before the update and switched off right after it, so that opening, closing
        // and the snapshots do not use up the count.
        QVTestFailAfterWrites(n);
        const KDMRC rc =
            repository->Update(stock, orders, 1, QV_UPDATE_NO_REVIEW, nullptr, nullptr);
        QVTestFailAfterWrites(0);
        // The update made fewer than n writes and so met no failure. It is the run that commits,
        // and the loop ends with its changes in the database.
        if (rc == 0) break;
        EXPECT_EQ(Snapshot(), before) << "failing write " << n;
        EXPECT_NE(stock->GetStateWord() & QV_STATE_STALE, 0);
        // The source becomes stale as well, although its rows are not written: the apply works on
        // both units in memory, and after a failure neither may be used further.
        EXPECT_NE(orders->GetStateWord() & QV_STATE_STALE, 0);
        // The failure switch is off by now, so this refusal comes from the stale state alone.
        EXPECT_EQ(repository->Update(stock, orders, 1, QV_UPDATE_NO_REVIEW, nullptr, nullptr), 44)
            << "stale units are not updated again";
        CloseAll();
        // CloseAll ends this round's objects, so the next round allocates the library again and
        // opens both units afresh.
        ASSERT_EQ(QVObjectAllocateClosed(ids["Sales"], repoHandle, &library), 0);
        if (HasFailure()) return;
    }
    // Also catches an update that reports success in spite of a failed write: the loop would then
    // end at a small n.
    EXPECT_GT(n, 12) << "the apply writes more than a dozen times";
    // Shows that the last run did commit. If the loop had run into its limit, the rows would still
    // be as before and this would fail.
    EXPECT_NE(Snapshot(), before);
}

TEST_P(UpdateTest, AFailingWriteRollsBackBothUnits) {
    SeedSales();
    QVShutdown();
    FailEachWrite(13);
}

TEST_P(UpdateTest, AFailedWriteAHostIgnoresRollsBackAllTheSame) {
    SeedSales();
    QVShutdown();
    IgnoringFactory factory;
    // With this factory the virtuals answer 0 even for the failed write, so the engine has to
    // notice the failure at the write itself. Otherwise it would commit the rest, and
    // FailEachWrite would stop at its first round.
    FactoryScope scope(this, &factory);
    FailEachWrite(17);
}

TEST_P(UpdateTest, AKillDuringTheApplyLeavesTheDatabaseUnchanged) {
    SeedSales();
    // The parent ends its session before the first fork, so that no child shares it; UpdateInChild
    // begins one of its own.
    QVShutdown();
    const std::string before = Snapshot();
    bool killed = false;
    // Doubles to cover a long apply in few children: 1, 3, 7, 15, 31 and so on up to 2047.
    for (long n = 1; n < 4000; n = n * 2 + 1) {
        // A fork copies the stdio buffers too. Emptying them first keeps output still pending in
        // the parent from being printed a second time by the child.
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // Leaves with _exit, so the child runs neither the rest of the test nor the exit handlers
        // and static destructors it inherited.
        if (child == 0) _exit(UpdateInChild(n));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The exit code below has a meaning only if the child ended by exiting; a crash by a
        // signal stops the test here.
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        if (code == 0) break; // the update went through before the n-th write
        // Any other code means that the child failed in a step of its own, and the database would
        // then be unchanged for the wrong reason.
        ASSERT_EQ(code, 99) << "killed at write " << n;
        killed = true;
        EXPECT_EQ(Snapshot(), before) << "killed at write " << n;
        if (HasFailure()) return;
    }
    // Guards against an empty test: without this, a seam that never fired would let the first
    // child succeed and the loop end with no kill tried.
    EXPECT_TRUE(killed);
    EXPECT_NE(Snapshot(), before) << "the last child applied";
}

// --- Diffs and two-way scripts ------------------------------------------------------------------
TEST_P(UpdateTest, DiffsShowOnlyAndPairTwoLists) {
    SeedSales();
    // Two versions of "Orders", each renaming "Customer" (same origin) its own way.
    for (const std::string& sql :
         ConflictingVersionStatements(std::to_string(ids["Sales"]), std::to_string(ids["orders"]),
                                      std::to_string(ids["cust"])))
        Rows(sql);
    QVShutdown();
    Begin("alice", kAlicePassword);
    const std::string before = Snapshot();

    // One way: what turns "Stock" into "Orders"; nothing written, the review's answer returned.
    g_review = [&](const Review& r) -> KDMURC {
        // The source is not shaped here, so the difference is the same 18 items that the display
        // test lists one by one.
        EXPECT_EQ(r.first->nCount, 18u);
        EXPECT_EQ(r.second, nullptr);
        EXPECT_EQ(QVUpdateDisplayGetProp(r.first->pItems[0], 1), 1u);
        return 2;
    };
    // The diff names the source first and the target second, the other way round from Update. The
    // 2 is the review's answer passed through.
    EXPECT_EQ(QVDiagramDiff(ids["orders"], ids["stock"], ReviewCallback, 0, 0, 0, nullptr), 2);
    // With no callback there is nobody to show the difference to, and the call succeeds.
    EXPECT_EQ(QVDiagramDiff(ids["orders"], ids["stock"], nullptr, 0, 0, 0, nullptr), 0);
    // The same error stands for two cases: a diagram id that is not there, and, with the fourth
    // argument set, two diagrams without a common ancestor.
    EXPECT_EQ(QVDiagramDiff(ids["orders"], 987654, ReviewCallback, 0, 0, 0, nullptr), 36);
    EXPECT_EQ(QVDiagramDiff(ids["orders"], ids["stock"], ReviewCallback, 1, 0, 0, nullptr), 36)
        << "no common ancestor";

    // Against the common ancestor: two lists; the renames pair and conflict, the deletes of
    // what neither version has pair without conflict.
    g_review = [&](const Review& r) -> KDMURC {
        EXPECT_NE(r.second, nullptr);
        EXPECT_NE(r.opposing, 0u);
        EXPECT_EQ(QVUpdateScriptIs2WayConflicts(r.script), 1);
        EXPECT_EQ(QVUpdateScriptIs2WayConflicts(r.opposing), 1);
        EXPECT_EQ(Descriptions(r.first),
                  (std::vector<std::string>{
                      "{\\bUpdate\\} Entity 'Client': {\\uName\\} 'Customer' -> 'Client'",
                      "{\\bDelete\\} Entity 'Order'", "{\\bDelete\\} Entity 'Order Line'"}));
        const HQVITEM left = ItemOf(r.first, "{\\bUpdate\\} Entity 'Client'");
        const HQVITEM right = ItemOf(r.second, "{\\bUpdate\\} Entity 'Buyer'");
        // The pairing is mutual: each rename's property 8 is the item on the other list. Both
        // change the name of the same ancestor's 'Customer', one to 'Client' and one to 'Buyer',
        // and so they conflict.
        EXPECT_EQ(Prop(left, 8), right);
        EXPECT_EQ(Prop(right, 8), left);
        EXPECT_EQ(QVUpdateIsInConflict(static_cast<HQVUPDATE>(Prop(left, 2))), 1);
        EXPECT_EQ(QVUpdateIsHighestLevelConverse(static_cast<HQVUPDATE>(Prop(left, 2))), 1);
        const HQVITEM deleted = ItemOf(r.first, "{\\bDelete\\} Entity 'Order'");
        // Both versions lack 'Order', so the two deletes pair but want the same result, and there
        // is nothing to resolve.
        EXPECT_NE(Prop(deleted, 8), 0u);
        EXPECT_EQ(QVUpdateIsInConflict(static_cast<HQVUPDATE>(Prop(deleted, 2))), 0);
        // Toggling one side off ends the conflict.
        EXPECT_EQ(QVUpdateDisplaySetProp(left, 7, 1), 0);
        // Here the notification gets both lists and both scripts, since turning off the left
        // rename changes the state of its partner on the right.
        r.toggled(r.first, r.script, r.second, r.opposing);
        EXPECT_EQ(QVUpdateIsInConflict(static_cast<HQVUPDATE>(Prop(right, 2))), 0);
        return 0;
    };
    EXPECT_EQ(QVDiagramDiff(90000, 90002, ReviewCallback, 1, 0, 0, nullptr), 0);
    // Conflicts only: the lists hold the conflicting items alone.
    g_review = [&](const Review& r) -> KDMURC {
        EXPECT_EQ(QVAbbreviateDisplay(r.script), 1);
        EXPECT_EQ(Descriptions(r.first),
                  (std::vector<std::string>{
                      "{\\bUpdate\\} Entity 'Client': {\\uName\\} 'Customer' -> 'Client'"}));
        EXPECT_EQ(Descriptions(r.second),
                  (std::vector<std::string>{
                      "{\\bUpdate\\} Entity 'Buyer': {\\uName\\} 'Customer' -> 'Buyer'"}));
        return 0;
    };
    // The 0x04 asks for the abbreviated display. The two deletes pair without conflict and drop
    // out, which leaves one rename on each side.
    EXPECT_EQ(QVDiagramDiff(90000, 90002, ReviewCallback, 1, 0x04, 0, nullptr), 0);
    EXPECT_EQ(Snapshot(), before) << "a diff writes nothing";

    // The plug-in repository's Diff of two open units shows through the factory's callback.
    CQVObject* ordersUnit = Open("orders", false);
    CQVObject* stockUnit = Open("stock", false);
    // This Diff takes no callback of its own, unlike QVDiagramDiff above, so the review has to be
    // installed on the factory.
    QVDefaultClassFactory()->m_pfnUpdateCallback = ReviewCallback;
    g_review = [&](const Review& r) -> KDMURC {
        EXPECT_EQ(r.first->nCount, 18u);
        return 0;
    };
    EXPECT_EQ(repository->Diff(ordersUnit, stockUnit, 0, nullptr), 0);
    EXPECT_EQ(Snapshot(), before);
}

TEST_P(UpdateTest, UpdateRefusesUnitsItMayNotWrite) {
    // Both units are opened without the flag that the tests use for a unit to be written, so that
    // each refusal can be met in turn: no lock, the same unit twice, a unit that is not open, and
    // a stale one.
    BeginSeeded();
    CQVObject* orders = Open("orders", false);
    CQVObject* stock = Open("stock", false);
    ASSERT_TRUE(orders && stock);
    EXPECT_EQ(repository->Update(stock, orders, 1, 0, nullptr, nullptr), 37) << "not locked";
    EXPECT_EQ(repository->Update(stock, stock, 1, 0, nullptr, nullptr), 40);
    CQVDefaultUnit* loose = new CQVDefaultUnit(QV_CLASS_DIAGRAM, nullptr, nullptr);
    EXPECT_EQ(repository->Update(loose, orders, 1, 0, nullptr, nullptr), 36) << "not open";
    loose->Drop();
    // With the lock held, the 37 of the first call no longer applies, so the last check can only
    // meet the stale state.
    ASSERT_EQ(stock->Lock(nullptr, "Design"), 0);
    opened[1].second = true;
    // The bit is added to the word and the other state bits stay. The cast is needed because the
    // OR of two short values yields an int.
    stock->SetStateWord(static_cast<unsigned short>(stock->GetStateWord() | QV_STATE_STALE));
    EXPECT_EQ(repository->Update(stock, orders, 1, 0, nullptr, nullptr), 44);
}

// Runs every test of the suite once for each entry of AllKinds(), with the test's name extended by
// KindName.
INSTANTIATE_TEST_SUITE_P(Kinds, UpdateTest, AllKinds(), KindName);

} // namespace
} // namespace omtest
