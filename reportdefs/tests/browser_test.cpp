// A report of the library shown in the report browser, as the data modeller shows it: a report
// server answers the browser's list request with the report list table and its run request
// with a run by name; the run's progress reaches the browser through BrowserCallBack. The
// window is written to report_browser.png (an entity report) and table_report_browser.png (a
// table report with its columns) for people to look at.
#include <memory>

#include "fixture.h"
#include "outside/browselib/browselib.h"
#include "platform/win/commctrl.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "reportdefs/report_lists.h"
#include "reportdefs/report_runner.h"

namespace {

using namespace reports_test;

HNBROWSEPROGRESSPROC g_progress = nullptr;
void* g_context = nullptr;
int g_progressCalls = 0;

int CALLBACK ToBrowser(unsigned long, const char* command, char* text, int rows) {
    ++g_progressCalls;
    return g_progress ? g_progress(g_context, command, text, rows) : 1;
}

int Server(void* context, void*, int request, void* first, void* second,
           HNBROWSEPROGRESSPROC progress) {
    switch (request) {
    case HNBROWSE_REQ_LIST:
        *static_cast<short*>(first) = BuildReportRTMList();
        return HNBROWSE_DONE;
    case HNBROWSE_REQ_RUN: {
        g_progress = progress;
        g_context = context;
        std::string path = static_cast<const char*>(first);
        const short table = BuildReportRTMByName(path.data());
        g_progress = nullptr;
        *static_cast<short*>(second) = table;
        return table ? HNBROWSE_DONE : HNBROWSE_STOPPED;
    }
    default:
        return HNBROWSE_DONE;
    }
}

int Context(uint32_t* record) {
    if (record) record[0] = record[1] = record[2] = 0;
    return 1;
}

void Release(uint32_t) {}

std::string Heading(HWND view, int column) {
    char text[128] = "";
    LVCOLUMNA c{};
    c.mask = LVCF_TEXT;
    c.pszText = text;
    c.cchTextMax = sizeof text;
    if (!SendMessageA(view, LVM_GETCOLUMNA, column, reinterpret_cast<LPARAM>(&c))) return "(none)";
    return text;
}

std::string ViewCell(HWND view, int row, int column) {
    char buffer[128] = "";
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    SendMessageA(view, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return buffer;
}

TEST_F(ModelFixture, AnEntityReportRunsInTheReportBrowser) {
    const HWND diagram = Open("bank.json");
    zCurrentReportFile = "bank.rpt";
    pReportList = new CMapStringToPtr(10);
    auto* report = new CReport(ROCT_ENTITY);
    report->SetDef("Entities with their attributes");
    COptionTree* root = report->GetOptions();
    Select(root, {"Name"});
    Select(root, {"Type"});
    Select(root, {"Attribute", "Name"});
    Select(root, {"Attribute", "Is PK"});
    report->Compress();
    (*pReportList)["Entities and Attributes"] = report;
    BrowserCallBack = ToBrowser;
    g_progressCalls = 0;

    HnBrowseInitDll(nullptr);
    ASSERT_NE(HnBrowse(diagram, Context, Release, 0, 0, HNBROWSE_FLAG_REPORTS), 0);
    ASSERT_NE(HnBrowseRegisterReportServer("Kadmo Reports", 0, "", pReportList, Server), 0);
    ASSERT_NE(HnBrowseSelectReport("Entities and Attributes"), 0);
    HnBrowseProcessIdle();
    HnBrowseProcessIdle();

    const HRTM shown = HnBrowseCurrentTable();
    ASSERT_NE(shown, 0u);
    EXPECT_EQ(g_progressCalls, 7);
    const HWND view = desk::FindControl(HnBrowseWindow(), IDC_HNBROWSE_TABLE);
    EXPECT_EQ(Heading(view, 0), "Entity Name");
    EXPECT_EQ(Heading(view, 1), "Entity Type");
    EXPECT_EQ(Heading(view, 2), "Entity Attribute Name");
    EXPECT_EQ(Heading(view, 3), "Entity Attribute Is PK");
    EXPECT_EQ(Heading(view, 4), "(none)");
    EXPECT_EQ(ViewCell(view, 0, 0), "Account");
    EXPECT_EQ(ViewCell(view, 0, 1), "Dependent");
    EXPECT_EQ(ViewCell(view, 0, 2), "Branch Code");
    EXPECT_EQ(ViewCell(view, 0, 3), "Yes");
    EXPECT_TRUE(platform::SaveWindowPng(HnBrowseWindow(), "report_browser.png"));

    HnBrowseClearDll();
    HnBrowseUnregisterReportServer("Kadmo Reports", pReportList);
    BrowserCallBack = nullptr;
    DeleteReportList(pReportList);
    pReportList = nullptr;
    zCurrentReportFile.Empty();
}

TEST_F(ModelFixture, ATableReportWithItsColumnsRunsInTheReportBrowser) {
    const HWND diagram = Open("mart.json");
    zCurrentReportFile = "mart.rpt";
    pReportList = new CMapStringToPtr(10);
    auto* report = new CReport(ROCT_TABLE);
    report->SetDef("Tables with their columns");
    COptionTree* root = report->GetOptions();
    Select(root, {"Name"});
    Select(root, {"Role Type"});
    Select(root, {"Column", "Name"});
    Select(root, {"Column", "Datatype"});
    Select(root, {"Column", "Is PK"});
    report->Compress();
    (*pReportList)["Tables and Columns"] = report;
    BrowserCallBack = ToBrowser;
    g_progressCalls = 0;

    HnBrowseInitDll(nullptr);
    ASSERT_NE(HnBrowse(diagram, Context, Release, 0, 0, HNBROWSE_FLAG_REPORTS), 0);
    ASSERT_NE(HnBrowseRegisterReportServer("Kadmo Reports", 0, "", pReportList, Server), 0);
    ASSERT_NE(HnBrowseSelectReport("Tables and Columns"), 0);
    HnBrowseProcessIdle();
    HnBrowseProcessIdle();

    ASSERT_NE(HnBrowseCurrentTable(), 0u);
    EXPECT_EQ(g_progressCalls, 6); // one per table
    const HWND view = desk::FindControl(HnBrowseWindow(), IDC_HNBROWSE_TABLE);
    EXPECT_EQ(Heading(view, 0), "Table Name");
    EXPECT_EQ(Heading(view, 1), "Table Role Type");
    EXPECT_EQ(Heading(view, 2), "Table Column Name");
    EXPECT_EQ(Heading(view, 3), "Table Column Datatype");
    EXPECT_EQ(Heading(view, 4), "Table Column Is PK");
    EXPECT_EQ(Heading(view, 5), "(none)");
    EXPECT_EQ(ViewCell(view, 0, 0), "CALENDAR");
    EXPECT_EQ(ViewCell(view, 0, 1), "Dimension");
    EXPECT_EQ(ViewCell(view, 0, 2), "DATE_KEY");
    EXPECT_EQ(ViewCell(view, 0, 3), "INTEGER");
    EXPECT_EQ(ViewCell(view, 0, 4), "Yes");
    EXPECT_EQ(ViewCell(view, 1, 2), "CALENDAR_DAY");
    EXPECT_EQ(ViewCell(view, 1, 3), "DATE");
    EXPECT_TRUE(platform::SaveWindowPng(HnBrowseWindow(), "table_report_browser.png"));

    HnBrowseClearDll();
    HnBrowseUnregisterReportServer("Kadmo Reports", pReportList);
    BrowserCallBack = nullptr;
    DeleteReportList(pReportList);
    pReportList = nullptr;
    zCurrentReportFile.Empty();
}

} // namespace
