// The model synchronizer over a generated repository (sync_seed.h: a pair of models for each
// direction, 0, 500, 2,000 and 8,000 entities with 20 attributes a side on SQLite, 2,000 on a
// PostgreSQL cluster started for the run), beside the bare client writing the same rows.
//
//   BM_FirstRun_syncbridge/<direction>_<db>/<entities>   the program on a fresh copy of the
//                                             seeded repository: creates the other side's objects
//                                             (42,000 at 2,000 entities) and links them all
//   BM_FirstRun_client/<direction>_<db>/<entities>       the peer: the rows that first run wrote
//                                             (read back from the synchronized repository)
//                                             written through sqlite3 / libpq into a fresh copy
//                                             of the seeded one
//   BM_SecondRun_syncbridge/<direction>_<db>/<entities>  the program again on the synchronized
//                                             repository: nothing to review, nothing written;
//                                             five runs, the median shown (`fastest_ms`,
//                                             `slowest_ms` beside it)
//
//   BM_EightPairs_at_once/postgres           eight syncbridge runs started at once, each
//                                             on a pair of its own (sync_seed.h,
//                                             ManyPairsSeed: four pairs each way, 1,000
//                                             entities with 20 attributes a source), on a
//                                             fresh copy of the seeded repository
//   BM_EightPairs_in_a_row/postgres          the peer: the same eight runs one after
//                                             another on a fresh copy; `at_once_speedup` is
//                                             its time over the runs at once
//
// <direction> is kadmo_zelmo (the diagram into the empty process model) or zelmo_kadmo (the
// process model's unlinked mirrors into the empty diagram); <db> is sqlite or postgres.
//
// The program runs as the person at the screen would drive it: `syncbridge -m...` with a desk
// script that chooses the direction, browses to both models, runs Sync Now and accepts the
// review. Its time is from start to exit (connection and loading of both models included) and
// its peak memory the child's maximum resident set (`peak_rss_MiB`); `us_per_object` and
// `KiB_per_object` divide them by the objects of one side. The peer's row shows
// `sync_speedup`, the peer's time over the program's (below 1: the program spends the rest of its
// time beyond the writes themselves). Without a PostgreSQL server on the machine the postgres
// rows are skipped with the reason.
//
// Checks (a failure fails the row and makes the program exit with 1): a first run reports success
// and adds at least one object row and one property row for every object of the source; the
// peer's tables equal the synchronized repository's row for row; a second run reports success
// without a review and leaves every table the first run wrote as it was; every run of the eight
// pairs exits with 0 and reports success, no lock is left, and the repository the runs at once
// left equals the one the runs in a row left, object for object (ids, which the runs draw in
// another order, compared by each object's place: CanonicalModel). A short run (short_run.h)
// seeds 20 entities with 3 attributes a side, and 10 a source for the eight pairs.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "first_difference.h"
#include "outside/modelcore/appserver.h"
#include "pair_speedup.h"
#include "pg_cluster.h"
#include "repository_rows.h"
#include "short_run.h"
#include "sync_seed.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using syncbench::Changes;
using syncbench::FirstDifference;
using syncbench::RepositoryClient;
using syncbench::Snapshot;

// Entities of a model (each with kAttributes attributes): the sizes each benchmark runs at. The
// growth from the smallest to the largest shows in the time and memory per object.
const int kAttributes = bench::Size(20, 3);
const int kMainEntities = bench::Size(2000, 20);
std::vector<int> SqliteSizes() {
    return bench::ShortRun() ? std::vector<int>{20} : std::vector<int>{0, 500, 2000, 8000};
}
std::vector<int> PostgresSizes() {
    return {kMainEntities};
}
// The objects a side of a model holds: its entities and their attributes.
size_t ObjectsOf(int entities) {
    return size_t(entities) * (kAttributes + 1);
}
const char* const kLogin = "bench";
const std::string kBin = SB_BIN_DIR;

bool g_failed = false;

void Fail(benchmark::State& state, const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    g_failed = true;
    state.SkipWithError(what.c_str());
}

