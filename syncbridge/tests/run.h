// The end-to-end tests' runs: a fresh repository seeded from samples/sync.json on a SQLite server
// directory or in a database of the test program's own PostgreSQL cluster, the program run with
// "-m" and a desk script, and the repository's rows as an independent client (sqlite3, psql)
// reads them.
//
// The PostgreSQL cluster starts at the first repository made on it and stops when the program
// ends; each repository gets a database of its own, dropped with it.
#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace sbtest {

enum class Backend { kSqlite, kPostgres };

// "SQLite" or "PostgreSQL": the server type name, also the test's parameter name.
const char* BackendName(Backend backend);
inline std::string ParamName(const ::testing::TestParamInfo<Backend>& info) {
    return BackendName(info.param);
}
// Test names and messages show the back end by name.
inline void PrintTo(Backend backend, std::ostream* out) {
    *out << BackendName(backend);
}

// The five items of the "-m" switch.
struct ConnectItems {
    std::string server, master, type, login, password;
};

class Repository {
  public:
    explicit Repository(Backend backend);
    ~Repository();
    Repository(const Repository&) = delete;
    Repository& operator=(const Repository&) = delete;

    // Runs syncbridge with "-m" (the password from the environment) and the desk script's
    // lines; standard output and error of the run, then "exit: <status>". `environment` is put
    // before the command ("NAME=value ...").
    std::string Sync(const std::string& script, const std::string& environment = "") const;
    // Runs syncbridge with neither a desk script nor "-m" on the X display `display`, where a
    // person (the xdotool commands of `input`, a shell script) connects, chooses and
    // synchronizes. In the script, SB_SERVER and SB_MASTER hold the items to connect with and
    // SB_PASSWORD_FILE names a file holding the login's password (for `xdotool type --file`, so
    // that it shows in no command line). The program's output, "input: <status>" of the script
    // and "exit: <status>" of the program.
    std::string SyncOnScreen(const std::string& display, const std::string& input) const;
    // The items Sync connects with: this repository's server, the login alice and an empty
    // password item (the password comes from SYNCBRIDGE_PASSWORD).
    ConnectItems Items() const;
    // Sync with other items; `environment` may also be a command such as "env -u NAME".
    std::string SyncWith(const ConnectItems& items, const std::string& script,
                         const std::string& environment = "") const;
    // Runs the object-model library's session helper as the login of the "-m" switch with the
    // given steps (see outside/objmodel/tests/session_helper.cpp); its output and exit status.
    std::string SessionHelper(const std::string& steps) const;
    // The client's answer to the statements: rows on lines, columns joined by "|".
    std::string Rows(const std::string& sql) const;
    // Every row of the model tables (objects, properties, members, features), for comparing a
    // repository before and after a run.
    std::string ModelRows() const;
    // Each object's change number and last update (time and login): every write moves them,
    // so a run that writes nothing leaves them as they were.
    std::string ChangeMarks() const;
    // The login's password, for checking that no output shows it.
    const std::string& Password() const { return password_; }

    bool ready = false;
    std::string error;

  private:
    void ExportPassword() const;

    Backend backend_;
    std::string directory_; // SQLite: the server directory's parent, removed with the repository
    std::string server_;    // the server item of "-m"
    std::string master_;    // the master item of "-m"
    std::string database_;  // SQLite: the repository's database file; PostgreSQL: the database
    std::string schema_;    // PostgreSQL: the repository's schema
    std::string password_;  // the login's; handed over in the environment only
};

// A desk script for one direction ("zelmo-kadmo" or "kadmo-zelmo") that ends the review with
// accept or cancel.
std::string Script(const std::string& direction, bool accept);

} // namespace sbtest
