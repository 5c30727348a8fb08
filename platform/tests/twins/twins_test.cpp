// Imports bind to the module a caller was linked against, as on the original platform, so twin
// libraries that export the same names stay apart in one process.
#include "platform/win/windows.h"

#include <gtest/gtest.h>

extern "C" const char* twin_copy_name();

TEST(TwinModules, ACallerReachesTheCopyItWasLinkedAgainst) {
    // The program itself is linked against modtwin, so that copy is loaded first.
    EXPECT_STREQ(twin_copy_name(), "modtwin");

    HMODULE user = LoadLibraryA("modtwin_user");
    ASSERT_NE(user, nullptr);
    auto callee = reinterpret_cast<const char* (*)()>(GetProcAddress(user, "twin_user_callee"));
    ASSERT_NE(callee, nullptr);
    EXPECT_STREQ(callee(), "modtwin_alt");
    FreeLibrary(user);
}
