// Property values as the generator's callers hand them over: VARIANTs of an 8-bit text (in the
// pointer field, not a BSTR), a short, a long and a single.
#pragma once

#include "platform/ole/oleauto.h"

inline VARIANT Text(const char* text) {
    VARIANT v{};
    v.vt = VT_BSTR;
    v.byref = const_cast<char*>(text);
    return v;
}

inline VARIANT Short(SHORT value) {
    VARIANT v{};
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

inline VARIANT Long(LONG value) {
    VARIANT v{};
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

inline VARIANT Single(float value) {
    VARIANT v{};
    v.vt = VT_R4;
    v.fltVal = value;
    return v;
}
