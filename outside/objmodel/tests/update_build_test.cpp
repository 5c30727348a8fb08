// The update engine in memory (no server): how two units pair, which updates a build lists with
// which kinds, categories and causes, their execution order, and what a class the source lacks
// leaves alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objmodel/qvapi.h"
#include "objmodel/qvfactory.h"
#include "objmodel/qvupdate.h"

namespace omtest {
namespace {

class UpdateModelTest : public ::testing::Test {
  protected:
    void TearDown() override {
        delete script;
        for (CQVObject* unit : {target, source})
            if (unit) unit->Drop();
        QVShutdown();
    }

    CQVObject* Unit(const char* name) {
        CQVFactoryContext context(QV_CLASS_DIAGRAM, name, 0);
        return new CQVDefaultUnit(QV_CLASS_DIAGRAM, &context, nullptr);
    }

    // Builds target ← source with the library's own script.
    void Build() {
        script = QVDefaultClassFactory()->CreateSingleScript(target);
        ASSERT_NE(script, nullptr);
        ASSERT_EQ(script->Build(target, source, 1, 0, 0), 0);
    }

    // Each update as "<description> [<category>]", " caused" when it is not top-level.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        CPtrList& list = script->GetUpdateList();
        for (POSITION p = list.GetHeadPosition(); p;) {
            CQVUpdate* u = static_cast<CQVUpdate*>(list.GetNext(p));
            CString text;
            u->Describe(text);
            out.push_back(std::string(static_cast<const char*>(text)) + " [" +
                          std::to_string(u->GetCategory()) + (u->IsTopLevel() ? "" : " caused") +
                          "]");
        }
        return out;
    }

    CQVUpdate* Find(const std::string& line) {
        const std::vector<std::string> lines = Lines();
        CPtrList& list = script->GetUpdateList();
        int i = 0;
        for (POSITION p = list.GetHeadPosition(); p; ++i) {
            CQVUpdate* u = static_cast<CQVUpdate*>(list.GetNext(p));
            if (lines[static_cast<size_t>(i)].rfind(line, 0) == 0) return u;
        }
        return nullptr;
    }

    CQVObject* target = nullptr;
    CQVObject* source = nullptr;
    CQVUpdateScript* script = nullptr;
};

TEST_F(UpdateModelTest, PairingTakesIdsBeforeNamesAndNamesByteForByte) {
    target = Unit("T");
    source = Unit("S");
    CQVEntity* tA = new CQVEntity("A", target, 5001);
    CQVEntity* tB = new CQVEntity("B", target, 5002);
    CQVEntity* tCustomer = new CQVEntity("Customer", target, 5003);
    CQVEntity* tDup = new CQVEntity("Dup", target, 5004);
    CQVEntity* tZero = new CQVEntity("Zero", target, 0);
    // The id pass pairs "B" with target "A" before a name pass could pair the names.
    CQVEntity* sB = new CQVEntity("B", source, 5001);
    CQVEntity* sA = new CQVEntity("A", source, 0);
    CQVEntity* sCustomer = new CQVEntity("customer", source, 0);
    CQVEntity* sDup1 = new CQVEntity("Dup", source, 0);
    CQVEntity* sDup2 = new CQVEntity("Dup", source, 0);
    CQVEntity* sOther = new CQVEntity("Other", source, 0);
    Build();

    EXPECT_EQ(sB->GetTwin(), tA);
    EXPECT_EQ(tA->GetTwin(), sB);
    EXPECT_EQ(sA->GetTwin(), nullptr) << "its name partner was taken by the id pass";
    EXPECT_EQ(tB->GetTwin(), nullptr);
    EXPECT_EQ(sCustomer->GetTwin(), nullptr) << "names compare byte for byte";
    EXPECT_EQ(tCustomer->GetTwin(), nullptr);
    EXPECT_EQ(sDup1->GetTwin(), tDup) << "the first source of the name";
    EXPECT_EQ(sDup2->GetTwin(), nullptr) << "never paired with an object of its own unit";
    EXPECT_EQ(tZero->GetTwin(), nullptr) << "id 0 is never an identity";
    EXPECT_EQ(sOther->GetTwin(), nullptr);
    // Paired source objects carry their twin's id from now on.
    EXPECT_EQ(sDup1->GetId(), 5004u);
    EXPECT_EQ(sB->GetId(), 5001u);
    EXPECT_EQ(sA->GetId(), 0u);

    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "{\\bCreate\\} Entity 'A' [1]",
                           "{\\bCreate\\} Entity 'customer' [1]",
                           "{\\bCreate\\} Entity 'Dup' [1]",
                           "{\\bCreate\\} Entity 'Other' [1]",
                           "{\\bUpdate\\} Entity 'B': {\\uName\\} 'A' -> 'B' [3]",
                           "{\\bDelete\\} Entity 'B' [2]",
                           "{\\bDelete\\} Entity 'Customer' [2]",
                           "{\\bDelete\\} Entity 'Zero' [2]",
                       }));
    EXPECT_EQ(Find("{\\bCreate\\} Entity 'Dup'")->m_pObject, sDup2);
}

