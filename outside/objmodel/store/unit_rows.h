// The rows a unit load reads: the unit's objects in row tables (a page of them each, see
// kPageRows: the unit object callback sees each as a row of a table), its properties, texts,
// members and features streamed row by row, and the look-ups that find a library and a unit to
// open. Each runs one query on the repository's connection, with the columns in the order
// listed; nothing here writes. Each costs one query over the unit's rows (objects, a page at a
// time), over the rows whose owners' ids lie in the unit's span (properties, texts, members,
// features), or over one row (look-ups).
#pragma once

#include <stdint.h>

#include <string>

#include "store/store.h"

namespace objmodel {
namespace UnitRows {
// id, class_id, name, container_id, library_id, parent_id, parent_rel, origin_id, type_code,
// is_template, is_archive, is_hidden, is_derived, description, change_seq, depth, seq of the
// unit's objects (the unit's own row left out), containers first: by depth, container, seq, id
// (each container's objects together, mostly in the order the table holds them); the page of
// at most kPageRows rows after the key (its values: depth, container, seq, id of the object the
// page starts after; none from the start). A page by key costs its own rows, where a page by
// offset sorted and skipped every row before it again.
KDMRC Objects(Db& db, uint32_t unitId, const PageKey& after, HRTM* table);
// The number of the unit's objects (its own row left out), counted in the unit index without
// reading an object row: a load asks it only of a unit larger than a page.
KDMRC CountObjects(Db& db, uint32_t unitId, int64_t* count);

// The rows below are read by the keys of their owners, the objects with ids from first to last
// (the span of a loaded unit's ids), without a join to the objects: the unit index holds no id,
// so a join would look up the object row of every property. Rows of other units' objects whose
// ids lie in the span come too; the loader keeps only those of its own objects. Each query
// streams its rows to each (Db::QueryRows) in the order given, in one statement however many
// rows the span holds: no row table, so no page.
//
// object_id, prop_id, num_value, text_value, ref_id of the physical properties by object and
// property. A row's kind is its property's (PropertyKinds), read once for the load instead of
// joined to every row.
KDMRC EachPhysProp(Db& db, int64_t first, int64_t last, const Db::RowFunction& each);
// prop_id, kind, name of every property of the catalogue.
KDMRC EachPropertyKind(Db& db, const Db::RowFunction& each);
// object_id, prop_id, name, value of the text properties, by object and property.
KDMRC EachTextProp(Db& db, int64_t first, int64_t last, const Db::RowFunction& each);
// sa_id, member_id of the memberships of the subject areas, by area and member.
KDMRC EachMember(Db& db, int64_t first, int64_t last, const Db::RowFunction& each);
// object_id, feature name, display_id, x1, y1, x2, y2, texts, feature_id of the features, by
// object, feature and display.
KDMRC EachFeature(Db& db, int64_t first, int64_t last, const Db::RowFunction& each);

// The change number up to which every write is committed (Counters::CommittedChange): a write
// that commits after this read carries a greater one. settled: no change number is out (see
// there). Reads without a row lock.
KDMRC CommittedChange(Db& db, int64_t* version, bool* settled = nullptr);

// Whether a transaction other than the caller's open one (whose change number is ownChange, 0 for
// none) has committed a write of the unit since the change number `version`: of its own row, of
// its objects' rows and of what hangs on them (each such write marks its object), or a deletion
// of one of its objects. On PostgreSQL the unit's row is locked first, until the caller's
// transaction ends (a writer of the unit waits for it there); a transaction that holds it is
// waited for no longer than a busy database (Db::QueryIntLocking). Costs a pass over the unit's
// object rows and a range of the deletion log.
// With `seen` (the WritesAbove of the unit's load at `version`), only a write the load did not
// show counts: one committed above `version` before the load (a change number below it was still
// held then) is no change.
KDMRC ChangedSince(Db& db, uint32_t unitId, int64_t version, int64_t ownChange, bool* changed,
                   const std::string* seen = nullptr);
// A digest of the writes of the unit above the change number `version` (as ChangedSince counts
// them, those of ownChange left out): their number and sums of their change numbers and ids.
// Another committed write changes it.
KDMRC WritesAbove(Db& db, uint32_t unitId, int64_t version, int64_t ownChange, std::string* digest);

// class_id, name of an object.
KDMRC ClassAndName(Db& db, uint32_t id, HRTM* table);
// The id of the object of that class and name (0 when none).
KDMRC IdByClassAndName(Db& db, unsigned short classId, const std::string& name, int64_t* id);
// id, class_id, name of the unit of that id in the library.
KDMRC UnitById(Db& db, uint32_t unitId, uint32_t libraryId, HRTM* table);
// id, class_id, name of the units of that name (and class, when not 0) in the library, not
// versions, by id.
KDMRC UnitsByName(Db& db, uint32_t libraryId, const std::string& name, unsigned short classId,
                  HRTM* table);
} // namespace UnitRows
} // namespace objmodel
