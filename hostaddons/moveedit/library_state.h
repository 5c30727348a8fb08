// The library-wide state of the moveable edit control, and the layout of the extra bytes of its
// windows.
//
// Control ("KadmoEditCtrl20", 12 extra bytes): offset 0 reserved (16 bits); 2 the wrap flag
// (16 bits: 1 the popup's edit wraps lines, 0 it scrolls sideways); 4 the popup window; 8 the
// editable region. Popup ("KadmoEditCtrl20Dlg", the dialog's 30 bytes and 8 more): 30 the control
// it belongs to; 34 its place in the host's client area (x low word, y high word).
#pragma once

#include "platform/win/windows.h"

namespace moveedit {

constexpr int kWrapFlag = 2;
constexpr int kPopup = 4;
constexpr int kRegion = 8;
constexpr int kControlExtra = 12;
constexpr int kOwnerControl = DLGWINDOWEXTRA;   // 30
constexpr int kPlace = DLGWINDOWEXTRA + 4;      // 34
constexpr int kPopupExtra = DLGWINDOWEXTRA + 8; // 38

struct LibraryState {
    HMODULE resourcePack = nullptr;
    WNDPROC systemEdit = nullptr; // the system "edit" procedure under "KDeditSubclass"
    UINT focusMessage = 0;
    HWND creating = nullptr;        // the control whose popup is being created
    bool keyboardClipboard = false; // WM_CUT / WM_PASTE come from the keys (Ctrl+X, Ctrl+V)
    unsigned regionWrites = 0;      // counts every store of a region, to tell one made meanwhile
};

LibraryState& State();

// The control's popup and the popup's edit (nullptr when gone).
HWND PopupOf(HWND control);
HWND EditOf(HWND popup);
// Whether a window is a control of this library.
bool IsControl(HWND hwnd);

// The editable region of a control, and storing one (counted in regionWrites).
DWORD RegionOf(HWND control);
DWORD StoreRegion(HWND control, DWORD region);

} // namespace moveedit
