// The model classes' own rules, without a wizard: entities filed by id, valid-value lists kept by
// name, relation properties and ids, attribute properties, groups and relation ids, entity links
// and texts; the quoting of names in a query and the colour names; a property that cannot be
// entered for want of memory is neither lost nor reported stored, nor lost when it replaces one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formbuilder/attribute.h"
#include "formbuilder/color_names.h"
#include "formbuilder/entity.h"
#include "formbuilder/form.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/model_support.h"
#include "formbuilder/relation_desc.h"
#include "formbuilder/tests/failing_allocator.h"
#include "formbuilder/tests/property_values.h"
#include "platform/desk/desk.h"

namespace {

// Drives forms, entities, relations, attributes and property sets directly with hand-made values,
// so a broken rule shows up without a wizard result in between. NumberOf and TextOf take over the
// variants that getters return and turn a missing property into a value that can be compared. The
// AttributeModel fixture supplies an attribute inside an entity inside a form. Two tests make the
// nth allocation fail for growing n, between FailAllocation and StopFailing, until a run no longer
// reaches the failing one; that run must succeed completely.
LONG NumberOf(VARIANT* value) {
    std::unique_ptr<VARIANT> owned{value};
    return owned ? owned->lVal : -1;
}

// The string is built before the variant is released, since the text points into it. A property
// without text gives the same marker as a missing one.
std::string TextOf(VARIANT* value) {
    std::unique_ptr<VARIANT> owned{value};
    const char* text = formbuilder::VariantText(owned.get());
    return text ? text : "<none>";
}

TEST(FormModel, EntitiesAreFiledById) {
    CForm form;
    ASSERT_EQ(form.Init(), 0);
    auto* first = new CEntity;
    auto* second = new CEntity;
    // A missing entity is refused with 5, and nothing is filed under the id.
    EXPECT_EQ(form.AddEntity(7, nullptr), 5u);
    EXPECT_EQ(form.AddEntity(7, first), 0u);
    EXPECT_EQ(form.GetEntity(7), first);
    // A second entity of the same id takes the first one's place.
    EXPECT_EQ(form.AddEntity(7, second), 0u);
    // From here on the test uses only the second entity; the first has been displaced and its
    // pointer is not touched again.
    EXPECT_EQ(form.GetEntity(7), second);
    EXPECT_EQ(form.GetEntityMap()->GetCount(), 1);
    EXPECT_EQ(form.GetEntity(8), nullptr);
}

TEST(FormModel, AValidValueListOfAKnownNameIsNotTaken) {
    CForm form;
    ASSERT_EQ(form.Init(), 0);
    // Handed over for good: the form keeps this set, so the test neither deletes it nor holds it
    // in a smart pointer.
    auto* first = new CHNPropertySet;
    first->AddSection(FMTID_VALID_VALUES);
    EXPECT_EQ(form.AddValidValueList("Regions", first), 0u);
    // The test keeps ownership because the form will not take this one. The answer is 0 all the
    // same, so the status alone does not tell a caller whether its set was taken.
    auto second = std::make_unique<CHNPropertySet>();
    second->AddSection(FMTID_VALID_VALUES);
    EXPECT_EQ(form.AddValidValueList("Regions", second.get()), 0u);
    // Comparing section addresses shows that the list held is still the first one, not merely one
    // that looks equal.
    EXPECT_EQ(form.GetValidValueList("Regions"), first->GetSection(FMTID_VALID_VALUES));
    EXPECT_EQ(form.AddValidValueList(nullptr, second.get()), 2u);
    EXPECT_EQ(form.AddValidValueList("Sizes", nullptr), 2u);
}

TEST(RelationModel, PropertiesAreReplacedAndIdsHeldOnce) {
    CRelationDesc relation;
    ASSERT_EQ(relation.Init(), 0u);
    EXPECT_EQ(relation.AddProperty(Long(501), "RELATION_ID"), 0u);
    EXPECT_EQ(relation.AddProperty(Text("places"), "VERB_PHRASE"), 0u);
    // The same name again replaces the value, 501 by 502, and leaves the verb phrase alone.
    EXPECT_EQ(relation.AddProperty(Long(502), "RELATION_ID"), 0u);
    EXPECT_EQ(NumberOf(relation.GetProperty("RELATION_ID")), 502);
    EXPECT_EQ(TextOf(relation.GetProperty("VERB_PHRASE")), "places");
    EXPECT_EQ(relation.GetProperty("PARENT_ENTITY"), nullptr);

    EXPECT_EQ(relation.AddAttrib(2011), 0u);
    EXPECT_EQ(relation.AddAttrib(2012), 0u);
    // A repeated id is answered with 0 but not added, so the count stays 2 and the ids keep the
    // order of their first entry.
    EXPECT_EQ(relation.AddAttrib(2011), 0u);
    ASSERT_EQ(relation.GetAttribCount(), 2);
    EXPECT_EQ(relation.GetAttrib(0), 2011);
    EXPECT_EQ(relation.GetAttrib(1), 2012);
}

class AttributeModel : public ::testing::Test {
  protected:
    // The order matters, as each Init is given the object above it. The desk is reset first so
    // that message boxes of an earlier test are not counted. A failed ASSERT here keeps the test
    // body from running.
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        ASSERT_EQ(form.Init(), 0);
        ASSERT_EQ(entity.Init("E1", &form), 0u);
        ASSERT_EQ(attribute.Init(&entity), 0u);
    }
    // Members are destroyed in reverse order, so the attribute goes before its entity and the
    // entity before its form.
    CForm form;
    CEntity entity;
    CAttribute attribute;
};

