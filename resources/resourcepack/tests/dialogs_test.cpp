// The pack's dialogs in both copies: modal and modeless dialogs from its templates for the
// caller's instance, the about box's build lines, and the common dialogs with the pack's
// templates, driven through the desk; pictures of the dialogs go to the test's folder.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pack.h"
#include "platform/desk/desk.h"
#include "platform/win/gdi.h"
#include "platform/win/globalmem.h"
#include "platform/win/module.h"
#include "platform/win/window.h"
#include "resources/resourcepack/resourcepack_ids.h"

namespace {

HINSTANCE Self() {
    return GetModuleHandleA(nullptr);
}

std::string Picture(const char* what) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string copy = test->value_param() ? test->value_param() : "";
    copy.erase(std::remove(copy.begin(), copy.end(), '"'), copy.end());
    return std::string(what) + "_" + copy + ".png";
}

int Children(HWND dialog) {
    int n = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ++n;
    return n;
}

struct Seen {
    LPARAM param = 0;
    int initialised = 0;
};
Seen g_seen;

INT_PTR CALLBACK OverwriteProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        ++g_seen.initialised;
        g_seen.param = lParam;
        SetDlgItemTextA(dialog, IDC_OVERWRITE_TEXT, reinterpret_cast<const char*>(lParam));
        SendDlgItemMessageA(dialog, IDC_OVERWRITE_ICON, STM_SETICON,
                            reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_EXCLAMATION)), 0);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK PlainProc(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        ++g_seen.initialised;
        g_seen.param = lParam;
        return TRUE;
    }
    return FALSE;
}

using PackDialogs = PackTest;

TEST_P(PackDialogs, TheOverwriteDialogRunsModallyForTheCaller) {
    g_seen = {};
    const char* text = "Replace existing /models/orders/ENTITY.DBF ?";
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.caption, "Confirm File Overwrite");
        EXPECT_EQ(GetWindowLongPtrA(e.hwnd, GWLP_HINSTANCE), reinterpret_cast<LONG_PTR>(Self()));
        struct Control {
            int id;
            const char* text;
        };
        for (const Control& c :
             {Control{IDYES, "&Yes"}, Control{IDC_OVERWRITE_YES_TO_ALL, "Yes To &All"},
              Control{IDNO, "&No"}, Control{IDCANCEL, "Cancel"},
              Control{IDC_OVERWRITE_TEXT, text}}) {
            const HWND control = desk::FindControl(e.hwnd, c.id);
            ASSERT_NE(control, nullptr) << c.id;
            EXPECT_EQ(desk::TextOf(control), c.text);
        }
        EXPECT_NE(desk::FindControl(e.hwnd, IDC_OVERWRITE_ICON), nullptr);
        EXPECT_TRUE(platform::SaveWindowPng(e.hwnd, Picture("resourcepack_16370").c_str()));
        desk::Click(desk::FindControl(e.hwnd, IDC_OVERWRITE_YES_TO_ALL));
    });
    // The dialog procedure of the caller ends the dialog with what was pressed.
    const auto proc = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (message == WM_COMMAND) {
            EndDialog(dialog, LOWORD(wParam) == IDC_OVERWRITE_YES_TO_ALL ? 10 : LOWORD(wParam));
            return TRUE;
        }
        return OverwriteProc(dialog, message, wParam, lParam);
    };
    EXPECT_EQ(pack->DialogBoxParam(Self(), MAKEINTRESOURCE(IDD_CONFIRM_OVERWRITE), nullptr, proc,
                                   reinterpret_cast<LPARAM>(text)),
              10);
    EXPECT_EQ(g_seen.initialised, 1);
    ASSERT_EQ(desk::Dialogs().size(), 1u);
    EXPECT_TRUE(desk::Dialogs()[0].closed);
    EXPECT_GT(std::filesystem::file_size(Picture("resourcepack_16370")), 0u);

    // Without a parameter: the dialog is cancelled by nobody driving it.
    EXPECT_EQ(pack->DialogBox(Self(), MAKEINTRESOURCE(IDD_CONFIRM_OVERWRITE), nullptr, PlainProc),
              IDCANCEL);
    EXPECT_EQ(g_seen.param, 0);
}

