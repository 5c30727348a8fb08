// The locks a SQLite connection holds for a program's life: each a byte of a file beside the
// database it names ("<database file>-sessions"), locked through an open file description of
// the connection's own (Linux open file description locks). Such a lock is never waited for, is
// let go when the connection releases it or closes the file, and goes with the process however
// it ends (the kernel closes its files), so another program that finds it held knows that its
// holder still runs. Two connections of one process hold apart, as two programs do.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <utility>

namespace modelcore {

class FileLocks {
  public:
    FileLocks() = default;
    ~FileLocks();
    FileLocks(const FileLocks&) = delete;
    FileLocks& operator=(const FileLocks&) = delete;

    // The file that holds the locks of a database file (those of a first key with its high bit
    // set are in the file of that name with "-high" added).
    static std::string LockFileOf(const std::string& database);

    // Takes the lock (key1, key2) in the lock file of the database file without waiting: taken
    // is false when another open file holds it. A lock this object holds already is taken
    // again at once. false when the lock file cannot be opened or locked (why in *error).
    bool Hold(const std::string& database, uint32_t key1, uint32_t key2, bool* taken,
              std::string* error);
    // Lets the lock (key1, key2) go, wherever it was taken; nothing when it is not held.
    void Release(uint32_t key1, uint32_t key2);
    // Whether an open file other than this object's holds the lock in the lock file of the
    // database file (no lock file: none does).
    bool HeldElsewhere(const std::string& database, uint32_t key1, uint32_t key2, bool* held,
                       std::string* error);
    // Lets every lock go and closes the files.
    void ReleaseAll();

  private:
    // The descriptor of a lock file, opened (and made) once; -1 when it cannot be.
    int Open(const std::string& file, bool create, std::string* error);

    std::map<std::string, int> files_;                          // lock file -> descriptor
    std::map<std::pair<uint32_t, uint32_t>, std::string> held_; // key -> lock file
};

} // namespace modelcore
