// The builders of the report families whose options are not built yet. Each links its option
// under its class guard (and, for triggers, the DBMS test that decides whether a table has
// triggers at all) and adds nothing, so the trees that hold them keep their shape and the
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

// The DBMS that keep triggers: some only from a version on.
bool HasTriggers(int dbms) {
    switch (dbms) {
    case 172:
    case 173:
    case 175:
    case 179:
    case 183:
    case 188:
    case 192:
    case 193:
        return true;
    default:
        break;
    }
    const int version = KadmoGetDBMSVersion(kdmGetCurrentWindow());
    switch (dbms) {
    case 174:
        return version > 6;
    case 185:
        return version > 3;
    case 176:
        return version > 5;
    case 189:
    case 181:
        return version > 2;
    default:
        return false;
    }
}

} // namespace

void BuildUdpOptions(COption* parent, COption* option, int, int, int) {
    // The user-defined-property columns: one per property of the class, once that family is
    // built; the sub-report is never guarded (it reports on no class).
    if (parent) parent->AddChild(option);
}

void BuildDomainColumnUdpOptions(COption* parent, COption* option, int, int) {
    if (parent) parent->AddChild(option);
}

void BuildStyleOptions(COption* parent, COption* option, int, int, int) {
    Guard(parent, option, ROCT_STYLE, 0);
}

void BuildStoredProcedureOptions(COption* parent, COption* option, int, int, int) {
    Guard(parent, option, ROCT_STORED_PROCEDURE, 0);
}

void BuildScriptOptions(COption* parent, COption* option, int, int, int) {
    Guard(parent, option, ROCT_SCRIPT, 0);
}

void BuildTriggerOptions(COption* parent, COption* option, int dbms, int) {
    if (parent && (HasAncestorOfClass(parent, ROCT_TRIGGER) || !HasTriggers(dbms))) {
        delete option;
        return;
    }
    if (parent) parent->AddChild(option);
}

void BuildSynonymOptions(COption* parent, COption* option, int, int) {
    Guard(parent, option, ROCT_SYNONYM, 0);
}

void BuildTablePhysicalPropertyOptions(COption* parent, COption* option, int dbms, int client) {
    if (parent) parent->AddChild(option);
    BuildPhysicalPropertyOptions(option, dbms, client, 0, 0);
}

void BuildTableDataRuleOptions(COption* parent, COption* option, int, int) {
    if (parent)
        parent->AddChild(option);
    else
        delete option;
}

void BuildPhysicalPropertyOptions(COption*, int, int, int, int) {
    // One column per physical-property definition of the DBMS or client, and one group per
    // reference to a physical object, once the physical-object family (its options and the
    // core's definitions) is built.
}

// The rule sub-report of the diagram (and, with that family, of tables): its guard only.
void BuildDataRuleOptions(COption* parent, COption* option, int, int) {
    Guard(parent, option, ROCT_DW_TABLE_RULE, 0);
}
