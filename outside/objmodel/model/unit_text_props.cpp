// CQVTextPropHandler::LoadTextProps: the stored text properties of a unit's objects into the
// handler (and into each object's in-memory values), for the objects of an id map that lie in the
// unit. One query over the text properties of the span of their ids; objects
// the map does not hold, or that lie in another unit, are left out. A
// modified-only load takes every value of the mapped objects, the present ones included.
#include "model/unit_loader.h"

using namespace objmodel;

KDMRC CQVTextPropHandler::LoadTextProps(CMapPtrToPtr* idMap, int) {
    if (!idMap) return QV_BAD_HANDLE;
    // The handler of a unit keeps the values of that unit's objects.
    CQVPersistenceUnit* pu = dynamic_cast<CQVPersistenceUnit*>(this);
    CQVObject* unit = pu ? pu->GetUnitObject() : nullptr;
    if (!unit) return QV_NOT_FOUND;
    KDMRC rc =
        UseRepository(unit->Data()->repository ? unit->Data()->repository : CurrentRepository());
    if (rc != 0) return rc;
    const UnitScope scope(unit, idMap);
    return LoadUnitTextProps(scope, this);
}
