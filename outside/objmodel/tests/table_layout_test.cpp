// The physical layout of the tables read by key: on SQLite the object's id is the rowid and the
// property, text, member and feature rows are kept in their key's order, for a new repository
// and for one made before (its rows kept whole, also when the rebuild fails at any of its
// writes); PostgreSQL keeps its tables as they are.
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvprop.h"
#include "units_fixture.h"

namespace omtest {
namespace {

// A table the layout step rebuilds: its columns, its key (the order of a dump), whether SQLite
// keeps its rows in key order, and its declaration and indexes as an older repository has them.
struct Table {
    const char* name;
    std::vector<const char*> columns;
    const char* key;
    bool clustered;
    const char* olderDeclaration;
    std::vector<const char*> olderIndexes;
};

const std::vector<Table>& Tables() {
    static const std::vector<Table> tables = {
        {"qv_object",
         {"id",          "class_id",   "name",       "container_id", "unit_id",     "library_id",
          "depth",       "seq",        "parent_id",  "parent_rel",   "origin_id",   "type_code",
          "is_template", "is_archive", "is_hidden",  "is_derived",   "description", "created_at",
          "created_by",  "updated_at", "updated_by", "change_seq",   "lock_session"},
         "id",
         false,
         "(id BIGINT PRIMARY KEY, class_id INTEGER NOT NULL, name TEXT NOT NULL, container_id "
         "BIGINT NOT NULL DEFAULT 0, unit_id BIGINT NOT NULL DEFAULT 0, library_id BIGINT NOT "
         "NULL DEFAULT 0, depth INTEGER NOT NULL DEFAULT 0, seq INTEGER NOT NULL DEFAULT 0, "
         "parent_id BIGINT NOT NULL DEFAULT 0, parent_rel INTEGER NOT NULL DEFAULT 0, origin_id "
         "BIGINT NOT NULL, type_code INTEGER NOT NULL DEFAULT 0, is_template INTEGER NOT NULL "
         "DEFAULT 0, is_archive INTEGER NOT NULL DEFAULT 0, is_hidden INTEGER NOT NULL DEFAULT "
         "0, is_derived INTEGER NOT NULL DEFAULT 0, description TEXT, created_at BIGINT NOT "
         "NULL, created_by TEXT, updated_at BIGINT, updated_by TEXT, change_seq BIGINT NOT NULL, "
         "lock_session BIGINT)",
         {"qv_object_container (container_id)", "qv_object_unit (unit_id, depth, seq, id)",
          "qv_object_unit_class (unit_id, class_id, depth, seq, id)",
          "qv_object_class (class_id, container_id)", "qv_object_parent (parent_id)",
          "qv_object_origin (origin_id)", "qv_object_library (library_id)",
          "qv_object_lock (lock_session)"}},
        {"qv_physprop",
         {"object_id", "prop_id", "num_value", "text_value", "ref_id"},
         "object_id, prop_id",
         true,
         "(object_id BIGINT NOT NULL, prop_id INTEGER NOT NULL, num_value BIGINT, text_value "
         "TEXT, ref_id BIGINT, PRIMARY KEY (object_id, prop_id))",
         {"qv_physprop_ref (ref_id)"}},
        {"qv_textprop",
         {"object_id", "prop_id", "value"},
         "object_id, prop_id",
         true,
         "(object_id BIGINT NOT NULL, prop_id INTEGER NOT NULL, value TEXT NOT NULL, PRIMARY KEY "
         "(object_id, prop_id))",
         {}},
        {"qv_member",
         {"sa_id", "member_id"},
         "sa_id, member_id",
         true,
         "(sa_id BIGINT NOT NULL, member_id BIGINT NOT NULL, PRIMARY KEY (sa_id, member_id))",
         {"qv_member_member (member_id)"}},
        {"qv_feature",
         {"object_id", "feature_id", "display_id", "x1", "y1", "x2", "y2", "texts"},
         "object_id, feature_id, display_id",
         true,
         "(object_id BIGINT NOT NULL, feature_id INTEGER NOT NULL, display_id BIGINT NOT NULL, "
         "x1 INTEGER, y1 INTEGER, x2 INTEGER, y2 INTEGER, texts TEXT, PRIMARY KEY (object_id, "
         "feature_id, display_id))",
         {"qv_feature_display (display_id)"}},
    };
    return tables;
}

// Lengths of the stored texts: empty, short, around a page's share of a row, beyond a page, many
// pages.
const int kTextLengths[] = {0, 1, 17, 500, 1100, 4000, 4097, 20000, 150000};

class TableLayoutTest : public UnitsTest {
  protected:
    // Every row of the rebuilt tables, each value quoted with its storage class, in key order.
    std::string Dump() {
        std::string out;
        for (const Table& t : Tables()) {
            std::string cells;
            for (const char* c : t.columns)
                cells += std::string(cells.empty() ? "" : " || '|' || ") + "quote(" + c +
                         ") || ':' || typeof(" + c + ")";
            out += std::string(t.name) + "\n" +
                   Rows("SELECT " + cells + " FROM " + t.name + " ORDER BY " + t.key) + "\n";
        }
        return out;
    }

