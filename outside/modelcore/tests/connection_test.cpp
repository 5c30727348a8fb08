// The connection calls against every kind of server: login, commands and binds, results,
// transactions, procedures with output parameters, retrieval into row tables, cancel, bulk copy
// and hostile names.
#include <algorithm>
#include <cstring>
#include <utility>

#include "fixture.h"
#include "platform/win/crtheap.h"

namespace mctest {
namespace {

// Runs the connection API against three kinds of server and compares what comes back with values
// worked out in the tests. Each test starts from the fixture's open connection, and most make the
// tables they need. Queries run first, then have their buffers bound, then are fetched row by row;
// calls go from init through parameters and execute to the returned value, and bulk copies from
// init through binds and sends to done. Most outcomes are read back through a later query.
// GoogleTest owns the environment registered here and sets it up before the first test.
const auto* const kCluster = ::testing::AddGlobalTestEnvironment(new pgtest::ClusterEnvironment);

TEST_P(ServerTest, ConnectsOnlyWithTheRightPassword) {
    EXPECT_EQ(Connect(kLogin, "wrong-password"), 0u);
    EXPECT_TRUE(ErrorSeen(APPSERVER_ERR_LOGIN));
    EXPECT_EQ(Connect("nobody", kPassword), 0u);
    // The second login sent the right password under an unknown user, so the reports must give
    // away neither that one nor the wrong one.
    for (const Report& r : Errors()) {
        EXPECT_EQ(r.text.find("wrong-password"), std::string::npos) << r.text;
        EXPECT_EQ(r.text.find(kPassword), std::string::npos) << r.text;
    }
    const HAPPCONN c = Connect(kLogin, kPassword);
    ASSERT_NE(c, 0u);
    EXPECT_TRUE(IsAppServerConnected(c));
    const APPSERVERINFO* info = AppServerGetInfo(c);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->dbmsName, kind == Kind::kPostgres ? "PostgreSQL" : "SQLite");
    EXPECT_STREQ(info->user, kLogin);
    EXPECT_EQ(info->dbmsCode, GetAppServerDBMS(type));
    EXPECT_STRNE(info->serverVersion, "");

