// Replacing a file's contents as a whole. The new bytes go to a temporary file of a fixed name
// beside the target (the target's name followed by ".writing"), are flushed to the disk and then
// renamed over the target, so that a reader finds either the old file or the new one, never a
// part of one, and a failed write leaves an existing file as it was.
//
// A file that is replaced keeps its permission bits; a new file gets 0666 less the process's
// umask, as a file created in place would. Because the temporary name is fixed, a write that was
// interrupted (the process killed between creating and renaming) leaves a file that the next
// write over the same target removes before it starts. Writers of files in one folder take
// turns (a lock on the folder), so that two writes of one file at once never mix.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace platform {

// The name of the temporary file that ReplaceFileContents uses for `path`.
SUITE_EXPORT std::string ReplacementPath(const std::string& path);

// Writes the pieces, one after another, as the whole new contents of `path`. False, with errno
// set, when the file could not be written; `path` is then as it was.
SUITE_EXPORT bool ReplaceFileContents(const std::string& path,
                                      std::initializer_list<std::string_view> pieces);

} // namespace platform
