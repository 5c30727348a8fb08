// A connection opened beside a live one (ConnectAppServerSibling): the live connection's login on
// the same server without a second password check, and everything else a connect checks and sets
// up, on every kind of server.
#include <cstring>
#include <filesystem>

#include "fixture.h"

namespace mctest {
namespace {

const auto* const kCluster = ::testing::AddGlobalTestEnvironment(new pgtest::ClusterEnvironment);

class SiblingTest : public ServerTest {
  protected:
    // A new connection of `serverType` (this test's type when null) logged in beside live; 0 when
    // that fails (the handle is closed then).
    HAPPCONN Sibling(HAPPCONN live, void* serverType = nullptr) {
        HAPPCONN c = 0;
        if (InitAppServer(&c, serverType ? serverType : type, OnError, OnMessage) != 0) return 0;
        if (ConnectAppServerSibling(c, live) != 0) {
            EXPECT_EQ(IsAppServerConnected(c), 0);
            CloseAppServer(c);
            return 0;
        }
        opened.push_back(c);
        return c;
    }
};

TEST_P(SiblingTest, TakesTheLiveLoginAndServerWithoutCheckingThePasswordAgain) {
    // A SQLite server checks the stored hash at every connect; a PostgreSQL server checks its
    // logins itself.
    const unsigned long checksPerConnect = kind == Kind::kPostgres ? 0 : 1;
    const unsigned long before = AppServerPasswordChecks();
    const HAPPCONN fresh = Connect(kLogin, kPassword);
    ASSERT_NE(fresh, 0u);
    ASSERT_EQ(AppServerPasswordChecks() - before, checksPerConnect);

    const HAPPCONN sibling = Sibling(conn);
    ASSERT_NE(sibling, 0u);
    EXPECT_EQ(AppServerPasswordChecks() - before, checksPerConnect) << "no second check";
    EXPECT_NE(IsAppServerConnected(sibling), 0);
    const APPSERVERINFO* info = AppServerGetInfo(sibling);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->user, kLogin);
    EXPECT_EQ(info->server, server);
    // It starts where a connect starts, whichever database the live connection has open.
    EXPECT_STREQ(AppServerGetDatabase(sibling), AppServerGetDatabase(fresh));
    EXPECT_STREQ(GetAppOdbcDefaultDB(sibling), GetAppOdbcDefaultDB(fresh));

    // A connection of its own to the same data: it sees what the live one committed, and a
    // transaction of its own does not hold the live one up.
    ASSERT_EQ(Run("CREATE TABLE shared_t (x INTEGER); INSERT INTO shared_t VALUES (7)"), 0);
    if (kind == Kind::kSqliteDirectory) {
        ASSERT_EQ(OpenAppServerDatabase(sibling, database.c_str()), 0);
    }
    EXPECT_EQ(Scalar(sibling, "SELECT x FROM shared_t"), "7");
    ASSERT_EQ(AppServerBeginTransaction(sibling), 0);
    ASSERT_EQ(ExecuteAppServerCommand(sibling, "INSERT INTO shared_t VALUES (8)", 0), 0);
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM shared_t"), "1");
    ASSERT_EQ(AppServerCommit(sibling), 0);
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM shared_t"), "2");

