// The desk: answers and records message boxes and beeps, drives modal dialogs and popup menus,
// gives input as the user does and lets time pass on the platform clock.
#include "platform/desk/desk.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/screen/display.h"
#include "platform/win/clock.h"
#include "platform/win/commctrl.h"
#include "platform/win/menu_loop.h"
#include "platform/win/msgbox.h"
#include "platform/win/window_internal.h"

namespace desk {
namespace {

// State of the message boxes and beeps, guarded by the mutex because boxes may be shown from
// several threads. Reset clears it except for the quiet flag.
struct Desk {
    std::mutex mutex;
    // Used up first in, first out, one per box, and preferred to the handler.
    std::deque<int> answers;
    std::function<int(const MessageBoxEvent&)> handler;
    // A box is added once its answer is known. Boxes that a handler shows while answering another
    // therefore come before the outer one.
    std::vector<MessageBoxEvent> boxes;
    int beeps = 0;
    bool quiet = false;
};

// The object is deliberately not destroyed, so code that runs during process exit can still show a
// box or beep.
Desk& TheDesk() {
    static Desk* desk = new Desk; // lives for the whole process
    return *desk;
}

// ids holds the buttons from left to right; slots from count onwards are 0 and must not be used as
// answers.
struct Buttons {
    int ids[3];
    unsigned count;
};

// The buttons each type of box shows, left to right.
Buttons ButtonsOf(UINT type) {
    // The mask drops the icon and default-button bits. MB_OK and any type not listed end up with a
    // single OK button.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, IDCANCEL, 0}, 2};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, IDRETRY, IDIGNORE}, 3};
    case MB_YESNOCANCEL:
        return {{IDYES, IDNO, IDCANCEL}, 3};
    case MB_YESNO:
        return {{IDYES, IDNO, 0}, 2};
    case MB_RETRYCANCEL:
        return {{IDRETRY, IDCANCEL, 0}, 2};
    default:
        return {{IDOK, 0, 0}, 1};
    }
}

const char* ButtonName(int id) {
    switch (id) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "Abort";
    case IDRETRY:
        return "Retry";
    case IDIGNORE:
        return "Ignore";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    default:
        return "?";
    }
}

// What the desk keeps about the screen: dialogs, menus, help requests and the handlers.
struct Screen {
    // Each of these serves a single dialog and is taken before dialogHandler, which stays in place
    // until it is replaced or the desk is reset.
    std::deque<std::function<void(const DialogEvent&)>> queuedDialogHandlers;
    std::function<void(const DialogEvent&)> dialogHandler;
    // Records are appended and remain after their dialog has closed, so the indexes in openDialogs
    // stay valid until a reset empties both lists.
    std::vector<DialogRecord> dialogs;
    std::vector<size_t> openDialogs; // indexes into dialogs, innermost last
    std::function<bool()> idleHandler;
    std::deque<UINT> menuChoices;
    std::function<UINT(const PopupMenuEvent&)> menuHandler;
    std::vector<PopupMenuEvent> menus;
    std::vector<HelpRequest> help;
};

// Unlike the message box state, this one has no lock, so its users belong on the thread that runs
// the dialogs and menus.
Screen& TheScreen() {
    static auto* screen = new Screen; // lives for the whole process
    return *screen;
}

// Replaces everything at once, including the list of open dialogs. A dialog that closes later
// finds no record, which ModalDialogClosed tolerates.
void ResetScreen() {
    TheScreen() = Screen{};
    platform::win::NoteUserActivity();
}

// Takes the lock itself, so it must not be called with the mutex held: std::mutex is not
// recursive.
bool IsQuiet() {
    Desk& d = TheDesk();
    std::lock_guard lock(d.mutex);
    return d.quiet;
}

// Control messages of the list controls that SelectLine uses.
constexpr UINT kLbSetTopIndex = 0x0197;
constexpr UINT kLbGetItemRect = 0x0198;
constexpr UINT kCbGetCount = 0x0146;
constexpr UINT kCbGetCurSel = 0x0147;
constexpr UINT kLvmGetItemRect = 0x1000 + 14;
constexpr UINT kLvmEnsureVisible = 0x1000 + 19;
// What a list box returns for the rectangle of an index it does not have.
constexpr LRESULT kListError = -1;

