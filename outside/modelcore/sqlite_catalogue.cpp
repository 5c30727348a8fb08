// SqliteCatalogue: crash-safe create, rename and drop of a directory server's databases, and the
// recovery of what an interrupted one left behind.
#include "outside/modelcore/sqlite_catalogue.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace modelcore {
namespace {

// Shared by the whole process and consulted through AllowStep before a step runs. While it is null
// each step goes ahead; once set, a non-zero return refuses the step.
APPSERVERSTEPHOOK g_stepHook = nullptr;

constexpr int kBusyTimeoutMs = 5000;
constexpr const char* kMoving = ".moving";
// Added after the full file name, so "x.db" becomes "x.db-unlisted". That no longer ends in ".db",
// and later scans pass over it.
constexpr const char* kUnlisted = "-unlisted";
const char* const kJournals[] = {"-journal", "-wal", "-shm"};

// The size test comes first because the subtraction is unsigned and would wrap around for a string
// shorter than the tail.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The caller owns the returned handle and must close it. On failure the result is nullptr and
// nothing stays open.
sqlite3* OpenFile(const fs::path& path, int flags) {
    CountFileOpen();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when the open fails, and it has to be closed too.
        // Closing a null handle does nothing.
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Result codes now carry detail in their upper bits, so comparisons with a primary code must
    // mask with 0xFF first.
    sqlite3_extended_result_codes(db, 1);
    return db;
}

// Looks at the directory entry itself and does not follow links, so a dangling symbolic link still
// counts as occupying the name.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Removes a file with the journals SQLite keeps beside it.
bool RemoveWithJournals(const fs::path& path) {
    std::error_code ec;
    bool ok = true;
    // Removing a file that is not there sets no error, so a missing database or journal counts as
    // success. A failure does not end the work: the remaining files are still tried, and the
    // result is false.
    fs::remove(path, ec);
    ok = ok && !ec;
    for (const char* suffix : kJournals) {
        fs::remove(path.string() + suffix, ec);
        ok = ok && !ec;
    }
    return ok;
}

// Makes renames and removals in the directory durable.
void SyncDirectory(const fs::path& directory) {
    // Best effort: when the directory cannot be opened, the function returns without telling the
    // caller.
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// What a database file holds once held.
enum : int64_t { kBusy = -2, kNotADatabase = -1 };

// A database file held in an exclusive transaction while it moves or goes: opening it rolled
// back what a crashed writer left in its journal, and no other connection writes it while it is
// held, so a journal file still beside it is stale and goes with RemoveStaleJournals.
class HeldFile {
  public:
    // The outcome is kept in m_tables rather than thrown. A file that cannot be opened, or whose
    // BEGIN fails for a reason other than a lock, keeps the initial kNotADatabase; a lock held
    // elsewhere gives kBusy; otherwise the schema rows are counted.
    explicit HeldFile(const fs::path& file) : m_file(file) {
        m_db = OpenFile(file, SQLITE_OPEN_READWRITE);
        if (!m_db) return;
        const int begin = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        // The mask reduces an extended code to its primary one: SQLITE_BUSY_SNAPSHOT is 517, and
        // 517 & 0xFF is 5, SQLITE_BUSY.
        if ((begin & 0xFF) == SQLITE_BUSY || (begin & 0xFF) == SQLITE_LOCKED) {
            m_tables = kBusy;
        } else if (begin == SQLITE_OK) {
            m_held = true;
            sqlite3_stmt* s = nullptr;
            // Counts every row of the schema table, so indexes, views and triggers count as well.
            // Zero means that nothing at all was defined in the file.
            if (sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW)
                m_tables = sqlite3_column_int64(s, 0);
            sqlite3_finalize(s);
        }
    }
    ~HeldFile() {
        if (m_held) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // The number of its tables, kBusy (another connection uses it) or kNotADatabase.
    int64_t Tables() const { return m_tables; }
    bool Busy() const { return m_tables == kBusy; }
    void RemoveStaleJournals() const {
        // Only a busy file is turned away here: its journals may belong to the connection that is
        // using it.
        if (!m_held && m_tables != kNotADatabase) return;
        std::error_code ec;
        for (const char* suffix : kJournals)
            fs::remove(m_file.string() + suffix, ec);
    }

  private:
    fs::path m_file;
    sqlite3* m_db = nullptr;
    int64_t m_tables = kNotADatabase;
    bool m_held = false;
};

// The catalogue through a handle of its own, or one lent by a connection: its list, and its
// write lock while an operation runs. The lock is given up (rolled back) unless committed.
class Catalogue {
  public:
    // A lent handle must already be open on the catalogue. The directory is used only when Open
    // has to open master.db itself.
    Catalogue(const fs::path& directory, Reporter& reporter, sqlite3* lent = nullptr)
        : directory_(directory), reporter_(reporter), db_(lent), lent_(lent != nullptr) {}
    ~Catalogue() {
        if (!db_) return;
        // Autocommit is off exactly while a transaction is open, so an early return anywhere
        // between Lock and a successful Commit undoes the row changes. A lent handle goes back to
        // its connection without an open transaction.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!lent_) sqlite3_close_v2(db_);
    }
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    // Must succeed before the other calls, as it supplies the handle and the first list of names.
    // Without the create flag, a missing master.db is an error and is not replaced by an empty
    // one.
    bool Open() {
        if (lent_) return Load();
        db_ = OpenFile(directory_ / "master.db", SQLITE_OPEN_READWRITE);
        if (!db_) reporter_.Error(APPSERVER_ERR_UNREACHABLE, "The server's catalogue is gone");
        return db_ != nullptr && Load();
    }
    // BEGIN IMMEDIATE takes the write lock at once. The list is then read again, because another
    // process may have changed it between Open and the moment the lock was won.
    bool Lock() { return Run("BEGIN IMMEDIATE") && Load(); }
    // A refused or failed commit returns false and leaves any transaction still open to the
    // destructor, which rolls it back.
    bool Commit() { return AllowStep("commit", reporter_) && Run("COMMIT"); }

    const std::vector<std::string>& Names() const { return names_; }
    // The listed name equal to name, ignoring case; "" when none.
    std::string Find(const std::string& name) const {
        // Returns the spelling in the list, not the caller's: asking for "SALES" when "Sales" is
        // listed gives "Sales". Callers build file names from that result.
        for (const std::string& n : names_)
            if (EqualNoCase(n, name)) return n;
        return "";
    }
    // Used for stems read from file names, where case counts: with "Sales" listed, a file sales.db
    // is not taken for its database.
    bool ListedExactly(const std::string& name) const {
        for (const std::string& n : names_)
            if (n == name) return true;
        return false;
    }

    bool Insert(const std::string& name, int64_t sizeMb) {
        return AllowStep("register", reporter_) &&
               Change("INSERT INTO modelcore_databases (name, size_mb) VALUES (?, ?)",
                      [&](sqlite3_stmt* s) {
                          sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
                          sqlite3_bind_int64(s, 2, sizeMb);
                      });
    }
    bool Delete(const std::string& name) {
        return AllowStep("unregister", reporter_) &&
               Change("DELETE FROM modelcore_databases WHERE name = ?", [&](sqlite3_stmt* s) {
                   sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
               });
    }
    // The new name is parameter 1 and the old one parameter 2, the reverse of the argument order.
    // An UPDATE that matches no row also succeeds, so callers pass a name that Find returned.
    bool RenameRow(const std::string& from, const std::string& to) {
        return AllowStep("rename row", reporter_) &&
               Change("UPDATE modelcore_databases SET name = ? WHERE name = ?",
                      [&](sqlite3_stmt* s) {
                          sqlite3_bind_text(s, 1, to.c_str(), -1, SQLITE_TRANSIENT);
                          sqlite3_bind_text(s, 2, from.c_str(), -1, SQLITE_TRANSIENT);
                      });
    }

  private:
    bool Run(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        Report();
        return false;
    }
    void Report() {
        // SQLite's codes are moved up by 10000 to keep them apart from the other error numbers: a
        // plain SQLITE_BUSY, 5, is reported as 10005.
        reporter_.Error(10000 + static_cast<unsigned long>(sqlite3_extended_errcode(db_)),
                        sqlite3_errmsg(db_));
    }
    bool Load() {
        names_.clear();
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT name FROM modelcore_databases", -1, &s, nullptr) !=
            SQLITE_OK) {
            Report();
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            names_.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) Report();
        // Only SQLITE_DONE means the whole list was read. After any other end names_ may hold just
        // part of it, and the caller must stop.
        return rc == SQLITE_DONE;
    }
    bool Change(const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
            Report();
            return false;
        }
        bind(s);
        const bool ok = sqlite3_step(s) == SQLITE_DONE;
        if (!ok) Report();
        sqlite3_finalize(s);
        // Reloads the names within the same transaction, so Find and ListedExactly see the change
        // before it is committed.
        return ok && Load();
    }

    fs::path directory_;
    Reporter& reporter_;
    sqlite3* db_ = nullptr;
    bool lent_ = false; // db_ is a connection's, which closes it
    std::vector<std::string> names_;
};

// Visits what interrupted operations left in the directory. With act false it only counts;
// with act true (the catalogue locked) it settles each and counts what it could not settle.
int Leftovers(const fs::path& directory, Catalogue& catalogue, Reporter& reporter, bool act) {
    // The names are collected before anything is touched, since the passes below rename and remove
    // files. An entry may therefore be out of date when its turn comes, which is why later passes
    // check Exists again.
    std::vector<std::string> entries;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path().filename().string());
    int left = 0;
    auto file = [&](const std::string& name) { return directory / name; };
    auto step = [&](const char* what) { return AllowStep(what, reporter); };
    auto move = [&](const fs::path& from, const fs::path& to) {
        if (!step("move file")) return false;
        fs::rename(from, to, ec);
        return !ec;
    };

