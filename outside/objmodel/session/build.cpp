// BuildRepository and DropRepository: making, replacing and dropping a repository all or nothing
// on each placement (see repositories.h). A refused name says why.
#include <cctype>
#include <cstring>

#include "outside/modelcore/appserver.h"
#include "session/administrators.h"
#include "session/repositories.h"

namespace objmodel {
namespace {

// A repository name split into its parts: on PostgreSQL with tablespaces "table;index;role"
// names the table tablespace (the repository's name), the index tablespace and a role.
struct NameParts {
    std::string name, indexSpace, role;
};

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

KDMRC ParseName(const char* text, NameParts* parts, std::string* why) {
    if (!text || !*text) {
        *why = "a repository needs a name";
        return QV_BAD_HANDLE;
    }
    parts->name = text;
    const Placement placement = PlacementOf(S().dbms);
    const size_t first = parts->name.find(';');
    if (first != std::string::npos) {
        if (placement != Placement::kSchemas) {
            *why = "the repository name '" + parts->name +
                   "' has the form table;index;role, which only PostgreSQL takes";
            return QV_BAD_HANDLE;
        }
        const std::string rest = parts->name.substr(first + 1);
        parts->name.resize(first);
        const size_t second = rest.find(';');
        parts->indexSpace = rest.substr(0, second);
        if (second != std::string::npos) parts->role = rest.substr(second + 1);
        if (parts->indexSpace.empty()) parts->indexSpace = parts->name;
        if (parts->name.empty()) {
            *why = "the repository name '" + std::string(text) + "' names no table tablespace";
            return QV_BAD_HANDLE;
        }
    }
    if (placement == Placement::kDirectory) {
        const std::string lower = Lower(parts->name);
        if (!Sql::IsPlainName(parts->name) || lower == "master" || lower == Lower(S().masterName) ||
            lower.rfind("qvbuild_", 0) == 0) {
            *why = "the repository name '" + parts->name +
                   "' is not allowed on a SQLite directory server: it becomes a database name, "
                   "which is letters, digits and '_' (at most 63, starting with a letter), and "
                   "neither 'master', the master's name nor one starting with 'qvbuild_'";
            return QV_BAD_HANDLE;
        }
    }
    return 0;
}

// The registry row a build writes: a new one, or the replaced repository's (which keeps its
// id, and its tablespaces and role unless the name gives others).
struct Row {
    bool found = false;
    int64_t repoId = 0;
    std::string indexSpace, role;
};

KDMRC ReadRow(Db& db, const std::string& table, const std::string& name, Row* row) {
    HRTM t = 0;
    KDMRC rc = db.Query("SELECT repo_id, index_space, role_name FROM " + table + " WHERE name = ?",
                        {Param::Text(name)}, &t);
    if (rc == 0 && t && rtm_get_nrows(t) > 0) {
        const HRTMROW r = rtm_nth_row(t, 0);
        row->found = true;
        row->repoId = CellInt(t, 0, r);
        row->indexSpace = CellText(t, 1, r);
        row->role = CellText(t, 2, r);
    }
    if (t) rtm_delete(t);
    // A new repository draws its id from the master's counter, so an id is never given twice.
    if (rc == 0 && !row->found)
        rc = Counters::NextRepositoryId(db, &row->repoId,
                                        table.substr(0, table.size() - strlen("qvm_repository")));
    return rc;
}

KDMRC WriteRow(Db& db, const std::string& table, const Row& row, const NameParts& parts,
               const std::string& location) {
    const std::string indexSpace = parts.indexSpace.empty() ? row.indexSpace : parts.indexSpace;
    const std::string role = parts.role.empty() ? row.role : parts.role;
    const Param index = indexSpace.empty() ? Param::Null() : Param::Text(indexSpace);
    const Param grantee = role.empty() ? Param::Null() : Param::Text(role);
    if (row.found)
        return db.Exec("UPDATE " + table +
                           " SET location = ?, index_space = ?, role_name = ?, owner_login = ?, "
                           "created_at = ? WHERE repo_id = ?",
                       {Param::Text(location), index, grantee, Param::Text(S().login),
                        Param::Int(NowSeconds()), Param::Int(row.repoId)});
    return db.Exec("INSERT INTO " + table +
                       " (repo_id, name, location, index_space, role_name, owner_login, "
                       "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {Param::Int(row.repoId), Param::Text(parts.name), Param::Text(location), index,
                    grantee, Param::Text(S().login), Param::Int(NowSeconds())});
}

// Points the library's write path at a repository under construction while it is filled; the
// repository connection is pointed again by the next UseRepository.
class Building {
  public:
    explicit Building(int64_t repoId) {
        S().repoInUse = static_cast<uint32_t>(repoId);
        S().ForgetCatalogue();
    }
    ~Building() {
        S().repoInUse = 0;
        S().ForgetCatalogue();
    }
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;
};

// Creates the tables and fills them, inside the caller's transaction on the repository
// connection.
KDMRC Fill(const NameParts& parts, const Row& row, const std::string& tableSpace,
           const RepositoryFill& fill) {
    Building building(row.repoId);
    const std::string indexSpace = parts.indexSpace.empty() ? row.indexSpace : parts.indexSpace;
    KDMRC rc = CreateRepositoryTables(S().repo, {parts.name, S().login, tableSpace, indexSpace});
    if (rc == 0 && fill) rc = fill();
    return rc;
}

// SQLite directory: the build is a database of its own, made and filled under the master's write
// lock, registered with a "swap:" entry at the commit point and then moved into place.
KDMRC BuildInDirectory(const NameParts& parts, bool replace, const RepositoryFill& fill, Row* row,
                       std::string* why) {
    Db& m = S().master;
    Db& r = S().repo;
    // Held to the commit point: builds, drops and recoveries of this master take turns, so no
    // recovery takes this build for a leftover.
    Tx lock(m);
    KDMRC rc = lock.Status();
    if (rc != 0) {
        *why = "the master database is busy";
        return rc;
    }
    if ((rc = SettleDirectory()) != 0) {
        *why = "what an interrupted operation left on the server could not be settled";
        return rc;
    }
    if ((rc = ReadRow(m, "qvm_repository", parts.name, row)) != 0) return rc;
    if (row->found && !replace) {
        *why = "the repository '" + parts.name + "' exists";
        return QV_NAME_EXISTS;
    }
    // An empty database of the server takes the repository: the build gets its room, and its
    // name at the commit point.
    bool adopt = false;
    int64_t room = 0;
    if (!row->found && HasDatabase(ServerDatabases(), parts.name)) {
        if (HoldsTables(parts.name) != 0) {
            *why = "the server's database '" + parts.name + "' holds tables already";
            return QV_NAME_EXISTS;
        }
        adopt = true;
        room = ServerDatabaseRoom(parts.name);
    }
    const std::string build = BuildDatabaseName(row->repoId);
    rc = m.ExecScript(
        ("CREATE DATABASE " + build + (room > 0 ? " SIZE " + std::to_string(room) : "")).c_str());
    if (rc == 0) rc = r.Proc().OpenDatabase(build.c_str());
    if (rc == 0) {
        Tx tx(r);
        rc = tx.Status();
        if (rc == 0) rc = Fill(parts, *row, "", fill);
        if (rc == 0) rc = tx.Commit();
    }
    // The repository connection lets go of the build before it moves.
    r.Proc().OpenDatabase(S().masterName.c_str());
    if (rc == 0) rc = WriteRow(m, "qvm_repository", *row, parts, parts.name);
    // The entry takes the place of a stray one of its key that recovery left alone.
    const Param swapKey = Param::Text(std::string(kSwapKey) + build);
    if (rc == 0) rc = m.Exec("DELETE FROM qvm_meta WHERE key = ?", {swapKey});
    if (rc == 0)
        rc = m.Exec("INSERT INTO qvm_meta (key, value) VALUES (?, ?)",
                    {swapKey, Param::Text((row->found ? "replace:"
                                           : adopt    ? "adopt:"
                                                      : "create:") +
                                          parts.name)});
    if (rc == 0) rc = lock.Commit(); // the commit point
    if (rc != 0) {
        m.ExecScript(("DROP DATABASE IF EXISTS " + build).c_str());
        return rc;
    }
    // Into place by the steps start-up takes when a kill came first.
    Tx again(m);
    rc = again.Status();
    if (rc == 0) rc = SettleDirectory();
    if (rc == 0) rc = again.Commit();
    if (rc != 0)
        *why = "the repository '" + parts.name +
               "' is registered but not yet in place; the next start finishes it";
    return rc;
}

// PostgreSQL: one transaction makes the schema, fills it and registers it; a replace builds
// qvr_<id>_new beside the old schema, drops that and takes its name.
KDMRC BuildInSchemas(const NameParts& parts, bool replace, const RepositoryFill& fill, Row* row,
                     std::string* why) {
    Db& r = S().repo;
    if (AppServerInstallProcedures(S().master.Connection()) != 0) return KDMRC_SERVER_CALL_FAILED;
    RecoverRepositories();
    Tx tx(r);
    KDMRC rc = tx.Status();
    if (rc == 0) rc = ReadRow(r, "qv_master.qvm_repository", parts.name, row);
    if (rc != 0) return rc;
    if (row->found && !replace) {
        *why = "the repository '" + parts.name + "' exists";
        return QV_NAME_EXISTS;
    }
    const std::string place = "qvr_" + std::to_string(row->repoId);
    const std::string build = row->found ? place + "_new" : place;
    const bool inTablespace =
        !(parts.indexSpace.empty() ? row->indexSpace : parts.indexSpace).empty();
    rc = r.ExecScript(("CREATE SCHEMA " + Sql::Ident(build)).c_str());
    if (rc == 0) rc = r.ExecScript(("SET LOCAL search_path TO " + Sql::Ident(build)).c_str());
    if (rc == 0) rc = Fill(parts, *row, inTablespace ? parts.name : "", fill);
    if (rc == 0 && row->found) {
        rc = r.ExecScript(("DROP SCHEMA " + Sql::Ident(place) + " CASCADE").c_str());
        if (rc == 0)
            rc = r.ExecScript(
                ("ALTER SCHEMA " + Sql::Ident(build) + " RENAME TO " + Sql::Ident(place)).c_str());
    }
    if (rc == 0) rc = WriteRow(r, "qv_master.qvm_repository", *row, parts, place);
    const std::string role = parts.role.empty() ? row->role : parts.role;
    if (rc == 0 && !role.empty()) rc = GrantSchemaRole(r, place, role);
    if (rc == 0) rc = tx.Commit();
    return rc;
}

// SQLite single file: the file holds one repository; one transaction on the repository
// connection (a replace drops the old tables first) makes, fills and registers it.
KDMRC BuildInSingleFile(const NameParts& parts, bool replace, const RepositoryFill& fill, Row* row,
                        std::string* why) {
    Db& r = S().repo;
    RecoverRepositories();
    Tx tx(r);
    KDMRC rc = tx.Status();
    std::string other;
    if (rc == 0)
        rc = r.QueryText("SELECT name FROM qvm_repository WHERE name <> ?",
                         {Param::Text(parts.name)}, &other);
    if (rc == 0 && !other.empty()) {
        *why = "a single-file server holds one repository, and it has '" + other + "'";
        return QV_NAME_EXISTS;
    }
    if (rc == 0) rc = ReadRow(r, "qvm_repository", parts.name, row);
    if (rc != 0) return rc;
    if (row->found && !replace) {
        *why = "the repository '" + parts.name + "' exists";
        return QV_NAME_EXISTS;
    }
    if (row->found) rc = DropRepositoryTables(r);
    if (rc == 0) rc = Fill(parts, *row, "", fill);
    const std::string location = S().masterName.empty() ? "main" : S().masterName;
    if (rc == 0) rc = WriteRow(r, "qvm_repository", *row, parts, location);
    if (rc == 0) rc = tx.Commit();
    return rc;
}

} // namespace

