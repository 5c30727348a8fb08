// Drawing one line of an operation list: the find-mark margin, the indent of caused operations,
// the operation's icon (a mask and an image per state and level), the description with markup in
// red for cancelled and prohibited operations, and a rule under paired operations.
#include <cstring>

#include "changemgr/display_item.h"
#include "changemgr/markup_text.h"
#include "changemgr/module_state.h"
#include "changemgr/operation_list.h"
#include "changemgr/resource_ids.h"
#include "changemgr/script_filter.h"
#include "uibase/trans_bmp.h"

namespace {

// The pictures of the icon table, in the order of CScriptOperationList::m_pictures.
enum Picture {
    kCancelledMask,
    kCancelled,
    kProhibitedMask,
    kProhibited,
    // From here on the pictures come in groups of four: mask, low, pairing, top. DrawIcon computes
    // the image as the mask's index plus 1, 2 or 3, so this order must be kept.
    kCreateMask,
    kCreateLow,
    kCreatePairing,
    kCreateTop,
    kDeleteMask,
    kDeleteLow,
    kDeletePairing,
    kDeleteTop,
    kGraphicalMask,
    kGraphicalLow,
    kGraphicalPairing,
    kGraphicalTop,
    kUpdateMask,
    kUpdateLow,
    kUpdatePairing,
    kUpdateTop,
};
// The position in this table is the Picture value, so both must change together: kDeleteTop is 11,
// and entry 11 is IDB_OP_DELETE_TOP. The length also has to match m_pictures and the loop in
// LoadPictures.
const UINT kPictureIds[20] = {
    IDB_OP_CANCELLED_MASK, IDB_OP_CANCELLED,     IDB_OP_PROHIBITED_MASK,   IDB_OP_PROHIBITED,
    IDB_OP_CREATE_MASK,    IDB_OP_CREATE_LOW,    IDB_OP_CREATE_PAIRING,    IDB_OP_CREATE_TOP,
    IDB_OP_DELETE_MASK,    IDB_OP_DELETE_LOW,    IDB_OP_DELETE_PAIRING,    IDB_OP_DELETE_TOP,
    IDB_OP_GRAPHICAL_MASK, IDB_OP_GRAPHICAL_LOW, IDB_OP_GRAPHICAL_PAIRING, IDB_OP_GRAPHICAL_TOP,
    IDB_OP_UPDATE_MASK,    IDB_OP_UPDATE_LOW,    IDB_OP_UPDATE_PAIRING,    IDB_OP_UPDATE_TOP,
};

// The raster operation that shows the selected brush where the destination is white and the
// source elsewhere.
constexpr DWORD kMaskedImageRop = 0xE40748;

} // namespace

// Pictures that already have a handle are skipped, so a repeated call loads just the ones still
// absent.
void CScriptOperationList::LoadPictures() {
    for (int i = 0; i < 20; ++i)
        if (!m_pictures[i].GetSafeHandle()) m_pictures[i].LoadBitmap(kPictureIds[i]);
}

void CScriptOperationList::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    // Every line gets the same height, which ScrollTo relies on when it divides the client height
    // by it.
    mis->itemHeight = static_cast<UINT>(ScriptEditorApp().m_nLineHeight);
}

