// Moving items (text and item data) between the "available" and "selected" list boxes of the
// wizard's dialogs, and handing the chosen items on.
#pragma once

#include "platform/mfc/mfc.h"
#include "platform/win/types.h"

// Appends every item of the source to the target, in order, and empties the source. When the
// target refuses an item the move stops there: the items moved so far leave the source, the
// refused one and those after it stay. Nothing when either box is missing.
SUITE_EXPORT void MoveAllItems(HWND target, HWND source);
// Moves the selected items of a multiple-selection source to the target, the last selected
// first (so several items arrive in reverse order). An item the target refuses stays in the
// source. Nothing without a selection or for a single-selection box.
SUITE_EXPORT void MoveSelectedItems(HWND source, HWND target);
// Empties the list and appends the item data of every item in list order: the count.
SUITE_EXPORT int ListItemsToPtrList(HWND listBox, CPtrList* list);
