// openbox on the test's X server, and Xlib for what the tests ask of the server.
#include "window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace xtest {
namespace {

// How long the manager may take to start on a busy machine.
constexpr int kStartMillis = 60'000;
constexpr int kPollMillis = 50;

// The manager's bindings that the tests use, as the desktops have them: Alt+Tab goes to the
// next window, Alt+Space opens the manager's menu of the window, Alt with the left button drags
// a window, a click focuses and raises it. New windows take the focus.
const char kConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <desktops><number>1</number></desktops>
  <keyboard>
    <keybind key="A-Tab">
      <action name="NextWindow">
        <finalactions><action name="Focus"/><action name="Raise"/></finalactions>
      </action>
    </keybind>
    <keybind key="A-space">
      <action name="ShowMenu"><menu>client-menu</menu></action>
    </keybind>
  </keyboard>
  <mouse>
    <dragThreshold>1</dragThreshold>
    <context name="Frame">
      <mousebind button="A-Left" action="Press">
        <action name="Focus"/><action name="Raise"/>
      </mousebind>
      <mousebind button="A-Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Client">
      <mousebind button="Left" action="Press">
        <action name="Focus"/><action name="Raise"/>
      </mousebind>
      <mousebind button="Right" action="Press">
        <action name="Focus"/><action name="Raise"/>
      </mousebind>
    </context>
  </mouse>
</openbox_config>
)";

bool OnPath(const char* program) {
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string file = dirs.substr(start, end - start) + "/" + program;
        if (end > start && access(file.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

void RemoveTree(const std::string& dir) {
    if (dir.empty()) return;
    const std::string command = "rm -rf '" + dir + "'";
    if (system(command.c_str()) != 0) {
    }
}

Atom AtomOf(Display* d, const char* name) {
    return XInternAtom(d, name, False);
}

// The ids of a 32-bit property (WINDOW, ATOM, CARDINAL).
std::vector<unsigned long> Longs(Display* d, Window w, const char* property, Atom type) {
    std::vector<unsigned long> out;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, AtomOf(d, property), 0, 1 << 20, False, type, &actual, &format,
                           &count, &after, &data) == Success &&
        data && format == 32)
        out.assign(reinterpret_cast<unsigned long*>(data),
                   reinterpret_cast<unsigned long*>(data) + count);
    if (data) XFree(data);
    return out;
}

std::string TitleOf(Display* d, Window w) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, AtomOf(d, "_NET_WM_NAME"), 0, 1024, False,
                           AtomOf(d, "UTF8_STRING"), &actual, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    if (!title.empty()) return title;
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

Window Find(Display* d, Window w, const std::string& title, int depth) {
    if (TitleOf(d, w) == title) return w;
    if (depth > 8) return 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; ++i)
        found = Find(d, children[i], title, depth + 1);
    if (children) XFree(children);
    return found;
}

bool g_xError = false;
int NoteError(Display*, XErrorEvent*) {
    g_xError = true;
    return 0;
}

// While it lives, an X error (a window of another client that went meanwhile) is noted rather
// than fatal.
class NoteErrors {
  public:
    explicit NoteErrors(Display* d) : display_(d) {
        XSync(display_, False);
        g_xError = false;
        previous_ = XSetErrorHandler(NoteError);
    }
    ~NoteErrors() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    NoteErrors(const NoteErrors&) = delete;
    NoteErrors& operator=(const NoteErrors&) = delete;

  private:
    Display* display_;
    XErrorHandler previous_;
};

} // namespace

bool WindowManager::Installed() {
    return OnPath("openbox");
}

WindowManager::WindowManager(const std::string& display) {
    char dir[] = "/tmp/wm_test_XXXXXX";
    if (!mkdtemp(dir)) {
        error_ = "cannot make a folder for the window manager";
        return;
    }
    home_ = dir;
    const std::string config = home_ + "/rc.xml";
    std::ofstream(config) << kConfig;
    const pid_t pid = fork();
    if (pid < 0) {
        error_ = "fork failed";
        return;
    }
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        // Nothing of the person's own desktop: the configuration and cache are the test's.
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
        setenv("XDG_CACHE_HOME", home_.c_str(), 1);
        setenv("XDG_DATA_HOME", home_.c_str(), 1);
        setenv("XDG_CONFIG_DIRS", home_.c_str(), 1);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        execlp("openbox", "openbox", "--sm-disable", "--config-file", config.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    XClient client(display);
    for (int waited = 0; waited < kStartMillis; waited += kPollMillis) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            error_ = WIFEXITED(status) && WEXITSTATUS(status) == 127
                         ? "openbox is not installed (scripts/setup installs it)"
                         : "openbox ended at its start";
            return;
        }
        if (client.WindowProperty(0, "_NET_SUPPORTING_WM_CHECK")) {
            pid_ = pid;
            return;
        }
        usleep(kPollMillis * 1000);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    error_ = "openbox did not take the screen";
}

