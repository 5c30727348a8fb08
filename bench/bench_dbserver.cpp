// Speed of CQVServerProc beside the bare client libraries doing the same work in the same run:
// bulk copy of 100,000 rows into a table, and retrieval of those rows into row tables with bound
// parameters, on a SQLite database file and on a PostgreSQL cluster started for the run.
// BM_<work>/dbserver/<db> against BM_<work>/client/<db>: the ratio of their times is the
// overhead of the library. Each side prepares its statements in every iteration, as the library
// must. After its timed loop each side checks what it did (the stored rows after a copy, the row
// tables of one more retrieval) against the rows written and against the other side's result; a
// mismatch fails that benchmark and makes the program exit with 1. A short run (short_run.h)
// copies and retrieves 2,000 rows once.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dbserver/serverproc.h"
#include "outside/modelcore/appserver.h"
#include "pg_cluster.h"
#include "platform/desk/desk.h"
#include "rowtable/rowtable.h"
#include "short_run.h"

namespace {

const int kRows = bench::Size(100000, 2000);
// A row table addresses at most 65,536 rows: the rows are retrieved as two tables.
const int kHalf = kRows / 2;
const char* const kLogin = "bench";
const char* const kPassword = "bench-Pa55";

void NameOf(int id, char* out) {
    std::snprintf(out, 24, "name-%06d", id);
}

// What a result holds, whatever the order of its rows: the columns (of a row table), the row
// count and a sum of per-row hashes of (id, name).
struct Digest {
    std::string columns;
    uint64_t rows = 0;
    uint64_t sum = 0;

    void Add(int64_t id, const char* name) {
        uint64_t h = 14695981039346656037ull; // FNV-1a over the id and the name
        for (int i = 0; i < 8; ++i)
            h = (h ^ ((static_cast<uint64_t>(id) >> (8 * i)) & 0xFF)) * 1099511628211ull;
        for (const char* p = name ? name : "\x01"; *p; ++p)
            h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
        h ^= h >> 31; // spread the bits before the sum
        h *= 0x9E3779B97F4A7C15ull;
        sum += h ^ (h >> 29);
        ++rows;
    }

    // The rows of a row table of columns (id, name).
    void AddTable(HRTM table) {
        std::string cols;
        for (int c = 0; c < rtm_get_ncols(table); ++c)
            cols += std::string(rtm_col_name(table, c)) + ":" +
                    std::to_string(rtm_col_type(table, c)) + ";";
        if (columns.empty()) columns = cols;
        if (columns != cols) columns = "columns differ";
        for (UINT i = 0; i < rtm_get_nrows(table); ++i) {
            const HRTMROW row = rtm_nth_row(table, i);
            Add(rtm_is_null(0, row) ? -1 : static_cast<int64_t>(rtm_row_val(0, row)),
                rtm_is_null(1, row) ? nullptr : reinterpret_cast<const char*>(rtm_row_val(1, row)));
        }
    }

    bool operator==(const Digest&) const = default;
};

// The rows every copy writes, as a stored table and as the row tables of a retrieval.
Digest WrittenRows(const std::string& columns) {
    Digest d;
    d.columns = columns;
    char name[24];
    for (int id = 0; id < kRows; ++id) {
        NameOf(id, name);
        d.Add(id, name);
    }
    return d;
}

bool g_mismatch = false;

// Checks one side's result of a work ("BulkCopy/sqlite") against the rows written and against
// the other side's result when that side ran first.
void CheckResult(benchmark::State& state, const std::string& work, const Digest& got) {
    static std::map<std::string, Digest> seen;
    const bool table = work.rfind("Retrieve", 0) == 0;
    const Digest want = WrittenRows(table ? "id:" + std::to_string(RTM_INT32) +
                                                ";name:" + std::to_string(RTM_STRING) + ";"
                                          : "");
    const auto [other, first] = seen.emplace(work, got);
    const char* problem = !(got == want) ? "the result differs from the rows written"
                          : !first && !(got == other->second) ? "the two sides' results differ"
                                                              : nullptr;
    if (!problem) return;
    std::fprintf(stderr, "%s: %s (%llu rows)\n", work.c_str(), problem,
                 static_cast<unsigned long long>(got.rows));
    g_mismatch = true;
    state.SkipWithError(problem);
}

// One server of each kind for the whole run, each with a table rows (id, name).
struct Servers {
    std::string directory;
    std::string sqliteFile; // the modelcore single-file server
    std::string bareFile;   // the file the bare SQLite client writes
    pgtest::PgCluster cluster;
    std::string pgServer, pgConnInfo;
    bool pgReady = false;

