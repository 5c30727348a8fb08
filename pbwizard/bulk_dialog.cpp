// The bulk generation dialog and its run.
#include "pbwizard/bulk_dialog.h"

#include <memory>

#include "pbwizard/dialog_support.h"
#include "pbwizard/dw_entity.h"
#include "pbwizard/dw_form.h"
#include "pbwizard/list_moves.h"
#include "pbwizard/orca_session.h"
#include "pbwizard/overwrite_dialog.h"
#include "pbwizard/progress_dialog.h"
#include "pbwizard/property_access.h"
#include "pbwizard/resource_ids.h"
#include "pbwizard/style_writers.h"
#include "pbwizard/table_clause.h"

// Lets the user pick tables and makes a DataWindow for each in a single run. The handlers move
// items between two list boxes whose item data are the table entities, then refresh the buttons.
// Finish copies the controls into the members and opens the progress dialog, which runs
// GenerateAll on this dialog's lists, so the dialog must stay open meanwhile. GenerateAll asks
// ShouldCreate whether to go on with a table and hands accepted ones to a style writer. A cancel
// or a failure sets m_bStop, which ends the loop; OnOK clears it.
BEGIN_MESSAGE_MAP(CDWBulkDialog, CDialog)
ON_BN_CLICKED(IDC_DW_ADD, OnAdd)
ON_BN_CLICKED(IDC_DW_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_DW_ADD_ALL, OnAddAll)
ON_BN_CLICKED(IDC_DW_REMOVE_ALL, OnRemoveAll)
ON_LBN_DBLCLK(IDC_DW_AVAILABLE_TABLES, OnAdd)
ON_LBN_DBLCLK(IDC_DW_SELECTED_TABLES, OnRemove)
ON_LBN_SELCHANGE(IDC_DW_AVAILABLE_TABLES, OnAvailableSelChange)
ON_LBN_SELCHANGE(IDC_DW_SELECTED_TABLES, OnSelectedSelChange)
END_MESSAGE_MAP()

CDWBulkDialog::CDWBulkDialog(const char* library, CDWForm* model, const char* prefix, WORD release,
                             CWnd* parent)
    : CDialog(IDD_DW_BULK, parent), m_prefix(prefix ? prefix : ""), m_pModel(model),
      m_library(library ? library : ""), m_nRelease(release) {
    // The limit DDV_MaxChars sets on the edit control restrains typing only, so a longer initial
    // prefix would be shown whole and then refused at Finish.
    if (m_prefix.GetLength() > PBWIZARD_MAX_PREFIX_LENGTH)
        m_prefix = m_prefix.Left(PBWIZARD_MAX_PREFIX_LENGTH);
}

void CDWBulkDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DW_TABLE_NAME, m_tableName);
    DDX_Control(pDX, IDC_DW_SCRATCH, m_scratch);
    DDX_Control(pDX, IDOK, m_finish);
    DDX_Control(pDX, IDC_DW_SELECTED_TABLES, m_selected);
    DDX_Control(pDX, IDC_DW_AVAILABLE_TABLES, m_available);
    DDX_Control(pDX, IDC_DW_ADD_ALL, m_addAll);
    DDX_Control(pDX, IDC_DW_ADD, m_add);
    DDX_Control(pDX, IDC_DW_REMOVE_ALL, m_removeAll);
    DDX_Control(pDX, IDC_DW_REMOVE, m_remove);
    DDX_Radio(pDX, IDC_DW_FREEFORM, m_nStyle);
    DDX_Text(pDX, IDC_DW_PREFIX, m_prefix);
    // The prefix goes back into the caller's buffer, which holds this many characters.
    DDV_MaxChars(pDX, m_prefix, PBWIZARD_MAX_PREFIX_LENGTH);
}

BOOL CDWBulkDialog::OnInitDialog() {
    SetHelpID(DW_HELP_ID);
    const CPoint centre = pbwizard::DesktopCentre(this);
    // The base call runs DoDataExchange, which attaches the list members to their windows; filling
    // the list and setting up the buttons must come after it.
    CDialog::OnInitDialog();
    pbwizard::MoveWindowTo(this, centre);
    if (m_pModel) m_pModel->FillEntityList(m_available.GetSafeHwnd());
    SetUpArrowButtons(this, m_addAll, m_add, m_removeAll, m_remove);
    UpdateButtons();
    return TRUE;
}

void CDWBulkDialog::UpdateButtons() {
    pbwizard::UpdateTransferButtons(this, IDC_DW_AVAILABLE_TABLES, IDC_DW_SELECTED_TABLES);
}

void CDWBulkDialog::OnAdd() {
    MoveSelectedItems(m_available.GetSafeHwnd(), m_selected.GetSafeHwnd());
    UpdateButtons();
}

void CDWBulkDialog::OnRemove() {
    MoveSelectedItems(m_selected.GetSafeHwnd(), m_available.GetSafeHwnd());
    UpdateButtons();
}

void CDWBulkDialog::OnAddAll() {
    // MoveAllItems is given the two lists in the opposite order to MoveSelectedItems in OnAdd, so
    // the one call cannot be turned into the other by changing the name alone.
    MoveAllItems(m_selected.GetSafeHwnd(), m_available.GetSafeHwnd());
    UpdateButtons();
}

void CDWBulkDialog::OnRemoveAll() {
    MoveAllItems(m_available.GetSafeHwnd(), m_selected.GetSafeHwnd());
    UpdateButtons();
}

