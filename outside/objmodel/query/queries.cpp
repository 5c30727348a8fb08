// The named queries of the map, the dialogs and the unit loaders. Each is {name, what it takes,
// SQL with bound parameters, declared columns}; what it takes comes from the caller's argument
// (a handle, an id or a text), from the parameter object's :6 (unit id) and :7 (version), and
// "%Name" parameters from the caller's lookup. A call that lacks what its query takes gets no
// table (40). Cost: one statement per query ("Library Trees": one per map level).
#include <cstring>
#include <functional>

#include "objmodel/qvquery.h"
#include "query/queries.h"
#include "dbserver/servertypes.h"

namespace objmodel {
namespace {

// The id an argument names: a handle's object id, else the number itself.
int64_t ArgId(uintptr_t argument) {
    const uint32_t x = static_cast<uint32_t>(argument);
    if (x & QV_HANDLE_BIT) {
        CQVObject* o = HandleObject(x);
        return o ? o->GetId() : -1;
    }
    return x;
}

// A "%Name" parameter through the lookup; false when unknown.
bool Lookup(const QueryCall& call, const char* name, std::string* value) {
    if (!call.lookup) return false;
    char buffer[512] = {};
    if (!call.lookup(nullptr, name, buffer, sizeof buffer)) return false;
    *value = buffer;
    return true;
}

// What a query takes.
enum class Takes {
    kNothing,
    kId,   // an object or session id (a handle's object id)
    kText, // a text (a variant name)
    kUnit, // :6 the unit id, :7 the version loaded (modified forms keep change_seq > :7)
};

// The resolved arguments of a call.
struct Args {
    int64_t id = 0;
    std::string text;
    int64_t unit = 0, version = 0;
};

bool Resolve(const QueryCall& call, Takes takes, Args* args) {
    CString text;
    long value = 0;
    switch (takes) {
    case Takes::kNothing:
        return true;
    case Takes::kId:
        if (call.object) {
            if (!call.object->Eval(0, text, value)) return false;
            args->id = static_cast<uint32_t>(value);
            return true;
        }
        if (!call.hasArgument) return false; // a text alone is not an id
        args->id = ArgId(call.argument);
        return args->id >= 0;
    case Takes::kText:
        if (call.text) {
            args->text = call.text;
            return true;
        }
        if (call.object || !call.hasArgument) return false; // an id is not a text
        args->text = call.argument ? reinterpret_cast<const char*>(call.argument) : "";
        return true;
    case Takes::kUnit:
        if (call.object) {
            if (!call.object->Eval(6, text, value)) return false;
            args->unit = static_cast<uint32_t>(value);
            value = 0;
            if (call.object->Eval(7, text, value)) args->version = value;
            return true;
        }
        if (!call.hasArgument) return false;
        args->unit = ArgId(call.argument);
        // A handle's object brings the version it was loaded at.
        if ((static_cast<uint32_t>(call.argument) & QV_HANDLE_BIT) &&
            HandleObject(static_cast<uint32_t>(call.argument)))
            args->version = HandleObject(static_cast<uint32_t>(call.argument))->GetVersion();
        return args->unit >= 0;
    }
    return false;
}

HRTM Select(const QueryCall& call, const char* name, const std::string& sql, const Params& params,
            const std::vector<Column>& columns) {
    HRTM raw = 0;
    if (RepoDb().Query(sql, params, &raw, name, call.hint) != 0) return 0;
    return Conform(raw, name, columns, call.hint);
}

typedef std::function<HRTM(const QueryCall&, const Args&, const char*)> Handler;

struct Query {
    const char* name;
    Takes takes;
    Handler run;
};

HRTM LockedUnits(const QueryCall& call, const char* name, bool plugin) {
    const std::string sql =
        std::string("SELECT DISTINCT l.name AS Library_Name, u.name AS Diagram_Name "
                    "FROM qv_object u JOIN qv_class c ON c.class_id = u.class_id "
                    "JOIN qv_object l ON l.id = u.library_id "
                    "JOIN qv_lock k ON k.object_id = u.id "
                    "JOIN qv_session s ON s.session_id = k.session_id "
                    "WHERE c.kind = 3 AND s.login_name = ? AND ") +
        (plugin ? "c.is_plugin = 1" : "u.class_id = 3") + " ORDER BY l.name, u.name";
    return Select(call, name, sql, {Param::Text(S().login)},
                  {{"Library_Name", RTM_STRING}, {"Diagram_Name", RTM_STRING}});
}

HRTM Sessions(const QueryCall& call, const char* name, bool open) {
    const std::string sql =
        open ? "SELECT session_id AS Id FROM qv_session WHERE login_name = ? AND "
               "session_id <> ? AND connected_at <> 0 ORDER BY session_id"
             : "SELECT session_id AS Id FROM qv_session WHERE login_name = ? AND "
               "session_id <> ? AND connected_at = 0 ORDER BY started_at DESC, session_id DESC";
    return Select(call, name, sql, {Param::Text(S().login), Param::Int(S().sessionId)},
                  {{"Id", RTM_INT32}});
}

HRTM ActiveSessions(const QueryCall& call, const char* name, bool object, int64_t id) {
    if (!object)
        return Select(call, name,
                      "SELECT s.session_id AS Id, s.user_id AS UserId, s.login_name AS UserName, "
                      "s.started_at AS Session_Start, s.connected_at AS Session_Connect "
                      "FROM qv_session s ORDER BY s.session_id",
                      {},
                      {{"Id", RTM_INT32},
                       {"UserId", RTM_INT32},
                       {"UserName", RTM_STRING},
                       {"Session_Start", RTM_DATETIME},
                       {"Session_Connect", RTM_DATETIME}});
    // Sessions that access the object, and those that lock it without an access (mode 3).
    return Select(call, name,
                  "SELECT s.session_id AS Id, s.user_id AS UserId, s.login_name AS UserName, "
                  "s.started_at AS Session_Start, s.connected_at AS Session_Connect, "
                  "CASE WHEN EXISTS (SELECT 1 FROM qv_lock k0 WHERE k0.object_id = a.object_id AND "
                  "k0.session_id = s.session_id) THEN 3 ELSE a.access_mode END AS Access_Mode "
                  "FROM qv_session s JOIN qv_access a "
                  "ON a.session_id = s.session_id WHERE a.object_id = ? "
                  "UNION SELECT s.session_id, s.user_id, s.login_name, s.started_at, "
                  "s.connected_at, 3 FROM qv_session s JOIN qv_lock k "
                  "ON k.session_id = s.session_id WHERE k.object_id = ? AND NOT EXISTS "
                  "(SELECT 1 FROM qv_access a2 WHERE a2.object_id = k.object_id "
                  "AND a2.session_id = s.session_id) ORDER BY 1",
                  {Param::Int(id), Param::Int(id)},
                  {{"Id", RTM_INT32},
                   {"UserId", RTM_INT32},
                   {"UserName", RTM_STRING},
                   {"Session_Start", RTM_DATETIME},
                   {"Session_Connect", RTM_DATETIME},
                   {"Access_Mode", RTM_INT16}});
}

HRTM SubjectAreas(const QueryCall& call, const char* name, int64_t unit, int64_t version) {
    return Select(call, name,
                  "SELECT s.id AS Id, s.name AS Name, s.description AS Description, m.member_id "
                  "AS Member_Id FROM qv_object s LEFT JOIN qv_member m ON m.sa_id = s.id WHERE "
                  "s.unit_id = ? AND s.class_id = 4 AND s.change_seq > ? ORDER BY s.depth, s.seq, "
                  "s.id, m.member_id",
                  {Param::Int(unit), Param::Int(version)},
                  {{"Id", RTM_INT32},
                   {"Name", RTM_STRING},
                   {"Description", RTM_STRING},
                   {"Member_Id", RTM_INT32}});
}

HRTM ServerLogins(const QueryCall& call, const char* name) {
    const char* command = ExtGetAppServerCommand(S().serverType, 20);
    if (!command || !*command) return 0;
    HRTM raw = 0;
    if (S().master.Command(command, &raw, call.hint) != 0) return 0;
    return Conform(raw, name, {{"LoginId", RTM_INT32}, {"LoginName", RTM_STRING}}, call.hint);
}

const std::vector<Query>& Queries() {
    static const std::vector<Query> queries = {
        {QVQ_LIBRARY_TREES, Takes::kText,
         [](const QueryCall& call, const Args& args, const char*) {
             return BuildLibraryTrees(args.text, call.hint);
         }},
        {"Plugin Get User Locked Models", Takes::kNothing,
         [](const QueryCall& c, const Args&, const char* n) { return LockedUnits(c, n, true); }},
        {"Repository Get User Locked Diagrams", Takes::kNothing,
         [](const QueryCall& c, const Args&, const char* n) { return LockedUnits(c, n, false); }},
        {"Library Find Diagram", Takes::kNothing,
         [](const QueryCall& call, const Args&, const char* name) -> HRTM {
             std::string library, parent, diagram;
             if (!Lookup(call, "%Library_Id", &library) || !Lookup(call, "%Diagram_Name", &diagram))
                 return 0;
             Lookup(call, "%Parent_Id", &parent);
             // The caller doubles quotes for a text command; the value travels bound, so the
             // doubling is undone.
             std::string plain;
             for (size_t i = 0; i < diagram.size(); ++i) {
                 plain += diagram[i];
                 if (diagram[i] == '\'' && i + 1 < diagram.size() && diagram[i + 1] == '\'') ++i;
             }
             const int64_t parentId = std::strtoll(parent.c_str(), nullptr, 10);
             return Select(call, name,
                           "SELECT o.id AS Id FROM qv_object o JOIN qv_class c ON c.class_id = "
                           "o.class_id WHERE c.kind = 3 AND o.library_id = ? AND o.name = ? AND "
                           "(? = 0 OR o.parent_id = ?) ORDER BY o.id",
                           {Param::Int(std::strtoll(library.c_str(), nullptr, 10)),
                            Param::Text(plain), Param::Int(parentId), Param::Int(parentId)},
                           {{"Id", RTM_INT32}});
         }},
        {"Library Get Contents", Takes::kId,
         [](const QueryCall& call, const Args& args, const char* name) {
             return Select(call, name,
                           "SELECT class_id AS Class, name AS Name FROM qv_object "
                           "WHERE container_id = ? ORDER BY seq, id",
                           {Param::Int(args.id)}, {{"Class", RTM_INT16}, {"Name", RTM_STRING}});
         }},
        {"Session Get Accessed", Takes::kId,
         [](const QueryCall& call, const Args& args, const char* name) {
             return Select(call, name,
                           "SELECT o.id AS Id, o.name AS Name, o.class_id AS Class, "
                           "o.container_id AS Container FROM qv_access a JOIN qv_object o "
                           "ON o.id = a.object_id WHERE a.session_id = ? "
                           "ORDER BY a.opened_at, o.id",
                           {Param::Int(args.id)},
                           {{"Id", RTM_INT32},
                            {"Name", RTM_STRING},
                            {"Class", RTM_INT16},
                            {"Container", RTM_INT32}});
         }},
        {"Repository Get Open Sessions", Takes::kNothing,
         [](const QueryCall& c, const Args&, const char* n) { return Sessions(c, n, true); }},
        {"Repository Get Current Sessions", Takes::kNothing,
         [](const QueryCall& c, const Args&, const char* n) { return Sessions(c, n, false); }},
        {"Object Get Active Sessions", Takes::kId,
         [](const QueryCall& c, const Args& a, const char* n) {
             return ActiveSessions(c, n, true, a.id);
         }},
        {"Repository Get Active Sessions", Takes::kNothing,
         [](const QueryCall& c, const Args&, const char* n) {
             return ActiveSessions(c, n, false, 0);
         }},
        {"User Get Accessed", Takes::kId,
         [](const QueryCall& call, const Args& args, const char* name) {
             return Select(call, name,
                           "SELECT DISTINCT a.object_id AS Id FROM qv_access a JOIN qv_session s "
                           "ON s.session_id = a.session_id WHERE s.user_id = ? ORDER BY 1",
                           {Param::Int(args.id)}, {{"Id", RTM_INT32}});
         }},
        {"Repository Get Users", Takes::kNothing,
         [](const QueryCall& call, const Args&, const char* name) {
             return Select(call, name,
                           "SELECT u.user_id AS User_Id, o.name AS Object_Name, "
                           "u.login_id AS Server_User_Id, u.is_group AS Is_Group FROM qv_user u "
                           "JOIN qv_object o ON o.id = u.user_id ORDER BY o.name",
                           {},
                           {{"User_Id", RTM_INT32},
                            {"Object_Name", RTM_STRING},
                            {"Server_User_Id", RTM_INT32},
                            {"Is_Group", RTM_INT16}});
         }},
        {"Server Get Logins", Takes::kNothing,
         [](const QueryCall& c, const Args&, const char* n) { return ServerLogins(c, n); }},
        {"Diagram Get Details", Takes::kId,
         [](const QueryCall& call, const Args& args, const char* name) {
             const int64_t id = args.id;
             return Select(call, name,
                           "SELECT o.id AS Object_Id, o.name AS Object_Name, o.created_at AS "
                           "Created, o.created_by AS Created_By, o.updated_at AS Updated, "
                           "o.updated_by AS Updated_By, (SELECT COUNT(*) FROM qv_object e WHERE "
                           "e.unit_id = o.id AND e.class_id = 5) AS Entity_Count, (SELECT "
                           "COUNT(*) FROM qv_object x WHERE x.unit_id = o.id AND x.id <> o.id) "
                           "AS Object_Count FROM qv_object o WHERE o.id = ?",
                           {Param::Int(id)},
                           {{"Object_Id", RTM_INT32},
                            {"Object_Name", RTM_STRING},
                            {"Created", RTM_DATETIME},
                            {"Created_By", RTM_STRING},
                            {"Updated", RTM_DATETIME},
                            {"Updated_By", RTM_STRING},
                            {"Entity_Count", RTM_INT32},
                            {"Object_Count", RTM_INT32}});
         }},
        {"Diagram Get Snapshots", Takes::kId,
         [](const QueryCall& call, const Args& args, const char* name) {
             return Select(call, name,
                           "SELECT name AS Object_Name FROM qv_object WHERE parent_id = ? AND "
                           "parent_rel = 1 ORDER BY name",
                           {Param::Int(args.id)}, {{"Object_Name", RTM_STRING}});
         }},
        {"Punit Get Snapshots", Takes::kId,
         [](const QueryCall& call, const Args& args, const char* name) {
             return Select(call, name,
                           "SELECT name AS Object_Name FROM qv_object WHERE parent_id = ? AND "
                           "parent_rel = 1 ORDER BY name",
                           {Param::Int(args.id)}, {{"Object_Name", RTM_STRING}});
         }},
        {"Object Get Text Properties", Takes::kId,
         [](const QueryCall& call, const Args& args, const char* name) {
             return Select(call, name,
                           "SELECT prop_id AS Property_Id, value AS Value FROM qv_textprop "
                           "WHERE object_id = ? ORDER BY prop_id",
                           {Param::Int(args.id)},
                           {{"Property_Id", RTM_INT32}, {"Value", RTM_STRING}});
         }},
        {"Object Version Get Info", Takes::kId,
         [](const QueryCall& call, const Args& args, const char* name) {
             return Select(call, name,
                           "SELECT created_at AS Created, updated_at AS Updated, created_by AS "
                           "\"Created By\", updated_by AS \"Updated By\", description AS "
                           "Description FROM qv_object WHERE id = ?",
                           {Param::Int(args.id)},
                           {{"Created", RTM_DATETIME},
                            {"Updated", RTM_DATETIME},
                            {"Created By", RTM_STRING},
                            {"Updated By", RTM_STRING},
                            {"Description", RTM_STRING}});
         }},
        {"Library Manager Report", Takes::kNothing,
         [](const QueryCall& call, const Args&, const char* name) {
             return Select(call, name,
                           "SELECT l.name AS Library, u.name AS Diagram, u.created_by AS "
                           "\"Created By\", u.created_at AS Created FROM qv_object u JOIN "
                           "qv_object l ON l.id = u.library_id WHERE u.class_id = 3 "
                           "ORDER BY l.name, u.name",
                           {},
                           {{"Library", RTM_STRING},
                            {"Diagram", RTM_STRING},
                            {"Created By", RTM_STRING},
                            {"Created", RTM_DATETIME}});
         }},
        {"Plugin Library Manager Report", Takes::kNothing,
         [](const QueryCall& call, const Args&, const char* name) {
             return Select(call, name,
                           "SELECT l.name AS Library, u.name AS Model, u.created_by AS "
                           "\"Created By\", u.created_at AS Created FROM qv_object u JOIN "
                           "qv_class c ON c.class_id = u.class_id JOIN qv_object l ON l.id = "
                           "u.library_id WHERE c.kind = 3 AND c.is_plugin = 1 "
                           "ORDER BY l.name, u.name",
                           {},
                           {{"Library", RTM_STRING},
                            {"Model", RTM_STRING},
                            {"Created By", RTM_STRING},
                            {"Created", RTM_DATETIME}});
         }},
        {"Security Report", Takes::kNothing,
         [](const QueryCall& call, const Args&, const char* name) {
             return Select(
                 call, name,
                 "SELECT o.name AS \"User\", u.login_name AS Login, u.is_admin AS "
                 "\"Is Administrator\" FROM qv_user u JOIN qv_object o ON o.id = "
                 "u.user_id ORDER BY o.name",
                 {},
                 {{"User", RTM_STRING}, {"Login", RTM_STRING}, {"Is Administrator", RTM_INT16}});
         }},
        // The unit loaders' queries: :6 the unit, :7 the version it was loaded at; rows changed
        // after :7 (0: all), in load order.
        {"Diagram Get Properties", Takes::kUnit,
         [](const QueryCall& call, const Args& args, const char* name) {
             const Param u = Param::Int(args.unit);
             return Select(
                 call, name,
                 "SELECT u.dbms_id AS DBMS_Id, u.client_id AS Client_Id, (SELECT COUNT(*) "
                 "FROM qv_object e WHERE e.unit_id = u.unit_id AND e.class_id = 5) AS "
                 "Entity_Count, (SELECT COUNT(*) FROM qv_object r WHERE r.unit_id = "
                 "u.unit_id AND r.class_id = 8) AS Relationship_Count, (SELECT COUNT(*) "
                 "FROM qv_object a WHERE a.unit_id = u.unit_id AND a.class_id = 6) AS "
                 "Attribute_Count, (SELECT COUNT(*) FROM qv_physprop p JOIN qv_object o "
                 "ON o.id = p.object_id WHERE o.unit_id = u.unit_id) AS "
                 "Physical_Property_Count, (SELECT COUNT(*) FROM qv_feature f JOIN "
                 "qv_object o ON o.id = f.object_id WHERE o.unit_id = u.unit_id) AS "
                 "Feature_Count FROM qv_unit u WHERE u.unit_id = ?",
                 {u},
                 {{"DBMS_Id", RTM_INT32},
                  {"Client_Id", RTM_INT32},
                  {"Entity_Count", RTM_INT32},
                  {"Relationship_Count", RTM_INT32},
                  {"Attribute_Count", RTM_INT32},
                  {"Physical_Property_Count", RTM_INT32},
                  {"Feature_Count", RTM_INT32}});
         }},
        {"Diagram Get Entities", Takes::kUnit,
         [](const QueryCall& call, const Args& args, const char* name) {
             return Select(call, name,
                           "SELECT id AS Id, name AS Name, is_hidden AS Hidden, is_derived AS "
                           "Derived, description AS Description FROM qv_object WHERE unit_id = ? "
                           "AND class_id = 5 AND change_seq > ? ORDER BY depth, seq, id",
                           {Param::Int(args.unit), Param::Int(args.version)},
                           {{"Id", RTM_INT32},
                            {"Name", RTM_STRING},
                            {"Hidden", RTM_INT16},
                            {"Derived", RTM_INT16},
                            {"Description", RTM_STRING}});
         }},
        // No relationship is stored for an attribute yet: Relationship_Id stays NULL.
        {"Diagram Get Attributes", Takes::kUnit,
         [](const QueryCall& call, const Args& args, const char* name) {
             return Select(call, name,
                           "SELECT id AS Id, container_id AS Entity_Id, name AS Name, description "
                           "AS Description FROM qv_object WHERE unit_id = ? AND class_id = 6 AND "
                           "change_seq > ? ORDER BY depth, seq, id",
                           {Param::Int(args.unit), Param::Int(args.version)},
                           {{"Id", RTM_INT32},
                            {"Entity_Id", RTM_INT32},
                            {"Name", RTM_STRING},
                            {"Relationship_Id", RTM_INT32},
                            {"Description", RTM_STRING}});
         }},
        // Every subject area of the unit, a row per member (Member_Id NULL for none).
        {"Diagram Get Subject Areas", Takes::kUnit,
         [](const QueryCall& call, const Args& args, const char* name) {
             return SubjectAreas(call, name, args.unit, 0);
         }},
        // The subject areas changed after :7 (a member added or removed changes its area).
        {"Diagram Get Modified Subject Areas", Takes::kUnit,
         [](const QueryCall& call, const Args& args, const char* name) {
             return SubjectAreas(call, name, args.unit, args.version);
         }},
        {"Diagram Get Stored Displays", Takes::kUnit,
         [](const QueryCall& call, const Args& args, const char* name) {
             return Select(call, name,
                           "SELECT id AS Id, name AS Name, container_id AS Subject_Area_Id, "
                           "description AS Description FROM qv_object WHERE unit_id = ? AND "
                           "class_id = 7 AND change_seq > ? ORDER BY depth, seq, id",
                           {Param::Int(args.unit), Param::Int(args.version)},
                           {{"Id", RTM_INT32},
                            {"Name", RTM_STRING},
                            {"Subject_Area_Id", RTM_INT32},
                            {"Description", RTM_STRING}});
         }},
        // The model objects deleted from the unit after :7 (the deletion log), for loads of
        // modified objects.
        {"Unit Get Deleted", Takes::kUnit,
         [](const QueryCall& call, const Args& args, const char* name) {
             return Select(call, name,
                           "SELECT object_id AS Id, class_id AS Class, container_id AS Container "
                           "FROM qv_deletion WHERE unit_id = ? AND change_seq > ? "
                           "ORDER BY change_seq, object_id",
                           {Param::Int(args.unit), Param::Int(args.version)},
                           {{"Id", RTM_INT32}, {"Class", RTM_INT16}, {"Container", RTM_INT32}});
         }},
    };
    return queries;
}

} // namespace

HRTM RunNamedQuery(const char* name, const QueryCall& call, KDMRC* rc) {
    KDMRC local = 0;
    KDMRC& result = rc ? *rc : local;
    result = QV_NOT_FOUND;
    if (!name) return 0;
    for (const Query& q : Queries()) {
        if (std::strcmp(q.name, name) != 0) continue;
        Args args;
        if (!Resolve(call, q.takes, &args)) {
            result = QV_BAD_HANDLE;
            return 0;
        }
        if (std::strcmp(name, "Server Get Logins") != 0) {
            if (!call.repo) return 0;
            result = UseRepository(call.repo);
            if (result != 0) return 0;
        }
        const HRTM table = q.run(call, args, q.name);
        result = table ? 0 : QV_NOT_FOUND;
        return table;
    }
    return 0;
}

} // namespace objmodel

