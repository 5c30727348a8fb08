// Named queries take what they declare: the unit loaders' queries read the unit (:6) and the
// version it was loaded at (:7) from the parameter object or from a handle, a text is never read
// as an id nor an id as a text; and QVEndAllSessions weighs the caller's rights in the repository
// it is given. The attribute query names the relationship an attribute migrated through.
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvobject.h"
#include "objmodel/qvquery.h"
#include "objmodel/qvrepo.h"

namespace omtest {
namespace {

class QueriesTest : public RepoTest {
  protected:
    // A new session of alice over the seeded repository, with the "Orders" diagram allocated
    // closed and set for a full load (version 0).
    void OpenOrdersForAFullLoad() {
        QVShutdown();
        repo = Session("alice", kAlicePassword);
        r = dynamic_cast<CQVRepository*>(CQVObject::Deref(repo, QV_CLASS_ANY));
        ASSERT_EQ(QVObjectAllocateClosed(ids["orders"], repo, &hOrders), 0);
        orders = CQVObject::Deref(hOrders, QV_CLASS_ANY);
        orders->SetVersion(0);
    }
    HQVOBJ repo = 0, hOrders = 0;
    CQVRepository* r = nullptr;
    CQVObject* orders = nullptr;
};

std::set<std::string> Names(HRTM t, const char* column = "Name") {
    std::set<std::string> out;
    for (UINT r = 0; t && r < rtm_get_nrows(t); ++r)
        out.insert(reinterpret_cast<const char*>(
            rtm_row_val(rtm_col_index(t, column), rtm_nth_row(t, r))));
    return out;
}

long Cell(HRTM t, const char* column) {
    return static_cast<long>(rtm_row_val(rtm_col_index(t, column), rtm_nth_row(t, 0)));
}

TEST_P(QueriesTest, UnitQueriesTakeTheUnitAndTheVersion) {
    SeedSales();
    ASSERT_NO_FATAL_FAILURE(OpenOrdersForAFullLoad());

    HRTM t = 0;
    ASSERT_EQ(CQVObject::ServerExecuteQuery("Diagram Get Entities", nullptr, &t, 1, orders, r,
                                            nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(Names(t), (std::set<std::string>{"Customer", "Order", "Order Line"}));
    rtm_delete(t);
    // Loaded now: nothing changed since; a rename changes one entity.
    orders->SetVersion(std::stoll(Rows("SELECT MAX(change_seq) FROM qv_object")));
    ASSERT_EQ(CQVObject::ServerExecuteQuery("Diagram Get Entities", nullptr, &t, 1, orders, r,
                                            nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(rtm_get_nrows(t), 0u);
    rtm_delete(t);
    HQVOBJ hOrder = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["order"], repo, &hOrder), 0);
    ASSERT_EQ(QVObjectRename(hOrder, "Purchase"), 0);
    ASSERT_EQ(CQVObject::ServerExecuteQuery("Diagram Get Entities", nullptr, &t, 1, orders, r,
                                            nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(Names(t), (std::set<std::string>{"Purchase"}));
    rtm_delete(t);

    // Through the C API with an id: the whole unit.
    t = QVQueryExecute(repo, "Diagram Get Properties", ids["orders"], nullptr, 5);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(Cell(t, "DBMS_Id"), 1);
    EXPECT_EQ(Cell(t, "Client_Id"), 3);
    EXPECT_EQ(Cell(t, "Entity_Count"), 3);
    EXPECT_EQ(Cell(t, "Attribute_Count"), 5);
    EXPECT_EQ(Cell(t, "Feature_Count"), 2);
    rtm_delete(t);
    t = QVQueryExecute(repo, "Diagram Get Attributes", ids["orders"], nullptr, 5);
    EXPECT_EQ(Names(t), (std::set<std::string>{"Id", "Name", "Number", "Date", "Quantity"}));
    if (t) rtm_delete(t);
    t = QVQueryExecute(repo, "Diagram Get Subject Areas", ids["orders"], nullptr, 5);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(Names(t), (std::set<std::string>{"<Main Subject Area>", "Billing"}));
    EXPECT_EQ(rtm_get_nrows(t), 5u) << "a row per member: three in the main area, two in Billing";
    rtm_delete(t);
    t = QVQueryExecute(repo, "Diagram Get Stored Displays", ids["orders"], nullptr, 5);
    EXPECT_EQ(Names(t), (std::set<std::string>{"Display1"}));
    if (t) rtm_delete(t);

    // A text is not an id, an id is not a text.
    t = 0;
    EXPECT_EQ(CQVObject::ServerExecuteQuery("Library Get Contents", "1000", &t, 1, nullptr, r,
                                            nullptr, nullptr, nullptr),
              40);
    EXPECT_EQ(t, 0u);
    EXPECT_EQ(CQVObject::ServerExecuteQuery("Library Trees", nullptr, &t, 1, orders, r, nullptr,
                                            nullptr, nullptr),
              40);
    EXPECT_EQ(t, 0u);
    EXPECT_EQ(CQVObject::ServerExecuteQuery("Diagram Get Entities", "Orders", &t, 1, nullptr, r,
                                            nullptr, nullptr, nullptr),
              40);
    ASSERT_EQ(CQVObject::ServerExecuteQuery("Library Trees", "", &t, 1, nullptr, r, nullptr,
                                            nullptr, nullptr),
              0);
    EXPECT_GT(rtm_get_nrows(t), 5u);
    rtm_delete(t);
    QVObjectDrop(hOrder);
    QVObjectDrop(hOrders);
}

// "Diagram Get Attributes" names the relationship an attribute migrated through (NULL for none,
// and once the relationship is gone); a seed that names a relationship the diagram lacks fails.
// A diagram holds more attributes than a row table's 65,536 rows: the unit loader's query hands
// every one to its callback, in order, and then the end of the rows once. The added ones share
// their place (depth, container and seq), so that the id alone orders them at a page's edge.
TEST_P(QueriesTest, ADiagramLargerThanARowTableReachesTheCallbackWhole) {
    SeedSales();
    const long added = 65600;
    const std::string order = std::to_string(ids["order"]), unit = std::to_string(ids["orders"]);
    ASSERT_EQ(Rows("INSERT INTO qv_object (id, class_id, name, container_id, unit_id, library_id, "
                   "depth, seq, parent_id, origin_id, created_at, change_seq) WITH RECURSIVE "
                   "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                   std::to_string(added) + ") SELECT 2000000 + i, 6, 'Added ' || i, " + order +
                   ", " + unit + ", " + std::to_string(ids["Sales"]) + ", 2, 100, " + order +
                   ", 2000000 + i, 0, 1 FROM n"),
              "");
    ASSERT_NO_FATAL_FAILURE(OpenOrdersForAFullLoad());
    struct Seen {
        long rows = 0;
        bool inOrder = true;
        long lastAdded = 0;
    } seen;
    const QVQUERYROWFUNCTION count = [](HRTMROW row, void* work) {
        Seen& s = *static_cast<Seen*>(work);
        ++s.rows;
        const long id = static_cast<long>(rtm_row_val(0, row));
        if (id > 2000000) {
            s.inOrder = s.inOrder && id == (s.lastAdded ? s.lastAdded + 1 : 2000001);
            s.lastAdded = id;
        }
        return 0;
    };
    ASSERT_EQ(CQVObject::ServerExecuteQuery("Diagram Get Attributes", nullptr, nullptr, 0, orders,
                                            r, count, nullptr, &seen),
              0);
    EXPECT_EQ(seen.rows, 5 + added) << "the five of Orders and the added ones";
    EXPECT_TRUE(seen.inOrder) << "by depth, container, seq and id across the pages";
    EXPECT_EQ(seen.lastAdded, 2000000 + added);
    QVObjectDrop(hOrders);
}

TEST_P(QueriesTest, AttributesNameTheRelationshipTheyMigratedThrough) {
    SeedSales();
    const char* seed = R"({ "libraries": [ { "name": "Links", "diagrams": [ {
        "key": "accounts", "name": "Accounts",
        "relationships": [ { "key": "holds", "name": "Customer holds Account" } ],
        "entities": [ { "key": "account", "name": "Account", "attributes": [
          { "name": "Account Number" },
          { "name": "Customer Id", "relationship": "holds" } ] } ] } ] } ] })";
    objmodel::seed::Builder builder;
    std::string name, owner, error;
    ASSERT_TRUE(objmodel::seed::ReadJsonSeed(seed, &builder, &name, &owner, &error)) << error;
    ASSERT_EQ(builder.Commit(&ids), 0) << builder.Error();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    auto relationships = [&] {
        std::map<std::string, long> out;
        const HRTM t = QVQueryExecute(repo, "Diagram Get Attributes", ids["accounts"], nullptr, 5);
        const int named = rtm_col_index(t, "Name"), through = rtm_col_index(t, "Relationship_Id");
        for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
            const HRTMROW row = rtm_nth_row(t, r);
            out[reinterpret_cast<const char*>(rtm_row_val(named, row))] =
                rtm_is_null(through, row) ? -1 : static_cast<long>(rtm_row_val(through, row));
        }
        if (t) rtm_delete(t);
        return out;
    };
    EXPECT_EQ(relationships(),
              (std::map<std::string, long>{{"Account Number", -1},
                                           {"Customer Id", static_cast<long>(ids["holds"])}}));
    HQVOBJ holds = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["holds"], repo, &holds), 0);
    ASSERT_EQ(QVObjectDelete(holds), 0);
    QVObjectDrop(holds);
    EXPECT_EQ(relationships(),
              (std::map<std::string, long>{{"Account Number", -1}, {"Customer Id", -1}}));

    const char* broken = R"({ "libraries": [ { "name": "Broken", "diagrams": [ {
        "name": "B", "entities": [ { "name": "E", "attributes": [
          { "name": "A", "relationship": "nowhere" } ] } ] } ] } ] })";
    objmodel::seed::Builder refused;
    ASSERT_TRUE(objmodel::seed::ReadJsonSeed(broken, &refused, &name, &owner, &error)) << error;
    EXPECT_NE(refused.Commit(&ids), 0);
    EXPECT_NE(refused.Error().find("Relationship 'nowhere'"), std::string::npos) << refused.Error();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE name = 'Broken'"), "0");
}

