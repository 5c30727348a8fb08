// What the window layer needs of GDI: the pixel surfaces that top-level windows draw on, device
// contexts onto a part of a surface, dialog base units from the fixed font metrics, and PNG
// export. Every top-level window owns one surface of its size; a child window draws onto its
// top-level window's surface at its own place, clipped to its own rectangle, as on a screen.
#pragma once

#include "platform/win/types.h"

namespace platform::gdi {

struct Surface; // 32-bit pixels, 0x00RRGGBB, top row first

SUITE_EXPORT Surface* CreateSurface(int width, int height);
// Keeps the pixels that still fit; new pixels are white.
SUITE_EXPORT void ResizeSurface(Surface* surface, int width, int height);
SUITE_EXPORT void DestroySurface(Surface* surface);
SUITE_EXPORT SIZE SurfaceSize(const Surface* surface);
SUITE_EXPORT COLORREF SurfacePixel(const Surface* surface, int x, int y);
// The pixels, 0x00RRGGBB, top row first, SurfaceSize().cx to a row; nullptr for no surface.
SUITE_EXPORT const uint32_t* SurfacePixels(const Surface* surface);
// A count that moves on whenever the surface may have been drawn on (a device context onto it was
// made or released, it was resized), so that a display repaints only what changed.
SUITE_EXPORT uint64_t SurfaceGeneration(const Surface* surface);

// A device context that draws onto the surface with its logical origin at `origin` (surface
// pixels) and everything clipped to `clip` (surface pixels). Released with ReleaseSurfaceDC.
SUITE_EXPORT HDC CreateSurfaceDC(Surface* surface, POINT origin, RECT clip);
SUITE_EXPORT void ReleaseSurfaceDC(HDC dc);

// Horizontal and vertical dialog base units (pixels per 4 horizontal and 8 vertical dialog units)
// of a dialog template's font, from the fixed metric table: the average width of the letters A-Z
// and a-z, and the character height.
SUITE_EXPORT SIZE DialogBaseUnits(const char* faceName, int pointSize, int weight, bool italic);

// Writes an area of a surface as a PNG file; false when the file cannot be written.
SUITE_EXPORT bool SavePng(const Surface* surface, RECT area, const char* path);

} // namespace platform::gdi
