// Speed of the report data engine's datasets beside an in-memory SQLite database doing the same
// work on the same generated rows in the same run: 100,000 and 1,000,000 rows of an integer, a
// double, a date and a text of 8 to 40 letters (drawn from a pool, so texts repeat), each column
// null in about one row of twenty.
//
// The work, each as BM_<work>/<rows>/dataset beside BM_<work>/<rows>/sqlite:
//   Load      building the rows (a new dataset row by row; INSERTs into a new table in one
//             transaction);
//   SortText  one key, the text without regard to case (SQLite through a collation over the same
//             locale comparison);
//   SortTwo   the text without regard to case, then the double descending;
//   SortDouble one key, the double;
//   Filter    the rows whose integer is from 0 to 999, in arrival order (a null is below every
//             number in the formula language and no number at all in SQL: both leave it out);
//   Distinct  the distinct texts, case-sensitive, in order;
//   Random    100,000 rows at random positions, every column read;
//   SaveOpen  saving to a file and opening it again (VACUUM INTO and a new connection).
// Each sort and filter runs on a fresh subset of the dataset (a window over all its rows) and
// steps through SQLite's result, reading the row's identity. Before timing, each pair's results
// are compared (sorted keys position by position, filtered and distinct values, checksums of the
// rows read, counts after reopening); a difference skips the row with an error and the program
// exits with 1. The SQLite row shows dataset_speedup: SQLite's time over ours (above 1: ours is
// faster). A short run (short_run.h) does each work once over 100,000 rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "pair_speedup.h"
#include "platform/desk/desk.h"
#include "platform/win/nls.h"
#include "platform/win/tempfile.h"
#include "queryrpt/dataset.h"
#include "queryrpt/sub_dataset.h"
#include "short_run.h"

