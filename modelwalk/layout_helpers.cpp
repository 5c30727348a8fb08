// Placement and sizing of the wizard dialog's controls.
#include "modelwalk/layout_helpers.h"

#include <algorithm>

// Works throughout on rectangles that GetChildRect turns from screen into parent client
// coordinates, the coordinates SetWindowPos expects for a child window. Resizing goes through
// CWndSetSize and moving through MoveWindowTo, which put the current value in place of -1. Nothing
// is kept between calls, so each result depends on where the windows stand at that moment.
void GetChildRect(CWnd* window, CRect* rect) {
    window->GetWindowRect(rect);
    if (CWnd* parent = window->GetParent()) parent->ScreenToClient(rect);
}

void CWndSetSize(CWnd* window, int width, int height) {
    CRect rect;
    GetChildRect(window, &rect);
    if (width == kKeepCoordinate) width = rect.Width();
    if (height == kKeepCoordinate) height = rect.Height();
    // SWP_NOMOVE makes the two zero coordinates ignored, and SWP_NOZORDER the null insert-after
    // handle.
    if (!::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, width, height,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE))
        ::MessageBoxA(nullptr, "CWnd.SetWindowPos failed!", "CWndSetSize", MB_OK);
}

void MoveWindowTo(CWnd* window, int x, int y) {
    CRect rect;
    GetChildRect(window, &rect);
    if (x == kKeepCoordinate) x = rect.left;
    if (y == kKeepCoordinate) y = rect.top;
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void MoveRelativeTo(CWnd* window, CWnd* reference, int xOffset, int yOffset, int corner) {
    if (reference) {
        CRect rect;
        GetChildRect(reference, &rect);
        const bool right = corner == kTopRight || corner == kBottomRight;
        const bool bottom = corner == kBottomLeft || corner == kBottomRight;
        // A kept offset has to stay -1 here because MoveWindowTo tests for it afterwards. With a
        // reference from left 20 to right 120, an offset of 5 becomes 125 for a right corner and
        // 25 for a left one.
        if (xOffset != kKeepCoordinate) xOffset += right ? rect.right : rect.left;
        if (yOffset != kKeepCoordinate) yOffset += bottom ? rect.bottom : rect.top;
    }
    MoveWindowTo(window, xOffset, yOffset);
}

int GetWindowHeight(CWnd* window) {
    CRect rect;
    GetChildRect(window, &rect);
    return rect.Height();
}

void FitParentToChildren(CWnd* parent, const CPtrArray& windows) {
    int right = 0, bottom = 0;
    for (INT_PTR i = 0; i < windows.GetSize(); ++i) {
        CRect rect;
        GetChildRect(static_cast<CWnd*>(windows[i]), &rect);
        right = std::max(right, static_cast<int>(rect.right));
        bottom = std::max(bottom, static_cast<int>(rect.bottom));
    }
    CRect window, client;
    parent->GetWindowRect(&window);
    parent->GetClientRect(&client);
    // Window size minus client size is the frame, which must be added since CWndSetSize takes the
    // outer size. A window 208 wide with a 200 wide client area and a farthest edge at 150 becomes
    // 8 + 150 + 10 = 168.
    CWndSetSize(parent, window.Width() - client.Width() + right + 10,
                window.Height() - client.Height() + bottom + 10);
}

void FitLabelToText(CWnd* label) {
    CString text;
    label->GetWindowText(text);
    CClientDC dc(label);
    // The label draws its text in its own font, which its device context does not hold.
    CFont* font = label->GetFont();
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    const CSize extent = dc.GetTextExtent(text);
    if (oldFont) dc.SelectObject(oldFont);
    CWndSetSize(label, extent.cx, kKeepCoordinate);
    label->Invalidate(TRUE);
}
