// What only the SQLite servers do: a directory server's databases are files of the directory, made
// and dropped by command, named only by plain identifiers, and held to the room they were given;
// the login store is its owner's alone; and a process may end with its connections open.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fixture.h"

namespace mctest {
namespace {

class SqliteDirectoryTest : public ServerTest {};

TEST_P(SqliteDirectoryTest, DatabasesAreFilesListedByTheMaster) {
    ASSERT_EQ(Run("CREATE DATABASE \"Second\" SIZE 32"), 0);
    EXPECT_TRUE(std::filesystem::exists(server + "/Second.db"));
    EXPECT_EQ(Run("CREATE DATABASE second"), APPSERVER_FAILED); // names ignore case
    EXPECT_TRUE(ErrorSeen(APPSERVER_ERR_EXISTS));
    EXPECT_EQ(Scalar(conn, "{call modelcore_databases()}"), "Second");

    const HAPPCONN other = Connect(kLogin, kPassword);
    ASSERT_EQ(OpenAppServerDatabase(other, "SECOND"), 0);
    EXPECT_STREQ(AppServerGetDatabase(other), "Second");
    EXPECT_EQ(Scalar(conn, "{call modelcore_session_count(second)}"), "1");
    ASSERT_EQ(ExecuteAppServerCommand(other, "DROP DATABASE Second", 0), APPSERVER_FAILED);
    ASSERT_EQ(Run("DROP DATABASE Second"), 0);
    EXPECT_FALSE(std::filesystem::exists(server + "/Second.db"));
    EXPECT_EQ(Run("DROP DATABASE IF EXISTS Second"), 0);
    EXPECT_EQ(Run("DROP DATABASE Second"), APPSERVER_FAILED);
    EXPECT_NE(OpenAppServerDatabase(conn, "Second"), 0);
}

TEST_P(SqliteDirectoryTest, OnlyPlainNamesBecomeDatabases) {
    const char* commands[] = {"CREATE DATABASE \"../outside\"",
                              "CREATE DATABASE \"a/b\"",
                              "CREATE DATABASE \"x; DROP TABLE y\"",
                              "CREATE DATABASE master",
                              "CREATE DATABASE ok extra",
                              "DROP DATABASE \"../server/master\""};
    for (const char* command : commands) {
        Errors().clear();
        EXPECT_EQ(Run(command), APPSERVER_FAILED) << command;
        EXPECT_FALSE(Errors().empty()) << command;
    }
    EXPECT_FALSE(std::filesystem::exists(directory + "/outside.db"));
    EXPECT_TRUE(std::filesystem::exists(server + "/master.db"));
    EXPECT_NE(OpenAppServerDatabase(conn, "../server/master"), 0);
    EXPECT_TRUE(ErrorSeen(APPSERVER_ERR_BAD_NAME));
    EXPECT_EQ(OpenAppServerDatabase(conn, "master"), 0);
}

TEST_P(SqliteDirectoryTest, ADatabaseKeepsToItsRoom) {
    ASSERT_EQ(Run("CREATE DATABASE small SIZE 1"), 0);
    ASSERT_EQ(OpenAppServerDatabase(conn, "small"), 0);
    ASSERT_EQ(Run("CREATE TABLE big (b BLOB)"), 0);
    EXPECT_EQ(Run("INSERT INTO big VALUES (zeroblob(2000000))"), APPSERVER_FAILED);
    EXPECT_TRUE(ErrorSeen(10000 + 13)); // the database is full
}

TEST_P(SqliteDirectoryTest, AServerNeedsItsMaster) {
    HAPPCONN c = 0;
    ASSERT_EQ(InitAppServer(&c, type, OnError, OnMessage), 0);
    EXPECT_NE(ConnectAppServer(c, kLogin, kPassword, directory.c_str()), 0);
    EXPECT_TRUE(ErrorSeen(APPSERVER_ERR_UNREACHABLE));
    CloseAppServer(c);
    EXPECT_EQ(CreateAppServer(type, server.c_str(), "again", "pw"), APPSERVER_ERR_EXISTS);
}

// The file that holds the login hashes (a directory server's master, a single-file server's
// database) is readable by its owner only, whatever the umask, and so are the journals SQLite
// writes beside it.
TEST(SqliteServerFiles, TheLoginStoreIsTheOwnersAlone) {
    char dir[] = "/tmp/modelcore.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string directory = dir;
    const struct {
        const char* type;
        std::string location, store;
    } servers[] = {{"SQLite", directory + "/server", directory + "/server/master.db"},
                   {"SQLite single file", directory + "/one.db", directory + "/one.db"}};
    for (const auto& server : servers) {
        SCOPED_TRACE(server.type);
        const mode_t saved = ::umask(022);
        const int created = CreateAppServer(FindServerTypeByName(server.type),
                                            server.location.c_str(), kLogin, kPassword);
        ::umask(saved);
        ASSERT_EQ(created, 0);
        struct stat st {};
        ASSERT_EQ(::stat(server.store.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(server.store.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "BEGIN; CREATE TABLE probe (x)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(::stat((server.store + "-journal").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    std::filesystem::remove_all(directory);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, SqliteDirectoryTest, ::testing::Values(Kind::kSqliteDirectory),
                         ParamName);

class SqliteExitTest : public ServerTest {};

// A program that ends without closing its connections (an exit from anywhere, the X server gone)
// tears them down with the library's statics: in a child process that connects and exits, the
// sanitizers find no use of anything already destroyed and the exit status stays 0.
TEST_P(SqliteExitTest, AProcessEndsCleanlyWithItsConnectionsOpen) {
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(err[0]);
        dup2(err[1], 2);
        const HAPPCONN c = Connect(kLogin, kPassword);
        if (!c || (kind == Kind::kSqliteDirectory && OpenAppServerDatabase(c, "work") != 0))
            _exit(3);
        if (ExecuteAppServerCommand(c, "SELECT 1", 0) != 0) _exit(4);
        std::exit(0); // the static destructors run, with both connections open
    }
    close(err[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(n));
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
    EXPECT_EQ(report.find("AddressSanitizer"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Sqlite, SqliteExitTest,
                         ::testing::Values(Kind::kSqliteDirectory, Kind::kSqliteFile), ParamName);

} // namespace
} // namespace mctest
