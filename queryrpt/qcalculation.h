// CQCalculation: a formula evaluated at the grouper's current row in one band (report totals,
// pages, detail rows or a group level), with a name and a value the client keeps with it.
// Aggregates in the formula are totals or running values by band; the grouper drives them.
//
// A calculation is compiled when it is appended and again at every Reset of the grouper. A
// formula that names a dataset column reads that column directly. While in a collection its
// formula is read-only (1008); its name and user value can always be set. A free calculation
// has nothing to compile against: its Type and Value raise the "no associated context" message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ole/oleauto.h"
#include "queryrpt/dispatch_helper.h"

class CExprNode;
class CQCalculations;
class CQDataset;

class CQCalculation : public CDispatchHelper {
  public:
    CQCalculation();

    HRESULT get_Value(VARIANT* out);
    HRESULT get_Type(LONG* out);
    HRESULT get_Formula(BSTR* out);
    HRESULT put_Formula(BSTR formula);
    HRESULT get_Name(BSTR* out);
    HRESULT put_Name(BSTR name);
    HRESULT get_UserValue(VARIANT* out);
    HRESULT put_UserValue(const VARIANT& value);

    void SetCollection(CQCalculations* collection) { m_collection = collection; }
    void SetFormula(const std::string& formula) { m_formula = formula; }
    void SetName(const std::string& name) { m_name = name; }
    // Compiles for the collection's grouper and band (or finds the column); false with the
    // message on failure.
    bool Compile(std::string& message);
    // Forgets the compiled formula (its aggregates leave the grouper's list) and the column.
    void DropCompiled();

    CQCalculations* Collection() const { return m_collection; }
    const std::string& Formula() const { return m_formula; }
    const std::string& Name() const { return m_name; }
    bool IsCompiled() const { return m_compiled != nullptr || m_isColumn; }

  protected:
    ~CQCalculation() override;

  private:
    CQCalculations* m_collection = nullptr;
    std::string m_formula;
    std::string m_name;
    VARIANT m_userValue;
    std::unique_ptr<CExprNode> m_compiled;
    int32_t m_type = -1;
    bool m_isColumn = false;
    uint16_t m_column = 0;
    CQDataset* m_columnDataset = nullptr; // one reference while the column is read
    int32_t m_caseSensitive = 1;

  public:
    BEGIN_INTERFACE_PART(Dual, IQCalculation)
    DECLARE_DUAL_DISPATCH()
    STDMETHOD(get_Value)(VARIANT* retval) override;
    STDMETHOD(get_Type)(LONG* retval) override;
    STDMETHOD(get_Formula)(BSTR* retval) override;
    STDMETHOD(put_Formula)(BSTR arg0) override;
    STDMETHOD(get_Name)(BSTR* retval) override;
    STDMETHOD(put_Name)(BSTR arg0) override;
    STDMETHOD(get_UserValue)(VARIANT* retval) override;
    STDMETHOD(put_UserValue)(VARIANT arg0) override;
    END_INTERFACE_PART(Dual)

    DECLARE_INTERFACE_MAP()
};
// The CQCalculation behind an IQCalculation of this server; null for any other object.
CQCalculation* ToCQCalculation(IQCalculation* object);

// A new free calculation from the optional formula and name (VariantToString of each present
// one); DISP_E_PARAMNOTOPTIONAL when neither is present.
HRESULT MakeCalculation(const VARIANT& formula, const VARIANT& name, CQCalculation** out);