TEST_P(PackDialogs, TemplatesThePackDoesNotHoldMakeNoDialog) {
    for (LPCSTR name :
         {static_cast<LPCSTR>(MAKEINTRESOURCE(16371)), static_cast<LPCSTR>("NO_SUCH_DIALOG")}) {
        EXPECT_EQ(pack->DialogBoxParam(Self(), name, nullptr, PlainProc, 5), -1);
        EXPECT_EQ(pack->DialogBox(Self(), name, nullptr, PlainProc), -1);
        EXPECT_EQ(pack->CreateDialogParam(Self(), name, nullptr, PlainProc, 5), nullptr);
        EXPECT_EQ(pack->CreateDialog(Self(), name, nullptr, PlainProc), nullptr);
    }
    EXPECT_TRUE(desk::Dialogs().empty());
    // The loaders read their own module: the test program's templates are not the pack's.
    pack->SetInstance(Self());
    EXPECT_EQ(pack->CreateDialog(Self(), MAKEINTRESOURCE(IDD_ABOUT), nullptr, PlainProc), nullptr);
}

TEST_P(PackDialogs, ModelessDialogsAndTheAboutBoxBuildLines) {
    g_seen = {};
    const HWND printing = pack->CreateDialogParam(Self(), IDT_PRINTING, nullptr, PlainProc, 1234);
    ASSERT_NE(printing, nullptr);
    EXPECT_EQ(g_seen.param, 1234);
    EXPECT_EQ(desk::TextOf(printing), "Printing");
    EXPECT_NE(GetDlgItem(printing, IDC_PRINTING_DOCUMENT), nullptr);
    EXPECT_NE(GetDlgItem(printing, IDCANCEL), nullptr);
    // A dialog without the build lines is left as it is.
    const int before = Children(printing);
    EXPECT_FALSE(pack->BuildAbout(printing, 0));
    EXPECT_EQ(Children(printing), before);
    DestroyWindow(printing);

    const HWND about = pack->CreateDialog(Self(), MAKEINTRESOURCE(IDD_ABOUT), nullptr, PlainProc);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(g_seen.param, 0);
    EXPECT_EQ(desk::TextOf(about), "About Kadmo");
    EXPECT_EQ(desk::TextOf(GetDlgItem(about, IDC_ABOUT_BUILD)), "Build 241 (32-bit)");
    ShowWindow(about, SW_SHOW);
    EXPECT_TRUE(platform::SaveWindowPng(about, Picture("resourcepack_about").c_str()));
    const int all = Children(about);
    EXPECT_TRUE(pack->BuildAbout(about, 0));
    EXPECT_EQ(GetDlgItem(about, IDC_ABOUT_BUILD), nullptr);
    EXPECT_EQ(GetDlgItem(about, IDC_ABOUT_BUILD_DATE), nullptr);
    EXPECT_EQ(Children(about), all - 2);
    EXPECT_FALSE(pack->BuildAbout(about, 0)); // nothing left to remove
    pack->DrawBuildAbout(about);
    EXPECT_EQ(Children(about), all - 2);
    DestroyWindow(about);

    // Line 335 alone is removed, and the answer is 0 as line 336 is absent.
    const HWND half = pack->CreateDialog(Self(), MAKEINTRESOURCE(IDD_ABOUT), nullptr, PlainProc);
    ASSERT_NE(half, nullptr);
    DestroyWindow(GetDlgItem(half, IDC_ABOUT_BUILD_DATE));
    EXPECT_FALSE(pack->BuildAbout(half, 0));
    EXPECT_EQ(GetDlgItem(half, IDC_ABOUT_BUILD), nullptr);
    DestroyWindow(half);
}

