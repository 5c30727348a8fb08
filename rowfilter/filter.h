// The two node families of the engine: FilterNode, the parse tree that the grammar builds, and
// FilterTest, the linked graph of tests that a compiled filter walks for each item.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rowfilter/rowfilter.h"
#include "rowtable/rowtable.h"

namespace rowfilter {

using ItemWord = HNFILTERITEM;
// Seconds since 1970-01-01 00:00 UTC.
using TimeValue = int64_t;

class FilterNode;
class FilterTest;
class SearchTest;

// ---- Tests ------------------------------------------------------------------------------------

// The TRUE terminal is a shared marker that is no test; the FALSE terminal is the null pointer, so
// a successor that nobody set leads to FALSE.
FilterTest* TrueTerminal();
inline bool IsTerminal(const FilterTest* t) {
    return t == nullptr || t == TrueTerminal();
}

class FilterTest {
  public:
    explicit FilterTest(FilterNode* origin) : origin(origin) {}
    virtual ~FilterTest() = default;
    FilterTest(const FilterTest&) = delete;
    FilterTest& operator=(const FilterTest&) = delete;

    // Runs Test and returns the successor that the outcome selects; at a terminal it stores 1 or
    // 0 in result and returns null.
    virtual FilterTest* Step(ItemWord item, int* result);
    virtual bool Test(ItemWord item) = 0;
    // False for computation steps and pattern starts, which test nothing and lead on to the test
    // that uses what they prepared.
    virtual bool IsValueTest() const { return true; }
    virtual bool PassesWhenMissing() const { return false; }

    FilterTest* onTrue = nullptr;
    FilterTest* onFalse = nullptr;
    FilterNode* origin; // used only while linking
    // A step or pattern start whose true successor is the next test appended after it.
    bool leadsToNextTest = false;
    bool isTextTest = false;
};

// The node array of a compiled filter, in the order compilation appended the tests.
class TestArray {
  public:
    // Appends a test; a preceding step or pattern start leads on to it.
    FilterTest* Append(std::unique_ptr<FilterTest> test);
    size_t Size() const { return tests_.size(); }
    FilterTest* At(size_t i) const { return tests_[i].get(); }
    FilterTest* First() const { return tests_.empty() ? nullptr : tests_.front().get(); }

  private:
    std::vector<std::unique_ptr<FilterTest>> tests_;
};

// ---- Parse tree -------------------------------------------------------------------------------

enum class ValueType { kCondition = 0, kNull = 1, kNumber = 2, kString = 3, kTime = 4 };

// A node's successor before linking: the TRUE mark, the FALSE mark or another node.
struct Target {
    enum Kind : uint8_t { kTrueMark, kFalseMark, kNode };
    Kind kind = kTrueMark;
    FilterNode* node = nullptr;

    static Target True() { return {kTrueMark, nullptr}; }
    static Target False() { return {kFalseMark, nullptr}; }
    static Target To(FilterNode* n) { return {kNode, n}; }
    bool IsMark(Kind mark) const { return kind == mark; }
};

class FilterNode {
  public:
    FilterNode() = default;
    virtual ~FilterNode() = default;
    FilterNode(const FilterNode&) = delete;
    FilterNode& operator=(const FilterNode&) = delete;

    // Compilation runs in two halves around the children (see CompileTree): Enter before the
    // children are compiled, Leave after; Leave appends the node's own tests and returns success.
    virtual void Enter() {}
    virtual bool CompilesChildren() const { return true; }
    virtual bool Leave(TestArray& tests) = 0;
    // Turns the node into its complement; called before it is compiled.
    virtual void Negate() {}
    virtual ValueType Type() const { return ValueType::kCondition; }
    // Number kinds: arranges that the node's value arrives in a later test's operand field.
    virtual void Deliver(int32_t* /*destination*/) {}

    void AddChild(FilterNode* child);
    // Swaps the node's own successors, so that its tests lead to TRUE where they would have led
    // to FALSE and the other way round.
    void SwapSuccessors() { std::swap(onTrue, onFalse); }

    FilterTest* entry = nullptr;
    Target onTrue = Target::True();
    Target onFalse = Target::False();
    FilterNode* parent = nullptr;
    FilterNode* firstChild = nullptr;
    FilterNode* lastChild = nullptr;
    FilterNode* prevSibling = nullptr;
    FilterNode* nextSibling = nullptr;

    // The successor slots of this subtree that still hold the TRUE or the FALSE mark, gathered
    // while compiling, so that an enclosing and/or redirects them without walking the subtree.
    std::vector<Target*> trueSlots, falseSlots;
};

class AndOrNode final : public FilterNode {
  public:
    explicit AndOrNode(char op) : op_(op) {}
    bool Leave(TestArray& tests) override;
    void Negate() override;
    char Op() const { return op_; }
    void FlipOp() { op_ = op_ == '&' ? '|' : '&'; }

