// The diagram lists of the open, save-as, merge, select and session dialogs: the models (and
// their subject areas or versions) of one library of a repository map, one owner-drawn line per
// map row, the row's map position as the line's data, drawn indented by level with the row's
// picture, a lock-picture column when any row is locked, and the row's name.
//
// CDiagramList_Mixin holds what the combo (CDiagramCombo) and the multiple-selection list with
// name tips (CMultiDiagramList) share, and answers the selection questions the same way for both.
// CDiagramList is the session manager's list of what one user has in use; CDiagramTypeCombo the
// six diagram types. The map stays the owner's. A Load costs one walk of the library's rows.
#pragma once

#include <stdint.h>

#include <vector>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "uibase/tooltip_list.h"

class CRepositoryMap;

class SUITE_EXPORT CDiagramList_Mixin {
  public:
    CDiagramList_Mixin();
    virtual ~CDiagramList_Mixin();
    // Copies take every field as it is (the selection buffer too).
    CDiagramList_Mixin(const CDiagramList_Mixin& other);
    CDiagramList_Mixin& operator=(const CDiagramList_Mixin& other);

    void SetMap(CRepositoryMap* pMap) { m_pMap = pMap; }
    CRepositoryMap* GetMap() const { return m_pMap; }

    // Refills the control with the library's subtree of the map (attached to the application's
    // current repository first when it is not attached yet); the lock-picture column turns on
    // when a row is locked.
    void Load(uint32_t libraryId);
    // The normal font, the line height, and a height of whole lines.
    void SetSize();
    // The first line after `after` whose row name is exactly the name; -1 when none.
    int FindDiagramName(int after, const char* name);
    // The map's type text of the current line's row; "" when none.
    const char* SelectType();
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    void SetGray(int gray) { m_bGray = gray; }
    void ShowLockGlyphs(int show) { m_bLockGlyphs = show; }
    int IsLoaded() const { return m_bLoaded; }
    CWnd* GetWindow() const { return m_pWindow; }

    // ---- Selection, on the combo or the list ----
    int DLMGetCurSel();
    DWORD_PTR DLMGetItemData(int line);
    // A multiple- or extended-selection list adds the line to the selection.
    int DLMSetCurSel(int line);
    // The map name of the line's row.
    void DLMGetText(int line, CString& text);
    // The selected lines in *out (owned by the mixin, valid until the next call): a combo gives
    // one line (-1 when none), a list its selection; a single-selection list gives -1 and null.
    int DLMGetSelections(int** out);
    int DLMGetCount();
    int DLMGetSelCount();
    int DLMIsSelected(int line);
    void DLMClearAllSelections();

  protected:
    // Records the window and whether it is a combo or a list.
    void SetWindow(CWnd* pWnd);

    CRepositoryMap* m_pMap = nullptr;
    int m_bGray = 0;
    int m_bLockGlyphs = 0;
    CWnd* m_pWindow = nullptr;
    CComboBox* m_pCombo = nullptr;
    CListBox* m_pList = nullptr;
    std::vector<int> m_selections;
    int m_bLoaded = 0;

    // The x of a row's picture within its line.
    int Indent(HRTMROW row) const;

  private:
    LRESULT Send(UINT comboMessage, UINT listMessage, WPARAM wParam, LPARAM lParam);
};

class SUITE_EXPORT CDiagramCombo : public CComboBox, public CDiagramList_Mixin {
    DECLARE_DYNAMIC(CDiagramCombo)
  public:
    CDiagramCombo();
    ~CDiagramCombo() override;

    using CDiagramList_Mixin::GetWindow;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    // The field of a combo without strings would be emptied when a line is chosen: it shows the
    // chosen line's name instead, whether the program or the user chose it.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  protected:
    afx_msg BOOL OnSelectionChange();
    DECLARE_MESSAGE_MAP()

  private:
    void ShowCurrentName();
};

class SUITE_EXPORT CMultiDiagramList : public CHNToolTipList, public CDiagramList_Mixin {
    DECLARE_DYNAMIC(CMultiDiagramList)
  public:
    CMultiDiagramList();
    ~CMultiDiagramList() override;

    using CDiagramList_Mixin::GetWindow;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    // The tip shows the row's name, placed over the drawn name.
    void TTGetText(int line, CString& text) override;
    int TTExtraWidth(int line) override;
};

// The session manager's list: the libraries and what one user has in use in them.
class SUITE_EXPORT CDiagramList : public CListBox {
    DECLARE_DYNAMIC(CDiagramList)
  public:
    CDiagramList();
    ~CDiagramList() override;

    // Attaches the map to the repository and lists each library with its subtree; with a
    // selection table (object ids, which the map takes over) only the selected rows and the
    // libraries holding one. 1 loaded, 0 when the map could not attach.
    int Load(HRTM selection);
    void Clear();
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    CRepositoryMap* m_pMap = nullptr;
    HQVOBJ m_hRepository = 0;

  private:
    // The last Load had a selection table: rows whose parents it left out indent less.
    int m_bFiltered = 0;
};

// The six diagram types; each line's data is the type code 0 to 5.
class SUITE_EXPORT CDiagramTypeCombo : public CComboBox {
    DECLARE_DYNAMIC(CDiagramTypeCombo)
  public:
    CDiagramTypeCombo();
    ~CDiagramTypeCombo() override;

    void Load();
    // The current line's type name; "" when nothing is chosen.
    void GetType(CString& text);
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};
