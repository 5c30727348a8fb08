// The text box kind: an attribute of edit style 4 or 6 shown as a "TextBox" bound to its entity's
// data control, with an optional prompt label. Its edit-style table turns the attribute's edit
// style into properties (password character, scroll bars for style 6, length limit, border,
// selection, alignment) and code (selecting the text on focus, upper or lower case); binding adds
// the required-field check, the edit-mode line and, for a coded value, the translation between
// the stored code and the display value of the attribute's valid-value list.
#pragma once

#include "formbuilder/attrib_visualizer.h"
#include "formbuilder/ctrl_desc.h"

class SUITE_EXPORT CTextBoxCtrl : public CCtrlDesc {
  public:
    // 1 for version 0, 2 for a null form; otherwise the tables, the focus flag and the kind flag
    // and the control descriptor's initialisation with "TextBox".
    unsigned Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer);
    // "Set ax<entity>_Ctrl(<index>) = <name>" into the form timer's Timer code; the index goes
    // up by one: 0; 1 out of memory; 4 without a timer.
    int AddControlRef(int* counter) override;
    // "DataSource", "DataField", the required check, the edit-mode line and the value
    // translation: 0; 1 a property or line cannot be added (out of memory); 2 a physical name or
    // the valid-value list name is missing; 4 no data control for the Validate code.
    int BindControl(CDataCtrl* data, char* field, char* extra) override;
    // Stores Null for an empty text when the record is validated: 0; 4 no data control; 2 no
    // physical name.
    int DoEmptyIsNull() override;

    static const ESDESC style_lookup[];
};

class SUITE_EXPORT CTextVisualizer : public CAttribVisualizer {
  public:
    int Init(CAttribDesc* attribute);
    // The base name, the text box and its label: 0; the base's status; 1 out of memory; an
    // initialisation's status.
    int CreateControls() override;
    // Binds the group's text box: 0; 4 no item list; 5 no text box; 2 no physical name.
    int DoBinding() override;
};

class SUITE_EXPORT CText4Visualizer : public CTextVisualizer {
  public:
    // The Visual Basic 3 steps, then the check that a text box is there: 0; 4 no item list; 5
    // no text box.
    int CreateControls() override;
};
