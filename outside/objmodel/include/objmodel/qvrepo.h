// Repositories and persistence units: CQVRepository (one per repository of the master list),
// CQVPluginRepository (what the factory makes for every repository), CQVTextPropHandler and the
// CQVPersistenceUnit mix-in of a unit's class.
#pragma once

#include "objmodel/qvobject.h"

class CQVPersistenceUnit;
class CQVSingleScript;
class CQVParallelScript;
class CQVTimer;

class SUITE_EXPORT CQVRepository : public CQVObject {
  public:
    CQVRepository(const char* name, CQVObject* owner);
    ~CQVRepository() override;

    using CQVObject::GetClassId;
    // Class id by name, plug-in classes included; 0 when unknown.
    unsigned short GetClassId(const char* name);
    // Physical property id by name for a class (classFilter -1 = any); 0 when unknown.
    long GetPhysicalPropId(const char* name, long classFilter);
    // Feature id by name; 0 when unknown.
    long GetFeatureId(const char* name);
    // Nonzero when a unit of the context is open in this process.
    virtual int IsPersistenceUnitAlreadyOpen(CQVFactoryContext* context);
    // Creates missing tables and catalogue rows and upgrades the schema; idempotent.
    virtual KDMRC ServerUpdate();
    // Status text through the start-up status callback while the session's timing is on.
    virtual void ShowTiming(CQVTimer* timer, CQVObject* unit, const char* text);

    // The repository's name in the master, its location (database, schema, file) and owner.
    const char* GetLocation() const;
    const char* GetOwnerLogin() const;
    uint32_t GetRepositoryId() const;

    static const int m_nDoCreate;
    static const int m_nDoDelete;
    static const int m_nDoSetProperty;
    static const int m_nDoSetPhysicalProp;
    static const int m_nDoSetFeature;
    static const int m_nDoAddMember;
    static const int m_nDoRemoveMember;
    static const unsigned short m_nSubjectAreaClass;
    static const unsigned short m_nEntityClass;
    static const unsigned short m_nAttributeClass;
    static const unsigned short m_nStoredDisplayClass;
};

class SUITE_EXPORT CQVPluginRepository : public CQVRepository {
  public:
    CQVPluginRepository(const char* name, CQVObject* owner);
    ~CQVPluginRepository() override;

    // Opens a unit of unitContext in a library (a library context, or a library object).
    virtual KDMRC OpenPersistenceUnit(CQVFactoryContext* libraryContext,
                                      CQVFactoryContext* unitContext, int mode,
                                      CQVPersistenceUnit*& unit);
    virtual KDMRC OpenPersistenceUnit(CQVObject* library, CQVFactoryContext* unitContext, int mode,
                                      CQVPersistenceUnit*& unit);
    // Updates target from source (kind 1 one-way, 2 two-way); 0 applied, 2 cancelled in review.
    virtual KDMRC Update(CQVObject* target, CQVObject* source, int kind, int options,
                         CQVAbstractAppCallback* appCallback, HWND parent);
    virtual KDMRC Diff(CQVObject* first, CQVObject* second, int options, HWND parent);
    virtual KDMRC Merge(CQVObject* target, CQVObject* client, CQVObject* baseSnapshot,
                        CQVAbstractAppCallback* appCallback, HWND parent);
    // Hooks, in this order; the base does nothing (OnBeforeApply: 0).
    virtual void OnUnitOpened(CQVPersistenceUnit* unit);
    virtual void OnUnitClosing(CQVPersistenceUnit* unit);
    virtual void OnScriptBuilt(CQVUpdateScript* script);
    virtual int OnBeforeApply(CQVUpdateScript* script);
    virtual void SetupPersistenceUnitsProperties(CQVPersistenceUnit* unit);
    virtual void SetupPersistenceUnitDefaultPermissions(CQVPersistenceUnit* unit);
    virtual KDMRC ApplyUpdateScript(CQVUpdateScript* script, CQVObject* target, CQVObject* source,
                                    KDMRC& result);
    virtual KDMRC ApplyUpdateScript(CQVUpdateScript* script, CQVObject* target, CQVObject* source,
                                    int options, int reserved, KDMRC& result);

