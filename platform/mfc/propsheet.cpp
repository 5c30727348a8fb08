// CPropertySheet and CPropertyPage; see propsheet.h.
#include "platform/mfc/propsheet.h"

#include <algorithm>
#include <cstring>

#include "platform/mfc/extension.h"
#include "platform/mfc/internal.h"
#include "platform/mfc/modulestate.h"
#include "platform/mfc/winapp.h"
#include "platform/win/codepage.h"
#include "platform/win/resource.h"
#include "platform/win/window.h"

// Runs a modal dialog whose pages are child dialogs behind a tab control. DoModal builds a bare
// template in memory and creates the window; WM_INITDIALOG leads to BuildSheet, which measures the
// pages' templates, lays out tabs and buttons, and shows the start page. From then on page changes
// go through ShowPage, which creates a page's window on first need and moves m_nActive only when
// the new page has accepted. OnKillActive, OnSetActive, OnApply and OnQueryCancel let a page
// refuse a step by returning FALSE. Page objects belong to the caller: the sheet holds pointers
// and destroys windows, not objects.
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

namespace {

constexpr UINT kTabControlId = 0x3020;
constexpr int kMargin = 7; // around the tab control and the buttons, pixels
constexpr int kButtonGap = 6;

// ---- Reading the header of a dialog template --------------------------------------------------

struct TemplateHeader {
    bool extended = false;
    // Offsets count from the first byte of the template, so that a copy of it can be patched in
    // place: LoadChildTemplate rewrites the style, BuildSheet zeroes the item count.
    size_t styleOffset = 0;
    size_t countOffset = 0;
    size_t end = 0; // where the first item (DWORD-aligned) would start
    std::string title;
};

// A bounds-checked cursor over template bytes. Word and Skip fail without moving when too little
// is left, so pos_ cannot pass size_.
class HeaderReader {
  public:
    HeaderReader(const BYTE* data, size_t size) : data_(data), size_(size) {}
    size_t pos() const { return pos_; }
    bool Word(WORD* v) {
        // The subtraction is unsigned and would wrap to a huge value if pos_ were beyond size_;
        // the second test covers that case.
        if (size_ - pos_ < 2 || pos_ > size_) return false;
        *v = static_cast<WORD>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool Skip(size_t n) {
        if (pos_ > size_ || size_ - pos_ < n) return false;
        pos_ += n;
        return true;
    }
    // A name or ordinal; its text (a name) goes to *text when asked for.
    bool NameOrOrdinal(std::string* text = nullptr) {
        WORD first;
        if (!Word(&first)) return false;
        // A zero first word means the field is absent: one word is consumed and *text keeps its
        // old value.
        if (first == 0) return true;
        // 0xFFFF announces an ordinal, held in the single word that follows; it has no text to
        // report.
        if (first == 0xFFFF) return Skip(2);
        std::u16string wide(1, static_cast<char16_t>(first));
        // The first word is already part of the name, so reading goes on from the second, up to
        // the terminating zero or the end of the data.
        for (WORD w; Word(&w) && w != 0;)
            wide.push_back(static_cast<char16_t>(w));
        if (text) *text = platform::WideToAnsi(wide);
        return true;
    }

  private:
    const BYTE* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Finds the offsets, title and end of either template format. The caller must supply at least 16
// bytes, because the style is copied without a bounds check; LoadChildTemplate's minimum of 18
// covers this.
bool ReadHeader(const BYTE* data, size_t size, TemplateHeader* out) {
    HeaderReader r(data, size);
    WORD version, signature;
    if (!r.Word(&version) || !r.Word(&signature)) return false;
    // An extended template opens with version 1 and signature 0xFFFF. In a classic one the same
    // four bytes are the style itself.
    out->extended = version == 1 && signature == 0xFFFF;
    DWORD style = 0;
    if (out->extended) {
        out->styleOffset = 12; // after the version, signature, help id and extended style
        out->countOffset = 16;
    } else {
        out->styleOffset = 0;
        out->countOffset = 8;
    }
    std::memcpy(&style, data + out->styleOffset, sizeof style);
    // Past the count and the position: to the menu.
    HeaderReader at(data, size);
    // Skips the item count (2 bytes) and x, y, cx, cy (8 bytes). The menu field therefore starts
    // at 8 + 10 = 18 in a classic template and at 16 + 10 = 26 in an extended one.
    if (!at.Skip(out->countOffset + 2 + 8)) return false;
    // The order is fixed by the format: menu, window class, title. Only the title is kept.
    if (!at.NameOrOrdinal() || !at.NameOrOrdinal() || !at.NameOrOrdinal(&out->title)) return false;
    if (style & DS_SETFONT) {
        // Font data exists only with DS_SETFONT: a point size (2 bytes), to which the extended
        // format adds weight, italic and character set (6 in all), then the face name.
        if (!at.Skip(out->extended ? 6 : 2) || !at.NameOrOrdinal()) return false;
    }
    // Items start on a multiple of four, so a header ending at 45 gives 48. The cap at size
    // matters for a template without items, whose data may stop before the padding.
    out->end = std::min(size, (at.pos() + 3) & ~static_cast<size_t>(3));
    return true;
}

// The styles a page loses and gains as a child of its sheet.
constexpr DWORD kPageLoses = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                             WS_MAXIMIZEBOX | WS_VISIBLE | WS_DISABLED | DS_MODALFRAME | DS_CENTER |
                             DS_SYSMODAL | DS_ABSALIGN;
// WS_VISIBLE is among the styles lost, so a new page stays hidden until ShowPage shows it.
// DS_CONTROL lets the keyboard move between the page's controls and those of the sheet.
constexpr DWORD kPageGains = WS_CHILD | DS_CONTROL;

// Answering FALSE leaves each message to the system's default dialog handling. It serves both the
// sheet's window and the measuring windows of BuildSheet.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// Appends UTF-16 text with its terminating zero. Null or empty text gives a lone zero, which a
// template reads as an absent field.
void AppendWide(std::vector<WORD>* out, const char* text) {
    for (const char16_t c : platform::AnsiToWide(text ? text : ""))
        out->push_back(static_cast<WORD>(c));
    out->push_back(0);
}

HWND MakeButton(HWND sheet, UINT id, const char* text, DWORD style, const CRect& rect, HFONT font) {
    const HWND button =
        ::CreateWindowExA(0, "Button", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, rect.left,
                          rect.top, rect.Width(), rect.Height(), sheet,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    if (button && font) ::SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return button;
}

} // namespace

// ---- CPropertyPage ------------------------------------------------------------------------------

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate) {
    // Without a caption id the caption stays empty, and the sheet later takes the template's title
    // instead.
    if (nIDCaption) m_strCaption.LoadString(nIDCaption);
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption)
    : CDialog(lpszTemplateName) {
    if (nIDCaption) m_strCaption.LoadString(nIDCaption);
}

CPropertyPage::~CPropertyPage() = default;

// Hands out a copy of the page's dialog resource with its style changed to that of a child. A copy
// is needed because resource data is not to be written to. False means there is no template name,
// no resource or an unreadable header.
bool CPropertyPage::LoadChildTemplate(std::vector<BYTE>* bytes, HINSTANCE* module,
                                      std::string* caption) {
    if (!m_lpszTemplateName) return false;
    *module = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    const HRSRC res = ::FindResourceA(*module, m_lpszTemplateName, RT_DIALOG);
    if (!res) return false;
    const auto* data = static_cast<const BYTE*>(::LockResource(::LoadResource(*module, res)));
    const DWORD size = ::SizeofResource(*module, res);
    TemplateHeader header;
    // The size test must come before ReadHeader, which reads the style unchecked. 18 bytes are the
    // fixed part of a classic header: 4 + 4 + 2 + 8.
    if (!data || size < 18 || !ReadHeader(data, size, &header)) return false;
    bytes->assign(data, data + size);
    DWORD style;
    std::memcpy(&style, bytes->data() + header.styleOffset, sizeof style);
    style = (style & ~kPageLoses) | kPageGains;
    std::memcpy(bytes->data() + header.styleOffset, &style, sizeof style);
    if (caption) *caption = header.title;
    return true;
}

bool CPropertyPage::CreatePage(CPropertySheet* sheet) {
    std::vector<BYTE> bytes;
    HINSTANCE module = nullptr;
    std::string caption;
    if (!LoadChildTemplate(&bytes, &module, &caption)) return false;
    // Reset for each new window, so the first OnSetActive after a creation skips UpdateData while
    // later ones refresh the controls.
    m_bFirstSetActive = TRUE;
    m_bModified = FALSE;
    return CreateFromTemplate(reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), sheet->m_hWnd,
                              module) != FALSE;
}

void CPropertyPage::SetModified(BOOL bChanged) {
    m_bModified = bChanged;
    // The flag is kept even if no sheet object is found for the parent window; only the update of
    // the Apply button is then left out.
    if (auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))))
        sheet->PageModified();
}

