// The write path under the base Server* operations and the C API: every write of object state
// goes through these functions. Each runs inside the caller's transaction (or one of its own),
// marks every object whose stored state it changes with the transaction's change number
// (qv_object.change_seq), refuses an object id 0 or unknown with 36 before writing anything, and
// leaves no reference to a deleted object behind (see README.md, "Deletes").
#pragma once

#include "model/internal.h"
#include "store/rows.h"

namespace objmodel {

// Where an inserted row landed.
struct StoredPlace {
    uint32_t containerId = 0, unitId = 0, libraryId = 0;
};
// InsertObject with the row's place. A model object needs an existing container (36 otherwise);
// entry.unitId, when given, is the unit it lands in (the destination of an apply).
KDMRC InsertObject(const NewObject& entry, uint32_t* id, StoredPlace* place);

// The base operations of CQVObject (model/object.cpp calls them).
// ServerCreate(0): a row for the object's current class and name in its context (a unit as
// context stands for the destination unit), keeping its origin id; sets the new id.
KDMRC CreateObjectRow(CQVObject* object);
// ServerDelete: the object with its contents and versions (see DeleteObjectTree).
KDMRC DeleteObjectRow(CQVObject* object);
// ServerSetProperty: "Name" renames, "Description" sets the row, other names upsert the text
// property from the in-memory value.
KDMRC WriteObjectProperty(CQVObject* object, const char* name);
// ServerAddMember / ServerRemoveMember: a membership of a subject area (the area changes).
KDMRC WriteMember(CQVObject* area, CQVObject* member, bool add);
// ServerSetPhysicalProp: upserts the property's value ("Name" with a text renames the row; an
// empty entry removes the stored value).
KDMRC WritePhysicalProperty(CQVObject* object, const CQVProperty& property);
// ServerSetFeature: upserts the instance-th feature of that id and display the object holds in
// memory (36 when it holds none or the display has no id).
KDMRC WriteFeature(CQVObject* object, unsigned short featureId, int instance, CQVObject* display);

// Row writes by id as the session's user (see store/rows.h).
KDMRC SetPhysProp(uint32_t objectId, long propId, const PhysValue& value);
KDMRC AddMember(uint32_t areaId, uint32_t memberId);
KDMRC SetFeature(uint32_t objectId, long featureId, uint32_t displayId, const FeatureValue& value);

// The physical property id of a name for a class (-1: any class); a class's own row wins over
// the any-class row (class id 0). 0 when unknown.
long PhysicalPropId(const char* name, long classFilter);

// While an apply runs, creates land in its target unit (the destination); outside one, in the
// unit that holds the context. One destination at a time; the scope restores the previous one.
class DestinationScope {
  public:
    explicit DestinationScope(CQVObject* targetUnit);
    ~DestinationScope();
    DestinationScope(const DestinationScope&) = delete;
    DestinationScope& operator=(const DestinationScope&) = delete;

  private:
    CQVObject* m_previous;
};
CQVObject* CurrentDestination();

} // namespace objmodel
