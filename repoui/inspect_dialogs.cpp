// The inspection dialogs. Rules: inspect_dialogs.h.
#include "repoui/inspect_dialogs.h"

#include <cctype>
#include <set>
#include <string>

#include "objmodel/qvapi.h"
#include "objmodel/qvobject.h"
#include "repoui/inspect_ids.h"
#include "repoui/picker_ids.h"
#include "repoui/qv_base_app.h"
#include "uibase/utility.h"

namespace {

const char kSection[] = "object manager";
const char kKeyPosition[] = "object list position";
const char kKeySelect[] = "object list select";
// The longest part of a table's name the row-table list shows.
const size_t kNameMax = 48;

void SetNormalFont(CWnd* wnd) {
    CQVBaseApp* app = QVGetBaseApp();
    if (wnd && wnd->m_hWnd && app && app->m_fontNormal.GetSafeHandle())
        wnd->SetFont(&app->m_fontNormal);
}

// Dialog units of the given number of widths of the character in the list's font.
int WidthsInDialogUnits(CWnd& list, char ch, int count) {
    CClientDC dc(&list);
    CFont* font = list.GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    const int width = dc.GetTextExtent(CString(ch)).cx;
    if (old) dc.SelectObject(old);
    const int base = LOWORD(::GetDialogBaseUnits());
    return base > 0 ? count * width * 4 / base : 0;
}

bool Unprintable(unsigned char c) {
    return c < 0x80 && !std::isprint(c);
}

// The map whose rows name the objects the list offers.
const char kMapVariant[] = "Repository Map To Diagrams";

} // namespace

std::vector<HQVOBJ> CObjectListDlg::RepositoryObjects() {
    ReleaseObjects();
    std::vector<HQVOBJ> objects;
    CQVBaseApp* app = QVGetBaseApp();
    const HQVOBJ repository = app ? app->GetCurrentRepository() : 0;
    if (!repository) return objects;
    objects.push_back(repository);
    const HRTM map = QVQueryExecute(repository, "Library Trees",
                                    reinterpret_cast<uintptr_t>(kMapVariant), 0, 20);
    if (!map) return objects;
    const int id = rtm_col_index(map, "Id");
    const int level = rtm_col_index(map, "Level");
    for (UINT r = 0; r < rtm_get_nrows(map); ++r) {
        const HRTMROW row = rtm_nth_row(map, r);
        if (rtm_row_val(level, row) < 1) continue;
        const uint32_t objectId = static_cast<uint32_t>(rtm_row_val(id, row));
        // The object this client already holds for the id, else a closed one of the list's own.
        if (CQVObject* held = CQVObject::Deref(objectId, 0xFFFF)) {
            objects.push_back(held->GetHandle());
            continue;
        }
        HQVOBJ object = 0;
        if (QVObjectAllocateClosed(objectId, repository, &object) != 0) continue;
        m_owned.push_back(object);
        objects.push_back(object);
    }
    rtm_delete(map);
    return objects;
}

void CObjectListDlg::ReleaseObjects() {
    for (HQVOBJ object : m_owned)
        QVObjectDrop(object);
    m_owned.clear();
}

// ---- CObjectListDlg -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CObjectListDlg, CQVDialog)
ON_CBN_SELCHANGE(IDC_QVOBJL_CLASS, LoadObjectList)
ON_LBN_DBLCLK(IDC_QVOBJL_OBJECTS, OnObjectDblClick)
ON_LBN_SELCHANGE(IDC_QVOBJL_OBJECTS, OnObjectSelChange)
ON_BN_CLICKED(IDC_QVOBJL_RTMS, OnRtmList)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CObjectListDlg::CObjectListDlg(CWnd* pParentWnd) : CQVDialog(IDD_QV_OBJECT_LIST, pParentWnd, 3) {
    Create(IDD_QV_OBJECT_LIST, pParentWnd);
}

CObjectListDlg::~CObjectListDlg() {
    ReleaseObjects();
}

