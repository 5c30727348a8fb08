// Snapshots, differences and the bare clients' writes of the synchronizer benchmark's peer.
#include "repository_rows.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>

namespace syncbench {
namespace {

// A quote inside the name is doubled, the escape both databases accept: a"b becomes "a""b".
// Quoting also keeps PostgreSQL from folding the name to lower case.
std::string QuoteName(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// The order is that of the columns passed in, which the parameter markers and the cells of each
// row must follow too.
std::string ColumnList(const std::vector<std::string>& columns) {
    std::string out;
    for (size_t i = 0; i < columns.size(); ++i)
        out += (i ? ", " : "") + QuoteName(columns[i]);
    return out;
}

// A table's change as statements by its primary key: a key both removed and added is one UPDATE
// of the other columns, a key only removed one DELETE, a key only added one INSERT (the changes a
// synchronization makes, made the way it makes them). sql[i] runs once for each of rows[i].
struct KeyedWrites {
    // Filled by PlanByKey with three entries, DELETE, UPDATE and INSERT, and run in that order, so
    // that a unique value held by a removed row is free before another row takes it.
    std::vector<std::string> sql;
    std::vector<std::vector<Row>> rows;
};

// False when the table has no primary key or a key repeats among the removed rows; mark(n) is the
// client's n-th parameter marker.
bool PlanByKey(const std::string& table, const TableChange& change,
               const std::vector<std::string>& keys, const std::function<std::string(int)>& mark,
               KeyedWrites* out) {
    // Positions in change.columns, which are also positions in each row. keyAt follows the order
    // of keys, and the map of removed keys and the WHERE text both rely on that one order.
    std::vector<size_t> keyAt, restAt;
    for (const std::string& key : keys) {
        const auto at = std::find(change.columns.begin(), change.columns.end(), key);
        // A key column absent from the change cannot be matched, so the caller falls back to
        // comparing whole rows.
        if (at == change.columns.end()) return false;
        keyAt.push_back(size_t(at - change.columns.begin()));
    }
    if (keyAt.empty()) return false;
    for (size_t i = 0; i < change.columns.size(); ++i)
        if (std::find(keyAt.begin(), keyAt.end(), i) == keyAt.end()) restAt.push_back(i);
    const auto pick = [](const Row& row, const std::vector<size_t>& at) {
        Row picked;
        for (size_t i : at)
            picked.push_back(row[i]);
        return picked;
    };
    std::map<Row, bool> removed; // key -> still to delete
    // Two removed rows with one key could not be told apart by a keyed DELETE or UPDATE, so the
    // plan is given up before anything is written to out.
    for (const Row& row : change.removed)
        if (!removed.emplace(pick(row, keyAt), true).second) return false;
    std::vector<Row> deletes, updates, inserts;
    for (const Row& row : change.added) {
        const auto found = removed.find(pick(row, keyAt));
        // Only the first added row that matches a removed key becomes its UPDATE; a second one
        // with that key finds the flag already cleared and goes to the inserts.
        if (found == removed.end() || !found->second) {
            inserts.push_back(row);
            continue;
        }
        // Clearing the flag takes the key out of the deletes gathered below.
        found->second = false;
        // The parameters follow the text of the UPDATE: first the other columns, then the key.
        // With columns a, b, c and key c, the row (1, 2, 3) is sent as 1, 2, 3 for SET a, b WHERE
        // c; with key a it is sent as 2, 3, 1.
        Row params = pick(row, restAt);
        for (const Cell& cell : pick(row, keyAt))
            params.push_back(cell);
        updates.push_back(std::move(params));
    }
    for (const auto& [key, left] : removed)
        if (left) deletes.push_back(key);
    // first is the number of the first marker: 1 in the DELETE, whose row is the key alone, and
    // one past the SET markers in the UPDATE.
    const auto where = [&](int first) {
        std::string text;
        for (size_t i = 0; i < keyAt.size(); ++i)
            text += (i ? " AND " : "") + QuoteName(change.columns[keyAt[i]]) + " = " +
                    mark(first + int(i));
        return text;
    };
    // When every column belongs to the key, set stays empty and the UPDATE text is not valid SQL.
    // The Write methods skip a statement without rows, and rows equal in all columns do not come
    // out of Diff as a change.
    std::string set, marks;
    for (size_t i = 0; i < restAt.size(); ++i)
        set += (i ? ", " : "") + QuoteName(change.columns[restAt[i]]) + " = " + mark(int(i) + 1);
    for (size_t i = 0; i < change.columns.size(); ++i)
        marks += (i ? ", " : "") + mark(int(i) + 1);
    out->sql = {"DELETE FROM " + table + " WHERE " + where(1),
                "UPDATE " + table + " SET " + set + " WHERE " + where(int(restAt.size()) + 1),
                "INSERT INTO " + table + " (" + ColumnList(change.columns) + ") VALUES (" + marks +
                    ")"};
    out->rows = {std::move(deletes), std::move(updates), std::move(inserts)};
    return true;
}

// --- SQLite ------------------------------------------------------------------------------------
class SqliteClient : public RepositoryClient {
  public:
    // Takes ownership of the open handle, which the destructor closes.
    explicit SqliteClient(sqlite3* db) : db_(db) {}
    // sqlite3_close refuses to close while a statement is unfinalized, so each method that
    // prepares one must finalize it on every path.
    ~SqliteClient() override { sqlite3_close(db_); }

    Snapshot Read(const std::set<std::string>* only) override {
        Snapshot snapshot;
        for (const std::string& table : Tables()) {
            // The filter runs over the tables that exist, so a name in only that the database
            // lacks gets no entry, which Diff treats as a table without rows.
            if (only && !only->count(table)) continue;
            // The entry is made before any row is read, so a table without rows still appears,
            // with its column names.
            TableRows& rows = snapshot[table];
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db_, ("SELECT * FROM " + QuoteName(table)).c_str(), -1, &st,
                                   nullptr) != SQLITE_OK)
                continue;
            const int n = sqlite3_column_count(st);
            for (int c = 0; c < n; ++c)
                rows.columns.push_back(sqlite3_column_name(st, c));
            while (sqlite3_step(st) == SQLITE_ROW) {
                Row row(n);
                for (int c = 0; c < n; ++c)
                    row[c] = CellOf(st, c);
                rows.rows.push_back(std::move(row));
            }
            sqlite3_finalize(st);
            // Diff walks the rows with set_difference, which needs both sides in the same order.
            // Any consistent order will do: integers compare as text here, so 10 comes before 9.
            std::sort(rows.rows.begin(), rows.rows.end());
        }
        return snapshot;
    }

