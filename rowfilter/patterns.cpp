// String patterns: the pieces of a pattern, the chain of text tests it compiles into, and the
// tests themselves. Letters compare without regard to case, in code page 1252.
#include <array>
#include <cstring>

#include "platform/win/codepage.h"
#include "rowfilter/filter.h"
#include "rowfilter/library_state.h"
#include "rowfilter/test_kinds.h"

namespace rowfilter {
namespace {

// Each character's lower-case form; characters that fold alike compare equal.
const std::array<unsigned char, 256>& Fold() {
    static const std::array<unsigned char, 256> fold = [] {
        std::array<unsigned char, 256> f{};
        for (int c = 0; c < 256; ++c)
            f[c] = platform::ToLower1252(static_cast<unsigned char>(c));
        return f;
    }();
    return fold;
}

bool EqualFolded(const unsigned char* a, const unsigned char* b, size_t n) {
    const auto& fold = Fold();
    for (size_t i = 0; i < n; ++i)
        if (fold[a[i]] != fold[b[i]]) return false;
    return true;
}

const unsigned char* TextOf(ItemWord item) {
    return reinterpret_cast<const unsigned char*>(item);
}

void Advance(TextTest* t, size_t n) {
    t->cursor += n;
    t->remaining -= n;
}

} // namespace

// ---- Pieces and compilation -------------------------------------------------------------------

PatternNode::PatternNode(std::string text) : text_(std::move(text)) {
    if (text_.empty()) return;
    pieces_.push_back({kStart, {}});
    std::string current;
    auto closeText = [&] {
        if (!current.empty()) pieces_.push_back({kText, std::move(current)});
        current.clear();
    };
    for (size_t i = 0; i < text_.size(); ++i) {
        const char c = text_[i];
        if (c == '\\') {
            // The next character is literal; a backslash at the very end is dropped.
            if (i + 1 < text_.size()) current += text_[++i];
        } else if (c == '%' || c == '_') {
            closeText();
            pieces_.push_back({c == '%' ? kAnyRun : kAnyChar, {}});
        } else {
            current += c;
        }
    }
    closeText();
    pieces_.push_back({kEnd, {}});
}

bool PatternNode::Leave(TestArray& tests) {
    if (pieces_.empty()) {
        tests.Append(std::make_unique<EmptyTextTest>(this));
        return true;
    }
    FilterTest* start = tests.Append(std::make_unique<PatternStart>(this));
    const size_t count = pieces_.size();
    auto kind = [&](size_t k) { return k < count ? pieces_[k].kind : 0; };
    TextTest* previous = nullptr;
    SearchTest* lastSearch = nullptr;
    for (size_t i = 0; i < count;) {
        std::unique_ptr<TextTest> test;
        SearchTest* search = nullptr;
        size_t used = 1;
        if (kind(i) == kStart && kind(i + 1) == kText && kind(i + 2) == kEnd) {
            test = std::make_unique<ExactTest>(pieces_[i + 1].text, this);
            used = 3;
        } else if (kind(i) == kAnyRun && kind(i + 1) == kText && kind(i + 2) == kEnd) {
            test = std::make_unique<SuffixTest>(pieces_[i + 1].text, this);
            used = 3;
        } else if (kind(i) == kAnyRun && kind(i + 1) == kText) {
            auto s = std::make_unique<SearchTest>(pieces_[i + 1].text, this);
            search = s.get();
            test = std::move(s);
            used = 2;
        } else if (kind(i) == kAnyChar && kind(i + 1) == kText) {
            test = std::make_unique<SkipPrefixTest>(pieces_[i + 1].text, this);
            used = 2;
        } else if (kind(i) == kAnyRun && kind(i + 1) == kEnd) {
            used = 2;
        } else if (kind(i) == kStart) {
            used = 1;
        } else if (kind(i) == kAnyChar) {
            test = std::make_unique<SkipTest>(1, this);
        } else if (kind(i) == kText) {
            test = std::make_unique<PrefixTest>(pieces_[i].text, this);
        } else if (kind(i) == kEnd) {
            test = std::make_unique<EndTest>(this);
        } else {
            // A '%' directly followed by another '%' or by '_'.
            char message[kMessageSize];
            ComposeQuoted(message, sizeof message, "Invalid string pattern '", text_, "'");
            ReportSemanticError(message);
            return false;
        }
        if (test) {
            // A search that finds no further occurrence ends the pattern: an earlier search
            // moved on would only start it later. Only the tests after a search resume it.
            test->backtrack = search ? nullptr : lastSearch;
            auto* made = static_cast<TextTest*>(tests.Append(std::move(test)));
            if (previous) previous->onTrue = made;
            previous = made;
            if (search) lastSearch = search;
        }
        i += used;
    }
    // A pattern of a lone '%' tests nothing: its start leads to the pattern's own successor, not
    // to whatever test comes next in the array.
    if (!previous) start->leadsToNextTest = false;
    return true;
}

// ---- Stepping ---------------------------------------------------------------------------------

FilterTest* TextTest::Step(ItemWord item, int* result) {
    const bool passed = Test(item);
    // When a test of the pattern fails, the nearest search before it tries its next occurrence
    // first, so the pattern passes whenever the text can be split as the pattern says.
    if (!passed && backtrack && backtrack->Resume()) return backtrack;
    FilterTest* next = passed ? onTrue : onFalse;
    if (IsTerminal(next)) {
        *result = next ? 1 : 0;
        return nullptr;
    }
    if (next->isTextTest) {
        auto* t = static_cast<TextTest*>(next);
        t->cursor = cursor;
        t->remaining = remaining;
    }
    return next;
}

// ---- Tests ------------------------------------------------------------------------------------

bool PatternStart::Test(ItemWord item) {
    static const unsigned char kEmpty[1] = {0};
    const unsigned char* text = TextOf(item);
    cursor = text ? text : kEmpty;
    remaining = text ? std::strlen(reinterpret_cast<const char*>(text)) : 0;
    return true;
}

bool EmptyTextTest::Test(ItemWord item) {
    const unsigned char* text = TextOf(item);
    return text && *text == 0;
}

bool ExactTest::Test(ItemWord) {
    if (remaining != Length() || !EqualFolded(cursor, Piece(), Length())) return false;
    Advance(this, remaining);
    return true;
}

bool PrefixTest::Test(ItemWord) {
    if (remaining < Length() || !EqualFolded(cursor, Piece(), Length())) return false;
    Advance(this, Length());
    return true;
}

bool SkipPrefixTest::Test(ItemWord) {
    if (remaining < Length() + 1 || !EqualFolded(cursor + 1, Piece(), Length())) return false;
    Advance(this, Length() + 1);
    return true;
}

bool SuffixTest::Test(ItemWord) {
    if (remaining < Length() || !EqualFolded(cursor + remaining - Length(), Piece(), Length()))
        return false;
    Advance(this, remaining);
    return true;
}

bool SkipTest::Test(ItemWord) {
    if (remaining < count_) return false;
    Advance(this, count_);
    return true;
}

SearchTest::SearchTest(std::string piece, FilterNode* origin)
    : PieceTest(std::move(piece), origin) {
    const size_t n = Length();
    shift_.fill(static_cast<uint32_t>(n + 1));
    // From the last character to the first, so that the last occurrence decides; a letter sets
    // the entries of both its cases.
    const auto& fold = Fold();
    for (size_t i = n; i-- > 0;) {
        const unsigned char c = Piece()[i];
        for (int other = 0; other < 256; ++other)
            if (fold[other] == fold[c] && shift_[other] == n + 1)
                shift_[other] = static_cast<uint32_t>(n - i);
    }
}

bool SearchTest::Test(ItemWord) {
    const size_t n = Length();
    while (remaining >= n) {
        if (EqualFolded(cursor, Piece(), n)) {
            lastAt_ = cursor;
            lastRemaining_ = remaining;
            Advance(this, n);
            return true;
        }
        if (remaining == n) break;
        // The character after the window decides how far the window moves.
        Advance(this, shift_[cursor[n]]);
    }
    lastAt_ = nullptr;
    return false;
}

bool SearchTest::Resume() {
    const size_t n = Length();
    if (!lastAt_ || lastRemaining_ <= n) return false;
    const size_t s = shift_[lastAt_[n]];
    if (lastRemaining_ - s < n) return false;
    cursor = lastAt_ + s;
    remaining = lastRemaining_ - s;
    return true;
}

} // namespace rowfilter
