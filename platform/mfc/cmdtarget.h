// CCmdTarget: the base of every class that receives commands and messages (applications,
// threads, windows). It holds the message map (msgmap.h) and routes commands through it.
//
// OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) looks for the first entry of the class's map chain
// (the class's own map, then its base classes') that matches the command or notification and
// calls its handler; the handler's result is the result (an ON_COMMAND_EX handler that returns
// FALSE leaves the command unhandled, so that routing goes on to other targets). nCode is
// CN_COMMAND for commands, CN_UPDATE_COMMAND_UI (pExtra: the CCmdUI) to ask for a command's
// state, a control's notification code, or MAKELONG(code, WM_NOTIFY) for WM_NOTIFY
// (pExtra: AFX_NOTIFY). With pHandlerInfo, nothing is called: the handler found is reported.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/msgmap.h"
#include "platform/mfc/object.h"

class SUITE_EXPORT CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
  public:
    CCmdTarget();
    ~CCmdTarget() override;

    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The wait cursor (see waitcursor.h): shown from the first Begin to the matching End.
    void BeginWaitCursor();
    void EndWaitCursor();
    // Shows the wait cursor again after something (a message box) changed the cursor.
    void RestoreWaitCursor();

  protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first entry of the map chain for the message (and, for commands and notifications,
    // the code and id); nullptr when there is none.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
};

// The user-interface state of a command (menu item or control), passed to the
// ON_UPDATE_COMMAND_UI handlers, which call Enable, SetCheck, SetRadio or SetText.
class SUITE_EXPORT CCmdUI {
  public:
    CCmdUI();
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;           // the item's position in m_pMenu
    CMenu* m_pMenu = nullptr;    // the menu the item belongs to, or nullptr
    CMenu* m_pSubMenu = nullptr; // the item's submenu, or nullptr
    CWnd* m_pOther = nullptr;    // the control that stands for the command, or nullptr
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
    UINT m_nIndexMax = 0;

    virtual void Enable(BOOL bOn = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate (buttons).
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    // Lets the command's state be asked of the next targets too.
    void ContinueRouting();
    // Asks the target for the state; with bDisableIfNoHndler, when no update handler set the
    // enabled state, the command is enabled exactly when the target has a handler for it. Ids 0
    // and 0xFFFF are left alone. TRUE when a handler gave the state (or the id was left alone).
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};
