// The operation list: display chain, counts, which operations are shown, filling, finding and the
// list's mouse and commands. Its line drawing is in operation_list_draw.cpp.
#include "changemgr/operation_list.h"

#include <unordered_set>

#include "changemgr/display_item.h"
#include "changemgr/module_state.h"
#include "changemgr/resource_ids.h"
#include "changemgr/script_filter.h"
#include "changemgr/toggle_rules.h"

// Turns one display list into the lines of an owner-drawn list box and, when an opposite list is
// set, keeps the two lined up row by row. Attach and SetOpposite come first, then BuildChain,
// which links the items in display order, then Fill, which walks that chain and brings the lines
// into step with IsShown. Single lines come and go through InsertItem and DeleteItemLine, which
// act on both lists and keep m_lineOf equal to the real line numbers. Finding walks the same
// chain, while the mouse and focus handlers report to the owner.
BEGIN_MESSAGE_MAP(CScriptOperationList, CNameTipListBox)
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_CONTROL_REFLECT_EX(LBN_SELCHANGE, OnSelChange)
ON_COMMAND(ID_CM_TOGGLE, OnToggle)
ON_UPDATE_COMMAND_UI(ID_CM_TOGGLE, OnUpdateToggle)
ON_COMMAND(ID_CM_INFO, OnMoreInformation)
END_MESSAGE_MAP()

CScriptOperationList::CScriptOperationList() = default;
CScriptOperationList::~CScriptOperationList() = default;

// Until this has succeeded m_hWnd is null, and Fill, Empty and ItemAt return at once without
// touching a line.
BOOL CScriptOperationList::CreateList(CWnd* parent) {
    LoadPictures();
    return CreateEx(WS_EX_CLIENTEDGE, "LISTBOX", "Script", CM_SCRIPT_LIST_STYLE,
                    CRect(0, 0, 10, 10), parent, CM_SCRIPT_LIST_ID);
}

// Stores the pointers and frees neither, so both objects must outlive the list's use of them. The
// chain and the counts stay as they are until BuildChain runs.
void CScriptOperationList::Attach(QVDISPLAYLIST* list, CScriptListOwner* owner) {
    m_pList = list;
    m_pOwner = owner;
}

// --- The display chain and the counts
// --------------------------------------------------------------
void CScriptOperationList::Count(HQVITEM item) {
    // The operations count is the sum of creates, deletes and updates. Other kinds add nothing
    // here but still take part in the level, status and pairing counts below.
    switch (ItemOperationOf(item)) {
    case kOpCreate:
        ++m_counts.creates;
        ++m_counts.operations;
        break;
    case kOpDelete:
        ++m_counts.deletes;
        ++m_counts.operations;
        break;
    case kOpUpdate:
        ++m_counts.updates;
        if (IsGraphical(item)) ++m_counts.graphicalUpdates;
        ++m_counts.operations;
        break;
    default:
        break;
    }
    if (IsTopLevel(item)) ++m_counts.topLevel;
    if (ItemStatusOf(item) != kStatusExecutable)
        ++m_counts.notExecutable;
    else
        ++m_counts.executable;
    if (PairedItem(item)) ++m_counts.paired;
}

