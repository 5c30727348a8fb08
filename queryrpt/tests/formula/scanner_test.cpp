// Tokens of the formula scanner, and the literal values and scanner errors seen through a compile.
#include <cstring>
#include <vector>

#include "formula_fixture.h"
#include "queryrpt/formula_scanner.h"

namespace {

// The tokens of a text that holds no column names (nodes made for tokens are freed here).
std::vector<int> Tokens(const char* text) {
    FormulaScanInit(text, uint32_t(std::strlen(text)));
    std::vector<int> tokens;
    for (int i = 0; i < 40; ++i) {
        int token = FormulaScan();
        delete FormulaTokenValue().node;
        tokens.push_back(token);
        if (token == TOK_END || token == TOK_SCANERROR) break;
    }
    return tokens;
}

struct TokenCase {
    const char* text;
    std::vector<int> tokens;
};

TEST(FormulaScanner, TokensOfTexts) {
    const TokenCase cases[] = {
        {"", {TOK_END}},
        {"  \t\r\n ", {TOK_END}},
        {"1<>2", {TOK_NUMBER, TOK_NE, TOK_NUMBER, TOK_END}},
        {"1!=2", {TOK_NUMBER, TOK_NE, TOK_NUMBER, TOK_END}},
        {"1=<2", {TOK_NUMBER, '=', '<', TOK_NUMBER, TOK_END}},
        {"1==2", {TOK_NUMBER, '=', '=', TOK_NUMBER, TOK_END}},
        {"1>=2<=3>4<5",
         {TOK_NUMBER, TOK_GE, TOK_NUMBER, TOK_LE, TOK_NUMBER, '>', TOK_NUMBER, '<', TOK_NUMBER,
          TOK_END}},
        {"! ' ( ) , + - * / &", {'!', '\'', '(', ')', ',', '+', '-', '*', '/', '&', TOK_END}},
        {"IF then ELSE", {TOK_IF, TOK_THEN, TOK_ELSE, TOK_END}},
        {"1 IS   NOT  NULL", {TOK_NUMBER, TOK_ISNOTNULL, TOK_END}},
        {"1 is null is in in", {TOK_NUMBER, TOK_ISNULL, TOK_ISIN, TOK_IN, TOK_END}},
        {"contains Or AND not", {TOK_CONTAINS, TOK_OR, TOK_AND, TOK_NOT, TOK_END}},
        {"GroupSum groupmin GROUPMAX groupavg groupcount",
         {TOK_GROUPSUM, TOK_GROUPMIN, TOK_GROUPMAX, TOK_GROUPAVG, TOK_GROUPCOUNT, TOK_END}},
        {"reportsum reportmin reportmax reportavg reportcount",
         {TOK_REPORTSUM, TOK_REPORTMIN, TOK_REPORTMAX, TOK_REPORTAVG, TOK_REPORTCOUNT, TOK_END}},
        {"reportcumsum reportcummin reportcummax reportcumavg",
         {TOK_REPORTCUMSUM, TOK_REPORTCUMMIN, TOK_REPORTCUMMAX, TOK_REPORTCUMAVG, TOK_END}},
        {"sum min max avg count", {TOK_SUM, TOK_MIN, TOK_MAX, TOK_AVG, TOK_COUNT, TOK_END}},
        // Function names, whatever their case; a prefix of a longer name only at its length.
        {"ucase DATE DateTime month MonthName",
         {TOK_FUNCTION, TOK_FUNCTION, TOK_FUNCTION, TOK_FUNCTION, TOK_FUNCTION, TOK_END}},
        // Numbers: a period with or without digits around it, an exponent only after a period.
        {"1. .5e-3 1.5E+2 12", {TOK_NUMBER, TOK_NUMBER, TOK_NUMBER, TOK_NUMBER, TOK_END}},
        // Bytes from 128 up separate tokens like blanks.
        {"1\xE9"
         "2\xA0"
         "3",
         {TOK_NUMBER, TOK_NUMBER, TOK_NUMBER, TOK_END}},
        {"\"a b\"\"\"", {TOK_STRING, TOK_STRING, TOK_END}},
        // Errors stop the scanner: every later call gives the error token.
        {"1 . 2", {TOK_NUMBER, TOK_SCANERROR}},
        {"\"open", {TOK_SCANERROR}},
        {"{open", {TOK_SCANERROR}},
        {"nosuchname", {TOK_SCANERROR}},
        {"null", {TOK_SCANERROR}},
        {"is 5", {TOK_SCANERROR}},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
    // After an error the scanner keeps answering the error token.
    Tokens("\"open");
    EXPECT_EQ(FormulaScan(), TOK_SCANERROR);
}

TEST(FormulaScanner, TokenValuesAreOffsets) {
    const char* text = "  if 1 <> ( x";
    FormulaScanInit(text, uint32_t(std::strlen(text)));
    EXPECT_EQ(FormulaScan(), TOK_IF);
    EXPECT_EQ(FormulaTokenValue().offset, 2u);
    EXPECT_EQ(FormulaScan(), TOK_NUMBER);
    CExprNode* number = FormulaTokenValue().node;
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->Range().start, 5);
    EXPECT_EQ(number->Range().end, 6);
    delete number;
    EXPECT_EQ(FormulaScan(), TOK_NE);
    EXPECT_EQ(FormulaTokenValue().offset, 7u);
    EXPECT_EQ(FormulaScan(), '(');
    EXPECT_EQ(FormulaTokenValue().offset, 10u);
}

TEST(FormulaScanner, KeywordTableByLength) {
    struct Case {
        const char* word;
        int token;
    } cases[] = {{"If", TOK_IF},
                 {"iN", TOK_IN},
                 {"IS", TOK_IS},
                 {"ix", 0},
                 {"or", TOK_OR},
                 {"x", 0},
                 {"null", TOK_NULLWORD},
                 {"sums", 0},
                 {"reportcounts", 0},
                 {"reportcumavgx", 0},
                 {"GROUPCOUNT", TOK_GROUPCOUNT},
                 {"nul", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(FormulaKeywordToken(c.word, uint32_t(std::strlen(c.word))), c.token) << c.word;
}

TEST(FormulaScanner, LiteralValues) {
    TestSite site;
    struct Case {
        const char* text;
        const char* value;
    } cases[] = {
        {"1.", "Double:1"},
        {".5e-3", "Double:0.0005"},
        {"1.5E+2", "Double:150"},
        {"12.50", "Double:12.5"},
        // A backslash takes the next byte: quote, backslash, and letters other than n, r, t.
        {"\"a\\\"b\\\\c\\q\"", "String:a\"b\\cq"},
        {"\"x\\ty\"", "String:x\ty"},
        {"\"\"", "String:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(site, c.text), c.value) << c.text;
}

TEST(FormulaScanner, NamesAndBracedColumns) {
    TestSite site;
    struct Case {
        const char* text;
        const char* shape;
    } cases[] = {
        {"Date()", "Date()"},       // a built-in name hides the column of that name
        {"{Date}", "Date"},         // which braces reach
        {"{ my col }", " my col "}, // the name between braces is taken as written
        {"cust.name", "cust.name"}, // a bare name may hold periods
        {"A", "a"},                 // column names ignore case (the site's look-up)
        {"{a}+b", "Plus(a,b)"},
    };
    for (const Case& c : cases) {
        Compiled compiled = Compile(site, c.text);
        ASSERT_TRUE(compiled.root) << c.text << ": " << compiled.error;
        EXPECT_EQ(Shape(compiled.root.get(), site), c.shape) << c.text;
    }
}

} // namespace
