// The information window: its two value tables, the map of display lines, drawing, links,
// editing and its settings.
#include "changemgr/object_info_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "changemgr/display_item.h"
#include "changemgr/markup_text.h"
#include "changemgr/module_state.h"
#include "changemgr/operation_list.h"
#include "changemgr/property_editor.h"
#include "changemgr/resource_ids.h"
#include "changemgr/script_frame.h"
#include "changemgr/utilities.h"
#include "objmodel/qvapi.h"

// Shows the details of one operation, or the counts of whole lists, as labelled lines with one
// value column for each list. FillSide and AddStatistics write rows into a table per side;
// RebuildMap then pairs the rows of both sides by property id, wraps long texts and records each
// display line in the map table. Drawing, hit testing, links and editing go back from a line to
// its row through MapRow. Changes to the tables or the column widths must therefore be followed by
// RebuildMap. The window deletes itself once its window is destroyed.
BEGIN_MESSAGE_MAP(CScriptInfoMapList, CListBox)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CObjectInfoWnd, CDialog)
ON_WM_CLOSE()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// The number of followed link targets that are remembered; beyond it the oldest is dropped and its
// links look unvisited again.
const size_t kHistorySize = 10;

// The labels the window gives its lines itself (the model's property names come with its items).
constexpr UINT kOwnLabels[] = {
    IDS_CM_INFO_OBJECT,      IDS_CM_INFO_ID,        IDS_CM_INFO_CREATED,   IDS_CM_INFO_UPDATED,
    IDS_CM_INFO_DESCRIPTION, IDS_CM_INFO_PARENTS,   IDS_CM_INFO_CHILDREN,  IDS_CM_INFO_OPERATIONS,
    IDS_CM_INFO_TOP_LEVEL,   IDS_CM_INFO_VISIBLE,   IDS_CM_INFO_CREATES,   IDS_CM_INFO_DELETES,
    IDS_CM_INFO_UPDATES,     IDS_CM_INFO_GRAPHICAL, IDS_CM_INFO_CANCELLED, IDS_CM_INFO_CONFLICTS};

// String cells hold the address of their characters, so pointers travel as RTM_VAL in both
// directions; StringVal is the way back.
RTM_VAL Text(const char* text) {
    return reinterpret_cast<RTM_VAL>(text);
}

int Col(HRTM table, const char* name) {
    return rtm_col_index(table, name);
}

RTM_VAL Val(HRTM table, HRTMROW row, const char* name) {
    return rtm_row_val(Col(table, name), row);
}

CString StringVal(HRTM table, HRTMROW row, const char* name) {
    const int column = Col(table, name);
    if (rtm_is_null(column, row)) return CString();
    const char* text = reinterpret_cast<const char*>(rtm_row_val(column, row));
    return text ? CString(text) : CString();
}

// "Jan 5 2026" and " 3:07 PM" from a broken-down date.
CString DateText(const RTMDATETIME& d) {
    static const char* const months[] = {"Jan",  "Feb", "March", "April", "May", "June",
                                         "July", "Aug", "Sept",  "Oct",   "Nov", "Dec"};
    char text[64];
    // Months count from 0 and years from 1900: month 0, day 5, year 126 gives "Jan 5 2026". The
    // clamp keeps a bad month inside the array.
    std::snprintf(text, sizeof text, "%s %d %d", months[std::clamp(d.month, 0, 11)],
                  static_cast<int>(d.day), static_cast<int>(d.year + 1900));
    return text;
}

CString TimeText(const RTMDATETIME& d) {
    // Hours 0 and 12 both show as 12, told apart by AM and PM; 15 becomes 3 PM.
    const int hour = d.hour % 12 == 0 ? 12 : d.hour % 12;
    char text[32];
    std::snprintf(text, sizeof text, "%2d:%.2d %s", hour, static_cast<int>(d.minute),
                  d.hour >= 12 ? "PM" : "AM");
    return text;
}

// A date cell, null when empty or of year 0.
const RTMDATETIME* DateVal(HRTM table, HRTMROW row, const char* name) {
    const int column = Col(table, name);
    if (column < 0 || rtm_is_null(column, row)) return 0;
    const RTM_VAL value = rtm_row_val(column, row);
    // A cell can be empty in several ways, as a null, -1 or 0, and each is refused before the
    // value is used as an address.
    if (value == -1 || value == 0) return 0;
    const auto* date = reinterpret_cast<const RTMDATETIME*>(value);
    return date->year != 0 ? date : nullptr;
}

} // namespace

// --- The map list
// ---------------------------------------------------------------------------------
void CScriptInfoMapList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    // Until m_pInfo is set there is no map to ask, so the plain text height serves.
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(
        m_pInfo ? m_pInfo->LineHeight(static_cast<int>(lpMeasureItemStruct->itemID))
                : ScriptEditorApp().m_nTextHeight);
}

void CScriptInfoMapList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (m_pInfo && lpDrawItemStruct->itemID != static_cast<UINT>(-1))
        m_pInfo->DrawLine(lpDrawItemStruct);
}

