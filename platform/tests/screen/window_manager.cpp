// openbox, metacity and xfwm4 on the test's X server, and Xlib for what the tests ask of the
// server.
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

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace xtest {
namespace {

// How long the manager may take to start on a busy machine.
constexpr int kStartMillis = 60'000;
// Step of both waits on the manager, at its start and at its end. With 60,000 ms allowed that is
// at most 1,200 looks; only the sleeps are counted, so a wait can last somewhat longer.
constexpr int kPollMillis = 50;

// The manager's bindings that the tests use, as the desktops have them: Alt+Tab goes to the
// next window, Alt+Space opens the manager's menu of the window, Alt with the left button drags
// a window, a click focuses and raises it. New windows take the focus.
const char kOpenboxConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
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

// metacity reads its settings through GSettings, here from a key file of the test's own (no
// settings daemon): its defaults already bind Alt+Tab (to the next application) and Alt+Space;
// the modifier of a drag is Alt, as it was before the desktops moved it to the Super key.
const char kMetacityKeyfile[] = R"([org/gnome/desktop/wm/preferences]
mouse-button-modifier='<Alt>'
focus-mode='click'
num-workspaces=1

[org/gnome/desktop/wm/keybindings]
switch-applications=['<Alt>Tab']
switch-windows=@as []
cycle-windows=@as []
activate-window-menu=['<Alt>space']
)";

// xfwm4 reads its settings through xfconf, which its session bus starts, from the files of the
// test's own configuration folder: the window manager's channel and the keyboard shortcuts
// (Alt with a drag is its default, "easy click").
const char kXfwm4Config[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfwm4" version="1.0">
  <property name="general" type="empty">
    <property name="use_compositing" type="bool" value="false"/>
    <property name="easy_click" type="string" value="Alt"/>
    <property name="click_to_focus" type="bool" value="true"/>
    <property name="focus_new" type="bool" value="true"/>
    <property name="raise_on_click" type="bool" value="true"/>
    <property name="prevent_focus_stealing" type="bool" value="false"/>
    <property name="workspace_count" type="int" value="1"/>
    <property name="cycle_preview" type="bool" value="false"/>
  </property>
</channel>
)";
// The shortcuts xfconf wants twice, as the defaults and as the person's own list.
const char kXfwm4Bindings[] = R"(      <property name="Escape" type="string" value="cancel_key"/>
      <property name="Left" type="string" value="left_key"/>
      <property name="Right" type="string" value="right_key"/>
      <property name="Up" type="string" value="up_key"/>
      <property name="Down" type="string" value="down_key"/>
      <property name="&lt;Alt&gt;Tab" type="string" value="cycle_windows_key"/>
      <property name="&lt;Alt&gt;space" type="string" value="popup_menu_key"/>
)";
std::string Xfwm4Shortcuts() {
    // The first piece must be a std::string: two plain character arrays cannot be joined with +.
    // The same bindings go into both lists, so a key changed in kXfwm4Bindings changes in both.
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-keyboard-shortcuts" version="1.0">
  <property name="xfwm4" type="empty">
    <property name="default" type="empty">
)") + kXfwm4Bindings +
           R"(    </property>
    <property name="custom" type="empty">
)" + kXfwm4Bindings +
           R"(      <property name="override" type="bool" value="true"/>
    </property>
  </property>
</channel>
)";
}

// What the tests know of a manager: the name its test cases end with, its program (and the
// Debian package that has it), and the xdotool search arguments that find the switcher its
// Alt+Tab shows while Alt is held.
struct Traits {
    // Becomes part of a gtest case name, so letters and digits only.
    const char* name;
    // Empty for NoManager, which makes the WindowManager constructor stop before it creates
    // anything.
    const char* program;
    // The single quotes are for the shell that runs the search; ^ and $ make the class name match
    // as a whole.
    const char* switcher;
};