namespace {

// Each null flag is drawn by itself with random() % kNullOneIn == 0, so the columns of a row are
// null independently of each other.
constexpr int kNullOneIn = 20;
constexpr int kRandomReads = 100000;

// Ends the process, so callers go straight on after a failed check without any cleanup or return
// path of their own.
[[noreturn]] void Fail(const char* what, const char* detail) {
    std::fprintf(stderr, "bench_datasets: %s: %s\n", what, detail);
    std::exit(1);
}

// ---- The rows ------------------------------------------------------------------------------

struct Rows {
    int32_t count = 0;
    std::vector<int32_t> ints;
    std::vector<double> doubles;
    std::vector<int32_t> dates; // yyyymmdd
    std::vector<std::string> texts;
    // A flag of 1 means null, but the value vectors still hold a generated value at that index.
    // Readers must test the flag first, and all eight vectors have count entries.
    std::vector<uint8_t> nullInt, nullDouble, nullDate, nullText;
};

// The generator is seeded with the count, so the same count gives the same rows in each run of a
// build. Values and flags are drawn from one sequence: adding, removing or moving a draw changes
// all the data after it.
Rows Generate(int32_t count) {
    Rows r;
    r.count = count;
    std::mt19937 random(static_cast<uint32_t>(count));
    // For 100,000 rows the pool holds 25,001 texts, so a text is used about four times on average.
    // The + 1 keeps the pool from being empty, which would make the modulo below divide by zero.
    std::vector<std::string> pool(size_t(count / 4 + 1));
    for (std::string& text : pool) {
        const int length = 8 + int(random() % 33);
        for (int i = 0; i < length; ++i) {
            // 0 to 25 give small letters and 26 to 51 capitals: 27 becomes 'A' + 1, a B.
            const int letter = int(random() % 52);
            text += char(letter < 26 ? 'a' + letter : 'A' + letter - 26);
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        r.ints.push_back(int32_t(random() % 100000));
        // The draw is unsigned, so it is made signed before the subtraction; otherwise draws below
        // 1,000,000 would wrap to huge numbers. A draw of 1,234,567 becomes 2345.67, and the range
        // is -10000.00 to 9999.99.
        r.doubles.push_back(double(int64_t(random() % 2000000) - 1000000) / 100.0);
        // Days stop at 28 so that the date exists in any month. Year 1987, month 3, day 5 is
        // stored as 19870305.
        r.dates.push_back(int32_t((1950 + random() % 70) * 10000 + (1 + random() % 12) * 100 + 1 +
                                  random() % 28));
        r.texts.push_back(pool[random() % pool.size()]);
        r.nullInt.push_back(random() % kNullOneIn == 0);
        r.nullDouble.push_back(random() % kNullOneIn == 0);
        r.nullDate.push_back(random() % kNullOneIn == 0);
        r.nullText.push_back(random() % kNullOneIn == 0);
    }
    return r;
}

// Generated on the first call for a count and kept until exit. Elements of a std::map do not move
// when others are added, so a returned reference stays valid.
const Rows& TheRows(int32_t count) {
    static std::map<int32_t, Rows> rows;
    auto found = rows.find(count);
    if (found == rows.end()) found = rows.emplace(count, Generate(count)).first;
    return found->second;
}

// ---- Our side ------------------------------------------------------------------------------

enum Column : uint16_t { kInt = 0, kDouble = 1, kDate = 2, kText = 3 };

// A null is written by not calling SetValue for that column before AddRow. CheckPairOnce relies on
// such a column reading back as null when it compares digests with SQLite.
std::unique_ptr<CDataSet> Load(const Rows& r) {
    CColumnInfo columns;
    columns.SetColumnCount(4);
    const int types[] = {FIELD_LONG, FIELD_DOUBLE, FIELD_DATE, FIELD_STRING};
    // The formula in kFilter refers to its column by the name Number, so renaming it here means
    // changing the filter too.
    const char* names[] = {"Number", "Amount", "Day", "Name"};
    for (int c = 0; c < 4; ++c) {
        columns.Column(c)->name = names[c];
        columns.SetSourceType(c, SqlTypeOfField(types[c]));
    }
    auto dataset = std::make_unique<CDataSet>();
    if (!dataset->InitNew(&columns, nullptr, -1)) Fail("InitNew", "refused");
    CDatum value;
    for (int32_t i = 0; i < r.count; ++i) {
        if (!r.nullInt[size_t(i)]) {
            value = CDatum(r.ints[size_t(i)]);
            dataset->SetValue(kInt, &value);
        }
        if (!r.nullDouble[size_t(i)]) {
            value = CDatum(r.doubles[size_t(i)], 2, 0);
            dataset->SetValue(kDouble, &value);
        }
        if (!r.nullDate[size_t(i)]) {
            const int32_t d = r.dates[size_t(i)];
            // Splits yyyymmdd: 19870305 / 10000 is 1987, 19870305 / 100 % 100 is 3 and 19870305 %
            // 100 is 5.
            value = CDatum::Date(CDatumDateTime::Make(d / 10000, d / 100 % 100, d % 100));
            dataset->SetValue(kDate, &value);
        }
        if (!r.nullText[size_t(i)]) {
            value.SetText(r.texts[size_t(i)].data(), int(r.texts[size_t(i)].size()));
            dataset->SetValue(kText, &value);
        }
        if (!dataset->AddRow()) Fail("AddRow", "refused");
    }
    dataset->EndRows();
    return dataset;
}

// Builds the dataset on the first call for a count and hands out the same one afterwards.
// CheckPair makes that first call before timing, so the timed passes only look it up.
std::unique_ptr<CDataSet>& Loaded(int32_t count) {
    static std::map<int32_t, std::unique_ptr<CDataSet>> datasets;
    std::unique_ptr<CDataSet>& d = datasets[count];
    if (!d) d = Load(TheRows(count));
    return d;
}

struct Request {
    // The first entry is the main key; a later one decides between rows whose earlier keys are
    // equal.
    std::vector<std::pair<Column, bool>> keys; // column, ascending
    const char* filter = "";
};

// SqlOf and CompareResults recognise these four objects by address, not by content. Pass them on
// by reference: a copy would match none of the comparisons and be given the filter's SQL.
const Request kSortText = {{{kText, true}}};
const Request kSortTwo = {{{kText, true}, {kDouble, false}}};
const Request kSortDouble = {{{kDouble, true}}};
// The same condition is written in SQL in SqlOf, and the two must be changed together.
const Request kFilter = {{}, "Number >= 0 and Number < 1000"};

// A fresh window over all rows, sorted or filtered as asked.
std::unique_ptr<CSubDataSet> Apply(CDataSet& dataset, const Request& request) {
    auto subset = std::make_unique<CSubDataSet>();
    // The last row is inclusive, hence the count less one.
    if (!subset->InitSubset(&dataset, 0, dataset.GetRecordCount() - 1)) Fail("InitSubset", "");
    CSortFilterInfo info;
    info.SetKeyCount(uint16_t(request.keys.size()));
    for (size_t k = 0; k < request.keys.size(); ++k) {
        SORTKEY* key = info.Key(int(k));
        key->column = request.keys[k].first;
        key->ascending = request.keys[k].second;
        // Ignoring case here matches the LOCALE_CI collation on SQLite's side; if only one side
        // changed, the sorted texts would no longer agree.
        key->caseSensitive = 0;
        key->textKey = request.keys[k].first == kText;
    }
    info.m_filter = request.filter;
    CString error;
    if (!subset->ApplySortFilter(&info, error, AlwaysContinue, 0)) Fail("ApplySortFilter", error);
    return subset;
}

// ---- SQLite's side -------------------------------------------------------------------------

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(sql, sqlite3_errmsg(db));
}

// The same locale comparison as the engine's texts.
int CollateNoCase(void*, int la, const void* a, int lb, const void* b) {
    // CompareStringA answers 1, 2 or 3 for less, equal or greater; taking off 2 gives the
    // negative, zero or positive number SQLite expects. The lengths are passed on because SQLite
    // does not promise a terminating zero on texts given to a collation.
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, static_cast<const char*>(a), la,
                          static_cast<const char*>(b), lb) -
           2;
}
int CollateCase(void*, int la, const void* a, int lb, const void* b) {
    return CompareStringA(LOCALE_USER_DEFAULT, 0, static_cast<const char*>(a), la,
                          static_cast<const char*>(b), lb) -
           2;
}

