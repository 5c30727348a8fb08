// Column sizes from the model's presets or from font metrics.
#include "pbwizard/column_size.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "formbuilder/format_ids.h"
#include "pbwizard/property_access.h"
#include "platform/win/gdi.h"

// Works out column sizes in pixels, either from presets stored in the model or from the metrics of
// a font, and reads the character count out of a datatype. Both measuring functions use a
// temporary memory device context and release it on every path. MulDivRounded does the rounding
// for the font measurement.
int MulDivRounded(int a, int b, int c) {
    if (c == 0) return 0;
    // The 64-bit product keeps two large int factors from overflowing before the division.
    const long long product = static_cast<long long>(a) * b;
    const long long half = (c < 0 ? -c : c) / 2;
    // Division cuts toward zero, so both arms first move the product half a divisor away from
    // zero: 96 * 10 / 72 is 960 + 36 = 996, giving 13, and -7 / 2 is -8 / 2 = -4.
    const long long rounded = ((product < 0) != (c < 0)) ? (product - (product < 0 ? half : -half))
                                                         : (product + (product < 0 ? -half : half));
    return static_cast<int>(rounded / c);
}

int GetPresetColumnSize(const CAttribute* attribute, COLUMNRECT* rect) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return 0;
    TEXTMETRICA metrics{};
    const BOOL measured = GetTextMetricsA(dc, &metrics);
    DeleteDC(dc);
    if (!measured) return 0;
    int bits = 0;
    if (auto height = pbwizard::GroupProperty(attribute, FMTID_COL_PROP, "CD_PHT")) {
        // Multiplying first keeps the fraction: a preset of 96 with a font height of 16 gives 96 *
        // 16 / 64 = 24. Without the property the caller's height stays as it was.
        rect->height = static_cast<short>(pbwizard::NumberOf(height.get()) * metrics.tmHeight / 64);
        bits |= PRESET_HEIGHT;
    }
    if (auto width = pbwizard::GroupProperty(attribute, FMTID_COL_PROP, "CD_PWD")) {
        rect->width =
            static_cast<short>(pbwizard::NumberOf(width.get()) * metrics.tmAveCharWidth / 32);
        bits |= PRESET_WIDTH;
    }
    return bits;
}

int GetFontMetrics(FONTMETRICS* metrics, const char* face, int points) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return 0;
    SetMapMode(dc, MM_TEXT);
    const int pixelsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
    // Points become pixels at 72 to the inch: 12 points at 96 pixels per inch give 16. GDI takes a
    // positive height as the cell height, a negative one as the character height.
    HFONT font = CreateFontA(MulDivRounded(pixelsPerInch, points, 72), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             0, 0, face);
    if (!font) {
        DeleteDC(dc);
        return 0;
    }
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA text{};
    const BOOL measured = GetTextMetricsA(dc, &text);
    // The font must be out of the device context before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
    if (!measured) return 0;
    // Half the height, rounded up: 15 gives 8.
    metrics->charWidth = MulDivRounded(text.tmHeight, 1, 2);
    metrics->lineHeight = text.tmHeight + text.tmExternalLeading;
    return 1;
}

int GetTypeLength(const char* datatype) {
    if (!datatype) return 10;
    const char* open = std::strrchr(datatype, '(');
    if (!open) return 10;
    // atoi stops at the first character that is not a digit, which drops a scale after the comma.
    return std::atoi(open + 1);
}
