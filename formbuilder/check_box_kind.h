// The check box kind: an attribute of edit style 0 shown as a check box whose checked and
// unchecked states stand for the first two values of the attribute's edit-style valid-value list
// ("Y" and "N" without one), translated by generated code when a record is shown and validated.
// A Visual Basic 3 client gets the three-dimensional look from the "SSCheck" control, a Visual
// Basic 4 client from the check box's "Appearance".
#pragma once

#include "formbuilder/attrib_visualizer.h"
#include "formbuilder/ctrl_desc.h"

class SUITE_EXPORT CCheckBoxCtrl : public CCtrlDesc {
  public:
    // 1 for version 0, 2 for a null form; otherwise the tables, kind and focus flags 1 and the
    // control descriptor's initialisation with "CheckBox".
    unsigned Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer);
    // The control-array line in the form timer's Timer code; the index goes up by one: 0; 1
    // out of memory; 4 without a timer.
    int AddControlRef(int* counter) override;
    // The value translation in the data control's Validate code and the entity's SetToScreen
    // procedure, and the Click code: 0; 2 no Validate event, or a translation value missing; 3 a
    // missing event.
    int BindControl(CDataCtrl* data, char* field, char* extra) override;
    // A copy of the caption (delete[]); null without one or with an empty one.
    char* GetWidthSample() override;
    // Room for the box: the width and 250.
    unsigned short AdjustCtrlWidth(unsigned short width) override;
    // The three-dimensional look: the class "SSCheck" without a back colour: 0.
    virtual int Make3D();

    static const ESDESC style_lookup[];
};

class SUITE_EXPORT CCheckBox4Ctrl : public CCheckBoxCtrl {
  public:
    // "Appearance" = 1: 0.
    int Make3D() override;
};

class SUITE_EXPORT CCheckBoxVisualizer : public CAttribVisualizer {
  public:
    int Init(CAttribDesc* attribute);
    // The base name, the check box (its caption the first entry of the list) and its label: 0;
    // the base's status; 1 out of memory; an initialisation's status.
    int CreateControls() override;
    // Binds the group's check box: 0; 4 no item list; 5 no check box; 2 no physical name; else
    // the status of the box's BindControl.
    int DoBinding() override;
    // The edit style's valid-value list becomes VLD_LISTID: 0; 4 without one (a check box needs
    // it).
    int DetermineValidationList() override;

  protected:
    int MakeCheckBox(CCheckBoxCtrl* checkBox);
};

// The Visual Basic 4 check box visualizer (made only by the factory).
class CCheckBox4Visualizer : public CCheckBoxVisualizer {
  public:
    int CreateControls() override;
};
