// The row callbacks of the "Diagram Get ..." queries (objmodel/qvcallbacks.h): each row becomes
// an object of the unit through the factory's typed creation, or refreshes the object the id map
// already holds for it. Columns are read by their place in the query's declared columns.
#include "objmodel/qvcallbacks.h"

#include "model/kind_cache.h"
#include "model/unit_loader.h"

namespace objmodel {
namespace {

// Declared columns of the queries.
// Each row's declared cells are read once, in one call (RowCells).
enum { kEntityId, kEntityName, kEntityHidden, kEntityDerived, kEntityDescription, kEntityColumns };
enum { kAttrId, kAttrEntity, kAttrName, kAttrRelationship, kAttrDescription, kAttrColumns };
enum { kAreaId, kAreaName, kAreaDescription, kAreaMember, kAreaColumns };
enum { kDisplayId, kDisplayName, kDisplayArea, kDisplayDescription, kDisplayColumns };

OBJECT_OPEN_WORKAREA* Work(void* work) {
    return static_cast<OBJECT_OPEN_WORKAREA*>(work);
}

CQVObject* UnitOf(const OBJECT_OPEN_WORKAREA* w) {
    return w && w->pUnit ? w->pUnit->GetUnitObject() : nullptr;
}

uint32_t Id(const RowCells& cells, int column) {
    return static_cast<uint32_t>(cells.Int(column));
}

// Puts a row's object in the work area's maps and makes it the last object.
void Took(OBJECT_OPEN_WORKAREA* w, CQVObject* o) {
    w->pIdMap->SetAt(IdKey(o->GetId()), o);
    if (w->pSecondMap) w->pSecondMap->SetAt(IdKey(o->GetId()), o);
    w->pLastObject = o;
    ++w->nRows;
}

// The row's object: the one the id map holds when it is of class T (a present object taken
// again, renamed and described as stored), else a new one from the factory's creation for
// classId in container. *other is set when the map holds an object of another class for the
// id; null with *other false: the creation made nothing.
template <class T>
T* RowObject(OBJECT_OPEN_WORKAREA* w, const RowCells& cells, int idColumn, int nameColumn,
             int descriptionColumn, unsigned short classId, CQVObject* container, bool* other) {
    *other = false;
    const uint32_t id = Id(cells, idColumn);
    std::string printed;
    const char* name = cells.Chars(nameColumn, printed);
    if (CQVObject* present = InMap(w->pIdMap, id)) {
        T* same = AsKind<T>(present);
        *other = !same;
        if (same) {
            same->SetName(name);
            same->Data()->description = cells.Chars(descriptionColumn, printed);
        }
        return same;
    }
    CQVObject* o = MakeObject(classId, name, id, container);
    T* made = AsKind<T>(o);
    if (!made) {
        if (o) o->Drop();
        return nullptr;
    }
    AdoptLoaded(made, UnitOf(w), container, container->GetId());
    made->Data()->description = cells.Chars(descriptionColumn, printed);
    return made;
}

// Whether a row can be taken: a work area with a unit and an id map.
bool Ready(CQVQueryCallback*, OBJECT_OPEN_WORKAREA* w, unsigned long row) {
    return row && w && w->pIdMap && UnitOf(w);
}

} // namespace
} // namespace objmodel

using namespace objmodel;

// --- Entities -----------------------------------------------------------------------------------
CQVEntityCallback::CQVEntityCallback() = default;
CQVEntityCallback::~CQVEntityCallback() = default;

int CQVEntityCallback::Filter(unsigned long row, void* work) {
    OBJECT_OPEN_WORKAREA* w = Work(work);
    if (!Ready(this, w, row)) return 1;
    const HRTMROW r = static_cast<HRTMROW>(row);
    const RowCells cells(r, kEntityColumns);
    CQVObject* unit = UnitOf(w);
    bool other = false;
    CQVEntity* e = RowObject<CQVEntity>(w, cells, kEntityId, kEntityName, kEntityDescription,
                                        QV_CLASS_ENTITY, unit, &other);
    if (!e) {
        if (!other) SetFailure(QV_NOT_FOUND);
        return 1;
    }
    e->Data()->isDerived = static_cast<int>(cells.Int(kEntityDerived));
    // The unit decides what the hidden cell means; by default a non-zero cell hides.
    w->nHiddenCol = kEntityHidden;
    e->SetVisible(1);
    unit->ProcessHiddenFlag(kEntityHidden, r, e);
    Took(w, e);
    return 0;
}

KDMRC CQVEntityCallback::RunQuery(CQVQueryCallback* cb, CQVObject* unit,
                                  OBJECT_OPEN_WORKAREA* work) {
    return CQVObject::ServerExecuteQuery("Diagram Get Entities", nullptr, nullptr, 0, unit, nullptr,
                                         nullptr, cb ? cb : this, work);
}

// --- Attributes ---------------------------------------------------------------------------------
CQVAttributeCallback::CQVAttributeCallback() = default;
CQVAttributeCallback::~CQVAttributeCallback() = default;

