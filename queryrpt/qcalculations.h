// CQCalculations: the calculations of one band, each held with one reference: the grouper's
// report totals (band 0, level 0), pages (2, 0) and detail rows (1, number of group breaks), or a
// group break's own (0, the break's level + 1). Append compiles the calculation and refuses it
// with the compile message when that fails. Item answers DISP_E_BADINDEX without error
// information for an index outside the list, Delete raises 1017.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ole/oleauto.h"
#include "queryrpt/dispatch_helper.h"
#include "queryrpt/formula_tree.h"

class CQCalculation;
class CQDataGrouper;
class CQGroupBreak;

class CQCalculations : public CDispatchHelper {
  public:
    // The grouper's own collection of a band kind (BAND_GROUP for the totals).
    CQCalculations(CQDataGrouper* grouper, uint8_t bandKind);
    // A group break's collection.
    explicit CQCalculations(CQGroupBreak* owner);

    HRESULT get_Count(LONG* out);
    HRESULT Item(LONG index, CQCalculation** out);
    HRESULT Append(CQCalculation* calculation);
    HRESULT Delete(LONG index);
    HRESULT IsValidFormula(BSTR formula, LONG* type, LONG* attributes, LONG* range,
                           VARIANT* errorMessage, VARIANT_BOOL* out);
    HRESULT Clear();

    // The grouper of the collection (through the break for a break's collection), or null.
    CQDataGrouper* Grouper() const;
    // The band formulas of this collection are compiled in, as a context's band word.
    uint16_t BandWord() const;
    // The grouper or the break is going away: calculations lose their compiled formulas.
    void DetachOwner();
    // Compiles every calculation; false with the first message.
    bool CompileAll(std::string& message);
    void DropCompiled();
    int32_t CalculationCount() const { return static_cast<int32_t>(m_calculations.size()); }
    CQCalculation* CalculationAt(int32_t index) const { return m_calculations[size_t(index)]; }

  protected:
    ~CQCalculations() override;

  private:
    void Free(CQCalculation* calculation);

    CQGroupBreak* m_owner = nullptr;    // no reference: the break owns this collection
    CQDataGrouper* m_grouper = nullptr; // no reference: the grouper owns this collection
    uint8_t m_bandKind = BAND_GROUP;
    std::vector<CQCalculation*> m_calculations;

  public:
    BEGIN_INTERFACE_PART(Dual, IQCalculations)
    DECLARE_DUAL_DISPATCH()
    STDMETHOD(get_Count)(LONG* retval) override;
    STDMETHOD(get__NewEnum)(IUnknown** retval) override;
    STDMETHOD(Item)(LONG Item, IQCalculation** retval) override;
    STDMETHOD(Append)(IQCalculation* Object) override;
    STDMETHOD(Delete)(LONG Item) override;
    STDMETHOD(IsValidFormula)
    (BSTR Formula, LONG* ltype, LONG* lattr, LONG* lrange, VARIANT* ErrorMsg,
     VARIANT_BOOL* retval) override;
    STDMETHOD(Clear)() override;
    END_INTERFACE_PART(Dual)

    DECLARE_INTERFACE_MAP()
};
// The CQCalculations behind an IQCalculations of this server; null for any other object.
CQCalculations* ToCQCalculations(IQCalculations* object);

// Compiles a calculation's formula for a grouper in a band: CheckFormula over the grouper's
// compile site. Returns 1 when valid; *root (owned by the caller) may be set either way.
int CompileCalculationFormula(CQDataGrouper* grouper, uint16_t bandWord, const char* text,
                              std::string& message, CExprNode** root, int32_t* type,
                              uint32_t* attributes, int32_t* range);
