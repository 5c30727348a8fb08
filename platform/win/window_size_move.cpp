// Moving and sizing a top-level window, as a press on its caption or its sizing border does (with
// the mouse) or Move and Size of its system menu (with the keyboard): a loop of its own that takes
// the mouse (capture) and follows the pointer and the arrow keys, between WM_ENTERSIZEMOVE and
// WM_EXITSIZEMOVE; other messages (timers, painting, posted ones) are dispatched meanwhile, so
// that the window repaints at each new size. A size asks the window for its limits first
// (WM_GETMINMAXINFO, the smallest and largest tracking size), keeps the rectangle within them,
// offers each new rectangle to the window (WM_SIZING, whose answer is taken) and then sizes it
// (WM_SIZE follows). Only a person at a display moves or sizes windows: the desk's input never
// waits in the middle of a drag, so without a display the loop ends at once.
#include <algorithm>

#include "platform/screen/display.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

// How far one press of an arrow key moves the window or the border being sized.
constexpr int kKeyStep = 8;

// The borders a size moves: -1 the left or top one, +1 the right or bottom one, 0 neither.
struct Edges {
    int h = 0;
    int v = 0;
};

Edges EdgesOf(UINT wmsz) {
    switch (wmsz) {
    case WMSZ_LEFT:
        return {-1, 0};
    case WMSZ_RIGHT:
        return {1, 0};
    case WMSZ_TOP:
        return {0, -1};
    case WMSZ_TOPLEFT:
        return {-1, -1};
    case WMSZ_TOPRIGHT:
        return {1, -1};
    case WMSZ_BOTTOM:
        return {0, 1};
    case WMSZ_BOTTOMLEFT:
        return {-1, 1};
    case WMSZ_BOTTOMRIGHT:
        return {1, 1};
    default:
        return {};
    }
}

UINT WmszOf(Edges e) {
    if (e.v < 0) return e.h < 0 ? WMSZ_TOPLEFT : e.h > 0 ? WMSZ_TOPRIGHT : WMSZ_TOP;
    if (e.v > 0) return e.h < 0 ? WMSZ_BOTTOMLEFT : e.h > 0 ? WMSZ_BOTTOMRIGHT : WMSZ_BOTTOM;
    return e.h < 0 ? WMSZ_LEFT : e.h > 0 ? WMSZ_RIGHT : 0;
}

// The pointer over the borders being sized, as over the sizing frame.
LPCSTR SizeCursor(Edges e) {
    if (e.h && e.v) return e.h == e.v ? IDC_SIZENWSE : IDC_SIZENESW;
    if (e.h) return IDC_SIZEWE;
    if (e.v) return IDC_SIZENS;
    return IDC_SIZEALL;
}

// Keeps one side's length within [least, most] by moving the border being dragged.
void Limit(LONG* low, LONG* high, int edge, LONG least, LONG most) {
    const LONG length = std::clamp(*high - *low, least, std::max(least, most));
    if (edge < 0)
        *low = *high - length;
    else
        *high = *low + length;
}

class SizeMoveLoop {
  public:
    SizeMoveLoop(HWND hwnd, POINT start, bool sizing, Edges edges, bool byKeys)
        : hwnd_(hwnd), sizing_(sizing), edges_(edges), byKeys_(byKeys), anchor_(start),
          pointerSeen_(!byKeys) {
        GetWindowRect(hwnd, &original_);
        anchorRect_ = original_;
    }

