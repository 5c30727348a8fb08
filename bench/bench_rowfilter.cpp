// Speed of compiled filters beside an in-memory SQLite database evaluating the same conditions
// over the same 1,000,000 values in the same run: a string pattern (LIKE), a number range
// (BETWEEN) and a time range (two comparisons). Each pair counts the passing items and checks that
// both counts agree.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desk/desk.h"
#include "platform/win/clock.h"
#include "rowfilter/rowfilter.h"

namespace {

constexpr int kItems = 1000000;
// 2023-01-01 00:00 UTC; the items are 63 seconds apart, about two years in all.
constexpr int64_t kFirstTime = 1672531200;

struct Item {
    std::string name;
    int32_t number;
    int64_t time;
};

struct Data {
    std::vector<Item> items;
    std::vector<HNFILTERITEM> names, numbers, times; // the item words
    sqlite3* db = nullptr;
};

const Data& TheData() {
    static const Data data = [] {
        Data d;
        d.items.reserve(kItems);
        for (int i = 0; i < kItems; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Item-%07d-%c%c",
                          static_cast<int>((int64_t(i) * 7919) % kItems), 'a' + i % 26,
                          'A' + i % 23);
            d.items.push_back({name,
                               static_cast<int32_t>((int64_t(i) * 104729) % 2000000 - 1000000),
                               kFirstTime + int64_t(i) * 63});
        }
        for (const Item& item : d.items) {
            d.names.push_back(reinterpret_cast<HNFILTERITEM>(item.name.c_str()));
            d.numbers.push_back(item.number);
            d.times.push_back(static_cast<HNFILTERITEM>(item.time));
        }
        sqlite3_open(":memory:", &d.db);
        sqlite3_exec(d.db, "CREATE TABLE items(name TEXT, number INTEGER, time INTEGER)", nullptr,
                     nullptr, nullptr);
        sqlite3_exec(d.db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(d.db, "INSERT INTO items VALUES(?, ?, ?)", -1, &insert, nullptr);
        for (const Item& item : d.items) {
            sqlite3_bind_text(insert, 1, item.name.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 2, item.number);
            sqlite3_bind_int64(insert, 3, item.time);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(d.db, "COMMIT", nullptr, nullptr, nullptr);
        return d;
    }();
    return data;
}

struct Work {
    const char* filter; // filter text
    const char* where;  // the same condition in SQL
    const std::vector<HNFILTERITEM> Data::*words;
};

// The time range 1 January to 31 March 2024 in universal time: 1704067200 to 1711929599.
const Work kWork[] = {
    {"$$$string\n%12%a%", "name LIKE '%12%a%'", &Data::names},
    {"$$$number\nbetween -250000 and 250000", "number BETWEEN -250000 AND 250000", &Data::numbers},
    {"$$$time\nfrom 1/1/2024 to 3/31/2024", "time >= 1704067200 AND time <= 1711929599",
     &Data::times},
};

int64_t CountWithSqlite(const Work& w) {
    const Data& d = TheData();
    const std::string sql = std::string("SELECT count(*) FROM items WHERE ") + w.where;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(d.db, sql.c_str(), -1, &stmt, nullptr);
    int64_t count = -1;
    if (sqlite3_step(stmt) == SQLITE_ROW) count = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return count;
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
    if (!f) {
        std::fprintf(stderr, "bench_rowfilter: %s: %s\n", w.filter, message);
        std::abort();
    }
    return f;
}

void BM_Filter(benchmark::State& state, int work) {
    const Work& w = kWork[work];
    const Data& d = TheData();
    HNFILTER f = Compile(w);
    const int64_t expected = CountWithSqlite(w);
    int64_t count = 0;
    for (auto _ : state) {
        count = CountWithFilter(f, d.*w.words);
        benchmark::DoNotOptimize(count);
    }
    if (count != expected) state.SkipWithError("the filter and SQLite disagree");
    state.counters["passed"] = static_cast<double>(count);
    state.SetItemsProcessed(state.iterations() * kItems);
    HnFilterDestroy(f);
}

void BM_Sqlite(benchmark::State& state, int work) {
    const Work& w = kWork[work];
    TheData();
    int64_t count = 0;
    for (auto _ : state) {
        count = CountWithSqlite(w);
        benchmark::DoNotOptimize(count);
    }
    state.counters["passed"] = static_cast<double>(count);
    state.SetItemsProcessed(state.iterations() * kItems);
}

BENCHMARK_CAPTURE(BM_Filter, Pattern_rowfilter, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sqlite, Pattern_sqlite, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Filter, NumberRange_rowfilter, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sqlite, NumberRange_sqlite, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Filter, TimeRange_rowfilter, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sqlite, TimeRange_sqlite, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    desk::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
