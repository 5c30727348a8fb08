// CDispatchHelper: the base of every automation object of the engine. It carries what each
// object needs for its dual interface: the interface's IID, the type library's LIBID and version
// (set by the derived constructor), the type information of the interface (loaded on the first
// late-bound call and kept until the object goes), and the ISupportErrorInfo part, which claims
// error information for the object's own interface only.
//
// Late binding: GetTypeInfo, GetIDsOfNames and Invoke of every dual part come here. The type
// information comes from the registered type library, else from the type library resource of
// the module the engine is linked into. Invoke calls the member through the dual interface's
// table.
//
// Reference counting is the command target's: a new object starts with one reference, which its
// creator holds; every interface part's AddRef and Release act on that one count, and the last
// release deletes the object.
//
// Objects hand each other out as class pointers with a reference added; the receiver releases
// it. EngineRef<T> holds one such reference.
#pragma once

#include <cstdint>

#include "platform/mfc/cmdtarget.h"
#include "platform/ole/ole2.h"
#include "queryrpt/engine_ids.h"

class CDispatchHelper : public CCmdTarget {
    DECLARE_DYNAMIC(CDispatchHelper)
  public:
    CDispatchHelper();
    CDispatchHelper(const CDispatchHelper&) = delete;
    CDispatchHelper& operator=(const CDispatchHelper&) = delete;

    ULONG RefCount() const { return static_cast<ULONG>(m_dwRef); }

    // S_OK for the object's own interface, else S_FALSE.
    HRESULT InterfaceSupportsErrorInfo(const GUID& iid) const;
    const GUID& InterfaceId() const { return *m_interfaceId; }
    const GUID& LibraryId() const { return *m_libraryId; }
    int32_t MajorVersion() const { return m_major; }
    int32_t MinorVersion() const { return m_minor; }

    // The IDispatch members of the dual parts; `dual` is the part that Invoke calls through.
    HRESULT DispatchGetTypeInfo(UINT index, ITypeInfo** out);
    HRESULT DispatchGetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, DISPID* ids);
    HRESULT DispatchInvoke(void* dual, DISPID member, REFIID iid, WORD flags, DISPPARAMS* params,
                           VARIANT* result, EXCEPINFO* exception, UINT* argumentError);

    BEGIN_INTERFACE_PART(SupportErrorInfo, ISupportErrorInfo)
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;
    END_INTERFACE_PART(SupportErrorInfo)

    DECLARE_INTERFACE_MAP()

  protected:
    ~CDispatchHelper() override;
    // The object's interface, the engine's type library and version 3.0.
    void SetDispatchIds(const GUID& interfaceId);

  private:
    // The cached type information of the object's interface, loaded when first needed.
    HRESULT TypeInfo(ITypeInfo** out);

    const GUID* m_interfaceId = &kEngineNullGuid;
    const GUID* m_libraryId = &kEngineNullGuid;
    int32_t m_major = 0;
    int32_t m_minor = 0;
    ITypeInfo* m_typeInfo = nullptr;
};

// The IDispatch members of a class's dual part, declared inside BEGIN_INTERFACE_PART(Dual, ...)
// and defined by IMPLEMENT_DUAL_DISPATCH.
#define DECLARE_DUAL_DISPATCH()                                                                    \
    STDMETHOD(GetTypeInfoCount)(UINT * count) override;                                            \
    STDMETHOD(GetTypeInfo)(UINT index, LCID locale, ITypeInfo * *out) override;                    \
    STDMETHOD(GetIDsOfNames)                                                                       \
    (REFIID iid, LPOLESTR * names, UINT count, LCID locale, DISPID * ids) override;                \
    STDMETHOD(Invoke)                                                                              \
    (DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS * params, VARIANT * result,    \
     EXCEPINFO * exception, UINT * argumentError) override;

#define IMPLEMENT_DUAL_DISPATCH(theClass, theInterface)                                            \
    ULONG theClass::XDual::AddRef() {                                                              \
        METHOD_PROLOGUE(theClass, Dual)                                                            \
        return pThis->ExternalAddRef();                                                            \
    }                                                                                              \
    ULONG theClass::XDual::Release() {                                                             \
        METHOD_PROLOGUE(theClass, Dual)                                                            \
        return pThis->ExternalRelease();                                                           \
    }                                                                                              \
    HRESULT theClass::XDual::QueryInterface(REFIID iid, LPVOID* out) {                             \
        METHOD_PROLOGUE(theClass, Dual)                                                            \
        return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, out));                     \
    }                                                                                              \
    HRESULT theClass::XDual::GetTypeInfoCount(UINT* count) {                                       \
        if (!count) return E_POINTER;                                                              \
        *count = 1;                                                                                \
        return S_OK;                                                                               \
    }                                                                                              \
    HRESULT theClass::XDual::GetTypeInfo(UINT index, LCID, ITypeInfo** out) {                      \
        METHOD_PROLOGUE(theClass, Dual)                                                            \
        return pThis->DispatchGetTypeInfo(index, out);                                             \
    }                                                                                              \
    HRESULT theClass::XDual::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,          \
                                           DISPID* ids) {                                          \
        METHOD_PROLOGUE(theClass, Dual)                                                            \
        return pThis->DispatchGetIDsOfNames(iid, names, count, ids);                               \
    }                                                                                              \
    HRESULT theClass::XDual::Invoke(DISPID member, REFIID iid, LCID, WORD flags,                   \
                                    DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,     \
                                    UINT* argumentError) {                                         \
        METHOD_PROLOGUE(theClass, Dual)                                                            \
        return pThis->DispatchInvoke(static_cast<theInterface*>(this), member, iid, flags, params, \
                                     result, exception, argumentError);                            \
    }

// One reference to an engine object, released when the holder goes.
template <class T> class EngineRef {
  public:
    EngineRef() = default;
    // Takes over a reference the caller holds.
    explicit EngineRef(T* object) : m_object(object) {}
    EngineRef(const EngineRef&) = delete;
    EngineRef& operator=(const EngineRef&) = delete;
    EngineRef(EngineRef&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    ~EngineRef() { Reset(); }
    void Reset(T* object = nullptr) {
        if (m_object) m_object->InternalRelease();
        m_object = object;
    }
    // For out parameters: releases what is held and lets a member store a new reference.
    T** Out() {
        Reset();
        return &m_object;
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    T* Detach() {
        T* object = m_object;
        m_object = nullptr;
        return object;
    }

  private:
    T* m_object = nullptr;
};

// Hands out an object with a reference added (null stays null).
template <class T> T* AddRefed(T* object) {
    if (object) object->InternalAddRef();
    return object;
}
