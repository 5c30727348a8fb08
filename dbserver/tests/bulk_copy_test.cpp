// Bulk copy through CQVServerProc on each server type: the single-database type sends names
// shortened to 18 characters, PostgreSQL copies inside a transaction that the end commits.
#include <cstring>

#include "dbserver/servertypes.h"
#include "proc_fixture.h"

namespace dbtest {
namespace {

// Runs bulk copies on each server kind: initialise on a table, bind variables to columns, send
// rows, then end the copy. Sends read the bound variables afresh, so the tests change the
// variables between sends instead of binding again. Results are read back over the core's own
// connection, which sees only what was committed.
class BulkCopyTest : public ProcTest {};

TEST_P(BulkCopyTest, RowsArriveUnderTheServersNames) {
    const bool shortNames = kind == Kind::kSqliteFile;
    const char* tableName = "CUSTOMER_ORDER_LINE_ITEM";
    const char* columnName = "ORDER_LINE_DESCRIPTION_TEXT";
    char shortColumn[64];
    AbbreviateName(columnName, shortColumn, 18, '_', ABBREVIATE_KEEP_ENDS);
    ASSERT_EQ(std::strlen(shortColumn), 18u);
    // Written out by hand to check the shortening independently. Of 18 characters 3 are
    // separators, leaving 15 letters for four words: 4, 4, 4 and 3, so CUSTOMER gives CUER and
    // ITEM gives ITM.
    const std::string onServer = shortNames ? "CUER_ORER_LINE_ITM" : tableName;
    ASSERT_EQ(proc->ExecuteCommand(("CREATE TABLE \"" + onServer + "\" (id INTEGER, \"" +
                                    (shortNames ? shortColumn : columnName) + "\" TEXT)")
                                       .c_str(),
                                   0),
              0);

    ASSERT_EQ(proc->BulkCopyInit(tableName), 0);
    int32_t id = 0;
    char text[32] = {};
    ASSERT_EQ(proc->BulkCopyBind(&id, nullptr, "id", APPSERVER_INT, sizeof id, 1), 0);
    ASSERT_EQ(proc->BulkCopyBind(text, nullptr, columnName, APPSERVER_TEXT, sizeof text, 2), 0);
    // The loop variable is itself the bound buffer, and it leaves the loop as 4, which becomes the
    // id of the NULL row sent later.
    for (id = 1; id <= 3; ++id) {
        std::snprintf(text, sizeof text, "line %d", id);
        ASSERT_EQ(proc->BulkCopySend(), 0);
    }
    EXPECT_EQ(proc->BulkCopyBatch(), 3);
    ASSERT_EQ(proc->BulkCopySetNull(2, 1), 0);
    ASSERT_EQ(proc->BulkCopySend(), 0);
    // The batch returned 3 and one more row followed, so this count covers the whole copy, not
    // just the rows since the batch.
    EXPECT_EQ(proc->BulkCopyDone(), 4);
    EXPECT_FALSE(proc->isTransaction());

    // Another connection sees the rows: they were committed.
    const std::string quoted = "\"" + onServer + "\"";
    EXPECT_EQ(Check("SELECT count(*) FROM " + quoted), "4");
    EXPECT_EQ(Check("SELECT count(*) FROM " + quoted + " WHERE \"" +
                    (shortNames ? shortColumn : columnName) + "\" = 'line 2'"),
              "1");
    EXPECT_EQ(Check("SELECT id FROM " + quoted + " WHERE \"" +
                    (shortNames ? shortColumn : columnName) + "\" IS NULL"),
              "4");
}

TEST_P(BulkCopyTest, FailuresReportServerCallFailedAndLeaveNoStaleError) {
    EXPECT_EQ(proc->BulkCopyInit("no_such_table"), KDMRC_SERVER_CALL_FAILED);
    // The fixture's handler records error numbers, so 0 here means the failed call left none
    // behind.
    EXPECT_EQ(CQVServerProc::m_nLastServerError, 0);
    ASSERT_EQ(proc->ExecuteCommand("CREATE TABLE b (id INTEGER)", 0), 0);
    // A hostile table name is one identifier, never SQL.
    EXPECT_EQ(proc->BulkCopyInit("b; DROP TABLE b"), KDMRC_SERVER_CALL_FAILED);
    ASSERT_EQ(proc->BulkCopyInit("b", 1), 0);
    int32_t id = 5;
    // Binding an unknown column succeeds; the failure shows only at the first send.
    ASSERT_EQ(proc->BulkCopyBind(&id, nullptr, "no_such_column", APPSERVER_INT, 4, 1), 0);
    EXPECT_EQ(proc->BulkCopySend(), KDMRC_SERVER_CALL_FAILED);
    EXPECT_EQ(CQVServerProc::m_nLastServerError, 0);
    // Only position 1 is bound, so position 7 is refused.
    EXPECT_EQ(proc->BulkCopySetNull(7, 1), KDMRC_SERVER_CALL_FAILED);
    proc->BulkCopyDone();
    EXPECT_EQ(Check("SELECT count(*) FROM b"), "0");
}

INSTANTIATE_TEST_SUITE_P(Servers, BulkCopyTest, kAllKinds, mctest::ParamName);

} // namespace
} // namespace dbtest
