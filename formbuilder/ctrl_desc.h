// One control of a generated Visual Basic form: its class, its name, its properties as typed
// values, the event procedures written for it and, for a container, its child controls. Every
// control kind derives from it. The form descriptor owns its controls; a container owns its
// children through its group list.
//
// Properties live in one section; ids are handed out from 3 in the order names are first added,
// and a name added again changes its value but keeps its id, place and type. Values follow the
// generator's conventions: texts as VT_BSTR (8-bit), small integers and booleans as VT_I2 (True
// -1), colours as VT_I4, sizes and positions as VT_R4 twips.
//
// The control is written in one of two ways: as form text (ctrl_writer.cpp: a "Begin" ... "End"
// block and one "Sub" per event) or through the client adapter (GenerateCtrl).
#pragma once

#include "modelapi/property_set.h"
#include "platform/mfc/mfc.h"
#include "platform/ole/oleauto.h"

class CCtrlDesc;
class CCtrlGroup;
class CDataCtrl;
class CDataSource;
class CEventDesc;
class CFormDesc;
class CPosListItem;
class CVisualizer;

// One child of a container: kind 1 for an option button of an option group, 2 for a control read
// back from a form; only active children are written and generated.
struct CHILDCTRLDESC {
    int kind;
    int active;
    int reserved;
    unsigned short width; // the child's width in twips, 0xFFFF when not known
    CCtrlDesc* child;     // owned through the element
};

// A handler of a display property: the control and the attribute's value (null when absent).
typedef UINT (*DISPLAYPROPHANDLER)(CCtrlDesc* control, VARIANT* value);

// Tables of display-property handlers, ended by a negative id.
struct COLPROPDESC {
    int id;
    const char* name;
    DISPLAYPROPHANDLER handler;
};
typedef COLPROPDESC ESDESC;

#define CTRLPROP_FRONT 0
#define CTRLPROP_BACK 1

class SUITE_EXPORT CCtrlDesc {
  public:
    // Draw flag 1, colours mask 0xFFFF, next property id 3, everything else empty.
    CCtrlDesc() = default;
    // Frees the class name, the properties, the data source, the children and the events.
    virtual ~CCtrlDesc();
    CCtrlDesc(const CCtrlDesc&) = delete;
    CCtrlDesc& operator=(const CCtrlDesc&) = delete;

    // Files the event under its name, deleting one of the same name: 0; 1 when out of memory
    // (the event is then not filed and stays the caller's).
    virtual int AddEvent(CEventDesc* event);
    // The event of that name, made with the control's class name (and so its standard parameters)
    // on first use; null only when it cannot be made.
    virtual CEventDesc* GetEvent(const char* name);
    // Takes the next index of the entity's control array: the base takes none, 0.
    virtual int AddControlRef(int* counter);
    // Builds the control in the client: its properties, then its active children inside it. The
    // client's status when it cannot make the control, else 0.
    virtual int GenerateCtrl(void* form, void** control, void* container);
    // Sets "Width" and "Height": the base measures its sample with the edit-style sizes.
    virtual int DoWidthHeight();
    // Binds the control to a data control's field: the base binds nothing, 0.
    virtual int BindControl(CDataCtrl* data, char* field, char* extra);
    // A new text (delete[]) to measure instead of a row of "x"; the base gives null.
    virtual char* GetWidthSample();
    // The number of characters the control shows, from the attribute's datatype.
    virtual int CalcCharWidth();
    // Places the item in the group's column at the group's current row and moves the row down by
    // the height and 50: 0, 2 for a control without "Height".
    virtual int DoLayout(CPosListItem* item, CCtrlGroup* group);
    virtual int DoEmptyIsNull();
    // The next multiple of 400 above the width.
    virtual unsigned short AdjustCtrlWidth(unsigned short width);

