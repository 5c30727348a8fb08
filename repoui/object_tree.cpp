// CStdObjectTree: loading, selection, the lock margin and the lookups; its nodes.
#include "repoui/object_tree.h"

#include "objmodel/qvapi.h"
#include "repoui/qv_base_app.h"
#include "repoui/qv_conventions.h"
#include "uibase/ext_dc.h"
#include "uibase/utility.h"

namespace {

// The column in which the lock pictures are drawn.
constexpr int kLockMargin = 20;

} // namespace

// ---- CObjectTreeContainer -----------------------------------------------------------------------

void CObjectTreeContainer::ObjectTreeItemSelected() {}

// ---- CStdObjectTreeNode -------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CStdObjectTreeNode, CHNTreeNode)

CStdObjectTreeNode::CStdObjectTreeNode(CStdObjectTree* pTree, HRTMROW row)
    : CHNTreeNode(pTree->m_map.Name(row) ? pTree->m_map.Name(row) : "", row, TRUE),
      m_nObjectId(pTree->m_map.Id(row)), m_pObjectTree(pTree) {}

CStdObjectTreeNode::~CStdObjectTreeNode() {
    SetObject(0, false);
}

void CStdObjectTreeNode::SetObject(HQVOBJ object, bool owned) {
    if (m_bOwnsObject && m_hObject != 0 && m_hObject != object) QVReleaseObject(m_hObject);
    m_hObject = object;
    m_bOwnsObject = object != 0 && owned;
}

CBitmap* CStdObjectTreeNode::GetBitmap() {
    return m_pObjectTree ? m_pObjectTree->m_map.FolderIcon(GetRow()) : nullptr;
}

// ---- Construction and loading -------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CStdObjectTree, CListBox)

BEGIN_MESSAGE_MAP(CStdObjectTree, CHNTree)
END_MESSAGE_MAP()

CStdObjectTree::CStdObjectTree(CWnd* pParentWnd, CObjectTreeContainer& container, uint32_t rootId)
    : CStdControlBase(IDC_STD_OBJECT_TREE, this, pParentWnd, 0), m_pContainer(&container),
      m_nRootId(rootId) {
    TTSetTopMargin(2, 2, 3, 2);
    TTSetLeftMargin(2, 2, -1, 2);
}

CStdObjectTree::~CStdObjectTree() {
    // The window and the nodes go while the map they draw from is still here.
    if (m_hWnd) DestroyWindow();
    Reset(FALSE);
}

WNDPROC* CStdObjectTree::GetSuperWndProcAddr() {
    return CStdControlBase::GetSuperWndProcAddr();
}

void CStdObjectTree::Init(uint32_t repository) {
    CStdControlBase::Init();
    if (!IsWindow()) return;
    SetLeftMargin(kLockMargin);
    Load(repository);
}

void CStdObjectTree::SetRoot(uint32_t rootId) {
    m_nRootId = rootId;
    Load(m_hRepository);
}

void CStdObjectTree::Load(uint32_t repository) {
    m_hRepository = repository;
    const CQVBaseApp* app = QVGetBaseApp();
    if (m_hWnd && app && app->m_nTextHeight > 0) HNIntegralHeight(this, app->m_nTextHeight);
    Reset(TRUE);
    m_nCurrentItem = -1;
    if (!m_map.Attach(repository)) {
        Update();
        return;
    }
    const HRTMROW root = m_map.Find(m_nRootId);
    if (!root) {
        Update();
        return;
    }
    const int rootLevel = m_map.Level(root);
    for (HRTMROW row = root; row && (row == root || m_map.Level(row) > rootLevel);
         row = m_map.Next())
        AddNode(row, m_map.Level(row) - rootLevel, nullptr);
    Update();
    if (!m_hWnd) return;
    const int line = GetCount() > 0 ? 0 : -1;
    SetCurSel(line);
    OnSelect(1, static_cast<LPARAM>(line));
}

CStdObjectTreeNode* CStdObjectTree::AddNode(HRTMROW row, int level, CHNTreeNode* after) {
    // A row shallower than the node it follows goes after that node's ancestor of its level,
    // which is the same place in pre-order.
    while (after && after->m_nLevel > level)
        after = after->m_pParent;
    auto* node = new CStdObjectTreeNode(this, row);
    if (!Add(level, node, after, 0)) {
        delete node;
        return nullptr;
    }
    return node;
}

void CStdObjectTree::RemoveNode(CStdObjectTreeNode* node) {
    // The tree hands a removed node back; its descendants go with it.
    Remove(node);
    delete node;
}

int CStdObjectTree::RootLevel() {
    CStdObjectTreeNode* root = RootNode();
    const HRTMROW row = root ? root->GetRow() : m_map.Find(m_nRootId);
    return row ? m_map.Level(row) : 0;
}

// ---- Selection and drawing ----------------------------------------------------------------------

