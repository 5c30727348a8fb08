// Moving (text, object) items between the wizard dialog's list boxes, and selecting combo box
// entries by their object. Every item carries its object as item data. Single moves cost one
// add and one delete; MoveAllItems and SelectComboItemByData are linear in the items.
#pragma once

#include "platform/mfc/mfc.h"

// Appends the source's selected item (text and item data) to the destination; nothing without a
// selection or when the destination refuses the item.
SUITE_EXPORT void CopySelectedItem(CListBox* destination, CListBox* source);
// Deletes the selected item; when items remain, the same position is selected, or the last item
// when the deleted one was last.
SUITE_EXPORT void DeleteSelectedItem(CListBox* list);
// When both lists exist and the source has a selection: CopySelectedItem, then
// DeleteSelectedItem on the source.
SUITE_EXPORT void MoveSelectedItem(CListBox* destination, CListBox* source);
// Appends every source item in order (text and item data) to the destination and empties the
// source. When the destination refuses an item the move stops there: the items moved so far have
// left the source, the refused one and those after it stay.
SUITE_EXPORT void MoveAllItems(CListBox* destination, CListBox* source);
// Puts the text with the object as item data in place of the item at the index, keeping the
// list's selection where it was.
SUITE_EXPORT void ReplaceListItem(CListBox* list, int index, CObject* object, const char* text);
// Selects the first entry whose item data is the object and returns its index; when no entry has
// it, selects again the entry that was selected and returns -1.
SUITE_EXPORT int SelectComboItemByData(CComboBox* combo, const CObject* object);
