// Inside the core library: values, the reporter of server errors, and the interfaces that the
// SQLite and PostgreSQL servers implement for the connection calls.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "outside/modelcore/appserver.h"
#include "outside/modelcore/procedures.h"

namespace modelcore {

struct ServerType;

// One cell of a result row; data points into the result and stays valid until the next row.
// Text data is followed by a NUL byte (not counted in size).
struct Cell {
    enum Kind { kNull, kInt, kText, kBlob } kind = kNull;
    int64_t integer = 0;
    const char* data = nullptr;
    size_t size = 0;
};

// Conversions between cells, values and row-table dates (values.cpp).
bool CellToInt(const Cell& cell, int64_t* out);
bool CellToDate(const Cell& cell, RTMDATETIME* out);
std::string CellToText(const Cell& cell);
Value CellToValue(const Cell& cell);
bool ParseDate(const char* text, size_t size, RTMDATETIME* out);
void DateFromEpoch(int64_t seconds, RTMDATETIME* out);
std::string FormatDate(const RTMDATETIME& date);
// "name" with embedded quotes doubled.
std::string QuoteIdentifier(const std::string& name);
// Letters, digits and '_', not starting with a digit, 1 to 63 characters.
bool IsPlainIdentifier(const std::string& name);
bool EqualNoCase(const std::string& a, const std::string& b);
// Reads a value of an AppServerType from a caller's buffer into *out, keeping out's text
// storage for reuse; false (and *out unchanged) when the length does not fit.
bool ReadValue(int type, const void* data, long length, Value* out);
// Writes a value into a caller's buffer as an AppServerType; false when it does not fit.
bool WriteValue(const Value& value, int type, void* buffer, long length);

// Receives the server's errors and messages for one connection.
class Reporter {
  public:
    virtual void Error(unsigned long number, const std::string& text,
                       unsigned long severity = 16) = 0;
    virtual void Message(unsigned long number, const std::string& text) = 0;

  protected:
    ~Reporter() = default;
};

// The step hook in force (AppServerSetStepHook); false, with an error reported, when it refuses
// the step.
bool AllowStep(const char* step, Reporter& reporter);

// The results of one command: a sequence of statements, of which those with result columns are
// visited in turn.
class Batch {
  public:
    virtual ~Batch() = default;
    // Moves to the next statement with result columns: 1 found, 0 none left, -1 failed.
    virtual int NextResult() = 0;
    virtual int ColumnCount() const = 0;
    virtual std::string ColumnName(int column) const = 0; // 0-based
    virtual int ColumnType(int column) const = 0;         // row-table column type
    // Moves to the next row of the current result: 1 a row, 0 no more, -1 failed.
    virtual int NextRow() = 0;
    virtual Cell Get(int column) const = 0;
    // Cells 0 to n - 1 of the current row, as Get gives each: one call a row for the readers that
    // take every cell.
    virtual void GetRow(Cell* cells, int n) const {
        for (int i = 0; i < n; ++i)
            cells[i] = Get(i);
    }
    // Stops the command; NextResult and NextRow give 0 afterwards.
    virtual void Cancel() = 0;
};

// A result held in memory (the result set of a C++ procedure).
class MemoryBatch : public Batch {
  public:
    void AddColumn(std::string name, int type) { columns_.push_back({std::move(name), type}); }
    void AddRow(std::vector<Value> row) { rows_.push_back(std::move(row)); }
    int NextResult() override;
    int ColumnCount() const override { return static_cast<int>(columns_.size()); }
    std::string ColumnName(int column) const override { return columns_[column].name; }
    int ColumnType(int column) const override { return columns_[column].type; }
    int NextRow() override;
    Cell Get(int column) const override;
    void Cancel() override { done_ = true; }

