// The PostgreSQL server, reached with libpq. Connection values go in as conninfo keywords, every
// value of a statement as a parameter, names quoted; results stream a row at a time, so a
// cancelled command stops on the server.
#include <libpq-fe.h>

#include <cassert>
#include <charconv>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <utility>

#include "outside/modelcore/core.h"
#include "outside/modelcore/pg_client.h"
#include "outside/modelcore/pg_statement_cache.h"
#include "outside/modelcore/pg_write_pipeline.h"
#include "outside/modelcore/server_types.h"

namespace modelcore {
namespace {

constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kDate = 1082,
              kTimestamp = 1114, kTimestampTz = 1184;

// The error number of an SQLSTATE: the repository's own 'QVnnn' codes map to firstError + nnn.
unsigned long NumberOf(const char* state, long firstError) {
    if (!state || std::strlen(state) != 5) return APPSERVER_ERR_UNREACHABLE;
    if (state[0] == 'Q' && state[1] == 'V' && std::isdigit(static_cast<unsigned char>(state[2])) &&
        std::isdigit(static_cast<unsigned char>(state[3])) &&
        std::isdigit(static_cast<unsigned char>(state[4])))
        return static_cast<unsigned long>(firstError) + std::strtoul(state + 2, nullptr, 10);
    unsigned long n = 0;
    for (int i = 0; i < 5; ++i) {
        const char c = state[i];
        n = n * 36 + static_cast<unsigned long>(c >= '0' && c <= '9' ? c - '0' : c - 'A' + 10);
    }
    return 1000000 + n;
}

void ReportResult(Reporter& r, PGconn* conn, const PGresult* result, long firstError) {
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const char* text = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    r.Error(NumberOf(state, firstError), text ? text : PQerrorMessage(conn),
            PQstatus(conn) == CONNECTION_BAD ? 20 : 16);
}

void ReportConnection(Reporter& r, PGconn* conn) {
    std::string text = PQerrorMessage(conn);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    r.Error(APPSERVER_ERR_UNREACHABLE, text.empty() ? "The server connection failed" : text, 20);
}

int ColumnTypeOf(Oid oid) {
    switch (oid) {
    case kBool:
    case kInt2:
        return RTM_INT16;
    case kInt4:
    case kInt8:
    case kOid:
        return RTM_INT32;
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return RTM_DATETIME;
    case kBytea:
        return RTM_BLOB;
    default:
        return RTM_STRING;
    }
}

// Replaces the '?' markers outside quotes and comments with $1, $2, ...
std::string NumberMarkers(const std::string& sql) {
    std::string out;
    int n = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            const size_t end = sql.find(c, i + 1);
            const size_t stop = end == std::string::npos ? sql.size() : end + 1;
            out.append(sql, i, stop - i);
            i = stop - 1;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const size_t end = sql.find('\n', i);
            const size_t stop = end == std::string::npos ? sql.size() : end;
            out.append(sql, i, stop - i);
            i = stop - 1;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const size_t end = sql.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? sql.size() : end + 2;
            out.append(sql, i, stop - i);
            i = stop - 1;
        } else if (c == '$' && (i == 0 || !(std::isalnum(static_cast<unsigned char>(sql[i - 1])) ||
                                            sql[i - 1] == '_'))) {
            size_t t = i + 1;
            while (t < sql.size() &&
                   (std::isalpha(static_cast<unsigned char>(sql[t])) || sql[t] == '_'))
                ++t;
            if (t < sql.size() && sql[t] == '$') { // a dollar-quoted string
                const std::string tag = sql.substr(i, t - i + 1);
                const size_t end = sql.find(tag, t + 1);
                const size_t stop = end == std::string::npos ? sql.size() : end + tag.size();
                out.append(sql, i, stop - i);
                i = stop - 1;
            } else {
                out += c;
            }
        } else if (c == '?') {
            out += '$' + std::to_string(++n);
        } else {
            out += c;
        }
    }
    return out;
}

// Parameter arrays for PQsendQueryParams: integers and text as text, binary as bytea.
struct Params {
    explicit Params(const std::vector<Value>& values) {
        for (const Value& v : values) {
            texts.push_back(v.kind == Value::kInt ? std::to_string(v.integer) : v.bytes);
            types.push_back(v.kind == Value::kBlob ? kBytea : 0);
            formats.push_back(v.kind == Value::kBlob ? 1 : 0);
            lengths.push_back(static_cast<int>(texts.back().size()));
        }
        for (size_t i = 0; i < values.size(); ++i)
            pointers.push_back(values[i].kind == Value::kNull ? nullptr : texts[i].c_str());
    }
    int Count() const { return static_cast<int>(pointers.size()); }
    std::vector<std::string> texts;
    std::vector<Oid> types;
    std::vector<int> formats, lengths;
    std::vector<const char*> pointers;
};

void DrainQuietly(PGconn* conn) {
    while (PGresult* r = PQgetResult(conn)) {
        const ExecStatusType s = PQresultStatus(r);
        PQclear(r);
        if (s == PGRES_COPY_IN) PQputCopyEnd(conn, "not expected here");
        if (s == PGRES_COPY_OUT) {
            char* data = nullptr;
            while (PQgetCopyData(conn, &data, 0) > 0)
                PQfreemem(data);
        }
        if (PQstatus(conn) == CONNECTION_BAD) break;
    }
}

