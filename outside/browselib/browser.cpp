// The report browser: the registry of report servers, the browsing session with its window, the
// report-server protocol and the idle work.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cctype>
#include <string>
#include <vector>

#include "outside/browselib/browselib.h"
#include "platform/win/commctrl.h"
#include "platform/win/module.h"
#include "platform/win/windows.h"

namespace {

constexpr const char* kWindowClass = "HnReportBrowser";
// Rows added to the table view per idle call, so a long report does not stall the program.
constexpr UINT kRowsPerIdle = 200;

struct Server {
    std::string reportClass;
    void* handler = nullptr;
    HNREPORTSERVERPROC proc = nullptr;
    HRTM listTable = 0;  // the report list it handed over, kept by the browser
    bool listed = false; // asked for its list during this browsing
};

struct Report {
    std::string name;
    std::string path;
    std::string reportClass; // the server that listed it
    void* handler = nullptr;
};

struct Browser {
    std::string helpFile;
    std::vector<Server> servers;
    std::vector<Report> reports;

    // The open browsing; window null when closed.
    HWND window = nullptr;
    HWND owner = nullptr;
    HNBROWSECONTEXTPROC context = nullptr;
    HNBROWSERELEASEPROC release = nullptr;
    uint32_t record[3] = {0, 0, 0};
    bool ending = false;

    // Requests the user made, carried out by the idle work.
    int pendingRun = -1;
    bool closeRequested = false;
    bool stopRequested = false;

    HRTM currentTable = 0;
    UINT rowsShown = 0;
    std::vector<int> shownColumns;
};

Browser& State() {
    static Browser browser;
    return browser;
}

// Deletes a table the browser keeps and forgets its handle.
void DropTable(HRTM& table) {
    if (table != 0) rtm_delete(table);
    table = 0;
}

Server* FindServer(const std::string& reportClass, void* handler) {
    for (Server& s : State().servers)
        if (s.reportClass == reportClass && s.handler == handler) return &s;
    return nullptr;
}

HWND Item(int id) {
    return State().window ? GetDlgItem(State().window, id) : nullptr;
}

void SetStatus(const std::string& text) {
    if (HWND status = Item(IDC_HNBROWSE_STATUS)) SetWindowTextA(status, text.c_str());
}

// ---- The list of reports ---------------------------------------------------------------------

std::string CellText(int column, HRTMROW row) {
    if (column < 0 || rtm_is_null(column, row)) return {};
    const HRTM table = rtm_get_hrtm(row);
    const RTM_VAL value = rtm_row_val(column, row);
    char buffer[64];
    switch (rtm_col_type(table, column)) {
    case RTM_INT16:
    case RTM_INT32:
        std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(value));
        return buffer;
    case RTM_STRING:
        return value ? reinterpret_cast<const char*>(value) : "";
    case RTM_DATETIME: {
        if (value == -1 || value == 0) return {};
        const auto* t = reinterpret_cast<const RTMDATETIME*>(value);
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t->year + 1900,
                      t->month + 1, t->day, t->hour, t->minute, t->second);
        return buffer;
    }
    case RTM_BLOB:
        std::snprintf(buffer, sizeof buffer, "<%d bytes>", rtm_row_val_size(column, row));
        return buffer;
    case RTM_NESTED:
        return "<table>";
    default:
        return {};
    }
}

void RefillReportList() {
    Browser& b = State();
    HWND list = Item(IDC_HNBROWSE_REPORTS);
    if (!list) return;
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const Report& r : b.reports)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r.name.c_str()));
}

// The reports of a server's list table; rows without a name are skipped.
void ReadReportList(Server& server) {
    Browser& b = State();
    b.reports.erase(std::remove_if(b.reports.begin(), b.reports.end(),
                                   [&](const Report& r) {
                                       return r.reportClass == server.reportClass &&
                                              r.handler == server.handler;
                                   }),
                    b.reports.end());
    const HRTM table = server.listTable;
    if (table == 0 || !rtm_col_exists(table, "Name")) return;
    const int nameCol = rtm_col_index(table, "Name");
    const int pathCol = rtm_col_exists(table, "Path") ? rtm_col_index(table, "Path") : -1;
    const UINT rows = rtm_get_nrows(table);
    for (UINT i = 0; i < rows; ++i) {
        const HRTMROW row = rtm_nth_row(table, i);
        Report report;
        report.name = CellText(nameCol, row);
        if (report.name.empty()) continue;
        report.path = pathCol >= 0 ? CellText(pathCol, row) : report.name;
        report.reportClass = server.reportClass;
        report.handler = server.handler;
        b.reports.push_back(std::move(report));
    }
}

