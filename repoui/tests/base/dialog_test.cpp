// The repository dialog base and dialog reports: "[Diagram]" in a dialog's texts becomes the
// host's word for a model; a dialog's report handler answers the browser's requests, and a user
// at the desk opens the browser from a modal dialog, runs the report and closes the browser.
#include <gtest/gtest.h>

#include <string>

#include "host.h"
#include "objmodel/qvfactory.h"
#include "platform/desk/desk.h"
#include "platform/win/clock.h"
#include "platform/win/windows.h"
#include "repoui/qv_dialog.h"
#include "test_ids.h"

namespace {

using repouitest::App;

// A repository dialog that offers one report through the browser.
class ReportDialog : public CQVDialog, public CQVReportHandler {
  public:
    ReportDialog() : CQVDialog(IDD_PLACEHOLDERS, nullptr, 0), CQVReportHandler("QV Test Reports") {}

    CWnd* GetReportCaller() override { return this; }
    void GetFolderPathString(CString& text) override { text = "1^Test Reports^2^"; }
    void GetReportString(CString& text) override { text = "Active Sessions"; }
    void GetDefString(CString& text) override { text = "The sessions of the repository"; }
    void GetQueryString(CString& text) override { text = query; }

    // The dialog's own report server procedure: its arguments go on unchanged.
    static int ServerProc(void* context, void* handler, int request, void* first, void* second,
                          HNBROWSEPROGRESSPROC progress) {
        ++calls;
        return QVReportServerProc(context, handler, request, first, second, progress);
    }

    CString query = "Repository Get Active Sessions";
    int browserOpened = 0;
    static int calls;

  protected:
    afx_msg void OnReports() {
        if (HnBrowse(m_hWnd, QVBrowseFillContext, QVBrowseRelease, 0, 0, HNBROWSE_FLAG_REPORTS)) {
            browserOpened = 1;
            HnBrowseRegisterReportServer(GetReportClass(), 0, "",
                                         static_cast<CQVReportHandler*>(this), ServerProc);
        }
    }
    DECLARE_MESSAGE_MAP()
};
int ReportDialog::calls = 0;

BEGIN_MESSAGE_MAP(ReportDialog, CQVDialog)
ON_BN_CLICKED(IDC_PH_REPORTS, OnReports)
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        platform::clock::Pin(1'000'000'000'000);
        App().Reset();
        ReportDialog::calls = 0;
    }
    void TearDown() override {
        QVDefaultClassFactory()->SetPersistenceUnitName("Diagram");
        HnBrowseClearDll();
        desk::Reset();
        desk::SetQuiet(false);
        platform::clock::Unpin();
    }
};

std::string ItemText(CWnd& dialog, int id) {
    return desk::TextOf(::GetDlgItem(dialog.m_hWnd, id));
}

TEST_F(DialogTest, PlaceholderBecomesTheHostsWordInCaptionAndChildren) {
    struct Case {
        const char* word; // null: the factory's default
        const char* caption;
        const char* label;
        const char* twice;
    } cases[] = {
        {nullptr, "Open Diagram", "Choose a Diagram:", "Diagram and Diagram"},
        {"Process Model", "Open Process Model",
         "Choose a Process Model:", "Process Model and Process Model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        if (c.word) QVDefaultClassFactory()->SetPersistenceUnitName(c.word);
        CQVDialog dialog(IDD_PLACEHOLDERS, nullptr, 0);
        ASSERT_TRUE(dialog.Create(IDD_PLACEHOLDERS));
        EXPECT_STREQ(dialog.GetRuntimeClass()->m_lpszClassName, "CQVDialog");
        EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CHNDialog)));
        EXPECT_EQ(desk::TextOf(dialog.m_hWnd), c.caption);
        EXPECT_EQ(ItemText(dialog, IDC_PH_LABEL), c.label);
        EXPECT_EQ(ItemText(dialog, IDC_PH_TWICE), c.twice);
        // Empty texts stay empty, texts without the exact placeholder stay as they are.
        EXPECT_EQ(ItemText(dialog, IDC_PH_EMPTY), "");
        EXPECT_EQ(ItemText(dialog, IDC_PH_PLAIN), "Nothing to replace");
        EXPECT_EQ(ItemText(dialog, IDC_PH_NEAR), "[diagram] [Diagram");
        dialog.DestroyWindow();
    }
}

TEST_F(DialogTest, ReportServerAnswersEachRequestCode) {
    ReportDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_PLACEHOLDERS));
    CQVReportHandler* handler = &dialog;
    struct Case {
        int request;
        int result;
    } cases[] = {{0, 3}, {3, 8}, {5, 8}, {10, 8}, {11, 0}, {12, 8}, {14, 3}, {-1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(CQVReportHandler::QVReportServerProc(nullptr, handler, c.request, nullptr,
                                                       nullptr, nullptr),
                  c.result);
    }
    // Request 11 does nothing; no handler, or a pointer that is no handler, is refused.
    EXPECT_TRUE(::IsWindowEnabled(dialog.m_hWnd));
    EXPECT_EQ(CQVReportHandler::QVReportServerProc(nullptr, nullptr, 1, nullptr, nullptr, nullptr),
              3);
    int notAHandler = 0;
    EXPECT_EQ(
        CQVReportHandler::QVReportServerProc(nullptr, &notAHandler, 1, nullptr, nullptr, nullptr),
        3);
    EXPECT_EQ(dialog.IsBrowsing(), 0);
    dialog.DestroyWindow();
}