// "Diagram Get Properties" counts the diagram's entities, relationships, attributes, physical
// properties and features, and nothing of another unit.
TEST_P(QueriesTest, TheDiagramsPropertiesCountWhatTheDiagramHolds) {
    SeedSales();
    const std::string orders = std::to_string(ids["orders"]);
    const std::string order = std::to_string(ids["order"]), item = std::to_string(ids["item"]);
    // A relationship of Orders, and physical properties on an entity of each diagram.
    Rows("INSERT INTO qv_object (id, class_id, name, container_id, unit_id, library_id, depth, "
         "seq, origin_id, created_at, change_seq) VALUES (3000001, 8, 'Places', " +
         orders + ", " + orders + ", " + std::to_string(ids["Sales"]) + ", 1, 90, 3000001, 0, 1)");
    Rows("INSERT INTO qv_physprop (object_id, prop_id, num_value) VALUES (" + order +
         ", 9101, 1), (" + order + ", 9102, 2), (3000001, 9101, 3), (" + item + ", 9101, 4)");
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    const struct {
        const char* key;
        long entities, relationships, attributes, properties, features;
    } cases[] = {{"orders", 3, 1, 5, 3, 2}, {"stock", 1, 0, 1, 1, 0}};
    for (const auto& c : cases) {
        const HRTM t = QVQueryExecute(repo, "Diagram Get Properties", ids[c.key], nullptr, 5);
        ASSERT_NE(t, 0u) << c.key;
        ASSERT_EQ(rtm_get_nrows(t), 1u) << c.key;
        EXPECT_EQ(Cell(t, "Entity_Count"), c.entities) << c.key;
        EXPECT_EQ(Cell(t, "Relationship_Count"), c.relationships) << c.key;
        EXPECT_EQ(Cell(t, "Attribute_Count"), c.attributes) << c.key;
        EXPECT_EQ(Cell(t, "Physical_Property_Count"), c.properties) << c.key;
        EXPECT_EQ(Cell(t, "Feature_Count"), c.features) << c.key;
        rtm_delete(t);
    }
}