POINT Centre(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The gate for most user actions below: a person cannot click or type into a hidden or disabled
// window, so those functions return false instead of forcing input on it.
bool Usable(HWND hwnd) {
    using namespace platform::win;
    Window* w = Find(hwnd);
    return w && ReallyVisible(w) && ReallyEnabled(w);
}

// Gives the control the focus as the Tab key would.
void FocusLikeTab(HWND control) {
    using namespace platform::win;
    // Inside a dialog the dialog manager moves the focus, which also looks after the default
    // button and selects the text of an edit control. Elsewhere the selection is made here, for
    // controls that ask for it with DLGC_HASSETSEL.
    if (HWND dialog = DialogOf(control); dialog && dialog != control) {
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    } else {
        if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
            SendMessageA(control, EM_SETSEL, 0, -1);
        SetFocus(control);
    }
    Pump();
}

// Posts one message and handles it before returning, so a sequence of calls sees the effects of
// each step. The target may be gone afterwards.
void MouseAt(UINT message, POINT screen, HWND target) {
    platform::PostMouse(message, screen, target);
    Pump();
}

void ClickScreen(POINT screen, HWND target, bool right, bool twice) {
    const UINT down = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    const UINT up = right ? WM_RBUTTONUP : WM_LBUTTONUP;
    const UINT dbl = right ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK;
    MouseAt(WM_MOUSEMOVE, screen, target);
    MouseAt(down, screen, target);
    MouseAt(up, screen, target);
    // The second press arrives as the double-click message in place of another button-down, the
    // way Windows delivers it: down, up, double-click, up.
    if (twice) {
        MouseAt(dbl, screen, target);
        MouseAt(up, screen, target);
    }
}

void Key(UINT vk, bool down) {
    platform::PostKey(vk, down);
    Pump();
}

// Turns a menu text into what the user reads: \"&File\" gives \"File\", \"Save && Exit\" gives
// \"Save & Exit\", and a single ampersand at the end is dropped.
std::string WithoutAmpersands(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        else if (text[i] == '&')
            continue;
        out.push_back(text[i]);
    }
    return out;
}

// Lists the tree depth first, each submenu's entry directly before its own items. The limit of 16
// levels ends the recursion even if a menu contains itself.
void CollectMenuItems(HMENU menu, int level, std::vector<MenuItem>* out) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && level < 16; ++i) {
        MenuItem item;
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        char text[512];
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        item.text = text;
        item.level = level;
        item.checked = (state & MF_CHECKED) != 0;
        item.grayed = (state & (MF_GRAYED | MF_DISABLED)) != 0;
        item.separator = (state & MF_SEPARATOR) != 0;
        HMENU sub = GetSubMenu(menu, i);
        item.popup = sub != nullptr;
        // Submenus and separators keep no command id from the menu, and MenuItemByText relies on
        // an id of 0 to pass over them.
        if (!item.popup && !item.separator) item.id = GetMenuItemID(menu, i);
        out->push_back(item);
        if (sub) CollectMenuItems(sub, level + 1, out);
    }
}

// Finds the item with a command id in a menu tree: the menu that holds it and its position.
bool FindMenuCommand(HMENU menu, UINT id, HMENU* holder, int* position, int depth = 0) {
    // The first match in depth-first order wins. holder and position are written just when true is
    // returned, so callers must not read them after a failure.
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && depth < 16; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            if (FindMenuCommand(sub, id, holder, position, depth + 1)) return true;
        } else if (GetMenuItemID(menu, i) == id &&
                   !(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR)) {
            *holder = menu;
            *position = i;
            return true;
        }
    }
    return false;
}

} // namespace

// New answers go behind those still waiting. They are handed out as given, without a check that
// the box has such a button.
void QueueAnswers(std::vector<int> answers) {
    Desk& d = TheDesk();
    std::lock_guard lock(d.mutex);
    d.answers.insert(d.answers.end(), answers.begin(), answers.end());
}

void SetMessageBoxHandler(std::function<int(const MessageBoxEvent&)> handler) {
    Desk& d = TheDesk();
    std::lock_guard lock(d.mutex);
    d.handler = std::move(handler);
}

// This is the live list, not a copy: a later box may move its elements and Reset empties it, so
// references into it should not be kept.
const std::vector<MessageBoxEvent>& MessageBoxes() {
    return TheDesk().boxes;
}

int BeepCount() {
    Desk& d = TheDesk();
    std::lock_guard lock(d.mutex);
    return d.beeps;
}

// The lock is released before the screen is reset. The quiet flag survives, so a caller who wants
// a particular setting has to make it separately.
void Reset() {
    {
        Desk& d = TheDesk();
        std::lock_guard lock(d.mutex);
        d.answers.clear();
        d.handler = nullptr;
        d.boxes.clear();
        d.beeps = 0;
    }
    ResetScreen();
}

