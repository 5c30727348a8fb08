// The font dialog (ChooseFont): the face (cmb1, a simple combo box of the platform's faces as
// the flags filter them), the style (cmb2: Regular, Italic, Bold, Bold Italic), the size in
// points (cmb3: a raster face's sizes, the usual sizes of a scalable one), with CF_EFFECTS the
// effects (chx1 strikeout, chx2 underline) and the text colour (cmb4, the sixteen standard
// colours), a sample (stc5) drawn in the font and colour as they stand, and a line about the
// face (stc6). OK checks what was typed (a face and a style from the lists with
// CF_FORCEFONTEXIST, a number of points, within nSizeMin and nSizeMax with CF_LIMITSIZE),
// telling the user in a message box what is wrong, then fills the record.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/win/commdlg_internal.h"

namespace platform::cdlg {
namespace {

struct FaceInfo {
    std::string name;
    bool raster = false;
    BYTE pitchAndFamily = 0;
    std::vector<int> sizes; // points; a raster face's own sizes
};

constexpr const char* kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
constexpr int kScalableSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

struct NamedColour {
    const char* name;
    COLORREF colour;
};
constexpr NamedColour kColours[] = {
    {"Black", RGB(0, 0, 0)},       {"Maroon", RGB(128, 0, 0)},    {"Green", RGB(0, 128, 0)},
    {"Olive", RGB(128, 128, 0)},   {"Navy", RGB(0, 0, 128)},      {"Purple", RGB(128, 0, 128)},
    {"Teal", RGB(0, 128, 128)},    {"Gray", RGB(128, 128, 128)},  {"Silver", RGB(192, 192, 192)},
    {"Red", RGB(255, 0, 0)},       {"Lime", RGB(0, 255, 0)},      {"Yellow", RGB(255, 255, 0)},
    {"Blue", RGB(0, 0, 255)},      {"Fuchsia", RGB(255, 0, 255)}, {"Aqua", RGB(0, 255, 255)},
    {"White", RGB(255, 255, 255)},
};

struct FontDialog : DialogBase {
    CHOOSEFONTA* cf = nullptr;
    std::vector<FaceInfo> faces;
    HFONT sample = nullptr;
    int logPixels = 96;
};

// What the fields say, read leniently (for the sample and WM_CHOOSEFONT_GETLOGFONT) or checked.
struct Choice {
    const FaceInfo* face = nullptr;
    std::string faceName;
    int style = 0; // index into kStyles; -1 when the text names none
    int tenths = 0;
    bool sizeIsNumber = false;
    bool strikeOut = false, underline = false;
    COLORREF colour = 0;
};

// a * b / c rounded to the nearest whole number, halves away from zero.
int Scale(int a, int b, int c) {
    if (c == 0) return -1;
    const long long n = static_cast<long long>(a) * b;
    const long long q = (2 * (n < 0 ? -n : n) + (c < 0 ? -c : c)) / (2LL * (c < 0 ? -c : c));
    return static_cast<int>(((n < 0) != (c < 0)) ? -q : q);
}

int CALLBACK CollectFace(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM lParam) {
    auto* faces = reinterpret_cast<std::vector<FaceInfo>*>(lParam);
    FaceInfo f;
    f.name = lf->lfFaceName;
    f.raster = (type & RASTER_FONTTYPE) != 0;
    f.pitchAndFamily = lf->lfPitchAndFamily;
    faces->push_back(f);
    return 1;
}

int CALLBACK CollectSize(const LOGFONTA*, const TEXTMETRICA* tm, DWORD, LPARAM lParam) {
    auto* sizes = reinterpret_cast<std::vector<int>*>(lParam);
    const int points = Scale(tm->tmHeight - tm->tmInternalLeading, 72, 96);
    if (std::find(sizes->begin(), sizes->end(), points) == sizes->end()) sizes->push_back(points);
    return 1;
}

std::vector<FaceInfo> Faces(DWORD flags) {
    std::vector<FaceInfo> all, kept;
    EnumFontFamiliesA(nullptr, nullptr, CollectFace, reinterpret_cast<LPARAM>(&all));
    for (FaceInfo& f : all) {
        if (f.raster && (flags & (CF_TTONLY | CF_SCALABLEONLY))) continue;
        if ((flags & CF_FIXEDPITCHONLY) && (f.pitchAndFamily & 0x03) != FIXED_PITCH) continue;
        if (f.raster)
            EnumFontFamiliesA(nullptr, f.name.c_str(), CollectSize,
                              reinterpret_cast<LPARAM>(&f.sizes));
        else
            f.sizes.assign(std::begin(kScalableSizes), std::end(kScalableSizes));
        kept.push_back(f);
    }
    return kept;
}

bool SizeAllowed(const CHOOSEFONTA& cf, int points) {
    return !(cf.Flags & CF_LIMITSIZE) || (points >= cf.nSizeMin && points <= cf.nSizeMax);
}

// A size text in points, to tenths ("10", "10.5"); false when it is no positive number.
bool ParseTenths(const std::string& text, int* tenths) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    while (end && *end == ' ')
        ++end;
    if (!end || *end || !(value > 0) || value > 3276) return false;
    *tenths = static_cast<int>(std::lround(value * 10));
    return *tenths > 0;
}

Choice Read(HWND dialog, const FontDialog& d) {
    Choice c;
    c.faceName = ItemText(dialog, cmb1);
    for (const FaceInfo& f : d.faces)
        if (SameText(f.name, c.faceName)) c.face = &f;
    if (c.face) c.faceName = c.face->name;
    const std::string style = ItemText(dialog, cmb2);
    c.style = style.empty() ? 0 : -1;
    for (int i = 0; i < 4; ++i)
        if (SameText(style, kStyles[i])) c.style = i;
    c.sizeIsNumber = ParseTenths(ItemText(dialog, cmb3), &c.tenths);
    if (!c.sizeIsNumber) c.tenths = d.cf->iPointSize > 0 ? d.cf->iPointSize : 100;
    c.strikeOut = IsDlgButtonChecked(dialog, chx1) == BST_CHECKED;
    c.underline = IsDlgButtonChecked(dialog, chx2) == BST_CHECKED;
    c.colour = d.cf->rgbColors;
    if (const HWND colours = GetDlgItem(dialog, cmb4)) {
        const LRESULT at = SendMessageA(colours, CB_GETCURSEL, 0, 0);
        if (at >= 0) c.colour = static_cast<COLORREF>(SendMessageA(colours, CB_GETITEMDATA, at, 0));
    }
    return c;
}

LOGFONTA Describe(const Choice& c, const FontDialog& d) {
    LOGFONTA lf{};
    lf.lfHeight = -Scale(c.tenths, d.logPixels, 720);
    const int style = std::max(c.style, 0);
    lf.lfWeight = style >= 2 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style & 1) ? 1 : 0;
    const bool effects = (d.cf->Flags & CF_EFFECTS) != 0;
    lf.lfUnderline = effects && c.underline ? 1 : 0;
    lf.lfStrikeOut = effects && c.strikeOut ? 1 : 0;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = 3; // stroke precision, as the dialog describes every face it offers
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = c.face ? c.face->pitchAndFamily : 0;
    std::strncpy(lf.lfFaceName, c.faceName.c_str(), LF_FACESIZE - 1);
    return lf;
}

