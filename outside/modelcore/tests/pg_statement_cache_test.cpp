// A statement run through a call is prepared once per PostgreSQL connection, the second time it
// runs, and kept: run again it is the same statement, and it still gives what the tables and the
// search path hold now, after a change of a table by this connection or another, and a statement
// that cannot be prepared fails as its run would have.
#include "fixture.h"

namespace mctest {
namespace {

class PgStatementCacheTest : public ServerTest {
  protected:
    // Runs sql with one integer parameter on connection c and gives the first column of its first
    // row (or "<none>", "<failed>"), reading the rest of the rows.
    std::string Call(HAPPCONN c, const std::string& sql, int32_t value) {
        return CallFirst(c, sql, value);
    }
    std::string Call(const std::string& sql, int32_t value) { return Call(conn, sql, value); }

    // The statements of the connection prepared from the text (markers as $n) and their runs, as
    // "statements/runs".
    std::string Kept(const std::string& numbered) {
        std::string quoted;
        for (char ch : numbered)
            quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
        return Scalar(conn, "SELECT count(*) || '/' || coalesce(sum(generic_plans + custom_plans), "
                            "0) FROM pg_prepared_statements WHERE statement = '" +
                                quoted + "'");
    }
};

TEST_P(PgStatementCacheTest, AStatementIsPreparedOncePerConnection) {
    // The first run of a text is sent as it is; from the second it is prepared.
    ASSERT_EQ(Run("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"), 0);
    for (int32_t id = 1; id <= 3; ++id)
        ASSERT_EQ(Call("INSERT INTO t (id, name) VALUES (?, 'n')", id), "<none>") << id;
    EXPECT_EQ(Kept("INSERT INTO t (id, name) VALUES ($1, 'n')"), "1/2");
    EXPECT_EQ(Call("SELECT id + 10 FROM t WHERE id >= ? ORDER BY id", 2), "12");
    EXPECT_EQ(Call("SELECT id + 10 FROM t WHERE id >= ? ORDER BY id", 1), "11");
    EXPECT_EQ(Kept("SELECT id + 10 FROM t WHERE id >= $1 ORDER BY id"), "1/1");

    // A failed run (a key taken) keeps its statement usable, in a transaction and out of one. In
    // a transaction the write goes ahead of its answer, and its failure fails the commit.
    EXPECT_EQ(Call("INSERT INTO t (id, name) VALUES (?, 'n')", 2), "<failed>");
    EXPECT_EQ(Call("INSERT INTO t (id, name) VALUES (?, 'n')", 4), "<none>");
    ASSERT_EQ(AppServerBeginTransaction(conn), 0);
    EXPECT_EQ(Call("INSERT INTO t (id, name) VALUES (?, 'n')", 5), "<none>");
    EXPECT_EQ(Call("INSERT INTO t (id, name) VALUES (?, 'n')", 5), "<none>");
    EXPECT_NE(AppServerCommit(conn), 0);
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t WHERE id = 5"), "0");
    EXPECT_EQ(Call("INSERT INTO t (id, name) VALUES (?, 'n')", 6), "<none>");
    EXPECT_EQ(Kept("INSERT INTO t (id, name) VALUES ($1, 'n')"), "1/7");
    // Each run is planned with its values and the table as it is then, never with a plan made
    // once for the table of the first runs.
    EXPECT_EQ(Scalar(conn, "SELECT sum(generic_plans) FROM pg_prepared_statements"), "0");

    // What selects every column is never kept: its columns are the table's of the moment.
    EXPECT_EQ(Call("SELECT * FROM t WHERE id = ?", 1), "1");
    EXPECT_EQ(Kept("SELECT * FROM t WHERE id = $1"), "0/0");
}

TEST_P(PgStatementCacheTest, AKeptStatementFollowsTablesAndTheSearchPath) {
    ASSERT_EQ(Run("CREATE TABLE t (id INTEGER, v INTEGER); INSERT INTO t VALUES (1, 10)"), 0);
    const std::string select = "SELECT v FROM t WHERE id = ?";
    EXPECT_EQ(Call(select, 1), "10");

    // The column's type changed by this connection, in a transaction: the statement still runs.
    ASSERT_EQ(AppServerBeginTransaction(conn), 0);
    ASSERT_EQ(Run("ALTER TABLE t ALTER COLUMN v TYPE TEXT USING 'ten'"), 0);
    EXPECT_EQ(Call(select, 1), "ten");
    ASSERT_EQ(AppServerCommit(conn), 0);

    // Changed by another connection: a call outside a transaction runs it afresh.
    EXPECT_EQ(Call(select, 1), "ten");
    const HAPPCONN other = Connect(kLogin, kPassword);
    ASSERT_NE(other, 0u);
    ASSERT_EQ(ExecuteAppServerCommand(other, "ALTER TABLE t ALTER COLUMN v TYPE BIGINT USING 7", 0),
              0);
    EXPECT_EQ(Call(select, 1), "7");
    EXPECT_TRUE(Errors().empty()) << Errors().back().text;

    // And in a transaction that has begun (it holds no lock on the table yet, so the change is
    // not held up): the kept statement is not run there, the text runs as it is.
    ASSERT_EQ(Run("CREATE TABLE u (x INTEGER)"), 0);
    for (const char* type : {"TEXT", "INTEGER"}) {
        EXPECT_EQ(Call(select, 1), "7");
        ASSERT_EQ(AppServerBeginTransaction(conn), 0);
        EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM u"), "0");
        ASSERT_EQ(
            ExecuteAppServerCommand(
                other,
                (std::string("ALTER TABLE t ALTER COLUMN v TYPE ") + type + " USING 7").c_str(), 0),
            0);
        EXPECT_EQ(Call(select, 1), "7") << type;
        EXPECT_EQ(AppServerCommit(conn), 0) << type;
        EXPECT_TRUE(Errors().empty()) << Errors().back().text;
    }

    // A table found through the search path: the path set since decides which.
    ASSERT_EQ(Run("CREATE SCHEMA a; CREATE SCHEMA b; CREATE TABLE a.s (v TEXT); "
                  "CREATE TABLE b.s (v TEXT); INSERT INTO a.s VALUES ('in a'); "
                  "INSERT INTO b.s VALUES ('in b')"),
              0);
    const std::string fromS = "SELECT v FROM s WHERE ? = 1";
    ASSERT_EQ(Run("SET search_path TO a"), 0);
    EXPECT_EQ(Call(fromS, 1), "in a");
    ASSERT_EQ(AppServerBeginTransaction(conn), 0);
    ASSERT_EQ(Run("SET LOCAL search_path TO b"), 0);
    EXPECT_EQ(Call(fromS, 1), "in b");
    ASSERT_EQ(AppServerCommit(conn), 0);
    EXPECT_EQ(Call(fromS, 1), "in a");
}

TEST_P(PgStatementCacheTest, AStatementThatCannotBePreparedFailsAsItsRunWould) {
    ASSERT_EQ(Run("CREATE TABLE t (id INTEGER PRIMARY KEY)"), 0);
    // Outside a transaction the failed preparation is the command's own failure.
    EXPECT_EQ(Call("SELECT id FROM missing WHERE id = ?", 1), "<failed>");
    Errors().clear();
    EXPECT_EQ(Call("SELECT id FROM missing WHERE id = ?", 1), "<failed>");
    ASSERT_FALSE(Errors().empty());
    EXPECT_EQ(Errors().front().text, "relation \"missing\" does not exist");

    // In a transaction a write goes ahead of its answer: the failure, of its run or of its
    // preparation (the text run a second time), fails the commit with the server's error.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_EQ(AppServerBeginTransaction(conn), 0);
        EXPECT_EQ(Call("INSERT INTO t VALUES (?)", 1), "<none>");
        Errors().clear();
        EXPECT_EQ(Call("INSERT INTO missing VALUES (?)", 1), "<none>");
        EXPECT_NE(AppServerCommit(conn), 0);
        ASSERT_FALSE(Errors().empty());
        EXPECT_EQ(Errors().front().text, "relation \"missing\" does not exist");
        EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t"), "0");
    }

    // The table made since: the same text now runs.
    ASSERT_EQ(Run("CREATE TABLE missing (id INTEGER)"), 0);
    EXPECT_EQ(Call("INSERT INTO missing VALUES (?)", 1), "<none>");
    EXPECT_EQ(Call("INSERT INTO t VALUES (?)", 1), "<none>");
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t"), "1");
}

INSTANTIATE_TEST_SUITE_P(Postgres, PgStatementCacheTest, ::testing::Values(Kind::kPostgres),
                         ParamName);

} // namespace
} // namespace mctest
