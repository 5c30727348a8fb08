// RecoverRepositories: settles what interrupted builds, replaces and drops left, on each placement
// (see repositories.h; the rules are listed in the README under "Recovery").
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

#include "dbserver/servertypes.h"
#include "outside/modelcore/appserver.h"
#include "session/repositories.h"

namespace objmodel {
namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string BuildPrefix() {
    uint32_t hash = 2166136261u; // FNV-1a of the master's name, case-blind as database names are
    for (char c : Lower(S().masterName))
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char text[24];
    std::snprintf(text, sizeof text, "qvbuild_%08x_", hash);
    return text;
}

bool IsBuildDatabase(const std::string& name) {
    const std::string prefix = BuildPrefix();
    const std::string lower = Lower(name);
    if (lower.size() <= prefix.size() || lower.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < lower.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(lower[i]))) return false;
    return true;
}

struct Entry {
    std::string key, value;
};

// The steps due after a commit point, by key prefix (exactly as written: LIKE is case-blind on
// SQLite).
std::vector<Entry> DueSteps(Db& m, const char* prefix) {
    std::vector<Entry> out;
    HRTM t = 0;
    if (m.Query("SELECT key, value FROM qvm_meta WHERE key LIKE ? ORDER BY key",
                {Param::Text(std::string(prefix) + "%")}, &t) == 0)
        for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
            const HRTMROW row = rtm_nth_row(t, r);
            Entry e{CellText(t, 0, row), CellText(t, 1, row)};
            if (e.key.compare(0, std::strlen(prefix), prefix) == 0) out.push_back(std::move(e));
        }
    if (t) rtm_delete(t);
    return out;
}

struct RepoRow {
    int64_t repoId;
    std::string location, name;
};

std::vector<RepoRow> RepoRows(Db& m) {
    std::vector<RepoRow> out;
    HRTM t = 0;
    if (m.Query("SELECT repo_id, location, name FROM qvm_repository ORDER BY repo_id", {}, &t) == 0)
        for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
            const HRTMROW row = rtm_nth_row(t, r);
            out.push_back({CellInt(t, 0, row), CellText(t, 1, row), CellText(t, 2, row)});
        }
    if (t) rtm_delete(t);
    return out;
}

// An entry that does not match the master's own state is nobody's step: it is said in the
// message log (every time recovery meets it) and neither it nor what it names is touched.
void ReportStrayEntry(const Entry& e, const std::string& why) {
    LogFailure(QV_NOT_FOUND, "Settle interrupted repository operations",
               ("the master's entry '" + e.key + "' is left alone: " + why).c_str());
}

// Runs `read` on the repository connection pointed at a database of the server and points the
// connection back at the master's; true when the database opened and `read` answered 0. The
// connection is pointed again by the next UseRepository.
bool ReadInDatabase(const std::string& database, const std::function<KDMRC(Db&)>& read) {
    Db& r = S().repo;
    S().repoInUse = 0;
    const bool answered = r.Proc().OpenDatabase(database.c_str()) == 0 && read(r) == 0;
    r.Proc().OpenDatabase(S().masterName.c_str());
    return answered;
}

// Tables of a database of the server whose name is `table` (every table for ""): the count, or
// -1 when the database cannot be opened or read.
int64_t CountTables(const std::string& database, const std::string& table) {
    int64_t n = -1;
    const std::string sql = "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'" +
                            std::string(table.empty() ? "" : " AND name = ?");
    if (!ReadInDatabase(database, [&](Db& r) {
            return r.QueryInt(
                sql, table.empty() ? std::vector<Param>{} : std::vector<Param>{Param::Text(table)},
                &n);
        }))
        n = -1;
    return n;
}

// The master a repository database of the server was made by (its qv_meta "master"), or "" when
// it names none (made before repositories recorded it) or cannot be read.
std::string MasterOfRepository(const std::string& database) {
    std::string master;
    if (!ReadInDatabase(database, [&](Db& r) {
            return r.QueryText("SELECT value FROM qv_meta WHERE key = 'master'", {}, &master);
        }))
        master.clear();
    return master;
}

