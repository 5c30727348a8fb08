// Picture, check and bitmap lists and combos driven through the desk: clicks and keys, the
// selection veto and its spring-back, and the pictures checked pixel by pixel where the lists
// put them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ids.h"
#include "platform/desk/desk.h"
#include "platform/mfc/tests/window_fixture.h"
#include "platform/win/syscolors.h"
#include "platform/win/window.h"
#include "uibase/base_app.h"
#include "uibase/bitmap_list.h"
#include "uibase/check_list.h"
#include "uibase/picture_list.h"
#include "uibase/std_gdi.h"

namespace {

// The program's application: the host of the library, which supplies the radio bitmaps.
class CTestApp : public CHNBaseApp {};
// Global, so that it is constructed before a test runs, as MFC expects of its application object.
CTestApp theApp;

// The coordinates in the tests follow from this: line n covers rows n * 16 to n * 16 + 15.
constexpr int kLine = 16; // the lines' height in every list here
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kDark = RGB(128, 128, 128);
constexpr COLORREF kLight = RGB(192, 192, 192);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

COLORREF Sys(int index) {
    return ::GetSysColor(index);
}

std::string Num(int n) {
    return std::to_string(n);
}

// A check list that records what it is asked and told, and refuses the lines it is given.
class CLoggedCheckList : public CHNCheckList {
  public:
    // Logs the question before answering it, so a refused line still leaves its plus entry. FALSE
    // is the veto that makes the list spring back.
    BOOL ItemChecked(int line) override {
        log.push_back("+" + Num(line));
        return refused.count(line) ? FALSE : TRUE;
    }
    void ItemUnchecked(int line) override { log.push_back("-" + Num(line)); }
    // Counts the call and then lets the real class draw, so the pixel checks still see the
    // library's own picture.
    void DrawPicture(CHNExtDC& dc, int line, const CRect& item, const CRect& picture,
                     CHNPictureListDrawFlags& flags) override {
        ++pictures;
        CHNCheckList::DrawPicture(dc, line, item, picture, flags);
    }

    // Calls in the order they came, "+n" when line n is asked about and "-n" when it is reported
    // unchecked.
    std::vector<std::string> log;
    // May be changed between clicks; it is looked up afresh at each question.
    std::set<int> refused;
    int pictures = 0;
};

// A picture list whose picture is a solid green square; it records the rectangles it is asked
// to adjust, and the line data of each line reported unselected, read when it is reported.
class CSquareList : public CHNPictureList {
  public:
    // Fills exactly the rectangle it is handed, so the green area shows where the list decided to
    // put the picture.
    void DrawPicture(CHNExtDC& dc, int, const CRect&, const CRect& picture,
                     CHNPictureListDrawFlags&) override {
        ++pictures;
        dc.FillSolidRect(&picture, kGreen);
    }
    // Records the proposal before changing it. Widening it here also pushes the label to the
    // right, because the label is placed after the picture.
    void GetPictureRect(CRect& rect) override {
        proposedPicture.push_back(rect);
        rect.right += pictureShift;
    }
    void GetLabelRect(CRect& rect) override { proposedLabel.push_back(rect); }
    BOOL LineSelected(int line) override {
        selected.push_back(line);
        return TRUE;
    }
    // Reading the data inside the call shows whether the line still exists at that moment.
    void LineUnselected(int line) override {
        unselected.push_back(line);
        unselectedData.push_back(GetLineData(line));
    }

