// The profile tree and the draggable user list. Rules: profile_tree.h.
#include "repoui/profile_tree.h"

#include "objmodel/qvapi.h"
#include "objmodel/qvsecurity.h"
#include "repoui/profile_table.h"
#include "repoui/qv_base_app.h"
#include "repoui/security_ids.h"
#include "repoui/users_ids.h"
#include "uibase/ext_dc.h"
#include "uibase/utility.h"

namespace {

const int kProfileLevel = 1;
const int kUserLevel = 2;

uint32_t IntCell(HRTM table, HRTMROW row, const char* column) {
    const int c = rtm_col_index(table, column);
    return c < 0 || rtm_is_null(c, row) ? 0 : static_cast<uint32_t>(rtm_row_val(c, row));
}

} // namespace

HCURSOR QVLoadUserCursor() {
    LPCSTR name = MAKEINTRESOURCE(IDC_QV_USER_CURSOR);
    return ::LoadCursorA(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name);
}

// ---- CProfileTreeContainer ----------------------------------------------------------------------

void CProfileTreeContainer::ProfileAssignmentsChanged() {}

void CProfileTreeContainer::ProfileTreeSelChanged(HQVOBJ) {}

// ---- CProfileTreeNode ---------------------------------------------------------------------------

CProfileTreeNode::CProfileTreeNode(LPCTSTR label, HQVOBJ user, HQVOBJ profile)
    : CHNTreeNode(label, 0, TRUE), m_pProfile(profile), m_pUser(user) {}

// ---- CProfileTreeDragDropNode -------------------------------------------------------------------

CProfileTreeDragDropNode::CProfileTreeDragDropNode(CProfileTree* pTree, DWORD dwType)
    : CHNDragDropNode(pTree, dwType), m_pProfileTree(pTree) {}

BOOL CProfileTreeDragDropNode::Drag() {
    return m_pNode && m_pNode->m_nLevel == kUserLevel;
}

void CProfileTreeDragDropNode::DragComplete(CHNDragDropObject*, BOOL bSuccess) {
    if (bSuccess && m_pNode) m_pProfileTree->RemoveAssignment(m_pNode);
}

BOOL CProfileTreeDragDropNode::Drop(CHNDragDropObject* pDragged, BOOL bTestOnly) {
    const BOOL acceptable = pDragged && pDragged->GetType() == QV_DRAG_USER && m_pNode &&
                            m_pNode->m_nLevel == kProfileLevel;
    if (bTestOnly || !acceptable) return acceptable;
    return m_pProfileTree->Assign(m_pNode, static_cast<CDragUser*>(pDragged)->m_pUser);
}

// ---- CProfileTree -------------------------------------------------------------------------------

CProfileTree::CProfileTree(CProfileTreeContainer* pContainer)
    : m_pContainer(pContainer), m_dragNode(this, QV_DRAG_PROFILE_NODE),
      m_dropNode(this, QV_DRAG_PROFILE_NODE) {
    m_hUserCursor = QVLoadUserCursor();
}

CProfileTree::~CProfileTree() {
    if (m_hWnd) DestroyWindow();
    if (m_hUserCursor) ::DestroyCursor(m_hUserCursor);
}

void CProfileTree::Load(HQVOBJ permObject, HQVOBJ userToSelect) {
    if (!m_hWnd) return;
    CQVBaseApp* app = QVGetBaseApp();
    if (app && app->m_fontNormal.GetSafeHandle()) SetFont(&app->m_fontNormal, TRUE);
    if (app && app->m_nTextHeight > 0) HNIntegralHeight(this, app->m_nTextHeight);
    Reset(TRUE);
    if (permObject) m_pPermObject = permObject;
    // The assignments table belongs to the object-model library.
    const HRTM assignments = m_pPermObject ? QVProfAssignmentsGet(m_pPermObject) : 0;
    InstallBitmap(kProfileLevel, IDB_QV_PROFILE);
    InstallBitmap(kUserLevel, IDB_QV_USER);
    InstallCursor(kUserLevel, m_hUserCursor);
    CProfileTreeNode* remembered = nullptr;
    if (m_pPermObject) {
        const HRTM profiles = BuildProfileTable(m_pProfiles);
        const HRTMITER it = rtm_iter_create(profiles);
        rtm_iter_sort(it, rtm_col_index(profiles, "Name"));
        for (HRTMROW row = rtm_iter_get(it); row; row = rtm_iter_get(it)) {
            const char* name = reinterpret_cast<const char*>(rtm_row_val(0, row));
            const HQVOBJ profile = static_cast<HQVOBJ>(rtm_row_val(1, row));
            Add(kProfileLevel, new CProfileTreeNode(name, 0, profile), nullptr, 0);
            if (!assignments) continue;
            // The assignments of this profile, in the table's order. Handles carry the top bit,
            // so they are compared as the unsigned values they are rather than through a
            // filter on the signed column.
            const int userIdColumn = rtm_col_index(assignments, "UserId");
            for (UINT r = 0; r < rtm_get_nrows(assignments); ++r) {
                const HRTMROW a = rtm_nth_row(assignments, r);
                if (IntCell(assignments, a, "ProfileHandle") != profile) continue;
                const HQVOBJ user = IntCell(assignments, a, "UserHandle");
                if (rtm_is_null(userIdColumn, a) || !user) continue;
                auto* node = new CProfileTreeNode(QVObjectName(user), user,
                                                  IntCell(assignments, a, "ProfileHandle"));
                Add(kUserLevel, node, nullptr, 0);
                if (userToSelect && userToSelect == user) remembered = node;
            }
        }
        rtm_iter_destroy(it);
        rtm_delete(profiles);
    }
    // Every profile shows its users: the assignments are what the tree is for.
    OpenAll(FALSE);
    Update();
    if (remembered) {
        SelectNode(remembered);
        ScrollToNode(remembered, kProfileLevel);
    }
}

