// The library lists: the libraries of a repository map in a list box or a combo box.
#include "repoui/library_lists.h"

#include <algorithm>
#include <cstring>

#include "repoui/picker_ids.h"
#include "repoui/qv_base_app.h"
#include "repoui/repository_map.h"
#include "repoui/resource_ids.h"
#include "uibase/std_gdi.h"

namespace {

int LineCount(CWnd* window) {
    if (!window || !window->m_hWnd) return 0;
    const UINT message = dynamic_cast<CComboBox*>(window) ? CB_GETCOUNT : LB_GETCOUNT;
    const LRESULT count = window->SendMessage(message, 0, 0);
    return count < 0 ? 0 : static_cast<int>(count);
}

} // namespace

// ---- The shared part ----------------------------------------------------------------------------

CLibraryListBase::CLibraryListBase() = default;
CLibraryListBase::~CLibraryListBase() = default;

int CLibraryListBase::Init(CWnd* pParent, CRepositoryMap* pMap, uint32_t libraryId) {
    CWnd* window = GetWindow();
    if (window && pParent && !window->m_hWnd)
        window->SubclassDlgItem(IDC_STD_LIBRARY_LIST, pParent);
    if (window && window->m_hWnd) {
        if (CQVBaseApp* app = QVGetBaseApp())
            window->SendMessage(WM_SETFONT,
                                reinterpret_cast<WPARAM>(app->m_fontNormal.GetSafeHandle()), TRUE);
    }
    m_pMap = pMap;
    SetDefaultBitmap(static_cast<UINT>(IDB_QV_LIBRARY));
    return Load(libraryId);
}

int CLibraryListBase::Load(uint32_t libraryId) {
    ClearAll();
    if (m_pMap) {
        for (HRTMROW row = m_pMap->Start(); row; row = m_pMap->Next()) {
            const char* className = m_pMap->Class(row);
            const char* name = m_pMap->Name(row);
            if (!className || std::strcmp(className, "Library") != 0 || !name || !*name) continue;
            const int line = AddLine(name);
            if (line >= 0) SetLineData(line, m_pMap->Id(row));
        }
    }
    if (libraryId == 0) return 0;
    const int count = LineCount(GetWindow());
    int selected = 0;
    for (int line = 0; line < count; ++line)
        if (GetLibraryId(line) == libraryId) {
            selected = line;
            break;
        }
    SetCurLine(selected);
    return selected;
}

uint32_t CLibraryListBase::GetLibraryId(int line) {
    if (line == -1) line = GetCurLine();
    if (line < 0) return 0;
    const DWORD_PTR data = GetLineData(line);
    // LB_ERR and CB_ERR are both -1.
    if (data == static_cast<DWORD_PTR>(LB_ERR)) return 0;
    return static_cast<uint32_t>(data);
}

void CLibraryListBase::GetLibraryName(char* buffer, int size, int line) {
    if (!buffer || size <= 0) return;
    buffer[0] = '\0';
    if (line == -1) line = GetCurLine();
    if (line < 0) return;
    CString text;
    GetLineText(line, text);
    const int length = std::min(text.GetLength(), size - 1);
    std::memcpy(buffer, static_cast<LPCTSTR>(text), static_cast<size_t>(length));
    buffer[length] = '\0';
}

void CLibraryListBase::GetPictureRect(CRect& rect) {
    rect.right += 4;
}

// ---- The list box -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CLibraryList, CListBox)

BEGIN_MESSAGE_MAP(CLibraryList, CListBox)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CLibraryList::CLibraryList() = default;

CLibraryList::~CLibraryList() {
    if (m_hWnd) DestroyWindow();
}

CWnd* CLibraryList::GetWindow() {
    return this;
}

int CLibraryList::GetLineHeight(int) {
    return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, 0, 0));
}

LRESULT CLibraryList::SetLineHeight(int line, int height) {
    return SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(line), MAKELPARAM(height, 0));
}

