// The storage layer: one connection (Db) with bound-parameter statements, SQL literals and
// identifiers (Sql), transactions (Tx), id counters (Counters), where master and repositories
// live (Placement), the schema upgrade steps and the conversion of stored times into row-table
// date cells (TimeCells). Nothing here knows a CQVObject.
//
// Ids are drawn by incrementing a counter row and reading it back inside one transaction: the
// increment holds the row's write lock (PostgreSQL) or the database's (SQLite BEGIN IMMEDIATE)
// until the transaction ends, so two writers never draw the same id, and a rolled-back draw is
// drawn again later. Later draws of the same counter in that transaction count on in memory; the
// row takes the last value at commit, or before a script or command runs (it may move the
// tables), after which draws read the row again.
#pragma once

#include <stdint.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "dbserver/serverproc.h"
#include "store/row_view.h"

namespace objmodel {

// A bound parameter.
struct Param {
    enum Kind { kNull, kInt, kText } kind = kNull;
    int64_t integer = 0;
    std::string text;
    static Param Null() { return {}; }
    static Param Int(int64_t v) { return {kInt, v, {}}; }
    static Param Text(std::string s) { return {kText, 0, std::move(s)}; }
};
typedef std::vector<Param> Params;

// A row table holds at most 65,536 rows, and a large unit or diagram has more rows than that: long
// reads (a unit's contents, a named query's) come in pages of at most this many rows, each after
// the last row of the page before in their order (which ends on unique columns, so pages neither
// overlap nor leave rows out). A page by key costs its own rows, where a page by offset sorted and
// skipped every row before it again.
constexpr int64_t kPageRows = 60000;

// Where a page by key starts: from the start, or after the row of these values of the order's
// columns (a read of a page leaves in it the values of the page's last row where it says so). A
// unit's objects are ordered by depth, container, sequence and id: kPageKeyColumns values.
constexpr size_t kPageKeyColumns = 4;
struct PageKey {
    bool start = true;
    int64_t values[kPageKeyColumns] = {};
};

// Identifiers and literals. Values normally travel as bound parameters; these are for the few
// text commands that must carry one.
namespace Sql {
// 'text' with quotes doubled.
std::string Lit(const std::string& text);
// "name" with double quotes doubled.
std::string Ident(const std::string& name);
// True for a name of letters, digits and '_' of at most 63 characters, starting with a letter.
bool IsPlainName(const std::string& name);
// n parameter markers for an IN list: "?, ?, ?".
std::string Marks(size_t n);
// Ids go to the server in IN lists of at most this many bound parameters.
constexpr size_t kIdsPerStatement = 400;
// Calls run(marks, params) once for each run of at most kIdsPerStatement ids, in order: marks
// are the run's markers ("?, ?"), params the leading ones followed by the run's ids. Stops at
// the first run that returns other than 0 and returns that.
template <typename Id, typename Run>
KDMRC ForIdRuns(const std::vector<Id>& ids, const Params& leading, Run run) {
    for (size_t at = 0; at < ids.size(); at += kIdsPerStatement) {
        const size_t n = std::min(kIdsPerStatement, ids.size() - at);
        Params params = leading;
        for (size_t i = 0; i < n; ++i)
            params.push_back(Param::Int(static_cast<int64_t>(ids[at + i])));
        if (const KDMRC rc = run(Marks(n), params); rc != 0) return rc;
    }
    return 0;
}
} // namespace Sql

// Placement of master and repositories by the DBMS code of the server type.
enum class Placement {
    kDirectory,  // SQLite directory: master and each repository a database of the server
    kSchemas,    // 174: schemas qv_master and qvr_<id> of the connected database
    kSingleFile, // 179: everything in the one database
};
Placement PlacementOf(unsigned short dbmsCode);

// What the open transaction has learnt of object rows from its own writes and reads, so that the
// many writes of one object ask the server once instead of before every row. A fact holds only
// while nothing else can have changed the row: a row this transaction inserted or touched (it
// holds the row's write lock, and on SQLite the whole database's), a row it read under a share
// lock (PostgreSQL), and on SQLite, where a writer holds the whole database, any row it read. Every
// write that does not keep the facts up to date (Db::Exec, scripts, commands) forgets them all, and
// so does the end of the transaction. One entry a row, so that a transaction that writes a whole
// model keeps a few words an object.
class TxRowFacts {
  public:
    struct Place {
        int64_t classId = 0, unitId = 0, libraryId = 0, depth = 0;
    };