// Collations belong to a connection and are not stored in the database file, so they are
// registered on each connection opened here, the reopened copy of SaveOpen included.
sqlite3* OpenSqlite(const char* name) {
    sqlite3* db = nullptr;
    if (sqlite3_open(name, &db) != SQLITE_OK) Fail("sqlite3_open", name);
    sqlite3_create_collation(db, "LOCALE_CI", SQLITE_UTF8, nullptr, CollateNoCase);
    sqlite3_create_collation(db, "LOCALE_CS", SQLITE_UTF8, nullptr, CollateCase);
    return db;
}

// The table has no integer primary key, so SQLite numbers the rows itself: row i of the generated
// data gets rowid i + 1, which the Random work relies on. The caller owns the connection and must
// close it.
sqlite3* LoadSqlite(const Rows& r) {
    sqlite3* db = OpenSqlite(":memory:");
    Exec(db, "CREATE TABLE t(number INTEGER, amount REAL, day INTEGER, name TEXT)");
    Exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?1, ?2, ?3, ?4)", -1, &insert, nullptr) !=
        SQLITE_OK)
        Fail("INSERT", sqlite3_errmsg(db));
    for (int32_t i = 0; i < r.count; ++i) {
        const size_t k = size_t(i);
        r.nullInt[k] ? sqlite3_bind_null(insert, 1) : sqlite3_bind_int(insert, 1, r.ints[k]);
        r.nullDouble[k] ? sqlite3_bind_null(insert, 2)
                        : sqlite3_bind_double(insert, 2, r.doubles[k]);
        r.nullDate[k] ? sqlite3_bind_null(insert, 3) : sqlite3_bind_int(insert, 3, r.dates[k]);
        // SQLITE_STATIC makes SQLite use the text in place without copying it. That holds because
        // r is not changed before the statement is finalized.
        r.nullText[k] ? sqlite3_bind_null(insert, 4)
                      : sqlite3_bind_text(insert, 4, r.texts[k].data(), int(r.texts[k].size()),
                                          SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) Fail("INSERT", sqlite3_errmsg(db));
        // A reset leaves the old bindings in place; no value leaks into the next row because all
        // four parameters are bound again, nulls included.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT");
    return db;
}

