/*
 * Lets an owner-drawn list box and combo box show a bitmap with each line. Both controls hand
 * their draw, measure and erase calls to the Process functions of the shared picture-list engine,
 * and their overrides turn its line operations into the control's own messages. DrawPicture
 * chooses the bitmap afresh on each call: the line's own, then the default, then plain background.
 * The default is either borrowed or owned, as a flag records, and both ways of setting it release
 * the previous one first.
 */
#include "uibase/bitmap_list.h"

#include "uibase/base_app.h"
#include "uibase/std_gdi.h"

namespace {

// The tips start past the picture.
constexpr int kTipLeft = 21;

// Read only while a list is being constructed, so the application must have set its switch by
// then. Without a base application the result is 0.
int NameTipsSetting() {
    const CHNBaseApp* app = HNGetBaseApp();
    return app ? app->m_bNameTips : 0;
}

} // namespace

// ---- The engine's bitmap pictures -------------------------------------------------------------

CHNBitmapListBase::CHNBitmapListBase() : CHNPictureListBase(0) {}

CHNBitmapListBase::~CHNBitmapListBase() {
    ReleaseDefaultBitmap();
}

CBitmap* CHNBitmapListBase::GetBitmap(int) {
    return nullptr;
}

// Deletes only an owned bitmap. Clearing both fields lets the setters and the destructor call this
// in any state, even twice in a row.
void CHNBitmapListBase::ReleaseDefaultBitmap() {
    if (m_bOwnDefaultBitmap) delete m_pDefaultBitmap;
    m_pDefaultBitmap = nullptr;
    m_bOwnDefaultBitmap = 0;
}

void CHNBitmapListBase::SetDefaultBitmap(CBitmap* pBitmap) {
    ReleaseDefaultBitmap();
    // The release has left the ownership flag at 0, so the bitmap counts as borrowed and must
    // outlive its use here.
    m_pDefaultBitmap = pBitmap;
}

BOOL CHNBitmapListBase::LoadDefaultBitmap(LPCTSTR lpszResourceName) {
    ReleaseDefaultBitmap();
    auto* bitmap = new CBitmap;
    if (!bitmap->LoadBitmap(lpszResourceName)) {
        delete bitmap;
        return FALSE;
    }
    // Pointer and flag are set only after a successful load, so a failure leaves null and 0 from
    // the release above.
    m_pDefaultBitmap = bitmap;
    m_bOwnDefaultBitmap = 1;
    return TRUE;
}

BOOL CHNBitmapListBase::SetDefaultBitmap(UINT nIDResource) {
    return LoadDefaultBitmap(MAKEINTRESOURCE(nIDResource));
}

BOOL CHNBitmapListBase::SetDefaultBitmap(LPCTSTR lpszResourceName) {
    return LoadDefaultBitmap(lpszResourceName);
}

void CHNBitmapListBase::DrawPicture(CHNExtDC& dc, int line, const CRect&, const CRect& picture,
                                    CHNPictureListDrawFlags&) {
    CBitmap* bitmap = GetBitmap(line);
    // A CBitmap object without a GDI handle counts as no bitmap, here and for the default below.
    if (!bitmap || !bitmap->GetSafeHandle()) bitmap = m_pDefaultBitmap;
    if (!bitmap || !bitmap->GetSafeHandle()) {
        if (CBrush* window = CHNStdBrush::Brush.m_pWindow) dc.FillRect(&picture, window);
        return;
    }
    // A stretch width of 0 also cancels the height: 0 and 16 pass 0 and 0, while 32 and 16 pass
    // unchanged.
    dc.ExtDrawBitmap(bitmap, picture.left, picture.top, TRUE, static_cast<COLORREF>(-1),
                     m_nStretchWidth, m_nStretchWidth ? m_nStretchHeight : 0);
}

// ---- The list box -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CHNBitmapList, CListBox)

BEGIN_MESSAGE_MAP(CHNBitmapList, CHNToolTipList)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CHNBitmapList::CHNBitmapList() : CHNToolTipList(NameTipsSetting(), kTipLeft) {}

