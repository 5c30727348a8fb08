// The users dialog and its login list. Rules: users_dialog.h.
#include "repoui/users_dialog.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "objmodel/qvapi.h"
#include "platform/win/syscolors.h"
#include "repoui/qv_base_app.h"
#include "repoui/server_path.h"
#include "repoui/users_ids.h"
#include "uibase/ext_dc.h"
#include "uibase/trans_bmp.h"
#include "uibase/utility.h"

namespace {

// The longest user name the edit takes.
const int kUserNameMax = 30;

// A text cell of a row; null when the column is missing or the cell NULL.
const char* TextCell(HRTM table, HRTMROW row, const char* column) {
    if (!table || !row || !rtm_col_exists(table, column)) return nullptr;
    const int c = rtm_col_index(table, column);
    if (rtm_is_null(c, row)) return nullptr;
    return reinterpret_cast<const char*>(rtm_row_val(c, row));
}

uint32_t NumberCell(HRTM table, HRTMROW row, const char* column) {
    if (!table || !row || !rtm_col_exists(table, column)) return 0;
    const int c = rtm_col_index(table, column);
    return rtm_is_null(c, row) ? 0 : static_cast<uint32_t>(rtm_row_val(c, row));
}

} // namespace

// ---- CUserList ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CUserList, CListBox)

CUserList::CUserList() {
    CQVBaseApp* app = QVGetBaseApp();
    const HQVOBJ repository = app ? app->GetCurrentRepository() : 0;
    m_nOwnSession = repository ? QVSessionId(repository) : 0;
}

CUserList::~CUserList() {
    if (m_hWnd) DestroyWindow();
    if (m_hTable) rtm_delete(m_hTable);
}

void CUserList::Fill() {
    if (!m_hWnd) return;
    SendMessage(LB_RESETCONTENT, 0, 0);
    m_hCurrentRow = 0;
    CQVBaseApp* app = QVGetBaseApp();
    if (app && app->m_nLineHeight > 0) HNIntegralHeight(this, app->m_nLineHeight);
    for (UINT r = 0; m_hTable && r < rtm_get_nrows(m_hTable); ++r)
        SendMessage(LB_ADDSTRING, 0, static_cast<LPARAM>(rtm_nth_row(m_hTable, r)));
}

const char* CUserList::GetCurLoginName() {
    return m_hCurrentRow ? TextCell(m_hTable, m_hCurrentRow, "LoginName") : nullptr;
}

const char* CUserList::GetCurUserName() {
    // A missing or NULL cell and an empty name all mean: no user.
    const char* name = m_hCurrentRow ? TextCell(m_hTable, m_hCurrentRow, "UserName") : nullptr;
    return name && *name ? name : nullptr;
}

int CUserList::IsCurUserActive() {
    return m_hCurrentRow ? m_bCurrentActive : 0;
}

void CUserList::SetCurUserName(const char* name) {
    if (!m_hCurrentRow || !m_hTable) return;
    const char* stored = TextCell(m_hTable, m_hCurrentRow, "UserName");
    if (name && stored && std::strcmp(name, stored) == 0) return;
    const std::string copy = name ? name : "";
    rtm_row_set(m_hTable, m_hCurrentRow, rtm_col_index(m_hTable, "UserName"),
                reinterpret_cast<RTM_VAL>(copy.c_str()));
    if (!name) rtm_row_set(m_hTable, m_hCurrentRow, rtm_col_index(m_hTable, "UserId"), 0);
    if (m_hWnd) InvalidateRect(&m_rectCurrent, TRUE);
}

void CUserList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    const CQVBaseApp* app = QVGetBaseApp();
    if (lpMeasureItemStruct && app && app->m_nLineHeight > 0)
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(app->m_nLineHeight);
}

int CUserList::CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) {
    const char* column = m_bLoginColumn ? "LoginName" : "UserName";
    const char* a =
        TextCell(m_hTable, static_cast<HRTMROW>(lpCompareItemStruct->itemData1), column);
    const char* b =
        TextCell(m_hTable, static_cast<HRTMROW>(lpCompareItemStruct->itemData2), column);
    return strcasecmp(a ? a : "", b ? b : "");
}

