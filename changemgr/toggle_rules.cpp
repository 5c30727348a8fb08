// The toggle rules and the toggling of selected lines.
#include "changemgr/toggle_rules.h"

#include <vector>

#include "changemgr/display_item.h"
#include "changemgr/module_state.h"
#include "changemgr/operation_list.h"
#include "changemgr/resource_ids.h"

UINT ToggleRuleOf(const ToggleFacts& f, BOOL pairingRequired) {
    if (f.referenced) return IDS_CM_RULE_REFERENCES;
    if (f.status == kStatusProhibited) return IDS_CM_RULE_PROHIBITED;
    if (!f.topLevel) return IDS_CM_RULE_NOT_TOP;
    if (f.operation == kOpDelete && f.caused) return IDS_CM_RULE_CAUSED_DELETE;
    if (pairingRequired && !f.paired) return IDS_CM_RULE_NOT_PAIRED;
    if (f.operation == kOpExplanation) return IDS_CM_RULE_EXPLANATION;
    return 0;
}

ToggleFacts ToggleFactsOf(HQVITEM item) {
    ToggleFacts f;
    f.referenced = GetItemProp(item, kItemReferenced) != 0;
    f.status = ItemStatusOf(item);
    f.topLevel = IsTopLevel(item);
    f.operation = ItemOperationOf(item);
    f.caused = GetItemProp(item, kItemCauses) != 0;
    f.paired = PairedItem(item) != 0;
    return f;
}

UINT CheckToggleRule(HQVITEM item, BOOL pairingRequired) {
    return ToggleRuleOf(ToggleFactsOf(item), pairingRequired);
}

namespace {

std::vector<int> SelectedLines(CScriptOperationList& list) {
    std::vector<int> lines;
    const int count = list.GetSelCount();
    if (count <= 0) return lines;
    lines.resize(static_cast<size_t>(count));
    list.GetSelItems(count, lines.data());
    lines.resize(static_cast<size_t>(count));
    return lines;
}

} // namespace

BOOL ComputeCanToggle(CScriptOperationList& list) {
    const std::vector<int> lines = SelectedLines(list);
    if (lines.empty()) return FALSE;
    for (int line : lines) {
        const HQVITEM item = list.ItemAt(line);
        if (!item || CheckToggleRule(item, list.m_bPairingRequired) != 0) return FALSE;
    }
    return TRUE;
}

BOOL ToggleLine(CScriptOperationList& list, int line) {
    const HQVITEM item = list.ItemAt(line);
    if (!item) return FALSE;
    const UINT rule = CheckToggleRule(item, list.m_bPairingRequired);
    if (rule == 0) {
        SetItemProp(item, kItemToggle, 1);
        return TRUE;
    }
    if (list.GetSelCount() > 1 && GetItemProp(item, kItemCauses) != 0) {
        // The line of the causing top-level operation: the nearest line above whose operation is
        // not caused by another.
        int above = line - 1;
        for (; above >= 0; --above) {
            const HQVITEM other = list.ItemAt(above);
            if (other && GetItemProp(other, kItemCauses) == 0) break;
        }
        if (above < 0) {
            SetItemProp(item, kItemToggle, 1);
            return TRUE;
        }
        // Its toggle takes this operation along.
        if (list.GetSel(above) > 0) return TRUE;
    }
    ReviewMessageBox(LoadLibraryString(rule), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL ToggleSelection(CScriptOperationList& list) {
    const std::vector<int> lines = SelectedLines(list);
    if (lines.empty()) return FALSE;
    if (lines.size() == 1) return ToggleLine(list, lines[0]);
    for (int line : lines)
        if (!ToggleLine(list, line)) return FALSE;
    return TRUE;
}
