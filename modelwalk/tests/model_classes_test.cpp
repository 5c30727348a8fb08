// The wizard's model and choice classes over the modeller stand-in: names by the name setting,
// merged attributes, relationships and candidates, numbering and identifiers, links; and the
// conversion of a property set into records.
#include <string>
#include <vector>

#include "modelapi/property_list.h"
#include "modelapi/property_set.h"
#include "modelwalk/tests/modeller_fixture.h"
#include "modelwalk/wizard_result.h"

namespace modelwalk_test {
namespace {

// Copies the display texts in list order, so a test can compare a whole list with one expected
// vector.
std::vector<std::string> Names(const CWizardItemList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.emplace_back(static_cast<const char*>(list.GetText(i)));
    return out;
}

// Runs each test on a connected wizard with a fresh, empty result. A test loads the diagram first,
// because entities are looked up among the loaded ones and instances are made from those.
class ModelClassesTest : public ModellerTest {
  protected:
    void SetUp() override {
        ModellerTest::SetUp();
        Connect();
        result_ = std::make_unique<CWizardResult>(FW_CLIENT_VERSION4);
    }
    void TearDown() override {
        // The result goes first, while the connection and the host still exist; the base TearDown
        // ends both.
        result_.reset();
        ModellerTest::TearDown();
    }
    // Loads the "Sales" diagram (the first) into the result.
    void LoadSales() { result_->Entities().Load(0); }
    // A miss is recorded as a failure with the id, but the null pointer is still returned to the
    // caller.
    CWizardModelEntity* Entity(LONG id) {
        CWizardModelEntity* entity = result_->Entities().FindById(id);
        EXPECT_NE(entity, nullptr) << id;
        return entity;
    }
    CWizardEntity* Add(LONG id) { return result_->AddInstance(Entity(id)); }

    std::unique_ptr<CWizardResult> result_;
};

TEST_F(ModelClassesTest, EntityAndAttributeNamesFollowTheNameSetting) {
    struct Case {
        BOOL physical;
        std::vector<std::string> entities;
        std::vector<std::string> customerAttributes;
    } cases[] = {
        {TRUE, {"CUSTOMER", "ORDERS", "ORDER_LINE", "PRODUCT"}, {"CUST_ID", "CUST_NAME", "REGION"}},
        {FALSE,
         {"Customer", "Order", "Order Line", "Product"},
         {"Customer Id", "Customer Name", "Region"}},
    };
    for (const Case& c : cases) {
        // The result is emptied and the diagram loaded again for each setting, so the second case
        // does not build on entities loaded under the first.
        result_->Clear();
        Wizard().showPhysicalNames = c.physical;
        LoadSales();
        CWizardItemList list;
        result_->Entities().FillItemList(&list);
        EXPECT_EQ(Names(list), c.entities);
        // The list still holds the four entity names here. Expecting exactly three attribute names
        // shows that filling replaces the old content and does not append to it.
        Entity(201)->FillAttributeItems(&list);
        EXPECT_EQ(Names(list), c.customerAttributes);
    }
    // Loading also records the diagram's index in the wizard's shared state; LoadSales loads index
    // 0.
    EXPECT_EQ(Wizard().currentDiagram, 0);
}

TEST_F(ModelClassesTest, AttributesOfOneDisplayNameAreMergedWithBothRelations) {
    LoadSales();
    CWizardModelEntity* order = Entity(202);
    // Loading a diagram does not fetch attributes; the first request for an entity's attribute
    // items does.
    EXPECT_FALSE(order->AttributesLoaded());
    CWizardItemList list;
    order->FillAttributeItems(&list);
    EXPECT_TRUE(order->AttributesLoaded());
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"ORDER_NO", "ORDER_DATE", "BUYER_ID", "STATUS"}));
    // Attributes 2023 and 2024 share a display name, so the first one stays and gathers the
    // relation ids of both, 501 and then 502. Its own id remains the one to search by.
    CWizardModelAttribute* buyer = order->FindAttribute(2023);
    ASSERT_NE(buyer, nullptr);
    ASSERT_EQ(buyer->RelationIds().GetSize(), 2);
    EXPECT_EQ(buyer->RelationIds().GetAt(0), 501u);
    EXPECT_EQ(buyer->RelationIds().GetAt(1), 502u);
    EXPECT_EQ(order->FindAttribute(2024), nullptr);                    // merged away
    EXPECT_EQ(order->FindAttribute(2021)->RelationIds().GetSize(), 0); // "RELATION_ID" -1
    EXPECT_EQ(buyer->EntityId(), 202);
}

