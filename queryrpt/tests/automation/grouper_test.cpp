// The data grouper: banded walks, group subsets, totals read ahead, calculations and their
// errors.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "../datasets/hnd_writer.h"
#include "automation_fixture.h"
#include "queryrpt/qfield.h"
#include "queryrpt/qfields.h"
#include "queryrpt/engine_errors.h"
#include "queryrpt/qcalculation.h"
#include "queryrpt/qcalculations.h"
#include "queryrpt/qdata_grouper.h"
#include "queryrpt/qgroup_break.h"
#include "queryrpt/qgroup_breaks.h"
#include "queryrpt/qsort_breaks.h"
#include "queryrpt/qsort_break.h"

namespace {

// Sets up groupers and drives them for the tests below. GrouperOver makes one over a dataset,
// AddBreak and AddCalculation create an object and append it, and Walk runs from Reset to the end,
// calling back at each stop, where a test reads its calculations through ValueOf. The pointers
// handed out by the two Add helpers are not counted: they stay good as long as the collection
// keeps the object, so a test that deletes it, or outlives the grouper, takes a reference of its
// own first.
class AutomationGrouper : public AutomationTest {
  protected:
    // EXPECT is used here and in the other helpers because ASSERT returns without a value and so
    // does not compile in a function that returns one.
    EngineRef<CQDataGrouper> GrouperOver(CQDataset* dataset) {
        EngineRef<CQDataGrouper> grouper;
        EXPECT_EQ(engine_->CreateDataGrouper(dataset, grouper.Out()), S_OK);
        return grouper;
    }
    // The order of the calls fixes the levels: the first break appended is level 0, the outermost
    // group, and the next is level 1.
    CQGroupBreak* AddBreak(CQDataGrouper* grouper, const std::string& formula,
                           VARIANT_BOOL caseSensitive = VARIANT_TRUE) {
        EngineRef<CQGroupBreak> groupBreak;
        EXPECT_EQ(grouper->CreateGroupBreak(Variant(formula), caseSensitive, groupBreak.Out()),
                  S_OK);
        EngineRef<CQGroupBreaks> breaks;
        EXPECT_EQ(grouper->get_GroupBreaks(breaks.Out()), S_OK);
        EXPECT_EQ(breaks->Append(groupBreak.Get()), S_OK);
        return groupBreak.Get(); // the collection holds it
    }
    // The calculation is made free, without a context, and its formula is compiled when it is
    // appended. The collection chosen therefore decides what sum(Amount) refers to, and a formula
    // that does not compile shows up at the Append check, which prints it.
    CQCalculation* AddCalculation(CQCalculations* calculations, const std::string& formula) {
        EngineRef<CQCalculation> calculation;
        EXPECT_EQ(MakeCalculation(Variant(formula), Variant(), calculation.Out()), S_OK);
        EXPECT_EQ(calculations->Append(calculation.Get()), S_OK) << formula;
        return calculation.Get();
    }
    // A failing read becomes a word in the walk's text, so it appears at its stop in the
    // comparison. Errors within a formula are not such failures: a division by zero comes back
    // with S_OK as a value.
    std::string ValueOf(CQCalculation* calculation) {
        Variant value;
        const HRESULT hr = calculation->get_Value(value.Out());
        return hr == S_OK ? Show(value.Get()) : "failed";
    }
    // The walk as "d<row>" for detail rows and "b<level>@<row>" for breaks, with what `visit`
    // adds at each stop.
    std::vector<std::string> Walk(CQDataGrouper* grouper,
                                  const std::function<std::string()>& visit = nullptr) {
        std::vector<std::string> steps;
        // Starting with Reset lets a test walk the same grouper more than once.
        EXPECT_EQ(grouper->Reset(), S_OK);
        // The cap keeps a grouper that does not reach its end from hanging the test. It also cuts
        // off walks of more than 100 stops, so the tests over many rows have loops of their own.
        for (int guard = 0; guard < 100 && !grouper->EndOfData(); ++guard) {
            LONG row = 0;
            EXPECT_EQ(grouper->get_CurrentRow(&row), S_OK);
            std::string step =
                grouper->BreakActive()
                    ? "b" + std::to_string(grouper->BreakLevel()) + "@" + std::to_string(row)
                    : "d" + std::to_string(row);
            // Called after the stop is described and before the walk moves on, so what it reads
            // belongs to this stop.
            if (visit) step += " " + visit();
            steps.push_back(step);
            // The two moves are not interchangeable: NextRow stays where it is at a break, and
            // ReleaseBreak does nothing on a detail row.
            EXPECT_EQ(grouper->BreakActive() ? grouper->ReleaseBreak() : grouper->NextRow(), S_OK);
        }
        return steps;
    }
};

// Follows the protocol step by step over amounts 1 and 2 in group A and 4 in group B. The stops
// are row 0, row 1, the break that closes A, row 2, the break that closes B, and then the end.
TEST_F(AutomationGrouper, OneBreakOverThreeRows) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"A", 1}, {"A", 2}, {"B", 4}});
    EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
    AddBreak(grouper.Get(), "Grp");

    ASSERT_EQ(grouper->Reset(), S_OK);
    // Starts at a number that is no row, so a call that does not write its result is noticed.
    LONG row = -5;
    ASSERT_EQ(grouper->get_CurrentRow(&row), S_OK);
    EXPECT_EQ(row, 0);
    EXPECT_FALSE(grouper->BreakActive());
    ASSERT_EQ(grouper->NextRow(), S_OK);
    ASSERT_EQ(grouper->get_CurrentRow(&row), S_OK);
    EXPECT_EQ(row, 1);
    // Row 2 belongs to another group, so this move stops at a break before reaching it. The
    // current row is still 1, the last row of the group being closed, which is what a footer
    // needs.
    ASSERT_EQ(grouper->NextRow(), S_OK);
    VARIANT_BOOL active = VARIANT_FALSE;
    INT level = -1;
    ASSERT_EQ(grouper->get_BreakActive(&active), S_OK);
    ASSERT_EQ(grouper->get_BreakLevel(&level), S_OK);
    ASSERT_EQ(grouper->get_CurrentRow(&row), S_OK);
    EXPECT_EQ(active, VARIANT_TRUE);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(row, 1);
    ASSERT_EQ(grouper->NextRow(), S_OK); // stays at the break
    ASSERT_EQ(grouper->get_CurrentRow(&row), S_OK);
    EXPECT_EQ(row, 1);

    EngineRef<CQDataset> group;
    // The subset holds the rows of the group being closed, amounts 1 and 2.
    ASSERT_EQ(grouper->GroupSubset(0, group.Out()), S_OK);
    EXPECT_EQ(ColumnOf(group.Get(), 1), (std::vector<std::string>{"1", "2"}));
    ASSERT_EQ(grouper->get_CurrentRow(&row), S_OK); // the look-ahead came back
    EXPECT_EQ(row, 1);
    // Looking for the group's rows moves the dataset, which its client shares, so its current row
    // has to be put back as well as the grouper's.
    EXPECT_EQ(dataset->CurrentRow(), 1);

    // Releasing the break steps onto row 2, the first row of the next group; no extra NextRow is
    // needed, and one here would pass that row.
    ASSERT_EQ(grouper->ReleaseBreak(), S_OK);
    ASSERT_EQ(grouper->get_CurrentRow(&row), S_OK);
    EXPECT_EQ(row, 2);
    ASSERT_EQ(grouper->ReleaseBreak(), S_OK); // nothing to release on a detail row
    // There is no further row, so the last group is closed by a break of its own at level 0 before
    // the end is reported.
    ASSERT_EQ(grouper->NextRow(), S_OK);
    ASSERT_EQ(grouper->get_BreakLevel(&level), S_OK);
    EXPECT_EQ(level, 0);
    ASSERT_EQ(grouper->get_CurrentRow(&row), S_OK);
    EXPECT_EQ(row, 2);
    ASSERT_EQ(grouper->GroupSubset(0, group.Out()), S_OK);
    EXPECT_EQ(ColumnOf(group.Get(), 1), (std::vector<std::string>{"4"}));
    // With no rows left, releasing this last break is what brings the walk to its end.
    ASSERT_EQ(grouper->ReleaseBreak(), S_OK);
    INT end = 0;
    ASSERT_EQ(grouper->get_EndOfData(&end), S_OK);
    // The end is reported as -1, the value of VARIANT_TRUE, though the type is INT; a client that
    // compares with 1 would miss it.
    EXPECT_EQ(end, -1);
    ASSERT_EQ(grouper->NextRow(), S_OK); // the end stays the end
    EXPECT_TRUE(grouper->EndOfData());
}

