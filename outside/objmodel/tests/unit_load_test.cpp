// Loading units: a unit of the host's that loads itself through the "Diagram Get ..." queries and
// their row callbacks (work area, hidden flags through the unit, members, features, physical and
// text properties, modified-only reloads) holds what the generic load holds; the generic load
// makes its objects through the factory's unit object callback.
#include <algorithm>
#include <functional>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvcallbacks.h"
#include "objmodel/qvfactory.h"
#include "objmodel/qvtimer.h"
#include "units_fixture.h"

namespace omtest {
namespace {

std::vector<std::string> g_notes;

// An attribute callback of a host: reads the relationship column the base keeps in the work
// area, after the base took the row.
class RelationshipCallback : public CQVAttributeCallback {
  public:
    int Filter(unsigned long row, void* work) override {
        const int taken = CQVAttributeCallback::Filter(row, work);
        auto* w = static_cast<OBJECT_OPEN_WORKAREA*>(work);
        if (taken == 0 && row) {
            const char* column =
                rtm_col_name(rtm_get_hrtm(static_cast<HRTMROW>(row)), w->nRelationshipCol);
            g_notes.push_back(
                std::string("relationship column ") + (column ? column : "?") +
                (w->pLastObject ? " of " + std::string(w->pLastObject->GetName()) : std::string()));
        }
        return taken;
    }
};

// A diagram that loads itself as a host's data-model unit does: the unit queries with a work
// area each, then its text properties. It answers the query parameters 6 and 7 with their text
// only, and notes what the hidden flag of each entity row was.
class QueriedDiagram : public CQVDefaultUnit {
  public:
    using CQVDefaultUnit::CQVDefaultUnit;

    int Eval(int param, CString& text, long& value) override {
        if (param == 6 || param == 7) {
            text.Format("%lu", param == 6 ? static_cast<unsigned long>(GetId())
                                          : static_cast<unsigned long>(GetVersion()));
            return 1;
        }
        return CQVDefaultUnit::Eval(param, text, value);
    }

    void ProcessHiddenFlag(int column, HRTMROW row, CQVObject* entity) override {
        g_notes.push_back(std::string("hidden column ") + rtm_col_name(rtm_get_hrtm(row), column) +
                          " of " + entity->GetName());
        CQVDefaultUnit::ProcessHiddenFlag(column, row, entity);
    }

    KDMRC RetrieveFromServer(int mode) override {
        if (((mode & QV_OPEN_LOCK) || (mode & QV_OPEN_HEADER)) && !(mode & QV_OPEN_CONTENTS))
            return 0;
        const int modified = (mode & QV_OPEN_MODIFIED) ? 1 : 0;
        HRTM properties = 0;
        KDMRC rc = ServerExecuteQuery("Diagram Get Properties", nullptr, &properties, 1, this,
                                      nullptr, nullptr, nullptr, nullptr);
        if (rc != 0) return rc;
        EXPECT_GE(rtm_col_index(properties, "Entity_Count"), 0);
        rtm_delete(properties);

        CMapPtrToPtr ids(500), second(500);
        auto add = [&ids](CQVObject* o) {
            ids.SetAt(reinterpret_cast<void*>(static_cast<uintptr_t>(o->GetId())), o);
        };
        add(this);
        // As a host's diagram does with the objects of its library: objects of other units
        // are found by id too.
        for (CQVObject* o : alsoMapped)
            add(o);
        if (modified) {
            CQVIterator* it = GetIterator(QV_ITER_CONTENTS, -1);
            for (CQVObject* o = it->GetFirst(0); o; o = it->GetNext())
                add(o);
            delete it;
        }
        CQVTimer timer(1, 10);
        OBJECT_OPEN_WORKAREA work{};
        auto reset = [&] {
            work = OBJECT_OPEN_WORKAREA{};
            work.pUnit = this;
            work.pIdMap = &ids;
            work.bModifiedOnly = modified;
        };
        reset();
        CQVEntityCallback entities;
        rc = ServerExecuteQuery("Diagram Get Entities", nullptr, nullptr, 0, this, nullptr, nullptr,
                                &entities, &work);
        if (rc != 0) return rc;
        entitiesTaken = work.nRows;
        reset();
        work.pSecondMap = &second;
        RelationshipCallback attributes;
        rc = attributes.RunQuery(&attributes, this, &work);
        if (rc != 0) return rc;
        reset();
        CQVSubjectAreaCallback areas;
        rc = areas.RunQuery(&areas, this, &work);
        if (rc != 0) return rc;
        reset();
        CQVStoredDisplayCallback displays;
        rc = displays.RunQuery(&displays, this, &work);
        if (rc != 0) return rc;
        m_pCurrentRepository->ShowTiming(&timer, this, "Loaded");
        return LoadTextProps(&ids, modified);
    }

