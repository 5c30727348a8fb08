// Start-up state: the master registry of repositories, creating a repository, pointing the
// repository connection at one, and the schema and catalogue upgrade.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "model/internal.h"
#include "outside/modelcore/appserver.h"

namespace objmodel::schema {
extern const char* const kMasterSql;
extern const char* const kRepositorySql;
extern const char* const kCatalogueSql;
struct Upgrade {
    int number;
    const char* sql;
};
extern const Upgrade kUpgrades[];
} // namespace objmodel::schema

namespace objmodel {

Db& RepoDb() {
    return S().repo;
}

CQVRepository* CurrentRepository() {
    return CQVObject::m_pCurrentRepository;
}

void Status(const char* text) {
    if (S().status && text) S().status(text);
}

KDMRC LogFailure(KDMRC rc, const char* operation, const char* detail) {
    if (rc == 0) return 0;
    std::string text =
        std::string(operation ? operation : "operation") + " failed (" + std::to_string(rc) + ")";
    if (detail && *detail) text += ": " + std::string(detail);
    S().messages.push_back(text);
    if (S().trace && S().sessionId && S().repoInUse && !RepoDb().InTransaction()) {
        Db& db = RepoDb();
        Tx tx(db);
        int64_t id = 0;
        if (tx.Status() == 0 && Counters::Next(db, "trace", &id) == 0 &&
            db.Exec("INSERT INTO qv_trace (trace_id, at, session_id, user_name, operation, rc, "
                    "detail) VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {Param::Int(id), Param::Int(NowSeconds()), Param::Int(S().sessionId),
                     Param::Text(S().login), Param::Text(operation ? operation : ""),
                     Param::Int(rc), Param::Text(detail ? detail : "")}) == 0)
            tx.Commit();
    }
    return rc;
}

namespace {

bool TableExists(Db& db, const char* schema, const char* table) {
    int64_t n = 0;
    if (db.IsPostgres())
        db.QueryInt("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = ? "
                    "AND table_name = ?",
                    {Param::Text(schema), Param::Text(table)}, &n);
    else
        db.QueryInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?",
                    {Param::Text(table)}, &n);
    return n > 0;
}

std::string MasterSchema() {
    return "qv_master";
}

} // namespace

KDMRC EnsureMasterTables(bool create) {
    Db& m = S().master;
    if (TableExists(m, MasterSchema().c_str(), "qvm_repository")) return 0;
    if (!create) return QV_NO_REPOSITORY;
    Tx tx(m);
    KDMRC rc = tx.Status();
    if (rc == 0) rc = m.ExecScript(schema::kMasterSql);
    if (rc == 0) rc = m.Exec("INSERT INTO qvm_meta (key, value) VALUES ('schema', '1')");
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC LoadRepositoryList(std::vector<CQVRepository*>* out) {
    out->clear();
    Db& m = S().master;
    // A master without control tables lists no repository.
    if (!TableExists(m, MasterSchema().c_str(), "qvm_repository")) return 0;
    HRTM t = 0;
    KDMRC rc = m.Query("SELECT repo_id, name, location, owner_login, index_space, role_name "
                       "FROM qvm_repository ORDER BY repo_id",
                       {}, &t);
    if (rc != 0) return rc;
    for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        const uint32_t repoId = static_cast<uint32_t>(CellInt(t, 0, row));
        CQVRepository* repo = nullptr;
        auto it = S().repositories.find(repoId);
        if (it != S().repositories.end()) {
            repo = it->second;
        } else {
            repo = Factory()->CreateRepository(CellText(t, 1, row).c_str(), nullptr);
            if (!repo) {
                rtm_delete(t);
                return QV_NOT_FOUND;
            }
            repo->Data()->repoId = repoId;
            repo->Data()->location = CellText(t, 2, row);
            repo->Data()->ownerLogin = CellText(t, 3, row);
            repo->Data()->indexSpace = CellText(t, 4, row);
            repo->Data()->roleName = CellText(t, 5, row);
            // On PostgreSQL a repository named by a tablespace lives in it.
            if (S().dbms == 174 && !repo->Data()->indexSpace.empty())
                repo->Data()->tableSpace = repo->GetName();
            S().repositories[repoId] = repo; // the registry's use
        }
        out->push_back(repo);
    }
    if (t) rtm_delete(t);
    return 0;
}

