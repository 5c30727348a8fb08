// The texts of version-control errors: string 4900 + code, or for a code without a text the
// text of string 5010 with the code in place of its "%d". The caller's buffer holds
// KADMORC_PVCS_TEXT_SIZE bytes and nothing is written beyond them. The text of string 5010 is
// never used as a format: only "%d" (the code) and "%%" (a percent sign) are replaced.
#include <algorithm>
#include <cstring>
#include <string>

#include "resources/resourcepack/kadmorc.h"
#include "resources/resourcepack/loader_module.h"
#include "resources/resourcepack/resourcepack_ids.h"

namespace {

std::string WithCode(const char* text, int code) {
    std::string out;
    bool placed = false;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '%' && p[1] == 'd' && !placed) {
            out += std::to_string(code);
            placed = true;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

} // namespace

extern "C" int WINAPI kadmorc_PvcsErrorString(int code, LPSTR buffer) {
    if (!buffer) return 1;
    const HINSTANCE module = resourcepack::LoaderModule();
    const long long id = static_cast<long long>(IDS_PVCS_ERROR_BASE) + code;
    if (id >= 0 && id <= 0xFFFF &&
        LoadStringA(module, static_cast<UINT>(id), buffer, KADMORC_PVCS_TEXT_SIZE) > 0)
        return 1;
    char unknown[KADMORC_PVCS_TEXT_SIZE];
    if (LoadStringA(module, IDS_PVCS_UNKNOWN, unknown, sizeof unknown) <= 0) {
        buffer[0] = '\0';
        return 1;
    }
    const std::string text = WithCode(unknown, code);
    const size_t n = std::min(text.size(), size_t{KADMORC_PVCS_TEXT_SIZE - 1});
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 1;
}
