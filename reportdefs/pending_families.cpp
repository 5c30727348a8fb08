// The builders of the report families whose options are not built yet. Each links its option
// under its class guard and adds nothing, so the trees that hold them keep their shape and
// the stored images of those trees stay readable.
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

namespace {

// Links the option under the parent unless the parent chain reports on the class already
// (then the option is deleted, or with keepWhenNested kept).
void Guard(COption* parent, COption* option, REPORT_OPTION_CLASS_TYPE own, int keepWhenNested) {
    if (parent && HasAncestorOfClass(parent, own) && !keepWhenNested) {
        delete option;
        return;
    }
    if (parent) parent->AddChild(option);
}

} // namespace

void BuildTableOptions(COption* parent, COption* option, int, int, int keepWhenNested, int) {
    Guard(parent, option, ROCT_TABLE, keepWhenNested);
}

void BuildColumnOptions(COption* parent, COption* option, int, int, int, int, int) {
    Guard(parent, option, ROCT_COLUMN, 0);
}

void BuildKeyGroupOptions(COption* parent, COption* option, int, int, int, int) {
    Guard(parent, option, ROCT_KEY_GROUP, 0);
}

void BuildDomainOptions(COption* parent, COption* option, int, int, int, int, int) {
    Guard(parent, option, ROCT_DOMAIN, 0);
}

void BuildSubjectAreaOptions(COption* parent, COption* option, int, int, int) {
    Guard(parent, option, ROCT_SUBJECT_AREA, 0);
}

void BuildRelationshipPhysicalOptions(COption* parent, COption* option, int, int, int) {
    Guard(parent, option, ROCT_RELATIONSHIP_PHYSICAL, 0);
}

void BuildUdpOptions(COption* parent, COption* option, int, int, int) {
    // The user-defined-property columns: one per property of the class, once that family is
    // built; the sub-report is never guarded (it reports on no class).
    if (parent) parent->AddChild(option);
}
