// Connect, sessions, uses and handles, and names that must survive the trip through SQL.
#include <cstring>

#include "fixture.h"
#include "objmodel/qvfactory.h"
#include "objmodel/qvquery.h"
#include "platform/win/msgbox.h"

namespace omtest {
namespace {

const auto* const kCluster = ::testing::AddGlobalTestEnvironment(new pgtest::ClusterEnvironment);

using ConnectTest = RepoTest;

TEST_P(ConnectTest, WrongLoginOrPasswordFailsWith70AndLeavesNoSession) {
    SeedSales();
    QVShutdown();
    struct Case {
        const char* login;
        const char* password;
    } cases[] = {{"alice", "wrong"}, {"alice", ""}, {"mallory", kAlicePassword}};
    for (const Case& c : cases) {
        EXPECT_EQ(Start(c.login, c.password), 70) << c.login;
        EXPECT_EQ(QVIsConnected(), 0);
        EXPECT_EQ(QVApplicationSessionStart(0, 0, 0, nullptr), 0);
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_session"), "0");
    // The right password still connects; the session names the application and binds it.
    struct App : CQVApplication {
        const char* GetApplicationName() override { return "Model Synchronizer"; }
    } app;
    ASSERT_EQ(Start("alice", kAlicePassword), 0);
    const HQVOBJ repo = Repo();
    ASSERT_EQ(QVUseRepositoryDB(repo), 0);
    ASSERT_NE(QVApplicationSessionStart(repo, 0, 0, &app), 0);
    EXPECT_EQ(app.GetBoundRepository(), CQVObject::Deref(repo, QV_CLASS_ANY));
    EXPECT_EQ(CQVObject::m_pCurrentRepository, CQVObject::Deref(repo, QV_CLASS_ANY));
    EXPECT_EQ(Rows("SELECT session_id || ' ' || login_name || ' ' || app_name FROM qv_session"),
              std::to_string(QVSessionId(repo)) + " alice Model Synchronizer");
    EXPECT_EQ(static_cast<const char*>(QVGetCurrentConnect(2)), std::string("alice"));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(QVGetCurrentConnect(4)), kind == Kind::kPostgres ? 174u
                                                                   : kind == Kind::kSqliteFile
                                                                       ? 179u
                                                                       : 1u);
    EXPECT_EQ(QVGetCurrentConnect(6), type);
    QVShutdown(); // before the application goes
}

TEST_P(ConnectTest, StartupChecksThePasswordOnceForItsTwoConnections) {
    SeedSales();
    QVShutdown();
    // A SQLite server checks the stored hash at a connect; a PostgreSQL server checks its logins
    // itself, at each of the two connections.
    const unsigned long perCheck = kind == Kind::kPostgres ? 0 : 1;
    struct Case {
        const char* password;
        KDMRC expected;
    } cases[] = {{kAlicePassword, 0}, {"wrong", 70}, {kAlicePassword, 0}};
    for (const Case& c : cases) {
        const unsigned long before = AppServerPasswordChecks();
        EXPECT_EQ(Start("alice", c.password), c.expected) << c.password;
        EXPECT_EQ(AppServerPasswordChecks() - before, perCheck) << c.password;
        EXPECT_EQ(QVIsConnected(), c.expected == 0 ? 1 : 0);
    }
    // Both connections are alice's: the repository connection works on its own.
    const HQVOBJ repo = Repo();
    ASSERT_EQ(QVUseRepositoryDB(repo), 0);
    ASSERT_NE(QVApplicationSessionStart(repo, 0, 0, nullptr), 0);
    EXPECT_EQ(Rows("SELECT login_name FROM qv_session"), "alice");
    if (kind == Kind::kPostgres) {
        EXPECT_EQ(Rows("SELECT usename || ' ' || count(*) FROM pg_stat_activity WHERE datname = '" +
                       database + "' AND application_name = 'modelcore' GROUP BY usename"),
                  "alice 2");
    }
}

int CancelMaster(char*) {
    return 0;
}
int ChooseMaster(char* buffer) {
    std::strcpy(buffer, "qvmaster");
    return 1;
}

TEST_P(ConnectTest, MasterCallbackAndMasterWithoutControlTables) {
    if (kind == Kind::kSqliteDirectory) {
        char empty[QV_MASTER_BUFFER] = {};
        EXPECT_EQ(QVStartup(nullptr, nullptr, server.c_str(), "alice", kAlicePassword, empty, type,
                            CancelMaster),
                  55);
        EXPECT_EQ(QVIsConnected(), 0);
        // A chosen master comes back in the caller's buffer.
        QVSetInstalling(1);
        EXPECT_EQ(QVStartup(nullptr, nullptr, server.c_str(), "alice", kAlicePassword, empty, type,
                            ChooseMaster),
                  0);
        EXPECT_STREQ(empty, "qvmaster");
        QVShutdown();
        QVSetInstalling(0);
        // A database without control tables: the master is connected, the list is empty.
        HAPPCONN c = 0;
        InitAppServer(&c, type, Ignore, Ignore);
        ASSERT_EQ(ConnectAppServer(c, "alice", kAlicePassword, server.c_str()), 0);
        ASSERT_EQ(ExecuteAppServerCommand(c, "CREATE DATABASE plain", 0), 0);
        CloseAppServer(c);
        master = "plain";
    }
    ASSERT_EQ(Start("alice", kAlicePassword), 0);
    EXPECT_EQ(Repo(), 0u);
    EXPECT_EQ(QVObjectSize(list), 0u);
    EXPECT_EQ(MasterRows(kind == Kind::kPostgres
                             ? "SELECT COUNT(*) FROM information_schema.tables WHERE "
                               "table_schema = 'qv_master'"
                             : "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'qvm%'"),
              "0")
        << "no control tables are created without installing";
}

// A start-up that fails tells the person at once, in one box: the server, the login and the
// logged reason, with the control characters of these outside texts escaped and no password. The
// user's own cancel and a start that succeeds show nothing.
TEST_P(ConnectTest, AFailedStartTellsThePersonWhatFailed) {
    SeedSales();
    QVShutdown();
    const std::string saved = master;
    const struct {
        const char* what;
        std::string login, password, master; // master "-": the fixture's
        KDMRC rc;
        std::string said; // in the box after the first line; "" = no box
    } cases[] = {
        {"a wrong password", "alice", "not-the-password", "-", 70,
         "Connect failed (70): Login failed for user 'alice'"},
        {"a login with control characters", "al\tice\x1b[31m", kAlicePassword, "-", 70,
         "Login failed for user 'al\\x09ice\\x1b[31m'"},
        {"a master database that does not exist", "alice", kAlicePassword, "no_such_master",
         QV_DB_NOT_OPENED, "Open master database failed (7): no_such_master"},
        {"a start that succeeds", "alice", kAlicePassword, "-", 0, ""},
    };
    for (const auto& c : cases) {
        if (c.master != "-" && kind != Kind::kSqliteDirectory) continue;
        SCOPED_TRACE(c.what);
        master = c.master == "-" ? saved : c.master;
        const size_t before = desk::MessageBoxes().size();
        EXPECT_EQ(Start(c.login.c_str(), c.password.c_str()), c.rc);
        QVShutdown();
        if (c.said.empty()) {
            EXPECT_EQ(desk::MessageBoxes().size(), before);
            continue;
        }
        ASSERT_EQ(desk::MessageBoxes().size(), before + 1);
        const desk::MessageBoxEvent& box = desk::MessageBoxes().back();
        std::string login;
        for (const char ch : c.login)
            login += ch == '\t' ? "\\x09" : ch == '\x1b' ? "\\x1b" : std::string(1, ch);
        EXPECT_EQ(box.text.rfind("Error: Cannot connect to the Quorvant server " + server + " as " +
                                     login + ".\n\n",
                                 0),
                  0u)
            << box.text;
        EXPECT_NE(box.text.find(c.said), std::string::npos) << box.text;
        EXPECT_EQ(box.text.find_first_of("\t\x1b"), std::string::npos) << box.text;
        EXPECT_EQ(box.text.find(c.password), std::string::npos) << box.text;
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    }
    master = saved;
    // The user's own cancel of the master database is no failure to tell.
    if (kind == Kind::kSqliteDirectory) {
        const size_t before = desk::MessageBoxes().size();
        char empty[QV_MASTER_BUFFER] = {};
        EXPECT_EQ(QVStartup(nullptr, nullptr, server.c_str(), "alice", kAlicePassword, empty, type,
                            CancelMaster),
                  55);
        EXPECT_EQ(desk::MessageBoxes().size(), before);
    }
}

TEST_P(ConnectTest, PasswordIsInNoMessageTraceOrStoredRow) {
    SeedSales();
    QVShutdown();
    EXPECT_EQ(Start("alice", "not-the-password"), 70);
    // The log says why, in the server's words, and neither password.
    const std::string refused = QVGetMessageText(QVGetMessageCount());
    EXPECT_NE(refused.find("Connect failed (70): "), std::string::npos) << refused;
    EXPECT_NE(refused.find("alice"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("not-the-password"), std::string::npos) << refused;
    const HQVOBJ repo = Session("alice", kAlicePassword);
    EXPECT_EQ(QVNote(repo, "a note"), 0);
    HQVOBJ h = 0;
    EXPECT_NE(QVObjectAllocateClosed(999999, repo, &h), 0); // a logged failure
    for (int i = 1; i <= QVGetMessageCount(); ++i)
        EXPECT_EQ(std::strstr(QVGetMessageText(i), kAlicePassword), nullptr);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_trace"), "1");
    for (const char* table : {"qv_trace", "qv_session", "qv_meta", "qv_user", "qv_object"})
        EXPECT_EQ(Rows(std::string("SELECT * FROM ") + table).find("Pa55"), std::string::npos)
            << table;
    EXPECT_EQ(MasterRows("SELECT * FROM qvm_repository").find("Pa55"), std::string::npos);
    // The connection keeps no copy: the current-connection items hold none.
    for (int item : {1, 2, 3})
        EXPECT_EQ(std::strstr(static_cast<const char*>(QVGetCurrentConnect(item)), "Pa55"),
                  nullptr);
}

TEST_P(ConnectTest, EndAllSessionsEndsOnlyTheCallersOtherSessions) {
    SeedSales();
    QVShutdown();
    const uint32_t sales = ids["Sales"], stock = ids["stock"];
    uint32_t aliceOld = 0, bobs = 0;
    ASSERT_EQ(Helper("alice", "lock " + std::to_string(sales), &aliceOld), 0);
    ASSERT_EQ(Helper("bob", "lock " + std::to_string(stock), &bobs), 0);
    ASSERT_NE(aliceOld, 0u);
    ASSERT_NE(bobs, 0u);

    // The killed process's session shows as open for the same login only.
    ASSERT_EQ(Start("alice", kAlicePassword), 0);
    const HQVOBJ repo = Repo();
    ASSERT_EQ(QVUseRepositoryDB(repo), 0);
    HRTM open = QVQueryExecute(repo, "Repository Get Open Sessions", 0, nullptr, 20);
    ASSERT_NE(open, 0u);
    ASSERT_EQ(rtm_get_nrows(open), 1u);
    EXPECT_EQ(static_cast<uint32_t>(rtm_row_val(rtm_col_index(open, "Id"), rtm_nth_row(open, 0))),
              aliceOld);
    rtm_delete(open);

    EXPECT_EQ(QVEndAllSessions(repo, 0), 0);
    EXPECT_EQ(Rows("SELECT session_id FROM qv_session ORDER BY session_id"), std::to_string(bobs));
    EXPECT_EQ(Rows("SELECT object_id FROM qv_lock"), std::to_string(stock));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE lock_session IS NOT NULL"), "1");
    EXPECT_EQ(Rows("SELECT lock_session FROM qv_object WHERE id = " + std::to_string(sales)), "");
}

// Ids of a sessions query's "Id" column, in order.
std::vector<uint32_t> SessionIds(HQVOBJ repo, const char* query) {
    std::vector<uint32_t> out;
    HRTM t = QVQueryExecute(repo, query, 0, nullptr, 20);
    for (UINT r = 0; t && r < rtm_get_nrows(t); ++r)
        out.push_back(
            static_cast<uint32_t>(rtm_row_val(rtm_col_index(t, "Id"), rtm_nth_row(t, r))));
    if (t) rtm_delete(t);
    return out;
}

// "Library..Unit" lines of the login's locked diagrams.
std::string LockedDiagrams(HQVOBJ repo) {
    std::string out;
    HRTM t = QVQueryExecute(repo, "Repository Get User Locked Diagrams", 0, nullptr, 20);
    for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        out += reinterpret_cast<const char*>(rtm_row_val(rtm_col_index(t, "Library_Name"), row));
        out += "..";
        out += reinterpret_cast<const char*>(rtm_row_val(rtm_col_index(t, "Diagram_Name"), row));
        out += "\n";
    }
    if (t) {
        EXPECT_EQ(rtm_get_ncols(t), 2);
        rtm_delete(t);
    }
    return out;
}

// A second run of the same login finds the first one's session alive: the start-up's questions
// leave it out, ending the login's other sessions ends only those no program runs, and its lock
// is told as held by a running program. Once its program is gone the session is offered and
// ended like any other left behind.
TEST_P(ConnectTest, SessionsThatAProgramStillRunsAreNeitherOfferedNorEnded) {
    SeedSales();
    QVShutdown();
    const uint32_t orders = ids["orders"], stock = ids["stock"];
    uint32_t gone = 0;
    ASSERT_EQ(Helper("alice", "lock " + std::to_string(stock), &gone), 0);
    Background running;
    const uint32_t live = StartHelper("alice", "lock " + std::to_string(orders), &running);
    ASSERT_NE(live, 0u) << running.output;

    ASSERT_EQ(Start("alice", kAlicePassword), 0);
    const HQVOBJ repo = Repo();
    ASSERT_EQ(QVUseRepositoryDB(repo), 0);
    // A program's server connection goes with it, on PostgreSQL a moment after the process.
    const auto gonePast = [&](uint32_t session) {
        for (int i = 0; i < 3000 && QVSessionIsAlive(repo, session); ++i)
            usleep(10000);
        return QVSessionIsAlive(repo, session) == 0;
    };
    EXPECT_EQ(QVSessionIsAlive(repo, live), 1);
    EXPECT_TRUE(gonePast(gone));
    EXPECT_EQ(SessionIds(repo, "Repository Get Open Sessions"), std::vector<uint32_t>{gone});
    EXPECT_EQ(LockedDiagrams(repo), "Sales..Stock\n") << "the running session's Orders is not";
    char login[64] = {};
    int64_t since = 0;
    int alive = 0;
    EXPECT_EQ(QVObjectLockInfo(orders, login, &since, &alive), live);
    EXPECT_STREQ(login, "alice");
    EXPECT_GT(since, 0);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(QVObjectLockInfo(stock, login, &since, &alive), gone);
    EXPECT_EQ(alive, 0);

    EXPECT_EQ(QVEndAllSessions(repo, 0), 0);
    EXPECT_EQ(Rows("SELECT session_id FROM qv_session ORDER BY session_id"), std::to_string(live));
    EXPECT_EQ(Rows("SELECT object_id || ' ' || session_id FROM qv_lock"),
              std::to_string(orders) + " " + std::to_string(live));
    EXPECT_EQ(Rows("SELECT id FROM qv_object WHERE lock_session IS NOT NULL"),
              std::to_string(orders));

    // The program ends without ending its session.
    ASSERT_EQ(FinishHelper(&running), 0) << running.output;
    EXPECT_TRUE(gonePast(live));
    EXPECT_EQ(SessionIds(repo, "Repository Get Open Sessions"), std::vector<uint32_t>{live});
    EXPECT_EQ(LockedDiagrams(repo), "Sales..Orders\n");
    EXPECT_EQ(QVEndAllSessions(repo, 0), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_session"), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_lock"), "0");
}

// A lock or an object's lock mark whose session no longer exists (its rows were deleted while
// the session locked) holds nothing: the next lock takes the object, the readers of lock state
// call it free, and the next session's start clears what is left.
TEST_P(ConnectTest, LocksOfSessionsThatNoLongerExistAreFree) {
    SeedSales();
    QVShutdown();
    const std::string orders = std::to_string(ids["orders"]), stock = std::to_string(ids["stock"]);
    for (const std::string& id : {orders, stock})
        Rows(
            "INSERT INTO qv_lock (object_id, kind, session_id, uses, locked_at) VALUES (" + id +
            ", 'Edit', 987654, 1, 1); UPDATE qv_object SET lock_session = 987654 WHERE id = " + id);
    Rows("INSERT INTO qv_access (object_id, session_id, access_mode, opened_at) VALUES (" + orders +
         ", 987654, 3, 1)");

    const HQVOBJ repo = Session("bob", kBobPassword);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_lock WHERE session_id = 987654"), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_access WHERE session_id = 987654"), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE lock_session = 987654"), "0");