CProfileTreeNode* CProfileTree::SelectedNode() {
    if (!m_hWnd) return nullptr;
    const int line = GetCurSel();
    return line < 0 ? nullptr : dynamic_cast<CProfileTreeNode*>(GetNode(line));
}

HQVOBJ CProfileTree::GetSelectedUser() {
    CProfileTreeNode* node = SelectedNode();
    return node ? node->m_pUser : 0;
}

HQVOBJ CProfileTree::GetSelectedProfile() {
    CProfileTreeNode* node = SelectedNode();
    return node ? node->m_pProfile : 0;
}

void CProfileTree::NodeSelected(int, CHNTreeNode*, int) {
    HQVOBJ selected = GetSelectedUser();
    if (!selected) selected = GetSelectedProfile();
    if (m_pContainer) m_pContainer->ProfileTreeSelChanged(selected);
}

void CProfileTree::DrawLabel(CHNExtDC* pDC, int nLine, CRect* pRect, LPCTSTR lpszText, BOOL bFocus,
                             BOOL bSelected) {
    CString text(lpszText);
    const int line = nLine == HN_TREE_CURSEL ? GetCurSel() : nLine;
    auto* node = dynamic_cast<CProfileTreeNode*>(GetNode(line));
    if (node && node->m_pProfile && !node->m_pUser && QVIsDefaultProfile(node->m_pProfile))
        text += " *";
    CHNTree::DrawLabel(pDC, nLine, pRect, text, bFocus, bSelected);
}

void CProfileTree::RemoveSelected() {
    if (CProfileTreeNode* node = SelectedNode())
        RemoveAssignment(node);
    else
        ::MessageBeep(MB_ICONEXCLAMATION);
}

void CProfileTree::RemoveAssignment(CHNTreeNode* pNode) {
    auto* node = dynamic_cast<CProfileTreeNode*>(pNode);
    if (!node || !QVProfAssignmentSet(m_pPermObject, node->m_pUser, 0)) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    Load(m_pPermObject, 0);
    if (m_pContainer) m_pContainer->ProfileAssignmentsChanged();
}

BOOL CProfileTree::AssignToSelected(HQVOBJ user) {
    CProfileTreeNode* node = SelectedNode();
    if (!user || !node) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    return Assign(node, user);
}

BOOL CProfileTree::Assign(CHNTreeNode* pProfileNode, HQVOBJ user) {
    auto* node = dynamic_cast<CProfileTreeNode*>(pProfileNode);
    if (!node || !QVProfAssignmentSet(m_pPermObject, user, node->m_pProfile)) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    Load(m_pPermObject, user);
    if (m_pContainer) m_pContainer->ProfileAssignmentsChanged();
    return TRUE;
}

// ---- CDragUser ----------------------------------------------------------------------------------

CDragUser::CDragUser() : CHNDragDropObject(QV_DRAG_USER, nullptr) {}

BOOL CDragUser::Drop(CHNDragDropObject* pDragged, BOOL) {
    return pDragged && pDragged->GetType() == QV_DRAG_PROFILE_NODE;
}

// ---- CDragUserList ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDragUserList, CHNBitmapList)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_REGISTERED_MESSAGE(CHNDragDropContainer::InitMsgId, OnDragDropInit)
END_MESSAGE_MAP()

CDragUserList::CDragUserList() : CHNDragDropContainer(this) {
    m_hUserCursor = QVLoadUserCursor();
    m_dragUser.SetCursor(m_hUserCursor);
}

CDragUserList::~CDragUserList() {
    if (m_hWnd) DestroyWindow();
    if (m_hUserCursor) ::DestroyCursor(m_hUserCursor);
}

HQVOBJ CDragUserList::GetUser(int line) {
    if (!m_hWnd) return 0;
    if (line == -1) line = GetCurSel();
    if (line < 0 || line >= GetCount()) return 0;
    return static_cast<HQVOBJ>(GetItemData(line));
}

CHNDragDropObject* CDragUserList::GetDragObject(CPoint) {
    const HQVOBJ user = GetUser(-1);
    if (!user) return nullptr;
    m_dragUser.m_strName = QVObjectName(user);
    m_dragUser.m_pUser = user;
    return &m_dragUser;
}

CHNDragDropObject* CDragUserList::GetDropObject(CPoint, CHNDragDropObject*) {
    return &m_dragUser;
}

void CDragUserList::OnLButtonDown(UINT nFlags, CPoint point) {
    if (!ProcessLButtonDown(nFlags, point)) CHNToolTipList::OnLButtonDown(nFlags, point);
}

void CDragUserList::OnLButtonUp(UINT nFlags, CPoint point) {
    if (!ProcessLButtonUp(nFlags, point)) Default();
}

void CDragUserList::OnMouseMove(UINT nFlags, CPoint point) {
    if (!ProcessMouseMove(nFlags, point)) CHNToolTipList::OnMouseMove(nFlags, point);
}

LRESULT CDragUserList::OnDragDropInit(WPARAM, LPARAM) {
    ProcessDragDropInit();
    return 0;
}
