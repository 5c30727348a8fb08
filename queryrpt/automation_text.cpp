// BSTR <-> ANSI.
#include "queryrpt/automation_text.h"

#include <cstring>

std::string AnsiOfBstr(BSTR text) {
    std::string out;
    const UINT length = SysStringLen(text);
    if (length == 0) return out;
    const int n = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0,
                                      nullptr, nullptr);
    out.resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), out.data(), n, nullptr, nullptr);
    return out;
}

HRESULT BstrOfAnsi(const char* text, BSTR* out) {
    if (!out) return E_POINTER;
    if (!text) text = "";
    const int length = static_cast<int>(std::strlen(text));
    const int wide = length > 0 ? MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0) : 0;
    *out = SysAllocStringLen(nullptr, static_cast<UINT>(wide));
    if (!*out) return E_OUTOFMEMORY;
    if (wide > 0) MultiByteToWideChar(CP_ACP, 0, text, length, *out, wide);
    return S_OK;
}