KDMRC BuildRepository(const char* name, bool replace, const RepositoryFill& fill,
                      CQVRepository** out, std::string* why) {
    std::string reason;
    if (!why) why = &reason;
    why->clear();
    *out = nullptr;
    if (!S().connected) return QV_NOT_CONNECTED;
    NameParts parts;
    KDMRC rc = ParseName(name, &parts, why);
    if (rc == 0) rc = EnsureMasterTables(true);
    if (rc != 0) return rc;
    // Only the master's administrators add repositories.
    if (!IsAdministrator(S().login)) {
        *why = "the login '" + S().login + "' is no administrator of the master";
        return QV_NO_PERMISSION;
    }
    // The repository connection is pointed afresh once the build is in.
    S().repoInUse = 0;
    Row row;
    switch (PlacementOf(S().dbms)) {
    case Placement::kDirectory:
        rc = BuildInDirectory(parts, replace, fill, &row, why);
        break;
    case Placement::kSchemas:
        rc = BuildInSchemas(parts, replace, fill, &row, why);
        break;
    case Placement::kSingleFile:
        rc = BuildInSingleFile(parts, replace, fill, &row, why);
        break;
    }
    S().repoInUse = 0;
    if (rc != 0) {
        if (why->empty())
            *why = "building the repository '" + parts.name + "' failed (" + std::to_string(rc) +
                   "): " + Db::LastError();
        return rc;
    }
    std::vector<CQVRepository*> list;
    if ((rc = LoadRepositoryList(&list)) != 0) return rc;
    auto it = S().repositories.find(static_cast<uint32_t>(row.repoId));
    if (it == S().repositories.end()) return QV_NOT_FOUND;
    if ((rc = UseRepository(it->second)) != 0) return rc;
    *out = it->second;
    return 0;
}

