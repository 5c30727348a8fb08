// The name comparison of the association-list sort.
#include "exchange/name_compare.h"

#include "platform/win/nls.h"

namespace exchange {
namespace {

bool IsWhite(char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

} // namespace

int CompareNames(const char* a, const char* b, bool ignoreCase) {
    const bool aEmpty = !a || !*a, bEmpty = !b || !*b;
    if (aEmpty || bEmpty) return aEmpty && bEmpty ? 0 : (aEmpty ? -1 : 1);
    for (;;) {
        while (IsWhite(*a))
            ++a;
        while (IsWhite(*b))
            ++b;
        if (!*a) return *b ? 1000 : 0;
        if (!*b) return -1000;
        const DWORD flags = ignoreCase ? NORM_IGNORECASE : 0;
        const int r = CompareStringA(LOCALE_USER_DEFAULT, flags, a, 1, b, 1);
        if (r != CSTR_EQUAL) return r - CSTR_EQUAL;
        ++a;
        ++b;
    }
}

} // namespace exchange
