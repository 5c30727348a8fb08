// The find sheet and its pages: filling the lists, the working choices, the button column.
#include "changemgr/filter_sheet.h"

#include <algorithm>

#include "changemgr/module_state.h"
#include "changemgr/resource_ids.h"
#include "objmodel/qvapi.h"

namespace {

// The pictures of the operation kinds (mask, image), by kind code.
UINT KindMask(int kind) {
    // Must cover the same kinds as KindImage, because CKindListBox::DrawItem combines the two
    // bitmaps into one picture. Modified has no case of its own and shares the default with
    // unknown codes.
    switch (kind) {
    case kKindExecutable:
        return IDB_OP_EXECUTABLE_MASK;
    case kKindCancelled:
        return IDB_OP_CANCELLED_MASK;
    case kKindCreate:
        return IDB_OP_CREATE_MASK;
    case kKindUpdate:
        return IDB_OP_UPDATE_MASK;
    case kKindDelete:
        return IDB_OP_DELETE_MASK;
    case kKindProhibited:
        return IDB_OP_PROHIBITED_MASK;
    case kKindGraphical:
        return IDB_OP_GRAPHICAL_MASK;
    default:
        return IDB_OP_MODIFIED_MASK;
    }
}

UINT KindImage(int kind) {
    switch (kind) {
    case kKindExecutable:
        return IDB_OP_EXECUTABLE;
    case kKindCancelled:
        return IDB_OP_CANCELLED;
    case kKindCreate:
        return IDB_OP_CREATE_TOP;
    case kKindUpdate:
        return IDB_OP_UPDATE_TOP;
    case kKindDelete:
        return IDB_OP_DELETE_TOP;
    case kKindProhibited:
        return IDB_OP_PROHIBITED;
    case kKindGraphical:
        return IDB_OP_GRAPHICAL_TOP;
    default:
        return IDB_OP_MODIFIED;
    }
}

// The width of a text in the normal font.
int NormalTextWidth(CWnd* window, const CString& text) {
    // The text is measured with the shared application font, which is selected out again before
    // the device context goes away.
    CClientDC dc(window);
    CFont* old = dc.SelectObject(&ScriptEditorApp().m_fontNormal);
    const int width = dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    return width;
}

} // namespace

// --- The page base
// --------------------------------------------------------------------------------
CFilterPage::CFilterPage(UINT templateId, UINT listId, const char* label,
                         CFilterCriterion* criterion)
    : CPropertyPage(templateId), m_nListId(listId), m_strLabel(label), m_pCriterion(criterion) {
    // The shared page code reaches the list through this pointer, so a derived page can put its
    // own list box in place, as COperationPage does with m_kinds.
    m_pList = &m_list;
}

// The page edits this copy. The criterion keeps its old choice until the sheet's Apply hands the
// working one back, which is why cancelling changes nothing.
void CFilterPage::LoadChoices() {
    m_working = m_pCriterion->GetChoice();
}

BOOL CFilterPage::HasChoice() const {
    return !m_working.values.empty();
}

// Passes the working choice along, so the object page follows edits that have not been applied
// yet.
BOOL CFilterPage::PassesObject(HQVOBJ object) const {
    return m_pCriterion->PassesObject(object, m_working);
}

// Empties the chosen values and names but leaves the negate flag as it is. The list may have no
// window yet, since a page's dialog is created when it is first shown; index -1 deselects all
// lines of a multiple-selection list. Deselecting by code sends no LBN_SELCHANGE, so the caller
// has to refresh the sheet.
void CFilterPage::Clear() {
    m_working.values.clear();
    m_working.names.clear();
    if (m_pList->m_hWnd) m_pList->SetSel(-1, FALSE);
}

void CFilterPage::EnableChoiceButtons() {
    if (!m_hWnd) return;
    for (UINT id : {UINT(IDC_CM_PAGE_CLEAR), UINT(IDC_CM_NEGATE)})
        if (CWnd* button = GetDlgItem(id)) button->EnableWindow(HasChoice());
}