BOOL CObjectListDlg::OnInitDialog() {
    CQVDialog::OnInitDialog();
    m_objectList.SubclassDlgItem(IDC_QVOBJL_OBJECTS, this);
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_QVOBJL_CLASS));
    CString all;
    all.LoadString(IDS_QV_ALL_CLASSES);
    // The classes of the listed objects: the library keeps no class table of its own.
    std::set<std::string> classes;
    for (HQVOBJ object : RepositoryObjects())
        if (const char* cls = QVObjectClass(object)) classes.insert(cls);
    if (combo) {
        combo->AddString(all);
        for (const std::string& cls : classes)
            combo->AddString(cls.c_str());
    }
    CWinApp* app = AfxGetApp();
    if (app) {
        CDWordArray position;
        HNIntArrayFromString(position, app->GetProfileString(kSection, kKeyPosition, ""));
        if (position.GetSize() == 2)
            SetWindowPos(nullptr, static_cast<int>(position[0]), static_cast<int>(position[1]), 0,
                         0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (int id : {IDC_QVOBJL_COUNT, IDC_QVOBJL_SELECTED, IDC_QVOBJL_CLASS})
        SetNormalFont(GetDlgItem(id));
    SetNormalFont(&m_objectList);
    // Handle, class, id, name, and room for three more figures.
    const int digits[7] = {6, 10, 7, 6, 4, 4, 4};
    int stop = 0;
    for (int i = 0; i < 7; ++i) {
        stop += WidthsInDialogUnits(m_objectList, '0', digits[i]);
        m_nTabStops[i] = stop;
    }
    m_objectList.SetTabStops(7, m_nTabStops);
    if (combo) {
        const CString chosen = app ? app->GetProfileString(kSection, kKeySelect, all) : all;
        int index = combo->FindString(-1, chosen);
        combo->SetCurSel(index >= 0 ? index : 0);
    }
    LoadObjectList();
    return TRUE;
}

void CObjectListDlg::LoadObjectList() {
    CWaitCursor wait;
    if (!m_objectList.m_hWnd) return;
    CString chosen;
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_QVOBJL_CLASS));
    if (combo && combo->GetCurSel() >= 0) {
        combo->GetLBText(combo->GetCurSel(), m_strClass);
        if (combo->GetCurSel() > 0) chosen = m_strClass;
    }
    m_objectList.SendMessage(WM_SETREDRAW, FALSE, 0);
    m_objectList.ResetContent();
    for (HQVOBJ object : RepositoryObjects()) {
        const char* cls = QVObjectClass(object);
        if (!chosen.IsEmpty() && chosen != (cls ? cls : "")) continue;
        const char* name = QVObjectName(object);
        CString line;
        line.Format("%.8x\t%s\t%u\t%s", static_cast<unsigned>(object), cls ? cls : "",
                    static_cast<unsigned>(QVObjectId(object)), name && *name ? name : " ");
        const int index = m_objectList.AddString(line);
        if (index >= 0) m_objectList.SetItemData(index, object);
    }
    m_objectList.SendMessage(WM_SETREDRAW, TRUE, 0);
    m_objectList.Invalidate(TRUE);
    SetDlgItemInt(IDC_QVOBJL_COUNT, static_cast<UINT>(m_objectList.GetCount()), FALSE);
    OnObjectSelChange();
}

void CObjectListDlg::OnObjectSelChange() {
    SetDlgItemInt(IDC_QVOBJL_SELECTED, m_objectList.GetCurSel() >= 0 ? 1 : 0, FALSE);
}

void CObjectListDlg::OnObjectDblClick() {
    if (!m_pContents) m_pContents = new CListContentsDlg(this);
    const int line = m_objectList.GetCurSel();
    m_pContents->ShowObject(line >= 0 ? static_cast<HQVOBJ>(m_objectList.GetItemData(line)) : 0);
}

void CObjectListDlg::OnRtmList() {
    CRtmListDlg dialog(this);
    dialog.DoModal();
}

void CObjectListDlg::OnDestroy() {
    if (CWinApp* app = AfxGetApp()) {
        CRect rect;
        GetWindowRect(&rect);
        CDWordArray position;
        position.Add(static_cast<DWORD>(rect.left));
        position.Add(static_cast<DWORD>(rect.top));
        CString text;
        HNIntArrayToString(position, text);
        app->WriteProfileString(kSection, kKeyPosition, text);
        if (!m_strClass.IsEmpty()) app->WriteProfileString(kSection, kKeySelect, m_strClass);
    }
    if (m_pContents) m_pContents->DestroyWindow();
    CQVDialog::OnDestroy();
    m_objectList.ResetContent();
    ReleaseObjects();
}

void CObjectListDlg::OnCancel() {
    DestroyWindow();
}

void CObjectListDlg::PostNcDestroy() {
    CQVDialog::PostNcDestroy();
    delete this;
}

// ---- CRtmListDlg --------------------------------------------------------------------------------

CRtmListDlg::CRtmListDlg(CWnd* pParentWnd) : CQVDialog(IDD_QV_RTM_LIST, pParentWnd, 3) {}

CRtmListDlg::~CRtmListDlg() {
    if (m_hRtm) rtm_delete(m_hRtm);
}