// Changes only the button's text. Its id remains IDCANCEL, so a press still runs
// CPropertySheet::OnCancel.
void CPropertyPage::CancelToClose() {
    if (const HWND sheet = ::GetParent(m_hWnd)) {
        ::SetDlgItemTextA(sheet, IDCANCEL, "Close");
        ::EnableWindow(::GetDlgItem(sheet, ID_APPLY_NOW), FALSE);
    }
}

// Called by ShowPage before the page becomes visible. FALSE keeps the previous page in place.
BOOL CPropertyPage::OnSetActive() {
    if (m_bFirstSetActive) {
        m_bFirstSetActive = FALSE;
        return TRUE;
    }
    return UpdateData(FALSE);
}

// Copies the controls into the members. A failed validation returns FALSE, which holds the user on
// this page and also stops OK and Apply.
BOOL CPropertyPage::OnKillActive() {
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() {
    OnCancel();
}

BOOL CPropertyPage::OnQueryCancel() {
    return TRUE;
}

// Does not end any dialog: a page is only a child, and closing is left to the sheet.
void CPropertyPage::OnOK() {
    m_bModified = FALSE;
}

void CPropertyPage::OnCancel() {}

// ---- CPropertySheet: pages ----------------------------------------------------------------------

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd) {
    m_strCaption.LoadString(nIDCaption);
    m_psh.nStartPage = iSelectPage;
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption ? pszCaption : ""), m_pParentWnd(pParentWnd) {
    m_psh.nStartPage = iSelectPage;
}

