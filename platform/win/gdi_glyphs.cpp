// The bundled raster font: one design for every character of code page 1252, drawn into the
// character cells that the metric table gives. The design is ours: a plain dot-matrix face of
// 5 x 7 capitals (7 x 7 for the wide letters and signs, 1 to 4 columns for the narrow ones) with
// two rows of descender below the baseline and two rows above the capitals for accents. Accented
// letters are composed from their base letter and an accent. Glyphs decide nothing about text
// size: widths and heights always come from the metric table, and each glyph is fitted to its
// character's advance when drawn (gdi_glyph_fit.cpp).
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/win/gdi_internal.h"

namespace platform::gdi {
namespace {

// Sheets of glyphs, sixteen to a block of nine rows ('#' ink, '.' none): rows 0-6 stand on the
// baseline, rows 7-8 hang below it. A glyph sits at column 6 * i of its block; where a glyph
// leaves columns blank does not matter, as only its ink is fitted to the cell. The cells of the
// wide characters are blank here: they are drawn in the wide sheet below.
constexpr const char* kAsciiSheet = R"(
..... ..#.. .#.#. .#.#. ..#.. ..... .##.. ..#.. ...#. .#... ..... ..... ..... ..... ..... ....#
..... ..#.. .#.#. .#.#. .#### ..... #..#. ..#.. ..#.. ..#.. .#.#. ..#.. ..... ..... ..... ....#
..... ..#.. ..... ##### #.#.. ..... #.#.. ..... .#... ...#. ..#.. ..#.. ..... ..... ..... ...#.
..... ..#.. ..... .#.#. .###. ..... .#... ..... .#... ...#. .###. ##### ..... ##### ..... ..#..
..... ..#.. ..... ##### ..#.# ..... #.#.# ..... .#... ...#. ..#.. ..#.. ..... ..... ..... .#...
..... ..... ..... .#.#. ####. ..... #..#. ..... ..#.. ..#.. .#.#. ..#.. ..#.. ..... ..... #....
..... ..#.. ..... .#.#. ..#.. ..... .##.# ..... ...#. .#... ..... ..... ..#.. ..... ..#.. #....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .#... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
.###. ..#.. .###. ##### ...#. ##### ..##. ##### .###. .###. ..... ..... ...#. ..... .#... .###.
#...# .##.. #...# ...#. ..##. #.... .#... ....# #...# #...# ..#.. ..#.. ..#.. ..... ..#.. #...#
#..## ..#.. ....# ..#.. .#.#. ####. #.... ...#. #...# #...# ..#.. ..#.. .#... ##### ...#. ....#
#.#.# ..#.. ...#. ...#. #..#. ....# ####. ..#.. .###. .#### ..... ..... #.... ..... ....# ...#.
##..# ..#.. ..#.. ....# ##### ....# #...# .#... #...# ....# ..#.. ..#.. .#... ##### ...#. ..#..
#...# ..#.. .#... #...# ...#. #...# #...# .#... #...# ...#. ..#.. ..#.. ..#.. ..... ..#.. .....
.###. .###. ##### .###. ...#. .###. .###. .#... .###. .##.. ..... .#... ...#. ..... .#... ..#..
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
..... .###. ####. .###. ###.. ##### ##### .###. #...# ..#.. ..### #...# #.... ..... #...# .###.
..... #...# #...# #...# #..#. #.... #.... #...# #...# ..#.. ...#. #..#. #.... ..... #...# #...#
..... #...# #...# #.... #...# #.... #.... #.... #...# ..#.. ...#. #.#.. #.... ..... ##..# #...#
..... ##### ####. #.... #...# ####. ####. #.### ##### ..#.. ...#. ##... #.... ..... #.#.# #...#
..... #...# #...# #.... #...# #.... #.... #...# #...# ..#.. ...#. #.#.. #.... ..... #..## #...#
..... #...# #...# #...# #..#. #.... #.... #...# #...# ..#.. #..#. #..#. #.... ..... #...# #...#
..... #...# ####. .###. ###.. ##### #.... .#### #...# ..#.. .##.. #...# ##### ..... #...# .###.
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
####. .###. ####. .#### ##### #...# #...# ..... #...# #...# ##### .###. #.... .###. ..#.. .....
#...# #...# #...# #.... ..#.. #...# #...# ..... #...# #...# ....# .#... #.... ...#. .#.#. .....
#...# #...# #...# #.... ..#.. #...# #...# ..... .#.#. .#.#. ...#. .#... .#... ...#. #...# .....
####. #...# ####. .###. ..#.. #...# #...# ..... ..#.. ..#.. ..#.. .#... ..#.. ...#. ..... .....
#.... #.#.# #.#.. ....# ..#.. #...# #...# ..... .#.#. ..#.. .#... .#... ...#. ...#. ..... .....
#.... #..#. #..#. ....# ..#.. #...# .#.#. ..... #...# ..#.. #.... .#... ....# ...#. ..... .....
#.... .##.# #...# ####. ..#.. .###. ..#.. ..... #...# ..#.. ##### .###. ....# .###. ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... #####
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
.#... ..... #.... ..... ....# ..... ..##. ..... #.... ..#.. ...#. #.... ..#.. ..... ..... .....
..#.. ..... #.... ..... ....# ..... .#... ..... #.... ..... ..... #.... ..#.. ..... ..... .....
..... .###. #.##. .###. .##.# .###. .###. .#### #.##. ..#.. ...#. #..#. ..#.. ..... #.##. .###.
..... ....# ##..# #.... #..## #...# .#... #...# ##..# ..#.. ...#. #.#.. ..#.. ..... ##..# #...#
..... .#### #...# #.... #...# ##### .#... #...# #...# ..#.. ...#. ##... ..#.. ..... #...# #...#
..... #...# #...# #...# #...# #.... .#... .#### #...# ..#.. ...#. #.#.. ..#.. ..... #...# #...#
..... .#### ####. .###. .#### .###. .#... ....# #...# ..#.. ...#. #..#. ..#.. ..... #...# .###.
..... ..... ..... ..... ..... ..... ..... #...# ..... ..... ...#. ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .###. ..... ..... ..#.. ..... ..... ..... ..... .....
..... ..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ...## ..#.. ##... ..... #####
..... ..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ..#.. ..#.. ..#.. ..... #...#
#.##. .##.# #.##. .#### ###.. #...# #...# ..... #...# #...# ##### ..#.. ..#.. ..#.. .#... #...#
##..# #..## ##... #.... .#... #...# #...# ..... .#.#. #...# ...#. .#... ..#.. ...#. #.#.# #...#
#...# #...# #.... .###. .#... #...# #...# ..... ..#.. #...# ..#.. ..#.. ..#.. ..#.. ...#. #...#
##..# #..## #.... ....# .#..# #..## .#.#. ..... .#.#. .#### .#... ..#.. ..#.. ..#.. ..... #...#
#.##. .##.# #.... ####. ..##. .##.# ..#.. ..... #...# ....# ##### ...## ..#.. ##... ..... #####
#.... ....# ..... ..... ..... ..... ..... ..... ..... #...# ..... ..... ..#.. ..... ..... .....
#.... ....# ..... ..... ..... ..... ..... ..... ..... .###. ..... ..... ..... ..... ..... .....)"; // 0x20 - 0x7F

constexpr const char* kHighSheet = R"(
..### ##### ..... ...## ..... ..... ..#.. ..#.. ..#.. ..... .#### ..... ..... ##### ##### #####
.#... #...# ..... ..#.. ..... ..... ..#.. ##### .#.#. ..... #.... ...#. ..... #...# ....# #...#
####. #...# ..... .###. ..... ..... ##### ..#.. ..... ..... #.... ..#.. ..... #...# ...#. #...#
.#... #...# ..... ..#.. ..... ..... ..#.. ..#.. ..... ..... .###. .#... ..... #...# ..#.. #...#
####. #...# ..... ..#.. ..... ..... ..#.. ..#.. ..... ..... ....# ..#.. ..... #...# .#... #...#
.#... #...# ..#.. ..#.. .#.#. ..... ..#.. ##### ..... ..... ....# ...#. ..... #...# #.... #...#
..### ##### ..#.. ..#.. .#.#. #.#.# ..#.. ..#.. ..... ..... ####. ..... ..... ##### ##### #####
..... ..... .#... ..#.. #.#.. ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ##... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
##### ...#. ..#.. .#..# .#..# ..... ..... ..... .##.# ..... ..... ..... ..... ##### ..... #...#
#...# ..#.. ..#.. #..#. .#..# ..... ..... ..... #.##. ..... ..... .#... ..... #...# ..... #...#
#...# ..#.. .#... #..#. #..#. .###. ..... ..... ..... ..... .#### ..#.. ..... #...# ##### .#.#.
#...# ..... ..... ..... ..... .###. ####. ##### ..... ..... #.... ...#. ..... #...# ...#. ..#..
#...# ..... ..... ..... ..... .###. ..... ..... ..... ..... .###. ..#.. ..... #...# ..#.. ..#..
#...# ..... ..... ..... ..... ..... ..... ..... ..... ..... ....# .#... ..... #...# .#... ..#..
##### ..... ..... ..... ..... ..... ..... ..... ..... ..... ####. ..... ..... ##### ##### ..#..
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
..... ..#.. ..#.. ..##. ..... #...# ..#.. .###. .#.#. ..... .##.. ..... ..... ..... ..... #####
..... ..... .###. .#..# #...# .#.#. ..#.. #.... ..... ..... ...#. ..#.# ..... ..... ..... .....
..... ..#.. #.#.. .#... .###. ..#.. ..#.. .##.. ..... ..... .###. .#.#. ##### ..... ..... .....
..... ..#.. #.#.. ###.. .#.#. ##### ..... #..#. ..... ..... #..#. #.#.. ....# ##### ..... .....
..... ..#.. #.#.# .#... .###. ..#.. ..#.. .##.. ..... ..... .###. .#.#. ....# ..... ..... .....
..... ..#.. .###. .#..# #...# ##### ..#.. ...#. ..... ..... ..... ..#.# ..... ..... ..... .....
..... ..#.. ..#.. #.##. ..... ..#.. ..#.. ###.. ..... ..... ####. ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
.##.. ..#.. .##.. ###.. ...#. ..... .#### ..... ..... .#... .##.. ..... ..... ..... ..... ..#..
#..#. ..#.. ...#. .##.. ..#.. ..... ###.# ..... ..... ##... #..#. #.#.. ..... ..... ..... .....
.##.. ##### ..#.. ...#. ..... #...# ###.# ..... ..... .#... #..#. .#.#. ..... ..... ..... ..#..
..... ..#.. .###. ###.. ..... #...# .##.# ..#.. ..... ###.. .##.. ..#.# ..... ..... ..... .#...
..... ..#.. ..... ..... ..... #...# ..#.# ..... ..... ..... ..... .#.#. ..... ..... ..... #....
..... ..... ..... ..... ..... ##..# ..#.# ..... ..... ..... ####. #.#.. ..... ..... ..... #...#
..... ##### ..... ..... ..... #.##. ..#.# ..... ..... ..... ..... ..... ..... ..... ..... .###.
..... ..... ..... ..... ..... #.... ..... ..... ..#.. ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... #.... ..... ..... .##.. ..... ..... ..... ..... ..... ..... .....)"; // 0x80 - 0xBF

// The letters and signs of 0xC0 - 0xFF that are not composed from a base letter and an accent.
constexpr unsigned char kSpecials[] = {0xD0, 0xD7, 0xD8, 0xDE, 0xDF, 0xF0, 0xF7, 0xF8, 0xFE};
constexpr const char* kSpecialSheet = R"(
###.. ..... .###. #.... .##.. .#.#. ..... ..... #....
#..#. #...# #..## ####. #..#. ..#.. ..#.. ..... #....
#...# .#.#. #.#.# #...# #..#. .#.#. ..... .###. ####.
###.# ..#.. #.#.# #...# #.##. ....# ##### #..## #...#
#...# .#.#. #.#.# ####. #...# .#### ..... #.#.# #...#
#..#. #...# ##..# #.... #...# #...# ..#.. ##..# ####.
###.. ..... .###. #.... #.##. .###. ..... .###. #....
..... ..... ..... ..... ..... ..... ..... ..... #....
..... ..... ..... ..... ..... ..... ..... ..... .....)";

// Letters and signs wider than the others, seven columns, nine to a block: drawn in five columns
// they would have to widen too far in their wide cells.
constexpr unsigned char kWide[] = {'%',  '@',  'M',  'W',  'm',  'w',  0x89, 0x8C, 0x99,
                                   0x9C, 0xA9, 0xAE, 0xBC, 0xBD, 0xBE, 0xC6, 0xE6};
constexpr const char* kWideSheet = R"(
.#...#. .#####. #.....# #.....# ....... ....... ##...#. .###### ###.#.#
#.#.#.. #.....# ##...## #.....# ....... ....... ##..#.. #..#... .#..###
.#..#.. #..##.# #.#.#.# #.....# ###.##. #.....# ...#... #..#... .#..#.#
...#... #.#.#.# #..#..# #..#..# #..#..# #.....# ..#.... #..#### .......
..#..#. #..#### #.....# #..#..# #..#..# #..#..# .#..... #..#... .......
..#.#.# #...... #.....# #.#.#.# #..#..# #..#..# #.##.## #..#... .......
.#...#. .#####. #.....# .#...#. #..#..# .##.##. ..##.## .###### .......
....... ....... ....... ....... ....... ....... ....... ....... .......
....... ....... ....... ....... ....... ....... ....... ....... .......
....... .#####. .#####. .#...#. .#...#. ##...#. ..##### .......
....... #.....# #.....# ##..#.. ##..#.. ..#.#.. .#.#... .......
.##.##. #.###.# #.##..# .#.#... .#.#... .#.#... #..#... .##.##.
#..#..# #.#...# #.#.#.# .#.#.#. .#.#.## ..##.#. ######. ...#..#
#..#### #.###.# #.##..# ..#.##. ..#...# ##..##. #..#... .######
#..#... #.....# #.#.#.# .#.#### .#...#. ...#### #..#... #..#...
.##.### .#####. .#####. #....#. #...### .....#. #..#### .##.###
....... ....... ....... ....... ....... ....... ....... .......
....... ....... ....... ....... ....... ....... ....... .......)";

