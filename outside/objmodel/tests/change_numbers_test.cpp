// Change numbers, object ids and the adding locks of writers at the same time (store/store.h,
// Counters; store/objects.h, NextSeq; built into this program from the store's sources) on every
// kind of server, in a repository's tables made by the schema and its upgrade steps. On SQLite a
// writer holds the whole database, so writers follow each other and a reader's committed change
// number is the counter's; on PostgreSQL writers of different models go on side by side, and a
// reader stops below the first change number still held, however the numbers were drawn and
// committed. Also a writer's wait for a row that another transaction holds (Db::QueryIntLocking).
#include <atomic>

#include "outside/modelcore/tests/fixture.h"
#include "store/objects.h"
#include "store/store.h"

namespace objmodel {
namespace schema {
extern const char* const kRepositorySql;
extern const char* const kCatalogueSql;
} // namespace schema
} // namespace objmodel

namespace mctest {
namespace {

const auto* const kCluster = ::testing::AddGlobalTestEnvironment(new pgtest::ClusterEnvironment);

using objmodel::Db;
using objmodel::Param;
namespace Counters = objmodel::Counters;

class ChangeNumbersTest : public ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (HasFatalFailure()) return;
        for (Db* db : {&a, &b, &reader})
            ASSERT_EQ(db->Connect(type, kLogin, kPassword, server.c_str()), 0);
        ASSERT_EQ(a.ExecScript(objmodel::schema::kRepositorySql), 0);
        ASSERT_EQ(a.ExecScript(objmodel::schema::kCatalogueSql), 0);
        ASSERT_EQ(a.Exec("INSERT INTO qv_meta (key, value) VALUES ('schema', '1')"), 0);
        ASSERT_EQ(objmodel::RunSchemaUpgrades(a, "", ""), 0);
        // A writer that waited for another's end would fail the test instead of hanging it.
        if (kind == Kind::kPostgres) {
            for (Db* db : {&a, &b, &reader})
                ASSERT_EQ(db->ExecScript("SET lock_timeout = '20s'"), 0);
        }
    }
    void TearDown() override {
        for (Db* db : {&a, &b, &reader})
            db->Close();
        ServerTest::TearDown();
    }

    // The committed change number as the reader finds it, and whether none was out.
    std::pair<int64_t, bool> Committed() {
        int64_t version = -1;
        bool settled = false;
        EXPECT_EQ(Counters::CommittedChange(reader, &version, &settled), 0);
        return {version, settled};
    }
    int64_t Draw(Db& db, const char* counter = nullptr) {
        int64_t value = 0;
        EXPECT_EQ(counter ? Counters::Next(db, counter, &value) : Counters::Change(db, &value), 0);
        return value;
    }
    std::string Counter(const char* name) {
        std::string value;
        reader.QueryText("SELECT CAST(next_value AS TEXT) FROM qv_counter WHERE name = ?",
                         {Param::Text(name)}, &value);
        return value;
    }

    Db a, b, reader;
};

// A number drawn first and committed last holds the reader's answer below it until it commits;
// a transaction keeps its one number for every write.
TEST_P(ChangeNumbersTest, AReaderStopsBelowTheFirstNumberStillHeld) {
    const int64_t before = Committed().first;
    ASSERT_EQ(a.Begin(), 0);
    const int64_t first = Draw(a);
    EXPECT_GT(first, before);
    EXPECT_EQ(Draw(a), first) << "one number a transaction";
    EXPECT_EQ(Committed(), std::make_pair(first - 1, kind != Kind::kPostgres));
    if (kind == Kind::kPostgres) {
        // A second writer draws and commits meanwhile, without waiting for the first.
        ASSERT_EQ(b.Begin(), 0);
        const int64_t second = Draw(b);
        EXPECT_GT(second, first);
        ASSERT_EQ(b.Commit(), 0);
        EXPECT_EQ(Committed(), std::make_pair(first - 1, false)) << "the first is still out";
        ASSERT_EQ(a.Commit(), 0);
        EXPECT_EQ(Committed(), std::make_pair(second, true));
    } else {
        ASSERT_EQ(a.Commit(), 0);
        EXPECT_EQ(Committed(), std::make_pair(first, true));
    }
    // A rolled-back number is out no more.
    ASSERT_EQ(a.Begin(), 0);
    const int64_t dropped = Draw(a);
    ASSERT_EQ(a.Rollback(), 0);
    EXPECT_TRUE(Committed().second);
    ASSERT_EQ(a.Begin(), 0);
    EXPECT_GE(Draw(a), dropped);
    ASSERT_EQ(a.Commit(), 0);
}

