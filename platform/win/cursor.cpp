// Cursors and icons: the standard ones (IDC_*, IDI_*) and those of RT_GROUP_CURSOR and
// RT_GROUP_ICON resources. A cursor or icon is its hot spot and size, shared by every load of the
// same resource, as LoadCursor and LoadIcon share them; with a display open, the pointer takes the
// shape of the standard cursor the program sets (screen::PointerChanged).
// An icon from a resource also keeps its image (colours and mask), which DrawIcon paints; so do
// the standard icons of message boxes (IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK,
// drawn in standard_icons.cpp); the others are drawn as a framed square.
#include <algorithm>
#include <map>
#include <vector>

#include "platform/res/resimage.h"
#include "platform/screen/display.h"
#include "platform/win/handle_table.h"
#include "platform/win/gdi.h"
#include "platform/win/module.h"
#include "platform/win/resource.h"
#include "platform/win/syscolors.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

struct Cursor {
    POINT hotSpot{};
    SIZE size{32, 32};
    std::vector<BYTE> image; // an icon's image: BITMAPINFOHEADER, colours, XOR bits, AND mask
};

struct Cursors {
    HandleTable<Cursor> table;
    std::map<std::pair<HINSTANCE, std::string>, HCURSOR> loaded; // (module, kind + name)
};

Cursors& C() {
    static auto* cursors = new Cursors; // lives for the whole process
    return *cursors;
}

HCURSOR Add(POINT hotSpot, SIZE size) {
    auto c = std::make_unique<Cursor>();
    c->hotSpot = hotSpot;
    c->size = size;
    return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(C().table.Add(std::move(c))));
}

Cursor* FindCursor(HCURSOR cursor) {
    const uintptr_t v = reinterpret_cast<uintptr_t>(cursor);
    if (!v || v > 0xFFFFFFFFu) return nullptr;
    return C().table.Find(static_cast<uint32_t>(v));
}

WORD Word(const BYTE* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

LONG Long(const BYTE* p) {
    return static_cast<LONG>(static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
                             (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24));
}

// A group resource: WORD reserved, WORD type (1 icon, 2 cursor), WORD count, then 14-byte
// entries whose last WORD is the id of the RT_ICON or RT_CURSOR image. A cursor image starts
// with its hot spot (two WORDs); both then hold a BITMAPINFOHEADER with the height doubled
// (image and mask).
HCURSOR LoadFromResource(HINSTANCE instance, LPCSTR name, bool icon) {
    const LPCSTR groupType = icon ? RT_GROUP_ICON : RT_GROUP_CURSOR;
    const LPCSTR imageType = icon ? RT_ICON : RT_CURSOR;
    const res::ResName key = res::ResName::FromLookup(name);
    std::string keyText = icon ? "I:" : "C:";
    if (key.isId)
        keyText.append("#").append(std::to_string(key.id));
    else
        keyText.append(key.text);
    auto& loaded = C().loaded;
    if (auto it = loaded.find({instance, keyText}); it != loaded.end() && FindCursor(it->second))
        return it->second;
    HRSRC group = FindResourceA(instance, name, groupType);
    if (!group) return nullptr;
    const auto* g = static_cast<const BYTE*>(LockResource(LoadResource(instance, group)));
    const DWORD gsize = SizeofResource(instance, group);
    if (!g || gsize < 6 || Word(g + 2) != (icon ? 1 : 2)) return nullptr;
    const WORD count = Word(g + 4);
    if (count == 0 || gsize < 6 + 14u * count) return nullptr;
    // The first image of 32 x 32 if there is one, else the first.
    size_t pick = 0;
    for (size_t i = 0; i < count; ++i) {
        const BYTE* e = g + 6 + 14 * i;
        const int width = icon ? e[0] : Word(e);
        if (width == 32) {
            pick = i;
            break;
        }
    }
    const WORD imageId = Word(g + 6 + 14 * pick + 12);
    HRSRC image = FindResourceA(instance, MAKEINTRESOURCE(imageId), imageType);
    if (!image) return nullptr;
    const auto* d = static_cast<const BYTE*>(LockResource(LoadResource(instance, image)));
    const DWORD size = SizeofResource(instance, image);
    const size_t header = icon ? 0 : 4;
    if (!d || size < header + 12) return nullptr;
    const LONG width = Long(d + header + 4);
    const LONG height = Long(d + header + 8) / 2;
    if (width <= 0 || height <= 0 || width > 256 || height > 256) return nullptr;
    POINT hot{width / 2, height / 2};
    if (!icon) hot = {Word(d), Word(d + 2)};
    const HCURSOR c = Add(hot, {width, height});
    if (icon) FindCursor(c)->image.assign(d, d + size);
    loaded[{instance, keyText}] = c;
    return c;
}

HCURSOR Standard(WORD id, bool icon) {
    auto& loaded = C().loaded;
    const std::string key = std::string(icon ? "I:#" : "C:#") + std::to_string(id);
    if (auto it = loaded.find({nullptr, key}); it != loaded.end()) return it->second;
    POINT hot{0, 0};
    if (icon) {
        if (id < 32512 || id > 32517) return nullptr;
        hot = {16, 16};
    } else {
        switch (id) {
        case 32512: // arrow
        case 32650: // arrow and hourglass
        case 32651: // arrow and question mark
            break;
        case 32649: // hand
            hot = {5, 0};
            break;
        case 32513:
        case 32514:
        case 32515:
        case 32516:
        case 32640:
        case 32641:
        case 32642:
        case 32643:
        case 32644:
        case 32645:
        case 32646:
        case 32648:
            hot = {16, 16};
            break;
        default:
            return nullptr;
        }
    }
    const HCURSOR c = Add(hot, {32, 32});
    if (icon) FindCursor(c)->image = StandardIconImage(id);
    loaded[{nullptr, key}] = c;
    return c;
}

} // namespace
} // namespace platform::win

