// The SQLite servers. A directory server keeps its catalogue in master.db (the databases, each a
// file <name>.db beside it, with the room each may take; the logins with their password hashes);
// a single-file server is one database file that holds its own logins.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <set>

#include "outside/modelcore/server_types.h"
#include "outside/modelcore/core.h"
#include "outside/modelcore/sqlite_catalogue.h"
#include "outside/modelcore/sqlite_statement_cache.h"
#include "outside/modelcore/file_locks.h"

namespace fs = std::filesystem;

namespace modelcore {
namespace {

constexpr const char* kMaster = "master";
constexpr int kDefaultSizeMb = 256;

// How long a statement waits for a database that another connection writes, and who hears of the
// wait (AppServerSetBusyWait, AppServerSetWaitHook).
std::atomic<int> g_busyWaitSeconds{120};
std::atomic<APPSERVERWAITHOOK> g_waitHook{nullptr};

// The wait of the current statement: its calls come from one thread at a time, and a wait starts
// at SQLite's first call for it (count 0).
struct BusyWait {
    std::chrono::steady_clock::time_point start;
    int shown = 0; // the whole seconds told to the hook so far
};
thread_local BusyWait t_wait;

// SQLite's busy handler: sleeps a little longer each time, as SQLite's own timeout does, and
// tells the hook once a second how long the statement has waited; 0 gives up (the statement
// fails with SQLITE_BUSY) once the wait has lasted as long as set.
int WaitWhileBusy(void*, int count) {
    using namespace std::chrono;
    static const int kSleepsMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kSleeps = static_cast<int>(sizeof kSleepsMs / sizeof kSleepsMs[0]);
    const steady_clock::time_point now = steady_clock::now();
    if (count == 0) t_wait = {now, 0};
    const int limit = g_busyWaitSeconds.load();
    const auto waited = duration_cast<milliseconds>(now - t_wait.start).count();
    if (waited >= int64_t{limit} * 1000) return 0;
    const int seconds = static_cast<int>(waited / 1000);
    if (seconds > t_wait.shown) {
        t_wait.shown = seconds;
        if (APPSERVERWAITHOOK hook = g_waitHook.load()) hook(seconds, limit);
    }
    sqlite3_sleep(kSleepsMs[count < kSleeps ? count : kSleeps - 1]);
    return 1;
}

const char* const kLoginTable =
    "CREATE TABLE modelcore_logins (login_id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, "
    "password_hash TEXT NOT NULL)";
const char* const kDatabaseTable = "CREATE TABLE modelcore_databases (name TEXT NOT NULL "
                                   "PRIMARY KEY COLLATE NOCASE, size_mb INTEGER NOT NULL)";

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

void ReportDb(Reporter& r, sqlite3* db) {
    r.Error(10000 + static_cast<unsigned long>(sqlite3_extended_errcode(db)), sqlite3_errmsg(db));
}

unsigned long g_fileOpens = 0;

// Which file a path names now: a kept handle is taken up again only while its path still names
// the file it opened (not a file dropped, renamed away or made anew under the name since).
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;
    bool operator==(const FileId&) const = default;
};

FileId IdOf(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    return {st.st_dev, st.st_ino, true};
}

// The page cache of a connection to the database file, in KiB: a quarter of the file's size, at
// least 8 MiB (SQLite's default is 2 MiB) and at most 256 MiB. Loading a model reads its object
// rows in several passes (one for each depth and place in the parent), and a cache smaller than
// the rows of a pass copied every page from the kernel again in the next one: at 8,000 entities a
// model's rows took 140,000 reads with 8 MiB and 12,500 with 16 MiB. A model's rows are a part of
// the whole file, so the quarter keeps them with room to spare as the repository grows. The cache
// holds only pages read or written, so a small read costs no more; nothing written changes.
long long CacheKiB(const fs::path& path) {
    constexpr long long kLeast = 8 * 1024, kMost = 256 * 1024;
    struct stat st {};
    const long long quarter = ::stat(path.c_str(), &st) == 0 ? st.st_size / 4 / 1024 : 0;
    return std::clamp(quarter, kLeast, kMost);
}

Db OpenFile(const fs::path& path, int flags) {
    CountFileOpen();
    sqlite3* raw = nullptr;
    // Without a connection mutex: like every connection of the core, a SQLite handle is used by
    // one thread at a time.
    const int rc = sqlite3_open_v2(path.c_str(), &raw,
                                   flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) return nullptr;
    sqlite3_busy_handler(raw, WaitWhileBusy, nullptr);
    sqlite3_extended_result_codes(raw, 1);
    const std::string cacheSize = "PRAGMA cache_size = -" + std::to_string(CacheKiB(path));
    sqlite3_exec(raw, cacheSize.c_str(), nullptr, nullptr, nullptr);
    return db;
}

bool Exec(sqlite3* db, const char* sql, Reporter* r) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    if (r) ReportDb(*r, db);
    return false;
}

Stmt Prepare(sqlite3* db, const std::string& sql, Reporter* r) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) !=
        SQLITE_OK) {
        if (r) ReportDb(*r, db);
        return nullptr;
    }
    return Stmt(raw);
}

