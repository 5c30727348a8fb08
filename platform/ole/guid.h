// GUIDs: the 128-bit identifiers of classes, interfaces and type libraries, their comparison and
// their braced text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case hex digits, 38
// characters). Parsing accepts either case and nothing but the braced form.
#pragma once

#include "platform/ole/oleauto.h"

#ifndef GUID_DEFINED
#define GUID_DEFINED
typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID;
#endif
typedef GUID IID;
typedef GUID CLSID;
typedef IID* LPIID;
typedef CLSID* LPCLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

// Result codes of the text conversions.
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3L)
#define CO_E_IIDSTRING ((HRESULT)0x80040013L)

inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b) {
    return !(a == b);
}
inline BOOL IsEqualGUID(REFGUID a, REFGUID b) {
    return a == b;
}
inline BOOL IsEqualIID(REFIID a, REFIID b) {
    return a == b;
}
inline BOOL IsEqualCLSID(REFCLSID a, REFCLSID b) {
    return a == b;
}

// Defines a GUID constant (the documented macro, without the Windows header's INITGUID switch:
// every definition here is a definition).
#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)                               \
    extern "C" const GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}

extern "C" {
SUITE_EXPORT extern const GUID GUID_NULL;
SUITE_EXPORT extern const IID IID_NULL;
SUITE_EXPORT extern const CLSID CLSID_NULL;

// Writes the braced text with its terminating NUL; returns the characters written with the NUL
// (39), or 0 when `max` is below 39.
SUITE_EXPORT int StringFromGUID2(REFGUID guid, LPOLESTR text, int max);
// The braced text in task memory (CoTaskMemFree frees it).
SUITE_EXPORT HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
SUITE_EXPORT HRESULT StringFromIID(REFIID iid, LPOLESTR* text);
// Reads the braced text. A text that is no GUID gives CO_E_CLASSSTRING (CO_E_IIDSTRING for
// IIDFromString); CLSIDFromString also takes a ProgID registered under HKEY_CLASSES_ROOT.
SUITE_EXPORT HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
SUITE_EXPORT HRESULT IIDFromString(LPCOLESTR text, LPIID iid);
}

namespace platform {
// The braced text in 8-bit characters, and the reverse (false for anything but a braced GUID).
SUITE_EXPORT void GuidToText(const GUID& guid, char out[39]);
SUITE_EXPORT bool GuidFromText(const char* text, GUID* guid);
} // namespace platform
