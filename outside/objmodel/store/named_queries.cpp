// The statements of the named queries. Operations and their rules: store/named_queries.h.
#include "store/named_queries.h"

#include <cassert>
#include <cstring>

#include "rowtable/row_cells.h"
#include "store/cells.h"

namespace objmodel {
namespace NamedQueries {
namespace {

// The rows of an active-sessions query.
const std::vector<Column> kSessionColumns = {{"Id", RTM_INT32},
                                             {"UserId", RTM_INT32},
                                             {"UserName", RTM_STRING},
                                             {"Session_Start", RTM_DATETIME},
                                             {"Session_Connect", RTM_DATETIME}};

const char* const kSubjectAreas =
    "SELECT s.id AS Id, s.name AS Name, s.description AS Description, m.member_id AS Member_Id "
    "FROM qv_object s LEFT JOIN qv_member m ON m.sa_id = s.id WHERE s.unit_id = ? AND "
    "s.class_id = 4 AND s.change_seq > ? ORDER BY s.depth, s.seq, s.id, m.member_id";
const std::vector<Column> kSubjectAreaColumns = {
    {"Id", RTM_INT32}, {"Name", RTM_STRING}, {"Description", RTM_STRING}, {"Member_Id", RTM_INT32}};

// With the session holding each lock, so that those of sessions another program runs can be
// left out; the query layer drops the column.
const char* const kLockedUnits =
    "SELECT DISTINCT l.name AS Library_Name, u.name AS Diagram_Name, k.session_id AS Session_Id "
    "FROM qv_object u JOIN "
    "qv_class c ON c.class_id = u.class_id JOIN qv_object l ON l.id = u.library_id JOIN qv_lock k "
    "ON k.object_id = u.id JOIN qv_session s ON s.session_id = k.session_id WHERE c.kind = 3 AND "
    "s.login_name = ? AND ";
const char* const kSnapshots = "SELECT name AS Object_Name FROM qv_object WHERE parent_id = ? AND "
                               "parent_rel = 1 ORDER BY name";

// "Diagram Get Properties" up to its counts by class, the same on both servers.
#define QV_DIAGRAM_COUNTS_BY_CLASS                                                                 \
    "SELECT u.dbms_id AS DBMS_Id, u.client_id AS Client_Id, (SELECT COUNT(*) FROM qv_object "      \
    "o WHERE o.unit_id = u.unit_id AND o.class_id = 5) AS Entity_Count, (SELECT COUNT(*) "         \
    "FROM qv_object o WHERE o.unit_id = u.unit_id AND o.class_id = 8) AS "                         \
    "Relationship_Count, (SELECT COUNT(*) FROM qv_object o WHERE o.unit_id = u.unit_id AND "       \
    "o.class_id = 6) AS Attribute_Count, "
// "Diagram Get Properties" on PostgreSQL: the properties and features joined to the unit's
// objects without the bound of the SQLite form (below). The planner cannot tell how many objects
// a bound read from the table lets through and took it for a few, looking the rows up one object
// at a time (twice the time of its hash join on a unit whose objects own the rows).
const char* const kDiagramPropertiesPostgres = QV_DIAGRAM_COUNTS_BY_CLASS
    "(SELECT COUNT(*) FROM qv_object o JOIN qv_physprop "
    "p ON p.object_id = o.id WHERE o.unit_id = u.unit_id) AS Physical_Property_Count, "
    "(SELECT COUNT(*) FROM qv_object o JOIN qv_feature f ON f.object_id = o.id WHERE "
    "o.unit_id = u.unit_id) AS Feature_Count FROM qv_unit u WHERE u.unit_id = ?";

// Where a word of the statement's own clauses starts: the first outside parentheses (a
// subquery's words are its own); npos when there is none.
size_t TopLevel(const std::string& text, const char* word) {
    const size_t length = std::strlen(word);
    int depth = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '(') ++depth;
        if (text[at] == ')') --depth;
        if (depth == 0 && text.compare(at, length, word) == 0) return at;
    }
    return std::string::npos;
}

// The forms of a statement ordered by its page key. The first page is read without the key's
// columns: most reads end inside it (fewer rows than a page), and each row then carries only the
// declared cells through the server and the row table. A first page that comes back full is read
// again in the keyed first form, which selects the key's columns but the last after the declared
// ones (its last, the object's id, is the statement's first column), and every later page after the
// last row's key in the keyed next form. The key's values come from the page's own rows, so a
// page starts exactly after the row before it whatever changes between the reads.
void MakeKeyedForms(Statement& s) {
    const std::string text = s.sql;
    const std::string keyText = s.pageKey;
    const size_t from = TopLevel(text, " FROM ");
    const size_t order = TopLevel(text, " ORDER BY ");
    std::vector<std::string> parts;
    for (size_t at = 0; at != std::string::npos;) {
        const size_t comma = keyText.find(", ", at);
        parts.push_back(keyText.substr(at, comma == std::string::npos ? comma : comma - at));
        at = comma == std::string::npos ? comma : comma + 2;
    }
    // The page's last row gives the key's last value from its first column.
    assert(parts.size() == kPageKeyColumns && !s.columns.empty() &&
           text.rfind("SELECT " + parts.back() + " AS " + s.columns[0].name + ", ", 0) == 0);
    std::string columns, marks;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        columns += ", " + parts[i] + " AS qv_page_" + std::to_string(i);
        marks += "?, ";
    }
    const std::string head = text.substr(0, from) + columns + text.substr(from, order - from);
    const std::string tail = text.substr(order) + " LIMIT ?";
    s.slimPage = text + " LIMIT ?";
    s.firstPage = head + tail;
    s.nextPage = head + " AND (" + keyText + ") > (" + marks + "?)" + tail;
}

