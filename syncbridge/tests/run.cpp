// The end-to-end tests' repositories, runs of the program and of sqlite3 and psql.
#include "run.h"

#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "outside/modelcore/appserver.h"
#include "pg_cluster.h"

// Makes throwaway repositories on SQLite or PostgreSQL, runs the built programs against them
// through the shell and returns what they print as text. A Repository's constructor creates the
// server directory or database, seeds it and sets ready or error; later calls rely on the server_,
// database_ and schema_ it found. A foreground run returns its output with a last line "exit: N";
// a background run is a Running, whose temporary directory holds the output, the pid and the go
// file. Passwords travel in this process's environment, so it must be set before a program starts.
// The PostgreSQL cluster, its superuser connection and its logins are shared by the whole test
// program.
extern char** environ;

namespace sbtest {
namespace {

const std::string kBin = SB_BIN_DIR;
// How long a person may take on the screen, and the program after it, before both are ended:
// guards against a run that hangs, well above what a busy machine takes, and below the test's
// own limit.
constexpr int kScreenInputSeconds = 200;
constexpr int kScreenProgramSeconds = 210;

// Makes one shell word of any text. A quote inside closes the word, adds an escaped quote and
// opens it again, so it's becomes 'it'\''s'. Commands nested in sh -c are quoted twice and depend
// on this.
std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// Returns the command's standard output without its trailing newlines; errors appear when the
// command itself says 2>&1. The exit status is dropped, so callers who need it append an echo of
// $?. A failed popen looks like a command that printed nothing.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        // Waits for the shell to end, so a foreground command is finished when Shell returns.
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Gives "Sb-" and 16 drawn characters, 19 in all. The alphabet leaves out l, I, O, 0 and 1, and
// has no comma, quote or blank that a command or a connect list would have to escape; the - 1
// below keeps the terminating zero out of the draw.
std::string RandomPassword() {
    static const char kChars[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device random;
    std::string password = "Sb-";
    for (int i = 0; i < 16; ++i)
        password += kChars[random() % (sizeof kChars - 1)];
    return password;
}

// Server messages are dropped; callers go by the return codes of the calls instead.
void IgnoreServerReport(void*, char*, unsigned long, unsigned long) {}

// The cluster's superuser connection with the login alice, made at the first use; 0 when the
// cluster does not start (the reason in *error).
HAPPCONN PgAdmin(std::string* error) {
    static HAPPCONN admin = 0;
    static std::string failure;
    // Later calls answer from the first one's result. A failure is remembered as well, so a
    // cluster that did not start is not tried again for the next test.
    if (admin || !failure.empty()) {
        if (!admin) *error = failure;
        return admin;
    }
    pgtest::PgCluster& cluster = pgtest::SharedCluster();
    if (!cluster.Start()) {
        failure = "PostgreSQL: " + cluster.Error();
    } else {
        InitAppServer(&admin, FindServerTypeByName("PostgreSQL"), IgnoreServerReport,
                      IgnoreServerReport);
        if (ConnectAppServer(admin, cluster.Superuser().c_str(), cluster.Password().c_str(),
                             (cluster.Server() + "/postgres").c_str()) != 0) {
            failure = "cannot connect to the cluster as its superuser";
            // The handle is zeroed after closing because callers, and the check at the top, take a
            // nonzero handle for a live connection.
            CloseAppServer(admin);
            admin = 0;
        }
    }
    *error = failure;
    return admin;
}

// The login alice of the cluster, with a password made once for the program.
const std::string& PgAlicePassword(HAPPCONN admin) {
    // The lambda runs at the first call alone. If the login cannot be made, the empty string stays
    // for the rest of the program and every PostgreSQL repository after it reports the error.
    static const std::string password = [admin] {
        const std::string p = RandomPassword();
        return AppServerCreateLogin(admin, "alice", p.c_str()) == 0 ? p : std::string();
    }();
    return password;
}

// Stops the cluster when the program's tests are done (it may never have started).
class ClusterStop : public ::testing::Environment {
  public:
    void TearDown() override { pgtest::SharedCluster().Stop(); }
};
// Registered while statics are initialised, before the tests run. GoogleTest takes ownership of
// the object, so nothing here deletes it.
const auto* const kClusterStop = ::testing::AddGlobalTestEnvironment(new ClusterStop);

} // namespace

// More than a label: the text is passed as qvseed's --server-type, in the connect items and to the
// session helper, so its spelling is part of those command lines.
const char* BackendName(Backend backend) {
    return backend == Backend::kSqlite ? "SQLite" : "PostgreSQL";
}

// Failures are reported through error, not thrown, so a test must look at ready first. Whatever
// was made before an early return is already noted in directory_ or database_, where the
// destructor finds it.
Repository::Repository(Backend backend, const Seed& seed) : backend_(backend) {
    std::string made;
    if (backend == Backend::kSqlite) {
        // mkdtemp replaces the six X in place, so this has to be a writable array and not a
        // pointer to a literal.
        char dir[] = "/tmp/syncbridge-test.XXXXXX";
        if (!mkdtemp(dir)) {
            error = "mkdtemp failed";
            return;
        }
        directory_ = dir;
        server_ = directory_ + "/server";
        master_ = "qvmaster";
        password_ = RandomPassword();
        // The server maker is told the variable's name, not the password, so the value must be in
        // the environment before it starts.
        ExportPassword();
        made = Shell(kBin + "/syncbridge_make_server " + Quote(server_) +
                     " alice SYNCBRIDGE_PASSWORD 2>&1");
    } else {
        const HAPPCONN admin = PgAdmin(&error);
        if (!admin) return;
        password_ = PgAlicePassword(admin);
        if (password_.empty()) {
            error = "cannot create the login alice";
            return;
        }
        static int counter = 0;
        // Process id and counter keep the names apart: the second database of process 4711 is
        // sbt_4711_2.
        database_ = "sbt_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
        if (ExecuteAppServerCommand(
                admin, ("CREATE DATABASE " + database_ + " OWNER alice").c_str(), 0) != 0) {
            error = "cannot create the database " + database_;
            // Cleared so that the destructor does not try to drop a database that was not created.
            database_.clear();
            return;
        }
        server_ = pgtest::SharedCluster().Server() + "/" + database_;
        // psql, run by Rows as the superuser, takes its password from the environment it
        // inherits, never from its command line.
        setenv("PGPASSWORD", pgtest::SharedCluster().Password().c_str(), 1);
    }
    ExportPassword();
    std::string seedFile = std::string(SB_SAMPLES_DIR) + "/sync.json";
    if (!seed.json.empty()) {
        char file[] = "/tmp/syncbridge-seed.XXXXXX";
        // mkstemp both picks the name and creates the file. The descriptor is not needed, as the
        // stream below opens the file again by name.
        const int fd = mkstemp(file);
        if (fd < 0) {
            error = "mkstemp failed";
            return;
        }
        close(fd);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before qvseed reads it.
        std::ofstream(file) << seed.json;
        seedFile = file;
    }
    // The output is kept, not examined: success is judged below by whether the repository can be
    // found, and this text then explains a failure.
    const std::string seeded =
        Shell(kBin + "/qvseed --server-type " + BackendName(backend) + " --server " +
              Quote(server_) + (master_.empty() ? "" : " --master " + master_) +
              " --login alice --password-env SYNCBRIDGE_PASSWORD " + Quote(seedFile) + " 2>&1");
    if (!seed.json.empty()) unlink(seedFile.c_str());
    // The cast to unsigned char matters because tolower is undefined for negative values, which a
    // plain char may hold.
    const auto lower = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        return text;
    };
    if (backend == Backend::kSqlite) {
        std::error_code ec;
        // With the error code passed in, a missing directory gives an empty loop instead of an
        // exception, and ready becomes false. The stem is compared without regard to case but the
        // extension exactly: "Main" matches main.db, not main.DB.
        for (const auto& entry : std::filesystem::directory_iterator(server_, ec))
            if (lower(entry.path().stem().string()) == lower(seed.repository) &&
                entry.path().extension() == ".db")
                database_ = entry.path().string();
        ready = !database_.empty();
    } else {
        // schema_ is still empty here, so Rows searches qv_master alone. Rows mixes error messages
        // into its result, which is why the text is checked for ERROR before it counts as a schema
        // name.
        schema_ = Rows("SELECT location FROM qv_master.qvm_repository WHERE name = '" +
                       seed.repository + "';");
        ready = !schema_.empty() && schema_.find("ERROR") == std::string::npos;
    }
    // Joins the output of all the steps; for PostgreSQL the first part is empty, since no server
    // maker ran.
    if (!ready) error = made + "\n" + seeded + "\n" + schema_;
}

// The helper and the row's transaction are ended first, so that they no longer use the files or
// the database removed after them.
Repository::~Repository() {
    Release();
    LetRowGo();
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
    std::string ignored;
    // The backend is checked because for SQLite database_ is a file path, which went with
    // directory_. FORCE ends sessions that are still connected, which would otherwise make the
    // drop fail.
    if (backend_ == Backend::kPostgres && !database_.empty())
        if (const HAPPCONN admin = PgAdmin(&ignored))
            ExecuteAppServerCommand(
                admin, ("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)").c_str(), 0);
}

// Overwrites the variable for the whole process. Repositories alive at the same time can have
// different passwords, so the methods that start a program export theirs again just before.
void Repository::ExportPassword() const {
    // Handed over in the environment that the programs inherit: a command line would show it
    // in the process list.
    setenv("SYNCBRIDGE_PASSWORD", password_.c_str(), 1);
}

std::string Repository::Sync(const std::string& script, const std::string& environment) const {
    return SyncWith(Items(), script, environment);
}

// The password item stays empty, which keeps it out of the "-m" argument; ExportPassword supplies
// it.
ConnectItems Repository::Items() const {
    return {server_, master_, BackendName(backend_), "alice", ""};
}

// `environment` goes into the command unquoted, as shell assignments, so the caller must quote its
// values. It applies after the exported variables and can replace them, as BobEnvironment does
// with SYNCBRIDGE_PASSWORD.
std::string Repository::SyncWith(const ConnectItems& items, const std::string& script,
                                 const std::string& environment) const {
    char file[] = "/tmp/syncbridge-desk.XXXXXX";
    const int fd = mkstemp(file);
    if (fd < 0) return "mkstemp failed";
    close(fd);
    std::ofstream(file) << script;
    ExportPassword();
    // The five items are joined by commas, so an item must not hold one. An empty item keeps its
    // place: with no master the argument reads -mserver,,PostgreSQL,alice, and the login is still
    // fourth. The echo follows directly so that $? is the program's status.
    const std::string out = Shell("SYNCBRIDGE_DESK_SCRIPT=" + Quote(file) + " " + environment +
                                  " " + kBin + "/syncbridge " +
                                  Quote("-m" + items.server + "," + items.master + "," +
                                        items.type + "," + items.login + "," + items.password) +
                                  " 2>&1; echo \"exit: $?\"");
    unlink(file);
    return out;
}

std::string Repository::SyncAs(const std::string& login, const std::string& password,
                               const std::string& script) const {
    ConnectItems items = Items();
    items.login = login;
    char file[] = "/tmp/syncbridge-desk.XXXXXX";
    const int fd = mkstemp(file);
    if (fd < 0) return "mkstemp failed";
    close(fd);
    std::ofstream(file) << script;
    // The other login's password goes in the environment the program inherits, as alice's does.
    setenv("SYNCBRIDGE_PASSWORD", password.c_str(), 1);
    const std::string out =
        Shell("SYNCBRIDGE_DESK_SCRIPT=" + Quote(file) + " " + kBin + "/syncbridge " +
              Quote("-m" + items.server + "," + items.master + "," + items.type + "," +
                    items.login + ",") +
              " 2>&1; echo \"exit: $?\"");
    // setenv changed this process too, so alice's password is put back for the programs started
    // later.
    ExportPassword();
    unlink(file);
    return out;
}

namespace {
// A bound on a wait for a background program: as long as a test may last.
constexpr int kWaitSteps = 30000; // of 10 ms

// A file that does not exist yet reads as empty text. The waiting loops count on this, since they
// may look before the background shell has created "out" or "pid".
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `command` in the background, its output into the directory's "out": the shell that
// execs it writes its pid (the program's) to "pid" first.
void StartInBackground(const std::string& directory, const std::string& command) {
    const std::string out = Quote(directory + "/out");
    // exec keeps the pid that the inner shell wrote, so it is the program's own. The outer
    // subshell adds the "exit: " line once the program has ended, even by a signal. Sending the
    // subshell's own output to /dev/null lets go of popen's pipe; otherwise Shell would wait until
    // the program ended.
    Shell("(sh -c " + Quote("echo $$ > " + Quote(directory + "/pid") + "; exec " + command) +
          " > " + out + " 2>&1; echo \"exit: $?\" >> " + out + ") > /dev/null 2>&1 &");
}
} // namespace

// An empty directory_ marks a moved-from object or a failed start, with nothing to clean up. A
// program without its "exit: " line is killed before its directory is deleted under it.
Running::~Running() {
    if (directory_.empty()) return;
    if (Output().find("exit: ") == std::string::npos) Kill();
    std::filesystem::remove_all(directory_);
}

// A moved-from string has no guaranteed content, so it is cleared by hand; that leaves a single
// destructor to kill the program and delete the directory.
Running::Running(Running&& other) noexcept : directory_(std::move(other.directory_)) {
    other.directory_.clear();
}

std::string Running::Output() const {
    return directory_.empty() ? "" : ReadFile(directory_ + "/out");
}

// True as soon as one of the texts is in the output. The texts are looked for before the "exit: "
// line, so one printed right before the end still counts, and "exit: " itself can be waited for.
// False means that the program ended without them or that 30000 steps of 10 ms, 300 seconds, went
// by.
bool Running::WaitFor(const std::vector<std::string>& texts) const {
    for (int step = 0; step < kWaitSteps; ++step) {
        const std::string out = Output();
        for (const std::string& text : texts)
            if (out.find(text) != std::string::npos) return true;
        if (out.find("exit: ") != std::string::npos) return false;
        usleep(10000);
    }
    return false;
}

bool Running::WaitForTimes(const std::string& text, int times) const {
    for (int step = 0; step < kWaitSteps; ++step) {
        const std::string out = Output();
        int found = 0;
        // The search goes on one character after each match, so overlapping matches count too:
        // "aa" is found twice in "aaa".
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
            ++found;
        if (found >= times) return true;
        if (out.find("exit: ") != std::string::npos) return false;
        usleep(10000);
    }
    return false;
}

// Creates the file whose path Start puts after the pause's name and StartSessionHelper after its
// wait step.
void Running::Go() const {
    std::ofstream(directory_ + "/go") << "go";
}

// When the wait runs out, the result is the output so far, without an "exit: " line.
std::string Running::Finish() {
    WaitFor("exit: ");
    std::string out = Output();
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Returns through Finish, so the output is complete when the caller gets it; a program ended by
// SIGKILL is reported as "exit: 137", which is 128 + 9.
std::string Running::Kill() {
    // The pid is written before the program starts; it may take a busy machine a moment.
    std::string pid;
    for (int step = 0; step < kWaitSteps && pid.empty(); ++step) {
        pid = ReadFile(directory_ + "/pid");
        if (pid.empty()) usleep(10000);
    }
    // stol stops at the newline that echo wrote after the number.
    if (!pid.empty()) kill(static_cast<pid_t>(std::stol(pid)), SIGKILL);
    return Finish();
}

// When no directory can be made, the Running returned has an empty directory_ and no program
// behind it.
Running Repository::Start(const std::string& script, const std::string& pause,
                          const std::string& environment) const {
    Running run;
    char dir[] = "/tmp/syncbridge-run.XXXXXX";
    if (!mkdtemp(dir)) return run;
    run.directory_ = dir;
    std::ofstream(run.directory_ + "/desk") << script;
    // The child gets a copy of the environment when it starts, so a password exported later for
    // another repository does not reach it.
    ExportPassword();
    const ConnectItems items = Items();
    // The assignments go through env because StartInBackground puts exec in front, and exec would
    // take a leading NAME=value for the command's name. With pause "p" the variable reads p:, then
    // the path of the go file; an empty pause leaves the variable out.
    const std::string command =
        "env SYNCBRIDGE_DESK_SCRIPT=" + Quote(run.directory_ + "/desk") +
        (pause.empty() ? ""
                       : " SYNCBRIDGE_TEST_PAUSE=" + Quote(pause + ":" + run.directory_ + "/go")) +
        " " + environment + " " + kBin + "/syncbridge " +
        Quote("-m" + items.server + "," + items.master + "," + items.type + "," + items.login +
              "," + items.password);
    StartInBackground(run.directory_, command);
    return run;
}

// `steps` is pasted in unquoted so that its words become separate arguments. For PostgreSQL
// master_ is empty, and "-" fills its place in the argument list.
Running Repository::StartSessionHelper(const std::string& steps) const {
    Running run;
    char dir[] = "/tmp/syncbridge-helper.XXXXXX";
    if (!mkdtemp(dir)) return run;
    run.directory_ = dir;
    ExportPassword();
    const std::string command =
        kBin + "/objmodel_session_helper " + Quote(BackendName(backend_)) + " " + Quote(server_) +
        " " + Quote(master_.empty() ? "-" : master_) + " alice SYNCBRIDGE_PASSWORD " + steps +
        " wait " + Quote(run.directory_ + "/go");
    StartInBackground(run.directory_, command);
    return run;
}

std::string Repository::AddLoginWithoutRights(const std::string& login) const {
    std::string ignored;
    const HAPPCONN admin = backend_ == Backend::kPostgres ? PgAdmin(&ignored) : 0;
    if (!admin) return "";
    // Made once for the program, whose cluster it is.
    static std::map<std::string, std::string> made;
    // A login belongs to the cluster and outlives this repository's database, so a second
    // repository asking for the same name gets the password already made. A failed creation is not
    // noted, and the next call tries again.
    auto known = made.find(login);
    if (known != made.end()) return known->second;
    const std::string password = RandomPassword();
    if (AppServerCreateLogin(admin, login.c_str(), password.c_str()) != 0) return "";
    made[login] = password;
    return password;
}

// `input` is a shell script that plays the person and finds its data in SB_SERVER, SB_MASTER and
// SB_PASSWORD_FILE. The result holds the script's output, then "input: N", then the program's
// output and its "exit: N".
std::string Repository::SyncOnScreen(const std::string& display, const std::string& input,
                                     const std::string& environment) const {
    char dir[] = "/tmp/syncbridge-screen.XXXXXX";
    if (!mkdtemp(dir)) return "mkdtemp failed";
    const std::string passwordFile = std::string(dir) + "/password";
    {
        // The enclosing block closes the stream, so the password is on disk before anything reads
        // it. No newline is written after it.
        std::ofstream out(passwordFile);
        out << password_;
    }
    chmod(passwordFile.c_str(), 0600);
    // The program: no desk script, no "-m", a home of its own (so that no connection history
    // of an earlier run fills the connect dialog); the display's leak suppressions for the
    // sanitizer build, which keeps their count out of the program's output.
    const std::string program =
        "env -u SYNCBRIDGE_DESK_SCRIPT -u SYNCBRIDGE_PASSWORD -u WAYLAND_DISPLAY HOME=" +
        Quote(dir) + " XDG_CONFIG_HOME=" + Quote(std::string(dir) + "/config") +
        " SUITE_REGISTRY_FILE=" + Quote(std::string(dir) + "/registry") +
        " DISPLAY=" + Quote(display) +
        " LSAN_OPTIONS=print_suppressions=0:suppressions=" + Quote(SB_DISPLAY_LEAKS) + " " +
        environment + " timeout -k 5 " + std::to_string(kScreenProgramSeconds) + " " + kBin +
        "/syncbridge > " + Quote(std::string(dir) + "/out") + " 2>&1; echo \"exit: $?\" >> " +
        Quote(std::string(dir) + "/out");
    // sh -e stops at the script's first failing command, and that status appears as "input: N".
    // timeout reports 124 when the 200 seconds are up, and sends a kill 5 seconds later if the
    // shell is still there.
    const std::string person = "SB_SERVER=" + Quote(server_) + " SB_MASTER=" + Quote(master_) +
                               " SB_PASSWORD_FILE=" + Quote(passwordFile) +
                               " DISPLAY=" + Quote(display) + " LC_ALL=C.UTF-8 timeout -k 5 " +
                               std::to_string(kScreenInputSeconds) + " sh -e " +
                               Quote(std::string(dir) + "/input") + " 2>&1";
    std::ofstream(std::string(dir) + "/input") << input;
    // The program runs in the background while the person acts; the test waits for both.
    const std::string out =
        Shell("(" + program + ") & program=$!; " + person +
              "; echo \"input: $?\"; wait $program; cat " + Quote(std::string(dir) + "/out"));
    // Comes after the shell's wait for the program, whose home, settings and output are all in
    // this directory.
    std::filesystem::remove_all(dir);
    return out;
}

std::string Repository::SessionHelper(const std::string& steps) const {
    ExportPassword();
    return Shell(kBin + "/objmodel_session_helper " + Quote(BackendName(backend_)) + " " +
                 Quote(server_) + " " + Quote(master_.empty() ? "-" : master_) +
                 " alice SYNCBRIDGE_PASSWORD " + steps + " 2>&1; echo \"exit: $?\"");
}

namespace {

// Bob's password, made once for the program and handed to the programs in SB_BOB_PASSWORD.
const std::string& BobPassword() {
    // The first call also sets SB_BOB_PASSWORD, so some callers use this function for that effect
    // alone, before they start a shell.
    static const std::string password = [] {
        const std::string p = RandomPassword();
        setenv("SB_BOB_PASSWORD", p.c_str(), 1);
        return p;
    }();
    return password;
}

// Ids of the rows AddBob inserts: far above the ids the repository draws.
const char kBobUser[] = "900001", kReader[] = "900002", kWriter[] = "900003";

} // namespace

// Needs a seeded repository: it grants rights on existing tables and refers to rows already there.
// On SQLite the login is made in this repository's own server; on PostgreSQL it is made once for
// the cluster, while grants and rows are added per database.
bool Repository::AddBob() {
    if (backend_ == Backend::kSqlite) {
        HAPPCONN c = 0;
        InitAppServer(&c, FindServerTypeByName("SQLite"), IgnoreServerReport, IgnoreServerReport);
        // The && skips creating the login when the connection failed; the handle is closed in both
        // cases.
        const bool made = ConnectAppServer(c, "alice", password_.c_str(), server_.c_str()) == 0 &&
                          AppServerCreateLogin(c, "bob", BobPassword().c_str()) == 0;
        CloseAppServer(c);
        if (!made) {
            error = "cannot create the login bob";
            return false;
        }
    } else {
        // A static result, since creating bob again in the same cluster would fail. A failure is
        // remembered in the same way.
        static const bool made = [] {
            std::string ignored;
            const HAPPCONN admin = PgAdmin(&ignored);
            return admin && AppServerCreateLogin(admin, "bob", BobPassword().c_str()) == 0;
        }();
        if (!made) {
            error = "cannot create the login bob";
            return false;
        }
        const std::string schema = "\"" + schema_ + "\"";
        // GRANT ... ON ALL TABLES covers the tables that exist at this moment, not later ones, so
        // it has to come after the seeding.
        const std::string granted =
            Rows("GRANT USAGE ON SCHEMA qv_master TO bob; GRANT SELECT ON ALL TABLES IN SCHEMA "
                 "qv_master TO bob; GRANT USAGE ON SCHEMA " +
                 schema + " TO bob; GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " +
                 schema + " TO bob; GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA " + schema +
                 " TO bob;");
        if (granted.find("ERROR") != std::string::npos) {
            error = granted;
            return false;
        }
    }
    const std::string object =
        "INSERT INTO qv_object (id, class_id, name, origin_id, created_at, change_seq) VALUES ";
    const std::string grant =
        "INSERT INTO qv_profile_perm (profile_id, perm_type_id, granted) SELECT ";
    // Adds object 900001 for the user and 900002 and 900003 for the profiles, then the rows that
    // refer to them. Reader is granted Read and Lock, Writer every permission type of context
    // kinds 1 and 2. Bob starts as Writer on the class 2 object named Design.
    const std::string added = Rows(
        object + "(" + kBobUser + ", 10, 'Bob', " + kBobUser + ", 0, 0), (" + kReader +
        ", 11, 'Reader', " + kReader + ", 0, 0), (" + kWriter + ", 11, 'Writer', " + kWriter +
        ", 0, 0);"
        "INSERT INTO qv_user (user_id, login_id, login_name, is_admin, is_group) VALUES (" +
        kBobUser + ", -1, 'bob', 0, 0);" +
        "INSERT INTO qv_profile (profile_id, is_default) VALUES (" + kReader + ", 0), (" + kWriter +
        ", 0);" + grant + kReader +
        ", perm_type_id, 1 FROM qv_perm_type WHERE name IN ('Read', 'Lock') AND context_kind IN "
        "(1, 2);" +
        grant + kWriter +
        ", perm_type_id, 1 FROM qv_perm_type WHERE context_kind IN (1, 2);"
        "INSERT INTO qv_assignment (object_id, user_id, profile_id) SELECT id, " +
        kBobUser + ", " + kWriter + " FROM qv_object WHERE class_id = 2 AND name = 'Design';");
    // Successful inserts are expected to print nothing, so any text at all is taken as the error.
    if (!added.empty()) error = added;
    return added.empty();
}

// Deletes before it inserts, so Bob has no more than the new assignment on that model; an empty
// profile leaves him with none. Both names are placed between SQL quotes as they are, so they must
// not contain a quote.
void Repository::AssignBob(const std::string& model, const std::string& profile) const {
    // The condition id = unit_id picks the object that is its own unit, not an object inside it
    // that has the same name.
    const std::string unit =
        "(SELECT id FROM qv_object WHERE id = unit_id AND name = '" + model + "')";
    Rows("DELETE FROM qv_assignment WHERE user_id = " + std::string(kBobUser) +
         " AND object_id = " + unit + ";" +
         (profile.empty() ? std::string()
                          : "INSERT INTO qv_assignment (object_id, user_id, profile_id) SELECT " +
                                unit + ", " + kBobUser +
                                ", id FROM qv_object WHERE class_id = "
                                "11 AND name = '" +
                                profile + "';"));
}

ConnectItems Repository::BobItems() const {
    ConnectItems items = Items();
    items.login = "bob";
    return items;
}

// Returns a reference, not the password: the shell that runs the command expands it from the
// environment. The call before it makes sure that the variable is set.
std::string Repository::BobEnvironment() {
    BobPassword();
    return "SYNCBRIDGE_PASSWORD=\"$SB_BOB_PASSWORD\"";
}

// Returns once the helper has printed "held", so the caller can rely on the steps being done. The
// write end of its input stays open in holderInput_ for as long as the hold lasts; Release closes
// it.
bool Repository::HoldAsBob(const std::string& steps) {
    // One holder at a time: an earlier one is let go before its pipe and pid are overwritten.
    Release();
    int input[2], output[2];
    if (pipe(input) != 0) return false;
    if (pipe(output) != 0) {
        close(input[0]);
        close(input[1]);
        return false;
    }
    const std::string command = kBin + "/objmodel_session_helper " + Quote(BackendName(backend_)) +
                                " " + Quote(server_) + " " +
                                Quote(master_.empty() ? "-" : master_) + " bob SB_BOB_PASSWORD " +
                                steps + " hold 2>&1";
    // Must come before the spawn, which hands over environ as it is then.
    BobPassword();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    // The child must not keep the parent's ends. With its own copy of input[1] it would not see
    // end of file when Release closes the other one.
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, "/bin/sh", &actions, nullptr,
                                     const_cast<char* const*>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends. If it kept output[1], the read below would hang
    // instead of returning 0 when the helper ends early.
    close(input[0]);
    close(output[1]);
    holderInput_ = input[1];
    holderPid_ = started ? pid : -1;
    // Its output up to "held", or all of it when the steps failed and it ended.
    std::string out;
    char buffer[256];
    ssize_t n = 0;
    // The whole text so far is searched, because "held" may arrive split over two reads. End of
    // file or a read error also ends the loop.
    while (started && out.find("held\n") == std::string::npos &&
           (n = read(output[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    close(output[0]);
    if (out.find("held\n") != std::string::npos) return true;
    error = "the helper did not hold: " + out;
    // Closes the input and collects the ended child, so a failed hold leaves no process entry
    // behind.
    Release();
    return false;
}

// The input is closed first because its end of file is the helper's sign to finish; waiting first
// would block. Resetting both fields makes a second call harmless.
void Repository::Release() {
    if (holderInput_ >= 0) close(holderInput_);
    holderInput_ = -1;
    if (holderPid_ > 0) waitpid(holderPid_, nullptr, 0);
    holderPid_ = -1;
}

// Locks one object's row in an open transaction on a connection of its own. Other sessions that
// update or lock the row wait until LetRowGo.
bool Repository::HoldRow(const std::string& id) {
    LetRowGo();
    const pgtest::PgCluster& cluster = pgtest::SharedCluster();
    if (backend_ != Backend::kPostgres || !cluster.Running()) {
        error = "HoldRow needs the PostgreSQL cluster";
        return false;
    }
    InitAppServer(&rowHolder_, FindServerTypeByName("PostgreSQL"), IgnoreServerReport,
                  IgnoreServerReport);
    const std::string lock =
        "SELECT id FROM \"" + schema_ + "\".qv_object WHERE id = " + id + " FOR UPDATE";
    // The row must really be fetched: for an id that does not exist the SELECT succeeds but locks
    // nothing, and that counts as not held.
    const bool held = ConnectAppServer(rowHolder_, cluster.Superuser().c_str(),
                                       cluster.Password().c_str(), server_.c_str()) == 0 &&
                      AppServerBeginTransaction(rowHolder_) == 0 &&
                      ExecuteAppServerCommand(rowHolder_, lock.c_str(), 0) == APPSERVER_OK &&
                      AppServerFetchRow(rowHolder_) == APPSERVER_OK;
    // Clears what is left of the result but does not end the transaction, so the lock stays.
    AppServerFlushResults(rowHolder_);
    if (!held) {
        error = "cannot hold the row of " + id;
        LetRowGo();
    }
    return held;
}

// The rollback releases the lock. The handle is zeroed so that the destructor or the next HoldRow
// can call this again.
void Repository::LetRowGo() {
    if (!rowHolder_) return;
    AppServerRollback(rowHolder_);
    CloseAppServer(rowHolder_);
    rowHolder_ = 0;
}

// Returns the rows as lines with error messages mixed in, so callers tell a failure by its text.
std::string Repository::Rows(const std::string& sql) const {
    if (backend_ == Backend::kSqlite)
        return Shell("sqlite3 " + Quote(database_) + " " + Quote(sql) + " 2>&1");
    const pgtest::PgCluster& c = pgtest::SharedCluster();
    // Until the constructor has found the schema, the master tables alone are searched. Afterwards
    // the repository's schema comes first, so the same unqualified table names work on both
    // backends.
    const std::string path = schema_.empty() ? "qv_master" : "\"" + schema_ + "\", qv_master";
    // The -c options run in order in one session, so the search path holds for the query. psql
    // sends several statements in one -c as a single transaction: if one fails, none of them
    // stays.
    return Shell(c.PsqlCommand(database_) + " -v ON_ERROR_STOP=1 -c " +
                 Quote("SET search_path TO " + path) + " -c " + Quote(sql) + " 2>&1");
}

// The fixed sort orders make two results comparable as plain text. Ids are included as they are,
// so this suits one repository before and after a run; ModelRowsByPlace serves where ids differ.
std::string Repository::ModelRows() const {
    std::string rows;
    for (const char* sql : {"SELECT id, class_id, name, container_id, unit_id, is_hidden, "
                            "description FROM qv_object ORDER BY id;",
                            "SELECT * FROM qv_physprop ORDER BY object_id, prop_id;",
                            "SELECT * FROM qv_textprop ORDER BY object_id, prop_id;",
                            "SELECT * FROM qv_member ORDER BY sa_id, member_id;",
                            "SELECT * FROM qv_feature ORDER BY object_id, feature_id, display_id;"})
        rows += Rows(sql) + "\n--\n";
    return rows;
}

namespace {

// The first `count` fields of a row ("|" between columns) and the rest of it after their "|",
// which may hold "|" itself; false when the row has no more than `count` fields.
bool SplitRow(const std::string& row, size_t count, std::vector<std::string>* fields,
              std::string* rest) {
    // With count 2, "7|3|a|b" gives the fields 7 and 3 and the rest "a|b". "7|3" gives false,
    // because the second field has no bar after it; the fields found until then stay in the
    // vector.
    fields->clear();
    size_t at = 0;
    while (fields->size() < count) {
        const size_t bar = row.find('|', at);
        if (bar == std::string::npos) return false;
        fields->push_back(row.substr(at, bar - at));
        at = bar + 1;
    }
    *rest = row.substr(at);
    return true;
}

// A value that holds a line break comes back as several lines, which callers must expect.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

// Writes the model with each object id replaced by its path of containers, classes and names, so
// that repositories with the same content but different ids can be compared as text.
std::string Repository::ModelRowsByPlace() const {
    // Each object's container, class and name, in id order.
    struct Object {
        std::string container, place;
    };
    std::map<long long, Object> objects;
    std::vector<std::string> fields;
    std::string name;
    // The name is selected last because it may contain "|", and SplitRow leaves the rest of the
    // row uncut.
    for (const std::string& row : Lines(Rows("SELECT o.id, o.container_id, c.name, o.name FROM "
                                             "qv_object o LEFT JOIN qv_class c ON c.class_id = "
                                             "o.class_id ORDER BY o.id;")))
        if (SplitRow(row, 3, &fields, &name))
            objects[std::atoll(fields[0].c_str())] = {fields[1], fields[2] + ":" + name};
    std::map<long long, std::string> places;
    std::map<std::string, int> seen;
    // A std::function, because the lambda calls itself for the container. Results are kept in
    // `places`, so an object is named and numbered once.
    const std::function<std::string(const std::string&)> place =
        [&](const std::string& idText) -> std::string {
        const long long id = std::atoll(idText.c_str());
        if (idText.empty() || id == 0) return idText.empty() ? "" : "-";
        if (const auto known = places.find(id); known != places.end()) return known->second;
        const auto object = objects.find(id);
        if (object == objects.end()) return "?" + idText; // names no object
        // A provisional entry, replaced below: a chain of containers that leads back here finds it
        // and stops instead of recursing without end.
        places[id] = "(loop)";
        const std::string base = place(object->second.container) + "/" + object->second.place;
        // Objects with the same container path, class and name are told apart by number: the first
        // keeps the plain path, the second gets "#2".
        const int n = ++seen[base];
        return places[id] = n > 1 ? base + "#" + std::to_string(n) : base;
    };
    // Names all objects in id order before any table is read, so the numbers do not depend on
    // which row happens to mention an object first.
    for (const auto& [id, object] : objects)
        place(std::to_string(id));
    // Each table's rows: the object ids first (`ids` columns), then the other columns.
    struct Table {
        const char* name;
        size_t ids;
        const char* sql;
    };
    // SplitRow needs a "|" after the last id, so the member query adds a constant 0 as a third
    // column. Property and class names replace their numeric ids through the joins.
    const Table tables[] = {
        {"object", 2, "SELECT id, unit_id, is_hidden, description FROM qv_object;"},
        {"physprop", 2,
         "SELECT p.object_id, p.ref_id, p.num_value, d.name, c.name, p.text_value FROM "
         "qv_physprop p LEFT JOIN qv_property d ON d.prop_id = p.prop_id LEFT JOIN qv_class c ON "
         "c.class_id = d.class_id;"},
        {"textprop", 1,
         "SELECT t.object_id, d.name, c.name, t.value FROM qv_textprop t LEFT JOIN qv_property d "
         "ON d.prop_id = t.prop_id LEFT JOIN qv_class c ON c.class_id = d.class_id;"},
        {"member", 2, "SELECT sa_id, member_id, 0 FROM qv_member;"},
        {"feature", 2,
         "SELECT f.object_id, f.display_id, d.name, f.x1, f.y1, f.x2, f.y2, f.texts FROM "
         "qv_feature f LEFT JOIN qv_feature_def d ON d.feature_id = f.feature_id;"},
    };
    std::string out;
    for (const Table& table : tables) {
        std::vector<std::string> rows;
        for (const std::string& row : Lines(Rows(table.sql))) {
            std::string rest;
            if (!SplitRow(row, table.ids, &fields, &rest)) {
                rows.push_back(row); // a line of a value that holds a line break
                continue;
            }
            std::string line = table.name;
            for (const std::string& id : fields)
                line += "|" + place(id);
            // A property that holds an object's id ("ZLKDEntityId", "...Ref") names its place.
            std::vector<std::string> prop;
            std::string text;
            // Here the rest begins with num_value and the property's name. If the name ends in Id
            // or Ref and the number is above 0, the number gives way to that object's place; other
            // numbers stay as they are.
            if (std::string(table.name) == "physprop" && SplitRow(rest, 2, &prop, &text) &&
                (prop[1].ends_with("Id") || prop[1].ends_with("Ref")) &&
                std::atoll(prop[0].c_str()) > 0)
                rest = place(prop[0]) + "|" + prop[1] + "|" + text;
            rows.push_back(line + "|" + rest);
        }
        // The queries have no ORDER BY, and id order would differ between repositories, so the
        // finished lines are sorted within their table.
        std::sort(rows.begin(), rows.end());
        for (const std::string& row : rows)
            out += row + "\n";
        out += "--\n";
    }
    return out;
}

// change_seq, updated_at and updated_by are left out of ModelRows, so a write that changes no
// content but marks the row shows up here.
std::string Repository::ChangeMarks() const {
    return Rows("SELECT id, change_seq, updated_at, updated_by FROM qv_object ORDER BY id;");
}

// "zelmo-kadmo" goes from Billing Process to Billing; any other direction goes the opposite way.
std::string Script(const std::string& direction, bool accept) {
    const bool toDiagram = direction == "zelmo-kadmo";
    const std::string process = "Billing Process", diagram = "Billing";
    return Script(direction, toDiagram ? process : diagram, toDiagram ? diagram : process, accept);
}

// The lines are direction, from, to, review, sync and exit, with both ends under Design, as in
// "from Design\Billing". With accept false the review line says cancel, and the sync and exit
// lines still follow.
std::string Script(const std::string& direction, const std::string& from, const std::string& to,
                   bool accept) {
    return "direction " + direction + "\nfrom Design\\" + from + "\nto Design\\" + to +
           "\nreview " + (accept ? "accept" : "cancel") + "\nsync\nexit\n";
}

} // namespace sbtest