// The traits are static, so the pointers that NameOf, ProgramOf and SwitcherSearch hand out stay
// valid for the whole run.
const Traits& TraitsOf(Manager manager) {
    static constexpr Traits kNone{"NoManager", "", ""};
    static constexpr Traits kOpenbox{"Openbox", "openbox",
                                     "--classname '^OPENBOX_FOCUS_CYCLE_POPUP$'"};
    static constexpr Traits kMetacity{"Metacity", "metacity", "--classname '^metacity$'"};
    static constexpr Traits kXfwm4{"Xfwm4", "xfwm4", "--classname '^xfwm4$'"};
    switch (manager) {
    case Manager::Openbox:
        return kOpenbox;
    case Manager::Metacity:
        return kMetacity;
    case Manager::Xfwm4:
        return kXfwm4;
    // Listed by name instead of a default label, so that a compiler's switch warning can point at
    // a manager added without traits.
    case Manager::NoManager:
        break;
    }
    return kNone;
}

// The manager's program and the Debian package that has it.
const char* ProgramOf(Manager manager) {
    return TraitsOf(manager).program;
}

// Whether the manager runs on a session bus of its own.
bool NeedsBus(Manager manager) {
    // Has to agree with the constructor's execlp calls: the managers named here are the ones
    // started through dbus-run-session.
    return manager == Manager::Metacity || manager == Manager::Xfwm4;
}