enum Accent : uint8_t { kGrave, kAcute, kCircumflex, kTilde, kDiaeresis, kRing, kCaron, kCedilla };
// Two rows each: placed above a capital (rows 0-1), above a small letter (rows 2-3), or for the
// cedilla below the baseline (rows 9-10).
constexpr const char* kAccentRows[][2] = {
    {".#...", "..#.."}, {"...#.", "..#.."}, {"..#..", ".#.#."}, {".##.#", "#.##."},
    {".....", ".#.#."}, {".###.", ".#.#."}, {".#.#.", "..#.."}, {"..#..", ".##.."},
};

struct Composite {
    unsigned char code;
    char base;
    Accent accent;
};
constexpr Composite kComposites[] = {
    {0x8A, 'S', kCaron},      {0x8E, 'Z', kCaron},      {0x9A, 's', kCaron},
    {0x9E, 'z', kCaron},      {0x9F, 'Y', kDiaeresis},  {0xC0, 'A', kGrave},
    {0xC1, 'A', kAcute},      {0xC2, 'A', kCircumflex}, {0xC3, 'A', kTilde},
    {0xC4, 'A', kDiaeresis},  {0xC5, 'A', kRing},       {0xC7, 'C', kCedilla},
    {0xC8, 'E', kGrave},      {0xC9, 'E', kAcute},      {0xCA, 'E', kCircumflex},
    {0xCB, 'E', kDiaeresis},  {0xCC, 'I', kGrave},      {0xCD, 'I', kAcute},
    {0xCE, 'I', kCircumflex}, {0xCF, 'I', kDiaeresis},  {0xD1, 'N', kTilde},
    {0xD2, 'O', kGrave},      {0xD3, 'O', kAcute},      {0xD4, 'O', kCircumflex},
    {0xD5, 'O', kTilde},      {0xD6, 'O', kDiaeresis},  {0xD9, 'U', kGrave},
    {0xDA, 'U', kAcute},      {0xDB, 'U', kCircumflex}, {0xDC, 'U', kDiaeresis},
    {0xDD, 'Y', kAcute},      {0xE0, 'a', kGrave},      {0xE1, 'a', kAcute},
    {0xE2, 'a', kCircumflex}, {0xE3, 'a', kTilde},      {0xE4, 'a', kDiaeresis},
    {0xE5, 'a', kRing},       {0xE7, 'c', kCedilla},    {0xE8, 'e', kGrave},
    {0xE9, 'e', kAcute},      {0xEA, 'e', kCircumflex}, {0xEB, 'e', kDiaeresis},
    {0xEC, 'i', kGrave},      {0xED, 'i', kAcute},      {0xEE, 'i', kCircumflex},
    {0xEF, 'i', kDiaeresis},  {0xF1, 'n', kTilde},      {0xF2, 'o', kGrave},
    {0xF3, 'o', kAcute},      {0xF4, 'o', kCircumflex}, {0xF5, 'o', kTilde},
    {0xF6, 'o', kDiaeresis},  {0xF9, 'u', kGrave},      {0xFA, 'u', kAcute},
    {0xFB, 'u', kCircumflex}, {0xFC, 'u', kDiaeresis},  {0xFD, 'y', kAcute},
    {0xFF, 'y', kDiaeresis},
};

