// CDiagramList: the session manager's list of the libraries and of what one user has in use.
#include <cstring>

#include "platform/win/syscolors.h"
#include "repoui/diagram_lists.h"
#include "repoui/qv_base_app.h"
#include "repoui/repository_map.h"
#include "uibase/trans_bmp.h"

IMPLEMENT_DYNAMIC(CDiagramList, CListBox)

CDiagramList::CDiagramList() = default;

CDiagramList::~CDiagramList() {
    Clear();
    if (m_hWnd) DestroyWindow();
}

void CDiagramList::Clear() {
    if (m_hWnd) SendMessage(LB_RESETCONTENT, 0, 0);
}

int CDiagramList::Load(HRTM selection) {
    if (!m_pMap || !m_pMap->Attach(m_hRepository)) return 0;
    Clear();
    m_bFiltered = selection != 0 ? 1 : 0;
    if (selection) m_pMap->Select(selection);
    m_pMap->Start();
    HRTMROW library = m_pMap->GoDown();
    if (!library) return 1;
    const unsigned short libraryLevel = m_pMap->Level(library);
    while (library) {
        bool listed = !m_bFiltered;
        if (m_bFiltered) {
            for (HRTMROW row = m_pMap->Next(); row && m_pMap->Level(row) > libraryLevel;
                 row = m_pMap->Next())
                if (m_pMap->IsSelected(row)) {
                    listed = true;
                    break;
                }
            m_pMap->Goto(library);
        }
        if (listed) {
            SendMessage(LB_ADDSTRING, 0, static_cast<LPARAM>(library));
            for (HRTMROW row = m_pMap->Next(); row && m_pMap->Level(row) > libraryLevel;
                 row = m_pMap->Next())
                if (!m_bFiltered || m_pMap->IsSelected(row))
                    SendMessage(LB_ADDSTRING, 0, static_cast<LPARAM>(row));
            m_pMap->Goto(library);
        }
        library = m_pMap->GoOver();
    }
    return 1;
}

void CDiagramList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    const CQVBaseApp* app = QVGetBaseApp();
    if (lpMeasureItemStruct && app && app->m_nLineHeight > 0)
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(app->m_nLineHeight);
}

void CDiagramList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct || !m_pMap || static_cast<int>(lpDrawItemStruct->itemID) < 0) return;
    const CRect item(lpDrawItemStruct->rcItem);
    CRect client;
    GetClientRect(&client);
    if (item.bottom > client.bottom) return;
    const HRTMROW row = static_cast<HRTMROW>(lpDrawItemStruct->itemData);
    const char* name = m_pMap->Name(row);
    if (!name) return;

    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    CBrush fill(::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc->FillRect(&item, &fill);
    CQVBaseApp* app = QVGetBaseApp();
    if (app && app->m_fontNormal.GetSafeHandle()) dc->SelectObject(&app->m_fontNormal);
    const int half = app ? app->m_nHalfCharWidth : 0;
    const int step = app ? app->m_nGlyphWidth : 12;

    // Rows whose parents the list left out indent as if under their library.
    int level = m_pMap->Level(row);
    for (HRTMROW up = m_pMap->Up(row); up && m_pMap->Level(up) > 1; up = m_pMap->Up(up))
        if (m_bFiltered && !m_pMap->IsSelected(up)) --level;
    int x = half * 4 * (level - 1) + half;
    if (CBitmap* icon = m_pMap->Icon(row))
        HNPaintMaskedBitmap(dc, icon, CPoint(item.left + x, item.top));
    x += step - 1;
    if (level > 1) {
        if (CBitmap* lock = m_pMap->LockIcon(row))
            HNPaintMaskedBitmap(dc, lock, CPoint(item.left + x, item.top));
        x += step;
    }
    dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_GRAYTEXT));
    dc->TextOut(item.left + x + 2, item.top, name, static_cast<int>(std::strlen(name)));
    dc->RestoreDC(saved);
}
