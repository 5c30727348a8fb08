// System colours (the classic grey three-dimensional scheme), their brushes, and the system
// metrics of a 1024 x 768 screen at 96 DPI.
#include "platform/win/syscolors.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "platform/win/gdi_internal.h"

namespace {

// Answers queries for system colours, colour brushes and screen metrics from tables in memory.
// Colours start as a copy of a constant default table; setting and resetting write to that one
// copy, which colour queries read. Brushes are made on first request and carry a colour's index,
// so the colour table stays the one source. Metrics come from a constant table of offsets, joined
// at each query with the current screen size, so a new geometry needs no recalculation.
constexpr int kColorCount = COLOR_MENUBAR + 1;

// Indexed directly by COLOR_ number, so the order of the rows matters and the unused number 25
// needs a row to keep COLOR_HOTLIGHT at 26.
constexpr COLORREF kDefaults[kColorCount] = {
    RGB(192, 192, 192), // COLOR_SCROLLBAR
    RGB(0, 128, 128),   // COLOR_BACKGROUND
    RGB(0, 0, 128),     // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(192, 192, 192), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(192, 192, 192), // COLOR_ACTIVEBORDER
    RGB(192, 192, 192), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(0, 0, 128),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(192, 192, 192), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),       // COLOR_3DDKSHADOW
    RGB(192, 192, 192), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(0, 0, 0),       // 25: no colour
    RGB(0, 0, 255),     // COLOR_HOTLIGHT
    RGB(16, 132, 208),  // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181), // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 0, 128),     // COLOR_MENUHILIGHT
    RGB(192, 192, 192), // COLOR_MENUBAR
};

// Guards each index that callers pass in before it reaches the colour table or the brush slots. 25
// lies within the range but names no colour, so it is refused separately.
bool HasColor(int index) {
    return index >= 0 && index < kColorCount && index != 25;
}

struct ColorTable {
    COLORREF colors[kColorCount];
    ColorTable() { std::copy(std::begin(kDefaults), std::end(kDefaults), colors); }
};

// The table is built from the defaults on the first call, so it is filled before anyone can read
// it, even during static initialisation.
COLORREF* Colors() {
    static ColorTable table;
    return table.colors;
}

// A metric's value; those that follow the screen's size add its width or height (times 1) to it.
struct Metric {
    int index;
    int value;
    int perWidth = 0;
    int perHeight = 0;
};

// Both are 0 and only show in the rows below which metrics depend on the screen; the multipliers
// perWidth and perHeight bring in the real size.
constexpr int W = 0, H = 0; // the screen's width and height, added when the metric is read

// At a height of 768, SM_CYFULLSCREEN is -19 - 28 + 768 = 721 and SM_CYMAXIMIZED is -28 + 8 + 768
// = 748. A row that names W or H also needs its multiplier, or it yields the bare offset.
constexpr Metric kMetrics[] = {
    {SM_CXSCREEN, W, 1},
    {SM_CYSCREEN, H, 0, 1},
    {SM_CXVSCROLL, 16},
    {SM_CYHSCROLL, 16},
    {SM_CYCAPTION, 19},
    {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},
    {SM_CYVTHUMB, 16},
    {SM_CXHTHUMB, 16},
    {SM_CXICON, 32},
    {SM_CYICON, 32},
    {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},
    {SM_CYMENU, 19},
    {SM_CXFULLSCREEN, W, 1},
    {SM_CYFULLSCREEN, H - 19 - 28, 0, 1},
    {SM_CYKANJIWINDOW, 0},
    {SM_MOUSEPRESENT, 1},
    {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16},
    {SM_DEBUG, 0},
    {SM_SWAPBUTTON, 0},
    {SM_CXMIN, 112},
    {SM_CYMIN, 27},
    {SM_CXSIZE, 18},
    {SM_CYSIZE, 18},
    {SM_CXFRAME, 4},
    {SM_CYFRAME, 4},
    {SM_CXMINTRACK, 112},
    {SM_CYMINTRACK, 27},
    {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4},
    {SM_CXICONSPACING, 75},
    {SM_CYICONSPACING, 75},
    {SM_MENUDROPALIGNMENT, 0},
    {SM_PENWINDOWS, 0},
    {SM_DBCSENABLED, 0},
    {SM_CMOUSEBUTTONS, 2},
    {SM_SECURE, 0},
    {SM_CXEDGE, 2},
    {SM_CYEDGE, 2},
    {SM_CXMINSPACING, 160},
    {SM_CYMINSPACING, 24},
    {SM_CXSMICON, 16},
    {SM_CYSMICON, 16},
    {SM_CYSMCAPTION, 15},
    {SM_CXSMSIZE, 12},
    {SM_CYSMSIZE, 14},
    {SM_CXMENUSIZE, 18},
    {SM_CYMENUSIZE, 18},
    {SM_ARRANGE, 8},
    {SM_CXMINIMIZED, 160},
    {SM_CYMINIMIZED, 24},
    {SM_CXMAXTRACK, W + 12, 1},
    {SM_CYMAXTRACK, H + 12, 0, 1},
    {SM_CXMAXIMIZED, W + 8, 1},
    {SM_CYMAXIMIZED, H - 28 + 8, 0, 1},
    {SM_NETWORK, 3},
    {SM_CLEANBOOT, 0},
    {SM_CXDRAG, 4},
    {SM_CYDRAG, 4},
    {SM_SHOWSOUNDS, 0},
    {SM_CXMENUCHECK, 13},
    {SM_CYMENUCHECK, 13},
    {SM_SLOWMACHINE, 0},
    {SM_MIDEASTENABLED, 0},
    {SM_MOUSEWHEELPRESENT, 1},
    {SM_XVIRTUALSCREEN, 0},
    {SM_YVIRTUALSCREEN, 0},
    {SM_CXVIRTUALSCREEN, W, 1},
    {SM_CYVIRTUALSCREEN, H, 0, 1},
    {SM_CMONITORS, 1},
    {SM_SAMEDISPLAYFORMAT, 1},
};

} // namespace