void CScriptInfoMapList::OnMouseMove(UINT nFlags, CPoint point) {
    int line = -1;
    // Without an owner the side is -1, and this is what keeps the tests below from using a null
    // m_pInfo.
    const int side = m_pInfo ? m_pInfo->SideAt(point, &line) : -1;
    UINT cursor = 0;
    if (side >= 0 && m_pInfo->LinkRect(line, side).PtInRect(point))
        cursor = IDC_CM_LINK_CURSOR;
    else if (side == 0 && !m_pInfo->ValueRect(line, 0).IsRectEmpty()) {
        int start = 0, length = 0;
        (void)start;
        (void)length;
        const HRTM table = m_pInfo->GetTable(0);
        const HRTM map = m_pInfo->GetMap();
        const HRTMROW mapRow = map ? rtm_nth_row(map, static_cast<UINT>(line)) : 0;
        // Row numbers in the map count from 1, with 0 for a side that has nothing on the line;
        // hence the row - 1 below.
        const long row = mapRow ? static_cast<long>(Val(map, mapRow, "left row")) : 0;
        if (row > 0 &&
            (Val(table, rtm_nth_row(table, static_cast<UINT>(row - 1)), "flags") & kInfoEditable))
            cursor = IDC_CM_EDIT_CURSOR;
    }
    if (cursor) {
        ::SetCursor(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(cursor)));
        // The capture keeps moves coming after the pointer has left the list. SideAt then finds no
        // side, the cursor is not set and the capture is released.
        if (::GetCapture() != m_hWnd) SetCapture();
    } else if (::GetCapture() == m_hWnd) {
        ReleaseCapture();
    }
    CListBox::OnMouseMove(nFlags, point);
}

void CScriptInfoMapList::OnLButtonDown(UINT nFlags, CPoint point) {
    int line = -1;
    const int side = m_pInfo ? m_pInfo->SideAt(point, &line) : -1;
    // Released before anything else, because following a link refills this window and editing
    // opens a modal dialog, and neither should run with the mouse still captured.
    if (::GetCapture() == m_hWnd) ReleaseCapture();
    if (side >= 0 && m_pInfo->LinkRect(line, side).PtInRect(point)) {
        // The click ends here: following the link can rebuild the list, so the point no longer
        // belongs to the line that was pressed.
        m_pInfo->FollowLink(line, side);
        return;
    }
    if (side == 0 && m_pInfo->ValueRect(line, 0).PtInRect(point) && m_pInfo->EditValue(line))
        return;
    CListBox::OnLButtonDown(nFlags, point);
}

// --- Making and closing
// ---------------------------------------------------------------------------
CObjectInfoWnd::CObjectInfoWnd(CScriptFrame* frame)
    : m_pFrame(frame), m_header(CColumnHeaderBar::kColumnsLine) {
    // The lists belong to the frame's views and are only borrowed. Without a right view the second
    // pointer stays null, which is what IsThreeColumns tests.
    if (CScriptView* left = frame->GetLeftView()) m_pLists[0] = &left->List();
    if (CScriptView* right = frame->GetRightView()) m_pLists[1] = &right->List();
}

CObjectInfoWnd::~CObjectInfoWnd() {
    for (HRTM& table : m_tables)
        if (table) rtm_delete(table), table = 0;
    if (m_hMap) rtm_delete(m_hMap);
}

BOOL CObjectInfoWnd::Open() {
    if (!Create(IDD_CM_INFO, m_pFrame)) {
        delete this;
        return FALSE;
    }
    // Shown without activation, so the focus stays where the user is working.
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

BOOL CObjectInfoWnd::IsThreeColumns() const {
    return m_pLists[1] != nullptr;
}

void CObjectInfoWnd::ReadSettings() {
    const CString text =
        AfxGetApp()->GetProfileString(CM_SETTINGS_SECTION, CM_KEY_INFO_POSITION, "");
    // The setting holds eight numbers: the four edges of the window, then the four column widths.
    // With fewer than four the position is ignored; missing widths keep their values and are
    // filled in below when not positive.
    const std::vector<long> numbers = ParseNumberList(text);
    if (!text.IsEmpty() && numbers.size() >= 4) {
        const CRect rect(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]),
                         static_cast<int>(numbers[2]), static_cast<int>(numbers[3]));
        if (IsValidPlacement(rect)) MoveWindow(rect);
    }
    for (size_t i = 4; !text.IsEmpty() && i < numbers.size() && i < 8; ++i)
        m_widths[i - 4] = static_cast<int>(numbers[i]);
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&ScriptEditorApp().m_fontNormal);
    if (m_widths[0] <= 0) {
        // The widest of the window's own labels, within the label's margins of 2 pixels and half
        // a character's gap before the column's separator.
        int widest = 0;
        for (UINT label : kOwnLabels)
            widest =
                std::max(widest, static_cast<int>(dc.GetTextExtent(LoadLibraryString(label)).cx));
        m_widths[0] = widest + 4 + ScriptEditorApp().m_nHalfCharWidth;
    }
    dc.SelectObject(old);
    // In a client area 400 wide with labels of 100, the single value column gets 300, and the two
    // columns of the two-sided layout get 150 each.
    if (m_widths[1] <= 0) m_widths[1] = client.Width() - m_widths[0];
    if (m_widths[2] <= 0) m_widths[2] = (client.Width() - m_widths[0]) / 2;
    if (m_widths[3] <= 0) m_widths[3] = m_widths[2];
}

void CObjectInfoWnd::WriteSettings() {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!::GetWindowPlacement(m_hWnd, &placement)) return;
    // The normal position is the restored one, so closing the window while it is minimised or
    // maximised does not store that state's rectangle.
    const RECT& r = placement.rcNormalPosition;
    char text[160];
    // The order must stay the one ReadSettings expects.
    std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld,%d,%d,%d,%d", static_cast<long>(r.left),
                  static_cast<long>(r.top), static_cast<long>(r.right), static_cast<long>(r.bottom),
                  m_widths[0], m_widths[1], m_widths[2], m_widths[3]);
    AfxGetApp()->WriteProfileString(CM_SETTINGS_SECTION, CM_KEY_INFO_POSITION, text);
}

