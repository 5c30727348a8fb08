// CCheckBoxList: labels, values and check settings in two row tables; toggling and drawing.
#include "repoui/check_box_list.h"

#include <algorithm>
#include <cstring>

#include "platform/win/syscolors.h"
#include "repoui/picker_ids.h"
#include "repoui/qv_base_app.h"

namespace {

constexpr const char kStringsTable[] = "Check List Strings";
constexpr const char kSettingsTable[] = "Check List Settings";
constexpr int kLabelColumn = 0, kDataColumn = 1;
// The settings columns, in kind order (kChecked is column 0).
constexpr const char* kSettingColumns[] = {"Checked", "Bold", "Grayed"};

int HalfChar() {
    const CQVBaseApp* app = QVGetBaseApp();
    return app ? app->m_nHalfCharWidth : 0;
}

int LineHeight() {
    const CQVBaseApp* app = QVGetBaseApp();
    return app && app->m_nLineHeight > 0 ? app->m_nLineHeight : 14;
}

} // namespace

IMPLEMENT_DYNAMIC(CCheckBoxList, CListBox)

BEGIN_MESSAGE_MAP(CCheckBoxList, CListBox)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_CHAR()
END_MESSAGE_MAP()

CCheckBoxList::CCheckBoxList() {
    m_bmpChecked.LoadBitmap(IDB_QV_BOX_CHECKED);
    m_bmpUnchecked.LoadBitmap(IDB_QV_BOX_UNCHECKED);
    m_bmpThird.LoadBitmap(IDB_QV_BOX_THIRD);
    BITMAP info{};
    if (m_bmpChecked.GetSafeHandle() && m_bmpChecked.GetBitmap(&info)) {
        m_nBoxWidth = info.bmWidth;
        m_nBoxHeight = info.bmHeight;
    }
}

CCheckBoxList::~CCheckBoxList() {
    if (m_hWnd) DestroyWindow();
    if (m_hSettings) rtm_delete(m_hSettings);
    if (m_hStrings) rtm_delete(m_hStrings);
}

// ---- Tables -------------------------------------------------------------------------------------

HRTMROW CCheckBoxList::StringsRow(int line) {
    if (line < 0 || !m_hStrings || !m_hWnd || line >= GetCount()) return 0;
    const HRTMROW row = static_cast<HRTMROW>(GetItemData(line));
    return rtm_get_hrtm(row) == m_hStrings ? row : 0;
}

HRTMROW CCheckBoxList::SettingsRow(int line, HRTM settings) {
    const HRTMROW strings = StringsRow(line);
    if (!strings || !settings) return 0;
    const int number = rtm_get_nrow(strings);
    if (number < 0 || static_cast<UINT>(number) >= rtm_get_nrows(settings)) return 0;
    return rtm_nth_row(settings, static_cast<UINT>(number));
}

HRTM CCheckBoxList::CreateSettingsRtm() {
    if (!m_hStrings) return 0;
    const UINT rows = rtm_get_nrows(m_hStrings);
    const HRTM table = rtm_create(kSettingsTable, std::max<UINT>(rows, 1), 3);
    for (const char* column : kSettingColumns)
        rtm_col_add(table, RTM_INT32, column);
    for (UINT i = 0; i < rows; ++i) {
        const HRTMROW row = rtm_row_add(table);
        for (int column = 0; column < 3; ++column)
            rtm_row_set(table, row, column, 0);
    }
    return table;
}

int CCheckBoxList::AddItem(const char* label, long data) {
    if (!m_hStrings) {
        m_hStrings = rtm_create(kStringsTable, 20, 2);
        rtm_col_add(m_hStrings, RTM_STRING, "Label");
        rtm_col_add(m_hStrings, RTM_INT32, "Data");
        if (m_hSettings) rtm_delete(m_hSettings);
        m_hSettings = CreateSettingsRtm();
    }
    const HRTMROW row = rtm_row_add(m_hStrings);
    rtm_row_set(m_hStrings, row, kLabelColumn, reinterpret_cast<RTM_VAL>(label ? label : ""));
    rtm_row_set(m_hStrings, row, kDataColumn, static_cast<RTM_VAL>(data));
    if (m_hSettings) {
        const HRTMROW settings = rtm_row_add(m_hSettings);
        for (int column = 0; column < 3; ++column)
            rtm_row_set(m_hSettings, settings, column, 0);
    }
    return m_hWnd ? static_cast<int>(SendMessage(LB_ADDSTRING, 0, static_cast<LPARAM>(row))) : -1;
}

