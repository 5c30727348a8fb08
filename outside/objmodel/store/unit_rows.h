// The rows a unit load reads: the unit's contents in five row tables (a page of them each, see
// kPageRows) and the look-ups that find a library and a unit to open. Each runs one query on the
// repository's connection into a new row table (0 when no rows; the caller deletes it) with the
// columns in the order listed; nothing here writes. Each costs one query over the unit's rows
// (objects), over the rows whose owners' ids lie in the unit's span (properties, texts, members,
// features), or over one row (look-ups).
#pragma once

#include <stdint.h>

#include <string>

#include "store/store.h"

namespace objmodel {
namespace UnitRows {
// The contents queries read their rows in pages of kPageRows (store.h), by key.

// Runs page(after, &table) from the start on and hands each row of each page to each(table,
// row), each next page after keyOf(table, last row) of the one before, until a page comes back
// short; 0, or the first failure of a page or of each (nonzero ends it).
template <typename Page, typename KeyOf, typename Each>
KDMRC ForEachRowByKey(Page page, KeyOf keyOf, Each each) {
    PageKey after;
    for (;;) {
        HRTM t = 0;
        KDMRC rc = page(after, &t);
        const UINT rows = t ? rtm_get_nrows(t) : 0;
        for (UINT r = 0; rc == 0 && r < rows; ++r)
            rc = each(t, rtm_nth_row(t, r));
        if (rows > 0) after = keyOf(t, rtm_nth_row(t, rows - 1));
        if (t) rtm_delete(t);
        if (rc != 0 || rows < kPageRows) return rc;
    }
}

// Where a page of a unit's objects starts: after the object of this place (none: from the
// start).
struct ObjectKey {
    bool start = true;
    int64_t depth = 0, seq = 0, id = 0;
};
// id, class_id, name, container_id, library_id, parent_id, parent_rel, origin_id, type_code,
// is_template, is_archive, is_hidden, is_derived, description, change_seq, depth, seq of the
// unit's objects (the unit's own row left out), containers first: by depth, seq, id; the page of
// at most kPageRows rows after the key. A page by key costs its own rows, where a page by offset
// sorted and skipped every row before it again.
KDMRC Objects(Db& db, uint32_t unitId, const ObjectKey& after, HRTM* table);

// The rows below are read by the keys of their owners, the objects with ids from first to last
// (the span of a loaded unit's ids), without a join to the objects: the unit index holds no id,
// so a join would look up the object row of every property. Rows of other units' objects whose
// ids lie in the span come too; the loader keeps only those of its own objects.
//
// object_id, prop_id, num_value, text_value, ref_id of the physical properties by object and
// property, the page after the key. A row's kind is its property's (PropertyKinds), read once for
// the load instead of joined to every row.
KDMRC PhysProps(Db& db, int64_t first, int64_t last, const PageKey& after, HRTM* table);
PageKey PhysPropKey(HRTM table, HRTMROW row);
// prop_id, kind of every property of the catalogue.
KDMRC PropertyKinds(Db& db, HRTM* table);
// The pages below are of the rows whose owners' ids lie from first to last, after the key of
// the columns they are ordered by (the key's first values of a page: TextKey, MemberKey,
// FeatureKey of its last row).
// object_id, prop_id, name, value of the text properties, by object and property.
KDMRC TextProps(Db& db, int64_t first, int64_t last, const PageKey& after, HRTM* table);
PageKey TextKey(HRTM table, HRTMROW row);
// sa_id, member_id of the memberships of the subject areas, by area and member.
KDMRC Members(Db& db, int64_t first, int64_t last, const PageKey& after, HRTM* table);
PageKey MemberKey(HRTM table, HRTMROW row);
// object_id, feature name, display_id, x1, y1, x2, y2, texts, feature_id of the features, by
// object, feature and display.
KDMRC Features(Db& db, int64_t first, int64_t last, const PageKey& after, HRTM* table);
PageKey FeatureKey(HRTM table, HRTMROW row);

// The change number every committed write has reached (the counter "change" less one): a write
// that commits after this read carries a greater one. Reads without a lock.
KDMRC CommittedChange(Db& db, int64_t* version);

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
