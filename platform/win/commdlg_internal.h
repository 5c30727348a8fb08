// What the common dialogs (commdlg.h) share: the thread's extended error, standard templates
// built in memory, finding the caller's custom template, running the dialog modally under its
// template's name, and the hook that sees each message first.
#pragma once

#include <string>
#include <vector>

#include "platform/win/commdlg.h"

namespace platform::cdlg {

// Sets the error that CommDlgExtendedError reports in this thread.
void SetError(DWORD error);

// The checks every dialog call makes of its record before anything else: clears the error, then
// refuses a missing record (CDERR_INITIALIZATION), one of another size (CDERR_STRUCTSIZE) and a
// hook asked for but not given (CDERR_NOHOOK), setting the error. True when the record may be used.
template <typename Record> bool AcceptRecord(const Record* record, bool hookMissing) {
    SetError(0);
    if (!record) {
        SetError(CDERR_INITIALIZATION);
        return false;
    }
    if (record->lStructSize != sizeof(Record)) {
        SetError(CDERR_STRUCTSIZE);
        return false;
    }
    if (hookMissing) {
        SetError(CDERR_NOHOOK);
        return false;
    }
    return true;
}

// A DIALOG template in memory, in dialog units: the dialog, then its controls in tab order.
class TemplateBuilder {
  public:
    TemplateBuilder(DWORD style, short x, short y, short cx, short cy, const char* title);
    // Classes by their template ordinals.
    enum Class : WORD {
        kButton = 0x80,
        kEdit = 0x81,
        kStatic = 0x82,
        kListBox = 0x83,
        kComboBox = 0x85
    };
    void Add(Class cls, const char* text, int id, DWORD style, short x, short y, short cx,
             short cy);
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

  private:
    void Text(const char* text);
    void Long(DWORD value);
    std::vector<WORD> words_;
    size_t countAt_ = 0;
    WORD count_ = 0;
};

// Where a dialog's template comes from: the caller's (a resource of `instance` named `name`, or
// the global block `handle`) or the standard one.
struct TemplateChoice {
    bool custom = false;
    bool byHandle = false;
    HINSTANCE instance = nullptr;
    LPCSTR name = nullptr;
    HGLOBAL handle = nullptr;
};

// The part of every common dialog's state that the shared code works with. The dialog's own
// state derives from it.
struct DialogBase {
    LPOFNHOOKPROC hook = nullptr; // every hook has this signature
    LPARAM record = 0;            // the caller's record, handed to the hook
    LPCSTR desk = nullptr;        // the template name the desk sees
    bool started = false;         // the hook has had WM_INITDIALOG
    virtual ~DialogBase() = default;
};

// Runs the dialog modally with `state` as its WM_INITDIALOG parameter: from the caller's
// template when `choice` says so, else from `standard`. -1 when it cannot be built (the error
// set); otherwise the EndDialog result.
INT_PTR Run(HWND owner, const TemplateChoice& choice, const TemplateBuilder& standard, WORD ordinal,
            DLGPROC proc, DialogBase* state);

// WM_INITDIALOG, first: the dialog finds its state from now on (the hook does not see messages
// yet).
void Attach(HWND dialog, DialogBase* state);
// WM_INITDIALOG, after the dialog initialised itself: names the dialog for the desk and lets the
// hook decide the focus; from now on the hook sees every message first.
INT_PTR BeginDialog(HWND dialog, DialogBase* state, WPARAM focus);
// The state Attach remembered; nullptr before it (and for another kind of dialog).
DialogBase* BaseOf(HWND dialog);
template <typename T> T* StateOf(HWND dialog) {
    return dynamic_cast<T*>(BaseOf(dialog));
}
// True when the hook took the message (the dialog then returns TRUE and does nothing itself).
bool HookTakes(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Asks the hook with a registered message; its nonzero answer.
bool HookRefuses(HWND dialog, UINT message);
// Before the dialog is destroyed.
void EndState(HWND dialog);

// A message box owned by the dialog and captioned with its title.
int Ask(HWND dialog, const std::string& text, UINT type);
std::string ItemText(HWND dialog, int id);
// Hides a control (when the template has it).
void HideItem(HWND dialog, int id);
// Copies `text` into a caller's buffer of `size` bytes, cut to fit and terminated.
void CopyBounded(LPSTR buffer, size_t size, const std::string& text);
// Case-insensitive comparison in code page 1252.
bool SameText(const std::string& a, const std::string& b);

} // namespace platform::cdlg
