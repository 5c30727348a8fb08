// Speed of the report data engine as a late-bound automation client drives it, beside an
// in-memory SQLite database computing the same report in the same run.
//
// The rows (10,000 and 100,000): a region (8 of them), a city (25 per region) and a whole-number
// amount, in arrival order at random. The engine side registers the server into a registry file
// of its own, creates it by its ProgID, builds the dataset and sorts it by region and city through
// IDispatch (untimed), and then, per pass, walks a data grouper with two break levels (region,
// city) by name: Reset, then NextRow and ReleaseBreak until EndOfData, reading in each group's
// header (its first detail row, before the rest of the group was visited) the group's sum,
// average and count of the amount, and in the report's header the report's sum and count. The
// client looks each name up once (GetIDsOfNames) and then calls Invoke, as a late-bound client
// that caches its ids does.
//
// The SQLite side holds the same rows with an index on (region, city), so neither side sorts in
// the timed pass, and runs one query per pass: GROUP BY region, city for the city groups, window
// functions over the groups for the region groups and the report totals, stepped through in
// order.
//
// Before timing, both sides' reports (every group's name, sum, average and count, and the totals)
// are compared; a difference skips the row with an error and the program exits with 1. The SQLite
// row shows qengine_speedup: SQLite's time over ours (above 1: ours is faster). A short run
// (short_run.h) walks the 10,000 rows once.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "pair_speedup.h"
#include "platform/desk/desk.h"
#include "platform/ole/ole2.h"
#include "platform/win/codepage.h"
#include "platform/win/module.h"
#include "platform/win/winreg.h"
#include "short_run.h"

namespace {

constexpr int kRegions = 8;
constexpr int kCitiesPerRegion = 25;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "bench_qengine: %s: %s\n", what, detail.c_str());
    std::exit(1);
}

// ---- The rows and the report ---------------------------------------------------------------

struct Row {
    std::string region;
    std::string city;
    int32_t amount;
};

std::vector<Row> Generate(int32_t count) {
    std::mt19937 random(static_cast<uint32_t>(count));
    std::vector<Row> rows;
    rows.reserve(size_t(count));
    char region[8], city[16];
    for (int32_t i = 0; i < count; ++i) {
        const int r = int(random() % kRegions);
        const int c = int(random() % kCitiesPerRegion);
        std::snprintf(region, sizeof region, "R%02d", r);
        std::snprintf(city, sizeof city, "R%02dC%03d", r, c);
        rows.push_back({region, city, int32_t(random() % 1000)});
    }
    return rows;
}

struct Totals {
    double sum = 0;
    double average = 0;
    int64_t count = 0;
};

// Groups in order: the region groups and the city groups with their totals, and the report's.
struct Report {
    std::vector<std::pair<std::string, Totals>> regions;
    std::vector<std::pair<std::string, Totals>> cities;
    Totals report;
};

bool Same(const Totals& a, const Totals& b) {
    return a.sum == b.sum && a.count == b.count &&
           std::fabs(a.average - b.average) <= 1e-9 * std::fmax(1.0, std::fabs(a.average));
}

std::string Compare(const Report& ours, const Report& theirs) {
    if (!Same(ours.report, theirs.report)) return "report totals differ";
    for (auto level : {&Report::regions, &Report::cities}) {
        const auto& a = ours.*level;
        const auto& b = theirs.*level;
        if (a.size() != b.size()) return "group counts differ";
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].first != b[i].first || !Same(a[i].second, b[i].second))
                return "group " + a[i].first + " differs from " + b[i].first;
    }
    return "";
}

// ---- The late-bound client -----------------------------------------------------------------

struct Var : VARIANT {
    Var() { VariantInit(this); }
    ~Var() { VariantClear(this); }
    Var(const Var&) = delete;
    Var& operator=(const Var&) = delete;
};

// The calls made through IDispatch::Invoke so far (a walk's count is taken once, untimed).
int64_t g_invokes = 0;