    // Left again while the session runs: taken at once, and free to every reader meanwhile.
    Rows("INSERT INTO qv_lock (object_id, kind, session_id, uses, locked_at) VALUES (" + orders +
         ", 'Design', 987654, 1, 1); UPDATE qv_object SET lock_session = 987654 WHERE id = " +
         orders);
    char name[64] = {};
    EXPECT_EQ(QVObjectLockedBy(ids["orders"], name), 0u);
    HQVOBJ h = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["orders"], repo, &h), 0);
    EXPECT_EQ(QVObjectLock(h, 0, "Design"), 0);
    EXPECT_EQ(Rows("SELECT kind || ' ' || session_id FROM qv_lock"),
              "Design " + std::to_string(QVSessionId(repo)));
    EXPECT_EQ(QVObjectLockedBy(ids["orders"], name), QVSessionId(repo));
    EXPECT_EQ(QVObjectUnlock(h, 0, "Design"), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE lock_session IS NOT NULL"), "0");
    QVObjectDrop(h);
}

TEST_P(ConnectTest, DetachedSessionResumesAndOthersDoNot) {
    SeedSales();
    QVShutdown();
    const uint32_t orders = ids["orders"];
    uint32_t detached = 0, bobs = 0;
    ASSERT_EQ(Helper("alice", "lock " + std::to_string(orders) + " shutdown", &detached), 0);
    ASSERT_EQ(Helper("bob", "shutdown", &bobs), 0);
    EXPECT_EQ(
        Rows("SELECT connected_at FROM qv_session WHERE session_id = " + std::to_string(detached)),
        "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_session WHERE session_id = " + std::to_string(bobs)),
              "0")
        << "a session without locks or accesses ends at shutdown";

    ASSERT_EQ(Start("alice", kAlicePassword), 0);
    const HQVOBJ repo = Repo();
    ASSERT_EQ(QVUseRepositoryDB(repo), 0);
    HRTM current = QVQueryExecute(repo, "Repository Get Current Sessions", 0, nullptr, 20);
    ASSERT_NE(current, 0u);
    EXPECT_EQ(static_cast<uint32_t>(rtm_row_val(0, rtm_nth_row(current, 0))), detached);
    rtm_delete(current);
    EXPECT_EQ(QVSessionResume(repo, detached + 1000), 36);
    EXPECT_EQ(QVSessionResume(repo, detached), 0);
    EXPECT_EQ(QVSessionId(repo), detached);
    EXPECT_NE(
        Rows("SELECT connected_at FROM qv_session WHERE session_id = " + std::to_string(detached)),
        "0");
    EXPECT_EQ(QVSessionResume(repo, detached), 36) << "a connected session is not resumed";
    // The resumed session still holds its lock.
    char name[64];
    EXPECT_EQ(QVObjectLockedBy(orders, name), detached);
}

