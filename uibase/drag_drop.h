// In-process drag and drop between windows of the application. A container attached to a window
// turns its mouse messages into a drag (mouse capture, cursor feedback, a drop); objects stand for
// the things dragged and dropped on. Containers find each other through the window property
// "DragDropProp"; the registered message "DRAGDROP_INIT_MSG" lets a container attach itself when a
// drag first passes over its window.
#pragma once

#include <cstdint>

#include "platform/mfc/mfc.h"
#include "uibase/tree.h"

class SUITE_EXPORT CHNDragDropObject {
  public:
    explicit CHNDragDropObject(DWORD dwType = 0, HCURSOR hCursor = nullptr)
        : m_dwType(dwType), m_hCursor(hCursor) {}
    virtual ~CHNDragDropObject();
    CHNDragDropObject(const CHNDragDropObject&) = delete;
    CHNDragDropObject& operator=(const CHNDragDropObject&) = delete;

    virtual DWORD GetType() const { return m_dwType; }
    // The cursor shown while this object is dragged (null: the container's default).
    virtual HCURSOR GetCursor();
    // Whether the object may be dragged now.
    virtual BOOL Drag();
    // Told to the dragged object when its drag ended on the target (bSuccess) or nowhere.
    virtual void DragComplete(CHNDragDropObject* pTarget, BOOL bSuccess);
    // Accepts (bTestOnly) or performs a drop of the dragged object on this one.
    virtual BOOL Drop(CHNDragDropObject* pDragged, BOOL bTestOnly);
    // Shows this object as the current drop target.
    virtual void HighlightDrop();
    // Identifies the object's item among its container's items.
    virtual long GetItemId() = 0;

    void SetType(DWORD dwType) { m_dwType = dwType; }
    void SetCursor(HCURSOR hCursor) { m_hCursor = hCursor; }

    DWORD m_dwType;
    HCURSOR m_hCursor;
};

class SUITE_EXPORT CHNDragDropContainer {
  public:
    // The system's "not allowed" cursor.
    static HCURSOR BlockedCursor;
    // "DragDropProp".
    static LPCSTR DropPropName;
    // The registered message "DRAGDROP_INIT_MSG".
    static UINT InitMsgId;

    explicit CHNDragDropContainer(CWnd* pWnd);
    // Detaches from the window.
    virtual ~CHNDragDropContainer();
    CHNDragDropContainer(const CHNDragDropContainer&) = delete;
    CHNDragDropContainer& operator=(const CHNDragDropContainer&) = delete;

    // ---- Virtual operations, in this order ----
    // The object to drag from the press point; null: nothing.
    virtual CHNDragDropObject* GetDragObject(CPoint point);
    virtual void SetDragObject(CHNDragDropObject* pObject);
    // The object under the point (client coordinates) that may take the drop.
    virtual CHNDragDropObject* GetDropObject(CPoint point, CHNDragDropObject* pDragged);
    // Whether the drag cursor shows over a window without a container (default: the desktop).
    virtual BOOL ShowNonTargetDragCursor(HWND hWnd);
    virtual HCURSOR GetDragCursor();
    // Whether this container handles the target side itself (DragToTarget, DropAtTarget).
    virtual BOOL IsDrgDrpTarget();
    virtual void DragToTarget(CPoint point);
    virtual void DropAtTarget(CPoint point);
    // Each returns nonzero when the window should skip its own handling of the message.
    virtual BOOL ProcessLButtonDown(UINT nFlags, CPoint point);
    virtual BOOL ProcessLButtonUp(UINT nFlags, CPoint point);
    virtual BOOL ProcessMouseMove(UINT nFlags, CPoint point);
    virtual void ProcessDragDropInit();

    // Attaches the container to its window once, making it findable as a drop target.
    void Start();
    void SetMinDragDistance(int nPixels);
    // The container attached to the window, or null.
    static CHNDragDropContainer* GetWindowDragDropContainer(HWND hWnd);

    CHNDragDropObject* m_pDragObject = nullptr;
    CHNDragDropObject* m_pDropObject = nullptr;
    CWnd* m_pWnd;
    int m_bButtonDown = 0;
    CPoint m_ptDown{0, 0};
    int m_nMinDragDistance = 5;
    int m_nMinDragDistance2 = 25;
    int m_bStarted = 0;
    int m_bLeftSource = 0;
    int m_nLastDropItem = -12345;
    HWND m_hLastWnd = nullptr;
    HCURSOR m_hDefaultCursor = nullptr;
    HCURSOR m_hDragCursor = nullptr;
    HCURSOR m_hShownCursor = nullptr;

  private:
    void ResetDragState();
    void Detach();
    // The handle under which the container is registered; the window property carries it.
    uint32_t m_nRegistration = 0;
    HWND m_hAttached = nullptr;
};

class CHNDragDropTree;

// A drag-and-drop object that stands for a node of a CHNDragDropTree.
class SUITE_EXPORT CHNDragDropNode : public CHNDragDropObject {
  public:
    CHNDragDropNode(CHNDragDropTree* pTree, DWORD dwType);

    CHNTreeNode* GetNode() const { return m_pNode; }

    // The tree's cursor for the node's level.
    HCURSOR GetCursor() override;
    BOOL Drag() override;
    BOOL Drop(CHNDragDropObject* pDragged, BOOL bTestOnly) override;
    // Selects the node's line.
    void HighlightDrop() override;
    // The node's line; -1 without a node.
    long GetItemId() override;

    CHNDragDropTree* m_pDDTree;
    CHNTreeNode* m_pNode = nullptr;

  protected:
    friend class CHNDragDropTree;
    void SetNode(CHNTreeNode* pNode) { m_pNode = pNode; }
};

// A tree that is its own drag-and-drop container. Deriving trees keep one node object for each
// role (GetDragNode, GetDropNode) and own them.
class SUITE_EXPORT CHNDragDropTree : public CHNTree, public CHNDragDropContainer {
    DECLARE_DYNAMIC(CHNDragDropTree)
  public:
    CHNDragDropTree();

    void InstallCursor(int nLevel, HCURSOR hCursor);
    void RemoveCursor(int nLevel);
    HCURSOR GetCursor(int nLevel) const;

    CHNDragDropObject* GetDragObject(CPoint point) override;
    CHNDragDropObject* GetDropObject(CPoint point, CHNDragDropObject* pDragged) override;
    HCURSOR GetDragCursor() override;
    BOOL IsDrgDrpTarget() override;
    void DragToTarget(CPoint point) override;
    void DropAtTarget(CPoint point) override;

    // ---- New virtual operations after those of CHNTree ----
    virtual CHNDragDropNode* GetDropNode();
    virtual CHNDragDropNode* GetDragNode();

    HCURSOR m_hLevelCursor[HN_TREE_LEVELS] = {};

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnDragDropInit(WPARAM wParam, LPARAM lParam);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);

  private:
    // The node object of a line under the point, set to the line's node.
    CHNDragDropObject* NodeObjectAt(CPoint point, CHNDragDropNode* pObject);

    DECLARE_MESSAGE_MAP()
};
