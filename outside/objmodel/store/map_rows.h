// The rows the repository map ("Library Trees") is built from: the objects it shows (libraries,
// units and subject areas), counts per unit and per object, the library flags and the
// repository's own creation. Each runs one query on the repository's connection and reads
// nothing but what it names; each costs one pass over the table it reads (creation: one row).
#pragma once

#include <stdint.h>

#include <map>

#include "store/store.h"

namespace objmodel {
namespace MapRows {

// id, class_id, name, container_id, unit_id, library_id, parent_id, parent_rel, type_code,
// is_template, is_archive, description, created_at, created_by, updated_at, updated_by,
// lock_session of the libraries, units (class kinds 2 and 3) and subject areas.
KDMRC Objects(Db& db, HRTM* table);
// Counts keyed by unit or object id (a failed count reads as none).
std::map<int64_t, int64_t> EntitiesPerUnit(Db& db);
// Objects below each unit (the unit itself left out).
std::map<int64_t, int64_t> ObjectsPerUnit(Db& db);
// Access rows per object, of every session / of one session.
std::map<int64_t, int64_t> AccessesPerObject(Db& db);
std::map<int64_t, int64_t> SessionAccessesPerObject(Db& db, int64_t sessionId);
// object_id, prop_id, value of the text properties 4 ("Auto-Archive") and 5 ("UD Enabled").
KDMRC LibraryFlags(Db& db, HRTM* table);
// created_at, created_by of an object.
KDMRC Created(Db& db, int64_t id, HRTM* table);

} // namespace MapRows
} // namespace objmodel
