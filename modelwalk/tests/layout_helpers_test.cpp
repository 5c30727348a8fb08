// Placement and sizing helpers, layout items and the array helpers.
#include "modelwalk/layout_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "modelwalk/array_helpers.h"
#include "modelwalk/layout_item.h"
#include "ui_fixture.h"

namespace {

using modelwalk_test::UiTest;

// Checks the placement helpers on real static controls inside the fixture's parent window, and the
// array helpers on plain arrays. Add creates a control at a known rectangle, a helper moves or
// sizes it, and Place reads back where it ended up in the parent's client coordinates. Many tests
// apply several steps to one control, so each expected rectangle builds on the one before and the
// order of the steps matters.
class LayoutTest : public UiTest {
  protected:
    // A static control at a pixel rectangle of the parent's client area.
    CStatic* Add(const char* text, const CRect& rect) {
        auto* s = new CStatic;
        EXPECT_TRUE(s->Create(text, WS_CHILD | WS_VISIBLE | SS_LEFT, rect, &Parent()));
        // The fixture owns the control from here on; tests use the pointer but never delete it.
        statics_.Add(s);
        return s;
    }
    // Deleting a CStatic also destroys its window, so this runs before the base class takes down
    // its own part. The array holds void pointers, and the cast is needed for the right destructor
    // to run.
    void TearDown() override {
        for (int i = 0; i < statics_.GetSize(); ++i)
            delete static_cast<CStatic*>(statics_[i]);
        UiTest::TearDown();
    }
    static CRect Place(CWnd* w) {
        CRect r;
        GetChildRect(w, &r);
        return r;
    }
    CPtrArray statics_;
};

TEST_F(LayoutTest, ChildRectIsInTheParentsClientCoordinates) {
    CStatic* s = Add("a", CRect(12, 34, 62, 54));
    EXPECT_EQ(Place(s), CRect(12, 34, 62, 54));
    EXPECT_EQ(GetWindowHeight(s), 20);
    // A window without a parent: its screen rectangle.
    CRect screen;
    Parent().GetWindowRect(&screen);
    EXPECT_EQ(Place(&Parent()), screen);
}

TEST_F(LayoutTest, MoveAndSizeKeepWhatIsMinusOne) {
    CStatic* s = Add("a", CRect(10, 20, 60, 40));
    // Moving keeps the 50 x 20 size: x goes from 10 to 30, so the right edge goes from 60 to 80.
    MoveWindowTo(s, 30, kKeepCoordinate);
    EXPECT_EQ(Place(s), CRect(30, 20, 80, 40));
    MoveWindowTo(s, kKeepCoordinate, 5);
    EXPECT_EQ(Place(s), CRect(30, 5, 80, 25));
    CWndSetSize(s, kKeepCoordinate, 50);
    EXPECT_EQ(Place(s), CRect(30, 5, 80, 55));
    CWndSetSize(s, 7, kKeepCoordinate);
    EXPECT_EQ(Place(s), CRect(30, 5, 37, 55));
    EXPECT_TRUE(desk::MessageBoxes().empty());
}

TEST_F(LayoutTest, RefusedResizeIsReportedAndTheCallerCarriesOn) {
    CStatic* s = Add("a", CRect(0, 0, 10, 10));
    const HWND gone = s->m_hWnd;
    s->DestroyWindow();
    CWnd stale;
    // Wraps the handle of a destroyed window, which makes SetWindowPos fail.
    stale.m_hWnd = gone;
    CWndSetSize(&stale, 20, 20);
    // Cleared before stale goes out of scope, since the CWnd destructor would otherwise try to
    // destroy a window that is already gone.
    stale.m_hWnd = nullptr;
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "CWnd.SetWindowPos failed!");
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "CWndSetSize");
}

