// The client adapter: the interface through which the forms generator talks to the development
// environment that holds the form being built or read back. The environment's add-in derives from
// it, sets its version and capability flags and its process, and registers itself with
// RegisterClient; the generator then finds it by the current process, creates visualizers through
// the factory that registration stored in it, and calls the 21 operations below.
//
// The operations keep their slot order (the class has no virtual destructor, so slot 0 is Init).
// Every operation returns an unsigned status, 0 for success, except GetGridBindingInfo. Handles are
// the client's own references to a form, a control or a code window; the generator only passes
// them back. Form and control handles are pointer-sized.
#pragma once

#include "platform/ole/oleauto.h"
#include "platform/win/types.h"

class CDataReader;
struct GRIDBINDINFO; // the client's own record; the generator never reads it

// The visualizer factory stored by RegisterClient: makes the visualizer of a kind for a model
// object (an attribute descriptor, or an entity descriptor for kind 3) and returns its status.
typedef UINT(WINAPI* VISUALIZERFACTORY)(int kind, void* object);

class SUITE_EXPORT CClntDesc {
  public:
    // The factory, the version and the data reader start at 0; the flags and the process are the
    // derived class's to set.
    CClntDesc();
    // Copies the factory, the version and the data reader.
    CClntDesc(const CClntDesc& other);
    // Copies every member.
    CClntDesc& operator=(const CClntDesc& other);
    // Frees nothing: the data reader is freed by UnRegisterClient.
    ~CClntDesc();

    WORD GetVersion() const { return m_nVersion; }
    int CanGenerate() const { return m_bCanGenerate; }
    int CanWriteToFile() const { return m_bCanWriteToFile; }
    int CanWriteToVirtualSpace() const { return m_bCanWriteToVirtualSpace; }
    void CanWriteToVirtualSpace(int flag) { m_bCanWriteToVirtualSpace = flag; }
    HANDLE GetProcess() const { return m_hProcess; }
    void SetProcess(HANDLE process) { m_hProcess = process; }
    CDataReader* GetDataReader() const { return m_pDataReader; }
    void SetDataReader(CDataReader* reader) { m_pDataReader = reader; }
    VISUALIZERFACTORY GetVisualizerFactory() const { return m_pfnVisualizerFactory; }
    void SetVisualizerFactory(VISUALIZERFACTORY factory) { m_pfnVisualizerFactory = factory; }

    // 0: the client is ready (the client calls it after construction).
    virtual UINT Init() = 0;
    // 1: on 0, *name is a global memory block holding the form's name; the caller owns it.
    virtual UINT GetFormName(void* form, void** name) = 0;
    // 2, 3: the children of a container control ("PictureBox", "Frame").
    virtual UINT GetChildCount(void* control, unsigned short* count) = 0;
    virtual UINT GetChildList(void* control, void** handles) = 0;
    // 4, 5: the form's top-level controls.
    virtual UINT GetFormCtrlCount(void* form, unsigned short* count) = 0;
    virtual UINT GetFormCtrlList(void* form, void** handles) = 0;
    // 6: describes a control through AddControl, AddProperty, SetControlName and SetControlHandle
    // with the given owner (the form descriptor when topLevel is 1, else the container's control
    // descriptor) and returns the descriptor made through *control.
    virtual UINT GetControl(void* handle, void* owner, int topLevel, void** control) = 0;
    // 7: loads a written form file into the environment.
    virtual UINT LoadForm(char* path) = 0;
    // 8, 9: not called by the generator.
    virtual UINT LoadCodeWindow(void* form, void** codeWindow) = 0;
    virtual UINT PasteCode(void* form, void* code) = 0;
    // 10: runs the client's project.
    virtual UINT RunProj() = 0;
    // 11: creates a new empty form.
    virtual UINT GenerateForm(void** form, HWND* window) = 0;
    // 12: sets one property of the new form.
    virtual UINT AddFormProperty(char* name, VARIANT* value, void* form) = 0;
    // 13: adds a control to the form, or to a container (null for the form itself).
    virtual UINT GenerateCtrl(char* className, void** control, void* form, void* container) = 0;
    // 14: sets one property of a control.
    virtual UINT AddCtrlProperty(char* name, VARIANT* value, void* control) = 0;
    // 15: not called by the generator.
    virtual UINT CtrlNameToHandle(void* form, char* name, void** control) = 0;
    // 16: inserts the form's generated code.
    virtual UINT InsertCode(void* form, char* code) = 0;
    // 17: not called by the generator.
    virtual UINT SendKeys(char* keys, int wait) = 0;
    // 18: records which data control a grid is bound to.
    virtual UINT AddGridBindingInfo(char* grid, char* dataControl) = 0;
    // 19: not called by the generator.
    virtual GRIDBINDINFO* GetGridBindingInfo(char* grid) = 0;
    // 20: the last step of building a form in the client.
    virtual UINT BindGrids(HWND form) = 0;

  protected:
    VISUALIZERFACTORY m_pfnVisualizerFactory;
    WORD m_nVersion;                   // 3 or 4, set by the derived class's constructor
    CDataReader* m_pDataReader;        // made by RegisterClient, freed by UnRegisterClient
    int m_bCanGenerate = 0;            // the client builds forms itself
    int m_bCanWriteToFile = 0;         // form files may be written
    int m_bCanWriteToVirtualSpace = 0; // forms larger than the screen are accepted
    HANDLE m_hProcess = nullptr;       // the key of the registered-client map
};
