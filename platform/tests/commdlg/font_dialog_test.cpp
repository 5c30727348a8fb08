// The font dialog driven through the desk: starting from the caller's font, choosing face, style,
// size, effects and colour, the checks OK makes, the face filters, a custom template with a hook
// that reads the font on Apply, and the bounds of the copies into the caller's buffers.
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/desk/desk.h"
#include "platform/win/commdlg.h"
#include "platform/win/module.h"
#include "platform/win/window.h"
#include "test_ids.h"

namespace {

std::vector<std::string> ComboLines(HWND combo) {
    std::vector<std::string> lines;
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[64] = {};
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        lines.emplace_back(text);
    }
    return lines;
}

// Picks a line as the user does: a click on it in the list of a simple combo box, the arrow keys
// in a drop-down list.
bool Pick(HWND combo, const char* text) {
    const LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text));
    if (at < 0) return false;
    const HWND list = desk::FindControl(combo, 1000);
    return desk::SelectLine(list && IsWindowVisible(list) ? list : combo, static_cast<int>(at));
}

class FontDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        std::memset(style, '#', sizeof style);
        style[0] = '\0';
    }
    void TearDown() override { desk::Reset(); }

    CHOOSEFONTA Record(DWORD flags) {
        CHOOSEFONTA cf{};
        cf.lStructSize = sizeof cf;
        cf.lpLogFont = &lf;
        cf.Flags = flags;
        cf.lpszStyle = style;
        return cf;
    }

    LOGFONTA lf{};
    char style[LF_FACESIZE + 8];
};

TEST_F(FontDialogs, StartsFromTheCallersFontAndReturnsTheChoice) {
    std::strcpy(lf.lfFaceName, "Arial");
    lf.lfHeight = -16; // 12 points
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    CHOOSEFONTA cf =
        Record(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_USESTYLE | CF_LIMITSIZE);
    cf.rgbColors = RGB(0, 0, 128);
    cf.nSizeMin = 8;
    cf.nSizeMax = 24;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.caption, "Font");
        EXPECT_EQ(e.templateId, FORMATDLGORD31);
        const HWND face = desk::FindControl(e.hwnd, cmb1);
        EXPECT_EQ(desk::TextOf(face), "Arial");
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, cmb2)), "Bold Italic");
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, cmb3)), "12");
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, cmb4)), "Navy");
        EXPECT_FALSE(IsWindowVisible(desk::FindControl(e.hwnd, psh3))); // no CF_APPLY
        // Sizes outside the limits are neither listed nor taken.
        EXPECT_EQ(ComboLines(desk::FindControl(e.hwnd, cmb3)),
                  (std::vector<std::string>{"8", "9", "10", "11", "12", "14", "16", "18", "20",
                                            "22", "24"}));
        desk::SetText(desk::FindControl(e.hwnd, cmb3), "72");
        desk::Click(desk::FindControl(e.hwnd, IDOK));
        ASSERT_TRUE(IsWindow(e.hwnd));
        ASSERT_TRUE(Pick(face, "Times New Roman"));
        ASSERT_TRUE(Pick(desk::FindControl(e.hwnd, cmb2), "Regular"));
        ASSERT_TRUE(Pick(desk::FindControl(e.hwnd, cmb3), "14"));
        desk::Click(desk::FindControl(e.hwnd, chx2)); // underline
        ASSERT_TRUE(Pick(desk::FindControl(e.hwnd, cmb4), "Red"));
        EXPECT_TRUE(platform::SaveWindowPng(e.hwnd, "commdlg_font.png"));
        desk::Click(desk::FindControl(e.hwnd, IDOK));
    });
    ASSERT_TRUE(ChooseFontA(&cf));
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "Size must be between 8 and 24 points.");
    EXPECT_STREQ(lf.lfFaceName, "Times New Roman");
    EXPECT_EQ(lf.lfHeight, -19); // 14 points at 96 pixels an inch
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 0);
    EXPECT_EQ(cf.iPointSize, 140);
    EXPECT_EQ(cf.rgbColors, RGB(255, 0, 0));
    EXPECT_EQ(cf.nFontType, REGULAR_FONTTYPE | SCREEN_FONTTYPE);
    EXPECT_STREQ(style, "Regular");
    EXPECT_EQ(style[LF_FACESIZE], '#'); // the style buffer holds LF_FACESIZE bytes, no more
    EXPECT_GT(std::filesystem::file_size("commdlg_font.png"), 0u);
}

TEST_F(FontDialogs, FacesFollowTheFlagsAndRasterFacesTheirSizes) {
    struct Case {
        DWORD flags;
        std::vector<std::string> faces;
    };
    const Case cases[] = {
        {CF_SCREENFONTS,
         {"Arial", "Courier", "Courier New", "MS Sans Serif", "MS Serif", "Small Fonts", "System",
          "Times New Roman"}},
        {CF_SCREENFONTS | CF_TTONLY, {"Arial", "Courier New", "Times New Roman"}},
        {CF_PRINTERFONTS | CF_FIXEDPITCHONLY, {"Courier", "Courier New"}},
    };
    for (const Case& c : cases) {
        CHOOSEFONTA cf = Record(c.flags);
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            EXPECT_EQ(ComboLines(desk::FindControl(e.hwnd, cmb1)), c.faces) << c.flags;
            if (Pick(desk::FindControl(e.hwnd, cmb1), "MS Sans Serif")) {
                EXPECT_EQ(ComboLines(desk::FindControl(e.hwnd, cmb3)),
                          (std::vector<std::string>{"8", "10", "12", "14", "18", "24"}));
            }
            // Without CF_EFFECTS the effects are not offered.
            EXPECT_FALSE(IsWindowVisible(desk::FindControl(e.hwnd, chx1)));
            desk::Click(desk::FindControl(e.hwnd, IDCANCEL));
        });
        EXPECT_FALSE(ChooseFontA(&cf));
        EXPECT_EQ(CommDlgExtendedError(), 0u);
    }
}

