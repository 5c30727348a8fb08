// The shared part of the common dialogs: the extended error, standard templates in memory, the
// caller's templates, the modal run and the hook.
#include <algorithm>
#include <cstring>

#include "platform/win/codepage.h"
#include "platform/win/commdlg_internal.h"
#include "platform/win/globalmem.h"
#include "platform/win/resource.h"
#include "platform/win/window.h"

namespace platform::cdlg {
namespace {

thread_local DWORD lastError = 0;

// The window property under which a dialog keeps its state.
constexpr const char* kStateProperty = "platform.commdlg.state";

} // namespace

void SetError(DWORD error) {
    lastError = error;
}

// ---- Templates ------------------------------------------------------------------------------

TemplateBuilder::TemplateBuilder(DWORD style, short x, short y, short cx, short cy,
                                 const char* title) {
    Long(style | DS_SETFONT);
    Long(0); // extended style
    countAt_ = words_.size();
    words_.push_back(0);
    for (short v : {x, y, cx, cy})
        words_.push_back(static_cast<WORD>(v));
    words_.push_back(0); // no menu
    words_.push_back(0); // the dialog class
    Text(title);
    words_.push_back(8);
    Text("MS Sans Serif");
}

void TemplateBuilder::Long(DWORD value) {
    words_.push_back(static_cast<WORD>(value & 0xFFFF));
    words_.push_back(static_cast<WORD>(value >> 16));
}

void TemplateBuilder::Text(const char* text) {
    for (const char* p = text; *p; ++p)
        words_.push_back(static_cast<WORD>(Cp1252ToUtf16(static_cast<unsigned char>(*p))));
    words_.push_back(0);
}

void TemplateBuilder::Add(Class cls, const char* text, int id, DWORD style, short x, short y,
                          short cx, short cy) {
    if (words_.size() % 2) words_.push_back(0); // items start on a DWORD boundary
    Long(style | WS_CHILD);
    Long(0);
    for (short v : {x, y, cx, cy})
        words_.push_back(static_cast<WORD>(v));
    words_.push_back(static_cast<WORD>(id));
    words_.push_back(0xFFFF);
    words_.push_back(cls);
    Text(text);
    words_.push_back(0); // no creation data
    words_[countAt_] = ++count_;
}

// ---- Running --------------------------------------------------------------------------------

INT_PTR Run(HWND owner, const TemplateChoice& choice, const TemplateBuilder& standard, WORD ordinal,
            DLGPROC proc, DialogBase* state) {
    SetError(0);
    if (owner && !IsWindow(owner)) {
        SetError(CDERR_DIALOGFAILURE);
        return -1;
    }
    const DLGTEMPLATE* dialogTemplate = standard.Get();
    HINSTANCE instance = nullptr;
    HGLOBAL locked = nullptr;
    state->desk = MAKEINTRESOURCE(ordinal);
    if (choice.custom && choice.byHandle) {
        dialogTemplate = static_cast<const DLGTEMPLATE*>(GlobalLock(choice.handle));
        if (!dialogTemplate) {
            SetError(CDERR_LOCKRESFAILURE);
            return -1;
        }
        locked = choice.handle;
        instance = choice.instance;
        state->desk = nullptr;
    } else if (choice.custom) {
        if (!choice.instance) {
            SetError(CDERR_NOHINSTANCE);
            return -1;
        }
        if (!choice.name) {
            SetError(CDERR_NOTEMPLATE);
            return -1;
        }
        const HRSRC found = FindResourceA(choice.instance, choice.name, RT_DIALOG);
        if (!found) {
            SetError(CDERR_FINDRESFAILURE);
            return -1;
        }
        const HGLOBAL loaded = LoadResource(choice.instance, found);
        if (!loaded) {
            SetError(CDERR_LOADRESFAILURE);
            return -1;
        }
        dialogTemplate = static_cast<const DLGTEMPLATE*>(LockResource(loaded));
        if (!dialogTemplate) {
            SetError(CDERR_LOCKRESFAILURE);
            return -1;
        }
        instance = choice.instance;
        state->desk = choice.name;
    }
    const INT_PTR result = DialogBoxIndirectParamA(instance, dialogTemplate, owner, proc,
                                                   reinterpret_cast<LPARAM>(state));
    if (locked) GlobalUnlock(locked);
    if (result == -1) SetError(CDERR_DIALOGFAILURE);
    return result;
}

void Attach(HWND dialog, DialogBase* state) {
    SetPropA(dialog, kStateProperty, state);
}

INT_PTR BeginDialog(HWND dialog, DialogBase* state, WPARAM focus) {
    Attach(dialog, state);
    platform::SetDialogTemplateName(dialog, state->desk);
    state->started = true;
    if (state->hook)
        return static_cast<INT_PTR>(state->hook(dialog, WM_INITDIALOG, focus, state->record));
    return TRUE;
}

DialogBase* BaseOf(HWND dialog) {
    return static_cast<DialogBase*>(GetPropA(dialog, kStateProperty));
}

bool HookTakes(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogBase* state = BaseOf(dialog);
    return state && state->started && state->hook &&
           state->hook(dialog, message, wParam, lParam) != 0;
}

bool HookRefuses(HWND dialog, UINT message) {
    DialogBase* state = BaseOf(dialog);
    return state && state->hook && state->hook(dialog, message, 0, state->record) != 0;
}

void EndState(HWND dialog) {
    RemovePropA(dialog, kStateProperty);
}

// ---- Small services -------------------------------------------------------------------------

int Ask(HWND dialog, const std::string& text, UINT type) {
    return MessageBoxA(dialog, text.c_str(), ItemText(dialog, 0).c_str(), type);
}

std::string ItemText(HWND dialog, int id) {
    const HWND item = id ? GetDlgItem(dialog, id) : dialog;
    if (!item) return {};
    const int length = GetWindowTextLengthA(item);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int n = GetWindowTextA(item, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(n, 0)));
    return text;
}

void HideItem(HWND dialog, int id) {
    if (const HWND item = GetDlgItem(dialog, id)) ShowWindow(item, SW_HIDE);
}

void CopyBounded(LPSTR buffer, size_t size, const std::string& text) {
    if (!buffer || size == 0) return;
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToLower1252(static_cast<unsigned char>(a[i])) !=
            ToLower1252(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace platform::cdlg

extern "C" DWORD CommDlgExtendedError() {
    return platform::cdlg::lastError;
}
