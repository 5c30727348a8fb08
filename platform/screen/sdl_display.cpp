// The display on SDL2 (X11 or Wayland). Every visible top-level window of the platform is a
// borderless window of the desktop at the same place and size, showing the window's surface; the
// platform draws the caption and frame itself, so the window looks and answers hit tests as it
// does in pictures. Popups without a caption (menus, drop-down lists, tool tips) are popup windows
// that the window manager neither decorates nor activates; an owned window is kept above its owner.
//
// Input: pointer motion, buttons (double-clicks by the double-click time and rectangle) and the
// wheel go through platform::PostMouse and PostWheel at the point of the screen; keys become
// virtual keys, and the text the keyboard layout types with a key reaches the program as WM_CHAR
// when TranslateMessage translates that key. When the window manager activates one of the
// windows, the platform activates it (or, for a window that a modal dialog disabled, that
// dialog); when the program activates a window, it is raised and given the keyboard.
//
// The window manager of the desktop: an owned dialog or message box is a dialog to it, modal
// while its owner is disabled, transient for its owner, and every window belongs to one group
// whose leader exists and has the program's icon. A window enabled again takes the keyboard
// before the modal window that disabled it leaves the screen, so that the manager gives it the
// keyboard as that window goes. A window with a sizing frame is resizable, with
// the smallest size it takes. Where a manager runs it keeps minimized windows, and the display
// asks it to minimize, maximize and restore windows as the program does and follows it when it
// does so itself. A close request to a window that a modal window disabled brings that window
// back and goes no further. Alt pressed alone opens no menu when the manager took the keyboard
// (a grab, as its Alt+Tab does) or the keyboard left the window meanwhile; a menu closes when the
// keyboard leaves the program.
#include <SDL2/SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/screen/display.h"
#include "platform/screen/sdl_keys.h"
#include "platform/screen/sdl_library.h"
#include "platform/screen/x11_manager.h"
#include "platform/screen/x11_pointer.h"
#include "platform/screen/x11_popup.h"
#include "platform/screen/x11_wait.h"
#include "platform/win/gdi_surface.h"
#include "platform/win/syscolors.h"
#include "platform/win/window_internal.h"

namespace platform::screen {
namespace {

using win::Find;
using win::Input;
using win::Window;

// How often the pointer is looked for on the server while a window has the capture.
constexpr int kCapturedPollMillis = 15;

// How many of our own moves of a window may still be reported back.
constexpr size_t kMaxPlaced = 32;

bool IsModifier(UINT vk) {
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU;
}

// The standard cursors and the system shapes the pointer takes for them; the first of a shape
// names it.
struct PointerKind {
    LPCSTR id;
    SDL_SystemCursor shape;
};
const PointerKind kPointerKinds[] = {
    {IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW},
    {IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM},
    {IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT},
    {IDC_CROSS, SDL_SYSTEM_CURSOR_CROSSHAIR},
    {IDC_APPSTARTING, SDL_SYSTEM_CURSOR_WAITARROW},
    {IDC_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENWSE},
    {IDC_SIZENESW, SDL_SYSTEM_CURSOR_SIZENESW},
    {IDC_SIZEWE, SDL_SYSTEM_CURSOR_SIZEWE},
    {IDC_SIZENS, SDL_SYSTEM_CURSOR_SIZENS},
    {IDC_SIZEALL, SDL_SYSTEM_CURSOR_SIZEALL},
    {IDC_SIZE, SDL_SYSTEM_CURSOR_SIZEALL},
    {IDC_NO, SDL_SYSTEM_CURSOR_NO},
    {IDC_HAND, SDL_SYSTEM_CURSOR_HAND},
};

bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// The compositor's socket that WAYLAND_DISPLAY names: the variable itself when it is a path,
// else that name in XDG_RUNTIME_DIR; empty when XDG_RUNTIME_DIR is needed and not set.
std::string WaylandSocket() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name) return {};
    if (name[0] == '/') return name;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return {};
    return std::string(runtime) + "/" + name;
}

