// The controls without a repository: standard controls (items, fonts, limits), the session clock's
// hands and time connected, the check-box list (tables, toggling, moving, settings sets), the
// heading bar (layout, hit test, scrolling), the picture button's drawing, the diagram list's
// sizing and selection answers, and the close disposition dialog for models that did not come
// from a repository.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host.h"
#include "platform/desk/desk.h"
#include "platform/win/clock.h"
#include "platform/win/windows.h"
#include "repoui/check_box_list.h"
#include "repoui/diagram_lists.h"
#include "repoui/disposition_dialog.h"
#include "repoui/heading_bar.h"
#include "repoui/host_entry_points.h"
#include "repoui/picker_ids.h"
#include "repoui/picture_button.h"
#include "repoui/std_controls.h"
#include "test_ids.h"

namespace {

using repouitest::App;

class ControlsEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        App().QVInitInstance();
        repouitest::SetUpFonts();
    }
    void TearDown() override { App().QVExitInstance(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ControlsEnvironment);

class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        App().Reset();
    }
    void TearDown() override { desk::Reset(); }
};

HGDIOBJ FontOf(CWnd& wnd) {
    return reinterpret_cast<HGDIOBJ>(wnd.SendMessage(WM_GETFONT, 0, 0));
}

// A modeless dialog of the test's templates.
class TestDialog : public CDialog {
  public:
    TestDialog() = default;
    // Created and shown, as the user sees it.
    BOOL Open(UINT id) {
        if (!Create(id)) return FALSE;
        ShowWindow(SW_SHOW);
        return TRUE;
    }
};

// ---- Standard controls --------------------------------------------------------------------------

TEST_F(ControlsTest, StandardControlsBindTheirItemsWithTheirFontsAndLimits) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(IDD_TEST_STD_CONTROLS));
    CStdNameEdit name(&dialog);
    CStdDescriptionEdit description(&dialog);
    CStdCreateButton create(&dialog);
    CStdRenameButton rename(&dialog); // no item 30003 in the template
    CStdUpdateButton update(&dialog);
    CStdDeleteButton remove(&dialog);
    CStdOpenButton open(&dialog, 1);
    CStdVersionButton version(&dialog);
    CStdRepositoryButton repository(&dialog);
    CStdDiffButton diff(&dialog);
    CStdDetailsStatic details(&dialog);
    CStdOkButton ok(&dialog, 0);
    CStdSessionList sessions(&dialog, 1);

    struct Case {
        CStdControlBase* control;
        CWnd* wnd;
        UINT id;
        bool bold;
        bool live;
    };
    const Case cases[] = {
        {&name, &name, 30001, false, true},
        {&description, &description, 30012, false, true},
        {&create, &create, 30002, false, true},
        {&rename, &rename, 30003, false, false},
        {&update, &update, 30004, false, true},
        {&remove, &remove, 30005, false, true},
        {&open, &open, 30006, true, true},
        {&version, &version, 30007, false, true},
        {&repository, &repository, 30008, true, true},
        {&diff, &diff, 30009, true, true},
        {&details, &details, 30011, false, true},
        {&ok, &ok, IDOK, false, true},
        {&sessions, &sessions, 30025, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.control->GetResId(), c.id);
        EXPECT_EQ(c.control->GetControlWnd(), c.wnd);
        EXPECT_EQ(c.control->GetParentWnd(), &dialog);
        EXPECT_FALSE(c.control->IsWindow());
        c.control->Init();
        EXPECT_EQ(c.control->IsWindow() != 0, c.live);
        if (!c.live) {
            EXPECT_EQ(c.wnd->m_hWnd, nullptr);
            continue;
        }
        EXPECT_EQ(c.wnd->m_hWnd, ::GetDlgItem(dialog.m_hWnd, static_cast<int>(c.id)));
        const CFont& font = c.bold ? App().m_fontBold : App().m_fontNormal;
        EXPECT_EQ(FontOf(*c.wnd), font.GetSafeHandle());
        // The item's own procedure is kept in the control's standard part.
        EXPECT_NE(*c.control->GetSuperWndProcAddr(), nullptr);
    }
    // The repository button is bold where a template has it.
    EXPECT_EQ(FontOf(diff), App().m_fontBold.GetSafeHandle());

    // Typing stops at the limits.
    ASSERT_TRUE(desk::Type(name.m_hWnd, std::string(140, 'n')));
    EXPECT_EQ(name.GetWindowTextLength(), 128);
    ASSERT_TRUE(desk::Type(description.m_hWnd, std::string(260, 'd')));
    EXPECT_EQ(description.GetWindowTextLength(), 250);

    // The session list keeps its ids and its kind; a copy of a standard part keeps all fields.
    EXPECT_EQ(sessions.IsObjectSessionList(), 1);
    sessions.SetObjectId(1234);
    sessions.SetUserId(77);
    EXPECT_EQ(sessions.GetObjectId(), 1234u);
    EXPECT_EQ(sessions.GetUserId(), 77u);
    EXPECT_EQ(sessions.Load(), 0);
    CSessionList plain;
    EXPECT_EQ(plain.IsObjectSessionList(), 0);
    CStdControlBase copy(create);
    EXPECT_EQ(copy.GetResId(), 30002u);
    EXPECT_EQ(copy.GetControlWnd(), &create);
    EXPECT_EQ(copy.GetParentWnd(), &dialog);
    dialog.DestroyWindow();
}

