// Expressions over a record: the values and lengths of key and filter expressions, and the
// texts the compiler refuses.
#include "engine_fixture.h"
#include "outside/codebase/expression.h"

namespace xbasetest {
namespace {

class Expressions : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        id = engine->Create(path("e.dbf"), {{"NAME", 'C', 10, 0},
                                            {"CITY", 'C', 6, 0},
                                            {"BORN", 'D', 8, 0},
                                            {"SCORE", 'N', 6, 1},
                                            {"OK", 'L', 1, 0}});
        table = engine->Find(id);
        table->BlankPending();
        table->AssignText(1, "  Smith");
        table->AssignText(2, "Oslo");
        table->AssignText(3, "20240131");
        table->AssignLong(4, 42);
        table->AssignChar(5, 'T');
        table->Append();
        table->Top();
    }
    codebase::TableId id = 0;
    codebase::Table* table = nullptr;
};

TEST_P(Expressions, ValuesAndLengths) {
    struct Case {
        const char* text;
        char type;
        int length;
        const char* value; // text, number as %g, or T/F
    };
    const Case cases[] = {
        {"NAME", 'C', 10, "  Smith   "},
        {"e->NAME", 'C', 10, "  Smith   "},
        {"UPPER(CITY)+DTOS(BORN)", 'C', 14, "OSLO  20240131"},
        {"ALLTRIM(NAME)+CITY", 'C', 16, "SmithOslo       "},
        {"NAME-CITY", 'C', 16, "  SmithOslo     "},
        {"LTRIM(NAME)", 'C', 10, "Smith     "},
        {"STR(SCORE,8,2)", 'C', 8, "   42.00"},
        {"STR(SCORE)", 'C', 10, "        42"},
        {"SUBSTR(CITY,2,2)", 'C', 2, "sl"},
        {"LEFT(LOWER(CITY),3)", 'C', 3, "osl"},
        {"SCORE + 1", 'N', 0, "43"},
        {"SCORE > 40 .AND. OK", 'L', 1, "T"},
        {".NOT. OK .OR. CITY = \"Os\"", 'L', 1, "T"},
        {"CITY == \"Os\"", 'L', 1, "F"},
        {"CITY <> 'Bergen'", 'L', 1, "T"},
        {"\"sl\" $ CITY", 'L', 1, "T"},
        {"!DELETED()", 'L', 1, "T"},
        {"RECNO() = 1", 'L', 1, "T"},
        {"VAL(\"12.5\") >= 12.5", 'L', 1, "T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        const auto e = codebase::Expression::Compile(c.text, *table, &why);
        ASSERT_NE(e, nullptr) << why;
        EXPECT_EQ(e->type(), c.type);
        if (c.type == 'C') {
            EXPECT_EQ(e->length(), c.length);
        }
        const codebase::Value v = e->Evaluate(*table);
        if (c.type == 'C') {
            EXPECT_EQ(v.text, c.value);
        } else if (c.type == 'N') {
            EXPECT_EQ(Number(v.number), c.value);
        } else {
            EXPECT_EQ(v.logical ? "T" : "F", std::string(c.value));
        }
    }
}

TEST_P(Expressions, RefusedTexts) {
    for (const char* text :
         {"", "NOSUCH", "UPPER(SCORE)", "NAME +", "(NAME", "NAME = 3", "STR(SCORE, CITY)", "\"open",
          "NAME .AND. OK", "FOO(NAME)", "NAME NAME", "SUBSTR(NAME, 0)"}) {
        SCOPED_TRACE(text);
        std::string why;
        EXPECT_EQ(codebase::Expression::Compile(text, *table, &why), nullptr);
        EXPECT_FALSE(why.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(FoxPro, Expressions, ::testing::Values(codebase::Format::kFoxPro),
                         FormatName);

} // namespace
} // namespace xbasetest
