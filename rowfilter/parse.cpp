/*
 * Builds the parse tree for the grammar, whose actions call the Make functions while ParseFilter
 * runs. Nodes belong to the current parse context and link to each other by plain pointers, so
 * nodes the parser abandons are released along with the rest. Type checks happen as nodes are
 * made: a violation is recorded as a semantic error, yet a node is still returned so that parsing
 * can go on. The caller therefore has to look at the error counters before it compiles the tree.
 */
#include "rowfilter/parse.h"

#include <cstdio>
#include <string>
#include <utility>

#include "rowfilter/library_state.h"
#include "rowfilter/rowtable_imports.h"
#include "rowfilter/scanner.h"

namespace rowfilter {

int RunGrammar(); // generated from grammar.y

namespace {

// Set only for the duration of ParseFilter. The actions dereference it unchecked, so they must not
// be called outside a parse, and a parse must not be started within another.
ParseContext* g_context = nullptr;

ParseContext& Context() {
    return *g_context;
}

// The context keeps ownership; the returned pointer is valid until the context is destroyed.
template <typename T, typename... Args> T* Make(Args&&... args) {
    auto node = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = node.get();
    Context().nodes.push_back(std::move(node));
    return raw;
}

bool IsNumber(const FilterNode* node) {
    return node->Type() == ValueType::kNumber;
}

// Arithmetic and "between" can only use numbers: anything else would have no value to deliver.
void CheckArithmetic(const FilterNode* node) {
    if (!IsNumber(node)) ReportSemanticError("The arithmetic operand is not a number");
}

FilterNode* MakeRange(const TimeRange& r) {
    return Make<TimeRangeNode>(r.from, r.to);
}

} // namespace

// Releases the tables of lists that were begun but never reached MakeInList. Tables taken over by
// a list node are no longer in this vector and are left to their owner.
ParseContext::~ParseContext() {
    for (HRTM table : tables)
        rtm::Delete(table);
}

void ParseFilter(ParseContext* context) {
    g_context = context;
    // The parser's return value is not used; the outcome shows in the error counters and the root.
    RunGrammar();
    g_context = nullptr;
}

void SetRoot(FilterNode* node) {
    Context().root = node;
}

FilterNode* MakeAndOr(char op, FilterNode* left, FilterNode* right) {
    FilterNode* node = Make<AndOrNode>(op);
    node->AddChild(left);
    node->AddChild(right);
    return node;
}

FilterNode* MakeNot(FilterNode* operand) {
    FilterNode* node = Make<NotNode>();
    node->AddChild(operand);
    return node;
}

// Only numbers get a comparison node. A null, string or time operand is already a complete
// condition, so "=" adds nothing and the operand itself is returned; with any other operator an
// error is recorded as well.
FilterNode* MakeComparison(int code, FilterNode* operand) {
    switch (operand->Type()) {
    case ValueType::kCondition:
        ReportSemanticError("The comparison operand is not a data item");
        return operand;
    case ValueType::kNull:
        if (code != kOpEqual)
            ReportSemanticError("The '=' operator is the only valid comparison operator for NULL");
        return operand;
    case ValueType::kString:
        if (code != kOpEqual)
            ReportSemanticError(
                "The '=' operator is the only valid comparison operator for strings");
        return operand;
    case ValueType::kTime:
        if (code != kOpEqual)
            ReportSemanticError("The '=' operator is the only valid comparison operator for dates");
        return operand;
    case ValueType::kNumber:
        break;
    }
    FilterNode* node = Make<CompareNode>(code);
    node->AddChild(operand);
    return node;
}

FilterNode* MakeBetween(FilterNode* low, FilterNode* high) {
    if (!IsNumber(low) || !IsNumber(high))
        ReportSemanticError("The BETWEEN operands must be numbers");
    // Built even after the error above, so the grammar has a node to continue with.
    FilterNode* node = Make<BetweenNode>();
    node->AddChild(low);
    node->AddChild(high);
    return node;
}

FilterNode* MakeInList(HRTM table) {
    // The list node takes the table over.
    auto& pending = Context().tables;
    // Without this the table would be deleted twice, by the context and by its list node.
    std::erase(pending, table);
    return Make<InListNode>(table);
}

// A null end operand leaves the node with one child, meaning an open range.
FilterNode* MakeFromTo(FilterNode* from, FilterNode* to) {
    FilterNode* node = Make<FromToNode>(Context().now);
    node->AddChild(from);
    if (to) node->AddChild(to);
    return node;
}

FilterNode* MakePattern(const char* text) {
    return Make<PatternNode>(text ? text : "");
}

FilterNode* MakeArith(char op, FilterNode* left, FilterNode* right) {
    CheckArithmetic(left);
    CheckArithmetic(right);
    FilterNode* node = Make<ArithNode>(op);
    // The order matters: ArithNode takes its left operand from the first child and its right
    // operand from the sibling after it, which decides the result of - / and %.
    node->AddChild(left);
    node->AddChild(right);
    return node;
}

FilterNode* MakeMinus(FilterNode* operand) {
    CheckArithmetic(operand);
    FilterNode* node = Make<MinusNode>();
    node->AddChild(operand);
    return node;
}

FilterNode* MakePlus(FilterNode* operand) {
    CheckArithmetic(operand);
    return operand;
}

FilterNode* MakeInteger(int32_t value) {
    return Make<IntegerNode>(value);
}

FilterNode* MakeNull() {
    return Make<NullNode>();
}

HRTM StartNumberList(int32_t value) {
    const HRTM table = rtm::Create("Number List", 5, 1);
    // Registered before the list is filled, so that a parse that fails halfway still releases the
    // table.
    Context().tables.push_back(table);
    rtm::ColAdd(table, RTM_INT32, "Number");
    return AddToNumberList(table, value);
}

// Values go into column 0, the one the list test reads. Duplicates are kept as separate rows.
HRTM AddToNumberList(HRTM table, int32_t value) {
    const HRTMROW row = rtm::RowAdd(table);
    rtm::RowSet(table, row, 0, value);
    return table;
}

// Relies on the period tokens being numbered consecutively in the order of PeriodRange's index:
// kToday gives 0, the token after it 1.
FilterNode* MakePeriod(int token) {
    return MakeRange(PeriodRange(token - kToday, Context().now));
}

FilterNode* MakeMonth(int month) {
    return MakeRange(MonthRange(month, Context().now));
}

// Monday gives 0 + 1 = 1, Saturday 5 + 1 = 6, and Sunday 6 + 1 = 7, which the remainder turns into
// 0.
FilterNode* MakeWeekday(int token) {
    // Monday is the first weekday token, Sunday the last; weekdays count from Sunday.
    return MakeRange(WeekdayRange((token - kMonday + 1) % 7, Context().now));
}

// The null year argument selects the current year. An invalid date still yields a range node, but
// the recorded error keeps the tree from being compiled.
FilterNode* MakeDate(int32_t month, int32_t day) {
    TimeRange r{};
    if (!DateRange(month, day, nullptr, Context().now, &r)) {
        char message[64];
        std::snprintf(message, sizeof message, "%ld/%ld is not a valid date",
                      static_cast<long>(month), static_cast<long>(day));
        ReportSemanticError(message);
    }
    return MakeRange(r);
}

FilterNode* MakeDate(int32_t month, int32_t day, int32_t year) {
    TimeRange r{};
    if (!DateRange(month, day, &year, Context().now, &r)) {
        // Large enough for the extremes: three numbers of up to 11 characters, two slashes and 20
        // characters of text make 55, plus the terminator. The text is copied when it is reported,
        // so a local buffer will do.
        char message[64];
        std::snprintf(message, sizeof message, "%ld/%ld/%ld is not a valid date",
                      static_cast<long>(month), static_cast<long>(day), static_cast<long>(year));
        ReportSemanticError(message);
    }
    return MakeRange(r);
}

} // namespace rowfilter
