// The scanner works on the whole filter text but keeps the bookkeeping of a reader that holds a
// buffer of 1024 characters filled in blocks of 512: a token in progress that no longer fits in
// the buffer is a lexical error, and the scan stops there.
//
// Each rule is matched on its own, giving both how long a token it accepts and how far its
// automaton could still go (the live length); the token is the longest acceptance, the earlier
// rule winning a tie, and the live length says how far the combined automaton reads ahead.
#include "rowfilter/scanner.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "rowfilter/library_state.h"

namespace rowfilter {
namespace {

enum Rule {
    kRuleStringType = 1,
    kRuleNumberType,
    kRuleTimeType,
    kRuleSpace,
    kRuleAnd,
    kRuleOr,
    kRuleNot,
    kRuleNull,
    kRuleEqual,
    kRuleBang,
    kRuleDiamond,
    kRuleLess,
    kRuleGreater,
    kRuleLessEqual,
    kRuleGreaterEqual,
    kRuleSign,
    kRuleDoubleQuoted,
    kRuleSingleQuoted,
    kRuleWord,
    kRuleInteger,
    kRuleIn,
    kRuleBetween,
    kRuleWeekday,
    kRuleMonth,
    kRuleToday,
    kRuleYesterday,
    kRulePeriod,
    kRuleFrom,
    kRuleTo,
    kRuleDateNum,
    kRuleIllegal,
};

struct Literal {
    std::string text;
    int token;
};

// A view of the text from the start of the token; characters past the end read as 0, which no
// rule takes.
struct Input {
    std::string_view s;
    unsigned char At(size_t i) const { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; }
};

bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

size_t CommonPrefix(const Input& in, std::string_view word) {
    size_t n = 0;
    while (n < word.size() && in.At(n) == static_cast<unsigned char>(word[n]))
        ++n;
    return n;
}

// The outcome of one rule: the length it accepts (0 for none), how far it could read, and for
// keyword rules the token of the accepted word.
struct RuleMatch {
    size_t accept = 0;
    size_t live = 0;
    int token = 0;
};

RuleMatch MatchLiterals(const Input& in, const std::vector<Literal>& words) {
    RuleMatch m;
    for (const Literal& w : words) {
        const size_t n = CommonPrefix(in, w.text);
        m.live = std::max(m.live, n);
        if (n == w.text.size() && n > m.accept) {
            m.accept = n;
            m.token = w.token;
        }
    }
    return m;
}

std::vector<Literal> LowerUpper(std::string_view lower, int token) {
    std::string upper(lower);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return {{std::string(lower), token}, {upper, token}};
}

// The names of weekdays and months are also recognised capitalised.
void AddName(std::vector<Literal>* list, std::string_view lower, int token) {
    for (Literal& l : LowerUpper(lower, token))
        list->push_back(std::move(l));
    std::string capital(lower);
    capital[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capital[0])));
    list->push_back({capital, token});
}

struct Vocabulary {
    std::vector<Literal> andWord, orWord, notWord, nullWord, inWord, betweenWord, todayWord,
        yesterdayWord, fromWord, toWord, weekdays, months;

    Vocabulary() {
        andWord = LowerUpper("and", kAnd);
        orWord = LowerUpper("or", kOr);
        notWord = LowerUpper("not", kNot);
        nullWord = LowerUpper("null", kNull);
        inWord = LowerUpper("in", kIn);
        betweenWord = LowerUpper("between", kBetween);
        todayWord = LowerUpper("today", kToday);
        yesterdayWord = LowerUpper("yesterday", kYesterday);
        fromWord = LowerUpper("from", kFrom);
        toWord = LowerUpper("to", kTo);
        const struct {
            const char* name;
            int token;
        } weekdayNames[] = {{"mon", kMonday},       {"monday", kMonday},
                            {"tues", kMonday + 1},  {"tuesday", kMonday + 1},
                            {"wed", kMonday + 2},   {"wednesday", kMonday + 2},
                            {"thurs", kMonday + 3}, {"thursday", kMonday + 3},
                            {"fri", kMonday + 4},   {"friday", kMonday + 4},
                            {"sat", kMonday + 5},   {"saturday", kMonday + 5},
                            {"sun", kSunday},       {"sunday", kSunday}},
          monthNames[] = {
              {"jan", kJanuary},           {"january", kJanuary},       {"feb", kJanuary + 1},
              {"february", kJanuary + 1},  {"march", kJanuary + 2},     {"april", kJanuary + 3},
              {"may", kJanuary + 4},       {"june", kJanuary + 5},      {"july", kJanuary + 6},
              {"aug", kJanuary + 7},       {"august", kJanuary + 7},    {"sep", kJanuary + 8},
              {"september", kJanuary + 8}, {"oct", kJanuary + 9},       {"october", kJanuary + 9},
              {"nov", kJanuary + 10},      {"november", kJanuary + 10}, {"dec", kDecember},
              {"december", kDecember}};
        for (const auto& n : weekdayNames)
            AddName(&weekdays, n.name, n.token);
        for (const auto& n : monthNames)
            AddName(&months, n.name, n.token);
    }
};

