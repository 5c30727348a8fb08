// The arrow buttons' strip of three images, looked at pixel by pixel: the glyph on the face, the
// bevels and frames, the pressed image moved one pixel right and down, the disabled image's
// etched outline, the glyph of a narrow button, the size limits, and what painting copies.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pbwizard/arrow_buttons.h"
#include "pbwizard/resource_ids.h"
#include "platform/desk/desk.h"
#include "platform/win/syscolors.h"

namespace pbwizard_test {
namespace {

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

class ArrowButton : public ::testing::Test {
  protected:
    void SetUp() override {
        // A window of the class library, which hands WM_DRAWITEM to the button's object, on the
        // button-face colour.
        const LPCTSTR cls = AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_BTNFACE));
        ASSERT_TRUE(parent_.CreateEx(0, cls, "Buttons", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200,
                                     nullptr, nullptr));
    }
    void TearDown() override { parent_.DestroyWindow(); }
    std::unique_ptr<CAddButton> Make(int width, int height) {
        auto button = std::make_unique<CAddButton>();
        EXPECT_TRUE(button->Create(">", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                   CRect(10, 10, 10 + width, 10 + height), &parent_, 1020));
        return button;
    }
    static std::vector<COLORREF> Draw(bmpbutton& button, UINT state) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        return desk::DrawnItem(button.m_hWnd, item, RGB(255, 0, 255));
    }
    CWnd parent_;
    const COLORREF face_ = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF highlight_ = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow_ = ::GetSysColor(COLOR_BTNSHADOW);
};