// The unit loaders' queries of a diagram's contents, whose order ends on unique columns: they run
// in pages (see Run); those ordered by an object's place alone, by its key. Also gives a
// statement its PostgreSQL form where it has one.
std::vector<Statement> MarkPaged(std::vector<Statement> statements) {
    for (Statement& s : statements) {
        for (const char* name :
             {"Diagram Get Entities", "Diagram Get Attributes", "Diagram Get Subject Areas",
              "Diagram Get Modified Subject Areas", "Diagram Get Stored Displays"})
            if (std::strcmp(s.name, name) == 0) s.paged = true;
        if (std::strcmp(s.name, "Diagram Get Attributes") == 0)
            s.pageKey = "a.depth, a.container_id, a.seq, a.id";
        if (std::strcmp(s.name, "Diagram Get Entities") == 0 ||
            std::strcmp(s.name, "Diagram Get Stored Displays") == 0)
            s.pageKey = "depth, container_id, seq, id";
        if (s.paged && s.pageKey) MakeKeyedForms(s);
        if (std::strcmp(s.name, "Diagram Get Properties") == 0)
            s.postgresSql = kDiagramPropertiesPostgres;
    }
    return statements;
}

const std::vector<Statement>& Statements() {
    using V = Value;
    static const std::string pluginLocked =
        std::string(kLockedUnits) + "c.is_plugin = 1 ORDER BY l.name, u.name, k.session_id";
    static const std::string diagramLocked =
        std::string(kLockedUnits) + "u.class_id = 3 ORDER BY l.name, u.name, k.session_id";
    static const std::vector<Statement> statements = MarkPaged({
        {"Plugin Get User Locked Models",
         pluginLocked.c_str(),
         {V::kLogin},
         {{"Library_Name", RTM_STRING}, {"Diagram_Name", RTM_STRING}, {"Session_Id", RTM_INT32}}},
        {"Repository Get User Locked Diagrams",
         diagramLocked.c_str(),
         {V::kLogin},
         {{"Library_Name", RTM_STRING}, {"Diagram_Name", RTM_STRING}, {"Session_Id", RTM_INT32}}},
        {"Library Find Diagram",
         "SELECT o.id AS Id FROM qv_object o JOIN qv_class c ON c.class_id = o.class_id WHERE "
         "c.kind = 3 AND o.library_id = ? AND o.name = ? AND (? = 0 OR o.parent_id = ?) "
         "ORDER BY o.id",
         {V::kLibrary, V::kName, V::kParent, V::kParent},
         {{"Id", RTM_INT32}}},
        {"Library Get Contents",
         "SELECT class_id AS Class, name AS Name FROM qv_object WHERE container_id = ? "
         "ORDER BY seq, id",
         {V::kId},
         {{"Class", RTM_INT16}, {"Name", RTM_STRING}}},
        {"Session Get Accessed",
         "SELECT o.id AS Id, o.name AS Name, o.class_id AS Class, o.container_id AS Container "
         "FROM qv_access a JOIN qv_object o ON o.id = a.object_id WHERE a.session_id = ? "
         "ORDER BY a.opened_at, o.id",
         {V::kId},
         {{"Id", RTM_INT32}, {"Name", RTM_STRING}, {"Class", RTM_INT16}, {"Container", RTM_INT32}}},
        {"Repository Get Open Sessions",
         "SELECT session_id AS Id FROM qv_session WHERE login_name = ? AND session_id <> ? AND "
         "connected_at <> 0 ORDER BY session_id",
         {V::kLogin, V::kSession},
         {{"Id", RTM_INT32}}},
        {"Repository Get Current Sessions",
         "SELECT session_id AS Id FROM qv_session WHERE login_name = ? AND session_id <> ? AND "
         "connected_at = 0 ORDER BY started_at DESC, session_id DESC",
         {V::kLogin, V::kSession},
         {{"Id", RTM_INT32}}},
        // Sessions that access the object, and those that lock it without an access (mode 3).
        {"Object Get Active Sessions",
         "SELECT s.session_id AS Id, s.user_id AS UserId, s.login_name AS UserName, s.started_at "
         "AS Session_Start, s.connected_at AS Session_Connect, CASE WHEN EXISTS (SELECT 1 FROM "
         "qv_lock k0 WHERE k0.object_id = a.object_id AND k0.session_id = s.session_id) THEN 3 "
         "ELSE a.access_mode END AS Access_Mode FROM qv_session s JOIN qv_access a ON "
         "a.session_id = s.session_id WHERE a.object_id = ? UNION SELECT s.session_id, "
         "s.user_id, s.login_name, s.started_at, s.connected_at, 3 FROM qv_session s JOIN qv_lock "
         "k ON k.session_id = s.session_id WHERE k.object_id = ? AND NOT EXISTS (SELECT 1 FROM "
         "qv_access a2 WHERE a2.object_id = k.object_id AND a2.session_id = s.session_id) "
         "ORDER BY 1",
         {V::kId, V::kId},
         {{"Id", RTM_INT32},
          {"UserId", RTM_INT32},
          {"UserName", RTM_STRING},
          {"Session_Start", RTM_DATETIME},
          {"Session_Connect", RTM_DATETIME},
          {"Access_Mode", RTM_INT16}}},
        {"Repository Get Active Sessions",
         "SELECT s.session_id AS Id, s.user_id AS UserId, s.login_name AS UserName, s.started_at "
         "AS Session_Start, s.connected_at AS Session_Connect FROM qv_session s "
         "ORDER BY s.session_id",
         {},
         kSessionColumns},
        {"User Get Accessed",
         "SELECT DISTINCT a.object_id AS Id FROM qv_access a JOIN qv_session s ON s.session_id = "
         "a.session_id WHERE s.user_id = ? ORDER BY 1",
         {V::kId},
         {{"Id", RTM_INT32}}},
        {"Repository Get Users",
         "SELECT u.user_id AS User_Id, o.name AS Object_Name, u.login_id AS Server_User_Id, "
         "u.is_group AS Is_Group FROM qv_user u JOIN qv_object o ON o.id = u.user_id "
         "ORDER BY o.name",
         {},
         {{"User_Id", RTM_INT32},
          {"Object_Name", RTM_STRING},
          {"Server_User_Id", RTM_INT32},
          {"Is_Group", RTM_INT16}}},
        {"Diagram Get Details",
         "SELECT o.id AS Object_Id, o.name AS Object_Name, o.created_at AS Created, o.created_by "
         "AS Created_By, o.updated_at AS Updated, o.updated_by AS Updated_By, (SELECT COUNT(*) "
         "FROM qv_object e WHERE e.unit_id = o.id AND e.class_id = 5) AS Entity_Count, (SELECT "
         "COUNT(*) FROM qv_object x WHERE x.unit_id = o.id AND x.id <> o.id) AS Object_Count "
         "FROM qv_object o WHERE o.id = ?",
         {V::kId},
         {{"Object_Id", RTM_INT32},
          {"Object_Name", RTM_STRING},
          {"Created", RTM_DATETIME},
          {"Created_By", RTM_STRING},
          {"Updated", RTM_DATETIME},
          {"Updated_By", RTM_STRING},
          {"Entity_Count", RTM_INT32},
          {"Object_Count", RTM_INT32}}},
        {"Diagram Get Snapshots", kSnapshots, {V::kId}, {{"Object_Name", RTM_STRING}}},
        {"Punit Get Snapshots", kSnapshots, {V::kId}, {{"Object_Name", RTM_STRING}}},
        {"Object Get Text Properties",
         "SELECT prop_id AS Property_Id, value AS Value FROM qv_textprop WHERE object_id = ? "
         "ORDER BY prop_id",
         {V::kId},
         {{"Property_Id", RTM_INT32}, {"Value", RTM_STRING}}},
        {"Object Version Get Info",
         "SELECT created_at AS Created, updated_at AS Updated, created_by AS \"Created By\", "
         "updated_by AS \"Updated By\", description AS Description FROM qv_object WHERE id = ?",
         {V::kId},
         {{"Created", RTM_DATETIME},
          {"Updated", RTM_DATETIME},
          {"Created By", RTM_STRING},
          {"Updated By", RTM_STRING},
          {"Description", RTM_STRING}}},
        {"Library Manager Report",
         "SELECT l.name AS Library, u.name AS Diagram, u.created_by AS \"Created By\", "
         "u.created_at AS Created FROM qv_object u JOIN qv_object l ON l.id = u.library_id WHERE "
         "u.class_id = 3 ORDER BY l.name, u.name",
         {},
         {{"Library", RTM_STRING},
          {"Diagram", RTM_STRING},
          {"Created By", RTM_STRING},
          {"Created", RTM_DATETIME}}},
        {"Plugin Library Manager Report",
         "SELECT l.name AS Library, u.name AS Model, u.created_by AS \"Created By\", u.created_at "
         "AS Created FROM qv_object u JOIN qv_class c ON c.class_id = u.class_id JOIN qv_object l "
         "ON l.id = u.library_id WHERE c.kind = 3 AND c.is_plugin = 1 ORDER BY l.name, u.name",
         {},
         {{"Library", RTM_STRING},
          {"Model", RTM_STRING},
          {"Created By", RTM_STRING},
          {"Created", RTM_DATETIME}}},
        {"Security Report",
         "SELECT o.name AS \"User\", u.login_name AS Login, u.is_admin AS \"Is Administrator\" "
         "FROM qv_user u JOIN qv_object o ON o.id = u.user_id ORDER BY o.name",
         {},
         {{"User", RTM_STRING}, {"Login", RTM_STRING}, {"Is Administrator", RTM_INT16}}},
        // The unit loaders' statements: :6 the unit, :7 the version it was loaded at; rows
        // changed after :7 (0: all), in load order.
        // The counts by class are ranges of the unit-and-class index; the properties and
        // features are counted by their owners' keys, the unit's object ids read from that
        // index too. No count looks an object up in its table. An object whose id lies outside
        // the smallest and largest owner of the property (feature) rows owns none, so only
        // the objects inside are looked for there (two look-ups at the ends of the owners'
        // key instead of one a unit's object), and a table without rows is not walked at all.
        // PostgreSQL runs kDiagramPropertiesPostgres instead.
        {"Diagram Get Properties",
         QV_DIAGRAM_COUNTS_BY_CLASS
         "CASE WHEN EXISTS (SELECT 1 FROM qv_physprop) THEN "
         "(SELECT COUNT(*) FROM qv_object o JOIN qv_physprop p ON p.object_id = o.id WHERE "
         "o.unit_id = u.unit_id AND o.id BETWEEN (SELECT MIN(object_id) FROM qv_physprop) AND "
         "(SELECT MAX(object_id) FROM qv_physprop)) ELSE 0 END AS Physical_Property_Count, CASE "
         "WHEN EXISTS (SELECT 1 FROM qv_feature) THEN (SELECT COUNT(*) FROM qv_object o JOIN "
         "qv_feature f ON f.object_id = o.id WHERE o.unit_id = u.unit_id AND o.id BETWEEN (SELECT "
         "MIN(object_id) FROM qv_feature) AND (SELECT MAX(object_id) FROM qv_feature)) ELSE 0 END "
         "AS Feature_Count FROM qv_unit u WHERE u.unit_id = ?",
         {V::kUnit},
         {{"DBMS_Id", RTM_INT32},
          {"Client_Id", RTM_INT32},
          {"Entity_Count", RTM_INT32},
          {"Relationship_Count", RTM_INT32},
          {"Attribute_Count", RTM_INT32},
          {"Physical_Property_Count", RTM_INT32},
          {"Feature_Count", RTM_INT32}}},
        {"Diagram Get Entities",
         "SELECT id AS Id, name AS Name, is_hidden AS Hidden, is_derived AS Derived, description "
         "AS Description FROM qv_object WHERE unit_id = ? AND class_id = 5 AND change_seq > ? "
         "ORDER BY depth, container_id, seq, id",
         {V::kUnit, V::kVersion},
         {{"Id", RTM_INT32},
          {"Name", RTM_STRING},
          {"Hidden", RTM_INT16},
          {"Derived", RTM_INT16},
          {"Description", RTM_STRING}}},
        // Relationship_Id: the relationship an attribute migrated through (its parent with
        // relation 2), NULL for none or when the relationship is gone. The relationship is
        // looked up only for an attribute that names one (the subquery's condition on the
        // attribute alone is tested before its table is opened): as an outer join, every
        // attribute paid the look-up. As a subquery of one column the cell is declared as that
        // column (an integer) on SQLite too, where an expression's type came from its first
        // value: text for NULL, and every cell was converted after the read.
        {"Diagram Get Attributes",
         "SELECT a.id AS Id, a.container_id AS Entity_Id, a.name AS Name, (SELECT r.id FROM "
         "qv_object r WHERE a.parent_rel = 2 AND r.id = a.parent_id AND r.class_id = 8) AS "
         "Relationship_Id, a.description AS Description FROM qv_object a WHERE a.unit_id = ? AND "
         "a.class_id = 6 AND a.change_seq > ? ORDER BY a.depth, a.container_id, a.seq, a.id",
         {V::kUnit, V::kVersion},
         {{"Id", RTM_INT32},
          {"Entity_Id", RTM_INT32},
          {"Name", RTM_STRING},
          {"Relationship_Id", RTM_INT32},
          {"Description", RTM_STRING}}},
        // A row per member (Member_Id NULL for none); the query layer asks for every area with
        // version 0.
        {"Diagram Get Subject Areas", kSubjectAreas, {V::kUnit, V::kVersion}, kSubjectAreaColumns},
        // The subject areas changed after :7 (a member added or removed changes its area).
        {"Diagram Get Modified Subject Areas",
         kSubjectAreas,
         {V::kUnit, V::kVersion},
         kSubjectAreaColumns},
        {"Diagram Get Stored Displays",
         "SELECT id AS Id, name AS Name, container_id AS Subject_Area_Id, description AS "
         "Description FROM qv_object WHERE unit_id = ? AND class_id = 7 AND change_seq > ? "
         "ORDER BY depth, container_id, seq, id",
         {V::kUnit, V::kVersion},
         {{"Id", RTM_INT32},
          {"Name", RTM_STRING},
          {"Subject_Area_Id", RTM_INT32},
          {"Description", RTM_STRING}}},
        // The model objects deleted from the unit after :7 (the deletion log), for loads of
        // modified objects.
        {"Unit Get Deleted",
         "SELECT object_id AS Id, class_id AS Class, container_id AS Container FROM qv_deletion "
         "WHERE unit_id = ? AND change_seq > ? ORDER BY change_seq, object_id",
         {V::kUnit, V::kVersion},
         {{"Id", RTM_INT32}, {"Class", RTM_INT16}, {"Container", RTM_INT32}}},
    });
    return statements;
}

