// CQDataGrouper: walks a readable dataset row by row the way a banded report does. It watches a
// list of group breaks (formulas whose change of value starts a new group), stops at each break
// so that the client can produce group footers and headers, keeps the totals of calculations in
// the total, page, detail and group bands, and cuts the rows of the current group out as a new
// dataset.
//
// A walk: Reset (onto the first row); then, until EndOfData: when BreakActive, the groups from
// BreakLevel inwards have ended (the current row is their last row) and ReleaseBreak moves on;
// otherwise the current row is a detail row and NextRow moves on. The last row ends with a break
// at level 0, whose release ends the data. NextRow leaves a break or the end of data as it is;
// ReleaseBreak leaves a detail row as it is. The walk's first row ends no group, and the row
// after a released break is not tested again (a break whose value is an Error breaks at every
// row and still moves on). Reset applies the dataset's pending sort and filter first, so the walk
// and the values read during it see one order, and starts every total from nothing.
//
// Totals that need rows not yet visited (a group total read in a group header, a report total
// anywhere) are completed by reading ahead. The first such read of a walk reads the rest of the
// rows once and notes the total of every group of every level that the walk will reach, each
// kept by the group's first row; each later total is handed over from there, as long as nothing
// the read ahead saw has changed since (the dataset's order, the breaks, the list of totals, the
// page, the format settings, a new Reset) and the total has taken in the same rows of its group.
// Over very many small groups the read stops once it keeps 65,536 totals and goes on from where
// the walk is when the walk has passed it.
// Otherwise, and for a total whose argument itself needs a read ahead, one forward walk bounded
// by the next change of the enclosing breaks completes it. Look-ahead moves the dataset's
// current row and puts it back. The grouper
// holds its dataset alive; closing the dataset makes every member with the open check raise
// 1016 (a running sort over it: E_ACCESSDENIED). Members return what the automation interface's
// members return; failures are raised on IQDataGrouper's IID.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/ole/oleauto.h"
#include "queryrpt/aggregate.h"
#include "queryrpt/dispatch_helper.h"
#include "queryrpt/format.h"
#include "queryrpt/qdataset.h"

class CAbstractDataSet;
class CQCalculation;
class CQCalculations;
class CQGroupBreak;
class CQGroupBreaks;

class CQDataGrouper : public CDispatchHelper {
  public:
    // Holds a reference to the dataset.
    explicit CQDataGrouper(CQDataset* dataset);

    HRESULT get_BreakActive(VARIANT_BOOL* out);
    HRESULT get_BreakLevel(INT* out);
    HRESULT get_CurrentRow(LONG* out);
    HRESULT get_Dataset(CQDataset** out);
    HRESULT get_DetailCalculations(CQCalculations** out);
    HRESULT get_EndOfData(INT* out);
    HRESULT get_GroupBreaks(CQGroupBreaks** out);
    HRESULT get_Page(INT* out);
    HRESULT put_Page(INT page);
    HRESULT get_PageCalculations(CQCalculations** out);
    HRESULT get_TotalCalculations(CQCalculations** out);
    HRESULT Clear();
    HRESULT CreateGroupBreak(const VARIANT& formula, VARIANT_BOOL sensitive, CQGroupBreak** out);
    HRESULT CreateCalculation(const VARIANT& formula, const VARIANT& name, CQCalculation** out);
    HRESULT ExtractDataset(INT level, const VARIANT& includeRowNumbers, CQDataset** out);
    // The rows of the current group at a level (0 .. group breaks - 1; others raise 1017).
    HRESULT GroupSubset(INT level, CQDataset** out);
    HRESULT NextRow();
    HRESULT ReleaseBreak();
    HRESULT Reset();
    HRESULT IsValidGenericFormula(BSTR formula, LONG* type, LONG* attributes, LONG* range,
                                  VARIANT* errorMessage, VARIANT_BOOL* out);
    HRESULT _SetInternationalFormat(SHORT thousandsSep, SHORT decimalPoint, BSTR currencySymbol,
                                    SHORT negSignPrecedesNumber, SHORT negSignSepBySpace,
                                    SHORT posCurrencyPrecedesNumber, SHORT posCurrencySepBySpace,
                                    SHORT negCurrencyPrecedesNumber,
                                    SHORT negCurrencyNegSignPrecedesNumber,
                                    SHORT negCurrencyNegSignPrecedesCurrency,
                                    SHORT negCurrencySepBySpace, SHORT dayMonthHasLeadingZeros);
    HRESULT _SetFormatMagicNums(SHORT numeric, SHORT money, SHORT dateTime, SHORT date, SHORT time);

