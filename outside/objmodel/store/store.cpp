// Db, Sql, Tx, Counters, Placement and TimeCells.
#include "store/store.h"

#include <algorithm>
#include <chrono>

#include "store/cells.h"

#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "outside/modelcore/appserver.h"
#include "platform/win/clock.h"

namespace objmodel {
namespace {

long g_failAfter = 0; // the n-th write from now fails (0 = off)
long g_exitAfter = 0; // the n-th write from now ends the process (0 = off)
long g_readsSent = 0; // queries run since the process started

void OnServerError(void*, char* text, unsigned long number, unsigned long) {
    CQVServerProc::m_nLastServerError = static_cast<long>(number);
    Db::LastError() = text ? text : "";
    Db::LastErrorNumber() = number;
}

void OnServerMessage(void*, char*, unsigned long, unsigned long) {}

bool IsWrite(const std::string& sql) {
    size_t i = 0;
    while (i < sql.size() && (sql[i] == ' ' || sql[i] == '\n'))
        ++i;
    return sql.compare(i, 6, "SELECT") != 0;
}

} // namespace

std::string& Db::LastError() {
    static std::string text;
    return text;
}

unsigned long& Db::LastErrorNumber() {
    static unsigned long number = 0;
    return number;
}

void Db::FailAfterWrites(long n) {
    g_failAfter = n;
    AppServerSetStepHook(&Db::CountStep);
}

void Db::ExitAfterWrites(long n) {
    g_exitAfter = n;
    AppServerSetStepHook(&Db::CountStep);
}

long Db::ReadsSent() {
    return g_readsSent;
}

// --- Sql ----------------------------------------------------------------------------------------
namespace Sql {
std::string Lit(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        if (c == '\0') break;
        out += c;
    }
    return out + "'";
}

std::string Ident(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        if (c == '\0') break;
        out += c;
    }
    return out + "\"";
}

bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 63) return false;
    if (!((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'))) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return true;
}
std::string Marks(size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i)
        out += i ? ", ?" : "?";
    return out;
}
} // namespace Sql

Placement PlacementOf(unsigned short dbmsCode) {
    if (dbmsCode == 174) return Placement::kSchemas;
    if (dbmsCode == 179) return Placement::kSingleFile;
    return Placement::kDirectory;
}

// --- Db -----------------------------------------------------------------------------------------
Db::Db() : m_proc(nullptr) {}

Db::~Db() {
    Close();
}

KDMRC Db::Connect(void* serverType, const char* login, const char* password, const char* server) {
    Close();
    m_proc = new CQVServerProc(serverType);
    KDMRC rc = m_proc->Init(OnServerError, OnServerMessage);
    if (rc == 0) rc = m_proc->Connect(login, password, server);
    if (rc != 0) {
        Close();
        return rc;
    }
    m_dbms = m_proc->GetDbmsType();
    return 0;
}

KDMRC Db::ConnectSibling(const Db& live) {
    Close();
    if (!live.m_proc) return KDMRC_CANNOT_CONNECT;
    m_proc = new CQVServerProc(live.m_proc->GetDbmsSql());
    KDMRC rc = m_proc->Init(OnServerError, OnServerMessage);
    if (rc == 0) rc = m_proc->ConnectSibling(*live.m_proc);
    if (rc != 0) {
        Close();
        return rc;
    }
    m_dbms = m_proc->GetDbmsType();
    return 0;
}

void Db::Close() {
    if (!m_proc) return;
    if (m_depth > 0) m_proc->Rollback();
    m_depth = 0;
    DropQueued();
    m_counters.clear();
    m_facts.Clear();
    m_units.clear();
    m_proc->Close();
    delete m_proc;
    m_proc = nullptr;
}

bool Db::IsConnected() const {
    return m_proc && m_proc->IsConnected();
}

uint32_t Db::Connection() const {
    return m_proc ? m_proc->GetConnection() : 0;
}

KDMRC Db::HoldLock(uint32_t key1, uint32_t key2, bool* taken) {
    *taken = false;
    if (RefusedWhileStreaming()) return KDMRC_SERVER_CALL_FAILED;
    int held = 0;
    if (AppServerHoldLock(Connection(), key1, key2, &held) != 0) return KDMRC_SERVER_CALL_FAILED;
    *taken = held != 0;
    return 0;
}

KDMRC Db::ReleaseLock(uint32_t key1, uint32_t key2) {
    if (RefusedWhileStreaming()) return KDMRC_SERVER_CALL_FAILED;
    return AppServerReleaseLock(Connection(), key1, key2) == 0 ? 0 : KDMRC_SERVER_CALL_FAILED;
}

KDMRC Db::LockHeldElsewhere(uint32_t key1, uint32_t key2, bool* held) {
    *held = false;
    if (RefusedWhileStreaming()) return KDMRC_SERVER_CALL_FAILED;
    int other = 0;
    if (AppServerLockHeldElsewhere(Connection(), key1, key2, &other) != 0)
        return KDMRC_SERVER_CALL_FAILED;
    *held = other != 0;
    return 0;
}

void Db::Doom(KDMRC rc) {
    if (m_depth <= 0) return;
    if (!m_failed) m_firstFailure = rc;
    m_failed = true;
}

bool Db::CountWrite() {
    if (g_exitAfter > 0 && --g_exitAfter == 0) _exit(99);
    if (g_failAfter <= 0) return true;
    if (--g_failAfter == 0) {
        LastError() = "write refused by the test seam";
        return false;
    }
    return true;
}

std::vector<std::string> Db::SplitScript(const std::string& text) {
    // A ';' ends a statement only outside '...' literals and "..." identifiers (a doubled quote
    // stays inside); "--" starts a comment to the end of the line only outside them too.
    std::vector<std::string> out;
    std::string statement;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            statement += c;
            if (c == quote) {
                if (i + 1 < text.size() && text[i + 1] == quote)
                    statement += text[++i];
                else
                    quote = 0;
            }
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            statement += c;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            statement += '\n';
        } else if (c == ';') {
            if (statement.find_first_not_of(" \t\r\n") != std::string::npos)
                out.push_back(statement);
            statement.clear();
        } else {
            statement += c;
        }
    }
    if (statement.find_first_not_of(" \t\r\n") != std::string::npos) out.push_back(statement);
    return out;
}

// The core asks before every file step of a database command: each one counts as a write.
int Db::CountStep(const char*) {
    return CountWrite() ? 0 : 1;
}

