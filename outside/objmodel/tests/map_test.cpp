// "Library Trees" per variant on the seeded repository: depth-first order, levels, parent row
// numbers, containers, types, version rows and counts.
#include <cstring>
#include <map>
#include <string>

#include "fixture.h"
#include "objmodel/qvquery.h"

namespace omtest {
namespace {

using MapTest = RepoTest;

// A NULL cell becomes the word "NULL", so expected values can name it in a plain string; a cell
// holding that very text would look the same. The column is looked up by name on each call, and
// the cell is taken as a C string, so this suits text columns only. The result is a copy and
// outlives the table.
std::string Text(HRTM t, const char* column, HRTMROW row) {
    const int c = rtm_col_index(t, column);
    if (rtm_is_null(c, row)) return "NULL";
    return reinterpret_cast<const char*>(rtm_row_val(c, row));
}
// Unlike Text, the cell value itself is the number here, not a pointer. NULL reads as -1, which
// the tests rely on: a library's Entity Count is expected as -1, while an empty diagram's is 0.
long Number(HRTM t, const char* column, HRTMROW row) {
    const int c = rtm_col_index(t, column);
    return rtm_is_null(c, row) ? -1 : static_cast<long>(rtm_row_val(c, row));
}

// Each row as "level name" (two spaces per level), in table order.
std::vector<std::string> Outline(HRTM t) {
    std::vector<std::string> out;
    for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        // Level must not be NULL here: Number would give -1, and 2 * -1 converted to the string's
        // unsigned length makes the constructor throw.
        out.push_back(std::string(2 * Number(t, "Level", row), ' ') + Text(t, "Name", row));
    }
    return out;
}

TEST_P(MapTest, EveryVariantListsItsRowsDepthFirst) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    // The close dialog's variant lists what this session has open.
    HQVOBJ orders = 0;
    // Allocating the handle does not open the object; the open on the next line does. Only Orders
    // is opened, so the close dialog's expected rows hold neither Legacy nor Stock.
    ASSERT_EQ(QVObjectAllocateClosed(ids["orders"], repo, &orders), 0);
    ASSERT_EQ(QVObjectOpen(orders, 0x02), 0);