TEST_F(LayoutTest, MoveRelativeToAddsTheReferencesCorner) {
    CStatic* reference = Add("ref", CRect(100, 50, 140, 80));
    CStatic* s = Add("a", CRect(0, 0, 20, 10));
    struct Case {
        int corner, x, y;
        CPoint expected;
    };
    // The reference spans (100, 50) to (140, 80), so bottom right with -3, -4 gives (137, 76). The
    // rows share one control and must stay in this order: the fifth keeps x 137 from the fourth,
    // and the sixth keeps y 82 from the fifth. Other negative offsets are real offsets; only -1 is
    // special.
    const Case cases[] = {
        {kTopLeft, 5, 6, {105, 56}},
        {kTopRight, 5, 6, {145, 56}},
        {kBottomLeft, 5, 6, {105, 86}},
        {kBottomRight, -3, -4, {137, 76}},
        // -1 keeps the control's own coordinate.
        {kBottomLeft, kKeepCoordinate, 2, {137, 82}},
        {kTopRight, 1, kKeepCoordinate, {141, 82}},
    };
    for (const Case& c : cases) {
        MoveRelativeTo(s, reference, c.x, c.y, c.corner);
        EXPECT_EQ(Place(s).TopLeft(), c.expected) << c.corner << " " << c.x << " " << c.y;
        EXPECT_EQ(Place(s).Size(), CSize(20, 10));
    }
    // Without a reference the offsets are the place itself.
    MoveRelativeTo(s, nullptr, 10, 10, kBottomRight);
    // The corner passed is kBottomRight, yet it adds nothing without a reference.
    EXPECT_EQ(Place(s).TopLeft(), CPoint(10, 10));
}

TEST_F(LayoutTest, ParentReachesTenPixelsPastItsFarthestChildren) {
    CPtrArray windows;
    windows.Add(Add("a", CRect(10, 10, 200, 40)));
    windows.Add(Add("b", CRect(20, 150, 60, 170)));
    FitParentToChildren(&Parent(), windows);
    CRect client;
    Parent().GetClientRect(&client);
    // Width and height come from different children: 200 + 10 from the first and 170 + 10 from the
    // second. The client area is measured, so borders do not count.
    EXPECT_EQ(client.Size(), CSize(210, 180));
    // No windows: only the margin.
    FitParentToChildren(&Parent(), CPtrArray());
    Parent().GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(10, 10));
}

TEST_F(LayoutTest, LabelBecomesWideEnoughForItsTextInItsFont) {
    CFont font;
    // The size is in tenths of a point, so 80 is 8 points.
    ASSERT_TRUE(font.CreatePointFont(80, "MS Sans Serif"));
    for (const char* text : {"Available Attributes:", "Entity Display Style:", "W"}) {
        CStatic* label = Add(text, CRect(10, 10, 20, 30));
        // Must come before the fitting, which measures the text in the label's current font.
        label->SetFont(&font);
        FitLabelToText(label);
        CClientDC dc(label);
        // A device context does not take over the control's font, so it is selected here;
        // otherwise the expected extent would be measured in another font.
        CFont* old = dc.SelectObject(&font);
        const CSize extent = dc.GetTextExtent(text);
        // The text fits on one line within the new width.
        CRect wrapped(0, 0, Place(label).Width(), 0);
        // DT_CALCRECT draws nothing and only sets the height needed at this width. Were the label
        // too narrow, the text would break at a space and come out taller than one line.
        dc.DrawText(text, &wrapped, DT_CALCRECT | DT_WORDBREAK);
        dc.SelectObject(old);
        // Only the right edge moves; left, top and height stay as created.
        EXPECT_EQ(Place(label), CRect(10, 10, 10 + extent.cx, 30)) << text;
        EXPECT_EQ(wrapped.Height(), extent.cy) << text;
    }
}

