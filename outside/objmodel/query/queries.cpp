// The named queries of the map, the dialogs and the unit loaders. Each is {name, what it takes,
// how it runs}: most run their statement of store/named_queries.h, "Library Trees" its builder,
// "Server Get Logins" the server's login command. What a query takes comes from the caller's
// argument (a handle, an id or a text), from the parameter object's :6 (unit id) and :7
// (version), and "%Name" parameters from the caller's lookup. A call that lacks what its query
// takes gets no table (40). Cost: one statement per query ("Library Trees": a few over the whole
// repository; a unit loader's query handed to a callback: one a page of rows).
#include <cstdlib>
#include <cstring>
#include <functional>

#include "objmodel/qvquery.h"
#include "query/queries.h"
#include "rowtable/row_cells.h"
#include "store/cells.h"
#include "store/named_queries.h"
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

// A number the parameter object gives for :n. A host's Eval may answer with the text alone (the
// id printed "%lu", the parent "%ld"): a text that is a whole number wins over the value.
bool EvalNumber(CQVObject* object, int n, int64_t* out) {
    CString text;
    long value = 0;
    if (!object->Eval(n, text, value)) return false;
    const char* s = text;
    if (s && *s) {
        char* end = nullptr;
        const long long parsed = std::strtoll(s, &end, 10);
        if (end && *end == '\0') {
            *out = parsed;
            return true;
        }
    }
    *out = value;
    return true;
}

