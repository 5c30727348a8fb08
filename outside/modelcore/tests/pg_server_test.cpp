// What only the PostgreSQL server does: tablespaces and roles in the templates, notices, the
// repository's own errors, a failed transaction that cannot be committed, and the planner's cost
// of a random page for a session.
#include "fixture.h"

namespace mctest {
namespace {

class PostgresTest : public ServerTest {};

TEST_P(PostgresTest, TemplatesListTablespacesAndRoles) {
    const std::string location = pgtest::SharedCluster().MakeServerDirectory("space");
    ASSERT_FALSE(location.empty());
    const HAPPCONN admin = PgAdmin();
    ASSERT_EQ(
        ExecuteAppServerCommand(
            admin, ("CREATE TABLESPACE \"odd space\" LOCATION '" + location + "'").c_str(), 0),
        0);
    ASSERT_EQ(ExecuteAppServerCommand(admin, "CREATE ROLE repo_readers NOLOGIN", 0), 0);
    std::vector<std::string> spaces, roles;
    char name[64];
    long last;
    ASSERT_EQ(Run(GetAppServerCommand(type, 5)), 0);
    AppServerBind(conn, 1, name, sizeof name, 2, &last);
    while (AppServerFetchRow(conn) == 0)
        spaces.push_back(name);
    ASSERT_EQ(Run(GetAppServerCommand(type, 16)), 0);
    AppServerBind(conn, 1, name, sizeof name, 2, &last);
    while (AppServerFetchRow(conn) == 0)
        roles.push_back(name);
    EXPECT_EQ(spaces, (std::vector<std::string>{"odd space", "pg_default"}));
    EXPECT_EQ(roles, std::vector<std::string>{"repo_readers"});
    ExecuteAppServerCommand(admin, "DROP TABLESPACE \"odd space\"; DROP ROLE repo_readers", 0);
}

TEST_P(PostgresTest, NoticesAndRepositoryErrorsReachTheHandlers) {
    ASSERT_EQ(Run("DO $$ BEGIN RAISE NOTICE 'half way'; END $$"), 0);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back().text, "half way");
    EXPECT_EQ(Messages().back().severity, 10u);

    EXPECT_EQ(Run("DO $$ BEGIN RAISE EXCEPTION 'no such library' USING ERRCODE = 'QV042'; "
                  "END $$"),
              APPSERVER_FAILED);
    ASSERT_FALSE(Errors().empty());
    EXPECT_EQ(Errors().back().text, "no such library");
    EXPECT_EQ(static_cast<long>(Errors().back().number), GetAppServerFirstError(type) + 42);
    EXPECT_NE(isRqxSqlError(type, static_cast<long>(Errors().back().number)), 0);
}

TEST_P(PostgresTest, AFailedTransactionIsNotCommitted) {
    ASSERT_EQ(Run("CREATE TABLE t (id INTEGER PRIMARY KEY)"), 0);
    ASSERT_EQ(AppServerBeginTransaction(conn), 0);
    ASSERT_EQ(Run("INSERT INTO t VALUES (1)"), 0);
    EXPECT_EQ(Run("INSERT INTO t VALUES (1)"), APPSERVER_FAILED);
    EXPECT_NE(AppServerCommit(conn), 0);
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t"), "0");
}

TEST_P(PostgresTest, ConnectionValuesAreNotParsedAsOptions) {
    const std::string cluster = pgtest::SharedCluster().Server();
    HAPPCONN c = 0;
    ASSERT_EQ(InitAppServer(&c, type, OnError, OnMessage), 0);
    const std::string tricky = cluster + "/" + database + " user=postgres";
    EXPECT_NE(ConnectAppServer(c, kLogin, kPassword, tricky.c_str()), 0);
    EXPECT_TRUE(ErrorSeen(APPSERVER_ERR_NO_DATABASE));
    EXPECT_NE(ConnectAppServer(c, "tester' password='x", kPassword, cluster.c_str()), 0);
    EXPECT_NE(ConnectAppServer(c, kLogin, "x' user='postgres", cluster.c_str()), 0);
    EXPECT_NE(ConnectAppServer(c, kLogin, kPassword, "127.0.0.1:notaport"), 0);
    CloseAppServer(c);
}

// A session on a server left at the default cost of a random page reads in index order at 1.1; a
// cost the administrator chose for the database stays.
TEST_P(PostgresTest, ARandomPageCostsLittleUnlessTheServerChoseItsOwn) {
    EXPECT_EQ(Scalar(conn, "SHOW random_page_cost"), "1.1");
    ASSERT_EQ(
        ExecuteAppServerCommand(
            PgAdmin(), ("ALTER DATABASE " + database + " SET random_page_cost = 2.5").c_str(), 0),
        0);
    const HAPPCONN tuned = Connect(kLogin, kPassword);
    ASSERT_NE(tuned, 0u);
    EXPECT_EQ(Scalar(tuned, "SHOW random_page_cost"), "2.5");
}

INSTANTIATE_TEST_SUITE_P(Postgres, PostgresTest, ::testing::Values(Kind::kPostgres), ParamName);

} // namespace
} // namespace mctest
