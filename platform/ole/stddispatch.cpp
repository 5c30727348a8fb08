// CreateStdDispatch: an IDispatch that answers from type information and calls an interface
// of another object, for objects that implement a dual interface's vtable part only.
#include <atomic>
#include <new>

#include "platform/ole/oaidl.h"

namespace {

// Answers IDispatch from type information and forwards member calls to another object's interface
// through DispInvoke. One object carries two faces: the dispatch face sends its IUnknown calls to
// the controlling unknown, while the nested inner unknown holds the real count and ends the
// object's life. With no outer object the inner unknown is the controlling one, so both faces
// share one count. CreateStdDispatch returns the inner unknown, which the caller asks for
// IDispatch.
class StdDispatch final : public IDispatch {
  public:
    // Only info is counted. The outer object owns this one, so a counted reference back would form
    // a cycle; object is held as a bare pointer and must outlive the dispatch.
    StdDispatch(IUnknown* outer, void* object, ITypeInfo* info)
        : outer_(outer ? outer : &inner_), object_(object), info_(info), inner_(this) {
        info_->AddRef();
    }

    IUnknown* Inner() { return &inner_; }

    // IUnknown of the dispatch face: the controlling object's.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        return outer_->QueryInterface(iid, object);
    }
    ULONG AddRef() override { return outer_->AddRef(); }
    ULONG Release() override { return outer_->Release(); }

    HRESULT GetTypeInfoCount(UINT* count) override {
        if (!count) return E_INVALIDARG;
        *count = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        if (!info) return E_POINTER;
        *info = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        info_->AddRef();
        *info = info_;
        return S_OK;
    }
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        return DispGetIDsOfNames(info_, names, count, ids);
    }
    HRESULT Invoke(DISPID member, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override {
        if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        // object_ must point to the interface info_ describes, since the call goes through its
        // vtable.
        return DispInvoke(object_, info_, member, flags, params, result, exception, argError);
    }

  private:
    // The aggregate's own IUnknown, which counts the references and answers IDispatch.
    class InnerUnknown final : public IUnknown {
      public:
        explicit InnerUnknown(StdDispatch* owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID iid, void** object) override {
            if (!object) return E_POINTER;
            if (iid == IID_IUnknown) {
                *object = static_cast<IUnknown*>(this);
            } else if (iid == IID_IDispatch) {
                *object = static_cast<IDispatch*>(owner_);
            } else {
                *object = nullptr;
                return E_NOINTERFACE;
            }
            // Counting through the returned pointer matters: an IDispatch reference lands on the
            // outer object, an IUnknown reference on refs_.
            static_cast<IUnknown*>(*object)->AddRef();
            return S_OK;
        }
        ULONG AddRef() override { return ++refs_; }
        ULONG Release() override {
            const ULONG left = --refs_;
            // Destroy deletes the owner and this member with it, so the result is kept in a local.
            if (left == 0) owner_->Destroy();
            return left;
        }

      private:
        StdDispatch* owner_;
        // Starts at one for the reference CreateStdDispatch hands out.
        std::atomic<ULONG> refs_{1};
    };

    void Destroy() {
        info_->Release();
        delete this;
    }
    ~StdDispatch() = default;

    IUnknown* outer_;
    void* object_;
    ITypeInfo* info_;
    InnerUnknown inner_;
};

} // namespace

extern "C" HRESULT CreateStdDispatch(IUnknown* outer, void* object, ITypeInfo* info,
                                     IUnknown** stdDispatch) {
    if (!stdDispatch) return E_INVALIDARG;
    *stdDispatch = nullptr;
    if (!object || !info) return E_INVALIDARG;
    auto* made = new (std::nothrow) StdDispatch(outer, object, info);
    if (!made) return E_OUTOFMEMORY;
    *stdDispatch = made->Inner();
    return S_OK;
}
