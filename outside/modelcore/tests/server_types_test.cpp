// The server-type table: lookups, the DBMS codes every branch of the system needs, templates.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "outside/modelcore/appserver.h"

namespace {

// Each lookup is checked against the others: the pointer found by index must come back from the
// lookup by pointer and from the lookup by its own name, so two types sharing a name would fail
// here.
TEST(ServerTypes, EveryTypeIsFoundByIndexNameAndPointer) {
    const unsigned short count = GetServerTypeCount();
    ASSERT_EQ(count, 3);
    std::set<unsigned short> codes;
    for (unsigned short i = 0; i < count; ++i) {
        void* t = FindServerTypeByNdx(i);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(FindServerTypeByPtr(t), t);
        const char* name = GetAppServerName(t);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(FindServerTypeByName(name), t);
        codes.insert(GetAppServerDBMS(t));
        EXPECT_NE(GetAppServerVers(t), 0);
        EXPECT_STRNE(GetAppServerDatabaseString(t), "");
        EXPECT_STRNE(GetAppServerSizeString(t), "");
        EXPECT_STRNE(GetAppServerRunCommand(t), "");
    }
    // Indexes run from 0 to count - 1, so 2 is the last valid one and 3 gives null.
    EXPECT_EQ(FindServerTypeByNdx(count), nullptr);
    EXPECT_EQ(FindServerTypeByName("postgresql"), FindServerTypeByName("PostgreSQL"));
    EXPECT_EQ(FindServerTypeByName("NoSuchServer"), nullptr);
    EXPECT_EQ(FindServerTypeByName(nullptr), nullptr);
    // The tablespace type, the single-database type and a generic one.
    EXPECT_EQ(GetAppServerDBMS(FindServerTypeByName("PostgreSQL")), 174);
    EXPECT_EQ(GetAppServerDBMS(FindServerTypeByName("SQLite single file")), 179);
    // The set drops duplicates, so three codes from three types mean that no two types share one.
    EXPECT_EQ(codes.size(), 3u);
    EXPECT_TRUE(codes.count(174) && codes.count(179));
}

TEST(ServerTypes, OtherPointersNameNoType) {
    int local = 0;
    // One byte past the start of a real entry: a pointer must equal an entry's address exactly,
    // and merely lying within the table is not enough.
    char* inside = static_cast<char*>(FindServerTypeByNdx(0)) + 1;
    void* const pointers[] = {&local, inside, nullptr};
    for (void* p : pointers) {
        EXPECT_EQ(FindServerTypeByPtr(p), nullptr);
        EXPECT_EQ(GetAppServerName(p), nullptr);
        EXPECT_EQ(GetAppServerDBMS(p), 0);
        EXPECT_EQ(GetAppServerCommand(p, 5), nullptr);
        EXPECT_EQ(isRqxSqlError(p, 50001), 0);
    }
}

TEST(ServerTypes, TemplatesForTheRepositoryDialogs) {
    for (unsigned short i = 0; i < GetServerTypeCount(); ++i) {
        void* t = FindServerTypeByNdx(i);
        for (int n : {5, 6, 7, 16, 20})
            EXPECT_STRNE(GetAppServerCommand(t, n), "") << n;
        // A known type answers an unknown template number with an empty string, while an unknown
        // type gives null, as the test above shows.
        EXPECT_STREQ(GetAppServerCommand(t, 99), "");
        // Template 7 takes exactly one name, inside a call escape that binds it.
        const char* seven = GetAppServerCommand(t, 7);
        const char* s = std::strstr(seven, "%s");
        ASSERT_NE(s, nullptr);
        // The first percent sign is the one of %s and none follows, so formatting the template
        // consumes a single string argument.
        EXPECT_EQ(std::strchr(seven, '%'), s);
        EXPECT_EQ(std::strchr(s + 1, '%'), nullptr);
        EXPECT_STREQ(s, "%s)}");
    }
}

TEST(ServerTypes, RepositoryErrorsAreAThousandFromTheFirstError) {
    void* t = FindServerTypeByNdx(0);
    const long first = GetAppServerFirstError(t);
    // The range is half-open: first and first + 999 belong to it, first - 1 and first + 1000 do
    // not.
    EXPECT_EQ(isRqxSqlError(t, first - 1), 0);
    EXPECT_NE(isRqxSqlError(t, first), 0);
    EXPECT_NE(isRqxSqlError(t, first + 999), 0);
    EXPECT_EQ(isRqxSqlError(t, first + 1000), 0);
}

} // namespace
