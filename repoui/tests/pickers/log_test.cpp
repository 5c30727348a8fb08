// The repository log dialog and the event log at the desk on the seeded repository: switching
// the trace, archiving it into a new archive file whose header is checked byte for byte, a short
// archive refused with the library's reason, the path remembered on OK only, the status texts
// whole in their boxes; the event log's heading, its numbered messages with blanks for control
// characters, and its size texts.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <ctime>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "fixture.h"
#include "objmodel/qvapi.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/log_dialogs.h"
#include "repoui/log_ids.h"
#include "uibase/utility.h"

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

// What a status text needs of its static when drawn as the static draws it (words wrapped at
// its width), and the widest of the given lines, both in the static's font.
struct TextFit {
    RECT box{};   // the static's client rectangle
    RECT needs{}; // the rectangle the text takes
    int lineHeight = 0;
    int widest = 0;
    std::string widestLine;
};

TextFit Measure(HWND control, const std::vector<std::string>& lines) {
    TextFit fit;
    ::GetClientRect(control, &fit.box);
    const std::string text = desk::TextOf(control);
    const HDC dc = ::GetDC(control);
    const HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0)));
    fit.needs = fit.box;
    ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &fit.needs,
                DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_CALCRECT);
    RECT one = fit.box;
    fit.lineHeight = ::DrawTextA(dc, "X", 1, &one, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    for (const std::string& line : lines) {
        SIZE size{};
        ::GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &size);
        if (size.cx > fit.widest) fit.widest = static_cast<int>(size.cx), fit.widestLine = line;
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return fit;
}

// Every date line a status can show: each day of two years (a leap year among them) at the
// hours whose texts are widest.
std::vector<std::string> DateLines() {
    std::vector<std::string> lines;
    for (int day = 0; day < 365 + 366; ++day)
        for (int hour : {0, 10, 11, 12, 22, 23}) {
            struct tm t {};
            t.tm_year = 127;
            t.tm_mday = 1 + day;
            t.tm_hour = hour;
            t.tm_min = 58;
            t.tm_isdst = -1;
            mktime(&t);
            char printed[128] = {};
            HNPrintTime(printed, &t, 1);
            lines.push_back(std::string("First entry: ") + printed);
            lines.push_back(std::string("Last entry: ") + printed);
        }
    return lines;
}

std::string Header(const std::string& repository, int32_t entries, uint32_t size, time_t first,
                   time_t last) {
    std::string header(289, '\0');
    header.replace(0, 4, "rqx*");
    header.replace(9, repository.size(), repository);
    const auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    };
    put(5, static_cast<uint32_t>(first));
    put(265, static_cast<uint32_t>(entries));
    put(269, size);
    put(281, static_cast<uint32_t>(first));
    put(285, static_cast<uint32_t>(last));
    return header;
}

time_t LocalTime(int year, int month, int day, int hour, int minute) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return mktime(&t);
}

// The log status and the archive status hold their texts whole: no line wraps and none falls
// below the status's box, with the trace's entries and an archive whose dates are the widest a
// date can be ("12:58 AM Wednesday, September 16, 2026").
TEST_P(LogDialogsTest, TheStatusTextsFitTheirBoxes) {
    const std::string path =
        "/tmp/qvlog_fit_" + std::to_string(getpid()) + "_" + GetParam() + ".qva";
    std::ofstream(path, std::ios::binary) << Header(
        "Main", 123456, 4294967295u, LocalTime(2026, 9, 16, 0, 58), LocalTime(2026, 9, 30, 12, 58));
    AfxGetApp()->WriteProfileString("object manager", "log archive file", path.c_str());
    const std::vector<std::string> dates = DateLines();
    std::string status, archiveStatus;
    TextFit trace, archive;
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        // Entries in the trace: an open and a close of a diagram while this session is traced.
        desk::Click(::GetDlgItem(event.hwnd, IDC_QVLOG_THIS_SESSION));
        HQVOBJ h = 0;
        QVObjectAllocateClosed(IdOf("stock"), repository_, &h);
        QVObjectOpen(h, QV_OPEN_READWRITE);
        QVObjectClose(h);
        QVObjectDrop(h);
        desk::Click(::GetDlgItem(event.hwnd, IDC_QVLOG_THIS_SESSION));
        desk::Click(::GetDlgItem(event.hwnd, IDC_QVLOG_THIS_SESSION));
        status = desk::TextOf(::GetDlgItem(event.hwnd, IDC_QVLOG_STATUS));
        archiveStatus = desk::TextOf(::GetDlgItem(event.hwnd, IDC_QVLOG_ARCHIVE_STATUS));
        trace = Measure(::GetDlgItem(event.hwnd, IDC_QVLOG_STATUS), dates);
        archive = Measure(::GetDlgItem(event.hwnd, IDC_QVLOG_ARCHIVE_STATUS), dates);
        if (!platform::SaveWindowPng(event.hwnd, PngName("log_fit", GetParam()).c_str()))
            ADD_FAILURE();
        desk::Click(::GetDlgItem(event.hwnd, IDCANCEL));
    });
    QVCllbckLogDlg(nullptr);
    std::remove(path.c_str());
    EXPECT_NE(status.find("First entry: "), std::string::npos) << status;
    EXPECT_EQ(archiveStatus, "Size: 4294.97MB\r\nEntries: 123456\r\n"
                             "First entry: 12:58 AM Wednesday, September 16, 2026\r\n"
                             "Last entry: 12:58 PM Wednesday, September 30, 2026");
    for (const auto& [name, fit, lines] :
         {std::make_tuple("log status", trace, 3), std::make_tuple("archive status", archive, 4)}) {
        SCOPED_TRACE(name);
        // As many lines as the text has: none wrapped.
        EXPECT_GT(fit.lineHeight, 0);
        EXPECT_EQ(fit.needs.bottom - fit.needs.top, lines * fit.lineHeight);
        EXPECT_LE(fit.needs.right, fit.box.right);
        EXPECT_LE(fit.needs.bottom, fit.box.bottom);
        EXPECT_LE(fit.widest, fit.box.right) << fit.widestLine;
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, LogDialogsTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
