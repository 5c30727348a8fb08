// The master's administrators: the login that makes the master is the first; only
// administrators add logins and repositories and delete repositories; a master that lists
// nobody takes the owners of its repositories. Rows are checked as sqlite3 or psql sees them.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fixture.h"

namespace omtest {
namespace {

class AdministratorsTest : public RepoTest {
  protected:
    void TearDown() override {
        QVShutdown();
        if (kind == Kind::kPostgres && PgAdmin()) {
            ExecuteAppServerCommand(PgAdmin(), "ALTER ROLE alice NOCREATEROLE", 0);
            for (const std::string& login : madeLogins_)
                ExecuteAppServerCommand(PgAdmin(), ("DROP ROLE IF EXISTS " + login).c_str(), 0);
        }
        RepoTest::TearDown();
    }

    // A login name of this test alone (PostgreSQL roles belong to the whole cluster).
    std::string NewLoginName() {
        static int counter = 0;
        const std::string name =
            "carol_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
        madeLogins_.push_back(name);
        return name;
    }

    std::string AdminRows() {
        return MasterRows("SELECT key FROM qvm_meta WHERE key LIKE 'admin:%' ORDER BY key");
    }
    std::string Registered() { return MasterRows("SELECT name FROM qvm_repository ORDER BY name"); }