    // Inserted or touched with the transaction's change number: exists and is held.
    bool Holds(int64_t id) const { return Has(id, kHeld); }
    bool Exists(int64_t id) const { return Has(id, kHeld | kSeen); }
    void Hold(int64_t id) { rows_[id].flags |= kHeld; }
    // Found by a read whose answer stays true to the transaction's end: where the writer holds
    // all rows, or a read that locked the row.
    void Saw(int64_t id) { rows_[id].flags |= kSeen; }
    // Found by a read that locks nothing (PostgreSQL): another transaction may still remove it, so
    // a write that counts on it must find the row again (see Db::QueueRowUpdate).
    bool Listed(int64_t id) const { return Has(id, kHeld | kSeen | kListed); }
    void List(int64_t id) { rows_[id].flags |= kListed; }
    // No other writer adds a row below this one (a unit: in it) until the transaction ends: a row
    // it inserted, which no other transaction sees, or a unit whose adding lock it took
    // (Objects::NextSeq).
    bool AddsBelowAlone(int64_t id) const { return Has(id, kFresh | kAdding); }
    void TookAddingLock(int64_t id) { rows_[id].flags |= kAdding; }
    // A row this transaction inserted: held, of that place and name, without property rows.
    void Inserted(int64_t id, const Place& place, const std::string& name);

    const Place* PlaceOf(int64_t id) const;
    void SetPlace(int64_t id, const Place& place);
    // The row's name as this transaction wrote it (null: not known).
    const std::string* NameOf(int64_t id) const;
    void SetName(int64_t id, const std::string& name);
    void ForgetName(int64_t id);

    // Whether the row is known to have no physical (text) property row of that id: inserted by
    // this transaction, which has not written one since.
    bool LacksPhysical(int64_t id, int64_t propId) const { return Lacks(id, propId, false); }
    bool LacksText(int64_t id, int64_t propId) const { return Lacks(id, propId, true); }
    void WrotePhysical(int64_t id, int64_t propId) { Wrote(id, propId, false, true); }
    void RemovedPhysical(int64_t id, int64_t propId) { Wrote(id, propId, false, false); }
    void WroteText(int64_t id, int64_t propId) { Wrote(id, propId, true, true); }
    // Whether the member is known to be in no such area: this transaction inserted it and has
    // not added it to that area since.
    bool LacksMember(int64_t areaId, int64_t memberId) const;
    void WroteMember(int64_t areaId, int64_t memberId, bool present);

    // The next seq below a container (null: not known).
    const int64_t* NextSeq(int64_t containerId) const;
    // Whether nothing lies below the row: this transaction inserted it and has placed no row
    // below it since (a removal of rows forgets this of every row).
    bool HoldsNothingBelow(int64_t id) const;
    // A row was inserted below the container.
    void PlacedBelow(int64_t containerId);
    void SetNextSeq(int64_t containerId, int64_t next) { nextSeq_[containerId] = next; }

    // A diagram's "<Main Subject Area>" (0: none) as a query found it (null: not known). Any
    // subject area inserted, any row renamed or removed forgets every diagram's.
    const int64_t* MainAreaOf(int64_t diagramId) const;
    void SetMainArea(int64_t diagramId, int64_t areaId) { mainArea_[diagramId] = areaId; }

    // Rows removed: what was known of them goes, and the next seq of every container (a
    // container's last row may be among them).
    void Forget(const std::vector<int64_t>& ids);
    void Clear();