const char* const* QVQueryNames() {
    static std::vector<const char*> names;
    if (names.empty()) {
        for (const objmodel::Query& q : objmodel::Queries())
            names.push_back(q.name);
        names.push_back(nullptr);
    }
    return names.data();
}

KDMRC CQVObject::ServerExecuteQuery(const char* query, const char* text2, HRTM* result,
                                    int keepRows, CQVObject* paramObj, CQVRepository* repo,
                                    QVQUERYROWFUNCTION rowFunction, CHNAbstractQueryCallback* cb,
                                    void* work) {
    using namespace objmodel;
    if (result) *result = 0;
    if (!query) return QV_BAD_HANDLE;
    QueryCall call;
    call.repo = repo ? repo : CurrentRepository();
    call.text = text2;
    call.object = paramObj;
    KDMRC rc = 0;
    const HRTM table = RunNamedQuery(query, call, &rc);
    if (!table) return rc ? rc : static_cast<KDMRC>(QV_NOT_FOUND);
    for (UINT r = 0; r < rtm_get_nrows(table); ++r) {
        const HRTMROW row = rtm_nth_row(table, r);
        if (cb)
            cb->Filter(row, work);
        else if (rowFunction)
            rowFunction(row, work);
    }
    if (cb) cb->Filter(0, work); // the end of the rows
    if (keepRows && result)
        *result = table;
    else
        rtm_delete(table);
    return 0;
}