    // Whether another transaction has written the stored unit since the change number `version`
    // (the one a load leaves on the unit: its GetVersion after OpenPersistenceUnit): its own
    // row, its objects and what hangs on them, deletions of its objects. Writes of the
    // transaction open on the repository's connection do not count. Inside that transaction on
    // PostgreSQL the unit's row stays locked until it ends, so that what the answer says holds for
    // the transaction's writes (writers of the unit mark its row). *changed 1 when written.
    KDMRC StoredUnitChangedSince(CQVObject* unit, int64_t version, int* changed);

    // Whether the session's user may make changes of the kinds given (QV_MAY_CREATE,
    // QV_MAY_DELETE, QV_MAY_UPDATE) in the stored unit, by the rules that Update and Merge apply
    // to the updates of their target: 1 when every kind is allowed, else 0 (also for no unit or a
    // repository that cannot be used). For a host that writes into a unit beside a script.
    int UserMayChange(CQVObject* unit, int kinds);
};

// Kinds of changes asked of CQVPluginRepository::UserMayChange.
#define QV_MAY_CREATE 0x01
#define QV_MAY_DELETE 0x02
#define QV_MAY_UPDATE 0x04

// Text properties of a unit's objects, keyed by object pointer and property id.
class SUITE_EXPORT CQVTextPropHandler {
  public:
    CQVTextPropHandler();
    virtual ~CQVTextPropHandler();
    // Loads the stored text properties of the objects of idMap (id → object).
    virtual KDMRC LoadTextProps(CMapPtrToPtr* idMap, int modifiedOnly);
    virtual int HasTextProp(CQVObject* object, long propId);
    // type 6: *text receives a library-owned text. 0 when found.
    virtual KDMRC GetTextProp(CQVObject* object, long propId, int type, int length, char** text);
    virtual KDMRC SetTextProp(CQVObject* object, long propId, const char* text);
    // Forgets the object's properties (when it goes).
    void ForgetObject(CQVObject* object);

  private:
    struct Store;
    Store* m_pStore;
};

// Mixed into a unit's class (diagram, process model).
class SUITE_EXPORT CQVPersistenceUnit : public CQVTextPropHandler {
  public:
    CQVPersistenceUnit();
    ~CQVPersistenceUnit() override;
    virtual KDMRC RetrieveFromServer(int mode);
    virtual KDMRC InitialSave();
    virtual int HasClient();
    virtual void UpdateClient();
    virtual int CanRelease();
    virtual CQVObject* GetUnitObject() = 0;
    virtual void DestroyUnattachedObjects();
    virtual void PostPartialUpdate();
    virtual CQVObject* GetTextPropOwner();
    virtual int CompareTextProp(CQVObject* a, CQVObject* b, long propId);
    virtual KDMRC LoadPermissions();
    virtual void BindApplication(CQVAbstractAppCallback* callback);
    virtual KDMRC Display();
    virtual KDMRC SaveVersion(const char* name, const char* description, uint32_t& id);
    virtual const char* GetName();
    // Asked by a script's build, before it compares a property of one of this unit's objects
    // (object, this unit being the script's destination) with the source's value and makes the
    // change: kind CQVRepository::m_nDoSetProperty with the property's name, or
    // m_nDoSetPhysicalProp with its id (name null). 0: the unit takes no such change in this
    // script (its host would take the update out again right after the build), so the build
    // neither compares nor makes it; anything else (the default, 1): compared and made.
    virtual int TakesPropertyChange(CQVUpdateScript* script, CQVObject* object, int kind,
                                    const char* name, unsigned short id);

  protected:
    CQVAbstractAppCallback* m_pAppCallback;
};
