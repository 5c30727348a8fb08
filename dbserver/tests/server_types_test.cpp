// The server-type functions, core-library strings, name abbreviation and the suppression lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dbserver/serverproc.h"
#include "dbserver/servertypes.h"
#include "outside/modelcore/appserver.h"

namespace {

std::string Abbreviate(const char* source) {
    char out[64];
    std::memset(out, '#', sizeof out);
    AbbreviateName(source, out, 18, '_', ABBREVIATE_KEEP_ENDS);
    return out;
}

TEST(AbbreviateName, KeepsBothEndsOfEveryWordWithinEighteen) {
    const struct {
        const char* source;
        const char* expected;
    } cases[] = {
        {"CUSTOMER_ORDER_LINE_ITEM", "CUER_ORER_LINE_ITM"},
        {"aaaaaaaaaa_bbbbbbbbbb", "aaaaaaaaa_bbbbbbbb"},
        {"EXACTLY_18_CHARS_X", "EXACTLY_18_CHARS_X"},
        {"short", "short"},
        {"", ""},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIRSTUVWXYZ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Abbreviate(c.source), c.expected) << c.source;
}

TEST(AbbreviateName, EmptyWordsNeverOverrunTheDestination) {
    for (const char* source : {"__________________________", "_A_B__C___D____E_____F______",
                               "LEADING_AND_TRAILING_SEPARATORS_", "_X", "A__________________B"}) {
        const std::string out = Abbreviate(source);
        EXPECT_LE(out.size(), 18u) << source;
    }
    char out[8] = "keep";
    EXPECT_EQ(AbbreviateName(nullptr, out, 18, '_', ABBREVIATE_KEEP_ENDS), out);
    EXPECT_STREQ(out, "keep");
    EXPECT_EQ(AbbreviateName("x", nullptr, 18, '_', ABBREVIATE_KEEP_ENDS), nullptr);
}

TEST(ExtNewKdmString, KeepEmptyDecidesWhetherAnEmptyTextReplacesTheOldString) {
    void* old = ExtNewKdmString(nullptr, "first", 0);
    ASSERT_NE(old, nullptr);
    EXPECT_STREQ(static_cast<char*>(kdmLockMem(old)), "first");
    kdmUnlockMem(old);
    EXPECT_EQ(kdmSizeMem(old), 6u);

    // Without keep empty, an empty or NULL text gives NULL and the old string stays.
    EXPECT_EQ(ExtNewKdmString(old, "", 0), nullptr);
    EXPECT_EQ(ExtNewKdmString(old, nullptr, 0), nullptr);
    EXPECT_EQ(kdmSizeMem(old), 6u);

    // A text replaces it: the old block is freed.
    void* next = ExtNewKdmString(old, "second text", 0);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(kdmSizeMem(old), 0u);
    EXPECT_STREQ(static_cast<char*>(kdmLockMem(next)), "second text");
    kdmUnlockMem(next);

    // With keep empty, NULL gives a new empty string and frees the old.
    void* empty = ExtNewKdmString(next, nullptr, 1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(kdmSizeMem(next), 0u);
    EXPECT_EQ(kdmSizeMem(empty), 1u);
    EXPECT_STREQ(static_cast<char*>(kdmLockMem(empty)), "");
    kdmUnlockMem(empty);
    kdmFreeMem(empty);
}

TEST(ExtFunctions, ForwardEveryServerTypeUnchanged) {
    ASSERT_EQ(ExtGetServerTypeCount(), GetServerTypeCount());
    ASSERT_GE(ExtGetServerTypeCount(), 3);
    for (unsigned short i = 0; i < ExtGetServerTypeCount(); ++i) {
        void* type = ExtFindServerTypeByNdx(i);
        ASSERT_EQ(type, FindServerTypeByNdx(i));
        EXPECT_EQ(ExtFindServerTypeByName(ExtGetAppServerName(type)), type);
        EXPECT_EQ(ExtGetAppServerDBMS(type), GetAppServerDBMS(type));
        EXPECT_EQ(ExtGetAppServerFormat(type), GetAppServerFormat(type));
        EXPECT_EQ(ExtGetAppServerFirstError(type), GetAppServerFirstError(type));
        EXPECT_STREQ(ExtGetAppServerRunCommand(type), GetAppServerRunCommand(type));
        EXPECT_STREQ(ExtGetAppServerCommand(type, 7), GetAppServerCommand(type, 7));
        EXPECT_STREQ(ExtGetAppServerDatabaseString(type), GetAppServerDatabaseString(type));
        EXPECT_STREQ(ExtGetAppServerSizeString(type), GetAppServerSizeString(type));
        const long first = ExtGetAppServerFirstError(type);
        EXPECT_NE(ExtisRqxSqlError(type, first), 0);
        EXPECT_EQ(ExtisRqxSqlError(type, first - 1), 0);
    }
    EXPECT_EQ(ExtFindServerTypeByNdx(ExtGetServerTypeCount()), nullptr);
    EXPECT_EQ(ExtFindServerTypeByName("no such type"), nullptr);
    EXPECT_EQ(ExtGetAppServerName(nullptr), nullptr);
    EXPECT_EQ(ExtAppServerGetInfo(0), nullptr);
    EXPECT_STREQ(ExtAppServerGetDbmsName(0), "");
}

TEST(SuppressionLists, FilledByInitEmptiedByEveryConstruction) {
    CQVServerProc first(FindServerTypeByName("SQLite"));
    EXPECT_EQ(first.GetDbmsType(), 1);
    ASSERT_EQ(first.Init(nullptr, nullptr), 0);
    EXPECT_EQ(CQVServerProc::IsSuppressed(266, 0), 1);
    EXPECT_EQ(CQVServerProc::IsSuppressed(3903, 0), 1);
    EXPECT_EQ(CQVServerProc::IsSuppressed(266, 1), 0);

    CQVServerProc::Suppress(77, 1);
    CQVServerProc::Suppress(77, 1);
    CQVServerProc::Suppress(77, 0);
    EXPECT_EQ(CQVServerProc::m_SuppressArrayLeavingErrorCode.GetSize(), 1);
    EXPECT_EQ(CQVServerProc::m_SuppressArray.GetSize(), 3);
    CQVServerProc::Unsuppress(77);
    EXPECT_EQ(CQVServerProc::IsSuppressed(77, 0), 0);
    EXPECT_EQ(CQVServerProc::IsSuppressed(77, 1), 0);
    EXPECT_EQ(CQVServerProc::IsSuppressed(266, 0), 1);

    CQVServerProc::m_lLastRet = 9;
    {
        // Anything that is not a server type selects the first one.
        int notAType = 0;
        CQVServerProc second(&notAType);
        EXPECT_EQ(second.GetDbmsSql(), FindServerTypeByNdx(0));
        EXPECT_EQ(CQVServerProc::m_SuppressArray.GetSize(), 0);
        EXPECT_EQ(CQVServerProc::m_lLastRet, 0);
        CQVServerProc::Suppress(5, 0);
    }
    EXPECT_EQ(CQVServerProc::IsSuppressed(5, 0), 0); // destruction empties them too
    first.Close();
}

} // namespace
