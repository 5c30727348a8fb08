// The test parser: scanners and the table-driven LALR(1) driver (the classic yacc algorithm:
// action offsets, action and check tables, default reductions with the exception table for the
// states that need a look-ahead, goto offsets for the state after a reduction).
#include "table_parser.h"

#include <cctype>
#include <cstring>

namespace tablesparser {
namespace {

constexpr short kFlag = -1000; // an action offset at or below it: the state only reduces

WORD Word(const BYTE* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

bool IsWordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '#' || c == '$' ||
           c == '@';
}

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '#' || c == '$' ||
           c == '@';
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

int WordToken(const KeywordTable& keywords, const std::string& word) {
    if (auto it = keywords.tokens.find(word); it != keywords.tokens.end()) return it->second;
    if (auto it = keywords.tokens.find(Upper(word)); it != keywords.tokens.end()) return it->second;
    return keywords.otherWord;
}

// The pieces both scanners share: blanks, comments, numbers, quoted texts.
struct Cursor {
    const std::string& text;
    size_t at = 0;
    int line = 1;
    char Peek(size_t ahead = 0) const { return at + ahead < text.size() ? text[at + ahead] : '\0'; }
    void SkipBlanksAndComments() {
        for (;;) {
            const char c = Peek();
            if (c == '\n') {
                ++line;
                ++at;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++at;
            } else if (c == '-' && Peek(1) == '-') {
                while (at < text.size() && text[at] != '\n')
                    ++at;
            } else if (c == '/' && Peek(1) == '*') {
                const size_t end = text.find("*/", at + 2);
                for (size_t i = at; i < std::min(end, text.size()); ++i)
                    if (text[i] == '\n') ++line;
                at = end == std::string::npos ? text.size() : end + 2;
            } else {
                return;
            }
        }
    }
    std::string Number() {
        const size_t start = at;
        while (std::isdigit(static_cast<unsigned char>(Peek())) || Peek() == '.')
            ++at;
        if ((Peek() == 'E' || Peek() == 'e') && std::isdigit(static_cast<unsigned char>(Peek(1)))) {
            ++at;
            while (std::isdigit(static_cast<unsigned char>(Peek())))
                ++at;
        }
        return text.substr(start, at - start);
    }
    // A text between quotes (the quote doubled stands for itself); false when it never ends.
    bool Quoted(char close, std::string* out) {
        ++at;
        for (;;) {
            if (at >= text.size()) return false;
            const char c = text[at++];
            if (c == '\n') ++line;
            if (c == close) {
                if (Peek() == close && close != ']') {
                    out->push_back(close);
                    ++at;
                    continue;
                }
                return true;
            }
            out->push_back(c);
        }
    }
};

} // namespace

bool ReadKeywords(WORD id, KeywordTable* table) {
    const HRSRC res = sqltab_FindResource(nullptr, MAKEINTRESOURCEA(id), RT_RCDATA);
    if (!res) return false;
    const auto* data = static_cast<const BYTE*>(LockResource(sqltab_LoadResource(nullptr, res)));
    const DWORD size = SizeofResource(GetModuleHandleA("sqlgrammar"), res);
    if (!data) return false;
    size_t at = 0;
    for (;;) {
        const void* end = std::memchr(data + at, 0, size - at);
        if (!end) return false;
        const size_t length = static_cast<const BYTE*>(end) - (data + at);
        std::string word(reinterpret_cast<const char*>(data + at), length);
        at += length + 1;
        if (at + 2 > size) return false;
        const int token = Word(data + at);
        at += 2;
        if (word.empty()) {
            table->otherWord = token;
            return at == size;
        }
        table->tokens[word] = token;
        table->order.push_back(word);
    }
}

bool ScanScript(const std::string& text, const KeywordTable& keywords, std::vector<Token>* out,
                std::string* error) {
    Cursor c{text};
    for (;;) {
        c.SkipBlanksAndComments();
        if (c.at >= text.size()) return true;
        const int line = c.line;
        const char ch = c.Peek();
        auto add = [&](int number, std::string t) { out->push_back({number, std::move(t), line}); };
        if (IsWordStart(ch)) {
            const size_t start = c.at++;
            while (IsWordChar(c.Peek()))
                ++c.at;
            const std::string word = text.substr(start, c.at - start);
            if (word[0] == '@')
                add(SQLTAB_TOK_VARIABLE, word);
            else
                add(WordToken(keywords, word), word);
        } else if (std::isdigit(static_cast<unsigned char>(ch)) ||
                   (ch == '.' && std::isdigit(static_cast<unsigned char>(c.Peek(1))))) {
            add(SQLTAB_TOK_NUMBER, c.Number());
        } else if (ch == '\'' || ch == '"' || ch == '[') {
            std::string quoted;
            if (!c.Quoted(ch == '[' ? ']' : ch, &quoted)) {
                *error = "unterminated quote at line " + std::to_string(line);
                return false;
            }
            add(ch == '\'' ? SQLTAB_TOK_STRING : SQLTAB_TOK_QUOTED_IDENT, quoted);
        } else if (ch == '!' && c.Peek(1) == '=') {
            c.at += 2;
            add(SQLTAB_TOK_NE, "!=");
        } else if (ch == '!') {
            const size_t start = c.at;
            while (c.Peek() == '!')
                ++c.at;
            add(SQLTAB_TOK_TERMINATOR, text.substr(start, c.at - start));
        } else {
            struct Punct {
                const char* text;
                int token;
            };
            static const Punct kPunct[] = {
                {"<>", SQLTAB_TOK_NE},     {"<=", SQLTAB_TOK_LE},    {">=", SQLTAB_TOK_GE},
                {"||", SQLTAB_TOK_CONCAT}, {";", SQLTAB_TOK_SEMI},   {",", SQLTAB_TOK_COMMA},
                {"(", SQLTAB_TOK_LPAREN},  {")", SQLTAB_TOK_RPAREN}, {".", SQLTAB_TOK_DOT},
                {":", SQLTAB_TOK_COLON},   {"=", SQLTAB_TOK_EQ},     {"<", SQLTAB_TOK_LT},
                {">", SQLTAB_TOK_GT},      {"+", SQLTAB_TOK_PLUS},   {"-", SQLTAB_TOK_MINUS},
                {"*", SQLTAB_TOK_STAR},    {"/", SQLTAB_TOK_SLASH}};
            bool found = false;
            for (const Punct& p : kPunct)
                if (text.compare(c.at, std::strlen(p.text), p.text) == 0) {
                    c.at += std::strlen(p.text);
                    add(p.token, p.text);
                    found = true;
                    break;
                }
            if (!found) {
                *error = "unexpected character at line " + std::to_string(line);
                return false;
            }
        }
    }
}

bool ScanModel(const std::string& text, const KeywordTable& keywords, std::vector<Token>* out,
               std::string* error) {
    Cursor c{text};
    for (;;) {
        c.SkipBlanksAndComments();
        if (c.at >= text.size()) return true;
        const int line = c.line;
        const char ch = c.Peek();
        auto add = [&](int number, std::string t) { out->push_back({number, std::move(t), line}); };
        if (IsWordStart(ch)) {
            const size_t start = c.at++;
            while (IsWordChar(c.Peek()))
                ++c.at;
            const std::string word = text.substr(start, c.at - start);
            add(WordToken(keywords, word), word);
        } else if (std::isdigit(static_cast<unsigned char>(ch))) {
            add(SQLTAB_TOK_M_NUMBER, c.Number());
        } else if (ch == '"') {
            std::string quoted;
            if (!c.Quoted('"', &quoted)) {
                *error = "unterminated quote at line " + std::to_string(line);
                return false;
            }
            add(SQLTAB_TOK_M_STRING, quoted);
        } else {
            static const std::pair<char, int> kPunct[] = {
                {';', SQLTAB_TOK_M_SEMI},   {',', SQLTAB_TOK_M_COMMA}, {'(', SQLTAB_TOK_M_LPAREN},
                {')', SQLTAB_TOK_M_RPAREN}, {'.', SQLTAB_TOK_M_DOT},   {'=', SQLTAB_TOK_M_EQ},
                {':', SQLTAB_TOK_M_COLON}};
            bool found = false;
            for (const auto& [p, token] : kPunct)
                if (ch == p) {
                    ++c.at;
                    add(token, std::string(1, p));
                    found = true;
                    break;
                }
            if (!found) {
                *error = "unexpected character at line " + std::to_string(line);
                return false;
            }
        }
    }
}

bool LoadGrammar(DWORD directory, int firstToken, sqltab_entry (&list)[9], Tables* t) {
    const short** targets[8] = {&t->exca, &t->act, &t->pact, &t->pgo,
                                &t->r1,   &t->r2,  &t->chk,  &t->def};
    size_t* lengths[8] = {&t->exca_n, &t->act_n, &t->pact_n, &t->pgo_n,
                          &t->r1_n,   &t->r2_n,  &t->chk_n,  &t->def_n};
    for (int i = 0; i < 8; ++i) {
        list[i] = {directory + static_cast<DWORD>(i), targets[i], nullptr};
        // The table's length: the sum of its chunks, read from its directory.
        const HRSRC res = sqltab_FindResource(nullptr, MAKEINTRESOURCEA(directory + i), RT_RCDATA);
        if (!res) return false;
        const auto* dir = static_cast<const BYTE*>(LockResource(sqltab_LoadResource(nullptr, res)));
        size_t bytes = 0;
        for (size_t at = 0; Word(dir + at) != 0; at += 4)
            bytes += Word(dir + at + 2);
        *lengths[i] = bytes / 2;
    }
    list[8] = {0, nullptr, nullptr};
    t->firstToken = firstToken;
    return sqltab_load_resources(list) != nullptr;
}

ParseResult Parse(const Tables& t, const std::vector<Token>& tokens) {
    ParseResult result;
    std::vector<int> stack{0};
    size_t next = 0;
    int symbol = -1; // the look-ahead as a table symbol; -1 none read
    auto at = [](const short* table, size_t n, long i, bool* ok) -> int {
        if (i < 0 || static_cast<size_t>(i) >= n) {
            *ok = false;
            return 0;
        }
        return table[i];
    };
    auto look = [&]() {
        if (symbol < 0)
            symbol = next < tokens.size() ? tokens[next].number - (t.firstToken - 4) : 1;
    };
    bool ok = true;
    for (int steps = 0; steps < 1'000'000 && ok; ++steps) {
        const int state = stack.back();
        int n = at(t.pact, t.pact_n, state, &ok);
        if (n > kFlag) {
            look();
            n += symbol;
            if (n >= 0 && static_cast<size_t>(n) < t.act_n) {
                const int to = t.act[n];
                if (at(t.chk, t.chk_n, to, &ok) == symbol) { // shift
                    stack.push_back(to);
                    ++result.shifts;
                    symbol = -1;
                    ++next;
                    continue;
                }
            }
        }
        n = at(t.def, t.def_n, state, &ok);
        if (n == -2) {
            look();
            size_t x = 0;
            while (x + 1 < t.exca_n && !(t.exca[x] == -1 && t.exca[x + 1] == state))
                x += 2;
            for (x += 2; x + 1 < t.exca_n; x += 2)
                if (t.exca[x] < 0 || t.exca[x] == symbol) break;
            n = at(t.exca, t.exca_n, static_cast<long>(x) + 1, &ok);
            if (n < 0) {
                result.accepted = ok && symbol == 1;
                result.errorToken = next;
                return result;
            }
        }
        if (n == 0) break; // a syntax error
        // Reduce by rule n: pop its length, then go to the state the goto table gives.
        const int length = at(t.r2, t.r2_n, n, &ok);
        if (!ok || length < 0 || static_cast<size_t>(length) >= stack.size()) break;
        stack.resize(stack.size() - static_cast<size_t>(length));
        ++result.reductions;
        const int lhs = at(t.r1, t.r1_n, n, &ok);
        const int g = at(t.pgo, t.pgo_n, lhs, &ok);
        const long j = g + stack.back() + 1;
        int to = 0;
        if (j >= static_cast<long>(t.act_n) ||
            at(t.chk, t.chk_n, at(t.act, t.act_n, j, &ok), &ok) != -lhs)
            to = at(t.act, t.act_n, g, &ok);
        else
            to = t.act[j];
        stack.push_back(to);
    }
    result.errorToken = next;
    return result;
}

} // namespace tablesparser
