// The repository schema's upgrade steps: the embedded schema/upgrade/NNN_name.sql texts run in
// number order on a repository whose qv_meta "schema" value is older, in one transaction.
// On PostgreSQL a repository with an index tablespace gets every secondary index of its schema
// moved there afterwards, so steps stay portable SQL that names no tablespace. A step of one
// server (NNN_name.sqlite.sql, NNN_name.postgres.sql: a table's physical layout) is passed over
// on the other, whose schema value still moves to the latest step.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "store/store.h"

namespace objmodel::schema {
struct Upgrade {
    int number;
    const char* server; // "" on every server, else "sqlite" or "postgres"
    const char* sql;
};
extern const Upgrade kUpgrades[];
} // namespace objmodel::schema

namespace objmodel {
namespace {

// Secondary (not primary-key, not unique) indexes of a schema that are outside a tablespace.
KDMRC MoveIndexes(Db& db, const std::string& schemaName, const std::string& space) {
    HRTM t = 0;
    KDMRC rc = db.Query("SELECT c.relname FROM pg_index x JOIN pg_class c ON c.oid = x.indexrelid "
                        "JOIN pg_namespace n ON n.oid = c.relnamespace LEFT JOIN pg_tablespace s "
                        "ON s.oid = c.reltablespace WHERE n.nspname = ? AND NOT x.indisprimary "
                        "AND NOT x.indisunique AND COALESCE(s.spcname, '') <> ? ORDER BY 1",
                        {Param::Text(schemaName), Param::Text(space)}, &t);
    std::vector<std::string> names;
    for (UINT r = 0; rc == 0 && t && r < rtm_get_nrows(t); ++r) {
        const char* name = reinterpret_cast<const char*>(rtm_row_val(0, rtm_nth_row(t, r)));
        if (name) names.push_back(name);
    }
    if (t) rtm_delete(t);
    for (const std::string& name : names)
        if (rc == 0)
            rc = db.ExecScript(("ALTER INDEX " + Sql::Ident(schemaName) + "." + Sql::Ident(name) +
                                " SET TABLESPACE " + Sql::Ident(space))
                                   .c_str());
    return rc;
}

bool RunsOn(const schema::Upgrade& step, const Db& db) {
    if (!*step.server) return true;
    return std::strcmp(step.server, db.IsPostgres() ? "postgres" : "sqlite") == 0;
}

} // namespace

KDMRC RunSchemaUpgrades(Db& db, const std::string& schemaName, const std::string& indexSpace) {
    std::string version;
    KDMRC rc = db.QueryText("SELECT value FROM qv_meta WHERE key = 'schema'", {}, &version);
    if (rc != 0) return rc;
    const int current = std::atoi(version.c_str());
    int latest = current;
    for (const schema::Upgrade* u = schema::kUpgrades; u->sql; ++u)
        latest = std::max(latest, u->number);
    if (latest <= current) return 0;
    Tx tx(db);
    rc = tx.Status();
    for (const schema::Upgrade* u = schema::kUpgrades; rc == 0 && u->sql; ++u)
        if (u->number > current && RunsOn(*u, db)) rc = db.ExecScript(u->sql);
    if (rc == 0 && db.IsPostgres() && !indexSpace.empty())
        rc = MoveIndexes(db, schemaName, indexSpace);
    if (rc == 0)
        rc = db.Exec("UPDATE qv_meta SET value = ? WHERE key = 'schema'",
                     {Param::Text(std::to_string(latest))});
    if (rc == 0) rc = tx.Commit();
    return rc;
}

} // namespace objmodel
