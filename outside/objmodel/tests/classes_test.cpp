// The model object classes: every unit and model object comes from the factory's creation for
// its class, the typed creates reach the overridden Server* virtuals, and the in-memory parts
// (property store, features, members, comparison with the twin, freeing through each base).
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvfactory.h"
#include "objmodel/qvmodel.h"

namespace omtest {
namespace {

using ClassesTest = RepoTest;

CQVObject* Of(HQVOBJ handle) {
    return CQVObject::Deref(handle, QV_CLASS_ANY);
}

// A host's factory that records which creation made what, and may refuse entities.
class RecordingFactory : public CQVClassFactory {
  public:
    CQVEntity* CreateEntity(const char* name, CQVObject* owner, uint32_t id) override {
        made.push_back(std::string("entity ") + name);
        return refuseEntities ? nullptr : CQVClassFactory::CreateEntity(name, owner, id);
    }
    CQVAttribute* CreateAttribute(const char* name, CQVEntity* owner, uint32_t id) override {
        made.push_back(std::string("attribute of entity ") + name);
        return CQVClassFactory::CreateAttribute(name, owner, id);
    }
    CQVAttribute* CreateAttribute(const char* name, CQVObject* owner, uint32_t id) override {
        made.push_back(std::string("attribute ") + name);
        return CQVClassFactory::CreateAttribute(name, owner, id);
    }
    CQVSubjectArea* CreateSubjectArea(const char* name, CQVObject* owner, uint32_t id) override {
        made.push_back(std::string("subject area ") + name);
        return CQVClassFactory::CreateSubjectArea(name, owner, id);
    }
    CQVStoredDisplay* CreateStoredDisplay(const char* name, CQVSubjectArea* owner,
                                          uint32_t id) override {
        made.push_back(std::string("stored display ") + name + (owner ? " of an area" : ""));
        return CQVClassFactory::CreateStoredDisplay(name, owner, id);
    }
    CQVObject* CreatePluginObject(unsigned short classId, CQVObject* owner,
                                  CQVFactoryContext* context) override {
        made.push_back(std::string("plug-in ") + static_cast<const char*>(context->m_strName));
        return CQVClassFactory::CreatePluginObject(classId, owner, context);
    }
    CQVPersistenceUnit* CreatePersistenceUnit(unsigned short classId, CQVFactoryContext* context,
                                              CQVObject* owner) override {
        made.push_back(std::string("unit ") + static_cast<const char*>(context->m_strName));
        return CQVClassFactory::CreatePersistenceUnit(classId, context, owner);
    }
    std::vector<std::string> made;
    bool refuseEntities = false;
};

TEST_P(ClassesTest, EveryUnitAndModelObjectComesFromItsTypedCreation) {
    SeedSales();
    QVShutdown();
    RecordingFactory factory;
    QVInstallClassFactory(&factory);
    struct Restore {
        ~Restore() {
            QVShutdown(); // frees what the factory made while it is still alive
            QVInstallClassFactory(nullptr);
        }
    } restore;
    const HQVOBJ repo = Session("alice", kAlicePassword);
    HQVOBJ lib = 0, diagram = 0, area = 0, entity = 0, attribute = 0, display = 0;
    ASSERT_EQ(QVObjectCreate("L", "Library", repo, 0, &lib), 0);
    ASSERT_EQ(QVObjectCreate("D", "Diagram", lib, 0, &diagram), 0);
    ASSERT_EQ(QVObjectCreate("S", "Subject Area", diagram, 0, &area), 0);
    ASSERT_EQ(QVObjectCreate("E", "Entity", diagram, 0, &entity), 0);
    ASSERT_EQ(QVObjectCreate("A", "Attribute", entity, 0, &attribute), 0);
    ASSERT_EQ(QVObjectCreate("V", "Stored Display", area, 0, &display), 0);
    EXPECT_EQ(factory.made,
              (std::vector<std::string>{"unit D", "subject area S", "entity E",
                                        "attribute of entity A", "stored display V of an area"}));
    EXPECT_NE(dynamic_cast<CQVDefaultUnit*>(Of(diagram)), nullptr);
    EXPECT_NE(dynamic_cast<CQVSubjectArea*>(Of(area)), nullptr);
    EXPECT_NE(dynamic_cast<CQVEntity*>(Of(entity)), nullptr);
    ASSERT_NE(dynamic_cast<CQVAttribute*>(Of(attribute)), nullptr);
    EXPECT_EQ(dynamic_cast<CQVAttribute*>(Of(attribute))->GetOwner(), Of(entity));
    ASSERT_NE(dynamic_cast<CQVStoredDisplay*>(Of(display)), nullptr);
    EXPECT_EQ(Of(display)->GetContext(), Of(area));

    // Loaded objects: a library's units, stored objects of built-in and plug-in classes.
    factory.made.clear();
    HQVOBJ sales = 0, cust = 0, take = 0, line = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["Sales"], repo, &sales), 0);
    ASSERT_EQ(QVObjectOpen(sales, QV_OPEN_CONTENTS | QV_OPEN_READWRITE), 0);
    ASSERT_EQ(QVObjectAllocateClosed(ids["cust"], repo, &cust), 0);
    ASSERT_EQ(QVObjectAllocateClosed(ids["take"], repo, &take), 0);
    ASSERT_EQ(QVObjectAllocateClosed(ids["line.qty"], repo, &line), 0);
    EXPECT_EQ(factory.made, (std::vector<std::string>{"unit Order Handling", "unit Orders",
                                                      "unit Stock", "entity Customer",
                                                      "plug-in Take Order", "attribute Quantity"}));
    EXPECT_EQ(QVObjectSize(sales), 3u);
    for (uint32_t i = 0; i < QVObjectSize(sales); ++i) {
        CQVObject* unit = Of(QVObjectSelect(sales, i));
        EXPECT_NE(dynamic_cast<CQVPersistenceUnit*>(unit), nullptr) << unit->GetName();
    }
    ASSERT_NE(dynamic_cast<CQVPluginObject*>(Of(take)), nullptr);
    EXPECT_STREQ(dynamic_cast<CQVPluginObject*>(Of(take))->GetDesignationName(), "Take Order");

