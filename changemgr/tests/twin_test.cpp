// The library and its twin: each exports the entry point by name and works on its own, with its
// own texts.
#include <gtest/gtest.h>

#include "changemgr/changemgr.h"
#include "platform/desk/desk.h"
#include "platform/win/module.h"

namespace cmtest {
namespace {

TEST(Twins, EachLibraryReviewsWithItsOwnEntryPointAndTexts) {
    FARPROC entries[2] = {};
    int i = 0;
    for (const char* module : {"changemgr", "changemgr_alt"}) {
        HMODULE m = LoadLibraryA(module);
        ASSERT_NE(m, nullptr) << module;
        entries[i] = GetProcAddress(m, "QV_UpdateScripts");
        ASSERT_NE(entries[i], nullptr) << module;
        auto review = reinterpret_cast<decltype(&QV_UpdateScripts)>(entries[i]);
        desk::Reset();
        desk::SetQuiet(true);
        // Nothing to show, but a security cancellation to report: a message and no window.
        EXPECT_EQ(review(nullptr, 0, 0, 0, "", "", nullptr, nullptr, 0, 0, "", 1, 0, 0x2, 0, 0,
                         nullptr, nullptr),
                  0)
            << module;
        ASSERT_EQ(desk::MessageBoxes().size(), 1u) << module;
        EXPECT_EQ(desk::MessageBoxes()[0].text,
                  "Changes to  '' have been cancelled for security reasons.");
        EXPECT_EQ(desk::MessageBoxes()[0].caption, "Quorvant Update Script Editor");
        EXPECT_TRUE(desk::Dialogs().empty());
        ++i;
    }
    EXPECT_NE(entries[0], entries[1]);
    desk::Reset();
}

} // namespace
} // namespace cmtest