CPropertySheet::~CPropertySheet() {
    // The window is destroyed only while this object is still the one attached to the handle.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
    // Null and repeated pages are ignored. GetPageIndex relies on this, since it reports the first
    // match only.
    if (!pPage || std::find(m_pages.begin(), m_pages.end(), pPage) != m_pages.end()) return;
    m_pages.push_back(pPage);
    if (!m_hWnd) return;
    std::vector<BYTE> ignored;
    HINSTANCE module;
    std::string caption;
    // The template is loaded just for its title here. The page's window is not created until
    // ShowPage needs it.
    if (pPage->m_strCaption.IsEmpty() && pPage->LoadChildTemplate(&ignored, &module, &caption))
        pPage->m_strCaption = caption.c_str();
    m_tabCtrl.InsertItem(GetPageCount() - 1, pPage->m_strCaption);
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) {
    const int index = GetPageIndex(pPage);
    if (index >= 0) RemovePage(index);
}

void CPropertySheet::RemovePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return;
    CPropertyPage* page = m_pages[static_cast<size_t>(nPage)];
    if (m_hWnd && nPage == m_nActive && GetPageCount() > 1)
        ShowPage(nPage == 0 ? 1 : nPage - 1, false);
    // Only the window goes. The page object stays with the caller, and CreatePage can give it a
    // new window if it is added again.
    if (page->m_hWnd) page->DestroyWindow();
    m_pages.erase(m_pages.begin() + nPage);
    if (m_hWnd) m_tabCtrl.DeleteItem(nPage);
    if (m_nActive > nPage) --m_nActive;
    if (m_nActive == nPage) m_nActive = -1;
    if (m_hWnd && m_nActive >= 0) m_tabCtrl.SetCurSel(m_nActive);
}

