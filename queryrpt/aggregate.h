// Aggregates of the formula language (sum, min, max, avg, count over the report, a group level or
// the formula's band) and the accumulators that the data grouper drives row by row and group by
// group.
#pragma once

#include <cstdint>
#include <vector>

#include "queryrpt/formula_tree.h"

// combine(out, running value, new value, new count)
typedef void (*ACCUMULATE_COMBINE)(CDatum& out, const CDatum& running, const CDatum& value,
                                   uint32_t count);

void CombineSum(CDatum& out, const CDatum& running, const CDatum& value, uint32_t count);
void CombineMin(CDatum& out, const CDatum& running, const CDatum& value, uint32_t count);
void CombineMax(CDatum& out, const CDatum& running, const CDatum& value, uint32_t count);
void CombineAvg(CDatum& out, const CDatum& running, const CDatum& value, uint32_t count);
void CombineCount(CDatum& out, const CDatum& running, const CDatum& value, uint32_t count);

class CAccumulator {
  public:
    // Appends itself to the list (when one is given).
    CAccumulator(CExprNode* argument, int32_t level, bool running, ACCUMULATE_COMBINE combine,
                 CAccumulatorList* list);
    CAccumulator(const CAccumulator&) = delete;
    CAccumulator& operator=(const CAccumulator&) = delete;
    // Leaves its list.
    ~CAccumulator();

    // Takes in the current row.
    void Accumulate(CFormulaEvalSite* site);
    // Takes in a row at which the argument's value is `value`: a reader of many totals evaluates
    // an argument they share once for all of them (Accumulate evaluates it and comes here).
    void TakeIn(const CDatum& value);
    // The argument; null for one that is always 0.
    const CExprNode* Argument() const { return argument_; }
    void ResetLevel(int32_t level);
    void FreezeLevel(int32_t level);
    void UndoLast();
    // The value so far; a total (running off) not yet frozen is first completed by the site.
    void CurrentValue(CDatum& out, CFormulaEvalSite* site);

    // What a look-ahead keeps aside and puts back, and the completed total it hands over.
    struct State {
        uint32_t count = 0;
        CDatum value;
        CDatum previous;
        bool frozen = false;
    };
    State SaveState() const { return {count_, value_, previous_, frozen_}; }
    void RestoreState(const State& state);

    // The number a row's value counts as in a total: a Double as it is, a whole number as a
    // Double, anything else (nulls, Errors, texts, dates, booleans) as 0.
    static double NumberOf(const CDatum& value);
    // Many rows of one total taken in one after another (a read ahead's rows that continue
    // every group): the total's value, the one before it and its count in plain doubles between
    // BeginRun and EndRun, with TakeIn's arithmetic step for step. Only a sum, a count or an
    // average of a Double that has taken in a row and is not frozen runs so; no other change of
    // the total may come between BeginRun and EndRun.
    struct NumberRun {
        enum Kind : uint8_t { kNone, kSum, kCount, kAvg };
        Kind kind = kNone;
        uint32_t count = 0;
        uint32_t steps = 0;
        double value = 0;
        double previous = 0;
    };
    // Fills the run; false (kind kNone) when the total cannot run.
    bool BeginRun(NumberRun& run) const;
    static void StepRun(NumberRun& run, double number);
    // The kind of a combine function that goes on in plain numbers (kNone for any other), and
    // its one step: the running value combined with the row's number as the count-th row. TakeIn
    // and StepRun both step with it, so a run gives the total TakeIn would, to the last bit.
    static NumberRun::Kind KindOf(ACCUMULATE_COMBINE combine);
    static double Step(NumberRun::Kind kind, double running, double number, uint32_t count);
    // Puts the run's value, previous value and count into the total.
    void EndRun(const NumberRun& run);

    int32_t Level() const { return level_; }
    bool Running() const { return running_; }
    bool Frozen() const { return frozen_; }
    uint32_t Count() const { return count_; }
    const CDatum& Value() const { return value_; }
    bool InList() const { return inList_; }

  private:
    friend class CAccumulatorList;
    CExprNode* argument_;
    ACCUMULATE_COMBINE combine_;
    CAccumulatorList* list_;
    bool inList_ = false;
    int32_t level_;
    bool running_;
    uint32_t count_ = 0;
    CDatum value_;
    CDatum previous_;
    bool frozen_ = false;
};

inline double CAccumulator::NumberOf(const CDatum& value) {
    switch (value.GetType()) {
    case DATUM_DOUBLE:
        return value.RawDouble();
    case DATUM_SHORT:
    case DATUM_LONG:
        return DatumAsDouble(value);
    default:
        return 0.0;
    }
}

inline CAccumulator::NumberRun::Kind CAccumulator::KindOf(ACCUMULATE_COMBINE combine) {
    if (combine == CombineSum) return NumberRun::kSum;
    if (combine == CombineCount) return NumberRun::kCount;
    if (combine == CombineAvg) return NumberRun::kAvg;
    return NumberRun::kNone;
}

inline double CAccumulator::Step(NumberRun::Kind kind, double running, double number,
                                 uint32_t count) {
    switch (kind) {
    case NumberRun::kSum:
        return running + number;
    case NumberRun::kCount:
        return running + 1.0;
    case NumberRun::kAvg: {
        const double n = double(count);
        double total = running * (n - 1.0);
        total = total + number;
        return total / n;
    }
    case NumberRun::kNone:
        break;
    }
    return running;
}

