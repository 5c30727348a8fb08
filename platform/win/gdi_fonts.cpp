// Fonts: the fixed metric table of the faces the suite names, font creation and realisation, the
// metric queries (GetTextMetrics, GetTextFace, GetCharWidth) and the list of faces
// (EnumFontFamilies).
//
// Every face has a width design: the advance of each character of code page 1252 in thousandths
// of the character height (the em). A font of a given em takes each width rounded to whole
// pixels, so every size of a face is self-consistent. Raster faces exist in a few sizes only and
// a request takes the largest size that is not larger (or the smallest); the scalable faces take
// any size and derive their vertical metrics from the em. Synthetic bold widens every character
// by one pixel, as bold raster fonts do; italic leans the glyphs without changing any metric.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/win/gdi_internal.h"

namespace platform::gdi {
namespace {

enum class Style { Sans, Serif, System, Small, Mono };

// Advances of 0x20 - 0x7F in thousandths of the em; 0x7F is the box shown for characters a font
// does not have.
constexpr uint16_t kSans[96] = {
    280,  280, 360, 640, 560, 820, 680, 200, 330, 330, 460, 580, 280, 360, 280, 360, // 20
    560,  560, 560, 560, 560, 560, 560, 560, 560, 560, 280, 280, 580, 580, 580, 540, // 30
    1000, 660, 640, 660, 680, 600, 560, 700, 680, 280, 500, 640, 540, 820, 680, 720, // 40
    620,  720, 660, 620, 600, 680, 640, 920, 620, 620, 600, 320, 360, 320, 500, 560, // 50
    320,  520, 540, 500, 540, 520, 300, 540, 540, 220, 240, 500, 220, 800, 540, 540, // 60
    540,  540, 340, 480, 320, 540, 500, 740, 500, 500, 480, 340, 260, 340, 580, 560, // 70
};
constexpr uint16_t kSerif[96] = {
    250, 320, 400, 500, 500, 830, 770, 180, 330, 330, 500, 560, 250, 330, 250, 280, // 20
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 280, 280, 560, 560, 560, 440, // 30
    920, 720, 660, 660, 720, 610, 560, 720, 720, 330, 390, 720, 610, 890, 720, 720, // 40
    560, 720, 660, 560, 610, 720, 720, 940, 720, 720, 610, 330, 280, 330, 470, 500, // 50
    330, 440, 500, 440, 500, 440, 330, 500, 500, 280, 280, 500, 280, 780, 500, 500, // 60
    500, 500, 330, 390, 280, 500, 500, 720, 500, 500, 440, 480, 200, 480, 540, 560, // 70
};

// 0x80 - 0xFF: a letter with an accent takes the advance of its base letter; the others have
// their own advance (in the sans-serif design, scaled for the other designs).
struct High {
    char base;      // 0: own advance
    uint16_t width; // thousandths of the em
};
constexpr High kHigh[128] = {
    {0, 560},  {0x7F, 0}, {0, 280}, {0, 560}, {0, 400},  {0, 1000}, {0, 560},  {0, 560},
    {0, 320},  {0, 1000}, {'S', 0}, {0, 320}, {0, 1000}, {0x7F, 0}, {'Z', 0},  {0x7F, 0},
    {0x7F, 0}, {0, 220},  {0, 220}, {0, 360}, {0, 360},  {0, 360},  {0, 560},  {0, 1000},
    {0, 320},  {0, 1000}, {'s', 0}, {0, 320}, {0, 900},  {0x7F, 0}, {'z', 0},  {'Y', 0},
    {' ', 0},  {0, 280},  {0, 560}, {0, 560}, {0, 560},  {0, 560},  {0, 260},  {0, 560},
    {0, 320},  {0, 740},  {0, 360}, {0, 560}, {0, 580},  {'-', 0},  {0, 740},  {0, 560},
    {0, 400},  {0, 580},  {0, 340}, {0, 340}, {0, 320},  {0, 560},  {0, 540},  {0, 280},
    {0, 320},  {0, 340},  {0, 360}, {0, 560}, {0, 840},  {0, 840},  {0, 840},  {0, 540},
    {'A', 0},  {'A', 0},  {'A', 0}, {'A', 0}, {'A', 0},  {'A', 0},  {0, 1000}, {'C', 0},
    {'E', 0},  {'E', 0},  {'E', 0}, {'E', 0}, {'I', 0},  {'I', 0},  {'I', 0},  {'I', 0},
    {'D', 0},  {'N', 0},  {'O', 0}, {'O', 0}, {'O', 0},  {'O', 0},  {'O', 0},  {0, 580},
    {'O', 0},  {'U', 0},  {'U', 0}, {'U', 0}, {'U', 0},  {'Y', 0},  {'P', 0},  {0, 560},
    {'a', 0},  {'a', 0},  {'a', 0}, {'a', 0}, {'a', 0},  {'a', 0},  {0, 860},  {'c', 0},
    {'e', 0},  {'e', 0},  {'e', 0}, {'e', 0}, {'i', 0},  {'i', 0},  {'i', 0},  {'i', 0},
    {'o', 0},  {'n', 0},  {'o', 0}, {'o', 0}, {'o', 0},  {'o', 0},  {'o', 0},  {0, 580},
    {'o', 0},  {'u', 0},  {'u', 0}, {'u', 0}, {'u', 0},  {'y', 0},  {'p', 0},  {'y', 0},
};

int DesignWidth(Style style, unsigned c) {
    if (style == Style::Mono) return 600;
    if (c < 0x20) c = 0x7F;
    if (c >= 0x80) {
        const High& h = kHigh[c - 0x80];
        if (h.base) return DesignWidth(style, static_cast<unsigned char>(h.base));
        const int w = h.width;
        return style == Style::System ? w * 112 / 100 : style == Style::Small ? w * 95 / 100 : w;
    }
    switch (style) {
    case Style::Serif:
        return kSerif[c - 0x20];
    case Style::System:
        return kSans[c - 0x20] * 112 / 100;
    case Style::Small:
        return kSans[c - 0x20] * 95 / 100;
    default:
        return kSans[c - 0x20];
    }
}

struct RasterSize {
    int em;
    int height;
    int ascent;
};

constexpr RasterSize kSansSizes[] = {{11, 13, 11}, {13, 16, 13}, {16, 20, 16},
                                     {19, 24, 19}, {24, 29, 23}, {32, 37, 30}};
constexpr RasterSize kSystemSizes[] = {{13, 16, 13}};
constexpr RasterSize kCourierSizes[] = {{13, 13, 11}, {16, 16, 13}, {20, 20, 16}};
constexpr RasterSize kSmallSizes[] = {{3, 3, 3}, {4, 5, 4},  {5, 6, 5},
                                      {7, 8, 7}, {8, 10, 8}, {9, 11, 9}};

struct Face {
    const char* name;
    Style style;
    int weight;
    BYTE family;
    bool fixedPitch;
    const RasterSize* sizes; // nullptr: scalable
    size_t sizeCount;
    // Scalable faces: internal leading, descent and external leading in hundredths of the em.
    int leading;
    int descent;
    int external;
};

template <size_t N> constexpr size_t Count(const RasterSize (&)[N]) {
    return N;
}

const Face kFaces[] = {
    {"MS Sans Serif", Style::Sans, FW_NORMAL, FF_SWISS, false, kSansSizes, Count(kSansSizes), 0, 0,
     0},
    {"MS Serif", Style::Serif, FW_NORMAL, FF_ROMAN, false, kSansSizes, Count(kSansSizes), 0, 0, 0},
    {"System", Style::System, FW_BOLD, FF_SWISS, false, kSystemSizes, Count(kSystemSizes), 0, 0, 0},
    {"Courier", Style::Mono, FW_NORMAL, FF_MODERN, true, kCourierSizes, Count(kCourierSizes), 0, 0,
     0},
    {"Small Fonts", Style::Small, FW_NORMAL, FF_SWISS, false, kSmallSizes, Count(kSmallSizes), 0, 0,
     0},
    {"Arial", Style::Sans, FW_NORMAL, FF_SWISS, false, nullptr, 0, 15, 21, 3},
    {"Times New Roman", Style::Serif, FW_NORMAL, FF_ROMAN, false, nullptr, 0, 11, 22, 4},
    {"Courier New", Style::Mono, FW_NORMAL, FF_MODERN, true, nullptr, 0, 13, 30, 0},
};

// Older and generic names of the same faces.
const struct {
    const char* alias;
    const char* face;
} kAliases[] = {
    {"Helv", "MS Sans Serif"}, {"MS Shell Dlg", "MS Sans Serif"}, {"Tms Rmn", "MS Serif"},
    {"Helvetica", "Arial"},    {"Times", "Times New Roman"},      {"Terminal", "Courier"},
    {"Fixedsys", "Courier"},
};

bool SameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const int x = std::tolower(static_cast<unsigned char>(*a));
        const int y = std::tolower(static_cast<unsigned char>(*b));
        if (x != y) return false;
        if (!x) return true;
    }
}

