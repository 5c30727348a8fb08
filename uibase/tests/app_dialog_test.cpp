// The application base, the library's place in the resource chain, and the dialog bases driven
// as modeless dialogs.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/desk/desk.h"
#include "platform/mfc/tests/window_fixture.h"
#include "test_ids.h"
#include "uibase/base_app.h"
#include "uibase/dialogs.h"
#include "uibase/resource_ids.h"

namespace {

// The program's application: the host of the library.
class CTestApp : public CHNBaseApp {};
CTestApp theApp;

using DialogTest = mfctest::WindowTest;

} // namespace

// Rectangles print as their edges.
void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace {

CRect WindowRect(HWND hwnd) {
    CRect rect;
    ::GetWindowRect(hwnd, &rect);
    return rect;
}

TEST(BaseAppTest, IsTheProgramsApplicationAndTheLibraryIsInTheResourceChain) {
    EXPECT_EQ(HNGetBaseApp(), &theApp);
    EXPECT_EQ(theApp.m_bNameTips, 0);
    // The host's templates come from the host, the viewer's from the library behind it.
    const HINSTANCE host = AfxGetResourceHandle();
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDD_DUAL), RT_DIALOG), host);
    const HINSTANCE library = AfxFindResourceHandle(MAKEINTRESOURCE(IDD_HN_RTM_VIEWER), RT_DIALOG);
    EXPECT_NE(library, host);
    EXPECT_NE(FindResourceA(library, MAKEINTRESOURCE(IDD_HN_RTM_VIEWER), RT_DIALOG), nullptr);
}

class CTestDualDialog : public CHNDualModeDialog {
  public:
    CTestDualDialog(UINT id, BOOL sharePlace) : CHNDualModeDialog(id, nullptr, 0, sharePlace) {}
    HWND Item(int id) { return ::GetDlgItem(m_hWnd, id); }
    void Command(int id) { SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0); }
};

TEST_F(DialogTest, DualModeOpensReducedAndRestoresEachControlsEnabledState) {
    CTestDualDialog dialog(IDD_DUAL, FALSE);
    ASSERT_TRUE(dialog.Create(IDD_DUAL));
    EXPECT_STREQ(dialog.GetRuntimeClass()->m_lpszClassName, "CHNDialog");
    EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CHNParentDialog)));

    // The sizes are recorded at initialisation, before the framework centres the dialog; each
    // switch moves it back to where it was then.
    const CRect full = dialog.m_rectFull;
    const CRect novice = dialog.m_rectNovice;
    EXPECT_EQ(dialog.m_bAdvancedMode, 0);
    EXPECT_EQ(CRect(novice.left, novice.top, novice.right, full.bottom), full);
    EXPECT_LT(novice.Height(), full.Height());
    EXPECT_EQ(WindowRect(dialog.m_hWnd).Size(), novice.Size());
    const CRect area = dialog.m_rectAdvancedArea;
    // The advanced area starts below the line that ends the novice part.
    EXPECT_EQ(CRect(full.left, area.top, full.right, full.bottom), area);
    EXPECT_GT(area.top, novice.bottom);
    // Only the two controls below the line are advanced; both are disabled in novice mode.
    ASSERT_EQ(dialog.m_advancedWnds.GetSize(), 2);
    EXPECT_FALSE(::IsWindowEnabled(dialog.Item(IDC_ADV_EDIT)));
    EXPECT_FALSE(::IsWindowEnabled(dialog.Item(IDC_ADV_OFF)));
    EXPECT_TRUE(::IsWindowEnabled(dialog.Item(IDC_BASIC)));
    EXPECT_TRUE(::IsWindowEnabled(dialog.Item(20003)));
    EXPECT_FALSE(::IsWindowEnabled(dialog.Item(20005)));

    ASSERT_TRUE(desk::Click(dialog.Item(20003)));
    EXPECT_EQ(dialog.m_bAdvancedMode, 1);
    EXPECT_EQ(WindowRect(dialog.m_hWnd), full);
    EXPECT_TRUE(::IsWindowEnabled(dialog.Item(IDC_ADV_EDIT)));
    EXPECT_FALSE(::IsWindowEnabled(dialog.Item(IDC_ADV_OFF)));
    EXPECT_FALSE(::IsWindowEnabled(dialog.Item(20003)));
    EXPECT_TRUE(::IsWindowEnabled(dialog.Item(20005)));
    // Without shared place both buttons stay visible.
    EXPECT_TRUE(::IsWindowVisible(dialog.Item(20003)));
    EXPECT_TRUE(::IsWindowVisible(dialog.Item(20005)));

    // The advanced command in advanced mode is ignored.
    dialog.Command(20003);
    EXPECT_EQ(dialog.m_bAdvancedMode, 1);

    // A control disabled before switching to novice stays disabled after switching back.
    ::EnableWindow(dialog.Item(IDC_ADV_EDIT), FALSE);
    ::EnableWindow(dialog.Item(IDC_ADV_OFF), TRUE);
    ASSERT_TRUE(desk::Click(dialog.Item(20005)));
    EXPECT_EQ(dialog.m_bAdvancedMode, 0);
    dialog.Command(20005);
    EXPECT_EQ(dialog.m_bAdvancedMode, 0);
    ASSERT_TRUE(desk::Click(dialog.Item(20003)));
    EXPECT_FALSE(::IsWindowEnabled(dialog.Item(IDC_ADV_EDIT)));
    EXPECT_TRUE(::IsWindowEnabled(dialog.Item(IDC_ADV_OFF)));
}

