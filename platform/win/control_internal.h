// What the standard controls (control_*.cpp) share: registration as system classes, the state
// object each control keeps in its window's extra bytes, measuring text in a font, notifying the
// parent, the colours the parent gives through WM_CTLCOLOR*, and the link between a combo box
// and its list. Nothing here is exported.
//
// Every control keeps a pointer to its state at extra offset 0; the state is made in
// WM_NCCREATE and deleted in WM_NCDESTROY. A message sent out of a control (a notification, an
// owner-draw request) may destroy the control, so a handler looks its state up again after
// every such message and stops when it is gone.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/gdi.h"
#include "platform/win/window.h"

namespace platform::ctl {

// Registers a control class as a system class, with room for the state pointer.
ATOM RegisterControlClass(const char* name, WNDPROC proc, UINT classStyle, LPCSTR cursor);

template <typename T> T* StateOf(HWND hwnd) {
    return reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, 0));
}

// Makes the state on WM_NCCREATE; false when the window is gone.
template <typename T> bool AttachState(HWND hwnd) {
    if (!IsWindow(hwnd)) return false;
    delete StateOf<T>(hwnd);
    SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(new T));
    return true;
}

// Deletes the state on WM_NCDESTROY.
template <typename T> void DetachState(HWND hwnd) {
    delete StateOf<T>(hwnd);
    SetWindowLongPtrA(hwnd, 0, 0);
}

// The font a control draws with: the one WM_SETFONT gave it, else the system font.
HFONT EffectiveFont(HFONT font);

// A memory device context with a font selected, for measuring text.
class MeasureDc {
  public:
    explicit MeasureDc(HFONT font);
    ~MeasureDc();
    MeasureDc(const MeasureDc&) = delete;
    MeasureDc& operator=(const MeasureDc&) = delete;
    HDC dc() const { return dc_; }
    int Width(std::string_view text) const;
    TEXTMETRICA Metrics() const;

  private:
    HDC dc_;
    HGDIOBJ old_;
};

// The height of a line of text in the font (tmHeight).
int FontHeight(HFONT font);
// The horizontal dialog base unit of the font: the average width of the letters A-Z and a-z.
int FontBaseUnitX(HFONT font);

// Whether drawing at once (outside WM_PAINT) shows: the window and its ancestors are visible
// and its redrawing is on.
bool CanDrawNow(HWND hwnd);

// WM_COMMAND with the control's id and the code, to the control's parent.
void NotifyParent(HWND control, int code);
// WM_NOTIFY to the control's parent; the header's window, id and code are filled in.
LRESULT NotifyParentEx(HWND control, UINT code, NMHDR* header);
// Asks `to` (the parent when null) for the brush and colours of a control.
HBRUSH ControlColor(HWND control, HDC dc, UINT message, HWND to = nullptr);
// A brush of a system colour (which needs no deleting).
HBRUSH SysBrush(int index);
void FillSys(HDC dc, const RECT& rect, int index);

// Text of a window as its WM_GETTEXT gives it.
std::string WindowText(HWND hwnd);
// The window's style bits.
DWORD StyleOf(HWND hwnd);

// The scroll request of a click on a window's own scroll bar (WM_NCLBUTTONDOWN with HTVSCROLL
// or HTHSCROLL at a screen point): the arrows scroll by a line, the track by a page towards the
// point; -1 for any other hit.
int ScrollCodeOfClick(HWND hwnd, WPARAM hit, POINT screen);
// Answers WM_NCLBUTTONDOWN of a control with both scroll bars: a click on a bar becomes the
// matching WM_VSCROLL or WM_HSCROLL; any other click gets the default processing.
LRESULT ScrollBarClick(HWND hwnd, WPARAM hit, LPARAM lParam);
// The position a scroll-bar code (SB_LINEUP ... SB_THUMBTRACK) leads to from `current`, moving
// by `line` and `page` units; `last` is the position of SB_BOTTOM, `thumb` that of the thumb
// codes. Codes that do not scroll keep `current`.
int ScrolledPosition(int code, int current, int line, int page, int last, int thumb);
// Answers WM_PAINT by painting through BeginPaint/EndPaint.
void PaintWith(HWND hwnd, void (*paint)(HWND, HDC));

// Draws the thumb of a window's own vertical (or horizontal) scroll bar for a view of `page`
// units out of `range` starting at `position`; nothing when everything is in view.
void DrawScrollThumb(HWND hwnd, bool vertical, int position, int page, int range);

// A combo box's list reports what the user did in it.
enum class ListEvent {
    SelectionChanged, // the user moved the selection (mouse or keys)
    Chosen,           // the user released the mouse on an item: choose it and close
    DoubleClicked,    // a double click in the list of a simple combo box
};
void ComboListEvent(HWND combo, ListEvent event);

// Case-insensitive comparison of two texts in code page 1252, as list boxes sort them.
int CompareNoCase(std::string_view a, std::string_view b);
// Whether `text` starts with `prefix`, without regard to case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

} // namespace platform::ctl
