// The program driven by a person at a screen: syncbridge started with neither a desk script nor
// "-m" on a virtual X server of the test's own (Xvfb), and real X input (xdotool) that connects
// through the Connect... dialog (typed), chooses the direction and both models through the
// pickers, synchronizes, accepts the review with a click on its toolbar, closes the message box
// with Return and exits; and that goes through the main dialog with the keyboard, where the focus
// comes back to the button that opened a dialog or a message box; and under each window manager
// of the desktop, the manager's Alt+Tab from the review window and Return apply nothing. The
// repository is read back with sqlite3 and compared with the same synchronization driven by a
// desk script on a twin repository.
// And without a display or a script, or with a display that cannot be opened, the program says so
// in one line and exits non-zero.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "run.h"
#include "window_manager.h"
#include "x_server.h"

namespace {

using sbtest::Backend;
using sbtest::Repository;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// What the person does. Points of dialogs are given in the dialog units of their templates
// (MS Sans Serif 8: 6 x 13 pixels to 4 x 8 units), from the corner of the client area under the
// caption (19 pixels) and the dialog frame (3). `connect` fills in the Connect... dialog with the
// password of the file it is given: login and password typed, Advanced >>, SQLite from the
// drop-down list, the server directory and the master database typed, Return for Connect.
const char kConnecting[] = R"sh(
# The ids of the visible windows that xdotool's search arguments find, one a line. A window that
# goes away while xdotool walks the windows ends it with an X error (and nothing found): the
# walk is made again.
shown() {
    while :; do
        found=$(xdotool search --onlyvisible "$@" 2>&1) || true
        case $found in
        *"X Error"*) sleep 0.05 ;;
        *) echo "$found" | grep -E '^[0-9]+$' || true; return 0 ;;
        esac
    done
}
# The last visible window of a title, waited for.
win() {
    while :; do
        found=$(shown --name "^$1\$" | tail -n 1)
        if [ -n "$found" ]; then echo "$found"; return 0; fi
        sleep 0.1
    done
}
# Waits until the command given holds (a minute of looks at most); says what it waited for when
# it never does.
until_true() {
    what=$1
    shift
    i=0
    until "$@"; do
        i=$((i + 1))
        [ $i -lt 600 ] || { echo "waited a minute for $what"; exit 9; }
        sleep 0.1
    done
}
none() {
    [ -z "$(shown --name "^$1\$")" ]
}
# Waits until no window of a title shows.
gone() {
    until_true "\"$1\" to close" none "$1"
}
height() {
    eval "$(xdotool getwindowgeometry --shell "$(win "$1")")"
    echo "$HEIGHT"
}
taller() {
    [ "$(height "$1")" -gt "$2" ]
}
# Whether the window under the pointer is another than the one given.
under_pointer_not() {
    eval "$(xdotool getmouselocation --shell)"
    [ "$WINDOW" != "$1" ]
}
# A click at a point of the last window of a title, in the dialog units of its template; the
# pause after it is the person's.
at() {
    eval "$(xdotool getwindowgeometry --shell "$(win "$1")")"
    xdotool mousemove $((X + 3 + $2 * 6 / 4)) $((Y + 22 + $3 * 13 / 8)) click 1
    sleep 0.4
}
main='Quorvant Synchronizer'
connect='Quorvant Connection Manager'
picker='Select Quorvant Diagram'

connect() {
    at "$main" 278 14
    at "$connect" 100 31
    xdotool type --delay 20 alice
    at "$connect" 100 47
    xdotool type --delay 20 --file "$1"
    # Advanced >>, which makes the dialog taller with the server's fields.
    small=$(height "$connect")
    at "$connect" 232 82
    until_true "the Connect dialog to show its server's fields" taller "$connect" "$small"
    # SQLite, the line under the drop-down list's first, clicked once the list lies under the
    # pointer.
    eval "$(xdotool getwindowgeometry --shell "$(win "$connect")")"
    line_x=$((X + 3 + 140 * 6 / 4))
    line_y=$((Y + 22 + 114 * 13 / 8 + 19))
    xdotool mousemove $line_x $line_y
    eval "$(xdotool getmouselocation --shell)"
    dialog=$WINDOW
    at "$connect" 140 114
    xdotool mousemove $line_x $line_y
    until_true "the drop-down list" under_pointer_not "$dialog"
    xdotool click 1
    sleep 0.4
    at "$connect" 170 131
    xdotool type --delay 20 "$SB_SERVER"
    at "$connect" 140 148
    xdotool type --delay 20 "$SB_MASTER"
    xdotool key Return
    # Connected (the dialog gone), or told why not in a box over it.
    until_true "the connection" connected_or_told
}
connected_or_told() {
    none "$connect" || ! none Quorvant
}
)sh";

