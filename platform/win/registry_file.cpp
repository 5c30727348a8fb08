// The registry's file format: reading and writing the text form of the key tree.
#include "platform/win/registry_file.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "platform/win/codepage.h"
#include "platform/win/winreg.h"

namespace platform {

// Keeps the registry tree sorted and turns it into text and back. This comparison, which ignores
// case in code page 1252, sets the order of the keys and values in a node; lookups, inserts and
// removals all search by it, so names must not be changed in place. The writer puts out a header,
// a line for each key with its full path followed by its values, and an end line. The parser reads
// the same lines through LineReader, rebuilds the nodes with the same insert methods, and hands
// over a tree only if the whole text is valid.
int CompareRegistryNames(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The cast keeps bytes from 0x80 up positive, whatever the sign of char.
        const unsigned char ca = ToLower1252(static_cast<unsigned char>(a[i]));
        const unsigned char cb = ToLower1252(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // When one name is the start of the other, the shorter comes first: "ab" before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {

// Gives the first item not below the name, which is where the name is or where it must be
// inserted. The binary search relies on the items being sorted by CompareRegistryNames.
template <typename T> auto LowerBound(std::vector<T>& items, std::string_view name) {
    return std::lower_bound(
        items.begin(), items.end(), name,
        [](const T& item, std::string_view n) { return CompareRegistryNames(item.name, n) < 0; });
}

template <typename T> T* Find(std::vector<T>& items, std::string_view name) {
    auto it = LowerBound(items, name);
    // The lower bound may be the next larger name, so equality is checked separately.
    return it != items.end() && CompareRegistryNames(it->name, name) == 0 ? &*it : nullptr;
}

template <typename T> bool Remove(std::vector<T>& items, std::string_view name) {
    auto it = LowerBound(items, name);
    if (it == items.end() || CompareRegistryNames(it->name, name) != 0) return false;
    items.erase(it);
    return true;
}

} // namespace

RegValue* RegNode::FindValue(std::string_view valueName) {
    return Find(values, valueName);
}

RegNode* RegNode::FindKey(std::string_view keyName) {
    return Find(keys, keyName);
}

RegNode& RegNode::Key(std::string_view keyName, bool* created) {
    auto it = LowerBound(keys, keyName);
    const bool fresh = it == keys.end() || CompareRegistryNames(it->name, keyName) != 0;
    if (created) *created = fresh;
    if (fresh) {
        // Inserting at the lower bound keeps the order. It also moves siblings, so pointers and
        // references to other nodes of this vector are invalid afterwards. An existing key keeps
        // the spelling it was created with: asking for "FONTS" finds "Fonts" and does not rename
        // it.
        it = keys.insert(it, RegNode{});
        it->name = std::string(keyName);
    }
    return *it;
}

// Finds the value or inserts one in order; the caller fills in the type and data of a new one. As
// with Key, an insert invalidates references to the node's other values.
RegValue& RegNode::Value(std::string_view valueName) {
    auto it = LowerBound(values, valueName);
    if (it == values.end() || CompareRegistryNames(it->name, valueName) != 0) {
        it = values.insert(it, RegValue{});
        it->name = std::string(valueName);
    }
    return *it;
}

bool RegNode::RemoveKey(std::string_view keyName) {
    return Remove(keys, keyName);
}

bool RegNode::RemoveValue(std::string_view valueName) {
    return Remove(values, valueName);
}

namespace {

constexpr std::string_view kHeader = "SUITEREG 1";

void Quote(std::string_view text, std::string& out) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
    out += '"';
}

// Writes a key before its sub-keys, since the parser refuses a key whose parent it has not met.
// The path holds the names of the levels above on entry and again on return; it stores views into
// the nodes, so the tree must not change meanwhile.
void WriteKey(const RegNode& node, std::vector<std::string_view>& path, std::string& out) {
    path.push_back(node.name);
    out += "key";
    for (std::string_view name : path) {
        out += ' ';
        Quote(name, out);
    }
    out += '\n';
    for (const RegValue& v : node.values) {
        out += "val ";
        Quote(v.name, out);
        // The short text form fits only data with exactly one NUL, at its end, because the parser
        // adds that NUL back. Text without a terminator or with a NUL inside goes out as bin and
        // so keeps its exact bytes.
        if (v.type == REG_SZ && !v.data.empty() && v.data.back() == '\0' &&
            v.data.find('\0') == v.data.size() - 1) {
            out += " sz ";
            Quote(std::string_view(v.data).substr(0, v.data.size() - 1), out);
        } else if (v.type == REG_DWORD && v.data.size() == 4) {
            // The bytes are in little-endian order: 02 01 00 00 gives 2 + 1 * 256 = 258. The top
            // byte is widened to unsigned first, so that the shift by 24 does not reach the sign
            // bit of an int.
            const uint32_t n = static_cast<unsigned char>(v.data[0]) |
                               static_cast<unsigned char>(v.data[1]) << 8 |
                               static_cast<unsigned char>(v.data[2]) << 16 |
                               static_cast<uint32_t>(static_cast<unsigned char>(v.data[3])) << 24;
            out += " dword " + std::to_string(n);
        } else {
            static const char hex[] = "0123456789abcdef";
            // Takes whatever the short forms cannot hold, such as a REG_DWORD that is not 4 bytes
            // long. Empty data leaves nothing after the type number, which the parser reads as no
            // bytes.
            out += " bin " + std::to_string(v.type) + ' ';
            for (char ch : v.data) {
                const auto c = static_cast<unsigned char>(ch);
                out += hex[c >> 4];
                out += hex[c & 0xF];
            }
        }
        out += '\n';
    }
    for (const RegNode& key : node.keys)
        WriteKey(key, path, out);
    path.pop_back();
}

// Reads the words of one line: bare words and quoted texts.
class LineReader {
  public:
    // Keeps only a view, so the text of the line must outlive the reader.
    explicit LineReader(std::string_view line) : line_(line) {}

    bool AtEnd() {
        SkipSpaces();
        return pos_ >= line_.size();
    }
    // Stops at a space or a quote and returns false if nothing was read, as when a quoted text
    // comes next.
    bool Word(std::string* word) {
        SkipSpaces();
        const size_t start = pos_;
        while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '"')
            ++pos_;
        *word = std::string(line_.substr(start, pos_ - start));
        return !word->empty();
    }
    // Undoes Quote: reads from the opening quote to the next unescaped one and leaves the position
    // just after it. On failure the error is set and the text may be partly filled.
    bool Quoted(std::string* text, std::string* error) {
        SkipSpaces();
        if (pos_ >= line_.size() || line_[pos_] != '"') return Fail(error, "a quoted text");
        ++pos_;
        text->clear();
        while (pos_ < line_.size() && line_[pos_] != '"') {
            char c = line_[pos_++];
            if (c == '\\') {
                if (pos_ >= line_.size()) return Fail(error, "an escape");
                c = line_[pos_++];
                if (c == 'x') {
                    int value = 0;
                    for (int i = 0; i < 2; ++i) {
                        const int h = pos_ < line_.size() ? Hex(line_[pos_]) : -1;
                        if (h < 0) return Fail(error, "two hex digits after \\x");
                        // For \x0a the digits 0 and 10 give 0 * 16 + 10 = 10, the newline.
                        value = value * 16 + h;
                        ++pos_;
                    }
                    c = static_cast<char>(value);
                } else if (c != '\\' && c != '"') {
                    return Fail(error, "\\\\, \\\" or \\x");
                }
            }
            *text += c;
        }
        if (pos_ >= line_.size()) return Fail(error, "a closing quote");
        ++pos_;
        return true;
    }
    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

  private:
    void SkipSpaces() {
        while (pos_ < line_.size() && line_[pos_] == ' ')
            ++pos_;
    }
    static bool Fail(std::string* error, const char* expected) {
        *error = std::string("expected ") + expected;
        return false;
    }

    std::string_view line_;
    size_t pos_ = 0;
};

// The number must fill the whole word and fit in 32 bits: "12a" and "4294967296" both fail, as
// does an empty word.
bool ParseNumber(const std::string& word, uint32_t* value) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, *value);
    return ec == std::errc() && ptr == end;
}

