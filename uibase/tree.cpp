/*
 * Shows a tree of nodes as an owner-drawn list box with one line per visible node. Nodes are
 * joined by parent, first-child and sibling pointers, and m_nodes holds those now linked. A line's
 * item data is its node, and m_nLine in the node points back. Adding and removing change the links
 * and, once Update has made the list live, rebuild all lines; opening or closing one branch edits
 * just its lines. Drawing, clicks and name tips reach nodes through GetNode. Empty callbacks let a
 * derived class follow the changes.
 */
#include "uibase/tree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/win/codepage.h"
#include "platform/win/syscolors.h"
#include "uibase/base_app.h"
#include "uibase/ext_dc.h"
#include "uibase/std_gdi.h"

namespace {

constexpr int kIndent = 20;     // every level indents by this much
constexpr int kButtonSize = 9;  // the open button is a 9 x 9 box
constexpr int kButtonLeft = 14; // its left edge, left of the node's indentation
constexpr int kExtentPad = 30;  // added to a line's indentation and text width

// Moves the left edge right by n, but not past the right edge (only when there is width).
void Shrink(CRect* r, int n) {
    // A left edge of 10 moved by 20 with the right edge at 25 stops at 25: the width becomes 0,
    // not negative, and DrawItem's width tests then skip what no longer fits.
    if (r->right > r->left) r->left = std::min(r->left + n, r->right);
}

// NameIs, DataIs and StartsWith share one signature so that FindIn can take any of them. The
// untyped argument must point at what the chosen one reads: a string, a DWORD or a single
// character.
bool NameIs(const CHNTreeNode* node, const void* name) {
    return node->m_strName.Compare(static_cast<const char*>(name)) == 0;
}

bool DataIs(const CHNTreeNode* node, const void* data) {
    return node->m_dwData == *static_cast<const DWORD*>(data);
}

bool StartsWith(const CHNTreeNode* node, const void* ch) {
    if (node->m_strName.IsEmpty()) return false;
    // Unsigned, so that characters from 128 up do not turn negative. Both sides are upper-cased,
    // so 'a' finds "Apple".
    const auto first = static_cast<unsigned char>(node->m_strName.GetAt(0));
    const auto wanted = *static_cast<const unsigned char*>(ch);
    return platform::ToUpper1252(first) == platform::ToUpper1252(wanted);
}

} // namespace

// ---- CHNTreeNode ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CHNTreeNode, CObject)

CHNTreeNode::CHNTreeNode(LPCTSTR lpszName, DWORD dwData, BOOL bTreeOwned)
    : m_strName(lpszName), m_dwData(dwData), m_bTreeOwned(bTreeOwned ? 1 : 0) {}

// Link uses this form for nodes the tree makes itself; m_bTreeOwned is 1, so Release deletes them.
// Only this node's own pointers are set here, and Link makes the neighbours point back.
CHNTreeNode::CHNTreeNode(CHNTree* pTree, int nLevel, LPCTSTR lpszName, DWORD dwData,
                         CHNTreeNode* pParent, CHNTreeNode* pFirstChild, CHNTreeNode* pPrev,
                         CHNTreeNode* pNext)
    : m_strName(lpszName), m_nLevel(nLevel), m_dwData(dwData), m_pTree(pTree), m_pParent(pParent),
      m_pFirstChild(pFirstChild), m_pPrev(pPrev), m_pNext(pNext), m_bTreeOwned(1) {}

CHNTreeNode::~CHNTreeNode() {
    // A caller's node deleted while still linked must not leave the tree pointing at it.
    if (m_pTree) m_pTree->Remove(this);
}

CBitmap* CHNTreeNode::GetBitmap() {
    // With no bitmap from the node, DrawFolder falls back to the one of its level.
    return nullptr;
}

// ---- CHNTree: construction --------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CHNTree, CListBox)

BEGIN_MESSAGE_MAP(CHNTree, CHNToolTipList)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_VSCROLL()
ON_MESSAGE(HNM_SELECT, OnSelect)
ON_MESSAGE(HNM_UNSELECT, OnUnselect)
END_MESSAGE_MAP()

