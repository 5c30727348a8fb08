// CStdObjectTree: the standard tree control (dialog item 30017) that shows one branch of the
// repository, a root object and everything below it, as rows of its own repository map, and that
// carries the writes the administration dialogs make on those objects: create, rename, change
// description, the archive and user-defined-property flags, delete, and bringing the tree back in
// step with the server afterwards.
//
// The server goes first, the tree second: a write leaves the tree as it was until the owner calls
// SyncWithServer (prune, rename and add against a re-queried map), Rebuild (insert new rows, keep
// existing nodes) or one of the "Locally" operations. Each node may cache an object handle of the
// object-model library (GetObjectA); ClearObject and a failed delete close it, and a node releases
// a handle it allocated itself when it goes. A host dialog implements CObjectTreeContainer to hear
// of selection changes.
//
// Costs: Load and SyncWithServer run the map's query once and walk the tree and the map (the
// prune walk starts again after each removal); lookups walk the nodes in pre-order.
#pragma once

#include <stdint.h>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/repository_map.h"
#include "repoui/std_controls.h"
#include "uibase/tree.h"

class CHNExtDC;
class CStdObjectTree;

// What a host dialog hears from its object tree.
class SUITE_EXPORT CObjectTreeContainer {
  public:
    // The tree's selection changed. Nothing by default.
    virtual void ObjectTreeItemSelected();

  protected:
    CObjectTreeContainer() = default;
    CObjectTreeContainer(const CObjectTreeContainer&) = default;
    CObjectTreeContainer& operator=(const CObjectTreeContainer&) = default;
    ~CObjectTreeContainer() = default;
};

// One object of the tree: the node's name is its row's Name, its item data the row's position.
class SUITE_EXPORT CStdObjectTreeNode : public CHNTreeNode {
    DECLARE_DYNAMIC(CStdObjectTreeNode)
  public:
    CStdObjectTreeNode(CStdObjectTree* pTree, HRTMROW row);
    // Releases the handle the node allocated itself.
    ~CStdObjectTreeNode() override;

    // The map's folder picture of the node's row.
    CBitmap* GetBitmap() override;

    HRTMROW GetRow() const { return static_cast<HRTMROW>(m_dwData); }
    void SetRow(HRTMROW row) { m_dwData = row; }
    // Caches a handle; owned handles are released with the node, lent ones are only forgotten.
    void SetObject(HQVOBJ object, bool owned);

    uint32_t m_nObjectId;
    HQVOBJ m_hObject = 0;
    CStdObjectTree* m_pObjectTree;
    bool m_bOwnsObject = false;
};

class SUITE_EXPORT CStdObjectTree : public CHNTree, public CStdControlBase {
    DECLARE_DYNAMIC(CStdObjectTree)
  public:
    CStdObjectTree(CWnd* pParentWnd, CObjectTreeContainer& container, uint32_t rootId);
    ~CStdObjectTree() override;

    WNDPROC* GetSuperWndProcAddr() override;
    void NodeSelected(int nLine, CHNTreeNode* pNode, int nFlag) override;
    // The row's lock picture in the left margin.
    void DrawMargin(CHNExtDC* pDC, CRect* pRect, CHNTreeNode* pNode, BOOL bFocus,
                    BOOL bSelected) override;

    // ---- Virtual operations of its own, in interface order ----
    using CStdControlBase::Init;
    // The standard Init, a 20-pixel margin for the lock pictures, then Load.
    virtual void Init(uint32_t repository);
    // Fills the tree with the root's subtree of the map attached to the repository and selects
    // line 0; an empty tree when the map cannot attach or the root is not in it.
    virtual void Load(uint32_t repository);
    // Re-queries the map and inserts nodes for rows that have none (each caching the object),
    // keeping every node that is there; nodes of rows that went stay (SyncWithServer's work).
    virtual void Rebuild(uint32_t object);

    // Stores the root and loads again with the stored repository.
    void SetRoot(uint32_t rootId);
    CRepositoryMap& GetMap() { return m_map; }
    uint32_t GetRepository() const { return m_hRepository; }

    // ---- Lookups ----
    int GetCurrentItem() const { return m_nCurrentItem; }
    uint32_t GetCurrentObjectId() { return GetObjectId(m_nCurrentItem); }
    // The line's node and row; 0 (both 0) for a line without a node.
    int FindItem(int line, CStdObjectTreeNode** node, HRTMROW* pos);
    uint32_t GetObjectId(int line);
    // The first node (pre-order) of the object id (0: the root node) and its row; 0 when none.
    int FindObject(uint32_t id, CStdObjectTreeNode** node, HRTMROW* pos);
    // The first node caching the handle (0: the root node); its row, 0 when none.
    HRTMROW FindObject(HQVOBJ object, CStdObjectTreeNode** node);
    // The node count in pre-order up to the node of the id's row; -1 when there is none.
    int GetTreeItem(uint32_t id);
    // The object of a line: line 0 the repository, else the node's cached handle, a handle this
    // process already has, or a closed object allocated and cached now; 0 when none.
    HQVOBJ GetObjectA(int line, uint32_t repository);
    // The map's current row becomes the current item's (none without a current item).
    void SyncRepository();

    // ---- Writes (1 done, 0 failed, unless said) ----
    // Creates, describes and flags a repository-level object; the new id, 0 on failure (what a
    // step did before a later one failed is given back: its lock, its open, its handle).
    uint32_t CreateObject(const char* name, const char* description, int autoArchive, int udEnabled,
                          const char* className);
    int RenameObject(int line, const char* name);
    void RenameObjectLocally(int line, const char* name);
    int UpdateObjectDescription(int line, const char* text);
    int UpdateObjectArchive(int line, int flag);
    // Stores the flag; setting it also runs "qv_udenable_lib" for the library.
    int UpdateObjectUdEnabled(int line, int flag);
    // Refused with a message while sessions use the object; then the tree is synchronised.
    int DeleteObject(int line);
    int DeleteObjectLocally(int line, uint32_t repository);
    void ClearObject(int line);
    // Prunes, renames and adds nodes against a re-queried map; selects the line when >= 0.
    void SyncWithServer(int lineToSelect);

    CRepositoryMap m_map;
    HQVOBJ m_hRepository = 0;
    CObjectTreeContainer* m_pContainer;
    uint32_t m_nRootId;
    int m_nCurrentItem = -1;

  protected:
    DECLARE_MESSAGE_MAP()

  private:
    // The next node in pre-order: the first child, else the next sibling, else the next sibling
    // of the nearest ancestor that has one.
    static CHNTreeNode* NextInPreOrder(CHNTreeNode* node);
    CStdObjectTreeNode* RootNode();
    CStdObjectTreeNode* NodeOf(int line);
    // A node for the map row added at the level (relative to the root) after the node (null:
    // appended; a deeper node: after its ancestor of that level); null when the tree refused it.
    CStdObjectTreeNode* AddNode(HRTMROW row, int level, CHNTreeNode* after);
    void RemoveNode(CStdObjectTreeNode* node);
    int RootLevel();
};
