// Writes of a PostgreSQL transaction go to the server ahead of their answers: they land in order
// before anything that reads, and a write that fails, anywhere among them, fails the command that
// collects their answers (a read, a command, the commit), and the transaction keeps none of its
// rows; the connection and its kept statements serve the next transaction as before.
#include "fixture.h"

namespace mctest {
namespace {

class PgWritePipelineTest : public ServerTest {
  protected:
    // Runs sql with integer parameters through a call on the test connection: 0 when the call
    // succeeded, else 1.
    int Write(const std::string& sql, std::initializer_list<int32_t> values) {
        long last = 0;
        if (AppServerInitCall(conn, sql.c_str()) != 0) return 1;
        int n = 0;
        for (int32_t value : values)
            if (AppServerSetParam(conn, ++n, APPSERVER_INT, &value, 4, &last) != 0) return 1;
        const int rc = AppServerCallExecute(conn);
        AppServerCallEnd(conn);
        return rc == 0 ? 0 : 1;
    }

    // The first column of the first row of a query with one integer parameter, as text, or
    // "<failed>".
    std::string Read(const std::string& sql, int32_t value) {
        return CallFirst(conn, sql, value, false);
    }

    bool HasError(const std::string& text) const {
        for (const Report& r : Errors())
            if (r.text.find(text) != std::string::npos) return true;
        return false;
    }