// Connected, the direction and both models chosen, then Sync Now!, which opens the review.
const char kChoosing[] = R"sh(
connect "$SB_PASSWORD_FILE"

# Zelmo->Kadmo; From: Design\Billing Process, To: Design\Billing, each picked in the picker by
# its library's line and its model's line, then OK.
at "$main" 20 25
at "$main" 210 93
at "$picker" 60 22
at "$picker" 170 35
at "$picker" 268 14
gone "$picker"
at "$main" 210 129
at "$picker" 60 22
at "$picker" 170 35
at "$picker" 268 14
gone "$picker"

# Sync Now!
at "$main" 278 52
)sh";

// Continue, the first button of the review window's toolbar, then Return for the message box that
// tells how it ended, and Exit.
const char kAccepting[] = R"sh(
eval "$(xdotool getwindowgeometry --shell "$(win 'Update Billing from Billing Process')")"
xdotool mousemove $((X + 20)) $((Y + 56)) click 1

win syncbridge > /dev/null
xdotool key Return
gone syncbridge
at "$main" 278 153
)sh";

TEST(SyncBridgeOnScreen, APersonConnectsChoosesSynchronizesAndAccepts) {
    xtest::XServer x;
    ASSERT_TRUE(x.ok()) << x.error();
    Repository byHand(Backend::kSqlite), scripted(Backend::kSqlite);
    ASSERT_TRUE(byHand.ready) << byHand.error;
    ASSERT_TRUE(scripted.ready) << scripted.error;

    const std::string out =
        byHand.SyncOnScreen(x.display(), std::string(kConnecting) + kChoosing + kAccepting);
    EXPECT_TRUE(Has(out, "input: 0")) << out;
    EXPECT_TRUE(Has(out, "exit: 0")) << out;

    // The unlinked mirror became an entity of the diagram; Product, which the process model
    // lacks, is gone.
    EXPECT_EQ(byHand.Rows("SELECT o.name FROM qv_object o JOIN qv_class c ON c.class_id = "
                          "o.class_id JOIN qv_object u ON u.id = o.unit_id WHERE u.name = "
                          "'Billing' AND c.name = 'Entity' ORDER BY o.id;"),
              "Customer\nInvoice\nInvoice Line\nPayment");
    // Exactly what the same synchronization driven by a desk script does.
    const std::string desk = scripted.Sync(sbtest::Script("zelmo-kadmo", true));
    ASSERT_TRUE(Has(desk, "message: Models successfully synchronized")) << desk;
    EXPECT_EQ(byHand.ModelRows(), scripted.ModelRows());
}

// Under a window manager of the desktop, the manager's Alt+Tab from the review window to another
// application and Return there apply nothing: the Alt of the shortcut opens no menu of the
// review window that Return could choose "Apply to Quorvant" from. Back in the review window by a
// click, the person accepts, and the synchronization is the one a desk script makes.
// An X server of the test's own with the window manager of the parameter on it (none for
// NoManager); a manager that is not installed skips the test.
class OnScreenUnder : public ::testing::TestWithParam<xtest::Manager> {
  protected:
    void SetUp() override {
        if (!xtest::WindowManager::Installed(GetParam()))
            GTEST_SKIP() << xtest::WindowManager::NotInstalled(GetParam());
        ASSERT_TRUE(x_.ok()) << x_.error();
        if (GetParam() != xtest::Manager::NoManager) {
            manager_ = std::make_unique<xtest::WindowManager>(x_.display(), GetParam());
            ASSERT_TRUE(manager_->ok()) << manager_->error();
        }
    }

    xtest::XServer x_;
    std::unique_ptr<xtest::WindowManager> manager_;
};

class SyncBridgeUnderManager : public OnScreenUnder {};

INSTANTIATE_TEST_SUITE_P(Managers, SyncBridgeUnderManager, xtest::EachManager(),
                         xtest::ManagerName);

