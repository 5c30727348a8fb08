// What a top-level window is to the desktop around it: minimized (with a window manager of the
// desktop, kept by the manager; without one, a small caption at the bottom of the screen),
// maximized or restored, also when the manager changes it; the boxes of its caption; the modal
// window that a disabled window brings back; the icon that stands for it.
#include <algorithm>

#include "platform/screen/display.h"
#include "platform/win/gdi.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

// A minimized window without a window manager: a caption this wide with its frame.
constexpr int kMinimizedWidth = 160;
// The boxes of a caption: this wide, with a gap before the close box.
constexpr int kBoxWidth = 16;
constexpr int kCloseGap = 2;

int MinimizedHeight(const Window* w) {
    return kCaptionHeight + 2 * OuterFrameWidth(w->style, w->exStyle);
}

bool Intersect(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool HasIcon(const Window* w, HICON* icon) {
    for (HICON i : {w->iconBig, w->iconSmall, w->cls ? w->cls->icon : nullptr,
                    w->cls ? w->cls->iconSmall : nullptr})
        if (i) {
            *icon = i;
            return true;
        }
    return false;
}

} // namespace

int OuterFrameWidth(DWORD style, DWORD exStyle) {
    if (style & WS_THICKFRAME) return kSizeFrameWidth;
    if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return kDialogFrameWidth;
    if (style & WS_BORDER) return kBorderWidth;
    return 0;
}

bool ManagerKeepsMinimized() {
    screen::Display* display = screen::Current();
    return display && display->ManagerRuns();
}

RECT MinimizedPlace(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return {};
    const int height = MinimizedHeight(w);
    const int perRow = std::max(1, platform::ScreenWidth() / kMinimizedWidth);
    std::vector<RECT> taken;
    for (HWND t : Find(Desktop())->children) {
        const Window* o = Find(t);
        if (o && t != hwnd && (o->style & WS_VISIBLE) && (o->style & WS_MINIMIZE))
            taken.push_back(o->rect);
    }
    for (int slot = 0;; ++slot) {
        const int x = (slot % perRow) * kMinimizedWidth;
        const int y = platform::ScreenHeight() - (slot / perRow + 1) * height;
        const RECT r{x, y, x + kMinimizedWidth, y + height};
        if (y < 0 || std::none_of(taken.begin(), taken.end(),
                                  [&](const RECT& t) { return Intersect(r, t); }))
            return r;
    }
}

CaptionBoxes CaptionBoxesOf(const Window* w) {
    CaptionBoxes boxes;
    if ((w->style & WS_CAPTION) != WS_CAPTION || !(w->style & WS_SYSMENU)) return boxes;
    const int f = OuterFrameWidth(w->style, w->exStyle);
    const int right = (w->rect.right - w->rect.left) - f;
    const int top = f + 2, bottom = f + kCaptionHeight - 3;
    boxes.close = {right - 2 - kBoxWidth, top, right - 2, bottom};
    if (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
        const LONG maxRight = boxes.close.left - kCloseGap;
        boxes.maximize = {maxRight - kBoxWidth, top, maxRight, bottom};
        boxes.minimize = {maxRight - 2 * kBoxWidth, top, maxRight - kBoxWidth, bottom};
    }
    return boxes;
}

void FollowManagerState(HWND hwnd, WPARAM state) {
    Window* w = Find(hwnd);
    if (!w || !IsTopLevel(w)) return;
    const DWORD want = state == SIZE_MINIMIZED   ? WS_MINIMIZE
                       : state == SIZE_MAXIMIZED ? WS_MAXIMIZE
                                                 : 0;
    if ((w->style & (WS_MINIMIZE | WS_MAXIMIZE)) == want) return;
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = w->rect;
    w->restoreMaximized = want == WS_MINIMIZE && (w->style & WS_MAXIMIZE);
    if (want == WS_MINIMIZE) w->keptMinimized = true;
    w->style = (w->style & ~static_cast<DWORD>(WS_MINIMIZE | WS_MAXIMIZE)) | want;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if ((w = Find(hwnd)))
        SendMessageA(
            hwnd, WM_SIZE, state,
            MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
}

bool BringBackModalPopup(HWND hwnd) {
    Window* w = Find(hwnd);
    Window* top = w ? TopLevelOf(w) : nullptr;
    if (!top || !(top->style & WS_DISABLED)) return false;
    const HWND popup = top->lastActivePopup;
    const Window* p = Find(popup);
    if (!p || popup == top->hwnd || !(p->style & WS_VISIBLE) || (p->style & WS_DISABLED))
        return false;
    if (p->style & WS_MINIMIZE) ShowWindow(popup, SW_RESTORE);
    if (Find(popup)) ActivateWindow(popup, true);
    return true;
}

HWND ModalBoxOwner(HWND hwnd) {
    if (!hwnd || !IsWindow(hwnd)) return hwnd;
    const HWND top = GetAncestor(hwnd, GA_ROOT);
    if (!top || IsWindowEnabled(top)) return hwnd;
    // The last active popup is one that is shown and enabled, or else the window itself.
    const HWND popup = GetLastActivePopup(top);
    return popup && popup != top ? popup : hwnd;
}

HICON DesktopIconOf(HWND hwnd) {
    HICON icon = nullptr;
    int depth = 0;
    for (Window* w = Find(hwnd); w && depth < 64; w = Find(w->owner), ++depth)
        if (HasIcon(w, &icon)) return icon;
    for (HWND t : Find(Desktop())->children)
        if (const Window* w = Find(t); w && !w->messageOnly && HasIcon(w, &icon)) return icon;
    return nullptr;
}

bool IconPixels(HICON icon, int* width, int* height, std::vector<uint32_t>* argb) {
    POINT hotSpot;
    SIZE size;
    if (!platform::CursorHotSpotAndSize(icon, &hotSpot, &size) || size.cx <= 0 || size.cy <= 0 ||
        size.cx > 256 || size.cy > 256)
        return false;
    // Drawn on white and on black: where the two agree the icon painted its own colour, where
    // they differ its mask let the background through.
    const HDC screen = GetDC(nullptr);
    const HDC dc[2] = {CreateCompatibleDC(screen), CreateCompatibleDC(screen)};
    const HBITMAP bitmap[2] = {CreateCompatibleBitmap(screen, size.cx, size.cy),
                               CreateCompatibleBitmap(screen, size.cx, size.cy)};
    ReleaseDC(nullptr, screen);
    HGDIOBJ old[2] = {};
    const RECT all{0, 0, size.cx, size.cy};
    for (int i = 0; i < 2; ++i) {
        old[i] = SelectObject(dc[i], bitmap[i]);
        FillRect(dc[i], &all,
                 reinterpret_cast<HBRUSH>(GetStockObject(i ? BLACK_BRUSH : WHITE_BRUSH)));
        DrawIcon(dc[i], 0, 0, icon);
    }
    argb->assign(static_cast<size_t>(size.cx) * size.cy, 0);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            const COLORREF on = GetPixel(dc[0], x, y);
            if (on != GetPixel(dc[1], x, y)) continue;
            (*argb)[static_cast<size_t>(y) * size.cx + x] =
                0xFF000000u | (static_cast<uint32_t>(GetRValue(on)) << 16) |
                (static_cast<uint32_t>(GetGValue(on)) << 8) | GetBValue(on);
        }
    for (int i = 0; i < 2; ++i) {
        SelectObject(dc[i], old[i]);
        DeleteObject(bitmap[i]);
        DeleteDC(dc[i]);
    }
    *width = size.cx;
    *height = size.cy;
    return true;
}

} // namespace platform::win
