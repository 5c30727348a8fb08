// The control classes against the platform's standard controls, and owner-drawn controls that
// draw, measure, compare and delete their items through their objects.
#include "platform/mfc/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/winapp.h"
#include "window_fixture.h"

namespace {

using mfctest::WindowTest;

// An owner-drawn list box whose items are numbers kept in the item data.
class CNumberList : public CListBox {
  public:
    std::string log;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
        log += "measure ";
        mis->itemHeight = 17;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        log += "draw:" + std::to_string(dis->itemID) + " ";
    }
    int CompareItem(LPCOMPAREITEMSTRUCT cis) override {
        return cis->itemData1 < cis->itemData2 ? -1 : (cis->itemData1 > cis->itemData2 ? 1 : 0);
    }
    void DeleteItem(LPDELETEITEMSTRUCT dis) override {
        log += "delete:" + std::to_string(dis->itemData) + " ";
    }
};

class CParentWnd : public CWnd {
  public:
    std::string log;

  protected:
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
        log += "parent ";
        CWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
    }
    afx_msg void OnSelChange() { log += "selchange "; }
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
        log += "scroll:" + std::to_string(nSBCode) + "," + std::to_string(nPos) + "," +
               (pScrollBar ? std::to_string(pScrollBar->GetDlgCtrlID()) : "none") + " ";
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
ON_WM_DRAWITEM()
ON_WM_HSCROLL()
ON_LBN_SELCHANGE(20, OnSelChange)
END_MESSAGE_MAP()

class Controls : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP | WS_VISIBLE, 50,
                                    50, 400, 300, nullptr, nullptr));
    }
    CParentWnd parent;
};

TEST_F(Controls, OwnerDrawnListBoxWorksThroughItsObject) {
    CNumberList list;
    // Measured while it is created: the object is attached before its first message.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_SORT | LBS_NOTIFY,
                            CRect(10, 10, 110, 110), &parent, 20));
    EXPECT_EQ(list.log, "measure ");
    EXPECT_EQ(list.GetItemHeight(0), 17);
    // Without strings, the sorted list asks its object to compare the item data.
    for (DWORD_PTR n : {30u, 10u, 20u})
        list.AddString(reinterpret_cast<LPCTSTR>(n));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItemData(0), 10u);
    EXPECT_EQ(list.GetItemData(2), 30u);

    // The parent's own handler runs first and hands the drawing to the list's object.
    list.log.clear();
    list.UpdateWindow();
    list.RedrawWindow();
    EXPECT_NE(parent.log.find("parent"), std::string::npos);
    EXPECT_NE(list.log.find("draw:0 "), std::string::npos);
    EXPECT_NE(list.log.find("draw:2 "), std::string::npos);

    // A click selects and notifies the parent's map.
    CRect item;
    ASSERT_NE(list.GetItemRect(1, &item), LB_ERR);
    EXPECT_TRUE(desk::ClickAt(list.m_hWnd, item.CenterPoint()));
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_NE(parent.log.find("selchange"), std::string::npos);

    list.log.clear();
    list.DeleteString(0);
    list.ResetContent();
    EXPECT_EQ(list.log, "delete:10 delete:20 delete:30 ");
}

TEST_F(Controls, ListAndComboBoxWrappers) {
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 100, 100), &parent, 1));
    EXPECT_EQ(list.AddString("beta"), 0);
    EXPECT_EQ(list.InsertString(0, "alpha"), 0);
    EXPECT_EQ(list.AddString("gamma"), 2);
    CString text;
    list.GetText(1, text);
    EXPECT_STREQ(text, "beta");
    EXPECT_EQ(list.GetTextLen(2), 5);
    EXPECT_EQ(list.FindStringExact(-1, "GAMMA"), 2);
    EXPECT_EQ(list.FindString(-1, "al"), 0);
    EXPECT_EQ(list.SetItemDataPtr(1, &text), 1);
    EXPECT_EQ(list.GetItemDataPtr(1), &text);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_EQ(list.SelectString(-1, "gam"), 2);
    EXPECT_EQ(list.GetCurSel(), 2);
    BOOL outside = TRUE;
    EXPECT_EQ(list.ItemFromPoint(CPoint(5, 1), outside), 0u);
    EXPECT_FALSE(outside);
    EXPECT_EQ(list.DeleteString(0), 2);

    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 110, 100, 200),
                             &parent, 2));
    combo.AddString("one");
    combo.AddString("two");
    EXPECT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.SetCurSel(1), 1);
    combo.GetLBText(combo.GetCurSel(), text);
    EXPECT_STREQ(text, "two");
    EXPECT_EQ(combo.GetLBTextLen(0), 3);
    EXPECT_EQ(combo.FindStringExact(-1, "one"), 0);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
}

