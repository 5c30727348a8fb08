// The base of the visualizers that show a whole entity as a grid bound to its data control. The
// visualizer's model object is the entity descriptor; it keeps the grid's class name, by which
// DoBinding finds the grid in the entity's control group. The kinds add the grid's columns, its
// share of the form's repopulation and the code around the refresh of a child entity.
#pragma once

#include <memory>

#include "formbuilder/visualizer.h"
#include "platform/mfc/mfc.h"

class CCtrlDesc;
class CCtrlPosItem;

class CEntityDesc;

class SUITE_EXPORT CGridVisualizer : public CVisualizer {
  public:
    CGridVisualizer() = default;
    // Frees the class name.
    ~CGridVisualizer() override;

    // The base makes nothing: 0.
    int CreateControls() override;
    // Binds the first control of the entity's group whose class is the grid's to the entity's
    // data control: 0; 4 without a control group; 5 when no such control is there; 1 when the
    // binding ran out of memory (its other statuses are passed over).
    int DoBinding() override;

    // The base versions add nothing: 0.
    virtual int AddAttribToGrid(CAttribDesc* attribute);
    virtual int AddDataNavigationButtons(CCtrlGroup* buttons);
    virtual int RepopulateNode();
    // Code around the refresh of a child entity, appended to the parent's or the child's text.
    virtual int DoParentPreChildRepopulate(CString& parentCode, CString& childCode,
                                           CEntityDesc* other);
    virtual int DoChildPreChildRepopulate(CString& parentCode, CString& childCode,
                                          CEntityDesc* other);
    virtual int DoParentPostChildRepopulate(CString& parentCode, CString& childCode,
                                            CEntityDesc* other);
    virtual int DoChildPostChildRepopulate(CString& parentCode, CString& childCode,
                                           CEntityDesc* other);

    const char* GetGridClassName() const { return m_pszClassName; }
    CEntityDesc* GetEntityDesc() const;

  protected:
    // Enters the made grid's layout item in the entity's group and the grid in the form, together
    // (EnterControl), and keeps the grid's class name: 0, the item then the group's; otherwise
    // the status, the item, the grid and the name staying the caller's.
    int EnterGrid(std::unique_ptr<CCtrlPosItem>& item, CCtrlDesc* grid,
                  std::unique_ptr<char[]>& className);

    char* m_pszClassName = nullptr; // owned; null until the grid is made
};
