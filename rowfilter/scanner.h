// The scanner of filter texts: four modes (initial, string, number, time), switched by type lines
// at the start of a line; the longest token that a rule of the current mode matches, and of rules
// that match equally long the first one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace rowfilter {

// Token codes as the parser expects them; signs are their own character codes.
enum Token : int {
    kEndOfText = 0,
    kInteger = 257,
    kDateNum = 258,
    kString = 259,
    kRelOp = 261,
    kMonday = 262, // to kSunday = 268
    kSunday = 268,
    kJanuary = 269, // to kDecember = 280
    kDecember = 280,
    kToday = 281,
    kYesterday = 282,
    kThisWeek = 283,
    kLastWeek,
    kThisMonth,
    kLastMonth,
    kThisQuarter,
    kLastQuarter,
    kThisYear,
    kLastYear = 290,
    kFrom = 291,
    kTo = 292,
    kIn = 294,
    kBetween = 295,
    kNull = 302,
    kOr = 303,
    kAnd = 304,
    kNot = 305,
    // Handed to the parser after an over-long token: no state accepts it, so the parse ends with
    // a syntax error.
    kRejected = 1023,
};

// The operator code of "=" carried by kRelOp; "!=" and "<>" 297, "<" 298, ">" 299, ">=" 300,
// "<=" 301.
constexpr int kOpEqualCode = 296;

union TokenValue {
    int32_t number;   // kInteger, kDateNum
    int code;         // kRelOp
    const char* text; // kString: the stored copy of the token's text
};

class Scanner {
  public:
    enum class Mode { kInitial, kString, kNumber, kTime };

    // Starts over on a new text: mode initial, nothing buffered, the text preceded by a line feed.
    void Reset(std::string_view text);
    // The next token's code and value; kEndOfText at the end, and again after that.
    int Next(TokenValue* value);
    // The text of the last token matched (empty at the end of the text).
    const std::string& CurrentText() const { return current_; }
    // Whether a "$$$string" type line was met.
    bool SawStringType() const { return sawStringType_; }
    // The texts of the string tokens of this parse; their addresses stay valid until Reset.
    void ClearStore() { store_.clear(); }

    // The largest token that is always read, and the block size of reads.
    static constexpr size_t kTokenLimit = 511;
    static constexpr size_t kBlock = 512;

  private:
    struct Match {
        int rule = 0;
        size_t length = 0;
        int token = 0; // of keyword and sign rules
    };
    Match Longest(size_t* live) const;
    // Emulates the buffered reading of the characters up to `end`; false when the token in
    // progress grew too long to stay in the buffer.
    bool Fill(size_t end);
    int Act(const Match& m, TokenValue* value);

    std::string_view text_;
    size_t pos_ = 0;      // where the next token begins
    size_t bufStart_ = 0; // the text position at the front of the buffer
    size_t readEnd_ = 0;  // the text position after the last character read
    bool endReached_ = false;
    bool stopped_ = false;
    bool sawStringType_ = false;
    Mode mode_ = Mode::kInitial;
    std::string current_;
    std::deque<std::string> store_;
};

Scanner& TheScanner();

} // namespace rowfilter
