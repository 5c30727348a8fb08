// The message box as a window, for a person at the screen: a modal dialog with the text, the
// buttons of the box's type (the default one as MB_DEFBUTTONn says) and the caption, centred on the
// screen, its owner disabled while it is up. Escape and the close box cancel it when it has a
// Cancel button, and give OK when OK is its only button; otherwise they do nothing.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/codepage.h"
#include "platform/win/gdi.h"
#include "platform/win/msgbox.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

constexpr int kTextId = 0xFFFF;
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

struct Box {
    std::string text;
    UINT type = 0;
};

struct ButtonSpec {
    int id;
    const char* text;
};

std::vector<ButtonSpec> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
        return {{IDOK, "OK"}};
    }
}

void PutWord(std::vector<BYTE>* out, unsigned v) {
    out->push_back(static_cast<BYTE>(v & 0xFF));
    out->push_back(static_cast<BYTE>((v >> 8) & 0xFF));
}

void PutDword(std::vector<BYTE>* out, DWORD v) {
    PutWord(out, v & 0xFFFF);
    PutWord(out, v >> 16);
}

void PutText(std::vector<BYTE>* out, const std::string& text) {
    for (char16_t c : platform::AnsiToWide(text))
        PutWord(out, c);
    PutWord(out, 0);
}

// A dialog template without items: the box's controls are made when it initialises, sized to
// its text.
std::vector<BYTE> BoxTemplate(const std::string& caption) {
    std::vector<BYTE> t;
    PutDword(&t, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK);
    PutDword(&t, 0);
    PutWord(&t, 0);                            // no items
    for (int v : {0, 0, 100, 40})              // x, y, cx, cy in dialog units
        PutWord(&t, static_cast<unsigned>(v)); // replaced once the text is measured
    PutWord(&t, 0);                            // no menu
    PutWord(&t, 0);                            // the dialog class
    PutText(&t, caption);
    PutWord(&t, 8);
    PutText(&t, "MS Sans Serif");
    return t;
}

bool HasButton(UINT type, int id) {
    for (const ButtonSpec& b : ButtonsOf(type))
        if (b.id == id) return true;
    return false;
}

void Layout(HWND dialog, const Box& box) {
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    const auto buttons = ButtonsOf(box.type);
    const int buttonsWidth =
        static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    RECT text{0, 0, platform::ScreenWidth() * 5 / 8, 0};
    if (HDC dc = GetDC(dialog)) {
        const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        DrawTextA(dc, box.text.c_str(), static_cast<int>(box.text.size()), &text,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        if (old) SelectObject(dc, old);
        ReleaseDC(dialog, dc);
    }
    const int textWidth = std::max<int>(text.right, 1), textHeight = std::max<int>(text.bottom, 13);
    const int clientWidth = std::max(textWidth, buttonsWidth) + 2 * kMargin;
    const int clientHeight = kMargin + textHeight + 2 * kMargin - 4 + kButtonHeight + kMargin;
    HWND label = CreateWindowExA(
        0, "Static", box.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, kMargin,
        kMargin, textWidth, textHeight, dialog,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kTextId)), nullptr, nullptr);
    if (label && font) SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const unsigned defIndex = (box.type & MB_DEFMASK) >> 8;
    const size_t defaultButton = defIndex < buttons.size() ? defIndex : 0;
    int x = (clientWidth - buttonsWidth) / 2;
    const int y = clientHeight - kMargin - kButtonHeight;
    HWND first = nullptr, chosen = nullptr;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                            (i == defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                            (i == 0 ? WS_GROUP : 0);
        HWND b = CreateWindowExA(
            0, "Button", buttons[i].text, style, x, y, kButtonWidth, kButtonHeight, dialog,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(buttons[i].id)), nullptr, nullptr);
        if (b && font) SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (!first) first = b;
        if (i == defaultButton) chosen = b;
        x += kButtonWidth + kButtonGap;
    }
    SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(buttons[defaultButton].id), 0);
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    SetWindowPos(dialog, nullptr, std::max(0, (platform::ScreenWidth() - width) / 2),
                 std::max(0, (platform::ScreenHeight() - height) / 2), width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (chosen || first) DialogSetFocus(dialog, chosen ? chosen : first);
}

INT_PTR CALLBACK BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const auto* box = reinterpret_cast<const Box*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        Layout(dialog, *box);
        return FALSE; // the focus is set
    }
    case WM_COMMAND: {
        const auto* box = reinterpret_cast<const Box*>(GetWindowLongPtrA(dialog, DWLP_USER));
        if (!box || HIWORD(wParam) != BN_CLICKED) return FALSE;
        int id = LOWORD(wParam);
        if (id == IDCANCEL && !HasButton(box->type, IDCANCEL)) {
            // Escape or the close box: OK when it is the only button, nothing otherwise.
            if ((box->type & MB_TYPEMASK) != MB_OK) return TRUE;
            id = IDOK;
        }
        if (HasButton(box->type, id)) EndDialog(dialog, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace

int RunMessageBoxWindow(HWND owner, const char* text, const char* caption, UINT type) {
    Box box;
    box.text = text ? text : "";
    box.type = type;
    const std::vector<BYTE> t = BoxTemplate(caption ? caption : "Error");
    if (owner && !IsWindow(owner)) owner = nullptr;
    if (!owner) owner = GetActiveWindow();
    const INT_PTR result =
        DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), owner,
                                BoxProc, reinterpret_cast<LPARAM>(&box));
    return result > 0 ? static_cast<int>(result) : IDCANCEL;
}

} // namespace platform::win
