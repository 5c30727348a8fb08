// OLE Automation basics: result codes, length-prefixed wide strings (BSTR), VARIANT with the
// standard conversions between its scalar types, and the ANSI <-> wide conversions of the system
// code page (1252). Text conversions and number/date texts follow the en-US locale, the only one
// there is.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

typedef LONG HRESULT;
typedef LONG SCODE;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef OLECHAR* BSTR;
typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
typedef double DATE;
typedef float FLOAT;
typedef double DOUBLE;
typedef DWORD LCID;

#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_ABORT ((HRESULT)0x80004004L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#define E_ACCESSDENIED ((HRESULT)0x80070005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)

#define DISP_E_UNKNOWNINTERFACE ((HRESULT)0x80020001L)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004L)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005L)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006L)
#define DISP_E_NONAMEDARGS ((HRESULT)0x80020007L)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008L)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009L)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000AL)
#define DISP_E_BADINDEX ((HRESULT)0x8002000BL)
#define DISP_E_UNKNOWNLCID ((HRESULT)0x8002000CL)
#define DISP_E_ARRAYISLOCKED ((HRESULT)0x8002000DL)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000EL)
#define DISP_E_PARAMNOTOPTIONAL ((HRESULT)0x8002000FL)
#define DISP_E_BADCALLEE ((HRESULT)0x80020010L)
#define DISP_E_NOTACOLLECTION ((HRESULT)0x80020011L)
#define DISP_E_DIVBYZERO ((HRESULT)0x80020012L)

enum VARENUM {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_PTR = 26,
    VT_SAFEARRAY = 27,
    VT_CARRAY = 28,
    VT_USERDEFINED = 29,
    VT_LPSTR = 30,
    VT_LPWSTR = 31,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF
};

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

// Flags of VariantChangeType(Ex).
#define VARIANT_NOVALUEPROP 0x01
#define VARIANT_ALPHABOOL 0x02
#define VARIANT_NOUSEROVERRIDE 0x04
#define VARIANT_LOCALBOOL 0x10

#ifndef LOCALE_USER_DEFAULT
#define LOCALE_USER_DEFAULT 0x0400u
#endif
#ifndef LOCALE_SYSTEM_DEFAULT
#define LOCALE_SYSTEM_DEFAULT 0x0800u
#endif

// Currency: a 64-bit integer scaled by 10,000.
typedef union tagCY {
    struct {
        ULONG Lo;
        LONG Hi;
    } s;
    LONGLONG int64;
} CY;

typedef struct tagDEC {
    USHORT wReserved;
    BYTE scale;
    BYTE sign; // 0x80 = negative
    ULONG Hi32;
    ULONGLONG Lo64;
} DECIMAL;
#define DECIMAL_NEG ((BYTE)0x80)

// The COM object base, enough for VARIANTs to hold and release objects.
struct IUnknown;
struct IDispatch;
struct tagSAFEARRAY;

typedef struct tagVARIANT {
    union {
        struct {
            VARTYPE vt;
            WORD wReserved1;
            WORD wReserved2;
            WORD wReserved3;
            union {
                LONGLONG llVal;
                LONG lVal;
                BYTE bVal;
                SHORT iVal;
                FLOAT fltVal;
                DOUBLE dblVal;
                VARIANT_BOOL boolVal;
                SCODE scode;
                CY cyVal;
                DATE date;
                BSTR bstrVal;
                IUnknown* punkVal;
                IDispatch* pdispVal;
                char cVal;
                USHORT uiVal;
                ULONG ulVal;
                INT intVal;
                UINT uintVal;
                BYTE* pbVal;
                SHORT* piVal;
                LONG* plVal;
                FLOAT* pfltVal;
                DOUBLE* pdblVal;
                VARIANT_BOOL* pboolVal;
                SCODE* pscode;
                CY* pcyVal;
                DATE* pdate;
                BSTR* pbstrVal;
                IUnknown** ppunkVal;
                IDispatch** ppdispVal;
                struct tagVARIANT* pvarVal;
                void* byref;
                ULONGLONG ullVal;
                LONGLONG* pllVal;
                ULONGLONG* pullVal;
                char* pcVal;
                USHORT* puiVal;
                ULONG* pulVal;
                INT* pintVal;
                UINT* puintVal;
                DECIMAL* pdecVal;
                struct tagSAFEARRAY* parray;
                struct tagSAFEARRAY** pparray;
            };
        };
        DECIMAL decVal;
    };
} VARIANT, *LPVARIANT, VARIANTARG;

