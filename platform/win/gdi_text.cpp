// Text output and measurement: TextOut, ExtTextOut, the text extents, TabbedTextOut, DrawText
// and GrayString. Widths and heights always come from the font's metric table. Under a mapping
// the font is realised at its device size, text is placed and aligned in device pixels at the
// mapped reference point, and extents come back in logical units.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/gdi_internal.h"
#include "platform/win/syscolors.h"

using namespace platform::gdi;

namespace {

// Tab stops: positions relative to an origin. No stops: every 8 average character widths; one
// stop: every that many pixels; more: at each of them, and past the last one a tab moves on by
// the width of a space.
struct TabStops {
    int count = 0;
    const INT* stops = nullptr;
    int interval = 0; // default spacing
    int space = 0;

    // Returns a position past pos. With one stop of 20, position 45 goes to 60; with stops 10, 30,
    // 50, position 15 goes to 30, and position 55 just moves on by a space.
    int Next(int pos) const {
        if (count <= 1 || !stops) {
            long long d = (count == 1 && stops) ? Stop(0) : interval;
            // A stop or interval of zero would divide by zero below, so the spacing is at least 1.
            if (d <= 0) d = std::max(interval, 1);
            // Division rounded down for negative positions too, where plain integer division would
            // round towards zero: -5 with a spacing of 10 gives q = -1 and the next stop 0. A
            // position already on a stop goes on to the next one, 10 to 20.
            const long long q = pos >= 0 ? pos / d : -((-static_cast<long long>(pos) + d - 1) / d);
            return static_cast<int>(std::min<long long>((q + 1) * d, kCoordLimit));
        }
        // Stops are tried in list order and the first one past pos wins, so the list is expected
        // to ascend.
        for (int i = 0; i < count; ++i)
            if (Stop(i) > pos) return static_cast<int>(Stop(i));
        return pos + space;
    }
    // A negative stop (right-aligned in later systems) counts by its distance.
    long long Stop(int i) const {
        // Widened before taking the absolute value, since the smallest int has no positive
        // counterpart in int.
        return std::min<long long>(std::llabs(static_cast<long long>(stops[i])), kCoordLimit);
    }
};

// A line of text broken into pieces between tabs: where each piece starts, relative to the line.
struct Piece {
    int start; // index into the text
    int length;
    int x; // offset of its first cell
};

// Lays out text with tabs; returns the total width.
int LayoutTabs(const FontInstance& f, int charExtra, const char* s, int n, const TabStops* tabs,
               int originOffset, std::vector<Piece>* pieces) {
    int x = 0;
    int start = 0;
    // Runs to i == n so that the end of the text closes the last piece as a tab would; empty text
    // gives one empty piece.
    for (int i = 0; i <= n; ++i) {
        // Without tabs the whole text is one piece and a tab character is measured like any other.
        if (i < n && !(tabs && s[i] == '\t')) continue;
        const int width = TextWidth(f, s + start, i - start, charExtra);
        if (pieces) pieces->push_back({start, i - start, x});
        x += width;
        // Only a tab gets here with i < n, so tabs is not null. Stops count from the tab origin,
        // not from the line, hence the offset added before and taken off after. With cells 7 wide,
        // a spacing of 56 and no offset, 'ab', a tab and 'c' put the second piece at 56 and give a
        // width of 63.
        if (i < n) x = tabs->Next(x + originOffset) - originOffset;
        start = i + 1;
    }
    return x;
}

void FillBackground(Canvas& canvas, const Dc& dc, const RECT& rect) {
    // The colour is turned into the target's pixel value once, before the loops.
    const uint32_t bk = PixelForTarget(dc, dc.state.bkColor, canvas.Mono());
    const RECT r = canvas.Bound(rect);
    for (int y = r.top; y < r.bottom; ++y)
        canvas.ForSpan(y, r.left, r.right, [&](int a, int b) {
            for (int x = a; x < b; ++x)
                canvas.Set(x, y, bk);
        });
}

void DrawPieces(Canvas& canvas, const Dc& dc, const FontInstance& f, int x, int top, const char* s,
                const std::vector<Piece>& pieces) {
    const uint32_t ink = PixelForTarget(dc, dc.state.textColor, canvas.Mono());
    std::vector<int> advances;
    for (const Piece& p : pieces) {
        advances.resize(static_cast<size_t>(p.length));
        // Advances must match the widths the layout was made with, or pieces would drift from
        // their places. The cast keeps characters above 127 from becoming negative indices where
        // char is signed.
        for (int i = 0; i < p.length; ++i)
            advances[i] =
                f.widths[static_cast<unsigned char>(s[p.start + i])] + DeviceCharExtra(dc);
        DrawGlyphRun(canvas, f, x + p.x, top, s + p.start, p.length, advances.data(), ink);
    }
}

// Where text of the given width lands for the alignment: the left edge and the cell top.
POINT Align(const Dc& dc, const FontInstance& f, POINT ref, int width) {
    // TA_CENTER contains the TA_RIGHT bit and TA_BASELINE contains the TA_BOTTOM bit. The full
    // masks are therefore compared first, and the single bits tested only after that.
    const UINT a = dc.state.textAlign;
    int x = ref.x;
    if ((a & TA_CENTER) == TA_CENTER)
        x -= width / 2;
    else if (a & TA_RIGHT)
        x -= width;
    // The result is the top of the character cell, so a reference point on the baseline is moved
    // up by the ascent and one at the bottom by the full height.
    int y = ref.y;
    if ((a & TA_BASELINE) == TA_BASELINE)
        y -= f.ascent;
    else if (a & TA_BOTTOM)
        y -= f.height;
    return {x, y};
}

// Moves the current position by a width in device pixels.
void UpdatePosition(Dc& dc, int width) {
    const UINT a = dc.state.textAlign;
    if (!(a & TA_UPDATECP)) return;
    // Centred text leaves the position where it was.
    if ((a & TA_CENTER) == TA_CENTER) return;
    // The position is kept in logical units, so the device width is converted. Right-aligned text
    // moves it to the left, to where the text began.
    const int logical = LengthToLogicalX(dc, width);
    dc.state.position.x += (a & TA_RIGHT) ? -logical : logical;
}

// ---- DrawText ------------------------------------------------------------------------------

struct DtLine {
    std::string text;
    // The indices refer to text, from which the prefixes are already gone, so whoever shortens or
    // splits the text has to adjust them.
    std::vector<int> underlines; // indices of characters to underline
};

// Removes '&' prefixes: "&&" is one '&', "&x" underlines x.
DtLine StripPrefixes(const char* s, int n, bool prefixes) {
    // '&File && x' becomes 'File & x' with index 0 underlined. A single '&' at the very end
    // disappears without underlining anything.
    DtLine line;
    for (int i = 0; i < n; ++i) {
        if (prefixes && s[i] == '&') {
            if (i + 1 < n && s[i + 1] == '&') {
                line.text += '&';
                ++i;
            } else if (i + 1 < n) {
                // The marked character is appended in the next round, so the present size is
                // already its index.
                line.underlines.push_back(static_cast<int>(line.text.size()));
            }
            continue;
        }
        line.text += s[i];
    }
    return line;
}

// Holds the format, width, font and tab stops of one DrawText call. Lines splits and shortens the
// text, and DrawLine paints one line through the same LayoutTabs that Measure uses, so alignment
// and drawing agree. It keeps references to the device context and its font, so neither may go
// away or change while the job lives.
class DrawTextJob {
  public:
    DrawTextJob(Dc& dc, UINT format, int tabChars, int width)
        : dc_(dc), f_(DcFont(dc)), format_(format), width_(width) {
        // count stays 0, so Next uses this even spacing: 8 characters of average width 7 put a
        // stop every 56.
        tabs_.interval = tabChars * f_.aveWidth;
        tabs_.space = f_.widths[static_cast<unsigned char>(' ')];
    }