  private:
    enum : uint8_t {
        kHeld = 1,
        kSeen = 2,
        kFresh = 4,
        kPlace = 8,
        kName = 16,
        kEmpty = 32,
        kListed = 64,
        kAdding = 128
    };
    struct Row {
        uint8_t flags = 0;
        uint32_t emptyEpoch = 0; // kEmpty holds only while epoch_ is still this
        Place place;
        std::string name;
        std::vector<int32_t> physical, text; // property rows written since the insert
    };
    bool Has(int64_t id, uint8_t flags) const;
    bool Lacks(int64_t id, int64_t propId, bool text) const;
    void Wrote(int64_t id, int64_t propId, bool text, bool present);

    std::unordered_map<int64_t, Row> rows_;
    std::unordered_map<int64_t, int64_t> nextSeq_;
    std::unordered_map<int64_t, int64_t> mainArea_;
    // The areas each inserted row was added to since its insert (rows added to none are absent).
    std::unordered_map<int64_t, std::vector<int64_t>> areasOf_;
    // Raised by each removal, so that what was known empty before it is known no more without a
    // walk over every row.
    uint32_t epoch_ = 0;
};

// One connection to the server.
class Db {
  public:
    Db();
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Connects with the login; the password is handed on and not kept.
    KDMRC Connect(void* serverType, const char* login, const char* password, const char* server);
    // Connects beside `live`, a connected Db: a connection of its own to the same server with
    // the same login, authorised by the live login (no password is checked again).
    KDMRC ConnectSibling(const Db& live);
    void Close();
    bool IsConnected() const;
    // The connection itself; the queued rows (QueueInsert) go to the server first, so that
    // whatever the caller runs on it sees them.
    CQVServerProc& Proc() {
        FlushInserts();
        return *m_proc;
    }
    unsigned short Dbms() const { return m_dbms; }
    bool IsPostgres() const { return m_dbms == 174; }
    uint32_t Connection() const;

