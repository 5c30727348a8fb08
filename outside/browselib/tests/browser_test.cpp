// The report browser driven as a user does through the desk: registered servers are asked for
// their lists, a report picked in the window runs at the next idle call, the table shows a slice
// at a time, and closing tells the servers, hands the context back and deletes every table the
// browser was given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/browselib/browselib.h"
#include "platform/desk/desk.h"
#include "platform/win/clock.h"
#include "platform/win/commctrl.h"
#include "platform/win/windows.h"
#include "rowtable/rowtable.h"

namespace {

// A report server that lists the reports it was given and answers a run with a table of
// `rows` rows; it records every request.
struct FakeServer {
    std::vector<std::string> reports{"Libraries", "Users"};
    int rows = 3;
    int runResult = HNBROWSE_DONE;
    bool clickStopWhileRunning = false;
    bool unregisterOnList = false;
    std::string reportClass = "Fake Reports";
    std::string namePrefix = "row";
    std::string countHeading = "#Count";

    std::vector<int> requests;
    std::string lastPath;
    HRTM listTable = 0;
    HRTM runTable = 0;
    int progressAnswer = -1;

    static int Proc(void* context, void* handler, int request, void* first, void* second,
                    HNBROWSEPROGRESSPROC progress) {
        auto* self = static_cast<FakeServer*>(handler);
        EXPECT_NE(context, nullptr);
        self->requests.push_back(request);
        switch (request) {
        case HNBROWSE_REQ_LIST: {
            if (self->unregisterOnList)
                HnBrowseUnregisterReportServer(self->reportClass.c_str(), self);
            const HRTM t = rtm_create("Fake Report List", 4, 2);
            rtm_col_add(t, RTM_STRING, "Name");
            rtm_col_add(t, RTM_STRING, "Path");
            for (const std::string& name : self->reports) {
                const HRTMROW row = rtm_row_add(t);
                rtm_row_set(t, row, 0, reinterpret_cast<RTM_VAL>(name.c_str()));
                const std::string path = "1^Fake^2^" + name;
                rtm_row_set(t, row, 1, reinterpret_cast<RTM_VAL>(path.c_str()));
            }
            self->listTable = t;
            *static_cast<short*>(first) = static_cast<short>(t);
            return HNBROWSE_DONE;
        }
        case HNBROWSE_REQ_RUN: {
            self->lastPath = static_cast<const char*>(first);
            const HRTM t = rtm_create("Fake Report", 16, 4);
            rtm_col_add(t, RTM_STRING, "Name");
            rtm_col_add(t, RTM_INT32, self->countHeading.c_str());
            rtm_col_add(t, RTM_INT32, "~Secret");
            const int hidden = rtm_col_add(t, RTM_INT32, "Hidden");
            rtm_set_hidden(t, hidden);
            for (int i = 0; i < self->rows; ++i) {
                const HRTMROW row = rtm_row_add(t);
                const std::string name = self->namePrefix + std::to_string(i);
                rtm_row_set(t, row, 0, reinterpret_cast<RTM_VAL>(name.c_str()));
                rtm_row_set(t, row, 1, i * 10);
                rtm_row_set(t, row, 2, 7);
                rtm_row_set(t, row, 3, 8);
            }
            self->runTable = t;
            if (self->clickStopWhileRunning)
                desk::Click(desk::FindControl(HnBrowseWindow(), IDC_HNBROWSE_STOP));
            if (progress) {
                self->progressAnswer = progress(context, "Run", "Reading", self->rows);
                if (self->progressAnswer == 0) {
                    *static_cast<short*>(second) = static_cast<short>(t);
                    return HNBROWSE_STOPPED;
                }
            }
            *static_cast<short*>(second) = static_cast<short>(t);
            return self->runResult;
        }
        case HNBROWSE_REQ_CLOSING:
        case HNBROWSE_REQ_CLOSED:
            return HNBROWSE_DONE;
        default:
            return HNBROWSE_REFUSED;
        }
    }
};

int g_contextCalls = 0;
int g_contextNullCalls = 0;
int g_releaseCalls = 0;
bool g_refuseContext = false;

int FillContext(uint32_t* record) {
    if (!record) {
        ++g_contextNullCalls;
        return 1;
    }
    ++g_contextCalls;
    if (g_refuseContext) return 0;
    record[0] = 0x80000123u;
    record[1] = 0;
    record[2] = 0;
    return 1;
}

void Release(uint32_t) {
    ++g_releaseCalls;
}

bool TableAlive(HRTM table) {
    return table != 0 && rtm_col_exists(table, "Name");
}

int TablesNamed(const std::string& name) {
    int count = 0;
    for (HRTM t = rtm_find_next(name.c_str(), 1); t != 0; t = rtm_find_next(name.c_str(), t + 1))
        if (name == rtm_name(t)) ++count;
    return count;
}

std::string ViewCell(int row, int column) {
    char buffer[128] = "";
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    SendMessageA(desk::FindControl(HnBrowseWindow(), IDC_HNBROWSE_TABLE), LVM_GETITEMTEXTA, row,
                 reinterpret_cast<LPARAM>(&item));
    return buffer;
}

int ViewRows() {
    return static_cast<int>(SendMessageA(desk::FindControl(HnBrowseWindow(), IDC_HNBROWSE_TABLE),
                                         LVM_GETITEMCOUNT, 0, 0));
}

class BrowserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        platform::clock::Pin(1'000'000'000'000);
        g_contextCalls = g_contextNullCalls = g_releaseCalls = 0;
        g_refuseContext = false;
        HnBrowseInitDll("reports.hlp");
        owner_ = CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner_, nullptr);
    }
    void TearDown() override {
        HnBrowseClearDll();
        HnBrowseUnregisterReportServer(server_.reportClass.c_str(), &server_);
        HnBrowseUnregisterReportServer("Second", &second_);
        EXPECT_EQ(HnBrowseServerCount(), 0);
        DestroyWindow(owner_);
        desk::Reset();
        desk::SetQuiet(false);
        platform::clock::Unpin();
    }

    void OpenAndRegister() {
        ASSERT_NE(HnBrowse(owner_, FillContext, Release, 0, 0, HNBROWSE_FLAG_REPORTS), 0);
        ASSERT_NE(HnBrowseRegisterReportServer(server_.reportClass.c_str(), 0, "", &server_,
                                               FakeServer::Proc),
                  0);
    }
    HWND Control(int id) { return desk::FindControl(HnBrowseWindow(), id); }

    HWND owner_ = nullptr;
    FakeServer server_;
    FakeServer second_;
};