// The counts grow with each append and are not reset here, so a second run would count the items
// twice.
void CScriptOperationList::BuildChain() {
    if (IsEmptyList(m_pList) && (!m_pOpposite || IsEmptyList(m_pOpposite->m_pList))) return;
    // Each list's chain grows at its tail; an item is chained once.
    struct Chain {
        CScriptOperationList* list;
        HQVITEM tail = 0;
    };
    // Both chains share this set because an item has a single kItemNext link. Appending an item
    // again would overwrite that link and could lose items or close the chain into a loop.
    std::unordered_set<HQVITEM> chained;
    auto append = [&](Chain& chain, HQVITEM item) {
        if (!item || !chained.insert(item).second) return;
        if (chain.tail)
            SetItemProp(chain.tail, kItemNext, item);
        else
            chain.list->m_hHead = item;
        chain.tail = item;
        chain.list->Count(item);
    };
    Chain own{this};
    // An own list without items counts as 0, so the opposite chain can still be built from its
    // unpaired operations.
    const uint32_t count = IsEmptyList(m_pList) ? 0 : m_pList->nCount;
    if (!m_pOpposite) {
        for (uint32_t i = 0; i < count; ++i)
            append(own, m_pList->pItems[i]);
        return;
    }
    Chain opposite{m_pOpposite};
    // An operation caused by another keeps the conflict flag of the operations before it.
    auto conflictOf = [](HQVITEM item, BOOL flag) {
        return GetItemProp(item, kItemCauses) == 0 ? QVUpdateIsInConflict(ItemUpdate(item)) != 0
                                                   : flag;
    };
    // Example: A has no cause and is in conflict, B is caused by A, C has no cause and no
    // conflict, D is caused by C. This pass chains A and B, the last pass C and D.
    BOOL conflict = FALSE;
    for (uint32_t i = 0; i < count; ++i) {
        const HQVITEM item = m_pList->pItems[i];
        conflict = conflictOf(item, conflict);
        if (!conflict) continue;
        append(own, item);
        // Appending the partner in the same turn gives both chains the same order for the
        // conflicts.
        if (const HQVITEM paired = PairedItem(item)) append(opposite, paired);
    }
    const QVDISPLAYLIST* other = m_pOpposite->m_pList;
    for (uint32_t i = 0; other && !IsEmptyList(other) && i < other->nCount; ++i)
        if (!PairedItem(other->pItems[i])) append(opposite, other->pItems[i]);
    // The flag carries over from item to item, so this pass must start from FALSE like the first.
    // With a leftover TRUE, caused operations at the head of the list would be skipped by both
    // passes.
    conflict = FALSE;
    for (uint32_t i = 0; i < count; ++i) {
        const HQVITEM item = m_pList->pItems[i];
        conflict = conflictOf(item, conflict);
        if (!conflict) append(own, item);
    }
}

// Recounts over the display list and not the lines, so hidden operations are included. The other
// counts are left alone.
void CScriptOperationList::RecountStatuses() {
    m_counts.executable = m_counts.notExecutable = 0;
    for (uint32_t i = 0; !IsEmptyList(m_pList) && i < m_pList->nCount; ++i) {
        if (ItemStatusOf(m_pList->pItems[i]) != kStatusExecutable)
            ++m_counts.notExecutable;
        else
            ++m_counts.executable;
    }
}

// --- Which operations are shown
// -------------------------------------------------------------------
BOOL CScriptOperationList::IsShown(HQVITEM item) const {
    const CScriptFilter* filter = m_pOwner ? m_pOwner->GetFilter() : nullptr;
    // A find in force comes first: a match is shown whatever the other settings say, and
    // m_bHideUnmatched hides the rest. Without that flag an unmatched item goes on to the ordinary
    // rules below.
    if (filter && filter->m_bInForce) {
        if (filter->Matches(m_bPairingRequired, item)) return TRUE;
        if (filter->m_bHideUnmatched) return FALSE;
    }
    const HQVITEM paired = PairedItem(item);
    const BOOL details = m_pOwner && m_pOwner->ShowsDetails();
    // Without details, a lower-level item is shown for the sake of its partner, which must be top
    // level or the highest-level converse. Without a partner it is hidden.
    if (!details && !IsTopLevel(item)) {
        if (!paired) return FALSE;
        if (!IsTopLevel(paired) && !QVUpdateIsHighestLevelConverse(ItemUpdate(paired)))
            return FALSE;
    }
    const BOOL conflictsOnly = m_pOwner && m_pOwner->ShowsConflictsOnly();
    // A paired item that got this far is shown; an unpaired one must be both top level and in
    // conflict. This returns before the graphical setting is looked at.
    if (conflictsOnly) {
        if (paired) return TRUE;
        return IsTopLevel(item) && QVUpdateIsInConflict(ItemUpdate(item)) ? TRUE : FALSE;
    }
    const BOOL graphical = m_pOwner && m_pOwner->ShowsGraphicalChanges();
    // With graphical changes off, a graphical item stays if its partner is not graphical, so the
    // partner keeps its counterpart beside it.
    if (!graphical && IsGraphical(item)) return paired && !IsGraphical(paired) ? TRUE : FALSE;
    return TRUE;
}

// --- Lines
// ----------------------------------------------------------------------------------------
HQVITEM CScriptOperationList::ItemAt(int line) const {
    if (!m_hWnd || line < 0 || line >= GetCount()) return 0;
    return static_cast<HQVITEM>(GetItemData(line));
}

int CScriptOperationList::LineOf(HQVITEM item) const {
    const auto it = m_lineOf.find(item);
    return it == m_lineOf.end() ? -1 : it->second;
}

// An insertion or deletion moves the lines behind it by one, so their map entries are written
// anew. Filler lines have no entry.
void CScriptOperationList::Rerecord(int from) {
    for (int line = from < 0 ? 0 : from; line < GetCount(); ++line)
        if (const HQVITEM item = ItemAt(line)) m_lineOf[item] = line;
}