// The property and feature counts of "Diagram Get Properties" are those of a plain join of the
// unit's objects to the rows, whatever the rows' owners: none at all, rows only on the unit's
// smallest and largest ids (the ends of what the rows' owners span), and rows only of the other
// diagram's objects, whose owners span the unit's ids.
TEST_P(QueriesTest, TheDiagramsPropertyAndFeatureCountsHoldWhereverTheRowsLie) {
    SeedSales();
    const std::string orders = std::to_string(ids["orders"]), stock = std::to_string(ids["stock"]);
    auto idOf = [&](const std::string& what) {
        const std::string row = Rows(what);
        return row.substr(0, row.find_first_of("\r\n"));
    };
    const std::string lowest = idOf("SELECT MIN(id) FROM qv_object WHERE unit_id = " + orders);
    const std::string highest = idOf("SELECT MAX(id) FROM qv_object WHERE unit_id = " + orders);
    const std::string stockLow = idOf("SELECT MIN(id) FROM qv_object WHERE unit_id = " + stock);
    // An object of stock placed after every object of orders, so that stock's rows span orders.
    const std::string late = "3000002";
    Rows("INSERT INTO qv_object (id, class_id, name, container_id, unit_id, library_id, depth, "
         "seq, origin_id, created_at, change_seq) VALUES (" +
         late + ", 5, 'Late', " + stock + ", " + stock + ", " + std::to_string(ids["Sales"]) +
         ", 1, 90, " + late + ", 0, 1)");
    auto onto = [](const std::string& table, const std::string& owner, int key) {
        return table == "qv_physprop"
                   ? "INSERT INTO qv_physprop (object_id, prop_id, num_value) VALUES (" + owner +
                         ", " + std::to_string(9100 + key) + ", 1)"
                   : "INSERT INTO qv_feature (object_id, feature_id, display_id) VALUES (" + owner +
                         ", 1, " + std::to_string(key) + ")";
    };
    const struct {
        const char* what;
        std::vector<std::pair<std::string, int>> owners; // owner, key
        long inOrders, inStock;
    } cases[] = {
        {"no rows", {}, 0, 0},
        {"the ends of orders", {{lowest, 1}, {highest, 2}, {highest, 3}}, 3, 0},
        {"stock spanning orders", {{stockLow, 1}, {late, 2}}, 0, 2},
    };
    for (const auto& c : cases) {
        std::string setup = "DELETE FROM qv_physprop; DELETE FROM qv_feature;";
        for (const auto& [owner, key] : c.owners)
            setup +=
                " " + onto("qv_physprop", owner, key) + "; " + onto("qv_feature", owner, key) + ";";
        Rows(setup);
        const HQVOBJ repo = Session("alice", kAlicePassword);
        for (const auto& [unit, expected] :
             {std::pair<std::string, long>{orders, c.inOrders}, {stock, c.inStock}}) {
            const std::string joined = idOf("SELECT COUNT(*) FROM qv_object o JOIN qv_physprop p "
                                            "ON p.object_id = o.id WHERE o.unit_id = " +
                                            unit);
            EXPECT_EQ(joined, std::to_string(expected)) << c.what << " " << unit;
            const HRTM t = QVQueryExecute(repo, "Diagram Get Properties",
                                          static_cast<uintptr_t>(std::stoull(unit)), nullptr, 5);
            ASSERT_NE(t, 0u) << c.what;
            EXPECT_EQ(Cell(t, "Physical_Property_Count"), expected) << c.what << " " << unit;
            EXPECT_EQ(Cell(t, "Feature_Count"), expected) << c.what << " " << unit;
            rtm_delete(t);
        }
        QVShutdown();
    }
}