    // Runs statements without parameters: a text of one or more statements separated by ";"
    // (not inside a quoted literal or identifier); "--" comments are dropped.
    KDMRC ExecScript(const char* text);
    // The statements of a script as ExecScript runs them.
    static std::vector<std::string> SplitScript(const std::string& text);
    // Runs one statement with bound parameters ('?' markers); no result. The open transaction's
    // row facts are forgotten first (the statement may change any row).
    KDMRC Exec(const std::string& sql, const Params& params = {});
    // Exec for the row writers that keep the facts up to date themselves (store/rows.cpp,
    // store/objects.cpp): the facts stay.
    KDMRC ExecKeepingFacts(const std::string& sql, const Params& params = {});
    // Queues one row of an INSERT that cannot clash with a row of the table (a new id, a property
    // row the open transaction's facts know is absent). The rows queued under one head go to the
    // server together, as INSERTs of many rows each, before the next statement of any kind, a
    // script, a command, a direct use of the connection (Proc) or the commit; in the order they
    // were queued within a table. A rollback drops them; a failure sending them dooms the
    // transaction. Outside a transaction the row is inserted at once.
    // head: "INSERT INTO t (a, b, c)"; params: the row's values, one a column.
    KDMRC QueueInsert(const char* head, Params params);
    // Queues one row of an upsert (a row that may exist): tail is the conflict clause ("ON
    // CONFLICT (a, b) DO UPDATE SET c = excluded.c"), the first keyColumns values are the
    // conflict key and every other column is replaced by the clause. The rows go as QueueInsert's
    // do, as upserts of many rows each; as a statement may name a key only once, a row of a key
    // already queued takes the queued row's place (the later write wins, as it would one
    // statement a row). Rows of one table keep their order: rows queued for the table under
    // another head or tail are sent first.
    KDMRC QueueUpsert(const char* head, const char* tail, size_t keyColumns, Params params);
    // Queues the update of one row by its id: text is "UPDATE t SET ... WHERE id IN (%IN%)
    // RETURNING id", shared the values of its markers before "%IN%". The rows queued with the same
    // text and shared values go in one statement (at most Sql::kIdsPerStatement ids) when the
    // rows queued for the table go (QueueInsert); a row the statement does not return (removed
    // in the meantime) fails the call that sends it and dooms the transaction with `missing`.
    // For a caller that knows the row exists and needs no answer of the server until its
    // transaction reads or commits. Outside a transaction the row is updated at once. A text
    // that returns a second column ("RETURNING id, unit_id") names there the unit of each row,
    // written by `writer` (WroteUnit; 0 and the row's own id name none).
    KDMRC QueueRowUpdate(const char* table, const char* text, Params shared, int64_t id,
                         KDMRC missing, const std::string& writer = std::string());
    // Sends the queued rows now (0 when none are queued).
    KDMRC FlushInserts();
    // Runs a write of one table that returns the rows it changed ("UPDATE t ... RETURNING id");
    // found: whether it returned a row; second (when given): the first row's second column (0
    // when none). The statement reads and writes that table alone, so only rows queued for that
    // table are sent first; the facts stay (as ExecKeepingFacts).
    KDMRC ExecFindingRow(const char* table, const std::string& sql, const Params& params,
                         bool* found, int64_t* second = nullptr);
    // Runs a write that returns one column ("... RETURNING unit_id") and appends each returned
    // row's value to values; the queued rows go first and the facts stay (as ExecKeepingFacts).
    KDMRC ExecReturning(const std::string& sql, const Params& params, std::vector<int64_t>* values);
    // Runs a query with bound parameters into a new row table (0 when no rows).
    KDMRC Query(const std::string& sql, const Params& params, HRTM* table,
                const char* name = "QV Query", UINT hint = 16);
    // Runs a query with bound parameters and hands each row, in order, to each (0 goes on;
    // anything else stops the query and is the result), without a row table: for readers that
    // take each value where it goes, with no row limit. each must not use the connection (the
    // rows are still being read): a statement, script or command it runs on this Db is refused
    // and fails the query too (KDMRC_SERVER_CALL_FAILED), on every server alike. A server error
    // amid the rows fails the query as a whole (KDMRC_FETCH_ERROR; the rows handed before it are
    // not the result).
    typedef std::function<KDMRC(const RowView&)> RowFunction;
    KDMRC QueryRows(const std::string& sql, const Params& params, const RowFunction& each);
    // The first column of the first row as an integer / text; found = false when there is no
    // row or the value is NULL.
    KDMRC QueryInt(const std::string& sql, const Params& params, int64_t* value,
                   bool* found = nullptr);
    KDMRC QueryText(const std::string& sql, const Params& params, std::string* value,
                    bool* found = nullptr);
    // QueryInt of a statement that locks the one row it reads by its key (its text ends in " FOR
    // UPDATE" or " FOR SHARE"). On PostgreSQL, inside a transaction, a row that another
    // transaction holds is waited for as a statement on a busy SQLite database waits: at most the
    // busy wait (AppServerGetBusyWait), told to the wait hook once a second (AppServerTellWait);
    // then the statement fails with the server's lock_not_available (AppServerErrorIsBusy tells
    // it) and dooms the transaction. The wait is made of tries of at most a second, each under a
    // savepoint (a try that times out fails, and a failed statement spoils the transaction
    // otherwise). A row nobody holds costs the one statement. Elsewhere (SQLite, whose writer
    // holds the whole database; outside a transaction) it is QueryInt.
    KDMRC QueryIntLocking(const std::string& sql, const Params& params, int64_t* value,
                          bool* found = nullptr);
    // Runs a server command text (a template of the server type) into a row table.
    KDMRC Command(const char* text, HRTM* table, UINT hint = 16);

    // Locks the connection holds for its life in its current database, never waited for
    // (AppServerHoldLock): a session marks itself alive with one, and another program tells from
    // it whether the session's program still runs. taken: false when another connection holds it;
    // held: whether a connection other than this one holds it.
    KDMRC HoldLock(uint32_t key1, uint32_t key2, bool* taken);
    KDMRC ReleaseLock(uint32_t key1, uint32_t key2);
    KDMRC LockHeldElsewhere(uint32_t key1, uint32_t key2, bool* held);