// ---- Session clock ------------------------------------------------------------------------------

TEST_F(ControlsTest, SessionClockHandsAndTheTimeConnected) {
    // Where the hour hand leaves a square 10 pixels wide centred on (5, 5).
    const RECT square = {0, 0, 10, 10};
    struct Hand {
        int hour, minute;
        POINT expected;
    };
    const Hand hands[] = {
        {0, 0, {5, 0}},                                     // twelve: straight up
        {1, 30, {9, 0}},                                    // 45 degrees is still the top edge
        {2, 0, {10, 3}},                                    // right edge, above the centre
        {15, 0, {10, 5}},                                   // three, afternoon alike
        {17, 20, {6, 10}},                                  // bottom edge, right of the centre
        {6, 0, {5, 10}},   {9, 0, {0, 5}}, {10, 0, {0, 3}}, // left edge, above the centre
        {23, 30, {4, 0}},                                   // top edge, left of the centre
    };
    for (const Hand& hand : hands) {
        SCOPED_TRACE(std::to_string(hand.hour) + ":" + std::to_string(hand.minute));
        struct tm t {};
        t.tm_hour = hand.hour;
        t.tm_min = hand.minute;
        const POINT p = CSessionList::ClockPos(&t, &square);
        EXPECT_EQ(p.x, hand.expected.x);
        EXPECT_EQ(p.y, hand.expected.y);
    }

    // The time connected, from a connect date in local time to the platform clock's now.
    platform::clock::SetTimeZone("EST5EDT,M3.2.0,M11.1.0");
    SYSTEMTIME noon = {2026, 12, 0, 15, 11, 30, 0, 0};
    platform::clock::Pin(platform::clock::FromLocal(noon));
    struct Connect {
        int day, hour, minute, second;
        const char* expected;
    };
    const Connect connects[] = {
        {15, 10, 0, 0, "1:30"},   {15, 11, 30, 0, "0:00"}, {15, 11, 29, 1, "0:00"},
        {14, 21, 25, 0, "14:05"}, {15, 11, 45, 0, "0:00"}, // a date to come: clock skew
        {13, 11, 30, 0, "48:00"},
    };
    for (const Connect& c : connects) {
        SCOPED_TRACE(c.expected);
        RTMDATETIME when{};
        when.year = 126;
        when.month = 11;
        when.day = c.day;
        when.hour = c.hour;
        when.minute = c.minute;
        when.second = c.second;
        EXPECT_EQ(std::string(CSessionList::ConnectedTime(when)), c.expected);
    }
    platform::clock::Unpin();
    platform::clock::SetTimeZone(nullptr);
}

