// The spreadsheet grid of an entity shown as a grid for a Visual Basic 3 client: the grid control
// "SpreadSheet" sized from the entity's column count and bound to the entity's data control, and
// its visualizer, which makes the grid, sets it up and inserts one bound column per attribute in
// the form's Load code (a check-box attribute's column shows check boxes), adds its Delete
// button, writes the grid's share of the form's repopulation and the lines around the refresh of
// a child entity.
#pragma once

#include "formbuilder/ctrl_desc.h"
#include "formbuilder/grid_visualizer.h"

class SUITE_EXPORT CFarPointGridCtrl : public CCtrlDesc {
  public:
    // 4 for version 0, 5 for a null form, before anything is set; otherwise kind flag 0, focus
    // flag 1, current column 1 and the control descriptor's initialisation with "SpreadSheet".
    virtual unsigned Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer);
    // "Width" = columns × 1440 + 750, at most 8470; "Height" = 1250: 0; 1 when one cannot be
    // stored.
    int DoWidthHeight() override;
    // "DataSource" = the data control's name (the fields are bound per column): 0; 1 when it
    // cannot be stored.
    int BindControl(CDataCtrl* data, char* field, char* extra) override;

    int GetNumCols() const { return m_nCols; }
    void SetNumCols(int count) { m_nCols = count; }
    int GetCurrColNum() const { return m_nCurrCol; }
    void SetCurrColNum(int column) { m_nCurrCol = column; }

  private:
    int m_nCols = 0;
    int m_nCurrCol = 0;
};

class SUITE_EXPORT CFarPointGridVisualizer : public CGridVisualizer {
  public:
    // The visualizer's base initialisation with the grid type code: 0; 4 null entity; 1 out of
    // memory.
    int Init(CEntityDesc* entity);
    // Makes, names, sizes and registers the grid with its Change and DataAddNew code: 0; 1 out
    // of memory (a name, property or line that cannot be added included; the grid is then not
    // entered); 4 no entity group; the status of an initialisation or of the form's refusal.
    int CreateControls() override;
    // The attribute's column in the form's Load code (the grid's set-up before the first): 0; 1
    // out of memory (the form's Load event that cannot be had included); 2 no PHYSICAL_NAME
    // text; 4 no form or no grid.
    int AddAttribToGrid(CAttribDesc* attribute) override;
    // The grid's Delete button in the group: 0; 1 out of memory (a name, property, line or Click
    // event that cannot be had included); 4 no form or group; the status of an initialisation or
    // of the form's refusal. On a failure nothing is added.
    int AddDataNavigationButtons(CCtrlGroup* buttons) override;
    // The entity's lines in the form's "_Repopulate" procedure: 0; 1 out of memory; 4 no form.
    int RepopulateNode() override;
    // Shows the parent grid's current row when it enters edit mode (written once per grid) and
    // before a child is refreshed: 0; 1 out of memory; 3 no EditMode event.
    int DoParentPreChildRepopulate(CString& parentCode, CString& childCode,
                                   CEntityDesc* other) override;
    // Refreshes the child grid without redrawing it in between: 0.
    int DoChildPostChildRepopulate(CString& parentCode, CString& childCode,
                                   CEntityDesc* other) override;

    CFarPointGridCtrl* GetGridCtrl() const { return m_pGrid; }

  private:
    std::string GridName() const;
    std::string DataName() const;

    CFarPointGridCtrl* m_pGrid = nullptr; // the form owns it
    bool m_bEditModeWritten = false;
};