CHNBitmapList::CHNBitmapList(int bAlwaysTip)
    : CHNToolTipList(NameTipsSetting(), bAlwaysTip, kTipLeft) {}

CWnd* CHNBitmapList::GetWindow() {
    return this;
}

int CHNBitmapList::GetLineHeight(int) {
    return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, 0, 0));
}

LRESULT CHNBitmapList::SetLineHeight(int line, int height) {
    return SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(line), MAKELPARAM(height, 0));
}

void CHNBitmapList::GetLineText(int line, CString& text) {
    text.Empty();
    // Without strings a line holds only its data, which is no text.
    if (!HasLineStrings(GetStyle(), LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE, LBS_HASSTRINGS))
        return;
    if (line >= 0 && line < GetCount()) GetText(line, text);
}

// In a sorted list the new line may land anywhere, so use the returned index for SetLineData; a
// negative result means failure.
int CHNBitmapList::AddLine(LPCTSTR text) {
    return AddString(text);
}

LRESULT CHNBitmapList::SetLineData(int line, DWORD_PTR data) {
    return SetItemData(line, data);
}

DWORD_PTR CHNBitmapList::GetLineData(int line) {
    return GetItemData(line);
}

LRESULT CHNBitmapList::SetCurLine(int line) {
    // SetCurSel works only on single-selection lists; here the caret moves instead and the
    // selection stays as it is.
    if (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) return SetCaretIndex(line, TRUE);
    return SetCurSel(line);
}

int CHNBitmapList::GetCurLine() {
    const int line = GetCurSel();
    return line < 0 ? -1 : line;
}

void CHNBitmapList::ClearAll() {
    // Must run while the lines still exist; ProcessClearAll follows once the list is empty.
    ReleaseLastLine();
    ResetContent();
    ProcessClearAll();
}

void CHNBitmapList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    ProcessDrawItem(lpDrawItemStruct);
}

void CHNBitmapList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    ProcessMeasureItem(lpMeasureItemStruct);
}

BOOL CHNBitmapList::OnEraseBkgnd(CDC* pDC) {
    return ProcessEraseBkgnd(pDC);
}

// ---- The combo box ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CHNBitmapCombo, CComboBox)

BEGIN_MESSAGE_MAP(CHNBitmapCombo, CComboBox)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CWnd* CHNBitmapCombo::GetWindow() {
    return this;
}

int CHNBitmapCombo::GetLineHeight(int) {
    return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, 0, 0));
}

LRESULT CHNBitmapCombo::SetLineHeight(int line, int height) {
    // Line -1 sets the height of the combo's selection field, not of a list line.
    return SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(line), MAKELPARAM(height, 0));
}

void CHNBitmapCombo::GetLineText(int line, CString& text) {
    text.Empty();
    // Without strings a line holds only its data, which is no text.
    if (!HasLineStrings(GetStyle(), CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE, CBS_HASSTRINGS))
        return;
    // With three lines, 0 to 2 are read; -1 or 3 leaves the text empty.
    if (line >= 0 && line < GetCount()) GetLBText(line, text);
}

int CHNBitmapCombo::AddLine(LPCTSTR text) {
    return AddString(text);
}

LRESULT CHNBitmapCombo::SetLineData(int line, DWORD_PTR data) {
    return SetItemData(line, data);
}

DWORD_PTR CHNBitmapCombo::GetLineData(int line) {
    return GetItemData(line);
}

LRESULT CHNBitmapCombo::SetCurLine(int line) {
    return SetCurSel(line);
}

int CHNBitmapCombo::GetCurLine() {
    const int line = GetCurSel();
    return line < 0 ? -1 : line;
}

void CHNBitmapCombo::ClearAll() {
    // Same order as in the list box: release, empty, then ProcessClearAll.
    ReleaseLastLine();
    ResetContent();
    ProcessClearAll();
}

void CHNBitmapCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    ProcessDrawItem(lpDrawItemStruct);
}

void CHNBitmapCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    ProcessMeasureItem(lpMeasureItemStruct);
}

BOOL CHNBitmapCombo::OnEraseBkgnd(CDC* pDC) {
    return ProcessEraseBkgnd(pDC);
}
