// Ownership, identity and freeing of objects in memory (no server needed): containers and
// children, the order in which an object and its children go, what a freed object leaves
// behind, what the model iterator reaches after a class switch, and the id index.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvfactory.h"
#include "platform/mfc/map.h"

namespace omtest {
namespace {

// Every test frees what it made; QVShutdown catches what a failing test left.
class ModelTest : public ::testing::Test {
  protected:
    void TearDown() override {
        CQVObject::m_pCurrentRepository = nullptr;
        QVShutdown();
    }
};

CQVObject* NewObject(unsigned short classId, const char* name, CQVObject* context) {
    return new CQVObject(classId, name, context, 0);
}

class Unit : public CQVObject, public CQVPersistenceUnit {
  public:
    explicit Unit(const char* name = "unit") : CQVObject(QV_CLASS_DIAGRAM, name, nullptr, 0) {}
    CQVObject* GetUnitObject() override { return this; }
};

TEST_F(ModelTest, SetContextJoinsTheContainerSoNoChildOutlivesIt) {
    // From no context: the object joins the children and the caller's use passes to them.
    CQVObject* container = NewObject(QV_CLASS_DIAGRAM, "container", nullptr);
    CQVObject* a = NewObject(QV_CLASS_ENTITY, "a", nullptr);
    a->SetContext(container);
    ASSERT_EQ(container->GetChildCount(), 1);
    EXPECT_EQ(container->GetChild(0), a);
    EXPECT_EQ(a->GetUses(), 1);
    // A child that lives on elsewhere survives its container without a context.
    a->AddUse();
    EXPECT_EQ(container->Drop(), 0);
    EXPECT_EQ(a->GetContext(), nullptr);
    EXPECT_EQ(a->GetLibrary(), nullptr);
    EXPECT_EQ(a->Drop(), 0);

    // Between containers the container's use moves along.
    CQVObject* first = NewObject(QV_CLASS_DIAGRAM, "first", nullptr);
    CQVObject* second = NewObject(QV_CLASS_DIAGRAM, "second", nullptr);
    CQVObject* b = NewObject(QV_CLASS_ENTITY, "b", first);
    b->SetContext(second);
    EXPECT_EQ(first->GetChildCount(), 0);
    ASSERT_EQ(second->GetChildCount(), 1);
    EXPECT_EQ(b->GetUses(), 1);
    // A container cannot be moved into its own contents.
    second->SetContext(b);
    EXPECT_EQ(second->GetContext(), nullptr);
    EXPECT_EQ(first->Drop(), 0);
    EXPECT_EQ(b->GetContext(), second);
    EXPECT_EQ(second->Drop(), 0); // b goes with it

    // To no context: the container's use passes to the caller.
    CQVObject* third = NewObject(QV_CLASS_DIAGRAM, "third", nullptr);
    CQVObject* c = NewObject(QV_CLASS_ENTITY, "c", third);
    c->SetContext(nullptr);
    EXPECT_EQ(third->GetChildCount(), 0);
    EXPECT_EQ(third->Drop(), 0);
    EXPECT_EQ(c->Drop(), 0);
}

// A container whose derived part a child still reads while it goes.
std::vector<std::string> g_log;

class LoggingBox : public CQVObject {
  public:
    LoggingBox() : CQVObject(QV_CLASS_DIAGRAM, "box", nullptr, 0) {}
    ~LoggingBox() override { g_log.push_back("box"); }
    std::string state = "whole";
};

class LoggingItem : public CQVObject {
  public:
    LoggingItem(const char* name, CQVObject* context)
        : CQVObject(QV_CLASS_ENTITY, name, context, 0) {}
    ~LoggingItem() override {
        const LoggingBox* box = dynamic_cast<const LoggingBox*>(GetContext());
        g_log.push_back(std::string(GetName()) + (box ? " in a " + box->state + " box" : " alone"));
    }
};

TEST_F(ModelTest, ChildrenGoBeforeTheirContainersDerivedParts) {
    g_log.clear();
    LoggingBox* box = new LoggingBox;
    new LoggingItem("first", box);
    new LoggingItem("second", box);
    LoggingItem* kept = new LoggingItem("kept", box);
    kept->AddUse();
    EXPECT_EQ(box->Drop(), 0);
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"second in a whole box", "first in a whole box", "box"}));
    EXPECT_EQ(kept->GetContext(), nullptr);
    EXPECT_EQ(kept->Drop(), 0);
    EXPECT_EQ(g_log.back(), "kept alone");
}