TEST_P(SyncBridgeUnderManager, AltTabFromTheReviewThenReturnAppliesNothing) {
    Repository byHand(Backend::kSqlite), scripted(Backend::kSqlite);
    ASSERT_TRUE(byHand.ready) << byHand.error;
    ASSERT_TRUE(scripted.ready) << scripted.error;

    const std::string out =
        byHand.SyncOnScreen(x_.display(), std::string(kConnecting) + "switcher=\"" +
                                              xtest::SwitcherSearch(GetParam()) + "\"\n" + R"sh(
# Another application on the screen, opened beside the program's main dialog.
win "$main" > /dev/null
xlogo -geometry 160x160+560+360 & other=$!
trap 'kill $other 2> /dev/null' EXIT
until logo=$(shown --class xlogo | tail -n 1) && [ -n "$logo" ]; do sleep 0.1; done
sleep 0.5
)sh" + kChoosing + R"sh(
# Waits for the manager to make the window active and the window to have the keyboard (a
# minute at most); says where both are when they never come.
until_active() {
    for i in $(seq 600); do
        if [ "$(xdotool getactivewindow 2> /dev/null)" = "$1" ] &&
            [ "$(xdotool getwindowfocus 2> /dev/null)" = "$1" ]; then return 0; fi
        sleep 0.1
    done
    echo "active: $(xdotool getactivewindow 2> /dev/null), keyboard: $(xdotool getwindowfocus 2> /dev/null), wanted: $1"
    return 1
}
review='Update Billing from Billing Process'
until_active "$(win "$review")" || { echo "the review window never became active"; exit 6; }
sleep 0.5
# Alt held until the manager shows its switcher, as a person holds it (the manager may keep
# other windows of the switcher's class shown all the time). The pointer rests in a corner,
# away from xfwm4's switcher in the middle of the screen, where it would choose the window
# under it.
xdotool mousemove 1020 760
switchers() { eval "xdotool search --onlyvisible $switcher" 2> /dev/null | wc -l; }
before=$(switchers)
switcher_shown() { [ "$(switchers)" -gt "$before" ]; }
xdotool keydown alt key Tab
until_true "the manager's switcher" switcher_shown
xdotool keyup alt
until_active "$logo" || { echo "Alt+Tab did not reach the other application"; exit 5; }
sleep 0.5
xdotool key Return
sleep 1.5
if [ -n "$(shown --name '^syncbridge$')" ]; then
    echo "applied after Alt+Tab, Return"
    exit 4
fi
win "$review" > /dev/null
# Back by a click on the review window's caption, then Continue.
eval "$(xdotool getwindowgeometry --shell "$(win "$review")")"
xdotool mousemove $((X + 200)) $((Y + 10)) click 1
until_active "$(win "$review")" || { echo "the review window did not come back"; exit 6; }
xdotool mousemove $((X + 20)) $((Y + 56)) click 1
# The message box that tells how it ended has the keyboard: Return for OK; then Exit.
until_active "$(win syncbridge)" || { echo "the message box never became active"; exit 7; }
xdotool key Return
until_active "$(win "$main")" || { echo "the main dialog did not become active"; exit 8; }
at "$main" 278 153
)sh");
    EXPECT_TRUE(Has(out, "input: 0")) << out;
    EXPECT_TRUE(Has(out, "exit: 0")) << out;
    const std::string desk = scripted.Sync(sbtest::Script("zelmo-kadmo", true));
    ASSERT_TRUE(Has(desk, "message: Models successfully synchronized")) << desk;
    EXPECT_EQ(byHand.ModelRows(), scripted.ModelRows());
}

// A connection that fails (here a wrong password) is told on the screen by the object-model
// library's message box, over the Connect dialog and with the keyboard, so that Return closes it;
// the dialog stays open, Escape then cancels it and Exit ends the program, which synchronized
// nothing (status 10).
TEST(SyncBridgeOnScreen, AFailedConnectionIsToldAndTheDialogStays) {
    xtest::XServer x;
    ASSERT_TRUE(x.ok()) << x.error();
    Repository repo(Backend::kSqlite);
    ASSERT_TRUE(repo.ready) << repo.error;
    const std::string out = repo.SyncOnScreen(x.display(), std::string(kConnecting) + R"sh(
printf 'Not-the-password' > "$SB_PASSWORD_FILE.wrong"
connect "$SB_PASSWORD_FILE.wrong"
win Quorvant > /dev/null
xdotool key Return
gone Quorvant
win "$connect" > /dev/null
xdotool key Escape
gone "$connect"
at "$main" 278 153
)sh");
    EXPECT_TRUE(Has(out, "input: 0")) << out;
    EXPECT_TRUE(Has(out, "exit: 10")) << out;
    EXPECT_FALSE(Has(out, "Not-the-password")) << out;
    EXPECT_EQ(repo.Rows("SELECT COUNT(*) FROM qv_session;"), "0");
}

// The keyboard in the main dialog, without a window manager and under each of openbox, metacity
// and xfwm4: Options... reached with Tab and opened with Return, then ended with Escape or OK,
// leaves the focus on Options..., so that Return opens it again (and no arrow key can change the
// direction, no Return reach another button). Help... says in a message box that the help file
// cannot be found; Return closes the box, and the focus is back on Help... for the next Return.
class SyncBridgeKeyboard : public OnScreenUnder {};

INSTANTIATE_TEST_SUITE_P(Desktop, SyncBridgeKeyboard, xtest::EachManagerAndNone(),
                         xtest::ManagerName);

