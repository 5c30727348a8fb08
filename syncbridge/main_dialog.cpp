// CZLSyncKDDlg, CSYOptionsDlg and CAboutDlg.
#include "syncbridge/main_dialog.h"

#include "platform/mfc/waitcursor.h"
#include "repoui/connect_dialog.h"
#include "repoui/open_dialogs.h"
#include "repoui/repository_map.h"
#include "syncbridge/process_unit.h"
#include "syncbridge/resource_ids.h"
#include "syncbridge/sync_app.h"
#include "syncbridge/sync_driver.h"

namespace {

// A choice counts only with both an id and a name, so a half-filled context does not enable Sync
// Now.
bool IsSet(const CQVFactoryContext& context) {
    return context.m_nId != 0 && !context.m_strName.IsEmpty();
}

// A string that cannot be loaded comes back empty; OnInitDialog relies on this to leave out the
// About entry.
CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

// --- CSYOptionsDlg ---------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CSYOptionsDlg, CDialog)
END_MESSAGE_MAP()

CSYOptionsDlg::CSYOptionsDlg(CWnd* pParent) : CDialog(IDD_SY_OPTIONS, pParent) {}

BOOL CSYOptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Checks one button and clears the others whose ids lie between the first two arguments, so
    // the ids of this group must stay in one run.
    CheckRadioButton(IDC_SY_MATCH_NAME, IDC_SY_MATCH_ID,
                     SYGetOptions().matchByName == 1 ? IDC_SY_MATCH_NAME : IDC_SY_MATCH_ID);
    return TRUE;
}

// Only OK stores the choice; Cancel leaves the options as they were. With neither button checked,
// matching is by name.
void CSYOptionsDlg::OnOK() {
    SYGetOptions().matchByName = IsDlgButtonChecked(IDC_SY_MATCH_ID) ? 0 : 1;
    CDialog::OnOK();
}

// --- CAboutDlg -------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD_SY_ABOUT) {}

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SY_BUILD, m_strBuild);
}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_strBuild = "Build 209 (32-bit)";
    // The base class has already filled the controls, while the text was still empty, so it has to
    // be sent to the dialog again.
    UpdateData(FALSE);
    return TRUE;
}

// --- CZLSyncKDDlg ----------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CZLSyncKDDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_SY_CONNECT, OnConnect)
ON_BN_CLICKED(IDC_SY_TO_DIAGRAM, OnDirection)
ON_BN_CLICKED(IDC_SY_TO_MODEL, OnDirection)
ON_BN_CLICKED(IDC_SY_BROWSE_FROM, OnBrowseFrom)
ON_BN_CLICKED(IDC_SY_BROWSE_TO, OnBrowseTo)
ON_BN_CLICKED(IDC_SY_OPTIONS, OnOptions)
ON_BN_CLICKED(IDOK, OnSyncNow)
ON_BN_CLICKED(IDC_SY_ABOUT, OnAbout)
END_MESSAGE_MAP()

CZLSyncKDDlg::CZLSyncKDDlg(CWnd* pParent) : CDialog(IDD_SY_MAIN, pParent), m_OptionsDlg(nullptr) {
    m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_SY_PROGRAM));
}

CZLSyncKDDlg::~CZLSyncKDDlg() = default;

void CZLSyncKDDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SY_FROM_TEXT, m_strFrom);
    DDX_Text(pDX, IDC_SY_TO_TEXT, m_strTo);
}

BOOL CZLSyncKDDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CString about = LoadText(IDS_SY_ABOUT_MENU);
    // FALSE asks for the window's own copy of the system menu, which may be changed.
    if (CMenu* menu = GetSystemMenu(FALSE); menu && !about.IsEmpty()) {
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, IDM_SY_ABOUTBOX, about);
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    if (CWnd* connect = GetDlgItem(IDC_SY_CONNECT)) connect->SetFocus();
    CZLSyncKDApp* app = SYGetApp();
    // Without a repository there is neither an automatic connection nor a first refresh.
    if (!app || !app->InitRepository()) return FALSE;
    // Connecting comes before the refresh, which reads the connection to set the buttons.
    if (app->m_bAutoConnect) app->AutoConnect();
    RefreshState();
    return TRUE;
}