const Face* FaceNamed(const char* name) {
    for (const auto& a : kAliases)
        if (SameName(name, a.alias)) name = a.face;
    for (const Face& f : kFaces)
        if (SameName(name, f.name)) return &f;
    return nullptr;
}

// A face the table does not know falls back by pitch and family.
const Face& FaceFor(const LOGFONTA& lf) {
    char name[LF_FACESIZE];
    std::memcpy(name, lf.lfFaceName, LF_FACESIZE);
    name[LF_FACESIZE - 1] = '\0';
    if (const Face* f = FaceNamed(name)) return *f;
    const int pitch = lf.lfPitchAndFamily & 0x03;
    const int family = lf.lfPitchAndFamily & 0xF0;
    if (pitch == FIXED_PITCH || family == FF_MODERN) return *FaceNamed("Courier New");
    if (family == FF_ROMAN) return *FaceNamed("Times New Roman");
    if (family == FF_SWISS) return *FaceNamed("Arial");
    return *FaceNamed("MS Sans Serif");
}

constexpr int kDefaultEm = 16; // lfHeight 0: 12 points

struct Vertical {
    int em;
    int height;
    int ascent;
    int external;
};

Vertical ScalableMetrics(const Face& f, int em) {
    const int leading = (em * f.leading + 50) / 100;
    const int descent = (em * f.descent + 50) / 100;
    const int height = em + leading;
    return {em, height, height - descent, (em * f.external + 50) / 100};
}

