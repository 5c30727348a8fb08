// Error objects and the per-thread error information slot.
#include "platform/ole/errorinfo.h"

#include "platform/ole/call_plan.h"

#include <atomic>
#include <new>

namespace {

BSTR Copy(LPCOLESTR text) {
    return text ? SysAllocString(text) : nullptr;
}

HRESULT Out(BSTR value, BSTR* out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!value) return S_OK;
    *out = SysAllocStringLen(value, SysStringLen(value));
    return *out ? S_OK : E_OUTOFMEMORY;
}

class ErrorObject final : public IErrorInfo, public ICreateErrorInfo {
  public:
    ErrorObject() = default;
    ErrorObject(const ErrorObject&) = delete;
    ErrorObject& operator=(const ErrorObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IErrorInfo) {
            *object = static_cast<IErrorInfo*>(this);
        } else if (iid == IID_ICreateErrorInfo) {
            *object = static_cast<ICreateErrorInfo*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT GetGUID(GUID* guid) override {
        if (!guid) return E_INVALIDARG;
        *guid = guid_;
        return S_OK;
    }
    HRESULT GetSource(BSTR* out) override { return Out(source_, out); }
    HRESULT GetDescription(BSTR* out) override { return Out(description_, out); }
    HRESULT GetHelpFile(BSTR* out) override { return Out(helpFile_, out); }
    HRESULT GetHelpContext(DWORD* out) override {
        if (!out) return E_INVALIDARG;
        *out = helpContext_;
        return S_OK;
    }

    HRESULT SetGUID(REFGUID guid) override {
        guid_ = guid;
        return S_OK;
    }
    HRESULT SetSource(LPOLESTR text) override { return Set(&source_, text); }
    HRESULT SetDescription(LPOLESTR text) override { return Set(&description_, text); }
    HRESULT SetHelpFile(LPOLESTR text) override { return Set(&helpFile_, text); }
    HRESULT SetHelpContext(DWORD context) override {
        helpContext_ = context;
        return S_OK;
    }

  private:
    ~ErrorObject() {
        SysFreeString(source_);
        SysFreeString(description_);
        SysFreeString(helpFile_);
    }
    static HRESULT Set(BSTR* field, LPOLESTR text) {
        BSTR copy = Copy(text);
        if (text && !copy) return E_OUTOFMEMORY;
        SysFreeString(*field);
        *field = copy;
        return S_OK;
    }

    std::atomic<ULONG> refs_{1};
    GUID guid_ = GUID_NULL;
    BSTR source_ = nullptr;
    BSTR description_ = nullptr;
    BSTR helpFile_ = nullptr;
    DWORD helpContext_ = 0;
};

// The thread's slot. Read at every late-bound call: the program's own threads' storage, one
// instruction away (the platform library is loaded with the program, never later). It is a plain
// pointer, so reading it needs no check that the thread's copy was made.
[[gnu::tls_model("initial-exec")]] thread_local IErrorInfo* slot = nullptr;

// Releases what the slot holds at thread exit; made for a thread when the slot is first given
// something (a variable with a destructor is made on first use, which every access would test).
struct SlotRelease {
    bool armed = false;
    ~SlotRelease() {
        if (IErrorInfo* info = slot) {
            slot = nullptr;
            info->Release();
        }
    }
};
thread_local SlotRelease slotRelease;

} // namespace

namespace platform::ole {

void ResetErrorInfo() {
    if (IErrorInfo* old = slot) {
        slot = nullptr;
        old->Release();
    }
}

} // namespace platform::ole

extern "C" {

HRESULT CreateErrorInfo(ICreateErrorInfo** info) {
    if (!info) return E_INVALIDARG;
    *info = new (std::nothrow) ErrorObject;
    return *info ? S_OK : E_OUTOFMEMORY;
}

HRESULT SetErrorInfo(ULONG, IErrorInfo* info) {
    if (info) {
        info->AddRef();
        slotRelease.armed = true; // the thread's release at exit is in place from now on
    }
    IErrorInfo* old = slot;
    slot = info;
    if (old) old->Release();
    return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** info) {
    if (!info) return E_INVALIDARG;
    *info = slot;
    slot = nullptr;
    return *info ? S_OK : S_FALSE;
}
}
