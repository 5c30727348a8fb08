// Evaluation: Errors and nulls passed on as values, conversions of the result types, short
// circuits, comparisons and the type rules of the operators.
#include <string>

#include "formula_fixture.h"

namespace {

constexpr const char* kTrue = "True/False Value:True";
constexpr const char* kFalse = "True/False Value:False";

struct EvalCase {
    const char* text;
    const char* value;
};

TEST(FormulaEval, NullsAndErrorsPropagate) {
    TestSite site;
    const EvalCase cases[] = {
        {"z * 2", "null"},
        {"2 - z", "null"},
        {"-z", "null"},
        {"not z", "null"},
        {"z & \"x\"", "String:x"}, // concatenation writes a null as its (empty) text
        {"z is null", kTrue},
        {"z is not null", kFalse},
        {"a is null", kFalse},
        {"10 / 0", "error4"},
        {"10 / 0 is null", kTrue},
        {"10 / (a - 1) + 1", "error4"},
        {"(1 / 0) + z", "error4"}, // the left operand decides first
        {"z + (1 / 0)", "null"},
        {"(1 / 0) & z", "error4"},
        {"z & (1 / 0)", "error4"},
        {"(1 / 0) = z", "error4"},
        {"(1 / 0) contains \"x\"", "error4"},
        {"not (1 / 0 = 1)", "error4"},
        {"if z = 1 then 1 else 2", "Double:2"}, // a comparison with null is false, not null
        {"if (1 / 0) = 1 then 1 else 2", "error4"},
        {"if yes then z else 1", "null"},
        {"if yes then 1 / 0 else 1", "error4"},
        {"Abs(z) is null", kTrue},
        {"\"\" = zs", kTrue}, // an empty text equals a null
        {"\" \" = zs", kFalse},
    };
    for (const EvalCase& c : cases)
        EXPECT_EQ(Eval(site, c.text), c.value) << c.text;
}

TEST(FormulaEval, AndOrShortCircuit) {
    TestSite site;
    const EvalCase cases[] = {
        {"no and (1 / 0 = 1)", kFalse},    {"yes or (1 / 0 = 1)", kTrue},
        {"yes and (1 / 0 = 1)", "error4"}, {"no or (1 / 0 = 1)", "error4"},
        {"yes and a", "Double:1"}, // the right value is given unchanged
        {"no or t", "String:abc"},         {"z and yes", "null"},
        {"(1 / 0 = 1) or yes", "error4"},
    };
    for (const EvalCase& c : cases)
        EXPECT_EQ(Eval(site, c.text), c.value) << c.text;
}

TEST(FormulaEval, IfResultTypes) {
    TestSite site;
    const EvalCase cases[] = {
        {"if no then 1", "Double:0"},
        {"if no then s", "ShortInteger:0"},
        {"if no then l", "LongInteger:0"},
        {"if no then yes", kFalse},
        {"if no then \"s\"", "String:"},
        {"if no then d", "String:"},
        {"if yes then 1 else \"x\"", "String:1"},
        {"if no then 1 else s", "Double:3"},
        {"if yes then s else l", "Double:3"},
        {"if no then d else dt", "DateTime:03/05/1998 6:30:00 PM"},
        {"if yes then d else dt", "DateTime:03/05/1998 12:00:00 AM"},
        {"if yes then t else d", "String:abc"},
        {"if no then t else d", "String:03/05/1998"},
    };
    for (const EvalCase& c : cases)
        EXPECT_EQ(Eval(site, c.text), c.value) << c.text;
}

TEST(FormulaEval, ArithmeticConcatAndComparison) {
    TestSite site;
    const EvalCase cases[] = {
        {"1 + 2 * 3", "Double:7"},
        {"s + 1.5", "Double:4.5"},
        {"l / 8", "Double:12500"},
        {"-a", "Double:-1"},
        {"a & 1", "String:11"},
        {"t & d", "String:abc03/05/1998"},
        {"yes & no", "String:TrueFalse"},
        {"\"abc\" contains \"B\"", kTrue},
        {"\"B\" is in \"abc\"", kTrue},
        {"t contains \"\"", kTrue},
        {"\"ab\" contains \"abc\"", kFalse},
        {"a contains 1", kTrue},
        {"\"abc\" = \"ABC\"", kFalse},
        {"\"abc\" < \"abd\"", kTrue},
        {"1 = s - 2", kTrue},
        {"a < b", kTrue},
        {"a > b", kFalse},
        {"a >= 1", kTrue},
        {"a <= 0", kFalse},
        {"a <> 1", kFalse},
        {"dt = d", kTrue}, // a date and a date-time on the same day
        {"dt > d", kFalse},
        {"tm = d", "error0"},
        {"d < tm", "error0"},
        {"tm = dt", kTrue}, // a time against a date-time compares the times of day
        {"yes = (1 = 1)", kTrue},
    };
    for (const EvalCase& c : cases)
        EXPECT_EQ(Eval(site, c.text), c.value) << c.text;
}

TEST(FormulaEval, ContainsFindsTheNeedleAnywhereInEitherCase) {
    TestSite site;
    const EvalCase cases[] = {
        {"\"xyzABC\" contains \"abc\"", kTrue}, // at the very end
        {"\"aaab\" contains \"aab\"", kTrue},   // after a partial match
        {"\"abcab\" contains \"abd\"", kFalse}, // partial matches only
        {"\"Ab7\" contains \"7\"", kTrue},      // a byte without a capital
        {"\"Ab\" contains \"7\"", kFalse},
        {"\"Caf\xC9 au lait\" contains \"\xE9 AU\"", kTrue}, // code page 1252 capitals
        {"\"caf\xE9\" contains \"\xC9\"", kTrue},
        {"\"cafe\" contains \"\xE9\"", kFalse},
        {"\"\x8A\" contains \"\x9A\"", kTrue}, // S and s with caron
    };
    for (const EvalCase& c : cases)
        EXPECT_EQ(Eval(site, c.text), c.value) << c.text;
}

TEST(FormulaEval, IgnoreCaseFlagOfTheSite) {
    TestSite site;
    site.ignoreCase = true;
    EXPECT_EQ(Eval(site, "\"abc\" = \"ABC\""), kTrue);
    EXPECT_EQ(Eval(site, "\"abc\" < \"ABD\""), kTrue);
    EXPECT_EQ(Eval(site, "\"abc\" contains \"B\""), kTrue);
}

TEST(FormulaEval, TypeRules) {
    TestSite site;
    const EvalCase cases[] = {
        {"1 + s", "Double"},
        {"s + 1.5", "ShortInteger"}, // the left operand's type
        {"l * a", "LongInteger"},
        {"1 + t", "error1"},
        {"d - 1", "error1"},
        {"dt + 1", "error1"},
        {"t & d", "String"},
        {"-s", "ShortInteger"},
        {"-t", "error1"},
        {"not a", "error1"},
        {"a and yes", "error1"},
        {"yes or t", "error1"},
        {"tm = d", "error1"},
        {"d < tm", "error1"},
        {"dt = d", "True/False Value"},
        {"tm < dt", "True/False Value"},
        {"d contains 1", "True/False Value"},
        {"z is null", "True/False Value"},
        {"if a then 1 else 2", "error1"},
        {"if yes then 1 else s", "Double"},
        {"if yes then s else s", "ShortInteger"},
        {"if yes then d else tm", "DateTime"},
        {"if yes then 1 else d", "String"},
        {"if yes then 1 + t else 2", "error1"},
        {"sum(t)", "error1"},
        {"count()", "Double"},
        {"avg(s)", "Double"},
        {"min(d)", "error1"},
    };
    for (const EvalCase& c : cases)
        EXPECT_EQ(TypeOf(site, c.text), c.value) << c.text;
}

TEST(FormulaEval, ErrorRangesPointAtTheOperandAtFault) {
    TestSite site;
    struct Case {
        const char* text;
        int start, end;
    } cases[] = {
        {"1 + \"ab\"", 4, 8},   {"\"ab\" + 1", 0, 4},     {"a + 1 / 0", 8, 9},
        {"not (a + b)", 5, 10}, {"Abs(1, 2 + 3)", 4, 12},
    };
    for (const auto& c : cases) {
        Compiled compiled = Compile(site, c.text);
        ASSERT_TRUE(compiled.root) << c.text;
        CDatum result;
        compiled.root->TypeCheck(result, &site);
        if (!result.IsError()) compiled.root->Evaluate(result, &site);
        ASSERT_TRUE(result.IsError()) << c.text;
        EXPECT_EQ(DatumErrorRange(result).start, c.start) << c.text;
        EXPECT_EQ(DatumErrorRange(result).end, c.end) << c.text;
    }
}

TEST(FormulaEval, LongTextsAreCutNotWrapped) {
    TestSite site;
    site.Set("t", Text(std::string(30000, 'x').c_str()));
    Compiled c = Compile(site, "t & t");
    ASSERT_TRUE(c.root);
    CDatum v;
    c.root->Evaluate(v, &site);
    ASSERT_EQ(v.GetType(), DATUM_STRING);
    EXPECT_EQ(v.TextLength(), CTextBuilder::kMaxBytes - 1);
    EXPECT_EQ(std::string(DatumText(v)), std::string(CTextBuilder::kMaxBytes - 1, 'x'));
}

} // namespace