Vertical PickSize(const Face& f, LONG lfHeight) {
    if (!f.sizes) {
        if (lfHeight == 0) return ScalableMetrics(f, kDefaultEm);
        if (lfHeight < 0) return ScalableMetrics(f, std::min<LONG>(-lfHeight, 2000));
        // A positive height is the cell height: the largest em whose cell fits.
        const int cell = std::min<LONG>(lfHeight, 2000);
        int em = cell;
        while (em > 1 && ScalableMetrics(f, em).height > cell)
            --em;
        return ScalableMetrics(f, em);
    }
    const RasterSize* best = nullptr;
    for (size_t i = 0; i < f.sizeCount; ++i) {
        const RasterSize& s = f.sizes[i];
        const bool fits =
            lfHeight > 0 ? s.height <= lfHeight : s.em <= (lfHeight < 0 ? -lfHeight : kDefaultEm);
        if (fits && (!best || s.em > best->em)) best = &s;
    }
    if (!best) best = &f.sizes[0];
    return {best->em, best->height, best->ascent, 0};
}

} // namespace

std::shared_ptr<const FontInstance> RealizeFont(const LOGFONTA& lf) {
    const Face& face = FaceFor(lf);
    const Vertical v = PickSize(face, lf.lfHeight);
    auto f = std::make_shared<FontInstance>();
    std::strncpy(f->face, face.name, LF_FACESIZE - 1);
    f->height = v.height;
    f->ascent = v.ascent;
    f->descent = v.height - v.ascent;
    f->internalLeading = v.height - v.em;
    f->externalLeading = v.external;
    f->synthBold = lf.lfWeight >= FW_SEMIBOLD && face.weight < FW_SEMIBOLD;
    f->weight = f->synthBold ? FW_BOLD : face.weight;
    f->italic = lf.lfItalic != 0;
    f->underline = lf.lfUnderline != 0;
    f->strikeOut = lf.lfStrikeOut != 0;
    f->charSet = ANSI_CHARSET;
    f->pitchAndFamily = static_cast<BYTE>(face.family | (face.fixedPitch ? 0 : TMPF_FIXED_PITCH) |
                                          (face.sizes ? 0 : TMPF_VECTOR | TMPF_TRUETYPE));
    for (unsigned c = 0; c < 256; ++c)
        f->widths[c] = std::max(1, (DesignWidth(face.style, c) * v.em + 500) / 1000);
    auto average = [&] {
        int sum = 0;
        for (unsigned c = 'a'; c <= 'z'; ++c)
            sum += f->widths[c];
        return (sum + 13) / 26;
    };
    // A requested average width narrows or widens every character in proportion.
    if (lf.lfWidth > 0) {
        const int natural = average();
        const LONG wanted = std::min<LONG>(lf.lfWidth, 2000);
        for (int& w : f->widths)
            w = std::max(1, static_cast<int>((w * wanted * 2 + natural) / (2 * natural)));
    }
    if (f->synthBold)
        for (int& w : f->widths)
            ++w;
    f->aveWidth = average();
    f->maxWidth = *std::max_element(f->widths + 0x20, f->widths + 256);
    return f;
}