// A row of a sheet cell `width` columns wide as design bits (bit 6 is the leftmost column).
uint8_t RowBits(const char* row, size_t length, size_t width) {
    uint8_t bits = 0;
    for (size_t i = 0; i < width && i < static_cast<size_t>(kGlyphWidth); ++i)
        if (i < length && row[i] == '#') bits |= static_cast<uint8_t>(0x40u >> i);
    return bits;
}

// Reads a sheet of `perBlock` glyphs to a block of nine rows, each glyph `width` columns wide and
// followed by a blank column: the glyph of column c in block b is `codeOf(perBlock * b + c)`.
template <typename CodeOf>
void ReadSheet(const char* sheet, int count, size_t width, int perBlock, CodeOf codeOf,
               Glyph* glyphs) {
    std::vector<std::pair<const char*, size_t>> lines;
    if (*sheet == '\n') ++sheet; // the sheet starts on the line after its opening quote
    for (const char* p = sheet; *p;) {
        const char* end = std::strchr(p, '\n');
        const size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
        lines.push_back({p, length});
        if (!end) break;
        p = end + 1;
    }
    for (int i = 0; i < count; ++i) {
        const int block = i / perBlock;
        const size_t column = static_cast<size_t>(i % perBlock) * (width + 1);
        Glyph& g = glyphs[codeOf(i)];
        for (int r = 0; r < 9; ++r) {
            const size_t line = static_cast<size_t>(block) * 9 + r;
            if (line >= lines.size()) break;
            const auto& [text, length] = lines[line];
            g.rows[r + 2] = column < length ? RowBits(text + column, length - column, width) : 0;
        }
    }
}

