// The header control ("SysHeader32"); see headerctrl.h.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win/control_internal.h"
#include "platform/win/headerctrl.h"

namespace platform::ctl {
namespace {

constexpr int kDividerReach = 4; // how near a divider a press starts a resize
constexpr int kTextPadding = 6;

struct Item {
    std::string text;
    int width = 0;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM param = 0;
    int image = -1;
    HBITMAP bitmap = nullptr;
};

struct HeaderState {
    std::vector<Item> items;
    std::vector<int> order; // display order: item indexes left to right
    HFONT font = nullptr;
    HIMAGELIST images = nullptr;
    int tracking = -1; // the item being resized
    int trackStartX = 0;
    int trackStartWidth = 0;
    int trackWidth = 0;
    int pressed = -1; // the item a button press went down on
};

int Count(const HeaderState& s) {
    return static_cast<int>(s.items.size());
}

int Height(HWND hwnd, const HeaderState& s) {
    return (StyleOf(hwnd) & HDS_HIDDEN) ? 0 : FontHeight(s.font) + 6;
}

RECT ItemRect(HWND hwnd, const HeaderState& s, int index) {
    int x = 0;
    const int height = Height(hwnd, s);
    for (const int i : s.order) {
        const int width = std::max(0, s.items[i].width);
        if (i == index) return RECT{x, 0, x + width, height};
        x += width;
    }
    return RECT{0, 0, 0, 0};
}

// The item whose right edge is near x (the rightmost first), -1 for none.
int DividerAt(HWND hwnd, const HeaderState& s, int x) {
    for (auto it = s.order.rbegin(); it != s.order.rend(); ++it) {
        const RECT r = ItemRect(hwnd, s, *it);
        if (x >= r.right - kDividerReach && x <= r.right + kDividerReach) return *it;
    }
    return -1;
}

int ItemAt(HWND hwnd, const HeaderState& s, POINT p) {
    for (const int i : s.order) {
        const RECT r = ItemRect(hwnd, s, i);
        if (PtInRect(&r, p)) return i;
    }
    return -1;
}

void CopyText(const std::string& text, HDITEMA* item) {
    if (!item->pszText || item->cchTextMax <= 0) return;
    const size_t n = std::min(text.size(), static_cast<size_t>(item->cchTextMax) - 1);
    std::memcpy(item->pszText, text.data(), n);
    item->pszText[n] = '\0';
}

void Fill(const Item& it, HDITEMA* out) {
    if (out->mask & HDI_WIDTH) out->cxy = it.width;
    if (out->mask & HDI_TEXT) CopyText(it.text, out);
    if (out->mask & HDI_FORMAT) out->fmt = it.fmt;
    if (out->mask & HDI_LPARAM) out->lParam = it.param;
    if (out->mask & HDI_IMAGE) out->iImage = it.image;
    if (out->mask & HDI_BITMAP) out->hbm = it.bitmap;
}

void Store(Item& it, const HDITEMA* in) {
    if (in->mask & HDI_WIDTH) it.width = std::max(0, in->cxy);
    if ((in->mask & HDI_TEXT) && in->pszText && in->pszText != LPSTR_TEXTCALLBACKA)
        it.text = in->pszText;
    if (in->mask & HDI_FORMAT) it.fmt = in->fmt;
    if (in->mask & HDI_LPARAM) it.param = in->lParam;
    if (in->mask & HDI_IMAGE) it.image = in->iImage;
    if (in->mask & HDI_BITMAP) it.bitmap = in->hbm;
}

LRESULT Notify(HWND hwnd, UINT code, int item, HDITEMA* data) {
    NMHEADERA header{};
    header.iItem = item;
    header.iButton = 0;
    header.pitem = data;
    return NotifyParentEx(hwnd, code, &header.hdr);
}

// Changes an item as HDM_SETITEM asks, through HDN_ITEMCHANGING and HDN_ITEMCHANGED.
bool Change(HWND hwnd, int index, const HDITEMA& change) {
    HDITEMA copy = change;
    if (Notify(hwnd, HDN_ITEMCHANGINGA, index, &copy)) return false;
    HeaderState* s = StateOf<HeaderState>(hwnd);
    if (!s || index < 0 || index >= Count(*s)) return false;
    Store(s->items[index], &change);
    InvalidateRect(hwnd, nullptr, TRUE);
    copy = change;
    Notify(hwnd, HDN_ITEMCHANGEDA, index, &copy);
    return true;
}

bool ChangeWidth(HWND hwnd, int index, int width) {
    HDITEMA change{};
    change.mask = HDI_WIDTH;
    change.cxy = std::max(0, width);
    return Change(hwnd, index, change);
}

void Paint(HWND hwnd, HDC dc) {
    HeaderState* s = StateOf<HeaderState>(hwnd);
    if (!s) return;
    RECT client;
    GetClientRect(hwnd, &client);
    FillSys(dc, client, COLOR_BTNFACE);
    const HGDIOBJ oldFont = SelectObject(dc, EffectiveFont(s->font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (const int i : s->order) {
        RECT r = ItemRect(hwnd, *s, i);
        const Item& it = s->items[i];
        DrawEdge(dc, &r, i == s->pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_SOFT);
        RECT text = r;
        text.left += kTextPadding;
        text.right -= kTextPadding;
        int cx = 0, cy = 0;
        if ((it.fmt & HDF_IMAGE) && s->images && it.image >= 0 &&
            ImageList_GetIconSize(s->images, &cx, &cy)) {
            ImageList_Draw(s->images, it.image, dc, text.left, (r.top + r.bottom - cy) / 2,
                           ILD_TRANSPARENT);
            text.left += cx + kTextPadding / 2;
        }
        UINT format = DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
        switch (it.fmt & HDF_JUSTIFYMASK) {
        case HDF_RIGHT:
            format |= DT_RIGHT;
            break;
        case HDF_CENTER:
            format |= DT_CENTER;
            break;
        default:
            format |= DT_LEFT;
            break;
        }
        if (text.right > text.left)
            DrawTextA(dc, it.text.c_str(), static_cast<int>(it.text.size()), &text, format);
    }
    SelectObject(dc, oldFont);
}

void EndTrack(HWND hwnd, bool apply) {
    HeaderState* s = StateOf<HeaderState>(hwnd);
    if (!s || s->tracking < 0) return;
    const int index = s->tracking;
    const int width = s->trackWidth;
    s->tracking = -1;
    if (GetCapture() == hwnd) ReleaseCapture();
    if (!apply) return;
    HDITEMA end{};
    end.mask = HDI_WIDTH;
    end.cxy = width;
    Notify(hwnd, HDN_ENDTRACKA, index, &end);
    ChangeWidth(hwnd, index, width);
}

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HeaderState* s = StateOf<HeaderState>(hwnd);
    if (!s && message != WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_NCCREATE:
        if (!AttachState<HeaderState>(hwnd)) return FALSE;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        DetachState<HeaderState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintWith(hwnd, Paint);
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            POINT at;
            GetCursorPos(&at);
            ScreenToClient(hwnd, &at);
            if (s->tracking >= 0 || DividerAt(hwnd, *s, at.x) >= 0) {
                SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
                return TRUE;
            }
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
        const int divider = DividerAt(hwnd, *s, p.x);
        if (divider >= 0) {
            HDITEMA begin{};
            begin.mask = HDI_WIDTH;
            begin.cxy = s->items[divider].width;
            if (Notify(hwnd, HDN_BEGINTRACKA, divider, &begin)) return 0;
            if (!(s = StateOf<HeaderState>(hwnd)) || divider >= Count(*s)) return 0;
            s->tracking = divider;
            s->trackStartX = p.x;
            s->trackStartWidth = s->trackWidth = s->items[divider].width;
            SetCapture(hwnd);
            return 0;
        }
        const int item = ItemAt(hwnd, *s, p);
        if (item >= 0 && (StyleOf(hwnd) & HDS_BUTTONS)) {
            s->pressed = item;
            InvalidateRect(hwnd, nullptr, TRUE);
            SetCapture(hwnd);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->tracking >= 0) {
            const int index = s->tracking;
            const int width = std::max(0, s->trackStartWidth + p.x - s->trackStartX);
            s->trackWidth = width;
            HDITEMA track{};
            track.mask = HDI_WIDTH;
            track.cxy = width;
            if (Notify(hwnd, HDN_TRACKA, index, &track)) {
                EndTrack(hwnd, false);
                return 0;
            }
            if (StyleOf(hwnd) & HDS_FULLDRAG) ChangeWidth(hwnd, index, width);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->tracking >= 0) {
            EndTrack(hwnd, true);
        } else if (s->pressed >= 0) {
            const int item = s->pressed;
            s->pressed = -1;
            if (GetCapture() == hwnd) ReleaseCapture();
            InvalidateRect(hwnd, nullptr, TRUE);
            if ((s = StateOf<HeaderState>(hwnd)) && ItemAt(hwnd, *s, p) == item)
                Notify(hwnd, HDN_ITEMCLICKA, item, nullptr);
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        const int divider = DividerAt(hwnd, *s, p.x);
        if (divider >= 0) {
            Notify(hwnd, HDN_DIVIDERDBLCLICKA, divider, nullptr);
        } else if (const int item = ItemAt(hwnd, *s, p); item >= 0) {
            Notify(hwnd, HDN_ITEMDBLCLICKA, item, nullptr);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != hwnd) {
            s->tracking = -1;
            if (s->pressed >= 0) {
                s->pressed = -1;
                InvalidateRect(hwnd, nullptr, TRUE);
            }
        }
        return 0;
    case HDM_GETITEMCOUNT:
        return Count(*s);
    case HDM_INSERTITEMA: {
        const auto* in = reinterpret_cast<const HDITEMA*>(lParam);
        if (!in) return -1;
        const int at = std::clamp(static_cast<int>(wParam), 0, Count(*s));
        Item it;
        Store(it, in);
        s->items.insert(s->items.begin() + at, it);
        for (int& o : s->order)
            if (o >= at) ++o;
        const int position = (in->mask & HDI_ORDER)
                                 ? std::clamp(in->iOrder, 0, static_cast<int>(s->order.size()))
                                 : std::min(at, static_cast<int>(s->order.size()));
        s->order.insert(s->order.begin() + position, at);
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case HDM_DELETEITEM: {
        const int index = static_cast<int>(wParam);
        if (index < 0 || index >= Count(*s)) return FALSE;
        s->items.erase(s->items.begin() + index);
        s->order.erase(std::find(s->order.begin(), s->order.end(), index));
        for (int& o : s->order)
            if (o > index) --o;
        if (s->tracking == index) EndTrack(hwnd, false);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case HDM_GETITEMA: {
        auto* out = reinterpret_cast<HDITEMA*>(lParam);
        const int index = static_cast<int>(wParam);
        if (!out || index < 0 || index >= Count(*s)) return FALSE;
        Fill(s->items[index], out);
        if (out->mask & HDI_ORDER)
            out->iOrder = static_cast<int>(std::find(s->order.begin(), s->order.end(), index) -
                                           s->order.begin());
        return TRUE;
    }
    case HDM_SETITEMA: {
        const auto* in = reinterpret_cast<const HDITEMA*>(lParam);
        const int index = static_cast<int>(wParam);
        if (!in || index < 0 || index >= Count(*s)) return FALSE;
        return Change(hwnd, index, *in);
    }
    case HDM_LAYOUT: {
        auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
        if (!layout || !layout->prc || !layout->pwpos) return FALSE;
        const int height = Height(hwnd, *s);
        *layout->pwpos = WINDOWPOS{hwnd,
                                   nullptr,
                                   layout->prc->left,
                                   layout->prc->top,
                                   layout->prc->right - layout->prc->left,
                                   height,
                                   SWP_NOZORDER | SWP_NOACTIVATE};
        layout->prc->top += height;
        return TRUE;
    }
    case HDM_HITTEST: {
        auto* hit = reinterpret_cast<HDHITTESTINFO*>(lParam);
        if (!hit) return -1;
        RECT client;
        GetClientRect(hwnd, &client);
        const int divider = DividerAt(hwnd, *s, hit->pt.x);
        if (hit->pt.y < client.top) {
            hit->flags = HHT_ABOVE;
            hit->iItem = -1;
        } else if (hit->pt.y >= client.bottom) {
            hit->flags = HHT_BELOW;
            hit->iItem = -1;
        } else if (divider >= 0) {
            hit->flags = HHT_ONDIVIDER;
            hit->iItem = divider;
        } else {
            hit->iItem = ItemAt(hwnd, *s, hit->pt);
            hit->flags = hit->iItem >= 0 ? HHT_ONHEADER : HHT_NOWHERE;
        }
        return hit->iItem;
    }
    case HDM_GETITEMRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        const int index = static_cast<int>(wParam);
        if (!out || index < 0 || index >= Count(*s)) return FALSE;
        *out = ItemRect(hwnd, *s, index);
        return TRUE;
    }
    case HDM_SETIMAGELIST: {
        const HIMAGELIST old = s->images;
        s->images = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(s->images);
    case HDM_ORDERTOINDEX:
        return wParam < s->order.size() ? s->order[wParam] : static_cast<LRESULT>(wParam);
    case HDM_GETORDERARRAY: {
        auto* out = reinterpret_cast<int*>(lParam);
        if (!out || wParam != s->order.size()) return FALSE;
        std::copy(s->order.begin(), s->order.end(), out);
        return TRUE;
    }
    case HDM_SETORDERARRAY: {
        const auto* in = reinterpret_cast<const int*>(lParam);
        if (!in || wParam != s->order.size()) return FALSE;
        std::vector<int> order(in, in + wParam);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < static_cast<int>(sorted.size()); ++i)
            if (sorted[i] != i) return FALSE; // not a permutation of the items
        s->order = std::move(order);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

[[maybe_unused]] const ATOM kHeaderClass =
    RegisterControlClass(WC_HEADERA, HeaderProc, CS_DBLCLKS | CS_PARENTDC, nullptr);

} // namespace
} // namespace platform::ctl
