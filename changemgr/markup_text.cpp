// Drawing and measuring text with bold and link runs.
#include "changemgr/markup_text.h"

#include <cstring>

#include "changemgr/module_state.h"

namespace {

// One value is the whole state: a start marker inside another run replaces it, and the end marker
// returns to kNormal from bold and link alike, so no stack is kept.
enum class Run { kNormal, kBold, kLink };

// The marker at p, if any, and the run it starts.
bool MarkerAt(const char* p, Run* run) {
    // The characters are tested left to right and the test stops at the first mismatch, so a brace
    // or backslash at the end of the text never leads to a read past the terminator.
    if (p[0] == '{' && p[1] == '\\' && (p[2] == 'b' || p[2] == 'u')) {
        *run = p[2] == 'b' ? Run::kBold : Run::kLink;
        return true;
    }
    if (p[0] == '\\' && p[1] == '}') {
        *run = Run::kNormal;
        return true;
    }
    return false;
}

// Valid only where MarkerAt has just returned true; any other character would count as a
// two-character marker.
int MarkerLength(const char* p) {
    return p[0] == '{' ? 3 : 2;
}

} // namespace

CString StripMarkup(const char* text) {
    CString out;
    for (const char* p = text ? text : ""; *p;) {
        Run run;
        if (MarkerAt(p, &run)) {
            p += MarkerLength(p);
        } else {
            out += *p++;
        }
    }
    return out;
}

int DrawMarkupText(CDC* dc, const char* text, const RECT* rect, int x, int start, int length,
                   RECT* linkRect, BOOL visited) {
    if (linkRect) ::SetRectEmpty(linkRect);
    if (!dc || !text) return 0;
    CScriptEditorApp& app = ScriptEditorApp();
    const int total = static_cast<int>(std::strlen(text));
    if (start < 0) start = 0;
    if (start > total) start = total;
    // A length of 0 or less, or one that reaches past the text, means up to its end: with 20
    // characters, start 5 and length 30, end is 20.
    const int end = length > 0 && start + length < total ? start + length : total;

    Run run = Run::kNormal;
    // Replays the markup before start without drawing it, so a wrapped line that begins in the
    // middle of a link still starts underlined and coloured.
    for (int i = 0; i < start;) {
        Run marker;
        if (MarkerAt(text + i, &marker)) {
            run = marker;
            i += MarkerLength(text + i);
        } else {
            ++i;
        }
    }

    CFont* entryFont = dc->GetCurrentFont();
    const COLORREF entryColour = dc->GetTextColor();
    auto select = [&](Run r) {
        CFont* font = r == Run::kBold   ? &app.m_fontBold
                      : r == Run::kLink ? &app.m_fontUnderline
                                        : &app.m_fontNormal;
        if (font->GetSafeHandle()) dc->SelectObject(font);
        dc->SetTextColor(r == Run::kLink ? (visited ? app.m_crPurple : app.m_crDarkBlue)
                                         : entryColour);
    };
    select(run);

    int width = 0;
    int i = start;
    while (i < end) {
        int j = i;
        Run marker;
        while (j < end && !MarkerAt(text + j, &marker))
            ++j;
        if (j > i) {
            const CSize extent = dc->GetTextExtent(text + i, j - i);
            if (rect) {
                TEXTMETRICA tm{};
                dc->GetTextMetrics(&tm);
                // With a rectangle 16 high and a font 13 high the text starts (16 - 13) / 2 = 1
                // pixel below the top.
                const int y = rect->top + (rect->bottom - rect->top - tm.tmHeight) / 2;
                dc->ExtTextOut(x + width, y, ETO_CLIPPED, rect, text + i, j - i, nullptr);
                if (run == Run::kLink && linkRect)
                    ::SetRect(linkRect, x + width, rect->top, x + width + extent.cx, rect->bottom);
            }
            width += extent.cx;
        }
        if (j < end && MarkerAt(text + j, &marker)) {
            run = marker;
            select(run);
            // Markers add no width. The step may pass end when a marker straddles it, which just
            // finishes the loop.
            j += MarkerLength(text + j);
        }
        i = j;
    }
    dc->SelectObject(entryFont);
    dc->SetTextColor(entryColour);
    return width;
}
