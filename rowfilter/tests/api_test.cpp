// The four exports: the caller's buffer, null handles, several filters side by side, the export
// table, and the twin library with its own state.
#include <cstring>

#include "fixture.h"
#include "platform/win/module.h"

using FilterApi = FilterFixture;

// The buffer is preset to "old" or to 'x' characters before the calls that matter, so a call that
// empties it can be told from one that never writes to it.
TEST_F(FilterApi, TheBufferIsEmptiedFilledOrLeftAlone) {
    char buffer[32] = "old";
    EXPECT_EQ(HnFilterApply(nullptr, nullptr, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");

    // Size 0: neither emptied nor filled.
    std::strcpy(buffer, "old");
    EXPECT_EQ(HnFilterCreate("$$$string\na b", buffer, 0), nullptr);
    EXPECT_STREQ(buffer, "old");
    // This text compiles although the divisor is zero, because the remainder is worked out only
    // when an item is applied. Apply then has a message to report, which the sizes 0 and 1 below
    // hold back.
    HNFILTER f = Make("$$$number\n= 1 % 0");
    const HNFILTERITEM one = 1;
    EXPECT_EQ(HnFilterApply(f, &one, buffer, 0), 0);
    EXPECT_STREQ(buffer, "old");

    // A message longer than the buffer arrives cut and terminated.
    std::memset(buffer, 'x', sizeof buffer);
    // Size 8 has room for seven characters and the terminator, so "Syntax error at 'b'" becomes
    // "Syntax " with its zero at index 7. The 'x' still at index 8 shows that nothing was written
    // past the stated size.
    EXPECT_EQ(HnFilterCreate("$$$string\na b", buffer, 8), nullptr);
    EXPECT_STREQ(buffer, "Syntax ");
    EXPECT_EQ(buffer[8], 'x');
    // With size 1 only the terminator fits, so the division message arrives as an empty text.
    EXPECT_EQ(HnFilterApply(f, &one, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");

    // A filter that does not pass an item leaves the buffer empty.
    HNFILTER g = Make("$$$number\n= 1");
    const HNFILTERITEM two = 2;
    std::strcpy(buffer, "old");
    EXPECT_EQ(HnFilterApply(g, &two, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(FilterApi, FiltersStayIndependent) {
    HnFilterInit();
    // Created without Make because the test destroys this filter itself. Make would also list it
    // for TearDown, which would then destroy it a second time.
    HNFILTER a = HnFilterCreate("$$$number\nin (1, 2)", nullptr, 0);
    HNFILTER b = Make("$$$string\nb%");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Number(a, 2), 1);
    HnFilterDestroy(a);
    HnFilterDestroy(nullptr);
    EXPECT_EQ(Text(b, "bee"), 1);
    EXPECT_EQ(Text(b, "ab"), 0);
}

// Messages are cut inside the library's 256-byte message text, whatever they quote.
TEST_F(FilterApi, MessagesStayWithinTheirBuffer) {
    const struct {
        std::string text, ending;
    } cases[] = {
        {"$$$number\n5 " + std::string(3000, 'z'),
         "...  is not a legal filter expression for numbers"},
        {"$$$" + std::string(600, 'q') + "\nnull @", "qq...s"},
        {"$$$string\na '" + std::string(450, 'b') + "'", "bbb...'"},
    };
    for (const auto& c : cases) {
        char buffer[1024];
        EXPECT_EQ(HnFilterCreate(c.text.c_str(), buffer, sizeof buffer), nullptr);
        const std::string message = buffer;
        // The caller's 1024 bytes are more than the message can use, so the limit measured here is
        // the library's own: 255 characters and a terminator.
        EXPECT_LE(message.size(), 255u) << message;
        // This has to stop the test when it fails: the subtraction below is unsigned and would
        // wrap, and substr would throw on the huge position.
        ASSERT_GE(message.size(), c.ending.size());
        EXPECT_EQ(message.substr(message.size() - c.ending.size()), c.ending);
    }
}

TEST_F(FilterApi, ExportsByNameAndOrdinal) {
    // The order matters: names[ordinal - 1] must be the export with that ordinal.
    const char* const names[] = {"HnFilterInit", "HnFilterCreate", "HnFilterApply",
                                 "HnFilterDestroy"};
    for (const char* module : {"rowfilter", "rowfilter_alt"}) {
        HMODULE m = LoadLibraryA(module);
        ASSERT_NE(m, nullptr) << module;
        for (int ordinal = 1; ordinal <= 4; ++ordinal) {
            FARPROC proc = GetProcAddress(m, MAKEINTRESOURCEA(ordinal));
            EXPECT_NE(proc, nullptr) << module << " " << ordinal;
            EXPECT_EQ(proc, GetProcAddress(m, names[ordinal - 1])) << module;
        }
        EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCEA(5)), nullptr);
    }
    // The function this test is linked to is the one in "rowfilter", not the twin's.
    EXPECT_EQ(GetProcAddress(LoadLibraryA("rowfilter"), "HnFilterCreate"),
              reinterpret_cast<FARPROC>(&HnFilterCreate));
}

// The twin keeps its own error state and its number lists in its own row table library.
TEST_F(FilterApi, TheTwinWorksOnItsOwn) {
    HMODULE alt = LoadLibraryA("rowfilter_alt");
    ASSERT_NE(alt, nullptr);
    auto create =
        reinterpret_cast<decltype(&HnFilterCreate)>(GetProcAddress(alt, MAKEINTRESOURCEA(2)));
    auto apply =
        reinterpret_cast<decltype(&HnFilterApply)>(GetProcAddress(alt, MAKEINTRESOURCEA(3)));
    auto destroy =
        reinterpret_cast<decltype(&HnFilterDestroy)>(GetProcAddress(alt, MAKEINTRESOURCEA(4)));
    ASSERT_TRUE(create && apply && destroy);
    EXPECT_NE(reinterpret_cast<FARPROC>(create), reinterpret_cast<FARPROC>(&HnFilterCreate));

    const int tables = LiveTables();
    char buffer[64];
    HNFILTER f = create("$$$number\nin (4, 5)", buffer, sizeof buffer);
    ASSERT_NE(f, nullptr) << buffer;
    // LiveTables counts in the test's own copy of the row table library, where a number list made
    // through the linked exports would add one.
    EXPECT_EQ(LiveTables(), tables);
    const HNFILTERITEM five = 5, six = 6;
    EXPECT_EQ(apply(f, &five, buffer, sizeof buffer), 1);
    EXPECT_EQ(apply(f, &six, buffer, sizeof buffer), 0);
    EXPECT_EQ(create("$$$number\n=", buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "Syntax error");
    // The filter goes back through the twin's own destroy. It must not be handed to the fixture,
    // whose TearDown calls the linked HnFilterDestroy.
    destroy(f);
}