void CScriptOperationList::InsertLine(HQVITEM item, int line) {
    if (line < 0 || line > GetCount()) line = GetCount();
    line = InsertString(line, "");
    // InsertString reports failure as a negative value; the map and the counts must then stay
    // untouched.
    if (line < 0) return;
    SetItemData(line, item);
    LineInserted(line);
    if (item) ++m_counts.shownLines;
    Rerecord(line);
}

void CScriptOperationList::DeleteLine(int line) {
    if (line < 0 || line >= GetCount()) return;
    // The item is read before DeleteString, because afterwards the same index belongs to the line
    // that followed.
    if (const HQVITEM item = ItemAt(line)) {
        m_lineOf.erase(item);
        --m_counts.shownLines;
    }
    DeleteString(line);
    LineDeleted(line);
    Rerecord(line);
}

void CScriptOperationList::InsertItem(HQVITEM item, int line) {
    // The append position is settled here so that both lists get the same index; left to
    // InsertLine, each list would use its own line count.
    if (line < 0 || line > GetCount()) line = GetCount();
    InsertLine(item, line);
    if (m_pOpposite) m_pOpposite->InsertLine(PairedItem(item), line);
}

void CScriptOperationList::DeleteItemLine(HQVITEM, int line) {
    DeleteLine(line);
    if (m_pOpposite) m_pOpposite->DeleteLine(line);
}

void CScriptOperationList::Empty() {
    if (!m_hWnd) return;
    ResetContent();
    m_lineOf.clear();
    // The other counts describe the operations rather than the lines, so they survive emptying.
    m_counts.shownLines = 0;
    m_nWidest = 0;
    SetHorizontalExtent(0);
    ClearLineExtents();
}

void CScriptOperationList::Fill() {
    if (!m_hWnd) return;
    CWaitCursor wait;
    // Redrawing is switched off in both lists, since each inserted or deleted line changes both.
    SendMessage(WM_SETREDRAW, FALSE);
    if (m_pOpposite) m_pOpposite->SendMessage(WM_SETREDRAW, FALSE);
    // The cursor stands on the next line that holds an operation.
    auto nextHolding = [&](int from) {
        int line = from;
        while (line < GetCount() && !ItemAt(line))
            ++line;
        return line;
    };
    int cursor = nextHolding(0);
    for (HQVITEM item = m_hHead; item; item = NextItem(item)) {
        const bool atCursor = cursor < GetCount() && ItemAt(cursor) == item;
        const BOOL shown = IsShown(item);
        if (!shown && atCursor) {
            DeleteItemLine(item, cursor);
            // The deletion moved the next line up to this index, so the search starts at the
            // cursor itself and not one behind it.
            cursor = nextHolding(cursor);
        } else if (shown && !atCursor) {
            InsertItem(item, cursor);
            cursor = nextHolding(cursor + 1);
        } else if (atCursor) {
            cursor = nextHolding(cursor + 1);
        }
    }
    SendMessage(WM_SETREDRAW, TRUE);
    if (m_pOpposite) m_pOpposite->SendMessage(WM_SETREDRAW, TRUE);
    Invalidate();
    if (m_pOpposite) m_pOpposite->Invalidate();
    if (m_pOwner) m_pOwner->ListFilled(this);
}

void CScriptOperationList::Refresh(BOOL refill) {
    if (!refill) {
        Invalidate(FALSE);
        if (m_pOpposite) m_pOpposite->Invalidate(FALSE);
        return;
    }
    // The top line and the information window's operations are read before Empty discards the
    // lines.
    const int top = GetTopIndex();
    // The information window keeps showing its operation: this list's, or the one beside it.
    const BOOL info = m_pOwner && m_pOwner->IsInfoWindowOpen();
    const HQVITEM shown = info ? m_pOwner->InfoWindowItem(this) : 0;
    const HQVITEM shownOpposite = info && m_pOpposite ? m_pOwner->InfoWindowItem(m_pOpposite) : 0;
    Empty();
    if (m_pOpposite) m_pOpposite->Empty();
    Fill();
    // The first Fill has already put partners on the opposite side. This one lets the opposite
    // list add its own unpaired operations, with filler lines on this side.
    if (m_pOpposite) m_pOpposite->Fill();
    if (top > 0 && top < GetCount()) {
        SetTopIndex(top);
        if (m_pOpposite) m_pOpposite->SetTopIndex(top);
    }
    if (!info || GetCount() == 0) return;
    int line = shown ? LineOf(shown) : -1;
    // shownOpposite is nonzero only when an opposite list exists, so the pointer can be used. A
    // line number found there holds for this list too, because the lines match.
    if (line < 0 && shownOpposite) line = m_pOpposite->LineOf(shownOpposite);
    if (line < 0) line = 0; // the operation is no longer in the list
    // A filler line is never selected: its partner beside it is.
    CScriptOperationList* selected = ItemAt(line) || !m_pOpposite ? this : m_pOpposite;
    selected->SetSel(-1, FALSE);
    selected->SetSel(line, TRUE);
    selected->CheckToggle();
    m_pOwner->ShowLineInInfoWindow(this, line);
}

