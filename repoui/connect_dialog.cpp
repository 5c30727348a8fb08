#include "repoui/connect_dialog.h"

#include <cstdlib>
#include <cstring>

#include "dbserver/servertypes.h"
#include "objmodel/qvapi.h"
#include "repoui/connect_map_ids.h"
#include "repoui/qv_base_app.h"

namespace {

const char kSectionRqx[] = "rqx";
const char kSectionObjectManager[] = "object manager";
const char kKeyConnectOnStartup[] = "connect on startup";

// The server type whose master database is a schema of the connected database: its saved
// connections carry no master database.
constexpr unsigned short kDbmsSchemaMaster = 174;
// The server type of one database file: there is no master database to name.
constexpr unsigned short kDbmsSingleDatabase = 179;

CString SavedKey(int number) {
    CString key;
    key.Format("qv%d", number);
    return key;
}

// Overwrites a text buffer before it is given up.
void Wipe(char* text, size_t size) {
    volatile char* p = text;
    for (size_t i = 0; i < size; ++i)
        p[i] = '\0';
}

} // namespace

BEGIN_MESSAGE_MAP(CQVServerConnectDlg, CHNDualModeDialog)
ON_EN_CHANGE(IDC_QVCONN_SERVER, OnServerChange)
ON_EN_CHANGE(IDC_QVCONN_LOGIN, OnLoginChange)
ON_EN_CHANGE(IDC_QVCONN_PASSWORD, OnPasswordChange)
ON_EN_CHANGE(IDC_QVCONN_MASTER, OnRQXMasterChange)
ON_CBN_SELCHANGE(IDC_QVCONN_SERVERTYPE, OnServerTypeChange)
ON_BN_CLICKED(IDC_QVCONN_NO_STARTUP, OnNoMoreStartupClick)
ON_BN_CLICKED(IDC_QVCONN_CONNECT, OnConnect)
ON_BN_CLICKED(IDC_QVCONN_DISCONNECT, OnDisconnect)
ON_BN_CLICKED(IDCANCEL, OnCancel)
ON_BN_CLICKED(IDC_QVCONN_ADVANCED, OnAdvanced)
ON_CBN_SELCHANGE(IDC_QVCONN_HISTORY, OnQuorvantSelect)
END_MESSAGE_MAP()

CQVServerConnectDlg::CQVServerConnectDlg(CWnd* pParentWnd, int)
    : CHNDualModeDialog(IDD_QV_SERVER_CONNECT, pParentWnd, 3, TRUE) {}

CQVServerConnectDlg::~CQVServerConnectDlg() {
    WipePassword();
}

void CQVServerConnectDlg::WipePassword() {
    Wipe(m_szPassword, sizeof m_szPassword);
}

BOOL CQVServerConnectDlg::OnInitDialog() {
    CHNDualModeDialog::OnInitDialog();
    CQVBaseApp* app = QVGetBaseApp();
    if (app && app->m_fontNormal.GetSafeHandle()) {
        for (int id : {IDC_QVCONN_SERVER, IDC_QVCONN_LOGIN, IDC_QVCONN_PASSWORD, IDC_QVCONN_MASTER,
                       IDC_QVCONN_SERVERTYPE, IDC_QVCONN_SUMMARY})
            if (CWnd* control = GetDlgItem(id)) control->SetFont(&app->m_fontNormal);
    }
    // The texts are kept in buffers of kTextSize bytes.
    for (int id : {IDC_QVCONN_SERVER, IDC_QVCONN_LOGIN, IDC_QVCONN_PASSWORD})
        SendDlgItemMessage(id, EM_LIMITTEXT, kTextSize - 1, 0);
    SendDlgItemMessage(IDC_QVCONN_MASTER, EM_LIMITTEXT, QV_MASTER_BUFFER - 1, 0);

    FillServerTypeCombo();
    GetSavedQuorvants();
    LoadSavedQuorvants();
    if (app) {
        SetDlgItemText(IDC_QVCONN_LOGIN, app->GetProfileString(kSectionRqx, "user", ""));
        const CString startup =
            app->GetProfileString(kSectionObjectManager, kKeyConnectOnStartup, "1");
        CheckDlgButton(IDC_QVCONN_NO_STARTUP,
                       std::atoi(startup) == 0 ? BST_CHECKED : BST_UNCHECKED);
    }
    OnServerTypeChange();
    return TRUE;
}

