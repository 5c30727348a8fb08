// The session lists: CSessionList draws one session per line (id and start date, a clock of the
// time connected, the access mode and user of an object's session, an arrow on this client's own
// session); CStdSessionList reads the sessions of the repository or of one object through the
// object-model library's named queries.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "objmodel/qvapi.h"
#include "platform/win/clock.h"
#include "platform/win/syscolors.h"
#include "repoui/date_cell.h"
#include "repoui/qv_base_app.h"
#include "repoui/std_controls.h"
#include "uibase/ext_dc.h"
#include "uibase/std_gdi.h"
#include "uibase/utility.h"

namespace {

// Degrees to radians with pi taken as 3.1415, so every host places the hands alike.
constexpr double kRadiansPerDegree = 3.1415 / 180.0;

// The local time now on the platform clock.
struct tm LocalNow() {
    SYSTEMTIME now{};
    platform::clock::ToLocal(platform::clock::Now(), &now);
    struct tm t {};
    t.tm_sec = now.wSecond;
    t.tm_min = now.wMinute;
    t.tm_hour = now.wHour;
    t.tm_mday = now.wDay;
    t.tm_mon = now.wMonth - 1;
    t.tm_year = now.wYear - 1900;
    t.tm_wday = now.wDayOfWeek;
    return t;
}

// A column's cell of a row; false when the table has no such column or the cell is NULL.
bool Cell(HRTM table, HRTMROW row, const char* column, RTM_VAL* value) {
    if (!table || !row || !rtm_col_exists(table, column)) return false;
    const int index = rtm_col_index(table, column);
    if (rtm_is_null(index, row)) return false;
    *value = rtm_row_val(index, row);
    return true;
}

uint32_t Number(HRTM table, HRTMROW row, const char* column) {
    RTM_VAL value = 0;
    return Cell(table, row, column, &value) ? static_cast<uint32_t>(value) : 0;
}

const RTMDATETIME* Date(HRTM table, HRTMROW row, const char* column) {
    RTM_VAL value = 0;
    if (!Cell(table, row, column, &value) || value == 0 || value == -1) return nullptr;
    return reinterpret_cast<const RTMDATETIME*>(value);
}

const char* Text(HRTM table, HRTMROW row, const char* column) {
    RTM_VAL value = 0;
    return Cell(table, row, column, &value) ? reinterpret_cast<const char*>(value) : nullptr;
}

// A session is connected while its connect date names a day.
bool IsConnected(const RTMDATETIME* connect) {
    return connect && connect->day != 0;
}

} // namespace

// ---- CSessionList -------------------------------------------------------------------------------

CSessionList::CSessionList() {
    m_bmpOwnMark.LoadBitmap(IDB_QV_OWN_SESSION_MARK);
    m_bmpOwnMask.LoadBitmap(IDB_QV_OWN_SESSION_MASK);
    CQVBaseApp* app = QVGetBaseApp();
    m_nClockSize = (app ? app->m_nGlyphWidth : 12) - 1;
    const HQVOBJ current = app ? app->GetCurrentRepository() : 0;
    m_nOwnSession = current ? QVSessionId(current) : 0;
}

CSessionList::~CSessionList() {
    if (m_hWnd) DestroyWindow();
    if (m_hSessions) rtm_delete(m_hSessions);
}

int CSessionList::IsObjectSessionList() {
    return 0;
}

void CSessionList::Select(int line) {
    m_hSelectedRow = 0;
    m_nSelectedSession = 0;
    m_bSelectedConnected = 0;
    if (!m_hWnd || line < 0 || line >= GetCount()) return;
    SetCurSel(line);
    m_hSelectedRow = static_cast<HRTMROW>(GetItemData(line));
    if (!m_hSelectedRow) return;
    m_nSelectedSession = Number(m_hSessions, m_hSelectedRow, "Id");
    m_bSelectedConnected = IsConnected(Date(m_hSessions, m_hSelectedRow, "Session_Connect"));
}

void CSessionList::Clear() {
    m_hRepository = 0;
    m_hSelectedRow = 0;
    m_nSelectedSession = 0;
    m_bSelectedConnected = 0;
}

void CSessionList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    const CQVBaseApp* app = QVGetBaseApp();
    if (lpMeasureItemStruct && app && app->m_nTextHeight > 0)
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(app->m_nTextHeight);
}