TEST_F(Controls, EditButtonStaticAndScrollBarWrappers) {
    CEdit edit;
    ASSERT_TRUE(
        edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 100, 20), &parent, 3));
    edit.SetWindowText("hello world");
    edit.SetSel(6, 11);
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 11);
    edit.ReplaceSel("there");
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "hello there");
    edit.LimitText(5);
    EXPECT_EQ(edit.GetLimitText(), 5u);
    EXPECT_EQ(edit.LineLength(0), 11);

    CButton check;
    ASSERT_TRUE(check.Create("Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                             CRect(0, 30, 100, 50), &parent, 4));
    EXPECT_EQ(check.GetButtonStyle(), static_cast<UINT>(BS_AUTOCHECKBOX));
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    EXPECT_TRUE(desk::Click(check.m_hWnd));
    EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);

    CStatic label;
    ASSERT_TRUE(label.Create("Label", WS_CHILD | WS_VISIBLE, CRect(0, 60, 100, 80), &parent));
    EXPECT_EQ(label.GetDlgCtrlID(), 0xFFFF);

    // A scroll bar control's messages reach the parent's handler with the control's object.
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 90, 200, 106), &parent, 5));
    bar.SetScrollRange(0, 50, FALSE);
    EXPECT_EQ(bar.SetScrollPos(20), 0);
    EXPECT_EQ(bar.GetScrollPos(), 20);
    int minPos = -1, maxPos = -1;
    bar.GetScrollRange(&minPos, &maxPos);
    EXPECT_EQ(minPos, 0);
    EXPECT_EQ(maxPos, 50);
    parent.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 33),
                       reinterpret_cast<LPARAM>(bar.m_hWnd));
    EXPECT_EQ(parent.log, "scroll:4,33,5 ");
}

TEST_F(Controls, ListViewWrappersInReportView) {
    CListCtrl view;
    ASSERT_TRUE(view.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 6));
    EXPECT_EQ(view.InsertColumn(0, "Name", LVCFMT_LEFT, 100), 0);
    EXPECT_EQ(view.InsertColumn(1, "Rows", LVCFMT_RIGHT, 60), 1);
    EXPECT_EQ(view.GetColumnWidth(1), 60);
    EXPECT_EQ(view.InsertItem(0, "first"), 0);
    EXPECT_EQ(view.InsertItem(1, "second"), 1);
    EXPECT_EQ(view.InsertItem(2, "third"), 2);
    EXPECT_TRUE(view.SetItemText(1, 1, "42"));
    EXPECT_EQ(view.GetItemCount(), 3);
    EXPECT_STREQ(view.GetItemText(1, 0), "second");
    EXPECT_STREQ(view.GetItemText(1, 1), "42");
    EXPECT_STREQ(view.GetItemText(2, 1), "");
    const std::string longText(700, 'x');
    EXPECT_TRUE(view.SetItemText(2, 0, longText.c_str()));
    EXPECT_EQ(std::string(view.GetItemText(2, 0)), longText);
    EXPECT_TRUE(view.SetItemData(0, 77));
    EXPECT_EQ(view.GetItemData(0), 77u);

    // The selected items in order through positions; none gives NULL.
    EXPECT_EQ(view.GetFirstSelectedItemPosition(), nullptr);
    view.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    view.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(view.GetItemState(2, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(view.GetSelectedCount(), 2u);
    std::vector<int> selected;
    for (POSITION pos = view.GetFirstSelectedItemPosition(); pos;)
        selected.push_back(view.GetNextSelectedItem(pos));
    EXPECT_EQ(selected, (std::vector<int>{0, 2}));
    EXPECT_EQ(view.GetNextItem(0, LVNI_SELECTED), 2);

    EXPECT_TRUE(view.DeleteColumn(1));
    EXPECT_TRUE(view.DeleteAllItems());
    EXPECT_EQ(view.GetItemCount(), 0);
}

} // namespace
