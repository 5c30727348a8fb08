// CallRetrieveRTM: result sets into row tables, the query callback, the joining of continuation
// rows, and cancel through the progress callback.
#include <utility>
#include <vector>

#include "proc_fixture.h"

namespace dbtest {
namespace {

// Runs a query with ExecuteCommand and moves its result into a row table with CallRetrieveRTM, on
// each server kind. Every test starts from three rows, the second with a NULL name. The member
// `table` is input as well as output: a table left in it is replaced by the next retrieval, and
// TearDown deletes the last one. Recorder notes the rows the callback was shown, so a test can
// compare them with the rows kept.
class RetrieveTest : public ProcTest {
  protected:
    void SetUp() override {
        ProcTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(proc->ExecuteCommand("CREATE TABLE t (id INTEGER, name TEXT)", 0), 0);
        ASSERT_EQ(proc->ExecuteCommand("INSERT INTO t VALUES (1, 'one'); INSERT INTO t VALUES "
                                       "(2, NULL); INSERT INTO t VALUES (3, 'three')",
                                       0),
                  0);
    }
    void TearDown() override {
        if (table) rtm_delete(table);
        ProcTest::TearDown();
    }
    KDMRC Retrieve(const char* sql, const char* name, const char* nameOverride = nullptr,
                   QVRETRIEVEPROGRESS progress = nullptr,
                   CHNAbstractQueryCallback* callback = nullptr, CStringArray* names = nullptr) {
        // -1 is none of the KDMRC codes, so a command that failed cannot be mistaken for a
        // retrieval result.
        if (proc->ExecuteCommand(sql, 0) != 0) return -1;
        return proc->CallRetrieveRTM(&table, name, nameOverride, 16, progress, callback, this,
                                     names);
    }
    HRTM table = 0;
};

// Records every row it is shown as (key, text); row 0 as (0, "<end>").
class Recorder : public CHNAbstractQueryCallback {
  public:
    explicit Recorder(int keep) : keep_(keep) {}
    int Filter(unsigned long row, void*) override {
        // Must come before the column reads, since at the end there is no row to read from.
        if (!row) {
            seen.emplace_back(0, "<end>");
            return 0;
        }
        const auto r = static_cast<HRTMROW>(row);
        const char* text = reinterpret_cast<const char*>(rtm_row_val(1, r));
        // A NULL text is recorded as "", which is why row 2 appears as {2, ""} in the
        // expectations.
        seen.emplace_back(static_cast<int>(rtm_row_val(0, r)), text ? text : "");
        return keep_;
    }
    std::vector<std::pair<int, std::string>> seen;

