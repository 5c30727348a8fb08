// Image lists: adding images from a strip, masks made from a colour, drawing through the mask or
// on a background colour, removing and replacing images, stale handles.
#include <gtest/gtest.h>

#include "platform/win/commctrl.h"

namespace {

constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kColors[] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255)};

// A strip of `count` 16 x 15 images on light grey, image k with a square of kColors[k] at
// (4, 4)-(9, 9).
HBITMAP MakeStrip(int count) {
    const HBITMAP strip = CreateBitmap(16 * count, 15, 1, 32, nullptr);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, strip);
    const HBRUSH grey = CreateSolidBrush(kGrey);
    const RECT all{0, 0, 16 * count, 15};
    FillRect(dc, &all, grey);
    DeleteObject(grey);
    for (int k = 0; k < count; ++k) {
        const HBRUSH brush = CreateSolidBrush(kColors[k % 3]);
        const RECT square{16 * k + 4, 4, 16 * k + 10, 10};
        FillRect(dc, &square, brush);
        DeleteObject(brush);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return strip;
}

// Draws image `index` on a white 16 x 15 canvas and reads two pixels: the background (1, 1)
// and the square (5, 5).
std::pair<COLORREF, COLORREF> DrawOnWhite(HIMAGELIST list, int index, UINT style) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP canvas = CreateBitmap(16, 15, 1, 32, nullptr);
    const HGDIOBJ old = SelectObject(dc, canvas);
    PatBlt(dc, 0, 0, 16, 15, WHITENESS);
    EXPECT_TRUE(ImageList_Draw(list, index, dc, 0, 0, style));
    const std::pair<COLORREF, COLORREF> pixels{GetPixel(dc, 1, 1), GetPixel(dc, 5, 5)};
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    return pixels;
}

TEST(ImageLists, MasksMadeFromAColourLetTheBackgroundThrough) {
    const HIMAGELIST list = ImageList_Create(16, 15, ILC_MASK | ILC_COLOR32, 4, 4);
    ASSERT_NE(list, nullptr);
    const HBITMAP strip = MakeStrip(3);
    EXPECT_EQ(ImageList_AddMasked(list, strip, kGrey), 0);
    EXPECT_EQ(ImageList_AddMasked(list, strip, kGrey), 3); // indexes go on
    EXPECT_EQ(ImageList_GetImageCount(list), 6);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 15);

    struct Case {
        int index;
        UINT style;
        COLORREF background; // the list's background colour
        COLORREF corner;
        COLORREF square;
    };
    const Case cases[] = {
        {0, ILD_TRANSPARENT, CLR_NONE, kWhite, kColors[0]},
        {1, ILD_NORMAL, CLR_NONE, kWhite, kColors[1]}, // no background: masked
        {2, ILD_NORMAL, RGB(255, 255, 0), RGB(255, 255, 0), kColors[2]},
        {2, ILD_TRANSPARENT, RGB(255, 255, 0), kWhite, kColors[2]}, // transparent anyway
        {4, ILD_MASK, CLR_NONE, kWhite, RGB(0, 0, 0)},              // the mask itself
    };
    for (const Case& c : cases) {
        ImageList_SetBkColor(list, c.background);
        const auto [corner, square] = DrawOnWhite(list, c.index, c.style);
        EXPECT_EQ(corner, c.corner) << c.index << " " << c.style;
        EXPECT_EQ(square, c.square) << c.index << " " << c.style;
    }
    EXPECT_FALSE(ImageList_Draw(list, 6, CreateCompatibleDC(nullptr), 0, 0, ILD_NORMAL));
    DeleteObject(strip);
    ImageList_Destroy(list);
}

TEST(ImageLists, RemovingAndReplacingKeepTheOthersInOrder) {
    const HIMAGELIST list = ImageList_Create(16, 15, ILC_MASK, 0, 0);
    const HBITMAP strip = MakeStrip(3);
    ASSERT_EQ(ImageList_AddMasked(list, strip, kGrey), 0);
    ASSERT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    EXPECT_EQ(DrawOnWhite(list, 0, ILD_TRANSPARENT).second, kColors[1]);
    EXPECT_EQ(DrawOnWhite(list, 1, ILD_TRANSPARENT).second, kColors[2]);

    // An image without a mask covers what is under it; the strip's extra images are ignored.
    ASSERT_TRUE(ImageList_Replace(list, 1, strip, nullptr));
    EXPECT_EQ(DrawOnWhite(list, 1, ILD_TRANSPARENT), std::make_pair(kGrey, kColors[0]));
    EXPECT_FALSE(ImageList_Replace(list, 2, strip, nullptr));

    IMAGEINFO info{};
    ASSERT_TRUE(ImageList_GetImageInfo(list, 1, &info));
    EXPECT_EQ(info.rcImage.left, 16);
    EXPECT_EQ(info.rcImage.right, 32);
    EXPECT_NE(info.hbmImage, nullptr);
    EXPECT_NE(info.hbmMask, nullptr);

    ASSERT_TRUE(ImageList_SetImageCount(list, 5));
    EXPECT_EQ(ImageList_GetImageCount(list), 5);
    EXPECT_EQ(DrawOnWhite(list, 0, ILD_TRANSPARENT).second, kColors[1]); // kept
    ASSERT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_FALSE(ImageList_Remove(list, 0));

    // A bitmap narrower than one image adds nothing; a destroyed list answers nothing.
    const HBITMAP narrow = CreateBitmap(8, 15, 1, 32, nullptr);
    EXPECT_EQ(ImageList_Add(list, narrow, nullptr), -1);
    ASSERT_TRUE(ImageList_Destroy(list));
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_EQ(ImageList_Add(list, strip, nullptr), -1);
    EXPECT_EQ(ImageList_Create(0, 15, ILC_MASK, 0, 0), nullptr);
    DeleteObject(narrow);
    DeleteObject(strip);
}

} // namespace
