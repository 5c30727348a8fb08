// Speed of the row tables beside an in-memory SQLite database doing the same work in the same run:
// filling tables, finding rows by value, walking the rows that pass a filter, and a round trip
// through a file. Every table holds rows of (id int32, name string, date). A short run
// (short_run.h) makes tables of 2,000 rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/desk/desk.h"
#include "rowtable/rowtable.h"
#include "short_run.h"

namespace {

// A table addresses at most 65,536 rows, so the large data set is stored as two tables.
const int kTableRows = bench::Size(50000, 2000);
const int kFillRows = 2 * kTableRows;
constexpr int kLookups = 1000;
// Distinct ids of the table that the filter benchmarks walk.
constexpr int kKinds = 10;
// Ids of the other tables are the row numbers.
const int kAllDistinct = kFillRows;

// The values of the rows, made once so that no benchmark times their formatting.
struct Rows {
    std::vector<std::string> names; // "name-00000", ...
    std::vector<RTMDATETIME> dates; // a minute and a second apart, from 1 January 2024
    std::vector<int64_t> times;     // the same dates as seconds since 1970, as SQLite stores them
};

const Rows& Data() {
    static const Rows rows = [] {
        Rows r;
        const time_t base = 1704067200;
        for (int i = 0; i < kFillRows; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "name-%05d", i);
            r.names.emplace_back(name);
            const time_t when = base + time_t(i) * 61;
            tm t{};
            gmtime_r(&when, &t);
            r.dates.push_back(RTMDATETIME{t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon,
                                          t.tm_year, t.tm_wday, t.tm_yday, t.tm_isdst});
            r.times.push_back(when);
        }
        return r;
    }();
    return rows;
}

// Ids to look up: kLookups different row numbers spread over a whole table.
std::vector<int> LookupIds() {
    std::vector<int> ids;
    for (int k = 0; k < kLookups; ++k)
        ids.push_back(static_cast<int>((k * 7919L) % kTableRows));
    return ids;
}

std::string TempPath() {
    return (std::filesystem::temp_directory_path() /
            ("bench_rowtable." + std::to_string(getpid()) + ".tmp"))
        .string();
}

// Row tables

// A table of rows [first, first + count) of the data, with id = row % kinds.
HRTM MakeTable(const char* name, int first, int count, int kinds) {
    const Rows& data = Data();
    const HRTM table = rtm_create(name, 0, 3);
    rtm_col_add(table, RTM_INT32, "id");
    rtm_col_add(table, RTM_STRING, "name");
    rtm_col_add(table, RTM_DATETIME, "date");
    for (int i = first; i < first + count; ++i) {
        const HRTMROW row = rtm_row_add(table);
        rtm_row_set(table, row, 0, i % kinds);
        rtm_row_set(table, row, 1, reinterpret_cast<RTM_VAL>(data.names[i].c_str()));
        rtm_row_set(table, row, 2, reinterpret_cast<RTM_VAL>(&data.dates[i]));
    }
    return table;
}

// SQLite

[[noreturn]] void SqlFailed(sqlite3* db, const char* what) {
    std::fprintf(stderr, "bench_rowtable: %s: %s\n", what, db ? sqlite3_errmsg(db) : "no database");
    std::abort();
}

sqlite3* Open(const char* path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path, &db, flags, nullptr) != SQLITE_OK) SqlFailed(db, path);
    return db;
}

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) SqlFailed(db, sql);
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) SqlFailed(db, sql);
    return statement;
}

// Creates table t (same shape as the row tables) and inserts the rows in one transaction.
void FillSql(sqlite3* db, int first, int count, int kinds) {
    const Rows& data = Data();
    Exec(db, "CREATE TABLE t(id INTEGER, name TEXT, date INTEGER)");
    Exec(db, "BEGIN");
    sqlite3_stmt* insert = Prepare(db, "INSERT INTO t VALUES(?, ?, ?)");
    for (int i = first; i < first + count; ++i) {
        sqlite3_bind_int(insert, 1, i % kinds);
        sqlite3_bind_text(insert, 2, data.names[i].c_str(), static_cast<int>(data.names[i].size()),
                          SQLITE_STATIC);
        sqlite3_bind_int64(insert, 3, data.times[i]);
        if (sqlite3_step(insert) != SQLITE_DONE) SqlFailed(db, "INSERT");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT");
}

// Copies every page of one database into another.
void CopyDatabase(sqlite3* to, sqlite3* from) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE) SqlFailed(to, "backup");
    sqlite3_backup_finish(backup);
}

