// Session rows the object model and the C API touch beside session start and end (which
// session/ runs): a session's timing flag and the access row of an object in a session. Each
// runs one statement on the repository's connection (a write inside the caller's transaction, or
// one of its own); each costs one row by key.
#pragma once

#include <stdint.h>

#include "store/store.h"

namespace objmodel {
namespace Sessions {
// Records whether the session times its calls.
KDMRC SetTiming(Db& db, int64_t sessionId, bool on);
// The access mode the session recorded on an object (found = false when none).
KDMRC AccessMode(Db& db, int64_t objectId, int64_t sessionId, int64_t* mode, bool* found);
// Lowers the session's access row on an object to mode when it is stronger.
KDMRC LowerAccess(Db& db, int64_t objectId, int64_t sessionId, int64_t mode);
} // namespace Sessions
} // namespace objmodel