TEST_F(AutomationGrouper, WalksWithoutBreaksAndOverNoRows) {
    // Without a group break the rows still end in one stop at level 0, here at row 2, so a loop
    // that treats a break as a footer runs once for the whole data.
    EngineRef<CQDataset> rows = TextNumberDataset({{"A", 1}, {"B", 2}, {"C", 3}});
    EngineRef<CQDataGrouper> grouper = GrouperOver(rows.Get());
    EXPECT_EQ(Walk(grouper.Get()), (std::vector<std::string>{"d0", "d1", "d2", "b0@2"}));

    EngineRef<CQDataset> empty = TextNumberDataset({});
    EngineRef<CQDataGrouper> idle = GrouperOver(empty.Get());
    // With no rows, Reset already leaves the grouper at its end, without the closing break that a
    // walk over rows has. The current row is -1, and NextRow succeeds and changes nothing.
    ASSERT_EQ(idle->Reset(), S_OK);
    INT end = 0;
    ASSERT_EQ(idle->get_EndOfData(&end), S_OK);
    EXPECT_EQ(end, -1);
    ASSERT_EQ(idle->NextRow(), S_OK);
    LONG row = 0;
    ASSERT_EQ(idle->get_CurrentRow(&row), S_OK);
    EXPECT_EQ(row, -1);
}

TEST_F(AutomationGrouper, ABreakWhoseFormulaFailsBreaksAtEveryRow) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"A", 1}, {"A", 2}, {"A", 3}});
    EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
    // Dividing by zero gives no value to compare with the row before, so rows with the same text
    // still end a group each: three rows, three breaks.
    AddBreak(grouper.Get(), "Amount / 0");
    EXPECT_EQ(Walk(grouper.Get()),
              (std::vector<std::string>{"d0", "b0@0", "d1", "b0@1", "d2", "b0@2"}));
}

// Two levels: region, then city. Totals are read where a report reads them: group totals in
// the group's header (the first detail row, before the rest of the group was visited) and in
// its footer (at the break), the report total anywhere.
TEST_F(AutomationGrouper, TwoLevelsWithTotalsReadAhead) {
    // Region X holds cities a (1 and 2) and b (4), region Y holds c (8). This gives a change of
    // city within a region, a change of both at once, and a group of one row.
    EngineRef<CQDataset> dataset = MakeDataset(
        {{"Region", FIELD_STRING}, {"City", FIELD_STRING}, {"Amount", FIELD_DOUBLE}}, [] {
            std::vector<std::vector<Variant>> rows;
            for (auto [region, city, amount] :
                 std::vector<std::tuple<const char*, const char*, double>>{
                     {"X", "a", 1}, {"X", "a", 2}, {"X", "b", 4}, {"Y", "c", 8}}) {
                std::vector<Variant> row;
                row.emplace_back(std::string(region));
                row.emplace_back(std::string(city));
                row.emplace_back(amount);
                rows.push_back(std::move(row));
            }
            return rows;
        }());
    EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
    // Appended first, Region is level 0; City, appended next, is level 1.
    CQGroupBreak* region = AddBreak(grouper.Get(), "Region");
    CQGroupBreak* city = AddBreak(grouper.Get(), "City");
    // One collection for each band. The same text sum(Amount) is appended to three of them and
    // means the region's total, the city's total and the running total in the city.
    EngineRef<CQCalculations> regionCalcs, cityCalcs, details, totals;
    ASSERT_EQ(region->get_Calculations(regionCalcs.Out()), S_OK);
    ASSERT_EQ(city->get_Calculations(cityCalcs.Out()), S_OK);
    ASSERT_EQ(grouper->get_DetailCalculations(details.Out()), S_OK);
    ASSERT_EQ(grouper->get_TotalCalculations(totals.Out()), S_OK);
    CQCalculation* regionSum = AddCalculation(regionCalcs.Get(), "sum(Amount)");
    CQCalculation* regionCount = AddCalculation(regionCalcs.Get(), "count()");
    CQCalculation* regionAvg = AddCalculation(regionCalcs.Get(), "avg(Amount)");
    CQCalculation* citySum = AddCalculation(cityCalcs.Get(), "sum(Amount)");
    // In the detail band a plain sum grows from row to row and starts again with the innermost
    // group: 1 and 3 in city a, then 4 in city b.
    CQCalculation* running = AddCalculation(details.Get(), "sum(Amount)");
    // The group form gives the finished total instead, so it reads 3 at row 0, before row 1 was
    // visited.
    CQCalculation* cityTotal = AddCalculation(details.Get(), "groupsum(Amount)");
    // Grows like the running sum but does not start again at a break: 1, 3, 7, 15.
    CQCalculation* cumulative = AddCalculation(details.Get(), "reportcumsum(Amount)");
    // Needs the total of all rows at the first row already: 1 / 15 shows as 0.0666667 and 8 / 15
    // as 0.533333.
    CQCalculation* share = AddCalculation(details.Get(), "Amount / reportsum(Amount)");
    CQCalculation* grand = AddCalculation(totals.Get(), "reportsum(Amount)");
    CQCalculation* city_name = AddCalculation(details.Get(), "City");

    // At a break it reads the footers' totals; on a detail row it reads the region's total and the
    // report's too, which are then still ahead of the walk.
    const auto visit = [&] {
        if (grouper->BreakActive())
            return "region " + ValueOf(regionSum) + "/" + ValueOf(regionCount) + "/" +
                   ValueOf(regionAvg) + " city " + ValueOf(citySum);
        return ValueOf(city_name) + " run " + ValueOf(running) + " city " + ValueOf(cityTotal) +
               " region " + ValueOf(regionSum) + " cum " + ValueOf(cumulative) + " share " +
               ValueOf(share) + " of " + ValueOf(grand);
    };
    // After row 1 the city alone changes, so the break is at level 1, and the region's total
    // already reads 7 although row 2 is still to come. After row 2 city and region both change,
    // yet the walk stops once, at the outer level 0; that single stop closes the city group as
    // well. Region X gives 1 + 2 + 4 = 7 over 3 rows, an average of 2.33333.
    EXPECT_EQ(Walk(grouper.Get(), visit),
              (std::vector<std::string>{
                  "d0 a run 1 city 3 region 7 cum 1 share 0.0666667 of 15",
                  "d1 a run 3 city 3 region 7 cum 3 share 0.133333 of 15",
                  "b1@1 region 7/3/2.33333 city 3",
                  "d2 b run 4 city 4 region 7 cum 7 share 0.266667 of 15",
                  "b0@2 region 7/3/2.33333 city 4",
                  "d3 c run 8 city 8 region 8 cum 15 share 0.533333 of 15",
                  "b0@3 region 8/1/8 city 8",
              }));

    // A second walk starts from nothing again.
    EXPECT_EQ(Walk(grouper.Get(), visit).front(),
              "d0 a run 1 city 3 region 7 cum 1 share 0.0666667 of 15");
}

// The read ahead reads a column that several totals take in once a row and gives each total its
// value, takes constants as they are, and evaluates any other argument for its total alone:
// whole numbers, a missing value and formulas all count as the totals' own evaluation
// counts them, and the sum, the average, the count and the maximum come out as a walk of the
// group gives them.
TEST_F(AutomationGrouper, TotalsReadAheadOverArgumentsOfEveryKind) {
    EngineRef<CQDataset> dataset =
        MakeDataset({{"Grp", FIELD_STRING}, {"Whole", FIELD_LONG}, {"Amount", FIELD_DOUBLE}}, [] {
            std::vector<std::vector<Variant>> rows;
            // Each group has two rows. Whole has a negative number in group B, which must count as
            // a number; the rule that a negative stands for no value applies to the amount alone.
            const struct {
                const char* group;
                LONG whole;
                double amount; // negative: no value
            } values[] = {{"A", 2, 1.5}, {"A", 5, -1}, {"B", -3, 4}, {"B", 6, 0.25}};
            for (const auto& v : values) {
                std::vector<Variant> row;
                row.emplace_back(std::string(v.group));
                row.emplace_back(v.whole);
                // An empty Variant is how a row says that it has no value in this column.
                if (v.amount < 0)
                    row.emplace_back();
                else
                    row.emplace_back(v.amount);
                rows.push_back(std::move(row));
            }
            return rows;
        }());
    EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
    CQGroupBreak* group = AddBreak(grouper.Get(), "Grp");
    EngineRef<CQCalculations> calculations, totals;
    ASSERT_EQ(group->get_Calculations(calculations.Out()), S_OK);
    ASSERT_EQ(grouper->get_TotalCalculations(totals.Out()), S_OK);
    // Keeps the calculations in the order in which they are added; this is the order of the
    // numbers in the expected lines.
    std::vector<CQCalculation*> read;
    // Four totals take the column Whole directly, and sum(Whole) is there twice so that two totals
    // with the same argument each get their value. Amount * 2 and Whole - 1 are formulas, and
    // count() has no argument.
    for (const char* formula :
         {"sum(Whole)", "avg(Whole)", "max(Whole)", "sum(Amount)", "avg(Amount)", "sum(Amount * 2)",
          "count()", "sum(Whole - 1)", "sum(Whole)"})
        read.push_back(AddCalculation(calculations.Get(), formula));
    for (const char* formula : {"reportsum(Whole)", "reportavg(Amount)", "reportcount()"})
        read.push_back(AddCalculation(totals.Get(), formula));
    // Reads the same totals at detail rows and at breaks, so the values read ahead in a header are
    // set beside those at the group's end.
    const auto visit = [&] {
        std::string values;
        for (CQCalculation* calculation : read)
            values += (values.empty() ? "" : " ") + ValueOf(calculation);
        return values;
    };
    // Group A: Whole gives 2 + 5 = 7, average 3.5 and maximum 5. Amount is 1.5 and a missing
    // value: the sum is 1.5 and the average 0.75, so the row without a value counts in the
    // divisor. Whole - 1 gives 1 + 4 = 5. Over the report, Whole adds up to 10 and the average
    // amount is 5.75 / 4 = 1.4375. The values stay the same from a group's first row to its break.
    EXPECT_EQ(Walk(grouper.Get(), visit), (std::vector<std::string>{
                                              "d0 7 3.5 5 1.5 0.75 3 2 5 7 10 1.4375 4",
                                              "d1 7 3.5 5 1.5 0.75 3 2 5 7 10 1.4375 4",
                                              "b0@1 7 3.5 5 1.5 0.75 3 2 5 7 10 1.4375 4",
                                              "d2 3 1.5 6 4.25 2.125 8.5 2 1 3 10 1.4375 4",
                                              "d3 3 1.5 6 4.25 2.125 8.5 2 1 3 10 1.4375 4",
                                              "b0@3 3 1.5 6 4.25 2.125 8.5 2 1 3 10 1.4375 4",
                                          }));
}

