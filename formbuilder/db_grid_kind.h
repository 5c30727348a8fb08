// The data-bound grid of an entity shown as a grid for a Visual Basic 4 client: the grid control
// "MSDBGrid.DBGrid" sized from the entity's column count and bound to the entity's data control,
// and its visualizer, which makes the grid, writes the column captions into the form's timer,
// the grid's share of the form's repopulation and the lines that disable and rebind it around the
// refresh of a child entity. It makes no attribute controls and no navigation buttons: the grid
// adds, updates and deletes rows itself.
#pragma once

#include "formbuilder/ctrl_desc.h"
#include "formbuilder/grid_visualizer.h"

class SUITE_EXPORT CDBGridCtrl : public CCtrlDesc {
  public:
    // 4 for version 0, 5 for a null form, before anything is set; otherwise focus flag 1, current
    // column 1 and the control descriptor's initialisation with "MSDBGrid.DBGrid".
    virtual unsigned Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer);
    // "Width" = columns × 1440 + 750, at most 8470; "Height" = 1250: 0; 1 when one cannot be
    // stored.
    int DoWidthHeight() override;
    // "DataSource" = the data control's name: 0; 1 when it cannot be stored.
    int BindControl(CDataCtrl* data, char* field, char* extra) override;

    int GetNumCols() const { return m_nCols; }
    void SetNumCols(int count) { m_nCols = count; }
    int GetCurrColNum() const { return m_nCurrCol; }
    void SetCurrColNum(int column) { m_nCurrCol = column; }

  private:
    int m_nCols = 0;
    int m_nCurrCol = 0;
};

class SUITE_EXPORT CDBGridVisualizer : public CGridVisualizer {
  public:
    // The visualizer's base initialisation with the grid type code: 0; 4 null entity; 1 out of
    // memory.
    int Init(CEntityDesc* entity);
    // Makes, names, sizes and registers the grid and its Change code: 0; 1 out of memory (a
    // name, property or line that cannot be added included; the grid is then not entered); the
    // status of an initialisation or of the form's SetCtrl.
    int CreateControls() override;
    // The caption of the attribute's grid column (from its column heading) in the form timer's
    // Timer code: 0; 1 out of memory; 2 no PHYSICAL_NAME text; 4 the form has no timer.
    int AddAttribToGrid(CAttribDesc* attribute) override;
    int AddDataNavigationButtons(CCtrlGroup* buttons) override;
    // The entity's lines in the form's "_Repopulate" procedure: 0; 1 out of memory; 4 without a
    // form.
    int RepopulateNode() override;
    int DoChildPreChildRepopulate(CString& parentCode, CString& childCode,
                                  CEntityDesc* other) override;
    int DoChildPostChildRepopulate(CString& parentCode, CString& childCode,
                                   CEntityDesc* other) override;

    CDBGridCtrl* GetGridCtrl() const { return m_pGrid; }

  private:
    CDBGridCtrl* m_pGrid = nullptr; // the form owns it
};
