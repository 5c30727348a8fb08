// The desk's look at a window's layout: texts cut by their controls and controls that overlap.
#include <string>
#include <vector>

#include "platform/desk/desk.h"
#include "platform/win/gdi.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"

namespace desk {
namespace {

// How the buttons lay out their text: a push button's label 4 pixels in from its sides and 3
// from its top and bottom (one more inside a default button's frame), a check box's or radio
// button's text after the 13-pixel box and a gap of 4, a group box's heading indented by 8.
constexpr int kPushMarginX = 2 * 4;
constexpr int kPushMarginY = 2 * 3;
constexpr int kBoxAndGap = 13 + 4;
constexpr int kGroupIndent = 8;

std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
}

// A group box frames the controls inside it; a tab control holds its pages in its display area.
bool HoldsOthers(HWND control) {
    const std::string name = ClassOf(control);
    return (name == "Button" && (StyleOf(control) & BS_TYPEMASK) == BS_GROUPBOX) ||
           name == "SysTabControl32";
}

// The size of one line of text in the control's font, a '&' prefix taking no room.
SIZE LineSize(HWND control, const std::string& text) {
    const HDC dc = GetDC(control);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return {r.right - r.left, r.bottom - r.top};
}

// Whether a button's text reaches beyond it; false for buttons that draw no text line of their
// own (owner-drawn, pictures, several lines).
bool ButtonTextCut(HWND button, const RECT& client) {
    const DWORD style = StyleOf(button);
    const std::string text = TextOf(button);
    if (text.empty() || (style & (BS_BITMAP | BS_ICON | BS_MULTILINE))) return false;
    const SIZE size = LineSize(button, text);
    int width = size.cx, height = size.cy;
    switch (style & BS_TYPEMASK) {
    case BS_OWNERDRAW:
        return false;
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: {
        const int frame = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? 2 : 0;
        width += kPushMarginX + frame;
        height += kPushMarginY + frame;
        break;
    }
    case BS_GROUPBOX:
        width += 2 * kGroupIndent;
        break;
    default: // check boxes and radio buttons
        width += kBoxAndGap;
        break;
    }
    return width > client.right || height > client.bottom;
}

RECT RectInParent(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

std::vector<std::string> LayoutFaults(HWND window) {
    std::vector<std::string> faults;
    std::vector<HWND> controls;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (StyleOf(c) & WS_VISIBLE) controls.push_back(c);
    for (HWND c : controls) {
        RECT client, extent;
        GetClientRect(c, &client);
        const bool cut = platform::StaticTextExtent(c, &extent)
                             ? extent.right > client.right || extent.bottom > client.bottom
                             : ClassOf(c) == "Button" && ButtonTextCut(c, client);
        if (cut)
            faults.push_back(ClassOf(c) + " " + std::to_string(GetDlgCtrlID(c)) + " '" + TextOf(c) +
                             "' is cut");
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            if (HoldsOthers(controls[i]) || HoldsOthers(controls[j])) continue;
            RECT a = RectInParent(controls[i]), b = RectInParent(controls[j]), both;
            if (IntersectRect(&both, &a, &b))
                faults.push_back(std::to_string(GetDlgCtrlID(controls[i])) + " and " +
                                 std::to_string(GetDlgCtrlID(controls[j])) + " overlap");
        }
    return faults;
}

} // namespace desk