    bool Write(const Changes& changes) override {
        // IMMEDIATE takes the write lock at once, so waiting for another writer happens here,
        // under the busy timeout, and not at the first changed row.
        if (!Exec("BEGIN IMMEDIATE")) return false;
        for (const auto& [table, change] : changes) {
            KeyedWrites plan;
            if (PlanByKey(
                    QuoteName(table), change, KeyColumns(table),
                    [](int) { return std::string("?"); }, &plan)) {
                // Rows may be empty for a kind of change the table does not have, and then its
                // statement is not even prepared. The first failure undoes the tables already
                // written as well.
                for (size_t i = 0; i < plan.sql.size(); ++i)
                    if (!plan.rows[i].empty() && !Run(plan.sql[i], plan.rows[i])) return Rollback();
                continue;
            }
            // Without a key: rows deleted by all their cells.
            if (!change.removed.empty()) {
                // IS, unlike =, is true for two nulls, so one statement serves rows with and
                // without null cells.
                std::string where;
                for (size_t i = 0; i < change.columns.size(); ++i)
                    where += (i ? " AND " : "") + QuoteName(change.columns[i]) + " IS ?";
                // One row each, also when equal rows repeat.
                if (!Run("DELETE FROM " + QuoteName(table) + " WHERE rowid = (SELECT rowid FROM " +
                             QuoteName(table) + " WHERE " + where + " LIMIT 1)",
                         change.removed))
                    return Rollback();
            }
            if (!change.added.empty()) {
                std::string marks;
                for (size_t i = 0; i < change.columns.size(); ++i)
                    marks += i ? ", ?" : "?";
                if (!Run("INSERT INTO " + QuoteName(table) + " (" + ColumnList(change.columns) +
                             ") VALUES (" + marks + ")",
                         change.added))
                    return Rollback();
            }
        }
        // Rollback returns false, so a failed COMMIT ends the transaction and reports the failure
        // in one expression.
        return Exec("COMMIT") || Rollback();
    }

