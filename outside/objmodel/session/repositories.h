// Making, replacing and dropping repositories all or nothing across the files (or schemas) of the
// server, and settling what an interrupted one left behind.
//
// Where a repository is built (placement, store.h):
//   SQLite single file, PostgreSQL  one transaction on the repository connection makes its tables,
//       fills them and registers the row (a replace drops the old tables, or builds a schema beside
//       the old one and renames it into place, in the same transaction): a kill leaves nothing.
//   SQLite directory  the master's write lock is held while a database "qvbuild_<master>_<id>" is
//       made and filled; the commit point registers the row and a "swap:<build>" entry in qvm_meta;
//       then the old database is dropped and the build renamed to the repository's name. Dropping
//       commits "drop:<database>" with the row's removal, then drops the database.
// RecoverRepositories finishes pending swaps and drops, drops builds nobody committed, and
// unregisters rows whose place is missing or holds no table (README: "Recovery"). Start-up runs it;
// every build and drop runs it first under the same lock. It acts on a swap or drop entry only
// where the entry matches the registry beside it (what its commit wrote); any other entry is
// logged and left alone.
//
// Costs: a build is one transaction of the repository's size; recovery at start is a few catalogue
// reads, and a write lock only when something is left to settle.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/internal.h"

namespace objmodel {

// Fills a repository under construction: its tables and catalogue are in, its transaction is
// open and the repository connection points at it. 0 to go on, else the failure.
using RepositoryFill = std::function<KDMRC()>;

// Makes the repository `name` ("table;index;role" on PostgreSQL with tablespaces), fills it and
// registers it: nothing of it stays registered or behind unless all of it is in. Only the
// master's administrators build (38). On a SQLite directory an empty database of the server
// of that name takes the repository (the build gets its room and, at the commit point, its
// place); one that holds tables is refused (39). With replace,
// an existing repository of that name stays as it was until the new one is complete, then gives
// way to it; without, an existing one is refused (39). *out receives the registered repository,
// in use; *why the reason of a failure.
KDMRC BuildRepository(const char* name, bool replace, const RepositoryFill& fill,
                      CQVRepository** out, std::string* why);

// Settles what interrupted builds, replaces and drops left (see above). Connected; a failure is
// logged and never refuses service.
KDMRC RecoverRepositories();

// Where a new repository's tables go and what its own rows say.
struct RepositoryPlace {
    std::string name, owner;
    std::string tableSpace, indexSpace; // PostgreSQL tablespaces; empty for the default
};
// Creates a repository's tables and catalogue with its repository object, default profile and
// qv_meta, inside the caller's transaction on db (pointed at the repository's place).
KDMRC CreateRepositoryTables(Db& db, const RepositoryPlace& place);
// Grants a role the use of the master's registry and of a repository schema (PostgreSQL);
// "PUBLIC" grants every login.
KDMRC GrantSchemaRole(Db& db, const std::string& schema, const std::string& role);
// A table of a schema (PostgreSQL) or of the connection's database (SQLite).
bool TableExists(Db& db, const std::string& schema, const char* table);
// Drops every repository table (qv_*) of the connection's database (SQLite single file).
KDMRC DropRepositoryTables(Db& db);

// SQLite directory: qvm_meta keys of the steps still due after a commit point
// ("swap:<build>" = "create:<name>", "adopt:<name>" (an empty database of the server that the
// repository takes over) or "replace:<name>", "drop:<database>" = "").
constexpr const char* kSwapKey = "swap:";
constexpr const char* kDropKey = "drop:";
// The database a build of repository repoId is made in: "qvbuild_<hash of the master's
// name>_<id>", so that only this master's builds are taken for its own.
std::string BuildDatabaseName(int64_t repoId);
// The server's databases (its list command).
std::vector<std::string> ServerDatabases();
bool HasDatabase(const std::vector<std::string>& databases, const std::string& name);
// The room of a database of the server in MB (its list command's "size"); 0 when not listed.
int64_t ServerDatabaseRoom(const std::string& name);
// A database of the server holds tables: 1 yes, 0 none, -1 unknown (it cannot be opened or
// read). Uses the repository connection, which is pointed again by the next UseRepository.
int HoldsTables(const std::string& database);
// Finishes due swaps and drops, drops builds nobody committed and unregisters rows without a
// usable database; the caller holds the master's write lock (a Tx on the master connection).
KDMRC SettleDirectory();

} // namespace objmodel
