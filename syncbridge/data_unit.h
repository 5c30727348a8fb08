// CSYKadmoPersistenceUnit: the data-model side of a synchronization (a unit of class "Diagram").
// It loads the diagram, checks its property row, prepares it for the comparison (hidden and
// derived entities, repeated attribute names and, as source, subject areas left out; definitions
// copied into "ZLDefinitionString"), lets its objects pose as their process-model partners while
// the script runs, and trims the built script of what must not reach or leave the data model.
//
// Preparation walks the unit's objects once (attribute names per entity in a list); trimming
// restarts after each removal.
#pragma once

#include "syncbridge/generic_unit.h"

class SUITE_EXPORT CSYKadmoPersistenceUnit : public CSYGenericPersistenceUnit {
  public:
    CSYKadmoPersistenceUnit(unsigned short classId, CQVFactoryContext* context, CQVObject* owner);
    ~CSYKadmoPersistenceUnit() override;

    KDMRC RetrieveFromServer(int mode) override;
    void ProcessHiddenFlag(int column, HRTMROW row, CQVObject* entity) override;
    void PrepareAsSource(CSYGenericPersistenceUnit* target) override;
    void PrepareAsTarget(CSYGenericPersistenceUnit* source) override;
    void BeforeScript(CQVUpdateScript* script) override;
    KDMRC AfterScript(CQVUpdateScript* script, int isTarget) override;
    void AfterBuildFirst(CQVUpdateScript* script) override;
    void AfterBuildSecond(CQVUpdateScript* script) override;

    // keepSubjectAreas 0 also drops the diagram's subject areas.
    void DropHiddenObjects(int keepSubjectAreas);
    void CopyDefinitions();
    // dropAllProperties 1: this unit is the target.
    void TrimScript(CQVUpdateScript* script, int dropAllProperties);
};