TEST_F(ModelClassesTest, InstancesAreNumberedNamedAndIdentified) {
    LoadSales();
    CWizardEntity* first = Add(201);
    CWizardEntity* second = Add(201);
    CWizardEntity* third = Add(201);
    CWizardEntity* order = Add(202);
    // The first instance of an entity has no suffix; after that the suffix is the number less one,
    // so number 3 becomes "CUSTOMER-2".
    EXPECT_EQ(std::string(first->Name()), "CUSTOMER");
    EXPECT_EQ(std::string(second->Name()), "CUSTOMER-1");
    EXPECT_EQ(std::string(third->Name()), "CUSTOMER-2");
    EXPECT_EQ(std::string(third->UniquePhysicalName()), "CUSTOMER-2");
    EXPECT_EQ(std::string(order->Name()), "ORDERS");
    // Identifiers run through all instances of the result, while numbers count per entity: the
    // order is number 1 of its entity but has identifier 4.
    EXPECT_EQ((std::vector<LONG>{first->Id(), second->Id(), third->Id(), order->Id()}),
              (std::vector<LONG>{1, 2, 3, 4}));

    // The freed number and identifier are taken again.
    result_->Instances().RemoveInstance(second);
    // Numbers 1 and 3 are taken here, as are identifiers 1, 3 and 4, so the new instance gets 2
    // for both.
    CWizardEntity* again = Add(201);
    EXPECT_EQ(again->Number(), 2);
    EXPECT_EQ(std::string(again->Name()), "CUSTOMER-1");
    EXPECT_EQ(again->Id(), 2);

    // With only numbers 2 and 3 taken the next is 4; the identifier fills the gap at 1.
    result_->Instances().RemoveInstance(first);
    CWizardEntity* fourth = Add(201);
    // Unlike the gap between 1 and 3 above, a free number below the lowest one in use is not taken
    // again.
    EXPECT_EQ(fourth->Number(), 4);
    EXPECT_EQ(std::string(fourth->Name()), "CUSTOMER-3");
    EXPECT_EQ(fourth->Id(), 1);
}

TEST_F(ModelClassesTest, WithLogicalNamesTheSuffixGoesOnTheLogicalName) {
    Wizard().showPhysicalNames = FALSE;
    LoadSales();
    // This instance only takes number 1, so that the next one needs a suffix.
    Add(203);
    CWizardEntity* second = Add(203);
    EXPECT_EQ(std::string(second->Name()), "Order Line-1");
    // The physical name gets the same suffix even while logical names are shown, so it stays
    // distinct as well.
    EXPECT_EQ(std::string(second->UniquePhysicalName()), "ORDER_LINE-1");
}

