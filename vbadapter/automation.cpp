// The automation helpers.
#include "vbadapter/automation.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/ole/errorinfo.h"
#include "platform/win/winuser.h"
#include "vbadapter/adapter_app.h"
#include "vbadapter/resource_ids.h"

namespace {

// Indexed directly by the VARTYPE value, 0 to 72: 8 gives "String" and 72 gives "CLSID". The empty
// entries at 15 and from 32 to 63 hold the places of values without a name; removing one would
// shift every name after it.
const char* const kVarTypeNames[73] = {"Void",
                                       "Null",
                                       "Integer",
                                       "Long",
                                       "Single",
                                       "Double",
                                       "Currency",
                                       "Date",
                                       "String",
                                       "Object",
                                       "SCODE",
                                       "Boolean",
                                       "Variant",
                                       "pIUnknown",
                                       "Unicode",
                                       "",
                                       "BYTE",
                                       "char",
                                       "USHORT",
                                       "ULONG",
                                       "int64",
                                       "uint64",
                                       "int",
                                       "UINT",
                                       "VOID",
                                       "HRESULT",
                                       "PTR",
                                       "SAFEARRAY",
                                       "CARRAY",
                                       "USERDEFINED",
                                       "LPSTR",
                                       "BSTR",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "FILETIME",
                                       "BLOB",
                                       "STREAM",
                                       "STORAGE",
                                       "STREAMED_OBJECT",
                                       "STORED_OBJECT",
                                       "BLOB_OBJECT",
                                       "CF",
                                       "CLSID"};

struct NamedResult {
    HRESULT code;
    const char* name;
};

// Searched from the top by HResultName. The casts are needed because failure codes have the top
// bit set and do not fit a signed 32-bit literal.
const NamedResult kResultNames[] = {
    {S_OK, "S_OK"},
    {static_cast<HRESULT>(0x8007000E), "E_OUTOFMEMORY"},
    {static_cast<HRESULT>(0x80020001), "DISP_E_UNKNOWNINTERFACE"},
    {static_cast<HRESULT>(0x80020003), "DISP_E_MEMBERNOTFOUND"},
    {static_cast<HRESULT>(0x80020004), "DISP_E_PARAMNOTFOUND"},
    {static_cast<HRESULT>(0x80020005), "DISP_E_TYPEMISMATCH"},
    {static_cast<HRESULT>(0x80020006), "DISP_E_UNKNOWNNAME"},
    {static_cast<HRESULT>(0x80020007), "DISP_E_NONAMEDARGS"},
    {static_cast<HRESULT>(0x80020008), "DISP_E_BADVARTYPE"},
    {static_cast<HRESULT>(0x80020009), "DISP_E_EXCEPTION"},
    {static_cast<HRESULT>(0x8002000A), "DISP_E_OVERFLOW"},
    {static_cast<HRESULT>(0x8002000C), "DISP_E_UNKNOWNLCID"},
    {static_cast<HRESULT>(0x8002000E), "DISP_E_BADPARAMCOUNT"},
    {static_cast<HRESULT>(0x8002000F), "DISP_E_PARAMNOTOPTIONAL"},
};

// Copies the text with its terminator into memory from new[], to be freed with delete[]. The text
// must not be null; null comes back only when memory is short.
char* NewText(const char* text) {
    const size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

} // namespace

BSTR AnsiToBstr(const char* text) {
    if (!text) return nullptr;
    // Every platform goes through the ANSI code page: an 8-bit text is never handed on as it
    // stands where OLE expects wide characters.
    const int length = static_cast<int>(std::strlen(text));
    // The first call only measures. The length leaves out the terminator, so none is counted or
    // converted; SysAllocStringLen adds its own.
    const int wide = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(wide));
    if (!result) return nullptr;
    // An empty text skips the conversion and yields an empty, non-null BSTR, while a null text
    // yields null. The caller frees the result with SysFreeString.
    if (wide > 0) MultiByteToWideChar(CP_ACP, 0, text, length, result, wide);
    return result;
}