TEST_F(ModelTest, FreedObjectsAreForgottenByTextPropertiesAndMaps) {
    // Text properties are keyed by address: a freed object's values go with it, in every
    // handler, so that a later object at that address starts with none.
    Unit* unit = new Unit;
    Unit* other = new Unit("other");
    CQVObject* e = NewObject(QV_CLASS_ENTITY, "e", unit);
    CQVObject* f = NewObject(QV_CLASS_ENTITY, "f", unit);
    ASSERT_EQ(unit->SetTextProp(e, 3, "stale"), 0);
    ASSERT_EQ(unit->SetTextProp(e, 9, "stale as well"), 0);
    ASSERT_EQ(unit->SetTextProp(f, 3, "kept"), 0);
    ASSERT_EQ(unit->SetTextProp(f, 1, "kept too"), 0);
    ASSERT_EQ(other->SetTextProp(e, 6, "stale too"), 0);
    const void* address = e;
    e->SetContext(nullptr);
    EXPECT_EQ(e->Drop(), 0);
    CQVObject* gone = static_cast<CQVObject*>(const_cast<void*>(address)); // compared, never read
    EXPECT_EQ(unit->HasTextProp(gone, 3), 0);
    EXPECT_EQ(unit->HasTextProp(gone, 9), 0);
    EXPECT_EQ(other->HasTextProp(gone, 6), 0);
    char* text = nullptr;
    ASSERT_EQ(unit->GetTextProp(f, 3, QV_PROP_TEXTPTR, 0, &text), 0);
    EXPECT_STREQ(text, "kept");
    ASSERT_EQ(unit->GetTextProp(f, 1, QV_PROP_TEXTPTR, 0, &text), 0);
    EXPECT_STREQ(text, "kept too");

    // DropContents drops the children only, and forgets the map entries of everything below.
    CQVObject* g = NewObject(QV_CLASS_ENTITY, "g", unit);
    CQVObject* attribute = NewObject(QV_CLASS_ATTRIBUTE, "a", g);
    CMapPtrToPtr map;
    map[reinterpret_cast<void*>(1)] = f;
    map[reinterpret_cast<void*>(2)] = g;
    map[reinterpret_cast<void*>(3)] = attribute;
    map[reinterpret_cast<void*>(4)] = other;
    CQVObject::DropContents(unit, &map);
    EXPECT_EQ(unit->GetChildCount(), 0);
    EXPECT_EQ(map.GetCount(), 1);
    void* value = nullptr;
    EXPECT_TRUE(map.Lookup(reinterpret_cast<void*>(4), value));
    EXPECT_EQ(value, other);
    EXPECT_EQ(unit->Drop(), 0);
    EXPECT_EQ(other->Drop(), 0);
}

TEST_F(ModelTest, ModelIteratorFollowsWhatObjectsWereBuiltAs) {
    CQVObject* unit = NewObject(QV_CLASS_DIAGRAM, "unit", nullptr);
    CQVObject* entity = NewObject(QV_CLASS_ENTITY, "E", unit);
    CQVObject* plugin = NewObject(300, "P", unit);
    CQVObject* area = NewObject(QV_CLASS_SUBJECT_AREA, "S", unit);
    NewObject(QV_CLASS_ATTRIBUTE, "A", entity);
    NewObject(QV_CLASS_STORED_DISPLAY, "D", area);
    entity->SetClassId(301); // a host's twin class
    plugin->SetClassId(QV_CLASS_ENTITY);
    auto names = [](CQVIterator* it, unsigned short classId) {
        std::string out;
        for (CQVObject* o = it->GetFirst(classId); o; o = it->GetNext())
            out += std::string(out.empty() ? "" : " ") + o->GetName();
        return out;
    };
    CQVIterator* it = unit->GetIterator(QV_ITER_MODEL, -1);
    EXPECT_EQ(names(it, 0), "E S A D");
    EXPECT_EQ(names(it, 301), "E") << "the current class is what GetFirst tests";
    EXPECT_EQ(names(it, QV_CLASS_ENTITY), "");
    delete it;
    it = entity->GetIterator(QV_ITER_MODEL, -1);
    EXPECT_EQ(names(it, 0), "A");
    delete it;
    it = unit->GetIterator(QV_ITER_CONTENTS, -1);
    EXPECT_EQ(names(it, 0), "E P S A D");
    delete it;
    EXPECT_EQ(entity->GetBuiltClassId(), QV_CLASS_ENTITY);
    EXPECT_EQ(unit->Drop(), 0);
}

