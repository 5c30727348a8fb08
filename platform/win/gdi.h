// GDI: device contexts over 32-bit in-memory pixels, pens, brushes, fonts with fixed metrics,
// bitmaps (monochrome and colour, device-independent bitmaps), regions, raster operations and
// text output; and the drawing functions of USER that work on a device context (FillRect,
// DrawText, DrawEdge, DrawFocusRect, ...).
//
// Every GDI object and device context is named by a small integer from one handle table, so a
// handle fits a 32-bit cell and tells its own kind (GetObjectType). Colours are COLORREF values
// (0x00BBGGRR); pixels are kept as 0x00RRGGBB. Monochrome bitmaps hold one bit per pixel in
// effect: blitting them onto colour maps 0 to the destination's text colour and 1 to its
// background colour, and blitting colour onto monochrome maps the source's background colour to 1
// and every other colour to 0.
//
// Text metrics come from a fixed table of the faces the suite names ("MS Sans Serif", "Arial",
// "System", "Courier", "Courier New", "Times New Roman", "Small Fonts", "MS Serif"; other faces
// fall back by pitch and family), so every measurement is the same on every machine. Glyphs are
// drawn from a small bundled raster design fitted into each character cell.
//
// Mapping modes: all eight, the fixed ones over the display's logical inch (gdi_mapping.cpp).
// Points, rectangles and text positions are mapped; fonts are realised at their device size and
// text extents and metrics come back in logical units.
//
// Limits: under a mapping other than MM_TEXT, pen widths, blit sizes and DrawText's line layout
// stay in device pixels; stretching is nearest-neighbour in every stretch mode; text escapement
// is ignored; styled pens are drawn solid on curves and wide pens on curves stay
// inside the figure; DrawText does not write back into the text (DT_MODIFYSTRING); device
// coordinates are kept within +-2^24.
#pragma once

#include "platform/win/types.h"

typedef int* LPINT;

// ---- Raster operations ---------------------------------------------------------------------
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
#define PATCOPY 0x00F00021u
#define PATPAINT 0x00FB0A09u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u
#define NOMIRRORBITMAP 0x80000000u
#define CAPTUREBLT 0x40000000u
// A four-operand code for MaskBlt: `fore` where the mask is 1, `back` where it is 0.
#define MAKEROP4(fore, back) ((DWORD)((((back) << 8) & 0xFF000000u) | (fore)))

// ---- Modes --------------------------------------------------------------------------------
#define TRANSPARENT 1
#define OPAQUE 2

#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

#define ALTERNATE 1
#define WINDING 2

#define AD_COUNTERCLOCKWISE 1
#define AD_CLOCKWISE 2

#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
#define TA_MASK (TA_BASELINE | TA_CENTER | TA_UPDATECP | TA_RTLREADING)

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010
#define ETO_RTLREADING 0x0080
#define ETO_IGNORELANGUAGE 0x1000
#define ETO_PDY 0x2000

#define CLR_INVALID 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu
#define HGDI_ERROR ((HANDLE)(~(ULONG_PTR)0))
// Palette-relative colours: an index into the selected palette, or an RGB matched against it.
#define PALETTEINDEX(i) ((COLORREF)(0x01000000u | (DWORD)(WORD)(i)))
#define PALETTERGB(r, g, b) (0x02000000u | RGB(r, g, b))

// ---- Objects --------------------------------------------------------------------------------
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// Pens
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

// Brushes
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6
#define BS_PATTERN8X8 7
#define BS_DIBPATTERN8X8 8

#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// Fonts
#define LF_FACESIZE 32
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_ULTRALIGHT FW_EXTRALIGHT
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR FW_NORMAL
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_DEMIBOLD FW_SEMIBOLD
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_ULTRABOLD FW_EXTRABOLD
#define FW_HEAVY 900
#define FW_BLACK FW_HEAVY

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define CLIP_LH_ANGLES 0x10
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// TEXTMETRIC tmPitchAndFamily bits (TMPF_FIXED_PITCH set means a variable-pitch font).
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

// Bitmaps
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04

// Regions
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
#define RDH_RECTANGLES 1

