// Replacing a target file by its temporary file.
#include "exchange/replace_file.h"

#include <string>

#include "exchange/message_ids.h"
#include "exchange/messages.h"
#include "platform/win/file_replace.h"
#include "platform/win/fileops.h"
#include "platform/win/msgbox.h"

namespace exchange {
namespace {

constexpr UINT kCopyBlock = 8192;

bool Renamed(HWND owner, const char* temporary, const char* target) {
    // The data takes the target's permission bits (a new target's: 0666 less the umask), taken
    // before the target goes. Should they not be set, the data is put in place all the same.
    platform::GiveReplacementMode(temporary, target);
    if (!DeleteFileA(target) && GetLastError() == ERROR_ACCESS_DENIED)
        ShowMessage(owner, IDS_CANNOT_DELETE, target);
    if (MoveFileA(temporary, target)) return true;
    std::string reason;
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        reason = LoadText(IDS_REASON_NOT_FOUND);
        break;
    case ERROR_ACCESS_DENIED:
        reason = LoadText(IDS_REASON_PERMISSION);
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
    const HFILE in = _lopen(temporary, OF_READ);
    if (in == HFILE_ERROR) {
        ShowMessage(owner, IDS_CANNOT_OPEN_TEMPORARY, temporary);
        return false;
    }
    const HFILE out = _lcreat(target, 0);
    if (out == HFILE_ERROR) {
        _lclose(in);
        ShowMessage(owner, IDS_CANNOT_OPEN_TARGET, target);
        return false;
    }
    bool ok = true;
    char block[kCopyBlock];
    for (;;) {
        const UINT got = _lread(in, block, kCopyBlock);
        if (got == static_cast<UINT>(HFILE_ERROR)) {
            ShowMessage(owner, IDS_READ_ERROR, temporary);
            ok = false;
            break;
        }
        if (got > 0 && _lwrite(out, block, got) != got) {
            ShowMessage(owner, IDS_WRITE_ERROR, temporary);
            ok = false;
            break;
        }
        if (got < kCopyBlock) break;
    }
    _lclose(in);
    _lclose(out);
    return ok;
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
