// The format ids of the property sections that the forms generator keeps: the data modeller's
// property groups, the entity, relation and control sections, and the section of a valid-value
// list. All have the form {FC9DEBE0-F357-101B-81D4-0000C01CA9xx}.
#pragma once

#include "modelapi/property_section.h"

SUITE_EXPORT extern const FMTID FMTID_COL_PROP;         // 8D: column properties ("CD_*")
SUITE_EXPORT extern const FMTID FMTID_CP_DFM;           // 8E
SUITE_EXPORT extern const FMTID FMTID_CP_EST;           // 8F: edit-style properties ("ES_*")
SUITE_EXPORT extern const FMTID FMTID_ATTRIB_INFO;      // 93
SUITE_EXPORT extern const FMTID FMTID_INIT_VALUE;       // 97
SUITE_EXPORT extern const FMTID FMTID_FORM_ATTRIB_INFO; // 9A
SUITE_EXPORT extern const FMTID FMTID_ES_VLD_RULE;      // 9B
SUITE_EXPORT extern const FMTID FMTID_ES_VLD_VALUE;     // 9C
SUITE_EXPORT extern const FMTID FMTID_COL_VLD_RULE;     // 9D
SUITE_EXPORT extern const FMTID FMTID_COL_VLD_VALUE;    // 9E
SUITE_EXPORT extern const FMTID FMTID_VALID_VALUES;     // 90: a valid-value list kept by a form
SUITE_EXPORT extern const FMTID FMTID_ENT_PROP;         // 92: an entity's properties
SUITE_EXPORT extern const FMTID FMTID_RELATION;         // 94: a relation's properties
SUITE_EXPORT extern const CLSID CLSID_ENTITY_PROPS;     // 95: class id of an entity's set
SUITE_EXPORT extern const FMTID FMTID_CONTROL;          // 8C: a control's or form's properties