using namespace platform::win;

namespace platform {
bool CursorHotSpotAndSize(HCURSOR cursor, POINT* hotSpot, SIZE* size) {
    Cursor* c = FindCursor(cursor);
    if (!c) return false;
    if (hotSpot) *hotSpot = c->hotSpot;
    if (size) *size = c->size;
    return true;
}
} // namespace platform

extern "C" {

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (!name) return nullptr;
    if (!instance) return IS_INTRESOURCE(name) ? Standard(LOWORD(name), false) : nullptr;
    return LoadFromResource(instance, name, false);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (!name) return nullptr;
    if (!instance) return IS_INTRESOURCE(name) ? Standard(LOWORD(name), true) : nullptr;
    return LoadFromResource(instance, name, true);
}

HCURSOR SetCursor(HCURSOR cursor) {
    InputState& in = Input();
    const HCURSOR old = in.currentCursor;
    in.currentCursor = FindCursor(cursor) ? cursor : nullptr;
    if (in.currentCursor != old) platform::screen::PointerChanged();
    return old;
}

HCURSOR GetCursor() {
    return FindCursor(Input().currentCursor) ? Input().currentCursor : nullptr;
}

int ShowCursor(BOOL show) {
    InputState& in = Input();
    in.cursorShowCount += show ? 1 : -1;
    platform::screen::PointerChanged();
    return in.cursorShowCount;
}

// Cursors and icons are shared: they stay for the life of the process.
BOOL DestroyCursor(HCURSOR cursor) {
    return FindCursor(cursor) != nullptr;
}

BOOL DestroyIcon(HICON icon) {
    return FindCursor(icon) != nullptr;
}
}

namespace platform::win {
namespace {

// Paints an icon image (a DIB of doubled height: the colours, then the AND mask) at x, y: where
// the mask is clear the colour is painted, where it is set the colour is XORed onto what is there
// (black leaves it, white inverts it). A 32-bit image with alpha paints where alpha is at least
// half.
bool PaintIconImage(HDC dc, int x, int y, const std::vector<BYTE>& d) {
    if (d.size() < 40 || Long(d.data()) < 40) return false;
    const LONG headerSize = Long(d.data());
    const LONG width = Long(d.data() + 4);
    const LONG height = Long(d.data() + 8) / 2;
    const WORD bpp = Word(d.data() + 14);
    const LONG compression = Long(d.data() + 16);
    if (width <= 0 || height <= 0 || width > 256 || height > 256 || compression != 0) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    size_t colours = 0;
    if (bpp <= 8) {
        const LONG used = Long(d.data() + 32);
        colours = used > 0 && used <= (1L << bpp) ? static_cast<size_t>(used) : (size_t{1} << bpp);
    }
    const size_t table = static_cast<size_t>(headerSize);
    const size_t xorStride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
    const size_t andStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t xorAt = table + colours * 4;
    const size_t andAt = xorAt + xorStride * static_cast<size_t>(height);
    if (andAt + andStride * static_cast<size_t>(height) > d.size()) return false;
    for (LONG row = 0; row < height; ++row) {
        const BYTE* bits = d.data() + xorAt + xorStride * static_cast<size_t>(height - 1 - row);
        const BYTE* mask = d.data() + andAt + andStride * static_cast<size_t>(height - 1 - row);
        for (LONG col = 0; col < width; ++col) {
            BYTE r = 0, g = 0, b = 0, a = 255;
            if (bpp <= 8) {
                const size_t bit = static_cast<size_t>(col) * bpp;
                const unsigned index = (bits[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                if (index >= colours) continue;
                const BYTE* c = d.data() + table + index * 4;
                b = c[0], g = c[1], r = c[2];
            } else {
                const BYTE* c = bits + static_cast<size_t>(col) * (bpp / 8);
                b = c[0], g = c[1], r = c[2];
                if (bpp == 32) a = c[3];
            }
            const bool masked = (mask[col / 8] >> (7 - col % 8)) & 1;
            const bool hasAlpha = bpp == 32 && a != 255;
            if (hasAlpha ? a >= 128 : !masked) {
                SetPixelV(dc, x + col, y + row, RGB(r, g, b));
            } else if (!hasAlpha && (r | g | b)) {
                const COLORREF under = GetPixel(dc, x + col, y + row);
                SetPixelV(dc, x + col, y + row,
                          RGB(GetRValue(under) ^ r, GetGValue(under) ^ g, GetBValue(under) ^ b));
            }
        }
    }
    return true;
}

} // namespace
} // namespace platform::win

extern "C" BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    Cursor* c = FindCursor(icon);
    if (!c || !dc) return FALSE;
    if (!c->image.empty()) return PaintIconImage(dc, x, y, c->image) ? TRUE : FALSE;
    // A standard icon: a framed square of its size.
    RECT r{x, y, x + c->size.cx, y + c->size.cy};
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWTEXT));
    return TRUE;
}