int CScriptOperationList::BringIntoList(HQVITEM item) {
    const int known = LineOf(item);
    if (known >= 0) return known;
    // Before the line of the next operation of the chain that stands in the list.
    int line = GetCount();
    for (HQVITEM next = NextItem(item); next; next = NextItem(next)) {
        const int at = LineOf(next);
        if (at >= 0) {
            line = at;
            break;
        }
    }
    InsertItem(item, line);
    return LineOf(item);
}

void CScriptOperationList::ScrollTo(int line) {
    const int top = GetTopIndex();
    if (line == top) return;
    CRect client;
    GetClientRect(&client);
    const int visible = client.Height() / ScriptEditorApp().m_nLineHeight;
    if (line > top && line < top + visible) return;
    SetTopIndex(line - 2 < 0 ? 0 : line - 2);
}

void CScriptOperationList::SelectItem(HQVITEM item, BOOL exclusive) {
    const int line = LineOf(item);
    if (line < 0) return;
    ScrollTo(line);
    if (exclusive) SetSel(-1, FALSE);
    SetSel(line, TRUE);
    // SetSel sends no LBN_SELCHANGE, so the information window has to be told here.
    if (m_pOwner && m_pOwner->IsInfoWindowOpen()) m_pOwner->ShowLineInInfoWindow(this, line);
}

// --- Finding
// --------------------------------------------------------------------------------------
BOOL CScriptOperationList::FindNext() {
    const CScriptFilter* filter = m_pOwner ? m_pOwner->GetFilter() : nullptr;
    HQVITEM item = m_hLastFound ? NextItem(m_hLastFound) : m_hHead;
    for (; item; item = NextItem(item)) {
        // After a search has run out, the next call starts at the head and goes by the marks
        // instead of the filter. The first marked item clears m_bFoundNothing, and from there the
        // filter decides again.
        const BOOL match = m_bFoundNothing ? GetItemProp(item, kItemFindMark) != 0
                                           : filter && filter->Matches(m_bPairingRequired, item);
        if (!match) continue;
        SetItemProp(item, kItemFindMark, 1);
        m_hLastFound = item;
        // LineOf gives -1 for a match that is not shown, which FindAll turns into its hidden flag.
        m_nLastFoundLine = LineOf(item);
        m_bFoundNothing = FALSE;
        return TRUE;
    }
    m_hLastFound = 0;
    m_nLastFoundLine = -1;
    m_bFoundNothing = TRUE;
    return FALSE;
}

BOOL CScriptOperationList::FindAll(BOOL* hiddenMatch) {
    BOOL any = FALSE, hidden = FALSE;
    while (FindNext()) {
        any = TRUE;
        if (m_nLastFoundLine < 0) hidden = TRUE;
    }
    if (hiddenMatch) *hiddenMatch = hidden;
    return any;
}

void CScriptOperationList::SelectMarked() {
    SendMessage(WM_SETREDRAW, FALSE);
    // In a multiple-selection list box the index -1 stands for all lines, so this clears the
    // selection.
    SetSel(-1, FALSE);
    for (int line = 0; line < GetCount(); ++line)
        if (const HQVITEM item = ItemAt(line))
            if (GetItemProp(item, kItemFindMark)) SetSel(line, TRUE);
    SendMessage(WM_SETREDRAW, TRUE);
    CheckToggle();
    Invalidate(FALSE);
}

void CScriptOperationList::RemoveMarks() {
    // Walks the display list rather than the lines, so marks on hidden operations go too. With the
    // find position reset below, the next FindNext starts at the head and asks the filter.
    for (uint32_t i = 0; !IsEmptyList(m_pList) && i < m_pList->nCount; ++i)
        SetItemProp(m_pList->pItems[i], kItemFindMark, 0);
    m_hLastFound = 0;
    m_nLastFoundLine = -1;
    m_bFoundNothing = FALSE;
    if (m_hWnd) SetSel(-1, FALSE);
}

