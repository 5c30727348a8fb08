// The moveable edit control driven through the desk: the popup and its wrapping, the editable
// region while typing, deleting, cutting and pasting, read-only texts, the notifications the host
// hears, the popup's system menu, and long texts against the 16-bit region positions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hostaddons/moveedit/moveedit.h"
#include "platform/desk/desk.h"
#include "platform/win/clock.h"
#include "platform/win/nls.h"

namespace {

constexpr int kControlId = 77;

struct Command {
    int id;
    int code;
    HWND from;
};

std::vector<Command> g_commands;
UINT g_focusMessages = 0;

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        g_commands.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A control sends itself the focus message: the subclass counts it.
WNDPROC g_controlProc = nullptr;
LRESULT CALLBACK CountingControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == KadmoEditCtrl_SetFocusMsg()) ++g_focusMessages;
    return CallWindowProcA(g_controlProc, hwnd, message, wParam, lParam);
}

void RegisterHostClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MoveEditHost";
    ASSERT_TRUE(RegisterClassA(&wc));
    // A host whose 16-bit word at offset 30 of its extra bytes silences focus notifications.
    wc.cbWndExtra = 32;
    wc.lpszClassName = "QuietHost";
    ASSERT_TRUE(RegisterClassA(&wc));
}

class MoveEdit : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        platform::clock::Pin(1'000'000'000'000);
        RegisterHostClasses();
        g_commands.clear();
        g_focusMessages = 0;
        editctrl_set_rc_handle(GetModuleHandleA(nullptr));
        MakeHost("MoveEditHost");
    }
    void TearDown() override {
        if (IsWindow(host)) DestroyWindow(host);
        desk::Pump();
        desk::Reset();
        desk::SetQuiet(false);
        platform::clock::Unpin();
    }

    void MakeHost(const char* cls) {
        if (IsWindow(host)) DestroyWindow(host);
        host = CreateWindowExA(0, cls, "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 500, 400,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(host, nullptr);
    }

    HWND MakeControl(DWORD style = 0, const char* caption = "Notes") {
        HWND c = CreateWindowExA(0, KADMOEDITCTRL_CLASS, caption, WS_CHILD | WS_VISIBLE | style, 20,
                                 30, 200, 120, host,
                                 reinterpret_cast<HMENU>(static_cast<uintptr_t>(kControlId)),
                                 GetModuleHandleA(nullptr), nullptr);
        EXPECT_NE(c, nullptr);
        desk::Pump();
        return c;
    }

    static HWND EditOf(HWND control) {
        return GetDlgItem(KadmoEditCtrl_hDlg(control), KADMOEDITCTRL_EDIT_ID);
    }
    static std::string Text(HWND control) {
        char buffer[512] = {};
        SendMessageA(control, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    // The whole text, as the edit holds it whatever the region.
    static std::string WholeText(HWND control) {
        const HWND edit = EditOf(control);
        std::string text(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
        CallWindowProcA(DefaultEditProc(), edit, WM_GETTEXT, text.size(),
                        reinterpret_cast<LPARAM>(text.data()));
        text.resize(text.size() - 1);
        return text;
    }
    static WNDPROC DefaultEditProc() {
        WNDCLASSA wc{};
        GetClassInfoA(nullptr, "edit", &wc);
        return wc.lpfnWndProc;
    }
    static void Region(HWND control, WORD start, WORD end) {
        KadmoEditCtrl_SetEditRgn(control, MAKELONG(start, end));
    }
    static DWORD RegionNow(HWND control) {
        const DWORD r = KadmoEditCtrl_SetEditRgn(control, 0);
        KadmoEditCtrl_SetEditRgn(control, r);
        return r;
    }
    // Puts the caret (or a selection) in the popup's edit, which then has the focus.
    static void Caret(HWND control, int start, int end = -1) {
        const HWND edit = EditOf(control);
        SetFocus(edit);
        SendMessageA(control, EM_SETSEL, static_cast<WPARAM>(start),
                     static_cast<LPARAM>(end < 0 ? start : end));
        desk::Pump();
    }
    static void SetClipboardText(const char* text) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(const_cast<char*>(text)));
        CloseClipboard();
    }
    static std::string ClipboardText() {
        if (!OpenClipboard(nullptr)) return {};
        const char* t = static_cast<const char*>(GetClipboardData(CF_TEXT));
        std::string out = t ? t : "";
        CloseClipboard();
        return out;
    }

    HWND host = nullptr;
};

TEST_F(MoveEdit, TheLibraryAnswersItsVersionAndItsExportsByName) {
    EXPECT_EQ(editctrl_Version(), 241u);
    const HMODULE lib = GetModuleHandleA("moveedit");
    ASSERT_NE(lib, nullptr);
    for (const char* name :
         {"editctrl_Version", "editctrl_set_rc_handle", "KadmoEditCtrl_SetFocusMsg",
          "KadmoEditCtrl_SetEditRgn", "KadmoEditCtrl_SetCaption", "KadmoEditCtrl_hDlg",
          "KadmoEditCtrl_GetEdit", "KADMOEDITCTRLMoveProc", "KADMOEDITCTRLShowProc",
          "KadmoEditCtrlWndProc", "KadmoEditCtrlDlgProc", "KADMOEDITCTRLDlgWndProc",
          "MultilineEditWndProc"})
        EXPECT_NE(GetProcAddress(lib, name), nullptr) << name;
    EXPECT_EQ(KadmoEditCtrl_SetFocusMsg(),
              RegisterWindowMessageA("KadmoEditCtrl20_PrivateSetFocusMessage"));
    EXPECT_EQ(editctrl_set_rc_handle(nullptr), nullptr);
}

TEST_F(MoveEdit, ATwinCannotRegisterTheGlobalClassAgainAndDoesNotLoad) {
    // The control's class is global and already belongs to the loaded library.
    EXPECT_EQ(LoadLibraryA("moveedit_alt"), nullptr);
    EXPECT_EQ(GetModuleHandleA("moveedit_alt"), nullptr);
    // Every class stays with the library that registered them, and controls can still be made.
    WNDCLASSA wc{};
    EXPECT_TRUE(GetClassInfoA(GetModuleHandleA("moveedit"), KADMOEDITCTRL_DLG_CLASS, &wc));
    ASSERT_TRUE(GetClassInfoA(nullptr, KADMOEDITCTRL_CLASS, &wc));
    EXPECT_EQ(wc.hInstance, GetModuleHandleA("moveedit"));
    const HWND c = MakeControl();
    EXPECT_NE(KadmoEditCtrl_hDlg(c), nullptr);
}

TEST_F(MoveEdit, ThePopupFloatsOverTheControlWithItsCaptionAndWrapsUnlessScrolling) {
    const HWND wrapping = MakeControl(0, "Definition");
    const HWND popup = KadmoEditCtrl_hDlg(wrapping);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(KadmoEditCtrl_GetEdit(popup), wrapping);
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_EQ(GetWindow(popup, GW_OWNER), host);
    char caption[64] = {};
    GetWindowTextA(popup, caption, sizeof caption);
    EXPECT_STREQ(caption, "Definition");
    KadmoEditCtrl_SetCaption(wrapping, nullptr);
    GetWindowTextA(popup, caption, sizeof caption);
    EXPECT_STREQ(caption, "");

    // The popup's client area starts where the control does, and has the control's size.
    POINT controlAt{0, 0}, popupAt{0, 0};
    ClientToScreen(wrapping, &controlAt);
    ClientToScreen(popup, &popupAt);
    EXPECT_EQ(popupAt.x, controlAt.x);
    EXPECT_EQ(popupAt.y, controlAt.y);
    RECT r;
    GetWindowRect(popup, &r);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 120);
    // The edit fills the popup.
    RECT client, edit;
    GetClientRect(popup, &client);
    GetWindowRect(EditOf(wrapping), &edit);
    EXPECT_EQ(edit.right - edit.left, client.right);
    EXPECT_EQ(edit.bottom - edit.top, client.bottom);

    const DWORD wrapStyle = static_cast<DWORD>(GetWindowLongA(EditOf(wrapping), GWL_STYLE));
    EXPECT_FALSE(wrapStyle & WS_HSCROLL);
    EXPECT_FALSE(wrapStyle & ES_AUTOHSCROLL);
    EXPECT_TRUE(wrapStyle & WS_VSCROLL);

    const HWND scrolling = MakeControl(WS_HSCROLL);
    const DWORD scrollStyle = static_cast<DWORD>(GetWindowLongA(EditOf(scrolling), GWL_STYLE));
    EXPECT_TRUE(scrollStyle & WS_HSCROLL);
    EXPECT_TRUE(scrollStyle & ES_AUTOHSCROLL);
    // The control itself shows no horizontal bar: its client area is its whole window.
    EXPECT_FALSE(GetWindowLongA(scrolling, GWL_STYLE) & WS_HSCROLL);
    RECT cr;
    GetClientRect(scrolling, &cr);
    EXPECT_EQ(cr.bottom, 120);

    // A long line wraps in the one and not in the other.
    const std::string line(60, 'w');
    const std::string words = "one two three four five six seven eight nine ten eleven twelve "
                              "thirteen fourteen fifteen sixteen";
    SetWindowTextA(wrapping, words.c_str());
    SetWindowTextA(scrolling, words.c_str());
    EXPECT_GT(SendMessageA(wrapping, EM_GETLINECOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(scrolling, EM_GETLINECOUNT, 0, 0), 1);

    // Destroying the control takes the popup with it.
    DestroyWindow(wrapping);
    EXPECT_FALSE(IsWindow(popup));
}

TEST_F(MoveEdit, TypingAndBackspaceStayInsideTheRegionWhoseEndFollowsTheText) {
    const HWND c = MakeControl();
    SetWindowTextA(c, "0123456789abcdef");
    Region(c, 5, 10);

    Caret(c, 3);
    desk::TypeChars("x");
    EXPECT_EQ(WholeText(c), "0123456789abcdef");
    EXPECT_EQ(RegionNow(c), MAKELONG(5, 10));

    Caret(c, 7);
    desk::TypeChars("y");
    EXPECT_EQ(WholeText(c), "0123456y789abcdef");
    EXPECT_EQ(RegionNow(c), MAKELONG(5, 11));

    // At the region's start a character goes in; Backspace and Delete do nothing.
    Caret(c, 5);
    desk::TypeChars("s");
    EXPECT_EQ(WholeText(c), "01234s56y789abcdef");
    EXPECT_EQ(RegionNow(c), MAKELONG(5, 12));
    Caret(c, 5);
    desk::PressKey(VK_BACK);
    desk::PressKey(VK_DELETE);
    EXPECT_EQ(WholeText(c), "01234s56y789abcdef");

    // Delete at the region's end would take the first character after it: refused.
    Caret(c, 12);
    desk::PressKey(VK_DELETE);
    EXPECT_EQ(WholeText(c), "01234s56y789abcdef");
    EXPECT_EQ(RegionNow(c), MAKELONG(5, 12));

    // Enter inside the region breaks the line and moves the end by two.
    Caret(c, 6);
    desk::PressKey(VK_RETURN);
    EXPECT_EQ(WholeText(c), "01234s\r\n56y789abcdef");
    EXPECT_EQ(RegionNow(c), MAKELONG(5, 14));
    Caret(c, 1);
    desk::PressKey(VK_RETURN);
    EXPECT_EQ(WholeText(c), "01234s\r\n56y789abcdef");
}

TEST_F(MoveEdit, DeletingInsideTheRegionShrinksItDownToItsStart) {
    const HWND c = MakeControl();
    SetWindowTextA(c, "0123456789abcdef");
    Region(c, 5, 10);
    Caret(c, 6, 8);
    desk::PressKey(VK_DELETE);
    EXPECT_EQ(WholeText(c), "01234589abcdef");
    EXPECT_EQ(RegionNow(c), MAKELONG(5, 8));

    SetWindowTextA(c, "0123456789abcdef");
    Region(c, 5, 10);
    Caret(c, 10);
    for (int i = 0; i < 5; ++i)
        desk::PressKey(VK_BACK);
    EXPECT_EQ(WholeText(c), "01234abcdef");
    EXPECT_EQ(RegionNow(c), MAKELONG(5, 5));
    desk::PressKey(VK_BACK);
    EXPECT_EQ(WholeText(c), "01234abcdef");
    EXPECT_EQ(RegionNow(c), MAKELONG(5, 5));
}

TEST_F(MoveEdit, ReadOnlyAndNewTextsChangeTheRegion) {
    const HWND c = MakeControl();
    SetWindowTextA(c, "short text");
    EXPECT_EQ(SendMessageA(c, EM_SETREADONLY, TRUE, 0), 1);
    EXPECT_EQ(RegionNow(c), KADMOEDITCTRL_READONLY_REGION);
    for (int at : {0, 4, 10}) {
        Caret(c, at);
        desk::TypeChars("z");
        desk::PressKey(VK_BACK);
    }
    EXPECT_EQ(WholeText(c), "short text");
    // The edit itself is not read-only: only the region holds it.
    EXPECT_FALSE(GetWindowLongA(EditOf(c), GWL_STYLE) & ES_READONLY);

    SendMessageA(c, EM_SETREADONLY, FALSE, 0);
    EXPECT_EQ(RegionNow(c), 0u);
    Caret(c, 0);
    desk::TypeChars("a ");
    EXPECT_EQ(WholeText(c), "a short text");

    Region(c, 2, 4);
    SetWindowTextA(c, "replaced");
    EXPECT_EQ(RegionNow(c), 0u);
    EXPECT_EQ(Text(c), "replaced");
}

TEST_F(MoveEdit, GetTextGivesTheRegionsTextCutToTheBuffer) {
    const HWND c = MakeControl();
    SetWindowTextA(c, "abcdefg");
    Region(c, 2, 5);
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    const LRESULT n = SendMessageA(c, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    EXPECT_STREQ(buffer, "cde");
    EXPECT_EQ(n, 7); // the count the edit gave for the whole text

    // A buffer shorter than the region takes what fits, and nothing beyond it is written.
    char small[6];
    std::memset(small, '#', sizeof small);
    // Not longer than the region's start: the buffer keeps the text as the edit copied it.
    SendMessageA(c, WM_GETTEXT, 2, reinterpret_cast<LPARAM>(small));
    EXPECT_STREQ(small, "a");
    SendMessageA(c, WM_GETTEXT, 3, reinterpret_cast<LPARAM>(small));
    EXPECT_STREQ(small, "cd");
    SendMessageA(c, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(small));
    EXPECT_STREQ(small, "cde");
    EXPECT_EQ(small[4], '#');
    Region(c, 2, 30); // an end beyond the text ends with the text
    SendMessageA(c, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    EXPECT_STREQ(buffer, "cdefg");
}

TEST_F(MoveEdit, CutAndPasteHappenFromTheKeysOrTheSystemMenuButNotFromOtherWindows) {
    const HWND c = MakeControl();
    SetWindowTextA(c, "0123456789");
    Region(c, 2, 8);

    // Ctrl+X cuts the selection inside the region when the key is released.
    Caret(c, 3, 5);
    desk::PressKey('X', desk::kControl);
    EXPECT_EQ(WholeText(c), "01256789");
    EXPECT_EQ(ClipboardText(), "34");
    EXPECT_EQ(RegionNow(c), MAKELONG(2, 6));

    // Ctrl+V pastes inside it.
    Caret(c, 2);
    desk::PressKey('V', desk::kControl);
    EXPECT_EQ(WholeText(c), "0134256789");
    EXPECT_EQ(RegionNow(c), MAKELONG(2, 8));

    // A cut or paste sent by another window is ignored; a copy is carried out.
    SendMessageA(c, EM_SETSEL, 2, 4);
    EXPECT_EQ(SendMessageA(c, WM_CUT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(c, WM_PASTE, 0, 0), 1);
    EXPECT_EQ(WholeText(c), "0134256789");
    SetClipboardText("none");
    SendMessageA(c, WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(), "34");

    // Outside the region the keys do nothing.
    Caret(c, 0, 2);
    desk::PressKey('X', desk::kControl);
    EXPECT_EQ(WholeText(c), "0134256789");

    // The system menu's Cut always cuts, even outside the region.
    const HWND popup = KadmoEditCtrl_hDlg(c);
    SendMessageA(c, EM_SETSEL, 0, 2);
    EXPECT_TRUE(desk::ChooseSystemMenuCommand(popup, KADMOEDITCTRL_CMD_CUT));
    EXPECT_EQ(WholeText(c), "34256789");
    EXPECT_EQ(ClipboardText(), "01");
    EXPECT_TRUE(desk::ChooseSystemMenuCommand(popup, KADMOEDITCTRL_CMD_UNDO));
    EXPECT_EQ(WholeText(c), "0134256789");
}

TEST_F(MoveEdit, TheSystemMenuOffersTheEditCommandsInsteadOfClose) {
    const HWND c = MakeControl();
    SetWindowTextA(c, "abc");
    const HWND popup = KadmoEditCtrl_hDlg(c);
    SendMessageA(c, EM_SETSEL, 1, 1);
    SendMessageA(c, EM_EMPTYUNDOBUFFER, 0, 0);
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    std::vector<desk::MenuItem> items = desk::SystemMenuItems(popup);
    auto find = [&](UINT id) -> const desk::MenuItem* {
        for (const auto& i : items)
            if (i.id == id && !i.separator) return &i;
        return nullptr;
    };
    EXPECT_EQ(find(SC_CLOSE), nullptr);
    ASSERT_NE(find(KADMOEDITCTRL_CMD_UNDO), nullptr);
    EXPECT_EQ(find(KADMOEDITCTRL_CMD_UNDO)->text, "&Undo\tCtrl+Z");
    EXPECT_EQ(find(KADMOEDITCTRL_CMD_CUT)->text, "Cu&t\tCtrl+X");
    EXPECT_EQ(find(KADMOEDITCTRL_CMD_COPY)->text, "&Copy\tCtrl+C");
    EXPECT_EQ(find(KADMOEDITCTRL_CMD_PASTE)->text, "&Paste\tCtrl+V");
    // The commands follow the separator Close left, with one more before Cut.
    size_t undoAt = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].id == KADMOEDITCTRL_CMD_UNDO) undoAt = i;
    ASSERT_GE(undoAt, 1u);
    EXPECT_TRUE(items[undoAt - 1].separator);
    ASSERT_LT(undoAt + 2, items.size());
    EXPECT_TRUE(items[undoAt + 1].separator);
    EXPECT_EQ(items[undoAt + 2].id, static_cast<UINT>(KADMOEDITCTRL_CMD_CUT));
    // Nothing selected, nothing to undo, nothing to paste: all four grayed.
    for (UINT id : {KADMOEDITCTRL_CMD_UNDO, KADMOEDITCTRL_CMD_CUT, KADMOEDITCTRL_CMD_COPY,
                    KADMOEDITCTRL_CMD_PASTE})
        EXPECT_TRUE(find(id)->grayed) << id;
    EXPECT_FALSE(desk::ChooseSystemMenuCommand(popup, KADMOEDITCTRL_CMD_COPY));

    SendMessageA(c, EM_SETSEL, 0, 2);
    SetClipboardText("x");
    Caret(c, 0, 2);
    desk::TypeChars("Z");
    SendMessageA(c, EM_SETSEL, 0, 1);
    items = desk::SystemMenuItems(popup);
    for (UINT id : {KADMOEDITCTRL_CMD_UNDO, KADMOEDITCTRL_CMD_CUT, KADMOEDITCTRL_CMD_COPY,
                    KADMOEDITCTRL_CMD_PASTE})
        EXPECT_FALSE(find(id)->grayed) << id;
    EXPECT_TRUE(desk::ChooseSystemMenuCommand(popup, KADMOEDITCTRL_CMD_COPY));
    EXPECT_EQ(ClipboardText(), "Z");
    SendMessageA(c, EM_SETSEL, 3, 3);
    EXPECT_TRUE(desk::ChooseSystemMenuCommand(popup, KADMOEDITCTRL_CMD_PASTE));
    EXPECT_EQ(WholeText(c), "ZcZ");
}

TEST_F(MoveEdit, MenuTextsFromThePackAreCutToThirtyOneCharacters) {
    const HMODULE pack = LoadLibraryA("moveedit_longtexts");
    ASSERT_NE(pack, nullptr);
    editctrl_set_rc_handle(pack);
    const HWND c = MakeControl();
    bool seen = false;
    for (const desk::MenuItem& item : desk::SystemMenuItems(KadmoEditCtrl_hDlg(c)))
        if (item.id == KADMOEDITCTRL_CMD_UNDO) {
            EXPECT_EQ(item.text,
                      std::string("&Undo the last change made to this text").substr(0, 31));
            seen = true;
        }
    EXPECT_TRUE(seen);
    DestroyWindow(c);
    editctrl_set_rc_handle(GetModuleHandleA(nullptr));
    FreeLibrary(pack);
}

TEST_F(MoveEdit, TheHostHearsTheEditsNotificationsAsTheControls) {
    const HWND c = MakeControl();
    g_commands.clear();
    Caret(c, 0);
    desk::TypeChars("q");
    bool change = false, setFocus = false;
    for (const Command& cmd : g_commands) {
        EXPECT_EQ(cmd.id, kControlId);
        EXPECT_EQ(cmd.from, c);
        change = change || cmd.code == EN_CHANGE;
        setFocus = setFocus || cmd.code == EN_SETFOCUS;
    }
    EXPECT_TRUE(change);
    EXPECT_TRUE(setFocus);

    // A host with a nonzero word at offset 30 hears no focus changes, but does hear the rest.
    MakeHost("QuietHost");
    SetWindowWord(host, 30, 1);
    const HWND quiet = MakeControl();
    g_commands.clear();
    Caret(quiet, 0);
    desk::TypeChars("q");
    SetFocus(host);
    desk::Pump();
    bool heardChange = false;
    for (const Command& cmd : g_commands) {
        EXPECT_NE(cmd.code, EN_SETFOCUS);
        EXPECT_NE(cmd.code, EN_KILLFOCUS);
        heardChange = heardChange || cmd.code == EN_CHANGE;
    }
    EXPECT_TRUE(heardChange);
}

TEST_F(MoveEdit, TheControlsFocusGoesToItsPopupAndTabMovesOnInTheHost) {
    const HWND c = MakeControl();
    const HWND next =
        CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, 200, 100, 20, host,
                        reinterpret_cast<HMENU>(78), GetModuleHandleA(nullptr), nullptr);
    SetWindowLongA(c, GWL_STYLE, GetWindowLongA(c, GWL_STYLE) | WS_TABSTOP);
    g_controlProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(c, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingControlProc)));
    SetFocus(next);
    SetFocus(c);
    desk::Pump();
    EXPECT_EQ(g_focusMessages, 1u);
    EXPECT_EQ(GetActiveWindow(), KadmoEditCtrl_hDlg(c));
    // A focus that comes back from the popup's edit does not activate the popup again.
    const HWND popup = KadmoEditCtrl_hDlg(c);
    SetFocus(EditOf(c));
    g_focusMessages = 0;
    SendMessageA(c, WM_SETFOCUS, reinterpret_cast<WPARAM>(EditOf(c)), 0);
    EXPECT_EQ(g_focusMessages, 1u);
    SetActiveWindow(host);
    SendMessageA(c, WM_SETFOCUS, reinterpret_cast<WPARAM>(popup), 0);
    EXPECT_EQ(GetActiveWindow(), host);
    SendMessageA(c, WM_SETFOCUS, reinterpret_cast<WPARAM>(next), 0);
    EXPECT_EQ(GetActiveWindow(), popup);

    // Tab in the edit moves to the host's next tab stop and types no tab.
    SetWindowTextA(c, "abc");
    Caret(c, 1);
    desk::PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), next);
    EXPECT_EQ(WholeText(c), "abc");
    SetWindowLongPtrA(c, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_controlProc));
}