TEST_P(SyncBridgeKeyboard, TheFocusComesBackToTheButtonThatOpenedADialogOrABox) {
    Repository repo(Backend::kSqlite);
    ASSERT_TRUE(repo.ready) << repo.error;
    const std::string out = repo.SyncOnScreen(x_.display(), std::string(kConnecting) + R"sh(
# Waits for a window of the title to show and have the keyboard, a minute at most.
until_keyboard() {
    for i in $(seq 600); do
        shows=$(shown --name "^$1\$" | tail -n 1)
        if [ -n "$shows" ] && [ "$(xdotool getwindowfocus 2> /dev/null)" = "$shows" ]; then
            return 0
        fi
        sleep 0.1
    done
    echo "never had the keyboard: $1"
    return 1
}
options='Synchronizer Options'
xdotool windowfocus --sync "$(win "$main")"
until_keyboard "$main"
sleep 0.5
# From the first radio button, which has the focus at the start: the two model fields,
# Connect..., then Options...
xdotool key Tab Tab Tab Tab Return
until_keyboard "$options"
xdotool key Escape
gone "$options"
until_keyboard "$main"
xdotool key Return
until_keyboard "$options"
xdotool key Return
gone "$options"
until_keyboard "$main"
xdotool key Return
until_keyboard "$options"
xdotool key Escape
gone "$options"
until_keyboard "$main"

# Help... is the next tab stop (Sync Now! is disabled).
xdotool key Tab Return
until_keyboard Help
xdotool key Return
gone Help
until_keyboard "$main"
xdotool key Return
until_keyboard Help
xdotool key Return
gone Help
until_keyboard "$main"
at "$main" 278 153
)sh");
    EXPECT_TRUE(Has(out, "input: 0")) << out;
    // Dialogs opened and closed, nothing synchronized.
    EXPECT_TRUE(Has(out, "exit: 10")) << out;
}

// The X server going away under a program that is connected to a repository ends the program at
// once, and its connection is torn down with its statics: the sanitizer build finds nothing used
// after it was freed.
TEST(SyncBridgeOnScreen, TheXServerGoingAwayEndsAConnectedProgramCleanly) {
    xtest::XServer x;
    ASSERT_TRUE(x.ok()) << x.error();
    Repository repo(Backend::kSqlite);
    ASSERT_TRUE(repo.ready) << repo.error;
    // Once the main dialog shows (the "-m" connection is made before), the server is ended.
    const pid_t input = xtest::StartInputScript(
        x.display(), "xdotool search --sync --onlyvisible --name '^Quorvant Synchronizer$' "
                     ">/dev/null\nsleep 1\nkill " +
                         std::to_string(x.pid()) + "\n");
    const std::string out =
        repo.SyncWith(repo.Items(), "",
                      "env -u SYNCBRIDGE_DESK_SCRIPT -u WAYLAND_DISPLAY DISPLAY=" + x.display() +
                          " LSAN_OPTIONS=print_suppressions=0:suppressions=" SB_DISPLAY_LEAKS
                          " timeout -k 5 100");
    EXPECT_EQ(xtest::FinishInput(input), 0) << out;
    EXPECT_FALSE(Has(out, "exit: 124")) << out; // ended by itself, not by the time limit
    EXPECT_FALSE(Has(out, "exit: 0")) << out;
    EXPECT_FALSE(Has(out, "AddressSanitizer")) << out;
    EXPECT_FALSE(Has(out, "runtime error")) << out;
}

// Without a display, with one that names no X server, or with a Wayland display and no
// XDG_RUNTIME_DIR to find its compositor in, the program says so in one line (and no library
// adds one of its own) and exits with status 2 instead of waiting for a person no one can see.
TEST(SyncBridgeOnScreen, WithoutADisplayToOpenItSaysSoInOneLine) {
    Repository repo(Backend::kSqlite);
    ASSERT_TRUE(repo.ready) << repo.error;
    const struct {
        std::string display;
        const char* environment;
        const char* said;
    } cases[] = {
        {"", "", "syncbridge: no display to show windows on"},
        {xtest::UnservedDisplay(), "", "syncbridge: cannot open the display: no X server answers"},
        {"", "env -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-0",
         "syncbridge: cannot open the display: no Wayland compositor answers"},
    };
    for (const auto& c : cases) {
        const std::string out = repo.SyncOnScreen(c.display, "true\n", c.environment);
        SCOPED_TRACE("DISPLAY=" + c.display + " " + c.environment + "\n" + out);
        EXPECT_TRUE(Has(out, "exit: 2"));
        EXPECT_TRUE(Has(out, c.said));
        // One line from the program, then the statuses; nothing before it but the input's.
        const size_t line = out.find("syncbridge: ");
        ASSERT_NE(line, std::string::npos);
        EXPECT_EQ(out.find('\n', line), out.find("exit: 2") - 1);
        const std::string input = "input: 0\n";
        EXPECT_EQ(line, out.find(input) + input.size());
    }
}

} // namespace
