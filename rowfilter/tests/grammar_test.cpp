// The grammar: its messages, precedence and grouping, negation, the parser's stack limit and the
// answers for a missing item.
#include "fixture.h"

using FilterGrammar = FilterFixture;

// Error checks that each text fails to compile and returns its message. The "at" part quotes the
// token where the parse stopped: "in (1,)" stops at the ')' that stands where a number is due,
// while "between 1" simply runs out of text and so has nothing to quote.
TEST_F(FilterGrammar, Messages) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"$$$string\na b", "Syntax error at 'b'"},
        {"$$$number\n=", "Syntax error"},
        {"$$$number\nbetween 1", "Syntax error"},
        {"$$$number\nin ()", "Syntax error at ')'"},
        {"$$$number\nin (1,)", "Syntax error at ')'"},
        {"$$$number\n= not 5", "Syntax error at 'not'"},
        {"$$$time\nfrom today", "Syntax error at 'today'"},
        {"", "Syntax error"},
        {"$$$string\n!= abc", "The '=' operator is the only valid comparison operator for strings"},
        {"$$$time\n< today", "The '=' operator is the only valid comparison operator for dates"},
        {"$$$number\n!= null", "The '=' operator is the only valid comparison operator for NULL"},
        {"$$$string\n(a or b)", "The comparison operand is not a data item"},
        {"$$$number\n(5)", "The comparison operand is not a data item"},
        {"$$$string\n(not a)", "The comparison operand is not a data item"},
        {"$$$string\na + b", "The arithmetic operand is not a number"},
        {"$$$number\n= -null", "The arithmetic operand is not a number"},
        {"$$$time\n= today - today", "The arithmetic operand is not a number"},
        {"$$$number\nbetween null and 5", "The BETWEEN operands must be numbers"},
        // The first message of the class whose first error came last.
        {"$$$number\n@ 5 5", "Syntax error at '5'"},
        {"$$$string\n!= abc or x \"",
         "!= abc or x \"  is not a legal filter expression for strings"},
        {"$$$number\n(5) or != null", "The comparison operand is not a data item"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Error(c.text), c.message) << c.text;
}

TEST_F(FilterGrammar, EqualsBeforeAStringATimeOrNullChangesNothing) {
    HNFILTER plain = Make("$$$string\nabc");
    HNFILTER equals = Make("$$$string\n= abc");
    HNFILTER grouped = Make("$$$string\n(abc)");
    for (HNFILTER f : {plain, equals, grouped}) {
        EXPECT_EQ(Text(f, "ABC"), 1);
        EXPECT_EQ(Text(f, "abcd"), 0);
    }
    // Null is a test for a missing item, so the number 0, which is present, fails it.
    HNFILTER null = Make("$$$number\n= null");
    EXPECT_EQ(Missing(null), 1);
    EXPECT_EQ(Number(null, 0), 0);
}

// Each row: a filter, the items it passes and the items it fails.
struct Case {
    const char* text;
    std::vector<const char*> passes, fails;
};

// The items are picked so that a wrong grouping changes an answer. In "b% or a% and %c", "bx"
// passes through the left side alone; if "or" bound tighter it would also need to end in c. In
// "not a and b%", "c" fails because "not" covers only the a; over the whole condition it would let
// "c" pass.
TEST_F(FilterGrammar, PrecedenceAndNegationOfStrings) {
    const Case cases[] = {
        {"$$$string\na or b and c", {"a"}, {"b", "c"}},
        {"$$$string\nb% or a% and %c", {"ac", "bx", "bc"}, {"ax", "c"}},
        {"$$$string\nnot a and b%", {"b", "bb"}, {"a", "c"}},
        {"$$$string\nnot a or b", {"b", "c"}, {"a"}},
        {"$$$string\nnot not a", {"a"}, {"b"}},
        {"$$$string\nnot not not a", {"b"}, {"a"}},
        {"$$$string\nnot a and not b", {"c"}, {"a", "b"}},
        {"$$$string\nnot a or not b", {"a", "b", "c"}, {}},
        {"$$$string\n(abc) or x", {"abc", "x"}, {"y"}},
    };
    for (const Case& c : cases) {
        HNFILTER f = Make(c.text);
        for (const char* item : c.passes)
            EXPECT_EQ(Text(f, item), 1) << c.text << " on " << item;
        for (const char* item : c.fails)
            EXPECT_EQ(Text(f, item), 0) << c.text << " on " << item;
    }
}