  private:
    static Cell CellOf(sqlite3_stmt* st, int c) {
        Cell cell;
        cell.type = sqlite3_column_type(st, c);
        switch (cell.type) {
        case SQLITE_INTEGER:
            // Decimal text holds all 64 bits exactly, and Bind turns it back with stoll.
            cell.bytes = std::to_string(sqlite3_column_int64(st, c));
            break;
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(st, c);
            // The raw bytes keep the value exact, where decimal text could round it; Bind copies
            // them back into a double.
            cell.bytes.assign(reinterpret_cast<const char*>(&v), sizeof v);
            break;
        }
        case SQLITE_NULL:
            // Null gets tag 0, the same as a default Cell and a PostgreSQL null, instead of
            // SQLite's own code.
            cell.type = 0;
            break;
        default: {
            const void* p =
                cell.type == SQLITE_BLOB ? sqlite3_column_blob(st, c) : sqlite3_column_text(st, c);
            // The size is asked for after the text or blob call, since sqlite3_column_text may
            // convert the value and so change its length.
            const int size = sqlite3_column_bytes(st, c);
            // SQLite gives a null pointer for an empty blob. The cell then keeps its blob tag with
            // no bytes, and so stays distinct from a null cell.
            if (p) cell.bytes.assign(static_cast<const char*>(p), size);
        }
        }
        return cell;
    }

    // index counts from 1, as SQLite numbers parameters. The tag chooses the bind call, so the
    // value goes back with the storage type it was read with, before any column affinity applies.
    static void Bind(sqlite3_stmt* st, int index, const Cell& cell) {
        switch (cell.type) {
        case SQLITE_INTEGER:
            sqlite3_bind_int64(st, index, std::stoll(cell.bytes));
            break;
        case SQLITE_FLOAT: {
            double v = 0;
            std::memcpy(&v, cell.bytes.data(), sizeof v);
            sqlite3_bind_double(st, index, v);
            break;
        }
        case SQLITE_TEXT:
            // SQLITE_STATIC makes SQLite use the cell's own memory, so the row must outlive the
            // step; Run keeps its rows unchanged until the statement is finalized.
            sqlite3_bind_text(st, index, cell.bytes.data(), int(cell.bytes.size()), SQLITE_STATIC);
            break;
        case SQLITE_BLOB:
            // data() of an empty string is not null, so an empty blob is bound as a blob of length
            // zero and not as NULL.
            sqlite3_bind_blob(st, index, cell.bytes.data(), int(cell.bytes.size()), SQLITE_STATIC);
            break;
        default:
            sqlite3_bind_null(st, index);
        }
    }

    // pk is a column's place in the primary key, counted from 1, and 0 outside it. A table without
    // a key gives an empty list, which makes PlanByKey return false.
    std::vector<std::string> KeyColumns(const std::string& table) {
        std::vector<std::string> keys;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk",
                           -1, &st, nullptr);
        // The name is bound as a value, so it is passed bare and not through QuoteName.
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return keys;
    }

    // The name pattern keeps out SQLite's internal tables, such as sqlite_sequence, which are not
    // to be written like ordinary ones.
    std::vector<std::string> Tables() {
        std::vector<std::string> tables;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                           "LIKE 'sqlite_%' ORDER BY name",
                           -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return tables;
    }

    // The statement once for every row, its cells bound in column order.
    bool Run(const std::string& sql, const std::vector<Row>& rows) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            error_ = sqlite3_errmsg(db_);
            return false;
        }
        for (const Row& row : rows) {
            for (size_t c = 0; c < row.size(); ++c)
                Bind(st, int(c) + 1, row[c]);
            // Exactly one row must change. A DELETE or UPDATE that matches nothing succeeds in
            // SQLite, but here it means the table does not hold the row the difference started
            // from.
            if (sqlite3_step(st) != SQLITE_DONE || sqlite3_changes(db_) != 1) {
                // The message is copied before the finalize, because later calls on the handle may
                // replace it.
                error_ = sql + ": " + sqlite3_errmsg(db_);
                sqlite3_finalize(st);
                return false;
            }
            // A statement must be reset before new values can be bound. Old bindings survive a
            // reset, but the next row has the same number of cells and overwrites them.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        return true;
    }

    bool Exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        error_ = sqlite3_errmsg(db_);
        return false;
    }

    // The result of the ROLLBACK is ignored and error_ left alone, so the caller sees the reason
    // of the first failure. The constant false lets callers return this call directly.
    bool Rollback() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }

    sqlite3* db_;
};