    // A null creation ends the operation with 36.
    factory.refuseEntities = true;
    HQVOBJ refused = 0;
    EXPECT_EQ(QVObjectAllocateClosed(ids["order"], repo, &refused), 36);
    EXPECT_EQ(refused, 0u);
    for (HQVOBJ h : {display, attribute, entity, area, diagram, lib, sales, cust, take, line}) {
        QVObjectClose(h);
        QVObjectDrop(h);
    }
}

// Host classes that record what the typed creates dispatch to the virtuals.
std::vector<std::string> g_calls;

class RecordingEntity : public CQVEntity {
  public:
    RecordingEntity(const char* name, CQVObject* context) : CQVEntity(name, context, 0) {}
    KDMRC ServerSetPhysicalProp(CQVProperty* property) override {
        g_calls.push_back(std::string("physical ") + property->GetText());
        return 0;
    }
    KDMRC ServerSetProperty(const char* name) override {
        g_calls.push_back(std::string("property ") + name);
        return CQVEntity::ServerSetProperty(name);
    }
};

class RecordingArea : public CQVSubjectArea {
  public:
    RecordingArea(const char* name, CQVObject* context, int force)
        : CQVSubjectArea(name, context, 0), m_force(force) {}
    int ForceFullAddOnServerAddMember() override { return m_force; }
    KDMRC ServerAddMember(CQVObject* member) override {
        g_calls.push_back(std::string("member ") + member->GetName());
        return 0;
    }

  private:
    int m_force;
};

