// Image lists: a row of equally sized images (and, with ILC_MASK, their masks) named by one
// handle, from which toolbars, tab controls and header controls draw their pictures.
//
// An image list keeps its images side by side in one colour bitmap and its masks in one
// monochrome bitmap (white: the background shows through), as ImageList_GetImageInfo reports
// them; both belong to the list. Adding a bitmap wider than one image adds one image per image
// width (a narrower rest is dropped). ImageList_AddMasked makes the mask from a colour and
// blackens those pixels of the image, so that a masked drawing lets the background through.
// Drawing: ILD_TRANSPARENT (or a list whose background colour is CLR_NONE) draws through the
// mask; ILD_NORMAL with a background colour fills the image's cell with it first; ILD_MASK draws
// the mask alone. ILD_BLEND25/50 (ILD_FOCUS, ILD_SELECTED) draw the image as ILD_NORMAL.
// Handles are small integers; every function checks its handle and fails cleanly on a stale one.
// Costs: adding and removing copy the images behind the position; drawing is one blit or two.
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/winuser.h"

DECLARE_HANDLE(HIMAGELIST);

#define ILC_MASK 0x0001u
#define ILC_COLOR 0x0000u
#define ILC_COLORDDB 0x00FEu
#define ILC_COLOR4 0x0004u
#define ILC_COLOR8 0x0008u
#define ILC_COLOR16 0x0010u
#define ILC_COLOR24 0x0018u
#define ILC_COLOR32 0x0020u

#define ILD_NORMAL 0x0000u
#define ILD_TRANSPARENT 0x0001u
#define ILD_BLEND25 0x0002u
#define ILD_FOCUS ILD_BLEND25
#define ILD_BLEND50 0x0004u
#define ILD_SELECTED ILD_BLEND50
#define ILD_BLEND ILD_BLEND50
#define ILD_MASK 0x0010u
#define ILD_IMAGE 0x0020u

#ifndef CLR_NONE
#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u
#endif

typedef struct _IMAGEINFO {
    HBITMAP hbmImage;
    HBITMAP hbmMask;
    int Unused1;
    int Unused2;
    RECT rcImage;
} IMAGEINFO, *LPIMAGEINFO;

extern "C" {
// cx x cy images; ILC_MASK keeps masks. `initial` and `grow` only reserve room. Null when a
// size is not positive.
SUITE_EXPORT HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
SUITE_EXPORT BOOL ImageList_Destroy(HIMAGELIST list);
SUITE_EXPORT int ImageList_GetImageCount(HIMAGELIST list);
// Grows the list with black images or cuts it to `count` images.
SUITE_EXPORT BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count);
SUITE_EXPORT BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Changes the image size; the list is emptied.
SUITE_EXPORT BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy);
// Returns the index of the first image added, -1 on failure. A null mask means no
// transparency.
SUITE_EXPORT int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
SUITE_EXPORT int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
SUITE_EXPORT BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// -1 removes every image.
SUITE_EXPORT BOOL ImageList_Remove(HIMAGELIST list, int index);
SUITE_EXPORT COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
SUITE_EXPORT COLORREF ImageList_GetBkColor(HIMAGELIST list);
SUITE_EXPORT BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
SUITE_EXPORT BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// dx, dy: the part of the image to draw (0: all of it); bk: the background colour (CLR_DEFAULT:
// the list's, CLR_NONE: none); fg is not used.
SUITE_EXPORT BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy,
                                   COLORREF bk, COLORREF fg, UINT style);
// A list of cx-wide images from a bitmap resource; with a mask colour other than CLR_NONE the
// list is masked by that colour.
SUITE_EXPORT HIMAGELIST ImageList_LoadImageA(HINSTANCE instance, LPCSTR name, int cx, int grow,
                                             COLORREF mask, UINT type, UINT flags);
}

#define ImageList_LoadImage ImageList_LoadImageA
#define ImageList_LoadBitmap(instance, name, cx, grow, mask)                                       \
    ImageList_LoadImageA(instance, name, cx, grow, mask, IMAGE_BITMAP, 0)