void SetQuiet(bool quiet) {
    Desk& d = TheDesk();
    std::lock_guard lock(d.mutex);
    d.quiet = quiet;
}

int DefaultAnswer(UINT type) {
    const Buttons b = ButtonsOf(type);
    // The default button is stored from bit 8 on. MB_YESNOCANCEL with MB_DEFBUTTON2 gives n = 1
    // and so IDNO; MB_OK with MB_DEFBUTTON3 gives n = 2, beyond its one button, and falls back to
    // IDOK.
    const unsigned n = (type & MB_DEFMASK) >> 8;
    return n < b.count ? b.ids[n] : b.ids[0];
}

// The answer comes from the first source that has one: a queued answer, the handler, a real box
// when there is a screen, and finally the default button. The box is recorded whichever it was.
int ShowMessageBox(const char* text, const char* caption, UINT type, HWND owner) {
    Desk& d = TheDesk();
    MessageBoxEvent box;
    box.text = text ? text : "";
    box.caption = caption ? caption : "Error"; // a box without a caption is titled "Error"
    box.type = type;
    box.owner = owner;

    std::function<int(const MessageBoxEvent&)> handler;
    bool answered = false;
    bool quiet;
    {
        std::lock_guard lock(d.mutex);
        quiet = d.quiet;
        if (!d.answers.empty()) {
            box.answer = d.answers.front();
            d.answers.pop_front();
            answered = true;
        } else {
            // Copied under the lock, so the handler may replace or clear itself while it runs
            // without destroying the function being executed.
            handler = d.handler;
        }
    }
    // The handler runs without the lock held: it may show boxes of its own.
    if (!answered && handler) {
        box.answer = handler(box);
        answered = true;
    }
    if (!answered && platform::screen::Current()) {
        box.answer = platform::win::RunMessageBoxWindow(owner, text, box.caption.c_str(), type);
        answered = true;
    }
    if (!answered) {
        box.answer = DefaultAnswer(type);
        // Tells whoever reads stderr which button was assumed, since nobody chose it. Quiet
        // suppresses this line but not the record.
        if (!quiet)
            std::fprintf(stderr, "[message box] %s: %s [%s]\n", box.caption.c_str(),
                         box.text.c_str(), ButtonName(box.answer));
    }
    const int answer = box.answer;
    // The lock is taken afresh because the handler or the real box ran without it.
    std::lock_guard lock(d.mutex);
    d.boxes.push_back(std::move(box));
    return answer;
}

void Beep() {
    Desk& d = TheDesk();
    std::lock_guard lock(d.mutex);
    ++d.beeps;
}

// ---- Modal dialogs --------------------------------------------------------------------------

void SetDialogHandler(std::function<void(const DialogEvent&)> handler) {
    TheScreen().dialogHandler = std::move(handler);
}

void QueueDialogHandler(std::function<void(const DialogEvent&)> handler) {
    TheScreen().queuedDialogHandlers.push_back(std::move(handler));
}

const std::vector<DialogRecord>& Dialogs() {
    return TheScreen().dialogs;
}

void SetIdleHandler(std::function<bool()> handler) {
    TheScreen().idleHandler = std::move(handler);
}

// Called when a modal dialog has opened; false means that nobody drives it and it is to be
// cancelled. Without a handler the dialog is left open if there is a screen, as the person there
// can answer it.
bool ModalDialogOpened(const DialogEvent& event) {
    Screen& s = TheScreen();
    std::function<void(const DialogEvent&)> handler;
    if (!s.queuedDialogHandlers.empty()) {
        // Taken off the queue before it runs, so a dialog opened by this handler gets the next one
        // in the queue.
        handler = std::move(s.queuedDialogHandlers.front());
        s.queuedDialogHandlers.pop_front();
    } else {
        handler = s.dialogHandler;
    }
    DialogRecord record;
    record.event = event;
    record.driven = static_cast<bool>(handler);
    // Recorded before the handler runs, so the handler already finds its own dialog in Dialogs(),
    // not yet closed.
    s.dialogs.push_back(record);
    s.openDialogs.push_back(s.dialogs.size() - 1);
    if (!handler && platform::screen::Current()) return true; // the person at the screen drives it
    if (!handler) {
        if (!IsQuiet())
            std::fprintf(stderr, "[dialog] %s (template %u%s%s): nobody drives it, cancelled\n",
                         event.caption.c_str(), event.templateId,
                         event.templateName.empty() ? "" : " ", event.templateName.c_str());
        return false;
    }
    handler(event); // may reset the desk: the screen is looked up again afterwards
    return true;
}

