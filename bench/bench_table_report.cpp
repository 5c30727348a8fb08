// Speed of the report runner on a physical report beside SQLite answering the same rows by joins,
// in the same run, over the same generated model of 5,000 tables for DB2 (four owned columns each,
// the first the key, the second indexed by an index of its own; every table but the first is the
// child of a non-identifying relationship from the table before it, whose key migrates into it
// with its foreign-key index). The table report shows each table's name and comment with two
// sub-reports side by side: its columns (name, datatype, not-null mark) and its indexes (name,
// type, unique mark). SQLite holds the same tables, columns (the migrated ones included, as the
// model derives them) and indexes and builds the same rows with window functions and outer joins.
// Before timing, both results are compared row by row; a difference stops the benchmark.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "outside/modelcore/model/kdmmodel.h"
#include "platform/desk/desk.h"
#include "reportdefs/report_classes.h"
#include "reportdefs/report_runner.h"
#include "rowtable/rowtable.h"

namespace {

constexpr int kTables = 5000;
constexpr int kDb2 = 170;

using Row = std::vector<std::string>;

std::string EntityName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "Entity %05d", i);
    return name;
}

// The table of an entity: its name in capitals with "_" for blanks, as the model derives it.
std::string TableName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "ENTITY_%05d", i);
    return name;
}

struct OwnedColumn {
    const char* suffix;
    const char* datatype;
    bool required;
};
const OwnedColumn kOwned[] = {{"Id", "INTEGER", true},
                              {"Code", "CHAR(8)", true},
                              {"Amount", "DECIMAL(12,2)", false},
                              {"Note", "VARCHAR(200)", false}};

std::string Comment(int i) {
    return "Comment of table " + std::to_string(i);
}

std::string ModelText() {
    std::string text = "{\"diagram\": \"Bench\", \"dbms\": 170, \"entities\": [";
    for (int i = 0; i < kTables; ++i) {
        text += i ? ",\n" : "\n";
        text += "{\"id\": " + std::to_string(10000 + i) + ", \"name\": \"" + EntityName(i) +
                "\", \"comment\": \"" + Comment(i) + "\", \"attributes\": [";
        for (const OwnedColumn& c : kOwned) {
            text += &c == kOwned ? "" : ", ";
            text += "{\"name\": \"" + EntityName(i) + " " + c.suffix + "\", \"datatype\": \"" +
                    c.datatype + "\"" + (&c == kOwned ? ", \"key\": true" : "") +
                    (c.required ? ", \"required\": true" : "") + "}";
        }
        text += "], \"keyGroups\": [{\"type\": \"IE\", \"name\": \"XIE1" + EntityName(i) +
                "\", \"index\": \"XIE1" + TableName(i) + "\", \"members\": [\"" + EntityName(i) +
                " Code\"]}]}";
    }
    text += "], \"relationships\": [";
    for (int i = 1; i < kTables; ++i) {
        text += i > 1 ? ",\n" : "\n";
        text += "{\"parent\": \"" + EntityName(i - 1) + "\", \"child\": \"" + EntityName(i) +
                "\", \"phrase\": \"precedes\"}";
    }
    return text + "]}";
}

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "bench_table_report: %s\n", error ? error : "sqlite failed");
        std::abort();
    }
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

// The column name the model derives from an attribute's name.
std::string ColumnName(int i, const char* suffix) {
    std::string name = TableName(i) + "_" + suffix;
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return name;
}

struct Fixture {
    HWND window = nullptr;
    std::unique_ptr<COptionTree> root;
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;

