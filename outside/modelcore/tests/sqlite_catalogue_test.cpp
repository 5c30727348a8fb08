// A SQLite directory server keeps its list of databases and its files in step: what an
// interrupted create, rename or drop left is settled at the next connect, a kill between any two
// steps leaves the database whole or absent, and a failing step leaves nothing half-made listed.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "fixture.h"

namespace mctest {
namespace {

namespace fs = std::filesystem;

// The step hook of the tests: the n-th step from now fails, or ends the process.
long g_stepsLeft = 0;
bool g_exitAtStep = false;
int StepHook(const char*) {
    if (g_stepsLeft <= 0 || --g_stepsLeft > 0) return 0;
    if (g_exitAtStep) _exit(99);
    return 1;
}

class SqliteCatalogueTest : public ServerTest {
  protected:
    void TearDown() override {
        AppServerSetStepHook(nullptr);
        ServerTest::TearDown();
    }

    std::set<std::string> Files() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(server))
            out.insert(e.path().filename().string());
        return out;
    }
    std::set<std::string> Listed() {
        std::set<std::string> out;
        const HAPPCONN c = Connect(kLogin, kPassword);
        EXPECT_EQ(ExecuteAppServerCommand(c, "{call modelcore_databases()}", 0), 0);
        char name[128] = {};
        long last = 0;
        AppServerBind(c, 1, name, sizeof name, 2, &last);
        while (AppServerFetchRow(c) == 0)
            out.insert(name);
        AppServerFlushResults(c);
        return out;
    }
    // Removes a database from the list only, as an older server could leave it.
    void Unlist(const std::string& name) {
        const HAPPCONN c = Connect(kLogin, kPassword);
        ASSERT_EQ(OpenAppServerDatabase(c, "master"), 0);
        ASSERT_EQ(
            ExecuteAppServerCommand(
                c, ("DELETE FROM modelcore_databases WHERE name = '" + name + "'").c_str(), 0),
            0);
    }
    // A database holding one table with one row.
    void MakeWithRow(const std::string& name) {
        ASSERT_EQ(Run("CREATE DATABASE " + name), 0);
        const HAPPCONN c = Connect(kLogin, kPassword);
        ASSERT_EQ(OpenAppServerDatabase(c, name.c_str()), 0);
        ASSERT_EQ(
            ExecuteAppServerCommand(c, "CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (42)", 0),
            0);
    }
    // The row of a database made by MakeWithRow, "" when it cannot be opened.
    std::string RowOf(const std::string& name) {
        const HAPPCONN c = Connect(kLogin, kPassword);
        if (OpenAppServerDatabase(c, name.c_str()) != 0) return "";
        return Scalar(c, "SELECT x FROM t");
    }

    // After a connect has settled leftovers: every database file is listed, every listed name
    // has its file, nothing is in transit, no journal lacks its database, and every file passes
    // its integrity check.
    void ExpectSettled() {
        const std::set<std::string> listed = Listed(); // connects, which settles
        std::set<std::string> databases;
        for (const std::string& f : Files()) {
            EXPECT_EQ(f.find(".moving"), std::string::npos) << f;
            if (f.size() > 3 && f.compare(f.size() - 3, 3, ".db") == 0 && f != "master.db")
                databases.insert(f.substr(0, f.size() - 3));
            for (const char* journal : {"-journal", "-wal", "-shm"}) {
                const size_t at = f.rfind(journal);
                if (at != std::string::npos && at + std::strlen(journal) == f.size()) {
                    EXPECT_TRUE(fs::exists(server + "/" + f.substr(0, at))) << f;
                }
            }
        }
        EXPECT_EQ(databases, listed);
        for (const std::string& name : listed) {
            const HAPPCONN c = Connect(kLogin, kPassword);
            ASSERT_EQ(OpenAppServerDatabase(c, name.c_str()), 0) << name;
            EXPECT_EQ(Scalar(c, "PRAGMA integrity_check"), "ok") << name;
        }
    }

    // Runs a command stopped at its n-th step: in a child process that the step ends (kill), or
    // here with the step failing. True when the command was stopped.
    bool StoppedAt(long n, const std::string& command, bool kill) {
        if (!kill) {
            AppServerSetStepHook(StepHook);
            g_exitAtStep = false;
            g_stepsLeft = n;
            const int rc = Run(command);
            const bool stopped = g_stepsLeft == 0;
            g_stepsLeft = 0;
            AppServerSetStepHook(nullptr);
            EXPECT_TRUE(rc != 0 || !stopped) << command << " ignored its failing step " << n;
            return stopped;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            g_stepsLeft = n;
            g_exitAtStep = true;
            AppServerSetStepHook(StepHook);
            HAPPCONN c = 0;
            InitAppServer(&c, type, nullptr, nullptr);
            const bool ok = ConnectAppServer(c, kLogin, kPassword, server.c_str()) == 0 &&
                            ExecuteAppServerCommand(c, command.c_str(), 0) == 0;
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 1)
            << command << " failed at kill point " << n;
        return WIFEXITED(status) && WEXITSTATUS(status) == 99;
    }
};

