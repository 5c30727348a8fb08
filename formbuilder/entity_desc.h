// An entity as it is placed on a generated form. It is read from the form wizard like a model
// entity, but its attributes are attribute descriptors, and it owns the layout of its share of
// the form: its data control (bound to the entity's SELECT text, kept in the form's control list),
// a control group holding the data control, the attributes' groups and the navigation buttons (or
// the data-bound grid of an entity shown as a grid), and the Visual Basic code that ties them to
// the data control. The form drives it: CreateDataControl, HandleGridChoice, GenerateAttributes
// (which adds the navigation buttons, navigation_buttons.cpp, and places the columns), then,
// across entities, CalcRow, SetForeignKeys and RepopulateChildren (foreign_keys.cpp).
#pragma once

#include <set>

#include "formbuilder/entity.h"

class CAttribDesc;
class CCtrlDesc;
class CCtrlGroup;
class CDataCtrl;
class CFormDesc;
class CGridVisualizer;

class SUITE_EXPORT CEntityDesc : public CEntity {
  public:
    CEntityDesc() = default;
    // Deletes the grid visualizer and the control group (with the button group) unless the
    // group was placed in the form's layout, which then deletes it. The data control belongs to
    // the form.
    ~CEntityDesc() override;

    // The model entity's initialisation, then the control group (4 columns, column 0) and the
    // button group (4 columns, current row 100, column 0): 0; 1 when out of memory.
    unsigned Init(const char* label, CForm* form) override;
    CAttribute* AllocateAttribute() override;
    // The model entity's reading, then PHYSICAL_NAME and SQLQUERY_NAME (in square brackets when
    // the physical name needs quoting): 0; the base's status; 2 no PHYSICAL_NAME text; 1 out of
    // memory.
    unsigned GetProperties(void* propertyList) override;

    // The row of the entity among its parents: 0 without parents, else one more than the largest
    // row of its parents; stored and returned. An entity whose parent links lead back to itself
    // has no row: -1, and the row stays unset.
    int CalcRow();
    int CalcCol() { return -1; }
    // The data control "ds" and the entity name, with its declarations and Validate and
    // Reposition code: 0; 1 out of memory; 2 no VISIBLE or no DISPLAY_STYLE text; the status of
    // an initialisation.
    unsigned CreateDataControl();
    // The grid of an entity whose DISPLAY_STYLE is "GRID": 0; 2 no DISPLAY_STYLE text; the status
    // of the grid visualizer's making, CreateControls or DoBinding.
    unsigned HandleGridChoice();
    // The attributes' visualizers and controls, the navigation buttons and the column positions:
    // 0; 5 after reporting the attribute that failed; the buttons' status when they fail (a
    // button the form refuses excepted: the entity then has no buttons and the result is 0).
    unsigned GenerateAttributes();
    // The New, Update and Delete buttons with their Click code (for a grid entity the grid's
    // buttons, of whose statuses only an out of memory is passed on): 0; 1 out of memory or code
    // that cannot be added; 2 a button whose handle the form holds already (no button is then
    // added); 3 a button without a Click event; the status of an initialisation. On a failure
    // nothing is added to the groups or the form.
    unsigned AddDataNavigationButtons();
    // The first control of the group, depth first, that can take the focus; null when none.
    CCtrlDesc* FindFirstFocusCtrl(CCtrlGroup* group) const;
    // The first button of the button group with that caption; null when none.
    CCtrlDesc* GetButton(const char* caption) const;