const char* CCheckBoxList::GetString(int line) {
    const HRTMROW row = StringsRow(line);
    return row ? reinterpret_cast<const char*>(rtm_row_val(kLabelColumn, row)) : nullptr;
}

int CCheckBoxList::GetString(int line, CString& text) {
    const char* label = GetString(line);
    if (!label) return 0;
    text = label;
    return 1;
}

void CCheckBoxList::SetString(int line, const CString& text) {
    if (const HRTMROW row = StringsRow(line))
        rtm_row_set(m_hStrings, row, kLabelColumn,
                    reinterpret_cast<RTM_VAL>(static_cast<LPCTSTR>(text)));
}

long CCheckBoxList::GetCheckBoxData(int line) {
    const HRTMROW row = StringsRow(line);
    return row ? static_cast<long>(rtm_row_val(kDataColumn, row)) : 0;
}

void CCheckBoxList::SetCheckBoxData(int line, long value) {
    if (const HRTMROW row = StringsRow(line))
        rtm_row_set(m_hStrings, row, kDataColumn, static_cast<RTM_VAL>(value));
}

void CCheckBoxList::SetValue(int line, int kind, long value) {
    if (line < 0 || !m_hStrings) return;
    if (!m_hSettings) m_hSettings = CreateSettingsRtm();
    const HRTMROW row = SettingsRow(line, m_hSettings);
    if (!row) return;
    rtm_row_set(m_hSettings, row, kind - 1, static_cast<RTM_VAL>(value));
    CRect box;
    if (m_bRedraw && BoxRect(line, &box)) InvalidateRect(&box, FALSE);
}

void CCheckBoxList::SetChecked(int line, short value) {
    SetValue(line, kChecked, value);
}

void CCheckBoxList::SetBold(int line, int bold) {
    SetValue(line, kBold, bold ? 1 : 0);
}

void CCheckBoxList::SetGrayed(int line, int grayed) {
    SetValue(line, kGrayed, grayed ? 1 : 0);
}

short CCheckBoxList::GetSetting(int line, int kind) {
    if (line < 0 || !m_hStrings || !m_hSettings || kind < kChecked || kind > kGrayed) return -1;
    const HRTMROW row = SettingsRow(line, m_hSettings);
    if (!row) return -1;
    return static_cast<short>(rtm_row_val(kind - 1, row));
}

int CCheckBoxList::IsChecked(int line, HRTM settings) {
    const HRTM table = settings ? settings : m_hSettings;
    const HRTMROW row = SettingsRow(line, table);
    return row && rtm_row_val(kChecked - 1, row) == 1 ? 1 : 0;
}

HRTM CCheckBoxList::RestoreSettings(HRTM settings) {
    const HRTM previous = m_hSettings;
    m_hSettings = settings;
    if (m_bRedraw && m_hWnd) Invalidate(TRUE);
    return previous;
}

// ---- Lines --------------------------------------------------------------------------------------

void CCheckBoxList::MoveItem(int from, int to) {
    if (!m_hWnd) return;
    const int count = GetCount();
    if (from == to || from < 0 || to < 0 || from >= count || to >= count) return;
    const DWORD_PTR moved = GetItemData(from);
    if (from > to)
        for (int line = from; line > to; --line)
            SetItemData(line, GetItemData(line - 1));
    else
        for (int line = from; line < to; ++line)
            SetItemData(line, GetItemData(line + 1));
    SetItemData(to, moved);
    SetCurSel(to);
    CRect client, first, last;
    GetClientRect(&client);
    GetItemRect(std::min(from, to), &first);
    GetItemRect(std::max(from, to), &last);
    const CRect band(client.left, first.top, client.right, last.bottom);
    InvalidateRect(&band, TRUE);
    UpdateWindow();
}

int CCheckBoxList::GetOriginalPos(int line) {
    const HRTMROW row = StringsRow(line);
    return row ? rtm_get_nrow(row) : -1;
}