namespace {

// The caller owns the result and must delete it; nullptr means that the resource could not be
// loaded.
CBitmap* LoadNamedBitmap(LPCTSTR name) {
    auto* bitmap = new CBitmap;
    if (!bitmap->LoadBitmap(name)) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

int NameTipsSetting() {
    CHNBaseApp* app = HNGetBaseApp();
    return app ? app->m_bNameTips : 0;
}

} // namespace

CHNTree::CHNTree() : CHNToolTipList(NameTipsSetting()) {
    // Each level loads a bitmap object of its own, so InstallBitmap and RemoveBitmap can delete
    // one without touching the other levels.
    for (CBitmap*& bitmap : m_pLevelBitmap)
        bitmap = LoadNamedBitmap("ClosedFolder");
    m_pOpenButtonBitmap[HN_OBB_COLLAPSED] = LoadNamedBitmap("CollapsedBranch");
    m_pOpenButtonBitmap[HN_OBB_EXPANDED] = LoadNamedBitmap("ExpandedBranch");
    m_pOpenButtonBitmap[HN_OBB_EMPTY] = LoadNamedBitmap("EmptyBranch");
}

CHNTree::~CHNTree() {
    // The window goes first, so that no line is drawn or deleted with a released node.
    if (m_hWnd) DestroyWindow();
    ReleaseAll();
    for (CBitmap*& bitmap : m_pLevelBitmap) {
        delete bitmap;
        bitmap = nullptr;
    }
    for (CBitmap*& bitmap : m_pOpenButtonBitmap) {
        delete bitmap;
        bitmap = nullptr;
    }
}

BOOL CHNTree::Create(const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // An owner-drawn list without LBS_HASSTRINGS keeps the value passed to LB_ADDSTRING as the
    // item's data instead of copying a string. That is how a line holds its node pointer; adding
    // LBS_HASSTRINGS would break GetNode.
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP |
                        LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT;
    return CListBox::Create(style, rect, pParentWnd, nID);
}

// ---- Releasing --------------------------------------------------------------------------------

void CHNTree::Release(CHNTreeNode* pNode) {
    // The branch goes from the bottom up. The links of the node's parent and siblings are not
    // mended, so Release suits callers that are discarding the whole sibling list.
    ReleaseSiblings(pNode->m_pFirstChild);
    m_nodes.erase(pNode);
    for (CHNTreeNode*& last : m_pLastAtLevel)
        if (last == pNode) last = nullptr;
    if (m_pFirstNode == pNode) m_pFirstNode = nullptr;
    // Cleared before the delete, because the destructor calls Remove for a node that still has a
    // tree.
    pNode->m_pTree = nullptr;
    if (pNode->m_bTreeOwned) {
        delete pNode;
        return;
    }
    // A caller's node is not deleted but left without links, so AddNode will accept it again.
    pNode->m_pParent = pNode->m_pFirstChild = pNode->m_pPrev = pNode->m_pNext = nullptr;
    pNode->m_nLine = -1;
}

void CHNTree::ReleaseSiblings(CHNTreeNode* pFirst) {
    while (pFirst) {
        // Read first, because Release deletes the node or clears its links.
        CHNTreeNode* next = pFirst->m_pNext;
        Release(pFirst);
        pFirst = next;
    }
}

void CHNTree::ReleaseAll() {
    // Every root, also those appended before the last one (which are no longer listed).
    CHNTreeNode* first = m_pLastAtLevel[0];
    while (first && first->m_pPrev)
        first = first->m_pPrev;
    ReleaseSiblings(first);
    // Nodes that are no longer reachable from the roots cannot remain; this is only a guard.
    while (!m_nodes.empty()) {
        auto* node = const_cast<CHNTreeNode*>(*m_nodes.begin());
        // Without children Release does not descend: each pass erases just one node, until the set
        // is empty.
        node->m_pFirstChild = nullptr;
        Release(node);
    }
}

void CHNTree::Reset(BOOL bSuspendRedraw) {
    // The lines go with the nodes: none may keep pointing at a released node.
    if (m_hWnd) ResetContent();
    ReleaseAll();
    m_pFirstNode = nullptr;
    std::fill(std::begin(m_pLastAtLevel), std::end(m_pLastAtLevel), nullptr);
    // Until the next Update, additions only link nodes and do not touch the list.
    m_bLive = 0;
    m_nNodes = 0;
    m_bPressedOnButton = 0;
    m_nLastError = 0;
    m_nPressedLine = -1;
    m_nTopLine = -1;
    m_bRedrawSuspended = bSuspendRedraw ? 1 : 0;
    // The list stays frozen until Update switches redrawing on again.
    if (m_bRedrawSuspended && m_hWnd) SendMessage(WM_SETREDRAW, FALSE, 0);
}

// ---- Adding and removing ----------------------------------------------------------------------

CHNTreeNode* CHNTree::Add(int nLevel, LPCTSTR lpszName, DWORD dwData, CHNTreeNode* pAfter,
                          UINT nFlags) {
    return AddNode(nLevel, lpszName, dwData, nullptr, pAfter, nFlags);
}

BOOL CHNTree::Add(int nLevel, CHNTreeNode* pNode, CHNTreeNode* pAfter, UINT nFlags) {
    return AddNode(nLevel, nullptr, 0, pNode, pAfter, nFlags) != nullptr;
}

CHNTreeNode* CHNTree::AddNode(int nLevel, LPCTSTR lpszName, DWORD dwData, CHNTreeNode* pNode,
                              CHNTreeNode* pAfter, UINT nFlags) {
    // Both forms of Add meet here: lpszName is given for a node the tree makes, pNode for one the
    // caller made. The checks below run before anything is linked and leave their reason in
    // m_nLastError.
    m_nLastError = HN_TREE_OK;
    if (!lpszName && !pNode) {
        m_nLastError = HN_TREE_NONAME;
        return nullptr;
    }
    if (nLevel < 0 || nLevel >= HN_TREE_LEVELS) {
        m_nLastError = HN_TREE_BADLEVEL;
        return nullptr;
    }
    // A node that is linked somewhere already would be torn out of its place.
    if (pNode && pNode->m_pTree) {
        m_nLastError = HN_TREE_BADLEVEL;
        return nullptr;
    }
    // Only the pointer's value is looked up, so a stale pAfter is refused without being read.
    if (pAfter && !m_nodes.count(pAfter)) {
        m_nLastError = HN_TREE_BADLEVEL;
        return nullptr;
    }
    CHNTreeNode* added = pAfter ? Insert(nLevel, lpszName, dwData, pNode, pAfter, nFlags)
                                : Append(nLevel, lpszName, dwData, pNode, nFlags);
    if (!added) return nullptr;
    // On a live tree every addition rebuilds the list, selects the new line and reports it.
    // Filling the tree before the first Update avoids a rebuild per node.
    if (m_bLive) {
        Update();
        SetCurSel(added->m_nLine);
        NodeSelected(added->m_nLine, added, 1);
    }
    ++m_nNodes;
    return added;
}

CHNTreeNode* CHNTree::Append(int nLevel, LPCTSTR lpszName, DWORD dwData, CHNTreeNode* pNode,
                             UINT nFlags) {
    // A first node below level 0 needs a root. Adding "A" at level 1 to an empty tree first links
    // a hidden root, which gets no line, and then puts A under it. The root is counted here
    // because this inner call bypasses AddNode's count.
    if (nLevel > 0 && !m_pLastAtLevel[0]) {
        CHNTreeNode* dummy = Append(0, "<dummy>", 0, nullptr, 0);
        dummy->m_bHidden = 1;
        ++m_nNodes;
    }
    // The parent is the node last appended one level up. With levels 0, 1, 2, 1, 2 the final node
    // goes under the second level 1 node, not the first.
    CHNTreeNode* parent = nLevel > 0 ? m_pLastAtLevel[nLevel - 1] : nullptr;
    // A level more than one below the last appended node has no parent to go under.
    if (nLevel > 0 && !parent) {
        m_nLastError = HN_TREE_BADLEVEL;
        return nullptr;
    }
    // The previous sibling is the parent's last child (the last root for a root): the node
    // last appended at the level may lie under another parent when nodes were inserted.
    CHNTreeNode* prev = nullptr;
    if (parent) {
        for (CHNTreeNode* c = parent->m_pFirstChild; c; c = c->m_pNext)
            prev = c;
    } else {
        prev = m_pLastAtLevel[0];
    }
    const char* name = lpszName ? lpszName : static_cast<LPCTSTR>(pNode->m_strName);
    if (nFlags & HN_TREE_UNIQUE) {
        // Roots are compared with the other roots.
        CHNTreeNode* first = parent ? parent->m_pFirstChild : prev;
        while (!parent && first && first->m_pPrev)
            first = first->m_pPrev;
        for (CHNTreeNode* c = first; c; c = c->m_pNext)
            if (NameIs(c, name)) {
                m_nLastError = HN_TREE_DUPLICATE;
                return nullptr;
            }
    }
    CHNTreeNode* node = Link(pNode, lpszName, dwData, nLevel, parent, prev, nullptr);
    // Roots are opened at once, so that ListSiblings goes down to their children.
    if (nLevel == 0) node->m_bOpen = 1;
    if (!m_pFirstNode) m_pFirstNode = node;
    m_pLastAtLevel[nLevel] = node;
    return node;
}

CHNTreeNode* CHNTree::Insert(int nLevel, LPCTSTR lpszName, DWORD dwData, CHNTreeNode* pNode,
                             CHNTreeNode* pAfter, UINT nFlags) {
    CHNTreeNode* parent;
    CHNTreeNode* prev;
    CHNTreeNode* next;
    // The level decides the place. At pAfter's own level the node becomes its next sibling; one
    // level deeper it becomes pAfter's first child, ahead of those already there. Any other level
    // is refused. m_pLastAtLevel is not changed, so later appends still follow the order of
    // appending.
    if (nLevel == pAfter->m_nLevel) {
        parent = pAfter->m_pParent;
        prev = pAfter;
        next = pAfter->m_pNext;
    } else if (nLevel == pAfter->m_nLevel + 1) {
        parent = pAfter;
        prev = nullptr;
        next = pAfter->m_pFirstChild;
    } else {
        m_nLastError = HN_TREE_BADLEVEL;
        return nullptr;
    }
    // A root gets no inserted sibling.
    if (!parent) {
        m_nLastError = HN_TREE_BADLEVEL;
        return nullptr;
    }
    const char* name = lpszName ? lpszName : static_cast<LPCTSTR>(pNode->m_strName);
    if (nFlags & HN_TREE_UNIQUE) {
        for (CHNTreeNode* c = parent->m_pFirstChild; c; c = c->m_pNext)
            if (NameIs(c, name)) {
                m_nLastError = HN_TREE_DUPLICATE;
                return nullptr;
            }
    }
    CHNTreeNode* node = Link(pNode, lpszName, dwData, nLevel, parent, prev, next);
    // Opened so that Update lists the new node, provided the branches above are open too.
    parent->m_bOpen = 1;
    return node;
}

CHNTreeNode* CHNTree::Link(CHNTreeNode* pNode, LPCTSTR lpszName, DWORD dwData, int nLevel,
                           CHNTreeNode* pParent, CHNTreeNode* pPrev, CHNTreeNode* pNext) {
    // Joins the node to both neighbours and, if no sibling precedes it, makes it the parent's
    // first child. A caller's node loses its old links and open state here, so it must not belong
    // to a tree; AddNode has checked that.
    CHNTreeNode* node = pNode;
    if (node) {
        node->m_nLevel = nLevel;
        node->m_pParent = pParent;
        node->m_pFirstChild = nullptr;
        node->m_pPrev = pPrev;
        node->m_pNext = pNext;
        node->m_pTree = this;
        node->m_nLine = -1;
        node->m_bOpen = 0;
    } else {
        node = new CHNTreeNode(this, nLevel, lpszName, dwData, pParent, nullptr, pPrev, pNext);
    }
    if (pPrev) pPrev->m_pNext = node;
    if (pNext) pNext->m_pPrev = node;
    if (pParent && !pPrev) pParent->m_pFirstChild = node;
    m_nodes.insert(node);
    return node;
}

// Takes the node out and releases the branch below it, where nodes made by the tree are deleted;
// pNode itself is not. The result is 0 on failure as well, so only m_nLastError tells the two
// apart.
int CHNTree::Remove(CHNTreeNode* pNode) {
    m_nLastError = HN_TREE_OK;
    if (!pNode || !m_nodes.count(pNode)) {
        m_nLastError = HN_TREE_NONODE;
        return 0;
    }
    if (pNode->m_pParent && pNode->m_pParent->m_pFirstChild == pNode)
        pNode->m_pParent->m_pFirstChild = pNode->m_pNext;
    if (pNode->m_pPrev) pNode->m_pPrev->m_pNext = pNode->m_pNext;
    if (pNode->m_pNext) pNode->m_pNext->m_pPrev = pNode->m_pPrev;
    // Falls back to the previous sibling, so that later appends do not hang under the removed
    // node; for a first child this is nullptr. For roots it also keeps the list reachable from its
    // last member.
    if (m_pLastAtLevel[pNode->m_nLevel] == pNode) m_pLastAtLevel[pNode->m_nLevel] = pNode->m_pPrev;
    if (m_pFirstNode == pNode) m_pFirstNode = pNode->m_pNext;
    ReleaseSiblings(pNode->m_pFirstChild);
    // The node is the caller's again, out of every list of this tree.
    m_nodes.erase(pNode);
    for (CHNTreeNode*& last : m_pLastAtLevel)
        if (last == pNode) last = nullptr;
    pNode->m_pTree = nullptr;
    pNode->m_pParent = pNode->m_pFirstChild = pNode->m_pPrev = pNode->m_pNext = nullptr;
    pNode->m_nLine = -1;
    if (m_bLive) Update();
    --m_nNodes;
    return 0;
}

// ---- Listing ----------------------------------------------------------------------------------

void CHNTree::ListSiblings(CHNTreeNode* pFirst) {
    // Goes depth first, so that a node's line comes directly before those of its branch. A hidden
    // node gets no line, but its children are still listed if it is open; nodes in closed branches
    // are not visited.
    for (CHNTreeNode* node = pFirst; node; node = node->m_pNext) {
        if (node->m_bHidden) {
            node->m_nLine = -1;
        } else {
            const int line =
                static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(node)));
            // The list box reports errors as different negative values; all are stored as -1,
            // which means that the node has no line.
            node->m_nLine = line < 0 ? -1 : line;
            if (line >= 0) NodeAdded(line, node);
        }
        if (node->m_bOpen && node->m_pFirstChild) ListSiblings(node->m_pFirstChild);
    }
}