// An object driven by name: ids are looked up once and kept.
class Late {
  public:
    Late() = default;
    explicit Late(IDispatch* object) : object_(object) {}
    Late(const Late&) = delete;
    Late& operator=(const Late&) = delete;
    Late(Late&& other) noexcept
        : object_(other.object_), ids_(std::move(other.ids_)), sites_(std::move(other.sites_)) {
        other.object_ = nullptr;
    }
    Late& operator=(Late&& other) noexcept {
        if (object_) object_->Release();
        object_ = other.object_;
        ids_ = std::move(other.ids_);
        sites_ = std::move(other.sites_);
        other.object_ = nullptr;
        return *this;
    }
    ~Late() {
        if (object_) object_->Release();
    }
    IDispatch* Get() const { return object_; }

    // A call site names its member by a literal: its id is kept by the literal's address, as a
    // compiled client binds each call site once; the name's text is looked up only the first
    // time.
    DISPID Id(const char16_t* name) {
        for (const auto& [site, id] : sites_)
            if (site == name) return id;
        const DISPID id = IdOfName(name);
        sites_.emplace_back(name, id);
        return id;
    }
    DISPID IdOfName(const char16_t* name) {
        auto found = ids_.find(std::u16string_view(name));
        if (found != ids_.end()) return found->second;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        DISPID id = DISPID_UNKNOWN;
        if (object_->GetIDsOfNames(IID_NULL, names, 1, 0, &id) != S_OK)
            Fail("no such member", platform::WideToAnsi(name));
        ids_.emplace(name, id);
        return id;
    }
    // Arguments first to last. The call is made as a compiled client makes it: the arguments
    // lined up in place, last first, nothing allocated.
    void Call(VARIANT* result, const char16_t* name, WORD flags,
              std::initializer_list<VARIANT> args = {}) {
        constexpr size_t kMostArguments = 4;
        if (args.size() > kMostArguments) Fail("too many arguments", platform::WideToAnsi(name));
        VARIANT reversed[kMostArguments];
        size_t at = args.size();
        for (const VARIANT& arg : args)
            reversed[--at] = arg;
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS params = {reversed, flags == DISPATCH_PROPERTYPUT ? &put : nullptr,
                             UINT(args.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
        EXCEPINFO exception;
        exception.bstrSource = exception.bstrDescription = exception.bstrHelpFile = nullptr;
        ++g_invokes;
        const HRESULT hr =
            object_->Invoke(Id(name), IID_NULL, 0, flags, &params, result, &exception, nullptr);
        if (FAILED(hr)) {
            std::string description = hr == DISP_E_EXCEPTION && exception.bstrDescription
                                          ? platform::WideToAnsi(exception.bstrDescription)
                                          : "";
            if (hr == DISP_E_EXCEPTION) {
                SysFreeString(exception.bstrSource);
                SysFreeString(exception.bstrDescription);
                SysFreeString(exception.bstrHelpFile);
            }
            Fail(platform::WideToAnsi(name).c_str(), description);
        }
    }
    Late Object(const char16_t* name, WORD flags, std::initializer_list<VARIANT> args = {}) {
        Var result;
        Call(&result, name, flags, args);
        if (result.vt != VT_DISPATCH) Fail("not an object", platform::WideToAnsi(name));
        result.vt = VT_EMPTY; // the reference moves to the new holder
        return Late(result.pdispVal);
    }
    void Do(const char16_t* name, std::initializer_list<VARIANT> args = {}) {
        Var result;
        Call(&result, name, DISPATCH_METHOD, args);
    }
    void Put(const char16_t* name, VARIANT value) {
        Call(nullptr, name, DISPATCH_PROPERTYPUT, {value});
    }
    // A property read as a number: the kinds a number comes back as are read as they are, any
    // other is converted.
    double Double(const char16_t* name) {
        Var result;
        Call(&result, name, DISPATCH_PROPERTYGET);
        switch (result.vt) {
        case VT_R8:
            return result.dblVal;
        case VT_I4:
            return result.lVal;
        case VT_I2:
            return result.iVal;
        case VT_BOOL:
            return result.boolVal;
        default:
            break;
        }
        Var converted;
        if (FAILED(VariantChangeType(&converted, &result, 0, VT_R8)))
            Fail("not a number", platform::WideToAnsi(name));
        return converted.dblVal;
    }
    std::string Text(const char16_t* name) {
        Var result;
        Call(&result, name, DISPATCH_PROPERTYGET);
        if (result.vt != VT_BSTR) Fail("not a text", platform::WideToAnsi(name));
        return platform::WideToAnsi(std::u16string(result.bstrVal, SysStringLen(result.bstrVal)));
    }

  private:
    IDispatch* object_ = nullptr;
    std::map<std::u16string, DISPID, std::less<>> ids_;
    std::vector<std::pair<const char16_t*, DISPID>> sites_;
};

VARIANT Long(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}
VARIANT Object(IDispatch* object) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = object; // borrowed for the call
    return v;
}
// A text argument; the caller frees it with Free.
VARIANT Text(const std::string& text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    const std::u16string wide = platform::AnsiToWide(text);
    v.bstrVal = SysAllocStringLen(wide.data(), UINT(wide.size()));
    return v;
}
void Free(VARIANT& v) {
    VariantClear(&v);
}

// The registered server and one engine for the whole run.
struct Server {
    Server() {
        registry = "/tmp/bench_qengine_registry." + std::to_string(::getpid()) + ".dat";
        platform::SetRegistryFile(registry);
        if (CoInitialize(nullptr) != S_OK) Fail("CoInitialize", "");
        HMODULE module = LoadLibraryA(QUERYRPT_MODULE_FILE);
        if (!module) Fail("LoadLibrary", QUERYRPT_MODULE_FILE);
        auto registerServer =
            reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer"));
        if (!registerServer || registerServer() != S_OK) Fail("DllRegisterServer", "");
        FreeLibrary(module);
        CLSID clsid{};
        if (CLSIDFromProgID(u"OrvaneData.Engine", &clsid) != S_OK) Fail("CLSIDFromProgID", "");
        IDispatch* made = nullptr;
        if (CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&made)) != S_OK)
            Fail("CoCreateInstance", "");
        engine = Late(made);
    }
    ~Server() {
        engine = Late();
        CoUninitialize();
        platform::SetRegistryFile("");
        std::remove(registry.c_str());
    }
    std::string registry;
    Late engine;
};