// Accessors as the Windows headers spell them.
#define V_VT(v) ((v)->vt)
#define V_I2(v) ((v)->iVal)
#define V_I4(v) ((v)->lVal)
#define V_R4(v) ((v)->fltVal)
#define V_R8(v) ((v)->dblVal)
#define V_CY(v) ((v)->cyVal)
#define V_DATE(v) ((v)->date)
#define V_BSTR(v) ((v)->bstrVal)
#define V_BOOL(v) ((v)->boolVal)
#define V_ERROR(v) ((v)->scode)
#define V_UI1(v) ((v)->bVal)
#define V_UNKNOWN(v) ((v)->punkVal)
#define V_DISPATCH(v) ((v)->pdispVal)
#define V_ARRAY(v) ((v)->parray)
#define V_BYREF(v) ((v)->byref)
#define V_I2REF(v) ((v)->piVal)
#define V_I4REF(v) ((v)->plVal)
#define V_R8REF(v) ((v)->pdblVal)
#define V_BSTRREF(v) ((v)->pbstrVal)
#define V_BOOLREF(v) ((v)->pboolVal)
#define V_VARIANTREF(v) ((v)->pvarVal)
#define V_DISPATCHREF(v) ((v)->ppdispVal)
#define V_UNKNOWNREF(v) ((v)->ppunkVal)
#define V_ISBYREF(v) (V_VT(v) & VT_BYREF)
#define V_ISARRAY(v) (V_VT(v) & VT_ARRAY)

// Code pages.
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

extern "C" {
// A BSTR points at its first character; the 32-bit byte length sits just before it and a
// terminating NUL character follows the text. A null BSTR is an empty string.
SUITE_EXPORT BSTR SysAllocString(const OLECHAR* text);
// `length` characters from `text` (uninitialised, but terminated, when text is null).
SUITE_EXPORT BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// `length` bytes from `bytes` (ANSI text is kept as bytes); two NUL bytes follow.
SUITE_EXPORT BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length);
SUITE_EXPORT INT SysReAllocString(BSTR* target, const OLECHAR* text);
SUITE_EXPORT void SysFreeString(BSTR text);
SUITE_EXPORT UINT SysStringLen(BSTR text);
SUITE_EXPORT UINT SysStringByteLen(BSTR text);

SUITE_EXPORT void VariantInit(VARIANTARG* v);
// Frees what the VARIANT owns (a BSTR, an object reference) and makes it VT_EMPTY.
SUITE_EXPORT HRESULT VariantClear(VARIANTARG* v);
SUITE_EXPORT HRESULT VariantCopy(VARIANTARG* target, const VARIANTARG* source);
// As VariantCopy, but a by-reference source gives a copy of the value it points at.
SUITE_EXPORT HRESULT VariantCopyInd(VARIANT* target, const VARIANTARG* source);
// Converts `source` to `type` into `target` (which may be the source itself). Conversions follow
// the OLE Automation rules: integer targets round half to even, values out of the target's range
// give DISP_E_OVERFLOW, text that does not read as the target type gives DISP_E_TYPEMISMATCH,
// VT_NULL converts to nothing but itself, VT_EMPTY gives zero, false or the empty string. On
// failure the target is left as it was.
SUITE_EXPORT HRESULT VariantChangeType(VARIANTARG* target, const VARIANTARG* source, USHORT flags,
                                       VARTYPE type);
SUITE_EXPORT HRESULT VariantChangeTypeEx(VARIANTARG* target, const VARIANTARG* source, LCID lcid,
                                         USHORT flags, VARTYPE type);

// Single conversions behind VariantChangeType that callers use directly.
SUITE_EXPORT HRESULT VarR8FromStr(const OLECHAR* text, LCID lcid, ULONG flags, DOUBLE* out);
SUITE_EXPORT HRESULT VarBstrFromR8(DOUBLE value, LCID lcid, ULONG flags, BSTR* out);
SUITE_EXPORT HRESULT VarDateFromStr(const OLECHAR* text, LCID lcid, ULONG flags, DATE* out);
SUITE_EXPORT HRESULT VarBstrFromDate(DATE value, LCID lcid, ULONG flags, BSTR* out);
// Locale comparison of two BSTRs (see CompareStringA): VARCMP_LT, VARCMP_EQ or VARCMP_GT.
SUITE_EXPORT HRESULT VarBstrCmp(BSTR left, BSTR right, LCID lcid, ULONG flags);
#define VARCMP_LT 0
#define VARCMP_EQ 1
#define VARCMP_GT 2
#define VARCMP_NULL 3

// DATE <-> broken-down time (whole seconds; the DATE range is 1 January 100 to 31 December 9999).
SUITE_EXPORT INT SystemTimeToVariantTime(const struct _SYSTEMTIME* time, DOUBLE* out);
SUITE_EXPORT INT VariantTimeToSystemTime(DOUBLE value, struct _SYSTEMTIME* time);

// Code page 1252 (CP_ACP, CP_OEMCP, CP_THREAD_ACP and 1252) and CP_UTF8. With a length of -1 the
// text runs to its NUL, which is converted too. With an output size of 0 the result is the size
// needed; otherwise the number of units written, 0 when the buffer is too small or an argument
// is bad.
SUITE_EXPORT int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length,
                                     LPWSTR out, int outSize);
SUITE_EXPORT int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int length,
                                     LPSTR out, int outSize, LPCSTR defaultChar,
                                     BOOL* usedDefaultChar);
}
