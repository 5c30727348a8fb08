// Helpers shared by the standard controls; see control_internal.h.
#include <algorithm>

#include "platform/win/codepage.h"
#include "platform/win/commctrl.h"
#include "platform/win/control_internal.h"
#include "platform/win/window_internal.h"

namespace platform::ctl {

ATOM RegisterControlClass(const char* name, WNDPROC proc, UINT classStyle, LPCSTR cursor) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = classStyle | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorA(nullptr, cursor ? cursor : IDC_ARROW);
    wc.lpszClassName = name;
    return RegisterSystemClass(wc);
}

HFONT EffectiveFont(HFONT font) {
    if (font && GetObjectType(font) == OBJ_FONT) return font;
    return reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

MeasureDc::MeasureDc(HFONT font) : dc_(CreateCompatibleDC(nullptr)), old_(nullptr) {
    if (dc_) old_ = SelectObject(dc_, EffectiveFont(font));
}

MeasureDc::~MeasureDc() {
    if (!dc_) return;
    if (old_) SelectObject(dc_, old_);
    DeleteDC(dc_);
}

int MeasureDc::Width(std::string_view text) const {
    if (!dc_ || text.empty()) return 0;
    SIZE size{};
    GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

TEXTMETRICA MeasureDc::Metrics() const {
    TEXTMETRICA tm{};
    if (dc_) GetTextMetricsA(dc_, &tm);
    if (tm.tmHeight <= 0) tm.tmHeight = 16;
    if (tm.tmAveCharWidth <= 0) tm.tmAveCharWidth = 8;
    return tm;
}

int FontHeight(HFONT font) {
    return MeasureDc(font).Metrics().tmHeight;
}

int FontBaseUnitX(HFONT font) {
    const MeasureDc m(font);
    const int width = m.Width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int unit = (width / 26 + 1) / 2;
    return unit > 0 ? unit : m.Metrics().tmAveCharWidth;
}

bool CanDrawNow(HWND hwnd) {
    win::Window* w = win::Find(hwnd);
    return w && !w->noRedraw && win::ReallyVisible(w);
}

void NotifyParent(HWND control, int code) {
    const HWND parent = GetParent(control);
    if (!parent) return;
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParentEx(HWND control, UINT code, NMHDR* header) {
    const HWND parent = GetParent(control);
    if (!parent || !header) return 0;
    header->hwndFrom = control;
    header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    header->code = code;
    return SendMessageA(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

HBRUSH ControlColor(HWND control, HDC dc, UINT message, HWND to) {
    if (!to) to = GetParent(control);
    LRESULT brush = 0;
    if (to)
        brush = SendMessageA(to, message, reinterpret_cast<WPARAM>(dc),
                             reinterpret_cast<LPARAM>(control));
    if (!brush)
        brush = DefWindowProcA(control, message, reinterpret_cast<WPARAM>(dc),
                               reinterpret_cast<LPARAM>(control));
    return reinterpret_cast<HBRUSH>(brush);
}

HBRUSH SysBrush(int index) {
    return GetSysColorBrush(index);
}

void FillSys(HDC dc, const RECT& rect, int index) {
    FillRect(dc, &rect, GetSysColorBrush(index));
}

std::string WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthA(hwnd);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int n = GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::clamp(n, 0, length)));
    return text;
}

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
}

int ScrollCodeOfClick(HWND hwnd, WPARAM hit, POINT screen) {
    RECT client;
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    if (hit == HTVSCROLL) {
        const int top = origin.y, bottom = origin.y + client.bottom;
        if (screen.y < top + kScrollBarSize) return SB_LINEUP;
        if (screen.y >= bottom - kScrollBarSize) return SB_LINEDOWN;
        return screen.y < (top + bottom) / 2 ? SB_PAGEUP : SB_PAGEDOWN;
    }
    if (hit == HTHSCROLL) {
        const int left = origin.x, right = origin.x + client.right;
        if (screen.x < left + kScrollBarSize) return SB_LINELEFT;
        if (screen.x >= right - kScrollBarSize) return SB_LINERIGHT;
        return screen.x < (left + right) / 2 ? SB_PAGELEFT : SB_PAGERIGHT;
    }
    return -1;
}

void DrawScrollThumb(HWND hwnd, bool vertical, int position, int page, int range) {
    const DWORD style = StyleOf(hwnd);
    if (!(style & (vertical ? WS_VSCROLL : WS_HSCROLL)) || range <= page || page <= 0) return;
    RECT window, client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const int cx = origin.x - window.left, cy = origin.y - window.top;
    RECT track =
        vertical ? RECT{cx + client.right, cy + kScrollBarSize, cx + client.right + kScrollBarSize,
                        cy + client.bottom - kScrollBarSize}
                 : RECT{cx + kScrollBarSize, cy + client.bottom, cx + client.right - kScrollBarSize,
                        cy + client.bottom + kScrollBarSize};
    const int length = vertical ? track.bottom - track.top : track.right - track.left;
    if (length < 8) return;
    const int thumb = std::max(8, static_cast<int>(static_cast<long long>(length) * page / range));
    const int room = length - thumb;
    const int at = static_cast<int>(static_cast<long long>(room) *
                                    std::clamp(position, 0, range - page) / (range - page));
    RECT r = track;
    if (vertical) {
        r.top += at;
        r.bottom = r.top + thumb;
    } else {
        r.left += at;
        r.right = r.left + thumb;
    }
    const HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    ReleaseDC(hwnd, dc);
}

int CompareNoCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = ToLower1252(static_cast<unsigned char>(a[i]));
        const unsigned char y = ToLower1252(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

int ScrolledPosition(int code, int current, int line, int page, int last, int thumb) {
    switch (code) {
    case SB_LINEUP:
        return current - line;
    case SB_LINEDOWN:
        return current + line;
    case SB_PAGEUP:
        return current - page;
    case SB_PAGEDOWN:
        return current + page;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return last;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return thumb;
    default:
        return current;
    }
}

LRESULT ScrollBarClick(HWND hwnd, WPARAM hit, LPARAM lParam) {
    const int code = ScrollCodeOfClick(hwnd, hit, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    if (code < 0) return DefWindowProcA(hwnd, WM_NCLBUTTONDOWN, hit, lParam);
    SendMessageA(hwnd, hit == HTVSCROLL ? WM_VSCROLL : WM_HSCROLL, static_cast<WPARAM>(code), 0);
    return 0;
}

void PaintWith(HWND hwnd, void (*paint)(HWND, HDC)) {
    PAINTSTRUCT ps;
    if (const HDC dc = BeginPaint(hwnd, &ps)) {
        paint(hwnd, dc);
        EndPaint(hwnd, &ps);
    }
}

} // namespace platform::ctl

extern "C" {

// The list view and the other controls register themselves when the platform loads.
void InitCommonControls() {}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) {
    return TRUE;
}
}