BOOL CObjectInfoWnd::OnInitDialog() {
    CDialog::OnInitDialog();
    // Balanced by PopHelpContext in Close.
    m_pFrame->PushHelpContext(CM_HELP_INFO);
    // Runs while the map list has no window yet, so the size message caused by MoveWindow is
    // ignored by OnSize.
    ReadSettings();
    // Set before the list is subclassed, so that from its first message on the list can ask this
    // window for heights and drawing.
    m_map.m_pInfo = this;
    m_map.SubclassDlgItem(IDC_CM_INFO_MAP, this);
    m_map.SetFont(&ScriptEditorApp().m_fontNormal);
    m_header.CreateBar(this, IDC_CM_INFO_HEADER, "info heading");
    SetUpHeader();
    LayOut();
    return TRUE;
}

// Safe to repeat: LayOut calls it after each change of the widths. The value columns take title
// and picture from the headings of the frame's views, and a side without a view keeps what it had.
void CObjectInfoWnd::SetUpHeader() {
    const int columns = IsThreeColumns() ? 3 : 2;
    m_header.SetColumnCount(columns);
    m_header.SetColumnTitle(0, LoadLibraryString(IDS_CM_INFO_PROPERTY));
    m_header.SetColumnWidth(0, m_widths[0]);
    for (int side = 0; side < columns - 1; ++side) {
        CScriptView* view = side == 0 ? m_pFrame->GetLeftView() : m_pFrame->GetRightView();
        if (view) {
            m_header.SetColumnTitle(side + 1, view->Heading().GetTitle());
            m_header.SetColumnBitmap(side + 1, view->Heading().GetTitleBitmap());
        }
    }
    // m_widths[0] is the label column. Index 1 is used only with one value column, 2 and 3 only
    // with two, so the widths of both layouts are kept and saved side by side.
    m_header.SetColumnWidth(1, IsThreeColumns() ? m_widths[2] : m_widths[1]);
    if (IsThreeColumns()) m_header.SetColumnWidth(2, m_widths[3]);
    m_header.SetResizeFunction(ColumnResized, this);
}

// The header's callback, which is static and gets the window as its context. The header's column 1
// is stored at index 2 or 1 depending on the layout.
void CObjectInfoWnd::ColumnResized(void* context, int column, int width) {
    auto* self = static_cast<CObjectInfoWnd*>(context);
    if (column == 0)
        self->m_widths[0] = width;
    else if (column == 1)
        self->m_widths[self->IsThreeColumns() ? 2 : 1] = width;
    else
        self->m_widths[3] = width;
    // The wrapping in the map was computed for the old widths.
    self->RebuildMap();
}

void CObjectInfoWnd::LayOut() {
    if (!m_map.m_hWnd || !m_header.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    // The last value column stretches to the window's width.
    if (IsThreeColumns())
        m_widths[3] = std::max(20, client.Width() - m_widths[0] - m_widths[2]);
    else
        m_widths[1] = std::max(20, client.Width() - m_widths[0]);
    SetUpHeader();
    m_header.PlaceAtTop(this);
    const int top = m_header.GetHeight();
    m_map.MoveWindow(0, top, client.Width(), std::max(0, client.Height() - top));
}

void CObjectInfoWnd::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // Size messages arrive while the dialog is still being made, before OnInitDialog has attached
    // the map list.
    if (!m_map.m_hWnd) return;
    LayOut();
    RebuildMap();
}

// The settings are written first because they are read from the live window. DestroyWindow ends in
// PostNcDestroy, which deletes this object, so nothing may touch it after the call.
void CObjectInfoWnd::Close() {
    WriteSettings();
    m_pFrame->PopHelpContext();
    DestroyWindow();
}

// Only passes the request to the frame; saving, popping the help context and destroying the window
// are done in Close.
void CObjectInfoWnd::OnClose() {
    m_pFrame->InfoWindowClosing();
}

// The Escape key arrives here. The base class would call EndDialog, which hides a modeless dialog
// but does not destroy it.
void CObjectInfoWnd::OnCancel() {
    OnClose();
}

void CObjectInfoWnd::PostNcDestroy() {
    delete this;
}

// --- Filling
// --------------------------------------------------------------------------------------
void CObjectInfoWnd::Empty() {
    for (int side = 0; side < 2; ++side) {
        if (m_tables[side]) rtm_delete(m_tables[side]);
        const HRTM t = rtm_create("script infobox", 20, 8);
        rtm_col_add(t, RTM_INT32, "item");
        rtm_col_add(t, RTM_STRING, "property");
        rtm_col_add(t, RTM_INT16, "property id");
        rtm_col_add(t, RTM_INT16, "flags");
        // 1 marks a number in "int value", 2 a text in "string value".
        rtm_col_add(t, RTM_INT16, "type");
        rtm_col_init_null(t, rtm_col_add(t, RTM_INT32, "int value"));
        rtm_col_init_null(t, rtm_col_add(t, RTM_STRING, "string value"));
        rtm_col_init_null(t, rtm_col_add(t, RTM_INT32, "link"));
        m_tables[side] = t;
        m_items[side] = 0;
    }
    // Rows hold positions in this vector, so links and tables have to be cleared together.
    m_links.clear();
    m_nNextPropertyId = 1;
    m_pShownList = nullptr;
    // Neither a real line nor the -1 used for no line, so the next ShowLine cannot mistake the
    // empty window for one already filled.
    m_nShownLine = -2;
}

