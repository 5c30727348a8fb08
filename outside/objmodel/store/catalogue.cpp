// The repository's catalogue. Operations and their rules: store/catalogue.h.
#include "store/catalogue.h"

namespace objmodel {
namespace Catalogue {

KDMRC Classes(Db& db, HRTM* table) {
    return db.Query("SELECT class_id, kind, name, is_plugin FROM qv_class", {}, table);
}

// The answer means something only with result 0; n starts at 0, so an empty count reads as absent.
KDMRC ClassExists(Db& db, const std::string& name, bool* exists) {
    int64_t n = 0;
    const KDMRC rc =
        db.QueryInt("SELECT COUNT(*) FROM qv_class WHERE name = ?", {Param::Text(name)}, &n);
    *exists = n > 0;
    return rc;
}

// The name is bound twice, for name and label.
KDMRC InsertPluginClass(Db& db, int64_t classId, const std::string& name, int kind,
                        int64_t unitClassId) {
    return db.Exec("INSERT INTO qv_class (class_id, name, label, kind, is_plugin, unit_class_id) "
                   "VALUES (?, ?, ?, ?, 1, ?)",
                   {Param::Int(classId), Param::Text(name), Param::Text(name), Param::Int(kind),
                    Param::Int(unitClassId)});
}

// The kind test keeps out a physical property that shares the name.
KDMRC TextPropId(Db& db, const std::string& name, int64_t* id) {
    return db.QueryInt("SELECT prop_id FROM qv_property WHERE name = ? AND kind = 4",
                       {Param::Text(name)}, id);
}

// With rows for classes 0, 12 and 65535 the one of 65535 comes first; prop_id settles ties, so the
// answer does not vary between calls.
KDMRC PhysPropIdAnyClass(Db& db, const std::string& name, int64_t* id) {
    return db.QueryInt("SELECT prop_id FROM qv_property WHERE name = ? AND kind IN (1, 2, 3) "
                       "ORDER BY class_id DESC, prop_id",
                       {Param::Text(name)}, id);
}

// Descending order puts the class's own row before the row of class 0: for class 12, 12 sorts
// ahead of 0. Rows of class 65535 are not considered here.
KDMRC PhysPropIdForClass(Db& db, const std::string& name, int64_t classId, int64_t* id) {
    return db.QueryInt("SELECT prop_id FROM qv_property WHERE name = ? AND kind IN (1, 2, 3) "
                       "AND (class_id = ? OR class_id = 0) ORDER BY class_id DESC",
                       {Param::Text(name), Param::Int(classId)}, id);
}

// The CASE ranks the class's own row 0 and both any-class ids 1; a plain descending sort would put
// 65535 ahead of the class itself. For class 12 with property 40 of class 12, 7 of class 0 and 9
// of class 65535 the answer is 40, and without the first row 7. The class id is bound twice, once
// for the filter and once for the order.
KDMRC PhysPropIdPreferringClass(Db& db, const std::string& name, int64_t classId, int64_t* id) {
    return db.QueryInt("SELECT prop_id FROM qv_property WHERE name = ? AND kind IN (1, 2, 3) AND "
                       "class_id IN (?, 0, 65535) ORDER BY CASE WHEN class_id = ? THEN 0 ELSE 1 "
                       "END, prop_id",
                       {Param::Text(name), Param::Int(classId), Param::Int(classId)}, id);
}

// There is no kind test, so a text property can answer here as well as a physical one.
KDMRC PropIdForClass(Db& db, const std::string& name, int64_t classId, int64_t* id) {
    return db.QueryInt("SELECT prop_id FROM qv_property WHERE name = ? AND "
                       "(class_id = ? OR class_id = 0) ORDER BY class_id DESC",
                       {Param::Text(name), Param::Int(classId)}, id);
}

// There is no fall-back to class 0, so an id of 0 means the class has no row of its own, even
// where an any-class row exists.
KDMRC PropIdOfClass(Db& db, const std::string& name, int64_t classId, int64_t* id) {
    return db.QueryInt("SELECT prop_id FROM qv_property WHERE name = ? AND class_id = ?",
                       {Param::Text(name), Param::Int(classId)}, id);
}

KDMRC PropName(Db& db, int64_t propId, std::string* name, bool* found) {
    return db.QueryText("SELECT name FROM qv_property WHERE prop_id = ?", {Param::Int(propId)},
                        name, found);
}

// The kind decides which look-ups see the row: 4 for TextPropId, 1 to 3 for the PhysPropId ones.
KDMRC InsertProperty(Db& db, int64_t propId, const std::string& name, int64_t classId, int kind) {
    return db.Exec("INSERT INTO qv_property (prop_id, name, class_id, kind) VALUES (?, ?, ?, ?)",
                   {Param::Int(propId), Param::Text(name), Param::Int(classId), Param::Int(kind)});
}

KDMRC FeatureId(Db& db, const std::string& name, int64_t* id) {
    return db.QueryInt("SELECT feature_id FROM qv_feature_def WHERE name = ?", {Param::Text(name)},
                       id);
}

// Unlike PropName this has no found flag: an unknown id shows only as an empty name.
KDMRC FeatureName(Db& db, int64_t featureId, std::string* name) {
    return db.QueryText("SELECT name FROM qv_feature_def WHERE feature_id = ?",
                        {Param::Int(featureId)}, name);
}

// The name alone is not enough, as the look-up is by context class and name together.
KDMRC PermTypeId(Db& db, const std::string& contextClass, const std::string& name, int64_t* id,
                 bool* found) {
    return db.QueryInt("SELECT perm_type_id FROM qv_perm_type WHERE context_class = ? AND name = ?",
                       {Param::Text(contextClass), Param::Text(name)}, id, found);
}

// The context class is stored by name, as PermTypeId looks it up, but the target class by id.
KDMRC InsertPluginPermType(Db& db, int64_t permTypeId, const std::string& name,
                           const std::string& contextClass, int64_t targetClassId) {
    return db.Exec("INSERT INTO qv_perm_type (perm_type_id, name, context_kind, context_class, "
                   "target_class_id) VALUES (?, ?, 2, ?, ?)",
                   {Param::Int(permTypeId), Param::Text(name), Param::Text(contextClass),
                    Param::Int(targetClassId)});
}

} // namespace Catalogue
} // namespace objmodel
