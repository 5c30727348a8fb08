// The standard controls in dialogs built from templates, driven through the desk as the user
// drives them; the dialog procedure records what the controls tell their parent.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/desk/desk.h"
#include "platform/win/clock.h"
#include "platform/win/commctrl.h"
#include "platform/win/gdi.h"
#include "platform/win/module.h"
#include "platform/win/window.h"
#include "test_ids.h"

namespace {

struct Event {
    UINT message;
    int id;          // the control
    int code;        // WM_COMMAND and WM_NOTIFY: the notification
    int item;        // the item (WM_NOTIFY: iItem); -1 for none
    ULONG_PTR data;  // item data; WM_COMPAREITEM: the data of the item compared with
    UINT action;     // WM_DRAWITEM
    UINT state;      // WM_DRAWITEM
    int subItem = 0; // WM_NOTIFY: iSubItem
};

std::vector<Event> g_events;

bool operator==(const Event& a, const Event& b) {
    return a.message == b.message && a.id == b.id && a.code == b.code && a.item == b.item &&
           a.data == b.data && a.action == b.action && a.state == b.state;
}

std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << "{msg " << e.message << " id " << e.id << " code " << e.code << " item " << e.item
               << " data " << e.data << " action " << e.action << " state " << e.state << "}";
}

// Owner-drawn items: a list item is as high as 12 pixels and a tenth of its data; a picture
// combo box's field is 16 pixels high and its items 18.
void Measure(MEASUREITEMSTRUCT* mis) {
    if (mis->CtlID == IDC_LIST) mis->itemHeight = 12 + static_cast<UINT>(mis->itemData / 10);
    if (mis->CtlID == IDC_PICTURE) mis->itemHeight = static_cast<int>(mis->itemID) < 0 ? 16 : 18;
}

void Draw(const DRAWITEMSTRUCT* dis) {
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    RECT r = dis->rcItem;
    if (dis->CtlType == ODT_BUTTON) {
        DrawFrameControl(dis->hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (selected ? DFCS_PUSHED : 0));
        RECT swatch{r.left + 4, r.top + 4, r.left + 14, r.bottom - 4};
        FillRect(dis->hDC, &swatch, GetSysColorBrush(COLOR_HIGHLIGHT));
        RECT t{swatch.right + 4, r.top, r.right, r.bottom};
        SetBkMode(dis->hDC, TRANSPARENT);
        DrawTextA(dis->hDC, "Swatch", -1, &t, DT_SINGLELINE | DT_VCENTER);
        if (dis->itemState & ODS_FOCUS) {
            InflateRect(&r, -3, -3);
            DrawFocusRect(dis->hDC, &r);
        }
        return;
    }
    // Every action redraws the item whole, its focus frame included.
    FillRect(dis->hDC, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    char text[64] = "";
    if (dis->CtlID == IDC_LIST)
        std::snprintf(text, sizeof text, "Item %lu", static_cast<unsigned long>(dis->itemData));
    else if (static_cast<int>(dis->itemID) >= 0)
        SendMessageA(dis->hwndItem, CB_GETLBTEXT, dis->itemID, reinterpret_cast<LPARAM>(text));
    else
        std::strcpy(text, "<none>");
    RECT swatch{r.left + 2, r.top + 3, r.left + 12, r.bottom - 3};
    if (dis->CtlID == IDC_PICTURE) FillRect(dis->hDC, &swatch, GetSysColorBrush(COLOR_3DSHADOW));
    RECT t = r;
    t.left += dis->CtlID == IDC_PICTURE ? 16 : 3;
    SetBkMode(dis->hDC, TRANSPARENT);
    SetTextColor(dis->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextA(dis->hDC, text, -1, &t, DT_SINGLELINE | DT_VCENTER);
    if (dis->itemState & ODS_FOCUS) DrawFocusRect(dis->hDC, &r);
}

INT_PTR CALLBACK ControlsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        g_events.push_back({message, 0, 0, -1, 0, 0, 0});
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        g_events.push_back({message, id, HIWORD(wParam), -1, 0, 0, 0});
        if ((id == IDOK || id == IDCANCEL) && HIWORD(wParam) == BN_CLICKED) EndDialog(dialog, id);
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        g_events.push_back({message, static_cast<int>(mis->CtlID), static_cast<int>(mis->CtlType),
                            static_cast<int>(mis->itemID), mis->itemData, 0, 0});
        Measure(mis);
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        g_events.push_back({message, static_cast<int>(dis->CtlID), static_cast<int>(dis->CtlType),
                            static_cast<int>(dis->itemID), dis->itemData, dis->itemAction,
                            dis->itemState});
        Draw(dis);
        return TRUE;
    }
    case WM_COMPAREITEM: {
        const auto* cis = reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam);
        g_events.push_back({message, static_cast<int>(cis->CtlID), static_cast<int>(cis->itemID1),
                            static_cast<int>(cis->itemID2), cis->itemData2, 0,
                            static_cast<UINT>(cis->itemData1)});
        return cis->itemData1 < cis->itemData2 ? -1 : cis->itemData1 > cis->itemData2 ? 1 : 0;
    }
    case WM_HSCROLL:
        g_events.push_back(
            {message, GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), LOWORD(wParam), -1, 0, 0, 0});
        return TRUE;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
        // The owner of the keyboard list: Down is left to the list, End is swallowed, F2 goes to
        // line 3, a letter to its place in the alphabet.
        const int key = LOWORD(wParam);
        g_events.push_back(
            {message, GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), key, HIWORD(wParam), 0, 0, 0});
        if (message == WM_CHARTOITEM) return key >= 'b' && key <= 'e' ? key - 'a' : -2;
        return key == VK_END ? -2 : key == VK_F2 ? 3 : -1;
    }
    case WM_DELETEITEM: {
        const auto* dis = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
        g_events.push_back({message, static_cast<int>(dis->CtlID), static_cast<int>(dis->CtlType),
                            static_cast<int>(dis->itemID), dis->itemData, 0, 0});
        return TRUE;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        Event e{message, static_cast<int>(header->idFrom), static_cast<int>(header->code), -1, 0, 0,
                0};
        // The list view's notifications with an item (NMLISTVIEW, NMITEMACTIVATE).
        const UINT code = header->code;
        if (code == NM_CLICK || code == NM_DBLCLK || code == NM_RCLICK ||
            (code <= LVN_ITEMCHANGING && code >= LVN_ITEMACTIVATE)) {
            const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
            e.item = nm->iItem;
            e.subItem = nm->iSubItem;
        }
        g_events.push_back(e);
        return FALSE;
    }
    default:
        return FALSE;
    }
}

HINSTANCE Self() {
    return GetModuleHandleA(nullptr);
}

class Controls : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        platform::clock::Pin(1'000'000'000'000);
        g_events.clear();
        dialog =
            CreateDialogParamA(Self(), MAKEINTRESOURCE(IDD_CONTROLS), nullptr, ControlsProc, 0);
        ASSERT_NE(dialog, nullptr);
        desk::Pump();
    }
    void TearDown() override {
        if (IsWindow(dialog)) DestroyWindow(dialog);
        desk::Pump();
        g_events.clear();
        desk::Reset();
        desk::SetQuiet(false);
        platform::clock::Unpin();
    }

    HWND Item(int id) const { return GetDlgItem(dialog, id); }
    LRESULT Send(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
    }
    static LPARAM Text(const char* text) { return reinterpret_cast<LPARAM>(text); }

    // The recorded events of one kind (and control, and notification code when given).
    static std::vector<Event> Of(UINT message, int id, int code = -1) {
        std::vector<Event> out;
        for (const Event& e : g_events)
            if (e.message == message && e.id == id && (code == -1 || e.code == code))
                out.push_back(e);
        return out;
    }
    static int Count(UINT message, int id, int code) {
        return static_cast<int>(Of(message, id, code).size());
    }
    // WM_COMMAND notification codes (or WM_NOTIFY codes) from one control, in order.
    static std::vector<int> Codes(UINT message, int id) {
        std::vector<int> out;
        for (const Event& e : Of(message, id))
            out.push_back(e.code);
        return out;
    }

    static void SetClipboardText(const char* text) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(const_cast<char*>(text)));
        CloseClipboard();
    }

    // A click with a key held down.
    static void ClickWith(UINT key, HWND list, int line) {
        platform::PostKey(key, true);
        desk::Pump();
        EXPECT_TRUE(desk::SelectLine(list, line));
        platform::PostKey(key, false);
        desk::Pump();
    }

    HWND dialog = nullptr;
};

