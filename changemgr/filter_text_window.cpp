// The filter text window: its placement, its lines and closing.
#include "changemgr/filter_text_window.h"

#include <algorithm>
#include <cstdio>

#include "changemgr/markup_text.h"
#include "changemgr/module_state.h"
#include "changemgr/resource_ids.h"
#include "changemgr/script_frame.h"
#include "changemgr/utilities.h"

// Keeps a small list window in step with the review window's criteria. Open creates the dialog,
// whose OnInitDialog restores the saved rectangle, takes over the list control and calls Refill;
// the frame calls Refill again after a confirmed find. Closing runs through the frame, which drops
// its pointer and then calls Close, and destroying the window ends in PostNcDestroy, which deletes
// the object.
BEGIN_MESSAGE_MAP(CFilterTextWnd, CDialog)
ON_WM_CLOSE()
ON_WM_SIZE()
END_MESSAGE_MAP()

void CFilterTextList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(ScriptEditorApp().m_nTextHeight);
}

void CFilterTextList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // The list box sends item -1 when it is empty, for example to show focus; there is no text to
    // fetch then.
    if (lpDrawItemStruct->itemID == static_cast<UINT>(-1)) return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rect(lpDrawItemStruct->rcItem);
    dc->FillSolidRect(rect, ::GetSysColor(COLOR_WINDOW));
    CString text;
    GetText(static_cast<int>(lpDrawItemStruct->itemID), text);
    CFont* old = dc->SelectObject(&ScriptEditorApp().m_fontNormal);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    DrawMarkupText(dc, text, &rect, rect.left + 2);
    dc->SelectObject(old);
}

CFilterTextWnd::CFilterTextWnd(CScriptFrame* frame) : m_pFrame(frame) {}

BOOL CFilterTextWnd::Open() {
    if (!Create(IDD_CM_FILTER_TEXT, m_pFrame)) {
        delete this;
        return FALSE;
    }
    // Shown without activation, so the review window keeps the keyboard.
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

BOOL CFilterTextWnd::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pFrame->PushHelpContext(CM_HELP_FILTER_TEXT);
    const CString position =
        AfxGetApp()->GetProfileString(CM_SETTINGS_SECTION, CM_KEY_FILTER_POSITION, "");
    const std::vector<long> numbers = ParseNumberList(position);
    // With no saved text or fewer than four numbers the window keeps the placement it was created
    // with.
    if (!position.IsEmpty() && numbers.size() >= 4) {
        // The order is left, top, right, bottom, as Close writes it: "10,20,310,220" gives a
        // window 300 wide and 200 high.
        const CRect rect(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]),
                         static_cast<int>(numbers[2]), static_cast<int>(numbers[3]));
        if (IsValidPlacement(rect)) MoveWindow(rect);
    }
    m_lines.SubclassDlgItem(IDC_CM_FILTER_TEXT_LIST, this);
    m_lines.SetFont(&ScriptEditorApp().m_fontNormal);
    FitIntegralHeight(this, ScriptEditorApp().m_nTextHeight);
    CRect client;
    GetClientRect(&client);
    // Size messages that came before the list was subclassed were skipped by OnSize, so the list
    // is fitted here once.
    m_lines.MoveWindow(client);
    Refill();
    return TRUE;
}

void CFilterTextWnd::Refill() {
    if (!m_lines.m_hWnd) return;
    m_lines.ResetContent();
    CScriptFilter* filter = m_pFrame->GetFilter();
    int widest = 0;
    CClientDC dc(&m_lines);
    CFont* old = dc.SelectObject(&ScriptEditorApp().m_fontNormal);
    for (int i = 0; filter && i < filter->GetCriterionCount(); ++i) {
        CString text;
        if (!filter->GetCriterion(i)->Describe(text)) continue;
        m_lines.AddString(text);
        widest = std::max(widest, DrawMarkupText(&dc, text, nullptr, 0));
    }
    dc.SelectObject(old);
    // DrawItem starts the text 2 pixels in, so the extra 4 leave 2 on the right: a widest line of
    // 310 gives 314.
    m_lines.SetHorizontalExtent(widest + 4);
}

void CFilterTextWnd::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    if (m_lines.m_hWnd) m_lines.MoveWindow(0, 0, cx, cy);
}

void CFilterTextWnd::Close() {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (::GetWindowPlacement(m_hWnd, &placement)) {
        // The normal rectangle is saved, so closing while minimized or maximized still records the
        // restored size.
        const RECT& r = placement.rcNormalPosition;
        char text[96];
        std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", static_cast<long>(r.left),
                      static_cast<long>(r.top), static_cast<long>(r.right),
                      static_cast<long>(r.bottom));
        AfxGetApp()->WriteProfileString(CM_SETTINGS_SECTION, CM_KEY_FILTER_POSITION, text);
    }
    m_pFrame->PopHelpContext();
    // Destruction reaches PostNcDestroy, which deletes this object; no member may be used after
    // this call.
    DestroyWindow();
}

void CFilterTextWnd::OnClose() {
    m_pFrame->FilterTextWindowClosing();
}

void CFilterTextWnd::OnCancel() {
    // Escape closes the window as its close box does.
    OnClose();
}

void CFilterTextWnd::PostNcDestroy() {
    delete this;
}
