// The wizard's entity and attribute: model descriptors that read themselves from the running
// data modeller through the model access library. An entity knows its index in the diagram and
// reads its attributes afresh each time a dialog lists them.
#pragma once

#include "formbuilder/attribute.h"
#include "formbuilder/entity.h"
#include "modelapi/property_list.h"
#include "platform/mfc/mfc.h"
#include "platform/win/types.h"

class SUITE_EXPORT CDWAttribute : public CAttribute {
  public:
    unsigned Init(CEntity* entity) override;
};

class SUITE_EXPORT CDWEntity : public CEntity {
  public:
    CDWEntity() = default;

    unsigned Init(const char* label, CForm* form) override;
    CAttribute* AllocateAttribute() override;

    // Reads the entity's properties from its property list and takes its "PHYSICAL_NAME" as its
    // name: 0; 1 the name cannot be stored; 2 the list has no entry; 3 no "PHYSICAL_NAME" text.
    unsigned GetProperties(int diagramIndex, CHNPropertyList* list);
    // Reads the entity's attributes in the order the modeller gives them: 0, or the code of the
    // first failure (shown once): 1 out of memory, 6 the attribute's groups are incomplete, 7 no
    // "PHYSICAL_NAME", 9 no "ID", 11, 12, 13 no "DISPLAY_NAME", "BASE_NAME", "ROLE_NAME" text,
    // 14 the attribute was refused. The attributes read before the failing one stay.
    unsigned ReadAttributes(int diagramIndex, int entityIndex);
    // Counts the entity's attributes into the attribute count: 0.
    unsigned GetAttributeCount(int diagramIndex, int entityIndex);
    // Rereads the attributes and adds their physical names to the list box, each with its
    // attribute as item data; with a key list, appends a new int holding the "ID" of every
    // primary-key attribute (the caller owns the list and the ints). 1, or 0 when reading failed.
    int FillColumnList(int diagramIndex, HWND listBox, CPtrList* keys);
    void SetEntityIndex(int index) { m_nEntityIndex = index; }
    int GetEntityIndex() const { return m_nEntityIndex; }
    // Deletes every attribute; the count becomes 0.
    void DeleteAttributes();

    // The model descriptors' reading operations, with the model access library as the reader:
    // the handle of GetProperties is the entity's CHNPropertyList*; the other two read the
    // entity at its own index in its form's diagram.
    unsigned GetProperties(void* propertyList) override;
    unsigned ReadAttributes(void* unused) override;
    unsigned GetAttributeCount(void* unused) override;

  private:
    int DiagramIndex() const;

    int m_nEntityIndex = 0;
};
