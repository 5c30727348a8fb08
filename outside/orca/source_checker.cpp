// The DataWindow source checker. A source is parsed into items (a keyword and a parenthesised
// list of name=value attributes, where a value is a bare word, a quoted text or another list);
// syntax faults that leave the rest unreadable (an unclosed parenthesis or quote, a stray
// character) end the parse, other faults are reported and the check goes on. The items are then
// checked against each other: the header and the table clause in their places, every column
// object naming a column of the table, the retrieve statement selecting the table's columns.
#include "outside/orca/source_checker.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "platform/win/codepage.h"

namespace orca {
namespace {

struct Pos {
    unsigned line = 1, column = 1;
};

// Value holds a vector of Attr and Attr holds a Value directly, so Attr must be declared before it
// can be defined. std::vector allows the incomplete type here because Attr is complete before the
// vector is used.
struct Attr;

// kind says which field holds the value: text for a bare or quoted one, list for a parenthesised
// one, whose text stays empty. The checks need the kind as well as the characters: type=long is
// accepted, type="long" is refused.
struct Value {
    enum Kind { kBare, kQuoted, kList } kind = kBare;
    std::string text; // a quoted text with its escapes resolved
    std::vector<Attr> list;
    Pos pos;
};

// pos is where the name starts and value.pos where the value starts. A name given twice is
// reported at the first, a wrong value at the second.
struct Attr {
    std::string name;
    Value value;
    Pos pos;
};

// The keyword keeps the letter case of the source and the checker compares it as written, while
// attribute names are folded later, in ByName.
struct Item {
    std::string keyword;
    std::vector<Attr> attrs;
    Pos pos;
};

// Folds by the code page 1252 table, not the locale, so accented letters compare equal too. The
// cast to unsigned char keeps bytes from 0x80 up from being passed on as negative numbers.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(platform::ToLower1252(static_cast<unsigned char>(c)));
    return out;
}

bool SameText(std::string_view a, std::string_view b) {
    return Lower(a) == Lower(b);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Bytes from 0x80 up count as word characters whatever the locale says, so an accented letter does
// not split a word. The dot keeps a name such as t.c in one piece. std::isalnum is undefined for
// negative values, hence the unsigned copy.
bool IsWordChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '.' || c == '#' || c == '$' || u >= 0x80;
}

// Appends to the caller's list, which must outlive it, and drops what goes beyond
// kMaxReportedErrors. Parser and checker share one reporter, so the limit covers both together and
// the parser's errors come first in the list.
class Reporter {
  public:
    explicit Reporter(std::vector<SourceError>* errors) : errors_(errors) {}
    void operator()(const char* number, const std::string& text, Pos pos) {
        if (errors_->size() < kMaxReportedErrors)
            errors_->push_back({number, text, pos.line, pos.column});
    }

  private:
    std::vector<SourceError>* errors_;
};

// Reads the source once, front to back. Call Release first and Items after it, since Items goes on
// from where Release stopped. The source and the reporter are referred to, not copied, and must
// outlive the parser; the items returned own their texts.
class Parser {
  public:
    Parser(std::string_view source, Reporter& report) : s_(source), report_(report) {}

    // Turns "release 9;" into 9. Only spaces and tabs may stand before the word, so an empty first
    // line is a fault. After a fault the caller can still go on with Items.
    std::optional<long> Release() {
        SkipSpaces();
        const Pos start = pos_;
        // substr gives a shorter text near the end, which simply fails the comparison. Nothing but
        // leading spaces is consumed on a mismatch, so Items still sees the first word as a
        // keyword.
        if (Lower(s_.substr(i_, 7)) != "release") {
            report_("DW01", "the source does not begin with a release line", start);
            return std::nullopt;
        }
        Advance(7);
        SkipSpaces();
        std::string digits;
        while (!AtEnd() && std::isdigit(static_cast<unsigned char>(Peek()))) {
            digits += Peek();
            Advance();
        }
        SkipSpaces();
        // Five digits keep the number at 99999 or below, within what strtol can return. AtEnd
        // comes before Peek, which does not check its bounds.
        if (digits.empty() || digits.size() > 5 || AtEnd() || Peek() != ';') {
            report_("DW01", "the release line is not \"release <number>;\"", start);
            // The rest of the bad line is skipped so that Items starts on the next line and does
            // not report the remains of this one again.
            while (!AtEnd() && Peek() != '\n')
                Advance();
            return std::nullopt;
        }
        Advance();
        return std::strtol(digits.c_str(), nullptr, 10);
    }