    // Transactions; nested Begin calls join the outer one.
    KDMRC Begin();
    KDMRC Commit();
    KDMRC Rollback();
    // A savepoint of the open transaction, one at a time: RollbackToSavepoint undoes what ran
    // after it, a failed statement included, and the transaction goes on as it was there (doomed
    // only when it was doomed before); ReleaseSavepoint keeps what ran. For statements that read
    // or lock rows: the counters, change number and row facts the transaction keeps in memory do
    // not go back with a rollback (the facts are forgotten). The queued rows go to the server
    // first. Not writes for the test seams.
    KDMRC Savepoint();
    KDMRC RollbackToSavepoint();
    KDMRC ReleaseSavepoint();
    bool InTransaction() const { return m_depth > 0; }
    // The open transaction's row facts (null outside a transaction).
    TxRowFacts* Facts() { return m_depth > 0 ? &m_facts : nullptr; }
    // Whether a writer holds every row of the database until its transaction ends (SQLite's
    // BEGIN IMMEDIATE), so that what it reads stays true to its end.
    bool WriterHoldsAllRows() const { return !IsPostgres(); }
    // The change number of the open transaction (0 until one is drawn; see Counters::Change).
    int64_t TxChange() const { return m_depth > 0 ? m_change : 0; }
    void SetTxChange(int64_t change) { m_change = change; }
    // Counters drawn in the open transaction (see Counters::Next): the next value to hand out
    // of a counter whose row this transaction holds locked, null when it has drawn none. row:
    // the counter's row, where it is not the row of the counter's name (PostgreSQL's object ids).
    int64_t* TxCounter(const std::string& name);
    void SetTxCounter(const std::string& name, int64_t next, const std::string& row = "");

    // PostgreSQL's change numbers (Counters::Change, Counters::CommittedChange): a number for
    // the open transaction from the repository's sequence, held as an advisory lock of the
    // transaction until it ends; and the number up to which every change is committed, with
    // whether no number is out (drawn by a transaction still running).
    KDMRC DrawChange(int64_t* value);
    KDMRC CommittedChange(int64_t* value, bool* settled);

    // Units (models and diagrams: rows whose unit is themselves) whose objects the open
    // transaction created, changed or deleted. At the commit each takes the time of the commit
    // and the login of the write that named it first as its last update (updated_at,
    // updated_by), all of them in one statement (a few hundred units a statement), however many
    // of their objects the transaction wrote; the unit's change number stays, as its own state
    // did not change (a load of the objects changed since a version reads none of the unit's
    // row). A unit this transaction created keeps "never updated", as every row it creates.
    // Outside a transaction: nothing (a write outside one makes a transaction of its own).
    void WroteUnit(int64_t unitId, const std::string& login);
    void CreatedUnit(int64_t unitId);

    // The result of the first write that failed inside the open transaction (0: none). A failed
    // write dooms the transaction even when its caller goes on.
    KDMRC TxFailure() const { return m_depth > 0 ? m_firstFailure : 0; }

    // The last server error text seen on this connection.
    static std::string& LastError();
    // The number the server gave that error (the core's numbering: AppServerErrorIsBusy and
    // AppServerErrorIsDenied tell what it says); 0 before the first.
    static unsigned long& LastErrorNumber();

    // Test seams: the n-th write from now fails, or ends the process with _exit(99) before it
    // reaches the server (0 = off). Kill tests use the second to stop at every write in turn.
    // Writes are statements and, on a SQLite directory server, each file step and catalogue
    // write of making, renaming and dropping a database (the core's step hook).
    static void FailAfterWrites(long n);
    static void ExitAfterWrites(long n);
    // Test seam: the queries run on any connection since the process started (each a round trip
    // that waits for the server), so that a test can tell what an operation asks the server.
    static long ReadsSent();

