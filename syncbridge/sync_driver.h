// One synchronization (Sync Now): the driver that opens the source and the target unit, prepares
// them for each other, runs the object-model library's Update and closes both again
// (CSYSyncDriver); the application callback handed to Update (CSYAbstractAppCallback); and the
// two places where the synchronizer steps into the library's run: the repository class that
// applies the script (CSYPluginRepository) and the script class that builds it (CSYSingleScript).
//
// Order: source open, target open, target prepared, source prepared, Update (build, trim,
// review, apply in one transaction), target closed, source closed, outcome shown. Both units are
// locked "Design" from their opening to their closing.
#pragma once

#include "objmodel/qvupdate.h"
#include "syncbridge/generic_unit.h"

class SUITE_EXPORT CSYAbstractAppCallback : public CQVAbstractAppCallback {
  public:
    CSYAbstractAppCallback();
    ~CSYAbstractAppCallback() override;
    void OnUpdateStarting(CQVObject* target, CQVObject* source) override;
    void OnScriptBuilt(CQVUpdateScript* script) override;
    int OnBeforeApply(CQVUpdateScript* script) override;
    void OnAfterApply(CQVUpdateScript* script, KDMRC rc) override;
};

class SUITE_EXPORT CSYPluginRepository : public CQVPluginRepository {
  public:
    CSYPluginRepository(const char* name, CQVObject* owner);
    ~CSYPluginRepository() override;
    void OnUnitOpened(CQVPersistenceUnit* unit) override;
    void OnUnitClosing(CQVPersistenceUnit* unit) override;
    void OnScriptBuilt(CQVUpdateScript* script) override;
    int OnBeforeApply(CQVUpdateScript* script) override;
    // The source's before-script work, the script, then the after-script work of the source and
    // the target; the first failure (a failed write of the after-script work too) is returned,
    // so the library rolls everything back.
    KDMRC ApplyUpdateScript(CQVUpdateScript* script, CQVObject* target, CQVObject* source,
                            KDMRC& result) override;
    KDMRC ApplyUpdateScript(CQVUpdateScript* script, CQVObject* target, CQVObject* source,
                            int options, int reserved, KDMRC& result) override;
};

class SUITE_EXPORT CSYSingleScript : public CQVSingleScript {
  public:
    explicit CSYSingleScript(CQVObject* owner);
    ~CSYSingleScript() override;
    // The library's build (always one-way), then the units' trimming hooks: the first (target)
    // unit's, then the second (source) unit's.
    KDMRC Build(CQVObject* first, CQVObject* second, int kind, int options, int reserved) override;
};

// Result of a synchronization whose side could not be opened.
#define SY_RC_NOT_OPENED 79

class SUITE_EXPORT CSYSyncDriver {
  public:
    // Runs one synchronization and shows its outcome; returns the result (0 synchronized).
    KDMRC SynchronizeUnits(CQVFactoryContext* fromLibrary, CQVFactoryContext* fromModel,
                           CQVFactoryContext* toLibrary, CQVFactoryContext* toModel);
    // The unit opened and locked "Design"; null when a selection is unset or it cannot be had.
    CSYGenericPersistenceUnit* OpenSyncUnit(CQVFactoryContext* library, CQVFactoryContext* model);
    // Restores, unlocks, closes and drops the unit and its library; null when the unit went.
    void CloseSyncUnit(CSYGenericPersistenceUnit*& unit);

  private:
    int m_nOpened = 0; // the models read so far in this synchronization (the test pauses' steps)
    // Why the last side that did not open failed (the library's result; 0: not known).
    KDMRC m_nOpenFailure = 0;
};

// The current repository of the application as the synchronizer's repository class.
SUITE_EXPORT CSYPluginRepository* SYCurrentRepository();
