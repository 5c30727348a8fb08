// The formula scanner: one token per call from a single-byte formula text. Literals, column names
// and function names become nodes here; the first error of a compile is recorded here too.
#include "queryrpt/formula_scanner.h"

#include <cstring>
#include <new>
#include <string>

#include "queryrpt/functions.h"

namespace {

struct ScannerState {
    const char* text = "";
    uint32_t length = 0;
    uint32_t position = 0;
    uint32_t tokenStart = 0;
    bool error = false;
    FORMULA_TOKEN_VALUE value;
};

ScannerState g_scan;

// The next byte as a signed character; 0 at the end of the text, where the position stays.
int ReadByte() {
    if (g_scan.position >= g_scan.length) return 0;
    return static_cast<signed char>(g_scan.text[g_scan.position++]);
}

void PushBack(int c) {
    if (c != 0 && g_scan.position > 0) --g_scan.position;
}

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiLetter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsWordByte(int c) {
    return IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '.';
}

// Offsets of a text no longer than FORMULA_MAX_TEXT fit a range field.
FORMULA_RANGE MakeRange(uint32_t start, uint32_t end) {
    FORMULA_RANGE r;
    r.start = uint16_t(start);
    r.end = uint16_t(end);
    return r;
}

// A word of letters, digits, '_' and '.', after blanks; length 0 at the end of the text.
void ScanWord(uint32_t& start, uint32_t& length) {
    while (g_scan.position < g_scan.length &&
           static_cast<signed char>(g_scan.text[g_scan.position]) < 33)
        ++g_scan.position;
    start = g_scan.position;
    while (g_scan.position < g_scan.length && IsWordByte(g_scan.text[g_scan.position]))
        ++g_scan.position;
    length = g_scan.position - start;
}

int ScanKeyword(uint32_t& start) {
    uint32_t length;
    ScanWord(start, length);
    if (length == 0) return 0;
    return FormulaKeywordToken(g_scan.text + start, length);
}

// Nodes that the scanner cannot allocate end the compile.
int OutOfMemory() {
    return FormulaError("Out of memory.");
}

int ScanName() {
    uint32_t start, length;
    ScanWord(start, length);
    FORMULA_RANGE range = MakeRange(start, start + length);
    if (CBuiltinFunction* function = FindBuiltinFunction(g_scan.text + start, length)) {
        g_scan.value.node = new (std::nothrow) CFunctionNameNode(function, range);
        return g_scan.value.node ? TOK_FUNCTION : OutOfMemory();
    }
    uint16_t column = NO_COLUMN;
    CFormulaContext* context = FormulaCurrentContext();
    if (length > 0 && context && context->site)
        context->site->FindColumnText(column, g_scan.text + start, length, NO_COLUMN);
    if (column == NO_COLUMN) return FormulaError("Unrecognized column or function name");
    g_scan.value.node = new (std::nothrow) CColumnRefNode(column, range);
    return g_scan.value.node ? TOK_COLUMN : OutOfMemory();
}

int ScanBracedColumn() {
    uint32_t start = g_scan.position;
    for (;;) {
        int c = ReadByte();
        if (c == 0) return FormulaError("No closing '}' on data column name");
        if (c == '}') break;
    }
    uint32_t end = g_scan.position - 1;
    uint16_t column = NO_COLUMN;
    CFormulaContext* context = FormulaCurrentContext();
    if (context && context->site)
        context->site->FindColumnText(column, g_scan.text + start, end - start, NO_COLUMN);
    if (column == NO_COLUMN) return FormulaError("Not a column name");
    g_scan.value.node = new (std::nothrow) CColumnRefNode(column, MakeRange(start, end));
    return g_scan.value.node ? TOK_COLUMN : OutOfMemory();
}

int ScanString() {
    uint32_t start = g_scan.position;
    for (;;) {
        int c = ReadByte();
        if (c == 0) return FormulaError("No closing quote on string");
        if (c == '\\') {
            if (ReadByte() == 0) return FormulaError("No closing quote on string");
            continue;
        }
        if (c == '"') break;
    }
    uint32_t end = g_scan.position - 1;
    std::string literal(g_scan.text + start, end - start);
    UnescapeText(literal.data());
    g_scan.value.node =
        new (std::nothrow) CStringConstNode(literal.c_str(), uint32_t(std::strlen(literal.c_str())),
                                            MakeRange(g_scan.tokenStart, g_scan.position));
    return g_scan.value.node ? TOK_STRING : OutOfMemory();
}

int ScanNumber(int first) {
    bool digits = false;
    bool period = first == '.';
    if (IsDigit(first)) {
        digits = true;
        int c;
        while (IsDigit(c = ReadByte())) {
        }
        PushBack(c);
        c = ReadByte();
        if (c == '.')
            period = true;
        else
            PushBack(c);
    }
    if (period) {
        int c;
        while (IsDigit(c = ReadByte()))
            digits = true;
        if (c == 'e' || c == 'E') {
            c = ReadByte();
            if (c == '+' || c == '-') c = ReadByte();
            while (IsDigit(c))
                c = ReadByte();
        }
        PushBack(c);
    }
    if (!digits) return FormulaSyntaxError("Bad number");
    const char* bytes = g_scan.text + g_scan.tokenStart;
    uint32_t count = g_scan.position - g_scan.tokenStart;
    CDatum number = TextToNumber(bytes, int(count), 0);
    double value = DatumAsDouble(number);
    int decimals = number.GetType() == DATUM_DOUBLE ? number.Decimals() : 0;
    bool money = number.GetType() == DATUM_DOUBLE && number.IsMoney();
    g_scan.value.node = new (std::nothrow)
        CNumberConstNode(value, decimals, money, MakeRange(g_scan.tokenStart, g_scan.position));
    return g_scan.value.node ? TOK_NUMBER : OutOfMemory();
}

int ScanWordToken() {
    g_scan.position = g_scan.tokenStart;
    uint32_t wordStart;
    int token = ScanKeyword(wordStart);
    if (token == 0 || token == TOK_NULLWORD) {
        g_scan.position = wordStart;
        return ScanName();
    }
    if (token != TOK_IS) return token;
    uint32_t next;
    int second = ScanKeyword(next);
    if (second == TOK_IN) return TOK_ISIN;
    if (second == TOK_NULLWORD) return TOK_ISNULL;
    if (second == TOK_NOT && ScanKeyword(next) == TOK_NULLWORD) return TOK_ISNOTNULL;
    g_scan.position = wordStart;
    return ScanName();
}

bool EqualsIgnoreCase(const char* word, const char* keyword, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != keyword[i]) return false;
    }
    return true;
}

