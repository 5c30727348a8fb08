/*
 * Runs a drag from mouse messages and finds the drop target under the pointer. A press arms the
 * container, a move beyond the minimum distance picks the drag object, further moves test targets,
 * and the release drops and clears the state. Containers are found through a window property whose
 * value is looked up in a process-wide table. CHNDragDropTree feeds its own mouse messages into
 * this and offers its nodes as drag and drop objects.
 */
#include "uibase/drag_drop.h"

#include <memory>

#include "platform/mfc/extension.h"
#include "platform/win/handle_table.h"
#include "platform/win/resource.h"

namespace {

// Means that no item was asked yet. It differs from the -1 that a CHNDragDropNode without a node
// returns, and must equal the initial value of m_nLastDropItem in the class.
constexpr int kNoItem = -12345;

// The containers attached to windows. The window property holds a container's handle in this
// table, never its address: a property that outlives its container (or one set by someone else)
// names no container instead of freed memory.
struct Registration {
    CHNDragDropContainer* container;
    HWND hwnd;
};

platform::HandleTable<Registration>& Registry() {
    static auto* table = new platform::HandleTable<Registration>; // lives for the whole process
    return *table;
}

HANDLE PropValue(uint32_t handle) {
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(handle));
}

} // namespace

// ---- CHNDragDropObject ------------------------------------------------------------------------

CHNDragDropObject::~CHNDragDropObject() = default;

HCURSOR CHNDragDropObject::GetCursor() {
    return m_hCursor;
}

BOOL CHNDragDropObject::Drag() {
    return FALSE;
}

void CHNDragDropObject::DragComplete(CHNDragDropObject*, BOOL) {}

BOOL CHNDragDropObject::Drop(CHNDragDropObject*, BOOL) {
    return FALSE;
}

void CHNDragDropObject::HighlightDrop() {}

// ---- CHNDragDropContainer: attaching ----------------------------------------------------------

HCURSOR CHNDragDropContainer::BlockedCursor = ::LoadCursorA(nullptr, IDC_NO);
LPCSTR CHNDragDropContainer::DropPropName = "DragDropProp";
// Windows returns the same id for the same string, so sender and receiving windows agree on the
// message.
UINT CHNDragDropContainer::InitMsgId = ::RegisterWindowMessageA("DRAGDROP_INIT_MSG");

// Only stores the window; nothing is attached until Start runs, because the window need not exist
// yet.
CHNDragDropContainer::CHNDragDropContainer(CWnd* pWnd) : m_pWnd(pWnd) {
    LPCSTR name = "DRAG_DEFAULT_CURSOR";
    m_hDefaultCursor = ::LoadCursorA(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name);
}

CHNDragDropContainer::~CHNDragDropContainer() {
    Detach();
}

// Calls after a successful start do nothing. If the property cannot be set, the table entry is
// taken out again, so a later call can start afresh.
void CHNDragDropContainer::Start() {
    if (m_bStarted || !m_pWnd || !::IsWindow(m_pWnd->m_hWnd)) return;
    auto entry = std::make_unique<Registration>(Registration{this, m_pWnd->m_hWnd});
    const uint32_t handle = Registry().Add(std::move(entry));
    if (!handle) return;
    if (!::SetPropA(m_pWnd->m_hWnd, DropPropName, PropValue(handle))) {
        Registry().Remove(handle);
        return;
    }
    m_nRegistration = handle;
    // Remembered separately because m_pWnd may have lost its handle by the time Detach runs.
    m_hAttached = m_pWnd->m_hWnd;
    m_bStarted = 1;
}

void CHNDragDropContainer::Detach() {
    if (!m_nRegistration) return;
    // The property is removed only while it still carries this container's handle, so a value put
    // there by someone else stays.
    if (::IsWindow(m_hAttached) &&
        ::GetPropA(m_hAttached, DropPropName) == PropValue(m_nRegistration))
        ::RemovePropA(m_hAttached, DropPropName);
    Registry().Remove(m_nRegistration);
    m_nRegistration = 0;
    m_hAttached = nullptr;
    m_bStarted = 0;
}

