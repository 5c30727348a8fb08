// The colour dialog (ChooseColor): 48 basic colours (COLOR_BOX1, eight across and six down) and
// the caller's 16 custom colours (COLOR_CUSTOM1, eight across and two down) as swatches the user
// clicks; "Define Custom Colors >>" (COLOR_MIX) opens the right-hand part, where the colour is
// mixed on the hue and saturation field (COLOR_RAINBOW) and the luminosity bar
// (COLOR_LUMSCROLL) or typed as hue, saturation and luminosity (0 to 240) or red, green and blue
// (0 to 255), shown in COLOR_CURRENT and stored into the selected custom swatch with "Add to
// Custom Colors" (COLOR_ADD). The swatch areas are the template's static controls, which the
// dialog takes over to draw and to hear clicks. OK ends with the current colour, unless the hook
// refuses it (COLOROKSTRING), and writes the custom colours back.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/win/commdlg_internal.h"

namespace platform::cdlg {
namespace {

constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;

constexpr COLORREF kBasic[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 64, 64),    RGB(255, 255, 255),
};

constexpr int kRightPart[] = {COLOR_RAINBOW, COLOR_LUMSCROLL, COLOR_CURRENT, COLOR_HUE,  COLOR_SAT,
                              COLOR_LUM,     COLOR_RED,       COLOR_GREEN,   COLOR_BLUE, COLOR_ADD};

constexpr const char* kOldProcProperty = "platform.commdlg.swatchproc";

struct Hls {
    int h = 0, l = 0, s = 0;
};

Hls ToHls(COLORREF c) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    Hls out;
    out.l = ((hi + lo) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    if (hi == lo) {
        out.s = 0;
        out.h = kHlsMax * 2 / 3; // no hue: the field's blue end, as the dialog shows grey
        return out;
    }
    const int span = hi - lo;
    out.s = out.l <= kHlsMax / 2
                ? (span * kHlsMax + (hi + lo) / 2) / (hi + lo)
                : (span * kHlsMax + (2 * kRgbMax - hi - lo) / 2) / (2 * kRgbMax - hi - lo);
    const int rd = ((hi - r) * (kHlsMax / 6) + span / 2) / span;
    const int gd = ((hi - g) * (kHlsMax / 6) + span / 2) / span;
    const int bd = ((hi - b) * (kHlsMax / 6) + span / 2) / span;
    if (r == hi)
        out.h = bd - gd;
    else if (g == hi)
        out.h = kHlsMax / 3 + rd - bd;
    else
        out.h = 2 * kHlsMax / 3 + gd - rd;
    out.h = ((out.h % kHlsMax) + kHlsMax) % kHlsMax;
    return out;
}

int HueToRgb(int n1, int n2, int hue) {
    hue = ((hue % kHlsMax) + kHlsMax) % kHlsMax;
    if (hue < kHlsMax / 6) return n1 + ((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6);
    if (hue < kHlsMax / 2) return n2;
    if (hue < kHlsMax * 2 / 3)
        return n1 + ((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
    return n1;
}

COLORREF FromHls(Hls v) {
    if (v.s == 0) {
        const int grey = v.l * kRgbMax / kHlsMax;
        return RGB(grey, grey, grey);
    }
    const int m2 = v.l <= kHlsMax / 2 ? (v.l * (kHlsMax + v.s) + kHlsMax / 2) / kHlsMax
                                      : v.l + v.s - (v.l * v.s + kHlsMax / 2) / kHlsMax;
    const int m1 = 2 * v.l - m2;
    auto channel = [&](int hue) {
        return std::clamp((HueToRgb(m1, m2, hue) * kRgbMax + kHlsMax / 2) / kHlsMax, 0, 255);
    };
    return RGB(channel(v.h + kHlsMax / 3), channel(v.h), channel(v.h - kHlsMax / 3));
}

struct ColorDialog : DialogBase {
    CHOOSECOLORA* cc = nullptr;
    COLORREF current = 0;
    Hls hls;
    COLORREF custom[16] = {};
    int basicChosen = -1;
    int customChosen = 0; // where "Add to Custom Colors" stores
    bool full = false;
    bool updating = false; // the dialog writes the fields itself
    int fullWidth = 0;
    UINT colorOk = 0, setRgb = 0;
};

RECT CellRect(HWND box, int columns, int rows, int index) {
    RECT r;
    GetClientRect(box, &r);
    const int w = r.right / columns, h = r.bottom / rows;
    const int x = (index % columns) * w, y = (index / columns) * h;
    return RECT{x, y, x + w, y + h};
}

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void PaintSwatches(HDC dc, HWND box, const COLORREF* colours, int columns, int rows, int chosen,
                   bool focusFrame) {
    RECT all;
    GetClientRect(box, &all);
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    for (int i = 0; i < columns * rows; ++i) {
        const RECT cell = CellRect(box, columns, rows, i);
        RECT swatch{cell.left + 3, cell.top + 3, cell.right - 3, cell.bottom - 3};
        DrawEdge(dc, &swatch, EDGE_SUNKEN, BF_RECT);
        RECT inner{swatch.left + 2, swatch.top + 2, swatch.right - 2, swatch.bottom - 2};
        FillSolid(dc, inner, colours[i]);
        if (i == chosen) {
            RECT frame{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
            FrameRect(dc, &frame, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            if (focusFrame) {
                InflateRect(&frame, -1, -1);
                FrameRect(dc, &frame, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            }
        }
    }
}

void PaintRainbow(HDC dc, HWND field, const ColorDialog& d) {
    RECT r;
    GetClientRect(field, &r);
    const int w = std::max<int>(r.right, 2), h = std::max<int>(r.bottom, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetPixelV(dc, x, y,
                      FromHls({x * (kHlsMax - 1) / (w - 1), kHlsMax / 2,
                               kHlsMax - y * kHlsMax / (h - 1)}));
    // A cross where the current hue and saturation lie.
    const int cx = d.hls.h * (w - 1) / (kHlsMax - 1), cy = (kHlsMax - d.hls.s) * (h - 1) / kHlsMax;
    const HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, cx - 6, cy, nullptr);
    LineTo(dc, cx - 1, cy);
    MoveToEx(dc, cx + 2, cy, nullptr);
    LineTo(dc, cx + 7, cy);
    MoveToEx(dc, cx, cy - 6, nullptr);
    LineTo(dc, cx, cy - 1);
    MoveToEx(dc, cx, cy + 2, nullptr);
    LineTo(dc, cx, cy + 7);
    SelectObject(dc, old);
}

void PaintLuminosity(HDC dc, HWND bar, const ColorDialog& d) {
    RECT r;
    GetClientRect(bar, &r);
    const int h = std::max<int>(r.bottom, 2);
    const int stripe = std::max<int>(r.right - 4, 1);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    for (int y = 0; y < h; ++y) {
        const RECT line{0, y, stripe, y + 1};
        FillSolid(dc, line, FromHls({d.hls.h, kHlsMax - y * kHlsMax / (h - 1), d.hls.s}));
    }
    const int at = (kHlsMax - d.hls.l) * (h - 1) / kHlsMax;
    const RECT mark{stripe, std::max(at - 2, 0), static_cast<int>(r.right), at + 3};
    FillRect(dc, &mark, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void Repaint(HWND dialog, int id) {
    if (const HWND control = GetDlgItem(dialog, id)) InvalidateRect(control, nullptr, TRUE);
}

void ShowFields(HWND dialog, ColorDialog& d) {
    d.updating = true;
    const int values[] = {d.hls.h,
                          d.hls.s,
                          d.hls.l,
                          GetRValue(d.current),
                          GetGValue(d.current),
                          GetBValue(d.current)};
    const int ids[] = {COLOR_HUE, COLOR_SAT, COLOR_LUM, COLOR_RED, COLOR_GREEN, COLOR_BLUE};
    for (int i = 0; i < 6; ++i)
        if (GetDlgItem(dialog, ids[i])) SetDlgItemInt(dialog, ids[i], values[i], FALSE);
    d.updating = false;
    for (int id : {COLOR_BOX1, COLOR_CUSTOM1, COLOR_RAINBOW, COLOR_LUMSCROLL, COLOR_CURRENT})
        Repaint(dialog, id);
}

void SetCurrent(HWND dialog, ColorDialog& d, COLORREF colour) {
    d.current = colour & 0xFFFFFF;
    d.hls = ToHls(d.current);
    d.basicChosen = -1;
    for (int i = 0; i < 48; ++i)
        if (kBasic[i] == d.current) {
            d.basicChosen = i;
            break;
        }
    ShowFields(dialog, d);
}

void SetHls(HWND dialog, ColorDialog& d, Hls v) {
    d.hls = v;
    d.current = FromHls(v);
    d.basicChosen = -1;
    ShowFields(dialog, d);
}

// The dialog's width with or without the right-hand part.
void OpenFull(HWND dialog, ColorDialog& d, bool full) {
    d.full = full;
    RECT w;
    GetWindowRect(dialog, &w);
    int width = d.fullWidth;
    if (!full) {
        if (const HWND box = GetDlgItem(dialog, COLOR_BOX1)) {
            RECT b;
            GetWindowRect(box, &b);
            RECT c;
            GetClientRect(dialog, &c);
            POINT origin{0, 0};
            ClientToScreen(dialog, &origin);
            // The box's right edge plus the margin it keeps on its left, plus the frame.
            width = (b.right - w.left) + (b.left - origin.x) + (origin.x - w.left);
        }
    }
    SetWindowPos(dialog, nullptr, 0, 0, width, w.bottom - w.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (int id : kRightPart)
        if (const HWND control = GetDlgItem(dialog, id)) EnableWindow(control, full);
    if (const HWND mix = GetDlgItem(dialog, COLOR_MIX))
        EnableWindow(mix, !full && !(d.cc->Flags & CC_PREVENTFULLOPEN));
}

void Clicked(HWND control, POINT p) {
    const HWND dialog = GetParent(control);
    ColorDialog* d = StateOf<ColorDialog>(dialog);
    if (!d) return;
    RECT r;
    GetClientRect(control, &r);
    switch (GetDlgCtrlID(control)) {
    case COLOR_BOX1:
        for (int i = 0; i < 48; ++i) {
            const RECT cell = CellRect(control, 8, 6, i);
            if (PtInRect(&cell, p)) {
                SetCurrent(dialog, *d, kBasic[i]);
                d->basicChosen = i;
                Repaint(dialog, COLOR_BOX1);
            }
        }
        break;
    case COLOR_CUSTOM1:
        for (int i = 0; i < 16; ++i) {
            const RECT cell = CellRect(control, 8, 2, i);
            if (PtInRect(&cell, p)) {
                d->customChosen = i;
                SetCurrent(dialog, *d, d->custom[i]);
            }
        }
        break;
    case COLOR_RAINBOW:
        if (d->full && r.right > 1 && r.bottom > 1)
            SetHls(dialog, *d,
                   {std::clamp<int>(p.x * (kHlsMax - 1) / (r.right - 1), 0, kHlsMax - 1), d->hls.l,
                    std::clamp<int>(kHlsMax - p.y * kHlsMax / (r.bottom - 1), 0, kHlsMax)});
        break;
    case COLOR_LUMSCROLL:
        if (d->full && r.bottom > 1)
            SetHls(dialog, *d,
                   {d->hls.h, std::clamp<int>(kHlsMax - p.y * kHlsMax / (r.bottom - 1), 0, kHlsMax),
                    d->hls.s});
        break;
    default:
        break;
    }
}

// The window procedure of the statics the dialog draws on.
LRESULT CALLBACK SwatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto old = reinterpret_cast<WNDPROC>(GetPropA(hwnd, kOldProcProperty));
    const HWND dialog = GetParent(hwnd);
    ColorDialog* d = StateOf<ColorDialog>(dialog);
    switch (message) {
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        Clicked(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(hwnd, &ps);
        if (d) {
            RECT r;
            GetClientRect(hwnd, &r);
            switch (GetDlgCtrlID(hwnd)) {
            case COLOR_BOX1:
                PaintSwatches(dc, hwnd, kBasic, 8, 6, d->basicChosen, true);
                break;
            case COLOR_CUSTOM1:
                PaintSwatches(dc, hwnd, d->custom, 8, 2, d->customChosen, false);
                break;
            case COLOR_RAINBOW:
                PaintRainbow(dc, hwnd, *d);
                break;
            case COLOR_LUMSCROLL:
                PaintLuminosity(dc, hwnd, *d);
                break;
            case COLOR_CURRENT:
                DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
                InflateRect(&r, -2, -2);
                FillSolid(dc, r, d->current);
                break;
            default:
                break;
            }
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCDESTROY:
        RemovePropA(hwnd, kOldProcProperty);
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        return old ? CallWindowProcA(old, hwnd, message, wParam, lParam) : 0;
    default:
        return old ? CallWindowProcA(old, hwnd, message, wParam, lParam)
                   : DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

void Init(HWND dialog, ColorDialog& d) {
    CHOOSECOLORA& cc = *d.cc;
    RECT w;
    GetWindowRect(dialog, &w);
    d.fullWidth = w.right - w.left;
    for (int i = 0; i < 16; ++i)
        d.custom[i] = cc.lpCustColors ? (cc.lpCustColors[i] & 0xFFFFFF) : RGB(255, 255, 255);
    for (int id : {COLOR_BOX1, COLOR_CUSTOM1, COLOR_RAINBOW, COLOR_LUMSCROLL, COLOR_CURRENT})
        if (const HWND control = GetDlgItem(dialog, id)) {
            const LONG_PTR old =
                SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SwatchProc));
            SetPropA(control, kOldProcProperty, reinterpret_cast<HANDLE>(old));
        }
    const COLORREF start = (cc.Flags & CC_RGBINIT) ? cc.rgbResult : RGB(0, 0, 0);
    SetCurrent(dialog, d, start);
    if (d.basicChosen < 0)
        for (int i = 0; i < 16; ++i)
            if (d.custom[i] == d.current) {
                d.customChosen = i;
                break;
            }
    if (!(cc.Flags & CC_SHOWHELP)) HideItem(dialog, pshHelp);
    OpenFull(dialog, d, (cc.Flags & CC_FULLOPEN) && !(cc.Flags & CC_PREVENTFULLOPEN));
}

void FieldChanged(HWND dialog, ColorDialog& d, int id) {
    if (d.updating) return;
    BOOL ok = FALSE;
    const UINT value = GetDlgItemInt(dialog, id, &ok, FALSE);
    if (!ok) return;
    if (id == COLOR_RED || id == COLOR_GREEN || id == COLOR_BLUE) {
        const int v = static_cast<int>(std::min<UINT>(value, 255));
        int r = GetRValue(d.current), g = GetGValue(d.current), b = GetBValue(d.current);
        (id == COLOR_RED ? r : id == COLOR_GREEN ? g : b) = v;
        d.current = RGB(r, g, b);
        d.hls = ToHls(d.current);
    } else {
        Hls v = d.hls;
        if (id == COLOR_HUE) v.h = static_cast<int>(std::min<UINT>(value, kHlsMax - 1));
        if (id == COLOR_SAT) v.s = static_cast<int>(std::min<UINT>(value, kHlsMax));
        if (id == COLOR_LUM) v.l = static_cast<int>(std::min<UINT>(value, kHlsMax));
        d.hls = v;
        d.current = FromHls(v);
    }
    d.basicChosen = -1;
    // The other fields follow; the one being typed in keeps its text.
    d.updating = true;
    const int values[] = {d.hls.h,
                          d.hls.s,
                          d.hls.l,
                          GetRValue(d.current),
                          GetGValue(d.current),
                          GetBValue(d.current)};
    const int ids[] = {COLOR_HUE, COLOR_SAT, COLOR_LUM, COLOR_RED, COLOR_GREEN, COLOR_BLUE};
    for (int i = 0; i < 6; ++i)
        if (ids[i] != id && GetDlgItem(dialog, ids[i]))
            SetDlgItemInt(dialog, ids[i], values[i], FALSE);
    d.updating = false;
    for (int repaint : {COLOR_BOX1, COLOR_RAINBOW, COLOR_LUMSCROLL, COLOR_CURRENT})
        Repaint(dialog, repaint);
}

INT_PTR CALLBACK ColorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* d = reinterpret_cast<ColorDialog*>(lParam);
        // The state must be found by the swatches while the dialog sets itself up.
        Attach(dialog, d);
        Init(dialog, *d);
        return BeginDialog(dialog, d, wParam);
    }
    ColorDialog* d = StateOf<ColorDialog>(dialog);
    if (!d) return FALSE;
    if (HookTakes(dialog, message, wParam, lParam)) return TRUE;
    if (message == d->setRgb) {
        SetCurrent(dialog, *d, static_cast<COLORREF>(lParam));
        return TRUE;
    }
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case IDOK:
            if (HookRefuses(dialog, d->colorOk)) return TRUE;
            d->cc->rgbResult = d->current;
            if (d->cc->lpCustColors) std::copy(d->custom, d->custom + 16, d->cc->lpCustColors);
            EndDialog(dialog, TRUE);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, FALSE);
            return TRUE;
        case pshHelp:
            if (d->cc->hwndOwner)
                SendMessageA(d->cc->hwndOwner, RegisterWindowMessageA(HELPMSGSTRINGA),
                             reinterpret_cast<WPARAM>(dialog), d->record);
            return TRUE;
        case COLOR_MIX:
            OpenFull(dialog, *d, true);
            if (const HWND hue = GetDlgItem(dialog, COLOR_HUE)) SetFocus(hue);
            return TRUE;
        case COLOR_ADD:
            d->custom[d->customChosen] = d->current;
            d->customChosen = (d->customChosen + 1) % 16;
            Repaint(dialog, COLOR_CUSTOM1);
            return TRUE;
        case COLOR_HUE:
        case COLOR_SAT:
        case COLOR_LUM:
        case COLOR_RED:
        case COLOR_GREEN:
        case COLOR_BLUE:
            if (code == EN_CHANGE) FieldChanged(dialog, *d, id);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_DESTROY:
        EndState(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

TemplateBuilder StandardTemplate() {
    TemplateBuilder t(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 2, 0, 298, 184, "Color");
    using B = TemplateBuilder;
    const DWORD v = WS_VISIBLE;
    t.Add(B::kStatic, "&Basic colors:", -1, v | SS_LEFT, 4, 4, 140, 9);
    t.Add(B::kStatic, "", COLOR_BOX1, v | WS_TABSTOP | SS_SIMPLE, 4, 14, 140, 86);
    t.Add(B::kStatic, "&Custom colors:", -1, v | SS_LEFT, 4, 106, 140, 9);
    t.Add(B::kStatic, "", COLOR_CUSTOM1, v | WS_TABSTOP | SS_SIMPLE, 4, 116, 140, 28);
    t.Add(B::kButton, "&Define Custom Colors >>", COLOR_MIX, v | WS_TABSTOP | BS_PUSHBUTTON, 4, 150,
          140, 14);
    t.Add(B::kButton, "OK", IDOK, v | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 4, 166, 44, 14);
    t.Add(B::kButton, "Cancel", IDCANCEL, v | WS_TABSTOP | BS_PUSHBUTTON, 52, 166, 44, 14);
    t.Add(B::kButton, "&Help", pshHelp, v | WS_TABSTOP | BS_PUSHBUTTON, 100, 166, 44, 14);
    t.Add(B::kStatic, "", COLOR_RAINBOW, v | SS_SIMPLE, 152, 4, 118, 116);
    t.Add(B::kStatic, "", COLOR_LUMSCROLL, v | SS_SIMPLE, 280, 4, 12, 116);
    t.Add(B::kStatic, "", COLOR_CURRENT, v | SS_SIMPLE, 152, 124, 40, 26);
    t.Add(B::kStatic, "Color", -1, v | SS_CENTER, 152, 152, 40, 9);
    const char* labels[] = {"Hu&e:", "&Sat:", "&Lum:", "&Red:", "&Green:", "Bl&ue:"};
    const int ids[] = {COLOR_HUE, COLOR_SAT, COLOR_LUM, COLOR_RED, COLOR_GREEN, COLOR_BLUE};
    for (int i = 0; i < 6; ++i) {
        const short x = static_cast<short>(i < 3 ? 196 : 244);
        const short y = static_cast<short>(124 + 14 * (i % 3));
        t.Add(B::kStatic, labels[i], -1, v | SS_RIGHT, x, static_cast<short>(y + 2), 22, 9);
        t.Add(B::kEdit, "", ids[i], v | WS_BORDER | WS_TABSTOP | WS_GROUP | ES_NUMBER,
              static_cast<short>(x + 24), y, 22, 12);
    }
    t.Add(B::kButton, "&Add to Custom Colors", COLOR_ADD, v | WS_TABSTOP | BS_PUSHBUTTON, 152, 166,
          142, 14);
    return t;
}

BOOL RunColorDialog(CHOOSECOLORA* cc) {
    if (!AcceptRecord(cc, cc && (cc->Flags & CC_ENABLEHOOK) && !cc->lpfnHook)) return FALSE;
    ColorDialog d;
    d.cc = cc;
    d.record = reinterpret_cast<LPARAM>(cc);
    if (cc->Flags & CC_ENABLEHOOK) d.hook = cc->lpfnHook;
    d.colorOk = RegisterWindowMessageA(COLOROKSTRINGA);
    d.setRgb = RegisterWindowMessageA(SETRGBSTRINGA);
    TemplateChoice choice;
    choice.custom = (cc->Flags & (CC_ENABLETEMPLATE | CC_ENABLETEMPLATEHANDLE)) != 0;
    choice.byHandle = (cc->Flags & CC_ENABLETEMPLATEHANDLE) != 0;
    choice.instance = cc->hInstance;
    choice.name = cc->lpTemplateName;
    choice.handle = static_cast<HGLOBAL>(cc->hInstance);
    const INT_PTR result = Run(cc->hwndOwner, choice, StandardTemplate(), DLG_COLOR, ColorProc, &d);
    return result == TRUE ? TRUE : FALSE;
}

} // namespace
} // namespace platform::cdlg

extern "C" BOOL ChooseColorA(LPCHOOSECOLORA record) {
    return platform::cdlg::RunColorDialog(record);
}
