// Accumulators: the combine rules, undo, freeze and reset by level, totals completed by the
// evaluation site, and the list they belong to.
#include <string>
#include <vector>

#include "formula_fixture.h"

namespace {

constexpr uint16_t Band(uint8_t kind, uint8_t level) {
    return uint16_t(kind | level << 8);
}

// Compiles one aggregate over column a and takes in the given values of a, one row each.
struct Accumulated {
    Accumulated(TestSite& s, const char* text, const std::vector<CDatum>& values,
                uint16_t band = BAND_NONE)
        : site(s), compiled(Compile(s, text, band)) {
        EXPECT_TRUE(compiled.root) << text << ": " << compiled.error;
        for (const CDatum& v : values) {
            site.Set("a", v);
            site.accumulators.AccumulateAll(&site);
        }
    }
    CDatum Value() {
        CDatum v;
        compiled.root->Evaluate(v, &site);
        return v;
    }
    TestSite& site;
    Compiled compiled;
};

CDatum D(double v, int decimals = 0, int money = 0) {
    return CDatum(v, decimals, money);
}

TEST(FormulaAggregates, CombineRules) {
    struct Case {
        const char* text;
        std::vector<CDatum> values;
        const char* value;
    } cases[] = {
        {"sum(a)", {}, "Double:0"},
        {"count()", {}, "Double:0"},
        {"avg(a)", {}, "Double:0"},
        {"min(a)", {}, "Double:0"},
        {"sum(a)", {D(3, 2, 1)}, "Double:$3.00"}, // one value is kept as it is
        {"sum(a)", {D(3, 2, 1), D(1)}, "Double:4"},
        {"sum(a)", {CDatum(int16_t(2)), CDatum(int32_t(5))}, "Double:7"},
        {"avg(a)", {D(1), CDatum::Null(), D(5)}, "Double:2"}, // a null counts as 0
        {"count()", {CDatum::Null(), CDatum::Null(), D(1)}, "Double:3"},
        {"sum(a)", {Text("12"), DatumGeneralError(), D(1)}, "Double:1"},
        {"min(a)", {D(4), D(-2), D(7)}, "Double:-2"},
        {"max(a)", {D(4), D(-2), D(7)}, "Double:7"},
        {"max(a)", {D(4), CDatum::Null()}, "Double:4"},
        {"min(a)", {D(4), CDatum::Null()}, "Double:0"},
        {"avg(a) * 3", {D(1), D(2), D(4)}, "Double:7"},
    };
    for (const auto& c : cases) {
        TestSite site;
        Accumulated run(site, c.text, c.values);
        EXPECT_EQ(Show(run.Value()), c.value) << c.text;
    }
}

TEST(FormulaAggregates, TiesKeepTheFirstValue) {
    for (const char* text : {"max(a)", "min(a)"}) {
        TestSite site;
        Accumulated run(site, text, {D(3, 0), D(3, 1), D(3, 3)});
        EXPECT_EQ(run.Value().Decimals(), 0) << text;
    }
}

TEST(FormulaAggregates, UndoRestoresTheExactPreviousValue) {
    for (const char* text : {"sum(a)", "min(a)", "max(a)", "avg(a)", "count()"}) {
        TestSite site;
        Accumulated run(site, text, {D(5, 2, 1), D(2)});
        CDatum before = run.Value();
        site.Set("a", D(-9));
        site.accumulators.AccumulateAll(&site);
        site.accumulators.UndoAll();
        CDatum after = run.Value();
        EXPECT_TRUE(DatumIsEqual(before, after, 1)) << text;
        EXPECT_EQ(after.Decimals(), before.Decimals()) << text;
        EXPECT_EQ(after.IsMoney(), before.IsMoney()) << text;
        EXPECT_EQ(site.accumulators.Count(), 1);
    }
}

TEST(FormulaAggregates, FreezeAndResetByLevel) {
    TestSite site;
    site.groups = 2;
    // A running sum per level: level 2 (the inner group), level 1, and the report.
    Compiled inner = Compile(site, "sum(a)", Band(BAND_PAGE, 2));
    Compiled outer = Compile(site, "sum(a)", Band(BAND_PAGE, 1));
    Compiled report = Compile(site, "reportcumsum(a)");
    ASSERT_TRUE(inner.root && outer.root && report.root);
    auto value = [&](Compiled& c) {
        CDatum v;
        c.root->Evaluate(v, &site);
        return DatumAsDouble(v);
    };
    for (double v : {1.0, 2.0}) {
        site.Set("a", D(v));
        site.accumulators.AccumulateAll(&site);
    }
    // The next row starts a new inner group: take it back out, freeze level 2, report the
    // closed group, reset level 2 and take the row in again.
    site.Set("a", D(10));
    site.accumulators.AccumulateAll(&site);
    site.accumulators.UndoAll();
    site.accumulators.FreezeAll(2);
    EXPECT_EQ(value(inner), 3.0);
    site.accumulators.AccumulateAll(&site); // frozen: no change at level 2
    site.accumulators.UndoAll();
    EXPECT_EQ(value(inner), 3.0);
    EXPECT_EQ(value(outer), 3.0);
    site.accumulators.ResetAll(2);
    EXPECT_EQ(value(inner), 0.0);
    site.accumulators.AccumulateAll(&site);
    EXPECT_EQ(value(inner), 10.0);
    EXPECT_EQ(value(outer), 13.0);
    EXPECT_EQ(value(report), 13.0);
    // Reset of level 0 is never asked by the grouper but works like any level.
    site.accumulators.ResetAll(1);
    EXPECT_EQ(value(outer), 0.0);
    EXPECT_EQ(value(report), 13.0);
}

TEST(FormulaAggregates, TotalsAskTheSiteToCompleteThem) {
    TestSite site;
    site.groups = 2;
    Compiled total = Compile(site, "groupsum(a) + reportsum(a) + sum(a)", Band(BAND_DETAIL, 2));
    ASSERT_TRUE(total.root);
    CDatum v;
    total.root->Evaluate(v, &site);
    // The group total (level 2) and the report total (level 0); the running sum needs nothing.
    EXPECT_EQ(site.completed, (std::vector<int32_t>{2, 0}));
    site.completed.clear();
    site.accumulators.FreezeAll(2);
    total.root->Evaluate(v, &site);
    EXPECT_EQ(site.completed, (std::vector<int32_t>{0})); // a frozen total is complete
}

TEST(FormulaAggregates, DefaultListIsNeverDriven) {
    // An aggregate compiled against a site that hands out the process-wide list keeps Double 0.
    struct DefaultListSite : TestSite {
        CAccumulatorList* GetAccumulatorList() override { return DefaultAccumulatorList(); }
    } site;
    int before = DefaultAccumulatorList()->Count();
    {
        Compiled c = Compile(site, "sum(a) + 1");
        ASSERT_TRUE(c.root);
        EXPECT_EQ(DefaultAccumulatorList()->Count(), before + 1);
        CDatum v;
        c.root->Evaluate(v, &site);
        EXPECT_EQ(Show(v), "Double:1");
    }
    EXPECT_EQ(DefaultAccumulatorList()->Count(), before);
}

TEST(FormulaAggregates, ListOutlivedByItsAccumulators) {
    TestSite site;
    auto list = std::make_unique<CAccumulatorList>();
    CAccumulator first(nullptr, 0, true, CombineSum, list.get());
    {
        CAccumulator second(nullptr, 0, true, CombineCount, list.get());
        EXPECT_EQ(list->Count(), 2);
    }
    EXPECT_EQ(list->Count(), 1);
    list->AccumulateAll(&site);
    EXPECT_EQ(first.Count(), 1u);
    list->Remove(&first);
    EXPECT_FALSE(first.InList());
    list->Add(&first);
    list.reset(); // the members leave the list with it; their destructors touch nothing
    EXPECT_FALSE(first.InList());
}

} // namespace