// Asks one server for its list. The server may call back into the browser (for example to
// unregister), so it is found again by its key afterwards.
void RequestList(const std::string& reportClass, void* handler) {
    Browser& b = State();
    Server* server = FindServer(reportClass, handler);
    if (!server || !b.window) return;
    const HNREPORTSERVERPROC proc = server->proc;
    server->listed = true;
    uint32_t slot = 0;
    const int rc = proc(b.record, handler, HNBROWSE_REQ_LIST, &slot, nullptr, nullptr);
    server = FindServer(reportClass, handler);
    const HRTM table = slot & 0xFFFF;
    if (!server) { // gone while it answered: the table it handed over is still ours
        HRTM t = table;
        DropTable(t);
        return;
    }
    if (rc == HNBROWSE_DONE && table != 0) {
        DropTable(server->listTable);
        server->listTable = table;
    } else if (table != 0) {
        HRTM t = table;
        DropTable(t);
    }
    ReadReportList(*server);
    RefillReportList();
}

// ---- The table view ----------------------------------------------------------------------------

// The heading of a column title: the row-group marks "{", "}" and "|" that report tables put
// first are dropped, then the marks "#", "+" and "-", and the edit fields "^u<letter><digits
// and dots>[<text>]" wherever they stand. *shown is false for a column marked "~".
std::string HeadingOf(std::string name, bool* numeric, bool* shown) {
    size_t start = name.find_first_not_of("{}|");
    name.erase(0, start == std::string::npos ? name.size() : start);
    *numeric = !name.empty() && name[0] == '#';
    *shown = name.empty() || name[0] != '~';
    if (!*shown) return std::string();
    if (!name.empty() && (name[0] == '#' || name[0] == '+' || name[0] == '-')) name.erase(0, 1);
    std::string out;
    for (size_t i = 0; i < name.size();) {
        if (name.compare(i, 2, "^u") == 0 && i + 2 < name.size()) {
            size_t j = i + 3;
            while (j < name.size() &&
                   (std::isdigit(static_cast<unsigned char>(name[j])) || name[j] == '.'))
                ++j;
            if (j < name.size() && name[j] == '<') {
                const size_t close = name.find('>', j);
                j = close == std::string::npos ? name.size() : close + 1;
            }
            i = j;
            continue;
        }
        out += name[i++];
    }
    return out;
}

// Each column of the view as wide as its heading and the widest of its cells shown, the last
// one to the view's edge at least.
void FitColumns(HWND view) {
    const size_t columns = State().shownColumns.size();
    for (size_t k = 0; k < columns; ++k)
        SendMessageA(view, LVM_SETCOLUMNWIDTH, k, LVSCW_AUTOSIZE_USEHEADER);
}

// Columns shown: not hidden and not marked "~"; headings without their marks (HeadingOf), and
// "#" columns are right-aligned; each as wide as its heading until rows come.
void ShowColumns() {
    Browser& b = State();
    HWND view = Item(IDC_HNBROWSE_TABLE);
    b.shownColumns.clear();
    b.rowsShown = 0;
    if (!view) return;
    SendMessageA(view, LVM_DELETEALLITEMS, 0, 0);
    while (SendMessageA(view, LVM_DELETECOLUMN, 0, 0)) {
    }
    if (b.currentTable == 0) return;
    const int columns = rtm_get_ncols(b.currentTable);
    for (int c = 0; c < columns; ++c) {
        if (rtm_is_hidden(b.currentTable, c)) continue;
        bool numeric = false, shown = true;
        std::string name = HeadingOf(rtm_col_name(b.currentTable, c), &numeric, &shown);
        if (!shown) continue;
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = numeric ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.cx = 100;
        column.pszText = name.data();
        SendMessageA(view, LVM_INSERTCOLUMNA, b.shownColumns.size(),
                     reinterpret_cast<LPARAM>(&column));
        b.shownColumns.push_back(c);
    }
    FitColumns(view);
}