// --- Toggling
// -------------------------------------------------------------------------------------
void CScriptOperationList::CheckToggle() {
    // The flag is a snapshot of the selection at this call; the context menu, the toggle command
    // and the double click go by it.
    m_bCanToggle = ComputeCanToggle(*this);
}

void CScriptOperationList::OnToggle() {
    if (m_bCanToggle && m_pOwner)
        m_pOwner->ToggleMainSelection();
    else
        ::MessageBeep(0);
}

void CScriptOperationList::OnUpdateToggle(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_bCanToggle);
}

void CScriptOperationList::OnMoreInformation() {
    // The information window is the frame's.
    if (CWnd* frame = GetParentFrame()) frame->SendMessage(WM_COMMAND, ID_CM_INFO, 0);
}

// --- Mouse and focus
// ------------------------------------------------------------------------------
void CScriptOperationList::ShowSelectedInInfoWindow() {
    if (!m_pOwner || !m_pOwner->IsInfoWindowOpen()) return;
    const int caret = GetCaretIndex();
    if (caret >= 0 && GetSel(caret) > 0) m_pOwner->ShowLineInInfoWindow(this, caret);
}

void CScriptOperationList::OnLButtonDown(UINT nFlags, CPoint point) {
    // The base class goes first, so the list box has handled the click before the owner hears of
    // it.
    CNameTipListBox::OnLButtonDown(nFlags, point);
    if (m_pOwner) m_pOwner->ListActivated(this);
    if (m_pOwner && m_pOwner->IsInfoWindowOpen()) {
        const int line = LineAtPoint(point);
        if (line >= 0) m_pOwner->ShowLineInInfoWindow(this, line);
    }
}

void CScriptOperationList::OnRButtonDown(UINT, CPoint point) {
    const int line = LineAtPoint(point);
    if (line < 0) return;
    // The base handler is not called, so the clicked line is made the sole selection by hand and
    // given the caret.
    SetSel(-1, FALSE);
    SetSel(line, TRUE);
    SetCaretIndex(line);
    // Must run before the menu is built, since the flag decides whether the toggle entry is
    // grayed.
    CheckToggle();
    if (m_pOwner && m_pOwner->IsInfoWindowOpen()) m_pOwner->ShowLineInInfoWindow(this, line);
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING | (m_bCanToggle ? 0u : MF_GRAYED), ID_CM_TOGGLE,
                    LoadLibraryString(IDS_CM_CONTEXT_TOGGLE));
    const BOOL infoOpen = m_pOwner && m_pOwner->IsInfoWindowOpen();
    menu.AppendMenu(MF_STRING | (infoOpen ? MF_CHECKED : 0u), ID_CM_INFO,
                    LoadLibraryString(IDS_CM_CONTEXT_INFO));
    CPoint screen = point;
    ClientToScreen(&screen);
    // The menu needs screen coordinates. With this list as the owner window, the chosen command
    // arrives at its own message map.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CScriptOperationList::OnLButtonDblClk(UINT nFlags, CPoint point) {
    CNameTipListBox::OnLButtonDblClk(nFlags, point);
    OnToggle();
}

void CScriptOperationList::OnSetFocus(CWnd* pOldWnd) {
    CNameTipListBox::OnSetFocus(pOldWnd);
    if (m_pOwner) m_pOwner->ListActivated(this);
}

void CScriptOperationList::OnKillFocus(CWnd* pNewWnd) {
    CNameTipListBox::OnKillFocus(pNewWnd);
    if (!m_pOwner) return;
    // A window inside the same view keeps the highlight.
    CWnd* view = GetParent();
    // pNewWnd is null when no window of the program is known to take the focus; the list is then
    // deactivated.
    if (pNewWnd && view && (pNewWnd == view || view->IsChild(pNewWnd))) return;
    m_pOwner->ListDeactivated(this);
}

BOOL CScriptOperationList::OnSelChange() {
    // Mirrors a single selection onto the same line of the opposite list, where the partner
    // stands. A filler line there leaves the opposite selection as it was.
    if (m_pOpposite && m_pOwner && GetSelCount() == 1 && m_pOwner->IsActivatedList(this)) {
        int line = -1;
        GetSelItems(1, &line);
        if (line >= 0 && m_pOpposite->ItemAt(line)) {
            m_pOpposite->SetSel(-1, FALSE);
            m_pOpposite->SetSel(line, TRUE);
            m_pOpposite->CheckToggle();
        }
    }
    CheckToggle();
    ShowTipForSelection();
    return FALSE; // the parent hears it too
}