  private:
    struct Column {
        std::string name;
        int type;
    };
    std::vector<Column> columns_;
    std::vector<std::vector<Value>> rows_;
    size_t next_ = 0;
    bool announced_ = false;
    bool done_ = false;
};

// Writes the rows of a bulk copy.
class BulkWriter {
  public:
    virtual ~BulkWriter() = default;
    virtual int Send(const std::vector<Value>& row) = 0; // 0 ok
    virtual int EndBatch() = 0;                          // 0 ok: the rows sent are stored
};

// A parameter of a stored-procedure call.
struct CallParam {
    bool set = false;
    bool output = false;
    Value value;
};

// One connection to a server, behind the connection calls.
class Server {
  public:
    virtual ~Server() = default;
    // Logs in; the password is wiped by the caller afterwards.
    virtual int Connect(const std::string& user, const std::string& password,
                        const std::string& location) = 0;
    // Logs in beside `live`, a connected server of the same kind: the same server and login, on
    // the authority of that live login instead of a password. Everything else a Connect checks
    // and sets up is checked and set up again.
    virtual int ConnectSibling(const Server& live) = 0;
    virtual bool Connected() const = 0;
    virtual int OpenDatabase(const std::string& name) = 0;
    virtual std::string Database() const = 0;
    virtual std::string DefaultDatabase() const = 0;
    virtual std::string DbmsName() const = 0;
    virtual std::string Version() const = 0;
    // Starts a command; nullptr when it failed to start (the error was reported).
    virtual std::unique_ptr<Batch> Execute(const std::string& text) = 0;
    // One statement with '?' markers and the values for them.
    virtual std::unique_ptr<Batch> ExecuteWithParams(const std::string& sql,
                                                     const std::vector<Value>& params) = 0;
    // Calls a procedure by name; outputs are filled by the procedure or from its first row.
    virtual int CallProcedure(const std::string& name, std::vector<CallParam>& params,
                              std::unique_ptr<Batch>* result) = 0;
    virtual bool OutputsFromFirstRow() const = 0;
    virtual int Begin() = 0;
    virtual int Commit() = 0;
    virtual int Rollback() = 0;
    virtual std::unique_ptr<BulkWriter>
    StartBulkCopy(const std::string& table, const std::vector<std::string>& columns, int flag) = 0;
    virtual int CreateLogin(const std::string& login, const std::string& password) = 0;
    virtual int InstallProcedures() = 0;
    // The locks of AppServerHoldLock: taken without waiting in the current database (taken is
    // false when another connection holds it), let go, and whether another connection holds it.
    virtual int HoldLock(uint32_t key1, uint32_t key2, bool* taken) = 0;
    virtual int ReleaseLock(uint32_t key1, uint32_t key2) = 0;
    virtual int LockHeldElsewhere(uint32_t key1, uint32_t key2, bool* held) = 0;
};

std::unique_ptr<Server> MakeSqliteServer(const ServerType& type, Reporter& reporter);
std::unique_ptr<Server> MakePostgresServer(const ServerType& type, Reporter& reporter);
int CreateSqliteServer(const ServerType& type, const std::string& location,
                       const std::string& login, const std::string& password);

// Procedure registries (procedures.cpp).
SqliteProcedure FindSqliteProcedure(const std::string& name);
std::vector<std::pair<std::string, std::string>> PostgresProcedures();
bool IsPostgresProcedure(const std::string& name);
// Splits "{call name(argument)}"; false when the text is not a call escape.
bool ParseCallEscape(const std::string& text, std::string* name, bool* hasArgument,
                     std::string* argument);
// Letters, digits, '_' and '.', not starting with a digit: a procedure name, not a statement.
bool IsProcedureName(const std::string& name);

// Password hashing of the SQLite login store (logins.cpp).
bool HashPassword(const std::string& password, std::string* hash);
bool VerifyPassword(const std::string& hash, const std::string& password);
// How many password hashes VerifyPassword has checked in this process.
unsigned long PasswordChecks();
// Counts the database files the SQLite servers open (every sqlite3_open_v2 of the core), for tests.
void CountFileOpen();
unsigned long FileOpens();
void WipeString(std::string& secret);

} // namespace modelcore