POINT CSessionList::ClockPos(const struct tm* time, const RECT* square) {
    const int angle = ((time->tm_hour % 12) * 60 + time->tm_min) / 2;
    const double radians = angle * kRadiansPerDegree;
    const double s = std::sin(radians), c = std::cos(radians);
    const int cx = (square->left + square->right) / 2;
    const int cy = (square->top + square->bottom) / 2;
    POINT p{};
    if (angle <= 45 || angle >= 315) {
        p.y = square->top;
        p.x = cx - static_cast<int>(std::trunc((square->top - cy) * s / c));
    } else if (angle <= 135) {
        p.x = square->right;
        p.y = cy - static_cast<int>(std::trunc((square->right - cx) * c / s));
    } else if (angle <= 225) {
        p.y = square->bottom;
        p.x = cx - static_cast<int>(std::trunc((square->bottom - cy) * s / c));
    } else {
        p.x = square->left;
        p.y = cy - static_cast<int>(std::trunc((square->left - cx) * c / s));
    }
    return p;
}

CString CSessionList::ConnectedTime(const RTMDATETIME& connect) {
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(connect.year + 1900);
    local.wMonth = static_cast<WORD>(connect.month + 1);
    local.wDay = static_cast<WORD>(connect.day);
    local.wHour = static_cast<WORD>(connect.hour);
    local.wMinute = static_cast<WORD>(connect.minute);
    local.wSecond = static_cast<WORD>(connect.second);
    const int64_t since = platform::clock::FromLocal(local);
    int64_t minutes = since < 0 ? 0 : (platform::clock::Now() - since) / 1000 / 60;
    if (minutes < 0) minutes = 0;
    CString text;
    text.Format("%d:%.2d", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return text;
}

void CSessionList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct || static_cast<int>(lpDrawItemStruct->itemID) < 0) return;
    const HRTMROW row = static_cast<HRTMROW>(lpDrawItemStruct->itemData);
    if (!row || !m_hSessions) return;
    CQVBaseApp* app = QVGetBaseApp();
    if (!app) return;
    const CRect r(lpDrawItemStruct->rcItem);
    int x = 0;

    CHNExtDC dc(lpDrawItemStruct->hDC);
    // Every line keeps the same columns: when the own-session column comes or goes, the whole
    // list is drawn again.
    const int own = m_hRepository == app->GetCurrentRepository() && m_nOwnSession != 0 ? 1 : 0;
    if (own != m_bOwnShown) InvalidateRect(nullptr, FALSE);
    m_bOwnShown = own;

    dc.SetBkMode(TRANSPARENT);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    if (selected) m_hSelectedRow = row;
    CBrush* lineBrush = selected ? CHNStdBrush::Brush.m_pHighlight : CHNStdBrush::Brush.m_pWindow;
    CBrush* oldBrush = dc.SelectObject(lineBrush);
    dc.FillRect(&r, lineBrush);
    CFont* oldFont =
        app->m_fontNormal.GetSafeHandle() ? dc.SelectObject(&app->m_fontNormal) : nullptr;

    const uint32_t session = Number(m_hSessions, row, "Id");
    const RTMDATETIME* start = Date(m_hSessions, row, "Session_Start");
    const RTMDATETIME* connect = Date(m_hSessions, row, "Session_Connect");
    const bool connected = IsConnected(connect);
    if (selected) {
        m_nSelectedSession = session;
        m_bSelectedConnected = connected ? 1 : 0;
    }

    // The mode in which the session holds the object.
    if (IsObjectSessionList()) {
        CBitmap *first = nullptr, *second = nullptr;
        app->GetAccessModeBitmaps(
            static_cast<unsigned short>(Number(m_hSessions, row, "Access_Mode")), &first, &second);
        if (first && second && first->GetSafeHandle() && second->GetSafeHandle())
            dc.ExtOverlayBitmap(first, second, r.left, r.top);
        x = 12;
    }
    const int half = app->m_nHalfCharWidth;
    x += half;
    dc.SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));

    // Session ids are those of one repository: the mark is only shown in a list of the client's
    // current repository, where the column for it is kept free.
    if (own) {
        if (session == m_nOwnSession && m_bmpOwnMark.GetSafeHandle() &&
            m_bmpOwnMask.GetSafeHandle())
            dc.ExtOverlayBitmap(&m_bmpOwnMark, &m_bmpOwnMask, r.left + x, r.top + 1);
        x += app->m_nGlyphWidth + 2;
    }

    CString date;
    if (start) {
        const struct tm t = QVTmOfDateCell(*start);
        HNPrintTime(&date, nullptr, &t, 0);
    }
    CString label;
    label.Format("%ld (%s)", static_cast<long>(session), static_cast<LPCTSTR>(date));
    dc.TextOut(r.left + x, r.top, label, label.GetLength());
    x += 2 * half + dc.GetTextExtent(label, label.GetLength()).cx;

    if (connected) {
        const CRect clock(x, r.top + m_nClockTop, x + m_nClockSize,
                          r.top + m_nClockTop + m_nClockSize);
        CPen* oldPen = dc.SelectObject(selected ? CHNStdPen::Pen.m_pHighlightText
                                                : CHNStdPen::Pen.m_pWindowText);
        dc.Ellipse(&clock);
        const struct tm since = QVTmOfDateCell(*connect);
        const struct tm now = LocalNow();
        const POINT from = ClockPos(&since, &clock);
        const POINT to = ClockPos(&now, &clock);
        const bool swept = from.x != to.x || from.y != to.y;
        if (swept) dc.SelectObject(CHNStdBrush::Brush.m_pBtnFace);
        // Counter-clockwise from the hand now back to the hand at connect time.
        dc.Pie(&clock, to, from);
        dc.SelectObject(oldPen);
        if (swept) dc.SelectObject(lineBrush);
        x += half + m_nClockSize;
        const CString time = ConnectedTime(*connect);
        dc.TextOut(r.left + x, r.top, time, time.GetLength());
    } else {
        x += half + m_nClockSize;
    }

    if (IsObjectSessionList()) {
        x += half + dc.GetTextExtent("00:00", 5).cx;
        if (const char* user = Text(m_hSessions, row, "UserName"))
            dc.TextOut(r.left + x, r.top, user, static_cast<int>(std::strlen(user)));
    }
    if (oldFont) dc.SelectObject(oldFont);
    dc.SelectObject(oldBrush);
}

