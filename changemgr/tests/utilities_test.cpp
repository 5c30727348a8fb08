// The small functions: numbers in profile texts, placements, class pictures, line ends, operation
// names, list heights in whole lines.
#include "changemgr/module_state.h"
#include "changemgr/resource_ids.h"
#include "changemgr/utilities.h"
#include "fixture.h"

namespace cmtest {
namespace {

// Adds nothing to LibraryTest; the list test below uses the inherited host_ as the parent window
// of its control.
class UtilitiesTest : public LibraryTest {};

TEST_F(UtilitiesTest, NumberListsReadEveryPartAndAnEmptyTextAsOneZero) {
    // A part with no number still takes its place as 0, so later values keep their positions:
    // "1,,2" gives three numbers with 2 at index 2.
    const struct {
        const char* text;
        std::vector<long> numbers;
    } cases[] = {
        {"", {0}},
        {"10,-5,300", {10, -5, 300}},
        {"1,,2", {1, 0, 2}},
        {"x,7", {0, 7}},
        {"40,30,552,464,1,275", {40, 30, 552, 464, 1, 275}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseNumberList(c.text), c.numbers) << c.text;
    // Null reads like the empty text, so the result still has a first element.
    EXPECT_EQ(ParseNumberList(nullptr), std::vector<long>{0});
}

TEST_F(UtilitiesTest, APlacementIsUsedOnlyWhenItFitsTheScreen) {
    // The edge rows are built from the current screen size, so they hold at any resolution. With w
    // = 1024, left -50 and right 1074 give a width of 1124, exactly 100 over and accepted; left
    // -51 gives 1125 and is refused.
    const int w = ::GetSystemMetrics(SM_CXFULLSCREEN), h = ::GetSystemMetrics(SM_CYFULLSCREEN);
    const struct {
        RECT rect;
        BOOL valid;
    } cases[] = {
        {{10, 10, 500, 400}, TRUE},       {{500, 10, 10, 400}, FALSE}, // left not before right
        {{10, 400, 500, 400}, FALSE},                                  // empty height
        {{-600, -500, -10, -20}, FALSE},                               // right and bottom negative
        {{w + 1, 0, w + 50, 100}, FALSE},                              // starts right of the screen
        {{0, h + 1, 100, h + 50}, FALSE},                              // starts below the screen
        {{-50, 0, w + 50, h}, TRUE},                                   // 100 wider than the screen
        {{-51, 0, w + 50, h}, FALSE},                                  // more than 100 wider
        {{0, -60, 100, h + 41}, FALSE},                                // more than 100 higher
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidPlacement(c.rect), c.valid)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
}

TEST_F(UtilitiesTest, ClassPicturesLineEndsAndOperationNames) {
    // The two known names differ in letter case on purpose of the lookup, and 0 stands for no
    // picture, which null also gets.
    EXPECT_EQ(ClassBitmap("Library"), static_cast<UINT>(IDB_CLASS_LIBRARY));
    EXPECT_EQ(ClassBitmap("DIAGRAM"), static_cast<UINT>(IDB_CLASS_DIAGRAM));
    EXPECT_EQ(ClassBitmap("Entity"), 0u);
    EXPECT_EQ(ClassBitmap(""), 0u);
    EXPECT_EQ(ClassBitmap(nullptr), 0u);

    // Only the first line end is examined: a bare \n there converts them all, while \r\n there
    // returns the text unchanged, later bare \n included.
    EXPECT_STREQ(NormalizeLineEnds("a\nb\nc"), "a\r\nb\r\nc");
    EXPECT_STREQ(NormalizeLineEnds("a\r\nb\nc"), "a\r\nb\nc") << "the first line end decides";
    EXPECT_STREQ(NormalizeLineEnds("abc"), "abc");

    EXPECT_STREQ(OperationText(1), "Create");
    EXPECT_STREQ(OperationText(2), "Delete");
    EXPECT_STREQ(OperationText(3), "Update");
    // Numbers outside 1 to 3 give an empty string, not null; EXPECT_STREQ tells the two apart.
    EXPECT_STREQ(OperationText(0), "");
    EXPECT_STREQ(OperationText(4), "");
}

TEST_F(UtilitiesTest, AListIsResizedToWholeLines) {
    const int line = ScriptEditorApp().m_nLineHeight;
    const int text = ScriptEditorApp().m_nTextHeight;
    CListBox list;
    // Without LBS_NOINTEGRALHEIGHT the list box would round its own height and hide what
    // FitIntegralHeight does.
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 100, 10), &host_, 1));
    // SetWindowPos takes the outer height, so the frame is added to get the wanted client height
    // before fitting.
    auto clientHeightAfter = [&](int clientHeight) {
        CRect outer, client;
        list.GetWindowRect(&outer);
        list.GetClientRect(&client);
        const int frame = outer.Height() - client.Height();
        list.SetWindowPos(nullptr, 0, 0, 100, clientHeight + frame, SWP_NOMOVE | SWP_NOZORDER);
        FitIntegralHeight(&list, line);
        list.GetClientRect(&client);
        return client.Height();
    };
    EXPECT_EQ(clientHeightAfter(3 * line), 3 * line) << "whole lines stay";
    EXPECT_EQ(clientHeightAfter(3 * line + text / 2 + 1), 4 * line) << "a large part is completed";
    EXPECT_EQ(clientHeightAfter(3 * line + text / 2), 3 * line) << "a small part is dropped";
    list.DestroyWindow();
}

} // namespace
} // namespace cmtest
