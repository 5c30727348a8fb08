// Stored-procedure calls: the registries of procedures, the call escape of command texts, and the
// calls that set parameters, execute and read output parameters.
#include "outside/modelcore/procedures.h"

#include <map>

#include "outside/modelcore/connection.h"

namespace modelcore {
namespace {

// Folds ASCII letters and leaves other bytes as they are, whatever the locale. Registration and
// lookup of SQLite procedures both go through it, so "GetUser" and "getuser" share one entry.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The map is built on first use, so a registration made from a static initializer elsewhere finds
// it ready.
std::map<std::string, SqliteProcedure>& SqliteProcedures() {
    static std::map<std::string, SqliteProcedure> procedures;
    return procedures;
}

// Keys keep the case they were registered with, unlike those of the SQLite map.
std::map<std::string, std::string>& PostgresDefinitions() {
    static std::map<std::string, std::string> definitions;
    return definitions;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// A null procedure removes the entry. A name that IsProcedureName refuses is ignored without a
// report.
void RegisterSqliteProcedure(const char* name, SqliteProcedure procedure) {
    if (!name || !IsProcedureName(name)) return;
    if (procedure)
        SqliteProcedures()[Lower(name)] = procedure;
    else
        SqliteProcedures().erase(Lower(name));
}

// The text is copied into the map, so the caller's buffer may go afterwards. A null definition
// removes the entry.
void RegisterPostgresProcedure(const char* name, const char* definition) {
    if (!name || !IsPlainIdentifier(name)) return;
    if (definition)
        PostgresDefinitions()[name] = definition;
    else
        PostgresDefinitions().erase(name);
}

SqliteProcedure FindSqliteProcedure(const std::string& name) {
    auto it = SqliteProcedures().find(Lower(name));
    return it == SqliteProcedures().end() ? nullptr : it->second;
}

// Returns a copy in name order; later registrations do not change a list already taken.
std::vector<std::pair<std::string, std::string>> PostgresProcedures() {
    return {PostgresDefinitions().begin(), PostgresDefinitions().end()};
}

bool IsPostgresProcedure(const std::string& name) {
    return PostgresDefinitions().count(name) != 0;
}

// Besides checking registrations, this decides in AppServerCallExecute whether the started call is
// a procedure or a command text: a space, a parenthesis or a question mark makes it a command.
bool IsProcedureName(const std::string& name) {
    if (name.empty() || name.size() > 127 || (name[0] >= '0' && name[0] <= '9')) return false;
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              c == '_' || c == '.'))
            return false;
    // Dots may separate parts but not begin or end the name: "a.b" passes, ".b" and "a." do not.
    // front() and back() need the check for an empty name above.
    return name.front() != '.' && name.back() != '.';
}

// Takes "{call p(1,2)}" apart into name "p" and argument "1,2", which stays one string and is not
// split at commas. On false the text is no call escape and the caller runs it as a command; *name
// may have been written by then.
bool ParseCallEscape(const std::string& text, std::string* name, bool* hasArgument,
                     std::string* argument) {
    size_t b = 0, e = text.size();
    while (b < e && IsSpace(text[b]))
        ++b;
    while (e > b && IsSpace(text[e - 1]))
        --e;
    // Seven characters is the length of "{call }", whose empty name is refused further down; the
    // shortest text accepted is "{call p}".
    if (e - b < 7 || text[b] != '{' || text[e - 1] != '}') return false;
    size_t p = b + 1;
    while (p < e && IsSpace(text[p]))
        ++p;
    // White space must follow the word, so "{callp}" is not taken for a call of "p".
    if (!EqualNoCase(text.substr(p, 4), "call") || p + 4 >= e || !IsSpace(text[p + 4]))
        return false;
    p += 4;
    while (p < e && IsSpace(text[p]))
        ++p;
    const size_t nameBegin = p;
    // The scan stops at e - 1, the closing brace, so "{call p}" yields "p" and not "p}".
    while (p < e - 1 && text[p] != '(' && !IsSpace(text[p]))
        ++p;
    *name = text.substr(nameBegin, p - nameBegin);
    if (!IsProcedureName(*name)) return false;
    while (p < e - 1 && IsSpace(text[p]))
        ++p;
    *hasArgument = false;
    argument->clear();
    if (p == e - 1) return true; // {call name}
    // The argument runs from the parenthesis to the ")}" that ends the text, whatever it holds.
    if (text[p] != '(' || e - 1 <= p + 1 || text[e - 2] != ')') return false;
    *argument = text.substr(p + 1, e - 2 - (p + 1));
    *hasArgument = !argument->empty();
    // "{call p()}" arrives here with an empty argument and *hasArgument false, which makes it the
    // same call as "{call p}".
    return true;
}

} // namespace modelcore

using modelcore::Connection;
using modelcore::FindConnection;

int AppServerInitCall(HAPPCONN connection, const char* name) {
    Connection* c = FindConnection(connection);
    if (!c || !c->Usable()) return 1;
    c->Flush();
    // A new call starts with no parameter set; the list keeps its room, as the next call of a
    // batched insert sets as many again.
    c->call.name.clear();
    c->call.params.clear();
    c->call.executed = false;
    // The old call is already cleared here, so after this failure AppServerSetParam and
    // AppServerCallExecute report that no call was started instead of working on the previous one.
    if (!name || !*name) {
        c->Error(APPSERVER_ERR_ARGUMENT, "No procedure name");
        return 1;
    }
    // This may be a procedure name or a whole command text; AppServerCallExecute tells them apart.
    c->call.name = name;
    return 0;
}