CString CRtmListDlg::CleanName(const char* name) {
    std::string text = name ? name : "";
    size_t start = 0;
    while (start < text.size() &&
           (text[start] == ' ' || Unprintable(static_cast<unsigned char>(text[start]))))
        ++start;
    std::string rest = text.substr(start);
    std::string shown = rest.substr(0, kNameMax);
    for (char& c : shown)
        if (Unprintable(static_cast<unsigned char>(c))) c = ' ';
    if (rest.size() > kNameMax) shown += "...";
    return CString(shown.c_str());
}

BOOL CRtmListDlg::OnInitDialog() {
    CQVDialog::OnInitDialog();
    CWnd* list = GetDlgItem(IDC_QVRTM_LIST);
    SetNormalFont(list);
    m_hRtm = rtm_rtm_list();
    const long total = rtm_memory_used();
    const UINT rows = m_hRtm ? rtm_get_nrows(m_hRtm) : 0;
    if (rows == 0) return FALSE;
    const int name = rtm_col_index(m_hRtm, "Name");
    const int size = rtm_col_index(m_hRtm, "Size");
    const int count = rtm_col_index(m_hRtm, "Rows");
    const int cached = rtm_col_index(m_hRtm, "Rows In Cache");
    for (UINT r = 0; r < rows; ++r) {
        const HRTMROW row = rtm_nth_row(m_hRtm, r);
        CString line;
        line.Format("%s:    %lu bytes, %u rows, %u in cache",
                    static_cast<const char*>(
                        CleanName(reinterpret_cast<const char*>(rtm_row_val(name, row)))),
                    static_cast<unsigned long>(rtm_row_val(size, row)),
                    static_cast<unsigned>(rtm_row_val(count, row)),
                    static_cast<unsigned>(rtm_row_val(cached, row)));
        if (list)
            list->SendMessage(LB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(static_cast<const char*>(line)));
    }
    CString title;
    title.Format("%u RTMs, %ld KB", rows, total / 1000);
    SetWindowText(title);
    return TRUE;
}

void CRtmListDlg::OnOK() {
    if (m_hRtm) rtm_delete(m_hRtm);
    m_hRtm = 0;
    EndDialog(IDOK);
}

void CRtmListDlg::OnCancel() {
    if (m_hRtm) rtm_delete(m_hRtm);
    m_hRtm = 0;
    EndDialog(IDCANCEL);
}

// ---- CListContentsDlg ---------------------------------------------------------------------------

CListContentsDlg::CListContentsDlg(CObjectListDlg* pOwner)
    : CQVDialog(IDD_QV_LIST_CONTENTS, pOwner, 3), m_pOwner(pOwner) {
    Create(IDD_QV_LIST_CONTENTS, pOwner);
}

CListContentsDlg::~CListContentsDlg() = default;

BOOL CListContentsDlg::OnInitDialog() {
    CQVDialog::OnInitDialog();
    if (auto* list = static_cast<CListBox*>(GetDlgItem(IDC_QVCONT_LIST))) {
        SetNormalFont(list);
        m_nTabStops[0] = WidthsInDialogUnits(*list, '0', 10);
        m_nTabStops[1] = m_nTabStops[0] + WidthsInDialogUnits(*list, 'x', 22);
        list->SetTabStops(2, m_nTabStops);
    }
    return TRUE;
}

void CListContentsDlg::ShowObject(HQVOBJ object) {
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_QVCONT_LIST));
    if (!list) return;
    list->ResetContent();
    m_hObject = object;
    const char* name = object ? QVObjectName(object) : nullptr;
    CString title;
    if (name && *name)
        title = name;
    else
        title.LoadString(IDS_QV_UNNAMED);
    SetWindowText(title);
    HQVOBJ iterator = 0;
    if (!object || QVIteratorCreate(object, 0, &iterator) != 0) return;
    list->SendMessage(WM_SETREDRAW, FALSE, 0);
    for (HQVOBJ child = QVIteratorFirst(iterator); child; child = QVIteratorNext(iterator)) {
        const char* childName = QVObjectName(child);
        CString line;
        line.Format("%.8x\t%s", static_cast<unsigned>(child),
                    childName && *childName ? childName : " ");
        list->AddString(line);
    }
    QVObjectDrop(iterator);
    list->SendMessage(WM_SETREDRAW, TRUE, 0);
    list->Invalidate(TRUE);
}

void CListContentsDlg::OnCancel() {
    DestroyWindow();
}

void CListContentsDlg::PostNcDestroy() {
    CQVDialog::PostNcDestroy();
    if (m_pOwner) m_pOwner->m_pContents = nullptr;
    delete this;
}