TEST_P(PackDialogs, SavingWithThePacksTemplate) {
    const std::string folder = ::testing::TempDir() + "resourcepack_" + GetParam();
    std::filesystem::create_directories(folder);
    char file[260] = "*.sql";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hInstance = Self(); // replaced by the pack
    ofn.lpstrFilter = "SQL Scripts (*.sql)\0*.sql\0All Files (*.*)\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrTitle = "Save Schema Script";
    ofn.lpstrDefExt = "sql";
    ofn.Flags = OFN_ENABLETEMPLATE | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    ofn.lpTemplateName = MAKEINTRESOURCE(IDD_SAVE_AS);
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateId, IDD_SAVE_AS);
        EXPECT_EQ(e.caption, "Save Schema Script");
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, stc2)), "Save file as &type:");
        desk::SetText(desk::FindControl(e.hwnd, edt1), "schema");
        EXPECT_TRUE(platform::SaveWindowPng(e.hwnd, Picture("resourcepack_4003").c_str()));
        desk::Click(desk::FindControl(e.hwnd, IDOK));
    });
    ASSERT_TRUE(pack->GetSaveFileName(&ofn));
    EXPECT_EQ(ofn.hInstance, pack->module);
    EXPECT_EQ(std::string(file), folder + "/schema.sql");

    // Pointed at a module without the template, the dialog cannot be built.
    pack->SetInstance(Self());
    EXPECT_FALSE(pack->GetSaveFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_FINDRESFAILURE));
    pack->SetInstance(pack->module);

    // The open template, with the pack's handle given directly.
    ofn.Flags = OFN_ENABLETEMPLATE | OFN_FILEMUSTEXIST;
    ofn.hInstance = pack->module;
    ofn.lpTemplateName = MAKEINTRESOURCE(IDD_OPEN);
    ofn.lpstrTitle = nullptr;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateId, IDD_OPEN);
        EXPECT_EQ(e.caption, "Open");
        desk::Click(desk::FindControl(e.hwnd, IDCANCEL));
    });
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    std::filesystem::remove_all(folder);
}

// The host's hook of the folder dialog: OK takes the folder the dialog shows.
char g_folder[260];
UINT_PTR CALLBACK FolderHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        GetDlgItemTextA(dialog, stc1, g_folder, sizeof g_folder);
        EndDialog(dialog, TRUE);
        return TRUE;
    }
    return FALSE;
}

TEST_P(PackDialogs, ChoosingAnExportFolderWithThePacksTemplate) {
    const std::string folder = ::testing::TempDir() + "resourcepack_export_" + GetParam();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/orders");
    for (const char* file : {"/orders/ENTITY.DBF", "/orders/ATT_PHYS.DBF", "/orders/notes.txt"})
        std::fclose(std::fopen((folder + file).c_str(), "w"));
    g_folder[0] = 0;
    char file[260] = "*.dbf";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hInstance = pack->module;
    ofn.lpstrFilter = "dBASE tables (*.dbf)\0*.dbf\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.Flags = OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
    ofn.lpTemplateName = MAKEINTRESOURCE(IDD_CHOOSE_FOLDER);
    ofn.lpfnHook = FolderHook;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.caption, "Choose Folder");
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, stc1)), folder);
        // Into the subfolder, the last line of the folder list.
        const HWND folders = desk::FindControl(e.hwnd, lst2);
        const int last = static_cast<int>(SendMessageA(folders, LB_GETCOUNT, 0, 0)) - 1;
        ASSERT_TRUE(desk::SelectLine(folders, last));
        RECT line{};
        SendMessageA(folders, LB_GETITEMRECT, last, reinterpret_cast<LPARAM>(&line));
        ASSERT_TRUE(desk::DoubleClickAt(folders, {line.left + 4, (line.top + line.bottom) / 2}));
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, stc1)), folder + "/orders");
        // The tables already there, greyed; other files are not listed.
        const HWND tables = desk::FindControl(e.hwnd, lst1);
        EXPECT_FALSE(IsWindowEnabled(tables));
        EXPECT_EQ(SendMessageA(tables, LB_GETCOUNT, 0, 0), 2);
        EXPECT_FALSE(IsWindowVisible(desk::FindControl(e.hwnd, edt1)));
        EXPECT_TRUE(platform::SaveWindowPng(e.hwnd, Picture("resourcepack_800").c_str()));
        desk::Click(desk::FindControl(e.hwnd, IDOK));
    });
    EXPECT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(std::string(g_folder), folder + "/orders");
    std::filesystem::remove_all(folder);
}

