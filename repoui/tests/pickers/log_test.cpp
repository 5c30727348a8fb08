// The repository log dialog and the event log at the desk on the seeded repository: switching
// the trace, archiving it into a new archive file whose header is checked byte for byte, a short
// archive refused with the library's reason, the path remembered on OK only; the event log's
// heading, its numbered messages with blanks for control characters, and its size texts.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "fixture.h"
#include "objmodel/qvapi.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/log_dialogs.h"
#include "repoui/log_ids.h"

namespace pickertest {
namespace {

class LogDialogsTest : public PickersTest {};

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

uint32_t Le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

TEST(ArchiveSizeText, ByMagnitude) {
    for (const auto& [size, text] :
         {std::make_pair(9999ul, "9999"), std::make_pair(10000ul, "10.0KB"),
          std::make_pair(1000000ul, "1.00MB")})
        EXPECT_EQ(QVArchiveSizeText(size), text) << size;
}

TEST_P(LogDialogsTest, TraceIsSwitchedArchivedAndTheFileRemembered) {
    CWinApp* app = AfxGetApp();
    app->WriteProfileString("object manager", "log archive file", "");
    const std::string path = "/tmp/qvlog_" + std::to_string(getpid()) + "_" + GetParam() + ".qva";
    std::remove(path.c_str());
    std::string status, archiveStatus;
    desk::QueueAnswers({IDOK});
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        EXPECT_EQ(desk::TextOf(::GetDlgItem(event.hwnd, IDC_QVLOG_GROUP)), "Quorvant Main ");
        EXPECT_EQ(desk::TextOf(::GetDlgItem(event.hwnd, IDC_QVLOG_ARCHIVE_GROUP)),
                  "No archive file");
        desk::Click(::GetDlgItem(event.hwnd, IDC_QVLOG_THIS_SESSION));
        // Traced from now on: an open and a close of a diagram.
        HQVOBJ h = 0;
        QVObjectAllocateClosed(IdOf("stock"), repository_, &h);
        QVObjectOpen(h, QV_OPEN_READWRITE);
        QVObjectClose(h);
        QVObjectDrop(h);
        desk::Click(::GetDlgItem(event.hwnd, IDC_QVLOG_THIS_SESSION));
        desk::Click(::GetDlgItem(event.hwnd, IDC_QVLOG_THIS_SESSION));
        status = desk::TextOf(::GetDlgItem(event.hwnd, IDC_QVLOG_STATUS));
        ASSERT_TRUE(desk::Type(::GetDlgItem(event.hwnd, IDC_QVLOG_ARCHIVE_FILE), path));
        desk::Click(::GetDlgItem(event.hwnd, IDC_QVLOG_ARCHIVE));
        archiveStatus = desk::TextOf(::GetDlgItem(event.hwnd, IDC_QVLOG_ARCHIVE_STATUS));
        if (!platform::SaveWindowPng(event.hwnd, PngName("log", GetParam()).c_str())) ADD_FAILURE();
        desk::Click(::GetDlgItem(event.hwnd, IDOK));
    });
    const std::string session = Id(QVSessionId(repository_));
    QVCllbckLogDlg(nullptr);
    EXPECT_EQ(status.rfind("Log entries: ", 0), 0u) << status;
    EXPECT_EQ(Rows("SELECT trace_on FROM qv_session WHERE session_id = " + session), "1");
    ASSERT_FALSE(desk::MessageBoxes().empty());
    EXPECT_NE(desk::MessageBoxes().back().text.find("does not exist. Create it?"),
              std::string::npos);
    // The file: a header naming the repository and the archived entries.
    const std::string bytes = FileBytes(path);
    ASSERT_GT(bytes.size(), 289u);
    EXPECT_EQ(bytes.substr(0, 5), std::string("rqx*\0", 5));
    std::string name(256, '\0');
    name.replace(0, 4, "Main");
    EXPECT_EQ(bytes.substr(9, 256), name);
    EXPECT_GE(Le32(bytes, 265), 2u);
    EXPECT_EQ(Le32(bytes, 269), bytes.size());
    EXPECT_EQ(Le32(bytes, 273), 0u);
    EXPECT_EQ(Le32(bytes, 277), 0u);
    EXPECT_NE(bytes.find(std::string("\x04\x00", 2) + "Open"), std::string::npos);
    EXPECT_NE(bytes.find(std::string("\x05\x00", 2) + "Close"), std::string::npos);
    EXPECT_EQ(archiveStatus.rfind("Size: " + QVArchiveSizeText(bytes.size()) +
                                      "\r\nEntries: " + std::to_string(Le32(bytes, 265)),
                                  0),
              0u)
        << archiveStatus;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_trace WHERE operation = 'Open'"), "0");
    EXPECT_EQ(std::string(app->GetProfileString("object manager", "log archive file", "")), path);