    int pictures = 0;
    // Must be set before the list first draws, because the rectangle is asked for once and then
    // kept.
    int pictureShift = 0;
    std::vector<CRect> proposedPicture, proposedLabel;
    std::vector<int> selected, unselected;
    std::vector<DWORD_PTR> unselectedData;
};

// Bitmap pictures by line data: 1 yellow, 2 blue, anything else the default.
class CTestBitmapList : public CHNBitmapList {
  public:
    using CHNBitmapList::CHNBitmapList;
    CBitmap* GetBitmap(int line) override { return Pick(GetLineData(line)); }
    // Null is a valid answer and sends the line to the list's default bitmap. Lines whose data was
    // never set have 0 and end up there.
    CBitmap* Pick(DWORD_PTR data) {
        if (data == 1) return yellow;
        if (data == 2) return blue;
        return nullptr;
    }
    // Borrowed pointers: the bitmaps belong to the fixture and must outlive the drawing.
    CBitmap* yellow = nullptr;
    CBitmap* blue = nullptr;
};

// Chooses by line data like the list above, but for a combo, where the same function also supplies
// the picture in the closed field.
class CTestBitmapCombo : public CHNBitmapCombo {
  public:
    CBitmap* GetBitmap(int line) override {
        const DWORD_PTR data = GetLineData(line);
        return data == 1 ? yellow : data == 2 ? blue : nullptr;
    }
    CBitmap* yellow = nullptr;
    CBitmap* blue = nullptr;
};

// A picture combo whose picture is a square in the colour kept as the line's data.
class CColourCombo : public CHNPictureCombo {
  public:
    void DrawPicture(CHNExtDC& dc, int line, const CRect&, const CRect& picture,
                     CHNPictureListDrawFlags&) override {
        // The line's data is the colour itself, so a wrong line number shows up as a wrong colour.
        dc.FillSolidRect(&picture, static_cast<COLORREF>(GetLineData(line)));
    }
};

// Gives each test a visible parent window, a font and two bitmaps. Tests create their list or
// combo as a local with Make, act on it through the desk, and read the result with At, Contains or
// AllOf, which let pending painting finish first.
class PictureListTest : public mfctest::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 420, 300, nullptr,
                                    nullptr));
        // The size is in tenths of a point, so 80 is an 8 point font.
        ASSERT_TRUE(font.CreatePointFont(80, "MS Sans Serif"));
        ASSERT_TRUE(yellow.LoadBitmap("PIC_YELLOW"));
        ASSERT_TRUE(blue.LoadBitmap("PIC_BLUE"));
    }

    // A list of the lines, kLine pixels high each, 120 x 5 lines, with strings.
    void Make(CListBox& list, DWORD extraStyle, const std::vector<const char*>& lines, int x = 10,
              int y = 10, UINT id = 100) {
        // Without LBS_NOINTEGRALHEIGHT the list box could shrink itself to whole lines while it
        // still has its default line height, and would no longer be the intended five lines high.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                                    LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | extraStyle,
                                CRect(x, y, x + 120, y + 5 * kLine), &parent, id));
        list.SetFont(&font);
        // The height is set explicitly, after the font, so the probes do not depend on the font's
        // size.
        list.SetItemHeight(0, kLine);
        for (const char* line : lines)
            list.AddString(line);
        // Lets the creation and first paint messages run, so that tests begin with a list that has
        // already been drawn.
        desk::Pump();
    }
    void Make(CComboBox& combo, const std::vector<const char*>& lines, int x = 10, int y = 10) {
        // For a drop-down combo the 120 pixels of height include the dropped list; the closed
        // field is far lower.
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
                                     CBS_HASSTRINGS,
                                 CRect(x, y, x + 140, y + 120), &parent, 200));
        combo.SetFont(&font);
        // Index -1 sets the height of the closed field and index 0 that of the lines in the
        // dropped list, so both have to be set.
        combo.SetItemHeight(-1, kLine);
        combo.SetItemHeight(0, kLine);
        for (const char* line : lines)
            combo.AddString(line);
        desk::Pump();
    }

    // Pumps first, because an invalidated window is painted when its messages are handled; read
    // earlier, the pixel would still be the old one. Coordinates are relative to the client area.
    static COLORREF At(CWnd& window, int x, int y) {
        desk::Pump();
        const HDC dc = ::GetDC(window.m_hWnd);
        const COLORREF color = ::GetPixel(dc, x, y);
        ::ReleaseDC(window.m_hWnd, dc);
        return color;
    }
    // Whether any pixel of the client rectangle has the colour.
    static bool Contains(CWnd& window, const CRect& rect, COLORREF color) {
        desk::Pump();
        const HDC dc = ::GetDC(window.m_hWnd);
        bool found = false;
        // Stops at the first match. Right and bottom are exclusive, and an empty rectangle gives
        // false.
        for (int y = rect.top; y < rect.bottom && !found; ++y)
            for (int x = rect.left; x < rect.right && !found; ++x)
                found = ::GetPixel(dc, x, y) == color;
        ::ReleaseDC(window.m_hWnd, dc);
        return found;
    }
    // Whether every pixel of the client rectangle has the colour.
    static bool AllOf(CWnd& window, const CRect& rect, COLORREF color) {
        desk::Pump();
        const HDC dc = ::GetDC(window.m_hWnd);
        // Starts as true and is cleared by the first pixel that differs, so an empty rectangle
        // counts as matching.
        bool all = true;
        for (int y = rect.top; y < rect.bottom && all; ++y)
            for (int x = rect.left; x < rect.right && all; ++x)
                all = ::GetPixel(dc, x, y) == color;
        ::ReleaseDC(window.m_hWnd, dc);
        return all;
    }
    static CPoint OnLine(int line) { return CPoint(60, line * kLine + kLine / 2); }
    // The middle of a radio button (the bitmap's pixel (5, 5)) and of a check box.
    static int RadioX() { return 6; }
    static int RadioY(int line) { return line * kLine + 6; }
    static CRect Label(CListBox& list, int line) {
        CRect client;
        list.GetClientRect(&client);
        return CRect(17, line * kLine + 1, client.right - 1, (line + 1) * kLine - 1);
    }

    CWnd parent;
    // The lists are locals of the test bodies and are destroyed before the fixture, so the font
    // and bitmaps they use are still there.
    CFont font;
    CBitmap yellow, blue;
};

