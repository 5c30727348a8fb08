// The resource pack as other libraries load from it: the xBase drivers' texts and their
// overwrite dialog, in both copies of the pack.
#include <gtest/gtest.h>

#include "platform/desk/desk.h"
#include "platform/win/module.h"
#include "platform/win/resource.h"
#include "platform/win/winuser.h"
#include "resources/resourcepack/resourcepack_ids.h"

namespace {

class ResourcePack : public ::testing::TestWithParam<const char*> {};

TEST_P(ResourcePack, DriverTexts) {
    const HMODULE pack = LoadLibraryA(GetParam());
    ASSERT_NE(pack, nullptr);
    struct Text {
        UINT id;
        const char* text;
    };
    const Text texts[] = {
        {8507, "Setting non-numeric field"},
        {8508, "Setting non-string/memo field to string"},
        {8509, "Wrong # of columns"},
        {8510, "Getting non-numeric field"},
        {8511, "Getting non-string/memo field to string"},
        {8512, "Exiting Application."},
    };
    for (const Text& t : texts) {
        char buffer[128];
        EXPECT_GT(LoadStringA(pack, t.id, buffer, sizeof buffer), 0) << t.id;
        EXPECT_STREQ(buffer, t.text);
    }
}

TEST_P(ResourcePack, TheOverwriteDialogHasItsControls) {
    const HMODULE pack = LoadLibraryA(GetParam());
    ASSERT_NE(pack, nullptr);
    desk::Reset();
    desk::QueueDialogHandler([](const desk::DialogEvent& e) {
        EXPECT_EQ(e.caption, "Confirm File Overwrite");
        struct Control {
            int id;
            const char* text;
        };
        for (const Control& c :
             {Control{IDYES, "&Yes"}, Control{IDC_OVERWRITE_YES_TO_ALL, "Yes To &All"},
              Control{IDNO, "&No"}, Control{IDCANCEL, "Cancel"}, Control{IDC_OVERWRITE_TEXT, ""}}) {
            const HWND control = desk::FindControl(e.hwnd, c.id);
            ASSERT_NE(control, nullptr) << c.id;
            EXPECT_EQ(desk::TextOf(control), c.text);
        }
        EXPECT_NE(desk::FindControl(e.hwnd, IDC_OVERWRITE_ICON), nullptr);
        EndDialog(e.hwnd, 77);
    });
    const auto proc = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
    EXPECT_EQ(DialogBoxParamA(reinterpret_cast<HINSTANCE>(pack),
                              MAKEINTRESOURCE(IDD_CONFIRM_OVERWRITE), nullptr, proc, 0),
              77);
    desk::Reset();
}

INSTANTIATE_TEST_SUITE_P(Copies, ResourcePack,
                         ::testing::Values("resourcepack", "resourcepack_alt"));

} // namespace
