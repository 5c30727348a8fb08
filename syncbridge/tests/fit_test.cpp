// The dialogs the synchronizer can open, made from their templates at their default size: every
// text of a static, a push button, a check box, a radio button or a group box lies within its
// control as the control lays it out, and no two controls overlap except a group box and what it
// holds (the desk's look at a layout, with the platform's own text metrics).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "changemgr/resource_ids.h"
#include "platform/desk/desk.h"
#include "platform/win/windows.h"
#include "repoui/connect_map_ids.h"
#include "repoui/picker_ids.h"
#include "repoui/save_ids.h"
#include "syncbridge/main_dialog.h"
#include "syncbridge/resource_ids.h"
#include "syncbridge/sync_app.h"

extern CZLSyncKDApp theApp;

namespace {

INT_PTR CALLBACK PlainProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

struct Template {
    const char* module; // nullptr: the program's own
    int id;
};

class DialogFit : public ::testing::TestWithParam<Template> {};

TEST_P(DialogFit, TextsLieWithinTheirControlsAndControlsDoNotOverlap) {
    const Template& t = GetParam();
    const HMODULE module = GetModuleHandleA(t.module);
    ASSERT_NE(module, nullptr) << (t.module ? t.module : "program");
    // Pages are child dialogs: every template is made inside a hidden host.
    const HWND host = CreateWindowExA(0, "Static", "Host", WS_POPUP, 0, 0, 800, 600, nullptr,
                                      nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    const HWND dialog = CreateDialogParamA(module, MAKEINTRESOURCE(t.id), host, PlainProc, 0);
    ASSERT_NE(dialog, nullptr) << t.id;
    const std::vector<std::string> faults = desk::LayoutFaults(dialog);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    DestroyWindow(dialog);
    DestroyWindow(host);
}

INSTANTIATE_TEST_SUITE_P(
    Synchronizer, DialogFit,
    ::testing::Values(
        Template{nullptr, IDD_SY_MAIN}, Template{nullptr, IDD_SY_OPTIONS},
        Template{nullptr, IDD_SY_ABOUT}, Template{"repoui", IDD_QV_SERVER_CONNECT},
        Template{"repoui", IDD_QV_MASTER_DB}, Template{"repoui", IDD_QV_SELECT_DIAGRAM},
        Template{"repoui", IDD_QV_TIMING}, Template{"repoui", IDD_QV_DISPOSITION},
        Template{"repoui", IDD_QV_CONFIRM_SERVER_SAVE}, Template{"changemgr", IDD_CM_ABOUT},
        Template{"changemgr", IDD_CM_PAGE_TYPE}, Template{"changemgr", IDD_CM_PAGE_SUBJECT_AREA},
        Template{"changemgr", IDD_CM_PAGE_OBJECT}, Template{"changemgr", IDD_CM_PAGE_CLASS},
        Template{"changemgr", IDD_CM_PAGE_PROPERTY}, Template{"changemgr", IDD_CM_FILTER_TEXT},
        Template{"changemgr", IDD_CM_INFO}, Template{"changemgr", IDD_CM_PROPERTY_EDITOR}),
    [](const ::testing::TestParamInfo<Template>& info) {
        return std::string(info.param.module ? info.param.module : "syncbridge") +
               std::to_string(info.param.id);
    });

// The main dialog's labels change with the direction chosen; each pair fits, and so does the
// connect button's "Disconnect..." of a connected program.
TEST(MainDialogFit, TheLabelsOfEitherDirectionFit) {
    desk::SetQuiet(true);
    std::vector<std::string> faults, labels;
    desk::QueueDialogHandler([&](const desk::DialogEvent& main) {
        for (int direction : {IDC_SY_TO_DIAGRAM, IDC_SY_TO_MODEL}) {
            desk::Click(desk::FindControl(main.hwnd, direction));
            labels.push_back(desk::TextOf(desk::FindControl(main.hwnd, IDC_SY_FROM_LABEL)));
            for (const std::string& fault : desk::LayoutFaults(main.hwnd))
                faults.push_back(fault);
        }
        desk::SetText(desk::FindControl(main.hwnd, IDC_SY_CONNECT), "&Disconnect...");
        for (const std::string& fault : desk::LayoutFaults(main.hwnd))
            faults.push_back(fault);
        desk::Click(desk::FindControl(main.hwnd, IDCANCEL));
    });
    {
        CZLSyncKDDlg dialog(nullptr);
        theApp.m_pMainWnd = &dialog;
        dialog.DoModal();
        theApp.m_pMainWnd = nullptr;
    }
    desk::Reset();
    EXPECT_EQ(labels.size(), 2u);
    EXPECT_NE(labels.front(), labels.back());
    EXPECT_EQ(faults, std::vector<std::string>{});
}

} // namespace
