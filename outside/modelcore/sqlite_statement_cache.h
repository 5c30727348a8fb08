// The prepared statements of one SQLite handle, kept by their text so that a statement run again
// and again (every write of the object model's store is one) is compiled once per connection
// instead of at every call.
//
// A statement is taken out while a command runs it and given back, reset and with its bindings
// cleared, when the command is done with it; a text asked for while its statement is out gets a
// statement of its own, so nested commands never share one. SQLite compiles a kept statement
// again by itself when the schema has changed since it was prepared. The cache holds at most
// kCapacity statements and lets the least recently used go. It is made for one handle and dies
// with the last command that holds it: a server that opens another database or connects again
// makes a new one, and the old handle (closed with sqlite3_close_v2) is freed when its last
// statement is finalized.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace modelcore {

class SqliteStatementCache {
  public:
    static constexpr size_t kCapacity = 256;

    explicit SqliteStatementCache(sqlite3* db) : db_(db) {}
    ~SqliteStatementCache();
    SqliteStatementCache(const SqliteStatementCache&) = delete;
    SqliteStatementCache& operator=(const SqliteStatementCache&) = delete;

    sqlite3* Database() const { return db_; }
    // The kept statement of the text, taken out of the cache, or nullptr when none is kept.
    sqlite3_stmt* Take(const std::string& sql);
    // Keeps a statement of the text (prepared from the whole text), reset and unbound; finalizes
    // it instead when one of the text is kept already.
    void Give(const std::string& sql, sqlite3_stmt* statement);
    size_t Size() const { return kept_.size(); }

  private:
    struct Kept {
        sqlite3_stmt* statement;
        uint64_t lastUse;
    };
    void DropLeastRecentlyUsed();

    sqlite3* db_;
    std::unordered_map<std::string, Kept> kept_;
    uint64_t clock_ = 0;
};

} // namespace modelcore
