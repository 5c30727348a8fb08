// Names of the engine's temporary files: the system's temporary folder (GetTempPath) and a unique
// name with the prefix "TQB" (GetTempFileName, which creates the empty file). Under a pinned
// platform clock the names are the same on every run.
#pragma once

#include "platform/mfc/cstring.h"

// A new, empty temporary file; false (name emptied) when none could be made.
bool MakeEngineTempFile(CString& name);
// The same in a given folder (a path ending in a separator or not).
bool MakeTempFileIn(const char* folder, CString& name);