TEST_P(ConnectTest, LoginWithoutUserGetsNoSessionAndOwnerGetsAdministrator) {
    SeedSales();
    // carol can log in and reach the repository but has no user in it.
    HAPPCONN admin = kind == Kind::kPostgres ? PgAdmin() : 0;
    if (kind != Kind::kPostgres) {
        InitAppServer(&admin, type, Ignore, Ignore);
        ASSERT_EQ(ConnectAppServer(admin, "alice", kAlicePassword, server.c_str()), 0);
    }
    ASSERT_EQ(AppServerCreateLogin(admin, "carol", "carol-pw"), 0);
    if (kind != Kind::kPostgres) CloseAppServer(admin);
    if (kind == Kind::kPostgres) {
        ASSERT_EQ(SetQuorvantRoleName(Repo(), "carol"), 0);
    }
    DropList();
    QVShutdown();
    ASSERT_EQ(Start("carol", "carol-pw"), 0);
    const HQVOBJ repo = Repo();
    ASSERT_NE(repo, 0u);
    ASSERT_EQ(QVUseRepositoryDB(repo), 0);
    EXPECT_EQ(QVApplicationSessionStart(repo, 0, 0, nullptr), 0);
    EXPECT_EQ(QVSessionId(repo), 0u);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_session"), "0");
    DropList();
    QVShutdown();
    const HQVOBJ mine = Session("alice", kAlicePassword);
    const HQVOBJ user = QVSessionUser(mine);
    ASSERT_NE(user, 0u);
    long dbo = 0, admin2 = 0;
    EXPECT_EQ(QVPropertyGet(user, "Is DBO", 1, 4, &dbo), 0);
    EXPECT_EQ(QVPropertyGet(user, "Is Administrator", 1, 4, &admin2), 0);
    EXPECT_EQ(dbo, 1);
    EXPECT_EQ(admin2, 1);
    EXPECT_NE(QVSessionLoginId(mine), 0u);
}