    // A closed handle is stale: nothing runs through it.
    EXPECT_EQ(CloseAppServer(c), 0);
    EXPECT_FALSE(IsAppServerConnected(c));
    EXPECT_EQ(ExecuteAppServerCommand(c, "SELECT 1", 0), APPSERVER_NO_SERVER);
}

// Each bind takes the buffer's size, and the fetch must stay inside it and still end the text: of
// "abcdef" a four-byte buffer gets "abc" and the terminator. A NULL text arrives as an empty
// string, overwriting what the row before left there.
TEST_P(ServerTest, FetchFillsBoundBuffersWithinTheirLength) {
    ASSERT_EQ(Run("CREATE TABLE t (id INTEGER, name TEXT)"), 0);
    ASSERT_EQ(Run("INSERT INTO t VALUES (1, 'abcdef'); INSERT INTO t VALUES (2, NULL)"), 0);
    ASSERT_EQ(Run("SELECT id, name FROM t ORDER BY id"), 0);
    int32_t id = -1;
    char name[4] = "zzz";
    long last = -1;
    ASSERT_EQ(AppServerBind(conn, 1, &id, sizeof id, 1, &last), 0);
    EXPECT_EQ(last, 0);
    ASSERT_EQ(AppServerBind(conn, 2, name, sizeof name, 2, &last), 0);
    // The result has two columns, so binding a third fails, and the failure also shows in last,
    // which the successful binds set to 0.
    EXPECT_NE(AppServerBind(conn, 3, name, sizeof name, 2, &last), 0);
    EXPECT_NE(last, 0);

    ASSERT_EQ(AppServerFetchRow(conn), APPSERVER_OK);
    EXPECT_EQ(id, 1);
    EXPECT_STREQ(name, "abc");
    ASSERT_EQ(AppServerFetchRow(conn), APPSERVER_OK);
    EXPECT_EQ(id, 2);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(AppServerFetchRow(conn), APPSERVER_NO_MORE);
    // The end of the rows is a lasting state: fetching once more gives the same answer and no
    // error.
    EXPECT_EQ(AppServerFetchRow(conn), APPSERVER_NO_MORE);
}

TEST_P(ServerTest, ResultsOfOneTextComeInTurn) {
    ASSERT_EQ(Run("SELECT 7 AS a; CREATE TABLE u (x INTEGER); SELECT 'x' AS b"), 0);
    // The first call settles on the first result instead of skipping it. The second passes over
    // CREATE TABLE, which yields no columns, and reaches b; the third finds nothing left.
    EXPECT_EQ(AppServerGetResult(conn), APPSERVER_OK);
    EXPECT_STREQ(AppServerRetColName(conn, 1), "a");
    char text[16];
    long last;
    // The column is an integer but the buffer is text, so the fetch converts 7 to "7".
    AppServerBind(conn, 1, text, sizeof text, 2, &last);
    ASSERT_EQ(AppServerFetchRow(conn), APPSERVER_OK);
    EXPECT_STREQ(text, "7");
    EXPECT_EQ(AppServerGetResult(conn), APPSERVER_OK);
    EXPECT_STREQ(AppServerRetColName(conn, 1), "b");
    EXPECT_EQ(AppServerGetResult(conn), APPSERVER_NO_MORE);
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM u"), "0"); // the statement between ran
}

TEST_P(ServerTest, AnEarlierErrorDoesNotFailALaterCommand) {
    EXPECT_EQ(Run("SELECT * FROM no_such_table"), APPSERVER_FAILED);
    ASSERT_FALSE(Errors().empty());
    EXPECT_EQ(Errors().back().severity, 16u);
    // Emptied here so that the last check sees only what the second command reports.
    Errors().clear();
    ASSERT_EQ(Run("SELECT 1"), APPSERVER_OK);
    EXPECT_EQ(AppServerFetchRow(conn), APPSERVER_OK);
    EXPECT_EQ(AppServerFetchRow(conn), APPSERVER_NO_MORE);
    EXPECT_TRUE(Errors().empty());
}

TEST_P(ServerTest, RollbackUndoesAndCommitKeeps) {
    ASSERT_EQ(Run("CREATE TABLE t (id INTEGER)"), 0);
    EXPECT_EQ(AppServerCommit(conn), 0); // outside a transaction: nothing to do
    ASSERT_EQ(AppServerBeginTransaction(conn), 0);
    ASSERT_EQ(Run("INSERT INTO t VALUES (1)"), 0);
    ASSERT_EQ(AppServerRollback(conn), 0);
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t"), "0");
    ASSERT_EQ(AppServerBeginTransaction(conn), 0);
    ASSERT_EQ(Run("INSERT INTO t VALUES (2)"), 0);
    ASSERT_EQ(AppServerCommit(conn), 0);
    // The writing connection would see its own row even without a commit, so a second connection
    // does the counting. It finds 1: the row with id 2, as the one with id 1 was rolled back.
    const HAPPCONN other = Connect(kLogin, kPassword);
    ASSERT_NE(other, 0u);
    // With this kind of server the new connection has to open the database by name before it can
    // see the table.
    if (kind == Kind::kSqliteDirectory) {
        ASSERT_EQ(OpenAppServerDatabase(other, "work"), 0);
    }
    EXPECT_EQ(Scalar(other, "SELECT count(*) FROM t"), "1");
}

TEST_P(ServerTest, ProcedureReturnsACountThroughAnOutputParameter) {
    // The quote in this name would end a quoted identifier, and the rest would then run as a
    // statement. Table t is there to be dropped if that happens; the count from it further down
    // shows that it did not.
    const std::string hostile = "x\"; DROP TABLE t; --";
    ASSERT_EQ(Run("CREATE TABLE t (id INTEGER)"), 0);
    // Inside a quoted identifier a quote is written twice, so this creates a table whose name is
    // exactly the text in hostile.
    ASSERT_EQ(Run("CREATE TABLE \"x\"\"; DROP TABLE t; --\" (id INTEGER)"), 0);
    ASSERT_EQ(Run("INSERT INTO \"x\"\"; DROP TABLE t; --\" VALUES (1); INSERT INTO \"x\"\"; "
                  "DROP TABLE t; --\" VALUES (2)"),
              0);
    long last;
    ASSERT_EQ(AppServerInitCall(conn, "modelcore_table_count"), 0);
    ASSERT_EQ(AppServerSetParam(conn, 1, APPSERVER_TEXT, hostile.c_str(), -1, &last), 0);
    // An output has no value to pass in, only its type and size. It is numbered after the input,
    // and the result is read back under the same number.
    ASSERT_EQ(AppServerSetParam(conn, 2, APPSERVER_INT | APPSERVER_OUTPUT, nullptr, 4, &last), 0);
    ASSERT_EQ(AppServerCallExecute(conn), 0);
    int32_t n = -1;
    ASSERT_EQ(AppServerSPReturn(conn, 2, APPSERVER_INT | APPSERVER_OUTPUT, &n, sizeof n), 0);
    EXPECT_EQ(n, 2);
    EXPECT_NE(AppServerSPReturn(conn, 1, APPSERVER_INT, &n, sizeof n), 0); // an input
    EXPECT_EQ(AppServerCallEnd(conn), 0);
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t"), "0"); // t is still there

    // A statement with markers: the output takes the first column of the first row.
    ASSERT_EQ(AppServerInitCall(conn, "SELECT count(*) FROM \"x\"\"; DROP TABLE t; --\" "
                                      "WHERE id > ? AND '?' = '?'"),
              0);
    // Only the question mark after id > is a marker; the two inside quotes are plain text. The
    // input is therefore number 1 and the output number 2. Of the ids 1 and 2 only 2 is above the
    // floor, so n changes from 2 to 1.
    const int32_t floor = 1;
    ASSERT_EQ(AppServerSetParam(conn, 1, APPSERVER_INT, &floor, 4, &last), 0);
    ASSERT_EQ(AppServerSetParam(conn, 2, APPSERVER_INT | APPSERVER_OUTPUT, nullptr, 4, &last), 0);
    ASSERT_EQ(AppServerCallExecute(conn), 0);
    ASSERT_EQ(AppServerSPReturn(conn, 2, APPSERVER_INT, &n, sizeof n), 0);
    EXPECT_EQ(n, 1);

    // Init accepts a name that does not exist; the failure comes only when the call is executed,
    // so callers must check both.
    EXPECT_EQ(AppServerInitCall(conn, "no_such_procedure"), 0);
    EXPECT_NE(AppServerCallExecute(conn), 0);
}

// Calls in a row on one connection (a batched insert sets hundreds of markers a call): each call
// has only the parameters set for it, whatever the call before it had.
TEST_P(ServerTest, ACallHasOnlyTheParametersSetForIt) {
    ASSERT_EQ(Run("CREATE TABLE t (id INTEGER)"), 0);
    ASSERT_EQ(Run("INSERT INTO t VALUES (1); INSERT INTO t VALUES (2); INSERT INTO t VALUES (3)"),
              0);
    long last;
    const int32_t one = 1, two = 2, three = 3;
    ASSERT_EQ(AppServerInitCall(conn, "SELECT count(*) FROM t WHERE id IN (?, ?, ?)"), 0);
    for (const auto& [number, value] :
         {std::pair{1, &one}, std::pair{2, &two}, std::pair{3, &three}})
        ASSERT_EQ(AppServerSetParam(conn, number, APPSERVER_INT, value, 4, &last), 0);
    ASSERT_EQ(AppServerCallExecute(conn), 0);
    ASSERT_EQ(AppServerCallEnd(conn), 0);

    // Fewer markers now: the earlier call's second and third values are not passed on.
    int32_t n = -1;
    // The ids 1, 2 and 3 are stored, and two of them are above 1. Number 2, an input in the call
    // before, is now the output.
    ASSERT_EQ(AppServerInitCall(conn, "SELECT count(*) FROM t WHERE id > ?"), 0);
    ASSERT_EQ(AppServerSetParam(conn, 1, APPSERVER_INT, &one, 4, &last), 0);
    ASSERT_EQ(AppServerSetParam(conn, 2, APPSERVER_INT | APPSERVER_OUTPUT, nullptr, 4, &last), 0);
    ASSERT_EQ(AppServerCallExecute(conn), 0);
    ASSERT_EQ(AppServerSPReturn(conn, 2, APPSERVER_INT, &n, sizeof n), 0);
    EXPECT_EQ(n, 2);
    ASSERT_EQ(AppServerCallEnd(conn), 0);

    // A parameter the new call leaves unset is unset, though the call before set it.
    ASSERT_EQ(AppServerInitCall(conn, "SELECT count(*) FROM t WHERE id = ? OR id = ?"), 0);
    // Marker 1 is left out on purpose. The call must fail, not run with NULL or with the 1 that
    // the first call had set.
    ASSERT_EQ(AppServerSetParam(conn, 2, APPSERVER_INT, &three, 4, &last), 0);
    EXPECT_NE(AppServerCallExecute(conn), 0);
}

TEST_P(ServerTest, RetrievalStoresTypedValuesAndNullsIntoRowTables) {
    ASSERT_EQ(Run("CREATE TABLE v (i INTEGER, s SMALLINT, t TEXT, d TIMESTAMP, b " + Blob() + ")"),
              0);
    long last;
    ASSERT_EQ(AppServerInitCall(conn, "INSERT INTO v VALUES (?, ?, ?, ?, ?)"), 0);
    // This value needs more than 16 bits and the next one is negative, so a cut or a lost sign on
    // the way would show.
    const int32_t i = -70000;
    const int16_t s = -3;
    // The fields run from the second up to the year, with months counted from 0 and years from
    // 1900: 1 and 124 mean February 2024. The weekday and the day of the year are passed as 0, yet
    // come back filled in from the date.
    const RTMDATETIME when = {5, 4, 13, 29, 1, 124, 0, 0, 0}; // 2024-02-29 13:04:05
    // The zero byte would end the value early if it were handled as a string, so the length has to
    // come from sizeof.
    const char bytes[] = {'a', '\0', '\xff', '\n'};
    AppServerSetParam(conn, 1, APPSERVER_INT, &i, 4, &last);
    AppServerSetParam(conn, 2, APPSERVER_INT, &s, 2, &last);
    // The byte \xe9 followed by a space is not valid UTF-8, yet the text has to come back with the
    // same bytes. The quotes inside it must survive too.
    AppServerSetParam(conn, 3, APPSERVER_TEXT, "caf\xe9 'q'", -1, &last);
    AppServerSetParam(conn, 4, APPSERVER_DATE, &when, sizeof when, &last);
    AppServerSetParam(conn, 5, APPSERVER_BLOB, bytes, sizeof bytes, &last);
    ASSERT_EQ(AppServerCallExecute(conn), 0);
    AppServerCallEnd(conn);
    ASSERT_EQ(Run("INSERT INTO v VALUES (NULL, NULL, NULL, NULL, NULL)"), 0);

    ASSERT_EQ(Run("SELECT i, s, t, d, b FROM v ORDER BY i"), 0);
    const int n = AppServerGetRetColsNum(conn);
    ASSERT_EQ(n, 5);
    const int expected[] = {RTM_INT32, RTM_INT16, RTM_STRING, RTM_DATETIME, RTM_BLOB};
    // Filled cell by cell, and a whole row at a time.
    HRTM table = rtm_create("retrieved", 4, n);
    HRTM whole = rtm_create("whole rows", 4, n);
    for (int c = 1; c <= n; ++c) {
        EXPECT_EQ(AppServerRetColType(conn, c), expected[c - 1]) << c;
        rtm_col_add(table, AppServerRetColType(conn, c), AppServerRetColName(conn, c));
        rtm_col_add(whole, AppServerRetColType(conn, c), AppServerRetColName(conn, c));
    }
    // Both tables are filled from the same fetched row, so reading a value into one must not use
    // it up for the other.
    while (AppServerFetchRow(conn) == APPSERVER_OK) {
        const HRTMROW row = rtm_row_add(table);
        // GetRtmVal counts columns from 0, while the RetCol calls above count from 1.
        for (int c = 0; c < n; ++c)
            ASSERT_EQ(AppServerGetRtmVal(conn, c, &table, row), 0) << c;
        ASSERT_EQ(AppServerGetRtmRow(conn, &whole, rtm_row_add(whole), expected, n), 0);
    }
    for (HRTM t : {table, whole}) {
        SCOPED_TRACE(rtm_name(t));
        ASSERT_EQ(rtm_get_nrows(t), 2u);
        // The NULL row sorts last on PostgreSQL, first on SQLite.
        const HRTMROW full = rtm_nth_row(t, kind == Kind::kPostgres ? 0 : 1);
        const HRTMROW empty = rtm_nth_row(t, kind == Kind::kPostgres ? 1 : 0);
        // Integer cells hold the value itself; text, date and blob cells hold a pointer, which is
        // why the checks below cast it.
        EXPECT_EQ(rtm_row_val(0, full), -70000);
        EXPECT_EQ(rtm_row_val(1, full), -3);
        EXPECT_STREQ(reinterpret_cast<const char*>(rtm_row_val(2, full)), "caf\xe9 'q'");
        const auto* date = reinterpret_cast<const RTMDATETIME*>(rtm_row_val(3, full));
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->year, 124);
        EXPECT_EQ(date->month, 1);
        EXPECT_EQ(date->day, 29);
        EXPECT_EQ(date->hour, 13);
        EXPECT_EQ(date->minute, 4);
        EXPECT_EQ(date->second, 5);
        EXPECT_EQ(date->weekday, 4); // a Thursday
        // The day of the year counts from 0: 31 days of January and 28 of February come before the
        // 29th, which makes 59.
        EXPECT_EQ(date->yearday, 59);
        const void* blob = reinterpret_cast<const void*>(rtm_row_val(4, full));
        // The length of a blob is read from the size of its heap block, so the block must be
        // exactly as large as the value, here 4 bytes.
        ASSERT_EQ(crt_msize(blob), sizeof bytes);
        EXPECT_EQ(std::memcmp(blob, bytes, sizeof bytes), 0);
        for (int c = 0; c < n; ++c)
            EXPECT_TRUE(rtm_is_null(c, empty)) << c;
    }
    rtm_delete(table);
    rtm_delete(whole);
}

