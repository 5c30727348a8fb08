// Clients of a test server beside the program's own connection: a connection of the core
// library as a login, the superuser connection of the program's PostgreSQL cluster, and the
// sqlite3 and psql command-line clients, which show the stored rows as an independent client sees
// them (rows on lines, columns joined by "|", no trailing newline).
//
// Each reader runs one child process; the superuser connection is made on the first call and
// kept for the program. Texts reach the shell only through ShellQuote, so a name or a statement
// never changes which command runs; the cluster's password travels in the environment, never on
// a command line.
#pragma once

#include <string>

#include "outside/modelcore/appserver.h"

namespace repouitest {

// A connection to the server as the login (the server string names the database for
// PostgreSQL); 0 on failure. The caller closes it (CloseAppServer).
HAPPCONN OpenConnection(void* type, const std::string& server, const std::string& login,
                        const std::string& password);
// The superuser connection of the program's cluster, made once and never closed; 0 when the
// cluster is not running.
HAPPCONN PgSuperuser();

// The standard output (and whatever the command sends there) of a shell command, without its
// trailing line ends.
std::string Shell(const std::string& command);
// The text as one word of the shell, taken literally.
std::string ShellQuote(const std::string& text);

// The rows of a query on a database of the program's cluster, as psql shows them to the
// superuser, or the error psql reports.
std::string Psql(const std::string& database, const std::string& sql);
// The rows of a query on a SQLite database file, as sqlite3 shows them, or its error.
std::string Sqlite(const std::string& file, const std::string& sql);

} // namespace repouitest
