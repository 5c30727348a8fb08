// CDialog driven through the desk: the modal loop, data exchange, message maps, controls bound to
// objects and the notifications they get.
#include "platform/mfc/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/winapp.h"
#include "test_ids.h"
#include "window_fixture.h"

namespace {

using mfctest::WindowTest;

// An owner-drawn button that records how it was asked to draw.
class CDrawnButton : public CButton {
  public:
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        ++draws;
        ctlType = dis->CtlType;
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(255, 0, 0));
    }
    int draws = 0;
    UINT ctlType = 0;
};

// A button whose own map sees its clicks: the mouse release, and the click notification the
// parent hands back to it (which it leaves to the parent as well).
class CClickButton : public CButton {
  public:
    std::string* log = nullptr;

  protected:
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point) {
        *log += "up ";
        CButton::OnLButtonUp(nFlags, point);
    }
    afx_msg BOOL OnClicked() {
        *log += "reflected ";
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CClickButton, CButton)
ON_WM_LBUTTONUP()
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

class COptionsDialog : public CDialog {
  public:
    explicit COptionsDialog(CWnd* parent = nullptr) : CDialog(IDD_OPTIONS, parent) {}

    CString m_name = "Alpha";
    int m_locked = BST_CHECKED;
    int m_count = 3;
    CDrawnButton m_drawn;
    CClickButton m_apply;
    CListCtrl m_list;

    std::string log;
    int nameChanges = 0;
    int opened = -2;

  protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_DRAWN, m_drawn);
        DDX_Control(pDX, IDC_LIST, m_list);
        DDX_Text(pDX, IDC_NAME, m_name);
        DDV_MaxChars(pDX, m_name, 10);
        DDX_Check(pDX, IDC_LOCKED, m_locked);
        DDX_Text(pDX, IDC_COUNT, m_count);
    }
    BOOL OnInitDialog() override {
        log += "init ";
        CDialog::OnInitDialog();
        m_apply.log = &log;
        m_apply.SubclassDlgItem(IDC_APPLY, this);
        m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
        m_list.InsertItem(0, "first");
        m_list.InsertItem(1, "second");
        return TRUE;
    }
    void OnOK() override {
        log += "ok ";
        CDialog::OnOK();
    }
    afx_msg void OnApply() { log += "apply "; }
    afx_msg void OnNameChange() { ++nameChanges; }
    afx_msg void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult) {
        EXPECT_EQ(pNMHDR->code, static_cast<UINT>(NM_DBLCLK));
        POSITION pos = m_list.GetFirstSelectedItemPosition();
        opened = pos ? m_list.GetNextSelectedItem(pos) : -1;
        EXPECT_EQ(pos, nullptr); // a single selection
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COptionsDialog, CDialog)
ON_BN_CLICKED(IDC_APPLY, OnApply)
ON_EN_CHANGE(IDC_NAME, OnNameChange)
ON_NOTIFY(NM_DBLCLK, IDC_LIST, OnListDblClk)
END_MESSAGE_MAP()

HWND Control(const desk::DialogEvent& e, int id) {
    return desk::FindControl(e.hwnd, id);
}

POINT Centre(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

using Dialogs = WindowTest;

TEST_F(Dialogs, ModalDialogExchangesDataWithItsControls) {
    COptionsDialog dlg;
    desk::SetDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateId, IDD_OPTIONS);
        EXPECT_EQ(e.caption, "Options");
        EXPECT_EQ(CWnd::FromHandlePermanent(e.hwnd), &dlg);
        EXPECT_EQ(desk::TextOf(Control(e, IDC_NAME)), "Alpha");
        EXPECT_EQ(desk::TextOf(Control(e, IDC_COUNT)), "3");
        EXPECT_EQ(SendMessageA(Control(e, IDC_LOCKED), BM_GETCHECK, 0, 0), BST_CHECKED);
        // The exchange's own EN_CHANGE did not reach the handler; the user's typing does.
        EXPECT_EQ(dlg.nameChanges, 0);
        EXPECT_TRUE(desk::Type(Control(e, IDC_NAME), "Beta"));
        EXPECT_GT(dlg.nameChanges, 0);
        EXPECT_TRUE(desk::Click(Control(e, IDC_LOCKED)));
        EXPECT_TRUE(desk::Type(Control(e, IDC_COUNT), " 42 "));
        EXPECT_TRUE(desk::Click(Control(e, IDOK)));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.log, "init ok ");
    EXPECT_STREQ(dlg.m_name, "Beta");
    EXPECT_EQ(dlg.m_locked, BST_UNCHECKED);
    EXPECT_EQ(dlg.m_count, 42);
    // The dialog and its bound controls are gone and detached.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_list.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_apply.m_hWnd, nullptr);
}

