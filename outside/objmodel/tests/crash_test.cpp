// Creating, seeding, replacing and dropping a repository, killed after every write in turn (a
// child process with QVTestExitAfterWrites) or failing at every write in turn
// (QVTestFailAfterWrites): the next start finds the old repository whole or the new one whole,
// nothing half-made registered and nothing left on the server, and the files (or the catalog)
// sound. Each loop is cut into stretches of write points, a test each (write_stretch.h). Entries of
// the master's meta table that none of these wrote are reported and left alone.
#include <sodium.h>
#include <sys/wait.h>

#include <cstring>
#include <functional>
#include <set>

#include "fixture.h"
#include "write_stretch.h"

namespace omtest {
namespace {

namespace fs = std::filesystem;

// A small seed touching every kind of write the seeding does, with a library name of its own so
// that two seeds tell apart.
std::string SmallSeed(const std::string& library) {
    return R"({ "repository": "Main", "owner": "alice",
  "users": [ { "name": "Alice", "login": "alice", "admin": true } ],
  "profiles": [ { "name": "Designer", "grant": { "Library": ["Read", "Update"] } } ],
  "libraries": [ { "name": ")" +
           library + R"(", "assign": [ { "user": "Alice", "profile": "Designer" } ],
    "diagrams": [ { "key": "d", "name": "Orders", "dbms": 1, "client": 3,
      "entities": [ { "key": "c", "name": "Customer", "attributes": [ { "key": "c.id", "name": "Id" } ] },
                    { "key": "o", "name": "Order" } ],
      "subject_areas": [ { "name": "<Main Subject Area>", "members": "*",
        "displays": [ { "name": "Display1", "rect": { "c": [10, 10, 120, 60] } } ] } ],
      "versions": [ { "name": "V1", "archive": false } ] } ],
    "process_models": [ { "name": "Handling",
      "activities": [ { "key": "take", "name": "Take Order" } ],
      "mirror_entities": [ { "key": "m", "name": "Customer", "link": "c", "generated": 1 } ],
      "associations": [ { "key": "a", "entity": "m" } ],
      "cruds": [ { "activity": "take", "association": "a", "flags": { "create": 1 } } ],
      "diagrams": [ { "represents": "take", "boxes": ["take"] } ],
      "others": [ { "class": "ZLDatastore", "name": "Store" } ] } ] } ] })";
}

// One test of a loop: the kind of server, the operation and the stretch of its write points (a
// test of no loop: the kind alone).
struct CrashCase {
    Kind kind;
    const char* operation = ""; // a name of CrashTest::Operations()
    WriteStretch stretch;
};
Kind KindOf(const CrashCase& c) {
    return c.kind;
}
void PrintTo(const CrashCase& c, std::ostream* out) {
    *out << KindName({c.kind, 0});
    if (*c.operation) *out << ", " << c.operation << ", " << c.stretch.Name();
}

// Every kind of server, for the tests of no loop.
std::vector<CrashCase> KindCases() {
    std::vector<CrashCase> cases;
    for (Kind kind : {Kind::kSqliteDirectory, Kind::kSqliteFile, Kind::kPostgres})
        cases.push_back({kind, "", {}});
    return cases;
}

std::string KindCaseName(const ::testing::TestParamInfo<CrashCase>& info) {
    return KindName({info.param.kind, info.index});
}

// Every kind of server with each operation and its stretches of about equal work: {operation,
// the most writes it comes to}; the stretch after those is open. What a point costs besides its
// writes, in writes: on PostgreSQL the starts and looks around a point cost about as much as
// 120 writes (3.3 s a point and 0.03 s a write with the suite alone on the machine), on SQLite
// about as much as 6 (a SQLite directory's writes go to files one by one).
std::vector<CrashCase> CrashCases(std::initializer_list<std::pair<const char*, long>> operations,
                                  long work) {
    std::vector<CrashCase> cases;
    for (Kind kind : {Kind::kSqliteDirectory, Kind::kSqliteFile, Kind::kPostgres}) {
        const long around = kind == Kind::kPostgres ? 120 : 6;
        for (const auto& [operation, writes] : operations)
            for (const WriteStretch& stretch : StretchesOfEqualWork(work, around, writes))
                cases.push_back({kind, operation, stretch});
    }
    return cases;
}

