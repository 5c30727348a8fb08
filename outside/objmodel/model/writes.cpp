// The library's write path (object rows, text properties, deletes), header loading and the
// catalogue look-ups of the repository in use.
#include <cstdlib>
#include <cstring>

#include "model/internal.h"

namespace objmodel {

// --- Cells --------------------------------------------------------------------------------------
bool CellNull(HRTM table, int column, HRTMROW row) {
    return !table || column < 0 || rtm_is_null(column, row);
}

int64_t CellInt(HRTM table, int column, HRTMROW row) {
    if (CellNull(table, column, row)) return 0;
    if (rtm_col_type(table, column) == RTM_STRING) {
        const char* s = reinterpret_cast<const char*>(rtm_row_val(column, row));
        return s ? std::strtoll(s, nullptr, 10) : 0;
    }
    return static_cast<int64_t>(rtm_row_val(column, row));
}

std::string CellText(HRTM table, int column, HRTMROW row) {
    if (CellNull(table, column, row)) return "";
    if (rtm_col_type(table, column) == RTM_STRING) {
        const char* s = reinterpret_cast<const char*>(rtm_row_val(column, row));
        return s ? s : "";
    }
    return std::to_string(static_cast<int64_t>(rtm_row_val(column, row)));
}

// --- Catalogue ----------------------------------------------------------------------------------
namespace {

void LoadClasses() {
    if (!S().classes.empty() || !S().repoInUse) return;
    HRTM t = 0;
    if (RepoDb().Query("SELECT class_id, kind, name, is_plugin FROM qv_class", {}, &t) != 0 || !t)
        return;
    for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        State::ClassInfo info;
        info.kind = static_cast<int>(CellInt(t, 1, row));
        info.name = CellText(t, 2, row);
        info.isPlugin = static_cast<int>(CellInt(t, 3, row));
        S().classes[static_cast<unsigned short>(CellInt(t, 0, row))] = info;
    }
    rtm_delete(t);
}

} // namespace

unsigned short ClassIdByName(const char* name) {
    if (!name) return 0;
    LoadClasses();
    for (auto& [id, info] : S().classes)
        if (info.name == name) return id;
    return CQVObject::GetClassId(name);
}

std::string ClassNameById(unsigned short id) {
    LoadClasses();
    auto it = S().classes.find(id);
    if (it != S().classes.end()) return it->second.name;
    static const char* const kNames[] = {
        "",       "Quorvant",           "Library",          "Diagram",      "Subject Area",
        "Entity", "Attribute",          "Stored Display",   "Relationship", "Domain",
        "User",   "Permission Profile", "Permission Object"};
    if (id < 13) return kNames[id];
    static const char* const kLists[] = {"Repositories", "Users", "Permission Profiles",
                                         "Permission Objects", "Libraries"};
    if (id >= 20 && id <= 24) return kLists[id - 20];
    return "";
}

int ClassKind(unsigned short id) {
    LoadClasses();
    auto it = S().classes.find(id);
    if (it != S().classes.end()) return it->second.kind;
    if (id == 1) return 1;
    if (id == 2) return 2;
    if (id == 3) return 3;
    if (id >= 10 && id <= 12) return 5;
    if (id >= 20 && id <= 24) return 6;
    return 4;
}

long TextPropId(const char* name) {
    if (!name || !S().repoInUse) return 0;
    int64_t id = 0;
    RepoDb().QueryInt("SELECT prop_id FROM qv_property WHERE name = ? AND kind = 4",
                      {Param::Text(name)}, &id);
    return static_cast<long>(id);
}

