// WinHelp. No help viewer runs on this system: every request goes to the desk, which records it
// (desk::HelpRequests). A request that would show the help file tells the person when the file
// cannot be found, as the help viewer does when its file is missing: one message box, owned by
// the calling window (or by the dialog that is open over it, which is where the person is),
// naming the file. A file that is there shows nothing more.
#include <sys/stat.h>

#include <string>

#include "platform/desk/desk.h"
#include "platform/win/filesearch.h"
#include "platform/win/msgbox.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

// The requests that show nothing of the file: closing the viewer and placing its windows.
bool ShowsTheFile(UINT command) {
    return command != HELP_QUIT && command != HELP_SETPOPUP_POS && command != HELP_SETWINPOS;
}

// "file>window" names a window of the help file; the file is what comes before the '>'.
std::string FileOf(const std::string& name) {
    return name.substr(0, name.find('>'));
}

// A bare name is looked for as OpenFile looks for one; a path must name a file.
bool HelpFileFound(const std::string& file) {
    if (platform::IsBareFileName(file.c_str())) return !platform::SearchFileOnPath(file).empty();
    struct stat st {};
    return stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace
} // namespace platform::win

using namespace platform::win;

extern "C" {

BOOL WinHelpA(HWND hwnd, LPCSTR helpFile, UINT command, ULONG_PTR data) {
    desk::HelpRequest request;
    request.hwnd = hwnd;
    request.file = helpFile ? helpFile : "";
    request.command = command;
    request.data = data;
    if ((command == HELP_KEY || command == HELP_PARTIALKEY || command == HELP_COMMAND) && data)
        request.key = reinterpret_cast<const char*>(data);
    desk::RecordHelp(request);
    const std::string file = FileOf(request.file);
    if (ShowsTheFile(command) && !file.empty() && !HelpFileFound(file)) {
        const std::string text = "Cannot find the help file \"" + file + "\".";
        MessageBoxA(hwnd, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
    }
    return TRUE;
}
}
