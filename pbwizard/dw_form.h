// The wizard's form: the model root of one diagram of the model open in the running data
// modeller, with the diagram's own properties and its entities (CDWEntity), read through the
// model access library. Relationships are not read.
#pragma once

#include "formbuilder/form.h"
#include "modelapi/property_set.h"
#include "platform/ole/oleauto.h"
#include "platform/win/types.h"

class CDWEntity;

class SUITE_EXPORT CDWForm : public CForm {
  public:
    explicit CDWForm(int diagramIndex);
    ~CDWForm() override;

    // Makes the model root's lists and the diagram's property set: 0, 1 when out of memory.
    int Init() override;
    CEntity* AllocateEntity() override;

    // Stores a diagram property (a text is copied), replacing one of the same name: 0, 1 when
    // it cannot be made (its id is then not used up).
    int AddProperty(VARIANT value, const char* name);
    // A new VARIANT of the named diagram property (the caller deletes it); null when absent.
    VARIANT* GetProperty(const char* name) const;
    // Reads the diagram's entities, leaving out each that cannot be made or read or has no
    // "ID": 0; 1 when the form was never initialised.
    int ReadEntities();
    // One item per entity (its physical name), with the entity as item data.
    void FillEntityCombo(HWND comboBox) const;
    void FillEntityList(HWND listBox) const;
    // The entity filed under the id; null when none.
    CDWEntity* FindEntity(unsigned short id) const;

    int GetDiagramIndex() const { return m_nDiagramIndex; }

  private:
    void FillEntityWindow(HWND window, UINT addMessage, UINT dataMessage) const;

    int m_nDiagramIndex;
    CHNPropertySet* m_pDiagramProperties = nullptr;
    DWORD m_nNextPropertyId = 3;
};

// The form of the diagram of that name (exact case), or of the first diagram for an empty name:
// a new, initialised form with the diagram's properties and no entities yet, which the caller
// deletes. Null without a host, when no diagram matches, or when a diagram without a name comes
// first.
SUITE_EXPORT CDWForm* FindDiagramForm(const char* diagramName);
