// Speed of the report runner beside SQLite answering the same rows by joins, in the same run,
// over the same generated model of 5,000 entities (four owned attributes each, one of them the
// key; every entity but the first is the child of a non-identifying relationship from the
// entity before it, whose key migrates into it). The entity report shows each entity's name
// and definition with two sub-reports side by side: its attributes (name, key mark) and the
// relationships in which it is the child (verb phrase, parent's name). SQLite holds the same
// entities, attributes (the migrated ones included, as the model derives them) and
// relationships and builds the same rows with window functions and outer joins. Before timing,
// both results are compared row by row; a difference stops the benchmark.
// A short run (short_run.h) builds a model of 200 entities.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "report_bench.h"
#include "short_run.h"

namespace {

using namespace report_bench;

const int kEntities = bench::Size(5000, 200);
constexpr int kOwned = 4;

std::string AttributeName(int i, int a) {
    return EntityName(i) + (a == 0 ? " Id" : " Attr " + std::to_string(a));
}

std::string Phrase(int i) {
    return "precedes " + std::to_string(i);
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
    return text + "], " + ChainedRelationships(kEntities, Phrase) + "}";
}

// The runner's titles keep their edit markup; the row-group marks before them are dropped.
bool SameTitle(const std::string& columnTitle, const std::string& title) {
    const size_t at = columnTitle.find_first_not_of("{}|");
    return at != std::string::npos && columnTitle.compare(at, std::string::npos, title) == 0;
}

struct EntityReportBench : ReportBench {
    EntityReportBench() : ReportBench("bench_report", ModelText(), ROCT_ENTITY, 174) {
        Select({"Name"});
        Select({"Definition"});
        Select({"Attribute", "Name"});
        Select({"Attribute", "Is PK"});
        Select({"Child Relationship", "Parent to Child Phrase"});
        Select({"Child Relationship", "Parent Entity", "Name"});

        Exec("CREATE TABLE entity(id INTEGER PRIMARY KEY, name TEXT, def TEXT);"
             "CREATE TABLE attribute(entity_id INTEGER, ord INTEGER, name TEXT, is_pk INTEGER);"
             "CREATE TABLE relationship(ord INTEGER, parent INTEGER, child INTEGER, phrase TEXT);"
             "CREATE INDEX attribute_entity ON attribute(entity_id, ord);"
             "CREATE INDEX relationship_child ON relationship(child, ord);"
             "BEGIN");
        {
            Insert entity(Db(), "INSERT INTO entity VALUES(?, ?, ?)");
            Insert attribute(Db(), "INSERT INTO attribute VALUES(?, ?, ?, ?)");
            Insert relationship(Db(), "INSERT INTO relationship VALUES(?, ?, ?, ?)");
            for (int i = 0; i < kEntities; ++i) {
                entity.Int(i)
                    .Text(EntityName(i))
                    .Text("Definition of entity " + std::to_string(i))
                    .Step();
                // The owned attributes, then the parent's key that migrates in.
                for (int k = 0; k < kOwned + (i > 0 ? 1 : 0); ++k)
                    attribute.Int(i)
                        .Int(k)
                        .Text(k < kOwned ? AttributeName(i, k) : AttributeName(i - 1, 0))
                        .Int(k == 0 ? 1 : 0)
                        .Step();
                if (i > 0) relationship.Int(i).Int(i - 1).Int(i).Text(Phrase(i)).Step();
            }
        }
        Exec("COMMIT");
        Prepare(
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
            " ORDER BY e.name COLLATE NOCASE, keys.k");
    }

    std::vector<Row> RunnerRows() {
        return ReportBench::RunnerRows({"+^ut1<EDITING REPORT>^ue1.2.3Entity Name",
                                        "+^ut1<EDITING REPORT>^ue1.4.4Entity Definition",
                                        "+Entity Attribute Name", "+Entity Attribute Is PK",
                                        "+Entity Child Relationship Parent to Child Phrase",
                                        "+Entity Child Relationship Parent Entity Name"},
                                       SameTitle);
    }
};

void BM_EntityReport_Runner(benchmark::State& state) {
    TimeRunner<EntityReportBench>(state);
}

void BM_EntityReport_Sqlite(benchmark::State& state) {
    TimeSqlite<EntityReportBench>(state);
}

BENCHMARK(BM_EntityReport_Runner)->Unit(benchmark::kMillisecond)->Apply(bench::Short);
BENCHMARK(BM_EntityReport_Sqlite)->Unit(benchmark::kMillisecond)->Apply(bench::Short);

} // namespace

int main(int argc, char** argv) {
    return bench::RunProgram(argc, argv);
}
