#include <cstring>

#include "platform/win/syscolors.h"
#include "uibase/base_app.h"
#include "uibase/utility.h"

namespace {

enum class Mark { None, Bold, Underline, Other, End };

// The markup sequence at the start of text within the remaining length, if any.
Mark MarkAt(const char* text, int remaining, int* size) {
    if (remaining >= 3 && text[0] == '{' && text[1] == '\\') {
        *size = 3;
        return text[2] == 'b' ? Mark::Bold : text[2] == 'u' ? Mark::Underline : Mark::Other;
    }
    if (remaining >= 2 && text[0] == '\\' && text[1] == '}') {
        *size = 2;
        return Mark::End;
    }
    return Mark::None;
}

} // namespace

int HNDrawMixedText(CDC* dc, LPCTSTR text, const RECT* rect, int xOffset, int length,
                    RECT* underline, int selector) {
    // Without the suite's application object (a host of another kind) there are no markup fonts
    // or colours: the runs are drawn in the context's own font and colour.
    CHNBaseApp* app = HNGetBaseApp();
    if (length == 0) length = text ? static_cast<int>(std::strlen(text)) : 0;
    if (underline) ::SetRectEmpty(underline);
    if (app) dc->SelectObject(&app->m_fontNormal);
    int width = 0;
    const char* p = text;
    int remaining = length;
    bool inUnderline = false;
    while (remaining > 0) {
        int size = 0;
        const Mark mark = MarkAt(p, remaining, &size);
        if (mark != Mark::None) {
            switch (mark) {
            case Mark::Bold:
                if (app) dc->SelectObject(&app->m_fontBold);
                break;
            case Mark::Underline:
                if (app) {
                    dc->SelectObject(&app->m_fontUnderline);
                    dc->SetTextColor(selector ? app->m_crMarkupAlt : app->m_crMarkup);
                }
                inUnderline = true;
                if (underline) {
                    if (rect) *underline = *rect;
                    underline->left += xOffset + width;
                }
                break;
            case Mark::End:
                if (underline && inUnderline)
                    underline->right = (rect ? rect->left : 0) + xOffset + width;
                inUnderline = false;
                if (app) {
                    dc->SelectObject(&app->m_fontNormal);
                    dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
                }
                break;
            default:
                break;
            }
            p += size;
            remaining -= size;
            continue;
        }
        // Plain text up to the next sequence (or the end).
        int piece = 1;
        while (piece < remaining && MarkAt(p + piece, remaining - piece, &size) == Mark::None)
            ++piece;
        if (rect) dc->TextOut(rect->left + xOffset + width, rect->top, p, piece);
        width += dc->GetTextExtent(p, piece).cx;
        p += piece;
        remaining -= piece;
    }
    return width;
}
