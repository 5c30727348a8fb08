// CHNTree: an owner-drawn list box that shows a tree of CHNTreeNode objects. The whole tree is
// kept in memory; the list holds one line per visible node (a node whose ancestors are all open),
// drawn with indentation, connector lines, an open/close button and a bitmap per level. Opening
// and closing a branch inserts and deletes lines instead of rebuilding the list. Cut-off names
// get name tips (CHNToolTipList).
#pragma once

#include <cstdint>
#include <unordered_set>

#include "platform/mfc/mfc.h"
#include "uibase/tooltip_list.h"

class CHNTree;
class CHNExtDC;

// Posted by the tree to itself after a line was drawn selected (wParam: flag, lParam: line);
// its handler calls NodeSelected. HNM_UNSELECT clears the selection.
#define HNM_UNSELECT 0x700
#define HNM_SELECT 0x701

// The line value that stands for the current selection.
#define HN_TREE_CURSEL (-9999)

// Deepest level of a tree (levels 0 to 31).
#define HN_TREE_LEVELS 32

// Add flags.
#define HN_TREE_UNIQUE 0x01 // refuse a name that a sibling under the same parent already has

// m_nLastError values.
enum {
    HN_TREE_OK = 0,
    HN_TREE_DUPLICATE = 1, // name already present under the parent
    HN_TREE_BADLEVEL = 2,  // level or position not allowed
    HN_TREE_NONAME = 3,    // neither name nor node given
    HN_TREE_NONODE = 4,    // no node given
};

// Open-button kinds.
enum { HN_OBB_COLLAPSED = 0, HN_OBB_EXPANDED = 1, HN_OBB_EMPTY = 2, HN_OBB_KINDS = 3 };

class SUITE_EXPORT CHNTreeNode : public CObject {
    DECLARE_DYNAMIC(CHNTreeNode)
  public:
    // A node for the caller's use; with bTreeOwned the tree deletes it when it releases it.
    CHNTreeNode(LPCTSTR lpszName, DWORD dwData, BOOL bTreeOwned);
    // A node still in a tree takes itself out of it first.
    ~CHNTreeNode() override;

    // The node's own picture; it replaces the level bitmap. Default: none.
    virtual CBitmap* GetBitmap();

    CString m_strName;
    int m_nLevel = 0;
    int m_nLine = -1;
    int m_bOpen = 0;
    DWORD m_dwData = 0;
    CHNTree* m_pTree = nullptr;
    CHNTreeNode* m_pParent = nullptr;
    CHNTreeNode* m_pFirstChild = nullptr;
    CHNTreeNode* m_pPrev = nullptr;
    CHNTreeNode* m_pNext = nullptr;
    int m_bTreeOwned = 0;
    int m_bHidden = 0;

  private:
    friend class CHNTree;
    CHNTreeNode(CHNTree* pTree, int nLevel, LPCTSTR lpszName, DWORD dwData, CHNTreeNode* pParent,
                CHNTreeNode* pFirstChild, CHNTreeNode* pPrev, CHNTreeNode* pNext);
};

class SUITE_EXPORT CHNTree : public CHNToolTipList {
    DECLARE_DYNAMIC(CHNTree)
  public:
    CHNTree();
    ~CHNTree() override;
    CHNTree(const CHNTree&) = delete;
    CHNTree& operator=(const CHNTree&) = delete;

