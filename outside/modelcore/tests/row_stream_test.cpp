// AppServerStreamRows against every kind of server: the cells of each row as the server gives
// them, the row an executed call read ahead, a row function that stops, and a server error in the
// middle of the rows.
#include <string>
#include <vector>

#include "fixture.h"

namespace mctest {
namespace {

const auto* const kCluster = ::testing::AddGlobalTestEnvironment(new pgtest::ClusterEnvironment);

// A streamed cell as the test keeps it.
struct Seen {
    int kind;
    int64_t integer;
    std::string bytes;
    bool terminated; // text: a NUL byte follows its bytes

    bool operator==(const Seen& o) const {
        return kind == o.kind && integer == o.integer && bytes == o.bytes;
    }
};

struct Sink {
    std::vector<std::vector<Seen>> rows;
    size_t stopAfter = SIZE_MAX; // rows taken before the function asks to stop
};

int Take(void* context, const APPSERVERCELL* cells, int columns) {
    Sink* sink = static_cast<Sink*>(context);
    std::vector<Seen> row;
    for (int i = 0; i < columns; ++i) {
        const APPSERVERCELL& c = cells[i];
        Seen seen{c.kind, c.integer, c.data ? std::string(c.data, c.size) : std::string(), false};
        seen.terminated = c.kind == APPSERVER_CELL_TEXT && c.data && c.data[c.size] == '\0';
        row.push_back(seen);
    }
    sink->rows.push_back(std::move(row));
    return sink->rows.size() >= sink->stopAfter ? 1 : 0;
}

Seen Int(int64_t v) {
    return {APPSERVER_CELL_INT, v, {}, false};
}
Seen Text(const std::string& s) {
    return {APPSERVER_CELL_TEXT, 0, s, true};
}
Seen Bytes(const std::string& s) {
    return {APPSERVER_CELL_BLOB, 0, s, false};
}
Seen Null() {
    return {APPSERVER_CELL_NULL, 0, {}, false};
}

class RowStreamTest : public ServerTest {
  protected:
    void Fill(int rows) {
        ASSERT_EQ(Run("CREATE TABLE t (id BIGINT, name TEXT, data " + Blob() + ")"), 0);
        for (int i = 1; i <= rows; ++i)
            ASSERT_EQ(Run("INSERT INTO t VALUES (" + std::to_string(i) + ", 'n" +
                          std::to_string(i) + "', NULL)"),
                      0);
    }
    // Runs a statement with one integer parameter as a call, as the object model's reads do.
    int Call(const std::string& sql, int64_t value) {
        long last = 0;
        if (AppServerInitCall(conn, sql.c_str()) != 0 ||
            AppServerSetParam(conn, 1, APPSERVER_INT, &value, 8, &last) != 0)
            return -1;
        return AppServerCallExecute(conn);
    }
};

TEST_P(RowStreamTest, HandsEveryCellAsTheServerGaveIt) {
    ASSERT_EQ(Run("CREATE TABLE t (id BIGINT, name TEXT, data " + Blob() + ", n BIGINT)"), 0);
    const std::string bytes = kind == Kind::kPostgres ? "'\\x00ff41'::bytea" : "x'00ff41'";
    ASSERT_EQ(Run("INSERT INTO t VALUES (-9000000000, 'first', " + bytes + ", 7)"), 0);
    ASSERT_EQ(Run("INSERT INTO t VALUES (2, '', NULL, NULL)"), 0);
    ASSERT_EQ(Run("INSERT INTO t VALUES (3, NULL, NULL, 0)"), 0);
    ASSERT_EQ(Run("SELECT id, name, data, n FROM t ORDER BY id"), APPSERVER_OK);
    Sink sink;
    ASSERT_EQ(AppServerStreamRows(conn, Take, &sink), APPSERVER_OK);
    const std::vector<std::vector<Seen>> expected = {
        {Int(-9000000000), Text("first"),
         Bytes(std::string("\0\xff"
                           "A",
                           3)),
         Int(7)},
        {Int(2), Text(""), Null(), Null()},
        {Int(3), Null(), Null(), Int(0)},
    };
    ASSERT_EQ(sink.rows, expected);
    for (const auto& row : sink.rows)
        for (const Seen& cell : row)
            EXPECT_TRUE(cell.kind != APPSERVER_CELL_TEXT || cell.terminated);
    // The result is spent: nothing more comes, and the connection runs the next command.
    Sink after;
    EXPECT_EQ(AppServerStreamRows(conn, Take, &after), APPSERVER_OK);
    EXPECT_TRUE(after.rows.empty());
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t"), "3");
    EXPECT_TRUE(Errors().empty());
}

TEST_P(RowStreamTest, TheRowACallReadAheadComesFirst) {
    Fill(5);
    // An executed statement reads its first row for output parameters; the stream starts there.
    ASSERT_EQ(Call("SELECT id, name FROM t WHERE id > ? ORDER BY id", 2), 0);
    Sink sink;
    ASSERT_EQ(AppServerStreamRows(conn, Take, &sink), APPSERVER_OK);
    ASSERT_EQ(sink.rows.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(sink.rows[i], (std::vector<Seen>{Int(3 + static_cast<int64_t>(i)),
                                                   Text("n" + std::to_string(3 + i))}));
    AppServerCallEnd(conn);
    // A statement without result columns hands nothing and succeeds.
    ASSERT_EQ(Call("UPDATE t SET name = 'x' WHERE id = ?", 1), 0);
    Sink none;
    EXPECT_EQ(AppServerStreamRows(conn, Take, &none), APPSERVER_OK);
    EXPECT_TRUE(none.rows.empty());
    AppServerCallEnd(conn);
}

TEST_P(RowStreamTest, ARowFunctionStopsWithoutSpoilingTheTransaction) {
    Fill(50);
    ASSERT_EQ(AppServerBeginTransaction(conn), 0);
    ASSERT_EQ(Run("INSERT INTO t VALUES (51, 'n51', NULL)"), 0);
    ASSERT_EQ(Call("SELECT id FROM t WHERE id > ? ORDER BY id", 0), 0);
    Sink sink;
    sink.stopAfter = 2;
    EXPECT_EQ(AppServerStreamRows(conn, Take, &sink), APPSERVER_CANCELLED);
    EXPECT_EQ(sink.rows.size(), 2u);
    AppServerCallEnd(conn);
    // The rest was read and dropped, not cancelled on the server: the transaction commits.
    ASSERT_EQ(AppServerCommit(conn), 0);
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t"), "51");
    EXPECT_TRUE(Errors().empty());
}

TEST_P(RowStreamTest, AServerErrorAmidTheRowsFailsTheStream) {
    Fill(5);
    // Row 3 fails as the server computes it, after rows 1 and 2 were handed (a scan of the
    // table without a sort, so that no row is computed before the first is handed).
    const std::string failing =
        kind == Kind::kPostgres
            ? "SELECT id, 1 / (3 - id) FROM t"
            : "SELECT id, CASE WHEN id < 3 THEN id ELSE json('not json ' || id) END FROM t";
    ASSERT_EQ(Run(failing), APPSERVER_OK);
    Sink sink;
    EXPECT_EQ(AppServerStreamRows(conn, Take, &sink), APPSERVER_FAILED);
    EXPECT_EQ(sink.rows.size(), 2u);
    EXPECT_FALSE(Errors().empty());
    // The connection goes on.
    Errors().clear();
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t"), "5");
    EXPECT_TRUE(Errors().empty());
    // Without a row function nothing is read.
    ASSERT_EQ(Run("SELECT id FROM t"), APPSERVER_OK);
    EXPECT_EQ(AppServerStreamRows(conn, nullptr, nullptr), APPSERVER_FAILED);
    EXPECT_TRUE(ErrorSeen(APPSERVER_ERR_ARGUMENT));
    EXPECT_EQ(AppServerStreamRows(0xFFFFFFu, Take, &sink), APPSERVER_NO_SERVER);
}

INSTANTIATE_TEST_SUITE_P(Servers, RowStreamTest,
                         ::testing::Values(Kind::kSqliteDirectory, Kind::kSqliteFile,
                                           Kind::kPostgres),
                         ParamName);

} // namespace
} // namespace mctest
