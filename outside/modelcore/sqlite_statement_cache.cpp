// SqliteStatementCache: prepared statements kept by their text.
#include "outside/modelcore/sqlite_statement_cache.h"

namespace modelcore {

SqliteStatementCache::~SqliteStatementCache() {
    for (auto& [sql, kept] : kept_)
        sqlite3_finalize(kept.statement);
}

sqlite3_stmt* SqliteStatementCache::Take(const std::string& sql) {
    const auto found = kept_.find(sql);
    if (found == kept_.end()) return nullptr;
    sqlite3_stmt* statement = found->second.statement;
    kept_.erase(found);
    return statement;
}

void SqliteStatementCache::Give(const std::string& sql, sqlite3_stmt* statement) {
    if (!statement) return;
    // A reset statement holds no lock and no read transaction; cleared bindings keep no copy of
    // the last caller's values.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (kept_.count(sql)) {
        sqlite3_finalize(statement);
        return;
    }
    if (kept_.size() >= kCapacity) DropLeastRecentlyUsed();
    kept_.emplace(sql, Kept{statement, ++clock_});
}

void SqliteStatementCache::DropLeastRecentlyUsed() {
    auto oldest = kept_.begin();
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
        if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    if (oldest == kept_.end()) return;
    sqlite3_finalize(oldest->second.statement);
    kept_.erase(oldest);
}

} // namespace modelcore
