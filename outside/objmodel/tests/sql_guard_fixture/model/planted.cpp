// A model source that builds a statement: the guard must name this file and line 6. SQL in a
// comment such as "DELETE FROM qv_object" is not a statement the source runs.
#include "store/store.h"

int64_t Planted(objmodel::Db& db) {
    const char* sql = "SELECT id FROM qv_object "
                      "WHERE name = ?";
    const char* label = "Select the UPDATE kind"; // prose, not a statement
    (void)label;
    return db.QueryInt(sql, {}, nullptr);
}