    long entitiesTaken = 0;
    static std::vector<CQVObject*> alsoMapped;
};
std::vector<CQVObject*> QueriedDiagram::alsoMapped;

// A host's factory whose diagrams are of the class Diagram.
template <class Diagram> class DiagramFactory : public CQVClassFactory {
  public:
    CQVPersistenceUnit* CreatePersistenceUnit(unsigned short classId, CQVFactoryContext* context,
                                              CQVObject* owner) override {
        if (classId == QV_CLASS_DIAGRAM) return new Diagram(classId, context, owner);
        return CQVClassFactory::CreatePersistenceUnit(classId, context, owner);
    }
};
using QueriedFactory = DiagramFactory<QueriedDiagram>;

// The generic load's object callback of a host: notes each row it is given.
class CountingObjectCallback : public CQVPersistenceUnitObjectCallback {
  public:
    using CQVPersistenceUnitObjectCallback::CQVPersistenceUnitObjectCallback;
    ~CountingObjectCallback() override { g_notes.push_back("callback freed"); }
    int Filter(unsigned long row, void* work) override {
        const int taken = CQVPersistenceUnitObjectCallback::Filter(row, work);
        auto* w = static_cast<OBJECT_OPEN_WORKAREA*>(work);
        if (row && taken == 0) g_notes.push_back(std::string("row ") + w->pLastObject->GetName());
        if (!row) g_notes.push_back("end");
        return taken;
    }
};

class CallbackFactory : public CQVClassFactory {
  public:
    CQVPluginObject* CreatePluginObject(unsigned short classId, CQVObject* owner,
                                        CQVFactoryContext* context) override {
        return new StoredPluginObject(classId, context, context->m_strName, owner, context->m_nId);
    }
    CQVPersistenceUnitObjectCallback*
    CreatePersistenceUnitObjectCallback(CQVPersistenceUnit* unit) override {
        return new CountingObjectCallback(unit);
    }
};

// A host's factory that names every other plug-in object with the context's own text (as hosts
// do) and the rest with a text of its own, and notes for each whether the object's name shares
// the context's characters.
class NamingFactory : public CQVClassFactory {
  public:
    CQVPluginObject* CreatePluginObject(unsigned short classId, CQVObject* owner,
                                        CQVFactoryContext* context) override {
        const bool lent = made++ % 2 == 0;
        const std::string own = static_cast<const char*>(context->m_strName);
        auto* object = new StoredPluginObject(
            classId, context, lent ? static_cast<const char*>(context->m_strName) : own.c_str(),
            owner, context->m_nId);
        const bool shares = object->GetName() == static_cast<const char*>(context->m_strName);
        (lent ? sharedOfLent : sharedOfOwn) += shares ? 1 : 0;
        if (std::string(object->GetName()) != own) ++misnamed;
        return object;
    }
    int made = 0, sharedOfLent = 0, sharedOfOwn = 0, misnamed = 0;
};

// A host's unit whose text-property handler asks the repository something for each value it is
// given (a look-up of a text property's id by name), as a handler may.
class AskingDiagram : public CQVDefaultUnit {
  public:
    using CQVDefaultUnit::CQVDefaultUnit;
    KDMRC SetTextProp(CQVObject* object, long propId, const char* text) override {
        ++given;
        if (CQVObject::GetPropertyId("A Text Nobody Defined") != 0) ++wrongAnswers;
        return CQVDefaultUnit::SetTextProp(object, propId, text);
    }
    static inline int given = 0, wrongAnswers = 0;
};

using AskingFactory = DiagramFactory<AskingDiagram>;

class UnitLoadTest : public RepoTest {
  protected:
    void TearDown() override {
        Close();
        QVShutdown();
        QVInstallClassFactory(nullptr);
        QueriedDiagram::alsoMapped.clear();
        g_notes.clear();
        RepoTest::TearDown();
    }

    // The process model has no seed key of its own: it is found by name and keyed "Order
    // Handling" for Open.
    uint32_t KeyTheProcessModel() {
        const uint32_t id = static_cast<uint32_t>(std::stoul(
            Rows("SELECT id FROM qv_object WHERE name = 'Order Handling' AND class_id >= 256")));
        ids["Order Handling"] = id;
        return id;
    }

    // Opens a seeded unit of "Sales" in a session of alice's.
    CQVObject* Open(const std::string& key, int mode = QV_OPEN_READWRITE) {
        if (!repository) {
            repoHandle = Session("alice", kAlicePassword);
            repository =
                dynamic_cast<CQVPluginRepository*>(CQVObject::Deref(repoHandle, QV_CLASS_ANY));
            EXPECT_EQ(QVObjectAllocateClosed(ids["Sales"], repoHandle, &library), 0);
        }
        CQVFactoryContext context(0, "", ids[key]);
        CQVPersistenceUnit* unit = nullptr;
        lastRc = repository->OpenPersistenceUnit(CQVObject::Deref(library, QV_CLASS_ANY), &context,
                                                 mode, unit);
        CQVObject* object = unit ? unit->GetUnitObject() : nullptr;
        if (object) opened.push_back(object);
        return object;
    }
    void Close() {
        for (CQVObject* o : opened) {
            o->Close(0);
            o->Drop();
        }
        opened.clear();
        if (library) QVObjectDrop(library);
        library = 0;
        repository = nullptr;
    }

