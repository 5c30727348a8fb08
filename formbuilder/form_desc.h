// The descriptor of one Visual Basic form. It is the model root of the form (the chosen entities,
// relations and valid-value lists) and adds what the generator builds for it: the controls and
// data controls (kept in client-handle order, largest first), the form's own properties, its event
// and procedure code, module-level declarations, global strings, the layout root, the link to the
// client adapter and, for an existing form, its window and its registered objects.
//
// The descriptor owns its controls, events, procedures, global-string records, property set and
// layout root; the registered objects' records and the client belong to others.
#pragma once

#include "formbuilder/form.h"
#include "platform/mfc/mfc.h"
#include "platform/ole/oleauto.h"

class CClntDesc;
class CCtrlDesc;

// GenerateForm: the form file could not be written.
#define FORM_FILE_NOT_WRITTEN 7
class CCtrlGroup;
class CEventDesc;
class CTimerCtrl;
struct FORMMGROBJDESC;

// A global string of the form: key and value as given (not copied), and its index.
struct GLOBALSTRINGDESC {
    const char* key;
    const char* value;
    int index;
};

class SUITE_EXPORT CFormDesc : public CForm {
  public:
    CFormDesc() = default;
    ~CFormDesc() override;
    CFormDesc(const CFormDesc&) = delete;
    CFormDesc& operator=(const CFormDesc&) = delete;

    // The model root's initialisation is part of the one below.
    int Init() override { return 0; }
    // Makes the model root's lists, the control lists, the property set, the event, procedure
    // and global-string maps, the global declarations and the layout root; binds the descriptor
    // to its client and version and enters the first form object (null in forward engineering);
    // the reference count becomes 1. 0, 1 when out of memory.
    int Init(void* formWindow, void* formObject, FORMMGROBJDESC* record, CClntDesc* client,
             unsigned short version);
    // A new entity descriptor, null when out of memory.
    CEntity* AllocateEntity() override;
    // The visualizer of the kind for the model object, made by the factory of the form's client:
    // the factory's status; 4 without a client or factory.
    int AllocateVisualizer(int kind, void* object);
    // The form's timer "kdmTimer" (interval 100, disabled), numbered and entered in the control
    // list; null when it cannot be made. A second call gives the timer already made.
    CTimerCtrl* CreateTimer();
    CTimerCtrl* GetTimerCtrl() const { return m_pTimer; }
    // Puts the timer into a layout group of its own at the top of the form's layout: 0; 2 no
    // timer; 1 out of memory.
    int AddTimer(CTimerCtrl* timer);
    // Declares an array of list items per valid-value list of the form and fills it in the Load
    // event: 0; 3 no Load event; 1 code that cannot be added.
    int ProcessGlobalStrings();
    // Per entity, in reading order: its name made fit for Visual Basic, its data control, its
    // SetToScreen and Reset procedures, its grid or attribute controls, its layout, its select
    // variable and the connection of its data control. An entity that fails is reported and
    // removed with everything it added (controls, code, declarations, links); the user decides
    // whether to go on. 0; the failing step's status when the user stops (1 out of memory or code
    // that cannot be added, 6 to 12).
    int GenerateEntities();
    // Lays out the group's items in the order they were added, each control at the group's
    // current row, nested groups below each other: 0.
    int LayoutGroup(CCtrlGroup* group);
    // The form's Close button at (x + 100, y); x then moves on by 1200 and y by 400: 0; 1 out of
    // memory or code that cannot be added; 3 no Click event; an initialisation's status.
    int AddCloseButton(float* x, float* y);
    // The code that makes the entities work together on the form: record sources, the refresh of
    // children, the form's repopulate procedure, the saving and validation of every data
    // control: 0; 1 out of memory or code that cannot be added; 3 no Load event; 6 no entities
    // (after telling the user); the status of a child refresh or a foreign key.
    int DoCrossEntityProcessing();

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

