// Compilation of the parse tree into the test graph, linking, and the condition kinds of node.
#include <utility>

#include "rowfilter/filter.h"
#include "rowfilter/rowtable_imports.h"
#include "rowfilter/test_kinds.h"

namespace rowfilter {
namespace {

// The TRUE terminal: a test that is never run, only compared with.
class TerminalMarker final : public FilterTest {
  public:
    TerminalMarker() : FilterTest(nullptr) {}
    bool Test(ItemWord) override { return true; }
};

// Moves the slots of `from` onto the end of `to`, keeping the larger vector's storage.
void MergeSlots(std::vector<Target*>& to, std::vector<Target*>& from) {
    if (to.size() < from.size()) to.swap(from);
    to.insert(to.end(), from.begin(), from.end());
    from.clear();
    from.shrink_to_fit();
}

// Collects the successor slots of a compiled node's subtree that still hold a mark: its
// children's and its own.
void GatherSlots(FilterNode* node) {
    for (FilterNode* c = node->firstChild; c; c = c->nextSibling) {
        MergeSlots(node->trueSlots, c->trueSlots);
        MergeSlots(node->falseSlots, c->falseSlots);
    }
    for (Target* slot : {&node->onTrue, &node->onFalse}) {
        if (slot->IsMark(Target::kTrueMark)) node->trueSlots.push_back(slot);
        if (slot->IsMark(Target::kFalseMark)) node->falseSlots.push_back(slot);
    }
}

FilterTest* Translate(const Target& t) {
    switch (t.kind) {
    case Target::kTrueMark:
        return TrueTerminal();
    case Target::kFalseMark:
        return nullptr;
    case Target::kNode:
        return t.node->entry;
    }
    return nullptr;
}

} // namespace

FilterTest* TrueTerminal() {
    static TerminalMarker marker;
    return &marker;
}

FilterTest* FilterTest::Step(ItemWord item, int* result) {
    FilterTest* next = Test(item) ? onTrue : onFalse;
    if (IsTerminal(next)) {
        *result = next ? 1 : 0;
        return nullptr;
    }
    return next;
}

FilterTest* TestArray::Append(std::unique_ptr<FilterTest> test) {
    FilterTest* raw = test.get();
    tests_.push_back(std::move(test));
    if (tests_.size() > 1) {
        FilterTest* before = tests_[tests_.size() - 2].get();
        if (before->leadsToNextTest) before->onTrue = raw;
    }
    return raw;
}

void FilterNode::AddChild(FilterNode* child) {
    child->parent = this;
    child->prevSibling = lastChild;
    child->nextSibling = nullptr;
    if (lastChild)
        lastChild->nextSibling = child;
    else
        firstChild = child;
    lastChild = child;
}

bool CompileTree(FilterNode* root, TestArray& tests) {
    struct Frame {
        FilterNode* node;
        size_t firstTest = 0;
        FilterNode* child = nullptr; // the child being compiled
        bool entered = false;
    };
    std::vector<Frame> stack;
    stack.push_back({root});
    while (!stack.empty()) {
        Frame& f = stack.back();
        FilterNode* next = nullptr;
        if (!f.entered) {
            f.entered = true;
            f.firstTest = tests.Size();
            f.node->Enter();
            if (f.node->CompilesChildren()) next = f.node->firstChild;
        } else if (f.child) {
            next = f.child->nextSibling;
        }
        if (next) {
            f.child = next;
            stack.push_back({next});
            continue;
        }
        FilterNode* node = f.node;
        const size_t firstTest = f.firstTest;
        stack.pop_back();
        if (!node->Leave(tests)) return false;
        // The entry is the first test appended while compiling the node and its children.
        node->entry = tests.Size() > firstTest ? tests.At(firstTest) : nullptr;
        GatherSlots(node);
    }
    return true;
}

void NegateTree(FilterNode* node) {
    std::vector<FilterNode*> pending{node};
    while (!pending.empty()) {
        FilterNode* n = pending.back();
        pending.pop_back();
        if (auto* andOr = dynamic_cast<AndOrNode*>(n)) {
            // De Morgan: the other operator over the negated operands.
            andOr->FlipOp();
            for (FilterNode* c = n->firstChild; c; c = c->nextSibling)
                pending.push_back(c);
        } else {
            n->Negate();
        }
    }
}

void LinkTests(HnFilter* filter) {
    TestArray& tests = filter->tests;
    for (size_t i = 0; i < tests.Size(); ++i) {
        FilterTest* t = tests.At(i);
        if (!t->onTrue) t->onTrue = Translate(t->origin->onTrue);
        if (!t->onFalse) t->onFalse = Translate(t->origin->onFalse);
    }
    // The outcome for a missing item: every value test fails except the null test, and steps
    // and pattern starts pass through. Successors only lead forward, so the walk ends.
    FilterTest* t = tests.First();
    while (!IsTerminal(t))
        t = (!t->IsValueTest() || t->PassesWhenMissing()) ? t->onTrue : t->onFalse;
    filter->constantResult = t ? 1 : 0;
}

// ---- Conditions -------------------------------------------------------------------------------

// Every way out of the left side that means true ('&') or false ('|') leads into the right side.
bool AndOrNode::Leave(TestArray&) {
    FilterNode* left = firstChild;
    FilterNode* right = left->nextSibling;
    std::vector<Target*>& slots = op_ == '&' ? left->trueSlots : left->falseSlots;
    for (Target* slot : slots)
        *slot = Target::To(right);
    slots.clear();
    return true;
}

void AndOrNode::Negate() {
    NegateTree(this);
}

void NotNode::Enter() {
    if (!cancelled_ && firstChild) NegateTree(firstChild);
}

bool NotNode::Leave(TestArray&) {
    return true;
}

void CompareNode::Negate() {
    switch (code_) {
    case kOpEqual:
        code_ = kOpNotEqual;
        break;
    case kOpNotEqual:
        code_ = kOpEqual;
        break;
    case kOpLess:
        code_ = kOpGreaterEqual;
        break;
    case kOpGreaterEqual:
        code_ = kOpLess;
        break;
    case kOpGreater:
        code_ = kOpLessEqual;
        break;
    case kOpLessEqual:
        code_ = kOpGreater;
        break;
    }
}

bool CompareNode::Leave(TestArray& tests) {
    auto* test = static_cast<CompareTest*>(tests.Append(MakeCompareTest(code_, this)));
    firstChild->Deliver(&test->operand);
    return true;
}

bool BetweenNode::Leave(TestArray& tests) {
    auto* test = static_cast<BetweenTest*>(tests.Append(std::make_unique<BetweenTest>(this)));
    firstChild->Deliver(&test->low);
    firstChild->nextSibling->Deliver(&test->high);
    return true;
}

InListNode::~InListNode() {
    if (table_) rtm::Delete(table_);
}

bool InListNode::Leave(TestArray& tests) {
    auto test = std::make_unique<NumberListTest>(table_, this);
    table_ = 0;
    tests.Append(std::move(test));
    return true;
}

bool NullNode::Leave(TestArray& tests) {
    tests.Append(std::make_unique<NullTest>(this));
    return true;
}

} // namespace rowfilter
