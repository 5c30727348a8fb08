// The grammar tables drive a parser: sample scripts of several dialects and a model description
// are accepted, broken ones are stopped where they break.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "table_parser.h"

namespace {

using namespace tablesparser;

std::string Read(const std::string& name) {
    std::ifstream in(std::string(SUITE_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class GrammarTables : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(
            LoadGrammar(SQLTAB_SCRIPT_DIRECTORY, SQLTAB_SCRIPT_FIRST_TOKEN, scriptList, &script));
        ASSERT_TRUE(
            LoadGrammar(SQLTAB_MODEL_DIRECTORY, SQLTAB_MODEL_FIRST_TOKEN, modelList, &model));
    }
    void TearDown() override {
        sqltab_discard_resources(scriptList);
        sqltab_discard_resources(modelList);
    }

    ParseResult ParseScript(const std::string& file, WORD dialect, std::vector<Token>* tokens) {
        KeywordTable keywords;
        EXPECT_TRUE(ReadKeywords(dialect, &keywords));
        std::string error;
        EXPECT_TRUE(ScanScript(Read(file), keywords, tokens, &error)) << file << ": " << error;
        return Parse(script, *tokens);
    }

    sqltab_entry scriptList[9];
    sqltab_entry modelList[9];
    Tables script, model;
};

TEST_F(GrammarTables, SampleScriptsOfTheDialectsAreAccepted) {
    struct Case {
        const char* file;
        WORD dialect;
    };
    for (const Case& c :
         {Case{"sqlserver.sql", 12000}, Case{"sqlserver.sql", 12001}, Case{"oracle.sql", 12002},
          Case{"informix.sql", 12003}, Case{"db2.sql", 12004}, Case{"sqlanywhere.sql", 12006},
          Case{"interbase.sql", 12010}}) {
        std::vector<Token> tokens;
        const ParseResult r = ParseScript(c.file, c.dialect, &tokens);
        ASSERT_FALSE(tokens.empty()) << c.file;
        EXPECT_TRUE(r.accepted) << c.file << " stopped at line "
                                << (r.errorToken < tokens.size() ? tokens[r.errorToken].line : -1)
                                << " near \""
                                << (r.errorToken < tokens.size() ? tokens[r.errorToken].text : "")
                                << "\"";
        EXPECT_EQ(r.shifts, static_cast<int>(tokens.size())) << c.file;
        EXPECT_GT(r.reductions, r.shifts / 2) << c.file;
    }
}

TEST_F(GrammarTables, BrokenScriptsStopWhereTheyBreak) {
    struct Case {
        const char* file;
        int line;
        const char* near;
    };
    for (const Case& c :
         {Case{"bad_missing_paren.sql", 3, ";"}, Case{"bad_keyword_order.sql", 2, "ON"}}) {
        std::vector<Token> tokens;
        const ParseResult r = ParseScript(c.file, 12041, &tokens);
        EXPECT_FALSE(r.accepted) << c.file;
        ASSERT_LT(r.errorToken, tokens.size()) << c.file;
        EXPECT_EQ(tokens[r.errorToken].line, c.line) << c.file;
        EXPECT_EQ(tokens[r.errorToken].text, c.near) << c.file;
    }
    // A dialect without a keyword reads it as a name: a script of one dialect may fail in
    // another.
    std::vector<Token> tokens;
    EXPECT_FALSE(ParseScript("oracle.sql", 12000, &tokens).accepted);
}

TEST_F(GrammarTables, EmptyAndTinyScripts) {
    KeywordTable ansi;
    ASSERT_TRUE(ReadKeywords(12041, &ansi));
    struct Case {
        const char* text;
        bool accepted;
    };
    for (const Case& c :
         {Case{"", true}, Case{";", true}, Case{"DROP TABLE t;", true}, Case{"DROP TABLE t", false},
          Case{"CREATE TABLE t (a INT);;", true}, Case{"CREATE TABLE (a INT);", false},
          Case{"GRANT SELECT ON t TO PUBLIC WITH GRANT OPTION;", true},
          Case{"SELECT * FROM t;", false}}) {
        std::vector<Token> tokens;
        std::string error;
        ASSERT_TRUE(ScanScript(c.text, ansi, &tokens, &error)) << c.text;
        EXPECT_EQ(Parse(script, tokens).accepted, c.accepted) << c.text;
    }
}

TEST_F(GrammarTables, AModelDescriptionWithShortKeywordsIsAccepted) {
    KeywordTable keywords;
    ASSERT_TRUE(ReadKeywords(SQLTAB_MODEL_KEYWORDS, &keywords));
    std::vector<Token> tokens;
    std::string error;
    ASSERT_TRUE(ScanModel(Read("model.mdl"), keywords, &tokens, &error)) << error;
    const ParseResult r = Parse(model, tokens);
    EXPECT_TRUE(r.accepted) << "stopped at line "
                            << (r.errorToken < tokens.size() ? tokens[r.errorToken].line : -1)
                            << " near \""
                            << (r.errorToken < tokens.size() ? tokens[r.errorToken].text : "")
                            << "\"";
    // The same model with ENDE in place of ENDENTITY and back parses alike; a model that ends
    // an entity twice does not.
    for (const auto& [text, accepted] : std::vector<std::pair<std::string, bool>>{
             {"MODEL m ENTITY e ENDENTITY ENDMODEL", true},
             {"MOD m ENT e ENDE ENDM", true},
             {"MODEL m ENTITY e ENDE ENDE ENDMODEL", false},
             {"MODEL m SHADOW s TARGET t ENDMODEL;", true},
             {"MODEL m ENTITY e ATTRIBUTE ENDENTITY ENDMODEL", false}}) {
        std::vector<Token> t;
        ASSERT_TRUE(ScanModel(text, keywords, &t, &error));
        EXPECT_EQ(Parse(model, t).accepted, accepted) << text;
    }
}

} // namespace