// --- Writes -------------------------------------------------------------------------------------
KDMRC InsertObject(const NewObject& entry, uint32_t* id) {
    Db& db = RepoDb();
    int64_t newId = 0, change = 0;
    KDMRC rc = Counters::Next(db, "object", &newId);
    if (rc == 0) rc = Counters::Next(db, "change", &change);
    if (rc != 0) return rc;
    const int kind = ClassKind(entry.classId);
    int64_t unitId = 0, libraryId = 0, depth = 0, parentId = entry.parentId;
    int64_t containerId = entry.containerId;
    if (entry.classId == QV_CLASS_LIBRARY || kind == 5) containerId = 0;
    if (containerId) {
        HRTM t = 0;
        rc = db.Query("SELECT class_id, unit_id, library_id, depth FROM qv_object WHERE id = ?",
                      {Param::Int(containerId)}, &t);
        if (rc != 0) return rc;
        if (!t) return QV_NOT_FOUND;
        const HRTMROW row = rtm_nth_row(t, 0);
        const unsigned short containerClass = static_cast<unsigned short>(CellInt(t, 0, row));
        const int containerKind = ClassKind(containerClass);
        const int64_t containerUnit = CellInt(t, 1, row);
        const int64_t containerLibrary = CellInt(t, 2, row);
        const int64_t containerDepth = CellInt(t, 3, row);
        rtm_delete(t);
        if (kind == 3) {
            // A unit (or a version of one) lives in a library.
            if (containerKind != 2) return QV_BAD_HANDLE;
            libraryId = containerId;
            if (!parentId) parentId = containerId;
        } else if (containerKind == 2) {
            libraryId = containerId;
            depth = 0;
        } else if (containerKind == 3) {
            unitId = containerId;
            libraryId = containerLibrary;
            depth = 1;
        } else {
            unitId = containerUnit;
            libraryId = containerLibrary;
            depth = containerDepth + 1;
        }
        if (!parentId) parentId = containerId;
    } else if (kind == 3) {
        return QV_BAD_HANDLE; // a unit needs its library
    }
    if (kind == 3) unitId = newId;
    int64_t seq = 0;
    rc = db.QueryInt("SELECT COALESCE(MAX(seq), 0) + 1 FROM qv_object WHERE container_id = ?",
                     {Param::Int(containerId)}, &seq);
    if (rc != 0) return rc;
    const int64_t now = NowSeconds();
    rc = db.Exec(
        "INSERT INTO qv_object (id, class_id, name, container_id, unit_id, library_id, depth, "
        "seq, parent_id, parent_rel, origin_id, type_code, is_template, is_archive, is_hidden, "
        "is_derived, description, created_at, created_by, change_seq) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {Param::Int(newId),
         Param::Int(entry.classId),
         Param::Text(entry.name),
         Param::Int(containerId),
         Param::Int(unitId),
         Param::Int(libraryId),
         Param::Int(depth),
         Param::Int(seq),
         Param::Int(parentId),
         Param::Int(entry.parentRel),
         Param::Int(entry.originId ? entry.originId : newId),
         Param::Int(entry.typeCode),
         Param::Int(entry.isTemplate),
         Param::Int(entry.isArchive),
         Param::Int(entry.isHidden),
         Param::Int(entry.isDerived),
         entry.hasDescription ? Param::Text(entry.description) : Param::Null(),
         Param::Int(now),
         Param::Text(S().login),
         Param::Int(change)});
    if (rc == 0 && kind == 3)
        rc = db.Exec("INSERT INTO qv_unit (unit_id, dbms_id, client_id) VALUES (?, 0, 0)",
                     {Param::Int(newId)});
    // An entity created in a diagram joins the diagram's "<Main Subject Area>".
    if (rc == 0 && entry.classId == QV_CLASS_ENTITY && containerId && unitId == containerId) {
        int64_t main = 0;
        rc = db.QueryInt("SELECT id FROM qv_object WHERE container_id = ? AND class_id = 4 AND "
                         "name = '<Main Subject Area>' ORDER BY id",
                         {Param::Int(containerId)}, &main);
        if (rc == 0 && main)
            rc = db.Exec("INSERT INTO qv_member (sa_id, member_id) VALUES (?, ?)",
                         {Param::Int(main), Param::Int(newId)});
    }
    if (rc == 0) *id = static_cast<uint32_t>(newId);
    return rc;
}

KDMRC SetTextProp(uint32_t objectId, long propId, const std::string& value) {
    Db& db = RepoDb();
    KDMRC rc = db.Exec("DELETE FROM qv_textprop WHERE object_id = ? AND prop_id = ?",
                       {Param::Int(objectId), Param::Int(propId)});
    if (rc == 0)
        rc = db.Exec("INSERT INTO qv_textprop (object_id, prop_id, value) VALUES (?, ?, ?)",
                     {Param::Int(objectId), Param::Int(propId), Param::Text(value)});
    return rc;
}

KDMRC TouchObject(uint32_t objectId) {
    Db& db = RepoDb();
    int64_t change = 0;
    KDMRC rc = Counters::Next(db, "change", &change);
    if (rc == 0)
        rc = db.Exec("UPDATE qv_object SET updated_at = ?, updated_by = ?, change_seq = ? "
                     "WHERE id = ?",
                     {Param::Int(NowSeconds()), Param::Text(S().login), Param::Int(change),
                      Param::Int(objectId)});
    return rc;
}

KDMRC DeleteObjectTree(uint32_t objectId) {
    Db& db = RepoDb();
    std::vector<int64_t> ids{objectId};
    for (size_t i = 0; i < ids.size(); ++i) {
        HRTM t = 0;
        const KDMRC rc =
            db.Query("SELECT id FROM qv_object WHERE (container_id = ? OR unit_id = ?) AND id <> ?",
                     {Param::Int(ids[i]), Param::Int(ids[i]), Param::Int(ids[i])}, &t);
        if (rc != 0) return rc;
        for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
            const int64_t child = CellInt(t, 0, rtm_nth_row(t, r));
            bool seen = false;
            for (int64_t k : ids)
                seen = seen || k == child;
            if (!seen) ids.push_back(child);
        }
        if (t) rtm_delete(t);
    }
    static const char* const kDeletes[] = {
        "DELETE FROM qv_physprop WHERE object_id = ?",
        "DELETE FROM qv_textprop WHERE object_id = ?",
        "DELETE FROM qv_member WHERE sa_id = ?",
        "DELETE FROM qv_member WHERE member_id = ?",
        "DELETE FROM qv_feature WHERE object_id = ?",
        "DELETE FROM qv_feature WHERE display_id = ?",
        "DELETE FROM qv_lock WHERE object_id = ?",
        "DELETE FROM qv_access WHERE object_id = ?",
        "DELETE FROM qv_assignment WHERE object_id = ?",
        "DELETE FROM qv_user WHERE user_id = ?",
        "DELETE FROM qv_profile_perm WHERE profile_id = ?",
        "DELETE FROM qv_profile WHERE profile_id = ?",
        "DELETE FROM qv_unit WHERE unit_id = ?",
        "DELETE FROM qv_object WHERE id = ?",
    };
    for (int64_t id : ids)
        for (const char* sql : kDeletes) {
            const KDMRC rc = db.Exec(sql, {Param::Int(id)});
            if (rc != 0) return rc;
        }
    return 0;
}