    // Siblings stand in name order: "Order Handling" comes before "Orders" because the space after
    // "Order" sorts before the "s". The indentation is part of the compared text, so a row at a
    // wrong level fails just as a wrong name does.
    const std::vector<std::string> all = {"Main",     "  Archive",          "    Legacy",
                                          "  Sales",  "    Order Handling", "    Orders",
                                          "    Stock"};
    // The variants filter the units, not the libraries: Archive stays listed where Legacy is left
    // out and nothing is below it. Subject areas and versions add a fourth level, six spaces deep,
    // under their diagram.
    struct Case {
        const char* variant;
        std::vector<std::string> rows;
    } cases[] = {
        {"Repository Map To Diagrams", all},
        {"", all},
        {"Repository Map For Merge Dialog", all},
        {"Repository Map To Diagrams Only",
         {"Main", "  Archive", "    Legacy", "  Sales", "    Orders", "    Stock"}},
        {"Repository Map To Persistence Units",
         {"Main", "  Archive", "  Sales", "    Order Handling"}},
        {"Repository Map To Punit Versions",
         {"Main", "  Archive", "  Sales", "    Order Handling"}},
        {"Repository Map For Open Dialog - Templates Only", {"Main", "  Archive", "  Sales"}},
        {"Repository Map For Close Dialog", {"Main", "  Archive", "  Sales", "    Orders"}},
        {"Repository Map For Open Dialog with Subjects",
         {"Main", "  Archive", "    Legacy", "  Sales", "    Order Handling", "    Orders",
          "      <Main Subject Area>", "      Billing", "    Stock", "      <Main Subject Area>"}},
        {"Repository Map To Versions",
         {"Main", "  Archive", "    Legacy", "  Sales", "    Orders", "      V0: Orders",
          "      V1: Orders", "    Stock"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        // The variant's name travels through the integer argument as a pointer, so the string has
        // to stay alive during the call.
        HRTM t = QVQueryExecute(repo, QVQ_LIBRARY_TREES, reinterpret_cast<uintptr_t>(c.variant),
                                nullptr, 20);
        // No table means nothing to read, so the test ends here instead of passing a zero handle
        // to the row functions below.
        ASSERT_NE(t, 0u);
        EXPECT_EQ(Outline(t), c.rows);
        // Every row follows its parent: the parent row number names the nearest row above of
        // the next lower level, and the container of a subject area is its diagram, of a
        // diagram its library.
        for (UINT r = 1; r < rtm_get_nrows(t); ++r) {
            // The walk starts at row 1, since the root has no parent row to look up. The two range
            // checks come before the number is used as a row index; the upper one also demands
            // that a parent stands above its child.
            const HRTMROW row = rtm_nth_row(t, r);
            const long parentRow = Number(t, "Parent Row Number", row);
            ASSERT_GE(parentRow, 0);
            ASSERT_LT(parentRow, static_cast<long>(r));
            const HRTMROW parent = rtm_nth_row(t, static_cast<UINT>(parentRow));
            EXPECT_EQ(Number(t, "Level", parent) + 1, Number(t, "Level", row));
            // The level check alone would accept a wrong branch. In the versions variant Stock is
            // row 7 at level 2 and Sales, row 3, is its parent; rows 4 to 6 have levels 2, 3 and
            // 3, so none is lower than 2. Were Archive, row 1, named instead, its level 1 would
            // still fit, but Sales at level 1 lies in between and fails here.
            for (long k = parentRow + 1; k < static_cast<long>(r); ++k)
                EXPECT_GE(Number(t, "Level", rtm_nth_row(t, static_cast<UINT>(k))),
                          Number(t, "Level", row));
            const std::string cls = Text(t, "Class", row);
            // A diagram row with a nonzero Parent Rel is a version: its parent row is another
            // diagram while its container is the library, so the two ids differ and the comparison
            // is left out.
            if (cls == "Subject Area" || (cls == "Diagram" && Number(t, "Parent Rel", row) == 0)) {
                EXPECT_EQ(Number(t, "Container", row), Number(t, "Id", parent));
            }
        }
        const HRTMROW root = rtm_nth_row(t, 0);
        EXPECT_EQ(Text(t, "Class", root), "Quorvant");
        EXPECT_EQ(Number(t, "Level", root), 0);
        // Number gives -1 for a NULL cell as well as for a stored -1, so this accepts either form
        // of "no parent".
        EXPECT_EQ(Number(t, "Parent Row Number", root), -1);
        rtm_delete(t);
    }
    // An unknown variant gives no table at all, not an empty one and not the full map.
    EXPECT_EQ(QVQueryExecute(repo, QVQ_LIBRARY_TREES,
                             reinterpret_cast<uintptr_t>("Repository Map To Nowhere"), nullptr, 20),
              0u);
    QVObjectClose(orders);
    QVObjectDrop(orders);
}

TEST_P(MapTest, ColumnsTypesAndCounts) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    HRTM t = QVQueryExecute(repo, QVQ_LIBRARY_TREES,
                            reinterpret_cast<uintptr_t>("Repository Map To Versions"), nullptr, 20);
    ASSERT_NE(t, 0u);
    // The count is asserted first because the loop below runs to the constant, not to the size of
    // the array: a new column needs its name in the list too, at its own position, or the loop
    // reads past the end.
    ASSERT_EQ(rtm_get_ncols(t), QVQ_MAP_COLUMN_COUNT);
    const char* const names[] = {"Id",           "Parent Id",         "Parent Rel",  "Name",
                                 "Class",        "Class Id",          "Type",        "Container",
                                 "Created",      "Created By",        "Updated",     "Updated By",
                                 "Entity Count", "Object Count",      "Locked By",   "Accesses",
                                 "Level",        "Parent Row Number", "Description", "Auto-Archive",
                                 "Is_Archive",   "IsTemplate",        "UD Enabled"};
    for (int i = 0; i < QVQ_MAP_COLUMN_COUNT; ++i)
        EXPECT_STREQ(rtm_col_name(t, i), names[i]);
    EXPECT_EQ(rtm_col_type(t, rtm_col_index(t, "Level")), RTM_INT16);
    EXPECT_EQ(rtm_col_type(t, rtm_col_index(t, "Created")), RTM_DATETIME);

    // The -1 and "NULL" entries are how Number and Text show NULL cells. Libraries fill
    // Auto-Archive and UD Enabled but have no type or counts; diagrams are the other way round.
    // The object count includes the entities, so the 11 of Orders contain its 3.
    struct Expect {
        const char* name;
        const char* cls;
        const char* type;
        long entities, objects, archive;
        const char* autoArchive;
        const char* udEnabled;
    } expected[] = {
        {"Archive", "Library", "NULL", -1, -1, 0, "Y", "Y"},
        {"Legacy", "Diagram", "Layout", 0, 0, 0, "NULL", "NULL"},
        {"Sales", "Library", "NULL", -1, -1, 0, "N", "N"},
        {"Orders", "Diagram", "Independent", 3, 11, 0, "NULL", "NULL"},
        {"V0: Orders", "Diagram", "Snapshot", 0, 0, 1, "NULL", "NULL"},
        {"V1: Orders", "Diagram", "Snapshot", 0, 0, 0, "NULL", "NULL"},
        {"Stock", "Diagram", "Physical", 1, 3, 0, "NULL", "NULL"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        // Finding a row by name works because each of these names occurs once in this variant. The
        // variant with subject areas would not do, as "<Main Subject Area>" stands there under two
        // diagrams.
        const HRTMROW row =
            rtm_find_row(t, rtm_col_index(t, "Name"), reinterpret_cast<RTM_VAL>(e.name));
        ASSERT_NE(row, 0u);
        EXPECT_EQ(Text(t, "Class", row), e.cls);
        EXPECT_EQ(Text(t, "Type", row), e.type);
        EXPECT_EQ(Number(t, "Entity Count", row), e.entities);
        EXPECT_EQ(Number(t, "Object Count", row), e.objects);
        EXPECT_EQ(Number(t, "Is_Archive", row), e.archive);
        EXPECT_EQ(Text(t, "Auto-Archive", row), e.autoArchive);
        EXPECT_EQ(Text(t, "UD Enabled", row), e.udEnabled);
        EXPECT_EQ(Text(t, "Created By", row), "alice");
        const RTMDATETIME* created =
            reinterpret_cast<const RTMDATETIME*>(rtm_row_val(rtm_col_index(t, "Created"), row));
        ASSERT_NE(created, nullptr);
        EXPECT_GT(created->year, 100);
        const RTMDATETIME* updated =
            reinterpret_cast<const RTMDATETIME*>(rtm_row_val(rtm_col_index(t, "Updated"), row));
        EXPECT_EQ(updated->year, 0) << "never updated: an all-zero cell";
    }
    // A version's parent is the diagram it was taken from, its container the library.
    const HRTMROW v1 =
        rtm_find_row(t, rtm_col_index(t, "Name"), reinterpret_cast<RTM_VAL>("V1: Orders"));
    // Parent Id and Container are object ids, comparable with the seeded ones, whereas Parent Row
    // Number is a position in this table.
    EXPECT_EQ(Number(t, "Parent Id", v1), static_cast<long>(ids["orders"]));
    EXPECT_EQ(Number(t, "Parent Rel", v1), 1);
    EXPECT_EQ(Number(t, "Container", v1), static_cast<long>(ids["Sales"]));

    // A rename shows after QVUpdateLibraryTree, which reruns the table's own variant.
    HQVOBJ legacy = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["old"], repo, &legacy), 0);
    ASSERT_EQ(QVObjectOpen(legacy, 0x102), 0);
    ASSERT_EQ(QVObjectRename(legacy, "Legacy 2"), 0);
    HRTM rebuilt = 0;
    // The update hands back a second table and leaves the first one usable: both are read for the
    // row counts below, and each is deleted on its own.
    ASSERT_EQ(QVUpdateLibraryTree(repo, t, &rebuilt), 0);
    ASSERT_NE(rebuilt, 0u);
    const HRTMROW renamed = rtm_find_row(rebuilt, rtm_col_index(rebuilt, "Name"),
                                         reinterpret_cast<RTM_VAL>("Legacy 2"));
    ASSERT_NE(renamed, 0u);
    // The lock and the access come from the open handle on Legacy, so the table has to be rebuilt
    // before that handle is closed.
    EXPECT_EQ(Number(rebuilt, "Locked By", renamed), static_cast<long>(QVSessionId(repo)));
    EXPECT_EQ(Number(rebuilt, "Accesses", renamed), 1);
    EXPECT_EQ(Text(rebuilt, "Updated By", renamed), "alice");
    EXPECT_EQ(rtm_get_nrows(rebuilt), rtm_get_nrows(t)) << "the same variant";
    rtm_delete(rebuilt);
    rtm_delete(t);
    QVObjectClose(legacy);
    QVObjectDrop(legacy);
}

