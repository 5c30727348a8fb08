// Layout items and control groups.
#include "formbuilder/layout_item.h"

#include <cstring>
#include <memory>
#include <new>

#include "formbuilder/ctrl_desc.h"

// Keeps the items of a generated form in a tree of ordered groups and works out column widths and
// positions over it. A group stores its item list in the same object pointer that a control item
// uses for its control, so the kind has to be checked before that pointer is read.
// CCtrlGroup::Init must succeed before items or columns can be added. The two free functions at
// the end walk the tree recursively and keep their column between calls in function statics, which
// a negative column reuses.
int CPosListItem::Init(void* object, int kind, int order, float left, float top) {
    if (!object) return 2;
    m_pObject = object;
    m_nKind = kind;
    m_nOrder = order;
    m_fLeft = left;
    m_fTop = top;
    return 0;
}

int CCtrlPosItem::Init(CCtrlDesc* control, int order, float left, float top) {
    return CPosListItem::Init(control, POSITEM_CONTROL, order, left, top);
}

CCtrlGroup::~CCtrlGroup() {
    Free();
}

// Nulls both pointers after deleting, so Init can call it on a group already in use and the
// destructor can call it again without a double delete.
void CCtrlGroup::Free() {
    if (CPtrList* items = GetItemList()) {
        for (POSITION pos = items->GetHeadPosition(); pos;)
            delete static_cast<CPosListItem*>(items->GetNext(pos));
        delete items;
    }
    m_pObject = nullptr;
    delete m_pColumns;
    m_pColumns = nullptr;
}

int CCtrlGroup::Init(int columns, float left, float top) {
    Free();
    // Both allocations stay in smart pointers until nothing more can fail. A failed Init therefore
    // leaks nothing and leaves the group empty, because Free has already run.
    auto items = std::unique_ptr<CPtrList>(new (std::nothrow) CPtrList(10));
    auto positions = std::unique_ptr<CDWordArray>(new (std::nothrow) CDWordArray);
    if (!items || !positions) return 1;
    try {
        positions->SetSize(columns < 1 ? 1 : columns);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    for (int i = 0; i < positions->GetSize(); ++i)
        positions->SetAt(i, 0);
    CPosListItem::Init(items.release(), POSITEM_GROUP, 0, left, top);
    m_pColumns = positions.release();
    m_nCurrY = 0;
    return 0;
}

// With keys 1, 3, 3 in the list, a new 2 goes before the first 3 and a new 3 goes to the tail. The
// group owns the item only after a 0; on failure it stays with the caller.
int CCtrlGroup::AddItem(CPosListItem* item) {
    if (!item) return 2;
    CPtrList* items = GetItemList();
    if (!items) return 1;
    try {
        for (POSITION pos = items->GetHeadPosition(); pos;) {
            // GetNext moves pos on, so the position of the item being compared has to be kept for
            // InsertBefore.
            POSITION here = pos;
            if (static_cast<CPosListItem*>(items->GetNext(pos))->GetOrder() > item->GetOrder()) {
                items->InsertBefore(here, item);
                return 0;
            }
        }
        items->AddTail(item);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

// After a 0 the group no longer deletes the item, so the caller has to.
int CCtrlGroup::RemoveItem(CPosListItem* item) {
    if (!item) return 2;
    CPtrList* items = GetItemList();
    POSITION pos = items ? items->Find(item) : nullptr;
    if (!pos) return 3;
    items->RemoveAt(pos);
    return 0;
}

int CCtrlGroup::AddColumns(int n) {
    if (n <= 0 || !m_pColumns) return 1;
    try {
        for (int i = 0; i < n; ++i)
            m_pColumns->Add(0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

int CCtrlGroup::SetColumnPos(int column, float position) {
    if (column < 0 || column >= GetColumnCount()) return 1;
    m_pColumns->SetAt(column, static_cast<DWORD>(position));
    return 0;
}

float CCtrlGroup::GetColumnPos(int column) const {
    if (column < 0 || column >= GetColumnCount()) return 1.0f;
    return static_cast<float>(m_pColumns->GetAt(column));
}

namespace {

// The search in progress of GetGroupColumnWidth and SetGroupColumnPos, carried through nested
// groups.
struct ColumnSearch {
    int target = 0;
    unsigned short widest = 0;
};

void SearchWidest(CCtrlGroup* group, ColumnSearch& search) {
    CPtrList* items = group->GetItemList();
    if (!items) return;
    for (POSITION pos = items->GetHeadPosition(); pos;) {
        auto* item = static_cast<CPosListItem*>(items->GetNext(pos));
        if (item->GetKind() == POSITEM_GROUP) {
            SearchWidest(static_cast<CCtrlGroup*>(item), search);
            continue;
        }
        CCtrlDesc* control = static_cast<CCtrlPosItem*>(item)->GetCtrl();
        // Only the column of the directly enclosing group is added: an item in column 1 of a group
        // in column 1 matches target 2, whatever the groups further out have.
        if (item->GetColumn() + group->GetColumn() != search.target || item->GetOrder() > 0)
            continue;
        if (control->GetClassName() && std::strcmp(control->GetClassName(), "Data") == 0) continue;
        std::unique_ptr<VARIANT> width{control->GetProperty("Width")};
        if (!width) continue;
        int whole = 0;
        if (width->vt == VT_R4)
            whole = static_cast<int>(width->fltVal);
        else if (width->vt == VT_I2)
            whole = width->iVal;
        else if (width->vt == VT_I4)
            whole = static_cast<int>(width->lVal);
        else
            continue;
        const auto value = static_cast<unsigned short>(whole);
        if (value > search.widest) search.widest = value;
    }
}

void PlaceColumn(CCtrlGroup* group, int column, unsigned short position) {
    CPtrList* items = group->GetItemList();
    bool skipNextGroup = false;
    for (POSITION pos = items->GetHeadPosition(); pos;) {
        auto* item = static_cast<CPosListItem*>(items->GetNext(pos));
        if (item->GetKind() == POSITEM_CONTROL) {
            // The mark stays set over further controls until the next group in this list uses it
            // up. That group is neither positioned nor entered, so the groups nested in it keep
            // their positions too.
            if (static_cast<CCtrlPosItem*>(item)->GetCtrl()->GetGroupList()) skipNextGroup = true;
            continue;
        }
        if (skipNextGroup) {
            skipNextGroup = false;
            continue;
        }
        auto* nested = static_cast<CCtrlGroup*>(item);
        // The status is not needed: a group without this column is left as it is, and its nested
        // groups are still visited.
        nested->SetColumnPos(column, position);
        if (nested->GetItemList()) PlaceColumn(nested, column, position);
    }
}

ColumnSearch& Search() {
    static ColumnSearch search;
    return search;
}

int& PlacedColumn() {
    static int column = 0;
    return column;
}

} // namespace

unsigned short GetGroupColumnWidth(CCtrlGroup* group, int column) {
    ColumnSearch& search = Search();
    // A negative column keeps both the target and the widest value so far: after 900 from one
    // group, a second group whose widest is 700 still returns 900. A new search must start with a
    // column of 0 or more.
    if (column >= 0) {
        search.widest = 0;
        search.target = column;
    }
    if (!group || !group->GetItemList()) return 65535;
    SearchWidest(group, search);
    return search.widest;
}

int SetGroupColumnPos(CCtrlGroup* group, int column, unsigned short position) {
    if (column >= 0) PlacedColumn() = column;
    if (!group || !group->GetItemList()) return 1;
    PlaceColumn(group, PlacedColumn(), position);
    return 0;
}
