// CDispositionDlg: the choices offered when a model is closed.
#include "repoui/disposition_dialog.h"

#include "objmodel/qvapi.h"
#include "objmodel/qvfactory.h"
#include "objmodel/qvobject.h"
#include "repoui/picker_ids.h"
#include "repoui/qv_base_app.h"
#include "repoui/qv_conventions.h"
#include "uibase/utility.h"

namespace {

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// The host's word for a model, as the "[Diagram]" placeholder becomes.
CString ModelWord() {
    const CQVClassFactory* factory =
        CQVObject::m_pClassFactory ? CQVObject::m_pClassFactory : QVDefaultClassFactory();
    const char* word = factory ? factory->GetPersistenceUnitName() : nullptr;
    return word ? word : "Diagram";
}

} // namespace

CString QVFileTitleOf(const CString& path) {
    const int slash = path.ReverseFind('/');
    const int backslash = path.ReverseFind('\\');
    const int last = slash > backslash ? slash : backslash;
    return last < 0 ? path : path.Mid(last + 1);
}

BEGIN_MESSAGE_MAP(CDispositionDlg, CQVDialog)
ON_BN_CLICKED(IDOK, OnOk)
ON_BN_CLICKED(IDCANCEL, OnCancel)
ON_BN_CLICKED(IDC_QVDISP_SAVE, OnChoice)
ON_BN_CLICKED(IDC_QVDISP_FILE, OnChoice)
ON_BN_CLICKED(IDC_QVDISP_SNAPSHOT, OnChoice)
ON_BN_CLICKED(IDC_QVDISP_CLOSE, OnChoice)
ON_BN_CLICKED(IDC_QVDISP_KEEP_LOCK, OnKeepLock)
END_MESSAGE_MAP()

CDispositionDlg::CDispositionDlg(CWnd* pParentWnd) : CQVDialog(IDD_QV_DISPOSITION, pParentWnd, 3) {}

CDispositionDlg::~CDispositionDlg() = default;

BOOL CDispositionDlg::OnInitDialog() {
    CQVDialog::OnInitDialog();
    if (m_strFileExt.IsEmpty()) m_strFileExt = LoadText(IDS_QV_DEFAULT_EXTENSION);
    if (CWnd* file = GetDlgItem(IDC_QVDISP_FILE)) {
        CString text;
        file->GetWindowText(text);
        file->SetWindowText(HNReplaceSubstring(text, "[FileExt]", m_strFileExt));
    }
    m_status.SubclassDlgItem(IDC_QVDISP_STATUS, this);
    m_okButton.SubclassDlgItem(IDOK, this);
    m_saveRadio.SubclassDlgItem(IDC_QVDISP_SAVE, this);
    m_fileRadio.SubclassDlgItem(IDC_QVDISP_FILE, this);
    m_snapshotCheck.SubclassDlgItem(IDC_QVDISP_SNAPSHOT, this);
    m_closeRadio.SubclassDlgItem(IDC_QVDISP_CLOSE, this);
    m_keepLockCheck.SubclassDlgItem(IDC_QVDISP_KEEP_LOCK, this);

    m_accessMode = m_hObject ? static_cast<unsigned short>(QVObjectAccessMode(m_hObject)) : 0;
    m_lockDisposition = m_accessMode == QVACCESS_LOCKED ? QVLOCKDISP_RELEASE : m_accessMode;
    m_strLockedBy.Empty();
    if (m_hObject) {
        const CQVBaseApp* app = QVGetBaseApp();
        const HQVOBJ repository = app ? app->GetCurrentRepository() : 0;
        const uint32_t own = repository ? QVSessionId(repository) : 0;
        char user[64] = {};
        const uint32_t holder = QVObjectLockedBy(QVObjectId(m_hObject), user);
        user[sizeof user - 1] = '\0';
        if (holder != 0 && holder != own) m_strLockedBy = user;
    }

    CString format = LoadText(m_hObject ? IDS_QV_CLOSE_SERVER_CAPTION : IDS_QV_CLOSE_CAPTION);
    CString caption;
    caption.Format(format, static_cast<LPCTSTR>(ModelWord()));
    const CString title = QVFileTitleOf(m_strFileName);
    caption += title.IsEmpty() ? LoadText(IDS_QV_UNNAMED) : title;
    SetWindowText(caption);

    if (m_keepLockCheck.m_hWnd) {
        m_keepLockCheck.EnableWindow(m_accessMode == QVACCESS_LOCKED);
        m_keepLockCheck.SetCheck(BST_UNCHECKED);
    }
    CQVBaseApp* app = QVGetBaseApp();
    if (m_status.m_hWnd && app) m_status.SetFont(&app->m_fontNormal);
    UpdateDisposition();
    if (m_disposition == 0) EndDialog(IDOK);
    return TRUE;
}

