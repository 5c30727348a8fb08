// The fixture of the tests that work on opened units of the seeded library "Sales": a session of
// a login with the repository object and the library, units opened through the plug-in
// repository (locked "Design" when asked) and closed again at the end of the test, the pair most
// updates run on ("Orders" into "Stock"), a factory installed for a scope; and, for any unit
// test, an object found by name below a unit and plug-in objects with a property store as
// hosts' process-model classes have them.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "objmodel/qvfactory.h"
#include "objmodel/qvmodel.h"
#include "objmodel/qvrepo.h"

namespace omtest {

// The first object below a unit with that name (null: none).
inline CQVObject* Find(CQVObject* unit, const char* name) {
    CQVIterator* it = unit->GetIterator(QV_ITER_CONTENTS, -1);
    CQVObject* found = nullptr;
    for (CQVObject* o = it->GetFirst(0); o && !found; o = it->GetNext())
        if (std::strcmp(o->GetName(), name) == 0) found = o;
    delete it;
    return found;
}

class UnitsTest : public RepoTest {
  protected:
    void TearDown() override {
        CloseAll();
        QVDefaultClassFactory()->m_pfnUpdateCallback = nullptr;
        RepoTest::TearDown();
    }

    // A session of the login; the repository object and the library "Sales".
    void Begin(const char* login, const char* password) {
        repoHandle = Session(login, password);
        repository = dynamic_cast<CQVPluginRepository*>(CQVObject::Deref(repoHandle, QV_CLASS_ANY));
        ASSERT_NE(repository, nullptr);
        ASSERT_EQ(QVObjectAllocateClosed(ids["Sales"], repoHandle, &library), 0);
    }
    // The sample seed, then a session of its owner's.
    void BeginSeeded() {
        SeedSales();
        QVShutdown();
        Begin("alice", kAlicePassword);
    }

    // Opens a stored unit of "Sales" (a seeded one by its key) through the repository, locked
    // "Design" when asked; null (the test failed) when it does not open.
    CQVObject* Open(uint32_t id, bool lock) {
        CQVFactoryContext context(0, "", id);
        CQVPersistenceUnit* unit = nullptr;
        const KDMRC rc = repository->OpenPersistenceUnit(CQVObject::Deref(library, QV_CLASS_ANY),
                                                         &context, QV_OPEN_READWRITE, unit);
        EXPECT_EQ(rc, 0) << id;
        CQVObject* object = unit ? unit->GetUnitObject() : nullptr;
        if (!object) return nullptr;
        opened.push_back({object, lock});
        if (lock) {
            EXPECT_EQ(object->Lock(nullptr, "Design"), 0);
        }
        return object;
    }
    CQVObject* Open(const std::string& key, bool lock) { return Open(ids[key], lock); }
    // "Orders" opened as the source and "Stock" opened and locked as the target; false (the test
    // failed) when either does not open.
    bool OpenOrdersIntoStock(CQVObject** orders, CQVObject** stock) {
        *orders = Open("orders", false);
        *stock = Open("stock", true);
        return *orders && *stock;
    }

    // Gives back what Open opened (unlocked, closed, dropped; last first) and the library.
    void CloseAll() {
        for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
            if (it->second) it->first->Unlock(nullptr, "Design");
            it->first->Close(0);
            it->first->Drop();
        }
        opened.clear();
        if (library) QVObjectDrop(library);
        library = 0;
    }

    // Installs a factory until the end of its scope (declare it after the factory): on leaving,
    // the units are given back and the library shut down while the factory still lives, then
    // the default factory is back.
    class FactoryScope {
      public:
        FactoryScope(UnitsTest* test, CQVClassFactory* factory) : test_(test) {
            QVInstallClassFactory(factory);
        }
        FactoryScope(const FactoryScope&) = delete;
        FactoryScope& operator=(const FactoryScope&) = delete;
        ~FactoryScope() {
            test_->CloseAll();
            QVShutdown();
            QVInstallClassFactory(nullptr);
        }

      private:
        UnitsTest* test_;
    };

    HQVOBJ repoHandle = 0;
    HQVOBJ library = 0;
    CQVPluginRepository* repository = nullptr;
    std::vector<std::pair<CQVObject*, bool>> opened;
};

// A plug-in object with a property store, as a host's process-model classes have.
class StoredPluginObject : public CQVPluginObject, public CQVDefaultPhysPropHandler {
  public:
    using CQVPluginObject::CQVPluginObject;
    CQVProperty* FindProperty(const char* name) override { return DFLTFindProperty(name); }
    CQVProperty* FindProperty(unsigned short id) override { return DFLTFindProperty(id); }
    CQVObject* GetPhysPropOwner() override { return this; }
};

} // namespace omtest
