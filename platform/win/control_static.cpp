// The static control ("Static"): text (left, centred, right, simple, without word wrap),
// rectangles and frames in the system colours, etched lines, bitmaps and icons (from the title
// as a resource, or STM_SETIMAGE), owner-drawn statics; platform::StaticTextExtent measures the
// text as a text static lays it out. Without SS_NOTIFY a static lets mouse
// input through to the window below it; with it, clicks reach the parent as STN_CLICKED.
#include <strings.h>

#include "platform/win/control_internal.h"

namespace platform::ctl {
namespace {

// Serves the "Static" window class from one small record per window, which StaticProc attaches at
// WM_NCCREATE and detaches at WM_NCDESTROY. The type in the low style bits decides what Paint
// draws and which image messages are accepted. Images arrive at WM_CREATE or by message, and both
// ways end in FitToImage. TextFormat serves painting and StaticTextExtent alike, so that measured
// and drawn text break in the same places. Handlers fetch the record with StateOf and must allow
// for null.
struct StaticState {
    // The handle from WM_SETFONT, which stays the sender's: nothing here deletes it.
    HFONT font = nullptr;
    // The image that Paint draws. SetImage replaces this field alone, so ownedImage still names
    // the loaded image when the window goes.
    HANDLE image = nullptr;
    HANDLE ownedImage = nullptr; // loaded from the title: deleted with the control
};

// The types are consecutive numbers, not flags, and have to be compared whole after masking:
// SS_RIGHT is 2 and SS_ICON is 3, so a bit test for SS_RIGHT would also accept an icon.
UINT TypeOf(DWORD style) {
    return style & SS_TYPEMASK;
}

bool IsImageType(UINT type) {
    return type == SS_BITMAP || type == SS_ICON;
}

// The resource a static's title names: "\xFF" and a two-byte ordinal (low byte first), or a
// name. Either byte of the ordinal may be 0, so the title is read as bytes, not as a string
// that would end there: the dialog manager always writes the three bytes.
LPCSTR ResourceName(LPCSTR title) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(title);
    // Bytes FF 2C 01 give 0x2C | (0x01 << 8) = 300.
    if (bytes[0] == 0xFF) return MAKEINTRESOURCE(bytes[1] | (bytes[2] << 8));
    // An empty title names no resource, and WM_CREATE then skips the loading.
    return bytes[0] ? title : nullptr;
}

// Yields {0, 0} for a null image or a bitmap that GetObjectA cannot describe; FitToImage takes
// that as nothing to fit.
SIZE ImageSize(HANDLE image, UINT type) {
    SIZE size{0, 0};
    if (!image) return size;
    if (type == SS_BITMAP) {
        BITMAP bm{};
        if (GetObjectA(static_cast<HGDIOBJ>(image), sizeof bm, &bm))
            size = {bm.bmWidth, bm.bmHeight};
    } else {
        // The hot spot comes along with the size and is not used.
        POINT hot;
        CursorHotSpotAndSize(static_cast<HICON>(image), &hot, &size);
    }
    return size;
}

// An image static takes the size of its image unless it centres the image.
void FitToImage(HWND hwnd) {
    StaticState* s = StateOf<StaticState>(hwnd);
    const DWORD style = StyleOf(hwnd);
    if (!s || !s->image || (style & SS_CENTERIMAGE)) return;
    const SIZE size = ImageSize(s->image, TypeOf(style));
    if (size.cx <= 0 || size.cy <= 0) return;
    // SWP_NOMOVE makes the zeros for the position count for nothing: the top left corner stays and
    // the window grows or shrinks to the right and downwards.
    SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Hands the previous image back to the caller and does not delete it. The repaint is asked for
// here because FitToImage may leave the window as it is.
HANDLE SetImage(HWND hwnd, HANDLE image) {
    StaticState* s = StateOf<StaticState>(hwnd);
    if (!s) return nullptr;
    const HANDLE old = s->image;
    s->image = image;
    FitToImage(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

// Builds the DrawText flags in three steps that depend on their order: the type, then the
// corrections for single-line centring, then the ellipsis.
UINT TextFormat(DWORD style) {
    UINT format = DT_EXPANDTABS;
    switch (TypeOf(style)) {
    case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
        // Assigned, not added: a simple static drops DT_EXPANDTABS as well.
        format = DT_LEFT | DT_SINGLELINE;
        break;
    case SS_LEFTNOWORDWRAP:
        // Without DT_WORDBREAK long lines are cut off at the edge, but line breaks in the text
        // still start new lines.
        format |= DT_LEFT;
        break;
    default:
        format |= DT_LEFT | DT_WORDBREAK;
        break;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // DT_VCENTER works with DT_SINGLELINE alone, so word wrap has to go. A centred static with
    // SS_CENTERIMAGE ends with DT_EXPANDTABS, DT_CENTER, DT_VCENTER and DT_SINGLELINE.
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_VCENTER | DT_SINGLELINE;
    // The ellipsis styles are values of a two-bit field: SS_WORDELLIPSIS has the bits of both
    // others, so they are compared whole.
    switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS:
        format |= DT_END_ELLIPSIS;
        break;
    case SS_PATHELLIPSIS:
        format |= DT_PATH_ELLIPSIS;
        break;
    case SS_WORDELLIPSIS:
        format |= DT_WORD_ELLIPSIS;
        break;
    default:
        break;
    }
    return format;
}

// Copies the bitmap at its own size, unscaled, to the top left corner or centred.
void DrawBitmap(HDC dc, HBITMAP bitmap, const RECT& rc, bool centre) {
    BITMAP bm{};
    if (!GetObjectA(bitmap, sizeof bm, &bm)) return;
    const HDC mem = CreateCompatibleDC(dc);
    if (!mem) return;
    // BitBlt reads from a device context, so the bitmap is selected into a temporary one. It is
    // selected out again before DeleteDC, which leaves it free for its owner to use or delete.
    const HGDIOBJ old = SelectObject(mem, bitmap);
    int x = 0, y = 0;
    if (centre) {
        // The client rectangle starts at 0, 0, so right and bottom are its width and height. A
        // bitmap larger than the client gets a negative start: 140 wide in 100 gives -20, which
        // cuts 20 pixels from each side.
        x = (rc.right - bm.bmWidth) / 2;
        y = (rc.bottom - bm.bmHeight) / 2;
    }
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
}

// Asks the parent for colours or for the whole drawing on the way. The parent's handlers may
// change or destroy the control, so the state is fetched again after such a call before it is
// read.
void Paint(HWND hwnd, HDC dc) {
    StaticState* s = StateOf<StaticState>(hwnd);
    if (!s) return;
    const DWORD style = StyleOf(hwnd);
    const UINT type = TypeOf(style);
    RECT rc;
    GetClientRect(hwnd, &rc);
    switch (type) {
    case SS_BLACKRECT:
        FillSys(dc, rc, COLOR_WINDOWFRAME);
        break;
    case SS_GRAYRECT:
        FillSys(dc, rc, COLOR_3DSHADOW);
        break;
    case SS_WHITERECT:
        FillSys(dc, rc, COLOR_WINDOW);
        break;
    case SS_BLACKFRAME:
        FrameRect(dc, &rc, SysBrush(COLOR_WINDOWFRAME));
        break;
    case SS_GRAYFRAME:
        FrameRect(dc, &rc, SysBrush(COLOR_3DSHADOW));
        break;
    case SS_WHITEFRAME:
        FrameRect(dc, &rc, SysBrush(COLOR_WINDOW));
        break;
    case SS_ETCHEDHORZ:
        DrawEdge(dc, &rc, EDGE_ETCHED, BF_TOP | BF_BOTTOM);
        break;
    case SS_ETCHEDVERT:
        DrawEdge(dc, &rc, EDGE_ETCHED, BF_LEFT | BF_RIGHT);
        break;
    case SS_ETCHEDFRAME:
        DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT);
        break;
    // The parent draws. The structure lies on this stack frame, which is enough because
    // SendMessageA returns after the parent has handled it.
    case SS_OWNERDRAW: {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_STATIC;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
        dis.hwndItem = hwnd;
        dis.hDC = dc;
        dis.rcItem = rc;
        if (const HWND parent = GetParent(hwnd))
            SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        break;
    }
    case SS_BITMAP:
    case SS_ICON: {
        // Kept to compare with the state after the colour request.
        const HANDLE image = s->image;
        FillRect(dc, &rc, ControlColor(hwnd, dc, WM_CTLCOLORSTATIC));
        // The colour answer may have changed the image; only the one still set is drawn.
        if (!image || !(s = StateOf<StaticState>(hwnd)) || s->image != image) break;
        if (type == SS_BITMAP) {
            DrawBitmap(dc, static_cast<HBITMAP>(image), rc, (style & SS_CENTERIMAGE) != 0);
        } else {
            POINT at{rc.left, rc.top};
            if (style & SS_CENTERIMAGE) {
                const SIZE size = ImageSize(image, SS_ICON);
                // A 32-pixel icon in a client 100 wide starts at (100 - 32) / 2 = 34.
                at = {rc.left + (rc.right - rc.left - size.cx) / 2,
                      rc.top + (rc.bottom - rc.top - size.cy) / 2};
            }
            DrawIcon(dc, at.x, at.y, static_cast<HICON>(image));
        }
        break;
    }
    default: {
        const HBRUSH brush = ControlColor(hwnd, dc, WM_CTLCOLORSTATIC);
        if (!(s = StateOf<StaticState>(hwnd))) return;
        FillRect(dc, &rc, brush);
        const std::string text = WindowText(hwnd);
        if (!IsWindow(hwnd) || !(s = StateOf<StaticState>(hwnd))) return;
        const HGDIOBJ oldFont = SelectObject(dc, EffectiveFont(s->font));
        // Set after ControlColor, so that the grey of a disabled control wins over a text colour
        // chosen by the parent.
        if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rc, TextFormat(style));
        SelectObject(dc, oldFont);
        break;
    }
    }
    // The sunken edge comes last, on top of what the type has drawn, and on a freshly read
    // rectangle, since a handler of the parent may have resized the control.
    if (style & SS_SUNKEN) {
        GetClientRect(hwnd, &rc);
        DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT);
    }
}

// The state is null for messages that come before WM_NCCREATE, and the cases that read it test for
// that themselves.
LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    StaticState* s = StateOf<StaticState>(hwnd);
    switch (message) {
    case WM_NCCREATE:
        // FALSE makes the creation of the window fail, so no static runs without its state.
        if (!AttachState<StaticState>(hwnd)) return FALSE;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        // Has to come before DetachState, while the record can still be read. Only a bitmap is
        // deleted: LoadIconA returns a shared icon, which must not be destroyed.
        if (s && s->ownedImage) {
            if (TypeOf(StyleOf(hwnd)) == SS_BITMAP)
                DeleteObject(static_cast<HGDIOBJ>(s->ownedImage));
        }
        DetachState<StaticState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const UINT type = TypeOf(StyleOf(hwnd));
        // The name may be a resource number in place of a pointer; IS_INTRESOURCE keeps
        // ResourceName from reading bytes at such an address.
        if (s && cs && IsImageType(type) && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
            if (LPCSTR name = ResourceName(cs->lpszName)) {
                HANDLE image = type == SS_BITMAP
                                   ? static_cast<HANDLE>(LoadBitmapA(cs->hInstance, name))
                                   : static_cast<HANDLE>(LoadIconA(cs->hInstance, name));
                // A failed load stores null in both fields; the control is still created and
                // paints its background alone.
                s->image = s->ownedImage = image;
                FitToImage(hwnd);
            }
        }
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        if (!(StyleOf(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        // The style is tested again because a click can also be sent straight to the window,
        // without a hit test.
        if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        // Disabled text is drawn grey, so the change has to be painted.
        InvalidateRect(hwnd, nullptr, TRUE);
        if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
        return 0;
    case WM_SETTEXT: {
        // DefWindowProcA keeps the title, from which Paint takes the text through WindowText.
        const LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_SETFONT:
        if (s) s->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return s ? reinterpret_cast<LRESULT>(s->font) : 0;
    case STM_SETIMAGE:
        // Paint casts the handle according to the control's type, so a bitmap for a control that
        // is not SS_BITMAP, or an icon or cursor for one that is not SS_ICON, is refused with 0.
        if ((wParam == IMAGE_BITMAP && TypeOf(StyleOf(hwnd)) != SS_BITMAP) ||
            ((wParam == IMAGE_ICON || wParam == IMAGE_CURSOR) && TypeOf(StyleOf(hwnd)) != SS_ICON))
            return 0;
        return reinterpret_cast<LRESULT>(SetImage(hwnd, reinterpret_cast<HANDLE>(lParam)));
    case STM_GETIMAGE:
        return s ? reinterpret_cast<LRESULT>(s->image) : 0;
    case STM_SETICON:
        if (TypeOf(StyleOf(hwnd)) != SS_ICON) return 0;
        return reinterpret_cast<LRESULT>(SetImage(hwnd, reinterpret_cast<HANDLE>(wParam)));
    case STM_GETICON:
        return s && TypeOf(StyleOf(hwnd)) == SS_ICON ? reinterpret_cast<LRESULT>(s->image) : 0;
    case WM_ERASEBKGND:
        return 1; // WM_PAINT covers the whole client area
    case WM_PAINT:
        PaintWith(hwnd, Paint);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// The initialiser registers the class during static initialisation; the constant itself is not
// read. Without CS_DBLCLKS the second click would come as WM_LBUTTONDOWN and STN_DBLCLK would not
// be sent.
[[maybe_unused]] const ATOM kStaticClass =
    RegisterControlClass("Static", StaticProc, CS_DBLCLKS | CS_PARENTDC, nullptr);

} // namespace
} // namespace platform::ctl

namespace platform {
// Returns false and leaves *extent alone for a null pointer, a window of another class, or a
// static that shows no text.
bool StaticTextExtent(HWND hwnd, RECT* extent) {
    using namespace platform::ctl;
    // A longer class name is cut to 15 characters and still cannot equal "Static". Class names
    // ignore case, hence strcasecmp. The test comes before StateOf, so that StaticState is looked
    // up on windows of this class alone.
    char name[16] = {};
    if (!extent || !IsWindow(hwnd) || !GetClassNameA(hwnd, name, sizeof name) ||
        strcasecmp(name, "Static") != 0)
        return false;
    const StaticState* s = StateOf<StaticState>(hwnd);
    const DWORD style = StyleOf(hwnd);
    switch (TypeOf(style)) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        break;
    default:
        return false;
    }
    if (!s) return false;
    RECT rc;
    // The client width is the limit for wrapping: with DT_CALCRECT, wrapped text keeps this width
    // and moves the bottom edge, while single-line text moves the right edge.
    GetClientRect(hwnd, &rc);
    const std::string text = WindowText(hwnd);
    const MeasureDc measure(EffectiveFont(s->font));
    DrawTextA(measure.dc(), text.c_str(), static_cast<int>(text.size()), &rc,
              TextFormat(style) | DT_CALCRECT);
    *extent = rc;
    return true;
}
} // namespace platform
