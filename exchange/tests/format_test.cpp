// The pure pieces of the exchange libraries: message formatting with its bounds, the
// temporary-name rule, the name comparison and the run sort.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "exchange/message_format.h"
#include "exchange/name_compare.h"
#include "exchange/run_sort.h"

namespace {

using exchange::FormatMessageText;
using exchange::FormatOrderedText;

TEST(MessageFormat, FillsPlaceholdersInOrderAndCutsAtTheLimit) {
    EXPECT_EQ(FormatMessageText("Can't open %s!", {"a.zlx"}, 1023), "Can't open a.zlx!");
    EXPECT_EQ(FormatMessageText("Data revision %d is newer", {2L}, 1023),
              "Data revision 2 is newer");
    EXPECT_EQ(FormatMessageText("100%% of %s, %x stays", {"it"}, 1023), "100% of it, %x stays");
    // Missing arguments and null texts give nothing; a trailing % stays.
    EXPECT_EQ(FormatMessageText("[%s][%s] %", {nullptr}, 1023), "[][] %");
    // A path longer than the message buffer cannot overrun it.
    const std::string longPath(5000, 'p');
    const std::string text = FormatMessageText("Can't open %s!", {longPath.c_str()}, 1023);
    EXPECT_EQ(text.size(), 1023u);
    EXPECT_EQ(text.substr(0, 11), "Can't open ");
}

TEST(MessageFormat, OrderDigitsChooseTheArguments) {
    const char* const args[4] = {"A", "B", "C", "D"};
    EXPECT_EQ(FormatOrderedText("2134%s-%s-%s-%s", args, 2047), "B-A-C-D");
    EXPECT_EQ(FormatOrderedText("1234%s-%s-%s-%s", args, 2047), "A-B-C-D");
    EXPECT_EQ(FormatOrderedText("4441%s-%s-%s-%s", args, 2047), "D-D-D-A");
    // A character other than 1 to 4 at position k selects the k-th argument itself.
    EXPECT_EQ(FormatOrderedText("x3y1%s-%s-%s-%s", args, 2047), "A-C-C-A");
    // A fifth placeholder has no argument; a text shorter than its digits has no format.
    EXPECT_EQ(FormatOrderedText("1234%s%s%s%s%s.", args, 2047), "ABCD.");
    EXPECT_EQ(FormatOrderedText("12", args, 2047), "");
    const std::string big(3000, 'b');
    const char* const bigArgs[4] = {big.c_str(), big.c_str(), "c", "d"};
    EXPECT_EQ(FormatOrderedText("1234%s%s", bigArgs, 2047).size(), 2047u);
}

TEST(TemporaryPath, ReplacesTheThirdCharacterFromTheEnd) {
    const struct {
        const char* target;
        const char* temporary; // "" when refused
    } cases[] = {
        {"C:\\x\\a.zlx", "C:\\x\\a.Tlx"},
        {"/data/model.zlx", "/data/model.Tlx"},
        {"name.eax", "name.Tax"},
        {"abc", "Tbc"},
        {"ab", ""}, // too short for the rule
        {"", ""},
        {"dir/ab", ""}, // the rule would change the folder's name
        {"dir\\a.", ""},
        {"model.Tlx", ""}, // the rule gives the target itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(exchange::TemporaryPathFor(c.target), c.temporary) << c.target;
    EXPECT_EQ(exchange::TemporaryPathFor(nullptr), "");
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(NameCompare, SkipsWhiteSpaceAndSortsPrefixesLast) {
    const struct {
        const char* a;
        const char* b;
        bool ignoreCase;
        int sign;
    } cases[] = {
        {"Order Line", "OrderLine", false, 0},
        {"Order", "Order Line", false, 1}, // a prefix sorts after
        {"Order Line", "Order", false, -1},
        {"Order ", "Order", false, 0}, // trailing white space runs out together
        {"\tOrder\r\n", "Order", false, 0},
        {nullptr, "", false, 0},   // missing and empty are equal ...
        {nullptr, "a", false, -1}, // ... and come first
        {"", "   ", false, -1},
        {"a", nullptr, true, 1},
        {"   ", "zzz", false, 1}, // only white space: runs out at once, sorts last
        {"apple", "Banana", false, -1},
        {"order", "ORDER", true, 0},
        {"order", "ORDER", false, -1}, // lower case first
        {"Process Order", "PROCESSORDER", true, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(exchange::CompareNames(c.a, c.b, c.ignoreCase)), c.sign)
            << (c.a ? c.a : "(null)") << " vs " << (c.b ? c.b : "(null)");
    }
    EXPECT_EQ(exchange::CompareNames("Order", "Order Line", false), 1000);
    EXPECT_EQ(exchange::CompareNames("Order Line", "Order", false), -1000);
}

struct Item {
    int key;
    int origin; // position before the sort
};

std::vector<Item> Items(int n, int keys) {
    std::vector<Item> v;
    for (int i = 0; i < n; ++i)
        v.push_back({(i * 7919) % keys, i});
    return v;
}

int ByKey(const Item& a, const Item& b) {
    return a.key - b.key;
}

TEST(RunSort, SortsUpTo256InOnePiece) {
    for (int n : {0, 1, 2, 255, 256}) {
        std::vector<Item> v = Items(n, 1000);
        int steps = 0;
        exchange::RunSort(v, ByKey, [&] { ++steps; });
        EXPECT_EQ(steps, 1) << n;
        EXPECT_TRUE(std::is_sorted(v.begin(), v.end(), [](const Item& a, const Item& b) {
            return a.key < b.key;
        })) << n;
    }
}

TEST(RunSort, MergesRunsTakingTheNextRunFirstOnEqualElements) {
    std::vector<Item> v = Items(700, 5); // runs of 256, 256 and 188 with many equal keys
    int steps = 0;
    exchange::RunSort(v, ByKey, [&] { ++steps; });
    EXPECT_EQ(steps, 3 + 2); // three runs sorted, two merges
    ASSERT_EQ(v.size(), 700u);
    std::vector<bool> seen(700, false);
    for (size_t i = 0; i < v.size(); ++i) {
        seen[static_cast<size_t>(v[i].origin)] = true;
        if (i == 0) continue;
        ASSERT_LE(v[i - 1].key, v[i].key) << i;
        // Among equal keys the elements of later runs come first.
        if (v[i - 1].key == v[i].key) {
            EXPECT_GE(v[i - 1].origin / 256, v[i].origin / 256) << i;
        }
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }));
}

TEST(RunSort, StaysInsideItsArrayWhateverTheComparisonSays) {
    for (int n : {5, 256, 600}) {
        std::vector<Item> v = Items(n, 1000);
        unsigned state = 12345;
        exchange::RunSort(
            v,
            [&](const Item&, const Item&) {
                state = state * 1103515245u + 12345u;
                return static_cast<int>((state >> 16) % 3) - 1;
            },
            [] {});
        std::vector<int> origins;
        for (const Item& it : v)
            origins.push_back(it.origin);
        std::sort(origins.begin(), origins.end());
        std::vector<int> expected(static_cast<size_t>(n));
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(origins, expected) << n; // a permutation: nothing lost or duplicated
    }
}

} // namespace
