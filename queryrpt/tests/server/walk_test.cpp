// The data grouper driven by name: a banded walk over two break levels with group totals read in
// the group's header (before the rest of the group was visited) and at its break, report totals,
// group subsets, and calculation errors as a late-bound client receives them.
#include <functional>
#include <tuple>

#include "late_client.h"

namespace {

using namespace latebound;

class ServerGrouper : public LateClient {
  protected:
    void SetUp() override {
        LateClient::SetUp();
        std::vector<std::vector<Var>> rows;
        for (const auto& [region, city, amount] :
             std::vector<std::tuple<const char16_t*, const char16_t*, double>>{
                 {u"X", u"a", 1}, {u"X", u"a", 2}, {u"X", u"b", 4}, {u"Y", u"c", 8}})
            rows.push_back({Var(region), Var(city), Var(amount)});
        dataset_ = MakeDataset(engine_.Get(), {{u"Region", 9}, {u"City", 9}, {u"Amount", 4}}, rows);
        grouper_ = DoObject(engine_.Get(), u"CreateDataGrouper", {Var(dataset_.Get())});
        ASSERT_TRUE(grouper_);
    }
    void TearDown() override {
        grouper_.Reset();
        dataset_.Reset();
        LateClient::TearDown();
    }

    Disp AddBreak(const char16_t* formula) {
        Disp made = DoObject(grouper_.Get(), u"CreateGroupBreak", {Var(formula), Var(LONG(0))});
        Disp breaks = GetObject(grouper_.Get(), u"GroupBreaks");
        Outcome appended;
        Do(appended, breaks.Get(), u"Append", {Var(made.Get())});
        EXPECT_EQ(appended.hr, S_OK);
        return made;
    }
    Disp AddCalculation(IDispatch* collection, const char16_t* formula) {
        Disp made = DoObject(grouper_.Get(), u"CreateCalculation", {Var(formula), Var(u"")});
        Outcome appended;
        Do(appended, collection, u"Append", {Var(made.Get())});
        EXPECT_EQ(appended.hr, S_OK)
            << platform::WideToAnsi(formula) << " " << platform::WideToAnsi(appended.Description());
        return made;
    }
    // "d<row>" at detail rows and "b<level>@<row>" at breaks, with what `visit` adds.
    std::vector<std::string> Walk(const std::function<std::string()>& visit) {
        std::vector<std::string> steps;
        Outcome step;
        Do(step, grouper_.Get(), u"Reset");
        EXPECT_EQ(step.hr, S_OK);
        while (GetLong(grouper_.Get(), u"EndOfData") == 0) {
            const bool inBreak = GetLong(grouper_.Get(), u"BreakActive") != 0;
            const std::string row = std::to_string(GetLong(grouper_.Get(), u"CurrentRow"));
            steps.push_back(
                (inBreak ? "b" + std::to_string(GetLong(grouper_.Get(), u"BreakLevel")) + "@" + row
                         : "d" + row) +
                " " + visit());
            Do(step, grouper_.Get(), inBreak ? u"ReleaseBreak" : u"NextRow");
            EXPECT_EQ(step.hr, S_OK);
            if (steps.size() > 50) break; // a walk that never ends fails below
        }
        return steps;
    }