BOOL CFilterPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // The list must be attached before FillList, which adds lines to it and selects the ones in
    // the working choice.
    if (!m_pList->m_hWnd) m_pList->SubclassDlgItem(m_nListId, this);
    if (CWnd* negate = GetDlgItem(IDC_CM_NEGATE))
        static_cast<CButton*>(negate)->SetCheck(m_working.negate ? 1 : 0);
    FillList();
    EnableChoiceButtons();
    return TRUE;
}

BOOL CFilterPage::OnSetActive() {
    const BOOL result = CPropertyPage::OnSetActive();
    // Runs after the base class has activated the page, so the sheet's buttons and tab labels are
    // brought up to date on each switch.
    if (m_pSheet) m_pSheet->UpdateButtons();
    return result;
}

BOOL CFilterPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == m_nListId && code == LBN_SELCHANGE) {
        // The selection is read into m_working first, because PageChanged makes the sheet and the
        // object page look at the working choices.
        ReadSelection();
        if (m_pSheet) m_pSheet->PageChanged(this, TellsOtherPages());
        return TRUE;
    }
    if (id == IDC_CM_PAGE_CLEAR && code == BN_CLICKED) {
        Clear();
        if (m_pSheet) m_pSheet->PageChanged(this, TellsOtherPages());
        return TRUE;
    }
    if (id == IDC_CM_NEGATE && code == BN_CLICKED) {
        // The box has already toggled itself when the click arrives, so its new state is simply
        // read. Negating changes which objects pass, hence the same notification as for a changed
        // selection.
        m_working.negate = static_cast<CButton*>(GetDlgItem(IDC_CM_NEGATE))->GetCheck() != 0;
        if (m_pSheet) m_pSheet->PageChanged(this, TellsOtherPages());
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// Rebuilds the choice from item data, not from line positions, so a value means the same whatever
// order the list shows. Testing for more than 0 also leaves out the negative error result of
// GetSel.
void CFilterPage::ReadSelection() {
    m_working.values.clear();
    for (int i = 0; i < m_pList->GetCount(); ++i)
        if (m_pList->GetSel(i) > 0) m_working.values.push_back(m_pList->GetItemData(i));
}

// Selects matching lines but deselects none, so it relies on FillList having just emptied and
// refilled the list.
void CFilterPage::SelectValues() {
    for (int i = 0; i < m_pList->GetCount(); ++i) {
        const uintptr_t value = m_pList->GetItemData(i);
        if (std::find(m_working.values.begin(), m_working.values.end(), value) !=
            m_working.values.end())
            m_pList->SetSel(i, TRUE);
    }
}

// A list box doesn't work out its own horizontal scroll range, so the widest text sets it. The
// texts are measured in the list's own font, as another font would give the wrong range.
void CFilterPage::FitExtent() {
    CClientDC dc(m_pList);
    CFont* old = dc.SelectObject(m_pList->GetFont());
    int widest = 0;
    for (int i = 0; i < m_pList->GetCount(); ++i) {
        CString text;
        m_pList->GetText(i, text);
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(text).cx));
    }
    dc.SelectObject(old);
    m_pList->SetHorizontalExtent(widest + 4);
}

void CFilterPage::ScrollToFirstSelected() {
    int first = -1;
    for (int i = 0; i < m_pList->GetCount() && first < 0; ++i)
        if (m_pList->GetSel(i) > 0) first = i;
    if (first < 0) return;
    CRect client;
    m_pList->GetClientRect(&client);
    // The lower bound of 1 prevents a division by zero or by a negative error value.
    const int height = std::max(1, m_pList->GetItemHeight(0));
    const int visible = client.Height() / height;
    // Scrolls only when the line lies below the visible part, and leaves up to two lines above it
    // as context. With 160 pixels of height, 16 per line and the top at 0, ten lines are visible:
    // a first selection at 12 sets the top to 10, while one at 5 leaves the list alone.
    if (first >= m_pList->GetTopIndex() + visible) m_pList->SetTopIndex(std::max(0, first - 2));
}