TEST_P(ServerTest, ValuesThatDoNotFitTheCellAreRefused) {
    ASSERT_EQ(Run("SELECT 'abc' AS word"), 0);
    HRTM table = rtm_create("narrow", 1, 1);
    // The cell is made a 16-bit integer although the result column is text, and "abc" has no
    // numeric value to store.
    rtm_col_add(table, RTM_INT16, "word");
    ASSERT_EQ(AppServerFetchRow(conn), 0);
    const HRTMROW row = rtm_row_add(table);
    EXPECT_NE(AppServerGetRtmVal(conn, 0, &table, row), 0);
    EXPECT_TRUE(ErrorSeen(APPSERVER_ERR_CONVERSION));
    EXPECT_NE(AppServerGetRtmVal(conn, 1, &table, row), 0); // no such column
    const int types[] = {RTM_INT16, RTM_INT16};
    // The whole-row call has to refuse the same value as the single-cell call did.
    EXPECT_NE(AppServerGetRtmRow(conn, &table, row, types, 1), 0);
    EXPECT_NE(AppServerGetRtmRow(conn, &table, row, types, 2), 0); // one column too many
    rtm_delete(table);
}

TEST_P(ServerTest, CancelStopsTheCommandAndReportsIt) {
    // A million rows, made by the server without a table, leave nearly all of the result unread
    // when the cancel comes after two fetches.
    const char* many = kind == Kind::kPostgres
                           ? "SELECT x FROM generate_series(1, 1000000) AS g(x)"
                           : "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                             "WHERE x < 1000000) SELECT x FROM c";
    ASSERT_EQ(Run(many), 0);
    int32_t x = 0;
    long last;
    AppServerBind(conn, 1, &x, 4, 1, &last);
    ASSERT_EQ(AppServerFetchRow(conn), 0);
    ASSERT_EQ(AppServerFetchRow(conn), 0);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(AppServerCancel(conn), 0);
    // The cancelled state differs from APPSERVER_NO_MORE, so a caller can tell a result that was
    // cut short from one read to its end.
    EXPECT_EQ(AppServerFetchRow(conn), APPSERVER_CANCELLED);
    EXPECT_EQ(AppServerGetResult(conn), APPSERVER_CANCELLED);
    EXPECT_EQ(Scalar(conn, "SELECT 42"), "42"); // the connection is free again
}