// Group totals read in each header come from one read ahead of the walk; these walks take the
// paths beside it: a total whose argument needs a read ahead of its own, and more groups than
// one read ahead keeps (it goes on from where the walk is).
TEST_F(AutomationGrouper, TotalsReadAheadOverNestedTotalsAndVeryManyGroups) {
    {
        // The amounts add up to 10, so the groups' shares are 0.4, 0.4 and 0.2.
        EngineRef<CQDataset> dataset =
            TextNumberDataset({{"A", 1}, {"A", 3}, {"B", 4}, {"C", 2}}, "Grp", "Amount");
        EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
        CQGroupBreak* group = AddBreak(grouper.Get(), "Grp");
        EngineRef<CQCalculations> calculations;
        ASSERT_EQ(group->get_Calculations(calculations.Out()), S_OK);
        // The inner total covers the whole report and is needed for each row that the outer sum
        // takes in, so the sum cannot be built in one pass together with it. The plain sum added
        // next must still come out right beside it.
        CQCalculation* share =
            AddCalculation(calculations.Get(), "sum(Amount / reportsum(Amount))");
        CQCalculation* sum = AddCalculation(calculations.Get(), "sum(Amount)");
        // At breaks the callback returns an empty text, hence the trailing blank in those expected
        // stops. Only the headers read totals.
        EXPECT_EQ(Walk(grouper.Get(),
                       [&] {
                           return grouper->BreakActive() ? std::string()
                                                         : ValueOf(share) + " " + ValueOf(sum);
                       }),
                  (std::vector<std::string>{"d0 0.4 4", "d1 0.4 4", "b0@1 ", "d2 0.4 4", "b0@2 ",
                                            "d3 0.2 2", "b0@3 "}));
    }
    // One group a row, three totals a group: more than one read ahead keeps.
    std::vector<std::pair<std::string, double>> rows;
    // The number in the key differs from row to row, which makes 30000 groups of one row. The
    // amounts are whole numbers from 0 to 96, so a total's text can be compared with that of an
    // integer.
    for (int i = 0; i < 30000; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "K%05d", i);
        rows.emplace_back(key, double(i % 97));
    }
    EngineRef<CQDataset> dataset = TextNumberDataset(rows, "Grp", "Amount");
    EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
    CQGroupBreak* group = AddBreak(grouper.Get(), "Grp");
    EngineRef<CQCalculations> calculations, totals;
    ASSERT_EQ(group->get_Calculations(calculations.Out()), S_OK);
    ASSERT_EQ(grouper->get_TotalCalculations(totals.Out()), S_OK);
    // In a group of one row the sum and the average equal the row's amount and the count is 1, so
    // the expected values follow from the row number alone.
    CQCalculation* sum = AddCalculation(calculations.Get(), "sum(Amount)");
    CQCalculation* count = AddCalculation(calculations.Get(), "count()");
    CQCalculation* average = AddCalculation(calculations.Get(), "avg(Amount)");
    CQCalculation* grand = AddCalculation(totals.Get(), "reportcount()");
    ASSERT_EQ(grouper->Reset(), S_OK);
    int wrong = 0;
    // A loop of its own, because Walk stops after 100 steps. One turn covers one group: its row,
    // its break and the release that leads to the next row.
    for (int row = 0; !grouper->EndOfData(); ++row) {
        // The report total is asked for once, at the first row, where it has to cover the rows not
        // yet visited.
        if (row == 0) {
            EXPECT_EQ(ValueOf(grand), "30000");
        }
        const std::string amount = std::to_string(row % 97);
        // Mismatches are counted and checked once at the end, so that a fault affecting many
        // groups does not print thousands of failures.
        if (ValueOf(sum) != amount || ValueOf(count) != "1" || ValueOf(average) != amount) ++wrong;
        ASSERT_EQ(grouper->NextRow(), S_OK);
        // The next row is in another group, so one step must land on the break. Passing it would
        // put the row counter out of step with the grouper.
        ASSERT_TRUE(grouper->BreakActive() || grouper->EndOfData());
        ASSERT_EQ(grouper->ReleaseBreak(), S_OK);
    }
    EXPECT_EQ(wrong, 0);
}

