// The data control of an entity on a generated form (class "Data"): it runs the entity's SELECT
// text and holds the current row that the entity's bound controls show. The entity descriptor
// makes, names and fills it; the form's control list owns it.
#pragma once

#include "formbuilder/ctrl_desc.h"

class SUITE_EXPORT CDataCtrl : public CCtrlDesc {
  public:
    // 1 for version 0, 2 for a null form, before anything is set; otherwise the control
    // descriptor's initialisation with the class "Data" and no visualizer.
    unsigned Init(unsigned short version, CFormDesc* form);
};