// --- Loading ------------------------------------------------------------------------------------
KDMRC LoadHeader(CQVObject* object) {
    if (!object->GetId()) return QV_NOT_FOUND;
    HRTM t = 0;
    KDMRC rc = RepoDb().Query(
        "SELECT class_id, name, container_id, unit_id, library_id, parent_id, parent_rel, "
        "origin_id, type_code, is_template, is_archive, is_hidden, is_derived, description, "
        "change_seq FROM qv_object WHERE id = ?",
        {Param::Int(object->GetId())}, &t);
    if (rc != 0) return rc;
    if (!t) return QV_NOT_FOUND;
    const HRTMROW row = rtm_nth_row(t, 0);
    CQVObjectData* d = object->Data();
    if (!object->GetClassId()) // a class a caller switched to is kept
        object->SetClassId(static_cast<unsigned short>(CellInt(t, 0, row)));
    object->SetName(CellText(t, 1, row).c_str());
    d->containerId = static_cast<uint32_t>(CellInt(t, 2, row));
    d->unitId = static_cast<uint32_t>(CellInt(t, 3, row));
    d->libraryId = static_cast<uint32_t>(CellInt(t, 4, row));
    object->SetParentId(static_cast<uint32_t>(CellInt(t, 5, row)));
    object->SetParentRel(static_cast<unsigned short>(CellInt(t, 6, row)));
    object->SetOriginId(static_cast<uint32_t>(CellInt(t, 7, row)));
    d->typeCode = static_cast<int>(CellInt(t, 8, row));
    d->isTemplate = static_cast<int>(CellInt(t, 9, row));
    d->isArchive = static_cast<int>(CellInt(t, 10, row));
    d->isHidden = static_cast<int>(CellInt(t, 11, row));
    d->isDerived = static_cast<int>(CellInt(t, 12, row));
    d->description = CellText(t, 13, row);
    object->SetVersion(CellInt(t, 14, row));
    d->stored = true;
    rtm_delete(t);
    if (object->GetParentId()) {
        int64_t parentClass = 0;
        RepoDb().QueryInt("SELECT class_id FROM qv_object WHERE id = ?",
                          {Param::Int(object->GetParentId())}, &parentClass);
        object->SetParentClass(static_cast<unsigned short>(parentClass));
    }
    return 0;
}

KDMRC LoadTextProps(CQVObject* object) {
    if (!object->GetId()) return 0;
    CQVObjectData* d = object->Data();
    HRTM t = 0;
    KDMRC rc = RepoDb().Query("SELECT p.name, t.value FROM qv_textprop t JOIN qv_property p "
                              "ON p.prop_id = t.prop_id WHERE t.object_id = ?",
                              {Param::Int(object->GetId())}, &t);
    if (rc != 0) return rc;
    for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        CQVObjectData::Value& v = d->props[CellText(t, 0, row)];
        v.isText = true;
        v.text = CellText(t, 1, row);
    }
    if (t) rtm_delete(t);
    if (object->GetClassId() == QV_CLASS_USER) {
        rc = RepoDb().Query("SELECT login_id, login_name, is_admin, is_group FROM qv_user "
                            "WHERE user_id = ?",
                            {Param::Int(object->GetId())}, &t);
        if (rc == 0 && t) {
            const HRTMROW row = rtm_nth_row(t, 0);
            d->props["Server Id"] = {false, static_cast<long>(CellInt(t, 0, row)), {}};
            d->props["Server Name"] = {true, 0, CellText(t, 1, row)};
            d->props["Is Administrator"] = {false, static_cast<long>(CellInt(t, 2, row)), {}};
            d->props["Is Group"] = {false, static_cast<long>(CellInt(t, 3, row)), {}};
            CQVRepository* repo = d->repository;
            const bool dbo = repo && CellText(t, 1, row) == repo->GetOwnerLogin();
            d->props["Is DBO"] = {false, dbo ? 1L : 0L, {}};
            rtm_delete(t);
        }
    }
    return rc;
}

} // namespace objmodel
