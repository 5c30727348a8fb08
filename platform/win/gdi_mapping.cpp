// The mapping of a device context: its mapping mode, window and viewport origins and extents, and
// the conversion of points between logical and device coordinates (LPtoDP, DPtoLP).
//
// device = (logical - window origin) * viewport extent / window extent + viewport origin, rounded
// to the nearest pixel. MM_TEXT maps one logical unit to one pixel. The fixed modes take the
// logical inch of the display (LOGPIXELSX, LOGPIXELSY): MM_LOMETRIC 254 units to the inch,
// MM_HIMETRIC 2540, MM_LOENGLISH 100, MM_HIENGLISH 1000, MM_TWIPS 1440, with y growing upwards.
// Their extents cannot be changed. MM_ANISOTROPIC takes any extents; MM_ISOTROPIC takes them too
// but shrinks one axis of the viewport extent so that a logical unit is as long on both axes.
#include <cstdlib>

#include "platform/win/gdi_internal.h"
#include "platform/win/syscolors.h"

using namespace platform::gdi;

namespace {

bool IsScalable(int mode) {
    return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC;
}

// The extents of a fixed mode of that many units to the inch: y grows upwards.
void SetFixedExtents(DcState& s, int unitsPerInch) {
    s.windowExt = {unitsPerInch, unitsPerInch};
    s.viewportExt = {kScreenDpi, -kScreenDpi};
}

int Sign(LONG v) {
    return v < 0 ? -1 : 1;
}

// Makes a logical unit as long horizontally as vertically (pixels are square here) by shrinking
// the viewport extent of the axis whose unit is the longer; its sign stays, and it never reaches 0.
void FixIsotropic(DcState& s) {
    const long long wx = std::llabs(s.windowExt.cx);
    const long long wy = std::llabs(s.windowExt.cy);
    const long long vx = std::llabs(s.viewportExt.cx);
    const long long vy = std::llabs(s.viewportExt.cy);
    // |vx / wx| against |vy / wy|, without division.
    const long long unitX = vx * wy;
    const long long unitY = vy * wx;
    if (unitX > unitY) {
        const long long shrunk = ScaleRounded(vy, wx, wy);
        s.viewportExt.cx = Sign(s.viewportExt.cx) * ClampLong(shrunk < 1 ? 1 : shrunk);
    } else if (unitY > unitX) {
        const long long shrunk = ScaleRounded(vx, wy, wx);
        s.viewportExt.cy = Sign(s.viewportExt.cy) * ClampLong(shrunk < 1 ? 1 : shrunk);
    }
}

// SetWindowExtEx and SetViewportExtEx: the fixed modes ignore the call and succeed; a zero extent
// is refused.
BOOL SetExtent(HDC hdc, int x, int y, LPSIZE old, SIZE DcState::*extent) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    DcState& s = dc->state;
    if (old) *old = s.*extent;
    if (!IsScalable(s.mapMode)) return TRUE;
    if (x == 0 || y == 0) return FALSE;
    s.*extent = {x, y};
    if (s.mapMode == MM_ISOTROPIC) FixIsotropic(s);
    return TRUE;
}

BOOL GetExtent(HDC hdc, LPSIZE extent, SIZE DcState::*member) {
    const Dc* dc = FindDc(hdc);
    if (!dc || !extent) return FALSE;
    *extent = dc->state.*member;
    return TRUE;
}

BOOL SetOrigin(HDC hdc, int x, int y, LPPOINT old, POINT DcState::*origin) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->state.*origin;
    dc->state.*origin = {x, y};
    return TRUE;
}

BOOL OffsetOrigin(HDC hdc, int dx, int dy, LPPOINT old, POINT DcState::*origin) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    POINT& o = dc->state.*origin;
    if (old) *old = o;
    o.x += dx;
    o.y += dy;
    return TRUE;
}

BOOL GetOrigin(HDC hdc, LPPOINT origin, POINT DcState::*member) {
    const Dc* dc = FindDc(hdc);
    if (!dc || !origin) return FALSE;
    *origin = dc->state.*member;
    return TRUE;
}

} // namespace

extern "C" {

int SetMapMode(HDC hdc, int mode) {
    Dc* dc = FindDc(hdc);
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    DcState& s = dc->state;
    const int old = s.mapMode;
    // Choosing the scalable mode that is already set keeps the extents the caller gave.
    if (mode == old && IsScalable(mode)) return old;
    switch (mode) {
    case MM_TEXT:
        s.windowExt = {1, 1};
        s.viewportExt = {1, 1};
        break;
    case MM_LOMETRIC:
    case MM_ISOTROPIC: // starts from the extents of MM_LOMETRIC
        SetFixedExtents(s, 254);
        break;
    case MM_HIMETRIC:
        SetFixedExtents(s, 2540);
        break;
    case MM_LOENGLISH:
        SetFixedExtents(s, 100);
        break;
    case MM_HIENGLISH:
        SetFixedExtents(s, 1000);
        break;
    case MM_TWIPS:
        SetFixedExtents(s, 1440);
        break;
    case MM_ANISOTROPIC: // keeps the extents of the mode before
        break;
    }
    s.mapMode = mode;
    return old;
}

int GetMapMode(HDC hdc) {
    const Dc* dc = FindDc(hdc);
    return dc ? dc->state.mapMode : 0;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    return SetOrigin(hdc, x, y, old, &DcState::viewportOrg);
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) {
    return GetOrigin(hdc, origin, &DcState::viewportOrg);
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
    return OffsetOrigin(hdc, dx, dy, old, &DcState::viewportOrg);
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    return SetOrigin(hdc, x, y, old, &DcState::windowOrg);
}

BOOL GetWindowOrgEx(HDC hdc, LPPOINT origin) {
    return GetOrigin(hdc, origin, &DcState::windowOrg);
}

BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
    return OffsetOrigin(hdc, dx, dy, old, &DcState::windowOrg);
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old) {
    return SetExtent(hdc, x, y, old, &DcState::viewportExt);
}

BOOL GetViewportExtEx(HDC hdc, LPSIZE extent) {
    return GetExtent(hdc, extent, &DcState::viewportExt);
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old) {
    return SetExtent(hdc, x, y, old, &DcState::windowExt);
}

BOOL GetWindowExtEx(HDC hdc, LPSIZE extent) {
    return GetExtent(hdc, extent, &DcState::windowExt);
}

BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
    const Dc* dc = FindDc(hdc);
    if (!dc || (!points && count > 0)) return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = ToLogical(*dc, points[i].x, points[i].y);
    return TRUE;
}

BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
    const Dc* dc = FindDc(hdc);
    if (!dc || (!points && count > 0)) return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = ToDevice(*dc, points[i].x, points[i].y);
    return TRUE;
}

} // extern "C"
