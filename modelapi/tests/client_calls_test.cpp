// The client walks over a registered host's model: the answers of every walk at its edges, the
// host calls each walk makes, the entries of each list, and the relationship answers by client
// version.
#include <string>
#include <vector>

#include "modelapi/tests/host_fixture.h"
#include "platform/win/module.h"

namespace {

using modelapi_test::HostTest;

// One entry as a walk hands it out. The three texts are copied into strings, so a Delivered stays
// usable after later calls; the copy needs non-null pointers, which is what HN_OK promises here.
struct Delivered {
    std::string group, name, text;
    char letter = 0;
    int value = 0;
};

// Collects a list's entries by calling HN_GetFirstProperty once and HN_GetNextProperty until the
// code is no longer HN_OK. Whichever code ends the loop, the entries gathered so far are returned,
// so an empty vector can mean an empty list or a failed first call.
std::vector<Delivered> Entries(CHNPropertyList* list) {
    std::vector<Delivered> out;
    int cursor = -1, value = 0;
    char *group, *name, *text;
    char letter;
    for (int code = HN_GetFirstProperty(list, &cursor, &group, &name, &letter, &value, &text);
         code == HN_OK;
         code = HN_GetNextProperty(list, &cursor, &group, &name, &letter, &value, &text)) {
        // The cursor is the zero-based place of the entry just delivered, so it equals the number
        // of entries stored before this one: 0 on the first pass, 1 on the second.
        EXPECT_EQ(cursor, static_cast<int>(out.size()));
        out.push_back({group, name, text, letter, value});
    }
    return out;
}

std::string TextOf(CHNPropertyList* list, const std::string& name) {
    for (const Delivered& d : Entries(list))
        if (d.name == name) return d.text;
    return "<none>";
}

TEST_F(HostTest, WithoutAHostEveryWalkAnswersNoHost) {
    int index = 7;
    // A non-null pointer that is never read through: it lets the check after HN_GetDiagram show
    // that a failing call sets the caller's list to null.
    CHNPropertyList* list = reinterpret_cast<CHNPropertyList*>(&index);
    EXPECT_EQ(HN_BuildDiagList(), HN_NO_HOST);
    EXPECT_EQ(HN_GetFirstDiagram(&index, &list), HN_NO_HOST);
    EXPECT_EQ(HN_GetDiagram(-1, &list), HN_NO_HOST);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(HN_GetFirstEntity(0, &index, &list), HN_NO_HOST);
    EXPECT_EQ(HN_GetFirstRelation(0, &index, &list, &index), HN_NO_HOST);
    // The failing walks must leave the caller's index alone, so it still holds the 7 it started
    // with.
    EXPECT_EQ(index, 7);
}

// The sample has three diagram slots with slot 1 empty. Walking goes from 0 straight to 2, because
// the library's copy keeps the host's numbering instead of closing the gap.
TEST_F(HostTest, DiagramWalkKeepsTheHostsSlots) {
    OpenAndBuild();
    EXPECT_EQ(host_->DiagramListRequests(), 1);
    int index = -1;
    CHNPropertyList* list = nullptr;
    ASSERT_EQ(HN_GetFirstDiagram(&index, &list), HN_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(TextOf(list, "DatabaseName"), "orders_db");
    ASSERT_EQ(HN_GetNextDiagram(&index, &list), HN_OK);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(TextOf(list, "DatabaseName"), "stock_db");
    EXPECT_EQ(HN_GetNextDiagram(&index, &list), HN_NO_MORE_ITEMS);
    // Slot 2 is the last, so going on from it is a normal end of walk, while 3 is outside the
    // array and is reported as a bad index.
    index = 3;
    EXPECT_EQ(HN_GetNextDiagram(&index, &list), HN_BAD_DIAGRAM);

    list = reinterpret_cast<CHNPropertyList*>(&index);
    EXPECT_EQ(HN_GetDiagram(-1, &list), HN_BAD_DIAGRAM);
    EXPECT_EQ(list, nullptr);
    // A direct fetch tells the two cases apart: slot 1 lies in range but is empty, slot 3 does not
    // exist.
    EXPECT_EQ(HN_GetDiagram(1, &list), HN_NO_MORE_ITEMS);
    EXPECT_EQ(HN_GetDiagram(3, &list), HN_BAD_DIAGRAM);
    ASSERT_EQ(HN_GetDiagram(2, &list), HN_OK);
    // The copy's set was built from its entries.
    ASSERT_NE(list->GetPropertySet(), nullptr);

    // A rebuild asks the host again and hands the host's items of the old copy back.
    int entity;
    ASSERT_EQ(HN_GetFirstEntity(0, &entity, &list), HN_OK);
    ASSERT_EQ(HN_BuildDiagList(), HN_OK);
    EXPECT_EQ(host_->DiagramListRequests(), 2);
    // Both diagrams of the old copy are handed back, one call each, though only diagram 0 had its
    // entities filled.
    EXPECT_EQ(kadmo::HostCalls("_API_FreeEntityList@8"), 2);
}

TEST_F(HostTest, EntityWalkFillsFromTheHostOnce) {
    OpenAndBuild();
    int index = -1;
    CHNPropertyList* list = nullptr;
    // Unlike HN_GetDiagram, the entity walk gives the same code for an empty diagram slot (1) and
    // one out of range (9).
    EXPECT_EQ(HN_GetFirstEntity(1, &index, &list), HN_BAD_DIAGRAM);
    EXPECT_EQ(HN_GetFirstEntity(9, &index, &list), HN_BAD_DIAGRAM);
    ASSERT_EQ(HN_GetFirstEntity(0, &index, &list), HN_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(TextOf(list, "PHYSICAL_NAME"), "CUSTOMER");
    // Slots [Customer, empty, Order, Note]: from 0 the next is slot 2.
    ASSERT_EQ(HN_GetNextEntity(0, &index, &list), HN_OK);
    EXPECT_EQ(index, 2);
    ASSERT_EQ(HN_GetNextEntity(0, &index, &list), HN_OK);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(HN_GetNextEntity(0, &index, &list), HN_NO_MORE_ITEMS);
    // Reaching the end leaves the index on the last entity delivered, not one past it.
    EXPECT_EQ(index, 3);
    index = 4;
    EXPECT_EQ(HN_GetNextEntity(0, &index, &list), HN_BAD_ENTITY);
    // HN_GetNextEntity does not accept -1 as "before the first"; a walk has to begin with
    // HN_GetFirstEntity.
    index = -1;
    EXPECT_EQ(HN_GetNextEntity(0, &index, &list), HN_BAD_ENTITY);
    ASSERT_EQ(HN_GetFirstEntity(0, &index, &list), HN_OK);
    // The second HN_GetFirstEntity is answered from the entities already held, so the host has
    // built the list just once.
    EXPECT_EQ(kadmo::HostCalls("_API_BuildEntityList@8"), 1);
}

TEST_F(HostTest, AttributeWalkAndFreshFetch) {
    OpenAndBuild();
    int index = -1;
    CHNPropertyList* list = nullptr;
    // Entity slots exist only after an entity walk has filled them, so even entity 0 is unknown at
    // this point.
    EXPECT_EQ(HN_GetFirstAttribute(0, 0, &index, &list), HN_BAD_ENTITY); // entities not filled
    ASSERT_EQ(HN_GetFirstEntity(0, &index, &list), HN_OK);
    EXPECT_EQ(HN_GetFirstAttribute(0, 1, &index, &list), HN_BAD_ENTITY); // empty slot

    // An entity whose host list stays empty asks the host on every call.
    EXPECT_EQ(HN_GetFirstAttribute(0, 3, &index, &list), HN_NO_MORE_ITEMS);
    EXPECT_EQ(HN_GetFirstAttribute(0, 3, &index, &list), HN_NO_MORE_ITEMS);
    // An empty result is not remembered as filled, so two calls on entity 3 cost two host
    // requests.
    EXPECT_EQ(kadmo::HostCalls("_API_BuildAttributeList@12"), 2);

    ASSERT_EQ(HN_GetFirstAttribute(0, 0, &index, &list), HN_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(TextOf(list, "PHYSICAL_NAME"), "CUST_ID");
    ASSERT_EQ(HN_GetNextAttribute(0, 0, &index, &list), HN_OK);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(TextOf(list, "PHYSICAL_NAME"), "CUST_NAME");
    EXPECT_EQ(HN_GetNextAttribute(0, 0, &index, &list), HN_NO_MORE_ITEMS);
    index = 2;
    EXPECT_EQ(HN_GetNextAttribute(0, 0, &index, &list), HN_BAD_ATTRIBUTE);
    // One property request for each of the two attributes delivered; the calls that ended or
    // failed added none.
    EXPECT_EQ(kadmo::HostCalls("_API_BuildAttributePropList@12"), 2);

    // A fresh fetch empties the list and has the host add the further entries.
    EXPECT_EQ(HN_GetAttribute(0, 0, 2, &list), HN_BAD_ATTRIBUTE);
    ASSERT_EQ(HN_GetAttribute(0, 0, 0, &list), HN_OK);
    // The rejected index 2 never reached the host: only the successful fetch counts.
    EXPECT_EQ(kadmo::HostCalls("_API_AddAttributeProps@12"), 1);
    const std::vector<Delivered> fresh = Entries(list);
    ASSERT_EQ(fresh.size(), 7u);
    EXPECT_EQ(fresh[0].group, "FORM_ATTRIB_INFO");
    EXPECT_EQ(fresh[0].letter, 'N');
    EXPECT_EQ(fresh[0].value, 1);
    EXPECT_EQ(fresh[1].name, "PHYSICAL_NAME");
    // The entity of another diagram, never filled, has no attribute slots.
    EXPECT_EQ(HN_GetAttribute(2, 0, 0, &list), HN_BAD_ENTITY);
}

TEST_F(HostTest, EntriesComeOutWithTextsNeverNull) {
    OpenAndBuild();
    int index;
    CHNPropertyList* list;
    ASSERT_EQ(HN_GetFirstEntity(0, &index, &list), HN_OK);
    ASSERT_EQ(HN_GetFirstAttribute(0, 0, &index, &list), HN_OK);
    ASSERT_EQ(HN_GetNextAttribute(0, 0, &index, &list), HN_OK);
    // Guards against a vacuous pass: without it the loop would succeed even if no "Default" entry
    // were delivered.
    bool sawEmpty = false;
    for (const Delivered& d : Entries(list)) {
        if (d.name == "Default") {
            EXPECT_EQ(d.letter, 'S');
            EXPECT_EQ(d.text, "");
            sawEmpty = true;
        }
        // Number entries carry their content in the value, yet their text must still be an empty
        // string and not null.
        if (d.letter == 'N') {
            EXPECT_EQ(d.text, "");
        }
    }
    EXPECT_TRUE(sawEmpty);

    // Shared entries (a list of valid values) follow the own entries.
    ASSERT_EQ(HN_GetAttribute(0, 2, 2, &list), HN_BAD_ATTRIBUTE);
    // Fills the attribute slots of entity 2. Slot 2, refused just above, can be reached afterwards
    // by stepping on from index 1.
    ASSERT_EQ(HN_GetFirstAttribute(0, 2, &index, &list), HN_OK);
    index = 1;
    ASSERT_EQ(HN_GetNextAttribute(0, 2, &index, &list), HN_OK);
    const std::vector<Delivered> status = Entries(list);
    ASSERT_EQ(status.size(), 8u);
    EXPECT_EQ(status[5].group, "COL_VLD_VALUE");
    EXPECT_EQ(status[7].name, "Closed");

    CHNPropertyList empty;
    int cursor = 5, value = 5;
    char letter = 'x';
    // Each output starts out non-zero, so the zeros and nulls below must come from the call
    // itself. Null texts are allowed here because the code is not HN_OK.
    char *group = &letter, *name = &letter, *text = &letter;
    EXPECT_EQ(HN_GetFirstProperty(&empty, &cursor, &group, &name, &letter, &value, &text),
              HN_NO_MORE_ITEMS);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(group, nullptr);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(letter, 0);
    EXPECT_EQ(value, 0);
}

TEST_F(HostTest, RelationshipAnswersByClientVersion) {
    OpenAndBuild();
    // The entity argument works both ways: the caller passes an entity id in and gets the answer
    // back in the same variable. Here 102 goes in and the parent's id 101 comes out.
    int index = -1, entity = 102;
    CHNPropertyList* list = nullptr;

    // No client yet: the parent's id.
    ASSERT_EQ(HN_GetFirstRelation(0, &index, &list, &entity), HN_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(entity, 101);

    ASSERT_EQ(HN_Connect(100, 1, 1), 1);
    // For a client of version 100 the answer says which end the passed entity is: 1 parent, 2
    // child, 3 both, 0 neither. Slot 0 joins parent 101 to child 102, so 101 gives 1, 102 gives 2
    // and 5 gives 0.
    const struct {
        int slot;
        int entityIn;
        int expected;
    } newer[] = {
        {0, 101, 1}, {0, 102, 2}, {0, 5, 0}, {2, 102, 3}, // parent and child are the same entity
        {3, 999, 2}, {3, 0, 0}, // no parent entry: only the child can match
    };
    for (const auto& c : newer) {
        // HN_GetNextRelation moves on from the given index, so slot 3 is reached from 2. Slot 0
        // has no predecessor and goes through HN_GetFirstRelation.
        index = c.slot == 0 ? -1 : c.slot - 1;
        // Must be set again on each pass, since the previous call replaced it with its answer.
        entity = c.entityIn;
        const int code = c.slot == 0 ? HN_GetFirstRelation(0, &index, &list, &entity)
                                     : HN_GetNextRelation(0, &index, &list, &entity);
        ASSERT_EQ(code, HN_OK) << c.slot;
        EXPECT_EQ(index, c.slot);
        EXPECT_EQ(entity, c.expected) << c.slot << " " << c.entityIn;
    }
    EXPECT_EQ(HN_GetNextRelation(0, &index, &list, &entity), HN_NO_MORE_ITEMS);
    index = 4;
    EXPECT_EQ(HN_GetNextRelation(0, &index, &list, &entity), HN_BAD_RELATION);
    EXPECT_EQ(kadmo::HostCalls("_API_BuildRelationList@8"), 1);

    // The first client gone, slot 0 is empty: the older answer, the parent's id (0 when the
    // relationship has no parent entry).
    ASSERT_EQ(HN_Connect(99, 2, 2), 1);
    // Client 2 stays connected in its own slot; disconnecting client 1 only empties slot 0.
    // Disconnecting also frees the diagram list, so it has to be built again before the next walk.
    ASSERT_EQ(HN_Disconnect(1, 1), 1);
    ASSERT_EQ(HN_BuildDiagList(), HN_OK);
    index = -1;
    entity = 102;
    ASSERT_EQ(HN_GetFirstRelation(0, &index, &list, &entity), HN_OK);
    EXPECT_EQ(entity, 101);
    index = 2;
    ASSERT_EQ(HN_GetNextRelation(0, &index, &list, &entity), HN_OK);
    EXPECT_EQ(entity, 0);
}

TEST_F(HostTest, RelationshipAttributes) {
    OpenAndBuild();
    int index = -1, entity = 0, cursor = -1, id = 0;
    CHNPropertyList* list;
    EXPECT_EQ(HN_GetFirstRelAttrib(0, 0, &cursor, &id), HN_BAD_RELATION); // not filled yet
    ASSERT_EQ(HN_GetFirstRelation(0, &index, &list, &entity), HN_OK);
    ASSERT_EQ(HN_GetFirstRelAttrib(0, 0, &cursor, &id), HN_OK);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(id, 9001);
    // At the end the cursor stays on the last attribute, as the entity walk's index does.
    EXPECT_EQ(HN_GetNextRelAttrib(0, 0, &cursor, &id), HN_NO_MORE_ITEMS);
    EXPECT_EQ(cursor, 0);
    // Slot 1 is empty and counts as a bad relationship; slot 2 holds one without attributes, which
    // is a normal end.
    EXPECT_EQ(HN_GetFirstRelAttrib(0, 1, &cursor, &id), HN_BAD_RELATION);
    EXPECT_EQ(HN_GetFirstRelAttrib(0, 2, &cursor, &id), HN_NO_MORE_ITEMS);
    ASSERT_EQ(HN_GetFirstRelAttrib(0, 3, &cursor, &id), HN_OK);
    ASSERT_EQ(HN_GetNextRelAttrib(0, 3, &cursor, &id), HN_OK);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(id, 9003);
    // Relationship 3 has two attributes, at cursors 0 and 1, so both 2 and -1 lie outside the
    // range HN_GetNextRelAttrib accepts.
    cursor = 2;
    EXPECT_EQ(HN_GetNextRelAttrib(0, 3, &cursor, &id), HN_BAD_RELATTRIB_CURSOR);
    cursor = -1;
    EXPECT_EQ(HN_GetNextRelAttrib(0, 3, &cursor, &id), HN_BAD_RELATTRIB_CURSOR);
    EXPECT_EQ(HN_GetFirstRelAttrib(1, 0, &cursor, &id), HN_BAD_DIAGRAM);
}

TEST_F(HostTest, DiagramAdditionAndRemovalKeepIndexes) {
    OpenAndBuild();
    auto* hostOrders = static_cast<CHNDiagramItem*>(kadmo::HostDiagrams()->Item(0));
    int index;
    CHNPropertyList* list;
    ASSERT_EQ(HN_GetFirstEntity(0, &index, &list), HN_OK);

    hn_string none("No Such Diagram");
    // A name that matches no diagram removes nothing.
    API_SendDiagramDeletion(&none);
    EXPECT_EQ(HN_GetDiagram(0, &list), HN_OK);

    hn_string orders("Orders");
    API_SendDiagramDeletion(&orders);
    // The slot is emptied, not closed up: index 0 now answers as an empty slot and the other
    // diagram is still found at 2.
    EXPECT_EQ(HN_GetDiagram(0, &list), HN_NO_MORE_ITEMS);
    EXPECT_EQ(kadmo::HostCalls("_API_FreeEntityList@8"), 1);
    EXPECT_EQ(HN_GetDiagram(2, &list), HN_OK);

    EXPECT_EQ(API_SendDiagramAddition(nullptr), -1);
    // An addition takes the lowest empty slot, here the one Orders has just left.
    EXPECT_EQ(API_SendDiagramAddition(hostOrders), 0);
    ASSERT_EQ(HN_GetDiagram(0, &list), HN_OK);
    EXPECT_EQ(TextOf(list, "DatabaseName"), "orders_db");

    hn_string stock("Stock");
    API_SendDiagramReplacement(stock);
    // After the replacement call the named diagram's slot is empty; the new version has to arrive
    // through an addition.
    EXPECT_EQ(HN_GetDiagram(2, &list), HN_NO_MORE_ITEMS);
    // Slots 1 and 2 are both empty, so the lower is used. The same host diagram is accepted again
    // though slot 0 already holds it.
    EXPECT_EQ(API_SendDiagramAddition(hostOrders), 1);
}

TEST_F(HostTest, LibraryThatDoesNotLoadIsReportedOnce) {
    OpenHost("no_such_library");
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "Unable to load library no_such_library");
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "legacyapi.DLL");
    EXPECT_EQ(desk::MessageBoxes()[0].type, 0x30u);
    // The window stays registered; walks that would need the host's functions answer no host.
    ASSERT_EQ(HN_BuildDiagList(), HN_OK);
    int index;
    CHNPropertyList* list;
    // The diagram walk works on the list already copied and needs none of the library's functions,
    // unlike the entity and relationship walks below.
    EXPECT_EQ(HN_GetFirstDiagram(&index, &list), HN_OK);
    EXPECT_EQ(HN_GetFirstEntity(0, &index, &list), HN_NO_HOST);
    EXPECT_EQ(HN_GetFirstRelation(0, &index, &list, &index), HN_NO_HOST);
    HN_FreeDiagList();
}

TEST_F(HostTest, LibraryMissingAFunctionIsReportedAndLeftUnloaded) {
    OpenHost("partialhost");
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "Unable to find function _API_AddAttributeProps@12 in partialhost");
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "legacyapi.DLL");
    EXPECT_EQ(desk::BeepCount(), 1);
    // The host runs in this process, so a null handle shows that the library is not left loaded
    // after the failed function lookup.
    EXPECT_EQ(GetModuleHandleA("partialhost"), nullptr);
    ASSERT_EQ(HN_BuildDiagList(), HN_OK);
    int index;
    CHNPropertyList* list;
    EXPECT_EQ(HN_GetFirstEntity(0, &index, &list), HN_NO_HOST);
}

} // namespace
