// The repository log dialog and the event log (log_dialogs.h).
#include "repoui/log_dialogs.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>
#include <filesystem>

#include "objmodel/qvapi.h"
#include "repoui/log_ids.h"
#include "repoui/qv_base_app.h"
#include "uibase/utility.h"

namespace {

constexpr const char kSection[] = "object manager";
constexpr const char kArchiveKey[] = "log archive file";
constexpr const char kPositionKey[] = "event log position";
// Equals the size of CLogDlg::m_header. As used below, the magic is at 0, the creation time at 5,
// the repository name at 9, the entry count at 265, the archive size at 269 and the first and last
// entry times at 281 and 285, so the header ends at 285 + 4 = 289.
constexpr size_t kHeaderSize = 289;

// Bytes are widened before the shift so that a top byte of 0x80 or more does not reach the sign
// bit of an int. The bytes 10 27 00 00 give 0x2710, which is 10000, on any host byte order.
uint32_t Le32(const unsigned char* b) {
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

void PutLe32(unsigned char* b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * i));
}

CString PrintTime(const struct tm* when) {
    char buffer[128] = {};
    HNPrintTime(buffer, when, 1);
    return buffer;
}

// The stored value is read as signed, so 0xFFFFFFFF means one second before 1970, and is printed
// in local time.
CString PrintStoredTime(uint32_t seconds) {
    const time_t t = static_cast<time_t>(static_cast<int32_t>(seconds));
    struct tm local {};
    localtime_r(&t, &local);
    return PrintTime(&local);
}

// Without an application object the result is 0 as well, so ShowTraceStatus shows that case as no
// connection.
HQVOBJ CurrentRepository() {
    CQVBaseApp* app = QVGetBaseApp();
    return app ? app->GetCurrentRepository() : 0;
}

} // namespace

// Units are decimal and the limits are tested before rounding: 9999 stays "9999", 10000 becomes
// "10.0KB", 999999 becomes "1000.0KB" and 1000000 becomes "1.00MB".
std::string QVArchiveSizeText(unsigned long size) {
    char buffer[64];
    if (size < 10000)
        std::snprintf(buffer, sizeof buffer, "%lu", size);
    else if (size < 1000000)
        std::snprintf(buffer, sizeof buffer, "%.1fKB", size * 0.001);
    else
        std::snprintf(buffer, sizeof buffer, "%.2fMB", size * 0.000001);
    return buffer;
}