// A read ahead of every row (a report total read in the first header) notes the rows where no
// break fires, and the walk passes them without testing its breaks again: it must stop where a
// walk without the read stops, whatever makes a break fire or not.
TEST_F(AutomationGrouper, AWalkAfterAReadAheadStopsWhereAWalkWithoutOneDoes) {
    // A case is a list of region and city pairs with the settings of its breaks. The expected
    // stops are not written down: they come from the walk that does not read ahead.
    struct Case {
        const char* name;
        VARIANT_BOOL caseSensitive;
        const char* extraBreak; // a third break's formula, or null
        std::vector<std::pair<std::string, std::string>> rows;
    };
    // Without regard to case the first three rows are one group, and so are Y b and y B. With case
    // each of these is a change, so the same rows give two quite different sets of breaks.
    const std::vector<std::pair<std::string, std::string>> mixed = {
        {"X", "a"}, {"x", "A"}, {"X", "a"}, {"X", "b"}, {"Y", "b"}, {"y", "B"}, {"Y", "c"}};
    // The failing third break fires at each row, so there is no row that could be noted as free of
    // breaks. In the case with empty texts the city stays the same while the region changes, once
    // with an empty text and once with a, so a break must fire although the inner value did not
    // change.
    const Case cases[] = {
        {"without case", VARIANT_FALSE, nullptr, mixed},
        {"with case", VARIANT_TRUE, nullptr, mixed},
        {"a break that fails at every row", VARIANT_FALSE, "Amount / 0", mixed},
        {"empty texts and one city in two regions",
         VARIANT_TRUE,
         nullptr,
         {{"X", ""}, {"X", ""}, {"Y", ""}, {"Y", "a"}, {"Y", "a"}, {"Z", "a"}}},
        {"one row", VARIANT_TRUE, nullptr, {{"X", "a"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<Variant>> rows;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            std::vector<Variant> row;
            row.emplace_back(c.rows[i].first);
            row.emplace_back(c.rows[i].second);
            // The amounts only feed the report total and the failing formula; they do not affect
            // the other breaks.
            row.emplace_back(double(i + 1));
            rows.push_back(std::move(row));
        }
        EngineRef<CQDataset> dataset = MakeDataset(
            {{"Region", FIELD_STRING}, {"City", FIELD_STRING}, {"Amount", FIELD_DOUBLE}}, rows);
        std::vector<std::string> walks[2];
        // A new grouper for each pass, so nothing noted while reading ahead in one can reach the
        // other.
        for (int readAhead = 0; readAhead < 2; ++readAhead) {
            EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
            AddBreak(grouper.Get(), "Region", c.caseSensitive);
            AddBreak(grouper.Get(), "City", c.caseSensitive);
            if (c.extraBreak) AddBreak(grouper.Get(), c.extraBreak);
            EngineRef<CQCalculations> totals;
            ASSERT_EQ(grouper->get_TotalCalculations(totals.Out()), S_OK);
            // Added in both passes, so they differ in nothing but whether the total is read.
            CQCalculation* grand = AddCalculation(totals.Get(), "reportsum(Amount)");
            walks[readAhead] = Walk(grouper.Get(), [&] {
                // The first stop's read starts the read ahead; the later ones ask for a total
                // already known. The callback returns an empty text in both passes, so the two
                // lists differ only if the stops do.
                if (readAhead) {
                    EXPECT_NE(ValueOf(grand), "failed");
                }
                return std::string();
            });
        }
        EXPECT_EQ(walks[1], walks[0]);
    }
}

// A detail calculation that asks for a total at a row that starts a group: the read ahead it
// starts must see that row's group, so the walk still breaks before and after row 1 and the
// group totals are those of the groups the walk passes.
TEST_F(AutomationGrouper, ATotalAskedAtARowThatStartsAGroupKeepsTheWalksBreaks) {
    // Group A comes back after B and must not be joined with the first A. Row 1 is a group by
    // itself, so it has a break before it and one after it.
    EngineRef<CQDataset> dataset = TextNumberDataset({{"A", 1}, {"B", 2}, {"A", 4}, {"A", 8}});
    // The plain pass checks the walk by itself; the asking pass must show the same stops and the
    // same sums.
    for (const bool asking : {false, true}) {
        SCOPED_TRACE(asking ? "with the asking calculation" : "without it");
        EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
        CQGroupBreak* groupBreak = AddBreak(grouper.Get(), "Grp");
        EngineRef<CQCalculations> groupCalculations, details;
        ASSERT_EQ(groupBreak->get_Calculations(groupCalculations.Out()), S_OK);
        ASSERT_EQ(grouper->get_DetailCalculations(details.Out()), S_OK);
        CQCalculation* groupSum = AddCalculation(groupCalculations.Get(), "sum(Amount)");
        CQCalculation* running = AddCalculation(details.Get(), "sum(Amount)");
        // The condition holds at row 1 only, so the total is first asked for while the walk is
        // taking in that row. The calculation is a running sum in its group: 0 at row 0, 15 at row
        // 1, and 0 again at rows 2 and 3 because a new group starts there.
        CQCalculation* ask =
            asking
                ? AddCalculation(details.Get(), "sum(if Amount = 2 then reportsum(Amount) else 0)")
                : nullptr;
        // The sums at the breaks are 1, 2 and 4 + 8 = 12 in both passes.
        EXPECT_EQ(Walk(grouper.Get(),
                       [&] {
                           if (grouper->BreakActive()) return ValueOf(groupSum);
                           return ValueOf(running) + (ask ? "/" + ValueOf(ask) : "");
                       }),
                  asking ? (std::vector<std::string>{"d0 1/0", "b0@0 1", "d1 2/15", "b0@1 2",
                                                     "d2 4/0", "d3 12/0", "b0@3 12"})
                         : (std::vector<std::string>{"d0 1", "b0@0 1", "d1 2", "b0@1 2", "d2 4",
                                                     "d3 12", "b0@3 12"}));
    }
}

// Calculations that ask for totals not yet complete change nothing of the walk. The rows are
// generated with three break levels (texts with short runs, letter cases and missing values, a
// number with missing values); the first such question of a walk starts its read ahead, so each
// walk asks at one row only, a row where a run of values starts (a group often starts there, and
// often the run before and the one after hold the same values). The stops, the group totals at
// each break, the running totals at each row and the report total must be those of the walk
// without the questions.
TEST_F(AutomationGrouper, CalculationsThatAskForTotalsChangeNothingOfTheWalk) {
    // Null stands for a missing value. The texts that differ in case count as equal here, because
    // the walk's breaks are made without regard to case.
    const char* regions[] = {"North", "north", "South", nullptr};
    const char* cities[] = {"Ash", "birch", "Birch", nullptr};
    for (unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        unsigned state = seed;
        // A small generator written out here gives the same rows on each run and platform, so a
        // failure can be repeated from its seed. Unsigned arithmetic wraps by definition, and the
        // upper bits are used because the lowest bits of such a generator repeat after a few
        // steps.
        const auto next = [&state](unsigned below) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % below;
        };
        std::vector<std::vector<Variant>> rows;
        std::vector<size_t> runStarts;
        // Whole runs are added, so the count can end slightly above 200: a last run of three that
        // starts at row 199 gives 202 rows.
        while (rows.size() < 200) {
            const char* region = regions[next(4)];
            const int year = int(next(3));
            const char* city = cities[next(4)];
            // Region, year and city are drawn once for the run, so this is a row where a group may
            // start. Two runs in a row can draw the same values; then it is the middle of a group,
            // which is worth asking at too.
            runStarts.push_back(rows.size());
            for (unsigned n = 1 + next(3); n > 0; --n) {
                std::vector<Variant> row;
                // The id equals the row's index, which lets a formula pick out one row with a test
                // such as Id = 12.
                row.emplace_back(double(rows.size()));
                region ? row.emplace_back(std::string(region)) : row.emplace_back();
                // Of the three draws, 0 and 1 give 2020 and 2021 and 2 gives a missing year.
                year == 2 ? row.emplace_back() : row.emplace_back(double(2020 + year));
                city ? row.emplace_back(std::string(city)) : row.emplace_back();
                // About one amount in eleven is missing. The others are whole numbers from 0 to 8,
                // so sums are exact and can be compared as text.
                if (next(11) == 0)
                    row.emplace_back();
                else
                    row.emplace_back(double(next(9)));
                rows.push_back(std::move(row));
            }
        }
        EngineRef<CQDataset> dataset = MakeDataset({{"Id", FIELD_DOUBLE},
                                                    {"Region", FIELD_STRING},
                                                    {"Year", FIELD_DOUBLE},
                                                    {"City", FIELD_STRING},
                                                    {"Amount", FIELD_DOUBLE}},
                                                   rows);
        // The walk with its totals; with questions at row `askAt` when it is not negative.
        const auto walk = [&](int askAt) {
            std::vector<std::string> steps;
            EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
            std::vector<CQCalculation*> groupTotals;
            for (const char* formula : {"Region", "Year", "City"}) {
                CQGroupBreak* groupBreak = AddBreak(grouper.Get(), formula, VARIANT_FALSE);
                EngineRef<CQCalculations> calculations;
                EXPECT_EQ(groupBreak->get_Calculations(calculations.Out()), S_OK);
                // Three totals for each break, appended level by level, so the totals of a level
                // start at its number times three in the list. The reading at breaks relies on
                // this.
                for (const char* total : {"sum(Amount)", "avg(Amount)", "count()"})
                    groupTotals.push_back(AddCalculation(calculations.Get(), total));
            }
            EngineRef<CQCalculations> details, totals;
            EXPECT_EQ(grouper->get_DetailCalculations(details.Out()), S_OK);
            EXPECT_EQ(grouper->get_TotalCalculations(totals.Out()), S_OK);
            std::vector<CQCalculation*> running;
            // These are totals up to the current row, so reading them asks for nothing that lies
            // ahead.
            for (const char* formula : {"sum(Amount)", "count()", "reportcumsum(Amount)"})
                running.push_back(AddCalculation(details.Get(), formula));
            CQCalculation* report = AddCalculation(totals.Get(), "reportsum(Amount)");
            // The asking calculations are added and then not read. What is tested is that their
            // being evaluated at the chosen row leaves the other results alone.
            if (askAt >= 0) {
                const std::string at = "if Id = " + std::to_string(askAt) + " then ";
                // The questions cover the report, the outermost group, the two inner levels
                // together, and the innermost group without a level number. Formulas count group
                // levels from 1, while BreakLevel counts from 0.
                for (const std::string asked :
                     {"reportsum(Amount)", "groupsum(1, Amount)",
                      "groupsum(2, Amount) + groupcount(3)", "groupavg(Amount)"})
                    AddCalculation(details.Get(), "sum(" + at + asked + " else 0)");
            }
            EXPECT_EQ(grouper->Reset(), S_OK);
            // There is at most one break after a row, so 2000 is well above the stops that about
            // 200 rows can give.
            for (int guard = 0; guard < 2000 && !grouper->EndOfData(); ++guard) {
                LONG row = 0;
                EXPECT_EQ(grouper->get_CurrentRow(&row), S_OK);
                std::string step;
                if (grouper->BreakActive()) {
                    const int level = grouper->BreakLevel();
                    step = "b" + std::to_string(level) + "@" + std::to_string(row);
                    // A break at a level closes that level and the ones inside it, so only their
                    // totals are complete. At level 1 the loop reads entries 3 to 8 and skips the
                    // region's three. Reading those would ask for a total that is not complete,
                    // and the plain walk would then read ahead as well.
                    for (size_t i = size_t(level) * 3; i < groupTotals.size(); ++i)
                        step += " " + ValueOf(groupTotals[i]);
                } else {
                    step = "d" + std::to_string(row);
                    for (CQCalculation* calculation : running)
                        step += " " + ValueOf(calculation);
                }
                steps.push_back(step);
                EXPECT_EQ(grouper->BreakActive() ? grouper->ReleaseBreak() : grouper->NextRow(),
                          S_OK);
            }
            // The loop can also end at its cap; this makes sure that it ended with the data.
            EXPECT_TRUE(grouper->EndOfData());
            // Read after the last row, when the report's total is complete without reading ahead.
            steps.push_back("report " + ValueOf(report));
            return steps;
        };
        // The reference: -1 adds no questions. The other walks must equal it stop by stop.
        const std::vector<std::string> plain = walk(-1);
        EXPECT_GT(plain.size(), rows.size() + 50); // many groups end on the way
        for (size_t at : runStarts) {
            // Each question costs a full walk, so only runs that start in the first 60 rows are
            // tried.
            if (at >= 60) break;
            EXPECT_EQ(walk(int(at)), plain) << "asked at row " << at;
        }
    }
}

// The totals a header reads come from a read ahead that passes most rows without making them
// current; they must be, to the last bit, the totals the walk itself reaches at each group's
// end, over rows whose order is not their stored order (a sort), texts in other letter cases,
// missing texts and amounts, numbers of every width and a break over a number column. The
// dataset's fields show the walk's row at every stop, though the walk reads no row it passes.
TEST_F(AutomationGrouper, TotalsReadAheadEqualTheWalksOwnTotals) {
    // The cases change the type of the amounts, the comparison of texts, and whether the outer
    // break is over a text or a number column.
    struct Case {
        const char* name;
        int amountType;
        VARIANT_BOOL caseSensitive;
        bool numberRegions;
    };
    const Case cases[] = {
        {"whole amounts without case", FIELD_LONG, VARIANT_FALSE, false},
        {"fractional amounts with case", FIELD_DOUBLE, VARIANT_TRUE, false},
        {"short amounts", FIELD_SHORT, VARIANT_FALSE, false},
        {"regions as numbers", FIELD_DOUBLE, VARIANT_FALSE, true},
    };
    // An empty text and a missing one are both present, as are two spellings of North and of Ash,
    // so grouping has to settle each of these comparisons.
    const char* regions[] = {"North", "north", "South", "", nullptr};
    const char* cities[] = {"Ash", "ash", "Birch", "Cedar", nullptr, "Dogwood"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<Variant>> rows;
        // Values come from remainders of the row index, not from chance. The divided terms shift
        // the pattern as the index grows, so region and city do not simply repeat together and the
        // stored order is far from sorted.
        for (int i = 0; i < 400; ++i) {
            std::vector<Variant> row;
            const int r = (i * 7 + i / 13) % 5;
            // Here the region is a number from 0 to 2, so the outer break compares numbers and
            // none of the regions is missing.
            if (c.numberRegions)
                row.emplace_back(double(r % 3));
            else if (regions[r])
                row.emplace_back(std::string(regions[r]));
            else
                row.emplace_back();
            const char* city = cities[(i * 11 + i / 7) % 6];
            if (city)
                row.emplace_back(std::string(city));
            else
                row.emplace_back();
            // The amounts run from 0 to 100. For the fractional column they become amount / 8 +
            // 0.1; since 0.1 has no exact binary form, adding the same amounts in another order
            // could change the last bit of a sum.
            const int amount = (i * 37) % 101;
            // One row in 17 has no amount, row 0 among them.
            if (i % 17 == 0)
                row.emplace_back();
            else if (c.amountType == FIELD_DOUBLE)
                row.emplace_back(amount / 8.0 + 0.1);
            else
                row.emplace_back(LONG(amount));
            rows.push_back(std::move(row));
        }
        EngineRef<CQDataset> dataset =
            MakeDataset({{"Region", c.numberRegions ? FIELD_DOUBLE : FIELD_STRING},
                         {"City", FIELD_STRING},
                         {"Amount", c.amountType}},
                        rows);
        EngineRef<CQSortBreaks> sortBreaks;
        ASSERT_EQ(dataset->get_SortBreaks(sortBreaks.Out()), S_OK);
        // The sort keys are the break columns in the order of their levels, which brings the rows
        // of a group together.
        for (const char* key : {"Region", "City"}) {
            EngineRef<CQSortBreak> sortBreak;
            ASSERT_EQ(dataset->CreateSortBreak(sortBreak.Out()), S_OK);
            ASSERT_EQ(sortBreak->put_Formula(Bstr(key)), S_OK);
            ASSERT_EQ(sortBreaks->Append(sortBreak.Get()), S_OK);
        }
        // Taken after the sort breaks are in place, this is the reference for the amount that each
        // detail row of the walks must show.
        const std::vector<std::string> amounts = ColumnOf(dataset.Get(), 2);

        // Each group's sum, average and count, outer groups first within a stop, and the
        // report's sum and count.
        using Totals = std::vector<double>;
        // Index 0 holds what the walk reaches at the groups' ends, index 1 what the headers read
        // ahead.
        Totals report[2];
        std::vector<Totals> groups[2];
        // The first pass reads a group's totals at its break, when they are complete, and so gives
        // the reference. The second reads them at the group's first row.
        for (int inHeaders = 0; inHeaders < 2; ++inHeaders) {
            EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
            // The entries of a braced list are evaluated from left to right, so Region is appended
            // first and becomes level 0.
            CQGroupBreak* levels[] = {AddBreak(grouper.Get(), "Region", c.caseSensitive),
                                      AddBreak(grouper.Get(), "City", c.caseSensitive)};
            std::vector<CQCalculation*> calculations[2];
            for (int level = 0; level < 2; ++level) {
                EngineRef<CQCalculations> collection;
                ASSERT_EQ(levels[level]->get_Calculations(collection.Out()), S_OK);
                for (const char* formula : {"sum(Amount)", "avg(Amount)", "count()"})
                    calculations[level].push_back(AddCalculation(collection.Get(), formula));
            }
            EngineRef<CQCalculations> totals;
            ASSERT_EQ(grouper->get_TotalCalculations(totals.Out()), S_OK);
            CQCalculation* reportSum = AddCalculation(totals.Get(), "reportsum(Amount)");
            CQCalculation* reportCount = AddCalculation(totals.Get(), "reportcount()");
            EngineRef<CQFields> fields;
            ASSERT_EQ(dataset->get_Fields(fields.Out()), S_OK);
            // Totals are compared as doubles and not through their shown text, which keeps only a
            // few digits and would hide a difference in the last bits.
            const auto number = [](CQCalculation* calculation) {
                Variant value, converted;
                EXPECT_EQ(calculation->get_Value(value.Out()), S_OK);
                EXPECT_EQ(VariantChangeType(converted.Out(), &value.Get(), 0, VT_R8), S_OK);
                return converted.Get().dblVal;
            };
            // Adds one group's three totals to the list of the current pass.
            const auto read = [&](int level) {
                Totals group;
                for (CQCalculation* calculation : calculations[level])
                    group.push_back(number(calculation));
                groups[inHeaders].push_back(group);
            };
            ASSERT_EQ(grouper->Reset(), S_OK);
            int startsAt = 0; // the outermost level whose group starts at the next detail row
            size_t detail = 0;
            for (int guard = 0; guard < 2000 && !grouper->EndOfData(); ++guard) {
                if (grouper->BreakActive()) {
                    const int level = grouper->BreakLevel();
                    // A break at a level closes the inner level too, so a break at 0 records
                    // region and city and a break at 1 the city only.
                    if (!inHeaders)
                        for (int closing = level; closing < 2; ++closing)
                            read(closing);
                    // The groups that were just closed start anew at the next row: the header pass
                    // reads from this level inwards.
                    startsAt = level;
                    ASSERT_EQ(grouper->ReleaseBreak(), S_OK);
                    // After the release the grouper may be at its end, so the loop condition has
                    // to be tested before a row is read.
                    continue;
                }
                Variant amount;
                ASSERT_EQ(fields->FieldAt(2)->get_Value(amount.Out()), S_OK);
                // Stops the test before the next line would index past the reference column.
                ASSERT_LT(detail, amounts.size());
                // Read through the field, not through a calculation: the field must show the
                // walk's row even after the read ahead has gone past it.
                EXPECT_EQ(Show(amount.Get()), amounts[detail]) << "row " << detail;
                ++detail;
                if (inHeaders && startsAt >= 0) {
                    // Read once, in the first header, before the group totals; the report's totals
                    // then cover the rows that lie ahead.
                    if (report[1].empty()) report[1] = {number(reportSum), number(reportCount)};
                    for (int level = startsAt; level < 2; ++level)
                        read(level);
                }
                // A row inside a group starts nothing, so until the next break the header pass
                // reads no totals.
                startsAt = -1;
                ASSERT_EQ(grouper->NextRow(), S_OK);
            }
            // Each sorted row must have been a detail stop exactly once.
            EXPECT_EQ(detail, amounts.size());
            if (!inHeaders) report[0] = {number(reportSum), number(reportCount)};
        }
        // An exact comparison of doubles: equal to the last bit, with no tolerance.
        EXPECT_EQ(report[1], report[0]);
        // The walk reads a closing group inner level first: the header's order, outer first,
        // is the same groups in another order, so both are compared as sets of groups.
        std::sort(groups[0].begin(), groups[0].end());
        std::sort(groups[1].begin(), groups[1].end());
        // Keeps the comparison below from passing on two lists that are empty or nearly so.
        EXPECT_GT(groups[0].size(), 10u);
        EXPECT_EQ(groups[1], groups[0]);
    }
}

// A break over a text column tells groups by their values, whatever bytes are stored: texts that
// differ only in letter case are one group without regard to case and two with it, and a row
// whose text equals the group's value in another case neither breaks nor becomes the value the
// next rows are compared with. The walk, a group's subset (which looks ahead from the row the
// walk is at) and the totals read ahead all see the same groups.
TEST_F(AutomationGrouper, TextBreaksTellGroupsByValueNotByStoredBytes) {
    struct Case {
        const char* name;
        VARIANT_BOOL caseSensitive;
        std::vector<std::pair<std::string, double>> rows;
        // Each stop of the walk with the group's sum read there and its subset's row count.
        std::vector<std::string> walk;
    };
    // Without case the first four rows are one group, 1 + 2 + 4 + 8 = 15. With case they split
    // into abc 1, ABC 2 + 4 = 6 and abc 8. In the last case the empty texts form a group of their
    // own, also 6, and A and a after them add up to 24.
    const Case cases[] = {
        {"without case",
         VARIANT_FALSE,
         {{"abc", 1}, {"ABC", 2}, {"abc", 4}, {"Abc", 8}, {"b", 16}},
         {"d0 15 4", "d1 15 4", "d2 15 4", "d3 15 4", "b0@3 15 4", "d4 16 1", "b0@4 16 1"}},
        {"with case",
         VARIANT_TRUE,
         {{"abc", 1}, {"ABC", 2}, {"ABC", 4}, {"abc", 8}},
         {"d0 1 1", "b0@0 1 1", "d1 6 2", "d2 6 2", "b0@2 6 2", "d3 8 1", "b0@3 8 1"}},
        {"empty texts between",
         VARIANT_FALSE,
         {{"a", 1}, {"", 2}, {"", 4}, {"A", 8}, {"a", 16}},
         {"d0 1 1", "b0@0 1 1", "d1 6 2", "d2 6 2", "b0@2 6 2", "d3 24 2", "d4 24 2", "b0@4 24 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRef<CQDataset> dataset = TextNumberDataset(c.rows);
        EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
        CQGroupBreak* groupBreak = AddBreak(grouper.Get(), "Grp", c.caseSensitive);
        EngineRef<CQCalculations> calculations;
        ASSERT_EQ(groupBreak->get_Calculations(calculations.Out()), S_OK);
        CQCalculation* sum = AddCalculation(calculations.Get(), "sum(Amount)");
        // Each stop asks for the subset as well as the sum. The subset looks ahead from the walk's
        // row and back to the group's start, so this also checks that doing so at each row does
        // not disturb the stops that follow.
        EXPECT_EQ(Walk(grouper.Get(),
                       [&] {
                           EngineRef<CQDataset> group;
                           EXPECT_EQ(grouper->GroupSubset(0, group.Out()), S_OK);
                           LONG rows = -1;
                           EXPECT_EQ(group->get_RecordCount(&rows), S_OK);
                           return ValueOf(sum) + " " + std::to_string(rows);
                       }),
                  c.walk);
    }
}

// One outer group O holds the inner groups p (1) and q (2 and 4). After the inner break is
// released, the starts of the two levels have to differ.
TEST_F(AutomationGrouper, AnInnerBreakResetsOnlyTheInnerGroup) {
    EngineRef<CQDataset> dataset = MakeDataset(
        {{"Outer", FIELD_STRING}, {"Inner", FIELD_STRING}, {"Amount", FIELD_DOUBLE}}, [] {
            std::vector<std::vector<Variant>> rows;
            for (auto [inner, amount] : {std::pair{"p", 1.0}, {"q", 2.0}, {"q", 4.0}}) {
                std::vector<Variant> row;
                row.emplace_back(std::string("O"));
                row.emplace_back(std::string(inner));
                row.emplace_back(amount);
                rows.push_back(std::move(row));
            }
            return rows;
        }());
    EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
    AddBreak(grouper.Get(), "Outer");
    AddBreak(grouper.Get(), "Inner");
    ASSERT_EQ(grouper->Reset(), S_OK);
    // Row 1 has another inner value but the same outer one, so the break is at level 1 and level 0
    // stays open.
    ASSERT_EQ(grouper->NextRow(), S_OK);
    EXPECT_TRUE(grouper->BreakActive());
    EXPECT_EQ(grouper->BreakLevel(), 1);
    ASSERT_EQ(grouper->ReleaseBreak(), S_OK);
    // The outer group still starts at row 0, the inner one at row 1.
    EngineRef<CQDataset> outer, inner;
    ASSERT_EQ(grouper->GroupSubset(0, outer.Out()), S_OK);
    ASSERT_EQ(grouper->GroupSubset(1, inner.Out()), S_OK);
    // Asked at row 1, the outer subset reaches back to row 0 and on to row 2, which the walk has
    // not visited yet. The inner subset starts at row 1.
    EXPECT_EQ(ColumnOf(outer.Get(), 2), (std::vector<std::string>{"1", "2", "4"}));
    EXPECT_EQ(ColumnOf(inner.Get(), 2), (std::vector<std::string>{"2", "4"}));
    EngineRef<CQDataset> none;
    // Two breaks make levels 0 and 1; one past them and a negative level are both refused.
    EXPECT_TRUE(RaisedCode(grouper->GroupSubset(2, none.Out()), QE_BAD_INDEX, IID_IQDataGrouper));
    EXPECT_TRUE(RaisedCode(grouper->GroupSubset(-1, none.Out()), QE_BAD_INDEX, IID_IQDataGrouper));
}

TEST_F(AutomationGrouper, CalculationValuesAndErrors) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"A", 3}});
    EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
    EngineRef<CQCalculations> details;
    ASSERT_EQ(grouper->get_DetailCalculations(details.Out()), S_OK);
    // Takes a reference of its own, because the calculation is used again after the collection has
    // deleted it.
    EngineRef<CQCalculation> dividedRef(AddRefed(AddCalculation(details.Get(), "Amount / 0")));
    CQCalculation* divided = dividedRef.Get();
    CQCalculation* column = AddCalculation(details.Get(), "grp");
    ASSERT_EQ(grouper->Reset(), S_OK);
    // A division by zero gives the text #DIV/0 with a successful result: an error in a formula's
    // value is not a failed call.
    EXPECT_EQ(ValueOf(divided), "#DIV/0");
    EXPECT_EQ(ValueOf(column), "A");
    LONG type = 0;
    ASSERT_EQ(column->get_Type(&type), S_OK);
    EXPECT_EQ(type, FIELD_STRING);
    ASSERT_EQ(divided->get_Type(&type), S_OK);
    // The type belongs to the compiled formula and stays a number even where the value turns out
    // to be an error text.
    EXPECT_EQ(type, FIELD_DOUBLE);
    // While it is in a collection the formula is compiled and cannot be replaced.
    EXPECT_TRUE(RaisedCode(divided->put_Formula(Bstr("1")), QE_READ_ONLY, IID_IQCalculation));
    EXPECT_EQ(divided->put_Name(Bstr("ratio")), S_OK); // names stay settable

    // A formula that does not compile is refused, and the calculation stays free.
    EngineRef<CQCalculation> broken;
    // Making the calculation does not look at the formula, so a broken one is accepted here and
    // refused by Append.
    ASSERT_EQ(MakeCalculation(Variant(std::string("Amount +")), Variant(), broken.Out()), S_OK);
    const HRESULT hr = details->Append(broken.Get());
    EXPECT_EQ(hr, DISP_E_EXCEPTION);
    ASSERT_NE(LastEngineError(), nullptr);
    // The compiler's text is only required to be there; its wording is not fixed by this test. The
    // error is raised in the name of the collection, where the compiling was asked for.
    EXPECT_FALSE(LastEngineError()->description.IsEmpty());
    EXPECT_TRUE(SameGuid(LastEngineError()->guid, IID_IQCalculations));
    EXPECT_EQ(broken->Collection(), nullptr);
    LONG count = 0;
    ASSERT_EQ(details->get_Count(&count), S_OK);
    // The two calculations from before are still there: the refused one was not added.
    EXPECT_EQ(count, 2);

    // A free calculation has nothing to compile against.
    const std::string noContext = "There is no associated context for evaluating formula validity.";
    EXPECT_TRUE(Raised(broken->get_Type(&type), noContext, IID_IQCalculation));
    Variant value;
    EXPECT_TRUE(Raised(broken->get_Value(value.Out()), noContext, IID_IQCalculation));

    // Deleting the first calculation frees it, and it then answers like one that was not appended
    // at all.
    ASSERT_EQ(details->Delete(0), S_OK);
    EXPECT_TRUE(Raised(divided->get_Value(value.Out()), noContext, IID_IQCalculation));
    // For the same wrong index Delete raises an engine error, while Item returns the plain
    // DISP_E_BADINDEX.
    EXPECT_TRUE(RaisedCode(details->Delete(5), QE_BAD_INDEX, IID_IQCalculations));
    EngineRef<CQCalculation> item;
    EXPECT_EQ(details->Item(5, item.Out()), DISP_E_BADINDEX);
}