TEST_F(MoveEdit, PopupsFollowTheHostShowHideAndComeBackFromMinimising) {
    const HWND c = MakeControl();
    const HWND popup = KadmoEditCtrl_hDlg(c);
    // The host moves: the enumeration puts every popup back at its place.
    MoveWindow(host, 150, 120, 500, 400, TRUE);
    EnumChildWindows(host, KADMOEDITCTRLMoveProc, 0);
    POINT controlAt{0, 0}, popupAt{0, 0};
    ClientToScreen(c, &controlAt);
    ClientToScreen(popup, &popupAt);
    EXPECT_EQ(popupAt.x, controlAt.x);
    EXPECT_EQ(popupAt.y, controlAt.y);

    EnumChildWindows(host, KADMOEDITCTRLShowProc, FALSE);
    EXPECT_FALSE(IsWindowVisible(popup));
    EnumChildWindows(host, KADMOEDITCTRLShowProc, TRUE);
    EXPECT_TRUE(IsWindowVisible(popup));
    ShowWindow(c, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(popup));
    ShowWindow(c, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(popup));
    EnableWindow(c, FALSE);
    EXPECT_FALSE(IsWindowEnabled(popup));
    EnableWindow(c, TRUE);
    EXPECT_TRUE(IsWindowEnabled(popup));
    // Other windows are left alone and the enumeration goes on.
    EXPECT_TRUE(KADMOEDITCTRLMoveProc(host, 0));
    EXPECT_TRUE(KADMOEDITCTRLShowProc(host, FALSE));
    EXPECT_TRUE(IsWindowVisible(host));

    // The user drags the popup elsewhere: the place is kept relative to the host.
    MoveWindow(popup, 400, 500, 200, 120, TRUE);
    POINT placed{0, 0};
    ClientToScreen(popup, &placed);
    MoveWindow(host, 100, 100, 500, 400, TRUE);
    EnumChildWindows(host, KADMOEDITCTRLMoveProc, 0);
    POINT moved{0, 0};
    ClientToScreen(popup, &moved);
    EXPECT_EQ(moved.x, placed.x - 50);
    EXPECT_EQ(moved.y, placed.y - 20);

    // Minimising returns the popup onto the control.
    SendMessageA(popup, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(IsIconic(popup));
    RECT pr, cr;
    GetWindowRect(popup, &pr);
    GetWindowRect(c, &cr);
    EXPECT_EQ(pr.left, cr.left);
    EXPECT_EQ(pr.top, cr.top);
    EXPECT_EQ(pr.right, cr.right);
    EXPECT_EQ(pr.bottom, cr.bottom);
}

TEST_F(MoveEdit, TheTextTravelsInALocalBlockThroughTheControl) {
    const HWND c = MakeControl();
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE, 16);
    std::memcpy(LocalLock(block), "from a block", 13);
    LocalUnlock(block);
    SendMessageA(c, EM_SETHANDLE, reinterpret_cast<WPARAM>(block), 0);
    EXPECT_EQ(WholeText(c), "from a block");
    Caret(c, 12);
    desk::TypeChars("!");
    const HLOCAL now = reinterpret_cast<HLOCAL>(SendMessageA(c, EM_GETHANDLE, 0, 0));
    ASSERT_NE(now, nullptr);
    EXPECT_STREQ(static_cast<const char*>(LocalLock(now)), "from a block!");
    LocalUnlock(now);
}

