// Tree shapes and precedence, flags, first-error messages, the parser's limits, and the freeing
// of half-built trees when a compile fails.
#include <cstring>
#include <string>

#include "formula_fixture.h"

namespace {

constexpr uint16_t Band(uint8_t kind, uint8_t level) {
    return uint16_t(kind | level << 8);
}

struct ShapeCase {
    const char* text;
    const char* shape;
};

TEST(FormulaParser, TreeShapesFollowPrecedence) {
    TestSite site;
    const ShapeCase cases[] = {
        {"", "\"\""},
        {"   ", "\"\""},
        {"1 + 2 * 3", "Plus(1,Times(2,3))"},
        {"(1 + 2) * 3", "Times(Plus(1,2),3)"},
        {"a - b - c", "Minus(Minus(a,b),c)"},
        {"a / b * c", "Times(Div(a,b),c)"},
        {"a <> b", "Not(Eq(a,b))"},
        {"a != b", "Not(Eq(a,b))"},
        {"a >= b", "Not(Less(a,b))"},
        {"a > b", "Less(b,a)"},
        {"a <= b", "Not(Less(b,a))"},
        {"t is in \"xabcx\"", "Contains(\"xabcx\",t)"},
        {"t contains \"b\"", "Contains(t,\"b\")"},
        {"if yes then if no then 1 else 2", "If(yes,If(no,1,2))"},
        {"t & yes or no", "Concat(t,Or(yes,no))"},
        {"yes or no and yes", "Or(yes,And(no,yes))"},
        {"not a = b", "Not(Eq(a,b))"},
        {"not yes and no", "And(Not(yes),no)"},
        {"a = not yes", "Eq(a,Not(yes))"},
        {"a = b is null", "Eq(a,IsNull(b))"},
        {"a + b is null", "IsNull(Plus(a,b))"},
        {"a is not null", "Not(IsNull(a))"},
        {"t contains t is null", "IsNull(Contains(t,t))"},
        {"a < b < c", "Less(Less(a,b),c)"},
        {"-a * b", "Times(Neg(a),b)"},
        {"- -a", "Neg(Neg(a))"},
        {"+a", "a"},
        {"-a is null", "IsNull(Neg(a))"},
        {"if yes then 1 else b + 1", "If(yes,1,Plus(b,1))"},
        {"1 + if yes then 2 else 3 + 4", "Plus(1,If(yes,2,Plus(3,4)))"},
        {"if if yes then no then 1", "If(If(yes,no),1)"},
        {"Mod(if yes then 1 else 2, 3)", "Mod(If(yes,1,2),3)"},
        {"Mod((a), -b)", "Mod(a,Neg(b))"},
        {"ucase(t) & Date()", "Concat(UCase(t),Date())"},
        {"sum(a) + count()", "Plus(Sum[0,run](a),Count[0,run]())"},
        {"groupsum(1)", "Sum[0,run](1)"},
        {"groupsum(1 + a)", "Sum[0,run](Plus(1,a))"},
        {"reportsum(a) / reportcount()", "Div(Sum[0](a),Count[0]())"},
    };
    for (const ShapeCase& c : cases) {
        Compiled compiled = Compile(site, c.text);
        ASSERT_TRUE(compiled.root) << c.text << ": " << compiled.error;
        EXPECT_EQ(Shape(compiled.root.get(), site), c.shape) << c.text;
    }
}

TEST(FormulaParser, AttributeFlags) {
    TestSite site;
    struct Case {
        const char* text;
        uint32_t flags;
    } cases[] = {
        {"", 0},
        {"1 + 2", 0},
        {"1 = 2", FF_BOOLEAN},
        {"Abs(a)", FF_COLUMN},
        {"Date()", FF_SPECIALFUNC},
        {"PageNum() + a", FF_SPECIALFUNC | FF_COLUMN},
        {"yes", FF_COLUMN | FF_BOOLEAN},
        {"sum(a) > 1", FF_AGGREGATE | FF_COLUMN | FF_BOOLEAN},
        {"reportcumsum(1)", FF_AGGREGATE | FF_REPORTAGG},
        {"groupcount()", FF_AGGREGATE | FF_GROUPAGG},
        {"a & 1 = 1", FF_COLUMN}, // Concat of a and a comparison is a String
    };
    for (const auto& c : cases) {
        Compiled compiled = Compile(site, c.text);
        ASSERT_TRUE(compiled.root) << c.text << ": " << compiled.error;
        EXPECT_EQ(compiled.flags, c.flags) << c.text;
    }
}

struct ErrorCase {
    const char* text;
    const char* message;
};

constexpr const char* kIllegal = "Input is not a legal expression.";

TEST(FormulaParser, FirstErrorMessage) {
    TestSite site;
    const ErrorCase cases[] = {
        {"a +", kIllegal},
        {"in", kIllegal},
        {"a b", kIllegal},
        {"Abs(", kIllegal},
        {"Abs", kIllegal},
        {"(a", kIllegal},
        {"a)", kIllegal},
        {"a =< b", kIllegal},
        {"a == b", kIllegal},
        {"'a'", kIllegal},
        {"count(a)", kIllegal},
        {"reportcount(1)", kIllegal},
        {"groupsum(a, b)", kIllegal},
        {"groupsum(\"1\", a)", kIllegal},
        {"groupcount(1 + 1)", kIllegal},
        {"if yes then", kIllegal},
        {"if yes 1", kIllegal},
        {"a is", "Unrecognized column or function name"},
        {"!a", kIllegal},
        {"\"abc", "No closing quote on string"},
        {"\"abc\\", "No closing quote on string"},
        {"\"abc\\\"", "No closing quote on string"},
        {".", "Bad number"},
        {"1 + .e5", "Bad number"},
        {"foo", "Unrecognized column or function name"},
        {"null", "Unrecognized column or function name"},
        {"a is not 5", "Unrecognized column or function name"},
        {"1e5", "Unrecognized column or function name"},
        {"{a", "No closing '}' on data column name"},
        {"{nope}", "Not a column name"},
        {"{ a }", "Not a column name"},
        {"{}", "Not a column name"},
        // The first error of a text is the one reported.
        {"foo + )", "Unrecognized column or function name"},
        {"a + ) + foo", kIllegal},
        {"\"x\" + {nope", "No closing '}' on data column name"},
    };
    for (const ErrorCase& c : cases) {
        Compiled compiled = Compile(site, c.text);
        EXPECT_FALSE(compiled.root) << c.text;
        EXPECT_EQ(compiled.error, c.message) << c.text;
    }
}

TEST(FormulaParser, GroupNumbersCheckedAgainstTheBand) {
    TestSite site;
    site.groups = 3;
    struct Case {
        uint16_t band;
        const char* text;
        const char* outcome; // a shape, or the error message
    } cases[] = {
        {Band(BAND_GROUP, 2), "groupsum(1, a)", "Sum[1](a)"},
        {Band(BAND_GROUP, 2), "groupsum(2, a)", "Sum[2](a)"},
        {Band(BAND_GROUP, 2), "groupsum(3, a)",
         "An expression in an outer group band cannot access inner group band results."},
        {Band(BAND_GROUP, 0), "groupsum(1, a)",
         "An expression in an outer group band cannot access inner group band results."},
        {Band(BAND_DETAIL, 3), "groupsum(1.9, a)", "Sum[1](a)"},
        {Band(BAND_DETAIL, 3), "groupmin(3, a)", "Min[3](a)"},
        {Band(BAND_DETAIL, 3), "groupcount(2)", "Count[2]()"},
        {Band(BAND_DETAIL, 3), "groupsum(4, a)", "Invalid group number specified for group band."},
        {Band(BAND_DETAIL, 3), "groupsum(0, a)", "Invalid group number specified for group band."},
        {Band(BAND_PAGE, 0), "groupsum(1, a)", "Invalid group number specified for group band."},
        {Band(BAND_NONE, 0), "groupavg(1, a)", "Invalid group number specified for group band."},
        {Band(0x81, 3), "groupsum(1, a)", "Invalid group number specified for group band."},
        // The first error stays: the group number is refused before the stray parenthesis.
        {Band(BAND_PAGE, 0), "groupsum(1, a))", "Invalid group number specified for group band."},
    };
    for (const auto& c : cases) {
        Compiled compiled = Compile(site, c.text, c.band);
        std::string outcome = compiled.root ? Shape(compiled.root.get(), site) : compiled.error;
        EXPECT_EQ(outcome, c.outcome) << c.text << " in band " << c.band;
    }
    EXPECT_EQ(site.accumulators.Count(), 0);
}

TEST(FormulaParser, AggregateLevelAndRunningFlagFollowTheBand) {
    TestSite site;
    site.groups = 3;
    struct Case {
        uint16_t band;
        const char* text;
        const char* shape;
    } cases[] = {
        {Band(BAND_GROUP, 2), "groupsum(a) + sum(b) + reportsum(c)",
         "Plus(Plus(Sum[2](a),Sum[2](b)),Sum[0](c))"},
        {Band(BAND_GROUP, 2), "reportcumsum(a) + reportcount()", "Plus(Sum[0,run](a),Count[0]())"},
        {Band(BAND_DETAIL, 3), "groupsum(a) + sum(b)", "Plus(Sum[3](a),Sum[3,run](b))"},
        {Band(BAND_DETAIL, 3), "groupcount() + count()", "Plus(Count[3](),Count[3,run]())"},
        {Band(BAND_PAGE, 0), "groupsum(a) + sum(b)", "Plus(Sum[0,run](a),Sum[0,run](b))"},
        {Band(BAND_NONE, 0), "groupmax(a) + avg(b)", "Plus(Max[0,run](a),Avg[0,run](b))"},
    };
    for (const auto& c : cases) {
        Compiled compiled = Compile(site, c.text, c.band);
        ASSERT_TRUE(compiled.root) << c.text << ": " << compiled.error;
        EXPECT_EQ(Shape(compiled.root.get(), site), c.shape) << c.text;
    }
}

std::string Call(int arguments) {
    std::string text = "Abs(";
    for (int i = 0; i < arguments; ++i)
        text += i ? ",1" : "1";
    return text + ")";
}

// Calls nested `depth` deep, each with one argument waiting before the inner call.
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "Mod(1,";
    text += "1";
    for (int i = 0; i < depth; ++i)
        text += ")";
    return text;
}

