// The named queries of the map and the dialogs. Each is {name, SQL with bound parameters,
// declared columns}; arguments come from the caller's argument (a handle, an id or a text) and
// "%Name" parameters from the caller's lookup.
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

HRTM Select(const QueryCall& call, const char* name, const std::string& sql, const Params& params,
            const std::vector<Column>& columns) {
    HRTM raw = 0;
    if (RepoDb().Query(sql, params, &raw, name, call.hint) != 0) return 0;
    return Conform(raw, name, columns, call.hint);
}

typedef std::function<HRTM(const QueryCall&, const char*)> Handler;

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

HRTM ActiveSessions(const QueryCall& call, const char* name, bool object) {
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
    const int64_t id = ArgId(call.argument);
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

HRTM ServerLogins(const QueryCall& call, const char* name) {
    const char* command = ExtGetAppServerCommand(S().serverType, 20);
    if (!command || !*command) return 0;
    HRTM raw = 0;
    if (S().master.Command(command, &raw, call.hint) != 0) return 0;
    return Conform(raw, name, {{"LoginId", RTM_INT32}, {"LoginName", RTM_STRING}}, call.hint);
}

const std::vector<std::pair<const char*, Handler>>& Handlers() {
    static const std::vector<std::pair<const char*, Handler>> handlers = {
        {QVQ_LIBRARY_TREES,
         [](const QueryCall& call, const char*) {
             const char* variant = reinterpret_cast<const char*>(call.argument);
             return BuildLibraryTrees(variant ? variant : "", call.hint);
         }},
        {"Plugin Get User Locked Models",
         [](const QueryCall& c, const char* n) { return LockedUnits(c, n, true); }},
        {"Repository Get User Locked Diagrams",
         [](const QueryCall& c, const char* n) { return LockedUnits(c, n, false); }},
        {"Library Find Diagram",
         [](const QueryCall& call, const char* name) -> HRTM {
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
        {"Library Get Contents",
         [](const QueryCall& call, const char* name) {
             return Select(call, name,
                           "SELECT class_id AS Class, name AS Name FROM qv_object "
                           "WHERE container_id = ? ORDER BY seq, id",
                           {Param::Int(ArgId(call.argument))},
                           {{"Class", RTM_INT16}, {"Name", RTM_STRING}});
         }},
        {"Session Get Accessed",
         [](const QueryCall& call, const char* name) {
             return Select(call, name,
                           "SELECT o.id AS Id, o.name AS Name, o.class_id AS Class, "
                           "o.container_id AS Container FROM qv_access a JOIN qv_object o "
                           "ON o.id = a.object_id WHERE a.session_id = ? "
                           "ORDER BY a.opened_at, o.id",
                           {Param::Int(static_cast<int64_t>(call.argument))},
                           {{"Id", RTM_INT32},
                            {"Name", RTM_STRING},
                            {"Class", RTM_INT16},
                            {"Container", RTM_INT32}});
         }},
        {"Repository Get Open Sessions",
         [](const QueryCall& c, const char* n) { return Sessions(c, n, true); }},
        {"Repository Get Current Sessions",
         [](const QueryCall& c, const char* n) { return Sessions(c, n, false); }},
        {"Object Get Active Sessions",
         [](const QueryCall& c, const char* n) { return ActiveSessions(c, n, true); }},
        {"Repository Get Active Sessions",
         [](const QueryCall& c, const char* n) { return ActiveSessions(c, n, false); }},
        {"User Get Accessed",
         [](const QueryCall& call, const char* name) {
             return Select(call, name,
                           "SELECT DISTINCT a.object_id AS Id FROM qv_access a JOIN qv_session s "
                           "ON s.session_id = a.session_id WHERE s.user_id = ? ORDER BY 1",
                           {Param::Int(ArgId(call.argument))}, {{"Id", RTM_INT32}});
         }},
        {"Repository Get Users",
         [](const QueryCall& call, const char* name) {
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
        {"Server Get Logins", ServerLogins},
        {"Diagram Get Details",
         [](const QueryCall& call, const char* name) {
             const int64_t id = ArgId(call.argument);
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
        {"Diagram Get Snapshots",
         [](const QueryCall& call, const char* name) {
             return Select(call, name,
                           "SELECT name AS Object_Name FROM qv_object WHERE parent_id = ? AND "
                           "parent_rel = 1 ORDER BY name",
                           {Param::Int(ArgId(call.argument))}, {{"Object_Name", RTM_STRING}});
         }},
        {"Punit Get Snapshots",
         [](const QueryCall& call, const char* name) {
             return Select(call, name,
                           "SELECT name AS Object_Name FROM qv_object WHERE parent_id = ? AND "
                           "parent_rel = 1 ORDER BY name",
                           {Param::Int(ArgId(call.argument))}, {{"Object_Name", RTM_STRING}});
         }},
        {"Object Get Text Properties",
         [](const QueryCall& call, const char* name) {
             return Select(call, name,
                           "SELECT prop_id AS Property_Id, value AS Value FROM qv_textprop "
                           "WHERE object_id = ? ORDER BY prop_id",
                           {Param::Int(ArgId(call.argument))},
                           {{"Property_Id", RTM_INT32}, {"Value", RTM_STRING}});
         }},
        {"Object Version Get Info",
         [](const QueryCall& call, const char* name) {
             return Select(call, name,
                           "SELECT created_at AS Created, updated_at AS Updated, created_by AS "
                           "\"Created By\", updated_by AS \"Updated By\", description AS "
                           "Description FROM qv_object WHERE id = ?",
                           {Param::Int(ArgId(call.argument))},
                           {{"Created", RTM_DATETIME},
                            {"Updated", RTM_DATETIME},
                            {"Created By", RTM_STRING},
                            {"Updated By", RTM_STRING},
                            {"Description", RTM_STRING}});
         }},
        {"Library Manager Report",
         [](const QueryCall& call, const char* name) {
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
        {"Plugin Library Manager Report",
         [](const QueryCall& call, const char* name) {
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
        {"Security Report",
         [](const QueryCall& call, const char* name) {
             return Select(
                 call, name,
                 "SELECT o.name AS \"User\", u.login_name AS Login, u.is_admin AS "
                 "\"Is Administrator\" FROM qv_user u JOIN qv_object o ON o.id = "
                 "u.user_id ORDER BY o.name",
                 {},
                 {{"User", RTM_STRING}, {"Login", RTM_STRING}, {"Is Administrator", RTM_INT16}});
         }},
    };
    return handlers;
}

} // namespace

HRTM RunNamedQuery(const char* name, const QueryCall& call) {
    if (!name) return 0;
    for (const auto& [n, handler] : Handlers())
        if (std::strcmp(n, name) == 0) {
            if (std::strcmp(name, "Server Get Logins") != 0 &&
                (!call.repo || UseRepository(call.repo) != 0))
                return 0;
            return handler(call, n);
        }
    return 0;
}

} // namespace objmodel

const char* const* QVQueryNames() {
    static std::vector<const char*> names;
    if (names.empty()) {
        for (const auto& [n, handler] : objmodel::Handlers())
            names.push_back(n);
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
    if (text2) {
        call.argument = reinterpret_cast<uintptr_t>(text2);
    } else if (paramObj) {
        CString text;
        long value = 0;
        if (paramObj->Eval(0, text, value)) call.argument = static_cast<uint32_t>(value);
    }
    const HRTM table = RunNamedQuery(query, call);
    if (!table) return QV_NOT_FOUND;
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
