// The colour dialog driven through the desk: clicking basic and custom swatches, mixing a colour
// in the full dialog, the hue, saturation and luminosity it shows for a colour, the hook's
// refusal and SETRGBSTRING, and a custom template.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/desk/desk.h"
#include "platform/win/commdlg.h"
#include "platform/win/module.h"
#include "platform/win/window.h"
#include "test_ids.h"

namespace {

// The centre of swatch `index` of a swatch area `columns` across and `rows` down.
POINT Swatch(HWND area, int columns, int rows, int index) {
    RECT r;
    GetClientRect(area, &r);
    const int w = r.right / columns, h = r.bottom / rows;
    return POINT{(index % columns) * w + w / 2, (index / columns) * h + h / 2};
}

std::string Field(HWND dialog, int id) {
    return desk::TextOf(desk::FindControl(dialog, id));
}

class ColorDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        for (COLORREF& c : custom)
            c = RGB(255, 255, 255);
    }
    void TearDown() override { desk::Reset(); }

    CHOOSECOLORA Record(DWORD flags, COLORREF start = 0) {
        CHOOSECOLORA cc{};
        cc.lStructSize = sizeof cc;
        cc.rgbResult = start;
        cc.lpCustColors = custom;
        cc.Flags = flags;
        return cc;
    }

    COLORREF custom[16];
};

TEST_F(ColorDialogs, ClickingABasicSwatchChoosesItsColour) {
    CHOOSECOLORA cc = Record(0);
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.caption, "Color");
        EXPECT_EQ(e.templateId, DLG_COLOR);
        const HWND basic = desk::FindControl(e.hwnd, COLOR_BOX1);
        // The mixing part is closed: the dialog ends after the custom colours.
        RECT dialog, box;
        GetWindowRect(e.hwnd, &dialog);
        GetWindowRect(basic, &box);
        EXPECT_LT(dialog.right, box.right + 20);
        EXPECT_FALSE(IsWindowEnabled(desk::FindControl(e.hwnd, COLOR_ADD)));
        ASSERT_TRUE(desk::ClickAt(basic, Swatch(basic, 8, 6, 8))); // second row, first: red
        EXPECT_EQ(Field(e.hwnd, COLOR_RED), "255");
        EXPECT_EQ(Field(e.hwnd, COLOR_GREEN), "0");
        desk::Click(desk::FindControl(e.hwnd, IDOK));
    });
    ASSERT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(255, 0, 0));
}

TEST_F(ColorDialogs, MixingAColourAndKeepingItAsCustom) {
    CHOOSECOLORA cc = Record(CC_RGBINIT, RGB(0, 0, 255));
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(Field(e.hwnd, COLOR_HUE), "160");
        EXPECT_EQ(Field(e.hwnd, COLOR_SAT), "240");
        EXPECT_EQ(Field(e.hwnd, COLOR_LUM), "120");
        RECT before, after;
        GetWindowRect(e.hwnd, &before);
        desk::Click(desk::FindControl(e.hwnd, COLOR_MIX));
        GetWindowRect(e.hwnd, &after);
        EXPECT_GT(after.right - after.left, before.right - before.left);
        EXPECT_FALSE(IsWindowEnabled(desk::FindControl(e.hwnd, COLOR_MIX)));
        // Typing a red part mixes purple; the other fields follow.
        desk::SetText(desk::FindControl(e.hwnd, COLOR_RED), "128");
        EXPECT_EQ(Field(e.hwnd, COLOR_BLUE), "255");
        EXPECT_EQ(Field(e.hwnd, COLOR_HUE), "180");
        desk::Click(desk::FindControl(e.hwnd, COLOR_ADD));
        // The top left of the hue and saturation field is red at the same luminosity.
        const HWND field = desk::FindControl(e.hwnd, COLOR_RAINBOW);
        ASSERT_TRUE(desk::ClickAt(field, POINT{0, 0}));
        EXPECT_EQ(Field(e.hwnd, COLOR_HUE), "0");
        EXPECT_EQ(Field(e.hwnd, COLOR_SAT), "240");
        EXPECT_TRUE(platform::SaveWindowPng(e.hwnd, "commdlg_color.png"));
        // Back to the kept colour by its custom swatch.
        const HWND kept = desk::FindControl(e.hwnd, COLOR_CUSTOM1);
        ASSERT_TRUE(desk::ClickAt(kept, Swatch(kept, 8, 2, 0)));
        desk::Click(desk::FindControl(e.hwnd, IDOK));
    });
    ASSERT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(128, 0, 255));
    EXPECT_EQ(custom[0], RGB(128, 0, 255));
    EXPECT_EQ(custom[1], RGB(255, 255, 255));
    EXPECT_GT(std::filesystem::file_size("commdlg_color.png"), 0u);
}

