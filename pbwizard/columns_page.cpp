// The wizard's table-and-columns page.
#include "pbwizard/columns_page.h"

#include <memory>

#include "pbwizard/dialog_support.h"
#include "pbwizard/dw_entity.h"
#include "pbwizard/dw_form.h"
#include "pbwizard/library_texts.h"
#include "pbwizard/list_moves.h"
#include "pbwizard/orca_session.h"
#include "pbwizard/overwrite_dialog.h"
#include "pbwizard/pbwizard.h"
#include "pbwizard/property_access.h"
#include "pbwizard/resource_ids.h"
#include "pbwizard/style_writers.h"
#include "pbwizard/table_clause.h"

namespace {

// Runs the page on which the user picks a table and moves its columns between two list boxes, then
// generates a DataWindow from the chosen ones. FillAvailable has the table read its attributes,
// lists them with the attribute pointer as item data and collects the primary-key ids in m_keyIds.
// HasAllKeyColumns compares Selected with those ids, and OnOK hands Selected to the writer of the
// chosen style. The attributes belong to the entity and are deleted when it is filled again, so
// both lists must be empty before FillAvailable runs.
bool IsEmptyRect(const RECT& r) {
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

CString PhysicalName(CDWEntity* table) {
    auto name = pbwizard::EntityProperty(table, "PHYSICAL_NAME");
    const char* text = pbwizard::TextOf(name.get());
    // The text is copied into the CString before name releases the property it was read from.
    return text ? text : "";
}

} // namespace

// A double-click in a list runs the same handler as the single-item arrow of that list.
BEGIN_MESSAGE_MAP(CDWColumnsPage, CDialog)
ON_BN_CLICKED(IDC_DW_BACK, OnBack)
ON_CBN_SELCHANGE(IDC_DW_TABLE_COMBO, OnTableChange)
ON_BN_CLICKED(IDC_DW_ADD, OnAdd)
ON_BN_CLICKED(IDC_DW_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_DW_ADD_ALL, OnAddAll)
ON_BN_CLICKED(IDC_DW_REMOVE_ALL, OnRemoveAll)
ON_LBN_DBLCLK(IDC_DW_AVAILABLE_COLUMNS, OnAdd)
ON_LBN_DBLCLK(IDC_DW_SELECTED_COLUMNS, OnRemove)
ON_LBN_SELCHANGE(IDC_DW_AVAILABLE_COLUMNS, OnAvailableSelChange)
ON_LBN_SELCHANGE(IDC_DW_SELECTED_COLUMNS, OnSelectedSelChange)
END_MESSAGE_MAP()

CDWColumnsPage::CDWColumnsPage(CDWWizard* wizard, CDWForm* model, WORD release, int tableId,
                               CWnd* parent)
    : CDialog(IDD_DW_COLUMNS, parent), m_nTableId(tableId), m_pModel(model), m_nRelease(release) {
    m_link.Init(wizard, IDD_DW_COLUMNS);
}

CDWColumnsPage::~CDWColumnsPage() {
    EmptyKeyIds();
    m_savedNames.RemoveAll();
}

void CDWColumnsPage::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DW_COLUMN_NAME, m_columnName);
    DDX_Control(pDX, IDC_DW_TABLE_LABEL, m_tableLabel);
    DDX_Control(pDX, IDC_DW_TABLE_COMBO, m_tableCombo);
    DDX_Control(pDX, IDOK, m_finish);
    DDX_Control(pDX, IDC_DW_ADD_ALL, m_addAll);
    DDX_Control(pDX, IDC_DW_ADD, m_add);
    DDX_Control(pDX, IDC_DW_REMOVE_ALL, m_removeAll);
    DDX_Control(pDX, IDC_DW_REMOVE, m_remove);
    DDX_Control(pDX, IDC_DW_SELECTED_COLUMNS, m_selected);
    DDX_Control(pDX, IDC_DW_AVAILABLE_COLUMNS, m_available);
    DDX_CBString(pDX, IDC_DW_TABLE_COMBO, m_tableName);
}

// Deletes the ints that FillColumnList allocated, since CPtrList frees only its nodes.
// FillColumnList appends to the list it is given, so this has to run before each fill; otherwise
// keys of an earlier table would stay and HasAllKeyColumns would look for them among the new
// columns.
void CDWColumnsPage::EmptyKeyIds() {
    for (POSITION pos = m_keyIds.GetHeadPosition(); pos;)
        delete static_cast<int*>(m_keyIds.GetNext(pos));
    m_keyIds.RemoveAll();
}

