// The "Confirm File Overwrite" dialog of the resource pack: it asks whether an existing file may
// be replaced. On opening it lays itself out around its text: the icon at the left, the text
// sized to its lines in the dialog's font, the four buttons (Yes, Yes To All, No, Cancel) in one
// row under both, and the dialog sized to hold them and centred on the screen.
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/win/gdi.h"
#include "platform/win/winuser.h"
#include "xbase/driver.h"
#include "xbase/xbase.h"

namespace xbase {
namespace {

// A control's rectangle in its dialog's client coordinates.
RECT ClientRectOf(HWND dialog, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The text's size in the dialog's font: the widest line, and the lines' heights added up (an
// empty line is as high as one character).
SIZE MeasureText(HWND dialog, const std::string& text) {
    SIZE total{0, 0};
    const HDC dc = GetDC(dialog);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        SIZE size{0, 0};
        if (line.empty()) {
            GetTextExtentPoint32A(dc, "X", 1, &size);
            size.cx = 0;
        } else {
            GetTextExtentPoint32A(dc, line.c_str(), int(line.size()), &size);
        }
        total.cx = std::max(total.cx, size.cx);
        total.cy += size.cy;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    return total;
}

void LayOut(HWND dialog, const std::string& text) {
    const HWND icon = GetDlgItem(dialog, IDC_OVERWRITE_ICON);
    const HWND label = GetDlgItem(dialog, IDC_OVERWRITE_TEXT);
    const HWND buttons[] = {GetDlgItem(dialog, IDYES), GetDlgItem(dialog, IDC_OVERWRITE_YES_TO_ALL),
                            GetDlgItem(dialog, IDNO), GetDlgItem(dialog, IDCANCEL)};
    if (!icon || !label || !buttons[0]) return;

    RECT r = ClientRectOf(dialog, icon);
    const int iconWidth = r.right - r.left, iconHeight = r.bottom - r.top;
    SetWindowPos(icon, nullptr, 15, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const int iconBottom = r.top + iconHeight;

    const SIZE textSize = MeasureText(dialog, text);
    r = ClientRectOf(dialog, label);
    const int textLeft = iconWidth + 30;
    SetWindowPos(label, nullptr, textLeft, r.top, textSize.cx, textSize.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextA(label, text.c_str());
    const int textRight = textLeft + textSize.cx, textBottom = r.top + textSize.cy;

    r = ClientRectOf(dialog, buttons[0]);
    const int buttonWidth = r.right - r.left, buttonHeight = r.bottom - r.top;
    const int rowWidth = 4 * buttonWidth + 21;
    const int contentWidth = std::max(rowWidth, textRight);
    const int rowTop = std::max(iconBottom, textBottom) + 15;
    int x = (contentWidth - rowWidth) / 2 + 15;
    for (HWND button : buttons) {
        if (button)
            SetWindowPos(button, nullptr, x, rowTop, buttonWidth, buttonHeight,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        x += buttonWidth + 7;
    }
    const int frame = GetSystemMetrics(SM_CXDLGFRAME);
    SetWindowPos(dialog, nullptr, 0, 0, 2 * frame + contentWidth + 30,
                 2 * frame + GetSystemMetrics(SM_CYCAPTION) + rowTop + buttonHeight + 15,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterDialog(dialog);
}

INT_PTR CALLBACK OverwriteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(dialog, IDC_OVERWRITE_ICON, STM_SETICON,
                            reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_EXCLAMATION)), 0);
        LayOut(dialog, reinterpret_cast<const char*>(lParam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDYES:
            EndDialog(dialog, IDYES);
            return TRUE;
        case IDC_OVERWRITE_YES_TO_ALL:
            EndDialog(dialog, kYesToAll);
            return TRUE;
        case IDNO:
            EndDialog(dialog, IDNO);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

} // namespace

int AskOverwrite(HINSTANCE resources, const char* path) {
    char text[1024];
    std::snprintf(text, sizeof text, "Replace existing %s ?", path);
    return int(DialogBoxParamA(resources, MAKEINTRESOURCE(IDD_CONFIRM_OVERWRITE), nullptr,
                               OverwriteProc, reinterpret_cast<LPARAM>(text)));
}

} // namespace xbase