void CHNTree::RecomputeExtent() {
    if (!m_hWnd) return;
    CClientDC dc(this);
    int widest = 0;
    const int count = GetCount();
    for (int line = 0; line < count; ++line) {
        CHNTreeNode* node = GetNode(line);
        if (!node) continue;
        const CSize text = dc.GetTextExtent(node->m_strName, node->m_strName.GetLength());
        // A node at level 2 with text 80 pixels wide needs 2 * 20 + 80 + 30 = 150. Only listed
        // lines count, so the scroll range has to be worked out again when branches open or close.
        widest =
            std::max(widest, node->m_nLevel * kIndent + static_cast<int>(text.cx) + kExtentPad);
    }
    SetHorizontalExtent(widest);
}

// After lines were inserted or deleted, those further down have moved; their nodes learn their new
// positions here.
void CHNTree::RenumberLines(int nFrom) {
    const int count = GetCount();
    for (int line = std::max(0, nFrom); line < count; ++line)
        if (CHNTreeNode* node = GetNode(line)) node->m_nLine = line;
}

void CHNTree::Update() {
    if (!m_hWnd) return;
    ResetContent();
    // Cleared for every node first, because ListSiblings does not reach those in closed branches
    // and they would keep their old numbers.
    for (const CHNTreeNode* node : m_nodes)
        const_cast<CHNTreeNode*>(node)->m_nLine = -1;
    if (m_pLastAtLevel[0]) ListSiblings(m_pLastAtLevel[0]);
    RecomputeExtent();
    // Has to come before Invalidate: while redrawing is off, the list would not be painted.
    if (m_bRedrawSuspended) {
        SendMessage(WM_SETREDRAW, TRUE, 0);
        m_bRedrawSuspended = 0;
    }
    Invalidate();
    UpdateWindow();
    m_bLive = 1;
}

