// CDialog: a dialog box from a dialog template, modal (DoModal) or modeless (Create).
//
// DoModal finds the template through the resource chain (the application's resources first,
// then the extension libraries'), disables the owner (the parent's top-level window, or the main
// window when no parent was given), creates the dialog, runs its modal loop until EndDialog,
// enables the owner again, destroys the dialog and returns EndDialog's result; -1 when the
// template is missing or the dialog cannot be created. A modal dialog that nobody positioned in
// OnInitDialog is centred on its owner (on the screen when the owner is hidden or there is none).
// The temporary objects (FromHandle) are deleted when the loop ends, unless a window procedure of
// the class library is still running.
//
// Initialisation (WM_INITDIALOG) calls OnInitDialog, which fills the controls with
// UpdateData(FALSE) (a failure ends the dialog with -1), hides the ID_HELP button when the
// application has no help command, and returns TRUE (the focus goes to the first control).
// IDOK calls OnOK: UpdateData(TRUE), then EndDialog(IDOK) when the data passed. IDCANCEL calls
// OnCancel: EndDialog(IDCANCEL). Commands and command-update requests the dialog does not handle
// go on to the window that owns it (its parent, for a child dialog) and then, for ids from 0x8000
// up to 0xEFFF, to the application. The colours an application set with SetDialogBkColor paint
// the dialog and its static texts and buttons.
#pragma once

#include <string>

#include "platform/mfc/wnd.h"

class SUITE_EXPORT CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
  public:
    // The window-class form of Create stays reachable beside this class's own.
    using CWnd::Create;
    // By template name, or MAKEINTRESOURCE(id).
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // A dialog that still exists is destroyed.
    ~CDialog() override;

    // Modeless creation; the dialog shows itself when its template says WS_VISIBLE.
    BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);
    // Makes DoModal use a template in memory (which must outlive the dialog).
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);

    virtual int DoModal();
    void EndDialog(int nResult);

    // The focus to the next or previous control in tab order, or to the control.
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    // MAKELONG(id, DC_HASDEFID), 0 when there is no default button.
    DWORD GetDefID() const;
    // Dialog units to pixels with the dialog's font.
    void MapDialogRect(LPRECT lpRect) const;
    void SetHelpID(UINT nIDR);

    virtual BOOL OnInitDialog();
    // Called with the dialog's font before the dialog is initialised.
    virtual void OnSetFont(CFont* pFont);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  protected:
    CDialog();
    virtual void OnOK();
    virtual void OnCancel();

    // A control's own colours (reflection) first; else the application's dialog colours
    // (CWinApp::SetDialogBkColor) for the dialog, its statics, buttons and drop-down combo boxes;
    // else the default.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT HandleSetFont(WPARAM wParam, LPARAM lParam);
    // WM_COMMANDHELP: help for the dialog's help context (HID_BASE_RESOURCE + its help id).
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);

    LPCTSTR m_lpszTemplateName = nullptr;
    LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;

    DECLARE_MESSAGE_MAP()

    // From the template in memory, or else from the named template of the module; the window
    // is this object's from its first message on.
    BOOL CreateFromTemplate(LPCDLGTEMPLATE lpDialogTemplate, HWND hWndOwner, HINSTANCE hInstance);

  private:
    void SetTemplateName(LPCTSTR lpszTemplateName);
    // The module of the resource chain that has the dialog's template, or nullptr.
    HINSTANCE TemplateModule() const;

    std::string m_strTemplateName;
    BOOL m_bRunningModal = FALSE;
};