    // The items up to the end, or up to a fault that leaves the rest unreadable.
    std::vector<Item> Items() {
        std::vector<Item> items;
        for (;;) {
            SkipBlanks();
            if (AtEnd() || stopped_) break;
            Item item;
            item.pos = pos_;
            item.keyword = Word();
            // No character was consumed here, so going on would loop on the same one forever. The
            // end of the source was ruled out above, so Peek has a character to show.
            if (item.keyword.empty()) {
                Stop("DW13", std::string("unexpected character '") + Peek() + "'", pos_);
                break;
            }
            SkipBlanks();
            if (AtEnd() || Peek() != '(') {
                Stop("DW13", "'(' expected after " + item.keyword, pos_);
                break;
            }
            const Pos open = pos_;
            Advance();
            // List may stop partway. The item is added all the same, with the attributes read
            // before the fault, and the loop ends at its next test of stopped_.
            List(&item.attrs, open);
            items.push_back(std::move(item));
        }
        return items;
    }

  private:
    bool AtEnd() const { return i_ >= s_.size(); }
    // Needs AtEnd to be false: indexing a string_view at its size is undefined.
    char Peek() const { return s_[i_]; }
    // Moves i_ and pos_ together, which keeps error positions right, and halts at the end even
    // when n asks for more. The line is counted when its newline is passed, so the newline itself
    // still belongs to the line it ends.
    void Advance(size_t n = 1) {
        for (; n > 0 && !AtEnd(); --n, ++i_) {
            if (s_[i_] == '\n') {
                ++pos_.line;
                pos_.column = 1;
            } else {
                ++pos_.column;
            }
        }
    }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(Peek()))
            Advance();
    }
    // Unlike SkipBlanks this stays on the line, which keeps the release line from running over
    // into the next one.
    void SkipSpaces() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t'))
            Advance();
    }
    std::string Word() {
        std::string w;
        while (!AtEnd() && IsWordChar(Peek())) {
            w += Peek();
            Advance();
        }
        return w;
    }
    // Sets stopped_, which makes each nested List and then Items return. A fault several
    // parentheses deep is thus reported once, not once for each level still open.
    void Stop(const char* number, const std::string& text, Pos pos) {
        report_(number, text, pos);
        stopped_ = true;
    }

    // After '(': attributes up to the matching ')'.
    void List(std::vector<Attr>* attrs, Pos open) {
        // Calls itself for a nested list. `open` is the place of the '(' already consumed; the
        // error points there because the end of the source would not show which one is open. In
        // "table(column=(type=long" the inner parenthesis is reported, and the outer call returns
        // silently.
        for (;;) {
            SkipBlanks();
            if (stopped_) return;
            if (AtEnd()) return Stop("DW10", "a parenthesis opened here is never closed", open);
            if (Peek() == ')') {
                Advance();
                return;
            }
            Attr attr;
            attr.pos = pos_;
            // A name runs up to a blank or one of the characters with a meaning here, so it may
            // hold more than IsWordChar allows; whether it is a known name is not asked at this
            // point.
            while (!AtEnd() && !IsBlank(Peek()) && Peek() != '=' && Peek() != '(' &&
                   Peek() != ')' && Peek() != '"') {
                attr.name += Peek();
                Advance();
            }
            // An empty name means that the character at hand is '=', '(' or a quote, as blanks,
            // ')' and the end were handled above. Returning here also keeps the loop from standing
            // still.
            if (attr.name.empty()) {
                if (Peek() == '"') return Stop("DW11", "a quoted text where a name belongs", pos_);
                return Stop("DW13", std::string("unexpected '") + Peek() + "'", pos_);
            }
            SkipBlanks();
            if (AtEnd() || Peek() != '=')
                return Stop("DW13", "'=' expected after " + attr.name, pos_);
            Advance();
            SkipBlanks();
            attr.value.pos = pos_;
            if (!AtEnd() && Peek() == '"') {
                attr.value.kind = Value::kQuoted;
                if (!Quoted(&attr.value.text)) return;
            } else if (!AtEnd() && Peek() == '(') {
                attr.value.kind = Value::kList;
                const Pos inner = pos_;
                Advance();
                List(&attr.value.list, inner);
                if (stopped_) return;
            } else if (!Bare(&attr.value.text)) {
                return;
            }
            // Reached once the value has been read whole. A stop returns before this line, so a
            // half-read attribute does not get into the list.
            attrs->push_back(std::move(attr));
        }
    }

    // A bare value: up to a blank or the ')' that closes the list; parentheses inside it
    // (char(20)) must balance. A word followed by '=' is the next attribute: the value is empty.
    bool Bare(std::string* out) {
        const size_t start = i_;
        const Pos startPos = pos_;
        int depth = 0;
        std::string text;
        while (!AtEnd()) {
            const char c = Peek();
            if (depth == 0 && (IsBlank(c) || c == ')')) break;
            if (c == '"') {
                Stop("DW11", "a quote inside an unquoted value", pos_);
                return false;
            }
            // In "tag= id=3" the blanks after the first '=' are skipped and "id" is read before
            // its own '=' shows it to be a name. Index and position go back together, tag gets an
            // empty text, and List reads id=3 next. Inside parentheses an '=' is part of the
            // value.
            if (c == '=' && depth == 0) {
                // Not a value but the next name: go back to it.
                i_ = start;
                pos_ = startPos;
                out->clear();
                return true;
            }
            // For "char(20))" the first ')' brings depth from 1 back to 0 and is kept, the second
            // meets depth 0 and ends the value "char(20)". Since a ')' at depth 0 ends the loop,
            // depth cannot become negative. Blanks inside parentheses are kept.
            if (c == '(') ++depth;
            if (c == ')') --depth;
            text += c;
            Advance();
        }
        if (depth != 0) {
            Stop("DW10", "the parentheses of a value do not balance", startPos);
            return false;
        }
        *out = text;
        return true;
    }

    // At '"': the text up to the closing quote, escapes resolved.
    bool Quoted(std::string* out) {
        // A quoted text may run over several lines, so a missing end shows up far from its cause;
        // the opening quote's place is kept for that error.
        const Pos open = pos_;
        Advance();
        for (;;) {
            if (AtEnd()) {
                Stop("DW11", "a quoted text opened here is never closed", open);
                return false;
            }
            const char c = Peek();
            if (c == '"') {
                Advance();
                return true;
            }
            if (c != '~') {
                *out += c;
                Advance();
                continue;
            }
            // The tilde and what follows are read as one unit, so ~" puts a quote into the text
            // and does not end it. Errors about an escape point at the tilde.
            const Pos tilde = pos_;
            Advance();
            if (AtEnd()) {
                Stop("DW11", "a quoted text opened here is never closed", open);
                return false;
            }
            const char e = Peek();
            static const std::map<char, char> kSimple = {{'"', '"'},  {'~', '~'},  {'\'', '\''},
                                                         {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                                                         {'v', '\v'}, {'f', '\f'}, {'b', '\b'}};
            if (auto it = kSimple.find(e); it != kSimple.end()) {
                *out += it->second;
                Advance();
            } else if (std::isdigit(static_cast<unsigned char>(e))) {
                // Three decimal digits give one byte: ~065 is 65, the letter A, and a fourth digit
                // is ordinary text. A bad number such as ~300 is reported and adds nothing, but
                // reading goes on, because the closing quote can still be found.
                std::string digits;
                while (digits.size() < 3 && !AtEnd() &&
                       std::isdigit(static_cast<unsigned char>(Peek()))) {
                    digits += Peek();
                    Advance();
                }
                const long code = std::strtol(digits.c_str(), nullptr, 10);
                if (digits.size() != 3 || code > 255)
                    report_("DW12", "~ followed by a number needs three digits up to 255", tilde);
                else
                    *out += static_cast<char>(code);
            } else if (e == 'h' || e == 'H') {
                // Two hexadecimal digits give one byte: ~h41 is 65, the letter A. At most two are
                // taken, so in ~h412 the 2 is ordinary text.
                Advance();
                std::string digits;
                while (digits.size() < 2 && !AtEnd() &&
                       std::isxdigit(static_cast<unsigned char>(Peek()))) {
                    digits += Peek();
                    Advance();
                }
                if (digits.size() != 2)
                    report_("DW12", "~h needs two hexadecimal digits", tilde);
                else
                    *out += static_cast<char>(std::strtol(digits.c_str(), nullptr, 16));
            } else {
                // The character after the tilde is kept and the parse goes on, so one wrong escape
                // does not hide later errors.
                report_("DW12", std::string("~") + e + " is not an escape (write ~~ for a tilde)",
                        tilde);
                *out += e;
                Advance();
            }
        }
    }

    std::string_view s_;
    Reporter& report_;
    size_t i_ = 0;
    Pos pos_;
    bool stopped_ = false;
};