TEST_F(AttributeModel, InitNeedsAnEntity) {
    CAttribute unbound;
    EXPECT_EQ(unbound.Init(nullptr), 4u);
    EXPECT_EQ(attribute.GetEntity(), &entity);
}

TEST_F(AttributeModel, APropertyNameOccursOnce) {
    EXPECT_EQ(attribute.AddProperty(Text("CUST"), "PHYSICAL_NAME"), 0u);
    EXPECT_EQ(attribute.AddProperty(Text("CUSTOMER"), "PHYSICAL_NAME"), 0u);
    EXPECT_EQ(TextOf(attribute.GetProperty("PHYSICAL_NAME")), "CUSTOMER");
    // The plain properties are a set of their own: the groups are untouched.
    const CHNPropertySection* section = attribute.GetKdmProps()->GetSection(FMTID_ATTRIB_INFO);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetPropertyCount(), 0u);
}

TEST_F(AttributeModel, APropertyThatCannotBeEnteredIsNeitherLostNorReportedStored) {
    // Every allocation of the entry fails in turn. The property set owns a property handed to
    // it: one its section cannot link is deleted there (the sanitizers' leak check sees one that
    // is not), and the attribute then answers 1 instead of 0 without the property.
    bool done = false;
    // The bound only keeps the loop from running forever. Reaching it leaves done false, which the
    // last check reports.
    for (size_t n = 1; n < 1000 && !done; ++n) {
        SCOPED_TRACE(n);
        CHNPropertySet set;
        CHNPropertySection* section = set.AddSection(FMTID_ATTRIB_INFO);
        ASSERT_NE(section, nullptr);
        // Made before the failing starts, so the property itself always exists and only its entry
        // into the set can go wrong.
        auto* property = new CHNProperty(3, 7, VT_I4, "COUNT");
        CAttribute fresh;
        ASSERT_EQ(fresh.Init(&entity), 0u);
        // Failing is switched on only around the two calls under test. The setup above and the
        // checks below also allocate and must not be hit.
        formbuilder_test::FailAllocation(n);
        set.AddProperty(FMTID_ATTRIB_INFO, property, 0);
        const unsigned status = fresh.AddProperty(Text("CUSTOMER"), "PHYSICAL_NAME");
        done = !formbuilder_test::StopFailing();
        // After a failed entry the property has been deleted, so its pointer is compared only when
        // the section holds something.
        if (section->GetPropertyCount() != 0) {
            EXPECT_EQ(section->GetProperty(3), property);
        }
        std::unique_ptr<VARIANT> stored{fresh.GetProperty("PHYSICAL_NAME")};
        // Ties the status to what can be read back: 0 exactly when the property is there, in
        // failed and successful runs alike.
        EXPECT_EQ(status == 0, stored != nullptr);
        if (done) {
            EXPECT_EQ(status, 0u);
            EXPECT_EQ(section->GetPropertyCount(), 1u);
        }
    }
    EXPECT_TRUE(done);
}

