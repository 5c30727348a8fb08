// Speed of the report runner beside SQLite answering the same rows by joins, in the same run,
// over the same generated model of 5,000 entities (four owned attributes each, one of them the
// key; every entity but the first is the child of a non-identifying relationship from the
// entity before it, whose key migrates into it). The entity report shows each entity's name
// and definition with two sub-reports side by side: its attributes (name, key mark) and the
// relationships in which it is the child (verb phrase, parent's name). SQLite holds the same
// entities, attributes (the migrated ones included, as the model derives them) and
// relationships and builds the same rows with window functions and outer joins. Before timing,
// both results are compared row by row; a difference stops the benchmark.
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

constexpr int kEntities = 5000;
constexpr int kOwned = 4;

using Row = std::vector<std::string>;

std::string EntityName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "Entity %05d", i);
    return name;
}

std::string AttributeName(int i, int a) {
    return EntityName(i) + (a == 0 ? " Id" : " Attr " + std::to_string(a));
}

std::string ModelText() {
    std::string text = "{\"diagram\": \"Bench\", \"dbms\": 174, \"entities\": [";
    for (int i = 0; i < kEntities; ++i) {
        text += i ? ",\n" : "\n";
        text += "{\"id\": " + std::to_string(10000 + i) + ", \"name\": \"" + EntityName(i) +
                "\", \"definition\": \"Definition of entity " + std::to_string(i) +
                "\", \"attributes\": [";
        for (int a = 0; a < kOwned; ++a) {
            text += a ? ", " : "";
            text += "{\"name\": \"" + AttributeName(i, a) + "\"" +
                    (a == 0 ? ", \"key\": true" : "") + "}";
        }
        text += "]}";
    }
    text += "], \"relationships\": [";
    for (int i = 1; i < kEntities; ++i) {
        text += i > 1 ? ",\n" : "\n";
        text += "{\"parent\": \"" + EntityName(i - 1) + "\", \"child\": \"" + EntityName(i) +
                "\", \"phrase\": \"precedes " + std::to_string(i) + "\"}";
    }
    return text + "]}";
}

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "bench_report: %s\n", error ? error : "sqlite failed");
        std::abort();
    }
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
            std::fprintf(stderr, "bench_report: %s\n", kdmGetLastError());
            std::abort();
        }
        root.reset(CreateDefaultOptions(ROCT_ENTITY));
        Select({"Name"});
        Select({"Definition"});
        Select({"Attribute", "Name"});
        Select({"Attribute", "Is PK"});
        Select({"Child Relationship", "Parent to Child Phrase"});
        Select({"Child Relationship", "Parent Entity", "Name"});

        sqlite3_open(":memory:", &db);
        Exec(db,
             "CREATE TABLE entity(id INTEGER PRIMARY KEY, name TEXT, def TEXT);"
             "CREATE TABLE attribute(entity_id INTEGER, ord INTEGER, name TEXT, is_pk INTEGER);"
             "CREATE TABLE relationship(ord INTEGER, parent INTEGER, child INTEGER, phrase TEXT);"
             "CREATE INDEX attribute_entity ON attribute(entity_id, ord);"
             "CREATE INDEX relationship_child ON relationship(child, ord);"
             "BEGIN");
        sqlite3_stmt* e = nullptr;
        sqlite3_stmt* a = nullptr;
        sqlite3_stmt* r = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO entity VALUES(?, ?, ?)", -1, &e, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO attribute VALUES(?, ?, ?, ?)", -1, &a, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO relationship VALUES(?, ?, ?, ?)", -1, &r, nullptr);
        for (int i = 0; i < kEntities; ++i) {
            const std::string name = EntityName(i);
            const std::string def = "Definition of entity " + std::to_string(i);
            sqlite3_bind_int(e, 1, i);
            sqlite3_bind_text(e, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(e, 3, def.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(e);
            sqlite3_reset(e);
            // The owned attributes, then the parent's key that migrates in.
            for (int k = 0; k < kOwned + (i > 0 ? 1 : 0); ++k) {
                const std::string att = k < kOwned ? AttributeName(i, k) : AttributeName(i - 1, 0);
                sqlite3_bind_int(a, 1, i);
                sqlite3_bind_int(a, 2, k);
                sqlite3_bind_text(a, 3, att.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(a, 4, k == 0 ? 1 : 0);
                sqlite3_step(a);
                sqlite3_reset(a);
            }
            if (i > 0) {
                const std::string phrase = "precedes " + std::to_string(i);
                sqlite3_bind_int(r, 1, i);
                sqlite3_bind_int(r, 2, i - 1);
                sqlite3_bind_int(r, 3, i);
                sqlite3_bind_text(r, 4, phrase.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(r);
                sqlite3_reset(r);
            }
        }
        sqlite3_finalize(e);
        sqlite3_finalize(a);
        sqlite3_finalize(r);
        Exec(db, "COMMIT");
        sqlite3_prepare_v2(
            db,
            "WITH a AS (SELECT entity_id, name, is_pk, ROW_NUMBER() OVER (PARTITION BY entity_id "
            "ORDER BY ord) - 1 AS k"
            "           FROM attribute),"
            "     r AS (SELECT rel.child AS entity_id, rel.phrase, p.name AS parent_name,"
            "                  ROW_NUMBER() OVER (PARTITION BY rel.child ORDER BY rel.ord) - 1 AS k"
            "           FROM relationship rel JOIN entity p ON p.id = rel.parent),"
            "     keys AS (SELECT entity_id, k FROM a UNION SELECT entity_id, k FROM r UNION "
            "SELECT id, 0 FROM entity)"
            " SELECT e.name, e.def, a.name, CASE a.is_pk WHEN 1 THEN 'Yes' WHEN 0 THEN 'No' END, "
            "r.phrase,"
            "        r.parent_name"
            " FROM keys JOIN entity e ON e.id = keys.entity_id"
            " LEFT JOIN a ON a.entity_id = keys.entity_id AND a.k = keys.k"
            " LEFT JOIN r ON r.entity_id = keys.entity_id AND r.k = keys.k"
            " ORDER BY e.name COLLATE NOCASE, keys.k",
            -1, &query, nullptr);
        if (!query) {
            std::fprintf(stderr, "bench_report: %s\n", sqlite3_errmsg(db));
            std::abort();
        }
    }

    void Select(std::initializer_list<const char*> path) {
        COption* o = root.get();
        for (const char* label : path) {
            COption* c = o->GetFirstChild();
            while (c && std::string(c->GetLabel()) != label)
                c = c->GetNext();
            if (!c) std::abort();
            o = c;
        }
        o->SetSelected(1);
        UpdateParents(o);
    }

    HRTM Run() {
        REPORTCONTEXT context{};
        context.hWindow = window;
        context.nDBMS = 174;
        return static_cast<HRTM>(
            static_cast<unsigned short>(BuildReportRTM(root.get(), &context, 1, 0)));
    }

    std::vector<Row> RunnerRows() {
        const HRTM t = Run();
        // Titles without the row-group marks "{", "}" and "|" that stand before them.
        const char* titles[] = {"+^ut1<EDITING REPORT>^ue1.2.3Entity Name",
                                "+^ut1<EDITING REPORT>^ue1.4.4Entity Definition",
                                "+Entity Attribute Name",
                                "+Entity Attribute Is PK",
                                "+Entity Child Relationship Parent to Child Phrase",
                                "+Entity Child Relationship Parent Entity Name"};
        std::vector<int> columns;
        for (const char* title : titles) {
            int found = -1;
            for (int c = 0; c < rtm_get_ncols(t); ++c) {
                std::string name = rtm_col_name(t, c);
                name.erase(0, name.find_first_not_of("{}|"));
                if (name == title) found = c;
            }
            if (found < 0) {
                std::fprintf(stderr, "bench_report: no column %s\n", title);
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
            for (int c = 0; c < 6; ++c) {
                const unsigned char* text = sqlite3_column_text(query, c);
                values.push_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(values);
        }
        sqlite3_reset(query);
        return rows;
    }
};

Fixture& TheFixture() {
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        const std::vector<Row> runner = f->RunnerRows();
        const std::vector<Row> sqlite = f->SqliteRows();
        if (runner != sqlite || runner.empty()) {
            std::fprintf(stderr,
                         "bench_report: the runner gave %zu rows, SQLite %zu, and they differ\n",
                         runner.size(), sqlite.size());
            for (size_t i = 0; i < runner.size() && i < sqlite.size(); ++i) {
                if (runner[i] == sqlite[i]) continue;
                std::fprintf(stderr,
                             "row %zu: runner [%s|%s|%s|%s|%s|%s] sqlite [%s|%s|%s|%s|%s|%s]\n", i,
                             runner[i][0].c_str(), runner[i][1].c_str(), runner[i][2].c_str(),
                             runner[i][3].c_str(), runner[i][4].c_str(), runner[i][5].c_str(),
                             sqlite[i][0].c_str(), sqlite[i][1].c_str(), sqlite[i][2].c_str(),
                             sqlite[i][3].c_str(), sqlite[i][4].c_str(), sqlite[i][5].c_str());
                break;
            }
            std::abort();
        }
        return f;
    }();
    return *fixture;
}

void BM_EntityReport_Runner(benchmark::State& state) {
    Fixture& f = TheFixture();
    size_t rows = 0;
    for (auto _ : state) {
        const HRTM t = f.Run();
        rows = rtm_get_nrows(t);
        rtm_delete(t);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
}

void BM_EntityReport_Sqlite(benchmark::State& state) {
    Fixture& f = TheFixture();
    size_t rows = 0;
    for (auto _ : state) {
        rows = f.SqliteRows().size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
}

BENCHMARK(BM_EntityReport_Runner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntityReport_Sqlite)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