void CUserList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct || !m_hTable || static_cast<int>(lpDrawItemStruct->itemID) < 0) return;
    const HRTMROW row = static_cast<HRTMROW>(lpDrawItemStruct->itemData);
    if (rtm_get_hrtm(row) != m_hTable) return;
    CHNExtDC dc(lpDrawItemStruct->hDC);
    dc.SetBkMode(TRANSPARENT);
    CRect client;
    GetClientRect(&client);
    const int width = client.Width() - 2;
    const int columnWidth = m_bLoginColumn ? width / 2 : width;
    const CRect item(lpDrawItemStruct->rcItem);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    CBrush fill(::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    CBrush* previous = dc.SelectObject(&fill);
    dc.PatBlt(item.left, item.top, item.Width(), item.Height(), PATCOPY);
    if (selected) {
        m_hCurrentRow = row;
        m_bCurrentActive = 0;
        m_rectCurrent = item;
    }
    dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    const UINT style = selected ? HN_TEXT_HIGHLIGHT : 0;
    const int unit = dc.GetTextExtent("X", 1).cx;
    int x = unit;
    if (m_bLoginColumn) {
        const char* login = TextCell(m_hTable, row, "LoginName");
        CRect text(item.left + unit, item.top, item.right, item.bottom);
        dc.ExtDrawText(login ? login : "", -1, &text, 0, style);
        x = columnWidth + unit;
    }
    // A long login name does not reach into the user column.
    dc.PatBlt(item.left + x - unit, item.top, item.right - (item.left + x - unit), item.Height(),
              PATCOPY);
    CQVBaseApp* app = QVGetBaseApp();
    if (m_bSessionGlyph && app) {
        const uint32_t session = NumberCell(m_hTable, row, "SessionId");
        if (session != 0) {
            CBitmap* padlock =
                session == m_nOwnSession ? &app->m_bmpLockedBySession : &app->m_bmpLockedByOther;
            if (padlock->GetSafeHandle())
                HNPaintMaskedBitmap(&dc, padlock, CPoint(item.left + x, item.top + 1));
            if (selected) m_bCurrentActive = 1;
        }
        x += app->m_nGlyphWidth;
    }
    const char* user = TextCell(m_hTable, row, "UserName");
    CRect text(item.left + x, item.top, item.right, item.bottom);
    dc.ExtDrawText(user ? user : "", -1, &text, 0, style);
    if (lpDrawItemStruct->itemAction == ODA_FOCUS && (lpDrawItemStruct->itemState & ODS_FOCUS))
        dc.DrawFocusRect(&item);
    dc.SelectObject(previous);
}