// A plan that went stale: a kept statement whose result columns changed since it was prepared.
bool IsStalePlan(const PGresult* result) {
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const char* text = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    return state && std::strcmp(state, "0A000") == 0 && text &&
           std::strstr(text, "cached plan") != nullptr;
}

// The cell of a result's row and column; a bytea value is decoded into *decoded, which the cell
// then points into.
Cell CellAt(const PGresult* result, int row, int column, std::string* decoded) {
    if (PQgetisnull(result, row, column)) return {};
    const char* v = PQgetvalue(result, row, column);
    const size_t size = static_cast<size_t>(PQgetlength(result, row, column));
    switch (PQftype(result, column)) {
    case kBool:
        return {Cell::kInt, v[0] == 't' ? 1 : 0, nullptr, 0};
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return {Cell::kInt, std::strtoll(v, nullptr, 10), nullptr, 0};
    case kBytea: {
        size_t n = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
        decoded->assign(reinterpret_cast<const char*>(bytes), bytes ? n : 0);
        PQfreemem(bytes);
        return {Cell::kBlob, 0, decoded->data(), decoded->size()};
    }
    default:
        return {Cell::kText, 0, v, size};
    }
}

// The answer of a read run in the pipeline behind writes: one result, whole, read from memory.
class PgAnswerBatch final : public Batch {
  public:
    explicit PgAnswerBatch(PGresult* answer)
        : answer_(answer), decoded_(static_cast<size_t>(PQnfields(answer))) {}
    ~PgAnswerBatch() override { PQclear(answer_); }

    int NextResult() override {
        if (announced_ || PQnfields(answer_) == 0) return 0;
        announced_ = true;
        return 1;
    }
    int ColumnCount() const override { return PQnfields(answer_); }
    std::string ColumnName(int column) const override { return PQfname(answer_, column); }
    int ColumnType(int column) const override { return ColumnTypeOf(PQftype(answer_, column)); }
    int NextRow() override {
        if (!announced_ || row_ + 1 >= PQntuples(answer_)) {
            row_ = PQntuples(answer_);
            return 0;
        }
        ++row_;
        return 1;
    }
    Cell Get(int column) const override {
        if (row_ < 0 || row_ >= PQntuples(answer_)) return {};
        return CellAt(answer_, row_, column, &decoded_[column]);
    }
    void Cancel() override {
        announced_ = true;
        row_ = PQntuples(answer_);
    }

  private:
    PGresult* answer_;
    mutable std::vector<std::string> decoded_;
    bool announced_ = false;
    int row_ = -1;
};

class PgBatch final : public Batch {
  public:
    // onStalePlan, when given, is told of an error that says the kept statement's plan went
    // stale; it drops the kept statements and, outside a transaction, sends the command again
    // unprepared and returns true (its results are then read instead of the error).
    PgBatch(PGconn* conn, Reporter& reporter, long firstError,
            std::function<bool()> onStalePlan = nullptr)
        : conn_(conn), reporter_(reporter), firstError_(firstError),
          onStalePlan_(std::move(onStalePlan)) {}
    // A batch whose command failed before it was sent (its statement could not be prepared): the
    // first result reports the failure, as the command's own result would have.
    PgBatch(PGconn* conn, Reporter& reporter, long firstError, PGresult* failed)
        : conn_(conn), reporter_(reporter), firstError_(firstError), failed_(failed) {}
    ~PgBatch() override {
        Clear();
        if (failed_) {
            PQclear(failed_);
            return;
        }
        if (!done_) DrainQuietly(conn_);
    }

    int NextResult() override {
        Clear();
        rowPending_ = false;
        if (failed_) {
            ReportResult(reporter_, conn_, failed_, firstError_);
            PQclear(failed_);
            failed_ = nullptr;
            done_ = true;
            return -1;
        }
        if (done_) return 0;
        if (inResult_) {
            int r;
            while ((r = NextRow()) == 1) {
            }
            if (r < 0) return -1;
            Clear();
        }
        for (;;) {
            PGresult* r = PQgetResult(conn_);
            if (!r) {
                done_ = true;
                return 0;
            }
            switch (PQresultStatus(r)) {
            case PGRES_SINGLE_TUPLE:
            case PGRES_TUPLES_OK:
                inResult_ = PQresultStatus(r) == PGRES_SINGLE_TUPLE;
                rowPending_ = inResult_;
                current_ = r;
                TakeColumns();
                return 1;
            case PGRES_COMMAND_OK:
            case PGRES_EMPTY_QUERY:
                PQclear(r);
                break;
            case PGRES_COPY_IN:
            case PGRES_COPY_OUT:
                PQclear(r);
                reporter_.Error(APPSERVER_ERR_UNSUPPORTED, "COPY is done with the bulk copy");
                DrainQuietly(conn_);
                done_ = true;
                return -1;
            default:
                if (onStalePlan_ && IsStalePlan(r)) {
                    // The error of a run before it gave anything: nothing else follows it.
                    std::function<bool()> again = std::move(onStalePlan_);
                    onStalePlan_ = nullptr;
                    DrainQuietly(conn_);
                    if (again()) {
                        PQclear(r);
                        continue;
                    }
                }
                Failed(r);
                done_ = true;
                return -1;
            }
        }
    }

    int ColumnCount() const override { return static_cast<int>(names_.size()); }
    std::string ColumnName(int column) const override { return names_[column]; }
    int ColumnType(int column) const override { return ColumnTypeOf(oids_[column]); }

