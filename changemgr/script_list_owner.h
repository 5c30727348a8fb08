// What an operation list asks of the window that holds it: the review's display settings and find
// criteria, the main list (the one whose lines are toggled), and the window's answers to the list's
// events (activation, focus, toggles, fills). The review frames implement it; so can a test.
#pragma once

#include "objmodel/qvtypes.h"
#include "platform/win/types.h"

class CScriptFilter;
class CScriptOperationList;

class CScriptListOwner {
  public:
    virtual ~CScriptListOwner() = default;
    // Details: operations that are not top-level are shown.
    virtual BOOL ShowsDetails() const = 0;
    virtual BOOL ShowsGraphicalChanges() const = 0;
    virtual BOOL ShowsConflictsOnly() const = 0;
    // The find criteria of the review, null when there are none.
    virtual CScriptFilter* GetFilter() const = 0;
    // The list whose lines are toggled.
    virtual CScriptOperationList* GetMainList() = 0;
    // Whether the list's view is the activated one (its heading highlighted).
    virtual BOOL IsActivatedList(const CScriptOperationList* list) const = 0;
    // A click into the list or the focus made it the activated one.
    virtual void ListActivated(CScriptOperationList* list) = 0;
    // The list lost the focus to a window outside its view.
    virtual void ListDeactivated(CScriptOperationList* list) = 0;
    // Toggles the selection of the main list and brings the window up to date (the Toggle
    // command).
    virtual void ToggleMainSelection() = 0;
    // After a fill: the view lays its heading and list out again.
    virtual void ListFilled(CScriptOperationList* list) = 0;
    // The information window, which shows one line of a list.
    virtual BOOL IsInfoWindowOpen() const = 0;
    virtual void ShowLineInInfoWindow(CScriptOperationList* list, int line) = 0;
    // The operation of the list that the information window shows; 0 when it shows none of that
    // list's (closed, the statistics, or a filler line on that list's side).
    virtual HQVITEM InfoWindowItem(const CScriptOperationList* list) const = 0;
};
