// The built-in functions: look-up, argument checks, passing of Errors and nulls by class, and the
// bodies' edge cases.
#include <string>

#include "formula_fixture.h"

namespace {

struct EvalCase {
    const char* text;
    const char* value;
};

TEST(FormulaFunctions, LookUpByExactNameIgnoringCase) {
    EXPECT_STREQ(FindBuiltinFunction("ucase", 5)->Name(), "UCase");
    EXPECT_STREQ(FindBuiltinFunction("DATE", 4)->Name(), "Date");
    EXPECT_STREQ(FindBuiltinFunction("DateTime", 8)->Name(), "DateTime");
    EXPECT_STREQ(FindBuiltinFunction("DateTime", 4)->Name(), "Date");
    EXPECT_EQ(FindBuiltinFunction("Dat", 3), nullptr);
    EXPECT_EQ(FindBuiltinFunction("MonthNam", 8), nullptr);
    EXPECT_STREQ(FindBuiltinFunction("monthnameabr", 12)->Name(), "MonthNameAbr");
    EXPECT_STREQ(BuiltinFunctionName(0), "Sin");
    EXPECT_STREQ(BuiltinFunctionName(45), "Second");
    EXPECT_EQ(BuiltinFunctionName(46), nullptr);
    EXPECT_EQ(BuiltinFunctionName(-1), nullptr);
    EXPECT_STREQ(BuiltinFunctionParams(20), " TEXT?, START?, LENGTH? ");
    EXPECT_STREQ(BuiltinFunctionParams(37), "");
    EXPECT_EQ(FindBuiltinFunction("Mid", 3)->ParamCount(), 3);
    EXPECT_EQ(FindBuiltinFunction("PageNum", 7)->ParamCount(), 0);
}

TEST(FormulaFunctions, TypeChecksByClass) {
    TestSite site;
    const EvalCase cases[] = {
        {"Sin(1, 2)", "error2"},
        {"Mod(1)", "error2"},
        {"Sin(t)", "error1"},
        {"Sin(s)", "Double"},
        {"Sin(1 + \"x\")", "error1"}, // the argument's own error comes first
        {"MakeDate(1, 2, 3)", "Date"},
        {"MakeTime(1, 2, 3)", "Time"},
        {"LCase(d)", "String"}, // text functions take any type
        {"ToNumber(t)", "Double"},
        {"Left(d, 2)", "String"},
        {"Left(t, t)", "error1"},
        {"Mid(1, 2, 3)", "String"},
        {"Mid(t, \"2\", 3)", "error1"},
        {"Replace(1, 2, 3)", "String"},
        {"ToDate(1, 2)", "Date"},
        {"DayOfWeek(dt)", "Double"},
        {"DayOfWeek(tm)", "error1"},
        {"MonthName(d)", "String"},
        {"DaysBetween(d, dt)", "Double"},
        {"DaysBetween(d, 1)", "error1"},
        {"Date()", "Date"},
        {"Date(1, 2)", "Date"}, // the site functions check nothing
        {"Time()", "Time"},
        {"DateTime()", "DateTime"},
        {"RecNum()", "Double"},
        {"ToText(1, \"DD\")", "String"}, // any type converts to DateTime for the check
        {"Hour(dt)", "Double"},
        {"Hour(d)", "error1"},
    };
    for (const EvalCase& c : cases)
        EXPECT_EQ(TypeOf(site, c.text), c.value) << c.text;
}

TEST(FormulaFunctions, NestedCallsAreTypeCheckedOnce) {
    // Each argument's type is found once, so a check takes time in proportion to the formula
    // and not to a power of its nesting depth.
    TestSite site;
    std::string text = "a";
    for (int i = 0; i < 20; ++i)
        text = "Mod(a, " + text + ")";
    Compiled c = Compile(site, text);
    ASSERT_TRUE(c.root) << c.error;
    EXPECT_EQ(site.typeLookups, 21);
    EXPECT_EQ(TypeOf(site, "Mod(1, Left(t, 2))"), "error1");
}

TEST(FormulaFunctions, NumberFunctions) {
    TestSite site;
    const EvalCase cases[] = {
        {"Sign(-0.0)", "Double:0"},
        {"Sign(-3)", "Double:-1"},
        {"Sign(s)", "Double:1"},
        {"Abs(-2.5)", "Double:2.5"},
        {"Sin(0)", "Double:0"},
        {"Cos(0)", "Double:1"},
        {"MakeMoney(3)", "Double:$3.00"},
        {"Round(17, 5)", "Double:15"},
        {"Round(2.25, 0.5)", "Double:2.5"},
        {"Round(5, 0)", "Double:5"},
        {"Round(-2.5, 1)", "Double:-2"},
        {"Trunc(7.9, 0)", "Double:7"},
        {"Trunc(-2.5, 1)", "Double:-3"},
        {"Mod(-7, 3)", "Double:-1"},
        {"Mod(7.5, 2)", "Double:1.5"},
        {"Sin(z)", "null"},
        {"Mod(1, z)", "null"},
        {"Mod(1 / 0, z)", "error4"},
        {"Abs(1, 2)", "error2"}, // a call whose type check failed still evaluates safely
        {"MakeDate(2, 29, 2000)", "Date:02/29/2000"},
        {"MakeDate(3.9, 5.9, 98)", "Date:03/05/1998"},
        {"Year(MakeDate(2, 29, 99))", "error5"}, // 29 February 1999 has no value
        {"Year(MakeDate(1, 1, 1.e300))", "error5"},
        {"Hour(MakeTime(25, 0, 0))", "error0"},
        {"Minute(MakeTime(1, 2, 3))", "ShortInteger:2"},
        {"MakeTime(1.e300, -1.e300, 0) is null", "True/False Value:False"},
    };
    for (const EvalCase& c : cases)
        EXPECT_EQ(Eval(site, c.text), c.value) << c.text;
}

TEST(FormulaFunctions, TextFunctions) {
    TestSite site;
    const EvalCase cases[] = {
        {"LCase(z)", "String:"}, // text functions take a null as an empty text
        {"UCase(t)", "String:ABC"},
        {"LCase(\"AbC\xC9\")", "String:abc\xE9"},
        {"UCase(1.5)", "String:1.5"},
        {"LCase(1 / 0)", "error4"},
        {"Trim(\"  a b \t\")", "String:a b"},
        {"LTrim(\" \xA0x \")", "String:x "},
        {"RTrim(\" x \xFF\")", "String: x"},
        {"InitCap(\"hello wORLD 3rd\")", "String:Hello World 3Rd"},
        {"InitCap(\"o'neil-smith\")", "String:O'Neil-Smith"},
        {"ToNumber(\"$1,234.50\")", "Double:$1,234.50"},
        {"ToNumber(\"(5)\") + 1", "Double:6"},
        {"ToNumber(\"\")", "Double:0"},
        {"Left(\"abc\", 5)", "String:abc"},
        {"Left(\"abc\", -1)", "String:"},
        {"Left(\"abc\", 0)", "String:"},
        {"Right(\"abc\", 2)", "String:bc"},
        {"Right(\"abc\", 9)", "String:abc"},
        {"Right(\"abc\", -2)", "String:"},
        {"Left(t, z)", "null"},
        {"Left(z, 2)", "String:"},
        {"Left(1 / 0, z)", "error4"},
        {"Left(123, 2)", "String:12"},
        {"Left(t, 1.e300)", "String:abc"},
        {"Mid(\"abc\", 4, 1)", "String:"},
        {"Mid(\"abcdef\", 0, 2)", "String:ab"},
        {"Mid(\"abcdef\", 5, 10)", "String:ef"},
        {"Mid(\"abcdef\", 2, -1)", "String:"},
        {"Mid(\"abcdef\", -1.e300, 1.e300)", "String:abcdef"},
        {"Mid(z, 1, 2)", "null"}, // the shared evaluation stops at a null
        {"Replace(\"aaa\", \"aa\", \"b\")", "String:ba"},
        {"Replace(\"abc\", \"\", \"x\")", "String:abc"},
        {"Replace(\"ABC\", \"b\", \"x\")", "String:ABC"},
        {"Replace(z, \"a\", \"b\")", "String:"},
        {"Replace(\"a1a\", 1, z)", "String:aa"},
        {"Replace(t, 1 / 0, z)", "error4"},
    };
    for (const EvalCase& c : cases)
        EXPECT_EQ(Eval(site, c.text), c.value) << c.text;
}

TEST(FormulaFunctions, ReplaceStopsAtTheLongestText) {
    TestSite site;
    site.Set("t", Text(std::string(30000, 'x').c_str()));
    Compiled c = Compile(site, "Replace(t, \"x\", \"yz\")");
    ASSERT_TRUE(c.root);
    CDatum v;
    c.root->Evaluate(v, &site);
    ASSERT_EQ(v.GetType(), DATUM_STRING);
    EXPECT_LE(v.TextLength(), CTextBuilder::kMaxBytes - 1);
    EXPECT_GE(v.TextLength(), CTextBuilder::kMaxBytes - 2);
}

TEST(FormulaFunctions, DateFunctions) {
    TestSite site;
    const EvalCase cases[] = {
        {"YearsBetween(MakeDate(6, 15, 1990), MakeDate(6, 14, 2000))", "Double:9"},
        {"YearsBetween(MakeDate(6, 15, 1990), MakeDate(6, 15, 2000))", "Double:10"},
        {"YearsBetween(MakeDate(6, 15, 2000), MakeDate(6, 20, 1990))", "Double:-9"},
        {"YearsBetween(MakeDate(6, 15, 2000), MakeDate(6, 10, 1990))", "Double:-10"},
        {"DaysBetween(MakeDate(1, 1, 1998), MakeDate(3, 1, 1998))", "Double:59"},
        {"DaysBetween(dt, d)", "Double:0"},
        {"DaysBetween(nd, d)", "error5"},
        {"DaysBetween(z, d)", "null"},
        {"DayOfWeek(dt)", "ShortInteger:5"},
        {"DayOfWeek(nd)", "error5"},
        {"DayOfWeek(tm)", "error5"},
        {"DayOfYear(d)", "ShortInteger:64"},
        {"Quarter(d)", "ShortInteger:1"},
        {"Week(MakeDate(1, 4, 1998))", "ShortInteger:2"},
        {"DayOfMonth(d)", "ShortInteger:5"},
        {"Month(dt)", "ShortInteger:3"},
        {"Year(d)", "ShortInteger:1998"},
        {"MonthName(d)", "String:March"},
        {"MonthNameAbr(d)", "String:Mar"},
        {"DayName(d)", "String:Thursday"},
        {"DayNameAbr(d)", "String:Thu"},
        {"ToText(d, \"DD.MM.YYYY\")", "String:05.03.1998"},
        {"ToText(d, \"dd.mm.yy\")", "String:05.03.98"},
        {"ToText(dt, \"hh24:MI\")", "String:18:30"},
        {"ToText(tm, \"hh:MI AM\")", "String:6:30 PM"},
        {"ToText(5, \"DD\")", "error0"},
        {"ToText(nd, \"DD\")", "error0"},
        {"ToText(z, \"DD\")", "null"},
        {"ToDate(\"5.3.98\", \"dd.mm.yy\")", "Date:03/05/1998"},
        {"Year(ToDate(\"2/30/98\", \"mm/dd/yy\"))", "error5"},
        {"Hour(dt)", "ShortInteger:18"},
        {"Minute(tm)", "ShortInteger:30"},
        {"Second(tm)", "ShortInteger:0"},
        {"Hour(ntm)", "error0"},
        {"Hour(z)", "null"},
        {"PageNum()", "Double:7"},
        {"RecNum()", "Double:42"},
        {"Year(Date()) > 1999", "True/False Value:True"},
        {"Age(MakeDate(1, 1, 1900)) > 100", "True/False Value:True"},
    };
    for (const EvalCase& c : cases)
        EXPECT_EQ(Eval(site, c.text), c.value) << c.text;
}

} // namespace