// ---- Check-box list -----------------------------------------------------------------------------

class CheckParent : public TestDialog {
  public:
    int toggles = 0;

  protected:
    afx_msg LRESULT OnToggled(WPARAM, LPARAM) {
        ++toggles;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CheckParent, TestDialog)
ON_MESSAGE(WM_QV_SETCURSEL, OnToggled)
END_MESSAGE_MAP()

// The colour at the middle of a line's box as the list draws it.
COLORREF BoxCentre(CCheckBoxList& list, int line) {
    CClientDC windowDc(&list);
    CDC memory;
    memory.CreateCompatibleDC(&windowDc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&windowDc, 100, 20);
    CBitmap* old = memory.SelectObject(&bitmap);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.itemID = static_cast<UINT>(line);
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = list.m_hWnd;
    item.hDC = memory.m_hDC;
    item.rcItem = {0, 0, 100, 16};
    item.itemData = list.GetItemData(line);
    list.DrawItem(&item);
    const COLORREF colour =
        memory.GetPixel(App().m_nHalfCharWidth + list.m_nBoxWidth / 2, 1 + list.m_nBoxHeight / 2);
    memory.SelectObject(old);
    return colour;
}

TEST_F(ControlsTest, CheckBoxListKeepsItemsAndSettingsInTables) {
    CheckParent dialog;
    ASSERT_TRUE(dialog.Open(IDD_TEST_STD_CONTROLS));
    CCheckBoxList list;
    ASSERT_TRUE(list.SubclassDlgItem(IDC_TEST_CHECKLIST, &dialog));
    EXPECT_EQ(list.m_nBoxWidth, 11);
    EXPECT_EQ(list.m_nBoxHeight, 11);

    // Before the first item nothing answers.
    EXPECT_EQ(list.GetString(0), nullptr);
    CString text;
    EXPECT_EQ(list.GetString(0, text), 0);
    EXPECT_EQ(list.GetSetting(0, CCheckBoxList::kChecked), -1);
    EXPECT_EQ(list.IsChecked(0), 0);
    EXPECT_EQ(list.CreateSettingsRtm(), 0u);
    EXPECT_EQ(list.GetOriginalPos(0), -1);
    EXPECT_EQ(list.GetCheckBoxData(0), 0);

    EXPECT_EQ(list.AddItem("Alpha", 10), 0);
    EXPECT_EQ(list.AddItem("Beta", 20), 1);
    EXPECT_EQ(list.AddItem("Gamma", 30), 2);
    EXPECT_EQ(list.AddItem("Delta", 40), 3);
    EXPECT_STREQ(rtm_name(list.m_hStrings), "Check List Strings");
    EXPECT_STREQ(rtm_name(list.GetSettings()), "Check List Settings");
    EXPECT_STREQ(list.GetString(1), "Beta");
    EXPECT_EQ(list.GetCheckBoxData(2), 30);
    list.SetCheckBoxData(2, 33);
    EXPECT_EQ(list.GetCheckBoxData(2), 33);
    list.SetString(3, "Delta 2");
    ASSERT_EQ(list.GetString(3, text), 1);
    EXPECT_EQ(std::string(text), "Delta 2");
    // A new line is unchecked, not bold, not grey; bold and grey store 1 for any non-zero.
    for (int kind : {CCheckBoxList::kChecked, CCheckBoxList::kBold, CCheckBoxList::kGrayed})
        EXPECT_EQ(list.GetSetting(0, kind), 0);
    list.SetBold(1, 5);
    list.SetGrayed(2, -3);
    EXPECT_EQ(list.GetSetting(1, CCheckBoxList::kBold), 1);
    EXPECT_EQ(list.GetSetting(2, CCheckBoxList::kGrayed), 1);
    EXPECT_EQ(list.GetSetting(-1, CCheckBoxList::kBold), -1);
    EXPECT_EQ(list.GetSetting(1, 4), -1);
    EXPECT_EQ(list.GetString(-1), nullptr);
    EXPECT_EQ(BoxCentre(list, 0), RGB(255, 255, 255)); // the empty box

    // A click on a line's box toggles it and tells the parent; a click on the label does not.
    const int half = App().m_nHalfCharWidth;
    const int line = App().m_nLineHeight;
    ASSERT_TRUE(desk::ClickAt(list.m_hWnd, {half + 5, 5}));
    EXPECT_EQ(list.GetSetting(0, CCheckBoxList::kChecked), 1);
    EXPECT_EQ(list.IsChecked(0), 1);
    EXPECT_EQ(dialog.toggles, 1);
    EXPECT_EQ(BoxCentre(list, 0), RGB(0, 0, 0)); // the tick
    ASSERT_TRUE(desk::ClickAt(list.m_hWnd, {half + 5, 5}));
    EXPECT_EQ(list.GetSetting(0, CCheckBoxList::kChecked), 0);
    EXPECT_EQ(dialog.toggles, 2);
    ASSERT_TRUE(desk::ClickAt(list.m_hWnd, {80, line + 5}));
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(list.GetSetting(1, CCheckBoxList::kChecked), 0);
    EXPECT_EQ(dialog.toggles, 2);
    // The space bar toggles the current line.
    desk::PressKey(' ');
    EXPECT_EQ(list.GetSetting(1, CCheckBoxList::kChecked), 1);
    EXPECT_EQ(dialog.toggles, 3);

    // A third value shows the third picture and stays when toggled.
    list.SetChecked(3, 2);
    EXPECT_EQ(BoxCentre(list, 3), RGB(128, 128, 128));
    EXPECT_EQ(list.IsChecked(3), 0);
    ASSERT_TRUE(desk::ClickAt(list.m_hWnd, {80, 3 * line + 5}));
    desk::PressKey(' ');
    EXPECT_EQ(list.GetSetting(3, CCheckBoxList::kChecked), 2);
    EXPECT_EQ(dialog.toggles, 4);

    // Moving an item keeps its settings: they belong to its original position.
    list.SetChecked(0, 1);
    list.MoveItem(0, 2);
    EXPECT_STREQ(list.GetString(2), "Alpha");
    EXPECT_STREQ(list.GetString(0), "Beta");
    EXPECT_STREQ(list.GetString(1), "Gamma");
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(list.IsChecked(2), 1);
    EXPECT_EQ(list.IsChecked(0), 1); // Beta was checked by the space bar
    EXPECT_EQ(list.GetOriginalPos(2), 0);
    EXPECT_EQ(list.GetCurrentPos(0), 2);
    EXPECT_EQ(list.GetCurrentPos(9), -1);
    EXPECT_EQ(list.GetOriginalPos(9), -1);
    list.MoveItem(2, 0); // and back up
    EXPECT_STREQ(list.GetString(0), "Alpha");
    EXPECT_STREQ(list.GetString(1), "Beta");
    list.MoveItem(1, 1);  // nothing
    list.MoveItem(0, 12); // nothing
    EXPECT_STREQ(list.GetString(0), "Alpha");

    // A fresh settings set shows every line unchecked; the old set comes back whole.
    const HRTM fresh = list.CreateSettingsRtm();
    ASSERT_NE(fresh, 0u);
    EXPECT_EQ(rtm_get_nrows(fresh), 4u);
    const HRTM previous = list.RestoreSettings(fresh);
    for (int l = 0; l < 4; ++l)
        EXPECT_EQ(list.IsChecked(l), 0) << l;
    EXPECT_EQ(list.IsChecked(0, previous), 1);
    EXPECT_EQ(list.RestoreSettings(previous), fresh);
    EXPECT_EQ(list.IsChecked(0), 1);
    rtm_delete(fresh);
    dialog.DestroyWindow();
}

// ---- Heading bar --------------------------------------------------------------------------------

TEST_F(ControlsTest, HeadingBarLaysOutColumnsFindsThemAndScrollsWithItsBody) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(IDD_TEST_STD_CONTROLS));
    CHeadingBar bar;
    ASSERT_TRUE(bar.SubclassDlgItem(IDC_TEST_HEADING, &dialog));
    bar.SetWindowPos(nullptr, 0, 0, 300, 18, SWP_NOMOVE | SWP_NOZORDER);
    CRect client;
    bar.GetClientRect(&client);
    ASSERT_EQ(client.Width(), 300);

    // Without headings nothing answers.
    int column = -1, offset = -1;
    EXPECT_EQ(bar.GetColumn(10, column, offset), 0);
    bar.Scroll(10, 0, 100);
    EXPECT_EQ(bar.m_nScrollOffset, 0);

    for (const char* heading : {"Name", "#Count", "+Type"})
        bar.m_headings.Add(heading);
    for (int width : {100, -1, -1})
        bar.m_widths.Add(static_cast<DWORD>(width));
    bar.m_firstPictures.Add(new CBitmap); // the bar owns the pictures
    bar.m_secondPictures.Add(nullptr);
    bar.Invalidate(TRUE);
    bar.UpdateWindow();
    ASSERT_EQ(bar.m_boundaries.GetSize(), 4);
    const DWORD expected[] = {0, 100, 200, 300};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bar.m_boundaries[i], expected[i]) << i;
    EXPECT_EQ(std::string(bar.GetHeading(1)), "#Count");

    struct Hit {
        int x, result, column, offset;
    };
    const Hit hits[] = {{0, 1, 0, 0},     {100, 1, 0, 100}, {101, 1, 1, 1}, {250, 1, 2, 50},
                        {300, 1, 2, 100}, {301, 0, -1, -1}, {-1, 0, -1, -1}};
    for (const Hit& h : hits) {
        SCOPED_TRACE(h.x);
        column = offset = -1;
        EXPECT_EQ(bar.GetColumn(h.x, column, offset), h.result);
        EXPECT_EQ(column, h.column);
        EXPECT_EQ(offset, h.offset);
    }

    // Fixed columns wider than the bar scroll with the body's position.
    bar.m_widths.RemoveAll();
    for (int width : {150, 150, 100})
        bar.m_widths.Add(static_cast<DWORD>(width));
    bar.LayOut(300);
    bar.Scroll(50, 0, 100); // excess 100
    EXPECT_EQ(bar.m_nScrollOffset, 50);
    EXPECT_EQ(bar.GetColumn(0, column, offset), 1);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(offset, 50);
    bar.Scroll(100, 0, 100);
    EXPECT_EQ(bar.m_nScrollOffset, 100);
    // A range without extent scrolls to the start instead of dividing by zero.
    bar.Scroll(7, 7, 7);
    EXPECT_EQ(bar.m_nScrollOffset, 0);
    bar.Scroll(3, 0, 0);
    EXPECT_EQ(bar.m_nScrollOffset, 0);
    // A body's vertical scroll bar widens what there is to scroll.
    CListBox body;
    ASSERT_TRUE(body.SubclassDlgItem(IDC_STD_SESSION_LIST, &dialog));
    bar.SetBody(&body);
    CRect bodyWindow, bodyClient;
    body.GetWindowRect(&bodyWindow);
    body.GetClientRect(&bodyClient);
    const int extra = bodyWindow.Width() - bodyClient.Width();
    bar.Scroll(100, 0, 100);
    EXPECT_EQ(bar.m_nScrollOffset, 100 + extra);

    bar.SetEmpty();
    EXPECT_EQ(bar.m_headings.GetSize(), 0);
    EXPECT_EQ(bar.m_firstPictures.GetSize(), 0);
    EXPECT_EQ(bar.m_widths.GetSize(), 0);
    dialog.DestroyWindow();
}