// Gives equal labels equal ids, on one side and across both, which is what RebuildMap pairs rows
// by. If the left side gave "Name" id 4, a right row "Name" finds 4 there; a label on neither side
// takes the next free number.
int CObjectInfoWnd::PropertyId(int side, const CString& label) {
    for (int s : {side, 1 - side}) {
        const HRTM t = m_tables[s];
        if (!t) continue;
        const HRTMROW row = rtm_find_row(t, Col(t, "property"), Text(label));
        if (row) return static_cast<int>(Val(t, row, "property id"));
    }
    return m_nNextPropertyId++;
}

HRTMROW CObjectInfoWnd::AddRow(int side, int line, const CString& label, int flags) {
    const HRTM t = m_tables[side];
    // Looked up before the new row is added, so the search meets finished rows only.
    const int id = PropertyId(side, label);
    const HRTMROW row = rtm_row_add(t);
    rtm_row_set(t, row, Col(t, "item"), line);
    rtm_row_set(t, row, Col(t, "property"), Text(label));
    rtm_row_set(t, row, Col(t, "property id"), id);
    // Only the left (or only) side may be edited.
    if (side == 1) flags &= ~kInfoEditable;
    rtm_row_set(t, row, Col(t, "flags"), flags);
    return row;
}

// Numbers are never editable, wrapped or linked, hence the flags of 0.
void CObjectInfoWnd::AddNumber(int side, int line, UINT label, long value) {
    const HRTM t = m_tables[side];
    const HRTMROW row = AddRow(side, line, LoadLibraryString(label), 0);
    rtm_row_set(t, row, Col(t, "type"), 1);
    rtm_row_set(t, row, Col(t, "int value"), value);
}

void CObjectInfoWnd::AddText(int side, int line, const CString& label, const CString& text,
                             int flags, int link) {
    const HRTM t = m_tables[side];
    const HRTMROW row = AddRow(side, line, label, flags);
    rtm_row_set(t, row, Col(t, "type"), 2);
    CString value = text;
    // Turned to bare line feeds first, then all to carriage return and line feed. Doing only the
    // second step would put an extra carriage return into the pairs that were right already.
    value.Replace("\r\n", "\n");
    value.Replace("\n", "\r\n");
    rtm_row_set(t, row, Col(t, "string value"), Text(value));
    // Link numbers start at 1; 0 means none and leaves the cell as it was initialised.
    if (link) rtm_row_set(t, row, Col(t, "link"), link);
}

// Adds the rows in display order: the object, the item's own properties, id and version stamps,
// then the related operations. A line without an item or object adds nothing, so that side stays
// blank.
void CObjectInfoWnd::FillSide(int side, CScriptOperationList* list, int line) {
    const HQVITEM item = list ? list->ItemAt(line) : 0;
    const HQVOBJ object = ItemObject(item);
    if (!item || !object) return;
    m_items[side] = item;
    std::vector<char> designation(2048);
    QVObjectDesignation(object, designation.data(), 2048, 1);
    AddText(side, line, LoadLibraryString(IDS_CM_INFO_OBJECT), designation.data(), kInfoWrap);
    // The table returned here is released below, as is the version table; AddText is given CString
    // copies of their texts.
    if (const HRTM popup = QVUpdateDisplayGetPopupInfo(item)) {
        const int editableColumn = Col(popup, "editable");
        for (HRTMROW row = rtm_nth_row(popup, 0); row; row = rtm_row_next(popup, row)) {
            int flags = kInfoWrap;
            const long editable = editableColumn >= 0 && !rtm_is_null(editableColumn, row)
                                      ? static_cast<long>(rtm_row_val(editableColumn, row))
                                      : 0;
            // 0 or null means read only, 1 editable, and a value above 1 editable and already
            // changed, which DrawLine shows in red.
            if (editable != 0) flags |= kInfoEditable;
            if (editable > 1) flags |= kInfoModified;
            AddText(side, line, StringVal(popup, row, "property"), StringVal(popup, row, "value"),
                    flags);
        }
        rtm_delete(popup);
    }
    const uint32_t id = QVObjectId(object);
    // An object without an id cannot be looked up in the repository, so the id row and the query
    // are both left out.
    if (id != 0) {
        AddNumber(side, line, IDS_CM_INFO_ID, static_cast<long>(id));
        CWaitCursor wait;
        const HRTM version = QVQueryExecute(ScriptEditorApp().m_hRepository,
                                            "Object Version Get Info", object, nullptr, 1);
        if (version) {
            if (const HRTMROW row = rtm_nth_row(version, 0)) {
                const struct {
                    const char* date;
                    const char* by;
                    UINT label, format;
                } stamps[] = {{"Created", "Created By", IDS_CM_INFO_CREATED, IDS_CM_CREATED_BY},
                              {"Updated", "Updated By", IDS_CM_INFO_UPDATED, IDS_CM_UPDATED_BY}};
                for (const auto& s : stamps)
                    if (const RTMDATETIME* date = DateVal(version, row, s.date)) {
                        char text[256];
                        // The resource string must have exactly three string places, in the order
                        // date, time, person.
                        std::snprintf(text, sizeof text, LoadLibraryString(s.format),
                                      static_cast<const char*>(DateText(*date)),
                                      static_cast<const char*>(TimeText(*date)),
                                      static_cast<const char*>(StringVal(version, row, s.by)));
                        AddText(side, line, LoadLibraryString(s.label), text, 0);
                    }
                const CString description = StringVal(version, row, "Description");
                if (!description.IsEmpty())
                    AddText(side, line, LoadLibraryString(IDS_CM_INFO_DESCRIPTION), description,
                            kInfoWrap);
            }
            rtm_delete(version);
        }
    }
    QVDISPLAYLIST* displayList = list->GetDisplayList();
    const struct {
        UINT label;
        int countProperty;
        HQVITEM (*get)(QVDISPLAYLIST*, HQVITEM, int);
    } relations[] = {{IDS_CM_INFO_PARENTS, kItemCauses, QVUpdateDisplayGetParent},
                     {IDS_CM_INFO_CHILDREN, kItemCaused, QVUpdateDisplayGetChild}};
    // Parents and children differ only in the count property and the function that fetches the
    // i-th one, so one loop serves both. All rows of a relation share a label and therefore a
    // property id.
    for (const auto& r : relations) {
        const int count = static_cast<int>(GetItemProp(item, r.countProperty));
        for (int i = 0; i < count; ++i) {
            const HQVITEM other = r.get(displayList, item, i);
            if (!other) continue;
            char otherDesignation[256] = {};
            if (ItemObject(other)) QVObjectDesignation(ItemObject(other), otherDesignation, 256, 0);
            const CString text = CString("{\\u") + OperationText(ItemOperationOf(other)) + " " +
                                 otherDesignation + "\\}";
            auto link = std::make_unique<Link>();
            link->list = list;
            link->target = other;
            // Links are made anew at each fill, so whether one was visited has to come from the
            // history, which outlives them.
            link->visited = std::find(m_history.begin(), m_history.end(), other) != m_history.end();
            m_links.push_back(std::move(link));
            // The size after the push is the new link's number counted from 1.
            AddText(side, line, LoadLibraryString(r.label), text, kInfoWrap | kInfoLink,
                    static_cast<int>(m_links.size()));
        }
    }
}