// --- PostgreSQL --------------------------------------------------------------------------------
class PostgresClient : public RepositoryClient {
  public:
    // Takes ownership of the connection. The schema is kept unquoted: Tables compares it as a
    // value, and Qualified quotes it for use in SQL text.
    PostgresClient(PGconn* conn, std::string schema) : conn_(conn), schema_(std::move(schema)) {}
    ~PostgresClient() override { PQfinish(conn_); }

    Snapshot Read(const std::set<std::string>* only) override {
        Snapshot snapshot;
        for (const std::string& table : Tables()) {
            if (only && !only->count(table)) continue;
            TableRows& rows = snapshot[table];
            PGresult* r = PQexec(conn_, ("SELECT * FROM " + Qualified(table)).c_str());
            if (PQresultStatus(r) == PGRES_TUPLES_OK) {
                const int n = PQnfields(r);
                for (int c = 0; c < n; ++c)
                    rows.columns.push_back(PQfname(r, c));
                for (int i = 0; i < PQntuples(r); ++i) {
                    // Cells start as nulls (tag 0, no bytes) and only cells with a value are
                    // filled, so an empty string, tag 1 with no bytes, differs from a null.
                    Row row(n);
                    for (int c = 0; c < n; ++c)
                        if (!PQgetisnull(r, i, c))
                            row[c] = Cell{
                                1, std::string(PQgetvalue(r, i, c), size_t(PQgetlength(r, i, c)))};
                    rows.rows.push_back(std::move(row));
                }
            }
            PQclear(r);
            std::sort(rows.rows.begin(), rows.rows.end());
        }
        return snapshot;
    }

    bool Write(const Changes& changes) override {
        if (!Command("BEGIN")) return false;
        // Counts across all tables of this call, so no two of its statements ask for the same
        // name, which PQprepare would refuse.
        int statement = 0;
        for (const auto& [table, change] : changes) {
            KeyedWrites plan;
            if (PlanByKey(
                    Qualified(table), change, KeyColumns(table),
                    [](int n) { return "$" + std::to_string(n); }, &plan)) {
                for (size_t i = 0; i < plan.sql.size(); ++i)
                    if (!plan.rows[i].empty() &&
                        !Run("s" + std::to_string(++statement), plan.sql[i], plan.rows[i]))
                        return Rollback();
                continue;
            }
            // Without a key: one row each, also when equal rows repeat; "=" for the cells with a
            // value (so the table's indexes find the row) and IS NULL for the others: a statement
            // for each pattern of null cells.
            std::map<std::vector<bool>, std::vector<Row>> byNulls;
            // The key of the map is the row's null pattern: (7, null, x) gives false, true, false
            // and shares a statement with (8, null, y).
            for (const Row& row : change.removed) {
                std::vector<bool> nulls;
                for (const Cell& cell : row)
                    nulls.push_back(cell.type == 0);
                byNulls[nulls].push_back(row);
            }
            for (auto& [nulls, rows] : byNulls) {
                std::string where;
                // Numbers only the cells with a value, in step with skipNulls in Run. For (7,
                // null, x) the text is $1, IS NULL, $2, and two values are sent.
                int marks = 0;
                for (size_t i = 0; i < change.columns.size(); ++i)
                    where += (i ? " AND " : "") + QuoteName(change.columns[i]) +
                             (nulls[i] ? " IS NULL" : " = $" + std::to_string(++marks));
                // ctid is a row's physical place, so the subquery picks one of several equal rows.
                // Each execution sees the deletes before it, so two equal removed rows delete two
                // different ones.
                if (!Run("s" + std::to_string(++statement),
                         "DELETE FROM " + Qualified(table) + " WHERE ctid = (SELECT ctid FROM " +
                             Qualified(table) + " WHERE " + where + " LIMIT 1)",
                         rows, true))
                    return Rollback();
            }
            if (!change.added.empty()) {
                std::string marks;
                for (size_t i = 0; i < change.columns.size(); ++i)
                    marks += (i ? ", $" : "$") + std::to_string(i + 1);
                if (!Run("s" + std::to_string(++statement),
                         "INSERT INTO " + Qualified(table) + " (" + ColumnList(change.columns) +
                             ") VALUES (" + marks + ")",
                         change.added))
                    return Rollback();
            }
        }
        return Command("COMMIT") || Rollback();
    }

