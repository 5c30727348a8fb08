// The profile assignments of one permission object as a two-level tree, and the user list that
// users are dragged from and back to.
//
// CProfileTree shows every profile of a profiles list (level 1, the default one marked " *") and
// under each the users assigned that profile on the permission object (level 2). A user dropped
// on a profile line (or given with AssignToSelected) gets that profile; a user line dragged back
// onto the user list (or RemoveSelected) loses its assignment. Every change goes to the
// object-model library (QVProfAssignmentSet) first; the tree then reloads in full from the
// library's assignments table and tells its host (CProfileTreeContainer). A refused change only
// beeps. Load costs one pass over the profiles and one filtered pass over the assignments per
// profile.
//
// CDragUserList is a CQVUserList whose lines can be dragged onto the tree (type 20019); the whole
// list takes back a dragged tree line (type 20018). Both sides' drag objects are members that
// live as long as their window class.
#pragma once

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/user_list.h"
#include "uibase/drag_drop.h"

// Drag-and-drop kinds: a line of a profile tree, a user of a user list.
#define QV_DRAG_PROFILE_NODE 20018
#define QV_DRAG_USER 20019

// What the tree tells its host. Nothing by default.
class SUITE_EXPORT CProfileTreeContainer {
  public:
    // An assignment was made or removed.
    virtual void ProfileAssignmentsChanged();
    // The selection changed: the selected line's user, or on a profile line its profile; 0 for
    // none.
    virtual void ProfileTreeSelChanged(HQVOBJ object);

  protected:
    CProfileTreeContainer() = default;
    CProfileTreeContainer(const CProfileTreeContainer&) = default;
    CProfileTreeContainer& operator=(const CProfileTreeContainer&) = default;
    ~CProfileTreeContainer() = default;
};

// One line: a profile line (m_pUser 0) or a user line under its profile.
class SUITE_EXPORT CProfileTreeNode : public CHNTreeNode {
  public:
    CProfileTreeNode(LPCTSTR label, HQVOBJ user, HQVOBJ profile);

    HQVOBJ m_pProfile;
    HQVOBJ m_pUser;
};

class CProfileTree;

// The tree's drag and drop object: user lines may be dragged, profile lines take users.
class SUITE_EXPORT CProfileTreeDragDropNode : public CHNDragDropNode {
  public:
    CProfileTreeDragDropNode(CProfileTree* pTree, DWORD dwType);

    BOOL Drag() override;
    // Dropped on the user list: the assignment of the dragged line goes.
    void DragComplete(CHNDragDropObject* pTarget, BOOL bSuccess) override;
    BOOL Drop(CHNDragDropObject* pDragged, BOOL bTestOnly) override;

    CProfileTree* m_pProfileTree;
};

class SUITE_EXPORT CProfileTree : public CHNDragDropTree {
  public:
    explicit CProfileTree(CProfileTreeContainer* pContainer);
    ~CProfileTree() override;
    CProfileTree(const CProfileTree&) = delete;
    CProfileTree& operator=(const CProfileTree&) = delete;

    // Shows the permission object's assignments (0: the one shown already) and selects the
    // user's line when a user is given.
    void Load(HQVOBJ permObject, HQVOBJ userToSelect);
    // The selected line's user (0 on a profile line or without a selection).
    HQVOBJ GetSelectedUser();
    // The selected line's profile (a user line's is the profile it stands under).
    HQVOBJ GetSelectedProfile();

    void NodeSelected(int nLine, CHNTreeNode* pNode, int nFlag) override;
    void DrawLabel(CHNExtDC* pDC, int nLine, CRect* pRect, LPCTSTR lpszText, BOOL bFocus,
                   BOOL bSelected) override;
    CHNDragDropNode* GetDropNode() override { return &m_dropNode; }
    CHNDragDropNode* GetDragNode() override { return &m_dragNode; }

    // ---- Virtual operations of its own, in this order ----
    virtual void RemoveSelected();
    virtual void RemoveAssignment(CHNTreeNode* pNode);
    virtual BOOL AssignToSelected(HQVOBJ user);
    virtual BOOL Assign(CHNTreeNode* pProfileNode, HQVOBJ user);

    HQVOBJ m_pProfiles = 0; // lent by the host
    CProfileTreeContainer* m_pContainer;
    HQVOBJ m_pPermObject = 0; // not owned
    HCURSOR m_hUserCursor = nullptr;
    CProfileTreeDragDropNode m_dragNode;
    CProfileTreeDragDropNode m_dropNode;

  private:
    CProfileTreeNode* SelectedNode();
};

// The user that a user list lends to a drag.
class SUITE_EXPORT CDragUser : public CHNDragDropObject {
  public:
    CDragUser();

    BOOL Drag() override { return TRUE; }
    // Takes a line of a profile tree, and does nothing with it: the tree line removes itself.
    BOOL Drop(CHNDragDropObject* pDragged, BOOL bTestOnly) override;
    long GetItemId() override { return 0; }

    CString m_strName;
    HQVOBJ m_pUser = 0;
};

class SUITE_EXPORT CDragUserList : public CQVUserList, public CHNDragDropContainer {
  public:
    CDragUserList();
    ~CDragUserList() override;
    CDragUserList(const CDragUserList&) = delete;
    CDragUserList& operator=(const CDragUserList&) = delete;

    // The user of a line (-1: the selected line); 0 when there is no such line.
    HQVOBJ GetUser(int line);

    // The selected line's user, when there is one.
    CHNDragDropObject* GetDragObject(CPoint point) override;
    // The whole list is one drop target.
    CHNDragDropObject* GetDropObject(CPoint point, CHNDragDropObject* pDragged) override;

    CDragUser m_dragUser;
    HCURSOR m_hUserCursor = nullptr;

  protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnDragDropInit(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// The cursor of a dragged user (cursor 30072 of this library); the caller destroys it.
SUITE_EXPORT HCURSOR QVLoadUserCursor();
