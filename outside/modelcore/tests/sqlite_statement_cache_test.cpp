// A statement run through a call is prepared once per SQLite connection and kept: run again it is
// the same statement, it still sees a changed schema, and kept between runs it holds no lock.
#include <sqlite3.h>

#include <cstring>

#include "fixture.h"
#include "outside/modelcore/procedures.h"

namespace mctest {
namespace {

// (text, OUT statements, OUT runs): how many statements of the text the connection holds and
// how often they have run in all.
int StatementRuns(modelcore::ProcedureCall& call) {
    if (call.ParamCount() < 3 || call.Param(1).kind != modelcore::Value::kText)
        return call.Fail(APPSERVER_ERR_ARGUMENT, "Needs a statement text and two outputs");
    int64_t statements = 0, runs = 0;
    for (sqlite3_stmt* s = sqlite3_next_stmt(call.Database(), nullptr); s;
         s = sqlite3_next_stmt(call.Database(), s))
        if (call.Param(1).bytes == sqlite3_sql(s)) {
            ++statements;
            runs += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_RUN, 0);
        }
    call.SetOutput(2, modelcore::Value::Int(statements));
    call.SetOutput(3, modelcore::Value::Int(runs));
    return 0;
}

class SqliteStatementCacheTest : public ServerTest {
  protected:
    void SetUp() override {
        modelcore::RegisterSqliteProcedure("test_statement_runs", StatementRuns);
        ServerTest::SetUp();
    }

    // Runs sql with one integer parameter and gives the first column of its first row (or
    // "<none>"), reading the rest of the rows only when readAll.
    std::string Call(const std::string& sql, int32_t value, bool readAll = true) {
        return CallFirst(conn, sql, value, readAll);
    }

    // The statements of sql the connection holds and their runs, as "statements/runs".
    std::string Kept(const std::string& sql) {
        long last = 0;
        int32_t statements = -1, runs = -1;
        if (AppServerInitCall(conn, "test_statement_runs") != 0 ||
            AppServerSetParam(conn, 1, APPSERVER_TEXT, sql.c_str(), -1, &last) != 0 ||
            AppServerSetParam(conn, 2, APPSERVER_INT | APPSERVER_OUTPUT, nullptr, 4, &last) != 0 ||
            AppServerSetParam(conn, 3, APPSERVER_INT | APPSERVER_OUTPUT, nullptr, 4, &last) != 0 ||
            AppServerCallExecute(conn) != 0 ||
            AppServerSPReturn(conn, 2, APPSERVER_INT, &statements, sizeof statements) != 0 ||
            AppServerSPReturn(conn, 3, APPSERVER_INT, &runs, sizeof runs) != 0)
            return "<failed>";
        AppServerCallEnd(conn);
        return std::to_string(statements) + "/" + std::to_string(runs);
    }
};

TEST_P(SqliteStatementCacheTest, AStatementIsPreparedOncePerConnection) {
    ASSERT_EQ(Run("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"), 0);
    const std::string insert = "INSERT INTO t (id, name) VALUES (?, 'n')";
    const std::string select = "SELECT id * 10 FROM t WHERE id >= ? ORDER BY id";
    for (int32_t id = 1; id <= 3; ++id)
        ASSERT_EQ(Call(insert, id), "<none>") << id;
    EXPECT_EQ(Kept(insert), "1/3");
    EXPECT_EQ(Call(select, 2), "20");
    EXPECT_EQ(Call(select, 1), "10");
    EXPECT_EQ(Kept(select), "1/2");

    // A failed run (a key taken) keeps its statement usable.
    EXPECT_EQ(Call(insert, 2), "<failed>");
    EXPECT_EQ(Call(insert, 4), "<none>");
    EXPECT_EQ(Kept(insert), "1/5");

    // Another database of the server is another handle with statements of its own.
    if (kind == Kind::kSqliteDirectory) {
        ASSERT_EQ(Run("CREATE DATABASE other"), 0);
        ASSERT_EQ(OpenAppServerDatabase(conn, "other"), 0);
        EXPECT_EQ(Kept(insert), "0/0");
        ASSERT_EQ(Run("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"), 0);
        EXPECT_EQ(Call(insert, 7), "<none>");
        EXPECT_EQ(Call(select, 0), "70");
    }
}

TEST_P(SqliteStatementCacheTest, AKeptStatementSeesTheSchemaAndHoldsNoLock) {
    ASSERT_EQ(Run("CREATE TABLE t (id INTEGER PRIMARY KEY)"), 0);
    ASSERT_EQ(Run("INSERT INTO t VALUES (1), (2), (3)"), 0);
    const std::string select = "SELECT * FROM t WHERE id >= ? ORDER BY id";
    EXPECT_EQ(Call(select, 1), "1");

    // A column added since: the kept statement gives it too.
    ASSERT_EQ(Run("ALTER TABLE t ADD COLUMN extra TEXT DEFAULT 'x'"), 0);
    ASSERT_EQ(AppServerInitCall(conn, select.c_str()), 0);
    long last = 0;
    const int32_t from = 2;
    ASSERT_EQ(AppServerSetParam(conn, 1, APPSERVER_INT, &from, 4, &last), 0);
    ASSERT_EQ(AppServerCallExecute(conn), 0);
    EXPECT_EQ(AppServerGetRetColsNum(conn), 2);
    AppServerCallEnd(conn);

    // A table dropped and made again under the same name.
    ASSERT_EQ(Run("DROP TABLE t"), 0);
    EXPECT_EQ(Call(select, 1), "<failed>");
    ASSERT_EQ(Run("CREATE TABLE t (id INTEGER PRIMARY KEY)"), 0);
    ASSERT_EQ(Run("INSERT INTO t VALUES (5)"), 0);
    EXPECT_EQ(Call(select, 1), "5");

    // Left after its first row, the statement is reset when the call ends: another connection
    // writes and commits at once instead of waiting for a read that is long over.
    ASSERT_EQ(Run("INSERT INTO t VALUES (6)"), 0);
    EXPECT_EQ(Call(select, 1, false), "5");
    const HAPPCONN other = Connect(kLogin, kPassword);
    ASSERT_NE(other, 0u);
    if (kind == Kind::kSqliteDirectory) {
        ASSERT_EQ(OpenAppServerDatabase(other, "work"), 0);
    }
    ASSERT_EQ(AppServerBeginTransaction(other), 0);
    ASSERT_EQ(ExecuteAppServerCommand(other, "INSERT INTO t VALUES (7)", 0), 0);
    EXPECT_EQ(AppServerCommit(other), 0);
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t"), "3");
}

INSTANTIATE_TEST_SUITE_P(Sqlite, SqliteStatementCacheTest,
                         ::testing::Values(Kind::kSqliteDirectory, Kind::kSqliteFile), ParamName);

} // namespace
} // namespace mctest