    // ---- Virtual operations, in this order after those of the tool-tip list ----
    // The list window: child, visible, both scroll bars, border, tab stop, notify, owner-drawn
    // fixed lines carrying node pointers.
    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Releases every node and empties the list; with bSuspendRedraw the window does not repaint
    // until the next Update.
    virtual void Reset(BOOL bSuspendRedraw);
    // Rebuilds the list from the nodes.
    virtual void Update();
    virtual void NodeInserted(int nLine, CHNTreeNode* pNode);
    virtual void NodeAdded(int nLine, CHNTreeNode* pNode);
    virtual void NodeDeleted(int nLine, CHNTreeNode* pNode);
    virtual void NodeSelected(int nLine, CHNTreeNode* pNode, int nFlag);
    virtual void Scrolled(int nTopLine, CHNTreeNode* pNode);
    virtual void StartShowBranch(int nLine, CHNTreeNode* pNode);
    virtual void EndShowBranch(int nLine, CHNTreeNode* pNode);
    virtual void StartHideBranch(int nLine, CHNTreeNode* pNode);
    virtual void EndHideBranch(int nLine, CHNTreeNode* pNode);
    virtual void HeightChanged(int nLineHeight);
    virtual void DrawFolder(CHNTreeNode* pNode, CHNExtDC* pDC, CRect* pRect);
    virtual void DrawConnector(CHNExtDC* pDC, CRect* pRect, BOOL bUp, BOOL bDown, BOOL bHorizontal);
    virtual void DrawOpenButton(CHNExtDC* pDC, CRect* pRect, int nKind);
    virtual void DrawLabel(CHNExtDC* pDC, int nLine, CRect* pRect, LPCTSTR lpszText, BOOL bFocus,
                           BOOL bSelected);
    virtual void DrawMargin(CHNExtDC* pDC, CRect* pRect, CHNTreeNode* pNode, BOOL bFocus,
                            BOOL bSelected);

    // ---- Building ----
    // Appends (pAfter null) or inserts (after pAfter: as its next sibling at its level, as its
    // first child one level deeper) a new tree-owned node; null on failure (m_nLastError).
    CHNTreeNode* Add(int nLevel, LPCTSTR lpszName, DWORD dwData, CHNTreeNode* pAfter, UINT nFlags);
    // The same with the caller's node.
    BOOL Add(int nLevel, CHNTreeNode* pNode, CHNTreeNode* pAfter, UINT nFlags);
    // Takes the node out of the tree and releases its descendants; the node itself is handed
    // back to the caller. Always 0; m_nLastError tells whether it happened.
    int Remove(CHNTreeNode* pNode);

    // ---- Finding ----
    CHNTreeNode* Find(LPCTSTR lpszName, CHNTreeNode* pStart, BOOL bRecursive);
    // The first node whose name starts with the character (ignoring case), never pExclude.
    CHNTreeNode* Find(TCHAR ch, CHNTreeNode* pExclude, CHNTreeNode* pStart, BOOL bRecursive);
    CHNTreeNode* Find(DWORD dwData, CHNTreeNode* pStart, BOOL bRecursive);
    // The node of a line (HN_TREE_CURSEL: the selected one), null when the line has none.
    CHNTreeNode* GetNode(int nLine);
    CHNTreeNode* GetRoot() { return m_pFirstNode; }
    CString GetName(int nLine);
    void SetName(CHNTreeNode* pNode, LPCTSTR lpszName);

    // ---- Opening and showing ----
    void OpenToNode(CHNTreeNode* pNode);
    void OpenAll(BOOL bLock);
    void ToggleBranch(int nLine);
    void ShowBranch(int nLine);
    void HideBranch(int nLine);
    void SelectNode(CHNTreeNode* pNode);
    void ScrollToNode(CHNTreeNode* pNode, int nLevel);

    // ---- Pictures ----
    BOOL InstallBitmap(int nLevel, LPCTSTR lpszName);
    BOOL InstallBitmap(int nLevel, UINT nID);
    void RemoveBitmap(int nLevel);
    BOOL InstallOpenButtonBitmap(int nKind, LPCTSTR lpszName);
    void RemoveOpenButtonBitmap(int nKind);

    // ---- Settings ----
    void SetDrawConnectors(BOOL bDraw) { m_bDrawConnectors = bDraw; }
    // Takes effect when the list window is created.
    void SetLineHeight(int nHeight) { m_nItemHeight = nHeight; }
    int GetLineHeight() const { return m_nItemHeight; }
    void SetRightMargin(int nMargin) { m_nRightMargin = nMargin; }
    void SetLeftMargin(int nMargin) { m_nLeftMargin = nMargin; }
    int GetLeftMargin() const { return m_nLeftMargin; }
    void ShowOpenButtons(BOOL bShow) { m_bShowOpenButtons = bShow; }