    int Measure(const std::string& s) const {
        return LayoutTabs(f_, dc_.state.charExtra, s.data(), static_cast<int>(s.size()),
                          (format_ & DT_EXPANDTABS) ? &tabs_ : nullptr, 0, nullptr);
    }

    std::vector<DtLine> Lines(const char* s, int n) const {
        std::vector<DtLine> raw;
        const bool prefixes = !(format_ & DT_NOPREFIX);
        // In single-line mode carriage returns and line feeds stay in the text as ordinary
        // characters.
        if (format_ & DT_SINGLELINE) {
            raw.push_back(StripPrefixes(s, n, prefixes));
        } else {
            int start = 0;
            for (int i = 0; i < n; ++i) {
                if (s[i] != '\r' && s[i] != '\n') continue;
                // Prefixes go before wrapping and measuring, so that an '&' that is not drawn
                // takes no width.
                raw.push_back(StripPrefixes(s + start, i - start, prefixes));
                // A carriage return with a line feed is one break, while two line feeds leave an
                // empty line between them.
                if (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') ++i;
                start = i + 1;
            }
            // Text that ends with a break adds no empty line after it.
            if (start < n) raw.push_back(StripPrefixes(s + start, n - start, prefixes));
        }
        std::vector<DtLine> lines;
        for (DtLine& line : raw) {
            if ((format_ & DT_WORDBREAK) && !(format_ & DT_SINGLELINE))
                Wrap(line, &lines);
            else
                lines.push_back(std::move(line));
        }
        // Comes after the wrapping, so each line is checked and shortened by itself; a single word
        // too wide for the width gets its dots here.
        if (format_ & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
            for (DtLine& line : lines)
                Ellipsis(line);
        return lines;
    }

  private:
    static bool Blank(char c) { return c == ' ' || c == '\t'; }

    // The pen position after one more character at x.
    int Step(int x, char c) const {
        // Has to advance as LayoutTabs does, since Wrap and Fitting decide with it what Measure
        // and DrawLine later lay out.
        if (c == '\t' && (format_ & DT_EXPANDTABS)) return tabs_.Next(x);
        return x + f_.widths[static_cast<unsigned char>(c)] + dc_.state.charExtra;
    }

    // Breaks a line between words so that each piece fits the width; a word wider than the
    // width stands alone on its line. Blanks at a break are dropped.
    void Wrap(const DtLine& line, std::vector<DtLine>* out) const {
        const std::string& t = line.text;
        const int n = static_cast<int>(t.size());
        int start = 0;
        // The body runs at least once, so an empty line still yields an empty piece and keeps its
        // height.
        do {
            int end = -1; // end of the text kept on this line
            int i = start;
            int x = 0; // width of t[start, i)
            while (i < n) {
                int wordEnd = i;
                int wx = x;
                for (; wordEnd < n && !Blank(t[wordEnd]); ++wordEnd)
                    wx = Step(wx, t[wordEnd]);
                const bool fits = wx <= width_;
                // Breaks before a word that no longer fits if something is already kept. With
                // cells 7 wide and a width of 50, 'aaa bbb ccc' reaches 49 after 'bbb' and 77
                // after 'ccc', so the line is 'aaa bbb'. The first word is kept even when it is
                // too wide, which ensures progress.
                if (!fits && end >= 0) break;
                end = wordEnd;
                // Blanks move x on but not end, so they count for the next word and are left out
                // if the line breaks here.
                for (i = wordEnd, x = wx; i < n && Blank(t[i]); ++i)
                    x = Step(x, t[i]);
                if (!fits) break;
            }
            if (end < 0) end = n;
            DtLine piece{t.substr(start, end - start), {}};
            // Indices are made relative to the piece; those that fell on dropped blanks vanish.
            for (int u : line.underlines)
                if (u >= start && u < end) piece.underlines.push_back(u - start);
            out->push_back(std::move(piece));
            start = end;
            while (start < n && Blank(t[start]))
                ++start;
        } while (start < n);
    }

    // The largest k for which the first k characters followed by `tail` fit the width.
    size_t Fitting(const std::string& t, size_t limit, int tailWidth) const {
        // Stays 0 when not even the tail fits, so the caller then keeps nothing in front of it.
        // With a width of 50, a tail of 12 and cells 7 wide, five characters make 47 and six 54,
        // so the result is 5.
        size_t keep = 0;
        int x = 0;
        for (size_t k = 0; k <= limit; ++k) {
            if (x + tailWidth <= width_) keep = k;
            if (k < limit) x = Step(x, t[k]);
        }
        return keep;
    }

    // A path is shortened in its middle first. If it has no usable separator, or is still too wide
    // after that, the end is cut instead.
    void Ellipsis(DtLine& line) const {
        if (Measure(line.text) <= width_) return;
        std::string& t = line.text;
        const int dots = Measure("...");
        if (format_ & DT_PATH_ELLIPSIS) {
            // Keep the last part of a path and as much of its beginning as fits; the paths of
            // this system part their folders with '/', Windows-style ones with '\\'.
            const size_t slash = t.find_last_of("\\/");
            // A separator at index 0 has nothing before it that could be cut.
            if (slash != std::string::npos && slash > 0) {
                // The tail keeps its separator. With cells 7 wide and a width of 100,
                // 'folder/sub/file.c' has a tail of 49 and dots of 21, leaving room for four
                // characters: 'fold.../file.c'.
                const std::string tail = t.substr(slash);
                const size_t keep = Fitting(t, slash, dots + Measure(tail));
                t = t.substr(0, keep) + "..." + tail;
                // Underlines in the tail are dropped as well, because its characters now stand at
                // other indices.
                std::erase_if(line.underlines, [&](int u) { return u >= static_cast<int>(keep); });
                if (Measure(t) <= width_) return;
            }
        }
        size_t keep = Fitting(t, t.size(), dots);
        // A cut inside a word moves back to the start of that word. If it is the first word, going
        // back would leave nothing, so the cut between characters stays.
        if ((format_ & DT_WORD_ELLIPSIS) && keep > 0 && keep < t.size() && !Blank(t[keep])) {
            size_t word = keep;
            while (word > 0 && !Blank(t[word - 1]))
                --word;
            if (word > 0) keep = word;
        }
        // Blanks before the cut go, so that the dots follow directly on the last character.
        while (keep > 0 && Blank(t[keep - 1]))
            --keep;
        t = t.substr(0, keep) + "...";
        std::erase_if(line.underlines, [&](int u) { return u >= static_cast<int>(keep); });
    }

  public:
    void DrawLine(Canvas& canvas, const DtLine& line, int x, int top) const {
        const char* s = line.text.data();
        const int n = static_cast<int>(line.text.size());
        std::vector<Piece> pieces;
        const int width = LayoutTabs(f_, dc_.state.charExtra, s, n,
                                     (format_ & DT_EXPANDTABS) ? &tabs_ : nullptr, 0, &pieces);
        // DT_PREFIXONLY leaves out text and background and draws just the underlines;
        // DT_HIDEPREFIX below does the opposite.
        if (!(format_ & DT_PREFIXONLY)) {
            if (dc_.state.bkMode == OPAQUE)
                FillBackground(canvas, dc_, {x, top, x + width, top + f_.height});
            DrawPieces(canvas, dc_, f_, x, top, s, pieces);
        }
        if (format_ & DT_HIDEPREFIX) return;
        const uint32_t ink = PixelForTarget(dc_, dc_.state.textColor, canvas.Mono());
        // One pixel below the baseline row, but never outside the cell: ascent 13 and height 16
        // give row 14, while a height of 14 holds it at 13.
        const int y = std::min(top + f_.ascent + 1, top + f_.height - 1);
        for (int u : line.underlines) {
            if (u >= n) continue;
            const std::string before = line.text.substr(0, static_cast<size_t>(u));
            // Measured from the start of the line, so that tabs before the character count with
            // their expanded width.
            const int ux = x + Measure(before);
            const int uw = f_.widths[static_cast<unsigned char>(s[u])];
            for (int px = ux; px < ux + uw; ++px)
                if (canvas.Visible(px, y)) canvas.Set(px, y, ink);
        }
    }

    const FontInstance& font() const { return f_; }

  private:
    Dc& dc_;
    const FontInstance& f_;
    UINT format_;
    int width_;
    TabStops tabs_;
};

int DrawTextImpl(HDC hdc, const char* text, int count, LPRECT rect, UINT format,
                 const DRAWTEXTPARAMS* params) {
    Dc* dc = FindDc(hdc);
    if (!dc || !rect || (!text && count != 0)) return 0;
    // A negative count means the text ends at its zero byte.
    if (count < 0) count = text ? static_cast<int>(std::strlen(text)) : 0;
    int tabChars = 8;
    if (format & DT_TABSTOP) {
        tabChars = static_cast<int>((format >> 8) & 0xFF);
        // Left in place they would be read as flags: a tab size of 4 sets 0x400, the bit of
        // DT_CALCRECT.
        format &= ~0xFF00u; // those bits hold the tab size
    }
    // A tab length in params takes precedence over the one packed into the format.
    if (params && params->iTabLength > 0) tabChars = params->iTabLength;
    const int leftMargin = params ? params->iLeftMargin : 0;
    const int rightMargin = params ? params->iRightMargin : 0;
    const int width = rect->right - rect->left - leftMargin - rightMargin;
    DrawTextJob job(*dc, format, tabChars, width);
    const FontInstance& f = job.font();
    const int lineHeight = f.height + ((format & DT_EXTERNALLEADING) ? f.externalLeading : 0);
    const std::vector<DtLine> lines = count > 0 ? job.Lines(text, count) : std::vector<DtLine>();
    const int total = static_cast<int>(lines.size()) * lineHeight;

    // Measuring only: left and top stay, right and bottom are moved to enclose the lines and both
    // margins, and nothing is drawn. Wrapping has already used the old width, so the caller must
    // set right before the call.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const DtLine& l : lines)
            widest = std::max(widest, job.Measure(l.text));
        rect->right = rect->left + leftMargin + widest + rightMargin;
        rect->bottom = rect->top + total;
        return total;
    }

    int top = rect->top;
    const bool single = (format & DT_SINGLELINE) != 0;
    // Vertical placement needs DT_SINGLELINE. In a rectangle 40 high a line of 16 starts at 12,
    // and the value returned at the end is 28, the distance from the top of the rectangle to the
    // bottom of the line.
    if (single && (format & DT_VCENTER))
        top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = rect->bottom - lineHeight;

    Canvas canvas(*dc);
    if (!(format & DT_NOCLIP)) canvas.Intersect(ToDevice(*dc, *rect));
    if (canvas.Ok()) {
        int y = top;
        for (const DtLine& l : lines) {
            // Measured for each line by itself, because centring and right alignment depend on
            // that line's own width.
            const int lw = job.Measure(l.text);
            int x = rect->left + leftMargin;
            if (format & DT_CENTER)
                x += (width - lw) / 2;
            else if (format & DT_RIGHT)
                x = rect->right - rightMargin - lw;
            const POINT p = ToDevice(*dc, x, y);
            job.DrawLine(canvas, l, p.x, p.y);
            y += lineHeight;
        }
    }
    if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect->top + lineHeight;
    return total;
}

} // namespace

extern "C" {

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const INT* dx) {
    Dc* dc = FindDc(hdc);
    // The upper limit makes the later conversion of count to int lossless.
    if (!dc || (!text && count > 0) || count > 0x7FFFFFFu) return FALSE;
    const FontInstance& f = DcFont(*dc);
    Canvas canvas(*dc);
    // Comes before the test for empty text, so a call with no characters and ETO_OPAQUE still
    // fills the rectangle.
    if ((options & ETO_OPAQUE) && rect && canvas.Ok())
        FillBackground(canvas, *dc, ToDevice(*dc, *rect));
    if (count == 0) return TRUE;
    const int n = static_cast<int>(count);
    std::vector<int> advances(count);
    long long sum = 0;
    for (int i = 0; i < n; ++i) {
        // Given distances are logical and replace both the character width and the extra spacing.
        // Without them the advance comes from the font, already in device pixels.
        advances[i] = dx ? LengthToDeviceX(*dc, std::clamp(dx[i], -0xFFFF, 0xFFFF))
                         : f.widths[static_cast<unsigned char>(text[i])] + DeviceCharExtra(*dc);
        sum += advances[i];
    }
    // The sum is kept in 64 bits and cut only here, so that many wide advances cannot overflow.
    const int width = static_cast<int>(std::clamp<long long>(sum, -kCoordLimit, kCoordLimit));
    const POINT ref = (dc->state.textAlign & TA_UPDATECP) ? dc->state.position : POINT{x, y};
    const POINT p = Align(*dc, f, ToDevice(*dc, ref.x, ref.y), width);
    // Done before the canvas is tested, so the current position also moves when there is nothing
    // to draw on. ref was read earlier and still holds the old position.
    UpdatePosition(*dc, width);
    if (!canvas.Ok()) return TRUE;
    // Set only now, so the clip affects the text and its background but not the opaque fill above.
    if ((options & ETO_CLIPPED) && rect) canvas.Intersect(ToDevice(*dc, *rect));
    if (dc->state.bkMode == OPAQUE)
        FillBackground(canvas, *dc, {p.x, p.y, p.x + width, p.y + f.height});
    DrawGlyphRun(canvas, f, p.x, p.y, text, n, advances.data(),
                 PixelForTarget(*dc, dc->state.textColor, canvas.Mono()));
    return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
    // Converted to UINT, a negative count would turn into a huge one, so it is refused here.
    if (count < 0) return FALSE;
    return ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size) {
    const Dc* dc = FindDc(hdc);
    if (!dc || !size || count < 0 || (!text && count > 0)) return FALSE;
    const FontInstance& f = DcFont(*dc);
    // Text is measured with the device-size font and only the total is converted back, so rounding
    // happens once.
    size->cx = LengthToLogicalX(*dc, TextWidth(f, text, count, DeviceCharExtra(*dc)));
    size->cy = LengthToLogicalY(*dc, f.height);
    return TRUE;
}

BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int count, LPSIZE size) {
    return GetTextExtentPoint32A(dc, text, count, size);
}

