// The data grouper: banded walks over a dataset.
#include "queryrpt/qdata_grouper.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/mfc/exception.h"
#include "queryrpt/abstract_dataset.h"
#include "queryrpt/automation_text.h"
#include "queryrpt/engine_errors.h"
#include "queryrpt/grouper_sites.h"
#include "queryrpt/hand_out.h"
#include "queryrpt/qcalculation.h"
#include "queryrpt/qcalculations.h"
#include "queryrpt/qdataset.h"
#include "queryrpt/qgroup_break.h"
#include "queryrpt/qgroup_breaks.h"

namespace {

// A new free group break or calculation from optional VARIANT arguments. An argument that is
// missing where one is needed is reported as such, never as a lack of memory.
HRESULT MakeGroupBreak(const VARIANT& formula, VARIANT_BOOL sensitive, CQGroupBreak** out) {
    if (!VariantIsPresent(&formula)) return DISP_E_PARAMNOTOPTIONAL;
    std::string text;
    const HRESULT hr = VariantToString(&formula, &text);
    if (FAILED(hr)) return hr;
    auto* groupBreak = new CQGroupBreak;
    groupBreak->SetFormula(text);
    groupBreak->SetCaseSensitive(sensitive != 0);
    *out = groupBreak;
    return S_OK;
}

// Runs its action when the scope ends, however it ends.
template <class Action> class Finally {
  public:
    explicit Finally(Action action) : m_action(action) {}
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;
    ~Finally() { m_action(); }

  private:
    Action m_action;
};

// Runs a step of the walk's set-up; an exception out of it (the storage's or any other) answers
// E_UNEXPECTED.
template <class Step> HRESULT UnexpectedOnThrow(Step step) {
    try {
        return step();
    } catch (CException* e) {
        e->Delete();
        return E_UNEXPECTED;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

} // namespace

CQDataGrouper::CQDataGrouper(CQDataset* dataset) : m_dataset(AddRefed(dataset)) {
    SetDispatchIds(IID_IQDataGrouper);
    FormatSettingsInit(&m_settings);
    m_totals = new CQCalculations(this, BAND_GROUP);
    m_pageCalculations = new CQCalculations(this, BAND_PAGE);
    m_details = new CQCalculations(this, BAND_DETAIL);
    m_groupBreaks = new CQGroupBreaks(this);
    // Nothing is walked before the first Reset.
    m_endOfData = 1;
}

CQDataGrouper::~CQDataGrouper() {
    // Compiled formulas hold accumulators of this grouper's list: they go first.
    for (CQCalculations* calculations : {m_totals, m_pageCalculations, m_details}) {
        calculations->DetachOwner();
        calculations->InternalRelease();
    }
    m_groupBreaks->DetachGrouper();
    m_groupBreaks->InternalRelease();
    if (m_dataset) m_dataset->InternalRelease();
}

int32_t CQDataGrouper::GroupBreakCount() const {
    return m_groupBreaks->BreakCount();
}

HRESULT CQDataGrouper::CheckOpen() {
    if (m_dataset && m_dataset->IsBusy()) return E_ACCESSDENIED;
    if (!Storage()) return RaiseEngineError(QE_DATASET_CLOSED, IID_IQDataGrouper);
    return S_OK;
}

// ---- Rows ---------------------------------------------------------------------------------

int32_t CQDataGrouper::LastRow() {
    m_dataset->EnsureReadable();
    return Storage()->GetRecordCount() - 1;
}

bool CQDataGrouper::IsLastRow() {
    return LastRow() - m_currentRow == 0;
}

void CQDataGrouper::MoveTo(int32_t row) {
    m_currentRow = row;
    m_dataset->SetCurrentRow(row);
}

bool CQDataGrouper::StepRow() {
    if (m_currentRow >= LastRow()) return false;
    MoveTo(m_currentRow + 1);
    return true;
}

int32_t CQDataGrouper::FindFiredBreak() {
    int32_t fired = -1;
    // Every break is tested, so that each stores its value for the new row.
    for (int32_t i = 0; i < GroupBreakCount(); ++i)
        if (m_groupBreaks->BreakAt(i)->TestBreak(true) && fired == -1) fired = i;
    return fired;
}

bool CQDataGrouper::OuterBreakFires(int32_t from) {
    for (int32_t i = from; i >= 0; --i)
        if (m_groupBreaks->BreakAt(i)->TestBreak(false)) return true;
    return false;
}

void CQDataGrouper::AdvanceRow(ROW_START start) {
    if (m_breakActive || m_endOfData) return;
    if (IsLastRow()) { // the closing break of every group
        m_breakActive = 1;
        m_breakLevel = 0;
        return;
    }
    MoveTo(m_currentRow + 1);
    // The breaks are tested before the row's totals take it in: a calculation whose argument
    // asks for a total not yet complete reads ahead from here, and the breaks must then hold
    // this row's values. (A break's formula holds no total, so the order changes no test.)
    // The walk's first row ends no group (its break values are only stored), and the row after
    // a released break was tested when the break fired: testing it again would stop there once
    // more whenever a break's value is an Error, and the walk would never move on.
    int32_t fired = -1;
    if (start == ROW_FIRST)
        FindFiredBreak();
    else if (start == ROW_NEXT && !QuietFromReadAhead(m_currentRow))
        fired = FindFiredBreak();
    m_breakLevel = fired;
    if (fired == -1) {
        CGrouperEvalSite site(this, false);
        m_accumulators.AccumulateAll(&site);
        return;
    }
    // The new row starts a group: stop on the last row of the ending one, with the closed
    // groups' totals held. The row is taken in once the break is released.
    m_breakActive = 1;
    MoveTo(m_currentRow - 1);
    for (int32_t level = GroupBreakCount() - 1; level >= m_breakLevel; --level)
        m_accumulators.FreezeAll(level + 1);
}

HRESULT CQDataGrouper::NextRow() {
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    AdvanceRow(ROW_NEXT);
    return S_OK;
}

HRESULT CQDataGrouper::ReleaseBreak() {
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    if (!m_breakActive) return S_OK;
    m_groupStarts.resize(size_t(GroupBreakCount()), 0);
    for (int32_t level = m_breakLevel; level < GroupBreakCount(); ++level) {
        m_accumulators.ResetAll(level + 1);
        m_groupStarts[size_t(level)] = m_currentRow + 1;
    }
    m_breakActive = 0;
    m_breakLevel = -1;
    if (IsLastRow()) {
        m_endOfData = 1;
        return S_OK;
    }
    AdvanceRow(ROW_AFTER_BREAK);
    return S_OK;
}

// ---- Reset and Clear ----------------------------------------------------------------------

void CQDataGrouper::ResetWalk() {
    ++m_walk;
    m_currentRow = -1;
    m_endOfData = Storage()->GetRecordCountSafe() < 1 ? 1 : 0;
    m_breakActive = 0;
}

HRESULT CQDataGrouper::CompileAll() {
    std::string message;
    bool compiled = true;
    for (int32_t i = 0; compiled && i < GroupBreakCount(); ++i)
        compiled = m_groupBreaks->BreakAt(i)->CompileBreak(message);
    for (CQCalculations* calculations : {m_totals, m_pageCalculations, m_details})
        if (compiled) compiled = calculations->CompileAll(message);
    if (compiled) return S_OK;
    return RaiseEngineText(message.c_str(), IID_IQDataGrouper);
}

HRESULT CQDataGrouper::Reset() {
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    return UnexpectedOnThrow([this] {
        // The walk and the values read during it see one order: the dataset's pending sort and
        // filter are applied first.
        HRESULT step = m_dataset->EnsureReadable();
        if (SUCCEEDED(step)) step = m_dataset->ApplyPendingSortFilter(false);
        if (FAILED(step)) return step;
        ResetWalk();
        for (int32_t i = 0; i < GroupBreakCount(); ++i)
            m_groupBreaks->BreakAt(i)->StartWalk();
        step = CompileAll();
        if (FAILED(step)) return step;
        // Totals left over from an earlier walk start again from nothing.
        for (int32_t level = 0; level <= GroupBreakCount(); ++level)
            m_accumulators.ResetAll(level);
        if (!m_endOfData) AdvanceRow(ROW_FIRST);
        m_groupStarts.assign(size_t(GroupBreakCount()), 0);
        return S_OK;
    });
}

HRESULT CQDataGrouper::Clear() {
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    return UnexpectedOnThrow([this] {
        ResetWalk();
        m_groupBreaks->Clear();
        m_totals->Clear();
        m_pageCalculations->Clear();
        m_details->Clear();
        m_groupStarts.clear();
        return S_OK;
    });
}

// ---- Look-ahead ---------------------------------------------------------------------------

CQDataGrouper::AheadKey CQDataGrouper::CurrentAheadKey() const {
    return {m_walk, m_accumulators.Changes(), m_groupBreaks->Changes(), CQDataset::OrderChanges(),
            m_page};
}

namespace {
// The group totals one read ahead keeps at most (each a few dozen bytes).
constexpr size_t kAheadTotalsKept = 1 << 16;
} // namespace

int32_t CQDataGrouper::GroupStart(int32_t level) {
    if (level < 1) return 0;
    m_groupStarts.resize(size_t(GroupBreakCount()), 0);
    return m_groupStarts[size_t(level - 1)];
}

bool CQDataGrouper::QuietFromReadAhead(int32_t row) const {
    if (!m_aheadRead || !m_aheadUsable || row < m_aheadFrom || row > m_aheadEnd ||
        !(m_aheadKey == CurrentAheadKey()))
        return false;
    const size_t at = size_t(row - m_aheadFrom);
    return at < m_aheadQuiet.size() && m_aheadQuiet[at];
}

bool CQDataGrouper::ReadAheadAll() {
    m_ahead.clear();
    m_aheadQuiet.clear();
    const int32_t breaks = GroupBreakCount();
    // Every total that a read may complete: not a running value, of the report or a group level
    // the breaks have.
    std::vector<CAccumulator*> all;
    m_accumulators.Collect(all);
    struct Target {
        CAccumulator* accumulator;
        CAccumulator::State kept;
        bool live;            // taking in rows of a group not yet complete
        int32_t groupStart;   // of the group being taken in
        int32_t firstCounted; // the row the count started at
        int32_t argument;     // its argument's place in `arguments`, or -1 (evaluated alone)
    };
    // Totals mostly share their arguments (the sum, the average and the count of one column at
    // every level): a column's value is read once a row, and a constant is taken as it is.
    struct SharedArgument {
        int32_t column; // -1 for a constant
        CDatum value;
    };
    std::vector<SharedArgument> arguments;
    auto argumentOf = [&arguments](const CExprNode* argument) -> int32_t {
        SharedArgument shared{-1, CDatum(0.0, 0, 0)}; // no argument: always 0
        if (const auto* column = dynamic_cast<const CColumnValueNode*>(argument))
            shared.column = column->Column();
        else if (const auto* constant = dynamic_cast<const CConstNode*>(argument))
            shared.value = constant->Value();
        else if (argument)
            return -1;
        for (size_t i = 0; i < arguments.size(); ++i)
            if (shared.column >= 0 && arguments[i].column == shared.column) return int32_t(i);
        arguments.push_back(shared);
        return int32_t(arguments.size() - 1);
    };
    std::vector<Target> targets;
    for (CAccumulator* a : all) {
        if (a->Running() || a->Level() > breaks) continue;
        // A total already complete for its current group starts with the next group.
        const CAccumulator::State kept = a->SaveState();
        targets.push_back({a, kept, !kept.frozen, GroupStart(a->Level()),
                           m_currentRow - int32_t(kept.count) + 1, argumentOf(a->Argument())});
    }
    const int32_t kept = m_currentRow;
    for (int32_t i = 0; i < breaks; ++i)
        m_groupBreaks->BreakAt(i)->SaveBreakState();
    size_t keptTotals = 0;
    auto keep = [&](Target& t) {
        m_ahead[t.accumulator].push_back(
            {t.groupStart, t.firstCounted, t.accumulator->SaveState()});
        ++keptTotals;
    };
    m_aheadCut = false;
    m_readingAhead = true;
    m_nestedAhead = false;
    // A storage failure that throws out of the read leaves nothing read and no read under way.
    const Finally done([this] {
        if (!m_readingAhead) return;
        m_readingAhead = false;
        m_ahead.clear();
        m_aheadUsable = false;
    });
    CGrouperEvalSite site(this, false);
    // A row that continues every group is read where it lies, without becoming current, when
    // every break reads a text column and every total a column or a constant: its breaks' bytes
    // are those each break stored (a test would change nothing), and its totals take in the
    // columns' values. Any other row is made current and tested.
    CAbstractDataSet* storage = Storage();
    std::vector<uint16_t> peekColumns;
    std::vector<CAbstractDataSet::StoredValue> peeked;
    bool peeking = true;
    for (int32_t i = 0; peeking && i < breaks; ++i) {
        uint16_t column = 0;
        peeking = m_groupBreaks->BreakAt(i)->ColumnOf(&column);
        peekColumns.push_back(column);
    }
    for (const Target& t : targets)
        peeking = peeking && t.argument >= 0;
    for (const SharedArgument& shared : arguments)
        if (shared.column >= 0) peekColumns.push_back(static_cast<uint16_t>(shared.column));
    peeked.resize(peekColumns.size());
    auto quietWhereItLies = [&](int32_t row) {
        if (!storage->PeekRow(row, peekColumns.data(), int(peekColumns.size()), peeked.data()))
            return false;
        for (int32_t i = 0; i < breaks; ++i) {
            const auto& value = peeked[size_t(i)];
            if (!value.text || value.length == 0 ||
                !m_groupBreaks->BreakAt(i)->HoldsBytes(reinterpret_cast<const char*>(value.data),
                                                       value.length))
                return false;
        }
        size_t at = size_t(breaks);
        for (SharedArgument& shared : arguments)
            if (shared.column >= 0 && !storage->ConvertStored(static_cast<uint16_t>(shared.column),
                                                              peeked[at++], shared.value))
                return false;
        return true;
    };
    // On a break the row after the current one starts the groups of the break's level inwards,
    // and the breaks already hold its values (it was tested when the break fired).
    bool afterBreak = m_breakActive != 0;
    const int32_t last = LastRow(); // the rows are all there: their count stays as it is
    m_aheadFrom = m_currentRow + 1;
    if (last > m_currentRow) m_aheadQuiet.reserve(size_t(last - m_currentRow));
    // Over rows that continue every group the totals run in plain numbers, and are written
    // back before any other row is read.
    std::vector<CAccumulator::NumberRun> runs(targets.size());
    std::vector<double> numbers(arguments.size());
    bool running = false;
    auto endRuns = [&] {
        if (!running) return;
        for (size_t i = 0; i < targets.size(); ++i)
            targets[i].accumulator->EndRun(runs[i]);
        running = false;
    };
    int32_t row = m_currentRow;
    while (!m_nestedAhead && row < last) {
        ++row;
        if (peeking && !afterBreak && quietWhereItLies(row)) {
            m_aheadQuiet.push_back(true);
            if (!running) {
                for (size_t i = 0; i < targets.size(); ++i)
                    if (!targets[i].live || !targets[i].accumulator->BeginRun(runs[i]))
                        runs[i] = {};
                running = true;
            }
            for (size_t i = 0; i < arguments.size(); ++i)
                numbers[i] = CAccumulator::NumberOf(arguments[i].value);
            for (size_t i = 0; i < targets.size(); ++i) {
                Target& t = targets[i];
                if (!t.live) continue;
                if (runs[i].kind != CAccumulator::NumberRun::kNone) {
                    CAccumulator::StepRun(runs[i], numbers[size_t(t.argument)]);
                } else {
                    t.accumulator->TakeIn(arguments[size_t(t.argument)].value);
                    t.accumulator->BeginRun(runs[i]);
                }
            }
            continue;
        }
        endRuns();
        MoveTo(row);
        int32_t fired = -1;
        if (afterBreak) {
            fired = m_breakLevel;
            afterBreak = false;
            m_aheadQuiet.push_back(false); // not tested here
        } else {
            // Every break is tested and stores its value, as the walk will do at this row. A
            // row where none fires changes no break's state (but a break's first test).
            bool quiet = true;
            for (int32_t i = 0; i < breaks; ++i) {
                CQGroupBreak* groupBreak = m_groupBreaks->BreakAt(i);
                if (groupBreak->AtFirstRow()) quiet = false;
                if (groupBreak->TestBreak(true) && fired == -1) fired = i;
            }
            m_aheadQuiet.push_back(quiet && fired == -1);
        }
        for (Target& t : targets) {
            const int32_t level = t.accumulator->Level();
            if (fired < 0 || level < fired + 1) continue;
            if (t.live) keep(t);
            t.accumulator->ResetLevel(level);
            t.live = true;
            t.groupStart = row;
            t.firstCounted = row;
        }
        // Many small groups: the read stops at a group's start once enough totals are kept, and
        // goes on from where the walk is when it has passed this row.
        if (keptTotals >= kAheadTotalsKept) {
            m_aheadCut = true;
            break;
        }
        for (SharedArgument& shared : arguments)
            if (shared.column >= 0)
                site.GetColumnValue(shared.value, static_cast<uint16_t>(shared.column));
        for (Target& t : targets) {
            if (!t.live) continue;
            if (t.argument >= 0)
                t.accumulator->TakeIn(arguments[size_t(t.argument)].value);
            else
                t.accumulator->Accumulate(&site);
        }
    }
    endRuns();
    m_readingAhead = false;
    const bool whole = !m_nestedAhead;
    m_aheadEnd = row;
    if (whole && !m_aheadCut)
        for (Target& t : targets)
            if (t.live) keep(t);
    for (Target& t : targets)
        t.accumulator->RestoreState(t.kept);
    for (int32_t i = 0; i < breaks; ++i)
        m_groupBreaks->BreakAt(i)->RestoreBreakState();
    MoveTo(kept);
    if (!whole) m_ahead.clear();
    return whole;
}

bool CQDataGrouper::CompleteOneFromReadAhead(int32_t level, CAccumulator* accumulator) {
    const auto found = m_ahead.find(accumulator);
    if (found == m_ahead.end()) return false;
    const int32_t start = GroupStart(level);
    const auto& totals = found->second;
    const auto total =
        std::lower_bound(totals.begin(), totals.end(), start,
                         [](const AheadTotal& t, int32_t row) { return t.groupStart < row; });
    // The same rows taken in so far: the total's count runs from the row the kept one's did.
    if (total == totals.end() || total->groupStart != start || accumulator->Frozen() ||
        int64_t(accumulator->Count()) != int64_t(m_currentRow) - total->firstCounted + 1)
        return false;
    accumulator->RestoreState(total->state);
    accumulator->FreezeLevel(level);
    return true;
}

bool CQDataGrouper::CompleteFromReadAhead(int32_t level, CAccumulator* accumulator) {
    if (level > GroupBreakCount()) return false;
    const AheadKey key = CurrentAheadKey();
    if (!m_aheadRead || !(m_aheadKey == key)) {
        m_aheadRead = true;
        m_aheadKey = key;
        m_aheadUsable = ReadAheadAll();
    }
    if (!m_aheadUsable) return false;
    if (!CompleteOneFromReadAhead(level, accumulator)) {
        // A read cut short covers the groups that ended before its last row.
        if (!m_aheadCut || m_currentRow < m_aheadEnd) return false;
        m_aheadUsable = ReadAheadAll();
        if (!m_aheadUsable || !CompleteOneFromReadAhead(level, accumulator)) return false;
    }
    // The level's other totals that took in the same rows are complete too, as a look-ahead
    // of its own would have left them.
    std::vector<CAccumulator*> completing;
    m_accumulators.CompletingWith(accumulator, completing);
    for (CAccumulator* a : completing)
        if (a != accumulator) CompleteOneFromReadAhead(level, a);
    return true;
}

void CQDataGrouper::CompleteAccumulator(int32_t level, CAccumulator* accumulator) {
    if (!Storage()) return;
    // A total's argument that needs a look-ahead while the rows are read ahead: what is read
    // is given up, and each total completes by a look-ahead of its own.
    if (m_readingAhead) {
        m_nestedAhead = true;
        return;
    }
    // Inside a look-ahead of its own the breaks' states are kept aside by that look-ahead: a
    // total its rows need completes the same way.
    if (!m_lookingAhead && CompleteFromReadAhead(level, accumulator)) return;
    const bool outermost = !m_lookingAhead;
    m_lookingAhead = true;
    const Finally done([this, outermost] {
        if (outermost) m_lookingAhead = false;
    });
    // The level's other totals of the walk need the same rows: one look-ahead completes them all
    // (a group header reading a sum, an average and a count walks the group once).
    std::vector<CAccumulator*> completing;
    m_accumulators.CompletingWith(accumulator, completing);
    if (completing.empty()) completing.push_back(accumulator);
    const int32_t kept = m_currentRow;
    CGrouperEvalSite site(this, false);
    auto accumulate = [&] {
        for (CAccumulator* a : completing)
            a->Accumulate(&site);
    };
    if (level < 1) {
        while (StepRow())
            accumulate();
    } else {
        // The walk ends where an enclosing group (levels level-1 .. 0) ends; testing changes
        // the breaks' first-row flags, which are kept aside meanwhile.
        const int32_t from = std::min(level - 1, GroupBreakCount() - 1);
        for (int32_t i = from; i >= 0; --i)
            m_groupBreaks->BreakAt(i)->SaveBreakState();
        while (StepRow()) {
            if (OuterBreakFires(from)) break;
            accumulate();
        }
        for (int32_t i = from; i >= 0; --i)
            m_groupBreaks->BreakAt(i)->RestoreBreakState();
    }
    for (CAccumulator* a : completing)
        a->FreezeLevel(level);
    MoveTo(kept);
}

void CQDataGrouper::ComputeGroupRange(int32_t level, int32_t& first, int32_t& last) {
    m_groupStarts.resize(size_t(GroupBreakCount()), 0);
    first = m_groupStarts[size_t(level)];
    if (m_breakActive && m_breakLevel <= level) {
        last = m_currentRow;
        return;
    }
    const int32_t kept = m_currentRow;
    for (int32_t i = level; i >= 0; --i)
        m_groupBreaks->BreakAt(i)->SaveBreakState();
    for (;;) {
        if (!StepRow()) {
            last = Storage()->GetRecordCount() - 1;
            break;
        }
        if (OuterBreakFires(level)) {
            last = m_currentRow - 1;
            break;
        }
    }
    for (int32_t i = level; i >= 0; --i)
        m_groupBreaks->BreakAt(i)->RestoreBreakState();
    MoveTo(kept);
}

HRESULT CQDataGrouper::GroupSubset(INT level, CQDataset** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    if (level < 0 || level >= GroupBreakCount())
        return RaiseEngineError(QE_BAD_INDEX, IID_IQDataGrouper);
    int32_t first = 0;
    int32_t last = -1;
    ComputeGroupRange(level, first, last);
    return m_dataset->Subset(first, last, out);
}

// ---- Properties ---------------------------------------------------------------------------

HRESULT CQDataGrouper::get_BreakActive(VARIANT_BOOL* out) {
    return HandOutValue([this] { return CheckOpen(); },
                        m_breakActive ? VARIANT_TRUE : VARIANT_FALSE, out);
}

HRESULT CQDataGrouper::get_BreakLevel(INT* out) {
    return HandOutValue([this] { return CheckOpen(); }, m_breakLevel, out);
}

HRESULT CQDataGrouper::get_CurrentRow(LONG* out) {
    return HandOutValue([this] { return CheckOpen(); }, m_currentRow, out);
}

HRESULT CQDataGrouper::get_Dataset(CQDataset** out) {
    return HandOutChecked([this] { return CheckOpen(); }, m_dataset, out);
}

HRESULT CQDataGrouper::get_DetailCalculations(CQCalculations** out) {
    return HandOutChecked([this] { return CheckOpen(); }, m_details, out);
}

HRESULT CQDataGrouper::get_PageCalculations(CQCalculations** out) {
    return HandOutChecked([this] { return CheckOpen(); }, m_pageCalculations, out);
}

HRESULT CQDataGrouper::get_TotalCalculations(CQCalculations** out) {
    return HandOutChecked([this] { return CheckOpen(); }, m_totals, out);
}

HRESULT CQDataGrouper::get_EndOfData(INT* out) {
    return HandOutValue([this] { return CheckOpen(); }, m_endOfData ? -1 : 0, out);
}

HRESULT CQDataGrouper::get_GroupBreaks(CQGroupBreaks** out) {
    return HandOutChecked([this] { return CheckOpen(); }, m_groupBreaks, out);
}

HRESULT CQDataGrouper::get_Page(INT* out) {
    return HandOutValue([this] { return CheckOpen(); }, m_page, out);
}

HRESULT CQDataGrouper::put_Page(INT page) {
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    m_page = page;
    return S_OK;
}

// ---- New objects and formulas -------------------------------------------------------------

HRESULT CQDataGrouper::CreateGroupBreak(const VARIANT& formula, VARIANT_BOOL sensitive,
                                        CQGroupBreak** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    return MakeGroupBreak(formula, sensitive, out);
}

HRESULT CQDataGrouper::CreateCalculation(const VARIANT& formula, const VARIANT& name,
                                         CQCalculation** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    return MakeCalculation(formula, name, out);
}

HRESULT CQDataGrouper::ExtractDataset(INT, const VARIANT&, CQDataset** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    return E_NOTIMPL;
}

HRESULT CQDataGrouper::IsValidGenericFormula(BSTR formula, LONG* type, LONG* attributes,
                                             LONG* range, VARIANT* errorMessage,
                                             VARIANT_BOOL* out) {
    if (!type || !attributes || !range || !errorMessage || !out) return E_POINTER;
    const std::string text = AnsiOfBstr(formula);
    *attributes = 0;
    *range = 0;
    if (text.empty()) {
        *type = -1;
        *out = VARIANT_TRUE;
        return StringToVariant("", errorMessage);
    }
    std::string message;
    CExprNode* root = nullptr;
    int32_t fieldType = 0;
    uint32_t attributeBits = 0;
    int32_t third = 0;
    const bool valid = CompileCalculationFormula(this, BAND_NONE, text.c_str(), message, &root,
                                                 &fieldType, &attributeBits, &third) != 0;
    delete root;
    *type = fieldType;
    *attributes = static_cast<LONG>(attributeBits);
    *range = third;
    *out = valid ? VARIANT_TRUE : VARIANT_FALSE;
    if (!valid) return StringToVariant(message.c_str(), errorMessage);
    return S_OK;
}

HRESULT CQDataGrouper::_SetInternationalFormat(
    SHORT thousandsSep, SHORT decimalPoint, BSTR currencySymbol, SHORT negSignPrecedesNumber,
    SHORT negSignSepBySpace, SHORT posCurrencyPrecedesNumber, SHORT posCurrencySepBySpace,
    SHORT negCurrencyPrecedesNumber, SHORT negCurrencyNegSignPrecedesNumber,
    SHORT negCurrencyNegSignPrecedesCurrency, SHORT negCurrencySepBySpace,
    SHORT dayMonthHasLeadingZeros) {
    const BOOL flags[9] = {negSignPrecedesNumber,
                           negSignSepBySpace,
                           posCurrencyPrecedesNumber,
                           posCurrencySepBySpace,
                           negCurrencyPrecedesNumber,
                           negCurrencyNegSignPrecedesNumber,
                           negCurrencyNegSignPrecedesCurrency,
                           negCurrencySepBySpace,
                           dayMonthHasLeadingZeros};
    const std::string symbol = AnsiOfBstr(currencySymbol);
    ++m_walk;
    FormatSettingsSetInternational(&m_settings, thousandsSep & 0xFF, decimalPoint & 0xFF,
                                   symbol.c_str(), flags);
    return S_OK;
}

HRESULT CQDataGrouper::_SetFormatMagicNums(SHORT numeric, SHORT money, SHORT dateTime, SHORT date,
                                           SHORT time) {
    ++m_walk;
    FormatSettingsSetCodes(&m_settings, numeric, money, dateTime, date, time);
    return S_OK;
}