KDMRC UseRepository(CQVRepository* repo) {
    // The connection may not move to another repository under an open transaction.
    if (repo && RepoDb().InTransaction() && S().repoInUse != repo->Data()->repoId) return QV_LOCKED;
    if (!repo) return QV_NO_REPOSITORY;
    if (!S().connected) return QV_NOT_CONNECTED;
    CQVObjectData* d = repo->Data();
    if (!d->repoId) return QV_NO_REPOSITORY;
    if (S().repoInUse == d->repoId) return 0;
    Db& db = RepoDb();
    KDMRC rc = 0;
    switch (PlacementOf(S().dbms)) {
    case Placement::kDirectory:
        rc = db.Proc().OpenDatabase(d->location.c_str());
        break;
    case Placement::kSchemas:
        rc = db.ExecScript(("SET search_path TO " + Sql::Ident(d->location)).c_str());
        break;
    case Placement::kSingleFile:
        break;
    }
    if (rc != 0) return rc;
    S().repoInUse = d->repoId;
    S().classes.clear();
    if (!TableExists(db, d->location.c_str(), "qv_meta")) {
        if (!S().installing) {
            S().repoInUse = 0;
            return QV_NEEDS_UPDATE;
        }
    }
    rc = repo->ServerUpdate();
    if (rc != 0) {
        S().repoInUse = 0;
        return rc;
    }
    std::string objectId;
    db.QueryText("SELECT value FROM qv_meta WHERE key = 'object_id'", {}, &objectId);
    const uint32_t id = static_cast<uint32_t>(std::strtoul(objectId.c_str(), nullptr, 10));
    if (repo->GetId() != id) {
        repo->SetId(id);
        repo->SetOriginId(id);
    }
    MakePrimary(repo);
    return 0;
}

KDMRC CreateRepository(const char* name, CQVRepository** out) {
    *out = nullptr;
    if (!S().connected) return QV_NOT_CONNECTED;
    if (!name || !*name) return QV_BAD_HANDLE;
    Db& m = S().master;
    // PostgreSQL (174): "table;index;role" names the table tablespace (the repository's name),
    // the index tablespace and the role that may use the repository.
    std::string repoName = name, indexSpace, role;
    const size_t first = repoName.find(';');
    if (first != std::string::npos) {
        if (PlacementOf(S().dbms) != Placement::kSchemas) return QV_BAD_HANDLE;
        const std::string rest = repoName.substr(first + 1);
        repoName.resize(first);
        const size_t second = rest.find(';');
        indexSpace = rest.substr(0, second);
        if (second != std::string::npos) role = rest.substr(second + 1);
        if (indexSpace.empty()) indexSpace = repoName;
        if (repoName.empty()) return QV_BAD_HANDLE;
    }
    name = repoName.c_str();
    KDMRC rc = EnsureMasterTables(true);
    if (rc != 0) return rc;
    int64_t exists = 0;
    m.QueryInt("SELECT COUNT(*) FROM qvm_repository WHERE name = ?", {Param::Text(name)}, &exists);
    if (exists) return QV_NAME_EXISTS;
    const Placement placement = PlacementOf(S().dbms);
    if (placement == Placement::kSingleFile) {
        m.QueryInt("SELECT COUNT(*) FROM qvm_repository", {}, &exists);
        if (exists) return QV_NAME_EXISTS; // one database holds one repository
    }
    if (placement == Placement::kDirectory &&
        (!Sql::IsPlainName(name) || std::strcmp(name, "master") == 0 || S().masterName == name))
        return QV_BAD_HANDLE;

    int64_t repoId = 0;
    rc = Counters::NextRepositoryId(m, &repoId);
    if (rc != 0) return rc;
    std::string location;
    switch (placement) {
    case Placement::kDirectory:
        location = name;
        rc = m.ExecScript(("CREATE DATABASE " + location).c_str());
        break;
    case Placement::kSchemas:
        location = "qvr_" + std::to_string(repoId);
        rc = m.ExecScript(("CREATE SCHEMA IF NOT EXISTS " + Sql::Ident(location)).c_str());
        if (rc == 0 && AppServerInstallProcedures(m.Connection()) != 0)
            rc = KDMRC_SERVER_CALL_FAILED;
        break;
    case Placement::kSingleFile:
        location = S().masterName.empty() ? "main" : S().masterName;
        break;
    }
    if (rc != 0) return rc;
    {
        Tx tx(m);
        rc = tx.Status();
        if (rc == 0)
            rc = m.Exec("INSERT INTO qvm_repository (repo_id, name, location, index_space, "
                        "role_name, owner_login, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                        {Param::Int(repoId), Param::Text(name), Param::Text(location),
                         indexSpace.empty() ? Param::Null() : Param::Text(indexSpace),
                         role.empty() ? Param::Null() : Param::Text(role), Param::Text(S().login),
                         Param::Int(NowSeconds())});
        if (rc == 0) rc = tx.Commit();
    }
    if (rc != 0) return rc;
    std::vector<CQVRepository*> list;
    rc = LoadRepositoryList(&list);
    if (rc != 0) return rc;
    auto it = S().repositories.find(static_cast<uint32_t>(repoId));
    if (it == S().repositories.end()) return QV_NOT_FOUND;
    const bool wasInstalling = S().installing;
    S().installing = true; // a new repository gets its tables
    rc = UseRepository(it->second);
    S().installing = wasInstalling;
    if (rc != 0) {
        // Leave no registry row for a repository without tables.
        m.Exec("DELETE FROM qvm_repository WHERE repo_id = ?", {Param::Int(repoId)});
        it->second->Drop();
        return rc;
    }
    if (!role.empty()) {
        rc = GrantRepositoryRole(it->second, role);
        if (rc != 0) return rc;
    }
    *out = it->second;
    return 0;
}