BOOL GetTextExtentExPointA(HDC hdc, LPCSTR text, int count, int maxExtent, LPINT fit, LPINT dx,
                           LPSIZE size) {
    const Dc* dc = FindDc(hdc);
    if (!dc || !size || count < 0 || (!text && count > 0)) return FALSE;
    const FontInstance& f = DcFont(*dc);
    int x = 0;
    int fitting = 0;
    for (int i = 0; i < count; ++i) {
        x += f.widths[static_cast<unsigned char>(text[i])] + DeviceCharExtra(*dc);
        // The running sum is converted, not each width, so that rounding errors do not add up.
        const int logical = LengthToLogicalX(*dc, x);
        if (dx) dx[i] = logical;
        // The loop does not stop at the limit, because dx and size cover the whole text; fitting
        // keeps the last count whose extent was within maxExtent.
        if (logical <= maxExtent) fitting = i + 1;
    }
    if (fit) *fit = fitting;
    size->cx = LengthToLogicalX(*dc, x);
    size->cy = LengthToLogicalY(*dc, f.height);
    return TRUE;
}

LONG TabbedTextOutA(HDC hdc, int x, int y, LPCSTR text, int count, int tabCount,
                    const INT* tabStops, int tabOrigin) {
    Dc* dc = FindDc(hdc);
    if (!dc || count < 0 || (!text && count > 0)) return 0;
    const FontInstance& f = DcFont(*dc);
    TabStops tabs{tabCount, tabStops, 8 * f.aveWidth, f.widths[static_cast<unsigned char>(' ')]};
    // With TA_UPDATECP the text starts at the current position, and x and y are ignored.
    const POINT ref = (dc->state.textAlign & TA_UPDATECP) ? dc->state.position : POINT{x, y};
    std::vector<Piece> pieces;
    // Tab stops count from the tab origin; the text starts at the reference point.
    const int width = LayoutTabs(f, DeviceCharExtra(*dc), text, count, &tabs,
                                 LengthToDeviceX(*dc, ref.x - tabOrigin), &pieces);
    const POINT p = Align(*dc, f, ToDevice(*dc, ref.x, ref.y), width);
    // Follows Align, which has to see the position as it was before this text.
    UpdatePosition(*dc, width);
    Canvas canvas(*dc);
    if (canvas.Ok()) {
        if (dc->state.bkMode == OPAQUE)
            FillBackground(canvas, *dc, {p.x, p.y, p.x + width, p.y + f.height});
        DrawPieces(canvas, *dc, f, p.x, p.y, text, pieces);
    }
    // Width in the low word and height in the high word, 16 bits each.
    return MAKELONG(LengthToLogicalX(*dc, width), LengthToLogicalY(*dc, f.height));
}