TEST_F(ModelClassesTest, RelationshipsCandidatesAndLinks) {
    LoadSales();
    CWizardEntity* customer = Add(201);
    CWizardEntity* order = Add(202);
    CWizardEntity* secondOrder = Add(202);
    CWizardEntity* line = Add(203);
    // Comes after the instances and before any link, because AddLink picks its candidates from the
    // relationships loaded here.
    result_->LoadRelationships();

    // Order is given twice, its relationships are kept once; the recursive one never.
    CString dump;
    result_->Relationships().Dump(dump);
    EXPECT_STREQ(dump, "Relationships:\n"
                       "form_item: places\nrel_info: parent: 201 child: 202 verb: places\n"
                       "form_item: pays for\nrel_info: parent: 201 child: 202 verb: pays for\n"
                       "form_item: contains\nrel_info: parent: 202 child: 203 verb: contains\n");

    CDWordArray ids;
    result_->GetInstanceEntityIds(ids);
    EXPECT_EQ(ids.GetSize(), 4); // Order twice
    // A set of ids counts as joined when it holds both ends of some relationship. With 201 and 203
    // alone there is none, since the loaded ones run 201 to 202 and 202 to 203; adding 202
    // completes both.
    EXPECT_TRUE(result_->Relationships().JoinsAny(ids));
    ids.RemoveAll();
    ids.Add(201);
    ids.Add(203);
    EXPECT_FALSE(result_->Relationships().JoinsAny(ids));
    ids.Add(202);
    EXPECT_TRUE(result_->Relationships().JoinsAny(ids));
    EXPECT_TRUE(customer->ModelEntity()->HasChildRelationship(order->ModelEntity()));
    // Order's relationship to itself is not counted, so an entity is not offered as its own child.
    EXPECT_FALSE(order->ModelEntity()->HasChildRelationship(order->ModelEntity()));

    CWizardItemList children;
    result_->Instances().GetAvailableChildren(&children, customer);
    // Availability follows the model entity, so both instances of Order are offered to the
    // customer.
    EXPECT_EQ(Names(children), (std::vector<std::string>{"ORDERS", "ORDERS-1"}));
    result_->Instances().GetAvailableChildren(&children, order);
    // Neither the order itself nor its second instance is offered, because the recursive
    // relationship is left out.
    EXPECT_EQ(Names(children), (std::vector<std::string>{"ORDER_LINE"}));

    // Two candidates: nothing chosen; one: chosen.
    CWizardLink* ambiguous = customer->AddLink(order, result_->Relationships());
    CWizardLink* plain = order->AddLink(line, result_->Relationships());
    ASSERT_NE(ambiguous, nullptr);
    ASSERT_NE(plain, nullptr);
    // The two candidates are "places" and "pays for", which both run from 201 to 202.
    EXPECT_EQ(ambiguous->CandidateCount(), 2);
    EXPECT_EQ(ambiguous->Relationship(), nullptr);
    EXPECT_EQ(std::string(ambiguous->Name()), "CUSTOMER, ORDERS, <no relationship>");
    EXPECT_EQ(plain->CandidateCount(), 1);
    EXPECT_EQ(std::string(plain->Name()), "ORDERS, ORDER_LINE, contains");

    // A linked instance moves from the available children to the child items. The other instance
    // of the same entity stays available, so links are tracked per instance.
    result_->Instances().GetAvailableChildren(&children, customer);
    EXPECT_EQ(Names(children), (std::vector<std::string>{"ORDERS-1"}));
    customer->FillChildItems(&children);
    EXPECT_EQ(Names(children), (std::vector<std::string>{"ORDERS"}));

    CObArray links;
    result_->Instances().GetAmbiguousLinks(links);
    ASSERT_EQ(links.GetSize(), 1);
    EXPECT_EQ(links.GetAt(0), ambiguous);
    // Only the customer's link counts: the link to the order line got its single candidate when it
    // was added.
    EXPECT_EQ(result_->Instances().CountUnresolvedLinks(), 1);
    CObArray candidates;
    result_->Relationships().GetCandidates(customer, order, candidates);
    ASSERT_EQ(candidates.GetSize(), 2);
    // Candidates come in the order of the dump above, so index 1 is "pays for". Setting it gives
    // the link its full name and takes it off the unresolved count.
    ambiguous->SetRelationship(static_cast<CWizardRelationship*>(candidates.GetAt(1)));
    EXPECT_EQ(std::string(ambiguous->Name()), "CUSTOMER, ORDERS, pays for");
    EXPECT_EQ(result_->Instances().CountUnresolvedLinks(), 0);

    // Removing the child takes the parent's link to it.
    result_->Instances().RemoveInstance(order);
    EXPECT_EQ(customer->Links().GetSize(), 0);
    result_->Instances().GetAvailableChildren(&children, customer);
    // The remaining order keeps its suffix although the unsuffixed instance is gone; removal does
    // not renumber the others.
    EXPECT_EQ(Names(children), (std::vector<std::string>{"ORDERS-1"}));
    EXPECT_EQ(secondOrder->Links().GetSize(), 0);
}

TEST_F(ModelClassesTest, ChosenAttributesAndKeyAdditions) {
    LoadSales();
    CWizardEntity* line = Add(203);
    CWizardItemList all;
    line->ModelEntity()->FillAttributeItems(&all);
    CWizardItemList chosen;
    chosen.Add(all.GetObject(2), all.GetText(2)); // QTY
    line->SetChosenAttributes(chosen);
    CDWordArray ids;
    // One of the two real ids is QTY, already chosen, so it is marked as required but not added
    // twice. The other, LINE_NO, is appended, and the unknown id is skipped without an error.
    ids.Add(2032);
    ids.Add(9999); // no attribute of the entity
    ids.Add(2033);
    line->EnsureChosen(ids);
    CWizardItemList items;
    line->FillChosenItems(&items);
    EXPECT_EQ(Names(items), (std::vector<std::string>{"QTY", "LINE_NO"}));
    EXPECT_EQ(items.GetObject(0), all.GetObject(2)); // lists carry the model attributes
    EXPECT_EQ(line->FindChosen(2033)->m_nRequired, 1);
    EXPECT_EQ(line->FindChosen(2032)->m_nRequired, 1);
}