  private:
    std::string Qualified(const std::string& table) const {
        return QuoteName(schema_) + "." + QuoteName(table);
    }

    // The name is sent as a value but is read by regclass as an identifier, so it must come quoted
    // and with its schema. The columns come in key order, not table order, and a failed query
    // gives an empty list.
    std::vector<std::string> KeyColumns(const std::string& table) {
        std::vector<std::string> keys;
        const std::string qualified = Qualified(table);
        const char* params[] = {qualified.c_str()};
        PGresult* r = PQexecParams(
            conn_,
            "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND "
            "a.attnum = ANY(i.indkey) WHERE i.indrelid = $1::regclass AND i.indisprimary "
            "ORDER BY array_position(i.indkey::int2[], a.attnum)",
            1, nullptr, params, nullptr, nullptr, 0);
        for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i)
            keys.emplace_back(PQgetvalue(r, i, 0));
        PQclear(r);
        return keys;
    }

    std::vector<std::string> Tables() {
        std::vector<std::string> tables;
        const char* params[] = {schema_.c_str()};
        PGresult* r = PQexecParams(conn_,
                                   "SELECT table_name FROM information_schema.tables WHERE "
                                   "table_schema = $1 AND table_type = 'BASE TABLE' ORDER BY 1",
                                   1, nullptr, params, nullptr, nullptr, 0);
        for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i)
            tables.emplace_back(PQgetvalue(r, i, 0));
        PQclear(r);
        return tables;
    }

    // The prepared statement once for every row, in libpq's pipeline mode: the rows of a chunk
    // go out without waiting for each answer, and the chunk's answers are read after its sync
    // (a chunk's answers fit the socket's buffers, so neither side waits on the other); skipNulls
    // leaves the null cells out of the parameters (a statement that names them IS NULL).
    bool Run(const std::string& name, const std::string& sql, const std::vector<Row>& rows,
             bool skipNulls = false) {
        // No parameter types are given, so the server infers each from the column it is compared
        // with or stored in. This must come before pipeline mode, where PQprepare is not allowed.
        PGresult* r = PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr);
        const bool prepared = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!prepared) {
            error_ = sql + ": " + PQerrorMessage(conn_);
            return false;
        }
        if (PQenterPipelineMode(conn_) != 1) {
            error_ = sql + ": " + PQerrorMessage(conn_);
            return false;
        }
        constexpr size_t kChunk = 1000;
        bool ok = true;
        std::vector<const char*> values;
        // 2500 rows go out as 0 to 999, 1000 to 1999 and 2000 to 2499. A sync does not commit
        // inside the explicit transaction of Write, so all chunks still succeed or fail together.
        for (size_t start = 0; ok && start < rows.size(); start += kChunk) {
            const size_t end = std::min(rows.size(), start + kChunk);
            for (size_t i = start; ok && i < end; ++i) {
                values.clear();
                for (const Cell& cell : rows[i])
                    if (cell.type != 0)
                        values.push_back(cell.bytes.c_str());
                    else if (!skipNulls)
                        values.push_back(nullptr);
                // libpq copies the values into its output buffer during the call, so the vector
                // can be reused for the next row.
                ok = PQsendQueryPrepared(conn_, name.c_str(), int(values.size()), values.data(),
                                         nullptr, nullptr, 0) == 1;
            }
            // The sync makes the server send its pending answers and is the point where it resumes
            // after an error.
            ok = ok && PQpipelineSync(conn_) == 1;
            if (!ok) break;
            // Each row's answer (a result, then a null), then the sync's.
            for (size_t i = start; i < end; ++i) {
                while ((r = PQgetResult(conn_)) != nullptr) {
                    // As in the SQLite client, a row counts as done only when its statement
                    // changed exactly one row.
                    const bool done = PQresultStatus(r) == PGRES_COMMAND_OK &&
                                      std::strcmp(PQcmdTuples(r), "1") == 0;
                    if (!done && ok) error_ = sql + ": " + PQerrorMessage(conn_);
                    ok = ok && done;
                    PQclear(r);
                }
            }
            // The sync has a single result with no null after it, so one call reads it.
            r = PQgetResult(conn_);
            if (PQresultStatus(r) != PGRES_PIPELINE_SYNC && ok) {
                error_ = sql + ": no sync at the end of a chunk";
                ok = false;
            }
            PQclear(r);
        }
        if (!ok && error_.empty()) error_ = sql + ": " + PQerrorMessage(conn_);
        // Every chunk sent was read to its sync, so the pipeline ends cleanly (but after a failed
        // send, when the connection is gone anyway).
        const bool ended = PQexitPipelineMode(conn_) == 1;
        return ok && ended;
    }

    // Meant for statements that return no rows: the status of a query that does would count as a
    // failure.
    bool Command(const char* sql) {
        PGresult* r = PQexec(conn_, sql);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) error_ = PQerrorMessage(conn_);
        PQclear(r);
        return ok;
    }

    bool Rollback() {
        PQclear(PQexec(conn_, "ROLLBACK"));
        return false;
    }

    PGconn* conn_;
    std::string schema_;
};

} // namespace