TEST_F(FontDialogs, TypedNamesAreCheckedAndCutToTheFaceField) {
    // With CF_FORCEFONTEXIST an unknown face is refused; without it, it is taken as typed, cut
    // to the 31 characters of the face field.
    const std::string typed(50, 'Q');
    for (bool force : {true, false}) {
        desk::Reset();
        desk::SetQuiet(true);
        std::memset(&lf, '#', sizeof lf);
        CHOOSEFONTA cf = Record(CF_SCREENFONTS | (force ? CF_FORCEFONTEXIST : 0));
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            desk::SetText(desk::FindControl(e.hwnd, cmb1), typed);
            desk::SetText(desk::FindControl(e.hwnd, cmb3), "10");
            desk::Click(desk::FindControl(e.hwnd, IDOK));
            if (!desk::MessageBoxes().empty()) desk::Click(desk::FindControl(e.hwnd, IDCANCEL));
        });
        EXPECT_EQ(ChooseFontA(&cf), force ? FALSE : TRUE);
        if (force) {
            ASSERT_EQ(desk::MessageBoxes().size(), 1u);
            EXPECT_EQ(desk::MessageBoxes()[0].text,
                      "There is no font with that name.\nChoose a font from the list of fonts.");
        } else {
            EXPECT_TRUE(desk::MessageBoxes().empty());
            EXPECT_EQ(std::string(lf.lfFaceName), typed.substr(0, LF_FACESIZE - 1));
            EXPECT_EQ(lf.lfHeight, -13);
        }
    }
}

TEST_F(FontDialogs, AFaceNameWithoutItsZeroIsReadNoFurtherThanItsField) {
    auto font = std::make_unique<LOGFONTA>();
    std::memset(font->lfFaceName, 'A', LF_FACESIZE); // no terminating zero
    font->lfHeight = -16;
    CHOOSEFONTA cf = Record(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
    cf.lpLogFont = font.get();
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, cmb1)), std::string(LF_FACESIZE, 'A'));
        desk::Click(desk::FindControl(e.hwnd, IDOK));
    });
    EXPECT_TRUE(ChooseFontA(&cf));
    EXPECT_EQ(std::string(font->lfFaceName), std::string(LF_FACESIZE - 1, 'A'));
}

struct ApplyLog {
    int applied = 0;
    LOGFONTA seen{};
};
ApplyLog* g_apply = nullptr;

UINT_PTR CALLBACK ApplyHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == psh3) {
        ++g_apply->applied;
        SendMessageA(dialog, WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(&g_apply->seen));
        return TRUE;
    }
    return FALSE;
}

TEST_F(FontDialogs, CustomTemplateAndApplyHook) {
    ApplyLog log;
    g_apply = &log;
    CHOOSEFONTA cf = Record(CF_SCREENFONTS | CF_ENABLETEMPLATE | CF_ENABLEHOOK | CF_APPLY);
    cf.hInstance = GetModuleHandleA(nullptr);
    cf.lpTemplateName = MAKEINTRESOURCE(IDD_TEST_FONT);
    cf.lpfnHook = ApplyHook;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateId, IDD_TEST_FONT);
        EXPECT_EQ(e.caption, "Label Font");
        ASSERT_TRUE(Pick(desk::FindControl(e.hwnd, cmb1), "Courier New"));
        desk::SetText(desk::FindControl(e.hwnd, cmb3), "9");
        desk::Click(desk::FindControl(e.hwnd, psh3));
        desk::Click(desk::FindControl(e.hwnd, IDOK));
    });
    ASSERT_TRUE(ChooseFontA(&cf));
    EXPECT_EQ(log.applied, 1);
    EXPECT_STREQ(log.seen.lfFaceName, "Courier New");
    EXPECT_EQ(log.seen.lfHeight, -12);
    EXPECT_STREQ(lf.lfFaceName, "Courier New");
    EXPECT_EQ(cf.iPointSize, 90);
    g_apply = nullptr;
}

TEST_F(FontDialogs, RecordsThatCannotWork) {
    CHOOSEFONTA none = Record(0); // neither screen nor printer fonts
    EXPECT_FALSE(ChooseFontA(&none));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CFERR_NOFONTS));
    CHOOSEFONTA limits = Record(CF_SCREENFONTS | CF_LIMITSIZE);
    limits.nSizeMin = 20;
    limits.nSizeMax = 10;
    EXPECT_FALSE(ChooseFontA(&limits));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CFERR_MAXLESSTHANMIN));
    EXPECT_TRUE(desk::Dialogs().empty());
}

} // namespace