TEST_F(BrowserTest, ListsRunsAndClosesThroughTheWindow) {
    OpenAndRegister();
    EXPECT_EQ(g_contextCalls, 1);
    // Registering while open asks for the list at once; the lines are the report names.
    ASSERT_EQ(server_.requests, std::vector<int>({HNBROWSE_REQ_LIST}));
    const HWND list = Control(IDC_HNBROWSE_REPORTS);
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
    char line[64] = "";
    SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line));
    EXPECT_STREQ(line, "Users");

    // Run takes effect at the next idle call, with the report's full path.
    ASSERT_TRUE(desk::SelectLine(list, 1));
    ASSERT_TRUE(desk::Click(Control(IDC_HNBROWSE_RUN)));
    EXPECT_EQ(server_.requests.size(), 1u);
    HnBrowseProcessIdle();
    ASSERT_EQ(server_.requests.size(), 2u);
    EXPECT_EQ(server_.lastPath, "1^Fake^2^Users");
    EXPECT_EQ(HnBrowseCurrentTable(), server_.runTable);

    // Hidden and "~" columns are left out; "#" is not shown in the heading.
    const HWND view = Control(IDC_HNBROWSE_TABLE);
    char heading[32] = "";
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT;
    column.pszText = heading;
    column.cchTextMax = sizeof heading;
    ASSERT_TRUE(SendMessageA(view, LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&column)));
    EXPECT_STREQ(heading, "Count");
    EXPECT_FALSE(SendMessageA(view, LVM_GETCOLUMNA, 2, reinterpret_cast<LPARAM>(&column)));
    ASSERT_EQ(ViewRows(), 3);
    EXPECT_EQ(ViewCell(2, 0), "row2");
    EXPECT_EQ(ViewCell(2, 1), "20");

    // Close through the caption: nothing happens until the idle call, then 11 and 13, the
    // context handed back, the window gone and every table deleted.
    const HRTM listTable = server_.listTable;
    const HRTM runTable = server_.runTable;
    ASSERT_TRUE(desk::Close(HnBrowseWindow()));
    EXPECT_NE(HnBrowseWindow(), nullptr);
    HnBrowseProcessIdle();
    EXPECT_EQ(HnBrowseWindow(), nullptr);
    EXPECT_EQ(server_.requests, std::vector<int>({HNBROWSE_REQ_LIST, HNBROWSE_REQ_RUN,
                                                  HNBROWSE_REQ_CLOSING, HNBROWSE_REQ_CLOSED}));
    EXPECT_EQ(g_contextNullCalls, 1);
    EXPECT_EQ(g_releaseCalls, 1);
    EXPECT_FALSE(TableAlive(listTable));
    EXPECT_FALSE(TableAlive(runTable));
    EXPECT_EQ(HnBrowseCurrentTable(), 0u);
    // The registration stays until its owner removes it.
    EXPECT_EQ(HnBrowseServerCount(), 1);
}