    Servers() {
        desk::SetQuiet(true);
        char dir[] = "/tmp/bench_dbserver.XXXXXX";
        if (!mkdtemp(dir)) std::abort();
        directory = dir;
        sqliteFile = directory + "/server.db";
        bareFile = directory + "/bare.db";
        CreateAppServer(FindServerTypeByName("SQLite single file"), sqliteFile.c_str(), kLogin,
                        kPassword);
        if (cluster.Start()) {
            HAPPCONN admin = 0;
            InitAppServer(&admin, FindServerTypeByName("PostgreSQL"), nullptr, nullptr);
            if (ConnectAppServer(admin, cluster.Superuser().c_str(), cluster.Password().c_str(),
                                 (cluster.Server() + "/postgres").c_str()) == 0 &&
                AppServerCreateLogin(admin, kLogin, kPassword) == 0 &&
                ExecuteAppServerCommand(admin, "CREATE DATABASE bench OWNER bench", 0) == 0)
                pgReady = true;
            CloseAppServer(admin);
            pgServer = cluster.Server() + "/bench";
            pgConnInfo = "host=127.0.0.1 port=" + std::to_string(cluster.Port()) +
                         " dbname=bench user=bench password=" + kPassword;
        }
    }
    ~Servers() {
        cluster.Stop();
        std::filesystem::remove_all(directory);
    }

    // Before each repetition, untimed: what earlier repetitions left for the machine to write
    // is written. PostgreSQL's dirty buffers go to its files (a checkpoint) and every file's
    // dirty pages to the disk; otherwise a SQLite commit that follows a PostgreSQL repetition
    // waits for that writing too, and whichever side runs after one pays for it.
    void Settle() const {
        if (pgReady) {
            const std::string super = "host=127.0.0.1 port=" + std::to_string(cluster.Port()) +
                                      " dbname=postgres user=" + cluster.Superuser() +
                                      " password=" + cluster.Password();
            PGconn* c = PQconnectdb(super.c_str());
            PQclear(PQexec(c, "CHECKPOINT"));
            PQfinish(c);
        }
        ::sync();
    }
};

Servers& TheServers() {
    static Servers servers;
    return servers;
}

// A logged-in CQVServerProc on the server of the type, with an empty table rows.
struct Proc {
    CQVServerProc proc;
    explicit Proc(const char* typeName) : proc(FindServerTypeByName(typeName)) {
        Servers& s = TheServers();
        const bool pg = std::string(typeName) == "PostgreSQL";
        if (proc.Init(nullptr, nullptr) != 0 ||
            proc.Connect(kLogin, kPassword, pg ? s.pgServer.c_str() : s.sqliteFile.c_str()) != 0)
            std::abort();
        proc.ExecuteCommand("DROP TABLE IF EXISTS rows", 0);
        proc.ExecuteCommand("CREATE TABLE rows (id INTEGER, name TEXT)", 0);
    }
    ~Proc() { proc.Close(); }
};

void BulkCopy(CQVServerProc& proc) {
    proc.ExecuteCommand("DELETE FROM rows", 0);
    int32_t id = 0;
    char name[24];
    proc.BulkCopyInit("rows");
    proc.BulkCopyBind(&id, nullptr, "id", APPSERVER_INT, sizeof id, 1);
    proc.BulkCopyBind(name, nullptr, "name", APPSERVER_TEXT, sizeof name, 2);
    for (id = 0; id < kRows; ++id) {
        NameOf(id, name);
        proc.BulkCopySend();
    }
    if (proc.BulkCopyDone() != kRows) std::abort();
}

// The rows with lo <= id < hi through a statement with bound parameters.
const char* const kSelectHalf = "SELECT id, name FROM rows WHERE id >= ? AND id < ?";

void Retrieve(CQVServerProc& proc, Digest* digest) {
    for (int half = 0; half < 2; ++half) {
        const int32_t lo = half * kHalf, hi = (half + 1) * kHalf;
        if (proc.CallInit(kSelectHalf) != 0 ||
            proc.CallSetParam(1, APPSERVER_INT, &lo, sizeof lo) != 0 ||
            proc.CallSetParam(2, APPSERVER_INT, &hi, sizeof hi) != 0 || proc.CallExecute() != 0)
            std::abort();
        HRTM table = 0;
        proc.CallRetrieveRTM(&table, "rows", nullptr, 1000, nullptr, nullptr, nullptr, nullptr);
        proc.CallEnd();
        if (rtm_get_nrows(table) != UINT(kHalf)) std::abort();
        if (digest) digest->AddTable(table);
        rtm_delete(table);
    }
}

// The rows of a table of a SQLite file or of the PostgreSQL database, read by the bare clients.
Digest StoredSqlite(const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    Digest d;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT id, name FROM rows", -1, &select, nullptr) == SQLITE_OK)
        while (sqlite3_step(select) == SQLITE_ROW)
            d.Add(sqlite3_column_int64(select, 0),
                  reinterpret_cast<const char*>(sqlite3_column_text(select, 1)));
    sqlite3_finalize(select);
    sqlite3_close(db);
    return d;
}

Digest StoredPostgres(const char* table) {
    Digest d;
    PGconn* c = PQconnectdb(TheServers().pgConnInfo.c_str());
    PGresult* r = PQexec(c, (std::string("SELECT id, name FROM ") + table).c_str());
    for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i)
        d.Add(std::atoll(PQgetvalue(r, i, 0)),
              PQgetisnull(r, i, 1) ? nullptr : PQgetvalue(r, i, 1));
    PQclear(r);
    PQfinish(c);
    return d;
}

