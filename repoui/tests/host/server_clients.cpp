// Test-server clients: core-library connections, the cluster's superuser, sqlite3 and psql.
#include "server_clients.h"

#include <cstdio>
#include <cstdlib>

#include "pg_cluster.h"

namespace repouitest {

namespace {

void IgnoreServerReport(void*, char*, unsigned long, unsigned long) {}

} // namespace

HAPPCONN OpenConnection(void* type, const std::string& server, const std::string& login,
                        const std::string& password) {
    HAPPCONN c = 0;
    if (InitAppServer(&c, type, IgnoreServerReport, IgnoreServerReport) != 0) return 0;
    if (ConnectAppServer(c, login.c_str(), password.c_str(), server.c_str()) != 0) {
        // A failed login still leaves the handle InitAppServer made, so it is closed here before 0
        // is returned.
        CloseAppServer(c);
        return 0;
    }
    return c;
}

HAPPCONN PgSuperuser() {
    static HAPPCONN admin = 0;
    // Only a nonzero handle counts as made: after a stopped cluster or a failed connection, admin
    // stays 0 and the next call tries again.
    if (admin) return admin;
    pgtest::PgCluster& cluster = pgtest::SharedCluster();
    if (!cluster.Running()) return 0;
    admin = OpenConnection(FindServerTypeByName("PostgreSQL"), cluster.Server() + "/postgres",
                           cluster.Superuser(), cluster.Password());
    return admin;
}

std::string Shell(const std::string& command) {
    std::string out;
    // When popen fails the result is an empty string, the same as for a command that printed
    // nothing; the exit status is not reported either.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    // Strips every trailing line end, not just one, so empty rows at the end of a result vanish
    // too.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    // A single quote closes the quoted word, adds an escaped quote and reopens it: a'b becomes
    // 'a'\''b'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string Psql(const std::string& database, const std::string& sql) {
    const pgtest::PgCluster& c = pgtest::SharedCluster();
    return Shell(c.PsqlCommand(database) + " -c " + ShellQuote(sql) + " 2>&1");
}

std::string Sqlite(const std::string& file, const std::string& sql) {
    return Shell("sqlite3 " + ShellQuote(file) + " " + ShellQuote(sql) + " 2>&1");
}

} // namespace repouitest