// Binds a value. SQLITE_TRANSIENT as lifetime has SQLite copy it; SQLITE_STATIC lets the
// statement point at v, for a caller that keeps v unchanged whenever the statement steps.
bool Bind(sqlite3_stmt* s, int index, const Value& v,
          sqlite3_destructor_type lifetime = SQLITE_TRANSIENT) {
    switch (v.kind) {
    case Value::kNull:
        return sqlite3_bind_null(s, index) == SQLITE_OK;
    case Value::kInt:
        return sqlite3_bind_int64(s, index, v.integer) == SQLITE_OK;
    case Value::kText:
        return sqlite3_bind_text(s, index, v.bytes.data(), static_cast<int>(v.bytes.size()),
                                 lifetime) == SQLITE_OK;
    default:
        return sqlite3_bind_blob(s, index, v.bytes.data(), static_cast<int>(v.bytes.size()),
                                 lifetime) == SQLITE_OK;
    }
}

std::string Upper(const char* s) {
    std::string out = s ? s : "";
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Row-table type of a column from its declared type, or from the storage class of its first
// value when it has none (an expression).
int ColumnTypeOf(const char* declared, int storage) {
    if (declared && *declared) {
        const std::string d = Upper(declared);
        auto has = [&](const char* part) { return d.find(part) != std::string::npos; };
        if (has("DATE") || has("TIME")) return RTM_DATETIME;
        if (has("SMALLINT") || has("TINYINT") || has("INT2") || has("BOOL")) return RTM_INT16;
        if (has("INT")) return RTM_INT32;
        if (has("BLOB") || has("BYTEA")) return RTM_BLOB;
        return RTM_STRING;
    }
    if (storage == SQLITE_INTEGER) return RTM_INT32;
    if (storage == SQLITE_BLOB) return RTM_BLOB;
    return RTM_STRING;
}

bool IsSpaceOnly(const char* text) {
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n' && *text != ';')
            return false;
    return true;
}

// A cell of the statement's current row. One call into the statement per cell; its value is
// read without the connection's lock, which is sound as the connection is used by one thread at
// a time (it is opened without a mutex).
inline Cell CellOf(sqlite3_stmt* stmt, int column) {
    sqlite3_value* v = sqlite3_column_value(stmt, column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return {Cell::kInt, sqlite3_value_int64(v), nullptr, 0};
    case SQLITE_BLOB: {
        const void* p = sqlite3_value_blob(v);
        return {Cell::kBlob, 0, static_cast<const char*>(p),
                static_cast<size_t>(sqlite3_value_bytes(v))};
    }
    default: {
        const unsigned char* p = sqlite3_value_text(v);
        return {Cell::kText, 0, reinterpret_cast<const char*>(p),
                static_cast<size_t>(sqlite3_value_bytes(v))};
    }
    }
}

// The statements of one command text, run in turn.
// With a statement cache, a text of one statement takes its kept statement, or prepares one that
// goes to the cache when the batch is done with it.
class SqliteBatch final : public Batch {
  public:
    SqliteBatch(sqlite3* db, std::string text, std::vector<Value> params, Reporter& reporter,
                std::shared_ptr<SqliteStatementCache> cache = nullptr)
        : db_(db), text_(std::move(text)), params_(std::move(params)), reporter_(reporter),
          cache_(std::move(cache)) {}
    ~SqliteBatch() override { Release(); }

    int NextResult() override {
        Release();
        rowPending_ = false;
        while (!done_ && offset_ < text_.size()) {
            const char* start = text_.c_str() + offset_;
            const char* tail = nullptr;
            const bool whole = cache_ && offset_ == 0;
            sqlite3_stmt* raw = whole ? cache_->Take(text_) : nullptr;
            if (raw) {
                tail = text_.c_str() + text_.size();
            } else if (sqlite3_prepare_v3(db_, start, -1, whole ? SQLITE_PREPARE_PERSISTENT : 0,
                                          &raw, &tail) != SQLITE_OK) {
                ReportDb(reporter_, db_);
                done_ = true;
                return -1;
            }
            offset_ = static_cast<size_t>(tail - text_.c_str());
            if (!raw) continue; // nothing but blanks or a comment
            stmt_.reset(raw);
            keep_ = whole && IsSpaceOnly(tail);
            if (first_) {
                first_ = false;
                if (!BindParams(tail)) return -1;
            }
            const int rc = sqlite3_step(raw);
            if (rc == SQLITE_ROW || (rc == SQLITE_DONE && sqlite3_column_count(raw) > 0)) {
                rowPending_ = rc == SQLITE_ROW;
                finished_ = rc == SQLITE_DONE;
                types_.clear();
                for (int i = 0; i < sqlite3_column_count(raw); ++i)
                    types_.push_back(
                        ColumnTypeOf(sqlite3_column_decltype(raw, i),
                                     rowPending_ ? sqlite3_column_type(raw, i) : SQLITE_NULL));
                return 1;
            }
            if (rc != SQLITE_DONE) {
                ReportDb(reporter_, db_);
                Release();
                done_ = true;
                return -1;
            }
            Release();
        }
        done_ = true;
        return 0;
    }

    int ColumnCount() const override { return stmt_ ? sqlite3_column_count(stmt_.get()) : 0; }
    std::string ColumnName(int column) const override {
        const char* name = sqlite3_column_name(stmt_.get(), column);
        return name ? name : "";
    }
    int ColumnType(int column) const override { return types_[column]; }

    int NextRow() override {
        if (!stmt_ || finished_) return 0;
        if (rowPending_) {
            rowPending_ = false;
            return 1;
        }
        const int rc = sqlite3_step(stmt_.get());
        if (rc == SQLITE_ROW) return 1;
        finished_ = true;
        if (rc == SQLITE_DONE) return 0;
        ReportDb(reporter_, db_);
        done_ = true;
        return -1;
    }

    Cell Get(int column) const override { return CellOf(stmt_.get(), column); }
    void GetRow(Cell* cells, int n) const override {
        sqlite3_stmt* s = stmt_.get();
        for (int i = 0; i < n; ++i)
            cells[i] = CellOf(s, i);
    }

    void Cancel() override {
        Release();
        done_ = finished_ = true;
        rowPending_ = false;
    }

  private:
    // Ends the current statement: back to the cache when it may be kept, else finalized.
    void Release() {
        if (stmt_ && keep_)
            cache_->Give(text_, stmt_.release());
        else
            stmt_.reset();
        keep_ = false;
    }

    bool BindParams(const char* tail) {
        sqlite3_stmt* s = stmt_.get();
        if (params_.empty()) return true;
        if (!IsSpaceOnly(tail) ||
            sqlite3_bind_parameter_count(s) != static_cast<int>(params_.size())) {
            reporter_.Error(APPSERVER_ERR_ARGUMENT,
                            "The statement does not take the parameters given");
            done_ = true;
            return false;
        }
        for (size_t i = 0; i < params_.size(); ++i)
            if (!Bind(s, static_cast<int>(i + 1), params_[i])) {
                ReportDb(reporter_, db_);
                done_ = true;
                return false;
            }
        return true;
    }

    sqlite3* db_;
    std::string text_;
    std::vector<Value> params_;
    Reporter& reporter_;
    std::shared_ptr<SqliteStatementCache> cache_;
    size_t offset_ = 0;
    Stmt stmt_;
    bool keep_ = false; // stmt_ goes back to the cache
    std::vector<int> types_;
    bool first_ = true;
    bool rowPending_ = false;
    bool finished_ = false;
    bool done_ = false;
};

class SqliteServer;

// The connections of this process, for the session count. Made at first use and never destroyed:
// a connection that is still open when the process ends (an exit from anywhere) is torn down with
// the connection table, a static of the library made before this set, and so after it would
// have been destroyed; it still takes itself out here.
std::set<const SqliteServer*>& OpenServers() {
    static auto* servers = new std::set<const SqliteServer*>; // lives for the whole process
    return *servers;
}

// One call of a C++ procedure.
class SqliteCall final : public ProcedureCall {
  public:
    SqliteCall(SqliteServer& server, sqlite3* db, std::vector<CallParam>& params,
               Reporter& reporter, const std::string& location, const std::string& database)
        : server(server), db_(db), params_(params), reporter_(reporter), location_(location),
          database_(database) {}

    sqlite3* Database() override { return db_; }
    int ParamCount() const override { return static_cast<int>(params_.size()); }
    const Value& Param(int n) const override {
        static const Value kNull;
        return n >= 1 && n <= ParamCount() ? params_[n - 1].value : kNull;
    }
    bool IsOutput(int n) const override {
        return n >= 1 && n <= ParamCount() && params_[n - 1].output;
    }
    void SetOutput(int n, Value value) override {
        if (IsOutput(n)) params_[n - 1].value = std::move(value);
    }
    void AddResultColumn(const char* name, int type) override {
        result->AddColumn(name ? name : "", type);
    }
    void AddResultRow(Value* values, int count) override {
        std::vector<Value> row;
        for (int i = 0; i < count; ++i)
            row.push_back(std::move(values[i]));
        result->AddRow(std::move(row));
    }
    int Fail(unsigned long number, const char* text) override {
        reporter_.Error(number, text ? text : "The procedure failed");
        return 1;
    }
    const std::string& Server() const override { return location_; }
    const std::string& DatabaseName() const override { return database_; }

    SqliteServer& server;
    std::unique_ptr<MemoryBatch> result = std::make_unique<MemoryBatch>();

  private:
    sqlite3* db_;
    std::vector<CallParam>& params_;
    Reporter& reporter_;
    const std::string& location_;
    const std::string& database_;
};

// A bulk copy: one prepared INSERT, inside a transaction.
class SqliteBulkWriter final : public BulkWriter {
  public:
    SqliteBulkWriter(sqlite3* db, Stmt insert, int flag, Reporter& reporter)
        : db_(db), insert_(std::move(insert)), flag_(flag), reporter_(reporter) {}

    int Send(const std::vector<Value>& row) override {
        if (sqlite3_get_autocommit(db_)) {
            if (!Exec(db_, "BEGIN IMMEDIATE", &reporter_)) return -1;
            own_ = flag_ == 1;
        }
        sqlite3_stmt* s = insert_.get();
        // The statement reads its parameters only while it steps, here, and every Send binds
        // each of them again first: it may point at the row's text instead of copying it.
        for (size_t i = 0; i < row.size(); ++i)
            if (!Bind(s, static_cast<int>(i + 1), row[i], SQLITE_STATIC)) {
                ReportDb(reporter_, db_);
                return -1;
            }
        const bool stored = sqlite3_step(s) == SQLITE_DONE;
        if (!stored) ReportDb(reporter_, db_);
        sqlite3_reset(s);
        return stored ? 0 : -1;
    }

    int EndBatch() override {
        if (!own_) return 0;
        own_ = false;
        return sqlite3_get_autocommit(db_) || Exec(db_, "COMMIT", &reporter_) ? 0 : -1;
    }

  private:
    sqlite3* db_;
    Stmt insert_;
    int flag_;
    Reporter& reporter_;
    bool own_ = false;
};

// Reads one name of CREATE/DROP DATABASE: bare, or double-quoted with "" for a quote.
bool ReadName(const std::string& text, size_t* pos, std::string* name) {
    size_t p = *pos;
    name->clear();
    if (p < text.size() && text[p] == '"') {
        for (++p; p < text.size(); ++p) {
            if (text[p] == '"') {
                if (p + 1 < text.size() && text[p + 1] == '"') {
                    *name += '"';
                    ++p;
                } else {
                    *pos = p + 1;
                    return true;
                }
            } else {
                *name += text[p];
            }
        }
        return false;
    }
    while (p < text.size() && text[p] != ' ' && text[p] != '\t' && text[p] != '\n' &&
           text[p] != '\r' && text[p] != ';')
        *name += text[p++];
    *pos = p;
    return !name->empty();
}

// Splits a command into upper-case words up to the first name argument.
bool StartsWithWords(const std::string& text, std::initializer_list<const char*> words,
                     size_t* pos) {
    size_t p = 0;
    for (const char* w : words) {
        while (p < text.size() &&
               (text[p] == ' ' || text[p] == '\t' || text[p] == '\n' || text[p] == '\r'))
            ++p;
        const size_t n = std::strlen(w);
        if (!EqualNoCase(text.substr(p, n), w)) return false;
        p += n;
        if (p < text.size() && text[p] != ' ' && text[p] != '\t' && text[p] != '\n' &&
            text[p] != '\r' && text[p] != '"')
            return false;
    }
    while (p < text.size() &&
           (text[p] == ' ' || text[p] == '\t' || text[p] == '\n' || text[p] == '\r'))
        ++p;
    *pos = p;
    return true;
}

class SqliteServer final : public Server {
  public:
    SqliteServer(const ServerType& type, Reporter& reporter)
        : file_(type.backend == Backend::kSqliteFile), reporter_(reporter) {}
    ~SqliteServer() override { OpenServers().erase(this); }

    int Connect(const std::string& user, const std::string& password,
                const std::string& location) override {
        return LogIn(user, location, &password);
    }

    // The sibling opens the same server as the live connection and takes its login: the live
    // connection proved the password, and the login is looked up again (it may be gone since).
    // ConnectAppServerSibling has checked that `live` is connected and of this server type.
    int ConnectSibling(const Server& live) override {
        assert(dynamic_cast<const SqliteServer*>(&live) && live.Connected());
        const auto& first = static_cast<const SqliteServer&>(live);
        assert(first.file_ == file_);
        return LogIn(first.login_, first.location_, nullptr);
    }

    bool Connected() const override { return db_ != nullptr; }

    int OpenDatabase(const std::string& name) override {
        if (file_) {
            if (EqualNoCase(name, database_)) return 0;
            reporter_.Error(APPSERVER_ERR_NO_DATABASE, "No database '" + name + "'");
            return 1;
        }
        if (!EqualNoCase(name, kMaster) && !IsPlainIdentifier(name)) {
            reporter_.Error(APPSERVER_ERR_BAD_NAME, "Database name '" + name + "' is not allowed");
            return 1;
        }
        if (!sqlite3_get_autocommit(db_.get())) {
            reporter_.Error(APPSERVER_ERR_SEQUENCE, "A transaction is open");
            return 1;
        }
        std::string stored = kMaster;
        int sizeMb = 0;
        if (!EqualNoCase(name, kMaster) && !FindDatabase(name, &stored, &sizeMb)) {
            reporter_.Error(APPSERVER_ERR_NO_DATABASE, "No database '" + name + "'");
            return 1;
        }
        const fs::path path = fs::path(location_) / (stored + ".db");
        FileId id;
        Db db = TakeKept(stored, path, &id);
        if (!db) {
            // Taken before the open: should the name be given to another file in between, the
            // handle is not taken for that file's later.
            id = IdOf(path);
            db = OpenFile(path, SQLITE_OPEN_READWRITE);
        }
        if (!db) {
            reporter_.Error(APPSERVER_ERR_NO_DATABASE, "Database '" + name + "' cannot be opened");
            return 1;
        }
        if (sizeMb > 0) {
            const std::string limit =
                "PRAGMA max_page_count = " +
                std::to_string(int64_t{sizeMb} * 1048576 / PageSize(db.get()));
            Exec(db.get(), limit.c_str(), nullptr);
        }
        // The statements of the database left go first: a handle set aside keeps none. The
        // same database opened again replaces its handle.
        statements_.reset();
        if (stored != database_) Keep(database_, std::move(db_), dbId_);
        db_ = std::move(db);
        dbId_ = id;
        statements_ = std::make_shared<SqliteStatementCache>(db_.get());
        database_ = stored;
        return 0;
    }

    std::string Database() const override { return database_; }
    std::string DefaultDatabase() const override { return database_; }
    std::string DbmsName() const override { return "SQLite"; }
    std::string Version() const override { return sqlite3_libversion(); }

    std::unique_ptr<Batch> Execute(const std::string& text) override {
        size_t pos;
        if (StartsWithWords(text, {"CREATE", "DATABASE"}, &pos)) {
            return CreateDatabase(text, pos) ? EmptyBatch() : nullptr;
        }
        if (StartsWithWords(text, {"DROP", "DATABASE"}, &pos)) {
            return DropDatabase(text, pos) ? EmptyBatch() : nullptr;
        }
        if (StartsWithWords(text, {"ALTER", "DATABASE"}, &pos)) {
            return RenameDatabase(text, pos) ? EmptyBatch() : nullptr;
        }
        return std::make_unique<SqliteBatch>(db_.get(), text, std::vector<Value>{}, reporter_);
    }

    // The one statement of a call is prepared once per connection: the store runs the same
    // few texts for every object it writes.
    std::unique_ptr<Batch> ExecuteWithParams(const std::string& sql,
                                             const std::vector<Value>& params) override {
        return std::make_unique<SqliteBatch>(db_.get(), sql, params, reporter_, statements_);
    }

    int CallProcedure(const std::string& name, std::vector<CallParam>& params,
                      std::unique_ptr<Batch>* result) override {
        const SqliteProcedure procedure = FindSqliteProcedure(name);
        if (!procedure) {
            reporter_.Error(APPSERVER_ERR_NO_PROCEDURE, "No procedure '" + name + "'");
            return 1;
        }
        SqliteCall call(*this, db_.get(), params, reporter_, location_, database_);
        if (procedure(call) != 0) return 1;
        *result = std::move(call.result);
        return 0;
    }

    bool OutputsFromFirstRow() const override { return false; }

    int Begin() override { return Exec(db_.get(), "BEGIN IMMEDIATE", &reporter_) ? 0 : 1; }
    int Commit() override {
        return sqlite3_get_autocommit(db_.get()) || Exec(db_.get(), "COMMIT", &reporter_) ? 0 : 1;
    }
    int Rollback() override {
        return sqlite3_get_autocommit(db_.get()) || Exec(db_.get(), "ROLLBACK", &reporter_) ? 0 : 1;
    }

    std::unique_ptr<BulkWriter> StartBulkCopy(const std::string& table,
                                              const std::vector<std::string>& columns,
                                              int flag) override {
        std::string sql = "INSERT INTO " + QuoteIdentifier(table) + " (";
        std::string values;
        for (size_t i = 0; i < columns.size(); ++i) {
            sql += (i ? ", " : "") + QuoteIdentifier(columns[i]);
            values += i ? ", ?" : "?";
        }
        sql += ") VALUES (" + values + ")";
        Stmt insert = Prepare(db_.get(), sql, &reporter_);
        if (!insert) return nullptr;
        return std::make_unique<SqliteBulkWriter>(db_.get(), std::move(insert), flag, reporter_);
    }

    int CreateLogin(const std::string& login, const std::string& password) override {
        std::string hash;
        if (!HashPassword(password, &hash)) {
            reporter_.Error(APPSERVER_ERR_ARGUMENT, "The password cannot be hashed");
            return 1;
        }
        return WithCatalogue(
            [&](sqlite3* db) { return AddLogin(db, login, hash, reporter_) ? 0 : 1; });
    }

    int InstallProcedures() override { return 0; }

    int HoldLock(uint32_t key1, uint32_t key2, bool* taken) override {
        std::string error;
        if (!db_ || !locks_.Hold(CurrentFile(), key1, key2, taken, &error)) {
            reporter_.Error(APPSERVER_ERR_UNREACHABLE, db_ ? error : "Not connected to a server");
            return 1;
        }
        return 0;
    }

    int ReleaseLock(uint32_t key1, uint32_t key2) override {
        locks_.Release(key1, key2);
        return 0;
    }

    int LockHeldElsewhere(uint32_t key1, uint32_t key2, bool* held) override {
        std::string error;
        if (!db_ || !locks_.HeldElsewhere(CurrentFile(), key1, key2, held, &error)) {
            reporter_.Error(APPSERVER_ERR_UNREACHABLE, db_ ? error : "Not connected to a server");
            return 1;
        }
        return 0;
    }

    // Used by the built-in procedures.
    const std::string& Location() const { return location_; }
    bool IsFile() const { return file_; }

    static bool AddLogin(sqlite3* db, const std::string& login, const std::string& hash,
                         Reporter& reporter) {
        Stmt s = Prepare(db, "INSERT INTO modelcore_logins (name, password_hash) VALUES (?, ?)",
                         &reporter);
        if (!s) return false;
        sqlite3_bind_text(s.get(), 1, login.data(), static_cast<int>(login.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(s.get(), 2, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s.get());
        if (rc == SQLITE_DONE) return true;
        if (rc == SQLITE_CONSTRAINT_UNIQUE)
            reporter.Error(APPSERVER_ERR_EXISTS, "Login '" + login + "' exists already");
        else
            ReportDb(reporter, db);
        return false;
    }

    // Runs fn on the catalogue: this connection's handle when the catalogue is the current
    // database, else the catalogue's handle it keeps (opened at the first need, or kept from when
    // master was the current database).
    template <typename F> int WithCatalogue(F fn) const {
        if (file_ || database_ == kMaster) return fn(db_.get());
        const fs::path path = fs::path(location_) / "master.db";
        FileId id;
        Db master = TakeKept(kMaster, path, &id);
        if (!master) {
            id = IdOf(path);
            master = OpenFile(path, SQLITE_OPEN_READWRITE);
        }
        if (!master) {
            reporter_.Error(APPSERVER_ERR_UNREACHABLE, "The server's master database is gone");
            return 1;
        }
        const int rc = fn(master.get());
        Keep(kMaster, std::move(master), id);
        return rc;
    }

    bool FindDatabase(const std::string& name, std::string* stored, int* sizeMb) const {
        bool found = false;
        WithCatalogue([&](sqlite3* db) {
            Stmt s = Prepare(db, "SELECT name, size_mb FROM modelcore_databases WHERE name = ?",
                             nullptr);
            if (!s) return 1;
            sqlite3_bind_text(s.get(), 1, name.data(), static_cast<int>(name.size()),
                              SQLITE_TRANSIENT);
            if (sqlite3_step(s.get()) == SQLITE_ROW) {
                *stored = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
                *sizeMb = sqlite3_column_int(s.get(), 1);
                found = true;
            }
            return 0;
        });
        return found;
    }

    // The room of a single-file database in MB, capped to what a row-table integer holds.
    int FileRoomMb() const {
        const int64_t pages = PragmaInt(db_.get(), "PRAGMA max_page_count");
        const int64_t mb = pages / (1048576 / PageSize(db_.get()));
        return mb > INT_MAX ? INT_MAX : static_cast<int>(mb);
    }

  private:
    static int64_t PragmaInt(sqlite3* db, const char* sql) {
        Stmt s = Prepare(db, sql, nullptr);
        return s && sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : 0;
    }
    static int64_t PageSize(sqlite3* db) {
        const int64_t size = PragmaInt(db, "PRAGMA page_size");
        return size > 0 ? size : 4096;
    }

    std::unique_ptr<Batch> EmptyBatch() { return std::make_unique<MemoryBatch>(); }

    bool CreateDatabase(const std::string& text, size_t pos) {
        std::string name;
        if (file_) {
            reporter_.Error(APPSERVER_ERR_UNSUPPORTED, "A single-file server has one database");
            return false;
        }
        if (!ReadName(text, &pos, &name) || !IsPlainIdentifier(name) ||
            EqualNoCase(name, kMaster)) {
            reporter_.Error(APPSERVER_ERR_BAD_NAME, "Database name '" + name + "' is not allowed");
            return false;
        }
        int64_t sizeMb = kDefaultSizeMb;
        size_t p;
        const std::string rest = text.substr(pos);
        if (StartsWithWords(rest, {"SIZE"}, &p)) {
            char* end = nullptr;
            sizeMb = std::strtoll(rest.c_str() + p, &end, 10);
            pos += static_cast<size_t>(end - rest.c_str());
            if (sizeMb < 1 || sizeMb > INT_MAX) {
                reporter_.Error(APPSERVER_ERR_ARGUMENT, "Bad database size");
                return false;
            }
        }
        if (!IsSpaceOnly(text.c_str() + pos)) {
            reporter_.Error(APPSERVER_ERR_ARGUMENT, "Unexpected text after the database name");
            return false;
        }
        return SqliteCatalogue(location_, reporter_).Create(name, sizeMb);
    }

    // ALTER DATABASE name RENAME TO new
    bool RenameDatabase(const std::string& text, size_t pos) {
        std::string from, to;
        if (file_) {
            reporter_.Error(APPSERVER_ERR_UNSUPPORTED, "A single-file server has one database");
            return false;
        }
        size_t p = 0;
        const bool named = ReadName(text, &pos, &from);
        const std::string rest = text.substr(pos);
        if (named && StartsWithWords(rest, {"RENAME", "TO"}, &p)) {
            pos += p;
            if (!ReadName(text, &pos, &to)) to.clear();
        }
        for (const std::string* name : {&from, &to})
            if (!IsPlainIdentifier(*name) || EqualNoCase(*name, kMaster)) {
                reporter_.Error(APPSERVER_ERR_BAD_NAME,
                                "Database name '" + *name + "' is not allowed");
                return false;
            }
        if (!IsSpaceOnly(text.c_str() + pos)) {
            reporter_.Error(APPSERVER_ERR_ARGUMENT, "Unexpected text after the new name");
            return false;
        }
        if (EqualNoCase(from, database_)) {
            reporter_.Error(APPSERVER_ERR_SEQUENCE, "Database '" + database_ + "' is in use");
            return false;
        }
        Forget(from);
        return SqliteCatalogue(location_, reporter_).Rename(from, to);
    }

    bool DropDatabase(const std::string& text, size_t pos) {
        const std::string rest = text.substr(pos);
        size_t p = 0;
        const bool ifExists = StartsWithWords(rest, {"IF", "EXISTS"}, &p);
        if (ifExists) pos += p;
        std::string name;
        if (file_) {
            reporter_.Error(APPSERVER_ERR_UNSUPPORTED, "A single-file server has one database");
            return false;
        }
        if (!ReadName(text, &pos, &name) || !IsPlainIdentifier(name) ||
            EqualNoCase(name, kMaster) || !IsSpaceOnly(text.c_str() + pos)) {
            reporter_.Error(APPSERVER_ERR_BAD_NAME, "Database name '" + name + "' is not allowed");
            return false;
        }
        SqliteCatalogue catalogue(location_, reporter_);
        catalogue.Recover();
        std::string stored;
        int sizeMb;
        if (!FindDatabase(name, &stored, &sizeMb)) {
            if (ifExists) return true;
            reporter_.Error(APPSERVER_ERR_NO_DATABASE, "No database '" + name + "'");
            return false;
        }
        if (EqualNoCase(stored, database_)) {
            reporter_.Error(APPSERVER_ERR_SEQUENCE, "Database '" + stored + "' is in use");
            return false;
        }
        Forget(stored);
        return catalogue.Drop(stored);
    }

    // Logs in as user at location: the server's file must be there and open, the login must be
    // in the server's login store, and with a password its stored hash must match (without one,
    // the caller vouches for the login with a live connection of its own).
    int LogIn(const std::string& user, const std::string& location, const std::string* password) {
        std::error_code ec;
        const fs::path where = fs::weakly_canonical(fs::path(location), ec);
        const fs::path file = file_ ? where : where / "master.db";
        if (ec || !fs::is_regular_file(file, ec) || (!file_ && !fs::is_directory(where, ec))) {
            reporter_.Error(APPSERVER_ERR_UNREACHABLE, "No SQLite server at " + location, 20);
            return 1;
        }
        const FileId id = IdOf(file);
        Db db = OpenFile(file, SQLITE_OPEN_READWRITE);
        if (!db) {
            reporter_.Error(APPSERVER_ERR_UNREACHABLE, "The SQLite server cannot be opened", 20);
            return 1;
        }
        Stmt s = Prepare(db.get(), "SELECT password_hash FROM modelcore_logins WHERE name = ?",
                         &reporter_);
        if (!s) return 1;
        sqlite3_bind_text(s.get(), 1, user.data(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
        const bool known = sqlite3_step(s.get()) == SQLITE_ROW;
        const std::string hash =
            known ? reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)) : "";
        s.reset();
        if (!known || (password && !VerifyPassword(hash, *password))) {
            reporter_.Error(APPSERVER_ERR_LOGIN, "Login failed for user '" + user + "'", 16);
            return 1;
        }
        location_ = where.string();
        login_ = user;
        db_ = std::move(db);
        dbId_ = id;
        statements_ = std::make_shared<SqliteStatementCache>(db_.get());
        database_ = file_ ? where.stem().string() : kMaster;
        OpenServers().insert(this);
        // What an interrupted create, rename or drop left is settled before anyone uses it, on
        // this connection's own handle of the catalogue (no transaction is open on it yet).
        if (!file_) SqliteCatalogue(location_, reporter_).Recover(db_.get());
        return 0;
    }

    // Handles of this connection's earlier databases, set aside for a return to them: the
    // catalogue's (which the procedures and every change of database read) and the one left
    // last. A kept handle has no statement, no transaction and no cached page (its memory is
    // given back), so it holds no lock and costs only its file and its parsed schema; SQLite reads
    // the schema again when another connection changed it. It is taken up only while its path
    // names the file it opened, else it is closed and the file opened anew as before.
    struct KeptFile {
        std::string name; // as listed ("master" for the catalogue)
        Db db;
        FileId id;
    };

    void Keep(const std::string& name, Db db, FileId id) const {
        if (!db || !id.known) return;
        sqlite3_db_release_memory(db.get());
        std::erase_if(kept_, [&](const KeptFile& k) { return k.name == name; });
        // Room for the catalogue and one other: the oldest other goes.
        if (name != kMaster)
            std::erase_if(kept_, [](const KeptFile& k) { return k.name != kMaster; });
        kept_.push_back({name, std::move(db), id});
    }

    // A database this connection drops or renames: its kept handle would only hold the file.
    void Forget(const std::string& name) {
        std::erase_if(kept_, [&](const KeptFile& k) { return EqualNoCase(k.name, name); });
    }

    // The kept handle of name, when path still names its file (*id gets that file's identity).
    Db TakeKept(const std::string& name, const fs::path& path, FileId* id) const {
        for (auto k = kept_.begin(); k != kept_.end(); ++k) {
            if (k->name != name) continue;
            KeptFile found = std::move(*k);
            kept_.erase(k);
            if (IdOf(path) != found.id || !sqlite3_get_autocommit(found.db.get())) return nullptr;
            *id = found.id;
            return std::move(found.db);
        }
        return nullptr;
    }

    // The file of the current database, beside which its locks are kept.
    std::string CurrentFile() const {
        const char* name = sqlite3_db_filename(db_.get(), "main");
        return name ? name : "";
    }

    bool file_;
    Reporter& reporter_;
    std::string location_;
    std::string login_; // the login connected as
    std::string database_;
    Db db_;
    FileId dbId_; // the file db_ opened
    mutable std::vector<KeptFile> kept_;
    // The statements of db_, shared with the batches that run them (declared after db_: they are
    // finalized first).
    std::shared_ptr<SqliteStatementCache> statements_;
    // The locks this connection holds (AppServerHoldLock): let go when it closes.
    FileLocks locks_;
};

// --- Built-in procedures -------------------------------------------------------------------------

SqliteServer& ServerOf(ProcedureCall& call) {
    return static_cast<SqliteCall&>(call).server;
}

int ListDatabases(ProcedureCall& call) {
    SqliteServer& server = ServerOf(call);
    call.AddResultColumn("name", RTM_STRING);
    call.AddResultColumn("size", RTM_INT32);
    if (server.IsFile()) {
        Value row[2] = {Value::Text(call.DatabaseName()), Value::Int(server.FileRoomMb())};
        call.AddResultRow(row, 2);
        return 0;
    }
    return server.WithCatalogue([&](sqlite3* db) {
        Stmt s =
            Prepare(db, "SELECT name, size_mb FROM modelcore_databases ORDER BY name", nullptr);
        if (!s) return call.Fail(APPSERVER_ERR_UNREACHABLE, "The database list cannot be read");
        while (sqlite3_step(s.get()) == SQLITE_ROW) {
            Value row[2] = {
                Value::Text(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0))),
                Value::Int(sqlite3_column_int64(s.get(), 1))};
            call.AddResultRow(row, 2);
        }
        return 0;
    });
}

int ListLogins(ProcedureCall& call) {
    call.AddResultColumn("LoginId", RTM_INT32);
    call.AddResultColumn("LoginName", RTM_STRING);
    return ServerOf(call).WithCatalogue([&](sqlite3* db) {
        Stmt s = Prepare(db, "SELECT login_id, name FROM modelcore_logins ORDER BY name", nullptr);
        if (!s) return call.Fail(APPSERVER_ERR_UNREACHABLE, "The login list cannot be read");
        while (sqlite3_step(s.get()) == SQLITE_ROW) {
            Value row[2] = {
                Value::Int(sqlite3_column_int64(s.get(), 0)),
                Value::Text(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1)))};
            call.AddResultRow(row, 2);
        }
        return 0;
    });
}

