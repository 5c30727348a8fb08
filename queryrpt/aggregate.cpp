// Aggregate nodes, their accumulators and the accumulator list, and the check of explicit group
// numbers against the band a formula is evaluated in.
#include "queryrpt/aggregate.h"

#include <new>

#include "queryrpt/formula_scanner.h"
#include "queryrpt/functions.h"

// --- combine functions -------------------------------------------------------------------------

void CombineSum(CDatum& out, const CDatum& running, const CDatum& value, uint32_t count) {
    // count includes the value being combined, so 1 means the first one: it is copied as it stands
    // and running is not read. From the second on, the result is a double.
    if (count == 1)
        out = value;
    else
        out = CDatum(DatumAsDouble(running) + DatumAsDouble(value), 0, 0);
}

void CombineMin(CDatum& out, const CDatum& running, const CDatum& value, uint32_t count) {
    if (count == 1)
        out = value;
    else
        out = DatumIsGreater(running, value, 1) ? value : running;
}

void CombineMax(CDatum& out, const CDatum& running, const CDatum& value, uint32_t count) {
    // A tie keeps the running value. The comparison is made on doubles, but the winner is copied
    // whole.
    if (count == 1)
        out = value;
    else
        out = DatumAsDouble(running) >= DatumAsDouble(value) ? running : value;
}

void CombineAvg(CDatum& out, const CDatum& running, const CDatum& value, uint32_t count) {
    // Only the mean is kept, so the old total is rebuilt from it: mean 4 after two values, then 10
    // with count 3, gives 4 * 2 + 10 = 18 and a new mean of 6. count must be at least 1.
    double n = double(count);
    double total = DatumAsDouble(running) * (n - 1.0);
    total = total + DatumAsDouble(value);
    out = CDatum(total / n, 0, 0);
}

void CombineCount(CDatum& out, const CDatum& running, const CDatum&, uint32_t count) {
    // The value is ignored; one call adds one, whatever it holds.
    if (count == 1)
        out = CDatum(1.0, 0, 0);
    else
        out = CDatum(DatumAsDouble(running) + 1.0, 0, 0);
}

// --- accumulator -------------------------------------------------------------------------------

CAccumulator::CAccumulator(CExprNode* argument, int32_t level, bool running,
                           ACCUMULATE_COMBINE combine, CAccumulatorList* list)
    : argument_(argument), combine_(combine), list_(list), level_(level), running_(running),
      value_(0.0, 0, 0) {
    if (list_) list_->Add(this);
}

CAccumulator::~CAccumulator() {
    // If the list is destroyed first, its RemoveAll has cleared inList_, so the dead list is not
    // touched here.
    if (inList_ && list_) list_->Remove(this);
}

void CAccumulator::Accumulate(CFormulaEvalSite* site) {
    // A frozen total must not move, so the argument is not even evaluated.
    if (frozen_) return;
    CDatum v(0.0, 0, 0);
    if (argument_) argument_->Evaluate(v, site);
    TakeIn(v);
}

void CAccumulator::ResetLevel(int32_t level) {
    // Only an exact match resets; totals of other levels keep running. This also lifts the freeze,
    // so the next group can accumulate.
    if (level != level_) return;
    frozen_ = false;
    count_ = 0;
    value_ = CDatum(0.0, 0, 0);
}

void CAccumulator::FreezeLevel(int32_t level) {
    if (level == level_) frozen_ = true;
}

void CAccumulator::UndoLast() {
    // A frozen accumulator took nothing in for the last row, so there is nothing to take back.
    // previous_ holds a single step: undo at most once after each accumulated value.
    if (frozen_) return;
    value_ = previous_;
    if (count_ > 0) --count_;
}

void CAccumulator::RestoreState(const State& state) {
    count_ = state.count;
    value_ = state.value;
    // previous_ belongs to the snapshot too, or an undo after the restore would bring back a value
    // from another walk.
    previous_ = state.previous;
    frozen_ = state.frozen;
}

bool CAccumulator::BeginRun(NumberRun& run) const {
    run = NumberRun{};
    // A run works on bare doubles, so it needs a total that is already a DATUM_DOUBLE and has its
    // first value, which the sum, minimum and maximum copy instead of combining.
    if (frozen_ || count_ == 0 || value_.GetType() != DATUM_DOUBLE) return false;
    run.kind = KindOf(combine_);
    if (run.kind == NumberRun::kNone) return false;
    run.count = count_;
    run.value = value_.RawDouble();
    return true;
}

