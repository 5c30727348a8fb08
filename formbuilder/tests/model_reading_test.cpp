// The model root read from a form wizard result over the data modeller stand-in: entities with
// their labels, names and select texts, attributes with their ids, names and relation ids, the
// relations with their ids and migrated attributes, the parent/child links, and the valid-value
// lists the attributes hand to the form.
#include <memory>
#include <string>
#include <vector>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/entity.h"
#include "formbuilder/form.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/model_support.h"
#include "formbuilder/relation_desc.h"
#include "formbuilder/tests/wizard_fixture.h"

namespace formbuilder_test {
namespace {

// Entities whose attributes are attribute descriptors, which take the wizard's form properties.
class FormEntity : public CEntity {
  public:
    // Entity reading makes its attributes through this hook. With the base class's plain
    // attributes the reading stops at the relation ids, as
    // PlainEntitiesLackTheFormPropertiesAndStop shows.
    CAttribute* AllocateAttribute() override { return new CAttribDesc; }
};

// Puts FormEntity into the reading, so that the attributes in turn become descriptors. Both
// overrides are needed, since the form makes entities and the entities make attributes.
class FormModel : public CForm {
  public:
    CEntity* AllocateEntity() override { return new FormEntity; }
};

// Lists the entities from the head of the map. The pointers are borrowed from the form and must
// not outlive it.
std::vector<CEntity*> Entities(const CForm& form) {
    std::vector<CEntity*> out;
    for (POSITION pos = form.GetEntityMap()->GetHeadPosition(); pos;)
        out.push_back(static_cast<ENTITYRECORD*>(form.GetEntityMap()->GetNext(pos))->entity);
    return out;
}

// The position in this vector is the attribute's place in the entity's list, which the tests use
// as an index.
std::vector<CAttribute*> Attributes(const CEntity& entity) {
    std::vector<CAttribute*> out;
    for (POSITION pos = entity.GetAttribList()->GetHeadPosition(); pos;)
        out.push_back(static_cast<CAttribute*>(entity.GetAttribList()->GetNext(pos)));
    return out;
}

std::string Text(VARIANT* value) {
    std::unique_ptr<VARIANT> owned{value};
    const char* text = formbuilder::VariantText(owned.get());
    return text ? text : "<none>";
}

// Takes over the variant as well. It reads the long member without looking at the variant's type,
// so it fits only properties stored as a long; -1 means there is none.
LONG Number(VARIANT* value) {
    std::unique_ptr<VARIANT> owned{value};
    return owned ? owned->lVal : -1;
}

// The wizard result comes from the base fixture and has to be built before ReadAll. Each test gets
// a form of its own.
class ModelReadingTest : public WizardResultTest {
  protected:
    // Runs the same three readings as the form builder, links last because they join entities
    // already read. A failed ASSERT leaves only this helper, and the test body goes on after it.
    void ReadAll() {
        ASSERT_EQ(form_.Init(), 0);
        ASSERT_EQ(form_.ReadRelations(), 0u);
        ASSERT_EQ(form_.ReadEntities(), 0u);
        ASSERT_EQ(form_.BuildParentChildLists(), 0u);
        EXPECT_TRUE(desk::MessageBoxes().empty());
    }
    FormModel form_;
};

TEST_F(ModelReadingTest, EntitiesCarryLabelsNamesAndSelectTexts) {
    ChooseOrders();
    ReadAll();
    struct Expected {
        const char* label;
        const char* name;
        const char* select;
    };
    // The key comes after the chosen columns, as CUST_ID does for CUSTOMER, and only the name with
    // a blank is bracketed. NOTES has no attributes, so its select text has no column list.
    const Expected expected[] = {
        {"E1", "CUSTOMER", "SELECT CUST_NAME,REGION,[CONTACT NAME],CUST_ID FROM CUSTOMER"},
        {"E2", "ORDERS", "SELECT ORDER_DATE,STATUS,CUST_ID,ORDER_NO FROM ORDERS"},
        {"E3", "ORDER_LINE", "SELECT QTY,LINE_ORDER_NO,LINE_NO FROM ORDER_LINE"},
        {"E4", "NOTES", "SELECT FROM NOTES"},
    };
    const std::vector<CEntity*> entities = Entities(form_);
    ASSERT_EQ(entities.size(), std::size(expected));
    EXPECT_EQ(form_.GetEntityCount(), 4);
    for (size_t i = 0; i < entities.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(entities[i]->GetEntLabel(), expected[i].label);
        EXPECT_STREQ(entities[i]->GetEntityName(), expected[i].name);
        EXPECT_STREQ(entities[i]->GetSelectText(), expected[i].select);
        EXPECT_EQ(entities[i]->GetForm(), &form_);
        // Entity ids count from 1, so the entity at index 0 is found under id 1 and carries the
        // label "E1".
        EXPECT_EQ(form_.GetEntity(static_cast<unsigned short>(i + 1)), entities[i]);
    }
    EXPECT_EQ(entities[0]->GetAttribCount(), 4);
    EXPECT_EQ(entities[3]->GetAttribCount(), 0);
}

TEST_F(ModelReadingTest, AttributesCarryIdsNamesAndQueryNames) {
    ChooseOrders();
    ReadAll();
    const std::vector<CAttribute*> attributes = Attributes(*Entities(form_)[0]);
    ASSERT_EQ(attributes.size(), 4u);
    std::vector<unsigned short> ids;
    for (CAttribute* a : attributes)
        ids.push_back(a->GetAttribID());
    // The three chosen attributes come first in the order of choice, and the key 2011 that was
    // added to them comes last.
    EXPECT_EQ(ids, (std::vector<unsigned short>{2012, 2013, 2014, 2011}));
    EXPECT_STREQ(attributes[2]->GetDisplayName(), "Contact Name");
    EXPECT_STREQ(attributes[2]->GetBaseName(), "Contact Name");
    EXPECT_STREQ(attributes[2]->GetRoleName(), "CONTACT NAME");
    // The role name stays as the model has it; only the query name gets the brackets.
    EXPECT_EQ(Text(attributes[2]->GetProperty("SQLQUERY_NAME")), "[CONTACT NAME]");
    EXPECT_EQ(Text(attributes[0]->GetProperty("SQLQUERY_NAME")), "CUST_NAME");
    EXPECT_EQ(Text(attributes[0]->GetProperty("CD_TYP")), "char(30)");
    // GetProperty looks among the attribute's plain properties, while GetKdmProperty looks in the
    // one group named by the format id.
    EXPECT_EQ(Text(attributes[0]->GetKdmProperty(FMTID_COL_PROP, "CD_FNM")), "Arial");
    EXPECT_EQ(Number(attributes[0]->GetKdmProperty(FMTID_CP_EST, "ES_TYP")), 4);
    // The parent's attributes take part in no relation; the child's foreign key in "places".
    for (CAttribute* a : attributes)
        EXPECT_EQ(a->GetRelationCount(), 0);
    // 0xFFFF answers any index outside the list. Here the list is empty, so even index 0 is
    // outside, and a negative index is answered alike.
    EXPECT_EQ(attributes[0]->GetRelationID(0), 0xFFFF);
    EXPECT_EQ(attributes[0]->GetRelationID(-1), 0xFFFF);
    CAttribute* foreignKey = Attributes(*Entities(form_)[1])[2];
    EXPECT_STREQ(foreignKey->GetRoleName(), "CUST_ID");
    // A migrated key keeps the id of the parent's key.
    EXPECT_EQ(foreignKey->GetAttribID(), 2011);
    EXPECT_EQ(foreignKey->GetRelationCount(), 1);
    EXPECT_EQ(foreignKey->GetRelationID(0), 501);
    // One relation is held, so index 0 gives 501 and index 1 is already past the end.
    EXPECT_EQ(foreignKey->GetRelationID(1), 0xFFFF);
    EXPECT_TRUE(foreignKey->IsPartOfRelation(501));
    EXPECT_FALSE(foreignKey->IsPartOfRelation(503));
}

TEST_F(ModelReadingTest, RelationsCarryTheirIdsAndLinkParentsAndChildren) {
    ChooseOrders();
    ReadAll();
    CPtrList* relations = form_.GetRelationList();
    ASSERT_EQ(relations->GetCount(), 2);
    // The list holds untyped pointers, hence the casts. Head and tail cover it completely because
    // the count was just asserted to be 2.
    auto* places = static_cast<CRelationDesc*>(relations->GetHead());
    auto* contains = static_cast<CRelationDesc*>(relations->GetTail());
    EXPECT_EQ(Number(places->GetProperty("RELATION_ID")), 501);
    EXPECT_EQ(Text(places->GetProperty("VERB_PHRASE")), "places");
    EXPECT_EQ(Number(contains->GetProperty("RELATION_ID")), 503);
    ASSERT_EQ(places->GetAttribCount(), 1);
    // A relation lists the attributes it migrates by id. 2011 is the customer key, the same id
    // that the foreign key in the child carries.
    EXPECT_EQ(places->GetAttrib(0), 2011);
    ASSERT_EQ(contains->GetAttribCount(), 1);
    EXPECT_EQ(contains->GetAttrib(0), 2021);

    const std::vector<CEntity*> entities = Entities(form_);
    CEntity* customer = entities[0];
    CEntity* order = entities[1];
    CEntity* line = entities[2];
    // The links form a chain, customer to order to line, and are checked from both ends. The order
    // is a child in one relation and a parent in the other.
    EXPECT_TRUE(customer->IsChild(order));
    EXPECT_TRUE(order->IsParent(customer));
    EXPECT_TRUE(order->IsChild(line));
    EXPECT_TRUE(line->IsParent(order));
    EXPECT_EQ(customer->GetParentCount(), 0);
    EXPECT_EQ(entities[3]->GetParentCount() + entities[3]->GetChildCount(), 0);
    // GetNextParent returns the parent at pos and moves pos on. The line has a single parent, so
    // pos is null after one step.
    POSITION pos = line->GetParentStartPos();
    EXPECT_EQ(line->GetNextParent(pos), order);
    EXPECT_EQ(pos, nullptr);
    // The child's attributes that take part in a relation, found by id and relation.
    CAttribute* key = line->GetFirstAttrib(2021, 503);
    ASSERT_NE(key, nullptr);
    EXPECT_STREQ(key->GetRoleName(), "LINE_ORDER_NO");
    // The search resumes after the given attribute and finds no second match. An attribute of
    // another entity as the starting point also gives null.
    EXPECT_EQ(line->GetNextAttrib(2021, 503, key), nullptr);
    EXPECT_EQ(line->GetNextAttrib(2021, 503, Attributes(*customer)[0]), nullptr);
    // Id and relation must both match: the order holds 2011 through relation 501, not 503.
    EXPECT_EQ(order->GetFirstAttrib(2011, 503), nullptr);
    EXPECT_NE(order->GetFirstAttrib(2011, 501), nullptr);
}

TEST_F(ModelReadingTest, ValidValueListsAreHandedToTheForm) {
    ChooseOrders();
    ReadAll();
    // The section stays with the form; the test only looks at it.
    CHNPropertySection* regions = form_.GetValidValueList("Regions");
    ASSERT_NE(regions, nullptr);
    // In the order of the list, which a section's property list holds from its tail.
    std::vector<std::string> names;
    for (HNPOSITION pos = regions->Properties().GetTailPosition(); pos;)
        names.push_back(static_cast<CHNProperty*>(regions->Properties().GetPrev(pos))->GetName());
    // The quotes inside the third value are kept as part of the name.
    EXPECT_EQ(names, (std::vector<std::string>{"North", "South", "Far \"East\""}));
    EXPECT_NE(form_.GetValidValueList("Statuses"), nullptr);
    // An unknown name and a null name both give null rather than an error.
    EXPECT_EQ(form_.GetValidValueList("Sizes"), nullptr);
    EXPECT_EQ(form_.GetValidValueList(nullptr), nullptr);

    CAttribute* region = Attributes(*Entities(form_)[0])[1];
    // With the values gone, the list's name is what still ties the attribute to the list held by
    // the form.
    EXPECT_EQ(Text(region->GetProperty("COL_VLDRULE")), "Regions");
    EXPECT_EQ(Text(region->GetProperty("COL_VLDLIST")), "Regions");
    // The values left the attribute's groups for the form.
    EXPECT_EQ(region->GetKdmProps()->GetSection(FMTID_COL_VLD_VALUE), nullptr);
    CAttribute* status = Attributes(*Entities(form_)[1])[1];
    // The status names its list under a different property than the region does, and that list
    // reaches the form as well.
    EXPECT_EQ(Text(status->GetProperty("EST_VLDLIST")), "Statuses");
}

TEST_F(ModelReadingTest, TwoInstancesNamingOneListKeepTheFirst) {
    // The same model entity is added twice, so two attributes each bring a list called "Regions".
    CWizardEntity* first = Add(201);
    CWizardEntity* second = Add(201);
    Choose(first, {"REGION"});
    Choose(second, {"REGION"});
    result_->LoadRelationships();
    result_->Build();
    ReadAll();
    const std::vector<CEntity*> entities = Entities(form_);
    ASSERT_EQ(entities.size(), 2u);
    for (CEntity* entity : entities) {
        CAttribute* region = Attributes(*entity)[0];
        EXPECT_EQ(Text(region->GetProperty("COL_VLDLIST")), "Regions");
        // The second list is not kept by the form, yet its values leave the attribute's group just
        // like those of the first.
        EXPECT_EQ(region->GetKdmProps()->GetSection(FMTID_COL_VLD_VALUE), nullptr);
    }
    EXPECT_NE(form_.GetValidValueList("Regions"), nullptr);
}

TEST_F(ModelReadingTest, PlainEntitiesLackTheFormPropertiesAndStop) {
    // A plain model attribute does not take the wizard's relation count, so the attribute
    // reading stops at the relation ids with both messages.
    ChooseOrders();
    // A bare CForm has none of the overrides above, so it makes plain entities with plain
    // attributes.
    CForm plain;
    ASSERT_EQ(plain.Init(), 0);
    // The failure is passed outwards, from relation ids to attributes to entities, and each level
    // adds its own message. That gives three boxes with the innermost first.
    EXPECT_EQ(plain.ReadEntities(), 7u);
    const auto boxes = desk::MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Failed to build attribute relation id list; form will not generate");
    EXPECT_EQ(boxes[1].text, "Failure to read Kadmo Attributes; form will not generate");
    EXPECT_EQ(boxes[2].text, "Failure to read Kadmo entities; form will not generate");
    for (const auto& box : boxes)
        EXPECT_EQ(box.caption, "Kadmo Form Wizard Error");
    // The entity whose attributes failed is not left behind in the map.
    EXPECT_EQ(plain.GetEntityMap()->GetCount(), 0);
}

TEST_F(ModelReadingTest, NoChoiceReadsNothing) {
    // Built with nothing added. ReadAll still expects 0 from each step, so an empty model is a
    // valid one.
    result_->Build();
    ReadAll();
    EXPECT_EQ(form_.GetEntityMap()->GetCount(), 0);
    EXPECT_EQ(form_.GetRelationList()->GetCount(), 0);
}

} // namespace
} // namespace formbuilder_test
