// A PostgreSQL cluster of its own for a test program: initdb in a temporary directory, a server
// on a free loopback port with password logins, stopped and removed at the end, also when the
// program is killed (a test that ran out of time). As root the server runs as the postgres user,
// which PostgreSQL requires.
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace pgtest {

class PgCluster {
  public:
    PgCluster() = default;
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;
    ~PgCluster() { Stop(); }

    // Starts the cluster; false with the reason in Error().
    bool Start();
    void Stop();

    bool Running() const { return running_; }
    int Port() const { return port_; }
    // "127.0.0.1:<port>", the server string of the core library.
    std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
    const std::string& Superuser() const { return superuser_; }
    const std::string& Password() const { return password_; }
    const std::string& Error() const { return error_; }
    // The command line of a quiet psql, rows unaligned and without headers, connected to the
    // database as the superuser: the client of the server's own installation, started without
    // the distribution's version-choosing wrapper (a Perl script that cost more than the query
    // it ran). The password goes into the environment (PGPASSWORD), which the client inherits,
    // never onto the command line, which the process list shows.
    std::string PsqlCommand(const std::string& database) const;
    // A new empty directory that the server may use (for a tablespace).
    std::string MakeServerDirectory(const std::string& name);

  private:
    int Run(const std::vector<std::string>& argv);
    bool AsServerUser(std::vector<std::string>* argv) const;
    void WatchForTheProgramsEnd();
    std::vector<std::string> StopCommand() const;

    std::string bin_, root_, data_, log_;
    std::string superuser_ = "postgres";
    std::string password_;
    std::string error_;
    int port_ = 0;
    int ended_ = -1; // the write end of the watcher's pipe (WatchForTheProgramsEnd)
    bool running_ = false;
    bool root_user_ = false;
    unsigned uid_ = 0, gid_ = 0;
};

// The cluster of the test program. Under ClusterEnvironment it starts at its first use (a test
// that does not start finds it not Running(), the reason in Error()); otherwise the program
// starts it.
PgCluster& SharedCluster();

// Makes SharedCluster() start at its first use and stops it after the last test. ctest runs each
// test as a process of its own, so a test that needs no server starts none.
class ClusterEnvironment : public ::testing::Environment {
  public:
    void SetUp() override;
    void TearDown() override;
};

} // namespace pgtest