// ---- Finding ----------------------------------------------------------------------------------

CHNTreeNode* CHNTree::FindIn(CHNTreeNode* pStart, BOOL bRecursive,
                             bool (*match)(const CHNTreeNode*, const void*), const void* what,
                             const CHNTreeNode* pExclude) {
    if (!pStart) return nullptr;
    // Without recursion only the direct children are tested, not pStart itself. With it pStart
    // comes first, then each child's branch in tree order, whether open or closed. An excluded
    // node is passed over as a result, but its children are still searched.
    if (!bRecursive) {
        for (CHNTreeNode* c = pStart->m_pFirstChild; c; c = c->m_pNext)
            if (c != pExclude && match(c, what)) return c;
        return nullptr;
    }
    if (pStart != pExclude && match(pStart, what)) return pStart;
    for (CHNTreeNode* c = pStart->m_pFirstChild; c; c = c->m_pNext)
        if (CHNTreeNode* found = FindIn(c, TRUE, match, what, pExclude)) return found;
    return nullptr;
}

// A search that finds nothing returns nullptr and leaves m_nLastError as it was; only a missing
// name sets it.
CHNTreeNode* CHNTree::Find(LPCTSTR lpszName, CHNTreeNode* pStart, BOOL bRecursive) {
    if (!lpszName) {
        m_nLastError = HN_TREE_NONAME;
        return nullptr;
    }
    return FindIn(pStart ? pStart : m_pLastAtLevel[0], bRecursive, NameIs, lpszName, nullptr);
}

CHNTreeNode* CHNTree::Find(TCHAR ch, CHNTreeNode* pExclude, CHNTreeNode* pStart, BOOL bRecursive) {
    if (ch == 0) {
        m_nLastError = HN_TREE_NONAME;
        return nullptr;
    }
    const unsigned char c = static_cast<unsigned char>(ch);
    return FindIn(pStart ? pStart : m_pLastAtLevel[0], bRecursive, StartsWith, &c, pExclude);
}

CHNTreeNode* CHNTree::Find(DWORD dwData, CHNTreeNode* pStart, BOOL bRecursive) {
    return FindIn(pStart ? pStart : m_pLastAtLevel[0], bRecursive, DataIs, &dwData, nullptr);
}

CHNTreeNode* CHNTree::GetNode(int nLine) {
    if (!m_hWnd) return nullptr;
    if (nLine == HN_TREE_CURSEL) nLine = GetCurSel();
    if (nLine < 0 || nLine >= GetCount()) return nullptr;
    const auto* node = reinterpret_cast<const CHNTreeNode*>(GetItemData(nLine));
    // Item data that is not in m_nodes gives nullptr, so a line whose node has been released does
    // not hand out a dead pointer. Callers must expect nullptr here, as for a bad line or an empty
    // selection.
    if (!m_nodes.count(node)) return nullptr;
    return const_cast<CHNTreeNode*>(node);
}

