// The update-display items of the object-model library as the review reads and writes them: one
// line (operation) of an update script, a lent handle whose properties are numbered. Every
// reading and writing of an item in the library goes through these functions; each costs one call
// of the object-model library (property 3 walks the item's script).
#pragma once

#include <stdint.h>

#include "objmodel/qvapi.h"

enum ItemProperty {
    kItemObject = 0,        // object handle of the operation's object
    kItemOperation = 1,     // 0 explanation, 1 create, 2 delete, 3 update
    kItemUpdate = 2,        // the update handle
    kItemCauses = 3,        // how many operations caused this one (nonzero: caused)
    kItemCaused = 4,        // how many operations this one caused
    kItemTopLevel = 5,      // nonzero: top-level
    kItemStatus = 6,        // 0 executable, 1 cancelled, 2 prohibited
    kItemToggle = 7,        // write 1 to toggle
    kItemPaired = 8,        // the paired item of the other list, 0 none
    kItemNext = 9,          // next item in display order, 0 at the end
    kItemSecondUpdate = 10, // a second update handle, 0 none
    kItemReferenced = 11,   // references to the object being created exist
    kItemFindMark = 12,     // find mark
    kItemEdited = 13,       // edited value (text), 0 none
};

enum ItemOperation { kOpExplanation = 0, kOpCreate = 1, kOpDelete = 2, kOpUpdate = 3 };
enum ItemStatus { kStatusExecutable = 0, kStatusCancelled = 1, kStatusProhibited = 2 };

inline uintptr_t GetItemProp(HQVITEM item, int property) {
    return QVUpdateDisplayGetProp(item, property);
}
inline void SetItemProp(HQVITEM item, int property, uintptr_t value) {
    QVUpdateDisplaySetProp(item, property, value);
}
inline HQVITEM NextItem(HQVITEM item) {
    return static_cast<HQVITEM>(GetItemProp(item, kItemNext));
}
inline HQVITEM PairedItem(HQVITEM item) {
    return item ? static_cast<HQVITEM>(GetItemProp(item, kItemPaired)) : 0;
}
inline HQVUPDATE ItemUpdate(HQVITEM item) {
    return static_cast<HQVUPDATE>(GetItemProp(item, kItemUpdate));
}
inline HQVOBJ ItemObject(HQVITEM item) {
    return static_cast<HQVOBJ>(GetItemProp(item, kItemObject));
}
inline int ItemOperationOf(HQVITEM item) {
    return static_cast<int>(GetItemProp(item, kItemOperation));
}
inline int ItemStatusOf(HQVITEM item) {
    return static_cast<int>(GetItemProp(item, kItemStatus));
}

// Graphical: the second update (or, without one, the update) is an internal (feature) change.
int IsGraphical(HQVITEM item);
int IsTopLevel(HQVITEM item);
// Whether the display list holds no item.
inline bool IsEmptyList(const QVDISPLAYLIST* list) {
    return list == nullptr || list->nCount == 0 || list->pItems == nullptr;
}