TEST_P(ClassesTest, TypedCreatesReachTheOverriddenVirtuals) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    HQVOBJ orders = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["orders"], repo, &orders), 0);
    ASSERT_EQ(QVObjectOpen(orders, 0x102), 0);
    CQVObject* unit = Of(orders);
    g_calls.clear();

    // An entity: the row, its text properties, then each listed physical property through the
    // override, all in the unit; it is found by its new id.
    RecordingEntity* entity = new RecordingEntity("Invoice", unit);
    ASSERT_EQ(entity->SetProperty("Definition", QV_PROP_TEXT, -1, "A bill"), 0);
    entity->DFLTSetPhysicalProp(120, "first", 1, 1);
    entity->DFLTSetPhysicalProp(121, "", -1, 1); // an empty entry is not listed
    entity->DFLTSetPhysicalProp(122, 7ul, 1, 1);
    ASSERT_EQ(entity->ServerCreate(), 0);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"property Definition", "physical first", "physical 7"}));
    const std::string id = std::to_string(entity->GetId());
    EXPECT_EQ(Rows("SELECT class_id || '|' || name || '|' || container_id FROM qv_object WHERE "
                   "id = " +
                   id),
              "5|Invoice|" + std::to_string(ids["orders"]));
    EXPECT_EQ(Rows("SELECT value FROM qv_textprop WHERE prop_id = 3 AND object_id = " + id),
              "A bill");
    EXPECT_EQ(CQVObject::Deref(entity->GetId(), QV_CLASS_ENTITY), entity);
    EXPECT_NE(entity->GetStateWord() & QV_STATE_CREATED, 0);

    // A subject area writes its members after its row, unless it has them added one by one.
    g_calls.clear();
    RecordingArea* area = new RecordingArea("Invoicing", unit, 0);
    EXPECT_EQ(area->AddMember(entity), 1);
    EXPECT_EQ(area->AddMember(entity), 0);
    ASSERT_EQ(area->ServerCreate(), 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"member Invoice"}));
    g_calls.clear();
    RecordingArea* full = new RecordingArea("Full", unit, 1);
    full->AddMember(entity);
    ASSERT_EQ(full->ServerCreate(), 0);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE class_id = 4 AND container_id = " +
                   std::to_string(ids["orders"]) + " AND name IN ('Invoicing', 'Full')"),
              "2");

    // Deleting the entity takes its attribute's row; the attribute is marked deleted.
    CQVAttribute* attribute = new CQVAttribute("Total", static_cast<CQVEntity*>(entity), 0);
    ASSERT_EQ(attribute->ServerCreate(), 0);
    const std::string attributeId = std::to_string(attribute->GetId());
    ASSERT_EQ(entity->ServerDelete(), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE id IN (" + id + ", " + attributeId + ")"),
              "0");
    EXPECT_NE(attribute->GetStateWord() & QV_STATE_DELETED, 0);
    // The area forgets a member that is freed.
    entity->SetContext(nullptr);
    EXPECT_EQ(entity->Drop(), 0);
    EXPECT_EQ(area->GetMemberCount(), 0);
    EXPECT_EQ(full->GetMemberCount(), 0);
    QVObjectClose(orders);
    QVObjectDrop(orders);
}