// ---- checks on the parsed items --------------------------------------------------------------

const std::set<std::string> kBands = {"detail",  "header",     "footer",
                                      "summary", "foreground", "background"};
// The part of an attribute name before its first dot, as in "ddlb.limit". The sets here hold lower
// case, so what is looked up in them must be folded first, except for band keywords, which are
// compared as written.
const std::set<std::string> kEditStyles = {"edit",     "ddlb",         "checkbox",
                                           "editmask", "radiobuttons", "dddw"};
// Settings that take yes or no, named by what follows the dot. One set serves all edit styles:
// whether a setting belongs to the style it is used with is not checked.
const std::set<std::string> kYesNoKeys = {
    "autohscroll", "autovscroll", "autoselect", "required",    "focusrectangle", "nilisnull",
    "password",    "allowedit",   "showlist",   "useasborder", "vscrollbar",     "hscrollbar",
    "sorted",      "scale",       "3d",         "lefttext",    "spin",           "displayonly"};

// A whole decimal number, with an optional minus sign, from a bare or a quoted value. "-32768"
// gives -32768; an empty text, a lone "-", "+5" and "1.5" give nullopt, as does a text of more
// than ten characters.
std::optional<long> Number(const Value& v) {
    if (v.kind == Value::kList || v.text.empty() || v.text.size() > 10) return std::nullopt;
    size_t i = v.text[0] == '-' ? 1 : 0;
    if (i == v.text.size()) return std::nullopt;
    for (; i < v.text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(v.text[i]))) return std::nullopt;
    return std::strtol(v.text.c_str(), nullptr, 10);
}

