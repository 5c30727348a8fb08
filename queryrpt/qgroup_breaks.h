// CQGroupBreaks: a grouper's group breaks from the outermost (index 0) inwards, each held with
// one reference. Item answers DISP_E_BADINDEX without error information for an index outside
// the list, Delete raises 1017. Formulas are checked when the grouper is Reset, not on Append.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ole/oleauto.h"
#include "queryrpt/dispatch_helper.h"

class CQDataGrouper;
class CQGroupBreak;

class CQGroupBreaks : public CDispatchHelper {
  public:
    explicit CQGroupBreaks(CQDataGrouper* grouper);

    HRESULT get_Count(LONG* out);
    HRESULT Item(LONG index, CQGroupBreak** out);
    HRESULT Append(CQGroupBreak* groupBreak);
    HRESULT Delete(LONG index);
    // Whether the formula may be a group break of the grouper's dataset.
    HRESULT IsValidFormula(BSTR formula, LONG* type, LONG* attributes, LONG* range,
                           VARIANT* errorMessage, VARIANT_BOOL* out);
    HRESULT Clear();

    CQDataGrouper* Grouper() const { return m_grouper; }
    // The grouper is going away.
    void DetachGrouper();
    int32_t BreakCount() const { return static_cast<int32_t>(m_breaks.size()); }
    CQGroupBreak* BreakAt(int32_t index) const { return m_breaks[size_t(index)]; }
    // Grows whenever a break joins or leaves the collection.
    uint64_t Changes() const { return m_changes; }

  protected:
    ~CQGroupBreaks() override;

  private:
    void Free(CQGroupBreak* groupBreak);

    CQDataGrouper* m_grouper; // no reference: the grouper owns this collection
    std::vector<CQGroupBreak*> m_breaks;
    uint64_t m_changes = 0;

  public:
    BEGIN_INTERFACE_PART(Dual, IQGroupBreaks)
    DECLARE_DUAL_DISPATCH()
    STDMETHOD(get_Count)(LONG* retval) override;
    STDMETHOD(get__NewEnum)(IUnknown** retval) override;
    STDMETHOD(Item)(LONG Item, IQGroupBreak** retval) override;
    STDMETHOD(Append)(IQGroupBreak* Object) override;
    STDMETHOD(Delete)(LONG Item) override;
    STDMETHOD(IsValidFormula)
    (BSTR Formula, LONG* ltype, LONG* lattr, LONG* lrange, VARIANT* ErrorMsg,
     VARIANT_BOOL* retval) override;
    STDMETHOD(Clear)() override;
    END_INTERFACE_PART(Dual)

    DECLARE_INTERFACE_MAP()
};
// The CQGroupBreaks behind an IQGroupBreaks of this server; null for any other object.
CQGroupBreaks* ToCQGroupBreaks(IQGroupBreaks* object);