CHNDragDropContainer* CHNDragDropContainer::GetWindowDragDropContainer(HWND hWnd) {
    if (!hWnd) return nullptr;
    const auto value = reinterpret_cast<uintptr_t>(::GetPropA(hWnd, DropPropName));
    // Table handles have 32 bits. On 64-bit Windows a larger property value cannot be one, and the
    // cast below would cut it down to a number that might match a real entry.
    if (!value || value > 0xFFFFFFFFu) return nullptr;
    const Registration* entry = Registry().Find(static_cast<uint32_t>(value));
    // A live handle is not enough: the entry must also have been registered for this very window.
    if (!entry || entry->hwnd != hWnd) return nullptr;
    return entry->container;
}

void CHNDragDropContainer::SetMinDragDistance(int nPixels) {
    m_nMinDragDistance = nPixels;
    // The square is kept so that the distance test needs no root. With 5 pixels it is 25: a move
    // by (3,4) gives 9 + 16 = 25 and starts the drag, one by (3,3) gives 18 and does not.
    m_nMinDragDistance2 = nPixels * nPixels;
}

// ---- CHNDragDropContainer: defaults -----------------------------------------------------------

CHNDragDropObject* CHNDragDropContainer::GetDragObject(CPoint) {
    return nullptr;
}

void CHNDragDropContainer::SetDragObject(CHNDragDropObject* pObject) {
    m_pDragObject = pObject;
}

CHNDragDropObject* CHNDragDropContainer::GetDropObject(CPoint, CHNDragDropObject*) {
    return nullptr;
}

BOOL CHNDragDropContainer::ShowNonTargetDragCursor(HWND hWnd) {
    return hWnd == ::GetDesktopWindow();
}

HCURSOR CHNDragDropContainer::GetDragCursor() {
    return m_hDragCursor;
}

BOOL CHNDragDropContainer::IsDrgDrpTarget() {
    return FALSE;
}

void CHNDragDropContainer::DragToTarget(CPoint) {}

void CHNDragDropContainer::DropAtTarget(CPoint) {}

void CHNDragDropContainer::ProcessDragDropInit() {
    Start();
}

// ---- CHNDragDropContainer: the drag -----------------------------------------------------------

void CHNDragDropContainer::ResetDragState() {
    // The objects are only forgotten, not deleted. The cursors and m_bLeftSource keep their
    // values, as ProcessMouseMove sets them when the next drag begins.
    m_nLastDropItem = kNoItem;
    m_bButtonDown = 0;
    m_pDropObject = nullptr;
    m_hLastWnd = nullptr;
    m_pDragObject = nullptr;
}

BOOL CHNDragDropContainer::ProcessLButtonDown(UINT, CPoint point) {
    ResetDragState();
    m_bButtonDown = 1;
    m_ptDown = point;
    // The press is only noted, so the window still does its own handling, such as selecting a
    // line.
    return FALSE;
}

