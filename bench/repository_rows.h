// The rows of a repository's tables as the bare clients see them (the sqlite3 C API on the
// repository's database file, libpq on the repository's schema of a PostgreSQL database), for
// the synchronizer benchmark's peer: what a run wrote is the difference of two snapshots, and the
// peer writes that difference into a fresh copy of the seeded repository.
//
// Operations: Open a client on a repository (false with the reason in Error()); Read a snapshot
// of its tables (all of them, or the ones named); Diff two snapshots; Write a difference in one
// transaction, by each table's primary key: a changed row is one UPDATE, a removed row one
// DELETE, a new row one INSERT (a table without a key: rows deleted by all their cells and
// inserted), one prepared statement a table and kind (on PostgreSQL its rows sent in libpq's
// pipeline mode, a thousand before their answers are read). Snapshots hold every cell typed as the
// client reads it, so a difference written back through the same client stores the same values.
//
// Costs: Read is one SELECT a table and copies every cell; Diff sorts nothing (snapshots are kept
// sorted) and walks both once; Write is one statement execution a row written.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace syncbench {

// One cell: a type tag (0 null; SQLite's fundamental types; 1 for a PostgreSQL text value) and
// its bytes (an integer's decimal digits, a float's eight bytes, a text or a blob).
struct Cell {
    int type = 0;
    std::string bytes;
    auto operator<=>(const Cell&) const = default;
};
using Row = std::vector<Cell>;

struct TableRows {
    std::vector<std::string> columns;
    std::vector<Row> rows; // sorted
    bool operator==(const TableRows&) const = default;
};
using Snapshot = std::map<std::string, TableRows>;

// What turns one snapshot into another, table by table: rows to remove and rows to add (a changed
// row is both). Only tables with a change appear.
struct TableChange {
    std::vector<std::string> columns;
    std::vector<Row> removed, added;
};
using Changes = std::map<std::string, TableChange>;

Changes Diff(const Snapshot& before, const Snapshot& after);
// The tables a difference touches.
std::set<std::string> TablesOf(const Changes& changes);
size_t RowCount(const Changes& changes);

class RepositoryClient {
  public:
    virtual ~RepositoryClient() = default;
    // Every table of the repository, or only those named (a missing one reads as empty).
    virtual Snapshot Read(const std::set<std::string>* only = nullptr) = 0;
    // The difference in one transaction; false (rolled back, reason in Error()) on a failure.
    virtual bool Write(const Changes& changes) = 0;
    const std::string& Error() const { return error_; }

  protected:
    std::string error_;
};

// The repository's database file through the sqlite3 C API; null with the reason in *error.
std::unique_ptr<RepositoryClient> OpenSqlite(const std::string& file, std::string* error);
// The repository's schema of a PostgreSQL database through libpq; null with the reason in *error.
std::unique_ptr<RepositoryClient> OpenPostgres(const std::string& conninfo,
                                               const std::string& schema, std::string* error);

} // namespace syncbench
