// CStdObjectTree: the writes on the tree's objects (create, rename, describe, flags, delete) and
// bringing the tree in step with the server (SyncWithServer, Rebuild).
#include <cstring>

#include "objmodel/qvapi.h"
#include "repoui/object_tree.h"
#include "repoui/picker_ids.h"
#include "repoui/qv_base_app.h"
#include "repoui/qv_conventions.h"

namespace {

// The parameter table of a repository procedure call.
constexpr const char kCallParameters[] = "SP Parameters";

// A text property stored at once: set in memory, then written.
KDMRC StoreText(HQVOBJ object, const char* name, const char* text) {
    const char* value = text ? text : "";
    const KDMRC rc =
        QVPropertySet(object, name, QV_PROP_TEXT, static_cast<int>(std::strlen(value)), value);
    return rc != 0 ? rc : QVPropertyUpdate(object, name);
}

const char* Flag(int flag) {
    return flag ? "Y" : "N";
}

// "%1" and "%2" of a message replaced.
CString FormatMessage2(UINT id, const char* first, const char* second) {
    CString text;
    text.LoadString(id);
    text.Replace("%1", first ? first : "");
    text.Replace("%2", second ? second : "");
    return text;
}

} // namespace

// ---- Writes -------------------------------------------------------------------------------------

uint32_t CStdObjectTree::CreateObject(const char* name, const char* description, int autoArchive,
                                      int udEnabled, const char* className) {
    const HQVOBJ parent = GetObjectA(0, 0);
    if (parent == 0 || !name || !className) return 0;
    HQVOBJ object = 0;
    if (QVObjectCreate(name, className, parent, 0, &object) != 0) return 0;
    const uint32_t id = QVObjectId(object);
    bool done = id != 0 && QVObjectOpen(object, QVOPEN_LOCKED) == 0 &&
                StoreText(object, "Description", description) == 0 &&
                QVSetLibraryArchive(object, autoArchive) == 0 &&
                StoreText(object, "Auto-Archive", Flag(autoArchive)) == 0;
    if (done && std::strcmp(className, "Library") == 0)
        done = QVSetLibraryUdEnabled(object, udEnabled) == 0 &&
               StoreText(object, "UD Enabled", Flag(udEnabled)) == 0;
    // The object came locked and open: the lock, the open and the handle are given back whether
    // every step was done or a later one failed.
    const bool unlocked = QVObjectUnlock(object, 0, QV_LOCK_EDIT) == 0;
    QVObjectClose(object);
    QVObjectDrop(object);
    return done && unlocked ? id : 0;
}

int CStdObjectTree::RenameObject(int line, const char* name) {
    const HQVOBJ object = GetObjectA(line, 0);
    return object && name && QVObjectRename(object, name) == 0 ? 1 : 0;
}

void CStdObjectTree::RenameObjectLocally(int line, const char* name) {
    CStdObjectTreeNode* node = NodeOf(line);
    if (!node || !name) return;
    m_map.SetName(name, node->GetRow());
    SetName(node, name);
}

int CStdObjectTree::UpdateObjectDescription(int line, const char* text) {
    const HQVOBJ object = GetObjectA(line, 0);
    return object && StoreText(object, "Description", text) == 0 ? 1 : 0;
}

int CStdObjectTree::UpdateObjectArchive(int line, int flag) {
    const HQVOBJ object = GetObjectA(line, 0);
    return object && StoreText(object, "Auto-Archive", Flag(flag)) == 0 ? 1 : 0;
}