std::string RandomPassword() {
    static const char kChars[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device random;
    std::string password = "Sb-";
    for (int i = 0; i < 20; ++i)
        password += kChars[random() % (sizeof kChars - 1)];
    return password;
}

// One run of a program: its exit status, wall time, peak resident set and what it printed.
struct ProgramRun {
    int status = -1;
    double seconds = 0;
    long peakKiB = 0;
    std::string output;
};

// The flag that makes this program the measuring parent of another (see MeasureChild).
const char kMeasureFlag[] = "--measure-child";
std::string g_self; // this program's path

// The measuring parent: runs argv as its child and writes the child's peak resident set (KiB)
// to the file. Linux carries the peak of the image a process replaces into its own, so a
// program started straight from the benchmark would report the benchmark's memory as its own;
// started from this small fresh image it reports its own. Returns the child's exit status.
int MeasureChild(const char* peakFile, char** argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv);
        _exit(127);
    }
    rusage usage{};
    int status = 0;
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return 126;
    std::ofstream(peakFile) << usage.ru_maxrss << "\n";
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Starts argv with the extra environment entries before this program's own; standard output and
// error go to outputFile. The child's id, or -1 when it could not be started.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
            const std::string& outputFile) {
    std::vector<char*> args, env;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : extraEnv)
        env.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const bool started =
        posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started ? pid : -1;
}

