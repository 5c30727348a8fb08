// Loading a unit's contents into memory: the generic load behind CQVPersistenceUnit::
// RetrieveFromServer and CQVPluginRepository::OpenPersistenceUnit (model/unit_loader.cpp), and
// the read-only copies a diff compares.
#pragma once

#include <vector>

#include "model/internal.h"
#include "store/unit_rows.h"

namespace objmodel {

// The key of an id in a load's id map (CMapPtrToPtr, id → object), and the object an id map gives
// for an id (null for 0 or none).
inline void* IdKey(uint32_t id) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(id));
}
CQVObject* InMap(CMapPtrToPtr* map, uint32_t id);

// Marks an object a load of the unit made: stored, in the unit, under containerId, loaded at
// the unit's version (read-only with a read-only unit) and registered as the primary object of
// its id. An object a class only names its container by joins it while loaded.
void AdoptLoaded(CQVObject* object, CQVObject* unit, CQVObject* container, uint32_t containerId);

// What a load of a unit reads its objects' rows for: the loaded objects of an id map that lie in
// the unit (the unit itself, and objects the load adopted into it), and the spans of their ids.
// The rows of the unit's properties, texts, members and features are read by their owners' ids
// in the spans (see store/unit_rows.h); a row whose owner is not one of these is left out, as a
// join to the unit's object rows would leave it out.
//
// The ids are split into spans where they lie far apart: a unit made before other units and
// filled after them would otherwise read every row of those units' objects too (their ids lie
// between the unit's and its objects').
class UnitScope {
  public:
    struct Span {
        int64_t first, last;
    };
    // The scope of the unit's objects in the map (the map keeps them; one pass over it).
    UnitScope(CQVObject* unit, CMapPtrToPtr* map);
    // The object of the id in the map (references and members: any loaded object).
    CQVObject* Find(uint32_t id) const { return InMap(map_, id); }
    // The object of the id when it lies in the unit, else null.
    CQVObject* Own(uint32_t id) const;
    // Own for the ids of rows ordered by them: *cursor keeps the place the last look-up found,
    // so that each next id is found a step or two on (an id out of order is still found).
    CQVObject* Own(uint32_t id, size_t* cursor) const;
    CQVObject* Unit() const { return unit_; }
    uint32_t UnitId() const { return unitId_; }
    // The spans of ids to read, ascending and apart (at most 64).
    const std::vector<Span>& Spans() const { return spans_; }

  private:
    CQVObject* unit_;
    CMapPtrToPtr* map_;
    uint32_t unitId_;
    std::vector<Span> spans_;
    // The unit and the objects in it, by id: a look-up of the rows' owners in order walks it
    // instead of the map's chains.
    std::vector<std::pair<uint32_t, CQVObject*>> own_;
};

// Runs query(first, last) over each span of the scope in turn; 0 or the first failure.
template <typename Query> KDMRC ForEachSpan(const UnitScope& scope, Query query) {
    for (const UnitScope::Span& span : scope.Spans())
        if (const KDMRC rc = query(span.first, span.last); rc != 0) return rc;
    return 0;
}

// The physical properties of the unit and of its objects in the scope (references resolved to
// loaded objects, else kept by id), as loaded. One query over each span, its rows handed to the
// objects as they come.
KDMRC LoadUnitPhysProps(const UnitScope& scope);
// The features of the objects in the scope, on displays the map holds. One query over each span.
KDMRC LoadUnitFeatures(const UnitScope& scope);
// The text properties of the objects in the scope: each object's in-memory value, then the
// handler's SetTextProp (when there is a handler) once the rows are read, so that a handler may
// use the connection. One query over each span.
KDMRC LoadUnitTextProps(const UnitScope& scope, CQVTextPropHandler* handler);

// Loads every model object of the unit (containers first, each made through the factory's unit
// object callback, by default by the creation for its class in its container, else in the
// unit), then their physical properties
// (references resolved to loaded objects), text properties, members and features. The unit
// object's header must be loaded. Five queries, each linear in the unit's rows (the objects a
// page at a time, the others streamed), and one of the catalogue's property kinds.
KDMRC LoadUnitContents(CQVObject* unit);

// A read-only copy of a stored unit with its contents, made through the factory and loaded
// without an access row, lock or any other write (a diff's side). The caller drops it.
KDMRC LoadUnitCopy(uint32_t id, CQVObject** unit);

// The id a unit is stored under, whatever current id a host switched it to.
uint32_t StoredUnitId(CQVObject* unit);

} // namespace objmodel