// Two bars painted the same but for a heading's leading mark: the mark is not drawn.
TEST_F(ControlsTest, HeadingBarLeavesOutALeadingMark) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(IDD_TEST_STD_CONTROLS));
    CHeadingBar marked, plain;
    ASSERT_TRUE(marked.SubclassDlgItem(IDC_TEST_HEADING, &dialog));
    ASSERT_TRUE(plain.SubclassDlgItem(IDC_TEST_HEADING_OTHER, &dialog));
    for (CHeadingBar* bar : {&marked, &plain}) {
        bar->SetWindowPos(nullptr, 0, 0, 200, 18, SWP_NOMOVE | SWP_NOZORDER);
        bar->m_widths.Add(100);
        bar->m_widths.Add(100);
    }
    marked.m_headings.Add("#Count");
    marked.m_headings.Add("!Size");
    plain.m_headings.Add("Count");
    plain.m_headings.Add("Size");
    const auto pixels = [](CHeadingBar& bar) {
        bar.Invalidate(TRUE);
        bar.UpdateWindow();
        CClientDC dc(&bar);
        std::vector<COLORREF> all;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 200; ++x)
                all.push_back(dc.GetPixel(x, y));
        return all;
    };
    const std::vector<COLORREF> a = pixels(marked), b = pixels(plain);
    EXPECT_EQ(a, b);
    // The text is there at all: not every pixel is the face colour.
    EXPECT_NE(std::count(a.begin(), a.end(), a[100 + 5 * 200]), static_cast<long>(a.size()));
    dialog.DestroyWindow();
}