HQVITEM CObjectInfoWnd::ShownItemOf(const CScriptOperationList* list) const {
    for (int side = 0; side < 2; ++side)
        if (list && list == m_pLists[side]) return m_items[side];
    return 0;
}

BOOL CObjectInfoWnd::ShowLine(CScriptOperationList* list, int line) {
    if (!list) return FALSE;
    // A negative line asks for the first selected one; with no selection the window keeps what it
    // shows and the result is FALSE.
    if (line < 0) {
        line = -1;
        for (int i = 0; i < list->GetCount() && line < 0; ++i)
            if (list->GetSel(i) > 0) line = i;
        if (line < 0) return FALSE;
    }
    const int side = list == m_pLists[1] ? 1 : 0;
    // A refill can put another operation on the line shown last.
    if (list == m_pShownList && line == m_nShownLine && list->ItemAt(line) == m_items[side])
        return TRUE;
    Empty();
    FillSide(side, list, line);
    // The other list is shown at the same line number, and its side stays blank when it is
    // shorter.
    if (CScriptOperationList* other = m_pLists[1 - side])
        if (line < other->GetCount()) FillSide(1 - side, other, line);
    // Set after Empty, which resets both.
    m_pShownList = list;
    m_nShownLine = line;
    RebuildMap();
    return TRUE;
}

void CObjectInfoWnd::AddStatistics(int side, CScriptOperationList* list) {
    const ScriptCounts& c = list->Counts();
    const struct {
        UINT label;
        long value;
    } rows[] = {
        {IDS_CM_INFO_OPERATIONS, c.operations},
        {IDS_CM_INFO_TOP_LEVEL, c.topLevel},
        {IDS_CM_INFO_VISIBLE, c.shownLines},
        {IDS_CM_INFO_CREATES, c.creates},
        {IDS_CM_INFO_DELETES, c.deletes},
        {IDS_CM_INFO_UPDATES, c.updates},
        {IDS_CM_INFO_GRAPHICAL, c.graphicalUpdates},
        {IDS_CM_INFO_CANCELLED, c.notExecutable},
        {IDS_CM_INFO_CONFLICTS, c.paired},
    };
    for (const auto& r : rows)
        AddNumber(side, -1, r.label, r.value);
}

// Empty has cleared the shown list, so a later ShowLine fills the window again even for the line
// shown before the statistics.
void CObjectInfoWnd::ShowStatistics() {
    Empty();
    for (int side = 0; side < 2; ++side)
        if (m_pLists[side]) AddStatistics(side, m_pLists[side]);
    RebuildMap();
}

// --- The map
// --------------------------------------------------------------------------------------
int CObjectInfoWnd::ColumnLeft(int side) const {
    return side == 0 ? m_widths[0] : m_widths[0] + m_widths[2];
}

int CObjectInfoWnd::ColumnWidth(int side) const {
    if (side == 1) return m_widths[3];
    return IsThreeColumns() ? m_widths[2] : m_widths[1];
}

