// What the grammar's actions build: the nodes of the parse tree, the number list tables and the
// time ranges, with the type checks of comparisons and arithmetic.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "rowfilter/filter.h"

namespace rowfilter {

// The state of one parse. Every node made during the parse is kept here and released together
// when the parse is over, whether or not it ended in the tree.
struct ParseContext {
    std::vector<std::unique_ptr<FilterNode>> nodes;
    // Number list tables that no list node owns yet.
    std::vector<HRTM> tables;
    FilterNode* root = nullptr;
    // The moment the filter is made, in seconds since 1970.
    TimeValue now = 0;

    ParseContext() = default;
    ParseContext(const ParseContext&) = delete;
    ParseContext& operator=(const ParseContext&) = delete;
    ~ParseContext();
};

// Runs the parser over the scanner's text (set up by the caller) for the given context; the
// errors are in the error counters.
void ParseFilter(ParseContext* context);

// ---- Grammar actions --------------------------------------------------------------------------

void SetRoot(FilterNode* node);
FilterNode* MakeAndOr(char op, FilterNode* left, FilterNode* right);
FilterNode* MakeNot(FilterNode* operand);
FilterNode* MakeComparison(int code, FilterNode* operand);
FilterNode* MakeBetween(FilterNode* low, FilterNode* high);
FilterNode* MakeInList(HRTM table);
FilterNode* MakeFromTo(FilterNode* from, FilterNode* to);
FilterNode* MakePattern(const char* text);
FilterNode* MakeArith(char op, FilterNode* left, FilterNode* right);
FilterNode* MakeMinus(FilterNode* operand);
// Unary plus: the operand itself, which must be a number.
FilterNode* MakePlus(FilterNode* operand);
FilterNode* MakeInteger(int32_t value);
FilterNode* MakeNull();
HRTM StartNumberList(int32_t value);
HRTM AddToNumberList(HRTM table, int32_t value);
// token: one of the period tokens (today ... last year).
FilterNode* MakePeriod(int token);
// month: 0 for January to 11 for December.
FilterNode* MakeMonth(int month);
// token: one of the weekday tokens (Monday ... Sunday).
FilterNode* MakeWeekday(int token);
FilterNode* MakeDate(int32_t month, int32_t day);
FilterNode* MakeDate(int32_t month, int32_t day, int32_t year);

// ---- Time ranges ------------------------------------------------------------------------------

struct TimeRange {
    TimeValue from, to;
};

// period: index 0 today, 1 yesterday, 2 this week, 3 last week, 4 this month, 5 last month,
// 6 this quarter, 7 last quarter, 8 this year, 9 last year.
TimeRange PeriodRange(int period, TimeValue now);
// The most recent month of that number (0 to 11), this one included.
TimeRange MonthRange(int month, TimeValue now);
// The most recent day of that weekday (0 for Sunday to 6), today included.
TimeRange WeekdayRange(int weekday, TimeValue now);
// A date of the current year, or of the given year (two digits: 1969 to 2068). False when it is
// no date.
bool DateRange(int32_t month, int32_t day, const int32_t* year, TimeValue now, TimeRange* range);

} // namespace rowfilter