// Many of the failing numbers are what another grouping would give: "- 1 + 2" is 1 and not -(1 +
// 2) = -3, "1 - 2 - 3" is -4 and not 1 - (2 - 3) = 2, and "2 * 3 + 4 * 5" is 26 and not 2 * (3 +
// 4) * 5 = 70. In "between 1 and 5 and not 3" the first "and" belongs to the range and the second
// joins two conditions, so 3 drops out of 1 to 5.
TEST_F(FilterGrammar, PrecedenceAndNegationOfNumbers) {
    const struct {
        const char* text;
        std::vector<int32_t> passes, fails;
    } cases[] = {
        {"$$$number\nnot not 5", {5}, {4, 6}},
        {"$$$number\nnot not not 5", {4, 6}, {5}},
        {"$$$number\nnot in (1, 2)", {3, 0}, {1, 2}},
        {"$$$number\nnot between 1 and 5", {0, 6}, {1, 3, 5}},
        {"$$$number\nbetween 1 and 5 and not 3", {1, 2, 4, 5}, {0, 3, 6}},
        {"$$$number\n= 5 or = 1 + 2", {3, 5}, {4}},
        {"$$$number\n< 1 + 2", {2}, {3}},
        {"$$$number\n- 1 + 2", {1}, {-3}},
        {"$$$number\n- - 2", {2}, {-2}},
        {"$$$number\n1 - - 2", {3}, {-1}},
        {"$$$number\n1 - 2 - 3", {-4}, {2}},
        {"$$$number\n2 * 3 + 4 * 5", {26}, {70}},
        {"$$$number\n20 / 2 / 5", {2}, {50}},
        {"$$$number\nnot < 5", {5, 6}, {4}},
        {"$$$number\nnot >= 5 and not <= 1", {2, 4}, {1, 5}},
        {"$$$number\nnot = 1 or = 1", {1, 2}, {}},
        {"$$$number\n<> 5", {4, 6}, {5}},
        {"$$$number\nnot null", {0, 5}, {}},
    };
    for (const auto& c : cases) {
        HNFILTER f = Make(c.text);
        for (int32_t item : c.passes)
            EXPECT_EQ(Number(f, item), 1) << c.text << " on " << item;
        for (int32_t item : c.fails)
            EXPECT_EQ(Number(f, item), 0) << c.text << " on " << item;
    }
}

// Missing passes a null item pointer and no buffer, so only the result is checked. Negation turns
// the answer round for strings, lists, ranges, times and null, but a relational comparison answers
// 0 both plain and negated: "< 5" and "not < 5" both fail a missing item. The combined rows follow
// from their parts: "not in (1) and not null" is 1 and 0, hence 0.
TEST_F(FilterGrammar, MissingItemsGetTheConstantResult) {
    const struct {
        const char* text;
        int result;
    } cases[] = {
        {"$$$string\nabc", 0},
        {"null", 1},
        {"not null", 0},
        {"$$$string\nnot abc", 1},
        {"$$$number\n< 5", 0},
        {"$$$number\nnot < 5", 0},
        {"$$$string\n'%'", 1},
        {"$$$string\nnot '%'", 0},
        {"$$$number\n= 7 / 0", 0},
        {"$$$number\nnot between 1 and 2", 1},
        {"$$$number\nnull or < 5", 1},
        {"$$$number\nnot in (1) and not null", 0},
        {"$$$time\nnot today", 1},
        {"$$$string\nnot a and not b", 1},
    };
    for (const auto& c : cases) {
        HNFILTER f = Make(c.text);
        EXPECT_EQ(Missing(f), c.result) << c.text;
    }
}

// The parser's stacks hold 200 entries: deeper nesting is a syntax error, never an overrun.
TEST_F(FilterGrammar, NestingBeyondTheStackIsASyntaxError) {
    // 198 nested "not" still fit on the stack together with what else the parse needs. Their
    // number is even, so they cancel out and the filter passes 5 itself. Two more reach the limit,
    // and the message quotes the token that found no room; a run of 300 minus signs ends the same
    // way.
    std::string nots;
    for (int i = 0; i < 198; ++i)
        nots += "not ";
    HNFILTER f = Make("$$$number\n" + nots + "5");
    EXPECT_EQ(Number(f, 5), 1);
    EXPECT_EQ(Error("$$$number\n" + nots + "not not 5"), "Syntax error at 'not'");
    EXPECT_EQ(Error("$$$number\n" + std::string(300, '-') + "5"), "Syntax error at '-'");
}

// Long chains of operators that group to the left build deep trees; they compile without deep
// recursion.
TEST_F(FilterGrammar, LongChainsCompile) {
    // Unlike the nested "not" above, these chains can be reduced as they are read, so 20000
    // operators pass a parser whose stacks hold 200 entries. The first text accepts the numbers 0
    // to 20000, the second only the sum of 20000 ones.
    std::string ors = "$$$number\n= 0";
    std::string sum = "$$$number\n= 0";
    for (int i = 1; i <= 20000; ++i) {
        ors += " or = " + std::to_string(i);
        sum += " + 1";
    }
    HNFILTER anyOf = Make(ors);
    // 20000 matches just the last alternative and 20001 none, so the whole chain has to be present
    // and linked for both answers to be right.
    EXPECT_EQ(Number(anyOf, 20000), 1);
    EXPECT_EQ(Number(anyOf, 20001), 0);
    HNFILTER total = Make(sum);
    EXPECT_EQ(Number(total, 20000), 1);
}
