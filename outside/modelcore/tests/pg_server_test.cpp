// What only the PostgreSQL server does: tablespaces and roles in the templates, notices, the
// repository's own errors, a failed transaction that cannot be committed, the planner's cost of a
// random page for a session, and a bulk copy whose chunk of rows the client library refused.
#include <cstring>

#include "fixture.h"

namespace mctest {
namespace {

class PostgresTest : public ServerTest {
  protected:
    void TearDown() override {
        AppServerSetStepHook(nullptr);
        ServerTest::TearDown();
    }
};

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

// The step hook of the bulk-copy test: the n-th chunk of rows from now is refused, as the client
// library refuses one it cannot take.
int g_chunksLeft = 0;
int RefuseChunk(const char* step) {
    if (std::strcmp(step, "copy data") != 0) return 0;
    return --g_chunksLeft == 0 ? 1 : 0;
}

// A chunk refused in the middle of a batch or at its end fails the whole batch: nothing of it is
// stored or counted, whatever rows were answered as sent, and the next batch copies afresh.
TEST_P(PostgresTest, ABulkCopyBatchWithARefusedChunkKeepsNone) {
    struct Case {
        int flag;    // 1: each batch commits itself; 0: the rows join the caller's transaction
        int refused; // the chunk refused (rows of 1 KiB: some 64 to a chunk)
    };
    const Case cases[] = {{1, 1}, {1, 2}, {1, 3}, {0, 1}, {0, 3}};
    const int rows = 150; // two full chunks, and the rest sent at the batch's end
    for (const Case& c : cases) {
        const std::string table = "c" + std::to_string(c.flag) + "_" + std::to_string(c.refused);
        SCOPED_TRACE(table);
        ASSERT_EQ(Run("CREATE TABLE " + table + " (id INTEGER, t TEXT)"), 0);
        ASSERT_EQ(AppServerBulkCopyInit(conn, table.c_str(), c.flag), 0);
        int32_t id = 0;
        char text[1024];
        std::memset(text, 'x', sizeof text - 1);
        text[sizeof text - 1] = '\0';
        ASSERT_EQ(AppServerBulkCopyBind(conn, &id, nullptr, "id", APPSERVER_INT, 4, 1), 0);
        ASSERT_EQ(AppServerBulkCopyBind(conn, text, nullptr, "t", APPSERVER_TEXT, 1024, 2), 0);
        g_chunksLeft = c.refused;
        AppServerSetStepHook(RefuseChunk);
        int answered = 0;
        for (id = 0; id < rows; ++id)
            answered += AppServerBulkCopySend(conn) == 0;
        Errors().clear();
        EXPECT_EQ(AppServerBulkCopyBatch(conn), -1) << answered << " rows answered as sent";
        EXPECT_FALSE(Errors().empty());
        AppServerSetStepHook(nullptr);
        if (c.flag == 0) {
            EXPECT_NE(AppServerCommit(conn), 0); // the failed COPY failed it
        }
        EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM " + table), "0");

        for (id = 0; id < 3; ++id)
            ASSERT_EQ(AppServerBulkCopySend(conn), 0);
        EXPECT_EQ(AppServerBulkCopyBatch(conn), 3);
        EXPECT_EQ(AppServerBulkCopyDone(conn), 3);
        EXPECT_EQ(AppServerCommit(conn), 0);
        EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM " + table), "3");
    }
}

INSTANTIATE_TEST_SUITE_P(Postgres, PostgresTest, ::testing::Values(Kind::kPostgres), ParamName);

} // namespace
} // namespace mctest