struct Design {
    Glyph glyphs[256] = {};
};

Design Build() {
    Design d;
    ReadSheet(
        kAsciiSheet, 96, 5, 16, [](int i) { return 0x20 + i; }, d.glyphs);
    ReadSheet(
        kHighSheet, 64, 5, 16, [](int i) { return 0x80 + i; }, d.glyphs);
    ReadSheet(
        kSpecialSheet, static_cast<int>(sizeof(kSpecials)), 5, 16,
        [](int i) { return kSpecials[i]; }, d.glyphs);
    ReadSheet(
        kWideSheet, static_cast<int>(sizeof(kWide)), 7, 9, [](int i) { return kWide[i]; },
        d.glyphs);
    for (const Composite& c : kComposites) {
        Glyph g = d.glyphs[static_cast<unsigned char>(c.base)];
        const bool small = c.base >= 'a' && c.base <= 'z';
        const int row = c.accent == kCedilla ? 9 : small ? 2 : 0;
        for (int k = 0; k < 2; ++k)
            g.rows[row + k] = RowBits(kAccentRows[c.accent][k], 5, 5);
        d.glyphs[c.code] = g;
    }
    // Control characters show as the box of 0x7F.
    for (int c = 0; c < 0x20; ++c)
        d.glyphs[c] = d.glyphs[0x7F];
    return d;
}

} // namespace