// A dataset of the rows, sorted by region and city, and a grouper over it with its breaks and
// calculations in place.
struct EngineSide {
    Late dataset;
    Late grouper;
    Late regionSum, regionAverage, regionCount, citySum, cityAverage, cityCount;
    Late regionName, cityName, reportSum, reportCount;
    Late groupBreaks; // its Count is the empty member of the late-binding row
};

Late AddCalculation(Late& grouper, Late& collection, const char16_t* formula) {
    VARIANT text = Text(platform::WideToAnsi(formula));
    VARIANT name = Text("");
    Late calculation = grouper.Object(u"CreateCalculation", DISPATCH_METHOD, {text, name});
    Free(text);
    Free(name);
    collection.Do(u"Append", {Object(calculation.Get())});
    return calculation;
}

EngineSide MakeEngineSide(Late& engine, const std::vector<Row>& rows) {
    EngineSide side;
    side.dataset = engine.Object(u"CreateDataset", DISPATCH_METHOD);
    Late fields = side.dataset.Object(u"Fields", DISPATCH_PROPERTYGET);
    for (const auto& [name, type] : {std::pair{"Region", 9}, {"City", 9}, {"Amount", 4}}) {
        Late field = side.dataset.Object(u"CreateField", DISPATCH_METHOD);
        VARIANT text = Text(name);
        field.Put(u"Name", text);
        Free(text);
        field.Put(u"Type", Long(type));
        fields.Do(u"Append", {Object(field.Get())});
    }
    std::vector<Late> columns;
    for (LONG i = 0; i < 3; ++i)
        columns.push_back(fields.Object(u"Item", DISPATCH_METHOD, {Long(i)}));
    for (const Row& row : rows) {
        side.dataset.Do(u"AddNew");
        VARIANT region = Text(row.region), city = Text(row.city);
        columns[0].Put(u"Value", region);
        columns[1].Put(u"Value", city);
        columns[2].Put(u"Value", Long(row.amount));
        Free(region);
        Free(city);
        side.dataset.Do(u"Update");
    }
    Late sortBreaks = side.dataset.Object(u"SortBreaks", DISPATCH_PROPERTYGET);
    for (const char* key : {"Region", "City"}) {
        Late sortBreak = side.dataset.Object(u"CreateSortBreak", DISPATCH_METHOD);
        VARIANT text = Text(key);
        sortBreak.Put(u"Formula", text);
        Free(text);
        sortBreaks.Do(u"Append", {Object(sortBreak.Get())});
    }
    side.dataset.Put(u"Row", Long(0)); // ends the rows and applies the sort

    side.grouper =
        engine.Object(u"CreateDataGrouper", DISPATCH_METHOD, {Object(side.dataset.Get())});
    side.groupBreaks = side.grouper.Object(u"GroupBreaks", DISPATCH_PROPERTYGET);
    Late& groupBreaks = side.groupBreaks;
    std::vector<Late> levels;
    for (const char* key : {"Region", "City"}) {
        VARIANT text = Text(key);
        VARIANT sensitive;
        VariantInit(&sensitive);
        sensitive.vt = VT_BOOL;
        sensitive.boolVal = VARIANT_FALSE;
        levels.push_back(
            side.grouper.Object(u"CreateGroupBreak", DISPATCH_METHOD, {text, sensitive}));
        Free(text);
        groupBreaks.Do(u"Append", {Object(levels.back().Get())});
    }
    Late regionCalcs = levels[0].Object(u"Calculations", DISPATCH_PROPERTYGET);
    Late cityCalcs = levels[1].Object(u"Calculations", DISPATCH_PROPERTYGET);
    Late details = side.grouper.Object(u"DetailCalculations", DISPATCH_PROPERTYGET);
    Late totals = side.grouper.Object(u"TotalCalculations", DISPATCH_PROPERTYGET);
    side.regionSum = AddCalculation(side.grouper, regionCalcs, u"sum(Amount)");
    side.regionAverage = AddCalculation(side.grouper, regionCalcs, u"avg(Amount)");
    side.regionCount = AddCalculation(side.grouper, regionCalcs, u"count()");
    side.citySum = AddCalculation(side.grouper, cityCalcs, u"sum(Amount)");
    side.cityAverage = AddCalculation(side.grouper, cityCalcs, u"avg(Amount)");
    side.cityCount = AddCalculation(side.grouper, cityCalcs, u"count()");
    side.regionName = AddCalculation(side.grouper, details, u"Region");
    side.cityName = AddCalculation(side.grouper, details, u"City");
    side.reportSum = AddCalculation(side.grouper, totals, u"reportsum(Amount)");
    side.reportCount = AddCalculation(side.grouper, totals, u"reportcount()");
    return side;
}

