// The rules that decide whether an operation may be toggled (cancelled, or its cancellation taken
// back), and the toggling of the lines of an operation list. The object-model library owns the
// statuses: toggling writes 1 into property 7 of an item and nothing else.
//
// Costs: a rule check reads at most six properties of one item; toggling a selection walks the
// selected lines once (and, for a caused line of a multiple selection, the lines above it).
#pragma once

#include "objmodel/qvtypes.h"
#include "platform/win/types.h"

class CScriptOperationList;

// What the rules read of an operation.
struct ToggleFacts {
    BOOL referenced = FALSE; // references to the created object exist (property 11)
    int status = 0;          // 0 executable, 1 cancelled, 2 prohibited (property 6)
    BOOL topLevel = FALSE;   // property 5
    int operation = 0;       // 0 explanation, 1 create, 2 delete, 3 update (property 1)
    BOOL caused = FALSE;     // caused by another operation (property 3 nonzero)
    BOOL paired = FALSE;     // has a partner in the other list (property 8)
};

// 0 when the operation may be toggled, else the id of the message that says why not, by the first
// rule that applies: references (8001), prohibited (8002), not top-level (8003), a caused delete
// (8004), not paired in a list that requires pairing (8005), an explanation line (8006).
UINT ToggleRuleOf(const ToggleFacts& facts, BOOL pairingRequired);
ToggleFacts ToggleFactsOf(HQVITEM item);
UINT CheckToggleRule(HQVITEM item, BOOL pairingRequired);

// Whether every selected line of the list (at least one) holds an operation that passes the
// rules of that list.
BOOL ComputeCanToggle(CScriptOperationList& list);
// Toggles one line of the main list: 1 when toggled or skipped (a caused line whose selected cause
// takes it along), 0 when refused (after the rule's message) or a filler line.
BOOL ToggleLine(CScriptOperationList& list, int line);
// Toggles the selected lines in ascending order, stopping at the first refused one; 1 when every
// line went through, 0 when one was refused or nothing is selected.
BOOL ToggleSelection(CScriptOperationList& list);