const FontInstance& DcFont(const Dc& dc) {
    const Font* f = Find<Font>(dc.state.font);
    if (!f) f = Find<Font>(StockHandle(SYSTEM_FONT));
    // A request's height and width are logical units; under a mapping other than 1:1 the font is
    // realised at their device size (a nonzero size never shrinks to 0, which means "default").
    LOGFONTA request = f->lf;
    auto toDevice = [](LONG v, int mapped) -> LONG {
        if (v == 0 || mapped != 0) return mapped;
        return v < 0 ? -1 : 1;
    };
    request.lfHeight = toDevice(f->lf.lfHeight, LengthToDeviceY(dc, f->lf.lfHeight));
    request.lfWidth = toDevice(f->lf.lfWidth, LengthToDeviceX(dc, f->lf.lfWidth));
    if (request.lfHeight == f->lf.lfHeight && request.lfWidth == f->lf.lfWidth) return *f->instance;
    if (!dc.mappedFont || std::memcmp(&dc.mappedRequest, &request, sizeof request) != 0) {
        dc.mappedFont = RealizeFont(request);
        dc.mappedRequest = request;
    }
    return *dc.mappedFont;
}

int DeviceCharExtra(const Dc& dc) {
    return LengthToDeviceX(dc, dc.state.charExtra);
}

int TextWidth(const FontInstance& f, const char* s, int n, int charExtra) {
    int w = 0;
    for (int i = 0; i < n; ++i)
        w += f.widths[static_cast<unsigned char>(s[i])] + charExtra;
    return w;
}

} // namespace platform::gdi

using namespace platform::gdi;

