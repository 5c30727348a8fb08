// The bundled raster font read from the pixels it draws: every glyph fits its advance with a
// blank column after it, words stay apart, wide letters are whole and fill their cells, and what
// is drawn agrees with what is measured. Each check runs over a table of faces, sizes and weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gdi_test_util.h"

using gdi_test::kBlack;
using gdi_test::kWhite;
using gdi_test::MemDc;

namespace {

struct FontCase {
    const char* face;
    int height;
    int weight;
};

std::string Name(const FontCase& f) {
    return std::string(f.face) + " " + std::to_string(f.height) +
           (f.weight >= FW_BOLD ? " bold" : "");
}

// The dialog font and its bold, the larger raster sizes (drawn at two and three times the
// design), the serif, system, fixed-pitch and small raster faces, and scalable faces.
const FontCase kFonts[] = {
    {"MS Sans Serif", -11, FW_NORMAL},
    {"MS Sans Serif", -11, FW_BOLD},
    {"MS Sans Serif", -13, FW_NORMAL},
    {"MS Sans Serif", -16, FW_NORMAL},
    {"MS Sans Serif", -24, FW_NORMAL},
    {"MS Serif", -11, FW_NORMAL},
    {"System", 16, FW_BOLD},
    {"Courier", -13, FW_NORMAL},
    {"Small Fonts", -8, FW_NORMAL},
    {"Arial", -12, FW_NORMAL},
    {"Times New Roman", -20, FW_NORMAL},
    {"Courier New", -40, FW_BOLD},
};

// A white page with black text in one font, and the columns its ink covers.
class Page : public MemDc {
  public:
    explicit Page(const FontCase& f, int width = 4000) : MemDc(width, 64) {
        font_ = CreateFont(f.height, 0, 0, 0, f.weight, FALSE, FALSE, FALSE, ANSI_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                           f.face);
        old_ = SelectObject(dc(), font_);
        SetBkMode(dc(), TRANSPARENT);
        SetTextColor(dc(), kBlack);
        TEXTMETRIC tm{};
        GetTextMetrics(dc(), &tm);
        lineHeight_ = tm.tmHeight;
    }
    ~Page() {
        SelectObject(dc(), old_);
        DeleteObject(font_);
    }

    int Advance(unsigned char c) const {
        INT w = 0;
        GetCharWidth(dc(), c, c, &w);
        return w;
    }
    int Extent(const std::string& s) const {
        SIZE size{};
        GetTextExtentPoint32(dc(), s.data(), static_cast<int>(s.size()), &size);
        return size.cx;
    }
    void Draw(const std::string& s, int x) const {
        TextOut(dc(), x, kTop, s.data(), static_cast<int>(s.size()));
    }
    // One character in a cell `cell` pixels wide, so that the cell cannot hide what overflows.
    void DrawInCell(unsigned char c, int x, int cell) const {
        const char text = static_cast<char>(c);
        const INT dx[] = {cell};
        ExtTextOut(dc(), x, kTop, 0, nullptr, &text, 1, dx);
    }
    std::vector<bool> InkColumns() const {
        const std::vector<bool> ink = Ink();
        std::vector<bool> columns(static_cast<size_t>(width()), false);
        for (size_t i = 0; i < ink.size(); ++i)
            if (ink[i]) columns[i % static_cast<size_t>(width())] = true;
        return columns;
    }
    // The line's pixels in columns [from, to) as text, '#' for ink.
    std::string Pixels(int from, int to) const {
        const std::vector<bool> ink = Ink();
        std::string s;
        for (int y = 0; y < lineHeight_; ++y) {
            for (int x = std::max(from, 0); x < std::min(to, width()); ++x)
                s += ink[static_cast<size_t>(y * width() + x)] ? '#' : '.';
            s += '\n';
        }
        return s;
    }

  private:
    // Which pixels of the text line are not white, row by row.
    std::vector<bool> Ink() const {
        std::vector<uint32_t> bits(static_cast<size_t>(width()) * static_cast<size_t>(height()));
        GetBitmapBits(bitmap(), static_cast<LONG>(bits.size() * 4), bits.data());
        std::vector<bool> ink;
        for (int y = kTop; y < kTop + lineHeight_; ++y)
            for (int x = 0; x < width(); ++x)
                ink.push_back((bits[static_cast<size_t>(y * width() + x)] & 0xFFFFFFu) !=
                              0xFFFFFFu);
        return ink;
    }

