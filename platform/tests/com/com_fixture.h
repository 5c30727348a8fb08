// Helpers of the COM tests: a registry file of the test process's own in the build folder, and
// late-bound calls by name.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ole/ole2.h"
#include "platform/win/codepage.h"

namespace comtest {

// Points the registry at a fresh file in the working (build) folder for the test's life.
class RegistryFile {
  public:
    RegistryFile() : path_("registry." + std::to_string(::getpid()) + ".dat") {
        std::remove(path_.c_str());
        platform::SetRegistryFile(path_);
    }
    ~RegistryFile() {
        platform::SetRegistryFile("");
        std::remove(path_.c_str());
    }
    RegistryFile(const RegistryFile&) = delete;
    RegistryFile& operator=(const RegistryFile&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// A VARIANT that clears itself.
struct Var : VARIANT {
    Var() { VariantInit(this); }
    explicit Var(LONG value) : Var() {
        vt = VT_I4;
        lVal = value;
    }
    explicit Var(double value) : Var() {
        vt = VT_R8;
        dblVal = value;
    }
    explicit Var(const char16_t* text) : Var() {
        vt = VT_BSTR;
        bstrVal = SysAllocString(text);
    }
    explicit Var(IDispatch* object) : Var() {
        vt = VT_DISPATCH;
        pdispVal = object;
        if (object) object->AddRef();
    }
    ~Var() { VariantClear(this); }
    Var(const Var& other) : Var() { VariantCopy(this, &other); }
    Var& operator=(const Var& other) {
        VariantCopy(this, &other);
        return *this;
    }
    std::u16string Text() const {
        return vt == VT_BSTR && bstrVal ? std::u16string(bstrVal, SysStringLen(bstrVal))
                                        : std::u16string();
    }
};

// The outcome of one late-bound call.
struct Outcome {
    HRESULT hr = S_OK;
    Var result;
    EXCEPINFO exception{};
    UINT argError = 0xFFFFFFFF;
    ~Outcome() {
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
    }
    std::u16string Description() const {
        return exception.bstrDescription ? exception.bstrDescription : u"";
    }
    std::u16string Source() const { return exception.bstrSource ? exception.bstrSource : u""; }
};

inline DISPID IdOf(IDispatch* object, const char16_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK)
        << platform::WideToAnsi(name);
    return id;
}

// Calls a member by id with arguments given first to last; `named` ids (if any) belong to the
// first arguments given.
inline void CallId(Outcome& out, IDispatch* object, DISPID id, WORD flags, std::vector<Var> args,
                   std::vector<DISPID> named = {}) {
    // rgvarg holds the named arguments first, then the positional ones last first.
    std::vector<VARIANT> rgvarg;
    for (size_t i = 0; i < named.size(); ++i)
        rgvarg.push_back(args[i]);
    for (size_t i = args.size(); i > named.size(); --i)
        rgvarg.push_back(args[i - 1]);
    DISPPARAMS params = {rgvarg.data(), named.data(), static_cast<UINT>(rgvarg.size()),
                         static_cast<UINT>(named.size())};
    out.hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &out.result,
                            &out.exception, &out.argError);
}

inline void Call(Outcome& out, IDispatch* object, const char16_t* name, WORD flags,
                 std::vector<Var> args = {}) {
    CallId(out, object, IdOf(object, name), flags, std::move(args));
}

// Sets a property by name (the value as the named DISPID_PROPERTYPUT argument).
inline HRESULT Put(IDispatch* object, const char16_t* name, Var value,
                   WORD flags = DISPATCH_PROPERTYPUT) {
    Outcome out;
    CallId(out, object, IdOf(object, name), flags, {value}, {DISPID_PROPERTYPUT});
    return out.hr;
}

} // namespace comtest