int CStdObjectTree::UpdateObjectUdEnabled(int line, int flag) {
    const HQVOBJ object = GetObjectA(line, 0);
    if (!object || StoreText(object, "UD Enabled", Flag(flag)) != 0) return 0;
    if (flag) {
        // The library's id travels in "Numbers" (32 bits: ids do not fit 16).
        const HRTM table = rtm_create(kCallParameters, 1, 6);
        const int flags = rtm_col_add(table, RTM_INT16, "Flags");
        const int numbers = rtm_col_add(table, RTM_INT32, "Numbers");
        const int type = rtm_col_add(table, RTM_INT16, "Type");
        const int isReturn = rtm_col_add(table, RTM_INT16, "Is Return");
        const int strings = rtm_col_add(table, RTM_STRING, "Strings");
        const int dates = rtm_col_add(table, RTM_DATETIME, "Dates");
        const HRTMROW row = rtm_row_add(table);
        rtm_row_set(table, row, type, 0);
        rtm_row_set(table, row, numbers, static_cast<RTM_VAL>(QVObjectId(object)));
        for (int column : {flags, isReturn, strings, dates})
            rtm_set_null(table, row, column);
        QVServerCall(0, "qv_udenable_lib", table);
        rtm_delete(table);
    }
    return 1;
}