// What a created row carries: its container, unit, library and depth; an entity created in a
// diagram joins the diagram's main subject area; names of libraries and units are unique.
TEST_P(ConnectTest, CreatedRowsCarryTheirPlace) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    HQVOBJ lib = 0, diagram = 0, main = 0, entity = 0, attribute = 0, dup = 0;
    ASSERT_EQ(QVObjectCreate("L", "Library", repo, 0, &lib), 0);
    ASSERT_EQ(QVObjectCreate("D", "Diagram", lib, 0, &diagram), 0);
    ASSERT_EQ(QVObjectCreate("<Main Subject Area>", "Subject Area", diagram, 0, &main), 0);
    ASSERT_EQ(QVObjectCreate("E", "Entity", diagram, 0, &entity), 0);
    ASSERT_EQ(QVObjectCreate("A", "Attribute", entity, 0, &attribute), 0);
    EXPECT_EQ(QVObjectCreate("L", "Library", repo, 0, &dup), 39);
    EXPECT_EQ(QVObjectCreate("D", "Diagram", lib, 0, &dup), 39);
    EXPECT_EQ(QVObjectCreate("X", "No Such Class", lib, 0, &dup), 40);
    const std::string l = std::to_string(QVObjectId(lib)), d = std::to_string(QVObjectId(diagram));
    const std::string e = std::to_string(QVObjectId(entity));
    auto row = [&](HQVOBJ h) {
        return Rows("SELECT container_id || ' ' || unit_id || ' ' || library_id || ' ' || depth "
                    "|| ' ' || parent_id || ' ' || CASE WHEN origin_id = id THEN 1 ELSE 0 END "
                    "FROM qv_object WHERE id = " +
                    std::to_string(QVObjectId(h)));
    };
    const std::string self = "1";
    EXPECT_EQ(row(lib), "0 0 0 0 0 " + self);
    EXPECT_EQ(row(diagram), l + " " + d + " " + l + " 0 " + l + " " + self);
    EXPECT_EQ(row(main), d + " " + d + " " + l + " 1 " + d + " " + self);
    EXPECT_EQ(row(entity), d + " " + d + " " + l + " 1 " + d + " " + self);
    EXPECT_EQ(row(attribute), e + " " + d + " " + l + " 2 " + e + " " + self);
    EXPECT_EQ(
        Rows("SELECT member_id FROM qv_member WHERE sa_id = " + std::to_string(QVObjectId(main))),
        e);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_unit WHERE unit_id = " + d), "1");
    char text[128];
    ASSERT_EQ(QVObjectDesignation(attribute, text, sizeof text, 1), 0);
    EXPECT_STREQ(text, "Attribute 'L..D..E.A' [D]");
    ASSERT_EQ(QVObjectDesignation(attribute, text, sizeof text, 0), 0);
    EXPECT_STREQ(text, "Attribute 'E.A' [D]");
    // Designations keep the stored names they read only until the next committed write: renamed
    // containers show at once.
    ASSERT_EQ(QVObjectRename(entity, "Client"), 0);
    ASSERT_EQ(QVObjectRename(diagram, "Sales"), 0);
    ASSERT_EQ(QVObjectDesignation(attribute, text, sizeof text, 1), 0);
    EXPECT_STREQ(text, "Attribute 'L..Sales..Client.A' [Sales]");
    ASSERT_EQ(QVObjectRename(entity, "E"), 0);
    ASSERT_EQ(QVObjectRename(diagram, "D"), 0);
    // Stored properties need a write open; the map shows the library's flags.
    EXPECT_EQ(QVSetLibraryArchive(lib, 1), 0);
    EXPECT_EQ(QVPropertyUpdate(lib, "Auto-Archive"), 0);
    EXPECT_EQ(QVServerCall(repo, "qv_udenable_lib", QVObjectId(lib)), 0);
    EXPECT_EQ(QVServerCall(repo, "no_such_procedure", 0), 36);
    EXPECT_EQ(Rows("SELECT t.value FROM qv_textprop t JOIN qv_property p ON p.prop_id = "
                   "t.prop_id WHERE p.name = 'Auto-Archive' AND t.object_id = " +
                   l),
              "Y");
    EXPECT_EQ(Rows("SELECT value FROM qv_textprop WHERE prop_id = 5 AND object_id = " + d), "Y");
    HQVOBJ reader = 0;
    ASSERT_EQ(QVObjectAllocateClosed(QVObjectId(lib), repo, &reader), 0);
    ASSERT_EQ(QVObjectOpen(reader, 0x41), 0);
    EXPECT_STREQ(QVObjectName(reader), "L");
    char flag[4] = {};
    EXPECT_EQ(QVPropertyGet(reader, "Auto-Archive", 2, sizeof flag, flag), 0);
    EXPECT_STREQ(flag, "Y");
    EXPECT_EQ(QVPropertySet(reader, "Description", 2, 4, "read"), 0);
    EXPECT_EQ(QVPropertyUpdate(reader, "Description"), 37) << "opened read-only";
    QVObjectClose(reader);
    QVObjectDrop(reader);
    // Deleting the diagram takes its contents, memberships and locks with it.
    EXPECT_EQ(QVObjectDelete(diagram), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE unit_id = " + d), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_member WHERE member_id = " + e), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_lock WHERE object_id = " + d), "0");
    for (HQVOBJ h : {attribute, entity, main, diagram, lib}) {
        QVObjectClose(h);
        QVObjectDrop(h);
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_lock"), "0");
}

