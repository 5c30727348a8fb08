// Picture lists whose pictures are bitmaps: each line's bitmap (GetBitmap), else a default
// bitmap, drawn with its top-left pixel's colour transparent. CHNBitmapList is a list box with
// name tips, CHNBitmapCombo a combo box.
#pragma once

#include "uibase/picture_list.h"
#include "uibase/tooltip_list.h"

class SUITE_EXPORT CHNBitmapListBase : public CHNPictureListBase {
  public:
    CHNBitmapListBase();
    ~CHNBitmapListBase() override;

    // The bitmap of a line; null for the default bitmap.
    virtual CBitmap* GetBitmap(int line);

    // The caller's bitmap, which stays the caller's.
    void SetDefaultBitmap(CBitmap* pBitmap);
    // A bitmap resource, looked up along the resource chain (the program's resources first);
    // owned by the list. FALSE when there is no such bitmap (the list then has no default).
    BOOL SetDefaultBitmap(UINT nIDResource);
    BOOL SetDefaultBitmap(LPCTSTR lpszResourceName);

    void DrawPicture(CHNExtDC& dc, int line, const CRect& item, const CRect& picture,
                     CHNPictureListDrawFlags& flags) override;

    // 0: bitmaps at their own size; otherwise stretched to this size.
    int m_nStretchWidth = 0;
    int m_nStretchHeight = 0;
    CBitmap* m_pDefaultBitmap = nullptr;
    int m_bOwnDefaultBitmap = 0;

  private:
    void ReleaseDefaultBitmap();
    BOOL LoadDefaultBitmap(LPCTSTR lpszResourceName);
};

// A bitmap list box with name tips (switched as the application's name-tips setting says),
// the tips starting 21 pixels in, past the picture.
class SUITE_EXPORT CHNBitmapList : public CHNToolTipList, public CHNBitmapListBase {
    DECLARE_DYNAMIC(CHNBitmapList)
  public:
    CHNBitmapList();
    // bAlwaysTip: show the tip even when the text fits.
    explicit CHNBitmapList(int bAlwaysTip);

    using CWnd::GetWindow;
    CWnd* GetWindow() override;
    int GetLineHeight(int line) override;
    LRESULT SetLineHeight(int line, int height) override;
    void GetLineText(int line, CString& text) override;
    int AddLine(LPCTSTR text) override;
    LRESULT SetLineData(int line, DWORD_PTR data) override;
    DWORD_PTR GetLineData(int line) override;
    LRESULT SetCurLine(int line) override;
    int GetCurLine() override;
    void ClearAll() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    DECLARE_MESSAGE_MAP()
};

class SUITE_EXPORT CHNBitmapCombo : public CComboBox, public CHNBitmapListBase {
    DECLARE_DYNAMIC(CHNBitmapCombo)
  public:
    CHNBitmapCombo() = default;

    using CWnd::GetWindow;
    CWnd* GetWindow() override;
    int GetLineHeight(int line) override;
    LRESULT SetLineHeight(int line, int height) override;
    void GetLineText(int line, CString& text) override;
    int AddLine(LPCTSTR text) override;
    LRESULT SetLineData(int line, DWORD_PTR data) override;
    DWORD_PTR GetLineData(int line) override;
    LRESULT SetCurLine(int line) override;
    int GetCurLine() override;
    void ClearAll() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    DECLARE_MESSAGE_MAP()
};