KDMRC GrantRepositoryRole(CQVRepository* repo, const std::string& role) {
    if (PlacementOf(S().dbms) != Placement::kSchemas) return QV_NOT_FOUND;
    Db& m = S().master;
    const std::string schema = Sql::Ident(repo->GetLocation());
    const std::string grantee = Sql::Ident(role);
    return m.ExecScript(("GRANT USAGE ON SCHEMA qv_master TO " + grantee + ";\n" +
                         "GRANT SELECT ON ALL TABLES IN SCHEMA qv_master TO " + grantee +
                         ";\nGRANT USAGE ON SCHEMA " + schema + " TO " + grantee + ";\n" +
                         "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " + schema +
                         " TO " + grantee)
                            .c_str());
}

} // namespace objmodel

using namespace objmodel;

KDMRC CQVRepository::ServerUpdate() {
    if (UseRepository(this) != 0 && S().repoInUse != m_pData->repoId) return QV_NO_REPOSITORY;
    Db& db = RepoDb();
    bool found = false;
    std::string catalogue;
    const bool haveMeta = [&] {
        int64_t n = 0;
        if (db.IsPostgres())
            db.QueryInt("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = ? "
                        "AND table_name = 'qv_meta'",
                        {Param::Text(m_pData->location)}, &n);
        else
            db.QueryInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                        "name = 'qv_meta'",
                        {}, &n);
        return n > 0;
    }();
    if (haveMeta)
        db.QueryText("SELECT value FROM qv_meta WHERE key = 'catalogue'", {}, &catalogue, &found);
    if (found) {
        // Tables and catalogue are there: run the upgrade steps newer than the stored schema.
        const KDMRC rc = RunSchemaUpgrades(db, m_pData->location, m_pData->indexSpace);
        S().classes.clear();
        return rc;
    }
    Tx tx(db);
    KDMRC rc = tx.Status();
    const std::string& tables = m_pData->tableSpace;
    const std::string& indexes = m_pData->indexSpace;
    if (rc == 0 && !tables.empty())
        rc = db.ExecScript(("SET LOCAL default_tablespace = " + Sql::Ident(tables)).c_str());
    if (rc == 0) rc = db.ExecScript(schema::kRepositorySql);
    if (rc == 0 && !tables.empty() && !indexes.empty() && indexes != tables)
        for (const char* index : {"qv_object_container", "qv_object_unit"})
            if (rc == 0)
                rc = db.ExecScript(
                    (std::string("ALTER INDEX ") + index + " SET TABLESPACE " + Sql::Ident(indexes))
                        .c_str());
    if (rc == 0) rc = db.ExecScript(schema::kCatalogueSql);
    S().classes.clear();
    uint32_t objectId = 0, profileId = 0;
    if (rc == 0) {
        NewObject entry;
        entry.classId = QV_CLASS_REPOSITORY;
        entry.name = GetName();
        rc = InsertObject(entry, &objectId);
    }
    if (rc == 0) {
        NewObject entry;
        entry.classId = QV_CLASS_PROFILE;
        entry.name = "Default";
        rc = InsertObject(entry, &profileId);
    }
    if (rc == 0)
        rc = db.Exec("INSERT INTO qv_profile (profile_id, is_default) VALUES (?, 1)",
                     {Param::Int(profileId)});
    for (int permType : {3, 7})
        if (rc == 0)
            rc = db.Exec("INSERT INTO qv_profile_perm (profile_id, perm_type_id, granted) "
                         "VALUES (?, ?, 1)",
                         {Param::Int(profileId), Param::Int(permType)});
    const std::pair<const char*, std::string> meta[] = {{"schema", "1"},
                                                        {"name", GetName()},
                                                        {"owner", m_pData->ownerLogin},
                                                        {"trace_all", "0"},
                                                        {"object_id", std::to_string(objectId)}};
    for (const auto& [key, value] : meta)
        if (rc == 0)
            rc = db.Exec("INSERT INTO qv_meta (key, value) VALUES (?, ?)",
                         {Param::Text(key), Param::Text(value)});
    if (rc == 0) rc = RunSchemaUpgrades(db, m_pData->location, m_pData->indexSpace);
    if (rc == 0) rc = tx.Commit();
    S().classes.clear();
    return rc;
}

