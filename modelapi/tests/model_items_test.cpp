// Model items: the stable-index object array, the host-crossing string, property lists and the
// sets they build, and the lookups of diagrams and entities.
#include <gtest/gtest.h>

#include <vector>

#include "modelapi/model_items.h"
#include "modelapi/tests/block_fixture.h"

namespace {

using modelapi_test::Fmt;

// A model item that counts its own destruction, which shows when an array deletes items and when
// it merely lets go of them. The counter belongs to the test and must outlive every item.
struct Counted : CHNModelItem {
    explicit Counted(int* deaths) : deaths(deaths) {}
    ~Counted() override { ++*deaths; }
    int* deaths;
};

TEST(ObjectArray, SlotsStayStable) {
    int deaths = 0;
    CHNObjectArray array;
    std::vector<Counted*> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(new Counted(&deaths));
        EXPECT_EQ(array.Add(items.back()), i);
    }
    // Remove hands the item back without deleting it, which is why it can be added again below.
    // The size stays 5 because the slot remains; only the live count drops.
    EXPECT_EQ(array.Remove(items[2]), items[2]);
    EXPECT_EQ(array.GetSize(), 5);
    EXPECT_EQ(array.GetLiveCount(), 4);
    EXPECT_EQ(array.Item(2), nullptr);
    // Add fills the empty slot before it grows the array, so the item returns to index 2.
    EXPECT_EQ(array.Add(items[2]), 2);
    EXPECT_EQ(array.GetSize(), 5);
    EXPECT_EQ(array.Find(items[4]), 4);
    EXPECT_EQ(array.Remove(nullptr), nullptr);

    // Out of range there is no slot at all.
    EXPECT_EQ(array.GetAt(-1), nullptr);
    EXPECT_EQ(array.GetAt(5), nullptr);
    // GetAt gives the address of the slot, hence the dereference, whereas Item gives the stored
    // pointer.
    EXPECT_EQ(*array.GetAt(4), items[4]);

    array.Delete(items[0]);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(array.Find(items[0]), -1);
    array.DeleteAll();
    // One death from Delete plus the four items still held. DeleteAll also gives up the storage,
    // so the capacity returns to 0.
    EXPECT_EQ(deaths, 5);
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetCapacity(), 0);
}

TEST(ObjectArray, GrowthSteps) {
    CHNObjectArray array;
    std::vector<int> capacities;
    for (int i = 0; i < 230; ++i) {
        const int before = array.GetCapacity();
        // Append takes a new slot even for null, so every pass adds one. The last steps are 193 +
        // 19 = 212 and 212 + 21 = 233, enough for 230 slots.
        array.Append(nullptr);
        if (array.GetCapacity() != before) capacities.push_back(array.GetCapacity());
    }
    // By 10 while a tenth is 10 or less, then by a tenth, truncated.
    EXPECT_EQ(capacities, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 121, 133,
                                            146, 160, 176, 193, 212, 233}));
}

TEST(HnString, AssignAppendCompare) {
    hn_string empty;
    EXPECT_TRUE(empty.Equals(""));
    // Null and "" both count as empty. An empty string's own text is null, so callers of GetText
    // must be ready for that.
    EXPECT_TRUE(empty.Equals(static_cast<const char*>(nullptr)));
    EXPECT_EQ(empty.GetText(), nullptr);

    hn_string abc("ABC");
    abc.Append("");
    abc.Append(static_cast<const char*>(nullptr));
    EXPECT_STREQ(abc.GetText(), "ABC");
    abc.Append("DEF");
    EXPECT_STREQ(abc.GetText(), "ABCDEF");
    EXPECT_EQ(abc.GetLength(), 6);
    // The source is the string being changed, so its six characters must survive the growth of the
    // buffer; the result is twelve long.
    abc.Append(abc);
    EXPECT_STREQ(abc.GetText(), "ABCDEFABCDEF");

    hn_string copy(abc);
    EXPECT_TRUE(copy.Equals(abc));
    // Assigning "" brings the string back to the empty state with a null text, not to a one-byte
    // buffer.
    copy.Assign("");
    EXPECT_EQ(copy.GetText(), nullptr);
    EXPECT_EQ(copy.GetLength(), 0);
    EXPECT_EQ(hn_string("order").CompareNoCase("ORDER"), 0);
    EXPECT_NE(hn_string("order").CompareNoCase("ORDERS"), 0);
    EXPECT_EQ(hn_string().CompareNoCase(nullptr), 0);

    hn_string room;
    char* buffer = room.Allocate(3);
    ASSERT_NE(buffer, nullptr);
    // The length is the requested 3 before anything is written, and the terminator already stands
    // behind those three characters.
    EXPECT_EQ(room.GetLength(), 3);
    EXPECT_EQ(buffer[3], 0);
}

