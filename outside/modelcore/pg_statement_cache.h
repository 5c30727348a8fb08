// The statements a PostgreSQL connection has prepared, kept by their text and parameter types so
// that a statement run again and again (every write of the object model's store is one) is parsed
// and planned once per connection instead of at every call.
//
// The cache only keeps names: the server holds the statements. Which texts may be kept, and which
// commands make the kept ones unsafe, is decided here:
// - a text that selects `*` (or `t.*`, or returns `*`) is never kept: a prepared statement's
//   result columns are fixed when it is planned, and after an ALTER TABLE the server refuses to
//   run it again ("cached plan must not change result type");
// - a command that may change what a kept statement means (a word ALTER, CREATE, DROP, DISCARD,
//   DEALLOCATE or RESET anywhere in it, a search_path anywhere, or a SET at its start) drops every
//   kept statement; so does an error of a kept statement's run that says its plan went stale
//   (another connection changed a table).
// The cache holds at most kCapacity statements and lets the least recently used go; each name is
// used once per connection, so a dropped statement's name never comes back.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace modelcore {

class PgStatementCache {
  public:
    static constexpr size_t kCapacity = 256;

    // Whether statements of the text (markers numbered $n) may be kept.
    static bool Keepable(const std::string& sql);
    // Whether a command of the text makes the kept statements unsafe.
    static bool DropsStatements(const std::string& text);

    // The key of a text run with parameters of the given types (0: the server infers it).
    static std::string KeyOf(const std::string& sql, const std::vector<unsigned>& types);

    // The name of the statement kept for the key, or nullptr.
    const std::string* Find(const std::string& key);
    // A name no statement of this connection has had.
    std::string NewName() { return "mc_s" + std::to_string(++named_); }
    // Keeps a statement prepared under name; when the cache was full, *evicted is the name of the
    // statement let go (the caller deallocates it), else it is left empty.
    void Keep(const std::string& key, const std::string& name, std::string* evicted);
    // Forgets every kept statement (the caller deallocates them on the server).
    void Clear() { kept_.clear(); }
    size_t Size() const { return kept_.size(); }

  private:
    struct Kept {
        std::string name;
        uint64_t lastUse;
    };
    std::unordered_map<std::string, Kept> kept_;
    uint64_t clock_ = 0;
    uint64_t named_ = 0;
};

} // namespace modelcore
