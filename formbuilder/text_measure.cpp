// Text measurement in twips on an anisotropically mapped device context.
#include "formbuilder/text_measure.h"

#include <cstring>

#include "platform/win/gdi.h"
#include "platform/win/winuser.h"

namespace {

// The device context to measure on, and how to give it back.
struct MeasuringDc {
    MeasuringDc() {
        window = GetActiveWindow();
        dc = window ? GetDC(window) : nullptr;
        if (!dc) {
            window = nullptr;
            dc = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
        }
    }
    ~MeasuringDc() {
        if (!dc) return;
        if (window)
            ReleaseDC(window, dc);
        else
            DeleteDC(dc);
    }
    MeasuringDc(const MeasuringDc&) = delete;
    MeasuringDc& operator=(const MeasuringDc&) = delete;

    HWND window = nullptr;
    HDC dc = nullptr;
};

// A whole number of twips scaled by num / den, cut towards 0 and kept to 16 bits. Exact integer
// arithmetic: 120 x 1.275 is 153, which a binary fraction of 1.275 would make 152.
unsigned short ScaleCut(LONG value, LONG num, LONG den) {
    const long long scaled = static_cast<long long>(value < 0 ? 0 : value) * num / den;
    return static_cast<unsigned short>(scaled);
}

} // namespace

int MeasureText(char* text, char* faceName, float pointSize, unsigned short* width,
                unsigned short* height) {
    unsigned short measuredWidth = 0;
    unsigned short measuredHeight = 0;
    MeasuringDc screen;
    if (screen.dc) {
        const HDC dc = screen.dc;
        // One logical unit a twip: 1440 units to the device's pixels per inch.
        const int oldMode = SetMapMode(dc, MM_ANISOTROPIC);
        SIZE oldWindow{};
        SIZE oldViewport{};
        SetWindowExtEx(dc, 1440, 1440, &oldWindow);
        SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY),
                         &oldViewport);

        LOGFONTA lf{};
        lf.lfHeight = static_cast<LONG>(pointSize) * 20;
        if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
        const HFONT font = CreateFontIndirectA(&lf);
        const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        if (old) {
            const char* measured = text ? text : "";
            SIZE size{};
            if (GetTextExtentPoint32A(dc, measured, static_cast<int>(std::strlen(measured)),
                                      &size)) {
                measuredWidth = ScaleCut(size.cx, 1275, 1000);
                measuredHeight = ScaleCut(size.cy, 14, 10);
            }
            SelectObject(dc, old);
        }
        if (font) DeleteObject(font);
        // The mode first: choosing it again would reset the extents of an isotropic mode.
        SetMapMode(dc, oldMode);
        SetWindowExtEx(dc, oldWindow.cx, oldWindow.cy, nullptr);
        SetViewportExtEx(dc, oldViewport.cx, oldViewport.cy, nullptr);
    }
    if (width) *width = measuredWidth;
    if (height) *height = measuredHeight;
    return 0;
}
