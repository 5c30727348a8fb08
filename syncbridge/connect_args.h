// The "-m" switch of the synchronizer's command line: "-m" followed directly by five
// comma-separated items, server, master database (may be empty), server type name, login and
// password (may be empty). An empty password item takes the password from the environment
// variable SYNCBRIDGE_PASSWORD, which is wiped and unset as soon as it has been read, so that
// no password needs to appear in the process list. Each item has at most SY_ARG_ITEM_MAX
// characters; a longer one rejects the whole text. No quoting exists: a comma always separates.
#pragma once

#include "platform/mfc/cstring.h"

#define SY_ARG_ITEM_MAX 127
#define SY_PASSWORD_VARIABLE "SYNCBRIDGE_PASSWORD"

// Copies item n (from 1) of a separated list into buffer (SY_ARG_ITEM_MAX + 1 bytes) and returns
// its length; 0 when the item is missing or empty; -1 (and an empty buffer) when it is longer
// than SY_ARG_ITEM_MAX.
SUITE_EXPORT int GetArgItem(const char* text, int n, char* buffer, char separator);

// Splits the text after "-m" into the five strings (each trimmed of blanks). 1 parsed, 0
// rejected: no text, an empty first, third or fourth item, or an item that is too long.
SUITE_EXPORT int ParseConnectArgs(const char* text, CString& server, CString& master, CString& type,
                                  CString& login, CString& password);

// Overwrites a string's characters before emptying it.
SUITE_EXPORT void SYWipe(CString& text);
// Overwrites a C string in place (the program's copy of its arguments).
SUITE_EXPORT void SYWipe(char* text);