// Why a due "drop:<database>" is not the master's own, or "" when it is. The master commits the
// entry with the removal of the repository's row, so the database is one that no row names now
// but one could have (a plain name), neither the master's nor the server's own nor a build; while
// it is there it is a repository's (its qv_meta) made by this master (or by none recorded) or
// holds nothing.
std::string DropMismatch(const std::string& database, const std::vector<RepoRow>& rows,
                         const std::vector<std::string>& databases) {
    const std::string lower = Lower(database);
    if (!Sql::IsPlainName(database)) return "it names no database a repository could have";
    if (lower == Lower(S().masterName)) return "it names the master's own database";
    if (lower == "master") return "it names the server's own database";
    if (IsBuildDatabase(database)) return "it names a build, which only a swap finishes";
    for (const RepoRow& row : rows)
        if (Lower(row.location) == lower)
            return "the database '" + database + "' belongs to the registered repository '" +
                   row.name + "'";
    if (!HasDatabase(databases, database) || CountTables(database, "") == 0) return "";
    if (CountTables(database, "qv_meta") != 1)
        return "the database '" + database + "' holds tables but no repository";
    // A repository of another master on the same server is never this master's to drop.
    const std::string maker = MasterOfRepository(database);
    if (!maker.empty() && Lower(maker) != Lower(S().masterName))
        return "the database '" + database + "' is a repository of the master '" + maker + "'";
    return "";
}

// Why a due "swap:<build>" = "<mode>:<place>" is not the master's own, or "" when it is. The
// master commits the entry with the repository's row, so the row of the build's id is there and
// places the repository where the entry moves the build.
std::string SwapMismatch(const std::string& build, const std::string& mode,
                         const std::string& place, const std::vector<RepoRow>& rows) {
    if (!IsBuildDatabase(build)) return "it names no build of this master";
    if ((mode != "create" && mode != "adopt" && mode != "replace") || !Sql::IsPlainName(place))
        return "'" + mode + ":" + place + "' is no step of a build";
    const std::string digits = build.substr(BuildPrefix().size());
    for (const RepoRow& row : rows)
        if (std::to_string(row.repoId) == digits && Lower(row.location) == Lower(place)) return "";
    return "the master registers no repository " + digits + " at '" + place + "'";
}

} // namespace

int HoldsTables(const std::string& database) {
    const int64_t n = CountTables(database, "");
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

namespace {

bool DirectoryNeedsSettling() {
    Db& m = S().master;
    if (!DueSteps(m, kSwapKey).empty() || !DueSteps(m, kDropKey).empty()) return true;
    const std::vector<std::string> databases = ServerDatabases();
    for (const std::string& d : databases)
        if (IsBuildDatabase(d)) return true;
    for (const RepoRow& row : RepoRows(m))
        if (!HasDatabase(databases, row.location) || HoldsTables(row.location) == 0) return true;
    return false;
}

KDMRC RecoverDirectory() {
    if (!DirectoryNeedsSettling()) return 0;
    Db& m = S().master;
    // A build of another process holds the master's write lock while it runs: it is no leftover,
    // and start-up does not wait for it. The server's own wait is set aside for that one try and
    // given back: a "PRAGMA busy_timeout" would replace the server's busy handler, and setting it
    // back to what it read (0, with a handler of its own in place) left every later statement of
    // the master failing at once whenever another process wrote it.
    const int wait = AppServerGetBusyWait();
    AppServerSetBusyWait(0);
    Tx lock(m);
    AppServerSetBusyWait(wait);
    if (lock.Status() != 0) return 0;
    KDMRC rc = SettleDirectory();
    const KDMRC committed = lock.Commit();
    return rc != 0 ? rc : committed;
}

// PostgreSQL: builds are single transactions, so a schema qvr_... that no row names, or a row
// whose schema is missing or empty, is what an older version or a hand left.
KDMRC RecoverSchemas() {
    Db& m = S().master;
    std::vector<std::string> strays;
    std::vector<RepoRow> empty;
    HRTM t = 0;
    if (m.Query("SELECT nspname FROM pg_namespace WHERE nspname LIKE 'qvr\\_%' AND nspname NOT IN "
                "(SELECT location FROM qvm_repository) ORDER BY nspname",
                {}, &t) == 0)
        for (UINT r = 0; t && r < rtm_get_nrows(t); ++r)
            strays.push_back(CellText(t, 0, rtm_nth_row(t, r)));
    if (t) rtm_delete(t);
    t = 0;
    if (m.Query("SELECT repo_id, location FROM qvm_repository q WHERE NOT EXISTS (SELECT 1 FROM "
                "pg_tables t WHERE t.schemaname = q.location) ORDER BY repo_id",
                {}, &t) == 0)
        for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
            const HRTMROW row = rtm_nth_row(t, r);
            empty.push_back({CellInt(t, 0, row), CellText(t, 1, row), ""});
        }
    if (t) rtm_delete(t);
    if (strays.empty() && empty.empty()) return 0;
    Tx tx(m);
    KDMRC rc = tx.Status();
    for (const RepoRow& row : empty) {
        strays.push_back(row.location);
        if (rc == 0)
            rc = m.Exec("DELETE FROM qvm_repository WHERE repo_id = ?", {Param::Int(row.repoId)});
    }
    for (const std::string& schema : strays)
        if (rc == 0)
            rc = m.ExecScript(("DROP SCHEMA IF EXISTS " + Sql::Ident(schema) + " CASCADE").c_str());
    if (rc == 0) rc = tx.Commit();
    return rc;
}

// SQLite single file: builds are single transactions too; what is left is a row without the
// repository's tables (unregistered), tables without a row (registered again from their qv_meta,
// or dropped when qv_meta is gone).
KDMRC RecoverSingleFile() {
    Db& m = S().master;
    int64_t rows = 0, tables = 0;
    m.QueryInt("SELECT COUNT(*) FROM qvm_repository", {}, &rows);
    m.QueryInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name LIKE 'qv\\_%' "
               "ESCAPE '\\'",
               {}, &tables);
    const bool meta = TableExists(m, "", "qv_meta");
    if ((rows > 0) == meta && (meta || tables == 0)) return 0;
    Tx tx(m);
    KDMRC rc = tx.Status();
    if (rc == 0 && rows > 0) {
        rc = m.Exec("DELETE FROM qvm_repository");
        if (rc == 0) rc = DropRepositoryTables(m);
    } else if (rc == 0 && meta) {
        std::string name, owner;
        m.QueryText("SELECT value FROM qv_meta WHERE key = 'name'", {}, &name);
        m.QueryText("SELECT value FROM qv_meta WHERE key = 'owner'", {}, &owner);
        rc = m.Exec("INSERT INTO qvm_repository (repo_id, name, location, owner_login, "
                    "created_at) VALUES (1, ?, ?, ?, ?)",
                    {Param::Text(name.empty() ? "Repository" : name),
                     Param::Text(S().masterName.empty() ? "main" : S().masterName),
                     Param::Text(owner), Param::Int(NowSeconds())});
    } else if (rc == 0) {
        rc = DropRepositoryTables(m);
    }
    if (rc == 0) rc = tx.Commit();
    return rc;
}

} // namespace