// ---- CUsersDlg ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CUsersDlg, CQVDialog)
ON_LBN_SELCHANGE(IDC_QVUSERS_LOGINS, OnLoginSelChange)
ON_LBN_DBLCLK(IDC_QVUSERS_LOGINS, OnAddRemove)
ON_BN_CLICKED(IDC_QVUSERS_ADD_REMOVE, OnAddRemove)
ON_EN_CHANGE(IDC_QVUSERS_NAME, OnNameChange)
ON_BN_CLICKED(IDOK, OnOK)
ON_BN_CLICKED(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CUsersDlg::CUsersDlg(CWnd* pParentWnd) : CQVDialog(IDD_QV_USERS, pParentWnd, 3) {
    m_loginList.m_bLoginColumn = 1;
    m_loginList.m_bSessionGlyph = 1;
    CString login, user;
    login.LoadString(IDS_QV_USERS_LOGIN_HEADING);
    user.LoadString(IDS_QV_USERS_USER_HEADING);
    m_headingBar.m_headings.Add(login);
    m_headingBar.m_headings.Add(user);
    m_headingBar.m_widths.Add(static_cast<DWORD>(-1));
    m_headingBar.m_widths.Add(static_cast<DWORD>(-1));
    m_headingBar.m_firstPictures.Add(nullptr);
    m_headingBar.m_firstPictures.Add(nullptr);
    m_headingBar.m_secondPictures.Add(nullptr);
    m_headingBar.m_secondPictures.Add(nullptr);
}

CUsersDlg::~CUsersDlg() = default;

BOOL CUsersDlg::OnInitDialog() {
    CQVDialog::OnInitDialog();
    m_headingBar.SubclassDlgItem(IDC_QVUSERS_HEADING, this);
    m_loginList.SubclassDlgItem(IDC_QVUSERS_LOGINS, this);
    m_headingBar.SetBody(&m_loginList);
    CQVBaseApp* app = QVGetBaseApp();
    CWnd* edit = GetDlgItem(IDC_QVUSERS_NAME);
    if (app && app->m_fontNormal.GetSafeHandle()) {
        m_loginList.SetFont(&app->m_fontNormal, TRUE);
        if (edit) edit->SetFont(&app->m_fontNormal, TRUE);
    }
    if (app && app->m_nLineHeight > 0)
        m_loginList.SendMessage(LB_SETITEMHEIGHT, 0, MAKELPARAM(app->m_nLineHeight, 0));
    m_loginList.Fill();
    const HQVOBJ repository = app ? app->GetCurrentRepository() : 0;
    const char* name = repository ? QVObjectName(repository) : nullptr;
    CString caption;
    AfxFormatString1(caption, IDS_QV_USERS_CAPTION, name ? name : "");
    SetWindowText(caption);
    if (edit) edit->SendMessage(EM_LIMITTEXT, kUserNameMax, 0);
    return TRUE;
}

void CUsersDlg::OnLoginSelChange() {
    CWnd* edit = GetDlgItem(IDC_QVUSERS_NAME);
    CWnd* button = GetDlgItem(IDC_QVUSERS_ADD_REMOVE);
    if (!edit || !button) return;
    // The selection is drawn before its row becomes the current one.
    m_loginList.UpdateWindow();
    edit->EnableWindow(TRUE);
    edit->SetFocus();
    button->EnableWindow(TRUE);
    CString label;
    if (const char* user = m_loginList.GetCurUserName()) {
        m_bRemoveMode = 1;
        edit->SetWindowText(user);
        label.LoadString(IDS_QV_USERS_REMOVE);
    } else {
        m_bRemoveMode = 0;
        const char* login = m_loginList.GetCurLoginName();
        edit->SetWindowText(login ? login : "");
        label.LoadString(IDS_QV_USERS_ADD);
    }
    button->SetWindowText(label);
}

void CUsersDlg::OnAddRemove() {
    CWnd* edit = GetDlgItem(IDC_QVUSERS_NAME);
    CWnd* button = GetDlgItem(IDC_QVUSERS_ADD_REMOVE);
    if (!edit || !button || !m_loginList.m_hCurrentRow) return;
    CString label;
    if (m_bRemoveMode) {
        if (m_loginList.IsCurUserActive()) {
            CString text;
            AfxFormatString1(text, IDS_QV_USERS_ACTIVE, m_loginList.GetCurUserName());
            AfxMessageBox(text, MB_ICONEXCLAMATION);
            return;
        }
        const char* login = m_loginList.GetCurLoginName();
        m_bRemoveMode = 0;
        m_loginList.SetCurUserName(nullptr);
        edit->SetWindowText(login ? login : "");
        label.LoadString(IDS_QV_USERS_ADD);
        button->SetWindowText(label);
        edit->SetFocus();
        return;
    }
    char text[kUserNameMax + 1] = {};
    edit->GetWindowText(text, sizeof text);
    if (!IsValidIdentifier(text)) {
        CString message;
        AfxFormatString1(message, IDS_QV_USERS_INVALID, text);
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        edit->SetFocus();
        return;
    }
    label.LoadString(IDS_QV_USERS_REMOVE);
    button->SetWindowText(label);
    m_bRemoveMode = 1;
    m_loginList.SetCurUserName(text);
    const int line = static_cast<int>(m_loginList.SendMessage(LB_GETCURSEL, 0, 0));
    const int count = static_cast<int>(m_loginList.SendMessage(LB_GETCOUNT, 0, 0));
    if (line >= 0 && line < count - 1) {
        m_loginList.SendMessage(LB_SETCURSEL, static_cast<WPARAM>(line + 1), 0);
        OnLoginSelChange();
    } else {
        m_loginList.SetFocus();
    }
}

void CUsersDlg::OnNameChange() {
    if (!m_bRemoveMode) return;
    CWnd* edit = GetDlgItem(IDC_QVUSERS_NAME);
    CWnd* button = GetDlgItem(IDC_QVUSERS_ADD_REMOVE);
    if (!edit || !button) return;
    char text[kUserNameMax + 1] = {};
    edit->GetWindowText(text, sizeof text);
    if (*text) {
        m_loginList.SetCurUserName(text);
        return;
    }
    CString label;
    label.LoadString(IDS_QV_USERS_ADD);
    button->SetWindowText(label);
    m_bRemoveMode = 0;
    m_loginList.SetCurUserName(nullptr);
}

void CUsersDlg::OnOK() {
    EndDialog(IDOK);
}

void CUsersDlg::OnCancel() {
    EndDialog(IDCANCEL);
}