void ModalDialogClosed(HWND hwnd, INT_PTR result) {
    Screen& s = TheScreen();
    // Searches from the innermost dialog outwards and looks at open ones alone, so a window handle
    // that Windows has reused cannot match the record of a closed dialog.
    for (size_t i = s.openDialogs.size(); i-- > 0;) {
        const size_t index = s.openDialogs[i];
        if (index < s.dialogs.size() && s.dialogs[index].event.hwnd == hwnd) {
            s.dialogs[index].result = result;
            s.dialogs[index].closed = true;
            s.openDialogs.erase(s.openDialogs.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

bool ProgramIdle() {
    // Without a handler the result is false.
    auto handler = TheScreen().idleHandler; // the handler may replace itself
    return handler && handler();
}

// ---- Acting as the user ---------------------------------------------------------------------

HWND FindControl(HWND window, int id) {
    std::vector<HWND> tree;
    platform::win::CollectTree(window, &tree);
    // Starts at 1 because the first entry of the tree is the window itself, whose own id must not
    // count.
    for (size_t i = 1; i < tree.size(); ++i)
        if (GetDlgCtrlID(tree[i]) == id) return tree[i];
    return nullptr;
}

std::string TextOf(HWND window) {
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int n = GetWindowTextA(window, text.data(), length + 1);
    // Cuts off the terminating null. The length asked for beforehand may exceed what was copied,
    // so the returned count decides.
    text.resize(static_cast<size_t>(n > 0 ? n : 0));
    return text;
}

// Sets the text directly, without focus or keystrokes, and so also works on a hidden or disabled
// control. Type is the way to go through the keyboard.
bool SetText(HWND control, const std::string& text) {
    if (!IsWindow(control)) return false;
    const bool ok = SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Pump();
    return ok;
}

void TypeChars(const std::string& text) {
    for (char c : text) {
        // The characters go to whichever window has the focus. The cast keeps those above 127
        // positive: 0xE9 is posted as 233, not as -23.
        platform::PostChar(static_cast<unsigned char>(c));
        Pump();
    }
}

bool Type(HWND control, const std::string& text) {
    if (!Usable(control)) return false;
    // Moving the focus selects the text of an edit control, so what is typed replaces the old
    // contents.
    FocusLikeTab(control);
    TypeChars(text);
    return true;
}

bool Click(HWND control) {
    if (!Usable(control)) return false;
    RECT r;
    // The rectangle is in screen coordinates, which is what ClickScreen expects; ClickAt is the
    // variant for client coordinates.
    GetWindowRect(control, &r);
    ClickScreen(Centre(r), control, false, false);
    return true;
}

bool DoubleClick(HWND control) {
    if (!Usable(control)) return false;
    RECT r;
    GetWindowRect(control, &r);
    ClickScreen(Centre(r), control, false, true);
    return true;
}

bool ClickAt(HWND window, POINT client, bool rightButton) {
    if (!Usable(window)) return false;
    ClientToScreen(window, &client);
    ClickScreen(client, window, rightButton, false);
    return true;
}

bool DoubleClickAt(HWND window, POINT client) {
    if (!Usable(window)) return false;
    ClientToScreen(window, &client);
    ClickScreen(client, window, false, true);
    return true;
}

void MoveMouse(HWND window, POINT client) {
    if (!IsWindow(window)) return;
    ClientToScreen(window, &client);
    MouseAt(WM_MOUSEMOVE, client, window);
}

// Leaves the button down. Together with MoveMouse and ReleaseMouse it makes a drag.
bool PressMouse(HWND window, POINT client) {
    if (!Usable(window)) return false;
    ClientToScreen(window, &client);
    MouseAt(WM_MOUSEMOVE, client, window);
    MouseAt(WM_LBUTTONDOWN, client, window);
    return true;
}

bool ReleaseMouse(HWND window, POINT client) {
    // It is enough that the window exists: the press may have disabled or hidden it, and the
    // button still has to come up.
    if (!IsWindow(window)) return false;
    ClientToScreen(window, &client);
    MouseAt(WM_LBUTTONUP, client, window);
    return true;
}

// Modifiers go down before the key and come up after it in reverse order, so the program sees them
// held during both key messages.
void PressKey(UINT virtualKey, unsigned modifiers) {
    if (modifiers & kControl) Key(VK_CONTROL, true);
    if (modifiers & kShift) Key(VK_SHIFT, true);
    if (modifiers & kAlt) Key(VK_MENU, true);
    Key(virtualKey, true);
    Key(virtualKey, false);
    if (modifiers & kAlt) Key(VK_MENU, false);
    if (modifiers & kShift) Key(VK_SHIFT, false);
    if (modifiers & kControl) Key(VK_CONTROL, false);
}

// Picks the line as a user would, by a click or by arrow keys, according to the window class. For
// list boxes and list views true means that the click was made; for a combo box the selection
// itself is checked.
bool SelectLine(HWND list, int index) {
    if (!Usable(list) || index < 0) return false;
    char name[64] = {};
    GetClassNameA(list, name, sizeof name);
    const std::string kind = platform::win::FoldCase(name);
    if (kind == "LISTBOX" || kind == "COMBOLBOX") {
        RECT item, client;
        if (SendMessageA(list, kLbGetItemRect, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(&item)) == kListError)
            return false;
        GetClientRect(list, &client);
        // A line that is not wholly in view is scrolled to first. Its rectangle is then read
        // again, because near the end of the list the line may not reach the top.
        if (item.top < client.top || item.bottom > client.bottom) {
            SendMessageA(list, kLbSetTopIndex, static_cast<WPARAM>(index), 0);
            SendMessageA(list, kLbGetItemRect, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(&item));
        }
        return ClickAt(list, Centre(item));
    }
    if (kind == "COMBOBOX") {
        const LRESULT count = SendMessageA(list, kCbGetCount, 0, 0);
        // This also covers an error result of -1, as index is not negative here.
        if (index >= count) return false;
        FocusLikeTab(list);
        LRESULT current = SendMessageA(list, kCbGetCurSel, 0, 0);
        // With nothing selected there is no line to count from, so Home is pressed to get one.
        if (current < 0) {
            PressKey(VK_HOME);
            current = SendMessageA(list, kCbGetCurSel, 0, 0);
        }
        // Goes one line at a time, so the program sees each selection on the way: from 1 to 4
        // takes three presses of Down. The guard ends the loop if the program keeps moving the
        // selection itself.
        for (int guard = 0; current >= 0 && current != index && guard < 100000; ++guard) {
            PressKey(current < index ? VK_DOWN : VK_UP);
            const LRESULT now = SendMessageA(list, kCbGetCurSel, 0, 0);
            if (now == current) break; // the combo box does not move
            current = now;
        }
        // Read once more, since the loop may have stopped on another line.
        return SendMessageA(list, kCbGetCurSel, 0, 0) == index;
    }
    if (kind == "SYSLISTVIEW32") {
        // FALSE asks for the line to be entirely visible, so that its centre can be clicked.
        SendMessageA(list, kLvmEnsureVisible, static_cast<WPARAM>(index), FALSE);
        RECT item{};
        item.left = 0; // LVIR_BOUNDS
        if (!SendMessageA(list, kLvmGetItemRect, static_cast<WPARAM>(index),
                          reinterpret_cast<LPARAM>(&item)))
            return false;
        return ClickAt(list, Centre(item));
    }
    return false;
}

// Sends what the close button of the title bar sends. True means the request was delivered; the
// program may still keep the window open.
bool Close(HWND window) {
    if (!IsWindow(window)) return false;
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    return true;
}

bool ClickScrollBar(HWND window, int bar, int code) {
    if (!Usable(window) || (bar != SB_HORZ && bar != SB_VERT) || code < SB_LINEUP ||
        code > SB_PAGEDOWN)
        return false;
    const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    // Serves the bars that belong to the window's frame, which these style bits announce. A
    // separate scroll bar control has no such bits on its parent.
    if (!(style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) return false;
    RECT client;
    // The client area excludes the frame's scroll bars, so the vertical one begins at client.right
    // and the horizontal one at client.bottom.
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int size = platform::kScrollBarSize;
    // Along the bar: the middle of an arrow, or the track just beside it.
    const bool towardsStart = code == SB_LINEUP || code == SB_PAGEUP;
    const bool arrow = code == SB_LINEUP || code == SB_LINEDOWN;
    const int length = bar == SB_VERT ? client.bottom : client.right;
    // With a bar size of 16 and a length of 200, line up clicks at 8, page up at 17, line down at
    // 192 and page down at 182.
    const int along = towardsStart ? (arrow ? size / 2 : size + 1)
                                   : (arrow ? length - size / 2 : length - size - 2);
    const POINT at = bar == SB_VERT ? POINT{origin.x + client.right + size / 2, origin.y + along}
                                    : POINT{origin.x + along, origin.y + client.bottom + size / 2};
    MouseAt(WM_MOUSEMOVE, at, window);
    MouseAt(WM_LBUTTONDOWN, at, window);
    MouseAt(WM_LBUTTONUP, at, window);
    return true;
}

// ---- Toolbars, tool tips and tabs -------------------------------------------------------------

namespace {

bool IsClass(HWND hwnd, const char* name) {
    char found[64] = {};
    GetClassNameA(hwnd, found, sizeof found);
    return platform::win::EqualNoCase(found, name);
}

// The first window of a class in `window`'s tree (itself included) that satisfies `test`.
HWND FindInTree(HWND window, const char* className, const std::function<bool(HWND)>& test) {
    std::vector<HWND> tree;
    platform::win::CollectTree(window, &tree);
    for (HWND hwnd : tree)
        if (IsClass(hwnd, className) && test(hwnd)) return hwnd;
    return nullptr;
}

} // namespace

HWND FindToolbarButton(HWND window, UINT id) {
    // A toolbar without the command answers with a negative index, so the search goes on to the
    // next toolbar in the tree.
    return FindInTree(window, TOOLBARCLASSNAMEA, [id](HWND toolbar) {
        return SendMessageA(toolbar, TB_COMMANDTOINDEX, id, 0) >= 0;
    });
}

namespace {

// The centre of a toolbar button, false when it is hidden or the toolbar cannot be used.
bool ButtonCentre(HWND toolbar, UINT id, POINT* centre) {
    // The centre is in the toolbar's client coordinates. A null toolbar is accepted and gives
    // false, so callers can pass on the result of FindToolbarButton unchecked.
    RECT r{};
    if (!toolbar || !Usable(toolbar) ||
        !SendMessageA(toolbar, TB_GETRECT, id, reinterpret_cast<LPARAM>(&r)) || IsRectEmpty(&r))
        return false;
    *centre = Centre(r);
    return true;
}

} // namespace

bool ClickToolbarButton(HWND window, UINT id) {
    const HWND toolbar = FindToolbarButton(window, id);
    POINT centre;
    if (!ButtonCentre(toolbar, id, &centre)) return false;
    // Checked here and not in ButtonCentre, because the pointer may still hover over a disabled
    // button.
    if (!(SendMessageA(toolbar, TB_GETSTATE, id, 0) & TBSTATE_ENABLED)) return false;
    return ClickAt(toolbar, centre);
}

std::string VisibleToolTip() {
    for (HWND hwnd : platform::win::AllWindows())
        if (IsClass(hwnd, TOOLTIPS_CLASSA) && IsWindowVisible(hwnd)) return TextOf(hwnd);
    return {};
}

std::string HoverAt(HWND window, POINT client) {
    if (!IsWindow(window)) return {};
    MoveMouse(window, client);
    // The longest initial delay of the tool tips there are.
    int64_t delay = GetDoubleClickTime();
    // The double-click time is the lower limit, and any tool tip with a longer initial delay
    // raises it. One advance of the clock is then enough for whichever tip applies.
    for (HWND hwnd : platform::win::AllWindows())
        if (IsClass(hwnd, TOOLTIPS_CLASSA))
            delay = std::max<int64_t>(delay, SendMessageA(hwnd, TTM_GETDELAYTIME, TTDT_INITIAL, 0));
    AdvanceClock(delay);
    return VisibleToolTip();
}

std::string HoverToolbarButton(HWND window, UINT id) {
    const HWND toolbar = FindToolbarButton(window, id);
    POINT centre;
    if (!ButtonCentre(toolbar, id, &centre)) return {};
    // First off the buttons, so that the pointer comes to rest on this one afresh.
    RECT client;
    GetClientRect(toolbar, &client);
    POINT away{client.right - 1, client.bottom - 1};
    // The bottom right corner serves as the resting place unless a button covers it; in that case
    // the top right corner is taken.
    if (SendMessageA(toolbar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&away)) >= 0)
        away = {client.right - 1, 0};
    MoveMouse(toolbar, away);
    return HoverAt(toolbar, centre);
}

bool SelectTab(HWND window, int index) {
    // Uses the first tab control in the tree. True means the tab was clicked, not that the program
    // let the page change.
    const HWND tab = FindInTree(window, WC_TABCONTROLA, [](HWND) { return true; });
    RECT r{};
    if (!tab || index < 0 ||
        !SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index),
                      reinterpret_cast<LPARAM>(&r)))
        return false;
    return ClickAt(tab, Centre(r));
}

void Pump() {
    platform::ProcessPendingMessages();
}

void AdvanceClock(int64_t millis) {
    using namespace platform;
    Pump();
    // A duration of zero or less just handles the pending messages.
    if (millis <= 0) return;
    // The end is fixed before any timer runs. The clock then moves from one due timer to the next:
    // for 100 ms with a 40 ms timer it advances 40, 40 and 20, so each tick is handled at its own
    // time.
    const int64_t target = clock::Now() + millis;
    for (;;) {
        int64_t due = 0;
        const int64_t now = clock::Now();
        if (!win::NextTimerDue(nullptr, &due) || due > target) break;
        // A timer already overdue is handled without moving the clock, which must not go
        // backwards.
        if (due > now) clock::Advance(due - now);
        Pump();
    }
    // Read again because a timer's handler may itself have advanced the clock, perhaps past the
    // target.
    const int64_t now = clock::Now();
    if (now < target) clock::Advance(target - now);
    Pump();
}

// ---- Menus ----------------------------------------------------------------------------------

void QueueMenuChoices(std::vector<UINT> ids) {
    // One id is used up for each popup menu, without a check that the menu contains it.
    auto& q = TheScreen().menuChoices;
    q.insert(q.end(), ids.begin(), ids.end());
}

void SetPopupMenuHandler(std::function<UINT(const PopupMenuEvent&)> handler) {
    TheScreen().menuHandler = std::move(handler);
}

const std::vector<PopupMenuEvent>& PopupMenus() {
    return TheScreen().menus;
}

UINT MenuItemByText(const PopupMenuEvent& menu, const std::string& text) {
    // Case and ampersands are ignored on both sides. The result is 0 when no command has this
    // text.
    const std::string wanted = platform::win::FoldCase(WithoutAmpersands(text));
    for (const MenuItem& item : menu.items)
        if (item.id && platform::win::FoldCase(WithoutAmpersands(item.text)) == wanted)
            return item.id;
    return 0;
}

UINT ChoosePopupMenuItem(PopupMenuEvent event) {
    // The user looks through the menu: each submenu is initialised as it opens.
    if (auto* loop = platform::win::MenuLoop::Current(); loop && loop->menu() == event.menu)
        loop->OpenAll();
    // Collected after the submenus have opened, because a program may fill or change them at that
    // moment.
    CollectMenuItems(event.menu, 0, &event.items);
    Screen& s = TheScreen();
    UINT chosen = 0;
    // The order of sources matches that of the message boxes: queue, handler, the person at the
    // screen. With none of them nothing is chosen and the result is 0.
    if (!s.menuChoices.empty()) {
        chosen = s.menuChoices.front();
        s.menuChoices.pop_front();
    } else if (s.menuHandler) {
        auto handler = s.menuHandler;
        chosen = handler(event);
    } else if (platform::screen::Current()) {
        chosen = platform::win::TrackPopupOnScreen(event.menu, event.point); // the person
    }
    event.chosen = chosen;
    // Recorded after the choice, so a popup shown from within the handler comes first in the list.
    TheScreen().menus.push_back(std::move(event));
    return chosen;
}

namespace {

// Opens the window's menu bar and highlights the command's item; the loop stays open.
bool OpenMenuBarAt(HWND window, UINT id, std::unique_ptr<platform::win::MenuLoop>* loop) {
    if (!Usable(window)) return false;
    // The menu bar belongs to the top-level window, while the caller may pass any window inside
    // it.
    const HWND top = GetAncestor(window, GA_ROOT);
    const HMENU bar = GetMenu(top);
    HMENU holder = nullptr;
    int position = 0;
    // Looks for the command before anything opens, so an unknown id disturbs nothing. It follows
    // that a command added while its menu opens is not found.
    if (!bar || !FindMenuCommand(bar, id, &holder, &position)) return false;
    *loop = std::make_unique<platform::win::MenuLoop>(top, bar, false, true);
    return (*loop)->Highlight(id);
}

// What a closed menu leaves: its chosen command, posted to the owner as the menu does.
bool Finish(platform::win::MenuLoop& loop, UINT chosen) {
    // Posted, not sent, so the command runs from the message handling below, after the menu has
    // closed. The owner may have been destroyed in the meantime, hence the check.
    if (chosen && IsWindow(loop.owner()))
        PostMessageA(loop.owner(), WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    Pump();
    return chosen != 0;
}

} // namespace

bool ChooseMenuCommand(HWND window, UINT id) {
    std::unique_ptr<platform::win::MenuLoop> loop;
    if (!OpenMenuBarAt(window, id, &loop)) {
        // Opening may have queued messages even though the item could not be highlighted; they are
        // handled before returning.
        Pump();
        return false;
    }
    loop->Idle();
    return Finish(*loop, loop->Close(true));
}

bool PressKeyOnMenuItem(HWND window, UINT id, UINT virtualKey) {
    std::unique_ptr<platform::win::MenuLoop> loop;
    if (!OpenMenuBarAt(window, id, &loop)) {
        Pump();
        return false;
    }
    loop->Idle();
    loop->Key(virtualKey);
    // If the key left the menu open, it is closed without a choice and nothing is posted.
    // Otherwise the item the key chose, if any, is passed on.
    const UINT chosen = loop->IsOpen() ? (loop->Close(false), 0u) : loop->chosen();
    Finish(*loop, chosen);
    // True says that the key was pressed on the item, whether or not it chose a command.
    return true;
}

bool PressKeyOnOpenMenuItem(UINT id, UINT virtualKey) {
    // For use while a menu is already open, for instance from a handler. It neither closes the
    // loop nor posts a command; that stays with whoever opened the menu.
    platform::win::MenuLoop* loop = platform::win::MenuLoop::Current();
    if (!loop || !loop->IsOpen() || !loop->Highlight(id)) return false;
    loop->Idle();
    loop->Key(virtualKey);
    return true;
}

// Opens the system menu; its handle, or nullptr when the window has none.
HMENU OpenSystemMenu(HWND window) {
    if (!Usable(window)) return nullptr;
    HMENU menu = GetSystemMenu(window, FALSE);
    if (!menu) return nullptr;
    // The program may destroy the window or the menu in response to either message, so both are
    // checked again after each one.
    SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    if (!IsWindow(window) || !IsMenu(menu)) return nullptr;
    // Done between the two messages, so changes the program makes on WM_INITMENUPOPUP come last
    // and are what the user sees.
    platform::win::UpdateSystemMenu(window, menu);
    SendMessageA(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, TRUE));
    return IsWindow(window) && IsMenu(menu) ? menu : nullptr;
}

std::vector<MenuItem> SystemMenuItems(HWND window) {
    std::vector<MenuItem> items;
    if (HMENU menu = OpenSystemMenu(window)) CollectMenuItems(menu, 0, &items);
    return items;
}

bool ChooseSystemMenuCommand(HWND window, UINT id) {
    HMENU menu = OpenSystemMenu(window);
    HMENU holder = nullptr;
    int position = 0;
    if (!menu || !FindMenuCommand(menu, id, &holder, &position)) return false;
    // The state is asked of the menu that holds the item, which may be a submenu. A grayed or
    // disabled command is refused, as it would be for a user.
    if (GetMenuState(holder, static_cast<UINT>(position), MF_BYPOSITION) &
        (MF_GRAYED | MF_DISABLED))
        return false;
    PostMessageA(window, WM_SYSCOMMAND, id, 0);
    Pump();
    return true;
}

// ---- Owner-drawn items ----------------------------------------------------------------------

std::vector<COLORREF> DrawnItem(HWND control, const DRAWITEMSTRUCT& item, COLORREF background) {
    // Works on a copy, since the rectangle, control and device context are filled in here. The
    // item number, action and state are passed on as the caller gave them.
    DRAWITEMSTRUCT drawn = item;
    if (IsRectEmpty(&drawn.rcItem)) GetClientRect(control, &drawn.rcItem);
    // The bitmap reaches from the origin to the right and bottom edges, so the item keeps its
    // position: {10, 5, 50, 25} gives 50 by 25 pixels, with background above and to the left.
    const int width = drawn.rcItem.right, height = drawn.rcItem.bottom;
    const HDC windowDc = GetDC(control);
    const HDC memory = CreateCompatibleDC(windowDc);
    // Made for the window's context, because a new memory context holds a monochrome bitmap and
    // would yield one without colours.
    const HBITMAP bitmap = CreateCompatibleBitmap(windowDc, width, height);
    ReleaseDC(control, windowDc);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT whole{0, 0, width, height};
    const HBRUSH brush = CreateSolidBrush(background);
    FillRect(memory, &whole, brush);
    DeleteObject(brush);
    drawn.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
    drawn.hwndItem = control;
    drawn.hDC = memory;
    // Owner drawing is the parent's job. The message is sent, so the drawing is complete when the
    // pixels are read.
    SendMessageA(GetParent(control), WM_DRAWITEM, drawn.CtlID, reinterpret_cast<LPARAM>(&drawn));
    std::vector<COLORREF> pixels;
    // Row by row from the top, so the pixel at x, y is element y * width + x of the result.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(GetPixel(memory, x, y));
    // The bitmap has to leave the context before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

// ---- Help -----------------------------------------------------------------------------------

const std::vector<HelpRequest>& HelpRequests() {
    return TheScreen().help;
}

void RecordHelp(const HelpRequest& request) {
    TheScreen().help.push_back(request);
}

} // namespace desk