BOOL CHNDragDropContainer::ProcessMouseMove(UINT, CPoint point) {
    if (!m_bButtonDown || !m_pWnd) return FALSE;
    if (!m_pDragObject) {
        const long dx = point.x - m_ptDown.x;
        const long dy = point.y - m_ptDown.y;
        if (dx * dx + dy * dy < m_nMinDragDistance2) return FALSE;
        // Asks for the object at the press point, not at the present position, which may already
        // lie over another item.
        CHNDragDropObject* object = GetDragObject(m_ptDown);
        // After a refusal the button still counts as down, so the next move beyond the distance
        // asks again.
        if (!object || !object->Drag()) return FALSE;
        // The stored object is what marks a drag as running, for later moves and for the release.
        SetDragObject(object);
        // With the capture, moves and the release keep coming to this window when the pointer is
        // outside it.
        m_pWnd->SetCapture();
        m_bLeftSource = 0;
        m_hDragCursor = object->GetCursor();
        if (!m_hDragCursor) m_hDragCursor = m_hDefaultCursor;
        ::SetCursor(m_hDragCursor);
        m_hShownCursor = m_hDragCursor;
        return TRUE;
    }

    HCURSOR show = BlockedCursor;
    CPoint screen = point;
    m_pWnd->ClientToScreen(&screen);
    const HWND hwnd = ::WindowFromPoint(screen);
    if (hwnd != m_hLastWnd) {
        m_hLastWnd = hwnd;
        // Item ids have a meaning only within one container, so an id from the previous window
        // must not match here.
        m_nLastDropItem = kNoItem;
    }
    ::SendMessageA(hwnd, InitMsgId, 0, 0);
    // Stays set until the next drag. Before the pointer has been over another window, the source
    // shows the drag cursor and is not asked for a target; after that it is treated like any other
    // target.
    if (hwnd != m_pWnd->m_hWnd) m_bLeftSource = 1;
    // This asks the dragging container, not the one under the pointer.
    if (IsDrgDrpTarget()) m_hDragCursor = GetDragCursor();
    if (!m_bLeftSource) {
        show = m_hDragCursor;
    } else if (CHNDragDropContainer* target = GetWindowDragDropContainer(hwnd)) {
        CPoint client = screen;
        ::ScreenToClient(hwnd, &client);
        if (IsDrgDrpTarget()) {
            show = GetDragCursor();
            DragToTarget(client);
        } else {
            m_pDropObject = target->GetDropObject(client, m_pDragObject);
            if (m_pDropObject) {
                // Consecutive moves over one item call Drop and HighlightDrop at most once, which
                // avoids repeated tests and repainting.
                const long id = m_pDropObject->GetItemId();
                if (id == m_nLastDropItem) {
                    // The same item as before: its answer stands, it is not asked again.
                    show = m_hShownCursor;
                } else {
                    // TRUE asks only whether the drop would be accepted. On a refusal the cursor
                    // stays at BlockedCursor, set as the default above.
                    if (m_pDropObject->Drop(m_pDragObject, TRUE)) {
                        m_pDropObject->HighlightDrop();
                        show = m_hDragCursor;
                    }
                    m_nLastDropItem = static_cast<int>(id);
                }
            }
        }
    } else {
        show = ShowNonTargetDragCursor(hwnd) ? m_hDragCursor : BlockedCursor;
    }
    if (show != m_hShownCursor) {
        ::SetCursor(show);
        m_hShownCursor = show;
    }
    return TRUE;
}

BOOL CHNDragDropContainer::ProcessLButtonUp(UINT, CPoint point) {
    // Without a drag object this was a plain click, and only the state is reset.
    if (m_pDragObject && m_pWnd) {
        CPoint screen = point;
        m_pWnd->ClientToScreen(&screen);
        const HWND hwnd = ::WindowFromPoint(screen);
        // A container the pointer never passed over attaches itself now.
        ::SendMessageA(hwnd, InitMsgId, 0, 0);
        CPoint client = screen;
        ::ScreenToClient(hwnd, &client);
        if (CHNDragDropContainer* target = GetWindowDragDropContainer(hwnd)) {
            if (IsDrgDrpTarget()) {
                DropAtTarget(client);
            } else {
                m_pDropObject = target->GetDropObject(client, m_pDragObject);
                // FALSE performs the drop, and success is reported only when Drop returns nonzero.
                if (m_pDropObject && m_pDropObject->Drop(m_pDragObject, FALSE))
                    m_pDragObject->DragComplete(m_pDropObject, TRUE);
            }
        } else {
            // m_pDropObject may still be the object from an earlier move, or null, so DragComplete
            // must not take it for the place of release.
            m_pDragObject->DragComplete(m_pDropObject, FALSE);
        }
        // Drop or DragComplete may have changed the capture, so it is released only if this window
        // still holds it.
        if (::GetCapture() == m_pWnd->m_hWnd) ::ReleaseCapture();
    }
    // Must come last, as the calls above need the drag object.
    ResetDragState();
    return FALSE;
}

// ---- CHNDragDropNode --------------------------------------------------------------------------

CHNDragDropNode::CHNDragDropNode(CHNDragDropTree* pTree, DWORD dwType)
    : CHNDragDropObject(dwType, nullptr), m_pDDTree(pTree) {}

HCURSOR CHNDragDropNode::GetCursor() {
    // Null makes ProcessMouseMove fall back to the container's default cursor.
    if (!m_pNode || !m_pDDTree) return nullptr;
    return m_pDDTree->GetCursor(m_pNode->m_nLevel);
}

