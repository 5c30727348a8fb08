// Number filters: 32-bit arithmetic that wraps, division by zero reported per item through the
// buffer, number lists in row tables, ranges.
#include <climits>

#include "fixture.h"

using FilterNumbers = FilterFixture;

TEST_F(FilterNumbers, ArithmeticWrapsInThirtyTwoBits) {
    const struct {
        const char* text;
        int32_t passes;
    } cases[] = {
        {"= 1 + 2 * 3", 7},
        {"= - 2 * 3", -6},
        {"= 7 % 3", 1},
        {"= -7 % 3", -1},
        {"= -7 / 2", -3},
        {"= 2147483647 + 1", INT_MIN},
        {"= -2147483648 - 1", INT_MAX},
        {"= 65536 * 65536", 0},
        {"= -2147483648 / -1", INT_MIN},
        {"= -2147483648 % -1", 0},
        {"= - -2147483648", INT_MIN},
        {"= 4294967301", 5}, // the number token itself wraps
        {"between 1 and 1", 1},
        {"in (1, 2, 2)", 2},
        {"in (-3)", -3},
    };
    for (const auto& c : cases) {
        HNFILTER f = Make(std::string("$$$number\n") + c.text);
        EXPECT_EQ(Number(f, c.passes), 1) << c.text;
        EXPECT_EQ(Number(f, c.passes ^ 1), 0) << c.text;
    }
}

TEST_F(FilterNumbers, RangesAndLists) {
    HNFILTER empty = Make("$$$number\nbetween 5 and 1");
    HNFILTER range = Make("$$$number\nbetween -1 and 1");
    HNFILTER list = Make("$$$number\nin (1, 2, 2)");
    for (int32_t v : {-2, -1, 0, 1, 2, 5}) {
        EXPECT_EQ(Number(empty, v), 0) << v;
        EXPECT_EQ(Number(range, v), v >= -1 && v <= 1 ? 1 : 0) << v;
        EXPECT_EQ(Number(list, v), v == 1 || v == 2 ? 1 : 0) << v;
    }
}

// The item word is pointer-sized; a number filter reads its low 32 bits.
TEST_F(FilterNumbers, TheItemWordCarriesANumberInItsLowBits) {
    HNFILTER f = Make("$$$number\n= -5");
    EXPECT_EQ(Word(f, -5), 1);
    EXPECT_EQ(Word(f, static_cast<HNFILTERITEM>(0xFFFFFFFBu)), 1);
}

// Division by zero fails the item and says why in the buffer, as the remainder does; no
// message box is shown however many items are applied.
TEST_F(FilterNumbers, DivisionByZeroIsReportedThroughTheBuffer) {
    for (const char* text : {"$$$number\n= 7 / 0", "$$$number\n= 7 % 0"}) {
        HNFILTER f = Make(text);
        for (int i = 0; i < 3; ++i) {
            std::string message;
            EXPECT_EQ(Word(f, 7, &message), 0) << text;
            EXPECT_EQ(message, "Divide by zero") << text;
        }
        EXPECT_EQ(Missing(f), 0);
    }
    HNFILTER orElse = Make("$$$number\n= 7 / 0 or = 5");
    std::string message;
    EXPECT_EQ(Word(orElse, 5, &message), 1);
    EXPECT_EQ(message, "");
    EXPECT_EQ(Word(orElse, 4, &message), 0);
    EXPECT_EQ(message, "Divide by zero");
    // A later item that simply fails leaves the buffer empty again.
    HNFILTER plain = Make("$$$number\n= 1");
    EXPECT_EQ(Word(plain, 2, &message), 0);
    EXPECT_EQ(message, "");
    EXPECT_TRUE(desk::MessageBoxes().empty());
}

// The number list lives in a row table that the filter owns and releases.
TEST_F(FilterNumbers, ListTablesBelongToTheFilter) {
    const int before = LiveTables();
    HNFILTER f = HnFilterCreate("$$$number\nin (1, 2) or in (3)", nullptr, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(LiveTables(), before + 2);
    const HRTM table = rtm_find("Number List");
    ASSERT_NE(table, 0u);
    EXPECT_EQ(rtm_col_type(table, 0), RTM_INT32);
    EXPECT_STREQ(rtm_col_name(table, 0), "Number");
    HnFilterDestroy(f);
    EXPECT_EQ(LiveTables(), before);

    // A text that fails keeps none of its lists, whether the parse ended early or not.
    for (const char* text : {"$$$number\nin (1, 2) and in (3", "$$$number\nin (1) or (5)",
                             "$$$number\nin (1, 2) or in (3) or != null"}) {
        EXPECT_EQ(HnFilterCreate(text, nullptr, 0), nullptr) << text;
        EXPECT_EQ(LiveTables(), before) << text;
    }
}
