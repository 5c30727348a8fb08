// Names that become database identifiers, and server paths: recognised, split into their parts
// (every output set for a path, none for a text that is no path), a directory part before the
// last backslash left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repoui/server_path.h"

namespace {

// Each row pairs a text with the exact int expected, so a validator that returned some other
// nonzero value for a valid name would fail.
TEST(IdentifierTest, LetterOrDigitFirstThenLettersDigitsDollarAndUnderscoreOfAnyLength) {
    // The text is a std::string so that rows can build long names: the longest is 300 letters plus
    // "_1", 302 characters in all.
    struct Case {
        std::string text;
        int valid;
    };
    const Case cases[] = {
        {"Alice", 1},
        {"a", 1},
        {"bob_2$x", 1},
        {"Z9", 1},
        {"2nd_user", 1}, // a digit first, an underscore after it
        {"1abc", 1},
        {"7", 1},
        {"ann$", 1},
        {std::string(31, 'a'), 1}, // no length limit
        {std::string(300, 'b') + "_1", 1},
        {"", 0},
        {"_abc", 0},
        {"$abc", 0},
        {"ab c", 0},
        {"ab-c", 0},
        {"ab'c", 0},
        {"ab;c", 0},
        {"caf\xe9", 0}, // 8-bit letters are not letters of the "C" locale
        {"\xe9t\xe9", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidIdentifier(c.text.c_str()), c.valid) << "'" << c.text << "'";
    // Null stands outside the table because a std::string cannot be built from a null pointer.
    EXPECT_EQ(IsValidIdentifier(nullptr), 0);
}

// The doubled dot decides, not the caret fields: "Sales..Orders" passes without any, while
// "orders.kd1" has only a single dot and fails even behind a directory. The empty text and null
// also give 0.
TEST(ServerPathTest, TwoDotsMakeAServerPath) {
    EXPECT_EQ(IsServerPath("Sales..Orders"), 1);
    EXPECT_EQ(IsServerPath("Sales..Orders^Main^12^34^"), 1);
    EXPECT_EQ(IsServerPath("orders.kd1"), 0);
    EXPECT_EQ(IsServerPath("C:\\models\\orders.kd1"), 0);
    EXPECT_EQ(IsServerPath(""), 0);
    EXPECT_EQ(IsServerPath(nullptr), 0);
}

// Holds one parse's outputs as plain copies, so they outlive the CStrings and the id array inside
// Parse. The starting values -1 and 99 differ from those the table expects.
struct Parsed {
    int result = -1;
    std::string display, repository, library, diagram, subjectArea;
    unsigned long libraryId = 99, diagramId = 99;
    std::vector<unsigned long> ids;
    // Kept apart from ids because an empty vector looks the same for a null array and for a
    // non-null array with count 0.
    bool nullIds = false;
};

// Runs ParseServerPath once on freshly filled outputs and copies the results out, so nothing
// carries over from one table row to the next.
Parsed Parse(const char* text) {
    // Every output starts as something a parse must overwrite.
    CString display = "x", repository = "x", library = "x", diagram = "x", subjectArea = "x";
    unsigned long libraryId = 99, diagramId = 99;
    unsigned long stale = 7;
    // Pointing at a local gives the pointer a known non-null start, which shows later whether the
    // parser replaced it.
    unsigned long* ids = &stale;
    int count = 42;
    Parsed p;
    p.result = ParseServerPath(text, display, repository, library, diagram, subjectArea, libraryId,
                               diagramId, ids, count);
    p.display = display, p.repository = repository, p.library = library, p.diagram = diagram;
    p.subjectArea = subjectArea, p.libraryId = libraryId, p.diagramId = diagramId;
    // Recorded before the array is released below, while the pointer still holds what the parser
    // gave it.
    p.nullIds = ids == nullptr;
    // The pointer is tested before count, so a null array is never indexed whatever count holds.
    for (int i = 0; ids && i < count; ++i)
        p.ids.push_back(ids[i]);
    // The caller owns the returned array and frees it with delete[]. The local must not be freed,
    // and delete[] on null does nothing.
    if (ids != &stale) delete[] ids;
    return p;
}

// In "Sales..Orders..Billing^Main^12^34^56^57^" the text before the first caret is the display
// name, which splits at the double dots into library, diagram and subject area. The caret fields
// then give the repository Main, library id 12, diagram id 34 and the subject-area ids 56 and 57.
TEST(ServerPathTest, PartsOfAServerPath) {
    struct Case {
        const char* text;
        int result;
        std::string display, repository, library, diagram, subjectArea;
        unsigned long libraryId, diagramId;
        std::vector<unsigned long> ids;
    };
    // The last backslash is looked for only in front of the first caret:
    // "C:\\a/b\\Sales..Orders..Billing" loses "C:\\a/b\\", but the backslash in the repository
    // field "Main\\Backup" cuts nothing off.
    const Case cases[] = {
        {"Sales..Orders^Main^12^34^",
         1,
         "Sales..Orders",
         "Main",
         "Sales",
         "Orders",
         "",
         12,
         34,
         {}},
        {"Sales..Orders..Billing^Main^12^34^56^",
         1,
         "Sales..Orders..Billing",
         "Main",
         "Sales",
         "Orders",
         "Billing",
         12,
         34,
         {56}},
        {"Sales..Orders..Billing^Main^12^34^56^57^",
         1,
         "Sales..Orders..Billing",
         "Main",
         "Sales",
         "Orders",
         "Billing",
         12,
         34,
         {56, 57}},
        // No fields: names only.
        {"Sales..Orders", 1, "Sales..Orders", "", "Sales", "Orders", "", 0, 0, {}},
        // A directory part up to the last backslash is not part of the path.
        {"C:\\models\\Sales..Orders^Main^12^34^",
         1,
         "Sales..Orders",
         "Main",
         "Sales",
         "Orders",
         "",
         12,
         34,
         {}},
        {"C:\\a/b\\Sales..Orders..Billing^Main^12^34^56^",
         1,
         "Sales..Orders..Billing",
         "Main",
         "Sales",
         "Orders",
         "Billing",
         12,
         34,
         {56}},
        // A '/' is part of a name, never a directory separator.
        {"Sales..In/Out^Main^12^34^",
         1,
         "Sales..In/Out",
         "Main",
         "Sales",
         "In/Out",
         "",
         12,
         34,
         {}},
        {"R/D..Plans..Q1/Q2^Main^12^34^56^",
         1,
         "R/D..Plans..Q1/Q2",
         "Main",
         "R/D",
         "Plans",
         "Q1/Q2",
         12,
         34,
         {56}},
        {"/home/ann..Orders", 1, "/home/ann..Orders", "", "/home/ann", "Orders", "", 0, 0, {}},
        // Separators in the fields stay there.
        {"Sales..Orders^Main\\Backup^12^34^",
         1,
         "Sales..Orders",
         "Main\\Backup",
         "Sales",
         "Orders",
         "",
         12,
         34,
         {}},
        {"Sales..Orders^Main/Backup^12^34^",
         1,
         "Sales..Orders",
         "Main/Backup",
         "Sales",
         "Orders",
         "",
         12,
         34,
         {}},
        // Incomplete fields leave the rest empty.
        {"Sales..Orders^Main", 1, "Sales..Orders", "Main", "Sales", "Orders", "", 0, 0, {}},
        {"Sales..Orders^Main^12", 1, "Sales..Orders", "Main", "Sales", "Orders", "", 12, 0, {}},
        // Names with quotes and blanks.
        {"Quotes..Bill's 'Q' Model^Main^20^21^",
         1,
         "Quotes..Bill's 'Q' Model",
         "Main",
         "Quotes",
         "Bill's 'Q' Model",
         "",
         20,
         21,
         {}},
    };
    for (const Case& c : cases) {
        // The checks below are shared by all rows, so the trace names the path that failed.
        SCOPED_TRACE(c.text);
        const Parsed p = Parse(c.text);
        EXPECT_EQ(p.result, c.result);
        EXPECT_EQ(p.display, c.display);
        EXPECT_EQ(p.repository, c.repository);
        EXPECT_EQ(p.library, c.library);
        EXPECT_EQ(p.diagram, c.diagram);
        EXPECT_EQ(p.subjectArea, c.subjectArea);
        // An id whose field is missing is expected as 0, not the 99 it held before the parse:
        // "Sales..Orders^Main^12" gives 12 and 0.
        EXPECT_EQ(p.libraryId, c.libraryId);
        EXPECT_EQ(p.diagramId, c.diagramId);
        // Comparing whole vectors checks the count and the order of the ids as well as their
        // values.
        EXPECT_EQ(p.ids, c.ids);
        // No subject-area ids: the array pointer is null, not left as it was.
        EXPECT_EQ(p.nullIds, c.ids.empty());
    }
}

TEST(ServerPathTest, ATextThatIsNoServerPathWritesNothing) {
    // The cast gives null the same type as the literals; a bare nullptr in the braced list would
    // stop the compiler from deducing one element type.
    for (const char* text : {"orders.kd1", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(text ? text : "(null)");
        // Each output starts with a different value, so a write to any of them, or a swap between
        // two, shows up in the checks below.
        CString display = "d", repository = "r", library = "l", diagram = "g", subjectArea = "s";
        unsigned long libraryId = 5, diagramId = 6;
        unsigned long stale = 7;
        unsigned long* ids = &stale;
        int count = 42;
        EXPECT_EQ(ParseServerPath(text, display, repository, library, diagram, subjectArea,
                                  libraryId, diagramId, ids, count),
                  0);
        EXPECT_STREQ(display, "d");
        EXPECT_STREQ(repository, "r");
        EXPECT_STREQ(library, "l");
        EXPECT_STREQ(diagram, "g");
        EXPECT_STREQ(subjectArea, "s");
        EXPECT_EQ(libraryId, 5u);
        EXPECT_EQ(diagramId, 6u);
        // The pointer must still be the local's address. Nothing was allocated, so there is
        // nothing to free here.
        EXPECT_EQ(ids, &stale);
        EXPECT_EQ(count, 42);
    }
}

} // namespace