    // Files in transit go to the end that is listed and has no file, else away.
    for (const std::string& e : entries) {
        if (!EndsWith(e, kMoving)) continue;
        // The first dash splits the stem: "old-new.moving" gives old and new, "-new.moving" an
        // empty from, and "old-.moving" an empty to. Names that do not fit this pattern are
        // neither touched nor counted.
        const std::string stem = e.substr(0, e.size() - std::strlen(kMoving));
        const size_t dash = stem.find('-');
        if (dash == std::string::npos) continue;
        const std::string from = stem.substr(0, dash), to = stem.substr(dash + 1);
        if ((from.empty() && to.empty()) || (!from.empty() && !IsPlainIdentifier(from)) ||
            (!to.empty() && !IsPlainIdentifier(to)))
            continue;
        if (!act) {
            ++left;
            continue;
        }
        std::string target;
        // The new name is tried first. For "old-new.moving" after the commit, new is listed
        // without a file, so the file becomes new.db; before the commit old is still listed, so it
        // returns to old.db. A create cut off before its commit, or a drop cut off after it, finds
        // neither and the file is removed.
        if (!to.empty() && catalogue.ListedExactly(to) && !Exists(file(to + ".db")))
            target = to;
        else if (!from.empty() && catalogue.ListedExactly(from) && !Exists(file(from + ".db")))
            target = from;
        if (target.empty()) {
            if (!step("remove file") || !RemoveWithJournals(file(e))) ++left;
            continue;
        }
        // Opened under its transit name before the move, because SQLite finds a journal by the
        // name of its database. The hold lasts until the rename below is done.
        const HeldFile held(file(e));
        held.RemoveStaleJournals();
        if (held.Busy() || !move(file(e), file(target + ".db"))) ++left;
    }