// Splits a value into display lines, given as start and length in the stored text with its markup.
// A length of -1 marks a number, which DrawLine formats itself. If "one two" fits and "one two
// three" does not, the parts are (0, 7) and (8, 5): the space at the break belongs to neither.
std::vector<std::pair<int, int>> CObjectInfoWnd::LayOutValue(int side, HRTMROW row) {
    const HRTM t = m_tables[side];
    if (Val(t, row, "type") != 2) return {{0, -1}};
    const CString text = StringVal(t, row, "string value");
    const int length = text.GetLength();
    if (!(Val(t, row, "flags") & kInfoWrap) || length == 0) return {{0, length}};
    // One average character is kept free, and the minimum of 10 keeps a very narrow column
    // measurable.
    const int width = std::max(10, ColumnWidth(side) - ScriptEditorApp().m_nHalfCharWidth * 2);
    CClientDC dc(&m_map);
    CFont* old = dc.SelectObject(&ScriptEditorApp().m_fontNormal);
    std::vector<std::pair<int, int>> parts;
    const char* s = text;
    int start = 0;
    while (start < length) {
        int end = start, lastFit = -1;
        while (end < length) {
            if (s[end] == '\r' || s[end] == '\n') break;
            int wordEnd = end;
            while (wordEnd < length && s[wordEnd] != ' ' && s[wordEnd] != '\r' &&
                   s[wordEnd] != '\n')
                ++wordEnd;
            // Measured from the start of the line with the markup left out. The first word is
            // accepted even when too wide, because lastFit is still negative; otherwise the loop
            // would never move on.
            if (DrawMarkupText(&dc, s, nullptr, 0, start, wordEnd - start) > width && lastFit >= 0)
                break;
            lastFit = wordEnd;
            end = wordEnd;
            while (end < length && s[end] == ' ')
                ++end;
            if (lastFit < 0) lastFit = end;
        }
        // Reached when a word did not fit: end already stands on that word, so it goes back to the
        // end of the last one that fitted.
        if (end > start && end < length && s[end] != '\r' && s[end] != '\n' && lastFit > start)
            end = lastFit;
        parts.emplace_back(start, end - start);
        start = end;
        // Skips the spaces at the break and at most one line end. A blank line in the text thus
        // gives a part of length 0 and keeps its place, while a line end at the very end adds no
        // line.
        while (start < length && s[start] == ' ')
            ++start;
        if (start < length && s[start] == '\r') ++start;
        if (start < length && s[start] == '\n') ++start;
    }
    dc.SelectObject(old);
    if (parts.empty()) parts.emplace_back(0, 0);
    return parts;
}

void CObjectInfoWnd::RebuildMap() {
    if (!m_map.m_hWnd || !m_tables[0]) return;
    // The list is emptied before the old map goes, so no line is left that would be drawn from it.
    m_map.ResetContent();
    if (m_hMap) rtm_delete(m_hMap);
    m_hMap = rtm_create("script info map", 20, 6);
    const char* const columns[] = {"left row",    "right row",   "start left",
                                   "length left", "start right", "length right"};
    // MapRow and LineHeight read these columns by position, so the order is fixed: the two rows,
    // then start and length for the left, then for the right.
    for (int i = 0; i < 6; ++i)
        rtm_col_add(m_hMap, i < 2 ? RTM_INT32 : RTM_INT16, columns[i]);
    const HRTM left = m_tables[0], right = m_tables[1];
    const UINT leftRows = rtm_get_nrows(left), rightRows = rtm_get_nrows(right);
    std::vector<bool> rightUsed(rightRows, false);
    auto idOf = [](HRTM t, UINT n) {
        return static_cast<int>(Val(t, rtm_nth_row(t, n), "property id"));
    };
    auto addLines = [&](long leftRow, long rightRow) {
        std::vector<std::pair<int, int>> lp, rp;
        if (leftRow) lp = LayOutValue(0, rtm_nth_row(left, static_cast<UINT>(leftRow - 1)));
        if (rightRow) rp = LayOutValue(1, rtm_nth_row(right, static_cast<UINT>(rightRow - 1)));
        // The taller value decides the number of lines; the shorter side gets row 0 on the rest,
        // which MapRow reports as nothing there.
        const size_t lines = std::max(lp.size(), rp.size());
        for (size_t k = 0; k < lines; ++k) {
            const HRTMROW row = rtm_row_add(m_hMap);
            const bool hasLeft = k < lp.size(), hasRight = k < rp.size();
            rtm_row_set(m_hMap, row, 0, hasLeft ? leftRow : 0);
            rtm_row_set(m_hMap, row, 1, hasRight ? rightRow : 0);
            rtm_row_set(m_hMap, row, 2, hasLeft ? lp[k].first : 0);
            rtm_row_set(m_hMap, row, 3, hasLeft ? lp[k].second : 0);
            rtm_row_set(m_hMap, row, 4, hasRight ? rp[k].first : 0);
            rtm_row_set(m_hMap, row, 5, hasRight ? rp[k].second : 0);
        }
    };
    for (UINT i = 0; i < leftRows;) {
        const int id = idOf(left, i);
        // Rows with the same id that follow each other on the left form one group, such as several
        // parents, and are matched with the first unused group of that id on the right.
        UINT leftEnd = i;
        while (leftEnd < leftRows && idOf(left, leftEnd) == id)
            ++leftEnd;
        UINT r = 0;
        while (r < rightRows && (rightUsed[r] || idOf(right, r) != id))
            ++r;
        UINT rightEnd = r;
        while (rightEnd < rightRows && !rightUsed[rightEnd] && idOf(right, rightEnd) == id)
            ++rightEnd;
        // With left rows 5 and 6 and right row 4 in the group, the pairs are (5, 4) and (6, 0).
        const UINT pairs = std::max(leftEnd - i, rightEnd - r);
        for (UINT k = 0; k < pairs; ++k) {
            const long l = i + k < leftEnd ? static_cast<long>(i + k + 1) : 0;
            const long rr = r + k < rightEnd ? static_cast<long>(r + k + 1) : 0;
            if (rr) rightUsed[r + k] = true;
            addLines(l, rr);
        }
        i = leftEnd;
    }
    // Properties that only the right side has come after all the left rows, in their own order.
    for (UINT r = 0; r < rightRows; ++r)
        if (!rightUsed[r]) addLines(0, static_cast<long>(r + 1));
    // Done once the map is complete, because adding a line can make the list ask for its height,
    // and LineHeight compares it with the next line. The number takes the place of a string;
    // drawing goes by line index.
    for (UINT n = 0; n < rtm_get_nrows(m_hMap); ++n)
        m_map.AddString(reinterpret_cast<LPCTSTR>(static_cast<uintptr_t>(n + 1)));
    for (int side = 0; side < 2; ++side)
        for (int line = 0; line < m_map.GetCount(); ++line) {
            const CRect rect = LinkRect(line, side);
            int start = 0, length = 0;
            const HRTMROW row = MapRow(line, side, &start, &length);
            const long link = row ? static_cast<long>(Val(m_tables[side], row, "link")) : 0;
            // A link wrapped over several lines is visited once for each, and the rectangle of its
            // last line remains.
            if (link > 0 && static_cast<size_t>(link) <= m_links.size())
                m_links[static_cast<size_t>(link - 1)]->rect = rect;
        }
    m_map.Invalidate();
}