    // What a unit holds in memory, one line per object by id: class, name, container, flags,
    // members, features, physical and text properties.
    static std::string Dump(CQVObject* unit) {
        std::map<uint32_t, std::string> lines;
        CQVPersistenceUnit* pu = dynamic_cast<CQVPersistenceUnit*>(unit);
        CQVIterator* it = unit->GetIterator(QV_ITER_CONTENTS, -1);
        for (CQVObject* o = it->GetFirst(0); o; o = it->GetNext()) {
            std::string line = std::to_string(o->GetClassId()) + " " + o->GetName() + " in " +
                               (o->GetContext() ? o->GetContext()->GetName() : "-");
            if (CQVEntity* e = dynamic_cast<CQVEntity*>(o))
                line += std::string(e->IsVisible() ? "" : " hidden") +
                        (e->IsDerived() ? " derived" : "");
            if (CQVSubjectArea* sa = dynamic_cast<CQVSubjectArea*>(o)) {
                std::vector<std::string> members;
                POSITION p = nullptr;
                for (CQVObject* m = sa->GetFirstMember(p); m; m = sa->GetNextMember(p))
                    members.push_back(m->GetName());
                std::sort(members.begin(), members.end());
                line += " members";
                for (const std::string& m : members)
                    line += " " + m;
            }
            if (CQVBaseObject* b = dynamic_cast<CQVBaseObject*>(o)) {
                for (int i = 0; i < b->GetFeatureCount(); ++i) {
                    const QVFEATURE* f = b->GetFeature(i);
                    line += " feature " + std::string(f->strName) + "@" +
                            (f->pDisplay ? f->pDisplay->GetName() : "?") + "=" +
                            std::to_string(f->rect.left) + "," + std::to_string(f->rect.right);
                }
                CQVPhysPropIter* props = b->GetPropertyIterator();
                for (CQVProperty* p = props ? props->Next() : nullptr; p; p = props->Next())
                    line += " phys " + std::string(p->m_strName) + "=" + p->GetText();
                delete props;
            }
            char* definition = nullptr;
            if (pu && pu->GetTextProp(o, CQVObject::GetPropertyId("Definition"), QV_PROP_TEXTPTR, 0,
                                      &definition) == 0)
                line += std::string(" definition ") + definition;
            lines[o->GetId()] = line;
        }
        delete it;
        std::string out;
        for (auto& [id, line] : lines)
            out += std::to_string(id) + " " + line + "\n";
        return out;
    }

    HQVOBJ repoHandle = 0, library = 0;
    CQVPluginRepository* repository = nullptr;
    std::vector<CQVObject*> opened;
    KDMRC lastRc = 0;
};

TEST_P(UnitLoadTest, TheUnitQueriesLoadWhatTheGenericLoadLoads) {
    SeedSales();
    QVShutdown();
    // A stored physical property, for both loads to find.
    CQVObject* orders = Open("orders");
    ASSERT_NE(orders, nullptr);
    CQVObject* customer = Find(orders, "Customer");
    const unsigned short prop =
        static_cast<unsigned short>(repository->GetPhysicalPropId("ZLDefinitionString", -1));
    ASSERT_NE(prop, 0);
    ASSERT_EQ(
        dynamic_cast<CQVBaseObject*>(customer)->DFLTSetPhysicalProp(prop, "A buyer, stored", 1, 1),
        1);
    ASSERT_EQ(customer->ServerSetPhysicalProp(prop), 0);
    Close();
    orders = Open("orders");
    ASSERT_NE(orders, nullptr);
    const std::string generic = Dump(orders);
    Close();
    QVShutdown();

    QueriedFactory factory;
    QVInstallClassFactory(&factory);
    orders = Open("orders");
    ASSERT_EQ(lastRc, 0);
    QueriedDiagram* queried = dynamic_cast<QueriedDiagram*>(orders);
    ASSERT_NE(queried, nullptr);
    EXPECT_EQ(queried->entitiesTaken, 3);
    EXPECT_EQ(Dump(orders), generic);
    for (const char* line :
         {"<Main Subject Area> in Orders members Customer Order Order Line",
          "Customer in Orders feature Rectangle@Display1=10,120",
          "phys ZLDefinitionString=A buyer, stored", "Order Line in Orders hidden",
          "definition A buyer", "Display1 in <Main Subject Area>", "Quantity in Order Line"})
        EXPECT_NE(generic.find(line), std::string::npos) << line << "\n" << generic;
    // Hidden cells went through the unit; the relationship column is where the work area says.
    for (const char* note : {"hidden column Hidden of Order Line", "hidden column Hidden of Order",
                             "relationship column Relationship_Id of Quantity"})
        EXPECT_NE(std::find(g_notes.begin(), g_notes.end(), note), g_notes.end()) << note;
}

TEST_P(UnitLoadTest, AModifiedOnlyReloadTakesThePresentObjectsAgain) {
    SeedSales();
    QVShutdown();
    QueriedFactory factory;
    QVInstallClassFactory(&factory);
    CQVObject* orders = Open("orders");
    ASSERT_NE(orders, nullptr);
    // The open leaves the unit at the change number its load saw: every later write is above.
    EXPECT_GE(orders->GetVersion(), std::stoll(Rows("SELECT MAX(change_seq) FROM qv_object")));
    CQVSubjectArea* billing = dynamic_cast<CQVSubjectArea*>(Find(orders, "Billing"));
    CQVObject* order = Find(orders, "Order");
    CQVObject* line = Find(orders, "Order Line");
    ASSERT_TRUE(billing && order && line) << lastRc << "\n" << Dump(orders);
    ASSERT_EQ(billing->ServerRemoveMember(order), 0);
    ASSERT_EQ(order->SetProperty("Description", QV_PROP_TEXT, 8, "Changed"), 0);
    ASSERT_EQ(order->ServerSetProperty("Description"), 0);
    // In memory the area holds what was never stored.
    billing->AddMember(order);
    billing->AddMember(line);
    CQVObject* main = Find(orders, "<Main Subject Area>");
    const std::string before = Dump(orders);
    const int objects = static_cast<int>(std::count(before.begin(), before.end(), '\n'));

    QueriedDiagram* queried = dynamic_cast<QueriedDiagram*>(orders);
    ASSERT_NE(queried, nullptr);
    ASSERT_EQ(queried->RetrieveFromServer(QV_OPEN_CONTENTS | QV_OPEN_MODIFIED), 0);
    EXPECT_EQ(queried->entitiesTaken, 1) << "only the changed entity";
    const std::string after = Dump(orders);
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), objects) << "nothing made twice";
    EXPECT_EQ(Find(orders, "Billing"), billing);
    EXPECT_EQ(Find(orders, "<Main Subject Area>"), main);
    EXPECT_EQ(billing->GetMemberCount(), 1) << "the stored members only";
    EXPECT_TRUE(billing->HasMember(Find(orders, "Customer")));
    EXPECT_EQ(dynamic_cast<CQVSubjectArea*>(main)->GetMemberCount(), 3) << "not reloaded";
}