// Two writers that create objects at once draw their ids from rows of their own on PostgreSQL,
// the second from "object.1" and its range; alone, a writer draws from "object" again, so that
// one writer after another keeps the ids dense. Every id is drawn once.
TEST_P(ChangeNumbersTest, WritersAtOnceDrawObjectIdsFromRowsOfTheirOwn) {
    if (kind != Kind::kPostgres) GTEST_SKIP() << "a SQLite writer holds the whole database";
    const int64_t next = std::stoll(Counter("object"));
    ASSERT_EQ(a.Begin(), 0);
    EXPECT_EQ(Draw(a, "object"), next);
    EXPECT_EQ(Draw(a, "object"), next + 1);
    ASSERT_EQ(b.Begin(), 0);
    EXPECT_EQ(Draw(b, "object"), 268435456);
    EXPECT_EQ(Draw(b, "object"), 268435457);
    ASSERT_EQ(b.Commit(), 0);
    ASSERT_EQ(a.Commit(), 0);
    EXPECT_EQ(Counter("object"), std::to_string(next + 2));
    EXPECT_EQ(Counter("object.1"), "268435458");
    ASSERT_EQ(b.Begin(), 0);
    EXPECT_EQ(Draw(b, "object"), next + 2) << "alone again";
    ASSERT_EQ(b.Rollback(), 0);
    EXPECT_EQ(Counter("object"), std::to_string(next + 2)) << "given back with the rollback";
}

// A draw that fails after it passed the gate (here the login may not take a number) gives the
// gate back with its rollback: readers, who need the gate alone, go on.
TEST_P(ChangeNumbersTest, AFailedDrawGivesTheGateBack) {
    if (kind != Kind::kPostgres) GTEST_SKIP() << "PostgreSQL's change numbers";
    ASSERT_EQ(a.ExecScript("REVOKE USAGE, UPDATE ON SEQUENCE qv_change_seq FROM PUBLIC, tester"),
              0);
    ASSERT_EQ(a.Begin(), 0);
    int64_t value = 0;
    EXPECT_NE(Counters::Change(a, &value), 0);
    a.Rollback();
    int64_t version = -1;
    bool settled = false;
    EXPECT_EQ(Counters::CommittedChange(reader, &version, &settled), 0);
    EXPECT_TRUE(settled);
    int64_t gates = -1;
    ASSERT_EQ(
        reader.QueryInt("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory'", {}, &gates),
        0);
    EXPECT_EQ(gates, 0) << "a's connection holds nothing";
}

// Writers that add objects in different units go on side by side; a writer that adds in a unit
// another writer is adding in waits for that one's end (here it gives up after a second), and
// then finds the other's rows in the unit's order.
TEST_P(ChangeNumbersTest, WritersAddInTheirOwnUnitsSideBySideAndTakeTurnsInOne) {
    if (kind != Kind::kPostgres) GTEST_SKIP() << "a SQLite writer holds the whole database";
    for (const char* unit : {"(5001, 3, 'A', 0, 5001, 0, 0, 1, 5001, 0, 0)",
                             "(5002, 3, 'B', 0, 5002, 0, 0, 2, 5002, 0, 0)"})
        ASSERT_EQ(reader.Exec("INSERT INTO qv_object (id, class_id, name, container_id, unit_id, "
                              "library_id, depth, seq, origin_id, created_at, change_seq) VALUES " +
                              std::string(unit)),
                  0);
    // An entity added below the unit: the next seq, then its row.
    const auto add = [&](Db& db, int64_t unit) {
        int64_t seq = 0;
        const KDMRC rc = objmodel::Objects::NextSeq(db, unit, unit, &seq);
        if (rc != 0) return KDMRC(rc);
        objmodel::ObjectRow row;
        row.id = Draw(db, "object");
        row.classId = 5;
        row.name = "Entity " + std::to_string(row.id);
        row.containerId = row.unitId = unit;
        row.depth = 1;
        row.seq = seq;
        row.originId = row.id;
        row.changeSeq = Draw(db);
        return objmodel::Objects::Insert(db, row);
    };
    ASSERT_EQ(a.Begin(), 0);
    ASSERT_EQ(add(a, 5001), 0);
    ASSERT_EQ(b.Begin(), 0);
    EXPECT_EQ(add(b, 5002), 0) << "another unit: no wait";
    ASSERT_EQ(b.Commit(), 0);
    ASSERT_EQ(reader.ExecScript("SET lock_timeout = '1s'"), 0);
    ASSERT_EQ(reader.Begin(), 0);
    int64_t seq = 0;
    EXPECT_NE(objmodel::Objects::NextSeq(reader, 5001, 5001, &seq), 0) << "the same unit: a wait";
    reader.Rollback();
    ASSERT_EQ(a.Commit(), 0);
    ASSERT_EQ(reader.Begin(), 0);
    EXPECT_EQ(objmodel::Objects::NextSeq(reader, 5001, 5001, &seq), 0);
    EXPECT_EQ(seq, 2) << "after the first entity";
    reader.Rollback();
}