// The class names by id change with the catalogue of the repository in use, and so does the
// stamp that tells a host its answers by class id may be out of date; while nothing changes, the
// stamp stays.
TEST_P(ClassesTest, TheClassCatalogueStampMovesWithTheNamesById) {
    SeedSales();
    QVShutdown();
    auto idOf = [](const char* name) {
        for (unsigned short id = 1; id < 1000; ++id)
            if (std::strcmp(CQVObject::GetClassNameByID(id), name) == 0) return id;
        return static_cast<unsigned short>(0);
    };
    // No repository in use: only the built-in classes have names.
    const unsigned long unconnected = CQVObject::GetClassCatalogueStamp();
    EXPECT_EQ(idOf("ZLModel"), 0);
    EXPECT_EQ(idOf("Entity"), QV_CLASS_ENTITY);
    EXPECT_EQ(CQVObject::GetClassCatalogueStamp(), unconnected);
    // The repository's catalogue names its process classes.
    Session("alice", kAlicePassword);
    const unsigned long connected = CQVObject::GetClassCatalogueStamp();
    EXPECT_NE(connected, unconnected);
    const unsigned short model = idOf("ZLModel");
    EXPECT_NE(model, 0);
    EXPECT_EQ(CQVObject::GetClassCatalogueStamp(), connected);
    // Gone with the connection.
    QVShutdown();
    EXPECT_NE(CQVObject::GetClassCatalogueStamp(), connected);
    EXPECT_STREQ(CQVObject::GetClassNameByID(model), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClassesTest, AllKinds(), KindName);

// --- In memory (no server needed) -------------------------------------------------------------
class ClassesModelTest : public ::testing::Test {
  protected:
    void TearDown() override { QVShutdown(); }
};

TEST_F(ClassesModelTest, PropertyStoreKeepsOrderModesAndCopies) {
    CQVEntity* e = new CQVEntity("E", nullptr, 0);
    CQVEntity* other = new CQVEntity("Other", nullptr, 0);
    other->SetId(4100);
    EXPECT_EQ(e->DFLTSetPhysicalProp(110, "loaded", 0, 0), 1);
    EXPECT_EQ(e->DFLTSetPhysicalProp(111, 42ul, 1, 1), 1);
    EXPECT_EQ(e->DFLTSetPhysicalProp(112, other, 1, 0), 1);
    EXPECT_EQ(e->DFLTSetPhysicalProp(113, "", -1, 1), 1);
    EXPECT_EQ(e->DFLTSetPhysicalProp(110, "ignored", -1, 0), 1) << "-1 leaves an entry alone";
    EXPECT_EQ(e->DFLTSetPhysicalProp(0, "none", 1, 0), 0);
    EXPECT_EQ(e->GetPhysicalPropCount(), 4);

    // The iterator lists the entries holding a value, in the order they were first set.
    CQVPhysPropIter* it = e->GetPropertyIterator();
    ASSERT_NE(it, nullptr);
    std::string listed;
    for (CQVProperty* p = it->Next(); p; p = it->Next())
        listed += std::to_string(p->m_nId) + "=" + p->GetText() + " ";
    EXPECT_EQ(listed, "110=loaded 111=42 112=4100 ");
    EXPECT_EQ(it->Next(), nullptr);
    it->Initialize();
    ASSERT_NE(it->Next(), nullptr);
    EXPECT_EQ(it->GetValue()->m_nId, 110);
    delete it;

    // Modes and flags: 0 loaded, 1 changed; isNew marks a later insert.
    const CQVProperty* loaded = e->GetStoredProperty(110);
    EXPECT_EQ(loaded->m_bChanged, 0);
    EXPECT_EQ(loaded->m_bNew, 0);
    EXPECT_EQ(e->GetStoredProperty(111)->m_bChanged, 1);
    EXPECT_EQ(e->GetStoredProperty(111)->m_bNew, 1);
    EXPECT_EQ(e->GetStoredProperty(113)->m_nKind, QV_PHYSPROP_EMPTY);

    // FindProperty hands out a copy; the object reference follows the object's current id.
    CQVProperty* copy = e->FindProperty(static_cast<unsigned short>(112));
    ASSERT_NE(copy, nullptr);
    copy->m_nKind = QV_PHYSPROP_TEXT;
    EXPECT_EQ(e->GetStoredProperty(112)->m_nKind, QV_PHYSPROP_OBJECT);
    delete copy;
    other->SetId(4200);
    EXPECT_STREQ(e->GetStoredProperty(112)->GetText(), "4200");
    EXPECT_EQ(e->FindProperty(static_cast<unsigned short>(999)), nullptr);
    // "Name" is the object's name, never an entry.
    EXPECT_EQ(e->SetPhysicalProp("Name", "Renamed"), 1);
    EXPECT_STREQ(e->GetName(), "Renamed");
    CQVProperty* name = e->FindProperty("Name");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->GetText(), "Renamed");
    delete name;
    EXPECT_EQ(e->GetPhysicalPropCount(), 4);
    e->ClearPhysicalProps();
    EXPECT_EQ(e->GetPhysicalPropCount(), 0);
    EXPECT_EQ(e->Drop(), 0);
    EXPECT_EQ(other->Drop(), 0);
}