// The library makes its objects through the installed factory; a null creation ends the
// operation with 36.
class CountingFactory : public CQVClassFactory {
  public:
    CQVPluginRepository* CreateRepository(const char* name, CQVObject* owner) override {
        ++repositories;
        return CQVClassFactory::CreateRepository(name, owner);
    }
    CQVLibrary* CreateLibrary(const char* name, CQVObject* owner, uint32_t id) override {
        ++libraries;
        return refuseLibraries ? nullptr : CQVClassFactory::CreateLibrary(name, owner, id);
    }
    CQVObject* CreateObject(unsigned short classId, CQVFactoryContext* context,
                            CQVObject* owner) override {
        ++objects;
        return CQVClassFactory::CreateObject(classId, context, owner);
    }
    int repositories = 0, libraries = 0, objects = 0;
    bool refuseLibraries = false;
};

TEST_P(ConnectTest, ObjectsComeFromTheInstalledFactory) {
    SeedSales();
    QVShutdown();
    CountingFactory factory;
    QVInstallClassFactory(&factory);
    struct Restore {
        ~Restore() {
            QVShutdown(); // frees what the factory made while it is still alive
            QVInstallClassFactory(nullptr);
        }
    } restore;
    const HQVOBJ repo = Session("alice", kAlicePassword);
    EXPECT_EQ(factory.repositories, 1);
    EXPECT_EQ(CQVObject::Deref(repo, QV_CLASS_ANY), CQVObject::m_pCurrentRepository);
    HQVOBJ libs = 0;
    ASSERT_EQ(QVListObjectAllocate("Library", "Libraries", &libs), 0);
    ASSERT_EQ(QVObjectOpen(libs, 0x42), 0);
    EXPECT_EQ(QVObjectSize(libs), 2u);
    EXPECT_EQ(factory.libraries, 2);
    EXPECT_GE(factory.objects, 2); // the session's user and the list
    // A stored id dereferences to its primary object without a use.
    const HQVOBJ sales = QVObjectSelect(libs, 1);
    EXPECT_STREQ(QVObjectName(sales), "Sales");
    EXPECT_EQ(CQVObject::Deref(ids["Sales"], QV_CLASS_ANY), CQVObject::Deref(sales, 0xFFFF));
    EXPECT_EQ(CQVObject::Deref(ids["Sales"], QV_CLASS_USER), nullptr);
    factory.refuseLibraries = true;
    HQVOBJ h = 0;
    EXPECT_EQ(QVObjectAllocateClosed(ids["Sales"], repo, &h), 36);
    EXPECT_EQ(h, 0u);
    QVObjectClose(libs);
    QVObjectDrop(libs);
    EXPECT_STREQ(CQVObject::m_pClassFactory->GetPersistenceUnitName(), "Diagram");
}