// Replacing a property whose new value cannot be entered for want of memory keeps the old value
// under its name, with the name given once; the replacement that goes in leaves only the new.
TEST(NamedProperties, APropertyThatCannotBeReplacedKeepsItsOldValue) {
    bool done = false;
    for (size_t n = 1; n < 1000 && !done; ++n) {
        SCOPED_TRACE(n);
        CHNPropertySet set;
        CHNPropertySection* section = set.AddSection(FMTID_ATTRIB_INFO);
        ASSERT_NE(section, nullptr);
        // "COUNT" is a bystander. It has to come through the replacement unchanged whether that
        // succeeds or fails.
        ASSERT_TRUE(formbuilder::PutNamedProperty(&set, FMTID_ATTRIB_INFO, 3, Text("CUST"),
                                                  "PHYSICAL_NAME"));
        ASSERT_TRUE(formbuilder::PutNamedProperty(&set, FMTID_ATTRIB_INFO, 4, Long(7), "COUNT"));
        formbuilder_test::FailAllocation(n);
        const bool stored = formbuilder::PutNamedProperty(&set, FMTID_ATTRIB_INFO, 5,
                                                          Text("CUSTOMER"), "PHYSICAL_NAME");
        done = !formbuilder_test::StopFailing();
        EXPECT_EQ(TextOf(formbuilder::GetNamedProperty(&set, FMTID_ATTRIB_INFO, "PHYSICAL_NAME")),
                  stored ? "CUSTOMER" : "CUST");
        EXPECT_EQ(NumberOf(formbuilder::GetNamedProperty(&set, FMTID_ATTRIB_INFO, "COUNT")), 7);
        // Two in both outcomes, "COUNT" and one value of "PHYSICAL_NAME". Three would mean the old
        // value stayed beside the new, one that it was lost.
        EXPECT_EQ(section->GetPropertyCount(), 2u);
        int entries = 0;
        // Names are counted by walking the list, because a lookup by name returns a single value
        // and would hide a second entry. Entries without a name are passed over.
        for (HNPOSITION pos = section->Names().GetHeadPosition(); pos;) {
            const auto* entry = static_cast<CHNPropertyName*>(section->Names().GetNext(pos));
            if (entry->GetName() && std::string(entry->GetName()) == "PHYSICAL_NAME") ++entries;
        }
        EXPECT_EQ(entries, 1);
        if (done) {
            EXPECT_TRUE(stored);
        }
    }
    EXPECT_TRUE(done);
}