// --- Operation kinds
// ------------------------------------------------------------------------------
void CKindListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(ScriptEditorApp().m_nLineHeight);
}

void CKindListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // An owner-drawn list with no items still sends this message, with item -1, and then there is
    // no kind to draw.
    if (lpDrawItemStruct->itemID == static_cast<UINT>(-1)) return;
    CScriptEditorApp& app = ScriptEditorApp();
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rect(lpDrawItemStruct->rcItem);
    const BOOL selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const COLORREF background = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    dc->FillSolidRect(rect, background);
    // The kind comes from the item data that COperationPage::FillList sets, so a line without it
    // would get the wrong picture and name.
    const int kind = static_cast<int>(lpDrawItemStruct->itemData);
    const int x = rect.left + app.m_nHalfCharWidth + 2;
    const int y = rect.top + (rect.Height() - app.m_nIconHeight) / 2;
    CBitmap mask, image;
    // If either bitmap fails to load, the picture is left out and the name is still drawn at its
    // usual place.
    if (mask.LoadBitmap(KindMask(kind)) && image.LoadBitmap(KindImage(kind))) {
        CDC memory;
        memory.CreateCompatibleDC(dc);
        // The original bitmap is remembered here and selected back at the end, since mask and
        // image must not be in the memory context when they are destroyed.
        CBitmap* old = memory.SelectObject(&mask);
        dc->BitBlt(x, y, app.m_nIconWidth, app.m_nIconHeight, &memory, 0, 0, SRCCOPY);
        memory.SelectObject(&image);
        // The second copy combines the image, the mask already on screen and the selected brush,
        // so the brush has to carry the line's background colour to suit both selected and plain
        // lines. It is selected out again before it is destroyed.
        CBrush brush(background);
        CBrush* oldBrush = dc->SelectObject(&brush);
        dc->BitBlt(x, y, app.m_nIconWidth, app.m_nIconHeight, &memory, 0, 0, 0xE40748);
        dc->SelectObject(oldBrush);
        memory.SelectObject(old);
    }
    CFont* oldFont = dc->SelectObject(&app.m_fontNormal);
    // Transparent mode keeps the text from painting its own background box over the filled line.
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const CString name = OperationKindName(kind);
    CRect text(x + 14, rect.top, rect.right, rect.bottom);
    dc->DrawText(name, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc->SelectObject(oldFont);
    if (lpDrawItemStruct->itemState & ODS_FOCUS) dc->DrawFocusRect(rect);
}

COperationPage::COperationPage(CFilterCriterion* criterion)
    : CFilterPage(IDD_CM_PAGE_TYPE, IDC_CM_LIST_TYPE, "Type", criterion) {
    // Must happen before the dialog is created, because OnInitDialog attaches whatever list
    // m_pList points to.
    m_pList = &m_kinds;
}

void COperationPage::FillList() {
    m_kinds.ResetContent();
    // Each line carries its kind code as item data, which serves both DrawItem and the reading of
    // the selection.
    for (int kind : kOperationKindOrder) {
        const int line = m_kinds.AddString(OperationKindName(kind));
        m_kinds.SetItemData(line, static_cast<DWORD_PTR>(kind));
    }
    SelectValues();
}

// --- Classes
// --------------------------------------------------------------------------------------
CClassPage::CClassPage(CClassCriterion* criterion, HQVOBJ repository)
    : CFilterPage(IDD_CM_PAGE_CLASS, IDC_CM_LIST_CLASS, "Class", criterion),
      m_hRepository(repository) {}

void CClassPage::FillList() {
    m_list.ResetContent();
    for (unsigned short id : static_cast<CClassCriterion*>(m_pCriterion)->Offered()) {
        const char* name = QVDecode(m_hRepository, "Class", id);
        // AddString returns where the line was placed, and the id must go to that index, since a
        // sorting list may insert it anywhere. A class without a decoded name still gets a line,
        // with empty text.
        const int line = m_list.AddString(name ? name : "");
        m_list.SetItemData(line, id);
    }
    SelectValues();
    FitExtent();
}

