// A SQLite directory server's empty database takes a repository of its name (keeping its room);
// one that holds tables is refused and left as it was.
#include <string>

#include "fixture.h"

namespace omtest {
namespace {

class DatabaseAdoptTest : public RepoTest {
  protected:
    // Runs a command as alice on the server, in the named database ("" = the server's own).
    int AsAlice(const std::string& database, const std::string& command) {
        HAPPCONN c = 0;
        InitAppServer(&c, type, Ignore, Ignore);
        int rc = ConnectAppServer(c, "alice", kAlicePassword, server.c_str());
        if (rc == 0 && !database.empty()) rc = OpenAppServerDatabase(c, database.c_str());
        if (rc == 0) rc = ExecuteAppServerCommand(c, command.c_str(), 0);
        CloseAppServer(c);
        return rc;
    }
    std::string Catalogue(const std::string& sql) {
        return Shell("sqlite3 " + Quote(server + "/master.db") + " " + Quote(sql) + " 2>&1");
    }
};

TEST_P(DatabaseAdoptTest, AnEmptyDatabaseTakesTheRepositoryAndOneWithTablesIsRefused) {
    ASSERT_EQ(AsAlice("", "CREATE DATABASE Spare SIZE 20"), 0);
    ASSERT_EQ(AsAlice("", "CREATE DATABASE Busy"), 0);
    ASSERT_EQ(AsAlice("Busy", "CREATE TABLE kept (x INTEGER)"), 0);
    QVSetInstalling(1);
    ASSERT_EQ(Start("alice", kAlicePassword), 0);

    HQVOBJ repo = 0;
    ASSERT_EQ(QVObjectCreate("Spare", "Quorvant", 0, 0, &repo), 0);
    QVObjectDrop(repo);
    EXPECT_EQ(MasterRows("SELECT name || '|' || location FROM qvm_repository"), "Spare|Spare");
    EXPECT_EQ(Catalogue("SELECT name || '|' || size_mb FROM modelcore_databases WHERE name "
                        "IN ('Spare', 'Busy') ORDER BY name"),
              "Busy|256\nSpare|20");
    EXPECT_EQ(Shell("sqlite3 " + Quote(server + "/Spare.db") +
                    " \"SELECT value FROM qv_meta WHERE key = 'name'\""),
              "Spare");

    repo = 0;
    EXPECT_EQ(QVObjectCreate("Busy", "Quorvant", 0, 0, &repo), 39);
    EXPECT_EQ(repo, 0u);
    EXPECT_EQ(MasterRows("SELECT COUNT(*) FROM qvm_repository"), "1");
    EXPECT_EQ(Shell("sqlite3 " + Quote(server + "/Busy.db") +
                    " \"SELECT group_concat(name) FROM sqlite_master WHERE type = 'table'\""),
              "kept");
}

INSTANTIATE_TEST_SUITE_P(Servers, DatabaseAdoptTest, ::testing::Values(Kind::kSqliteDirectory),
                         KindName);

} // namespace
} // namespace omtest
