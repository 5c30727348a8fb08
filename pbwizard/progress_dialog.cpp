// The progress window of a bulk run.
#include "pbwizard/progress_dialog.h"

#include <cstdio>

#include "pbwizard/bulk_dialog.h"
#include "pbwizard/library_texts.h"
#include "pbwizard/resource_ids.h"

// Runs a bulk generation from within its own modal loop: the first paint posts a command, and OnGo
// hands the window to the owner's GenerateAll. The Show and Report methods write to the status
// line and the log, and two of them keep the counts that the summary prints. ShowCompleted swaps
// Cancel for OK and sets m_bCompleted, which decides whether a closing command ends the dialog or
// not.
BEGIN_MESSAGE_MAP(CDWProgressDialog, CDialog)
ON_WM_PAINT()
ON_BN_CLICKED(IDC_PG_GO, OnGo)
END_MESSAGE_MAP()

CDWProgressDialog::CDWProgressDialog(CDWBulkDialog* owner)
    : CDialog(IDD_DW_PROGRESS, owner), m_pOwner(owner) {}

void CDWProgressDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDC_PG_LOG, m_log);
    DDX_Control(pDX, IDC_PG_STATUS, m_status);
}

BOOL CDWProgressDialog::OnInitDialog() {
    CenterWindow();
    CDialog::OnInitDialog();
    m_ok.ShowWindow(SW_HIDE);
    m_ok.EnableWindow(FALSE);
    return TRUE;
}

void CDWProgressDialog::OnPaint() {
    // Constructed on every paint, even when nothing is drawn: it validates the update region,
    // without which Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!m_bFirstPaint) return;
    // Cleared before the post, so that later repaints do not start a second run.
    m_bFirstPaint = 0;
    // The run starts once the window shows.
    PostMessage(WM_COMMAND, MAKEWPARAM(IDC_PG_GO, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, IDC_PG_GO)));
}

void CDWProgressDialog::OnGo() {
    if (m_pOwner) m_pOwner->GenerateAll(this);
}

void CDWProgressDialog::AppendToLog(const CString& text) {
    const int length = m_log.GetWindowTextLength();
    // With 120 characters in the log the selection starts at 120, behind the last one, so
    // ReplaceSel inserts instead of overwriting; its FALSE keeps the text out of the undo buffer.
    m_log.SetSel(length, 32767);
    m_log.ReplaceSel(text, FALSE);
}

void CDWProgressDialog::ShowCurrent(const CString& name) {
    m_status.SetWindowText(pbwizard::LibraryText(IDS_STATUS_CREATING) + " " + name);
}

void CDWProgressDialog::ReportCreated(const CString& name) {
    AppendToLog(pbwizard::LibraryText(IDS_LOG_CREATED) + " " + name + "\r\n");
    ++m_nCreated;
}

void CDWProgressDialog::ReportIgnored(const CString& name) {
    AppendToLog(pbwizard::LibraryText(IDS_LOG_IGNORED) + " " + name + "\r\n");
    ++m_nIgnored;
}

// Changes neither count, so such a table appears in the log but not in the summary's numbers.
void CDWProgressDialog::ReportNameTooLong(const CString& name) {
    AppendToLog(pbwizard::FormatLibraryText(IDS_LOG_NAME_TOO_LONG, static_cast<LPCTSTR>(name)) +
                "\r\n");
}

void CDWProgressDialog::ShowCompleted() {
    const CString completed = pbwizard::LibraryText(IDS_STATUS_COMPLETED) + " ";
    m_status.SetWindowText(completed);
    m_cancel.ShowWindow(SW_HIDE);
    m_cancel.EnableWindow(FALSE);
    m_ok.ShowWindow(SW_SHOW);
    m_ok.EnableWindow(TRUE);
    m_bCompleted = 1;
    char count[64];
    std::snprintf(count, sizeof count, pbwizard::LibraryText(IDS_CREATED_COUNT),
                  static_cast<int>(m_nCreated));
    CString summary = completed + " - " + count + "\r\n";
    if (m_nIgnored != 0) {
        std::snprintf(count, sizeof count, pbwizard::LibraryText(IDS_IGNORED_COUNT),
                      static_cast<int>(m_nIgnored));
        summary += CString(count) + "\r\n";
    }
    AppendToLog(summary);
    m_ok.SetFocus();
    SetDefID(IDOK);
}

void CDWProgressDialog::OnOK() {
    // An IDOK command that arrives before ShowCompleted is ignored.
    if (m_bCompleted) EndDialog(IDOK);
}

void CDWProgressDialog::OnCancel() {
    // Once the run is over, Escape and the close box close the window as OK does.
    if (m_bCompleted) {
        EndDialog(IDOK);
        return;
    }
    CString log;
    m_log.GetWindowText(log);
    m_log.SetWindowText(log + pbwizard::LibraryText(IDS_LOG_CANCELED));
    // The dialog is not ended here, because GenerateAll was given this window to report to; the
    // owner is only asked to stop.
    if (m_pOwner) m_pOwner->RequestStop();
}