const Vocabulary& Words() {
    static const Vocabulary words;
    return words;
}

RuleMatch MatchSpace(const Input& in) {
    size_t n = 0;
    while (IsSpace(in.At(n)))
        ++n;
    return {n, n, 0};
}

RuleMatch MatchText(const Input& in, std::string_view text) {
    const size_t n = CommonPrefix(in, text);
    return {n == text.size() ? n : 0, n, 0};
}

RuleMatch MatchSign(const Input& in) {
    const unsigned char c = in.At(0);
    const bool sign =
        c != 0 && std::string_view("%()*+,-/").find(static_cast<char>(c)) != std::string_view::npos;
    return {sign ? 1u : 0u, sign ? 1u : 0u, static_cast<int>(c)};
}

// A quote, characters other than that quote and a line feed, the quote again.
RuleMatch MatchQuoted(const Input& in, unsigned char quote) {
    if (in.At(0) != quote) return {};
    size_t n = 1;
    while (in.At(n) != 0 && in.At(n) != quote && in.At(n) != '\n')
        ++n;
    if (in.At(n) == quote) return {n + 1, n + 1, 0};
    return {0, n, 0};
}

// One or more characters, none of them blank, line feed, a quote or a parenthesis.
RuleMatch MatchWord(const Input& in) {
    size_t n = 0;
    for (unsigned char c = in.At(0);
         c != 0 && c != ' ' && c != '\n' && c != '"' && c != '\'' && c != '(' && c != ')';
         c = in.At(++n)) {
    }
    return {n, n, 0};
}

// An optional minus sign and one or more digits.
RuleMatch MatchInteger(const Input& in) {
    const size_t sign = in.At(0) == '-' ? 1 : 0;
    size_t n = sign;
    while (IsDigit(in.At(n)))
        ++n;
    return {n > sign ? n : 0, n, 0};
}

// "this" or "last", whitespace, then "week", "month", "quarter" or "year", both words in lower
// case or both in upper case.
RuleMatch MatchPeriod(const Input& in) {
    static const char* const kFirst[2][2] = {{"this", "last"}, {"THIS", "LAST"}};
    static const char* const kSecond[2][4] = {{"week", "month", "quarter", "year"},
                                              {"WEEK", "MONTH", "QUARTER", "YEAR"}};
    RuleMatch m;
    for (int c = 0; c < 2; ++c) {
        for (int f = 0; f < 2; ++f) {
            const std::string_view first = kFirst[c][f];
            const size_t n = CommonPrefix(in, first);
            m.live = std::max(m.live, n);
            if (n < first.size()) continue;
            size_t j = n;
            while (IsSpace(in.At(j)))
                ++j;
            m.live = std::max(m.live, j);
            if (j == n) continue;
            const Input rest{in.s.substr(std::min(j, in.s.size()))};
            for (int p = 0; p < 4; ++p) {
                const std::string_view second = kSecond[c][p];
                const size_t k = CommonPrefix(rest, second);
                m.live = std::max(m.live, j + k);
                if (k == second.size() && j + k > m.accept) {
                    m.accept = j + k;
                    // this week, last week, this month, ... in token order.
                    m.token = kThisWeek + p * 2 + f;
                }
            }
        }
    }
    return m;
}

// The value of a number token as the C library's atol gives it, wrapping around in 32 bits
// instead of overflowing.
int32_t NumberValue(std::string_view s) {
    const bool negative = !s.empty() && s[0] == '-';
    uint32_t v = 0;
    for (size_t i = negative ? 1 : 0; i < s.size(); ++i)
        v = v * 10u + static_cast<uint32_t>(s[i] - '0');
    if (negative) v = 0u - v;
    return static_cast<int32_t>(v);
}

} // namespace

Scanner& TheScanner() {
    static Scanner scanner;
    return scanner;
}

void Scanner::Reset(std::string_view text) {
    text_ = text;
    pos_ = bufStart_ = readEnd_ = 0;
    endReached_ = stopped_ = sawStringType_ = false;
    mode_ = Mode::kInitial;
    current_.clear();
    store_.clear();
}