    // On SQLite: each table's layout, "clustered" (kept in key order, the id the rowid) or
    // "older" (rows by a hidden rowid, the key a second B-tree).
    std::string Layout() {
        std::string out;
        for (const Table& t : Tables()) {
            const std::string name = t.name;
            const std::string separate =
                Rows("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = '" +
                     name + "' AND name LIKE 'sqlite_autoindex%'");
            const std::string withoutRowid =
                Rows("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '" + name +
                     "' AND sql LIKE '%WITHOUT ROWID'");
            const bool clustered =
                separate == "0" && (t.clustered ? withoutRowid == "1" : withoutRowid == "0");
            out += name + (clustered ? " clustered\n" : " older\n");
        }
        return out;
    }
    std::string Expected(const char* layout) {
        std::string out;
        for (const Table& t : Tables())
            out += std::string(t.name) + " " + layout + "\n";
        return out;
    }

    // Gives the seeded "Orders" objects property and text rows of every length, a property row
    // without values, a member row and feature rows, so that every column holds values and NULLs.
    void AddRowsOfEveryLength() {
        const std::string orders = std::to_string(ids["orders"]);
        const std::string physical =
            std::to_string(repository->GetPhysicalPropId("ZLDefinitionString", -1));
        ASSERT_NE(physical, "0");
        const std::string objects = "SELECT id, ROW_NUMBER() OVER (ORDER BY id) AS n FROM "
                                    "qv_object WHERE unit_id = " +
                                    orders + " AND id <> unit_id";
        ASSERT_GE(std::stoul(Rows("SELECT COUNT(*) FROM (" + objects + ")")),
                  std::size(kTextLengths) + 1);
        std::string lengths;
        for (size_t i = 0; i < std::size(kTextLengths); ++i)
            lengths += std::string(i ? " UNION ALL " : "") + "SELECT " + std::to_string(i + 1) +
                       " AS n, " + std::to_string(kTextLengths[i]) + " AS len";
        const std::string text = "substr(hex(randomblob(l.len)), 1, l.len)";
        const std::string made = Rows(
            "DELETE FROM qv_physprop WHERE prop_id = " + physical +
            "; DELETE FROM qv_textprop "
            "WHERE prop_id = 3 AND object_id IN (SELECT id FROM (" +
            objects +
            ")); "
            "INSERT INTO qv_physprop (object_id, prop_id, num_value, text_value, ref_id) SELECT "
            "o.id, " +
            physical + ", NULL, " + text + ", NULL FROM (" + objects + ") o JOIN (" + lengths +
            ") l ON l.n = o.n; "
            "INSERT INTO qv_textprop (object_id, prop_id, value) SELECT o.id, 3, " +
            text + " FROM (" + objects + ") o JOIN (" + lengths +
            ") l ON l.n = o.n; "
            "INSERT INTO qv_physprop (object_id, prop_id, num_value, text_value, ref_id) SELECT "
            "id, 9999, NULL, NULL, NULL FROM (" +
            objects + ") WHERE n = " + std::to_string(std::size(kTextLengths) + 1) +
            "; "
            "INSERT INTO qv_member (sa_id, member_id) SELECT " +
            orders + ", id FROM (" + objects +
            ") WHERE n <= 3 AND NOT EXISTS (SELECT 1 FROM qv_member WHERE sa_id = " + orders +
            " AND member_id = id); "
            "INSERT INTO qv_feature (object_id, feature_id, display_id, x1, y1, x2, y2, texts) "
            "SELECT o.id, 1, " +
            orders + ", 10, 20, NULL, NULL, " + text + " FROM (" + objects + ") o JOIN (" +
            lengths +
            ") l ON l.n = o.n WHERE l.n <= 4; "
            "SELECT COUNT(*) FROM qv_physprop WHERE text_value IS NOT NULL AND prop_id = " +
            physical);
        ASSERT_EQ(made, std::to_string(std::size(kTextLengths)));
    }