    // The sibling outlives the connection it was opened beside.
    ASSERT_EQ(CloseAppServer(conn), 0);
    EXPECT_EQ(Scalar(sibling, "SELECT count(*) FROM shared_t"), "2");
}

TEST_P(SiblingTest, HasTheLiveLoginsRightsAndSessionSettings) {
    if (kind != Kind::kPostgres) GTEST_SKIP() << "SQLite logins have no rights or settings";
    // Creating roles needs a right the test login lacks and the superuser has; each sibling has
    // the right of the login it was opened beside.
    const HAPPCONN plain = Sibling(conn);
    const HAPPCONN super = Sibling(PgAdmin());
    ASSERT_NE(plain, 0u);
    ASSERT_NE(super, 0u);
    EXPECT_EQ(Scalar(plain, "SELECT session_user"), kLogin);
    EXPECT_EQ(Scalar(super, "SELECT session_user"), pgtest::SharedCluster().Superuser());
    EXPECT_NE(AppServerCreateLogin(plain, "sibling_made", "pw-1"), 0);
    EXPECT_EQ(AppServerCreateLogin(super, "sibling_made", "pw-1"), 0);
    ExecuteAppServerCommand(PgAdmin(), "DROP ROLE sibling_made", 0);

    // The session is set up as at a connect: the same answers on a fresh connection.
    const HAPPCONN fresh = Connect(kLogin, kPassword);
    ASSERT_NE(fresh, 0u);
    for (const char* setting :
         {"DateStyle", "TimeZone", "standard_conforming_strings", "client_encoding",
          "application_name", "plan_cache_mode", "random_page_cost"}) {
        const std::string show = std::string("SHOW ") + setting;
        EXPECT_EQ(Scalar(plain, show), Scalar(fresh, show)) << setting;
    }
    EXPECT_EQ(Scalar(plain, "SHOW plan_cache_mode"), "force_custom_plan");
}

TEST_P(SiblingTest, IsRefusedWithoutALiveConnectionBeside) {
    HAPPCONN neverConnected = 0;
    ASSERT_EQ(InitAppServer(&neverConnected, type, OnError, OnMessage), 0);
    opened.push_back(neverConnected);
    HAPPCONN failed = 0;
    ASSERT_EQ(InitAppServer(&failed, type, OnError, OnMessage), 0);
    opened.push_back(failed);
    EXPECT_NE(ConnectAppServer(failed, kLogin, "wrong-password", server.c_str()), 0);
    // Connected once, then logged in again with a wrong password: no longer connected.
    const HAPPCONN disconnected = Connect(kLogin, kPassword);
    ASSERT_NE(disconnected, 0u);
    EXPECT_NE(ConnectAppServer(disconnected, kLogin, "wrong-password", server.c_str()), 0);
    const HAPPCONN closed = Connect(kLogin, kPassword);
    ASSERT_NE(closed, 0u);
    ASSERT_EQ(CloseAppServer(closed), 0);

    struct Case {
        const char* what;
        HAPPCONN live;
    } cases[] = {{"never connected", neverConnected},
                 {"failed to connect", failed},
                 {"disconnected", disconnected},
                 {"closed", closed},
                 {"no handle", 0}};
    for (const Case& c : cases) {
        Errors().clear();
        EXPECT_EQ(Sibling(c.live), 0u) << c.what;
        EXPECT_TRUE(ErrorSeen(APPSERVER_ERR_NOT_CONNECTED)) << c.what;
    }

    // Not beside itself, even when connected: the connection is left disconnected.
    const HAPPCONN self = Connect(kLogin, kPassword);
    ASSERT_NE(self, 0u);
    Errors().clear();
    EXPECT_NE(ConnectAppServerSibling(self, self), 0);
    EXPECT_TRUE(ErrorSeen(APPSERVER_ERR_NOT_CONNECTED));
    EXPECT_EQ(IsAppServerConnected(self), 0);

    // Not beside a connection of another server type.
    void* other = FindServerTypeByName(kind == Kind::kPostgres ? "SQLite" : "PostgreSQL");
    Errors().clear();
    EXPECT_EQ(Sibling(conn, other), 0u);
    EXPECT_TRUE(ErrorSeen(APPSERVER_ERR_ARGUMENT));
}

TEST_P(SiblingTest, StillChecksTheLoginAndTheServer) {
    // A login that may no longer log in cannot open a sibling either.
    if (kind == Kind::kPostgres) {
        ASSERT_EQ(AppServerCreateLogin(PgAdmin(), "leaving", "pw-2"), 0);
    } else {
        ASSERT_EQ(AppServerCreateLogin(conn, "leaving", "pw-2"), 0);
    }
    const HAPPCONN leaving = Connect("leaving", "pw-2");
    ASSERT_NE(leaving, 0u);
    ASSERT_NE(Sibling(leaving), 0u);
    if (kind == Kind::kPostgres) {
        ASSERT_EQ(ExecuteAppServerCommand(PgAdmin(), "ALTER ROLE leaving NOLOGIN", 0), 0);
    } else {
        // The login store is the server's catalogue, where a fresh connection starts.
        const HAPPCONN catalogue = Connect(kLogin, kPassword);
        ASSERT_NE(catalogue, 0u);
        ASSERT_EQ(Scalar(catalogue, "SELECT count(*) FROM modelcore_logins WHERE name = 'leaving'"),
                  "1");
        ASSERT_EQ(ExecuteAppServerCommand(catalogue,
                                          "DELETE FROM modelcore_logins WHERE name = 'leaving'", 0),
                  0);
    }
    Errors().clear();
    EXPECT_EQ(Sibling(leaving), 0u);
    EXPECT_FALSE(Errors().empty());
    if (kind != Kind::kPostgres) {
        EXPECT_TRUE(ErrorSeen(APPSERVER_ERR_LOGIN));
    }
    for (const Report& r : Errors())
        EXPECT_EQ(r.text.find("pw-2"), std::string::npos) << r.text;
    if (kind == Kind::kPostgres) {
        ExecuteAppServerCommand(PgAdmin(), "ALTER ROLE leaving LOGIN", 0);
        CloseAppServer(leaving);
        ExecuteAppServerCommand(PgAdmin(), "DROP ROLE leaving", 0);
        return;
    }

    // A SQLite server moved away since the live connection opened it is not there any more.
    std::error_code ec;
    std::filesystem::rename(server, server + ".moved", ec);
    ASSERT_FALSE(ec) << ec.message();
    Errors().clear();
    EXPECT_EQ(Sibling(conn), 0u);
    EXPECT_TRUE(ErrorSeen(APPSERVER_ERR_UNREACHABLE));
    std::filesystem::rename(server + ".moved", server, ec);
}

INSTANTIATE_TEST_SUITE_P(Servers, SiblingTest,
                         ::testing::Values(Kind::kSqliteDirectory, Kind::kSqliteFile,
                                           Kind::kPostgres),
                         ParamName);

} // namespace
} // namespace mctest