TEST(PropertyList, BuildsOneSectionPerGroup) {
    CHNPropertyList list;
    list.AddTextEntry("ENT_PROP", "PHYSICAL_NAME", "CUSTOMER");
    list.AddNumberEntry("ATTRIB_INFO", "AttributeScale", 2);
    list.BuildPropertySet();
    CHNPropertySet* set = list.GetPropertySet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Header().sectionCount, 2u);
    CHNProperty* name = set->GetProperty(Fmt(0x92), 3);
    // The property id is the entry's place plus 3, counted through the whole list and not per
    // section: the first entry gets 3, and the second gets 4 although it is alone in its section.
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetType(), static_cast<DWORD>(VT_BSTR));
    EXPECT_STREQ(static_cast<const char*>(name->GetValue()), "CUSTOMER");
    // Pointer equality: the lookup by name reaches the very same property as the lookup by id.
    EXPECT_EQ(set->GetPropertyByName(Fmt(0x92), "PHYSICAL_NAME"), name);
    CHNProperty* scale = set->GetProperty(Fmt(0x93), 4);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->GetType(), static_cast<DWORD>(VT_I4));
    EXPECT_EQ(*static_cast<const int32_t*>(scale->GetValue()), 2);
}

TEST(PropertyList, UnknownGroupsAreLeftOutOfTheSet) {
    CHNPropertyList list;
    // The unknown group makes no section but still uses up place 0, so the next entry, at place 1,
    // gets id 1 + 3 = 4.
    list.AddTextEntry("NO_SUCH_GROUP", "X", "y");
    list.AddTextEntry("COL_PROP", "CD_PLB", "Label");
    list.BuildPropertySet();
    CHNPropertySet* set = list.GetPropertySet();
    EXPECT_EQ(set->Header().sectionCount, 1u);
    // The property id is the entry's place in the combined entries + 3, skipped ones counted.
    EXPECT_NE(set->GetProperty(Fmt(0x8D), 4), nullptr);
    EXPECT_EQ(set->GetProperty(Fmt(0x8D), 3), nullptr);
    EXPECT_EQ(CHNPropertyList::GroupIdByName("COL_PROP"), 0);
    // Failure has to be -1 because 0 is a real group id, as COL_PROP shows.
    EXPECT_EQ(CHNPropertyList::GroupIdByName("NO_SUCH_GROUP"), -1);
    EXPECT_EQ(FindGroupById(16)->name, std::string("RELATION"));
    EXPECT_EQ(FindGroupById(3), nullptr);
}

TEST(PropertyList, CopyKeepsOwnEntriesAndSharesSharedOnes) {
    CHNObjectArray shared;
    // Shared entries belong to this array, not to the lists that refer to them; the test deletes
    // them at its end.
    shared.Append(new CHNPropertyEntry("DIAG_PROP", "Shared", "s"));
    shared.Append(nullptr);
    CHNPropertyList source;
    source.AddTextEntry("DIAG_PROP", "DatabaseName", "orders");
    source.AddNumberEntry("DIAG_PROP", "Version", 3);
    source.AddSharedEntries(shared);
    source.RebuildCombined();

    CHNPropertyList copy;
    copy.AddTextEntry("DIAG_PROP", "Old", "gone");
    copy.CopyFrom(source);
    // CopyFrom replaces what the list held before instead of adding to it.
    EXPECT_EQ(copy.FindEntry("DIAG_PROP", "Old"), nullptr);
    CHNPropertyEntry* db = copy.FindEntry("DIAG_PROP", "DatabaseName");
    ASSERT_NE(db, nullptr);
    // Own entries are duplicated, so source and copy hold different objects for the same name.
    EXPECT_NE(db, source.FindEntry("DIAG_PROP", "DatabaseName"));
    // Two own entries and one shared; the null shared slot is left out.
    EXPECT_EQ(copy.Combined().GetSize(), 3);
    // The shared entry is the same object, not a duplicate.
    EXPECT_EQ(copy.Combined().Item(2), shared.Item(0));
    // Shared entries are not searched.
    EXPECT_EQ(copy.FindEntry("DIAG_PROP", "Shared"), nullptr);
    // CopyFrom builds the set itself: BuildPropertySet is never called in this test. The set does
    // include the shared entry that FindEntry passes over.
    ASSERT_NE(copy.GetPropertySet(), nullptr);
    EXPECT_NE(copy.GetPropertySet()->GetPropertyByName(Fmt(0x96), "Shared"), nullptr);

    copy.RemoveAllEntries();
    EXPECT_EQ(copy.GetPropertySet(), nullptr);
    EXPECT_EQ(copy.Combined().GetSize(), 0);
    shared.DeleteAll();
}

