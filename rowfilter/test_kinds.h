// The kinds of test that compilation makes: number comparisons and ranges, computation steps,
// number lists, the null test, time ranges and the text tests of string patterns.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "rowfilter/filter.h"

namespace rowfilter {

// The number an item word carries: its low 32 bits, as a signed integer.
inline int32_t NumberOf(ItemWord item) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uintptr_t>(item)));
}

// ---- Numbers ----------------------------------------------------------------------------------

class CompareTest : public FilterTest {
  public:
    using FilterTest::FilterTest;
    int32_t operand = -1;
};

template <typename Compare> class RelationalTest final : public CompareTest {
  public:
    using CompareTest::CompareTest;
    bool Test(ItemWord item) override { return Compare()(NumberOf(item), operand); }
};

// Creates the test of a relational operator code (296 to 301).
std::unique_ptr<CompareTest> MakeCompareTest(int code, FilterNode* origin);

class ComputeStep : public FilterTest {
  public:
    explicit ComputeStep(FilterNode* origin) : FilterTest(origin) { leadsToNextTest = true; }
    bool IsValueTest() const override { return false; }
    int32_t left = 0, right = 0;
    int32_t* destination = nullptr;
};

// '+', '-', '*', '/' or '%' over 32 bits, wrapping around on overflow.
class ArithStep final : public ComputeStep {
  public:
    ArithStep(char op, FilterNode* origin) : ComputeStep(origin), op_(op) {}
    bool Test(ItemWord item) override;

  private:
    char op_;
};

class UnaryStep : public FilterTest {
  public:
    explicit UnaryStep(FilterNode* origin) : FilterTest(origin) { leadsToNextTest = true; }
    bool IsValueTest() const override { return false; }
    int32_t operand = 0;
    int32_t* destination = nullptr;
};

class NegateStep final : public UnaryStep {
  public:
    using UnaryStep::UnaryStep;
    bool Test(ItemWord item) override;
};

class BetweenTest final : public FilterTest {
  public:
    using FilterTest::FilterTest;
    bool Test(ItemWord item) override {
        const int32_t v = NumberOf(item);
        return low <= v && v <= high;
    }
    int32_t low = 0, high = 0;
};

class NumberListTest final : public FilterTest {
  public:
    NumberListTest(HRTM table, FilterNode* origin);
    ~NumberListTest() override;
    bool Test(ItemWord item) override;

  private:
    HRTM table_;
    UINT rows_;
};

class NullTest final : public FilterTest {
  public:
    using FilterTest::FilterTest;
    bool Test(ItemWord) override { return false; }
    bool PassesWhenMissing() const override { return true; }
};

// ---- Times ------------------------------------------------------------------------------------

class RangeTest final : public FilterTest {
  public:
    RangeTest(TimeValue from, TimeValue to, FilterNode* origin)
        : FilterTest(origin), from_(from), to_(to) {}
    bool Test(ItemWord item) override {
        const TimeValue t = static_cast<TimeValue>(item);
        return from_ <= t && t <= to_;
    }

  private:
    TimeValue from_, to_;
};

// ---- Text -------------------------------------------------------------------------------------

// The tests of one pattern hand a cursor on from test to test: a position in the item text and
// the number of characters after it.
class TextTest : public FilterTest {
  public:
    explicit TextTest(FilterNode* origin) : FilterTest(origin) { isTextTest = true; }
    FilterTest* Step(ItemWord item, int* result) override;

    const unsigned char* cursor = nullptr;
    size_t remaining = 0;
    SearchTest* backtrack = nullptr;
};

class PatternStart final : public TextTest {
  public:
    explicit PatternStart(FilterNode* origin) : TextTest(origin) { leadsToNextTest = true; }
    bool Test(ItemWord item) override;
    bool IsValueTest() const override { return false; }
};

class EmptyTextTest final : public TextTest {
  public:
    using TextTest::TextTest;
    bool Test(ItemWord item) override;
};

// The tests that hold a piece of literal text.
class PieceTest : public TextTest {
  public:
    PieceTest(std::string piece, FilterNode* origin) : TextTest(origin), piece_(std::move(piece)) {}

  protected:
    const unsigned char* Piece() const {
        return reinterpret_cast<const unsigned char*>(piece_.data());
    }
    size_t Length() const { return piece_.size(); }

  private:
    std::string piece_;
};

class ExactTest final : public PieceTest {
  public:
    using PieceTest::PieceTest;
    bool Test(ItemWord item) override;
};

class PrefixTest final : public PieceTest {
  public:
    using PieceTest::PieceTest;
    bool Test(ItemWord item) override;
};

// One character of any kind, then the piece.
class SkipPrefixTest final : public PieceTest {
  public:
    using PieceTest::PieceTest;
    bool Test(ItemWord item) override;
};

class SuffixTest final : public PieceTest {
  public:
    using PieceTest::PieceTest;
    bool Test(ItemWord item) override;
};

class SkipTest final : public TextTest {
  public:
    SkipTest(size_t count, FilterNode* origin) : TextTest(origin), count_(count) {}
    bool Test(ItemWord item) override;

  private:
    size_t count_;
};

// Finds the first occurrence of its piece after the cursor with a quick-search shift table, and
// can resume after its last occurrence when a later test of the pattern fails.
class SearchTest final : public PieceTest {
  public:
    SearchTest(std::string piece, FilterNode* origin);
    bool Test(ItemWord item) override;
    // Moves the cursor past the last occurrence for another search; false when no further
    // occurrence can fit.
    bool Resume();

  private:
    // Wider than a byte, so that a piece of 255 characters or more cannot wrap its shift to 0.
    std::array<uint32_t, 256> shift_{};
    const unsigned char* lastAt_ = nullptr;
    size_t lastRemaining_ = 0;
};

class EndTest final : public TextTest {
  public:
    using TextTest::TextTest;
    bool Test(ItemWord) override { return remaining == 0; }
};

} // namespace rowfilter