// Gives 2 when either pointer is missing and 0 otherwise. The 0 does not vouch for the conversion:
// when memory is short the output is null, so callers have to look at it too.
int AnsiToBstrStatus(const char* text, BSTR* out) {
    if (out) *out = nullptr;
    if (!text || !out) return 2;
    *out = AnsiToBstr(text);
    return 0;
}

char* BstrToAnsi(const OLECHAR* text) {
    if (!text) return nullptr;
    int length = 0;
    // Counts up to the first zero character instead of reading a BSTR's length prefix, so any
    // terminated wide text will do, and a BSTR with an embedded zero is cut there.
    while (text[length])
        ++length;
    // Measured separately because a character may take more than one byte in a multi-byte ANSI
    // code page. The result comes from new[] and belongs to the caller.
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    char* result = new (std::nothrow) char[static_cast<size_t>(bytes) + 1];
    if (!result) return nullptr;
    if (bytes > 0) WideCharToMultiByte(CP_ACP, 0, text, length, result, bytes, nullptr, nullptr);
    result[bytes] = '\0';
    return result;
}

void HResultName(HRESULT result, CString& name) {
    for (const NamedResult& named : kResultNames) {
        if (named.code == result) {
            name = named.name;
            return;
        }
    }
    // Codes outside the table share one general text from the resources.
    name = VBAdapterString(IDS_HRESULT_OTHER);
}

const char* VarTypeName(unsigned short type) {
    // The whole value is compared, so types carrying a flag such as VT_BYREF or VT_ARRAY lie
    // beyond the table and count as unknown.
    if (type < 73) return kVarTypeNames[type];
    return "Unknown variant type";
}

CString VariantToDisplayText(const VARIANT* value) {
    CString text;
    if (!value) return text;
    switch (value->vt) {
    case VT_EMPTY:
        return "VT_EMPTY";
    case VT_I2:
        text.Format("%d", value->iVal);
        return text;
    case VT_I4:
        text.Format("%d", static_cast<int>(value->lVal));
        return text;
    case VT_R4:
        // Shown without decimals: 2.75 appears as "3".
        text.Format("%.0f", static_cast<double>(value->fltVal));
        return text;
    case VT_BSTR:
        // The payload is taken as 8-bit text held through byref, which is how ParseVariantText
        // stores it, and not as a wide-character BSTR.
        return value->byref ? static_cast<const char*>(value->byref) : "";
    case VT_DISPATCH:
        return "Property Set";
    case VT_BOOL:
        return value->boolVal ? "TRUE" : "FALSE";
    default:
        return VBAdapterString(IDS_UNKNOWN_VARIANT);
    }
}

