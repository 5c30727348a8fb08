/*
 * Converts 32-bit values to comma-separated signed decimals and back, so 0xFFFFFFFF is written as
 * -1 and read back unchanged.
 */
#include <cstring>

#include "uibase/utility.h"

void HNIntArrayToString(const CDWordArray& array, CString& text) {
    text.Empty();
    for (INT_PTR i = 0; i < array.GetSize(); ++i) {
        CString number;
        number.Format("%ld", static_cast<long>(static_cast<LONG>(array[i])));
        if (i > 0) text += ',';
        text += number;
    }
}

namespace {
// The integer at the start of a text as the C run-time's atol reads it, wrapping in 32 bits.
LONG ReadInteger(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = value * 10 + static_cast<uint32_t>(*p - '0');
    return static_cast<LONG>(negative ? 0u - value : value);
}
} // namespace

// Each comma-separated field yields one element, even an empty one: "1,,3" gives 1, 0, 3. Null or
// empty text gives a single 0, so an empty array does not survive the round trip.
void HNIntArrayFromString(CDWordArray& array, LPCTSTR text) {
    array.RemoveAll();
    const char* p = text ? text : "";
    for (;;) {
        array.Add(static_cast<DWORD>(ReadInteger(p)));
        const char* comma = std::strchr(p, ',');
        if (!comma) break;
        p = comma + 1;
    }
}