using Log = std::vector<std::string>;

// ---- Check lists
// ---------------------------------------------------------------------------------

TEST_F(PictureListTest, RadioListChecksUnchecksAndSpringsBackWithoutAskingAgain) {
    CLoggedCheckList list;
    Make(list, 0, {"Read", "Write", "Delete", "Administer", "Own"});
    for (int line = 0; line < 5; ++line)
        EXPECT_EQ(At(list, RadioX(), RadioY(line)), kWhite) << line;

    ASSERT_TRUE(desk::ClickAt(list.m_hWnd, OnLine(1)));
    // Nothing was checked before, so there is no minus entry ahead of the first plus.
    EXPECT_EQ(list.log, (Log{"+1"}));
    EXPECT_EQ(At(list, RadioX(), RadioY(1)), kBlack);
    EXPECT_EQ(At(list, RadioX(), RadioY(0)), kWhite);
    // The picture alone shows the state: the label keeps the list's button face.
    EXPECT_FALSE(Contains(list, Label(list, 1), Sys(COLOR_HIGHLIGHT)));
    // Left of the picture, which starts at x 1, the background shows.
    EXPECT_EQ(At(list, 0, kLine + 8), Sys(COLOR_BTNFACE));

    // Line 3 is refused: the selection springs back to line 1, which is not asked again.
    list.refused = {3};
    ASSERT_TRUE(desk::ClickAt(list.m_hWnd, OnLine(3)));
    EXPECT_EQ(list.log, (Log{"+1", "-1", "+3", "-3"}));
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(list.GetLastLine(), 1);
    // The flag has to be back at 0 after the spring-back, since the key presses below rely on
    // selections being reported again.
    EXPECT_EQ(list.m_bIgnoreSelect, 0);
    EXPECT_EQ(At(list, RadioX(), RadioY(1)), kBlack);
    EXPECT_EQ(At(list, RadioX(), RadioY(3)), kWhite);

    // The keyboard moves the check like a click, and a later choice of line 3 is asked again.
    desk::PressKey(VK_DOWN);
    EXPECT_EQ(list.GetCurSel(), 2);
    list.refused.clear();
    desk::PressKey(VK_DOWN);
    EXPECT_EQ(list.log, (Log{"+1", "-1", "+3", "-3", "-1", "+2", "-2", "+3"}));
    EXPECT_EQ(At(list, RadioX(), RadioY(3)), kBlack);
    EXPECT_EQ(At(list, RadioX(), RadioY(2)), kWhite);
}

TEST_F(PictureListTest, RefusalSpringsBackToTheLineBeforeOrToNoneAndTheNextChoiceIsAsked) {
    // In a multiple-selection (check-box) list the current line is the focus line: a refusal
    // moves the focus back.
    struct Case {
        DWORD style;
        int before; // the line chosen first, -1 none
        Log expected;
    };
    for (const Case& c :
         {Case{0, -1, {"+2", "-2", "+1"}}, Case{0, 0, {"+0", "-0", "+2", "-2", "-0", "+1"}},
          Case{LBS_MULTIPLESEL, 0, {"+0", "-0", "+2", "-2", "-0", "+1"}}}) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.before);
        CLoggedCheckList list;
        Make(list, c.style, {"a", "b", "c", "d"});
        list.refused = {2};
        // Skipped for -1, so that the first click of that case is the refused one.
        if (c.before >= 0) {
            ASSERT_TRUE(desk::ClickAt(list.m_hWnd, OnLine(c.before)));
        }
        ASSERT_TRUE(desk::ClickAt(list.m_hWnd, OnLine(2)));
        EXPECT_EQ(list.GetCurSel(), c.before);
        EXPECT_EQ(list.m_bIgnoreSelect, 0);
        // The radio picture belongs to the single-selection list; the multiple-selection list
        // draws boxes, where this pixel means something else.
        if (c.style == 0) {
            EXPECT_EQ(At(list, RadioX(), RadioY(2)), kWhite);
        }
        ASSERT_TRUE(desk::ClickAt(list.m_hWnd, OnLine(1)));
        EXPECT_EQ(list.GetCurSel(), 1);
        EXPECT_EQ(list.log, c.expected);
        // Removes the window before the next pass creates another in the same place with the same
        // id.
        list.DestroyWindow();
    }
}

