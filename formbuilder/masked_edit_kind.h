// The masked edit kind: an attribute of edit style 5 shown as a masked edit box bound to its
// entity's data control, with an optional prompt label. Its edit-style table gives the box its
// mask, length limit, prompt character and selection and prompt settings; the box is sized for
// the length of its mask. Binding adds the required-field check, the edit-mode line, the code
// that shows the field's value with the mask lifted and, when the edit style asks for it, the
// translation of the typed display value into the stored code of the valid-value list.
//
// Visual Basic 3 knows the control as "MaskEdBox", Visual Basic 4 as "MSMask.MaskEdBox".
#pragma once

#include "formbuilder/attrib_visualizer.h"
#include "formbuilder/ctrl_desc.h"

class SUITE_EXPORT CMaskEdCtrl : public CCtrlDesc {
  public:
    // 1 for version 0, 2 for a null form; otherwise the tables, both kind flags and the control
    // descriptor's initialisation with "MaskEdBox".
    unsigned Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer);
    // "Set ax<entity>_Ctrl(<index>) = <name>" into the form timer's Timer code; the index goes
    // up by one: 0; 1 out of memory; 4 without a timer.
    int AddControlRef(int* counter) override;
    // "DataSource", "DataField", the required check, the edit-mode line, the SetToScreen lines
    // and, with "ESMSPN" 1, the display-to-field translation: 0; 2 no physical name, or a
    // translation asked for without a valid-value list; 3 no data control for the Validate code;
    // 1 out of memory (a property that cannot be stored or read, an event that cannot be had).
    int BindControl(CDataCtrl* data, char* field, char* extra) override;
    // The length of the mask (else the datatype's count) and 2.
    int CalcCharWidth() override;
    // Stores Null for an empty box when the record is validated: 0; 4 no data control; 2 no
    // physical name.
    int DoEmptyIsNull() override;

    static const ESDESC style_lookup[];
};

class SUITE_EXPORT CMaskEdVisualizer : public CAttribVisualizer {
  public:
    int Init(CAttribDesc* attribute);
    // The base name, the masked edit box and its label: 0; the base's status; 1 out of memory;
    // an initialisation's status.
    int CreateControls() override;
    // Binds the group's "MaskEdBox": 0; 4 no item list; 5 no such box; 2 no physical name.
    int DoBinding() override;
};

class SUITE_EXPORT CMaskEd4Visualizer : public CMaskEdVisualizer {
  public:
    // The Visual Basic 3 steps, then the box's class becomes "MSMask.MaskEdBox": 0; 4 no item
    // list; 5 no masked edit box; 1 out of memory.
    int CreateControls() override;
    // Binds the group's "MSMask.MaskEdBox": 0; 4 no item list; 5 no such box; 2 no physical
    // name.
    int DoBinding() override;
};