bool ParseValue(LineReader& reader, RegValue* value, std::string* error) {
    if (!reader.Quoted(&value->name, error)) return false;
    if (value->name.size() > kMaxRegistryValueName) {
        *error = "value name too long";
        return false;
    }
    std::string kind;
    if (!reader.Word(&kind)) {
        *error = "expected a value type";
        return false;
    }
    if (kind == "sz") {
        value->type = REG_SZ;
        if (!reader.Quoted(&value->data, error)) return false;
        // An escape such as \x00 could bring in a NUL. The writer uses bin for such data, so sz
        // stands for text with a single NUL at the end.
        if (value->data.find('\0') != std::string::npos) {
            *error = "a NUL inside a text value";
            return false;
        }
        value->data += '\0';
    } else if (kind == "dword") {
        std::string word;
        uint32_t n = 0;
        if (!reader.Word(&word) || !ParseNumber(word, &n)) {
            *error = "expected a 32-bit number";
            return false;
        }
        value->type = REG_DWORD;
        // Low byte first, the reverse of WriteKey: 258 becomes 02 01 00 00.
        value->data = {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8 & 0xFF),
                       static_cast<char>(n >> 16 & 0xFF), static_cast<char>(n >> 24)};
    } else if (kind == "bin") {
        std::string word;
        uint32_t type = 0;
        if (!reader.Word(&word) || !ParseNumber(word, &type)) {
            *error = "expected a type number";
            return false;
        }
        value->type = type;
        std::string bytes;
        // No more text means empty data, which is valid; a quote here gives an empty word and is
        // an error.
        if (!reader.AtEnd() && !reader.Word(&bytes)) {
            *error = "expected hex bytes";
            return false;
        }
        // Must come before the loop, which reads the digits in pairs and would otherwise run past
        // the last one.
        if (bytes.size() % 2 != 0) {
            *error = "an odd number of hex digits";
            return false;
        }
        value->data.clear();
        for (size_t i = 0; i < bytes.size(); i += 2) {
            const int hi = LineReader::Hex(bytes[i]);
            const int lo = LineReader::Hex(bytes[i + 1]);
            if (hi < 0 || lo < 0) {
                *error = "expected hex bytes";
                return false;
            }
            value->data += static_cast<char>(hi * 16 + lo);
        }
    } else {
        *error = "unknown value type \"" + kind + "\"";
        return false;
    }
    if (!reader.AtEnd()) {
        *error = "text after the value";
        return false;
    }
    return true;
}

} // namespace

