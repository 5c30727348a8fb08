// The library lists of the open, save-as, merge, select and chooser dialogs: the libraries of a
// repository map (CRepositoryMap), one line per library in the map's order, each line carrying
// the library's id, drawn with the library picture (bitmap 20266) in front of its name.
//
// CLibraryListBase is the part both shapes share (it is a bitmap picture list without a window);
// CLibraryList is the list box, CLibraryCombo the combo box. Both bind dialog item 30015 in Init
// and are owner-drawn with strings. Init and Load cost one walk of the map.
#pragma once

#include <stdint.h>

#include "platform/mfc/mfc.h"
#include "uibase/bitmap_list.h"

class CRepositoryMap;

class SUITE_EXPORT CLibraryListBase : public CHNBitmapListBase {
  public:
    CLibraryListBase();
    ~CLibraryListBase() override;

    // Binds item 30015 of the parent, gives it the normal font and the library picture, keeps
    // the map (which stays the caller's) and loads; the line Load selected.
    int Init(CWnd* pParent, CRepositoryMap* pMap, uint32_t libraryId);
    // Refills from the map: every row of class "Library" with a name. A non-zero id selects the
    // first line of that library, or line 0 when none has it; the selected line (0 when none
    // was looked for).
    int Load(uint32_t libraryId);
    // The id stored with a line (-1: the current line); 0 for a line the control does not have.
    uint32_t GetLibraryId(int line);
    // The line's name (-1: the current line) into the buffer, cut to its size (the terminator
    // included); nothing for a null buffer, "" for a line the control does not have.
    void GetLibraryName(char* buffer, int size, int line);

    // The picture area is 4 pixels wider than proposed.
    void GetPictureRect(CRect& rect) override;

    CRepositoryMap* m_pMap = nullptr;
};

class SUITE_EXPORT CLibraryList : public CListBox, public CLibraryListBase {
    DECLARE_DYNAMIC(CLibraryList)
  public:
    CLibraryList();
    ~CLibraryList() override;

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

class SUITE_EXPORT CLibraryCombo : public CComboBox, public CLibraryListBase {
    DECLARE_DYNAMIC(CLibraryCombo)
  public:
    CLibraryCombo();
    ~CLibraryCombo() override;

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
    // The selection field with nothing chosen (line -1) shows "<none>".
    void FixText(int line, CString& text) override;

    // The selection field with nothing chosen is drawn here; every line by the picture engine.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    DECLARE_MESSAGE_MAP()
};