void CDWBulkDialog::OnAvailableSelChange() {
    pbwizard::ShowSelectedName(this, IDC_DW_AVAILABLE_TABLES, IDC_DW_SELECTED_TABLES,
                               IDC_DW_TABLE_NAME);
    UpdateButtons();
}

void CDWBulkDialog::OnSelectedSelChange() {
    pbwizard::ShowSelectedName(this, IDC_DW_SELECTED_TABLES, IDC_DW_AVAILABLE_TABLES,
                               IDC_DW_TABLE_NAME);
    UpdateButtons();
}

void CDWBulkDialog::OnOK() {
    // A failed check, such as too long a prefix, has already been reported to the user; the dialog
    // just stays open.
    if (!UpdateData(TRUE)) return;
    {
        CDWProgressDialog progress(this);
        progress.DoModal();
    }
    // Without the reset the next Finish would find the flag still set, and the loop in GenerateAll
    // would not process a single table.
    if (m_bStop) {
        // A cancelled or stopped run returns to the selection.
        m_bStop = 0;
        return;
    }
    EndDialog(DW_BULK_RUN_ENDED);
}

int CDWBulkDialog::ShouldCreate(const CString& name, int* yesToAll, int* noToAll, CWnd* parent,
                                COrcaSession* session) {
    if (m_bStop) return 0;
    if (*yesToAll || *noToAll) return *noToAll ? 0 : 1;
    long size = 0;
    // No size means that there is no entry of this name to replace, so no question is needed.
    if (!GetDataWindowSize(m_library, name, &size, session)) return 1;
    COverWriteDialog question(pbwizard::OverwriteQuestion(name, m_library), 1, parent);
    switch (question.DoModal()) {
    case IDC_OW_YES:
        return 1;
    case IDC_OW_NO:
        return 0;
    case IDC_OW_YES_TO_ALL:
        *yesToAll = 1;
        return 1;
    case IDC_OW_NO_TO_ALL:
        *noToAll = 1;
        return 0;
    default:
        // Cancel lands here, as does any other way of closing the question; the flag ends the
        // whole run, not just this table.
        m_bStop = 1;
        *noToAll = 1;
        return 0;
    }
}

int CDWBulkDialog::GenerateAll(CDWProgressDialog* progress) {
    int yesToAll = 0;
    int noToAll = 0;
    int result = 0;
    {
        // The inner block ends before ShowCompleted, so the wait cursor is gone when the summary
        // appears.
        CWaitCursor wait;
        const int count = m_selected.GetCount();
        COrcaSession* session = GetOrcaSession(m_library, m_nRelease);
        for (int i = 0; session && i < count && !m_bStop; ++i) {
            // Set afresh for each table, so the value returned tells of the last one; a table the
            // user chose to skip counts as a success.
            result = 1;
            if (!pbwizard::DispatchPendingMessages()) m_bStop = 1;
            auto* table = static_cast<CDWEntity*>(m_selected.GetItemDataPtr(i));
            // The hidden work list holds one table's columns at a time; left uncleared, it would
            // pass the previous table's columns to the next writer.
            m_scratch.ResetContent();
            table->FillColumnList(m_pModel->GetDiagramIndex(), m_scratch.GetSafeHwnd(), nullptr);
            RemoveUntypedColumns(m_scratch.GetSafeHwnd());
            pbwizard::DispatchPendingMessages();

            auto physical = pbwizard::EntityProperty(table, "PHYSICAL_NAME");
            const char* physicalName = pbwizard::TextOf(physical.get());
            // Prefix "d_" and table "customer" give "d_customer"; without a physical name the
            // prefix alone is the name. A result of 63 characters still passes the test below, 64
            // does not.
            const CString name = m_prefix + (physicalName ? physicalName : "");
            if (name.GetLength() > DW_MAX_ENTRY_NAME_LENGTH) {
                // No library entry can have the name; a shortened one could hit another
                // table's DataWindow, so this one fails and the run stops.
                progress->ReportNameTooLong(name);
                m_bStop = 1;
                result = 0;
                break;
            }
            const int create = ShouldCreate(name, &yesToAll, &noToAll, progress, session);
            pbwizard::DispatchPendingMessages();
            // Messages dispatched just before may have called RequestStop, so the flag is tested
            // again here and once more before compiling.
            if (create && !m_bStop) {
                progress->ShowCurrent(name);
                auto commentValue = pbwizard::EntityProperty(table, "pbt_cmnt");
                const CString comment =
                    commentValue ? pbwizard::TextOrNumber(commentValue.get()) : CString();
                pbwizard::DispatchPendingMessages();
                std::unique_ptr<CDataWindowWriter> writer(CreateStyleWriter(
                    m_nStyle, m_library, name, comment, m_pModel, table, 1, m_nRelease));
                if (writer) {
                    pbwizard::DispatchPendingMessages();
                    if (!m_bStop) {
                        writer->SetColumnAttributes(m_scratch.GetSafeHwnd());
                        // The writer needs the column list before it compiles. A result of 0 sets
                        // m_bStop, so no later table can overwrite the failure in result.
                        result = writer->Compile(session);
                        if (result)
                            progress->ReportCreated(name);
                        else
                            m_bStop = 1;
                    }
                }
            } else if (!m_bStop) {
                progress->ReportIgnored(name);
            }
            pbwizard::DispatchPendingMessages();
        }
    }
    progress->ShowCompleted();
    return result;
}