const Glyph& GlyphOf(unsigned char c) {
    static const Design design = Build();
    return design.glyphs[c];
}

void DrawGlyphRun(Canvas& canvas, const FontInstance& font, int x, int top, const char* s, int n,
                  const int* advances, uint32_t ink) {
    const GlyphRows rows = FitRows(font);
    const int base = top + font.ascent; // first row below the baseline
    const int bottom = top + font.height;
    const int bold = font.synthBold ? 1 : 0;
    auto plot = [&](int px, int py, int cellLeft, int cellRight) {
        if (px < cellLeft || px >= cellRight || !canvas.Visible(px, py)) return;
        canvas.Set(px, py, ink);
    };
    int cx = x;
    int total = 0;
    for (int i = 0; i < n; ++i) {
        // The glyph fits the character's own advance; the cell it is drawn in may be wider or
        // narrower (character extra, caller's spacing) and clips it.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int advance = advances[i];
        const Glyph& g = GlyphOf(c);
        const GlyphColumns columns = FitColumns(g, rows, font.widths[c] - bold);
        const int x0 = cx + columns.offset;
        for (size_t j = 0; j < rows.rows.size(); ++j) {
            uint8_t bits = 0;
            for (int r = 0; r < kGlyphHeight; ++r)
                if (rows.rows[j] & (1u << r)) bits |= g.rows[r];
            const int y = base + rows.top + static_cast<int>(j);
            if (!bits || y < top || y >= bottom) continue;
            // Italic leans one pixel per four rows, about the middle of the letter; the cell
            // leans with it, so that the letter overhangs its neighbours as slanted type does.
            const int shift = font.italic ? (base - 1 - y) / 4 - rows.italicMiddle : 0;
            for (size_t col = 0; col < columns.columns.size(); ++col) {
                if (!(bits & columns.columns[col])) continue;
                const int px = x0 + static_cast<int>(col) + shift;
                plot(px, y, cx + shift, cx + advance + shift);
                if (bold) plot(px + 1, y, cx + shift, cx + advance + shift);
            }
        }
        cx += advance;
        total += advance;
    }
    auto line = [&](int y) {
        if (y < top || y >= bottom) return;
        const int a = std::min(x, x + total);
        const int b = std::max(x, x + total);
        for (int px = a; px < b; ++px)
            if (canvas.Visible(px, y)) canvas.Set(px, y, ink);
    };
    const int thickness = std::max(1, font.ascent / 12);
    for (int t = 0; t < thickness; ++t) {
        if (font.underline) line(std::min(base + (font.descent > 1 ? 1 : 0) + t, bottom - 1));
        if (font.strikeOut) line(base - std::max(1, font.ascent * 3 / 10) + t);
    }
}

} // namespace platform::gdi