// ---- Picture button -----------------------------------------------------------------------------

// The button drawn into a bitmap first filled with magenta.
std::vector<COLORREF> DrawButton(CPictureButton& button, UINT action, UINT state) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.itemAction = action;
    item.itemState = state;
    return desk::DrawnItem(button.m_hWnd, item, RGB(255, 0, 255));
}

TEST_F(ControlsTest, PictureButtonIsRaisedSunkenOrLatched) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(IDD_TEST_STD_CONTROLS));
    CPictureButton button;
    ASSERT_TRUE(button.SubclassDlgItem(IDC_TEST_PICTURE_BUTTON, &dialog));
    CRect client;
    button.GetClientRect(&client);
    const int width = client.Width();
    const auto at = [&](const std::vector<COLORREF>& p, int x, int y) {
        return p[static_cast<size_t>(y * width + x)];
    };
    button.m_nPicture = IDB_QV_BOX_CHECKED;
    button.m_nPictureWidth = button.m_nPictureHeight = 11;
    const UINT press = ODA_SELECT, pressed = ODS_SELECTED;

    // The release of the button draws nothing.
    button.m_nState = CPictureButton::kNormal;
    const std::vector<COLORREF> release = DrawButton(button, ODA_SELECT, 0);
    EXPECT_EQ(std::count(release.begin(), release.end(), RGB(255, 0, 255)),
              static_cast<long>(release.size()));
    // A normal button is drawn sunken while pressed, raised otherwise.
    const std::vector<COLORREF> up = DrawButton(button, ODA_DRAWENTIRE, 0);
    const std::vector<COLORREF> down = DrawButton(button, press, pressed);
    EXPECT_NE(up, down);
    EXPECT_EQ(at(up, 0, 1), RGB(0, 0, 0));                 // the frame
    EXPECT_EQ(at(up, 0, 0), ::GetSysColor(COLOR_BTNFACE)); // cut corner
    EXPECT_EQ(at(up, 1, 1), RGB(255, 255, 255));           // raised: white top left
    EXPECT_EQ(at(down, 1, 1), ::GetSysColor(COLOR_BTNSHADOW));
    // An inactive button is never drawn sunken, even while pressed.
    button.m_nState = CPictureButton::kInactive;
    EXPECT_EQ(DrawButton(button, press, pressed), DrawButton(button, ODA_DRAWENTIRE, 0));
    // A latched button is sunken on a dithered face.
    button.m_nState = CPictureButton::kLatched;
    const std::vector<COLORREF> latched = DrawButton(button, ODA_DRAWENTIRE, 0);
    EXPECT_EQ(at(latched, 1, 1), ::GetSysColor(COLOR_BTNSHADOW));
    const COLORREF a = at(latched, 4, 4), b = at(latched, 5, 4);
    EXPECT_NE(a, b);
    for (COLORREF c : {a, b})
        EXPECT_TRUE(c == RGB(255, 255, 255) || c == RGB(192, 192, 192)) << std::hex << c;
    // A missing picture leaves the frame alone.
    button.m_nState = CPictureButton::kNormal;
    button.m_nPicture = 9999;
    const std::vector<COLORREF> bare = DrawButton(button, ODA_DRAWENTIRE, 0);
    EXPECT_EQ(at(bare, 0, 1), RGB(0, 0, 0));
    EXPECT_EQ(at(bare, width / 2, client.Height() / 2), ::GetSysColor(COLOR_BTNFACE));
    dialog.DestroyWindow();
}