int ListRoles(ProcedureCall& call) {
    call.AddResultColumn("ROLE", RTM_STRING);
    return 0;
}

// The connections of this process that have the named database of this server open.
int SessionCount(ProcedureCall& call) {
    if (call.ParamCount() < 1 || call.Param(1).kind != Value::kText)
        return call.Fail(APPSERVER_ERR_ARGUMENT, "A database name is needed");
    const std::string& name = call.Param(1).bytes;
    int64_t count = 0;
    for (const SqliteServer* s : OpenServers())
        if (s->Location() == call.Server() && EqualNoCase(s->Database(), name)) ++count;
    call.AddResultColumn("num_sessions", RTM_INT32);
    Value row[1] = {Value::Int(count)};
    call.AddResultRow(row, 1);
    return 0;
}

// (table name, OUT count): the rows of a table of the current database.
int TableCount(ProcedureCall& call) {
    if (call.ParamCount() < 2 || call.Param(1).kind != Value::kText || !call.IsOutput(2))
        return call.Fail(APPSERVER_ERR_ARGUMENT, "Needs a table name and an output parameter");
    Stmt s = Prepare(call.Database(),
                     "SELECT count(*) FROM " + QuoteIdentifier(call.Param(1).bytes), nullptr);
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW)
        return call.Fail(10000 +
                             static_cast<unsigned long>(sqlite3_extended_errcode(call.Database())),
                         sqlite3_errmsg(call.Database()));
    call.SetOutput(2, Value::Int(sqlite3_column_int64(s.get(), 0)));
    return 0;
}