KDMRC Db::ExecScript(const char* text) {
    if (!m_proc) return KDMRC_DATABASE_NOT_OPENED;
    if (RefusedWhileStreaming()) return KDMRC_SERVER_CALL_FAILED;
    // A script may move the tables (a schema renamed or dropped, another search path): the
    // counters drawn so far go to their rows first, and later draws read the rows again.
    if (const KDMRC rc = FlushInserts(); rc != 0) return rc;
    if (const KDMRC rc = SettleCounters(); rc != 0) return rc;
    for (const std::string& statement : SplitScript(text ? text : "")) {
        if (!CountWrite()) {
            Doom(KDMRC_SERVER_CALL_FAILED);
            return KDMRC_SERVER_CALL_FAILED;
        }
        // Each statement's result is its own: no earlier server error may turn 74 into 69.
        CQVServerProc::ResetError();
        const KDMRC rc = m_proc->ExecuteCommand(statement.c_str(), 0);
        m_proc->FlushResults();
        if (rc != 0) {
            Doom(rc);
            return rc;
        }
    }
    return 0;
}

namespace {
// Queued rows go in INSERTs of 64, 32, ... 1 rows, so that a table's INSERTs are a few texts the
// server prepares once each; a call takes at most 1,000 parameters.
size_t RowsPerInsert(size_t columns) {
    size_t most = 64;
    while (most > 1 && most * columns > 1000)
        most /= 2;
    return most;
}

// The table an "INSERT INTO t (a, b)" head names.
std::string TableOfHead(const char* head) {
    static const char kInto[] = "INSERT INTO ";
    const char* name = head;
    if (std::strncmp(name, kInto, sizeof kInto - 1) == 0) name += sizeof kInto - 1;
    const char* end = name;
    while (*end && *end != ' ' && *end != '(')
        ++end;
    return std::string(name, end);
}

bool SameTail(const char* a, const char* b) {
    return a == b || (a && b && std::strcmp(a, b) == 0);
}

// The conflict key of an upsert's row: its first keyColumns values, each with its kind and size.
std::string KeyOf(const Params& row, size_t keyColumns) {
    std::string key;
    for (size_t i = 0; i < keyColumns && i < row.size(); ++i) {
        const Param& p = row[i];
        key += static_cast<char>(p.kind);
        if (p.kind == Param::kInt) {
            key.append(reinterpret_cast<const char*>(&p.integer), sizeof p.integer);
        } else if (p.kind == Param::kText) {
            const uint64_t size = p.text.size();
            key.append(reinterpret_cast<const char*>(&size), sizeof size);
            key += p.text;
        }
    }
    return key;
}
} // namespace

Db::QueuedInsert* Db::QueueFor(const char* head, const char* tail, size_t columns,
                               size_t keyColumns, KDMRC* rc) {
    *rc = 0;
    QueuedInsert* queue = nullptr;
    for (QueuedInsert& q : m_queued)
        if (q.columns == columns && SameTail(q.tail, tail) && std::strcmp(q.head, head) == 0)
            queue = &q;
    if (!queue)
        queue = &m_queued.emplace_back(
            QueuedInsert{head, tail, columns, keyColumns, TableOfHead(head), {}, {}});
    // A table's rows go in the order they were written: an upsert after a plain insert of the
    // same key (or the other way round) must not overtake it.
    for (QueuedInsert& q : m_queued)
        if (&q != queue && !q.params.empty() && q.table == queue->table)
            if ((*rc = SendQueued(&q)) != 0) return nullptr;
    return queue;
}

KDMRC Db::QueueInsert(const char* head, Params params) {
    if (m_depth <= 0 || params.empty())
        return ExecKeepingFacts(std::string(head) + " VALUES (" + Sql::Marks(params.size()) + ")",
                                params);
    KDMRC rc = 0;
    QueuedInsert* queue = QueueFor(head, nullptr, params.size(), 0, &rc);
    if (!queue) return rc;
    if (queue->params.empty())
        queue->params.reserve(RowsPerInsert(queue->columns) * queue->columns);
    for (Param& p : params)
        queue->params.push_back(std::move(p));
    // A full statement's rows go at once: the queue holds a few rows a table, however many an
    // apply writes before it next reads.
    if (queue->params.size() >= RowsPerInsert(queue->columns) * queue->columns)
        return SendQueued(queue);
    return 0;
}

KDMRC Db::QueueUpsert(const char* head, const char* tail, size_t keyColumns, Params params) {
    if (m_depth <= 0 || params.empty())
        return ExecKeepingFacts(
            std::string(head) + " VALUES (" + Sql::Marks(params.size()) + ") " + tail, params);
    KDMRC rc = 0;
    QueuedInsert* queue = QueueFor(head, tail, params.size(), keyColumns, &rc);
    if (!queue) return rc;
    const size_t columns = queue->columns;
    const auto [at, added] =
        queue->rowOfKey.try_emplace(KeyOf(params, keyColumns), queue->params.size() / columns);
    if (!added) {
        // The key is queued already: its later values replace the earlier ones.
        for (size_t i = keyColumns; i < columns; ++i)
            queue->params[at->second * columns + i] = std::move(params[i]);
        return 0;
    }
    for (Param& p : params)
        queue->params.push_back(std::move(p));
    if (queue->params.size() >= RowsPerInsert(columns) * columns) return SendQueued(queue);
    return 0;
}

namespace {
bool SameParams(const Params& a, const Params& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].integer != b[i].integer || a[i].text != b[i].text)
            return false;
    return true;
}
} // namespace

KDMRC Db::QueueRowUpdate(const char* table, const char* text, Params shared, int64_t id,
                         KDMRC missing, const std::string& writer) {
    QueuedRowUpdates& q = m_rowUpdates;
    if (!q.ids.empty() &&
        (std::strcmp(q.text, text) != 0 || !SameParams(q.shared, shared) || q.writer != writer))
        if (const KDMRC rc = SendRowUpdates(); rc != 0) return rc;
    if (q.ids.empty()) {
        q.table = table;
        q.text = text;
        q.shared = std::move(shared);
        q.missing = missing;
        q.writer = writer;
    }
    if (std::find(q.ids.begin(), q.ids.end(), id) == q.ids.end()) q.ids.push_back(id);
    if (m_depth <= 0 || q.ids.size() >= Sql::kIdsPerStatement) return SendRowUpdates();
    return 0;
}

KDMRC Db::SendRowUpdates() {
    KDMRC rc = 0;
    for (size_t done = 0; rc == 0 && done < m_rowUpdates.ids.size(); done += Sql::kIdsPerStatement)
        rc = SendRowUpdates(done, std::min(Sql::kIdsPerStatement, m_rowUpdates.ids.size() - done));
    m_rowUpdates.ids.clear();
    return rc;
}