int ParseVariantText(const char* text, VARIANT* out, unsigned short type) {
    if (!text || !out) return 0;
    // Set before the text is examined, so a return of 0 for bad input or an unsupported type still
    // leaves the new type in the variant.
    out->vt = type;
    switch (type) {
    case VT_I2:
        // Parsing stops at the first character that is no digit, and a text without digits gives
        // 0, so numbers are never refused: "12abc" gives 12. The cast keeps the low 16 bits, so
        // "70000" gives 4464.
        out->iVal = static_cast<SHORT>(std::strtol(text, nullptr, 10));
        return 1;
    case VT_I4:
        out->lVal = static_cast<LONG>(std::strtol(text, nullptr, 10));
        return 1;
    case VT_R4:
        out->fltVal = static_cast<float>(std::strtod(text, nullptr));
        return 1;
    case VT_BSTR: {
        // The variant gets a private copy in 8-bit form. It was made with new[], so it has to be
        // released with delete[] and not with the automation string functions.
        char* copy = NewText(text);
        if (!copy) return 0;
        out->byref = copy;
        return 1;
    }
    case VT_BOOL: {
        // Room for 32 characters and the terminator. Longer text is cut, which cannot cause a
        // false match because the longest accepted word has five letters.
        char upper[33] = "";
        size_t i = 0;
        for (; i < 32 && text[i]; ++i)
            upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        upper[i] = '\0';
        // Case does not matter, but the whole text must match: " true" with its leading blank is
        // refused.
        if (std::strcmp(upper, "FALSE") == 0 || std::strcmp(upper, "0") == 0) {
            out->boolVal = VARIANT_FALSE;
            return 1;
        }
        if (std::strcmp(upper, "TRUE") == 0 || std::strcmp(upper, "1") == 0) {
            out->boolVal = VARIANT_TRUE;
            return 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}

// Calls a method late bound in two steps, name to dispatch id and then Invoke. Either failure is
// shown to the user in message boxes and gives 0, while a missing description, object or method
// name gives 0 silently.
int InvokeByName(INVOKEBYNAMEDESC* call) {
    if (!call || !call->object || !call->method) return 0;
    BSTR name = AnsiToBstr(call->method);
    LPOLESTR names[] = {name};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = call->object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
    // Only the lookup needs the name, so it is freed here, ahead of both exits.
    SysFreeString(name);
    CString resultName;
    if (FAILED(hr)) {
        HResultName(hr, resultName);
        ShowVBAdapterMessage(IDS_NO_DISPATCH_ID, call->method, IDS_DEBUG_OUTPUT_BOX);
        return 0;
    }
    // The arguments go on as they stand, all positional. Automation expects them in reverse, so
    // the caller must put the last argument first.
    DISPPARAMS params = {call->arguments, nullptr, call->argumentCount, 0};
    // No exception record is requested, so a failure inside the method is known only by its result
    // code.
    hr = call->object->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params,
                              call->result, nullptr, nullptr);
    if (FAILED(hr)) {
        HResultName(hr, resultName);
        ShowVBAdapterMessage(IDS_INVOKE_STATUS, resultName, IDS_INVOKE_ERROR_BOX);
        ShowVBAdapterMessage(IDS_METHOD_FAILED, call->method, IDS_DEBUG_OUTPUT_BOX);
        return 0;
    }
    return 1;
}

char* ShowAutomationError(int flag) {
    IErrorInfo* info = nullptr;
    // Fetching the error object also removes it from the thread, so a second call in a row finds
    // nothing and returns null.
    if (GetErrorInfo(0, &info) != S_OK || !info) return nullptr;
    BSTR description = nullptr;
    info->GetDescription(&description);
    info->Release();
    // A missing description gives a null text, and then no box appears. Otherwise the caller
    // receives the text whether or not it was shown, and frees it with delete[].
    char* text = BstrToAnsi(description);
    if (text && flag)
        MessageBoxA(GetActiveWindow(), text, VBAdapterString(IDS_AUTOMATION_ERROR), MB_OK);
    SysFreeString(description);
    return text;
}

HRESULT RaiseAutomationError(EXCEPINFO* record, REFIID iid, unsigned short code,
                             const char* description) {
    // The caller's code is an offset into the interface-specific range: 16 gives 0x80040210.
    const HRESULT result = static_cast<HRESULT>(0x80040200u + code);
    // Without a record only the result is computed; no error object is set for the thread.
    if (!record) return result;
    // Wipes the record without freeing anything, so it must not own strings from an earlier error.
    std::memset(record, 0, sizeof *record);
    record->wCode = code;
    // A null or empty description leaves the field null, which is not treated as a failure; the
    // error object then goes without one as well.
    if (description && *description) {
        record->bstrDescription = AnsiToBstr(description);
        if (!record->bstrDescription) return static_cast<HRESULT>(0x80040206u);
    }
    record->bstrSource = AnsiToBstr(VBAdapterApp().m_pszAppName);
    if (!record->bstrSource) return static_cast<HRESULT>(0x80040205u);
    ICreateErrorInfo* creator = nullptr;
    // The record is already complete at this point, so the result is still good when no error
    // object can be made.
    if (FAILED(CreateErrorInfo(&creator))) return result;
    creator->SetGUID(iid);
    creator->SetSource(record->bstrSource);
    if (record->bstrDescription) creator->SetDescription(record->bstrDescription);
    IErrorInfo* error = nullptr;
    if (SUCCEEDED(creator->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&error))) &&
        error) {
        // The thread takes its own reference, so both local ones are released afterwards.
        // ShowAutomationError can then pick the error up on the same thread.
        SetErrorInfo(0, error);
        error->Release();
    }
    creator->Release();
    return result;
}
