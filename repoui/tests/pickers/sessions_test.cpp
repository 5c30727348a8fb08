// The session lists and the details text on the seeded repository: which sessions a list reads
// (of the repository, of one object, of one user) and which it selects, what a drawn line shows
// (this client's mark and its column, the clock of the time connected, the access mode of an
// object's session), a diagram's details; and a picture of them. The platform clock is pinned and
// the sessions' times are set with sqlite3 or psql, so the clocks are the same on every run.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvapi.h"
#include "platform/win/clock.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/picker_ids.h"
#include "repoui/qv_conventions.h"
#include "repoui/std_controls.h"
#include "test_ids.h"
#include "uibase/utility.h"

namespace pickertest {
namespace {

using repouitest::App;

// Seconds of a time on 15 December 2026 in the pinned zone (UTC).
int64_t At(int hour, int minute) {
    const SYSTEMTIME when = {2026, 12, 0, 15, static_cast<WORD>(hour), static_cast<WORD>(minute),
                             0,    0};
    return platform::clock::FromLocal(when) / 1000;
}

std::vector<uint32_t> Numbers(const std::string& lines) {
    std::vector<uint32_t> numbers;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) numbers.push_back(static_cast<uint32_t>(std::stoul(line)));
    return numbers;
}

uint32_t CellOf(CSessionList& list, int line, const char* column) {
    const HRTMROW row = static_cast<HRTMROW>(list.GetItemData(line));
    return static_cast<uint32_t>(rtm_row_val(rtm_col_index(list.m_hSessions, column), row));
}

std::vector<uint32_t> SessionsOf(CSessionList& list) {
    std::vector<uint32_t> ids;
    for (int line = 0; line < list.GetCount(); ++line)
        ids.push_back(CellOf(list, line, "Id"));
    return ids;
}

int LineOf(CSessionList& list, uint32_t session) {
    for (int line = 0; line < list.GetCount(); ++line)
        if (CellOf(list, line, "Id") == session) return line;
    return -1;
}

// One line drawn into a bitmap as the list draws it.
struct DrawnLine {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    int Count(COLORREF colour) const {
        return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
    }
    // The bounding box of the pixels of a colour.
    CRect Box(COLORREF colour) const {
        CRect box(width, height, -1, -1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y) == colour) {
                    box.left = std::min<int>(box.left, x);
                    box.top = std::min<int>(box.top, y);
                    box.right = std::max<int>(box.right, x + 1);
                    box.bottom = std::max<int>(box.bottom, y + 1);
                }
        return box;
    }
    // The first column holding anything but the background, -1 when none does.
    int FirstInk(COLORREF background) const {
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                if (At(x, y) != background) return x;
        return -1;
    }
};

DrawnLine Draw(CSessionList& list, int line, bool selected = false) {
    DrawnLine drawn;
    drawn.width = 400;
    drawn.height = App().m_nTextHeight;
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.itemID = static_cast<UINT>(line);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = selected ? ODS_SELECTED : 0;
    item.rcItem = {0, 0, drawn.width, drawn.height};
    item.itemData = list.GetItemData(line);
    // A new bitmap holds black until something is drawn.
    drawn.pixels = desk::DrawnItem(list.m_hWnd, item, RGB(0, 0, 0));
    return drawn;
}

class SessionsTest : public PickersTest {
  protected:
    void SetUp() override {
        platform::clock::SetTimeZone("UTC0");
        PickersTest::SetUp();
    }
    void TearDown() override {
        platform::clock::Unpin();
        PickersTest::TearDown();
        platform::clock::SetTimeZone(nullptr);
    }
    std::string BobsUser() { return Rows("SELECT user_id FROM qv_user WHERE login_name = 'bob'"); }
    uint32_t BobsSession() {
        const std::vector<uint32_t> sessions =
            Numbers(Rows("SELECT session_id FROM qv_session WHERE login_name = 'bob'"));
        return sessions.size() == 1 ? sessions[0] : 0;
    }
};

const COLORREF kYellow = RGB(255, 255, 0);