// ---- Diagram list sizing and selection answers --------------------------------------------------

TEST_F(ControlsTest, DiagramListSizesToWholeLinesAndAnswersSelections) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(IDD_TEST_STD_CONTROLS));
    CMultiDiagramList list;
    ASSERT_TRUE(list.SubclassDlgItem(IDC_STD_DIAGRAM_LIST, &dialog));
    EXPECT_EQ(list.GetWindow(), &list);
    const int textHeight = App().m_nTextHeight, lineHeight = App().m_nLineHeight;
    App().m_nTextHeight = 14;
    App().m_nLineHeight = 14;
    CRect window;
    list.GetWindowRect(&window);
    list.SetWindowPos(nullptr, 0, 0, window.Width(), 100, SWP_NOMOVE | SWP_NOZORDER);
    list.SetSize();
    list.GetWindowRect(&window);
    // Base 17, five more lines give 87; 14 - 100 + 87 < 4 adds one line.
    EXPECT_EQ(window.Height(), 101);
    EXPECT_EQ(list.GetItemHeight(0), 14);
    App().m_nTextHeight = textHeight;
    App().m_nLineHeight = lineHeight;
    EXPECT_EQ(FontOf(list), App().m_fontNormal.GetSafeHandle());

    // An empty, unloaded list: no selection; nothing found after the last line.
    int* lines = reinterpret_cast<int*>(&window);
    EXPECT_EQ(list.DLMGetSelections(&lines), 0);
    EXPECT_EQ(list.DLMGetSelCount(), 0);
    EXPECT_EQ(list.IsLoaded(), 0);
    EXPECT_EQ(list.FindDiagramName(-1, "Orders"), -1);
    EXPECT_STREQ(list.SelectType(), "");

    // A single-selection list has no selection set to hand out.
    CMultiDiagramList single;
    ASSERT_TRUE(single.SubclassDlgItem(IDC_TEST_CHECKLIST, &dialog));
    lines = reinterpret_cast<int*>(&window);
    EXPECT_EQ(single.DLMGetSelections(&lines), -1);
    EXPECT_EQ(lines, nullptr);
    dialog.DestroyWindow();
}