// Bob administers "Main" but is nobody in "Second", where alice works.
TEST_P(QueriesTest, EndAllSessionsWeighsTheRightsInTheRepositoryGiven) {
    if (kind == Kind::kSqliteFile) GTEST_SKIP() << "a single file holds one repository";
    SeedSales();
    HQVOBJ second = 0;
    QVSetInstalling(1);
    ASSERT_EQ(QVObjectCreate("Second", "Quorvant", 0, 0, &second), 0);
    QVSetInstalling(0);
    if (kind == Kind::kPostgres) {
        ASSERT_EQ(SetQuorvantRoleName(second, "bob"), 0);
    }
    QVObjectDrop(second);
    QVShutdown();
    Rows("UPDATE qv_user SET is_admin = 1 WHERE login_name = 'bob'");
    // Alice's session in "Second", left connected by a second process.
    const std::string out = Shell(
        "OMTEST_PW=" + Quote(kAlicePassword) + " " + std::string(OBJMODEL_BIN_DIR) +
        "/objmodel_writer_helper " + Quote(typeName) + " " + Quote(server) + " " +
        Quote(master.empty() ? "-" : master) + " alice OMTEST_PW / session Second; echo rc=$?");
    ASSERT_NE(out.find("rc=0"), std::string::npos) << out;
    const std::string alices = out.substr(0, out.find('\n'));
    auto secondRows = [&](const std::string& sql) {
        if (kind == Kind::kPostgres) {
            const std::string keep = repoSchema;
            repoSchema = "qvr_2";
            const std::string rows = Rows(sql);
            repoSchema = keep;
            return rows;
        }
        return Shell("sqlite3 " + Quote(server + "/Second.db") + " " + Quote(sql) + " 2>&1");
    };
    const uint32_t aliceThere = static_cast<uint32_t>(
        std::stoul(secondRows("SELECT user_id FROM qv_user WHERE login_name = 'alice'")));

    const HQVOBJ main = Session("bob", kBobPassword);
    const HQVOBJ other = QVObjectSelect(list, 1);
    ASSERT_STREQ(QVObjectName(other), "Second");
    EXPECT_EQ(QVEndAllSessions(other, aliceThere), 38);
    EXPECT_EQ(secondRows("SELECT session_id FROM qv_session"), alices);
    EXPECT_EQ(QVEndAllSessions(other, 0), 0) << "bob's own login has none there";
    EXPECT_EQ(secondRows("SELECT session_id FROM qv_session"), alices);
    // In "Main" bob is an administrator.
    EXPECT_EQ(QVEndAllSessions(main, ids["Alice"]), 0);
}

