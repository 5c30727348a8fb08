// Shared set-up of the library's tests: a fresh server of each kind per test (a SQLite
// directory, a SQLite single file, a database of the program's own PostgreSQL cluster) with the
// logins alice (the owner) and bob, the library connected as a login, the sample seed, and the
// rows as an independent client (sqlite3, psql) sees them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dbserver/servertypes.h"
#include "objmodel/qvapi.h"
#include "outside/modelcore/appserver.h"
#include "pg_cluster.h"
#include "platform/desk/desk.h"
#include "platform/win/clock.h"
#include "seed/builder.h"

namespace omtest {

enum class Kind { kSqliteDirectory, kSqliteFile, kPostgres };

inline std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
    switch (info.param) {
    case Kind::kSqliteDirectory:
        return "SqliteDirectory";
    case Kind::kSqliteFile:
        return "SqliteFile";
    default:
        return "Postgres";
    }
}

inline const char* kAlicePassword = "alice-Pa55'word";
inline const char* kBobPassword = "bob-Pa55;word";

inline void Ignore(void*, char*, unsigned long, unsigned long) {}

// The superuser connection to the cluster, made once: it adds the logins.
inline HAPPCONN PgAdmin() {
    static HAPPCONN admin = 0;
    if (admin) return admin;
    pgtest::PgCluster& cluster = pgtest::SharedCluster();
    if (!cluster.Running()) return 0;
    InitAppServer(&admin, FindServerTypeByName("PostgreSQL"), Ignore, Ignore);
    if (ConnectAppServer(admin, cluster.Superuser().c_str(), cluster.Password().c_str(),
                         (cluster.Server() + "/postgres").c_str()) != 0 ||
        AppServerCreateLogin(admin, "alice", kAlicePassword) != 0 ||
        AppServerCreateLogin(admin, "bob", kBobPassword) != 0) {
        CloseAppServer(admin);
        admin = 0;
    }
    return admin;
}

inline std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// The platform clock pinned at an instant (milliseconds since 1970 UTC) for a scope: what the
// library stores as a time then reads that instant's seconds.
struct PinnedClock {
    explicit PinnedClock(int64_t millis) { platform::clock::Pin(millis); }
    ~PinnedClock() { platform::clock::Unpin(); }
    PinnedClock(const PinnedClock&) = delete;
    PinnedClock& operator=(const PinnedClock&) = delete;
};

// The kind of server a test's parameter names: the parameter itself, or (found by argument-
// dependent lookup) a KindOf of the test's own parameter type.
inline Kind KindOf(Kind kind) {
    return kind;
}