int CCheckBoxList::GetCurrentPos(int original) {
    if (!m_hStrings || original < 0 || static_cast<UINT>(original) >= rtm_get_nrows(m_hStrings) ||
        !m_hWnd)
        return -1;
    const HRTMROW row = rtm_nth_row(m_hStrings, static_cast<UINT>(original));
    const int count = GetCount();
    for (int line = 0; line < count; ++line)
        if (static_cast<HRTMROW>(GetItemData(line)) == row) return line;
    return -1;
}

// ---- Toggling -----------------------------------------------------------------------------------

bool CCheckBoxList::BoxRect(int line, CRect* rect) {
    if (!m_hWnd || line < 0) return false;
    const int top = GetTopIndex();
    if (line < top || line >= GetCount()) return false;
    const int left = HalfChar();
    const int y = (line - top) * LineHeight();
    rect->SetRect(left, y, left + m_nBoxWidth, y + m_nBoxHeight + 1);
    return true;
}

void CCheckBoxList::Toggle(int line) {
    if (line < 0) return;
    const short value = GetSetting(line, kChecked);
    const short toggled = value == -1 || value == 1 ? 0 : value == 0 ? 1 : value;
    SetChecked(line, toggled);
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_QV_SETCURSEL, 0, 0);
}

void CCheckBoxList::ClickAt(CPoint point) {
    const int line = GetCurSel();
    CRect box;
    if (BoxRect(line, &box) && box.PtInRect(point)) Toggle(line);
}

void CCheckBoxList::OnLButtonDown(UINT, CPoint point) {
    Default();
    ClickAt(point);
}

void CCheckBoxList::OnLButtonDblClk(UINT, CPoint point) {
    Default();
    ClickAt(point);
}

void CCheckBoxList::OnChar(UINT nChar, UINT, UINT) {
    if (nChar == ' ') Toggle(GetCurSel());
}

// ---- Drawing ------------------------------------------------------------------------------------

void CCheckBoxList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (lpMeasureItemStruct) lpMeasureItemStruct->itemHeight = static_cast<UINT>(LineHeight());
}

void CCheckBoxList::PreSubclassWindow() {
    CListBox::PreSubclassWindow();
    if (GetStyle() & LBS_OWNERDRAWFIXED)
        SendMessage(LB_SETITEMHEIGHT, 0, MAKELPARAM(LineHeight(), 0));
}

void CCheckBoxList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct) return;
    const int line = static_cast<int>(lpDrawItemStruct->itemID);
    const HRTMROW settings = SettingsRow(line, m_hSettings);
    const long checked = settings ? static_cast<long>(rtm_row_val(0, settings)) : 0;
    const bool bold = settings && rtm_row_val(1, settings) != 0;
    const bool grayed = settings && rtm_row_val(2, settings) != 0;

    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    const CRect item(lpDrawItemStruct->rcItem);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    CBrush fill(::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc->FillRect(&item, &fill);
    if (lpDrawItemStruct->itemAction & ODA_FOCUS) {
        if (lpDrawItemStruct->itemState & ODS_FOCUS) {
            dc->DrawFocusRect(&item);
        } else {
            CBrush window(::GetSysColor(COLOR_WINDOW));
            dc->FrameRect(&item, &window);
        }
    }
    const int half = HalfChar();
    CBitmap* box = checked == 1 ? &m_bmpChecked : checked == 0 ? &m_bmpUnchecked : &m_bmpThird;
    if (box->GetSafeHandle()) {
        CDC memory;
        memory.CreateCompatibleDC(dc);
        CBitmap* old = memory.SelectObject(box);
        dc->BitBlt(item.left + half, item.top + 1, m_nBoxWidth, m_nBoxHeight, &memory, 0, 0,
                   SRCCOPY);
        memory.SelectObject(old);
    }
    dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT
                                   : grayed ? COLOR_GRAYTEXT
                                            : COLOR_WINDOWTEXT));
    CQVBaseApp* app = QVGetBaseApp();
    CFont* font = app ? (bold ? &app->m_fontBold : &app->m_fontNormal) : nullptr;
    if (font && font->GetSafeHandle()) dc->SelectObject(font);
    if (const char* label = GetString(line))
        dc->TextOut(item.left + half + m_nBoxWidth + 2, item.top, label,
                    static_cast<int>(std::strlen(label)));
    dc->RestoreDC(saved);
}