Totals Read(Late& sum, Late& average, Late& count) {
    return {sum.Double(u"Value"), average.Double(u"Value"), int64_t(count.Double(u"Value"))};
}

// One banded walk: at each group's first detail row the groups that start there are read.
Report WalkOnce(EngineSide& side) {
    Report report;
    side.grouper.Do(u"Reset");
    int startsAt = 0; // the outermost level whose group starts at the next detail row
    while (side.grouper.Double(u"EndOfData") == 0) {
        if (side.grouper.Double(u"BreakActive") != 0) {
            startsAt = int(side.grouper.Double(u"BreakLevel"));
            side.grouper.Do(u"ReleaseBreak");
            continue;
        }
        if (startsAt >= 0) {
            if (report.regions.empty() && report.cities.empty())
                report.report = {side.reportSum.Double(u"Value"), 0,
                                 int64_t(side.reportCount.Double(u"Value"))};
            if (startsAt == 0)
                report.regions.emplace_back(
                    side.regionName.Text(u"Value"),
                    Read(side.regionSum, side.regionAverage, side.regionCount));
            report.cities.emplace_back(side.cityName.Text(u"Value"),
                                       Read(side.citySum, side.cityAverage, side.cityCount));
            startsAt = -1;
        }
        side.grouper.Do(u"NextRow");
    }
    if (report.report.count)
        report.report.average = report.report.sum / double(report.report.count);
    return report;
}

