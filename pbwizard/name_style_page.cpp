// The wizard's name-and-style page.
#include "pbwizard/name_style_page.h"

#include "pbwizard/dialog_support.h"
#include "pbwizard/dw_entity.h"
#include "pbwizard/dw_form.h"
#include "pbwizard/property_access.h"
#include "pbwizard/resource_ids.h"

namespace {

constexpr int kMaximumNameLength = 40;
// Shorter than the 215 characters that ImportAndCompile keeps of a comment.
constexpr int kMaximumCommentLength = 200;

// A rectangle of four zeros stands for "no position stored yet".
bool IsEmptyRect(const RECT& r) {
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CDWNameStylePage, CDialog)
ON_EN_CHANGE(IDC_DW_NAME, OnNameChange)
ON_BN_CLICKED(IDC_DW_NEXT, OnNext)
ON_BN_CLICKED(IDC_DW_BACK, OnBack)
END_MESSAGE_MAP()

CDWNameStylePage::CDWNameStylePage(CDWWizard* wizard, CDWForm* model, int tableId,
                                   const char* prefix, CWnd* parent)
    : CDialog(IDD_DW_NAME_STYLE, parent), m_prefix(prefix ? prefix : ""), m_nTableId(tableId),
      m_pModel(model) {
    m_link.Init(wizard, IDD_DW_NAME_STYLE);
}

void CDWNameStylePage::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DW_NEXT, m_next);
    DDX_Control(pDX, IDC_DW_NAME, m_nameEdit);
    DDX_Text(pDX, IDC_DW_NAME, m_name);
    // A DDV check must directly follow the DDX call of its control, since a failure puts the focus
    // on the control exchanged last.
    DDV_MaxChars(pDX, m_name, kMaximumNameLength);
    DDX_Text(pDX, IDC_DW_COMMENT, m_comment);
    DDV_MaxChars(pDX, m_comment, kMaximumCommentLength);
    DDX_Radio(pDX, IDC_DW_FREEFORM, m_nStyle);
}

BOOL CDWNameStylePage::OnInitDialog() {
    SetHelpID(DW_HELP_ID);
    CDWWizard* wizard = m_link.GetWizard();
    // Only the first page shown is centred. Its rectangle is stored at once, and later pages are
    // moved to wherever the user left the one before.
    if (wizard->IsFirstShow()) {
        pbwizard::MoveWindowTo(this, pbwizard::DesktopCentre(this));
        wizard->StorePageRect(pbwizard::ScreenRect(this));
        wizard->ClearFirstShow();
    }
    const RECT stored = wizard->GetPageRect();
    if (!IsEmptyRect(stored))
        CDWPageLink::MoveToStoredRect(stored, pbwizard::ScreenRect(this), this);

    m_name = wizard->GetName();
    // A name already held by the wizard wins, so coming back to this page does not replace it with
    // the table's default.
    if (m_name.IsEmpty() && m_nTableId != 0) {
        CDWEntity* table =
            m_pModel ? m_pModel->FindEntity(static_cast<unsigned short>(m_nTableId)) : nullptr;
        if (!table) {
            // Ending the dialog during its initialization keeps it from being shown; the caller
            // sees only the code.
            EndDialog(DW_PAGE_NOT_CREATED);
            return TRUE;
        }
        auto physical = pbwizard::EntityProperty(table, "PHYSICAL_NAME");
        const char* name = pbwizard::TextOf(physical.get());
        // A prefix "d_" and a table "customer" give "d_customer"; a table without a physical name
        // gives the prefix alone.
        m_name = m_prefix + (name ? name : "");
        auto comment = pbwizard::EntityProperty(table, "pbt_cmnt");
        if (comment) m_comment = pbwizard::TextOrNumber(comment.get());
    }
    // The table's comment goes before the wizard's, but it is read only when the name was
    // defaulted as well.
    if (m_comment.IsEmpty()) m_comment = wizard->GetComment();
    m_nStyle = wizard->GetStyle();
    // The base call copies the members into the controls and attaches m_next, so the values must
    // be set before it and the button used after it.
    CDialog::OnInitDialog();
    m_next.EnableWindow(!m_name.IsEmpty());
    return TRUE;
}

void CDWNameStylePage::OnNameChange() {
    // Asks the control itself, because m_name is not refreshed until UpdateData runs.
    m_next.EnableWindow(m_nameEdit.GetWindowTextLength() > 0);
}

void CDWNameStylePage::OnNext() {
    CDWWizard* wizard = m_link.GetWizard();
    wizard->StorePageRect(pbwizard::ScreenRect(this));
    // False when a length check fails; MFC has then told the user, and the page stays open with
    // nothing handed to the wizard.
    if (!UpdateData(TRUE)) return;
    wizard->SetName(m_name);
    wizard->SetComment(m_comment);
    wizard->SetStyle(m_nStyle);
    EndDialog(DW_PAGE_NEXT);
}

void CDWNameStylePage::OnBack() {
    // Only the position is kept: without UpdateData, what was typed since the page opened is
    // dropped.
    m_link.GetWizard()->StorePageRect(pbwizard::ScreenRect(this));
    EndDialog(DW_PAGE_BACK);
}