    static constexpr const char* kInsert = "INSERT INTO t (id, v) VALUES (?, ?)";
};

TEST_P(PgWritePipelineTest, WritesLandInOrderBeforeWhatReads) {
    ASSERT_EQ(Run("CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER NOT NULL)"), 0);
    // More writes than go ahead at once; each update reads what the writes before it left.
    const int rows = 2500;
    ASSERT_EQ(AppServerBeginTransaction(conn), 0);
    for (int32_t id = 1; id <= rows; ++id)
        ASSERT_EQ(Write(kInsert, {id, id}), 0) << id;
    for (int32_t id = 1; id <= rows; ++id)
        ASSERT_EQ(Write("UPDATE t SET v = v * 2 WHERE id = ?", {id}), 0) << id;
    ASSERT_EQ(Write("DELETE FROM t WHERE id > ?", {rows - 10}), 0);
    EXPECT_EQ(Read("SELECT sum(v) FROM t WHERE id <= ?", rows), std::to_string(2490 * 2491));
    ASSERT_EQ(Write("UPDATE t SET v = 0 WHERE id = ?", {1}), 0);
    // A read of many rows behind writes gives them all, in order, with their values.
    ASSERT_EQ(Write("UPDATE t SET v = -1 WHERE id = ?", {2}), 0);
    {
        long last = 0;
        int32_t bound = 3;
        int32_t id = 0, v = 0;
        ASSERT_EQ(AppServerInitCall(conn, "SELECT id, v FROM t WHERE id <= ? ORDER BY id"), 0);
        ASSERT_EQ(AppServerSetParam(conn, 1, APPSERVER_INT, &bound, 4, &last), 0);
        ASSERT_EQ(AppServerCallExecute(conn), 0);
        ASSERT_EQ(AppServerBind(conn, 1, &id, 4, 1, &last), 0);
        ASSERT_EQ(AppServerBind(conn, 2, &v, 4, 1, &last), 0);
        std::string rowsRead;
        while (AppServerFetchRow(conn) == 0)
            rowsRead += std::to_string(id) + ":" + std::to_string(v) + " ";
        AppServerCallEnd(conn);
        EXPECT_EQ(rowsRead, "1:0 2:-1 3:6 ");
    }
    ASSERT_EQ(Write("UPDATE t SET v = 4 WHERE id = ?", {2}), 0);
    // A write that returns rows is answered at once, behind the writes before it.
    EXPECT_EQ(Read("UPDATE t SET v = v + 1 WHERE id = ? RETURNING v", 2), "5");
    ASSERT_EQ(Write("UPDATE t SET v = v - 1 WHERE id = ?", {2}), 0);
    ASSERT_EQ(AppServerCommit(conn), 0);
    EXPECT_EQ(Scalar(conn, "SELECT count(*) || '/' || sum(v) FROM t"),
              "2490/" + std::to_string(2490 * 2491 - 2));
    // Kept writes sent ahead are planned at each run too, with the table as it is then (one
    // planned once while the table was small would scan it whole once it grew).
    EXPECT_EQ(Scalar(conn, "SELECT sum(generic_plans) FROM pg_prepared_statements"), "0");

    // A read that fails by itself behind writes fails with its own error, and the transaction
    // keeps nothing.
    ASSERT_EQ(AppServerBeginTransaction(conn), 0);
    ASSERT_EQ(Write(kInsert, {9001, 1}), 0);
    EXPECT_EQ(Read("SELECT no_such_column FROM t WHERE id = ?", 1), "<failed>");
    EXPECT_TRUE(HasError("no_such_column")) << Errors().front().text;
    EXPECT_NE(AppServerCommit(conn), 0);
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t WHERE id = 9001"), "0");
    Errors().clear();

    // Writes sent ahead and then rolled back leave nothing.
    ASSERT_EQ(AppServerBeginTransaction(conn), 0);
    ASSERT_EQ(Write("DELETE FROM t WHERE id > ?", {0}), 0);
    ASSERT_EQ(Write(kInsert, {9000, 1}), 0);
    ASSERT_EQ(AppServerRollback(conn), 0);
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t"), "2490");
    EXPECT_TRUE(Errors().empty()) << Errors().front().text;
}

TEST_P(PgWritePipelineTest, AFailedWriteFailsWhatCollectsItAndKeepsNothing) {
    ASSERT_EQ(Run("CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER NOT NULL)"), 0);
    ASSERT_EQ(Run("INSERT INTO t VALUES (0, 0)"), 0);
    struct Failure {
        const char* name;
        int at;            // the failing write comes after this many good ones
        const char* sql;   // the failing write, parameters (id, 0)
        bool runBefore;    // the text ran before in the transaction: it is prepared now
        const char* error; // the server's error
    };
    const Failure failures[] = {
        {"a key taken", 5, "INSERT INTO t (id, v) VALUES (? * 0, ?)", false, "duplicate key value"},
        {"a null, first run unprepared", 7, "UPDATE t SET v = NULL WHERE id = ? OR ? = 1", false,
         "null value in column"},
        {"a missing table, prepared ahead", 3, "INSERT INTO missing VALUES (?, ?)", true,
         "relation \"missing\" does not exist"},
        {"past the first thousand", 1500, "INSERT INTO t (id, v) VALUES (? * 0, ?)", false,
         "duplicate key value"},
    };
    enum class Collect { kCommit, kRead, kCommand };
    for (const Failure& f : failures)
        for (Collect collect : {Collect::kCommit, Collect::kRead, Collect::kCommand}) {
            SCOPED_TRACE(std::string(f.name) + ", collected by " +
                         (collect == Collect::kCommit ? "the commit"
                          : collect == Collect::kRead ? "a read"
                                                      : "a command"));
            Errors().clear();
            ASSERT_EQ(AppServerBeginTransaction(conn), 0);
            int32_t id = 1;
            if (f.runBefore) {
                // The text runs once in a transaction that then rolls back: its next run is
                // prepared, in the pipeline, and the preparation fails.
                ASSERT_EQ(Write(f.sql, {1, 0}), 0);
                EXPECT_NE(AppServerCommit(conn), 0);
                ASSERT_EQ(AppServerBeginTransaction(conn), 0);
                Errors().clear();
            }
            for (; id <= f.at; ++id)
                ASSERT_EQ(Write(kInsert, {id, id}), 0);
            if (f.sql[0] == 'U')
                ASSERT_EQ(Write(f.sql, {1, 0}), 0);
            else
                ASSERT_EQ(Write(f.sql, {id++, 0}), 0);
            for (int more = 0; more < 3; ++more, ++id)
                ASSERT_EQ(Write(kInsert, {id, id}), 0);
            switch (collect) {
            case Collect::kCommit:
                EXPECT_NE(AppServerCommit(conn), 0);
                break;
            case Collect::kRead:
                EXPECT_EQ(Read("SELECT count(*) FROM t WHERE id >= ?", 0), "<failed>");
                EXPECT_EQ(AppServerRollback(conn), 0);
                break;
            case Collect::kCommand:
                EXPECT_NE(Run("SELECT 1"), 0);
                EXPECT_EQ(AppServerRollback(conn), 0);
                break;
            }
            EXPECT_TRUE(HasError(f.error)) << (Errors().empty() ? "" : Errors().front().text);
            EXPECT_EQ(Scalar(conn, "SELECT count(*) || '/' || sum(v) FROM t"), "1/0");

            // The connection and its kept statements serve the next transaction.
            Errors().clear();
            ASSERT_EQ(AppServerBeginTransaction(conn), 0);
            for (int32_t again = 1; again <= 3; ++again)
                ASSERT_EQ(Write(kInsert, {again, again}), 0);
            ASSERT_EQ(AppServerCommit(conn), 0);
            EXPECT_EQ(Scalar(conn, "SELECT count(*) || '/' || sum(v) FROM t"), "4/6");
            ASSERT_EQ(Run("DELETE FROM t WHERE id > 0"), 0);
            EXPECT_TRUE(Errors().empty()) << Errors().front().text;
        }

    // The statement whose preparation failed is not taken for prepared: once another connection
    // has made its table (which leaves this connection's kept statements), its text runs.
    const HAPPCONN other = Connect(kLogin, kPassword);
    ASSERT_NE(other, 0u);
    ASSERT_EQ(ExecuteAppServerCommand(other, "CREATE TABLE missing (id INTEGER, v INTEGER)", 0), 0);
    ASSERT_EQ(AppServerBeginTransaction(conn), 0);
    for (int32_t id = 1; id <= 3; ++id)
        ASSERT_EQ(Write("INSERT INTO missing VALUES (?, ?)", {id, 0}), 0);
    ASSERT_EQ(AppServerCommit(conn), 0);
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM missing"), "3");
    EXPECT_TRUE(Errors().empty()) << Errors().front().text;
}

INSTANTIATE_TEST_SUITE_P(Postgres, PgWritePipelineTest, ::testing::Values(Kind::kPostgres),
                         ParamName);

} // namespace
} // namespace mctest
