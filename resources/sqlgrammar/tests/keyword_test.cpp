// The keyword tables of the dialects and of the model grammar.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "table_parser.h"

namespace {

using tablesparser::KeywordTable;
using tablesparser::ReadKeywords;

const std::vector<WORD> kDialects = {12000, 12001, 12002, 12003, 12004, 12005, 12006,
                                     12007, 12009, 12010, 12013, 12032, 12033, 12034,
                                     12035, 12036, 12037, 12038, 12039, 12040, 12041};

TEST(Keywords, EveryDialectTableIsSortedUpperCaseAndEndsWithTheNameToken) {
    std::set<std::vector<std::string>> distinct;
    for (WORD id : kDialects) {
        SCOPED_TRACE(id);
        KeywordTable t;
        ASSERT_TRUE(ReadKeywords(id, &t));
        EXPECT_EQ(t.otherWord, SQLTAB_SCRIPT_NAME);
        EXPECT_GE(t.order.size(), 51u);
        EXPECT_LE(t.order.size(), 160u);
        EXPECT_TRUE(std::is_sorted(t.order.begin(), t.order.end()));
        for (const std::string& word : t.order) {
            const int token = t.tokens.at(word);
            if (word.rfind("sp_", 0) == 0) {
                EXPECT_EQ(token, SQLTAB_TOK_SYSPROC) << word;
            } else {
                for (char c : word)
                    EXPECT_FALSE(c >= 'a' && c <= 'z') << word;
                EXPECT_GE(token, 325) << word;
                EXPECT_LE(token, 750) << word;
            }
        }
        // The rows every dialect shares.
        EXPECT_EQ(t.tokens.at("ADD"), 407);
        EXPECT_EQ(t.tokens.at("ALTER"), 395);
        EXPECT_EQ(t.tokens.at("AND"), 570);
        EXPECT_EQ(t.tokens.at("ASC"), 325);
        EXPECT_EQ(t.tokens.at("ALL"), 574);
        distinct.insert(t.order);
    }
    EXPECT_GT(distinct.size(), 15u);
    // System procedures where the dialect has them.
    KeywordTable sqlServer, oracle;
    ASSERT_TRUE(ReadKeywords(12000, &sqlServer));
    ASSERT_TRUE(ReadKeywords(12002, &oracle));
    EXPECT_EQ(sqlServer.tokens.count("sp_who"), 1u);
    EXPECT_EQ(oracle.tokens.count("sp_who"), 0u);
    EXPECT_EQ(oracle.tokens.count("VARCHAR2"), 1u);
    EXPECT_EQ(sqlServer.tokens.count("VARCHAR2"), 0u);
}

TEST(Keywords, TheModelTableGivesAbbreviationsTheTokenOfTheirKeyword) {
    KeywordTable t;
    ASSERT_TRUE(ReadKeywords(SQLTAB_MODEL_KEYWORDS, &t));
    EXPECT_EQ(t.order.size(), 136u);
    EXPECT_EQ(t.otherWord, SQLTAB_MODEL_NAME);
    EXPECT_EQ(t.tokens.at("ENDENTITY"), 303);
    EXPECT_EQ(t.tokens.at("ENDE"), 303);
    EXPECT_EQ(t.tokens.at("SHADOW"), 304);
    EXPECT_EQ(t.tokens.at("SHAD"), 304);
    EXPECT_EQ(t.tokens.at("ENTITY"), t.tokens.at("ENT"));
    EXPECT_EQ(t.tokens.at("ATTRIBUTE"), t.tokens.at("ATTR"));
    std::set<int> tokens;
    for (const auto& [word, token] : t.tokens) {
        EXPECT_GT(token, SQLTAB_MODEL_NAME) << word;
        tokens.insert(token);
    }
    EXPECT_LT(tokens.size(), t.order.size()); // shared tokens
}

TEST(Keywords, MissingTablesAreNotFound) {
    KeywordTable t;
    EXPECT_FALSE(ReadKeywords(12008, &t));
    EXPECT_FALSE(ReadKeywords(12042, &t));
}

} // namespace
