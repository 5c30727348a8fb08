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
//
// COM objects: a CCmdTarget counts references (one when made, held by its creator; the last
// Release calls OnFinalRelease, which deletes the object) and answers QueryInterface from its
// interface map, the chain of tables that BEGIN_INTERFACE_MAP ... END_INTERFACE_MAP declare:
// each INTERFACE_PART names an IID and the nested interface object (BEGIN_INTERFACE_PART ...
// END_INTERFACE_PART) that implements it. The nested objects' methods find their owner with
// METHOD_PROLOGUE and forward AddRef, Release and QueryInterface to its External* members.
// IUnknown is the first interface of the most derived map. Lookups are linear in the map.
#pragma once

#include <cstddef>

#include "platform/mfc/cstring.h"
#include "platform/mfc/modulestate.h"
#include "platform/mfc/msgmap.h"
#include "platform/mfc/object.h"
#include "platform/ole/oaidl.h"

struct AFX_INTERFACEMAP_ENTRY {
    const void* piid; // the IID; null ends the table
    size_t nOffset;   // where the nested interface object sits in the class
};

struct AFX_INTERFACEMAP {
    const AFX_INTERFACEMAP* (*pfnGetBaseMap)(); // the base class's map, or null
    const AFX_INTERFACEMAP_ENTRY* pEntry;
};

#define DECLARE_INTERFACE_MAP()                                                                    \
  private:                                                                                         \
    static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[];                                       \
                                                                                                   \
  protected:                                                                                       \
    static const AFX_INTERFACEMAP interfaceMap;                                                    \
    static const AFX_INTERFACEMAP* GetThisInterfaceMap();                                          \
    const AFX_INTERFACEMAP* GetInterfaceMap() const override;

#define BEGIN_INTERFACE_MAP(theClass, theBase)                                                     \
    const AFX_INTERFACEMAP* theClass::GetThisInterfaceMap() {                                      \
        return &theClass::interfaceMap;                                                            \
    }                                                                                              \
    const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const {                                    \
        return &theClass::interfaceMap;                                                            \
    }                                                                                              \
    const AFX_INTERFACEMAP theClass::interfaceMap = {&theBase::GetThisInterfaceMap,                \
                                                     &theClass::_interfaceEntries[0]};             \
    const AFX_INTERFACEMAP_ENTRY theClass::_interfaceEntries[] = {

// The nested classes are not standard-layout; the compilers place them at a fixed offset all
// the same (mfc's users compile with -Wno-invalid-offsetof).
#define INTERFACE_PART(theClass, iid, localClass) {&iid, offsetof(theClass, m_x##localClass)},

#define END_INTERFACE_MAP()                                                                        \
    { nullptr, static_cast<size_t>(-1) }                                                           \
    }                                                                                              \
    ;

#define BEGIN_INTERFACE_PART(localClass, baseClass)                                                \
    class X##localClass : public baseClass {                                                       \
      public:                                                                                      \
        STDMETHOD_(ULONG, AddRef)() override;                                                      \
        STDMETHOD_(ULONG, Release)() override;                                                     \
        STDMETHOD(QueryInterface)(REFIID iid, LPVOID* ppvObj) override;

#define INIT_INTERFACE_PART(theClass, localClass)

#define END_INTERFACE_PART(localClass)                                                             \
    }                                                                                              \
    m_x##localClass;                                                                               \
    friend class X##localClass;

// The owner of a nested interface object, in its methods.
#define METHOD_PROLOGUE(theClass, localClass)                                                      \
    theClass* pThis = reinterpret_cast<theClass*>(reinterpret_cast<BYTE*>(this) -                  \
                                                  offsetof(theClass, m_x##localClass));            \
    (void)pThis;
// The same, with the owner's module state current for the rest of the method.
#define METHOD_PROLOGUE_EX(theClass, localClass)                                                   \
    METHOD_PROLOGUE(theClass, localClass)                                                          \
    AFX_MANAGE_STATE(pThis->m_pModuleState);
#define METHOD_PROLOGUE_EX_(theClass, localClass) METHOD_PROLOGUE_EX(theClass, localClass)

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

    // ---- COM object support ----
    // The interface of the map for `iid`, with a reference added; E_NOINTERFACE when none.
    // (The results are HRESULTs carried in a DWORD, as the class library declares them.)
    DWORD InternalQueryInterface(const void* iid, LPVOID* ppvObj);
    DWORD InternalAddRef();
    // The last release calls OnFinalRelease.
    DWORD InternalRelease();
    // What the nested interface objects forward to: the controlling object's when the object
    // is aggregated, else the Internal* members.
    DWORD ExternalQueryInterface(const void* iid, LPVOID* ppvObj);
    DWORD ExternalAddRef();
    DWORD ExternalRelease();
    // The interface of the map for `iid`, without a reference; null when none.
    LPUNKNOWN GetInterface(const void* iid);
    LPUNKNOWN GetControllingUnknown();
    // The object's IDispatch (its interface map's entry for IID_IDispatch); null when none.
    LPDISPATCH GetIDispatch(BOOL bAddRef);
    // The CCmdTarget behind an IDispatch of its interface map; null for any other object.
    static CCmdTarget* FromIDispatch(LPDISPATCH lpDispatch);
    // Called when the last reference goes; deletes the object.
    virtual void OnFinalRelease();
    // Consulted before the map: an interface for `iid` (without a reference) or null.
    virtual LPUNKNOWN GetInterfaceHook(const void* iid);

    long m_dwRef = 1;                    // references; the creator holds the first
    LPUNKNOWN m_pOuterUnknown = nullptr; // the controlling object when aggregated
    AFX_MODULE_STATE* m_pModuleState;    // the module state current when the object was made

  protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    static const AFX_INTERFACEMAP* GetThisInterfaceMap();
    virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;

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
