// Locks a connection holds for its life (AppServerHoldLock), the wait for a SQLite database that
// another connection is writing, and what an error number says.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "fixture.h"

namespace mctest {
namespace {

const auto* const kCluster = ::testing::AddGlobalTestEnvironment(new pgtest::ClusterEnvironment);

class HeldLocksTest : public ServerTest {
  protected:
    // A second connection to the work database.
    HAPPCONN Other() {
        const HAPPCONN c = Connect(kLogin, kPassword);
        if (c && kind == Kind::kSqliteDirectory && OpenAppServerDatabase(c, "work") != 0) return 0;
        return c;
    }
    int Held(HAPPCONN c, uint32_t key1, uint32_t key2) {
        int held = -1;
        EXPECT_EQ(AppServerLockHeldElsewhere(c, key1, key2, &held), 0);
        return held;
    }
    // Held, once the server has ended the connections whose clients went: PostgreSQL ends one a
    // moment after its client closed it or ended. Half a minute is the guard.
    int HeldOnceGone(HAPPCONN c, uint32_t key1, uint32_t key2) {
        for (int i = 0; i < 3000 && Held(c, key1, key2); ++i)
            usleep(10000);
        return Held(c, key1, key2);
    }
    int Take(HAPPCONN c, uint32_t key1, uint32_t key2) {
        int taken = -1;
        EXPECT_EQ(AppServerHoldLock(c, key1, key2, &taken), 0);
        return taken;
    }
};

TEST_P(HeldLocksTest, ALockIsHeldByOneConnectionUntilItLetsGoOrCloses) {
    const HAPPCONN other = Other();
    ASSERT_NE(other, 0u);
    EXPECT_EQ(Held(other, 7, 42), 0) << "nobody has locked anything yet";
    EXPECT_EQ(Take(conn, 7, 42), 1);
    EXPECT_EQ(Take(conn, 7, 42), 1) << "held already";
    EXPECT_EQ(Held(other, 7, 42), 1);
    EXPECT_EQ(Held(conn, 7, 42), 0) << "its own lock is not another's";
    EXPECT_EQ(Take(other, 7, 42), 0);
    // Other names are free, also the one of another first key with the same second.
    for (const auto& [key1, key2] :
         {std::pair<uint32_t, uint32_t>{7, 43}, {8, 42}, {0x80000007u, 42}})
        EXPECT_EQ(Held(other, key1, key2), 0) << key1 << "/" << key2;
    // Taken twice, one release lets it go.
    ASSERT_EQ(AppServerReleaseLock(conn, 7, 42), 0);
    EXPECT_EQ(Held(other, 7, 42), 0);
    EXPECT_EQ(AppServerReleaseLock(conn, 7, 42), 0) << "releasing what is not held does nothing";
    EXPECT_EQ(Take(other, 7, 42), 1);
    EXPECT_EQ(Held(conn, 7, 42), 1);
    ASSERT_EQ(CloseAppServer(other), 0);
    EXPECT_EQ(HeldOnceGone(conn, 7, 42), 0) << "a closed connection holds nothing";
    EXPECT_EQ(Take(conn, 7, 42), 1);
}

// A program that ends without letting its locks go (killed) holds none: the kernel closes its
// files, the PostgreSQL server ends its connection (a moment after the process).
TEST_P(HeldLocksTest, AProgramThatEndsHoldsNothing) {
    int ready[2], stop[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(stop), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HAPPCONN mine = 0;
        char answer = 'n';
        if (InitAppServer(&mine, type, nullptr, nullptr) == 0 &&
            ConnectAppServer(mine, kLogin, kPassword, server.c_str()) == 0 &&
            (kind != Kind::kSqliteDirectory || OpenAppServerDatabase(mine, "work") == 0)) {
            int taken = 0;
            if (AppServerHoldLock(mine, 3, 9, &taken) == 0 && taken) answer = 'y';
        }
        if (write(ready[1], &answer, 1) != 1) _exit(1);
        char c;
        if (read(stop[0], &c, 1) < 0) _exit(1);
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    EXPECT_EQ(Held(conn, 3, 9), 1);
    EXPECT_EQ(Take(conn, 3, 9), 0);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(HeldOnceGone(conn, 3, 9), 0);
    EXPECT_EQ(Take(conn, 3, 9), 1);
    for (int fd : {ready[0], ready[1], stop[0], stop[1]})
        close(fd);
}

INSTANTIATE_TEST_SUITE_P(Servers, HeldLocksTest,
                         ::testing::Values(Kind::kSqliteDirectory, Kind::kSqliteFile,
                                           Kind::kPostgres),
                         ParamName);

// A statement on a SQLite database that another connection is writing waits as long as set,
// telling the hook once a second, and goes through when the writer is done in time; it fails as
// busy when the writer keeps the database longer.
class BusyWaitTest : public ServerTest {
  protected:
    void TearDown() override {
        AppServerSetWaitHook(nullptr);
        AppServerSetBusyWait(120);
        ServerTest::TearDown();
    }
    static void Heard(int waited, int limit) {
        heard.push_back({waited, limit});
        longest = waited;
    }
    static inline std::vector<std::pair<int, int>> heard;
    static inline std::atomic<int> longest{0};
};

TEST_P(BusyWaitTest, AStatementWaitsForAWriterAsLongAsSet) {
    EXPECT_EQ(AppServerGetBusyWait(), 120) << "a person waits two minutes unless told otherwise";
    ASSERT_EQ(Run("CREATE TABLE waited_t (x INTEGER)"), 0);
    const std::string file = kind == Kind::kSqliteFile ? server : directory + "/server/work.db";
    struct Case {
        const char* what;
        int limit;         // the most a statement waits
        int writerSeconds; // the writer lets go once the waiting statement has waited this long
        bool through;
    } cases[] = {
        {"the writer is done in time", 60, 2, true},
        {"the writer keeps the database", 2, 0, false},
    };
    AppServerSetWaitHook(Heard);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        longest = 0;
        AppServerSetBusyWait(c.limit);
        // Another program's connection holds the database's write lock.
        sqlite3* writer = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &writer), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        std::thread done([&] {
            while (c.through && longest < c.writerSeconds)
                usleep(10000);
            if (c.through) sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
        });
        Errors().clear();
        const int rc = ExecuteAppServerCommand(conn, "INSERT INTO waited_t VALUES (1)", 0);
        done.join();
        sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(writer);
        EXPECT_EQ(rc == 0, c.through);
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.front(), (std::pair<int, int>{1, c.limit}));
        if (!c.through) {
            ASSERT_FALSE(Errors().empty());
            EXPECT_NE(AppServerErrorIsBusy(Errors().back().number), 0) << Errors().back().text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, BusyWaitTest,
                         ::testing::Values(Kind::kSqliteDirectory, Kind::kSqliteFile), ParamName);

TEST(ServerErrorKinds, BusyAndDeniedAreToldFromTheNumber) {
    // A PostgreSQL SQLSTATE's number, as the core gives it.
    const auto pg = [](const char* state) {
        unsigned long n = 0;
        for (int i = 0; i < 5; ++i)
            n = n * 36 + static_cast<unsigned long>(state[i] >= '0' && state[i] <= '9'
                                                        ? state[i] - '0'
                                                        : state[i] - 'A' + 10);
        return 1000000 + n;
    };
    struct Case {
        unsigned long number;
        int busy, denied;
    } cases[] = {
        {10000 + SQLITE_BUSY, 1, 0},   {10000 + SQLITE_BUSY_SNAPSHOT, 1, 0},
        {10000 + SQLITE_LOCKED, 1, 0}, {10000 + SQLITE_READONLY, 0, 1},
        {10000 + SQLITE_PERM, 0, 1},   {10000 + SQLITE_CONSTRAINT_UNIQUE, 0, 0},
        {pg("55P03"), 1, 0},           {pg("42501"), 0, 1},
        {pg("23505"), 0, 0},           {APPSERVER_ERR_LOGIN, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppServerErrorIsBusy(c.number), c.busy) << c.number;
        EXPECT_EQ(AppServerErrorIsDenied(c.number), c.denied) << c.number;
    }
}

} // namespace
} // namespace mctest
