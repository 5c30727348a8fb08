// CScriptOperationList: the list of one display list's operations in a script view, one operation
// per owner-drawn line (icon, indent, description with markup), with extended selection.
//
// Display chain: the order of the lines, kept in property 9 of the items and built once, by the
// list of the first display list (BuildChain). Without an opposite list it is the script order.
// With one (the two-script window), the own list starts with the operations in conflict and the
// opposite list with their partners in the same order, then its unpaired operations; the rest of
// the own operations follow. Insert and Delete act on both lists at the same line, so both always
// have as many lines and a paired operation stands on the line of its partner; where an operation
// has no partner the other list holds a filler line (item data 0), never counted, selected for an
// operation or drawn.
//
// Which operations are shown follows the owner's settings (details, graphical changes, conflicts
// only) and the find in force (IsShown); Fill adds and removes lines to match, keeping what is
// there. Find marks (property 12) are set by FindNext and FindAll and read by SelectMarked.
//
// Costs: BuildChain and the counts are linear in the display lists; IsShown asks the object-model
// library a few questions per item; Insert and Delete re-record the lines behind the changed one,
// so a Fill is quadratic in the worst case; LineOf is a map look-up.
#pragma once

#include <unordered_map>

#include "changemgr/name_tip_list.h"
#include "changemgr/script_list_owner.h"
#include "objmodel/qvtypes.h"

#define CM_SCRIPT_LIST_ID 3160
// The list's window style: owner-drawn lines of their own heights, extended selection,
// notifications, no integral height, both scroll bars.
#define CM_SCRIPT_LIST_STYLE 0x50300921u

struct ScriptCounts {
    int operations = 0;
    int topLevel = 0;
    int shownLines = 0;
    int creates = 0;
    int deletes = 0;
    int updates = 0;
    int graphicalUpdates = 0;
    int executable = 0;
    int notExecutable = 0;
    int paired = 0;
};

class CScriptOperationList : public CNameTipListBox {
  public:
    CScriptOperationList();
    ~CScriptOperationList() override;

    // Makes the list window in the parent (the view) and loads its pictures.
    BOOL CreateList(CWnd* parent);
    // Attaches the display list and the owner; the opposite list is set for both lists of the
    // two-script window.
    void Attach(QVDISPLAYLIST* list, CScriptListOwner* owner);
    void SetOpposite(CScriptOperationList* opposite) { m_pOpposite = opposite; }
    CScriptOperationList* GetOpposite() const { return m_pOpposite; }
    QVDISPLAYLIST* GetDisplayList() const { return m_pList; }
    HQVITEM GetHead() const { return m_hHead; }

    // Links the items into the display chain (property 9) and counts them; once, on the list of
    // the first display list.
    void BuildChain();
    // Counts executable and not executable operations over the whole display list again.
    void RecountStatuses();
    BOOL IsShown(HQVITEM item) const;
    // Removes every line, the map, the shown-line count, the horizontal extent and the tips.
    void Empty();
    // Adds and removes lines so that exactly the shown operations of the chain stand in the list.
    void Fill();
    // Repaints (refill false), or empties and fills both lists keeping the top line (refill true);
    // an open information window's operation is selected again and shown (line 0 when it is
    // gone from the list).
    void Refresh(BOOL refill);
    void InsertItem(HQVITEM item, int line);
    void DeleteItemLine(HQVITEM item, int line);
    // Inserts an operation that is not shown before the next shown operation of the chain; its
    // line.
    int BringIntoList(HQVITEM item);
    void SelectItem(HQVITEM item, BOOL exclusive);
    void ScrollTo(int line);
    // The line of the item, -1 when it is not in the list.
    int LineOf(HQVITEM item) const;
    // The item of a line, 0 for a filler line or no line.
    HQVITEM ItemAt(int line) const;

    // Marks the next operation that matches the find (after a find that found nothing: the first
    // marked one); FALSE when none is left.
    BOOL FindNext();
    // Marks every match; *hiddenMatch tells whether one of them is not in the list.
    BOOL FindAll(BOOL* hiddenMatch);
    void SelectMarked();
    void RemoveMarks();
    HQVITEM GetLastFound() const { return m_hLastFound; }
    int GetLastFoundLine() const { return m_nLastFoundLine; }

    // Recomputes the can-toggle flag from the selection.
    void CheckToggle();

    const ScriptCounts& Counts() const { return m_counts; }
    int GetWidestLine() const { return m_nWidest; }

    BOOL m_bPairingRequired = FALSE;
    BOOL m_bCanToggle = FALSE;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

  protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnSelChange();
    afx_msg void OnToggle();
    afx_msg void OnUpdateToggle(CCmdUI* pCmdUI);
    afx_msg void OnMoreInformation();
    DECLARE_MESSAGE_MAP()

  private:
    void Count(HQVITEM item);
    void InsertLine(HQVITEM item, int line);
    void DeleteLine(int line);
    void Rerecord(int from);
    void DrawIcon(CDC* dc, HQVITEM item, int x, int y, COLORREF background);
    void LoadPictures();
    void ShowSelectedInInfoWindow();

    QVDISPLAYLIST* m_pList = nullptr;
    CScriptListOwner* m_pOwner = nullptr;
    CScriptOperationList* m_pOpposite = nullptr;
    HQVITEM m_hHead = 0;
    std::unordered_map<HQVITEM, int> m_lineOf;
    ScriptCounts m_counts;
    int m_nLastTop = 0;
    int m_nWidest = 0;
    HQVITEM m_hLastFound = 0;
    BOOL m_bFoundNothing = FALSE;
    int m_nLastFoundLine = -1;
    CBitmap m_pictures[20];
};
