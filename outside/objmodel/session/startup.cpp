// Start-up state: the master registry of repositories, pointing the repository connection at
// one, a new repository's tables and catalogue, and the schema and catalogue upgrade. Creating,
// replacing and dropping a repository are in build.cpp, the recovery of interrupted ones in
// recovery.cpp.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "model/internal.h"
#include "session/repositories.h"
#include "store/administrators.h"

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

bool TableExists(Db& db, const std::string& schema, const char* table) {
    int64_t n = 0;
    if (db.IsPostgres())
        db.QueryInt("SELECT COUNT(*) FROM pg_tables WHERE schemaname = ? AND tablename = ?",
                    {Param::Text(schema), Param::Text(table)}, &n);
    else
        db.QueryInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?",
                    {Param::Text(table)}, &n);
    return n > 0;
}

namespace {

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
    // The login that makes the master administers it.
    if (rc == 0) rc = Administrators::List(m, S().login);
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC LoadRepositoryList(std::vector<CQVRepository*>* out) {
    out->clear();
    Db& m = S().master;
    // A master without control tables lists no repository.
    if (!TableExists(m, MasterSchema().c_str(), "qvm_repository")) return 0;
    HRTM t = 0;
    // On PostgreSQL by the schema's name: a login without the use of the schema is refused as
    // such (the search path would pass over the schema and find no table).
    KDMRC rc = m.Query(std::string("SELECT repo_id, name, location, owner_login, index_space, "
                                   "role_name FROM ") +
                           (m.IsPostgres() ? "qv_master." : "") + "qvm_repository ORDER BY repo_id",
                       {}, &t);
    if (rc != 0) return rc;
    for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        const uint32_t repoId = static_cast<uint32_t>(CellInt(t, 0, row));
        CQVRepository* repo = nullptr;
        auto it = S().repositories.find(repoId);
        if (it != S().repositories.end()) {
            // A replaced repository keeps its id; its row may have changed.
            repo = it->second;
            repo->Data()->X().location = CellText(t, 2, row);
            repo->Data()->X().ownerLogin = CellText(t, 3, row);
            repo->Data()->X().indexSpace = CellText(t, 4, row);
            repo->Data()->X().roleName = CellText(t, 5, row);
        } else {
            repo = Factory()->CreateRepository(CellText(t, 1, row).c_str(), nullptr);
            if (!repo) {
                rtm_delete(t);
                return QV_NOT_FOUND;
            }
            repo->Data()->X().repoId = repoId;
            repo->Data()->X().location = CellText(t, 2, row);
            repo->Data()->X().ownerLogin = CellText(t, 3, row);
            repo->Data()->X().indexSpace = CellText(t, 4, row);
            repo->Data()->X().roleName = CellText(t, 5, row);
            // On PostgreSQL a repository named by a tablespace lives in it.
            if (S().dbms == 174 && !repo->Data()->X().indexSpace.empty())
                repo->Data()->X().tableSpace = repo->GetName();
            S().repositories[repoId] = repo; // the registry's use
        }
        out->push_back(repo);
    }
    if (t) rtm_delete(t);
    return 0;
}