TEST_P(SessionsTest, ListsTheRepositorysSessionsAndSelectsThisClientsOwn) {
    UseInOtherSession(IdOf("orders"), QV_OPEN_LOCK | QV_OPEN_READWRITE);
    const uint32_t own = QVSessionId(repository_), bob = BobsSession();
    ASSERT_NE(bob, 0u);
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(IDD_TEST_SESSIONS));
    CStdSessionList list(&dialog, 0);
    EXPECT_EQ(list.m_hRepository, repository_);
    EXPECT_EQ(list.m_nOwnSession, own);
    list.Init();
    ASSERT_TRUE(list.IsWindow());
    // Whole lines of text.
    CRect client;
    list.GetClientRect(&client);
    EXPECT_EQ(client.Height() % App().m_nTextHeight, 0);

    // Every session, in the order of their ids; this client's own is selected.
    ASSERT_EQ(list.Load(), 1);
    EXPECT_EQ(SessionsOf(list), Numbers(Rows("SELECT session_id FROM qv_session ORDER BY 1")));
    EXPECT_EQ(list.GetCurSel(), LineOf(list, own));
    EXPECT_EQ(list.m_nSelectedSession, own);
    EXPECT_EQ(list.m_bSelectedConnected, 1);
    EXPECT_EQ(list.m_hSelectedRow, static_cast<HRTMROW>(list.GetItemData(LineOf(list, own))));

    // One user's sessions: not this client's, so the first is selected.
    list.SetUserId(static_cast<uint32_t>(std::stoul(BobsUser())));
    ASSERT_EQ(list.Load(), 1);
    EXPECT_EQ(SessionsOf(list), std::vector<uint32_t>{bob});
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_EQ(list.m_nSelectedSession, bob);
    // A user without sessions: an empty list, nothing selected.
    list.SetUserId(0x7FFFFFF0u);
    EXPECT_EQ(list.Load(), 0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.m_nSelectedSession, 0u);
    EXPECT_EQ(list.m_hSelectedRow, 0u);

    // A session whose connection was closed is not connected.
    Rows("UPDATE qv_session SET connected_at = 0 WHERE session_id = " + Id(bob));
    list.SetUserId(0);
    ASSERT_EQ(list.Load(), 1);
    list.Select(LineOf(list, bob));
    EXPECT_EQ(list.m_nSelectedSession, bob);
    EXPECT_EQ(list.m_bSelectedConnected, 0);
    EXPECT_EQ(list.GetCurSel(), LineOf(list, bob));
    // A line out of range selects no session.
    list.Select(list.GetCount());
    EXPECT_EQ(list.m_nSelectedSession, 0u);
    EXPECT_EQ(list.m_hSelectedRow, 0u);
    list.Clear();
    EXPECT_EQ(list.m_hRepository, 0u);
    // Without a repository nothing is read.
    EXPECT_EQ(list.Load(), 0);
    EXPECT_EQ(list.GetCount(), 0);
    dialog.DestroyWindow();
}

TEST_P(SessionsTest, AnObjectsListShowsHowEachSessionHoldsIt) {
    const uint32_t orders = IdOf("orders");
    UseInOtherSession(orders, QV_OPEN_LOCK | QV_OPEN_READWRITE);
    ASSERT_NE(OpenObject(orders, QV_OPEN_READWRITE), 0u);
    const uint32_t own = QVSessionId(repository_), bob = BobsSession();
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(IDD_TEST_SESSIONS));
    CStdSessionList list(&dialog, 1);
    list.Init();
    // Without an object the list stays empty.
    EXPECT_EQ(list.Load(), 0);
    EXPECT_EQ(list.GetCount(), 0);

    list.SetObjectId(orders);
    ASSERT_EQ(list.Load(), 1);
    ASSERT_EQ(SessionsOf(list), (std::vector<uint32_t>{std::min(own, bob), std::max(own, bob)}));
    EXPECT_EQ(CellOf(list, LineOf(list, bob), "Access_Mode"), 3u);
    EXPECT_EQ(CellOf(list, LineOf(list, own), "Access_Mode"), 2u);
    EXPECT_EQ(list.m_nSelectedSession, own);
    // Another object nobody uses.
    list.SetObjectId(IdOf("stock"));
    EXPECT_EQ(list.Load(), 0);
    EXPECT_EQ(list.GetCount(), 0);

    // The access picture fills the first column of an object's line; a repository's line leaves
    // it empty.
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    list.SetObjectId(orders);
    list.Load();
    EXPECT_LT(Draw(list, LineOf(list, bob)).FirstInk(window), 12);
    list.m_bObjectSessionList = 0;
    EXPECT_GE(Draw(list, LineOf(list, bob)).FirstInk(window), 12);
    dialog.DestroyWindow();
}

