// Runs of the program at the same time, on SQLite and on PostgreSQL: two runs in opposite
// directions on one pair, the first stopped at a known step while the second runs (the same login
// twice), eight runs on eight pairs with one of them killed inside its apply, a run killed while
// it holds its models, locks left by sessions that no longer exist, and what a cancelled run
// tells the person (who holds a model since when, a model gone, a database that stayed busy, a
// login without rights).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "bench/first_difference.h"
#include "bench/sync_seed.h"
#include "run.h"

namespace {

using sbtest::Backend;
using sbtest::ExitedWith;
using sbtest::Repository;
using sbtest::Running;
using sbtest::Script;
using syncbench::FirstDifference;

const char kSynchronized[] = "message: Models successfully synchronized";
const char kCancelled[] = "message: Synchronization attempt cancelled.";
const char kWaiting[] = "status: Waiting for the repository's database";

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Mirrors whose link names an object that is not there: a run that wrote over what another run
// changed leaves them.
std::string DanglingLinks(const Repository& r) {
    return r.Rows("SELECT COUNT(*) FROM qv_physprop p JOIN qv_property d ON d.prop_id = p.prop_id "
                  "WHERE d.name IN ('ZLKDEntityId','ZLKDAttributeId') AND p.num_value > 0 AND "
                  "p.num_value NOT IN (SELECT id FROM qv_object);");
}

// Waits until the PostgreSQL server has ended the connections of the programs that ended (it
// ends a connection a moment after its process; a SQLite lock goes with the process).
void ProgramsGone(const Repository& r, Backend backend) {
    if (backend != Backend::kPostgres) return;
    for (int i = 0; i < 3000 && r.Rows("SELECT COUNT(*) FROM pg_catalog.pg_locks WHERE locktype "
                                       "= 'advisory';") != "0";
         ++i)
        usleep(10000);
}

std::string Unit(const Repository& r, const std::string& name) {
    return r.Rows("SELECT id FROM qv_object WHERE name = '" + name + "' AND id = unit_id;");
}

using RowsOf = std::string (Repository::*)() const;

// Runs the desk scripts one after the other on `serial` and tells whether it then holds what
// `repo` holds; else the first difference (runs at once / serial). `rows` reads what is compared:
// ModelRows when the runs drew their ids in a serial order's, ModelRowsByPlace when they may have
// drawn them interleaved.
::testing::AssertionResult ThenAsInRepo(Repository& serial, const Repository& repo,
                                        const std::vector<std::string>& scripts, RowsOf rows) {
    for (const std::string& script : scripts) {
        const std::string out = serial.Sync(script);
        if (!Has(out, kSynchronized))
            return ::testing::AssertionFailure() << "a serial run failed:\n" << out;
    }
    const std::string left = (repo.*rows)();
    const std::string serialRows = (serial.*rows)();
    if (serialRows == left) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\nfirst difference to a serial order (runs at once / serial): "
           << FirstDifference(left, serialRows);
}

// Whether the repository holds what the runs that reported success (their desk scripts) store
// when they run one after the other on a fresh repository of the seed: in the order given, or
// for two runs in either order.
::testing::AssertionResult AsInASerialOrder(Backend backend, const Repository& repo,
                                            const std::vector<std::string>& succeeded,
                                            const sbtest::Seed& seed = {},
                                            RowsOf rows = &Repository::ModelRows) {
    std::vector<std::vector<std::string>> orders = {succeeded};
    if (succeeded.size() == 2) orders.push_back({succeeded[1], succeeded[0]});
    std::string differences;
    for (const auto& order : orders) {
        Repository serial(backend, seed);
        if (!serial.ready) return ::testing::AssertionFailure() << serial.error;
        const ::testing::AssertionResult same = ThenAsInRepo(serial, repo, order, rows);
        if (same) return same;
        differences += same.message();
    }
    return ::testing::AssertionFailure() << differences;
}

class SyncBridgeConcurrentRuns : public ::testing::TestWithParam<std::tuple<Backend, std::string>> {
  protected:
    void SetUp() override { ASSERT_TRUE(repo_.ready) << repo_.error; }
    Backend backend_ = std::get<0>(GetParam());
    std::string pause_ = std::get<1>(GetParam());
    Repository repo_{backend_};
};

INSTANTIATE_TEST_SUITE_P(
    Backends, SyncBridgeConcurrentRuns,
    ::testing::Combine(::testing::Values(Backend::kSqlite, Backend::kPostgres),
                       ::testing::Values(std::string("open1"), std::string("open2"),
                                         std::string("apply"))),
    [](const ::testing::TestParamInfo<std::tuple<Backend, std::string>>& info) {
        return std::string(sbtest::BackendName(std::get<0>(info.param))) + "_" +
               std::get<1>(info.param);
    });

// Zelmo->Kadmo stops once it has read its first model, both models, or inside its apply's
// transaction; Kadmo->Zelmo runs meanwhile with the same login. The repository ends as some
// serial order of the runs that reported success leaves it, no link dangles, the second run
// found the first one's session running (no question about an earlier connection), and no lock
// is left.
TEST_P(SyncBridgeConcurrentRuns, OppositeRunsOnOnePairEndAsInASerialOrder) {
    Running first = repo_.Start(Script("zelmo-kadmo", true), pause_);
    ASSERT_TRUE(first.WaitFor("desk: paused at " + pause_)) << first.Output();
    Running second = repo_.Start(Script("kadmo-zelmo", true));
    // The second run ends, or (SQLite, the first one inside its apply) waits for the database.
    second.WaitFor(kWaiting);
    first.Go();
    const std::string one = first.Finish();
    const std::string two = second.Finish();
    SCOPED_TRACE("first:\n" + one + "\nsecond:\n" + two);
    EXPECT_TRUE(Has(one, kSynchronized));
    EXPECT_FALSE(Has(two, "You are already logged in")) << "the first run's session runs";
    EXPECT_FALSE(Has(two, "improperly closed connection"));
    std::vector<std::string> succeeded;
    for (const auto& [out, direction] : {std::pair{one, "zelmo-kadmo"}, {two, "kadmo-zelmo"}}) {
        if (Has(out, kSynchronized)) {
            succeeded.push_back(Script(direction, true));
            EXPECT_TRUE(ExitedWith(out, 0));
        } else {
            // Cancelled for the other run: its model held or changed, or the database busy.
            EXPECT_TRUE(Has(out, kCancelled));
            EXPECT_TRUE(ExitedWith(out, 8));
        }
    }
    // A run that found a model held says by whom.
    if (!Has(two, kSynchronized)) {
        EXPECT_TRUE(Has(two, "is locked by alice since "));
    }
    EXPECT_EQ(DanglingLinks(repo_), "0");
    EXPECT_EQ(repo_.Rows("SELECT COUNT(*) FROM qv_lock;"), "0");
    EXPECT_TRUE(AsInASerialOrder(backend_, repo_, succeeded));
}

// Eight pairs of models in one library, four synchronized each way (the diagram "Data Model <k>"
// into the process model "Empty Process <k>" for an odd k, "Mirror Process <k>" into "Empty
// Diagram <k>" for an even one), a few entities a source.
constexpr int kPairs = 8;
sbtest::Seed EightPairs() {
    return {syncbench::ManyPairsSeed("alice", kPairs, 3, 2), syncbench::SeedNames::kRepository};
}

// The desk script of pair k.
std::string PairScript(int k) {
    const syncbench::SeedPair pair = syncbench::ManyPairsPair(k);
    return Script(pair.direction, pair.from, pair.to, true);
}

// The rows of pair k's two models (their objects with change numbers and update times, and the
// objects' properties): a run that writes anything into either moves them.
std::string PairRows(const Repository& r, int k) {
    const syncbench::SeedPair pair = syncbench::ManyPairsPair(k);
    const std::string objects = "SELECT o.id FROM qv_object o JOIN qv_object u ON u.id = "
                                "o.unit_id WHERE u.name IN ('" +
                                pair.from + "', '" + pair.to + "')";
    return r.Rows("SELECT id, class_id, name, container_id, is_hidden, description, change_seq, "
                  "updated_at FROM qv_object WHERE id IN (" +
                  objects + ") ORDER BY id;") +
           "\n--\n" +
           r.Rows("SELECT * FROM qv_physprop WHERE object_id IN (" + objects +
                  ") ORDER BY object_id, prop_id;") +
           "\n--\n" +
           r.Rows("SELECT * FROM qv_textprop WHERE object_id IN (" + objects +
                  ") ORDER BY object_id, prop_id;");
}

class SyncBridgeEightRuns : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override { ASSERT_TRUE(repo_.ready) << repo_.error; }
    Backend backend_ = GetParam();
    Repository repo_{backend_, EightPairs()};
};

