// What stands for a top-level window on the desktop around it: the modal window that a disabled
// window brings back, and the icon of the program.
#include <algorithm>

#include "platform/win/gdi.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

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