// Maps built one after another in a session (the browsing dialogs of one run, each with its own
// variant) show the repository as it is at each build: the rows and unit counts follow every
// write (of this session, of another client that draws a change number, of one that stores a
// name by other means and draws none), and so do the locks and accesses. Each listed unit's
// counts are those of its stored objects.
TEST_P(MapTest, MapsBuiltInTurnFollowTheRepository) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    const std::string session = std::to_string(QVSessionId(repo));
    // Plain copies of the cells, so that a map's rows can be compared after its table is deleted
    // and later maps are built.
    struct Shown {
        std::string name;
        long entities, objects, lockedBy, accesses;
    };
    // The unit rows of a map by id; every count checked against the stored objects.
    auto build = [&](const char* variant) {
        std::map<long, Shown> units;
        HRTM t = QVQueryExecute(repo, QVQ_LIBRARY_TREES, reinterpret_cast<uintptr_t>(variant),
                                nullptr, 20);
        // An ASSERT needs a function returning void, and this lambda returns the map. The failure
        // is therefore only recorded, and the loop and the delete test the handle themselves.
        EXPECT_NE(t, 0u) << variant;
        for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
            const HRTMROW row = rtm_nth_row(t, r);
            // Libraries and the root have a NULL count, read as -1; a diagram with no entities has
            // 0 and is kept.
            if (Number(t, "Entity Count", row) < 0) continue; // not a unit
            const long id = Number(t, "Id", row);
            const std::string unit = std::to_string(id);
            units[id] = {Text(t, "Name", row), Number(t, "Entity Count", row),
                         Number(t, "Object Count", row), Number(t, "Locked By", row),
                         Number(t, "Accesses", row)};
            EXPECT_EQ(std::to_string(units[id].entities),
                      Rows("SELECT COUNT(*) FROM qv_object WHERE unit_id = " + unit +
                           " AND class_id = 5"))
                << variant << " " << units[id].name;
            // The unit's own row is left out of its object count, so a unit with nothing in it
            // counts 0. Rows gives its answer as text, hence the conversion of the count.
            EXPECT_EQ(std::to_string(units[id].objects),
                      Rows("SELECT COUNT(*) FROM qv_object WHERE unit_id = " + unit +
                           " AND id <> " + unit))
                << variant << " " << units[id].name;
        }
        if (t) rtm_delete(t);
        return units;
    };
    const long orders = static_cast<long>(ids["orders"]), stock = static_cast<long>(ids["stock"]);
    auto shown = build("Repository Map To Diagrams Only");
    EXPECT_EQ(shown[orders].entities, 3);
    EXPECT_EQ(shown[orders].objects, 11);
    EXPECT_EQ(shown[orders].lockedBy, 0);
    // Absence is tested with count, because indexing the map with a missing id would add a zeroed
    // entry and look like an unlocked unit without objects.
    EXPECT_EQ(build("Repository Map To Persistence Units").count(orders), 0u)
        << "the next dialog's variant lists other units";

    // A lock and an access of this session, then a rename that commits a change number.
    HQVOBJ hOrders = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["orders"], repo, &hOrders), 0);
    // This handle stays open until near the end of the test, so the maps built up to then are read
    // while the lock is held.
    ASSERT_EQ(QVObjectOpen(hOrders, QV_OPEN_LOCK | QV_OPEN_READWRITE), 0);
    shown = build("Repository Map To Diagrams Only");
    EXPECT_EQ(std::to_string(shown[orders].lockedBy), session) << "a lock draws no change number";
    EXPECT_EQ(shown[orders].accesses, 1);
    ASSERT_EQ(QVObjectRename(hOrders, "Orders Renamed"), 0);
    EXPECT_EQ(build("Repository Map To Diagrams Only")[orders].name, "Orders Renamed");

    // Another client adds an entity to Stock and commits its change number (drawn from the
    // counter row, on PostgreSQL from the sequence).
    const std::string added =
        "INSERT INTO qv_object (id, class_id, name, container_id, unit_id, library_id, depth, "
        "seq, origin_id, created_at, change_seq) SELECT 3000001, 5, 'Warehouse', " +
        std::to_string(stock) + ", " + std::to_string(stock) + ", " + std::to_string(ids["Sales"]) +
        ", 1, 9, 3000001, 0, ";
    // The insert text stops just before its last value, the change number. Without a sequence, the
    // insert reads the counter first and the update then moves it on, so the next writer draws a
    // different number.
    Rows(kind == Kind::kPostgres
             ? added + "nextval('qv_change_seq')"
             : added + "next_value FROM qv_counter WHERE name = 'change'; UPDATE qv_counter SET "
                       "next_value = next_value + 1 WHERE name = 'change'");
    shown = build("Repository Map To Diagrams Only");
    // The new row has class 5, the class counted as entities, and lies in Stock, so both counts
    // rise by one: entities from 1 to 2, objects from 3 to 4.
    EXPECT_EQ(shown[stock].entities, 2);
    EXPECT_EQ(shown[stock].objects, 4);
    EXPECT_EQ(shown[orders].name, "Orders Renamed");
    // A name stored without a change number.
    Rows("UPDATE qv_object SET name = 'Stock Elsewhere' WHERE id = " + std::to_string(stock));
    // A map reused for as long as the change number stands still would show the old name here.
    EXPECT_EQ(build("Repository Map To Diagrams Only")[stock].name, "Stock Elsewhere");
    QVObjectClose(hOrders);
    QVObjectDrop(hOrders);
    EXPECT_EQ(build("Repository Map To Diagrams Only")[orders].lockedBy, 0)
        << "the lock went with the close";
}

