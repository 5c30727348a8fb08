// Accelerator tables from a resource and from entries, and TranslateAccelerator in a program's
// own message loop: keys with their modifiers and characters become WM_COMMAND.
#include <gtest/gtest.h>

#include "test_window.h"

namespace {

using inputtest::InputTest;
using inputtest::Log;

class Accelerators : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200);
        SetFocus(top);
        table = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(100));
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override {
        DestroyAcceleratorTable(table);
        InputTest::TearDown();
    }
    // Posts a key with modifiers and runs a message loop that translates accelerators; the
    // commands the window got.
    std::vector<WORD> Press(UINT key, std::vector<UINT> modifiers = {}) {
        Log().clear();
        for (UINT m : modifiers)
            platform::PostKey(m, true);
        platform::PostKey(key, true);
        platform::PostKey(key, false);
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
            platform::PostKey(*it, false);
        Loop();
        return Commands();
    }
    std::vector<WORD> Type(char c) {
        Log().clear();
        platform::PostChar(static_cast<unsigned char>(c));
        Loop();
        return Commands();
    }
    void Loop() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (TranslateAcceleratorA(top, table, &m)) continue;
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    std::vector<WORD> Commands() const {
        std::vector<WORD> out;
        for (const auto& s : Log()) {
            if (s.hwnd == top && s.message == WM_COMMAND) {
                EXPECT_EQ(HIWORD(s.wParam), 1);
                out.push_back(LOWORD(s.wParam));
            }
        }
        return out;
    }
    HWND top = nullptr;
    HACCEL table = nullptr;
};

TEST_F(Accelerators, KeysWithTheirModifiersGiveTheirCommands) {
    using V = std::vector<WORD>;
    EXPECT_EQ(Press('Z', {VK_CONTROL}), V{201});
    EXPECT_EQ(Press('Z'), V{});                         // without Ctrl: no command
    EXPECT_EQ(Press('Z', {VK_CONTROL, VK_SHIFT}), V{}); // Shift is not in the entry
    EXPECT_EQ(Press(VK_F5), V{202});
    EXPECT_EQ(Press(VK_DELETE, {VK_SHIFT}), V{203});
    EXPECT_EQ(Press(VK_DELETE), V{});
    EXPECT_EQ(Press('X', {VK_MENU}), V{204});
    // Characters: "a" (not "A"). The resource compiler makes "^B" the key B with Ctrl.
    EXPECT_EQ(Type('a'), V{205});
    EXPECT_EQ(Type('A'), V{});
    EXPECT_EQ(Press('B', {VK_CONTROL}), V{206});
    EXPECT_EQ(Type('\x02'), V{});
}

// A command that is also an item of the window's menu bar: the window hears WM_INITMENU and
// WM_INITMENUPOPUP first, as if the menu opened, and a grayed item sends no command (the key is
// still taken).
TEST_F(Accelerators, AGrayedMenuItemSendsNoCommand) {
    const HMENU bar = CreateMenu();
    const HMENU edit = CreatePopupMenu();
    AppendMenuA(edit, MF_STRING, 201, "&Undo\tCtrl+Z");
    AppendMenuA(edit, MF_STRING | MF_GRAYED, 202, "&Refresh\tF5");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
    SetMenu(top, bar);
    using V = std::vector<WORD>;
    EXPECT_EQ(Press('Z', {VK_CONTROL}), V{201});
    std::vector<UINT> heard;
    for (const auto& s : Log())
        if (s.hwnd == top &&
            (s.message == WM_INITMENU || s.message == WM_INITMENUPOPUP || s.message == WM_COMMAND))
            heard.push_back(s.message);
    EXPECT_EQ(heard, (std::vector<UINT>{WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND}));
    EXPECT_EQ(Press(VK_F5), V{});
    MSG m{top, WM_KEYDOWN, VK_F5, 0, 0, {}};
    EXPECT_EQ(TranslateAcceleratorA(top, table, &m), 1);
    // Enabled again, the key gives its command; an accelerator of no item is not looked up.
    EnableMenuItem(bar, 202, MF_BYCOMMAND | MF_ENABLED);
    EXPECT_EQ(Press(VK_F5), V{202});
    EXPECT_EQ(Press(VK_DELETE, {VK_SHIFT}), V{203});
    SetMenu(top, nullptr);
    DestroyMenu(bar);
}

TEST_F(Accelerators, TablesAreCopiedMadeAndDestroyed) {
    EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 6);
    ACCEL entries[6] = {};
    ASSERT_EQ(CopyAcceleratorTableA(table, entries, 6), 6);
    EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FCONTROL);
    EXPECT_EQ(entries[0].key, 'Z');
    EXPECT_EQ(entries[0].cmd, 201);
    EXPECT_EQ(entries[4].fVirt, 0);
    EXPECT_EQ(entries[4].key, 'a');
    EXPECT_EQ(entries[5].fVirt, FVIRTKEY | FCONTROL); // the last entry's end mark is dropped

    ACCEL mine[] = {{FVIRTKEY, VK_F2, 300}, {0, 2, 301}};
    HACCEL made = CreateAcceleratorTableA(mine, 2);
    ASSERT_NE(made, nullptr);
    std::swap(made, table);
    EXPECT_EQ(Press(VK_F2), std::vector<WORD>{300});
    // A character entry: Ctrl+B typed gives the character 2.
    EXPECT_EQ(Press('B', {VK_CONTROL}), std::vector<WORD>{301});
    EXPECT_EQ(Type('\x02'), std::vector<WORD>{301});
    EXPECT_EQ(Press(VK_F5), std::vector<WORD>{});
    std::swap(made, table);
    EXPECT_TRUE(DestroyAcceleratorTable(made));
    EXPECT_FALSE(DestroyAcceleratorTable(made));
    MSG m{top, WM_KEYDOWN, VK_F2, 0, 0, {}};
    EXPECT_EQ(TranslateAcceleratorA(top, made, &m), 0);
    EXPECT_EQ(LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(999)), nullptr);
    EXPECT_EQ(CreateAcceleratorTableA(mine, 0), nullptr);
}

} // namespace
