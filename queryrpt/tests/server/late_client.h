// A late-bound client of the engine for the server tests: the registry file, the server's
// registration, creation by ProgID, and calls by name that hand back values, objects and the
// exception information of a failed call.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ole/ole2.h"
#include "platform/tests/com/com_fixture.h"
#include "platform/win/module.h"

namespace latebound {

using comtest::Outcome;
using comtest::Var;

inline const char16_t kProgId[] = u"OrvaneData.Engine";

inline HRESULT CallServerExport(const char* name) {
    HMODULE module = LoadLibraryA("queryrpt");
    if (!module) return E_FAIL;
    auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, name));
    const HRESULT hr = entry ? entry() : E_FAIL;
    FreeLibrary(module);
    return hr;
}

// An interface pointer that releases itself.
template <class T> class Ptr {
  public:
    Ptr() = default;
    explicit Ptr(T* object) : p_(object) {}
    Ptr(const Ptr&) = delete;
    Ptr& operator=(const Ptr&) = delete;
    Ptr(Ptr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    Ptr& operator=(Ptr&& other) noexcept {
        Reset(other.p_);
        other.p_ = nullptr;
        return *this;
    }
    ~Ptr() { Reset(); }
    void Reset(T* object = nullptr) {
        if (p_) p_->Release();
        p_ = object;
    }
    T** Out() {
        Reset();
        return &p_;
    }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    T* p_ = nullptr;
};
using Disp = Ptr<IDispatch>;

inline HRESULT CreateEngine(Disp& engine) {
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(kProgId, &clsid);
    if (FAILED(hr)) return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                            reinterpret_cast<void**>(engine.Out()));
}

// A property read or a method call by name.
inline void Get(Outcome& out, IDispatch* object, const char16_t* name, std::vector<Var> args = {}) {
    comtest::Call(out, object, name, DISPATCH_PROPERTYGET, std::move(args));
}
inline void Do(Outcome& out, IDispatch* object, const char16_t* name, std::vector<Var> args = {}) {
    comtest::Call(out, object, name, DISPATCH_METHOD, std::move(args));
}
using comtest::Put;

// The object a call handed back (the reference moves to the result).
inline Disp ObjectOf(Outcome& out) {
    EXPECT_EQ(out.hr, S_OK) << std::hex << out.hr << " " << platform::WideToAnsi(out.Description());
    if (out.result.vt != VT_DISPATCH) return Disp();
    Disp object(out.result.pdispVal);
    out.result.vt = VT_EMPTY;
    out.result.pdispVal = nullptr;
    return object;
}
inline Disp GetObject(IDispatch* object, const char16_t* name, std::vector<Var> args = {}) {
    Outcome out;
    Get(out, object, name, std::move(args));
    return ObjectOf(out);
}
inline Disp DoObject(IDispatch* object, const char16_t* name, std::vector<Var> args = {}) {
    Outcome out;
    Do(out, object, name, std::move(args));
    return ObjectOf(out);
}

// A value as text ("<hr>" for a failed call), for comparing walks.
inline std::string Text(const VARIANT& value) {
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR)))
        return "<vt " + std::to_string(value.vt) + ">";
    std::string result = platform::WideToAnsi(
        std::u16string(text.bstrVal ? text.bstrVal : u"", SysStringLen(text.bstrVal)));
    VariantClear(&text);
    return result;
}
inline std::string GetText(IDispatch* object, const char16_t* name, std::vector<Var> args = {}) {
    Outcome out;
    Get(out, object, name, std::move(args));
    if (out.hr != S_OK) return "<" + platform::WideToAnsi(out.Description()) + ">";
    return Text(out.result);
}
inline LONG GetLong(IDispatch* object, const char16_t* name) {
    Outcome out;
    Get(out, object, name);
    EXPECT_EQ(out.hr, S_OK) << platform::WideToAnsi(name) << ": "
                            << platform::WideToAnsi(out.Description());
    Var asLong;
    EXPECT_EQ(VariantChangeType(&asLong, &out.result, 0, VT_I4), S_OK);
    return asLong.lVal;
}

// A dataset made through the engine: fields (name, type code) appended, then the rows; with
// rows, the dataset is made readable (a row put ends the rows).
inline Disp MakeDataset(IDispatch* engine,
                        const std::vector<std::pair<const char16_t*, LONG>>& fields,
                        const std::vector<std::vector<Var>>& rows) {
    Disp dataset = DoObject(engine, u"CreateDataset");
    Disp collection = GetObject(dataset.Get(), u"Fields");
    for (const auto& [name, type] : fields) {
        Disp field = DoObject(dataset.Get(), u"CreateField");
        EXPECT_EQ(Put(field.Get(), u"Name", Var(name)), S_OK);
        EXPECT_EQ(Put(field.Get(), u"Type", Var(type)), S_OK);
        Outcome appended;
        Do(appended, collection.Get(), u"Append", {Var(field.Get())});
        EXPECT_EQ(appended.hr, S_OK) << platform::WideToAnsi(appended.Description());
    }
    for (const auto& row : rows) {
        Outcome added;
        Do(added, dataset.Get(), u"AddNew");
        EXPECT_EQ(added.hr, S_OK);
        for (size_t column = 0; column < row.size(); ++column) {
            Disp field = DoObject(collection.Get(), u"Item", {Var(LONG(column))});
            EXPECT_EQ(Put(field.Get(), u"Value", row[column]), S_OK);
        }
        Outcome updated;
        Do(updated, dataset.Get(), u"Update");
        EXPECT_EQ(updated.hr, S_OK) << platform::WideToAnsi(updated.Description());
    }
    if (!rows.empty()) {
        EXPECT_EQ(Put(dataset.Get(), u"Row", Var(LONG(0))), S_OK);
    }
    return dataset;
}

// Registers the server into a registry file of the test's own and sets COM up.
class LateClient : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_EQ(CallServerExport("DllRegisterServer"), S_OK);
        ASSERT_EQ(CreateEngine(engine_), S_OK);
    }
    void TearDown() override {
        engine_.Reset();
        CoFreeUnusedLibraries();
        CoUninitialize();
    }

    comtest::RegistryFile registry_;
    Disp engine_;
};

} // namespace latebound
