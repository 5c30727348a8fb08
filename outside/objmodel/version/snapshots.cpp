// Versions and snapshots of a stored unit (see snapshots.h), and their C API.
#include "version/snapshots.h"

#include "model/unit_loader.h"
#include "store/snapshots.h"
#include "trace/trace.h"

namespace objmodel {

KDMRC SaveUnitVersion(CQVObject* unit, const char* name, const char* description, int isArchive,
                      uint32_t* id) {
    *id = 0;
    if (!unit || !name || !*name) return QV_BAD_HANDLE;
    if (!S().sessionId) return QV_NOT_CONNECTED;
    const uint32_t unitId = StoredUnitId(unit);
    if (!unitId || ClassKind(unit->GetClassId()) != 3)
        return LogFailure(QV_NOT_FOUND, "Save version", name);
    KDMRC rc =
        UseRepository(unit->Data()->repository ? unit->Data()->repository : CurrentRepository());
    if (rc != 0) return LogFailure(rc, "Save version", name);
    Snapshots::VersionRow row;
    row.name = name;
    row.description = description ? description : "";
    row.isArchive = isArchive;
    row.login = S().login;
    row.createdAt = NowSeconds();
    rc = Snapshots::CopyUnit(RepoDb(), unitId, row, id);
    TraceEvent("Save version", unitId, unit->GetClassId(), rc, name);
    return LogFailure(rc, "Save version", name);
}

} // namespace objmodel

using namespace objmodel;

KDMRC CQVPersistenceUnit::SaveVersion(const char* name, const char* description, uint32_t& id) {
    return SaveUnitVersion(GetUnitObject(), name, description, 0, &id);
}

QVAPI uint32_t QVDiagramSnapshot(HQVOBJ handle, const char* name, const char* description) {
    uint32_t id = 0;
    SaveUnitVersion(HandleObject(handle), name, description, 0, &id);
    return id;
}
