// The program driven by a person at a screen: syncbridge started with neither a desk script nor
// "-m" on a virtual X server of the test's own (Xvfb), and real X input (xdotool) that connects
// through the Connect... dialog (typed), chooses the direction and both models through the
// pickers, synchronizes, accepts the review with a click on its toolbar, closes the message box
// with Return and exits. The repository is read back with sqlite3 and compared with the same
// synchronization driven by a desk script on a twin repository. And without a display or a
// script, or with a display that cannot be opened, the program says so in one line and exits
// non-zero.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "run.h"
#include "x_server.h"

namespace {

using sbtest::Backend;
using sbtest::Repository;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// What the person does. Points of dialogs are given in the dialog units of their templates
// (MS Sans Serif 8: 6 x 13 pixels to 4 x 8 units), from the corner of the client area under the
// caption (19 pixels) and the dialog frame (3).
const char kPerson[] = R"sh(
win() { xdotool search --sync --onlyvisible --name "^$1\$" | tail -n 1; }
at() {
    eval "$(xdotool getwindowgeometry --shell "$(win "$1")")"
    xdotool mousemove $((X + 3 + $2 * 6 / 4)) $((Y + 22 + $3 * 13 / 8)) click 1
    sleep 0.4
}
main='Quorvant Synchronizer'
connect='Quorvant Connection Manager'
picker='Select Quorvant Diagram'

# Connect...: login and password typed, Advanced >>, SQLite from the drop-down list, the server
# directory and the master database typed, Return for Connect.
at "$main" 278 14
at "$connect" 100 31
xdotool type --delay 20 alice
at "$connect" 100 47
xdotool type --delay 20 --file "$SB_PASSWORD_FILE"
at "$connect" 232 82
at "$connect" 140 114
eval "$(xdotool getwindowgeometry --shell "$(win "$connect")")"
xdotool mousemove $((X + 3 + 140 * 6 / 4)) $((Y + 22 + 114 * 13 / 8 + 19)) click 1
sleep 0.4
at "$connect" 170 131
xdotool type --delay 20 "$SB_SERVER"
at "$connect" 140 148
xdotool type --delay 20 "$SB_MASTER"
xdotool key Return
sleep 1

# Zelmo->Kadmo; From: Design\Billing Process, To: Design\Billing, each picked in the picker by
# its library's line and its model's line, then OK.
at "$main" 20 25
at "$main" 210 93
at "$picker" 60 22
at "$picker" 170 35
at "$picker" 268 14
at "$main" 210 129
at "$picker" 60 22
at "$picker" 170 35
at "$picker" 268 14

# Sync Now!, then Continue, the first button of the review window's toolbar.
at "$main" 278 52
eval "$(xdotool getwindowgeometry --shell "$(win 'Update Billing from Billing Process')")"
xdotool mousemove $((X + 20)) $((Y + 56)) click 1

# The message box that tells how it ended: Return for OK; then Exit.
win syncbridge > /dev/null
xdotool key Return
sleep 0.5
at "$main" 278 153
)sh";

TEST(SyncBridgeOnScreen, APersonConnectsChoosesSynchronizesAndAccepts) {
    xtest::XServer x;
    ASSERT_TRUE(x.ok()) << x.error();
    Repository byHand(Backend::kSqlite), scripted(Backend::kSqlite);
    ASSERT_TRUE(byHand.ready) << byHand.error;
    ASSERT_TRUE(scripted.ready) << scripted.error;

    const std::string out = byHand.SyncOnScreen(x.display(), kPerson);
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

// Without a display, or with one that names no X server, the program says so in one line and
// exits with status 2 instead of waiting for a person no one can see.
TEST(SyncBridgeOnScreen, WithoutADisplayToOpenItSaysSoInOneLine) {
    Repository repo(Backend::kSqlite);
    ASSERT_TRUE(repo.ready) << repo.error;
    const struct {
        std::string display;
        const char* said;
    } cases[] = {
        {"", "syncbridge: no display to show windows on"},
        {xtest::UnservedDisplay(), "syncbridge: cannot open the display: no X server answers"},
    };
    for (const auto& c : cases) {
        const std::string out = repo.SyncOnScreen(c.display, "true\n");
        SCOPED_TRACE("DISPLAY=" + c.display + "\n" + out);
        EXPECT_TRUE(Has(out, "exit: 2"));
        EXPECT_TRUE(Has(out, c.said));
        // One line from the program, then the statuses.
        const size_t line = out.find("syncbridge: ");
        ASSERT_NE(line, std::string::npos);
        EXPECT_EQ(out.find('\n', line), out.find("exit: 2") - 1);
    }
}

} // namespace