int CPropertySheet::GetPageCount() const {
    return static_cast<int>(m_pages.size());
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
    const auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    return GetPage(GetActiveIndex());
}

int CPropertySheet::GetActiveIndex() const {
    // Without a window the answer is the page to start with. With one it can be -1 while no page
    // is shown, which GetPage turns into null.
    return m_hWnd ? m_nActive : static_cast<int>(m_psh.nStartPage);
}

BOOL CPropertySheet::SetActivePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
    if (!m_hWnd) {
        // Only remembered, and not checked with any page; BuildSheet shows it when the window is
        // made.
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    return ShowPage(nPage, true);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) {
    return SetActivePage(GetPageIndex(pPage));
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT) {
    m_strCaption = lpszText ? lpszText : "";
    if (m_hWnd) SetWindowText(m_strCaption);
}

CTabCtrl* CPropertySheet::GetTabControl() const {
    // Null until BuildSheet has created the control, so callers cannot use it before DoModal.
    return m_tabCtrl.m_hWnd ? &m_tabCtrl : nullptr;
}

void CPropertySheet::PlacePage(CPropertyPage* page) {
    // The page goes directly after the tab control in the window order, which the Tab key also
    // follows. m_rectPage is in the sheet's client coordinates and is set by BuildSheet.
    page->SetWindowPos(&m_tabCtrl, m_rectPage.left, m_rectPage.top, m_rectPage.Width(),
                       m_rectPage.Height(), SWP_NOACTIVATE);
}

// Steps run from asking the old page to creating, placing and activating the new one; only then
// does visibility change. A refusal at any step leaves m_nActive alone. askCurrent is false where
// the old page has already agreed or is not to be asked.
bool CPropertySheet::ShowPage(int nPage, bool askCurrent) {
    if (nPage < 0 || nPage >= GetPageCount()) return false;
    CPropertyPage* old = GetPage(m_nActive);
    CPropertyPage* page = m_pages[static_cast<size_t>(nPage)];
    // A current page that has lost its window falls through and is created again.
    if (old == page && page->m_hWnd) return true;
    if (askCurrent && old && old->m_hWnd && !old->OnKillActive()) {
        // After a click the control has already moved its selection, so it is put back to match
        // the page still shown. Setting the selection from code sends no TCN_SELCHANGE, so this
        // does not lead back here.
        m_tabCtrl.SetCurSel(m_nActive);
        return false;
    }
    if (!page->m_hWnd && !page->CreatePage(this)) {
        m_tabCtrl.SetCurSel(m_nActive);
        return false;
    }
    PlacePage(page);
    if (!page->OnSetActive()) {
        m_tabCtrl.SetCurSel(m_nActive);
        return false;
    }
    // The old page is hidden only now, so a new page that fails to open or refuses does not leave
    // the sheet blank.
    if (old && old->m_hWnd) old->ShowWindow(SW_HIDE);
    page->ShowWindow(SW_SHOW);
    m_nActive = nPage;
    m_tabCtrl.SetCurSel(nPage);
    return true;
}

// Enables Apply exactly when some page with a window is marked modified, so one page clearing its
// flag does not disable the button for another.
void CPropertySheet::PageModified() {
    bool any = false;
    for (CPropertyPage* page : m_pages)
        any = any || (page->m_hWnd && page->m_bModified);
    if (m_hWnd) ::EnableWindow(::GetDlgItem(m_hWnd, ID_APPLY_NOW), any);
}

// ---- CPropertySheet: the window ---------------------------------------------------------------

