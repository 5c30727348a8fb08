// "Library Trees": the repository map in depth-first order, built from one selection per
// variant: row 0 the repository, libraries by name (level 1), their models by name (level 2) and
// below a model its subject areas or versions (level 3).
//
// Each map reads what it shows as it is now: the stored rows of the libraries, units and subject
// areas (one pass over the object table), the locks from the lock index, and the entity and
// object counts of the units it lists (each a range of the unit-and-class index), not of every
// unit. Rows are not kept from one map to the next: a row may be written by means that draw no
// change number (a name stored by another client), and a map shows it at once.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "objmodel/qvquery.h"
#include "query/queries.h"
#include "store/catalogue.h"
#include "store/map_rows.h"

namespace objmodel {
namespace {

const Column kMapColumns[QVQ_MAP_COLUMN_COUNT] = {
    {"Id", RTM_INT32},           {"Parent Id", RTM_INT32},     {"Parent Rel", RTM_INT16},
    {"Name", RTM_STRING},        {"Class", RTM_STRING},        {"Class Id", RTM_INT32},
    {"Type", RTM_STRING},        {"Container", RTM_INT32},     {"Created", RTM_DATETIME},
    {"Created By", RTM_STRING},  {"Updated", RTM_DATETIME},    {"Updated By", RTM_STRING},
    {"Entity Count", RTM_INT32}, {"Object Count", RTM_INT32},  {"Locked By", RTM_INT32},
    {"Accesses", RTM_INT16},     {"Level", RTM_INT16},         {"Parent Row Number", RTM_INT32},
    {"Description", RTM_STRING}, {"Auto-Archive", RTM_STRING}, {"Is_Archive", RTM_INT16},
    {"IsTemplate", RTM_INT16},   {"UD Enabled", RTM_STRING},
};
enum {
    cId,
    cParentId,
    cParentRel,
    cName,
    cClass,
    cClassId,
    cType,
    cContainer,
    cCreated,
    cCreatedBy,
    cUpdated,
    cUpdatedBy,
    cEntityCount,
    cObjectCount,
    cLockedBy,
    cAccesses,
    cLevel,
    cParentRow,
    cDescription,
    cAutoArchive,
    cIsArchive,
    cIsTemplate,
    cUdEnabled
};

std::map<HRTM, std::string>& Variants() {
    static std::map<HRTM, std::string>* variants = new std::map<HRTM, std::string>;
    return *variants;
}

struct Row {
    int64_t id = 0, classId = 0, container = 0, unit = 0, library = 0, parent = 0;
    int64_t parentRel = 0, typeCode = 0, isTemplate = 0, isArchive = 0;
    std::string name, description, createdBy, updatedBy;
    bool hasDescription = false, hasCreatedBy = false, hasUpdatedBy = false;
    int64_t createdAt = 0, updatedAt = 0;
};

enum class Models {
    kAll,
    kDiagramsOnly,
    kPlugin,
    kTemplates,
    kSubjects,
    kClose,
    kMerge,
    kVersions,
    kPunitVersions
};

bool VariantKind(const std::string& v, Models* m) {
    static const std::pair<const char*, Models> kVariants[] = {
        {QVQ_MAP_TO_DIAGRAMS, Models::kAll},
        {QVQ_MAP_TO_DIAGRAMS_ONLY, Models::kDiagramsOnly},
        {QVQ_MAP_TO_PUNITS, Models::kPlugin},
        {QVQ_MAP_TEMPLATES, Models::kTemplates},
        {QVQ_MAP_WITH_SUBJECTS, Models::kSubjects},
        {QVQ_MAP_CLOSE, Models::kClose},
        {QVQ_MAP_MERGE, Models::kMerge},
        {QVQ_MAP_VERSIONS, Models::kVersions},
        {QVQ_MAP_PUNIT_VERSIONS, Models::kPunitVersions}};
    for (const auto& [name, kind] : kVariants)
        if (v == name) {
            *m = kind;
            return true;
        }
    return false;
}

const char* TypeName(int64_t code) {
    static const char* const kTypes[] = {"Independent", "Active",         "Query",   "Layout",
                                         "Physical",    "Stored Display", "Snapshot"};
    return code >= 0 && code <= 6 ? kTypes[code] : nullptr;
}

// The stored rows of the map's libraries, units and subject areas; false when they cannot be
// read.
bool ReadRows(Db& db, std::vector<Row>* rows) {
    HRTM t = 0;
    if (MapRows::Objects(db, &t) != 0) return false;
    for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
        const HRTMROW h = rtm_nth_row(t, r);
        Row row;
        row.id = CellInt(t, 0, h);
        row.classId = CellInt(t, 1, h);
        row.name = CellText(t, 2, h);
        row.container = CellInt(t, 3, h);
        row.unit = CellInt(t, 4, h);
        row.library = CellInt(t, 5, h);
        row.parent = CellInt(t, 6, h);
        row.parentRel = CellInt(t, 7, h);
        row.typeCode = CellInt(t, 8, h);
        row.isTemplate = CellInt(t, 9, h);
        row.isArchive = CellInt(t, 10, h);
        row.hasDescription = !CellNull(t, 11, h);
        row.description = CellText(t, 11, h);
        row.createdAt = CellInt(t, 12, h);
        row.hasCreatedBy = !CellNull(t, 13, h);
        row.createdBy = CellText(t, 13, h);
        row.updatedAt = CellInt(t, 14, h);
        row.hasUpdatedBy = !CellNull(t, 15, h);
        row.updatedBy = CellText(t, 15, h);
        rows->push_back(row);
    }
    if (t) rtm_delete(t);
    return true;
}

} // namespace