DWORD GetTabbedTextExtentA(HDC hdc, LPCSTR text, int count, int tabCount, const INT* tabStops) {
    const Dc* dc = FindDc(hdc);
    if (!dc || count < 0 || (!text && count > 0)) return 0;
    const FontInstance& f = DcFont(*dc);
    TabStops tabs{tabCount, tabStops, 8 * f.aveWidth, f.widths[static_cast<unsigned char>(' ')]};
    // Without a position to start from, the stops count from the start of the text itself.
    const int width = LayoutTabs(f, DeviceCharExtra(*dc), text, count, &tabs, 0, nullptr);
    return static_cast<DWORD>(
        MAKELONG(LengthToLogicalX(*dc, width), LengthToLogicalY(*dc, f.height)));
}

int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
    return DrawTextImpl(dc, text, count, rect, format, nullptr);
}

int DrawTextExA(HDC dc, LPSTR text, int count, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params) {
    // Resolved here as well, because the length reported in params needs the real count.
    if (count < 0) count = text ? static_cast<int>(std::strlen(text)) : 0;
    const int height = DrawTextImpl(dc, text, count, rect, format, params);
    // The length is all or nothing: the whole count when a height came back, otherwise 0.
    if (params) params->uiLengthDrawn = height ? static_cast<UINT>(count) : 0;
    return height;
}