    Disp dataset_;
    Disp grouper_;
};

TEST_F(ServerGrouper, TwoLevelsWithTotalsReadAhead) {
    Disp region = AddBreak(u"Region");
    Disp city = AddBreak(u"City");
    Disp regionCalcs = GetObject(region.Get(), u"Calculations");
    Disp cityCalcs = GetObject(city.Get(), u"Calculations");
    Disp details = GetObject(grouper_.Get(), u"DetailCalculations");
    Disp totals = GetObject(grouper_.Get(), u"TotalCalculations");
    Disp regionSum = AddCalculation(regionCalcs.Get(), u"sum(Amount)");
    Disp regionCount = AddCalculation(regionCalcs.Get(), u"count()");
    Disp regionAvg = AddCalculation(regionCalcs.Get(), u"avg(Amount)");
    Disp citySum = AddCalculation(cityCalcs.Get(), u"sum(Amount)");
    Disp cityTotal = AddCalculation(details.Get(), u"groupsum(Amount)");
    Disp grand = AddCalculation(totals.Get(), u"reportsum(Amount)");
    Disp cityName = AddCalculation(details.Get(), u"City");

    const auto value = [](const Disp& calculation) { return GetText(calculation.Get(), u"Value"); };
    const auto visit = [&] {
        if (GetLong(grouper_.Get(), u"BreakActive") != 0)
            return "region " + value(regionSum) + "/" + value(regionCount) + "/" +
                   value(regionAvg) + " city " + value(citySum);
        return value(cityName) + " city " + value(cityTotal) + " region " + value(regionSum) +
               " of " + value(grand);
    };
    EXPECT_EQ(Walk(visit), (std::vector<std::string>{
                               "d0 a city 3 region 7 of 15",
                               "d1 a city 3 region 7 of 15",
                               "b1@1 region 7/3/2.33333333333333 city 3",
                               "d2 b city 4 region 7 of 15",
                               "b0@2 region 7/3/2.33333333333333 city 4",
                               "d3 c city 8 region 8 of 15",
                               "b0@3 region 8/1/8 city 8",
                           }));

    // At a break, the groups that end there are reachable as datasets.
    Outcome step;
    Do(step, grouper_.Get(), u"Reset");
    Do(step, grouper_.Get(), u"NextRow");
    Do(step, grouper_.Get(), u"NextRow");
    ASSERT_NE(GetLong(grouper_.Get(), u"BreakActive"), 0);
    Disp group = DoObject(grouper_.Get(), u"GroupSubset", {Var(LONG(1))});
    EXPECT_EQ(GetLong(group.Get(), u"RecordCount"), 2);
    Outcome beyond;
    Do(beyond, grouper_.Get(), u"GroupSubset", {Var(LONG(2))});
    EXPECT_EQ(beyond.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(beyond.Description(), u"Invalid collection index.");
}

TEST_F(ServerGrouper, CalculationErrorsReachTheClientAsExceptions) {
    Disp details = GetObject(grouper_.Get(), u"DetailCalculations");
    Disp divided = AddCalculation(details.Get(), u"Amount / 0");
    Outcome step;
    Do(step, grouper_.Get(), u"Reset");
    ASSERT_EQ(step.hr, S_OK);
    EXPECT_EQ(GetText(divided.Get(), u"Value"), "#DIV/0"); // an error value, not a failure

    // Broken formulas are refused with the compiler's message; the calculation stays free.
    Disp broken = DoObject(grouper_.Get(), u"CreateCalculation", {Var(u"Amount +"), Var(u"b")});
    Outcome appended;
    Do(appended, details.Get(), u"Append", {Var(broken.Get())});
    EXPECT_EQ(appended.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(appended.Source(), u"Tyblet");
    EXPECT_FALSE(appended.Description().empty());
    EXPECT_EQ(Put(broken.Get(), u"Formula", Var(u"Amount + 1")), S_OK);

    const struct {
        const char* what;
        std::function<void(Outcome&)> call;
        HRESULT scode;
        std::u16string description;
    } cases[] = {
        {"formula of an appended calculation",
         [&](Outcome& out) {
             comtest::CallId(out, divided.Get(), comtest::IdOf(divided.Get(), u"Formula"),
                             DISPATCH_PROPERTYPUT, {Var(u"1")}, {DISPID_PROPERTYPUT});
         },
         DISP_E_EXCEPTION, u"Property is read-only."},
        {"delete outside the collection",
         [&](Outcome& out) { Do(out, details.Get(), u"Delete", {Var(LONG(4))}); }, DISP_E_EXCEPTION,
         u"Invalid collection index."},
        {"item outside the collection",
         [&](Outcome& out) { Do(out, details.Get(), u"Item", {Var(LONG(4))}); }, DISP_E_BADINDEX,
         u""},
        {"subset of a level with no break",
         [&](Outcome& out) { Do(out, grouper_.Get(), u"GroupSubset", {Var(LONG(0))}); },
         DISP_E_EXCEPTION, u"Invalid collection index."},
    };
    for (const auto& c : cases) {
        Outcome out;
        c.call(out);
        EXPECT_EQ(out.hr, DISP_E_EXCEPTION) << c.what;
        EXPECT_EQ(out.exception.scode, c.scode) << c.what;
        EXPECT_EQ(out.Description(), c.description) << c.what;
    }

    // A grouper over a closed dataset refuses to walk.
    Do(step, dataset_.Get(), u"Close");
    Outcome walk;
    Do(walk, grouper_.Get(), u"NextRow");
    EXPECT_EQ(walk.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(walk.Description(), u"The dataset object has been closed.");
}

} // namespace