    // 4 for a null name, 1 when out of memory, else 0: a copy replaces the name and the form
    // property "Name" takes it.
    int SetFormName(const char* name);
    const char* GetFormName() const { return m_pszFormName; }
    // 4 for null, 1 when out of memory, else 0: a copy replaces the text ("Caption" too).
    int SetDefaultConnectString(const char* text);
    int SetDefaultDatabaseString(const char* text);
    int SetFilespec(const char* text);
    int SetFormCaptionString(const char* text);
    const char* GetDefaultConnectString() const { return m_pszConnect; }
    const char* GetDefaultDatabaseString() const { return m_pszDatabase; }
    const char* GetFilespec() const { return m_pszFilespec; }
    const char* GetFormCaptionString() const { return m_pszCaption; }

    // The controls and data controls, ordered by client handle (largest first). SetCtrl and
    // SetDataCtrl refuse a control whose handle another control of the list holds (2), since
    // layout items and groups may still point to that one; 0 when entered.
    int SetCtrl(CCtrlDesc* control);
    int SetDataCtrl(CCtrlDesc* control);
    CCtrlDesc* GetCtrl(void* handle) const;
    CCtrlDesc* GetDataCtrl(void* handle) const;
    // Unlinks and destroys the control when it is in the list: 0.
    int RemoveCtrl(CCtrlDesc* control);
    int RemoveDataCtrl(CCtrlDesc* control);
    // Destroys every control: 0, 4 without a list. With keep nonzero the data controls stay and
    // their compare flags become 0.
    int ClearFormCtrls();
    int ClearFormDataCtrls(int keep);
    CPtrList* GetCtrlMap() const { return m_pCtrls; }
    CPtrList* GetDataCtrlMap() const { return m_pDataCtrls; }

    // The form's properties, as the controls' (a name added again keeps its id, place and type).
    int AddProperty(VARIANT value, const char* name);
    VARIANT* GetProperty(const char* name) const;
    CHNPropertySet* GetPropSet() const { return m_pProperties; }

    // Events ("Form" events) and procedures, made on first use; null when they cannot be made.
    int AddEvent(CEventDesc* event);
    CEventDesc* GetEvent(const char* name);
    int AddProcedure(CEventDesc* procedure);
    CEventDesc* GetProcedure(const char* name);
    // Removes and destroys the procedure of that name (of that record's name): 0, also when there
    // is none.
    int RemoveProcedure(const char* name);
    int RemoveProcedure(CEventDesc* procedure);
    CMapStringToPtr* GetEventMap() const { return m_pEvents; }
    CMapStringToPtr* GetProcedureMap() const { return m_pProcedures; }
    // Appends to the module-level declarations: 0; 4 null text; 1 out of memory.
    int AddGlobalDeclaration(const char* text);
    CEventDesc* GetGlobalDeclarations() const { return m_pGlobals; }
    // The index of the key's global string, made with the value on first use; -1 for a new key
    // without value or when out of memory.
    int GetGlobalStringIndex(const char* key, const char* value);
    CMapStringToPtr* GetGlobalStringMap() const { return m_pGlobalStrings; }

    // The 33 characters that may not stay in a generated name, and their replacement by "_".
    static const char* GetForbiddenChars() { return m_szForbiddenChars; }
    static void ValidateString(char* text);
    static const char m_szForbiddenChars[];

    // Reading an existing form back through the client: its name (null on failure, the previous
    // name kept), its controls (0; 4 no registered object; 5 the client could not count; 6 no
    // controls; 1 out of memory; else the client's status), a list of control handles.
    const char* ReadFormName();
    int ReadFormCtrls();
    int ReadCtrlList(void** handles, unsigned short count, CCtrlDesc* container);
    // Exported members without effect: they do nothing and answer 0.
    int ReadActiveForm();
    int GenFormFile(char* fileName);
    int ReadFormFile();