TEST_F(DialogTest, SharedPlaceShowsExactlyOneButtonInTheSamePlace) {
    CTestDualDialog dialog(IDD_DUAL, TRUE);
    ASSERT_TRUE(dialog.Create(IDD_DUAL));
    const HWND advanced = dialog.Item(20003);
    const HWND novice = dialog.Item(20005);
    EXPECT_EQ(WindowRect(advanced), WindowRect(novice));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(::IsWindowVisible(advanced));
        EXPECT_FALSE(::IsWindowVisible(novice));
        ASSERT_TRUE(desk::Click(advanced));
        EXPECT_FALSE(::IsWindowVisible(advanced));
        EXPECT_TRUE(::IsWindowVisible(novice));
        ASSERT_TRUE(desk::Click(novice));
    }
}

TEST_F(DialogTest, DualModeWithoutLineOpensAtFullSizeAndOnlySwapsTheButtons) {
    CTestDualDialog dialog(IDD_DUAL_NO_LINE, FALSE);
    ASSERT_TRUE(dialog.Create(IDD_DUAL_NO_LINE));
    EXPECT_EQ(dialog.m_bAdvancedMode, 0);
    EXPECT_EQ(WindowRect(dialog.m_hWnd).Size(), CRect(dialog.m_rectFull).Size());
    EXPECT_EQ(CRect(dialog.m_rectNovice), CRect(dialog.m_rectFull));
    EXPECT_EQ(dialog.m_advancedWnds.GetSize(), 0);
    EXPECT_TRUE(::IsWindowEnabled(dialog.Item(IDC_ADV_EDIT)));
    EXPECT_TRUE(::IsWindowEnabled(dialog.Item(20003)));
    EXPECT_FALSE(::IsWindowEnabled(dialog.Item(20005)));
    ASSERT_TRUE(desk::Click(dialog.Item(20003)));
    EXPECT_EQ(WindowRect(dialog.m_hWnd), CRect(dialog.m_rectFull));
    EXPECT_FALSE(::IsWindowEnabled(dialog.Item(20003)));
    EXPECT_TRUE(::IsWindowEnabled(dialog.Item(20005)));
    EXPECT_TRUE(::IsWindowEnabled(dialog.Item(IDC_ADV_EDIT)));
}

class CTestDialog : public CHNDialog {
  public:
    CTestDialog(UINT id, BYTE options, CWnd* parent = nullptr) : CHNDialog(id, parent, options) {}
    using CHNParentDialog::SetDlgItemFocus;
    HWND Item(int id) { return ::GetDlgItem(m_hWnd, id); }
};

TEST_F(DialogTest, OptionBitZeroCentresOnTheScreenAndTheTemplateIdIsAProperty) {
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    // An owner in the top-left corner: the framework places its dialogs over it.
    CTestDialog owner(IDD_DUAL_NO_LINE, 0);
    ASSERT_TRUE(owner.Create(IDD_DUAL_NO_LINE));
    owner.MoveWindow(0, 0, 300, 300);
    for (BYTE options : {BYTE{0}, BYTE{HNDLG_CENTER}}) {
        SCOPED_TRACE(options);
        CTestDialog dialog(IDD_FOCUS, options, &owner);
        ASSERT_TRUE(dialog.Create(IDD_FOCUS, &owner));
        const CRect rect = WindowRect(dialog.m_hWnd);
        const CPoint centred((screenWidth - rect.Width()) / 2, (screenHeight - rect.Height()) / 2);
        EXPECT_EQ(rect.TopLeft() == centred, options == HNDLG_CENTER);
        EXPECT_EQ(reinterpret_cast<UINT_PTR>(::GetPropA(dialog.m_hWnd, "_KDMDLGID")),
                  UINT_PTR{IDD_FOCUS});
    }
}

TEST_F(DialogTest, SetDlgItemFocusSkipsDisabledAndStaticControlsAndWraps) {
    CTestDialog dialog(IDD_FOCUS, 0);
    ASSERT_TRUE(dialog.Create(IDD_FOCUS));
    ::SetFocus(dialog.Item(IDC_FIRST));
    struct Case {
        int given;
        int focused;
    };
    const Case cases[] = {
        {IDC_LABEL, IDC_MIDDLE}, // the next sibling
        {IDC_OFF, IDC_FIRST},    // past the last static, wrapping to the first child
        {IDC_MIDDLE, IDC_MIDDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const HWND before = ::GetFocus();
        EXPECT_EQ(dialog.SetDlgItemFocus(dialog.Item(c.given)), before);
        EXPECT_EQ(::GetFocus(), dialog.Item(c.focused));
    }
    EXPECT_EQ(dialog.SetDlgItemFocus(nullptr), nullptr);
    EXPECT_EQ(::GetFocus(), dialog.Item(IDC_MIDDLE));

    // With no control that can take it, the focus goes to the given control.
    ::EnableWindow(dialog.Item(IDC_FIRST), FALSE);
    ::EnableWindow(dialog.Item(IDC_MIDDLE), FALSE);
    dialog.SetDlgItemFocus(dialog.Item(IDC_LABEL));
    EXPECT_EQ(::GetFocus(), dialog.Item(IDC_LABEL));
}

TEST_F(DialogTest, HelpButtonAsksForHelp) {
    CTestDialog dialog(IDD_FOCUS, 0);
    ASSERT_TRUE(dialog.Create(IDD_FOCUS));
    dialog.SendMessage(WM_COMMAND, IDC_HN_HELP, 0);
    dialog.SendMessage(WM_COMMAND, ID_HELP, 0);
    EXPECT_EQ(desk::HelpRequests().size(), 2u);
}

} // namespace
