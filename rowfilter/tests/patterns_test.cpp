// String patterns: '%' and '_' with escapes, matched without regard to case, with the search
// resuming at later occurrences when the rest of the pattern fails.
#include "fixture.h"

using FilterPatterns = FilterFixture;

namespace {
struct Case {
    const char* pattern;
    std::vector<const char*> passes, fails;
};
} // namespace

TEST_F(FilterPatterns, Matching) {
    const Case cases[] = {
        {"abcdef", {"ABCdef"}, {"ABCde", "ABCdefg"}},
        {"abc", {"abc"}, {"ABCdef"}},
        {"abc%", {"ABCdef", "abc"}, {"ab", "xabc"}},
        {"%DEF", {"ABCdef", "def"}, {"defx"}},
        {"%cd%", {"ABCdef", "cd"}, {"c d"}},
        {"a_c%", {"ABCdef", "axc"}, {"ac", "abd"}},
        {"_", {"x"}, {"ABCdef", ""}},
        {"''", {""}, {"ABCdef", " "}},
        {"'%'", {"", "anything"}, {}},
        {"_%", {"x", "xyz"}, {""}},
        {"%ab_", {"xabyab1", "xaby", "ab1"}, {"xab", "ab"}},
        {"%b%d", {"abcd", "bd"}, {"adcb"}},
        {"%abc%", {"xABC", "ABCx"}, {"xAB"}},
        {"%aa%aab", {"aaaab", "aaxaab"}, {"aab", "aaab"}},
        {"%a_c%a", {"abcxa", "xxaxcxxa"}, {"abca?", "ac a"}},
        {"50\\%", {"50%"}, {"500", "50"}},
        {"a\\_b", {"a_b"}, {"axb"}},
        {"abc\\", {"abc"}, {"abc\\"}},
        {"'\\'", {""}, {"\\"}},
        {"%\\%%", {"100%", "%"}, {"100"}},
        // Letters of code page 1252 fold too.
        {"%\xE9%", {"CAF\xC9", "caf\xE9"}, {"cafe"}},
        {"\x9A", {"\x8A"}, {"s"}},
    };
    for (const Case& c : cases) {
        HNFILTER f = Make(std::string("$$$string\n") + c.pattern);
        for (const char* item : c.passes)
            EXPECT_EQ(Text(f, item), 1) << c.pattern << " on \"" << item << "\"";
        for (const char* item : c.fails)
            EXPECT_EQ(Text(f, item), 0) << c.pattern << " on \"" << item << "\"";
    }
}

// The search resumes whenever a later test of its pattern fails, also when the pattern is
// negated or another condition follows an "or".
TEST_F(FilterPatterns, BacktrackingDoesNotDependOnWhatFollowsThePattern) {
    const Case cases[] = {
        {"not %ab_", {"xab", "xyz"}, {"xabyab1", "xaby"}},
        {"%ab_ or zzz", {"xabyab1", "zzz"}, {"xab"}},
        {"%ab_ and %1", {"xabyab1"}, {"xabyab2"}},
        {"'%' or abc", {"xyz", ""}, {}},
        {"not '%'", {}, {"xyz", ""}},
    };
    for (const Case& c : cases) {
        HNFILTER f = Make(std::string("$$$string\n") + c.pattern);
        for (const char* item : c.passes)
            EXPECT_EQ(Text(f, item), 1) << c.pattern << " on \"" << item << "\"";
        for (const char* item : c.fails)
            EXPECT_EQ(Text(f, item), 0) << c.pattern << " on \"" << item << "\"";
    }
}

TEST_F(FilterPatterns, MissingItemsAndNullTexts) {
    HNFILTER plain = Make("$$$string\nabc");
    HNFILTER negated = Make("$$$string\nnot abc");
    HNFILTER any = Make("$$$string\n'%'");
    HNFILTER null = Make("$$$string\nnull");
    HNFILTER empty = Make("$$$string\n''");
    EXPECT_EQ(Missing(plain), 0);
    EXPECT_EQ(Missing(negated), 1);
    EXPECT_EQ(Missing(any), 1);
    // A null text pointer is a missing item too.
    EXPECT_EQ(Word(plain, 0), 0);
    EXPECT_EQ(Word(negated, 0), 1);
    EXPECT_EQ(Word(null, 0), 1);
    EXPECT_EQ(Word(empty, 0), 0);
    EXPECT_EQ(Text(null, ""), 0);
}