    int NextRow() override {
        if (rowPending_) {
            rowPending_ = false;
            return 1;
        }
        if (!inResult_ || done_) return 0;
        PGresult* r = PQgetResult(conn_);
        if (!r) {
            inResult_ = false;
            done_ = true;
            return 0;
        }
        Clear();
        switch (PQresultStatus(r)) {
        case PGRES_SINGLE_TUPLE:
            current_ = r;
            return 1;
        case PGRES_TUPLES_OK:
            PQclear(r);
            inResult_ = false;
            return 0;
        default:
            Failed(r);
            inResult_ = false;
            done_ = true;
            return -1;
        }
    }

    Cell Get(int column) const override {
        if (!current_ || PQntuples(current_) < 1) return {};
        return CellAt(current_, 0, column, &decoded_[column]);
    }

    void Cancel() override {
        Clear();
        if (done_) return;
        if (PGcancel* cancel = PQgetCancel(conn_)) {
            char error[256];
            PQcancel(cancel, error, sizeof error);
            PQfreeCancel(cancel);
        }
        DrainQuietly(conn_);
        done_ = true;
        inResult_ = rowPending_ = false;
    }

  private:
    void Clear() {
        if (current_) PQclear(current_);
        current_ = nullptr;
    }
    void Failed(PGresult* r) {
        ReportResult(reporter_, conn_, r, firstError_);
        PQclear(r);
        DrainQuietly(conn_);
    }
    void TakeColumns() {
        names_.clear();
        oids_.clear();
        for (int i = 0; i < PQnfields(current_); ++i) {
            names_.push_back(PQfname(current_, i));
            oids_.push_back(PQftype(current_, i));
        }
        decoded_.assign(names_.size(), std::string());
    }

    PGconn* conn_;
    Reporter& reporter_;
    long firstError_;
    std::function<bool()> onStalePlan_;
    PGresult* failed_ = nullptr;
    PGresult* current_ = nullptr;
    std::vector<std::string> names_;
    std::vector<Oid> oids_;
    mutable std::vector<std::string> decoded_;
    bool inResult_ = false;
    bool rowPending_ = false;
    bool done_ = false;
};

// A bulk copy through COPY ... FROM STDIN in text format; each batch is one COPY.
class PgBulkWriter final : public BulkWriter {
  public:
    PgBulkWriter(PGconn* conn, std::string copy, Reporter& reporter, long firstError)
        : conn_(conn), copy_(std::move(copy)), reporter_(reporter), firstError_(firstError) {}
    ~PgBulkWriter() override {
        if (copying_) {
            PQputCopyEnd(conn_, "bulk copy abandoned");
            DrainQuietly(conn_);
        }
    }

    int Start() {
        PGresult* r = PQexec(conn_, copy_.c_str());
        const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
        if (!ok) ReportResult(reporter_, conn_, r, firstError_);
        PQclear(r);
        if (!ok) return -1;
        copying_ = true;
        return 0;
    }

    int Send(const std::vector<Value>& row) override {
        if (refused_) {
            reporter_.Error(APPSERVER_ERR_SEQUENCE,
                            "Rows of this bulk-copy batch were lost; the batch fails at its end");
            return -1;
        }
        if (!copying_ && Start() != 0) return -1;
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) chunk_ += '\t';
            Append(row[i], &chunk_);
        }
        chunk_ += '\n';
        return chunk_.size() < kChunkBytes ? 0 : SendChunk();
    }

    int EndBatch() override {
        if (!copying_) return 0;
        if (refused_) // reported by the row whose chunk was refused; the batch fails here
            reporter_.Error(APPSERVER_ERR_SEQUENCE,
                            "The bulk-copy batch failed: a chunk of its rows was not sent");
        else if (!chunk_.empty())
            SendChunk();
        if (refused_) {
            // Rows the batch answered as sent are not in the COPY: none of the batch is kept.
            PQputCopyEnd(conn_, "bulk copy abandoned");
            copying_ = refused_ = false;
            chunk_.clear();
            DrainQuietly(conn_);
            return -1;
        }
        copying_ = false;
        if (PQputCopyEnd(conn_, nullptr) != 1) {
            ReportConnection(reporter_, conn_);
            return -1;
        }
        int rc = 0;
        while (PGresult* r = PQgetResult(conn_)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK) {
                ReportResult(reporter_, conn_, r, firstError_);
                rc = -1;
            }
            PQclear(r);
        }
        return rc;
    }

  private:
    // Rows go to the server in chunks of about this many bytes, each one CopyData message: a
    // message per row costs the server a message's handling per row.
    static constexpr size_t kChunkBytes = 65536;

    // A chunk the client library refuses takes with it rows already answered as sent: the
    // batch is marked refused, its later rows fail, and its end abandons the COPY.
    int SendChunk() {
        const bool allowed = AllowStep("copy data", reporter_);
        const int sent =
            allowed ? PQputCopyData(conn_, chunk_.data(), static_cast<int>(chunk_.size())) : -1;
        chunk_.clear();
        if (sent == 1) return 0;
        if (allowed) ReportConnection(reporter_, conn_);
        refused_ = true;
        return -1;
    }

    static void Append(const Value& v, std::string* line) {
        static const char kHex[] = "0123456789abcdef";
        switch (v.kind) {
        case Value::kNull:
            *line += "\\N";
            return;
        case Value::kInt: {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, v.integer).ptr;
            line->append(digits, end);
            return;
        }
        case Value::kBlob:
            *line += "\\\\x";
            for (unsigned char c : v.bytes) {
                *line += kHex[c >> 4];
                *line += kHex[c & 15];
            }
            return;
        case Value::kText: {
            // A run of plain characters goes in at once; only the four below are escaped.
            const char* p = v.bytes.data();
            const char* const end = p + v.bytes.size();
            while (p != end) {
                const char* plain = p;
                while (p != end && *p != '\\' && *p != '\t' && *p != '\n' && *p != '\r')
                    ++p;
                line->append(plain, p);
                if (p == end) break;
                switch (*p++) {
                case '\\':
                    *line += "\\\\";
                    break;
                case '\t':
                    *line += "\\t";
                    break;
                case '\n':
                    *line += "\\n";
                    break;
                default: // '\r'
                    *line += "\\r";
                }
            }
            return;
        }
        }
    }

    PGconn* conn_;
    std::string copy_;
    Reporter& reporter_;
    long firstError_;
    std::string chunk_; // rows not yet handed to libpq
    bool copying_ = false;
    bool refused_ = false; // a chunk of this batch was not taken: the batch fails
};

