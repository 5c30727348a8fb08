// CObjectInfoWnd: the modeless information window of the review. For the selected operation (and
// in the two-script window the operation on the same line of the other list) it shows, side by
// side under a column heading, the object's designation, the properties of the operation's popup
// table, the id, the version (created, updated, description) and links to the operations that
// caused it and that it caused. It also shows the lists' statistics.
//
// Two "script infobox" tables hold the values of the two sides, one row per value; the "script
// info map" table lays them out as display lines, pairing the rows of both sides by label. Values
// the object-model library marks editable (left side only) open the property editor; the new
// text goes back into the operation. Links select their target operation.
//
// Life: made by the More information command (placement and column widths read from "object info
// position"), closed by the command again, its close box or the end of the review (written back).
// Showing a line costs a popup table, a version query and one pass over the values; the map is
// rebuilt on every show, column resize and edit, measuring the text word by word.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "changemgr/column_header_bar.h"
#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "rowtable/rowtable.h"

#define CM_KEY_INFO_POSITION "object info position"
#define CM_HELP_INFO 32200

class CScriptFrame;
class CScriptOperationList;
class CObjectInfoWnd;

// Flags of an infobox row.
enum InfoFlags { kInfoWrap = 1, kInfoLink = 2, kInfoEditable = 4, kInfoModified = 8 };

// The list of display lines; it draws the map and handles the mouse over links and values.
class CScriptInfoMapList : public CListBox {
  public:
    CObjectInfoWnd* m_pInfo = nullptr;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

  protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class CObjectInfoWnd : public CDialog {
  public:
    explicit CObjectInfoWnd(CScriptFrame* frame);
    ~CObjectInfoWnd() override;

    // Makes the window owned by the review window; FALSE when it cannot be made (the object is
    // gone then).
    BOOL Open();
    // Writes the settings, gives the help context back and destroys the window (and the object).
    void Close();

    // Shows a line of a list (-1: its first selected line) and the same line of the other list;
    // nonzero when something is shown.
    BOOL ShowLine(CScriptOperationList* list, int line);
    // Shows the counts of the lists.
    void ShowStatistics();

    // --- What the map list and tests read --------------------------------------------------
    struct Link {
        CScriptOperationList* list = nullptr;
        HQVITEM target = 0;
        CRect rect;
        BOOL visited = FALSE;
    };
    HRTM GetTable(int side) const { return m_tables[side]; }
    HRTM GetMap() const { return m_hMap; }
    HQVITEM GetShownItem(int side) const { return m_items[side]; }
    // The operation shown from the list (0 when the list is neither side's or its side shows
    // none).
    HQVITEM ShownItemOf(const CScriptOperationList* list) const;
    CScriptInfoMapList& MapList() { return m_map; }
    CColumnHeaderBar& Header() { return m_header; }
    int GetColumnWidth(int index) const { return m_widths[index]; }
    const std::deque<HQVITEM>& History() const { return m_history; }
    // The rectangle of a display line's value on a side, in the map list's client coordinates
    // (empty when the line has no value there).
    CRect ValueRect(int line, int side);
    // The rectangle of a link's underlined text on a display line.
    CRect LinkRect(int line, int side);
    // Follows the link on a side of a display line; FALSE when there is none.
    BOOL FollowLink(int line, int side);
    // Opens the property editor on the value of a display line (left side); FALSE when the value
    // is not editable.
    BOOL EditValue(int line);

    void DrawLine(LPDRAWITEMSTRUCT draw);
    int LineHeight(int line);
    // The side (0, 1) and line under a point of the map list; side -1 outside the value columns.
    int SideAt(CPoint point, int* line);

  protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    void PostNcDestroy() override;
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

  private:
    static void ColumnResized(void* context, int column, int width);
    BOOL IsThreeColumns() const;
    void ReadSettings();
    void WriteSettings();
    void SetUpHeader();
    void LayOut();
    // Empties both sides, the links and the map.
    void Empty();
    void FillSide(int side, CScriptOperationList* list, int line);
    void AddStatistics(int side, CScriptOperationList* list);
    HRTMROW AddRow(int side, int line, const CString& label, int flags);
    void AddNumber(int side, int line, UINT label, long value);
    void AddText(int side, int line, const CString& label, const CString& text, int flags,
                 int link = 0);
    int PropertyId(int side, const CString& label);
    void RebuildMap();
    // The (start, length) parts of a row's value in lines of the side's column width.
    std::vector<std::pair<int, int>> LayOutValue(int side, HRTMROW row);
    // The left edge and width of a side's value column.
    int ColumnLeft(int side) const;
    int ColumnWidth(int side) const;
    HRTMROW MapRow(int line, int column, int* start, int* length);

    CScriptFrame* m_pFrame;
    CScriptOperationList* m_pLists[2] = {nullptr, nullptr};
    CColumnHeaderBar m_header;
    CScriptInfoMapList m_map;
    int m_widths[4] = {-1, -1, -1, -1}; // property, left (two columns), left (three), right
    HRTM m_tables[2] = {0, 0};
    HQVITEM m_items[2] = {0, 0};
    CScriptOperationList* m_pShownList = nullptr;
    int m_nShownLine = -2;
    HRTM m_hMap = 0;
    std::vector<std::unique_ptr<Link>> m_links;
    std::deque<HQVITEM> m_history;
    int m_nNextPropertyId = 1;
    CRect m_rectPlacement;
};
