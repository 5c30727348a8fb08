// OLE strings for callers that hand texts to OLE: an 8-bit text of the ANSI code page becomes an
// OLE string, and back.
#include <new>

#include "modelapi/modelapi.h"
#include "platform/ole/oleauto.h"

char* WINAPI AllocateOleString(const char* text) {
    if (!text) return nullptr;
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0) return nullptr;
    BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(length - 1));
    if (!out) return nullptr;
    MultiByteToWideChar(CP_ACP, 0, text, -1, out, length);
    return reinterpret_cast<char*>(out);
}

char* WINAPI GetOleString(char* oleString) {
    if (!oleString) return nullptr;
    BSTR source = reinterpret_cast<BSTR>(oleString);
    const UINT length = SysStringLen(source);
    char* out = new (std::nothrow) char[length + 1];
    if (!out) return nullptr;
    const int written = length
                            ? WideCharToMultiByte(CP_ACP, 0, source, static_cast<int>(length), out,
                                                  static_cast<int>(length), nullptr, nullptr)
                            : 0;
    out[written > 0 ? written : 0] = 0;
    return out;
}

void WINAPI ReleaseAPIString(char* text) {
    delete[] text;
}
