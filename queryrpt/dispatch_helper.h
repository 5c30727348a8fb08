// CDispatchHelper: the base of every automation object of the engine. It carries what each
// object needs for its dual interface: the interface's IID, the type library's LIBID and version
// (set by the derived constructor), the object's reference count, and the answer to
// InterfaceSupportsErrorInfo.
//
// Reference counting: a new object starts with one reference, which its creator holds;
// InternalRelease of the last reference calls OnFinalRelease, which deletes the object. The
// count is the helper's own until the command target carries one.
//
// Objects hand each other out as class pointers with a reference added; the receiver releases
// it. EngineRef<T> holds one such reference.
#pragma once

#include <cstdint>

#include "platform/mfc/cmdtarget.h"
#include "queryrpt/engine_ids.h"

class CDispatchHelper : public CCmdTarget {
    DECLARE_DYNAMIC(CDispatchHelper)
  public:
    CDispatchHelper();
    CDispatchHelper(const CDispatchHelper&) = delete;
    CDispatchHelper& operator=(const CDispatchHelper&) = delete;

    ULONG InternalAddRef();
    ULONG InternalRelease();
    ULONG RefCount() const { return m_refs; }

    // S_OK for the object's own interface, else S_FALSE.
    HRESULT InterfaceSupportsErrorInfo(const GUID& iid) const;
    const GUID& InterfaceId() const { return *m_interfaceId; }
    const GUID& LibraryId() const { return *m_libraryId; }
    int32_t MajorVersion() const { return m_major; }
    int32_t MinorVersion() const { return m_minor; }

  protected:
    ~CDispatchHelper() override;
    // The object's interface, the engine's type library and version 3.0.
    void SetDispatchIds(const GUID& interfaceId);
    virtual void OnFinalRelease();

  private:
    const GUID* m_interfaceId = &kEngineNullGuid;
    const GUID* m_libraryId = &kEngineNullGuid;
    int32_t m_major = 0;
    int32_t m_minor = 0;
    ULONG m_refs = 1;
};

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