TEST_P(PackDialogs, FontsWithThePacksTemplate) {
    LOGFONTA lf{};
    std::strcpy(lf.lfFaceName, "Arial");
    lf.lfHeight = -13;
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLETEMPLATE;
    cf.lpTemplateName = IDT_FONT;
    cf.rgbColors = RGB(0, 0, 128);
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateName, IDT_FONT);
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, cmb1)), "Arial");
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, cmb3)), "10");
        EXPECT_NE(desk::FindControl(e.hwnd, 1100), nullptr); // the host's own check box
        const HWND styles = desk::FindControl(desk::FindControl(e.hwnd, cmb2), 1000);
        ASSERT_TRUE(desk::SelectLine(styles, 2)); // Bold
        EXPECT_TRUE(platform::SaveWindowPng(e.hwnd, Picture("resourcepack_SWCOMMFONT2").c_str()));
        desk::Click(desk::FindControl(e.hwnd, IDOK));
    });
    ASSERT_TRUE(pack->ChooseFont(&cf));
    EXPECT_EQ(cf.hInstance, pack->module);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(cf.iPointSize, 100);
    EXPECT_EQ(cf.rgbColors, RGB(0, 0, 128));
    EXPECT_GT(std::filesystem::file_size(Picture("resourcepack_SWCOMMFONT2")), 0u);
}

TEST_P(PackDialogs, ColoursWithThePacksTemplate) {
    COLORREF custom[16] = {};
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.lpCustColors = custom;
    cc.rgbResult = RGB(0, 128, 128);
    cc.Flags = CC_ENABLETEMPLATE | CC_RGBINIT | CC_FULLOPEN;
    cc.lpTemplateName = MAKEINTRESOURCE(IDD_COLOR);
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateId, IDD_COLOR);
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, COLOR_GREEN)), "128");
        desk::SetText(desk::FindControl(e.hwnd, COLOR_RED), "200");
        EXPECT_TRUE(platform::SaveWindowPng(e.hwnd, Picture("resourcepack_4028").c_str()));
        desk::Click(desk::FindControl(e.hwnd, IDOK));
    });
    ASSERT_TRUE(pack->ChooseColor(&cc));
    EXPECT_EQ(cc.hInstance, pack->module);
    EXPECT_EQ(cc.rgbResult, RGB(200, 128, 128));
}

