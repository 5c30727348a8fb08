// Numbers: constants, arithmetic steps, the relational tests and number lists. All arithmetic is
// on 32 bits and wraps around on overflow.
#include <functional>

#include "rowfilter/filter.h"
#include "rowfilter/library_state.h"
#include "rowfilter/rowtable_imports.h"
#include "rowfilter/test_kinds.h"

namespace rowfilter {
namespace {

// Callers compute in unsigned arithmetic, where overflow is defined, and convert back here:
// 2147483647 + 1 becomes -2147483648. The same sum on signed values would be undefined behaviour.
int32_t Wrap(uint32_t v) {
    return static_cast<int32_t>(v);
}

} // namespace

// Equality is the default case, so it also serves a code that matches none of the others.
std::unique_ptr<CompareTest> MakeCompareTest(int code, FilterNode* origin) {
    switch (code) {
    case kOpNotEqual:
        return std::make_unique<RelationalTest<std::not_equal_to<int32_t>>>(origin);
    case kOpLess:
        return std::make_unique<RelationalTest<std::less<int32_t>>>(origin);
    case kOpGreater:
        return std::make_unique<RelationalTest<std::greater<int32_t>>>(origin);
    case kOpGreaterEqual:
        return std::make_unique<RelationalTest<std::greater_equal<int32_t>>>(origin);
    case kOpLessEqual:
        return std::make_unique<RelationalTest<std::less_equal<int32_t>>>(origin);
    default:
        return std::make_unique<RelationalTest<std::equal_to<int32_t>>>(origin);
    }
}

// Reads operands that constants filled during compilation or that earlier steps wrote in this
// evaluation, then passes the value on to the destination field of a later test.
bool ArithStep::Test(ItemWord) {
    const uint32_t a = static_cast<uint32_t>(left), b = static_cast<uint32_t>(right);
    int32_t value = 0;
    switch (op_) {
    case '+':
        value = Wrap(a + b);
        break;
    case '-':
        value = Wrap(a - b);
        break;
    case '*':
        value = Wrap(a * b);
        break;
    case '/':
    case '%':
        if (right == 0) {
            // Reported to the caller through the error buffer, once per evaluation.
            SetEvaluationMessage("Divide by zero");
            // Leaves before the destination is written, and the false outcome keeps the walk from
            // going on to the test that would have used the value.
            return false;
        }
        // Kept apart because dividing the smallest integer by -1 overflows in signed division. For
        // other values the result is the usual one: 7 / -1 gives -7 and 7 % -1 gives 0.
        if (right == -1) {
            // The smallest integer divided by -1 wraps to itself; the remainder is 0.
            value = op_ == '/' ? Wrap(0u - a) : 0;
        } else {
            // Division truncates towards zero and the remainder takes the sign of the left
            // operand: -7 / 2 is -3 and -7 % 2 is -1.
            value = op_ == '/' ? left / right : left % right;
        }
        break;
    }
    if (destination) *destination = value;
    return true;
}

// Negating the smallest integer wraps to the same value.
bool NegateStep::Test(ItemWord) {
    if (destination) *destination = Wrap(0u - static_cast<uint32_t>(operand));
    return true;
}

// The row count is taken once, so the list must be complete by now; rows added later would not be
// searched.
NumberListTest::NumberListTest(HRTM table, FilterNode* origin)
    : FilterTest(origin), table_(table), rows_(rtm::GetNRows(table)) {}

NumberListTest::~NumberListTest() {
    if (table_) rtm::Delete(table_);
}

// Searches linearly and stops at the first match, so duplicates in the list do no harm and an
// empty list matches nothing.
bool NumberListTest::Test(ItemWord item) {
    const int32_t value = NumberOf(item);
    for (UINT n = 0; n < rows_; ++n) {
        const HRTMROW row = rtm::NthRow(table_, n);
        if (static_cast<int32_t>(rtm::RowVal(0, row)) == value) return true;
    }
    return false;
}

void IntegerNode::Deliver(int32_t* destination) {
    // A constant is in place before any evaluation.
    *destination = value_;
}

// Children are compiled first, so their steps already stand earlier in the array and run before
// this one. For 2 + (3 * 4), the constant 2 goes straight into left, while the product step gets
// the address of right and writes 12 there during evaluation. These addresses stay valid as the
// array grows, because it holds pointers to the tests.
bool ArithNode::Leave(TestArray& tests) {
    step_ = static_cast<ComputeStep*>(tests.Append(std::make_unique<ArithStep>(op_, this)));
    firstChild->Deliver(&step_->left);
    firstChild->nextSibling->Deliver(&step_->right);
    return true;
}

// Takes effect only after Leave has created the step; an earlier call would be ignored.
void ArithNode::Deliver(int32_t* destination) {
    if (step_) step_->destination = destination;
}

// Same scheme as ArithNode with a single operand: the child is told to put its value into this
// step.
bool MinusNode::Leave(TestArray& tests) {
    step_ = static_cast<UnaryStep*>(tests.Append(std::make_unique<NegateStep>(this)));
    firstChild->Deliver(&step_->operand);
    return true;
}

void MinusNode::Deliver(int32_t* destination) {
    if (step_) step_->destination = destination;
}

} // namespace rowfilter