    // A short file: nothing shown, and archiving into it says why it is refused; Cancel keeps
    // the remembered path.
    const std::string shortFile = path + ".short";
    std::ofstream(shortFile, std::ios::binary) << bytes.substr(0, 288);
    std::string group, shortStatus, typed;
    {
        // Something to archive (this session is still traced).
        HQVOBJ h = 0;
        QVObjectAllocateClosed(IdOf("stock"), repository_, &h);
        QVObjectOpen(h, QV_OPEN_READWRITE);
        QVObjectClose(h);
        QVObjectDrop(h);
    }
    desk::QueueAnswers({IDOK});
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        const HWND combo = ::GetDlgItem(event.hwnd, IDC_QVLOG_ARCHIVE_FILE);
        ASSERT_TRUE(desk::Type(combo, shortFile));
        typed = desk::TextOf(combo);
        desk::Click(::GetDlgItem(event.hwnd, IDC_QVLOG_ARCHIVE));
        group = desk::TextOf(::GetDlgItem(event.hwnd, IDC_QVLOG_ARCHIVE_GROUP));
        desk::Click(::GetDlgItem(event.hwnd, IDCANCEL));
    });
    QVCllbckLogDlg(nullptr);
    ASSERT_FALSE(desk::MessageBoxes().empty());
    EXPECT_NE(desk::MessageBoxes().back().text.find("fewer than"), std::string::npos)
        << desk::MessageBoxes().back().text;
    EXPECT_EQ(typed, shortFile);
    EXPECT_EQ(FileBytes(shortFile), bytes.substr(0, 288));
    EXPECT_EQ(std::string(app->GetProfileString("object manager", "log archive file", "")), path);
    std::remove(shortFile.c_str());
    std::remove(path.c_str());
}

TEST_P(LogDialogsTest, EventLogListsTheOperationsMessages) {
    // Two messages of the library: failures naming files whose names hold a tab.
    const int first = QVGetMessageCount() + 1;
    EXPECT_NE(QVTraceArchive(repository_, "/nonexistent\tfolder/a.qva"), 0);
    const std::string shortFile = "/tmp/qvlog_short\t" + std::to_string(getpid());
    std::ofstream(shortFile, std::ios::binary) << "rqx";
    EXPECT_NE(QVArchiveStatus(repository_, shortFile.c_str(), nullptr), 0);
    std::remove(shortFile.c_str());
    const int last = QVGetMessageCount();
    ASSERT_EQ(last, first + 1);
    std::string title, heading, messages;
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        title = desk::TextOf(event.hwnd);
        heading = desk::TextOf(::GetDlgItem(event.hwnd, IDC_QVEVENT_HEADING));
        messages = desk::TextOf(::GetDlgItem(event.hwnd, IDC_QVEVENT_MESSAGES));
        desk::Click(::GetDlgItem(event.hwnd, IDOK));
    });
    QVCllbckDoEventLog(static_cast<unsigned long>(first), static_cast<unsigned long>(last + 5),
                       "Archive", nullptr, 36);
    EXPECT_EQ(title, "Quorvant Messages - Archive");
    EXPECT_EQ(heading, "The Archive operation failed.\nThe following messages were received:");
    std::string one = QVGetMessageText(first), two = QVGetMessageText(last);
    for (std::string* s : {&one, &two})
        for (char& c : *s)
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    EXPECT_EQ(messages,
              std::to_string(first) + ": " + one + "\r\n" + std::to_string(last) + ": " + two);
    EXPECT_EQ(messages.find('\t'), std::string::npos);
    // A first number above the last lists nothing; the outcome is still said.
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        heading = desk::TextOf(::GetDlgItem(event.hwnd, IDC_QVEVENT_HEADING));
        messages = desk::TextOf(::GetDlgItem(event.hwnd, IDC_QVEVENT_MESSAGES));
        desk::Close(event.hwnd);
    });
    QVCllbckDoEventLog(static_cast<unsigned long>(last), static_cast<unsigned long>(first), "Save",
                       nullptr, 0);
    EXPECT_EQ(heading, "The Save operation succeeded.\nThe following messages were received:");
    EXPECT_EQ(messages, "");
}

INSTANTIATE_TEST_SUITE_P(Servers, LogDialogsTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