TEST_F(FilterPatterns, InvalidPatterns) {
    EXPECT_EQ(Error("$$$string\n%%x"), "Invalid string pattern '%%x'");
    EXPECT_EQ(Error("$$$string\na or %_x"), "Invalid string pattern '%_x'");
    EXPECT_EQ(Error("$$$string\nx%_"), "Invalid string pattern 'x%_'");
    // A long pattern is quoted shortened so the message stays whole.
    const std::string message = Error("$$$string\n%%" + std::string(400, 'p'));
    EXPECT_EQ(message.size(), 255u);
    EXPECT_EQ(message.substr(0, 26), "Invalid string pattern '%%");
    EXPECT_EQ(message.substr(message.size() - 4), "...'");
}

// Pieces longer than a byte can count: the search still finds them and always moves on.
TEST_F(FilterPatterns, LongPieces) {
    const std::string piece = std::string(299, 'a') + "b";
    HNFILTER f = Make("$$$string\n%" + piece + "%");
    const std::string hit = std::string(400, 'a') + "b";
    const std::string miss = std::string(400, 'a') + "c" + std::string(300, 'a');
    EXPECT_EQ(Text(f, hit.c_str()), 1);
    EXPECT_EQ(Text(f, miss.c_str()), 0);
    const std::string runs = std::string(255, 'x') + piece;
    HNFILTER g = Make("$$$string\n%" + std::string(255, 'x') + "%");
    EXPECT_EQ(Text(g, runs.c_str()), 1);
    EXPECT_EQ(Text(g, piece.c_str()), 0);
}

// Backtracking resumes only the nearest search and stops when a search runs out, so patterns
// with many runs stay linear in the text.
TEST_F(FilterPatterns, ManyRunsOnALongText) {
    HNFILTER f = Make("$$$string\n%a%a%a%a%a%b");
    HNFILTER g = Make("$$$string\n%a_%a_%a%ab");
    const std::string as(20000, 'a');
    EXPECT_EQ(Text(f, as.c_str()), 0);
    EXPECT_EQ(Text(g, as.c_str()), 0);
    EXPECT_EQ(Text(f, (as + "b").c_str()), 1);
    EXPECT_EQ(Text(g, (as + "b").c_str()), 1);
}

namespace {
// What a pattern means: the text can be split as the pattern says.
bool Means(const char* p, const char* t) {
    if (!*p) return !*t;
    if (*p == '%') {
        for (const char* rest = t;; ++rest) {
            if (Means(p + 1, rest)) return true;
            if (!*rest) return false;
        }
    }
    return *t && (*p == '_' || *p == *t) && Means(p + 1, t + 1);
}

std::vector<std::string> Words(const std::string& alphabet, size_t maxLength) {
    std::vector<std::string> words{""};
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i].size() < maxLength)
            for (char c : alphabet)
                words.push_back(words[i] + c);
    return words;
}
} // namespace

// Every pattern of up to five pieces over a, b, '%' and '_' against every text of up to six
// letters: the compiled tests agree with what the pattern means, and its negation with the
// opposite.
TEST_F(FilterPatterns, AgreeWithTheMeaningOfEveryShortPattern) {
    const std::vector<std::string> texts = Words("ab", 6);
    for (const std::string& pattern : Words("ab%_", 5)) {
        if (pattern.empty()) continue;
        const std::string text = "$$$string\n'" + pattern + "'";
        if (pattern.find("%%") != std::string::npos || pattern.find("%_") != std::string::npos) {
            EXPECT_EQ(Error(text), "Invalid string pattern '" + pattern + "'");
            continue;
        }
        HNFILTER f = HnFilterCreate(text.c_str(), nullptr, 0);
        HNFILTER negated = HnFilterCreate(("$$$string\nnot '" + pattern + "'").c_str(), nullptr, 0);
        ASSERT_TRUE(f && negated) << pattern;
        for (const std::string& item : texts) {
            const int means = Means(pattern.c_str(), item.c_str()) ? 1 : 0;
            ASSERT_EQ(Text(f, item.c_str()), means) << "'" << pattern << "' on \"" << item << "\"";
            ASSERT_EQ(Text(negated, item.c_str()), 1 - means)
                << "not '" << pattern << "' on \"" << item << "\"";
        }
        HnFilterDestroy(f);
        HnFilterDestroy(negated);
    }
}