INSTANTIATE_TEST_SUITE_P(Backends, SyncBridgeEightRuns,
                         ::testing::Values(Backend::kSqlite, Backend::kPostgres),
                         sbtest::ParamName);

// Eight runs of one login start at once, each on a pair of its own; one of them is killed inside
// its apply's transaction while the others run. The seven others synchronize; the repository
// holds what the seven leave when they run one after the other, the killed run's pair exactly as
// it was; no link dangles and only the killed run's locks are left (none when a run that connected
// after the kill was offered to end its session). The next start of the killed run clears them
// (offered to end the earlier session, it does) and synchronizes its pair, after which no lock and
// no session is left and the repository is as all eight leave it one after the other.
TEST_P(SyncBridgeEightRuns, OneKilledAmongEightRunsAtOnceLeavesItsPairAsItWas) {
    constexpr int kKilled = 3;
    const std::string killedBefore = PairRows(repo_, kKilled);
    std::vector<Running> runs;
    runs.reserve(kPairs);
    for (int k = 1; k <= kPairs; ++k)
        runs.push_back(repo_.Start(PairScript(k), k == kKilled ? "apply" : ""));
    Running& killed = runs[kKilled - 1];
    ASSERT_TRUE(killed.WaitFor("desk: paused at apply")) << killed.Output();
    killed.Kill();
    std::vector<std::string> succeeded;
    bool killedSessionEnded = false;
    for (int k = 1; k <= kPairs; ++k) {
        if (k == kKilled) continue;
        const std::string out = runs[k - 1].Finish();
        SCOPED_TRACE("pair " + std::to_string(k) + ":\n" + out);
        EXPECT_TRUE(Has(out, kSynchronized));
        EXPECT_TRUE(ExitedWith(out, 0));
        succeeded.push_back(PairScript(k));
        // A run that connected only after the kill (a busy machine) was offered to end the
        // killed run's session, and its answer, the default, ended it and its locks.
        killedSessionEnded = killedSessionEnded || Has(out, "improperly closed connection");
    }
    ProgramsGone(repo_, backend_);
    EXPECT_EQ(PairRows(repo_, kKilled), killedBefore);
    EXPECT_EQ(DanglingLinks(repo_), "0");
    const syncbench::SeedPair pair = syncbench::ManyPairsPair(kKilled);
    EXPECT_EQ(repo_.Rows("SELECT u.name FROM qv_lock l JOIN qv_object u ON u.id = l.object_id "
                         "GROUP BY u.name ORDER BY u.name;"),
              killedSessionEnded
                  ? ""
                  : std::min(pair.from, pair.to) + "\n" + std::max(pair.from, pair.to))
        << "only the killed run's models stay locked";
    // One serial repository takes the seven, then the eighth.
    Repository serial(backend_, EightPairs());
    ASSERT_TRUE(serial.ready) << serial.error;
    EXPECT_TRUE(ThenAsInRepo(serial, repo_, succeeded, &Repository::ModelRowsByPlace));

    const std::string again = repo_.Sync(PairScript(kKilled));
    EXPECT_TRUE(Has(again, kSynchronized)) << again;
    EXPECT_TRUE(ExitedWith(again, 0)) << again;
    if (!killedSessionEnded) {
        EXPECT_TRUE(Has(again, "improperly closed connection")) << again;
    }
    EXPECT_EQ(repo_.Rows("SELECT COUNT(*) FROM qv_lock;"), "0");
    EXPECT_EQ(repo_.Rows("SELECT COUNT(*) FROM qv_session;"), "0");
    EXPECT_EQ(DanglingLinks(repo_), "0");
    EXPECT_TRUE(ThenAsInRepo(serial, repo_, {PairScript(kKilled)}, &Repository::ModelRowsByPlace));
}

