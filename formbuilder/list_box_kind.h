// The list box kind: an attribute of edit style 7 shown as a list box offering the entries of its
// valid-value list. Like the combo box it is bound by generated code: the list is loaded when the
// form loads, the field's value is shown in it when a record is shown, and the chosen entry is
// checked and stored when the record is validated.
#pragma once

#include "formbuilder/attrib_visualizer.h"
#include "formbuilder/ctrl_desc.h"

class SUITE_EXPORT CListBoxCtrl : public CCtrlDesc {
  public:
    // 1 for version 0, 2 for a null form; otherwise the tables, kind flag 0, focus flag 1 and the
    // control descriptor's initialisation with "ListBox".
    unsigned Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer);
    // The line that loads the list when the form loads: 0; 1 out of memory; 3 no Load event.
    unsigned SetupList(const char* listName);
    // The measured size; without the edit style's height four lines high: 0.
    int DoWidthHeight() override;
    // The Click code, the required and list checks and the SetToScreen line: 0; 1 out of memory
    // (a line, an event or a property that cannot be had); 2 a physical name or the list name
    // missing; 3 no data control; 4 no entity descriptor.
    int BindControl(CDataCtrl* data, char* field, char* extra) override;
    // The longest entry of the list (delete[]); "DefaultWidth" for a list without names; null
    // without a list.
    char* GetWidthSample() override;
    // The next multiple of 100 above the width.
    unsigned short AdjustCtrlWidth(unsigned short width) override;

    static const ESDESC style_lookup[];
};

class SUITE_EXPORT CListBoxVisualizer : public CAttribVisualizer {
  public:
    int Init(CAttribDesc* attribute);
    int CreateControls() override;
    // Binds the group's list box: 0; 4 no item list; 5 no list box; 2 no physical name.
    int DoBinding() override;
    // The edit style's valid-value list, else the column's, becomes VLD_LISTID: 0.
    int DetermineValidationList() override;
};

// The Visual Basic 4 list box visualizer (made only by the factory).
class CListBox4Visualizer : public CListBoxVisualizer {
  public:
    int CreateControls() override;
};