TEST_P(SessionsTest, ALineShowsTheOwnMarkItsColumnAndTheTimeConnected) {
    UseInOtherSession(IdOf("orders"), QV_OPEN_LOCK | QV_OPEN_READWRITE);
    const uint32_t own = QVSessionId(repository_), bob = BobsSession();
    platform::clock::Pin(At(11, 30) * 1000);
    Rows("UPDATE qv_session SET started_at = " + std::to_string(At(9, 0)) +
         ", connected_at = " + std::to_string(At(10, 0)) + " WHERE session_id = " + Id(bob));
    Rows("UPDATE qv_session SET connected_at = " + std::to_string(At(11, 30)) +
         " WHERE session_id = " + Id(own));
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(IDD_TEST_SESSIONS));
    CStdSessionList list(&dialog, 0);
    list.Init();
    ASSERT_EQ(list.Load(), 1);
    const COLORREF window = ::GetSysColor(COLOR_WINDOW), face = ::GetSysColor(COLOR_BTNFACE);

    // Connected at 10:00 and drawn at 11:30: the sector between the two hands, within one
    // quarter of the clock, is shaded.
    const DrawnLine bobs = Draw(list, LineOf(list, bob));
    EXPECT_EQ(list.m_bOwnShown, 1);
    ASSERT_GT(bobs.Count(face), 0);
    const CRect sector = bobs.Box(face);
    EXPECT_LE(sector.Width(), (list.m_nClockSize + 1) / 2 + 1);
    EXPECT_LE(sector.Height(), (list.m_nClockSize + 1) / 2 + 1);
    // Not on this client's own line: it is yellow-marked, and drawn at its connect time.
    EXPECT_EQ(bobs.Count(kYellow), 0);
    const DrawnLine owns = Draw(list, LineOf(list, own));
    EXPECT_GT(owns.Count(kYellow), 0);
    EXPECT_EQ(owns.Count(face), 0);
    EXPECT_EQ(owns.Box(kYellow).left, App().m_nHalfCharWidth + 1);

    // Drawing the selected line makes it the selected session.
    list.Select(-1);
    ASSERT_EQ(list.m_nSelectedSession, 0u);
    Draw(list, LineOf(list, bob), true);
    EXPECT_EQ(list.m_nSelectedSession, bob);
    EXPECT_EQ(list.m_bSelectedConnected, 1);
    EXPECT_EQ(list.m_hSelectedRow, static_cast<HRTMROW>(list.GetItemData(LineOf(list, bob))));

    // A list of another repository than the client's current one keeps no mark column: its text
    // starts the column's width further left, and no line is marked.
    const int withColumn = bobs.FirstInk(window);
    list.m_hRepository = 0;
    const DrawnLine elsewhere = Draw(list, LineOf(list, bob));
    EXPECT_EQ(list.m_bOwnShown, 0);
    EXPECT_EQ(withColumn - elsewhere.FirstInk(window), App().m_nGlyphWidth + 2);
    EXPECT_EQ(Draw(list, LineOf(list, own)).Count(kYellow), 0);
    list.m_hRepository = repository_;

    // A session that is not connected has no clock.
    Rows("UPDATE qv_session SET connected_at = 0 WHERE session_id = " + Id(bob));
    list.Load();
    const DrawnLine closed = Draw(list, LineOf(list, bob));
    EXPECT_EQ(closed.Count(face), 0);

    // The picture: the sessions as the user sees them, with a diagram's details below.
    Rows("UPDATE qv_session SET connected_at = " + std::to_string(At(10, 0)) +
         " WHERE session_id = " + Id(bob));
    list.Load();
    CStdDetailsStatic details(&dialog);
    details.Init();
    HQVOBJ stock = 0;
    ASSERT_EQ(QVObjectAllocateClosed(IdOf("stock"), repository_, &stock), 0);
    open_.push_back(stock);
    details.Update(stock);
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    desk::Pump();
    EXPECT_TRUE(platform::SaveWindowPng(dialog.m_hWnd, PngName("sessions", GetParam()).c_str()));
    dialog.DestroyWindow();
}