  private:
    char op_;
};

class NotNode final : public FilterNode {
  public:
    void Enter() override;
    bool Leave(TestArray& tests) override;
    void Negate() override { cancelled_ = !cancelled_; }

  private:
    bool cancelled_ = false;
};

// Relational operator codes carried by the RELOP token.
enum RelOp { kOpEqual = 296, kOpNotEqual, kOpLess, kOpGreater, kOpGreaterEqual, kOpLessEqual };

class CompareNode final : public FilterNode {
  public:
    explicit CompareNode(int code) : code_(code) {}
    bool Leave(TestArray& tests) override;
    void Negate() override;
    int Code() const { return code_; }

  private:
    int code_;
};

class BetweenNode final : public FilterNode {
  public:
    bool Leave(TestArray& tests) override;
    void Negate() override { SwapSuccessors(); }
};

// Owns its number list table until it is compiled; the list test owns it from then on.
class InListNode final : public FilterNode {
  public:
    explicit InListNode(HRTM table) : table_(table) {}
    ~InListNode() override;
    bool Leave(TestArray& tests) override;
    void Negate() override { SwapSuccessors(); }

  private:
    HRTM table_;
};

class NumberNode : public FilterNode {
  public:
    ValueType Type() const override { return ValueType::kNumber; }
};

class IntegerNode final : public NumberNode {
  public:
    explicit IntegerNode(int32_t value) : value_(value) {}
    bool Leave(TestArray&) override { return true; }
    void Deliver(int32_t* destination) override;

  private:
    int32_t value_;
};

class ComputeStep;
class UnaryStep;

class ArithNode final : public NumberNode {
  public:
    explicit ArithNode(char op) : op_(op) {}
    bool Leave(TestArray& tests) override;
    void Deliver(int32_t* destination) override;

  private:
    char op_;
    ComputeStep* step_ = nullptr;
};

class MinusNode final : public NumberNode {
  public:
    bool Leave(TestArray& tests) override;
    void Deliver(int32_t* destination) override;

  private:
    UnaryStep* step_ = nullptr;
};

class NullNode final : public FilterNode {
  public:
    bool Leave(TestArray& tests) override;
    void Negate() override { SwapSuccessors(); }
    ValueType Type() const override { return ValueType::kNull; }
};

// A string operand: a pattern in which '%' stands for any run of characters and '_' for any one
// character; a backslash makes the next character literal.
class PatternNode final : public FilterNode {
  public:
    explicit PatternNode(std::string text);
    bool Leave(TestArray& tests) override;
    void Negate() override { SwapSuccessors(); }
    ValueType Type() const override { return ValueType::kString; }

    enum PieceKind : int { kStart = 1, kText = 2, kAnyRun = 37, kAnyChar = 95, kEnd = 255 };
    struct Piece {
        PieceKind kind;
        std::string text;
    };

  private:
    std::string text_;
    std::vector<Piece> pieces_;
};

class TimeRangeNode final : public FilterNode {
  public:
    TimeRangeNode(TimeValue from, TimeValue to) : from(from), to(to) {}
    bool Leave(TestArray& tests) override;
    void Negate() override { SwapSuccessors(); }
    ValueType Type() const override { return ValueType::kTime; }

    TimeValue from, to;
};

// "from x" and "from x to y": one range from the start of x to the end of y, or to the moment
// the filter was made.
class FromToNode final : public FilterNode {
  public:
    explicit FromToNode(TimeValue now) : now_(now) {}
    bool CompilesChildren() const override { return false; }
    bool Leave(TestArray& tests) override;
    void Negate() override { SwapSuccessors(); }

  private:
    TimeValue now_;
};

// Compiles a parse tree into the array: children before their parents, without recursion, so a
// long chain of "or" or "+" cannot exhaust the machine stack.
bool CompileTree(FilterNode* root, TestArray& tests);
// Negates a subtree: and/or nodes swap their operator and pass the negation on to both children.
void NegateTree(FilterNode* node);

// ---- The compiled filter ----------------------------------------------------------------------

} // namespace rowfilter

struct HnFilter {
    rowfilter::TestArray tests;
    // The answer for a missing item.
    int constantResult = 0;
    // The item word is a text pointer, so a null word is a missing item.
    bool textItems = false;
};

namespace rowfilter {
// Fills every unset successor from the test's origin node and computes the constant result.
void LinkTests(HnFilter* filter);
} // namespace rowfilter