TEST_F(PictureListTest, RadioButtonsOfADisabledListAndAMissingBitmapDrawNothingAndSayNothing) {
    CLoggedCheckList list;
    Make(list, 0, {"one", "two", "three"});
    list.SetCurSel(1);
    list.EnableWindow(FALSE);
    // Disabling switches to separate pictures: the chosen line has a dark middle and the others a
    // light one.
    EXPECT_EQ(At(list, RadioX(), RadioY(1)), kDark);
    EXPECT_EQ(At(list, RadioX(), RadioY(0)), kLight);
    EXPECT_EQ(At(list, RadioX(), RadioY(2)), kLight);
    // Without LBS_MULTIPLESEL the list takes the radio form. Its 12 x 12 picture starts at (1, 1),
    // which is where the one-pixel offset in RadioX and RadioY comes from.
    EXPECT_EQ(list.m_bRadio, 1);
    EXPECT_EQ(list.m_bInitialised, 1);
    EXPECT_EQ(list.m_rectPicture, CRect(1, 1, 13, 13));

    // A bitmap the program does not have leaves the picture as the background; nothing is
    // reported, however often it is drawn.
    list.m_bmpOffDisabled.DeleteObject();
    // Repeated because a report made on each draw would show up in the message boxes checked at
    // the end.
    for (int i = 0; i < 3; ++i) {
        list.Invalidate();
        EXPECT_EQ(At(list, RadioX(), RadioY(0)), Sys(COLOR_BTNFACE));
    }
    // The chosen line uses a different bitmap and is not affected by the deleted one.
    EXPECT_EQ(At(list, RadioX(), RadioY(1)), kDark);
    EXPECT_TRUE(desk::MessageBoxes().empty());
}