class PgServer final : public Server {
  public:
    PgServer(const ServerType& type, Reporter& reporter)
        : firstError_(type.firstError), reporter_(reporter) {}
    ~PgServer() override {
        if (conn_) PQfinish(conn_);
    }

    int Connect(const std::string& user, const std::string& password,
                const std::string& location) override {
        if (!ParseLocation(location)) {
            reporter_.Error(APPSERVER_ERR_ARGUMENT,
                            "A PostgreSQL server is named host:port or host:port/database");
            return 1;
        }
        user_ = user;
        PGconn* conn = Open(password, database_);
        return Take(conn);
    }

    // The sibling connects to the live connection's server and database as its login in the
    // normal way, with the password libpq keeps inside the live connection (as OpenDatabase
    // does): the server authenticates the login again and the session is set up as at Connect.
    // ConnectAppServerSibling has checked that `live` is connected and of this server type.
    int ConnectSibling(const Server& live) override {
        assert(dynamic_cast<const PgServer*>(&live) && live.Connected());
        const auto* first = static_cast<const PgServer*>(&live);
        host_ = first->host_;
        port_ = first->port_;
        user_ = first->user_;
        std::string password = PQpass(first->conn_) ? PQpass(first->conn_) : "";
        PGconn* conn = Open(password, first->defaultDatabase_);
        WipeString(password);
        return Take(conn);
    }

    bool Connected() const override { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

  private:
    // Makes a new login's connection this server's, with its database as the default and no
    // statements or writes of an earlier connection kept; 1 when the login failed (null).
    int Take(PGconn* conn) {
        if (!conn) return 1;
        conn_ = conn;
        database_ = PQdb(conn_);
        defaultDatabase_ = database_;
        statements_ = PgStatementCache();
        deallocatePending_ = false;
        pipeline_ = PgWritePipeline();
        heldLocks_.clear();
        return 0;
    }

  public:
    int OpenDatabase(const std::string& name) override {
        if (!SettleWrites()) return 1;
        if (name == PQdb(conn_)) return 0;
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE) {
            reporter_.Error(APPSERVER_ERR_SEQUENCE, "A transaction is open");
            return 1;
        }
        // The login's password stays inside libpq while the connection lives; reuse it.
        std::string password = PQpass(conn_) ? PQpass(conn_) : "";
        PGconn* conn = Open(password, name);
        WipeString(password);
        if (!conn) return 1;
        // The old connection's locks end with it.
        PQfinish(conn_);
        conn_ = conn;
        database_ = PQdb(conn_);
        statements_ = PgStatementCache();
        deallocatePending_ = false;
        pipeline_ = PgWritePipeline();
        heldLocks_.clear();
        return 0;
    }

    std::string Database() const override { return database_; }
    std::string DefaultDatabase() const override { return defaultDatabase_; }
    std::string DbmsName() const override { return "PostgreSQL"; }
    std::string Version() const override {
        const char* v = PQparameterStatus(conn_, "server_version");
        return v ? v : "";
    }

    std::unique_ptr<Batch> Execute(const std::string& text) override {
        if (!SettleWrites()) return nullptr;
        if (PgStatementCache::DropsStatements(text)) DropStatements();
        if (!PQsendQuery(conn_, text.c_str())) {
            ReportConnection(reporter_, conn_);
            return nullptr;
        }
        PQsetSingleRowMode(conn_);
        return std::make_unique<PgBatch>(conn_, reporter_, firstError_);
    }

