// Who administers the master: the logins that may add logins and repositories and delete
// repositories. The list is the master's (store/administrators.h); the login that makes the
// master's control tables is listed first. A master that lists nobody (one made before
// administrators were listed) takes the owners of its repositories for its administrators, and
// lists the first of them, or the first login while it has no repository, that connects in
// installing mode.
//
// Costs: a check is one or two statements on the master connection; nothing is cached, so a
// change made by another process counts at once.
#pragma once

#include <string>

#include "model/internal.h"

namespace objmodel {

// Whether the login administers the master (false when the master cannot be read).
bool IsAdministrator(const std::string& login);
// 0 when the connected login administers the master; otherwise 38, logged with the operation.
KDMRC RequireAdministrator(const char* operation, const char* detail = nullptr);
// Lists the connected login when the master lists nobody and the login may be the first (see
// above). A failure is logged and never refuses the start.
void ListFirstAdministrator();

} // namespace objmodel