// Both snapshots must have sorted rows and should be read with the same set of tables; a table
// read on one side only shows up as wholly removed or wholly added.
Changes Diff(const Snapshot& before, const Snapshot& after) {
    Changes changes;
    static const TableRows kEmpty;
    std::set<std::string> tables;
    for (const auto& [name, rows] : before)
        tables.insert(name);
    for (const auto& [name, rows] : after)
        tables.insert(name);
    for (const std::string& name : tables) {
        const auto b = before.find(name), a = after.find(name);
        const TableRows& old = b == before.end() ? kEmpty : b->second;
        const TableRows& now = a == after.end() ? kEmpty : a->second;
        TableChange change;
        // A table gone from the second snapshot has no columns there, so the names come from the
        // first.
        change.columns = now.columns.empty() ? old.columns : now.columns;
        // Equal rows are counted, not merged: three copies before and one after give two removed
        // rows. A changed row appears here in its old form and below in its new one.
        std::set_difference(old.rows.begin(), old.rows.end(), now.rows.begin(), now.rows.end(),
                            std::back_inserter(change.removed));
        std::set_difference(now.rows.begin(), now.rows.end(), old.rows.begin(), old.rows.end(),
                            std::back_inserter(change.added));
        if (!change.removed.empty() || !change.added.empty()) changes[name] = std::move(change);
    }
    return changes;
}

std::set<std::string> TablesOf(const Changes& changes) {
    std::set<std::string> tables;
    for (const auto& [name, change] : changes)
        tables.insert(name);
    return tables;
}

// A changed row counts twice, as removed and as added: one changed row and one new row give 3,
// though a keyed Write executes only two statements for them.
size_t RowCount(const Changes& changes) {
    size_t n = 0;
    for (const auto& [name, change] : changes)
        n += change.removed.size() + change.added.size();
    return n;
}

std::unique_ptr<RepositoryClient> OpenSqlite(const std::string& file, std::string* error) {
    sqlite3* db = nullptr;
    // Without the create flag a missing file is an error, not a new empty database.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *error = db ? sqlite3_errmsg(db) : "out of memory";
        // SQLite usually hands out a handle even when opening fails, and it must be closed, after
        // its message has been copied.
        sqlite3_close(db);
        return nullptr;
    }
    // In milliseconds: a locked database is retried for up to five seconds before a call reports
    // it busy.
    sqlite3_busy_timeout(db, 5000);
    return std::make_unique<SqliteClient>(db);
}

std::unique_ptr<RepositoryClient> OpenPostgres(const std::string& conninfo,
                                               const std::string& schema, std::string* error) {
    // PQconnectdb blocks until the attempt ends and returns a connection object on failure too,
    // which holds the message and still needs PQfinish.
    PGconn* conn = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        *error = PQerrorMessage(conn);
        PQfinish(conn);
        return nullptr;
    }
    // The client owns the connection from here and finishes it in its destructor. The schema is
    // not checked: one that does not exist simply lists no tables.
    return std::make_unique<PostgresClient>(conn, schema);
}

} // namespace syncbench
