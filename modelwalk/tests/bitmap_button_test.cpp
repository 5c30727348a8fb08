// The bitmap button's three faces, checked pixel by pixel, its size limits and its painting.
#include "modelwalk/bitmap_button.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "modelwalk/wizard_dialog_ids.h"
#include "ui_fixture.h"

namespace {

using modelwalk_test::UiTest;

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

class BitmapButtonTest : public UiTest {
  protected:
    std::unique_ptr<CWizardBitmapButton> Make(int width, int height) {
        auto button = std::make_unique<CWizardBitmapButton>();
        EXPECT_TRUE(button->Create(">", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                   CRect(20, 20, 20 + width, 20 + height), &Parent(), 100));
        return button;
    }
    // What the button draws for an item state, on a magenta background.
    static std::vector<COLORREF> Draw(CWizardBitmapButton& button, UINT state) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        return desk::DrawnItem(button.m_hWnd, item, RGB(255, 0, 255));
    }
    const COLORREF face_ = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF highlight_ = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow_ = ::GetSysColor(COLOR_BTNSHADOW);
};

// The ">" bitmap is a black triangle 6 wide and 11 high on white; on a 24 x 24 button it is
// centred at (9, 6), so its widest row lies at y 11 from x 9 to 14.
TEST_F(BitmapButtonTest, ThreeFacesOfATransparentPicture) {
    auto button = Make(24, 24);
    ASSERT_TRUE(button->LoadBitmaps(IDB_WIZ_ADD, kWhite));
    EXPECT_EQ(button->FaceWidth(), 24);
    EXPECT_EQ(button->FaceHeight(), 24);
    EXPECT_EQ(button->BitmapId(), static_cast<UINT>(IDB_WIZ_ADD));
    const auto at = [&](int face, int x, int y) { return button->FacePixel(face * 24 + x, y); };

    struct Pixel {
        int face, x, y;
        COLORREF expected;
        const char* what;
    };
    const Pixel pixels[] = {
        // Normal: the picture in place on the face colour, a raised border, a black outline.
        {0, 9, 11, kBlack, "picture"},
        {0, 14, 11, kBlack, "picture's widest row"},
        {0, 14, 6, face_, "transparent white shows the face"},
        {0, 12, 3, face_, "face around the picture"},
        {0, 0, 5, kBlack, "outline"},
        {0, 23, 5, kBlack, "outline"},
        {0, 1, 5, highlight_, "highlight 1 inside"},
        {0, 2, 5, highlight_, "highlight 2 inside"},
        {0, 5, 2, highlight_, "highlight along the top"},
        {0, 22, 5, shadow_, "shadow 1 inside"},
        {0, 21, 5, shadow_, "shadow 2 inside"},
        {0, 5, 21, shadow_, "shadow along the bottom"},
        // Pushed: the picture one pixel right and down, a shadow inside the top and left edges.
        {1, 10, 12, kBlack, "picture moved"},
        {1, 15, 12, kBlack, "picture moved"},
        {1, 9, 11, face_, "old place of the picture"},
        {1, 1, 5, shadow_, "shadow along the left"},
        {1, 5, 1, shadow_, "shadow along the top"},
        {1, 2, 5, face_, "no second line"},
        {1, 22, 5, face_, "no shadow on the right"},
        {1, 23, 5, kBlack, "outline"},
        // Disabled: the shape in shadow in place and in highlight one pixel right and down.
        {2, 9, 11, shadow_, "shape in shadow"},
        {2, 14, 11, shadow_, "shape in shadow"},
        {2, 15, 12, highlight_, "highlight below the widest row"},
        {2, 10, 17, highlight_, "highlight below the tip"},
        {2, 10, 12, shadow_, "shadow wins over highlight"},
        {2, 14, 6, face_, "transparent white shows the face"},
        {2, 1, 5, highlight_, "raised border"},
        {2, 22, 5, shadow_, "raised border"},
        {2, 0, 5, kBlack, "outline"},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(at(p.face, p.x, p.y), p.expected)
            << "face " << p.face << " (" << p.x << ", " << p.y << "): " << p.what;
    // The disabled face has no black inside its border.
    for (int y = 3; y < 21; ++y)
        for (int x = 3; x < 21; ++x)
            ASSERT_NE(at(2, x, y), kBlack) << x << ", " << y;
}

TEST_F(BitmapButtonTest, SevenPixelsAreEnoughSixAreNot) {
    struct Case {
        int width, height;
        BOOL loaded;
    };
    for (const Case c : {Case{7, 7, TRUE}, Case{6, 24, FALSE}, Case{24, 6, FALSE}}) {
        auto button = Make(c.width, c.height);
        EXPECT_EQ(button->LoadBitmaps(IDB_WIZ_ADD, kWhite), c.loaded) << c.width << "x" << c.height;
        EXPECT_EQ(button->HasFaces(), c.loaded);
        // The id and colour are remembered also when the size is refused.
        EXPECT_EQ(button->TransparentColor(), kWhite);
        if (!c.loaded) {
            // A button without faces draws nothing.
            for (COLORREF p : Draw(*button, 0))
                ASSERT_EQ(p, RGB(255, 0, 255));
        } else {
            EXPECT_EQ(button->FacePixel(3 * 7 - 1, 3), kBlack); // the disabled face's outline
        }
    }
    // A missing resource fails before the faces are touched.
    auto button = Make(24, 24);
    ASSERT_TRUE(button->LoadBitmaps(IDB_WIZ_ADD, kWhite));
    EXPECT_FALSE(button->LoadBitmaps(9999, kWhite));
    EXPECT_TRUE(button->HasFaces());
    EXPECT_EQ(button->BitmapId(), static_cast<UINT>(IDB_WIZ_ADD));
}

// The ">>" bitmap (13 x 11: two triangles, columns 0-5 and 7-12) on a 15 x 13 button: too large to
// centre, it starts at (3, 3) and is cut at the button's edge.
TEST_F(BitmapButtonTest, PictureLargerThanTheButtonStartsAtThree) {
    auto button = Make(15, 13);
    ASSERT_TRUE(button->LoadBitmaps(IDB_WIZ_ADD_ALL, kWhite));
    EXPECT_EQ(button->FacePixel(3, 3), kBlack);  // picture (0, 0)
    EXPECT_EQ(button->FacePixel(3, 8), kBlack);  // picture (0, 5)
    EXPECT_EQ(button->FacePixel(10, 3), kBlack); // picture (7, 0), the second triangle's tip
    // Centred it would have started at (1, 1), putting the second triangle's column at x 8.
    EXPECT_EQ(button->FacePixel(8, 3), face_);
    EXPECT_EQ(button->FacePixel(4, 3), face_);
}

TEST_F(BitmapButtonTest, PaintingChoosesTheFaceByStateAndDrawsTheFocus) {
    auto button = Make(24, 24);
    ASSERT_TRUE(button->LoadBitmaps(IDB_WIZ_ADD, kWhite));
    const auto at = [](const std::vector<COLORREF>& p, int x, int y) {
        return p[static_cast<size_t>(y * 24 + x)];
    };
    const std::vector<COLORREF> normal = Draw(*button, 0);
    const std::vector<COLORREF> pushed = Draw(*button, ODS_SELECTED);
    const std::vector<COLORREF> disabled = Draw(*button, ODS_DISABLED);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            ASSERT_EQ(at(normal, x, y), button->FacePixel(x, y));
            ASSERT_EQ(at(pushed, x, y), button->FacePixel(24 + x, y));
            ASSERT_EQ(at(disabled, x, y), button->FacePixel(48 + x, y));
        }
    }
    // Pushed wins over disabled.
    EXPECT_EQ(Draw(*button, ODS_SELECTED | ODS_DISABLED), pushed);
    // The focus rectangle (a dotted line): 4 inside on the left and top, 4 and 5 on the right and
    // bottom, one pixel further right and down while pushed.
    const auto column = [&](const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, int x) {
        int n = 0;
        for (int y = 0; y < 24; ++y)
            n += at(a, x, y) != at(b, x, y);
        return n;
    };
    const auto row = [&](const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, int y) {
        int n = 0;
        for (int x = 0; x < 24; ++x)
            n += at(a, x, y) != at(b, x, y);
        return n;
    };
    const std::vector<COLORREF> focused = Draw(*button, ODS_FOCUS);
    EXPECT_GT(column(focused, normal, 4), 0);
    EXPECT_EQ(column(focused, normal, 3), 0);
    EXPECT_GT(column(focused, normal, 19), 0);
    EXPECT_EQ(column(focused, normal, 20), 0);
    EXPECT_GT(row(focused, normal, 4), 0);
    EXPECT_EQ(row(focused, normal, 3), 0);
    EXPECT_GT(row(focused, normal, 18), 0);
    EXPECT_EQ(row(focused, normal, 19), 0);
    const std::vector<COLORREF> pushedFocus = Draw(*button, ODS_FOCUS | ODS_SELECTED);
    EXPECT_EQ(column(pushedFocus, pushed, 4), 0);
    EXPECT_GT(column(pushedFocus, pushed, 5), 0);
    EXPECT_GT(row(pushedFocus, pushed, 19), 0);
    EXPECT_EQ(row(pushedFocus, pushed, 20), 0);
}

TEST_F(BitmapButtonTest, FirstEraseGivesTheCornersTheColourUnderTheButton) {
    auto button = Make(24, 24);
    ASSERT_TRUE(button->LoadBitmaps(IDB_WIZ_ADD, kWhite));
    EXPECT_EQ(button->FacePixel(0, 0), kBlack);
    Parent().UpdateWindow();
    button->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    for (int face = 0; face < 3; ++face) {
        for (auto [x, y] : {std::pair{0, 0}, std::pair{23, 0}, std::pair{0, 23}, std::pair{23, 23}})
            EXPECT_EQ(button->FacePixel(face * 24 + x, y), face_) << face << ": " << x << ", " << y;
        EXPECT_EQ(button->FacePixel(face * 24 + 1, 0), kBlack); // the outline stays
    }
    // The painted button shows the normal face.
    CClientDC dc(button.get());
    EXPECT_EQ(dc.GetPixel(9, 11), kBlack);
    EXPECT_EQ(dc.GetPixel(0, 0), face_);
}

} // namespace