// ---- SQLite --------------------------------------------------------------------------------

sqlite3* MakeSqlite(const std::vector<Row>& rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) Fail("sqlite3_open", "");
    sqlite3_exec(db, "CREATE TABLE t(region TEXT, city TEXT, amount REAL); BEGIN", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?, ?)", -1, &insert, nullptr);
    for (const Row& row : rows) {
        sqlite3_bind_text(insert, 1, row.region.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, row.city.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, row.amount);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT; CREATE INDEX t_groups ON t(region, city, amount)", nullptr, nullptr,
                 nullptr);
    return db;
}

constexpr const char* kReportQuery =
    "SELECT region, city, SUM(amount), AVG(amount), COUNT(*),"
    " SUM(SUM(amount)) OVER (PARTITION BY region), SUM(COUNT(*)) OVER (PARTITION BY region),"
    " SUM(SUM(amount)) OVER (), SUM(COUNT(*)) OVER ()"
    " FROM t GROUP BY region, city ORDER BY region, city";

Report SqliteOnce(sqlite3* db) {
    Report report;
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, kReportQuery, -1, &query, nullptr) != SQLITE_OK)
        Fail("prepare", sqlite3_errmsg(db));
    while (sqlite3_step(query) == SQLITE_ROW) {
        const std::string region = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
        const std::string city = reinterpret_cast<const char*>(sqlite3_column_text(query, 1));
        if (report.regions.empty() && report.cities.empty()) {
            report.report.sum = sqlite3_column_double(query, 7);
            report.report.count = sqlite3_column_int64(query, 8);
        }
        if (report.regions.empty() || report.regions.back().first != region) {
            const double sum = sqlite3_column_double(query, 5);
            const int64_t count = sqlite3_column_int64(query, 6);
            report.regions.emplace_back(region, Totals{sum, sum / double(count), count});
        }
        report.cities.emplace_back(city, Totals{sqlite3_column_double(query, 2),
                                                sqlite3_column_double(query, 3),
                                                sqlite3_column_int64(query, 4)});
    }
    sqlite3_finalize(query);
    if (report.report.count)
        report.report.average = report.report.sum / double(report.report.count);
    return report;
}

// ---- The pairs -----------------------------------------------------------------------------

struct Pair {
    EngineSide engine;
    sqlite3* db = nullptr;
    std::string problem;
    int64_t invokesPerWalk = 0;
};

// What the run makes, owned by main and torn down when it returns: the pairs first (their engine
// objects released, their databases closed), then the server, which uninitializes COM and drops
// its registry file. Statics would be destroyed after main in the reverse order of their making;
// the server, made by the first pair, would go before the pairs' objects and leave them dangling.
class Run {
  public:
    Run() = default;
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run() {
        for (auto& [count, pair] : pairs_)
            sqlite3_close(pair.db);
    }

    // The pair of that many rows, made and compared at its first use.
    Pair& PairOf(int32_t count) {
        auto found = pairs_.find(count);
        if (found != pairs_.end()) return found->second;
        if (!server_) server_ = std::make_unique<Server>();
        const std::vector<Row> rows = Generate(count);
        Pair& pair = pairs_[count];
        pair.engine = MakeEngineSide(server_->engine, rows);
        pair.db = MakeSqlite(rows);
        const int64_t before = g_invokes;
        const Report walked = WalkOnce(pair.engine);
        pair.invokesPerWalk = g_invokes - before;
        pair.problem = Compare(walked, SqliteOnce(pair.db));
        return pair;
    }