KDMRC Db::SendRowUpdates(size_t first, size_t n) {
    const QueuedRowUpdates& q = m_rowUpdates;
    std::string sql = q.text;
    sql.replace(sql.find("%IN%"), 4, Sql::Marks(n));
    Params params = q.shared;
    for (size_t i = first; i < first + n; ++i)
        params.push_back(Param::Int(q.ids[i]));
    if (!CountWrite()) {
        Doom(KDMRC_SERVER_CALL_FAILED);
        return KDMRC_SERVER_CALL_FAILED;
    }
    HRTM rows = 0;
    KDMRC rc = QueryNow(sql, params, &rows, "QV Write", static_cast<UINT>(n));
    const size_t returned = rows ? static_cast<size_t>(rtm_get_nrows(rows)) : 0;
    // The units of the rows, where the statement returns them.
    if (rc == 0 && rows && rtm_get_ncols(rows) > 1)
        for (size_t r = 0; r < returned; ++r) {
            const HRTMROW row = rtm_nth_row(rows, static_cast<long>(r));
            const int64_t unit = CellInt(rows, 1, row);
            if (unit != CellInt(rows, 0, row)) WroteUnit(unit, q.writer);
        }
    if (rows) rtm_delete(rows);
    if (rc == 0 && returned < n) {
        // A row was removed after the caller learnt that it exists.
        rc = q.missing;
        Doom(rc);
    }
    return rc;
}

KDMRC Db::FlushInserts() {
    return SendQueuedRows(nullptr);
}

KDMRC Db::FlushInsertsInto(const std::string& table) {
    return SendQueuedRows(&table);
}

KDMRC Db::SendQueuedRows(const std::string* table) {
    KDMRC rc = 0;
    if (!m_rowUpdates.ids.empty() && (!table || *table == m_rowUpdates.table))
        rc = SendRowUpdates();
    for (size_t i = 0; rc == 0 && i < m_queued.size(); ++i)
        if (!m_queued[i].params.empty() && (!table || m_queued[i].table == *table))
            rc = SendQueued(&m_queued[i]);
    // What is still queued belongs to a transaction that can no longer commit.
    if (rc != 0) DropQueued();
    return rc;
}

void Db::DropQueued() {
    m_queued.clear();
    m_rowUpdates.ids.clear();
}

KDMRC Db::SendQueued(QueuedInsert* queue) {
    Params params;
    params.swap(queue->params);
    queue->rowOfKey.clear();
    const size_t columns = queue->columns, rows = params.size() / columns;
    std::string row = "(";
    row += Sql::Marks(columns);
    row += ")";
    for (size_t done = 0; done < rows;) {
        size_t n = RowsPerInsert(columns);
        while (n > rows - done)
            n /= 2;
        std::string sql = std::string(queue->head) + " VALUES " + row;
        for (size_t i = 1; i < n; ++i) {
            sql += ", ";
            sql += row;
        }
        if (queue->tail) {
            sql += " ";
            sql += queue->tail;
        }
        KDMRC rc = 0;
        if (n == rows) { // a full queue in one statement, as a rule: its values as they are
            rc = ExecNow(sql, params);
        } else {
            const auto first = params.begin() + static_cast<ptrdiff_t>(done * columns);
            const Params chunk(
                std::make_move_iterator(first),
                std::make_move_iterator(first + static_cast<ptrdiff_t>(n * columns)));
            rc = ExecNow(sql, chunk);
        }
        if (rc != 0) return rc;
        done += n;
    }
    // The queue fills again to the same size: it keeps the room.
    if (queue->params.empty()) {
        params.clear();
        queue->params.swap(params);
    }
    return 0;
}

bool Db::RefusedWhileStreaming() {
    if (!m_streaming) return false;
    m_usedWhileStreaming = true;
    LastError() = "the connection is reading the rows of a query";
    return true;
}

KDMRC Db::Prepare(const std::string& sql, const Params& params) {
    if (!m_proc) return KDMRC_DATABASE_NOT_OPENED;
    if (RefusedWhileStreaming()) return KDMRC_SERVER_CALL_FAILED;
    CQVServerProc::ResetError();
    KDMRC rc = m_proc->CallInit(sql.c_str());
    for (size_t i = 0; rc == 0 && i < params.size(); ++i) {
        const Param& p = params[i];
        const int n = static_cast<int>(i + 1);
        if (p.kind == Param::kInt)
            rc = m_proc->CallSetParam(n, APPSERVER_INT, &p.integer, 8);
        else if (p.kind == Param::kText)
            rc = m_proc->CallSetParam(n, APPSERVER_TEXT, p.text.data(),
                                      static_cast<long>(p.text.size()));
        else
            rc = m_proc->CallSetParam(n, APPSERVER_TEXT, nullptr, 0);
    }
    if (rc == 0) rc = m_proc->CallExecute();
    return rc;
}

KDMRC Db::Exec(const std::string& sql, const Params& params) {
    if (IsWrite(sql)) m_facts.Clear();
    return ExecKeepingFacts(sql, params);
}

KDMRC Db::ExecKeepingFacts(const std::string& sql, const Params& params) {
    if (const KDMRC rc = FlushInserts(); rc != 0) return rc;
    return ExecNow(sql, params);
}

KDMRC Db::ExecNow(const std::string& sql, const Params& params) {
    if (IsWrite(sql) && !CountWrite()) {
        Doom(KDMRC_SERVER_CALL_FAILED);
        return KDMRC_SERVER_CALL_FAILED;
    }
    KDMRC rc = Prepare(sql, params);
    if (m_proc) {
        m_proc->FlushResults();
        m_proc->CallEnd();
    }
    if (rc != 0) Doom(rc);
    return rc;
}

KDMRC Db::ExecFindingRow(const char* table, const std::string& sql, const Params& params,
                         bool* found, int64_t* second) {
    *found = false;
    if (second) *second = 0;
    if (const KDMRC rc = FlushInsertsInto(table); rc != 0) return rc;
    if (!CountWrite()) {
        Doom(KDMRC_SERVER_CALL_FAILED);
        return KDMRC_SERVER_CALL_FAILED;
    }
    HRTM rows = 0;
    const KDMRC rc = QueryNow(sql, params, &rows, "QV Write", 16);
    if (rows) {
        *found = rtm_get_nrows(rows) > 0;
        if (*found && second) *second = CellInt(rows, 1, rtm_nth_row(rows, 0));
        rtm_delete(rows);
    }
    return rc;
}