TEST(ModelItems, LookupsByIdAndRoleName) {
    CHNDiagramItem diagram;
    auto* a = new CHNEntityItem();
    a->m_entityId = 10;
    auto* b = new CHNEntityItem();
    b->m_entityId = 20;
    diagram.m_entities.Append(a);
    // An empty slot between the two entities, which the search must step over to reach the second.
    diagram.m_entities.Append(nullptr);
    diagram.m_entities.Append(b);
    EXPECT_EQ(diagram.FindEntityById(20), b);
    EXPECT_EQ(diagram.FindEntityById(30), nullptr);

    auto* plain = new CHNAttributeItem();
    auto* role = new CHNAttributeItem();
    role->m_properties.AddTextEntry("ATTRIB_INFO", "ROLE_NAME", "BUYER_ID");
    // The attribute without a ROLE_NAME entry comes first, so the lookup must pass it by. It must
    // not match the empty name either.
    b->m_attributes.Append(plain);
    b->m_attributes.Append(role);
    EXPECT_EQ(b->FindAttributeByRoleName("BUYER_ID"), role);
    // Role names are compared with regard to case.
    EXPECT_EQ(b->FindAttributeByRoleName("buyer_id"), nullptr);
    EXPECT_EQ(b->FindAttributeByRoleName(""), nullptr);

    // The diagram does not delete the host's entities.
    diagram.m_entities.RemoveAll();
    delete a;
    delete b;

    auto* r = new CHNRelationItem();
    r->m_count = 2;
    // The arrays are handed to the item and m_count tells their length. Deleting through the base
    // class must still run the derived destructor; no expectation follows, the test only exercises
    // that path.
    r->m_childNames = new hn_string[2]{hn_string("A"), hn_string("B")};
    r->m_parentNames = new hn_string[2]{hn_string("C"), hn_string("D")};
    r->m_attributeIds = new DWORD[2]{1, 2};
    CHNModelItem* item = r;
    delete item;
}

} // namespace

namespace {

// Builds 1, 2, 3 by adding at both ends, then removes the head and the tail so that the middle
// node must become both ends at once. The list holds addresses of the locals, not copies.
TEST(PointerList, RemovalRelinksNeighboursAndEnds) {
    int a = 1, b = 2, c = 3;
    CHNPointerList list;
    list.AddTail(&b);
    HNPOSITION head = list.AddHead(&a);
    HNPOSITION tail = list.AddTail(&c);
    EXPECT_EQ(list.GetCount(), 3);

    // GetNext and GetPrev return the current element and move the position on, which becomes null
    // past the end and stops the loop.
    auto walk = [&list](bool forward) {
        std::vector<int> out;
        HNPOSITION pos = forward ? list.GetHeadPosition() : list.GetTailPosition();
        while (pos)
            out.push_back(*static_cast<int*>(forward ? list.GetNext(pos) : list.GetPrev(pos)));
        return out;
    };
    EXPECT_EQ(walk(true), (std::vector<int>{1, 2, 3}));
    list.RemoveAt(head);
    // RemoveAt clears the caller's position, so a removed node cannot be used again through it.
    EXPECT_EQ(head, nullptr);
    list.RemoveAt(tail);
    EXPECT_EQ(walk(true), (std::vector<int>{2}));
    // Walking backwards checks the other set of links, which a forward walk would not notice being
    // wrong.
    EXPECT_EQ(walk(false), (std::vector<int>{2}));
    HNPOSITION none = nullptr;
    // A null position is ignored by RemoveAt and gives null from GetNext; the count below stays 1.
    list.RemoveAt(none);
    EXPECT_EQ(list.GetNext(none), nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetTailPosition(), nullptr);
}

} // namespace