TEST_F(ClassesModelTest, ComparisonWithTheTwin) {
    CQVDefaultUnit* source = static_cast<CQVDefaultUnit*>(
        QVDefaultClassFactory()->CreatePersistenceUnit(QV_CLASS_DIAGRAM, nullptr, nullptr));
    CQVDefaultUnit* target = static_cast<CQVDefaultUnit*>(
        QVDefaultClassFactory()->CreatePersistenceUnit(QV_CLASS_DIAGRAM, nullptr, nullptr));
    CQVEntity* s = new CQVEntity("Customer", source, 0);
    CQVEntity* t = new CQVEntity("Customer", target, 0);
    EXPECT_EQ(s->IsModified(), 1) << "no twin";
    EXPECT_EQ(s->TransformTo(target), s) << "to be created";
    s->SetTwin(t);
    t->SetTwin(s);
    EXPECT_EQ(s->IsModified(), 0);
    EXPECT_EQ(s->TransformTo(target), t);
    struct Case {
        const char* what;
        std::function<void()> change, undo;
    } cases[] = {
        {"name", [&] { s->SetName("Client"); }, [&] { s->SetName("Customer"); }},
        {"description", [&] { s->SetProperty("Description", QV_PROP_TEXT, -1, "new"); },
         [&] { t->SetProperty("Description", QV_PROP_TEXT, -1, "new"); }},
        {"text property", [&] { s->SetProperty("Note", QV_PROP_TEXT, -1, "n"); },
         [&] { t->SetProperty("Note", QV_PROP_TEXT, -1, "n"); }},
        {"physical property the target lacks", [&] { s->DFLTSetPhysicalProp(120, 1ul, 1, 1); },
         [&] { t->DFLTSetPhysicalProp(120, 1ul, 0, 0); }},
        {"physical property of another value", [&] { t->DFLTSetPhysicalProp(120, 2ul, 0, 0); },
         [&] { t->DFLTSetPhysicalProp(120, 1ul, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(s->IsModified(), 1);
        c.undo();
        EXPECT_EQ(s->IsModified(), 0);
    }
    EXPECT_EQ(t->IsModified(), 0) << "what only the target holds changes nothing";
    t->DFLTSetPhysicalProp(130, "extra", 0, 0);
    EXPECT_EQ(s->IsModified(), 0);

    // Features count when their display has a twin.
    CQVSubjectArea* sa = new CQVSubjectArea("Main", source, 0);
    CQVSubjectArea* ta = new CQVSubjectArea("Main", target, 0);
    CQVStoredDisplay* sd = new CQVStoredDisplay("Display1", sa, 0);
    CQVStoredDisplay* td = new CQVStoredDisplay("Display1", ta, 0);
    const RECT r1{10, 10, 120, 60}, r2{20, 10, 120, 60};
    // An object without features has none to find or give.
    EXPECT_EQ(s->GetFeatureCount(), 0);
    EXPECT_EQ(s->GetFeature(0), nullptr);
    EXPECT_EQ(s->FindFeature(1, 0, sd), -1);
    EXPECT_EQ(s->SetFeature("Rectangle", "", sd, r1, 0), 0);
    EXPECT_EQ(s->SetFeature("Rectangle", "", sd, r2, 0), 0) << "the same display replaces";
    EXPECT_EQ(s->SetFeature("No Such Feature", "", sd, r2, 0), -1);
    EXPECT_EQ(s->GetFeatureCount(), 1);
    EXPECT_EQ(s->FindFeature(1, 0, sd), 0);
    EXPECT_EQ(s->FindFeature(1, 1, sd), -1);
    EXPECT_EQ(s->IsModified(), 0) << "the display has no twin yet";
    sd->SetTwin(td);
    EXPECT_EQ(s->IsModified(), 1);
    t->SetFeature("Rectangle", "", td, r2, 0);
    EXPECT_EQ(s->IsModified(), 0);

    // An attribute: changed when moved to another owner; without a twin its image is the
    // attribute of the same name under its owner's image.
    CQVAttribute* sattr = new CQVAttribute("Id", s, 0);
    CQVAttribute* tattr = new CQVAttribute("Id", t, 0);
    CQVEntity* elsewhere = new CQVEntity("Order", target, 0);
    EXPECT_EQ(sattr->TransformTo(target), tattr);
    sattr->SetTwin(tattr);
    tattr->SetTwin(sattr);
    EXPECT_EQ(sattr->IsModified(), 0);
    tattr->SetContext(elsewhere);
    EXPECT_EQ(sattr->IsModified(), 1);
    EXPECT_EQ(source->Drop(), 0);
    EXPECT_EQ(target->Drop(), 0);
}

// Host entities whose look-up of a stored property by id answers otherwise than their store holds
// (a physical property read through the host's own means): the comparison with a twin asks them,
// through FindProperty or through the store's DFLTFindProperty, while a twin of the library's
// own classes is compared in its store.
class ShiftingEntity : public CQVEntity {
  public:
    using CQVEntity::CQVEntity;
    CQVProperty* FindProperty(unsigned short id) override {
        ++asked;
        CQVProperty* p = CQVEntity::FindProperty(id);
        if (p) p->m_nNumber += shift;
        return p;
    }
    int asked = 0;
    unsigned long shift = 0;
};
class ShiftingStoreEntity : public CQVEntity {
  public:
    using CQVEntity::CQVEntity;
    CQVProperty* DFLTFindProperty(unsigned short id) override {
        ++asked;
        CQVProperty* p = CQVEntity::DFLTFindProperty(id);
        if (p) p->m_nNumber += shift;
        return p;
    }
    int asked = 0;
    unsigned long shift = 0;
};
class HostEntity : public CQVEntity {
  public:
    using CQVEntity::CQVEntity;
};

TEST_F(ClassesModelTest, ComparisonAsksAHostTwinsOwnPropertyLookUp) {
    struct Case {
        const char* what;
        std::function<CQVEntity*()> make;
        std::function<int(CQVEntity*)> asked; // -1: the library's own look-up
        unsigned long value;                  // the twin's stored value; the source holds 1
        int modified;
    };
    auto shifting = [](unsigned long shift) {
        return [shift]() {
            auto* e = new ShiftingEntity("Customer", nullptr, 0);
            e->shift = shift;
            return static_cast<CQVEntity*>(e);
        };
    };
    auto shiftingStore = [](unsigned long shift) {
        return [shift]() {
            auto* e = new ShiftingStoreEntity("Customer", nullptr, 0);
            e->shift = shift;
            return static_cast<CQVEntity*>(e);
        };
    };
    auto askedOf = [](CQVEntity* e) { return static_cast<ShiftingEntity*>(e)->asked; };
    auto askedOfStore = [](CQVEntity* e) { return static_cast<ShiftingStoreEntity*>(e)->asked; };
    auto none = [](CQVEntity*) { return -1; };
    const Case cases[] = {
        {"the library's entity, same value", [] { return new CQVEntity("Customer", nullptr, 0); },
         none, 1, 0},
        {"the library's entity, another value",
         [] { return new CQVEntity("Customer", nullptr, 0); }, none, 2, 1},
        {"a host's entity without a look-up of its own",
         [] { return static_cast<CQVEntity*>(new HostEntity("Customer", nullptr, 0)); }, none, 1,
         0},
        {"a host's FindProperty that answers as stored", shifting(0), askedOf, 1, 0},
        {"a host's FindProperty that answers another value", shifting(1), askedOf, 1, 1},
        {"a host's FindProperty that answers the stored difference away", shifting(1), askedOf, 0,
         0},
        {"a host's DFLTFindProperty that answers another value", shiftingStore(1), askedOfStore, 1,
         1},
    };
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            CQVEntity* s = new CQVEntity("Customer", nullptr, 0);
            CQVEntity* t = c.make();
            s->DFLTSetPhysicalProp(120, 1ul, 0, 0);
            t->DFLTSetPhysicalProp(120, c.value, 0, 0);
            s->SetTwin(t);
            t->SetTwin(s);
            EXPECT_EQ(s->IsModified(), c.modified);
            if (c.asked(t) != -1) {
                EXPECT_EQ(c.asked(t), 1);
            }
            s->SetTwin(nullptr);
            t->SetTwin(nullptr);
            EXPECT_EQ(s->Drop(), 0);
            EXPECT_EQ(t->Drop(), 0);
        }
}

// A store of many entries: each is set, replaced and read back in the order it was first set,
// whatever the number of entries; an entry found stays the same entry while more are added, and a
// cleared store starts again empty.
TEST_F(ClassesModelTest, PropertyStoreOfManyEntriesKeepsEachInPlaceAndInOrder) {
    for (int entries : {1, 2, 3, 5, 8, 33}) {
        SCOPED_TRACE(entries);
        CQVEntity* e = new CQVEntity("E", nullptr, 0);
        std::vector<CQVProperty*> seen;
        for (int i = 0; i < entries; ++i) {
            const unsigned short id = static_cast<unsigned short>(300 + (i * 7) % 64);
            if (i % 3 == 0)
                e->DFLTSetPhysicalProp(id, ("text " + std::to_string(i)).c_str(), 0, 0);
            else
                e->DFLTSetPhysicalProp(id, static_cast<unsigned long>(i), 1, 1);
            seen.push_back(e->GetStoredProperty(id));
            ASSERT_NE(seen.back(), nullptr);
        }
        ASSERT_EQ(e->GetStoredCount(), entries);
        ASSERT_EQ(e->GetPhysicalPropCount(), entries);
        // Replacing a value keeps the entry where it is, in the same place of the order.
        for (int i = 0; i < entries; i += 2) {
            const unsigned short id = static_cast<unsigned short>(300 + (i * 7) % 64);
            e->DFLTSetPhysicalProp(id, static_cast<unsigned long>(1000 + i), 1, 0);
            EXPECT_EQ(e->GetStoredProperty(id), seen[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(e->GetStoredAt(entries), nullptr);
        EXPECT_EQ(e->GetStoredAt(-1), nullptr);
        CQVPhysPropIter* it = e->GetPropertyIterator();
        int listed = 0;
        for (CQVProperty* p = it->Next(); p; p = it->Next(), ++listed) {
            ASSERT_LT(listed, entries);
            EXPECT_EQ(p, seen[static_cast<size_t>(listed)]);
            EXPECT_EQ(e->GetStoredAt(listed), p);
            const std::string expected = listed % 2 == 0   ? std::to_string(1000 + listed)
                                         : listed % 3 == 0 ? "text " + std::to_string(listed)
                                                           : std::to_string(listed);
            EXPECT_EQ(p->GetText(), expected) << p->m_nId;
            EXPECT_EQ(p->m_bNew, listed % 2 == 0 ? 0 : listed % 3 == 0 ? 0 : 1) << p->m_nId;
        }
        delete it;
        EXPECT_EQ(listed, entries);
        // By name: the entries carry no catalogue name here, so only "" finds one (the first).
        CQVProperty* first = e->FindProperty("");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->m_nId, seen.front()->m_nId);
        delete first;
        e->ClearPhysicalProps();
        EXPECT_EQ(e->GetStoredCount(), 0);
        EXPECT_EQ(e->GetStoredAt(0), nullptr);
        EXPECT_EQ(e->GetStoredProperty(300), nullptr);
        e->DFLTSetPhysicalProp(301, "again", 1, 1);
        EXPECT_EQ(e->GetStoredCount(), 1);
        EXPECT_STREQ(e->GetStoredAt(0)->GetText(), "again");
        EXPECT_EQ(e->Drop(), 0);
    }
}

int g_gone = 0;
class CountedEntity : public CQVEntity {
  public:
    CountedEntity() : CQVEntity("e", nullptr, 0) {}
    ~CountedEntity() override { ++g_gone; }
};
class CountedUnit : public CQVDefaultUnit {
  public:
    CountedUnit() : CQVDefaultUnit(QV_CLASS_DIAGRAM, nullptr, nullptr) {}
    ~CountedUnit() override { ++g_gone; }
};

TEST_F(ClassesModelTest, FreeingThroughEachBasePartRunsTheWholeDestructor) {
    g_gone = 0;
    CQVDefaultPhysPropHandler* handler = new CountedEntity;
    delete handler;
    EXPECT_EQ(g_gone, 1);
    CQVTextPropHandler* texts = new CountedUnit;
    delete texts;
    CQVPersistenceUnit* unit = new CountedUnit;
    delete unit;
    CQVObject* object = new CountedUnit;
    EXPECT_EQ(object->Drop(), 0);
    EXPECT_EQ(g_gone, 4);
}

TEST_F(ClassesModelTest, SubjectAreaMembersAndHiddenFlags) {
    CQVObject* unit = new CQVDefaultUnit(QV_CLASS_DIAGRAM, nullptr, nullptr);
    CQVSubjectArea* area = new CQVSubjectArea("S", unit, 0);
    CQVEntity* a = new CQVEntity("a", unit, 0);
    CQVEntity* b = new CQVEntity("b", unit, 0);
    EXPECT_EQ(area->AddMember(a), 1);
    EXPECT_EQ(area->AddMember(b), 1);
    EXPECT_EQ(area->AddMember(area), 0);
    EXPECT_EQ(area->GetMemberCount(), 2);
    std::set<CQVObject*> seen;
    POSITION p = nullptr;
    for (CQVObject* m = area->GetFirstMember(p); m; m = area->GetNextMember(p))
        seen.insert(m);
    EXPECT_EQ(seen, (std::set<CQVObject*>{a, b}));
    EXPECT_EQ(area->RemoveMember(a), 1);
    EXPECT_EQ(area->RemoveMember(a), 0);
    EXPECT_EQ(area->HasMember(b), 1);
    // A freed member leaves the area; a freed area leaves its members alone.
    b->SetContext(nullptr);
    EXPECT_EQ(b->Drop(), 0);
    EXPECT_EQ(area->GetMemberCount(), 0);
    EXPECT_EQ(area->AddMember(a), 1);
    area->SetContext(nullptr);
    EXPECT_EQ(area->Drop(), 0); // a then goes without reaching it (AddressSanitizer watches)

    // An area of many members (its member map rebuilt several times as it fills) keeps each
    // once, finds each, and gives each back on a walk; a member freed afterwards leaves it.
    CQVSubjectArea* large = new CQVSubjectArea("L", unit, 0);
    std::vector<CQVEntity*> many;
    for (int i = 0; i < 3000; ++i) {
        many.push_back(new CQVEntity("m", unit, 0));
        EXPECT_EQ(large->AddMember(many.back()), 1);
    }
    EXPECT_EQ(large->AddMember(many[1234]), 0);
    for (size_t i = 0; i < many.size(); i += 3)
        EXPECT_EQ(large->RemoveMember(many[i]), 1);
    std::set<CQVObject*> expected;
    for (size_t i = 0; i < many.size(); ++i)
        if (i % 3 != 0) expected.insert(many[i]);
    seen.clear();
    for (CQVObject* m = large->GetFirstMember(p); m; m = large->GetNextMember(p))
        EXPECT_TRUE(seen.insert(m).second);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(large->GetMemberCount(), 2000);
    for (size_t i = 0; i < many.size(); ++i)
        EXPECT_EQ(large->HasMember(many[i]), i % 3 != 0 ? 1 : 0) << i;
    many[1]->SetContext(nullptr);
    EXPECT_EQ(many[1]->Drop(), 0);
    EXPECT_EQ(large->GetMemberCount(), 1999);

    // A non-zero "Hidden" cell hides an entity.
    HRTM table = rtm_create("hidden", 4, 1);
    rtm_col_add(table, RTM_INT32, "Hidden");
    const HRTMROW shown = rtm_row_add(table);
    rtm_row_set(table, shown, 0, 0);
    const HRTMROW hidden = rtm_row_add(table);
    rtm_row_set(table, hidden, 0, 1);
    unit->ProcessHiddenFlag(0, shown, a);
    EXPECT_EQ(a->IsVisible(), 1);
    unit->ProcessHiddenFlag(0, hidden, a);
    EXPECT_EQ(a->IsVisible(), 0);
    rtm_delete(table);
    EXPECT_EQ(unit->Drop(), 0);
}

} // namespace
} // namespace omtest