// The id pass pairs each target with the first free source of its id, whatever order either
// side lists them in: sides in step (the same increasing ids in the same places) and sides out
// of step give the same pairs.
TEST_F(UpdateModelTest, PairingByIdDoesNotDependOnTheOrderOfEitherSide) {
    struct Case {
        const char* what;
        std::vector<uint32_t> targets, sources;
        std::vector<int> twins; // for each target, the place of its source twin (-1: none)
    } cases[] = {
        {"in step", {11, 12, 13}, {11, 12, 13}, {0, 1, 2}},
        {"same ids, another order", {11, 12, 13}, {13, 11, 12}, {1, 2, 0}},
        {"the targets not increasing", {13, 11, 12}, {13, 11, 12}, {0, 1, 2}},
        {"a repeated id pairs first with first", {11, 11, 12}, {11, 11, 12}, {0, 1, 2}},
        {"one source fewer", {11, 12, 13}, {11, 12}, {0, 1, -1}},
        {"an id the source side lacks", {11, 12, 13}, {11, 14, 13}, {0, -1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target = Unit("T");
        source = Unit("S");
        // Names differ from side to side, so that only ids pair.
        std::vector<CQVObject*> targets, sources;
        for (size_t i = 0; i < c.targets.size(); ++i)
            targets.push_back(
                new CQVEntity(("t" + std::to_string(i)).c_str(), target, c.targets[i]));
        for (size_t i = 0; i < c.sources.size(); ++i)
            sources.push_back(
                new CQVEntity(("s" + std::to_string(i)).c_str(), source, c.sources[i]));
        Build();
        for (size_t i = 0; i < targets.size(); ++i)
            EXPECT_EQ(targets[i]->GetTwin(), c.twins[i] < 0 ? nullptr : sources[c.twins[i]])
                << "target " << i;
        delete script;
        script = nullptr;
        for (CQVObject** unit : {&target, &source}) {
            (*unit)->Drop();
            *unit = nullptr;
        }
    }
}

TEST_F(UpdateModelTest, BuildListsKindsCategoriesCausesInExecutionOrder) {
    const RECT r1{10, 10, 120, 60}, r2{20, 10, 120, 60}, r3{200, 10, 320, 60};
    target = Unit("T");
    CQVEntity* tCustomer = new CQVEntity("Customer", target, 100);
    new CQVAttribute("Id", tCustomer, 101);
    CQVEntity* tGone = new CQVEntity("Gone", target, 102);
    new CQVAttribute("X", tGone, 103);
    CQVSubjectArea* tMain = new CQVSubjectArea("Main", target, 104);
    CQVStoredDisplay* tDisplay = new CQVStoredDisplay("D1", tMain, 105);
    tMain->AddMember(tCustomer);
    tMain->AddMember(tGone);
    tCustomer->SetFeature("Rectangle", "", tDisplay, r1, 0);

    source = Unit("S");
    CQVEntity* sClient = new CQVEntity("Client", source, 100);
    CQVEntity* sOrder = new CQVEntity("Order", source, 0);
    CQVSubjectArea* sMain = new CQVSubjectArea("Main", source, 104);
    CQVSubjectArea* sBilling = new CQVSubjectArea("Billing", source, 0);
    new CQVAttribute("Id", sClient, 101);
    new CQVAttribute("Name", sClient, 0);
    new CQVAttribute("No", sOrder, 0);
    CQVStoredDisplay* sDisplay = new CQVStoredDisplay("D1", sMain, 105);
    sClient->SetProperty("Description", QV_PROP_TEXT, -1, "A buyer");
    sClient->DFLTSetPhysicalProp(120, "v", 1, 1);
    sMain->AddMember(sClient);
    sMain->AddMember(sOrder);
    sBilling->AddMember(sOrder);
    sBilling->AddMember(sClient);
    sClient->SetFeature("Rectangle", "", sDisplay, r2, 0);
    sOrder->SetFeature("Rectangle", "", sDisplay, r3, 0);
    Build();

    // Creates: subject areas, entities, attributes (containers first); then changes, member
    // adds, features, removals, deletes. The created area writes its existing member itself;
    // the member it gets from this script is an update of its own once both exist.
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{
                  "{\\bCreate\\} Subject Area 'Billing' [1]",
                  "{\\bCreate\\} Entity 'Order' [1]",
                  "{\\bCreate\\} Attribute 'Client.Name' [1]",
                  "{\\bCreate\\} Attribute 'Order.No' [1 caused]",
                  "{\\bUpdate\\} Entity 'Client': {\\uName\\} 'Customer' -> 'Client' [3]",
                  "{\\bUpdate\\} Entity 'Client': {\\uDescription\\} '' -> 'A buyer' [3]",
                  "{\\bUpdate\\} Entity 'Client': {\\u120\\} '' -> 'v' [3]",
                  "{\\bUpdate\\} Subject Area 'Main': add member Entity 'Order' [3]",
                  "{\\bUpdate\\} Subject Area 'Billing': add member Entity 'Order' [4 caused]",
                  "{\\bUpdate\\} Entity 'Client': {\\uRectangle\\} in 'Main.D1' [3]",
                  "{\\bUpdate\\} Entity 'Order': {\\uRectangle\\} in 'Main.D1' [4 caused]",
                  "{\\bDelete\\} Entity 'Gone' [2]",
              }));
    // The member add the compare found is top-level, yet caused by the member's create too.
    CQVUpdate* orderCreate = Find("{\\bCreate\\} Entity 'Order'");
    CQVUpdate* mainAdd = Find("{\\bUpdate\\} Subject Area 'Main': add member");
    ASSERT_EQ(mainAdd->GetCauseCount(), 1);
    EXPECT_EQ(mainAdd->GetCause(0), orderCreate);
    CQVUpdate* billingAdd = Find("{\\bUpdate\\} Subject Area 'Billing': add member");
    EXPECT_EQ(billingAdd->GetCauseCount(), 2);
    EXPECT_EQ(orderCreate->GetCausedCount(), 4) << "its attribute, two member adds, its feature";
    // Kinds and their objects: a delete runs on the target object, everything else on the source.
    EXPECT_EQ(Find("{\\bDelete\\}")->m_pObject, tGone);
    EXPECT_EQ(Find("{\\bDelete\\}")->m_nKind, CQVRepository::m_nDoDelete);
    EXPECT_EQ(mainAdd->m_pObject, sMain);
    EXPECT_EQ(mainAdd->m_pTarget, tMain);
    EXPECT_NE(Find("{\\bUpdate\\} Entity 'Client': {\\uRectangle")->m_wStatus & QV_UPDATE_GRAPHICAL,
              0);
    // The deleted entity's membership and attribute go with it: no updates of their own.
    for (const std::string& line : Lines()) {
        EXPECT_EQ(line.find("remove member"), std::string::npos) << line;
        EXPECT_EQ(line.find("'Gone.X'"), std::string::npos) << line;
    }

    // A host trims the script: taking the create out unlinks its caused updates, which become
    // top-level.
    CQVUpdate* noCreate = Find("{\\bCreate\\} Attribute 'Order.No'");
    EXPECT_EQ(script->RemoveUpdate(orderCreate), 1);
    EXPECT_EQ(noCreate->IsTopLevel(), 1);
    EXPECT_EQ(billingAdd->GetCauseCount(), 1);
    EXPECT_EQ(script->RemoveUpdate(orderCreate), 0) << "no longer in the list";
}

