// The library of the moveable edit control: its state, the registration of its three window
// classes and its message when it loads (a failed registration fails the load), their removal
// when it unloads, the small exports and the export table.
#include <cstring>
#include <iterator>

#include "hostaddons/moveedit/library_state.h"
#include "hostaddons/moveedit/moveedit.h"
#include "platform/win/nls.h"

namespace moveedit {

LibraryState& State() {
    static LibraryState state; // one per module: the twin keeps its own
    return state;
}

HWND PopupOf(HWND control) {
    const HWND popup = reinterpret_cast<HWND>(
        static_cast<uintptr_t>(static_cast<DWORD>(GetWindowLongA(control, kPopup))));
    return IsWindow(popup) ? popup : nullptr;
}

HWND EditOf(HWND popup) {
    return popup ? GetDlgItem(popup, KADMOEDITCTRL_EDIT_ID) : nullptr;
}

bool IsControl(HWND hwnd) {
    char name[64] = {};
    if (!GetClassNameA(hwnd, name, sizeof name)) return false;
    return lstrcmpiA(name, KADMOEDITCTRL_CLASS) == 0;
}

DWORD RegionOf(HWND control) {
    return static_cast<DWORD>(GetWindowLongA(control, kRegion));
}

DWORD StoreRegion(HWND control, DWORD region) {
    ++State().regionWrites;
    return static_cast<DWORD>(SetWindowLongA(control, kRegion, static_cast<LONG>(region)));
}

namespace {

bool RegisterClasses() {
    LibraryState& s = State();
    const HMODULE self = platform::ThisModule();
    WNDCLASSA control{};
    control.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    control.lpfnWndProc = KadmoEditCtrlWndProc;
    control.cbWndExtra = kControlExtra;
    control.hInstance = self;
    control.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    control.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    control.lpszClassName = KADMOEDITCTRL_CLASS;
    if (!RegisterClassA(&control)) return false;

    WNDCLASSA popup{};
    popup.style = CS_HREDRAW | CS_VREDRAW;
    popup.lpfnWndProc = KadmoEditCtrlDlgProc;
    popup.cbWndExtra = kPopupExtra;
    popup.hInstance = self;
    popup.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    popup.lpszClassName = KADMOEDITCTRL_DLG_CLASS;
    if (!RegisterClassA(&popup)) return false;

    // The edit is the system edit with a procedure of ours in front of it.
    WNDCLASSA edit{};
    if (!GetClassInfoA(nullptr, "edit", &edit)) return false;
    s.systemEdit = edit.lpfnWndProc;
    edit.lpfnWndProc = MultilineEditWndProc;
    edit.hInstance = self;
    edit.lpszClassName = KADMOEDITCTRL_EDIT_CLASS;
    edit.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
    if (!RegisterClassA(&edit)) return false;

    s.focusMessage = RegisterWindowMessageA("KadmoEditCtrl20_PrivateSetFocusMessage");
    return s.focusMessage != 0;
}

void UnregisterClasses() {
    const HMODULE self = platform::ThisModule();
    UnregisterClassA(KADMOEDITCTRL_EDIT_CLASS, self);
    UnregisterClassA(KADMOEDITCTRL_DLG_CLASS, self);
    UnregisterClassA(KADMOEDITCTRL_CLASS, self);
}

struct Classes {
    Classes() {
        if (!RegisterClasses()) {
            UnregisterClasses();
            platform::FailModuleStart(platform::ThisModule());
        }
    }
    ~Classes() { UnregisterClasses(); }
    Classes(const Classes&) = delete;
    Classes& operator=(const Classes&) = delete;
};

const Classes classes;

} // namespace
} // namespace moveedit

using namespace moveedit;

MOVEEDIT_API DWORD WINAPI editctrl_Version(void) {
    return 241;
}

MOVEEDIT_API HMODULE WINAPI editctrl_set_rc_handle(HMODULE resourcePack) {
    State().resourcePack = resourcePack;
    return resourcePack;
}

MOVEEDIT_API UINT WINAPI KadmoEditCtrl_SetFocusMsg(void) {
    return State().focusMessage;
}

MOVEEDIT_API DWORD WINAPI KadmoEditCtrl_SetEditRgn(HWND control, DWORD region) {
    if (!IsControl(control)) return 0;
    return StoreRegion(control, region);
}

MOVEEDIT_API void WINAPI KadmoEditCtrl_SetCaption(HWND control, LPCSTR text) {
    if (!IsControl(control)) return;
    if (const HWND popup = PopupOf(control)) SetWindowTextA(popup, text ? text : "");
}

MOVEEDIT_API HWND WINAPI KadmoEditCtrl_hDlg(HWND control) {
    return IsControl(control) ? PopupOf(control) : nullptr;
}

MOVEEDIT_API HWND WINAPI KadmoEditCtrl_GetEdit(HWND popup) {
    const HWND control = reinterpret_cast<HWND>(
        static_cast<uintptr_t>(static_cast<DWORD>(GetWindowLongA(popup, kOwnerControl))));
    return IsWindow(control) ? control : nullptr;
}

namespace {

#define MOVEEDIT_EXPORT(name)                                                                      \
    { 0, #name, reinterpret_cast<FARPROC>(&name) }
const platform::ModuleExport kExports[] = {
    MOVEEDIT_EXPORT(editctrl_Version),          MOVEEDIT_EXPORT(editctrl_set_rc_handle),
    MOVEEDIT_EXPORT(KadmoEditCtrl_SetFocusMsg), MOVEEDIT_EXPORT(KadmoEditCtrl_SetEditRgn),
    MOVEEDIT_EXPORT(KadmoEditCtrl_SetCaption),  MOVEEDIT_EXPORT(KadmoEditCtrl_hDlg),
    MOVEEDIT_EXPORT(KadmoEditCtrl_GetEdit),     MOVEEDIT_EXPORT(KADMOEDITCTRLMoveProc),
    MOVEEDIT_EXPORT(KADMOEDITCTRLShowProc),     MOVEEDIT_EXPORT(KadmoEditCtrlWndProc),
    MOVEEDIT_EXPORT(KadmoEditCtrlDlgProc),      MOVEEDIT_EXPORT(KADMOEDITCTRLDlgWndProc),
    MOVEEDIT_EXPORT(MultilineEditWndProc),
};
#undef MOVEEDIT_EXPORT

const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
