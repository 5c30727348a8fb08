// The edit control's text in a local memory block (EM_SETHANDLE, EM_GETHANDLE) and its
// word-break procedure (EM_SETWORDBREAKPROC), for Ctrl+Left/Right and for wrapping.
#include <gtest/gtest.h>

#include <cstring>

#include "test_window.h"

namespace {

using inputtest::InputTest;

class EditHandle : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300);
    }
    HWND MakeEdit(DWORD style, int width = 300) {
        return CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | style, 5, 5, width, 100, top,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    static HLOCAL Block(const char* text, size_t size) {
        HLOCAL h = LocalAlloc(LMEM_MOVEABLE, size);
        std::memcpy(LocalLock(h), text, std::min(size, std::strlen(text) + 1));
        LocalUnlock(h);
        return h;
    }
    static std::string TextOf(HWND edit) {
        char buffer[256] = {};
        GetWindowTextA(edit, buffer, sizeof buffer);
        return buffer;
    }
    HWND top = nullptr;
};

TEST_F(EditHandle, AMultiLineEditTakesItsTextFromABlockAndGivesItBackInOne) {
    const HWND edit = MakeEdit(ES_MULTILINE);
    SetWindowTextA(edit, "before");
    SendMessageA(edit, EM_SETSEL, 2, 4);
    const HLOCAL h = Block("line one\r\nline two", 64);
    SendMessageA(edit, EM_SETHANDLE, reinterpret_cast<WPARAM>(h), 0);
    EXPECT_EQ(TextOf(edit), "line one\r\nline two");
    EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), 0); // the caret goes to the start
    EXPECT_EQ(SendMessageA(edit, EM_GETMODIFY, 0, 0), 0);
    EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), 0);

    // The block given back is the control's and holds the text as it is now.
    SetFocus(edit);
    desk::TypeChars("> ");
    const HLOCAL back = reinterpret_cast<HLOCAL>(SendMessageA(edit, EM_GETHANDLE, 0, 0));
    EXPECT_EQ(back, h);
    EXPECT_STREQ(static_cast<const char*>(LocalLock(back)), "> line one\r\nline two");
    LocalUnlock(back);

    // Text longer than the block: the block grows to hold it.
    SetWindowTextA(edit, std::string(200, 'x').c_str());
    const HLOCAL grown = reinterpret_cast<HLOCAL>(SendMessageA(edit, EM_GETHANDLE, 0, 0));
    EXPECT_EQ(LocalSize(grown), 201u);
    EXPECT_EQ(std::strlen(static_cast<const char*>(LocalLock(grown))), 200u);
    LocalUnlock(grown);
    // The control frees its block when it goes (ASan would report a leak otherwise).
    DestroyWindow(edit);
}

TEST_F(EditHandle, ATextIsReadOnlyAsFarAsTheBlockGoes) {
    const HWND edit = MakeEdit(ES_MULTILINE);
    // No terminating zero inside the block: the text ends with the block.
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE, 4);
    std::memcpy(LocalLock(h), "abcd", 4);
    LocalUnlock(h);
    SendMessageA(edit, EM_SETHANDLE, reinterpret_cast<WPARAM>(h), 0);
    EXPECT_EQ(TextOf(edit), "abcd");
    // A second block replaces (and frees) the first.
    SendMessageA(edit, EM_SETHANDLE, reinterpret_cast<WPARAM>(Block("new", 8)), 0);
    EXPECT_EQ(TextOf(edit), "new");
    EXPECT_EQ(LocalSize(h), 0u);
    // A bad handle changes nothing.
    SendMessageA(edit, EM_SETHANDLE, 0x4321, 0);
    EXPECT_EQ(TextOf(edit), "new");

    // A single-line edit keeps no block.
    const HWND single = MakeEdit(ES_AUTOHSCROLL);
    SetWindowTextA(single, "one");
    const HLOCAL refused = Block("other", 8);
    SendMessageA(single, EM_SETHANDLE, reinterpret_cast<WPARAM>(refused), 0);
    EXPECT_EQ(TextOf(single), "one");
    EXPECT_EQ(SendMessageA(single, EM_GETHANDLE, 0, 0), 0);
    LocalFree(refused);
}

// Words are separated by commas only.
int CALLBACK CommaBreaks(LPSTR text, int current, int count, int code) {
    switch (code) {
    case WB_ISDELIMITER:
        return current >= 0 && current < count && text[current] == ',';
    case WB_LEFT:
        if (current > 0) --current;
        while (current > 0 && text[current - 1] != ',')
            --current;
        return current;
    case WB_RIGHT:
        while (current < count && text[current] != ',')
            ++current;
        return current < count ? current + 1 : count;
    default:
        return 0;
    }
}

TEST_F(EditHandle, AWordBreakProcedureDecidesWordsAndWraps) {
    const HWND edit = MakeEdit(ES_MULTILINE, 120);
    EXPECT_EQ(SendMessageA(edit, EM_GETWORDBREAKPROC, 0, 0), 0);
    SendMessageA(edit, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(CommaBreaks));
    EXPECT_EQ(SendMessageA(edit, EM_GETWORDBREAKPROC, 0, 0),
              reinterpret_cast<LRESULT>(CommaBreaks));
    SetWindowTextA(edit, "aaa bbb,ccc ddd,eee");
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, 0);
    desk::PressKey(VK_RIGHT, desk::kControl);
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(end, 8u); // past the comma, not at the blank
    desk::PressKey(VK_RIGHT, desk::kControl);
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(end, 16u);
    desk::PressKey(VK_LEFT, desk::kControl);
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(end, 8u);

    // Lines wrap after commas, not at blanks.
    SetWindowTextA(edit, "alpha beta gamma,delta epsilon zeta,eta theta");
    const int lines = static_cast<int>(SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
    ASSERT_GT(lines, 1);
    for (int i = 1; i < lines; ++i) {
        const LRESULT at = SendMessageA(edit, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
        char before = 0;
        char text[64] = {};
        GetWindowTextA(edit, text, sizeof text);
        before = text[at - 1];
        // Each wrapped line starts after a comma, or (a word too long for a line) anywhere
        // but after a blank.
        EXPECT_NE(before, ' ') << i;
    }
}

} // namespace