// ---- CStdSessionList ----------------------------------------------------------------------------

CStdSessionList::CStdSessionList(CWnd* pParentWnd, int bObjectSessionList)
    : CStdControlBase(IDC_STD_SESSION_LIST, this, pParentWnd, 0),
      m_bObjectSessionList(bObjectSessionList) {
    const CQVBaseApp* app = QVGetBaseApp();
    m_hRepository = app ? app->GetCurrentRepository() : 0;
}

CStdSessionList::~CStdSessionList() {
    if (m_hWnd) DestroyWindow();
}

WNDPROC* CStdSessionList::GetSuperWndProcAddr() {
    return CStdControlBase::GetSuperWndProcAddr();
}

int CStdSessionList::IsObjectSessionList() {
    return m_bObjectSessionList;
}

void CStdSessionList::Init() {
    CStdControlBase::Init();
    if (!IsWindow()) return;
    const CQVBaseApp* app = QVGetBaseApp();
    if (app) HNIntegralHeight(this, app->m_nTextHeight);
    int stop = 3;
    SetTabStops(1, &stop);
}

int CStdSessionList::Load() {
    if (m_hWnd) ResetContent();
    if (m_hSessions) rtm_delete(m_hSessions);
    m_hSessions = 0;
    m_hSelectedRow = 0;

    const CQVBaseApp* app = QVGetBaseApp();
    if (m_bObjectSessionList) {
        const HQVOBJ current = app ? app->GetCurrentRepository() : 0;
        if (m_nObjectId != 0 && current != 0)
            m_hSessions =
                QVQueryExecute(current, "Object Get Active Sessions", m_nObjectId, nullptr, 5);
    } else if (m_hRepository != 0) {
        m_hSessions =
            QVQueryExecute(m_hRepository, "Repository Get Active Sessions", 0, nullptr, 5);
    }
    if (!m_hSessions || !m_hWnd) return 0;

    const UINT rows = rtm_get_nrows(m_hSessions);
    for (UINT i = 0; i < rows; ++i) {
        const HRTMROW row = rtm_nth_row(m_hSessions, i);
        if (m_nUserId == 0 || Number(m_hSessions, row, "UserId") == m_nUserId)
            SendMessage(LB_ADDSTRING, 0, static_cast<LPARAM>(row));
    }
    if (rows == 0) return 0;
    int chosen = 0;
    for (int line = 0; line < GetCount(); ++line)
        if (Number(m_hSessions, static_cast<HRTMROW>(GetItemData(line)), "Id") == m_nOwnSession) {
            chosen = line;
            break;
        }
    Select(chosen);
    return GetCount() > 0 ? 1 : 0;
}