// Formulas see the grouper's row, record number and page.
TEST_F(AutomationGrouper, CalculationsSeeTheGroupersRowAndPage) {
    Variant day, clock;
    // The pointer writes a date straight into the Variant's VARIANT, since VT_DATE is set by hand
    // here. It is pointed at the second Variant before that one is filled. Whole days are the date
    // and the fraction is the time of day.
    VARIANT* value = day.Out();
    value->vt = VT_DATE;
    value->date = 36000.0; // 24 July 1998
    value = clock.Out();
    value->vt = VT_DATE;
    value->date = 0.5; // noon
    std::vector<std::vector<Variant>> rows(1);
    rows[0].push_back(std::move(day));
    rows[0].push_back(std::move(clock));
    EngineRef<CQDataset> dataset = MakeDataset({{"Day", FIELD_DATE}, {"Clock", FIELD_TIME}}, rows);
    EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
    EngineRef<CQCalculations> details;
    ASSERT_EQ(grouper->get_DetailCalculations(details.Out()), S_OK);
    CQCalculation* hour = AddCalculation(details.Get(), "Hour(Clock)");
    CQCalculation* year = AddCalculation(details.Get(), "Year(Day)");
    CQCalculation* record = AddCalculation(details.Get(), "RecNum()");
    CQCalculation* page = AddCalculation(details.Get(), "PageNum()");
    // The page is set before Reset and must still be 3 after it.
    ASSERT_EQ(grouper->put_Page(3), S_OK);
    ASSERT_EQ(grouper->Reset(), S_OK);
    EXPECT_EQ(ValueOf(hour), "12");
    EXPECT_EQ(ValueOf(year), "1998");
    // Record numbers count from 1, while the grouper's current row counts from 0.
    EXPECT_EQ(ValueOf(record), "1");
    EXPECT_EQ(ValueOf(page), "3");
}