    Fixture() {
        desk::SetQuiet(true);
        window = kdmOpenModelText(ModelText().c_str(), "bench.json");
        if (!window) {
            std::fprintf(stderr, "bench_table_report: %s\n", kdmGetLastError());
            std::abort();
        }
        root.reset(CreateDefaultOptions(ROCT_TABLE));
        Select({"Name"});
        Select({"Comment"});
        Select({"Column", "Name"});
        Select({"Column", "Datatype"});
        Select({"Column", "Not Null"});
        Select({"Index", "Name"});
        Select({"Index", "Type"});
        Select({"Index", "Unique"});

        sqlite3_open(":memory:", &db);
        Exec(db, "CREATE TABLE tbl(id INTEGER PRIMARY KEY, name TEXT, comment TEXT);"
                 "CREATE TABLE col(tbl_id INTEGER, ord INTEGER, name TEXT, datatype TEXT,"
                 "                 not_null INTEGER);"
                 "CREATE TABLE idx(tbl_id INTEGER, ord INTEGER, name TEXT, type TEXT,"
                 "                 is_unique INTEGER);"
                 "CREATE INDEX col_tbl ON col(tbl_id, ord);"
                 "CREATE INDEX idx_tbl ON idx(tbl_id, ord);"
                 "BEGIN");
        {
            Insert table(db, "INSERT INTO tbl VALUES(?, ?, ?)");
            Insert column(db, "INSERT INTO col VALUES(?, ?, ?, ?, ?)");
            Insert index(db, "INSERT INTO idx VALUES(?, ?, ?, ?, ?)");
            for (int i = 0; i < kTables; ++i) {
                table.Int(i).Text(TableName(i)).Text(Comment(i)).Step();
                // The owned columns, then the parent's key that migrates in (nulls allowed).
                int k = 0;
                for (const OwnedColumn& c : kOwned)
                    column.Int(i)
                        .Int(k++)
                        .Text(ColumnName(i, c.suffix))
                        .Text(c.datatype)
                        .Int(c.required)
                        .Step();
                if (i > 0)
                    column.Int(i)
                        .Int(k)
                        .Text(ColumnName(i - 1, "Id"))
                        .Text("INTEGER")
                        .Int(0)
                        .Step();
                // The primary key, the code's index, the foreign key's index.
                index.Int(i).Int(0).Text("XPK" + TableName(i)).Text("PK").Int(1).Step();
                index.Int(i).Int(1).Text("XIE1" + TableName(i)).Text("IE1").Int(0).Step();
                if (i > 0)
                    index.Int(i).Int(2).Text("XIF1" + TableName(i)).Text("IF1").Int(0).Step();
            }
        }
        Exec(db, "COMMIT");
        sqlite3_prepare_v2(
            db,
            "WITH c AS (SELECT tbl_id, name, datatype, not_null,"
            "                  ROW_NUMBER() OVER (PARTITION BY tbl_id ORDER BY ord) - 1 AS k"
            "           FROM col),"
            "     i AS (SELECT tbl_id, name, type, is_unique,"
            "                  ROW_NUMBER() OVER (PARTITION BY tbl_id ORDER BY ord) - 1 AS k"
            "           FROM idx),"
            "     keys AS (SELECT tbl_id, k FROM c UNION SELECT tbl_id, k FROM i UNION "
            "              SELECT id, 0 FROM tbl)"
            " SELECT t.name, t.comment, c.name, c.datatype,"
            "        CASE c.not_null WHEN 1 THEN 'Yes' WHEN 0 THEN 'No' END,"
            "        i.name, i.type, CASE i.is_unique WHEN 1 THEN 'Yes' WHEN 0 THEN 'No' END"
            " FROM keys JOIN tbl t ON t.id = keys.tbl_id"
            " LEFT JOIN c ON c.tbl_id = keys.tbl_id AND c.k = keys.k"
            " LEFT JOIN i ON i.tbl_id = keys.tbl_id AND i.k = keys.k"
            " ORDER BY t.name COLLATE NOCASE, keys.k",
            -1, &query, nullptr);
        if (!query) {
            std::fprintf(stderr, "bench_table_report: %s\n", sqlite3_errmsg(db));
            std::abort();
        }
    }

    void Select(std::initializer_list<const char*> path) {
        COption* o = root.get();
        for (const char* label : path) {
            COption* c = o->GetFirstChild();
            while (c && std::string(c->GetLabel()) != label)
                c = c->GetNext();
            if (!c) {
                std::fprintf(stderr, "bench_table_report: no option %s\n", label);
                std::abort();
            }
            o = c;
        }
        o->SetSelected(1);
        UpdateParents(o);
    }

    HRTM Run() {
        REPORTCONTEXT context{};
        context.hWindow = window;
        context.nDBMS = kDb2;
        return static_cast<HRTM>(
            static_cast<unsigned short>(BuildReportRTM(root.get(), &context, 1, 0)));
    }

    // The rows of the report's value columns, found by their title without marks and markup.
    std::vector<Row> RunnerRows() {
        const HRTM t = Run();
        const char* titles[] = {"Table Name",
                                "Table Comment",
                                "Table Column Name",
                                "Table Column Datatype",
                                "Table Column Not Null",
                                "Table Index Name",
                                "Table Index Type",
                                "Table Index Unique"};
        std::vector<int> columns;
        for (const char* title : titles) {
            int found = -1;
            for (int c = 0; c < rtm_get_ncols(t) && found < 0; ++c) {
                const std::string name = rtm_col_name(t, c);
                const size_t at = name.rfind(title);
                if (at != std::string::npos && at + std::string(title).size() == name.size() &&
                    (at == 0 || name[at - 1] == '+' || name[at - 1] == '>' ||
                     (name[at - 1] >= '0' && name[at - 1] <= '9')))
                    found = c;
            }
            if (found < 0) {
                std::fprintf(stderr, "bench_table_report: no column %s\n", title);
                std::abort();
            }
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

    std::vector<Row> SqliteRows() {
        std::vector<Row> rows;
        while (sqlite3_step(query) == SQLITE_ROW) {
            Row values;
            for (int c = 0; c < 8; ++c) {
                const unsigned char* text = sqlite3_column_text(query, c);
                values.push_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(values);
        }
        sqlite3_reset(query);
        return rows;
    }
};

std::string Joined(const Row& row) {
    std::string text;
    for (const std::string& value : row)
        text += (text.empty() ? "" : "|") + value;
    return text;
}

Fixture& TheFixture() {
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        const std::vector<Row> runner = f->RunnerRows();
        const std::vector<Row> sqlite = f->SqliteRows();
        if (runner != sqlite || runner.empty()) {
            std::fprintf(stderr,
                         "bench_table_report: the runner gave %zu rows, SQLite %zu, and they "
                         "differ\n",
                         runner.size(), sqlite.size());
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
        return f;
    }();
    return *fixture;
}

void BM_TableReport_Runner(benchmark::State& state) {
    Fixture& f = TheFixture();
    size_t rows = 0;
    for (auto _ : state) {
        const HRTM t = f.Run();
        rows = rtm_get_nrows(t);
        rtm_delete(t);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
}

void BM_TableReport_Sqlite(benchmark::State& state) {
    Fixture& f = TheFixture();
    size_t rows = 0;
    for (auto _ : state) {
        rows = f.SqliteRows().size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
}

BENCHMARK(BM_TableReport_Runner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableReport_Sqlite)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
