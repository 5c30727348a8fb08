// The statements a PostgreSQL connection has prepared, kept by their text and parameter types so
// that a statement run again and again (every write of the object model's store is one) is parsed
// and planned once per connection instead of at every call.
//
// The cache only keeps names: the server holds the statements. Which texts may be kept, and which
// commands make the kept ones unsafe, is decided here:
// - a text that selects `*` (or `t.*`, or returns `*`) is never kept: a prepared statement's
//   result columns are fixed when it is planned, and after an ALTER TABLE the server refuses to
//   run it again ("cached plan must not change result type");
// - inside a transaction only a statement that returns no rows is run kept (ReturnsNoRows): when
//   another connection changed the type of a column a kept statement returns, the server refuses
//   to run it and, inside a transaction, that fails the transaction; outside one the command is
//   sent again unprepared. A write has no result columns: the server plans it again by itself;
// - a command that may change what a kept statement means (a word ALTER, CREATE, DROP, DISCARD,
//   DEALLOCATE or RESET anywhere in it, a search_path anywhere, or a SET at its start) drops every
//   kept statement; so does an error of a kept statement's run that says its plan went stale
//   (another connection changed a table).
// A text is prepared the second time it is run: a text run once (one with its values written in)
// costs no more round trips than before. The cache holds at most kCapacity statements and lets the
// least recently used go, their names gathered to be let go on the server together; each name is
// used once per connection, so a dropped statement's name never comes back.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace modelcore {

class PgStatementCache {
  public:
    static constexpr size_t kCapacity = 256;

    // Whether statements of the text (markers numbered $n) may be kept.
    static bool Keepable(const std::string& sql);
    // Whether a command of the text makes the kept statements unsafe.
    static bool DropsStatements(const std::string& text);
    // Whether the statement is a write that returns no rows: INSERT, UPDATE or DELETE first, no
    // RETURNING. Its answer has no columns whose type could change under a kept statement.
    static bool ReturnsNoRows(const std::string& sql);

    // The key of a text run with parameters of the given types (0: the server infers it).
    static std::string KeyOf(const std::string& sql, const std::vector<unsigned>& types);

    static constexpr size_t kSeenCapacity = 4096;
    static constexpr size_t kEvictedBatch = 32;

    // Whether the key was run before since the cache last forgot what it saw; remembers it.
    bool SeenBefore(const std::string& key);
    // The name of the statement kept for the key, or nullptr.
    const std::string* Find(const std::string& key);
    // A name no statement of this connection has had.
    std::string NewName() { return "mc_s" + std::to_string(++named_); }
    // Keeps a statement prepared under name; when the cache was full, the least recently used is
    // let go and its name joins Evicted().
    void Keep(const std::string& key, const std::string& name);
    // The names of statements let go that the server still holds; the caller deallocates them
    // (best once kEvictedBatch have gathered) and clears the list.
    std::vector<std::string>& Evicted() { return evicted_; }
    // Forgets the statement kept or let go under name (the server does not hold it).
    void Forget(const std::string& name);
    // Forgets every kept statement and every name let go (the caller deallocates them all on the
    // server).
    void Clear() {
        kept_.clear();
        evicted_.clear();
    }
    size_t Size() const { return kept_.size(); }

  private:
    struct Kept {
        std::string name;
        uint64_t lastUse;
    };
    std::unordered_map<std::string, Kept> kept_;
    std::unordered_set<size_t> seen_; // hashes of keys run once
    std::vector<std::string> evicted_;
    uint64_t clock_ = 0;
    uint64_t named_ = 0;
};

} // namespace modelcore