BOOL CDWColumnsPage::OnInitDialog() {
    SetHelpID(DW_HELP_ID);
    CDialog::OnInitDialog();
    const RECT stored = m_link.GetWizard()->GetPageRect();
    // An all-zero rectangle counts as no stored position, and the dialog then stays where it was
    // created.
    if (!IsEmptyRect(stored))
        CDWPageLink::MoveToStoredRect(stored, pbwizard::ScreenRect(this), this);

    if (m_nTableId != 0) {
        m_tableCombo.ShowWindow(SW_HIDE);
        CDWEntity* table = CurrentTable();
        if (!table) {
            EndDialog(DW_PAGE_NOT_CREATED);
            return TRUE;
        }
        m_tableLabel.SetWindowText("Table: " + PhysicalName(table));
        EmptyKeyIds();
        FillAvailable(table);
    } else {
        m_pModel->FillEntityCombo(m_tableCombo.GetSafeHwnd());
        m_available.ResetContent();
        m_selected.ResetContent();
        // The combo box is filled only after CDialog::OnInitDialog has exchanged m_tableName, so
        // the table kept by OnBack is selected here by hand. With no kept name both lists start
        // empty.
        if (!m_tableName.IsEmpty()) {
            const int found = m_tableCombo.FindString(-1, m_tableName);
            if (found >= 0) {
                m_tableCombo.SetCurSel(found);
                EmptyKeyIds();
                FillAvailable(CurrentTable());
            }
        }
    }
    RemoveUntypedColumns(m_available.GetSafeHwnd());
    SetUpArrowButtons(this, m_addAll, m_add, m_removeAll, m_remove);
    UpdateButtons();
    return TRUE;
}

CDWEntity* CDWColumnsPage::CurrentTable() const {
    if (m_nTableId != 0)
        return m_pModel ? m_pModel->FindEntity(static_cast<unsigned short>(m_nTableId)) : nullptr;
    const int selected = m_tableCombo.GetCurSel();
    // GetCurSel gives CB_ERR, which is -1, while nothing is selected.
    if (selected < 0) return nullptr;
    return static_cast<CDWEntity*>(m_tableCombo.GetItemDataPtr(selected));
}

void CDWColumnsPage::FillAvailable(CDWEntity* table) {
    if (!table) return;
    table->FillColumnList(m_pModel->GetDiagramIndex(), m_available.GetSafeHwnd(), &m_keyIds);
    // Each remembered name moves the first item with exactly that text; a name the table does not
    // have is dropped. With A, B, C listed and B, C remembered, Available keeps A and Selected
    // receives B and C.
    for (POSITION pos = m_savedNames.GetHeadPosition(); pos;) {
        const CString name = m_savedNames.GetNext(pos);
        for (int i = 0; i < m_available.GetCount(); ++i) {
            CString text;
            m_available.GetText(i, text);
            if (text != name) continue;
            const DWORD_PTR data = m_available.GetItemData(i);
            const int added = m_selected.AddString(text);
            // AddString returns the position the item really got, which matters in a sorted list.
            // The attribute pointer moves along with the text, and the item leaves Available only
            // once it stands in Selected.
            if (added >= 0) {
                m_selected.SetItemData(added, data);
                m_available.DeleteString(static_cast<UINT>(i));
            }
            break;
        }
    }
    m_savedNames.RemoveAll();
}

void CDWColumnsPage::UpdateButtons() {
    pbwizard::UpdateTransferButtons(this, IDC_DW_AVAILABLE_COLUMNS, IDC_DW_SELECTED_COLUMNS);
}

void CDWColumnsPage::OnTableChange() {
    m_available.ResetContent();
    m_selected.ResetContent();
    m_available.SendMessage(WM_SETREDRAW, FALSE, 0);
    EmptyKeyIds();
    // Names remembered from another table must not pick columns that happen to be called the same
    // in this one.
    m_savedNames.RemoveAll();
    FillAvailable(CurrentTable());
    RemoveUntypedColumns(m_available.GetSafeHwnd());
    // WM_SETREDRAW with TRUE does not repaint what changed meanwhile, so each list is invalidated
    // and painted explicitly.
    for (CListBox* list : {&m_available, &m_selected}) {
        list->SendMessage(WM_SETREDRAW, TRUE, 0);
        list->Invalidate();
        list->UpdateWindow();
    }
    UpdateButtons();
}

void CDWColumnsPage::OnAdd() {
    MoveSelectedItems(m_available.GetSafeHwnd(), m_selected.GetSafeHwnd());
    UpdateButtons();
}