// A report data file's date of month 13, day 40: formulas see no value, and neither do clients,
// through the field or through a calculation that reads the column.
TEST_F(AutomationGrouper, AStoredDateThatIsNoDateIsNullToClientsAsToFormulas) {
    HndFileSpec layout;
    layout.columns = {{8, 6, "Day"}};
    // The dates are stored as eight digits: year, month and day. The first row is a real date, the
    // second has no counterpart in the calendar.
    layout.rows = {{std::string("19980123")}, {std::string("19981340")}};
    const std::string path = scratch_.File("days.hnd");
    WriteFile(path, HndBytes(layout));
    EngineRef<CQDataset> dataset;
    ASSERT_EQ(engine_->OpenDataset(Bstr(path), dataset.Out()), S_OK);
    EngineRef<CQFields> fields;
    ASSERT_EQ(dataset->get_Fields(fields.Out()), S_OK);
    EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
    EngineRef<CQCalculations> details;
    ASSERT_EQ(grouper->get_DetailCalculations(details.Out()), S_OK);
    CQCalculation* column = AddCalculation(details.Get(), "Day");
    CQCalculation* year = AddCalculation(details.Get(), "Year(Day)");
    // Shows a date as its day number, so that the field and the calculation are compared by the
    // stored value and not by a formatted text.
    const auto shown = [](const VARIANT& value) {
        return value.vt == VT_DATE ? "date " + std::to_string(value.date) : Show(value);
    };
    // Puts the three ways to the same cell side by side: the dataset's field, a calculation that
    // is just the column, and a formula that computes with it.
    const auto visit = [&] {
        Variant field, read;
        if (fields->FieldAt(0)->get_Value(field.Out()) != S_OK) return std::string("failed");
        if (column->get_Value(read.Out()) != S_OK) return std::string("failed");
        return shown(field) + ", " + shown(read) + ", " + ValueOf(year);
    };
    // Day 35818 is 23 January 1998. At row 1 the three ways agree on null, and reading succeeds; a
    // failure would show as the word failed.
    EXPECT_EQ(Walk(grouper.Get(), visit),
              (std::vector<std::string>{"d0 date 35818.000000, date 35818.000000, 1998",
                                        "d1 null, null, null", "b0@1 null, null, null"}));
}