    // A database file the list does not know: removed when it holds nothing, else kept aside.
    for (const std::string& e : entries) {
        if (!EndsWith(e, ".db")) continue;
        const std::string stem = e.substr(0, e.size() - 3);
        // The catalogue itself is never a leftover. Files whose stem is not a plain identifier are
        // left alone.
        if (EqualNoCase(stem, "master") || !IsPlainIdentifier(stem) ||
            catalogue.ListedExactly(stem) || !Exists(file(e)))
            continue;
        if (!act) {
            ++left;
            continue;
        }
        const HeldFile held(file(e));
        held.RemoveStaleJournals();
        const int64_t tables = held.Tables();
        if (tables == kBusy) {
            ++left;
        } else if (tables == 0) {
            if (!step("remove file") || !RemoveWithJournals(file(e))) ++left;
        } else {
            // Both a file with tables and one that SQLite cannot read as a database come here, so
            // unknown content is never deleted. The first free name is used: "x.db-unlisted", then
            // "x.db-unlisted-2", "x.db-unlisted-3" and so on.
            std::string aside = e + kUnlisted;
            for (int n = 2; Exists(file(aside)); ++n)
                aside = e + kUnlisted + "-" + std::to_string(n);
            if (move(file(e), file(aside)))
                reporter.Message(0, "The file " + e + " was not a listed database; it is kept as " +
                                        aside);
            else
                ++left;
        }
    }