namespace platform::gdi {

// Leaves the screen geometry and the double-byte setting as they are.
void ResetSysColors() {
    for (int i = 0; i < kColorCount; ++i)
        Colors()[i] = kDefaults[i];
}

namespace {
std::atomic<bool> doubleByteSupport{false};
} // namespace

void SetDoubleByteSupport(bool enabled) {
    doubleByteSupport = enabled;
}

namespace {
std::atomic<int> screenWidth{kDefaultScreenWidth};
std::atomic<int> screenHeight{kDefaultScreenHeight};
} // namespace

int ScreenWidth() {
    return screenWidth;
}

int ScreenHeight() {
    return screenHeight;
}

void SetScreenGeometry(int width, int height) {
    screenWidth = width;
    screenHeight = height;
}

} // namespace platform::gdi

extern "C" {

// 0 is also black, so the result alone does not tell COLOR_WINDOWTEXT from an invalid index;
// GetSysColorBrush does, by returning nullptr.
DWORD GetSysColor(int index) {
    return HasColor(index) ? Colors()[index] : 0;
}

HBRUSH GetSysColorBrush(int index) {
    using namespace platform::gdi;
    if (!HasColor(index)) return nullptr;
    static uint32_t brushes[kColorCount] = {};
    // The slot keeps an object id, not a pointer, and is filled again if the id no longer finds a
    // Brush.
    if (!Find<Brush>(brushes[index])) {
        auto b = std::make_unique<Brush>();
        // Storing the index instead of a colour value is why SetSysColors need not touch existing
        // brushes.
        b->sysColor = index;
        b->stock = true;
        brushes[index] = AddObject(std::move(b));
    }
    return MakeHandle<HBRUSH>(brushes[index]);
}

// Arguments are checked before the first write, and a count of 0 succeeds even with null arrays.
// Indices without a colour are skipped and the call still returns TRUE; for a repeated index the
// last entry wins. The mask drops the top byte, so 0x020000FF is stored as 0x000000FF.
BOOL SetSysColors(int count, const INT* indices, const COLORREF* colors) {
    if (count < 0 || (count > 0 && (!indices || !colors))) return FALSE;
    for (int i = 0; i < count; ++i)
        if (HasColor(indices[i])) Colors()[indices[i]] = colors[i] & 0xFFFFFFu;
    return TRUE;
}

int GetSystemMetrics(int index) {
    // Answered ahead of the table because this metric can be switched at run time, while the
    // table's rows are constant.
    if (index == SM_DBCSENABLED) return platform::gdi::doubleByteSupport ? 1 : 0;
    for (const Metric& m : kMetrics)
        if (m.index == index)
            return m.value + m.perWidth * platform::gdi::ScreenWidth() +
                   m.perHeight * platform::gdi::ScreenHeight();
    return 0;
}

} // extern "C"