// Create and fill 100,000 rows, then free them.

void FillRowtable(benchmark::State& state) {
    Data();
    for (auto _ : state) {
        const HRTM a = MakeTable("fill-a", 0, kTableRows, kAllDistinct);
        const HRTM b = MakeTable("fill-b", kTableRows, kTableRows, kAllDistinct);
        if (rtm_get_nrows(a) + rtm_get_nrows(b) != UINT(kFillRows))
            state.SkipWithError("rows missing");
        rtm_delete(a);
        rtm_delete(b);
    }
    state.SetItemsProcessed(state.iterations() * kFillRows);
}

void FillSqlite(benchmark::State& state) {
    Data();
    for (auto _ : state) {
        sqlite3* db = Open(":memory:");
        FillSql(db, 0, kFillRows, kAllDistinct);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kFillRows);
}

// Find 1,000 rows by their id in a table of 50,000; both scan the rows in order.

void FindRowtable(benchmark::State& state) {
    const HRTM table = MakeTable("find", 0, kTableRows, kAllDistinct);
    const std::vector<int> ids = LookupIds();
    for (auto _ : state) {
        for (int id : ids) {
            const HRTMROW row = rtm_find_row(table, 0, id);
            if (!row) state.SkipWithError("id not found");
            benchmark::DoNotOptimize(row);
        }
    }
    rtm_delete(table);
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void FindSqlite(benchmark::State& state) {
    sqlite3* db = Open(":memory:");
    FillSql(db, 0, kTableRows, kAllDistinct);
    sqlite3_stmt* find = Prepare(db, "SELECT rowid FROM t WHERE id = ? LIMIT 1");
    const std::vector<int> ids = LookupIds();
    for (auto _ : state) {
        for (int id : ids) {
            sqlite3_bind_int(find, 1, id);
            if (sqlite3_step(find) != SQLITE_ROW) state.SkipWithError("id not found");
            benchmark::DoNotOptimize(sqlite3_column_int64(find, 0));
            sqlite3_reset(find);
        }
    }
    sqlite3_finalize(find);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kLookups);
}

// Walk the rows of a 50,000-row table whose id is one of 10 values, counting those that pass.
// Items are the rows examined.

void FilterRowtable(benchmark::State& state) {
    const HRTM table = MakeTable("filter", 0, kTableRows, kKinds);
    int kind = 0;
    for (auto _ : state) {
        const HRTMITER iter = rtm_iter_create(table);
        rtm_iter_add_filter(iter, 0, kind);
        int count = 0;
        while (rtm_iter_get(iter))
            ++count;
        rtm_iter_destroy(iter);
        if (count != kTableRows / kKinds) state.SkipWithError("wrong count");
        kind = (kind + 1) % kKinds;
    }
    rtm_delete(table);
    state.SetItemsProcessed(state.iterations() * kTableRows);
}

void FilterSqlite(benchmark::State& state) {
    sqlite3* db = Open(":memory:");
    FillSql(db, 0, kTableRows, kKinds);
    sqlite3_stmt* select = Prepare(db, "SELECT rowid FROM t WHERE id = ?");
    int kind = 0;
    for (auto _ : state) {
        sqlite3_bind_int(select, 1, kind);
        int count = 0;
        while (sqlite3_step(select) == SQLITE_ROW)
            ++count;
        sqlite3_reset(select);
        if (count != kTableRows / kKinds) state.SkipWithError("wrong count");
        kind = (kind + 1) % kKinds;
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kTableRows);
}

// Write a 50,000-row table to a new file, then read it back into memory. Both sides start from no
// file, neither syncs it to the disk, and each frees what it read back in the next round (the last
// round's copy is checked against the rows after the timing).