void BM_BulkCopy_dbserver(benchmark::State& state, const char* typeName) {
    if (std::string(typeName) == "PostgreSQL" && !TheServers().pgReady) {
        state.SkipWithError("the PostgreSQL cluster did not start");
        return;
    }
    Proc p(typeName);
    TheServers().Settle();
    for (auto _ : state)
        BulkCopy(p.proc);
    state.SetItemsProcessed(state.iterations() * kRows);
    const bool pg = std::string(typeName) == "PostgreSQL";
    CheckResult(state, pg ? "BulkCopy/postgres" : "BulkCopy/sqlite",
                pg ? StoredPostgres("rows") : StoredSqlite(TheServers().sqliteFile));
}

void BM_Retrieve_dbserver(benchmark::State& state, const char* typeName) {
    if (std::string(typeName) == "PostgreSQL" && !TheServers().pgReady) {
        state.SkipWithError("the PostgreSQL cluster did not start");
        return;
    }
    Proc p(typeName);
    BulkCopy(p.proc);
    TheServers().Settle();
    for (auto _ : state)
        Retrieve(p.proc, nullptr);
    state.SetItemsProcessed(state.iterations() * kRows);
    Digest d;
    Retrieve(p.proc, &d);
    CheckResult(state,
                std::string("Retrieve/") +
                    (std::string(typeName) == "PostgreSQL" ? "postgres" : "sqlite"),
                d);
}

// --- The bare SQLite client -------------------------------------------------------------------

// Opened as the core opens its files, without a connection mutex, so that both sides run the
// same SQLite configuration.
sqlite3* OpenBare() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(TheServers().bareFile.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_exec(db, "DROP TABLE IF EXISTS rows; CREATE TABLE rows (id INTEGER, name TEXT)",
                 nullptr, nullptr, nullptr);
    return db;
}

void SqliteCopy(sqlite3* db) {
    sqlite3_exec(db, "DELETE FROM rows; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO rows (id, name) VALUES (?, ?)", -1, &insert, nullptr);
    char name[24];
    for (int id = 0; id < kRows; ++id) {
        NameOf(id, name);
        sqlite3_bind_int(insert, 1, id);
        sqlite3_bind_text(insert, 2, name, -1, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_BulkCopy_client_sqlite(benchmark::State& state) {
    sqlite3* db = OpenBare();
    TheServers().Settle();
    for (auto _ : state)
        SqliteCopy(db);
    state.SetItemsProcessed(state.iterations() * kRows);
    sqlite3_close(db);
    CheckResult(state, "BulkCopy/sqlite", StoredSqlite(TheServers().bareFile));
}

void SqliteRetrieve(sqlite3* db, Digest* digest) {
    for (int half = 0; half < 2; ++half) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, kSelectHalf, -1, &select, nullptr) != SQLITE_OK) std::abort();
        sqlite3_bind_int(select, 1, half * kHalf);
        sqlite3_bind_int(select, 2, (half + 1) * kHalf);
        const HRTM table = rtm_create("rows", 1000, 2);
        rtm_col_add(table, RTM_INT32, "id");
        rtm_col_add(table, RTM_STRING, "name");
        while (sqlite3_step(select) == SQLITE_ROW) {
            const HRTMROW row = rtm_row_add(table);
            rtm_row_set(table, row, 0, sqlite3_column_int(select, 0));
            rtm_row_set(table, row, 1, reinterpret_cast<RTM_VAL>(sqlite3_column_text(select, 1)));
        }
        sqlite3_finalize(select);
        if (rtm_get_nrows(table) != UINT(kHalf)) std::abort();
        if (digest) digest->AddTable(table);
        rtm_delete(table);
    }
}

void BM_Retrieve_client_sqlite(benchmark::State& state) {
    sqlite3* db = OpenBare();
    SqliteCopy(db);
    TheServers().Settle();
    for (auto _ : state)
        SqliteRetrieve(db, nullptr);
    state.SetItemsProcessed(state.iterations() * kRows);
    Digest d;
    SqliteRetrieve(db, &d);
    sqlite3_close(db);
    CheckResult(state, "Retrieve/sqlite", d);
}

// --- The bare libpq client ---------------------------------------------------------------------

