// Image lists; see imagelist.h.
#include "platform/win/imagelist.h"

#include <algorithm>
#include <memory>

#include "platform/win/handle_table.h"

namespace platform::win {
namespace {

constexpr DWORD kDSna = 0x00220326; // destination AND NOT source

struct ImageList {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    COLORREF background = CLR_NONE;
    int count = 0;
    HBITMAP image = nullptr; // count images side by side (at least one image wide)
    HBITMAP mask = nullptr;  // monochrome, white where the background shows through

    ~ImageList() {
        if (image) DeleteObject(image);
        if (mask) DeleteObject(mask);
    }
};

HandleTable<ImageList>& Lists() {
    static auto* table = new HandleTable<ImageList>; // lives for the whole process
    return *table;
}

ImageList* FindList(HIMAGELIST list) {
    const auto v = reinterpret_cast<uintptr_t>(list);
    if (!v || v > 0xFFFFFFFFu) return nullptr;
    return Lists().Find(static_cast<uint32_t>(v));
}

// A memory device context with a bitmap selected, released on scope exit.
class BitmapDc {
  public:
    explicit BitmapDc(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)) {
        old_ = dc_ ? SelectObject(dc_, bitmap) : nullptr;
    }
    ~BitmapDc() {
        if (!dc_) return;
        if (old_) SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    BitmapDc(const BitmapDc&) = delete;
    BitmapDc& operator=(const BitmapDc&) = delete;
    HDC dc() const { return dc_; }
    bool ok() const { return dc_ && old_; }

  private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

HBITMAP NewColorBitmap(int width, int height) {
    return CreateBitmap(width, height, 1, 32, nullptr);
}

HBITMAP NewMaskBitmap(int width, int height) {
    return CreateBitmap(width, height, 1, 1, nullptr);
}

// Gives the list room for `count` images, keeping the first images that still fit; new images
// are black and opaque.
bool Resize(ImageList& l, int count) {
    const int width = l.cx * std::max(count, 1);
    HBITMAP image = NewColorBitmap(width, l.cy);
    HBITMAP mask = NewMaskBitmap(width, l.cy);
    if (!image || !mask) {
        if (image) DeleteObject(image);
        if (mask) DeleteObject(mask);
        return false;
    }
    {
        BitmapDc to(image), toMask(mask);
        PatBlt(to.dc(), 0, 0, width, l.cy, BLACKNESS);
        PatBlt(toMask.dc(), 0, 0, width, l.cy, BLACKNESS);
        const int keep = l.cx * std::min(count, l.count);
        if (keep > 0 && l.image) {
            BitmapDc from(l.image), fromMask(l.mask);
            BitBlt(to.dc(), 0, 0, keep, l.cy, from.dc(), 0, 0, SRCCOPY);
            BitBlt(toMask.dc(), 0, 0, keep, l.cy, fromMask.dc(), 0, 0, SRCCOPY);
        }
    }
    if (l.image) DeleteObject(l.image);
    if (l.mask) DeleteObject(l.mask);
    l.image = image;
    l.mask = mask;
    l.count = count;
    return true;
}

int ImagesIn(HBITMAP bitmap, int cx) {
    BITMAP info{};
    if (!bitmap || GetObjectA(bitmap, sizeof info, &info) != sizeof info || cx <= 0) return 0;
    return info.bmWidth / cx;
}

// Copies `n` images of `image` (and of `mask`, or an opaque mask) to the list from `at` on.
void CopyIn(ImageList& l, int at, int n, HBITMAP image, HBITMAP mask) {
    BitmapDc to(l.image), toMask(l.mask), from(image);
    if (!to.ok() || !toMask.ok() || !from.ok()) return;
    BitBlt(to.dc(), at * l.cx, 0, n * l.cx, l.cy, from.dc(), 0, 0, SRCCOPY);
    if (mask) {
        BitmapDc fromMask(mask);
        if (fromMask.ok()) {
            SetBkColor(fromMask.dc(), RGB(255, 255, 255));
            BitBlt(toMask.dc(), at * l.cx, 0, n * l.cx, l.cy, fromMask.dc(), 0, 0, SRCCOPY);
            return;
        }
    }
    PatBlt(toMask.dc(), at * l.cx, 0, n * l.cx, l.cy, BLACKNESS);
}

// Masks the pixels of one colour in images [at, at + n) and blackens them in the image.
void MaskColor(ImageList& l, int at, int n, COLORREF color) {
    BitmapDc image(l.image), mask(l.mask);
    if (!image.ok() || !mask.ok()) return;
    const int x = at * l.cx;
    const int width = n * l.cx;
    SetBkColor(image.dc(), color); // colour onto monochrome: 1 where the colour is
    BitBlt(mask.dc(), x, 0, width, l.cy, image.dc(), x, 0, SRCCOPY);
    SetTextColor(image.dc(), RGB(0, 0, 0));
    SetBkColor(image.dc(), RGB(255, 255, 255));
    BitBlt(image.dc(), x, 0, width, l.cy, mask.dc(), x, 0, kDSna);
}

int AddImages(HIMAGELIST handle, HBITMAP image, HBITMAP mask, COLORREF maskColor, bool byColor) {
    ImageList* l = FindList(handle);
    if (!l) return -1;
    const int n = ImagesIn(image, l->cx);
    if (n <= 0) return -1;
    const int first = l->count;
    if (!Resize(*l, first + n)) return -1;
    CopyIn(*l, first, n, image, byColor ? nullptr : mask);
    if (byColor) MaskColor(*l, first, n, maskColor);
    return first;
}

} // namespace
} // namespace platform::win

using namespace platform::win;

extern "C" {

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
    if (cx <= 0 || cy <= 0) return nullptr;
    auto list = std::make_unique<ImageList>();
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    if (!Resize(*list, 0)) return nullptr;
    list->count = 0;
    const uint32_t h = Lists().Add(std::move(list));
    return reinterpret_cast<HIMAGELIST>(static_cast<uintptr_t>(h));
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    if (!FindList(list)) return FALSE;
    Lists().Remove(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(list)));
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    ImageList* l = FindList(list);
    return l ? l->count : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count) {
    ImageList* l = FindList(list);
    if (!l || count > 0xFFFF) return FALSE;
    return Resize(*l, static_cast<int>(count));
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    ImageList* l = FindList(list);
    if (!l || !cx || !cy) return FALSE;
    *cx = l->cx;
    *cy = l->cy;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy) {
    ImageList* l = FindList(list);
    if (!l || cx <= 0 || cy <= 0) return FALSE;
    l->cx = cx;
    l->cy = cy;
    l->count = 0;
    return Resize(*l, 0);
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    return AddImages(list, image, mask, 0, false);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
    return AddImages(list, image, nullptr, maskColor, true);
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) {
    ImageList* l = FindList(list);
    if (!l || index < 0 || index >= l->count || ImagesIn(image, l->cx) < 1) return FALSE;
    CopyIn(*l, index, 1, image, mask);
    return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    ImageList* l = FindList(list);
    if (!l) return FALSE;
    if (index == -1) return Resize(*l, 0);
    if (index < 0 || index >= l->count) return FALSE;
    // The images behind the removed one move one place to the left.
    const int behind = l->count - index - 1;
    if (behind > 0) {
        BitmapDc image(l->image), mask(l->mask);
        BitBlt(image.dc(), index * l->cx, 0, behind * l->cx, l->cy, image.dc(), (index + 1) * l->cx,
               0, SRCCOPY);
        BitBlt(mask.dc(), index * l->cx, 0, behind * l->cx, l->cy, mask.dc(), (index + 1) * l->cx,
               0, SRCCOPY);
    }
    return Resize(*l, l->count - 1);
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
    ImageList* l = FindList(list);
    if (!l) return CLR_NONE;
    const COLORREF old = l->background;
    l->background = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
    ImageList* l = FindList(list);
    return l ? l->background : CLR_NONE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info) {
    ImageList* l = FindList(list);
    if (!l || !info || index < 0 || index >= l->count) return FALSE;
    *info = {};
    info->hbmImage = l->image;
    info->hbmMask = (l->flags & ILC_MASK) ? l->mask : nullptr;
    info->rcImage = {index * l->cx, 0, (index + 1) * l->cx, l->cy};
    return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk,
                      COLORREF, UINT style) {
    ImageList* l = FindList(list);
    if (!l || !dc || index < 0 || index >= l->count) return FALSE;
    const int width = dx > 0 ? std::min(dx, l->cx) : l->cx;
    const int height = dy > 0 ? std::min(dy, l->cy) : l->cy;
    const int sx = index * l->cx;
    BitmapDc image(l->image), mask(l->mask);
    if (!image.ok() || !mask.ok()) return FALSE;
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
    if (style & ILD_MASK) {
        BitBlt(dc, x, y, width, height, mask.dc(), sx, 0, SRCCOPY);
    } else {
        const COLORREF background = bk == CLR_DEFAULT ? l->background : bk;
        const bool masked =
            (l->flags & ILC_MASK) && ((style & ILD_TRANSPARENT) || background == CLR_NONE);
        if (masked) {
            BitBlt(dc, x, y, width, height, mask.dc(), sx, 0, SRCAND);
            BitBlt(dc, x, y, width, height, image.dc(), sx, 0, SRCPAINT);
        } else if ((l->flags & ILC_MASK) && background != CLR_NONE) {
            const HBRUSH brush = CreateSolidBrush(background);
            const RECT cell{x, y, x + width, y + height};
            FillRect(dc, &cell, brush);
            DeleteObject(brush);
            BitBlt(dc, x, y, width, height, mask.dc(), sx, 0, SRCAND);
            BitBlt(dc, x, y, width, height, image.dc(), sx, 0, SRCPAINT);
        } else {
            BitBlt(dc, x, y, width, height, image.dc(), sx, 0, SRCCOPY);
        }
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

HIMAGELIST ImageList_LoadImageA(HINSTANCE instance, LPCSTR name, int cx, int, COLORREF mask,
                                UINT type, UINT) {
    if (type != IMAGE_BITMAP || cx <= 0) return nullptr;
    const HBITMAP bitmap = LoadBitmapA(instance, name);
    if (!bitmap) return nullptr;
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    HIMAGELIST list =
        ImageList_Create(cx, info.bmHeight, mask == CLR_NONE ? ILC_COLOR : ILC_MASK, 0, 0);
    if (list &&
        (mask == CLR_NONE ? ImageList_Add(list, bitmap, nullptr)
                          : ImageList_AddMasked(list, bitmap, mask)) < 0 &&
        ImagesIn(bitmap, cx) > 0) {
        ImageList_Destroy(list);
        list = nullptr;
    }
    DeleteObject(bitmap);
    return list;
}
}
