// The forms generator's settings in "KADMO.INI".
#include "formbuilder/kadmo_settings.h"

#include "platform/win/profile.h"

CString ReadVisualBasicSetting(const char* key) {
    // The whole value from one read of the file; as before, it ends at a NUL it may hold.
    return CString(platform::ReadProfileString(KADMO_VB_SECTION, key, "", KADMO_PROFILE).c_str());
}

BOOL WriteVisualBasicSetting(const char* key, const char* value) {
    return WritePrivateProfileStringA(KADMO_VB_SECTION, key, value ? value : "", KADMO_PROFILE);
}