TEST_P(SqliteCatalogueTest, LeftoversAreSettledAtTheNextConnect) {
    // A touched file, a file of a database the list lost, files in transit both ways, a journal
    // without its database and a listed name without its file.
    std::ofstream(server + "/touched.db").flush();
    MakeWithRow("lost");
    Unlist("lost");
    std::ofstream(server + "/-fresh.moving").flush();
    MakeWithRow("done");
    fs::rename(server + "/done.db", server + "/-done.moving");
    MakeWithRow("back");
    fs::rename(server + "/back.db", server + "/back-.moving");
    MakeWithRow("renamed");
    fs::rename(server + "/renamed.db", server + "/old-renamed.moving");
    std::ofstream(server + "/stray.db-journal") << "not a journal";
    ASSERT_EQ(Run("CREATE DATABASE gone"), 0);
    fs::remove(server + "/gone.db");

    ExpectSettled();
    EXPECT_EQ(Listed(), (std::set<std::string>{"back", "done", "renamed", "work"}));
    EXPECT_EQ(RowOf("done"), "42") << "a committed create is finished";
    EXPECT_EQ(RowOf("back"), "42") << "an uncommitted drop is undone";
    EXPECT_EQ(RowOf("renamed"), "42") << "a committed rename is finished";
    EXPECT_FALSE(fs::exists(server + "/touched.db")) << "an empty unlisted file is removed";
    EXPECT_TRUE(fs::exists(server + "/lost.db-unlisted")) << "an unlisted file with data is kept";
    // None of them blocks a database of its name.
    for (const char* name : {"touched", "lost", "fresh", "gone"})
        EXPECT_EQ(Run(std::string("CREATE DATABASE ") + name), 0) << name;
}

TEST_P(SqliteCatalogueTest, RenameMovesTheFileAndItsListing) {
    MakeWithRow("first");
    ASSERT_EQ(Run("ALTER DATABASE first RENAME TO second"), 0);
    EXPECT_EQ(RowOf("second"), "42");
    EXPECT_FALSE(fs::exists(server + "/first.db"));
    EXPECT_EQ(Run("ALTER DATABASE second RENAME TO work"), APPSERVER_FAILED);
    EXPECT_TRUE(ErrorSeen(APPSERVER_ERR_EXISTS));
    EXPECT_EQ(Run("ALTER DATABASE work RENAME TO other"), APPSERVER_FAILED) << "in use";
    EXPECT_EQ(Run("ALTER DATABASE second RENAME TO \"../x\""), APPSERVER_FAILED);
    EXPECT_EQ(Run("ALTER DATABASE nothing RENAME TO other"), APPSERVER_FAILED);
    EXPECT_EQ(RowOf("second"), "42");
}

// Create, rename and drop killed, or failing, at every step in turn: each leaves the database
// whole under one name or absent, the server settled at the next connect, and a failure leaves
// the state before the command unless it came after the commit point. One command is a test of
// its own, so that each ends in reasonable time on a busy machine.
class SqliteCatalogueSteps : public SqliteCatalogueTest {
  protected:
    enum Command { kCreate, kRename, kDrop };
    void InterruptEveryStep(Command which);
};

void SqliteCatalogueSteps::InterruptEveryStep(Command which) {
    auto listed = [&](const char* name) { return Listed().count(name) > 0; };
    auto file = [&](const char* name) { return fs::exists(server + "/" + name + ".db"); };
    struct Case {
        const char* command;
        std::function<std::string()> state; // "before", "after" or what else it is
        std::function<void()> undo;         // from "after" back to "before"
    };
    const Case cases[] = {
        {"CREATE DATABASE fresh",
         [&] {
             return listed("fresh") && file("fresh")     ? "after"
                    : !listed("fresh") && !file("fresh") ? "before"
                                                         : "half-made";
         },
         [&] { ASSERT_EQ(Run("DROP DATABASE fresh"), 0); }},
        {"ALTER DATABASE kept RENAME TO moved",
         [&] {
             return RowOf("kept") == "42" && !listed("moved")   ? "before"
                    : RowOf("moved") == "42" && !listed("kept") ? "after"
                                                                : "half-renamed";
         },
         [&] { ASSERT_EQ(Run("ALTER DATABASE moved RENAME TO kept"), 0); }},
        {"DROP DATABASE kept",
         [&] {
             return RowOf("kept") == "42"              ? "before"
                    : !listed("kept") && !file("kept") ? "after"
                                                       : "half-dropped";
         },
         [&] { MakeWithRow("kept"); }},
    };
    const Case& c = cases[which];
    MakeWithRow("kept");
    for (const bool kill : {true, false}) {
        std::set<std::string> seen;
        long n = 1;
        for (; n < 100; ++n) {
            const bool stopped = StoppedAt(n, c.command, kill);
            ExpectSettled();
            const std::string state = c.state();
            seen.insert(state);
            if (!stopped) {
                EXPECT_EQ(state, "after") << c.command;
                break;
            }
            ASSERT_TRUE(state == "before" || state == "after")
                << c.command << (kill ? " killed" : " failing") << " at step " << n << ": "
                << state;
            if (state == "after") c.undo();
        }
        EXPECT_EQ(seen, (std::set<std::string>{"before", "after"})) << c.command;
        if (n == 100) return; // the command never ran through
        c.undo();
    }
}

TEST_P(SqliteCatalogueSteps, EveryStepOfACreateInterruptedLeavesOneWholeState) {
    InterruptEveryStep(kCreate);
}
TEST_P(SqliteCatalogueSteps, EveryStepOfARenameInterruptedLeavesOneWholeState) {
    InterruptEveryStep(kRename);
}
TEST_P(SqliteCatalogueSteps, EveryStepOfADropInterruptedLeavesOneWholeState) {
    InterruptEveryStep(kDrop);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, SqliteCatalogueTest, ::testing::Values(Kind::kSqliteDirectory),
                         ParamName);
INSTANTIATE_TEST_SUITE_P(Sqlite, SqliteCatalogueSteps, ::testing::Values(Kind::kSqliteDirectory),
                         ParamName);

} // namespace
} // namespace mctest
