// BSTR allocation, VARIANT initialisation, clearing and copying, and the code page conversions.
#include <cstdlib>
#include <cstring>

#include "platform/ole/oleauto.h"
#include "platform/ole/safearray.h"
#include "platform/ole/unknwn.h"
#include "platform/win/codepage.h"

namespace {

// A BSTR's block: the 32-bit byte length, the text, then two (three, for an odd byte length)
// NUL bytes so that the text always ends in a NUL character.
constexpr size_t kPrefix = sizeof(uint32_t);
constexpr UINT kMaxBytes = 0x7FFFFFF0u;

// Returns a pointer to the text, past the length prefix, so it must go back through BlockOf before
// it is freed. A null `bytes` gives zero-filled text for the caller to fill in, and a length of 0
// still gives a real block holding an empty string, not null.
BSTR AllocBytes(const void* bytes, UINT byteLength) {
    // The limit also keeps the size passed to malloc from wrapping where size_t has 32 bits:
    // 0x7FFFFFF0 + 4 + 3 is 0x7FFFFFF7.
    if (byteLength > kMaxBytes) return nullptr;
    auto* block = static_cast<BYTE*>(std::malloc(kPrefix + byteLength + 3));
    if (!block) return nullptr;
    uint32_t length = byteLength;
    std::memcpy(block, &length, kPrefix);
    if (bytes)
        std::memcpy(block + kPrefix, bytes, byteLength);
    else
        std::memset(block + kPrefix, 0, byteLength);
    std::memset(block + kPrefix + byteLength, 0, 3);
    return reinterpret_cast<BSTR>(block + kPrefix);
}

BYTE* BlockOf(BSTR text) {
    return reinterpret_cast<BYTE*>(text) - kPrefix;
}

size_t WideLength(const OLECHAR* text) {
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// These code pages share the one Windows-1252 table, so a conversion does not depend on the
// system's or the thread's setting.
bool IsAnsiCodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP ||
           codePage == 1252;
}

// One UTF-8 sequence at text[i] (advances i); U+FFFD for a malformed one.
char32_t DecodeUtf8(const unsigned char* text, int length, int& i) {
    unsigned char c = text[i++];
    if (c < 0x80) return c;
    // The high bits of the first byte give the number of continuation bytes. A stray continuation
    // byte such as 0x80, or 0xF8 and above, gives -1 and costs just the one byte already consumed.
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for one, two or three
    // extra bytes. E2 82 AC starts as 0x2, becomes 0x82 and ends as 0x20AC.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so decoding resumes with it: E2 41
        // gives U+FFFD and then 'A'.
        if (i >= length || (text[i] & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (text[i++] & 0x3F);
    }
    return cp > 0x10FFFF ? 0xFFFD : cp;
}

} // namespace

extern "C" {

BSTR SysAllocString(const OLECHAR* text) {
    if (!text) return nullptr;
    size_t n = WideLength(text);
    // Checked on the size_t count, before the cast to UINT could cut a huge length down to a small
    // one.
    if (n > kMaxBytes / sizeof(OLECHAR)) return nullptr;
    return AllocBytes(text, static_cast<UINT>(n * sizeof(OLECHAR)));
}

// The length counts characters and the text is not scanned for a NUL, so embedded NULs are kept
// and `text` must hold `length` characters unless it is null.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    if (length > kMaxBytes / sizeof(OLECHAR)) return nullptr;
    return AllocBytes(text, length * static_cast<UINT>(sizeof(OLECHAR)));
}

BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length) {
    return AllocBytes(bytes, length);
}

// The copy is made before the old string is freed, so `text` may point into *target and a failed
// allocation leaves *target as it was. A null `text` is no failure: *target becomes null.
INT SysReAllocString(BSTR* target, const OLECHAR* text) {
    if (!target) return FALSE;
    BSTR copy = SysAllocString(text);
    if (text && !copy) return FALSE;
    SysFreeString(*target);
    *target = copy;
    return TRUE;
}

void SysFreeString(BSTR text) {
    if (text) std::free(BlockOf(text));
}

UINT SysStringByteLen(BSTR text) {
    if (!text) return 0;
    uint32_t length;
    std::memcpy(&length, BlockOf(text), kPrefix);
    return length;
}

