// Trace rows (qv_trace) a caller writes itself: a note. One insert inside the caller's
// transaction (or one of its own); the id is drawn by the caller from the "trace" counter.
#pragma once

#include <stdint.h>

#include <string>

#include "store/store.h"

namespace objmodel {
namespace Trace {
// A "Note" row of rc 0 with the text as its detail.
KDMRC Note(Db& db, int64_t traceId, int64_t at, int64_t sessionId, const std::string& user,
           const std::string& text);
} // namespace Trace
} // namespace objmodel
