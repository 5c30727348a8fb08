// The builders of the report families whose options are not built yet. Each links its option
// under its class guard and adds nothing, so the trees that hold them keep their shape and the
// stored images of those trees stay readable.
#include "outside/modelcore/model/kdmmodel.h"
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

void BuildSubjectAreaOptions(COption* parent, COption* option, int, int, int) {
    Guard(parent, option, ROCT_SUBJECT_AREA, 0);
}

void BuildRelationshipPhysicalOptions(COption* parent, COption* option, int, int, int) {
    Guard(parent, option, ROCT_RELATIONSHIP_PHYSICAL, 0);
}

void BuildValidationOptions(COption* parent, COption* option, int, int, int, int) {
    Guard(parent, option, ROCT_VALIDATION, 0);
}

void BuildDefaultValueOptions(COption* parent, COption* option, int, int, int, int) {
    Guard(parent, option, ROCT_DEFAULT, 0);
}

void BuildFormatOptions(COption* parent, COption* option, int, int, int, int) {
    Guard(parent, option, ROCT_FORMAT, 0);
}

void BuildSourceColumnOptions(COption* parent, COption* option, int, int, int) {
    Guard(parent, option, ROCT_DW_SOURCE_COLUMN, 0);
}

void BuildDiagramOptions(COption* parent, COption* option, int, int, int) {
    Guard(parent, option, ROCT_DIAGRAM, 0);
}
