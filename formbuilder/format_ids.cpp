// The forms generator's section format ids.
#include "formbuilder/format_ids.h"

namespace {

// Builds each section id from one shared GUID, varying only the last byte, so two ids given the
// same byte would be equal. Being constexpr with constant arguments, the ids are ready before any
// run-time initialiser.
constexpr FMTID Kadmo(BYTE last) {
    return FMTID{0xFC9DEBE0u, 0xF357, 0x101B, {0x81, 0xD4, 0x00, 0x00, 0xC0, 0x1C, 0xA9, last}};
}

} // namespace

const FMTID FMTID_COL_PROP = Kadmo(0x8D);
const FMTID FMTID_CP_DFM = Kadmo(0x8E);
const FMTID FMTID_CP_EST = Kadmo(0x8F);
const FMTID FMTID_ATTRIB_INFO = Kadmo(0x93);
const FMTID FMTID_INIT_VALUE = Kadmo(0x97);
const FMTID FMTID_FORM_ATTRIB_INFO = Kadmo(0x9A);
const FMTID FMTID_ES_VLD_RULE = Kadmo(0x9B);
const FMTID FMTID_ES_VLD_VALUE = Kadmo(0x9C);
const FMTID FMTID_COL_VLD_RULE = Kadmo(0x9D);
const FMTID FMTID_COL_VLD_VALUE = Kadmo(0x9E);
const FMTID FMTID_VALID_VALUES = Kadmo(0x90);
const FMTID FMTID_ENT_PROP = Kadmo(0x92);
const FMTID FMTID_RELATION = Kadmo(0x94);
// CLSID and FMTID are both the GUID type, so the same builder serves.
const CLSID CLSID_ENTITY_PROPS = Kadmo(0x95);
const FMTID FMTID_CONTROL = Kadmo(0x8C);
