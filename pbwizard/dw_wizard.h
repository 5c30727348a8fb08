// The wizard of one DataWindow: its pages in showing order and the values they hand to each
// other (library, name, comment, style, where the last page stood), and the loop that shows the
// pages one after another as modal dialogs, following the user's Back and Next. Every page holds
// a CDWPageLink: its wizard, its place in the wizard's list and its template.
#pragma once

#include "platform/mfc/mfc.h"
#include "platform/win/types.h"

// What a page ends with besides IDOK (created) and IDCANCEL: nothing created, back, next.
#define DW_PAGE_NOT_CREATED 7
#define DW_PAGE_BACK 1000
#define DW_PAGE_NEXT 1001

class SUITE_EXPORT CDWWizard : public CObList {
  public:
    CDWWizard();
    ~CDWWizard() override;
    CDWWizard(const CDWWizard&) = delete;
    CDWWizard& operator=(const CDWWizard&) = delete;

    void SetLibrary(const char* library) { m_library = library; }
    void SetName(const char* name) { m_name = name; }
    void SetComment(const char* comment) { m_comment = comment; }
    void SetStyle(int style) { m_nStyle = style; }
    CString GetLibrary() const { return m_library; }
    CString GetName() const { return m_name; }
    CString GetComment() const { return m_comment; }
    int GetStyle() const { return m_nStyle; }

    void StorePageRect(const RECT& rect) { m_pageRect = rect; }
    RECT GetPageRect() const { return m_pageRect; }
    // Set until the first page has stored where it opened.
    int IsFirstShow() const { return m_bFirstShow; }
    void ClearFirstShow() { m_bFirstShow = 0; }

    // Shows the pages (CDialog objects) from the position on: Back goes to the previous page,
    // Next to the next, and stepping off either end ends the run; a page ending with IDOK,
    // IDCANCEL or 7 ends it too. A page that cannot be shown at all (-1) ends the run as a
    // cancel; any other end shows the same page again. Returns the last page's end (IDCANCEL
    // when no page was shown).
    int RunPages(POSITION position);

  private:
    RECT m_pageRect{0, 0, 0, 0};
    CString m_library;
    CString m_name;
    CString m_comment;
    int m_nStyle = 0;
    int m_bFirstShow = 1;
};

class SUITE_EXPORT CDWPageLink {
  public:
    void Init(CDWWizard* wizard, UINT templateId) {
        m_pWizard = wizard;
        m_nTemplateId = templateId;
        m_position = nullptr;
    }
    void SetPosition(POSITION position) { m_position = position; }
    POSITION GetPosition() const { return m_position; }
    CDWWizard* GetWizard() const { return m_pWizard; }
    UINT GetTemplateId() const { return m_nTemplateId; }
    // Moves the window to the stored rectangle's top-left corner, keeping the size of its own
    // rectangle.
    static void MoveToStoredRect(const RECT& stored, const RECT& own, CWnd* window);

  private:
    CDWWizard* m_pWizard = nullptr;
    POSITION m_position = nullptr;
    UINT m_nTemplateId = 0;
};