// Waits for a child of Spawn: its exit status (128 + the signal that ended it; -1 when there
// was no child).
int Await(pid_t pid) {
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string FileText(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs argv through the measuring parent with the extra environment entries; standard output
// and error go to outputFile. The time is from start to exit of the measuring parent (a fork
// and an exec more than the program's own).
ProgramRun Run(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
               const std::string& outputFile) {
    ProgramRun run;
    const std::string peakFile = outputFile + ".peak";
    std::vector<std::string> measured = {g_self, kMeasureFlag, peakFile};
    measured.insert(measured.end(), argv.begin(), argv.end());
    const auto start = std::chrono::steady_clock::now();
    run.status = Await(Spawn(measured, extraEnv, outputFile));
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream(peakFile) >> run.peakKiB;
    run.output = FileText(outputFile);
    return run;
}

struct Direction {
    const char* name; // the desk script's direction
    const char* from;
    const char* to;
};
const Direction kToProcess{"kadmo-zelmo", "Design\\Data Model", "Design\\Empty Process"};
const Direction kToDiagram{"zelmo-kadmo", "Design\\Mirror Process", "Design\\Empty Diagram"};

// A server kind holding the seeded repository, and fresh copies of it under tags.
class Backend {
  public:
    virtual ~Backend() = default;
    bool Ready() const { return ready_; }
    const std::string& Why() const { return why_; }
    const std::string& Directory() const { return directory_; }
    const std::string& Password() const { return password_; }
    // A fresh copy of the seeded repository under the tag (an earlier one is replaced).
    virtual bool Copy(const std::string& tag) = 0;
    // syncbridge's "-m" items for the copy (the password item empty).
    virtual std::string ConnectItems(const std::string& tag) const = 0;
    virtual std::unique_ptr<RepositoryClient> Client(const std::string& tag,
                                                     std::string* error) = 0;

    // The seeded repository's rows, read once.
    const Snapshot& Seeded() {
        if (!seededRead_) {
            std::string error;
            if (Copy("seed-read"))
                if (auto client = Client("seed-read", &error)) seeded_ = client->Read();
            seededRead_ = true;
        }
        return seeded_;
    }

    int Entities() const { return entities_; }

  protected:
    // The seed's text: the generated pair of each direction when empty.
    Backend(int entities, const std::string& seed) : entities_(entities) {
        char dir[] = "/tmp/bench_syncbridge.XXXXXX";
        if (!mkdtemp(dir)) std::abort();
        directory_ = dir;
        password_ = RandomPassword();
        std::ofstream(directory_ + "/seed.json")
            << (seed.empty() ? syncbench::GeneratedSeed(kLogin, entities_, kAttributes) : seed);
    }
    // qvseed on the server; false with its output in why_.
    bool Seed(const std::string& type, const std::string& server, const std::string& master) {
        std::vector<std::string> argv = {kBin + "/qvseed", "--server-type", type, "--server",
                                         server};
        if (!master.empty()) argv.insert(argv.end(), {"--master", master});
        argv.insert(argv.end(), {"--login", kLogin, "--password-env", "SB_BENCH_PASSWORD",
                                 directory_ + "/seed.json"});
        const ProgramRun seeded =
            Run(argv, {"SB_BENCH_PASSWORD=" + password_}, directory_ + "/seed.out");
        if (seeded.status != 0) why_ = "qvseed failed: " + seeded.output;
        return seeded.status == 0;
    }
    void Remove() { fs::remove_all(directory_); }

    int entities_;
    bool ready_ = false;
    std::string why_;
    std::string directory_;
    std::string password_;
    Snapshot seeded_;
    bool seededRead_ = false;
};

// A SQLite server directory made by syncbridge_make_server; copies are copies of the directory.
class SqliteBackend : public Backend {
  public:
    explicit SqliteBackend(int entities) : Backend(entities, "") {
        const std::string server = Server("seeded");
        const ProgramRun made =
            Run({kBin + "/syncbridge_make_server", server, kLogin, "SB_BENCH_PASSWORD"},
                {"SB_BENCH_PASSWORD=" + password_}, directory_ + "/make.out");
        if (made.status != 0) {
            why_ = "syncbridge_make_server failed: " + made.output;
            return;
        }
        ready_ = Seed("SQLite", server, "qvmaster");
    }
    ~SqliteBackend() override { Remove(); }

    bool Copy(const std::string& tag) override {
        std::error_code ec;
        fs::remove_all(Server(tag), ec);
        fs::copy(Server("seeded"), Server(tag), fs::copy_options::recursive, ec);
        return !ec;
    }
    std::string ConnectItems(const std::string& tag) const override {
        return Server(tag) + ",qvmaster,SQLite," + kLogin + ",";
    }
    std::unique_ptr<RepositoryClient> Client(const std::string& tag, std::string* error) override {
        // The repository's database file is named after it, in whatever case.
        for (const auto& entry : fs::directory_iterator(Server(tag))) {
            std::string stem = entry.path().stem().string();
            for (char& c : stem)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (stem == "bench" && entry.path().extension() == ".db")
                return syncbench::OpenSqlite(entry.path().string(), error);
        }
        *error = "no repository database in " + Server(tag);
        return nullptr;
    }

  private:
    std::string Server(const std::string& tag) const { return directory_ + "/" + tag; }
};

void IgnoreReport(void*, char*, unsigned long, unsigned long) {}

// A cluster of the benchmark's own with the login and the seeded database; copies are databases
// made from it as a template.
class PostgresBackend : public Backend {
  public:
    explicit PostgresBackend(int entities, const std::string& seed = "") : Backend(entities, seed) {
        if (!cluster_.Start()) {
            why_ = "PostgreSQL is not available (" + cluster_.Error() +
                   "); its benchmarks are skipped";
            return;
        }
        InitAppServer(&admin_, FindServerTypeByName("PostgreSQL"), IgnoreReport, IgnoreReport);
        if (ConnectAppServer(admin_, cluster_.Superuser().c_str(), cluster_.Password().c_str(),
                             (cluster_.Server() + "/postgres").c_str()) != 0 ||
            AppServerCreateLogin(admin_, kLogin, password_.c_str()) != 0 ||
            !Admin(std::string("CREATE DATABASE sb_seeded OWNER ") + kLogin)) {
            why_ = "cannot prepare the PostgreSQL cluster";
            return;
        }
        if (!Seed("PostgreSQL", cluster_.Server() + "/sb_seeded", "")) return;
        // Where the registry placed the repository.
        std::string error;
        auto client = syncbench::OpenPostgres(ConnInfo("seeded"), "qv_master", &error);
        schema_ = client ? Location(*client) : "";
        if (schema_.empty()) {
            why_ = "the seeded repository is not registered: " + error;
            return;
        }
        ready_ = true;
    }
    ~PostgresBackend() override {
        if (admin_) CloseAppServer(admin_);
        cluster_.Stop();
        Remove();
    }

    bool Copy(const std::string& tag) override {
        return Admin("DROP DATABASE IF EXISTS sb_" + Name(tag) + " WITH (FORCE)") &&
               Admin("CREATE DATABASE sb_" + Name(tag) + " TEMPLATE sb_seeded OWNER " + kLogin);
    }
    std::string ConnectItems(const std::string& tag) const override {
        return cluster_.Server() + "/sb_" + Name(tag) + ",,PostgreSQL," + kLogin + ",";
    }
    std::unique_ptr<RepositoryClient> Client(const std::string& tag, std::string* error) override {
        return syncbench::OpenPostgres(ConnInfo(tag), schema_, error);
    }

  private:
    static std::string Name(const std::string& tag) {
        std::string name;
        for (char c : tag)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    }
    std::string ConnInfo(const std::string& tag) const {
        return "host=127.0.0.1 port=" + std::to_string(cluster_.Port()) + " dbname=sb_" +
               Name(tag) + " user=" + kLogin + " password=" + password_;
    }
    bool Admin(const std::string& command) {
        return ExecuteAppServerCommand(admin_, command.c_str(), 0) == 0;
    }
    static std::string Location(RepositoryClient& master) {
        const std::set<std::string> registry = {"qvm_repository"};
        const Snapshot rows = master.Read(&registry);
        const auto table = rows.find("qvm_repository");
        if (table == rows.end()) return "";
        const auto& columns = table->second.columns;
        size_t name = columns.size(), location = columns.size();
        for (size_t c = 0; c < columns.size(); ++c) {
            if (columns[c] == "name") name = c;
            if (columns[c] == "location") location = c;
        }
        for (const auto& row : table->second.rows)
            if (name < row.size() && location < row.size() &&
                row[name].bytes == syncbench::SeedNames::kRepository)
                return row[location].bytes;
        return "";
    }

    pgtest::PgCluster cluster_;
    HAPPCONN admin_ = 0;
    std::string schema_;
};

// A direction's first run on a backend: the synchronized copy (tag "first-<direction>") and what
// the run wrote.
struct FirstRun {
    bool done = false;
    std::string problem;
    Changes written;
    Snapshot writtenTables; // the synchronized repository's rows of the tables written
};

std::map<std::string, FirstRun>& FirstRuns() {
    static std::map<std::string, FirstRun> runs;
    return runs;
}

// The backend of a kind and model size; one at a time (the one before goes, with its server).
Backend& TheBackend(const std::string& db, int entities) {
    static std::map<std::string, std::unique_ptr<Backend>> backends;
    auto& backend = backends[db];
    if (backend && backend->Entities() != entities) {
        backend.reset();
        FirstRuns().clear(); // their repositories went with the backend
    }
    if (!backend) {
        if (db == "sqlite")
            backend = std::make_unique<SqliteBackend>(entities);
        else
            backend = std::make_unique<PostgresBackend>(entities);
        if (!backend->Ready()) std::fprintf(stderr, "%s: %s\n", db.c_str(), backend->Why().c_str());
    }
    return *backend;
}

const char kSynchronized[] = "message: Models successfully synchronized";

// syncbridge on the copy under the tag with the desk script of the direction.
ProgramRun Synchronize(Backend& backend, const std::string& tag, const Direction& d) {
    const std::string script = backend.Directory() + "/" + tag + ".desk";
    std::ofstream(script) << "direction " << d.name << "\nfrom " << d.from << "\nto " << d.to
                          << "\nreview accept\nsync\nexit\n";
    return Run({kBin + "/syncbridge", "-m" + backend.ConnectItems(tag)},
               {"SYNCBRIDGE_PASSWORD=" + backend.Password(), "SYNCBRIDGE_DESK_SCRIPT=" + script},
               backend.Directory() + "/" + tag + ".out");
}

std::string PairName(const Direction& d, const std::string& db, int entities) {
    return std::string(d.name) + "/" + db + "/" + std::to_string(entities);
}

std::string FirstTag(const Direction& d) {
    return std::string("first-") + d.name;
}

size_t Added(const Changes& changes, const char* table) {
    const auto found = changes.find(table);
    return found == changes.end() ? 0 : found->second.added.size();
}

// Runs the first synchronization on a fresh copy and records what it wrote; the problem found,
// empty when it succeeded.
std::string RunFirst(Backend& backend, const Direction& d, const std::string& db, ProgramRun* run) {
    FirstRun& first = FirstRuns()[PairName(d, db, backend.Entities())];
    first = FirstRun{};
    const std::string tag = FirstTag(d);
    if (!backend.Copy(tag)) return first.problem = "cannot copy the seeded repository";
    *run = Synchronize(backend, tag, d);
    if (run->status != 0 || run->output.find(kSynchronized) == std::string::npos)
        return first.problem = "the first run did not synchronize:\n" + run->output;
    std::string error;
    auto client = backend.Client(tag, &error);
    if (!client) return first.problem = error;
    first.written = syncbench::Diff(backend.Seeded(), client->Read());
    const std::set<std::string> tables = syncbench::TablesOf(first.written);
    first.writtenTables = client->Read(&tables);
    // Every source object made a partner (an object row) and got or gave a link (a property row).
    const size_t objects = ObjectsOf(backend.Entities());
    if (Added(first.written, "qv_object") < objects ||
        Added(first.written, "qv_physprop") < objects)
        return first.problem = "the first run wrote " +
                               std::to_string(Added(first.written, "qv_object")) + " objects and " +
                               std::to_string(Added(first.written, "qv_physprop")) +
                               " properties, fewer than the " + std::to_string(objects) +
                               " objects of the source";
    first.done = true;
    return "";
}

FirstRun& EnsureFirst(Backend& backend, const Direction& d, const std::string& db) {
    FirstRun& first = FirstRuns()[PairName(d, db, backend.Entities())];
    if (!first.done) {
        ProgramRun run;
        RunFirst(backend, d, db, &run);
    }
    return first;
}

// What the first run wrote: rows added (new rows and the new values of changed rows) and rows
// replaced (the old values of changed rows, which the peer deletes).
void ShowWritten(benchmark::State& state, const Changes& written) {
    size_t added = 0, replaced = 0;
    for (const auto& [table, change] : written) {
        added += change.added.size();
        replaced += change.removed.size();
    }
    state.counters["rows_added"] = double(added);
    state.counters["rows_replaced"] = double(replaced);
}

// The empty models' run time of each kind of run, direction and server, by name.
std::map<std::string, double> g_firstStarts, g_secondStarts;

// Time and peak memory of a run over the objects of one side, in microseconds and KiB. A run over
// empty models has no objects to divide by: it shows the run's fixed start (the login's
// memory-hard password check, the dialogs, the empty models' load), which the rows of that
// direction then take off their time in `us_per_object_above_start`.
void ShowPerObject(benchmark::State& state, double seconds, long peakKiB, int entities,
                   std::map<std::string, double>* starts, const std::string& startKey) {
    if (entities == 0) {
        (*starts)[startKey] = seconds;
        return;
    }
    const double objects = double(ObjectsOf(entities));
    state.counters["us_per_object"] = seconds * 1e6 / objects;
    state.counters["KiB_per_object"] = double(peakKiB) / objects;
    const auto start = starts->find(startKey);
    if (start != starts->end())
        state.counters["us_per_object_above_start"] = (seconds - start->second) * 1e6 / objects;
}

void BM_FirstRun_syncbridge(benchmark::State& state, Direction d, std::string db, int entities) {
    Backend& backend = TheBackend(db, entities);
    if (!backend.Ready()) return state.SkipWithError(backend.Why().c_str());
    ProgramRun run;
    double seconds = 0;
    long peakKiB = 0;
    for (auto _ : state) {
        const std::string problem = RunFirst(backend, d, db, &run);
        if (!problem.empty()) return Fail(state, problem);
        state.SetIterationTime(run.seconds);
        seconds += run.seconds;
        peakKiB = std::max(peakKiB, run.peakKiB);
    }
    const FirstRun& first = FirstRuns()[PairName(d, db, entities)];
    state.counters["peak_rss_MiB"] = double(peakKiB) / 1024.0;
    ShowPerObject(state, seconds / double(state.iterations()), peakKiB, entities, &g_firstStarts,
                  PairName(d, db, 0));
    ShowWritten(state, first.written);
    bench::RecordOurs(PairName(d, db, entities), seconds / double(state.iterations()));
}

void BM_FirstRun_client(benchmark::State& state, Direction d, std::string db, int entities) {
    Backend& backend = TheBackend(db, entities);
    if (!backend.Ready()) return state.SkipWithError(backend.Why().c_str());
    const FirstRun& first = EnsureFirst(backend, d, db);
    if (!first.done) return Fail(state, first.problem);
    const std::string tag = std::string("peer-") + d.name;
    std::unique_ptr<RepositoryClient> client;
    double seconds = 0;
    for (auto _ : state) {
        std::string error;
        client.reset();
        if (!backend.Copy(tag) || !(client = backend.Client(tag, &error)))
            return Fail(state, "cannot open a fresh copy: " + error);
        const bench::PairTimer timer;
        if (!client->Write(first.written)) return Fail(state, client->Error());
        const double elapsed = timer.SecondsPerItem(1);
        state.SetIterationTime(elapsed);
        seconds += elapsed;
    }
    const std::set<std::string> tables = syncbench::TablesOf(first.written);
    const Snapshot peer = client->Read(&tables);
    for (const auto& [table, rows] : first.writtenTables) {
        const auto mine = peer.find(table);
        const size_t count = mine == peer.end() ? 0 : mine->second.rows.size();
        if (count != rows.rows.size())
            return Fail(state, table + ": " + std::to_string(count) + " rows, the synchronizer's " +
                                   std::to_string(rows.rows.size()));
        if (!(mine->second == rows)) return Fail(state, table + ": the rows differ");
    }
    ShowWritten(state, first.written);
    bench::ShowSpeedup(state, "sync_speedup", PairName(d, db, entities),
                       seconds / double(state.iterations()));
}

// The changes less the session number every run of the program draws when it starts its
// session (the counter row "session"), which is no write of a synchronization.
Changes BeyondTheSession(Changes changes) {
    const auto counters = changes.find("qv_counter");
    if (counters == changes.end()) return changes;
    const auto& columns = counters->second.columns;
    const size_t name = std::find(columns.begin(), columns.end(), "name") - columns.begin();
    const auto isSession = [name](const syncbench::Row& row) {
        return name < row.size() && row[name].bytes == "session";
    };
    auto& c = counters->second;
    c.removed.erase(std::remove_if(c.removed.begin(), c.removed.end(), isSession), c.removed.end());
    c.added.erase(std::remove_if(c.added.begin(), c.added.end(), isSession), c.added.end());
    if (c.removed.empty() && c.added.empty()) changes.erase(counters);
    return changes;
}

// Second runs timed for one row: their median is the row's time (one in a short run).
int SecondRunsPerRow() {
    return bench::ShortRun() ? 1 : 5;
}

void BM_SecondRun_syncbridge(benchmark::State& state, Direction d, std::string db, int entities) {
    Backend& backend = TheBackend(db, entities);
    if (!backend.Ready()) return state.SkipWithError(backend.Why().c_str());
    const FirstRun& first = EnsureFirst(backend, d, db);
    if (!first.done) return Fail(state, first.problem);
    const std::set<std::string> tables = syncbench::TablesOf(first.written);
    long peakKiB = 0;
    double seconds = 0;
    std::vector<double> times;
    for (auto _ : state) {
        // A single run of half a second swings by a third on a shared machine; the row's time is
        // the median of several runs, each checked, and the fastest and slowest are shown beside.
        std::vector<double> runs;
        for (int i = 0; i < SecondRunsPerRow(); ++i) {
            const ProgramRun run = Synchronize(backend, FirstTag(d), d);
            if (run.status != 0 || run.output.find(kSynchronized) == std::string::npos)
                return Fail(state, "the second run did not synchronize:\n" + run.output);
            if (run.output.find("desk: review") != std::string::npos)
                return Fail(state, "the second run found something to review:\n" + run.output);
            runs.push_back(run.seconds);
            peakKiB = std::max(peakKiB, run.peakKiB);
        }
        std::sort(runs.begin(), runs.end());
        const double median = runs[runs.size() / 2];
        state.SetIterationTime(median);
        seconds += median;
        times.insert(times.end(), runs.begin(), runs.end());
    }
    std::string error;
    auto client = backend.Client(FirstTag(d), &error);
    if (!client) return Fail(state, error);
    const Changes changed =
        BeyondTheSession(syncbench::Diff(first.writtenTables, client->Read(&tables)));
    if (!changed.empty())
        return Fail(state, "the second run changed " +
                               std::to_string(syncbench::RowCount(changed)) + " rows of " +
                               changed.begin()->first);
    state.counters["peak_rss_MiB"] = double(peakKiB) / 1024.0;
    state.counters["runs"] = double(times.size());
    state.counters["fastest_ms"] = *std::min_element(times.begin(), times.end()) * 1e3;
    state.counters["slowest_ms"] = *std::max_element(times.begin(), times.end()) * 1e3;
    ShowPerObject(state, seconds / double(state.iterations()), peakKiB, entities, &g_secondStarts,
                  PairName(d, db, 0));
}

// --- Several pairs at once -------------------------------------------------------------------
// The many-pairs repository (ManyPairsSeed: eight pairs, four each way) on a PostgreSQL cluster of
// its own, made at the first use.
constexpr int kManyPairs = 8;
const int kManyEntities = bench::Size(1000, 10);

Backend& ManyPairsBackend() {
    static std::unique_ptr<PostgresBackend> backend;
    if (!backend) {
        backend = std::make_unique<PostgresBackend>(
            kManyEntities,
            syncbench::ManyPairsSeed(kLogin, kManyPairs, kManyEntities, kAttributes));
        if (!backend->Ready()) std::fprintf(stderr, "postgres: %s\n", backend->Why().c_str());
    }
    return *backend;
}

// Starts syncbridge on pair k of the copy under the tag.
pid_t StartPair(Backend& backend, const std::string& tag, int k) {
    const syncbench::SeedPair pair = syncbench::ManyPairsPair(k);
    const std::string base = backend.Directory() + "/" + tag + "-" + std::to_string(k);
    std::ofstream(base + ".desk") << "direction " << pair.direction << "\nfrom "
                                  << syncbench::SeedNames::kLibrary << "\\" << pair.from << "\nto "
                                  << syncbench::SeedNames::kLibrary << "\\" << pair.to
                                  << "\nreview accept\nsync\nexit\n";
    return Spawn(
        {kBin + "/syncbridge", "-m" + backend.ConnectItems(tag)},
        {"SYNCBRIDGE_PASSWORD=" + backend.Password(), "SYNCBRIDGE_DESK_SCRIPT=" + base + ".desk"},
        base + ".out");
}

// Each pair of the copy under the tag synchronized, all at once or one after another; the wall
// time from the first start to the last exit, and the problem found (empty when every run
// synchronized).
std::string SyncPairs(Backend& backend, const std::string& tag, bool atOnce, double* seconds) {
    std::vector<pid_t> pids(kManyPairs + 1, -1);
    std::vector<int> statuses(kManyPairs + 1, -1);
    const auto start = std::chrono::steady_clock::now();
    for (int k = 1; k <= kManyPairs; ++k) {
        pids[k] = StartPair(backend, tag, k);
        if (!atOnce) statuses[k] = Await(pids[k]);
    }
    if (atOnce)
        for (int k = 1; k <= kManyPairs; ++k)
            statuses[k] = Await(pids[k]);
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int k = 1; k <= kManyPairs; ++k) {
        const std::string output =
            FileText(backend.Directory() + "/" + tag + "-" + std::to_string(k) + ".out");
        if (statuses[k] != 0 || output.find(kSynchronized) == std::string::npos)
            return "pair " + std::to_string(k) + " did not synchronize (status " +
                   std::to_string(statuses[k]) + "):\n" + output;
    }
    return "";
}

// The model tables of a repository with every object id replaced by the object's place (the
// names and classes of its containers and its own, a repeated place numbered in id order) and
// without the columns that tell when or in which order a write came (times, change numbers,
// locks), one row a line, sorted: two repositories whose runs made the same objects with the same
// values read the same, whatever ids their runs drew. Ids kept in physical properties (the
// properties named "...Id" and "...Ref") are replaced too.
std::string CanonicalModel(RepositoryClient& client) {
    const std::set<std::string> tables = {"qv_object", "qv_unit",    "qv_physprop", "qv_textprop",
                                          "qv_member", "qv_feature", "qv_property", "qv_lock"};
    Snapshot s = client.Read(&tables);
    const auto column = [](const syncbench::TableRows& t, const char* name) {
        return size_t(std::find(t.columns.begin(), t.columns.end(), name) - t.columns.begin());
    };
    const auto number = [](const syncbench::Cell& c) {
        return c.type == 0 ? int64_t(0) : std::strtoll(c.bytes.c_str(), nullptr, 10);
    };
    const syncbench::TableRows& objects = s["qv_object"];
    const size_t idAt = column(objects, "id"), classAt = column(objects, "class_id"),
                 nameAt = column(objects, "name"), containerAt = column(objects, "container_id");
    std::map<int64_t, const syncbench::Row*> rowOf;
    for (const syncbench::Row& row : objects.rows)
        if (idAt < row.size()) rowOf[number(row[idAt])] = &row;
    std::map<int64_t, std::string> keyOf;
    std::map<std::string, int> seen;
    std::function<std::string(int64_t)> key = [&](int64_t id) -> std::string {
        if (id == 0) return "-";
        if (const auto known = keyOf.find(id); known != keyOf.end()) return known->second;
        const auto row = rowOf.find(id);
        if (row == rowOf.end()) return "?" + std::to_string(id);
        keyOf[id] = "(loop)";
        const syncbench::Row& r = *row->second;
        const std::string base =
            key(number(r[containerAt])) + "/" + r[classAt].bytes + ":" + r[nameAt].bytes;
        const int n = ++seen[base];
        return keyOf[id] = n > 1 ? base + "#" + std::to_string(n) : base;
    };
    for (const auto& [id, row] : rowOf)
        key(id);
    std::map<std::string, std::string> propertyNames;
    const syncbench::TableRows& properties = s["qv_property"];
    for (const syncbench::Row& row : properties.rows)
        propertyNames[row[column(properties, "prop_id")].bytes] =
            row[column(properties, "name")].bytes;
    const std::set<std::string> idColumns = {"id",        "container_id", "unit_id",   "library_id",
                                             "parent_id", "origin_id",    "object_id", "ref_id",
                                             "sa_id",     "member_id",    "display_id"};
    const std::set<std::string> whenColumns = {"created_at", "updated_at", "change_seq",
                                               "lock_session"};
    const auto isIdProperty = [](const std::string& name) {
        const auto endsWith = [&name](const std::string& tail) {
            return name.size() >= tail.size() &&
                   name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
        };
        return endsWith("Id") || endsWith("Ref");
    };
    std::string out;
    for (const std::string& table : tables) {
        if (table == "qv_property") continue;
        const syncbench::TableRows& t = s[table];
        const size_t propAt = column(t, "prop_id"), numAt = column(t, "num_value");
        std::vector<std::string> lines;
        for (const syncbench::Row& row : t.rows) {
            const bool idValue =
                propAt < row.size() && isIdProperty(propertyNames[row[propAt].bytes]);
            std::string line = table;
            for (size_t c = 0; c < row.size() && c < t.columns.size(); ++c) {
                if (whenColumns.count(t.columns[c])) continue;
                const syncbench::Cell& cell = row[c];
                std::string text = cell.type == 0 ? "NULL" : cell.bytes;
                if (cell.type != 0 &&
                    (idColumns.count(t.columns[c]) || (c == numAt && idValue && number(cell))))
                    text = key(number(cell));
                line += "|" + text;
            }
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        for (const std::string& line : lines)
            out += line + "\n";
    }
    return out;
}

// The repository a side left, canonical; kept for the other side of the pair to compare with.
std::map<std::string, std::string>& PairsLeft() {
    static std::map<std::string, std::string> left;
    return left;
}

// The eight pairs on a fresh copy each repetition, at once (ours) or one after another (the
// peer); the peer's row shows `at_once_speedup`, its time over the runs at once. Each side's
// repository, canonical, must equal the other side's, and no lock may be left.
void BM_EightPairs(benchmark::State& state, bool atOnce) {
    Backend& backend = ManyPairsBackend();
    if (!backend.Ready()) return state.SkipWithError(backend.Why().c_str());
    const std::string tag = atOnce ? "at-once" : "in-a-row";
    double total = 0;
    for (auto _ : state) {
        if (!backend.Copy(tag)) return Fail(state, "cannot copy the seeded repository");
        double seconds = 0;
        const std::string problem = SyncPairs(backend, tag, atOnce, &seconds);
        if (!problem.empty()) return Fail(state, problem);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    std::string error;
    auto client = backend.Client(tag, &error);
    if (!client) return Fail(state, error);
    const std::string left = CanonicalModel(*client);
    if (left.find("qv_lock|") != std::string::npos)
        return Fail(state, tag + ": a lock was left behind");
    PairsLeft()[tag] = left;
    const std::string other = PairsLeft()[atOnce ? "in-a-row" : "at-once"];
    if (!other.empty() && other != left)
        return Fail(state, "the runs at once and in a row left different repositories, at " +
                               FirstDifference(PairsLeft()["at-once"], PairsLeft()["in-a-row"]));
    const double perRun = total / double(state.iterations());
    state.counters["pairs"] = kManyPairs;
    state.counters["objects_per_pair"] = double(ObjectsOf(kManyEntities));
    if (atOnce)
        bench::RecordOurs("eight-pairs", perRun);
    else
        bench::ShowSpeedup(state, "at_once_speedup", "eight-pairs", perRun);
}

// Each benchmark runs its program or its writes once per repetition: a first run needs a fresh
// copy of the seeded repository, and one run takes long enough to time alone.
void Once(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
}

// Each size of each server: for each direction the first run, its peer and the second run, in
// that order (the peer and the second run use the first run's repository). Names end in the
// model's entities: BM_FirstRun_syncbridge/kadmo_zelmo_sqlite/2000.
void RegisterAll() {
    using Fn = void (*)(benchmark::State&, Direction, std::string, int);
    const std::pair<const char*, Fn> kinds[] = {
        {"BM_FirstRun_syncbridge", BM_FirstRun_syncbridge},
        {"BM_FirstRun_client", BM_FirstRun_client},
        {"BM_SecondRun_syncbridge", BM_SecondRun_syncbridge}};
    const std::pair<const char*, Direction> directions[] = {{"kadmo_zelmo", kToProcess},
                                                            {"zelmo_kadmo", kToDiagram}};
    for (const auto& [db, sizes] : {std::pair{std::string("sqlite"), SqliteSizes()},
                                    std::pair{std::string("postgres"), PostgresSizes()}})
        for (int entities : sizes)
            for (const auto& [direction, d] : directions)
                for (const auto& [kind, fn] : kinds)
                    benchmark::RegisterBenchmark((std::string(kind) + "/" + direction + "_" + db +
                                                  "/" + std::to_string(entities))
                                                     .c_str(),
                                                 fn, d, db, entities)
                        ->Apply(Once);
    // The eight pairs at once, then the same eight in a row (the peer, which compares).
    benchmark::RegisterBenchmark("BM_EightPairs_at_once/postgres", BM_EightPairs, true)
        ->Apply(Once);
    benchmark::RegisterBenchmark("BM_EightPairs_in_a_row/postgres", BM_EightPairs, false)
        ->Apply(Once);
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == kMeasureFlag) return MeasureChild(argv[2], argv + 3);
    g_self = fs::canonical("/proc/self/exe").string();
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const bool ran = bench::RunSelected();
    benchmark::Shutdown();
    return g_failed || !ran ? 1 : 0;
}
