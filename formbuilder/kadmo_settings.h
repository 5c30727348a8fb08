// The settings the forms generator remembers between runs in the profile file "KADMO.INI",
// section "Visual Basic": the connect string ("ConnectString") and the database string
// ("DatabaseString") that the form-information dialog offers again. Values are read and written
// whole, however long they are.
#pragma once

#include "platform/mfc/mfc.h"

#define KADMO_PROFILE "KADMO.INI"
#define KADMO_VB_SECTION "Visual Basic"
#define KADMO_CONNECT_KEY "ConnectString"
#define KADMO_DATABASE_KEY "DatabaseString"

// The value of the key in the section "Visual Basic", empty when there is none.
SUITE_EXPORT CString ReadVisualBasicSetting(const char* key);
// Writes the value (an empty one too) under the key: nonzero when written.
SUITE_EXPORT BOOL WriteVisualBasicSetting(const char* key, const char* value);