  private:
    KDMRC Prepare(const std::string& sql, const Params& params);
    // Whether a query streams its rows now; a use of the connection then is refused and noted.
    bool RefusedWhileStreaming();
    bool m_streaming = false;
    bool m_usedWhileStreaming = false;
    // ExecKeepingFacts without sending the queued rows first.
    KDMRC ExecNow(const std::string& sql, const Params& params);
    // Query without sending the queued rows first.
    KDMRC QueryNow(const std::string& sql, const Params& params, HRTM* table, const char* name,
                   UINT hint);
    static bool CountWrite();
    static int CountStep(const char* step); // the core's step hook
    void Doom(KDMRC rc);
    // Runs a statement of the transaction's own control (a savepoint's), not counted as a write.
    KDMRC Control(const char* sql);
    CQVServerProc* m_proc;
    unsigned short m_dbms = 0;
    int m_depth = 0;
    bool m_failed = false;
    KDMRC m_firstFailure = 0;
    // Whether the transaction was doomed, and by what, when the savepoint was set.
    bool m_failedAtSavepoint = false;
    KDMRC m_firstFailureAtSavepoint = 0;
    int64_t m_change = 0; // the open transaction's change number
    // The open transaction's counters: the next value to hand out and the one the row holds
    // (written at commit when they differ).
    struct DrawnCounter {
        int64_t next = 0;
        int64_t stored = 0;
        std::string row; // the row it was drawn from (empty: the counter's name)
    };
    std::map<std::string, DrawnCounter> m_counters;
    TxRowFacts m_facts;
    // Rows queued by QueueInsert and QueueUpsert, one entry a head and tail in order of its
    // first row.
    struct QueuedInsert {
        const char* head;
        const char* tail; // the conflict clause of an upsert (null: a plain INSERT)
        size_t columns;
        size_t keyColumns; // of an upsert: the conflict key's values lead each row
        std::string table; // the table the head names
        Params params;     // the rows' values, row after row
        std::unordered_map<std::string, size_t> rowOfKey; // an upsert's queued keys
    };
    std::vector<QueuedInsert> m_queued;
    // The queue of that head and tail, made when missing; the rows queued for its table under
    // another head or tail are sent first (rc: their failure).
    QueuedInsert* QueueFor(const char* head, const char* tail, size_t columns, size_t keyColumns,
                           KDMRC* rc);
    // Sends the rows queued under one head and empties its queue.
    KDMRC SendQueued(QueuedInsert* queue);
    // Sends the rows queued for one table.
    KDMRC FlushInsertsInto(const std::string& table);
    // Sends the queued rows and row updates of one table (null: of every table); on a failure
    // drops everything still queued.
    KDMRC SendQueuedRows(const std::string* table);
    // Forgets every queued row and row update unsent.
    void DropQueued();
    // Rows updated by QueueRowUpdate, not sent yet.
    struct QueuedRowUpdates {
        const char* table = nullptr;
        const char* text = nullptr;
        Params shared;
        std::vector<int64_t> ids;
        KDMRC missing = 0;
        std::string writer; // who wrote the units the statement returns (see QueueRowUpdate)
    };
    QueuedRowUpdates m_rowUpdates;
    KDMRC SendRowUpdates();
    // Sends the statement of the ids [first, first + n) of the queued row updates.
    KDMRC SendRowUpdates(size_t first, size_t n);
    // The open transaction's written units (WroteUnit): the login that wrote each, and whether
    // the transaction created the unit itself.
    struct UnitWrite {
        std::string login;
        bool created = false;
    };
    std::map<int64_t, UnitWrite> m_units;
    // Stamps the written units that the transaction did not create (see WroteUnit).
    KDMRC StampUnits();
    // Writes the counters whose rows are behind; SettleCounters then forgets them all.
    KDMRC WriteCounters();
    KDMRC SettleCounters();
    // The gate of the change numbers (DrawChange, CommittedChange) as a statement of this
    // connection took it: a statement that failed may not have given it back, as its
    // transaction failed under it; it is given back after the rollback.
    enum class Gate { kNone, kShared, kExclusive };
    Gate m_changeGate = Gate::kNone;
    void ReleaseChangeGate();
};

// A write transaction: rolled back unless committed.
class Tx {
  public:
    explicit Tx(Db& db);
    ~Tx();
    Tx(const Tx&) = delete;
    Tx& operator=(const Tx&) = delete;
    KDMRC Status() const { return m_rc; }
    KDMRC Commit();

