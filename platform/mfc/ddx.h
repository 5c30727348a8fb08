// Dialog data exchange: DoDataExchange moves values between a window's controls and its members,
// in the direction UpdateData asks for (m_bSaveAndValidate: from the controls into the members,
// with checks; otherwise from the members into the controls).
//
//     void CMyDialog::DoDataExchange(CDataExchange* pDX) {
//         CDialog::DoDataExchange(pDX);
//         DDX_Control(pDX, IDC_LIST, m_list);
//         DDX_Text(pDX, IDC_NAME, m_strName);
//         DDV_MaxChars(pDX, m_strName, 30);
//         DDX_Check(pDX, IDC_LOCKED, m_bLocked);
//     }
//
// A value that does not pass (a number that does not read as one, a text that is too long) is
// reported in a message box; then the control gets the focus (an edit's text selected) and Fail
// ends the exchange, which makes UpdateData return FALSE. Control notifications that the
// exchange itself causes (EN_CHANGE of a text being set) do not reach the window's handlers.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/wnd.h"

class SUITE_EXPORT CDataExchange {
  public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;

    // The control with the id, which becomes the last control; a missing control ends the
    // exchange (CNotSupportedException).
    HWND PrepareCtrl(int nIDC);
    // The same for an edit control, whose text Fail selects.
    HWND PrepareEditCtrl(int nIDC);
    // Puts the focus on the last control and ends the exchange (throws CUserException).
    [[noreturn]] void Fail();
};

// Subclasses the control into the object (once: an object that has a window is left alone).
SUITE_EXPORT void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Text of the control. Numbers are read in decimal (blanks around them allowed); a text that is
// not a number of the type fails with the framework's message ("Please enter an integer.",
// "Please enter a positive integer.", "Please enter a number.").
SUITE_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
SUITE_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
SUITE_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value); // also DWORD
SUITE_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
SUITE_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
// Check state of a check box or three-state button (BST_UNCHECKED, BST_CHECKED, ...).
SUITE_EXPORT void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// Index of the checked radio button in the group that starts at nIDC (up to the next control
// with WS_GROUP); -1 for none.
SUITE_EXPORT void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// Index of the selected line (-1 for none).
SUITE_EXPORT void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
SUITE_EXPORT void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
// Text of the selected line; filling selects the first line that starts with the text (a combo
// box with an edit shows the text when no line does).
SUITE_EXPORT void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
SUITE_EXPORT void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);

// Reading: fails with "Please enter no more than <n> characters." for a longer text. Filling an
// edit control: limits its text to nChars.
SUITE_EXPORT void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
// Reading: fails with "Please enter an integer between <min> and <max>." outside the range.
SUITE_EXPORT void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
SUITE_EXPORT void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