// One to 40 characters, starting with a letter or an underscore; digits, '#', '$' and '-' may
// follow.
bool IsIdentifier(std::string_view s) {
    if (s.empty() || s.size() > 40) return false;
    if (!std::isalpha(static_cast<unsigned char>(s[0])) && s[0] != '_') return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '#' && c != '$' &&
            c != '-')
            return false;
    return true;
}

// A data type of a column item: a simple type or char/decimal with their sizes.
bool IsDataType(std::string_view type) {
    static const std::set<std::string> kSimple = {
        "long",     "ulong", "real",      "number", "int",    "integer", "date",
        "datetime", "time",  "timestamp", "double", "string", "blob",    "boolean"};
    const std::string t = Lower(type);
    if (kSimple.count(t)) return true;
    // `parts` is the greatest count of numbers in the parentheses, not the exact one. For
    // "decimal(10,2)" inner is "10,2" and the comma raises seen to 2; "decimal(10)" passes too.
    // "char(10,2)" fails at the comma because parts is 1. The shortest match is the name and three
    // characters, as in "char(5)".
    auto sized = [&](std::string_view name, int parts) {
        if (t.compare(0, name.size(), name) != 0 || t.size() < name.size() + 3) return false;
        if (t[name.size()] != '(' || t.back() != ')') return false;
        const std::string inner = t.substr(name.size() + 1, t.size() - name.size() - 2);
        int seen = 1;
        bool digit = false;
        for (char c : inner) {
            if (std::isdigit(static_cast<unsigned char>(c))) {
                digit = true;
            } else if (c == ',' && digit && seen < parts) {
                ++seen;
                digit = false;
            } else {
                return false;
            }
        }
        // True when the last character was a digit, which refuses "decimal(10,)".
        return digit;
    };
    return sized("char", 1) || sized("varchar", 1) || sized("decimal", 2) || sized("numeric", 2);
}

// Its place in columns_, counted from 1, is the id by which a column object refers to it.
struct TableColumn {
    std::string name, dbname;
};

// Serves one Check call: the columns, the retrieved tables and tableSeen_ collect over the call
// and are not reset.
class Checker {
  public:
    Checker(Reporter& report) : report_(report) {}

    // Goes over the items twice, first for the table clause and then for everything in source
    // order. `object` is appended to, so the caller's release line stays in front. `end` is the
    // place reported for an item that is not there.
    void Check(const std::vector<Item>& items, Pos end, std::string* object) {
        object_ = object;
        // A missing or misplaced header is reported here, but the passes below still check what
        // there is.
        if (items.empty() || items[0].keyword != "datawindow")
            report_("DW02", "the datawindow header must follow the release line",
                    items.empty() ? end : items[0].pos);
        if (items.size() < 2 || items[1].keyword != "table")
            report_("DW03", "the table clause must follow the datawindow header",
                    items.size() < 2 ? end : items[1].pos);
        // The table first, so that column objects can be checked against it.
        std::string tableObject;
        // A second table clause is reported and not read, since its columns would shift the ids
        // taken from the first.
        for (size_t k = 0; k < items.size(); ++k)
            if (items[k].keyword == "table") {
                if (tableSeen_)
                    report_("DW03", "a second table clause", items[k].pos);
                else
                    Table(items[k], &tableObject);
                tableSeen_ = true;
            }
        bool headerSeen = false;
        std::set<std::string> bands;
        for (const Item& item : items) {
            // The table's text was made in the first pass and is added here, so the object keeps
            // the order of the source. It is emptied afterwards, so a second table clause adds
            // nothing.
            const std::string& k = item.keyword;
            if (k == "datawindow") {
                if (headerSeen) report_("DW02", "a second datawindow header", item.pos);
                headerSeen = true;
                Header(item);
            } else if (k == "table") {
                *object_ += tableObject;
                tableObject.clear();
            } else if (k == "text") {
                Text(item);
            } else if (k == "column") {
                ColumnObject(item);
            } else if (kBands.count(k)) {
                if (!bands.insert(k).second) report_("DW09", "a second " + k + " band", item.pos);
                Band(item);
            } else {
                report_("DW13", "unknown object " + k, item.pos);
            }
        }
    }

