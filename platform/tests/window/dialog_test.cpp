// Dialogs from templates, the modal loop driven through the desk, the dialog manager's keys.
#include <functional>
#include <string>
#include <vector>

#include "platform/win/gdi.h"
#include "platform/win/gdi_surface.h"
#include "test_ids.h"
#include "test_windows.h"

namespace {

using namespace wintest;

HINSTANCE Self() {
    return GetModuleHandleA(nullptr);
}

// What the dialog procedure of these tests saw.
struct Seen {
    std::vector<int> commands; // WM_COMMAND ids
    std::string name;          // IDC_NAME's text at IDOK
    int initialised = 0;
};
Seen* g_seen = nullptr;
bool g_ignoreCancel = false;

INT_PTR CALLBACK TestDialogProc(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        if (g_seen) ++g_seen->initialised;
        if (HWND edit = GetDlgItem(dlg, IDC_NAME)) SendMessageA(edit, kSetLimit, 5, 0);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (g_seen) g_seen->commands.push_back(id);
        if (id == IDOK) {
            if (g_seen) g_seen->name = desk::TextOf(GetDlgItem(dlg, IDC_NAME));
            EndDialog(dlg, IDOK);
        } else if (id == IDCANCEL && !g_ignoreCancel) {
            EndDialog(dlg, IDCANCEL);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

class Dialogs : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        seen = {};
        g_seen = &seen;
        g_ignoreCancel = false;
    }
    void TearDown() override {
        g_seen = nullptr;
        WindowTest::TearDown();
    }
    Seen seen;
};

TEST_F(Dialogs, AModalDialogIsDrivenThroughTheDesk) {
    const HWND owner = MakeLogger(WS_OVERLAPPED | WS_VISIBLE, 50, 50, 400, 300);
    bool ownerDisabled = false;
    HWND dialog = nullptr;
    desk::SetDialogHandler([&](const desk::DialogEvent& e) {
        dialog = e.hwnd;
        EXPECT_EQ(e.templateId, IDD_LOGIN);
        EXPECT_EQ(e.caption, "Log In");
        EXPECT_TRUE(IsWindowVisible(e.hwnd));
        ownerDisabled = !IsWindowEnabled(owner);
        // The first tab stop has the focus; typing is cut at the edit's limit of 5.
        const HWND edit = desk::FindControl(e.hwnd, IDC_NAME);
        EXPECT_EQ(GetFocus(), edit);
        EXPECT_TRUE(desk::Type(edit, "abcdefg"));
        EXPECT_EQ(desk::TextOf(edit), "abcde");
        EXPECT_EQ(desk::BeepCount(), 2);
        // Typing again replaces the text, which the focus selected.
        desk::Type(edit, "xy");
        EXPECT_TRUE(desk::Click(desk::FindControl(e.hwnd, IDOK)));
    });
    EXPECT_EQ(DialogBoxParamA(Self(), MAKEINTRESOURCE(IDD_LOGIN), owner, TestDialogProc, 0), IDOK);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(seen.name, "xy");
    EXPECT_EQ(seen.commands, std::vector<int>{IDOK});
    ASSERT_EQ(desk::Dialogs().size(), 1u);
    EXPECT_TRUE(desk::Dialogs()[0].driven);
    EXPECT_EQ(desk::Dialogs()[0].result, IDOK);
}

TEST_F(Dialogs, ADialogNobodyDrivesIsCancelled) {
    EXPECT_EQ(DialogBoxParamA(Self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, TestDialogProc, 0),
              IDCANCEL);
    EXPECT_EQ(seen.commands, std::vector<int>{IDCANCEL});
    // Also when the dialog ignores Cancel, or when its handler leaves it open with nothing
    // more to happen.
    g_ignoreCancel = true;
    EXPECT_EQ(DialogBoxParamA(Self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, TestDialogProc, 0),
              IDCANCEL);
    g_ignoreCancel = false;
    desk::SetDialogHandler([](const desk::DialogEvent&) {});
    EXPECT_EQ(DialogBoxParamA(Self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, TestDialogProc, 0),
              IDCANCEL);
    ASSERT_EQ(desk::Dialogs().size(), 3u);
    EXPECT_FALSE(desk::Dialogs()[0].driven);
    EXPECT_TRUE(desk::Dialogs()[2].driven);
}

TEST_F(Dialogs, ATimerKeepsAnOpenDialogGoingUntilTheDeskEndsIt) {
    static int ticks;
    ticks = 0;
    auto proc = [](HWND dlg, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) SetTimer(dlg, 867, 300, nullptr);
        if (message == WM_TIMER) ++ticks;
        if (message == WM_COMMAND) EndDialog(dlg, 55);
        return message == WM_INITDIALOG;
    };
    desk::SetDialogHandler([](const desk::DialogEvent&) {}); // looks, does nothing
    desk::SetIdleHandler([] {
        if (ticks < 3) return false;
        const desk::DialogRecord& open = desk::Dialogs().back();
        desk::PressKey(VK_RETURN);
        return !open.closed;
    });
    const DWORD start = GetTickCount();
    EXPECT_EQ(DialogBoxParamA(Self(), MAKEINTRESOURCE(IDD_PLAIN), nullptr, proc, 0), 55);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(GetTickCount() - start, 900u);
}