std::string CrashCaseName(const ::testing::TestParamInfo<CrashCase>& info) {
    return KindCaseName(info) + "_" + info.param.operation + "_" + info.param.stretch.Name();
}

class CrashTest : public ServerTest<CrashCase> {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (kind == Kind::kPostgres || HasFatalFailure()) return;
        // Every kill point costs two starts: alice's stored hash gets the cheapest parameters,
        // so that checking her password does not outweigh the work under test.
        char hash[crypto_pwhash_STRBYTES];
        ASSERT_GE(sodium_init(), 0);
        ASSERT_EQ(crypto_pwhash_str(hash, kAlicePassword, std::strlen(kAlicePassword),
                                    crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN),
                  0);
        const std::string store = kind == Kind::kSqliteFile ? server : server + "/master.db";
        ASSERT_EQ(Shell("sqlite3 " + Quote(store) + " " +
                        Quote("UPDATE modelcore_logins SET password_hash = '" + std::string(hash) +
                              "' WHERE name = 'alice'; SELECT changes()")),
                  "1");
    }

    // Rows as a client of the server sees them, one column: sqlite3 for SQLite, a superuser
    // connection of the core library for PostgreSQL (psql costs more than the work it checks).
    // PostgreSQL: rows of the repository "Main" where the registry places it (a new repository
    // draws a new id, so its schema moves on as the test drops and makes it again).
    std::string Query(const std::string& sql) {
        if (kind != Kind::kPostgres) return Rows(sql);
        if (!m_admin) {
            const pgtest::PgCluster& cluster = pgtest::SharedCluster();
            InitAppServer(&m_admin, FindServerTypeByName("PostgreSQL"), Ignore, Ignore);
            if (ConnectAppServer(m_admin, cluster.Superuser().c_str(), cluster.Password().c_str(),
                                 server.c_str()) != 0) {
                CloseAdmin();
                return "<no connection>";
            }
        }
        const std::string schema = AdminRows(
            "SELECT COALESCE((SELECT location FROM qv_master.qvm_repository WHERE name = 'Main'), "
            "'qvr_1')");
        if (ExecuteAppServerCommand(
                m_admin, ("SET search_path TO \"" + schema + "\", qv_master").c_str(), 0) != 0)
            return "<failed>";
        return AdminRows(sql);
    }
    std::string MainSchema() {
        return Query("SELECT COALESCE((SELECT location FROM qvm_repository WHERE name = 'Main'), "
                     "'')");
    }
    std::string AdminRows(const std::string& sql) {
        if (ExecuteAppServerCommand(m_admin, sql.c_str(), 0) != 0) return "<failed>";
        std::string out;
        char cell[4096] = {};
        long last = 0;
        AppServerBind(m_admin, 1, cell, sizeof cell, 2, &last);
        for (bool first = true; AppServerFetchRow(m_admin) == 0; first = false)
            out += (first ? "" : "\n") + std::string(cell);
        AppServerFlushResults(m_admin);
        return out;
    }
    void CloseAdmin() {
        if (m_admin) CloseAppServer(m_admin);
        m_admin = 0;
    }
    std::string MasterQuery(const std::string& sql) {
        return kind == Kind::kPostgres ? Query(sql) : MasterRows(sql);
    }

    HAPPCONN m_admin = 0; // the superuser's connection of Query (PostgreSQL)

    // Seeds "Main" in one step; 0 or the failure.
    KDMRC CreateSeeded(const std::string& library, bool replace) {
        objmodel::seed::Builder builder;
        std::string name, owner, error;
        if (!objmodel::seed::ReadJsonSeed(SmallSeed(library), &builder, &name, &owner, &error))
            return QV_BAD_HANDLE;
        std::map<std::string, uint32_t> seeded;
        return builder.CreateRepository(name, replace, &seeded);
    }
    // Seeds the empty repository "Main" made by QVObjectCreate.
    KDMRC SeedExisting(const std::string& library) {
        const HQVOBJ repo = Repo();
        if (!repo || QVUseRepositoryDB(repo) != 0) return QV_NO_REPOSITORY;
        objmodel::seed::Builder builder;
        std::string name, owner, error;
        objmodel::seed::ReadJsonSeed(SmallSeed(library), &builder, &name, &owner, &error);
        std::map<std::string, uint32_t> seeded;
        return builder.Commit(&seeded);
    }
    KDMRC CreateEmpty() {
        HQVOBJ repo = 0;
        const KDMRC rc = QVObjectCreate("Main", "Quorvant", 0, 0, &repo);
        if (repo) QVObjectDrop(repo);
        return rc;
    }

    // Connected as alice in installing mode, with the settling that start-up does.
    void Restart() {
        DropList();
        QVShutdown();
        QVSetInstalling(1);
        ASSERT_EQ(Start("alice", kAlicePassword), 0);
    }

    bool Listed() { return MasterQuery("SELECT COUNT(*) FROM qvm_repository") == "1"; }

    // What "Main" holds, as an independent client reads it: "absent", or its objects, classes,
    // properties, members, rectangles and catalogue mark.
    std::string Contents() {
        if (!Listed()) return "absent";
        return Query("SELECT k || ' ' || v FROM (SELECT 1 AS k, class_id || ' ' || name AS v FROM "
                     "qv_object "
                     "UNION ALL SELECT 2, COUNT(*) || ' classes' FROM qv_class "
                     "UNION ALL SELECT 3, COUNT(*) || ' properties' FROM qv_physprop "
                     "UNION ALL SELECT 4, COUNT(*) || ' members' FROM qv_member "
                     "UNION ALL SELECT 5, COUNT(*) || ' features' FROM qv_feature "
                     "UNION ALL SELECT 6, value FROM qv_meta WHERE key = 'catalogue') x "
                     "ORDER BY k, v");
    }

    // Nothing is left on the server but the master and the repositories its registry lists
    // (with such journals as SQLite keeps beside a database), and every file (PostgreSQL: the
    // catalog) is sound.
    void ExpectServerClean() {
        const bool listed = Listed();
        switch (kind) {
        case Kind::kSqliteDirectory: {
            std::set<std::string> databases = {"master.db", "qvmaster.db"};
            if (listed) databases.insert("Main.db");
            for (const auto& e : fs::directory_iterator(server)) {
                std::string f = e.path().filename().string();
                if (f.size() > 8 && f.compare(f.size() - 8, 8, "-journal") == 0)
                    f.resize(f.size() - 8);
                EXPECT_TRUE(databases.count(f)) << e.path().filename();
            }
            EXPECT_EQ(Shell("cd " + Quote(server) +
                            " && sqlite3 -readonly master.db \"ATTACH 'qvmaster.db' AS q; " +
                            (listed ? "ATTACH 'Main.db' AS r; PRAGMA r.integrity_check; " : "") +
                            "PRAGMA main.integrity_check; PRAGMA q.integrity_check; SELECT "
                            "group_concat(name) FROM (SELECT name FROM modelcore_databases ORDER "
                            "BY name); SELECT COUNT(*) FROM qvm_meta WHERE key LIKE 'swap:%' OR "
                            "key LIKE 'drop:%'\" 2>&1"),
                      std::string(listed ? "ok\n" : "") + "ok\nok\n" +
                          (listed ? "Main,qvmaster" : "qvmaster") + "\n0");
            break;
        }
        case Kind::kSqliteFile:
            EXPECT_EQ(Rows("PRAGMA integrity_check; SELECT COUNT(*) > 0 FROM sqlite_master WHERE "
                           "type = 'table' AND name LIKE 'qv\\_%' ESCAPE '\\'; SELECT COUNT(*) "
                           "FROM sqlite_master WHERE name = 'qv_meta'"),
                      listed ? "ok\n1\n1" : "ok\n0\n0");
            break;
        case Kind::kPostgres:
            EXPECT_EQ(Query("SELECT COALESCE(string_agg(nspname, ','), '') || ' ' || (SELECT "
                            "COUNT(*) FROM qvm_repository r WHERE NOT EXISTS (SELECT 1 FROM "
                            "pg_tables t WHERE t.schemaname = r.location AND t.tablename = "
                            "'qv_meta')) FROM pg_namespace WHERE nspname LIKE 'qvr%'"),
                      listed ? MainSchema() + " 0" : " 0");
            break;
        }
    }

    // Keeps the server as it is, and puts it back: SQLite files are copied, a PostgreSQL
    // database is made from a copy of itself.
    void Snapshot() {
        DropList();
        QVShutdown();
        CloseAdmin();
        if (kind == Kind::kPostgres) {
            ASSERT_EQ(ExecuteAppServerCommand(
                          PgAdmin(),
                          ("DROP DATABASE IF EXISTS " + database + "_snap WITH (FORCE)").c_str(),
                          0),
                      0);
            ASSERT_EQ(ExecuteAppServerCommand(PgAdmin(),
                                              ("CREATE DATABASE " + database + "_snap TEMPLATE " +
                                               database + " OWNER alice")
                                                  .c_str(),
                                              0),
                      0);
            return;
        }
        fs::remove_all(directory + "/snapshot");
        fs::copy(server, directory + "/snapshot", fs::copy_options::recursive);
    }
    void Restore() {
        DropList();
        QVShutdown();
        CloseAdmin();
        if (kind == Kind::kPostgres) {
            ASSERT_EQ(ExecuteAppServerCommand(
                          PgAdmin(), ("DROP DATABASE " + database + " WITH (FORCE)").c_str(), 0),
                      0);
            ASSERT_EQ(ExecuteAppServerCommand(PgAdmin(),
                                              ("CREATE DATABASE " + database + " TEMPLATE " +
                                               database + "_snap OWNER alice")
                                                  .c_str(),
                                              0),
                      0);
            return;
        }
        fs::remove_all(server);
        fs::copy(directory + "/snapshot", server, fs::copy_options::recursive);
    }
    void TearDown() override {
        CloseAdmin();
        if (kind == Kind::kPostgres && PgAdmin())
            ExecuteAppServerCommand(
                PgAdmin(), ("DROP DATABASE IF EXISTS " + database + "_snap WITH (FORCE)").c_str(),
                0);
        ServerTest::TearDown();
    }

    // Runs an operation in a child process connected as alice, ended at its n-th write from
    // there; the child's exit status: 99 killed, 0 done, 1 failed, 2 not connected.
    int RunKilledAt(long n, const std::function<KDMRC()>& operation) {
        DropList();
        QVShutdown();
        const pid_t pid = fork();
        if (pid == 0) {
            QVSetInstalling(1);
            if (Start("alice", kAlicePassword) != 0) _exit(2);
            QVTestExitAfterWrites(n);
            _exit(operation() == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    struct Operation {
        const char* name;
        std::function<void()> prepare;    // from a server without "Main" to the state before
        std::function<KDMRC()> operation; // the state before to the state after
    };
    std::vector<Operation> Operations() {
        return {
            {"create", [] {}, [this] { return CreateEmpty(); }},
            // seeding an empty repository
            {"seed", [this] { ASSERT_EQ(CreateEmpty(), 0); },
             [this] { return SeedExisting("Old"); }},
            {"replace", [this] { ASSERT_EQ(CreateSeeded("Old", false), 0); },
             [this] { return CreateSeeded("New", true); }},
            {"drop", [this] { ASSERT_EQ(CreateSeeded("Old", false), 0); },
             [] { return objmodel::seed::DropRepository("Main"); }},
        };
    }
    // The operation of the test's parameter.
    Operation TheOperation() {
        for (const Operation& op : Operations())
            if (std::strcmp(op.name, GetParam().operation) == 0) return op;
        ADD_FAILURE() << "no operation " << GetParam().operation;
        return {"none", [] {}, [] { return KDMRC(1); }};
    }
    // From any state back to the state before the operation.
    void Reset(const Operation& op) {
        Restart();
        if (Listed()) {
            ASSERT_EQ(objmodel::seed::DropRepository("Main"), 0);
            Restart();
        }
        op.prepare();
        Restart();
    }
};

class CrashKillTest : public CrashTest {};
class CrashFaultTest : public CrashTest {};

TEST_P(CrashKillTest, KilledAfterEveryWriteLeavesTheOldOrTheNewWhole) {
    const Operation op = TheOperation();
    const WriteStretch stretch = GetParam().stretch;
    Reset(op);
    if (HasFatalFailure()) return;
    const std::string before = Contents();
    Snapshot();
    Restart();
    ASSERT_EQ(op.operation(), 0);
    Restart();
    const std::string after = Contents();
    ASSERT_NE(before, after);
    long n = stretch.first;
    bool through = false;
    for (; stretch.Covers(n) && n < 2000; ++n) {
        Restore();
        if (HasFatalFailure()) return;
        const int status = RunKilledAt(n, op.operation);
        ASSERT_TRUE(status == 99 || status == 0) << "kill point " << n << ": " << status;
        Restart();
        ExpectServerClean();
        const std::string now = Contents();
        if (status == 0) {
            EXPECT_EQ(now, after);
            through = true;
            break;
        }
        ASSERT_TRUE(now == before || now == after) << "killed at write " << n << ", found:\n"
                                                   << now;
    }
    if (stretch.first == 1) {
        EXPECT_GT(n, 2) << "the kill points were not reached";
    }
    if (stretch.Open()) {
        EXPECT_TRUE(through) << "no run got through by write " << n;
    }
    std::printf("%s: killed at %s\n", op.name, Visited(stretch, n, through).c_str());
}

TEST_P(CrashFaultTest, FailingAtEveryWriteLosesNothingAndRegistersNothingHalfMade) {
    const Operation op = TheOperation();
    const WriteStretch stretch = GetParam().stretch;
    Reset(op);
    if (HasFatalFailure()) return;
    const std::string before = Contents();
    ASSERT_EQ(op.operation(), 0);
    Restart();
    const std::string after = Contents();
    Reset(op);
    KDMRC rc = 1;
    long n = stretch.first;
    for (; stretch.Covers(n) && n < 2000; ++n) {
        QVTestFailAfterWrites(n);
        rc = op.operation();
        QVTestFailAfterWrites(0);
        Restart();
        ExpectServerClean();
        const std::string now = Contents();
        if (rc == 0) {
            EXPECT_EQ(now, after);
            break;
        }
        // Only a failure after the commit point leaves the new repository, and it is whole.
        ASSERT_TRUE(now == before || now == after) << "failing write " << n << ":\n" << now;
        if (now == after) Reset(op);
        if (HasFatalFailure()) return;
    }
    std::printf("%s: failed at %s\n", op.name, Visited(stretch, n, rc == 0).c_str());
    if (stretch.Open()) {
        EXPECT_EQ(rc, 0) << "no run got through by write " << n;
    }
    if (stretch.first == 1) {
        EXPECT_GT(n, 3);
    }
}

// Entries in the master's meta table that no build or drop of this master wrote (by hand, from a
// restored copy, by another program): the next start reports each through the message log and
// leaves it, the repository and every database as they were, and builds still go on.
TEST_P(CrashTest, StrayRecoveryEntriesAreReportedAndLeftAlone) {
    Restart();
    ASSERT_EQ(CreateSeeded("Old", false), 0);
    Restart();
    const std::string before = Contents();
    const std::string location = MasterQuery("SELECT location FROM qvm_repository");
    const std::string repoId = MasterQuery("SELECT repo_id FROM qvm_repository");
    // The name a build of this master gets (FNV-1a of its name, case-blind).
    auto build = [this](const std::string& id) {
        uint32_t hash = 2166136261u;
        for (char c : master)
            hash = (hash ^ static_cast<unsigned char>(std::tolower(c))) * 16777619u;
        char name[64];
        std::snprintf(name, sizeof name, "qvbuild_%08x_%s", hash, id.c_str());
        return std::string(name);
    };
    std::vector<std::pair<std::string, std::string>> entries = {
        {"drop:" + location, ""},                       // a registered repository
        {"swap:" + build("77"), "replace:" + location}, // a build no row was registered for
        {"swap:" + build(repoId), "erase:" + location}, // no step of a build
    };
    if (kind == Kind::kSqliteDirectory) {
        entries.push_back({"drop:" + master, ""}); // the master itself
        entries.push_back({"drop:MASTER", ""});    // the server's own database
        entries.push_back({"drop:Busy", ""});      // a database that is no repository's
        entries.push_back({"DROP:Main", ""});      // not a step's key at all
        entries.push_back({"drop:Foreign", ""});   // a repository another master made
        HAPPCONN c = 0;
        InitAppServer(&c, type, Ignore, Ignore);
        ASSERT_EQ(ConnectAppServer(c, "alice", kAlicePassword, server.c_str()), 0);
        ASSERT_EQ(ExecuteAppServerCommand(c, "CREATE DATABASE Busy", 0), 0);
        ASSERT_EQ(OpenAppServerDatabase(c, "Busy"), 0);
        ASSERT_EQ(ExecuteAppServerCommand(c, "CREATE TABLE kept (x INTEGER)", 0), 0);
        ASSERT_EQ(ExecuteAppServerCommand(c, "CREATE DATABASE Foreign", 0), 0);
        ASSERT_EQ(OpenAppServerDatabase(c, "Foreign"), 0);
        ASSERT_EQ(ExecuteAppServerCommand(
                      c, "CREATE TABLE qv_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)", 0),
                  0);
        ASSERT_EQ(ExecuteAppServerCommand(
                      c, "INSERT INTO qv_meta (key, value) VALUES ('master', 'ELSEWHERE')", 0),
                  0);
        CloseAppServer(c);
    }
    std::string insert;
    for (const auto& [key, value] : entries)
        insert += "INSERT INTO qvm_meta (key, value) VALUES ('" + key + "', '" + value + "'); ";
    MasterQuery(insert);
    const std::string count = std::to_string(entries.size());
    const std::string stray = "SELECT COUNT(*) FROM qvm_meta WHERE key LIKE 'swap:%' OR key LIKE "
                              "'drop:%' OR key LIKE 'DROP:%'";
    ASSERT_EQ(MasterQuery(stray), count);

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "a client's start" : "an installing start");
        DropList();
        QVShutdown();
        QVSetInstalling(start);
        ASSERT_EQ(Start("alice", kAlicePassword), 0);
        std::string messages;
        for (int n = 1; n <= QVGetMessageCount(); ++n)
            messages += std::string(QVGetMessageText(n)) + "\n";
        for (const auto& [key, value] : entries) {
            if (key == "DROP:Main") continue;
            EXPECT_NE(messages.find("the master's entry '" + key + "' is left alone"),
                      std::string::npos)
                << key << " in:\n"
                << messages;
        }
        EXPECT_EQ(Contents(), before);
        EXPECT_EQ(MasterQuery("SELECT name || '|' || location FROM qvm_repository"),
                  "Main|" + location);
        EXPECT_EQ(MasterQuery(stray), count);
        if (kind == Kind::kSqliteDirectory) {
            EXPECT_EQ(Shell("sqlite3 " + Quote(server + "/Busy.db") +
                            " \"SELECT name FROM sqlite_master WHERE type = 'table'\""),
                      "kept");
            EXPECT_EQ(Shell("sqlite3 " + Quote(server + "/Foreign.db") +
                            " \"SELECT value FROM qv_meta WHERE key = 'master'\""),
                      "ELSEWHERE");
        }
    }
    // The entries hold no build or drop up; one of the key a build or drop writes gives way
    // to it.
    Restart();
    ASSERT_EQ(CreateSeeded("New", true), 0);
    Restart();
    EXPECT_NE(Contents(), before);
    EXPECT_EQ(MasterQuery("SELECT COUNT(*) FROM qvm_meta WHERE key = 'swap:" + build(repoId) + "'"),
              kind == Kind::kSqliteDirectory ? "0" : "1");
    ASSERT_EQ(objmodel::seed::DropRepository("Main"), 0);
    Restart();
    EXPECT_EQ(Contents(), "absent");
    EXPECT_EQ(MasterQuery("SELECT COUNT(*) FROM qvm_meta WHERE key = 'drop:" + location + "'"),
              kind == Kind::kSqliteDirectory ? "0" : "1");
}

INSTANTIATE_TEST_SUITE_P(Kinds, CrashTest, ::testing::ValuesIn(KindCases()), KindCaseName);

// Stretches sized so that each test ends well within its limit on a busy machine (under half a
// minute on PostgreSQL with the suite alone on the machine, a minute or two on SQLite under five
// times the cores' load): a kill point costs a child process that makes its writes and two
// starts, a failing write its writes and one start. Creating comes to at most 160 writes (a
// SQLite directory), seeding to about 90, replacing to 250, dropping to under 10.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CrashKillTest,
    ::testing::ValuesIn(CrashCases({{"create", 160}, {"seed", 90}, {"replace", 250}, {"drop", 10}},
                                   1000)),
    CrashCaseName);
INSTANTIATE_TEST_SUITE_P(Kinds, CrashFaultTest,
                         ::testing::ValuesIn(CrashCases({{"create", 160}, {"replace", 250}}, 2000)),
                         CrashCaseName);

} // namespace
} // namespace omtest
