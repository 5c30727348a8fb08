// A SQLite directory connection opens each file once for what it does again and again: the
// login's recovery reads the catalogue through the login's own handle, the catalogue's handle is
// kept for the procedures and changes of database that read it, and a database left is taken up
// again on the way back. A kept handle is used only while its name still means the same file, so
// what is dropped, renamed or made anew is seen as before.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"

namespace mctest {
namespace {

namespace fs = std::filesystem;

class KeptFilesTest : public ServerTest {
  protected:
    // The files opened while fn ran.
    template <typename F> unsigned long OpensOf(F fn) {
        const unsigned long before = AppServerFileOpens();
        fn();
        return AppServerFileOpens() - before;
    }
};

TEST_P(KeptFilesTest, EachFileIsOpenedOnceForWhatIsAskedAgain) {
    ASSERT_EQ(Run("CREATE DATABASE other"), 0);
    HAPPCONN c = 0;
    struct Step {
        const char* what;
        std::function<bool()> run;
        unsigned long opens;
    };
    const std::vector<Step> steps = {
        // The login store and the catalogue's recovery share one handle of master.db.
        {"connect",
         [&] {
             c = Connect(kLogin, kPassword);
             return c != 0;
         },
         1},
        {"a sibling's connect",
         [&] {
             HAPPCONN s = 0;
             return InitAppServer(&s, type, OnError, OnMessage) == 0 &&
                    ConnectAppServerSibling(s, c) == 0 && CloseAppServer(s) == 0;
         },
         1},
        // The catalogue is the current database: only the new database's file is opened.
        {"to work", [&] { return OpenAppServerDatabase(c, "work") == 0; }, 1},
        // The catalogue's handle was kept when the connection left it.
        {"list databases", [&] { return Scalar(c, "{call modelcore_databases()}") == "other"; }, 0},
        {"list logins", [&] { return Scalar(c, "{call modelcore_logins()}") == "1"; }, 0},
        {"to other", [&] { return OpenAppServerDatabase(c, "other") == 0; }, 1},
        // Back to the database left last, and to the catalogue.
        {"back to work", [&] { return OpenAppServerDatabase(c, "work") == 0; }, 0},
        {"to master", [&] { return OpenAppServerDatabase(c, "master") == 0; }, 0},
        {"to work again", [&] { return OpenAppServerDatabase(c, "work") == 0; }, 0},
        // The current database opened again is opened afresh, and the catalogue stays kept.
        {"work once more", [&] { return OpenAppServerDatabase(c, "work") == 0; }, 1},
        {"list databases again",
         [&] { return Scalar(c, "{call modelcore_databases()}") == "other"; }, 0},
    };
    for (const Step& step : steps) {
        bool ok = false;
        EXPECT_EQ(OpensOf([&] { ok = step.run(); }), step.opens) << step.what;
        ASSERT_TRUE(ok) << step.what;
    }
}

TEST_P(KeptFilesTest, AKeptHandleIsTakenOnlyForTheSameFile) {
    // Each case leaves the database "gone" (kept by conn) and changes it through another
    // connection; conn's way back sees the change as a fresh open would.
    struct Case {
        const char* what;
        std::vector<const char*> change; // run by the other connection, in master
        bool opens;                      // conn can open "gone" again
        const char* tables;              // then: its tables
    };
    const std::vector<Case> cases = {
        {"dropped", {"DROP DATABASE gone"}, false, ""},
        {"renamed", {"ALTER DATABASE gone RENAME TO moved"}, false, ""},
        {"made anew", {"DROP DATABASE gone", "CREATE DATABASE gone"}, true, "0"},
        {"renamed away and another renamed to its name",
         {"ALTER DATABASE gone RENAME TO moved", "CREATE DATABASE fresh",
          "ALTER DATABASE fresh RENAME TO gone"},
         true,
         "0"},
        {"left alone", {}, true, "1"},
    };
    const HAPPCONN other = Connect(kLogin, kPassword);
    ASSERT_NE(other, 0u);
    for (const Case& c : cases) {
        ExecuteAppServerCommand(other, "DROP DATABASE IF EXISTS gone", 0);
        ExecuteAppServerCommand(other, "DROP DATABASE IF EXISTS moved", 0);
        ASSERT_EQ(ExecuteAppServerCommand(other, "CREATE DATABASE gone", 0), 0) << c.what;
        ASSERT_EQ(OpenAppServerDatabase(conn, "gone"), 0) << c.what;
        ASSERT_EQ(Run("CREATE TABLE kept_t (x INTEGER)"), 0) << c.what;
        ASSERT_EQ(OpenAppServerDatabase(conn, "work"), 0) << c.what;
        for (const char* command : c.change)
            ASSERT_EQ(ExecuteAppServerCommand(other, command, 0), 0) << c.what << ": " << command;
        Errors().clear();
        const bool opened = OpenAppServerDatabase(conn, "gone") == 0;
        EXPECT_EQ(opened, c.opens) << c.what;
        if (!opened) {
            EXPECT_TRUE(ErrorSeen(APPSERVER_ERR_NO_DATABASE)) << c.what;
        } else {
            EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM sqlite_master WHERE name = 'kept_t'"),
                      c.tables)
                << c.what;
        }
        ASSERT_EQ(OpenAppServerDatabase(conn, "work"), 0) << c.what;
    }
}

TEST_P(KeptFilesTest, AKeptHandleHoldsNoLockAndNoChangeOfAnother) {
    ASSERT_EQ(Run("CREATE DATABASE other"), 0);
    ASSERT_EQ(Run("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1)"), 0);
    ASSERT_EQ(OpenAppServerDatabase(conn, "other"), 0); // work is kept
    const HAPPCONN writer = Connect(kLogin, kPassword);
    ASSERT_NE(writer, 0u);
    ASSERT_EQ(OpenAppServerDatabase(writer, "work"), 0);
    // An exclusive transaction needs every other handle of the file to hold no lock.
    ASSERT_EQ(ExecuteAppServerCommand(writer, "BEGIN EXCLUSIVE", 0), 0);
    ASSERT_EQ(
        ExecuteAppServerCommand(writer, "INSERT INTO t VALUES (2); ALTER TABLE t ADD y INT", 0), 0);
    ASSERT_EQ(ExecuteAppServerCommand(writer, "COMMIT", 0), 0);
    // The catalogue's kept handle likewise lets another connection take its write lock.
    ASSERT_EQ(ExecuteAppServerCommand(writer, "CREATE DATABASE third", 0), 0);
    EXPECT_EQ(Scalar(conn, "{call modelcore_databases()}"), "other");
    ASSERT_EQ(OpenAppServerDatabase(conn, "work"), 0);
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t"), "2");
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM pragma_table_info('t')"), "2");
}

TEST_P(KeptFilesTest, AServerWhoseCatalogueIsGoneIsStillReportedSo) {
    ASSERT_EQ(Scalar(conn, "{call modelcore_databases()}"), "work"); // the catalogue is kept
    fs::remove(server + "/master.db");
    Errors().clear();
    EXPECT_EQ(ExecuteAppServerCommand(conn, "{call modelcore_databases()}", 0), APPSERVER_FAILED);
    EXPECT_TRUE(ErrorSeen(APPSERVER_ERR_UNREACHABLE));
    EXPECT_NE(OpenAppServerDatabase(conn, "master"), 0);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, KeptFilesTest, ::testing::Values(Kind::kSqliteDirectory),
                         ParamName);

} // namespace
} // namespace mctest