TEST_F(Dialogs, FailedValidationKeepsTheDialogOpenOnTheOffendingControl) {
    struct Attempt {
        const char* name;
        const char* count;
        const char* box; // the message box the attempt gets, nullptr when it ends the dialog
        int focus;       // the control that has the focus afterwards
    };
    const std::vector<Attempt> attempts = {
        {"Gamma", "4x", "Please enter an integer.", IDC_COUNT},
        {"Gamma", "", "Please enter an integer.", IDC_COUNT},
        {"Much too long", "5", "Please enter no more than 10 characters.", IDC_NAME},
        {"Delta", "-7", nullptr, 0},
    };
    COptionsDialog dlg;
    desk::SetDialogHandler([&](const desk::DialogEvent& e) {
        size_t boxes = 0;
        for (const Attempt& a : attempts) {
            SCOPED_TRACE(std::string(a.name) + " / " + a.count);
            desk::SetText(Control(e, IDC_NAME), a.name);
            desk::SetText(Control(e, IDC_COUNT), a.count);
            desk::Click(Control(e, IDOK));
            if (!a.box) break;
            ASSERT_TRUE(IsWindow(e.hwnd));
            ASSERT_EQ(desk::MessageBoxes().size(), ++boxes);
            EXPECT_EQ(desk::MessageBoxes().back().text, a.box);
            EXPECT_EQ(GetFocus(), Control(e, a.focus));
        }
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.log, "init ok ok ok ok ");
    EXPECT_STREQ(dlg.m_name, "Delta");
    EXPECT_EQ(dlg.m_count, -7);
}

TEST_F(Dialogs, ControlsReachTheirObjects) {
    COptionsDialog dlg;
    desk::SetDialogHandler([&](const desk::DialogEvent& e) {
        // The owner-drawn button drew through its object (the dialog handed WM_DRAWITEM over).
        EXPECT_GT(dlg.m_drawn.draws, 0);
        EXPECT_EQ(dlg.m_drawn.ctlType, static_cast<UINT>(ODT_BUTTON));

        // The subclassed button's map sees the click first, then the dialog's ON_BN_CLICKED.
        dlg.log.clear();
        EXPECT_TRUE(desk::Click(Control(e, IDC_APPLY)));
        EXPECT_EQ(dlg.log, "up reflected apply ");

        // A double click on the second line reaches ON_NOTIFY(NM_DBLCLK).
        RECT item;
        ASSERT_TRUE(dlg.m_list.GetItemRect(1, &item, LVIR_BOUNDS));
        EXPECT_TRUE(desk::DoubleClickAt(dlg.m_list.m_hWnd, Centre(item)));
        EXPECT_EQ(dlg.opened, 1);

        EXPECT_TRUE(desk::Close(e.hwnd));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.log.find("ok"), std::string::npos);
}

// Takes the letter x away from whatever is typed in it.
class CFilteringDialog : public COptionsDialog {
  public:
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_CHAR && pMsg->wParam == 'x') return TRUE;
        return COptionsDialog::PreTranslateMessage(pMsg);
    }
};

TEST_F(Dialogs, ModalLoopLetsTheDialogPreTranslateMessages) {
    CFilteringDialog dlg;
    desk::SetDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_TRUE(desk::Type(Control(e, IDC_NAME), "axbx"));
        EXPECT_EQ(desk::TextOf(Control(e, IDC_NAME)), "ab");
        desk::PressKey(VK_RETURN); // the dialog keys still work: the default button
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.m_name, "ab");
}

class CEndingDialog : public CDialog {
  public:
    CEndingDialog() : CDialog(IDD_SMALL) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        EndDialog(7);
        return TRUE;
    }
};

TEST_F(Dialogs, OwnerIsDisabledWhileTheDialogRunsAndTheDialogIsCentredOnIt) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               100, 80, 600, 400, nullptr, nullptr));
    CStatic label;
    ASSERT_TRUE(label.Create("label", WS_CHILD | WS_VISIBLE, CRect(5, 5, 50, 20), &owner));

    bool disabled = false;
    CRect dialogRect;
    desk::SetDialogHandler([&](const desk::DialogEvent& e) {
        disabled = !owner.IsWindowEnabled();
        GetWindowRect(e.hwnd, &dialogRect);
        desk::Click(desk::FindControl(e.hwnd, IDOK));
    });
    // The parent may be a child window: its top-level window is the owner.
    CDialog dlg(IDD_SMALL, &label);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(owner.IsWindowEnabled());
    CRect ownerRect;
    owner.GetWindowRect(&ownerRect);
    EXPECT_NEAR(dialogRect.CenterPoint().x, ownerRect.CenterPoint().x, 1);
    EXPECT_NEAR(dialogRect.CenterPoint().y, ownerRect.CenterPoint().y, 1);

    // Nobody at the desk: the dialog is cancelled. A missing template fails at once.
    desk::SetDialogHandler(nullptr);
    CDialog undriven(IDD_SMALL, &owner);
    EXPECT_EQ(undriven.DoModal(), IDCANCEL);
    CDialog missing(IDD_MISSING, &owner);
    EXPECT_EQ(missing.DoModal(), -1);
    // EndDialog during the initialisation ends it with that result.
    CEndingDialog ending;
    EXPECT_EQ(ending.DoModal(), 7);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(desk::Dialogs().size(), 2u);
}

