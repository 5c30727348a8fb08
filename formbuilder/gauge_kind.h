// The gauge kind: an attribute of edit style 9 shown as a "Gauge" ("GaugeLib.Gauge" for a Visual
// Basic 4 client), sized by the edit style or 960 × 720. A gauge is not a bound control: binding
// writes the lines that move the field's value into it when the data control repositions.
#pragma once

#include "formbuilder/attrib_visualizer.h"
#include "formbuilder/ctrl_desc.h"

class SUITE_EXPORT CGaugeCtrl : public CCtrlDesc {
  public:
    // 4 for version 0, 5 for a null form; otherwise the tables, kind and focus flags 1 and the
    // control descriptor's initialisation with "Gauge".
    unsigned Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer);
    // "Width" and "Height" from the edit style, else 960 and 720: 0.
    int DoWidthHeight() override;
    // The lines that set the gauge from the field in the data control's Reposition code: 0; 1
    // when they cannot be added (out of memory); 4 no data control.
    int BindControl(CDataCtrl* data, char* field, char* extra) override;

    static const ESDESC style_lookup[];
};

class SUITE_EXPORT CGaugeVisualizer : public CAttribVisualizer {
  public:
    int Init(CAttribDesc* attribute);
    int CreateControls() override;
    // Binds the group's control of the gauge class: 0; 4 no item list; 5 no gauge; 2 no physical
    // name.
    int DoBinding() override;

  protected:
    int Bind(const char* className);
};

class SUITE_EXPORT CGauge4Visualizer : public CGaugeVisualizer {
  public:
    // The Visual Basic 3 steps, then the gauge takes the class "GaugeLib.Gauge": 0; 4 no item
    // list; 5 no gauge.
    int CreateControls() override;
    int DoBinding() override;
};