// Adds the next slice of rows to the view; true when rows were added.
bool ShowMoreRows() {
    Browser& b = State();
    HWND view = Item(IDC_HNBROWSE_TABLE);
    if (!view || b.currentTable == 0) return false;
    const UINT rows = rtm_get_nrows(b.currentTable);
    if (b.rowsShown >= rows) return false;
    const UINT end = std::min(rows, b.rowsShown + kRowsPerIdle);
    for (UINT i = b.rowsShown; i < end; ++i) {
        const HRTMROW row = rtm_nth_row(b.currentTable, i);
        for (size_t k = 0; k < b.shownColumns.size(); ++k) {
            std::string text = CellText(b.shownColumns[k], row);
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.iSubItem = static_cast<int>(k);
            item.pszText = text.data();
            SendMessageA(view, k == 0 ? LVM_INSERTITEMA : LVM_SETITEMTEXTA, k == 0 ? 0 : i,
                         reinterpret_cast<LPARAM>(&item));
        }
    }
    // The widths follow the cells when the first rows are shown and when the last are: fitting
    // at every slice would measure the rows shown so far again each time.
    if (b.rowsShown == 0 || end == rows) FitColumns(view);
    b.rowsShown = end;
    char status[64];
    std::snprintf(status, sizeof status, "%u of %u rows", b.rowsShown, rows);
    SetStatus(status);
    return true;
}

// ---- The protocol ------------------------------------------------------------------------------

