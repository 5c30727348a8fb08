// Moving (text, object) items between list boxes; combo box selection by object.
#include "modelwalk/list_helpers.h"

namespace {

// Appends the text with its item data; false when the list refuses it.
bool AppendItem(CListBox* list, const CString& text, DWORD_PTR data) {
    const int index = list->AddString(text);
    // AddString reports both a general error and lack of space as negative values.
    if (index < 0) return false;
    // The returned index is used because a sorted list box may insert the text elsewhere than at
    // the end.
    list->SetItemData(index, data);
    return true;
}

} // namespace

void CopySelectedItem(CListBox* destination, CListBox* source) {
    const int selected = source->GetCurSel();
    if (selected < 0) return;
    CString text;
    source->GetText(selected, text);
    AppendItem(destination, text, source->GetItemData(selected));
}

void DeleteSelectedItem(CListBox* list) {
    const int selected = list->GetCurSel();
    if (selected < 0) return;
    list->DeleteString(static_cast<UINT>(selected));
    const int count = list->GetCount();
    // Deleting index 2 of 3 items leaves a count of 2, so index 1 is selected; deleting index 0
    // selects the new index 0.
    if (count > 0) list->SetCurSel(selected < count ? selected : count - 1);
}

void MoveSelectedItem(CListBox* destination, CListBox* source) {
    if (!destination || !source || source->GetCurSel() < 0) return;
    CopySelectedItem(destination, source);
    DeleteSelectedItem(source);
}

void MoveAllItems(CListBox* destination, CListBox* source) {
    const int count = source->GetCount();
    int moved = 0;
    // Nothing is deleted from the source while copying, so the index stays valid for each read and
    // moved counts exactly the accepted items.
    for (; moved < count; ++moved) {
        CString text;
        source->GetText(moved, text);
        if (!AppendItem(destination, text, source->GetItemData(moved))) break;
    }
    if (moved == count) {
        source->ResetContent();
        return;
    }
    // The accepted items are the first ones in the source. If the item at index 2 of 5 was
    // refused, index 0 is deleted twice and three items stay.
    while (moved-- > 0)
        source->DeleteString(0);
}

void ReplaceListItem(CListBox* list, int index, CObject* object, const char* text) {
    // Read before the deletion, because deleting the selected string clears the selection.
    const int selected = list->GetCurSel();
    list->DeleteString(static_cast<UINT>(index));
    const int inserted = list->InsertString(index, text);
    if (inserted >= 0) list->SetItemDataPtr(inserted, object);
    list->SetCurSel(selected);
}

int SelectComboItemByData(CComboBox* combo, const CObject* object) {
    const int count = combo->GetCount();
    for (int i = 0; i < count; ++i) {
        if (combo->GetItemDataPtr(i) == object) {
            combo->SetCurSel(i);
            return i;
        }
    }
    combo->SetCurSel(combo->GetCurSel());
    return -1;
}