    // Writes the form: as form text to its file (toFile) or built inside the client (inClient).
    // 0; 1 out of memory; 2 a property the scroll panel needs is missing; 3 an event the scroll
    // panel needs could not be had; 4 client mode without a client that builds forms; 5 file
    // mode without file output allowed; FORM_FILE_NOT_WRITTEN when the file could not be
    // written (an existing file of that name is left as it was); a status of the client.
    int GenerateForm(int toFile, int inClient);
    // The parts of the form text: the form's property lines at the indent, the module-level
    // declarations, the procedures and the form's events. 0.
    int WritePropertiesToFile(CString& text, int indent);
    int WriteGlobalDeclarationsToFile(CString& text, int unused);
    int WriteProceduresToFile(CString& text, int unused);
    int WriteEventsToFile(CString& text, int unused);
    // The file the form text goes to: the file name given when not empty, else the form name
    // (its first 8 characters) and ".FRM".
    CString GetFormFileName() const;

    CClntDesc* GetClntDesc() const { return m_pClient; }
    unsigned short GetVersion() const { return m_nVersion; }
    void* GetFormHandle() const { return m_pFormWindow; }
    HWND GetFormWindowHandle() const { return m_hGeneratedWindow; }
    void SetFormWindowHandle(HWND window) { m_hGeneratedWindow = window; }
    CCtrlGroup* GetCtrlGroup() const { return m_pLayoutRoot; }
    // The running control handle and tab index: the value, then one more.
    int GetCurrCtrlHandle() { return m_nNextCtrlHandle++; }
    int GetCurrTabIndex() { return m_nNextTabIndex++; }
    int GetFormVScrolling() const { return m_bVScroll; }
    void SetFormVScrolling(int flag) { m_bVScroll = flag; }
    int GetFormHScrolling() const { return m_bHScroll; }
    void SetFormHScrolling(int flag) { m_bHScroll = flag; }
    int GWLFlagSet() const { return m_bWindowLongDeclared; }
    void GWLFlagSet(int flag) { m_bWindowLongDeclared = flag; }

  private:
    void ReleaseNameBlock();
    // Takes a failed entity off the form: the controls and code it added (given by the snapshot
    // taken before it started), its links from the other entities, its layout and its record.
    class FormCodeSnapshot;
    void RemoveEntity(ENTITYRECORD* record, const FormCodeSnapshot& before);

    unsigned short m_nVersion = 0;
    unsigned short m_nRefCount = 0;
    CPtrList* m_pDataCtrls = nullptr;
    CPtrList* m_pCtrls = nullptr;
    CMapPtrToPtr* m_pFormObjects = nullptr; // form object -> FORMMGROBJDESC* (not owned)
    HGLOBAL m_hNameBlock = nullptr;         // the client's block holding the read name
    char* m_pszFormName = nullptr;          // owned unless it is the locked name block's text
    bool m_bNameInBlock = false;
    void* m_pFormWindow = nullptr; // the registered form's window
    CHNPropertySet* m_pProperties = nullptr;
    DWORD m_nNextPropertyId = 3;
    char* m_pszConnect = nullptr;
    char* m_pszDatabase = nullptr;
    char* m_pszCaption = nullptr;
    char* m_pszFilespec = nullptr;
    CMapStringToPtr* m_pEvents = nullptr;        // name -> owned CEventDesc*
    CMapStringToPtr* m_pProcedures = nullptr;    // name -> owned CEventDesc*
    CMapStringToPtr* m_pGlobalStrings = nullptr; // key -> owned GLOBALSTRINGDESC*
    CEventDesc* m_pGlobals = nullptr;
    int m_nNextGlobalString = 0;
    int m_bVScroll = 0;
    int m_bHScroll = 0;
    CCtrlGroup* m_pLayoutRoot = nullptr;
    int m_nNextCtrlHandle = 0;
    int m_nNextTabIndex = 0;
    int m_bWindowLongDeclared = 0;
    CClntDesc* m_pClient = nullptr;
    HWND m_hGeneratedWindow = nullptr; // the form built in the client
    CTimerCtrl* m_pTimer = nullptr;    // one of the controls of the control list
};
