// Stored procedures that the system calls by name, registered with the core library.
//
// On SQLite a procedure is a C++ function run against the connection's current database; on
// PostgreSQL it is an SQL function created in schema "modelcore" by AppServerInstallProcedures
// and called as modelcore.<name>. Registering a name again replaces the earlier definition.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/win/types.h"

struct sqlite3;

namespace modelcore {

// A parameter, output or result value.
struct Value {
    enum Kind { kNull, kInt, kText, kBlob } kind = kNull;
    int64_t integer = 0;
    std::string bytes; // text (dates as "YYYY-MM-DD HH:MM:SS") or binary

    static Value Null() { return {}; }
    static Value Int(int64_t v) { return {kInt, v, {}}; }
    static Value Text(std::string s) { return {kText, 0, std::move(s)}; }
    static Value Blob(std::string s) { return {kBlob, 0, std::move(s)}; }
};

// One call of a SQLite procedure.
class ProcedureCall {
  public:
    virtual sqlite3* Database() = 0;
    virtual int ParamCount() const = 0;
    // Parameter n (1-based); output parameters are NULL on entry.
    virtual const Value& Param(int n) const = 0;
    virtual bool IsOutput(int n) const = 0;
    virtual void SetOutput(int n, Value value) = 0;
    // A result set: columns first (type: a row-table column type), then rows.
    virtual void AddResultColumn(const char* name, int type) = 0;
    virtual void AddResultRow(Value* values, int count) = 0;
    // Reports an error through the connection's error handler; returns nonzero for the caller to
    // return.
    virtual int Fail(unsigned long number, const char* text) = 0;
    // The server's location (directory or file) and the current database's name.
    virtual const std::string& Server() const = 0;
    virtual const std::string& DatabaseName() const = 0;

  protected:
    ~ProcedureCall() = default;
};

// Returns 0 on success, nonzero after Fail.
typedef int (*SqliteProcedure)(ProcedureCall& call);

SUITE_EXPORT void RegisterSqliteProcedure(const char* name, SqliteProcedure procedure);
// definition: the body of CREATE OR REPLACE FUNCTION modelcore.<name>, from the parameter list
// on, for example "(t text, OUT n integer) LANGUAGE sql AS $$ ... $$".
SUITE_EXPORT void RegisterPostgresProcedure(const char* name, const char* definition);

} // namespace modelcore