void CPropertySheet::BuildSheet() {
    // The system has given the sheet its template's font by now. The tab control and buttons are
    // not template items, so the font has to be sent to them.
    const auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    m_tabCtrl.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 0, 0), this, kTabControlId);
    if (font) m_tabCtrl.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    // The tabs, and the size of the largest page (each measured on its template without its
    // controls, so that no page code runs before the page is shown).
    CSize largest(0, 0);
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = m_pages[static_cast<size_t>(i)];
        std::vector<BYTE> bytes;
        HINSTANCE module = nullptr;
        std::string caption;
        if (page->LoadChildTemplate(&bytes, &module, &caption)) {
            if (page->m_strCaption.IsEmpty()) page->m_strCaption = caption.c_str();
            TemplateHeader header;
            // The result needs no test: LoadChildTemplate has already parsed these bytes, and its
            // style change leaves DS_SETFONT, and so the layout, as it was.
            ReadHeader(bytes.data(), bytes.size(), &header);
            // Cutting the items off and zeroing the count must go together, otherwise the system
            // would look for items past the end of the buffer.
            bytes.resize(std::min(bytes.size(), header.end));
            std::memset(bytes.data() + header.countOffset, 0, 2); // no controls
            if (const HWND probe = ::CreateDialogIndirectParamA(
                    module, reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), m_hWnd,
                    &PlainDialogProc, 0)) {
                RECT r;
                ::GetWindowRect(probe, &r);
                largest.cx = std::max(largest.cx, r.right - r.left);
                largest.cy = std::max(largest.cy, r.bottom - r.top);
                ::DestroyWindow(probe);
            }
        }
        // A page whose template cannot be loaded still gets a tab, which keeps tab indexes equal
        // to indexes in m_pages.
        m_tabCtrl.InsertItem(i, page->m_strCaption);
    }

    // The tab control around the page area, then the buttons in a row under it.
    CRect tab(0, 0, largest.cx, largest.cy);
    // Grows the page area to the whole control, which pushes the corner to negative values. From
    // (-4, -24) the next line shifts by (11, 31), putting the corner at (7, 7).
    m_tabCtrl.AdjustRect(TRUE, &tab);
    tab.OffsetRect(kMargin - tab.left, kMargin - tab.top);
    m_tabCtrl.MoveWindow(&tab);
    // The reverse calculation gives the area inside the tabs, where PlacePage puts each page.
    m_rectPage = tab;
    m_tabCtrl.AdjustRect(FALSE, &m_rectPage);

    // A button of 50 by 14 dialog units, turned into pixels by the sheet's own font.
    CRect unit(0, 0, 50, 14);
    ::MapDialogRect(m_hWnd, &unit);
    struct Button {
        UINT id;
        const char* text;
        bool shown;
    };
    const Button buttons[] = {{IDOK, "OK", true},
                              {IDCANCEL, "Cancel", true},
                              {ID_APPLY_NOW, "&Apply", !(m_psh.dwFlags & PSH_NOAPPLYNOW)},
                              {IDHELP, "Help", (m_psh.dwFlags & PSH_HASHELP) != 0}};
    int shown = 0;
    for (const Button& b : buttons)
        shown += b.shown ? 1 : 0;
    // Lines the row up with the tab control's right edge. With three buttons 75 wide and an edge
    // at 307, x is 307 - 225 - 12 = 70; the buttons start at 70, 151 and 232, and the last ends at
    // 307.
    int x = tab.right - shown * unit.Width() - (shown - 1) * kButtonGap;
    const int y = tab.bottom + kMargin;
    for (const Button& b : buttons) {
        if (!b.shown) continue;
        const HWND button =
            MakeButton(m_hWnd, b.id, b.text, b.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                       CRect(x, y, x + unit.Width(), y + unit.Height()), font);
        // Created before the first page is shown, so a page that calls SetModified while starting
        // up already finds the button.
        if (b.id == ID_APPLY_NOW) ::EnableWindow(button, FALSE);
        x += unit.Width() + kButtonGap;
    }

    // Client size first; the caption and frame are then added around it. Left and top become
    // negative, which is why width and height are used.
    CRect window(0, 0, tab.right + kMargin, y + unit.Height() + kMargin);
    ::AdjustWindowRectEx(&window, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    m_nActive = -1;
    // A start index past the last page becomes 0. If the chosen page cannot be shown, page 0 is
    // tried as well.
    const int start = static_cast<int>(m_psh.nStartPage) < GetPageCount()
                          ? static_cast<int>(m_psh.nStartPage)
                          : 0;
    if (!ShowPage(start, false) && start != 0) ShowPage(0, false);
}

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM) {
    // Building comes first so that an override of OnInitDialog finds the tabs, the buttons and the
    // start page in place.
    BuildSheet();
    return OnInitDialog();
}