// Checks what happens when optional arguments are left out and how a client's loose values are
// taken in.
TEST_F(AutomationGrouper, CreatingBreaksAndCalculationsFromOptionalArguments) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"A", 3}});
    EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
    EngineRef<CQGroupBreak> groupBreak;
    // A missing formula is a missing argument, not a lack of memory.
    EXPECT_EQ(grouper->CreateGroupBreak(Variant::Missing(), VARIANT_FALSE, groupBreak.Out()),
              DISP_E_PARAMNOTOPTIONAL);
    EXPECT_FALSE(groupBreak);
    // The 5 is neither of the two proper truth values. It counts as true and reads back as
    // VARIANT_TRUE, so a non-zero number from a client is brought into standard form.
    ASSERT_EQ(grouper->CreateGroupBreak(Variant(std::string("Grp")), 5, groupBreak.Out()), S_OK);
    VARIANT_BOOL sensitive = VARIANT_FALSE;
    ASSERT_EQ(groupBreak->get_CaseSensitive(&sensitive), S_OK);
    EXPECT_EQ(sensitive, VARIANT_TRUE);

    EngineRef<CQCalculation> calculation;
    EXPECT_EQ(grouper->CreateCalculation(Variant::Missing(), Variant::Missing(), calculation.Out()),
              DISP_E_PARAMNOTOPTIONAL);
    // A name without a formula is enough to make a calculation. With both missing, as just before,
    // the call is refused.
    ASSERT_EQ(grouper->CreateCalculation(Variant::Missing(), Variant(std::string("label")),
                                         calculation.Out()),
              S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(calculation->get_Name(&name), S_OK);
    EXPECT_EQ(ShowBstr(name), "label");
    // A group break makes calculations too, here with a formula and no name.
    ASSERT_EQ(groupBreak->CreateCalculation(Variant(std::string("1")), Variant::Missing(),
                                            calculation.Out()),
              S_OK);
    Variant user;
    // The client's own value is kept and returned on a calculation that is in no collection.
    ASSERT_EQ(calculation->put_UserValue(Variant(LONG(42))), S_OK);
    ASSERT_EQ(calculation->get_UserValue(user.Out()), S_OK);
    EXPECT_EQ(Show(user.Get()), "42");
}

