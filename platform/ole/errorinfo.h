// Error information: the description, source and help of the last error of a thread, which a
// failing method leaves (SetErrorInfo) and its caller takes (GetErrorInfo, which empties the
// slot). ICreateErrorInfo fills an object before it is set; ISupportErrorInfo tells whether an
// object's interface leaves error information. ITypeInfo::Invoke turns it into EXCEPINFO.
#pragma once

#include "platform/ole/unknwn.h"

extern "C" {
SUITE_EXPORT extern const IID IID_IErrorInfo;
SUITE_EXPORT extern const IID IID_ICreateErrorInfo;
SUITE_EXPORT extern const IID IID_ISupportErrorInfo;
}

struct IErrorInfo : public IUnknown {
    STDMETHOD(GetGUID)(GUID* pGUID) = 0;
    STDMETHOD(GetSource)(BSTR* pBstrSource) = 0;
    STDMETHOD(GetDescription)(BSTR* pBstrDescription) = 0;
    STDMETHOD(GetHelpFile)(BSTR* pBstrHelpFile) = 0;
    STDMETHOD(GetHelpContext)(DWORD* pdwHelpContext) = 0;

  protected:
    ~IErrorInfo() = default;
};

struct ICreateErrorInfo : public IUnknown {
    STDMETHOD(SetGUID)(REFGUID rguid) = 0;
    STDMETHOD(SetSource)(LPOLESTR szSource) = 0;
    STDMETHOD(SetDescription)(LPOLESTR szDescription) = 0;
    STDMETHOD(SetHelpFile)(LPOLESTR szHelpFile) = 0;
    STDMETHOD(SetHelpContext)(DWORD dwHelpContext) = 0;

  protected:
    ~ICreateErrorInfo() = default;
};

struct ISupportErrorInfo : public IUnknown {
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) = 0;

  protected:
    ~ISupportErrorInfo() = default;
};

extern "C" {
// A new, empty error object (GUID_NULL, no texts, help context 0).
SUITE_EXPORT HRESULT CreateErrorInfo(ICreateErrorInfo** info);
// Replaces the thread's error information (null clears it); keeps a reference.
SUITE_EXPORT HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
// Hands the thread's error information to the caller and empties the slot; S_FALSE and null
// when there is none.
SUITE_EXPORT HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);
}
