// The form-information dialog, as a class and as a plain dialog procedure.
#include "formbuilder/form_info_dialog.h"

#include <cstring>
#include <string>

#include "formbuilder/builder_app.h"
#include "formbuilder/client_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/form_file_dialog.h"
#include "formbuilder/kadmo_settings.h"
#include "formbuilder/resource_ids.h"
#include "platform/win/module.h"

namespace {

// The window's own text, whole.
std::string WindowText(HWND window) {
    // A null window counts as length 0, so a control missing from the template reads as an empty
    // string, just like an empty field.
    const int length = window ? GetWindowTextLengthA(window) : 0;
    // The extra byte is room for the terminator that GetWindowTextA writes. A text of 5 characters
    // gets a 6-byte buffer, and the resize below cuts it back to 5.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    if (length > 0) GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(length > 0 ? length : 0));
    return text;
}

// Centred across the screen, a third of the free height from its top.
void CentreWindow(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // On a 1024 by 768 screen a dialog of 424 by 318 goes to x = 600 / 2 = 300 and y = 450 / 3 =
    // 150, which leaves twice as much room below it as above.
    SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 3, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// An empty name yields '\0', which is no digit, so the answer is false; OnOK reports the empty
// name itself before it asks.
bool StartsWithDigit(const CString& name) {
    const char first = name.IsEmpty() ? '\0' : name[0];
    return first >= '0' && first <= '9';
}

// The form of the plain dialog procedure's one dialog.
CFormDesc* g_pPlainDialogForm = nullptr;

} // namespace

// Only Browse needs an entry: CDialog already routes the OK button to the virtual OnOK, and Cancel
// to its own handler.
BEGIN_MESSAGE_MAP(CSpecifyFormInfoDlg, CDialog)
ON_BN_CLICKED(IDC_FI_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CSpecifyFormInfoDlg::CSpecifyFormInfoDlg() : CDialog(IDD_FORM_INFO, nullptr) {}

int CSpecifyFormInfoDlg::DoModal() {
    // The module state is switched before CDialog loads anything, so that IDD_FORM_INFO is looked
    // up in this library's resources and not in those of the calling program.
    AFX_MANAGE_STATE(FormBuilderModuleState());
    return CDialog::DoModal() == IDOK ? IDOK : IDCANCEL;
}

// Runs in both directions: UpdateData(TRUE) copies the fields into the members, UpdateData(FALSE)
// copies the members into the fields. All five go together, so a caller that changes one member
// must first have read the others.
void CSpecifyFormInfoDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FI_CONNECT, m_strConnect);
    DDX_Text(pDX, IDC_FI_DATABASE, m_strDatabase);
    DDX_Text(pDX, IDC_FI_FILE, m_strFilespec);
    DDX_Text(pDX, IDC_FI_CAPTION, m_strCaption);
    DDX_Text(pDX, IDC_FI_NAME, m_strFormName);
}