class SyncBridgeSessions : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override { ASSERT_TRUE(repo_.ready) << repo_.error; }
    Repository repo_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Backends, SyncBridgeSessions,
                         ::testing::Values(Backend::kSqlite, Backend::kPostgres),
                         sbtest::ParamName);

// A run killed while it holds both models leaves its session and locks; the next start of the
// login offers to end them, and the run goes through. Nothing of the killed run is left.
TEST_P(SyncBridgeSessions, AKilledRunsLocksGoWithTheNextStart) {
    const std::string before = repo_.ModelRows();
    Running killed = repo_.Start(Script("zelmo-kadmo", true), "open2");
    ASSERT_TRUE(killed.WaitFor("desk: paused at open2")) << killed.Output();
    killed.Kill();
    ProgramsGone(repo_, GetParam());
    ASSERT_EQ(repo_.ModelRows(), before);
    ASSERT_EQ(repo_.Rows("SELECT COUNT(DISTINCT object_id) FROM qv_lock;"), "2");

    // The question names both models the killed run held, the diagram included.
    const std::string out = repo_.Sync(Script("kadmo-zelmo", true));
    EXPECT_TRUE(Has(out, "You have the following diagrams open from an improperly closed "
                         "connection:  Design..Billing Design..Billing Process  If you "
                         "proceed"))
        << out;
    EXPECT_TRUE(Has(out, kSynchronized)) << out;
    EXPECT_EQ(repo_.Rows("SELECT COUNT(*) FROM qv_lock;"), "0");
    EXPECT_EQ(repo_.Rows("SELECT COUNT(*) FROM qv_session;"), "0");
}