    // What the sites, breaks and calculations use.
    CQDataset* Dataset() const { return m_dataset; }
    // The dataset's storage; null when the dataset is closed.
    CAbstractDataSet* Storage() const {
        return m_dataset && m_dataset->IsOpen() ? m_dataset->Storage() : nullptr;
    }
    int32_t Row() const { return m_currentRow; }
    int32_t PageNumber() const { return m_page; }
    const FORMATSETTINGS* Settings() const { return &m_settings; }
    CAccumulatorList* Accumulators() { return &m_accumulators; }
    CQGroupBreaks* GroupBreakList() const { return m_groupBreaks; }
    int32_t GroupBreakCount() const;
    // Brings a total to the end of its level's current group, freezes it, and returns to the
    // current row.
    void CompleteAccumulator(int32_t level, CAccumulator* accumulator);

    // The grouper's state, for tests and the walk's callers.
    bool BreakActive() const { return m_breakActive != 0; }
    int32_t BreakLevel() const { return m_breakLevel; }
    bool EndOfData() const { return m_endOfData != 0; }

  protected:
    ~CQDataGrouper() override;

  private:
    // No dataset or a closed one: 1016; a running sort over it: E_ACCESSDENIED.
    HRESULT CheckOpen();
    int32_t LastRow();
    bool IsLastRow();
    // Moves the grouper and the dataset to a row.
    void MoveTo(int32_t row);
    // The next row unless the current one is the last; false when there is none.
    bool StepRow();
    // How the row that AdvanceRow moves to is reached.
    enum ROW_START { ROW_FIRST, ROW_NEXT, ROW_AFTER_BREAK };
    void AdvanceRow(ROW_START start);
    int32_t FindFiredBreak();
    // Whether a break between levels `from` down to 0 fires at the current row (not stored).
    bool OuterBreakFires(int32_t from);
    void ComputeGroupRange(int32_t level, int32_t& first, int32_t& last);
    // The row at which the current group of a total's level started.
    int32_t GroupStart(int32_t level);
    // The one read ahead of a walk; false when a total's argument needed a look-ahead of its own
    // meanwhile (nothing is kept then).
    bool ReadAheadAll();
    // Completes a total, and the totals of its level that took in the same rows, from what the
    // read ahead kept; false when it kept nothing that fits.
    bool CompleteFromReadAhead(int32_t level, CAccumulator* accumulator);
    bool CompleteOneFromReadAhead(int32_t level, CAccumulator* accumulator);
    HRESULT CompileAll();
    void ResetWalk();

    CQCalculations* m_totals = nullptr;
    CQCalculations* m_pageCalculations = nullptr;
    CQCalculations* m_details = nullptr;
    CQGroupBreaks* m_groupBreaks = nullptr;
    CQDataset* m_dataset = nullptr;
    int32_t m_breakActive = 0;
    int32_t m_endOfData = 0;
    int32_t m_breakLevel = -1;
    int32_t m_currentRow = -1;
    int32_t m_page = 0;
    FORMATSETTINGS m_settings;
    std::vector<int32_t> m_groupStarts;
    CAccumulatorList m_accumulators;