struct BuiltIns {
    BuiltIns() {
        RegisterSqliteProcedure("modelcore_databases", ListDatabases);
        RegisterSqliteProcedure("modelcore_logins", ListLogins);
        RegisterSqliteProcedure("modelcore_roles", ListRoles);
        RegisterSqliteProcedure("modelcore_session_count", SessionCount);
        RegisterSqliteProcedure("modelcore_table_count", TableCount);
    }
} builtIns;

} // namespace

void CountFileOpen() {
    ++g_fileOpens;
}

unsigned long FileOpens() {
    return g_fileOpens;
}

std::unique_ptr<Server> MakeSqliteServer(const ServerType& type, Reporter& reporter) {
    return std::make_unique<SqliteServer>(type, reporter);
}

int CreateSqliteServer(const ServerType& type, const std::string& location,
                       const std::string& login, const std::string& password) {
    const bool single = type.backend == Backend::kSqliteFile;
    std::error_code ec;
    fs::path file = fs::path(location);
    if (!single) {
        fs::create_directories(file, ec);
        if (ec) return APPSERVER_ERR_UNREACHABLE;
        file /= "master.db";
    }
    if (fs::exists(fs::symlink_status(file, ec))) return APPSERVER_ERR_EXISTS;
    std::string hash;
    if (!HashPassword(password, &hash)) return APPSERVER_ERR_ARGUMENT;
    // The file holds the login hashes: it is made readable and writable by its owner only,
    // whatever the umask, before SQLite opens it (an empty file is an empty database). SQLite
    // gives the journals it keeps beside a database the database's mode.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? APPSERVER_ERR_EXISTS : APPSERVER_ERR_UNREACHABLE;
    const bool ownersOnly = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    Db db = ownersOnly ? OpenFile(file, SQLITE_OPEN_READWRITE) : nullptr;
    if (!db) {
        fs::remove(file, ec);
        return APPSERVER_ERR_UNREACHABLE;
    }
    struct Quiet final : Reporter {
        void Error(unsigned long, const std::string&, unsigned long) override {}
        void Message(unsigned long, const std::string&) override {}
    } quiet;
    const bool ok = Exec(db.get(), "BEGIN", nullptr) && Exec(db.get(), kLoginTable, nullptr) &&
                    (single || Exec(db.get(), kDatabaseTable, nullptr)) &&
                    SqliteServer::AddLogin(db.get(), login, hash, quiet) &&
                    Exec(db.get(), "COMMIT", nullptr);
    if (!ok) {
        db.reset();
        fs::remove(file, ec);
        return APPSERVER_ERR_UNREACHABLE;
    }
    return 0;
}

} // namespace modelcore

void AppServerSetBusyWait(int seconds) {
    modelcore::g_busyWaitSeconds = seconds < 0 ? 0 : seconds;
}

int AppServerGetBusyWait(void) {
    return modelcore::g_busyWaitSeconds.load();
}

void AppServerSetWaitHook(APPSERVERWAITHOOK hook) {
    modelcore::g_waitHook = hook;
}

void AppServerTellWait(int waited, int limit) {
    if (APPSERVERWAITHOOK hook = modelcore::g_waitHook.load()) hook(waited, limit);
}