std::string BuildDatabaseName(int64_t repoId) {
    return BuildPrefix() + std::to_string(repoId);
}

std::vector<std::string> ServerDatabases() {
    std::vector<std::string> out;
    const char* command = ExtGetAppServerCommand(S().serverType, 5);
    HRTM t = 0;
    if (!command || S().master.Command(command, &t) != 0 || !t) return out;
    const int column = rtm_col_index(t, "name");
    for (UINT r = 0; column >= 0 && r < rtm_get_nrows(t); ++r)
        out.push_back(CellText(t, column, rtm_nth_row(t, r)));
    rtm_delete(t);
    return out;
}

int64_t ServerDatabaseRoom(const std::string& name) {
    const char* command = ExtGetAppServerCommand(S().serverType, 5);
    HRTM t = 0;
    if (!command || S().master.Command(command, &t) != 0 || !t) return 0;
    const int nameColumn = rtm_col_index(t, "name");
    const int sizeColumn = rtm_col_index(t, "size");
    int64_t room = 0;
    for (UINT r = 0; nameColumn >= 0 && sizeColumn >= 0 && r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        if (Lower(CellText(t, nameColumn, row)) == Lower(name)) room = CellInt(t, sizeColumn, row);
    }
    rtm_delete(t);
    return room;
}

bool HasDatabase(const std::vector<std::string>& databases, const std::string& name) {
    const std::string lower = Lower(name);
    for (const std::string& d : databases)
        if (Lower(d) == lower) return true;
    return false;
}

KDMRC DropRepositoryTables(Db& db) {
    std::vector<std::string> tables;
    HRTM t = 0;
    KDMRC rc = db.Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE "
                        "'qv\\_%' ESCAPE '\\' ORDER BY name",
                        {}, &t);
    for (UINT r = 0; rc == 0 && t && r < rtm_get_nrows(t); ++r)
        tables.push_back(CellText(t, 0, rtm_nth_row(t, r)));
    if (t) rtm_delete(t);
    for (const std::string& table : tables)
        if (rc == 0) rc = db.ExecScript(("DROP TABLE " + Sql::Ident(table)).c_str());
    return rc;
}