KDMRC Db::ExecReturning(const std::string& sql, const Params& params,
                        std::vector<int64_t>* values) {
    if (const KDMRC rc = FlushInserts(); rc != 0) return rc;
    if (!CountWrite()) {
        Doom(KDMRC_SERVER_CALL_FAILED);
        return KDMRC_SERVER_CALL_FAILED;
    }
    HRTM rows = 0;
    const KDMRC rc = QueryNow(sql, params, &rows, "QV Write", 16);
    for (UINT r = 0; rc == 0 && rows && r < rtm_get_nrows(rows); ++r)
        values->push_back(CellInt(rows, 0, rtm_nth_row(rows, r)));
    if (rows) rtm_delete(rows);
    return rc;
}

KDMRC Db::Query(const std::string& sql, const Params& params, HRTM* table, const char* name,
                UINT hint) {
    *table = 0;
    const KDMRC rc = FlushInserts(); // the rows queued so far are part of what it reads
    if (rc != 0) {
        Doom(rc);
        return rc;
    }
    return QueryNow(sql, params, table, name, hint);
}

KDMRC Db::QueryNow(const std::string& sql, const Params& params, HRTM* table, const char* name,
                   UINT hint) {
    *table = 0;
    ++g_readsSent;
    KDMRC rc = Prepare(sql, params);
    if (rc == 0)
        rc = m_proc->CallRetrieveRTM(table, name, nullptr, hint ? hint : 16, nullptr, nullptr,
                                     nullptr, nullptr);
    if (m_proc) {
        m_proc->FlushResults();
        m_proc->CallEnd();
    }
    if (rc != 0 && *table) {
        rtm_delete(*table);
        *table = 0;
    }
    // A failed statement spoils a PostgreSQL transaction: it can only be rolled back.
    if (rc != 0) Doom(rc);
    return rc;
}

namespace {

// Hands a streamed row to the query's row function; keeps its failure.
struct RowSink {
    const Db::RowFunction* each;
    KDMRC failure = 0;
};

int TakeRow(void* context, const APPSERVERCELL* cells, int columns) {
    RowSink* sink = static_cast<RowSink*>(context);
    sink->failure = (*sink->each)(RowView(cells, columns));
    return sink->failure != 0 ? 1 : 0;
}

} // namespace

KDMRC Db::QueryRows(const std::string& sql, const Params& params, const RowFunction& each) {
    KDMRC rc = FlushInserts(); // the rows queued so far are part of what it reads
    if (rc != 0) {
        Doom(rc);
        return rc;
    }
    ++g_readsSent;
    rc = Prepare(sql, params);
    bool serverFailed = rc != 0;
    if (rc == 0) {
        RowSink sink{&each};
        m_streaming = true;
        m_usedWhileStreaming = false;
        const int status = AppServerStreamRows(m_proc->GetConnection(), TakeRow, &sink);
        m_streaming = false;
        if (m_usedWhileStreaming) {
            rc = KDMRC_SERVER_CALL_FAILED;
        } else if (status == APPSERVER_CANCELLED) {
            rc = sink.failure != 0 ? sink.failure : KDMRC_CANCELLED;
        } else if (status != APPSERVER_OK) {
            rc = KDMRC_FETCH_ERROR;
            serverFailed = true;
        }
    }
    if (m_proc) {
        m_proc->FlushResults();
        m_proc->CallEnd();
    }
    // A failed statement spoils a PostgreSQL transaction: it can only be rolled back. A row
    // function that stops leaves the rest of the rows dropped, not the statement failed.
    if (serverFailed) Doom(rc);
    return rc;
}

KDMRC Db::QueryInt(const std::string& sql, const Params& params, int64_t* value, bool* found) {
    *value = 0;
    if (found) *found = false;
    HRTM t = 0;
    const KDMRC rc = Query(sql, params, &t);
    if (rc != 0) return rc;
    if (t && rtm_get_nrows(t) > 0) {
        const HRTMROW row = rtm_nth_row(t, 0);
        if (!rtm_is_null(0, row)) {
            if (rtm_col_type(t, 0) == RTM_STRING) {
                const char* s = reinterpret_cast<const char*>(rtm_row_val(0, row));
                *value = s ? std::strtoll(s, nullptr, 10) : 0;
            } else {
                *value = static_cast<int64_t>(rtm_row_val(0, row));
            }
            if (found) *found = true;
        }
    }
    if (t) rtm_delete(t);
    return 0;
}

KDMRC Db::QueryText(const std::string& sql, const Params& params, std::string* value, bool* found) {
    value->clear();
    if (found) *found = false;
    HRTM t = 0;
    const KDMRC rc = Query(sql, params, &t);
    if (rc != 0) return rc;
    if (t && rtm_get_nrows(t) > 0) {
        const HRTMROW row = rtm_nth_row(t, 0);
        if (!rtm_is_null(0, row)) {
            char buffer[32];
            if (rtm_col_type(t, 0) == RTM_STRING) {
                const char* s = reinterpret_cast<const char*>(rtm_row_val(0, row));
                *value = s ? s : "";
            } else {
                std::snprintf(buffer, sizeof buffer, "%lld",
                              static_cast<long long>(rtm_row_val(0, row)));
                *value = buffer;
            }
            if (found) *found = true;
        }
    }
    if (t) rtm_delete(t);
    return 0;
}