    std::unique_ptr<Batch> ExecuteWithParams(const std::string& sql,
                                             const std::vector<Value>& values) override {
        const Params p(values);
        const std::string numbered = NumberMarkers(sql);
        const bool drops = PgStatementCache::DropsStatements(numbered);
        const bool noRows = !drops && PgStatementCache::ReturnsNoRows(numbered);
        const bool inTransaction =
            pipeline_.Active() || PQtransactionStatus(conn_) == PQTRANS_INTRANS;
        if (noRows && inTransaction) return SendAhead(numbered, p);
        if (!drops && pipeline_.Active()) return ReadBehindWrites(numbered, p);
        if (!SettleWrites()) return nullptr;
        if (drops) DropStatements();
        // Inside a transaction a statement with result columns is sent unprepared: another
        // connection may have changed a column's type since it was prepared, and the server would
        // refuse the kept one and fail the transaction.
        if (!drops && (noRows || !inTransaction) && PgStatementCache::Keepable(numbered) &&
            SettleDroppedStatements()) {
            const std::string key = PgStatementCache::KeyOf(numbered, p.types);
            const std::string* name = statements_.Find(key);
            if (!name && !statements_.SeenBefore(key)) return SendUnprepared(numbered, p);
            if (!name) {
                // Prepared apart from its run: a statement that cannot be prepared fails the
                // same way its run would have, and that error is the command's result.
                const std::string fresh = statements_.NewName();
                PGresult* r =
                    PQprepare(conn_, fresh.c_str(), numbered.c_str(), p.Count(), p.types.data());
                if (!r) {
                    ReportConnection(reporter_, conn_);
                    return nullptr;
                }
                if (PQresultStatus(r) != PGRES_COMMAND_OK)
                    return std::make_unique<PgBatch>(conn_, reporter_, firstError_, r);
                PQclear(r);
                statements_.Keep(key, fresh);
                if (statements_.Evicted().size() >= PgStatementCache::kEvictedBatch)
                    DeallocateEvicted();
                name = statements_.Find(key);
            }
            if (!PQsendQueryPrepared(conn_, name->c_str(), p.Count(), p.pointers.data(),
                                     p.lengths.data(), p.formats.data(), 0)) {
                ReportConnection(reporter_, conn_);
                return nullptr;
            }
            PQsetSingleRowMode(conn_);
            auto again = [this, numbered, values] {
                DropStatements();
                if (PQtransactionStatus(conn_) != PQTRANS_IDLE) return false;
                const Params q(values);
                if (!PQsendQueryParams(conn_, numbered.c_str(), q.Count(), q.types.data(),
                                       q.pointers.data(), q.lengths.data(), q.formats.data(), 0))
                    return false;
                PQsetSingleRowMode(conn_);
                return true;
            };
            return std::make_unique<PgBatch>(conn_, reporter_, firstError_, std::move(again));
        }
        return SendUnprepared(numbered, p);
    }

    int CallProcedure(const std::string& name, std::vector<CallParam>& params,
                      std::unique_ptr<Batch>* result) override {
        std::string call = "SELECT * FROM ";
        if (IsPostgresProcedure(name)) {
            call += "modelcore." + QuoteIdentifier(name);
        } else {
            size_t start = 0;
            for (size_t dot; (dot = name.find('.', start)) != std::string::npos; start = dot + 1)
                call += QuoteIdentifier(name.substr(start, dot - start)) + ".";
            call += QuoteIdentifier(name.substr(start));
        }
        std::vector<Value> inputs;
        for (const CallParam& p : params)
            if (!p.output) inputs.push_back(p.value);
        call += "(";
        for (size_t i = 0; i < inputs.size(); ++i)
            call += (i ? ", ?" : "?");
        call += ")";
        *result = ExecuteWithParams(call, inputs);
        return *result ? 0 : 1;
    }

    bool OutputsFromFirstRow() const override { return true; }

    int Begin() override { return SettleWrites() && Run("BEGIN") ? 0 : 1; }

