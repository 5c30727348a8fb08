// Replacing a file's contents as a whole. The new bytes go to a temporary file of a fixed name
// beside the file (its name followed by ".writing"), are flushed to the disk and then renamed
// over the file, so that a reader finds either the old file or the new one, never a part of one,
// and a failed or killed write leaves an existing file as it was. Every writer of a user's whole
// file goes through here.
//
// A name that is a symbolic link (or a chain of them, at most kMaxLinksFollowed) is written
// through: the link stays, and the file it names is replaced, the temporary file beside that file.
// A link that names no file makes the write create the file it names. A link in a folder that is
// both sticky and writable by all is followed only when it belongs to the writer or to the
// folder's owner (the rule the kernel can apply to opens): another user's link planted in a shared
// folder makes the write fail with EACCES, writing nothing anywhere. A hard link is not kept: the
// rename gives the name written a new file, and the file's other names keep the old contents.
//
// A file that is replaced keeps its permission bits and its access ACL; a new file gets what the
// kernel gives a plain create with 0666 (the umask, or the folder's default ACL), never changed
// after. Something that is not a file (a folder, pipe, socket or device) in the place of the file
// is neither written nor replaced.
//
// Writers of one file take turns: each holds a lock on the temporary file itself (flock) from
// before it reads the file until its rename is done, so that a change read, made and written by
// one writer never loses what another wrote meanwhile. The temporary file is made anew by the
// writer (O_EXCL) and locked, and used only while it is still under its name; whatever else a
// writer finds and locks there (what a killed writer left, a pipe, a file with two names, another
// user's file) is removed while it is locked and the file made anew. A symbolic link or socket
// there cannot be locked: it is removed only under a second lock (the temporary name followed by
// ".clearing"), and only when it is still the very thing the writer saw, so that one writer never
// removes the temporary file of another. The temporary file is made with the mode of the file it
// replaces, so that a writer of another user who may read the file may also open it to wait for
// the lock (one who may not is refused with EACCES while a write is under way). The folder is not
// locked: a folder that may be written and searched but not listed is written as any other, and
// nobody else's lock on the folder holds a write up.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace platform {

// The most symbolic links a write follows from the name it is given to the file it writes.
inline constexpr int kMaxLinksFollowed = 40;

// The name of the temporary file that a write of `path` uses when `path` is no link.
SUITE_EXPORT std::string ReplacementPath(const std::string& path);

// The name a write of `path` replaces: `path` itself, or, when it is a symbolic link, the name at
// the end of its chain of links (which need not exist yet). False with errno set when the chain
// cannot be followed (ELOOP for one longer than kMaxLinksFollowed).
SUITE_EXPORT bool WrittenPath(const std::string& path, std::string* written);

// Writes the new contents of a file into `fd`: the temporary file, empty and open for writing.
// False, with errno set, when the contents could not be written; the file is then left as it was.
using ContentsWriter = std::function<bool(int fd)>;

// Writes the whole new contents of `path` through `write`. False, with errno set, when the file
// could not be written; it is then as it was.
SUITE_EXPORT bool ReplaceFileWith(const std::string& path, const ContentsWriter& write);

// Writes the pieces, one after another, as the whole new contents of `path`. False, with errno
// set, when the file could not be written; it is then as it was.
SUITE_EXPORT bool ReplaceFileContents(const std::string& path,
                                      std::initializer_list<std::string_view> pieces);

// The file as an update finds it, under the update's lock.
struct CurrentFile {
    bool exists = false;   // false when there is no file (also where a link names none)
    std::string contents;  // its bytes
    struct stat status {}; // its status, when it exists
};

// What a change decides.
enum class FileChange {
    Write,  // the new contents replace the file
    Keep,   // the file stays as it is, and the update succeeds
    Refuse, // the file stays as it is, and the update fails
};

// Makes the whole new contents (`*contents`, empty when called) from the current file.
using FileChanger = std::function<FileChange(const CurrentFile& current, std::string* contents)>;

// Reads `path`, lets `change` decide its new contents and writes them, all under the lock of the
// file's writers, so that no other writer's change comes in between. A file larger than
// `largest` bytes is not read (EFBIG). When the lock cannot be had (a folder that may not be
// written), the file is read without it: a change that keeps the file succeeds, one that would
// write it fails. True when the file was written or kept; false, with errno set (ECANCELED when
// the change refused), otherwise, the file then as it was. `result`, when given, receives the
// status of the file as the update left it.
SUITE_EXPORT bool UpdateFileContents(const std::string& path, const FileChanger& change,
                                     size_t largest = static_cast<size_t>(-1),
                                     struct stat* result = nullptr);

// The steps of a write, in their order, for tests that pause or kill a writer between two of them.
enum class WriteStep {
    WillClear, // something that cannot be locked stands under the temporary name: about to wait
               // for the lock that allows removing it
    Clearing,  // that lock held, the thing still there: about to remove it
    Locked,    // the temporary file made and locked
    Written,   // the new contents written
    Flushed,   // ... and flushed to the disk
    Renamed,   // the temporary file renamed over the file (the folder not yet flushed)
};

// Called at each step of every write of the process; none when null (the default).
using WriteStepHook = void (*)(WriteStep step);
SUITE_EXPORT void SetWriteStepHook(WriteStepHook hook);

} // namespace platform