// An iterator hands out only live objects: one freed after the iterator was made (its children
// with it) is skipped, whether the iterator was made before or after earlier objects went.
TEST_F(ModelTest, AnIteratorSkipsWhatIsFreedAfterItWasMade) {
    CQVObject* unit = NewObject(QV_CLASS_DIAGRAM, "unit", nullptr);
    NewObject(QV_CLASS_ENTITY, "A", unit);
    CQVObject* b = NewObject(QV_CLASS_ENTITY, "B", unit);
    NewObject(QV_CLASS_ATTRIBUTE, "B1", b);
    NewObject(QV_CLASS_ENTITY, "C", unit);
    CQVObject* d = NewObject(QV_CLASS_ENTITY, "D", unit);
    auto rest = [](CQVIterator* it, CQVObject* first) {
        std::string out = first ? first->GetName() : "";
        for (CQVObject* o = it->GetNext(); o; o = it->GetNext())
            out += std::string(" ") + o->GetName();
        return out;
    };
    // Nothing freed since it was made: every object comes.
    CQVIterator* it = unit->GetIterator(QV_ITER_CONTENTS, -1);
    EXPECT_EQ(rest(it, it->GetFirst(0)), "A B C D B1");
    // Freed between two steps: B and its attribute are skipped.
    CQVObject* first = it->GetFirst(0);
    b->SetContext(nullptr);
    EXPECT_EQ(b->Drop(), 0);
    EXPECT_EQ(rest(it, first), "A C D");
    delete it;
    // Made after B went: every object it holds comes until another one goes.
    it = unit->GetIterator(QV_ITER_CONTENTS, -1);
    EXPECT_EQ(rest(it, it->GetFirst(0)), "A C D");
    first = it->GetFirst(0);
    d->SetContext(nullptr);
    EXPECT_EQ(d->Drop(), 0);
    EXPECT_EQ(rest(it, first), "A C");
    delete it;
    EXPECT_EQ(unit->Drop(), 0);
}

TEST_F(ModelTest, IdIndexFollowsSetIdAndBelongsToItsRepository) {
    // SetId registers the object by its new id; the first registered of an id is found, and
    // the next one takes over when it goes.
    CQVObject* o = NewObject(QV_CLASS_ENTITY, "o", nullptr);
    o->SetId(4242);
    EXPECT_EQ(CQVObject::Deref(4242, QV_CLASS_ANY), o);
    o->SetId(4343);
    EXPECT_EQ(CQVObject::Deref(4242, QV_CLASS_ANY), nullptr);
    EXPECT_EQ(CQVObject::Deref(4343, QV_CLASS_ENTITY), o);
    EXPECT_EQ(CQVObject::Deref(4343, QV_CLASS_ATTRIBUTE), nullptr);
    CQVObject* twin = NewObject(QV_CLASS_ENTITY, "twin", nullptr);
    twin->SetId(4343);
    EXPECT_EQ(CQVObject::Deref(4343, QV_CLASS_ANY), o);
    EXPECT_EQ(o->Drop(), 0);
    EXPECT_EQ(CQVObject::Deref(4343, QV_CLASS_ANY), twin);
    EXPECT_EQ(twin->Drop(), 0);
    EXPECT_EQ(CQVObject::Deref(4343, QV_CLASS_ANY), nullptr);

    // Each repository has its own index; Deref looks in the current repository's.
    CQVRepository* first = new CQVPluginRepository("first", nullptr);
    CQVRepository* second = new CQVPluginRepository("second", nullptr);
    CQVObject::m_pCurrentRepository = first;
    CQVObject* a = NewObject(QV_CLASS_ENTITY, "a", nullptr);
    a->SetId(77);
    CQVObject::m_pCurrentRepository = second;
    EXPECT_EQ(CQVObject::Deref(77, QV_CLASS_ANY), nullptr);
    CQVObject* b = NewObject(QV_CLASS_LIBRARY, "b", nullptr);
    b->SetId(77);
    EXPECT_EQ(CQVObject::Deref(77, QV_CLASS_ANY), b);
    CQVObject::m_pCurrentRepository = first;
    EXPECT_EQ(CQVObject::Deref(77, QV_CLASS_ANY), a);
    // A repository that goes takes its index with it; its objects stay usable.
    EXPECT_EQ(first->Drop(), 0);
    EXPECT_EQ(CQVObject::m_pCurrentRepository, nullptr);
    EXPECT_EQ(CQVObject::Deref(77, QV_CLASS_ANY), nullptr);
    a->SetId(78);
    EXPECT_EQ(CQVObject::Deref(78, QV_CLASS_ANY), a);
    EXPECT_EQ(a->Drop(), 0);
    EXPECT_EQ(b->Drop(), 0);
    EXPECT_EQ(second->Drop(), 0);
}