    // A group's total found by the read ahead: the group's first row, the row the total's count
    // started at (its first row, or earlier rows already taken in when the read began), and the
    // completed total.
    struct AheadTotal {
        int32_t groupStart;
        int32_t firstCounted;
        CAccumulator::State state;
    };
    // What the read ahead depended on; it holds while all of these stay the same.
    struct AheadKey {
        uint64_t walk = 0;
        uint64_t accumulators = 0;
        uint64_t breaks = 0;
        uint64_t order = 0;
        int32_t page = 0;
        bool operator==(const AheadKey&) const = default;
    };
    AheadKey CurrentAheadKey() const;
    uint64_t m_walk = 0; // grows at every Reset, Clear and change of format settings
    bool m_aheadRead = false;
    bool m_aheadUsable = false;
    bool m_readingAhead = false;
    bool m_lookingAhead = false; // a look-ahead of one level is under way
    bool m_nestedAhead = false;
    bool m_aheadCut = false; // the read stopped early, at row m_aheadEnd
    int32_t m_aheadEnd = -1;
    // Rows m_aheadFrom .. m_aheadEnd that the read found to start no group (their break tests
    // all failed, storing nothing): the walk passes them without testing again.
    int32_t m_aheadFrom = 0;
    std::vector<bool> m_aheadQuiet;
    bool QuietFromReadAhead(int32_t row) const;
    AheadKey m_aheadKey;
    std::unordered_map<const CAccumulator*, std::vector<AheadTotal>> m_ahead;

  public:
    BEGIN_INTERFACE_PART(Dual, IQDataGrouper)
    DECLARE_DUAL_DISPATCH()
    STDMETHOD(get_BreakActive)(VARIANT_BOOL* retval) override;
    STDMETHOD(get_BreakLevel)(INT* retval) override;
    STDMETHOD(get_CurrentRow)(LONG* retval) override;
    STDMETHOD(get_Dataset)(IQDataset** retval) override;
    STDMETHOD(get_DetailCalculations)(IQCalculations** retval) override;
    STDMETHOD(get_EndOfData)(INT* retval) override;
    STDMETHOD(get_GroupBreaks)(IQGroupBreaks** retval) override;
    STDMETHOD(get_Page)(INT* retval) override;
    STDMETHOD(put_Page)(INT arg0) override;
    STDMETHOD(get_PageCalculations)(IQCalculations** retval) override;
    STDMETHOD(get_TotalCalculations)(IQCalculations** retval) override;
    STDMETHOD(Clear)() override;
    STDMETHOD(CreateGroupBreak)
    (VARIANT BreakFormula, VARIANT_BOOL bSensitive, IQGroupBreak** retval) override;
    STDMETHOD(CreateCalculation)(VARIANT Formula, VARIANT Name, IQCalculation** retval) override;
    STDMETHOD(ExtractDataset)(INT BreakLevel, VARIANT InclRowNumsFlag, IQDataset** retval) override;
    STDMETHOD(GroupSubset)(INT BreakLevel, IQDataset** retval) override;
    STDMETHOD(NextRow)() override;
    STDMETHOD(ReleaseBreak)() override;
    STDMETHOD(Reset)() override;
    STDMETHOD(IsValidGenericFormula)
    (BSTR Formula, LONG* ltype, LONG* lattr, LONG* lrange, VARIANT* ErrorMsg,
     VARIANT_BOOL* retval) override;
    STDMETHOD(_SetInternationalFormat)
    (SHORT nThousandsSep, SHORT nDecimalPoint, BSTR bstrCurrencySymbol,
     SHORT bNegSignPrecedesNumber, SHORT bNegSignSepBySpace, SHORT bPosCurrencyPrecedesNumber,
     SHORT bPosCurrencySepBySpace, SHORT bNegCurrencyPrecedesNumber,
     SHORT bNegCurrencyNegSignPrecedesNumber, SHORT bNegCurrencyNegSignPrecedesCurrency,
     SHORT bNegCurrencySepBySpace, SHORT bDayMonthHasLeadingZeros) override;
    STDMETHOD(_SetFormatMagicNums)
    (SHORT nNumericFormat, SHORT nMoneyFormat, SHORT nDateTimeFormat, SHORT nDateFormat,
     SHORT nTimeFormat) override;
    END_INTERFACE_PART(Dual)

    DECLARE_INTERFACE_MAP()
};
// The CQDataGrouper behind an IQDataGrouper of this server; null for any other object.
CQDataGrouper* ToCQDataGrouper(IQDataGrouper* object);
