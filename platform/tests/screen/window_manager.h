// A window manager on a test's X server (openbox, with a configuration of the test's own), and
// what the test asks of the X server about windows: their properties as the manager reads them,
// the keyboard's focus, a window of another client, and the requests a manager or a taskbar
// makes (close a window, maximize it).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct _XDisplay; // Xlib's connection

namespace xtest {

class WindowManager {
  public:
    // The manager's program (Debian package openbox; scripts/setup installs it).
    static bool Installed();

    // Starts the manager on the display and waits until it has taken the screen (it names
    // itself on the root window); ok() tells whether it runs, error() why not.
    explicit WindowManager(const std::string& display);
    // Stops the manager.
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool ok() const { return pid_ > 0; }
    const std::string& error() const { return error_; }

  private:
    pid_t pid_ = -1;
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
    // WM_HINTS' window group; 0 for none.
    unsigned long Group(unsigned long window);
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

  private:
    ::_XDisplay* display_ = nullptr;
};

} // namespace xtest
