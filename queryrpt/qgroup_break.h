// CQGroupBreak: a formula whose change of value from one row to the next starts a new group,
// with its own calculations (the group band at its level). A break gets its level (its index
// among the breaks) when it is appended; deleting another break leaves it its level. While in a
// collection its formula and case flag are read-only (1008).
//
// A formula that names a dataset column reads that column directly and is never compiled into
// an expression; any other formula is compiled for the grouper and must be a valid sort key
// (it names a column; no aggregates).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ole/oleauto.h"
#include "queryrpt/datum.h"
#include "queryrpt/dispatch_helper.h"

class CExprNode;
class CQCalculation;
class CQCalculations;
class CQDataGrouper;
class CQGroupBreaks;

class CQGroupBreak : public CDispatchHelper {
  public:
    CQGroupBreak();

    HRESULT get_Calculations(CQCalculations** out);
    HRESULT get_Formula(BSTR* out);
    HRESULT put_Formula(BSTR formula);
    HRESULT get_CaseSensitive(VARIANT_BOOL* out);
    HRESULT put_CaseSensitive(VARIANT_BOOL value);
    HRESULT CreateCalculation(const VARIANT& formula, const VARIANT& name, CQCalculation** out);

    // Binds the break to a collection at a level, or frees it (null, -1).
    void SetCollection(CQGroupBreaks* collection, int32_t level);
    void SetFormula(const std::string& formula) { m_formula = formula; }
    void SetCaseSensitive(bool sensitive) { m_caseSensitive = sensitive ? 1 : 0; }
    // The grouper of the break's collection, or null.
    CQDataGrouper* Grouper() const;
    // Compiles (or finds the column); false with the message on failure.
    bool CompileBreak(std::string& message);
    // Whether the value at the grouper's current row differs from the stored one.
    bool TestBreak(bool store);
    // No value tested yet this walk: the next test stores its value and does not fire.
    bool AtFirstRow() const { return m_firstRow != 0; }
    // The dataset column a column break reads; false for a compiled formula.
    bool ColumnOf(uint16_t* column) const {
        if (!m_isColumn) return false;
        *column = m_column;
        return true;
    }
    // Whether a test at a row whose text column holds these bytes would find the stored value
    // (and change nothing): a column break past its first row that stored the same bytes.
    bool HoldsBytes(const char* data, uint32_t length) const;
    // Before a walk: no value stored yet.
    void StartWalk();
    void SaveBreakState();
    void RestoreBreakState();
    // Empties the compiled formula.
    void DropCompiled();

    CQGroupBreaks* Collection() const { return m_collection; }
    int32_t Level() const { return m_level; }
    const std::string& Formula() const { return m_formula; }
    bool CaseSensitive() const { return m_caseSensitive != 0; }
    CQCalculations* Calculations() const { return m_calculations; }

  protected:
    ~CQGroupBreak() override;

  private:
    void CurrentValue(CDatum& out);
    // The current row's stored bytes of a column break's text column (see
    // CAbstractDataSet::GetCurrentTextBytes).
    bool CurrentBytes(const char** data, uint32_t* length) const;

    CQGroupBreaks* m_collection = nullptr;
    int32_t m_level = -1;
    std::string m_formula;
    std::unique_ptr<CExprNode> m_compiled;
    int32_t m_firstRow = 1;
    CDatum m_stored;
    int32_t m_caseSensitive = 0;
    CQCalculations* m_calculations = nullptr;
    bool m_isColumn = false;
    uint16_t m_column = 0;
    int32_t m_savedFirstRow = 1;
    CDatum m_savedValue;
    // The stored bytes of the column whose value m_stored holds (when it was read from a text
    // column): a row with the same bytes has the same value, and no value is made for it.
    bool m_storedBytesKnown = false;
    std::string m_storedBytes;
    bool m_savedBytesKnown = false;
    std::string m_savedBytes;

  public:
    BEGIN_INTERFACE_PART(Dual, IQGroupBreak)
    DECLARE_DUAL_DISPATCH()
    STDMETHOD(get_Calculations)(IQCalculations** retval) override;
    STDMETHOD(get_Formula)(BSTR* retval) override;
    STDMETHOD(put_Formula)(BSTR arg0) override;
    STDMETHOD(get_CaseSensitive)(VARIANT_BOOL* retval) override;
    STDMETHOD(put_CaseSensitive)(VARIANT_BOOL arg0) override;
    STDMETHOD(CreateCalculation)(VARIANT Formula, VARIANT Name, IQCalculation** retval) override;
    END_INTERFACE_PART(Dual)

    DECLARE_INTERFACE_MAP()
};
// The CQGroupBreak behind an IQGroupBreak of this server; null for any other object.
CQGroupBreak* ToCQGroupBreak(IQGroupBreak* object);

// Compiles a group break formula for a grouper (default band) and checks that it may order rows.
// Returns 1 when valid; *root (owned by the caller) may be set either way. No grouper or a
// closed dataset: 0 with the "no associated context" message.
int CompileBreakFormula(CQDataGrouper* grouper, const char* text, std::string& message,
                        CExprNode** root, int32_t* type, uint32_t* attributes, int32_t* range);
