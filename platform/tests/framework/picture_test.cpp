// Pictures of a frame (menu bar, toolbar, a splitter of two views) and of a property sheet,
// written to the build folder so that people can look at what the layer draws.
#include <cstdio>
#include <string>

#include "test_frame.h"

namespace {

using namespace fwtest;

class Pictures : public FrameworkTest {};

long FileSize(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return -1;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return size;
}

TEST_F(Pictures, AFrameAndAPropertySheetAsTheyLook) {
    CTestFrame* f =
        CTestFrame::Make(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 520, 320));
    f->InitialUpdateFrame(nullptr, TRUE);
    f->m_bDetails = TRUE;
    f->Right()->m_bCanToggle = FALSE;
    desk::ClickAt(f->Right()->m_list.m_hWnd, {20, 5});
    f->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    desk::Pump();
    std::remove("framework_frame.png");
    ASSERT_TRUE(platform::SaveWindowPng(f->m_hWnd, "framework_frame.png"));
    EXPECT_GT(FileSize("framework_frame.png"), 0);

    CPropertyPage kind(IDD_PAGE_KIND);
    CPropertyPage name(IDD_PAGE_NAME, IDS_PAGE_NAME_CAPTION);
    CPropertySheet sheet("Find in Script", f);
    sheet.AddPage(&kind);
    sheet.AddPage(&name);
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        CListBox* list = static_cast<CListBox*>(kind.GetDlgItem(IDC_PAGE_LIST));
        for (const char* line : {"[executable]", "[cancelled]", "Create", "Update", "Delete"})
            list->AddString(line);
        desk::SelectLine(list->m_hWnd, 2);
        std::remove("framework_sheet.png");
        EXPECT_TRUE(platform::SaveWindowPng(e.hwnd, "framework_sheet.png"));
        desk::Click(sheet.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_GT(FileSize("framework_sheet.png"), 0);
}

} // namespace