KDMRC SettleDirectory() {
    Db& m = S().master;
    if (!TableExists(m, "", "qvm_repository")) return 0;
    KDMRC failed = 0;
    auto ok = [&](KDMRC rc) {
        if (rc != 0 && failed == 0) failed = rc;
        return rc == 0;
    };
    auto forget = [&](const std::string& key) {
        return m.Exec("DELETE FROM qvm_meta WHERE key = ?", {Param::Text(key)});
    };
    // Drops that committed.
    const std::vector<RepoRow> rows = RepoRows(m);
    std::vector<std::string> databases = ServerDatabases();
    for (const Entry& e : DueSteps(m, kDropKey)) {
        const std::string database = e.key.substr(std::strlen(kDropKey));
        if (const std::string why = DropMismatch(database, rows, databases); !why.empty()) {
            ReportStrayEntry(e, why);
            continue;
        }
        if (ok(m.ExecScript(("DROP DATABASE IF EXISTS " + Sql::Ident(database)).c_str())))
            ok(forget(e.key));
    }
    // Builds that committed: the old database gives way and the build takes its name.
    std::set<std::string> pendingBuilds, pendingPlaces;
    databases = ServerDatabases();
    for (const Entry& e : DueSteps(m, kSwapKey)) {
        const std::string build = e.key.substr(std::strlen(kSwapKey));
        const size_t colon = e.value.find(':');
        const std::string mode = e.value.substr(0, colon);
        const std::string place = colon == std::string::npos ? "" : e.value.substr(colon + 1);
        if (const std::string why = SwapMismatch(build, mode, place, rows); !why.empty()) {
            ReportStrayEntry(e, why);
            continue;
        }
        KDMRC rc = 0;
        if (HasDatabase(databases, build)) {
            // Only a replace drops what has the name; a create never takes it from another,
            // and an adopted database gives way only while it holds no table.
            if (HasDatabase(databases, place) &&
                (mode == "create" || (mode == "adopt" && HoldsTables(place) != 0)))
                rc = QV_NAME_EXISTS;
            if (rc == 0 && HasDatabase(databases, place))
                rc = m.ExecScript(("DROP DATABASE " + Sql::Ident(place)).c_str());
            if (rc == 0)
                rc = m.ExecScript(
                    ("ALTER DATABASE " + Sql::Ident(build) + " RENAME TO " + Sql::Ident(place))
                        .c_str());
        }
        if (rc == 0) rc = forget(e.key);
        if (!ok(rc)) {
            pendingBuilds.insert(Lower(build));
            pendingPlaces.insert(Lower(place));
        }
    }
    // Builds that never reached their commit point.
    databases = ServerDatabases();
    for (const std::string& d : databases)
        if (IsBuildDatabase(d) && !pendingBuilds.count(Lower(d)))
            ok(m.ExecScript(("DROP DATABASE " + Sql::Ident(d)).c_str()));
    // Rows without a usable database: missing, or without a single table.
    databases = ServerDatabases();
    for (const RepoRow& row : RepoRows(m)) {
        if (pendingPlaces.count(Lower(row.location))) continue;
        const bool present = HasDatabase(databases, row.location);
        if (present && HoldsTables(row.location) != 0) continue;
        if (present && !ok(m.ExecScript(("DROP DATABASE " + Sql::Ident(row.location)).c_str())))
            continue;
        ok(m.Exec("DELETE FROM qvm_repository WHERE repo_id = ?", {Param::Int(row.repoId)}));
    }
    return failed;
}

KDMRC RecoverRepositories() {
    if (!S().connected) return 0;
    Db& m = S().master;
    const bool postgres = PlacementOf(S().dbms) == Placement::kSchemas;
    if (!TableExists(m, postgres ? "qv_master" : "", "qvm_repository")) return 0;
    // Swap and drop steps are the SQLite directory's only: elsewhere such an entry is nobody's.
    if (PlacementOf(S().dbms) != Placement::kDirectory)
        for (const char* prefix : {kSwapKey, kDropKey})
            for (const Entry& e : DueSteps(m, prefix))
                ReportStrayEntry(e, "this server's repositories are built and dropped in one "
                                    "transaction, without such steps");
    KDMRC rc = 0;
    switch (PlacementOf(S().dbms)) {
    case Placement::kDirectory:
        rc = RecoverDirectory();
        break;
    case Placement::kSchemas:
        rc = RecoverSchemas();
        break;
    case Placement::kSingleFile:
        rc = RecoverSingleFile();
        break;
    }
    return LogFailure(rc, "Settle interrupted repository operations", Db::LastError().c_str());
}

} // namespace objmodel
