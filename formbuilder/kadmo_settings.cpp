// The forms generator's settings in "KADMO.INI".
#include "formbuilder/kadmo_settings.h"

#include <vector>

#include "platform/win/profile.h"

CString ReadVisualBasicSetting(const char* key) {
    // The profile cuts a value to the buffer it is given: a buffer filled to its last character
    // may have cut it, so the value is read again in one twice as large.
    for (DWORD size = 256;; size *= 2) {
        std::vector<char> buffer(size);
        const DWORD length =
            GetPrivateProfileStringA(KADMO_VB_SECTION, key, "", buffer.data(), size, KADMO_PROFILE);
        if (length + 1 < size) return CString(buffer.data());
    }
}

BOOL WriteVisualBasicSetting(const char* key, const char* value) {
    return WritePrivateProfileStringA(KADMO_VB_SECTION, key, value ? value : "", KADMO_PROFILE);
}