void ShowSample(HWND dialog, FontDialog& d) {
    const Choice c = Read(dialog, d);
    const LOGFONTA lf = Describe(c, d);
    const HFONT font = CreateFontIndirectA(&lf);
    SendDlgItemMessageA(dialog, stc5, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (d.sample) DeleteObject(d.sample);
    d.sample = font;
    if (const HWND sample = GetDlgItem(dialog, stc5)) InvalidateRect(sample, nullptr, TRUE);
    const char* about = !c.face ? ""
                        : c.face->raster
                            ? "This is a screen font. The closest matching font will be used "
                              "for printing."
                            : "This is a scalable font. The same font will be used on both your "
                              "printer and your screen.";
    SetDlgItemTextA(dialog, stc6, about);
}

void FillSizes(HWND dialog, const FontDialog& d, const FaceInfo* face) {
    const HWND sizes = GetDlgItem(dialog, cmb3);
    if (!sizes) return;
    const std::string typed = ItemText(dialog, cmb3);
    SendMessageA(sizes, CB_RESETCONTENT, 0, 0);
    if (face)
        for (int points : face->sizes)
            if (SizeAllowed(*d.cf, points)) {
                const std::string text = std::to_string(points);
                SendMessageA(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            }
    const LRESULT at = SendMessageA(sizes, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(typed.c_str()));
    if (at >= 0) SendMessageA(sizes, CB_SETCURSEL, at, 0);
    SetWindowTextA(sizes, typed.c_str());
}

void SelectText(HWND dialog, int id, const std::string& text) {
    const HWND combo = GetDlgItem(dialog, id);
    if (!combo) return;
    const LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0) SendMessageA(combo, CB_SETCURSEL, at, 0);
    SetWindowTextA(combo, text.c_str());
}

void Init(HWND dialog, FontDialog& d) {
    CHOOSEFONTA& cf = *d.cf;
    if (const HWND names = GetDlgItem(dialog, cmb1))
        for (const FaceInfo& f : d.faces)
            SendMessageA(names, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.name.c_str()));
    if (const HWND styles = GetDlgItem(dialog, cmb2))
        for (const char* style : kStyles)
            SendMessageA(styles, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style));
    if (const HWND colours = GetDlgItem(dialog, cmb4)) {
        LRESULT chosen = -1;
        for (const NamedColour& c : kColours) {
            const LRESULT at =
                SendMessageA(colours, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.name));
            SendMessageA(colours, CB_SETITEMDATA, at, static_cast<LPARAM>(c.colour));
            if (c.colour == (cf.rgbColors & 0xFFFFFF)) chosen = at;
        }
        if (chosen < 0) { // the caller's colour is kept as a line of its own
            chosen = SendMessageA(colours, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Custom"));
            SendMessageA(colours, CB_SETITEMDATA, chosen, static_cast<LPARAM>(cf.rgbColors));
        }
        SendMessageA(colours, CB_SETCURSEL, chosen, 0);
    }
    std::string face, style = kStyles[0];
    int points = 0;
    if ((cf.Flags & CF_INITTOLOGFONTSTRUCT) && cf.lpLogFont) {
        const LOGFONTA& lf = *cf.lpLogFont;
        face.assign(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
        style = kStyles[(lf.lfWeight >= FW_SEMIBOLD ? 2 : 0) + (lf.lfItalic ? 1 : 0)];
        if (lf.lfHeight < 0) {
            points = Scale(-lf.lfHeight, 72, d.logPixels);
        } else if (lf.lfHeight > 0) { // a cell height: without the internal leading
            const HDC dc = CreateCompatibleDC(nullptr);
            const HFONT font = CreateFontIndirectA(&lf);
            const HGDIOBJ old = SelectObject(dc, font);
            TEXTMETRICA tm{};
            GetTextMetricsA(dc, &tm);
            SelectObject(dc, old);
            DeleteObject(font);
            DeleteDC(dc);
            points = Scale(tm.tmHeight - tm.tmInternalLeading, 72, d.logPixels);
        }
        CheckDlgButton(dialog, chx1, lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, chx2, lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    }
    if ((cf.Flags & CF_USESTYLE) && cf.lpszStyle && *cf.lpszStyle)
        style.assign(cf.lpszStyle, strnlen(cf.lpszStyle, LF_FACESIZE));
    for (const FaceInfo& f : d.faces)
        if (SameText(f.name, face)) face = f.name;
    SelectText(dialog, cmb1, face);
    SelectText(dialog, cmb2, style);
    const FaceInfo* info = nullptr;
    for (const FaceInfo& f : d.faces)
        if (f.name == face) info = &f;
    SetDlgItemTextA(dialog, cmb3, points > 0 ? std::to_string(points).c_str() : "");
    FillSizes(dialog, d, info);
    if (!(cf.Flags & CF_EFFECTS))
        for (int id : {grp1, chx1, chx2, stc4, cmb4})
            HideItem(dialog, id);
    if (!(cf.Flags & CF_APPLY)) HideItem(dialog, psh3);
    if (!(cf.Flags & CF_SHOWHELP)) HideItem(dialog, pshHelp);
    ShowSample(dialog, d);
}

void Accept(HWND dialog, FontDialog& d) {
    CHOOSEFONTA& cf = *d.cf;
    const Choice c = Read(dialog, d);
    if (!c.face && (c.faceName.empty() || (cf.Flags & CF_FORCEFONTEXIST))) {
        Ask(dialog, "There is no font with that name.\nChoose a font from the list of fonts.",
            MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (c.style < 0 && (cf.Flags & CF_FORCEFONTEXIST)) {
        Ask(dialog, "This font style is not available.\nChoose a style from the list of styles.",
            MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!c.sizeIsNumber) {
        Ask(dialog, "Size must be a number.", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if ((cf.Flags & CF_LIMITSIZE) && (c.tenths < cf.nSizeMin * 10 || c.tenths > cf.nSizeMax * 10)) {
        Ask(dialog,
            "Size must be between " + std::to_string(cf.nSizeMin) + " and " +
                std::to_string(cf.nSizeMax) + " points.",
            MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (cf.lpLogFont) *cf.lpLogFont = Describe(c, d);
    cf.iPointSize = c.tenths;
    const int style = std::max(c.style, 0);
    cf.nFontType =
        static_cast<WORD>((style >= 2 ? BOLD_FONTTYPE : 0) | ((style & 1) ? ITALIC_FONTTYPE : 0) |
                          (style == 0 ? REGULAR_FONTTYPE : 0) |
                          ((cf.Flags & CF_SCREENFONTS) ? SCREEN_FONTTYPE : PRINTER_FONTTYPE));
    if (cf.Flags & CF_EFFECTS) cf.rgbColors = c.colour;
    if ((cf.Flags & CF_USESTYLE) && cf.lpszStyle)
        CopyBounded(cf.lpszStyle, LF_FACESIZE, kStyles[style]);
    EndDialog(dialog, TRUE);
}

INT_PTR CALLBACK FontProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* d = reinterpret_cast<FontDialog*>(lParam);
        Attach(dialog, d);
        Init(dialog, *d);
        return BeginDialog(dialog, d, wParam);
    }
    FontDialog* d = StateOf<FontDialog>(dialog);
    if (!d) return FALSE;
    if (HookTakes(dialog, message, wParam, lParam)) return TRUE;
    switch (message) {
    case WM_CHOOSEFONT_GETLOGFONT:
        if (lParam) *reinterpret_cast<LOGFONTA*>(lParam) = Describe(Read(dialog, *d), *d);
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, stc5)) {
            const HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, (d->cf->Flags & CF_EFFECTS) ? Read(dialog, *d).colour : 0);
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
        }
        return FALSE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDOK) {
            Accept(dialog, *d);
        } else if (id == IDCANCEL) {
            EndDialog(dialog, FALSE);
        } else if (id == pshHelp) {
            if (d->cf->hwndOwner)
                SendMessageA(d->cf->hwndOwner, RegisterWindowMessageA(HELPMSGSTRINGA),
                             reinterpret_cast<WPARAM>(dialog), d->record);
        } else if (id == cmb1 && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
            FillSizes(dialog, *d, Read(dialog, *d).face);
            ShowSample(dialog, *d);
        } else if (((id == cmb2 || id == cmb3) &&
                    (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) ||
                   (id == cmb4 && code == CBN_SELCHANGE) ||
                   ((id == chx1 || id == chx2) && code == BN_CLICKED)) {
            ShowSample(dialog, *d);
        } else {
            return FALSE;
        }
        return TRUE;
    }
    case WM_DESTROY:
        SendDlgItemMessageA(dialog, stc5, WM_SETFONT, 0, FALSE);
        if (d->sample) DeleteObject(d->sample);
        d->sample = nullptr;
        EndState(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

TemplateBuilder StandardTemplate() {
    TemplateBuilder t(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 13, 54, 264, 147, "Font");
    using B = TemplateBuilder;
    const DWORD v = WS_VISIBLE;
    const DWORD simple = v | WS_VSCROLL | WS_TABSTOP | CBS_SIMPLE | CBS_DISABLENOSCROLL |
                         CBS_AUTOHSCROLL | CBS_HASSTRINGS;
    t.Add(B::kStatic, "&Font:", stc1, v | SS_LEFT, 6, 3, 40, 9);
    t.Add(B::kComboBox, "", cmb1, simple | CBS_SORT, 6, 13, 94, 54);
    t.Add(B::kStatic, "Font st&yle:", stc2, v | SS_LEFT, 108, 3, 44, 9);
    t.Add(B::kComboBox, "", cmb2, simple, 108, 13, 64, 54);
    t.Add(B::kStatic, "&Size:", stc3, v | SS_LEFT, 179, 3, 30, 9);
    t.Add(B::kComboBox, "", cmb3, simple, 179, 13, 32, 54);
    t.Add(B::kButton, "OK", IDOK, v | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 218, 6, 40, 14);
    t.Add(B::kButton, "Cancel", IDCANCEL, v | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 218, 23, 40,
          14);
    t.Add(B::kButton, "&Apply", psh3, v | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 218, 40, 40, 14);
    t.Add(B::kButton, "&Help", pshHelp, v | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 218, 57, 40, 14);
    t.Add(B::kButton, "Effects", grp1, v | WS_GROUP | BS_GROUPBOX, 6, 72, 84, 34);
    t.Add(B::kButton, "Stri&keout", chx1, v | WS_TABSTOP | BS_AUTOCHECKBOX, 10, 82, 49, 10);
    t.Add(B::kButton, "&Underline", chx2, v | BS_AUTOCHECKBOX, 10, 94, 51, 10);
    t.Add(B::kStatic, "&Color:", stc4, v | SS_LEFT, 6, 110, 30, 9);
    t.Add(B::kComboBox, "", cmb4, v | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS,
          6, 120, 84, 100);
    t.Add(B::kButton, "Sample", grp2, v | WS_GROUP | BS_GROUPBOX, 98, 72, 160, 49);
    t.Add(B::kStatic, "AaBbYyZz", stc5, v | SS_CENTER | SS_NOPREFIX, 104, 86, 149, 30);
    t.Add(B::kStatic, "", stc6, v | SS_LEFT | SS_NOPREFIX, 98, 124, 160, 20);
    return t;
}

BOOL RunFontDialog(CHOOSEFONTA* cf) {
    if (!AcceptRecord(cf, cf && (cf->Flags & CF_ENABLEHOOK) && !cf->lpfnHook)) return FALSE;
    if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax < cf->nSizeMin) {
        SetError(CFERR_MAXLESSTHANMIN);
        return FALSE;
    }
    FontDialog d;
    d.cf = cf;
    d.record = reinterpret_cast<LPARAM>(cf);
    if (cf->Flags & CF_ENABLEHOOK) d.hook = cf->lpfnHook;
    if ((cf->Flags & CF_PRINTERFONTS) && cf->hDC) {
        const int dpi = GetDeviceCaps(cf->hDC, LOGPIXELSY);
        if (dpi > 0) d.logPixels = dpi;
    }
    if (cf->Flags & CF_BOTH) d.faces = Faces(cf->Flags);
    if (d.faces.empty()) {
        SetError(CFERR_NOFONTS);
        return FALSE;
    }
    TemplateChoice choice;
    choice.custom = (cf->Flags & (CF_ENABLETEMPLATE | CF_ENABLETEMPLATEHANDLE)) != 0;
    choice.byHandle = (cf->Flags & CF_ENABLETEMPLATEHANDLE) != 0;
    choice.instance = cf->hInstance;
    choice.name = cf->lpTemplateName;
    choice.handle = static_cast<HGLOBAL>(cf->hInstance);
    const INT_PTR result =
        Run(cf->hwndOwner, choice, StandardTemplate(), FORMATDLGORD31, FontProc, &d);
    return result == TRUE ? TRUE : FALSE;
}

} // namespace
} // namespace platform::cdlg

extern "C" BOOL ChooseFontA(LPCHOOSEFONTA record) {
    return platform::cdlg::RunFontDialog(record);
}