TEST_P(ServerTest, BulkCopyStoresRowsExactly) {
    ASSERT_EQ(Run("CREATE TABLE b (id INTEGER, name TEXT, made TIMESTAMP, data " + Blob() + ")"),
              0);
    ASSERT_EQ(AppServerBulkCopyInit(conn, "b", 1), 0);
    int32_t id = 0;
    char name[32] = {};
    int32_t nameInd = 0;
    RTMDATETIME made = {0, 30, 8, 1, 0, 100, 0, 0, 0}; // 2000-01-01 08:30:00
    char data[8] = {};
    int32_t dataInd = 0;
    // The columns are bound once, by address. Each send then reads whatever the variables hold at
    // that moment, so the loop only changes them in place. The integer and the date have no length
    // variable; the text and the blob do.
    ASSERT_EQ(AppServerBulkCopyBind(conn, &id, nullptr, "id", APPSERVER_INT, 4, 1), 0);
    ASSERT_EQ(AppServerBulkCopyBind(conn, name, &nameInd, "name", APPSERVER_TEXT, 32, 2), 0);
    ASSERT_EQ(AppServerBulkCopyBind(conn, &made, nullptr, "made", APPSERVER_DATE, sizeof made, 3),
              0);
    ASSERT_EQ(AppServerBulkCopyBind(conn, data, &dataInd, "data", APPSERVER_BLOB, 8, 4), 0);
    // Tabs, line breaks and backslashes have a meaning in PostgreSQL's COPY text format, where \N
    // stands for NULL. Here they are data and must arrive unchanged.
    const char* texts[] = {"tab\there", "line\nbreak\\N", "quote' \"q\" \\"};
    for (int r = 0; r < 3; ++r) {
        id = r + 1;
        std::strcpy(name, texts[r]);
        nameInd = static_cast<int32_t>(std::strlen(name));
        data[0] = '\\';
        // In the first row this is a zero byte, so only the length of 2 in dataInd keeps it in the
        // value.
        data[1] = static_cast<char>(r);
        dataInd = 2;
        // The date is NULL in the last row only; the flag is set again for each row, as the
        // variable itself still holds a valid date.
        ASSERT_EQ(AppServerBulkCopySetNull(conn, 3, r == 2), 0);
        ASSERT_EQ(AppServerBulkCopySend(conn), 0) << r;
        // Ends a batch in mid-copy with the first two rows. The binds stay in force for the third,
        // and Done counts all 3 rows, not just the one sent since.
        if (r == 1) {
            EXPECT_EQ(AppServerBulkCopyBatch(conn), 2);
        }
    }
    EXPECT_EQ(AppServerBulkCopyDone(conn), 3);

    ASSERT_EQ(Run("SELECT id, name, made, data FROM b ORDER BY id"), 0);
    HRTM table = rtm_create("copied", 3, 4);
    for (int c = 1; c <= 4; ++c)
        rtm_col_add(table, AppServerRetColType(conn, c), AppServerRetColName(conn, c));
    while (AppServerFetchRow(conn) == 0) {
        const HRTMROW row = rtm_row_add(table);
        for (int c = 0; c < 4; ++c)
            AppServerGetRtmVal(conn, c, &table, row);
    }
    ASSERT_EQ(rtm_get_nrows(table), 3u);
    for (int r = 0; r < 3; ++r) {
        const HRTMROW row = rtm_nth_row(table, r);
        EXPECT_STREQ(reinterpret_cast<const char*>(rtm_row_val(1, row)), texts[r]);
        const auto* blob = reinterpret_cast<const char*>(rtm_row_val(3, row));
        ASSERT_EQ(crt_msize(blob), 2u);
        EXPECT_EQ(blob[0], '\\');
        EXPECT_EQ(blob[1], r);
    }
    EXPECT_EQ(reinterpret_cast<const RTMDATETIME*>(rtm_row_val(2, rtm_nth_row(table, 0)))->hour, 8);
    EXPECT_TRUE(rtm_is_null(2, rtm_nth_row(table, 2)));
    rtm_delete(table);
}