bool ParseRegistryFile(std::string_view text, std::vector<RegNode>* tree, std::string* error) {
    // Built apart from *tree, which is assigned only at the end, so a failed parse leaves the
    // caller's tree alone. All roots are present from the start, even those the file does not
    // mention.
    std::vector<RegNode> roots;
    for (const char* name : kRegistryRoots) {
        roots.emplace_back();
        roots.back().name = name;
    }
    // Points into the roots at the key that receives the val lines. Inserting a key can move its
    // siblings, but each key line sets this pointer anew before it is used again.
    RegNode* current = nullptr;
    std::set<std::string> rootsListed;
    bool ended = false;
    size_t lineNumber = 0;
    size_t pos = 0;
    auto fail = [&](const std::string& why) {
        *error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // Accepts files saved with CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (lineNumber == 1) {
            if (line != kHeader) return fail("not a registry file");
            continue;
        }
        if (ended) {
            if (!line.empty()) return fail("text after the end");
            continue;
        }
        if (line.empty()) continue;
        LineReader reader(line);
        std::string word;
        reader.Word(&word);
        std::string why;
        if (word == "key") {
            std::string rootName;
            if (!reader.Quoted(&rootName, &why)) return fail(why);
            RegNode* node = nullptr;
            for (RegNode& root : roots)
                if (root.name == rootName) node = &root;
            if (!node) return fail("unknown root \"" + rootName + "\"");
            std::string name;
            bool created = false;
            bool levels = false;
            while (!reader.AtEnd()) {
                if (!reader.Quoted(&name, &why)) return fail(why);
                if (name.empty() || name.size() > kMaxRegistryKeyName ||
                    name.find('\\') != std::string::npos)
                    return fail("bad key name");
                // Only the last name on the line creates a key; the ones before it must exist. For
                // the path A, B under a root, A is looked up and B is inserted, so A needs an
                // earlier line of its own.
                if (reader.AtEnd()) {
                    node = &node->Key(name, &created);
                    if (!created) return fail("key listed twice");
                } else {
                    node = node->FindKey(name);
                    if (!node) return fail("key before its parent");
                }
                levels = true;
            }
            if (!levels) {
                // A root's own values.
                if (rootsListed.count(node->name)) return fail("root listed twice");
                rootsListed.insert(node->name);
            }
            current = node;
        } else if (word == "val") {
            if (!current) return fail("value before any key");
            RegValue value;
            if (!ParseValue(reader, &value, &why)) return fail(why);
            // Checked first because Value would return the existing entry, and the second line
            // would silently replace the first.
            if (current->FindValue(value.name)) return fail("value listed twice");
            current->Value(value.name) = std::move(value);
        } else if (word == "end") {
            if (!reader.AtEnd()) return fail("text after end");
            ended = true;
        } else {
            return fail("unknown line");
        }
    }
    if (lineNumber == 0) {
        *error = "empty file";
        return false;
    }
    // The writer puts the end line last, so its absence shows that the tail of the file is lost,
    // even if the cut fell between two lines.
    if (!ended) {
        *error = "the file is cut short (no end line)";
        return false;
    }
    *tree = std::move(roots);
    return true;
}

std::string WriteRegistryFile(const std::vector<RegNode>& tree) {
    std::string out(kHeader);
    out += '\n';
    std::vector<std::string_view> path;
    for (const RegNode& root : tree) {
        if (!root.values.empty()) {
            // The root's own values under a line that names the root alone.
            path.clear();
            // WriteKey also writes sub-keys, so it gets a copy of the root without any; they
            // follow below and would otherwise appear twice, which the parser refuses. A root
            // without values needs no line, since the parser creates all the roots itself.
            WriteKey(RegNode{root.name, root.values, {}}, path, out);
        }
        // WriteKey has removed the name it added, so the root goes back in as the first level of
        // the paths below it.
        path.assign(1, root.name);
        for (const RegNode& key : root.keys)
            WriteKey(key, path, out);
    }
    out += "end\n";
    return out;
}

} // namespace platform