int AppServerSetParam(HAPPCONN connection, int number, int type, const void* data, long length,
                      long* lastRet) {
    Connection* c = FindConnection(connection);
    int rc = 1;
    if (c) {
        // A bit above the low fifteen marks an output: type 0x8001 is an output of base type 1.
        // The unsigned cast makes a negative type, such as a sign-extended 16-bit one, count as an
        // output too.
        const bool output = static_cast<unsigned>(type) > 0x7FFF;
        const int base = type & 0x7FFF;
        modelcore::Value value;
        if (c->call.name.empty())
            c->Error(APPSERVER_ERR_SEQUENCE, "No procedure call was started");
        else if (number < 1 || number > 1000 || base < APPSERVER_INT || base > APPSERVER_BLOB)
            c->Error(APPSERVER_ERR_ARGUMENT, "Bad parameter " + std::to_string(number));
        else if (!output && !modelcore::ReadValue(base, data, length, &value))
            c->Error(APPSERVER_ERR_CONVERSION,
                     "Parameter " + std::to_string(number) + " has a bad length");
        else {
            // Parameters may be set in any order. Setting number 3 first makes the list three
            // long, and AppServerCallExecute refuses the call while 1 or 2 is not set. Setting a
            // number again replaces its value.
            if (c->call.params.size() < static_cast<size_t>(number)) c->call.params.resize(number);
            modelcore::CallParam& param = c->call.params[number - 1];
            param.set = true;
            param.output = output;
            param.value = std::move(value);
            rc = 0;
        }
    }
    if (lastRet) *lastRet = rc;
    return rc;
}

int AppServerCallExecute(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    if (!c || !c->Usable()) return 1;
    c->Flush();
    modelcore::CallState& call = c->call;
    if (call.name.empty()) {
        c->Error(APPSERVER_ERR_SEQUENCE, "No procedure call was started");
        return 1;
    }
    // Gaps are refused before anything reaches the server. Outputs are reset here so that a call
    // executed again does not start with the outputs of the run before.
    for (size_t i = 0; i < call.params.size(); ++i) {
        if (!call.params[i].set) {
            c->Error(APPSERVER_ERR_ARGUMENT, "Parameter " + std::to_string(i + 1) + " is not set");
            return 1;
        }
        if (call.params[i].output) call.params[i].value = modelcore::Value::Null();
    }
    std::unique_ptr<modelcore::Batch> batch;
    const bool procedure = modelcore::IsProcedureName(call.name);
    if (procedure) {
        if (c->server->CallProcedure(call.name, call.params, &batch) != 0) return 1;
    } else {
        // A command text gets its inputs alone, closed up in order: with parameter 2 an output,
        // parameters 1 and 3 become the first and second values.
        std::vector<modelcore::Value> inputs;
        inputs.reserve(call.params.size());
        for (const modelcore::CallParam& p : call.params)
            if (!p.output) inputs.push_back(p.value);
        batch = c->server->ExecuteWithParams(call.name, inputs);
        if (!batch) return 1;
    }
    const int r = batch->NextResult();
    if (r < 0) return 1;
    c->Adopt(std::move(batch), r == 1);
    call.executed = true;
    // A command text can give its outputs only through its first row. A procedure does so when the
    // server says so; otherwise the values stay as CallProcedure left them.
    if (c->hasResult && (!procedure || c->server->OutputsFromFirstRow())) {
        // Output parameter k takes column k of the first row; the row stays for the first fetch.
        const int row = c->batch->NextRow();
        if (row < 0) return 1;
        if (row == 1) {
            // Makes the next AppServerFetchRow hand out this row instead of advancing past it.
            c->rowReady = true;
            // k counts outputs, not parameters: if parameters 2 and 4 are outputs they take the
            // first and second columns. An output with no column left keeps the value it had.
            int k = 0;
            for (modelcore::CallParam& p : call.params)
                if (p.output && k < c->batch->ColumnCount())
                    p.value = modelcore::CellToValue(c->batch->Get(k++));
        }
    }
    return 0;
}

// Works after AppServerCallExecute and for parameters set as outputs. The mask on type drops the
// output mark, so the caller may pass the same type it gave AppServerSetParam.
int AppServerSPReturn(HAPPCONN connection, int number, int type, void* buffer, long length) {
    Connection* c = FindConnection(connection);
    if (!c) return 1;
    const modelcore::CallState& call = c->call;
    if (!call.executed || number < 1 || static_cast<size_t>(number) > call.params.size() ||
        !call.params[number - 1].output) {
        c->Error(APPSERVER_ERR_SEQUENCE, "No output parameter " + std::to_string(number));
        return 1;
    }
    if (!modelcore::WriteValue(call.params[number - 1].value, type & 0x7FFF, buffer, length)) {
        c->Error(APPSERVER_ERR_CONVERSION,
                 "Output parameter " + std::to_string(number) + " does not fit the buffer");
        return 1;
    }
    return 0;
}

// Replaces the whole call state, parameter list included, where AppServerInitCall empties the list
// and keeps its room.
int AppServerCallEnd(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    if (!c) return 1;
    c->Flush();
    c->call = {};
    return 0;
}
