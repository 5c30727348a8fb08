// CSYKadmoPersistenceUnit: the data-model side of a synchronization (a unit of class "Diagram").
// It checks the diagram's property row and loads the diagram itself, through the "Diagram Get
// ..." queries and the synchronizer's row callbacks (data_callbacks.h), prepares it for the
// comparison (hidden and derived entities, repeated attribute names and, as source, subject areas
// left out; definitions copied into "ZLDefinitionString"), lets its objects pose as their
// process-model partners while the script runs, and trims the built script of what must not
// reach or leave the data model.
//
// The load runs one query per kind of object with an id map of the library's objects (each row
// a map look-up; the maps are sized from the diagram's property row, a bucket for every eight
// objects); preparation walks the unit's objects once (attribute names per entity in a
// list); trimming restarts after each removal.
#pragma once

#include "objmodel/qvtimer.h"
#include "platform/mfc/map.h"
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
    // As the first unit (the target) of a synchronization script the diagram takes no change of
    // a property or physical property: TrimScript would drop each, so the build makes none.
    int TakesPropertyChange(CQVUpdateScript* script, CQVObject* object, int kind, const char* name,
                            unsigned short id) override;

    // 0 when the diagram's property row (the table of "Diagram Get Properties") is there with
    // all its columns; otherwise logs and shows "Error retrieving properties of diagram ..."
    // and gives 34.
    KDMRC CheckDiagramProperties(HRTM properties);

    // keepSubjectAreas 0 also drops the diagram's subject areas.
    void DropHiddenObjects(int keepSubjectAreas);
    // Each entity's and attribute's definition text as its "ZLDefinitionString".
    void CopyDefinitions();
    // dropAllProperties 1: this unit is the target.
    void TrimScript(CQVUpdateScript* script, int dropAllProperties);

  private:
    // The steps of the preparation, taken in one walk of the contents: kDrop as
    // DropHiddenObjects(keepSubjectAreas), kCopyDefinitions as CopyDefinitions, after the drop
    // (the objects that go get no definition) unless kCopyBeforeDrop.
    enum PrepareStep { kDrop = 1, kCopyDefinitions = 2, kCopyBeforeDrop = 4 };
    void PrepareObjects(int steps, int keepSubjectAreas);
    // The load's steps after the header: permissions, the property row, the id map, then the
    // diagram's queries and its text properties. The first failure ends it.
    KDMRC LoadDiagram(int modifiedOnly, CMapPtrToPtr& ids, CMapPtrToPtr& second, CQVTimer& timer);
    // Reports the time the timer has run for a step while the session's timing is on.
    void ShowTiming(CQVTimer& timer, const char* step);
};