// The values of one row are read into the storage of the row before: a shorter text, a NULL or
// an empty text must not keep anything of what came before it.
TEST_P(ServerTest, BulkCopyRowsKeepNothingOfTheRowBefore) {
    ASSERT_EQ(Run("CREATE TABLE r (id INTEGER, n INTEGER, name TEXT)"), 0);
    struct Case {
        int32_t n;
        bool nNull;
        const char* name; // nullptr: NULL
    };
    // The texts go from long to short, to empty, to NULL and back to long, while n turns NULL and
    // back. In the last row n is 9 but flagged NULL, so the flag has to win over the value.
    const Case cases[] = {
        {7, false, "a text longer than the small-string buffer of a value"},
        {0, true, "x"},
        {8, false, ""},
        {-1, false, nullptr},
        {9, true, "a second long text, once more past the small-string buffer"},
    };
    ASSERT_EQ(AppServerBulkCopyInit(conn, "r", 1), 0);
    int32_t id = 0, n = 0, nameInd = 0;
    char name[64] = {};
    ASSERT_EQ(AppServerBulkCopyBind(conn, &id, nullptr, "id", APPSERVER_INT, 4, 1), 0);
    ASSERT_EQ(AppServerBulkCopyBind(conn, &n, nullptr, "n", APPSERVER_INT, 4, 2), 0);
    ASSERT_EQ(AppServerBulkCopyBind(conn, name, &nameInd, "name", APPSERVER_TEXT, 64, 3), 0);
    for (int r = 0; r < 5; ++r) {
        id = r;
        n = cases[r].n;
        // For a NULL name the buffer holds "stale", which must not be stored: the -1 in nameInd is
        // what marks the NULL.
        std::strcpy(name, cases[r].name ? cases[r].name : "stale");
        nameInd = cases[r].name ? static_cast<int32_t>(std::strlen(name)) : -1;
        // No indicator was bound for n, so its NULL state comes from this call, which must also
        // clear it for the row after a NULL.
        ASSERT_EQ(AppServerBulkCopySetNull(conn, 2, cases[r].nNull), 0);
        ASSERT_EQ(AppServerBulkCopySend(conn), 0) << r;
    }
    EXPECT_EQ(AppServerBulkCopyDone(conn), 5);
    for (int r = 0; r < 5; ++r) {
        const std::string where = " FROM r WHERE id = " + std::to_string(r);
        // PostgreSQL wants one type for all arguments of coalesce, hence the cast. The word null
        // keeps a NULL apart from an empty text, as rows 2 and 3 need.
        EXPECT_EQ(Scalar(conn, "SELECT coalesce(CAST(n AS TEXT), 'null')" + where),
                  cases[r].nNull ? "null" : std::to_string(cases[r].n))
            << r;
        EXPECT_EQ(Scalar(conn, "SELECT coalesce(name, 'null')" + where),
                  cases[r].name ? cases[r].name : "null")
            << r;
    }
}