    // Rebuilds the five tables as an older repository (schema 5) declared them, rows and
    // indexes as they were.
    void MakeOlder() {
        std::string sql;
        for (const Table& t : Tables()) {
            const std::string name = t.name;
            sql += "CREATE TABLE older_" + name + " " + t.olderDeclaration +
                   "; INSERT INTO older_" + name + " SELECT * FROM " + name + "; DROP TABLE " +
                   name + "; ALTER TABLE older_" + name + " RENAME TO " + name + "; ";
            for (const std::string index : t.olderIndexes) {
                // "name (columns)": the table goes between.
                const size_t space = index.find(' ');
                sql += "CREATE INDEX " + index.substr(0, space) + " ON " + name +
                       index.substr(space) + "; ";
            }
        }
        ASSERT_EQ(Rows(sql + "UPDATE qv_meta SET value = '5' WHERE key = 'schema'"), "");
        ASSERT_EQ(Layout(), Expected("older"));
    }

    // A seeded repository with texts of every length, closed and turned back to schema 5.
    void MakeOlderRepositoryWithRowsOfEveryLength() {
        BeginSeeded();
        AddRowsOfEveryLength();
        CloseAll();
        DropList();
        QVShutdown();
        MakeOlder();
    }

    // The texts stored for the "Orders" objects, read back through a load of the unit.
    void ExpectLoadedTextsAsStored() {
        Begin("alice", kAlicePassword);
        CQVObject* orders = Open("orders", false);
        ASSERT_NE(orders, nullptr);
        CQVPersistenceUnit* unit = dynamic_cast<CQVPersistenceUnit*>(orders);
        ASSERT_NE(unit, nullptr);
        const long definition = CQVObject::GetPropertyId("Definition");
        size_t physical = 0, texts = 0;
        CQVIterator* it = orders->GetIterator(QV_ITER_CONTENTS, -1);
        for (CQVObject* o = it->GetFirst(0); o; o = it->GetNext()) {
            const std::string id = std::to_string(o->GetId());
            const std::string stored =
                Rows("SELECT text_value FROM qv_physprop WHERE prop_id = (SELECT prop_id FROM "
                     "qv_property WHERE name = 'ZLDefinitionString') AND object_id = " +
                     id);
            if (CQVProperty* p = o->FindProperty("ZLDefinitionString")) {
                EXPECT_EQ(std::string(p->GetText()), stored) << id;
                ++physical;
                delete p;
            }
            char* text = nullptr;
            if (unit->GetTextProp(o, definition, QV_PROP_TEXTPTR, 0, &text) == 0 && text) {
                EXPECT_EQ(
                    std::string(text),
                    Rows("SELECT value FROM qv_textprop WHERE prop_id = 3 AND object_id = " + id))
                    << id;
                ++texts;
            }
        }
        delete it;
        EXPECT_GE(physical, std::size(kTextLengths));
        EXPECT_GE(texts, std::size(kTextLengths));
        CloseAll();
        DropList();
        QVShutdown();
    }