void CSpecifyFormInfoDlg::HideFileRow() {
    for (const int id : {IDC_FI_FILE_LABEL, IDC_FI_FILE, IDC_FI_BROWSE})
        if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
    // The group box moves to the Browse button's left edge and the Connect field's top; its
    // texts go with it, the buttons move left by as much, and the dialog shrinks by the move.
    CWnd* group = GetDlgItem(IDC_FI_GROUP);
    CWnd* browse = GetDlgItem(IDC_FI_BROWSE);
    CWnd* connect = GetDlgItem(IDC_FI_CONNECT);
    // Without these three there is nothing to measure by; the file row is hidden already and the
    // rest keeps its layout.
    if (!group || !browse || !connect) return;
    CRect groupRect;
    CRect browseRect;
    CRect connectRect;
    group->GetWindowRect(&groupRect);
    browse->GetWindowRect(&browseRect);
    connect->GetWindowRect(&connectRect);
    // All three rectangles are in screen coordinates, so their differences are plain distances.
    // With the group's left edge at 300 and that of Browse at 220, dx is 80, and taking 80 off the
    // group's position puts it where Browse stood.
    const int dx = groupRect.left - browseRect.left;
    const int dy = groupRect.top - connectRect.top;
    // Moves one item left by x and up by y, keeping its size. The rectangle is turned into client
    // coordinates first, because a child window is positioned relative to its parent.
    auto move = [this](int id, int x, int y) {
        CWnd* item = GetDlgItem(id);
        if (!item) return;
        CRect r;
        item->GetWindowRect(&r);
        ScreenToClient(&r);
        item->SetWindowPos(nullptr, r.left - x, r.top - y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    for (const int id : {IDC_FI_GROUP, IDC_FI_HEADING, IDC_FI_PROMPT})
        move(id, dx, dy);
    // The buttons pass 0 for y: they follow the narrower width but keep their height.
    for (const int id : {IDOK, IDCANCEL})
        move(id, dx, 0);
    CRect dialog;
    GetWindowRect(&dialog);
    SetWindowPos(nullptr, 0, 0, dialog.Width() - dx, dialog.Height() - dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSpecifyFormInfoDlg::CentreOnScreen() {
    CentreWindow(m_hWnd);
}

BOOL CSpecifyFormInfoDlg::OnInitDialog() {
    SetDlgItemText(IDC_FI_PROMPT, FormBuilderString(IDS_SPECIFY_FILE_FORM));
    CClntDesc* client = m_pFormDesc ? m_pFormDesc->GetClntDesc() : nullptr;
    // A missing descriptor or client leaves the dialog in file mode, with the prompt set above.
    if (client && client->CanGenerate()) {
        HideFileRow();
        m_bFileMode = 0;
        SetDlgItemText(IDC_FI_PROMPT, FormBuilderString(IDS_SPECIFY_CLIENT_FORM));
    }
    // Centring comes after HideFileRow, because it uses the dialog's final size.
    CentreOnScreen();
    // A remembered string replaces what the caller put in the member; an empty setting leaves the
    // caller's value as the default.
    const CString connect = ReadVisualBasicSetting(KADMO_CONNECT_KEY);
    if (!connect.IsEmpty()) m_strConnect = connect;
    const CString database = ReadVisualBasicSetting(KADMO_DATABASE_KEY);
    if (!database.IsEmpty()) m_strDatabase = database;
    // The base call copies the members into the fields, so it has to come after the settings are
    // read; earlier, the remembered strings would not show.
    CDialog::OnInitDialog();
    if (CWnd* field = GetDlgItem(IDC_FI_CONNECT)) field->SetFocus();
    return FALSE; // the focus is set
}

// Every early return leaves the dialog open and the descriptor unchanged, because the descriptor
// is filled only after the name and the file have been settled. The dialog is ended here directly,
// without the base class's OnOK.
void CSpecifyFormInfoDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    const CString caption = FormBuilderString(IDS_PARAMETER_ENTRY_ERROR);
    if (m_strFormName.IsEmpty()) {
        MessageBox(FormBuilderString(IDS_FORM_NAME_REQUIRED), caption, MB_OK);
        return;
    }
    if (StartsWithDigit(m_strFormName)) {
        MessageBox(FormBuilderString(IDS_FORM_NAME_DIGIT), caption, MB_OK);
        return;
    }
    // Copying from a C string leaves no '\0' inside the name; strchr would match one against the
    // terminator of the forbidden list.
    std::string name = static_cast<const char*>(m_strFormName);
    for (char& c : name)
        if (std::strchr(CFormDesc::GetForbiddenChars(), c)) c = '_';
    m_strFormName = name.c_str();

    if (m_bFileMode && m_strFilespec.IsEmpty()) {
        CString path;
        CString title;
        // Cancelling the save dialog returns to this one instead of closing it.
        if (!AskForFormFile(path, title, FormBuilderString(IDS_SAVE_FORM_FILE_AS), nullptr)) return;
        m_strFilespec = path;
        // Shows the chosen path and also the name with its replaced characters, since all fields
        // are rewritten.
        UpdateData(FALSE);
    }
    // With no descriptor set the two strings are still remembered and the dialog still ends with
    // IDOK.
    if (m_pFormDesc) {
        if (m_bFileMode) m_pFormDesc->SetFilespec(m_strFilespec);
        m_pFormDesc->SetFormName(m_strFormName);
        m_pFormDesc->SetDefaultConnectString(m_strConnect);
        m_pFormDesc->SetDefaultDatabaseString(m_strDatabase);
        m_pFormDesc->SetFormCaptionString(m_strCaption);
    }
    WriteVisualBasicSetting(KADMO_CONNECT_KEY, m_strConnect);
    WriteVisualBasicSetting(KADMO_DATABASE_KEY, m_strDatabase);
    EndDialog(IDOK);
}

void CSpecifyFormInfoDlg::OnBrowse() {
    CString path;
    CString title;
    if (!AskForFormFile(path, title, FormBuilderString(IDS_SAVE_FORM_FILE_AS), nullptr)) return;
    // Reads in what the user has typed so far; otherwise the UpdateData(FALSE) below would
    // overwrite the other fields with older member values.
    UpdateData(TRUE);
    m_strFilespec = path;
    UpdateData(FALSE);
}

// A plain procedure has no object to hold its state, so WM_INITDIALOG stores the descriptor in
// g_pPlainDialogForm and OK takes it from there. A null descriptor is accepted: the input is then
// checked and remembered, but filled in nowhere.
extern "C" INT_PTR WINAPI SpecifyFormInfoDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
    AFX_MANAGE_STATE(FormBuilderModuleState());
    switch (message) {
    case WM_INITDIALOG: {
        g_pPlainDialogForm = reinterpret_cast<CFormDesc*>(lParam);
        CentreWindow(dialog);
        const CString connect = ReadVisualBasicSetting(KADMO_CONNECT_KEY);
        if (!connect.IsEmpty()) SetDlgItemTextA(dialog, IDC_FI_CONNECT, connect);
        const CString database = ReadVisualBasicSetting(KADMO_DATABASE_KEY);
        if (!database.IsEmpty()) SetDlgItemTextA(dialog, IDC_FI_DATABASE, database);
        SetFocus(GetDlgItem(dialog, IDC_FI_CONNECT));
        // FALSE keeps Windows from moving the focus away from the Connect field set above.
        return FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            CFormDesc* form = g_pPlainDialogForm;
            std::string file = WindowText(GetDlgItem(dialog, IDC_FI_FILE));
            if (file.empty()) {
                CString path;
                CString title;
                if (!AskForFormFile(path, title, FormBuilderString(IDS_SAVE_FORM_FILE_AS), nullptr))
                    return TRUE;
                // The picked path is put in the field too, so that a later OK, after the
                // missing-name message, does not ask for the file again.
                SetDlgItemTextA(dialog, IDC_FI_FILE, path);
                file = static_cast<const char*>(path);
            }
            const std::string connect = WindowText(GetDlgItem(dialog, IDC_FI_CONNECT));
            const std::string database = WindowText(GetDlgItem(dialog, IDC_FI_DATABASE));
            if (form) {
                form->SetFilespec(file.c_str());
                form->SetDefaultConnectString(connect.c_str());
                form->SetDefaultDatabaseString(database.c_str());
            }
            const std::string name = WindowText(GetDlgItem(dialog, IDC_FI_NAME));
            if (name.empty()) {
                MessageBoxA(dialog, FormBuilderString(IDS_FORM_NAME_MISSING),
                            FormBuilderString(IDS_PARAMETER_ENTRY_ERROR), MB_OK);
                // The dialog stays open. The file and the two strings are already in the form by
                // now; the next OK reads the fields afresh and sets them again.
                return FALSE;
            }
            if (form) {
                form->SetFormName(name.c_str());
                form->SetFormCaptionString(WindowText(GetDlgItem(dialog, IDC_FI_CAPTION)).c_str());
            }
            WriteVisualBasicSetting(KADMO_CONNECT_KEY, connect.c_str());
            WriteVisualBasicSetting(KADMO_DATABASE_KEY, database.c_str());
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_FI_BROWSE: {
            CString path;
            CString title;
            if (AskForFormFile(path, title, FormBuilderString(IDS_SAVE_FORM_FILE_AS), dialog))
                SetDlgItemTextA(dialog, IDC_FI_FILE, path);
            return TRUE;
        }
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}
