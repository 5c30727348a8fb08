// The helpers of the wizard's dialogs.
#include "pbwizard/dialog_support.h"

#include <vector>

#include "pbwizard/library_texts.h"
#include "pbwizard/resource_ids.h"

namespace pbwizard {

namespace {

// Gives the wizard's dialogs shared window, text and list-box helpers. The list functions talk to
// the controls by message, and those that ask for a selection expect multiple-selection list
// boxes. UpdateTransferButtons derives the button states afresh from both lists, so it has to be
// called after each move or selection change. ShowSelectedName changes selections but leaves the
// buttons to its caller.
bool HasItems(HWND list) {
    return SendMessageA(list, LB_GETCOUNT, 0, 0) > 0;
}

bool HasSelection(HWND list) {
    // A single-selection list box answers LB_ERR, which is -1 and counts as no selection.
    return SendMessageA(list, LB_GETSELCOUNT, 0, 0) > 0;
}

void Enable(CWnd* dialog, int id, bool enable) {
    if (HWND control = ::GetDlgItem(dialog->GetSafeHwnd(), id)) ::EnableWindow(control, enable);
}

CString ItemText(HWND list, int index) {
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0) return CString();
    // LB_GETTEXTLEN does not count the terminating null, hence the extra byte. An error and an
    // empty text have both returned as an empty string by now.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    return CString(text.data());
}

} // namespace

CPoint DesktopCentre(CWnd* window) {
    CRect own;
    window->GetWindowRect(&own);
    RECT desktop{};
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    // A 400 by 300 window on a 1024 by 768 desktop goes to (312, 234); a window larger than the
    // desktop gets negative coordinates.
    return CPoint((desktop.right - desktop.left - own.Width()) / 2,
                  (desktop.bottom - desktop.top - own.Height()) / 2);
}

void MoveWindowTo(CWnd* window, CPoint topLeft) {
    CRect own;
    window->GetWindowRect(&own);
    window->MoveWindow(topLeft.x, topLeft.y, own.Width(), own.Height(), TRUE);
}

CRect ScreenRect(CWnd* window) {
    CRect rect;
    window->GetWindowRect(&rect);
    return rect;
}

CString OverwriteQuestion(const CString& name, const CString& library) {
    const CString format = LibraryText(IDS_OVERWRITE_QUESTION);
    LPCTSTR arguments[] = {name, library};
    CString text;
    // %1 in the format becomes the name and %2 the library.
    AfxFormatStrings(text, format, arguments, 2);
    return text;
}

bool DispatchPendingMessages() {
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessageA has taken WM_QUIT out of the queue, so it is posted again with its exit
        // code for the outer message loop to end on.
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    return true;
}

void UpdateTransferButtons(CWnd* dialog, int availableId, int selectedId) {
    const HWND available = ::GetDlgItem(dialog->GetSafeHwnd(), availableId);
    const HWND selected = ::GetDlgItem(dialog->GetSafeHwnd(), selectedId);
    const bool anySelected = HasItems(selected);
    Enable(dialog, IDOK, anySelected);
    Enable(dialog, IDC_DW_REMOVE_ALL, anySelected);
    Enable(dialog, IDC_DW_REMOVE, anySelected && HasSelection(selected));
    const bool anyAvailable = HasItems(available);
    Enable(dialog, IDC_DW_ADD_ALL, anyAvailable);
    Enable(dialog, IDC_DW_ADD, anyAvailable && HasSelection(available));
}

void ShowSelectedName(CWnd* dialog, int changedId, int otherId, int nameId) {
    const HWND changed = ::GetDlgItem(dialog->GetSafeHwnd(), changedId);
    const LRESULT count = SendMessageA(changed, LB_GETSELCOUNT, 0, 0);
    if (count > 0) {
        std::vector<int> items(static_cast<size_t>(count));
        const LRESULT got = SendMessageA(changed, LB_GETSELITEMS, static_cast<WPARAM>(count),
                                         reinterpret_cast<LPARAM>(items.data()));
        int highest = -1;
        // If LB_GETSELITEMS fails, got is -1, the loop does not run and the name line keeps its
        // text.
        for (LRESULT i = 0; i < got; ++i)
            if (items[static_cast<size_t>(i)] > highest) highest = items[static_cast<size_t>(i)];
        if (highest >= 0) dialog->SetDlgItemText(nameId, ItemText(changed, highest));
    }
    // LB_SETSEL sends no LBN_SELCHANGE, so clearing the other list does not run that list's
    // handler, which would clear this one in turn.
    SendMessageA(::GetDlgItem(dialog->GetSafeHwnd(), otherId), LB_SETSEL, FALSE,
                 static_cast<LPARAM>(-1));
}

CStringList* ListTexts(HWND listBox, CStringList* texts) {
    texts->RemoveAll();
    const int count = static_cast<int>(SendMessageA(listBox, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        texts->AddTail(ItemText(listBox, i));
    return texts;
}

} // namespace pbwizard