// Device capabilities
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define VREFRESH 116
#define DESKTOPVERTRES 117
#define DESKTOPHORZRES 118
#define BLTALIGNMENT 119
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define RC_BITBLT 0x0001
#define RC_BANDING 0x0002
#define RC_SCALING 0x0004
#define RC_BITMAP64 0x0008
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000

// ---- USER drawing constants ---------------------------------------------------------------
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_NOFULLWIDTHCHARBREAK 0x00080000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000

#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define BDR_OUTER (BDR_RAISEDOUTER | BDR_SUNKENOUTER)
#define BDR_INNER (BDR_RAISEDINNER | BDR_SUNKENINNER)
#define BDR_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define BDR_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_TOPLEFT (BF_TOP | BF_LEFT)
#define BF_TOPRIGHT (BF_TOP | BF_RIGHT)
#define BF_BOTTOMLEFT (BF_BOTTOM | BF_LEFT)
#define BF_BOTTOMRIGHT (BF_BOTTOM | BF_RIGHT)
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_DIAGONAL 0x0010
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define BF_MONO 0x8000

#define DFC_CAPTION 1
#define DFC_MENU 2
#define DFC_SCROLL 3
#define DFC_BUTTON 4
#define DFC_POPUPMENU 5
#define DFCS_CAPTIONCLOSE 0x0000
#define DFCS_CAPTIONMIN 0x0001
#define DFCS_CAPTIONMAX 0x0002
#define DFCS_CAPTIONRESTORE 0x0003
#define DFCS_CAPTIONHELP 0x0004
#define DFCS_MENUARROW 0x0000
#define DFCS_MENUCHECK 0x0001
#define DFCS_MENUBULLET 0x0002
#define DFCS_MENUARROWRIGHT 0x0004
#define DFCS_SCROLLUP 0x0000
#define DFCS_SCROLLDOWN 0x0001
#define DFCS_SCROLLLEFT 0x0002
#define DFCS_SCROLLRIGHT 0x0003
#define DFCS_SCROLLCOMBOBOX 0x0005
#define DFCS_SCROLLSIZEGRIP 0x0008
#define DFCS_SCROLLSIZEGRIPRIGHT 0x0010
#define DFCS_BUTTONCHECK 0x0000
#define DFCS_BUTTONRADIOIMAGE 0x0001
#define DFCS_BUTTONRADIOMASK 0x0002
#define DFCS_BUTTONRADIO 0x0004
#define DFCS_BUTTON3STATE 0x0008
#define DFCS_BUTTONPUSH 0x0010
#define DFCS_INACTIVE 0x0100
#define DFCS_PUSHED 0x0200
#define DFCS_CHECKED 0x0400
#define DFCS_TRANSPARENT 0x0800
#define DFCS_HOT 0x1000
#define DFCS_ADJUSTRECT 0x2000
#define DFCS_FLAT 0x4000
#define DFCS_MONO 0x8000

// ---- Structures -----------------------------------------------------------------------------
typedef struct tagLOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *LPLOGPEN;

typedef struct tagEXTLOGPEN {
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    ULONG_PTR elpHatch;
    DWORD elpNumEntries;
    DWORD elpStyleEntry[1];
} EXTLOGPEN, *LPEXTLOGPEN;

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
} LOGBRUSH, *LPLOGBRUSH;

typedef struct tagLOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *LPLOGFONTA;
typedef LOGFONTA LOGFONT;
typedef LPLOGFONTA LPLOGFONT;

typedef struct tagTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA, *LPTEXTMETRICA;
typedef TEXTMETRICA TEXTMETRIC;

#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004
typedef int(CALLBACK* FONTENUMPROCA)(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type,
                                     LPARAM lParam);
typedef LPTEXTMETRICA LPTEXTMETRIC;

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *LPBITMAP;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

// The colour table follows the header; its length is given by the header.
typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

typedef struct tagDIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
} DIBSECTION, *LPDIBSECTION;

typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *LPLOGPALETTE;

typedef struct _RGNDATAHEADER {
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
} RGNDATAHEADER;

// The rectangles follow the header.
typedef struct _RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
} RGNDATA, *LPRGNDATA;

