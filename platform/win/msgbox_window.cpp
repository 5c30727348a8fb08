// The message box as a window, for a person at the screen: a modal dialog with the icon its type
// names (MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK: the standard icon at
// the left margin, the text to its right, centred on the icon when it is lower than the icon),
// the text, the buttons of the box's type (the default one as MB_DEFBUTTONn says) and the caption,
// the box wide enough to show its caption whole, centred on the screen, its owner disabled while
// it is up. Escape and the close box cancel it when it has a Cancel button, and give OK when OK
// is its only button; otherwise they do nothing.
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
constexpr int kIconId = 20;
constexpr int kIconSize = 32;
constexpr int kMargin = 12;
constexpr int kCaptionRoom = 8; // between the caption's text and the close box
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

struct Box {
    std::string text;
    std::string caption;
    UINT type = 0;
};

// The standard icon that the box's type names; null for none.
LPCSTR IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return nullptr;
    }
}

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
    const HICON icon = IconOf(box.type) ? LoadIconA(nullptr, IconOf(box.type)) : nullptr;
    const int textLeft = icon ? kMargin + kIconSize + kMargin : kMargin;
    int textTop = kMargin, contentBottom = kMargin + textHeight;
    if (icon) {
        if (textHeight < kIconSize) textTop = kMargin + (kIconSize - textHeight) / 2;
        contentBottom = std::max(kMargin + kIconSize, textTop + textHeight);
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE));
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int frameWidth = frame.right - frame.left;
    // Wide enough for the text, the buttons and the caption (with some room before the close
    // box), within the screen.
    const int captionWidth = CaptionWidthFor(dialog, box.caption) - frameWidth + kCaptionRoom;
    const int clientWidth = std::min(
        std::max({textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin, captionWidth}),
        std::max(platform::ScreenWidth() - frameWidth, buttonsWidth + 2 * kMargin));
    const int clientHeight = contentBottom + 2 * kMargin - 4 + kButtonHeight + kMargin;
    if (icon) {
        HWND picture = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_ICON, kMargin,
                                       kMargin, kIconSize, kIconSize, dialog,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kIconId)),
                                       nullptr, nullptr);
        if (picture) SendMessageA(picture, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    }
    HWND label = CreateWindowExA(
        0, "Static", box.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, textLeft,
        textTop, textWidth, textHeight, dialog,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kTextId)), nullptr, nullptr);
    if (label && font) SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const unsigned defIndex = (box.type & MB_DEFMASK) >> 8;
    const size_t defaultButton = defIndex < buttons.size() ? defIndex : 0;
    int x = (clientWidth - buttonsWidth) / 2;
    const int y = clientHeight - kMargin - kButtonHeight;
    HWND first = nullptr, chosen = nullptr;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                                  (i == defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                                  (i == 0 ? WS_GROUP : 0);
        HWND b = CreateWindowExA(
            0, "Button", buttons[i].text, buttonStyle, x, y, kButtonWidth, kButtonHeight, dialog,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(buttons[i].id)), nullptr, nullptr);
        if (b && font) SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (!first) first = b;
        if (i == defaultButton) chosen = b;
        x += kButtonWidth + kButtonGap;
    }
    SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(buttons[defaultButton].id), 0);
    RECT outer{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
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
    box.caption = caption ? caption : "Error";
    box.type = type;
    const std::vector<BYTE> t = BoxTemplate(box.caption);
    if (owner && !IsWindow(owner)) owner = nullptr;
    if (!owner) owner = GetActiveWindow();
    const INT_PTR result =
        DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), owner,
                                BoxProc, reinterpret_cast<LPARAM>(&box));
    return result > 0 ? static_cast<int>(result) : IDCANCEL;
}

} // namespace platform::win