// --- Subject areas
// --------------------------------------------------------------------------------
CSubjectAreaPage::CSubjectAreaPage(CSubjectAreaCriterion* criterion)
    : CFilterPage(IDD_CM_PAGE_SUBJECT_AREA, IDC_CM_LIST_SUBJECT_AREA, "Subject Area", criterion) {}

void CSubjectAreaPage::FillList() {
    m_list.ResetContent();
    auto* areas = static_cast<CSubjectAreaCriterion*>(m_pCriterion);
    for (int row = 0; row < areas->AreaCount(); ++row) {
        const int line = m_list.AddString(areas->AreaName(static_cast<size_t>(row)));
        // The row number is the stored value, which CSubjectAreaCriterion turns back into a handle
        // through AreaHandle.
        m_list.SetItemData(line, static_cast<DWORD_PTR>(row));
    }
    SelectValues();
    FitExtent();
}

// --- Objects
// --------------------------------------------------------------------------------------
CObjectPage::CObjectPage(CObjectCriterion* criterion)
    : CFilterPage(IDD_CM_PAGE_OBJECT, IDC_CM_LIST_OBJECT, "Object", criterion) {}

// Lists the offered objects that pass the working choices of all pages and trims this page's own
// choice to those still listed. The first call to Offered triggers the grouping by designation.
void CObjectPage::FillList() {
    m_list.ResetContent();
    // With objects A, B and C chosen and C's class excluded on the class page, only A and B are
    // kept. Choosing that class again lists C once more, but no longer selected.
    std::vector<uintptr_t> kept;
    for (HQVOBJ object : static_cast<CObjectCriterion*>(m_pCriterion)->Offered()) {
        if (m_pSheet && !m_pSheet->EveryPagePasses(object)) continue;
        char designation[128] = {};
        QVObjectDesignation(object, designation, sizeof designation, 0);
        const int line = m_list.AddString(designation);
        m_list.SetItemData(line, static_cast<DWORD_PTR>(object));
        if (std::find(m_working.values.begin(), m_working.values.end(), object) !=
            m_working.values.end())
            kept.push_back(object);
    }
    // Objects no longer offered leave the choice.
    m_working.values = kept;
    SelectValues();
    FitExtent();
    ScrollToFirstSelected();
    // The list now reflects the other pages, so OnSetActive need not fill it again until one of
    // them changes.
    m_bStale = FALSE;
}

// Refilling asks the object library about many objects, so it happens at once only while this page
// is on view; otherwise the work waits for OnSetActive, however many changes come in between.
void CObjectPage::OtherPageChanged() {
    if (m_hWnd && m_pSheet && m_pSheet->GetActivePage() == this)
        FillList();
    else
        m_bStale = TRUE;
}

BOOL CObjectPage::OnSetActive() {
    // The refill comes before the base call, because that call updates the sheet's buttons and tab
    // marks, which depend on the choice FillList may have trimmed.
    if (m_bStale && m_hWnd) FillList();
    return CFilterPage::OnSetActive();
}

// --- Property names
// -------------------------------------------------------------------------------
CPropertyNamePage::CPropertyNamePage(CPropertyCriterion* criterion)
    : CFilterPage(IDD_CM_PAGE_PROPERTY, IDC_CM_LIST_PROPERTY, "Property", criterion) {}

// Lines are identified by their text here, not by item data, so selection is restored by comparing
// names and SelectValues is not used.
void CPropertyNamePage::FillList() {
    m_list.ResetContent();
    for (const CString& name : static_cast<CPropertyCriterion*>(m_pCriterion)->Offered()) {
        const int line = m_list.AddString(name);
        if (std::find(m_working.names.begin(), m_working.names.end(), name) !=
            m_working.names.end())
            m_list.SetSel(line, TRUE);
    }
    FitExtent();
    ScrollToFirstSelected();
}