// Rows go to the server in chunks: a batch of many rows, whose texts have characters to escape
// at their ends and inside, arrives whole and in order, across chunks and batches.
TEST_P(ServerTest, BulkCopyOfManyRowsArrivesWhole) {
    ASSERT_EQ(Run("CREATE TABLE m (id INTEGER, name TEXT)"), 0);
    ASSERT_EQ(AppServerBulkCopyInit(conn, "m", 1), 0);
    int32_t id = 0, nameInd = 0;
    char name[128] = {};
    ASSERT_EQ(AppServerBulkCopyBind(conn, &id, nullptr, "id", APPSERVER_INT, 4, 1), 0);
    ASSERT_EQ(AppServerBulkCopyBind(conn, name, &nameInd, "name", APPSERVER_TEXT, 128, 2), 0);
    const char* const marks[] = {"\\", "\t", "\n", "\r", "x"};
    auto textOf = [&](int r) {
        // Row 27, for example, is a line feed, 27 times the letter b, a backslash, the digits 27
        // and a tab. The longest text has 1 + 96 + 1 + 4 + 1 = 103 characters and so fits the
        // 128-byte buffers.
        std::string text = marks[r % 5] + std::string(size_t(r % 97), char('a' + r % 26)) +
                           marks[(r / 5) % 5] + std::to_string(r) + marks[(r / 25) % 5];
        // Rows 3, 10, 17 and so on have an empty text, sent with length 0 and not as NULL.
        return r % 7 == 3 ? std::string() : text;
    };
    const int rows = 3000; // well past a chunk of the copy
    int first = -1;
    for (int r = 0; r < rows; ++r) {
        // The ids rise from -1000 to 1999 in the order of sending, so sorting by id gives the rows
        // back in that order.
        id = r - 1000; // negative ids too
        const std::string text = textOf(r);
        // No terminator is copied, and the end of a longer earlier text may still follow in the
        // buffer; nameInd alone says where this one stops.
        std::memcpy(name, text.data(), text.size());
        nameInd = static_cast<int32_t>(text.size());
        ASSERT_EQ(AppServerBulkCopySend(conn), 0) << r;
        // Rows 0 to 1234 have been sent by now, which makes 1235. The copy then goes on without
        // new binds.
        if (r == 1234) first = AppServerBulkCopyBatch(conn);
    }
    EXPECT_EQ(first, 1235);
    EXPECT_EQ(AppServerBulkCopyDone(conn), rows);

    ASSERT_EQ(Run("SELECT id, name FROM m ORDER BY id"), 0);
    int32_t got = 0;
    char text[128] = {};
    long idLength = 0, textLength = 0;
    AppServerBind(conn, 1, &got, 4, 1, &idLength);
    AppServerBind(conn, 2, text, sizeof text, 2, &textLength);
    int r = 0;
    for (; AppServerFetchRow(conn) == 0; ++r) {
        ASSERT_EQ(got, r - 1000);
        ASSERT_EQ(std::string(text), textOf(r)) << r;
    }
    // The loop also ends when rows are missing, so only this count shows that all 3000 came back.
    EXPECT_EQ(r, rows);
}