void CAccumulator::EndRun(const NumberRun& run) {
    if (run.kind == NumberRun::kNone || run.steps == 0) return;
    // After one step the value before is the total as it was, marks and all.
    if (run.steps == 1)
        previous_ = value_;
    else
        previous_.BecomeDouble(run.previous, 0, 0);
    // Must follow the update of previous_, which after a single step is copied from the old
    // value_.
    value_.BecomeDouble(run.value, 0, 0);
    count_ = run.count;
}

void CAccumulator::CurrentValue(CDatum& out, CFormulaEvalSite* site) {
    // A total that is not running needs its whole group, so the site is asked to complete it
    // before value_ is read. Without a site, the value so far is returned.
    if (!running_ && !frozen_ && site) site->CompleteAccumulator(level_, this);
    out = value_;
}

// --- list --------------------------------------------------------------------------------------

CAccumulatorList::~CAccumulatorList() {
    RemoveAll();
}

void CAccumulatorList::Add(CAccumulator* accumulator) {
    Cell* cell = new (std::nothrow) Cell{accumulator, tail_, nullptr};
    // Without memory the accumulator stays unlisted, and the list's walks do not reach it.
    if (!cell) return;
    if (tail_)
        tail_->next = cell;
    else
        head_ = cell;
    tail_ = cell;
    accumulator->inList_ = true;
    // Marks array_ as out of date; a change to the cells that skipped this would leave
    // AccumulateAll using old pointers.
    ++changes_;
}

void CAccumulatorList::Remove(CAccumulator* accumulator) {
    // Searches from the head and joins the neighbours of the matching cell, head_ or tail_
    // standing in for a missing one. An accumulator that is not listed changes nothing.
    for (Cell* cell = head_; cell; cell = cell->next) {
        if (cell->accumulator != accumulator) continue;
        (cell->previous ? cell->previous->next : head_) = cell->next;
        (cell->next ? cell->next->previous : tail_) = cell->previous;
        accumulator->inList_ = false;
        ++changes_;
        delete cell;
        // Leaves at once, since the loop step would read the deleted cell.
        return;
    }
}

void CAccumulatorList::RemoveAll() {
    // Only the cells are deleted; the accumulators belong to their nodes. Going through Remove
    // clears inList_ on each.
    while (head_)
        Remove(head_->accumulator);
}

void CAccumulatorList::AccumulateAll(CFormulaEvalSite* site) {
    // Every row of a walk comes here: the accumulators are read from an array of them, made
    // again after the list changed (the list's cells would be followed one after another). A
    // walk's totals are mostly complete (frozen) while their group is walked: those are passed
    // over without a call.
    if (arrayChanges_ != changes_) {
        try {
            array_.clear();
            for (Cell* cell = head_; cell; cell = cell->next)
                array_.push_back(cell->accumulator);
            // Recorded only once the array is full, so a failed push_back leaves the two numbers
            // different and the cells are walked instead.
            arrayChanges_ = changes_;
        } catch (const std::bad_alloc&) {
            array_.clear();
        }
    }
    if (arrayChanges_ != changes_) { // no memory for the array: the list itself
        for (Cell* cell = head_; cell; cell = cell->next)
            if (!cell->accumulator->frozen_) cell->accumulator->Accumulate(site);
        return;
    }
    for (CAccumulator* accumulator : array_)
        if (!accumulator->frozen_) accumulator->Accumulate(site);
}

void CAccumulatorList::ResetAll(int32_t level) {
    for (Cell* cell = head_; cell; cell = cell->next)
        cell->accumulator->ResetLevel(level);
}

void CAccumulatorList::FreezeAll(int32_t level) {
    for (Cell* cell = head_; cell; cell = cell->next)
        cell->accumulator->FreezeLevel(level);
}

void CAccumulatorList::UndoAll() {
    for (Cell* cell = head_; cell; cell = cell->next)
        cell->accumulator->UndoLast();
}

void CAccumulatorList::CompletingWith(const CAccumulator* accumulator,
                                      std::vector<CAccumulator*>& out) const {
    out.clear();
    // Matches are gathered before it is known whether the accumulator asked for is listed at all;
    // if it is not, out ends up empty.
    bool found = false;
    for (Cell* cell = head_; cell; cell = cell->next) {
        CAccumulator* a = cell->accumulator;
        found = found || a == accumulator;
        // The one asked for is taken whatever its state. Others join only if they are unfinished
        // totals of the same level with the same count: with 3 values taken in, one that also has
        // 3 joins, one that has 5 does not.
        if (a == accumulator || (a->level_ == accumulator->level_ && !a->running_ && !a->frozen_ &&
                                 a->count_ == accumulator->count_))
            out.push_back(a);
    }
    if (!found) out.clear();
}