// True when the table holds exactly rows [0, kTableRows) of the data, with id = row number.
bool SameRows(HRTM table) {
    const Rows& data = Data();
    if (rtm_get_nrows(table) != UINT(kTableRows) || rtm_get_ncols(table) != 3) return false;
    for (int i = 0; i < kTableRows; ++i) {
        const HRTMROW row = rtm_nth_row(table, static_cast<UINT>(i));
        const auto* date = reinterpret_cast<const RTMDATETIME*>(rtm_row_val(2, row));
        if (rtm_row_val(0, row) != i ||
            data.names[i] != reinterpret_cast<const char*>(rtm_row_val(1, row)) ||
            date == reinterpret_cast<const RTMDATETIME*>(-1) ||
            std::memcmp(date, &data.dates[i], sizeof *date) != 0)
            return false;
    }
    return true;
}

bool SameRows(sqlite3* db) {
    const Rows& data = Data();
    sqlite3_stmt* select = Prepare(db, "SELECT id, name, date FROM t ORDER BY rowid");
    int i = 0;
    bool same = true;
    for (; same && sqlite3_step(select) == SQLITE_ROW; ++i) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        same = i < kTableRows && sqlite3_column_int(select, 0) == i && name &&
               data.names[i] == name && sqlite3_column_int64(select, 2) == data.times[i];
    }
    sqlite3_finalize(select);
    return same && i == kTableRows;
}

void FileRowtable(benchmark::State& state) {
    const HRTM table = MakeTable("file", 0, kTableRows, kAllDistinct);
    const std::string path = TempPath();
    HRTM back = 0;
    for (auto _ : state) {
        rtm_delete(back);
        back = 0;
        std::remove(path.c_str());
        HFILE file = _lcreat(path.c_str(), 0);
        const int written = rtm_write(file, table, 1, -1, -1, nullptr, nullptr);
        _lclose(file);
        file = _lopen(path.c_str(), OF_READ);
        const int read = rtm_read(file, &back, 1, nullptr, nullptr);
        _lclose(file);
        if (!written || !read) state.SkipWithError("round trip failed");
    }
    if (!SameRows(back)) state.SkipWithError("the rows read back differ");
    rtm_delete(back);
    rtm_delete(table);
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * kTableRows);
}

void FileSqlite(benchmark::State& state) {
    sqlite3* db = Open(":memory:");
    FillSql(db, 0, kTableRows, kAllDistinct);
    const std::string path = TempPath();
    sqlite3* back = nullptr;
    for (auto _ : state) {
        sqlite3_close(back);
        std::remove(path.c_str());
        sqlite3* file = Open(path.c_str());
        Exec(file, "PRAGMA synchronous = OFF; PRAGMA journal_mode = OFF");
        CopyDatabase(file, db);
        sqlite3_close(file);
        file = Open(path.c_str(), SQLITE_OPEN_READONLY);
        back = Open(":memory:");
        CopyDatabase(back, file);
        sqlite3_close(file);
    }
    if (!SameRows(back)) state.SkipWithError("the rows read back differ");
    sqlite3_close(back);
    sqlite3_close(db);
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * kTableRows);
}

} // namespace

BENCHMARK(FillRowtable)
    ->Name("BM_Fill/rowtable")
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::Short);
BENCHMARK(FillSqlite)->Name("BM_Fill/sqlite")->Unit(benchmark::kMillisecond)->Apply(bench::Short);
BENCHMARK(FindRowtable)
    ->Name("BM_Find/rowtable")
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::Short);
BENCHMARK(FindSqlite)->Name("BM_Find/sqlite")->Unit(benchmark::kMillisecond)->Apply(bench::Short);
BENCHMARK(FilterRowtable)
    ->Name("BM_Filter/rowtable")
    ->Unit(benchmark::kMicrosecond)
    ->Apply(bench::Short);
BENCHMARK(FilterSqlite)
    ->Name("BM_Filter/sqlite")
    ->Unit(benchmark::kMicrosecond)
    ->Apply(bench::Short);
BENCHMARK(FileRowtable)
    ->Name("BM_File/rowtable")
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::Short);
BENCHMARK(FileSqlite)->Name("BM_File/sqlite")->Unit(benchmark::kMillisecond)->Apply(bench::Short);

int main(int argc, char** argv) {
    // The library reports misuse in message boxes; nobody is at the screen here.
    desk::SetQuiet(true);
    return bench::RunProgram(argc, argv);
}
