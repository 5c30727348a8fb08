/*
 * Shows a row table as a grid in a modal dialog and lets the user move to other tables through a
 * list of them. Fill rebuilds the grid from a handle, and CellText turns each value into text by
 * its column's type. The top command replaces the view with a freshly built table list, and a
 * double click there opens the chosen table. The ownership flag travels with the handle: it is set
 * just while such a list is shown, and it decides what gets deleted.
 */
#include "uibase/rtm_viewer.h"

#include <cstdint>
#include <cstdlib>

#include "uibase/resource_ids.h"

namespace {

// The text of one cell by its column's type.
CString CellText(HRTM hRtm, int column, HRTMROW row) {
    CString text;
    const int type = rtm_col_type(hRtm, column);
    const RTM_VAL value = rtm_row_val(column, row);
    switch (type) {
    case RTM_INT16:
        text.Format("%d", static_cast<int>(value));
        break;
    case RTM_INT32:
        // The low 32 bits are read as signed, so 0xFFFFFFFF shows as -1.
        text.Format("%ld", static_cast<long>(static_cast<int32_t>(value)));
        break;
    case RTM_STRING:
        // The value is used as a pointer, so 0 and -1 must be ruled out before it is read.
        if (value && value != -1) text = reinterpret_cast<const char*>(value);
        break;
    case RTM_DATETIME:
        // A cell without a date reads as -1: it shows as an empty text.
        if (value && value != -1) {
            const auto* when = reinterpret_cast<const RTMDATETIME*>(value);
            text.Format("%d/%d/%d:%d:%d:%d", when->month, when->day, when->year, when->hour,
                        when->minute, when->second);
        }
        break;
    case -1:
        text = "[TERMINATOR]";
        break;
    default:
        break;
    }
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CHNRtmViewerDlg, CDialog)
ON_COMMAND(IDC_HN_RTM_TOP, OnTopRtm)
ON_NOTIFY(NM_DBLCLK, IDC_HN_RTM_LIST, OnDblclkList)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CHNRtmViewerDlg::CHNRtmViewerDlg(CWnd* pParent) : CDialog(IDD_HN_RTM_VIEWER, pParent) {}

void CHNRtmViewerDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HN_RTM_LIST, m_list);
}

BOOL CHNRtmViewerDlg::OnInitDialog() {
    // The base call runs the data exchange that attaches m_list to its control, so Fill has to
    // come after it.
    CDialog::OnInitDialog();
    Fill(m_hRtm);
    return TRUE;
}

void CHNRtmViewerDlg::Fill(HRTM hRtm) {
    m_hRtm = hRtm;
    m_list.DeleteAllItems();
    // Deleting column 0 shifts the others down, and the call fails once none are left, which ends
    // the loop.
    while (m_list.DeleteColumn(0)) {
    }
    const UINT rows = rtm_get_nrows(hRtm);
    const UINT columns = static_cast<UINT>(rtm_get_ncols(hRtm));
    for (UINT i = 0; i < columns; ++i)
        m_list.InsertColumn(static_cast<int>(i), rtm_col_name(hRtm, static_cast<int>(i)),
                            LVCFMT_LEFT, 100);
    for (UINT r = 0; r < rows; ++r) {
        const HRTMROW row = rtm_nth_row(hRtm, r);
        for (UINT k = 0; k < columns; ++k) {
            const CString text = CellText(hRtm, static_cast<int>(k), row);
            // Inserting the item creates the row, and the other columns can be set only once it
            // exists.
            if (k == 0)
                m_list.InsertItem(static_cast<int>(r), text);
            else
                m_list.SetItemText(static_cast<int>(r), static_cast<int>(k), text);
        }
    }
}

void CHNRtmViewerDlg::OnTopRtm() {
    // A list from an earlier press is deleted here, while a table passed in by the caller just
    // leaves the view.
    if (m_bOwnsRtm && m_hRtm) rtm_delete(m_hRtm);
    Fill(rtm_rtm_list());
    m_bOwnsRtm = 1;
}

void CHNRtmViewerDlg::OnDblclkList(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    // Rows stand for tables only while the table list is shown, so double clicks in an ordinary
    // table do nothing.
    if (!m_bOwnsRtm) return;
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    if (!pos) return;
    const int item = m_list.GetNextSelectedItem(pos);
    // The first column's text is read as the table's handle. Text that is not a number gives 0 and
    // is refused below, as is the list's own handle, which is about to be deleted.
    const HRTM chosen = static_cast<HRTM>(std::atoi(m_list.GetItemText(item, 0)));
    if (chosen == 0 || chosen == m_hRtm) return;
    rtm_delete(m_hRtm);
    Fill(chosen);
    // The opened table belongs to someone else, so closing the dialog must not delete it.
    m_bOwnsRtm = 0;
}

void CHNRtmViewerDlg::OnDestroy() {
    CDialog::OnDestroy();
    if (m_bOwnsRtm && m_hRtm) {
        rtm_delete(m_hRtm);
        m_hRtm = 0;
    }
}

void HNShowRtm(HRTM hRtm) {
    CHNRtmViewerDlg dialog;
    dialog.m_hRtm = hRtm;
    dialog.m_bOwnsRtm = 0;
    dialog.DoModal();
}