TEST_F(PictureListTest, CheckBoxListTogglesCrossesByClickAndSpaceAndMovesFocusAlone) {
    CLoggedCheckList list;
    Make(list, LBS_MULTIPLESEL, {"Read", "Write", "Delete"});
    // The multiple-selection style is what selects the check-box form, and its picture is 13 x 13
    // from (2, 2).
    EXPECT_EQ(list.m_bRadio, 0);
    EXPECT_EQ(list.m_rectPicture, CRect(2, 2, 15, 15));
    struct Probe {
        int x, y;
        int sysColor;
    };
    // The sunken box of line 0: shadow and highlight outside, frame and face inside, window.
    for (const Probe& p : {Probe{2, 8, COLOR_BTNSHADOW}, Probe{8, 2, COLOR_BTNSHADOW},
                           Probe{15, 8, COLOR_BTNHIGHLIGHT}, Probe{8, 15, COLOR_BTNHIGHLIGHT},
                           Probe{3, 8, COLOR_WINDOWFRAME}, Probe{8, 3, COLOR_WINDOWFRAME},
                           Probe{14, 8, COLOR_BTNFACE}, Probe{8, 14, COLOR_BTNFACE},
                           Probe{4, 4, COLOR_WINDOW}, Probe{8, 8, COLOR_WINDOW}})
        EXPECT_EQ(At(list, p.x, p.y), Sys(p.sysColor)) << p.x << "," << p.y;

    ASSERT_TRUE(desk::ClickAt(list.m_hWnd, OnLine(0)));
    EXPECT_TRUE(list.GetSel(0));
    // (8, 8) and (9, 9) lie on a stroke of the cross, while (4, 8) lies between the strokes at the
    // left side and must stay empty.
    EXPECT_EQ(At(list, 8, 8), Sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(At(list, 9, 9), Sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(At(list, 4, 8), Sys(COLOR_WINDOW));
    EXPECT_FALSE(Contains(list, Label(list, 0), Sys(COLOR_HIGHLIGHT)));

    // A second click on the same line takes the cross away again, unlike in a radio list.
    ASSERT_TRUE(desk::ClickAt(list.m_hWnd, OnLine(0)));
    EXPECT_FALSE(list.GetSel(0));
    EXPECT_EQ(At(list, 8, 8), Sys(COLOR_WINDOW));

    // The focus moves down without a selection change: only the focus rectangle is redrawn.
    const int pictures = list.pictures;
    desk::PressKey(VK_DOWN);
    // The counter did not move, so the focus change ran without a call to DrawPicture.
    EXPECT_EQ(list.pictures, pictures);
    EXPECT_EQ(list.GetCaretIndex(), 1);
    // The dotted focus frame along the top of line 1's label; line 0's is gone.
    EXPECT_FALSE(AllOf(list, CRect(19, kLine, 100, kLine + 1), Sys(COLOR_BTNFACE)));
    // Row 0 from x 19 to 99 is plain background again, so the old frame was removed and not merely
    // left behind.
    EXPECT_TRUE(AllOf(list, CRect(19, 0, 100, 1), Sys(COLOR_BTNFACE)));
    // Space checks the focus line.
    desk::PressKey(VK_SPACE);
    EXPECT_TRUE(list.GetSel(1));
    EXPECT_EQ(At(list, 8, kLine + 8), Sys(COLOR_WINDOWFRAME));

    list.EnableWindow(FALSE);
    EXPECT_EQ(At(list, 8, kLine + 8), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(At(list, 8, 8), Sys(COLOR_WINDOW));
}

// ---- The engine ---------------------------------------------------------------------------------

TEST_F(PictureListTest, RectanglesAreProposedOnceAndTheSelectedLabelIsHighlighted) {
    CSquareList list;
    // Set before Make, which pumps messages and so causes the first draw, where the rectangles are
    // asked for.
    list.pictureShift = 4;
    Make(list, 0, {"first", "second", "third"});
    ASSERT_EQ(list.proposedPicture.size(), 1u);
    // The proposal for a 16 pixel line is (2, 2, 12, 12).
    EXPECT_EQ(list.proposedPicture[0], CRect(2, 2, kLine - 4, kLine - 4));
    CRect client;
    list.GetClientRect(&client);
    ASSERT_EQ(list.proposedLabel.size(), 1u);
    // The label starts at 20: the proposed right edge 12, the 4 added by the override, and a gap
    // of 4. It spans the full line height.
    EXPECT_EQ(list.proposedLabel[0], CRect(kLine - 4 + 4 + 4, 0, client.right, kLine));
    EXPECT_EQ(list.m_rectPicture, CRect(2, 2, kLine, kLine - 4));

    // The picture sits on each line; the window background around it.
    EXPECT_EQ(At(list, 2, kLine + 2), kGreen);
    EXPECT_EQ(At(list, kLine - 1, kLine + kLine - 5), kGreen);
    EXPECT_EQ(At(list, 1, kLine + 1), Sys(COLOR_WINDOW));
    EXPECT_EQ(At(list, 2, kLine + kLine - 4), Sys(COLOR_WINDOW));

    ASSERT_TRUE(desk::SelectLine(list.m_hWnd, 1));
    EXPECT_EQ(list.selected, (std::vector<int>{1}));
    // One pixel in from the label's edges, which avoids the focus frame.
    const CRect inside(list.m_rectLabel.left + 1, kLine + 1, list.m_rectLabel.right - 1,
                       2 * kLine - 1);
    EXPECT_EQ(At(list, inside.left + 1, inside.top + 1), Sys(COLOR_HIGHLIGHT));
    EXPECT_EQ(At(list, inside.left + 1, kLine * 2 + 2), Sys(COLOR_WINDOW));
    // The rectangles were kept from the first draw: the redraw caused by the selection did not ask
    // for them again.
    EXPECT_EQ(list.proposedPicture.size(), 1u);
    EXPECT_EQ(list.proposedLabel.size(), 1u);

    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_LISTBOX;
    measure.itemID = 2;
    list.SetLineHeight(0, 18);
    list.MeasureItem(&measure);
    EXPECT_EQ(measure.itemHeight, 18u);
}

TEST_F(PictureListTest, AnEmptyListDrawsAndReportsNothing) {
    CSquareList list;
    Make(list, 0, {});
    // An empty owner-drawn list box can still be asked to draw, with item -1, when it gets the
    // focus. That must not reach DrawPicture or the selection reports.
    list.SetFocus();
    list.Invalidate();
    desk::Pump();
    EXPECT_EQ(list.pictures, 0);
    EXPECT_TRUE(list.selected.empty());
    EXPECT_TRUE(list.unselected.empty());
    EXPECT_EQ(list.GetLastLine(), -1);
    EXPECT_EQ(list.GetCurLine(), -1);
}

TEST_F(PictureListTest, LinesOfAListWithoutStringsShowNoText) {
    CSquareList list;
    // No LBS_HASSTRINGS: the list box then stores the value passed to AddString as the line's data
    // and keeps no text.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT,
                            CRect(10, 10, 130, 90), &parent, 100));
    list.SetItemHeight(0, kLine);
    // The "string" of such a line is its data.
    list.AddString(reinterpret_cast<LPCTSTR>(static_cast<DWORD_PTR>(0x41414141)));
    // The value is not a valid string address, so code that treated it as text would read memory
    // it must not touch.
    ASSERT_EQ(list.GetLineData(0), 0x41414141u);
    // Filled beforehand, so the check shows that the text is cleared and not just left alone.
    CString text("left over");
    list.GetLineText(0, text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(AllOf(list, CRect(20, 1, 110, kLine - 1), Sys(COLOR_WINDOW)));
    // The missing text does not stop the rest of the line: its picture is still drawn.
    EXPECT_GT(list.pictures, 0);
}

TEST_F(PictureListTest, ClearAllReportsTheLineUnselectedWhileItsDataStillExists) {
    CSquareList list;
    Make(list, 0, {"first", "second"});
    list.SetLineData(0, 0x1111);
    list.SetLineData(1, 0x2222);
    ASSERT_TRUE(desk::SelectLine(list.m_hWnd, 1));
    ASSERT_EQ(list.GetLastLine(), 1);
    // The report has to go out before the lines are removed, since the handler asks for the line's
    // data and finds 0x2222.
    list.ClearAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.unselected, (std::vector<int>{1}));
    EXPECT_EQ(list.unselectedData, (std::vector<DWORD_PTR>{0x2222}));
    EXPECT_EQ(list.GetLastLine(), -1);
    list.Invalidate();
    desk::Pump();
    // Drawing the emptied list must not report the same line a second time.
    EXPECT_EQ(list.unselected.size(), 1u);
    // A selection report still waiting when the list is emptied asks about no line.
    list.AddLine("a");
    list.AddLine("b");
    // No pump follows, so the list is emptied while the report of this selection is still waiting.
    list.SetCurSel(1);
    list.ClearAll();
    desk::Pump();
    // The waiting report was dropped: this is still the single entry from the first selection.
    EXPECT_EQ(list.selected, (std::vector<int>{1}));
    EXPECT_EQ(list.unselected, (std::vector<int>{1, 1}));
    // The list fills again from nothing.
    list.AddLine("again");
    ASSERT_TRUE(desk::SelectLine(list.m_hWnd, 0));
    EXPECT_EQ(list.selected, (std::vector<int>{1, 0}));
    EXPECT_EQ(list.GetLastLine(), 0);
}

TEST_F(PictureListTest, BackgroundFollowsReloadedStandardBrushes) {
    CLoggedCheckList list;
    Make(list, 0, {"one", "two"});
    // The reload replaces the shared brush objects, so a pointer the list kept from its first
    // paint would be out of date.
    CHNStdBrush::Reload();
    list.Invalidate();
    EXPECT_EQ(At(list, 110, kLine + 8), Sys(COLOR_BTNFACE));
    // The list must have fetched the brush again while painting, which At waited for.
    EXPECT_EQ(list.m_pBkBrush, CHNStdBrush::Brush.m_pBtnFace);
}

// ---- Bitmap lists and combos --------------------------------------------------------------------

TEST_F(PictureListTest, BitmapListDrawsEachLinesBitmapElseTheDefaultElseTheWindowColour) {
    CTestBitmapList list;
    list.yellow = &yellow;
    list.blue = &blue;
    Make(list, 0, {"yellow", "default", "blue"});
    list.SetLineData(0, 1);
    list.SetLineData(2, 2);
    ASSERT_TRUE(list.SetDefaultBitmap(IDB_PIC_RED));
    // Loaded by the list from a resource, so the list owns the bitmap and has to delete it.
    EXPECT_EQ(list.m_bOwnDefaultBitmap, 1);
    list.Invalidate();
    // The 12 x 12 pictures at (2, 2) of each line; their magenta top-left colour is
    // transparent.
    EXPECT_EQ(At(list, 7, 7), kYellow);
    EXPECT_EQ(At(list, 7, kLine + 7), kRed);
    EXPECT_EQ(At(list, 7, 2 * kLine + 7), kBlue);
    EXPECT_EQ(At(list, 4, 4), kBlack); // the picture's edge
    EXPECT_EQ(At(list, 2, 2), Sys(COLOR_WINDOW));
    EXPECT_EQ(At(list, 13, kLine + 13), Sys(COLOR_WINDOW));

    // Stretched pictures.
    list.m_nStretchWidth = 6;
    list.m_nStretchHeight = 6;
    list.Invalidate();
    // At full size (4, 4) was the black edge; squeezed into columns and rows 2 to 7 it falls in
    // the yellow part, and (7, 7) is now the transparent corner.
    EXPECT_EQ(At(list, 4, 4), kYellow);
    EXPECT_EQ(At(list, 7, 7), Sys(COLOR_WINDOW));
    // Zero in both means the bitmap's own size.
    list.m_nStretchWidth = list.m_nStretchHeight = 0;

    // The caller's bitmap, then none.
    list.SetDefaultBitmap(&blue);
    // Here the caller keeps ownership. The bitmap belongs to the fixture, which deletes it itself.
    EXPECT_EQ(list.m_bOwnDefaultBitmap, 0);
    list.Invalidate();
    EXPECT_EQ(At(list, 7, kLine + 7), kBlue);
    EXPECT_FALSE(list.SetDefaultBitmap("NO_SUCH_BITMAP"));
    // A failed load does not keep the previous default: the pointer is null, and lines without a
    // bitmap of their own show the window colour.
    EXPECT_EQ(list.m_pDefaultBitmap, nullptr);
    list.Invalidate();
    EXPECT_EQ(At(list, 7, kLine + 7), Sys(COLOR_WINDOW));
    // Lines that have their own bitmap do not depend on the default.
    EXPECT_EQ(At(list, 7, 7), kYellow);
    ASSERT_TRUE(list.SetDefaultBitmap("PIC_BLUE"));
    EXPECT_EQ(list.m_bOwnDefaultBitmap, 1);
}

TEST_F(PictureListTest, BitmapListTakesTheApplicationsNameTipsSetting) {
    struct Case {
        int appSetting;
        int always; // -1: the default constructor
    };
    for (const Case& c : {Case{0, -1}, Case{1, -1}, Case{1, 1}}) {
        // Set before the two lists are constructed, because the expectations look at them without
        // creating a window.
        theApp.m_bNameTips = c.appSetting;
        CTestBitmapList plain;
        CTestBitmapList always(1);
        // Both lists are built in each pass and the case picks which one to check, since the
        // constructor is what differs.
        CTestBitmapList& list = c.always < 0 ? plain : always;
        EXPECT_EQ(list.m_bNameTipsOn, c.appSetting);
        EXPECT_EQ(list.m_bAlwaysTip, c.always < 0 ? 0 : 1);
        EXPECT_EQ(list.m_nTipLeft, 21);
    }
    // The application object is shared by the tests in this program, so the setting is put back to
    // off.
    theApp.m_bNameTips = 0;
}

TEST_F(PictureListTest, PictureComboShowsTheChosenLinesPictureInItsField) {
    CColourCombo combo;
    Make(combo, {"red", "green", "blue"});
    combo.SetLineData(0, kRed);
    combo.SetLineData(1, kGreen);
    combo.SetLineData(2, kBlue);
    ASSERT_TRUE(desk::SelectLine(combo.m_hWnd, 2));
    EXPECT_EQ(combo.GetCurLine(), 2);
    // The field's item starts 3 pixels in; the picture at (2, 2) of the item.
    EXPECT_EQ(At(combo, 6, 3 + 6), kBlue);
    // The arrow key changes the line while the combo is closed, and the field has to be redrawn
    // with the new line's colour.
    desk::PressKey(VK_UP);
    EXPECT_EQ(combo.GetCurLine(), 1);
    EXPECT_EQ(At(combo, 6, 3 + 6), kGreen);
    desk::PressKey(VK_HOME);
    EXPECT_EQ(At(combo, 6, 3 + 6), kRed);

    // The dropped list draws every line's picture.
    desk::PressKey(VK_F4);
    ASSERT_TRUE(combo.GetDroppedState());
    CWnd dropped;
    // The dropped list is a window of its own, not a child of the combo, so it is found by its
    // class name.
    ASSERT_TRUE(dropped.Attach(::FindWindowA("ComboLBox", nullptr)));
    for (const auto& [line, colour] : {std::pair{0, kRed}, {1, kGreen}, {2, kBlue}})
        EXPECT_EQ(At(dropped, 6, line * kLine + 6), colour) << line;
    // The window belongs to the combo. Without the detach, the CWnd destructor would destroy it.
    dropped.Detach();
    desk::PressKey(VK_ESCAPE);
    EXPECT_FALSE(combo.GetDroppedState());
    combo.ClearAll();
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.GetLastLine(), -1);
}

