// Trace rows. Operations and their rules: store/trace.h.
#include "store/trace.h"

namespace objmodel {
namespace Trace {

KDMRC Note(Db& db, int64_t traceId, int64_t at, int64_t sessionId, const std::string& user,
           const std::string& text) {
    return db.Exec("INSERT INTO qv_trace (trace_id, at, session_id, user_name, operation, rc, "
                   "detail) VALUES (?, ?, ?, ?, 'Note', 0, ?)",
                   {Param::Int(traceId), Param::Int(at), Param::Int(sessionId), Param::Text(user),
                    Param::Text(text)});
}

} // namespace Trace
} // namespace objmodel
