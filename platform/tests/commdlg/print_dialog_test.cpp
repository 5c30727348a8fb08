// The print and print setup dialogs driven through the desk: the default printer's blocks, the
// range and copy checks, the setup dialog over the same record, a custom template with the copies
// in the printer's settings, and the printer without a device context.
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/desk/desk.h"
#include "platform/win/commdlg.h"
#include "platform/win/module.h"
#include "platform/win/globalmem.h"
#include "platform/win/window.h"
#include "test_ids.h"

namespace {

struct Names {
    std::string driver, device, port;
    WORD flags = 0;
};

Names ReadNames(HGLOBAL block) {
    Names n;
    const auto* p = static_cast<const char*>(GlobalLock(block));
    if (!p) return n;
    DEVNAMES dn;
    std::memcpy(&dn, p, sizeof dn);
    n.driver = p + dn.wDriverOffset;
    n.device = p + dn.wDeviceOffset;
    n.port = p + dn.wOutputOffset;
    n.flags = dn.wDefault;
    GlobalUnlock(block);
    return n;
}

DEVMODEA ReadMode(HGLOBAL block) {
    DEVMODEA dm{};
    if (const void* p = GlobalLock(block)) {
        std::memcpy(&dm, p, sizeof dm);
        GlobalUnlock(block);
    }
    return dm;
}

class PrintDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
    }
    void TearDown() override {
        for (HGLOBAL& h : {std::ref(pd.hDevMode), std::ref(pd.hDevNames)})
            if (h) GlobalFree(h);
        desk::Reset();
    }
    void Prepare(DWORD flags) {
        pd = {};
        pd.lStructSize = sizeof pd;
        pd.Flags = flags;
        pd.nMinPage = 1;
        pd.nMaxPage = 10;
        pd.nFromPage = 1;
        pd.nToPage = 10;
        pd.nCopies = 1;
    }
    PRINTDLGA pd{};
};

TEST_F(PrintDialogs, TheDefaultPrinterWithoutADialog) {
    Prepare(PD_RETURNDEFAULT);
    ASSERT_TRUE(PrintDlgA(&pd));
    const Names names = ReadNames(pd.hDevNames);
    EXPECT_EQ(names.driver, "winspool");
    EXPECT_EQ(names.device, "Generic Printer");
    EXPECT_EQ(names.port, "LPT1:");
    EXPECT_EQ(names.flags, DN_DEFAULTPRN);
    const DEVMODEA dm = ReadMode(pd.hDevMode);
    EXPECT_STREQ(reinterpret_cast<const char*>(dm.dmDeviceName), "Generic Printer");
    EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_LETTER);
    EXPECT_TRUE(desk::Dialogs().empty());

    // Blocks of the caller's are an error with PD_RETURNDEFAULT.
    EXPECT_FALSE(PrintDlgA(&pd));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(PDERR_RETDEFFAILURE));
    // A device context cannot be had: the blocks are filled all the same.
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    Prepare(PD_RETURNDEFAULT | PD_RETURNDC);
    EXPECT_FALSE(PrintDlgA(&pd));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(PDERR_CREATEICFAILURE));
    EXPECT_EQ(pd.hDC, nullptr);
    EXPECT_NE(pd.hDevMode, nullptr);
}