// Positions are 16 bits: long texts must neither open the read-only text nor let the region's
// end wrap around.
TEST_F(MoveEdit, LongTextsKeepTheReadOnlyTextClosedAndTheRegionBounded) {
    const HWND c = MakeControl(WS_HSCROLL);
    SendMessageA(c, EM_LIMITTEXT, 0, 0);
    std::string text(40000, 'a');
    SetWindowTextA(c, text.c_str());
    SendMessageA(c, EM_SETREADONLY, TRUE, 0);
    // The caret exactly at the read-only mark's position.
    for (int at : {0x7FFF, 0x7FFE, 39999}) {
        Caret(c, at);
        desk::TypeChars("b");
        desk::PressKey(VK_BACK);
        desk::PressKey(VK_DELETE);
    }
    EXPECT_EQ(WholeText(c).size(), 40000u);
    EXPECT_EQ(RegionNow(c), KADMOEDITCTRL_READONLY_REGION);
    // A change through the system menu leaves the read-only mark as it is.
    SendMessageA(c, EM_SETSEL, 0x7FFF, 0x7FFF + 5);
    EXPECT_TRUE(desk::ChooseSystemMenuCommand(KadmoEditCtrl_hDlg(c), KADMOEDITCTRL_CMD_CUT));
    EXPECT_EQ(WholeText(c).size(), 39995u);
    EXPECT_EQ(RegionNow(c), KADMOEDITCTRL_READONLY_REGION);

    // A region ending at the last position 16 bits hold takes no more text.
    SendMessageA(c, EM_SETREADONLY, FALSE, 0);
    text.assign(0xFFFE, 'c');
    SetWindowTextA(c, text.c_str());
    Region(c, 0xFFF0, 0xFFFE);
    Caret(c, 0xFFF5);
    desk::TypeChars("d");
    desk::PressKey(VK_RETURN);
    SetClipboardText("pasted");
    desk::PressKey('V', desk::kControl);
    SendMessageA(c, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("more"));
    EXPECT_EQ(WholeText(c).size(), 0xFFFEu);
    EXPECT_EQ(RegionNow(c), MAKELONG(0xFFF0, 0xFFFE));
    // Deleting in it still works, and the end follows.
    desk::PressKey(VK_BACK);
    EXPECT_EQ(WholeText(c).size(), 0xFFFDu);
    EXPECT_EQ(RegionNow(c), MAKELONG(0xFFF0, 0xFFFD));
    // Replacing one character by one fits again.
    SendMessageA(c, EM_SETSEL, 0xFFF1, 0xFFF2);
    SendMessageA(c, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("xy"));
    EXPECT_EQ(RegionNow(c), MAKELONG(0xFFF0, 0xFFFE));
}

} // namespace