  private:
    // The attributes of an item by name; a name given twice is reported.
    std::map<std::string, const Attr*> ByName(const std::vector<Attr>& attrs, const char* number) {
        // Maps folded names to pointers into the attribute list, which must stay alive and
        // unchanged while the map is used. emplace keeps the first of two equal names, so the
        // second is reported and otherwise ignored.
        std::map<std::string, const Attr*> out;
        for (const Attr& a : attrs) {
            const std::string key = Lower(a.name);
            if (key == "column") continue; // repeated by design in the table clause
            if (!out.emplace(key, &a).second) report_(number, a.name + " is given twice", a.pos);
        }
        return out;
    }

    // `name` must be in lower case, as the keys are. The null result is meant to be passed on to
    // NumberIn or Quoted, which ignore it, so a missing attribute gives one error and not two.
    const Attr* Required(const std::map<std::string, const Attr*>& attrs, const char* name,
                         const char* number, const std::string& what, Pos pos) {
        auto it = attrs.find(name);
        if (it != attrs.end()) return it->second;
        report_(number, what + " has no " + name, pos);
        return nullptr;
    }

    // Both limits are allowed values. A null attribute passes, since Required has already reported
    // it.
    void NumberIn(const Attr* a, long low, long high, const char* number) {
        if (!a) return;
        const auto n = Number(a->value);
        if (!n || *n < low || *n > high)
            report_(number,
                    a->name + "=" + a->value.text + " is not a number from " + std::to_string(low) +
                        " to " + std::to_string(high),
                    a->value.pos);
    }

    void Quoted(const Attr* a, const char* number) {
        if (a && a->value.kind != Value::kQuoted)
            report_(number, a->name + " needs a quoted text", a->value.pos);
    }

    void YesNo(const Attr* a, const char* number) {
        if (!a) return;
        const std::string v = Lower(a->value.text);
        if (a->value.kind == Value::kList || (v != "yes" && v != "no"))
            report_(number, a->name + " must be yes or no", a->value.pos);
    }

    void Header(const Item& item) {
        auto attrs = ByName(item.attrs, "DW02");
        NumberIn(Required(attrs, "units", "DW02", "the datawindow header", item.pos), 0, 3, "DW02");
        NumberIn(Required(attrs, "processing", "DW02", "the datawindow header", item.pos), 0, 9,
                 "DW02");
        // The count comes first because operator[] would insert a null pointer for a name that is
        // absent.
        if (attrs.count("color")) NumberIn(attrs["color"], 0, 0x7fffffff, "DW02");
        *object_ += "datawindow\n";
    }

    // Works in a needed order: the columns first, then the retrieve statement, which is compared
    // with them, then update, which is compared with the tables that the statement named.
    void Table(const Item& item, std::string* object) {
        auto attrs = ByName(item.attrs, "DW03");
        std::set<std::string> names;
        // Goes through the list itself, as ByName leaves out the repeated "column" attributes.
        // Their order here sets their ids.
        for (const Attr& a : item.attrs) {
            if (Lower(a.name) != "column") continue;
            if (a.value.kind != Value::kList) {
                report_("DW04", "a column item must be a list in parentheses", a.value.pos);
                continue;
            }
            auto c = ByName(a.value.list, "DW04");
            TableColumn column;
            if (const Attr* type = Required(c, "type", "DW04", "a column item", a.pos))
                if (!IsDataType(type->value.text) || type->value.kind != Value::kBare)
                    report_("DW04", "unknown data type " + type->value.text, type->value.pos);
            // Names are compared with case folded, so "Id" and "id" clash. An invalid name is
            // reported but not entered in the set.
            if (const Attr* name = Required(c, "name", "DW04", "a column item", a.pos)) {
                column.name = name->value.text;
                if (!IsIdentifier(column.name) || name->value.kind != Value::kBare)
                    report_("DW04", "invalid column name " + column.name, name->value.pos);
                else if (!names.insert(Lower(column.name)).second)
                    report_("DW04", "a second column named " + column.name, name->value.pos);
            }
            if (c.count("dbname")) {
                Quoted(c["dbname"], "DW04");
                column.dbname = c["dbname"]->value.text;
            }
            for (const char* key : {"update", "key"})
                if (c.count(key)) YesNo(c[key], "DW04");
            for (const char* key : {"initial", "validation", "validationmsg", "values"})
                if (c.count(key)) Quoted(c[key], "DW04");
            if (c.count("values")) Values(*c["values"]);
            // Added even after errors in it, so that the columns behind it keep their numbers and
            // one fault does not produce wrong id errors further on.
            columns_.push_back(column);
        }
        if (const Attr* retrieve =
                Required(attrs, "retrieve", "DW05", "the table clause", item.pos)) {
            Quoted(retrieve, "DW05");
            Retrieve(*retrieve);
        }
        if (attrs.count("update")) {
            // One match among the selected tables is enough, with case ignored. When the retrieve
            // statement is absent or names no table, the list is empty and update is reported as
            // well.
            const Attr* update = attrs["update"];
            bool known = false;
            for (const std::string& t : retrieveTables_)
                known = known || SameText(t, update->value.text);
            if (!known)
                report_("DW06",
                        "update names " + update->value.text +
                            ", which the retrieve statement does not select from",
                        update->value.pos);
        }
        if (attrs.count("updatewhere")) NumberIn(attrs["updatewhere"], 0, 2, "DW06");
        if (attrs.count("updatekeyinplace")) YesNo(attrs["updatekeyinplace"], "DW06");
        *object += "table " + std::to_string(columns_.size()) + "\n";
        // For columns id and name the text is "table 2", then "  column 1 id" and "  column 2
        // name", each on its own line.
        for (size_t k = 0; k < columns_.size(); ++k)
            *object += "  column " + std::to_string(k + 1) + " " + columns_[k].name + "\n";
    }

