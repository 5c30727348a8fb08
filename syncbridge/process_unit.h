// CSYZelmoPersistenceUnit: the process-model side of a synchronization (a unit of class
// "ZLModel"). It loads the model and cleans activity names, warns when the model was last
// synchronized through exchange files, prepares it for the comparison (ids from the link
// properties, activity members from CRUD links and decompositions, a transient Zelmo-only copy of
// the data model's "<Main Subject Area>", plug-in objects without a data-model counterpart
// dropped), trims the built script, and after the script records the new links in the mirrors.
//
// Every step is a walk over the unit's objects; trimming restarts its walk after each removal,
// so it is quadratic in the number of removed updates.
#pragma once

#include <vector>

#include "syncbridge/generic_unit.h"
#include "syncbridge/process_objects.h"

class SUITE_EXPORT CSYZelmoPersistenceUnit : public CSYGenericPersistenceUnit {
  public:
    CSYZelmoPersistenceUnit(unsigned short classId, CQVFactoryContext* context, CQVObject* owner);
    ~CSYZelmoPersistenceUnit() override;

    KDMRC RetrieveFromServer(int mode) override;
    void PrepareAsSource(CSYGenericPersistenceUnit* target) override;
    void PrepareAsTarget(CSYGenericPersistenceUnit* source) override;
    KDMRC AfterScript(CQVUpdateScript* script, int isTarget) override;
    void AfterBuildFirst(CQVUpdateScript* script) override;
    void AfterBuildSecond(CQVUpdateScript* script) override;

    // The transient main subject area standing for the other unit's "<Main Subject Area>";
    // 1 when the other unit has none.
    int AddMainSubjectArea(CQVPersistenceUnit* other);
    // The same, the unit's contents (as a walk lists them) given.
    int AddMainSubjectArea(CQVPersistenceUnit* other, const std::vector<CQVObject*>& contents);
    // Adds the main subject area and gives the contents as a walk lists them afterwards, from
    // the one walk made before.
    std::vector<CQVObject*> ContentsWithMainSubjectArea(CQVPersistenceUnit* other);
    // The other unit's "<Main Subject Area>" (the first a model walk finds), or null.
    static CQVObject* FindMainSubjectArea(CQVObject* otherUnit);
    // A mirror of the display in the area, with a rectangle feature of each of the entities.
    void MirrorStoredDisplay(CQVSubjectArea* area, CQVObject* display,
                             const std::vector<CQVObject*>& entities);
    void LinkBoxActivity(CSYZLBox* box);
    void PropagateMembers();
    void DropPlainObjects();
    void DropZelmoOnlyUpdates(CQVUpdateScript* script);
    // A mirror that names no partner (its link absent or 0) has none to lose: deleting it would
    // leave it as it is, so its delete is neither offered nor run.
    void DropUnlinkedMirrorDeletes(CQVUpdateScript* script);
    // Mirrors whose partner is gone (no twin, link not 0) are marked Zelmo-only.
    KDMRC MarkOrphans();

    CPtrList m_topActivities; // CSYZLActivity*
    uint32_t m_nStoredRepositoryFlag = 0;
};

// The options of the synchronizer: one record for the whole process.
struct SYOptions {
    int matchByName = 0; // 1: every mirror's link is refreshed after a script, 0: those it touched
};
SUITE_EXPORT SYOptions& SYGetOptions();