KDMRC Db::QueryIntLocking(const std::string& sql, const Params& params, int64_t* value,
                          bool* found) {
    if (!IsPostgres() || m_depth <= 0) return QueryInt(sql, params, value, found);
    // A row that no other transaction holds is taken at once; one that another holds is left out
    // and then waited for.
    bool got = false;
    KDMRC rc = QueryInt(sql + " SKIP LOCKED", params, value, &got);
    if (rc != 0 || got) {
        if (found) *found = got;
        return rc;
    }
    // The server's own lock timeout ends each try, so that a try fails (and is rolled back to its
    // savepoint) at each whole second of the wait, which is then told; the setting it had goes
    // back with the savepoint, or by hand when the try took the row.
    std::string before, ignored;
    rc = QueryText("SELECT current_setting('lock_timeout')", {}, &before);
    if (rc != 0) return rc;
    using namespace std::chrono;
    const int limit = AppServerGetBusyWait();
    const steady_clock::time_point start = steady_clock::now();
    int told = 0;
    for (;;) {
        const int64_t waited = duration_cast<milliseconds>(steady_clock::now() - start).count();
        const int64_t left = int64_t{limit} * 1000 - waited;
        const int64_t next = std::max<int64_t>(1, std::min<int64_t>(1000 - waited % 1000, left));
        rc = Savepoint();
        if (rc == 0)
            rc = QueryText("SELECT set_config('lock_timeout', ?, true)",
                           {Param::Text(std::to_string(next) + "ms")}, &ignored);
        if (rc != 0) return rc;
        rc = QueryInt(sql, params, value, &got);
        if (rc == 0) {
            if (found) *found = got;
            rc = ReleaseSavepoint();
            if (rc == 0)
                rc = QueryText("SELECT set_config('lock_timeout', ?, true)", {Param::Text(before)},
                               &ignored);
            return rc;
        }
        if (!AppServerErrorIsBusy(LastErrorNumber())) return rc;
        // The server's word on the try stays the last error: the rollback says nothing.
        const std::string said = LastError();
        const unsigned long number = LastErrorNumber();
        const KDMRC failed = rc;
        rc = RollbackToSavepoint();
        LastError() = said;
        LastErrorNumber() = number;
        if (rc != 0) return rc;
        const int64_t now = duration_cast<milliseconds>(steady_clock::now() - start).count();
        if (now >= int64_t{limit} * 1000) {
            Doom(failed);
            return failed;
        }
        if (now / 1000 > told) {
            told = static_cast<int>(now / 1000);
            AppServerTellWait(told, limit);
        }
    }
}

KDMRC Db::Command(const char* text, HRTM* table, UINT hint) {
    *table = 0;
    if (!m_proc) return KDMRC_DATABASE_NOT_OPENED;
    if (RefusedWhileStreaming()) return KDMRC_SERVER_CALL_FAILED;
    if (const KDMRC rc = FlushInserts(); rc != 0) return rc;
    if (const KDMRC rc = SettleCounters(); rc != 0) return rc; // as in ExecScript
    CQVServerProc::ResetError(); // the command's result is its own, as in ExecScript
    KDMRC rc = m_proc->ExecuteCommand(text, 0);
    if (rc == 0)
        rc = m_proc->CallRetrieveRTM(table, "QV Command", nullptr, hint ? hint : 16, nullptr,
                                     nullptr, nullptr, nullptr);
    m_proc->FlushResults();
    return rc;
}

KDMRC Db::Begin() {
    if (!m_proc) return KDMRC_DATABASE_NOT_OPENED;
    if (m_depth++ > 0) return 0;
    m_failed = false;
    m_firstFailure = 0;
    m_change = 0;
    m_counters.clear();
    m_facts.Clear();
    m_units.clear();
    DropQueued();
    // The core starts SQLite write transactions with BEGIN IMMEDIATE and waits on its busy
    // timeout, so two writers queue instead of failing half-way.
    const KDMRC rc = m_proc->StartTransaction();
    if (rc != 0) m_depth = 0;
    return rc;
}

KDMRC Db::Commit() {
    if (m_depth <= 0) return 0;
    // The queued rows first: the touches among them name the units they wrote.
    if (m_depth == 1 && !m_failed &&
        (FlushInserts() != 0 || StampUnits() != 0 || WriteCounters() != 0))
        m_failed = true;
    if (--m_depth > 0) return 0;
    DropQueued();
    m_change = 0;
    m_counters.clear();
    m_facts.Clear();
    m_units.clear();
    if (m_failed) {
        m_failed = false;
        m_proc->Rollback();
        ReleaseChangeGate();
        return KDMRC_SERVER_CALL_FAILED;
    }
    const KDMRC rc = m_proc->Commit();
    if (rc != 0) m_proc->Rollback();
    ReleaseChangeGate();
    return rc;
}

KDMRC Db::Rollback() {
    if (m_depth <= 0) return 0;
    if (--m_depth > 0) {
        m_failed = true;
        return 0;
    }
    m_failed = false;
    DropQueued();
    m_change = 0;
    m_counters.clear();
    m_facts.Clear();
    m_units.clear();
    const KDMRC rc = m_proc->Rollback();
    ReleaseChangeGate();
    return rc;
}

KDMRC Db::Control(const char* sql) {
    if (RefusedWhileStreaming()) return KDMRC_SERVER_CALL_FAILED;
    KDMRC rc = Prepare(sql, {});
    if (m_proc) {
        m_proc->FlushResults();
        m_proc->CallEnd();
    }
    if (rc != 0) Doom(rc);
    return rc;
}

KDMRC Db::Savepoint() {
    if (m_depth <= 0) return KDMRC_SERVER_CALL_FAILED;
    // The queued rows belong before the savepoint: a rollback to it must not take them.
    if (const KDMRC rc = FlushInserts(); rc != 0) return rc;
    m_failedAtSavepoint = m_failed;
    m_firstFailureAtSavepoint = m_firstFailure;
    return Control("SAVEPOINT qv_try");
}

KDMRC Db::RollbackToSavepoint() {
    if (m_depth <= 0) return KDMRC_SERVER_CALL_FAILED;
    DropQueued();
    m_facts.Clear();
    const KDMRC rc = Control("ROLLBACK TO SAVEPOINT qv_try");
    if (rc != 0) return rc;
    m_failed = m_failedAtSavepoint;
    m_firstFailure = m_firstFailureAtSavepoint;
    return 0;
}

KDMRC Db::ReleaseSavepoint() {
    if (m_depth <= 0) return KDMRC_SERVER_CALL_FAILED;
    return Control("RELEASE SAVEPOINT qv_try");
}

void Db::WroteUnit(int64_t unitId, const std::string& login) {
    if (m_depth > 0 && unitId > 0) m_units.try_emplace(unitId, UnitWrite{login, false});
}

void Db::CreatedUnit(int64_t unitId) {
    if (m_depth > 0 && unitId > 0) m_units[unitId].created = true;
}

KDMRC Db::StampUnits() {
    // The units by the login that wrote them (as a rule one login a transaction).
    std::map<std::string, std::vector<int64_t>> byLogin;
    for (const auto& [unit, write] : m_units)
        if (!write.created) byLogin[write.login].push_back(unit);
    m_units.clear();
    const int64_t now = NowSeconds();
    for (const auto& [login, units] : byLogin) {
        // Rows only: the transaction's facts stay true.
        const KDMRC rc = Sql::ForIdRuns(
            units, {Param::Int(now), Param::Text(login)},
            [&](const std::string& marks, const Params& params) {
                return ExecKeepingFacts(
                    "UPDATE qv_object SET updated_at = ?, updated_by = ? WHERE id IN (" + marks +
                        ")",
                    params);
            });
        if (rc != 0) return rc;
    }
    return 0;
}