CString CHNTree::GetName(int nLine) {
    CHNTreeNode* node = GetNode(nLine);
    return node ? node->m_strName : CString();
}

void CHNTree::SetName(CHNTreeNode* pNode, LPCTSTR lpszName) {
    if (!pNode || !lpszName) return;
    pNode->m_strName = lpszName;
    // A new name can change the widest line, and the rebuild works out the horizontal extent
    // again.
    if (m_bLive) Update();
}

// ---- Opening and showing ----------------------------------------------------------------------

void CHNTree::OpenToNode(CHNTreeNode* pNode) {
    // Starts at the node itself, so its own children become visible too, not just the path down to
    // it.
    for (CHNTreeNode* n = pNode; n; n = n->m_pParent)
        n->m_bOpen = 1;
    if (m_bLive && !m_bRedrawSuspended) Update();
}

void CHNTree::OpenAll(BOOL bLock) {
    struct Opener {
        static void Open(CHNTreeNode* first) {
            for (CHNTreeNode* n = first; n; n = n->m_pNext) {
                n->m_bOpen = 1;
                Open(n->m_pFirstChild);
            }
        }
    };
    Opener::Open(m_pLastAtLevel[0]);
    if (bLock) {
        // OnLButtonUp and OnLButtonDblClk test the lock and ignore the mouse. A program's own call
        // of ToggleBranch still works, and a later call without bLock does not lift the lock.
        m_bLockedOpen = 1;
        m_bShowOpenButtons = 0;
    }
    if (m_bLive && !m_bRedrawSuspended) Update();
}

void CHNTree::ToggleBranch(int nLine) {
    if (nLine == HN_TREE_CURSEL && m_hWnd) nLine = GetCurSel();
    CHNTreeNode* node = GetNode(nLine);
    // A node without children has nothing to show or hide, so its open flag is left alone.
    if (!node || !node->m_pFirstChild) return;
    node->m_bOpen = !node->m_bOpen;
    if (node->m_bOpen)
        ShowBranch(nLine);
    else
        HideBranch(nLine);
}

bool CHNTree::Descends(const CHNTreeNode* pNode, const CHNTreeNode* pAncestor) const {
    // Starts at the parent, so a node does not descend from itself. A null pNode gives false,
    // which ends the count in HideBranch at a line without a node.
    for (const CHNTreeNode* n = pNode ? pNode->m_pParent : nullptr; n; n = n->m_pParent)
        if (n == pAncestor) return true;
    return false;
}

void CHNTree::ShowBranch(int nLine) {
    if (nLine == HN_TREE_CURSEL && m_hWnd) nLine = GetCurSel();
    CHNTreeNode* node = GetNode(nLine);
    if (!node) return;
    node->m_nLine = nLine;
    // A branch already shown is not listed twice.
    if (CHNTreeNode* below = GetNode(nLine + 1); below && Descends(below, node)) return;
    node->m_bOpen = 1;
    StartShowBranch(nLine, node);
    int at = nLine + 1;
    for (CHNTreeNode* child = node->m_pFirstChild; child; child = child->m_pNext, ++at) {
        // At the end of the list the child is appended and reported as added; in front of other
        // lines it is reported as inserted.
        const bool append = at >= GetCount();
        const LPARAM data = reinterpret_cast<LPARAM>(child);
        const int line = static_cast<int>(append ? SendMessage(LB_ADDSTRING, 0, data)
                                                 : SendMessage(LB_INSERTSTRING, at, data));
        // The list box refused the line, for instance for lack of memory; the remaining children
        // stay unlisted.
        if (line < 0) break;
        child->m_nLine = line;
        // Its own children are not listed here, so an open flag left over from before would show
        // an expanded button above an empty branch.
        child->m_bOpen = 0;
        if (append)
            NodeAdded(line, child);
        else
            NodeInserted(line, child);
    }
    RenumberLines(at);
    RecomputeExtent();
    EndShowBranch(nLine, node);
}

void CHNTree::HideBranch(int nLine) {
    if (nLine == HN_TREE_CURSEL && m_hWnd) nLine = GetCurSel();
    CHNTreeNode* node = GetNode(nLine);
    if (!node) return;
    node->m_nLine = nLine;
    node->m_bOpen = 0;
    StartHideBranch(nLine, node);
    // The lines of a branch follow each other without a gap, so the first one that does not
    // descend from the node ends it.
    int end = nLine + 1;
    while (end < GetCount() && Descends(GetNode(end), node))
        ++end;
    // Deleting from the bottom up leaves the numbers of the lines still to be deleted unchanged.
    for (int line = end - 1; line > nLine; --line) {
        // Fetched before the deletion, after which this number belongs to the line that was below.
        CHNTreeNode* gone = GetNode(line);
        DeleteString(static_cast<UINT>(line));
        if (!gone) continue;
        // Closed as well, so that opening the branch again shows its direct children only, as
        // ShowBranch lists them.
        gone->m_bOpen = 0;
        gone->m_nLine = -1;
        NodeDeleted(line, gone);
    }
    RenumberLines(nLine + 1);
    RecomputeExtent();
    EndHideBranch(nLine, node);
}

void CHNTree::SelectNode(CHNTreeNode* pNode) {
    if (!m_hWnd) return;
    // A node in a closed branch has line -1, so it clears the selection just as a null or unknown
    // node does.
    SetCurSel(pNode && m_nodes.count(pNode) ? pNode->m_nLine : -1);
}

void CHNTree::ScrollToNode(CHNTreeNode* pNode, int nLevel) {
    if (!pNode || !m_hWnd) return;
    // Climbs to the ancestor at nLevel: for a node at level 4 and nLevel 2 that is its
    // grandparent. With 0 or less the node itself is used.
    if (nLevel > 0)
        while (pNode->m_pParent && pNode->m_nLevel > nLevel)
            pNode = pNode->m_pParent;
    if (pNode->m_nLine >= 0) SetTopIndex(pNode->m_nLine);
}