// The loaded databases of the run, one a row count, closed at exit.
struct Databases {
    std::map<int32_t, sqlite3*> open;
    ~Databases() {
        for (auto& [count, db] : open)
            sqlite3_close(db);
    }
};

// The map slot starts as a null pointer and is filled on the first call for a count. The
// connection stays with Databases, so callers must not close it.
sqlite3* Sqlite(int32_t count) {
    static Databases dbs;
    sqlite3*& db = dbs.open[count];
    if (!db) db = LoadSqlite(TheRows(count));
    return db;
}

// The rowid comes first because SqlitePass sums column 0; the keys follow from column 1, where
// CompareResults reads them. SQLite puts nulls first in ascending order and last in descending
// order, and the comparison expects the dataset to do the same.
const char* SqlOf(const Request& request) {
    if (&request == &kSortText) return "SELECT rowid, name FROM t ORDER BY name COLLATE LOCALE_CI";
    if (&request == &kSortTwo)
        return "SELECT rowid, name, amount FROM t ORDER BY name COLLATE LOCALE_CI, amount DESC";
    if (&request == &kSortDouble) return "SELECT rowid, amount FROM t ORDER BY amount";
    // Reached for kFilter. A comparison with NULL is not true in SQL, so null numbers drop out.
    // With no index on the table the scan follows the rowids, which gives arrival order without an
    // ORDER BY.
    return "SELECT rowid, number FROM t WHERE number >= 0 AND number < 1000";
}