// Every named query runs and gives a table (maybe without rows) when it gets what it takes: a
// unit's handle serves as the id and the unit, and the look-up names a library and a diagram.
// A statement that binds other than one value per marker, or that its query does not find,
// gives none.
TEST_P(QueriesTest, EveryNamedQueryRunsWithWhatItTakes) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    HQVOBJ hOrders = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["orders"], repo, &hOrders), 0);
    static std::string library;
    library = std::to_string(ids["Sales"]);
    const QVPARAMLOOKUP lookup = [](void*, const char* name, char* buffer, int size) {
        const std::string value = std::strcmp(name, "%Library_Id") == 0     ? library
                                  : std::strcmp(name, "%Diagram_Name") == 0 ? "Orders"
                                                                            : "0";
        if (static_cast<int>(value.size()) >= size) return 0;
        std::memcpy(buffer, value.c_str(), value.size() + 1);
        return 1;
    };
    for (const char* const* name = QVQueryNames(); *name; ++name) {
        if (std::strcmp(*name, QVQ_LIBRARY_TREES) == 0) continue; // takes a variant's text
        const HRTM t = QVQueryExecute(repo, *name, hOrders, lookup, 5);
        EXPECT_NE(t, 0u) << *name;
        if (t) rtm_delete(t);
    }
    QVObjectDrop(hOrders);
}

