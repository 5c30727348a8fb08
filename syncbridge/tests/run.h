// The end-to-end tests' runs: a fresh repository seeded from samples/sync.json (or a seed of the
// test's own) on a SQLite server directory or in a database of the test program's own PostgreSQL
// cluster, the program run with "-m" and a desk script, and the repository's rows as an
// independent client (sqlite3, psql) reads them.
//
// The PostgreSQL cluster starts at the first repository made on it and stops when the program
// ends; each repository gets a database of its own, dropped with it.
#pragma once

#include <stdint.h>

#include <ostream>
#include <string>
#include <vector>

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

// A run of the program in the background: its output (standard output and error) read while it
// runs, a pause it stops at let go, the process ended at once.
class Running {
  public:
    Running() = default;
    ~Running();
    Running(Running&& other) noexcept;
    Running& operator=(Running&&) = delete;
    Running(const Running&) = delete;

    // The output so far.
    std::string Output() const;
    // Waits until the output holds one of the texts or the run has ended ("exit: " in it);
    // true when a text came (a bound as long as a test may last keeps a lost run from hanging).
    bool WaitFor(const std::vector<std::string>& texts) const;
    bool WaitFor(const std::string& text) const { return WaitFor(std::vector<std::string>{text}); }
    // Waits until the output holds the text `times` times (or the run has ended).
    bool WaitForTimes(const std::string& text, int times) const;
    // Lets a run go on that stopped at its pause (SYNCBRIDGE_TEST_PAUSE).
    void Go() const;
    // Waits for the end: the whole output, then "exit: <status>".
    std::string Finish();
    // Ends the program at once, as a killed program ends (SIGKILL), and waits for it.
    std::string Kill();

  private:
    friend class Repository;
    std::string directory_; // the output, the program's pid and the pause's file
};

// What a fresh repository is seeded with: qvseed's JSON text and the name of the repository it
// makes (its owner must be the login alice).
struct Seed {
    std::string json; // empty: samples/sync.json
    std::string repository = "Sync";
};

class Repository {
  public:
    explicit Repository(Backend backend, const Seed& seed = {});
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
    // and "exit: <status>" of the program. `environment` is put before the program's command, as
    // a command ("env -u NAME NAME2=value") that runs it.
    std::string SyncOnScreen(const std::string& display, const std::string& input,
                             const std::string& environment = "") const;
    // The items Sync connects with: this repository's server, the login alice and an empty
    // password item (the password comes from SYNCBRIDGE_PASSWORD).
    ConnectItems Items() const;
    // Sync with other items; `environment` may also be a command such as "env -u NAME".
    std::string SyncWith(const ConnectItems& items, const std::string& script,
                         const std::string& environment = "") const;
    // Sync as another login of the server, with its password in the environment.
    std::string SyncAs(const std::string& login, const std::string& password,
                       const std::string& script) const;
    // Sync in the background; with a pause (a step of SYNCBRIDGE_TEST_PAUSE: "open1", "open2",
    // "apply") the run stops there until Go.
    Running Start(const std::string& script, const std::string& pause = "",
                  const std::string& environment = "") const;
    // PostgreSQL: a login of the cluster with no rights on the repository (its password; empty
    // when it cannot be made).
    std::string AddLoginWithoutRights(const std::string& login) const;
    // SQLite: the repository's database file.
    const std::string& DatabaseFile() const { return database_; }
    // Runs the object-model library's session helper as the login of the "-m" switch with the
    // given steps (see outside/objmodel/tests/session_helper.cpp); its output and exit status.
    std::string SessionHelper(const std::string& steps) const;
    // The same in the background, with "wait" on the run's pause file as its last step: it runs
    // its session until Go, then exits as a killed program does.
    Running StartSessionHelper(const std::string& steps) const;

    // A second login, bob, on the server (a password of its own, handed over in the environment
    // like alice's) and the user Bob in the repository, whose profile "Writer" on the library
    // "Design" grants everything there, the process models' "Update" included; on PostgreSQL bob
    // gets the rights on the repository's schemas that the repository's role gives. Also the
    // profile "Reader" (read and lock only) for AssignBob. False with `error` set on a failure.
    bool AddBob();
    // Assigns Bob the profile ("Reader", "Writer") on the model of that name itself; "" takes
    // the assignment away, so that the library's profile counts.
    void AssignBob(const std::string& model, const std::string& profile) const;
    // The items and the environment that run the program as bob.
    ConnectItems BobItems() const;
    static std::string BobEnvironment();
    // The session helper as bob, with the steps and "hold": it keeps its session and what the
    // steps locked until Release. False (with its output in `error`) when the steps failed.
    bool HoldAsBob(const std::string& steps);
    void Release();
    // PostgreSQL: a connection of the cluster's superuser to the repository whose open
    // transaction holds the row of the object of that id locked (SELECT ... FOR UPDATE), as a
    // program writing the object holds it, until LetRowGo. False (with `error` set) when it
    // cannot.
    bool HoldRow(const std::string& id);
    void LetRowGo();
    // The client's answer to the statements: rows on lines, columns joined by "|".
    std::string Rows(const std::string& sql) const;
    // Every row of the model tables (objects, properties, members, features), for comparing a
    // repository before and after a run.
    std::string ModelRows() const;
    // The same rows with every object id replaced by the object's place (its containers' and its
    // own class and name, a repeated place numbered in id order), ids kept in properties ("...Id",
    // "...Ref") too, and properties named instead of numbered; rows sorted. Two repositories whose
    // runs made the same objects with the same values read the same, whatever order the runs drew
    // their ids in.
    std::string ModelRowsByPlace() const;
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
    int holderInput_ = -1;  // the holding helper's standard input (HoldAsBob)
    int holderPid_ = -1;
    uint32_t rowHolder_ = 0; // the connection holding a row (HoldRow)
};

// A desk script for one direction ("zelmo-kadmo" or "kadmo-zelmo") that ends the review with
// accept or cancel.
std::string Script(const std::string& direction, bool accept);
// The same for the models `from` and `to` of the library Design, named without the library.
std::string Script(const std::string& direction, const std::string& from, const std::string& to,
                   bool accept);

// Whether a run's output ends in that exit status (its last line, "exit: <status>").
inline bool ExitedWith(const std::string& out, int status) {
    return out.ends_with("\nexit: " + std::to_string(status)) ||
           out == "exit: " + std::to_string(status);
}

} // namespace sbtest