TEST_P(ServerTest, BulkCopyWithoutItsOwnTransactionIsTheCallersToEnd) {
    ASSERT_EQ(Run("CREATE TABLE b (id INTEGER)"), 0);
    int32_t id = 5;
    // The last argument is 0 here and 1 in the copies above. Done still counts the row but leaves
    // the transaction open, so the rollback afterwards removes it.
    ASSERT_EQ(AppServerBulkCopyInit(conn, "b", 0), 0);
    ASSERT_EQ(AppServerBulkCopyBind(conn, &id, nullptr, "id", APPSERVER_INT, 4, 1), 0);
    ASSERT_EQ(AppServerBulkCopySend(conn), 0);
    EXPECT_EQ(AppServerBulkCopyDone(conn), 1);
    ASSERT_EQ(AppServerRollback(conn), 0);
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM b"), "0");

    EXPECT_NE(AppServerBulkCopyInit(conn, "b; DROP TABLE b", 1), 0);
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM b"), "0"); // still there
}

TEST_P(ServerTest, HostileNamesInTemplatesAndDatabasesDoNoHarm) {
    ASSERT_EQ(Run("CREATE TABLE t (id INTEGER)"), 0);
    // The first name closes a string literal and a bracket, the second carries identifier quotes,
    // the third is a path leading upwards, and the last has closing brackets.
    const char* names[] = {"x'); DROP TABLE t; --", "\"quoted\"", "../etc", "a)}b"};
    for (const char* name : names) {
        char command[1024];
        // The name goes into the template as it is, without escaping. The command must still run
        // as one query with its single count.
        std::snprintf(command, sizeof command, GetAppServerCommand(type, 7), name);
        ASSERT_EQ(Run(command), 0) << name;
        EXPECT_STREQ(AppServerRetColName(conn, 1), "num_sessions");
        int32_t sessions = -1;
        long last;
        AppServerBind(conn, 1, &sessions, 4, 1, &last);
        ASSERT_EQ(AppServerFetchRow(conn), 0) << name;
        EXPECT_GE(sessions, 0) << name;
        AppServerFlushResults(conn);

        // None of these is a database that can be opened. The refusal must leave the connection
        // usable and, as checked after the loop, its current database unchanged.
        EXPECT_NE(OpenAppServerDatabase(conn, name), 0) << name;
        EXPECT_TRUE(IsAppServerConnected(conn));
    }
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t"), "0");
    EXPECT_STREQ(AppServerGetDatabase(conn), database.c_str());
}