    std::vector<std::string> madeLogins_;
};

TEST_P(AdministratorsTest, OnlyAdministratorsAddLoginsAndRepositories) {
    QVSetInstalling(1);
    ASSERT_EQ(Start("alice", kAlicePassword), 0);
    QVSetInstalling(0);
    // The login that made the master is its first administrator.
    EXPECT_EQ(AdminRows(), "admin:alice");
    EXPECT_EQ(QVIsLoginAdministrator(nullptr), 1);
    EXPECT_EQ(QVIsLoginAdministrator("bob"), 0);
    HQVOBJ main = 0;
    ASSERT_EQ(QVObjectCreate("Main", "Quorvant", 0, 0, &main), 0);
    QVObjectDrop(main);
    if (kind == Kind::kPostgres) {
        ASSERT_EQ(SetQuorvantRoleName(Repo(), "bob"), 0);
    }
    QVShutdown();

    // Bob administers nothing: no repository, no login, no administrator of his making.
    ASSERT_EQ(Start("bob", kBobPassword), 0);
    EXPECT_EQ(QVIsLoginAdministrator(nullptr), 0);
    HQVOBJ refused = 0;
    EXPECT_EQ(QVObjectCreate("Second", "Quorvant", 0, 0, &refused), 38);
    EXPECT_EQ(refused, 0u);
    const std::string carol = NewLoginName();
    EXPECT_EQ(QVCreateLogin(carol.c_str(), "carol-Pa55"), 38);
    EXPECT_EQ(QVSetLoginAdministrator("bob", 1), 38);
    EXPECT_EQ(QVObjectDelete(Repo()), 38);
    DropList();
    QVShutdown();
    EXPECT_EQ(Registered(), "Main");
    EXPECT_EQ(AdminRows(), "admin:alice");
    EXPECT_NE(Start(carol.c_str(), "carol-Pa55"), 0) << "no login was made";
    if (kind == Kind::kSqliteDirectory) {
        EXPECT_FALSE(std::filesystem::exists(server + "/Second.db"));
    }

    // Alice adds a login and makes Bob an administrator; a login the server lacks is refused,
    // and the last administrator stays.
    ASSERT_EQ(Start("alice", kAlicePassword), 0);
    if (kind == Kind::kPostgres) {
        ASSERT_EQ(ExecuteAppServerCommand(PgAdmin(), "ALTER ROLE alice CREATEROLE", 0), 0);
    }
    EXPECT_EQ(QVCreateLogin(carol.c_str(), "carol-Pa55"), 0);
    EXPECT_EQ(QVSetLoginAdministrator("nobody_here", 1), 36);
    EXPECT_EQ(QVSetLoginAdministrator("alice", 0), 40);
    EXPECT_EQ(QVSetLoginAdministrator("bob", 1), 0);
    EXPECT_EQ(QVSetLoginAdministrator("bob", 1), 0) << "listing twice changes nothing";
    EXPECT_EQ(AdminRows(), "admin:alice\nadmin:bob");
    QVShutdown();
    ASSERT_EQ(Start(carol.c_str(), "carol-Pa55"), 0);
    EXPECT_EQ(QVIsLoginAdministrator(nullptr), 0);
    QVShutdown();

    // Bob, now an administrator, deletes the repository (its rows and its place go) and, on
    // the SQLite servers, makes another (on PostgreSQL the schemas of the database are
    // alice's to make).
    ASSERT_EQ(Start("bob", kBobPassword), 0);
    EXPECT_EQ(QVIsLoginAdministrator(nullptr), 1);
    if (kind != Kind::kPostgres) {
        EXPECT_EQ(QVObjectDelete(Repo()), 0);
        DropList();
        EXPECT_EQ(Registered(), "");
        if (kind == Kind::kSqliteDirectory) {
            EXPECT_FALSE(std::filesystem::exists(server + "/Main.db"));
        }
        HQVOBJ second = 0;
        EXPECT_EQ(QVObjectCreate("Second", "Quorvant", 0, 0, &second), 0);
        QVObjectDrop(second);
        EXPECT_EQ(Registered(), "Second");
    }
    QVShutdown();

    // Alice takes Bob off the list again.
    ASSERT_EQ(Start("alice", kAlicePassword), 0);
    EXPECT_EQ(QVSetLoginAdministrator("bob", 0), 0);
    EXPECT_EQ(QVSetLoginAdministrator("bob", 0), 0) << "unlisting twice changes nothing";
    EXPECT_EQ(QVIsLoginAdministrator("bob"), 0);
    EXPECT_EQ(AdminRows(), "admin:alice");
    QVShutdown();

    if (kind == Kind::kPostgres) {
        ASSERT_EQ(Start("alice", kAlicePassword), 0);
        EXPECT_EQ(QVObjectDelete(Repo()), 0);
        DropList();
        EXPECT_EQ(Registered(), "");
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM pg_namespace WHERE nspname LIKE 'qvr\\_%'"), "0");
    }
}

// A master made before administrators were listed lists nobody: the owners of its repositories
// administer it, and the first of them to connect in installing mode is listed.
TEST_P(AdministratorsTest, AMasterListingNobodyTakesTheOwnersOfItsRepositories) {
    SeedSales();
    QVShutdown();
    EXPECT_EQ(MasterRows("DELETE FROM qvm_meta WHERE key LIKE 'admin:%'"), "");
    EXPECT_EQ(AdminRows(), "");

    ASSERT_EQ(Start("bob", kBobPassword), 0);
    EXPECT_EQ(QVIsLoginAdministrator(nullptr), 0);
    EXPECT_EQ(QVIsLoginAdministrator("alice"), 1);
    QVShutdown();
    QVSetInstalling(1);
    // (On PostgreSQL only the database's owner may install: bob's start is refused there.)
    if (kind != Kind::kPostgres) {
        ASSERT_EQ(Start("bob", kBobPassword), 0);
        QVShutdown();
        EXPECT_EQ(AdminRows(), "") << "installing does not make a stranger an administrator";
    }
    ASSERT_EQ(Start("alice", kAlicePassword), 0);
    QVSetInstalling(0);
    EXPECT_EQ(QVIsLoginAdministrator(nullptr), 1);
    EXPECT_EQ(AdminRows(), "admin:alice");
}

INSTANTIATE_TEST_SUITE_P(Servers, AdministratorsTest, AllKinds(), KindName);

} // namespace
} // namespace omtest
