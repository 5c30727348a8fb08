// What the class library's own sources share and its users do not see: the handle maps, the
// state of the user-interface thread and the framework's message texts.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/mfc/object.h"
#include "platform/win/winuser.h"

class CWnd;

namespace afx {

// The C++ objects of one kind of handle. A permanent object belongs to whoever attached it; a
// temporary object (made by FromHandle for a handle without a permanent one) belongs to the map
// and is deleted, without touching its handle, when the temporary objects are cleaned up.
class HandleMap {
  public:
    // deleteTemporary: lets go of the handle of a temporary object and deletes the object.
    explicit HandleMap(void (*deleteTemporary)(CObject*)) : deleteTemporary_(deleteTemporary) {}
    HandleMap(const HandleMap&) = delete;
    HandleMap& operator=(const HandleMap&) = delete;

    CObject* LookupPermanent(const void* handle) const;
    CObject* LookupTemporary(const void* handle) const;
    void SetPermanent(const void* handle, CObject* object);
    // Forgets the permanent object of the handle (only when it is this object).
    void RemovePermanent(const void* handle, const CObject* object);
    // Makes `object` the temporary object of the handle; an earlier one is kept until the next
    // clean-up, since its user may still hold it.
    void SetTemporary(const void* handle, CObject* object);
    // Takes the temporary object of the handle out of the lookups (until the next clean-up).
    void RetireTemporary(const void* handle);
    void DeleteTemporaries();

  private:
    void (*deleteTemporary_)(CObject*);
    std::unordered_map<const void*, CObject*> permanent_;
    std::unordered_map<const void*, CObject*> temporary_;
    std::vector<CObject*> retired_;
};

HandleMap& WindowMap();
HandleMap& DcMap();
HandleMap& GdiMap();
HandleMap& MenuMap();

// Deletes the temporary objects of every map.
void DeleteTemporaries();

// Bits of CWnd::m_nFlags.
constexpr UINT kWndToolTips = 0x0001;      // PreTranslateMessage filters tool tips (EnableToolTips)
constexpr UINT kWndModalLoop = 0x0008;     // RunModalLoop runs
constexpr UINT kWndContinueModal = 0x0010; // ... and goes on

// The state of the user-interface thread.
struct ThreadState {
    MSG lastSentMsg{};       // the message the innermost window procedure is processing
    int tempMapLock = 0;     // > 0 while temporary objects may be in use
    CWnd* wndInit = nullptr; // the object that the next created window is attached to
    HHOOK cbtHook = nullptr; // hooks window creation while a window is being created
    int cbtHookUsers = 0;
    int platformPreTranslate = 0;       // > 0 while a loop of the platform pre-translates
    HWND lockoutNotifyWindow = nullptr; // its control notifications are ignored (UpdateData)
    HWND toolTip = nullptr;             // the thread's tool tip control (FilterToolTipMessage)
    HWND toolTipOwner = nullptr;        // the window whose tool the tip shows
    HWND lastToolWnd = nullptr;         // the tool last registered with it: its window and id
    UINT_PTR lastToolId = 0;
    int lastToolHit = -1;
};
ThreadState& State();

// Makes `window` the object of the next window created, until UnhookWindowCreate.
void HookWindowCreate(CWnd* window);
// TRUE when the hook attached the window.
BOOL UnhookWindowCreate();
// Gives the platform's own loops (the desk's pumping, a dialog's modal loop) the thread's
// PreTranslateMessage; done once, when the library is loaded.
void InstallPlatformPreTranslator();

// The colours that CWinApp::SetDialogBkColor gives every dialog of the process: the background
// brush (null when none was set) and the text colour, and the application that set them.
struct DialogColors {
    HBRUSH brush = nullptr;
    COLORREF text = 0;
    const void* setBy = nullptr;
};
DialogColors& DialogColorState();

// A message text of the framework (AFX_IDP_*): from the resource chain when a module has it,
// else the built-in English text.
CString FrameworkString(UINT nID);

} // namespace afx

// Ids of the framework's message texts.
#define AFX_IDP_PARSE_INT 0xF110
#define AFX_IDP_PARSE_REAL 0xF111
#define AFX_IDP_PARSE_INT_RANGE 0xF112
#define AFX_IDP_PARSE_REAL_RANGE 0xF113
#define AFX_IDP_PARSE_STRING_SIZE 0xF114
#define AFX_IDP_PARSE_RADIO_BUTTON 0xF115
#define AFX_IDP_PARSE_BYTE 0xF116
#define AFX_IDP_PARSE_UINT 0xF117
#define AFX_IDP_INTERNAL_FAILURE 0xF108
#define AFX_IDS_RESOURCE_EXCEPTION 0xF001
#define AFX_IDS_MEMORY_EXCEPTION 0xF002
#define AFX_IDS_NOT_SUPPORTED_EXCEPTION 0xF004