TEST_P(ServerTest, TemplatesListWhatTheServerHolds) {
    ASSERT_EQ(Run(GetAppServerCommand(type, 5)), 0);
    ASSERT_EQ(AppServerGetRetColsNum(conn), 2);
    EXPECT_STREQ(AppServerRetColName(conn, 1), "name");
    EXPECT_STREQ(AppServerRetColName(conn, 2), "size");
    char name[64];
    int32_t size = 0;
    long last;
    AppServerBind(conn, 1, name, sizeof name, 2, &last);
    AppServerBind(conn, 2, &size, 4, 1, &last);
    std::vector<std::string> names;
    while (AppServerFetchRow(conn) == 0) {
        // Copies the text out, because the next fetch writes into the same buffer.
        names.push_back(name);
        EXPECT_GE(size, 16) << name;
    }
    // Every PostgreSQL cluster has the tablespace pg_default; on the SQLite kinds the list holds
    // the database work.
    const std::string expected = kind == Kind::kPostgres ? "pg_default" : "work";
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end());

    ASSERT_EQ(Run(GetAppServerCommand(type, 16)), 0);
    EXPECT_STREQ(AppServerRetColName(conn, 1), "ROLE");

    ASSERT_EQ(Run(GetAppServerCommand(type, 20)), 0);
    EXPECT_STREQ(AppServerRetColName(conn, 1), "LoginId");
    AppServerBind(conn, 2, name, sizeof name, 2, &last);
    // Without this, names from the first list would still be there when the login is looked up.
    names.clear();
    while (AppServerFetchRow(conn) == 0)
        names.push_back(name);
    EXPECT_NE(std::find(names.begin(), names.end(), kLogin), names.end());
}

TEST_P(ServerTest, NewLoginsCanConnect) {
    // On PostgreSQL the fixture's login may not create roles and gets 1, so the administrator's
    // connection creates the role there. On SQLite the call succeeds directly.
    ASSERT_EQ(AppServerCreateLogin(conn, "second", "another-pw"), kind == Kind::kPostgres ? 1 : 0);
    if (kind == Kind::kPostgres) { // creating roles needs the right; the superuser has it
        ASSERT_EQ(AppServerCreateLogin(PgAdmin(), "second", "another-pw"), 0);
    }
    EXPECT_NE(Connect("second", "another-pw"), 0u);
    EXPECT_EQ(Connect("second", "not-it"), 0u);
    EXPECT_NE(AppServerCreateLogin(conn, "second", "x"), 0); // exists
    // A PostgreSQL role belongs to the whole cluster, not to one database, so it would outlast
    // this test and still be there for later ones.
    if (kind == Kind::kPostgres) ExecuteAppServerCommand(PgAdmin(), "DROP ROLE second", 0);
}

// Runs every test above once for each of the three kinds; ParamName supplies the part of the test
// name that tells them apart.
INSTANTIATE_TEST_SUITE_P(Servers, ServerTest,
                         ::testing::Values(Kind::kSqliteDirectory, Kind::kSqliteFile,
                                           Kind::kPostgres),
                         ParamName);

} // namespace
} // namespace mctest