// The columns of a table as "name:type", in order.
std::vector<std::string> Shape(HRTM t) {
    std::vector<std::string> out;
    for (int c = 0; c < rtm_get_ncols(t); ++c)
        out.push_back(std::string(rtm_col_name(t, c)) + ":" + std::to_string(rtm_col_type(t, c)));
    return out;
}

// A unit loader's table, whole (returned) or a page at a time (to a row function), holds the
// columns its query declares, in order, named and typed as declared, whatever the server reports
// (a 16-bit flag comes as a 32-bit number, names come in lower case from PostgreSQL), and
// nothing of the keys its pages are read by; its values read in those types.
TEST_P(QueriesTest, UnitLoaderTablesHaveTheDeclaredColumnsWholeAndByPage) {
    SeedSales();
    ASSERT_NO_FATAL_FAILURE(OpenOrdersForAFullLoad());
    const std::string i16 = ":" + std::to_string(RTM_INT16), i32 = ":" + std::to_string(RTM_INT32),
                      text = ":" + std::to_string(RTM_STRING);
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {"Diagram Get Entities",
         {"Id" + i32, "Name" + text, "Hidden" + i16, "Derived" + i16, "Description" + text}},
        {"Diagram Get Attributes",
         {"Id" + i32, "Entity_Id" + i32, "Name" + text, "Relationship_Id" + i32,
          "Description" + text}},
        {"Diagram Get Subject Areas",
         {"Id" + i32, "Name" + text, "Description" + text, "Member_Id" + i32}},
        {"Diagram Get Stored Displays",
         {"Id" + i32, "Name" + text, "Subject_Area_Id" + i32, "Description" + text}},
        {"Diagram Get Properties",
         {"DBMS_Id" + i32, "Client_Id" + i32, "Entity_Count" + i32, "Relationship_Count" + i32,
          "Attribute_Count" + i32, "Physical_Property_Count" + i32, "Feature_Count" + i32}},
    };
    struct Paged {
        std::vector<std::string> shape;
        std::set<std::string> ids; // "id/relationship or -1" of each row
    };
    for (const auto& [query, declared] : cases) {
        SCOPED_TRACE(query);
        const HRTM whole = QVQueryExecute(repo, query, hOrders, nullptr, 5);
        ASSERT_NE(whole, 0u);
        EXPECT_EQ(Shape(whole), declared);
        EXPECT_STREQ(rtm_name(whole), query);
        std::set<std::string> wholeIds;
        for (UINT row = 0; row < rtm_get_nrows(whole); ++row) {
            const HRTMROW h = rtm_nth_row(whole, row);
            wholeIds.insert(std::to_string(rtm_row_val(0, h)) + "/" +
                            (rtm_is_null(3, h) ? "-1" : std::to_string(rtm_row_val(3, h))));
        }
        rtm_delete(whole);
        Paged paged;
        const QVQUERYROWFUNCTION take = [](HRTMROW row, void* work) {
            Paged& p = *static_cast<Paged*>(work);
            if (p.shape.empty()) p.shape = Shape(rtm_get_hrtm(row));
            p.ids.insert(std::to_string(rtm_row_val(0, row)) + "/" +
                         (rtm_is_null(3, row) ? "-1" : std::to_string(rtm_row_val(3, row))));
            return 0;
        };
        ASSERT_EQ(CQVObject::ServerExecuteQuery(query, nullptr, nullptr, 0, orders, r, take,
                                                nullptr, &paged),
                  0);
        if (!wholeIds.empty()) {
            EXPECT_EQ(paged.shape, declared);
        }
        EXPECT_EQ(paged.ids, wholeIds);
    }
    QVObjectDrop(hOrders);
}

INSTANTIATE_TEST_SUITE_P(Kinds, QueriesTest, AllKinds(), KindName);

} // namespace
} // namespace omtest