std::string VariantOf(HRTM table) {
    auto it = Variants().find(table);
    return it == Variants().end() ? std::string() : it->second;
}

void ForgetVariant(HRTM table) {
    Variants().erase(table);
}

HRTM BuildLibraryTrees(const std::string& variantIn, UINT hint) {
    const std::string variant = variantIn.empty() ? QVQ_MAP_TO_DIAGRAMS : variantIn;
    Models kind;
    if (!VariantKind(variant, &kind)) return 0;
    CQVRepository* repo = CurrentRepository();
    if (!repo || !S().repoInUse) return 0;
    Db& db = RepoDb();

    // Classes: which are units, which plug-in.
    std::map<int64_t, std::pair<int, std::string>> classes; // id → (kind | plugin << 8, name)
    {
        HRTM t = 0;
        // class_id, kind, name, is_plugin
        if (Catalogue::Classes(db, &t) != 0 || !t) return 0;
        for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
            const HRTMROW row = rtm_nth_row(t, r);
            classes[CellInt(t, 0, row)] = {
                static_cast<int>(CellInt(t, 1, row) | (CellInt(t, 3, row) << 8)),
                CellText(t, 2, row)};
        }
        rtm_delete(t);
    }
    std::vector<Row> rows;
    if (!ReadRows(db, &rows)) return 0;
    const auto locks = MapRows::LockSessions(db);
    const auto accesses = MapRows::AccessesPerObject(db);
    const auto mine = MapRows::SessionAccessesPerObject(db, S().sessionId);
    std::map<std::pair<int64_t, int64_t>, std::string> flags; // (object, prop) → value
    {
        HRTM t = 0;
        if (MapRows::LibraryFlags(db, &t) == 0 && t) {
            for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
                const HRTMROW h = rtm_nth_row(t, r);
                flags[{CellInt(t, 0, h), CellInt(t, 1, h)}] = CellText(t, 2, h);
            }
            rtm_delete(t);
        }
    }

    auto classKind = [&](int64_t id) { return classes.count(id) ? classes[id].first & 0xFF : 0; };
    auto isPlugin = [&](int64_t id) { return classes.count(id) && (classes[id].first >> 8); };
    auto byName = [](const Row* a, const Row* b) {
        const int c = std::strcmp(a->name.c_str(), b->name.c_str());
        return c != 0 ? c < 0 : a->id < b->id;
    };
    auto isVersion = [](const Row& r) { return r.parentRel == 1; };
    auto modelWanted = [&](const Row& r) {
        if (classKind(r.classId) != 3 || isVersion(r)) return false;
        switch (kind) {
        case Models::kAll:
            return true;
        case Models::kDiagramsOnly:
            return r.classId == QV_CLASS_DIAGRAM && !r.isTemplate;
        case Models::kPlugin:
        case Models::kPunitVersions:
            return isPlugin(r.classId);
        case Models::kTemplates:
            return r.isTemplate != 0;
        case Models::kSubjects:
            return true;
        case Models::kClose:
            return mine.count(r.id) > 0;
        case Models::kMerge:
            return !r.isTemplate;
        case Models::kVersions:
            return r.classId == QV_CLASS_DIAGRAM;
        }
        return false;
    };

    std::vector<const Row*> libraries;
    std::map<int64_t, std::vector<const Row*>> models, below;
    for (const Row& r : rows) {
        if (r.classId == QV_CLASS_LIBRARY)
            libraries.push_back(&r);
        else if (modelWanted(r))
            models[r.container].push_back(&r);
        if (kind == Models::kSubjects && r.classId == QV_CLASS_SUBJECT_AREA)
            below[r.container].push_back(&r);
        if ((kind == Models::kVersions || kind == Models::kPunitVersions) && isVersion(r) &&
            classKind(r.classId) == 3)
            below[r.parent].push_back(&r);
    }
    std::sort(libraries.begin(), libraries.end(), byName);
    // The counts of the units the map lists (the models below its libraries and their versions).
    std::map<int64_t, MapRows::UnitCount> counts;
    {
        std::vector<int64_t> listed;
        for (const Row* lib : libraries) {
            const auto list = models.find(lib->id);
            if (list == models.end()) continue;
            for (const Row* model : list->second) {
                listed.push_back(model->id);
                const auto children = below.find(model->id);
                if (children == below.end()) continue;
                for (const Row* child : children->second)
                    if (classKind(child->classId) == 3) listed.push_back(child->id);
            }
        }
        counts = MapRows::UnitCounts(db, listed);
    }

    HRTM table = rtm_create(QVQ_LIBRARY_TREES, hint ? hint : 20, QVQ_MAP_COLUMN_COUNT);
    for (const Column& c : kMapColumns)
        rtm_col_add(table, c.type, c.name);

    auto setText = [&](HRTMROW h, int col, const std::string& s, bool present) {
        if (present)
            rtm_row_set(table, h, col, reinterpret_cast<RTM_VAL>(s.c_str()));
        else
            rtm_set_null(table, h, col);
    };
    auto setDate = [&](HRTMROW h, int col, int64_t seconds) {
        RTMDATETIME cell;
        ToDateCell(seconds, &cell);
        rtm_row_set(table, h, col, reinterpret_cast<RTM_VAL>(&cell));
    };
    auto add = [&](const Row& r, int level, int parentRow) -> int {
        const HRTMROW h = rtm_row_add(table);
        const int number = rtm_get_nrow(h);
        const int k = classKind(r.classId);
        rtm_row_set(table, h, cId, static_cast<RTM_VAL>(r.id));
        rtm_row_set(table, h, cParentId, static_cast<RTM_VAL>(r.parent));
        rtm_row_set(table, h, cParentRel, static_cast<RTM_VAL>(r.parentRel));
        setText(h, cName, r.name, true);
        setText(h, cClass, classes.count(r.classId) ? classes[r.classId].second : "", true);
        rtm_row_set(table, h, cClassId, static_cast<RTM_VAL>(r.classId));
        const char* type = k == 3 ? TypeName(isVersion(r) ? 6 : r.typeCode) : nullptr;
        setText(h, cType, type ? type : "", type != nullptr);
        rtm_row_set(table, h, cContainer, static_cast<RTM_VAL>(r.container));
        setDate(h, cCreated, r.createdAt);
        setText(h, cCreatedBy, r.createdBy, r.hasCreatedBy);
        setDate(h, cUpdated, r.updatedAt);
        setText(h, cUpdatedBy, r.updatedBy, r.hasUpdatedBy);
        if (k == 3) {
            const auto count = counts.find(r.id);
            const MapRows::UnitCount none;
            const MapRows::UnitCount& c = count == counts.end() ? none : count->second;
            rtm_row_set(table, h, cEntityCount, static_cast<RTM_VAL>(c.entities));
            rtm_row_set(table, h, cObjectCount, static_cast<RTM_VAL>(c.objects));
        } else {
            rtm_set_null(table, h, cEntityCount);
            rtm_set_null(table, h, cObjectCount);
        }
        const auto lock = locks.find(r.id);
        rtm_row_set(table, h, cLockedBy,
                    lock == locks.end() ? 0 : static_cast<RTM_VAL>(lock->second));
        auto a = accesses.find(r.id);
        rtm_row_set(table, h, cAccesses, a == accesses.end() ? 0 : a->second);
        rtm_row_set(table, h, cLevel, level);
        if (parentRow < 0)
            rtm_set_null(table, h, cParentRow);
        else
            rtm_row_set(table, h, cParentRow, parentRow);
        setText(h, cDescription, r.description, r.hasDescription);
        auto aa = flags.find({r.id, 4});
        auto ud = flags.find({r.id, 5});
        setText(h, cAutoArchive, aa == flags.end() ? "" : aa->second, aa != flags.end());
        setText(h, cUdEnabled, ud == flags.end() ? "" : ud->second, ud != flags.end());
        rtm_row_set(table, h, cIsArchive, static_cast<RTM_VAL>(r.isArchive));
        rtm_row_set(table, h, cIsTemplate, static_cast<RTM_VAL>(r.isTemplate));
        return number;
    };

    Row root;
    root.id = repo->GetId();
    root.classId = QV_CLASS_REPOSITORY;
    root.name = repo->GetName();
    for (const Row& r : rows) // the repository's own row, when stored, gives its dates
        if (r.classId == QV_CLASS_REPOSITORY && r.id == root.id) root = r;
    {
        HRTM t = 0;
        if (MapRows::Created(db, root.id, &t) == 0 && t) {
            root.createdAt = CellInt(t, 0, rtm_nth_row(t, 0));
            root.createdBy = CellText(t, 1, rtm_nth_row(t, 0));
            root.hasCreatedBy = true;
            rtm_delete(t);
        }
    }
    classes[QV_CLASS_REPOSITORY].second = "Quorvant";
    const int rootRow = add(root, 0, -1);
    for (const Row* lib : libraries) {
        const int libRow = add(*lib, 1, rootRow);
        std::vector<const Row*>& list = models[lib->id];
        std::sort(list.begin(), list.end(), byName);
        for (const Row* model : list) {
            const int modelRow = add(*model, 2, libRow);
            auto it = below.find(model->id);
            if (it == below.end()) continue;
            std::vector<const Row*>& children = it->second;
            std::sort(children.begin(), children.end(), byName);
            for (const Row* child : children)
                add(*child, 3, modelRow);
        }
    }
    Variants()[table] = variant;
    return table;
}

} // namespace objmodel

const char* QVMapColumnName(int index) {
    if (index < 0 || index >= QVQ_MAP_COLUMN_COUNT) return nullptr;
    return objmodel::kMapColumns[index].name;
}