    // ---- Handlers deriving classes call ----
    afx_msg LRESULT OnSelect(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUnselect(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

    // Overrides.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void TTGetText(int line, CString& text) override;
    int TTExtraWidth(int line) override;

    // ---- State ----
    int m_bDrawConnectors = 1;
    int m_nBitmapWidth = 0;
    int m_nBitmapHeight = 0;
    CHNTreeNode* m_pFirstNode = nullptr;
    CHNTreeNode* m_pLastAtLevel[HN_TREE_LEVELS] = {};
    CBitmap* m_pLevelBitmap[HN_TREE_LEVELS] = {};
    CBitmap* m_pOpenButtonBitmap[HN_OBB_KINDS] = {};
    int m_bLive = 0;
    int m_nNodes = 0;
    int m_nPressedLine = -1;
    int m_nTopLine = -1;
    int m_bPressedOnButton = 0;
    int m_nItemHeight = 18;
    int m_nRightMargin = 0;
    int m_nLeftMargin = 0;
    int m_nLastError = 0;
    int m_bRedrawSuspended = 0;
    int m_bShowOpenButtons = 1;
    int m_bLockedOpen = 0;

  protected:
    // Lets a deriving class make many changes without rebuilding the list each time.
    void SuspendDisplayUpdate(BOOL bSuspend) { m_bLive = !bSuspend; }
    int YToLine(int y);
    int LineToY(int nLine);
    // The open button of a line (9 x 9, centred on the line's connector column); FALSE when the
    // line has no node.
    BOOL GetButtonRect(int nLine, CRect* pRect);
    BOOL GetLineRect(int nLine, CRect* pRect);
    // Whether the point lies strictly inside the line's open button (its frame does not count).
    BOOL IsClickOnButton(int nLine, CPoint point);

    DECLARE_MESSAGE_MAP()

  private:
    CHNTreeNode* AddNode(int nLevel, LPCTSTR lpszName, DWORD dwData, CHNTreeNode* pNode,
                         CHNTreeNode* pAfter, UINT nFlags);
    CHNTreeNode* Append(int nLevel, LPCTSTR lpszName, DWORD dwData, CHNTreeNode* pNode,
                        UINT nFlags);
    CHNTreeNode* Insert(int nLevel, LPCTSTR lpszName, DWORD dwData, CHNTreeNode* pNode,
                        CHNTreeNode* pAfter, UINT nFlags);
    // Links a new or re-initialised node at the given place.
    CHNTreeNode* Link(CHNTreeNode* pNode, LPCTSTR lpszName, DWORD dwData, int nLevel,
                      CHNTreeNode* pParent, CHNTreeNode* pPrev, CHNTreeNode* pNext);
    void Release(CHNTreeNode* pNode);
    void ReleaseSiblings(CHNTreeNode* pFirst);
    void ReleaseAll();
    void ListSiblings(CHNTreeNode* pFirst);
    void RecomputeExtent();
    void RenumberLines(int nFrom);
    int ButtonKind(const CHNTreeNode* pNode) const;
    bool Descends(const CHNTreeNode* pNode, const CHNTreeNode* pAncestor) const;
    static CHNTreeNode* FindIn(CHNTreeNode* pStart, BOOL bRecursive,
                               bool (*match)(const CHNTreeNode*, const void*), const void* what,
                               const CHNTreeNode* pExclude);

    // The nodes linked into this tree: a line whose item data is not one of them has no node.
    std::unordered_set<const CHNTreeNode*> m_nodes;
    // Levels whose missing bitmap has been reported (one box per level, not one per drawing).
    uint32_t m_nReportedLevels = 0;
};
