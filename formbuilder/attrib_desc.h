// An attribute as it is placed on a generated form: a model attribute that also takes the form
// properties the wizard adds (FORM_ATTRIB_INFO: display name, visibility, requirement, relation
// ids) and the name by which a query names its column (SQLQUERY_NAME, in square brackets when
// the physical name holds a character a query cannot take bare).
#pragma once

#include "formbuilder/attribute.h"

class CEntityDesc;
class CVisualizer;

class SUITE_EXPORT CAttribDesc : public CAttribute {
  public:
    CAttribDesc() = default;
    // Deletes the visualizer first.
    ~CAttribDesc() override;
    CAttribDesc(const CAttribDesc&) = delete;
    CAttribDesc& operator=(const CAttribDesc&) = delete;

    // The model attribute's lifting, then FORM_ATTRIB_INFO into the plain properties and the
    // query name: 0; the base's nonzero status; 2 no FORM_ATTRIB_INFO group or no PHYSICAL_NAME
    // text; 3 that group has no properties; 1 out of memory.
    unsigned SetAttribProps() override;

    // The entity descriptor the attribute belongs to; null when its entity is a plain model
    // entity.
    CEntityDesc* GetEntityDesc() const;
    // Asks the form of the entity descriptor for the visualizer of the attribute's edit style:
    // the factory's status; 4 without an entity descriptor or form; 2 for the grid kind (3),
    // which the factory would read as an entity.
    unsigned CreateVisualizer();
    // The attribute owns its visualizer; a different one replaces (and deletes) the old one.
    void SetVisualizer(CVisualizer* visualizer);
    CVisualizer* GetVisualizer() const { return m_pVisualizer; }

  private:
    CVisualizer* m_pVisualizer = nullptr;
};
