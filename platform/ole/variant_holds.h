// Whether a VARIANT of a type holds something that VariantClear frees (a text, an interface
// reference, an array); one that holds none is cleared by zeroing it. Internal to the platform
// library: its hot paths clear values this way without a call.
#pragma once

#include "platform/ole/oleauto.h"

namespace platform::ole {

inline bool HoldsResources(VARTYPE vt) {
    if (vt & VT_BYREF) return false;
    if (vt & VT_ARRAY) return true;
    switch (vt & VT_TYPEMASK) {
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return true;
    default:
        return false;
    }
}

} // namespace platform::ole
