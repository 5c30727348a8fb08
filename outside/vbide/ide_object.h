// The plumbing shared by the environment's objects: the state they report into (call log,
// failure switches, reference audit), the base that counts an object's references, and the dual
// interface template that answers IDispatch from the environment's type library.
//
// An object lives while the environment holds it (Held, an internal reference that the audit
// does not count) or while someone outside holds a reference (AddRef, counted by the audit).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ole/ole2.h"
#include "outside/vbide/vbide.h"
#include "vbide_objects.h"

namespace vbide {

class ObjectBase;

struct IdeState {
    std::vector<std::string> log;
    std::set<std::string> failing;
    std::set<std::string> failingReferences;
    std::optional<std::string> version;
    short removeAnswer = 0;
    long outstanding = 0;  // external references handed out and not released
    long overReleases = 0; // releases of an object nobody outside held
    std::set<ObjectBase*> live;
    long nextCookie = 1;
    int formsMade = 0;

    // Logs the call and tells whether it is switched to fail.
    bool Call(const std::string& key, const std::string& argument = std::string());
};

class ObjectBase {
  public:
    ObjectBase(std::shared_ptr<IdeState> state, std::string kind);
    virtual ~ObjectBase();
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    void Hold() { ++refs_; }
    void Drop() {
        if (--refs_ == 0) delete this;
    }
    ULONG External() const { return external_; }
    virtual std::string Describe() const { return kind_; }
    // The object as the IDispatch it hands out.
    virtual IDispatch* Dispatch() = 0;

  protected:
    ULONG CountAddRef();
    ULONG CountRelease();

    std::shared_ptr<IdeState> state_;
    std::string kind_;
    ULONG refs_ = 0;
    ULONG external_ = 0;
};

// The type information of an interface of the environment's type library (kept for the process).
ITypeInfo* InterfaceInfo(REFIID iid);

template <class I> class Dual : public I, public ObjectBase {
  public:
    Dual(std::shared_ptr<IdeState> state, std::string kind, const IID& iid)
        : ObjectBase(std::move(state), std::move(kind)), iid_(iid) {}

    IDispatch* Dispatch() override { return static_cast<I*>(this); }
    I* Face() { return static_cast<I*>(this); }

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == iid_) {
            *out = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return CountAddRef(); }
    ULONG Release() override { return CountRelease(); }
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        if (!info) return E_POINTER;
        *info = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        ITypeInfo* found = InterfaceInfo(iid_);
        if (!found) return TYPE_E_CANTLOADLIBRARY;
        found->AddRef();
        *info = found;
        return S_OK;
    }
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        ITypeInfo* info = InterfaceInfo(iid_);
        return info ? DispGetIDsOfNames(info, names, count, ids) : TYPE_E_CANTLOADLIBRARY;
    }
    HRESULT Invoke(DISPID member, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override {
        if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        ITypeInfo* info = InterfaceInfo(iid_);
        if (!info) return TYPE_E_CANTLOADLIBRARY;
        return DispInvoke(static_cast<I*>(this), info, member, flags, params, result, exception,
                          argError);
    }

  private:
    IID iid_;
};

// An internal reference: holds the object for the environment without counting in the audit.
template <class T> class Held {
  public:
    Held() = default;
    explicit Held(T* object) : object_(object) {
        if (object_) object_->Hold();
    }
    ~Held() { Reset(); }
    Held(Held&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    Held& operator=(Held&& other) noexcept {
        if (this != &other) {
            Reset();
            object_ = other.object_;
            other.object_ = nullptr;
        }
        return *this;
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    void Reset() {
        T* object = object_;
        object_ = nullptr;
        if (object) object->Drop();
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

  private:
    T* object_ = nullptr;
};

// Hands an object out through an out pointer with a reference for the caller.
template <class T, class I> HRESULT HandOut(T* object, I** out) {
    if (!out) return E_POINTER;
    *out = object ? object->Face() : nullptr;
    if (*out) (*out)->AddRef();
    return S_OK;
}

BSTR MakeBstr(const std::string& text);
std::string FromBstr(BSTR text);
// A property value as form text shows it: integers in decimal, floats rounded to whole numbers,
// booleans TRUE or FALSE, texts in double quotes with embedded quotes doubled.
std::string ValueText(const VARIANT& value);

} // namespace vbide