bool Resolve(const QueryCall& call, Takes takes, Args* args) {
    int64_t number = 0;
    switch (takes) {
    case Takes::kNothing:
        return true;
    case Takes::kId:
        if (call.object) {
            if (!EvalNumber(call.object, 0, &number)) return false;
            args->id = static_cast<uint32_t>(number);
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
            if (!EvalNumber(call.object, 6, &number)) return false;
            args->unit = static_cast<uint32_t>(number);
            if (EvalNumber(call.object, 7, &number)) args->version = number;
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

// A query of one statement: the values its statement binds come from the resolved arguments and
// the session.
HRTM Statement(const QueryCall& call, const Args& args, const char* name) {
    const NamedQueries::Statement* statement = NamedQueries::Find(name);
    if (!statement) return 0;
    NamedQueries::Values values;
    values.id = args.id;
    values.unit = args.unit;
    values.version = args.version;
    values.login = S().login;
    values.session = S().sessionId;
    return NamedQueries::Run(RepoDb(), *statement, values, call.hint, call.offset, call.pageKey);
}

// The rows of a sessions table whose session (the column named) no other program runs (this
// process's own session stays): the sessions a start-up may offer to end or resume, and their
// locks. With `drop` the column goes,
// and of the rows then equal (they come together) one stays. Takes the table over.
HRTM WithoutSessionsRunningElsewhere(HRTM table, const char* column, bool drop) {
    if (!table) return 0;
    const int sessionColumn = rtm_col_index(table, column);
    if (sessionColumn < 0) return table;
    const int columns = rtm_get_ncols(table);
    std::vector<int> kept; // the columns that stay, in order
    for (int c = 0; c < columns; ++c)
        if (!drop || c != sessionColumn) kept.push_back(c);
    const UINT rows = rtm_get_nrows(table);
    HRTM out = rtm_create(rtm_name(table), rows ? rows : 1, columns);
    for (int c = 0; out && c < columns; ++c)
        rtm_col_add(out, rtm_col_type(table, c), rtm_col_name(table, c));
    if (!out) return table;
    HRTMROW last = 0;
    for (UINT r = 0; r < rows; ++r) {
        const HRTMROW row = rtm_nth_row(table, r);
        if (SessionRunsElsewhere(static_cast<uint32_t>(CellInt(table, sessionColumn, row))))
            continue;
        bool same = drop && last;
        for (size_t i = 0; same && i < kept.size(); ++i)
            same = CellText(table, kept[i], row) == CellText(table, kept[i], last);
        if (same) continue;
        rtm_row_copy(out, table, row);
        last = row;
    }
    rtm_delete(table);
    if (drop) rtm::KeepColumns(out, kept.data(), static_cast<int>(kept.size()));
    return out;
}

// A query of one statement whose rows name sessions: only those no other program runs.
HRTM NotRunningElsewhere(const QueryCall& call, const Args& args, const char* name,
                         const char* column, bool drop);

typedef std::function<HRTM(const QueryCall&, const Args&, const char*)> Handler;

struct Query {
    const char* name;
    Takes takes;
    Handler run;
};

HRTM ServerLogins(const QueryCall& call, const char* name) {
    const char* command = ExtGetAppServerCommand(S().serverType, 20);
    if (!command || !*command) return 0;
    HRTM raw = 0;
    if (S().master.Command(command, &raw, call.hint) != 0) return 0;
    return Conform(raw, name, {{"LoginId", RTM_INT32}, {"LoginName", RTM_STRING}}, call.hint);
}

// "Library Find Diagram": the library, the name and the parent come from the caller's lookup.
HRTM FindDiagram(const QueryCall& call, const char* name) {
    const NamedQueries::Statement* statement = NamedQueries::Find(name);
    std::string library, parent, diagram;
    if (!statement || !Lookup(call, "%Library_Id", &library) ||
        !Lookup(call, "%Diagram_Name", &diagram))
        return 0;
    Lookup(call, "%Parent_Id", &parent);
    NamedQueries::Values values;
    // The caller doubles quotes for a text command; the value travels bound, so the doubling is
    // undone.
    for (size_t i = 0; i < diagram.size(); ++i) {
        values.name += diagram[i];
        if (diagram[i] == '\'' && i + 1 < diagram.size() && diagram[i + 1] == '\'') ++i;
    }
    values.library = std::strtoll(library.c_str(), nullptr, 10);
    values.parent = std::strtoll(parent.c_str(), nullptr, 10);
    return NamedQueries::Run(RepoDb(), *statement, values, call.hint);
}

HRTM NotRunningElsewhere(const QueryCall& call, const Args& args, const char* name,
                         const char* column, bool drop) {
    return WithoutSessionsRunningElsewhere(Statement(call, args, name), column, drop);
}

// The sessions of the login, and the units they hold locked: only what no other program runs.
HRTM OwnSessionsNotRunning(const QueryCall& call, const Args& args, const char* name) {
    return NotRunningElsewhere(call, args, name, "Id", false);
}
HRTM LockedByOwnSessionsNotRunning(const QueryCall& call, const Args& args, const char* name) {
    return NotRunningElsewhere(call, args, name, "Session_Id", true);
}

const std::vector<Query>& Queries() {
    static const std::vector<Query> queries = {
        {QVQ_LIBRARY_TREES, Takes::kText,
         [](const QueryCall& call, const Args& args, const char*) {
             return BuildLibraryTrees(args.text, call.hint);
         }},
        // The units the login's sessions hold locked, but those of its sessions that another
        // program runs.
        {"Plugin Get User Locked Models", Takes::kNothing, LockedByOwnSessionsNotRunning},
        {"Repository Get User Locked Diagrams", Takes::kNothing, LockedByOwnSessionsNotRunning},
        {"Library Find Diagram", Takes::kNothing,
         [](const QueryCall& call, const Args&, const char* name) {
             return FindDiagram(call, name);
         }},
        {"Library Get Contents", Takes::kId, Statement},
        {"Session Get Accessed", Takes::kId, Statement},
        // The login's other sessions that no program runs any more (a program that ended without
        // ending its session), connected or detached.
        {"Repository Get Open Sessions", Takes::kNothing, OwnSessionsNotRunning},
        {"Repository Get Current Sessions", Takes::kNothing, OwnSessionsNotRunning},
        {"Object Get Active Sessions", Takes::kId, Statement},
        {"Repository Get Active Sessions", Takes::kNothing, Statement},
        {"User Get Accessed", Takes::kId, Statement},
        {"Repository Get Users", Takes::kNothing, Statement},
        {"Server Get Logins", Takes::kNothing,
         [](const QueryCall& c, const Args&, const char* n) { return ServerLogins(c, n); }},
        {"Diagram Get Details", Takes::kId, Statement},
        {"Diagram Get Snapshots", Takes::kId, Statement},
        {"Punit Get Snapshots", Takes::kId, Statement},
        {"Object Get Text Properties", Takes::kId, Statement},
        {"Object Version Get Info", Takes::kId, Statement},
        {"Library Manager Report", Takes::kNothing, Statement},
        {"Plugin Library Manager Report", Takes::kNothing, Statement},
        {"Security Report", Takes::kNothing, Statement},
        // The unit loaders' queries: :6 the unit, :7 the version it was loaded at.
        {"Diagram Get Properties", Takes::kUnit, Statement},
        {"Diagram Get Entities", Takes::kUnit, Statement},
        {"Diagram Get Attributes", Takes::kUnit, Statement},
        // Every subject area of the unit, whatever the version.
        {"Diagram Get Subject Areas", Takes::kUnit,
         [](const QueryCall& call, const Args& args, const char* name) {
             Args every = args;
             every.version = 0;
             return Statement(call, every, name);
         }},
        {"Diagram Get Modified Subject Areas", Takes::kUnit, Statement},
        {"Diagram Get Stored Displays", Takes::kUnit, Statement},
        {"Unit Get Deleted", Takes::kUnit, Statement},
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
    // A callback of the unit loaders records what it could not take; that failure is the
    // query's.
    CQVQueryCallback* recorder = dynamic_cast<CQVQueryCallback*>(cb);
    if (recorder) recorder->ClearFailure();
    // Rows handed to a callback and not kept come a page at a time from a paged statement.
    const NamedQueries::Statement* statement = NamedQueries::Find(query);
    const bool paged = statement && statement->paged && (cb || rowFunction) && !keepRows;
    PageKey pageKey;
    if (paged) {
        call.offset = 0;
        call.pageKey = &pageKey;
    }
    KDMRC rc = 0;
    HRTM table = RunNamedQuery(query, call, &rc);
    if (!table) return rc ? rc : static_cast<KDMRC>(QV_NOT_FOUND);
    for (;;) {
        const UINT rows = rtm_get_nrows(table);
        for (UINT r = 0; r < rows; ++r) {
            const HRTMROW row = rtm_nth_row(table, r);
            if (recorder && recorder->GetFailure()) break;
            if (cb)
                cb->Filter(row, work);
            else if (rowFunction)
                rowFunction(row, work);
        }
        if (!paged || rows < kPageRows || (recorder && recorder->GetFailure())) break;
        rtm_delete(table);
        call.offset += kPageRows;
        table = RunNamedQuery(query, call, &rc);
        if (!table) return rc ? rc : static_cast<KDMRC>(QV_NOT_FOUND);
    }
    if (cb) cb->Filter(0, work); // the end of the rows
    if (keepRows && result)
        *result = table;
    else
        rtm_delete(table);
    return recorder ? recorder->GetFailure() : 0;
}