// The fixture over a fresh server of the kind the parameter names.
template <class Param> class ServerTest : public ::testing::TestWithParam<Param> {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        kind = KindOf(this->GetParam());
        typeName = kind == Kind::kPostgres          ? "PostgreSQL"
                   : kind == Kind::kSqliteDirectory ? "SQLite"
                                                    : "SQLite single file";
        type = ExtFindServerTypeByName(typeName.c_str());
        ASSERT_NE(type, nullptr);
        if (kind == Kind::kPostgres) {
            ASSERT_TRUE(pgtest::SharedCluster().Running()) << pgtest::SharedCluster().Error();
            ASSERT_NE(PgAdmin(), 0u);
            static int counter = 0;
            database = "qvt_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
            ASSERT_EQ(ExecuteAppServerCommand(
                          PgAdmin(), ("CREATE DATABASE " + database + " OWNER alice").c_str(), 0),
                      0);
            server = pgtest::SharedCluster().Server() + "/" + database;
        } else {
            char dir[] = "/tmp/objmodel.XXXXXX";
            ASSERT_NE(mkdtemp(dir), nullptr);
            directory = dir;
            server = kind == Kind::kSqliteFile ? directory + "/repo.db" : directory + "/server";
            ASSERT_EQ(CreateAppServer(type, server.c_str(), "alice", kAlicePassword), 0);
            HAPPCONN c = 0;
            InitAppServer(&c, type, Ignore, Ignore);
            ASSERT_EQ(ConnectAppServer(c, "alice", kAlicePassword, server.c_str()), 0);
            ASSERT_EQ(AppServerCreateLogin(c, "bob", kBobPassword), 0);
            CloseAppServer(c);
        }
        master = kind == Kind::kSqliteDirectory ? "qvmaster" : "";
        setenv("OMTEST_ALICE", kAlicePassword, 1);
        setenv("OMTEST_BOB", kBobPassword, 1);
    }

    void TearDown() override {
        DropList();
        QVShutdown();
        QVSetInstalling(0);
        if (kind == Kind::kPostgres && PgAdmin())
            ExecuteAppServerCommand(
                PgAdmin(), ("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)").c_str(), 0);
        if (!directory.empty()) std::filesystem::remove_all(directory);
    }

    // Connects the library as a login.
    KDMRC Start(const char* login, const char* password) {
        char buffer[QV_MASTER_BUFFER] = {};
        std::snprintf(buffer, sizeof buffer, "%s", master.c_str());
        return QVStartup(nullptr, nullptr, server.c_str(), login, password, buffer, type, nullptr);
    }

    // Creates the repository "Main" as alice, seeds it from samples/sales.json and lets bob in;
    // leaves alice connected with no session.
    void SeedSales() {
        QVSetInstalling(1);
        ASSERT_EQ(Start("alice", kAlicePassword), 0);
        HQVOBJ repo = 0;
        ASSERT_EQ(QVObjectCreate("Main", "Quorvant", 0, 0, &repo), 0);
        ASSERT_EQ(QVUseRepositoryDB(repo), 0);
        std::ifstream in(std::string(OBJMODEL_SAMPLES_DIR) + "/sales.json");
        std::stringstream text;
        text << in.rdbuf();
        objmodel::seed::Builder builder;
        std::string name, owner, error;
        ASSERT_TRUE(objmodel::seed::ReadJsonSeed(text.str(), &builder, &name, &owner, &error))
            << error;
        ASSERT_EQ(builder.Commit(&ids), 0) << builder.Error();
        if (kind == Kind::kPostgres) {
            ASSERT_EQ(SetQuorvantRoleName(repo, "bob"), 0);
        }
        QVObjectDrop(repo);
        QVSetInstalling(0);
    }

    // The first repository of the master's list (lent).
    HQVOBJ Repo() {
        DropList();
        EXPECT_EQ(QVListObjectAllocate("Quorvant", "Repositories", &list), 0);
        EXPECT_EQ(QVObjectOpen(list, QV_OPEN_CONTENTS | QV_OPEN_READWRITE), 0);
        return QVObjectSelect(list, 0);
    }
    void DropList() {
        if (list) {
            QVObjectClose(list);
            QVObjectDrop(list);
            list = 0;
        }
    }

    // Connects as a login and starts a session in "Main".
    HQVOBJ Session(const char* login, const char* password) {
        EXPECT_EQ(Start(login, password), 0);
        const HQVOBJ repo = Repo();
        EXPECT_NE(repo, 0u);
        EXPECT_EQ(QVUseRepositoryDB(repo), 0);
        EXPECT_NE(QVApplicationSessionStart(repo, 0, 0, nullptr), 0);
        return repo;
    }

    // Runs the helper program as a second process; returns its exit status and sets *session.
    int Helper(const char* login, const std::string& steps, uint32_t* session = nullptr) {
        const std::string env = std::string(login) == "alice" ? "OMTEST_ALICE" : "OMTEST_BOB";
        const std::string command = std::string(OBJMODEL_BIN_DIR) + "/objmodel_session_helper " +
                                    Quote(typeName) + " " + Quote(server) + " " +
                                    Quote(master.empty() ? "-" : master) + " " + login + " " + env +
                                    " " + steps + "; echo \"rc=$?\"";
        const std::string out = Shell(command);
        const size_t rc = out.rfind("rc=");
        if (session) *session = static_cast<uint32_t>(std::strtoul(out.c_str(), nullptr, 10));
        return rc == std::string::npos ? -1 : std::atoi(out.c_str() + rc + 3);
    }

    // The helper program run in the background: it keeps its session running after its steps
    // until FinishHelper, as another program working meanwhile. The session id once it runs (0:
    // it failed, its output in run->output).
    struct Background {
        std::string directory, output;
    };
    uint32_t StartHelper(const char* login, const std::string& steps, Background* run) {
        char dir[] = "/tmp/omhelper.XXXXXX";
        if (!mkdtemp(dir)) return 0;
        run->directory = dir;
        const std::string env = std::string(login) == "alice" ? "OMTEST_ALICE" : "OMTEST_BOB";
        const std::string out = run->directory + "/out";
        Shell("(" + std::string(OBJMODEL_BIN_DIR) + "/objmodel_session_helper " + Quote(typeName) +
              " " + Quote(server) + " " + Quote(master.empty() ? "-" : master) + " " + login + " " +
              env + " " + steps + " wait " + Quote(run->directory + "/go") + " > " + Quote(out) +
              " 2>&1; echo \"rc=$?\" >> " + Quote(out) + ") > /dev/null 2>&1 &");
        // Its first line is the session id; "waiting" follows once its steps are done. It may
        // take a busy machine a while.
        for (int waited = 0; waited < 12000; ++waited) {
            std::ifstream in(out);
            std::stringstream text;
            text << in.rdbuf();
            run->output = text.str();
            if (run->output.find("rc=") != std::string::npos) return 0;
            if (run->output.find("\nwaiting\n") != std::string::npos)
                return static_cast<uint32_t>(std::strtoul(run->output.c_str(), nullptr, 10));
            usleep(10000);
        }
        return 0;
    }
    // Lets the helper go on: it exits as a killed program does (its session stays, and no
    // program runs it any more). Its exit status.
    int FinishHelper(Background* run) {
        if (run->directory.empty()) return -1;
        std::ofstream(run->directory + "/go") << "go";
        size_t rc = std::string::npos;
        for (int waited = 0; waited < 12000 && rc == std::string::npos; ++waited) {
            std::ifstream in(run->directory + "/out");
            std::stringstream text;
            text << in.rdbuf();
            run->output = text.str();
            rc = run->output.rfind("rc=");
            if (rc == std::string::npos) usleep(10000);
        }
        std::filesystem::remove_all(run->directory);
        run->directory.clear();
        return rc == std::string::npos ? -1 : std::atoi(run->output.c_str() + rc + 3);
    }

    // Rows of a query as an independent client sees them: rows on lines, columns joined by "|".
    std::string Rows(const std::string& sql) {
        if (kind == Kind::kPostgres)
            return Shell(pgtest::SharedCluster().PsqlCommand(database) + " -c " +
                         Quote("SET search_path TO " + repoSchema + ", qv_master; " + sql) +
                         " 2>&1");
        return Shell("sqlite3 " + Quote(RepoFile()) + " " + Quote(sql) + " 2>&1");
    }
    // The repository's database file (SQLite).
    std::string RepoFile() {
        return kind == Kind::kSqliteFile ? server : server + "/" + RepoDatabase() + ".db";
    }
    // Each query's text and its rows as Rows gives them, "text\nrows\n" for one after the other,
    // read in one run of the client: a snapshot of many tables taken at every step of a fault
    // loop started a client for each table.
    std::string RowsOfEach(const std::vector<std::string>& queries) {
        static const std::string kMark = "-- the next query --";
        std::string commands;
        for (const std::string& sql : queries)
            commands += kind == Kind::kPostgres
                            ? " -c " + Quote("SELECT '" + kMark + "'") + " -c " + Quote(sql)
                            : "SELECT '" + kMark + "';\n" + sql + ";\n";
        const std::string out =
            kind == Kind::kPostgres
                ? Shell(pgtest::SharedCluster().PsqlCommand(database) + " -c " +
                        Quote("SET search_path TO " + repoSchema + ", qv_master") + commands +
                        " 2>&1")
                : Shell("sqlite3 " + Quote(RepoFile()) + " " + Quote(commands) + " 2>&1");
        // The rows of the i-th query stand between the i-th mark's line and the next one.
        std::string snapshot;
        size_t at = out.find(kMark);
        for (const std::string& sql : queries) {
            std::string rows;
            if (at != std::string::npos) {
                // The rows start past the mark's line and end at the line break before the
                // next mark, which for no rows is the mark's own line break.
                const size_t from = at + kMark.size() + 1;
                at = out.find("\n" + kMark, from - 1);
                const size_t end = at == std::string::npos ? out.size() : at;
                rows = end > from ? out.substr(from, end - from) : "";
                if (at != std::string::npos) ++at;
            }
            while (!rows.empty() && (rows.back() == '\n' || rows.back() == '\r'))
                rows.pop_back();
            snapshot += sql + "\n" + rows + "\n";
        }
        return snapshot;
    }
    // A snapshot of an update's apply: the object rows by the query given, then every other row
    // an apply writes (the object and change counters, members, features, properties and
    // deletions).
    std::string ApplySnapshot(const std::string& objectRows) {
        return RowsOfEach(
            {objectRows,
             "SELECT * FROM qv_counter WHERE name IN ('object', 'change') ORDER BY name",
             "SELECT * FROM qv_member ORDER BY sa_id, member_id",
             "SELECT * FROM qv_feature ORDER BY object_id, feature_id, display_id",
             "SELECT * FROM qv_physprop ORDER BY object_id, prop_id",
             "SELECT * FROM qv_textprop ORDER BY object_id, prop_id",
             "SELECT * FROM qv_deletion ORDER BY object_id"});
    }
    std::string MasterRows(const std::string& sql) {
        if (kind != Kind::kSqliteDirectory) return Rows(sql);
        return Shell("sqlite3 " + Quote(server + "/" + master + ".db") + " " + Quote(sql) +
                     " 2>&1");
    }
    // From now on notes every statement that sets the update mark (updated_at) of the object row
    // of that id, as an independent client's trigger does; StampsNoted() tells how many it noted.
    void NoteStampsOf(uint32_t id) {
        const std::string row = std::to_string(id);
        if (kind == Kind::kPostgres)
            Rows("CREATE TABLE noted_stamps (id BIGINT); GRANT INSERT ON noted_stamps TO PUBLIC; "
                 "CREATE FUNCTION note_stamp() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                 "INSERT INTO " +
                 repoSchema +
                 ".noted_stamps VALUES (NEW.id); RETURN NULL; END$$; CREATE TRIGGER "
                 "noted_stamp AFTER UPDATE OF updated_at ON qv_object FOR EACH ROW WHEN (NEW.id "
                 "= " +
                 row + ") EXECUTE FUNCTION note_stamp()");
        else
            Rows("CREATE TABLE noted_stamps (id INTEGER); CREATE TRIGGER noted_stamp AFTER UPDATE "
                 "OF updated_at ON qv_object FOR EACH ROW WHEN NEW.id = " +
                 row + " BEGIN INSERT INTO noted_stamps VALUES (NEW.id); END");
    }
    std::string StampsNoted() { return Rows("SELECT COUNT(*) FROM noted_stamps"); }
    virtual std::string RepoDatabase() { return "Main"; }

    Kind kind{};
    std::string typeName, server, master, directory, database;
    std::string repoSchema = "qvr_1"; // PostgreSQL: the schema Rows reads
    void* type = nullptr;
    HQVOBJ list = 0;
    std::map<std::string, uint32_t> ids;
};

using RepoTest = ServerTest<Kind>;

inline auto AllKinds() {
    return ::testing::Values(Kind::kSqliteDirectory, Kind::kSqliteFile, Kind::kPostgres);
}

} // namespace omtest