    // "display<tab>value/" for every entry.
    void Values(const Attr& a) {
        // In "Yes<tab>Y/No<tab>N/" the slashes are at 5 and 10, so start goes from 0 to 6 to 11,
        // the length, and the loop ends. The last entry needs its slash too. An empty list passes,
        // and the first bad entry ends the check.
        const std::string& t = a.value.text;
        size_t start = 0;
        while (start < t.size()) {
            const size_t slash = t.find('/', start);
            const std::string entry =
                t.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (slash == std::string::npos || entry.find('\t') == std::string::npos) {
                report_("DW04", "an entry of the values list is not \"text<tab>value/\"",
                        a.value.pos);
                return;
            }
            start = slash + 1;
        }
    }

    // PBSELECT( TABLE(NAME="t") COLUMN(NAME="t.c") ... ) with the escapes already resolved.
    void Retrieve(const Attr& a) {
        const std::string& t = a.value.text;
        // The escapes are already resolved, so a place in t no longer matches one in the source;
        // every error here points at the start of the value.
        const Pos pos = a.value.pos;
        size_t i = 0;
        auto blanks = [&] {
            while (i < t.size() && IsBlank(t[i]))
                ++i;
        };
        auto word = [&] {
            std::string w;
            while (i < t.size() && IsWordChar(t[i]))
                w += t[i++];
            return w;
        };
        blanks();
        // The comma expression skips blanks before testing for '(' and runs only when the word
        // matched. The size is tested before t[i] is read.
        if (Lower(word()) != "pbselect" || (blanks(), i >= t.size() || t[i] != '(')) {
            report_("DW05", "the retrieve statement is not a PBSELECT statement", pos);
            return;
        }
        ++i;
        std::vector<std::string> selected;
        for (;;) {
            blanks();
            if (i >= t.size()) {
                report_("DW05", "the parentheses of the retrieve statement do not balance", pos);
                return;
            }
            if (t[i] == ')') {
                ++i;
                break;
            }
            const std::string clause = Lower(word());
            blanks();
            if (clause.empty() || i >= t.size() || t[i] != '(') {
                report_("DW05", "the retrieve statement has a clause without a name or '('", pos);
                return;
            }
            // The clause's inside, up to its matching ')', quotes kept whole.
            const size_t open = ++i;
            int depth = 1;
            bool inQuote = false;
            for (; i < t.size() && depth > 0; ++i) {
                // Parentheses between quotes are text and do not change depth, so a name holding
                // ')' does not end its clause.
                if (t[i] == '"') inQuote = !inQuote;
                if (inQuote) continue;
                if (t[i] == '(') ++depth;
                if (t[i] == ')') --depth;
            }
            // Tested before depth, because an unclosed quote also leaves the clause open and would
            // otherwise be reported as a parenthesis fault.
            if (inQuote) {
                report_("DW05", "a quote in the retrieve statement is never closed", pos);
                return;
            }
            if (depth != 0) {
                report_("DW05", "the parentheses of the retrieve statement do not balance", pos);
                return;
            }
            const std::string inside = t.substr(open, i - 1 - open);
            // Clauses of other kinds are passed over once their parentheses and quotes balance.
            // The name is what stands between the first and the last quote of the clause.
            if (clause == "table" || clause == "column") {
                const size_t q1 = inside.find('"'), q2 = inside.rfind('"');
                std::string name;
                if (Lower(inside).find("name") != std::string::npos && q1 != std::string::npos &&
                    q2 > q1)
                    name = inside.substr(q1 + 1, q2 - q1 - 1);
                if (name.empty()) {
                    report_("DW05", "a " + clause + " of the retrieve statement has no name", pos);
                    continue;
                }
                (clause == "table" ? retrieveTables_ : selected).push_back(name);
            }
        }
        blanks();
        if (i != t.size()) report_("DW05", "text follows the PBSELECT statement", pos);
        if (retrieveTables_.empty())
            report_("DW05", "the retrieve statement selects from no table", pos);
        // Checked after all clauses are read, so a table may be named behind its columns. The last
        // dot divides table from column: "a.b.c" is column c of table a.b. A column without a dot
        // belongs to no known table and is reported.
        for (const std::string& column : selected) {
            const size_t dot = column.rfind('.');
            bool known = false;
            for (const std::string& table : retrieveTables_)
                known =
                    known || (dot != std::string::npos && SameText(column.substr(0, dot), table));
            if (!known)
                report_("DW05",
                        "the retrieve statement selects " + column +
                            " from a table it does not name",
                        pos);
        }
        // With different counts the pairing by position below would report mismatches that merely
        // follow from this one, and could index past the end of columns_.
        if (selected.size() != columns_.size()) {
            report_("DW05",
                    "the retrieve statement selects " + std::to_string(selected.size()) +
                        " columns, the table clause has " + std::to_string(columns_.size()),
                    pos);
            return;
        }
        // The statement's columns must come in the table clause's order. Each may match in two
        // ways: its part behind the last dot equals the column's name, or the whole of it equals
        // the dbname.
        for (size_t k = 0; k < selected.size(); ++k) {
            const size_t dot = selected[k].rfind('.');
            const std::string name =
                dot == std::string::npos ? selected[k] : selected[k].substr(dot + 1);
            if (!SameText(name, columns_[k].name) && !SameText(selected[k], columns_[k].dbname))
                report_("DW05",
                        "the retrieve statement's column " + std::to_string(k + 1) + " is " +
                            selected[k] + ", the table clause's is " + columns_[k].name,
                        pos);
        }
    }