    // Hands each key that a parent relation migrates into this entity to its visualizer, which
    // copies it from the parent's current row when a record is added: 0; 4 no "New" button; 5
    // that button has no Click event; 1 out of memory. A key for which the parent has no
    // attribute of the key's base name is left out and reported to the user once.
    unsigned SetForeignKeys();
    // The parent's part of master and detail: per child a "_DoRefresh" procedure (made by the
    // first parent that reaches it) that reloads the child with the rows of the parents' current
    // rows, and the calls of those procedures in this entity's Reposition code: 0; 1 out of
    // memory or code that cannot be added; 4 a relation without RELATION_ID; the status of a
    // hook.
    unsigned RepopulateChildren();
    // The hooks around a child's refresh code; an entity shown as a grid has its grid
    // visualizer's instead. The entity's own add nothing, but the child's post hook refreshes the
    // child's data control. 0, 1 out of memory.
    virtual int DoParentPreChildRepopulate(CString& parentCode, CString& childCode,
                                           CEntityDesc* other);
    virtual int DoChildPreChildRepopulate(CString& parentCode, CString& childCode,
                                          CEntityDesc* other);
    virtual int DoParentPostChildRepopulate(CString& parentCode, CString& childCode,
                                            CEntityDesc* other);
    virtual int DoChildPostChildRepopulate(CString& parentCode, CString& childCode,
                                           CEntityDesc* other);
    // The parent's attribute that a migrated key of this entity takes its value from (the one
    // whose display name is the key's base name); null when the parent has none, which is
    // reported to the user once per key.
    CAttribute* ParentKeyAttribute(CEntity* parent, CAttribute* key);
    // The name of the entity's data control, empty without one.
    const char* GetDataCtrlName() const;

    // The running number handed to the entity's bound controls: the value, then one more.
    int GetNextRegCtrlIndex() { return m_nRegCtrlIndex++; }
    int GetRegCtrlIndexCount() const { return m_nRegCtrlIndex; }
    void SetRegCtrlIndex(int index) { m_nRegCtrlIndex = index; }

    CFormDesc* GetFormDesc() const;
    int GetRowNum() const { return m_nRow; }
    int GetColNum() const { return m_nCol; }
    CDataCtrl* GetDataCtrl() const { return m_pDataCtrl; }
    CGridVisualizer* GetGridVisualizer() const { return m_pGridVisualizer; }
    // The entity owns the grid visualizer; a different one replaces (and deletes) the old one.
    void SetGridVisualizer(CGridVisualizer* visualizer);
    CCtrlGroup* GetCtrlGroup() const { return m_pCtrlGroup; }
    CCtrlGroup* GetButtonCtrlGroup() const { return m_pButtonGroup; }
    int IsGrid() const { return m_bGrid; }
    void IsGrid(int flag) { m_bGrid = flag; }
    int GetCompressNamesFlag() const { return m_bCompressNames; }
    int HasCustomGridColumns() const { return m_bCustomGridColumns; }
    void HasCustomGridColumns(int flag) { m_bCustomGridColumns = flag; }
    // The control group has become an item of the form's layout, which deletes it from now on
    // (or has been taken out of it again: false).
    void SetCtrlGroupPlaced(bool placed = true) { m_bGroupPlaced = placed; }
    bool IsCtrlGroupPlaced() const { return m_bGroupPlaced; }

  private:
    // The row while it is being computed, so that a parent link back to the entity is seen.
    static constexpr int kRowInProgress = -2;

    unsigned GenerateAttribute(CAttribDesc* attribute);
    unsigned SetEditStyle(CAttribDesc* attribute);
    void PlaceColumns();

    int m_nRow = -1;
    int m_nCol = -1;
    int m_nRegCtrlIndex = 0;
    CDataCtrl* m_pDataCtrl = nullptr;
    CGridVisualizer* m_pGridVisualizer = nullptr;
    CCtrlGroup* m_pCtrlGroup = nullptr;
    CCtrlGroup* m_pButtonGroup = nullptr;
    int m_bGrid = 0;
    int m_bCompressNames = 0;
    int m_bCustomGridColumns = 0;
    bool m_bGroupPlaced = false;
    bool m_bButtonsPlaced = false;              // the button group is an item of the control group
    std::set<const CAttribute*> m_reportedKeys; // keys without a parent attribute, told once
};
