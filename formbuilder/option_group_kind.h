// The option button group kind: an attribute of edit style 1 shown as a frame ("opg" and the base
// name) holding one option button ("ob", the base name and its number from 1) per entry of the
// attribute's edit-style valid-value list, laid out in the edit style's number of columns. Each
// button's caption is the entry's display text; choosing it stores the entry's data value. The
// kind writes a Select Case block into the data control's Validate event (button to field), one
// into the entity's SetToScreen procedure (field to button), and the edit-mode lines into each
// button's Click event.
//
// The frame is registered with the form; the buttons are children of the frame (its group list,
// in creation order) and reach the form through it. Their layout items sit in a group of their
// own inside the visualizer's group, whose positions are offsets inside the frame.
#pragma once

#include "formbuilder/attrib_visualizer.h"
#include "formbuilder/ctrl_desc.h"

class SUITE_EXPORT COptionButtonCtrl : public CCtrlDesc {
  public:
    // 1 for version 0, 2 for a null form; otherwise the tables, both kind flags 0 and the control
    // descriptor's initialisation with "OptionButton".
    unsigned Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer);
    // The button's case in the Validate and SetToScreen blocks and its Click code: 0; 4 a null
    // value; 3 no data control; 1 out of memory (an event that cannot be had included).
    int BindControl(CDataCtrl* data, char* field, char* value) override;
    // A copy of the caption (delete[]); null without one.
    char* GetWidthSample() override;
    // Places the button at its column's offset and the group's current row; the last column
    // moves the row down by the button's height and 50: 0; 2 no "Height".
    int DoLayout(CPosListItem* item, CCtrlGroup* group) override;
    // The measured width and 250.
    unsigned short AdjustCtrlWidth(unsigned short width) override;
    // The three-dimensional look: Visual Basic 3 takes the "SSOption" control, whose background
    // colour is its own: 0.
    virtual int Make3D();

    static const ESDESC style_lookup[];
};

// The Visual Basic 4 button: three-dimensional by its "Appearance".
class COptionButton4Ctrl : public COptionButtonCtrl {
  public:
    int Make3D() override;
};

class SUITE_EXPORT COptionButtonVisualizer : public CAttribVisualizer {
  public:
    int Init(CAttribDesc* attribute);
    // The edit style's valid-value list ("EST_VLDLIST") becomes VLD_LISTID: 0; 4 without one.
    int DetermineValidationList() override;
    // The frame, its label and a button per list entry: 0; the base's status; 4 no list; 5 a
    // list without entries; 1 out of memory; 2 no button height; an initialisation's status.
    int CreateControls() override;
    // The Select Case blocks and each button's code: 0; 4 no list; 5 a list without entries; 6
    // no item list; 7 no frame; 8 a frame without buttons; 2 no physical name; 1 when the opening
    // lines or a button's binding ran out of memory, or a property cannot be read; the status of
    // the closing lines.
    int DoBinding() override;
    // The opening lines of the two Select Case blocks: 0; 1 no physical name or out of memory (a
    // Validate event that cannot be had included); 2 no data control.
    int BindGroupInit(CPtrList* buttons);
    // The closing lines of the two Select Case blocks: 0; 1 no physical name or out of memory (a
    // Validate event that cannot be had included); 2 no data control.
    int BindGroupComplete(CPtrList* buttons);

    int GetButtonCount() const { return m_nButtons; }

  protected:
    // The buttons of the Visual Basic version.
    virtual COptionButtonCtrl* NewButton();

  private:
    int m_nButtons = 0;
};

// The Visual Basic 4 option group visualizer (made only by the factory).
class COptionButton4Visualizer : public COptionButtonVisualizer {
  public:
    // The Visual Basic 3 steps with Visual Basic 4 buttons.
    int CreateControls() override;

  protected:
    COptionButtonCtrl* NewButton() override;
};