typedef struct tagDRAWTEXTPARAMS {
    UINT cbSize;
    int iTabLength;
    int iLeftMargin;
    int iRightMargin;
    UINT uiLengthDrawn;
} DRAWTEXTPARAMS, *LPDRAWTEXTPARAMS;

typedef BOOL(CALLBACK* GRAYSTRINGPROC)(HDC dc, LPARAM data, int count);

// ---- Functions ------------------------------------------------------------------------------
extern "C" {
// Objects
SUITE_EXPORT HGDIOBJ GetStockObject(int index);
SUITE_EXPORT DWORD GetObjectType(HGDIOBJ object);
SUITE_EXPORT int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
// Returns the previously selected object; for a region, the region type of the new clip.
SUITE_EXPORT HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Stock objects are never destroyed. An object selected into a device context is destroyed when
// it is no longer selected anywhere.
SUITE_EXPORT BOOL DeleteObject(HGDIOBJ object);
SUITE_EXPORT HGDIOBJ GetCurrentObject(HDC dc, UINT type);
SUITE_EXPORT BOOL UnrealizeObject(HGDIOBJ object);

SUITE_EXPORT HPEN CreatePen(int style, int width, COLORREF color);
SUITE_EXPORT HPEN CreatePenIndirect(const LOGPEN* pen);
SUITE_EXPORT HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                               const DWORD* styles);
SUITE_EXPORT HBRUSH CreateSolidBrush(COLORREF color);
SUITE_EXPORT HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// The brush keeps a copy of the bitmap; the bitmap may be deleted afterwards.
SUITE_EXPORT HBRUSH CreatePatternBrush(HBITMAP bitmap);
SUITE_EXPORT HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
SUITE_EXPORT HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
SUITE_EXPORT COLORREF SetDCBrushColor(HDC dc, COLORREF color);
SUITE_EXPORT COLORREF SetDCPenColor(HDC dc, COLORREF color);
SUITE_EXPORT COLORREF GetDCBrushColor(HDC dc);
SUITE_EXPORT COLORREF GetDCPenColor(HDC dc);

SUITE_EXPORT HPALETTE CreatePalette(const LOGPALETTE* palette);
SUITE_EXPORT HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
SUITE_EXPORT UINT RealizePalette(HDC dc);
SUITE_EXPORT UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count,
                                    LPPALETTEENTRY entries);
SUITE_EXPORT UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
SUITE_EXPORT COLORREF GetNearestColor(HDC dc, COLORREF color);

// Fonts
SUITE_EXPORT HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                               DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                               DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                               DWORD pitchAndFamily, LPCSTR faceName);
SUITE_EXPORT HFONT CreateFontIndirectA(const LOGFONTA* font);
SUITE_EXPORT BOOL GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
SUITE_EXPORT int GetTextFaceA(HDC dc, int size, LPSTR face);
SUITE_EXPORT BOOL GetCharWidthA(HDC dc, UINT first, UINT last, LPINT widths);
SUITE_EXPORT BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths);
// Calls `proc` once for each face of the fixed font table (family nullptr), or for each size of
// a raster face and once for a scalable face (family named), with a font description, its
// metrics and its kind (RASTER_FONTTYPE or TRUETYPE_FONTTYPE); stops when `proc` returns 0 and
// returns what it returned last (1 when it was not called).
SUITE_EXPORT int EnumFontFamiliesA(HDC dc, LPCSTR family, FONTENUMPROCA proc, LPARAM lParam);

// Device contexts
SUITE_EXPORT HDC CreateCompatibleDC(HDC dc);
// "DISPLAY" gives a context of the screen that measures text but has no pixels of its own.
SUITE_EXPORT HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
SUITE_EXPORT HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
SUITE_EXPORT BOOL DeleteDC(HDC dc);
SUITE_EXPORT int SaveDC(HDC dc);
SUITE_EXPORT BOOL RestoreDC(HDC dc, int saved);
SUITE_EXPORT int GetDeviceCaps(HDC dc, int index);