BOOL CPropertySheet::OnInitDialog() {
    return TRUE;
}

// Returns the id given to EndDialog, or -1 when the sheet is already open, has no pages, cannot be
// created or loses its window during the loop.
int CPropertySheet::DoModal() {
    if (m_hWnd || m_pages.empty()) return -1;
    // The owner: the parent's top-level window, or the main window (and what is modal over it).
    HWND owner = AfxGetSafeHwnd(m_pParentWnd);
    const bool given = owner != nullptr;
    if (!given) owner = AfxGetSafeHwnd(AfxGetMainWnd());
    // A modal window has to disable a top-level window, so a child is exchanged for the ancestor
    // that contains it.
    while (owner && (static_cast<DWORD>(::GetWindowLongPtrA(owner, GWL_STYLE)) & WS_CHILD))
        owner = ::GetParent(owner);
    if (owner && !given) owner = ::GetLastActivePopup(owner);
    // An owner that was already disabled, for instance by an outer modal dialog, must not be
    // enabled when this one ends.
    const bool enableOwner = owner && ::IsWindowEnabled(owner);
    if (enableOwner) ::EnableWindow(owner, FALSE);

    // The sheet's own template: a captioned modal frame in the pages' usual font.
    m_template.assign(9, 0);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK;
    // The nine words are style (0, 1), extended style (2, 3), item count (4), x, y (5, 6) and cx,
    // cy (7, 8). The count stays zero because BuildSheet creates the controls.
    m_template[0] = LOWORD(style);
    m_template[1] = HIWORD(style);
    m_template[7] = 10; // resized once the pages are known
    m_template[8] = 10;
    m_template.push_back(0); // no menu
    m_template.push_back(0); // the dialog class
    AppendWide(&m_template, m_strCaption);
    // DS_SETFONT requires the point size and then the face name, right after the title.
    m_template.push_back(8);
    AppendWide(&m_template, "MS Sans Serif");

    m_nResult = IDCANCEL;
    // WM_INITDIALOG arrives before the creation call returns, so this object must be attached
    // during the call for BuildSheet to run. The hook is removed straight afterwards so that it
    // covers this window alone.
    afx::HookWindowCreate(this);
    const HWND hWnd = ::CreateDialogIndirectParamA(
        AfxGetResourceHandle(), reinterpret_cast<LPCDLGTEMPLATE>(m_template.data()), owner,
        &PlainDialogProc, 0);
    afx::UnhookWindowCreate();
    int result = -1;
    if (hWnd) {
        if (!m_hWnd) SubclassWindow(hWnd);
        platform::SetDialogTemplateName(hWnd, nullptr);
        const INT_PTR r = platform::RunModalDialog(hWnd);
        if (::IsWindow(hWnd)) result = static_cast<int>(r);
    }
    // The owner is enabled before the sheet is destroyed; otherwise Windows could not activate it
    // and might bring another program's window forward.
    if (enableOwner && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
    if (owner && hWnd && ::GetActiveWindow() == hWnd) ::SetActiveWindow(owner);
    // The pages' windows are children and go with the sheet's, while the page objects stay, so the
    // caller can still read their members.
    if (m_hWnd) DestroyWindow();
    m_nActive = -1;
    AfxLockTempMaps();
    AfxUnlockTempMaps();
    return result;
}

void CPropertySheet::EndDialog(int nEndID) {
    m_nResult = nEndID;
    if (m_hWnd) ::EndDialog(m_hWnd, nEndID);
}

// Stops at the first page that refuses; those before it stay applied. Pages that have no window
// are skipped.
void CPropertySheet::ApplyPages() {
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd && !page->OnApply()) return;
    PageModified();
}

void CPropertySheet::OnOK() {
    CPropertyPage* active = GetActivePage();
    // Only the page shown is asked: one left by a tab click or SetActivePage has already passed
    // OnKillActive.
    if (active && active->m_hWnd && !active->OnKillActive()) return;
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd && !page->OnApply()) return;
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
    // Two passes, so that a page refusing the cancel is heard before any page has been reset.
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd && !page->OnQueryCancel()) return;
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd) page->OnReset();
    EndDialog(IDCANCEL);
}

