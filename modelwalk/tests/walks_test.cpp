// The FW_Get* walks over a result built at OK from a chosen set of the sample model: the entity,
// attribute and link records, the key and link additions, the valid values in their order, the
// link attribute ids; the walks' ends and unusable inputs; the exports by decorated name.
#include <map>
#include <string>
#include <vector>

#include "modelwalk/tests/modeller_fixture.h"
#include "modelwalk/wizard_result.h"
#include "platform/win/module.h"

namespace modelwalk_test {
namespace {

// One record as the walk delivers it.
struct Record {
    std::string group;
    std::string name;
    // 'N' means the number in value counts, 'S' the string in text. The expected records hold an
    // empty text or a 0 on the other side.
    char type;
    int value;
    std::string text;
    // Both value and text are compared whatever the type, so a number record with a stray text
    // does not match.
    bool operator==(const Record& o) const {
        return group == o.group && name == o.name && type == o.type && value == o.value &&
               text == o.text;
    }
};

// GoogleTest prints records through this when a comparison fails: N("ENT_PROP", "ID", 2) shows as
// ENT_PROP/ID N 2 ''.
std::ostream& operator<<(std::ostream& out, const Record& r) {
    return out << r.group << "/" << r.name << " " << r.type << " " << r.value << " '" << r.text
               << "'";
}

Record N(const char* group, const char* name, int value) {
    return {group, name, 'N', value, ""};
}
Record S(const char* group, const char* name, const char* text) {
    return {group, name, 'S', 0, text};
}

// The property pointer is the walk's cursor: the first call sets it and the next call moves on
// from it. The strings are copied into each Record, so the result does not depend on the list
// afterwards. A list without records gives an empty vector.
std::vector<Record> Walk(CWizardPropertyList* list) {
    std::vector<Record> out;
    CWizardProperty* property = nullptr;
    char *group = nullptr, *name = nullptr, *type = nullptr, *text = nullptr;
    int value = 0;
    for (int code = FW_GetFirstProperty(list, &property, &group, &name, &type, &value, &text);
         code == FW_DELIVERED;
         code = FW_GetNextProperty(list, &property, &group, &name, &type, &value, &text))
        out.push_back({group, name, *type, value, text});
    // Once the walk has ended the cursor and the text outputs must be null, not left at the last
    // record.
    EXPECT_EQ(property, nullptr);
    EXPECT_EQ(group, nullptr);
    EXPECT_EQ(type, nullptr);
    return out;
}

// The records of one group, in order.
std::vector<Record> Group(const std::vector<Record>& records, const char* group) {
    std::vector<Record> out;
    for (const Record& r : records)
        if (r.group == group) out.push_back(r);
    return out;
}

std::string UniquePhysicalName(CWizardPropertyList* list) {
    // The first match wins. An empty return means that the record is absent or that its text is
    // empty.
    for (const Record& r : Walk(list))
        if (r.name == "UNIQUE_PHYS_NAME") return r.text;
    return "";
}

class WalksTest : public ModellerTest {
  protected:
    void SetUp() override {
        ModellerTest::SetUp();
        Connect();
        // The entity and link walks take no result argument; they work on the CWizardResult that
        // exists. Constructing it here gives them something to deliver, and resetting it leaves
        // them with nothing.
        result_ = std::make_unique<CWizardResult>(FW_CLIENT_VERSION4);
        // Add looks identifiers up in this list, so it has to be loaded before the first instance
        // is added.
        result_->Entities().Load(0);
    }
    void TearDown() override {
        // The result goes before the base class takes the modeller down, the reverse of the order
        // in SetUp.
        result_.reset();
        ModellerTest::TearDown();
    }
    CWizardEntity* Add(LONG id) { return result_->AddInstance(result_->Entities().FindById(id)); }
    // Chooses the named attributes of the instance, in that order.
    void Choose(CWizardEntity* instance, const std::vector<std::string>& names) {
        // The outer loop runs over the wanted names, so their order decides the order of the
        // choice, not the order in the model. A name that matches no item is passed over without a
        // failure, and each item with a matching text is added.
        CWizardItemList all, chosen;
        instance->ModelEntity()->FillAttributeItems(&all);
        for (const std::string& name : names)
            for (int i = 0; i < all.GetSize(); ++i)
                if (name == static_cast<const char*>(all.GetText(i)))
                    chosen.Add(all.GetObject(i), all.GetText(i));
        instance->SetChosenAttributes(chosen);
    }
    // Customer, Order and Order Line with some attributes chosen; Customer is the parent of
    // Order through "places" (chosen among two), Order of Order Line through "contains".
    void ChooseAndBuild() {
        // Instances are numbered in the order they are added: 201, 202 and 203 become 1, 2 and 3.
        // Those numbers, not the model's identifiers, appear in the ID, PARENT_ENTITY and
        // CHILD_ENTITY records.
        customer_ = Add(201);
        order_ = Add(202);
        line_ = Add(203);
        // The three choices leave out CUST_ID, ORDER_NO, LINE_ORDER_NO and LINE_NO, so when these
        // show up in a walk they were added by the key and link rules.
        Choose(customer_, {"CUST_NAME", "REGION"});
        Choose(order_, {"ORDER_DATE", "BUYER_ID"});
        Choose(line_, {"QTY"});
        // AddLink and GetCandidates both search the loaded relationships, so the loading comes
        // first.
        result_->LoadRelationships();
        CWizardLink* link = customer_->AddLink(order_, result_->Relationships());
        CObArray candidates;
        result_->Relationships().GetCandidates(customer_, order_, candidates);
        // Customer and Order are joined by "places" (501) and "pays for" (502), so the link needs
        // an explicit choice. Candidate 0 is "places", as the link records show later.
        ASSERT_EQ(candidates.GetSize(), 2);
        link->SetRelationship(static_cast<CWizardRelationship*>(candidates.GetAt(0)));
        // "contains" is the only relationship from Order to Order Line, so this link gets it
        // without SetRelationship.
        order_->AddLink(line_, result_->Relationships());
        // Only Order leaves the defaults, hidden and with style 1 (GRID), so the entity test can
        // tell set values from untouched ones.
        order_->m_nVisible = 0;
        order_->m_pStyle = static_cast<CWizardDisplayStyle*>(result_->DisplayStyles().GetAt(1));
        // Build comes last because it makes the records from the choices above. Without it the
        // instances are walked with empty property lists.
        result_->Build();
    }
    // The attributes the walk gives for the instance: names and their records.
    std::vector<std::pair<std::string, std::vector<Record>>> Attributes(CWizardEntity* entity) {
        std::vector<std::pair<std::string, std::vector<Record>>> out;
        CWizardAttribute* attribute = nullptr;
        CWizardPropertyList* list = nullptr;
        // Each call replaces the list, so it is walked before moving on to the next attribute.
        for (int code = FW_GetFirstAttribute(entity, &attribute, &list); code == FW_DELIVERED;
             code = FW_GetNextAttribute(entity, &attribute, &list))
            out.emplace_back(static_cast<const char*>(attribute->Name()), Walk(list));
        return out;
    }