void CDWColumnsPage::OnRemove() {
    MoveSelectedItems(m_selected.GetSafeHwnd(), m_available.GetSafeHwnd());
    UpdateButtons();
}

void CDWColumnsPage::OnAddAll() {
    // The lists are passed in the opposite order from the MoveSelectedItems call in OnAdd.
    MoveAllItems(m_selected.GetSafeHwnd(), m_available.GetSafeHwnd());
    UpdateButtons();
}

void CDWColumnsPage::OnRemoveAll() {
    MoveAllItems(m_available.GetSafeHwnd(), m_selected.GetSafeHwnd());
    UpdateButtons();
}

void CDWColumnsPage::OnAvailableSelChange() {
    pbwizard::ShowSelectedName(this, IDC_DW_AVAILABLE_COLUMNS, IDC_DW_SELECTED_COLUMNS,
                               IDC_DW_COLUMN_NAME);
    UpdateButtons();
}

void CDWColumnsPage::OnSelectedSelChange() {
    pbwizard::ShowSelectedName(this, IDC_DW_SELECTED_COLUMNS, IDC_DW_AVAILABLE_COLUMNS,
                               IDC_DW_COLUMN_NAME);
    UpdateButtons();
}

BOOL CDWColumnsPage::HasAllKeyColumns() const {
    const int count = m_selected.GetCount();
    if (count <= 0) return FALSE;
    // Each key id needs a selected column with the same ID property. With keys 4 and 7 and
    // selected ids 4 and 9, key 4 is found, key 7 is not, and the result is FALSE. A table without
    // key columns passes as soon as one column is selected.
    for (POSITION pos = m_keyIds.GetHeadPosition(); pos;) {
        const int key = *static_cast<const int*>(m_keyIds.GetNext(pos));
        bool chosen = false;
        for (int i = 0; i < count && !chosen; ++i) {
            auto* column = static_cast<CAttribute*>(m_selected.GetItemDataPtr(i));
            auto id = pbwizard::OwnProperty(column, "ID");
            chosen = id && static_cast<int>(id->lVal) == key;
        }
        if (!chosen) return FALSE;
    }
    return TRUE;
}

void CDWColumnsPage::OnBack() {
    m_link.GetWizard()->StorePageRect(pbwizard::ScreenRect(this));
    pbwizard::ListTexts(m_selected.GetSafeHwnd(), &m_savedNames);
    // Copies the combo box's text into m_tableName, from which OnInitDialog selects the table when
    // the page opens again.
    UpdateData(TRUE);
    EndDialog(DW_PAGE_BACK);
}

void CDWColumnsPage::OnOK() {
    CDWWizard* wizard = m_link.GetWizard();
    const CString name = wizard->GetName();
    const CString comment = wizard->GetComment();
    const int style = wizard->GetStyle();
    const CString library = wizard->GetLibrary();
    const BOOL updatable = HasAllKeyColumns();
    CDWEntity* table = CurrentTable();

    int created = 0;
    {
        CWaitCursor wait;
        COrcaSession* session = GetOrcaSession(library, m_nRelease);
        if (!session || !table) {
            EndDialog(DW_PAGE_NOT_CREATED);
            return;
        }
        long size = 0;
        // Success here means that the library already holds an entry of this name. Any answer but
        // Yes ends the page without writing.
        if (GetDataWindowSize(library, name, &size, session)) {
            COverWriteDialog question(pbwizard::OverwriteQuestion(name, library), 0, this);
            if (question.DoModal() != IDC_OW_YES) {
                EndDialog(DW_PAGE_NOT_CREATED);
                return;
            }
        }
        std::unique_ptr<CDataWindowWriter> writer(CreateStyleWriter(
            style, library, name, comment, m_pModel, table, updatable, m_nRelease));
        if (!writer) {
            EndDialog(DW_PAGE_NOT_CREATED);
            return;
        }
        // The writer needs its columns before Compile and takes them from the list box, so the
        // dialog must still be open here.
        writer->SetColumnAttributes(m_selected.GetSafeHwnd());
        created = writer->Compile(session);
        const CString text = pbwizard::LibraryText(IDS_DATAWINDOW_WORD) + name +
                             pbwizard::LibraryText(created ? IDS_WAS_CREATED : IDS_WAS_NOT_CREATED);
        const CString caption =
            pbwizard::LibraryText(created ? IDS_SUCCESS_CAPTION : IDS_GENERATION_ERROR);
        MessageBox(text, caption, MB_ICONINFORMATION | MB_OK);
    }
    EndDialog(created ? IDOK : DW_PAGE_NOT_CREATED);
}