void CQVServerConnectDlg::FillServerTypeCombo() {
    CComboBox* list = static_cast<CComboBox*>(GetDlgItem(IDC_QVCONN_SERVERTYPE));
    if (!list) return;
    list->ResetContent();
    const unsigned short count = ExtGetServerTypeCount();
    for (unsigned short i = 0; i < count; ++i) {
        void* type = ExtFindServerTypeByNdx(i);
        const char* name = type ? ExtGetAppServerName(type) : nullptr;
        if (!name) continue;
        const int index = list->AddString(name);
        if (index < 0) continue;
        list->SetItemDataPtr(index, type);
    }
}

void CQVServerConnectDlg::GetSavedQuorvants() {
    for (SavedQuorvant& entry : m_saved)
        entry = SavedQuorvant{};
    CQVBaseApp* app = QVGetBaseApp();
    if (!app) return;
    // The older single saved connection stands alone.
    const CString oldServer = app->GetProfileString(kSectionRqx, "server", "");
    if (!oldServer.IsEmpty()) {
        m_saved[0].server = oldServer;
        m_saved[0].master = app->GetProfileString(kSectionRqx, "rqxmaster", "");
        m_saved[0].type = app->GetProfileString(kSectionRqx, "servertype", "");
        return;
    }
    for (int i = 0; i < kSavedCount; ++i) {
        const CString value = app->GetProfileString(kSectionRqx, SavedKey(i + 1), "");
        if (value.IsEmpty()) break;
        const int first = value.Find(';');
        if (first < 0) continue; // an entry without a type: left empty
        m_saved[i].type = value.Left(first);
        const CString rest = value.Mid(first + 1);
        const int second = rest.Find(';');
        if (second < 0) continue;
        m_saved[i].server = rest.Left(second);
        m_saved[i].master = rest.Mid(second + 1);
    }
}

void CQVServerConnectDlg::LoadSavedQuorvants() {
    CComboBox* list = static_cast<CComboBox*>(GetDlgItem(IDC_QVCONN_HISTORY));
    if (!list) return;
    if (CQVBaseApp* app = QVGetBaseApp(); app && app->m_fontNormal.GetSafeHandle())
        list->SetFont(&app->m_fontNormal);
    for (const SavedQuorvant& entry : m_saved) {
        if (entry.server.IsEmpty()) break;
        CString text;
        if (entry.master.IsEmpty())
            text.Format("%s [%s]", static_cast<LPCTSTR>(entry.server),
                        static_cast<LPCTSTR>(entry.type));
        else
            text.Format("%s on %s [%s]", static_cast<LPCTSTR>(entry.master),
                        static_cast<LPCTSTR>(entry.server), static_cast<LPCTSTR>(entry.type));
        list->AddString(text);
    }
    if (list->GetCount() > 0) {
        list->SetCurSel(0);
        OnQuorvantSelect();
    }
}

void CQVServerConnectDlg::OnQuorvantSelect() {
    CComboBox* history = static_cast<CComboBox*>(GetDlgItem(IDC_QVCONN_HISTORY));
    const int i = history ? history->GetCurSel() : CB_ERR;
    if (i < 0 || i >= kSavedCount) return;
    const SavedQuorvant entry = m_saved[i];

    m_strMaster = entry.master;
    SetDlgItemText(IDC_QVCONN_MASTER, entry.master);

    if (CComboBox* types = static_cast<CComboBox*>(GetDlgItem(IDC_QVCONN_SERVERTYPE))) {
        int match = entry.type.IsEmpty() ? CB_ERR : types->FindString(-1, entry.type);
        if (match == CB_ERR) match = 0;
        types->SetCurSel(match);
        OnServerTypeChange();
        if (types->GetCurSel() != CB_ERR) m_hServerType = types->GetItemDataPtr(types->GetCurSel());
    }
    ShowSummary(entry.server, entry.type);
    SetDlgItemText(IDC_QVCONN_SERVER, entry.server);
}