namespace objmodel {

// Removes a repository with everything in it and its registry row (the seeding tool's
// --replace). Sessions of the repository are gone with it.
KDMRC DropRepository(const std::string& name) {
    if (!S().connected) return QV_NOT_CONNECTED;
    std::vector<CQVRepository*> list;
    KDMRC rc = LoadRepositoryList(&list);
    if (rc != 0) return rc;
    CQVRepository* repo = nullptr;
    for (CQVRepository* r : list)
        if (name == r->GetName()) repo = r;
    if (!repo) return QV_NOT_FOUND;
    Db& m = S().master;
    const std::string location = repo->GetLocation();
    if (S().repoInUse == repo->GetRepositoryId()) S().repoInUse = 0;
    switch (PlacementOf(S().dbms)) {
    case Placement::kDirectory:
        // The repository connection lets go of the file first.
        if (RepoDb().Proc().OpenDatabase(S().masterName.c_str()) != 0) return QV_DB_NOT_OPENED;
        rc = m.ExecScript(("DROP DATABASE IF EXISTS " + location).c_str());
        break;
    case Placement::kSchemas:
        rc = m.ExecScript(("DROP SCHEMA IF EXISTS " + Sql::Ident(location) + " CASCADE").c_str());
        break;
    case Placement::kSingleFile: {
        static const char* const kTables[] = {
            "qv_meta",        "qv_counter",   "qv_class",        "qv_property",   "qv_feature_def",
            "qv_object",      "qv_unit",      "qv_physprop",     "qv_textprop",   "qv_member",
            "qv_feature",     "qv_session",   "qv_lock",         "qv_access",     "qv_user",
            "qv_profile",     "qv_perm_type", "qv_profile_perm", "qv_assignment", "qv_trace",
            "qv_merge_option"};
        for (const char* t : kTables)
            if (rc == 0) rc = m.ExecScript((std::string("DROP TABLE IF EXISTS ") + t).c_str());
        break;
    }
    }
    if (rc != 0) return rc;
    Tx tx(m);
    rc = tx.Status();
    if (rc == 0)
        rc = m.Exec("DELETE FROM qvm_repository WHERE repo_id = ?",
                    {Param::Int(repo->GetRepositoryId())});
    if (rc == 0) rc = tx.Commit();
    if (rc == 0) {
        S().repositories.erase(repo->GetRepositoryId());
        repo->Data()->repoId = 0;
        repo->Drop(); // the registry's use
    }
    return rc;
}

} // namespace objmodel
