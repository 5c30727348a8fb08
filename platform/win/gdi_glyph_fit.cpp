// Fitting the bundled design to a font. The metric table decides every advance; the design only
// draws. Rows: the capitals and small letters scale by a whole multiple of the design, and the
// accent rows above and the descender rows below squeeze into what the font's ascent and descent
// leave. Columns: each character's ink is scaled like the rows and then narrowed or widened so
// that it fits its own advance with one blank column after it, which is what keeps words apart
// and letters whole: a wide letter such as "m" widens its light columns (the gaps between its
// stems), a narrow one merges columns that look alike, and strokes keep their width.
#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "platform/win/gdi_internal.h"

namespace platform::gdi {
namespace {

constexpr int kCapRows = 7;         // design rows 2-8: capitals, digits and small letters
constexpr int kFirstCapRow = 2;     // rows 0-1 carry the accents of capitals
constexpr int kFirstDescentRow = 9; // rows 9-10 hang below the baseline

uint16_t RowBit(int r) {
    return static_cast<uint16_t>(1u << r);
}

// Lays two design rows into `room` pixel rows at most, `scale` rows each where there is space.
void AddPair(std::vector<uint16_t>* rows, int first, int scale, int room) {
    const int each = room >= 2 * scale ? scale : room / 2;
    if (each > 0) {
        for (int r = first; r < first + 2; ++r)
            for (int i = 0; i < each; ++i)
                rows->push_back(RowBit(r));
    } else if (room == 1) {
        rows->push_back(static_cast<uint16_t>(RowBit(first) | RowBit(first + 1)));
    }
}

// One run of equal pixel columns: the design columns it shows and how many pixels wide it is.
struct Run {
    uint8_t columns;
    int ink; // design rows with ink in these columns
    int count;
};

int InkOf(const Glyph& g, uint8_t columns) {
    int n = 0;
    for (uint8_t row : g.rows)
        if (row & columns) ++n;
    return n;
}

// Rows in which exactly one of two runs has ink: what merging them would lose.
int Difference(const Glyph& g, const Run& a, const Run& b) {
    int n = 0;
    for (uint8_t row : g.rows)
        if (((row & a.columns) != 0) != ((row & b.columns) != 0)) ++n;
    return n;
}

int Width(const std::vector<Run>& runs) {
    int w = 0;
    for (const Run& r : runs)
        w += r.count;
    return w;
}

// Distance of run i from the middle of the glyph, doubled so that it stays whole.
int FromMiddle(size_t i, size_t n) {
    return std::abs(static_cast<int>(2 * i) - static_cast<int>(n - 1));
}

// The runs in the order in which they give up or take pixels: light runs (bowls, gaps, bars)
// before stems, middle before edges.
std::vector<size_t> LightFirst(const std::vector<Run>& runs) {
    std::vector<size_t> order(runs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (runs[a].ink != runs[b].ink) return runs[a].ink < runs[b].ink;
        return FromMiddle(a, runs.size()) < FromMiddle(b, runs.size());
    });
    return order;
}

void Narrow(const Glyph& g, std::vector<Run>* runs, int width) {
    int excess = Width(*runs) - width;
    // First thin what the scaling widened, light runs first, never below one pixel.
    const std::vector<size_t> order = LightFirst(*runs);
    for (bool thinned = true; excess > 0 && thinned;) {
        thinned = false;
        for (size_t i : order) {
            if (excess == 0) break;
            if ((*runs)[i].count > 1) {
                --(*runs)[i].count;
                --excess;
                thinned = true;
            }
        }
    }
    // Then merge neighbours into one column, those that look most alike first.
    while (excess > 0 && runs->size() > 1) {
        size_t best = 0;
        auto key = [&](size_t i) {
            const Run& a = (*runs)[i];
            const Run& b = (*runs)[i + 1];
            return std::make_tuple(
                Difference(g, a, b), a.ink + b.ink,
                std::abs(static_cast<int>(2 * i + 2) - static_cast<int>(runs->size())));
        };
        for (size_t i = 1; i + 1 < runs->size(); ++i)
            if (key(i) < key(best)) best = i;
        // Every run is one pixel wide by now: the merge gives up one column.
        Run& a = (*runs)[best];
        a.columns |= (*runs)[best + 1].columns;
        a.ink = InkOf(g, a.columns);
        runs->erase(runs->begin() + static_cast<std::ptrdiff_t>(best) + 1);
        --excess;
    }
}

// A run that may widen: a valley between heavier runs (the gap inside "m", the bowl of "o") or
// a run equal to its neighbour (the bar of "T", a dash). Stems and lone strokes keep their width,
// so that a "1" is centred rather than given a long foot.
bool Stretchable(const Glyph& g, const std::vector<Run>& runs, size_t i) {
    if ((i > 0 && !Difference(g, runs[i - 1], runs[i])) ||
        (i + 1 < runs.size() && !Difference(g, runs[i], runs[i + 1])))
        return true;
    int left = 0;
    for (size_t j = 0; j < i; ++j)
        left = std::max(left, runs[j].ink);
    int right = 0;
    for (size_t j = i + 1; j < runs.size(); ++j)
        right = std::max(right, runs[j].ink);
    return runs[i].ink < left && runs[i].ink < right;
}

void Widen(const Glyph& g, std::vector<Run>* runs, int extra) {
    // The lightest of the runs that may widen take the extra pixels in equal shares, so that a
    // letter stays symmetric; a pixel that would make it lopsided is left as space beside it.
    std::vector<size_t> light;
    for (size_t i : LightFirst(*runs)) {
        if (!Stretchable(g, *runs, i)) continue;
        if (!light.empty() && (*runs)[i].ink != (*runs)[light.front()].ink) break;
        light.push_back(i);
    }
    if (light.empty()) return;
    const int share = extra / static_cast<int>(light.size());
    for (size_t i : light)
        (*runs)[i].count += share;
    // The rest goes to the runs nearest the middle, a run and its mirror image together.
    int rest = extra - share * static_cast<int>(light.size());
    for (size_t k = 0; k < light.size() && rest > 0;) {
        size_t end = k + 1;
        while (end < light.size() &&
               FromMiddle(light[end], runs->size()) == FromMiddle(light[k], runs->size()))
            ++end;
        if (static_cast<int>(end - k) <= rest) {
            for (size_t j = k; j < end; ++j)
                ++(*runs)[light[j]].count;
            rest -= static_cast<int>(end - k);
        }
        k = end;
    }
}

} // namespace