    int Commit() override {
        if (!SettleWrites()) {
            // A write sent ahead failed: the transaction has failed on the server; end it.
            PQclear(PQexec(conn_, "ROLLBACK"));
            return 1;
        }
        if (PQtransactionStatus(conn_) == PQTRANS_IDLE) return 0;
        PGresult* r = PQexec(conn_, "COMMIT");
        bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) ReportResult(reporter_, conn_, r, firstError_);
        // COMMIT of a failed transaction rolls it back and says so only in its tag.
        if (ok && std::strcmp(PQcmdStatus(r), "ROLLBACK") == 0) {
            reporter_.Error(NumberOf("40000", firstError_),
                            "The transaction failed earlier and was rolled back");
            ok = false;
        }
        PQclear(r);
        return ok ? 0 : 1;
    }

    int Rollback() override {
        SettleWrites(); // a failed write is reported; the rollback ends the transaction anyway
        if (PQtransactionStatus(conn_) == PQTRANS_IDLE) return 0;
        return Run("ROLLBACK") ? 0 : 1;
    }

    std::unique_ptr<BulkWriter> StartBulkCopy(const std::string& table,
                                              const std::vector<std::string>& columns,
                                              int flag) override {
        if (!SettleWrites()) return nullptr;
        if (flag == 0 && PQtransactionStatus(conn_) == PQTRANS_IDLE && !Run("BEGIN"))
            return nullptr;
        std::string copy = "COPY " + QuoteIdentifier(table) + " (";
        for (size_t i = 0; i < columns.size(); ++i)
            copy += (i ? ", " : "") + QuoteIdentifier(columns[i]);
        copy += ") FROM STDIN";
        auto writer = std::make_unique<PgBulkWriter>(conn_, copy, reporter_, firstError_);
        if (writer->Start() != 0) return nullptr;
        return writer;
    }

    int CreateLogin(const std::string& login, const std::string& password) override {
        if (!SettleWrites()) return 1;
        // The server receives only the password's SCRAM verifier, never the password.
        char* verifier = PQencryptPasswordConn(conn_, password.c_str(), login.c_str(), nullptr);
        if (!verifier) {
            ReportConnection(reporter_, conn_);
            return 1;
        }
        char* literal = PQescapeLiteral(conn_, verifier, std::strlen(verifier));
        PQfreemem(verifier);
        if (!literal) {
            ReportConnection(reporter_, conn_);
            return 1;
        }
        const std::string sql =
            "CREATE ROLE " + QuoteIdentifier(login) + " LOGIN PASSWORD " + literal;
        PQfreemem(literal);
        return Run(sql.c_str()) ? 0 : 1;
    }

    int InstallProcedures() override {
        if (!SettleWrites()) return 1;
        const bool own = PQtransactionStatus(conn_) == PQTRANS_IDLE;
        if (own && !Run("BEGIN")) return 1;
        bool ok = Run("CREATE SCHEMA IF NOT EXISTS modelcore") &&
                  Run("GRANT USAGE ON SCHEMA modelcore TO PUBLIC");
        for (const auto& [name, definition] : PostgresProcedures()) {
            if (!ok) break;
            const std::string sql =
                "CREATE OR REPLACE FUNCTION modelcore." + QuoteIdentifier(name) + definition;
            ok = Run(sql.c_str());
        }
        if (own) ok = Run(ok ? "COMMIT" : "ROLLBACK") && ok;
        return ok ? 0 : 1;
    }

    // Session-level advisory locks of the database, two 32-bit keys each: the server lets them
    // go when the connection ends, however its program ends. The server counts a lock taken
    // twice as two, so each is taken once and remembered.
    int HoldLock(uint32_t key1, uint32_t key2, bool* taken) override {
        *taken = false;
        if (heldLocks_.count({key1, key2})) {
            *taken = true;
            return 0;
        }
        if (!QueryFlag("SELECT pg_try_advisory_lock(" + KeyArguments(key1, key2) + ")", taken))
            return 1;
        if (*taken) heldLocks_.insert({key1, key2});
        return 0;
    }

    int ReleaseLock(uint32_t key1, uint32_t key2) override {
        if (!heldLocks_.erase({key1, key2})) return 0;
        bool released = false;
        return QueryFlag("SELECT pg_advisory_unlock(" + KeyArguments(key1, key2) + ")", &released)
                   ? 0
                   : 1;
    }

    // Read from the server's lock table, which takes nothing: a test that took the lock for a
    // moment would make a holder that asks for it then find it held.
    int LockHeldElsewhere(uint32_t key1, uint32_t key2, bool* held) override {
        const std::string sql =
            "SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_locks WHERE locktype = 'advisory' AND "
            "database = (SELECT oid FROM pg_catalog.pg_database WHERE datname = "
            "current_database()) AND classid = " +
            std::to_string(key1) + " AND objid = " + std::to_string(key2) +
            " AND objsubid = 2 AND granted AND pid <> pg_backend_pid())";
        return QueryFlag(sql, held) ? 0 : 1;
    }

  private:
    // The two keys as the arguments of the two-key lock functions (the int4 of each number's
    // bits, as the lock table shows them again as unsigned numbers).
    static std::string KeyArguments(uint32_t key1, uint32_t key2) {
        return std::to_string(static_cast<int32_t>(key1)) + ", " +
               std::to_string(static_cast<int32_t>(key2));
    }

    // The boolean of a one-row, one-column query; false (reported) when it failed.
    bool QueryFlag(const std::string& sql, bool* flag) {
        *flag = false;
        if (!SettleWrites()) return false;
        PGresult* r = PQexec(conn_, sql.c_str());
        if (!r) {
            ReportConnection(reporter_, conn_);
            return false;
        }
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
        if (ok)
            *flag = !PQgetisnull(r, 0, 0) && PQgetvalue(r, 0, 0)[0] == 't';
        else
            ReportResult(reporter_, conn_, r, firstError_);
        PQclear(r);
        return ok;
    }

    bool ParseLocation(const std::string& location) {
        std::string s = location;
        const size_t slash = s.find('/');
        if (slash != std::string::npos) {
            database_ = s.substr(slash + 1);
            s.resize(slash);
        }
        port_ = "5432";
        size_t colon;
        if (!s.empty() && s[0] == '[') {
            const size_t close = s.find(']');
            if (close == std::string::npos) return false;
            host_ = s.substr(1, close - 1);
            if (close + 1 < s.size()) {
                if (s[close + 1] != ':') return false;
                port_ = s.substr(close + 2);
            }
        } else if ((colon = s.rfind(':')) != std::string::npos) {
            host_ = s.substr(0, colon);
            port_ = s.substr(colon + 1);
        } else {
            host_ = s;
        }
        if (host_.empty() || port_.empty() || port_.size() > 5) return false;
        for (char c : port_)
            if (c < '0' || c > '9') return false;
        const int port = std::stoi(port_);
        return port >= 1 && port <= 65535;
    }

    // A new libpq connection to a database of the server; reports and returns nullptr on
    // failure.
    PGconn* Open(const std::string& password, const std::string& database) {
        std::string missing;
        if (!PgClientAvailable(&missing)) {
            reporter_.Error(APPSERVER_ERR_UNREACHABLE,
                            "The PostgreSQL client library cannot be loaded: " + missing, 20);
            return nullptr;
        }
        std::vector<const char*> keys = {"host",
                                         "port",
                                         "user",
                                         "password",
                                         "client_encoding",
                                         "options",
                                         "application_name",
                                         "connect_timeout",
                                         "passfile"};
        // No password is read from a password file: libpq looks for one when the password is
        // empty, and the file named here cannot exist (nothing lies below /dev/null). Naming
        // /dev/null itself made libpq print a warning to standard error that it is not a plain
        // file.
        std::vector<const char*> values = {
            host_.c_str(),   port_.c_str(),
            user_.c_str(),   password.c_str(),
            "WIN1252",       "-c DateStyle=ISO -c TimeZone=UTC -c standard_conforming_strings=on",
            "modelcore",     "10",
            "/dev/null/none"};
        if (!database.empty()) {
            keys.push_back("dbname");
            values.push_back(database.c_str());
        }
        keys.push_back(nullptr);
        values.push_back(nullptr);
        PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
        if (conn && PQstatus(conn) == CONNECTION_OK) {
            PQsetNoticeReceiver(conn, &PgServer::OnNotice, this);
            SetPlannerSettings(conn);
            return conn;
        }
        const std::string text = conn ? PQerrorMessage(conn) : "";
        if (conn) PQfinish(conn);
        if (text.find("authentication failed") != std::string::npos ||
            text.find("no password supplied") != std::string::npos ||
            (text.find("role \"") != std::string::npos &&
             text.find("does not exist") != std::string::npos))
            reporter_.Error(APPSERVER_ERR_LOGIN, "Login failed for user '" + user_ + "'", 16);
        else if (text.find("database \"") != std::string::npos &&
                 text.find("does not exist") != std::string::npos)
            reporter_.Error(APPSERVER_ERR_NO_DATABASE, "No database '" + database + "'", 16);
        else
            reporter_.Error(
                APPSERVER_ERR_UNREACHABLE,
                "The PostgreSQL server at " + host_ + ":" + port_ + " cannot be reached", 20);
        return nullptr;
    }

    static void OnNotice(void* arg, const PGresult* result) {
        auto* self = static_cast<PgServer*>(arg);
        const char* text = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        self->reporter_.Message(
            NumberOf(PQresultErrorField(result, PG_DIAG_SQLSTATE), self->firstError_),
            text ? text : "");
    }

    // Kept statements are planned at each run with the run's values, as a statement sent as text
    // is: a plan made once would stay made for the table sizes of its time (a table that grows
    // from empty would be scanned whole for ever) and for no values in particular. The server
    // still parses each once. Servers before 12 always plan each run.
    // A server left at the default cost of a random page (4, a spinning disk's) is told 1.1: a
    // model's rows are read through the index of their order and are mostly cached, and at 4 the
    // planner sorts a whole unit's rows (tens of milliseconds) rather than read them in index
    // order. A cost its administrator chose stays.
    static void SetPlannerSettings(PGconn* conn) {
        if (PQserverVersion(conn) >= 120000)
            PQclear(
                PQexec(conn, "SELECT set_config('plan_cache_mode', 'force_custom_plan', false)"));
        PQclear(PQexec(conn, "SELECT set_config('random_page_cost', '1.1', false) WHERE "
                             "current_setting('random_page_cost') = '4'"));
    }

    // Forgets the kept statements; the server lets them go before the next one is prepared.
    void DropStatements() {
        if (statements_.Size() == 0) return;
        statements_.Clear();
        deallocatePending_ = true;
    }

    // Lets the dropped statements go on the server; false while that cannot be done (a failed
    // transaction refuses every command but its end), and statements are then not kept.
    bool SettleDroppedStatements() {
        if (!deallocatePending_) return true;
        if (PQtransactionStatus(conn_) == PQTRANS_INERROR) return false;
        PGresult* r = PQexec(conn_, "DEALLOCATE ALL");
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok) return false;
        // The command that dropped them may have reset the settings (RESET ALL, DISCARD ALL); a
        // setting made in a transaction that fails goes back to the one before it.
        SetPlannerSettings(conn_);
        deallocatePending_ = false;
        return true;
    }

    // A write inside a transaction that returns no rows, sent in pipeline mode without waiting for
    // its answer (pg_write_pipeline.h); kept and prepared as any statement. Its batch has no
    // results; a failure shows when the pipeline is settled.
    std::unique_ptr<Batch> SendAhead(const std::string& numbered, const Params& p) {
        // Statements dropped are let go first (the pipeline takes no DEALLOCATE ALL); until
        // they are, none is kept.
        const bool mayKeep = pipeline_.Active() ? !deallocatePending_ : SettleDroppedStatements();
        if (!pipeline_.Enter(conn_)) {
            ReportConnection(reporter_, conn_);
            return nullptr;
        }
        const std::string* name = nullptr;
        if (mayKeep && PgStatementCache::Keepable(numbered)) {
            const std::string key = PgStatementCache::KeyOf(numbered, p.types);
            name = statements_.Find(key);
            if (!name && statements_.SeenBefore(key)) {
                // Prepared in the pipeline just before its run: a preparation that fails fails
                // the transaction, and the settling then drops every kept statement.
                const std::string fresh = statements_.NewName();
                if (!PQsendPrepare(conn_, fresh.c_str(), numbered.c_str(), p.Count(),
                                   p.types.data())) {
                    ReportConnection(reporter_, conn_);
                    return nullptr;
                }
                pipeline_.SentPreparation(fresh);
                statements_.Keep(key, fresh);
                name = statements_.Find(key);
            }
        }
        const int sent =
            name ? PQsendQueryPrepared(conn_, name->c_str(), p.Count(), p.pointers.data(),
                                       p.lengths.data(), p.formats.data(), 0)
                 : PQsendQueryParams(conn_, numbered.c_str(), p.Count(), p.types.data(),
                                     p.pointers.data(), p.lengths.data(), p.formats.data(), 0);
        if (!sent) {
            ReportConnection(reporter_, conn_);
            return nullptr;
        }
        pipeline_.Sent();
        if (pipeline_.Pending() >= PgWritePipeline::kMostPending && !SettleWrites()) return nullptr;
        return std::make_unique<MemoryBatch>();
    }

    // A statement that reads, inside a transaction with writes sent ahead: sent unprepared (as
    // any read in a transaction) behind them and answered in the same round trip. A write that
    // failed fails it with the write's error (the server skipped the read).
    std::unique_ptr<Batch> ReadBehindWrites(const std::string& numbered, const Params& p) {
        if (!PQsendQueryParams(conn_, numbered.c_str(), p.Count(), p.types.data(),
                               p.pointers.data(), p.lengths.data(), p.formats.data(), 0)) {
            ReportConnection(reporter_, conn_);
            return nullptr;
        }
        pipeline_.Sent();
        PGresult* answer = nullptr;
        if (!SettleWrites(&answer)) return nullptr;
        if (!answer) return std::make_unique<MemoryBatch>();
        return std::make_unique<PgAnswerBatch>(answer);
    }

    // Reads the answers of the writes sent ahead and leaves pipeline mode; false when one failed
    // (its error reported: the transaction has failed on the server) or the connection was lost.
    // A statement whose preparation in the pipeline failed or was skipped is no longer kept.
    // With answer, the last command sent is a read, whose answer it receives (see
    // PgWritePipeline::Settle); on failure it receives nothing.
    bool SettleWrites(PGresult** answer = nullptr) {
        if (!pipeline_.Active()) return true;
        PGresult* failure = nullptr;
        std::vector<std::string> unprepared;
        const bool ok = pipeline_.Settle(conn_, &failure, &unprepared, answer);
        if (!ok && answer && *answer) {
            PQclear(*answer);
            *answer = nullptr;
        }
        for (const std::string& name : unprepared)
            statements_.Forget(name);
        if (ok) {
            if (statements_.Evicted().size() >= PgStatementCache::kEvictedBatch)
                DeallocateEvicted();
            return true;
        }
        if (failure) {
            ReportResult(reporter_, conn_, failure, firstError_);
            PQclear(failure);
        } else {
            ReportConnection(reporter_, conn_);
        }
        return false;
    }

    // A command with markers sent as it is, parsed and planned for this run alone.
    std::unique_ptr<Batch> SendUnprepared(const std::string& numbered, const Params& p) {
        if (!PQsendQueryParams(conn_, numbered.c_str(), p.Count(), p.types.data(),
                               p.pointers.data(), p.lengths.data(), p.formats.data(), 0)) {
            ReportConnection(reporter_, conn_);
            return nullptr;
        }
        PQsetSingleRowMode(conn_);
        return std::make_unique<PgBatch>(conn_, reporter_, firstError_);
    }

    // Lets the statements the cache let go on the server, in one round trip (statements outlive
    // a transaction's rollback; a failed transaction refuses it, and they wait for the next).
    void DeallocateEvicted() {
        if (pipeline_.Active() || PQtransactionStatus(conn_) == PQTRANS_INERROR) return;
        std::string script;
        for (const std::string& name : statements_.Evicted())
            script += "DEALLOCATE " + name + ";";
        PQclear(PQexec(conn_, script.c_str()));
        statements_.Evicted().clear();
    }

    bool Run(const char* sql) {
        PGresult* r = PQexec(conn_, sql);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) ReportResult(reporter_, conn_, r, firstError_);
        PQclear(r);
        return ok;
    }

    long firstError_;
    Reporter& reporter_;
    PGconn* conn_ = nullptr;
    std::string host_, port_, user_, database_, defaultDatabase_;
    PgStatementCache statements_;
    bool deallocatePending_ = false;
    PgWritePipeline pipeline_;
    // The advisory locks this connection holds (a new connection holds none).
    std::set<std::pair<uint32_t, uint32_t>> heldLocks_;
};

