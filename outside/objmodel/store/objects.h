// Object rows (qv_object, with qv_unit for units): the insert of a new row and the reads the
// object model and the C API make of stored objects by id, class, name or container. Each runs
// one statement on the repository's connection (an insert inside the caller's transaction); a
// table result is a new row table with the columns in the order listed (0 when no rows; the
// caller deletes it), and a single value that finds no row reads 0 (or "") with result 0. Each
// costs one statement over the rows it names (an index look-up for rows by id).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "store/store.h"

namespace objmodel {

// A new qv_object row: every column the insert writes.
struct ObjectRow {
    int64_t id = 0, classId = 0;
    std::string name;
    int64_t containerId = 0, unitId = 0, libraryId = 0, depth = 0, seq = 0, parentId = 0;
    int64_t parentRel = 0, originId = 0, typeCode = 0;
    int64_t isTemplate = 0, isArchive = 0, isHidden = 0, isDerived = 0;
    bool hasDescription = false; // false: description is NULL
    std::string description;
    int64_t createdAt = 0;
    std::string createdBy;
    int64_t changeSeq = 0;
};

// Where a stored object sits: what a new row below it derives its place from.
struct ObjectPlace {
    int64_t classId = 0, unitId = 0, libraryId = 0, depth = 0;
};

// An object's id, class and name.
struct ObjectName {
    int64_t id = 0, classId = 0;
    std::string name;
};

namespace Objects {
// --- Writes (inside the caller's transaction) ---
// A new unit keeps "never updated"; a new object of a unit counts as a write of the unit by
// row.createdBy (Db::WroteUnit, Db::CreatedUnit).
KDMRC Insert(Db& db, const ObjectRow& row);
// The unit row of a new unit (no server or client ids yet) / its server and client ids.
KDMRC InsertUnit(Db& db, int64_t unitId);
KDMRC SetUnitIds(Db& db, int64_t unitId, int64_t dbmsId, int64_t clientId);

// --- Reads by id ---
// found = false when the row is missing.
KDMRC PlaceOf(Db& db, int64_t id, ObjectPlace* place, bool* found);
KDMRC LibraryOf(Db& db, int64_t id, int64_t* libraryId);
KDMRC ClassOf(Db& db, int64_t id, int64_t* classId);
KDMRC NameOf(Db& db, int64_t id, std::string* name);
// The session holding any lock of the object (found = false when the row is missing; 0 or NULL
// when none).
KDMRC LockSessionOf(Db& db, int64_t id, int64_t* session, bool* found = nullptr);
// class_id, name.
KDMRC ClassAndName(Db& db, int64_t id, HRTM* table);
// class_id, name, container_id, unit_id, library_id, parent_id, parent_rel, origin_id,
// type_code, is_template, is_archive, is_hidden, is_derived, description, change_seq.
KDMRC Header(Db& db, int64_t id, HRTM* table);
// name, container_id, class_id.
KDMRC NameContainerClass(Db& db, int64_t id, HRTM* table);
// class_id, parent_id.
KDMRC ClassAndParent(Db& db, int64_t id, HRTM* table);
// lock_session, the holder's user name (NULL when the session's user has no object), the
// holder's login name (NULL when its session no longer exists), when the holder's first lock of
// the object was taken (NULL when none).
KDMRC LockHolder(Db& db, int64_t id, HRTM* table);
// PostgreSQL: the connection, other than this one, whose open transaction holds the object's row
// (locked, or written and not yet committed): pid, login, application name, when its transaction
// began (NULL where the server does not tell the caller's login). No row when no other
// transaction holds it alone (a share lock that several hold names none of them). Found by the
// row's xmax among the transactions' own locks.
KDMRC RowHolder(Db& db, int64_t id, HRTM* table);
// name, value of the object's text properties.
KDMRC TextProps(Db& db, int64_t id, HRTM* table);

// --- Reads by class, name or container ---
// The next seq below a container (1 for the first). scope: the container's unit, or the container
// itself where it lies in none (0: no scope, as for the top). In a transaction on PostgreSQL it
// takes the scope's adding lock first (unless the transaction inserted the container or the
// scope, or holds the lock already): the writers that add rows in one unit follow each other, so
// the transaction keeps the next seq without asking again.
KDMRC NextSeq(Db& db, int64_t containerId, int64_t scope, int64_t* seq);
// The first "<Main Subject Area>" of a diagram (0 when none).
KDMRC MainSubjectArea(Db& db, int64_t diagramId, int64_t* id);
// id, class_id, name of the objects of a class, by name and id.
KDMRC ByClass(Db& db, int64_t classId, HRTM* table);
// id, class_id, name of what a container holds that is not a version, by name and id.
KDMRC HeldBy(Db& db, int64_t containerId, HRTM* table);
// How many objects other than except of that class in that container have the name and are not
// versions.
KDMRC CountNamed(Db& db, int64_t classId, int64_t containerId, const std::string& name,
                 int64_t except, int64_t* count);
// id of the archives of a unit older than an id.
KDMRC EarlierArchives(Db& db, int64_t unitId, int64_t beforeId, HRTM* table);
// id of the units (class kind 3) of a library.
KDMRC UnitsOfLibrary(Db& db, int64_t libraryId, HRTM* table);
// The objects of a unit among ids, by id.
KDMRC InUnit(Db& db, int64_t unitId, const std::vector<uint32_t>& ids,
             std::vector<ObjectName>* out);
// Whether a subject area holds the object or its container as a member.
KDMRC IsMemberOrContainerMember(Db& db, int64_t areaId, int64_t objectId, bool* member);
} // namespace Objects

} // namespace objmodel