void CLibraryList::GetLineText(int line, CString& text) {
    text.Empty();
    if (m_hWnd && line >= 0 && line < GetCount()) GetText(line, text);
}

int CLibraryList::AddLine(LPCTSTR text) {
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

LRESULT CLibraryList::SetLineData(int line, DWORD_PTR data) {
    return SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(line), static_cast<LPARAM>(data));
}

DWORD_PTR CLibraryList::GetLineData(int line) {
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(line), 0));
}

LRESULT CLibraryList::SetCurLine(int line) {
    return SendMessage(LB_SETCURSEL, static_cast<WPARAM>(line), 0);
}

int CLibraryList::GetCurLine() {
    return m_hWnd ? static_cast<int>(SendMessage(LB_GETCURSEL, 0, 0)) : -1;
}

void CLibraryList::ClearAll() {
    if (m_hWnd) SendMessage(LB_RESETCONTENT, 0, 0);
    ProcessClearAll();
}

void CLibraryList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    ProcessDrawItem(lpDrawItemStruct);
}

void CLibraryList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    ProcessMeasureItem(lpMeasureItemStruct);
}

BOOL CLibraryList::OnEraseBkgnd(CDC* pDC) {
    return ProcessEraseBkgnd(pDC);
}

// ---- The combo box ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CLibraryCombo, CComboBox)

BEGIN_MESSAGE_MAP(CLibraryCombo, CComboBox)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CLibraryCombo::CLibraryCombo() = default;

CLibraryCombo::~CLibraryCombo() {
    if (m_hWnd) DestroyWindow();
}

CWnd* CLibraryCombo::GetWindow() {
    return this;
}

int CLibraryCombo::GetLineHeight(int line) {
    return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(line), 0));
}

LRESULT CLibraryCombo::SetLineHeight(int line, int height) {
    return SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(line), MAKELPARAM(height, 0));
}

void CLibraryCombo::GetLineText(int line, CString& text) {
    text.Empty();
    if (m_hWnd && line >= 0 && line < GetCount()) GetLBText(line, text);
}

int CLibraryCombo::AddLine(LPCTSTR text) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

LRESULT CLibraryCombo::SetLineData(int line, DWORD_PTR data) {
    return SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(line), static_cast<LPARAM>(data));
}

DWORD_PTR CLibraryCombo::GetLineData(int line) {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(line), 0));
}

LRESULT CLibraryCombo::SetCurLine(int line) {
    return SendMessage(CB_SETCURSEL, static_cast<WPARAM>(line), 0);
}

int CLibraryCombo::GetCurLine() {
    return m_hWnd ? static_cast<int>(SendMessage(CB_GETCURSEL, 0, 0)) : -1;
}

void CLibraryCombo::ClearAll() {
    if (m_hWnd) SendMessage(CB_RESETCONTENT, 0, 0);
    ProcessClearAll();
}

void CLibraryCombo::FixText(int line, CString& text) {
    if (line < 0) text = "<none>";
}

void CLibraryCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct) return;
    if (static_cast<int>(lpDrawItemStruct->itemID) >= 0) {
        ProcessDrawItem(lpDrawItemStruct);
        return;
    }
    // The selection field with nothing chosen: its text only.
    CHNExtDC dc(lpDrawItemStruct->hDC);
    const CRect item(lpDrawItemStruct->rcItem);
    if (CBrush* background = BackgroundBrush()) dc.FillRect(&item, background);
    CString text;
    FixText(-1, text);
    CHNPictureListDrawFlags flags;
    flags.m_bDrawEntire = flags.m_bSelectChanged = 1;
    flags.m_bDisabled = !IsWindowEnabled();
    CRect label(item);
    label.left += m_bPictureRectSet ? m_rectLabel.left : 2;
    DrawLabel(dc, -1, item, label, text, flags);
}

void CLibraryCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    ProcessMeasureItem(lpMeasureItemStruct);
}

BOOL CLibraryCombo::OnEraseBkgnd(CDC* pDC) {
    return ProcessEraseBkgnd(pDC);
}
