// CQSortBreak: one key of a dataset's sort order: a formula (often just a column name), a
// direction and a case flag. A new break is free, ascending and case-sensitive with an empty
// formula; while it is in a sort-break collection its three properties are read-only (1008).
#pragma once

#include <string>

#include "platform/ole/oleauto.h"
#include "queryrpt/dispatch_helper.h"

class CQSortBreaks;

class CQSortBreak : public CDispatchHelper {
  public:
    CQSortBreak();

    HRESULT get_Formula(BSTR* out);
    HRESULT put_Formula(BSTR formula);
    HRESULT get_SortAscending(VARIANT_BOOL* out);
    HRESULT put_SortAscending(VARIANT_BOOL value);
    HRESULT get_CaseSensitive(VARIANT_BOOL* out);
    HRESULT put_CaseSensitive(VARIANT_BOOL value);

    void SetCollection(CQSortBreaks* collection) { m_collection = collection; }
    // A break of the arrival order, set before it is appended.
    void Define(const char* formula, bool ascending, bool caseSensitive);

    CQSortBreaks* Collection() const { return m_collection; }
    const std::string& Formula() const { return m_formula; }
    bool Ascending() const { return m_ascending != 0; }
    bool CaseSensitive() const { return m_caseSensitive != 0; }

  protected:
    ~CQSortBreak() override;

  private:
    CQSortBreaks* m_collection = nullptr;
    std::string m_formula;
    int32_t m_ascending = 1;
    int32_t m_caseSensitive = 1;

  public:
    BEGIN_INTERFACE_PART(Dual, IQSortBreak)
    DECLARE_DUAL_DISPATCH()
    STDMETHOD(get_Formula)(BSTR* retval) override;
    STDMETHOD(put_Formula)(BSTR arg0) override;
    STDMETHOD(get_SortAscending)(VARIANT_BOOL* retval) override;
    STDMETHOD(put_SortAscending)(VARIANT_BOOL arg0) override;
    STDMETHOD(get_CaseSensitive)(VARIANT_BOOL* retval) override;
    STDMETHOD(put_CaseSensitive)(VARIANT_BOOL arg0) override;
    END_INTERFACE_PART(Dual)

    DECLARE_INTERFACE_MAP()
};
// The CQSortBreak behind an IQSortBreak of this server; null for any other object.
CQSortBreak* ToCQSortBreak(IQSortBreak* object);
