// The descriptor of one Visual Basic form. It is the model root of the form (the chosen entities,
// relations and valid-value lists) and adds the form window and the registered objects of an
// existing form, the client adapter of its process, the Visual Basic version it is for, and its
// name.
#pragma once

#include "formbuilder/form.h"
#include "platform/mfc/mfc.h"

class CClntDesc;
struct FORMMGROBJDESC;

class SUITE_EXPORT CFormDesc : public CForm {
  public:
    CFormDesc() = default;
    ~CFormDesc() override;
    CFormDesc(const CFormDesc&) = delete;
    CFormDesc& operator=(const CFormDesc&) = delete;

    // The model root's initialisation is part of the one below.
    int Init() override { return 0; }
    // Makes the model root's lists, binds the descriptor to its client and version and enters the
    // first form object (null in forward engineering, which has none); the reference count
    // becomes 1. 0, 1 when out of memory.
    int Init(void* formWindow, void* formObject, FORMMGROBJDESC* record, CClntDesc* client,
             unsigned short version);

    // Another registered object of the same form: the reference count rises by one. 0, 1 when out
    // of memory.
    int AddFormMgrObj(void* formObject, FORMMGROBJDESC* record);
    // Removes a registered object; the new reference count (unchanged when it was not there).
    unsigned short RemoveFormMgrObj(void* formObject);
    unsigned short GetRefCount() const { return m_nRefCount; }
    // The first registered object met in the object map (a null key is passed over), and its
    // record; null when none.
    void* GetFormMgrObj() const;
    FORMMGROBJDESC* GetFormMgrDesc() const;

    // 4 for a null name, 1 when out of memory, else 0: a copy replaces the name.
    int SetFormName(const char* name);
    const char* GetFormName() const { return m_pszFormName; }

    CClntDesc* GetClntDesc() const { return m_pClient; }
    unsigned short GetVersion() const { return m_nVersion; }
    void* GetFormHandle() const { return m_pFormWindow; }
    HWND GetFormWindowHandle() const { return m_hGeneratedWindow; }
    void SetFormWindowHandle(HWND window) { m_hGeneratedWindow = window; }

  private:
    unsigned short m_nVersion = 0;
    unsigned short m_nRefCount = 0;
    CMapPtrToPtr* m_pFormObjects = nullptr; // form object -> FORMMGROBJDESC* (not owned)
    char* m_pszFormName = nullptr;
    void* m_pFormWindow = nullptr; // the registered form's window
    CClntDesc* m_pClient = nullptr;
    HWND m_hGeneratedWindow = nullptr; // the form built in the client
};