TEST_F(PictureListTest, ClassesReportTheirRunTimeClasses) {
    CSquareList picture;
    CLoggedCheckList check;
    CColourCombo combo;
    CTestBitmapList bitmapList;
    CTestBitmapCombo bitmapCombo;
    struct Case {
        CObject* object;
        const char* name;
        CRuntimeClass* base;
    };
    // The test classes declare no run-time class of their own, so each object reports the nearest
    // base that does. For the check list that is CHNPictureList, so the name does not tell the two
    // apart.
    for (const Case& c : {Case{&picture, "CHNPictureList", RUNTIME_CLASS(CListBox)},
                          Case{&check, "CHNPictureList", RUNTIME_CLASS(CListBox)},
                          Case{&combo, "CHNPictureCombo", RUNTIME_CLASS(CComboBox)},
                          Case{&bitmapList, "CHNBitmapList", RUNTIME_CLASS(CListBox)},
                          Case{&bitmapCombo, "CHNBitmapCombo", RUNTIME_CLASS(CComboBox)}}) {
        EXPECT_STREQ(c.object->GetRuntimeClass()->m_lpszClassName, c.name);
        EXPECT_TRUE(c.object->IsKindOf(c.base)) << c.name;
    }
}

// ---- What it looks like -------------------------------------------------------------------------