int64_t* Db::TxCounter(const std::string& name) {
    if (m_depth <= 0) return nullptr;
    const auto found = m_counters.find(name);
    return found == m_counters.end() ? nullptr : &found->second.next;
}

void Db::SetTxCounter(const std::string& name, int64_t next, const std::string& row) {
    if (m_depth > 0) m_counters[name] = {next, next, row};
}

KDMRC Db::SettleCounters() {
    const KDMRC rc = WriteCounters();
    m_counters.clear();
    m_facts.Clear();
    if (rc != 0) Doom(rc);
    return rc;
}

KDMRC Db::WriteCounters() {
    for (auto& [name, counter] : m_counters) {
        if (counter.next == counter.stored) continue;
        const KDMRC rc =
            Exec("UPDATE qv_counter SET next_value = ? WHERE name = ?",
                 {Param::Int(counter.next), Param::Text(counter.row.empty() ? name : counter.row)});
        if (rc != 0) return rc;
        counter.stored = counter.next;
    }
    return 0;
}

// --- PostgreSQL's change numbers -----------------------------------------------------------------
// A transaction draws its change number from the sequence qv_change_seq, which never waits, and
// holds it as an advisory lock of the transaction (first key: the repository's, the sequence's
// object id; second key: 1 + the number modulo 2^31 - 2) until it ends. A reader takes the last
// number drawn and stops below the first number still held: everything up to that is committed.
// The draw (nextval, then the lock) and the reader's look (the last number, then the numbers
// held) each pass a gate, the advisory lock of second key 0, shared by the draws and taken alone
// by a reader, so that no reader looks between a number's draw and its lock.
namespace {

const char kChangeKey[] = "CAST(CAST(CAST(CAST('qv_change_seq' AS regclass) AS oid) AS BIGINT) "
                          "% 2147483647 AS INTEGER)";
constexpr int64_t kHeldNumberKeys = 2147483646; // second keys 1 to 2^31 - 1

std::string ChangeSql(const char* before, const char* after) {
    return std::string(before) + kChangeKey + after;
}

} // namespace

KDMRC Db::DrawChange(int64_t* value) {
    *value = 0;
    // One statement, each step on the row the step below it gave: the gate, the number, its
    // lock, the gate given back.
    static const std::string kDraw =
        ChangeSql("SELECT n, pg_advisory_unlock_shared(", ", 0) FROM (SELECT n, "
                                                          "pg_advisory_xact_lock(") +
        ChangeSql("", ", CAST(n % 2147483646 + 1 AS INTEGER)) AS held FROM (SELECT "
                      "nextval('qv_change_seq') AS n FROM (SELECT pg_advisory_lock_shared(") +
        ChangeSql("", ", 0) AS gate) g) d) l");
    m_changeGate = Gate::kShared;
    bool found = false;
    const KDMRC rc = QueryInt(kDraw, {}, value, &found);
    if (rc != 0) return rc; // the gate is given back after the rollback
    m_changeGate = Gate::kNone;
    return found ? 0 : static_cast<KDMRC>(KDMRC_SERVER_CALL_FAILED);
}

KDMRC Db::CommittedChange(int64_t* value, bool* settled) {
    *value = 0;
    *settled = false;
    // One statement, as the draw: the gate, then the last number drawn and the keys of the
    // numbers held (read only once the gate is held), then the gate given back.
    static const std::string kLook =
        ChangeSql("SELECT last, held, pg_advisory_unlock(", ", 0) FROM (SELECT (SELECT CASE WHEN "
                                                            "is_called THEN last_value ELSE "
                                                            "last_value - 1 END FROM "
                                                            "qv_change_seq) AS last, (SELECT "
                                                            "string_agg(CAST(objid AS TEXT), ',') "
                                                            "FROM pg_locks WHERE locktype = "
                                                            "'advisory' AND granted AND objsubid "
                                                            "= 2 AND objid <> 0 AND database = "
                                                            "(SELECT oid FROM pg_database WHERE "
                                                            "datname = current_database()) AND "
                                                            "CAST(classid AS BIGINT) = ") +
        ChangeSql("", ") AS held FROM (SELECT pg_advisory_lock(") +
        ChangeSql("", ", 0) AS gate) g) r");
    m_changeGate = Gate::kExclusive;
    HRTM t = 0;
    const KDMRC rc = Query(kLook, {}, &t);
    if (rc != 0 || !t || rtm_get_nrows(t) == 0) {
        if (t) rtm_delete(t);
        // Outside a transaction the gate is given back now, in a failed one after the rollback.
        if (!InTransaction()) ReleaseChangeGate();
        return rc != 0 ? rc : static_cast<KDMRC>(KDMRC_SERVER_CALL_FAILED);
    }
    m_changeGate = Gate::kNone;
    const HRTMROW row = rtm_nth_row(t, 0);
    const int64_t last = CellInt(t, 0, row);
    const std::string held = CellText(t, 1, row);
    rtm_delete(t);
    // Each number still held, from its key: the one at or below the last number drawn.
    int64_t committed = last;
    for (size_t at = 0; at < held.size();) {
        const size_t comma = std::min(held.find(',', at), held.size());
        const int64_t key = std::strtoll(held.substr(at, comma - at).c_str(), nullptr, 10) - 1;
        const int64_t behind = ((last - key) % kHeldNumberKeys + kHeldNumberKeys) % kHeldNumberKeys;
        committed = std::min(committed, last - behind - 1);
        at = comma + 1;
    }
    *value = committed;
    *settled = committed == last;
    return 0;
}

void Db::ReleaseChangeGate() {
    if (m_changeGate == Gate::kNone || !m_proc) return;
    const bool shared = m_changeGate == Gate::kShared;
    m_changeGate = Gate::kNone;
    // Only a gate this connection holds: giving back one it does not hold would warn.
    const std::string sql =
        ChangeSql(shared ? "SELECT pg_advisory_unlock_shared(" : "SELECT pg_advisory_unlock(",
                  ", 0) FROM pg_locks WHERE locktype = 'advisory' AND pid = "
                  "pg_backend_pid() AND objsubid = 2 AND objid = 0 AND mode = ") +
        (shared ? "'ShareLock'" : "'ExclusiveLock'") +
        ChangeSql(" AND CAST(classid AS BIGINT) = ", "");
    HRTM t = 0;
    QueryNow(sql, {}, &t, "QV Query", 16);
    if (t) rtm_delete(t);
}

// --- TxRowFacts ---------------------------------------------------------------------------------
bool TxRowFacts::Has(int64_t id, uint8_t flags) const {
    const auto row = rows_.find(id);
    return row != rows_.end() && (row->second.flags & flags);
}