// Gives the table row shown by a side on a line, with the part of its text that belongs there.
// When it returns 0, start and length are not touched, so callers must test the result first.
HRTMROW CObjectInfoWnd::MapRow(int line, int side, int* start, int* length) {
    if (!m_hMap || line < 0 || line >= static_cast<int>(rtm_get_nrows(m_hMap))) return 0;
    const HRTMROW mapRow = rtm_nth_row(m_hMap, static_cast<UINT>(line));
    const long row = static_cast<long>(rtm_row_val(side, mapRow));
    if (row <= 0) return 0;
    *start = static_cast<int>(rtm_row_val(2 + 2 * side, mapRow));
    *length = static_cast<int>(rtm_row_val(3 + 2 * side, mapRow));
    return rtm_nth_row(m_tables[side], static_cast<UINT>(row - 1));
}

int CObjectInfoWnd::LineHeight(int line) {
    const CScriptEditorApp& app = ScriptEditorApp();
    // The last line has no follower to compare with and gets the full height.
    if (!m_hMap || line + 1 >= static_cast<int>(rtm_get_nrows(m_hMap)))
        return app.m_nLineHeightPlus2;
    const HRTMROW a = rtm_nth_row(m_hMap, static_cast<UINT>(line));
    const HRTMROW b = rtm_nth_row(m_hMap, static_cast<UINT>(line + 1));
    // With a text height of 13 and a full height of 16, a value wrapped to three lines measures
    // 13, 13 and 16; the extra pixels leave room for the line drawn below the group.
    const bool sameRows =
        rtm_row_val(0, a) == rtm_row_val(0, b) && rtm_row_val(1, a) == rtm_row_val(1, b);
    // Continuation lines of the same pair of rows are one text high.
    return sameRows ? app.m_nTextHeight : app.m_nLineHeightPlus2;
}

namespace {

CString LabelOf(HRTM left, HRTM right, HRTM map, int line) {
    // Lines outside the map have an empty label, so DrawLine can ask for the neighbours of the
    // first and last line without tests of its own.
    if (line < 0 || line >= static_cast<int>(rtm_get_nrows(map))) return CString();
    const HRTMROW mapRow = rtm_nth_row(map, static_cast<UINT>(line));
    for (int side = 0; side < 2; ++side) {
        const long row = static_cast<long>(rtm_row_val(side, mapRow));
        const HRTM t = side == 0 ? left : right;
        if (row > 0) return StringVal(t, rtm_nth_row(t, static_cast<UINT>(row - 1)), "property");
    }
    return CString();
}

} // namespace

