// Db::QueryRows (the store's streamed reads, built into this program from the store's sources) on
// every kind of server: each row's cells read in place, more rows than a row
// table holds, a row function that stops, a row function that uses the connection, and a server
// error amid the rows.
#include "outside/modelcore/tests/fixture.h"
#include "store/cells.h"
#include "store/store.h"

namespace mctest {
namespace {

const auto* const kCluster = ::testing::AddGlobalTestEnvironment(new pgtest::ClusterEnvironment);

using objmodel::Db;
using objmodel::Param;
using objmodel::RowView;

class QueryRowsTest : public ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(db.Connect(type, kLogin, kPassword, server.c_str()), 0);
    }
    void TearDown() override {
        db.Close();
        ServerTest::TearDown();
    }

    // n rows: i, 'row i', and 3 i for odd i, NULL for even.
    static std::string Numbers(int n) {
        return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(n) +
               ") SELECT i, 'row ' || i, CASE WHEN i % 2 = 0 THEN NULL ELSE i * 3 END FROM n "
               "WHERE i > ? ORDER BY i";
    }

    Db db;
};

TEST_P(QueryRowsTest, HandsEveryRowInOrderWithoutARowLimit) {
    // More rows than a row table holds (65,536), in one query.
    const int n = 70000;
    int64_t expected = 1, odd = 0;
    bool inOrder = true;
    const KDMRC rc = db.QueryRows(Numbers(n), {Param::Int(0)}, [&](const RowView& row) {
        inOrder = inOrder && row.Columns() == 3 && row.Int(0) == expected &&
                  row.String(1) == "row " + std::to_string(expected) &&
                  row.Null(2) == (expected % 2 == 0) &&
                  row.Int(2) == (expected % 2 == 0 ? 0 : 3 * expected) &&
                  (expected % 2 == 1 || std::string(row.Text(2)).empty());
        // A number read as text and a text read as a number, as the row-table readers do.
        if (expected == 7) {
            inOrder = inOrder && std::string(row.Text(0)) == "7" && row.Int(1) == 0 &&
                      std::string(row.Text(2)) == "21" && row.Null(3) && row.Int(3) == 0;
        }
        odd += row.Null(2) ? 0 : 1;
        ++expected;
        return KDMRC(0);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(expected - 1, n);
    EXPECT_EQ(odd, n / 2);
}

TEST_P(QueryRowsTest, ARowFunctionsFailureEndsTheQueryAndIsItsResult) {
    ASSERT_EQ(db.Begin(), 0);
    int seen = 0;
    EXPECT_EQ(db.QueryRows(Numbers(10), {Param::Int(0)},
                           [&](const RowView&) { return KDMRC(++seen == 3 ? 4242 : 0); }),
              4242);
    EXPECT_EQ(seen, 3);
    // The server failed nothing: the transaction goes on and the connection answers.
    EXPECT_EQ(db.TxFailure(), 0);
    int64_t value = 0;
    EXPECT_EQ(db.QueryInt("SELECT 5", {}, &value), 0);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(db.Commit(), 0);
}

TEST_P(QueryRowsTest, AUseOfTheConnectionInsideARowFunctionFailsTheQuery) {
    ASSERT_EQ(db.Begin(), 0);
    KDMRC inner = -1;
    int seen = 0;
    const KDMRC rc = db.QueryRows(Numbers(5), {Param::Int(0)}, [&](const RowView&) {
        ++seen;
        if (seen == 2) {
            int64_t value = 0;
            inner = db.QueryInt("SELECT 1", {}, &value);
        }
        return KDMRC(0);
    });
    // On every server alike: the inner query is refused, and so is the query as a whole.
    EXPECT_EQ(inner, KDMRC_SERVER_CALL_FAILED);
    EXPECT_EQ(rc, KDMRC_SERVER_CALL_FAILED);
    EXPECT_NE(db.TxFailure(), 0);
    db.Rollback();
    int64_t value = 0;
    EXPECT_EQ(db.QueryInt("SELECT 6", {}, &value), 0);
    EXPECT_EQ(value, 6);
}

TEST_P(QueryRowsTest, AServerErrorAmidTheRowsFailsTheWholeQuery) {
    // Row 3 fails as the server computes it, after rows 1 and 2 were handed.
    const std::string failing =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) SELECT i, " +
        std::string(kind == Kind::kPostgres
                        ? "1 / (3 - i)"
                        : "CASE WHEN i < 3 THEN i ELSE json('not json ' || i) END") +
        " FROM n WHERE i > ?";
    ASSERT_EQ(db.Begin(), 0);
    int seen = 0;
    const KDMRC rc = db.QueryRows(failing, {Param::Int(0)}, [&](const RowView&) {
        ++seen;
        return KDMRC(0);
    });
    EXPECT_EQ(rc, KDMRC_FETCH_ERROR);
    EXPECT_EQ(seen, 2) << "the rows before the error came, and are not taken for the result";
    EXPECT_NE(db.TxFailure(), 0) << "the transaction cannot commit what it read";
    EXPECT_FALSE(Db::LastError().empty());
    db.Rollback();
    // A statement that fails before its first row fails the same way.
    EXPECT_NE(db.QueryRows("SELECT no_such_column FROM qv_no_such_table WHERE 1 = ?",
                           {Param::Int(1)}, [&](const RowView&) { return KDMRC(0); }),
              0);
}

// A row's cells read once (RowCells) read as each cell read on its own (CellInt, CellText),
// whatever the server gave: numbers, texts, numbers as text, texts that are no number, NULLs; for
// the columns read at once, a column past them, one the table lacks, and a row of too few columns.
TEST_P(QueryRowsTest, ARowsCellsReadOnceReadAsEachCellReadOnItsOwn) {
    HRTM t = 0;
    ASSERT_EQ(db.Query("SELECT i, 'name ' || i, CASE WHEN i % 2 = 0 THEN NULL ELSE i * 3 END, "
                       "CAST(i * 7 AS TEXT), CASE WHEN i = 2 THEN 'x' ELSE '' END FROM (SELECT 1 "
                       "AS i UNION ALL SELECT 2 UNION ALL SELECT 3) n WHERE i > ? ORDER BY i",
                       {Param::Int(0)}, &t),
              0);
    ASSERT_NE(t, 0u);
    ASSERT_EQ(rtm_get_nrows(t), 3u);
    for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        for (int read : {5, 3, 0, 6}) { // 6: more than the table has, read cell by cell
            SCOPED_TRACE("row " + std::to_string(r) + ", " + std::to_string(read) + " read");
            const objmodel::RowCells cells(row, read);
            for (int c = -1; c <= 6; ++c) {
                EXPECT_EQ(cells.Int(c), objmodel::CellInt(t, c, row)) << c;
                EXPECT_EQ(cells.Text(c), objmodel::CellText(t, c, row)) << c;
                std::string spare;
                EXPECT_EQ(std::string(cells.Chars(c, spare)), objmodel::CellText(t, c, row)) << c;
            }
        }
    }
    // The values themselves, so that both readers cannot be wrong alike.
    const objmodel::RowCells second(rtm_nth_row(t, 1), 5);
    std::string spare;
    EXPECT_EQ(second.Int(0), 2);
    EXPECT_STREQ(second.Chars(1, spare), "name 2");
    EXPECT_EQ(second.Int(2), 0);
    EXPECT_EQ(second.Text(2), "");
    EXPECT_EQ(second.Int(3), 14);
    EXPECT_EQ(second.Text(3), "14");
    EXPECT_EQ(second.Int(4), 0);
    EXPECT_STREQ(second.Chars(0, spare), "2");
    rtm_delete(t);
}

INSTANTIATE_TEST_SUITE_P(Servers, QueryRowsTest,
                         ::testing::Values(Kind::kSqliteDirectory, Kind::kSqliteFile,
                                           Kind::kPostgres),
                         ParamName);

} // namespace
} // namespace mctest