  private:
    std::unique_ptr<Server> server_; // declared first, destroyed last
    std::map<int32_t, Pair> pairs_;
};

Run* g_run = nullptr;

Pair& PairOf(int32_t count) {
    return g_run->PairOf(count);
}

bool g_disagreed = false;

std::string PairName(int32_t count) {
    return "GroupWalk/" + std::to_string(count);
}

void BM_Engine(benchmark::State& state, int32_t count) {
    Pair& pair = PairOf(count);
    size_t groups = 0;
    const bench::PairTimer timer;
    for (auto _ : state) {
        groups = WalkOnce(pair.engine).cities.size();
        benchmark::DoNotOptimize(groups);
    }
    const int64_t items = int64_t(state.iterations()) * count;
    bench::RecordOurs(PairName(count), timer.SecondsPerItem(items));
    state.SetItemsProcessed(items);
    if (!pair.problem.empty()) {
        g_disagreed = true;
        state.SkipWithError(("the engine and SQLite disagree: " + pair.problem).c_str());
    }
}

void BM_Sqlite(benchmark::State& state, int32_t count) {
    Pair& pair = PairOf(count);
    size_t groups = 0;
    const bench::PairTimer timer;
    for (auto _ : state) {
        groups = SqliteOnce(pair.db).cities.size();
        benchmark::DoNotOptimize(groups);
    }
    const int64_t items = int64_t(state.iterations()) * count;
    bench::ShowSpeedup(state, "qengine_speedup", PairName(count), timer.SecondsPerItem(items));
    state.SetItemsProcessed(items);
    if (!pair.problem.empty()) {
        g_disagreed = true;
        state.SkipWithError(("the engine and SQLite disagree: " + pair.problem).c_str());
    }
}

// The cost of late binding alone: as many calls as one walk makes, each of a member that does
// nothing but hand out a number (the Count of the grouper's break collection), through the same
// client. Its `walk_share` is its time over the walk's (when the walk ran before it).
void BM_EmptyCalls(benchmark::State& state, int32_t count) {
    Pair& pair = PairOf(count);
    double sum = 0;
    const bench::PairTimer timer;
    for (auto _ : state) {
        for (int64_t i = 0; i < pair.invokesPerWalk; ++i)
            sum += pair.engine.groupBreaks.Double(u"Count");
        benchmark::DoNotOptimize(sum);
    }
    const int64_t items = int64_t(state.iterations()) * count;
    const auto walk = bench::OurSecondsPerItem().find(PairName(count));
    if (walk != bench::OurSecondsPerItem().end() && walk->second > 0)
        state.counters["walk_share"] = timer.SecondsPerItem(items) / walk->second;
    state.counters["calls_per_walk"] = double(pair.invokesPerWalk);
    state.SetItemsProcessed(items);
}

} // namespace

int main(int argc, char** argv) {
    desk::SetQuiet(true);
    Run run;
    g_run = &run;
    const std::vector<int32_t> counts =
        bench::ShortRun() ? std::vector<int32_t>{10000} : std::vector<int32_t>{10000, 100000};
    for (int32_t count : counts) {
        const std::string name = "BM_" + PairName(count);
        benchmark::RegisterBenchmark((name + "/qengine").c_str(), BM_Engine, count)
            ->Unit(benchmark::kMillisecond)
            ->Apply(bench::Short);
        benchmark::RegisterBenchmark((name + "/sqlite").c_str(), BM_Sqlite, count)
            ->Unit(benchmark::kMillisecond)
            ->Apply(bench::Short);
        benchmark::RegisterBenchmark(
            ("BM_EmptyCalls/" + std::to_string(count) + "/dispatch").c_str(), BM_EmptyCalls, count)
            ->Unit(benchmark::kMillisecond)
            ->Apply(bench::Short);
    }
    const int status = bench::RunProgram(argc, argv);
    return status != 0 || g_disagreed ? 1 : 0;
}