    static constexpr int kTop = 2;
    HFONT font_;
    HGDIOBJ old_;
    int lineHeight_ = 0;
};

// The first and last inked column in [from, to), or {-1, -1}.
std::pair<int, int> InkSpan(const std::vector<bool>& ink, int from, int to) {
    int first = -1;
    int last = -1;
    for (int x = std::max(from, 0); x < std::min<int>(to, static_cast<int>(ink.size())); ++x) {
        if (!ink[static_cast<size_t>(x)]) continue;
        if (first < 0) first = x;
        last = x;
    }
    return {first, last};
}

std::string Printable() {
    std::string s;
    for (int c = 0x20; c <= 0xFF; ++c)
        if (c != 0x7F) s += static_cast<char>(c);
    return s;
}

TEST(BundledFont, EveryGlyphFitsItsAdvanceWithABlankColumnAfterIt) {
    const std::string text = Printable();
    constexpr int kSlot = 120; // room for a character in a cell 60 pixels wider than its advance
    for (const FontCase& f : kFonts) {
        // Each character on a slot of its own, in a cell wider than its advance.
        Page page(f, kSlot * static_cast<int>(text.size()));
        for (size_t i = 0; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            page.DrawInCell(c, kSlot * static_cast<int>(i) + 20, page.Advance(c) + 60);
        }
        const std::vector<bool> ink = page.InkColumns();
        for (size_t i = 0; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            const int slot = kSlot * static_cast<int>(i);
            const int x = slot + 20;
            const int advance = page.Advance(c);
            ASSERT_LT(advance, kSlot - 80) << Name(f);
            const auto [first, last] = InkSpan(ink, slot, slot + kSlot);
            const std::string what = Name(f) + " character " + std::to_string(c);
            if (c == ' ' || c == 0xA0) {
                EXPECT_EQ(first, -1) << what;
                continue;
            }
            ASSERT_GE(first, 0) << what << ": no ink";
            EXPECT_GE(first, x) << what;
            // The cell's last column stays blank to keep the next character apart.
            EXPECT_LT(last, x + (advance >= 2 ? advance - 1 : advance))
                << what << "\n"
                << page.Pixels(slot, slot + kSlot);
        }
    }
}

TEST(BundledFont, WordGapsAreWiderThanTheGapsBetweenLetters) {
    const char* const lines[] = {
        "Zelmo Model from",
        "Model to",
        "Update Kadmo Diagram from Zelmo Model",
        "Synchronize the fiftieth jolly Quorvant model",
    };
    for (const FontCase& f : kFonts) {
        Page page(f);
        for (const char* line : lines) {
            page.Fill(kWhite);
            const std::string text = line;
            const int x0 = 10;
            page.Draw(text, x0);
            const std::vector<bool> ink = page.InkColumns();
            const int space = page.Advance(' ');
            int widestLetterGap = 0;
            std::vector<int> wordGaps;
            int lastInk = -1;
            bool afterSpace = false;
            for (size_t i = 0; i < text.size(); ++i) {
                if (text[i] == ' ') {
                    afterSpace = true;
                    continue;
                }
                // Each letter's ink lies in its own cell, where the measured extents put it.
                const int left = x0 + page.Extent(text.substr(0, i));
                const auto [first, last] =
                    InkSpan(ink, left, left + page.Advance(static_cast<unsigned char>(text[i])));
                ASSERT_GE(first, 0) << Name(f) << " '" << text[i] << "' of " << line;
                if (lastInk >= 0) {
                    const int gap = first - lastInk - 1;
                    if (afterSpace)
                        wordGaps.push_back(gap);
                    else
                        widestLetterGap = std::max(widestLetterGap, gap);
                }
                lastInk = last;
                afterSpace = false;
            }
            const std::string what =
                Name(f) + ": " + line + "\n" + page.Pixels(x0, x0 + page.Extent(text));
            for (int gap : wordGaps) {
                EXPECT_GE(gap, space) << what;
                EXPECT_GT(gap, widestLetterGap) << what;
            }
        }
    }
}

TEST(BundledFont, LettersAreOneRunOfColumnsThatFillsTheCell) {
    // Letters drawn as one connected shape: no blank column inside them, and at most two blank
    // columns in their cell, so that none reads as two letters or as a letter and a space.
    const std::string letters = "mMwWnuhoOHAUND";
    for (const FontCase& f : kFonts) {
        Page page(f, 120);
        for (char letter : letters) {
            page.Fill(kWhite);
            const int x = 20;
            const int advance = page.Advance(static_cast<unsigned char>(letter));
            page.Draw(std::string(1, letter), x);
            const std::vector<bool> ink = page.InkColumns();
            const auto [first, last] = InkSpan(ink, 0, page.width());
            const std::string what = Name(f) + " '" + letter + "'\n" + page.Pixels(x, x + advance);
            ASSERT_GE(first, 0) << what;
            for (int c = first; c <= last; ++c)
                EXPECT_TRUE(ink[static_cast<size_t>(c)]) << what << "blank column " << c - x;
            EXPECT_GE(last - first + 1, advance - 2) << what;
        }
    }
}

TEST(BundledFont, DrawnAdvancesAreTheMeasuredExtents) {
    const std::string text = Printable();
    for (const FontCase& f : kFonts) {
        // The line drawn at once is the characters drawn one by one where the extents put them.
        Page line(f);
        Page pieces(f);
        const int x0 = 6;
        line.Draw(text, x0);
        std::vector<INT> ends(text.size());
        INT fit = 0;
        SIZE size{};
        ASSERT_TRUE(GetTextExtentExPoint(line.dc(), text.data(), static_cast<int>(text.size()),
                                         100000, &fit, ends.data(), &size));
        int pen = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const std::string prefix = text.substr(0, i);
            ASSERT_EQ(line.Extent(prefix), pen) << Name(f) << " before character " << i;
            pieces.Draw(text.substr(i, 1), x0 + pen);
            pen += line.Advance(static_cast<unsigned char>(text[i]));
            ASSERT_EQ(ends[i], pen) << Name(f) << " character " << i;
        }
        EXPECT_EQ(size.cx, pen) << Name(f);
        RECT calc{0, 0, 0, 0};
        DrawText(line.dc(), text.data(), static_cast<int>(text.size()), &calc,
                 DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        EXPECT_EQ(calc.right, pen) << Name(f);
        EXPECT_TRUE(line.Pixels(0, line.width()) == pieces.Pixels(0, pieces.width())) << Name(f);
    }
}

} // namespace