// Replaces the base version because the choice lies in names; the line's text is read back exactly
// as FillList added it.
void CPropertyNamePage::ReadSelection() {
    m_working.names.clear();
    for (int i = 0; i < m_list.GetCount(); ++i)
        if (m_list.GetSel(i) > 0) {
            CString name;
            m_list.GetText(i, name);
            m_working.names.push_back(name);
        }
}

// --- The sheet
// ------------------------------------------------------------------------------------
CScriptFilterSheet::CScriptFilterSheet(CScriptFilter* filter, HQVOBJ repository, CWnd* parent)
    : CPropertySheet(IDS_CM_FIND_CAPTION, parent), m_pFilter(filter) {
    // Makes one page for each criterion whose type is recognised, in the filter's order. The
    // dynamic casts choose the page class, so a new kind of criterion needs a branch here to
    // appear in the sheet.
    for (int i = 0; i < filter->GetCriterionCount(); ++i) {
        CFilterCriterion* criterion = filter->GetCriterion(i);
        CFilterPage* page = nullptr;
        if (auto* kinds = dynamic_cast<COperationCriterion*>(criterion))
            page = new COperationPage(kinds);
        else if (auto* classes = dynamic_cast<CClassCriterion*>(criterion))
            page = new CClassPage(classes, repository);
        else if (auto* areas = dynamic_cast<CSubjectAreaCriterion*>(criterion))
            page = new CSubjectAreaPage(areas);
        else if (auto* objects = dynamic_cast<CObjectCriterion*>(criterion))
            page = new CObjectPage(objects);
        else if (auto* names = dynamic_cast<CPropertyCriterion*>(criterion))
            page = new CPropertyNamePage(names);
        if (!page) continue;
        page->m_pSheet = this;
        // Taken before the page is appended, the index equals the page's tab position even if some
        // criterion was skipped; UpdateButtons uses it to label the right tab.
        page->m_nIndex = static_cast<int>(m_pages.size());
        page->m_strCaption = page->Label();
        // Loaded here rather than when the page opens, so pages the user has not visited still
        // take part in EveryPagePasses, the button states and Apply with their stored choice.
        page->LoadChoices();
        m_pages.push_back(page);
        AddPage(page);
    }
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The remembered page is used only if it still exists, as the number of pages depends on the
    // criteria.
    if (filter->m_nLastPage >= 0 && filter->m_nLastPage < static_cast<int>(m_pages.size()))
        m_psh.nStartPage = static_cast<UINT>(filter->m_nLastPage);
}

CScriptFilterSheet::~CScriptFilterSheet() {
    // The sheet owns its pages: they were created with new in the constructor, and AddPage takes
    // no ownership.
    for (CFilterPage* page : m_pages)
        delete page;
}