    // Connects and uses the repository, which runs its upgrade steps; 0 when both succeed.
    KDMRC UseRepository() {
        KDMRC rc = Start("alice", kAlicePassword);
        if (rc == 0) rc = QVUseRepositoryDB(Repo());
        DropList();
        QVShutdown();
        return rc;
    }
};

// A new repository has the layout from the start; look-ups by id and a span's rows are one
// search of one B-tree. PostgreSQL keeps its tables and moves to the same schema value.
TEST_P(TableLayoutTest, ANewRepositoryKeepsItsRowsByKey) {
    SeedSales();
    QVShutdown();
    EXPECT_EQ(Rows("SELECT value FROM qv_meta WHERE key = 'schema'"), "8");
    if (kind == Kind::kPostgres) {
        EXPECT_EQ(Rows("SELECT data_type FROM information_schema.columns WHERE table_schema = "
                       "'qvr_1' AND table_name = 'qv_object' AND column_name = 'id'"),
                  "bigint");
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = 'qvr_1' AND indexname "
                       "IN ('qv_object_pkey', 'qv_physprop_pkey', 'qv_textprop_pkey', "
                       "'qv_member_pkey', 'qv_feature_pkey')"),
                  "5");
        return;
    }
    EXPECT_EQ(Layout(), Expected("clustered"));
    EXPECT_EQ(Rows("SELECT type || '|' || pk FROM pragma_table_info('qv_object') WHERE name = "
                   "'id'"),
              "INTEGER|1");
    const std::string byId = Rows("EXPLAIN QUERY PLAN SELECT name FROM qv_object WHERE id = 5");
    EXPECT_NE(byId.find("USING INTEGER PRIMARY KEY"), std::string::npos) << byId;
    const std::string span =
        Rows("EXPLAIN QUERY PLAN SELECT object_id, prop_id, num_value, text_value, ref_id FROM "
             "qv_physprop WHERE object_id BETWEEN 5 AND 9 ORDER BY object_id, prop_id");
    EXPECT_NE(span.find("USING PRIMARY KEY (object_id>? AND object_id<?)"), std::string::npos)
        << span;
    EXPECT_EQ(span.find("TEMP B-TREE"), std::string::npos) << span;
}

// A repository of schema 5 is rebuilt at its next use: every row of every rebuilt table is kept
// with its values and their storage classes (texts of every length, NULLs), the secondary
// indexes are there, and a load reads the texts as stored.
TEST_P(TableLayoutTest, AnOlderRepositoryIsRebuiltWithEveryRowKept) {
    if (kind == Kind::kPostgres) GTEST_SKIP() << "PostgreSQL keeps its tables";
    MakeOlderRepositoryWithRowsOfEveryLength();
    const std::string before = Dump();
    ASSERT_EQ(UseRepository(), 0);
    EXPECT_EQ(Rows("SELECT value FROM qv_meta WHERE key = 'schema'"), "8");
    EXPECT_EQ(Layout(), Expected("clustered"));
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                   "('qv_object_container', 'qv_object_unit', 'qv_object_unit_class', "
                   "'qv_object_class', 'qv_object_parent', 'qv_object_origin', "
                   "'qv_object_library', 'qv_object_lock', 'qv_physprop_ref', "
                   "'qv_member_member', 'qv_feature_display')"),
              "11");
    EXPECT_EQ(Rows("PRAGMA integrity_check"), "ok");
    ExpectLoadedTextsAsStored();
}

// The rebuild failing at its 1st, 2nd, ... write leaves the older tables whole, rows and schema
// value as they were; the next use runs it again, until it succeeds with every row kept.
TEST_P(TableLayoutTest, ARebuildFailingAtAnyWriteLeavesTheOlderTablesAndRunsAgain) {
    if (kind == Kind::kPostgres) GTEST_SKIP() << "PostgreSQL keeps its tables";
    MakeOlderRepositoryWithRowsOfEveryLength();
    const std::string before = Dump();
    long failing = 1;
    for (; failing < 400; ++failing) {
        QVTestFailAfterWrites(failing);
        const KDMRC rc = UseRepository();
        QVTestFailAfterWrites(0);
        if (rc == 0) break;
        ASSERT_EQ(Rows("SELECT value FROM qv_meta WHERE key = 'schema'"), "5") << failing;
        ASSERT_EQ(Layout(), Expected("older")) << failing;
        ASSERT_EQ(Dump(), before) << failing;
    }
    // Each table's rebuild is four statements (create, copy, drop, rename) and its indexes.
    size_t statements = 0;
    for (const Table& t : Tables())
        statements += 4 + t.olderIndexes.size();
    EXPECT_GT(failing, static_cast<long>(statements)) << "each statement of the rebuild failed";
    EXPECT_EQ(Rows("SELECT value FROM qv_meta WHERE key = 'schema'"), "8");
    EXPECT_EQ(Layout(), Expected("clustered"));
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Rows("PRAGMA integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Kinds, TableLayoutTest, AllKinds(), KindName);

} // namespace
} // namespace omtest
