// CQVTextPropHandler::LoadTextProps: the stored text properties of a unit's objects into the
// handler (and into each object's in-memory values), for the objects of an id map. One query
// over the unit's text properties; objects the map does not hold are left out. A modified-only
// load takes every value of the mapped objects, the present ones included.
#include "model/unit_loader.h"
#include "store/unit_rows.h"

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
    HRTM t = 0;
    rc = UnitRows::TextProps(RepoDb(), StoredUnitId(unit), &t);
    if (rc != 0) return rc;
    for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        CQVObject* owner = InMap(idMap, static_cast<uint32_t>(CellInt(t, 0, row)));
        if (!owner) continue;
        const std::string value = CellText(t, 3, row);
        CQVObjectData::Value& v = owner->Data()->props[CellText(t, 2, row)];
        v.isText = true;
        v.text = value;
        SetTextProp(owner, static_cast<long>(CellInt(t, 1, row)), value.c_str());
    }
    if (t) rtm_delete(t);
    return 0;
}