void CStdObjectTree::NodeSelected(int nLine, CHNTreeNode* pNode, int nFlag) {
    auto* node = dynamic_cast<CStdObjectTreeNode*>(pNode);
    if (nFlag && nLine >= 0 && node) {
        m_nCurrentItem = nLine;
        m_map.Goto(node->GetRow());
    } else if (nLine == m_nCurrentItem) {
        m_nCurrentItem = -1;
        m_map.Goto(0);
    }
    if (m_pContainer) m_pContainer->ObjectTreeItemSelected();
}

void CStdObjectTree::DrawMargin(CHNExtDC* pDC, CRect* pRect, CHNTreeNode* pNode, BOOL, BOOL) {
    auto* node = dynamic_cast<CStdObjectTreeNode*>(pNode);
    if (!node || !pDC || !pRect) return;
    if (CBitmap* lock = m_map.LockIcon(node->GetRow()))
        pDC->ExtDrawBitmap(lock, pRect->left + 3, pRect->top + 2, TRUE, static_cast<COLORREF>(-1),
                           0, 0);
}

// ---- Lookups ------------------------------------------------------------------------------------

CHNTreeNode* CStdObjectTree::NextInPreOrder(CHNTreeNode* node) {
    if (!node) return nullptr;
    if (node->m_pFirstChild) return node->m_pFirstChild;
    for (CHNTreeNode* n = node; n; n = n->m_pParent)
        if (n->m_pNext) return n->m_pNext;
    return nullptr;
}

CStdObjectTreeNode* CStdObjectTree::RootNode() {
    return dynamic_cast<CStdObjectTreeNode*>(GetRoot());
}

CStdObjectTreeNode* CStdObjectTree::NodeOf(int line) {
    if (line < 0) return nullptr;
    return dynamic_cast<CStdObjectTreeNode*>(GetNode(line));
}

int CStdObjectTree::FindItem(int line, CStdObjectTreeNode** node, HRTMROW* pos) {
    CStdObjectTreeNode* found = NodeOf(line);
    if (node) *node = found;
    if (pos) *pos = found ? found->GetRow() : 0;
    return found ? 1 : 0;
}

uint32_t CStdObjectTree::GetObjectId(int line) {
    CStdObjectTreeNode* node = NodeOf(line);
    return node ? m_map.Id(node->GetRow()) : 0;
}

int CStdObjectTree::FindObject(uint32_t id, CStdObjectTreeNode** node, HRTMROW* pos) {
    CStdObjectTreeNode* found = nullptr;
    if (id == 0) {
        found = RootNode();
    } else {
        for (CHNTreeNode* n = GetRoot(); n && !found; n = NextInPreOrder(n)) {
            auto* candidate = dynamic_cast<CStdObjectTreeNode*>(n);
            if (candidate && candidate->m_nObjectId == id) found = candidate;
        }
    }
    if (node) *node = found;
    if (pos) *pos = found ? found->GetRow() : 0;
    return found ? 1 : 0;
}

HRTMROW CStdObjectTree::FindObject(HQVOBJ object, CStdObjectTreeNode** node) {
    CStdObjectTreeNode* found = nullptr;
    if (object == 0) {
        found = RootNode();
    } else {
        for (CHNTreeNode* n = GetRoot(); n && !found; n = NextInPreOrder(n)) {
            auto* candidate = dynamic_cast<CStdObjectTreeNode*>(n);
            if (candidate && candidate->m_hObject == object) found = candidate;
        }
    }
    if (node) *node = found;
    return found ? found->GetRow() : 0;
}

int CStdObjectTree::GetTreeItem(uint32_t id) {
    const HRTMROW row = m_map.Find(id);
    if (!row) return -1;
    int index = 0;
    for (CHNTreeNode* n = GetRoot(); n; n = NextInPreOrder(n), ++index) {
        auto* node = dynamic_cast<CStdObjectTreeNode*>(n);
        if (node && node->GetRow() == row) return index;
    }
    return -1;
}

HQVOBJ CStdObjectTree::GetObjectA(int line, uint32_t repository) {
    if (repository == 0) repository = m_hRepository;
    if (line == 0) return m_hRepository;
    CStdObjectTreeNode* node = NodeOf(line);
    if (!node) return 0;
    if (node->m_hObject) return node->m_hObject;
    const uint32_t id = m_map.Id(node->GetRow());
    if (id == 0) return 0;
    if (const HQVOBJ found = QVObjectFind(m_map.Class(node->GetRow()), id, repository))
        return found;
    HQVOBJ handle = 0;
    if (QVObjectAllocateClosed(id, 0, &handle) != 0) return 0;
    node->SetObject(handle, true);
    return handle;
}

void CStdObjectTree::SyncRepository() {
    CStdObjectTreeNode* node = NodeOf(m_nCurrentItem);
    m_map.Goto(node ? node->GetRow() : 0);
}
