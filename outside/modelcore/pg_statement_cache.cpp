// PgStatementCache: the names of prepared statements kept by their text and parameter types.
#include "outside/modelcore/pg_statement_cache.h"

#include <algorithm>
#include <cctype>

namespace modelcore {
namespace {

// The cast matters: std::isalnum is undefined for a negative value, which a plain char holding a
// byte above 127 can be.
bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The position after a quoted name, string or comment starting at i, or i when none starts there.
size_t SkipQuoted(const std::string& s, size_t i) {
    // Each match returns a position past i, so a caller can tell a skip from none and is sure to
    // advance. An unclosed quote or comment runs to the end of the text. A doubled quote needs no
    // case of its own: 'it''s' is read as two quoted pieces side by side.
    const char c = s[i];
    if (c == '\'' || c == '"') {
        const size_t end = s.find(c, i + 1);
        return end == std::string::npos ? s.size() : end + 1;
    }
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
        const size_t end = s.find('\n', i);
        // The newline itself is left for the caller, which reads it as a space.
        return end == std::string::npos ? s.size() : end;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
        const size_t end = s.find("*/", i + 2);
        return end == std::string::npos ? s.size() : end + 2;
    }
    return i;
}

// Only the text is folded to upper case, so word must be given in capitals.
bool SameWord(const std::string& s, size_t at, size_t length, const char* word) {
    size_t i = 0;
    for (; word[i]; ++i)
        if (i >= length || std::toupper(static_cast<unsigned char>(s[at + i])) != word[i])
            return false;
    // Refuses a longer word that merely begins with the sought one, as SETTING does with SET.
    return i == length;
}

} // namespace

bool PgStatementCache::Keepable(const std::string& sql) {
    // A '*' whose previous mark is not '(' is a column list (SELECT *, t.*, RETURNING *) or a
    // product; count(*) is kept. Texts and quoted names are skipped.
    char previous = ' ';
    for (size_t i = 0; i < sql.size(); ++i) {
        const size_t after = SkipQuoted(sql, i);
        if (after != i) {
            // The loop's own ++i then lands on after.
            i = after - 1;
            previous = 'x';
            continue;
        }
        const char c = sql[i];
        if (c == '*' && previous != '(') return false;
        if (!std::isspace(static_cast<unsigned char>(c))) previous = c;
    }
    return true;
}

// Quoted parts are read too, so set_config('search_path', ...) is found. Since '_' belongs to a
// word, created_at does not count as CREATE.
bool PgStatementCache::DropsStatements(const std::string& text) {
    static const char* const kWords[] = {"ALTER",      "CREATE", "DROP",       "DISCARD",
                                         "DEALLOCATE", "RESET",  "SEARCH_PATH"};
    bool first = true;
    for (size_t i = 0; i < text.size();) {
        if (!IsWordChar(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && IsWordChar(text[end]))
            ++end;
        if (first && SameWord(text, i, end - i, "SET")) return true;
        // From here on a SET is ignored, so UPDATE t SET a = 1 drops nothing.
        first = false;
        for (const char* word : kWords)
            if (SameWord(text, i, end - i, word)) return true;
        i = end;
    }
    return false;
}

// Anything doubtful yields false: a text opening with WITH, a parenthesis or a quoted name.
// Comments before the first word are passed over, and a RETURNING inside quotes does not count.
bool PgStatementCache::ReturnsNoRows(const std::string& sql) {
    bool first = true;
    for (size_t i = 0; i < sql.size();) {
        const size_t after = SkipQuoted(sql, i);
        if (after != i) {
            if (first && (sql[i] == '"' || sql[i] == '\'')) return false;
            i = after;
            continue;
        }
        if (!IsWordChar(sql[i])) {
            if (first && !std::isspace(static_cast<unsigned char>(sql[i]))) return false;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < sql.size() && IsWordChar(sql[end]))
            ++end;
        const size_t length = end - i;
        if (first && !SameWord(sql, i, length, "INSERT") && !SameWord(sql, i, length, "UPDATE") &&
            !SameWord(sql, i, length, "DELETE"))
            return false;
        first = false;
        if (SameWord(sql, i, length, "RETURNING")) return false;
        i = end;
    }
    // Still true for an empty text or one of comments alone, which is no write.
    return !first;
}

std::string PgStatementCache::KeyOf(const std::string& sql, const std::vector<unsigned>& types) {
    std::string key = sql;
    // Marks where the text ends and the types begin. The comma after each type keeps lists apart:
    // 1 and 23 give "1,23,", while 12 and 3 give "12,3,".
    key += '\0';
    for (unsigned type : types)
        key += std::to_string(type) + ',';
    return key;
}

const std::string* PgStatementCache::Find(const std::string& key) {
    const auto found = kept_.find(key);
    if (found == kept_.end()) return nullptr;
    // Every use takes a new clock value, so no two entries tie for the oldest.
    found->second.lastUse = ++clock_;
    // Points into the map, so it holds only until that entry is erased by Keep, Forget or Clear.
    return &found->second.name;
}

void PgStatementCache::Keep(const std::string& key, const std::string& name) {
    if (kept_.size() >= kCapacity) {
        auto oldest = kept_.begin();
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        // The name must be copied out before erase destroys the entry.
        evicted_.push_back(oldest->second.name);
        kept_.erase(oldest);
    }
    kept_[key] = Kept{name, ++clock_};
}

void PgStatementCache::Forget(const std::string& name) {
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
        if (it->second.name == name) {
            kept_.erase(it);
            return;
        }
    // Let go already: it must not be deallocated either.
    std::erase(evicted_, name);
}

bool PgStatementCache::SeenBefore(const std::string& key) {
    // A hash that two keys share only makes the second prepared on its first run.
    const size_t hash = std::hash<std::string>()(key);
    if (seen_.count(hash)) return true;
    // Bounds the memory by starting over: a text seen earlier then counts as new once more.
    if (seen_.size() >= kSeenCapacity) seen_.clear();
    seen_.insert(hash);
    return false;
}

} // namespace modelcore
