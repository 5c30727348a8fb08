// The picture box (edit style 8, "PictureBox") and image (edit style 10, "Image") kinds: controls
// bound to the field through "DataSource" and "DataField", sized by the edit style or 1400 × 900.
// The image takes no tab index and no colours.
#pragma once

#include "formbuilder/attrib_visualizer.h"
#include "formbuilder/ctrl_desc.h"

class SUITE_EXPORT CPictCtrl : public CCtrlDesc {
  public:
    // 1 for version 0, 2 for a null form; otherwise the tables, kind flag 1, focus flag 0 and the
    // control descriptor's initialisation with "PictureBox".
    unsigned Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer);
    int DoWidthHeight() override;
    // "DataSource" and "DataField": 0; 1 when one cannot be stored.
    int BindControl(CDataCtrl* data, char* field, char* extra) override;

    static const ESDESC style_lookup[];
};

class SUITE_EXPORT CImageCtrl : public CCtrlDesc {
  public:
    // 1 for version 0, 2 for a null form; otherwise the tables, kind flag 1, focus flag 0, no
    // back or text colour, and the control descriptor's initialisation with "Image".
    unsigned Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer);
    int DoWidthHeight() override;
    // "DataSource" and "DataField": 0; 1 when one cannot be stored.
    int BindControl(CDataCtrl* data, char* field, char* extra) override;

    static const ESDESC style_lookup[];
};

class SUITE_EXPORT CPictVisualizer : public CAttribVisualizer {
  public:
    int Init(CAttribDesc* attribute);
    int CreateControls() override;
    // Binds the group's picture box: 0; 4 no item list; 5 no picture box; 2 no physical name.
    int DoBinding() override;
};

class SUITE_EXPORT CImageVisualizer : public CAttribVisualizer {
  public:
    int Init(CAttribDesc* attribute);
    int CreateControls() override;
    int DoBinding() override;
};