// A program's dialog that takes its lists from its template.
class CPicturesDialog : public CDialog {
  public:
    // Passes borrowed pointers on to the list and the combo; the bitmaps must live as long as the
    // dialog draws.
    CPicturesDialog(CBitmap* yellow, CBitmap* blue) {
        bitmaps.yellow = combo.yellow = yellow;
        bitmaps.blue = combo.blue = blue;
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Attaches the members to controls the template has already created. The chain stops at
        // the first failure, so a window handle in combo, the last one, means that the other three
        // were attached too.
        if (!radio.SubclassDlgItem(IDC_RADIO_LIST, this) ||
            !boxes.SubclassDlgItem(IDC_BOX_LIST, this) ||
            !bitmaps.SubclassDlgItem(IDC_BITMAP_LIST, this) ||
            !combo.SubclassDlgItem(IDC_BITMAP_COMBO, this))
            return TRUE;
        // The controls existed before these classes took them over, so the line height is set here
        // instead of being left to the measuring at creation.
        for (CListBox* list : {static_cast<CListBox*>(&radio), static_cast<CListBox*>(&boxes),
                               static_cast<CListBox*>(&bitmaps)})
            list->SetItemHeight(0, kLine);
        combo.SetItemHeight(-1, kLine);
        combo.SetItemHeight(0, kLine);
        for (const char* line : {"Read only", "Open, no lock", "Locked", "Administer"})
            radio.AddLine(line);
        for (const char* line : {"Create", "Update", "Delete", "Grant"})
            boxes.AddLine(line);
        for (const char* line : {"Libraries", "Diagrams", "Profiles", "Users"})
            bitmaps.AddLine(line);
        for (const char* line : {"Library", "Diagram", "Profile"})
            combo.AddLine(line);
        bitmaps.SetLineData(0, 1);
        bitmaps.SetLineData(1, 2);
        bitmaps.SetDefaultBitmap(IDB_PIC_RED);
        combo.SetLineData(0, 1);
        combo.SetLineData(1, 2);
        return TRUE;
    }

