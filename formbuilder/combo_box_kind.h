// The combo box kind: an attribute of edit style 2 shown as a combo box whose list is the
// attribute's valid-value list. It is not bound by properties: generated code loads the list when
// the form loads, shows the field's value when a record is shown, and checks and stores the text
// when the record is validated.
#pragma once

#include <string>

#include "formbuilder/attrib_visualizer.h"
#include "formbuilder/ctrl_desc.h"

class SUITE_EXPORT CComboBoxCtrl : public CCtrlDesc {
  public:
    // 2 for version 0, 3 for a null form; otherwise the tables, kind flag 0, focus flag 1 and the
    // control descriptor's initialisation with "ComboBox".
    unsigned Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer);
    // The line that loads the list when the form loads: 0; 1 out of memory; 3 no Load event.
    unsigned SetupList(const char* listName);
    // The longest entry of the list (delete[]); "DefaultWidth" for a list without names; null
    // without a list.
    char* GetWidthSample() override;
    // Room for the drop-down button: the width and 250.
    unsigned short AdjustCtrlWidth(unsigned short width) override;
    // The Click and KeyPress code, the required and list checks and the SetToScreen line: 0; 1
    // out of memory (a line, an event or a property that cannot be had); 2 a physical name or the
    // list name missing; 3 no data control; 4 no entity descriptor.
    int BindControl(CDataCtrl* data, char* field, char* extra) override;

    static const ESDESC style_lookup[];
};

class SUITE_EXPORT CComboBoxVisualizer : public CAttribVisualizer {
  public:
    int Init(CAttribDesc* attribute);
    int CreateControls() override;
    // Binds the group's combo box; the binding's status is not passed on: 0; 2 no item list or
    // no physical name; 3 no combo box.
    int DoBinding() override;
    // The edit style's valid-value list, else the column's, becomes VLD_LISTID: 0.
    int DetermineValidationList() override;
};

// The Visual Basic 4 combo box visualizer (made only by the factory).
class CComboBox4Visualizer : public CComboBoxVisualizer {
  public:
    int CreateControls() override;
};
