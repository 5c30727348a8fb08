// The server's built-in logins that the users dialogs never offer: "probe" and "guest" unless
// the profile says otherwise, compared exactly.
#include <gtest/gtest.h>

#include "host.h"
#include "repoui/hidden_logins.h"

namespace repomgrtest {
namespace {

using repouitest::App;

TEST(HiddenLoginsTest, TheSettingNamesThemAndDefaultsToProbeAndGuest) {
    App().WriteProfileString("rqx", "hidden logins", nullptr);
    EXPECT_EQ(std::string(QVGetHiddenLogins()), "probe;guest");
    struct Case {
        const char* setting; // nullptr: no entry
        const char* login;
        int hidden;
    };
    const Case cases[] = {
        {nullptr, "probe", 1}, {nullptr, "guest", 1},    {nullptr, "Probe", 0},
        {nullptr, "prob", 0},  {nullptr, "alice", 0},    {nullptr, nullptr, 0},
        {"sa;probe", "sa", 1}, {"sa;probe", "guest", 0}, {"sa;probe", "probe", 1},
        {"", "probe", 0},      {";;x;", "x", 1},         {";;x;", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "<none>") + " / " +
                     (c.login ? c.login : "<null>"));
        App().WriteProfileString("rqx", "hidden logins", c.setting);
        EXPECT_EQ(QVIsHiddenLogin(c.login), c.hidden);
    }
    App().WriteProfileString("rqx", "hidden logins", nullptr);
}

} // namespace
} // namespace repomgrtest