// ---- Pictures ---------------------------------------------------------------------------------

BOOL CHNTree::InstallBitmap(int nLevel, LPCTSTR lpszName) {
    if (nLevel < 0 || nLevel >= HN_TREE_LEVELS || !lpszName) return FALSE;
    // Loaded before the old bitmap is deleted, so a failed load leaves the level's picture as it
    // was.
    CBitmap* bitmap = LoadNamedBitmap(lpszName);
    if (!bitmap) return FALSE;
    delete m_pLevelBitmap[nLevel];
    m_pLevelBitmap[nLevel] = bitmap;
    m_nReportedLevels &= ~(1u << nLevel);
    return TRUE;
}

BOOL CHNTree::InstallBitmap(int nLevel, UINT nID) {
    // The number travels inside the name pointer, a form LoadBitmap recognises. An ID of 0 looks
    // like a null name and is refused.
    return InstallBitmap(nLevel, MAKEINTRESOURCE(nID));
}

void CHNTree::RemoveBitmap(int nLevel) {
    if (nLevel < 0 || nLevel >= HN_TREE_LEVELS) return;
    delete m_pLevelBitmap[nLevel];
    m_pLevelBitmap[nLevel] = nullptr;
    // Lets DrawFolder report the missing bitmap once more for this level.
    m_nReportedLevels &= ~(1u << nLevel);
}

BOOL CHNTree::InstallOpenButtonBitmap(int nKind, LPCTSTR lpszName) {
    if (nKind < 0 || nKind >= HN_OBB_KINDS || !lpszName) return FALSE;
    CBitmap* bitmap = LoadNamedBitmap(lpszName);
    if (!bitmap) return FALSE;
    delete m_pOpenButtonBitmap[nKind];
    m_pOpenButtonBitmap[nKind] = bitmap;
    return TRUE;
}

void CHNTree::RemoveOpenButtonBitmap(int nKind) {
    if (nKind < 0 || nKind >= HN_OBB_KINDS) return;
    delete m_pOpenButtonBitmap[nKind];
    m_pOpenButtonBitmap[nKind] = nullptr;
}

// ---- Geometry ---------------------------------------------------------------------------------

int CHNTree::YToLine(int y) {
    // The lower bound of 1 keeps YToLine from dividing by zero, and it also covers a negative
    // error result from GetItemHeight.
    const int height = std::max(1, m_hWnd ? GetItemHeight(0) : m_nItemHeight);
    return y / height + (m_hWnd ? GetTopIndex() : 0);
}

int CHNTree::LineToY(int nLine) {
    const int height = std::max(1, m_hWnd ? GetItemHeight(0) : m_nItemHeight);
    return (nLine - (m_hWnd ? GetTopIndex() : 0)) * height;
}

BOOL CHNTree::GetLineRect(int nLine, CRect* pRect) {
    if (!m_hWnd || !pRect) return FALSE;
    return GetItemRect(nLine, pRect) != LB_ERR;
}

BOOL CHNTree::GetButtonRect(int nLine, CRect* pRect) {
    if (nLine == HN_TREE_CURSEL && m_hWnd) nLine = GetCurSel();
    CHNTreeNode* node = GetNode(nLine);
    CRect item;
    if (!node || !pRect || !GetLineRect(nLine, &item)) return FALSE;
    // At level 2, with the item's left edge and the margin at 0, this is 40 - 14 = 26, so the
    // button spans 26 to 35. DrawItem's connector column starts at 20 there and its vertical line
    // runs at 30, the centre of the button.
    const int left = item.left + m_nLeftMargin + node->m_nLevel * kIndent - kButtonLeft;
    const int top = item.top + item.Height() / 2 - kButtonSize / 2;
    pRect->SetRect(left, top, left + kButtonSize, top + kButtonSize);
    return TRUE;
}

BOOL CHNTree::IsClickOnButton(int nLine, CPoint point) {
    CHNTreeNode* node = GetNode(nLine);
    // Buttons are where they are drawn: beside nodes that have a parent, with connectors on.
    if (!node || !node->m_pParent || !m_bDrawConnectors || !m_bShowOpenButtons) return FALSE;
    CRect button;
    if (!GetButtonRect(nLine, &button)) return FALSE;
    // The one-pixel frame does not count: for a button from 26 to 35 only x from 27 to 33 hits it.
    return point.x > button.left && point.x < button.right - 1 && point.y > button.top &&
           point.y < button.bottom - 1;
}

int CHNTree::ButtonKind(const CHNTreeNode* pNode) const {
    // A node without children has no branch to open, and DrawOpenButton draws nothing for this
    // kind.
    if (!pNode->m_pFirstChild) return HN_OBB_EMPTY;
    return pNode->m_bOpen ? HN_OBB_EXPANDED : HN_OBB_COLLAPSED;
}

// ---- Mouse ------------------------------------------------------------------------------------

void CHNTree::OnLButtonDown(UINT nFlags, CPoint point) {
    const int line = YToLine(point.y);
    if (point.y < 0 || line < 0 || line >= GetCount()) {
        m_nPressedLine = -1;
        // A press below the last line ends here without the default handling, so the selection
        // stays as it is.
        return;
    }
    m_nPressedLine = line;
    // Kept for OnLButtonUp, which toggles the branch only if the release hits the same button.
    m_bPressedOnButton = IsClickOnButton(line, point);
    CHNToolTipList::OnLButtonDown(nFlags, point);
}

void CHNTree::OnLButtonUp(UINT, CPoint point) {
    if (m_nPressedLine >= 0 && YToLine(point.y) == m_nPressedLine && m_bPressedOnButton &&
        IsClickOnButton(m_nPressedLine, point) && !m_bLockedOpen) {
        ToggleBranch(m_nPressedLine);
        // Forgetting the press keeps the double-click that may follow from toggling the branch
        // back.
        m_nPressedLine = -1;
    }
    Default();
}