TEST_F(ModelClassesTest, EntityListDumpAndItemListHelpers) {
    LoadSales();
    CString dump;
    result_->Entities().Dump(dump);
    // Each entry shows the display name, physical under this fixture's setting, and then the id
    // with the logical name.
    EXPECT_STREQ(dump, "Entity list:\n"
                       "form_item: CUSTOMER\nent_id: 201 name: Customer\n"
                       "form_item: ORDERS\nent_id: 202 name: Order\n"
                       "form_item: ORDER_LINE\nent_id: 203 name: Order Line\n"
                       "form_item: PRODUCT\nent_id: 205 name: Product\n");

    CWizardItemList list;
    result_->Entities().FillItemList(&list);
    CWizardItemList other;
    // The same object goes in under another text, so its removal from the list shows that
    // RemoveObjectsOf matches by object and ignores the text.
    other.Add(list.GetObject(1), "x");
    list.RemoveObjectsOf(other);
    // An object may be in a list twice: CUSTOMER's is added again under a second text. In lower
    // case it would come last in byte order, so its first place shows that sorting ignores case.
    list.Add(list.GetObject(0), "apple");
    list.SortByText();
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"apple", "CUSTOMER", "ORDER_LINE", "PRODUCT"}));
}

// A property set becomes records section by section: groups by format id, numbered groups for
// unknown sections, 'S' for texts and 'N' (first 32 bits) for the rest.
TEST(WizardPropertyList, ConvertsAPropertySet) {
    // Neither format id is in the group table, so both sections fall back to numbered groups.
    const GUID unknownA = {0x1111, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    const GUID unknownB = {0x2222, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
    const GROUPDESC* entity = nullptr;
    // The table ends with an entry whose id is -1, which stops the search. The check after the
    // loop guards the later use of the pointer if the name is not found.
    for (const GROUPDESC* g = g_HNGroups; g->id != -1; ++g)
        if (std::string(g->name) == "ENT_PROP") entity = g;
    ASSERT_NE(entity, nullptr);
    // Sections and properties go in at the front, as the modeller builds its sets: the last
    // added section is the first; properties convert oldest first.
    CHNPropertySet set;
    // Added in the order B, A, entity, the sections are read as entity, A, B. That makes A's group
    // number 1 and B's number 2.
    set.AddSection(unknownB);
    set.AddSection(unknownA);
    set.AddSection(*entity->formatId);
    // A text property carries its string as a pointer in the integer value, and the VT_BSTR type
    // tells the conversion to read it as text.
    set.AddProperty(
        *entity->formatId,
        new CHNProperty(3, reinterpret_cast<LONG_PTR>("CUSTOMER"), VT_BSTR, "PHYSICAL_NAME"), 0);
    set.AddProperty(*entity->formatId, new CHNProperty(4, 201, VT_I4, "ID"), 0);
    set.AddProperty(unknownA, new CHNProperty(3, -7, VT_I4, "A"), 1);
    set.AddProperty(unknownB, new CHNProperty(3, 1, VT_BOOL, "B"), 1);

    CWizardPropertyList list;
    list.AddFromPropertySet(&set);
    // Stops the test on a wrong count, so the loop below reads only records that exist.
    ASSERT_EQ(list.GetSize(), 4);
    // A record fills only the half that fits its type: a text has value 0, and a number has an
    // empty text.
    struct Expected {
        const char* group;
        const char* name;
        char type;
        LONG value;
        const char* text;
    } expected[] = {
        {"ENT_PROP", "PHYSICAL_NAME", 'S', 0, "CUSTOMER"},
        {"ENT_PROP", "ID", 'N', 201, ""},
        {"KdmPropGroup1", "A", 'N', -7, ""},
        {"KdmPropGroup2", "B", 'N', 1, ""},
    };
    for (int i = 0; i < 4; ++i) {
        CWizardProperty* r = list.GetAt(i);
        EXPECT_STREQ(r->Group(), expected[i].group) << i;
        EXPECT_STREQ(r->Name(), expected[i].name) << i;
        EXPECT_EQ(r->Type(), expected[i].type) << i;
        EXPECT_EQ(r->Value(), expected[i].value) << i;
        EXPECT_STREQ(r->Text(), expected[i].text) << i;
    }
    // A second conversion numbers its own unknown sections from the start again.
    CWizardPropertyList again;
    // Index 2 is the first record after the entity's two properties. If numbering carried on from
    // the first conversion, its group would be "KdmPropGroup3".
    again.AddFromPropertySet(&set);
    EXPECT_STREQ(again.GetAt(2)->Group(), "KdmPropGroup1");
}

} // namespace
} // namespace modelwalk_test