// ">" is a triangle in columns 8 to 13 of a 20 x 13 bitmap, rows 1 to 11, its point at row 6. On
// a 40 x 22 button it is centred at (10, 4): its base is column 18, rows 5 to 15, its point
// (23, 10).
TEST_F(ArrowButton, TheThreeImagesOfTheStrip) {
    auto button = Make(40, 22);
    ASSERT_TRUE(button->LoadBitmaps(IDB_DW_ADD, kWhite));
    EXPECT_EQ(button->ImageWidth(), 40);
    EXPECT_EQ(button->ImageHeight(), 22);
    struct Pixel {
        int cell, x, y;
        COLORREF expected;
        const char* what;
    };
    const Pixel pixels[] = {
        {0, 18, 5, kBlack, "glyph base, top"},
        {0, 18, 15, kBlack, "glyph base, bottom"},
        {0, 23, 10, kBlack, "glyph point"},
        {0, 24, 10, face_, "right of the point"},
        {0, 18, 4, face_, "above the base"},
        {0, 19, 5, face_, "the triangle narrows"},
        {0, 0, 10, kBlack, "frame"},
        {0, 39, 10, kBlack, "frame"},
        {0, 10, 21, kBlack, "frame"},
        {0, 1, 10, highlight_, "outer highlight, left"},
        {0, 2, 10, highlight_, "inner highlight, left"},
        {0, 10, 1, highlight_, "outer highlight, top"},
        {0, 10, 2, highlight_, "inner highlight, top"},
        {0, 38, 10, shadow_, "outer shadow, right"},
        {0, 37, 10, shadow_, "inner shadow, right"},
        {0, 10, 20, shadow_, "outer shadow, bottom"},
        {0, 10, 19, shadow_, "inner shadow, bottom"},
        {0, 3, 10, face_, "face inside the bevel"},
        // Pressed: the glyph one pixel right and down, one shadow line top and left.
        {1, 19, 6, kBlack, "glyph base moved"},
        {1, 24, 11, kBlack, "glyph point moved"},
        {1, 18, 5, face_, "the glyph's old place"},
        {1, 1, 10, shadow_, "shadow, left"},
        {1, 10, 1, shadow_, "shadow, top"},
        {1, 2, 10, face_, "no second line"},
        {1, 38, 10, face_, "no bevel on the right"},
        {1, 39, 10, kBlack, "frame"},
        {1, 0, 10, kBlack, "frame"},
        // Disabled: an etched outline -- highlight above and left of the glyph's edge, shadow
        // on its lower and right edge, the face inside.
        {2, 17, 5, highlight_, "highlight up and left of the base"},
        {2, 18, 15, shadow_, "shadow on the base's lowest pixel"},
        {2, 23, 10, shadow_, "shadow on the point"},
        {2, 18, 5, face_, "inside of the glyph"},
        {2, 20, 9, face_, "inside of the glyph"},
        {2, 1, 10, highlight_, "bevel"},
        {2, 38, 10, shadow_, "bevel"},
        {2, 0, 10, kBlack, "frame"},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(button->StripPixel(p.cell * 40 + p.x, p.y), p.expected)
            << "cell " << p.cell << " (" << p.x << ", " << p.y << "): " << p.what;
    for (int y = 3; y < 19; ++y)
        for (int x = 3; x < 37; ++x)
            ASSERT_NE(button->StripPixel(80 + x, y), kBlack) << "disabled " << x << ", " << y;
}

// A button narrower than the glyph plus 6 pixels draws it from x = 3 (and y = 3 when lower than
// the glyph plus 6), cut to w - 3 columns; 6 pixels or less in either direction is refused, as
// is a missing bitmap.
TEST_F(ArrowButton, NarrowButtonsAndSizeLimits) {
    auto narrow = Make(24, 14);
    ASSERT_TRUE(narrow->LoadBitmaps(IDB_DW_ADD, kWhite));
    EXPECT_EQ(narrow->StripPixel(11, 4), kBlack); // bitmap column 8, row 1
    EXPECT_EQ(narrow->StripPixel(16, 9), kBlack); // the point, bitmap (13, 6)
    EXPECT_EQ(narrow->StripPixel(10, 9), face_);  // centred the base would stand here
    EXPECT_EQ(narrow->StripPixel(17, 9), face_);
    struct Case {
        int width, height;
        BOOL built;
    };
    for (const Case c : {Case{7, 7, TRUE}, Case{6, 20, FALSE}, Case{30, 6, FALSE}}) {
        auto button = Make(c.width, c.height);
        EXPECT_EQ(button->LoadBitmaps(IDB_DW_REMOVE_ALL, kWhite), c.built)
            << c.width << " x " << c.height;
        EXPECT_EQ(button->HasStrip(), c.built);
        if (!c.built) {
            for (const COLORREF p : Draw(*button, 0))
                ASSERT_EQ(p, RGB(255, 0, 255));
        }
    }
    EXPECT_FALSE(narrow->LoadBitmaps(4711, kWhite));
    EXPECT_TRUE(narrow->HasStrip());
}

// Each bitmap's glyph on a wide button: one or two triangles pointing the right way.
TEST_F(ArrowButton, EachBitmapPointsItsWay) {
    struct Case {
        UINT bitmap;
        int tip;    // the bitmap column of the first triangle's point (row 6)
        int second; // that of the second, -1 for none
        int step;   // from the point toward the base
    } cases[] = {{IDB_DW_REMOVE, 6, -1, 1},
                 {IDB_DW_ADD, 13, -1, -1},
                 {IDB_DW_REMOVE_ALL, 2, 11, 1},
                 {IDB_DW_ADD_ALL, 8, 17, -1}};
    for (const Case& c : cases) {
        auto button = Make(40, 22);
        ASSERT_TRUE(button->LoadBitmaps(c.bitmap, kWhite));
        for (int tip : {c.tip, c.second}) {
            if (tip < 0) continue;
            // Bitmap (x, y) lies at (10 + x, 4 + y).
            EXPECT_EQ(button->StripPixel(10 + tip, 10), kBlack) << c.bitmap;
            EXPECT_EQ(button->StripPixel(10 + tip, 9), face_) << c.bitmap;
            EXPECT_EQ(button->StripPixel(10 + tip + 5 * c.step, 5), kBlack) << c.bitmap;
            EXPECT_EQ(button->StripPixel(10 + tip - c.step, 10), face_) << c.bitmap;
        }
    }
}

TEST_F(ArrowButton, PaintingCopiesTheImageOfTheStateAndMovesTheFocusWithIt) {
    auto button = Make(40, 22);
    ASSERT_TRUE(button->LoadBitmaps(IDB_DW_ADD, kWhite));
    const auto at = [](const std::vector<COLORREF>& p, int x, int y) {
        return p[static_cast<size_t>(y * 40 + x)];
    };
    const std::vector<COLORREF> normal = Draw(*button, 0);
    const std::vector<COLORREF> pressed = Draw(*button, ODS_SELECTED);
    const std::vector<COLORREF> disabled = Draw(*button, ODS_DISABLED);
    // The corners take the colour beneath at the first erase; everything else is the strip's.
    const auto corner = [](int x, int y) { return (x == 0 || x == 39) && (y == 0 || y == 21); };
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 40; ++x) {
            if (corner(x, y)) continue;
            ASSERT_EQ(at(normal, x, y), button->StripPixel(x, y)) << x << ", " << y;
            ASSERT_EQ(at(pressed, x, y), button->StripPixel(40 + x, y));
            ASSERT_EQ(at(disabled, x, y), button->StripPixel(80 + x, y));
        }
    EXPECT_EQ(Draw(*button, ODS_SELECTED | ODS_DISABLED), pressed);
    // The focus rectangle: (4, 4, right - 4, bottom - 5), one pixel further in when pressed
    // at the left and top and one out at the right and bottom.
    const auto changedInColumn = [&](const std::vector<COLORREF>& a, const std::vector<COLORREF>& b,
                                     int x) {
        int n = 0;
        for (int y = 0; y < 22; ++y)
            n += at(a, x, y) != at(b, x, y);
        return n;
    };
    const auto changedInRow = [&](const std::vector<COLORREF>& a, const std::vector<COLORREF>& b,
                                  int y) {
        int n = 0;
        for (int x = 0; x < 40; ++x)
            n += at(a, x, y) != at(b, x, y);
        return n;
    };
    const std::vector<COLORREF> focused = Draw(*button, ODS_FOCUS);
    EXPECT_EQ(changedInColumn(focused, normal, 3), 0);
    EXPECT_GT(changedInColumn(focused, normal, 4), 0);
    EXPECT_GT(changedInColumn(focused, normal, 35), 0);
    EXPECT_EQ(changedInColumn(focused, normal, 36), 0);
    EXPECT_GT(changedInRow(focused, normal, 4), 0);
    EXPECT_GT(changedInRow(focused, normal, 16), 0);
    EXPECT_EQ(changedInRow(focused, normal, 17), 0);
    const std::vector<COLORREF> pressedFocus = Draw(*button, ODS_FOCUS | ODS_SELECTED);
    EXPECT_EQ(changedInColumn(pressedFocus, pressed, 4), 0);
    EXPECT_GT(changedInColumn(pressedFocus, pressed, 5), 0);
    EXPECT_GT(changedInColumn(pressedFocus, pressed, 36), 0);
    EXPECT_GT(changedInRow(pressedFocus, pressed, 17), 0);
    EXPECT_EQ(changedInRow(pressedFocus, pressed, 18), 0);
}

TEST_F(ArrowButton, TheFirstEraseGivesTheCornersTheColourBeneath) {
    auto button = Make(40, 22);
    ASSERT_TRUE(button->LoadBitmaps(IDB_DW_ADD, kWhite));
    EXPECT_EQ(button->StripPixel(0, 0), kBlack);
    parent_.UpdateWindow();
    button->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const COLORREF beneath = button->StripPixel(0, 0);
    EXPECT_EQ(beneath, face_);
    for (int cell = 0; cell < 3; ++cell) {
        EXPECT_EQ(button->StripPixel(cell * 40 + 39, 0), beneath) << cell;
        EXPECT_EQ(button->StripPixel(cell * 40, 21), beneath) << cell;
        EXPECT_EQ(button->StripPixel(cell * 40 + 39, 21), beneath) << cell;
        EXPECT_EQ(button->StripPixel(cell * 40 + 1, 0), kBlack) << cell; // the frame stays
    }
}

} // namespace
} // namespace pbwizard_test