TEST_F(DialogTest, ListRequestBuildsTheReportListAndCloseRequestEndsBrowsing) {
    ReportDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_PLACEHOLDERS));
    CQVReportHandler* handler = &dialog;
    uint32_t slot = 0;
    ASSERT_EQ(CQVReportHandler::QVReportServerProc(nullptr, handler, 1, &slot, nullptr, nullptr),
              0);
    const HRTM list = slot & 0xFFFF;
    ASSERT_NE(list, 0u);
    // The dialog waits, disabled, with the idle timer running.
    EXPECT_FALSE(::IsWindowEnabled(dialog.m_hWnd));
    EXPECT_EQ(dialog.IsBrowsing(), 1);
    EXPECT_EQ(dialog.m_nTimerId, static_cast<UINT_PTR>(QV_BROWSE_TIMER_ID));

    EXPECT_STREQ(rtm_name(list), "QV Dialog Reports");
    ASSERT_EQ(rtm_get_ncols(list), 5);
    ASSERT_EQ(rtm_get_nrows(list), 1u);
    const char* names[] = {"Name", "Path", "Definition", "Can Edit Report", "Can Edit Object"};
    const int types[] = {RTM_STRING, RTM_STRING, RTM_STRING, RTM_INT16, RTM_INT16};
    for (int c = 0; c < 5; ++c) {
        EXPECT_STREQ(rtm_col_name(list, c), names[c]);
        EXPECT_EQ(rtm_col_type(list, c), types[c]);
    }
    const HRTMROW row = rtm_nth_row(list, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(rtm_row_val(0, row)), "Active Sessions");
    EXPECT_STREQ(reinterpret_cast<const char*>(rtm_row_val(1, row)),
                 "1^Test Reports^2^Active Sessions");
    EXPECT_STREQ(reinterpret_cast<const char*>(rtm_row_val(2, row)),
                 "The sessions of the repository");
    EXPECT_TRUE(rtm_is_null(3, row));
    EXPECT_TRUE(rtm_is_null(4, row));
    rtm_delete(list); // the browser would own it

    // A run without a current repository gives no table and leaves the target alone.
    uint32_t result = 0x7777;
    EXPECT_EQ(CQVReportHandler::QVReportServerProc(nullptr, handler, 2, nullptr, &result, nullptr),
              0);
    EXPECT_EQ(result, 0x7777u);

    EXPECT_EQ(CQVReportHandler::QVReportServerProc(nullptr, handler, 13, nullptr, nullptr, nullptr),
              0);
    EXPECT_TRUE(::IsWindowEnabled(dialog.m_hWnd));
    EXPECT_EQ(dialog.IsBrowsing(), 0);
    dialog.DestroyWindow();
}

TEST_F(DialogTest, StopBrowsingWithoutStartChangesNothing) {
    ReportDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_PLACEHOLDERS));
    ::EnableWindow(dialog.m_hWnd, FALSE);
    dialog.StopBrowsing();
    EXPECT_FALSE(::IsWindowEnabled(dialog.m_hWnd));
    EXPECT_EQ(dialog.IsBrowsing(), 0);
    dialog.DestroyWindow();
}

TEST_F(DialogTest, FillContextGivesTheCurrentRepository) {
    uint32_t record[3] = {9, 9, 9};
    App().m_hCurrentRepository = 0x80000042u;
    EXPECT_EQ(QVBrowseFillContext(record), 1);
    EXPECT_EQ(record[0], 0x80000042u);
    EXPECT_EQ(record[1], 0u);
    EXPECT_EQ(record[2], 0u);
    EXPECT_EQ(QVBrowseFillContext(nullptr), 1);
    App().m_hCurrentRepository = 0;
}

// A user opens the browser from the modal dialog, runs the report and closes the browser; the
// dialog's timer drives the browser meanwhile, and the dialog comes back enabled.
TEST_F(DialogTest, UserRunsTheDialogsReportInTheBrowser) {
    ReportDialog dialog;
    bool disabledWhileBrowsing = false;
    bool enabledAfterwards = false;
    std::string status;
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        ASSERT_TRUE(desk::Click(desk::FindControl(event.hwnd, IDC_PH_REPORTS)));
        const HWND browser = HnBrowseWindow();
        ASSERT_NE(browser, nullptr);
        disabledWhileBrowsing = !::IsWindowEnabled(event.hwnd);
        const HWND list = desk::FindControl(browser, IDC_HNBROWSE_REPORTS);
        ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 1);
        ASSERT_TRUE(desk::SelectLine(list, 0));
        ASSERT_TRUE(desk::Click(desk::FindControl(browser, IDC_HNBROWSE_RUN)));
        desk::AdvanceClock(HNBROWSE_IDLE_PERIOD);
        status = desk::TextOf(desk::FindControl(browser, IDC_HNBROWSE_STATUS));
        ASSERT_TRUE(desk::Click(desk::FindControl(browser, IDC_HNBROWSE_CLOSE)));
        desk::AdvanceClock(HNBROWSE_IDLE_PERIOD);
        EXPECT_EQ(HnBrowseWindow(), nullptr);
        enabledAfterwards = ::IsWindowEnabled(event.hwnd) != FALSE;
        desk::Click(desk::FindControl(event.hwnd, IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.browserOpened, 1);
    EXPECT_TRUE(disabledWhileBrowsing);
    EXPECT_TRUE(enabledAfterwards);
    // Without a repository the query gives no rows.
    EXPECT_EQ(status, "No rows");
    // List, run, 11 and 13 went through the dialog's own procedure.
    EXPECT_EQ(ReportDialog::calls, 4);
    EXPECT_EQ(dialog.IsBrowsing(), 0);
}

} // namespace