    std::unique_ptr<CWizardResult> result_;
    CWizardEntity* customer_ = nullptr;
    CWizardEntity* order_ = nullptr;
    CWizardEntity* line_ = nullptr;
};

TEST_F(WalksTest, EntitiesInTheOrderAddedWithTheirRecords) {
    ChooseAndBuild();
    std::vector<std::vector<Record>> seen;
    CWizardEntity* entity = nullptr;
    CWizardPropertyList* list = nullptr;
    for (int code = FW_GetFirstEntity(&entity, &list); code == FW_DELIVERED;
         code = FW_GetNextEntity(&entity, &list))
        seen.push_back(Walk(list));
    EXPECT_EQ(entity, nullptr);
    ASSERT_EQ(seen.size(), 3u);
    // The whole sequence is compared, so the order of the records counts too. The two unique names
    // are built on the physical name "ORDERS", while the logical name stays "Order".
    EXPECT_EQ(seen[1], (std::vector<Record>{
                           N("ENT_PROP", "ID", 2),
                           S("ENT_PROP", "UNIQUE_NAME", "ORDERS"),
                           S("ENT_PROP", "UNIQUE_PHYS_NAME", "ORDERS"),
                           S("ENT_PROP", "LOGICAL_NAME", "Order"),
                           S("ENT_PROP", "PHYSICAL_NAME", "ORDERS"),
                           N("ENT_PROP", "VISIBLE", 0),
                           S("ENT_PROP", "DISPLAY_STYLE", "GRID"),
                       }));
    EXPECT_EQ(seen[0][0], N("ENT_PROP", "ID", 1));
    // Positions 5 and 6 are VISIBLE and DISPLAY_STYLE in the sequence spelled out above; Customer
    // shows the defaults.
    EXPECT_EQ(seen[0][5], N("ENT_PROP", "VISIBLE", 1));
    EXPECT_EQ(seen[0][6], S("ENT_PROP", "DISPLAY_STYLE", "FREEFORM"));
    EXPECT_EQ(seen[2][0], N("ENT_PROP", "ID", 3));
}

TEST_F(WalksTest, AttributesChosenFirstThenTheKeyAndLinkAdditions) {
    ChooseAndBuild();
    struct Case {
        CWizardEntity* entity;
        std::vector<std::string> names;
        // Runs parallel to names: 0 for a plain choice, 1 for an attribute the key or a link
        // demands. For Order this reads ORDER_DATE 0, BUYER_ID 0, ORDER_NO 1.
        std::vector<int> required;
    } cases[] = {
        // CUST_ID comes with "places" (and is the key).
        {customer_, {"CUST_NAME", "REGION", "CUST_ID"}, {0, 0, 1}},
        // ORDER_NO comes with "contains"; STATUS's type "at_pk" is not the key's.
        {order_, {"ORDER_DATE", "BUYER_ID", "ORDER_NO"}, {0, 0, 1}},
        // Both key attributes, not chosen, come last.
        {line_, {"QTY", "LINE_ORDER_NO", "LINE_NO"}, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        std::vector<int> required;
        for (const auto& [name, records] : Attributes(c.entity)) {
            names.push_back(name);
            // Each attribute should give exactly one REQUIRED record. A missing or doubled one
            // changes the length of the vector and fails the comparison below.
            for (const Record& r : records)
                if (r.group == "FORM_ATTRIB_INFO" && r.name == "REQUIRED")
                    required.push_back(r.value);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(required, c.required);
    }
}

TEST_F(WalksTest, AnAttributeCarriesTheModellersRecordsThenTheFormRecords) {
    ChooseAndBuild();
    const auto attributes = Attributes(customer_);
    ASSERT_EQ(attributes.size(), 3u);
    const std::vector<Record>& region = attributes[1].second;
    EXPECT_EQ(Group(region, "ATTRIB_INFO")[0], N("ATTRIB_INFO", "ID", 2013));
    EXPECT_EQ(Group(region, "ATTRIB_INFO")[2], S("ATTRIB_INFO", "ROLE_NAME", "REGION"));
    // The shared list of valid values, both entries in the list's order.
    EXPECT_EQ(
        Group(region, "COL_VLD_VALUE"),
        (std::vector<Record>{S("COL_VLD_VALUE", "North", "N"), S("COL_VLD_VALUE", "South", "S")}));
    EXPECT_EQ(Group(region, "FORM_ATTRIB_INFO"),
              (std::vector<Record>{N("FORM_ATTRIB_INFO", "ID", 2013),
                                   S("FORM_ATTRIB_INFO", "DISPLAY_NAME", "Region"),
                                   N("FORM_ATTRIB_INFO", "VISIBLE", 1),
                                   N("FORM_ATTRIB_INFO", "REQUIRED", 0),
                                   N("FORM_ATTRIB_INFO", "REL_COUNT", 0)}));
    // The form records come after every record of the modeller.
    EXPECT_EQ(region[region.size() - 5], N("FORM_ATTRIB_INFO", "ID", 2013));

    // BUYER_ID was migrated through both relationships from Customer.
    const std::vector<Record> buyer = Group(Attributes(order_)[1].second, "FORM_ATTRIB_INFO");
    // The relationship records are numbered from 0 up to REL_COUNT - 1, so a count of 2 gives
    // REL0_ID and REL1_ID.
    EXPECT_EQ(buyer, (std::vector<Record>{N("FORM_ATTRIB_INFO", "ID", 2023),
                                          S("FORM_ATTRIB_INFO", "DISPLAY_NAME", "Buyer Id"),
                                          N("FORM_ATTRIB_INFO", "VISIBLE", 1),
                                          N("FORM_ATTRIB_INFO", "REQUIRED", 0),
                                          N("FORM_ATTRIB_INFO", "REL_COUNT", 2),
                                          N("FORM_ATTRIB_INFO", "REL0_ID", 501),
                                          N("FORM_ATTRIB_INFO", "REL1_ID", 502)}));
}

TEST_F(WalksTest, LinksWithTheirRecordsAndAttributeIds) {
    ChooseAndBuild();
    std::vector<std::vector<Record>> records;
    std::vector<std::vector<int>> attributeIds;
    CWizardLink* link = nullptr;
    CWizardPropertyList* list = nullptr;
    for (int code = FW_GetFirstLink(&link, &list); code == FW_DELIVERED;
         code = FW_GetNextLink(&link, &list)) {
        records.push_back(Walk(list));
        std::vector<int> ids;
        // This walk keeps an index as its cursor instead of an element pointer.
        int cursor = -1, id = 0;
        for (int c = FW_GetFirstLinkAttrib(link, &cursor, &id); c == FW_DELIVERED;
             c = FW_GetNextLinkAttrib(link, &cursor, &id))
            ids.push_back(id);
        // At the last index the cursor stays.
        EXPECT_EQ(cursor, static_cast<int>(ids.size()) - 1);
        attributeIds.push_back(ids);
    }
    EXPECT_EQ(link, nullptr);
    // At its end the link walk clears the list as well, whereas the entity walk leaves its list
    // output alone.
    EXPECT_EQ(list, nullptr);
    // The parent and child are instance numbers, while RELATION_ID is the model's own identifier:
    // "places" joins 1 to 2 through 501.
    EXPECT_EQ(records, (std::vector<std::vector<Record>>{
                           {S("LINK", "VERB_PHRASE", "places"), N("LINK", "PARENT_ENTITY", 1),
                            N("LINK", "CHILD_ENTITY", 2), N("LINK", "RELATION_ID", 501)},
                           {S("LINK", "VERB_PHRASE", "contains"), N("LINK", "PARENT_ENTITY", 2),
                            N("LINK", "CHILD_ENTITY", 3), N("LINK", "RELATION_ID", 503)},
                       }));
    // The modeller gives 2021 twice for "contains"; it is kept once.
    EXPECT_EQ(attributeIds, (std::vector<std::vector<int>>{{2011}, {2021}}));
}

TEST_F(WalksTest, SecondInstancesCarryTheSuffixedPhysicalName) {
    Add(201);
    Add(201);
    // Build also works without chosen attributes, loaded relationships or links. The first
    // instance keeps the bare name, and the suffix starts at 1 with the second.
    result_->Build();
    std::vector<std::string> names;
    CWizardEntity* entity = nullptr;
    CWizardPropertyList* list = nullptr;
    for (int code = FW_GetFirstEntity(&entity, &list); code == FW_DELIVERED;
         code = FW_GetNextEntity(&entity, &list))
        names.push_back(UniquePhysicalName(list));
    EXPECT_EQ(names, (std::vector<std::string>{"CUSTOMER", "CUSTOMER-1"}));
}

TEST_F(WalksTest, EndsAndUnusableInputs) {
    ChooseAndBuild();
    CWizardEntity* entity = nullptr;
    CWizardPropertyList* entityList = nullptr;
    ASSERT_EQ(FW_GetFirstEntity(&entity, &entityList), FW_DELIVERED);

    // A record of another list: everything cleared.
    CWizardAttribute* attribute = nullptr;
    CWizardPropertyList* attributeList = nullptr;
    ASSERT_EQ(FW_GetFirstAttribute(entity, &attribute, &attributeList), FW_DELIVERED);
    CWizardProperty* property = nullptr;
    char *group = nullptr, *name = nullptr, *type = nullptr, *text = nullptr;
    int value = 0;
    // From here the cursor belongs to the entity's list; passing it with the attribute's list
    // below is the mismatch under test.
    ASSERT_EQ(FW_GetFirstProperty(entityList, &property, &group, &name, &type, &value, &text),
              FW_DELIVERED);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(FW_GetNextProperty(attributeList, &property, &group, &name, &type, &value, &text),
              FW_NONE);
    EXPECT_EQ(property, nullptr);
    EXPECT_EQ(group, nullptr);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(type, nullptr);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(FW_GetFirstProperty(nullptr, &property, &group, &name, &type, &value, &text),
              FW_NONE);

    // The entity walk past its end leaves the list output as it was.
    CWizardEntity* last = static_cast<CWizardEntity*>(result_->Instances().Instances().GetAt(2));
    CWizardPropertyList* kept = entityList;
    EXPECT_EQ(FW_GetNextEntity(&last, &entityList), FW_NONE);
    EXPECT_EQ(last, nullptr);
    EXPECT_EQ(entityList, kept);
    // An element that is not the wizard's.
    CWizardEntity* stranger = reinterpret_cast<CWizardEntity*>(&value);
    EXPECT_EQ(FW_GetNextEntity(&stranger, &entityList), FW_NONE);
    EXPECT_EQ(FW_GetFirstAttribute(stranger, &attribute, &attributeList), FW_NONE);
    // The pointer was set by the successful call further up, so null here shows that the failed
    // call cleared it.
    EXPECT_EQ(attribute, nullptr);

    // Link attributes: a null link, and the cursor at the last index.
    int cursor = 7, id = 0;
    EXPECT_EQ(FW_GetFirstLinkAttrib(nullptr, &cursor, &id), FW_NONE);
    CWizardLink* link = nullptr;
    CWizardPropertyList* linkList = nullptr;
    ASSERT_EQ(FW_GetFirstLink(&link, &linkList), FW_DELIVERED);
    ASSERT_EQ(FW_GetFirstLinkAttrib(link, &cursor, &id), FW_DELIVERED);
    EXPECT_EQ(cursor, 0);
    // "places" has a single attribute id, so the second step finds nothing and the index remains
    // 0.
    EXPECT_EQ(FW_GetNextLinkAttrib(link, &cursor, &id), FW_NONE);
    EXPECT_EQ(cursor, 0);
}

TEST_F(WalksTest, ACancelledRunHasInstancesButNoRecordsAndNoLinks) {
    customer_ = Add(201);
    Choose(customer_, {"CUST_NAME"});
    CWizardEntity* entity = nullptr;
    CWizardPropertyList* list = nullptr;
    ASSERT_EQ(FW_GetFirstEntity(&entity, &list), FW_DELIVERED);
    CWizardProperty* property = nullptr;
    // These stay without start values because every property walk in this test delivers nothing
    // and they are not read afterwards.
    char *group, *name, *type, *text;
    int value;
    EXPECT_EQ(FW_GetFirstProperty(list, &property, &group, &name, &type, &value, &text), FW_NONE);
    CWizardAttribute* attribute = nullptr;
    ASSERT_EQ(FW_GetFirstAttribute(entity, &attribute, &list), FW_DELIVERED);
    EXPECT_EQ(FW_GetFirstProperty(list, &property, &group, &name, &type, &value, &text), FW_NONE);
    CWizardLink* link = nullptr;
    EXPECT_EQ(FW_GetFirstLink(&link, &list), FW_NONE);
    EXPECT_EQ(list, nullptr);
}

TEST_F(WalksTest, WithoutAResultTheWalksDeliverNothing) {
    result_.reset();
    // The 1 is only a non-null marker and is not dereferenced; null afterwards proves that the
    // walk wrote the output.
    CWizardEntity* entity = reinterpret_cast<CWizardEntity*>(1);
    CWizardPropertyList* list = nullptr;
    EXPECT_EQ(FW_GetFirstEntity(&entity, &list), FW_NONE);
    EXPECT_EQ(entity, nullptr);
    CWizardLink* link = reinterpret_cast<CWizardLink*>(1);
    EXPECT_EQ(FW_GetFirstLink(&link, &list), FW_NONE);
    EXPECT_EQ(link, nullptr);
}

// The grid style's display text follows the client.
TEST_F(WalksTest, DisplayStylesByClient) {
    // The fixture's result is dropped first, so each result built in the loop is the only one
    // while it lives.
    result_.reset();
    const std::map<int, std::string> grid = {{0, "FarPoint Grid/VBX"}, {1, "DBGrid"}, {2, "Grid"}};
    for (const auto& [flag, text] : grid) {
        CWizardResult result(flag);
        ASSERT_EQ(result.DisplayStyles().GetSize(), 2);
        auto* first = static_cast<CWizardDisplayStyle*>(result.DisplayStyles().GetAt(0));
        auto* second = static_cast<CWizardDisplayStyle*>(result.DisplayStyles().GetAt(1));
        EXPECT_STREQ(first->StyleName(), "FREEFORM");
        EXPECT_STREQ(first->DisplayText(), "Free-form");
        // Only the display text varies with the client flag. The style name, which the
        // DISPLAY_STYLE record carries, is GRID for all three.
        EXPECT_STREQ(second->StyleName(), "GRID");
        EXPECT_EQ(std::string(second->DisplayText()), text);
    }
}

// Every export is found by the name a 32-bit caller binds it by.
TEST(WizardExports, EveryCallIsFoundByItsDecoratedName) {
    HMODULE module = LoadLibraryA("modelwalk");
    ASSERT_NE(module, nullptr);
    // The names follow the stdcall pattern: an underscore, the function's name, then @ and the
    // bytes of its arguments. Seven 4-byte arguments give FW_GetFirstProperty its @28, and FW_Done
    // has none, so @0. Adding or removing a parameter changes the name and breaks callers bound to
    // it.
    for (const char* name :
         {"_FW_Start@8", "_FW_Done@0", "_FW_GetFirstEntity@8", "_FW_GetNextEntity@8",
          "_FW_GetFirstAttribute@12", "_FW_GetNextAttribute@12", "_FW_GetFirstLink@8",
          "_FW_GetNextLink@8", "_FW_GetFirstLinkAttrib@12", "_FW_GetNextLinkAttrib@12",
          "_FW_GetFirstProperty@28", "_FW_GetNextProperty@28", "_GetOleString@4"})
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
    FreeLibrary(module);
}

} // namespace
} // namespace modelwalk_test
