// An attribute as it is placed on a generated form: a model attribute that also takes the form
// properties the wizard adds (FORM_ATTRIB_INFO: display name, visibility, requirement, relation
// ids) and the name by which a query names its column (SQLQUERY_NAME, in square brackets when
// the physical name holds a character a query cannot take bare).
#pragma once

#include "formbuilder/attribute.h"

class SUITE_EXPORT CAttribDesc : public CAttribute {
  public:
    CAttribDesc() = default;
    ~CAttribDesc() override = default;
    CAttribDesc(const CAttribDesc&) = delete;
    CAttribDesc& operator=(const CAttribDesc&) = delete;

    // The model attribute's lifting, then FORM_ATTRIB_INFO into the plain properties and the
    // query name: 0; the base's nonzero status; 2 no FORM_ATTRIB_INFO group or no PHYSICAL_NAME
    // text; 3 that group has no properties; 1 out of memory.
    unsigned SetAttribProps() override;
};