bool WaylandSocketThere() {
    const std::string socket = WaylandSocket();
    struct stat st {};
    return !socket.empty() && stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// SDL's drivers for the displays the environment names, X11 first as SDL itself prefers it. The
// Wayland driver is asked for only when the compositor's socket is there: without it the Wayland
// library prints a line of its own to standard error (when XDG_RUNTIME_DIR is not set) before the
// program says in its one line that no display answers. Asked without WAYLAND_DISPLAY, it would
// look for the compositor's default socket.
std::string ScreenDrivers() {
    std::string list;
    if (Named("DISPLAY")) list = "x11";
    if (Named("WAYLAND_DISPLAY") && WaylandSocketThere())
        list += list.empty() ? "wayland" : ",wayland";
    return list;
}

bool IsScreenDriver(const char* driver) {
    return std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0;
}

// Why none of the named displays opened, in words (SDL's own error names no display).
std::string NoScreenAnswers() {
    const bool x11 = Named("DISPLAY"), wayland = Named("WAYLAND_DISPLAY");
    if (x11 && wayland)
        return "neither the X server that DISPLAY names nor the Wayland compositor that "
               "WAYLAND_DISPLAY names answers";
    if (wayland)
        return WaylandSocket().empty() ? "no Wayland compositor answers at WAYLAND_DISPLAY "
                                         "(XDG_RUNTIME_DIR is not set)"
                                       : "no Wayland compositor answers at WAYLAND_DISPLAY";
    return "no X server answers at the display that DISPLAY names";
}

// A popup without a caption: shown as a popup window that the window manager leaves alone.
bool IsBarePopup(const Window* w) {
    return (w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION;
}

// A window of the dialog manager (a dialog, a property sheet, a message box) with an owner: a
// dialog to the window manager.
bool IsOwnedDialog(const Window* w) {
    return Find(w->owner) && (w->dialog || (w->cls && win::EqualNoCase(w->cls->name, "#32770")));
}

// A window whose owner is disabled while it is not: modal to the window manager, except while
// it is minimized. metacity passes the keyboard given to a window on to its modal window, even
// one it keeps minimized, which cannot take it: Alt+Tab to the owner did nothing. The owner
// takes the keyboard itself then, and passes it on to the window that disabled it, which comes
// back.
bool IsModal(const Window* w) {
    const Window* owner = Find(w->owner);
    return owner && (owner->style & WS_DISABLED) && !(w->style & (WS_DISABLED | WS_MINIMIZE));
}

// The events the display keeps: every one of SDL's own, and the X events it looks at. The time
// of the person's presses is noted on the way.
int KeepEvent(void*, SDL_Event* e) {
    if (e->type != SDL_SYSWMEVENT) return 1;
    X11NoteUserTime(e->syswm.msg);
    return X11EventWanted(e->syswm.msg);
}

class SdlDisplay final : public Display {
  public:
    ~SdlDisplay() override {
        SDL_SetEventFilter(nullptr, nullptr);
        for (auto& [hwnd, shown] : shown_)
            SDL_DestroyWindow(shown.sdl);
        for (SDL_Cursor* c : cursors_)
            if (c) SDL_FreeCursor(c);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }

    bool Start(std::string* reason) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // Pixels go to the windows as they are (no 3-D driver), and the screen saver stays as
        // the desktop has it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // Only the X server or Wayland compositor that the environment names is a screen: when
        // neither answers, SDL would go on to drivers that show nothing to anyone (offscreen,
        // dummy, the console's), and the program would wait for a person who cannot see it.
        const std::string drivers = ScreenDrivers();
        if (drivers.empty() && !Named("SDL_VIDEODRIVER")) {
            // An empty hint would let SDL try every driver.
            *reason = "cannot open the display: " + NoScreenAnswers();
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *reason = "cannot open the display: " + NoScreenAnswers();
            return false;
        }
        // SDL_VIDEODRIVER in the environment overrides the hint.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || !IsScreenDriver(driver)) {
            *reason = std::string("cannot open the display: the video driver '") +
                      (driver ? driver : "") + "' shows no window on a screen (only x11 and " +
                      "wayland do)";
            return false;
        }
        x11_ = std::strcmp(driver, "x11") == 0;
        // The X events of the window manager's grabs and of the keyboard's coming and going,
        // in order with SDL's own.
        if (x11_) {
            SDL_SetEventFilter(KeepEvent, nullptr);
            SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        }
        SDL_StartTextInput();
        return true;
    }

    bool ScreenSize(int* width, int* height) override {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) return false;
        *width = r.w;
        *height = r.h;
        return true;
    }

    void Beep() override {}

    bool ManagerRuns() override {
        if (!x11_) return true; // a Wayland compositor
        if (!shown_.empty()) manager_ = X11ManagerRuns(shown_.begin()->second.sdl);
        return manager_;
    }

    void Present() override {
        std::vector<HWND> tops;
        if (Window* desktop = Find(win::Desktop())) tops = desktop->children; // topmost first
        // Windows that stay take the keyboard again before any window goes: the manager gives
        // the keyboard to another window as one goes, and a modal window's owner that took none
        // then would lose it to another application.
        for (auto& [hwnd, s] : shown_)
            if (const Window* w = Find(hwnd); w && Showable(w) && !s.popup) FollowEnabled(w, &s);
        // Windows that went away or were hidden leave the screen.
        for (auto it = shown_.begin(); it != shown_.end();) {
            const Window* w = Find(it->first);
            if (!w || !Showable(w)) {
                // The keyboard that a popup (a drop-down list) may have taken goes back to the
                // active window; not when another application has it (a menu that closed as it
                // went there leaves it there).
                if ((it->second.popup && !keyboardAway_) ||
                    SDL_GetKeyboardFocus() == it->second.sdl)
                    raised_ = nullptr;
                byId_.erase(SDL_GetWindowID(it->second.sdl));
                SDL_DestroyWindow(it->second.sdl);
                it = shown_.erase(it);
            } else {
                ++it;
            }
        }
        // Bottom first, so that owners exist before the windows they own.
        for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
            Window* w = Find(*it);
            if (!w || !Showable(w)) continue;
            Show(w);
        }
        FollowActivation();
        ShowPointer();
        HoldCapture();
    }

    void TakeInput(int timeoutMs) override {
        // SDL leaves out a motion that puts the pointer where the last one had it within its
        // window, which is what happens when the window moves or sizes along with the pointer
        // (a drag of its caption or its left border): while a window has the capture, the
        // pointer is also looked for on the server, often enough to follow it.
        const bool captured = PointerFollowsCapture();
        if (captured && (timeoutMs < 0 || timeoutMs > kCapturedPollMillis))
            timeoutMs = kCapturedPollMillis;
        TakeEvents(timeoutMs);
        if (captured) {
            HoldCapture();
            FollowCapturedPointer();
        }
    }

  private:
    void TakeEvents(int timeoutMs) {
        SDL_Event e;
        int n = 0;
        if (timeoutMs != 0 && SDL_PollEvent(&e)) {
            Handle(e);
            n = 1;
        } else if (timeoutMs != 0) {
            // On X11 the wait is on the server's socket (see x11_wait.h); elsewhere, or before
            // any window shows, SDL waits itself.
            SDL_Window* any = shown_.empty() ? nullptr : shown_.begin()->second.sdl;
            if (!WaitForX11Input(any, timeoutMs)) {
                if (!SDL_WaitEventTimeout(&e, timeoutMs < 0 ? -1 : timeoutMs)) return;
                Handle(e);
                n = 1;
            }
        }
        // Everything that came meanwhile, but no more than a screenful: the program answers
        // before it reads further.
        for (; n < 256 && SDL_PollEvent(&e); ++n)
            Handle(e);
        win::CloseKeyText();
    }

    // While a window of the program has the capture, SDL holds the pointer (an X pointer grab)
    // for the window that has the keyboard, so that the server reports the moves and the
    // release to it wherever the pointer goes, and reports them for that window even where it
    // lies over none. SDL lets the grab go by itself whenever the keyboard moves from window to
    // window (which the press that activates a window does) or a window shows, and forgets that
    // it was asked for: it is asked again as soon as the display sees it gone. A release the
    // server made meanwhile went to no window of the program; FollowCapturedPointer finds it.
    void HoldCapture() {
        const bool captured = PointerFollowsCapture();
        if (captured) {
            SDL_Window* keyboard = SDL_GetKeyboardFocus();
            if (keyboard && !(SDL_GetWindowFlags(keyboard) & SDL_WINDOW_MOUSE_CAPTURE))
                SDL_CaptureMouse(SDL_TRUE);
        } else if (captured_) {
            SDL_CaptureMouse(SDL_FALSE);
        }
        captured_ = captured;
    }

    // The top-level window of the capture as the display shows it, or nullptr.
    Window* CaptureTop(SDL_Window** sdl) const {
        Window* w = Find(Input().capture);
        Window* top = w ? win::TopLevelOf(w) : nullptr;
        auto it = top ? shown_.find(top->hwnd) : shown_.end();
        if (it == shown_.end()) return nullptr;
        *sdl = it->second.sdl;
        return top;
    }

    // The buttons as the platform, the X server and the display know them.
    struct ButtonKind {
        bool X11Buttons::*held;
        int vk;
        Uint8 button;
        UINT up;
    };
    static constexpr ButtonKind kButtonKinds[] = {
        {&X11Buttons::left, VK_LBUTTON, SDL_BUTTON_LEFT, WM_LBUTTONUP},
        {&X11Buttons::middle, VK_MBUTTON, SDL_BUTTON_MIDDLE, WM_MBUTTONUP},
        {&X11Buttons::right, VK_RBUTTON, SDL_BUTTON_RIGHT, WM_RBUTTONUP},
    };

    // Whether the platform holds down a button whose press did not come from the server (the
    // desk's, a test acting as the person). The desk puts the pointer where it presses and lets
    // go there: meanwhile the X pointer, which nobody moved or pressed, is neither held for the
    // capture (a grab of it makes the server report where it rests) nor followed.
    bool DeskPressHeld() const {
        for (const ButtonKind& k : kButtonKinds)
            if ((GetAsyncKeyState(k.vk) & 0x8000) && !(pressed_ & SDL_BUTTON(k.button)))
                return true;
        return false;
    }

    // Whether the X pointer is held and followed for a window's capture.
    bool PointerFollowsCapture() const {
        return Find(Input().capture) != nullptr && !DeskPressHeld();
    }

    // While a window has the capture the pointer is looked for on the server: it moved and SDL
    // did not say so, or a button went up that the platform holds down and no release came.
    void FollowCapturedPointer() {
        SDL_Window* sdl = nullptr;
        Window* top = CaptureTop(&sdl);
        int x = 0, y = 0;
        X11Buttons held;
        if (!top || !X11PointerPosition(sdl, &x, &y, &held)) return;
        const HWND hwnd = top->hwnd;
        if (!lastMotion_ || x != lastMotion_->x || y != lastMotion_->y) {
            lastMotion_ = POINT{x, y};
            PostMouse(WM_MOUSEMOVE, {x, y}, hwnd);
        }
        PostLostReleases(held, {x, y}, hwnd);
    }

    // A button that the server holds up while the platform, told of its press, still holds it
    // down was released where no window of the program was told: with the grab gone, over no
    // window. The release goes to the capture, at the pointer's point, unless its event is still
    // on the way: the server's answer came after every event it sent before, all of which SDL
    // now reads, and a release among them reaches the program through Button.
    void PostLostReleases(const X11Buttons& held, POINT at, HWND hwnd) {
        bool pumped = false;
        for (const ButtonKind& k : kButtonKinds) {
            if (held.*k.held || !(GetAsyncKeyState(k.vk) & 0x8000)) continue;
            if (!pumped) {
                SDL_PumpEvents();
                pumped = true;
            }
            if (ReleaseQueued(k.button)) continue;
            pressed_ &= ~static_cast<Uint32>(SDL_BUTTON(k.button));
            PostMouse(k.up, at, hwnd);
        }
    }

    // Whether SDL holds a release of the button that is still to be handled.
    static bool ReleaseQueued(Uint8 button) {
        SDL_Event queued[64];
        const int n =
            SDL_PeepEvents(queued, 64, SDL_PEEKEVENT, SDL_MOUSEBUTTONUP, SDL_MOUSEBUTTONUP);
        for (int i = 0; i < n; ++i)
            if (queued[i].button.button == button) return true;
        return n == 64; // more than are looked at: the rest may hold it
    }

    struct Shown {
        SDL_Window* sdl = nullptr;
        RECT rect{};
        std::string title;
        uint64_t generation = ~0ull;
        unsigned long frames = 0; // pictures put on the screen
        bool popup = false;
        bool resizable = false;
        // The state the window manager was asked for or reported last.
        bool minimized = false;
        bool maximized = false;
        bool modal = false;
        bool takesInput = true; // as SDL makes it
        HICON icon = nullptr;
        // Positions and sizes the window was given and the display has not yet reported back: a
        // report of one of them is the echo of our own move or size, late, and not a move or
        // size by the window manager.
        std::deque<POINT> placed;
        std::deque<SIZE> sized;
    };

    // A minimized window stays: a window manager keeps it, and without one it is a small
    // caption at the bottom of the screen.
    static bool Showable(const Window* w) {
        return !w->messageOnly && (w->style & WS_VISIBLE) && w->rect.right > w->rect.left &&
               w->rect.bottom > w->rect.top;
    }

    // What the window is to the window manager, before it is first shown: its type, modal
    // state and group, and with a manager its smallest size when it can be sized.
    void Prepare(HWND hwnd, Shown* s) {
        if (x11_) {
            manager_ = X11ManagerRuns(s->sdl);
            if (!leader_) leader_ = X11MakeGroupLeader(s->sdl);
        } else {
            manager_ = true;
        }
        Window* w = Find(hwnd);
        if (!w) return;
        X11Role role;
        role.dialog = IsOwnedDialog(w);
        role.modal = s->modal = IsModal(w);
        role.leader = leader_;
        X11PrepareWindow(s->sdl, role);
        ShowIcon(hwnd, s);
        if (manager_ && s->resizable) {
            MINMAXINFO limits = win::DefaultMinMax();
            SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
            if (!(w = Find(hwnd))) return;
            const int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
            SDL_SetWindowMinimumSize(s->sdl, std::clamp<int>(limits.ptMinTrackSize.x, 1, width),
                                     std::clamp<int>(limits.ptMinTrackSize.y, 1, height));
        }
    }

    // A window takes the keyboard while it is enabled, and a disabled one too while another
    // application has the keyboard: metacity lists a window in its Alt+Tab only when it takes
    // the keyboard, never a dialog transient for another, and passes the keyboard given to a
    // window on to its modal dialog; a disabled owner that took none there left the program
    // out of the switcher while a modal window was open. While the program has the keyboard,
    // the owner takes none, so that Alt+Tab from the modal window leaves the program.
    void FollowEnabled(const Window* w, Shown* s) const {
        if (const bool takesInput = !(w->style & WS_DISABLED) || keyboardAway_;
            takesInput != s->takesInput) {
            X11SetTakesInput(s->sdl, takesInput);
            s->takesInput = takesInput;
        }
    }

    // The program's icon on the window (_NET_WM_ICON on X11), again when it changes.
    static void ShowIcon(HWND hwnd, Shown* s) {
        const HICON icon = win::DesktopIconOf(hwnd);
        if (icon == s->icon) return;
        s->icon = icon;
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        if (!icon || !win::IconPixels(icon, &width, &height, &pixels)) return;
        if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888)) {
            SDL_SetWindowIcon(s->sdl, surface);
            SDL_FreeSurface(surface);
        }
    }

    // Asks the window manager for the state the program gave the window: minimized, maximized
    // (a window with a sizing frame; the manager then places it) or neither.
    void FollowState(const Window* w, Shown* s) {
        if (!manager_ || s->popup) return;
        const bool minimized = (w->style & WS_MINIMIZE) != 0;
        const bool maximized = (w->style & WS_MAXIMIZE) != 0 && s->resizable;
        if (minimized && !s->minimized) {
            SDL_MinimizeWindow(s->sdl);
        } else if (!minimized && (s->minimized || s->maximized != maximized)) {
            if (maximized)
                SDL_MaximizeWindow(s->sdl);
            else
                SDL_RestoreWindow(s->sdl);
        }
        s->minimized = minimized;
        if (!minimized) s->maximized = maximized;
    }

    // Whether the window manager places the window now rather than the program: minimized, or
    // maximized by the manager.
    bool ManagerPlaces(const Window* w, const Shown& s) const {
        return manager_ && !s.popup &&
               ((w->style & WS_MINIMIZE) || ((w->style & WS_MAXIMIZE) && s.resizable));
    }

    void Show(Window* w) {
        const HWND hwnd = w->hwnd;
        auto found = shown_.find(hwnd);
        const int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
        if (found == shown_.end()) {
            Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
            // A bare popup never takes the keyboard (the menu loop and the drop-down list read
            // the keys from the queue of the focus window, as on Windows): shown as SDL shows a
            // tool tip, which the window manager leaves alone and never focuses.
            if (IsBarePopup(w)) flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_TOOLTIP;
            // A window with a sizing frame can be sized and maximized by the window manager too.
            const bool resizable = !IsBarePopup(w) && (w->style & WS_THICKFRAME);
            if (resizable) flags |= SDL_WINDOW_RESIZABLE;
            SDL_Window* sdl = SDL_CreateWindow(TextAsUtf8(w->text).c_str(), w->rect.left,
                                               w->rect.top, width, height, flags);
            if (!sdl) return;
            Shown s;
            s.sdl = sdl;
            s.rect = w->rect;
            s.title = w->text;
            s.popup = IsBarePopup(w);
            s.resizable = resizable;
            found = shown_.emplace(hwnd, s).first;
            byId_[SDL_GetWindowID(sdl)] = hwnd;
            if (auto owner = shown_.find(w->owner); owner != shown_.end() && !IsBarePopup(w))
                SDL_SetWindowModalFor(sdl, owner->second.sdl);
            if (!s.popup) Prepare(hwnd, &found->second);
            // Shown before its pixels go up: an unmapped window keeps none. A bare popup leaves
            // the keyboard with the window that has it, so that keys typed while it opens and
            // closes go on reaching the program in order.
            if (IsBarePopup(w))
                ShowKeepingFocus(sdl);
            else
                SDL_ShowWindow(sdl);
            w = Find(hwnd);
            if (!w) return;
        }
        Shown& s = found->second;
        FollowState(w, &s);
        if (!s.popup) {
            if (const bool modal = IsModal(w); modal != s.modal) {
                X11SetModal(s.sdl, modal, manager_);
                s.modal = modal;
            }
            FollowEnabled(w, &s);
            ShowIcon(hwnd, &s);
        }
        if (ManagerPlaces(w, s)) {
            // The manager gives the place; the program's rectangle follows its reports.
        } else {
            if (s.rect.left != w->rect.left || s.rect.top != w->rect.top) {
                SDL_SetWindowPosition(s.sdl, w->rect.left, w->rect.top);
                if (s.placed.size() >= kMaxPlaced) s.placed.pop_front();
                s.placed.push_back({w->rect.left, w->rect.top});
            }
            if (s.rect.right - s.rect.left != width || s.rect.bottom - s.rect.top != height) {
                if (s.sized.size() >= kMaxPlaced) s.sized.pop_front();
                s.sized.push_back({width, height});
                SDL_SetWindowSize(s.sdl, width, height);
                s.generation = ~0ull;
            }
            s.rect = w->rect;
        }
        if (s.title != w->text) {
            SDL_SetWindowTitle(s.sdl, TextAsUtf8(w->text).c_str());
            s.title = w->text;
        }
        Paint(w, &s);
    }

    // Copies the window's surface to the screen when it changed since the last time.
    static void Paint(const Window* w, Shown* s) {
        const gdi::Surface* surface = w->surface;
        if (!surface) return;
        const uint64_t generation = gdi::SurfaceGeneration(surface);
        if (generation == s->generation) return;
        SDL_Surface* target = SDL_GetWindowSurface(s->sdl);
        const uint32_t* pixels = gdi::SurfacePixels(surface);
        if (!target || !pixels) return;
        const SIZE size = gdi::SurfaceSize(surface);
        const int width = std::min(static_cast<int>(size.cx), target->w);
        const int height = std::min(static_cast<int>(size.cy), target->h);
        if (width > 0 && height > 0 &&
            SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, pixels,
                              static_cast<int>(size.cx) * 4, target->format->format, target->pixels,
                              target->pitch) == 0) {
            // SDL waits until the server has the pixels (XSync on X11).
            if (SDL_UpdateWindowSurface(s->sdl) == 0) ++s->frames;
            s->generation = generation;
        }
    }

    unsigned long FramesShown(HWND hwnd) override {
        auto it = shown_.find(hwnd);
        return it == shown_.end() ? 0 : it->second.frames;
    }

    bool HasKeyboard(HWND hwnd) override {
        auto it = shown_.find(hwnd);
        return it != shown_.end() && SDL_GetKeyboardFocus() == it->second.sdl;
    }

    // The program activated another window: it comes to the top and takes the keyboard.
    void FollowActivation() {
        const HWND active = Find(Input().active) ? Input().active : nullptr;
        if (active == raised_) return;
        // A window activated before it shows (a dialog activated as it is made) is raised and
        // given the keyboard once it is on the screen.
        auto it = shown_.find(active);
        if (it == shown_.end()) {
            raised_ = nullptr;
            return;
        }
        raised_ = active;
        // A window that the manager keeps minimized stays so: raised, it would come back (as
        // the system menu's Minimize did when the menu's closing raised its window again).
        if (manager_ && (Find(active)->style & WS_MINIMIZE)) return;
        SDL_RaiseWindow(it->second.sdl);
        SDL_SetWindowInputFocus(it->second.sdl);
    }

    // The window manager activated one of the windows.
    void Activated(HWND hwnd) {
        Window* w = Find(hwnd);
        if (!w || IsBarePopup(w)) return;
        // A window that a modal dialog disabled passes the activation on to that dialog, which
        // comes back when it was minimized.
        if (w->style & WS_DISABLED) {
            if (!win::BringBackModalPopup(hwnd)) return;
        } else if (Input().active != hwnd) {
            win::ActivateWindow(hwnd, true);
        }
        // The manager raised and focused the window it activated: when that is the program's
        // active window now, there is nothing to do again. Done again anyway, it would take the
        // keyboard back from another application that the manager gave it to since, while the
        // program was too busy to hear of this activation in time. Another window that the
        // program keeps active (the dialog that the window's activation passed on to) is
        // raised and focused.
        raised_ = Input().active == hwnd ? hwnd : nullptr;
    }

    // The window manager asks to close a window. One that a modal window disabled brings that
    // window back instead, and the request goes no further: kept, it would close the window
    // as soon as the modal one ends.
    void CloseAsked(HWND hwnd) {
        Window* w = Find(hwnd);
        if (!w) return;
        if (w->style & WS_DISABLED) {
            win::BringBackModalPopup(hwnd);
            raised_ = nullptr;
            return;
        }
        PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    }

    // The window manager minimized, maximized or restored a window: the program's window takes
    // that state (its place follows the manager's moves and sizes).
    void StateReported(HWND hwnd, Uint8 event) {
        auto it = shown_.find(hwnd);
        Window* w = Find(hwnd);
        if (it == shown_.end() || !w) return;
        Shown& s = it->second;
        s.placed.clear();
        s.sized.clear();
        if (event == SDL_WINDOWEVENT_MINIMIZED) {
            s.minimized = true;
            win::FollowManagerState(hwnd, SIZE_MINIMIZED);
            return;
        }
        s.minimized = false;
        // The active window asked back from the manager was raised and focused while it was
        // still off the screen, which does nothing there: again, now that it is back.
        if (raised_ == hwnd) raised_ = nullptr;
        if (!s.resizable) {
            // The manager neither maximizes nor restores a window it cannot size: the program
            // keeps the rectangle it gave it, and a minimized one comes back.
            if (w->style & WS_MINIMIZE) win::FollowManagerState(hwnd, SIZE_RESTORED);
            return;
        }
        s.maximized = event == SDL_WINDOWEVENT_MAXIMIZED ||
                      (SDL_GetWindowFlags(s.sdl) & SDL_WINDOW_MAXIMIZED) != 0;
        win::FollowManagerState(hwnd, s.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
    }

    // The window manager sized a window.
    void Resized(HWND hwnd, int width, int height) {
        auto it = shown_.find(hwnd);
        Window* w = Find(hwnd);
        if (it == shown_.end() || !w || width <= 0 || height <= 0) return;
        auto& sized = it->second.sized;
        if (auto echo =
                std::find_if(sized.begin(), sized.end(),
                             [&](const SIZE& z) { return z.cx == width && z.cy == height; });
            echo != sized.end()) {
            sized.erase(sized.begin(), echo + 1);
            return;
        }
        sized.clear();
        if (w->rect.right - w->rect.left == width && w->rect.bottom - w->rect.top == height) return;
        it->second.rect = {w->rect.left, w->rect.top, w->rect.left + width, w->rect.top + height};
        it->second.generation = ~0ull;
        SetWindowPos(hwnd, nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void Moved(HWND hwnd, int x, int y) {
        auto it = shown_.find(hwnd);
        Window* w = Find(hwnd);
        if (it == shown_.end() || !w) return;
        auto& placed = it->second.placed;
        if (auto echo = std::find_if(placed.begin(), placed.end(),
                                     [&](const POINT& p) { return p.x == x && p.y == y; });
            echo != placed.end()) {
            placed.erase(placed.begin(), echo + 1);
            return;
        }
        placed.clear();
        if (w->rect.left == x && w->rect.top == y) return;
        it->second.rect = {x, y, x + (w->rect.right - w->rect.left),
                           y + (w->rect.bottom - w->rect.top)};
        SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    bool IsPopupWindow(Uint32 id) const {
        const HWND hwnd = WindowOf(id);
        auto it = shown_.find(hwnd);
        return it != shown_.end() && it->second.popup;
    }

    HWND WindowOf(Uint32 id) const {
        auto it = byId_.find(id);
        return it == byId_.end() || !Find(it->second) ? nullptr : it->second;
    }

    // A point of an SDL window in the platform's screen coordinates.
    POINT ScreenPoint(HWND hwnd, int x, int y) const {
        const Window* w = Find(hwnd);
        return w ? POINT{w->rect.left + x, w->rect.top + y} : POINT{x, y};
    }

    void Button(const SDL_MouseButtonEvent& b, bool down) {
        if (!down) pressed_ &= ~static_cast<Uint32>(SDL_BUTTON(b.button)); // even for no window
        HWND hwnd = WindowOf(b.windowID);
        // SDL reports a release for no window when it had lost track of the pointer (it left the
        // window while SDL held no grab): while a window has the capture it is the capture's, at
        // the point the server gives.
        std::optional<POINT> serverPoint;
        if (!hwnd && !down) {
            SDL_Window* sdl = nullptr;
            Window* top = CaptureTop(&sdl);
            int x = 0, y = 0;
            if (!top || !X11PointerPosition(sdl, &x, &y)) return;
            hwnd = top->hwnd;
            serverPoint = POINT{x, y};
        }
        // SDL reports a press for no window, at a point held inside the window it last knew,
        // when it still takes the pointer for outside: it came back into the window as a grab
        // ended (the pointer rested elsewhere while a menu held it). The press goes to the
        // program's window under the pointer where the server has it.
        if (!hwnd && down && !shown_.empty()) {
            int x = 0, y = 0;
            if (!X11PointerPosition(shown_.begin()->second.sdl, &x, &y)) return;
            Window* under = Find(WindowFromPoint(POINT{x, y}));
            Window* top = under ? win::TopLevelOf(under) : nullptr;
            if (!top || !shown_.count(top->hwnd)) return;
            hwnd = top->hwnd;
            serverPoint = POINT{x, y};
        }
        if (!hwnd) return;
        UINT message = 0;
        switch (b.button) {
        case SDL_BUTTON_LEFT:
            message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            break;
        case SDL_BUTTON_RIGHT:
            message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            break;
        case SDL_BUTTON_MIDDLE:
            message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            break;
        default:
            return;
        }
        const POINT at = serverPoint ? *serverPoint : ScreenPoint(hwnd, b.x, b.y);
        if (down) {
            pressed_ |= static_cast<Uint32>(SDL_BUTTON(b.button)); // from the server: DeskPressHeld
            // The second press of a button within the double-click time and rectangle of the
            // first is a double-click; a third press starts afresh.
            const bool twice =
                lastPress_.button == b.button && lastPress_.window == hwnd &&
                b.timestamp - lastPress_.time <= GetDoubleClickTime() &&
                std::abs(at.x - lastPress_.at.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                std::abs(at.y - lastPress_.at.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
            if (twice) {
                message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
                lastPress_ = {};
            } else {
                lastPress_ = {b.button, hwnd, b.timestamp, at};
            }
        }
        PostMouse(message, at, hwnd);
    }

    // The pointer moved. SDL holds a motion's point inside the window it reports it for unless
    // it captures the pointer itself, and reports motions of its own when the pointer crosses
    // from window to window as a grab starts or ends; where the server tells where the pointer
    // is (X11), that is taken instead, and a motion that did not move it is left out.
    void Motion(HWND hwnd, const SDL_MouseMotionEvent& motion) {
        POINT at = ScreenPoint(hwnd, motion.x, motion.y);
        int x = 0, y = 0;
        auto it = shown_.find(hwnd);
        if (it != shown_.end() && X11PointerPosition(it->second.sdl, &x, &y)) {
            at = {x, y};
            if (lastMotion_ && at.x == lastMotion_->x && at.y == lastMotion_->y) return;
        }
        lastMotion_ = at;
        PostMouse(WM_MOUSEMOVE, at, hwnd);
    }

    void Key(const SDL_KeyboardEvent& k, bool down) {
        // Whether the server reported the press: as the keyboard comes to one of the windows,
        // SDL presses the modifiers that are held down of its own, which the person pressed
        // elsewhere (a release of Alt after that opens no menu).
        const bool reported = !down || !x11_ || std::exchange(keyPressReported_, false);
        const UINT vk = VirtualKeyOf(k.keysym);
        if (!vk) return;
        // A popup never has the keyboard under a window manager; without one, SDL gives it the
        // keyboard when it shows it and then reports the modifiers that the server holds as
        // pressed anew, which the person did not do: a modifier pressed there is left out, and
        // so is a key released that was never pressed.
        if (down && IsModifier(vk) && IsPopupWindow(k.windowID)) return;
        if (!down && !(GetAsyncKeyState(static_cast<int>(vk)) & 0x8000)) return;
        win::CloseKeyText();
        win::PostScreenKey(vk, down);
        if (!reported) win::CancelAltAlone();
    }

    // An X event of the window manager's or of the keyboard's.
    void XEventReported(const SDL_SysWMmsg* message) {
        switch (X11EventKind(message)) {
        case X11Event::KeyDown:
            keyPressReported_ = true;
            break;
        case X11Event::FocusChange: // also a grab of the keyboard by the manager
            keyPressReported_ = false;
            win::CancelAltAlone();
            break;
        case X11Event::PointerGrab:
            win::CancelAltAlone();
            break;
        default:
            break;
        }
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_WINDOWEVENT: {
            const HWND hwnd = WindowOf(e.window.windowID);
            if (!hwnd) break;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                CloseAsked(hwnd);
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                if (auto it = shown_.find(hwnd); it != shown_.end()) it->second.generation = ~0ull;
                break;
            case SDL_WINDOWEVENT_MOVED:
                Moved(hwnd, e.window.data1, e.window.data2);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                keyboardAway_ = false;
                win::CancelAltAlone();
                win::KeyboardCameBack();
                Activated(hwnd);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Another window of the program may have the keyboard already.
                if (SDL_GetKeyboardFocus()) {
                    win::CancelAltAlone();
                } else {
                    keyboardAway_ = true;
                    win::KeyboardLeftProgram();
                }
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
                StateReported(hwnd, e.window.event);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                Resized(hwnd, e.window.data1, e.window.data2);
                break;
            default:
                break;
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (const HWND hwnd = WindowOf(e.motion.windowID)) Motion(hwnd, e.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
            Button(e.button, true);
            break;
        case SDL_MOUSEBUTTONUP:
            Button(e.button, false);
            break;
        case SDL_MOUSEWHEEL:
            if (const HWND hwnd = WindowOf(e.wheel.windowID)) {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                const int notches =
                    e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                PostWheel(notches * WHEEL_DELTA, ScreenPoint(hwnd, x, y));
            }
            break;
        case SDL_KEYDOWN:
            Key(e.key, true);
            break;
        case SDL_KEYUP:
            Key(e.key, false);
            break;
        case SDL_TEXTINPUT:
            win::AttachKeyText(TextAs1252(e.text.text));
            break;
        case SDL_SYSWMEVENT:
            XEventReported(e.syswm.msg);
            break;
        default:
            break;
        }
    }

    // The shape of the cursor the program set (SetCursor), among the system's shapes; hidden
    // while the program's show count is below zero.
    void ShowPointer() override {
        const HCURSOR cursor = Input().cursorShowCount >= 0 ? Input().currentCursor : nullptr;
        const bool visible = Input().cursorShowCount >= 0;
        if (cursor != cursor_ || cursors_.empty()) {
            cursor_ = cursor;
            if (cursors_.empty()) cursors_.assign(SDL_NUM_SYSTEM_CURSORS, nullptr);
            SDL_SystemCursor shape = SDL_SYSTEM_CURSOR_ARROW;
            for (const PointerKind& k : kPointerKinds)
                if (cursor && LoadCursorA(nullptr, k.id) == cursor) {
                    shape = k.shape;
                    break;
                }
            if (!cursors_[shape]) cursors_[shape] = SDL_CreateSystemCursor(shape);
            if (cursors_[shape]) SDL_SetCursor(cursors_[shape]);
        }
        if (visible != (SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE))
            SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }

    // Asks SDL which of the system cursors is current and whether it shows.
    LPCSTR PointerShape() override {
        if (SDL_ShowCursor(SDL_QUERY) != SDL_ENABLE) return nullptr;
        const SDL_Cursor* current = SDL_GetCursor();
        for (size_t shape = 0; shape < cursors_.size(); ++shape) {
            if (!cursors_[shape] || cursors_[shape] != current) continue;
            for (const PointerKind& k : kPointerKinds)
                if (k.shape == static_cast<SDL_SystemCursor>(shape)) return k.id;
        }
        return IDC_ARROW; // SDL's own default cursor, before the program set any
    }

    struct Press {
        Uint8 button = 0;
        HWND window = nullptr;
        Uint32 time = 0;
        POINT at{};
    };

    std::map<HWND, Shown> shown_;
    std::map<Uint32, HWND> byId_;
    HWND raised_ = nullptr;
    bool x11_ = false;
    bool manager_ = false;          // a window manager runs, as last seen
    unsigned long leader_ = 0;      // the X window that leads the program's group
    bool keyPressReported_ = false; // the server reported the press SDL reports next
    bool keyboardAway_ = false;     // another application has the keyboard
    bool captured_ = false;
    HCURSOR cursor_ = nullptr;
    std::vector<SDL_Cursor*> cursors_;
    Press lastPress_;
    Uint32 pressed_ = 0; // SDL_BUTTON masks of the presses the server reported, not yet released
    std::optional<POINT> lastMotion_; // where the last motion put the pointer
};

} // namespace

std::unique_ptr<Display> OpenSdlDisplay(std::string* reason) {
    std::string missing;
    if (!SdlAvailable(&missing)) {
        *reason = "cannot load the display library: " + missing;
        return nullptr;
    }
    auto display = std::make_unique<SdlDisplay>();
    if (!display->Start(reason)) return nullptr;
    return display;
}

} // namespace platform::screen
