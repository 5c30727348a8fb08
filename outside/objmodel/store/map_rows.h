// The rows the repository map ("Library Trees") is built from: the objects it shows (libraries,
// units and subject areas), the locks on them, counts per unit and per object, the library flags
// and the repository's own creation. Each runs one query on the repository's connection (the
// unit counts one a few hundred units) and reads nothing but what it names; the objects their class
// index entries and their rows, the locks and the unit counts their own index entries (the locked
// objects, the listed units' objects), the rest the rows they return.
#pragma once

#include <stdint.h>

#include <map>
#include <vector>

#include "store/store.h"

namespace objmodel {
namespace MapRows {

// id, class_id, name, container_id, unit_id, library_id, parent_id, parent_rel, type_code,
// is_template, is_archive, description, created_at, created_by, updated_at, updated_by of the
// libraries, units (class kinds 2 and 3) and subject areas.
KDMRC Objects(Db& db, HRTM* table);
// The session that locks each locked object (objects without a lock are left out).
std::map<int64_t, int64_t> LockSessions(Db& db);
// Of each of the units: its entities, and the objects below it (its own row left out); a
// failed count reads as none.
struct UnitCount {
    int64_t entities = 0, objects = 0;
};
std::map<int64_t, UnitCount> UnitCounts(Db& db, const std::vector<int64_t>& units);
// Access rows per object, of every session / of one session.
std::map<int64_t, int64_t> AccessesPerObject(Db& db);
std::map<int64_t, int64_t> SessionAccessesPerObject(Db& db, int64_t sessionId);
// object_id, prop_id, value of the text properties 4 ("Auto-Archive") and 5 ("UD Enabled").
KDMRC LibraryFlags(Db& db, HRTM* table);
// created_at, created_by of an object.
KDMRC Created(Db& db, int64_t id, HRTM* table);

} // namespace MapRows
} // namespace objmodel
