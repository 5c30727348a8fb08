// The edit control ("Edit"), single-line and multi-line, and the process's clipboard.
//
// Text is typed with WM_CHAR (replacing the selection), moved through with the arrow keys, Home,
// End, Page Up and Page Down (Shift extends the selection, Ctrl moves by words or to the ends),
// cut, copied and pasted through the clipboard (WM_CUT, WM_COPY, WM_PASTE and their keys), and
// undone one step at a time. What the user inserts (typing, pasting, EM_REPLACESEL) is cut at the
// text limit (EM_LIMITTEXT; EN_MAXTEXT tells the parent), and a control without ES_AUTOHSCROLL
// (single-line) or ES_AUTOVSCROLL (multi-line) takes no more than it can show; WM_SETTEXT is not
// limited. Every change of the text, WM_SETTEXT included, sends EN_UPDATE and then EN_CHANGE.
//
// A multi-line control breaks lines at CR LF and, without ES_AUTOHSCROLL, wraps them at word
// boundaries to its width; EM_GETLINECOUNT, EM_LINEINDEX and EM_GETLINE count those lines. A
// word-break procedure (EM_SETWORDBREAKPROC) decides where words start for Ctrl+Left and
// Ctrl+Right and where lines may wrap.
//
// A multi-line control's text can be handed over in a local memory block (EM_SETHANDLE: the
// control owns the block from then on and frees it when it is destroyed or given another) and
// read back through one (EM_GETHANDLE: the control's block, holding the text as it is now).
//
// The edit of a combo box (id 1001 in a "ComboBox") passes the keys that drive the combo box
// (the up and down arrows, Page Up, Page Down, F4, Enter and Escape) to it.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/win/codepage.h"
#include "platform/win/control_internal.h"
#include "platform/win/globalmem.h"