TEST_P(MapTest, DialogQueriesAnswerWithTheirColumns) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    HQVOBJ orders = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["orders"], repo, &orders), 0);
    ASSERT_EQ(QVObjectOpen(orders, 0x142), 0);
    // What the argument means depends on the query: the library's contents take an object id, the
    // diagram's details an open handle, the accessed objects a session id, and others get 0. The
    // columns are compared in order as well as by name.
    struct Case {
        const char* query;
        uintptr_t argument;
        std::vector<const char*> columns;
        UINT rows;
    } cases[] = {
        {"Repository Get User Locked Diagrams", 0, {"Library_Name", "Diagram_Name"}, 1},
        {"Plugin Get User Locked Models", 0, {"Library_Name", "Diagram_Name"}, 0},
        {"Session Get Accessed", QVSessionId(repo), {"Id", "Name", "Class", "Container"}, 1},
        {"Library Get Contents", ids["Sales"], {"Class", "Name"}, 5},
        {"Diagram Get Details",
         orders,
         {"Object_Id", "Object_Name", "Created", "Created_By", "Updated", "Updated_By",
          "Entity_Count", "Object_Count"},
         1},
        {"Object Get Text Properties", ids["cust"], {"Property_Id", "Value"}, 1},
        {"Repository Get Users", 0, {"User_Id", "Object_Name", "Server_User_Id", "Is_Group"}, 2},
        {"Server Get Logins", 0, {"LoginId", "LoginName"}, 2},
        {"Repository Get Active Sessions",
         0,
         {"Id", "UserId", "UserName", "Session_Start", "Session_Connect"},
         1},
        {"User Get Accessed", ids["Alice"], {"Id"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        HRTM t = QVQueryExecute(repo, c.query, c.argument, nullptr, 10);
        ASSERT_NE(t, 0u);
        ASSERT_EQ(rtm_get_ncols(t), static_cast<int>(c.columns.size()));
        for (size_t i = 0; i < c.columns.size(); ++i)
            EXPECT_STREQ(rtm_col_name(t, static_cast<int>(i)), c.columns[i]);
        // Logins belong to the server and not to this repository, so there may be more than the
        // expected two; the other queries must match their row count exactly.
        if (std::strcmp(c.query, "Server Get Logins") == 0) {
            EXPECT_GE(rtm_get_nrows(t), c.rows);
        } else {
            EXPECT_EQ(rtm_get_nrows(t), c.rows);
        }
        rtm_delete(t);
    }
    HRTM locked = QVQueryExecute(repo, "Repository Get User Locked Diagrams", 0, nullptr, 10);
    ASSERT_NE(locked, 0u);
    EXPECT_EQ(Text(locked, "Library_Name", rtm_nth_row(locked, 0)), "Sales");
    EXPECT_EQ(Text(locked, "Diagram_Name", rtm_nth_row(locked, 0)), "Orders");
    rtm_delete(locked);
    EXPECT_EQ(QVQueryExecute(repo, "No Such Query", 0, nullptr, 10), 0u);
    // Decoding turns a domain's number into its name and encoding goes the other way, so the two
    // calls pin both directions.
    EXPECT_STREQ(QVDecode(repo, "Macro Relationship", 6), "Snapshot");
    EXPECT_EQ(QVEncode(repo, "Class", "Subject Area"), 4);
    EXPECT_NE(
        QVIsPersistenceUnit(repo, static_cast<unsigned short>(QVEncode(repo, "Class", "ZLModel"))),
        0);
    // Class 5 is the one the map test above counts as entities: such an object lies inside a unit
    // and is not one itself.
    EXPECT_EQ(QVIsPersistenceUnit(repo, 5), 0);
    QVObjectClose(orders);
    QVObjectDrop(orders);
}

// Runs each test above once for every kind that AllKinds gives; the kind is also what selects the
// SQL for drawing a change number.
INSTANTIATE_TEST_SUITE_P(Kinds, MapTest, AllKinds(), KindName);

} // namespace
} // namespace omtest