// Two units hold objects of the same ids (a unit loaded twice). The unit that goes takes its
// objects out of the index and the registry, and the other unit's objects of those ids are
// found in their place, whichever unit registered first; a second close leaves none.
TEST_F(ModelTest, AUnitFreedWithItsObjectsLeavesTheOtherUnitsObjectsOfTheSameIds) {
    constexpr uint32_t kFirstId = 9000;
    constexpr int kEntities = 150, kAttributes = 3; // enough to grow the index several times
    auto load = [](const char* name) {
        CQVObject* unit = NewObject(QV_CLASS_DIAGRAM, name, nullptr);
        std::vector<CQVObject*> objects;
        uint32_t id = kFirstId;
        for (int e = 0; e < kEntities; ++e) {
            CQVObject* entity = NewObject(QV_CLASS_ENTITY, name, unit);
            entity->SetId(id++);
            objects.push_back(entity);
            for (int a = 0; a < kAttributes; ++a) {
                CQVObject* attribute = NewObject(QV_CLASS_ATTRIBUTE, name, entity);
                attribute->SetId(id++);
                objects.push_back(attribute);
            }
        }
        return std::make_pair(unit, objects);
    };
    for (bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst ? "the unit registered first goes" : "the later unit goes");
        auto [first, firstObjects] = load("first");
        auto [second, secondObjects] = load("second");
        CQVIterator* kept = (firstGoesFirst ? second : first)->GetIterator(QV_ITER_CONTENTS, -1);
        const std::vector<CQVObject*>& keptObjects = firstGoesFirst ? secondObjects : firstObjects;
        for (size_t i = 0; i < firstObjects.size(); ++i)
            ASSERT_EQ(CQVObject::Deref(kFirstId + static_cast<uint32_t>(i), QV_CLASS_ANY),
                      firstObjects[i]);

        EXPECT_EQ((firstGoesFirst ? first : second)->Drop(), 0);
        for (size_t i = 0; i < keptObjects.size(); ++i) {
            const uint32_t id = kFirstId + static_cast<uint32_t>(i);
            EXPECT_EQ(CQVObject::Deref(id, QV_CLASS_ANY), keptObjects[i]) << id;
            EXPECT_EQ(keptObjects[i]->GetId(), id);
        }
        // The kept unit's iterator, made before the close, still lists each of its objects once.
        std::set<CQVObject*> listed;
        for (CQVObject* o = kept->GetFirst(0); o; o = kept->GetNext())
            EXPECT_TRUE(listed.insert(o).second);
        EXPECT_EQ(listed, std::set<CQVObject*>(keptObjects.begin(), keptObjects.end()));
        delete kept;

        EXPECT_EQ((firstGoesFirst ? second : first)->Drop(), 0);
        for (size_t i = 0; i < keptObjects.size(); ++i)
            EXPECT_EQ(CQVObject::Deref(kFirstId + static_cast<uint32_t>(i), QV_CLASS_ANY), nullptr);
    }
}

// An object of a unit that something else still uses outlives the unit's close with its own
// children: it loses its context and stays found by its id, while every other object of the unit
// goes and is found no more (neither by id nor by an iterator made before the close).
TEST_F(ModelTest, AnObjectKeptPastItsUnitsCloseStaysFoundAndTheRestGo) {
    constexpr uint32_t kFirstId = 500;
    constexpr int kEntities = 40, kAttributes = 4;
    CQVObject* unit = NewObject(QV_CLASS_DIAGRAM, "unit", nullptr);
    std::vector<CQVObject*> entities;
    uint32_t id = kFirstId;
    for (int e = 0; e < kEntities; ++e) {
        CQVObject* entity = NewObject(QV_CLASS_ENTITY, "entity", unit);
        entity->SetId(id++);
        entities.push_back(entity);
        for (int a = 0; a < kAttributes; ++a)
            NewObject(QV_CLASS_ATTRIBUTE, "attribute", entity)->SetId(id++);
    }
    const uint32_t lastId = id;
    CQVObject* kept = entities[kEntities / 2];
    const uint32_t keptId = kept->GetId();
    kept->AddUse(); // held elsewhere
    CQVIterator* walk = unit->GetIterator(QV_ITER_CONTENTS, -1);

    EXPECT_EQ(unit->Drop(), 0);
    EXPECT_EQ(kept->GetContext(), nullptr);
    for (uint32_t i = kFirstId; i < lastId; ++i) {
        const bool keptOrItsChild = i >= keptId && i <= keptId + kAttributes;
        CQVObject* found = CQVObject::Deref(i, QV_CLASS_ANY);
        if (keptOrItsChild) {
            ASSERT_NE(found, nullptr) << i;
            if (found != kept) {
                EXPECT_EQ(found->GetContext(), kept) << i;
            }
        } else {
            EXPECT_EQ(found, nullptr) << i;
        }
    }
    std::set<CQVObject*> listed;
    for (CQVObject* o = walk->GetFirst(0); o; o = walk->GetNext())
        listed.insert(o);
    EXPECT_EQ(listed.size(), 1u + kAttributes);
    EXPECT_EQ(listed.count(kept), 1u);
    delete walk;

    EXPECT_EQ(kept->Drop(), 0);
    for (uint32_t i = keptId; i <= keptId + kAttributes; ++i)
        EXPECT_EQ(CQVObject::Deref(i, QV_CLASS_ANY), nullptr) << i;
}

} // namespace
} // namespace omtest
