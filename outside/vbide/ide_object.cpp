// The environment objects' shared plumbing: the call log with its failure switches, reference
// counting with the audit, the type library, and the texts of values.
#include "outside/vbide/ide_object.h"

#include <cstdio>

#include "platform/win/codepage.h"
#include "platform/win/module.h"

namespace vbide {

// Gives the environment's objects one shared record, one counting scheme and their value
// conversions. Call logs the key with its argument before it looks up the failure switch, so a
// call made to fail still shows in the log. Outside references pass through CountAddRef and
// CountRelease, which keep the audit figures, while internal holds change refs_ alone.
// InterfaceInfo supplies the type information through which the dual interfaces answer IDispatch.
bool IdeState::Call(const std::string& key, const std::string& argument) {
    log.push_back(argument.empty() ? key : key + " " + argument);
    return failing.count(key) != 0;
}

// A new object has no references at all, so its creator must Hold it before an outside AddRef and
// Release pair could bring the count to zero and delete it.
ObjectBase::ObjectBase(std::shared_ptr<IdeState> state, std::string kind)
    : state_(std::move(state)), kind_(std::move(kind)) {
    state_->live.insert(this);
}

ObjectBase::~ObjectBase() {
    state_->live.erase(this);
}

// refs_ is the outside references plus the internal holds: a held object with one outside user has
// refs_ 2 and external_ 1.
ULONG ObjectBase::CountAddRef() {
    ++external_;
    ++state_->outstanding;
    return ++refs_;
}

ULONG ObjectBase::CountRelease() {
    if (external_ == 0) {
        // A release nobody's reference pays for: counted, and the object is kept.
        ++state_->overReleases;
        return refs_;
    }
    --external_;
    --state_->outstanding;
    // Copied to a local because refs_ is gone once the object deletes itself.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

// The library is loaded from this module's own file on first use, and a failed load is remembered
// as null, not retried. The returned pointer is borrowed from the cache; GetTypeInfo adds a
// reference before passing it on.
ITypeInfo* InterfaceInfo(REFIID iid) {
    static ITypeLib* library = [] {
        char path[4096] = "";
        GetModuleFileNameA(platform::ThisModule(), path, sizeof path);
        ITypeLib* lib = nullptr;
        const std::u16string wide = platform::AnsiToWide(path);
        return SUCCEEDED(LoadTypeLib(wide.c_str(), &lib)) ? lib : nullptr;
    }();
    // Kept for the process, like the library: reachable to the end.
    static auto* infos = new std::map<std::string, ITypeInfo*>;
    if (!library) return nullptr;
    OLECHAR key[40];
    StringFromGUID2(iid, key, 40);
    const std::string name = platform::WideToAnsi(key);
    auto found = infos->find(name);
    if (found != infos->end()) return found->second;
    ITypeInfo* info = nullptr;
    // A failed lookup is not cached, so the next call tries again.
    if (FAILED(library->GetTypeInfoOfGuid(iid, &info))) return nullptr;
    (*infos)[name] = info;
    return info;
}

// The caller owns the string and must free it with SysFreeString or hand it on as an out value.
BSTR MakeBstr(const std::string& text) {
    const std::u16string wide = platform::AnsiToWide(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// A null BSTR reads as empty text, which is the usual BSTR convention.
std::string FromBstr(BSTR text) {
    return text ? platform::WideToAnsi(std::u16string_view(text, SysStringLen(text))) : "";
}

// For example, a float 8.25 becomes 8, and the text say "hi" becomes "say ""hi""". Types without a
// case, such as VT_EMPTY, give empty text.
std::string ValueText(const VARIANT& value) {
    char buffer[64] = "";
    switch (value.vt) {
    case VT_I2:
        std::snprintf(buffer, sizeof buffer, "%d", value.iVal);
        return buffer;
    case VT_I4:
        std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(value.lVal));
        return buffer;
    case VT_UI1:
        std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(value.bVal));
        return buffer;
    case VT_UI4:
        std::snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>(value.ulVal));
        return buffer;
    case VT_R4:
        std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(value.fltVal));
        return buffer;
    case VT_R8:
        std::snprintf(buffer, sizeof buffer, "%.0f", value.dblVal);
        return buffer;
    case VT_BOOL:
        // Any nonzero value counts as true, not just VARIANT_TRUE, which is -1.
        return value.boolVal ? "TRUE" : "FALSE";
    case VT_BSTR: {
        std::string quoted = "\"";
        for (char c : FromBstr(value.bstrVal)) {
            quoted += c;
            if (c == '"') quoted += '"';
        }
        return quoted + "\"";
    }
    case VT_DISPATCH:
        return "(object)";
    default:
        return "";
    }
}

} // namespace vbide