// Replaces the standard bottom buttons with a column to the right of the tabs. It measures the OK
// button and the tab control, widens the sheet, then creates six controls and sets their first
// state.
BOOL CScriptFilterSheet::OnInitDialog() {
    CPropertySheet::OnInitDialog();
    CWnd* ok = GetDlgItem(IDOK);
    // This size stands in if there is no OK button; the width gives the column's minimum and the
    // height is used for all six controls.
    CRect okRect(0, 0, 75, 23);
    if (ok) {
        ok->GetWindowRect(&okRect);
        ScreenToClient(&okRect);
    }
    for (UINT id : {UINT(IDOK), UINT(IDCANCEL), UINT(ID_APPLY_NOW)})
        if (CWnd* button = GetDlgItem(id)) button->ShowWindow(SW_HIDE);
    CRect page(0, 0, 0, 0);
    if (CPropertyPage* active = GetActivePage()) {
        active->GetWindowRect(&page);
        ScreenToClient(&page);
    }
    // The tab control's frame is the page's frame in the sheet.
    if (CTabCtrl* tabs = GetTabControl()) {
        CRect tabRect;
        tabs->GetWindowRect(&tabRect);
        ScreenToClient(&tabRect);
        page = CRect(tabRect.left, tabRect.top, tabRect.right, tabRect.bottom);
    }
    const int margin = std::max(4, static_cast<int>(page.left));
    // The column fits the longer of the OK button and the check box text, with a sixth added for
    // the box itself: a text of 120 pixels gives 140. The control's id also serves as its string
    // id, as it does for the other controls below.
    const int column = std::max(
        okRect.Width(), NormalTextWidth(this, LoadLibraryString(IDC_CM_HIDE_UNMATCHED)) * 7 / 6);
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    // SetWindowPos takes the outer size, so the border and caption are worked out here and added
    // to the wanted client size.
    const int frameX = window.Width() - client.Width(), frameY = window.Height() - client.Height();
    // With the page ending at 300, a margin of 6 and a column of 90, width is 402 and the client
    // area 408. The controls start at 306 and end at 396, leaving two margins on the right.
    const int width = page.right + column + 2 * margin;
    const int height = page.bottom + margin;
    SetWindowPos(nullptr, 0, 0, width + frameX + margin, height + frameY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const int x = page.right + 2 * margin - margin;
    int y = page.top;
    const int h = okRect.Height();
    // The order fixes the indexes in m_buttons, which other methods use directly: 0 find first, 1
    // find all, 2 clear all or close, 3 cancel, 4 hide unmatched, 5 select matched. Moving a row
    // means changing those uses too.
    const struct {
        UINT id;
        DWORD style;
        int gapAfter;
    } controls[] = {
        {IDC_CM_FIND_FIRST, BS_PUSHBUTTON, 4},       {IDC_CM_FIND_ALL, BS_PUSHBUTTON, 8},
        {IDC_CM_CLEAR_ALL, BS_PUSHBUTTON, 4},        {IDC_CM_SHEET_CANCEL, BS_PUSHBUTTON, 8},
        {IDC_CM_HIDE_UNMATCHED, BS_AUTOCHECKBOX, 0}, {IDC_CM_SELECT_MATCHED, BS_AUTOCHECKBOX, 0},
    };
    for (size_t i = 0; i < 6; ++i) {
        const CRect rect(x, y, x + column, y + h);
        m_buttons[i].Create(LoadLibraryString(controls[i].id),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | controls[i].style, rect, this,
                            controls[i].id);
        m_buttons[i].SetFont(&ScriptEditorApp().m_fontNormal);
        // With a height of 23 and a start at 10, the controls stand at 10, 37, 68, 95, 126 and
        // 149; the larger gaps of 8 set the groups apart.
        y += h + controls[i].gapAfter;
    }
    // The stored check marks are set before UpdateButtons, because that reads the hide box to
    // decide whether find first is enabled.
    m_buttons[4].SetCheck(m_pFilter->m_bHideUnmatched ? 1 : 0);
    m_buttons[5].SetCheck(m_pFilter->m_bSelectMatched ? 1 : 0);
    m_bClearAllShown = TRUE;
    UpdateButtons();
    return TRUE;
}

// Derives the button states and tab marks from the working choices. A page's OnSetActive calls it,
// so it can run before OnInitDialog has created the controls; hence the window check on each
// button.
void CScriptFilterSheet::UpdateButtons() {
    if (!m_hWnd) return;
    int chosen = 0;
    CTabCtrl* tabs = GetTabControl();
    for (CFilterPage* page : m_pages) {
        page->EnableChoiceButtons();
        const BOOL has = page->HasChoice();
        if (has) ++chosen;
        if (tabs) {
            CString label = page->Label();
            // A star marks the tabs whose page has a choice. The label is rebuilt from the plain
            // one each time, so stars don't pile up and vanish once the choice is cleared.
            if (has) label += "*";
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<char*>(static_cast<const char*>(label));
            tabs->SetItem(page->m_nIndex, &item);
        }
    }
    const BOOL hide = m_buttons[4].m_hWnd && m_buttons[4].GetCheck() != 0;
    // Find first needs a choice and is off while unmatched operations are to be hidden. With two
    // pages chosen and the hide box checked, only find all is enabled.
    if (m_buttons[0].m_hWnd) m_buttons[0].EnableWindow(chosen > 0 && !hide);
    if (m_buttons[1].m_hWnd) m_buttons[1].EnableWindow(chosen > 0);
    if (m_buttons[2].m_hWnd) {
        m_buttons[2].EnableWindow(TRUE);
        // The third button has two meanings, and this flag records the one its label shows, so
        // that OnCommand acts on what the user saw.
        m_bClearAllShown = chosen > 0;
        m_buttons[2].SetWindowText(
            LoadLibraryString(m_bClearAllShown ? IDS_CM_CLEAR_ALL : IDS_CM_CLOSE));
    }
}

// The other pages are told first, because a refilled object page may drop some of its choices, and
// the buttons must be set from what remains.
void CScriptFilterSheet::PageChanged(CFilterPage* page, BOOL tellOthers) {
    if (tellOthers)
        for (CFilterPage* other : m_pages)
            if (other != page) other->OtherPageChanged();
    UpdateButtons();
}

BOOL CScriptFilterSheet::EveryPagePasses(HQVOBJ object) const {
    for (const CFilterPage* page : m_pages)
        if (!page->PassesObject(object)) return FALSE;
    return TRUE;
}

// Hands each page's working choice to its criterion and stores the sheet's settings in the filter.
// It reads the active tab and the check boxes from their windows, so it must run before EndDialog.
void CScriptFilterSheet::Apply() {
    for (CFilterPage* page : m_pages) {
        CFilterChoice choice = page->Working();
        page->Criterion()->TakeChoices(choice);
    }
    m_pFilter->m_nLastPage = GetActiveIndex();
    m_pFilter->m_bHideUnmatched = m_buttons[4].GetCheck() != 0;
    m_pFilter->m_bSelectMatched = m_buttons[5].GetCheck() != 0;
}

BOOL CScriptFilterSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != BN_CLICKED) return CPropertySheet::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_CM_FIND_FIRST:
    case IDC_CM_FIND_ALL:
        Apply();
        // Both find buttons store the same choices and put the filter in force; only this flag
        // tells them apart for the caller.
        m_pFilter->m_bFindFirst = LOWORD(wParam) == IDC_CM_FIND_FIRST;
        m_pFilter->m_bInForce = TRUE;
        EndDialog(IDOK);
        return TRUE;
    case IDC_CM_CLEAR_ALL:
        if (m_bClearAllShown) {
            // While choices exist, the button empties the pages and the sheet stays open. The
            // criteria keep their stored choices until Apply. OtherPageChanged is called directly
            // instead of PageChanged, so the buttons are updated once after the loop and not per
            // page.
            for (CFilterPage* page : m_pages) {
                page->Clear();
                page->OtherPageChanged();
            }
            UpdateButtons();
            return TRUE;
        }
        // With nothing chosen the button closes the sheet. The empty choices are still applied,
        // which removes the stored ones, and the filter is taken out of force; the result is IDOK,
        // unlike cancelling.
        Apply();
        m_pFilter->m_bFindFirst = FALSE;
        m_pFilter->m_bInForce = FALSE;
        EndDialog(IDOK);
        return TRUE;
    case IDC_CM_SHEET_CANCEL:
        EndDialog(IDCANCEL);
        return TRUE;
    case IDC_CM_HIDE_UNMATCHED:
        // The automatic check box has toggled itself; only the state of find first depends on it
        // here. The filter gets the value in Apply.
        UpdateButtons();
        return TRUE;
    case IDC_CM_SELECT_MATCHED:
        return TRUE;
    default:
        return CPropertySheet::OnCommand(wParam, lParam);
    }
}