void TxRowFacts::Inserted(int64_t id, const Place& place, const std::string& name) {
    Row& row = rows_[id];
    row = Row{};
    row.flags = kHeld | kFresh | kPlace | kName | kEmpty;
    row.emptyEpoch = epoch_;
    row.place = place;
    row.name = name;
    areasOf_.erase(id);
    if (place.classId == 4) mainArea_.clear(); // a subject area
}

const TxRowFacts::Place* TxRowFacts::PlaceOf(int64_t id) const {
    const auto row = rows_.find(id);
    return row != rows_.end() && (row->second.flags & kPlace) ? &row->second.place : nullptr;
}

void TxRowFacts::SetPlace(int64_t id, const Place& place) {
    Row& row = rows_[id];
    row.place = place;
    row.flags |= kPlace;
}

const std::string* TxRowFacts::NameOf(int64_t id) const {
    const auto row = rows_.find(id);
    return row != rows_.end() && (row->second.flags & kName) ? &row->second.name : nullptr;
}

void TxRowFacts::SetName(int64_t id, const std::string& name) {
    Row& row = rows_[id];
    row.name = name;
    row.flags |= kName;
    mainArea_.clear();
}

void TxRowFacts::ForgetName(int64_t id) {
    mainArea_.clear();
    const auto row = rows_.find(id);
    if (row == rows_.end()) return;
    row->second.flags &= static_cast<uint8_t>(~kName);
    row->second.name.clear();
}

bool TxRowFacts::Lacks(int64_t id, int64_t propId, bool text) const {
    const auto row = rows_.find(id);
    if (row == rows_.end() || !(row->second.flags & kFresh)) return false;
    const std::vector<int32_t>& written = text ? row->second.text : row->second.physical;
    return std::find(written.begin(), written.end(), propId) == written.end();
}

void TxRowFacts::Wrote(int64_t id, int64_t propId, bool text, bool present) {
    const auto row = rows_.find(id);
    if (row == rows_.end() || !(row->second.flags & kFresh)) return;
    std::vector<int32_t>& written = text ? row->second.text : row->second.physical;
    const auto at = std::find(written.begin(), written.end(), propId);
    if (present && at == written.end()) written.push_back(static_cast<int32_t>(propId));
    if (!present && at != written.end()) written.erase(at);
}

bool TxRowFacts::LacksMember(int64_t areaId, int64_t memberId) const {
    if (!Has(memberId, kFresh)) return false;
    const auto areas = areasOf_.find(memberId);
    return areas == areasOf_.end() ||
           std::find(areas->second.begin(), areas->second.end(), areaId) == areas->second.end();
}

void TxRowFacts::WroteMember(int64_t areaId, int64_t memberId, bool present) {
    if (!Has(memberId, kFresh)) return;
    std::vector<int64_t>& areas = areasOf_[memberId];
    const auto at = std::find(areas.begin(), areas.end(), areaId);
    if (present && at == areas.end()) areas.push_back(areaId);
    if (!present && at != areas.end()) areas.erase(at);
}

const int64_t* TxRowFacts::NextSeq(int64_t containerId) const {
    const auto next = nextSeq_.find(containerId);
    return next == nextSeq_.end() ? nullptr : &next->second;
}

const int64_t* TxRowFacts::MainAreaOf(int64_t diagramId) const {
    const auto main = mainArea_.find(diagramId);
    return main == mainArea_.end() ? nullptr : &main->second;
}

bool TxRowFacts::HoldsNothingBelow(int64_t id) const {
    const auto row = rows_.find(id);
    return row != rows_.end() && (row->second.flags & kEmpty) && row->second.emptyEpoch == epoch_;
}

void TxRowFacts::PlacedBelow(int64_t containerId) {
    const auto row = rows_.find(containerId);
    if (row != rows_.end()) row->second.flags &= static_cast<uint8_t>(~kEmpty);
}

void TxRowFacts::Forget(const std::vector<int64_t>& ids) {
    for (int64_t id : ids) {
        rows_.erase(id);
        areasOf_.erase(id);
    }
    // As with the next seqs: what is known to be empty is known no more.
    ++epoch_;
    nextSeq_.clear();
    mainArea_.clear();
}

void TxRowFacts::Clear() {
    mainArea_.clear();
    std::unordered_map<int64_t, std::vector<int64_t>>().swap(areasOf_);
    if (rows_.empty() && nextSeq_.empty()) return;
    // Swapped with empty maps: a cleared map would keep its buckets.
    std::unordered_map<int64_t, Row>().swap(rows_);
    std::unordered_map<int64_t, int64_t>().swap(nextSeq_);
}

// --- Tx -----------------------------------------------------------------------------------------
Tx::Tx(Db& db) : m_db(db), m_rc(db.Begin()) {}

Tx::~Tx() {
    if (!m_done && m_rc == 0) m_db.Rollback();
}

KDMRC Tx::Commit() {
    if (m_done || m_rc != 0) return m_rc;
    m_done = true;
    return m_db.Commit();
}