SUITE_EXPORT COLORREF SetTextColor(HDC dc, COLORREF color);
SUITE_EXPORT COLORREF GetTextColor(HDC dc);
SUITE_EXPORT COLORREF SetBkColor(HDC dc, COLORREF color);
SUITE_EXPORT COLORREF GetBkColor(HDC dc);
SUITE_EXPORT int SetBkMode(HDC dc, int mode);
SUITE_EXPORT int GetBkMode(HDC dc);
SUITE_EXPORT int SetROP2(HDC dc, int mode);
SUITE_EXPORT int GetROP2(HDC dc);
SUITE_EXPORT int SetStretchBltMode(HDC dc, int mode);
SUITE_EXPORT int GetStretchBltMode(HDC dc);
SUITE_EXPORT int SetPolyFillMode(HDC dc, int mode);
SUITE_EXPORT int GetPolyFillMode(HDC dc);
SUITE_EXPORT int SetArcDirection(HDC dc, int direction);
SUITE_EXPORT int GetArcDirection(HDC dc);
SUITE_EXPORT UINT SetTextAlign(HDC dc, UINT align);
SUITE_EXPORT UINT GetTextAlign(HDC dc);
SUITE_EXPORT int SetTextCharacterExtra(HDC dc, int extra);
SUITE_EXPORT int GetTextCharacterExtra(HDC dc);
SUITE_EXPORT BOOL SetTextJustification(HDC dc, int extra, int breaks);
// The previous mode; 0 for a mode outside MM_TEXT .. MM_ANISOTROPIC. MM_ISOTROPIC starts from the
// extents of MM_LOMETRIC, MM_ANISOTROPIC keeps the current ones.
SUITE_EXPORT int SetMapMode(HDC dc, int mode);
SUITE_EXPORT int GetMapMode(HDC dc);
SUITE_EXPORT BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
SUITE_EXPORT BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
SUITE_EXPORT BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);
SUITE_EXPORT BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
SUITE_EXPORT BOOL GetWindowOrgEx(HDC dc, LPPOINT origin);
SUITE_EXPORT BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old);
// Extents change only under MM_ISOTROPIC (which then shrinks one axis of the viewport extent so
// that units are square) and MM_ANISOTROPIC; the other modes ignore the call and succeed. A zero
// extent is refused.
SUITE_EXPORT BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE old);
SUITE_EXPORT BOOL GetViewportExtEx(HDC dc, LPSIZE extent);
SUITE_EXPORT BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE old);
SUITE_EXPORT BOOL GetWindowExtEx(HDC dc, LPSIZE extent);
SUITE_EXPORT BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old);
SUITE_EXPORT BOOL GetBrushOrgEx(HDC dc, LPPOINT origin);
SUITE_EXPORT BOOL DPtoLP(HDC dc, LPPOINT points, int count);
SUITE_EXPORT BOOL LPtoDP(HDC dc, LPPOINT points, int count);
// The device origin of a window context in surface pixels; (0, 0) for other contexts.
SUITE_EXPORT BOOL GetDCOrgEx(HDC dc, LPPOINT origin);

// Regions and clipping
SUITE_EXPORT HRGN CreateRectRgn(int left, int top, int right, int bottom);
SUITE_EXPORT HRGN CreateRectRgnIndirect(const RECT* rect);
SUITE_EXPORT HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
SUITE_EXPORT HRGN CreateEllipticRgnIndirect(const RECT* rect);
SUITE_EXPORT HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width,
                                     int height);
SUITE_EXPORT HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
SUITE_EXPORT BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
SUITE_EXPORT int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
SUITE_EXPORT int OffsetRgn(HRGN region, int dx, int dy);
SUITE_EXPORT int GetRgnBox(HRGN region, LPRECT box);
SUITE_EXPORT BOOL EqualRgn(HRGN a, HRGN b);
SUITE_EXPORT BOOL PtInRegion(HRGN region, int x, int y);
SUITE_EXPORT BOOL RectInRegion(HRGN region, const RECT* rect);
SUITE_EXPORT DWORD GetRegionData(HRGN region, DWORD size, LPRGNDATA data);
// Clip regions are in device coordinates; the clip rectangle functions take logical ones.
SUITE_EXPORT int SelectClipRgn(HDC dc, HRGN region);
SUITE_EXPORT int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
SUITE_EXPORT int GetClipRgn(HDC dc, HRGN region);
SUITE_EXPORT int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
SUITE_EXPORT int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
SUITE_EXPORT int OffsetClipRgn(HDC dc, int dx, int dy);
SUITE_EXPORT int GetClipBox(HDC dc, LPRECT box);
SUITE_EXPORT BOOL PtVisible(HDC dc, int x, int y);
SUITE_EXPORT BOOL RectVisible(HDC dc, const RECT* rect);
SUITE_EXPORT BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
SUITE_EXPORT BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
SUITE_EXPORT BOOL InvertRgn(HDC dc, HRGN region);
SUITE_EXPORT BOOL PaintRgn(HDC dc, HRGN region);

