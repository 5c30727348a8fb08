// The end-to-end tests' runs: a fresh SQLite server seeded from samples/sync.json, the program
// run with "-m" and a desk script, and the repository's rows read with sqlite3.
#pragma once

#include <string>

namespace sbtest {

struct Repository {
    std::string directory; // removed by the destructor
    std::string server;
    std::string database; // the repository's database file
    std::string password; // made at random; handed over in environment variables only
    std::string error;
    bool ready = false;

    Repository();
    ~Repository();
    Repository(const Repository&) = delete;
    Repository& operator=(const Repository&) = delete;

    // Runs syncbridge with "-m" (password from the environment) and the desk script's lines;
    // standard output and error of the run.
    std::string Sync(const std::string& script) const;
    // sqlite3's answer to the statement: rows on lines, columns joined by "|".
    std::string Rows(const std::string& sql) const;
    // Every row of the model tables (objects, properties, members, features), for comparing a
    // repository before and after a run.
    std::string ModelRows() const;
};

// A desk script for one direction ("zelmo-kadmo" or "kadmo-zelmo") that ends the review with
// accept or cancel.
std::string Script(const std::string& direction, bool accept);

} // namespace sbtest