// Steps through a statement; calls `row` on each result row.
template <typename Row> void Each(sqlite3* db, const char* sql, Row row) {
    // Prepares, steps and finalizes within one call, so no statement is left open to keep
    // sqlite3_close from succeeding. Text pointers that the callback reads are valid only until
    // the next step; it must copy what it wants to keep.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) Fail(sql, sqlite3_errmsg(db));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        row(stmt);
    // The loop also stops on an error, and only SQLITE_DONE means that the result was read to its
    // end.
    if (rc != SQLITE_DONE) Fail(sql, sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
}

// ---- Comparing the results ---------------------------------------------------------------

bool g_disagreed = false;

// Marks this benchmark as failed and sets the flag that main turns into the exit code, so one
// disagreement does not stop the remaining benchmarks.
void Disagree(benchmark::State& state, const std::string& what) {
    g_disagreed = true;
    state.SkipWithError(("the dataset and SQLite disagree: " + what).c_str());
}

// A null has no text, so it gets the fallback; the callers put the same fallback in place of
// SQLite's null pointer, which lets nulls on both sides match.
std::string TextOf(const CDatum& v) {
    return v.GetType() == DATUM_STRING ? std::string(DatumText(v), size_t(v.TextLength())) : "";
}

bool SameText(const char* a, int la, const char* b, int lb, DWORD flags) {
    return CompareStringA(LOCALE_USER_DEFAULT, flags, a, la, b, lb) == CSTR_EQUAL;
}

// The sorted or filtered keys of both sides, position by position ("" when they agree).
std::string CompareResults(CDataSet& dataset, sqlite3* db, const Request& request) {
    std::unique_ptr<CSubDataSet> ours = Apply(dataset, request);
    int32_t i = 0;
    std::string problem;
    Each(db, SqlOf(request), [&](sqlite3_stmt* stmt) {
        // The callback cannot stop Each, so after the first problem the remaining rows are passed
        // over. From then on i no longer counts them, which is why the final count check first
        // asks whether a problem was found.
        if (!problem.empty()) return;
        if (i >= ours->GetRecordCount()) {
            problem = "more rows in SQLite";
            return;
        }
        if (&request == &kFilter) {
            if (DatumAsLong(*ours->GetRowValue(i, kInt)) != sqlite3_column_int(stmt, 1))
                problem = "filtered row " + std::to_string(i) + ": " +
                          std::to_string(DatumAsLong(*ours->GetRowValue(i, kInt))) + " type " +
                          std::to_string(ours->GetRowValue(i, kInt)->GetType()) + " count " +
                          std::to_string(ours->GetRecordCount()) + " / " +
                          std::to_string(sqlite3_column_int(stmt, 1));
        } else if (&request == &kSortDouble) {
            const CDatum* v = ours->GetRowValue(i, kDouble);
            // Nullness is compared separately because sqlite3_column_double returns 0.0 for a
            // NULL, which would look like a real zero.
            const bool null = sqlite3_column_type(stmt, 1) == SQLITE_NULL;
            if (null != (v->GetType() == DATUM_NULL) ||
                (!null && DatumAsDouble(*v) != sqlite3_column_double(stmt, 1)))
                problem = "sorted double at " + std::to_string(i);
        } else {
            const std::string text = TextOf(*ours->GetRowValue(i, kText));
            const char* theirs = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            const int theirLength = sqlite3_column_bytes(stmt, 1);
            // Texts that differ only in case are equal keys and may come in either order, so the
            // check ignores case just as the sort does.
            if (!SameText(text.data(), int(text.size()), theirs ? theirs : "", theirLength,
                          NORM_IGNORECASE))
                problem = "sorted text at " + std::to_string(i) + ": " + text + " / " +
                          (theirs ? theirs : "null");
            // Rows whose texts differ only in case may change places; their second keys may not.
            if (problem.empty() && &request == &kSortTwo) {
                // Within equal texts the amounts must run in the same descending order on both
                // sides, so this position has to hold the same amount even if the rows themselves
                // were swapped.
                const CDatum* amount = ours->GetRowValue(i, kDouble);
                const bool null = sqlite3_column_type(stmt, 2) == SQLITE_NULL;
                if (null != (amount->GetType() == DATUM_NULL) ||
                    (!null && DatumAsDouble(*amount) != sqlite3_column_double(stmt, 2)))
                    problem = "second key at " + std::to_string(i);
            }
        }
        ++i;
    });
    // Catches a SQLite result that ended early; one that is too long was caught at the top of the
    // callback.
    if (problem.empty() && i != ours->GetRecordCount()) problem = "row counts differ";
    return problem;
}

// An order-independent digest of rows: per row a hash of its four values.
uint64_t RowHash(bool nullInt, int32_t number, bool nullDouble, double amount, bool nullDate,
                 int32_t date, bool nullText, const char* text, size_t length) {
    uint64_t h = 1469598103934665603ull;
    // The multiplication after each xor makes the order of the values count, so both sides must
    // pass them in the same order.
    auto mix = [&](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    // A null mixes in a marker instead of the value, so it does not matter what number either
    // library returns for a null.
    mix(nullInt ? 0xA1 : uint64_t(uint32_t(number)));
    uint64_t bits = 0;
    // Hashes the exact bit pattern of the double, so the two sides agree only if the value came
    // through without any rounding.
    std::memcpy(&bits, &amount, 8);
    mix(nullDouble ? 0xA2 : bits);
    mix(nullDate ? 0xA3 : uint64_t(date));
    if (nullText) {
        mix(0xA4);
    } else {
        for (size_t k = 0; k < length; ++k)
            mix(uint8_t(text[k]));
    }
    return h;
}

uint64_t OurRowHash(CAbstractDataSet& d, int32_t row) {
    const CDatum* n = d.GetRowValue(row, kInt);
    const CDatum* a = d.GetRowValue(row, kDouble);
    const CDatum* day = d.GetRowValue(row, kDate);
    const CDatum* s = d.GetRowValue(row, kText);
    // Converted even when the date is null; RowHash then ignores the number built from it.
    // Otherwise year, month and day are put back together as yyyymmdd, the form SQLite stores.
    const CDatumDateTime dt = DatumAsDateTime(*day);
    return RowHash(n->GetType() == DATUM_NULL, DatumAsLong(*n), a->GetType() == DATUM_NULL,
                   DatumAsDouble(*a), day->GetType() == DATUM_NULL,
                   dt.Year() * 10000 + dt.Month() * 100 + dt.Day(), s->GetType() == DATUM_NULL,
                   DatumText(*s), size_t(s->TextLength()));
}

// Expects the statement to select number, amount, day and name in this order, as columns 0 to 3.
uint64_t SqliteRowHash(sqlite3_stmt* stmt) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
    return RowHash(sqlite3_column_type(stmt, 0) == SQLITE_NULL, sqlite3_column_int(stmt, 0),
                   sqlite3_column_type(stmt, 1) == SQLITE_NULL, sqlite3_column_double(stmt, 1),
                   sqlite3_column_type(stmt, 2) == SQLITE_NULL, sqlite3_column_int(stmt, 2),
                   sqlite3_column_type(stmt, 3) == SQLITE_NULL, text ? text : "",
                   size_t(sqlite3_column_bytes(stmt, 3)));
}

uint64_t DigestOurs(CAbstractDataSet& d) {
    // The unsigned sum wraps round harmlessly and does not depend on the order of the rows. Unlike
    // an xor, it does not let two equal rows cancel each other.
    uint64_t sum = 0;
    for (int32_t i = 0; i < d.GetRecordCount(); ++i)
        sum += OurRowHash(d, i);
    return sum;
}

uint64_t DigestSqlite(sqlite3* db) {
    uint64_t sum = 0;
    Each(db, "SELECT number, amount, day, name FROM t",
         [&](sqlite3_stmt* stmt) { sum += SqliteRowHash(stmt); });
    return sum;
}

std::vector<int32_t> RandomRows(int32_t count) {
    // The fixed seed gives both sides the same positions, repeats included, so their sums can be
    // compared. The list is made anew inside each pass and costs both sides the same.
    std::mt19937 random(7);
    std::vector<int32_t> rows;
    for (int i = 0; i < kRandomReads; ++i)
        rows.push_back(int32_t(random() % uint32_t(count)));
    return rows;
}

// A folder of the run's own for the saved files, removed at exit.
std::string Scratch(const char* name) {
    // The folder is made on the first call. The string is never deleted, so the exit handler can
    // still read it whatever the order in which static objects are destroyed.
    static const std::string* folder = [] {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/bench_datasets_XXXXXX";
        auto* made = new std::string(::mkdtemp(pattern));
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return made;
    }();
    return *folder + "/" + name;
}

// ---- The work, both sides --------------------------------------------------------------------

enum Work {
    // The values index kWorkNames, and main runs from kLoad to kSaveOpen. A new work goes between
    // those two, with its name at the same place in the list.
    kLoad,
    kSortTextWork,
    kSortTwoWork,
    kSortDoubleWork,
    kFilterWork,
    kDistinct,
    kRandom,
    kSaveOpen
};
const char* const kWorkNames[] = {"Load",   "SortText", "SortTwo", "SortDouble",
                                  "Filter", "Distinct", "Random",  "SaveOpen"};

// The default branches of OurPass, SqlitePass and CheckPairOnce dereference this result, so a work
// without a request must have its own case in all three.
const Request* RequestOf(Work work) {
    switch (work) {
    case kSortTextWork:
        return &kSortText;
    case kSortTwoWork:
        return &kSortTwo;
    case kSortDoubleWork:
        return &kSortDouble;
    case kFilterWork:
        return &kFilter;
    default:
        return nullptr;
    }
}

// One pass of the work on our side; the result is what DoNotOptimize keeps.
int64_t OurPass(Work work, int32_t count) {
    CDataSet& dataset = *Loaded(count);
    switch (work) {
    case kLoad:
        // The new dataset is destroyed within the pass, so freeing it is timed, as closing the new
        // database is on SQLite's side.
        return Load(TheRows(count))->GetRecordCount();
    case kDistinct: {
        std::unique_ptr<CDataSet> distinct(ExtractDistinctValues(&dataset, kText));
        return distinct->GetRecordCount();
    }
    case kRandom: {
        int64_t sum = 0;
        for (int32_t row : RandomRows(count))
            sum += int64_t(OurRowHash(dataset, row) & 0xFFFF);
        return sum;
    }
    case kSaveOpen: {
        const std::string file = Scratch("ours.dat");
        if (!dataset.SaveDataSet(file.c_str())) Fail("SaveDataSet", file.c_str());
        CDataSet reopened;
        if (!reopened.OpenSaved(file.c_str())) Fail("OpenSaved", file.c_str());
        return reopened.GetRecordCount();
    }
    default: {
        std::unique_ptr<CSubDataSet> subset = Apply(dataset, *RequestOf(work));
        // This sum only makes the pass visit each row of the result. It is not compared with
        // SQLite's sum of rowids; CompareResults checks these works by their keys.
        int64_t sum = 0;
        for (int32_t i = 0; i < subset->GetRecordCount(); ++i)
            sum += subset->GetRecordOffset(i);
        return sum;
    }
    }
}

int64_t SqlitePass(Work work, int32_t count) {
    sqlite3* db = Sqlite(count);
    switch (work) {
    case kLoad: {
        sqlite3* fresh = LoadSqlite(TheRows(count));
        int64_t n = 0;
        Each(fresh, "SELECT count(*) FROM t",
             [&](sqlite3_stmt* s) { n = sqlite3_column_int64(s, 0); });
        sqlite3_close(fresh);
        return n;
    }
    case kDistinct: {
        int64_t n = 0;
        // The collation on the selected expression decides both which texts count as the same and
        // their order. Nulls together form one row of the result.
        Each(db, "SELECT DISTINCT name COLLATE LOCALE_CS FROM t ORDER BY 1",
             [&](sqlite3_stmt*) { ++n; });
        return n;
    }
    case kRandom: {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT number, amount, day, name FROM t WHERE rowid = ?1", -1,
                           &stmt, nullptr);
        int64_t sum = 0;
        for (int32_t row : RandomRows(count)) {
            // Positions count from 0 and rowids from 1, so position 0 is read as rowid 1.
            sqlite3_bind_int64(stmt, 1, int64_t(row) + 1);
            if (sqlite3_step(stmt) == SQLITE_ROW) sum += int64_t(SqliteRowHash(stmt) & 0xFFFF);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        return sum;
    }
    case kSaveOpen: {
        // VACUUM INTO refuses a file that already has content, so the copy of the previous pass is
        // deleted first.
        const std::string file = Scratch("sqlite.db");
        ::unlink(file.c_str());
        Exec(db, ("VACUUM INTO '" + file + "'").c_str());
        sqlite3* reopened = OpenSqlite(file.c_str());
        int64_t n = 0;
        // sqlite3_open does not yet read the database; the count makes the new connection really
        // go to the file.
        Each(reopened, "SELECT count(*) FROM t",
             [&](sqlite3_stmt* s) { n = sqlite3_column_int64(s, 0); });
        sqlite3_close(reopened);
        return n;
    }
    default: {
        int64_t sum = 0;
        Each(db, SqlOf(*RequestOf(work)),
             [&](sqlite3_stmt* s) { sum += sqlite3_column_int64(s, 0); });
        return sum;
    }
    }
}

// The pair's results compared once, before either side is timed.
std::string CheckPairOnce(Work work, int32_t count);
std::string CheckPair(Work work, int32_t count) {
    // Keyed by work and row count, so both halves of a pair share one comparison. The library may
    // also call a benchmark function several times while it looks for an iteration count, and
    // those calls find the stored answer.
    static std::map<std::pair<int, int32_t>, std::string> checked;
    const auto key = std::make_pair(int(work), count);
    auto found = checked.find(key);
    if (found == checked.end()) found = checked.emplace(key, CheckPairOnce(work, count)).first;
    return found->second;
}

std::string CheckPairOnce(Work work, int32_t count) {
    // These two lines also fill the caches of both sides, whichever work is checked first.
    CDataSet& dataset = *Loaded(count);
    sqlite3* db = Sqlite(count);
    switch (work) {
    case kLoad:
        return DigestOurs(dataset) == DigestSqlite(db) ? "" : "loaded rows differ";
    case kDistinct: {
        std::unique_ptr<CDataSet> distinct(ExtractDistinctValues(&dataset, kText));
        int32_t i = 0;
        std::string problem;
        Each(db, "SELECT DISTINCT name COLLATE LOCALE_CS FROM t ORDER BY 1", [&](sqlite3_stmt* s) {
            const char* theirs = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const std::string ours = TextOf(*distinct->GetRowValue(i, 0));
            // Compares the bytes, so a difference in case counts, unlike in the check of the
            // sorted texts.
            if (problem.empty() && ours != (theirs ? theirs : ""))
                problem = "distinct value " + std::to_string(i);
            ++i;
        });
        if (problem.empty() && i != distinct->GetRecordCount()) problem = "distinct counts differ";
        return problem;
    }
    case kRandom:
        return OurPass(kRandom, count) == SqlitePass(kRandom, count) ? "" : "rows read differ";
    case kSaveOpen: {
        // Run first for its file: ours.dat is then opened again so that the contents of the rows
        // are compared, which the count returned by a pass would not show.
        OurPass(kSaveOpen, count);
        CDataSet reopened;
        reopened.OpenSaved(Scratch("ours.dat").c_str());
        if (DigestOurs(reopened) != DigestOurs(dataset)) return "reopened rows differ";
        return OurPass(kSaveOpen, count) == SqlitePass(kSaveOpen, count) ? ""
                                                                         : "reopened counts differ";
    }
    default:
        return CompareResults(dataset, db, *RequestOf(work));
    }
}

// RecordOurs and ShowSpeedup use this name to bring the two times of a pair together, so both
// benchmark functions must build it here.
std::string PairName(Work work, int32_t count) {
    return std::string(kWorkNames[work]) + "/" + std::to_string(count);
}

void BM_Dataset(benchmark::State& state, Work work, int32_t count) {
    const std::string problem = CheckPair(work, count);
    int64_t result = 0;
    // Created after CheckPair, so that first loads and the comparison stay out of the time.
    const bench::PairTimer timer;
    for (auto _ : state) {
        result = OurPass(work, count);
        benchmark::DoNotOptimize(result);
    }
    // The row count is the unit for all works, also for Random, whose pass reads kRandomReads
    // rows. Both sides divide by the same number, so the speedup does not depend on it.
    const int64_t items = int64_t(state.iterations()) * count;
    bench::RecordOurs(PairName(work, count), timer.SecondsPerItem(items));
    state.SetItemsProcessed(items);
    if (!problem.empty()) Disagree(state, problem);
}

void BM_Sqlite(benchmark::State& state, Work work, int32_t count) {
    const std::string problem = CheckPair(work, count);
    int64_t result = 0;
    const bench::PairTimer timer;
    for (auto _ : state) {
        result = SqlitePass(work, count);
        benchmark::DoNotOptimize(result);
    }
    const int64_t items = int64_t(state.iterations()) * count;
    // Needs the time that BM_Dataset recorded for this pair, which is why main registers the
    // dataset half first.
    bench::ShowSpeedup(state, "dataset_speedup", PairName(work, count),
                       timer.SecondsPerItem(items));
    state.SetItemsProcessed(items);
    if (!problem.empty()) Disagree(state, problem);
}

} // namespace

int main(int argc, char** argv) {
    desk::SetQuiet(true);
    platform::SetTempDirectory("/tmp");
    const std::vector<int32_t> counts =
        bench::ShortRun() ? std::vector<int32_t>{100000} : std::vector<int32_t>{100000, 1000000};
    for (int32_t count : counts) {
        for (int w = kLoad; w <= kSaveOpen; ++w) {
            const Work work = static_cast<Work>(w);
            const std::string name = "BM_" + PairName(work, count);
            benchmark::RegisterBenchmark((name + "/dataset").c_str(), BM_Dataset, work, count)
                ->Unit(benchmark::kMillisecond)
                ->Apply(bench::Short);
            benchmark::RegisterBenchmark((name + "/sqlite").c_str(), BM_Sqlite, work, count)
                ->Unit(benchmark::kMillisecond)
                ->Apply(bench::Short);
        }
    }
    const int status = bench::RunProgram(argc, argv);
    // The flag is set while the benchmarks run, so it can be read only after RunProgram has
    // returned.
    return status != 0 || g_disagreed ? 1 : 0;
}