TEST_F(BrowserTest, OpeningIsRefusedWhileOpenWithoutOwnerOrWhenTheContextRefuses) {
    EXPECT_EQ(HnBrowse(nullptr, FillContext, Release, 0, 0, 16), 0);
    g_refuseContext = true;
    EXPECT_EQ(HnBrowse(owner_, FillContext, Release, 0, 0, 16), 0);
    EXPECT_EQ(HnBrowseWindow(), nullptr);
    g_refuseContext = false;
    ASSERT_NE(HnBrowse(owner_, FillContext, Release, 0, 0, 16), 0);
    EXPECT_EQ(HnBrowse(owner_, FillContext, Release, 0, 0, 16), 0);
    // A registration without a class name or procedure is refused.
    EXPECT_EQ(HnBrowseRegisterReportServer("", 0, "", &server_, FakeServer::Proc), 0);
    EXPECT_EQ(HnBrowseRegisterReportServer("X", 0, "", &server_, nullptr), 0);
    EXPECT_EQ(HnBrowseServerCount(), 0);
}

TEST_F(BrowserTest, ALongTableFillsTheViewASliceAtEachIdleCall) {
    server_.rows = 450;
    OpenAndRegister();
    ASSERT_NE(HnBrowseSelectReport("Libraries"), 0);
    EXPECT_EQ(HnBrowseSelectReport("Nothing"), 0);
    HnBrowseProcessIdle();
    EXPECT_EQ(ViewRows(), 200);
    HnBrowseProcessIdle();
    EXPECT_EQ(ViewRows(), 400);
    HnBrowseProcessIdle();
    EXPECT_EQ(ViewRows(), 450);
    EXPECT_EQ(ViewCell(449, 0), "row449");
    EXPECT_EQ(desk::TextOf(Control(IDC_HNBROWSE_STATUS)), "450 of 450 rows");
}

TEST_F(BrowserTest, TheColumnsHoldTheirHeadingsAndCells) {
    server_.namePrefix = "Customer Order Line Amendment ";
    server_.countHeading = "#Number of Outstanding Deliveries";
    server_.rows = 250; // two slices
    OpenAndRegister();
    ASSERT_NE(HnBrowseSelectReport("Libraries"), 0);
    const HWND view = Control(IDC_HNBROWSE_TABLE);
    const auto textWidth = [&](const std::string& text) {
        return static_cast<int>(
            SendMessageA(view, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text.c_str())));
    };
    for (int slice = 0; slice < 2; ++slice) {
        HnBrowseProcessIdle();
        // The view's margins: 6 pixels each side of a heading, 4 of a first column's cell and 6
        // of another's.
        const int name = static_cast<int>(SendMessageA(view, LVM_GETCOLUMNWIDTH, 0, 0));
        const int count = static_cast<int>(SendMessageA(view, LVM_GETCOLUMNWIDTH, 1, 0));
        EXPECT_GE(name, textWidth("Name") + 12);
        EXPECT_GE(count, textWidth("Number of Outstanding Deliveries") + 12);
        for (int row = 0; row < ViewRows(); ++row) {
            EXPECT_GE(name, textWidth(ViewCell(row, 0)) + 8) << row;
            EXPECT_GE(count, textWidth(ViewCell(row, 1)) + 12) << row;
        }
    }
    EXPECT_EQ(ViewRows(), 250);
}

TEST_F(BrowserTest, ASecondRunReplacesAndDeletesTheFirstTable) {
    OpenAndRegister();
    ASSERT_NE(HnBrowseSelectReport("Libraries"), 0);
    HnBrowseProcessIdle();
    const HRTM first = HnBrowseCurrentTable();
    ASSERT_TRUE(TableAlive(first));
    ASSERT_NE(HnBrowseSelectReport("Users"), 0);
    HnBrowseProcessIdle();
    EXPECT_NE(HnBrowseCurrentTable(), 0u);
    EXPECT_EQ(HnBrowseCurrentTable(), server_.runTable);
    // Only one report table is left (the new one may reuse the first's handle).
    EXPECT_EQ(TablesNamed("Fake Report"), 1);
}

