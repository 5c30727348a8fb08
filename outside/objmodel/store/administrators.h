// The master's administrators: the logins that may add logins and repositories and delete
// repositories. They are rows "admin:<login>" of the master's qvm_meta, so a master made before
// administrators were kept needs no new table. The login names are those of the server's login
// list, compared exactly. Each call is one statement on the master connection (by key, or one
// scan of qvm_meta's few rows), List two.
#pragma once

#include <stdint.h>

#include <string>

#include "store/store.h"

namespace objmodel {
namespace Administrators {
// Whether the login is listed.
KDMRC IsListed(Db& master, const std::string& login, bool* listed);
// How many logins are listed.
KDMRC Count(Db& master, int64_t* count);
// Lists the login; listing one that is listed already changes nothing. Two statements: run it
// in the caller's transaction where two writers may meet.
KDMRC List(Db& master, const std::string& login);
// Takes the login off the list (nothing when it is not listed).
KDMRC Unlist(Db& master, const std::string& login);
// Whether the login owns a registered repository.
KDMRC OwnsRepository(Db& master, const std::string& login, bool* owns);
// How many repositories are registered.
KDMRC RepositoryCount(Db& master, int64_t* count);
} // namespace Administrators
} // namespace objmodel