// After its load a unit tells whether another transaction has written it since: a rename or a
// property of one of its objects, a deletion of one; not a write of another unit.
TEST_P(UnitLoadTest, AUnitTellsWhetherItWasWrittenSinceItsLoad) {
    SeedSales();
    QVShutdown();
    CQVObject* orders = Open("orders");
    ASSERT_NE(orders, nullptr) << lastRc;
    int changed = -1;
    ASSERT_EQ(repository->StoredUnitChangedSince(orders, orders->GetVersion(), &changed), 0);
    EXPECT_EQ(changed, 0);
    const auto idIn = [&](const char* unit, const char* name) {
        return static_cast<uint32_t>(
            std::stoul(Rows(std::string("SELECT o.id FROM qv_object o JOIN qv_object u ON u.id = "
                                        "o.unit_id WHERE u.name = '") +
                            unit + "' AND o.name = '" + name + "'")));
    };
    struct Case {
        const char* what;
        std::function<KDMRC(HQVOBJ)> write;
        uint32_t object;
        int changed;
    } cases[] = {
        {"a rename in another unit", [](HQVOBJ h) { return QVObjectRename(h, "Article"); },
         idIn("Stock", "Item"), 0},
        {"a rename of an object", [](HQVOBJ h) { return QVObjectRename(h, "Client"); },
         idIn("Orders", "Customer"), 1},
        {"a deletion of an object", [](HQVOBJ h) { return QVObjectDelete(h); },
         idIn("Orders", "Quantity"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last change number drawn (from the counter row, on PostgreSQL from the sequence).
        const int64_t before = std::stoll(
            Rows(kind == Kind::kPostgres
                     ? "SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM "
                       "qv_change_seq"
                     : "SELECT next_value - 1 FROM qv_counter WHERE name = 'change'"));
        HQVOBJ h = 0;
        ASSERT_EQ(QVObjectAllocateClosed(c.object, repoHandle, &h), 0);
        ASSERT_EQ(c.write(h), 0);
        QVObjectDrop(h);
        ASSERT_EQ(repository->StoredUnitChangedSince(orders, before, &changed), 0);
        EXPECT_EQ(changed, c.changed);
    }
    ASSERT_EQ(repository->StoredUnitChangedSince(orders, orders->GetVersion(), &changed), 0);
    EXPECT_EQ(changed, 1);
}

TEST_P(UnitLoadTest, TheGenericLoadMakesItsObjectsThroughTheFactorysCallback) {
    SeedSales();
    QVShutdown();
    CallbackFactory factory;
    QVInstallClassFactory(&factory);
    KeyTheProcessModel();
    CQVObject* model = Open("Order Handling");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(lastRc, 0);
    const std::string stored =
        Rows("SELECT COUNT(*) FROM qv_object WHERE unit_id = " + std::to_string(model->GetId()) +
             " AND id <> unit_id");
    const long rows = std::count_if(g_notes.begin(), g_notes.end(),
                                    [](const std::string& n) { return n.rfind("row ", 0) == 0; });
    EXPECT_EQ(std::to_string(rows), stored);
    ASSERT_GE(g_notes.size(), 2u);
    EXPECT_EQ(g_notes[g_notes.size() - 2], "end");
    EXPECT_EQ(g_notes.back(), "callback freed");
    // References resolve to the objects the callback made: a CRUD link names its activity.
    CQVObject* take = Find(model, "Take Order");
    ASSERT_NE(take, nullptr);
    bool linked = false;
    CQVIterator* it = model->GetIterator(QV_ITER_CONTENTS, -1);
    for (CQVObject* o = it->GetFirst(0); o; o = it->GetNext())
        if (CQVProperty* p = o->FindProperty("ZLActivityRef")) {
            linked = linked || p->m_pObject == take;
            delete p;
        }
    delete it;
    EXPECT_TRUE(linked);
}

// A load copies no name it can share: an object made from a factory context with the context's
// own text shares its characters (a text of the host's own is copied), and every property entry
// of one id shares the catalogue's name of the id.
TEST_P(UnitLoadTest, ALoadSharesObjectAndPropertyNames) {
    SeedSales();
    QVShutdown();
    NamingFactory factory;
    QVInstallClassFactory(&factory);
    KeyTheProcessModel();
    CQVObject* model = Open("Order Handling");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(lastRc, 0);
    ASSERT_GE(factory.made, 2);
    EXPECT_EQ(factory.sharedOfLent, (factory.made + 1) / 2);
    EXPECT_EQ(factory.sharedOfOwn, 0);
    EXPECT_EQ(factory.misnamed, 0);

    std::map<unsigned short, std::set<const char*>> namesById;
    std::map<unsigned short, std::string> textById;
    int entries = 0;
    CQVIterator* it = model->GetIterator(QV_ITER_CONTENTS, -1);
    for (CQVObject* o = it->GetFirst(0); o; o = it->GetNext()) {
        auto* store = dynamic_cast<CQVDefaultPhysPropHandler*>(o);
        for (int i = 0; store && i < store->GetStoredCount(); ++i) {
            const CQVProperty* p = store->GetStoredAt(i);
            namesById[p->m_nId].insert(p->m_strName);
            const std::string& text = textById.try_emplace(p->m_nId, p->m_strName).first->second;
            EXPECT_EQ(text, static_cast<const char*>(p->m_strName));
            ++entries;
        }
    }
    delete it;
    EXPECT_GT(entries, static_cast<int>(namesById.size())) << "no id with two entries";
    for (const auto& [id, names] : namesById) {
        EXPECT_EQ(names.size(), 1u) << "entries of property " << id << " copy its name";
        EXPECT_EQ(Rows("SELECT name FROM qv_property WHERE prop_id = " + std::to_string(id)),
                  textById[id]);
    }
}

// The names of property ids are the connected server's: after a new connection (to a server
// whose repository of the same id names its properties otherwise, here the catalogue renamed
// between the two) an entry takes the name the catalogue has now.
TEST_P(UnitLoadTest, PropertyNamesAreTheConnectedServers) {
    SeedSales();
    QVShutdown();
    CallbackFactory factory;
    QVInstallClassFactory(&factory);
    KeyTheProcessModel();
    auto names = [this] {
        std::set<std::string> out;
        CQVObject* model = Open("Order Handling");
        EXPECT_NE(model, nullptr);
        CQVIterator* it = model ? model->GetIterator(QV_ITER_CONTENTS, -1) : nullptr;
        for (CQVObject* o = it ? it->GetFirst(0) : nullptr; o; o = it->GetNext())
            if (auto* store = dynamic_cast<CQVDefaultPhysPropHandler*>(o))
                for (int i = 0; i < store->GetStoredCount(); ++i)
                    out.insert(static_cast<const char*>(store->GetStoredAt(i)->m_strName));
        delete it;
        Close();
        QVShutdown();
        return out;
    };
    const std::set<std::string> before = names();
    ASSERT_TRUE(before.count("ZLActivityRef"));
    Rows("UPDATE qv_property SET name = 'ZLActivityLink' WHERE name = 'ZLActivityRef'");
    const std::set<std::string> after = names();
    EXPECT_FALSE(after.count("ZLActivityRef"));
    EXPECT_TRUE(after.count("ZLActivityLink"));
}

// The generic load reads a unit's rows from the connection while it takes them; a handler of the
// host's that asks the repository something for each text value it is given still gets every
// value, and the load succeeds.
TEST_P(UnitLoadTest, AHostsTextHandlerMayAskTheRepositoryDuringALoad) {
    SeedSales();
    QVShutdown();
    AskingFactory factory;
    QVInstallClassFactory(&factory);
    AskingDiagram::given = AskingDiagram::wrongAnswers = 0;
    CQVObject* orders = Open("orders");
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(lastRc, 0);
    const std::string stored =
        Rows("SELECT COUNT(*) FROM qv_textprop t JOIN qv_object o ON o.id = t.object_id WHERE "
             "o.unit_id = " +
             std::to_string(ids["orders"]) + " AND o.id <> o.unit_id");
    EXPECT_NE(stored, "0");
    EXPECT_EQ(std::to_string(AskingDiagram::given), stored);
    EXPECT_EQ(AskingDiagram::wrongAnswers, 0);
    CQVObject* customer = Find(orders, "Customer");
    ASSERT_NE(customer, nullptr);
    char* text = nullptr;
    ASSERT_EQ(dynamic_cast<CQVPersistenceUnit*>(orders)->GetTextProp(
                  customer, CQVObject::GetPropertyId("Definition"), QV_PROP_TEXTPTR, 0, &text),
              0);
    EXPECT_STREQ(text, "A buyer");
}

// A row table holds at most 65,536 rows: a unit with more objects, more property rows and more
// text rows than that loads whole, page after page, with no row lost or repeated at a page's edge.
TEST_P(UnitLoadTest, AUnitOfMoreRowsThanARowTableHoldsLoadsWhole) {
    SeedSales();
    const std::string unit = std::to_string(KeyTheProcessModel());
    const std::string classId = Rows("SELECT MIN(class_id) FROM qv_object WHERE unit_id = " + unit +
                                     " AND name = 'Take Order'");
    const std::string propId =
        Rows("SELECT MIN(prop_id) FROM qv_property WHERE kind = 1 AND class_id = 0");
    const std::string propName = Rows("SELECT name FROM qv_property WHERE prop_id = " + propId);
    const std::string made = Rows(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 70000) "
        "INSERT INTO qv_object (id, class_id, name, container_id, unit_id, library_id, "
        "depth, seq, origin_id, created_at, change_seq) SELECT 1000000 + i, " +
        classId + ", 'Bulk ' || i, " + unit + ", " + unit + ", " + std::to_string(ids["Sales"]) +
        ", 1, i, 1000000 + i, 0, 0 FROM n; "
        "INSERT INTO qv_physprop (object_id, prop_id, num_value) SELECT id, " +
        propId +
        ", id - 1000000 FROM qv_object WHERE id > 1000000; "
        "INSERT INTO qv_textprop (object_id, prop_id, value) SELECT o.id, p.prop_id, 'Text ' || "
        "(o.id - 1000000) FROM qv_object o, qv_property p WHERE o.id > 1000000 AND p.name = "
        "'Definition' AND p.class_id = 0; "
        "SELECT COUNT(*) FROM qv_object WHERE unit_id = " +
        unit + " AND id <> unit_id");
    ASSERT_GT(std::atol(made.substr(made.rfind('\n') + 1).c_str()), 70000) << made;
    const long stored = std::atol(made.substr(made.rfind('\n') + 1).c_str());
    QVShutdown();
    CallbackFactory factory; // its plug-in objects keep their physical properties
    QVInstallClassFactory(&factory);
    CQVObject* model = Open("Order Handling");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(lastRc, 0);
    long objects = 0, bulk = 0, numbered = 0, texts = 0;
    CQVPersistenceUnit* handler = dynamic_cast<CQVPersistenceUnit*>(model);
    ASSERT_NE(handler, nullptr);
    const long definition = CQVObject::GetPropertyId("Definition");
    CQVIterator* it = model->GetIterator(QV_ITER_CONTENTS, -1);
    for (CQVObject* o = it->GetFirst(0); o; o = it->GetNext()) {
        ++objects;
        if (o->GetId() <= 1000000) continue;
        ++bulk;
        CQVProperty* p = o->FindProperty(propName.c_str());
        if (p && p->m_nNumber == o->GetId() - 1000000) ++numbered;
        delete p;
        char* text = nullptr;
        if (handler->GetTextProp(o, definition, QV_PROP_TEXTPTR, 0, &text) == 0 && text &&
            std::string(text) == "Text " + std::to_string(o->GetId() - 1000000))
            ++texts;
    }
    delete it;
    EXPECT_EQ(objects, stored);
    EXPECT_EQ(bulk, 70000);
    EXPECT_EQ(numbered, 70000);
    EXPECT_EQ(texts, 70000);
}

// A load reads its objects' properties by the span of their ids, in which other units' objects
// may lie. The rows of those are not the load's, even when its id map holds their objects (a
// host's diagram maps the loaded objects of its library): another unit's object keeps what it
// holds in memory, and the loading unit's handler takes no text of it.
TEST_P(UnitLoadTest, ALoadTakesNoRowOfAnotherUnitsObjectInItsSpan) {
    SeedSales();
    QVShutdown();
    CQVObject* stock = Open("stock");
    ASSERT_NE(stock, nullptr);
    CQVObject* item = Find(stock, "Item");
    ASSERT_NE(item, nullptr);
    const unsigned short prop =
        static_cast<unsigned short>(repository->GetPhysicalPropId("ZLDefinitionString", -1));
    ASSERT_NE(prop, 0);
    ASSERT_EQ(dynamic_cast<CQVBaseObject*>(item)->DFLTSetPhysicalProp(prop, "Stored", 1, 1), 1);
    ASSERT_EQ(item->ServerSetPhysicalProp(prop), 0);
    const uint32_t itemId = item->GetId();
    Close();
    // An entity of "Orders" with an id above every other, so that the span of the ids of
    // "Orders" holds those of "Stock".
    const std::string orders = std::to_string(ids["orders"]);
    const std::string far =
        Rows("INSERT INTO qv_object (id, class_id, name, container_id, unit_id, library_id, depth, "
             "seq, origin_id, created_at, change_seq) SELECT MAX(id) + 1000, 5, 'Far', " +
             orders + ", " + orders + ", " + std::to_string(ids["Sales"]) +
             ", 1, 99, MAX(id) + 1000, 0, 1 FROM qv_object; INSERT INTO qv_textprop (object_id, "
             "prop_id, value) SELECT " +
             std::to_string(itemId) +
             ", prop_id, 'A thing in stock' FROM qv_property WHERE name = 'Definition' AND "
             "class_id = 0; SELECT MAX(id) FROM qv_object");
    ASSERT_GT(std::stoul(far.substr(far.rfind('\n') + 1)), itemId) << far;
    QVShutdown();

    QueriedFactory factory;
    QVInstallClassFactory(&factory);
    stock = Open("stock");
    ASSERT_NE(stock, nullptr);
    item = Find(stock, "Item");
    ASSERT_NE(item, nullptr);
    QueriedDiagram::alsoMapped = {stock, item};
    CQVBaseObject* held = dynamic_cast<CQVBaseObject*>(item);
    ASSERT_STREQ(held->GetStoredProperty(prop)->GetText(), "Stored");
    ASSERT_EQ(held->DFLTSetPhysicalProp(prop, "Changed in memory", 1, 1), 1);
    const std::string before = Dump(stock);
    ASSERT_NE(before.find("definition A thing in stock"), std::string::npos) << before;

    CQVObject* loaded = Open("orders");
    ASSERT_EQ(lastRc, 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(Find(loaded, "Far"), nullptr);
    EXPECT_NE(Dump(loaded).find("definition A buyer"), std::string::npos) << Dump(loaded);
    EXPECT_EQ(Dump(stock), before);
    EXPECT_STREQ(held->GetStoredProperty(prop)->GetText(), "Changed in memory");
    char* text = nullptr;
    EXPECT_NE(dynamic_cast<CQVPersistenceUnit*>(loaded)->GetTextProp(
                  item, CQVObject::GetPropertyId("Definition"), QV_PROP_TEXTPTR, 0, &text),
              0);
}

// A unit made before other units and filled after them: its own row lies below their objects
// and its objects above them. Its own properties and texts load, as do its objects', and none of
// the objects between (now another unit's) gives it a row.
TEST_P(UnitLoadTest, AUnitFilledAfterOtherUnitsLoadsItsOwnRowsAndNoneBetween) {
    SeedSales();
    QVShutdown();
    const std::string stock = std::to_string(ids["stock"]), orders = std::to_string(ids["orders"]);
    const std::string definition =
        "(SELECT prop_id FROM qv_property WHERE name = 'Definition' AND class_id = 0)";
    const std::string physical =
        "(SELECT MAX(prop_id) FROM qv_property WHERE name = 'ZLDefinitionString')";
    // Stock's seeded objects go to Orders (their ids stay between); Stock gets an entity with an
    // id above every other, and rows of its own.
    const std::string made = Rows(
        "UPDATE qv_object SET unit_id = " + orders + " WHERE unit_id = " + stock + " AND id <> " +
        stock + "; UPDATE qv_object SET container_id = " + orders +
        " WHERE container_id = " + stock + " AND id <> " + stock +
        "; INSERT INTO qv_object (id, class_id, name, container_id, unit_id, library_id, depth, "
        "seq, origin_id, created_at, change_seq) SELECT MAX(id) + 1000, 5, 'Late', " +
        stock + ", " + stock + ", " + std::to_string(ids["Sales"]) +
        ", 1, 1, MAX(id) + 1000, 0, 1 FROM qv_object; "
        "INSERT INTO qv_textprop (object_id, prop_id, value) SELECT MAX(id), " +
        definition +
        ", 'Came late' FROM qv_object; INSERT INTO qv_physprop (object_id, prop_id, text_value) "
        "SELECT MAX(id), " +
        physical +
        ", 'Late text' FROM qv_object; "
        "INSERT INTO qv_textprop (object_id, prop_id, value) SELECT " +
        stock + ", " + definition + ", 'The stock' FROM qv_property WHERE prop_id = " + definition +
        "; INSERT INTO qv_physprop (object_id, prop_id, text_value) SELECT " + stock + ", " +
        physical + ", 'Unit text' FROM qv_property WHERE prop_id = " + physical +
        "; SELECT COUNT(*) FROM qv_object WHERE unit_id = " + stock);
    ASSERT_EQ(made.substr(made.rfind('\n') + 1), "2") << made;
    QVShutdown();

    CQVObject* loaded = Open("stock");
    ASSERT_EQ(lastRc, 0);
    ASSERT_NE(loaded, nullptr);
    const std::string dump = Dump(loaded);
    EXPECT_EQ(Find(loaded, "Item"), nullptr) << dump;
    EXPECT_EQ(Find(loaded, "Sku"), nullptr) << dump;
    ASSERT_NE(Find(loaded, "Late"), nullptr) << dump;
    EXPECT_NE(dump.find("Late in Stock phys ZLDefinitionString=Late text definition Came late"),
              std::string::npos)
        << dump;
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 1) << dump;
    const unsigned short prop =
        static_cast<unsigned short>(repository->GetPhysicalPropId("ZLDefinitionString", -1));
    CQVProperty* own = dynamic_cast<CQVBaseObject*>(loaded)->GetStoredProperty(prop);
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->GetText(), "Unit text");
    char* text = nullptr;
    ASSERT_EQ(dynamic_cast<CQVPersistenceUnit*>(loaded)->GetTextProp(
                  loaded, CQVObject::GetPropertyId("Definition"), QV_PROP_TEXTPTR, 0, &text),
              0);
    EXPECT_STREQ(text, "The stock");
}