int ProgressProc(void* /*context*/, const char* command, const char* text, long rows) {
    Browser& b = State();
    std::string status = text ? text : command ? command : "Running";
    status += " (" + std::to_string(rows) + " rows)";
    SetStatus(status);
    // Lets the user's Stop arrive while the server works.
    if (b.window) {
        MSG msg;
        while (PeekMessageA(&msg, b.window, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return b.stopRequested ? 0 : 1;
}

void RunReport(size_t index) {
    Browser& b = State();
    if (index >= b.reports.size()) return;
    const Report report = b.reports[index];
    Server* server = FindServer(report.reportClass, report.handler);
    if (!server) return;
    b.stopRequested = false;
    SetStatus("Running " + report.name);
    uint32_t slot = 0;
    const int rc = server->proc(b.record, report.handler, HNBROWSE_REQ_RUN,
                                const_cast<char*>(report.path.c_str()), &slot, ProgressProc);
    HRTM table = slot & 0xFFFF;
    if (rc != HNBROWSE_DONE || table == 0 || !b.window) {
        DropTable(table);
        SetStatus(rc == HNBROWSE_STOPPED ? "Stopped"
                  : rc == HNBROWSE_DONE  ? "No rows"
                                         : "Not available");
        return;
    }
    DropTable(b.currentTable);
    b.currentTable = table;
    ShowColumns();
    ShowMoreRows();
}

// Tells every server listed in this browsing that the browser closes (11, then 13), hands the
// context back, closes the window and deletes the tables.
void EndBrowsing(bool notifyServers) {
    Browser& b = State();
    if (!b.window || b.ending) return;
    b.ending = true;
    if (notifyServers) {
        std::vector<std::pair<std::string, void*>> keys;
        for (const Server& s : b.servers)
            if (s.listed) keys.emplace_back(s.reportClass, s.handler);
        for (int request : {HNBROWSE_REQ_CLOSING, HNBROWSE_REQ_CLOSED})
            for (const auto& [cls, handler] : keys)
                if (Server* s = FindServer(cls, handler))
                    s->proc(b.record, handler, request, nullptr, nullptr, nullptr);
    }
    if (b.context) b.context(nullptr);
    if (b.release) b.release(0);
    HWND window = b.window;
    b.window = nullptr;
    if (IsWindow(window)) DestroyWindow(window);
    b.owner = nullptr;
    b.context = nullptr;
    b.release = nullptr;
    b.pendingRun = -1;
    b.closeRequested = false;
    b.stopRequested = false;
    DropTable(b.currentTable);
    b.shownColumns.clear();
    b.rowsShown = 0;
    b.reports.clear();
    for (Server& s : b.servers) {
        DropTable(s.listTable);
        s.listed = false;
    }
    b.ending = false;
}

void RequestRun(int index) {
    Browser& b = State();
    if (index < 0 || static_cast<size_t>(index) >= b.reports.size()) return;
    b.pendingRun = index;
    SetStatus("Waiting to run " + b.reports[index].name);
}

// ---- The window --------------------------------------------------------------------------------

LRESULT CALLBACK BrowserProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Browser& b = State();
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if ((id == IDC_HNBROWSE_RUN && code == BN_CLICKED) ||
            (id == IDC_HNBROWSE_REPORTS && code == LBN_DBLCLK)) {
            RequestRun(
                static_cast<int>(SendMessageA(Item(IDC_HNBROWSE_REPORTS), LB_GETCURSEL, 0, 0)));
            return 0;
        }
        if (id == IDC_HNBROWSE_STOP && code == BN_CLICKED) {
            b.stopRequested = true;
            return 0;
        }
        if (id == IDC_HNBROWSE_CLOSE && code == BN_CLICKED) {
            b.closeRequested = true;
            return 0;
        }
        break;
    }
    case WM_CLOSE:
        // Closing is the idle work's, so the servers hear of it from the owner's timer.
        b.closeRequested = true;
        return 0;
    case WM_HELP:
        if (!b.helpFile.empty()) WinHelpA(hwnd, b.helpFile.c_str(), HELP_CONTENTS, 0);
        return TRUE;
    case WM_DESTROY:
        // Destroyed from outside (its owner went): end without asking the servers, whose windows
        // may be going too.
        if (b.window == hwnd && !b.ending) EndBrowsing(false);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool RegisterWindowClass() {
    static bool registered = false;
    if (registered) return true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = BrowserProc;
    wc.hInstance = platform::ThisModule();
    wc.lpszClassName = kWindowClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    registered = RegisterClassA(&wc) != 0;
    return registered;
}

HWND CreateBrowserWindow(HWND owner) {
    if (!RegisterWindowClass()) return nullptr;
    const HINSTANCE instance = platform::ThisModule();
    HWND window =
        CreateWindowExA(0, kWindowClass, "Report Browser", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                        640, 420, owner, nullptr, instance, nullptr);
    if (!window) return nullptr;
    auto child = [&](const char* cls, const char* text, DWORD style, int x, int y, int w, int h,
                     int id) {
        return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, window,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                               nullptr) != nullptr;
    };
    const bool ok =
        child("LISTBOX", "", LBS_NOTIFY | WS_BORDER | WS_VSCROLL, 8, 8, 180, 330,
              IDC_HNBROWSE_REPORTS) &&
        child("BUTTON", "&Run", BS_PUSHBUTTON | WS_TABSTOP, 8, 346, 56, 24, IDC_HNBROWSE_RUN) &&
        child("BUTTON", "&Stop", BS_PUSHBUTTON | WS_TABSTOP, 70, 346, 56, 24, IDC_HNBROWSE_STOP) &&
        child("BUTTON", "&Close", BS_PUSHBUTTON | WS_TABSTOP, 132, 346, 56, 24,
              IDC_HNBROWSE_CLOSE) &&
        child("STATIC", "", SS_LEFT, 196, 350, 420, 16, IDC_HNBROWSE_STATUS) &&
        child(WC_LISTVIEWA, "", LVS_REPORT | WS_BORDER, 196, 8, 420, 330, IDC_HNBROWSE_TABLE);
    if (!ok) {
        DestroyWindow(window);
        return nullptr;
    }
    return window;
}

// At unload: the tables still kept go back to the row table library; procedures of other
// modules are not called any more.
struct Unload {
    // The state is made first, so that it outlives this object.
    Unload() { State(); }
    Unload(const Unload&) = delete;
    Unload& operator=(const Unload&) = delete;
    ~Unload() {
        Browser& b = State();
        DropTable(b.currentTable);
        for (Server& s : b.servers)
            DropTable(s.listTable);
    }
} unload;

} // namespace