TEST_F(BrowserTest, StopDuringARunIsAnsweredByTheProgressProcedure) {
    server_.clickStopWhileRunning = true;
    OpenAndRegister();
    ASSERT_NE(HnBrowseSelectReport("Users"), 0);
    HnBrowseProcessIdle();
    EXPECT_EQ(server_.progressAnswer, 0);
    // A stopped run's table is not shown and goes back.
    EXPECT_EQ(HnBrowseCurrentTable(), 0u);
    EXPECT_FALSE(TableAlive(server_.runTable));
    EXPECT_EQ(desk::TextOf(Control(IDC_HNBROWSE_STATUS)), "Stopped");
    // The next run is not stopped.
    server_.clickStopWhileRunning = false;
    ASSERT_NE(HnBrowseSelectReport("Users"), 0);
    HnBrowseProcessIdle();
    EXPECT_EQ(server_.progressAnswer, 1);
    EXPECT_EQ(HnBrowseCurrentTable(), server_.runTable);
}

TEST_F(BrowserTest, ARefusedRunKeepsNothing) {
    server_.runResult = HNBROWSE_NOT_SERVED;
    OpenAndRegister();
    ASSERT_NE(HnBrowseSelectReport("Users"), 0);
    HnBrowseProcessIdle();
    EXPECT_EQ(HnBrowseCurrentTable(), 0u);
    EXPECT_FALSE(TableAlive(server_.runTable));
    EXPECT_EQ(desk::TextOf(Control(IDC_HNBROWSE_STATUS)), "Not available");
}

TEST_F(BrowserTest, UnregisteringRemovesTheServersReportsAndListTable) {
    OpenAndRegister();
    second_.reportClass = "Second";
    second_.reports = {"Sessions"};
    ASSERT_NE(HnBrowseRegisterReportServer("Second", 0, "", &second_, FakeServer::Proc), 0);
    const HWND list = Control(IDC_HNBROWSE_REPORTS);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
    const HRTM secondList = second_.listTable;
    HnBrowseUnregisterReportServer("Second", &second_);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
    EXPECT_FALSE(TableAlive(secondList));
    EXPECT_EQ(HnBrowseSelectReport("Sessions"), 0);
    // Unknown registrations are ignored.
    HnBrowseUnregisterReportServer("Second", &second_);
    HnBrowseUnregisterReportServer("Fake Reports", &second_);
    EXPECT_EQ(HnBrowseServerCount(), 1);
    // Closing asks only the remaining server.
    ASSERT_TRUE(desk::Click(Control(IDC_HNBROWSE_CLOSE)));
    HnBrowseProcessIdle();
    EXPECT_EQ(second_.requests, std::vector<int>({HNBROWSE_REQ_LIST}));
    EXPECT_EQ(server_.requests.back(), HNBROWSE_REQ_CLOSED);
}

TEST_F(BrowserTest, AServerThatUnregistersWhileListingIsNotCalledAgain) {
    server_.unregisterOnList = true;
    ASSERT_NE(HnBrowse(owner_, FillContext, Release, 0, 0, 16), 0);
    ASSERT_NE(HnBrowseRegisterReportServer(server_.reportClass.c_str(), 0, "", &server_,
                                           FakeServer::Proc),
              0);
    EXPECT_EQ(HnBrowseServerCount(), 0);
    EXPECT_FALSE(TableAlive(server_.listTable));
    EXPECT_EQ(SendMessageA(Control(IDC_HNBROWSE_REPORTS), LB_GETCOUNT, 0, 0), 0);
    HnBrowseClearDll();
    EXPECT_EQ(server_.requests, std::vector<int>({HNBROWSE_REQ_LIST}));
}

TEST_F(BrowserTest, ClearingEndsBrowsingAndAServerStaysRegisteredForTheNextBrowsing) {
    OpenAndRegister();
    ASSERT_NE(HnBrowseSelectReport("Users"), 0);
    HnBrowseProcessIdle();
    const HRTM runTable = server_.runTable;
    HnBrowseClearDll();
    EXPECT_EQ(HnBrowseWindow(), nullptr);
    EXPECT_FALSE(TableAlive(runTable));
    EXPECT_EQ(g_contextNullCalls, 1);
    // Idle work without a browser does nothing.
    HnBrowseProcessIdle();
    // Opening again asks the remaining registration for its list.
    server_.requests.clear();
    ASSERT_NE(HnBrowse(owner_, FillContext, Release, 0, 0, 16), 0);
    EXPECT_EQ(server_.requests, std::vector<int>({HNBROWSE_REQ_LIST}));
}

TEST_F(BrowserTest, DestroyingTheWindowFromOutsideEndsBrowsingWithoutCallingServers) {
    OpenAndRegister();
    const HRTM listTable = server_.listTable;
    DestroyWindow(HnBrowseWindow());
    EXPECT_EQ(HnBrowseWindow(), nullptr);
    EXPECT_EQ(server_.requests, std::vector<int>({HNBROWSE_REQ_LIST}));
    EXPECT_EQ(g_contextNullCalls, 1);
    EXPECT_FALSE(TableAlive(listTable));
}

} // namespace
