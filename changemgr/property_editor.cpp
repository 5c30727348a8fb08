// The property editor: placement, text, the enabling of OK and resizing.
#include "changemgr/property_editor.h"

#include <cstdio>

#include "changemgr/module_state.h"
#include "changemgr/resource_ids.h"
#include "changemgr/script_frame.h"
#include "changemgr/utilities.h"

// A resizable dialog that edits one text and remembers where it stood. OnInitDialog measures the
// template's margins, fills the edit control and restores the stored position; OnSize then uses
// those margins to lay out the controls again. Both ways of closing store the position, but OK
// alone takes the edited text back into m_strText.
BEGIN_MESSAGE_MAP(CScriptPropertyEditor, CDialog)
ON_EN_CHANGE(IDC_CM_EDITOR_TEXT, OnTextChanged)
ON_WM_SIZE()
END_MESSAGE_MAP()

CScriptPropertyEditor::CScriptPropertyEditor(const CString& caption, const CString& text,
                                             CWnd* parent)
    : CDialog(IDD_CM_PROPERTY_EDITOR, parent), m_strCaption(caption), m_strText(text) {}

BOOL CScriptPropertyEditor::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    CWnd* edit = GetDlgItem(IDC_CM_EDITOR_TEXT);
    CRect client, editRect, okRect;
    GetClientRect(&client);
    edit->GetWindowRect(&editRect);
    ScreenToClient(&editRect);
    GetDlgItem(IDOK)->GetWindowRect(&okRect);
    ScreenToClient(&okRect);
    // The margins are taken from the untouched template layout, so this must come before the
    // stored placement resizes the dialog. A client width of 400 with the edit ending at 390 gives
    // a right margin of 10.
    m_nEditRight = client.right - editRect.right;
    m_nEditBottom = client.bottom - editRect.bottom;
    m_nButtonRight = client.right - okRect.left;
    m_bLaidOut = TRUE;
    edit->SetFont(&ScriptEditorApp().m_fontFixed);
    edit->SetWindowText(m_strText);
    // Setting the text is no change of the user's: OK waits for the first real one.
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    const CString position =
        AfxGetApp()->GetProfileString(CM_SETTINGS_SECTION, CM_KEY_EDITOR_POSITION, "");
    const std::vector<long> numbers = ParseNumberList(position);
    // With a missing or malformed setting the count differs from four and the dialog keeps its
    // template placement.
    if (numbers.size() == 4) {
        const CRect rect(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]),
                         static_cast<int>(numbers[2]), static_cast<int>(numbers[3]));
        if (IsValidPlacement(rect)) MoveWindow(rect);
    }
    return TRUE;
}

void CScriptPropertyEditor::OnTextChanged() {
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
}

void CScriptPropertyEditor::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // Size messages can arrive before OnInitDialog has measured the margins; they are ignored
    // until then.
    if (!m_bLaidOut) return;
    CWnd* edit = GetDlgItem(IDC_CM_EDITOR_TEXT);
    CRect editRect;
    edit->GetWindowRect(&editRect);
    ScreenToClient(&editRect);
    edit->MoveWindow(editRect.left, editRect.top, cx - m_nEditRight - editRect.left,
                     cy - m_nEditBottom - editRect.top);
    // Both buttons get the same left edge, measured from OK, and keep their own top and size.
    for (UINT id : {UINT(IDOK), UINT(IDCANCEL)}) {
        CWnd* button = GetDlgItem(id);
        CRect rect;
        button->GetWindowRect(&rect);
        ScreenToClient(&rect);
        button->MoveWindow(cx - m_nButtonRight, rect.top, rect.Width(), rect.Height());
    }
}

void CScriptPropertyEditor::WritePlacement() {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!::GetWindowPlacement(m_hWnd, &placement)) return;
    // The normal position is the restored rectangle, even while the window is maximized or
    // minimized.
    const RECT& r = placement.rcNormalPosition;
    char text[96];
    std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", static_cast<long>(r.left),
                  static_cast<long>(r.top), static_cast<long>(r.right),
                  static_cast<long>(r.bottom));
    AfxGetApp()->WriteProfileString(CM_SETTINGS_SECTION, CM_KEY_EDITOR_POSITION, text);
}

void CScriptPropertyEditor::OnOK() {
    // The control is read before the dialog is ended, so the caller finds the result in m_strText.
    GetDlgItem(IDC_CM_EDITOR_TEXT)->GetWindowText(m_strText);
    WritePlacement();
    EndDialog(IDOK);
}

void CScriptPropertyEditor::OnCancel() {
    WritePlacement();
    EndDialog(IDCANCEL);
}