class CCountingDialog : public CDialog {
  public:
    CCountingDialog() : CDialog(IDD_SMALL) {}
    int inits = 0;
    BOOL OnInitDialog() override {
        ++inits;
        return CDialog::OnInitDialog();
    }
    void PostNcDestroy() override { ++destroyed; }
    int destroyed = 0;

  protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountingDialog, CDialog)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

TEST_F(Dialogs, ModelessDialogIsCreatedAndDestroyedThroughItsObject) {
    CCountingDialog dlg;
    // A class without run-time information of its own reports its base's.
    EXPECT_STREQ(dlg.GetRuntimeClass()->m_lpszClassName, "CDialog");
    EXPECT_TRUE(dlg.IsKindOf(RUNTIME_CLASS(CWnd)));
    ASSERT_TRUE(dlg.Create(IDD_SMALL));
    EXPECT_EQ(dlg.inits, 1);
    EXPECT_EQ(CWnd::FromHandle(dlg.m_hWnd), &dlg);
    EXPECT_EQ(dlg.GetDefID(), static_cast<DWORD>(MAKELONG(IDOK, DC_HASDEFID)));
    CRect units(0, 0, 4, 8);
    dlg.MapDialogRect(&units);
    EXPECT_GT(units.Width(), 0);
    // The help command opens the dialog's help context in the application's help file.
    CWinApp app("Help Test");
    dlg.SendMessage(WM_COMMAND, ID_HELP);
    ASSERT_EQ(desk::HelpRequests().size(), 1u);
    EXPECT_EQ(desk::HelpRequests()[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(desk::HelpRequests()[0].data, HID_BASE_RESOURCE + IDD_SMALL);
    EXPECT_EQ(desk::HelpRequests()[0].file, app.m_pszHelpFilePath);
    const HWND hwnd = dlg.m_hWnd;
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.destroyed, 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

// An application that gives its dialogs their colours.
class CColouredApp : public CWinApp {
  public:
    CColouredApp() : CWinApp("Colours") {}
    void Colour(COLORREF back, COLORREF text) { SetDialogBkColor(back, text); }
};

// The colours a WM_CTLCOLOR* message of this kind leaves in a context, and its brush's colour.
struct CtlColors {
    COLORREF back, text, brush;
};
CtlColors AskColors(CDialog& dlg, UINT message, int id) {
    CClientDC dc(&dlg);
    const HWND control = id ? ::GetDlgItem(dlg.m_hWnd, id) : dlg.m_hWnd;
    const auto brush = reinterpret_cast<HBRUSH>(dlg.SendMessage(
        message, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(control)));
    LOGBRUSH logBrush{};
    ::GetObjectA(brush, sizeof logBrush, &logBrush);
    return {dc.GetBkColor(), dc.GetTextColor(), logBrush.lbColor};
}

TEST_F(Dialogs, ApplicationDialogColoursPaintDialogsStaticsAndButtonsOnly) {
    CCountingDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_OPTIONS));
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), teal = RGB(0, 128, 128);
    EXPECT_EQ(AskColors(dlg, WM_CTLCOLORDLG, 0).brush, face);
    {
        CColouredApp app;
        app.Colour(RGB(255, 0, 0), RGB(0, 0, 255));
        app.Colour(teal, RGB(255, 255, 0)); // the later call wins
        for (const auto& [message, id] :
             {std::pair{WM_CTLCOLORDLG, 0}, std::pair{WM_CTLCOLORSTATIC, IDC_LOCKED},
              std::pair{WM_CTLCOLORBTN, IDC_APPLY}}) {
            const CtlColors c = AskColors(dlg, message, id);
            EXPECT_EQ(c.brush, teal) << message;
            EXPECT_EQ(c.back, teal) << message;
            EXPECT_EQ(c.text, RGB(255, 255, 0)) << message;
        }
        // Edits and lists keep the window colours.
        EXPECT_EQ(AskColors(dlg, WM_CTLCOLOREDIT, IDC_NAME).brush, ::GetSysColor(COLOR_WINDOW));
        EXPECT_EQ(AskColors(dlg, WM_CTLCOLORLISTBOX, IDC_NAME).brush, ::GetSysColor(COLOR_WINDOW));
        // The dialog's own background is painted with it.
        dlg.ShowWindow(SW_SHOW);
        dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        CClientDC dc(&dlg);
        CRect client;
        dlg.GetClientRect(&client);
        EXPECT_EQ(dc.GetPixel(client.right - 2, client.bottom - 2), teal);
    }
    // The colours end with the application that set them.
    EXPECT_EQ(AskColors(dlg, WM_CTLCOLORDLG, 0).brush, face);
    EXPECT_TRUE(dlg.DestroyWindow());
}

} // namespace