    // What text and column objects share: band, position and size, alignment, border, font.
    void Placed(const Item& item, const std::map<std::string, const Attr*>& attrs,
                const char* number, const std::string& what) {
        if (const Attr* band = Required(attrs, "band", number, what, item.pos))
            if (!kBands.count(Lower(band->value.text)))
                report_(number, "unknown band " + band->value.text, band->value.pos);
        // These four are required; the attributes after them are checked only when present.
        // Negative values are allowed, for sizes as well as positions.
        for (const char* key : {"x", "y", "width", "height"})
            NumberIn(Required(attrs, key, number, what, item.pos), -32768, 32767, number);
        if (attrs.count("alignment")) NumberIn(attrs.at("alignment"), 0, 3, number);
        if (attrs.count("border")) NumberIn(attrs.at("border"), 0, 6, number);
        if (attrs.count("color")) NumberIn(attrs.at("color"), 0, 0x7fffffff, number);
        for (const char* key : {"font.height", "font.weight", "font.pitch", "font.charset",
                                "font.family", "background.mode", "background.color"})
            if (attrs.count(key)) NumberIn(attrs.at(key), -32768, 0x7fffffff, number);
        for (const char* key : {"font.italic", "font.underline", "font.strikethrough"})
            if (attrs.count(key)) NumberIn(attrs.at(key), 0, 1, number);
        if (attrs.count("font.face")) Quoted(attrs.at("font.face"), number);
    }

    void Text(const Item& item) {
        auto attrs = ByName(item.attrs, "DW07");
        Placed(item, attrs, "DW07", "a text object");
        Quoted(Required(attrs, "text", "DW07", "a text object", item.pos), "DW07");
        *object_ += "text\n";
    }

