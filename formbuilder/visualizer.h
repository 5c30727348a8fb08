// The base of every visualizer: what turns one model attribute (or, for a grid, one entity) into
// controls. It owns the control group into which it puts its controls' layout items, and knows its
// type code and its model object. The kinds that make controls derive from it.
#pragma once

#include "platform/mfc/mfc.h"

class CAttribDesc;
class CCtrlGroup;
class CDataCtrl;

// Type codes of the visualizers (they differ from the attribute edit styles that choose them).
#define VISUALIZER_TEXT 0
#define VISUALIZER_OPTION_GROUP 1
#define VISUALIZER_COMBO_BOX 2
#define VISUALIZER_LIST_BOX 3
#define VISUALIZER_CHECK_BOX 4
#define VISUALIZER_MASKED_EDIT 5
#define VISUALIZER_GAUGE 6
#define VISUALIZER_PICTURE 7
#define VISUALIZER_IMAGE 8
#define VISUALIZER_GRID 9

class SUITE_EXPORT CVisualizer {
  public:
    CVisualizer() = default;
    // Deletes the control group with its items (not the controls, which the form owns), unless
    // the group has been placed in an entity's layout, which deletes it then.
    virtual ~CVisualizer();
    CVisualizer(const CVisualizer&) = delete;
    CVisualizer& operator=(const CVisualizer&) = delete;

    // The base versions do nothing: 0.
    virtual int CreateControls();
    virtual int DoBinding();
    virtual int DoForeignKey(CDataCtrl* parentData, CAttribDesc* parentAttribute);
    // Copies the attribute's COL_VLDLIST (else its EST_VLDLIST) into VLD_LISTID: 0.
    virtual int DetermineValidationList();

    // Makes the visualizer's group (3 columns at 0, 0, in column 0) and keeps the type code and
    // the model object: 0; 4 for a null object; 1 when out of memory.
    int Init(int typeCode, void* object);
    // Sets "Visible" to False on every control of the group, nested groups and container
    // children included: 0.
    int MakeInvisible(CCtrlGroup* group);
    // Deletes the group with its items: 0.
    int DestroyCtrlGroup();

    CCtrlGroup* GetCtrlGroup() const { return m_pGroup; }
    // The group has become an item of an entity's control group.
    void SetCtrlGroupPlaced() { m_bGroupPlaced = true; }
    int GetTypeCode() const { return m_nTypeCode; }
    void* GetKdmObj() const { return m_pObject; }

  protected:
    CCtrlGroup* m_pGroup = nullptr;
    int m_nTypeCode = 0;
    void* m_pObject = nullptr; // the attribute descriptor, or the entity descriptor of a grid
    bool m_bGroupPlaced = false;
};
