// Escaping of model texts for DataWindow strings.
#include "pbwizard/dw_text.h"

namespace pbwizard {

CString DwString(const char* text) {
    CString out;
    if (!text) return out;
    for (const char* p = text; *p; ++p) {
        if (*p == '"' || *p == '~') out += '~';
        out += *p;
    }
    return out;
}

CString DwNestedString(const char* text) {
    return DwString(DwString(text));
}

} // namespace pbwizard