// An odd byte length rounds down: 5 bytes count as 2 characters.
UINT SysStringLen(BSTR text) {
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

void VariantInit(VARIANTARG* v) {
    if (!v) return;
    std::memset(v, 0, sizeof *v);
    v->vt = VT_EMPTY;
}

// Releases what the variant owns and leaves it VT_EMPTY. A VT_BYREF value owns nothing, so its
// target is left alone. If the array cannot be destroyed the variant stays unchanged and still
// holds it.
HRESULT VariantClear(VARIANTARG* v) {
    if (!v) return E_INVALIDARG;
    if (!(v->vt & VT_BYREF) && (v->vt & VT_ARRAY)) {
        const HRESULT hr = SafeArrayDestroy(v->parray);
        if (FAILED(hr)) return hr;
    } else if (!(v->vt & VT_BYREF)) {
        switch (v->vt & VT_TYPEMASK) {
        case VT_BSTR:
            SysFreeString(v->bstrVal);
            break;
        case VT_UNKNOWN:
        case VT_DISPATCH:
            // Every automation interface starts with the IUnknown slots.
            if (v->punkVal) v->punkVal->Release();
            break;
        default:
            break;
        }
    }
    std::memset(v, 0, sizeof *v);
    v->vt = VT_EMPTY;
    return S_OK;
}

// Builds the whole copy in a local first and clears the target last, so a failed allocation or
// array copy leaves the target as it was. The early return for target == source matters because
// clearing the target would otherwise free the source's value.
HRESULT VariantCopy(VARIANTARG* target, const VARIANTARG* source) {
    if (!target || !source) return E_INVALIDARG;
    if (target == source) return S_OK;
    VARIANT copy = *source;
    if (!(source->vt & VT_BYREF) && (source->vt & VT_ARRAY)) {
        const HRESULT hr = SafeArrayCopy(source->parray, &copy.parray);
        if (FAILED(hr)) return hr;
    } else if (!(source->vt & VT_BYREF)) {
        switch (source->vt & VT_TYPEMASK) {
        case VT_BSTR:
            if (source->bstrVal) {
                // Copied by byte length, not up to a NUL, so embedded NULs and an odd last byte
                // survive.
                copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(source->bstrVal),
                                                     SysStringByteLen(source->bstrVal));
                if (!copy.bstrVal) return E_OUTOFMEMORY;
            }
            break;
        case VT_UNKNOWN:
        case VT_DISPATCH:
            // The bitwise copy duplicated the pointer; this adds the reference that the target's
            // later VariantClear gives back.
            if (source->punkVal) source->punkVal->AddRef();
            break;
        default:
            break;
        }
    }
    VariantClear(target);
    *target = copy;
    return S_OK;
}

