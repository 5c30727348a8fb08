// Feeds arbitrary files to the repository log dialog (CLogDlg, through QVCllbckLogDlg at the
// desk) as the log archive file its profile remembers: the dialog reads the file's 289-byte
// header and shows its size, entry count and period. Whatever the file holds, the dialog:
// - names the file in its archive group;
// - shows nothing for a file shorter than a header;
// - else shows the header's size (as QVArchiveSizeText says it) and entry count, and a period
//   only when the header gives a first entry's time;
// - ends when cancelled, without undefined behaviour or a leak.
// No repository is connected; the profile lives in the target's scratch folder.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/desk/desk.h"
#include "platform/mfc/mfc.h"
#include "platform/win/profile.h"
#include "platform/win/windows.h"
#include "repoui/log_dialogs.h"
#include "repoui/log_ids.h"

extern "C" void QVCllbckLogDlg(CWnd* parent);

namespace {

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_log_archive", what);
}

uint32_t Le32(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

CWinApp& App() {
    static CWinApp* app = [] {
        platform::SetWindowsDirectory(fuzz::ScratchFolder("fuzz_log_archive."));
        return new CWinApp("fuzz_log_archive");
    }();
    return *app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (64u << 10)) return 0;
    CWinApp& app = App();
    desk::Reset();
    desk::SetQuiet(true);
    const std::string path = fuzz::ScratchFolder("fuzz_log_archive.") + "archive.qva";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    app.WriteProfileString("object manager", "log archive file", path.c_str());

    std::string group, status;
    bool shown = false;
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        shown = true;
        group = desk::TextOf(::GetDlgItem(event.hwnd, IDC_QVLOG_ARCHIVE_GROUP));
        status = desk::TextOf(::GetDlgItem(event.hwnd, IDC_QVLOG_ARCHIVE_STATUS));
        desk::Click(::GetDlgItem(event.hwnd, IDCANCEL));
    });
    QVCllbckLogDlg(nullptr);
    Check(shown, "the dialog did not open");
    Check(group == path, "the archive group does not name the file");
    if (size < 289) {
        Check(status.empty(), "a file shorter than a header shows a status");
        return 0;
    }
    const std::string figures = "Size: " + QVArchiveSizeText(Le32(data + 269)) + "\r\nEntries: " +
                                std::to_string(static_cast<int32_t>(Le32(data + 265))) +
                                "\r\nFirst entry: ";
    Check(status.compare(0, figures.size(), figures) == 0,
          "the status shows other figures than the header's");
    if (Le32(data + 281) == 0)
        Check(status == figures + "\r\nLast entry: ", "a header without a period shows one");
    else
        Check(status.size() > figures.size() + std::strlen("\r\nLast entry: ") + 1,
              "a header's period is not shown");
    return 0;
}
