// The list-box moves of the wizard's dialogs.
#include "pbwizard/list_moves.h"

#include <string>
#include <vector>

namespace {

std::string ItemText(HWND list, int index) {
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0) return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// Adds the source item to the target with its item data: false when the target refuses it.
bool CopyItem(HWND source, int index, HWND target) {
    const std::string text = ItemText(source, index);
    const LRESULT data = SendMessageA(source, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    const LRESULT added =
        SendMessageA(target, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (added < 0) return false;
    SendMessageA(target, LB_SETITEMDATA, static_cast<WPARAM>(added), data);
    return true;
}

} // namespace

void MoveAllItems(HWND target, HWND source) {
    if (!target || !source) return;
    const int count = static_cast<int>(SendMessageA(source, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (!CopyItem(source, i, target)) {
            // Only the items the target took leave the source.
            for (int moved = 0; moved < i; ++moved)
                SendMessageA(source, LB_DELETESTRING, 0, 0);
            return;
        }
    }
    SendMessageA(source, LB_RESETCONTENT, 0, 0);
}

void MoveSelectedItems(HWND source, HWND target) {
    if (!source || !target) return;
    const LRESULT count = SendMessageA(source, LB_GETSELCOUNT, 0, 0);
    if (count <= 0) return;
    std::vector<int> selected(static_cast<size_t>(count));
    const LRESULT got = SendMessageA(source, LB_GETSELITEMS, static_cast<WPARAM>(count),
                                     reinterpret_cast<LPARAM>(selected.data()));
    if (got <= 0) return;
    selected.resize(static_cast<size_t>(got));
    // From the last to the first, so that a deletion does not shift the indexes to come.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        if (CopyItem(source, *it, target))
            SendMessageA(source, LB_DELETESTRING, static_cast<WPARAM>(*it), 0);
    }
}

int ListItemsToPtrList(HWND listBox, CPtrList* list) {
    if (!list) return 0;
    list->RemoveAll();
    const int count = listBox ? static_cast<int>(SendMessageA(listBox, LB_GETCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i)
        list->AddTail(reinterpret_cast<void*>(
            SendMessageA(listBox, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    return count > 0 ? count : 0;
}