void CScriptOperationList::DrawIcon(CDC* dc, HQVITEM item, int x, int y, COLORREF background) {
    const int operation = ItemOperationOf(item);
    if (operation == kOpExplanation) return;
    const int status = ItemStatusOf(item);
    int mask, image;
    // The status outranks the operation: a cancelled or prohibited item shows that icon whether it
    // creates, deletes or updates.
    if (status == kStatusCancelled) {
        mask = kCancelledMask;
        image = kCancelled;
    } else if (status == kStatusProhibited) {
        mask = kProhibitedMask;
        image = kProhibited;
    } else {
        const int base = operation == kOpCreate   ? kCreateMask
                         : operation == kOpDelete ? kDeleteMask
                         : IsGraphical(item)      ? kGraphicalMask
                                                  : kUpdateMask;
        mask = base;
        // Example: a top-level delete with no pairing required has base 8 and takes image 11; with
        // pairing required it takes 10, and below top level 9.
        image = !IsTopLevel(item) ? base + 1 : m_bPairingRequired ? base + 2 : base + 3;
    }
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(&m_pictures[mask]);
    // The mask has to be on the destination before the second BitBlt, whose raster operation reads
    // it there. White mask pixels then become the background brush and black ones take the image,
    // so the icon blends into a selected line as well.
    dc->BitBlt(x, y, 12, 12, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(&m_pictures[image]);
    CBrush brush(background);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->BitBlt(x, y, 12, 12, &memory, 0, 0, kMaskedImageRop);
    // The brush and the bitmap are selected out again before the local brush and memory DC are
    // destroyed, and the member bitmap stays free for the next icon.
    dc->SelectObject(oldBrush);
    memory.SelectObject(old);
}

void CScriptOperationList::DrawItem(LPDRAWITEMSTRUCT dis) {
    // An empty list box can ask for drawing with item -1, for example to show the focus; there is
    // no line to draw then.
    if (static_cast<int>(dis->itemID) < 0) return;
    CScriptEditorApp& app = ScriptEditorApp();
    const int line = static_cast<int>(dis->itemID);
    // Tells drawing in the list's own window from drawing into another DC. Scrolling, extents, the
    // focus rectangle and the information window are handled just for the former.
    const BOOL inList = dis->hwndItem == m_hWnd && ::WindowFromDC(dis->hDC) == m_hWnd;
    // Keep the opposite list scrolled alike.
    if (inList && m_pOpposite && m_pOpposite->m_hWnd && m_pOpposite->GetTopIndex() != GetTopIndex())
        m_pOpposite->SetTopIndex(GetTopIndex());
    const HQVITEM item = static_cast<HQVITEM>(dis->itemData);
    if (!item) return; // a filler line is not painted

    CDC* dc = CDC::FromHandle(dis->hDC);
    CFont* oldFont = dc->SelectObject(&app.m_fontNormal);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
    const CRect rect(dis->rcItem);
    const COLORREF background = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        dc->FillSolidRect(&rect, background);
        int x = rect.left + app.m_nHalfCharWidth;
        const CScriptFilter* filter = m_pOwner ? m_pOwner->GetFilter() : nullptr;
        int margin = x;
        // The margin is needed while unmatched operations stay visible among the matches. It keeps
        // the window colour even on a selected line, and text and icon move right by its width.
        if (filter && filter->m_bInForce && !filter->m_bHideUnmatched) {
            const CRect band(x, rect.top, x + app.m_nFindMarginWidth, rect.bottom);
            dc->FillSolidRect(&band, ::GetSysColor(COLOR_WINDOW));
            if (GetItemProp(item, kItemFindMark) && app.m_bmpFindMark.GetSafeHandle()) {
                CHNTransBmp mark(&app.m_bmpFindMark);
                const int y = rect.top + (rect.Height() - app.m_nFindMarkHeight) / 2;
                mark.DrawTrans(dc, x, y, app.m_crMagenta);
            }
            x += app.m_nFindMarginWidth;
            margin = x;
        }
        if (GetItemProp(item, kItemCauses) != 0) x += 12;
        DrawIcon(dc, item, x, rect.top + 1, background);
        // Leaves room for the 12 pixel icon, 2 more pixels and half a character. An indented
        // operation has x moved by 12 already, so its text moves along.
        const int textLeft = x + app.m_nHalfCharWidth + 14;
        const int status = ItemStatusOf(item);
        // Red for a status other than executable wins over the highlight text colour, so it
        // remains visible on a selected line.
        dc->SetTextColor(status != kStatusExecutable ? app.m_crRed
                         : selected                  ? ::GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                     : ::GetSysColor(COLOR_WINDOWTEXT));
        char description[512] = {};
        QVUpdateDisplayGetDescription(item, description, sizeof description);
        const int width = DrawMarkupText(dc, description, &rect, textLeft);
        if (inList) {
            RecordLineExtent(line, textLeft - rect.left, width, rect.Height());
            // Example: text starting 30 pixels in, 200 wide, with a half character of 4 ends at
            // 238. The extent grows as wider lines are drawn and goes back to 0 in Empty.
            const int end = textLeft - rect.left + width + 2 * app.m_nHalfCharWidth;
            if (end > m_nWidest) {
                m_nWidest = end;
                SetHorizontalExtent(m_nWidest);
            }
        }
        if (PairedItem(item)) {
            CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
            CPen* oldPen = dc->SelectObject(&pen);
            // The bottom edge of a rectangle lies outside it, so the last pixel row of the line is
            // bottom - 1.
            dc->MoveTo(rect.left, rect.bottom - 1);
            dc->LineTo(rect.right, rect.bottom - 1);
            dc->SelectObject(oldPen);
        }
        (void)margin;
    }
    if ((dis->itemAction & ODA_FOCUS) && (dis->itemState & ODS_FOCUS) && inList &&
        ::GetFocus() == m_hWnd) {
        CRect focus(rect);
        const CScriptFilter* filter = m_pOwner ? m_pOwner->GetFilter() : nullptr;
        if (filter && filter->m_bInForce && !filter->m_bHideUnmatched)
            focus.left += app.m_nHalfCharWidth + app.m_nFindMarginWidth;
        dc->DrawFocusRect(&focus);
    }
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
    // Drawing a selected line also shows it in the information window, so the window follows
    // selection changes that reach the list through painting.
    if (inList && selected && m_pOwner && m_pOwner->IsInfoWindowOpen())
        m_pOwner->ShowLineInInfoWindow(this, line);
}
