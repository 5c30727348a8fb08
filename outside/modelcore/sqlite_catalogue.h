// The databases of a SQLite directory server: the catalogue master.db lists them, each one the
// file <name>.db beside it. Creating, renaming and dropping a database keep the list and the files
// in step across a crash.
//
// A file changes its name only through a transit name "<from>-<to>.moving" ("-<to>.moving" for a
// new database, "<from>-.moving" for a dropped one), and the catalogue's row changes in one
// transaction held while the file enters transit:
//   create  make "-new.moving", register "new", commit, rename it to new.db
//   rename  rename old.db to "old-new.moving", rename the row, commit, rename it to new.db
//   drop    rename old.db to "old-.moving", delete the row, commit, remove it
// So the commit decides, and Recover finishes either way: a file in transit goes to the end whose
// name is listed and has no file, else it is removed. Recover also removes journals without their
// database and unlists names without a file; a <name>.db that the list does not know is removed
// when it holds no table and otherwise kept aside as <name>.db-unlisted, so it never blocks a
// create. Every step runs under the catalogue's write lock, which a creator holds from making its
// file to its commit, so no process settles another's operation half-way.
//
// Each file step and catalogue write first asks the step hook (AppServerSetStepHook), so kill
// and fault tests can stop between any two of them. Costs: a directory scan and a catalogue
// read per Recover; the write lock only when something is left to settle. A connection that has
// master.db open lends its handle to Recover, which then opens no file of its own.
#pragma once

#include <stdint.h>

#include <string>

struct sqlite3;

#include "outside/modelcore/core.h"

namespace modelcore {

class SqliteCatalogue {
  public:
    SqliteCatalogue(std::string directory, Reporter& reporter);

    // Each reports its failure and returns false. Names are plain identifiers; from and name
    // are the names as listed.
    bool Create(const std::string& name, int64_t sizeMb);
    bool Rename(const std::string& from, const std::string& to);
    bool Drop(const std::string& name);
    // Settles what interrupted operations left; true when nothing is left to settle. Problems
    // are reported as messages, never as errors: recovery is never a reason to refuse service.
    // With master, an open handle of the directory's master.db outside a transaction, the
    // catalogue is read and locked through it (it stays open, outside a transaction, after).
    bool Recover(sqlite3* master = nullptr);

  private:
    std::string directory_;
    Reporter& reporter_;
};

} // namespace modelcore