// Brings labels, buttons and choices in line with the connection and the direction buttons. The
// direction is 2 when the diagram is updated, 1 when the model is, 0 when neither is chosen.
// Losing the connection, having no direction or changing it clears both sides.
void CZLSyncKDDlg::RefreshState() {
    CQVBaseApp* app = QVGetBaseApp();
    m_bConnected = app && app->GetCurrentRepository() != 0 ? 1 : 0;
    SetDlgItemText(IDC_SY_CONNECT, LoadText(m_bConnected ? IDS_SY_DISCONNECT : IDS_SY_CONNECT));
    int reset = m_bConnected ? 0 : 1;
    if (IsDlgButtonChecked(IDC_SY_TO_DIAGRAM)) {
        // Compared before it is stored, so clicking the chosen direction again keeps the picks.
        // Going from 1 to 2 clears them, because each side then lists the other kind of model.
        if (m_nDirection != 2) reset = 1;
        m_nDirection = 2;
        SetDlgItemText(IDC_SY_FROM_LABEL, LoadText(IDS_SY_MODEL_FROM));
        SetDlgItemText(IDC_SY_TO_LABEL, LoadText(IDS_SY_DIAGRAM_TO_UPDATE));
    } else if (IsDlgButtonChecked(IDC_SY_TO_MODEL)) {
        if (m_nDirection != 1) reset = 1;
        m_nDirection = 1;
        SetDlgItemText(IDC_SY_FROM_LABEL, LoadText(IDS_SY_DIAGRAM_FROM));
        SetDlgItemText(IDC_SY_TO_LABEL, LoadText(IDS_SY_MODEL_TO_UPDATE));
    } else {
        reset = 1;
        m_nDirection = 0;
        SetDlgItemText(IDC_SY_FROM_LABEL, "Synchronize From:");
        SetDlgItemText(IDC_SY_TO_LABEL, "Update To:");
    }
    const BOOL browse = m_bConnected && m_nDirection != 0;
    if (CWnd* w = GetDlgItem(IDC_SY_BROWSE_FROM)) w->EnableWindow(browse);
    if (CWnd* w = GetDlgItem(IDC_SY_BROWSE_TO)) w->EnableWindow(browse);
    // Has to come before the reset: it judges the old choices, which may still be complete, and
    // the reset then disables the button again.
    UpdateSyncButton();
    if (reset) {
        if (CWnd* w = GetDlgItem(IDOK)) w->EnableWindow(FALSE);
        m_FromLibrary.Clear();
        m_FromModel.Clear();
        m_ToLibrary.Clear();
        m_ToModel.Clear();
        m_strFrom.Empty();
        m_strTo.Empty();
        UpdateData(FALSE);
    }
}

// Leaves the button alone when disconnected; RefreshState disables it then through its reset.
void CZLSyncKDDlg::UpdateSyncButton() {
    if (!m_bConnected) return;
    const BOOL ready =
        IsSet(m_FromLibrary) && IsSet(m_FromModel) && IsSet(m_ToLibrary) && IsSet(m_ToModel);
    if (CWnd* w = GetDlgItem(IDOK)) w->EnableWindow(ready);
}

void CZLSyncKDDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    // Windows uses the low four bits of a system command itself, so they are masked off; the About
    // command's id must have them clear to match.
    if ((nID & 0xFFF0) == IDM_SY_ABOUTBOX) {
        OnAbout();
        return;
    }
    CDialog::OnSysCommand(nID, lParam);
}

void CZLSyncKDDlg::OnPaint() {
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    CRect rect;
    GetClientRect(&rect);
    // Centres the icon, rounding an odd remainder up: a 36 wide area and a 32 wide icon give (36 -
    // 32 + 1) / 2 = 2, a 37 wide area gives 3.
    const int x = (rect.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (rect.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc.GetSafeHdc(), x, y, m_hIcon);
}

HCURSOR CZLSyncKDDlg::OnQueryDragIcon() {
    return reinterpret_cast<HCURSOR>(m_hIcon);
}

void CZLSyncKDDlg::OnConnect() {
    // The repository's connection dialog; connecting or disconnecting there reaches the
    // application's SetCurrentRepository.
    CQVServerConnectDlg dialog(nullptr, 0);
    dialog.DoModal();
    RefreshState();
}

void CZLSyncKDDlg::OnDirection() {
    RefreshState();
}

bool CZLSyncKDDlg::Browse(CQVFactoryContext& library, CQVFactoryContext& model, CString& text,
                          const char* query) {
    CSelectDgmDlg chooser(nullptr);
    // The chooser writes into these locals, so cancelling leaves the earlier choice of this side
    // intact.
    CQVFactoryContext chosenLibrary;
    CQVFactoryContext chosenModel;
    chooser.m_pLibraryContext = &chosenLibrary;
    chooser.m_pUnitContext = &chosenModel;
    if (query) chooser.SetQuery(query);
    if (chooser.DoModal() != IDOK) return false;
    library = chosenLibrary;
    model = chosenModel;
    // The same <library>\<model> form that a desk script's from and to steps use.
    text = library.m_strName + "\\" + model.m_strName;
    UpdateData(FALSE);
    // Enables Sync Now once the other side is chosen too.
    RefreshState();
    return true;
}

void CZLSyncKDDlg::OnBrowseFrom() {
    // The source for direction 2 is a model and for direction 1 a diagram; OnBrowseTo has the two
    // queries the other way round. They must agree with the numbers RefreshState assigns.
    const char* query = m_nDirection == 2   ? "Repository Map To Persistence Units"
                        : m_nDirection == 1 ? "Repository Map To Diagrams Only"
                                            : nullptr;
    Browse(m_FromLibrary, m_FromModel, m_strFrom, query);
}

void CZLSyncKDDlg::OnBrowseTo() {
    const char* query = m_nDirection == 2   ? "Repository Map To Diagrams Only"
                        : m_nDirection == 1 ? "Repository Map To Persistence Units"
                                            : nullptr;
    Browse(m_ToLibrary, m_ToModel, m_strTo, query);
}

void CZLSyncKDDlg::OnOptions() {
    // The result is not needed: the dialog writes to the shared options itself on OK and reads
    // them afresh each time it opens.
    m_OptionsDlg.DoModal();
}

// Stands in for the default OK handling, which would close the dialog, so further synchronizations
// can follow. Each run gets a driver of its own, and its result is kept in m_nLastResult.
void CZLSyncKDDlg::OnSyncNow() {
    CWaitCursor wait;
    if (m_nDirection == 1 || m_nDirection == 2) {
        CSYSyncDriver driver;
        m_nLastResult =
            driver.SynchronizeUnits(&m_FromLibrary, &m_FromModel, &m_ToLibrary, &m_ToModel);
    }
}

void CZLSyncKDDlg::OnAbout() {
    CAboutDlg about;
    about.DoModal();
}
