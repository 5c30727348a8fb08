/*
 * Rejects stored window rectangles that are null, inverted, wholly beyond the left or top edge, or
 * too large for the current screen.
 */
#include "platform/win/syscolors.h"
#include "uibase/utility.h"

BOOL HNIsValidWindowRect(const RECT* rect) {
    if (!rect) return FALSE;
    const RECT& r = *rect;
    if (r.left >= r.right || r.top >= r.bottom || r.right < 0 || r.bottom < 0) return FALSE;
    // Widened to 64 bits because the difference of two extreme stored edges can overflow a LONG.
    const int64_t width = int64_t(r.right) - r.left, height = int64_t(r.bottom) - r.top;
    return width <= GetSystemMetrics(SM_CXFULLSCREEN) + 100 &&
           height <= GetSystemMetrics(SM_CYFULLSCREEN) + 100;
}