TEST_F(Controls, ControlsAnswerTheDialogManagerAsWindowsDoes) {
    struct Case {
        int id;
        LRESULT code;
    };
    const Case cases[] = {
        {IDC_LABEL, DLGC_STATIC},
        {IDC_GROUP, DLGC_STATIC},
        {IDC_RULE, DLGC_STATIC},
        {IDC_NAME, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
        {IDC_NOTES, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS},
        {IDC_SMALL, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {IDC_BOLD, DLGC_BUTTON},
        {IDOK, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {IDCANCEL, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {IDC_LIST, DLGC_WANTARROWS | DLGC_WANTCHARS},
        {IDC_COMBO, DLGC_WANTARROWS | DLGC_WANTCHARS},
        {IDC_GRID, DLGC_WANTARROWS | DLGC_WANTCHARS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Send(c.id, WM_GETDLGCODE), c.code) << "control " << c.id;
    // Tab leaves a multi-line edit; Enter stays in it only with ES_WANTRETURN.
    MSG tab{Item(IDC_NOTES), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_FALSE(Send(IDC_NOTES, WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&tab)) &
                 DLGC_WANTALLKEYS);
    MSG enter{Item(IDC_NOTES), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_TRUE(Send(IDC_NOTES, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) &
                DLGC_WANTALLKEYS);
    // A label and a group box let the mouse through to what lies below them.
    RECT r;
    GetWindowRect(Item(IDC_LABEL), &r);
    EXPECT_EQ(SendMessageA(Item(IDC_LABEL), WM_NCHITTEST, 0, MAKELPARAM(r.left + 1, r.top + 1)),
              HTTRANSPARENT);
    GetWindowRect(Item(IDC_GROUP), &r);
    EXPECT_EQ(SendMessageA(Item(IDC_GROUP), WM_NCHITTEST, 0, MAKELPARAM(r.left + 1, r.top + 1)),
              HTTRANSPARENT);
}

TEST_F(Controls, TypingAndPastingStopAtTheLimitButSettingTheTextDoesNot) {
    const HWND name = Item(IDC_NAME);
    Send(IDC_NAME, EM_LIMITTEXT, 5);
    g_events.clear();
    ASSERT_TRUE(desk::Type(name, "abcdefg"));
    EXPECT_EQ(desk::TextOf(name), "abcde");
    EXPECT_EQ(Count(WM_COMMAND, IDC_NAME, EN_UPDATE), 5);
    EXPECT_EQ(Count(WM_COMMAND, IDC_NAME, EN_CHANGE), 5);
    EXPECT_EQ(Count(WM_COMMAND, IDC_NAME, EN_MAXTEXT), 2);
    EXPECT_TRUE(Send(IDC_NAME, EM_GETMODIFY));

    // Shift+Left selects, typing replaces the selection, Backspace takes the character before.
    desk::PressKey(VK_LEFT, desk::kShift);
    desk::PressKey(VK_LEFT, desk::kShift);
    DWORD start = 0, end = 0;
    Send(IDC_NAME, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(end, 5u);
    desk::TypeChars("X");
    desk::PressKey(VK_HOME);
    desk::PressKey(VK_DELETE);
    desk::PressKey(VK_END);
    desk::PressKey(VK_BACK);
    EXPECT_EQ(desk::TextOf(name), "bc");

    // Ctrl+V pastes no more than the limit leaves room for.
    SetClipboardText("12345678");
    g_events.clear();
    desk::PressKey('V', desk::kControl);
    EXPECT_EQ(desk::TextOf(name), "bc123");
    EXPECT_EQ(Count(WM_COMMAND, IDC_NAME, EN_MAXTEXT), 1);
    EXPECT_EQ(Count(WM_COMMAND, IDC_NAME, EN_CHANGE), 1);

    // The program's text is not limited; it is a change too, and clears the modified flag.
    g_events.clear();
    EXPECT_TRUE(SetWindowTextA(name, "0123456789"));
    EXPECT_EQ(desk::TextOf(name), "0123456789");
    EXPECT_EQ(Count(WM_COMMAND, IDC_NAME, EN_CHANGE), 1);
    EXPECT_EQ(Count(WM_COMMAND, IDC_NAME, EN_MAXTEXT), 0);
    EXPECT_FALSE(Send(IDC_NAME, EM_GETMODIFY));
    // Undo brings back what the last edit replaced.
    ASSERT_TRUE(desk::Type(name, "z"));
    EXPECT_EQ(desk::TextOf(name), "z");
    Send(IDC_NAME, EM_UNDO);
    EXPECT_EQ(desk::TextOf(name), "0123456789");
}

TEST_F(Controls, MultiLineEditsBreakAndWrapLinesAndPasswordsStayHidden) {
    const HWND notes = Item(IDC_NOTES);
    ASSERT_TRUE(desk::Type(notes, "one"));
    desk::PressKey(VK_RETURN); // ES_WANTRETURN: a line break, not the default button
    desk::TypeChars("two");
    EXPECT_EQ(desk::TextOf(notes), "one\r\ntwo");
    EXPECT_EQ(Count(WM_COMMAND, IDOK, BN_CLICKED), 0);
    EXPECT_EQ(Send(IDC_NOTES, EM_GETLINECOUNT), 2);
    EXPECT_EQ(Send(IDC_NOTES, EM_LINEINDEX, 1), 5);
    EXPECT_EQ(Send(IDC_NOTES, EM_LINEFROMCHAR, 6), 1);
    char line[16] = {};
    *reinterpret_cast<WORD*>(line) = sizeof line;
    ASSERT_EQ(Send(IDC_NOTES, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 3);
    EXPECT_EQ(std::string(line, 3), "two");
    // Up goes back to the first line, End to its end.
    desk::PressKey(VK_UP);
    desk::PressKey(VK_END);
    DWORD caret = 0;
    Send(IDC_NOTES, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    EXPECT_EQ(caret, 3u);

    // A long line wraps after a blank, within the control's width.
    const std::string words = "alpha beta gamma delta epsilon zeta eta theta";
    SetWindowTextA(notes, words.c_str());
    const LRESULT lines = Send(IDC_NOTES, EM_GETLINECOUNT);
    EXPECT_GT(lines, 1);
    for (LRESULT i = 1; i < lines; ++i) {
        const LRESULT at = Send(IDC_NOTES, EM_LINEINDEX, i);
        ASSERT_GT(at, 0);
        EXPECT_EQ(words[at - 1], ' ') << "line " << i;
    }

    // A password edit keeps the text but shows and gives away none of it.
    const HWND secret = Item(IDC_SECRET);
    ASSERT_TRUE(desk::Type(secret, "hunter2"));
    EXPECT_EQ(desk::TextOf(secret), "hunter2");
    EXPECT_EQ(Send(IDC_SECRET, EM_GETPASSWORDCHAR), '*');
    SetClipboardText("before");
    Send(IDC_SECRET, EM_SETSEL, 0, -1);
    Send(IDC_SECRET, WM_COPY);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_STREQ(static_cast<const char*>(GetClipboardData(CF_TEXT)), "before");
    CloseClipboard();
}

TEST_F(Controls, AutomaticRadioButtonsKeepOneCheckedInTheirGroup) {
    const HWND small = Item(IDC_SMALL), medium = Item(IDC_MEDIUM), large = Item(IDC_LARGE);
    auto checks = [&] {
        return std::vector<LRESULT>{SendMessageA(small, BM_GETCHECK, 0, 0),
                                    SendMessageA(medium, BM_GETCHECK, 0, 0),
                                    SendMessageA(large, BM_GETCHECK, 0, 0)};
    };
    CheckRadioButton(dialog, IDC_SMALL, IDC_LARGE, IDC_SMALL);
    Send(IDC_BOLD, BM_SETCHECK, BST_CHECKED);
    g_events.clear();
    ASSERT_TRUE(desk::Click(medium));
    EXPECT_EQ(checks(), (std::vector<LRESULT>{BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED}));
    EXPECT_EQ(Count(WM_COMMAND, IDC_MEDIUM, BN_CLICKED), 1);
    EXPECT_EQ(GetFocus(), medium);

    // An arrow key moves to the next button of the group and checks it.
    desk::PressKey(VK_DOWN);
    EXPECT_EQ(GetFocus(), large);
    EXPECT_EQ(checks(), (std::vector<LRESULT>{BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED}));
    EXPECT_EQ(Count(WM_COMMAND, IDC_LARGE, BN_CLICKED), 1);
    // The check box beyond the group is left alone.
    EXPECT_EQ(Send(IDC_BOLD, BM_GETCHECK), BST_CHECKED);

    // Check boxes toggle by click, by the space bar and by their mnemonic.
    ASSERT_TRUE(desk::Click(Item(IDC_BOLD)));
    EXPECT_EQ(Send(IDC_BOLD, BM_GETCHECK), BST_UNCHECKED);
    desk::PressKey(VK_SPACE);
    EXPECT_EQ(Send(IDC_BOLD, BM_GETCHECK), BST_CHECKED);
    desk::PressKey('I', desk::kAlt);
    EXPECT_EQ(GetFocus(), Item(IDC_ITALIC));
    EXPECT_EQ(Send(IDC_ITALIC, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(Count(WM_COMMAND, IDC_BOLD, BN_CLICKED), 2);
    EXPECT_EQ(Count(WM_COMMAND, IDC_ITALIC, BN_CLICKED), 1);
    // A label's mnemonic moves the focus to the control after it.
    desk::PressKey('N', desk::kAlt);
    EXPECT_EQ(GetFocus(), Item(IDC_NAME));
    // A press that leaves the button before its release is no click.
    RECT r;
    GetClientRect(Item(IDC_BOLD), &r);
    const POINT inside{r.right / 2, r.bottom / 2};
    POINT screen = inside;
    ClientToScreen(Item(IDC_BOLD), &screen);
    g_events.clear();
    platform::PostMouse(WM_LBUTTONDOWN, screen, Item(IDC_BOLD));
    desk::Pump();
    EXPECT_TRUE(Send(IDC_BOLD, BM_GETSTATE) & BST_PUSHED);
    platform::PostMouse(WM_MOUSEMOVE, {screen.x + 500, screen.y}, nullptr);
    platform::PostMouse(WM_LBUTTONUP, {screen.x + 500, screen.y}, nullptr);
    desk::Pump();
    EXPECT_FALSE(Send(IDC_BOLD, BM_GETSTATE) & BST_PUSHED);
    EXPECT_EQ(Count(WM_COMMAND, IDC_BOLD, BN_CLICKED), 0);
}

TEST_F(Controls, EditStylesFilterWhatIsTyped) {
    struct Case {
        DWORD style;
        const char* typed;
        const char* shown;
        int beeps;
    };
    const Case cases[] = {
        {ES_UPPERCASE | ES_AUTOHSCROLL, "abC1", "ABC1", 0},
        {ES_LOWERCASE | ES_AUTOHSCROLL, "AbC1", "abc1", 0},
        {ES_NUMBER | ES_AUTOHSCROLL, "1a2b3", "123", 2},
        {ES_READONLY | ES_AUTOHSCROLL, "xy", "", 2},
    };
    const LRESULT font = SendMessageA(dialog, WM_GETFONT, 0, 0);
    for (const Case& c : cases) {
        const HWND edit = CreateWindowExA(
            0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | c.style, 10, 250, 120,
            20, dialog, reinterpret_cast<HMENU>(IDC_FIELD), Self(), nullptr);
        ASSERT_NE(edit, nullptr);
        SendMessageA(edit, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
        const int beeps = desk::BeepCount();
        ASSERT_TRUE(desk::Type(edit, c.typed));
        EXPECT_EQ(desk::TextOf(edit), c.shown) << c.typed;
        EXPECT_EQ(desk::BeepCount() - beeps, c.beeps) << c.typed;
        DestroyWindow(edit);
    }
    // Without ES_AUTOHSCROLL a single-line edit takes no more than it can show.
    const HWND narrow =
        CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 10, 250, 40,
                        20, dialog, reinterpret_cast<HMENU>(IDC_FIELD), Self(), nullptr);
    ASSERT_NE(narrow, nullptr);
    const std::string typed(20, 'w');
    g_events.clear();
    ASSERT_TRUE(desk::Type(narrow, typed));
    const std::string shown = desk::TextOf(narrow);
    EXPECT_GT(shown.size(), 0u);
    EXPECT_LT(shown.size(), typed.size());
    EXPECT_EQ(Count(WM_COMMAND, IDC_FIELD, EN_MAXTEXT),
              static_cast<int>(typed.size() - shown.size()));
    // The program may still set a longer text.
    SetWindowTextA(narrow, typed.c_str());
    EXPECT_EQ(desk::TextOf(narrow), typed);
}

TEST_F(Controls, AnOwnerDrawnButtonIsDrawnByItsOwner) {
    const HWND swatch = Item(IDC_SWATCH);
    g_events.clear();
    InvalidateRect(swatch, nullptr, TRUE);
    desk::Pump();
    EXPECT_EQ(Of(WM_DRAWITEM, IDC_SWATCH),
              (std::vector<Event>{{WM_DRAWITEM, IDC_SWATCH, ODT_BUTTON, 0, 0, ODA_DRAWENTIRE, 0}}));
    // A click: the focus comes, the button goes down and up, and the parent hears of it. Each
    // change is drawn at once.
    g_events.clear();
    ASSERT_TRUE(desk::Click(swatch));
    std::vector<Event> changes;
    for (const Event& e : Of(WM_DRAWITEM, IDC_SWATCH))
        if (e.action != ODA_DRAWENTIRE) changes.push_back(e);
    EXPECT_EQ(changes,
              (std::vector<Event>{
                  {WM_DRAWITEM, IDC_SWATCH, ODT_BUTTON, 0, 0, ODA_FOCUS, ODS_FOCUS},
                  {WM_DRAWITEM, IDC_SWATCH, ODT_BUTTON, 0, 0, ODA_SELECT, ODS_SELECTED | ODS_FOCUS},
                  {WM_DRAWITEM, IDC_SWATCH, ODT_BUTTON, 0, 0, ODA_SELECT, ODS_FOCUS},
              }));
    EXPECT_EQ(Codes(WM_COMMAND, IDC_SWATCH), (std::vector<int>{BN_CLICKED}));
    // It stays owner-drawn while it stands in as the default button.
    EXPECT_EQ(GetWindowLongA(swatch, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_EQ(GetWindowLongA(Item(IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
}

TEST_F(Controls, TheDefaultButtonFollowsTheFocusAndEnterGivesOk) {
    DestroyWindow(dialog);
    HWND entry = nullptr;
    desk::SetDialogHandler([&](const desk::DialogEvent& e) {
        entry = e.hwnd;
        const HWND ok = desk::FindControl(e.hwnd, IDOK);
        const HWND apply = desk::FindControl(e.hwnd, IDC_APPLY);
        const HWND edit = desk::FindControl(e.hwnd, IDC_NAME);
        auto type = [](HWND h) { return GetWindowLongA(h, GWL_STYLE) & BS_TYPEMASK; };
        EXPECT_EQ(GetFocus(), edit);
        EXPECT_EQ(type(ok), BS_DEFPUSHBUTTON);
        SendMessageA(e.hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(apply), TRUE);
        EXPECT_EQ(type(apply), BS_DEFPUSHBUTTON);
        EXPECT_EQ(type(ok), BS_PUSHBUTTON);
        EXPECT_EQ(SendMessageA(ok, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
        desk::PressKey(VK_SPACE); // the focused push button clicks
        EXPECT_EQ(Count(WM_COMMAND, IDC_APPLY, BN_CLICKED), 1);
        EXPECT_TRUE(desk::Type(edit, "x"));
        EXPECT_EQ(type(ok), BS_DEFPUSHBUTTON);
        EXPECT_EQ(type(apply), BS_PUSHBUTTON);
        desk::PressKey(VK_RETURN);
    });
    g_events.clear();
    EXPECT_EQ(DialogBoxParamA(Self(), MAKEINTRESOURCE(IDD_ENTRY), nullptr, ControlsProc, 0), IDOK);
    EXPECT_NE(entry, nullptr);
    EXPECT_EQ(Count(WM_COMMAND, IDOK, BN_CLICKED), 1);
}

TEST_F(Controls, ASortedOwnerDrawnListComparesMeasuresDrawsAndDeletes) {
    const HWND list = Item(IDC_LIST);
    g_events.clear();
    for (LPARAM data : {30, 10, 20})
        Send(IDC_LIST, LB_ADDSTRING, 0, data);
    // The owner places each item (compared with the items present, as a binary search), then
    // measures it where it went.
    const std::vector<Event> expected = {
        {WM_MEASUREITEM, IDC_LIST, ODT_LISTBOX, 0, 30, 0, 0},
        {WM_COMPAREITEM, IDC_LIST, -1, 0, 30, 0, 10},
        {WM_MEASUREITEM, IDC_LIST, ODT_LISTBOX, 0, 10, 0, 0},
        {WM_COMPAREITEM, IDC_LIST, -1, 1, 30, 0, 20},
        {WM_COMPAREITEM, IDC_LIST, -1, 0, 10, 0, 20},
        {WM_MEASUREITEM, IDC_LIST, ODT_LISTBOX, 1, 20, 0, 0},
    };
    EXPECT_EQ(g_events, expected);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Send(IDC_LIST, LB_GETITEMDATA, i), 10 * (i + 1));
        EXPECT_EQ(Send(IDC_LIST, LB_GETITEMHEIGHT, i), 13 + i);
    }
    // Without strings the item data is the text.
    ULONG_PTR text = 0;
    EXPECT_EQ(Send(IDC_LIST, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(&text)), sizeof text);
    EXPECT_EQ(text, 30u);
    RECT r;
    ASSERT_NE(Send(IDC_LIST, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)), LB_ERR);
    EXPECT_EQ(r.top, 13 + 14);
    EXPECT_EQ(r.bottom, 13 + 14 + 15);

    // Painting draws every item whole.
    g_events.clear();
    InvalidateRect(list, nullptr, TRUE);
    desk::Pump();
    std::vector<Event> drawn = Of(WM_DRAWITEM, IDC_LIST);
    ASSERT_EQ(drawn.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(drawn[i].item, i);
        EXPECT_EQ(drawn[i].action, static_cast<UINT>(ODA_DRAWENTIRE));
        EXPECT_EQ(drawn[i].state, 0u);
    }

    // Selecting from code draws the change at once and tells the parent nothing.
    g_events.clear();
    EXPECT_EQ(Send(IDC_LIST, LB_SETCURSEL, 1), 1);
    EXPECT_EQ(g_events, (std::vector<Event>{{WM_DRAWITEM, IDC_LIST, ODT_LISTBOX, 1, 20, ODA_SELECT,
                                             ODS_SELECTED}}));

    // The user's click moves the focus frame and the selection, and the parent hears of it.
    g_events.clear();
    ASSERT_TRUE(desk::SelectLine(list, 2));
    EXPECT_EQ(Send(IDC_LIST, LB_GETCURSEL), 2);
    const UINT both = ODS_SELECTED | ODS_FOCUS;
    EXPECT_EQ(Of(WM_DRAWITEM, IDC_LIST),
              (std::vector<Event>{
                  {WM_DRAWITEM, IDC_LIST, ODT_LISTBOX, 1, 20, ODA_FOCUS, both},         // focus in
                  {WM_DRAWITEM, IDC_LIST, ODT_LISTBOX, 1, 20, ODA_FOCUS, ODS_SELECTED}, // leaves 1
                  {WM_DRAWITEM, IDC_LIST, ODT_LISTBOX, 1, 20, ODA_SELECT, 0},
                  {WM_DRAWITEM, IDC_LIST, ODT_LISTBOX, 2, 30, ODA_SELECT, both},
                  {WM_DRAWITEM, IDC_LIST, ODT_LISTBOX, 2, 30, ODA_FOCUS, both},
              }));
    EXPECT_EQ(Codes(WM_COMMAND, IDC_LIST), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
    ASSERT_TRUE(desk::DoubleClickAt(list, {r.left + 5, (r.top + r.bottom) / 2}));
    EXPECT_EQ(Count(WM_COMMAND, IDC_LIST, LBN_DBLCLK), 1);

    // Items with data are announced as they go.
    g_events.clear();
    EXPECT_EQ(Send(IDC_LIST, LB_DELETESTRING, 0), 2);
    EXPECT_EQ(g_events, (std::vector<Event>{{WM_DELETEITEM, IDC_LIST, ODT_LISTBOX, 0, 10, 0, 0}}));
    EXPECT_EQ(Send(IDC_LIST, LB_GETCURSEL), 1);
    EXPECT_EQ(Send(IDC_LIST, LB_GETSELCOUNT), LB_ERR); // a single-selection list
    g_events.clear();
    DestroyWindow(dialog);
    EXPECT_EQ(Of(WM_DELETEITEM, IDC_LIST),
              (std::vector<Event>{{WM_DELETEITEM, IDC_LIST, ODT_LISTBOX, 0, 20, 0, 0},
                                  {WM_DELETEITEM, IDC_LIST, ODT_LISTBOX, 1, 30, 0, 0}}));
}

TEST_F(Controls, AnOwnerDrawnComboBoxIsMeasuredWhileCreatedAndDrawsItsField) {
    // Before the dialog is initialised: the selection field (item -1), then the fixed items.
    std::vector<Event> beforeInit;
    for (const Event& e : g_events) {
        if (e.message == WM_INITDIALOG) break;
        if (e.message == WM_MEASUREITEM) beforeInit.push_back(e);
    }
    EXPECT_EQ(beforeInit,
              (std::vector<Event>{{WM_MEASUREITEM, IDC_PICTURE, ODT_COMBOBOX, -1, 0, 0, 0},
                                  {WM_MEASUREITEM, IDC_PICTURE, ODT_COMBOBOX, 0, 0, 0, 0}}));
    EXPECT_EQ(Send(IDC_PICTURE, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)), 16);
    EXPECT_EQ(Send(IDC_PICTURE, CB_GETITEMHEIGHT, 0), 18);
    RECT r;
    GetWindowRect(Item(IDC_PICTURE), &r);
    EXPECT_EQ(r.bottom - r.top, 16 + 6); // the field and its frame; the list drops below

    Send(IDC_PICTURE, CB_ADDSTRING, 0, Text("Red"));
    Send(IDC_PICTURE, CB_ADDSTRING, 0, Text("Green"));
    g_events.clear();
    EXPECT_EQ(Send(IDC_PICTURE, CB_SETCURSEL, 1), 1);
    desk::Pump();
    EXPECT_EQ(Count(WM_COMMAND, IDC_PICTURE, CBN_SELCHANGE), 0);
    const std::vector<Event> field = Of(WM_DRAWITEM, IDC_PICTURE);
    ASSERT_FALSE(field.empty());
    EXPECT_EQ(field.back().item, 1);
    EXPECT_EQ(field.back().code, ODT_COMBOBOX);
    EXPECT_TRUE(field.back().state & ODS_COMBOBOXEDIT);
    char text[16] = {};
    EXPECT_EQ(GetWindowTextA(Item(IDC_PICTURE), text, sizeof text), 5);
    EXPECT_STREQ(text, "Green");
}

TEST_F(Controls, ExtendedSelectionFollowsShiftAndCtrlClicks) {
    const HWND multi = Item(IDC_MULTI);
    for (const char* row : {"Row 0\t0", "Row 1\t10", "Row 2\t20", "Row 3\t30", "Row 4\t40"})
        Send(IDC_MULTI, LB_ADDSTRING, 0, Text(row));
    auto selection = [&] {
        INT items[8] = {};
        const LRESULT n = Send(IDC_MULTI, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items));
        return std::vector<int>(items, items + (n > 0 ? n : 0));
    };
    g_events.clear();
    ASSERT_TRUE(desk::SelectLine(multi, 1));
    ClickWith(VK_SHIFT, multi, 3);
    EXPECT_EQ(selection(), (std::vector<int>{1, 2, 3}));
    ClickWith(VK_CONTROL, multi, 2);
    EXPECT_EQ(selection(), (std::vector<int>{1, 3}));
    EXPECT_EQ(Send(IDC_MULTI, LB_GETCARETINDEX), 2);
    EXPECT_EQ(Count(WM_COMMAND, IDC_MULTI, LBN_SELCHANGE), 3);
    // Shift+Down extends from the anchor (the item last Ctrl-clicked).
    desk::PressKey(VK_DOWN, desk::kShift);
    EXPECT_EQ(selection(), (std::vector<int>{2, 3}));
    // From code: silent.
    g_events.clear();
    EXPECT_EQ(Send(IDC_MULTI, LB_SETSEL, TRUE, 0), 0);
    EXPECT_EQ(Send(IDC_MULTI, LB_SETCURSEL, 0), LB_ERR);
    EXPECT_EQ(selection(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(Count(WM_COMMAND, IDC_MULTI, LBN_SELCHANGE), 0);
}

TEST_F(Controls, ListBoxesScrollByTopIndexKeysAndTheScrollBar) {
    const HWND multi = Item(IDC_MULTI);
    char row[16];
    for (int i = 0; i < 20; ++i) {
        std::snprintf(row, sizeof row, "Row %02d", i);
        Send(IDC_MULTI, LB_ADDSTRING, 0, Text(row));
    }
    const int h = static_cast<int>(Send(IDC_MULTI, LB_GETITEMHEIGHT, 0));
    ASSERT_GT(h, 0);
    RECT client;
    GetClientRect(multi, &client);
    EXPECT_EQ(client.bottom % h, 0); // integral height
    const int visible = client.bottom / h;
    ASSERT_GT(visible, 1);

    EXPECT_EQ(Send(IDC_MULTI, LB_SETTOPINDEX, 5), 0);
    EXPECT_EQ(Send(IDC_MULTI, LB_GETTOPINDEX), 5);
    RECT r;
    Send(IDC_MULTI, LB_GETITEMRECT, 7, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.top, 2 * h);
    Send(IDC_MULTI, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.top, -h);
    EXPECT_EQ(Send(IDC_MULTI, LB_ITEMFROMPOINT, 0, MAKELPARAM(2, h + 1)), MAKELRESULT(6, 0));
    EXPECT_EQ(Send(IDC_MULTI, LB_GETITEMRECT, 20, reinterpret_cast<LPARAM>(&r)), LB_ERR);
    // The top index stops where the last item reaches the bottom.
    Send(IDC_MULTI, LB_SETTOPINDEX, 19);
    EXPECT_EQ(Send(IDC_MULTI, LB_GETTOPINDEX), 20 - visible);

    ASSERT_TRUE(desk::SelectLine(multi, 17));
    desk::PressKey(VK_HOME);
    EXPECT_EQ(Send(IDC_MULTI, LB_GETTOPINDEX), 0);
    EXPECT_EQ(Send(IDC_MULTI, LB_GETCARETINDEX), 0);
    desk::PressKey(VK_NEXT);
    EXPECT_EQ(Send(IDC_MULTI, LB_GETCARETINDEX), visible - 1);
    desk::PressKey(VK_END);
    EXPECT_EQ(Send(IDC_MULTI, LB_GETCARETINDEX), 19);
    EXPECT_EQ(Send(IDC_MULTI, LB_GETTOPINDEX), 20 - visible);
    // Scrolled sideways within the horizontal extent.
    Send(IDC_MULTI, LB_SETHORIZONTALEXTENT, 400);
    EXPECT_EQ(Send(IDC_MULTI, LB_GETHORIZONTALEXTENT), 400);
    Send(IDC_MULTI, WM_HSCROLL, SB_RIGHT);
    Send(IDC_MULTI, LB_GETITEMRECT, 19, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, client.right - 400);
    EXPECT_EQ(r.right, client.right);
    Send(IDC_MULTI, WM_HSCROLL, SB_LEFT);
    // The arrows of the scroll bar.
    ASSERT_TRUE(desk::ClickAt(multi, {client.right + platform::kScrollBarSize / 2, 3}));
    EXPECT_EQ(Send(IDC_MULTI, LB_GETTOPINDEX), 19 - visible);
    ASSERT_TRUE(
        desk::ClickAt(multi, {client.right + platform::kScrollBarSize / 2, client.bottom - 3}));
    EXPECT_EQ(Send(IDC_MULTI, LB_GETTOPINDEX), 20 - visible);
}

// Whether the left arrow of a window's horizontal scroll bar is drawn as a disabled one (true),
// an enabled one (false); `neither` tells when it looks like neither.
bool LeftArrowDisabled(HWND hwnd, bool* neither) {
    RECT window, client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const int size = platform::kScrollBarSize;
    const int x = origin.x - window.left, y = origin.y - window.top + client.bottom;
    const HDC seen = GetWindowDC(hwnd);
    const HDC drawn = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateBitmap(size, size, 1, 32, nullptr);
    const HGDIOBJ old = SelectObject(drawn, bitmap);
    auto same = [&](UINT state) {
        RECT r{0, 0, size, size};
        DrawFrameControl(drawn, &r, DFC_SCROLL, DFCS_SCROLLLEFT | state);
        for (int py = 0; py < size; ++py)
            for (int px = 0; px < size; ++px)
                if (GetPixel(drawn, px, py) != GetPixel(seen, x + px, y + py)) return false;
        return true;
    };
    const bool disabled = same(DFCS_INACTIVE), enabled = same(0);
    SelectObject(drawn, old);
    DeleteObject(bitmap);
    DeleteDC(drawn);
    ReleaseDC(hwnd, seen);
    *neither = disabled == enabled;
    return disabled;
}

// A list box with WS_HSCROLL shows its horizontal scroll bar only while its horizontal extent is
// wider than the list, with live arrows; with LBS_DISABLENOSCROLL the bar stays, its arrows
// disabled while nothing needs scrolling.
TEST_F(Controls, AListBoxShowsItsHorizontalBarOnlyWhenItsExtentIsWider) {
    const struct {
        const char* name;
        DWORD style;
    } kinds[] = {{"plain", 0}, {"disable no scroll", LBS_DISABLENOSCROLL}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const HWND list = CreateWindowExA(0, "ListBox", "",
                                          WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL |
                                              WS_HSCROLL | LBS_NOINTEGRALHEIGHT | k.style,
                                          10, 150, 120, 80, dialog, nullptr, nullptr, nullptr);
        ASSERT_NE(list, nullptr);
        for (const char* name : {"Customer", "Invoice"})
            SendMessageA(list, LB_ADDSTRING, 0, Text(name));
        RECT client;
        GetClientRect(list, &client);
        const int width = client.right, fullHeight = 80 - 2; // inside the border
        const bool keep = k.style & LBS_DISABLENOSCROLL;
        const struct {
            int extent;
            bool shown, live;
        } steps[] = {
            {0, keep, false},        {width, keep, false}, // everything fits
            {width + 1, true, true}, {400, true, true},    {0, keep, false},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.extent);
            SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(step.extent), 0);
            desk::Pump();
            RedrawWindow(list, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
            EXPECT_EQ((GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL) != 0, step.shown);
            GetClientRect(list, &client);
            EXPECT_EQ(client.right, width);
            EXPECT_EQ(client.bottom, fullHeight - (step.shown ? platform::kScrollBarSize : 0));
            if (!step.shown) continue;
            bool neither = false;
            EXPECT_EQ(LeftArrowDisabled(list, &neither), !step.live);
            EXPECT_FALSE(neither);
        }
        DestroyWindow(list);
    }
}

TEST_F(Controls, ListBoxesFindStringsAndLetTheOwnerTakeKeys) {
    const HWND fruit = CreateWindowExA(
        0, "ListBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LBS_SORT | LBS_NOTIFY,
        10, 240, 100, 60, dialog, reinterpret_cast<HMENU>(IDC_FRUIT), Self(), nullptr);
    ASSERT_NE(fruit, nullptr);
    for (const char* name : {"Cherry", "apple", "Banana", "avocado"})
        Send(IDC_FRUIT, LB_ADDSTRING, 0, Text(name));
    struct Find {
        UINT message;
        int start;
        const char* text;
        LRESULT found;
    };
    const Find finds[] = {
        {LB_FINDSTRING, -1, "a", 0},
        {LB_FINDSTRING, 0, "a", 1},
        {LB_FINDSTRING, 1, "A", 0},
        {LB_FINDSTRINGEXACT, -1, "banana", 2},
        {LB_FINDSTRINGEXACT, -1, "ban", LB_ERR},
        {LB_FINDSTRING, -1, "z", LB_ERR},
    };
    for (const Find& f : finds)
        EXPECT_EQ(Send(IDC_FRUIT, f.message, static_cast<WPARAM>(f.start), Text(f.text)), f.found)
            << f.text << " after " << f.start;
    char text[16] = {};
    EXPECT_EQ(Send(IDC_FRUIT, LB_GETTEXTLEN, 2), 6);
    EXPECT_EQ(Send(IDC_FRUIT, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text)), 6);
    EXPECT_STREQ(text, "Banana");
    g_events.clear();
    EXPECT_EQ(Send(IDC_FRUIT, LB_SELECTSTRING, static_cast<WPARAM>(-1), Text("ch")), 3);
    EXPECT_EQ(Send(IDC_FRUIT, LB_GETCURSEL), 3);
    EXPECT_EQ(Count(WM_COMMAND, IDC_FRUIT, LBN_SELCHANGE), 0);
    // A typed letter goes to the next line that starts with it.
    ASSERT_TRUE(desk::SelectLine(fruit, 0));
    desk::TypeChars("a");
    EXPECT_EQ(Send(IDC_FRUIT, LB_GETCURSEL), 1);
    EXPECT_EQ(Count(WM_COMMAND, IDC_FRUIT, LBN_SELCHANGE), 2);

    // A list that leaves its keys to its owner; owner-drawn without strings, measured once as
    // it was created.
    g_events.clear();
    const HWND keys = CreateWindowExA(0, "ListBox", "",
                                      WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LBS_NOTIFY |
                                          LBS_WANTKEYBOARDINPUT | LBS_OWNERDRAWFIXED,
                                      120, 240, 100, 80, dialog, reinterpret_cast<HMENU>(IDC_KEYS),
                                      Self(), nullptr);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(Of(WM_MEASUREITEM, IDC_KEYS),
              (std::vector<Event>{{WM_MEASUREITEM, IDC_KEYS, ODT_LISTBOX, 0, 0, 0, 0}}));
    for (LPARAM data = 100; data < 105; ++data)
        Send(IDC_KEYS, LB_ADDSTRING, 0, data);
    Send(IDC_KEYS, LB_SETCURSEL, 0);
    ASSERT_TRUE(desk::SelectLine(keys, 0));
    g_events.clear();
    desk::PressKey(VK_DOWN); // the list moves on
    EXPECT_EQ(Send(IDC_KEYS, LB_GETCURSEL), 1);
    desk::PressKey(VK_END); // the owner took it
    EXPECT_EQ(Send(IDC_KEYS, LB_GETCURSEL), 1);
    desk::PressKey(VK_F2); // the owner sends the list to line 3
    EXPECT_EQ(Send(IDC_KEYS, LB_GETCURSEL), 3);
    desk::TypeChars("b");
    EXPECT_EQ(Send(IDC_KEYS, LB_GETCURSEL), 1);
    std::vector<Event> asked = Of(WM_VKEYTOITEM, IDC_KEYS);
    const std::vector<Event> chars = Of(WM_CHARTOITEM, IDC_KEYS);
    asked.insert(asked.end(), chars.begin(), chars.end());
    EXPECT_EQ(asked, (std::vector<Event>{{WM_VKEYTOITEM, IDC_KEYS, VK_DOWN, 0, 0, 0, 0},
                                         {WM_VKEYTOITEM, IDC_KEYS, VK_END, 1, 0, 0, 0},
                                         {WM_VKEYTOITEM, IDC_KEYS, VK_F2, 1, 0, 0, 0},
                                         {WM_CHARTOITEM, IDC_KEYS, 'b', 3, 0, 0, 0}}));
    EXPECT_EQ(Count(WM_COMMAND, IDC_KEYS, LBN_SELCHANGE), 3);
}

TEST_F(Controls, DropDownAndSimpleComboBoxesWorkThroughTheirEdit) {
    const HWND city = Item(IDC_CITY);
    EXPECT_EQ(GetWindowLongA(city, GWL_STYLE) & 3, CBS_DROPDOWN);
    const HWND edit = GetDlgItem(city, 1001);
    ASSERT_NE(edit, nullptr);
    char name[16] = {};
    GetClassNameA(edit, name, sizeof name);
    EXPECT_STREQ(name, "Edit");
    for (const char* c : {"Paris", "Berlin", "Bern"})
        Send(IDC_CITY, CB_ADDSTRING, 0, Text(c));
    Send(IDC_CITY, CB_LIMITTEXT, 6);
    g_events.clear();
    ASSERT_TRUE(desk::Type(city, "Parisian"));
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(desk::TextOf(city), "Parisi");
    EXPECT_EQ(Count(WM_COMMAND, IDC_CITY, CBN_EDITCHANGE), 6);
    EXPECT_EQ(Count(WM_COMMAND, IDC_CITY, CBN_EDITUPDATE), 6);
    EXPECT_EQ(Count(WM_COMMAND, IDC_CITY, CBN_SETFOCUS), 1);

    // The program's choice fills the edit silently; the arrow keys in the edit choose too.
    g_events.clear();
    EXPECT_EQ(Send(IDC_CITY, CB_SETCURSEL, 1), 1);
    EXPECT_EQ(desk::TextOf(city), "Berlin");
    desk::PressKey(VK_DOWN);
    EXPECT_EQ(Send(IDC_CITY, CB_GETCURSEL), 2);
    EXPECT_EQ(desk::TextOf(city), "Bern");
    // F4 drops the list; Escape closes it without closing the dialog.
    desk::PressKey(VK_F4);
    EXPECT_TRUE(Send(IDC_CITY, CB_GETDROPPEDSTATE));
    desk::PressKey(VK_ESCAPE);
    EXPECT_FALSE(Send(IDC_CITY, CB_GETDROPPEDSTATE));
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(Codes(WM_COMMAND, IDC_CITY),
              (std::vector<int>{CBN_SELCHANGE, CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(Count(WM_COMMAND, IDCANCEL, BN_CLICKED), 0);

    // A simple combo box shows its list below the edit at all times.
    const HWND shape = Item(IDC_SHAPE);
    const HWND list = GetDlgItem(shape, 1000);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    Send(IDC_SHAPE, CB_ADDSTRING, 0, Text("Circle"));
    Send(IDC_SHAPE, CB_ADDSTRING, 0, Text("Square"));
    g_events.clear();
    ASSERT_TRUE(desk::SelectLine(list, 1));
    EXPECT_EQ(desk::TextOf(shape), "Square");
    EXPECT_EQ(GetFocus(), GetDlgItem(shape, 1001));
    EXPECT_EQ(Codes(WM_COMMAND, IDC_SHAPE),
              (std::vector<int>{CBN_SETFOCUS, CBN_SELENDOK, CBN_SELCHANGE}));
    EXPECT_EQ(Codes(WM_COMMAND, IDC_CITY), (std::vector<int>{CBN_KILLFOCUS}));
}

TEST_F(Controls, ADropDownListIsDrivenByKeysAndByItsList) {
    const HWND combo = Item(IDC_COMBO);
    for (const char* fruit : {"Cherry", "apple", "Banana"})
        Send(IDC_COMBO, CB_ADDSTRING, 0, Text(fruit));
    char text[16] = {};
    Send(IDC_COMBO, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Banana"); // sorted without regard to case
    g_events.clear();
    EXPECT_EQ(Send(IDC_COMBO, CB_SETCURSEL, 0), 0);
    EXPECT_EQ(desk::TextOf(combo), "apple");
    EXPECT_TRUE(Send(IDC_COMBO, CB_SHOWDROPDOWN, TRUE));
    EXPECT_TRUE(Send(IDC_COMBO, CB_GETDROPPEDSTATE));
    Send(IDC_COMBO, CB_SHOWDROPDOWN, FALSE);
    EXPECT_TRUE(Codes(WM_COMMAND, IDC_COMBO).empty()); // the program's changes are silent

    ASSERT_TRUE(desk::SelectLine(combo, 2));
    EXPECT_EQ(Send(IDC_COMBO, CB_GETCURSEL), 2);
    EXPECT_EQ(desk::TextOf(combo), "Cherry");
    EXPECT_EQ(Codes(WM_COMMAND, IDC_COMBO),
              (std::vector<int>{CBN_SETFOCUS, CBN_SELCHANGE, CBN_SELCHANGE}));
    desk::PressKey(VK_HOME);
    EXPECT_EQ(Send(IDC_COMBO, CB_GETCURSEL), 0);
    desk::PressKey(VK_END);
    EXPECT_EQ(Send(IDC_COMBO, CB_GETCURSEL), 2);

    // A click drops the list; a click on one of its lines chooses it and closes it.
    g_events.clear();
    ASSERT_TRUE(desk::Click(combo));
    ASSERT_TRUE(Send(IDC_COMBO, CB_GETDROPPEDSTATE));
    HWND list = nullptr;
    while ((list = FindWindowExA(nullptr, list, "ComboLBox", nullptr)) && !IsWindowVisible(list)) {
    }
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(desk::SelectLine(list, 1));
    EXPECT_EQ(Send(IDC_COMBO, CB_GETCURSEL), 1);
    EXPECT_FALSE(Send(IDC_COMBO, CB_GETDROPPEDSTATE));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(GetFocus(), combo);
    EXPECT_EQ(Codes(WM_COMMAND, IDC_COMBO),
              (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(Controls, AReportListViewIsFilledSelectedAndDoubleClicked) {
    const HWND grid = Item(IDC_GRID);
    const char* titles[] = {"Handle", "Name", "Rows"};
    const int widths[] = {60, 140, 60};
    for (int c = 0; c < 3; ++c) {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = c == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.cx = widths[c];
        column.pszText = const_cast<char*>(titles[c]);
        EXPECT_EQ(ListView_InsertColumn(grid, c, &column), c);
    }
    for (int i = 0; i < 14; ++i) {
        char handle[16], name[32], rows[16];
        std::snprintf(handle, sizeof handle, "%d", 100 + i);
        std::snprintf(name, sizeof name, "Table %c", 'A' + i);
        std::snprintf(rows, sizeof rows, "%d", i * 7);
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = handle;
        item.lParam = 100 + i;
        ASSERT_EQ(ListView_InsertItem(grid, &item), i);
        ListView_SetItemText(grid, i, 1, name);
        ListView_SetItemText(grid, i, 2, rows);
    }
    EXPECT_EQ(ListView_GetItemCount(grid), 14);
    char text[32] = {};
    ListView_GetItemText(grid, 3, 1, text, sizeof text);
    EXPECT_STREQ(text, "Table D");
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    ASSERT_TRUE(ListView_GetColumn(grid, 1, &column));
    EXPECT_EQ(column.cx, 140);

    // A state change from code reaches the parent, as the user's do.
    g_events.clear();
    ListView_SetItemState(grid, 1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(Codes(WM_NOTIFY, IDC_GRID), (std::vector<int>{static_cast<int>(LVN_ITEMCHANGING),
                                                            static_cast<int>(LVN_ITEMCHANGED)}));
    EXPECT_EQ(Of(WM_NOTIFY, IDC_GRID).back().item, 1);

    // A double click on a row selects it alone and reports it.
    g_events.clear();
    RECT r{};
    ASSERT_TRUE(ListView_GetItemRect(grid, 2, &r, LVIR_BOUNDS));
    ASSERT_TRUE(desk::DoubleClickAt(grid, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    EXPECT_EQ(ListView_GetNextItem(grid, -1, LVNI_SELECTED), 2);
    EXPECT_EQ(ListView_GetNextItem(grid, 2, LVNI_SELECTED), -1);
    EXPECT_EQ(ListView_GetNextItem(grid, -1, LVNI_FOCUSED), 2);
    std::vector<Event> clicks;
    for (const Event& e : Of(WM_NOTIFY, IDC_GRID))
        if (e.code == static_cast<int>(NM_CLICK) || e.code == static_cast<int>(NM_DBLCLK))
            clicks.push_back(e);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].code, static_cast<int>(NM_CLICK));
    EXPECT_EQ(clicks[1].code, static_cast<int>(NM_DBLCLK));
    EXPECT_EQ(clicks[1].item, 2);

    // The desk scrolls a row into view to click it; hit testing finds it there.
    ASSERT_TRUE(desk::SelectLine(grid, 13));
    EXPECT_EQ(ListView_GetNextItem(grid, -1, LVNI_SELECTED), 13);
    EXPECT_GT(ListView_GetTopIndex(grid), 0);
    ASSERT_TRUE(ListView_GetItemRect(grid, 13, &r, LVIR_BOUNDS));
    LVHITTESTINFO hit{};
    hit.pt = {r.left + 5, (r.top + r.bottom) / 2};
    EXPECT_EQ(ListView_HitTest(grid, &hit), 13);
    EXPECT_TRUE(hit.flags & LVHT_ONITEM);
    desk::PressKey(VK_UP);
    EXPECT_EQ(ListView_GetNextItem(grid, -1, LVNI_SELECTED), 12);

    // A click on a column title.
    g_events.clear();
    ASSERT_TRUE(desk::ClickAt(grid, {widths[0] + 10, 4}));
    const std::vector<Event> notes = Of(WM_NOTIFY, IDC_GRID, static_cast<int>(LVN_COLUMNCLICK));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].subItem, 1);

    // Deleting everything tells the parent once, then item by item.
    g_events.clear();
    EXPECT_TRUE(ListView_DeleteAllItems(grid));
    EXPECT_EQ(Count(WM_NOTIFY, IDC_GRID, static_cast<int>(LVN_DELETEALLITEMS)), 1);
    EXPECT_EQ(Count(WM_NOTIFY, IDC_GRID, static_cast<int>(LVN_DELETEITEM)), 14);
    EXPECT_EQ(ListView_GetItemCount(grid), 0);
}

TEST_F(Controls, AStaticsTextIsMeasuredAsTheStaticLaysItOut) {
    // Two lines in a static two lines high: a long first line wraps over the second unless the
    // static keeps its lines whole and shortens a path in its middle.
    const char* text = "Server:\t'/home/modeller/quorvant/samples/server'\nHost:\t'SQLite'";
    const struct {
        DWORD style;
        bool fits;
    } cases[] = {{SS_LEFT, false}, {SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS, true}};
    for (const auto& c : cases) {
        const HWND label = CreateWindowExA(0, "Static", text, WS_CHILD | WS_VISIBLE | c.style, 0, 0,
                                           180, 32, dialog, nullptr, nullptr, nullptr);
        ASSERT_NE(label, nullptr);
        RECT extent, client;
        ASSERT_TRUE(platform::StaticTextExtent(label, &extent));
        GetClientRect(label, &client);
        EXPECT_EQ(extent.right <= client.right && extent.bottom <= client.bottom, c.fits)
            << c.style;
        DestroyWindow(label);
    }
    // Only text statics are measured.
    EXPECT_FALSE(platform::StaticTextExtent(Item(IDOK), nullptr));
    RECT ignored;
    EXPECT_FALSE(platform::StaticTextExtent(dialog, &ignored));
}

TEST_F(Controls, AutoSizedListViewColumnsHoldTheirCellsAndHeadingsWithinTheirMargins) {
    const HWND view = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0,
                                      400, 100, dialog, nullptr, nullptr, nullptr);
    ASSERT_NE(view, nullptr);
    const char* headings[] = {"Designation", "Id", "Last"};
    const char* cells[] = {"a", "Customer Order Line", "x"};
    for (int c = 0; c < 3; ++c) {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 20;
        column.pszText = const_cast<char*>(headings[c]);
        ListView_InsertColumn(view, c, &column);
    }
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<char*>(cells[0]);
    ListView_InsertItem(view, &item);
    for (int c = 1; c < 3; ++c)
        ListView_SetItemText(view, 0, c, cells[c]);
    const auto width = [&](const char* text) {
        return static_cast<int>(SendMessageA(view, LVM_GETSTRINGWIDTHA, 0, Text(text)));
    };
    // Cells have 4 pixels on each side in the first column and 6 in the others; headings 6.
    ListView_SetColumnWidth(view, 0, LVSCW_AUTOSIZE);
    EXPECT_EQ(ListView_GetColumnWidth(view, 0), width("a") + 8);
    ListView_SetColumnWidth(view, 0, LVSCW_AUTOSIZE_USEHEADER);
    EXPECT_EQ(ListView_GetColumnWidth(view, 0), width("Designation") + 12);
    ListView_SetColumnWidth(view, 1, LVSCW_AUTOSIZE_USEHEADER);
    EXPECT_EQ(ListView_GetColumnWidth(view, 1), width("Customer Order Line") + 12);
    // The last column takes the rest of the view.
    ListView_SetColumnWidth(view, 2, LVSCW_AUTOSIZE_USEHEADER);
    RECT client;
    GetClientRect(view, &client);
    EXPECT_EQ(ListView_GetColumnWidth(view, 0) + ListView_GetColumnWidth(view, 1) +
                  ListView_GetColumnWidth(view, 2),
              client.right);
    DestroyWindow(view);
}

TEST_F(Controls, AScrollBarKeepsItsPositionInRangeAndReportsClicks) {
    const HWND zoom = Item(IDC_ZOOM);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 100;
    info.nPage = 10;
    info.nPos = 50;
    EXPECT_EQ(Send(IDC_ZOOM, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info)), 50);
    EXPECT_EQ(Send(IDC_ZOOM, SBM_SETPOS, 200, TRUE), 50);
    EXPECT_EQ(Send(IDC_ZOOM, SBM_GETPOS), 91); // the page is the last position's view
    // A click on the left arrow asks the parent to scroll a line, then says it ended.
    g_events.clear();
    ASSERT_TRUE(desk::ClickAt(zoom, {3, 3}));
    EXPECT_EQ(Codes(WM_HSCROLL, IDC_ZOOM), (std::vector<int>{SB_LINELEFT, SB_ENDSCROLL}));
    EXPECT_EQ(GetFocus(), zoom);
    g_events.clear();
    desk::PressKey(VK_NEXT);
    EXPECT_EQ(Codes(WM_HSCROLL, IDC_ZOOM), (std::vector<int>{SB_PAGERIGHT, SB_ENDSCROLL}));
}

TEST_F(Controls, APictureOfTheDialogShowsEveryControl) {
    SetWindowTextA(Item(IDC_NAME), "Sales");
    SetWindowTextA(Item(IDC_NOTES), "Quarterly figures\r\nfor the north");
    SetWindowTextA(Item(IDC_SECRET), "secret");
    CheckRadioButton(dialog, IDC_SMALL, IDC_LARGE, IDC_MEDIUM);
    Send(IDC_BOLD, BM_SETCHECK, BST_CHECKED);
    for (LPARAM data : {20, 10, 30})
        Send(IDC_LIST, LB_ADDSTRING, 0, data);
    Send(IDC_LIST, LB_SETCURSEL, 1);
    for (const char* row : {"North\t12", "South\t7", "East\t31", "West\t4"})
        Send(IDC_MULTI, LB_ADDSTRING, 0, Text(row));
    Send(IDC_MULTI, LB_SETSEL, TRUE, 1);
    Send(IDC_MULTI, LB_SETSEL, TRUE, 2);
    for (const char* fruit : {"Cherry", "apple", "Banana"})
        Send(IDC_COMBO, CB_ADDSTRING, 0, Text(fruit));
    Send(IDC_COMBO, CB_SETCURSEL, 1);
    Send(IDC_PICTURE, CB_ADDSTRING, 0, Text("Red"));
    Send(IDC_PICTURE, CB_SETCURSEL, 0);
    const HWND grid = Item(IDC_GRID);
    ListView_SetExtendedListViewStyle(grid, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const char* titles[] = {"Handle", "Name", "Rows"};
    for (int c = 0; c < 3; ++c) {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = c == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.cx = c == 1 ? 160 : 70;
        column.pszText = const_cast<char*>(titles[c]);
        ListView_InsertColumn(grid, c, &column);
    }
    const char* names[] = {"Customers", "Orders", "Order Lines", "Products", "Regions"};
    for (int i = 0; i < 5; ++i) {
        char handle[16], rows[16];
        std::snprintf(handle, sizeof handle, "%d", 1 + i);
        std::snprintf(rows, sizeof rows, "%d", (i + 1) * 125);
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = handle;
        ListView_InsertItem(grid, &item);
        ListView_SetItemText(grid, i, 1, names[i]);
        ListView_SetItemText(grid, i, 2, rows);
    }
    ListView_SetItemState(grid, 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Send(IDC_ZOOM, SBM_SETRANGE, 0, 100);
    Send(IDC_ZOOM, SBM_SETPOS, 30, TRUE);
    Send(IDC_CITY, CB_ADDSTRING, 0, Text("Paris"));
    Send(IDC_CITY, CB_SETCURSEL, 0);
    Send(IDC_SHAPE, CB_ADDSTRING, 0, Text("Circle"));
    Send(IDC_SHAPE, CB_ADDSTRING, 0, Text("Square"));
    Send(IDC_SHAPE, CB_SETCURSEL, 1);
    ASSERT_TRUE(desk::Type(Item(IDC_NAME), "Sales"));
    ASSERT_TRUE(platform::SaveWindowPng(dialog, "controls.png"));
    std::FILE* f = std::fopen("controls.png", "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_END);
    EXPECT_GT(std::ftell(f), 1000);
    std::fclose(f);
}

} // namespace

// The list of a drop-down combo box stays whole on the screen: its window is moved in from the
// left edge, and a list that fits neither below nor above the box ends at the screen's bottom.
TEST(ComboBoxList, StaysWholeOnTheScreen) {
    desk::Reset();
    const HWND top = CreateWindowExA(0, "#32770", "Off the edge", WS_POPUP | WS_VISIBLE, -60, 300,
                                     300, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    const HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                                       10, 10, 150, 700, top, nullptr, nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < 30; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "Line %d", i);
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = nullptr;
    while ((list = FindWindowExA(nullptr, list, "ComboLBox", nullptr)) && !IsWindowVisible(list)) {
    }
    ASSERT_NE(list, nullptr);
    RECT r;
    GetWindowRect(list, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_EQ(r.bottom, platform::ScreenHeight());
    EXPECT_GT(r.bottom - r.top, 300); // the whole list of 30 lines
    DestroyWindow(top);
}