// Pixels, lines and shapes
SUITE_EXPORT COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
SUITE_EXPORT BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
// CLR_INVALID outside the clipping region.
SUITE_EXPORT COLORREF GetPixel(HDC dc, int x, int y);
SUITE_EXPORT BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
SUITE_EXPORT BOOL GetCurrentPositionEx(HDC dc, LPPOINT position);
// Draws up to, not including, the end point.
SUITE_EXPORT BOOL LineTo(HDC dc, int x, int y);
SUITE_EXPORT BOOL Polyline(HDC dc, const POINT* points, int count);
SUITE_EXPORT BOOL PolylineTo(HDC dc, const POINT* points, DWORD count);
SUITE_EXPORT BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD lines);
SUITE_EXPORT BOOL Polygon(HDC dc, const POINT* points, int count);
SUITE_EXPORT BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons);
SUITE_EXPORT BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
SUITE_EXPORT BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width,
                            int height);
SUITE_EXPORT BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
SUITE_EXPORT BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart,
                      int xEnd, int yEnd);
SUITE_EXPORT BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart,
                      int xEnd, int yEnd);
SUITE_EXPORT BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart,
                        int xEnd, int yEnd);

// Blits
SUITE_EXPORT BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                         DWORD rop);
// Nearest-neighbour in every stretch mode; a negative width or height mirrors.
SUITE_EXPORT BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc,
                             int ySrc, int srcWidth, int srcHeight, DWORD rop);
SUITE_EXPORT BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
SUITE_EXPORT BOOL MaskBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc,
                          int ySrc, HBITMAP mask, int xMask, int yMask, DWORD rop4);

// Bitmaps
SUITE_EXPORT HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                                  const void* bits);
SUITE_EXPORT HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
SUITE_EXPORT HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
SUITE_EXPORT HBITMAP CreateDiscardableBitmap(HDC dc, int width, int height);
SUITE_EXPORT LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
SUITE_EXPORT LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
SUITE_EXPORT BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size);
SUITE_EXPORT BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, LPSIZE old);
SUITE_EXPORT HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init,
                                    const void* bits, const BITMAPINFO* info, UINT usage);
SUITE_EXPORT HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                      HANDLE section, DWORD offset);
SUITE_EXPORT int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                           const BITMAPINFO* info, UINT usage);
SUITE_EXPORT int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits,
                           LPBITMAPINFO info, UINT usage);
SUITE_EXPORT int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int xSrc,
                                   int ySrc, UINT startScan, UINT lines, const void* bits,
                                   const BITMAPINFO* info, UINT usage);
SUITE_EXPORT int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSrc, int ySrc,
                               int srcWidth, int srcHeight, const void* bits,
                               const BITMAPINFO* info, UINT usage, DWORD rop);
// A bitmap resource (RT_BITMAP: header, colour table, bits) of the module (nullptr: the
// program, as for FindResource). A two-colour black-and-white bitmap loads as a monochrome
// bitmap, every other one as colour. nullptr for a missing or malformed resource.
SUITE_EXPORT HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name);

// Text
SUITE_EXPORT BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
SUITE_EXPORT BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text,
                              UINT count, const INT* dx);
SUITE_EXPORT BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
SUITE_EXPORT BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int count, LPSIZE size);
SUITE_EXPORT BOOL GetTextExtentExPointA(HDC dc, LPCSTR text, int count, int maxExtent, LPINT fit,
                                        LPINT dx, LPSIZE size);