  private:
    int keep_;
};

TEST_P(RetrieveTest, ThreeRowsLandInATableNamedByTheOverride) {
    table = rtm_create("stale", 1, 1); // a table already there is replaced
    ASSERT_EQ(Retrieve("SELECT id, name FROM t ORDER BY id", "rows", "renamed"), 0);
    ASSERT_NE(table, 0u);
    EXPECT_EQ(rtm_find("stale"), 0u);
    EXPECT_EQ(rtm_find("rows"), 0u); // the hold table is gone too
    EXPECT_STREQ(rtm_name(table), "renamed");
    ASSERT_EQ(rtm_get_nrows(table), 3u);
    ASSERT_EQ(rtm_get_ncols(table), 2);
    EXPECT_STREQ(rtm_col_name(table, 1), "name");
    // Rows and columns count from 0: row 2 is the third one, with id 3.
    EXPECT_EQ(rtm_row_val(0, rtm_nth_row(table, 2)), 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(rtm_row_val(1, rtm_nth_row(table, 0))), "one");
    EXPECT_TRUE(rtm_is_null(1, rtm_nth_row(table, 1)));

    // A stale error does not fail a retrieval.
    CQVServerProc::m_nLastServerError = 99;
    // This retrieval also replaces the table named "renamed", and without an override the new one
    // takes the plain name.
    EXPECT_EQ(Retrieve("SELECT id, name FROM t", "rows"), 0);
    EXPECT_STREQ(rtm_name(table), "rows");
}

TEST_P(RetrieveTest, CallersColumnNamesApplyOnlyToTheSingleDatabaseServer) {
    CStringArray names;
    // An empty entry keeps the query's own column name, so column 0 stays "id" on every server.
    names.Add("");
    names.Add("Label");
    ASSERT_EQ(Retrieve("SELECT id, name FROM t", "rows", nullptr, nullptr, nullptr, &names), 0);
    EXPECT_STREQ(rtm_col_name(table, 0), "id");
    EXPECT_STREQ(rtm_col_name(table, 1), kind == Kind::kSqliteFile ? "Label" : "name");
}

TEST_P(RetrieveTest, AnEmptyResultLeavesNoTable) {
    Recorder recorder(1);
    // No rows still counts as success: the result is 0, the table handle is 0 and the callback
    // gets just its end call.
    EXPECT_EQ(
        Retrieve("SELECT id, name FROM t WHERE id > 10", "empty", nullptr, nullptr, &recorder), 0);
    EXPECT_EQ(table, 0u);
    EXPECT_EQ(rtm_find("empty"), 0u);
    EXPECT_EQ(recorder.seen, (std::vector<std::pair<int, std::string>>{{0, "<end>"}}));
}

TEST_P(RetrieveTest, ACallbackThatKeepsNothingSeesEveryRowThenTheEnd) {
    Recorder recorder(0);
    ASSERT_EQ(Retrieve("SELECT id, name FROM t ORDER BY id", "rows", nullptr, nullptr, &recorder),
              0);
    EXPECT_EQ(recorder.seen, (std::vector<std::pair<int, std::string>>{
                                 {1, "one"}, {2, ""}, {3, "three"}, {0, "<end>"}}));
    ASSERT_NE(table, 0u);
    // Each refused row gave its place to the next. The table itself exists, with no rows, unlike
    // after an empty result, which leaves no table at all.
    EXPECT_EQ(rtm_get_nrows(table), 0u);
}

TEST_P(RetrieveTest, ContinuationRowsJoinIntoOneText) {
    ASSERT_EQ(proc->ExecuteCommand("CREATE TABLE j (k INTEGER, piece TEXT, seq INTEGER)", 0), 0);
    ASSERT_EQ(proc->ExecuteCommand("INSERT INTO j VALUES (1, 'ab', 1); INSERT INTO j VALUES (1, "
                                   "'cd', 2); INSERT INTO j VALUES (2, 'ef', 1)",
                                   0),
              0);
    Recorder recorder(1);
    // The ordering brings the pieces of one key together in sequence: 'ab' and 'cd' of key 1 reach
    // the callback as "abcd", while key 2 has the single piece 'ef'.
    ASSERT_EQ(Retrieve("SELECT k, piece AS \"+text\", seq AS \"-seq\" FROM j ORDER BY k, seq",
                       "joined", nullptr, nullptr, &recorder),
              0);
    EXPECT_EQ(recorder.seen,
              (std::vector<std::pair<int, std::string>>{{1, "abcd"}, {2, "ef"}, {0, "<end>"}}));
    ASSERT_NE(table, 0u);
    // The recorder answers 1 for both joined rows, yet none stays in the table: here the callback
    // is the only place to get the joined text.
    EXPECT_EQ(rtm_get_nrows(table), 0u);
}

int cancelAt = 0;
int Progress(unsigned long, const char*, char*, int rows) {
    // With cancelAt 2 the first row gives 1 < 2 and goes on; the second gives 2 < 2, which is
    // false, so 0 cancels.
    return rows < cancelAt ? 1 : 0;
}

TEST_P(RetrieveTest, CancelIsReportedAsCancelledWithNoTableLeft) {
    cancelAt = 2;
    Recorder recorder(1);
    EXPECT_EQ(
        Retrieve("SELECT id, name FROM t ORDER BY id", "cancelled", nullptr, Progress, &recorder),
        KDMRC_CANCELLED);
    EXPECT_EQ(table, 0u);
    EXPECT_EQ(rtm_find("cancelled"), 0u);
    // Row 2 was fetched but not shown, so the progress callback is asked before the query
    // callback. The end call comes even after a cancel.
    EXPECT_EQ(recorder.seen, (std::vector<std::pair<int, std::string>>{{1, "one"}, {0, "<end>"}}));
    // The cancelled state lasts beyond the retrieval: a plain fetch reports it until another
    // command runs.
    EXPECT_EQ(proc->FetchRow(), KDMRC_CANCELLED);
    // The next command runs as usual.
    cancelAt = 100;
    EXPECT_EQ(Retrieve("SELECT id, name FROM t", "again", nullptr, Progress), 0);
    EXPECT_EQ(rtm_get_nrows(table), 3u);
}

INSTANTIATE_TEST_SUITE_P(Servers, RetrieveTest, kAllKinds, mctest::ParamName);

} // namespace
} // namespace dbtest
