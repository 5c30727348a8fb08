// The fixture of the repository manager's tests: a fresh server of the kind for each test
// ("SQLite" directory, "SQLite single file", "PostgreSQL") with the logins alice (who makes the
// master, so its administrator) and bob, the application connected as a login without a
// repository, the rows of the master and of a repository as sqlite3 or psql sees them, commands
// of the server's administrator, and the dialog's state as the user sees it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host.h"
#include "objmodel/qvapi.h"
#include "platform/desk/desk.h"

namespace repomgrtest {

// What the repository manager shows.
struct ManagerView {
    std::vector<std::string> lines; // the database (table tablespace) combo, in order
    std::string selected;           // its selected line, "" when none
    bool comboVisible = false;
    std::string single; // the single-database text, when shown
    std::string status;
    std::string create; // the Create button's text
    bool createEnabled = false, deleteEnabled = false;
    std::vector<std::string> indexLines, roleLines; // the layout with tablespaces
    std::string role;
    bool indexEnabled = false;
};
ManagerView ReadManager(HWND dialog);
// Selects the line of the combo whose text is `text`, as the user does.
void Choose(HWND dialog, int comboId, const std::string& text);
// Opens the repository manager on a fresh desk, deletes the selected repository answering Yes
// to the question, and closes the manager; what it showed after the deletion. The message boxes
// and the dialog stay on the desk for the test to read.
ManagerView DeleteInManager();

class RepoMgrTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Connects the application as the login (installing: the master's tables are made when
    // missing) and makes the first repository current when there is one.
    KDMRC ConnectAs(const std::string& login, const std::string& password, bool installing = true);
    // Rows of the master and of the repository registered under `name`, as sqlite3 or psql
    // sees them (rows on lines, columns joined by "|").
    std::string MasterRows(const std::string& sql);
    std::string RepoRows(const std::string& name, const std::string& sql);
    // SQLite directory: the tables of a database of the server, joined by ",".
    std::string DatabaseTables(const std::string& database);
    // PostgreSQL: a query on the server's catalogue as psql sees it.
    std::string ServerRows(const std::string& sql);
    // A command of the server's administrator (PostgreSQL: the superuser; SQLite: alice on
    // the server's own catalogue); 0 when done.
    int AdminCommand(const std::string& command);
    // A connection of the login to a database of the server (0 on failure): another client.
    uint32_t OpenDatabaseAs(const std::string& login, const std::string& password,
                            const std::string& database);
    // Leaves a session of alice's in the current repository, from a program that was killed.
    // Call it with nothing open: this program reconnects meanwhile.
    void LeaveStaleSession();
    bool Postgres() const { return GetParam() == "PostgreSQL"; }

    repouitest::TestServer server_;
};

std::string PngName(const std::string& what, const std::string& kind);

} // namespace repomgrtest