TEST_P(PackDialogs, PrintingWithThePacksTemplates) {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hInstance = pack->module;
    pd.Flags = PD_ENABLEPRINTTEMPLATE | PD_ENABLESETUPTEMPLATE | PD_COLLATE;
    pd.lpPrintTemplateName = IDT_PRINT_REPORT;
    pd.lpSetupTemplateName = MAKEINTRESOURCE(IDD_PRINT_SETUP);
    pd.nMinPage = 1;
    pd.nMaxPage = 40;
    pd.nFromPage = 1;
    pd.nToPage = 40;
    pd.nCopies = 2;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateName, IDT_PRINT_REPORT);
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, edt3)), "2");
        EXPECT_EQ(IsDlgButtonChecked(e.hwnd, chx2), UINT(BST_CHECKED));
        desk::Click(desk::FindControl(e.hwnd, rad3));
        desk::SetText(desk::FindControl(e.hwnd, edt2), "12");
        EXPECT_TRUE(platform::SaveWindowPng(e.hwnd, Picture("resourcepack_PRINTREPORT").c_str()));
        desk::QueueDialogHandler([](const desk::DialogEvent& setup) {
            EXPECT_EQ(setup.templateId, IDD_PRINT_SETUP);
            desk::Click(desk::FindControl(setup.hwnd, rad2));
            desk::Click(desk::FindControl(setup.hwnd, IDOK));
        });
        desk::Click(desk::FindControl(e.hwnd, psh1));
        desk::Click(desk::FindControl(e.hwnd, IDOK));
    });
    ASSERT_TRUE(PrintDlgA(&pd));
    EXPECT_EQ(pd.Flags & (PD_PAGENUMS | PD_COLLATE), DWORD(PD_PAGENUMS | PD_COLLATE));
    EXPECT_EQ(pd.nToPage, 12);
    const auto* dm = static_cast<const DEVMODEA*>(GlobalLock(pd.hDevMode));
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
    GlobalUnlock(pd.hDevMode);

    // The diagram's print template.
    pd.Flags = PD_ENABLEPRINTTEMPLATE | PD_NOSELECTION;
    pd.lpPrintTemplateName = MAKEINTRESOURCE(IDD_PRINT_DIAGRAM);
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.caption, "Print Diagram");
        EXPECT_NE(desk::FindControl(e.hwnd, 1100), nullptr);
        desk::Click(desk::FindControl(e.hwnd, IDCANCEL));
    });
    EXPECT_FALSE(PrintDlgA(&pd));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
}

TEST_P(PackDialogs, PictureOfTheBitmaps) {
    // Every bitmap of the pack side by side on the button face, to look at.
    const HDC sheet = CreateCompatibleDC(nullptr);
    const HBITMAP canvas = CreateBitmap(400, 200, 1, 32, nullptr);
    ASSERT_NE(canvas, nullptr);
    const HGDIOBJ oldCanvas = SelectObject(sheet, canvas);
    RECT all{0, 0, 400, 200};
    FillRect(sheet, &all, GetSysColorBrush(COLOR_BTNFACE));
    const HDC source = CreateCompatibleDC(nullptr);
    int x = 4, y = 4, rowHeight = 0;
    auto place = [&](LPCSTR name) {
        const HBITMAP bitmap = pack->LoadBitmap(nullptr, name);
        ASSERT_NE(bitmap, nullptr);
        BITMAP bm{};
        GetObjectA(bitmap, sizeof bm, &bm);
        if (x + bm.bmWidth > 396) {
            x = 4;
            y += rowHeight + 4;
            rowHeight = 0;
        }
        const HGDIOBJ old = SelectObject(source, bitmap);
        BitBlt(sheet, x, y, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteObject(bitmap);
        x += bm.bmWidth + 4;
        rowHeight = std::max<int>(rowHeight, bm.bmHeight);
    };
    for (const char* name : {"DIMBMP", "FACTBMP", "OUTGBMP", "EXINF", "EXING", "EXORC", "EXRDB",
                             "EXSQS", "HN4", "HNMONO"})
        place(name);
    place(MAKEINTRESOURCE(4277));
    place(MAKEINTRESOURCE(4278));
    for (WORD id = 4300; id <= 4307; ++id)
        place(MAKEINTRESOURCE(id));
    place("HNSPLASH");
    SelectObject(sheet, oldCanvas);
    EXPECT_TRUE(platform::gdi::SaveBitmapPng(canvas, Picture("resourcepack_bitmaps").c_str()));
    DeleteObject(canvas);
    DeleteDC(source);
    DeleteDC(sheet);
}

INSTANTIATE_TEST_SUITE_P(Copies, PackDialogs, ::testing::ValuesIn(kCopies));

} // namespace
