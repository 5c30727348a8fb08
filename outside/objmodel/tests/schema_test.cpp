// The schema as upgraded: any-class properties under class id 0 with class rows winning, the
// lookup indexes and the unit-and-class index (on PostgreSQL in the index tablespace, also when
// an older repository is upgraded), and server scripts that keep quoted text whole.
#include "fixture.h"
#include "objmodel/qvrepo.h"

namespace omtest {
namespace {

using SchemaTest = RepoTest;

const char* const kIndexes[] = {"qv_member_member", "qv_feature_display", "qv_physprop_ref",
                                "qv_object_parent", "qv_object_origin",   "qv_object_library",
                                "qv_object_lock",   "qv_lock_session",    "qv_access_session",
                                "qv_deletion_unit", "qv_object_unit",     "qv_object_unit_class",
                                "qv_object_class"};

std::string IndexList() {
    std::string out;
    for (const char* i : kIndexes)
        out += std::string(out.empty() ? "" : ", ") + "'" + i + "'";
    return out;
}

TEST_P(SchemaTest, AnyClassPropertiesHaveClassZeroAndAClassRowWins) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_property WHERE class_id = 65535"), "0");
    EXPECT_EQ(Rows("SELECT prop_id || '|' || class_id || '|' || kind FROM qv_property WHERE "
                   "name = 'Name'"),
              "1|0|2")
        << "one row is the name: the row column and the physical text";
    EXPECT_EQ(Rows("SELECT value FROM qv_meta WHERE key = 'schema'"), "8");
    // A class of its own "Name" (written as an independent client would).
    Rows("INSERT INTO qv_property (prop_id, name, class_id, kind) VALUES (9001, 'Name', 5, 2)");
    EXPECT_EQ(QVGetPropertyIdForClass(repo, 5, "Name"), 9001);
    EXPECT_EQ(QVGetPropertyIdForClass(repo, 6, "Name"), 1);
    EXPECT_EQ(QVGetPropertyIdForClass(repo, 0, "Definition"), 3);
    CQVRepository* r = dynamic_cast<CQVRepository*>(CQVObject::Deref(repo, QV_CLASS_ANY));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetPhysicalPropId("Name", 5), 9001);
    EXPECT_EQ(r->GetPhysicalPropId("Name", 6), 1);
    EXPECT_EQ(r->GetPhysicalPropId("Definition", 6), 0) << "a text property is not physical";
}

