// The two derived questions of an update-display item.
#include "changemgr/display_item.h"

int IsGraphical(HQVITEM item) {
    const HQVUPDATE second = static_cast<HQVUPDATE>(GetItemProp(item, kItemSecondUpdate));
    return QVUpdateIsInternal(second ? second : ItemUpdate(item)) != 0 ? 1 : 0;
}

int IsTopLevel(HQVITEM item) {
    return GetItemProp(item, kItemTopLevel) != 0 ? 1 : 0;
}
