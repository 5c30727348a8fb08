/*
 * Registers four window classes and keeps the state shared by the tests that use them. Each
 * message to a "Logger" window is first appended to one log, then offered to the current reaction,
 * and goes to DefWindowProcA only if the reaction gives no result. Tests read the log back through
 * Seen and Last. The button, edit and static classes keep their state in the window itself, so
 * nothing of it outlives the window. SetUp and TearDown put the log, reaction, desk and clock back
 * around each test.
 */
#include "test_windows.h"

#include <algorithm>

namespace wintest {
namespace {

Reaction& TheReaction() {
    static Reaction reaction;
    return reaction;
}

LRESULT CALLBACK LoggerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Log().push_back({hwnd, message, wParam, lParam});
    // A copy is called, so a reaction may replace itself through SetReaction while it is running.
    // An empty one is skipped.
    if (Reaction r = TheReaction())
        if (auto result = r(hwnd, message, wParam, lParam)) return *result;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The radio button is checked before the parent hears of the click, so a handler of WM_COMMAND
// already reads the new state.
void Clicked(HWND hwnd) {
    const DWORD type = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)) & BS_TYPEMASK;
    if (type == BS_AUTORADIOBUTTON) SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd));
}

// A push button, or a radio button when its style says so. The check state lives in
// GWLP_USERDATA.
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    switch (message) {
    case WM_GETDLGCODE:
        switch (style & BS_TYPEMASK) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_AUTORADIOBUTTON:
        case BS_RADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        default:
            return DLGC_BUTTON;
        }
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        SetCapture(hwnd);
        return 0;
    case WM_LBUTTONUP:
        // A release counts only if the press was made here. Capture is given up before Clicked,
        // whose handler may open or destroy windows; a release outside the client area cancels the
        // click.
        if (GetCapture() == hwnd) {
            ReleaseCapture();
            RECT rc;
            GetClientRect(hwnd, &rc);
            if (PtInRect(&rc, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) Clicked(hwnd);
        }
        return 0;
    case BM_CLICK:
        Clicked(hwnd);
        return 0;
    case BM_SETSTYLE:
        // Only the low four bits, the button type, are replaced; all other style bits stay.
        SetWindowLongPtrA(hwnd, GWL_STYLE, (style & ~0xFu) | (wParam & 0xFu));
        return 0;
    case BM_GETCHECK:
        return GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    case BM_SETCHECK:
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// A one-line edit: characters append (or replace a text selected whole), backspace removes the
// last one, a limit makes it beep. Extra bytes: [0] the limit, [8] "all selected".
LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case EM_SETSEL:
        // Only the range 0 to -1 sets the flag; any other selection clears it.
        SetWindowLongPtrA(hwnd, 8, wParam == 0 && lParam == -1);
        return 0;
    case kSetLimit:
        SetWindowLongPtrA(hwnd, 0, static_cast<LONG_PTR>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        SetWindowLongPtrA(hwnd, 8, 0);
        return 0;
    case WM_CHAR: {
        std::string text = desk::TextOf(hwnd);
        // The selection is dropped before the limit is checked: with limit 3 and "abc" selected
        // whole, typing "d" gives "d" and no beep.
        if (GetWindowLongPtrA(hwnd, 8)) text.clear();
        SetWindowLongPtrA(hwnd, 8, 0);
        const auto limit = static_cast<size_t>(GetWindowLongPtrA(hwnd, 0));
        if (wParam == '\b') {
            if (!text.empty()) text.pop_back();
        } else if (wParam >= ' ') {
            if (limit && text.size() >= limit) {
                MessageBeep(0);
                return 0;
            }
            text.push_back(static_cast<char>(wParam));
        }
        SetWindowTextA(hwnd, text.c_str());
        return 0;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Hit testing passes through to the window beneath, so a label takes no mouse input.
        return HTTRANSPARENT;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// Runs before each test. Registering a name that already exists fails and leaves the first class
// in place, so the result is ignored.
void Register(const char* name, WNDPROC proc, int extra) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

} // namespace

std::vector<Logged>& Log() {
    static std::vector<Logged> log;
    return log;
}

std::vector<std::pair<HWND, UINT>> Seen(const std::vector<UINT>& wanted) {
    std::vector<std::pair<HWND, UINT>> out;
    for (const Logged& l : Log())
        if (std::find(wanted.begin(), wanted.end(), l.message) != wanted.end())
            out.emplace_back(l.hwnd, l.message);
    return out;
}

// The pointer leads into the log and is valid only until the log grows or is cleared.
const Logged* Last(UINT message) {
    for (auto it = Log().rbegin(); it != Log().rend(); ++it)
        if (it->message == message) return &*it;
    return nullptr;
}

void SetReaction(Reaction reaction) {
    TheReaction() = std::move(reaction);
}

void RegisterTestClasses() {
    Register("Logger", LoggerProc, 16);
    Register("TestButton", ButtonProc, 0);
    // Two 8-byte slots, at offsets 0 and 8, as EditProc uses them.
    Register("TestEdit", EditProc, 16);
    Register("TestStatic", StaticProc, 0);
}

HWND MakeLogger(DWORD style, int x, int y, int width, int height, HWND parent, UINT_PTR id,
                DWORD exStyle) {
    // For a child window the menu parameter carries the control id.
    return CreateWindowExA(exStyle, "Logger", "logger", style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(id), GetModuleHandleA(nullptr), nullptr);
}

void WindowTest::SetUp() {
    RegisterTestClasses();
    desk::Reset();
    desk::SetQuiet(true);
    platform::clock::Pin(1'000'000'000'000);
    Log().clear();
    SetReaction(nullptr);
}

void WindowTest::TearDown() {
    // Cleared first: the reaction may refer to locals of the finished test, and destroying windows
    // sends messages that would call it.
    SetReaction(nullptr);
    std::vector<HWND> left;
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&left));
    // The windows were collected beforehand because destroying one changes the list being
    // enumerated. A window already gone with its owner just makes the call fail.
    for (HWND h : left)
        DestroyWindow(h);
    MSG m;
    // Empties the queue, including thread messages and a pending WM_QUIT, so nothing reaches the
    // next test.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    Log().clear();
    desk::Reset();
    desk::SetQuiet(false);
    platform::clock::Unpin();
}

} // namespace wintest
