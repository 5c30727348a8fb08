// The language the host runs in. Resources for a system with double-byte characters are the
// Japanese ones: on such a system the pack's block 12345 names the language, and its English
// (1033), the language the pack is delivered in, is taken as Japanese (1041).
#include "platform/win/syscolors.h"
#include "resources/resourcepack/kadmorc.h"
#include "resources/resourcepack/loader_module.h"
#include "resources/resourcepack/resourcepack_ids.h"

namespace {

constexpr WORD kEnglish = 1033;
constexpr WORD kJapanese = 1041;

} // namespace

extern "C" WORD kdmGetWindowsLanguage(void) {
    if (!GetSystemMetrics(SM_DBCSENABLED)) return kEnglish;
    const HINSTANCE module = resourcepack::LoaderModule();
    WORD language = kEnglish;
    const HRSRC found = FindResourceA(module, MAKEINTRESOURCE(IDR_WINDOWS_LANGUAGE), RT_RCDATA);
    if (found && SizeofResource(module, found) >= 2) {
        if (const auto* p = static_cast<const BYTE*>(LockResource(LoadResource(module, found))))
            language = static_cast<WORD>(p[0] | (p[1] << 8));
    }
    return language == kEnglish ? kJapanese : language;
}