TEST(FormulaParser, ArgumentStackHoldsFiftySlots) {
    TestSite site;
    // A call with 49 arguments fills the slots with its mark and passes the parser (its type
    // check then reports the count).
    Compiled full = Compile(site, Call(49));
    ASSERT_TRUE(full.root) << full.error;
    EXPECT_EQ(TypeOf(site, Call(49)), "error2");
    EXPECT_EQ(Compile(site, Call(50)).error, "Too many function arguments.");
    // Nested calls share the slots: a mark and a waiting argument per level.
    EXPECT_TRUE(Compile(site, Nested(24)).root);
    EXPECT_EQ(Compile(site, Nested(25)).error, "Too many function arguments.");
    // Every compile starts with an empty argument stack.
    EXPECT_FALSE(Compile(site, "Mod(1, Mod(1, 2)").root);
    Compiled after = Compile(site, "Mod(7, 4)");
    ASSERT_TRUE(after.root);
    EXPECT_EQ(Shape(after.root.get(), site), "Mod(7,4)");
}

TEST(FormulaParser, StateStackHoldsSixHundredStates) {
    TestSite site;
    auto nest = [](int depth, const char* open, const char* inner, const char* close) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += open;
        text += inner;
        for (int i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    EXPECT_TRUE(Compile(site, nest(550, "(", "1", ")")).root);
    EXPECT_EQ(Compile(site, nest(600, "(", "1", ")")).error, "yacc stack overflow");
    EXPECT_EQ(Compile(site, nest(5000, "(", "1", ")")).error, "yacc stack overflow");
    EXPECT_TRUE(Compile(site, nest(190, "1+(", "1", ")")).root);
    EXPECT_EQ(Compile(site, nest(200, "1+(", "1", ")")).error, "yacc stack overflow");
    EXPECT_EQ(Compile(site, nest(700, "not ", "yes", "")).error, "yacc stack overflow");
    // Left-associative chains reduce as they go and never grow the stack.
    // The longest texts make the deepest trees, which check, evaluate and free without
    // running out of stack.
    for (const char* link : {"&a-1", "+1", "*a"}) {
        std::string chain = "a";
        while (chain.size() + std::strlen(link) <= FORMULA_MAX_TEXT)
            chain += link;
        Compiled c = Compile(site, chain);
        ASSERT_TRUE(c.root) << c.error;
        CDatum v;
        c.root->Evaluate(v, &site);
        EXPECT_TRUE(v.GetType() == DATUM_STRING || v.GetType() == DATUM_DOUBLE) << link;
    }
}

TEST(FormulaParser, FailedCompileFreesEveryNodeOnce) {
    TestSite site;
    site.groups = 2;
    // Each of these builds nodes (and accumulators) before it fails; the sanitizer run checks
    // that each is freed exactly once, and the accumulators leave their list.
    const char* failing[] = {
        "sum(a) +",
        "Mod(sum(a), if yes then {b} else -c",
        "groupsum(1, a) + avg(b))",
        "Abs(1, 2, \"x\" & t",
        "(a + b) * (c",
        "not not yes and",
        "t contains \"x\" is null +",
    };
    for (const char* text : failing) {
        for (uint16_t band : {Band(BAND_DETAIL, 2), Band(BAND_GROUP, 2)}) {
            Compiled c = Compile(site, text, band);
            EXPECT_FALSE(c.root) << text;
            EXPECT_EQ(c.error, kIllegal) << text;
            EXPECT_EQ(site.accumulators.Count(), 0) << text;
        }
    }
    // A group number accepted and released before a later failure is not released again.
    Compiled c = Compile(site, "groupsum(1, a))", Band(BAND_DETAIL, 2));
    EXPECT_FALSE(c.root);
    EXPECT_EQ(c.error, kIllegal);
    c = Compile(site, "groupcount(2) + ", Band(BAND_DETAIL, 2));
    EXPECT_FALSE(c.root);
    EXPECT_EQ(site.accumulators.Count(), 0);
}

TEST(FormulaParser, AccumulatorsLiveAsLongAsTheirNodes) {
    TestSite site;
    {
        Compiled c = Compile(site, "sum(a) + avg(b) + count()");
        ASSERT_TRUE(c.root);
        EXPECT_EQ(site.accumulators.Count(), 3);
    }
    EXPECT_EQ(site.accumulators.Count(), 0);
}

TEST(FormulaParser, TextsBeyondSixteenBitOffsetsAreRefused) {
    TestSite site;
    // The longest text that compiles: a literal whose offsets all fit the ranges.
    std::string longest = "\"" + std::string(FORMULA_MAX_TEXT - 2, 'x') + "\"";
    Compiled c = Compile(site, longest);
    ASSERT_TRUE(c.root) << c.error;
    EXPECT_EQ(c.root->Range().end, FORMULA_MAX_TEXT);
    CDatum v;
    c.root->Evaluate(v, &site);
    EXPECT_EQ(v.TextLength(), int(FORMULA_MAX_TEXT - 2));
    // One byte more, and texts whose offsets would wrap a 16-bit field, are refused.
    for (size_t length : {size_t(FORMULA_MAX_TEXT) + 1, size_t(65536 + 5)}) {
        std::string text = "a+" + std::string(length - 4, ' ') + "+b";
        Compiled refused = Compile(site, text);
        EXPECT_FALSE(refused.root);
        EXPECT_EQ(refused.error, "Formula is too long.");
    }
}

TEST(FormulaParser, CheckFormulaReportsTypeAndMessage) {
    TestSite site;
    struct Case {
        const char* text;
        int valid;
        int32_t type;
        uint32_t attribute;
        const char* message;
    } cases[] = {
        {"", 1, FIELD_STRING, 0, ""},
        {"a + 1", 1, FIELD_DOUBLE, FF_COLUMN, ""},
        {"d", 1, FIELD_DATE, FF_COLUMN, ""},
        {"yes and no", 1, FIELD_BOOLEAN, FF_COLUMN | FF_BOOLEAN, ""},
        {"1 + \"a\"", 0, FIELD_ERROR, 4u | 7u << 16, "\"Cannot convert String to Double.\n\""},
        {"Abs(1, 2)", 0, FIELD_ERROR, 4u | 8u << 16, "\"Function takes 1 parameter.\""},
        {"Mod(1)", 0, FIELD_ERROR, 4u | 5u << 16, "\"Function takes 2 parameters.\""},
        {"tm = d", 0, FIELD_ERROR, 0u | 2u << 16, "\"Cannot convert Date to Time.\n\""},
        {"a +", 0, FIELD_ERROR, 0, "Input is not a legal expression."},
    };
    for (const auto& c : cases) {
        CFormulaContext context(&site);
        std::string message = "stale";
        CExprNode* root = nullptr;
        int32_t type = -5, third = -5;
        uint32_t attribute = 99;
        int valid = CheckFormula(context, c.text, &site, message, &root, &type, &attribute, &third);
        std::unique_ptr<CExprNode> owned(root);
        EXPECT_EQ(valid, c.valid) << c.text;
        EXPECT_EQ(type, c.type) << c.text;
        EXPECT_EQ(attribute, c.attribute) << c.text;
        EXPECT_EQ(message, c.message) << c.text;
        EXPECT_EQ(third, 0);
    }
}

} // namespace
