// Putting a finished temporary file in the place of its target, as both exchange libraries do
// after writing. The temporary file is never deleted here: whenever the target could not be
// replaced, the data stays in the temporary file and the message names it.
#pragma once

#include "platform/win/types.h"

namespace exchange {

// 0 when the target now holds the temporary file's data, -1 after showing why not.
//
// The normal case, when the temporary file can be opened: the target is deleted (a refused
// permission is shown, message 10010) and the temporary file renamed to it; a failed rename
// shows message 10014 with the reason (not found, permission denied, or none). Otherwise the
// temporary file is copied onto the target in blocks of 8192 bytes (messages 10005 to 10008 for
// what failed, then 10009 naming the temporary file).
int ReplaceTargetFile(HWND owner, const char* temporary, const char* target);

} // namespace exchange
