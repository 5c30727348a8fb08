// The merge option table (see merge_options.h).
#include "store/merge_options.h"

namespace objmodel {
namespace MergeOptionRows {

// Clears the output before the query, so a failed read leaves the caller 0 and not an old handle.
KDMRC Read(Db& db, HRTM* table) {
    *table = 0;
    HRTM raw = 0;
    // The inner join drops options whose class has no qv_class row. The quoted aliases keep their
    // case on PostgreSQL, matching the names listed for Conform.
    const KDMRC rc = db.Query(
        "SELECT m.class_id AS \"Class_Id\", c.label AS \"Class_Label\", m.option_id AS "
        "\"Merge_Option_Id\", m.name AS \"Merge_Option_Name\", m.is_default AS \"Is_Default\" "
        "FROM qv_merge_option m JOIN qv_class c ON c.class_id = m.class_id "
        "ORDER BY m.class_id, m.option_id",
        {}, &raw);
    // Success without a table also returns here, so a result of 0 can come with *table still 0.
    if (rc != 0 || !raw) return rc;
    *table = Conform(raw, "Merge Options",
                     {{"Class_Id", RTM_INT32},
                      {"Class_Label", RTM_STRING},
                      {"Merge_Option_Id", RTM_INT32},
                      {"Merge_Option_Name", RTM_STRING},
                      {"Is_Default", RTM_INT32}},
                     16);
    return 0;
}

} // namespace MergeOptionRows
} // namespace objmodel