// Lock rows and lock marks of a session that no longer exists (left by a session whose rows
// went while it worked) hold nothing: the next run, of any login, goes through and clears them.
TEST_P(SyncBridgeSessions, LocksOfNoSessionHoldNothing) {
    for (const char* model : {"Billing Process", "Billing"}) {
        const std::string id = Unit(repo_, model);
        repo_.Rows("INSERT INTO qv_lock (object_id, kind, session_id, uses, locked_at) VALUES (" +
                   id +
                   ", 'Design', 424242, 1, 1); UPDATE qv_object SET lock_session = 424242 "
                   "WHERE id = " +
                   id + ";");
    }
    const std::string out = repo_.Sync(Script("zelmo-kadmo", true));
    EXPECT_TRUE(Has(out, kSynchronized)) << out;
    EXPECT_EQ(repo_.Rows("SELECT COUNT(*) FROM qv_lock;"), "0");
    EXPECT_EQ(repo_.Rows("SELECT COUNT(*) FROM qv_object WHERE lock_session IS NOT NULL;"), "0");
}

// A model another program holds: the cancellation says which model, whose lock and since when;
// once that program has gone without releasing it, the next start of the login offers to end its
// session and the run goes through.
TEST_P(SyncBridgeSessions, AModelHeldByAnotherProgramIsNamedWithItsHolder) {
    Running holder = repo_.StartSessionHelper("lock " + Unit(repo_, "Billing Process"));
    ASSERT_TRUE(holder.WaitFor("waiting\n")) << holder.Output();
    const std::string before = repo_.ModelRows();
    const std::string out = repo_.Sync(Script("zelmo-kadmo", true));
    EXPECT_TRUE(Has(out, std::string(kCancelled) +
                             "  The model Design\\Billing Process is locked by alice since 20"))
        << out;
    EXPECT_FALSE(Has(out, "ended without releasing")) << out;
    EXPECT_FALSE(Has(out, "You are already logged in")) << out;
    EXPECT_EQ(repo_.ModelRows(), before);
    EXPECT_TRUE(ExitedWith(out, 8)) << out;

    holder.Go();
    holder.Finish();
    ProgramsGone(repo_, GetParam());
    const std::string again = repo_.Sync(Script("zelmo-kadmo", true));
    EXPECT_TRUE(Has(again, "You are already logged in") ||
                Has(again, "improperly closed connection"))
        << again;
    EXPECT_TRUE(Has(again, kSynchronized)) << again;
}

// The model to update is deleted after it was chosen, while the run reads the other one: the
// cancellation says it is gone.
TEST_P(SyncBridgeSessions, AModelDeletedAfterItWasChosenIsNamed) {
    Running run = repo_.Start(Script("zelmo-kadmo", true), "open1");
    ASSERT_TRUE(run.WaitFor("desk: paused at open1")) << run.Output();
    const std::string diagram = Unit(repo_, "Billing");
    repo_.Rows("DELETE FROM qv_object WHERE unit_id = " + diagram + " AND id <> " + diagram +
               "; DELETE FROM qv_object WHERE id = " + diagram + ";");
    run.Go();
    const std::string out = run.Finish();
    EXPECT_TRUE(Has(out, std::string(kCancelled) +
                             "  The model Design\\Billing is no longer in the repository"))
        << out;
    EXPECT_TRUE(ExitedWith(out, 9)) << out;
    EXPECT_EQ(repo_.Rows("SELECT COUNT(*) FROM qv_lock;"), "0");
}

