// The toolbar control ("ToolbarWindow32"); see toolbar.h.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win/clock.h"
#include "platform/win/control_internal.h"
#include "platform/win/toolbar.h"

namespace platform::ctl {
namespace {

// Runs a toolbar whose buttons stand in one row, with ButtonRect as the one source of their
// positions for painting, hit testing and tool tips. Changes that move buttons or alter their ids
// must reach SyncTools, mostly through Changed, or the tips keep old rectangles; changes of looks
// need a repaint alone. A press sets `pressed` and captures the mouse, and Release ends it and
// sends WM_COMMAND to the window that NotifyWindow picks. Sent messages can destroy the toolbar,
// so handlers fetch the state again after them.
constexpr int kDivider = 2;        // the line above the buttons, unless CCS_NODIVIDER
constexpr int kBottomMargin = 2;   // below the buttons when the toolbar sizes itself
constexpr int kSeparatorWidth = 8; // a separator whose iBitmap is 0
constexpr COLORREF kFaceKey = RGB(192, 192, 192); // bitmap pixels that show the button face

// One entry of the bar, button or separator. The data and string values are kept to be returned by
// TB_GETBUTTON and are not drawn.
struct Button {
    // An index into the image list; in a separator, its width in pixels.
    int image = 0;
    int id = 0;
    BYTE state = TBSTATE_ENABLED;
    BYTE style = TBSTYLE_BUTTON;
    DWORD_PTR data = 0;
    INT_PTR string = 0;
};

// The per-window record, attached at WM_NCCREATE. The two image lists differ in ownership:
// WM_NCDESTROY destroys `images` and leaves `userImages` to its sender.
struct BarState {
    std::vector<Button> buttons;
    HIMAGELIST images = nullptr;     // made by TB_ADDBITMAP, owned
    HIMAGELIST userImages = nullptr; // TB_SETIMAGELIST, not owned
    SIZE bitmapSize{16, 15};
    SIZE buttonSize{24, 22};
    HWND notify = nullptr; // TB_SETPARENT; the parent when null
    HWND tips = nullptr;
    // True for the tips window made in WM_CREATE. It decides whether the toolbar fills that window
    // with tools and destroys it.
    bool ownTips = false;
    // An index into buttons, or -1. It is set from the press until the release, the loss of the
    // capture or the deletion of that button.
    int pressed = -1; // the button the left button went down on
    int indent = 0;
    HFONT font = nullptr;
};

bool IsSeparator(const Button& b) {
    return (b.style & TBSTYLE_SEP) != 0;
}

// A list from TB_SETIMAGELIST hides the toolbar's own, which stays in place and is used again when
// the user list is set to null.
HIMAGELIST ImagesOf(const BarState& s) {
    return s.userImages ? s.userImages : s.images;
}

int Top(HWND hwnd) {
    return (StyleOf(hwnd) & CCS_NODIVIDER) ? 0 : kDivider;
}

// The rectangle of button `index` in client coordinates; empty for a hidden button.
RECT ButtonRect(HWND hwnd, const BarState& s, int index) {
    // Adds up the widths of the visible entries before the wanted one. With default sizes, a
    // button, a separator of width 0 and a second button put the latter at x = 24 + 8 = 32, so its
    // rectangle is {32, 2, 56, 24}.
    int x = s.indent;
    const int top = Top(hwnd);
    for (int i = 0; i < static_cast<int>(s.buttons.size()); ++i) {
        const Button& b = s.buttons[i];
        if (b.state & TBSTATE_HIDDEN) {
            // Zero width and height, at the place where the button would stand: PtInRect cannot
            // match it, and the following buttons close up.
            if (i == index) return RECT{x, top, x, top};
            continue;
        }
        const int width =
            IsSeparator(b) ? (b.image > 0 ? b.image : kSeparatorWidth) : s.buttonSize.cx;
        if (i == index) return RECT{x, top, x + width, top + s.buttonSize.cy};
        x += width;
    }
    // Reached for an index outside the vector.
    return RECT{0, 0, 0, 0};
}

// Returns the first match or -1. Separators are passed over, since their id may equal that of a
// real button.
int IndexOf(const BarState& s, int id) {
    for (size_t i = 0; i < s.buttons.size(); ++i)
        if (s.buttons[i].id == id && !IsSeparator(s.buttons[i])) return static_cast<int>(i);
    return -1;
}

// The button (not a separator, not hidden) at a client point; -1 for none.
int HitButton(HWND hwnd, const BarState& s, POINT p) {
    for (int i = 0; i < static_cast<int>(s.buttons.size()); ++i) {
        const RECT r = ButtonRect(hwnd, s, i);
        // Hidden buttons have empty rectangles and so cannot match; a separator ends the search
        // with -1.
        if (PtInRect(&r, p)) return IsSeparator(s.buttons[i]) ? -1 : i;
    }
    return -1;
}

HWND NotifyWindow(HWND hwnd, const BarState& s) {
    // IsWindow fails for null and for a window that has since been destroyed, and both fall back
    // to the parent.
    return IsWindow(s.notify) ? s.notify : GetParent(hwnd);
}

// Keeps the tool tips' tools in step with the buttons.
void SyncTools(HWND hwnd) {
    BarState* s = StateOf<BarState>(hwnd);
    // A tips window supplied by TB_SETTOOLTIPS is not touched: its tools are its owner's business.
    if (!s || !s->ownTips || !IsWindow(s->tips)) return;
    const HWND tips = s->tips;
    // Removes the first tool until none is left. If a tool cannot be read, the loop ends, as the
    // count would otherwise never fall.
    while (SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0) > 0) {
        TOOLINFOA info{};
        info.cbSize = sizeof info;
        if (!SendMessageA(tips, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&info))) break;
        SendMessageA(tips, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    }
    // The messages to the tips window may have led to the end of this toolbar.
    if (!(s = StateOf<BarState>(hwnd))) return;
    for (int i = 0; i < static_cast<int>(s->buttons.size()); ++i) {
        if (IsSeparator(s->buttons[i])) continue;
        TOOLINFOA info{};
        info.cbSize = sizeof info;
        info.hwnd = hwnd;
        // A tool is identified by window and id, so the command id ties it to its button. A hidden
        // button is added too, with an empty rectangle that the pointer cannot enter.
        info.uId = static_cast<UINT_PTR>(s->buttons[i].id);
        info.rect = ButtonRect(hwnd, *s, i);
        // No text is stored: the tips window asks this toolbar by WM_NOTIFY when it needs one, and
        // ToolbarProc passes the question on.
        info.lpszText = LPSTR_TEXTCALLBACKA;
        SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    }
}

// For changes that move buttons or add and remove them; where only the look changes, callers
// invalidate the window and spare the tools.
void Changed(HWND hwnd) {
    SyncTools(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Whether a pixel of a button's image belongs to the shape that a disabled button shows
// embossed: every pixel but white and the light greys of the button face (all three components
// at least 192), whatever its colour, so that a magenta frame or a yellow mark shows as well as a
// black one.
bool InShape(COLORREF c) {
    // Yellow (255, 255, 0) counts because its blue is 0; (192, 192, 192) does not.
    return GetRValue(c) < 192 || GetGValue(c) < 192 || GetBValue(c) < 192;
}

// Draws a disabled button's image embossed: its shape in the highlight colour one pixel down and
// to the right, then in the shadow colour over it.
void DrawDisabledImage(HDC dc, HIMAGELIST list, int index, int x, int y) {
    // The info names the bitmaps of the whole list, and rcImage marks this image's cell within
    // them.
    IMAGEINFO info{};
    if (!ImageList_GetImageInfo(list, index, &info)) return;
    const HDC source = CreateCompatibleDC(nullptr);
    // The list's own bitmaps are borrowed here. They are selected out again before the contexts
    // are deleted, so that the list can go on using them.
    const HGDIOBJ old = SelectObject(source, info.hbmImage);
    const HDC maskDc = info.hbmMask ? CreateCompatibleDC(nullptr) : nullptr;
    const HGDIOBJ oldMask = maskDc ? SelectObject(maskDc, info.hbmMask) : nullptr;
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const int width = info.rcImage.right - info.rcImage.left;
    const int height = info.rcImage.bottom - info.rcImage.top;
    // A single pixel of the shape at 5, 5 leaves shadow at 5, 5 and highlight at 6, 6. Inside a
    // larger shape the second pass covers the highlight, which remains along the lower right
    // edges.
    for (int pass = 0; pass < 2; ++pass) {
        for (int py = 0; py < height; ++py) {
            for (int px = 0; px < width; ++px) {
                const int sx = info.rcImage.left + px;
                // In the mask black marks the image and white the transparent part, which is
                // skipped. A list without a mask leaves the choice to InShape.
                if (maskDc && GetPixel(maskDc, sx, py) != RGB(0, 0, 0)) continue;
                if (!InShape(GetPixel(source, sx, py))) continue;
                if (pass == 0)
                    SetPixelV(dc, x + px + 1, y + py + 1, light);
                else
                    SetPixelV(dc, x + px, y + py, shadow);
            }
        }
    }
    if (maskDc) {
        SelectObject(maskDc, oldMask);
        DeleteDC(maskDc);
    }
    SelectObject(source, old);
    DeleteDC(source);
}

void Paint(HWND hwnd, HDC dc) {
    BarState* s = StateOf<BarState>(hwnd);
    if (!s) return;
    RECT client;
    GetClientRect(hwnd, &client);
    FillSys(dc, client, COLOR_BTNFACE);
    const DWORD style = StyleOf(hwnd);
    if (!(style & CCS_NODIVIDER)) {
        RECT line{client.left, client.top, client.right, client.top + kDivider};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    }
    const HIMAGELIST list = ImagesOf(*s);
    // The bitmap size is a fallback: the list in use may have images of another size, and centring
    // needs the real one.
    int imageWidth = s->bitmapSize.cx, imageHeight = s->bitmapSize.cy;
    if (list) ImageList_GetIconSize(list, &imageWidth, &imageHeight);
    for (int i = 0; i < static_cast<int>(s->buttons.size()); ++i) {
        const Button& b = s->buttons[i];
        if (b.state & TBSTATE_HIDDEN) continue;
        RECT r = ButtonRect(hwnd, *s, i);
        if (IsSeparator(b)) {
            if (style & TBSTYLE_FLAT) {
                // The bar is two pixels wide in the middle: a separator from 24 to 32 gets it from
                // 27 to 29. On a bar that is not flat a separator is just a gap.
                RECT bar{(r.left + r.right) / 2 - 1, r.top, (r.left + r.right) / 2 + 1, r.bottom};
                DrawEdge(dc, &bar, EDGE_ETCHED, BF_LEFT);
            }
            continue;
        }
        // A checked button looks the same as one held down.
        const bool down = (b.state & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
        if (down)
            DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
        else if (!(style & TBSTYLE_FLAT))
            DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
        const int offset = down ? 1 : 0;
        // Centres the image: with the default sizes it starts 4 pixels from the left, (24 - 16) /
        // 2, and 3 from the top, (22 - 15) / 2. A button that is down shifts it by one pixel each
        // way.
        const int x = r.left + (r.right - r.left - imageWidth) / 2 + offset;
        const int y = r.top + (r.bottom - r.top - imageHeight) / 2 + offset;
        // An index without an image leaves the button with its edge alone.
        if (!list || b.image < 0 || b.image >= ImageList_GetImageCount(list)) continue;
        if (b.state & TBSTATE_ENABLED)
            ImageList_Draw(list, b.image, dc, x, y, ILD_TRANSPARENT);
        else
            DrawDisabledImage(dc, list, b.image, x, y);
    }
}

// Returns the index of the first image added, which buttons then use as their iBitmap, or -1 on
// failure.
int AddBitmap(HWND hwnd, BarState& s, int count, const TBADDBITMAP* add) {
    // HINST_COMMCTRL is a marker for the system's stock bitmaps and not a module to load from;
    // such requests are refused.
    if (!add || add->hInst == HINST_COMMCTRL) return -1;
    HBITMAP bitmap = nullptr;
    bool owned = false;
    if (add->hInst) {
        bitmap = LoadBitmapA(add->hInst, MAKEINTRESOURCEA(add->nID));
        owned = true;
    } else {
        // With no module, nID is itself the bitmap handle. It belongs to the caller, so `owned`
        // stays false.
        bitmap = reinterpret_cast<HBITMAP>(add->nID);
    }
    if (!bitmap) return -1;
    // The list is made on the first call with the bitmap size of that moment, so TB_SETBITMAPSIZE
    // belongs before the first bitmap.
    if (!s.images) s.images = ImageList_Create(s.bitmapSize.cx, s.bitmapSize.cy, ILC_MASK, 4, 4);
    const int before = ImageList_GetImageCount(s.images);
    // The list cuts the bitmap into images by its own width: 80 pixels at 16 each make five.
    const int first = ImageList_AddMasked(s.images, bitmap, kFaceKey);
    // The list has copied the pixels, so a bitmap loaded here is no longer needed, whether or not
    // the adding worked.
    if (owned) DeleteObject(bitmap);
    if (first < 0) return -1;
    // The bitmap holds `count` images; more are dropped, fewer stay as they are.
    const int added = ImageList_GetImageCount(s.images) - before;
    // With 3 images before, a count of 4 and 5 added, the list is cut back to 7.
    if (count > 0 && added > count)
        ImageList_SetImageCount(s.images, static_cast<UINT>(before + count));
    InvalidateRect(hwnd, nullptr, TRUE);
    return first;
}

void Insert(HWND hwnd, BarState& s, int at, const TBBUTTON* buttons, int count) {
    if (!buttons || count <= 0) return;
    // An index past the end appends and a negative one inserts at the front.
    at = std::clamp(at, 0, static_cast<int>(s.buttons.size()));
    for (int i = 0; i < count; ++i) {
        Button b;
        b.image = buttons[i].iBitmap;
        b.id = buttons[i].idCommand;
        b.state = buttons[i].fsState;
        b.style = buttons[i].fsStyle;
        b.data = buttons[i].dwData;
        b.string = buttons[i].iString;
        // Adding i keeps the new buttons in the order of the caller's array.
        s.buttons.insert(s.buttons.begin() + at + i, b);
    }
    // Once for the whole batch, since each call rebuilds all the tools.
    Changed(hwnd);
}

void AutoSize(HWND hwnd, BarState& s) {
    const DWORD style = StyleOf(hwnd);
    if (style & CCS_NORESIZE) return;
    const HWND parent = GetParent(hwnd);
    // The bar is sized and placed by its parent's client area, so without a parent there is
    // nothing to go by.
    if (!parent) return;
    RECT area;
    GetClientRect(parent, &area);
    RECT window;
    GetWindowRect(hwnd, &window);
    RECT client;
    GetClientRect(hwnd, &client);
    // What the borders take from the window's height. SetWindowPos wants the outer height, while
    // the buttons need theirs inside the client area.
    const int frame = (window.bottom - window.top) - (client.bottom - client.top);
    // With the defaults and no border this is 2 + 22 + 2 = 26.
    const int height = Top(hwnd) + s.buttonSize.cy + kBottomMargin + frame;
    int y = area.top;
    // Here the bar keeps its present top edge, converted to the parent's coordinates, but still
    // takes the parent's full width. CCS_BOTTOM shares a bit with CCS_TOP, so the other branch
    // compares the whole value.
    if (style & CCS_NOPARENTALIGN) {
        POINT p{window.left, window.top};
        ScreenToClient(parent, &p);
        y = p.y;
    } else if ((style & CCS_BOTTOM) == CCS_BOTTOM) {
        // A parent 300 high and a bar of 26 put the top at 274.
        y = area.bottom - height;
    }
    SetWindowPos(hwnd, nullptr, area.left, y, area.right - area.left, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The state flags that a message with an id and a flag sets or clears.
LRESULT SetFlag(HWND hwnd, BarState& s, WPARAM id, BYTE flag, bool on) {
    // FALSE means that no button has this id; a flag that already had the wanted value still gives
    // TRUE.
    const int index = IndexOf(s, static_cast<int>(id));
    if (index < 0) return FALSE;
    BYTE& state = s.buttons[index].state;
    const BYTE before = state;
    state = static_cast<BYTE>(on ? (state | flag) : (state & ~flag));
    // Nothing is redrawn when the flag does not change. Hiding or showing moves the buttons after
    // it, so the tools have to follow; the other flags affect the look alone.
    if (state != before) {
        if (flag == TBSTATE_HIDDEN)
            Changed(hwnd);
        else
            InvalidateRect(hwnd, nullptr, TRUE);
    }
    return TRUE;
}

// An unknown id gives FALSE, the same answer as a flag that is not set.
LRESULT HasFlag(const BarState& s, WPARAM id, BYTE flag) {
    const int index = IndexOf(s, static_cast<int>(id));
    return index >= 0 && (s.buttons[index].state & flag) ? TRUE : FALSE;
}

// The tips window sees none of the toolbar's mouse input by itself, so it is told of each message
// to time and place its tips.
void RelayToTips(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    BarState* s = StateOf<BarState>(hwnd);
    if (!s || !IsWindow(s->tips)) return;
    MSG m{hwnd, message, wParam, lParam, GetTickCount(), {0, 0}};
    // MSG carries the pointer in screen coordinates, while lParam holds client coordinates.
    GetCursorPos(&m.pt);
    SendMessageA(s->tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

// The user released the left button at a point after pressing it on a button.
void Release(HWND hwnd, POINT p) {
    BarState* s = StateOf<BarState>(hwnd);
    if (!s || s->pressed < 0) return;
    const int index = s->pressed;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once: that handler then
    // finds no press to cancel.
    s->pressed = -1;
    if (GetCapture() == hwnd) ReleaseCapture();
    // Handlers that ran during ReleaseCapture may have destroyed the toolbar or removed buttons.
    if (!(s = StateOf<BarState>(hwnd)) || index >= static_cast<int>(s->buttons.size())) return;
    Button& b = s->buttons[index];
    b.state = static_cast<BYTE>(b.state & ~TBSTATE_PRESSED);
    InvalidateRect(hwnd, nullptr, TRUE);
    // Letting go outside the button cancels the click, and so does a button that was disabled in
    // the meantime. It has already been drawn as up by then.
    if (HitButton(hwnd, *s, p) != index || !(b.state & TBSTATE_ENABLED)) return;
    if (b.style & TBSTYLE_CHECK) {
        if ((b.style & TBSTYLE_GROUP) == TBSTYLE_GROUP) {
            // One button of a group is checked: the others around it are unchecked.
            for (int i = index - 1; i >= 0 && (s->buttons[i].style & TBSTYLE_GROUP); --i)
                s->buttons[i].state = static_cast<BYTE>(s->buttons[i].state & ~TBSTATE_CHECKED);
            for (size_t i = index + 1;
                 i < s->buttons.size() && (s->buttons[i].style & TBSTYLE_GROUP); ++i)
                s->buttons[i].state = static_cast<BYTE>(s->buttons[i].state & ~TBSTATE_CHECKED);
            // Set and not toggled: a click on the checked button of a group leaves it checked.
            s->buttons[index].state |= TBSTATE_CHECKED;
        } else {
            b.state ^= TBSTATE_CHECKED;
        }
    }
    // The check state is final by now, so the receiver of WM_COMMAND can query it. Id and target
    // are copied out first, and the state is not read after the send, which may destroy the
    // toolbar.
    const int id = s->buttons[index].id;
    const HWND to = NotifyWindow(hwnd, *s);
    if (to)
        SendMessageA(to, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

LRESULT CALLBACK ToolbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    BarState* s = StateOf<BarState>(hwnd);
    // Lets the cases below use the state without a test of their own; they fetch it again where
    // they have sent messages in between.
    if (!s && message != WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE:
        if (!AttachState<BarState>(hwnd)) return FALSE;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CREATE:
        // The tips window is a popup owned by the top-level window. Its tools come later, with the
        // first call of SyncTools.
        if (StyleOf(hwnd) & TBSTYLE_TOOLTIPS) {
            const HWND tips =
                CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                0, 0, 0, 0, GetAncestor(hwnd, GA_ROOT), nullptr, nullptr, nullptr);
            // Creating a window runs other code, so the state is looked up anew before the handle
            // is stored.
            if ((s = StateOf<BarState>(hwnd))) {
                s->tips = tips;
                s->ownTips = tips != nullptr;
            }
        }
        return 0;
    case WM_DESTROY:
        // Done while the state is still attached; a tips window from TB_SETTOOLTIPS is left alone.
        if (s->ownTips && IsWindow(s->tips)) DestroyWindow(s->tips);
        if ((s = StateOf<BarState>(hwnd))) s->tips = nullptr;
        return 0;
    case WM_NCDESTROY:
        // Only the list made by AddBitmap; the user's list may be in use elsewhere.
        if (s->images) ImageList_Destroy(s->images);
        DetachState<BarState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintWith(hwnd, Paint);
        return 0;
    case WM_MOUSEMOVE: {
        RelayToTips(hwnd, message, wParam, lParam);
        if (!(s = StateOf<BarState>(hwnd)) || s->pressed < 0) return 0;
        Button& b = s->buttons[s->pressed];
        // While the button is held, it springs up when the pointer leaves it and goes down again
        // when it returns; `pressed` does not change.
        const bool over =
            HitButton(hwnd, *s, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) == s->pressed;
        const BYTE state =
            static_cast<BYTE>(over ? (b.state | TBSTATE_PRESSED) : (b.state & ~TBSTATE_PRESSED));
        if (state != b.state) {
            b.state = state;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick clicks comes as a double click. Treated as a press,
    // it gives a second command.
    case WM_LBUTTONDBLCLK: {
        RelayToTips(hwnd, message, wParam, lParam);
        if (!(s = StateOf<BarState>(hwnd))) return 0;
        const int index = HitButton(hwnd, *s, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // A press on a separator, a gap or a disabled button starts nothing, so the mouse is not
        // captured.
        if (index < 0 || !(s->buttons[index].state & TBSTATE_ENABLED)) return 0;
        s->pressed = index;
        s->buttons[index].state |= TBSTATE_PRESSED;
        InvalidateRect(hwnd, nullptr, TRUE);
        // The capture brings the release here even when the pointer has left the window; without
        // it the button could stay down.
        SetCapture(hwnd);
        return 0;
    }
    case WM_LBUTTONUP:
        RelayToTips(hwnd, message, wParam, lParam);
        Release(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        RelayToTips(hwnd, message, wParam, lParam);
        // The relayed message may have led to the window's destruction.
        return IsWindow(hwnd) ? DefWindowProcA(hwnd, message, wParam, lParam) : 0;
    case WM_CAPTURECHANGED:
        // Another window has taken the mouse in the middle of a press: the button comes up and no
        // command is sent. After an ordinary release, `pressed` is already -1 here.
        if (s->pressed >= 0 && reinterpret_cast<HWND>(lParam) != hwnd) {
            s->buttons[s->pressed].state &= static_cast<BYTE>(~TBSTATE_PRESSED);
            s->pressed = -1;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_NOTIFY: {
        // The tool tips ask for their texts: the parent answers.
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // The request is passed on with the same structure, so the text that the parent writes
        // into it reaches the tips window directly.
        if (header && header->hwndFrom == s->tips) {
            if (const HWND to = NotifyWindow(hwnd, *s))
                return SendMessageA(to, message, wParam, lParam);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_SIZE:
        // SetWindowPos in AutoSize leads here as well when it changes the size.
        SyncTools(hwnd);
        return 0;
    case TB_BUTTONSTRUCTSIZE:
        // The size is accepted and not stored: button records are read as TBBUTTON.
        return 0;
    case TB_ADDBITMAP:
        return AddBitmap(hwnd, *s, static_cast<int>(wParam),
                         reinterpret_cast<const TBADDBITMAP*>(lParam));
    case TB_REPLACEBITMAP: {
        const auto* replace = reinterpret_cast<const TBREPLACEBITMAP*>(lParam);
        if (!replace) return FALSE;
        // The index -1 removes all the images, so the new bitmap starts at 0 again and the
        // buttons' image indices now refer to it.
        if (s->images) ImageList_Remove(s->images, -1);
        TBADDBITMAP add{replace->hInstNew, replace->nIDNew};
        return AddBitmap(hwnd, *s, replace->nButtons, &add) >= 0;
    }
    case TB_ADDBUTTONSA:
        Insert(hwnd, *s, static_cast<int>(s->buttons.size()),
               reinterpret_cast<const TBBUTTON*>(lParam), static_cast<int>(wParam));
        return TRUE;
    case TB_INSERTBUTTONA:
        Insert(hwnd, *s, static_cast<int>(wParam), reinterpret_cast<const TBBUTTON*>(lParam), 1);
        return TRUE;
    case TB_DELETEBUTTON:
        // wParam is unsigned, so a negative index turns into a huge one and fails this single
        // test.
        if (wParam >= s->buttons.size()) return FALSE;
        s->buttons.erase(s->buttons.begin() + static_cast<std::ptrdiff_t>(wParam));
        // With the pressed button gone, a later release finds nothing to click.
        if (s->pressed == static_cast<int>(wParam)) s->pressed = -1;
        Changed(hwnd);
        return TRUE;
    case TB_GETBUTTON: {
        auto* out = reinterpret_cast<TBBUTTON*>(lParam);
        if (!out || wParam >= s->buttons.size()) return FALSE;
        const Button& b = s->buttons[wParam];
        *out = TBBUTTON{};
        out->iBitmap = b.image;
        out->idCommand = b.id;
        out->fsState = b.state;
        out->fsStyle = b.style;
        out->dwData = b.data;
        out->iString = b.string;
        return TRUE;
    }
    case TB_BUTTONCOUNT:
        return static_cast<LRESULT>(s->buttons.size());
    case TB_COMMANDTOINDEX:
        return IndexOf(*s, static_cast<int>(wParam));
    case TB_GETITEMRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (!out || wParam >= s->buttons.size()) return FALSE;
        *out = ButtonRect(hwnd, *s, static_cast<int>(wParam));
        return TRUE;
    }
    case TB_GETRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        const int index = IndexOf(*s, static_cast<int>(wParam));
        if (!out || index < 0) return FALSE;
        *out = ButtonRect(hwnd, *s, index);
        return TRUE;
    }
    case TB_HITTEST: {
        const auto* p = reinterpret_cast<const POINT*>(lParam);
        if (!p) return -1;
        for (int i = 0; i < static_cast<int>(s->buttons.size()); ++i) {
            const RECT r = ButtonRect(hwnd, *s, i);
            // A separator is reported as a negative number: the one at index 2 gives -3.
            if (PtInRect(&r, *p)) return IsSeparator(s->buttons[i]) ? -(i + 1) : i;
        }
        return -1;
    }
    // This and the four messages after it name the button by command id, not by index, and take
    // the new value from the low word of lParam.
    case TB_ENABLEBUTTON:
        return SetFlag(hwnd, *s, wParam, TBSTATE_ENABLED, LOWORD(lParam) != 0);
    case TB_CHECKBUTTON:
        return SetFlag(hwnd, *s, wParam, TBSTATE_CHECKED, LOWORD(lParam) != 0);
    case TB_PRESSBUTTON:
        return SetFlag(hwnd, *s, wParam, TBSTATE_PRESSED, LOWORD(lParam) != 0);
    case TB_HIDEBUTTON:
        return SetFlag(hwnd, *s, wParam, TBSTATE_HIDDEN, LOWORD(lParam) != 0);
    case TB_INDETERMINATE:
        return SetFlag(hwnd, *s, wParam, TBSTATE_INDETERMINATE, LOWORD(lParam) != 0);
    case TB_ISBUTTONENABLED:
        return HasFlag(*s, wParam, TBSTATE_ENABLED);
    case TB_ISBUTTONCHECKED:
        return HasFlag(*s, wParam, TBSTATE_CHECKED);
    case TB_ISBUTTONPRESSED:
        return HasFlag(*s, wParam, TBSTATE_PRESSED);
    case TB_ISBUTTONHIDDEN:
        return HasFlag(*s, wParam, TBSTATE_HIDDEN);
    case TB_ISBUTTONINDETERMINATE:
        return HasFlag(*s, wParam, TBSTATE_INDETERMINATE);
    case TB_SETSTATE: {
        const int index = IndexOf(*s, static_cast<int>(wParam));
        if (index < 0) return FALSE;
        // The exclusive or leaves the bits that differ: going from enabled (4) to enabled and
        // hidden (12) gives 8, the hidden bit, so the buttons move and the tools are rebuilt.
        const bool hidden = ((s->buttons[index].state ^ LOWORD(lParam)) & TBSTATE_HIDDEN) != 0;
        s->buttons[index].state = static_cast<BYTE>(LOWORD(lParam));
        if (hidden)
            Changed(hwnd);
        else
            InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TB_GETSTATE: {
        const int index = IndexOf(*s, static_cast<int>(wParam));
        // -1 tells an unknown id from a button whose flags are all clear.
        return index < 0 ? -1 : s->buttons[index].state;
    }
    case TB_SETCMDID:
        if (wParam >= s->buttons.size()) return FALSE;
        // wParam is an index here, since the id is what changes. The tools carry the ids, so they
        // are rebuilt, but nothing needs repainting.
        s->buttons[wParam].id = static_cast<int>(lParam);
        SyncTools(hwnd);
        return TRUE;
    case TB_CHANGEBITMAP: {
        const int index = IndexOf(*s, static_cast<int>(wParam));
        if (index < 0) return FALSE;
        s->buttons[index].image = static_cast<int>(LOWORD(lParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TB_GETBITMAP: {
        const int index = IndexOf(*s, static_cast<int>(wParam));
        return index < 0 ? -1 : s->buttons[index].image;
    }
    case TB_SETBITMAPSIZE:
        s->bitmapSize = {LOWORD(lParam), HIWORD(lParam)};
        // ImageList_SetIconSize removes the images from the list, so bitmaps have to be added
        // again after this.
        if (s->images) ImageList_SetIconSize(s->images, s->bitmapSize.cx, s->bitmapSize.cy);
        return TRUE;
    case TB_SETBUTTONSIZE:
        s->buttonSize = {LOWORD(lParam), HIWORD(lParam)};
        Changed(hwnd);
        return TRUE;
    case TB_GETBUTTONSIZE:
        return MAKELONG(s->buttonSize.cx, s->buttonSize.cy);
    case TB_AUTOSIZE:
        AutoSize(hwnd, *s);
        return 0;
    case TB_GETTOOLTIPS:
        return reinterpret_cast<LRESULT>(s->tips);
    case TB_SETTOOLTIPS:
        // The toolbar's own tips window goes when another takes its place, but not when the same
        // handle is handed back.
        if (s->ownTips && IsWindow(s->tips) && s->tips != reinterpret_cast<HWND>(wParam))
            DestroyWindow(s->tips);
        if ((s = StateOf<BarState>(hwnd))) {
            s->tips = reinterpret_cast<HWND>(wParam);
            // From now on the window is the caller's: SyncTools leaves it alone and WM_DESTROY
            // does not destroy it.
            s->ownTips = false;
        }
        return 0;
    case TB_SETPARENT: {
        // The window that has been getting the notifications, which is the parent if none was set;
        // it is read before the new one is stored.
        const HWND old = NotifyWindow(hwnd, *s);
        s->notify = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETROWS:
        return 1;
    case TB_SETINDENT:
        s->indent = static_cast<int>(wParam);
        Changed(hwnd);
        return TRUE;
    case TB_SETIMAGELIST: {
        const HIMAGELIST old = s->userImages;
        s->userImages = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETIMAGELIST:
        // The list in use, which is the toolbar's own if none was set by TB_SETIMAGELIST.
        return reinterpret_cast<LRESULT>(ImagesOf(*s));
    case TB_SETSTYLE:
        // Replaces all the style bits, so the sender has to include those to be kept. A change of
        // CCS_NODIVIDER moves the buttons by 2 pixels, hence the full update.
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(lParam));
        Changed(hwnd);
        return 0;
    case TB_GETSTYLE:
        return static_cast<LRESULT>(StyleOf(hwnd));
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// Runs during static initialisation. CS_DBLCLKS is what makes the WM_LBUTTONDBLCLK case reachable
// by ordinary clicks.
[[maybe_unused]] const ATOM kToolbarClass =
    RegisterControlClass(TOOLBARCLASSNAMEA, ToolbarProc, CS_DBLCLKS, nullptr);

} // namespace
} // namespace platform::ctl