    // Both are the same class. The list style in the dialog template decides which draws radio
    // buttons and which draws boxes.
    CLoggedCheckList radio, boxes;
    CTestBitmapList bitmaps;
    CTestBitmapCombo combo;
};

TEST_F(PictureListTest, ListsOfADialogTemplateDrawAndWriteAPictureForPeopleToLookAt) {
    CPicturesDialog dialog(&yellow, &blue);
    ASSERT_TRUE(dialog.Create(IDD_PICTURES));
    // OnInitDialog returns TRUE even when a control could not be attached, so the handles are
    // checked here before the lists are used.
    ASSERT_TRUE(dialog.radio.m_hWnd && dialog.combo.m_hWnd);
    desk::Pump();
    ASSERT_TRUE(desk::ClickAt(dialog.radio.m_hWnd, OnLine(2)));
    ASSERT_TRUE(desk::ClickAt(dialog.boxes.m_hWnd, OnLine(0)));
    ASSERT_TRUE(desk::ClickAt(dialog.boxes.m_hWnd, OnLine(2)));
    ASSERT_TRUE(desk::SelectLine(dialog.bitmaps.m_hWnd, 1));
    ASSERT_TRUE(desk::SelectLine(dialog.combo.m_hWnd, 1));
    EXPECT_EQ(dialog.radio.log, (Log{"+2"}));
    // Saved after the clicks and selections, so the image shows checked and highlighted lines; the
    // relative name puts it in the current directory.
    EXPECT_TRUE(platform::SaveWindowPng(dialog.m_hWnd, "picturelist.png"));

    EXPECT_EQ(At(dialog.radio, RadioX(), RadioY(2)), kBlack);
    EXPECT_EQ(At(dialog.radio, RadioX(), RadioY(1)), kWhite);
    EXPECT_EQ(At(dialog.boxes, 8, 8), Sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(At(dialog.boxes, 8, kLine + 8), Sys(COLOR_WINDOW));
    EXPECT_EQ(At(dialog.boxes, 8, 2 * kLine + 8), Sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(At(dialog.bitmaps, 7, 7), kYellow);
    EXPECT_EQ(At(dialog.bitmaps, 7, kLine + 7), kBlue);
    EXPECT_EQ(At(dialog.bitmaps, 7, 2 * kLine + 7), kRed);
    EXPECT_EQ(At(dialog.bitmaps, 30, kLine + 2), Sys(COLOR_HIGHLIGHT));
    EXPECT_EQ(At(dialog.combo, 7, 3 + 7), kBlue);
    // Destroyed while the dialog object and its list members still exist, because the closing
    // windows send them messages.
    dialog.DestroyWindow();
}

} // namespace