void CObjectInfoWnd::DrawLine(LPDRAWITEMSTRUCT draw) {
    CScriptEditorApp& app = ScriptEditorApp();
    CDC* dc = CDC::FromHandle(draw->hDC);
    const CRect rect(draw->rcItem);
    const int line = static_cast<int>(draw->itemID);
    dc->FillSolidRect(rect, ::GetSysColor(COLOR_WINDOW));
    CFont* old = dc->SelectObject(&app.m_fontNormal);
    dc->SetBkMode(TRANSPARENT);
    const CString label = LabelOf(m_tables[0], m_tables[1], m_hMap, line);
    CRect textRect(rect.left, rect.top, rect.right,
                   std::max(rect.bottom, rect.top + app.m_nTextHeight));
    // The label appears only where it differs from the line above, once for a wrapped value or a
    // group of rows with the same label.
    if (label != LabelOf(m_tables[0], m_tables[1], m_hMap, line - 1)) {
        dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
        CRect labelRect(rect.left + 2, textRect.top, rect.left + m_widths[0] - 2, textRect.bottom);
        dc->DrawText(label, -1, &labelRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    const int sides = IsThreeColumns() ? 2 : 1;
    for (int side = 0; side < sides; ++side) {
        int start = 0, length = 0;
        const HRTMROW row = MapRow(line, side, &start, &length);
        if (!row) continue;
        const HRTM t = m_tables[side];
        const int flags = static_cast<int>(Val(t, row, "flags"));
        const int x = rect.left + ColumnLeft(side) + 2;
        CRect valueRect(x, textRect.top, rect.left + ColumnLeft(side) + ColumnWidth(side) - 2,
                        textRect.bottom);
        dc->SetTextColor((flags & kInfoModified) ? app.m_crRed : ::GetSysColor(COLOR_WINDOWTEXT));
        // Length 0 is a blank line and draws nothing. It must not reach DrawMarkupText, where 0
        // means the rest of the text.
        if (length < 0) {
            char number[32];
            std::snprintf(number, sizeof number, "%ld",
                          static_cast<long>(Val(t, row, "int value")));
            dc->DrawText(number, -1, &valueRect,
                         DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        } else if (length > 0) {
            const CString text = StringVal(t, row, "string value");
            const long link = static_cast<long>(Val(t, row, "link"));
            const BOOL visited = link > 0 && static_cast<size_t>(link) <= m_links.size() &&
                                 m_links[static_cast<size_t>(link - 1)]->visited;
            DrawMarkupText(dc, text, &valueRect, x, start, length, nullptr, visited);
        }
    }
    // The column separators, and a line under the last line of a label.
    CPen separator(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    // The pen has to leave the device context before it is destroyed at the end of the method.
    CPen* oldPen = dc->SelectObject(&separator);
    for (int side = 0; side < sides; ++side) {
        dc->MoveTo(rect.left + ColumnLeft(side) - 1, rect.top);
        dc->LineTo(rect.left + ColumnLeft(side) - 1, rect.bottom);
    }
    dc->SelectObject(oldPen);
    if (line + 1 < m_map.GetCount() && LabelOf(m_tables[0], m_tables[1], m_hMap, line + 1) != label)
        dc->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1,
                          ::GetSysColor(COLOR_BTNFACE));
    dc->SelectObject(old);
}

// --- Mouse, links and editing
// ---------------------------------------------------------------------
CRect CObjectInfoWnd::ValueRect(int line, int side) {
    int start = 0, length = 0;
    if (!MapRow(line, side, &start, &length)) return CRect(0, 0, 0, 0);
    CRect item;
    if (m_map.GetItemRect(line, &item) == LB_ERR) return CRect(0, 0, 0, 0);
    return CRect(ColumnLeft(side), item.top, ColumnLeft(side) + ColumnWidth(side), item.bottom);
}

CRect CObjectInfoWnd::LinkRect(int line, int side) {
    int start = 0, length = 0;
    const HRTMROW row = MapRow(line, side, &start, &length);
    if (!row || length <= 0 || !(Val(m_tables[side], row, "flags") & kInfoLink))
        return CRect(0, 0, 0, 0);
    CRect item;
    if (m_map.GetItemRect(line, &item) == LB_ERR) return CRect(0, 0, 0, 0);
    const CString text = StringVal(m_tables[side], row, "string value");
    CClientDC dc(&m_map);
    CFont* old = dc.SelectObject(&ScriptEditorApp().m_fontNormal);
    const int width = DrawMarkupText(&dc, text, nullptr, 0, start, length);
    dc.SelectObject(old);
    // Must agree with the x at which DrawLine starts the value, or the clickable area would drift
    // away from the text.
    const int x = ColumnLeft(side) + 2;
    return CRect(x, item.top, x + width, item.top + ScriptEditorApp().m_nTextHeight);
}

int CObjectInfoWnd::SideAt(CPoint point, int* line) {
    *line = -1;
    for (int i = m_map.GetTopIndex(); i < m_map.GetCount(); ++i) {
        CRect item;
        m_map.GetItemRect(i, &item);
        // Lines lie in order from top to bottom, so the search can stop at the first one below the
        // point.
        if (item.top > point.y) break;
        if (item.PtInRect(point)) *line = i;
    }
    // The line may be set although the result is -1, when the point lies on a line but in the
    // label column; callers therefore test the side.
    if (*line < 0) return -1;
    for (int side = 0; side < (IsThreeColumns() ? 2 : 1); ++side)
        if (point.x >= ColumnLeft(side) && point.x < ColumnLeft(side) + ColumnWidth(side))
            return side;
    return -1;
}

BOOL CObjectInfoWnd::FollowLink(int line, int side) {
    int start = 0, length = 0;
    const HRTMROW row = MapRow(line, side, &start, &length);
    const long index = row ? static_cast<long>(Val(m_tables[side], row, "link")) : 0;
    if (index <= 0 || static_cast<size_t>(index) > m_links.size()) return FALSE;
    // Copied, because selecting the target below refills this window and Empty destroys the link
    // objects.
    const Link link = *m_links[static_cast<size_t>(index - 1)];
    // A target already in the history keeps its place; a new one pushes out the oldest when ten
    // are held.
    if (std::find(m_history.begin(), m_history.end(), link.target) == m_history.end()) {
        if (m_history.size() >= kHistorySize) m_history.pop_front();
        m_history.push_back(link.target);
    }
    CScriptOperationList* list = link.list;
    // The target may not be a line of the list at the moment, and it has to be one before it can
    // be selected.
    if (list->LineOf(link.target) < 0) list->BringIntoList(link.target);
    // Selecting the target shows it here (the window is rebuilt: the link object is gone).
    list->SelectItem(link.target, TRUE);
    list->CheckToggle();
    return TRUE;
}

BOOL CObjectInfoWnd::EditValue(int line) {
    int start = 0, length = 0;
    const HRTMROW row = MapRow(line, 0, &start, &length);
    const HRTM t = m_tables[0];
    // FALSE passes the click on to the list box; from here on TRUE is returned even when the user
    // cancels, because the click has been used.
    if (!row || !(Val(t, row, "flags") & kInfoEditable) || !m_items[0]) return FALSE;
    CString text = StringVal(t, row, "string value");
    int otherStart = 0, otherLength = 0;
    if (const HRTMROW other = MapRow(line, 1, &otherStart, &otherLength))
        if (Val(m_tables[1], other, "type") == 2)
            text += "\r\n-----------\r\n" + StringVal(m_tables[1], other, "string value");
    CScriptPropertyEditor editor(StringVal(t, row, "property"), text, this);
    if (editor.DoModal() != IDOK) return TRUE;
    rtm_row_set(t, row, Col(t, "string value"), Text(editor.m_strText));
    // The flag makes DrawLine show the value in red from now on.
    rtm_row_set(t, row, Col(t, "flags"), Val(t, row, "flags") | kInfoModified);
    QVUpdateDisplaySetProp(m_items[0], kItemEdited,
                           reinterpret_cast<uintptr_t>(static_cast<const char*>(editor.m_strText)));
    // The new text may wrap to another number of lines, and the starts and lengths in the map
    // belong to the old one.
    RebuildMap();
    return TRUE;
}