    // Copies the class name, makes the property set and the event map, keeps form, visualizer
    // and version: 0, 1 when out of memory (nothing is left made).
    unsigned Init(const char* className, unsigned short version, CFormDesc* form,
                  CVisualizer* visualizer);
    // Sets "Width" and "Height" from the measured sample in the attribute's font, the edit
    // style's sizes replacing them when useEditStyle: 0.
    int DoWidthHeight(int useEditStyle);
    // Applies the attribute's display properties: the size, the mouse pointer, the column and
    // edit-style tables, the colours: 0.
    int HandleProperties();
    // Adds or replaces a property (position 0 front, 1 back): 0, 1 when out of memory.
    unsigned AddProperty(VARIANT value, const char* name, int position);
    // A new VARIANT of the property (the caller deletes it); null when absent.
    VARIANT* GetProperty(const char* name) const;

    // Appends the control's block to the form text: "Begin", a line per property in id order,
    // the active children one tab deeper with their "End" lines. 0.
    int WriteCtrlToFile(CString& text, int indent);
    // Appends a "Sub" per event, then the children's: 0.
    int WriteEventsToFile(CString& text, int indent);

    // The edit-style entry of that name, null when none or no table.
    const ESDESC* FindEditStyle(const char* name) const;
    // The value texts of "Connect", "DatabaseName" and "RecordSource"; null when absent.
    const char* GetConnectString() const;
    const char* GetDatabaseString() const;
    const char* GetRecordSourceString() const;

    // 1 for a null name or when out of memory (the old name stays), else 0.
    unsigned SetClassName(const char* name);
    const char* GetClassName() const { return m_pszClassName; }
    // 0; 1 when the name cannot be copied (the control is then nameless).
    int SetCtrlName(const char* name);
    const char* GetCtrlName() const;
    void* GetCtrlHandle() const { return m_pHandle; }
    void SetCtrlHandle(void* handle) { m_pHandle = handle; }
    CDataCtrl* GetDataCtrl() const { return m_pDataCtrl; }
    void SetDataCtrl(CDataCtrl* data) { m_pDataCtrl = data; }
    CDataSource* GetDataSource() const { return m_pDataSource; }
    // The control owns the data source; a different one replaces (and deletes) the old one.
    void SetDataSource(CDataSource* source);
    CFormDesc* GetFormDesc() const { return m_pForm; }
    CHNPropertySet* GetPropSet() const { return m_pProperties; }
    CPtrList* GetGroupList() const { return m_pGroupList; }
    void SetGroupList(CPtrList* list) { m_pGroupList = list; }
    CVisualizer* GetVisualizer() const { return m_pVisualizer; }
    unsigned short GetVersion() const { return m_nVersion; }
    int GetDrawFlag() const { return m_bDraw; }
    void SetDrawFlag(int flag) { m_bDraw = flag; }
    unsigned short GetColorsMask() const { return m_nColorsMask; }
    void SetColorsMask(unsigned short mask) { m_nColorsMask = mask; }
    void SetCompareFlag(int flag) { m_bCompare = flag; }
    int IsFocusCtrl() const { return m_bFocus; }
    void IsFocusCtrl(int flag) { m_bFocus = flag; }
    CMapStringToPtr* GetEventMap() const { return m_pEvents; }
    int GetKindFlag() const { return m_bKind; }

    // The display-property table of the column properties, shared by the kinds.
    static const COLPROPDESC col_prop_lookup[];

  protected:
    int m_bKind = 0;
    int m_bFocus = 0;
    int m_bCompare = 0;
    int m_bDraw = 1;
    char* m_pszClassName = nullptr;
    CDataCtrl* m_pDataCtrl = nullptr;
    CDataSource* m_pDataSource = nullptr;
    CFormDesc* m_pForm = nullptr;
    CHNPropertySet* m_pProperties = nullptr;
    CPtrList* m_pGroupList = nullptr; // owned CHILDCTRLDESC elements, in the order added
    CVisualizer* m_pVisualizer = nullptr;
    DWORD m_nNextPropertyId = 3;
    const COLPROPDESC* m_pColumnTable = nullptr;
    const ESDESC* m_pEditStyleTable = nullptr;
    void* m_pHandle = nullptr;
    unsigned short m_nVersion = 0;
    unsigned short m_nColorsMask = 0xFFFF;
    CMapStringToPtr* m_pEvents = nullptr; // event name -> owned CEventDesc*

  private:
    const char* PropertyText(const char* name) const;
    void Free();
};
