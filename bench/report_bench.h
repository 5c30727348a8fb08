// What the report benchmarks share. ReportBench holds a generated model open in a window, a
// report tree of one class whose options are selected by label path, and an in-memory SQLite
// database whose query answers the same rows; it runs the report and reads both sides' rows as
// texts. CheckedBench builds a bench once and compares the two sides' rows before any timing:
// a difference names the first row that differs and stops the benchmark. TimeRunner and
// TimeSqlite are the timed loops, each counting the rows one pass gives.
//
// Set-up costs one load of the model and one fill of the database; a run or a query pass costs
// what the side being measured costs, and reading rows as texts one copy of each value.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "outside/modelcore/model/kdmmodel.h"
#include "platform/desk/desk.h"
#include "reportdefs/report_classes.h"
#include "reportdefs/report_runner.h"
#include "rowtable/rowtable.h"

namespace report_bench {

using Row = std::vector<std::string>;

[[noreturn]] inline void Fail(const char* bench, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", bench, what.c_str());
    std::abort();
}

inline std::string EntityName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "Entity %05d", i);
    return name;
}

// The model text's relationships of a chain of entities: every entity but the first is the
// child of a non-identifying relationship from the entity before it.
inline std::string ChainedRelationships(int entities,
                                        const std::function<std::string(int)>& phrase) {
    std::string text = "\"relationships\": [";
    for (int i = 1; i < entities; ++i) {
        text += i > 1 ? ",\n" : "\n";
        text += "{\"parent\": \"" + EntityName(i - 1) + "\", \"child\": \"" + EntityName(i) +
                "\", \"phrase\": \"" + phrase(i) + "\"}";
    }
    return text + "]";
}

// A prepared insert whose parameters are bound as texts and integers in order.
class Insert {
  public:
    Insert(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Insert() { sqlite3_finalize(statement_); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;
    Insert& Text(const std::string& value) {
        sqlite3_bind_text(statement_, ++at_, value.c_str(), -1, SQLITE_TRANSIENT);
        return *this;
    }
    Insert& Int(int value) {
        sqlite3_bind_int(statement_, ++at_, value);
        return *this;
    }
    void Step() {
        sqlite3_step(statement_);
        sqlite3_reset(statement_);
        at_ = 0;
    }

  private:
    sqlite3_stmt* statement_ = nullptr;
    int at_ = 0;
};

class ReportBench {
  public:
    // Whether a report column's title is the one a bench reads.
    using TitleMatch = bool (*)(const std::string& columnTitle, const std::string& title);

    ReportBench(const char* name, const std::string& modelText, REPORT_OPTION_CLASS_TYPE type,
                int dbms)
        : name_(name), dbms_(dbms) {
        desk::SetQuiet(true);
        window_ = kdmOpenModelText(modelText.c_str(), "bench.json");
        if (!window_) Fail(name_, kdmGetLastError());
        root_.reset(CreateDefaultOptions(type));
        sqlite3_open(":memory:", &db_);
    }
    ReportBench(const ReportBench&) = delete;
    ReportBench& operator=(const ReportBench&) = delete;

    const char* Name() const { return name_; }
    sqlite3* Db() const { return db_; }

    void Select(std::initializer_list<const char*> path) {
        COption* o = root_.get();
        for (const char* label : path) {
            COption* c = o->GetFirstChild();
            while (c && std::string(c->GetLabel()) != label)
                c = c->GetNext();
            if (!c) Fail(name_, std::string("no option ") + label);
            o = c;
        }
        o->SetSelected(1);
        UpdateParents(o);
    }

    HRTM Run() {
        REPORTCONTEXT context{};
        context.hWindow = window_;
        context.nDBMS = static_cast<uintptr_t>(dbms_);
        return static_cast<HRTM>(
            static_cast<unsigned short>(BuildReportRTM(root_.get(), &context, 1, 0)));
    }

    void Exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK)
            Fail(name_, error ? error : "sqlite failed");
    }

    // The query that answers the report's rows on the SQLite side.
    void Prepare(const char* sql) {
        sqlite3_prepare_v2(db_, sql, -1, &query_, nullptr);
        if (!query_) Fail(name_, sqlite3_errmsg(db_));
    }

    // The values of the columns with these titles (in this order) over every row of one run;
    // a null is the empty text.
    std::vector<Row> RunnerRows(const std::vector<const char*>& titles, TitleMatch matches) {
        const HRTM t = Run();
        std::vector<int> columns;
        for (const char* title : titles) {
            int found = -1;
            for (int c = 0; c < rtm_get_ncols(t) && found < 0; ++c)
                if (matches(rtm_col_name(t, c), title)) found = c;
            if (found < 0) Fail(name_, std::string("no column ") + title);
            columns.push_back(found);
        }
        std::vector<Row> rows;
        for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
            const HRTMROW row = rtm_nth_row(t, r);
            Row values;
            for (int c : columns) {
                const char* text = reinterpret_cast<const char*>(rtm_row_val(c, row));
                values.push_back(rtm_is_null(c, row) || !text ? "" : text);
            }
            rows.push_back(values);
        }
        rtm_delete(t);
        return rows;
    }

    // The query's rows with every column as text; a null is the empty text.
    std::vector<Row> SqliteRows() {
        std::vector<Row> rows;
        const int columns = sqlite3_column_count(query_);
        while (sqlite3_step(query_) == SQLITE_ROW) {
            Row values;
            for (int c = 0; c < columns; ++c) {
                const unsigned char* text = sqlite3_column_text(query_, c);
                values.push_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(values);
        }
        sqlite3_reset(query_);
        return rows;
    }

  private:
    const char* name_;
    int dbms_;
    HWND window_ = nullptr;
    std::unique_ptr<COptionTree> root_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* query_ = nullptr;
};

inline std::string Joined(const Row& row) {
    std::string text;
    for (const std::string& value : row)
        text += (text.empty() ? "" : "|") + value;
    return text;
}

// The bench (a ReportBench with RunnerRows() and SqliteRows() of its rows), built once and its
// two sides' rows found equal and not empty.
template <class Bench> Bench& CheckedBench() {
    static Bench* bench = [] {
        auto* b = new Bench;
        const std::vector<Row> runner = b->RunnerRows();
        const std::vector<Row> sqlite = b->SqliteRows();
        if (runner != sqlite || runner.empty()) {
            std::fprintf(stderr, "%s: the runner gave %zu rows, SQLite %zu, and they differ\n",
                         b->Name(), runner.size(), sqlite.size());
            for (size_t i = 0; i < runner.size() || i < sqlite.size(); ++i) {
                const std::string ours = i < runner.size() ? Joined(runner[i]) : "(none)";
                const std::string theirs = i < sqlite.size() ? Joined(sqlite[i]) : "(none)";
                if (ours == theirs) continue;
                std::fprintf(stderr, "row %zu: runner [%s] sqlite [%s]\n", i, ours.c_str(),
                             theirs.c_str());
                break;
            }
            std::abort();
        }
        return b;
    }();
    return *bench;
}

template <class Bench> void TimeRunner(benchmark::State& state) {
    Bench& bench = CheckedBench<Bench>();
    size_t rows = 0;
    for (auto _ : state) {
        const HRTM t = bench.Run();
        rows = rtm_get_nrows(t);
        rtm_delete(t);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
}

template <class Bench> void TimeSqlite(benchmark::State& state) {
    Bench& bench = CheckedBench<Bench>();
    size_t rows = 0;
    for (auto _ : state) {
        rows = bench.SqliteRows().size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
}

} // namespace report_bench