TEST_F(PrintDialogs, RangeCopiesAndSetup) {
    Prepare(PD_NOSELECTION);
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.caption, "Print");
        EXPECT_EQ(e.templateId, PRINTDLGORD);
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, stc1)), "Generic Printer on LPT1:");
        EXPECT_FALSE(IsWindowEnabled(desk::FindControl(e.hwnd, rad2)));
        desk::Click(desk::FindControl(e.hwnd, rad3));
        const HWND from = desk::FindControl(e.hwnd, edt1), to = desk::FindControl(e.hwnd, edt2);
        desk::SetText(from, "12");
        desk::Click(desk::FindControl(e.hwnd, IDOK)); // out of the range
        desk::SetText(from, "6");
        desk::SetText(to, "5");
        desk::Click(desk::FindControl(e.hwnd, IDOK)); // from after to
        desk::SetText(from, "2");
        desk::SetText(desk::FindControl(e.hwnd, edt3), "3");
        desk::Click(desk::FindControl(e.hwnd, chx2));
        EXPECT_TRUE(platform::SaveWindowPng(e.hwnd, "commdlg_print.png"));
        desk::QueueDialogHandler([](const desk::DialogEvent& setup) {
            EXPECT_EQ(setup.caption, "Print Setup");
            EXPECT_EQ(setup.templateId, PRNSETUPDLGORD);
            desk::Click(desk::FindControl(setup.hwnd, rad2)); // landscape
            desk::SelectLine(desk::FindControl(setup.hwnd, cmb2), 2);
            EXPECT_TRUE(platform::SaveWindowPng(setup.hwnd, "commdlg_print_setup.png"));
            desk::Click(desk::FindControl(setup.hwnd, IDOK));
        });
        desk::Click(desk::FindControl(e.hwnd, psh1));
        ASSERT_TRUE(IsWindow(e.hwnd));
        desk::Click(desk::FindControl(e.hwnd, IDOK));
    });
    ASSERT_TRUE(PrintDlgA(&pd));
    ASSERT_EQ(desk::MessageBoxes().size(), 2u);
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "This value is not within the page range.\nEnter a number between 1 and 10.");
    EXPECT_EQ(desk::MessageBoxes()[1].text, "The From page cannot come after the To page.");
    EXPECT_EQ(pd.Flags & (PD_PAGENUMS | PD_SELECTION | PD_COLLATE),
              DWORD(PD_PAGENUMS | PD_COLLATE));
    EXPECT_EQ(pd.nFromPage, 2);
    EXPECT_EQ(pd.nToPage, 5);
    EXPECT_EQ(pd.nCopies, 3);
    const DEVMODEA dm = ReadMode(pd.hDevMode);
    EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(dm.dmPaperWidth, 2100);

    // The next dialog starts from the settings in the record's block.
    Prepare(PD_PRINTSETUP);
    pd.hDevMode = GlobalAlloc(GHND, sizeof(DEVMODEA));
    if (auto* p = static_cast<DEVMODEA*>(GlobalLock(pd.hDevMode))) {
        *p = dm;
        GlobalUnlock(pd.hDevMode);
    }
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(IsDlgButtonChecked(e.hwnd, rad2), UINT(BST_CHECKED));
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, cmb2)), "A4 210 x 297 mm");
        desk::Click(desk::FindControl(e.hwnd, IDCANCEL));
    });
    EXPECT_FALSE(PrintDlgA(&pd));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(PrintDialogs, CustomTemplateWithCopiesInThePrinterSettings) {
    Prepare(PD_ENABLEPRINTTEMPLATE | PD_USEDEVMODECOPIES | PD_NOPAGENUMS);
    pd.hInstance = GetModuleHandleA(nullptr);
    pd.lpPrintTemplateName = MAKEINTRESOURCE(IDD_TEST_PRINT);
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateId, IDD_TEST_PRINT);
        EXPECT_EQ(e.caption, "Print Diagram");
        desk::SetText(desk::FindControl(e.hwnd, edt3), "0");
        desk::Click(desk::FindControl(e.hwnd, IDOK)); // no copies: refused
        desk::SetText(desk::FindControl(e.hwnd, edt3), "4");
        desk::Click(desk::FindControl(e.hwnd, IDOK));
    });
    ASSERT_TRUE(PrintDlgA(&pd));
    EXPECT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(pd.nCopies, 1);
    EXPECT_EQ(ReadMode(pd.hDevMode).dmCopies, 4);
    EXPECT_EQ(pd.Flags & PD_PAGENUMS, 0u);
}

} // namespace