    // Relies on columns_ having been filled by the first pass of Check, so it may stand before the
    // table clause in the source.
    void ColumnObject(const Item& item) {
        auto attrs = ByName(item.attrs, "DW08");
        Placed(item, attrs, "DW08", "a column object");
        const Attr* id = Required(attrs, "id", "DW08", "a column object", item.pos);
        const Attr* name = Required(attrs, "name", "DW08", "a column object", item.pos);
        std::optional<long> n = id ? Number(id->value) : std::nullopt;
        // The lower bound is tested before the cast to size_t, which would turn a negative id into
        // a huge number. Clearing n afterwards keeps the name check below from indexing columns_
        // with it.
        if (id && (!n || *n < 1 || static_cast<size_t>(*n) > columns_.size())) {
            report_("DW08",
                    "id=" + id->value.text + " is no column of the table clause (it has " +
                        std::to_string(columns_.size()) + ")",
                    id->value.pos);
            n.reset();
        }
        if (name && n && !SameText(name->value.text, columns_[size_t(*n - 1)].name))
            report_("DW08",
                    "the column object " + name->value.text + " has id=" + id->value.text +
                        ", which is the table's column " + columns_[size_t(*n - 1)].name,
                    name->value.pos);
        if (attrs.count("tabsequence")) NumberIn(attrs["tabsequence"], 0, 32767, "DW08");
        if (attrs.count("format")) Quoted(attrs["format"], "DW08");
        // Collects the style families used: edit.limit together with ddlb.limit gives two and is
        // an error, while several settings of one family count once. Names with other prefixes,
        // such as font.face, are passed over.
        std::set<std::string> styles;
        for (const auto& [key, attr] : attrs) {
            const size_t dot = key.find('.');
            if (dot == std::string::npos) continue;
            const std::string family = key.substr(0, dot), setting = key.substr(dot + 1);
            if (!kEditStyles.count(family)) continue;
            // edit.name does not count as choosing the edit style, so it may stand beside the
            // settings of another style.
            if (key != "edit.name") styles.insert(family);
            if (kYesNoKeys.count(setting)) YesNo(attr, "DW14");
            if (setting == "case") {
                const std::string v = Lower(attr->value.text);
                if (v != "any" && v != "upper" && v != "lower")
                    report_("DW14", key + " must be any, upper or lower", attr->value.pos);
            }
            if (setting == "limit" || setting == "columns" || setting == "percentwidth")
                NumberIn(attr, 0, 32767, "DW14");
        }
        if (styles.size() > 1)
            report_("DW08", "a column object has more than one edit style", item.pos);
        *object_ += "column " + (id ? id->value.text : std::string("?")) + "\n";
    }

    void Band(const Item& item) {
        auto attrs = ByName(item.attrs, "DW09");
        // The height is the one attribute a band must have; 0 is allowed.
        NumberIn(Required(attrs, "height", "DW09", "the " + item.keyword + " band", item.pos), 0,
                 32767, "DW09");
        *object_ += "band " + item.keyword + "\n";
    }

    Reporter& report_;
    std::string* object_ = nullptr;
    bool tableSeen_ = false;
    std::vector<TableColumn> columns_;
    std::vector<std::string> retrieveTables_;
};

// Counts as Parser::Advance does, so a position at the end agrees with those of the parser.
Pos EndOf(std::string_view source) {
    Pos p;
    for (char c : source) {
        if (c == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

} // namespace

// Runs the parser and the checker over one error list. The checker runs even if the parser stopped
// early, so the list may also name items that the parser did not reach.
CompileResult CompileDataWindow(std::string_view source) {
    CompileResult result;
    Reporter report(&result.errors);
    Parser parser(source, report);
    const std::optional<long> release = parser.Release();
    const std::vector<Item> items = parser.Items();
    // A release without a number has already been reported, so the "?" does not reach a caller:
    // the object is handed over only when there are no errors.
    std::string object =
        "release " + (release ? std::to_string(*release) : std::string("?")) + "\n";
    Checker(report).Check(items, EndOf(source), &object);
    if (result.errors.empty()) result.object = std::move(object);
    return result;
}

// Looks at the first and the last line only; what stands between them is not checked. For the
// entry kadmoapp the source must begin with "application kadmoapp" and end with "end application",
// letter case ignored.
CompileResult CompileApplication(std::string_view source, std::string_view entryName) {
    CompileResult result;
    std::string_view text = source;
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // Without a newline firstEnd is npos and the whole text is the first line. A carriage return
    // before the newline is removed, so both kinds of line ending compare equal.
    const size_t firstEnd = text.find('\n');
    std::string first(text.substr(0, firstEnd));
    if (!first.empty() && first.back() == '\r') first.pop_back();
    if (!SameText(first, "application " + std::string(entryName)))
        result.errors.push_back(
            {"AP01", "the first line is not \"application " + std::string(entryName) + "\"", 1, 1});
    const size_t lastStart = text.rfind('\n');
    const std::string_view last =
        lastStart == std::string_view::npos ? text : text.substr(lastStart + 1);
    // A text of a single line has no separate last line, so it is refused here whatever it says.
    // Trailing blanks were removed above, so line breaks after the last line do no harm.
    if (firstEnd == std::string_view::npos || !SameText(last, "end application")) {
        // Measured on the trimmed text, so the error names the last line with something on it, not
        // an empty one behind it.
        const Pos end = EndOf(text);
        result.errors.push_back({"AP02", "the last line is not \"end application\"", end.line, 1});
    }
    if (result.errors.empty()) result.object = "application " + std::string(entryName) + "\n";
    return result;
}

} // namespace orca