// --- Counters -----------------------------------------------------------------------------------
namespace Counters {
KDMRC Next(Db& db, const char* name, int64_t* value) {
    *value = 0;
    // A transaction that drew from the counter holds its row locked: later draws count on in
    // memory and the row is written once at commit. Updating the row for every object would
    // leave one row version per draw, which PostgreSQL walks on each later update of the row
    // in the same transaction.
    if (int64_t* next = db.TxCounter(name)) {
        *value = (*next)++;
        return 0;
    }
    Tx tx(db);
    KDMRC rc = tx.Status();
    // PostgreSQL's object ids: the first of their rows that no other transaction holds and whose
    // range is not used up, locked as it is read; when every one is held, "object", which is
    // then waited for.
    std::string row = name;
    if (rc == 0 && db.IsPostgres() && std::strcmp(name, "object") == 0) {
        bool found = false;
        rc = db.QueryText("SELECT name FROM qv_counter WHERE name IN ('object', 'object.1', "
                          "'object.2', 'object.3', 'object.4', 'object.5', 'object.6', "
                          "'object.7') AND next_value < (CASE name WHEN 'object' THEN 1 ELSE "
                          "CAST(SUBSTR(name, 8) AS INTEGER) + 1 END) * CAST(268435456 AS BIGINT) "
                          "ORDER BY name LIMIT 1 FOR UPDATE SKIP LOCKED",
                          {}, &row, &found);
        if (!found) row = name;
    }
    // The increment comes first: it takes the write lock that the read-back then relies on.
    if (rc == 0)
        rc = db.Exec("UPDATE qv_counter SET next_value = next_value + 1 WHERE name = ?",
                     {Param::Text(row)});
    bool found = false;
    if (rc == 0)
        rc = db.QueryInt("SELECT next_value - 1 FROM qv_counter WHERE name = ?", {Param::Text(row)},
                         value, &found);
    if (rc == 0 && !found) rc = KDMRC_SERVER_CALL_FAILED;
    if (rc == 0) db.SetTxCounter(name, *value + 1, row == name ? std::string() : row);
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC Change(Db& db, int64_t* value) {
    if (db.TxChange()) {
        *value = db.TxChange();
        return 0;
    }
    const bool callers = db.InTransaction();
    if (!db.IsPostgres()) {
        const KDMRC rc = Next(db, "change", value);
        if (rc == 0 && callers) db.SetTxChange(*value);
        return rc;
    }
    // The number is held by the caller's transaction, or by one of its own that ends at once.
    Tx tx(db);
    KDMRC rc = tx.Status();
    if (rc == 0) rc = db.DrawChange(value);
    if (rc == 0 && callers) db.SetTxChange(*value);
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC CommittedChange(Db& db, int64_t* version, bool* settled) {
    bool quiet = true;
    KDMRC rc = 0;
    if (db.IsPostgres())
        rc = db.CommittedChange(version, &quiet);
    else
        rc =
            db.QueryInt("SELECT next_value - 1 FROM qv_counter WHERE name = 'change'", {}, version);
    if (settled) *settled = rc == 0 && quiet;
    return rc;
}

KDMRC NextRepositoryId(Db& master, int64_t* value, const std::string& prefix) {
    *value = 0;
    const std::string meta = prefix + "qvm_meta", registry = prefix + "qvm_repository";
    Tx tx(master);
    KDMRC rc = tx.Status();
    // Masters made before the counter existed start it after the largest registered id; two
    // first draws at once insert it once.
    if (rc == 0)
        rc = master.Exec("INSERT INTO " + meta +
                         " (key, value) SELECT 'next_repo_id', n FROM (SELECT "
                         "CAST(COALESCE(MAX(repo_id), 0) + 1 AS TEXT) AS n FROM " +
                         registry + ") m WHERE NOT EXISTS (SELECT 1 FROM " + meta +
                         " WHERE key = 'next_repo_id') ON CONFLICT (key) DO NOTHING");
    if (rc == 0)
        rc = master.Exec("UPDATE " + meta +
                         " SET value = CAST(CAST(value AS BIGINT) + 1 AS TEXT) "
                         "WHERE key = 'next_repo_id'");
    bool found = false;
    if (rc == 0)
        rc = master.QueryInt("SELECT CAST(value AS BIGINT) - 1 FROM " + meta +
                                 " WHERE key = 'next_repo_id'",
                             {}, value, &found);
    if (rc == 0 && !found) rc = KDMRC_SERVER_CALL_FAILED;
    if (rc == 0) rc = tx.Commit();
    return rc;
}
} // namespace Counters

// --- TimeCells ----------------------------------------------------------------------------------
int64_t NowSeconds() {
    return platform::clock::Now() / 1000;
}

void ToDateCell(int64_t seconds, RTMDATETIME* cell) {
    std::memset(cell, 0, sizeof *cell);
    if (seconds <= 0) return;
    SYSTEMTIME local{};
    platform::clock::ToLocal(seconds * 1000, &local);
    cell->second = local.wSecond;
    cell->minute = local.wMinute;
    cell->hour = local.wHour;
    cell->day = local.wDay;
    cell->month = local.wMonth - 1;
    cell->year = local.wYear - 1900;
    cell->weekday = local.wDayOfWeek;
    static const int kDays[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int y = local.wYear;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    cell->yearday = kDays[local.wMonth - 1] + local.wDay - 1 + (leap && local.wMonth > 2 ? 1 : 0);
}

void ConformCell(HRTM raw, int f, HRTMROW src, int type, HRTM out, HRTMROW dst, int col) {
    if (type == RTM_DATETIME) {
        RTMDATETIME cell;
        ToDateCell(f < 0 ? 0 : CellInt(raw, f, src), &cell);
        rtm_row_set(out, dst, col, reinterpret_cast<RTM_VAL>(&cell));
        return;
    }
    if (f < 0 || rtm_is_null(f, src)) {
        rtm_set_null(out, dst, col);
        return;
    }
    if (type == RTM_STRING) {
        if (rtm_col_type(raw, f) == RTM_STRING) {
            rtm_row_set(out, dst, col, rtm_row_val(f, src));
        } else {
            const std::string s = std::to_string(CellInt(raw, f, src));
            rtm_row_set(out, dst, col, reinterpret_cast<RTM_VAL>(s.c_str()));
        }
    } else {
        rtm_row_set(out, dst, col, static_cast<RTM_VAL>(CellInt(raw, f, src)));
    }
}

HRTM Conform(HRTM raw, const char* name, const std::vector<Column>& columns, UINT hint) {
    HRTM out = rtm_create(name, hint ? hint : 16, static_cast<int>(columns.size()));
    std::vector<int> from;
    for (const Column& c : columns) {
        rtm_col_add(out, c.type, c.name);
        from.push_back(raw && rtm_col_exists(raw, c.name) ? rtm_col_index(raw, c.name) : -1);
    }
    const UINT rows = raw ? rtm_get_nrows(raw) : 0;
    for (UINT r = 0; r < rows; ++r) {
        const HRTMROW src = rtm_nth_row(raw, r);
        const HRTMROW dst = rtm_row_add(out);
        for (size_t i = 0; i < columns.size(); ++i)
            ConformCell(raw, from[i], src, columns[i].type, out, dst, static_cast<int>(i));
    }
    if (raw) rtm_delete(raw);
    return out;
}

HRTM ConformDates(HRTM table, const std::vector<std::string>& dateColumns) {
    if (!table) return 0;
    std::vector<Column> columns;
    std::vector<std::string> names;
    const int n = rtm_get_ncols(table);
    names.reserve(n);
    for (int i = 0; i < n; ++i)
        names.push_back(rtm_col_name(table, i) ? rtm_col_name(table, i) : "");
    for (int i = 0; i < n; ++i) {
        int type = rtm_col_type(table, i);
        for (const std::string& d : dateColumns)
            if (d == names[i]) type = RTM_DATETIME;
        columns.push_back({names[i].c_str(), type});
    }
    return Conform(table, rtm_name(table), columns, 16);
}

} // namespace objmodel
