// The find sheet of the review window: a modal property sheet with one page per find criterion
// (operation kinds, classes, subject areas, objects, property names) and a column of find buttons
// (Find First, Find All, Clear All / Close, Cancel) with the check boxes Hide unmatched and Select
// matched.
//
// Each page works on a copy of its criterion's choice and negate flag, loaded when the sheet is
// made; the copies go back into the criteria (and the page shown and the check boxes into the
// filter) only when Find First, Find All or Close confirms the sheet. Cancel changes nothing. A
// choice made on the class or subject-area page narrows the objects the object page offers.
// Filling a page is linear in its offered values; the object page asks every page per object.
#pragma once

#include <vector>

#include "changemgr/script_filter.h"
#include "platform/mfc/mfc.h"

class CScriptFilterSheet;

// A page of the sheet: one list with multiple selection, "&Clear" and "&Find non-matches".
class CFilterPage : public CPropertyPage {
  public:
    CFilterPage(UINT templateId, UINT listId, const char* label, CFilterCriterion* criterion);

    // Copies the criterion's choice and negate flag into the page's working choice.
    virtual void LoadChoices();
    virtual BOOL HasChoice() const;
    // Whether an object may be offered on the object page under this page's working choice.
    virtual BOOL PassesObject(HQVOBJ object) const;
    // A choice on another page changed what this page may offer.
    virtual void OtherPageChanged() {}
    // Empties the working choice and the list's selection.
    virtual void Clear();

    const CFilterChoice& Working() const { return m_working; }
    CFilterCriterion* Criterion() const { return m_pCriterion; }
    const CString& Label() const { return m_strLabel; }
    // Enables "&Clear" and "&Find non-matches" by whether the page has a choice.
    void EnableChoiceButtons();

    CScriptFilterSheet* m_pSheet = nullptr;
    int m_nIndex = 0;

  protected:
    // Fills the list and selects the chosen entries.
    virtual void FillList() = 0;
    // Makes the selected entries the working choice.
    virtual void ReadSelection();
    // Whether a change of this page's choice narrows what other pages offer.
    virtual BOOL TellsOtherPages() const { return FALSE; }
    // Sets the list's horizontal extent to its widest entry.
    void FitExtent();
    // Scrolls so that the first selected entry is third from the top when it is out of sight.
    void ScrollToFirstSelected();
    void SelectValues();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CListBox* m_pList = nullptr;
    CListBox m_list;
    UINT m_nListId;
    CString m_strLabel;
    CFilterCriterion* m_pCriterion;
    CFilterChoice m_working;
};

// The list of the operation kinds: each kind drawn with its picture.
class CKindListBox : public CListBox {
  public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
};

class COperationPage : public CFilterPage {
  public:
    explicit COperationPage(CFilterCriterion* criterion);

  protected:
    void FillList() override;
    CKindListBox m_kinds;
};

class CClassPage : public CFilterPage {
  public:
    CClassPage(CClassCriterion* criterion, HQVOBJ repository);

  protected:
    void FillList() override;
    BOOL TellsOtherPages() const override { return TRUE; }
    HQVOBJ m_hRepository;
};

class CSubjectAreaPage : public CFilterPage {
  public:
    explicit CSubjectAreaPage(CSubjectAreaCriterion* criterion);

  protected:
    void FillList() override;
    BOOL TellsOtherPages() const override { return TRUE; }
};

class CObjectPage : public CFilterPage {
  public:
    explicit CObjectPage(CObjectCriterion* criterion);
    void OtherPageChanged() override;

  protected:
    void FillList() override;
    BOOL OnSetActive() override;
    BOOL m_bStale = FALSE;
};

class CPropertyNamePage : public CFilterPage {
  public:
    explicit CPropertyNamePage(CPropertyCriterion* criterion);
    BOOL HasChoice() const override { return !m_working.names.empty(); }

  protected:
    void FillList() override;
    void ReadSelection() override;
};

class CScriptFilterSheet : public CPropertySheet {
  public:
    CScriptFilterSheet(CScriptFilter* filter, HQVOBJ repository, CWnd* parent);
    ~CScriptFilterSheet() override;

    BOOL OnInitDialog() override;
    // Enables the buttons and marks the tabs of pages with a choice by the pages' choices.
    void UpdateButtons();
    // A page's choice changed; a class or subject-area page also tells the other pages.
    void PageChanged(CFilterPage* page, BOOL tellOthers);
    // Whether every page passes the object (what the object page offers).
    BOOL EveryPagePasses(HQVOBJ object) const;
    CFilterPage* FilterPage(int index) const { return m_pages[static_cast<size_t>(index)]; }
    int FilterPageCount() const { return static_cast<int>(m_pages.size()); }

  protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Every criterion takes its page's choice; the filter records the page shown and the check
    // boxes.
    void Apply();

    CScriptFilter* m_pFilter;
    std::vector<CFilterPage*> m_pages;
    CButton m_buttons[6];
    BOOL m_bClearAllShown = FALSE;
};