CString CQVServerConnectDlg::ServerTypeName() const {
    CString name;
    CComboBox* types = static_cast<CComboBox*>(GetDlgItem(IDC_QVCONN_SERVERTYPE));
    if (types && types->GetCurSel() != CB_ERR) types->GetLBText(types->GetCurSel(), name);
    return name;
}

void CQVServerConnectDlg::ShowSummary(LPCTSTR server, LPCTSTR typeName) {
    CWnd* summary = GetDlgItem(IDC_QVCONN_SUMMARY);
    if (!summary) return;
    if (CQVBaseApp* app = QVGetBaseApp(); app && app->m_fontNormal.GetSafeHandle())
        summary->SetFont(&app->m_fontNormal);
    CString text;
    text.Format(IDS_QV_CONNECT_SUMMARY, server, typeName);
    summary->SetWindowText(text);
}

void CQVServerConnectDlg::EnableAdvancedControl(int id, BOOL enable) {
    const HWND control = ::GetDlgItem(m_hWnd, id);
    if (!control) return;
    if (!m_bAdvancedMode) {
        for (INT_PTR i = 0; i < m_advancedWnds.GetSize(); ++i) {
            if (reinterpret_cast<HWND>(static_cast<UINT_PTR>(m_advancedWnds[i])) != control)
                continue;
            m_advancedEnabled[i] = static_cast<WORD>(enable ? 1 : 0);
            return;
        }
    }
    ::EnableWindow(control, enable);
}

void CQVServerConnectDlg::OnServerTypeChange() {
    CComboBox* types = static_cast<CComboBox*>(GetDlgItem(IDC_QVCONN_SERVERTYPE));
    if (types && types->GetCurSel() != CB_ERR) {
        m_hServerType = types->GetItemDataPtr(types->GetCurSel());
        ShowSummary(m_szServer, ServerTypeName());
        const unsigned short dbms = ExtGetAppServerDBMS(m_hServerType);
        const BOOL hasMaster = dbms != kDbmsSchemaMaster && dbms != kDbmsSingleDatabase;
        if (!hasMaster) SetDlgItemText(IDC_QVCONN_MASTER, "");
        EnableAdvancedControl(IDC_QVCONN_MASTER, hasMaster);
        EnableAdvancedControl(IDC_QVCONN_MASTER_LABEL, hasMaster);
    }
    IsOk();
}

void CQVServerConnectDlg::CopyEdit(int id, char* text) {
    text[0] = '\0';
    GetDlgItemText(id, text, kTextSize);
}

void CQVServerConnectDlg::OnServerChange() {
    CopyEdit(IDC_QVCONN_SERVER, m_szServer);
    ShowSummary(m_szServer, ServerTypeName());
    IsOk();
}

void CQVServerConnectDlg::OnLoginChange() {
    CopyEdit(IDC_QVCONN_LOGIN, m_szLogin);
    IsOk();
}

void CQVServerConnectDlg::OnPasswordChange() {
    CopyEdit(IDC_QVCONN_PASSWORD, m_szPassword);
    IsOk();
}

void CQVServerConnectDlg::OnRQXMasterChange() {
    GetDlgItemText(IDC_QVCONN_MASTER, m_strMaster);
    IsOk();
}

void CQVServerConnectDlg::IsOk() {
    if (CWnd* connect = GetDlgItem(IDC_QVCONN_CONNECT)) connect->EnableWindow(m_szLogin[0] != '\0');
    if (CWnd* disconnect = GetDlgItem(IDC_QVCONN_DISCONNECT))
        disconnect->EnableWindow(QVIsConnected() != 0);
}