Scanner::Match Scanner::Longest(size_t* live) const {
    const Input in{text_.substr(pos_)};
    const bool lineStart = pos_ == 0 || text_[pos_ - 1] == '\n';
    Match best;
    *live = 0;
    int bestToken = 0;
    auto consider = [&](int rule, const RuleMatch& m) {
        *live = std::max(*live, m.live);
        if (m.accept > best.length) {
            best.length = m.accept;
            best.rule = rule;
            bestToken = m.token;
        }
    };
    const Vocabulary& w = Words();
    if (lineStart) {
        consider(kRuleStringType, MatchText(in, "$$$string"));
        consider(kRuleNumberType, MatchText(in, "$$$number"));
        consider(kRuleTimeType, MatchText(in, "$$$time"));
    }
    consider(kRuleSpace, MatchSpace(in));
    consider(kRuleAnd, MatchLiterals(in, w.andWord));
    consider(kRuleOr, MatchLiterals(in, w.orWord));
    consider(kRuleNot, MatchLiterals(in, w.notWord));
    consider(kRuleNull, MatchLiterals(in, w.nullWord));
    consider(kRuleEqual, MatchText(in, "="));
    consider(kRuleBang, MatchText(in, "!="));
    consider(kRuleDiamond, MatchText(in, "<>"));
    consider(kRuleLess, MatchText(in, "<"));
    consider(kRuleGreater, MatchText(in, ">"));
    consider(kRuleLessEqual, MatchText(in, "<="));
    consider(kRuleGreaterEqual, MatchText(in, ">="));
    consider(kRuleSign, MatchSign(in));
    switch (mode_) {
    case Mode::kInitial:
        break;
    case Mode::kString:
        consider(kRuleDoubleQuoted, MatchQuoted(in, '"'));
        consider(kRuleSingleQuoted, MatchQuoted(in, '\''));
        consider(kRuleWord, MatchWord(in));
        break;
    case Mode::kNumber:
        consider(kRuleInteger, MatchInteger(in));
        consider(kRuleIn, MatchLiterals(in, w.inWord));
        consider(kRuleBetween, MatchLiterals(in, w.betweenWord));
        break;
    case Mode::kTime:
        consider(kRuleWeekday, MatchLiterals(in, w.weekdays));
        consider(kRuleMonth, MatchLiterals(in, w.months));
        consider(kRuleToday, MatchLiterals(in, w.todayWord));
        consider(kRuleYesterday, MatchLiterals(in, w.yesterdayWord));
        consider(kRulePeriod, MatchPeriod(in));
        consider(kRuleFrom, MatchLiterals(in, w.fromWord));
        consider(kRuleTo, MatchLiterals(in, w.toWord));
        consider(kRuleDateNum, MatchInteger(in));
        break;
    }
    if (!in.s.empty()) consider(kRuleIllegal, {1, 1, 0});
    best.token = bestToken;
    return best;
}

bool Scanner::Fill(size_t live) {
    // The automaton reads one character past the last one it can take.
    const size_t end = pos_ + live + 1;
    while (readEnd_ < end && !endReached_) {
        // Every buffered character has been taken: make room by moving the token in progress
        // to the front of the buffer, unless the buffer is still less than half full.
        if (readEnd_ - bufStart_ >= kTokenLimit) {
            bufStart_ = pos_;
            if (readEnd_ - pos_ >= kTokenLimit && pos_ + live > readEnd_) return false;
        }
        const size_t n = std::min(kBlock, text_.size() - readEnd_);
        if (n == 0)
            endReached_ = true;
        else
            readEnd_ += n;
    }
    return true;
}

int Scanner::Next(TokenValue* value) {
    for (;;) {
        if (stopped_) {
            current_.clear();
            return kEndOfText;
        }
        size_t live = 0;
        const Match m = Longest(&live);
        if (!Fill(live)) {
            // The token grew past what the buffer holds: report it and scan no further.
            current_.assign(text_.substr(pos_, readEnd_ - pos_));
            stopped_ = true;
            ReportLexicalError(text_);
            return kRejected;
        }
        if (m.length == 0) {
            current_.clear();
            return kEndOfText;
        }
        current_.assign(text_.substr(pos_, m.length));
        pos_ += m.length;
        const int token = Act(m, value);
        if (token >= 0) return token;
    }
}

// Runs a rule's action; -1 for the rules that produce no token.
int Scanner::Act(const Match& m, TokenValue* value) {
    switch (m.rule) {
    case kRuleStringType:
        mode_ = Mode::kString;
        sawStringType_ = true;
        return -1;
    case kRuleNumberType:
        mode_ = Mode::kNumber;
        return -1;
    case kRuleTimeType:
        mode_ = Mode::kTime;
        return -1;
    case kRuleSpace:
        return -1;
    case kRuleEqual:
        value->code = kOpEqualCode;
        return kRelOp;
    case kRuleBang:
    case kRuleDiamond:
        value->code = kOpEqualCode + 1;
        return kRelOp;
    case kRuleLess:
        value->code = kOpEqualCode + 2;
        return kRelOp;
    case kRuleGreater:
        value->code = kOpEqualCode + 3;
        return kRelOp;
    case kRuleGreaterEqual:
        value->code = kOpEqualCode + 4;
        return kRelOp;
    case kRuleLessEqual:
        value->code = kOpEqualCode + 5;
        return kRelOp;
    case kRuleDoubleQuoted:
    case kRuleSingleQuoted:
        store_.push_back(current_.substr(1, current_.size() - 2));
        value->text = store_.back().c_str();
        return kString;
    case kRuleWord:
        store_.push_back(current_);
        value->text = store_.back().c_str();
        return kString;
    case kRuleInteger:
        value->number = NumberValue(current_);
        return kInteger;
    case kRuleDateNum:
        value->number = NumberValue(current_);
        return kDateNum;
    case kRuleIllegal:
        ReportLexicalError(text_);
        return -1;
    default:
        // Keywords and signs: the token the rule matched.
        return m.token;
    }
}

} // namespace rowfilter