inline void CAccumulator::StepRun(NumberRun& run, double number) {
    if (run.kind == NumberRun::kNone) return;
    run.previous = run.value;
    ++run.count;
    ++run.steps;
    run.value = Step(run.kind, run.previous, number, run.count);
}

// Inline: a read ahead takes every row into every total.
inline void CAccumulator::TakeIn(const CDatum& value) {
    if (frozen_) return;
    const CDatum* v = &value;
    CDatum number;
    switch (value.GetType()) {
    case DATUM_DOUBLE:
        break;
    case DATUM_SHORT:
    case DATUM_LONG:
        number.BecomeDouble(DatumAsDouble(value), 0, 0);
        v = &number;
        break;
    default:
        number.BecomeDouble(0.0, 0, 0); // nulls, Errors, texts, dates and booleans count as 0
        v = &number;
        break;
    }
    // The value before this row is kept for UndoLast, and is what the new row combines with.
    previous_ = value_;
    ++count_;
    // A sum, a count or an average going on from a Double: the combine function's arithmetic,
    // step for step, without its calls (every total takes in every row).
    if (count_ > 1 && previous_.GetType() == DATUM_DOUBLE) {
        if (const NumberRun::Kind kind = KindOf(combine_); kind != NumberRun::kNone) {
            value_.BecomeDouble(Step(kind, previous_.RawDouble(), v->RawDouble(), count_), 0, 0);
            return;
        }
    }
    combine_(value_, previous_, *v, count_);
}

// The accumulators of one grouping pass, in creation order.
class CAccumulatorList {
  public:
    CAccumulatorList() = default;
    CAccumulatorList(const CAccumulatorList&) = delete;
    CAccumulatorList& operator=(const CAccumulatorList&) = delete;
    ~CAccumulatorList();

    void Add(CAccumulator* accumulator);
    void Remove(CAccumulator* accumulator);
    void RemoveAll();
    void AccumulateAll(CFormulaEvalSite* site);
    void ResetAll(int32_t level);
    void FreezeAll(int32_t level);
    void UndoAll();
    int Count() const;
    // The accumulators in creation order.
    void Collect(std::vector<CAccumulator*>& out) const;
    // Grows whenever an accumulator joins or leaves the list: what was noted of the list's
    // accumulators holds while it stays the same.
    uint64_t Changes() const { return changes_; }
    // The totals of the list that a look-ahead for `accumulator` completes in the same pass: it
    // and those of its level that are not running, not frozen and have taken in as many rows
    // since their reset (the list takes in every row for all of them, so they are at the same
    // row). Empty when the accumulator is not in the list.
    void CompletingWith(const CAccumulator* accumulator, std::vector<CAccumulator*>& out) const;

  private:
    struct Cell {
        CAccumulator* accumulator;
        Cell* previous;
        Cell* next;
    };
    Cell* head_ = nullptr;
    Cell* tail_ = nullptr;
    uint64_t changes_ = 0;
    // The accumulators in list order as AccumulateAll last made them, when the list had made
    // arrayChanges_ changes.
    std::vector<CAccumulator*> array_;
    uint64_t arrayChanges_ = ~uint64_t(0);
};

// The process-wide list that the default compile site hands to new aggregates.
CAccumulatorList* DefaultAccumulatorList();

class CAggregateNode : public CExprNode {
  public:
    CAggregateNode(CExprNode* argument, int32_t level, bool running, ACCUMULATE_COMBINE combine,
                   CAccumulatorList* list, FORMULA_RANGE range);
    ~CAggregateNode() override;
    void Evaluate(CDatum& out, CFormulaEvalSite* site) override;
    void TypeCheck(CDatum& out, CFormulaCompileSite* site) override;
    CAccumulator* Accumulator() const { return accumulator_; }
    CExprNode* Argument() const { return argument_; }

  protected:
    CAccumulator* accumulator_ = nullptr;
    CExprNode* argument_;
};

class CSumNode : public CAggregateNode {
  public:
    CSumNode(CExprNode* argument, int32_t level, bool running, CAccumulatorList* list,
             FORMULA_RANGE range)
        : CAggregateNode(argument, level, running, CombineSum, list, range) {}
};

class CMinNode : public CAggregateNode {
  public:
    CMinNode(CExprNode* argument, int32_t level, bool running, CAccumulatorList* list,
             FORMULA_RANGE range)
        : CAggregateNode(argument, level, running, CombineMin, list, range) {}
};

class CMaxNode : public CAggregateNode {
  public:
    CMaxNode(CExprNode* argument, int32_t level, bool running, CAccumulatorList* list,
             FORMULA_RANGE range)
        : CAggregateNode(argument, level, running, CombineMax, list, range) {}
};

class CAvgNode : public CAggregateNode {
  public:
    CAvgNode(CExprNode* argument, int32_t level, bool running, CAccumulatorList* list,
             FORMULA_RANGE range)
        : CAggregateNode(argument, level, running, CombineAvg, list, range) {}
};

// Counts rows; its argument is a constant Double 0 of its own.
class CCountNode : public CAggregateNode {
  public:
    CCountNode(int32_t level, bool running, CAccumulatorList* list, FORMULA_RANGE range);
};

// Checks an explicit group number against the band (kind in the low byte of the word, level in
// the high byte): the aggregate's level, or -1 with the compile's error recorded.
int32_t CheckGroupBand(CExprNode* groupNumber, uint16_t bandWord);
