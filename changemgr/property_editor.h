// CScriptPropertyEditor: the modal "Edit Field" dialog of the information window. It shows a
// value (and, under a dashed line, the other side's value) in the fixed-pitch font; OK becomes
// enabled with the first change and gives the text. Its placement is kept in "script property
// editor position"; resizing keeps the buttons and the edit control at their distance from the
// right and bottom edges.
#pragma once

#include "platform/mfc/mfc.h"

#define CM_KEY_EDITOR_POSITION "script property editor position"

class CScriptPropertyEditor : public CDialog {
  public:
    CScriptPropertyEditor(const CString& caption, const CString& text, CWnd* parent);

    CString m_strCaption;
    CString m_strText; // the text shown, and after OK the text typed

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnTextChanged();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

  private:
    void WritePlacement();
    // The distances of the controls from the right and bottom edges, taken when the dialog opens.
    int m_nEditRight = 0, m_nEditBottom = 0, m_nButtonRight = 0;
    BOOL m_bLaidOut = FALSE;
};
