// A window manager on a test's X server (openbox, metacity or xfwm4, each with a configuration and
// home of the test's own), and what the test asks of the X server about windows: their
// properties as the manager reads them, the keyboard's focus, a window of another client, and
// the requests a manager or a taskbar makes (close a window, maximize it).
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

struct _XDisplay; // Xlib's connection

namespace xtest {

// The window managers the tests run under (NoManager: the bare X server).
enum class Manager { NoManager, Openbox, Metacity, Xfwm4 };

// "Openbox", "Metacity", "Xfwm4" ("NoManager"), as the names of test cases end.
const char* NameOf(Manager manager);

// xdotool search arguments that find the window switcher the manager shows while Alt, pressed
// with Tab, is held; empty without a manager. A manager may keep other windows of its
// switcher's class shown all the time (xfwm4 keeps one off the screen): a wait for the switcher
// waits until the search finds more shown windows than it did before Tab was pressed.
const char* SwitcherSearch(Manager manager);

// The window managers that tests under a manager run under, one test case each, named by the
// manager (ManagerName); EachManagerAndNone adds the bare X server ("WithoutManager").
inline auto EachManager() {
    return ::testing::Values(Manager::Openbox, Manager::Metacity, Manager::Xfwm4);
}
inline auto EachManagerAndNone() {
    return ::testing::Values(Manager::NoManager, Manager::Openbox, Manager::Metacity,
                             Manager::Xfwm4);
}
inline std::string ManagerName(const ::testing::TestParamInfo<Manager>& info) {
    return info.param == Manager::NoManager ? "WithoutManager" : NameOf(info.param);
}

class WindowManager {
  public:
    // Whether the manager's programs are installed (Debian packages openbox, metacity, xfwm4,
    // and dbus-daemon for the session bus that metacity and xfwm4 run on; scripts/setup
    // installs them).
    static bool Installed(Manager manager);
    // Why a test under the manager is skipped when it is not installed.
    static std::string NotInstalled(Manager manager);

    // Starts the manager on the display and waits until it has taken the screen (it names
    // itself on the root window); ok() tells whether it runs, error() why not. Every manager
    // has the bindings the desktops have: Alt+Tab goes to the next window, Alt+Space opens the
    // manager's menu of the window, Alt with the left button drags a window, a click focuses
    // and raises it, and new windows take the focus. metacity and xfwm4 run without a session
    // manager and without compositing, each on a session bus of its own (dbus-run-session)
    // that ends with it.
    WindowManager(const std::string& display, Manager manager);
    // Stops the manager.
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool ok() const { return pid_ > 0; }
    const std::string& error() const { return error_; }

    Manager manager() const { return manager_; }

  private:
    Manager manager_;
    pid_t pid_ = -1;   // leads a process group of its own: the manager and its session bus
    std::string home_; // the manager's configuration and cache
    std::string error_;
};

// A connection of the test's own to the X server.
class XClient {
  public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool ok() const { return display_ != nullptr; }

    // The window of a client whose title (_NET_WM_NAME or WM_NAME) is `title`, looked for in
    // the whole tree (a manager puts the windows it manages into frames of its own); 0 for none.
    unsigned long FindByTitle(const std::string& title);
    // Whether a window exists.
    bool Exists(unsigned long window);
    // Whether the window is mapped (shown) and not iconic.
    bool Viewable(unsigned long window);
    // The names of the atoms of an ATOM list property (_NET_WM_WINDOW_TYPE, _NET_WM_STATE).
    std::vector<std::string> Atoms(unsigned long window, const char* property);
    // A WINDOW property (WM_TRANSIENT_FOR, WM_CLIENT_LEADER); 0 for none.
    unsigned long WindowProperty(unsigned long window, const char* property);
    // A CARDINAL property of one value (_NET_WM_USER_TIME); 0 for none.
    unsigned long Cardinal(unsigned long window, const char* property);
    // WM_HINTS' window group; 0 for none.
    unsigned long Group(unsigned long window);
    // Whether the manager may give the window the keyboard: WM_HINTS' input (true where the
    // window gives none) or WM_TAKE_FOCUS among its WM_PROTOCOLS.
    bool TakesInput(unsigned long window);
    // _NET_WM_ICON: width, height and pixels of its first image; empty for none.
    std::vector<unsigned long> Icon(unsigned long window);
    // WM_NORMAL_HINTS: the smallest and largest size the window takes, where it gives them.
    struct SizeHints {
        bool hasMin = false, hasMax = false;
        int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    };
    SizeHints NormalHints(unsigned long window);
    // The window that has the keyboard's focus.
    unsigned long Focus();
    // How many windows are shown on the screen as children of the root window: the manager's
    // frames, and its own windows and the menus of clients, which it does not frame.
    int ShownOnRoot();

    // A window of this connection, as another application's, shown at a place of the screen.
    unsigned long ShowOwnWindow(const std::string& title, int x, int y, int width, int height);
    // What a taskbar's Close asks: WM_DELETE_WINDOW to the window.
    void AskToClose(unsigned long window);
    // What the manager's maximize asks (or undoes): _NET_WM_STATE with both maximized states.
    void AskMaximized(unsigned long window, bool maximized);
    // The window the manager says is active (_NET_ACTIVE_WINDOW on the root window); 0 for none.
    unsigned long ActiveWindow();

    // Reports, from now on, the window's property changes and its being unmapped, to Changes.
    void Watch(unsigned long window);
    // What the watched windows reported since the last call, in the server's order: "property
    // <name> of <window>" and "unmapped <window>" (windows in decimal).
    std::vector<std::string> Changes();

  private:
    ::_XDisplay* display_ = nullptr;
};

} // namespace xtest