// ---- CLogDlg
// --------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CLogDlg, CQVDialog)
ON_CBN_EDITCHANGE(IDC_QVLOG_ARCHIVE_FILE, OnArchiveFileEdit)
ON_BN_CLICKED(IDC_QVLOG_ARCHIVE, OnArchive)
ON_BN_CLICKED(IDC_QVLOG_PURGE, OnPurge)
ON_BN_CLICKED(IDC_QVLOG_THIS_SESSION, OnLogThisSession)
ON_BN_CLICKED(IDC_QVLOG_ALL_SESSIONS, OnLogAllSessions)
ON_BN_CLICKED(IDOK, OnOK)
ON_BN_CLICKED(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CLogDlg::CLogDlg(CWnd* pParentWnd) : CQVDialog(IDD_QV_LOG, pParentWnd, 3) {}

CLogDlg::~CLogDlg() = default;

BOOL CLogDlg::OnInitDialog() {
    // The dialog base's own initialisation is not run: the template holds no placeholder.
    CWinApp* winApp = AfxGetApp();
    m_strArchiveFile = winApp ? winApp->GetProfileString(kSection, kArchiveKey, "") : CString();
    // Filled before the status calls below, because UpdateArchiveButton reads the name back from
    // the control.
    SetDlgItemText(IDC_QVLOG_ARCHIVE_FILE, m_strArchiveFile);
    if (CQVBaseApp* app = QVGetBaseApp())
        if (CWnd* combo = GetDlgItem(IDC_QVLOG_ARCHIVE_FILE)) combo->SetFont(&app->m_fontNormal);
    // A remembered path counts as accepted at first; ShowArchiveStatus, which must therefore run
    // later, withdraws that when the file cannot be opened.
    m_bArchiveAccepted = m_strArchiveFile.IsEmpty() ? 0 : 1;
    ShowTraceStatus();
    ShowArchiveStatus();
    return TRUE;
}

// Queries the trace and redraws its half of the dialog. It also carries the logging switches: the
// check box handlers store 0 or 1 in the two flags and call this, QVTraceStatus gets the flags by
// address, and the boxes are then set from what they hold after the call. Both start at -1, a
// value the handlers do not store.
void CLogDlg::ShowTraceStatus() {
    CQVBaseApp* app = QVGetBaseApp();
    if (CWnd* status = GetDlgItem(IDC_QVLOG_STATUS); status && app)
        status->SetFont(&app->m_fontNormal);
    const HQVOBJ repository = CurrentRepository();
    if (repository) {
        CString title;
        AfxFormatString1(title, IDS_QV_LOG_REPOSITORY, QVObjectName(repository));
        SetDlgItemText(IDC_QVLOG_GROUP, title);
        struct tm first {
        }, last{};
        unsigned long count = 0;
        QVTraceStatus(repository, &count, &first, &last, &m_logThisSession, &m_logAllSessions);
        m_entryCount = count;
        CString from, to;
        // An empty trace has no period, so both times stay blank instead of printing a zeroed tm.
        if (count) {
            from = PrintTime(&first);
            to = PrintTime(&last);
        }
        CString format, text;
        format.LoadString(IDS_QV_LOG_STATUS);
        text.Format(format, static_cast<long>(count), static_cast<const char*>(from),
                    static_cast<const char*>(to));
        SetDlgItemText(IDC_QVLOG_STATUS, text);
        if (CWnd* purge = GetDlgItem(IDC_QVLOG_PURGE)) purge->EnableWindow(count != 0);
        CheckDlgButton(IDC_QVLOG_THIS_SESSION, m_logThisSession > 0 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_QVLOG_ALL_SESSIONS, m_logAllSessions > 0 ? BST_CHECKED : BST_UNCHECKED);
    } else {
        CString title;
        title.LoadString(IDS_QV_LOG_NO_CONNECTION);
        SetDlgItemText(IDC_QVLOG_GROUP, title);
        if (CWnd* purge = GetDlgItem(IDC_QVLOG_PURGE)) purge->EnableWindow(FALSE);
    }
    // Must follow the query, since the button depends on the m_entryCount set there.
    UpdateArchiveButton();
    if (repository) QVObjectEnableValidation(m_logThisSession);
}

// Reads the header of m_strArchiveFile from disk again and shows it. A file that opens but is
// shorter than the header stays selected with a blank status line; one that cannot be opened is
// dropped and loses its acceptance, while the text in the edit remains for another attempt.
void CLogDlg::ShowArchiveStatus() {
    if (CQVBaseApp* app = QVGetBaseApp())
        if (CWnd* status = GetDlgItem(IDC_QVLOG_ARCHIVE_STATUS))
            status->SetFont(&app->m_fontNormal);
    SetDlgItemText(IDC_QVLOG_ARCHIVE_STATUS, "");
    std::memset(m_header, 0, sizeof m_header);
    bool shown = false;
    if (!m_strArchiveFile.IsEmpty()) {
        SetDlgItemText(IDC_QVLOG_ARCHIVE_GROUP, m_strArchiveFile);
        std::ifstream in(static_cast<const char*>(m_strArchiveFile), std::ios::binary);
        std::error_code ec;
        const auto size =
            std::filesystem::file_size(static_cast<const char*>(m_strArchiveFile), ec);
        if (in && !ec) {
            shown = true;
            // The size is tested first, so a short file is not read at all and m_header stays
            // zeroed.
            if (size >= kHeaderSize && in.read(reinterpret_cast<char*>(m_header), kHeaderSize)) {
                const unsigned long archiveSize = Le32(m_header + 269);
                const long entries = static_cast<long>(static_cast<int32_t>(Le32(m_header + 265)));
                const uint32_t firstTime = Le32(m_header + 281);
                CString from, to;
                // Zero stands for no entries yet, as in a header just made by ValidateArchiveFile;
                // the period is then left blank.
                if (firstTime) {
                    from = PrintStoredTime(firstTime);
                    to = PrintStoredTime(Le32(m_header + 285));
                }
                CString format, text;
                format.LoadString(IDS_QV_LOG_ARCHIVE_STATUS);
                // The temporary string lives until the end of this statement, so its pointer stays
                // valid for the whole Format call.
                text.Format(format, QVArchiveSizeText(archiveSize).c_str(), entries,
                            static_cast<const char*>(from), static_cast<const char*>(to));
                SetDlgItemText(IDC_QVLOG_ARCHIVE_STATUS, text);
                UpdateArchiveButton();
            }
        }
    }
    if (!shown) {
        m_strArchiveFile.Empty();
        CString title;
        title.LoadString(IDS_QV_LOG_NO_ARCHIVE);
        SetDlgItemText(IDC_QVLOG_ARCHIVE_GROUP, title);
        m_bArchiveAccepted = 0;
        UpdateArchiveButton();
    }
}

// Acceptance is not required here: a name not yet checked still enables the button, and OnArchive
// validates it on the click.
void CLogDlg::UpdateArchiveButton() {
    CString text;
    GetDlgItemText(IDC_QVLOG_ARCHIVE_FILE, text);
    if (CWnd* archive = GetDlgItem(IDC_QVLOG_ARCHIVE))
        archive->EnableWindow(m_entryCount > 0 && !text.IsEmpty());
}

void CLogDlg::OnArchiveFileEdit() {
    m_bArchiveAccepted = 0;
    UpdateArchiveButton();
}

// Turns the typed name into an accepted archive file. Returns 1 with m_strArchiveFile holding the
// full path, or 0 when the name is empty, refused or the user declines to create the file; on 0
// the earlier m_strArchiveFile is kept. An accepted name returns at once, so an edit has to clear
// m_bArchiveAccepted first.
int CLogDlg::ValidateArchiveFile() {
    if (m_bArchiveAccepted) return 1;
    CString text;
    GetDlgItemText(IDC_QVLOG_ARCHIVE_FILE, text);
    if (text.IsEmpty()) return 0;
    std::error_code ec;
    // A relative name is completed from the process's current directory.
    const std::filesystem::path full =
        std::filesystem::absolute(static_cast<const char*>(text), ec);
    if (ec || full.string().size() > 260) {
        CString message;
        AfxFormatString1(message, IDS_QV_LOG_ILLEGAL_NAME, text);
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        return 0;
    }
    // Collapses "." and ".." in the text alone, so /logs/old/../a.log becomes /logs/a.log. The
    // length limit above applies to the longer form.
    const std::string path = full.lexically_normal().string();
    const HQVOBJ repository = CurrentRepository();
    char header[kHeaderSize] = {};
    // Three outcomes: 0 takes the existing file, QV_FILE_MISSING offers to create it, and any
    // other code refuses it.
    const KDMRC rc = QVArchiveStatus(repository, path.c_str(), header);
    if (rc == QV_FILE_MISSING) {
        CString question;
        AfxFormatString1(question, IDS_QV_LOG_CREATE, path.c_str());
        if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return 0;
        // A new header: the magic, the creation time and the repository's name.
        unsigned char fresh[kHeaderSize] = {};
        // Five bytes are copied, the four characters and their terminator, which puts the next
        // field at offset 5.
        std::memcpy(fresh, "rqx*", 5);
        PutLe32(fresh + 5, static_cast<uint32_t>(std::time(nullptr)));
        const char* name = repository ? QVObjectName(repository) : "";
        // At most 255 bytes go to offsets 9 to 263. Byte 264 stays zero and ends even the longest
        // name just before the entry count at 265; the count, size and times also stay zero.
        std::strncpy(reinterpret_cast<char*>(fresh + 9), name ? name : "", 255);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (out) out.write(reinterpret_cast<const char*>(fresh), kHeaderSize);
        if (!out) {
            CString message;
            AfxFormatString1(message, IDS_QV_LOG_WRITE_ERROR, path.c_str());
            AfxMessageBox(message, MB_ICONEXCLAMATION);
            return 0;
        }
        std::memcpy(header, fresh, kHeaderSize);
    } else if (rc != 0) {
        // The library says why the file cannot be used (too short, damaged, another
        // repository's).
        const char* reason = QVGetMessageText(QVGetMessageCount());
        AfxMessageBox(reason ? reason : "", MB_ICONEXCLAMATION);
        return 0;
    }
    // Set before ShowArchiveStatus, which opens this path. The edit gets the same full path, so
    // the comparison in OnArchive finds no difference next time.
    m_strArchiveFile = path.c_str();
    SetDlgItemText(IDC_QVLOG_ARCHIVE_FILE, m_strArchiveFile);
    std::memcpy(m_header, header, kHeaderSize);
    ShowArchiveStatus();
    m_bArchiveAccepted = 1;
    return 1;
}

void CLogDlg::OnArchive() {
    // A text other than the accepted file's is an edit, whatever notified it.
    CString text;
    GetDlgItemText(IDC_QVLOG_ARCHIVE_FILE, text);
    if (text != m_strArchiveFile) m_bArchiveAccepted = 0;
    if (!m_bArchiveAccepted && !ValidateArchiveFile()) return;
    BeginWaitCursor();
    QVTraceArchive(CurrentRepository(), m_strArchiveFile);
    EndWaitCursor();
    // The archive header and the trace are both read again, so that the sizes, counts and buttons
    // reflect the state after the call.
    ShowArchiveStatus();
    ShowTraceStatus();
}

void CLogDlg::OnPurge() {
    CString question;
    question.LoadString(IDS_QV_LOG_PURGE);
    if (AfxMessageBox(question, MB_OKCANCEL) != IDOK) return;
    BeginWaitCursor();
    QVTracePurge(CurrentRepository());
    EndWaitCursor();
    // The archive file takes no part in a purge, so its half of the dialog is not read again.
    ShowTraceStatus();
}

// Stores the wish only; ShowTraceStatus passes it to the library and sets the box from the
// resulting flag.
void CLogDlg::OnLogThisSession() {
    m_logThisSession = IsDlgButtonChecked(IDC_QVLOG_THIS_SESSION) == BST_CHECKED ? 1 : 0;
    ShowTraceStatus();
}

void CLogDlg::OnLogAllSessions() {
    m_logAllSessions = IsDlgButtonChecked(IDC_QVLOG_ALL_SESSIONS) == BST_CHECKED ? 1 : 0;
    ShowTraceStatus();
}

void CLogDlg::OnOK() {
    // The path saved is the one last loaded or validated, not text merely typed. With no such file
    // the profile keeps its earlier entry.
    if (!m_strArchiveFile.IsEmpty())
        if (CWinApp* winApp = AfxGetApp())
            winApp->WriteProfileString(kSection, kArchiveKey, m_strArchiveFile);
    EndDialog(IDOK);
}

// Leaves the profile alone, but an archive, purge or logging switch already carried out is not
// undone.
void CLogDlg::OnCancel() {
    EndDialog(IDCANCEL);
}

// ---- CEventLogDlg
// ---------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CEventLogDlg, CQVDialog)
ON_WM_SIZE()
ON_BN_CLICKED(IDOK, OnOK)
END_MESSAGE_MAP()

CEventLogDlg::CEventLogDlg(unsigned long firstMessage, unsigned long lastMessage,
                           const char* operation, CWnd* pParentWnd, KDMRC result)
    : CQVDialog(IDD_QV_EVENT_LOG, pParentWnd, 3), m_firstMessage(firstMessage),
      m_lastMessage(lastMessage), m_operation(operation), m_result(result) {}

CEventLogDlg::~CEventLogDlg() = default;

BOOL CEventLogDlg::OnInitDialog() {
    const BOOL result = CQVDialog::OnInitDialog();
    if (!result) return result;
    // A null operation becomes an empty string, which leaves the title without its suffix.
    const CString operation = m_operation ? m_operation : "";
    CString title;
    title.LoadString(IDS_QV_EVENT_TITLE);
    if (!operation.IsEmpty()) title += " - " + operation;
    SetWindowText(title);
    CQVBaseApp* app = QVGetBaseApp();
    m_messages.SubclassDlgItem(IDC_QVEVENT_MESSAGES, this);
    m_heading.SubclassDlgItem(IDC_QVEVENT_HEADING, this);
    if (app) {
        m_messages.SetFont(&app->m_fontNormal);
        m_heading.SetFont(&app->m_fontBold);
    }
    CString outcome, heading;
    outcome.LoadString(m_result ? IDS_QV_EVENT_FAILED : IDS_QV_EVENT_SUCCEEDED);
    AfxFormatString2(heading, IDS_QV_EVENT_HEADING, operation, outcome);
    m_heading.SetWindowText(heading);

    // The margins are taken from the template's layout, so this must precede the move to the saved
    // rectangle. Both rectangles are in screen coordinates. With a client height of 300 and a list
    // from 40 to 250, m_verticalSpace is 50 + 40 = 90, and a client height of 500 later gives a
    // list 410 high.
    CRect client, list, ok;
    GetClientRect(&client);
    ClientToScreen(&client);
    m_messages.GetWindowRect(&list);
    m_leftMargin = list.left - client.left;
    m_topOffset = list.top - client.top;
    m_verticalSpace = (client.bottom - list.bottom) + (list.top - client.top);
    if (CWnd* button = GetDlgItem(IDOK)) {
        button->GetWindowRect(&ok);
        m_bottomMargin = client.bottom - ok.bottom;
    }

    if (CWinApp* winApp = AfxGetApp()) {
        CDWordArray numbers;
        HNIntArrayFromString(numbers, winApp->GetProfileString(kSection, kPositionKey, ""));
        // Anything but four numbers, such as the empty default of a first run, keeps the
        // template's position. The casts restore negative coordinates: a left edge of -8 is held
        // in the array as 4294967288.
        if (numbers.GetSize() == 4) {
            const RECT saved{static_cast<LONG>(static_cast<int32_t>(numbers[0])),
                             static_cast<LONG>(static_cast<int32_t>(numbers[1])),
                             static_cast<LONG>(static_cast<int32_t>(numbers[2])),
                             static_cast<LONG>(static_cast<int32_t>(numbers[3]))};
            if (HNIsValidWindowRect(&saved)) {
                MoveWindow(&saved);
                Reposition();
            }
        }
    }

    CString text;
    bool any = false;
    // The INT_MAX bound keeps the cast to int exact. A first number above the last gives an empty
    // list.
    for (unsigned long n = m_firstMessage; n <= m_lastMessage && n <= INT_MAX; ++n) {
        const char* message = QVGetMessageText(static_cast<int>(n));
        if (!message || !*message) continue;
        CString prefix;
        // Numbers are the library's own, and skipped messages leave gaps: with 8 empty, 7 and 9
        // show as "7: ..." and "9: ...". The line break goes before all but the first line shown.
        prefix.Format(any ? "\r\n%lu: " : "%lu: ", n);
        CString line = message;
        // Line breaks and other control characters become spaces, keeping a message on one line.
        // The unsigned cast stops bytes from 0x80 up from comparing as negative and being blanked.
        for (int i = 0; i < line.GetLength(); ++i)
            if (static_cast<unsigned char>(line[i]) < 0x20) line.SetAt(i, ' ');
        text += prefix + line;
        any = true;
        if (n == ULONG_MAX) break;
    }
    m_messages.SetWindowText(text);
    return result;
}

// Stretches the list with the client area and keeps the button's size, centred at its original
// distance from the bottom: a client width of 400 and a button of 80 put it at x = 160.
void CEventLogDlg::Reposition() {
    CWnd* ok = GetDlgItem(IDOK);
    if (!ok || !m_messages.m_hWnd) return;
    CRect client, button;
    GetClientRect(&client);
    ok->GetWindowRect(&button);
    m_messages.MoveWindow(m_leftMargin, m_topOffset, client.Width() - 2 * m_leftMargin,
                          client.Height() - m_verticalSpace);
    ok->MoveWindow((client.Width() - button.Width()) / 2,
                   client.Height() - m_bottomMargin - button.Height(), button.Width(),
                   button.Height());
}

// Sizing can be reported before OnInitDialog has attached the list; Reposition then returns
// without using the unset margins.
void CEventLogDlg::OnSize(UINT nType, int cx, int cy) {
    CQVDialog::OnSize(nType, cx, cy);
    Reposition();
}

void CEventLogDlg::OnOK() {
    CRect window;
    GetWindowRect(&window);
    CDWordArray numbers;
    // The order left, top, right, bottom must match the way OnInitDialog rebuilds the rectangle.
    numbers.Add(static_cast<DWORD>(window.left));
    numbers.Add(static_cast<DWORD>(window.top));
    numbers.Add(static_cast<DWORD>(window.right));
    numbers.Add(static_cast<DWORD>(window.bottom));
    CString text;
    HNIntArrayToString(numbers, text);
    if (CWinApp* winApp = AfxGetApp()) winApp->WriteProfileString(kSection, kPositionKey, text);
    EndDialog(IDOK);
}

// ---- Entry points
// ---------------------------------------------------------------------------------
extern "C" void QVCllbckLogDlg(CWnd* parent) {
    CLogDlg dialog(parent);
    dialog.DoModal();
}

extern "C" void QVCllbckDoEventLog(unsigned long firstMessage, unsigned long lastMessage,
                                   const char* operation, CWnd* parent, KDMRC result) {
    // The dialog keeps the operation pointer without copying the text, so it must stay valid until
    // DoModal returns.
    CEventLogDlg dialog(firstMessage, lastMessage, operation, parent, result);
    dialog.DoModal();
}