PGconn* OpenPg() {
    PGconn* c = PQconnectdb(TheServers().pgConnInfo.c_str());
    if (PQstatus(c) != CONNECTION_OK) std::abort();
    PQsetNoticeProcessor(
        c, [](void*, const char*) {}, nullptr);
    PQclear(PQexec(c, "DROP TABLE IF EXISTS bare_rows"));
    PQclear(PQexec(c, "CREATE TABLE bare_rows (id INTEGER, name TEXT)"));
    return c;
}

void PgCopy(PGconn* c) {
    PQclear(PQexec(c, "DELETE FROM bare_rows"));
    PQclear(PQexec(c, "COPY bare_rows (id, name) FROM STDIN"));
    std::string chunk;
    char line[48];
    for (int id = 0; id < kRows; ++id) {
        const int n = std::snprintf(line, sizeof line, "%d\tname-%06d\n", id, id);
        chunk.append(line, n);
        if (chunk.size() > 65536) {
            PQputCopyData(c, chunk.data(), static_cast<int>(chunk.size()));
            chunk.clear();
        }
    }
    PQputCopyData(c, chunk.data(), static_cast<int>(chunk.size()));
    PQputCopyEnd(c, nullptr);
    PQclear(PQgetResult(c));
}

void BM_BulkCopy_client_postgres(benchmark::State& state) {
    if (!TheServers().pgReady) {
        state.SkipWithError("the PostgreSQL cluster did not start");
        return;
    }
    PGconn* c = OpenPg();
    TheServers().Settle();
    for (auto _ : state)
        PgCopy(c);
    state.SetItemsProcessed(state.iterations() * kRows);
    PQfinish(c);
    CheckResult(state, "BulkCopy/postgres", StoredPostgres("bare_rows"));
}

void PgRetrieve(PGconn* c, Digest* digest) {
    for (int half = 0; half < 2; ++half) {
        const std::string lo = std::to_string(half * kHalf);
        const std::string hi = std::to_string((half + 1) * kHalf);
        const char* params[2] = {lo.c_str(), hi.c_str()};
        PGresult* r = PQexecParams(c, "SELECT id, name FROM bare_rows WHERE id >= $1 AND id < $2",
                                   2, nullptr, params, nullptr, nullptr, 0);
        const HRTM table = rtm_create("rows", 1000, 2);
        rtm_col_add(table, RTM_INT32, "id");
        rtm_col_add(table, RTM_STRING, "name");
        for (int i = 0; i < PQntuples(r); ++i) {
            const HRTMROW row = rtm_row_add(table);
            rtm_row_set(table, row, 0, std::atoi(PQgetvalue(r, i, 0)));
            rtm_row_set(table, row, 1, reinterpret_cast<RTM_VAL>(PQgetvalue(r, i, 1)));
        }
        PQclear(r);
        if (rtm_get_nrows(table) != UINT(kHalf)) std::abort();
        if (digest) digest->AddTable(table);
        rtm_delete(table);
    }
}

void BM_Retrieve_client_postgres(benchmark::State& state) {
    if (!TheServers().pgReady) {
        state.SkipWithError("the PostgreSQL cluster did not start");
        return;
    }
    PGconn* c = OpenPg();
    PgCopy(c);
    TheServers().Settle();
    for (auto _ : state)
        PgRetrieve(c, nullptr);
    state.SetItemsProcessed(state.iterations() * kRows);
    Digest d;
    PgRetrieve(c, &d);
    PQfinish(c);
    CheckResult(state, "Retrieve/postgres", d);
}

// Each benchmark runs nine times; its median is the figure to compare (see main for the order).
void Repeated(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
    bench::Short(b);
}

BENCHMARK_CAPTURE(BM_BulkCopy_dbserver, sqlite, "SQLite single file")->Apply(Repeated);
BENCHMARK(BM_BulkCopy_client_sqlite)->Apply(Repeated);
BENCHMARK_CAPTURE(BM_Retrieve_dbserver, sqlite, "SQLite single file")->Apply(Repeated);
BENCHMARK(BM_Retrieve_client_sqlite)->Apply(Repeated);
BENCHMARK_CAPTURE(BM_BulkCopy_dbserver, postgres, "PostgreSQL")->Apply(Repeated);
BENCHMARK(BM_BulkCopy_client_postgres)->Apply(Repeated);
BENCHMARK_CAPTURE(BM_Retrieve_dbserver, postgres, "PostgreSQL")->Apply(Repeated);
BENCHMARK(BM_Retrieve_client_postgres)->Apply(Repeated);

} // namespace

int main(int argc, char** argv) {
    // The repetitions of all benchmarks run in a shuffled order, so that a burst of other load on
    // the machine falls on both sides alike; the same flag on the command line still decides.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    const bool ran = bench::RunSelected();
    benchmark::Shutdown();
    return g_mismatch || !ran ? 1 : 0;
}