int CQVAttributeCallback::Filter(unsigned long row, void* work) {
    OBJECT_OPEN_WORKAREA* w = Work(work);
    if (!Ready(this, w, row)) return 1;
    const RowCells cells(static_cast<HRTMROW>(row), kAttrColumns);
    w->nRelationshipCol = kAttrRelationship;
    // An attribute whose owner this load does not hold is left out.
    CQVObject* owner = InMap(w->pIdMap, Id(cells, kAttrEntity));
    if (!owner) return 1;
    bool other = false;
    CQVAttribute* a = RowObject<CQVAttribute>(w, cells, kAttrId, kAttrName, kAttrDescription,
                                              QV_CLASS_ATTRIBUTE, owner, &other);
    if (!a) {
        if (!other) SetFailure(QV_NOT_FOUND);
        return 1;
    }
    if (a->GetContext() != owner) {
        a->SetContext(owner);
        a->Data()->containerId = owner->GetId();
    }
    Took(w, a);
    return 0;
}

KDMRC CQVAttributeCallback::RunQuery(CQVQueryCallback* cb, CQVObject* unit,
                                     OBJECT_OPEN_WORKAREA* work) {
    return CQVObject::ServerExecuteQuery("Diagram Get Attributes", nullptr, nullptr, 0, unit,
                                         nullptr, nullptr, cb ? cb : this, work);
}

// --- Subject areas ------------------------------------------------------------------------------
CQVSubjectAreaCallback::CQVSubjectAreaCallback() = default;
CQVSubjectAreaCallback::~CQVSubjectAreaCallback() = default;

int CQVSubjectAreaCallback::Filter(unsigned long row, void* work) {
    OBJECT_OPEN_WORKAREA* w = Work(work);
    if (!Ready(this, w, row)) return 1;
    const HRTMROW r = static_cast<HRTMROW>(row);
    const RowCells cells(r, kAreaColumns);
    const bool present = InMap(w->pIdMap, Id(cells, kAreaId)) != nullptr;
    bool other = false;
    CQVSubjectArea* sa = RowObject<CQVSubjectArea>(w, cells, kAreaId, kAreaName, kAreaDescription,
                                                   QV_CLASS_SUBJECT_AREA, UnitOf(w), &other);
    if (!sa) {
        if (!other) SetFailure(QV_NOT_FOUND);
        return 1;
    }
    // The rows of one area follow each other: at its first row, an area taken again drops the
    // members it had, so that it holds the stored ones.
    if (present && sa != w->pLastObject) {
        std::vector<CQVObject*> members;
        POSITION p = nullptr;
        for (CQVObject* m = sa->GetFirstMember(p); m; m = sa->GetNextMember(p))
            members.push_back(m);
        for (CQVObject* m : members)
            sa->RemoveMember(m);
    }
    if (!CellNull(rtm_get_hrtm(r), kAreaMember, r))
        if (CQVObject* member = InMap(w->pIdMap, Id(cells, kAreaMember))) sa->AddMember(member);
    Took(w, sa);
    return 0;
}

KDMRC CQVSubjectAreaCallback::RunQuery(CQVQueryCallback* cb, CQVObject* unit,
                                       OBJECT_OPEN_WORKAREA* work) {
    const char* query = work && work->bModifiedOnly ? "Diagram Get Modified Subject Areas"
                                                    : "Diagram Get Subject Areas";
    return CQVObject::ServerExecuteQuery(query, nullptr, nullptr, 0, unit, nullptr, nullptr,
                                         cb ? cb : this, work);
}

// --- Stored displays ----------------------------------------------------------------------------
CQVStoredDisplayCallback::CQVStoredDisplayCallback() = default;
CQVStoredDisplayCallback::~CQVStoredDisplayCallback() = default;

int CQVStoredDisplayCallback::Filter(unsigned long row, void* work) {
    OBJECT_OPEN_WORKAREA* w = Work(work);
    if (!row) {
        // The end of the rows: the features and physical properties of what the map holds.
        CQVObject* unit = UnitOf(w);
        if (!unit || !w->pIdMap) return 1;
        const UnitScope scope(unit, w->pIdMap);
        KDMRC rc = LoadUnitFeatures(scope);
        if (rc == 0) rc = LoadUnitPhysProps(scope);
        if (rc != 0) SetFailure(rc);
        return 1;
    }
    if (!Ready(this, w, row)) return 1;
    const RowCells cells(static_cast<HRTMROW>(row), kDisplayColumns);
    CQVSubjectArea* owner = AsKind<CQVSubjectArea>(InMap(w->pIdMap, Id(cells, kDisplayArea)));
    if (!owner) return 1;
    bool other = false;
    CQVStoredDisplay* d =
        RowObject<CQVStoredDisplay>(w, cells, kDisplayId, kDisplayName, kDisplayDescription,
                                    QV_CLASS_STORED_DISPLAY, owner, &other);
    if (!d) {
        if (!other) SetFailure(QV_NOT_FOUND);
        return 1;
    }
    Took(w, d);
    return 0;
}

KDMRC CQVStoredDisplayCallback::RunQuery(CQVQueryCallback* cb, CQVObject* unit,
                                         OBJECT_OPEN_WORKAREA* work) {
    return CQVObject::ServerExecuteQuery("Diagram Get Stored Displays", nullptr, nullptr, 0, unit,
                                         nullptr, nullptr, cb ? cb : this, work);
}