BROWSE_API void HnBrowseInitDll(const char* helpFile) {
    State().helpFile = helpFile ? helpFile : "";
}

BROWSE_API void HnBrowseClearDll(void) {
    Browser& b = State();
    EndBrowsing(true);
    DropTable(b.currentTable);
    for (Server& s : b.servers) {
        DropTable(s.listTable);
        s.listed = false;
    }
    b.reports.clear();
}

BROWSE_API int HnBrowse(HWND owner, HNBROWSECONTEXTPROC context, HNBROWSERELEASEPROC release,
                        uint32_t /*reserved1*/, uint32_t /*reserved2*/, uint32_t /*flags*/) {
    Browser& b = State();
    if (b.window || !owner || !IsWindow(owner)) return 0;
    uint32_t record[3] = {0, 0, 0};
    if (context && !context(record)) return 0;
    HWND window = CreateBrowserWindow(owner);
    if (!window) {
        if (context) context(nullptr);
        return 0;
    }
    b.window = window;
    b.owner = owner;
    b.context = context;
    b.release = release;
    std::copy(std::begin(record), std::end(record), b.record);
    b.pendingRun = -1;
    b.closeRequested = false;
    b.stopRequested = false;
    // Servers that stayed registered are asked for their lists at once.
    std::vector<std::pair<std::string, void*>> keys;
    for (const Server& s : b.servers)
        keys.emplace_back(s.reportClass, s.handler);
    for (const auto& [cls, handler] : keys)
        RequestList(cls, handler);
    return 1;
}

BROWSE_API int HnBrowseRegisterReportServer(const char* reportClass, uint32_t /*reserved*/,
                                            const char* /*helpFile*/, void* handler,
                                            HNREPORTSERVERPROC server) {
    Browser& b = State();
    if (!reportClass || !*reportClass || !server) return 0;
    if (Server* s = FindServer(reportClass, handler)) {
        s->proc = server;
    } else {
        Server entry;
        entry.reportClass = reportClass;
        entry.handler = handler;
        entry.proc = server;
        b.servers.push_back(std::move(entry));
    }
    if (b.window && !b.ending) RequestList(reportClass, handler);
    return 1;
}

BROWSE_API void HnBrowseUnregisterReportServer(const char* reportClass, void* handler) {
    Browser& b = State();
    if (!reportClass) return;
    for (auto it = b.servers.begin(); it != b.servers.end(); ++it) {
        if (it->reportClass != reportClass || it->handler != handler) continue;
        DropTable(it->listTable);
        b.servers.erase(it);
        const size_t before = b.reports.size();
        b.reports.erase(std::remove_if(b.reports.begin(), b.reports.end(),
                                       [&](const Report& r) {
                                           return r.reportClass == reportClass &&
                                                  r.handler == handler;
                                       }),
                        b.reports.end());
        if (b.reports.size() != before) {
            b.pendingRun = -1;
            RefillReportList();
        }
        return;
    }
}

BROWSE_API void HnBrowseProcessIdle(void) {
    Browser& b = State();
    if (!b.window || b.ending) return;
    if (b.closeRequested) {
        EndBrowsing(true);
        return;
    }
    if (b.pendingRun >= 0) {
        const int index = b.pendingRun;
        b.pendingRun = -1;
        RunReport(static_cast<size_t>(index));
        return;
    }
    ShowMoreRows();
}

BROWSE_API HWND HnBrowseWindow(void) {
    return State().window;
}

BROWSE_API int HnBrowseSelectReport(const char* name) {
    Browser& b = State();
    if (!b.window || !name) return 0;
    for (size_t i = 0; i < b.reports.size(); ++i) {
        if (b.reports[i].name != name) continue;
        SendMessageA(Item(IDC_HNBROWSE_REPORTS), LB_SETCURSEL, i, 0);
        RequestRun(static_cast<int>(i));
        return 1;
    }
    return 0;
}

BROWSE_API HRTM HnBrowseCurrentTable(void) {
    return State().currentTable;
}

BROWSE_API int HnBrowseServerCount(void) {
    return static_cast<int>(State().servers.size());
}