TEST_P(SessionsTest, DetailsTextDescribesADiagram) {
    const uint32_t stock = IdOf("stock");
    const std::string id = Id(stock);
    // The diagram's history and description for this test; put back at its end.
    Rows("CREATE TABLE saved_details AS SELECT created_at, created_by, updated_at, updated_by, "
         "description FROM qv_object WHERE id = " +
         id);
    Rows("UPDATE qv_object SET created_at = " + std::to_string(At(9, 5)) +
         ", created_by = 'ann', updated_at = " + std::to_string(At(16, 45)) +
         ", updated_by = 'bob', description = 'Stock levels' WHERE id = " + id);
    const std::string entities =
        Rows("SELECT COUNT(*) FROM qv_object WHERE unit_id = " + id + " AND class_id = 5");
    const std::string objects =
        Rows("SELECT COUNT(*) FROM qv_object WHERE unit_id = " + id + " AND id <> " + id);

    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(IDD_TEST_SESSIONS));
    CStdDetailsStatic details(&dialog);
    details.Init();
    HQVOBJ diagram = 0, library = 0;
    ASSERT_EQ(QVObjectAllocateClosed(stock, repository_, &diagram), 0);
    open_.push_back(diagram);
    ASSERT_EQ(QVObjectAllocateClosed(IdOf("Sales"), repository_, &library), 0);
    open_.push_back(library);

    const auto timeText = [](int hour, int minute) {
        struct tm t {};
        t.tm_year = 126;
        t.tm_mon = 11;
        t.tm_mday = 15;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_wday = 2;
        CString date, time;
        HNPrintTime(&date, &time, &t, 1);
        return std::string(time) + " " + std::string(date);
    };
    const std::string head = "Stock\r\nCreated by User ann on " + timeText(9, 5) + ".";
    const std::string counts = "\r\nEntities: " + entities + "   Objects: " + objects;
    details.Update(diagram);
    EXPECT_EQ(desk::TextOf(details.m_hWnd), head + "\r\nLast Updated by User bob on " +
                                                timeText(16, 45) + "." + counts +
                                                "\r\n\"Stock levels\"");
    // Never updated, and without a description.
    Rows("UPDATE qv_object SET updated_at = 0, description = NULL WHERE id = " + id);
    details.Update(diagram);
    EXPECT_EQ(desk::TextOf(details.m_hWnd), head + "\r\nLast Updated by User bob on -." + counts);
    // Anything but a diagram, and a text of the dialog's own.
    details.Update(library);
    EXPECT_EQ(desk::TextOf(details.m_hWnd), "");
    details.Update("Choose a diagram");
    EXPECT_EQ(desk::TextOf(details.m_hWnd), "Choose a diagram");
    details.Update(static_cast<HQVOBJ>(0));
    EXPECT_EQ(desk::TextOf(details.m_hWnd), "");

    Rows("UPDATE qv_object SET created_at = (SELECT created_at FROM saved_details), created_by = "
         "(SELECT created_by FROM saved_details), updated_at = (SELECT updated_at FROM "
         "saved_details), updated_by = (SELECT updated_by FROM saved_details), description = "
         "(SELECT description FROM saved_details) WHERE id = " +
         id);
    Rows("DROP TABLE saved_details");
    dialog.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Servers, SessionsTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
