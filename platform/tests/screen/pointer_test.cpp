// The pointer on the X screen takes the shape of the cursor the program sets: the class cursor
// of the window under it (the I-beam over an edit), the cursor a window sets itself when asked
// with WM_SETCURSOR, the sizing arrows over a resizable frame, and the wait cursor a busy program
// sets between two waits. The shape is asked of the display itself, as real X pointer motions
// (xdotool) reach the windows.
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "on_screen.h"
#include "platform/screen/screen.h"

namespace {

using screentest::Num;

std::string ShapeName(LPCSTR shape) {
    struct Named {
        LPCSTR id;
        const char* name;
    };
    static const Named kNames[] = {
        {IDC_ARROW, "arrow"},
        {IDC_IBEAM, "I-beam"},
        {IDC_WAIT, "wait"},
        {IDC_CROSS, "cross"},
        {IDC_HAND, "hand"},
        {IDC_SIZEWE, "size west-east"},
        {IDC_SIZENS, "size north-south"},
        {IDC_SIZENWSE, "size northwest-southeast"},
        {IDC_SIZENESW, "size northeast-southwest"},
        {IDC_SIZEALL, "size all"},
    };
    if (!shape) return "hidden";
    for (const Named& n : kNames)
        if (n.id == shape) return n.name;
    return "other " + Num(static_cast<long>(reinterpret_cast<uintptr_t>(shape)));
}

// A child window that sets its cursor itself, as a drawing area does.
LRESULT CALLBACK CrossProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorA(nullptr, IDC_CROSS));
        return TRUE;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// What the program saw: the pointer's shape when each motion of the script arrived, and around
// a busy command (the key W).
struct PointerRun {
    std::vector<POINT> points;     // the points the script moves to, in order
    std::vector<LPCSTR> shapes;    // the shape when the motion to each point arrived
    std::string handshake;         // a directory: the program makes file <n> once point n arrived
    std::vector<std::string> busy; // the shapes during and after the busy command
};
PointerRun* g_pointer = nullptr;

LRESULT CALLBACK PointerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == 1) {
        // A long piece of work: the wait cursor shows at once, without a wait for input.
        const HCURSOR before = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        g_pointer->busy.push_back(ShapeName(platform::screen::PointerShape()));
        ShowCursor(FALSE);
        g_pointer->busy.push_back(ShapeName(platform::screen::PointerShape()));
        ShowCursor(TRUE);
        SetCursor(before);
        g_pointer->busy.push_back(ShapeName(platform::screen::PointerShape()));
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Takes the shape when the motion to the next point arrives, and tells the script.
bool Watch(MSG* m) {
    if (m->message == WM_KEYDOWN && m->wParam == 'W') {
        SendMessageA(GetAncestor(m->hwnd, GA_ROOT), WM_COMMAND, 1, 0);
        return true;
    }
    if (m->message != WM_MOUSEMOVE && m->message != WM_NCMOUSEMOVE) return false;
    PointerRun& run = *g_pointer;
    const size_t next = run.shapes.size();
    if (next < run.points.size() && m->pt.x == run.points[next].x &&
        m->pt.y == run.points[next].y) {
        run.shapes.push_back(platform::screen::PointerShape());
        const std::string file = run.handshake + "/" + Num(static_cast<long>(next));
        if (FILE* f = fopen(file.c_str(), "w")) fclose(f);
    }
    return false;
}

using PointerShapes = screentest::OnScreen;

TEST_F(PointerShapes, ThePointerTakesTheShapeTheProgramSets) {
    const HWND top = CreateWindowExA(
        0, screentest::TestClass("PointerTestWindow", PointerWindowProc), "Pointer test",
        WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    const HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 200,
                                      24, top, nullptr, nullptr, nullptr);
    const HWND cross =
        CreateWindowExA(0, screentest::TestClass("PointerTestCross", CrossProc, nullptr), "",
                        WS_CHILD | WS_VISIBLE, 20, 80, 100, 60, top, nullptr, nullptr, nullptr);
    const HWND hand =
        CreateWindowExA(0, screentest::TestClass("PointerTestHand", DefWindowProcA, IDC_HAND), "",
                        WS_CHILD | WS_VISIBLE, 150, 80, 100, 60, top, nullptr, nullptr, nullptr);
    ASSERT_TRUE(edit && cross && hand);
    ShowWindow(top, SW_SHOW);
    SetFocus(top);

    RECT r, e, c, h;
    GetWindowRect(top, &r);
    GetWindowRect(edit, &e);
    GetWindowRect(cross, &c);
    GetWindowRect(hand, &h);
    const LONG midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    struct Case {
        const char* where;
        POINT at;
        LPCSTR shape;
    };
    const Case cases[] = {
        {"over the edit", {(e.left + e.right) / 2, (e.top + e.bottom) / 2}, IDC_IBEAM},
        {"over the client area", {midX, r.bottom - 40}, IDC_ARROW},
        {"over a window that sets its own",
         {(c.left + c.right) / 2, (c.top + c.bottom) / 2},
         IDC_CROSS},
        {"over a window of the hand's class",
         {(h.left + h.right) / 2, (h.top + h.bottom) / 2},
         IDC_HAND},
        {"on the left border", {r.left + 1, midY}, IDC_SIZEWE},
        {"on the caption", {midX, r.top + 12}, IDC_ARROW},
        {"on the right border", {r.right - 2, midY}, IDC_SIZEWE},
        {"on the bottom border", {midX, r.bottom - 2}, IDC_SIZENS},
        {"on the top border", {midX, r.top + 1}, IDC_SIZENS},
        {"on the bottom right corner", {r.right - 2, r.bottom - 2}, IDC_SIZENWSE},
        {"on the top left corner", {r.left + 1, r.top + 1}, IDC_SIZENWSE},
        {"on the top right corner", {r.right - 2, r.top + 1}, IDC_SIZENESW},
        {"on the bottom left corner", {r.left + 1, r.bottom - 2}, IDC_SIZENESW},
        {"back over the edit", {(e.left + e.right) / 2, (e.top + e.bottom) / 2}, IDC_IBEAM},
    };

    char dir[] = "/tmp/pointer_test_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    PointerRun run;
    run.handshake = dir;
    std::string script = screentest::WaitForWindow("Pointer test");
    for (size_t i = 0; i < std::size(cases); ++i) {
        run.points.push_back(cases[i].at);
        // Each motion waits until the program has seen the one before it.
        script +=
            "xdotool mousemove " + Num(cases[i].at.x) + " " + Num(cases[i].at.y) + "\n" +
            screentest::Until("[ -e " + std::string(dir) + "/" + Num(static_cast<long>(i)) + " ]",
                              std::string("the program to see the pointer ") + cases[i].where,
                              "echo it did not", 3);
    }
    script += "xdotool key w\n";
    g_pointer = &run;
    EXPECT_EQ(RunLoop(script, Watch), 0);
    g_pointer = nullptr;
    DestroyWindow(top);
    for (size_t i = 0; i < std::size(cases); ++i)
        unlink((std::string(dir) + "/" + Num(static_cast<long>(i))).c_str());
    rmdir(dir);

    ASSERT_EQ(run.shapes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ShapeName(run.shapes[i]), ShapeName(cases[i].shape)) << cases[i].where;
    // While busy: the wait cursor, hidden while the show count is below zero, then the shape
    // before it again.
    EXPECT_EQ(run.busy, (std::vector<std::string>{"wait", "hidden", "I-beam"}));
}

} // namespace