// ---- Close disposition without a repository -----------------------------------------------------

struct DispositionRun {
    int result = 0;
    unsigned short disposition = 99, lockDisposition = 99;
    std::string caption, status, fileText;
    bool enabled[3] = {}, checked[3] = {};
    bool opened = false;
};

// Runs the dialog; the action (when given) acts on it before it records and presses OK.
DispositionRun RunDisposition(const char* extension, HQVOBJ object, const char* file, int writable,
                              int modified, std::function<void(HWND)> action = nullptr,
                              int button = IDOK) {
    DispositionRun run;
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        run.opened = true;
        const HWND hwnd = event.hwnd;
        if (action) action(hwnd);
        run.caption = desk::TextOf(hwnd);
        run.status = desk::TextOf(::GetDlgItem(hwnd, IDC_QVDISP_STATUS));
        run.fileText = desk::TextOf(::GetDlgItem(hwnd, IDC_QVDISP_FILE));
        const int radios[] = {IDC_QVDISP_SAVE, IDC_QVDISP_FILE, IDC_QVDISP_CLOSE};
        for (int i = 0; i < 3; ++i) {
            run.enabled[i] = ::IsWindowEnabled(::GetDlgItem(hwnd, radios[i])) != 0;
            run.checked[i] = ::IsDlgButtonChecked(hwnd, radios[i]) == BST_CHECKED;
        }
        desk::Click(::GetDlgItem(hwnd, button));
    });
    run.result = QVCllbckDoDisposition(&run.disposition, &run.lockDisposition, extension, object,
                                       file, writable, modified, nullptr);
    return run;
}

