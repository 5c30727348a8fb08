// Speed of compiled filters beside an in-memory SQLite database evaluating the same conditions
// over the same 1,000,000 values in the same run: a string pattern (LIKE), a number range
// (BETWEEN) and a time range (two comparisons).
//
// Each side reads one column of the same values: the filter reads the item words it is made for
// (text pointers, numbers, seconds since 1970) from an array, and SQLite scans a table of that
// column alone, filled from the same words. Both are made ready outside the timed loop: the filter
// is compiled once, and SQLite's count statement is prepared once with the condition's operands
// as parameters, so a timed pass is a reset, a rebind and one step that counts every row.
//
// Each row counts the passing items and checks that its count equals the peer's, worked out once
// outside the loop; a difference skips the row with an error and the program exits with 1. The
// SQLite row shows filter_speedup: SQLite's time per item over the filter's (see pair_speedup.h).
// A short run (short_run.h) filters 20,000 items over the same two years.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pair_speedup.h"
#include "platform/desk/desk.h"
#include "platform/win/clock.h"
#include "rowfilter/rowfilter.h"
#include "short_run.h"

namespace {

const int kItems = bench::Size(1000000, 20000);
// 2023-01-01 00:00 UTC; the items span about two years (a million items are 63 seconds apart).
constexpr int64_t kFirstTime = 1672531200;
constexpr int64_t kSpan = int64_t(63) * 1000000;

struct Data {
    std::vector<std::string> texts;                  // what the name words point to
    std::vector<HNFILTERITEM> names, numbers, times; // the item words
    sqlite3* db = nullptr; // tables names(v TEXT), numbers(v INTEGER), times(v INTEGER)
};

[[noreturn]] void Fail(const char* what, const char* detail) {
    std::fprintf(stderr, "bench_rowfilter: %s: %s\n", what, detail);
    std::exit(1);
}

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(sql, sqlite3_errmsg(db));
}

// Fills the one-column table from the words: a text table when the words are text pointers.
void FillTable(sqlite3* db, const char* table, const std::vector<HNFILTERITEM>& words, bool texts) {
    Exec(db, (std::string("CREATE TABLE ") + table + "(v " + (texts ? "TEXT" : "INTEGER") + ")")
                 .c_str());
    sqlite3_stmt* insert = nullptr;
    const std::string sql = std::string("INSERT INTO ") + table + " VALUES(?1)";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr) != SQLITE_OK)
        Fail(sql.c_str(), sqlite3_errmsg(db));
    for (const HNFILTERITEM word : words) {
        if (texts)
            sqlite3_bind_text(insert, 1, reinterpret_cast<const char*>(word), -1, SQLITE_STATIC);
        else
            sqlite3_bind_int64(insert, 1, word);
        if (sqlite3_step(insert) != SQLITE_DONE) Fail(sql.c_str(), sqlite3_errmsg(db));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}

const Data& TheData() {
    static const Data data = [] {
        Data d;
        d.texts.reserve(kItems);
        for (int i = 0; i < kItems; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Item-%07d-%c%c",
                          static_cast<int>((int64_t(i) * 7919) % kItems), 'a' + i % 26,
                          'A' + i % 23);
            d.texts.emplace_back(name);
            // A number word holds a signed 32-bit value.
            d.numbers.push_back(static_cast<int32_t>((int64_t(i) * 104729) % 2000000 - 1000000));
            d.times.push_back(static_cast<HNFILTERITEM>(kFirstTime + int64_t(i) * kSpan / kItems));
        }
        for (const std::string& text : d.texts)
            d.names.push_back(reinterpret_cast<HNFILTERITEM>(text.c_str()));
        if (sqlite3_open(":memory:", &d.db) != SQLITE_OK) Fail("sqlite3_open", ":memory:");
        Exec(d.db, "BEGIN");
        FillTable(d.db, "names", d.names, true);
        FillTable(d.db, "numbers", d.numbers, false);
        FillTable(d.db, "times", d.times, false);
        Exec(d.db, "COMMIT");
        return d;
    }();
    return data;
}

struct Work {
    const char* name;
    const char* filter; // filter text
    const char* sql;    // the same count in SQL, its operands as parameters
    const char* text;   // the text operand (?1), or null for the number operands
    int64_t low, high;  // the number operands (?1, ?2)
    const std::vector<HNFILTERITEM> Data::*words;
};