extern "C" {

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
    if (!lf) return nullptr;
    auto font = std::make_unique<Font>();
    font->lf = *lf;
    font->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    font->instance = RealizeFont(font->lf);
    return AddHandle<HFONT>(std::move(font));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// Heights and widths come back in logical units of the context's mapping.
BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA tm) {
    const Dc* dc = FindDc(hdc);
    if (!dc || !tm) return FALSE;
    const FontInstance& f = DcFont(*dc);
    auto y = [&](int v) { return LengthToLogicalY(*dc, v); };
    auto x = [&](int v) { return LengthToLogicalX(*dc, v); };
    *tm = {};
    tm->tmHeight = y(f.height);
    tm->tmAscent = y(f.ascent);
    tm->tmDescent = y(f.descent);
    tm->tmInternalLeading = y(f.internalLeading);
    tm->tmExternalLeading = y(f.externalLeading);
    tm->tmAveCharWidth = x(f.aveWidth);
    tm->tmMaxCharWidth = x(f.maxWidth);
    tm->tmWeight = f.weight;
    tm->tmOverhang = 0;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x7F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = f.italic ? 1 : 0;
    tm->tmUnderlined = f.underline ? 1 : 0;
    tm->tmStruckOut = f.strikeOut ? 1 : 0;
    tm->tmPitchAndFamily = f.pitchAndFamily;
    tm->tmCharSet = f.charSet;
    return TRUE;
}

int GetTextFaceA(HDC hdc, int size, LPSTR face) {
    const Dc* dc = FindDc(hdc);
    if (!dc) return 0;
    const FontInstance& f = DcFont(*dc);
    const int length = static_cast<int>(std::strlen(f.face));
    if (!face) return length + 1;
    if (size <= 0) return 0;
    const int n = std::min(length, size - 1);
    std::memcpy(face, f.face, static_cast<size_t>(n));
    face[n] = '\0';
    return n + 1;
}

BOOL GetCharWidthA(HDC hdc, UINT first, UINT last, LPINT widths) {
    const Dc* dc = FindDc(hdc);
    if (!dc || !widths || last < first) return FALSE;
    const FontInstance& f = DcFont(*dc);
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = LengthToLogicalX(*dc, f.widths[c <= 0xFF ? c : 0x7F]);
    return TRUE;
}

BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths) {
    return GetCharWidthA(dc, first, last, widths);
}

int EnumFontFamiliesA(HDC dc, LPCSTR family, FONTENUMPROCA proc, LPARAM lParam) {
    if (!proc) return 0;
    const HDC screen = CreateCompatibleDC(dc && FindDc(dc) ? dc : nullptr);
    // One description of a face at a height (an em for a scalable face, a cell for a raster
    // size), with the metrics of the font it makes.
    auto report = [&](const Face& f, LONG height) {
        LOGFONTA lf{};
        lf.lfHeight = height;
        lf.lfWeight = f.weight;
        lf.lfCharSet = ANSI_CHARSET;
        lf.lfPitchAndFamily =
            static_cast<BYTE>(f.family | (f.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH));
        std::strncpy(lf.lfFaceName, f.name, LF_FACESIZE - 1);
        const HFONT font = CreateFontIndirectA(&lf);
        const HGDIOBJ old = SelectObject(screen, font);
        TEXTMETRICA tm{};
        GetTextMetricsA(screen, &tm);
        SelectObject(screen, old);
        DeleteObject(font);
        return proc(&lf, &tm, f.sizes ? RASTER_FONTTYPE : TRUETYPE_FONTTYPE, lParam);
    };
    int result = 1;
    if (!family) {
        for (const Face& f : kFaces) {
            result = report(f, f.sizes ? f.sizes[0].height : -kDefaultEm);
            if (!result) break;
        }
    } else if (const Face* f = FaceNamed(family); f && SameName(f->name, family)) {
        if (f->sizes) {
            for (size_t i = 0; i < f->sizeCount && result; ++i)
                result = report(*f, f->sizes[i].height);
        } else {
            result = report(*f, -kDefaultEm);
        }
    }
    DeleteDC(screen);
    return result;
}

} // extern "C"