// A host that never closes what it opened: shutdown frees the library, the unit and the
// repository in whatever order the registry holds them (AddressSanitizer watches the order).
TEST_P(ConnectTest, ObjectsLeftOpenAtShutdownAreFreedSafely) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    HQVOBJ library = 0, unit = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["Sales"], repo, &library), 0);
    ASSERT_EQ(QVObjectOpen(library, QV_OPEN_CONTENTS | QV_OPEN_READWRITE), 0);
    ASSERT_EQ(QVObjectAllocateClosed(ids["orders"], library, &unit), 0);
    ASSERT_EQ(QVObjectOpen(unit, 0x102), 0);
    EXPECT_EQ(QVShutdown(), 0);
    EXPECT_EQ(QVObjectName(unit), nullptr);
    EXPECT_EQ(QVObjectName(library), nullptr);
    // The session held a lock, so it was detached for a later resume, lock and all.
    EXPECT_EQ(
        Rows("SELECT COUNT(*) FROM qv_lock WHERE object_id = " + std::to_string(ids["orders"])),
        "1");
}

// PostgreSQL (174): a repository named "table;index;role" lives in its tablespaces and is
// usable by the role; other server types refuse such a name.
TEST_P(ConnectTest, RepositoryInTablespacesWithRole) {
    QVSetInstalling(1);
    if (kind != Kind::kPostgres) {
        ASSERT_EQ(Start("alice", kAlicePassword), 0);
        HQVOBJ repo = 0;
        EXPECT_EQ(QVObjectCreate("Main;Index;bob", "Quorvant", 0, 0, &repo), 40);
        return;
    }
    static int counter = 0;
    const std::string space = "qvts_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    const std::string location = pgtest::SharedCluster().MakeServerDirectory(space);
    // CREATE TABLESPACE runs outside a transaction: one command each.
    ASSERT_EQ(
        ExecuteAppServerCommand(
            PgAdmin(), ("CREATE TABLESPACE " + space + " LOCATION '" + location + "'").c_str(), 0),
        0);
    ASSERT_EQ(ExecuteAppServerCommand(
                  PgAdmin(), ("GRANT CREATE ON TABLESPACE " + space + " TO alice").c_str(), 0),
              0);
    ASSERT_EQ(Start("alice", kAlicePassword), 0);
    HQVOBJ repo = 0;
    ASSERT_EQ(QVObjectCreate((space + ";" + space + ";bob").c_str(), "Quorvant", 0, 0, &repo), 0);
    EXPECT_STREQ(QVObjectName(repo), space.c_str());
    EXPECT_EQ(MasterRows("SELECT name || '|' || location || '|' || index_space || '|' || "
                         "role_name FROM qvm_repository"),
              space + "|qvr_1|" + space + "|bob");
    EXPECT_EQ(Rows("SELECT tablespace FROM pg_tables WHERE schemaname = 'qvr_1' AND "
                   "tablename = 'qv_object'"),
              space);
    EXPECT_EQ(Rows("SELECT has_schema_privilege('bob', 'qvr_1', 'USAGE') AND "
                   "has_table_privilege('bob', 'qvr_1.qv_session', 'INSERT')"),
              "t");
    QVObjectDrop(repo);
    QVShutdown();
    ExecuteAppServerCommand(PgAdmin(),
                            ("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)").c_str(), 0);
    EXPECT_EQ(ExecuteAppServerCommand(PgAdmin(), ("DROP TABLESPACE " + space).c_str(), 0), 0);
}

