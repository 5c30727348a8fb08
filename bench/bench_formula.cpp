// Speed of compiled formulas of the report data engine beside SQLite evaluating the same
// expressions over the same 1,000,000 rows in the same run: date arithmetic, string functions and
// a conditional. Each row holds a number n, a text t and a date d; each formula is evaluated once
// per row and its value read.
//
// Both sides read the same prepared in-memory columns. The engine reads them through its
// evaluation site; SQLite reads the very same arrays through an eponymous virtual table, so
// neither side decodes a stored record that the other does not, and each pays one call per
// column reference. The values have one binary form for both:
// - n is a double;
// - t is the engine's shared String value; SQLite is handed its bytes without a copy
//   (SQLITE_STATIC), as a copy of a String only takes a reference;
// - d is a Julian day number (a double at midnight, ending in .5). SQLite's date functions take a
//   number as a Julian day; the engine's date value keeps the same number, and its site makes the
//   calendar fields from it on every read, as SQLite does on every date function call.
//
// Before a pair is timed, every row's value of the formula is compared with SQLite's value of
// the same row; one difference skips both rows of the pair with an error naming the row, and the
// program exits with 1. The SQLite row shows formula_speedup: SQLite's time per row over the
// formula's (see pair_speedup.h). A short run (short_run.h) evaluates 20,000 rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pair_speedup.h"
#include "queryrpt/aggregate.h"
#include "queryrpt/format.h"
#include "queryrpt/formula_tree.h"
#include "short_run.h"

namespace {

const int kRows = bench::Size(1000000, 20000);
// 1 January 1900 and the days to 31 December 2099: the dates cover two centuries and their leap
// rules.
constexpr double kFirstDay = 2415020.5;
constexpr int64_t kDays = 73049;

// The three columns, each a prepared array that both sides read.
struct Columns {
    std::vector<double> n;
    std::vector<CDatum> t;
    std::vector<double> d; // Julian day numbers
};

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "bench_formula: %s\n", what);
    std::exit(1);
}

const Columns& Data() {
    static const Columns* columns = [] {
        auto* c = new Columns;
        c->n.reserve(kRows);
        c->t.reserve(kRows);
        c->d.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "customer name %06d", i);
            c->n.push_back(double(int64_t(i) * 7919 % 1000) + 0.25);
            c->t.emplace_back(text, 1);
            c->d.push_back(kFirstDay + double(int64_t(i) * 7919 % kDays));
        }
        return c;
    }();
    return *columns;
}

// --- SQLite's view of the columns: the eponymous virtual table "rows" ---------------------------

struct RowsCursor : sqlite3_vtab_cursor {
    int row = 0;
};

int RowsConnect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** out, char**) {
    const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(n REAL, t TEXT, d REAL)");
    if (rc != SQLITE_OK) return rc;
    *out = new sqlite3_vtab{};
    return SQLITE_OK;
}

int RowsDisconnect(sqlite3_vtab* table) {
    delete table;
    return SQLITE_OK;
}

// Only full scans: every query here reads every row.
int RowsBestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
    info->estimatedCost = double(kRows);
    info->estimatedRows = kRows;
    return SQLITE_OK;
}

int RowsOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
    *out = new RowsCursor;
    return SQLITE_OK;
}

int RowsClose(sqlite3_vtab_cursor* cursor) {
    delete static_cast<RowsCursor*>(cursor);
    return SQLITE_OK;
}

int RowsFilter(sqlite3_vtab_cursor* cursor, int, const char*, int, sqlite3_value**) {
    static_cast<RowsCursor*>(cursor)->row = 0;
    return SQLITE_OK;
}

int RowsNext(sqlite3_vtab_cursor* cursor) {
    ++static_cast<RowsCursor*>(cursor)->row;
    return SQLITE_OK;
}

int RowsEof(sqlite3_vtab_cursor* cursor) {
    return static_cast<RowsCursor*>(cursor)->row >= kRows;
}

int RowsColumn(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column) {
    const Columns& c = Data();
    const int row = static_cast<RowsCursor*>(cursor)->row;
    switch (column) {
    case 0:
        sqlite3_result_double(context, c.n[row]);
        break;
    case 1:
        // Length -1 lets SQLite see the terminator: with a length given, every text function
        // that reads the value would first copy it to terminate it.
        sqlite3_result_text(context, DatumText(c.t[row]), -1, SQLITE_STATIC);
        break;
    default:
        sqlite3_result_double(context, c.d[row]);
        break;
    }
    return SQLITE_OK;
}

int RowsRowid(sqlite3_vtab_cursor* cursor, sqlite_int64* out) {
    *out = static_cast<RowsCursor*>(cursor)->row;
    return SQLITE_OK;
}

