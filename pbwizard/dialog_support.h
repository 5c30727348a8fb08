// What the wizard's dialogs share: centring on the desktop, the overwrite question's text, the
// message pump of a long run, and the buttons and name line of the two list-transfer dialogs.
#pragma once

#include "platform/mfc/mfc.h"

namespace pbwizard {

// The top-left corner that centres the window on the desktop (halves rounded toward zero).
CPoint DesktopCentre(CWnd* window);
// Moves the window's top-left corner there, keeping its size, with repaint.
void MoveWindowTo(CWnd* window, CPoint topLeft);
// The window's screen rectangle.
CRect ScreenRect(CWnd* window);
// "A DataWindow called <name> already exists in <library>. Overwrite?"
CString OverwriteQuestion(const CString& name, const CString& library);
// Takes every message waiting for the thread and dispatches it, so that the user's clicks reach
// the windows during a long run: false when the program is being quit.
bool DispatchPendingMessages();
// The buttons of a list-transfer dialog: Finish, "<<" and "<" follow the selected list, ">>"
// and ">" the available one; a single-item arrow needs a selected item in its source.
void UpdateTransferButtons(CWnd* dialog, int availableId, int selectedId);
// After a selection change in one list: shows the text of its selected item with the highest
// index in the name line and deselects every item of the other list.
void ShowSelectedName(CWnd* dialog, int changedId, int otherId, int nameId);
// The list box's item texts, in order.
CStringList* ListTexts(HWND listBox, CStringList* texts);

} // namespace pbwizard