    void Run() {
        if (sizing_) {
            limits_ = DefaultMinMax();
            SendMessageA(hwnd_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits_));
            if (!Find(hwnd_)) return;
        }
        const HCURSOR cursorBefore = GetCursor();
        if (byKeys_) SetCursor(LoadCursorA(nullptr, sizing_ ? SizeCursor(edges_) : IDC_SIZEALL));
        SetCapture(hwnd_);
        SendMessageA(hwnd_, WM_ENTERSIZEMOVE, 0, 0);
        for (bool going = true; going && Find(hwnd_) && GetCapture() == hwnd_;) {
            MSG m;
            if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                screen::WaitForPerson(nullptr);
                continue;
            }
            going = Take(m);
        }
        if (GetCapture() == hwnd_) ReleaseCapture();
        if (byKeys_) SetCursor(cursorBefore);
        if (Find(hwnd_)) SendMessageA(hwnd_, WM_EXITSIZEMOVE, 0, 0);
    }

  private:
    // One message of the loop; false when it ends the move or size.
    bool Take(const MSG& m) {
        switch (m.message) {
        case WM_QUIT:
            PostQuitMessage(static_cast<int>(m.wParam));
            return false;
        case WM_MOUSEMOVE:
            // With the keyboard, the pointer counts from where it is first seen (so that a
            // pointer left elsewhere does not make the window jump), and sizes only once a
            // border is picked.
            if (pointerSeen_ && (!sizing_ || edges_.h || edges_.v))
                Follow(m.pt);
            else
                Anchor(m.pt);
            pointerSeen_ = true;
            return true;
        case WM_LBUTTONUP:
            return byKeys_; // a drag ends where the button is released
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            return !byKeys_; // a click ends a move or size by the keys where the window is
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            return Key(static_cast<UINT>(m.wParam));
        default:
            if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
                (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST))
                return true; // the loop takes the mouse and the keyboard
            TranslateMessage(&m);
            DispatchMessageA(&m);
            return true;
        }
    }

    bool Key(UINT vk) {
        switch (vk) {
        case VK_ESCAPE:
            // Back where it was, as it was.
            SetWindowPos(hwnd_, nullptr, original_.left, original_.top,
                         original_.right - original_.left, original_.bottom - original_.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return false;
        case VK_RETURN:
            return false;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
            const bool across = vk == VK_LEFT || vk == VK_RIGHT;
            const int way = (vk == VK_LEFT || vk == VK_UP) ? -1 : 1;
            RECT r;
            GetWindowRect(hwnd_, &r);
            int& edge = across ? edges_.h : edges_.v;
            if (!sizing_) {
                OffsetRect(&r, across ? way * kKeyStep : 0, across ? 0 : way * kKeyStep);
            } else if (!edge) {
                // The first press of a direction picks the border on that side.
                edge = way;
                SetCursor(LoadCursorA(nullptr, SizeCursor(edges_)));
            } else {
                LONG& side = across ? (edge < 0 ? r.left : r.right) : (edge < 0 ? r.top : r.bottom);
                side += way * kKeyStep;
            }
            Place(r);
            Anchor(last_);
            return true;
        }
        default:
            return true;
        }
    }

    // The pointer is at `p`: the window moves, or the borders being sized move, as far as it went
    // since the anchor.
    void Follow(POINT p) {
        last_ = p;
        const int dx = p.x - anchor_.x, dy = p.y - anchor_.y;
        RECT r = anchorRect_;
        if (!sizing_) {
            OffsetRect(&r, dx, dy);
        } else {
            if (edges_.h < 0) r.left += dx;
            if (edges_.h > 0) r.right += dx;
            if (edges_.v < 0) r.top += dy;
            if (edges_.v > 0) r.bottom += dy;
        }
        Place(r);
    }

    // Later moves of the pointer count from here and from the window as it is now.
    void Anchor(POINT p) {
        anchor_ = last_ = p;
        GetWindowRect(hwnd_, &anchorRect_);
    }

    void Place(RECT r) {
        if (!Find(hwnd_)) return;
        RECT now;
        GetWindowRect(hwnd_, &now);
        const bool sized =
            r.right - r.left != now.right - now.left || r.bottom - r.top != now.bottom - now.top;
        if (sizing_ && sized) {
            if (edges_.h)
                Limit(&r.left, &r.right, edges_.h, limits_.ptMinTrackSize.x,
                      limits_.ptMaxTrackSize.x);
            if (edges_.v)
                Limit(&r.top, &r.bottom, edges_.v, limits_.ptMinTrackSize.y,
                      limits_.ptMaxTrackSize.y);
            SendMessageA(hwnd_, WM_SIZING, WmszOf(edges_), reinterpret_cast<LPARAM>(&r));
            if (!Find(hwnd_)) return;
        }
        if (EqualRect(&r, &now)) return;
        SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE |
                         (r.right - r.left == now.right - now.left &&
                                  r.bottom - r.top == now.bottom - now.top
                              ? SWP_NOSIZE
                              : 0));
    }

    HWND hwnd_;
    bool sizing_;
    Edges edges_;
    bool byKeys_;
    POINT anchor_;
    POINT last_{anchor_};
    RECT anchorRect_{};
    RECT original_{};
    bool pointerSeen_;
    MINMAXINFO limits_{};
};

} // namespace

void RunMoveLoop(HWND hwnd, POINT start, bool byKeys) {
    if (!screen::Current() || !Find(hwnd)) return;
    SizeMoveLoop(hwnd, start, false, {}, byKeys).Run();
}

void RunSizeLoop(HWND hwnd, POINT start, UINT edge) {
    if (!screen::Current() || !Find(hwnd)) return;
    SizeMoveLoop(hwnd, start, true, EdgesOf(edge), edge == 0).Run();
}

} // namespace platform::win
