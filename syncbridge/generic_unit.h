// What the two sides of a synchronization have in common: the plug-in object base with its name
// and query parameters (CSYPluginObject), the abstract unit CSYGenericPersistenceUnit with the
// synchronizer's unit hooks, and the unit's row callback (CSYPersistenceUnitObjectCallback).
//
// A unit is opened and loaded by the object-model library, prepared as source or target (which
// saves its identity), takes part in one Update, and gets its identity and its objects' loaded
// ids back (RestoreAfterSync, or RestoreForRelease when the driver's use is the unit's last)
// before the driver unlocks, closes and drops it. Saving and restoring are constant time;
// RestoreAfterSync walks the unit's objects once.
#pragma once

#include <vector>

#include "objmodel/qvquery.h"
#include "objmodel/qvupdate.h"
#include "platform/mfc/list.h"
#include "syncbridge/sync_object.h"

class SUITE_EXPORT CSYPluginObject : public CQVPluginObject {
  public:
    CSYPluginObject(unsigned short classId, CQVFactoryContext* context, const char* name,
                    CQVObject* owner, uint32_t id);
    ~CSYPluginObject() override;
    using CQVObject::GetName;
    const char* GetName() const override;
    // A null name is ignored.
    void SetName(const char* name) override;
    // Parameters 6 (id) and 7 (version) print unsigned, 8 (parent id) signed.
    int Eval(int param, CString& text, long& value) override;
    const char* GetDesignationName() override;

  protected:
    CString m_strOwnName;
};

class SUITE_EXPORT CSYGenericPersistenceUnit : public CSYPluginObject,
                                               public CQVDefaultPhysPropHandler,
                                               public CQVPersistenceUnit {
  public:
    CSYGenericPersistenceUnit(unsigned short classId, CQVFactoryContext* context, CQVObject* owner);
    ~CSYGenericPersistenceUnit() override;

    using CSYPluginObject::GetName;
    const char* GetName() override;

    // --- the synchronizer's unit hooks ---
    // An iterator over the unit's objects (0 every object, 2 the model objects); the caller
    // deletes it.
    virtual CQVIterator* GetContentsIterator(int kind);
    // The unit's objects as a walk of every object lists them.
    std::vector<CQVObject*> Contents();
    // Saves the unit's identity; as source the unit also takes the target's parent id.
    virtual void PrepareAsSource(CSYGenericPersistenceUnit* target);
    virtual void PrepareAsTarget(CSYGenericPersistenceUnit* source);
    // Run on the source before the script executes.
    virtual void BeforeScript(CQVUpdateScript* script);
    // Run after a successful script (isTarget 0 on the source, 1 on the target); the first failed
    // write's result, which fails the synchronization.
    virtual KDMRC AfterScript(CQVUpdateScript* script, int isTarget);
    // Trim the built script: on the target unit, then on the source unit.
    virtual void AfterBuildFirst(CQVUpdateScript* script) = 0;
    virtual void AfterBuildSecond(CQVUpdateScript* script) = 0;

    void SaveUnitState();
    void RestoreUnitState();
    // The unit's identity and every synchronized object's loaded id come back.
    void RestoreAfterSync();
    // The same just before the caller gives back its use of the unit: when that use is the
    // unit's last, the objects freed with the unit keep the ids they have (nothing reads them
    // again, and switching an id moves the object in the library's id index twice), and only
    // those that outlive the unit get their loaded ids back.
    void RestoreForRelease();
    // Takes a model object out of the unit (and out of every subject area holding it) and
    // drops it.
    void DropObject(CQVObject* object);
    // Drops the objects of the list, last first, emptying it.
    void DropObjects(CPtrList& objects);
    // Takes an update out of the script: out of the list, unlinked and deleted.
    static void RemoveUpdate(CQVUpdateScript* script, CQVUpdate* update);

    // --- answers to the library ---
    void Clear() override;
    CQVObject* Clone() override;
    int IsClientObjectAttached() override;
    void DestroyClientObject() override;
    int SetPhysicalProp(const char* name, CQVObject* value) override;
    int SetPhysicalProp(const char* name, const char* text) override;
    int SetPhysicalProp(const char* name, unsigned long number) override;
    int GetPhysicalPropCount() override;
    CQVProperty* FindProperty(const char* name) override;
    CQVProperty* FindProperty(unsigned short id) override;
    void ClearPhysicalProps() override;
    CQVPhysPropIter* GetPropertyIterator() override;
    CQVObject* GetPhysPropOwner() override;
    CQVTextPropHandler* GetTextPropHandler() override;
    int HasClient() override;
    void UpdateClient() override;
    int CanRelease() override;
    CQVObject* GetUnitObject() override;

    uint32_t m_nSavedParentId = 0;
    unsigned short m_nSavedParentClass = 0;
    uint32_t m_nSavedId = 0;
    int64_t m_nSavedVersion = 0;
    unsigned short m_nSavedOpenMode = 0;
    unsigned short m_nSavedStateWord = 0;
    int m_bStateSaved = 0;
    // The change number the unit's load carries (set by the driver once the unit is open): a
    // stored change of the unit since then is one the synchronization has not seen.
    int64_t m_nLoadedChange = 0;

  private:
    // The loaded ids back: of every synchronized object (in the order of a model walk), or of
    // those below the container that outlive the unit's last use.
    void RestoreObjectIds();
    void RestoreOutliving(CQVObject* container);

    CPtrList m_keptDisplays; // stored displays of dropped subject areas (one use each)
};

class SUITE_EXPORT CSYPersistenceUnitObjectCallback : public CQVPersistenceUnitObjectCallback {
  public:
    explicit CSYPersistenceUnitObjectCallback(CQVPersistenceUnit* unit);
    ~CSYPersistenceUnitObjectCallback() override;
    int Filter(unsigned long row, void* work) override;
};