// PostgreSQL: a statement that locks a row another transaction holds waits as a statement on a
// busy SQLite database does: no longer than the busy wait, told to the wait hook each second, and
// then it fails as the server's lock_not_available, dooming its transaction. A row let go within
// the wait is taken, and the transaction goes on, its lock timeout as it was before the wait.
TEST_P(ChangeNumbersTest, ARowAnotherTransactionHoldsIsWaitedForAsForABusyDatabase) {
    if (kind != Kind::kPostgres) GTEST_SKIP() << "a SQLite writer holds the database, not rows";
    const std::string lock = "SELECT id FROM qv_object WHERE id = ? FOR UPDATE";
    ASSERT_EQ(a.Exec("INSERT INTO qv_object (id, class_id, name, origin_id, created_at, "
                     "change_seq) VALUES (5000, 2, 'Held', 5000, 0, 0)"),
              0);
    static std::atomic<int> heard;
    AppServerSetWaitHook([](int waited, int) { heard = waited; });
    const int wait = AppServerGetBusyWait();
    struct Case {
        const char* what;
        int limit;            // the busy wait
        const char* holdEnds; // b's idle timeout, after which the server ends its hold
        bool taken;
    } cases[] = {
        {"held past the wait", 2, nullptr, false},
        {"let go within the wait", 120, "3s", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard = 0;
        AppServerSetBusyWait(c.limit);
        Db holder;
        ASSERT_EQ(holder.Connect(type, kLogin, kPassword, server.c_str()), 0);
        if (c.holdEnds) {
            ASSERT_EQ(holder.Exec("SELECT set_config('idle_in_transaction_session_timeout', ?, "
                                  "false)",
                                  {Param::Text(c.holdEnds)}),
                      0);
        }
        int64_t id = 0;
        bool found = false;
        ASSERT_EQ(holder.Begin(), 0);
        ASSERT_EQ(holder.QueryInt(lock, {Param::Int(5000)}, &id, &found), 0);
        ASSERT_TRUE(found);
        ASSERT_EQ(a.Begin(), 0);
        const KDMRC rc = a.QueryIntLocking(lock, {Param::Int(5000)}, &id, &found);
        EXPECT_GE(heard.load(), 1) << "the wait is told once a second";
        if (c.taken) {
            EXPECT_EQ(rc, 0);
            EXPECT_TRUE(found);
            std::string timeout;
            EXPECT_EQ(a.QueryText("SELECT current_setting('lock_timeout')", {}, &timeout), 0);
            EXPECT_EQ(timeout, "20s") << "the session's own, as set up";
            EXPECT_EQ(a.TxFailure(), 0);
            EXPECT_EQ(a.Commit(), 0);
        } else {
            EXPECT_NE(rc, 0);
            EXPECT_TRUE(AppServerErrorIsBusy(Db::LastErrorNumber())) << Db::LastError();
            EXPECT_NE(a.TxFailure(), 0);
            a.Rollback();
            holder.Rollback();
        }
        holder.Close();
    }
    AppServerSetBusyWait(wait);
    AppServerSetWaitHook(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Servers, ChangeNumbersTest,
                         ::testing::Values(Kind::kSqliteDirectory, Kind::kSqliteFile,
                                           Kind::kPostgres),
                         ParamName);

} // namespace
} // namespace mctest