TEST_F(ControlsTest, DispositionOfNewAndLocalModelsWithoutARepository) {
    // Nothing to offer: the dialog ends at once.
    DispositionRun run = RunDisposition("", 0, "", 1, 0);
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(run.disposition, 0);
    EXPECT_EQ(run.lockDisposition, 0);
    run = RunDisposition(".KD1", 0, "/home/ann/orders.kd1", 1, 0);
    EXPECT_EQ(run.disposition, 0);
    desk::Reset();
    desk::SetQuiet(true);

    struct Case {
        const char* name;
        const char* extension;
        const char* file;
        int writable;
        std::string caption, fileText, status;
        bool enabled[3];
        unsigned short disposition;
    };
    const Case cases[] = {
        // A new model, not connected: no repository save; the file choice comes first.
        {"new",
         "",
         "",
         1,
         "Close Diagram [unnamed]",
         "Save as .K&D1 file",
         "New diagram.\nThere are unsaved changes.",
         {false, true, true},
         4},
        // A writable local file is saved in place (3).
        {"local",
         ".KD1",
         "/home/ann/models/orders.kd1",
         1,
         "Close Diagram orders.kd1",
         "Save as .KD1 file",
         "Opened from local file.\nThere are unsaved changes.",
         {false, true, true},
         3},
        // A read-only one is saved as another file (4); a Windows path shows its file name too.
        {"read-only",
         ".KD1",
         "C:\\models\\orders.kd1",
         0,
         "Close Diagram orders.kd1",
         "Save as .KD1 file",
         "Opened from local file.\nRead only.\nThere are unsaved changes.",
         {false, true, true},
         4},
        {"mixed separators",
         ".KD1",
         "C:\\models/sub\\last.kd1",
         0,
         "Close Diagram last.kd1",
         "Save as .KD1 file",
         "Opened from local file.\nRead only.\nThere are unsaved changes.",
         {false, true, true},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run = RunDisposition(c.extension, 0, c.file, c.writable, 1);
        EXPECT_TRUE(run.opened);
        EXPECT_EQ(run.result, IDOK);
        EXPECT_EQ(run.caption, c.caption);
        EXPECT_EQ(run.fileText, c.fileText);
        EXPECT_EQ(run.status, c.status);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(run.enabled[i], c.enabled[i]) << i;
        EXPECT_EQ(run.disposition, c.disposition);
        EXPECT_EQ(run.lockDisposition, 0);
    }
    // Choosing to close without saving; Cancel still hands the choice back.
    run = RunDisposition("", 0, "", 1, 1,
                         [](HWND hwnd) { desk::Click(::GetDlgItem(hwnd, IDC_QVDISP_CLOSE)); });
    EXPECT_EQ(run.disposition, 6);
    EXPECT_TRUE(run.checked[2]);
    EXPECT_FALSE(run.checked[1]);
    run = RunDisposition("", 0, "", 1, 1, nullptr, IDCANCEL);
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_EQ(run.disposition, 4);
    // The file name of a path.
    EXPECT_EQ(std::string(QVFileTitleOf("a/b\\c.kd1")), "c.kd1");
    EXPECT_EQ(std::string(QVFileTitleOf("plain.kd1")), "plain.kd1");
    EXPECT_EQ(std::string(QVFileTitleOf("/dir/")), "");
}

} // namespace