void CDispositionDlg::UpdateDisposition() {
    const CQVBaseApp* app = QVGetBaseApp();
    const bool connected = app && app->GetCurrentRepository() != 0;
    m_codeSave = m_codeFile = m_codeClose = 0;
    unsigned short preferred = 0;
    CString status;

    if (m_hObject != 0) {
        status = LoadText(IDS_QV_FROM_SERVER);
        status += LoadText(m_accessMode == QVACCESS_UNLOCKED ? IDS_QV_STATE_UNLOCKED
                           : m_accessMode == QVACCESS_LOCKED ? IDS_QV_STATE_LOCKED
                                                             : IDS_QV_STATE_READONLY);
        const bool snapshot = connected && m_snapshotCheck.m_hWnd &&
                              m_snapshotCheck.IsWindowEnabled() &&
                              m_snapshotCheck.GetCheck() == BST_CHECKED;
        const unsigned short fileCode = snapshot ? QVDISP_SAVE_SNAPSHOT : QVDISP_SAVE_FILE;
        if (m_lockDisposition == QVLOCKDISP_RELEASE || m_lockDisposition == QVLOCKDISP_KEEP) {
            const unsigned short closeCode =
                m_lockDisposition == QVLOCKDISP_KEEP ? QVDISP_CLOSE_KEEP : QVDISP_CLOSE;
            m_codeFile = fileCode;
            m_codeClose = closeCode;
            if (m_bModified) {
                if (connected) m_codeSave = QVDISP_SAVE_SERVER;
                preferred = connected ? QVDISP_SAVE_SERVER : fileCode;
            } else {
                preferred = closeCode;
            }
        } else if (m_bModified) {
            m_codeFile = QVDISP_SAVE_FILE;
            m_codeClose = QVDISP_CLOSE;
            preferred = QVDISP_SAVE_FILE;
        }
    } else if (m_strFileName.IsEmpty()) {
        status = LoadText(IDS_QV_NEW_DIAGRAM);
        if (m_bModified) {
            if (connected) m_codeSave = QVDISP_SAVE_NEW;
            m_codeFile = QVDISP_SAVE_FILE;
            m_codeClose = QVDISP_CLOSE;
        }
    } else {
        status = LoadText(IDS_QV_FROM_LOCAL_FILE);
        if (!m_bFileWritable) status += LoadText(IDS_QV_FILE_READONLY);
        if (m_bModified) {
            if (connected) m_codeSave = QVDISP_SAVE_NEW;
            m_codeFile = m_bFileWritable ? QVDISP_SAVE_LOCAL : QVDISP_SAVE_FILE;
            m_codeClose = QVDISP_CLOSE;
        }
    }
    status += LoadText(m_bModified ? IDS_QV_UNSAVED_CHANGES : IDS_QV_UP_TO_DATE);
    if (m_hObject != 0 && !m_strLockedBy.IsEmpty()) {
        CString line;
        line.Format(LoadText(IDS_QV_LOCKED_BY_USER), static_cast<LPCTSTR>(m_strLockedBy));
        status += line;
    }
    if (m_status.m_hWnd) m_status.SetWindowText(status);

    struct Choice {
        CButton* radio;
        unsigned short code;
    };
    const Choice choices[] = {
        {&m_saveRadio, m_codeSave}, {&m_fileRadio, m_codeFile}, {&m_closeRadio, m_codeClose}};
    CButton* previous = nullptr;
    for (const Choice& choice : choices)
        if (choice.radio->m_hWnd && choice.radio->GetCheck() == BST_CHECKED)
            previous = choice.radio;
    for (const Choice& choice : choices)
        if (choice.radio->m_hWnd) choice.radio->SetCheck(BST_UNCHECKED);
    if (m_snapshotCheck.m_hWnd)
        m_snapshotCheck.EnableWindow(previous == &m_fileRadio && connected && m_hObject != 0);
    for (const Choice& choice : choices)
        if (choice.radio->m_hWnd) choice.radio->EnableWindow(choice.code != 0);

    const Choice* chosen = nullptr;
    for (const Choice& choice : choices)
        if (choice.radio == previous && choice.code != 0) chosen = &choice;
    if (!chosen && preferred != 0)
        for (const Choice& choice : choices)
            if (choice.code == preferred) {
                chosen = &choice;
                break;
            }
    if (!chosen)
        for (const Choice& choice : choices)
            if (choice.code != 0) {
                chosen = &choice;
                break;
            }
    m_disposition = 0;
    if (chosen) {
        if (chosen->radio->m_hWnd) chosen->radio->SetCheck(BST_CHECKED);
        m_disposition = chosen->code;
    }
}

void CDispositionDlg::OnChoice() {
    UpdateDisposition();
}

void CDispositionDlg::OnKeepLock() {
    m_lockDisposition = m_keepLockCheck.m_hWnd && m_keepLockCheck.GetCheck() == BST_CHECKED
                            ? QVLOCKDISP_KEEP
                            : QVLOCKDISP_RELEASE;
    UpdateDisposition();
}

void CDispositionDlg::OnOk() {
    EndDialog(IDOK);
}

void CDispositionDlg::OnCancel() {
    EndDialog(IDCANCEL);
}