KDMRC UseRepository(CQVRepository* repo) {
    // The connection may not move to another repository under an open transaction.
    if (repo && RepoDb().InTransaction() && S().repoInUse != repo->Data()->X().repoId)
        return QV_LOCKED;
    if (!repo) return QV_NO_REPOSITORY;
    if (!S().connected) return QV_NOT_CONNECTED;
    CQVObjectData* d = repo->Data();
    if (!d->X().repoId) return QV_NO_REPOSITORY;
    if (S().repoInUse == d->X().repoId) return 0;
    Db& db = RepoDb();
    KDMRC rc = 0;
    switch (PlacementOf(S().dbms)) {
    case Placement::kDirectory:
        rc = db.Proc().OpenDatabase(d->X().location.c_str());
        break;
    case Placement::kSchemas:
        rc = db.ExecScript(("SET search_path TO " + Sql::Ident(d->X().location)).c_str());
        break;
    case Placement::kSingleFile:
        break;
    }
    if (rc != 0) return rc;
    S().repoInUse = d->X().repoId;
    S().ForgetCatalogue();
    if (!TableExists(db, d->X().location.c_str(), "qv_meta")) {
        if (!S().installing) {
            S().repoInUse = 0;
            return QV_NEEDS_UPDATE;
        }
    } else if (PlacementOf(S().dbms) == Placement::kSchemas) {
        // A login without the use of the repository's schema is refused as such here (the
        // search path passes over such a schema, and every table would seem missing).
        int64_t none = 0;
        rc = db.QueryInt("SELECT COUNT(*) FROM " + Sql::Ident(d->X().location) +
                             ".qv_meta WHERE 1 = 0",
                         {}, &none);
        if (rc != 0) {
            S().repoInUse = 0;
            return rc;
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
    std::string why;
    const KDMRC rc = BuildRepository(name, false, nullptr, out, &why);
    if (rc != 0 && !why.empty()) LogFailure(rc, "Create repository", why.c_str());
    return rc;
}

KDMRC GrantRepositoryRole(CQVRepository* repo, const std::string& role) {
    if (PlacementOf(S().dbms) != Placement::kSchemas) return QV_NOT_FOUND;
    return GrantSchemaRole(S().master, repo->GetLocation(), role);
}

KDMRC GrantSchemaRole(Db& db, const std::string& schema, const std::string& role) {
    // "PUBLIC" (the repository manager's choice of every login) is the server's keyword, not a
    // role's name; any other role is a quoted identifier.
    const std::string grantee = role == "PUBLIC" ? std::string("PUBLIC") : Sql::Ident(role);
    const std::string place = Sql::Ident(schema);
    return db.ExecScript(("GRANT USAGE ON SCHEMA qv_master TO " + grantee + ";\n" +
                          "GRANT SELECT ON ALL TABLES IN SCHEMA qv_master TO " + grantee +
                          ";\nGRANT USAGE ON SCHEMA " + place + " TO " + grantee + ";\n" +
                          "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " + place +
                          " TO " + grantee)
                             .c_str());
}

KDMRC CreateRepositoryTables(Db& db, const RepositoryPlace& place) {
    KDMRC rc = 0;
    const std::string& tables = place.tableSpace;
    const std::string& indexes = place.indexSpace;
    if (!tables.empty())
        rc = db.ExecScript(("SET LOCAL default_tablespace = " + Sql::Ident(tables)).c_str());
    if (rc == 0) rc = db.ExecScript(schema::kRepositorySql);
    if (rc == 0 && !tables.empty() && !indexes.empty() && indexes != tables)
        for (const char* index : {"qv_object_container", "qv_object_unit"})
            if (rc == 0)
                rc = db.ExecScript(
                    (std::string("ALTER INDEX ") + index + " SET TABLESPACE " + Sql::Ident(indexes))
                        .c_str());
    if (rc == 0) rc = db.ExecScript(schema::kCatalogueSql);
    S().ForgetCatalogue();
    const std::pair<const char*, std::string> meta[] = {{"schema", "1"},
                                                        {"name", place.name},
                                                        {"owner", place.owner},
                                                        {"master", S().masterName},
                                                        {"trace_all", "0"}};
    for (const auto& [key, value] : meta)
        if (rc == 0)
            rc = db.Exec("INSERT INTO qv_meta (key, value) VALUES (?, ?)",
                         {Param::Text(key), Param::Text(value)});
    // A new repository is brought to the latest schema at once, before its first rows: the
    // steps decide how rows draw their ids and change numbers. On PostgreSQL the upgrade needs
    // the schema being filled (its tables made) to move its indexes.
    std::string schemaName;
    if (rc == 0 && db.IsPostgres()) rc = db.QueryText("SELECT current_schema()", {}, &schemaName);
    if (rc == 0) rc = RunSchemaUpgrades(db, schemaName, indexes);
    S().ForgetCatalogue();
    uint32_t objectId = 0, profileId = 0;
    if (rc == 0) {
        NewObject entry;
        entry.classId = QV_CLASS_REPOSITORY;
        entry.name = place.name;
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
    if (rc == 0)
        rc = db.Exec("INSERT INTO qv_meta (key, value) VALUES ('object_id', ?)",
                     {Param::Text(std::to_string(objectId))});
    return rc;
}

} // namespace objmodel

using namespace objmodel;

KDMRC CQVRepository::ServerUpdate() {
    if (UseRepository(this) != 0 && S().repoInUse != m_pData->X().repoId) return QV_NO_REPOSITORY;
    Db& db = RepoDb();
    bool found = false;
    std::string catalogue;
    const bool haveMeta = TableExists(db, m_pData->X().location, "qv_meta");
    if (haveMeta)
        db.QueryText("SELECT value FROM qv_meta WHERE key = 'catalogue'", {}, &catalogue, &found);
    if (found) {
        // Tables and catalogue are there: run the upgrade steps newer than the stored schema.
        const KDMRC rc = RunSchemaUpgrades(db, m_pData->X().location, m_pData->X().indexSpace);
        S().ForgetCatalogue();
        return rc;
    }
    Tx tx(db);
    KDMRC rc = tx.Status();
    if (rc == 0)
        rc = CreateRepositoryTables(db, {GetName(), m_pData->X().ownerLogin,
                                         m_pData->X().tableSpace, m_pData->X().indexSpace});
    if (rc == 0) rc = tx.Commit();
    S().ForgetCatalogue();
    return rc;
}
