// CEnumVariant: the enumerator that every collection's _NewEnum hands out. It owns an array of
// VARIANTs (one dimension, lower bound 0) and a position; Next copies elements from the position
// on (each copy adds its own reference), Skip moves the position, Reset starts over, and Clone
// makes a new enumerator over a copy of the elements at position 0.
//
// NewItemEnumerator builds one from a collection's items (their IDispatch, in list order) and
// hands back its IUnknown. Costs: making one and cloning copy every element; Next is linear in
// what it copies.
#pragma once

#include <vector>

#include "platform/mfc/cmdtarget.h"
#include "platform/ole/ole2.h"

class CDispatchHelper;

class CEnumVariant : public CCmdTarget {
    DECLARE_DYNAMIC(CEnumVariant)
  public:
    // Takes over `elements` (may be null: no elements).
    CEnumVariant(SAFEARRAY* elements, ULONG count);
    // Over a copy of `elements` (null: no elements), at position 0.
    explicit CEnumVariant(const SAFEARRAY* elements);

    virtual HRESULT Next(ULONG wanted, VARIANT* out, ULONG* fetched);
    virtual HRESULT Skip(ULONG count);
    virtual HRESULT Reset();
    // A new enumerator over the same elements at position 0; null when none can be made.
    virtual CEnumVariant* Clone();

    BEGIN_INTERFACE_PART(Enum, IEnumVARIANT)
    STDMETHOD(Next)(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
    STDMETHOD(Skip)(ULONG celt) override;
    STDMETHOD(Reset)() override;
    STDMETHOD(Clone)(IEnumVARIANT** ppEnum) override;
    END_INTERFACE_PART(Enum)

    DECLARE_INTERFACE_MAP()

  protected:
    ~CEnumVariant() override;

  private:
    SAFEARRAY* m_elements = nullptr;
    ULONG m_count = 0;
    ULONG m_position = 0;
};

// An enumerator over the items' IDispatch, returned through its IUnknown with the query's result.
HRESULT NewItemEnumerator(const std::vector<CDispatchHelper*>& items, IUnknown** out);