// Like VariantCopy, but follows a VT_BYREF source to the value it points at, so the target owns
// its value. A reference to a VARIANT is followed by recursion, since the inner variant may be by
// reference itself.
HRESULT VariantCopyInd(VARIANT* target, const VARIANTARG* source) {
    if (!target || !source) return E_INVALIDARG;
    if (!(source->vt & VT_BYREF)) return VariantCopy(target, source);
    const VARTYPE vt = source->vt & ~VT_BYREF;
    VARIANT value;
    VariantInit(&value);
    if (vt == VT_VARIANT) {
        if (!source->pvarVal) return E_INVALIDARG;
        return VariantCopyInd(target, source->pvarVal);
    }
    if (!source->byref) return E_INVALIDARG;
    value.vt = vt;
    if (vt & VT_ARRAY) {
        value.parray = *source->pparray;
    } else {
        switch (vt) {
        case VT_I1:
        case VT_UI1:
            value.bVal = *source->pbVal;
            break;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            value.iVal = *source->piVal;
            break;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_ERROR:
        case VT_R4:
            // The union's members share their storage, so copying the raw 4 bytes serves integers
            // and floats alike without converting them. The next case does the same with 8 bytes.
            std::memcpy(&value.lVal, source->byref, 4);
            break;
        case VT_I8:
        case VT_UI8:
        case VT_R8:
        case VT_CY:
        case VT_DATE:
            std::memcpy(&value.llVal, source->byref, 8);
            break;
        case VT_BSTR:
            value.bstrVal = *source->pbstrVal;
            break;
        case VT_UNKNOWN:
        case VT_DISPATCH:
            value.punkVal = *source->ppunkVal;
            break;
        case VT_DECIMAL: {
            // A DECIMAL overlays the whole VARIANT, type field included, so vt has to be set again
            // after the value is stored.
            const DECIMAL d = *source->pdecVal;
            value.decVal = d;
            value.vt = VT_DECIMAL;
            break;
        }
        default:
            return DISP_E_BADVARTYPE;
        }
    }
    // `value` borrows what the source points at; VariantCopy makes the owned copy.
    if (target == source) {
        // Copying in place: the source is by reference and owns nothing, so it can be overwritten
        // without clearing. The value is fully copied before the reference to it is lost.
        VARIANT copy;
        VariantInit(&copy);
        const HRESULT hr = VariantCopy(&copy, &value);
        if (FAILED(hr)) return hr;
        *target = copy;
        return S_OK;
    }
    return VariantCopy(target, &value);
}

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int length, LPWSTR out, int outSize) {
    // Returns 0 for bad arguments. With outSize 0 nothing is stored and the result is the size
    // needed; otherwise a buffer that is too small also returns 0, though its start has already
    // been written.
    if (!text || outSize < 0 || (outSize > 0 && !out) || length == 0 || length < -1) return 0;
    // The terminating NUL is converted and counted too: "abc" with length -1 gives 4.
    if (length == -1) length = static_cast<int>(std::strlen(text)) + 1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int written = 0;
    auto put = [&](WCHAR w) {
        if (outSize > 0) {
            if (written >= outSize) return false;
            out[written] = w;
        }
        ++written;
        return true;
    };
    if (IsAnsiCodePage(codePage)) {
        for (int i = 0; i < length; ++i)
            if (!put(platform::Cp1252ToUtf16(bytes[i]))) return 0;
        return written;
    }
    if (codePage != CP_UTF8) return 0;
    for (int i = 0; i < length;) {
        char32_t cp = DecodeUtf8(bytes, length, i);
        if (cp >= 0x10000) {
            // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits
            // 0x3D give D83D and whose low ten bits 0x200 give DE00.
            cp -= 0x10000;
            if (!put(static_cast<WCHAR>(0xD800 + (cp >> 10))) ||
                !put(static_cast<WCHAR>(0xDC00 + (cp & 0x3FF))))
                return 0;
        } else if (!put(static_cast<WCHAR>(cp))) {
            return 0;
        }
    }
    return written;
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR text, int length, LPSTR out, int outSize,
                        LPCSTR defaultChar, BOOL* usedDefaultChar) {
    // Cleared before the arguments are checked, so the caller's flag is set even on failure. The
    // UTF-8 path leaves it FALSE, also when it writes U+FFFD.
    if (usedDefaultChar) *usedDefaultChar = FALSE;
    if (!text || outSize < 0 || (outSize > 0 && !out) || length == 0 || length < -1) return 0;
    if (length == -1) length = static_cast<int>(WideLength(text)) + 1;
    int written = 0;
    auto put = [&](char c) {
        if (outSize > 0) {
            if (written >= outSize) return false;
            out[written] = c;
        }
        ++written;
        return true;
    };
    if (IsAnsiCodePage(codePage)) {
        for (int i = 0; i < length; ++i) {
            unsigned char b = platform::Utf16ToCp1252(text[i]);
            // The table answers '?' for a character it lacks, so a '?' that was not one in the
            // input marks a replacement. Just the first byte of `defaultChar` is used.
            if (b == '?' && text[i] != u'?') {
                if (usedDefaultChar) *usedDefaultChar = TRUE;
                if (defaultChar) b = static_cast<unsigned char>(*defaultChar);
            }
            if (!put(static_cast<char>(b))) return 0;
        }
        return written;
    }
    if (codePage != CP_UTF8) return 0;
    for (int i = 0; i < length; ++i) {
        char32_t cp = text[i];
        // A high surrogate counts as a pair only with a low one right after it inside `length`:
        // D83D DE00 joins to U+1F600. A lone half becomes U+FFFD, because UTF-8 has no form for
        // surrogates.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        // The lead byte marks the sequence length and each following byte carries six bits:
        // U+1F600 becomes F0 9F 98 80.
        bool ok;
        if (cp < 0x80) {
            ok = put(static_cast<char>(cp));
        } else if (cp < 0x800) {
            ok = put(static_cast<char>(0xC0 | (cp >> 6))) &&
                 put(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            ok = put(static_cast<char>(0xE0 | (cp >> 12))) &&
                 put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F))) &&
                 put(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            ok = put(static_cast<char>(0xF0 | (cp >> 18))) &&
                 put(static_cast<char>(0x80 | ((cp >> 12) & 0x3F))) &&
                 put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F))) &&
                 put(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        if (!ok) return 0;
    }
    return written;
}
}
