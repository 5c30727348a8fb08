// CFilterTextWnd: the small modeless window that shows the find criteria in force as text, one
// line per set criterion, drawn with the markup of the operation lists (bold heads).
//
// Life: opened by the Filter text command (placement read from "english filter position"),
// refilled after every confirmed find sheet, closed by the command again, its close box or the
// end of the review (placement written back). While open, the review's help context is the
// window's. Filling is linear in the chosen values of the criteria.
#pragma once

#include "changemgr/script_filter.h"
#include "platform/mfc/mfc.h"

#define CM_KEY_FILTER_POSITION "english filter position"
#define CM_HELP_FILTER_TEXT 32199

class CScriptFrame;

// The lines of the window: the markup text of every set criterion.
class CFilterTextList : public CListBox {
  public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
};

class CFilterTextWnd : public CDialog {
  public:
    explicit CFilterTextWnd(CScriptFrame* frame);

    // Makes the window owned by the review window and fills it; FALSE when it cannot be made
    // (the object is gone then).
    BOOL Open();
    // Writes the placement, gives the help context back and destroys the window (and the object).
    void Close();
    // Fills the lines again from the filter's set criteria.
    void Refill();
    CFilterTextList& Lines() { return m_lines; }

  protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

  private:
    CScriptFrame* m_pFrame;
    CFilterTextList m_lines;
};