// Names with quotes, backslashes, semicolons and 8-bit characters travel unchanged through
// create, rename, query parameters and the map.
TEST_P(ConnectTest, HostileNamesRoundTrip) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    const std::string tables = Rows("SELECT COUNT(*) FROM qv_object");
    const char* const names[] = {
        "O'Brien's",   "back\\slash\\",        "semi;colon'); DROP TABLE qv_object;--",
        "\"quoted\"",  "caf\xE9 \xFC\x80\x9F", "%s%d%n",
        "x' OR '1'='1"};
    int n = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        HQVOBJ lib = 0;
        ASSERT_EQ(QVObjectCreate(name, "Library", 0, 0, &lib), 0);
        HQVOBJ unit = 0;
        ASSERT_EQ(QVObjectCreate(name, "Diagram", lib, 0, &unit), 0);
        const uint32_t libId = QVObjectId(lib), unitId = QVObjectId(unit);
        // Read back through a fresh object.
        HQVOBJ again = 0;
        ASSERT_EQ(QVObjectAllocateClosed(unitId, repo, &again), 0);
        EXPECT_STREQ(QVObjectName(again), name);
        QVObjectDrop(again);
        // A find by name with the doubled quotes the callers send.
        struct Lookup {
            static int Find(void*, const char* param, char* buffer, int size) {
                std::string v;
                if (std::strcmp(param, "%Library_Id") == 0)
                    v = std::to_string(Current().lib);
                else if (std::strcmp(param, "%Parent_Id") == 0)
                    v = std::to_string(Current().lib);
                else if (std::strcmp(param, "%Diagram_Name") == 0) {
                    for (const char* p = Current().name; *p; ++p) {
                        v += *p;
                        if (*p == '\'') v += '\'';
                    }
                } else
                    return 0;
                if (static_cast<int>(v.size()) >= size) return 0;
                std::memcpy(buffer, v.c_str(), v.size() + 1);
                return 1;
            }
            struct State {
                uint32_t lib;
                const char* name;
            };
            static State& Current() {
                static State s;
                return s;
            }
        };
        Lookup::Current() = {libId, name};
        HRTM found = QVQueryExecute(repo, "Library Find Diagram", 0, Lookup::Find, 10);
        ASSERT_NE(found, 0u);
        ASSERT_EQ(rtm_get_nrows(found), 1u);
        EXPECT_EQ(static_cast<uint32_t>(rtm_row_val(0, rtm_nth_row(found, 0))), unitId);
        rtm_delete(found);
        // Rename to the name with a suffix and back.
        const std::string renamed = std::string(name) + "'2";
        EXPECT_EQ(QVObjectRename(unit, renamed.c_str()), 0);
        HRTM map =
            QVQueryExecute(repo, "Library Trees",
                           reinterpret_cast<uintptr_t>("Repository Map To Diagrams"), nullptr, 20);
        ASSERT_NE(map, 0u);
        const int nameCol = rtm_col_index(map, "Name");
        bool seen = false;
        for (UINT r = 0; r < rtm_get_nrows(map); ++r)
            seen = seen || renamed == reinterpret_cast<const char*>(
                                          rtm_row_val(nameCol, rtm_nth_row(map, r)));
        EXPECT_TRUE(seen);
        rtm_delete(map);
        for (HQVOBJ h : {unit, lib}) {
            QVObjectClose(h);
            QVObjectDrop(h);
        }
        n += 2;
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object"), std::to_string(std::stol(tables) + n));
    if (kind != Kind::kPostgres) {
        EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE name LIKE 'O%Brien%' ORDER BY name"),
                  "O'Brien's\nO'Brien's'2");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConnectTest, AllKinds(), KindName);

