// The save dialog of a form file.
#include "formbuilder/form_file_dialog.h"

#include <cstring>
#include <vector>

#include "platform/win/commdlg.h"

namespace {

// A first buffer that holds any path the system takes; a longer choice is asked for again with
// the size the dialog reports.
constexpr DWORD kFirstBufferSize = 4096;
constexpr char kPattern[] = "*.frm";

} // namespace

int AskForFormFile(CString& path, CString& title, const char* dialogTitle, HWND owner) {
    static const char kFilter[] = "VB Form Files(*.frm)\0*.frm\0";
    for (DWORD size = kFirstBufferSize;;) {
        std::vector<char> file(size, '\0');
        std::vector<char> name(size, '\0');
        std::memcpy(file.data(), kPattern, sizeof kPattern);
        OPENFILENAMEA record{};
        record.lStructSize = sizeof record;
        record.hwndOwner = owner;
        record.lpstrFilter = kFilter;
        record.nFilterIndex = 1;
        record.lpstrFile = file.data();
        record.nMaxFile = size;
        record.lpstrFileTitle = name.data();
        record.nMaxFileTitle = size;
        record.lpstrTitle = dialogTitle;
        record.Flags = FORM_FILE_DIALOG_FLAGS;
        record.lpstrDefExt = "frm";
        if (GetSaveFileNameA(&record)) {
            path = file.data();
            title = name.data();
            return 1;
        }
        // A path longer than the buffer is no cancel: the dialog tells the size it needs in the
        // buffer's first two bytes, and is shown again with room for it.
        if (CommDlgExtendedError() != FNERR_BUFFERTOOSMALL) return 0;
        const DWORD needed = static_cast<unsigned char>(file[0]) |
                             (static_cast<DWORD>(static_cast<unsigned char>(file[1])) << 8);
        size = needed > size ? needed : size * 2;
    }
}
