// Surfaces: the pixels of top-level windows, the device contexts that draw on a part of them, and
// the dialog base units of a font.
#include "platform/win/gdi_surface.h"

#include <algorithm>
#include <cstring>

#include "platform/win/gdi_internal.h"

namespace platform::gdi {
namespace {

// A surface is at most this many pixels wide and high (eight times the screen); a window asked
// to be larger keeps its size but has pixels only for this part.
constexpr int kMaxSide = 8192;

int Side(int n) {
    return std::clamp(n, 0, kMaxSide);
}

} // namespace

Surface* CreateSurface(int width, int height) {
    auto* s = new Surface;
    s->image = Image(Side(width), Side(height), false, kWhite);
    return s;
}

void ResizeSurface(Surface* surface, int width, int height) {
    if (!surface) return;
    Image resized(Side(width), Side(height), false, kWhite);
    const Image& old = surface->image;
    for (int y = 0; y < std::min(old.height, resized.height); ++y)
        std::copy_n(old.px.begin() + static_cast<ptrdiff_t>(y) * old.width,
                    std::min(old.width, resized.width),
                    resized.px.begin() + static_cast<ptrdiff_t>(y) * resized.width);
    surface->image = std::move(resized);
    ++surface->generation;
}

void DestroySurface(Surface* surface) {
    if (!surface) return;
    // Contexts still open on the surface lose their pixels instead of pointing at freed memory.
    Objects().ForEach([surface](uint32_t, Object& o) {
        if (o.kind == Kind::Dc) {
            auto& dc = static_cast<Dc&>(o);
            if (dc.surface == surface) dc.surface = nullptr;
        }
    });
    delete surface;
}

SIZE SurfaceSize(const Surface* surface) {
    if (!surface) return {0, 0};
    return {surface->image.width, surface->image.height};
}

COLORREF SurfacePixel(const Surface* surface, int x, int y) {
    if (!surface || !surface->image.Contains(x, y)) return CLR_INVALID;
    return PixelToColor(surface->image.At(x, y));
}

const uint32_t* SurfacePixels(const Surface* surface) {
    return surface && !surface->image.px.empty() ? surface->image.px.data() : nullptr;
}

uint64_t SurfaceGeneration(const Surface* surface) {
    return surface ? surface->generation : 0;
}

HDC CreateSurfaceDC(Surface* surface, POINT origin, RECT clip) {
    if (!surface) return nullptr;
    ++surface->generation;
    const HDC h = NewDc(Dc::Type::Window);
    Dc* dc = FindDc(h);
    if (!dc) return nullptr;
    dc->surface = surface;
    dc->origin = origin;
    dc->visible = {clip.left - origin.x, clip.top - origin.y, clip.right - origin.x,
                   clip.bottom - origin.y};
    return h;
}

void ReleaseSurfaceDC(HDC dc) {
    if (Dc* d = FindDc(dc); d && d->surface) ++d->surface->generation;
    DeleteDC(dc);
}

SIZE DialogBaseUnits(const char* faceName, int pointSize, int weight, bool italic) {
    LOGFONTA lf{};
    // Points to pixels at 96 DPI, rounded: 8 points are 11 pixels.
    lf.lfHeight = -((pointSize * 96 + 36) / 72);
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    const std::shared_ptr<const FontInstance> f = RealizeFont(lf);
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const int width = TextWidth(*f, kLetters, 52, 0);
    return {(width / 26 + 1) / 2, f->height};
}

} // namespace platform::gdi