TEST_F(ColorDialogs, HueSaturationAndLuminosityOfColours) {
    struct Case {
        COLORREF colour;
        const char *hue, *sat, *lum;
    };
    const Case cases[] = {
        {RGB(255, 0, 0), "0", "240", "120"},     {RGB(0, 0, 255), "160", "240", "120"},
        {RGB(0, 128, 0), "80", "240", "60"},     {RGB(128, 128, 128), "160", "0", "120"},
        {RGB(255, 255, 255), "160", "0", "240"}, {RGB(255, 128, 64), "13", "240", "150"},
    };
    for (const Case& c : cases) {
        CHOOSECOLORA cc = Record(CC_RGBINIT | CC_FULLOPEN, c.colour);
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            EXPECT_EQ(Field(e.hwnd, COLOR_HUE), c.hue) << c.colour;
            EXPECT_EQ(Field(e.hwnd, COLOR_SAT), c.sat) << c.colour;
            EXPECT_EQ(Field(e.hwnd, COLOR_LUM), c.lum) << c.colour;
            // Typing the red part again keeps the colour exactly.
            desk::SetText(desk::FindControl(e.hwnd, COLOR_RED), Field(e.hwnd, COLOR_RED));
            desk::Click(desk::FindControl(e.hwnd, IDOK));
        });
        ASSERT_TRUE(ChooseColorA(&cc));
        EXPECT_EQ(cc.rgbResult, c.colour);
    }
}

struct ColorLog {
    int asked = 0;
};
ColorLog* g_colors = nullptr;

UINT_PTR CALLBACK RefuseFirst(HWND dialog, UINT message, WPARAM, LPARAM) {
    static const UINT colorOk = RegisterWindowMessageA(COLOROKSTRINGA);
    static const UINT setRgb = RegisterWindowMessageA(SETRGBSTRINGA);
    if (message == colorOk && ++g_colors->asked == 1) {
        // Refused: the hook puts its own colour in instead.
        SendMessageA(dialog, setRgb, 0, RGB(1, 2, 3));
        return TRUE;
    }
    return FALSE;
}

TEST_F(ColorDialogs, CustomTemplateHookAndPreventedFullOpen) {
    ColorLog log;
    g_colors = &log;
    CHOOSECOLORA cc = Record(CC_ENABLETEMPLATE | CC_ENABLEHOOK | CC_PREVENTFULLOPEN);
    cc.hInstance = GetModuleHandleA(nullptr);
    cc.lpTemplateName = MAKEINTRESOURCE(IDD_TEST_COLOR);
    cc.lpfnHook = RefuseFirst;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateId, IDD_TEST_COLOR);
        const HWND basic = desk::FindControl(e.hwnd, COLOR_BOX1);
        ASSERT_TRUE(desk::ClickAt(basic, Swatch(basic, 8, 6, 47))); // white
        desk::Click(desk::FindControl(e.hwnd, IDOK));
        ASSERT_TRUE(IsWindow(e.hwnd));
        desk::Click(desk::FindControl(e.hwnd, IDOK));
    });
    ASSERT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(log.asked, 2);
    EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
    g_colors = nullptr;

    CHOOSECOLORA prevented = Record(CC_PREVENTFULLOPEN | CC_FULLOPEN);
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_FALSE(IsWindowEnabled(desk::FindControl(e.hwnd, COLOR_MIX)));
        EXPECT_FALSE(IsWindowEnabled(desk::FindControl(e.hwnd, COLOR_RED)));
        desk::Click(desk::FindControl(e.hwnd, IDCANCEL));
    });
    EXPECT_FALSE(ChooseColorA(&prevented));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

} // namespace