// A login the server lets in but that has no rights on the repositories' registry, or on the
// repository itself, is told so, not that no repository was found.
TEST_P(SyncBridgeSessions, ALoginWithoutRightsIsToldSo) {
    if (GetParam() != Backend::kPostgres) GTEST_SKIP() << "SQLite logins have no rights";
    struct Case {
        const char* login;
        std::string grant; // what the login may use
    } cases[] = {
        {"carol", ""},
        {"dave", "GRANT USAGE ON SCHEMA qv_master TO dave; GRANT SELECT ON ALL TABLES IN SCHEMA "
                 "qv_master TO dave;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login);
        const std::string password = repo_.AddLoginWithoutRights(c.login);
        ASSERT_FALSE(password.empty());
        if (!c.grant.empty()) repo_.Rows(c.grant);
        const std::string out = repo_.SyncAs(c.login, password, "exit\n");
        EXPECT_TRUE(Has(out, std::string("message: The login ") + c.login +
                                 " lacks the rights to use the Quorvant on this server"))
            << out;
        EXPECT_FALSE(Has(out, "Unable to locate a Quorvant")) << out;
        EXPECT_TRUE(ExitedWith(out, 7)) << out; // the login lacks the rights
    }
}

// PostgreSQL: while a run on one pair holds its change number inside its apply, a run on another
// pair reads below that number, yet its load shows the writes committed above it. Only a write its
// load did not show refuses it: one committed before its load is no change (the run used to be
// refused for it on every try until the first run ended); one committed after its load still
// refuses it.
TEST(SyncBridgeHeldChangeNumber, OnlyAWriteTheLoadDidNotShowRefusesTheRun) {
    Repository repo(Backend::kPostgres, EightPairs());
    ASSERT_TRUE(repo.ready) << repo.error;
    // A write of an object of a pair's source model, committed at once with a change number above
    // the one the first run holds.
    const auto writeInto = [&](int k) {
        return repo.Rows("UPDATE qv_object SET description = 'Written meanwhile', change_seq = "
                         "nextval('qv_change_seq') WHERE id = (SELECT MIN(o.id) FROM qv_object o "
                         "JOIN qv_object u ON u.id = o.unit_id WHERE u.name = '" +
                         syncbench::ManyPairsPair(k).from + "' AND o.id <> u.id);");
    };
    Running first = repo.Start(PairScript(1), "applied");
    ASSERT_TRUE(first.WaitFor("desk: paused at applied")) << first.Output();

    EXPECT_EQ(writeInto(2), "");
    const std::string seen = repo.Sync(PairScript(2));
    EXPECT_TRUE(Has(seen, kSynchronized)) << seen;
    EXPECT_TRUE(ExitedWith(seen, 0)) << seen;

    Running unseen = repo.Start(PairScript(4), "apply");
    ASSERT_TRUE(unseen.WaitFor("desk: paused at apply")) << unseen.Output();
    EXPECT_EQ(writeInto(4), "");
    unseen.Go();
    const std::string refused = unseen.Finish();
    EXPECT_TRUE(Has(refused, "was changed by another program after this synchronization read it"))
        << refused;
    EXPECT_TRUE(ExitedWith(refused, 8)) << refused;

    first.Go();
    const std::string one = first.Finish();
    EXPECT_TRUE(Has(one, kSynchronized)) << one;
    EXPECT_EQ(repo.Rows("SELECT COUNT(*) FROM qv_lock;"), "0");
}

// PostgreSQL: a run waits for a model whose row another program's transaction holds (another
// run inside its apply, a program writing the model) as a run on SQLite waits for a busy database:
// showing the wait each second, and no longer than it waits for the database. A hold that lasts
// longer cancels the run, which names the holder: the session that holds the model locked, else
// the program holding the row. A shorter hold is waited out. The run used to wait on the row for
// as long as it was held, without a word.
TEST(SyncBridgeHeldRow, ARunWaitsForAHeldModelAsForABusyDatabaseAndNamesTheHolder) {
    Repository repo(Backend::kPostgres);
    ASSERT_TRUE(repo.ready) << repo.error;
    struct Case {
        const char* what;
        bool heldByARun; // else by a connection that holds the row alone
        std::string environment;
        bool letGo;       // the holder lets go once the run shows its wait
        const char* said; // after the cancellation's first line
    } cases[] = {
        {"another run inside its apply", true, "SYNCBRIDGE_TEST_BUSY_WAIT=2", false,
         "  The model Design\\Billing Process is locked by alice since 20"},
        {"a program holding the row longer than the run waits", false,
         "SYNCBRIDGE_TEST_BUSY_WAIT=2", false,
         "  The model Design\\Billing Process is held by another program (the login postgres, "
         "its application \"modelcore\") for longer than this program waits (2 s)."},
        {"a program holding the row for a moment", false, "", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Running> holder;
        if (c.heldByARun) {
            holder.emplace(repo.Start(Script("kadmo-zelmo", true), "applied"));
            ASSERT_TRUE(holder->WaitFor("desk: paused at applied")) << holder->Output();
        } else {
            ASSERT_TRUE(repo.HoldRow(Unit(repo, "Billing Process"))) << repo.error;
        }
        const std::string before = repo.ModelRows();
        Running run = repo.Start(Script("zelmo-kadmo", true), "", c.environment);
        EXPECT_TRUE(run.WaitFor(kWaiting)) << run.Output();
        if (c.letGo) repo.LetRowGo();
        const std::string out = run.Finish();
        repo.LetRowGo();
        if (holder) {
            holder->Go();
            const std::string held = holder->Finish();
            EXPECT_TRUE(Has(held, kSynchronized)) << held;
        }
        if (c.said) {
            EXPECT_TRUE(Has(out, std::string(kCancelled) + c.said)) << out;
            EXPECT_TRUE(ExitedWith(out, 8)) << out;
            if (!c.heldByARun) {
                EXPECT_EQ(repo.ModelRows(), before);
            }
        } else {
            EXPECT_TRUE(Has(out, kSynchronized)) << out;
            EXPECT_TRUE(ExitedWith(out, 0)) << out;
        }
        EXPECT_EQ(repo.Rows("SELECT COUNT(*) FROM qv_lock;"), "0");
    }
}

// SQLite: a run whose apply finds the database written by another program waits, showing the
// wait on its standard error, and goes on when the writer is done; one whose writer keeps the
// database longer than the run waits is cancelled, saying the database stayed busy.
TEST(SyncBridgeBusyDatabase, ARunWaitsForAWriterAndSaysWhenItGaveUp) {
    struct Case {
        const char* what;
        std::string environment;
        bool writerLetsGo; // once the run shows its wait
        bool synchronized;
    } cases[] = {
        {"the writer is done in time", "", true, true},
        {"the writer keeps the database", "SYNCBRIDGE_TEST_BUSY_WAIT=2", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Repository repo(Backend::kSqlite);
        ASSERT_TRUE(repo.ready) << repo.error;
        const std::string before = repo.ModelRows();
        Running run = repo.Start(Script("zelmo-kadmo", true), "open2", c.environment);
        ASSERT_TRUE(run.WaitFor("desk: paused at open2")) << run.Output();
        sqlite3* writer = nullptr;
        ASSERT_EQ(sqlite3_open(repo.DatabaseFile().c_str(), &writer), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        run.Go();
        EXPECT_TRUE(run.WaitFor(kWaiting)) << run.Output();
        // One that gives up waits again for the database as it lets its models go: the writer
        // is done then.
        if (!c.writerLetsGo) {
            EXPECT_TRUE(run.WaitForTimes("is writing: 1 s", 2)) << run.Output();
        }
        sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
        const std::string out = run.Finish();
        sqlite3_close(writer);
        EXPECT_EQ(Has(out, kSynchronized), c.synchronized) << out;
        if (!c.synchronized) {
            EXPECT_TRUE(
                Has(out, std::string(kCancelled) + "  The repository's database stayed busy"))
                << out;
            EXPECT_EQ(repo.ModelRows(), before);
        }
        EXPECT_TRUE(ExitedWith(out, c.synchronized ? 0 : 8)) << out;
        EXPECT_EQ(repo.Rows("SELECT COUNT(*) FROM qv_lock;"), "0");
    }
}

// SQLite: a database another program keeps busy from before the run starts holds up the start of
// its session: the run says the database stayed busy and ends as a database in use (8), where it
// used to say "Start session failed (69): Sync" and end as not connected (5).
TEST(SyncBridgeBusyDatabase, ADatabaseBusyAtTheSessionsStartIsSaidSo) {
    Repository repo(Backend::kSqlite);
    ASSERT_TRUE(repo.ready) << repo.error;
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(repo.DatabaseFile().c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string out = repo.Sync(Script("zelmo-kadmo", true), "SYNCBRIDGE_TEST_BUSY_WAIT=2");
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_TRUE(Has(out, "The repository's database stayed busy")) << out;
    EXPECT_FALSE(Has(out, "Start session failed")) << out;
    EXPECT_TRUE(ExitedWith(out, 8)) << out;
    EXPECT_EQ(repo.Rows("SELECT COUNT(*) FROM qv_lock;"), "0");
}

// SQLite: once a run has locked its first model, another program keeps the database busy for
// longer than the run waits, so that the run can neither lock the model for good nor let it go.
// The run ends its session as it ends, with that lock, once the database is free. When it is still
// busy then, the lock is left as a program that ended without releasing it leaves it: another
// login is told so and that the next connection of the owner offers to release it, and that
// connection names the model (the diagram included) and releases it. The run used to leave its
// session detached with the lock, which the owner's next runs took over and kept.
TEST(SyncBridgeBusyDatabase, ALockLeftByABusyDatabaseIsGivenBack) {
    struct Case {
        const char* direction;
        const char* first; // the model the run locks first
        bool freedBeforeTheEnd;
    } cases[] = {
        {"zelmo-kadmo", "Billing Process", true},
        {"kadmo-zelmo", "Billing", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.direction) + (c.freedBeforeTheEnd ? ", freed" : ", busy"));
        Repository repo(Backend::kSqlite);
        ASSERT_TRUE(repo.ready) << repo.error;
        ASSERT_TRUE(repo.AddBob()) << repo.error;
        const std::string before = repo.ModelRows();
        Running run = repo.Start(Script(c.direction, true), "open1", "SYNCBRIDGE_TEST_BUSY_WAIT=3");
        ASSERT_TRUE(run.WaitFor("desk: paused at open1")) << run.Output();
        sqlite3* writer = nullptr;
        ASSERT_EQ(sqlite3_open(repo.DatabaseFile().c_str(), &writer), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        run.Go();
        // The cancellation is told once the run has failed to lock and to let go of the model.
        if (c.freedBeforeTheEnd) {
            EXPECT_TRUE(run.WaitFor(kCancelled)) << run.Output();
            sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        const std::string out = run.Finish();
        sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(writer);
        EXPECT_TRUE(Has(out, std::string(kCancelled) + "  The repository's database stayed busy"))
            << out;
        EXPECT_TRUE(ExitedWith(out, 8)) << out;
        EXPECT_EQ(repo.ModelRows(), before);
        if (c.freedBeforeTheEnd) {
            EXPECT_EQ(repo.Rows("SELECT COUNT(*) FROM qv_lock;"), "0");
            EXPECT_EQ(repo.Rows("SELECT COUNT(*) FROM qv_session;"), "0");
            continue;
        }
        const std::string other =
            repo.SyncWith(repo.BobItems(), Script(c.direction, true), Repository::BobEnvironment());
        EXPECT_TRUE(
            Has(other, std::string("The model Design\\") + c.first + " is locked by alice since "))
            << other;
        EXPECT_TRUE(Has(other, "The program that locked it ended without releasing it: the next "
                               "connection of alice offers to release it"))
            << other;
        EXPECT_TRUE(ExitedWith(other, 8)) << other;
        const std::string again = repo.Sync(Script(c.direction, true));
        EXPECT_TRUE(Has(again, std::string("from an improperly closed connection:  Design..") +
                                   c.first + "  If you proceed"))
            << again;
        EXPECT_TRUE(Has(again, kSynchronized)) << again;
        EXPECT_EQ(repo.Rows("SELECT COUNT(*) FROM qv_lock;"), "0");
        EXPECT_EQ(repo.Rows("SELECT COUNT(*) FROM qv_session;"), "0");
    }
}

} // namespace
