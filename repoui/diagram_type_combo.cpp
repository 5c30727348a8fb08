// CDiagramTypeCombo: the six diagram types with their pictures.
#include "objmodel/qvapi.h"
#include "platform/win/syscolors.h"
#include "repoui/diagram_lists.h"
#include "repoui/qv_base_app.h"

namespace {

constexpr int kTypeCount = 6;
// Combines the first picture over the second where the first is not white.
constexpr DWORD kRopOverlay = 0x00E40748;

// The type name of a code ("Independent", "Active", ...); "" for an unknown one.
CString TypeName(long code) {
    const CQVBaseApp* app = QVGetBaseApp();
    const char* name = QVDecode(app ? app->GetCurrentRepository() : 0, "Macro Relationship", code);
    return name ? name : "";
}

} // namespace

IMPLEMENT_DYNAMIC(CDiagramTypeCombo, CComboBox)

CDiagramTypeCombo::CDiagramTypeCombo() = default;

CDiagramTypeCombo::~CDiagramTypeCombo() {
    if (m_hWnd) DestroyWindow();
}

void CDiagramTypeCombo::Load() {
    if (!m_hWnd) return;
    CQVBaseApp* app = QVGetBaseApp();
    if (app) SetFont(&app->m_fontNormal);
    CClientDC dc(this);
    CFont* old =
        app && app->m_fontNormal.GetSafeHandle() ? dc.SelectObject(&app->m_fontNormal) : nullptr;
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    if (old) dc.SelectObject(old);
    SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), MAKELPARAM(tm.tmHeight + 4, 0));
    for (int code = 0; code < kTypeCount; ++code)
        SendMessage(CB_ADDSTRING, 0, static_cast<LPARAM>(code));
}

void CDiagramTypeCombo::GetType(CString& text) {
    text.Empty();
    const int line = m_hWnd ? GetCurSel() : -1;
    if (line < 0) return;
    text = TypeName(static_cast<long>(GetItemData(line) & 0xFFFF));
}

void CDiagramTypeCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    const CQVBaseApp* app = QVGetBaseApp();
    if (lpMeasureItemStruct && app && app->m_nTextHeight > 0)
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(app->m_nTextHeight);
}

void CDiagramTypeCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct) return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    const CRect item(lpDrawItemStruct->rcItem);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    CBrush fill(::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc->FillRect(&item, &fill);
    CQVBaseApp* app = QVGetBaseApp();
    if (app && app->m_fontNormal.GetSafeHandle()) dc->SelectObject(&app->m_fontNormal);
    const int half = app ? app->m_nHalfCharWidth : 0;
    const int step = app ? app->m_nGlyphWidth : 12;
    const int iconHeight = app ? app->m_nGlyphHeight : 12;

    const int line = static_cast<int>(lpDrawItemStruct->itemID);
    CString label;
    if (line < 0) {
        // The selection field with nothing chosen: the combo's own text, no picture.
        GetWindowText(label);
    } else {
        label = TypeName(static_cast<long>(lpDrawItemStruct->itemData & 0xFFFF));
        CBitmap* first = nullptr;
        CBitmap* second = nullptr;
        if (app) app->GetDiagramBitmaps(label, &first, &second, nullptr);
        CDC memory;
        memory.CreateCompatibleDC(dc);
        dc->SelectObject(&fill);
        const int x = item.left + half, y = item.top + 1;
        if (second && second->GetSafeHandle()) {
            CBitmap* old = memory.SelectObject(second);
            dc->BitBlt(x, y, step, iconHeight, &memory, 0, 0, SRCCOPY);
            memory.SelectObject(old);
        }
        if (first && first->GetSafeHandle()) {
            CBitmap* old = memory.SelectObject(first);
            dc->BitBlt(x, y, step, iconHeight, &memory, 0, 0, kRopOverlay);
            memory.SelectObject(old);
        }
    }
    dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc->TextOut(item.left + half + 2 + step, item.top, label);
    dc->RestoreDC(saved);
}