Param Bind(Value value, const Values& values) {
    switch (value) {
    case Value::kId:
        return Param::Int(values.id);
    case Value::kUnit:
        return Param::Int(values.unit);
    case Value::kVersion:
        return Param::Int(values.version);
    case Value::kLogin:
        return Param::Text(values.login);
    case Value::kSession:
        return Param::Int(values.session);
    case Value::kLibrary:
        return Param::Int(values.library);
    case Value::kName:
        return Param::Text(values.name);
    case Value::kParent:
        return Param::Int(values.parent);
    }
    return Param::Null();
}

// The statement's table of its declared columns. A retrieved table whose first columns are the
// declared ones by name (a page key's columns may follow) is handed on itself: a column of the
// declared type, not a date, already holds every cell Conform would copy and stays; any other
// column is conformed into a new column of the declared type that takes its place; the page
// key's columns are dropped. The cost grows with the rows of the columns that change alone. Any
// other table is conformed whole.
HRTM Conformed(HRTM raw, const Statement& statement, UINT hint) {
    const std::vector<Column>& columns = statement.columns;
    const int n = static_cast<int>(columns.size());
    bool inPlace = raw && rtm_get_ncols(raw) >= n;
    for (int i = 0; inPlace && i < n; ++i)
        inPlace = rtm_col_exists(raw, columns[i].name) && rtm_col_index(raw, columns[i].name) == i;
    if (!inPlace) return Conform(raw, statement.name, columns, hint);
    std::vector<int> order(n), changed;
    for (int i = 0; i < n; ++i) {
        const Column& c = columns[i];
        order[i] = i;
        if (c.type == RTM_DATETIME || rtm_col_type(raw, i) != c.type) {
            order[i] = rtm_col_add(raw, c.type, c.name);
            changed.push_back(i);
        }
    }
    if (!changed.empty()) {
        const UINT rows = rtm_get_nrows(raw);
        for (UINT r = 0; r < rows; ++r) {
            const HRTMROW row = rtm_nth_row(raw, r);
            for (int i : changed)
                ConformCell(raw, i, row, columns[i].type, raw, row, order[i]);
        }
    }
    if (!rtm::KeepColumns(raw, order.data(), n)) return Conform(raw, statement.name, columns, hint);
    for (int i = 0; i < n; ++i)
        rtm_col_rename(raw, i, columns[i].name);
    rtm_rename(raw, statement.name);
    return raw;
}

} // namespace