// Removes a repository with everything in it and its registry row, all or nothing (the seeding
// tool's drop). Sessions of the repository are gone with it.
KDMRC DropRepository(const std::string& name) {
    if (!S().connected) return QV_NOT_CONNECTED;
    KDMRC rc = RequireAdministrator("Delete repository", name.c_str());
    if (rc != 0) return rc;
    std::vector<CQVRepository*> list;
    rc = LoadRepositoryList(&list);
    if (rc != 0) return rc;
    CQVRepository* repo = nullptr;
    for (CQVRepository* r : list)
        if (name == r->GetName()) repo = r;
    if (!repo) return QV_NOT_FOUND;
    Db& m = S().master;
    const std::string location = repo->GetLocation();
    const Param repoId = Param::Int(repo->GetRepositoryId());
    S().repoInUse = 0;
    bool gone = false; // the commit point has passed
    switch (PlacementOf(S().dbms)) {
    case Placement::kDirectory: {
        // The repository connection lets go of the file first.
        if (RepoDb().Proc().OpenDatabase(S().masterName.c_str()) != 0) return QV_DB_NOT_OPENED;
        {
            Tx lock(m);
            rc = lock.Status();
            if (rc == 0) rc = SettleDirectory();
            if (rc == 0) rc = m.Exec("DELETE FROM qvm_repository WHERE repo_id = ?", {repoId});
            // The entry takes the place of a stray one of its key that recovery left alone.
            const Param dropKey = Param::Text(std::string(kDropKey) + location);
            if (rc == 0) rc = m.Exec("DELETE FROM qvm_meta WHERE key = ?", {dropKey});
            if (rc == 0) rc = m.Exec("INSERT INTO qvm_meta (key, value) VALUES (?, '')", {dropKey});
            if (rc == 0) rc = lock.Commit(); // the commit point
            gone = rc == 0;
        }
        // The database goes by the steps start-up takes when a kill came first.
        if (gone) {
            Tx again(m);
            rc = again.Status();
            if (rc == 0) rc = SettleDirectory();
            if (rc == 0) rc = again.Commit();
        }
        break;
    }
    case Placement::kSchemas: {
        Tx tx(m);
        rc = tx.Status();
        if (rc == 0)
            rc = m.ExecScript(
                ("DROP SCHEMA IF EXISTS " + Sql::Ident(location) + " CASCADE").c_str());
        if (rc == 0) rc = m.Exec("DELETE FROM qvm_repository WHERE repo_id = ?", {repoId});
        if (rc == 0) rc = tx.Commit();
        gone = rc == 0;
        break;
    }
    case Placement::kSingleFile: {
        Tx tx(m);
        rc = tx.Status();
        if (rc == 0) rc = DropRepositoryTables(m);
        if (rc == 0) rc = m.Exec("DELETE FROM qvm_repository WHERE repo_id = ?", {repoId});
        if (rc == 0) rc = tx.Commit();
        gone = rc == 0;
        break;
    }
    }
    if (gone) {
        S().repositories.erase(repo->GetRepositoryId());
        repo->Data()->X().repoId = 0;
        repo->Drop(); // the registry's use
    }
    return rc;
}

} // namespace objmodel
