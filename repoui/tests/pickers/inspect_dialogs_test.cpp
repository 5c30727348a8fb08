// The inspection dialogs at the desk on the seeded repository: the object list filled with the
// repository's objects (as this client holds them) and filtered by class, the contents window of a
// double-clicked object (one window, refilled), the row-table list and its title, and the place and
// class the object list keeps in the profile.
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvapi.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/inspect_dialogs.h"
#include "repoui/inspect_ids.h"

namespace pickertest {
namespace {

class InspectDialogsTest : public PickersTest {};

std::vector<std::string> ListTexts(HWND list) {
    std::vector<std::string> out;
    const int count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        out.push_back(text);
    }
    return out;
}

// The column of a tab-separated line.
std::string Column(const std::string& line, int column) {
    size_t start = 0;
    for (int i = 0; i < column; ++i) {
        start = line.find('\t', start);
        if (start == std::string::npos) return "";
        ++start;
    }
    return line.substr(start, line.find('\t', start) - start);
}

int LineWith(HWND list, int column, const std::string& text) {
    const std::vector<std::string> lines = ListTexts(list);
    for (size_t i = 0; i < lines.size(); ++i)
        if (Column(lines[i], column) == text) return static_cast<int>(i);
    return -1;
}

POINT LineCentre(HWND list, int line) {
    RECT r{};
    ::SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&r));
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(RtmListNames, AreCleanedAndCut) {
    struct Case {
        const char* name;
        const char* shown;
    };
    const std::string sixty(60, 'n');
    const Case cases[] = {
        {"  Users", "Users"},
        {"\x01\x02 Map\tRows", "Map Rows"},
        {sixty.c_str(), (std::string(48, 'n') + "...").c_str()},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The expected text of the long case lives in a temporary: compare at once.
        EXPECT_EQ(std::string(CRtmListDlg::CleanName(c.name)),
                  c.name == sixty.c_str() ? std::string(48, 'n') + "..." : std::string(c.shown))
            << c.name;
    }
}

TEST_P(InspectDialogsTest, TheObjectListShowsWhatTheClientHoldsAndOpensItsContents) {
    ASSERT_NE(OpenObject(seeded_->repository.salesId, QV_OPEN_READONLY | QV_OPEN_CONTENTS), 0u);
    AfxGetApp()->WriteProfileString("object manager", "object list select", "[all]");
    auto* dialog = new CObjectListDlg(nullptr);
    ASSERT_TRUE(::IsWindow(dialog->m_hWnd));
    const HWND window = dialog->m_hWnd;
    const HWND list = ::GetDlgItem(window, IDC_QVOBJL_OBJECTS);
    const HWND combo = ::GetDlgItem(window, IDC_QVOBJL_CLASS);
    EXPECT_EQ(desk::TextOf(window), "Quorvant Object List");
    EXPECT_EQ(desk::TextOf(combo), "[all]");
    const std::vector<std::string> all = ListTexts(list);
    ASSERT_FALSE(all.empty()) << "the list is filled";
    EXPECT_EQ(desk::TextOf(::GetDlgItem(window, IDC_QVOBJL_COUNT)), std::to_string(all.size()));
    EXPECT_GE(LineWith(list, 3, "Main"), 0) << ::testing::PrintToString(all);
    const int salesLine = LineWith(list, 3, "Sales");
    ASSERT_GE(salesLine, 0) << ::testing::PrintToString(all);
    EXPECT_EQ(Column(all[static_cast<size_t>(salesLine)], 1), "Library");
    EXPECT_EQ(Column(all[static_cast<size_t>(salesLine)], 2),
              std::to_string(seeded_->repository.salesId));

    // Only libraries.
    const int libraryEntry = static_cast<int>(::SendMessageA(
        combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Library")));
    ASSERT_GE(libraryEntry, 0);
    ASSERT_TRUE(desk::SelectLine(combo, libraryEntry));
    for (const std::string& line : ListTexts(list))
        EXPECT_EQ(Column(line, 1), "Library") << line;

    // The contents of Sales, then of the repository in the same window.
    const int sales = LineWith(list, 3, "Sales");
    ASSERT_TRUE(desk::DoubleClickAt(list, LineCentre(list, sales)));
    EXPECT_EQ(desk::TextOf(::GetDlgItem(window, IDC_QVOBJL_SELECTED)), "1");
    ASSERT_NE(dialog->m_pContents, nullptr);
    CListContentsDlg* contents = dialog->m_pContents;
    const HWND contentsWindow = contents->m_hWnd;
    EXPECT_EQ(desk::TextOf(contentsWindow), "Sales");
    std::vector<std::string> names;
    for (const std::string& line : ListTexts(::GetDlgItem(contentsWindow, IDC_QVCONT_LIST)))
        names.push_back(Column(line, 1));
    EXPECT_NE(std::find(names.begin(), names.end(), "Orders"), names.end())
        << ::testing::PrintToString(names);
    contents->ShowObject(repository_);
    EXPECT_EQ(dialog->m_pContents, contents) << "the same window";
    EXPECT_EQ(desk::TextOf(contentsWindow), "Main");

    // The row tables of the process, titled with their count.
    std::string title;
    size_t lines = 0;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateId, IDD_QV_RTM_LIST);
        title = desk::TextOf(e.hwnd);
        lines = ListTexts(::GetDlgItem(e.hwnd, IDC_QVRTM_LIST)).size();
        desk::PressKey(VK_ESCAPE);
    });
    desk::Click(::GetDlgItem(window, IDC_QVOBJL_RTMS));
    EXPECT_EQ(title.rfind(std::to_string(lines) + " RTMs, ", 0), 0u) << title;
    EXPECT_EQ(title.substr(title.size() - 3), " KB");
    if (!platform::SaveWindowPng(window, PngName("object_list", GetParam()).c_str())) ADD_FAILURE();

    // Closing the list closes the contents window; both objects go with their windows.
    ::SetWindowPos(window, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT placed{};
    ::GetWindowRect(window, &placed);
    desk::Click(::GetDlgItem(window, IDCANCEL));
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_FALSE(::IsWindow(contentsWindow));
    EXPECT_EQ(
        std::string(AfxGetApp()->GetProfileString("object manager", "object list select", "")),
        "Library");

    // Opened again: where it was, with the class chosen last.
    auto* again = new CObjectListDlg(nullptr);
    RECT now{};
    ::GetWindowRect(again->m_hWnd, &now);
    EXPECT_EQ(now.left, placed.left);
    EXPECT_EQ(now.top, placed.top);
    EXPECT_EQ(desk::TextOf(::GetDlgItem(again->m_hWnd, IDC_QVOBJL_CLASS)), "Library");
    again->DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Servers, InspectDialogsTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
