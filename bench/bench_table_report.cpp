// Speed of the report runner on a physical report beside SQLite answering the same rows by joins,
// in the same run, over the same generated model of 5,000 tables for DB2 (four owned columns each,
// the first the key, the second indexed by an index of its own; every table but the first is the
// child of a non-identifying relationship from the table before it, whose key migrates into it
// with its foreign-key index). The table report shows each table's name and comment with two
// sub-reports side by side: its columns (name, datatype, not-null mark) and its indexes (name,
// type, unique mark). SQLite holds the same tables, columns (the migrated ones included, as the
// model derives them) and indexes and builds the same rows with window functions and outer joins.
// Before timing, both results are compared row by row; a difference stops the benchmark.
// A short run (short_run.h) builds a model of 200 tables.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "report_bench.h"
#include "short_run.h"

namespace {

using namespace report_bench;

const int kTables = bench::Size(5000, 200);
constexpr int kDb2 = 170;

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
    return text + "], " + ChainedRelationships(kTables, [](int) { return "precedes"; }) + "}";
}

// The column name the model derives from an attribute's name.
std::string ColumnName(int i, const char* suffix) {
    std::string name = TableName(i) + "_" + suffix;
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return name;
}

// The runner's title ends in the label path, after its marks or its edit markup.
bool EndsInTitle(const std::string& columnTitle, const std::string& title) {
    const size_t at = columnTitle.rfind(title);
    return at != std::string::npos && at + title.size() == columnTitle.size() &&
           (at == 0 || columnTitle[at - 1] == '+' || columnTitle[at - 1] == '>' ||
            (columnTitle[at - 1] >= '0' && columnTitle[at - 1] <= '9'));
}

struct TableReportBench : ReportBench {
    TableReportBench() : ReportBench("bench_table_report", ModelText(), ROCT_TABLE, kDb2) {
        Select({"Name"});
        Select({"Comment"});
        Select({"Column", "Name"});
        Select({"Column", "Datatype"});
        Select({"Column", "Not Null"});
        Select({"Index", "Name"});
        Select({"Index", "Type"});
        Select({"Index", "Unique"});

        Exec("CREATE TABLE tbl(id INTEGER PRIMARY KEY, name TEXT, comment TEXT);"
             "CREATE TABLE col(tbl_id INTEGER, ord INTEGER, name TEXT, datatype TEXT,"
             "                 not_null INTEGER);"
             "CREATE TABLE idx(tbl_id INTEGER, ord INTEGER, name TEXT, type TEXT,"
             "                 is_unique INTEGER);"
             "CREATE INDEX col_tbl ON col(tbl_id, ord);"
             "CREATE INDEX idx_tbl ON idx(tbl_id, ord);"
             "BEGIN");
        {
            Insert table(Db(), "INSERT INTO tbl VALUES(?, ?, ?)");
            Insert column(Db(), "INSERT INTO col VALUES(?, ?, ?, ?, ?)");
            Insert index(Db(), "INSERT INTO idx VALUES(?, ?, ?, ?, ?)");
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
        Exec("COMMIT");
        Prepare("WITH c AS (SELECT tbl_id, name, datatype, not_null,"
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
                " ORDER BY t.name COLLATE NOCASE, keys.k");
    }

    // The rows of the report's value columns, found by their title without marks and markup.
    std::vector<Row> RunnerRows() {
        return ReportBench::RunnerRows(
            {"Table Name", "Table Comment", "Table Column Name", "Table Column Datatype",
             "Table Column Not Null", "Table Index Name", "Table Index Type", "Table Index Unique"},
            EndsInTitle);
    }
};

void BM_TableReport_Runner(benchmark::State& state) {
    TimeRunner<TableReportBench>(state);
}

void BM_TableReport_Sqlite(benchmark::State& state) {
    TimeSqlite<TableReportBench>(state);
}

BENCHMARK(BM_TableReport_Runner)->Unit(benchmark::kMillisecond)->Apply(bench::Short);
BENCHMARK(BM_TableReport_Sqlite)->Unit(benchmark::kMillisecond)->Apply(bench::Short);

} // namespace

int main(int argc, char** argv) {
    return bench::RunProgram(argc, argv);
}