// Creates each missing folder along the path, parents first: "/tmp/a/b" makes "/tmp", "/tmp/a",
// then "/tmp/a/b". Counting from 1 keeps the leading slash from giving an empty name. A folder
// that is already there is no failure; any other error stops the walk and returns false.
bool MakeDirs(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at)
        if (at == path.size() || path[at] == '/')
            if (mkdir(path.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return false;
    return true;
}

// Looks through PATH as execlp will later, so a missing program is known before anything is
// started. For "/usr/bin::/bin" it tries characters 0 to 8, skips the empty entry at 9, then tries
// 10 to 14; start becomes 15, past the size of 14, and the loop ends.
bool OnPath(const char* program) {
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        // The last entry has no colon after it and runs to the end of the string.
        if (end == std::string::npos) end = dirs.size();
        const std::string file = dirs.substr(start, end - start) + "/" + program;
        if (end > start && access(file.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

void RemoveTree(const std::string& dir) {
    // The home is empty when the constructor stopped before making a folder; then there is nothing
    // to remove.
    if (dir.empty()) return;
    const std::string command = "rm -rf '" + dir + "'";
    // The result is looked at only so that the compiler does not warn of an ignored value; a
    // folder that cannot be removed does not fail the test.
    if (system(command.c_str()) != 0) {
    }
}

Atom AtomOf(Display* d, const char* name) {
    // False creates the atom if the server does not know it yet, so asking for a property nobody
    // has set simply finds it absent.
    return XInternAtom(d, name, False);
}

// The ids of a 32-bit property (WINDOW, ATOM, CARDINAL).
std::vector<unsigned long> Longs(Display* d, Window w, const char* property, Atom type) {
    // Xlib hands over 32-bit items as C longs, 8 bytes each on 64-bit Linux, hence the unsigned
    // long pointers below. The read is capped at 1 << 20 items. An absent property comes back with
    // format 0 and one of another type with a count of 0, so both give an empty list.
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
    // Freed outside the condition, because Xlib may allocate data even when the format or count
    // gives nothing to copy.
    if (data) XFree(data);
    return out;
}

// Prefers the UTF-8 title and falls back to WM_NAME when it is absent or empty. The length is
// counted in 4-byte units, so 1024 reads up to 4096 bytes of title.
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

// Searches depth first, testing a window before its children, and returns the first exact match.
// The root is depth 0, a manager's frame 1 and the client inside it usually 2 or a little more;
// windows at depth 9 are still tested but not entered. Windows may vanish during the walk, so
// callers hold a NoteErrors.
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

// A global because Xlib's error handler gets no pointer of the caller's.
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
        // Errors arrive later than the requests that cause them. Syncing first delivers those of
        // earlier requests to the earlier handler, so that the flag, cleared next, speaks only for
        // what follows.
        XSync(display_, False);
        g_xError = false;
        previous_ = XSetErrorHandler(NoteError);
    }
    ~NoteErrors() {
        // Waits for the errors of the guarded requests while NoteError is still installed;
        // restoring the handler first would let a late one reach the previous handler, which by
        // default ends the program.
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    // A copy would put the previous handler back a second time.
    NoteErrors(const NoteErrors&) = delete;
    NoteErrors& operator=(const NoteErrors&) = delete;

  private:
    Display* display_;
    XErrorHandler previous_;
};

} // namespace

const char* SwitcherSearch(Manager manager) {
    return TraitsOf(manager).switcher;
}

const char* NameOf(Manager manager) {
    return TraitsOf(manager).name;
}

bool WindowManager::Installed(Manager manager) {
    if (manager == Manager::NoManager) return true;
    // The bus runner is asked for only where the manager is started through it.
    return OnPath(ProgramOf(manager)) && (!NeedsBus(manager) || OnPath("dbus-run-session"));
}

// Expects that something is missing: if the program itself is found, the text blames
// dbus-run-session without looking for it.
std::string WindowManager::NotInstalled(Manager manager) {
    const std::string program = ProgramOf(manager);
    if (!OnPath(program.c_str()))
        return program + " is not installed (Debian package " + program +
               "; scripts/setup installs it)";
    return "dbus-run-session, which " + program +
           " runs under, is not installed (Debian package dbus-daemon)";
}

// Prepares a home, writes the configuration, starts the manager in a child process and polls until
// it announces itself. pid_ stays -1 until that last step, so each early return leaves ok() false
// with error_ set, and the destructor then has only the home to remove.
WindowManager::WindowManager(const std::string& display, Manager manager) : manager_(manager) {
    const std::string program = ProgramOf(manager);
    char dir[] = "/tmp/wm_test_XXXXXX";
    // mkdtemp replaces the X's in dir with a unique name and creates the folder. For NoManager the
    // empty program name is tested first, so no folder is made.
    if (program.empty() || !mkdtemp(dir)) {
        error_ = "cannot make a folder for the window manager";
        return;
    }
    // Kept from here on, so that the destructor removes the folder even if a later step fails.
    home_ = dir;
    const std::string config = home_ + "/rc.xml";
    bool written = true;
    if (manager == Manager::Openbox) {
        written = static_cast<bool>(std::ofstream(config) << kOpenboxConfig);
    } else if (manager == Manager::Metacity) {
        // The path where GSettings' keyfile backend looks below XDG_CONFIG_HOME, which the child
        // sets to this home.
        written = MakeDirs(home_ + "/glib-2.0/settings") &&
                  static_cast<bool>(std::ofstream(home_ + "/glib-2.0/settings/keyfile")
                                    << kMetacityKeyfile);
    } else {
        // xfconf reads one XML file per channel from this folder below XDG_CONFIG_HOME; each file
        // is named after its channel.
        const std::string channels = home_ + "/xfce4/xfconf/xfce-perchannel-xml";
        written = MakeDirs(channels) &&
                  static_cast<bool>(std::ofstream(channels + "/xfwm4.xml") << kXfwm4Config) &&
                  static_cast<bool>(std::ofstream(channels + "/xfce4-keyboard-shortcuts.xml")
                                    << Xfwm4Shortcuts());
    }
    if (!written) {
        error_ = "cannot write the configuration of " + program;
        return;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        error_ = "fork failed";
        return;
    }
    if (pid == 0) {
        // A process group of its own, so that the manager, its bus and what the bus started
        // end together.
        setpgid(0, 0);
        setenv("DISPLAY", display.c_str(), 1);
        // Nothing of the person's own desktop: the configuration, cache and session are the
        // test's.
        setenv("HOME", home_.c_str(), 1);
        // This is what leads metacity and xfconf to the files written above; openbox gets its file
        // by argument instead.
        setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
        setenv("XDG_CACHE_HOME", home_.c_str(), 1);
        setenv("XDG_DATA_HOME", home_.c_str(), 1);
        // Replaces the system-wide folders too, so that defaults installed on the machine do not
        // mix with the test's.
        setenv("XDG_CONFIG_DIRS", home_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", home_.c_str(), 1);
        // Without this GSettings would choose its usual backend and not read the key file.
        setenv("GSETTINGS_BACKEND", "keyfile", 1);
        // No accessibility bus, which would outlive the manager.
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GTK_A11Y", "none", 1);
        // Inherited addresses would tie the manager to the session the tests were started from;
        // without WAYLAND_DISPLAY, toolkits that can use Wayland stay on the X display.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("SESSION_MANAGER");
        unsetenv("WAYLAND_DISPLAY");
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        switch (manager) {
        case Manager::Openbox:
            execlp("openbox", "openbox", "--sm-disable", "--config-file", config.c_str(),
                   static_cast<char*>(nullptr));
            break;
        case Manager::Metacity:
            execlp("dbus-run-session", "dbus-run-session", "--", "metacity", "--sm-disable",
                   "--compositor=none", static_cast<char*>(nullptr));
            break;
        case Manager::Xfwm4:
            execlp("dbus-run-session", "dbus-run-session", "--", "xfwm4", "--compositor=off",
                   "--sm-client-disable", static_cast<char*>(nullptr));
            break;
        case Manager::NoManager:
            break;
        }
        // Reached only if execlp failed. 127 is the shell's code for a command not found, and the
        // parent's loop turns it into the NotInstalled text. _exit skips the exit handlers and
        // buffered output copied from the test process.
        _exit(127);
    }
    // Also here, so that the group exists before the destructor may signal it.
    setpgid(pid, pid);
    // If this connection fails, the property below reads as 0 on each look and the wait ends in
    // the timeout.
    XClient client(display);
    for (int waited = 0; waited < kStartMillis; waited += kPollMillis) {
        int status = 0;
        // WNOHANG returns 0 while the child runs. Once it returns the pid the child is reaped, so
        // pid_ must stay unset: the number no longer belongs to this object.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            error_ = WIFEXITED(status) && WEXITSTATUS(status) == 127
                         ? NotInstalled(manager)
                         : program + " ended at its start";
            return;
        }
        // Window 0 stands for the root. A manager sets this property there once it controls the
        // screen, so tests can open windows from here on.
        if (client.WindowProperty(0, "_NET_SUPPORTING_WM_CHECK")) {
            pid_ = pid;
            return;
        }
        usleep(kPollMillis * 1000);
    }
    // The negative pid signals the whole group, so the bus goes with the manager.
    kill(-pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    error_ = program + " did not take the screen";
}

WindowManager::~WindowManager() {
    if (pid_ > 0) {
        // The group is signalled, then its leader reaped; an unreaped leader would still count as
        // a member below, where signal 0 only asks whether the group has any process left.
        kill(-pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        // What the session bus started (xfconfd) is in the group too and writes its settings
        // into the home as it ends: the home is removed once the whole group has gone.
        for (int waited = 0; waited < kStartMillis && kill(-pid_, 0) == 0; waited += kPollMillis)
            usleep(kPollMillis * 1000);
    }
    RemoveTree(home_);
}

XClient::XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

XClient::~XClient() {
    // Closing the connection also destroys the windows made by ShowOwnWindow, so the client must
    // outlive their use.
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
    // Read after the block, because the guard's destructor is what waits for late errors; the flag
    // keeps its value until the next guard.
    return got && !g_xError;
}

bool XClient::Viewable(unsigned long window) {
    if (!display_ || !window) return false;
    bool viewable = false;
    {
        NoteErrors guard(display_);
        XWindowAttributes attributes;
        // IsViewable needs the window and all its ancestors mapped, so a client inside a hidden
        // frame counts as not shown.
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
        // An atom without a name still adds an empty string, so positions match the property's
        // list.
        names.push_back(name ? name : "");
        if (name) XFree(name);
    }
    return names;
}

unsigned long XClient::WindowProperty(unsigned long window, const char* property) {
    if (!display_) return 0;
    // Window 0 means the root window, as the constructor and ActiveWindow use it.
    const auto ids =
        Longs(display_, window ? window : DefaultRootWindow(display_), property, XA_WINDOW);
    return ids.empty() ? 0 : ids.front();
}

unsigned long XClient::Cardinal(unsigned long window, const char* property) {
    if (!display_) return 0;
    const auto values = Longs(display_, window, property, XA_CARDINAL);
    // Only the first value counts, and an absent property cannot be told from a stored 0.
    return values.empty() ? 0 : values.front();
}

unsigned long XClient::Group(unsigned long window) {
    if (!display_) return 0;
    XWMHints* hints = XGetWMHints(display_, window);
    unsigned long group = 0;
    // The flag says whether the client set the field; without it the group's value means nothing.
    if (hints && (hints->flags & WindowGroupHint)) group = hints->window_group;
    if (hints) XFree(hints);
    return group;
}

bool XClient::TakesInput(unsigned long window) {
    if (!display_) return false;
    XWMHints* hints = XGetWMHints(display_, window);
    // Stays true unless the hints say otherwise. A window with input False but WM_TAKE_FOCUS among
    // its protocols still gives true, since it takes the focus itself when asked.
    bool input = true;
    if (hints && (hints->flags & InputHint)) input = hints->input != False;
    if (hints) XFree(hints);
    const auto protocols = Atoms(window, "WM_PROTOCOLS");
    return input ||
           std::find(protocols.begin(), protocols.end(), "WM_TAKE_FOCUS") != protocols.end();
}

std::vector<unsigned long> XClient::Icon(unsigned long window) {
    if (!display_) return {};
    // The whole property in one flat list: width, height, then the pixels row by row. A 16 by 16
    // image takes 2 + 256 = 258 values, and further images follow it.
    return Longs(display_, window, "_NET_WM_ICON", XA_CARDINAL);
}

XClient::SizeHints XClient::NormalHints(unsigned long window) {
    SizeHints out;
    if (!display_) return out;
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(display_, window, &hints, &supplied)) return out;
    // The sizes below mean something only where their flag is set.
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
    // Besides a window, the server may answer 0 for no focus or 1 (PointerRoot) for focus that
    // follows the pointer.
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
    // A child may vanish between the list and the look at its attributes; it is then left out of
    // the count and does not end the test.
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
    // Title, hints and place are all set before the window is mapped, because a manager reads them
    // when it takes the window in.
    XStoreName(display_, w, title.c_str());
    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint;
    hints->input = True;
    XSetWMHints(display_, w, hints);
    XFree(hints);
    XSizeHints place{};
    // Marks the place and size as the user's choice, which managers respect where they might
    // otherwise place the window themselves.
    place.flags = USPosition | USSize;
    place.x = x;
    place.y = y;
    place.width = width;
    place.height = height;
    XSetWMNormalHints(display_, w, &place);
    XMapWindow(display_, w);
    // Makes sure the server has the requests; the manager may still be framing the window when
    // this returns.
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
    // With an empty event mask the server delivers the event to the client that created the
    // window, which decides itself whether to close.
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
    // One message carries both states, so they change together: AskMaximized(w, true) sends 1,
    // VERT, HORZ, 2.
    e.xclient.data.l[0] = maximized ? 1 : 0; // add, remove
    e.xclient.data.l[1] = static_cast<long>(AtomOf(display_, "_NET_WM_STATE_MAXIMIZED_VERT"));
    e.xclient.data.l[2] = static_cast<long>(AtomOf(display_, "_NET_WM_STATE_MAXIMIZED_HORZ"));
    e.xclient.data.l[3] = 2; // from a pager, as the person asks through the desktop
    // Sent to the root with the substructure masks, because that is where a manager listens; the
    // window concerned is named inside the event.
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(display_, False);
}

unsigned long XClient::ActiveWindow() {
    return WindowProperty(0, "_NET_ACTIVE_WINDOW");
}

void XClient::Watch(unsigned long window) {
    if (!display_ || !window) return;
    NoteErrors guard(display_);
    // Replaces what this connection selected on the window before; the selections of other clients
    // stay as they are.
    XSelectInput(display_, window, PropertyChangeMask | StructureNotifyMask);
    // Once this returns the server has the selection, so a change made afterwards is not missed.
    XSync(display_, False);
}

std::vector<std::string> XClient::Changes() {
    std::vector<std::string> changes;
    if (!display_) return changes;
    // Brings in the events of all that the server has handled so far, so the loop need not wait
    // for them.
    XSync(display_, False);
    while (XPending(display_) > 0) {
        XEvent e;
        XNextEvent(display_, &e);
        // Other events, such as a move or a mapping, are taken from the queue and dropped. A
        // deleted property is reported like a changed one.
        if (e.type == PropertyNotify) {
            char* name = XGetAtomName(display_, e.xproperty.atom);
            changes.push_back(std::string("property ") + (name ? name : "?") + " of " +
                              std::to_string(e.xproperty.window));
            if (name) XFree(name);
        } else if (e.type == UnmapNotify) {
            changes.push_back("unmapped " + std::to_string(e.xunmap.window));
        }
    }
    return changes;
}

} // namespace xtest