    // Journals whose database is gone would be taken for a later file's journal.
    for (const std::string& e : entries) {
        for (const char* suffix : kJournals) {
            if (!EndsWith(e, suffix)) continue;
            const std::string base = e.substr(0, e.size() - std::strlen(suffix));
            // For "x.db-wal" the base is "x.db". The journal is skipped while its base exists, or
            // when an earlier pass has already removed the journal.
            if (!(EndsWith(base, ".db") || EndsWith(base, kMoving)) || Exists(file(base)) ||
                !Exists(file(e)))
                continue;
            if (!act) {
                ++left;
            } else {
                std::error_code rm;
                // The comma discards what remove returns and tests only the error code, so a
                // journal that vanished in the meantime counts as settled.
                if (!step("remove file") || (fs::remove(file(e), rm), rm)) ++left;
            }
        }
    }

    // A listed name without a file names nothing usable.
    for (const std::string& name : std::vector<std::string>(catalogue.Names()))
        if (!Exists(file(name + ".db")) && (!act || !catalogue.Delete(name))) ++left;

    // Every caller commits after this call, so the file changes are synced before the matching row
    // changes are committed. A counting run changes nothing and needs no sync.
    if (act) SyncDirectory(directory);
    return left;
}

} // namespace

bool AllowStep(const char* step, Reporter& reporter) {
    if (!g_stepHook || g_stepHook(step) == 0) return true;
    reporter.Error(APPSERVER_ERR_SEQUENCE,
                   std::string("The step '") + step + "' was refused by the test seam");
    return false;
}

SqliteCatalogue::SqliteCatalogue(std::string directory, Reporter& reporter)
    : directory_(std::move(directory)), reporter_(reporter) {}

bool SqliteCatalogue::Recover(sqlite3* master) {
    struct Quiet final : Reporter {
        explicit Quiet(Reporter& to) : to(to) {}
        // Turns each error into a message with the same number and text; the third argument is
        // dropped.
        void Error(unsigned long number, const std::string& text, unsigned long) override {
            to.Message(number, text);
        }
        void Message(unsigned long number, const std::string& text) override {
            to.Message(number, text);
        }
        Reporter& to;
    } quiet(reporter_);
    Catalogue catalogue(directory_, quiet, master);
    if (!catalogue.Open()) return false;
    if (Leftovers(directory_, catalogue, quiet, false) == 0) return true;
    if (!catalogue.Lock()) return false;
    // Scans afresh under the lock, as another process may have settled or added something since
    // the count.
    const bool settled = Leftovers(directory_, catalogue, quiet, true) == 0;
    // The commit comes first in the expression, so whatever could be settled is kept even when
    // something else could not be.
    return catalogue.Commit() && settled;
}

bool SqliteCatalogue::Create(const std::string& name, int64_t sizeMb) {
    const fs::path dir(directory_);
    Catalogue catalogue(dir, reporter_);
    if (!catalogue.Open() || !catalogue.Lock()) return false;
    // The result is ignored on purpose: a leftover of another database need not stop this call,
    // and one that occupies the wanted name is caught by the check below. A listed name that had
    // lost its file is free again by now.
    Leftovers(dir, catalogue, reporter_, true);
    const fs::path file = dir / (name + ".db");
    if (!catalogue.Find(name).empty() || Exists(file)) {
        reporter_.Error(APPSERVER_ERR_EXISTS, "Database '" + name + "' exists already");
        return false;
    }
    const fs::path transit = dir / ("-" + name + kMoving);
    RemoveWithJournals(transit);
    bool made = false;
    if (AllowStep("make file", reporter_)) {
        sqlite3* db =
            OpenFile(transit, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE);
        // Running statements now brings out a file that cannot be written before the name is
        // registered.
        made = db && sqlite3_exec(db, "PRAGMA user_version = 0; VACUUM", nullptr, nullptr,
                                  nullptr) == SQLITE_OK;
        sqlite3_close_v2(db);
        if (!made) reporter_.Error(APPSERVER_ERR_UNREACHABLE, "The file cannot be made");
    }
    if (!made || !catalogue.Insert(name, sizeMb) || !catalogue.Commit()) {
        // Only the file needs removing here; the inserted row is rolled back when catalogue is
        // destroyed.
        RemoveWithJournals(transit);
        return false;
    }
    // Listed now: whoever gets there first moves the file into place.
    std::error_code ec;
    if (AllowStep("move file", reporter_)) fs::rename(transit, file, ec);
    SyncDirectory(dir);
    // Success is judged by the file being in place, not by this rename's own result, since another
    // process may have moved it after the commit. On false the name stays listed, and a later
    // Leftovers run completes the move.
    if (Exists(file)) return true;
    reporter_.Error(APPSERVER_ERR_UNREACHABLE,
                    "Database '" + name + "' is listed but its file is not in place yet");
    return false;
}

