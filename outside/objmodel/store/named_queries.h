// The statements of the named queries: for each query that is one statement, its text, the
// values it binds (in marker order, by what they are) and the columns its result declares. The
// query layer (query/queries.h) decides what a call takes and resolves it into the values; this
// file holds the statements and runs them. Finding a statement walks the list; running one costs
// that statement and one pass over its rows (dates become date cells, see Conform).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "store/store.h"

namespace objmodel {
namespace NamedQueries {

// What a statement binds.
enum class Value {
    kId,      // the object or session id the call names
    kUnit,    // :6, the unit
    kVersion, // :7, the version the unit was loaded at (0: every row)
    kLogin,   // the session's login name
    kSession, // the session's id
    kLibrary, // a looked-up library id
    kName,    // a looked-up name
    kParent,  // a looked-up parent id (0: any)
};

// The values of one call; each statement takes those it lists.
struct Values {
    int64_t id = 0, unit = 0, version = 0, session = 0, library = 0, parent = 0;
    std::string login, name;
};

struct Statement {
    const char* name;
    const char* sql;
    std::vector<Value> values;
    std::vector<Column> columns;
    // Its order ends on unique columns, so that it can run in pages of kPageRows rows: a row
    // table holds at most 65,536 rows, fewer than the contents of a large diagram.
    bool paged = false;
    // The columns of its order when none of them can be NULL (three): its pages then start after
    // the last row of the page before, where a page by offset sorted and skipped every row
    // before it again.
    const char* pageKey = nullptr;
    // The statement's paged forms, made once from sql and pageKey when the list is built (the
    // key's last column is the statement's first): the first page with the declared columns only
    // (slimPage), and, where a first page comes back full, that page again (firstPage) and each
    // page after a key (nextPage, three more markers before the page's size), both selecting the
    // key's first two columns after the declared ones.
    std::string slimPage = {}, firstPage = {}, nextPage = {};
    // The form PostgreSQL runs where its planner needs another (null: sql); same columns and rows.
    const char* postgresSql = nullptr;
};

// The statement of a named query; null when the query is not a single statement.
const Statement* Find(const char* name);
// Runs the statement with the values it lists into a table of its declared columns named after
// the query (an empty table when there are no rows); 0 when the statement fails. A paged
// statement given an offset (not negative) returns the page of kPageRows rows from there; one
// with a page key given a key returns the page after the key instead and moves the key on.
HRTM Run(Db& db, const Statement& statement, const Values& values, UINT hint, int64_t offset = -1,
         PageKey* key = nullptr);

} // namespace NamedQueries
} // namespace objmodel
