// Session rows. Operations and their rules: store/sessions.h.
#include "store/sessions.h"

namespace objmodel {
namespace Sessions {

KDMRC SetTiming(Db& db, int64_t sessionId, bool on) {
    return db.Exec("UPDATE qv_session SET timing_on = ? WHERE session_id = ?",
                   {Param::Int(on ? 1 : 0), Param::Int(sessionId)});
}

KDMRC AccessMode(Db& db, int64_t objectId, int64_t sessionId, int64_t* mode, bool* found) {
    return db.QueryInt("SELECT access_mode FROM qv_access WHERE object_id = ? AND session_id = ?",
                       {Param::Int(objectId), Param::Int(sessionId)}, mode, found);
}

// A larger number is the stronger mode, and the last condition keeps the change one-way. With 3
// stored, a mode of 1 writes 1; with 1 stored, a mode of 3 matches no row. A session without an
// access row does not get one.
KDMRC LowerAccess(Db& db, int64_t objectId, int64_t sessionId, int64_t mode) {
    return db.Exec(
        "UPDATE qv_access SET access_mode = ? WHERE object_id = ? AND session_id = ? "
        "AND access_mode > ?",
        {Param::Int(mode), Param::Int(objectId), Param::Int(sessionId), Param::Int(mode)});
}

} // namespace Sessions
} // namespace objmodel
