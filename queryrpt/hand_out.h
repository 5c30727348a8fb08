// How the automation objects hand out what they hold: a collection's count, its item at an
// index, and a value or an object they own once their state check passes. What is handed out
// carries a reference the receiver releases; on failure *out is null. Each is a constant-time step.
#pragma once

#include <type_traits>

#include "platform/ole/oleauto.h"
#include "queryrpt/dispatch_helper.h"

// The count of a collection's items.
inline HRESULT HandOutCount(LONG count, LONG* out) {
    if (!out) return E_POINTER;
    *out = count;
    return S_OK;
}

// The item at index of a collection of count items (itemAt(index) gives it);
// DISP_E_BADINDEX for an index outside the collection.
template <class T, class ItemAt>
HRESULT HandOutItem(LONG index, LONG count, ItemAt itemAt, T** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index < 0 || index >= count) return DISP_E_BADINDEX;
    *out = AddRefed<T>(itemAt(index));
    return S_OK;
}

// The value once check() (the owner's state check) succeeds; else what the check answered.
template <class T, class Check>
HRESULT HandOutValue(Check check, std::type_identity_t<T> value, T* out) {
    if (!out) return E_POINTER;
    const HRESULT hr = check();
    if (FAILED(hr)) return hr;
    *out = value;
    return S_OK;
}

// The object once check() (the owner's state check) succeeds; else what the check answered.
template <class T, class Check> HRESULT HandOutChecked(Check check, T* object, T** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const HRESULT hr = check();
    if (FAILED(hr)) return hr;
    *out = AddRefed<T>(object);
    return S_OK;
}