  private:
    Db& m_db;
    KDMRC m_rc;
    bool m_done = false;
};

// Ids from qv_counter, drawn inside the caller's transaction (or one of their own).
namespace Counters {
// "object" (from 1000), "session" (from 1), "class" (from 256), "property" (from 100),
// "perm_type", "change", "trace". Two statements: the increment, then the read-back.
//
// A transaction that drew from a counter holds the counter's row until it ends. On PostgreSQL the
// object ids come from the first of eight rows that no other transaction holds ("object", then
// "object.1" to "object.7", each handing out ids of its own range of 2^28 from k * 2^28 on), so
// that writers of different models do not wait for each other's end to create objects; alone, a
// writer draws from "object" as on SQLite, where the writer holds the whole database anyway.
KDMRC Next(Db& db, const char* name, int64_t* value);
// The change number of the caller's transaction: drawn at its first write, then the same for
// every write until it commits or rolls back (outside a transaction: a new one each call).
//
// On SQLite it comes from the row "change", which the transaction then holds. On PostgreSQL it
// comes from the sequence qv_change_seq, which never waits, and the transaction holds the number
// as an advisory lock until it ends; a reader's CommittedChange stops below every number still
// held, so that a number drawn earlier but committed later is not passed over.
KDMRC Change(Db& db, int64_t* value);
// The change number up to which every change is committed and seen by a read that starts now:
// a unit loaded after it and the objects changed since (change_seq above it) make the unit as
// stored. settled (when given): whether no change number is out, so that the next commit of a
// change moves the answer (always on SQLite).
KDMRC CommittedChange(Db& db, int64_t* version, bool* settled = nullptr);
// A repository id from the master's counter (qvm_meta "next_repo_id", started from the largest
// id in the registry when missing); committed at once.
// prefix names the master's schema when the connection's search path lacks it ("qv_master.").
KDMRC NextRepositoryId(Db& master, int64_t* value, const std::string& prefix = "");
} // namespace Counters

// Schema upgrade steps (schema/upgrade/NNN_name.sql). Runs the steps newer than the
// repository's qv_meta "schema" value in the caller's transaction (or one of its own) and sets
// the value to the newest step. On PostgreSQL with an index tablespace the secondary indexes of
// the repository's schema are then moved into it. Cost: nothing when the schema is current.
KDMRC RunSchemaUpgrades(Db& db, const std::string& schemaName, const std::string& indexSpace);

// Seconds since 1970 UTC from the platform clock.
int64_t NowSeconds();

// Converts the integer columns named in dateColumns of a table into date cells in local time (a
// stored 0 or NULL becomes an all-zero cell). Returns the new table (the old one is deleted).
HRTM ConformDates(HRTM table, const std::vector<std::string>& dateColumns);
void ToDateCell(int64_t seconds, RTMDATETIME* cell);

// A declared column of a query result.
struct Column {
    const char* name;
    int type; // RtmColumnType; RTM_DATETIME reads stored seconds
};
// Builds a table of the declared columns from a retrieved one (matched by name, case-sensitive;
// missing columns stay NULL), converting numbers, texts and dates. Deletes raw.
// One cell of Conform: column f of the source row (-1: none) into column col of the destination
// row as a cell of the type.
void ConformCell(HRTM raw, int f, HRTMROW src, int type, HRTM out, HRTMROW dst, int col);
HRTM Conform(HRTM raw, const char* name, const std::vector<Column>& columns, UINT hint);

} // namespace objmodel