bool SqliteCatalogue::Rename(const std::string& from, const std::string& to) {
    const fs::path dir(directory_);
    Catalogue catalogue(dir, reporter_);
    if (!catalogue.Open() || !catalogue.Lock()) return false;
    Leftovers(dir, catalogue, reporter_, true);
    const std::string stored = catalogue.Find(from);
    if (stored.empty()) {
        reporter_.Error(APPSERVER_ERR_NO_DATABASE, "No database '" + from + "'");
        return false;
    }
    const fs::path target = dir / (to + ".db");
    // Find ignores case, so a rename that changes only the case, such as "Sales" to "sales", finds
    // the database itself and is refused.
    if (!catalogue.Find(to).empty() || Exists(target)) {
        reporter_.Error(APPSERVER_ERR_EXISTS, "Database '" + to + "' exists already");
        return false;
    }
    const fs::path source = dir / (stored + ".db");
    // Stays alive until the function returns, so the file remains locked through both renames. The
    // lock belongs to the open file, not to its name.
    const HeldFile held(source);
    if (held.Busy()) {
        reporter_.Error(APPSERVER_ERR_SEQUENCE, "Database '" + stored + "' is in use");
        return false;
    }
    held.RemoveStaleJournals();
    const fs::path transit = dir / (stored + "-" + to + kMoving);
    std::error_code ec;
    if (!AllowStep("move file", reporter_)) return false;
    fs::rename(source, transit, ec);
    if (ec) {
        reporter_.Error(APPSERVER_ERR_UNREACHABLE, "Database '" + stored + "' cannot be moved");
        return false;
    }
    if (!catalogue.RenameRow(stored, to) || !catalogue.Commit()) {
        // Done while the file is still held, so no other connection can write it before it has its
        // old name back.
        fs::rename(transit, source, ec); // not renamed: back where it was
        return false;
    }
    if (AllowStep("move file", reporter_)) fs::rename(transit, target, ec);
    SyncDirectory(dir);
    if (Exists(target)) return true;
    reporter_.Error(APPSERVER_ERR_UNREACHABLE,
                    "Database '" + to + "' is listed but its file is not in place yet");
    return false;
}

bool SqliteCatalogue::Drop(const std::string& name) {
    const fs::path dir(directory_);
    Catalogue catalogue(dir, reporter_);
    if (!catalogue.Open() || !catalogue.Lock()) return false;
    Leftovers(dir, catalogue, reporter_, true);
    const std::string stored = catalogue.Find(name);
    if (stored.empty()) {
        reporter_.Error(APPSERVER_ERR_NO_DATABASE, "No database '" + name + "'");
        return false;
    }
    const fs::path file = dir / (stored + ".db");
    const HeldFile held(file);
    if (held.Busy()) {
        reporter_.Error(APPSERVER_ERR_SEQUENCE, "Database '" + stored + "' is in use");
        return false;
    }
    held.RemoveStaleJournals();
    // The empty part after the dash marks a drop: "Sales" becomes "Sales-.moving", which gives
    // recovery no new name to move it to.
    const fs::path transit = dir / (stored + "-" + kMoving);
    std::error_code ec;
    if (!AllowStep("move file", reporter_)) return false;
    fs::rename(file, transit, ec);
    if (ec) {
        reporter_.Error(APPSERVER_ERR_UNREACHABLE, "Database '" + stored + "' cannot be moved");
        return false;
    }
    if (!catalogue.Delete(stored) || !catalogue.Commit()) {
        fs::rename(transit, file, ec); // not dropped: back where it was
        return false;
    }
    // Unlisted now: the file in transit is removed by whoever gets there first.
    const bool removed = AllowStep("remove file", reporter_) && RemoveWithJournals(transit);
    SyncDirectory(dir);
    // False here can also mean that the database is already unlisted but its transit file remains;
    // the next Leftovers run removes it.
    return removed;
}

} // namespace modelcore

using namespace modelcore;

// Takes effect for all catalogues in the process from the next step on; passing null allows every
// step again.
APPSERVER_API void AppServerSetStepHook(APPSERVERSTEPHOOK hook) {
    g_stepHook = hook;
}