// Without xCreate the table is eponymous only: "rows" exists in every schema of the connection.
const sqlite3_module& RowsModule() {
    static const sqlite3_module module = [] {
        sqlite3_module m{};
        m.xConnect = RowsConnect;
        m.xBestIndex = RowsBestIndex;
        m.xDisconnect = RowsDisconnect;
        m.xOpen = RowsOpen;
        m.xClose = RowsClose;
        m.xFilter = RowsFilter;
        m.xNext = RowsNext;
        m.xEof = RowsEof;
        m.xColumn = RowsColumn;
        m.xRowid = RowsRowid;
        return m;
    }();
    return module;
}

sqlite3* Database() {
    static sqlite3* db = [] {
        Data();
        sqlite3* d = nullptr;
        if (sqlite3_open(":memory:", &d) != SQLITE_OK) Fail("sqlite3_open");
        if (sqlite3_create_module(d, "rows", &RowsModule(), nullptr) != SQLITE_OK)
            Fail(sqlite3_errmsg(d));
        return d;
    }();
    return db;
}

sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(Database(), sql, -1, &statement, nullptr) != SQLITE_OK)
        Fail(sqlite3_errmsg(Database()));
    return statement;
}

// --- the engine's view of the columns -----------------------------------------------------------

// Columns 0 n, 1 t, 2 d of the current row.
class RowSite : public CFormulaCompileSite, public CFormulaEvalSite {
  public:
    void GetColumnType(CDatum& out, uint16_t column) override {
        static const DATUM_TYPE types[] = {DATUM_DOUBLE, DATUM_STRING, DATUM_DATE};
        out = CDatum::DataType(column < 3 ? types[column] : DATUM_NULL);
    }
    void FindColumn(uint16_t& out, const char* name, uint16_t defaultColumn) override {
        static const char* const names[] = {"n", "t", "d"};
        out = defaultColumn;
        for (uint16_t i = 0; i < 3; ++i) {
            if (TextCompareNoCase(names[i], name) == 0) out = i;
        }
    }
    CAccumulatorList* GetAccumulatorList() override { return &accumulators; }
    int32_t GroupIndex(int32_t) override { return -1; }
    int32_t GroupCount() override { return 0; }
    void GetColumnValue(CDatum& out, uint16_t column) override {
        switch (column) {
        case 0:
            out = CDatum(columns.n[row], 2, 0);
            break;
        case 1:
            out = columns.t[row];
            break;
        default:
            out =
                CDatum::Date(CDatumDateTime::FromDayNumber(columns.d[row], CDatumTime::Invalid()));
            break;
        }
    }
    const FORMATSETTINGS* GetFormatSettings() override { return DefaultFormatSettings(); }
    int32_t GetPageNumber() override { return 0; }
    double GetRecordNumber() override { return row; }
    void CompleteAccumulator(int32_t, CAccumulator*) override {}

    const Columns& columns = Data();
    CAccumulatorList accumulators;
    int row = 0;
};

// A compiled formula over the row site; exits the program when the text does not compile.
class CompiledFormula {
  public:
    explicit CompiledFormula(const char* text) {
        CFormulaContext context(&site);
        CompileFormula(text, context);
        if (!context.root) Fail(context.error ? context.error : "compile");
        root.reset(context.root);
    }
    RowSite site;
    std::unique_ptr<CExprNode> root;
};

// --- the cases ----------------------------------------------------------------------------------

struct Workload {
    const char* name;
    const char* formula;
    const char* sql;
};

const Workload kWorkloads[] = {
    {"Dates", "DaysBetween(d, MakeDate(1, 1, 2000)) + Year(d) + DayOfWeek(d)",
     "SELECT julianday('2000-01-01') - julianday(d) + CAST(strftime('%Y', d) AS INTEGER)"
     " + CAST(strftime('%w', d) AS INTEGER) + 1 FROM rows"},
    {"Strings", "UCase(Left(t, 8)) & Mid(t, 10, 4) & Replace(t, \"name\", \"no\")",
     "SELECT upper(substr(t, 1, 8)) || substr(t, 10, 4) || replace(t, 'name', 'no') FROM rows"},
    {"Conditional", "if n > 500 and t contains \"7\" then n * 2 else n / 2",
     "SELECT CASE WHEN n > 500 AND instr(t, '7') > 0 THEN n * 2 ELSE n / 2 END FROM rows"},
};

// A text between quotes, as the messages show texts.
std::string Quoted(const char* text, size_t length) {
    std::string quoted(1, '\'');
    quoted.append(text, length);
    quoted += '\'';
    return quoted;
}

// A value as the messages show it.
std::string Describe(const CDatum& value) {
    char number[40];
    switch (value.GetType()) {
    case DATUM_STRING:
        return Quoted(DatumText(value), size_t(value.TextLength()));
    case DATUM_DOUBLE:
    case DATUM_SHORT:
    case DATUM_LONG:
        std::snprintf(number, sizeof number, "%.17g", DatumAsDouble(value));
        return number;
    default:
        return DatumTypeName(value.GetType());
    }
}