struct BuiltIns {
    BuiltIns() {
        // The sessions of one repository: the connections to its database when it has one of
        // its own, else the sessions recorded in its schema of the master database (the
        // connections to the master database serve every repository there, so they are no
        // measure of one); 0 for a name that is neither.
        RegisterPostgresProcedure(
            "modelcore_session_count",
            "(repository text) RETURNS TABLE (num_sessions integer) LANGUAGE plpgsql STABLE AS "
            "$$ DECLARE place text; n integer := 0; BEGIN "
            "IF EXISTS (SELECT 1 FROM pg_database d WHERE d.datname = repository) THEN "
            "SELECT count(*)::integer INTO n FROM pg_stat_activity a WHERE a.datname = repository; "
            "ELSIF to_regclass('qv_master.qvm_repository') IS NOT NULL THEN "
            "EXECUTE 'SELECT location FROM qv_master.qvm_repository WHERE name = $1' "
            "INTO place USING repository; "
            "IF place IS NOT NULL AND to_regclass(format('%I.qv_session', place)) IS NOT NULL "
            "THEN EXECUTE format('SELECT count(*)::integer FROM %I.qv_session', place) INTO n; "
            "END IF; END IF; "
            "num_sessions := n; RETURN NEXT; END $$");
        RegisterPostgresProcedure(
            "modelcore_table_count",
            "(table_name text, OUT n integer) LANGUAGE plpgsql STABLE AS $$ BEGIN "
            "EXECUTE format('SELECT count(*) FROM %I', table_name) INTO n; END $$");
    }
} builtIns;

} // namespace

std::unique_ptr<Server> MakePostgresServer(const ServerType& type, Reporter& reporter) {
    return std::make_unique<PgServer>(type, reporter);
}

} // namespace modelcore