TEST_F(Dialogs, EnterEscapeAndTheDefaultButton) {
    desk::QueueDialogHandler([](const desk::DialogEvent& e) {
        const HWND ok = desk::FindControl(e.hwnd, IDOK);
        const HWND apply = desk::FindControl(e.hwnd, IDC_APPLY);
        desk::PressKey(VK_RETURN); // from the edit: the default button
        // On another push button, Enter presses that one, and it looks like the default.
        SendMessageA(e.hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(apply), TRUE);
        EXPECT_EQ(GetWindowLongPtrA(apply, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
        EXPECT_EQ(GetWindowLongPtrA(ok, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
        desk::PressKey(VK_RETURN);
        // Back in the edit, OK is the default again; a disabled default beeps instead.
        desk::Type(desk::FindControl(e.hwnd, IDC_NAME), "");
        EXPECT_EQ(GetWindowLongPtrA(ok, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
        EXPECT_EQ(SendMessageA(e.hwnd, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
        EnableWindow(ok, FALSE);
        desk::PressKey(VK_RETURN);
        EXPECT_EQ(desk::BeepCount(), 1);
        SendMessageA(e.hwnd, DM_SETDEFID, IDC_APPLY, 0);
        desk::PressKey(VK_RETURN);
        desk::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(DialogBoxParamA(Self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, TestDialogProc, 0),
              IDCANCEL);
    // The dialog goes on until the handler is done; the last EndDialog gives the result.
    EXPECT_EQ(seen.commands, (std::vector<int>{IDOK, IDC_APPLY, IDC_APPLY, IDCANCEL}));
}

TEST_F(Dialogs, TabAndArrowsFollowTabStopsAndGroups) {
    const HWND dlg =
        CreateDialogParamA(Self(), MAKEINTRESOURCE(IDD_TABS), nullptr, TestDialogProc, 0);
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    auto item = [&](int id) { return GetDlgItem(dlg, id); };
    EXPECT_EQ(GetFocus(), item(IDC_FIRST));
    // Tab skips the label (no tab stop), the disabled and the hidden edit, and enters the
    // group of radio buttons at the checked one.
    CheckDlgButton(dlg, IDC_RADIO3, BST_CHECKED);
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        desk::PressKey(VK_TAB);
        order.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(order, (std::vector<int>{IDC_RADIO3, IDOK, IDC_FIRST}));
    desk::PressKey(VK_TAB, desk::kShift);
    EXPECT_EQ(GetFocus(), item(IDOK));
    EXPECT_EQ(GetNextDlgTabItem(dlg, item(IDC_FIRST), TRUE), item(IDOK));

    // Arrows move within the group, over the disabled button, around the ends; an auto radio
    // button is checked as the focus reaches it.
    SetFocus(item(IDC_RADIO1));
    desk::PressKey(VK_DOWN);
    EXPECT_EQ(GetFocus(), item(IDC_RADIO3));
    desk::PressKey(VK_DOWN);
    EXPECT_EQ(GetFocus(), item(IDC_RADIO1));
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO1), BST_CHECKED);
    desk::PressKey(VK_UP);
    EXPECT_EQ(GetFocus(), item(IDC_RADIO3));
    EXPECT_EQ(GetNextDlgGroupItem(dlg, item(IDOK), FALSE), item(IDOK)); // a group of its own
    DestroyWindow(dlg);
}

TEST_F(Dialogs, MnemonicsReachTheirControls) {
    desk::QueueDialogHandler([](const desk::DialogEvent& e) {
        SetFocus(desk::FindControl(e.hwnd, IDOK));
        desk::PressKey('N', desk::kAlt); // the label's mnemonic: the edit after it
        EXPECT_EQ(GetFocus(), desk::FindControl(e.hwnd, IDC_NAME));
        desk::PressKey('A', desk::kAlt); // a button's mnemonic clicks it
        desk::Close(e.hwnd);             // the close button of the caption: Cancel
    });
    EXPECT_EQ(DialogBoxParamA(Self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, TestDialogProc, 0),
              IDCANCEL);
    EXPECT_EQ(seen.commands, (std::vector<int>{IDC_APPLY, IDCANCEL}));
}

TEST_F(Dialogs, TemplatesAreLaidOutInDialogUnitsOfTheirFont) {
    const HWND owner = MakeLogger(WS_POPUP | WS_VISIBLE, 100, 80, 400, 300);
    const HWND dlg =
        CreateDialogParamA(Self(), MAKEINTRESOURCE(IDD_CLASSIC), owner, TestDialogProc, 0);
    ASSERT_NE(dlg, nullptr);
    const SIZE units = platform::gdi::DialogBaseUnits("MS Sans Serif", 8, FW_NORMAL, false);
    auto px = [&](int v) { return (v * units.cx + 2) / 4; };
    auto py = [&](int v) { return (v * units.cy + 4) / 8; };
    RECT r{7, 9, 7 + 50, 9 + 14};
    ASSERT_TRUE(MapDialogRect(dlg, &r));
    EXPECT_EQ(r.left, px(7));
    EXPECT_EQ(r.bottom, py(23));
    const HWND box = GetDlgItem(dlg, IDC_BOX);
    RECT boxRect, client;
    GetWindowRect(box, &boxRect);
    POINT o{0, 0};
    ClientToScreen(dlg, &o);
    EXPECT_EQ(boxRect.left - o.x, px(7));
    EXPECT_EQ(boxRect.top - o.y, py(9));
    EXPECT_EQ(boxRect.right - boxRect.left, px(50));
    GetClientRect(dlg, &client);
    EXPECT_EQ(client.right, px(120));
    EXPECT_EQ(client.bottom, py(60));
    // Placed relative to the owner's client area; the same font went to the control.
    EXPECT_EQ(o.x, 100 + px(20));
    EXPECT_EQ(o.y, 80 + py(30));
    EXPECT_NE(SendMessageA(dlg, WM_GETFONT, 0, 0), 0);
    EXPECT_EQ(GetDlgCtrlID(box), IDC_BOX);
    EXPECT_EQ(seen.initialised, 1);
    DestroyWindow(dlg);
}

TEST_F(Dialogs, BadTemplatesAndMissingClassesFailCleanly) {
    EXPECT_EQ(DialogBoxParamA(Self(), MAKEINTRESOURCE(IDD_NOCLASS), nullptr, TestDialogProc, 0),
              -1);
    EXPECT_EQ(DialogBoxParamA(Self(), MAKEINTRESOURCE(IDD_DAMAGED), nullptr, TestDialogProc, 0),
              -1);
    EXPECT_EQ(DialogBoxParamA(Self(), MAKEINTRESOURCE(999), nullptr, TestDialogProc, 0), -1);
    EXPECT_EQ(CreateDialogParamA(Self(), MAKEINTRESOURCE(IDD_NOCLASS), nullptr, TestDialogProc, 0),
              nullptr);
    EXPECT_EQ(seen.initialised, 0);
    EXPECT_TRUE(desk::Dialogs().empty());
    EXPECT_EQ(GetTopWindow(nullptr), nullptr); // nothing left behind
}

TEST_F(Dialogs, ItemTextAndNumbers) {
    const HWND dlg =
        CreateDialogParamA(Self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, TestDialogProc, 0);
    ASSERT_NE(dlg, nullptr);
    struct Case {
        const char* text;
        BOOL isSigned;
        BOOL ok;
        UINT value;
    };
    const Case cases[] = {
        {"  42", FALSE, TRUE, 42},
        {"42  ", TRUE, TRUE, 42},
        {"-5", TRUE, TRUE, static_cast<UINT>(-5)},
        {"-5", FALSE, FALSE, 0},
        {"12a", TRUE, FALSE, 0},
        {"", TRUE, FALSE, 0},
        {"4294967295", FALSE, TRUE, 4294967295u},
        {"4294967296", FALSE, FALSE, 0},
        {"2147483648", TRUE, FALSE, 0},
        {"-2147483648", TRUE, TRUE, 0x80000000u},
    };
    for (const Case& c : cases) {
        SetDlgItemTextA(dlg, IDC_NAME, c.text);
        BOOL ok = -1;
        EXPECT_EQ(GetDlgItemInt(dlg, IDC_NAME, &ok, c.isSigned), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    SetDlgItemInt(dlg, IDC_NAME, static_cast<UINT>(-17), TRUE);
    char text[16];
    EXPECT_EQ(GetDlgItemTextA(dlg, IDC_NAME, text, sizeof text), 3u);
    EXPECT_STREQ(text, "-17");
    EXPECT_EQ(GetDlgItemTextA(dlg, 4242, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
    DestroyWindow(dlg);
}

TEST_F(Dialogs, NestedModalDialogs) {
    // The outer dialog opens the inner one on Apply; each is driven by its own queued handler.
    static HWND outer;
    auto outerProc = [](HWND dlg, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) return TRUE;
        if (message == WM_COMMAND && LOWORD(wParam) == IDC_APPLY) {
            const INT_PTR inner = DialogBoxParamA(
                GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDD_PLAIN), dlg, TestDialogProc, 0);
            EndDialog(dlg, 100 + inner);
            return TRUE;
        }
        return FALSE;
    };
    desk::QueueDialogHandler([](const desk::DialogEvent& e) {
        outer = e.hwnd;
        desk::Click(desk::FindControl(e.hwnd, IDC_APPLY));
    });
    desk::QueueDialogHandler([](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateId, IDD_PLAIN);
        EXPECT_FALSE(IsWindowEnabled(outer)); // the owner waits for it
        desk::PressKey(VK_RETURN);
    });
    EXPECT_EQ(DialogBoxParamA(Self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, outerProc, 0), 101);
    ASSERT_EQ(desk::Dialogs().size(), 2u);
    EXPECT_EQ(desk::Dialogs()[1].result, IDOK);
}

// A dialog that opens a modal dialog over itself gets the focus back where it was: on the push
// button that opened it, however the modal dialog was opened (by DialogBox, or as the class
// library opens one, its owner disabled first) and however it ends. Without a control to go back
// to, the focus goes to the first tab stop, and in a group of radio buttons to the checked one.
bool g_disableOwnerFirst = false;

TEST_F(Dialogs, TheFocusComesBackToTheButtonThatOpenedAModalDialog) {
    auto opener = [](HWND dlg, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) return TRUE;
        if (message == WM_COMMAND && LOWORD(wParam) == IDC_APPLY) {
            if (g_disableOwnerFirst) EnableWindow(dlg, FALSE);
            DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDD_PLAIN), dlg,
                            TestDialogProc, 0);
            if (g_disableOwnerFirst) {
                EnableWindow(dlg, TRUE);
                SetActiveWindow(dlg);
            }
            return TRUE;
        }
        return FALSE;
    };
    const struct {
        const char* how;
        bool disableOwnerFirst;
        std::function<void(HWND)> end;
    } cases[] = {
        {"Return", false, [](HWND) { desk::PressKey(VK_RETURN); }},
        {"Escape", false, [](HWND) { desk::PressKey(VK_ESCAPE); }},
        {"close box", false, [](HWND inner) { desk::Close(inner); }},
        {"owner disabled first, Return", true, [](HWND) { desk::PressKey(VK_RETURN); }},
        {"owner disabled first, Escape", true, [](HWND) { desk::PressKey(VK_ESCAPE); }},
    };
    const HWND dlg = CreateDialogParamA(Self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, opener, 0);
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    const HWND apply = GetDlgItem(dlg, IDC_APPLY);
    const HWND other = MakeLogger(WS_POPUP | WS_VISIBLE, 500, 0, 50, 50);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        g_disableOwnerFirst = c.disableOwnerFirst;
        // The dialog was last left with the focus in the edit.
        SendMessageA(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, IDC_NAME)), TRUE);
        SetActiveWindow(other);
        SetActiveWindow(dlg);
        ASSERT_EQ(GetFocus(), GetDlgItem(dlg, IDC_NAME));
        desk::QueueDialogHandler([&](const desk::DialogEvent& inner) {
            EXPECT_EQ(inner.templateId, IDD_PLAIN);
            EXPECT_NE(GetFocus(), apply);
            c.end(inner.hwnd);
        });
        SendMessageA(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(apply), TRUE);
        desk::PressKey(VK_RETURN);
        EXPECT_EQ(GetActiveWindow(), dlg);
        EXPECT_EQ(GetFocus(), apply);
        // A second Return opens it again from there.
        desk::QueueDialogHandler([](const desk::DialogEvent&) { desk::PressKey(VK_ESCAPE); });
        const size_t opened = desk::Dialogs().size();
        desk::PressKey(VK_RETURN);
        EXPECT_EQ(desk::Dialogs().size(), opened + 1);
        EXPECT_EQ(GetFocus(), apply);
    }
    g_disableOwnerFirst = false;
    DestroyWindow(dlg);

    // No control had the focus: the checked radio button of the first group gets it.
    auto quiet = [](HWND d, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) CheckRadioButton(d, IDC_RADIO1, IDC_RADIO3, IDC_RADIO2);
        return FALSE; // no focus set
    };
    const HWND radios = CreateDialogParamA(Self(), MAKEINTRESOURCE(IDD_RADIOS), nullptr, quiet, 0);
    ASSERT_NE(radios, nullptr);
    ShowWindow(radios, SW_SHOW);
    EXPECT_EQ(GetFocus(), GetDlgItem(radios, IDC_RADIO2));
    DestroyWindow(radios);
}

TEST_F(Dialogs, ADialogFromATemplateInMemory) {
    // DIALOG header, no menu, no class, title "T", font 8 "MS Sans Serif"; one item, aligned to
    // four bytes: a TestButton with id IDOK and title "OK".
    std::vector<WORD> t;
    auto dword = [&](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    auto text = [&](const char* s) {
        for (; *s; ++s)
            t.push_back(static_cast<WORD>(*s));
        t.push_back(0);
    };
    dword(WS_POPUP | WS_CAPTION | DS_SETFONT);
    dword(0);
    t.insert(t.end(), {1, 0, 0, 80, 40, 0, 0});
    text("T");
    t.push_back(8);
    text("MS Sans Serif");
    if (t.size() % 2) t.push_back(0);
    dword(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    dword(0);
    t.insert(t.end(), {10, 10, 50, 14, IDOK});
    text("TestButton");
    text("OK");
    t.push_back(0);
    static_assert(sizeof(DLGTEMPLATE) == 18 && sizeof(DLGITEMTEMPLATE) == 18);
    desk::QueueDialogHandler([](const desk::DialogEvent& e) {
        EXPECT_EQ(e.caption, "T");
        EXPECT_EQ(e.templateId, 0);
        desk::PressKey(VK_RETURN);
    });
    EXPECT_EQ(DialogBoxIndirectParamA(Self(), reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), nullptr,
                                      TestDialogProc, 0),
              IDOK);
}

} // namespace