void CQVServerConnectDlg::OnNoMoreStartupClick() {
    CQVBaseApp* app = QVGetBaseApp();
    if (!app) return;
    CString value;
    value.Format("%d", IsDlgButtonChecked(IDC_QVCONN_NO_STARTUP) ? 0 : 1);
    app->WriteProfileString(kSectionObjectManager, kKeyConnectOnStartup, value);
}

void CQVServerConnectDlg::OnConnect() {
    CQVBaseApp* app = QVGetBaseApp();
    if (!app) return;
    char master[QV_MASTER_BUFFER] = {};
    std::strncpy(master, m_strMaster, sizeof master - 1);
    const KDMRC rc = app->ConnectToQV(m_szServer, m_szLogin, m_szPassword, master, m_hServerType);
    m_strMaster = master;
    if (rc == 0) {
        UpdateSavedQuorvants();
        // The password has served its purpose: neither the edit nor the buffer keeps it.
        SetDlgItemText(IDC_QVCONN_PASSWORD, "");
        WipePassword();
        EndDialog(IDOK);
    } else if (rc == KDMRC_START_CANCELLED) {
        SetDlgItemText(IDC_QVCONN_PASSWORD, "");
        WipePassword();
        EndDialog(IDCANCEL);
    }
    // Any other result leaves the dialog open for another attempt.
}

void CQVServerConnectDlg::UpdateSavedQuorvants() {
    CQVBaseApp* app = QVGetBaseApp();
    if (!app) return;
    if (!app->GetProfileString(kSectionRqx, "server", "").IsEmpty()) {
        app->WriteProfileString(kSectionRqx, "server", nullptr);
        app->WriteProfileString(kSectionRqx, "servertype", nullptr);
        app->WriteProfileString(kSectionRqx, "rqxmaster", nullptr);
    }
    const char* typeName = m_hServerType ? ExtGetAppServerName(m_hServerType) : nullptr;
    const CString type = typeName ? typeName : "";
    const CString server = m_szServer;
    // A server type whose master is a schema of the connected database saves no master; the
    // connection is compared with the history as it is saved, so that using it again moves it
    // to the front instead of saving it twice.
    const CString master =
        ExtGetAppServerDBMS(m_hServerType) == kDbmsSchemaMaster ? CString() : m_strMaster;
    CString current;
    current.Format("%s;%s;%s", static_cast<LPCTSTR>(type), static_cast<LPCTSTR>(server),
                   static_cast<LPCTSTR>(master));
    app->WriteProfileString(kSectionRqx, SavedKey(1), current);

    // The history as read when the dialog opened moves one key down; the entry of the current
    // connection ends the move, so a connection used again moves to the front.
    for (int k = 1; k <= 6; ++k) {
        const SavedQuorvant& entry = m_saved[k - 1];
        const CString key = SavedKey(k + 1);
        if (entry.type.IsEmpty()) {
            app->WriteProfileString(kSectionRqx, key, nullptr);
            continue;
        }
        if (entry.type == type && entry.server == server && entry.master == master) break;
        CString value;
        value.Format("%s;%s;%s", static_cast<LPCTSTR>(entry.type),
                     static_cast<LPCTSTR>(entry.server), static_cast<LPCTSTR>(entry.master));
        app->WriteProfileString(kSectionRqx, key, value);
    }
}

void CQVServerConnectDlg::OnDisconnect() {
    CQVBaseApp* app = QVGetBaseApp();
    if (!app || app->SetCurrentRepository(0, 0) != 0) return;
    app->DropRepositoryList();
    if (!app->m_strServer.IsEmpty()) {
        QVShutdown();
        app->ForgetConnection();
        m_szLogin[0] = '\0';
        app->DisplayUser("");
    }
    WipePassword();
    EndDialog(IDOK);
}

void CQVServerConnectDlg::OnCancel() {
    WipePassword();
    EndDialog(IDCANCEL);
}

void CQVServerConnectDlg::OnAdvanced() {
    CHNDualModeDialog::OnAdvanced();
    OnServerTypeChange();
}