namespace platform::ctl {
namespace {

constexpr size_t kDefaultLimit = 32767;
constexpr int kComboEditId = 1001;

struct EditState {
    std::string text;
    size_t anchor = 0; // the fixed end of the selection
    size_t caret = 0;  // the moving end, where the caret is
    size_t limit = kDefaultLimit;
    bool modified = false;
    char password = 0;
    HFONT font = nullptr;
    bool focused = false;
    bool selecting = false; // the left button is down and drags the selection
    bool inCombo = false;
    // One step of undo: the text and selection before the last change.
    bool canUndo = false;
    std::string undoText;
    size_t undoAnchor = 0, undoCaret = 0;
    // The view: the first character shown (single-line), the first line shown and the
    // horizontal scroll in pixels (multi-line).
    size_t firstChar = 0;
    int topLine = 0;
    int xScroll = 0;
    int leftMargin = 1, rightMargin = 1;
    // Measures of the font.
    std::array<int, 256> widths{};
    int lineHeight = 16;
    int tabWidth = 64;
    EDITWORDBREAKPROCA wordBreak = nullptr;
    HLOCAL buffer = nullptr; // the block of EM_SETHANDLE / EM_GETHANDLE, owned by the control
};

// Asks the word-break procedure about a position of a text.
int AskWordBreak(const EditState& s, const std::string& text, size_t pos, int code) {
    return s.wordBreak(const_cast<char*>(text.data()), static_cast<int>(pos),
                       static_cast<int>(text.size()), code);
}

struct Line {
    size_t start;
    size_t length; // without the line break
};

bool Multiline(HWND hwnd) {
    return (StyleOf(hwnd) & ES_MULTILINE) != 0;
}

void Measure(EditState& s) {
    const MeasureDc m(s.font);
    std::array<INT, 256> widths{};
    if (!m.dc() || !GetCharWidth32A(m.dc(), 0, 255, widths.data())) widths.fill(8);
    for (size_t i = 0; i < 256; ++i)
        s.widths[i] = widths[i];
    const TEXTMETRICA tm = m.Metrics();
    s.lineHeight = tm.tmHeight;
    s.tabWidth = 8 * tm.tmAveCharWidth;
}

// The text as shown: a password control shows its password character for every character.
std::string Shown(const EditState& s) {
    if (!s.password) return s.text;
    return std::string(s.text.size(), s.password);
}

// The width of shown[from, to) starting at x (relative to the line start), tabs expanded.
int Advance(const EditState& s, const std::string& shown, size_t from, size_t to, int x) {
    for (size_t i = from; i < to && i < shown.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(shown[i]);
        if (c == '\t' && s.tabWidth > 0)
            x = (x / s.tabWidth + 1) * s.tabWidth;
        else
            x += s.widths[c];
    }
    return x;
}

RECT FormatRect(HWND hwnd, const EditState& s) {
    RECT r;
    GetClientRect(hwnd, &r);
    r.left += s.leftMargin;
    r.right -= s.rightMargin;
    if (Multiline(hwnd)) {
        r.top += 1;
    } else {
        const int spare = r.bottom - r.top - s.lineHeight;
        r.top += std::max(0, spare / 2);
        r.bottom = r.top + s.lineHeight;
    }
    if (r.right < r.left) r.right = r.left;
    return r;
}

bool Wraps(HWND hwnd) {
    const DWORD style = StyleOf(hwnd);
    return (style & ES_MULTILINE) && !(style & (ES_AUTOHSCROLL | WS_HSCROLL));
}

// The lines of a text as the control shows them.
std::vector<Line> LinesOf(HWND hwnd, const EditState& s, const std::string& text) {
    std::vector<Line> lines;
    if (!Multiline(hwnd)) {
        lines.push_back({0, text.size()});
        return lines;
    }
    const bool wrap = Wraps(hwnd);
    const RECT fr = FormatRect(hwnd, s);
    const int width = std::max<int>(1, fr.right - fr.left);
    const std::string shown = s.password ? std::string(text.size(), s.password) : text;
    size_t start = 0;
    for (;;) {
        size_t end = text.find("\r\n", start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        size_t at = start;
        while (wrap && Advance(s, shown, at, end, 0) > width) {
            // The longest piece that fits, broken after the last blank in it when there is one.
            size_t fit = at;
            int x = 0;
            while (fit < end) {
                const int next = Advance(s, shown, fit, fit + 1, x);
                if (next > width) break;
                x = next;
                ++fit;
            }
            if (fit == at) fit = at + 1;
            size_t cut = fit;
            for (size_t k = fit; k > at; --k)
                if (s.wordBreak ? AskWordBreak(s, text, k - 1, WB_ISDELIMITER) != 0
                                : (text[k - 1] == ' ' || text[k - 1] == '\t')) {
                    cut = k;
                    break;
                }
            // Blanks at the break stay on the line they end.
            while (cut < end && text[cut] == ' ')
                ++cut;
            if (cut >= end) break;
            lines.push_back({at, cut - at});
            at = cut;
        }
        lines.push_back({at, end - at});
        if (last) break;
        start = end + 2;
    }
    return lines;
}

size_t LineOf(const std::vector<Line>& lines, size_t pos) {
    for (size_t i = lines.size(); i-- > 0;)
        if (pos >= lines[i].start) return i;
    return 0;
}

int VisibleLines(HWND hwnd, const EditState& s) {
    const RECT fr = FormatRect(hwnd, s);
    return std::max(1, static_cast<int>((fr.bottom - fr.top) / std::max(1, s.lineHeight)));
}

// Where a line's first character is drawn (client x): aligned as the style says when the line
// fits, else scrolled.
int LineLeft(HWND hwnd, const EditState& s, const std::string& shown, const Line& line) {
    const RECT fr = FormatRect(hwnd, s);
    const DWORD style = StyleOf(hwnd);
    const int width = Advance(s, shown, line.start, line.start + line.length, 0);
    const int room = fr.right - fr.left;
    if (width < room && (style & ES_CENTER)) return fr.left + (room - width) / 2;
    if (width < room && (style & ES_RIGHT)) return fr.right - width;
    return fr.left - ((style & ES_MULTILINE) ? s.xScroll : Advance(s, shown, 0, s.firstChar, 0));
}

// Where a character position is drawn, in client coordinates.
POINT PositionOf(HWND hwnd, const EditState& s, size_t pos) {
    const std::string shown = Shown(s);
    const std::vector<Line> lines = LinesOf(hwnd, s, s.text);
    const size_t li = LineOf(lines, pos);
    const Line& line = lines[li];
    const RECT fr = FormatRect(hwnd, s);
    const int x = Advance(s, shown, line.start, std::min(pos, line.start + line.length), 0);
    const int top = Multiline(hwnd) ? (static_cast<int>(li) - s.topLine) * s.lineHeight : 0;
    return {LineLeft(hwnd, s, shown, line) + x, fr.top + top};
}

// The character position nearest a client point.
size_t PositionAt(HWND hwnd, const EditState& s, POINT p) {
    const std::string shown = Shown(s);
    const std::vector<Line> lines = LinesOf(hwnd, s, s.text);
    const RECT fr = FormatRect(hwnd, s);
    size_t li = 0;
    if (Multiline(hwnd)) {
        const int row = (p.y - fr.top) >= 0 ? (p.y - fr.top) / std::max(1, s.lineHeight) : -1;
        li =
            static_cast<size_t>(std::clamp(s.topLine + row, 0, static_cast<int>(lines.size()) - 1));
    }
    const Line& line = lines[li];
    const int x = p.x - LineLeft(hwnd, s, shown, line);
    int left = 0;
    for (size_t i = line.start; i < line.start + line.length; ++i) {
        const int right = Advance(s, shown, i, i + 1, left);
        if (x < (left + right) / 2) return i;
        left = right;
    }
    return line.start + line.length;
}

// Scrolls so that the caret can be seen.
void ShowCaret(HWND hwnd, EditState& s) {
    const std::string shown = Shown(s);
    const RECT fr = FormatRect(hwnd, s);
    const int width = fr.right - fr.left;
    const DWORD style = StyleOf(hwnd);
    if (!(style & ES_MULTILINE)) {
        if (!(style & ES_AUTOHSCROLL)) {
            s.firstChar = 0;
            return;
        }
        if (Advance(s, shown, 0, shown.size(), 0) <= width) s.firstChar = 0;
        if (s.caret < s.firstChar) s.firstChar = s.caret;
        while (s.firstChar < s.caret && Advance(s, shown, s.firstChar, s.caret, 0) > width)
            ++s.firstChar;
        return;
    }
    const std::vector<Line> lines = LinesOf(hwnd, s, s.text);
    const int li = static_cast<int>(LineOf(lines, s.caret));
    const int visible = VisibleLines(hwnd, s);
    if (li < s.topLine) s.topLine = li;
    if (li >= s.topLine + visible) s.topLine = li - visible + 1;
    const Line& line = lines[static_cast<size_t>(li)];
    const int x = Advance(s, shown, line.start, s.caret, 0);
    if (x < s.xScroll) s.xScroll = std::max(0, x - width / 4);
    if (x > s.xScroll + width) s.xScroll = x - width + width / 4;
    if (Wraps(hwnd)) s.xScroll = 0;
}

// Whether the control can show a text whole (single-line without ES_AUTOHSCROLL, multi-line
// without ES_AUTOVSCROLL take no more than that).
bool FitsView(HWND hwnd, const EditState& s, const std::string& text) {
    const DWORD style = StyleOf(hwnd);
    const RECT fr = FormatRect(hwnd, s);
    if (!(style & ES_MULTILINE)) {
        if (style & ES_AUTOHSCROLL) return true;
        const std::string shown = s.password ? std::string(text.size(), s.password) : text;
        return Advance(s, shown, 0, shown.size(), 0) <= fr.right - fr.left;
    }
    if (style & ES_AUTOVSCROLL) return true;
    const int lines = static_cast<int>(LinesOf(hwnd, s, text).size());
    return lines <= VisibleLines(hwnd, s);
}

void Changed(HWND hwnd) {
    if (!IsWindow(hwnd)) return;
    NotifyParent(hwnd, EN_UPDATE);
    if (IsWindow(hwnd)) NotifyParent(hwnd, EN_CHANGE);
}

void Refresh(HWND hwnd, EditState& s) {
    ShowCaret(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

size_t SelLow(const EditState& s) {
    return std::min(s.anchor, s.caret);
}
size_t SelHigh(const EditState& s) {
    return std::max(s.anchor, s.caret);
}

// Replaces the selection with `insert` as the user does: the limit and the view cut the
// insertion (the parent hears EN_MAXTEXT). False when nothing changed.
bool ReplaceSelection(HWND hwnd, std::string insert, bool undoable) {
    EditState* s = StateOf<EditState>(hwnd);
    if (!s) return false;
    const size_t lo = SelLow(*s), hi = SelHigh(*s);
    const size_t kept = s->text.size() - (hi - lo);
    bool cut = false;
    if (kept >= s->limit) {
        cut = !insert.empty();
        insert.clear();
    } else if (insert.size() > s->limit - kept) {
        insert.resize(s->limit - kept);
        cut = true;
    }
    auto result = [&](const std::string& piece) {
        std::string t = s->text;
        t.replace(lo, hi - lo, piece);
        return t;
    };
    if (!insert.empty() && !FitsView(hwnd, *s, result(insert))) {
        // The longest beginning of the insertion that the view can show.
        size_t fits = 0, fails = insert.size();
        while (fails - fits > 1) {
            const size_t mid = (fits + fails) / 2;
            if (FitsView(hwnd, *s, result(insert.substr(0, mid))))
                fits = mid;
            else
                fails = mid;
        }
        insert.resize(fits);
        if (!insert.empty() && insert.back() == '\r') insert.pop_back();
        cut = true;
    }
    if (cut) {
        NotifyParent(hwnd, EN_MAXTEXT);
        if (!(s = StateOf<EditState>(hwnd))) return false;
    }
    if (insert.empty() && lo == hi) return false;
    if (undoable) {
        s->canUndo = true;
        s->undoText = s->text;
        s->undoAnchor = s->anchor;
        s->undoCaret = s->caret;
    }
    s->text.replace(lo, hi - lo, insert);
    s->anchor = s->caret = lo + insert.size();
    s->modified = true;
    Refresh(hwnd, *s);
    Changed(hwnd);
    return true;
}

std::string Selected(const EditState& s) {
    return s.text.substr(SelLow(s), SelHigh(s) - SelLow(s));
}

void Copy(HWND hwnd) {
    EditState* s = StateOf<EditState>(hwnd);
    if (!s || s->password || SelLow(*s) == SelHigh(*s)) return;
    const std::string text = Selected(*s);
    if (!OpenClipboard(hwnd)) return;
    EmptyClipboard();
    SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(const_cast<char*>(text.c_str())));
    CloseClipboard();
}

bool ReadOnly(HWND hwnd) {
    return (StyleOf(hwnd) & ES_READONLY) != 0;
}

std::string Converted(HWND hwnd, std::string text) {
    const DWORD style = StyleOf(hwnd);
    for (char& c : text) {
        if (style & ES_UPPERCASE) c = static_cast<char>(ToUpper1252(static_cast<unsigned char>(c)));
        if (style & ES_LOWERCASE) c = static_cast<char>(ToLower1252(static_cast<unsigned char>(c)));
    }
    return text;
}

void Paste(HWND hwnd) {
    if (ReadOnly(hwnd)) {
        MessageBeep(0);
        return;
    }
    if (!OpenClipboard(hwnd)) return;
    std::string text;
    if (const HANDLE data = GetClipboardData(CF_TEXT)) text = static_cast<const char*>(data);
    CloseClipboard();
    if (!IsWindow(hwnd) || text.empty()) return;
    if (!Multiline(hwnd)) text = text.substr(0, text.find_first_of("\r\n"));
    ReplaceSelection(hwnd, Converted(hwnd, text), true);
}

void Clear(HWND hwnd) {
    EditState* s = StateOf<EditState>(hwnd);
    if (!s || SelLow(*s) == SelHigh(*s)) return;
    if (ReadOnly(hwnd)) {
        MessageBeep(0);
        return;
    }
    ReplaceSelection(hwnd, std::string(), true);
}

void Undo(HWND hwnd) {
    EditState* s = StateOf<EditState>(hwnd);
    if (!s || !s->canUndo || ReadOnly(hwnd)) return;
    std::swap(s->text, s->undoText);
    std::swap(s->anchor, s->undoAnchor);
    std::swap(s->caret, s->undoCaret);
    s->anchor = std::min(s->anchor, s->text.size());
    s->caret = std::min(s->caret, s->text.size());
    s->modified = true;
    Refresh(hwnd, *s);
    Changed(hwnd);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

size_t WordLeft(const std::string& t, size_t pos);
size_t WordRight(const std::string& t, size_t pos);

// Ctrl+Left and Ctrl+Right: the word-break procedure's answer when there is one, kept within the
// text.
size_t WordStep(const EditState& s, size_t pos, bool right) {
    if (!s.wordBreak) return right ? WordRight(s.text, pos) : WordLeft(s.text, pos);
    const int at = AskWordBreak(s, s.text, pos, right ? WB_RIGHT : WB_LEFT);
    return static_cast<size_t>(std::clamp(at, 0, static_cast<int>(s.text.size())));
}

size_t WordLeft(const std::string& t, size_t pos) {
    while (pos > 0 && IsBlank(t[pos - 1]))
        --pos;
    while (pos > 0 && !IsBlank(t[pos - 1]))
        --pos;
    return pos;
}

size_t WordRight(const std::string& t, size_t pos) {
    while (pos < t.size() && !IsBlank(t[pos]))
        ++pos;
    while (pos < t.size() && IsBlank(t[pos]))
        ++pos;
    return pos;
}

// One character back or forward, stepping over a CR LF pair as a whole.
size_t CharLeft(const std::string& t, size_t pos) {
    if (pos >= 2 && t.compare(pos - 2, 2, "\r\n") == 0) return pos - 2;
    return pos > 0 ? pos - 1 : 0;
}

size_t CharRight(const std::string& t, size_t pos) {
    if (pos + 2 <= t.size() && t.compare(pos, 2, "\r\n") == 0) return pos + 2;
    return std::min(pos + 1, t.size());
}

void MoveCaret(HWND hwnd, EditState& s, size_t pos, bool extend) {
    s.caret = std::min(pos, s.text.size());
    if (!extend) s.anchor = s.caret;
    Refresh(hwnd, s);
}

// The position on another line at the caret's horizontal place.
size_t VerticalMove(HWND hwnd, const EditState& s, int delta) {
    const std::string shown = Shown(s);
    const std::vector<Line> lines = LinesOf(hwnd, s, s.text);
    const size_t li = LineOf(lines, s.caret);
    const int x = Advance(s, shown, lines[li].start, s.caret, 0);
    const int target =
        std::clamp(static_cast<int>(li) + delta, 0, static_cast<int>(lines.size()) - 1);
    const Line& line = lines[static_cast<size_t>(target)];
    int left = 0;
    for (size_t i = line.start; i < line.start + line.length; ++i) {
        const int right = Advance(s, shown, i, i + 1, left);
        if (x < (left + right) / 2) return i;
        left = right;
    }
    return line.start + line.length;
}

void KeyDown(HWND hwnd, UINT key) {
    EditState* s = StateOf<EditState>(hwnd);
    if (!s) return;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool multi = Multiline(hwnd);
    const std::string& t = s->text;
    const std::vector<Line> lines = LinesOf(hwnd, *s, t);
    const Line& line = lines[LineOf(lines, s->caret)];
    const bool hasSel = SelLow(*s) != SelHigh(*s);
    switch (key) {
    case VK_LEFT:
    case VK_UP:
        if (key == VK_UP && multi) {
            MoveCaret(hwnd, *s, VerticalMove(hwnd, *s, -1), shift);
        } else if (ctrl) {
            MoveCaret(hwnd, *s, WordStep(*s, s->caret, false), shift);
        } else if (hasSel && !shift) {
            MoveCaret(hwnd, *s, SelLow(*s), false);
        } else {
            MoveCaret(hwnd, *s, CharLeft(t, s->caret), shift);
        }
        break;
    case VK_RIGHT:
    case VK_DOWN:
        if (key == VK_DOWN && multi) {
            MoveCaret(hwnd, *s, VerticalMove(hwnd, *s, 1), shift);
        } else if (ctrl) {
            MoveCaret(hwnd, *s, WordStep(*s, s->caret, true), shift);
        } else if (hasSel && !shift) {
            MoveCaret(hwnd, *s, SelHigh(*s), false);
        } else {
            MoveCaret(hwnd, *s, CharRight(t, s->caret), shift);
        }
        break;
    case VK_HOME:
        MoveCaret(hwnd, *s, ctrl ? 0 : line.start, shift);
        break;
    case VK_END:
        MoveCaret(hwnd, *s, ctrl ? t.size() : line.start + line.length, shift);
        break;
    case VK_PRIOR:
    case VK_NEXT:
        if (multi) {
            const int page = VisibleLines(hwnd, *s);
            MoveCaret(hwnd, *s, VerticalMove(hwnd, *s, key == VK_PRIOR ? -page : page), shift);
        }
        break;
    case VK_DELETE:
        if (shift) {
            SendMessageA(hwnd, WM_CUT, 0, 0);
        } else if (ReadOnly(hwnd)) {
            MessageBeep(0);
        } else {
            if (!hasSel) {
                if (s->caret >= t.size()) break;
                s->anchor = s->caret;
                s->caret = CharRight(t, s->caret);
            }
            ReplaceSelection(hwnd, std::string(), true);
        }
        break;
    case VK_INSERT:
        if (ctrl) SendMessageA(hwnd, WM_COPY, 0, 0);
        if (shift && !ctrl) SendMessageA(hwnd, WM_PASTE, 0, 0);
        break;
    default:
        break;
    }
}

void Char(HWND hwnd, unsigned char ch) {
    EditState* s = StateOf<EditState>(hwnd);
    if (!s) return;
    const bool multi = Multiline(hwnd);
    switch (ch) {
    case 0x03: // Ctrl+C
        SendMessageA(hwnd, WM_COPY, 0, 0);
        return;
    case 0x16: // Ctrl+V
        SendMessageA(hwnd, WM_PASTE, 0, 0);
        return;
    case 0x18: // Ctrl+X
        SendMessageA(hwnd, WM_CUT, 0, 0);
        return;
    case 0x1A: // Ctrl+Z
        SendMessageA(hwnd, WM_UNDO, 0, 0);
        return;
    default:
        break;
    }
    if (ch == '\b') {
        if (ReadOnly(hwnd)) {
            MessageBeep(0);
            return;
        }
        if (SelLow(*s) == SelHigh(*s)) {
            if (s->caret == 0) return;
            s->anchor = s->caret;
            s->caret = CharLeft(s->text, s->caret);
        }
        ReplaceSelection(hwnd, std::string(), true);
        return;
    }
    std::string insert;
    if (ch == '\r' || ch == '\n') {
        if (!multi) return;
        insert = "\r\n";
    } else if (ch == '\t') {
        if (!multi) return;
        insert = "\t";
    } else if (ch < 0x20) {
        return;
    } else {
        if ((StyleOf(hwnd) & ES_NUMBER) && (ch < '0' || ch > '9')) {
            MessageBeep(0);
            return;
        }
        insert = Converted(hwnd, std::string(1, static_cast<char>(ch)));
    }
    if (ReadOnly(hwnd)) {
        MessageBeep(0);
        return;
    }
    ReplaceSelection(hwnd, insert, true);
}

void SetText(HWND hwnd, const char* text) {
    EditState* s = StateOf<EditState>(hwnd);
    if (!s) return;
    s->text = text ? text : "";
    s->anchor = s->caret = 0;
    s->firstChar = 0;
    s->topLine = 0;
    s->xScroll = 0;
    s->modified = false;
    s->canUndo = false;
    s->undoText.clear();
    Refresh(hwnd, *s);
    Changed(hwnd);
}

LRESULT DialogCode(HWND hwnd, const EditState& s, WPARAM wParam, LPARAM lParam) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    const DWORD style = StyleOf(hwnd);
    if (style & ES_MULTILINE) {
        code |= DLGC_WANTALLKEYS;
        // Tab and Escape still move through and close the dialog; Enter presses the default
        // button unless the control wants it (ES_WANTRETURN).
        if (const auto* msg = reinterpret_cast<const MSG*>(lParam);
            msg && msg->message == WM_KEYDOWN) {
            if (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE ||
                (msg->wParam == VK_RETURN && !(style & ES_WANTRETURN)))
                code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
        }
    }
    if (s.inCombo) {
        if (const HWND combo = GetParent(hwnd))
            code |= SendMessageA(combo, WM_GETDLGCODE, wParam, lParam) & DLGC_WANTALLKEYS;
    }
    return code;
}

void DrawPiece(HDC dc, const EditState& s, const std::string& shown, size_t from, size_t to,
               int lineX, int y, size_t lineStart, bool selected) {
    if (from >= to) return;
    const int x0 = lineX + Advance(s, shown, lineStart, from, 0);
    const int x1 = lineX + Advance(s, shown, lineStart, to, 0);
    if (selected) {
        RECT r{x0, y, x1, y + s.lineHeight};
        FillSys(dc, r, COLOR_HIGHLIGHT);
    }
    const INT tab = s.tabWidth;
    // Tabs are expanded from the start of the line, so the piece is drawn as the whole
    // line's prefix would place it.
    const int tabOrigin = lineX;
    const int offset = Advance(s, shown, lineStart, from, 0);
    TabbedTextOutA(dc, tabOrigin + offset, y, shown.data() + from, static_cast<int>(to - from), 1,
                   &tab, tabOrigin);
}

void Paint(HWND hwnd, HDC dc) {
    EditState* s = StateOf<EditState>(hwnd);
    if (!s) return;
    const bool enabled = IsWindowEnabled(hwnd);
    const UINT message = enabled && !ReadOnly(hwnd) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
    const HBRUSH brush = ControlColor(hwnd, dc, message);
    if (!(s = StateOf<EditState>(hwnd))) return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(dc, &rc, brush);
    const HGDIOBJ oldFont = SelectObject(dc, EffectiveFont(s->font));
    const COLORREF textColor = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    const RECT fr = FormatRect(hwnd, *s);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, fr.left, fr.top, fr.right, std::max(fr.bottom, rc.bottom));
    SetBkMode(dc, TRANSPARENT);
    const std::string shown = Shown(*s);
    const std::vector<Line> lines = LinesOf(hwnd, *s, s->text);
    const DWORD style = StyleOf(hwnd);
    const bool showSel = s->focused || (style & ES_NOHIDESEL);
    const size_t lo = showSel ? SelLow(*s) : 0, hi = showSel ? SelHigh(*s) : 0;
    const bool multi = (style & ES_MULTILINE) != 0;
    const int first = multi ? s->topLine : 0;
    const int visible = multi ? VisibleLines(hwnd, *s) + 1 : 1;
    for (int i = first; i < static_cast<int>(lines.size()) && i < first + visible; ++i) {
        const Line& line = lines[static_cast<size_t>(i)];
        const int y = fr.top + (i - first) * s->lineHeight;
        const int x = LineLeft(hwnd, *s, shown, line);
        const size_t a = line.start, b = line.start + line.length;
        const size_t sa = std::clamp(lo, a, b), sb = std::clamp(hi, a, b);
        SetTextColor(dc, textColor);
        DrawPiece(dc, *s, shown, a, sa, x, y, a, false);
        DrawPiece(dc, *s, shown, sb, b, x, y, a, false);
        if (sa < sb) {
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            DrawPiece(dc, *s, shown, sa, sb, x, y, a, true);
        }
    }
    if (s->focused && lo == hi) {
        const POINT c = PositionOf(hwnd, *s, s->caret);
        RECT caret{c.x, c.y, c.x + 1, c.y + s->lineHeight};
        FillRect(dc, &caret, SysBrush(COLOR_WINDOWTEXT));
    }
    RestoreDC(dc, saved);
    SelectObject(dc, oldFont);
}

void Scroll(HWND hwnd, EditState& s, int code, int position) {
    const int count = static_cast<int>(LinesOf(hwnd, s, s.text).size());
    const int page = VisibleLines(hwnd, s);
    int top = s.topLine;
    switch (code) {
    case SB_LINEUP:
        --top;
        break;
    case SB_LINEDOWN:
        ++top;
        break;
    case SB_PAGEUP:
        top -= page;
        break;
    case SB_PAGEDOWN:
        top += page;
        break;
    case SB_TOP:
        top = 0;
        break;
    case SB_BOTTOM:
        top = count;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        top = position;
        break;
    default:
        return;
    }
    top = std::clamp(top, 0, std::max(0, count - page));
    if (top == s.topLine) return;
    s.topLine = top;
    InvalidateRect(hwnd, nullptr, TRUE);
}

size_t ClampedIndex(LPARAM v, size_t size) {
    if (v < 0) return size;
    return std::min(static_cast<size_t>(v), size);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    EditState* s = StateOf<EditState>(hwnd);
    if (!s && message != WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: {
        if (!AttachState<EditState>(hwnd)) return FALSE;
        s = StateOf<EditState>(hwnd);
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) s->text = cs->lpszName;
        if (cs && (cs->style & ES_PASSWORD)) s->password = '*';
        if (cs && cs->hwndParent && reinterpret_cast<UINT_PTR>(cs->hMenu) == kComboEditId) {
            char name[32] = {};
            GetClassNameA(cs->hwndParent, name, sizeof name);
            s->inCombo = CompareNoCase(name, "ComboBox") == 0;
        }
        Measure(*s);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_NCDESTROY:
        if (s->buffer) LocalFree(s->buffer);
        DetachState<EditState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DialogCode(hwnd, *s, wParam, lParam);
    case WM_SETTEXT:
        SetText(hwnd, reinterpret_cast<const char*>(lParam));
        return TRUE;
    case WM_GETTEXT: {
        if (!wParam || !lParam) return 0;
        auto* buffer = reinterpret_cast<char*>(lParam);
        const size_t n = std::min(s->text.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(buffer, s->text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(s->text.size());
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        Measure(*s);
        ShowCaret(hwnd, *s);
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SIZE:
        ShowCaret(hwnd, *s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        s->focused = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_CHAR:
        Char(hwnd, static_cast<unsigned char>(wParam));
        return 0;
    case WM_KEYDOWN:
        if (s->inCombo &&
            (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT ||
             wParam == VK_F4 || wParam == VK_RETURN || wParam == VK_ESCAPE)) {
            if (const HWND combo = GetParent(hwnd)) SendMessageA(combo, message, wParam, lParam);
            return 0;
        }
        KeyDown(hwnd, static_cast<UINT>(wParam));
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SYSKEYDOWN:
        if (s->inCombo && (wParam == VK_UP || wParam == VK_DOWN)) {
            if (const HWND combo = GetParent(hwnd)) SendMessageA(combo, message, wParam, lParam);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        if (!(s = StateOf<EditState>(hwnd))) return 0;
        const size_t pos = PositionAt(hwnd, *s, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        MoveCaret(hwnd, *s, pos, (wParam & MK_SHIFT) != 0);
        s->selecting = true;
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->selecting && GetCapture() == hwnd)
            MoveCaret(hwnd, *s, PositionAt(hwnd, *s, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}),
                      true);
        return 0;
    case WM_LBUTTONUP:
        if (s->selecting) {
            s->selecting = false;
            if (GetCapture() == hwnd) ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        s->selecting = false;
        return 0;
    case WM_LBUTTONDBLCLK: {
        const size_t pos = PositionAt(hwnd, *s, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        size_t a = pos, b = pos;
        while (a > 0 && !IsBlank(s->text[a - 1]))
            --a;
        while (b < s->text.size() && !IsBlank(s->text[b]))
            ++b;
        s->anchor = a;
        MoveCaret(hwnd, *s, b, true);
        return 0;
    }
    case WM_VSCROLL:
        Scroll(hwnd, *s, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return 0;
    case WM_MOUSEWHEEL:
        if (Multiline(hwnd)) {
            const int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
            for (int i = 0; i < 3 * std::abs(notches); ++i)
                Scroll(hwnd, *s, notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCLBUTTONDOWN: {
        const int code =
            ScrollCodeOfClick(hwnd, wParam, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (code >= 0 && wParam == HTVSCROLL) {
            SendMessageA(hwnd, WM_VSCROLL, static_cast<WPARAM>(code), 0);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_CUT:
        Copy(hwnd);
        if (IsWindow(hwnd)) Clear(hwnd);
        return 0;
    case WM_COPY:
        Copy(hwnd);
        return 0;
    case WM_PASTE:
        Paste(hwnd);
        return 0;
    case WM_CLEAR:
        Clear(hwnd);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        Undo(hwnd);
        return TRUE;
    case EM_CANUNDO:
        return s->canUndo;
    case EM_EMPTYUNDOBUFFER:
        s->canUndo = false;
        s->undoText.clear();
        return 0;
    case EM_GETSEL: {
        const size_t lo = SelLow(*s), hi = SelHigh(*s);
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(lo);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(hi);
        if (lo > 0xFFFF || hi > 0xFFFF) return -1;
        return MAKELRESULT(lo, hi);
    }
    case EM_SETSEL: {
        const int start = static_cast<int>(wParam);
        const int end = static_cast<int>(lParam);
        if (start == -1) {
            s->anchor = s->caret;
        } else {
            s->anchor = ClampedIndex(start, s->text.size());
            s->caret = ClampedIndex(end, s->text.size());
        }
        Refresh(hwnd, *s);
        return 0;
    }
    case EM_REPLACESEL: {
        const char* text = reinterpret_cast<const char*>(lParam);
        ReplaceSelection(hwnd, text ? text : "", wParam != 0);
        return 0;
    }
    case EM_GETMODIFY:
        return s->modified;
    case EM_SETMODIFY:
        s->modified = wParam != 0;
        return 0;
    case EM_LIMITTEXT:
        s->limit =
            wParam ? static_cast<size_t>(wParam) : (Multiline(hwnd) ? 0xFFFFFFFFu : 0x7FFFFFFEu);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(s->limit);
    case EM_SETPASSWORDCHAR: {
        s->password = static_cast<char>(wParam);
        const DWORD style = StyleOf(hwnd);
        const DWORD next =
            s->password ? (style | ES_PASSWORD) : (style & ~static_cast<DWORD>(ES_PASSWORD));
        if (next != style) SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(next));
        if ((s = StateOf<EditState>(hwnd))) Refresh(hwnd, *s);
        return 0;
    }
    case EM_GETPASSWORDCHAR:
        return static_cast<unsigned char>(s->password);
    case EM_SETREADONLY: {
        const DWORD style = StyleOf(hwnd);
        const DWORD next =
            wParam ? (style | ES_READONLY) : (style & ~static_cast<DWORD>(ES_READONLY));
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(next));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(LinesOf(hwnd, *s, s->text).size());
    case EM_LINEINDEX: {
        const std::vector<Line> lines = LinesOf(hwnd, *s, s->text);
        const int line = static_cast<int>(wParam);
        if (line == -1) return static_cast<LRESULT>(lines[LineOf(lines, s->caret)].start);
        if (line < 0 || line >= static_cast<int>(lines.size())) return -1;
        return static_cast<LRESULT>(lines[static_cast<size_t>(line)].start);
    }
    case EM_LINELENGTH: {
        const std::vector<Line> lines = LinesOf(hwnd, *s, s->text);
        const int index = static_cast<int>(wParam);
        const size_t pos = index < 0 ? s->caret : std::min<size_t>(index, s->text.size());
        return static_cast<LRESULT>(lines[LineOf(lines, pos)].length);
    }
    case EM_LINEFROMCHAR: {
        const std::vector<Line> lines = LinesOf(hwnd, *s, s->text);
        const int index = static_cast<int>(wParam);
        const size_t pos = index < 0 ? SelLow(*s) : std::min<size_t>(index, s->text.size());
        return static_cast<LRESULT>(LineOf(lines, pos));
    }
    case EM_GETLINE: {
        if (!lParam) return 0;
        auto* buffer = reinterpret_cast<char*>(lParam);
        WORD size = 0;
        std::memcpy(&size, buffer, sizeof size);
        const std::vector<Line> lines = LinesOf(hwnd, *s, s->text);
        const size_t line = Multiline(hwnd) ? static_cast<size_t>(wParam) : 0;
        if (line >= lines.size() || size == 0) return 0;
        const size_t n = std::min<size_t>(size, lines[line].length);
        std::memcpy(buffer, s->text.data() + lines[line].start, n);
        return static_cast<LRESULT>(n);
    }
    case EM_SETHANDLE: {
        const auto block = reinterpret_cast<HLOCAL>(wParam);
        const auto* data = static_cast<const char*>(LocalLock(block));
        if (!Multiline(hwnd) || !data) {
            if (data) LocalUnlock(block);
            return 0;
        }
        // The text ends at the first zero byte, or with the block.
        const size_t size = LocalSize(block);
        s->text.assign(data, strnlen(data, size));
        LocalUnlock(block);
        if (s->buffer && s->buffer != block) LocalFree(s->buffer);
        s->buffer = block;
        s->anchor = s->caret = 0;
        s->topLine = 0;
        s->xScroll = 0;
        s->canUndo = false;
        s->undoText.clear();
        s->modified = false;
        Refresh(hwnd, *s);
        return 0;
    }
    case EM_GETHANDLE: {
        if (!Multiline(hwnd)) return 0;
        const size_t need = s->text.size() + 1;
        HLOCAL block = s->buffer;
        if (!block) {
            block = LocalAlloc(LMEM_MOVEABLE, need);
        } else if (LocalSize(block) < need) {
            block = LocalReAlloc(block, need, LMEM_MOVEABLE);
        }
        if (!block) return 0;
        s->buffer = block;
        if (auto* data = static_cast<char*>(LocalLock(block))) {
            std::memcpy(data, s->text.c_str(), need);
            LocalUnlock(block);
        }
        return reinterpret_cast<LRESULT>(block);
    }
    case EM_SETWORDBREAKPROC:
        s->wordBreak = reinterpret_cast<EDITWORDBREAKPROCA>(lParam);
        Refresh(hwnd, *s);
        return 0;
    case EM_GETWORDBREAKPROC:
        return reinterpret_cast<LRESULT>(s->wordBreak);
    case EM_GETFIRSTVISIBLELINE:
        return Multiline(hwnd) ? s->topLine : static_cast<LRESULT>(s->firstChar);
    case EM_LINESCROLL:
        if (!Multiline(hwnd)) return FALSE;
        Scroll(hwnd, *s, SB_THUMBPOSITION, s->topLine + static_cast<int>(lParam));
        return TRUE;
    case EM_SCROLL: {
        if (!Multiline(hwnd)) return FALSE;
        const int before = s->topLine;
        Scroll(hwnd, *s, static_cast<int>(wParam), 0);
        return MAKELRESULT(static_cast<WORD>(s->topLine - before), TRUE);
    }
    case EM_SCROLLCARET:
        Refresh(hwnd, *s);
        return TRUE;
    case EM_SETMARGINS: {
        const int unit = std::max(1, s->widths['x'] / 2);
        if (wParam & EC_LEFTMARGIN)
            s->leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? unit : LOWORD(lParam);
        if (wParam & EC_RIGHTMARGIN)
            s->rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? unit : HIWORD(lParam);
        Refresh(hwnd, *s);
        return 0;
    }
    case EM_GETMARGINS:
        return MAKELRESULT(s->leftMargin, s->rightMargin);
    case EM_GETRECT:
        if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect(hwnd, *s);
        return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
        return 0;
    case EM_SETTABSTOPS:
        return TRUE;
    case EM_FMTLINES:
        return static_cast<LRESULT>(wParam);
    case EM_POSFROMCHAR: {
        if (static_cast<size_t>(wParam) > s->text.size()) return -1;
        const POINT p = PositionOf(hwnd, *s, static_cast<size_t>(wParam));
        return MAKELRESULT(p.x, p.y);
    }
    case EM_CHARFROMPOS: {
        const size_t pos = PositionAt(hwnd, *s, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        const std::vector<Line> lines = LinesOf(hwnd, *s, s->text);
        return MAKELRESULT(pos, LineOf(lines, pos));
    }
    case WM_ERASEBKGND:
        return 1; // WM_PAINT fills the client area
    case WM_PAINT:
        PaintWith(hwnd, Paint);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

[[maybe_unused]] const ATOM kEditClass =
    RegisterControlClass("Edit", EditProc, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM);

// ---- The clipboard ----------------------------------------------------------------------------

struct Clipboard {
    bool open = false;
    HWND owner = nullptr;
    bool hasText = false;
    std::string text;
};

Clipboard& TheClipboard() {
    static auto* clipboard = new Clipboard; // lives for the whole process
    return *clipboard;
}

} // namespace
} // namespace platform::ctl

using platform::ctl::TheClipboard;

extern "C" {

BOOL OpenClipboard(HWND owner) {
    auto& c = TheClipboard();
    if (c.open && c.owner != owner) return FALSE;
    c.open = true;
    c.owner = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    auto& c = TheClipboard();
    if (!c.open) return FALSE;
    c.open = false;
    c.owner = nullptr;
    return TRUE;
}

BOOL EmptyClipboard() {
    auto& c = TheClipboard();
    if (!c.open) return FALSE;
    c.hasText = false;
    c.text.clear();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    auto& c = TheClipboard();
    if (!c.open || format != CF_TEXT || !data) return nullptr;
    c.text = static_cast<const char*>(data);
    c.hasText = true;
    return reinterpret_cast<HANDLE>(const_cast<char*>(c.text.c_str()));
}

HANDLE GetClipboardData(UINT format) {
    auto& c = TheClipboard();
    if (!c.open || format != CF_TEXT || !c.hasText) return nullptr;
    return reinterpret_cast<HANDLE>(const_cast<char*>(c.text.c_str()));
}

BOOL IsClipboardFormatAvailable(UINT format) {
    return format == CF_TEXT && TheClipboard().hasText;
}
}
