// CQSortBreaks: the sort breaks of a dataset, in key order, each held with one reference. Every
// change of the list marks the dataset pending, so the next value read or Refresh sorts again;
// EnableCaseSensitive is taken up by the next sort. Item answers DISP_E_BADINDEX without error
// information for an index outside the list, Delete raises 1017.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ole/oleauto.h"
#include "queryrpt/dispatch_helper.h"

class CQDataset;
class CQSortBreak;

class CQSortBreaks : public CDispatchHelper {
  public:
    explicit CQSortBreaks(CQDataset* dataset);

    HRESULT get_Count(LONG* out);
    HRESULT Item(LONG index, CQSortBreak** out);
    HRESULT Append(CQSortBreak* sortBreak);
    HRESULT Delete(LONG index);
    // Whether the formula may be a sort key of the dataset's rows. A closed or lost dataset
    // raises 1016.
    HRESULT IsValidFormula(BSTR formula, LONG* type, LONG* attributes, LONG* range,
                           VARIANT* errorMessage, VARIANT_BOOL* out);
    HRESULT Clear();
    HRESULT EnableCaseSensitive(SHORT sensitive);

    void DetachDataset() { m_dataset = nullptr; }
    int32_t BreakCount() const { return static_cast<int32_t>(m_breaks.size()); }
    CQSortBreak* BreakAt(int32_t index) const { return m_breaks[size_t(index)]; }
    int32_t CaseSensitivity() const { return m_caseSensitive; }

  protected:
    ~CQSortBreaks() override;

  private:
    void MarkDatasetPending();

    CQDataset* m_dataset; // no reference: the dataset owns this collection
    std::vector<CQSortBreak*> m_breaks;
    int32_t m_caseSensitive = 0;

  public:
    BEGIN_INTERFACE_PART(Dual, IQSortBreaks)
    DECLARE_DUAL_DISPATCH()
    STDMETHOD(get_Count)(LONG* retval) override;
    STDMETHOD(get__NewEnum)(IUnknown** retval) override;
    STDMETHOD(Item)(LONG Item, IQSortBreak** retval) override;
    STDMETHOD(Append)(IQSortBreak* Object) override;
    STDMETHOD(Delete)(LONG Item) override;
    STDMETHOD(IsValidFormula)
    (BSTR Formula, LONG* ltype, LONG* lattr, LONG* lrange, VARIANT* ErrorMsg,
     VARIANT_BOOL* retval) override;
    STDMETHOD(Clear)() override;
    STDMETHOD(EnableCaseSensitive)(SHORT bSensitive) override;
    END_INTERFACE_PART(Dual)

    DECLARE_INTERFACE_MAP()
};
// The CQSortBreaks behind an IQSortBreaks of this server; null for any other object.
CQSortBreaks* ToCQSortBreaks(IQSortBreaks* object);