void CAccumulatorList::Collect(std::vector<CAccumulator*>& out) const {
    out.clear();
    for (Cell* cell = head_; cell; cell = cell->next)
        out.push_back(cell->accumulator);
}

int CAccumulatorList::Count() const {
    int n = 0;
    for (Cell* cell = head_; cell; cell = cell->next)
        ++n;
    return n;
}

CAccumulatorList* DefaultAccumulatorList() {
    // Built on the first call and shared by all callers.
    static CAccumulatorList list;
    return &list;
}

// --- nodes -------------------------------------------------------------------------------------

CAggregateNode::CAggregateNode(CExprNode* argument, int32_t level, bool running,
                               ACCUMULATE_COMBINE combine, CAccumulatorList* list,
                               FORMULA_RANGE range)
    : CExprNode(range), argument_(argument) {
    // The argument is shared: the accumulator evaluates it, the node type-checks and may delete
    // it. A failed allocation leaves accumulator_ null, which Evaluate answers with a default
    // datum.
    accumulator_ = new (std::nothrow) CAccumulator(argument, level, running, combine, list);
}

CAggregateNode::~CAggregateNode() {
    // The accumulator goes first because it points to the argument.
    delete accumulator_;
    if (FormulaDeletesChildren()) delete argument_;
}

void CAggregateNode::Evaluate(CDatum& out, CFormulaEvalSite* site) {
    if (accumulator_)
        accumulator_->CurrentValue(out, site);
    else
        out = CDatum();
}

void CAggregateNode::TypeCheck(CDatum& out, CFormulaCompileSite* site) {
    if (!argument_) {
        out = CDatum::DataType(DATUM_DOUBLE);
        return;
    }
    CDatum r;
    argument_->TypeCheck(r, site);
    // An error inside the argument is passed up unchanged rather than hidden behind a type error.
    if (r.IsError()) {
        out = r;
        return;
    }
    // A type check answers with a datum that names a type; any other answer counts as DATUM_ERROR
    // and is rejected below.
    DATUM_TYPE t = r.GetType() == DATUM_DATATYPE ? DatumAsDataType(r) : DATUM_ERROR;
    if (t == DATUM_DOUBLE || t == DATUM_SHORT || t == DATUM_LONG)
        out = CDatum::DataType(DATUM_DOUBLE);
    else
        out = DatumMakeTypeError(t, DATUM_DOUBLE, ToDatumRange(argument_->Range()));
}

// The constant argument only gives the accumulator something to evaluate for each row, as
// CombineCount ignores it. The base class owns it like any other argument.
CCountNode::CCountNode(int32_t level, bool running, CAccumulatorList* list, FORMULA_RANGE range)
    : CAggregateNode(new (std::nothrow) CConstNode(CDatum(0.0, 0, 0), range), level, running,
                     CombineCount, list, range) {}

// --- group numbers -----------------------------------------------------------------------------

int32_t CheckGroupBand(CExprNode* groupNumber, uint16_t bandWord) {
    CFormulaContext* context = FormulaCurrentContext();
    // The group number must be a literal: for a computed expression the cast gives null, the type
    // becomes DATUM_ERROR and the check fails.
    auto* constant = dynamic_cast<CConstNode*>(groupNumber);
    DATUM_TYPE type = constant ? constant->Value().GetType() : DATUM_ERROR;
    if (type != DATUM_DOUBLE && type != DATUM_SHORT && type != DATUM_LONG) {
        FormulaError("Invalid data type specified for group band number.");
        return -1;
    }
    if (!context || !context->site) {
        FormulaError("Invalid group number specified for group band.");
        return -1;
    }
    // The low byte is the band kind, the high byte its level: 0x0200 is kind 0 at level 2.
    const uint8_t kind = uint8_t(bandWord & 0xFF);
    const uint8_t bandLevel = uint8_t(bandWord >> 8);
    int32_t index = context->site->GroupIndex(DatumAsLong(constant->Value()));
    // The mask lets kinds 0x00 and 0x80 through; of the rest, only BAND_DETAIL is accepted.
    if (index < 0 || ((kind & 0x7F) != 0 && kind != BAND_DETAIL)) {
        FormulaError("Invalid group number specified for group band.");
        return -1;
    }
    // A detail band may name any known group, so the nesting test is skipped.
    if (kind == BAND_DETAIL) return index + 1;
    // Higher indexes are inner groups. In a band of index 1, a group of index 0 passes and returns
    // 1, while one of index 2 is refused.
    if (index > context->site->GroupIndex(bandLevel)) {
        FormulaError("An expression in an outer group band cannot access inner group band "
                     "results.");
        return -1;
    }
    return index + 1;
}
