// The check list box over a row table.
#include "changemgr/check_list_box.h"

#include "changemgr/module_state.h"

BEGIN_MESSAGE_MAP(CCheckListBox, CListBox)
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CCheckListBox::CCheckListBox() = default;

CCheckListBox::~CCheckListBox() {
    if (m_hSettings) rtm_delete(m_hSettings);
}

void CCheckListBox::SetSource(HRTM table, int textColumn) {
    m_hSource = table;
    m_nTextColumn = textColumn;
    if (m_hSettings) rtm_delete(m_hSettings);
    m_hSettings = rtm_create("Check List Settings", 0, 3);
    rtm_col_add(m_hSettings, RTM_INT32, "Checked");
    rtm_col_add(m_hSettings, RTM_INT32, "Bold");
    rtm_col_add(m_hSettings, RTM_INT32, "Grayed");
    ResetContent();
    const UINT rows = table ? rtm_get_nrows(table) : 0;
    for (UINT r = 0; r < rows; ++r) {
        const HRTMROW settings = rtm_row_add(m_hSettings);
        for (int c = 0; c < 3; ++c)
            rtm_row_set(m_hSettings, settings, c, 0);
        const int line = AddString("");
        SetItemData(line, rtm_nth_row(table, r));
    }
}

int CCheckListBox::GetFlag(int line, const char* column) const {
    if (!m_hSettings || line < 0 || static_cast<UINT>(line) >= rtm_get_nrows(m_hSettings)) return 0;
    const int c = rtm_col_index(m_hSettings, column);
    const HRTMROW row = rtm_nth_row(m_hSettings, static_cast<UINT>(line));
    if (c < 0 || rtm_is_null(c, row)) return -1;
    return static_cast<int>(rtm_row_val(c, row));
}

void CCheckListBox::SetFlag(int line, const char* column, int value) {
    if (!m_hSettings || line < 0 || static_cast<UINT>(line) >= rtm_get_nrows(m_hSettings)) return;
    const int c = rtm_col_index(m_hSettings, column);
    if (c < 0) return;
    rtm_row_set(m_hSettings, rtm_nth_row(m_hSettings, static_cast<UINT>(line)), c, value);
    if (m_hWnd) Invalidate(FALSE);
}

CRect CCheckListBox::CheckBoxRect(int line) {
    CRect item;
    GetItemRect(line, &item);
    const int x = item.left + ScriptEditorApp().m_nHalfCharWidth;
    const int y = item.top + (item.Height() - 12) / 2;
    return CRect(x, y, x + 12, y + 12);
}

void CCheckListBox::Flip(int line) {
    if (line < 0 || line >= GetCount()) return;
    SetFlag(line, "Checked", GetFlag(line, "Checked") == 0 ? 1 : 0);
    CRect box = CheckBoxRect(line);
    InvalidateRect(&box, FALSE);
    if (CWnd* parent = GetParent()) parent->PostMessage(CM_CHECK_TOGGLED, GetDlgCtrlID(), line);
}

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    mis->itemHeight = static_cast<UINT>(ScriptEditorApp().m_nLineHeight);
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (static_cast<int>(dis->itemID) < 0) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    CScriptEditorApp& app = ScriptEditorApp();
    const int line = static_cast<int>(dis->itemID);
    const BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
    CRect rect(dis->rcItem);
    dc->FillSolidRect(&rect, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int x = rect.left + app.m_nHalfCharWidth;
    const int y = rect.top + (rect.Height() - 12) / 2;
    CRect box(x, y, x + 12, y + 12);
    dc->FillSolidRect(&box, RGB(255, 255, 255));
    dc->Draw3dRect(&box, RGB(0, 0, 0), RGB(0, 0, 0));
    if (GetFlag(line, "Checked") == 1) {
        CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(x + 2, y + 6);
        dc->LineTo(x + 5, y + 9);
        dc->LineTo(x + 10, y + 3);
        dc->SelectObject(old);
    }
    CString text;
    if (m_hSource && dis->itemData) {
        const RTM_VAL v = rtm_row_val(m_nTextColumn, static_cast<HRTMROW>(dis->itemData));
        if (v) text = reinterpret_cast<const char*>(v);
    }
    CFont* old = dc->SelectObject(GetFlag(line, "Bold") == 1 ? &app.m_fontBold : &app.m_fontNormal);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetFlag(line, "Grayed") == 1 ? ::GetSysColor(COLOR_GRAYTEXT)
                     : selected                   ? ::GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                  : ::GetSysColor(COLOR_WINDOWTEXT));
    CRect textRect(x + 12 + app.m_nHalfCharWidth, rect.top, rect.right, rect.bottom);
    dc->DrawText(text, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc->SelectObject(old);
}

void CCheckListBox::OnLButtonDown(UINT nFlags, CPoint point) {
    CListBox::OnLButtonDown(nFlags, point);
    for (int line = GetTopIndex(); line < GetCount(); ++line) {
        if (CheckBoxRect(line).PtInRect(point)) {
            Flip(line);
            break;
        }
    }
}

void CCheckListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_SPACE) {
        Flip(GetCaretIndex());
        return;
    }
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}