// A destination unit of a host that takes some property changes and not others: it is asked
// before each property of a paired object is compared, and what it refuses is never made.
class ChoosyUnit : public CQVDefaultUnit {
  public:
    ChoosyUnit(CQVFactoryContext* context, bool properties, bool physical)
        : CQVDefaultUnit(QV_CLASS_DIAGRAM, context, nullptr), m_properties(properties),
          m_physical(physical) {}
    int TakesPropertyChange(CQVUpdateScript* script, CQVObject* object, int kind, const char* name,
                            unsigned short id) override {
        asked.push_back(
            std::string(object->GetName()) + " " +
            (kind == CQVRepository::m_nDoSetPhysicalProp ? std::to_string(id) : std::string(name)));
        if (kind == CQVRepository::m_nDoSetProperty && !m_properties) return 0;
        if (kind == CQVRepository::m_nDoSetPhysicalProp && !m_physical) return 0;
        return CQVDefaultUnit::TakesPropertyChange(script, object, kind, name, id);
    }
    std::vector<std::string> asked;

  private:
    bool m_properties, m_physical;
};

TEST_F(UpdateModelTest, ThePropertyChangesTheDestinationRefusesAreNeverMade) {
    const std::string name =
        "{\\bUpdate\\} Entity 'Client': {\\uName\\} 'Customer' -> 'Client' [3]";
    const std::string description =
        "{\\bUpdate\\} Entity 'Client': {\\uDescription\\} '' -> 'A buyer' [3]";
    const std::string physical = "{\\bUpdate\\} Entity 'Client': {\\u120\\} '' -> 'v' [3]";
    const std::string create = "{\\bCreate\\} Entity 'Order' [1]";
    struct Case {
        const char* what;
        bool properties, physical;
        std::vector<std::string> lines;
    } cases[] = {
        {"takes everything (as a unit does by default)",
         true,
         true,
         {create, name, description, physical}},
        {"takes no physical property", true, false, {create, name, description}},
        {"takes no property", false, true, {create, physical}},
        {"takes no property change at all", false, false, {create}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQVFactoryContext context(QV_CLASS_DIAGRAM, "T", 0);
        ChoosyUnit* choosy = new ChoosyUnit(&context, c.properties, c.physical);
        target = choosy;
        new CQVEntity("Customer", target, 100);
        source = Unit("S");
        CQVEntity* sClient = new CQVEntity("Client", source, 100);
        new CQVEntity("Order", source, 0);
        sClient->SetProperty("Description", QV_PROP_TEXT, -1, "A buyer");
        sClient->DFLTSetPhysicalProp(120, "v", 1, 1);
        Build();
        EXPECT_EQ(Lines(), c.lines);
        // Asked for each property of the paired object, whatever it answers; creates are not
        // property changes of the destination's objects.
        EXPECT_EQ(choosy->asked, (std::vector<std::string>{"Customer Name", "Customer Description",
                                                           "Customer 120"}));
        delete script;
        script = nullptr;
        for (CQVObject** unit : {&target, &source}) {
            (*unit)->Drop();
            *unit = nullptr;
        }
    }
}

TEST_F(UpdateModelTest, AClassTheSourceContainerLacksIsLeftAloneOnTheTarget) {
    target = Unit("T");
    CQVEntity* tCustomer = new CQVEntity("Customer", target, 100);
    CQVSubjectArea* tMain = new CQVSubjectArea("Main", target, 104);
    new CQVStoredDisplay("D1", tMain, 105);
    new CQVSubjectArea("Other", target, 106);
    tMain->AddMember(tCustomer);
    new CQVAttribute("Id", tCustomer, 101);
    struct Case {
        const char* what;
        bool withArea;
        std::vector<std::string> lines;
    } cases[] = {
        // A source without subject areas deletes none of the target's.
        {"no subject areas", false, {"{\\bDelete\\} Attribute 'Customer.Id' [2]"}},
        // A subject area without displays deletes none of its partner's; the unpaired area of
        // a class the source holds goes.
        {"an area without displays",
         true,
         {"{\\bDelete\\} Subject Area 'Other' [2]", "{\\bDelete\\} Attribute 'Customer.Id' [2]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        source = Unit("S");
        CQVEntity* sCustomer = new CQVEntity("Customer", source, 100);
        new CQVAttribute("Name", sCustomer, 0); // the entity holds attributes
        if (c.withArea) {
            CQVSubjectArea* sMain = new CQVSubjectArea("Main", source, 104);
            sMain->AddMember(sCustomer);
        }
        Build();
        std::vector<std::string> lines;
        for (const std::string& line : Lines())
            if (line.rfind("{\\bDelete", 0) == 0) lines.push_back(line);
        EXPECT_EQ(lines, c.lines);
        delete script;
        script = nullptr;
        source->Drop();
        source = nullptr;
    }
}

TEST_F(UpdateModelTest, TwoWayScriptsPairTheSidesAndMarkConflicts) {
    target = Unit("T");
    source = Unit("S");
    CQVEntity* tCustomer = new CQVEntity("Customer", target, 100);
    new CQVEntity("Same", target, 101);
    CQVEntity* sCustomer = new CQVEntity("Client", source, 100);
    new CQVEntity("Same", source, 101);
    new CQVEntity("New", source, 0);
    tCustomer->SetProperty("Note", QV_PROP_TEXT, -1, "t");
    sCustomer->SetProperty("Note", QV_PROP_TEXT, -1, "s");
    CQVParallelScript* parallel = QVDefaultClassFactory()->CreateParallelScript(target);
    script = parallel;
    ASSERT_EQ(parallel->Build(target, source, 2, 0, 0), 0);
    CQVUpdateScript* left = parallel->GetLeft();
    CQVUpdateScript* right = parallel->GetRight();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->GetTarget(), target);
    EXPECT_EQ(right->GetTarget(), source);
    // Each difference shows on both sides, paired; differing values are conflicts, and the
    // create of "New" meets its delete on the other side.
    auto pairs = [](CQVUpdateScript* side) {
        std::vector<std::string> out;
        CPtrList& list = side->GetUpdateList();
        for (POSITION p = list.GetHeadPosition(); p;) {
            CQVUpdate* u = static_cast<CQVUpdate*>(list.GetNext(p));
            CString text;
            u->Describe(text);
            out.push_back(std::string(static_cast<const char*>(text)) +
                          ((u->m_wStatus & QV_UPDATE_CONFLICT) ? " (conflict)" : ""));
        }
        return out;
    };
    EXPECT_EQ(pairs(left), (std::vector<std::string>{
                               "{\\bCreate\\} Entity 'New' (conflict)",
                               "{\\bUpdate\\} Entity 'Client': {\\uName\\} 'Customer' -> 'Client' "
                               "(conflict)",
                               "{\\bUpdate\\} Entity 'Client': {\\uNote\\} 't' -> 's' (conflict)",
                           }));
    EXPECT_EQ(pairs(right),
              (std::vector<std::string>{
                  "{\\bUpdate\\} Entity 'Customer': {\\uName\\} 'Client' -> "
                  "'Customer' (conflict)",
                  "{\\bUpdate\\} Entity 'Customer': {\\uNote\\} 's' -> 't' (conflict)",
                  "{\\bDelete\\} Entity 'New' (conflict)",
              }));
}

} // namespace
} // namespace omtest