TEST_F(LayoutTest, ItemsApplyInListOrderAndShowOrHideTheirControls) {
    CStatic* label = Add("label", CRect(0, 0, 80, 13));
    CStatic* list = Add("list", CRect(200, 200, 300, 260));
    CStatic* button = Add("button", CRect(0, 0, 24, 24));
    // Starts hidden so that the visibility check after the loop depends on Show.
    button->ShowWindow(SW_HIDE);
    CObArray step;
    CWizardLayoutItem labelItem(label, nullptr, kTopLeft, 10, 10, &step);
    CWizardLayoutItem listItem(list, label, kBottomLeft, 0, 5, &step);
    CWizardLayoutItem buttonItem(button, list, kTopRight, 10, 20, &step);
    // Nothing here adds the items to step: each constructor appends its own item, so the order of
    // construction is the order of layout.
    ASSERT_EQ(step.GetSize(), 3);
    EXPECT_EQ(step[1], &listItem);
    for (int i = 0; i < step.GetSize(); ++i) {
        auto* item = static_cast<CWizardLayoutItem*>(step[i]);
        item->Apply();
        item->Show();
    }
    // Each item sees where the earlier ones put their controls.
    EXPECT_EQ(Place(list), CRect(10, 28, 110, 88));
    EXPECT_EQ(Place(button).TopLeft(), CPoint(120, 48));
    EXPECT_TRUE(button->IsWindowVisible());
    buttonItem.Hide();
    EXPECT_FALSE(button->IsWindowVisible());
    EXPECT_EQ(buttonItem.Reference(), list);
    EXPECT_EQ(buttonItem.Corner(), kTopRight);
}

// ---- Array helpers ------------------------------------------------------------------------------

TEST(ArrayHelpers, FindRemoveCopyAndAppend) {
    modelwalk_test::CThing a, b, c;
    CObArray objects;
    objects.Add(&a);
    objects.Add(&b);
    objects.Add(&a);
    objects.Add(&c);
    EXPECT_EQ(IndexOfElement(objects, &a), 0);
    EXPECT_EQ(IndexOfElement(objects, &c), 3);
    modelwalk_test::CThing absent;
    EXPECT_EQ(IndexOfElement(objects, &absent), -1);
    // Removes both occurrences, at 0 and 2, and the rest keep their order.
    RemoveElement(objects, &a);
    ASSERT_EQ(objects.GetSize(), 2);
    EXPECT_EQ(objects[0], &b);
    EXPECT_EQ(objects[1], &c);

    CDWordArray ids, drop;
    for (DWORD v : {5u, 7u, 9u, 7u, 11u})
        ids.Add(v);
    for (DWORD v : {7u, 11u, 13u})
        drop.Add(v);
    // Both 7s and the 11 go; 13 is not in the array and is ignored.
    RemoveElementsOf(ids, drop);
    ASSERT_EQ(ids.GetSize(), 2);
    EXPECT_EQ(ids[0], 5u);
    EXPECT_EQ(ids[1], 9u);

    CDWordArray copy;
    copy.Add(99);
    // The 99 is replaced, not kept in front of the copied values.
    CopyElements(copy, ids);
    ASSERT_EQ(copy.GetSize(), 2);
    EXPECT_EQ(copy[1], 9u);
    // The source grows while it is being read, so the count has to be fixed beforehand: 5, 9
    // becomes 5, 9, 5, 9.
    AppendElements(copy, copy); // appending an array to itself doubles it once
    ASSERT_EQ(copy.GetSize(), 4);
    EXPECT_EQ(copy[2], 5u);
    EXPECT_EQ(copy[3], 9u);
    // Source and target are the same array, so emptying the target first would lose the elements.
    CopyElements(copy, copy);
    EXPECT_EQ(copy.GetSize(), 4);

    CStringArray texts;
    texts.Add("Customer");
    texts.Add("customer");
    // The comparison is case-sensitive: it passes over "Customer" at 0, and "CUSTOMER" below
    // matches neither.
    EXPECT_EQ(IndexOfText(texts, "customer"), 1);
    EXPECT_EQ(IndexOfText(texts, "CUSTOMER"), -1);
    EXPECT_EQ(IndexOfText(CStringArray(), ""), -1);
}

} // namespace