// An object of many properties of every kind (numbers, texts empty and long, references to a
// loaded object and to one the load did not make) takes each row as its own entry, in the order
// of the rows, as loaded; a property set twice in memory stays one entry; what is written back
// loads again the same.
TEST_P(UnitLoadTest, AnObjectOfManyPropertiesLoadsEachValueAndLoadsItAgain) {
    SeedSales();
    QVShutdown();
    constexpr int kProps = 40, kFirst = 900;
    const std::string item = Rows("SELECT id FROM qv_object WHERE name = 'Item' AND unit_id = " +
                                  std::to_string(ids["stock"]));
    const std::string sku = Rows("SELECT id FROM qv_object WHERE name = 'Sku' AND unit_id = " +
                                 std::to_string(ids["stock"]));
    ASSERT_FALSE(item.empty());
    ASSERT_FALSE(sku.empty());
    std::string longText;
    for (int i = 0; longText.size() < 5000; ++i)
        longText += "line " + std::to_string(i) + " of a long text. ";
    // Property kFirst + i: i % 4 == 0 a number, 1 a text (the first empty, the second long), 2 a
    // reference to Sku, 3 a reference to an id no object has.
    std::vector<std::string> expected(kProps);
    std::string sql;
    for (int i = 0; i < kProps; ++i) {
        const std::string id = std::to_string(kFirst + i);
        const int kind = i % 4 == 0 ? 1 : i % 4 == 1 ? 2 : 3;
        sql += "INSERT INTO qv_property (prop_id, name, class_id, kind) VALUES (" + id + ", 'Many" +
               id + "', 0, " + std::to_string(kind) + "); ";
        std::string columns, value;
        if (i % 4 == 0) {
            columns = "num_value";
            value = std::to_string(1000 + i);
            expected[i] = value;
        } else if (i % 4 == 1) {
            columns = "text_value";
            expected[i] = i == 1 ? "" : i == 5 ? longText : "text " + id;
            value = "'" + expected[i] + "'";
        } else if (i % 4 == 2) {
            columns = "ref_id";
            value = sku;
            expected[i] = sku;
        } else {
            columns = "ref_id";
            value = std::to_string(4000000 + i);
            expected[i] = value;
        }
        sql += "INSERT INTO qv_physprop (object_id, prop_id, " + columns + ") VALUES (" + item +
               ", " + id + ", " + value + "); ";
    }
    Rows(sql + "SELECT 1");
    QVShutdown();

    const auto check = [&](CQVObject* unit, const char* when) {
        SCOPED_TRACE(when);
        CQVBaseObject* loaded = dynamic_cast<CQVBaseObject*>(Find(unit, "Item"));
        ASSERT_NE(loaded, nullptr);
        std::vector<const CQVProperty*> many;
        for (int i = 0; const CQVProperty* p = loaded->GetStoredAt(i); ++i)
            if (p->m_nId >= kFirst && p->m_nId < kFirst + kProps) many.push_back(p);
        ASSERT_EQ(many.size(), static_cast<size_t>(kProps));
        for (int i = 0; i < kProps; ++i) {
            const CQVProperty* p = many[static_cast<size_t>(i)];
            EXPECT_EQ(p->m_nId, kFirst + i);
            EXPECT_STREQ(p->m_strName, ("Many" + std::to_string(kFirst + i)).c_str());
            EXPECT_EQ(p->m_nKind, i % 4 == 0   ? QV_PHYSPROP_NUMBER
                                  : i % 4 == 1 ? QV_PHYSPROP_TEXT
                                               : QV_PHYSPROP_OBJECT)
                << i;
            EXPECT_EQ(p->GetText(), expected[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(p->m_bNew, 0) << i;
            EXPECT_EQ(p->m_bChanged, 0) << i;
            EXPECT_EQ(loaded->GetStoredProperty(p->m_nId), p);
            if (i % 4 == 2) {
                EXPECT_EQ(p->m_pObject, Find(unit, "Sku")) << i;
            } else if (i % 4 == 3) {
                EXPECT_EQ(p->m_pObject, nullptr) << i;
            }
        }
    };

    CQVObject* stock = Open("stock");
    ASSERT_EQ(lastRc, 0);
    ASSERT_NE(stock, nullptr);
    check(stock, "first load");
    CQVBaseObject* held = dynamic_cast<CQVBaseObject*>(Find(stock, "Item"));
    ASSERT_NE(held, nullptr);
    const int count = held->GetStoredCount();
    // Set twice: a loaded entry and a text that was empty; each stays one entry, in its place.
    const CQVProperty* number = held->GetStoredProperty(kFirst);
    for (unsigned long value : {7ul, 8ul})
        ASSERT_EQ(held->DFLTSetPhysicalProp(kFirst, value, 1, 0), 1);
    for (const char* text : {"now set", ""})
        ASSERT_EQ(held->DFLTSetPhysicalProp(kFirst + 1, text, 1, 0), 1);
    EXPECT_EQ(held->GetStoredCount(), count);
    EXPECT_EQ(held->GetStoredProperty(kFirst), number);
    EXPECT_STREQ(number->GetText(), "8");
    EXPECT_EQ(number->m_bChanged, 1);
    ASSERT_EQ(held->DFLTSetPhysicalProp(kFirst + 5, (longText + "!").c_str(), 1, 0), 1);
    for (unsigned short id : {kFirst, kFirst + 1, kFirst + 5})
        ASSERT_EQ(held->ServerSetPhysicalProp(id), 0) << id;
    Close();
    QVShutdown();

    expected[0] = "8";
    expected[5] = longText + "!";
    stock = Open("stock");
    ASSERT_EQ(lastRc, 0);
    ASSERT_NE(stock, nullptr);
    check(stock, "reload");
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnitLoadTest, AllKinds(), KindName);

} // namespace
} // namespace omtest