WindowManager::~WindowManager() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    RemoveTree(home_);
}

XClient::XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

XClient::~XClient() {
    if (display_) XCloseDisplay(display_);
}

unsigned long XClient::FindByTitle(const std::string& title) {
    if (!display_) return 0;
    NoteErrors guard(display_);
    return Find(display_, DefaultRootWindow(display_), title, 0);
}

bool XClient::Exists(unsigned long window) {
    if (!display_ || !window) return false;
    Status got = 0;
    {
        NoteErrors guard(display_);
        XWindowAttributes attributes;
        got = XGetWindowAttributes(display_, window, &attributes);
    }
    return got && !g_xError;
}

bool XClient::Viewable(unsigned long window) {
    if (!display_ || !window) return false;
    bool viewable = false;
    {
        NoteErrors guard(display_);
        XWindowAttributes attributes;
        viewable = XGetWindowAttributes(display_, window, &attributes) &&
                   attributes.map_state == IsViewable;
    }
    return viewable && !g_xError;
}

std::vector<std::string> XClient::Atoms(unsigned long window, const char* property) {
    std::vector<std::string> names;
    if (!display_) return names;
    for (unsigned long atom : Longs(display_, window, property, XA_ATOM)) {
        char* name = XGetAtomName(display_, atom);
        names.push_back(name ? name : "");
        if (name) XFree(name);
    }
    return names;
}

unsigned long XClient::WindowProperty(unsigned long window, const char* property) {
    if (!display_) return 0;
    const auto ids =
        Longs(display_, window ? window : DefaultRootWindow(display_), property, XA_WINDOW);
    return ids.empty() ? 0 : ids.front();
}

unsigned long XClient::Group(unsigned long window) {
    if (!display_) return 0;
    XWMHints* hints = XGetWMHints(display_, window);
    unsigned long group = 0;
    if (hints && (hints->flags & WindowGroupHint)) group = hints->window_group;
    if (hints) XFree(hints);
    return group;
}

std::vector<unsigned long> XClient::Icon(unsigned long window) {
    if (!display_) return {};
    return Longs(display_, window, "_NET_WM_ICON", XA_CARDINAL);
}

XClient::SizeHints XClient::NormalHints(unsigned long window) {
    SizeHints out;
    if (!display_) return out;
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(display_, window, &hints, &supplied)) return out;
    out.hasMin = (hints.flags & PMinSize) != 0;
    out.hasMax = (hints.flags & PMaxSize) != 0;
    out.minWidth = hints.min_width;
    out.minHeight = hints.min_height;
    out.maxWidth = hints.max_width;
    out.maxHeight = hints.max_height;
    return out;
}

unsigned long XClient::Focus() {
    if (!display_) return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus;
}

int XClient::ShownOnRoot() {
    if (!display_) return 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    NoteErrors guard(display_);
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &n)) return 0;
    int shown = 0;
    for (unsigned int i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable) ++shown;
    }
    if (children) XFree(children);
    return shown;
}

unsigned long XClient::ShowOwnWindow(const std::string& title, int x, int y, int width,
                                     int height) {
    if (!display_) return 0;
    const Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y,
                                         static_cast<unsigned>(width),
                                         static_cast<unsigned>(height), 0, 0, 0xC0C0C0);
    XStoreName(display_, w, title.c_str());
    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint;
    hints->input = True;
    XSetWMHints(display_, w, hints);
    XFree(hints);
    XSizeHints place{};
    place.flags = USPosition | USSize;
    place.x = x;
    place.y = y;
    place.width = width;
    place.height = height;
    XSetWMNormalHints(display_, w, &place);
    XMapWindow(display_, w);
    XSync(display_, False);
    return w;
}

void XClient::AskToClose(unsigned long window) {
    if (!display_) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = AtomOf(display_, "WM_PROTOCOLS");
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(AtomOf(display_, "WM_DELETE_WINDOW"));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &e);
    XSync(display_, False);
}

void XClient::AskMaximized(unsigned long window, bool maximized) {
    if (!display_) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = AtomOf(display_, "_NET_WM_STATE");
    e.xclient.format = 32;
    e.xclient.data.l[0] = maximized ? 1 : 0; // add, remove
    e.xclient.data.l[1] = static_cast<long>(AtomOf(display_, "_NET_WM_STATE_MAXIMIZED_VERT"));
    e.xclient.data.l[2] = static_cast<long>(AtomOf(display_, "_NET_WM_STATE_MAXIMIZED_HORZ"));
    e.xclient.data.l[3] = 2; // from a pager, as the person asks through the desktop
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(display_, False);
}

} // namespace xtest
