// Speed of compiled formulas beside an in-memory SQLite database evaluating the equivalent SQL
// expressions over the same 1,000,000 rows in the same run. Each row holds a number n, a text t
// and a date d; each formula is evaluated once per row and its value read.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "queryrpt/aggregate.h"
#include "queryrpt/format.h"
#include "queryrpt/formula_tree.h"

namespace {

constexpr int kRows = 1000000;

struct Rows {
    std::vector<CDatum> n, t, d;
    sqlite3* db = nullptr;
};

void Fail(const char* what) {
    std::fprintf(stderr, "bench_formula: %s\n", what);
    std::exit(1);
}

const Rows& Data() {
    static const Rows* rows = [] {
        auto* r = new Rows;
        r->n.reserve(kRows);
        r->t.reserve(kRows);
        r->d.reserve(kRows);
        if (sqlite3_open(":memory:", &r->db) != SQLITE_OK) Fail("sqlite3_open");
        sqlite3_exec(r->db, "CREATE TABLE rows(n REAL, t TEXT, d TEXT)", nullptr, nullptr, nullptr);
        sqlite3_exec(r->db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(r->db, "INSERT INTO rows VALUES(?, ?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < kRows; ++i) {
            const double n = double(int64_t(i) * 7919 % 1000) + 0.25;
            char text[32], date[16];
            std::snprintf(text, sizeof text, "customer name %06d", i);
            const int year = 1990 + i % 20, month = 1 + i % 12, day = 1 + i % 28;
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
            r->n.emplace_back(n, 2, 0);
            r->t.emplace_back(text, 1);
            r->d.push_back(CDatum::Date(CDatumDateTime::Make(year, month, day)));
            sqlite3_bind_double(insert, 1, n);
            sqlite3_bind_text(insert, 2, text, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, date, -1, SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE) Fail("insert");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(r->db, "COMMIT", nullptr, nullptr, nullptr);
        return r;
    }();
    return *rows;
}

// The rows as a formula sees them: columns 0 n, 1 t, 2 d of the current row.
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
        const Rows& rows = Data();
        out = column == 0 ? rows.n[row] : column == 1 ? rows.t[row] : rows.d[row];
    }
    const FORMATSETTINGS* GetFormatSettings() override { return DefaultFormatSettings(); }
    int32_t GetPageNumber() override { return 0; }
    double GetRecordNumber() override { return row; }
    void CompleteAccumulator(int32_t, CAccumulator*) override {}

    CAccumulatorList accumulators;
    int row = 0;
};

struct Workload {
    const char* formula;
    const char* sql;
};

const Workload kDates = {
    "DaysBetween(d, MakeDate(1, 1, 2000)) + Year(d) + DayOfWeek(d)",
    "SELECT julianday('2000-01-01') - julianday(d) + CAST(strftime('%Y', d) AS INTEGER)"
    " + CAST(strftime('%w', d) AS INTEGER) + 1 FROM rows"};
const Workload kStrings = {"UCase(Left(t, 8)) & Mid(t, 10, 4) & Replace(t, \"name\", \"no\")",
                           "SELECT upper(substr(t, 1, 8)) || substr(t, 10, 4) ||"
                           " replace(t, 'name', 'no') FROM rows"};
const Workload kConditional = {"if n > 500 and t contains \"7\" then n * 2 else n / 2",
                               "SELECT CASE WHEN n > 500 AND instr(t, '7') > 0 THEN n * 2"
                               " ELSE n / 2 END FROM rows"};

void Formula(benchmark::State& state, const Workload& work) {
    Data();
    RowSite site;
    CFormulaContext context(&site);
    CompileFormula(work.formula, context);
    if (!context.root) Fail(context.error ? context.error : "compile");
    std::unique_ptr<CExprNode> root(context.root);
    for (auto _ : state) {
        for (site.row = 0; site.row < kRows; ++site.row) {
            CDatum value;
            root->Evaluate(value, &site);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
}

void Sql(benchmark::State& state, const Workload& work) {
    const Rows& rows = Data();
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(rows.db, work.sql, -1, &select, nullptr) != SQLITE_OK)
        Fail(sqlite3_errmsg(rows.db));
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
    sqlite3_finalize(select);
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
}

BENCHMARK_CAPTURE(Formula, dates, kDates)->Name("BM_Dates/formula")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sql, dates, kDates)->Name("BM_Dates/sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Formula, strings, kStrings)
    ->Name("BM_Strings/formula")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sql, strings, kStrings)->Name("BM_Strings/sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Formula, conditional, kConditional)
    ->Name("BM_Conditional/formula")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sql, conditional, kConditional)
    ->Name("BM_Conditional/sqlite")
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