// --- Uses and handles (no server needed) ----------------------------------------------------
int g_freed = 0;

class CountedUnit : public CQVObject, public CQVPersistenceUnit {
  public:
    CountedUnit() : CQVObject(QV_CLASS_DIAGRAM, "unit", nullptr, 0) {}
    ~CountedUnit() override { ++g_freed; }
    CQVObject* GetUnitObject() override { return this; }
};

class CountedRepository : public CQVPluginRepository {
  public:
    CountedRepository() : CQVPluginRepository("counted", nullptr) {}
    ~CountedRepository() override { ++g_freed; }
};

class CountedEntity : public CQVObject {
  public:
    explicit CountedEntity(CQVObject* context) : CQVObject(QV_CLASS_ENTITY, "entity", context, 0) {}
    ~CountedEntity() override { ++g_freed; }
};

TEST(UsesTest, DropReturnsUsesLeftAndFreesWhole) {
    g_freed = 0;
    CQVObject* o = new CountedRepository;
    EXPECT_EQ(o->AddUse(), 2);
    EXPECT_EQ(o->Drop(), 1);
    EXPECT_EQ(g_freed, 0);
    EXPECT_EQ(o->Drop(), 0);
    EXPECT_EQ(g_freed, 1);

    // Freeing through the unit's handler part runs the whole destructor.
    CQVPersistenceUnit* unit = new CountedUnit;
    delete unit;
    EXPECT_EQ(g_freed, 2);

    // Children hold no use of their container and go with it; one with a use elsewhere
    // survives without its context.
    CountedUnit* container = new CountedUnit;
    CountedEntity* a = new CountedEntity(container);
    CountedEntity* b = new CountedEntity(container);
    EXPECT_EQ(container->GetChildCount(), 2);
    b->AddUse();
    EXPECT_EQ(container->Drop(), 0);
    EXPECT_EQ(g_freed, 4); // the unit and a
    EXPECT_EQ(b->GetContext(), nullptr);
    (void)a;
    EXPECT_EQ(b->Drop(), 0);
    EXPECT_EQ(g_freed, 5);
}

TEST(UsesTest, StaleAndWrongKindHandlesGive40) {
    HQVOBJ list = 0, element = 0, it = 0;
    ASSERT_EQ(QVListObjectAllocate("User", "Users", &list), 0);
    ASSERT_EQ(QVObjectAllocate("Someone", "User", list, &element), 0);
    EXPECT_NE(list & QV_HANDLE_BIT, 0u);
    EXPECT_EQ(QVObjectSize(list), 1u);
    const HQVOBJ lent = QVObjectSelect(list, 0);
    EXPECT_STREQ(QVObjectName(lent), "Someone");
    EXPECT_EQ(QVObjectDrop(lent), 40) << "a lent handle is not released by its borrower";
    ASSERT_EQ(QVIteratorCreate(list, 1, &it), 0);
    EXPECT_EQ(QVIteratorFirst(it), lent);
    EXPECT_EQ(QVIteratorNext(it), 0u);
    EXPECT_EQ(QVObjectOpen(it, 2), 40) << "an iterator is not an object";
    EXPECT_EQ(QVIteratorFirst(list), 0u) << "an object is not an iterator";
    EXPECT_EQ(QVObjectDrop(it), 0);
    EXPECT_EQ(QVIteratorNext(it), 0u);
    EXPECT_EQ(QVObjectDrop(element), 0);
    EXPECT_EQ(QVObjectDrop(element), 40);
    EXPECT_STREQ(QVObjectName(lent), "Someone") << "the list still holds its element";
    EXPECT_EQ(QVObjectDrop(list), 0);
    EXPECT_EQ(QVObjectName(lent), nullptr) << "the element died with its list";
    EXPECT_EQ(QVObjectClose(lent), 40);
    EXPECT_EQ(CQVObject::Deref(lent, QV_CLASS_ANY), nullptr);
    // Objects and handles left behind are freed at shutdown (LeakSanitizer checks).
    HQVOBJ forgotten = 0;
    ASSERT_EQ(QVObjectAllocate("Forgotten", "Library", 0, &forgotten), 0);
    EXPECT_EQ(QVShutdown(), 0);
    EXPECT_EQ(QVObjectName(forgotten), nullptr);
}

} // namespace
} // namespace omtest
