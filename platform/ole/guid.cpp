// GUID constants and the braced text form of a GUID.
#include "platform/ole/guid.h"

#include <cstring>

#include "platform/ole/objbase.h"

extern "C" {
const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const CLSID CLSID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
}

namespace platform {

namespace {

// The -1 for a character that is no hex digit keeps it apart from the digit 0, so ReadHex can
// reject it.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads `digits` hex digits at `text`.
bool ReadHex(const char* text, int digits, uint64_t* value) {
    // Each digit shifts the earlier ones up four bits, so "1A" gives 1, then 0x1A. `*value` is
    // written only once every digit has been read.
    uint64_t v = 0;
    for (int i = 0; i < digits; ++i) {
        const int h = HexValue(text[i]);
        if (h < 0) return false;
        v = v << 4 | static_cast<uint64_t>(h);
    }
    *value = v;
    return true;
}

} // namespace

void GuidToText(const GUID& g, char out[39]) {
    static const char hex[] = "0123456789ABCDEF";
    char* p = out;
    // Emits the highest four bits first and keeps leading zeros, so 0x1A with 4 digits becomes
    // "001A" whatever the byte order in memory.
    auto put = [&p](uint64_t value, int digits) {
        for (int i = digits - 1; i >= 0; --i)
            *p++ = hex[(value >> (4 * i)) & 0xF];
    };
    *p++ = '{';
    put(g.Data1, 8);
    *p++ = '-';
    put(g.Data2, 4);
    *p++ = '-';
    put(g.Data3, 4);
    *p++ = '-';
    // The first two bytes of Data4 form the fourth group; the other six form the last.
    put(g.Data4[0], 2);
    put(g.Data4[1], 2);
    *p++ = '-';
    for (int i = 2; i < 8; ++i)
        put(g.Data4[i], 2);
    *p++ = '}';
    *p = '\0';
}

bool GuidFromText(const char* text, GUID* guid) {
    // The length test comes before the fixed positions are read, so none of them lies past the end
    // of a shorter text.
    if (!text || std::strlen(text) != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' ||
        text[14] != '-' || text[19] != '-' || text[24] != '-')
        return false;
    // Filled locally, so a bad digit in a later group leaves the caller's GUID unchanged.
    GUID g{};
    uint64_t v = 0;
    if (!ReadHex(text + 1, 8, &v)) return false;
    g.Data1 = static_cast<DWORD>(v);
    if (!ReadHex(text + 10, 4, &v)) return false;
    g.Data2 = static_cast<WORD>(v);
    if (!ReadHex(text + 15, 4, &v)) return false;
    g.Data3 = static_cast<WORD>(v);
    for (int i = 0; i < 2; ++i) {
        if (!ReadHex(text + 20 + 2 * i, 2, &v)) return false;
        g.Data4[i] = static_cast<BYTE>(v);
    }
    for (int i = 0; i < 6; ++i) {
        if (!ReadHex(text + 25 + 2 * i, 2, &v)) return false;
        g.Data4[2 + i] = static_cast<BYTE>(v);
    }
    *guid = g;
    return true;
}

} // namespace platform

namespace {

// A wide text of ASCII characters as 8-bit text; false when it holds anything else or is longer
// than `size` - 1.
bool Narrow(LPCOLESTR text, char* out, size_t size) {
    size_t i = 0;
    for (; text[i]; ++i) {
        // Keeps one place for the NUL. The range test must precede the cast: U+0130 cut to 8 bits
        // would pass as the digit '0'.
        if (i + 1 >= size || text[i] > 0x7F) return false;
        out[i] = static_cast<char>(text[i]);
    }
    out[i] = '\0';
    return true;
}

HRESULT TaskText(REFGUID guid, LPOLESTR* text) {
    if (!text) return E_INVALIDARG;
    *text = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
    if (!*text) return E_OUTOFMEMORY;
    // Needs no check of the result: the buffer is not null and holds the 39 characters asked for.
    StringFromGUID2(guid, *text, 39);
    return S_OK;
}

} // namespace

extern "C" {

int StringFromGUID2(REFGUID guid, LPOLESTR text, int max) {
    if (!text || max < 39) return 0;
    char narrow[39];
    platform::GuidToText(guid, narrow);
    // Runs to 39, not 38, so the terminating NUL is widened too.
    for (int i = 0; i < 39; ++i)
        text[i] = static_cast<OLECHAR>(narrow[i]);
    return 39;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text) {
    return TaskText(clsid, text);
}

HRESULT StringFromIID(REFIID iid, LPOLESTR* text) {
    return TaskText(iid, text);
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
    if (!text || !clsid) return E_INVALIDARG;
    char narrow[40];
    if (Narrow(text, narrow, sizeof narrow) && platform::GuidFromText(narrow, clsid)) return S_OK;
    // A text that opens with a brace is never looked up as a ProgID, so a malformed GUID goes
    // straight to CO_E_CLASSSTRING. A failed lookup ends in that code too, not in its own.
    if (text[0] != u'{' && SUCCEEDED(CLSIDFromProgID(text, clsid))) return S_OK;
    return CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR text, LPIID iid) {
    if (!text || !iid) return E_INVALIDARG;
    char narrow[40];
    if (Narrow(text, narrow, sizeof narrow) && platform::GuidFromText(narrow, iid)) return S_OK;
    return CO_E_IIDSTRING;
}
}