TEST_F(AutomationGrouper, BreaksKeepTheirLevelsWhenAnotherIsDeleted) {
    // No rows are needed: the test looks at levels and at compiling, and for that the columns
    // suffice.
    EngineRef<CQDataset> dataset =
        MakeDataset({{"A", FIELD_STRING}, {"B", FIELD_STRING}, {"Amount", FIELD_DOUBLE}}, {});
    EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
    CQGroupBreak* first = AddBreak(grouper.Get(), "A");
    // Keeps the second break alive beyond the Clear at the end of the test.
    EngineRef<CQGroupBreak> second(AddRefed(AddBreak(grouper.Get(), "B")));
    EXPECT_EQ(first->Level(), 0);
    EngineRef<CQGroupBreaks> breaks;
    ASSERT_EQ(grouper->get_GroupBreaks(breaks.Out()), S_OK);
    ASSERT_EQ(breaks->Delete(0), S_OK);
    // The break is now first in its collection but keeps level 1: levels are given when a break is
    // appended and are not renumbered.
    EXPECT_EQ(second->Level(), 1);
    EXPECT_TRUE(RaisedCode(second->put_Formula(Bstr("A")), QE_READ_ONLY, IID_IQGroupBreak));

    // Its calculations compile in the band of level 2, inside a group 1 that no longer exists
    // as its parent.
    EngineRef<CQCalculations> calculations;
    ASSERT_EQ(second->get_Calculations(calculations.Out()), S_OK);
    LONG type = 0, attributes = 0, range = 0;
    Variant message;
    VARIANT_BOOL valid = VARIANT_TRUE;
    // The call itself succeeds and reports the verdict through its last argument; callers have to
    // look at that and not at the result code. The formula names group 1, the outermost.
    ASSERT_EQ(calculations->IsValidFormula(Bstr("groupsum(1, Amount)"), &type, &attributes, &range,
                                           message.Out(), &valid),
              S_OK);
    EXPECT_EQ(valid, VARIANT_FALSE);
    EXPECT_EQ(Show(message.Get()),
              "An expression in an outer group band cannot access inner group band results.");

    // Empties the last error first, so the null found below shows that Item raised nothing.
    ClearLastEngineError();
    EngineRef<CQGroupBreak> item;
    // One break is left, at index 0. Its level is 1, but index 1 does not find it: the collection
    // is addressed by position and not by level. Delete refuses the same index, with an engine
    // error.
    EXPECT_EQ(breaks->Item(1, item.Out()), DISP_E_BADINDEX);
    EXPECT_EQ(LastEngineError(), nullptr);
    EXPECT_TRUE(RaisedCode(breaks->Delete(1), QE_BAD_INDEX, IID_IQGroupBreaks));
    ASSERT_EQ(breaks->Clear(), S_OK);
    // Clearing frees the break as deleting does: it has no collection, and its level is -1.
    EXPECT_EQ(second->Collection(), nullptr);
    EXPECT_EQ(second->Level(), -1);
}

TEST_F(AutomationGrouper, FormulaChecks) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"A", 3}});
    EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
    LONG type = 0, attributes = 0, range = 0;
    // Filled beforehand, so that the empty text expected after the first check must have been
    // written by the call.
    Variant message(std::string("something"));
    VARIANT_BOOL valid = VARIANT_FALSE;
    // An empty formula counts as valid and has the type -1, for no type. The message comes back as
    // an empty text and not as an empty Variant.
    ASSERT_EQ(
        grouper->IsValidGenericFormula(Bstr(""), &type, &attributes, &range, message.Out(), &valid),
        S_OK);
    EXPECT_EQ(valid, VARIANT_TRUE);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(message.Get().vt, VT_BSTR);
    EXPECT_EQ(Show(message.Get()), "");
    ASSERT_EQ(grouper->IsValidGenericFormula(Bstr("Amount * 2"), &type, &attributes, &range,
                                             message.Out(), &valid),
              S_OK);
    EXPECT_EQ(valid, VARIANT_TRUE);
    EXPECT_EQ(type, FIELD_DOUBLE);

    EngineRef<CQGroupBreaks> breaks;
    ASSERT_EQ(grouper->get_GroupBreaks(breaks.Out()), S_OK);
    // A report total is refused as the formula of a group break. The result is again S_OK with a
    // verdict of false, and the message gives the reason.
    ASSERT_EQ(breaks->IsValidFormula(Bstr("reportsum(Amount)"), &type, &attributes, &range,
                                     message.Out(), &valid),
              S_OK);
    EXPECT_EQ(valid, VARIANT_FALSE);
    EXPECT_FALSE(Show(message.Get()).empty());
}

TEST_F(AutomationGrouper, InternationalSettings) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"A", 3}});
    EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
    EXPECT_STREQ(grouper->Settings()->bstrCurrencySymbol, "$");
    // The separator is passed as a number wider than a character. Only its low byte is kept: 0x12E
    // becomes 0x2E, which is the point that the next check expects.
    ASSERT_EQ(grouper->_SetInternationalFormat(0x12E, ',', Bstr("EUR"), 0, 1, 0, 1, 0, 1, 0, 1, 0),
              S_OK);
    EXPECT_EQ(grouper->Settings()->nThousandsSep, '.');
    EXPECT_STREQ(grouper->Settings()->bstrCurrencySymbol, "EUR");
    EXPECT_EQ(grouper->Settings()->bNegSignSepBySpace, 1);
    // The symbol has 13 letters and is too long to keep. The call still succeeds, and the symbol
    // becomes the default dollar sign; it is neither cut short nor left at EUR.
    ASSERT_EQ(grouper->_SetInternationalFormat('.', ',', Bstr("ABCDEFGHIJKLM"), 0, 1, 0, 1, 0, 1, 0,
                                               1, 0),
              S_OK);
    EXPECT_STREQ(grouper->Settings()->bstrCurrencySymbol, "$");
    // The fifth of these numbers is the time format, as the next line checks.
    ASSERT_EQ(grouper->_SetFormatMagicNums(1, 2, 3, 4, 5), S_OK);
    EXPECT_EQ(grouper->Settings()->nTimeFormat, 5);
}

// Tells a released dataset from a closed one: the grouper goes on working without the client's
// reference, but not after Close.
TEST_F(AutomationGrouper, AGrouperOverAClosedDataset) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"A", 3}});
    EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
    EngineRef<CQDataset> extracted;
    // Extracting is not implemented, yet on a closed dataset the same call fails with
    // QE_DATASET_CLOSED further down, so the dataset's state is checked first.
    EXPECT_EQ(grouper->ExtractDataset(0, Variant(), extracted.Out()), E_NOTIMPL);
    ASSERT_EQ(grouper->put_Page(4), S_OK);
    INT page = 0;
    ASSERT_EQ(grouper->get_Page(&page), S_OK);
    EXPECT_EQ(page, 4);
    EngineRef<CQCalculations> details;
    ASSERT_EQ(grouper->get_DetailCalculations(details.Out()), S_OK);
    CQCalculation* doubled = AddCalculation(details.Get(), "Amount * 2");

    // The grouper holds its dataset: releasing the client's reference changes nothing.
    CQDataset* held = dataset.Get();
    dataset.Reset();
    ASSERT_EQ(grouper->Reset(), S_OK);
    EXPECT_EQ(ValueOf(doubled), "6");

    // Closing goes through the shared object, so the grouper and its calculation find the dataset
    // closed; each raises the error for its own interface.
    ASSERT_EQ(held->Close(), S_OK);
    EXPECT_TRUE(RaisedCode(grouper->ExtractDataset(0, Variant(), extracted.Out()),
                           QE_DATASET_CLOSED, IID_IQDataGrouper));
    EXPECT_TRUE(RaisedCode(grouper->Reset(), QE_DATASET_CLOSED, IID_IQDataGrouper));
    EXPECT_TRUE(RaisedCode(grouper->NextRow(), QE_DATASET_CLOSED, IID_IQDataGrouper));
    Variant value;
    EXPECT_TRUE(RaisedCode(doubled->get_Value(value.Out()), QE_DATASET_CLOSED, IID_IQCalculation));
}

// Calculations a client keeps after the grouper is gone lose what they were compiled for.
TEST_F(AutomationGrouper, CalculationsOutliveTheirGrouper) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"A", 3}, {"B", 4}});
    EngineRef<CQDataGrouper> grouper = GrouperOver(dataset.Get());
    EngineRef<CQCalculations> totals;
    ASSERT_EQ(grouper->get_TotalCalculations(totals.Out()), S_OK);
    // The client's reference keeps the calculation alive once the grouper has gone. The break's
    // calculation below is held in the same way.
    EngineRef<CQCalculation> total(AddRefed(AddCalculation(totals.Get(), "reportsum(Amount)")));
    CQGroupBreak* groupBreak = AddBreak(grouper.Get(), "Grp");
    EngineRef<CQCalculations> breakCalcs;
    ASSERT_EQ(groupBreak->get_Calculations(breakCalcs.Out()), S_OK);
    EngineRef<CQCalculation> groupTotal(AddRefed(AddCalculation(breakCalcs.Get(), "sum(Amount)")));
    ASSERT_EQ(grouper->Reset(), S_OK);
    // At row 0 the report total is 3 + 4 = 7 and the total of group A is 3. Both calculations work
    // before their grouper is taken away.
    EXPECT_EQ(ValueOf(total.Get()), "7");
    EXPECT_EQ(ValueOf(groupTotal.Get()), "3");

    grouper.Reset();
    // The collection that the client still holds no longer points to the grouper, so it can be
    // asked without reaching a destroyed object.
    EXPECT_EQ(totals->Grouper(), nullptr);
    const std::string noContext = "There is no associated context for evaluating formula validity.";
    Variant value;
    // The value read a moment ago is not given again: without the grouper both calculations answer
    // like free ones, the report's as well as the one from the group break.
    EXPECT_TRUE(Raised(total->get_Value(value.Out()), noContext, IID_IQCalculation));
    EXPECT_TRUE(Raised(groupTotal->get_Value(value.Out()), noContext, IID_IQCalculation));
}

} // namespace
