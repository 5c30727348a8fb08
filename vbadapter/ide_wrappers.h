// The add-in's wrappers of the environment's objects: the application with its add-in menu and
// active project, menus, their item collections and menu lines with their click sinks.
//
// Each wrapper holds a reference on the environment's interface it wraps and releases it when it
// is destroyed; destroying a wrapper destroys what it owns (the application its menu, a menu its
// item collection, a collection the wrappers of its items). Operations return null or 0 on
// failure and keep the environment's HRESULT as the wrapper's last result.
#pragma once

#include "platform/mfc/mfc.h"
#include "platform/ole/ole2.h"

struct IVBApplication;
struct IVBMenu;
struct IVBMenuItems;
struct IVBMenuLine;
struct IVBProject;

class VBApplication;
class VBMenuItems;

// The handler a menu line's click sink calls.
typedef LONG (*MENUCLICKHANDLER)();

enum VBIdeObjectKind {
    VBIDE_APPLICATION = 0,
    VBIDE_MENU = 1,
    VBIDE_MENUITEMS = 2,
    VBIDE_MENULINE = 3
};

class SUITE_EXPORT VBIdeObject {
  public:
    virtual ~VBIdeObject();
    VBIdeObject(const VBIdeObject&) = delete;
    VBIdeObject& operator=(const VBIdeObject&) = delete;

    IUnknown* GetInterface() const { return m_pInterface; }
    VBApplication* GetRoot() const { return m_pRoot; }
    VBIdeObject* GetParent() const { return m_pParent; }
    int GetKind() const { return m_nKind; }
    HRESULT GetLastResult() const { return m_hrLast; }

  protected:
    VBIdeObject(VBApplication* root, VBIdeObject* parent, int kind);
    // Takes the interface with a reference of the wrapper's own.
    void SetInterface(IUnknown* object);
    // Keeps the result; true when it is a success.
    bool Check(HRESULT result) {
        m_hrLast = result;
        return SUCCEEDED(result);
    }

    IUnknown* m_pInterface = nullptr;
    VBApplication* m_pRoot;
    VBIdeObject* m_pParent;
    int m_nKind;
    HRESULT m_hrLast = S_OK;
};

class SUITE_EXPORT VBMenu : public VBIdeObject {
  public:
    VBMenu(VBApplication* root, VBIdeObject* parent);
    ~VBMenu() override;
    // Wraps the menu: reads its state flag and wraps its item collection.
    BOOL Attach(IVBMenu* menu);
    // Sets the state flag through the menu; kept when the environment accepts it.
    BOOL SetState(short state);
    short GetState() const { return m_nState; }
    VBMenuItems* GetItems() const { return m_pItems; }
    IVBMenu* Menu() const;

  private:
    short m_nState = 0;
    VBMenuItems* m_pItems = nullptr;
};

class SUITE_EXPORT VBMenuLine : public VBIdeObject {
  public:
    VBMenuLine(VBApplication* root, VBIdeObject* parent);
    ~VBMenuLine() override;
    // Connects a click sink that calls the handler: 1 done; 0 after telling the user.
    BOOL ConnectClick(MENUCLICKHANDLER handler);
    // Disconnects the click sink: 1 done; 0 when the environment refuses (all is kept then).
    BOOL DisconnectClick();

    void SetLine(IVBMenuLine* line, const char* caption);
    BOOL SetFlag1(short flag);
    BOOL SetFlag2(short flag);
    BOOL SetObject(IDispatch* object);
    BOOL SetText(const char* text);
    const char* GetCaption() const { return m_pszCaption; }
    LONG GetCookie() const { return m_lCookie; }
    IDispatch* GetSink() const { return m_pSink; }
    IVBMenuLine* Line() const;

  private:
    const char* m_pszCaption = nullptr; // not owned
    short m_nFlag1 = 0;
    short m_nFlag2 = 0;
    IDispatch* m_pObject = nullptr;
    CString m_text;
    LONG m_lCookie = 0;
    IDispatch* m_pSink = nullptr;
};

class SUITE_EXPORT VBMenuItems : public VBIdeObject {
  public:
    VBMenuItems(VBApplication* root, VBIdeObject* parent);
    ~VBMenuItems() override;
    BOOL Attach(IVBMenuItems* items);

    // Adds a sub-menu with the caption and sets its state flag: its wrapper, or null.
    VBMenu* AddMenu(const char* caption, short flag);
    // Adds a line whose clicks call the handler, with its flags, object and (when given) text:
    // its wrapper, or null (the line is taken out again when its click sink cannot be connected).
    VBMenuLine* AddMenuLine(const char* caption, MENUCLICKHANDLER handler, short flag2, short flag1,
                            IDispatch* object, const char* text);
    // The wrapper of the item with the caption, null when there is none or it is not one of ours.
    VBIdeObject* FindItem(const char* caption);
    // Removes the item from the menu and destroys its wrapper: 1 done, else 0.
    BOOL RemoveItem(VBIdeObject* item);
    int GetCount() const { return m_nCount; }

  private:
    // The identity of an environment object (its IUnknown), the key of the map.
    static void* Identity(IUnknown* object);

    int m_nCount = 0;
    CMapPtrToPtr m_items{10}; // identity -> wrapper, owned
};

class SUITE_EXPORT VBApplication : public VBIdeObject {
  public:
    VBApplication();
    ~VBApplication() override;
    // Wraps the environment's application: its name and version texts, its add-in menu and its
    // active project. 0 for a null argument or any failing call.
    BOOL AttachApplication(IDispatch* application);
    // Asks the environment for its active project: the project (kept by the wrapper until asked
    // again or destroyed), null when none is open or the call fails.
    IVBProject* ActiveProject();
    VBMenu* GetAddInMenu() const { return m_pAddInMenu; }
    const char* GetName() const { return m_pszName; }
    const char* GetVersion() const { return m_pszVersion; }

  private:
    IVBProject* m_pActiveProject = nullptr;
    VBMenu* m_pAddInMenu = nullptr;
    char* m_pszName = nullptr;
    char* m_pszVersion = nullptr;
};