GlyphRows FitRows(const FontInstance& font) {
    GlyphRows fit;
    std::vector<uint16_t>& rows = fit.rows;
    if (font.ascent >= kGlyphAscent) {
        const int k = std::max(1, (font.ascent + 4) / kGlyphAscent);
        fit.numerator = k;
        fit.denominator = 1;
        fit.italicMiddle = kGlyphAscent * k / 8;
        AddPair(&rows, 0, k, font.ascent - kCapRows * k);
        for (int r = kFirstCapRow; r < kFirstDescentRow; ++r)
            for (int i = 0; i < k; ++i)
                rows.push_back(RowBit(r));
        fit.top = -static_cast<int>(rows.size());
        AddPair(&rows, kFirstDescentRow, k, font.descent);
        return fit;
    }
    // Below the design's size: nearest rows of a reduced design.
    const int ascent = std::max(1, font.ascent);
    const int height = std::max(1, (kGlyphHeight * ascent + 4) / kGlyphAscent);
    fit.numerator = ascent;
    fit.denominator = kGlyphAscent;
    fit.italicMiddle = ascent / 8;
    fit.top = -ascent;
    for (int j = 0; j < height; ++j)
        rows.push_back(RowBit(j * kGlyphHeight / height));
    return fit;
}

GlyphColumns FitColumns(const Glyph& g, const GlyphRows& rows, int advance) {
    GlyphColumns fit;
    uint8_t all = 0;
    for (uint8_t row : g.rows)
        all |= row;
    if (!all || advance <= 0) return fit;
    // The columns from the first inked one to the last; blank columns between them (the gap of
    // a quotation mark) stay part of the glyph. A reduced design starts at one pixel a column.
    const bool reduced = rows.denominator > 1;
    std::vector<Run> runs;
    for (int c = 0; c < kGlyphWidth; ++c) {
        const uint8_t column = static_cast<uint8_t>(0x40u >> c);
        const bool inkFurther = (all & ((0x40u >> c) - 1)) != 0;
        if ((all & column) || (!runs.empty() && inkFurther))
            runs.push_back({column, InkOf(g, column), reduced ? 1 : rows.numerator});
    }
    if (reduced) {
        // Narrowed to its share of the design width.
        const int n = static_cast<int>(runs.size());
        Narrow(g, &runs,
               std::max(1, (n * rows.numerator + rows.denominator / 2) / rows.denominator));
    }
    // One blank column after the ink keeps the next character apart.
    const int room = advance >= 2 ? advance - 1 : advance;
    const int natural = Width(runs);
    if (natural > room) {
        Narrow(g, &runs, room);
    } else if (natural < room) {
        Widen(g, &runs, room - natural);
    }
    for (const Run& r : runs)
        for (int i = 0; i < r.count; ++i)
            fit.columns.push_back(r.columns);
    fit.offset = std::max(0, (room - static_cast<int>(fit.columns.size())) / 2);
    return fit;
}

} // namespace platform::gdi