void CHNTree::OnLButtonDblClk(UINT, CPoint point) {
    if (m_bLockedOpen) return;
    // A double-click anywhere on a line toggles it. On a button the first click has already done
    // so and reset m_nPressedLine to -1, so nothing more happens.
    if (m_nPressedLine >= 0 && m_nPressedLine < GetCount()) {
        ToggleBranch(YToLine(point.y));
        m_nPressedLine = -1;
    }
}

void CHNTree::OnVScroll(UINT, UINT, CScrollBar*) {
    // The list scrolls in here; only afterwards does GetTopIndex give the new top line, and
    // Scrolled is called only if it changed.
    Default();
    const int top = GetTopIndex();
    if (top != m_nTopLine) {
        m_nTopLine = top;
        Scrolled(top, GetNode(top));
    }
}

LRESULT CHNTree::OnSelect(WPARAM wParam, LPARAM lParam) {
    const int line = static_cast<int>(lParam);
    // DrawItem posts this message, so the list may have changed before it arrives; NodeSelected
    // can then receive a null node.
    NodeSelected(line, GetNode(line), static_cast<int>(wParam));
    return 0;
}

LRESULT CHNTree::OnUnselect(WPARAM, LPARAM) {
    SetCurSel(-1);
    return 0;
}

// ---- Measuring and drawing --------------------------------------------------------------------

void CHNTree::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(std::max(0, m_nItemHeight));
    HeightChanged(m_nItemHeight);
}

void CHNTree::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    const int line = static_cast<int>(lpDrawItemStruct->itemID);
    // For an empty list the system passes an item ID of -1, which gives no node and draws nothing.
    CHNTreeNode* node = line >= 0 ? GetNode(line) : nullptr;
    if (!node) return;
    CHNExtDC dc(lpDrawItemStruct->hDC);
    CRect r(lpDrawItemStruct->rcItem);
    // Kept because r.left moves on through margin, connectors and folder, while the left margin's
    // area starts here.
    const int itemLeft = r.left;
    node->m_nLine = line;
    const int saved = dc.SaveDC();
    const COLORREF oldBack = dc.SetBkColor(::GetSysColor(COLOR_WINDOW));
    // The list does not erase behind its lines: the line starts from the window colour.
    dc.ExtRect(r.left, r.top, r.Width(), r.Height());
    r.left += m_nLeftMargin;

    if (m_bDrawConnectors && node->m_pParent) {
        // One column per ancestor below the root, from the top down.
        CHNTreeNode* chain[HN_TREE_LEVELS];
        int count = 0;
        // The chain runs from the parent upwards and stops before the root. For a node at level 3
        // it holds the ancestors at levels 2 and 1, and the loop below reads it backwards to draw
        // from left to right. An ancestor without a next sibling leaves its column blank.
        for (CHNTreeNode* a = node->m_pParent; a && a->m_pParent && count < HN_TREE_LEVELS;
             a = a->m_pParent)
            chain[count++] = a;
        for (int i = count - 1; i >= 0; --i) {
            DrawConnector(&dc, &r, TRUE, chain[i]->m_pNext != nullptr, FALSE);
            Shrink(&r, kIndent);
        }
        // The first child of a hidden root has no line above it, so its connector starts at the
        // middle.
        const BOOL up = !node->m_pParent->m_bHidden || node->m_pPrev != nullptr;
        DrawConnector(&dc, &r, up, node->m_pNext != nullptr, TRUE);
        // Drawn after the connector, because the button's filled box has to cover the lines that
        // cross it.
        if (m_bShowOpenButtons) {
            CRect button;
            if (GetButtonRect(line, &button)) DrawOpenButton(&dc, &button, ButtonKind(node));
        }
        Shrink(&r, kIndent);
    }
    // DrawFolder moves r past the picture, which sets where the label starts.
    if (r.Width() > 0) DrawFolder(node, &dc, &r);

    const BOOL selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const BOOL focus = (lpDrawItemStruct->itemState & ODS_FOCUS) != 0;
    CRect client;
    GetClientRect(&client);
    // Without a right margin the label hugs its text. With one it ends at a fixed column: in a
    // client area 200 wide with a margin of 50 the label's right edge is 149, and the margin runs
    // from 150 to 200.
    if (m_nRightMargin == 0) {
        const CSize text = dc.GetTextExtent(node->m_strName, node->m_strName.GetLength());
        r.right = r.left + text.cx;
        r.InflateRect(2, 0);
    } else {
        r.right = client.right - m_nRightMargin - 1;
    }
    if (r.Width() > 0) DrawLabel(&dc, line, &r, node->m_strName, focus, selected);

    if (m_nRightMargin != 0) {
        CRect margin(r.right + 1, r.top, client.right, r.bottom);
        if (margin.Width() >= m_nRightMargin) DrawMargin(&dc, &margin, node, focus, selected);
    } else if (m_nLeftMargin != 0) {
        CRect margin(itemLeft, r.top, r.right, r.bottom);
        DrawMargin(&dc, &margin, node, focus, selected);
    }

    // Only a change to the selected state is reported, not a plain repaint. Posting delays
    // NodeSelected until this line has been painted, so a callback that changes the tree does not
    // do so in the middle of drawing.
    if ((lpDrawItemStruct->itemAction & ODA_SELECT) && selected)
        PostMessage(HNM_SELECT, 1, static_cast<LPARAM>(line));
    dc.SetBkColor(oldBack);
    dc.RestoreDC(saved);
}

