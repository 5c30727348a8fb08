// Replacing a target file by its temporary file.
#include "exchange/replace_file.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "exchange/message_ids.h"
#include "exchange/messages.h"
#include "platform/win/file_replace.h"
#include "platform/win/fileops.h"
#include "platform/win/msgbox.h"

namespace exchange {
namespace {

constexpr UINT kCopyBlock = 8192;

// Copies the open file `in` into `out` in blocks. False, with the message id of what failed in
// `*failed` (and errno set for the writer), when a read or a write fails.
bool CopyBlocks(HFILE in, int out, UINT* failed) {
    char block[kCopyBlock];
    for (;;) {
        const UINT got = _lread(in, block, kCopyBlock);
        if (got == static_cast<UINT>(HFILE_ERROR)) {
            *failed = IDS_READ_ERROR;
            errno = EIO;
            return false;
        }
        for (UINT done = 0; done < got;) {
            const ssize_t n = ::write(out, block + done, got - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                *failed = IDS_WRITE_ERROR;
                if (n == 0) errno = EIO;
                return false;
            }
            done += static_cast<UINT>(n);
        }
        if (got < kCopyBlock) return true;
    }
}

// Puts the temporary file's bytes in the target's place through the platform's writer, so that
// the target is the old file or the new one whole at every moment (a link is written through,
// the mode and ACL kept). False, with errno set, when it could not; `*failed` then names the
// step: the temporary file's open (10005), the writer's start (10006), a read (10007), or a
// write or the writer's end (10008).
bool ReplacedFrom(const char* temporary, const char* target, UINT* failed) {
    const HFILE in = _lopen(temporary, OF_READ);
    if (in == HFILE_ERROR) {
        *failed = IDS_CANNOT_OPEN_TEMPORARY;
        return false;
    }
    *failed = IDS_CANNOT_OPEN_TARGET;
    const bool ok = platform::ReplaceFileWith(target, [&](int out) {
        *failed = IDS_WRITE_ERROR;
        return CopyBlocks(in, out, failed);
    });
    const int error = errno;
    _lclose(in);
    errno = error;
    return ok;
}

// The normal case, then the temporary file is deleted. A replacement refused for lack of
// permission, or blocked by something that is no file in the target's place, shows first that
// the target could not be deleted, then why the data could not be put in its place.
bool Renamed(HWND owner, const char* temporary, const char* target) {
    UINT failed = 0;
    if (ReplacedFrom(temporary, target, &failed)) {
        DeleteFileA(temporary);
        return true;
    }
    std::string reason;
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
        reason = LoadText(IDS_REASON_NOT_FOUND);
        break;
    case EACCES:
    case EPERM:
        ShowMessage(owner, IDS_CANNOT_DELETE, target);
        reason = LoadText(IDS_REASON_PERMISSION);
        break;
    case EISDIR:
    case EEXIST:
        // A folder or something else that is no file stands in the target's place.
        ShowMessage(owner, IDS_CANNOT_DELETE, target);
        break;
    default:
        break;
    }
    reason += ' ';
    const std::string text =
        OrderedMessage(IDS_CANNOT_RENAME, temporary, target, reason.c_str(), temporary);
    const std::string caption = LoadText(IDS_CAPTION);
    CentredMessageBox(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool Copied(HWND owner, const char* temporary, const char* target) {
    UINT failed = 0;
    if (ReplacedFrom(temporary, target, &failed)) return true;
    ShowMessage(owner, failed, failed == IDS_CANNOT_OPEN_TARGET ? target : temporary);
    return false;
}

} // namespace

int ReplaceTargetFile(HWND owner, const char* temporary, const char* target) {
    if (!temporary || !target) return -1;
    OFSTRUCT info;
    if (OpenFile(temporary, &info, OF_EXIST) != HFILE_ERROR)
        return Renamed(owner, temporary, target) ? 0 : -1;
    if (Copied(owner, temporary, target)) return 0;
    ShowMessage(owner, IDS_SAVED_AS, temporary);
    return -1;
}

} // namespace exchange