// The result packs the height in the high word and the width in the low word.
SUITE_EXPORT LONG TabbedTextOutA(HDC dc, int x, int y, LPCSTR text, int count, int tabCount,
                                 const INT* tabStops, int tabOrigin);
SUITE_EXPORT DWORD GetTabbedTextExtentA(HDC dc, LPCSTR text, int count, int tabCount,
                                        const INT* tabStops);
SUITE_EXPORT int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
SUITE_EXPORT int DrawTextExA(HDC dc, LPSTR text, int count, LPRECT rect, UINT format,
                             LPDRAWTEXTPARAMS params);
// Without an output function `data` is the text. A null brush greys with the window text colour.
SUITE_EXPORT BOOL GrayStringA(HDC dc, HBRUSH brush, GRAYSTRINGPROC output, LPARAM data, int count,
                              int x, int y, int width, int height);

// USER drawing on a device context. A brush argument may also be a system colour index + 1.
SUITE_EXPORT int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
SUITE_EXPORT int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
SUITE_EXPORT BOOL InvertRect(HDC dc, const RECT* rect);
// A dotted frame drawn by inverting every other pixel: drawing it twice restores the pixels.
SUITE_EXPORT BOOL DrawFocusRect(HDC dc, const RECT* rect);
SUITE_EXPORT BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
SUITE_EXPORT BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state);
}

#define GetObject GetObjectA
#define CreateFont CreateFontA
#define CreateFontIndirect CreateFontIndirectA
#define EnumFontFamilies EnumFontFamiliesA
#define GetTextMetrics GetTextMetricsA
#define GetTextFace GetTextFaceA
#define GetCharWidth GetCharWidthA
#define GetCharWidth32 GetCharWidth32A
#define CreateDC CreateDCA
#define CreateIC CreateICA
#define LoadBitmap LoadBitmapA
#define TextOut TextOutA
#define ExtTextOut ExtTextOutA
#define GetTextExtentPoint32 GetTextExtentPoint32A
#define GetTextExtentPoint GetTextExtentPointA
#define GetTextExtentExPoint GetTextExtentExPointA
#define TabbedTextOut TabbedTextOutA
#define GetTabbedTextExtent GetTabbedTextExtentA
#define DrawText DrawTextA
#define DrawTextEx DrawTextExA
#define GrayString GrayStringA

// Every GDI handle type converts to HGDIOBJ, as in Win32, through these overloads.
#define SUITE_GDIOBJ_OVERLOADS(T)                                                                  \
    inline HGDIOBJ SelectObject(HDC dc, T object) {                                                \
        return SelectObject(dc, (HGDIOBJ)object);                                                  \
    }                                                                                              \
    inline BOOL DeleteObject(T object) {                                                           \
        return DeleteObject((HGDIOBJ)object);                                                      \
    }                                                                                              \
    inline DWORD GetObjectType(T object) {                                                         \
        return GetObjectType((HGDIOBJ)object);                                                     \
    }                                                                                              \
    inline int GetObjectA(T object, int size, LPVOID buffer) {                                     \
        return GetObjectA((HGDIOBJ)object, size, buffer);                                          \
    }                                                                                              \
    inline BOOL UnrealizeObject(T object) {                                                        \
        return UnrealizeObject((HGDIOBJ)object);                                                   \
    }
SUITE_GDIOBJ_OVERLOADS(HPEN)
SUITE_GDIOBJ_OVERLOADS(HBRUSH)
SUITE_GDIOBJ_OVERLOADS(HFONT)
SUITE_GDIOBJ_OVERLOADS(HBITMAP)
SUITE_GDIOBJ_OVERLOADS(HRGN)
SUITE_GDIOBJ_OVERLOADS(HPALETTE)
SUITE_GDIOBJ_OVERLOADS(HANDLE)
#undef SUITE_GDIOBJ_OVERLOADS
inline DWORD GetObjectType(HDC dc) {
    return GetObjectType((HGDIOBJ)dc);
}

namespace platform::gdi {
// Writes a bitmap as a PNG file (RGB, 8 bits a channel); false when it cannot be written.
SUITE_EXPORT bool SaveBitmapPng(HBITMAP bitmap, const char* path);
} // namespace platform::gdi
