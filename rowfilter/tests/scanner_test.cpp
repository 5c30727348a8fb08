// The words of filter texts: type lines, the case rules of keywords, longest match, and the
// lexical messages.
#include "fixture.h"

using FilterScanner = FilterFixture;

TEST_F(FilterScanner, LexicalMessagesDescribeTheTextAfterTheTypeLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"null abc", "Illegal filter expression: no type specified"},
        {"$$$number\n5 abc", "5 abc  is not a legal filter expression for numbers"},
        // Every character of an unknown type line is illegal.
        {"$$$date\nnull", "null  is not a legal filter expression for dates"},
        {"$$$number\r\n5 x", "5 x  is not a legal filter expression for number\rs"},
        {"$$\nnull x", "null x  is not a legal filter expression for s"},
        {"$$$time\nsept", "sept  is not a legal filter expression for times"},
        {"$$$time\nmonth", "month  is not a legal filter expression for times"},
        {"$$$number\n12abc", "12abc  is not a legal filter expression for numbers"},
        {"$$$number\nNot 5", "Not 5  is not a legal filter expression for numbers"},
        {"$$$time\n1/2 MOnday", "1/2 MOnday  is not a legal filter expression for times"},
        {"$$$time\ntoday this WEEK", "today this WEEK  is not a legal filter expression for times"},
        // A type line that does not begin a line is not one.
        {"null $$$number", "Illegal filter expression: no type specified"},
        // A lone double quote is illegal; the words after it are still read.
        {"$$$string\n\" abc", "\" abc  is not a legal filter expression for strings"},
        // A syntax error after a lexical one has the last word.
        {"$$$number\n= abc", "Syntax error"},
        {"$$$time\ntod", "Syntax error at 'to'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Error(c.text), c.message) << c.text;
}

TEST_F(FilterScanner, TheSharedVocabularyNeedsNoTypeLine) {
    HNFILTER isNull = Make("null");
    HNFILTER notNull = Make("NOT NULL");
    EXPECT_EQ(Missing(isNull), 1);
    EXPECT_EQ(Number(isNull, 0), 0);
    EXPECT_EQ(Missing(notNull), 0);
    EXPECT_EQ(Number(notNull, 0), 1);
}

TEST_F(FilterScanner, WordsOfAStringFilter) {
    const struct {
        const char* text;
        const char* passes;
        const char* fails;
    } cases[] = {
        {"$$$stringx", "X", "$$$stringx"},            // a type line, then the word x
        {"$$$string\n$$$stringx", "$$$stringx", "x"}, // the longer bare word wins
        {"$$$string\n=abc", "=ABC", "abc"},
        {"$$$string\n= abc", "abc", "=abc"},
        {"$$$string\n-5", "-5", "5"},
        {"$$$string\nabc!=def", "abc!=def", "abc"},
        {"$$$string\nabc\t", "abc\t", "abc"}, // a tab belongs to the word
        {"$$$string\n(\tabc)", "\tabc", "abc"},
        {"$$$string\n \tabc", "abc", "\tabc"}, // whitespace that begins with a blank is skipped
        {"$$$string\n\n\tabc", "abc", "\tabc"},
        {"$$$string\nAnd", "and", "an"},
        {"$$$string\nandy", "andy", "and"},
        {"$$$string\nlike", "like", "lik"},
        {"$$$string\n'a\"b'", "a\"b", "ab"},
        {"$$$string\n\"it's\"", "it's", "its"},
        {"$$$string\n!", "!", "?"},
        {"$$$string\n\xC9t\xE9", "\xE9T\xC9", "ete"},
    };
    for (const auto& c : cases) {
        HNFILTER f = Make(c.text);
        EXPECT_EQ(Text(f, c.passes), 1) << c.text << " on " << c.passes;
        EXPECT_EQ(Text(f, c.fails), 0) << c.text << " on " << c.fails;
    }
    EXPECT_EQ(Error("$$$string\nand"), "Syntax error at 'and'");
    EXPECT_EQ(Error("$$$string\n%"), "Syntax error at '%'");
}

TEST_F(FilterScanner, TypeLinesSwitchTheModeAtTheStartOfALine) {
    HNFILTER f = Make("$$$number 5");
    EXPECT_EQ(Number(f, 5), 1);
    HNFILTER switched = Make("$$$time\n$$$number\n= 7");
    EXPECT_EQ(Number(switched, 7), 1);
    EXPECT_EQ(Number(switched, 8), 0);
}

TEST_F(FilterScanner, KeywordsAreAllLowerOrAllUpperCase) {
    for (const char* text :
         {"$$$number\nnot 5", "$$$number\nNOT 5", "$$$number\nIN (1)", "$$$number\nBETWEEN 1 AND 2",
          "$$$number\n= 1 OR = 2", "$$$time\nMonday", "$$$time\nMONDAY", "$$$time\nmon",
          "$$$time\nthis  week", "$$$time\nTHIS\nWEEK", "$$$time\nTODAY",
          "$$$time\nFROM jan TO Feb"})
        Make(text);
}

TEST_F(FilterScanner, AMinusSignDirectlyBeforeDigitsBelongsToTheNumber) {
    EXPECT_EQ(Error("$$$number\n3 -5"), "Syntax error at '-5'");
    EXPECT_EQ(Error("$$$number\n1-2"), "Syntax error at '-2'");
    HNFILTER f = Make("$$$number\n3 - 5");
    EXPECT_EQ(Number(f, -2), 1);
}

// Tokens of up to 511 characters are read wherever the reader's blocks of 512 cut the text;
// a longer one that no longer fits in the buffer ends the scan with an error, never an overrun.
TEST_F(FilterScanner, LongTokens) {
    for (size_t pad : {0u, 1u, 100u, 490u, 500u, 501u, 502u, 511u, 512u, 1000u}) {
        const std::string word(511, 'w');
        HNFILTER f = Make("$$$string\n" + std::string(pad, ' ') + word);
        EXPECT_EQ(Text(f, word.c_str()), 1) << pad;
    }
    for (size_t pad : {0u, 1u, 100u, 502u}) {
        const std::string message =
            Error("$$$string\n" + std::string(pad, ' ') + std::string(1100, 'w'));
        EXPECT_EQ(message.substr(0, 20), "Syntax error at 'www") << pad;
        EXPECT_EQ(message.substr(message.size() - 4), "...'") << pad;
        EXPECT_LE(message.size(), 255u);
    }
    // Long runs of whitespace are tokens too.
    EXPECT_EQ(Error("$$$number\n" + std::string(2000, ' ') + "5").substr(0, 17),
              "Syntax error at '");
}