void CHNTree::DrawConnector(CHNExtDC* pDC, CRect* pRect, BOOL bUp, BOOL bDown, BOOL bHorizontal) {
    // A column that Shrink has cut short at the line's right edge is left out.
    if (pRect->Width() < kIndent) return;
    const int x = pRect->left + kIndent / 2;
    const int middle = pRect->top + pRect->Height() / 2;
    // With a sibling below, the vertical line runs to the bottom edge; for the last child it stops
    // at the middle, which makes a corner.
    if (bDown) {
        pDC->MoveTo(x, bUp ? pRect->top : middle);
        pDC->LineTo(x, pRect->bottom);
    } else if (bHorizontal && bUp) {
        pDC->MoveTo(x, pRect->top);
        pDC->LineTo(x, middle);
    }
    if (bHorizontal) {
        pDC->MoveTo(x, middle);
        // Reaches 10 pixels into the next column, where the folder is drawn over it later.
        pDC->LineTo(x + kIndent, middle);
    }
}

void CHNTree::DrawOpenButton(CHNExtDC* pDC, CRect* pRect, int nKind) {
    if (nKind == HN_OBB_EMPTY) return;
    CHNStdBrush& brushes = CHNStdBrush::Brush;
    brushes.Load();
    pDC->FillRect(pRect, brushes.m_pWindow);
    pDC->FrameRect(pRect, brushes.m_pBtnShadow);
    const int middle = pRect->top + pRect->Height() / 2;
    const int centre = pRect->left + pRect->Width() / 2;
    pDC->MoveTo(pRect->left + 2, middle);
    pDC->LineTo(pRect->right - 2, middle);
    // The upright stroke turns the minus of an open branch into the plus of a closed one.
    if (nKind == HN_OBB_COLLAPSED) {
        pDC->MoveTo(centre, pRect->top + 2);
        pDC->LineTo(centre, pRect->bottom - 2);
    }
}

void CHNTree::DrawFolder(CHNTreeNode* pNode, CHNExtDC* pDC, CRect* pRect) {
    CBitmap* bitmap = pNode->GetBitmap();
    // A node's own bitmap goes before the level's. The clamp keeps the index inside the bitmap
    // array.
    const int level = std::clamp(pNode->m_nLevel, 0, HN_TREE_LEVELS - 1);
    if (!bitmap) bitmap = m_pLevelBitmap[level];
    if (!bitmap) {
        // Said once per level (until the level gets a bitmap again), not at every repaint.
        if (!(m_nReportedLevels & (1u << level))) {
            // Set before the message box, which handles messages while it is open: a repaint of
            // this list in that time would otherwise open another box.
            m_nReportedLevels |= 1u << level;
            char text[64];
            std::snprintf(text, sizeof text, "Null tree bitmap for level %d", pNode->m_nLevel);
            MessageBox(text, "CHNTree Class Diagnostic", MB_OK);
        }
        return;
    }
    pDC->ExtDrawBitmap(bitmap, pRect->left, pRect->top, TRUE, static_cast<COLORREF>(-1),
                       m_nBitmapWidth, m_nBitmapWidth ? m_nBitmapHeight : 0);
    // Done only after a picture was drawn; without one the label takes the folder's place.
    Shrink(pRect, kIndent);
}

void CHNTree::DrawLabel(CHNExtDC* pDC, int, CRect* pRect, LPCTSTR lpszText, BOOL bFocus,
                        BOOL bSelected) {
    // Only a line that is both selected and focused shows the focus frame. The others get a frame
    // in the window colour, which cannot be told from the background.
    if (bSelected && bFocus) {
        pDC->DrawFocusRect(pRect);
    } else {
        CHNStdBrush::Brush.Load();
        pDC->FrameRect(pRect, CHNStdBrush::Brush.m_pWindow);
    }
    pDC->SetBkMode(TRANSPARENT);
    CRect text(*pRect);
    // Keeps the text and its highlight inside the frame drawn above.
    text.DeflateRect(1, 1);
    pDC->ExtDrawText(lpszText, -1, &text, 0, bSelected ? HN_TEXT_HIGHLIGHT : 0);
}

// Meant for a derived class. DrawItem calls it only when a margin is set, and the right margin
// goes first: with both set, only that area is passed. For a left margin the area reaches from the
// item's edge to the end of the label.
void CHNTree::DrawMargin(CHNExtDC*, CRect*, CHNTreeNode*, BOOL, BOOL) {}

// ---- Callbacks (nothing by default) -----------------------------------------------------------

void CHNTree::NodeInserted(int, CHNTreeNode*) {}
// Comes from every rebuild in Update as well as from branches shown at the end of the list, so the
// same node can be reported many times.
void CHNTree::NodeAdded(int, CHNTreeNode*) {}
// Called when the line is already gone, so the number is the one it had. Only HideBranch reports
// this; a rebuild or Reset does not.
void CHNTree::NodeDeleted(int, CHNTreeNode*) {}
// Called directly for a node added to a live tree, and through the posted message after a
// selection.
void CHNTree::NodeSelected(int, CHNTreeNode*, int) {}
void CHNTree::Scrolled(int, CHNTreeNode*) {}
// The open flag is already set here, but the list still has its old lines; EndShowBranch follows
// once they are added and renumbered.
void CHNTree::StartShowBranch(int, CHNTreeNode*) {}
void CHNTree::EndShowBranch(int, CHNTreeNode*) {}
void CHNTree::StartHideBranch(int, CHNTreeNode*) {}
void CHNTree::EndHideBranch(int, CHNTreeNode*) {}
void CHNTree::HeightChanged(int) {}

// ---- Name tips --------------------------------------------------------------------------------

void CHNTree::TTGetText(int line, CString& text) {
    // The items hold node pointers, not strings, so the base class's GetText would not give a
    // name.
    CHNTreeNode* node = GetNode(line);
    text = node ? node->m_strName : CString();
}

int CHNTree::TTExtraWidth(int line) {
    CHNTreeNode* node = GetNode(line);
    // Matches where DrawItem puts the label: at level 2 without a margin, two indents and the
    // folder column make 60 pixels.
    return m_nLeftMargin + (node ? node->m_nLevel : 0) * kIndent + kIndent;
}
