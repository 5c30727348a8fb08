// RaiseErrorInfo (see error_info.h). The texts become OLE strings through the code page, never
// by handing 8-bit bytes to OLE as if they were an OLE string.
#include "modelapi/error_info.h"

#include <cstring>

#include "modelapi/modelapi.h"
#include "platform/ole/errorinfo.h"
#include "platform/ole/oleauto.h"

namespace modelapi {

// Fills the caller's exception record and leaves a matching error object on the calling thread.
// Both strings are made before the object, so a failed conversion leaves the thread's earlier
// error information as it was. Failing to create or install the object is not reported: the caller
// still gets its code back.
const GUID kErrorGuid = {
    0xE042D1A9, 0x104D, 0x101C, {0xB8, 0x26, 0x00, 0xDD, 0x01, 0x10, 0x3D, 0xE1}};

namespace {

constexpr HRESULT kCannotMakeStrings = static_cast<HRESULT>(0x80040216L);

BSTR OleString(const char* text) {
    return reinterpret_cast<BSTR>(AllocateOleString(text));
}

} // namespace

HRESULT RaiseErrorInfo(EXCEPINFO* record, const GUID& guid, int code, const hn_string& text) {
    std::memset(record, 0, sizeof *record);
    // The field holds 16 bits: a code of 0x10005 is stored as 5, while the return value keeps it
    // whole.
    record->wCode = static_cast<WORD>(code);

    BSTR description = text.GetLength() > 0 ? OleString(text.GetText()) : nullptr;
    BSTR source = OleString(kErrorSource);
    // An empty text leaves the description null by design, so null is a failure only when there
    // was text to convert. SysFreeString accepts null.
    if ((text.GetLength() > 0 && !description) || !source) {
        SysFreeString(description);
        SysFreeString(source);
        return kCannotMakeStrings;
    }

    ICreateErrorInfo* create = nullptr;
    if (FAILED(CreateErrorInfo(&create)) || !create) {
        SysFreeString(description);
        SysFreeString(source);
        return code;
    }
    create->SetGUID(guid);
    create->SetSource(source);
    if (description) create->SetDescription(description);
    IErrorInfo* info = nullptr;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info))) &&
        info) {
        // The thread takes its own reference, so the releases below drop only this function's.
        SetErrorInfo(0, info);
        info->Release();
    }
    create->Release();
    SysFreeString(description);
    SysFreeString(source);
    return code;
}

} // namespace modelapi