BOOL CHNDragDropNode::Drag() {
    // Refuses by default; a derived node class has to override this and Drop to take part in a
    // drag.
    return FALSE;
}

BOOL CHNDragDropNode::Drop(CHNDragDropObject*, BOOL) {
    return FALSE;
}

void CHNDragDropNode::HighlightDrop() {
    if (m_pDDTree) m_pDDTree->SelectNode(m_pNode);
}

long CHNDragDropNode::GetItemId() {
    return m_pNode ? m_pNode->m_nLine : -1;
}

// ---- CHNDragDropTree --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CHNDragDropTree, CHNTree)

BEGIN_MESSAGE_MAP(CHNDragDropTree, CHNTree)
ON_WM_CREATE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_REGISTERED_MESSAGE(CHNDragDropContainer::InitMsgId, OnDragDropInit)
END_MESSAGE_MAP()

CHNDragDropTree::CHNDragDropTree() : CHNDragDropContainer(this) {}

void CHNDragDropTree::InstallCursor(int nLevel, HCURSOR hCursor) {
    if (nLevel >= 0 && nLevel < HN_TREE_LEVELS) m_hLevelCursor[nLevel] = hCursor;
}

void CHNDragDropTree::RemoveCursor(int nLevel) {
    // Only the stored handle is cleared; the cursor itself is not destroyed.
    if (nLevel >= 0 && nLevel < HN_TREE_LEVELS) m_hLevelCursor[nLevel] = nullptr;
}

HCURSOR CHNDragDropTree::GetCursor(int nLevel) const {
    return nLevel >= 0 && nLevel < HN_TREE_LEVELS ? m_hLevelCursor[nLevel] : nullptr;
}

CHNDragDropObject* CHNDragDropTree::NodeObjectAt(CPoint point, CHNDragDropNode* pObject) {
    if (!m_hWnd || point.y < 0) return nullptr;
    CHNTreeNode* node = GetNode(YToLine(point.y));
    if (!node || !pObject) return nullptr;
    // Retargets the caller's single node object instead of creating one. GetDragNode and
    // GetDropNode must therefore return different objects, or hovering over a target would change
    // the node being dragged.
    pObject->SetNode(node);
    return pObject;
}

CHNDragDropObject* CHNDragDropTree::GetDragObject(CPoint point) {
    return NodeObjectAt(point, GetDragNode());
}

CHNDragDropObject* CHNDragDropTree::GetDropObject(CPoint point, CHNDragDropObject*) {
    return NodeObjectAt(point, GetDropNode());
}

HCURSOR CHNDragDropTree::GetDragCursor() {
    return nullptr;
}

BOOL CHNDragDropTree::IsDrgDrpTarget() {
    return FALSE;
}

void CHNDragDropTree::DragToTarget(CPoint) {}

void CHNDragDropTree::DropAtTarget(CPoint) {}

CHNDragDropNode* CHNDragDropTree::GetDropNode() {
    // With null here or in GetDragNode, NodeObjectAt returns null and the tree takes no part in
    // that role.
    return nullptr;
}

CHNDragDropNode* CHNDragDropTree::GetDragNode() {
    return nullptr;
}

int CHNDragDropTree::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    return CHNTree::OnCreate(lpCreateStruct);
}

void CHNDragDropTree::OnLButtonDown(UINT nFlags, CPoint point) {
    if (!ProcessLButtonDown(nFlags, point)) CHNTree::OnLButtonDown(nFlags, point);
}

void CHNDragDropTree::OnLButtonUp(UINT nFlags, CPoint point) {
    if (!ProcessLButtonUp(nFlags, point)) CHNTree::OnLButtonUp(nFlags, point);
}

void CHNDragDropTree::OnMouseMove(UINT nFlags, CPoint point) {
    if (!ProcessMouseMove(nFlags, point)) CHNToolTipList::OnMouseMove(nFlags, point);
}

LRESULT CHNDragDropTree::OnDragDropInit(WPARAM, LPARAM) {
    // The sender uses SendMessage, so the container is attached before the sender looks up the
    // window property.
    ProcessDragDropInit();
    return 0;
}
