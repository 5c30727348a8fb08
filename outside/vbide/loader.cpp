// Connecting an add-in: its class filed in the registry, its connection object made through COM
// and called by name.
#include <cstdio>

#include "outside/vbide/vbide.h"
#include "platform/win/codepage.h"
#include "platform/win/winreg.h"

namespace vbide {

// Plays the host's part in an add-in's life: its class is registered, its object created and given
// the application, its menu lines clicked, and at the end it is told to disconnect. addIn_ is set
// exactly while an add-in is connected, and Connect and Disconnect return E_UNEXPECTED when called
// in the wrong state. Both reach the add-in by method name through CallByName.
AddInLoader::AddInLoader(Ide& ide, const CLSID& addIn) : ide_(ide), clsid_(addIn) {}

// An add-in that is still connected is disconnected with the default mode, and its answer is
// dropped.
AddInLoader::~AddInLoader() {
    if (addIn_) Disconnect();
}

bool AddInLoader::Register(const CLSID& addIn, const std::string& modulePath) {
    OLECHAR clsid[40];
    StringFromGUID2(addIn, clsid, 40);
    const std::string key = "CLSID\\" + platform::WideToAnsi(clsid) + "\\InProcServer32";
    HKEY handle = nullptr;
    if (RegCreateKeyA(HKEY_CLASSES_ROOT, key.c_str(), &handle) != ERROR_SUCCESS) return false;
    // The null value name writes the key's default value, where COM looks for the module path. The
    // size includes the terminating null, as REG_SZ data requires.
    const LONG written = RegSetValueExA(handle, nullptr, 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(modulePath.c_str()),
                                        static_cast<DWORD>(modulePath.size() + 1));
    RegCloseKey(handle);
    return written == ERROR_SUCCESS;
}

// Needs a connected add-in and passes exactly one positional argument. The argument remains the
// caller's and is not cleared here; a returned value is discarded.
HRESULT AddInLoader::CallByName(const char16_t* name, VARIANT* argument) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = addIn_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    DISPPARAMS params = {argument, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    hr = addIn_->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, &result,
                        nullptr, nullptr);
    VariantClear(&result);
    return hr;
}

HRESULT AddInLoader::Connect() {
    if (addIn_) return E_UNEXPECTED;
    HRESULT hr = CoCreateInstance(clsid_, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                  reinterpret_cast<void**>(&addIn_));
    if (FAILED(hr)) {
        addIn_ = nullptr;
        return hr;
    }
    VARIANT application;
    VariantInit(&application);
    application.vt = VT_DISPATCH;
    // The pointer is borrowed, so the variant must not be cleared: that would release a reference
    // nobody added.
    application.pdispVal = ide_.Application();
    hr = CallByName(u"ConnectAddIn", &application);
    // An add-in that refuses the connection is released without a DisconnectAddIn call, and
    // Connect may then be tried again.
    if (FAILED(hr)) {
        addIn_->Release();
        addIn_ = nullptr;
    }
    return hr;
}

HRESULT AddInLoader::Disconnect(long mode) {
    if (!addIn_) return E_UNEXPECTED;
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_I4;
    argument.lVal = mode;
    const HRESULT hr = CallByName(u"DisconnectAddIn", &argument);
    // Released whatever the add-in answered, so a failed disconnect also ends the connection.
    addIn_->Release();
    addIn_ = nullptr;
    return hr;
}

// The returned code is that of the click alone. An answer that cannot be converted to a long gives
// 0 in result, and a null result discards the answer.
HRESULT AddInLoader::Click(const std::string& menu, const std::string& line, LONG* result) {
    VARIANT answer;
    VariantInit(&answer);
    const HRESULT hr = ide_.ClickMenuLine(menu, line, &answer);
    if (result) {
        VARIANT asLong;
        VariantInit(&asLong);
        *result = SUCCEEDED(VariantChangeType(&asLong, &answer, 0, VT_I4)) ? asLong.lVal : 0;
    }
    VariantClear(&answer);
    return hr;
}

} // namespace vbide
