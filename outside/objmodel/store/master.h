// The master's place and registry rows the C API sets up at connect: the master database of a
// SQLite directory server, the master schema qv_master on PostgreSQL (made when installing, then
// put on the connection's search path), and a repository's role on PostgreSQL. Each runs one
// statement on the master connection; each costs one server command or one row by key.
#pragma once

#include <stdint.h>

#include <string>

#include "store/store.h"

namespace objmodel {
namespace Master {
// Makes a database of the server; a name that is not plain (Sql::IsPlainName) is refused with
// 40 and nothing is run.
KDMRC CreateDatabase(Db& master, const std::string& name);
// Makes the master schema when missing (PostgreSQL).
KDMRC CreateSchema(Db& master);
// Puts the master schema on the connection's search path (PostgreSQL).
KDMRC UseSchema(Db& master);
// Records the role granted the use of a repository (inside the caller's transaction).
KDMRC SetRoleName(Db& master, int64_t repoId, const std::string& role);
} // namespace Master
} // namespace objmodel
