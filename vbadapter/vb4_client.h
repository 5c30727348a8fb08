// The client adapter of the Visual Basic 4 environment: the forms generator builds a form inside
// the environment through it instead of writing form text. It adds a form to the active project
// (with the toolbox references the generated controls need), sets form and control properties
// (font properties through the control's font object), adds controls, finds controls by name and
// inserts the form's code from a file. Reading forms back, running the project and sending keys
// are not offered by this environment and answer 4.
//
// Handles are the environment's interface pointers. The adapter holds a reference on each form
// and control it hands out and releases them when the next form is started and when it is
// destroyed, so the handles stay valid while the generator uses them.
//
// Property values of type VT_BSTR carry an ANSI text (the generator's convention); the adapter
// hands the environment a BSTR made from it and frees that BSTR after the call.
#pragma once

#include "formbuilder/client_desc.h"
#include "platform/mfc/mfc.h"

class VBApplication;

typedef LONG(WINAPI* VBPROJECTWNDPROC)(HWND, UINT, WPARAM, LPARAM);

class SUITE_EXPORT CVB4ClntDesc final : public CClntDesc {
  public:
    // Version 4; the adapter builds forms, may write files and accepts forms larger than the
    // screen.
    CVB4ClntDesc();
    // Copies the base and the own members except the form list and the held references, which
    // belong to one adapter alone.
    CVB4ClntDesc(const CVB4ClntDesc& other);
    CVB4ClntDesc& operator=(const CVB4ClntDesc& other);
    ~CVB4ClntDesc();

    void SetVBApp(VBApplication* app) { m_pVBApp = app; }
    VBApplication* GetVBApp() const { return m_pVBApp; }
    void SetOldVBProjProc(VBPROJECTWNDPROC proc) { m_pfnOldVBProjProc = proc; }
    VBPROJECTWNDPROC GetOldVBProjProc() const { return m_pfnOldVBProjProc; }
    void ReadyToSendKeys(int ready) { m_bReadyToSendKeys = ready; }
    int ReadyToSendKeys() const { return m_bReadyToSendKeys; }
    void SetCurrentFormHandle(HWND window) { m_hCurrentForm = window; }
    HWND GetCurrentFormHandle() const { return m_hCurrentForm; }

    UINT Init() override;
    UINT GetFormName(void* form, void** name) override;
    UINT GetChildCount(void* control, unsigned short* count) override;
    UINT GetChildList(void* control, void** handles) override;
    UINT GetFormCtrlCount(void* form, unsigned short* count) override;
    UINT GetFormCtrlList(void* form, void** handles) override;
    UINT GetControl(void* handle, void* owner, int topLevel, void** control) override;
    UINT LoadForm(char* path) override;
    UINT LoadCodeWindow(void* form, void** codeWindow) override;
    UINT PasteCode(void* form, void* code) override;
    UINT RunProj() override;
    UINT GenerateForm(void** form, HWND* window) override;
    UINT AddFormProperty(char* name, VARIANT* value, void* form) override;
    UINT GenerateCtrl(char* className, void** control, void* form, void* container) override;
    UINT AddCtrlProperty(char* name, VARIANT* value, void* control) override;
    UINT CtrlNameToHandle(void* form, char* name, void** control) override;
    UINT InsertCode(void* form, char* path) override;
    UINT SendKeys(char* keys, int wait) override;
    UINT AddGridBindingInfo(char* grid, char* dataControl) override;
    GRIDBINDINFO* GetGridBindingInfo(char* grid) override;
    UINT BindGrids(HWND form) override;

  private:
    void FreeFormList();
    // Keeps a reference on a handle given out (the reference the environment handed over).
    void Keep(IUnknown* object);
    void ReleaseKept();

    VBApplication* m_pVBApp = nullptr;
    VBPROJECTWNDPROC m_pfnOldVBProjProc = nullptr;
    int m_bReadyToSendKeys = 0;
    CPtrList* m_pFormList = nullptr;
    HWND m_hCurrentForm = nullptr;
    CPtrArray* m_pKept = nullptr; // IUnknown* of the handles given out
};
