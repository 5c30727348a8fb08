// The server's built-in logins that the users dialogs never offer as repository users. They are
// a setting of the application's profile, section "rqx", entry "hidden logins": login names
// separated by ";", compared exactly (case-sensitive); "probe;guest" when the entry is missing.
// An empty entry hides no login. Each call reads the profile once.
#pragma once

#include "platform/mfc/mfc.h"

// The names as set, "probe;guest" by default.
SUITE_EXPORT CString QVGetHiddenLogins();
// 1 when the login is one of them, else 0 (0 for null).
SUITE_EXPORT int QVIsHiddenLogin(const char* loginName);