int CStdObjectTree::DeleteObject(int line) {
    CStdObjectTreeNode* node = NodeOf(line);
    if (!node) return 0;
    const HRTMROW row = node->GetRow();
    if (m_map.Accesses(row) != 0) {
        AfxMessageBox(FormatMessage2(IDS_QV_DELETE_IN_USE, m_map.Class(row), m_map.Name(row)),
                      MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    const HQVOBJ object = GetObjectA(line, 0);
    if (object == 0 || QVObjectOpen(object, QVOPEN_HEADER_LOCKED) != 0) return 0;
    const bool deleted = QVObjectDelete(object) == 0;
    if (deleted)
        node->SetObject(0, false);
    else
        ClearObject(line);
    SyncWithServer(0);
    return deleted ? 1 : 0;
}

int CStdObjectTree::DeleteObjectLocally(int line, uint32_t repository) {
    CStdObjectTreeNode* node = NodeOf(line);
    const HQVOBJ object = node ? GetObjectA(line, repository) : 0;
    if (!node || object == 0) return 0;
    const HRTMROW row = node->GetRow();
    const bool deleted = QVObjectDelete(object) == 0;
    if (deleted)
        RemoveNode(node);
    else
        ClearObject(line);
    m_map.RemoveItem(row);
    if (m_hWnd) SendMessage(LB_SETCURSEL, static_cast<WPARAM>(line - 1), 0);
    return deleted ? 1 : 0;
}

void CStdObjectTree::ClearObject(int line) {
    CStdObjectTreeNode* node = NodeOf(line);
    if (!node || node->m_hObject == 0) return;
    HQVOBJ object = node->m_hObject;
    node->m_hObject = 0;
    node->m_bOwnsObject = false;
    QVReleaseObject(object);
}

// ---- In step with the server --------------------------------------------------------------------

void CStdObjectTree::SyncWithServer(int lineToSelect) {
    if (m_hWnd) SendMessage(WM_SETREDRAW, FALSE, 0);
    bool changed = false;
    m_map.Attach(m_hRepository);

    // Nodes whose objects went are removed (the walk starts again after each removal); the
    // others take their row and its name.
    for (bool removed = true; removed;) {
        removed = false;
        for (CHNTreeNode* n = GetRoot(); n; n = NextInPreOrder(n)) {
            auto* node = dynamic_cast<CStdObjectTreeNode*>(n);
            if (!node) continue;
            const HRTMROW row = m_map.Find(node->m_nObjectId);
            if (!row) {
                RemoveNode(node);
                changed = removed = true;
                break;
            }
            node->SetRow(row);
            const char* name = m_map.Name(row);
            if (name && std::strcmp(node->m_strName, name) != 0) {
                node->m_strName = name;
                changed = true;
            }
        }
    }

    // Rows without a node join after their previous sibling, or under their parent.
    const HRTMROW root = m_map.Find(m_nRootId);
    const int rootLevel = root ? m_map.Level(root) : 0;
    for (HRTMROW row = root ? m_map.Next() : 0; row && m_map.Level(row) > rootLevel;
         row = m_map.Next()) {
        if (FindObject(m_map.Id(row), nullptr, nullptr)) continue;
        const HRTMROW back = m_map.Back(row);
        const HRTMROW before = back ? back : m_map.Up(row);
        CStdObjectTreeNode* after = nullptr;
        if (before) FindObject(m_map.Id(before), &after, nullptr);
        if (!after) {
            AfxMessageBox(
                FormatMessage2(IDS_QV_PARENT_NOT_FOUND, m_map.Class(row), m_map.Name(row)),
                MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        const HRTMROW cursor = m_map.CurrentPos();
        if (AddNode(row, m_map.Level(row) - rootLevel, after)) changed = true;
        m_map.Goto(cursor);
    }

    if (m_hWnd) {
        SendMessage(WM_SETREDRAW, TRUE, 0);
        if (changed) {
            if (m_bLive) Update();
            Invalidate(TRUE);
            UpdateWindow();
        }
        if (lineToSelect >= 0) SendMessage(LB_SETCURSEL, static_cast<WPARAM>(lineToSelect), 0);
    }
}

void CStdObjectTree::Rebuild(uint32_t object) {
    const int remembered = m_hWnd ? GetCurSel() : -1;
    CHNTreeNode* rememberedNode = remembered >= 0 ? GetNode(remembered) : nullptr;
    if (!m_map.RebuildRepository()) return;
    SuspendDisplayUpdate(TRUE);
    const HRTMROW rootRow = m_map.Find(m_nRootId);
    CStdObjectTreeNode* rootNode = RootNode();
    if (rootRow && rootNode) {
        const int rootLevel = m_map.Level(rootRow);
        const int lineCount = m_hWnd ? GetCount() : 0;
        const int rowCount = static_cast<int>(m_map.GetCount());
        rootNode->m_strName = m_map.Name(rootRow) ? m_map.Name(rootRow) : "";
        rootNode->SetRow(rootRow);
        HRTMROW row = m_map.Next();
        if (row && m_map.Level(row) <= rootLevel) row = 0;
        CHNTreeNode* node = NextInPreOrder(rootNode);
        CHNTreeNode* previous = rootNode;
        auto insert = [&](HRTMROW newRow) {
            const HRTMROW cursor = m_map.CurrentPos();
            CStdObjectTreeNode* added = AddNode(newRow, m_map.Level(newRow) - rootLevel, previous);
            m_map.Goto(cursor);
            if (added) {
                added->SetObject(object, false);
                previous = added;
            }
        };
        while (node || row) {
            auto* current = dynamic_cast<CStdObjectTreeNode*>(node);
            if (!node) {
                // Past the last node: the row goes at the end of the tree.
                const HRTMROW cursor = m_map.CurrentPos();
                if (CStdObjectTreeNode* added = AddNode(row, m_map.Level(row) - rootLevel, nullptr))
                    added->SetObject(object, false);
                m_map.Goto(cursor);
                break;
            }
            if (!row) break;
            bool stay = false;
            if (current && m_map.Id(row) == current->m_nObjectId) {
                const char* name = m_map.Name(row) ? m_map.Name(row) : "";
                if (std::strcmp(current->m_strName, name) == 0) {
                    current->SetRow(row);
                } else if (lineCount == rowCount) {
                    current->m_strName = name;
                    current->SetRow(row);
                } else {
                    insert(row);
                    stay = true;
                }
            } else if (current && current->m_hObject == 0) {
                insert(row);
                stay = true;
            }
            if (!stay) {
                previous = node;
                node = NextInPreOrder(node);
            }
            row = m_map.Next();
            if (row && m_map.Level(row) <= rootLevel) row = 0;
        }
    }
    SuspendDisplayUpdate(FALSE);
    Update();
    if (!m_hWnd) return;
    const int line =
        rememberedNode && rememberedNode->m_pTree == this ? rememberedNode->m_nLine : -1;
    SetCurSel(line);
    OnSelect(1, static_cast<LPARAM>(line));
}