struct Keyword {
    const char* word;
    int token;
};

const Keyword kKeywords[] = {
    {"or", TOK_OR},
    {"and", TOK_AND},
    {"not", TOK_NOT},
    {"sum", TOK_SUM},
    {"min", TOK_MIN},
    {"max", TOK_MAX},
    {"avg", TOK_AVG},
    {"then", TOK_THEN},
    {"else", TOK_ELSE},
    {"null", TOK_NULLWORD},
    {"count", TOK_COUNT},
    {"contains", TOK_CONTAINS},
    {"groupsum", TOK_GROUPSUM},
    {"groupmin", TOK_GROUPMIN},
    {"groupmax", TOK_GROUPMAX},
    {"groupavg", TOK_GROUPAVG},
    {"reportsum", TOK_REPORTSUM},
    {"reportmin", TOK_REPORTMIN},
    {"reportmax", TOK_REPORTMAX},
    {"reportavg", TOK_REPORTAVG},
    {"groupcount", TOK_GROUPCOUNT},
    {"reportcount", TOK_REPORTCOUNT},
    {"reportcumsum", TOK_REPORTCUMSUM},
    {"reportcummin", TOK_REPORTCUMMIN},
    {"reportcummax", TOK_REPORTCUMMAX},
    {"reportcumavg", TOK_REPORTCUMAVG},
};

} // namespace

int FormulaKeywordToken(const char* word, uint32_t length) {
    if (length < 2 || length > 12) return 0;
    if (length == 2 && !EqualsIgnoreCase(word, "or", 2)) {
        if (word[0] != 'i' && word[0] != 'I') return 0;
        switch (word[1]) {
        case 'f':
        case 'F':
            return TOK_IF;
        case 'n':
        case 'N':
            return TOK_IN;
        case 's':
        case 'S':
            return TOK_IS;
        default:
            return 0;
        }
    }
    for (const Keyword& k : kKeywords) {
        if (std::strlen(k.word) == length && EqualsIgnoreCase(word, k.word, length)) return k.token;
    }
    return 0;
}

void FormulaScanInit(const char* text, uint32_t length) {
    g_scan.text = text;
    g_scan.length = length;
    g_scan.position = 0;
    g_scan.tokenStart = 0;
    g_scan.error = false;
    g_scan.value = FORMULA_TOKEN_VALUE{};
}

const FORMULA_TOKEN_VALUE& FormulaTokenValue() {
    return g_scan.value;
}

int FormulaError(const char* message) {
    CFormulaContext* context = FormulaCurrentContext();
    if (context && !context->error) context->error = message;
    g_scan.error = true;
    return TOK_SCANERROR;
}

int FormulaSyntaxError(const char* message) {
    if (std::strcmp(message, "syntax error") == 0) message = "Input is not a legal expression.";
    return FormulaError(message);
}

int FormulaScan() {
    if (g_scan.error) return TOK_SCANERROR;
    g_scan.value = FORMULA_TOKEN_VALUE{};
    g_scan.tokenStart = g_scan.position;
    int c;
    do {
        c = ReadByte();
        if (c == 0) {
            g_scan.value.offset = g_scan.position;
            return TOK_END;
        }
    } while (c <= 32);
    g_scan.tokenStart = g_scan.position - 1;
    g_scan.value.offset = g_scan.tokenStart;
    if (c == '"') return ScanString();
    if (c == '.' || IsDigit(c)) return ScanNumber(c);
    if (IsAsciiLetter(c) || c == '_') return ScanWordToken();
    if (c == '{') return ScanBracedColumn();
    if (c == '<') {
        int d = ReadByte();
        if (d == '=') return TOK_LE;
        if (d == '>') return TOK_NE;
        PushBack(d);
        return '<';
    }
    if (c == '>') {
        int d = ReadByte();
        if (d == '=') return TOK_GE;
        PushBack(d);
        return '>';
    }
    if (c == '!') {
        int d = ReadByte();
        if (d == '=') return TOK_NE;
        PushBack(d);
        return '!';
    }
    return c;
}