TEST_P(SchemaTest, LookupIndexesExist) {
    SeedSales();
    QVShutdown();
    const std::string sql =
        kind == Kind::kPostgres
            ? "SELECT COUNT(*) FROM pg_indexes WHERE schemaname = 'qvr_1' AND indexname IN (" +
                  IndexList() + ")"
            : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN (" +
                  IndexList() + ")";
    EXPECT_EQ(Rows(sql), std::to_string(std::size(kIndexes)));
    // The deletes and the session queries use them; a unit's rows come in the unit index's order
    // (depth, container, sequence, id) without a sort.
    if (kind != Kind::kPostgres) {
        EXPECT_NE(Rows("EXPLAIN QUERY PLAN SELECT sa_id FROM qv_member WHERE member_id = 5")
                      .find("qv_member_member"),
                  std::string::npos);
        const std::string plan =
            Rows("EXPLAIN QUERY PLAN SELECT id, name FROM qv_object WHERE unit_id = 5 AND id <> 5 "
                 "AND (depth, container_id, seq, id) > (1, 5, 2, 3) ORDER BY depth, container_id, "
                 "seq, id LIMIT 10");
        EXPECT_NE(plan.find("qv_object_unit"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
        // A unit's objects of one class come in load order from the unit-and-class index, and
        // are counted from its entries alone; the unit index would look up every object of the
        // unit in the table for its class.
        const std::string ordered =
            Rows("EXPLAIN QUERY PLAN SELECT id, name FROM qv_object WHERE unit_id = 5 AND "
                 "class_id = 6 AND change_seq > 0 ORDER BY depth, container_id, seq, id");
        EXPECT_NE(ordered.find("USING INDEX qv_object_unit_class (unit_id=? AND class_id=?)"),
                  std::string::npos)
            << ordered;
        EXPECT_EQ(ordered.find("TEMP B-TREE"), std::string::npos) << ordered;
        const std::string counted = Rows(
            "EXPLAIN QUERY PLAN SELECT COUNT(*) FROM qv_object WHERE unit_id = 5 AND class_id = 5");
        EXPECT_NE(counted.find("COVERING INDEX qv_object_unit_class"), std::string::npos)
            << counted;
        // The map's objects (libraries, units, subject areas) come through the class index:
        // no pass over the object table.
        const std::string mapped =
            Rows("EXPLAIN QUERY PLAN SELECT o.id, o.name FROM qv_object o WHERE o.class_id IN "
                 "(SELECT class_id FROM qv_class WHERE kind IN (2, 3) OR class_id = 4)");
        EXPECT_NE(mapped.find("USING INDEX qv_object_class (class_id=?)"), std::string::npos)
            << mapped;
        EXPECT_EQ(mapped.find("SCAN o"), std::string::npos) << mapped;
        // A name among a container's objects of one class is found by both: never by the class
        // alone, which holds every attribute of the repository.
        const std::string named =
            Rows("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM qv_object WHERE class_id = 6 AND "
                 "container_id = 5 AND name = 'A' AND parent_rel = 0 AND id <> 7");
        EXPECT_NE(named.find("USING INDEX qv_object_class (class_id=? AND container_id=?)"),
                  std::string::npos)
            << named;
    } else {
        EXPECT_EQ(Rows("SELECT indexdef LIKE '%(unit_id, depth, container_id, seq, id)' FROM pg_indexes WHERE "
                       "schemaname = 'qvr_1' AND indexname = 'qv_object_unit'"),
                  "t");
    }
}

// PostgreSQL with an index tablespace: the step's indexes live there, for a new repository and
// for one made before the step and upgraded at its next use.
TEST_P(SchemaTest, IndexesOfTheUpgradeLiveInTheIndexTablespace) {
    if (kind != Kind::kPostgres) GTEST_SKIP() << "tablespaces are PostgreSQL's";
    static int counter = 0;
    const std::string base = "qvtx_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    const std::string tables = base + "_t", indexes = base + "_i";
    for (const std::string& space : {tables, indexes}) {
        const std::string location = pgtest::SharedCluster().MakeServerDirectory(space);
        ASSERT_EQ(ExecuteAppServerCommand(
                      PgAdmin(),
                      ("CREATE TABLESPACE " + space + " LOCATION '" + location + "'").c_str(), 0),
                  0);
        ASSERT_EQ(ExecuteAppServerCommand(
                      PgAdmin(), ("GRANT CREATE ON TABLESPACE " + space + " TO alice").c_str(), 0),
                  0);
    }
    QVSetInstalling(1);
    ASSERT_EQ(Start("alice", kAlicePassword), 0);
    HQVOBJ repo = 0;
    ASSERT_EQ(QVObjectCreate((tables + ";" + indexes + ";bob").c_str(), "Quorvant", 0, 0, &repo),
              0);
    QVObjectDrop(repo);
    QVShutdown();
    QVSetInstalling(0);
    const std::string where = "schemaname = 'qvr_1' AND indexname IN (" + IndexList() + ")";
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pg_indexes WHERE " + where + " AND tablespace = '" +
                   indexes + "'"),
              std::to_string(std::size(kIndexes)));
    // As made before the step: no lookup indexes, schema 1.
    std::string drop;
    for (const char* i : kIndexes)
        drop += std::string("DROP INDEX qvr_1.") + i + "; ";
    Rows(drop + "UPDATE qv_meta SET value = '1' WHERE key = 'schema'");
    ASSERT_EQ(Rows("SELECT COUNT(*) FROM pg_indexes WHERE " + where), "0");
    ASSERT_EQ(Start("alice", kAlicePassword), 0);
    EXPECT_EQ(QVUseRepositoryDB(Repo()), 0);
    EXPECT_EQ(Rows("SELECT value FROM qv_meta WHERE key = 'schema'"), "8");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pg_indexes WHERE " + where + " AND tablespace = '" +
                   indexes + "'"),
              std::to_string(std::size(kIndexes)));
    DropList();
    QVShutdown();
    ExecuteAppServerCommand(PgAdmin(),
                            ("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)").c_str(), 0);
    for (const std::string& space : {tables, indexes})
        EXPECT_EQ(ExecuteAppServerCommand(PgAdmin(), ("DROP TABLESPACE " + space).c_str(), 0), 0);
}

// A role whose name holds ";" and a line break is granted whole: the server script is split
// only outside quoted text.
TEST_P(SchemaTest, ScriptsAreNotSplitInsideQuotes) {
    if (kind != Kind::kPostgres) GTEST_SKIP() << "roles are PostgreSQL's";
    const std::string role = "odd;\nrole " + std::to_string(getpid());
    ExecuteAppServerCommand(PgAdmin(), ("DROP ROLE IF EXISTS \"" + role + "\"").c_str(), 0);
    ASSERT_EQ(ExecuteAppServerCommand(PgAdmin(), ("CREATE ROLE \"" + role + "\"").c_str(), 0), 0);
    QVSetInstalling(1);
    ASSERT_EQ(Start("alice", kAlicePassword), 0);
    HQVOBJ repo = 0;
    ASSERT_EQ(QVObjectCreate("Main", "Quorvant", 0, 0, &repo), 0);
    EXPECT_EQ(SetQuorvantRoleName(repo, role.c_str()), 0);
    EXPECT_EQ(Rows("SELECT has_schema_privilege('" + role + "', 'qvr_1', 'USAGE')"), "t");
    QVObjectDrop(repo);
    QVShutdown();
    ExecuteAppServerCommand(PgAdmin(),
                            ("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)").c_str(), 0);
    ExecuteAppServerCommand(PgAdmin(), ("DROP OWNED BY \"" + role + "\"").c_str(), 0);
    ExecuteAppServerCommand(PgAdmin(), ("DROP ROLE IF EXISTS \"" + role + "\"").c_str(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SchemaTest, AllKinds(), KindName);

} // namespace
} // namespace omtest