const Statement* Find(const char* name) {
    if (!name) return nullptr;
    for (const Statement& s : Statements())
        if (std::strcmp(s.name, name) == 0) return &s;
    return nullptr;
}

HRTM Run(Db& db, const Statement& statement, const Values& values, UINT hint, int64_t offset,
         PageKey* key) {
    Params params;
    for (Value v : statement.values)
        params.push_back(Bind(v, values));
    std::string sql =
        db.IsPostgres() && statement.postgresSql ? statement.postgresSql : statement.sql;
    const bool keyed = statement.paged && statement.pageKey && key && offset >= 0;
    if (keyed) {
        sql = key->start ? statement.slimPage : statement.nextPage;
        if (!key->start)
            for (int64_t v : key->values)
                params.push_back(Param::Int(v));
        params.push_back(Param::Int(kPageRows));
    } else if (statement.paged && offset >= 0) {
        sql += " LIMIT ? OFFSET ?";
        params.push_back(Param::Int(kPageRows));
        params.push_back(Param::Int(offset));
    }
    HRTM raw = 0;
    if (db.Query(sql, params, &raw, statement.name, hint) != 0) return 0;
    if (keyed && key->start && raw && rtm_get_nrows(raw) == static_cast<UINT>(kPageRows)) {
        // More pages follow, and the next starts after this page's last row: the page is read
        // again with its key's columns.
        rtm_delete(raw);
        raw = 0;
        if (db.Query(statement.firstPage, params, &raw, statement.name, hint) != 0) return 0;
    }
    if (keyed && raw && rtm_get_ncols(raw) > static_cast<int>(statement.columns.size()) &&
        rtm_get_nrows(raw) > 0) {
        const HRTMROW last = rtm_nth_row(raw, rtm_get_nrows(raw) - 1);
        const int first = rtm_get_ncols(raw) - static_cast<int>(kPageKeyColumns - 1);
        key->start = false;
        for (size_t i = 0; i + 1 < kPageKeyColumns; ++i)
            key->values[i] = CellInt(raw, first + static_cast<int>(i), last);
        key->values[kPageKeyColumns - 1] = CellInt(raw, 0, last);
    }
    return Conformed(raw, statement, hint);
}

} // namespace NamedQueries
} // namespace objmodel