// The time range 1 January to 31 March 2024 in universal time: 1704067200 to 1711929599.
const Work kWork[] = {
    {"Pattern", "$$$string\n%12%a%", "SELECT count(*) FROM names WHERE v LIKE ?1", "%12%a%", 0, 0,
     &Data::names},
    {"NumberRange", "$$$number\nbetween -250000 and 250000",
     "SELECT count(*) FROM numbers WHERE v BETWEEN ?1 AND ?2", nullptr, -250000, 250000,
     &Data::numbers},
    {"TimeRange", "$$$time\nfrom 1/1/2024 to 3/31/2024",
     "SELECT count(*) FROM times WHERE v >= ?1 AND v <= ?2", nullptr, 1704067200, 1711929599,
     &Data::times},
};

sqlite3_stmt* Prepare(const Work& w) {
    sqlite3* db = TheData().db;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, w.sql, -1, &stmt, nullptr) != SQLITE_OK)
        Fail(w.sql, sqlite3_errmsg(db));
    return stmt;
}

// One pass of the prepared count: reset, bind the operands, step.
int64_t CountWithSqlite(sqlite3_stmt* stmt, const Work& w) {
    sqlite3_reset(stmt);
    if (w.text) {
        sqlite3_bind_text(stmt, 1, w.text, -1, SQLITE_STATIC);
    } else {
        sqlite3_bind_int64(stmt, 1, w.low);
        sqlite3_bind_int64(stmt, 2, w.high);
    }
    return sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
}

int64_t CountWithFilter(HNFILTER f, const std::vector<HNFILTERITEM>& words) {
    int64_t count = 0;
    for (const HNFILTERITEM& word : words)
        count += HnFilterApply(f, &word, nullptr, 0);
    return count;
}

HNFILTER Compile(const Work& w) {
    platform::clock::SetTimeZone("UTC0");
    platform::clock::Pin(int64_t(1718409600) * 1000); // 15 June 2024
    char message[256];
    HNFILTER f = HnFilterCreate(w.filter, message, sizeof message);
    if (!f) Fail(w.filter, message);
    return f;
}

// Set when a row's count differed from its peer's: the program then exits with 1.
bool g_disagreed = false;

void CheckAgainstPeer(benchmark::State& state, int64_t count, int64_t peer) {
    state.counters["passed"] = static_cast<double>(count);
    if (count == peer) return;
    g_disagreed = true;
    state.SkipWithError(("the filter and SQLite disagree: " + std::to_string(count) + " passed, " +
                         std::to_string(peer) + " by the peer")
                            .c_str());
}

void BM_Filter(benchmark::State& state, const Work* w) {
    const std::vector<HNFILTERITEM>& words = TheData().*w->words;
    HNFILTER f = Compile(*w);
    sqlite3_stmt* stmt = Prepare(*w);
    const int64_t expected = CountWithSqlite(stmt, *w);
    sqlite3_finalize(stmt);
    int64_t count = 0;
    const bench::PairTimer timer;
    for (auto _ : state) {
        count = CountWithFilter(f, words);
        benchmark::DoNotOptimize(count);
    }
    const int64_t items = int64_t(state.iterations()) * kItems;
    bench::RecordOurs(w->name, timer.SecondsPerItem(items));
    HnFilterDestroy(f);
    CheckAgainstPeer(state, count, expected);
    state.SetItemsProcessed(items);
}

void BM_Sqlite(benchmark::State& state, const Work* w) {
    HNFILTER f = Compile(*w);
    const int64_t expected = CountWithFilter(f, TheData().*w->words);
    HnFilterDestroy(f);
    sqlite3_stmt* stmt = Prepare(*w);
    int64_t count = 0;
    const bench::PairTimer timer;
    for (auto _ : state) {
        count = CountWithSqlite(stmt, *w);
        benchmark::DoNotOptimize(count);
    }
    const int64_t items = int64_t(state.iterations()) * kItems;
    bench::ShowSpeedup(state, "filter_speedup", w->name, timer.SecondsPerItem(items));
    sqlite3_finalize(stmt);
    CheckAgainstPeer(state, count, expected);
    state.SetItemsProcessed(items);
}

} // namespace

int main(int argc, char** argv) {
    desk::SetQuiet(true);
    for (const Work& w : kWork) {
        const std::string name = std::string("BM_") + w.name;
        benchmark::RegisterBenchmark((name + "/rowfilter").c_str(), BM_Filter, &w)
            ->Unit(benchmark::kMillisecond)
            ->Apply(bench::Short);
        benchmark::RegisterBenchmark((name + "/sqlite").c_str(), BM_Sqlite, &w)
            ->Unit(benchmark::kMillisecond)
            ->Apply(bench::Short);
    }
    const int status = bench::RunProgram(argc, argv);
    return status != 0 || g_disagreed ? 1 : 0;
}