std::string Describe(sqlite3_stmt* row) {
    char number[40];
    switch (sqlite3_column_type(row, 0)) {
    case SQLITE_TEXT:
        return Quoted(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                      size_t(sqlite3_column_bytes(row, 0)));
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        std::snprintf(number, sizeof number, "%.17g", sqlite3_column_double(row, 0));
        return number;
    case SQLITE_NULL:
        return "NULL";
    default:
        return "a blob";
    }
}

// Texts equal byte for byte, numbers equal exactly, NULL only against a missing value.
bool SameValue(const CDatum& ours, sqlite3_stmt* row) {
    switch (sqlite3_column_type(row, 0)) {
    case SQLITE_TEXT: {
        const int length = sqlite3_column_bytes(row, 0);
        return ours.GetType() == DATUM_STRING && ours.TextLength() == length &&
               std::memcmp(DatumText(ours), sqlite3_column_text(row, 0), size_t(length)) == 0;
    }
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const DATUM_TYPE type = ours.GetType();
        return (type == DATUM_DOUBLE || type == DATUM_SHORT || type == DATUM_LONG) &&
               DatumAsDouble(ours) == sqlite3_column_double(row, 0);
    }
    case SQLITE_NULL:
        return ours.IsEmpty();
    default:
        return false;
    }
}

// Evaluates the formula and the SQL side by side over every row; the first row whose values
// differ, described, or an empty text when all agree.
std::string FindDisagreement(const Workload& work) {
    CompiledFormula formula(work.formula);
    sqlite3_stmt* select = Prepare(work.sql);
    std::string found;
    int row = 0;
    for (; row < kRows && found.empty(); ++row) {
        if (sqlite3_step(select) != SQLITE_ROW) {
            found = "SQLite gave fewer rows";
            break;
        }
        formula.site.row = row;
        CDatum value;
        formula.root->Evaluate(value, &formula.site);
        if (!SameValue(value, select))
            found = "row " + std::to_string(row) + ": formula " + Describe(value) + ", SQLite " +
                    Describe(select);
    }
    if (found.empty() && sqlite3_step(select) != SQLITE_DONE) found = "SQLite gave more rows";
    sqlite3_finalize(select);
    return found;
}

// FindDisagreement of a case, worked out once for both rows of its pair.
const std::string& Disagreement(const Workload& work) {
    static std::map<const Workload*, std::string> verdicts;
    auto found = verdicts.find(&work);
    if (found == verdicts.end()) found = verdicts.emplace(&work, FindDisagreement(work)).first;
    return found->second;
}

// Set when a pair was skipped for a disagreement: the program then exits with 1.
bool g_disagreed = false;

bool SkipWhenTheyDisagree(benchmark::State& state, const Workload& work) {
    const std::string& disagreement = Disagreement(work);
    if (disagreement.empty()) return false;
    g_disagreed = true;
    state.SkipWithError(("the formula and SQLite disagree at " + disagreement).c_str());
    return true;
}

void Formula(benchmark::State& state, const Workload* work) {
    if (SkipWhenTheyDisagree(state, *work)) return;
    CompiledFormula formula(work->formula);
    const bench::PairTimer timer;
    for (auto _ : state) {
        for (formula.site.row = 0; formula.site.row < kRows; ++formula.site.row) {
            CDatum value;
            formula.root->Evaluate(value, &formula.site);
            benchmark::DoNotOptimize(value);
        }
    }
    const int64_t rows = int64_t(state.iterations()) * kRows;
    bench::RecordOurs(work->name, timer.SecondsPerItem(rows));
    state.SetItemsProcessed(rows);
}

void Sql(benchmark::State& state, const Workload* work) {
    if (SkipWhenTheyDisagree(state, *work)) return;
    sqlite3_stmt* select = Prepare(work->sql);
    const bench::PairTimer timer;
    for (auto _ : state) {
        int count = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            if (sqlite3_column_type(select, 0) == SQLITE_TEXT)
                benchmark::DoNotOptimize(sqlite3_column_text(select, 0));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(select, 0));
            ++count;
        }
        sqlite3_reset(select);
        if (count != kRows) Fail("row count");
    }
    const int64_t rows = int64_t(state.iterations()) * kRows;
    bench::ShowSpeedup(state, "formula_speedup", work->name, timer.SecondsPerItem(rows));
    sqlite3_finalize(select);
    state.SetItemsProcessed(rows);
}

} // namespace

int main(int argc, char** argv) {
    for (const Workload& work : kWorkloads) {
        const std::string name = std::string("BM_") + work.name;
        benchmark::RegisterBenchmark((name + "/formula").c_str(), Formula, &work)
            ->Unit(benchmark::kMillisecond)
            ->Apply(bench::Short);
        benchmark::RegisterBenchmark((name + "/sqlite").c_str(), Sql, &work)
            ->Unit(benchmark::kMillisecond)
            ->Apply(bench::Short);
    }
    const int status = bench::RunProgram(argc, argv);
    return status != 0 || g_disagreed ? 1 : 0;
}
