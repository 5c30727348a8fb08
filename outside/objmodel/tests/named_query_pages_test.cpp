// The pages of the unit loaders' keyed named queries (store/named_queries.cpp) on every kind of
// server, over an object table of the columns those statements read: a read that ends inside its
// first page leaves nothing to continue from, and a read of more rows than a page walks them in
// order, each row once, each page starting after the last row of the page before. The
// attributes' relationship cell comes from the server as an integer, with nothing to convert.
#include "outside/modelcore/tests/fixture.h"
#include "store/cells.h"
#include "store/named_queries.h"
#include "store/store.h"

#include <vector>

namespace mctest {
namespace {

const auto* const kCluster = ::testing::AddGlobalTestEnvironment(new pgtest::ClusterEnvironment);

using objmodel::Db;
using objmodel::PageKey;
using objmodel::Param;
namespace NamedQueries = objmodel::NamedQueries;

constexpr int64_t kUnit = 7;

class NamedQueryPagesTest : public ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(db.Connect(type, kLogin, kPassword, server.c_str()), 0);
        ASSERT_EQ(db.Exec("CREATE TABLE qv_object (id BIGINT PRIMARY KEY, class_id INTEGER NOT "
                          "NULL, name TEXT NOT NULL, container_id BIGINT NOT NULL, unit_id BIGINT "
                          "NOT NULL, depth INTEGER NOT NULL, seq INTEGER NOT NULL, parent_id "
                          "BIGINT NOT NULL, parent_rel INTEGER NOT NULL, is_hidden INTEGER NOT "
                          "NULL, is_derived INTEGER NOT NULL, description TEXT, change_seq BIGINT "
                          "NOT NULL)"),
                  0);
    }
    void TearDown() override {
        db.Close();
        ServerTest::TearDown();
    }

    // Attributes 1 .. n of the unit: ids from 1000 on, each third one level deeper, odd ones in
    // container 11 and even ones in container 10, all of one sequence, so that the id alone orders
    // most of them at a page's edge. A second unit's attributes lie in between and are never
    // read.
    void AddAttributes(int64_t n) {
        const std::string rows = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                 "WHERE i < " +
                                 std::to_string(n) + ") ";
        ASSERT_EQ(db.Exec("INSERT INTO qv_object (id, class_id, name, container_id, unit_id, "
                          "depth, seq, parent_id, parent_rel, is_hidden, is_derived, "
                          "description, change_seq) " +
                              rows +
                              "SELECT 1000 + 2 * i, 6, 'Attribute ' || i, 10 + i % 2, ?, CASE "
                              "WHEN i % 3 = 0 THEN 3 ELSE 2 END, 100, 10, 0, 0, 0, NULL, 1 FROM n",
                          {Param::Int(kUnit)}),
                  0);
        ASSERT_EQ(db.Exec("INSERT INTO qv_object (id, class_id, name, container_id, unit_id, "
                          "depth, seq, parent_id, parent_rel, is_hidden, is_derived, "
                          "description, change_seq) SELECT id + 1, 6, name, 10, ?, 2, 100, 10, "
                          "0, 0, 0, NULL, 1 FROM qv_object WHERE id < 1100",
                          {Param::Int(kUnit + 1)}),
                  0);
    }

    // The ids of one page of "Diagram Get Attributes" of the unit, after the key.
    std::vector<int64_t> Page(PageKey* key, int64_t offset) {
        const NamedQueries::Statement* statement = NamedQueries::Find("Diagram Get Attributes");
        NamedQueries::Values values;
        values.unit = kUnit;
        const HRTM t = NamedQueries::Run(db, *statement, values, 64, offset, key);
        std::vector<int64_t> ids;
        EXPECT_NE(t, 0u);
        if (!t) return ids;
        EXPECT_EQ(rtm_get_ncols(t), 5) << "the declared columns alone";
        for (UINT r = 0; r < rtm_get_nrows(t); ++r)
            ids.push_back(objmodel::CellInt(t, 0, rtm_nth_row(t, r)));
        rtm_delete(t);
        return ids;
    }

    // The unit's attribute ids in load order: depth, container, sequence, id.
    std::vector<int64_t> Expected(int64_t n) {
        std::vector<int64_t> ids;
        for (int depth : {2, 3})
            for (int container : {10, 11})
                for (int64_t i = 1; i <= n; ++i)
                    if ((i % 3 == 0 ? 3 : 2) == depth && 10 + i % 2 == container)
                        ids.push_back(1000 + 2 * i);
        return ids;
    }

    Db db;
};

// Rows that all fit in the first page come in it, and no key is left to read a next page after.
TEST_P(NamedQueryPagesTest, AReadEndingInItsFirstPageLeavesNoKey) {
    ASSERT_NO_FATAL_FAILURE(AddAttributes(50));
    PageKey key;
    EXPECT_EQ(Page(&key, 0), Expected(50));
    EXPECT_TRUE(key.start) << "a page short of full ends the rows";
}

// More rows than a page: the full first page leaves its last row's key, the next page starts
// right after that row, and the two give every row once in order.
TEST_P(NamedQueryPagesTest, AReadLongerThanAPageContinuesAfterTheLastRowsKey) {
    const int64_t n = objmodel::kPageRows + 7;
    ASSERT_NO_FATAL_FAILURE(AddAttributes(n));
    const std::vector<int64_t> expected = Expected(n);
    PageKey key;
    std::vector<int64_t> ids = Page(&key, 0);
    ASSERT_EQ(static_cast<int64_t>(ids.size()), objmodel::kPageRows);
    ASSERT_FALSE(key.start);
    const int64_t last = ids.back();
    EXPECT_EQ(key.values[0], (last - 1000) / 2 % 3 == 0 ? 3 : 2) << "depth";
    EXPECT_EQ(key.values[1], 10 + (last - 1000) / 2 % 2) << "container";
    EXPECT_EQ(key.values[2], 100) << "seq";
    EXPECT_EQ(key.values[3], last) << "id";
    const std::vector<int64_t> rest = Page(&key, objmodel::kPageRows);
    EXPECT_EQ(rest.size(), 7u);
    ids.insert(ids.end(), rest.begin(), rest.end());
    EXPECT_EQ(ids, expected);
}

// Every attribute's relationship cell is NULL (none migrated through one): the server still gives
// the column as an integer, so the read hands its cells on as they came.
TEST_P(NamedQueryPagesTest, TheRelationshipColumnComesAsAnIntegerFromTheServer) {
    ASSERT_NO_FATAL_FAILURE(AddAttributes(3));
    const NamedQueries::Statement* statement = NamedQueries::Find("Diagram Get Attributes");
    HRTM raw = 0;
    ASSERT_EQ(db.Query(statement->sql, {Param::Int(kUnit), Param::Int(0)}, &raw, "attributes", 64),
              0);
    ASSERT_NE(raw, 0u);
    EXPECT_EQ(rtm_get_nrows(raw), 3u);
    const int column = rtm_col_index(raw, "Relationship_Id") >= 0
                           ? rtm_col_index(raw, "Relationship_Id")
                           : rtm_col_index(raw, "relationship_id");
    ASSERT_GE(column, 0);
    EXPECT_EQ(rtm_col_type(raw, column), RTM_INT32);
    EXPECT_TRUE(rtm_is_null(column, rtm_nth_row(raw, 0)));
    rtm_delete(raw);
}

INSTANTIATE_TEST_SUITE_P(Servers, NamedQueryPagesTest,
                         ::testing::Values(Kind::kSqliteDirectory, Kind::kSqliteFile,
                                           Kind::kPostgres),
                         ParamName);

} // namespace
} // namespace mctest