BOOL GrayStringA(HDC hdc, HBRUSH brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y,
                 int width, int height) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    const char* text = reinterpret_cast<const char*>(data);
    // data is text only when there is no output function; otherwise it is passed on unread and
    // count stays as given.
    if (!output && text && count <= 0) count = static_cast<int>(std::strlen(text));
    if (width == 0 || height == 0) {
        // A missing size can be measured only from text, not from what an output function is going
        // to draw.
        if (!text || output) return FALSE;
        SIZE s;
        GetTextExtentPoint32A(hdc, text, count, &s);
        width = s.cx;
        height = s.cy;
    }
    if (width <= 0 || height <= 0) return TRUE;
    // Draw the text black on white into a monochrome bitmap, then paint every other pixel of its
    // ink with the graying brush.
    const HDC mem = CreateCompatibleDC(hdc);
    const HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    const HGDIOBJ oldBitmap = SelectObject(mem, mask);
    // The mask uses the font of the target, so its glyphs match the size measured above.
    const HGDIOBJ oldFont = SelectObject(mem, MakeHandle<HGDIOBJ>(dc->state.font));
    PatBlt(mem, 0, 0, width, height, WHITENESS);
    SetTextColor(mem, RGB(0, 0, 0));
    SetBkMode(mem, TRANSPARENT);
    BOOL ok = output ? output(mem, data, count) : TextOutA(mem, 0, 0, text, count);
    // The old objects go back before the context is deleted, so that the mask is no longer
    // selected when it is read and later deleted.
    SelectObject(mem, oldFont);
    SelectObject(mem, oldBitmap);
    DeleteDC(mem);
    if (ok) {
        const Bitmap* bm = Find<Bitmap>(mask);
        // Without a brush the window text colour does the graying.
        const uint32_t b =
            brush ? UserBrush(brush) : HandleValue(GetSysColorBrush(COLOR_WINDOWTEXT));
        Canvas canvas(*dc);
        const BrushFill fill(*dc, b, canvas.Mono());
        const POINT o = ToDevice(*dc, x, y);
        for (int j = 0; j < height && canvas.Ok(); ++j)
            for (int i = 0; i < width; ++i) {
                // The pattern follows device pixels, not the mask: only pixels with an even px +
                // py are painted, so strings drawn side by side share one checkerboard. At (4, 6)
                // ink is painted, at (5, 6) it is left out.
                const int px = o.x + i;
                const int py = o.y + j;
                uint32_t v;
                if (bm->image.At(i, j) != kBlack || ((px + py) & 1) || !canvas.Visible(px, py) ||
                    !fill.At(px, py, &v))
                    continue;
                canvas.Set(px, py, v);
            }
    }
    // bm points into this bitmap, so it is deleted only after the loop has read it.
    DeleteObject(mask);
    return ok;
}

} // extern "C"