TEST_F(AttributeModel, RelationIdsFromTheRelationCount) {
    struct Case {
        const char* name;
        int count;     // -1: no REL_COUNT
        int delivered; // REL{n}_ID properties present
        unsigned status;
        int held;
    };
    // A missing count is a failure, while a count of 0 is a valid empty list. In the last case
    // REL0_ID is read and REL1_ID is not found, so the status is 2 but the id already read stays
    // held.
    const Case cases[] = {
        {"no count", -1, 0, 2, 0},
        {"count 0", 0, 0, 0, 0},
        {"count 2, both ids", 2, 2, 0, 2},
        {"count 2, only REL0_ID", 2, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so the message boxes have to be cleared for each
        // case or the count of 1 below would add up.
        desk::Reset();
        desk::SetQuiet(true);
        CAttribute a;
        ASSERT_EQ(a.Init(&entity), 0u);
        if (c.count >= 0) a.AddProperty(Long(c.count), "REL_COUNT");
        // Gives REL0_ID the value 500 and REL1_ID the value 501, stopping short of the count where
        // a case wants an id to be missing.
        for (int i = 0; i < c.delivered; ++i)
            a.AddProperty(Long(500 + i), ("REL" + std::to_string(i) + "_ID").c_str());
        EXPECT_EQ(a.BuildRelationIDList(), c.status);
        EXPECT_EQ(a.GetRelationCount(), c.held);
        EXPECT_EQ(a.GetRelationID(0), c.held > 0 ? 500 : 0xFFFF);
        if (c.status == 0) {
            EXPECT_TRUE(desk::MessageBoxes().empty());
        } else {
            ASSERT_EQ(desk::MessageBoxes().size(), 1u);
            EXPECT_EQ(desk::MessageBoxes()[0].text,
                      "Failed to build attribute relation id list; form will not generate");
            EXPECT_EQ(desk::MessageBoxes()[0].caption, "Kadmo Form Wizard Error");
        }
    }
}

TEST_F(AttributeModel, GroupsByNameAndId) {
    // Known names give their own group id. Because an unknown name gives 0, which is also the id
    // of COL_PROP, the result cannot be used to tell whether a name is known.
    EXPECT_EQ(CAttribute::CheckKdmPropGroup("CP_EST"), 2);
    EXPECT_EQ(CAttribute::CheckKdmPropGroup("COL_VLD_VALUE"), 13);
    // Groups the table lacks, and names in another case, are filed under COL_PROP.
    EXPECT_EQ(CAttribute::CheckKdmPropGroup("KdmPropGroup7"), 0);
    EXPECT_EQ(CAttribute::CheckKdmPropGroup("cp_est"), 0);
    ASSERT_NE(CAttribute::FindKdmPropGroup(9), nullptr);
    EXPECT_STREQ(CAttribute::FindKdmPropGroup(9)->name, "FORM_ATTRIB_INFO");
    // Looking up by id has no such fallback: an id the table lacks gives null, and no group is
    // made for it.
    EXPECT_EQ(CAttribute::FindKdmPropGroup(3), nullptr);
    EXPECT_EQ(attribute.AddKdmGroup(3), nullptr);

    CHNPropertySection* est = attribute.AddKdmGroup(2);
    ASSERT_NE(est, nullptr);
    // Asking for a group that already exists returns that same section, so properties filed
    // earlier are kept.
    EXPECT_EQ(attribute.AddKdmGroup(2), est);
    est->AddProperty(new CHNProperty(3, 4, VT_I4, "ES_TYP"), 0);
    // The name is entered for property id 3 in a step of its own, before the property is looked up
    // by name.
    est->SetPropertyName(3, "ES_TYP");
    EXPECT_EQ(NumberOf(attribute.GetKdmProperty(FMTID_CP_EST, "ES_TYP")), 4);
    // The lookup stays within the group asked for and does not search the others.
    EXPECT_EQ(attribute.GetKdmProperty(FMTID_COL_PROP, "ES_TYP"), nullptr);
}

TEST_F(AttributeModel, NamesAreCopied) {
    EXPECT_EQ(attribute.SetDisplayName(nullptr), 2u);
    std::string name = "Customer Name";
    EXPECT_EQ(attribute.SetDisplayName(name.c_str()), 0u);
    // Changing the caller's string afterwards shows whether the attribute holds its own copy or
    // just the pointer.
    name = "changed";
    EXPECT_STREQ(attribute.GetDisplayName(), "Customer Name");
    // An empty name is accepted and stored, unlike a null one, which is refused with 2.
    EXPECT_EQ(attribute.SetRoleName(""), 0u);
    EXPECT_STREQ(attribute.GetRoleName(), "");
}

TEST(EntityModel, LinksAndTexts) {
    CForm form;
    ASSERT_EQ(form.Init(), 0);
    CEntity child, parent;
    ASSERT_EQ(child.Init("E2", &form), 0u);
    ASSERT_EQ(parent.Init("E1", &form), 0u);
    CRelationDesc first, second;
    // The two arguments have separate failure codes, 2 for the parent and 3 for the relation.
    // Neither refused call adds a link, as the count of 2 below shows.
    EXPECT_EQ(child.AddParent(nullptr, &first), 2u);
    EXPECT_EQ(child.AddParent(&parent, nullptr), 3u);
    // Two links to one parent through two relations are both kept.
    EXPECT_EQ(child.AddParent(&parent, &first), 0u);
    EXPECT_EQ(child.AddParent(&parent, &second), 0u);
    // The count is of links, not of different parents, so one parent reached through two relations
    // counts twice.
    EXPECT_EQ(child.GetParentCount(), 2);
    EXPECT_TRUE(child.IsParent(&parent));
    // Parents and children are kept apart: being a parent of this entity does not make the other
    // its child.
    EXPECT_FALSE(child.IsChild(&parent));
    EXPECT_FALSE(child.IsParent(nullptr));

    EXPECT_EQ(child.AddSelectText(nullptr), 2u);
    EXPECT_EQ(child.AddSelectText("SELECT "), 0u);
    // Each call appends to the text so far. Nothing is trimmed, so the comma after the last column
    // stays.
    EXPECT_EQ(child.AddSelectText("QTY,"), 0u);
    EXPECT_STREQ(child.GetSelectText(), "SELECT QTY,");
    EXPECT_EQ(child.SetEntityName("ORDER_LINE"), 0u);
    EXPECT_STREQ(child.GetEntityName(), "ORDER_LINE");
    EXPECT_STREQ(child.GetEntLabel(), "E2");
    EXPECT_EQ(child.AddAttrib(1, nullptr), 3u);
}

TEST(QueryNames, OnlyNamesThatNeedItAreQuoted) {
    struct Case {
        const char* name;
        const char* quoted;
    };
    // A blank or a slash calls for brackets, an underscore does not. A closing bracket inside the
    // name is doubled so that it does not end the quoting, which turns A]B into [A]]B]. An empty
    // name stays empty.
    const Case cases[] = {
        {"ORDER_DETAIL", "ORDER_DETAIL"},
        {"ORDER DETAIL", "[ORDER DETAIL]"},
        {"Qty/Unit", "[Qty/Unit]"},
        {"A]B", "[A]]B]"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formbuilder::QuoteSqlName(c.name), c.quoted) << c.name;
    // Pins the size of the character set, so a character added or dropped there has to be matched
    // here.
    EXPECT_EQ(std::string(formbuilder::kForbiddenChars).size(), 33u);
}

TEST(ColorNames, SixteenNamesCaseSensitive) {
    struct Case {
        const char* name;
        DWORD value;
    };
    // The red part is in the lowest byte and the blue in the third, so Red is 0x0000FF and Navy
    // 0x800000. An unknown name gives 0xFFFFFFFF, which differs from White at 0xFFFFFF. The match
    // is exact: case, a trailing blank and the spelling "Fuschia" all count.
    const Case cases[] = {
        {"Silver", 0xC0C0C0},    {"Black", 0x000000},   {"Red", 0x0000FF},
        {"Navy", 0x800000},      {"Fuschia", 0xFF00FF}, {"White", 0xFFFFFF},
        {"silver", 0xFFFFFFFF},  {"", 0xFFFFFFFF},      {"Fuchsia", 0xFFFFFFFF},
        {"Silver ", 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorNameToRGB(c.name), c.value) << c.name;
    // A null name is answered like an unknown one.
    EXPECT_EQ(ColorNameToRGB(nullptr), 0xFFFFFFFFu);
}

} // namespace