void CPropertySheet::PressButton(int nButton) {
    UINT id;
    switch (nButton) {
    case PSBTN_OK:
        id = IDOK;
        break;
    case PSBTN_CANCEL:
        id = IDCANCEL;
        break;
    case PSBTN_APPLYNOW:
        id = ID_APPLY_NOW;
        break;
    case PSBTN_HELP:
        id = IDHELP;
        break;
    default:
        return;
    }
    // Takes the same path as a click and finishes before returning. It also works for a button
    // that is not shown: lParam is then null, which OnCommand accepts.
    SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, static_cast<int>(id))));
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The sheet's map (and its owner's, the application's) first.
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Only a control's message carries a window in lParam. For menus and accelerators it is null
    // and the code is no button notification, so it is not tested.
    if (lParam && code != BN_CLICKED) return FALSE;
    switch (id) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    case ID_APPLY_NOW:
        // A refusal still counts as handled, and no page is applied.
        if (CPropertyPage* active = GetActivePage();
            active && active->m_hWnd && !active->OnKillActive())
            return TRUE;
        ApplyPages();
        return TRUE;
    case IDHELP:
        if (CPropertyPage* active = GetActivePage(); active && active->m_hWnd)
            active->SendMessage(WM_COMMANDHELP);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->hwndFrom == m_tabCtrl.m_hWnd) {
        if (header->code == TCN_SELCHANGING) {
            // The page shown must let go first.
            CPropertyPage* active = GetActivePage();
            const bool keep = active && active->m_hWnd && !active->OnKillActive();
            // TRUE tells the tab control to keep its present tab, in which case no TCN_SELCHANGE
            // follows.
            if (pResult) *pResult = keep ? TRUE : FALSE;
            return TRUE;
        }
        if (header->code == TCN_SELCHANGE) {
            // The old page agreed during TCN_SELCHANGING; asking again would run its data exchange
            // twice.
            ShowPage(m_tabCtrl.GetCurSel(), false);
            if (pResult) *pResult = 0;
            return TRUE;
        }
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CPropertySheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // As a dialog's: the sheet, its owner, the application.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI) return FALSE;
    // For a popup window GetParent gives the owner, so the command travels on to the window the
    // sheet was opened over.
    if (CWnd* owner = FromHandlePermanent(::GetParent(m_hWnd));
        owner && owner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Only ids from 0x8000 to 0xEFFF reach the application. IDOK (1) stops here, as does a system
    // command such as 0xF060.
    if (!(nID & 0x8000) || nID >= 0xF000) return FALSE;
    CWinThread* thread = AfxGetThread();
    return thread && thread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CPropertySheet::OnCommandHelp(WPARAM wParam, LPARAM lParam) {
    CPropertyPage* active = GetActivePage();
    return active && active->m_hWnd ? active->SendMessage(WM_COMMANDHELP, wParam, lParam) : FALSE;
}

// Only key presses for the sheet or its descendants count, and only with two pages or more.
BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
    // Ctrl+Tab and Ctrl+Page Down go to the next page, with Shift (or Page Up) to the one before.
    if (m_hWnd && pMsg && pMsg->message == WM_KEYDOWN && ::GetKeyState(VK_CONTROL) < 0 &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)) && GetPageCount() > 1) {
        int step = 0;
        if (pMsg->wParam == VK_TAB) step = ::GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
        if (pMsg->wParam == VK_NEXT) step = 1;
        if (pMsg->wParam == VK_PRIOR) step = -1;
        if (step) {
            const int count = GetPageCount();
            // Adding count keeps the value from going negative: of three pages, going back from 0
            // gives (0 - 1 + 3) % 3 = 2, and forward from 2 gives 6 % 3 = 0.
            ShowPage((m_nActive + step + count) % count, true);
            // The key is used up even if the page refuses to leave, so the focused control does
            // not see it.
            return TRUE;
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}
