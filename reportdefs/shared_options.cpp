// The options several families share: the "Filter" and "Sort By" settings groups, the
// attribute sort choices, the user-defined-property sub-report; the generic option maker, the
// families' class guard, the client's datatype-property group and the helpers of value getters
// and walks.
#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

namespace reportdefs {

const OptionRecord kFilterGroup{
    "Filter", OPTION_ID_FILTER, ROK_SETTINGS, ROCT_FILTER, nullptr, nullptr, 0, {}, 1, 1};
const OptionRecord kSortByGroup{
    "Sort By", OPTION_ID_SORT_BY, ROK_SETTINGS, ROCT_SORT_BY, nullptr, nullptr, 0, {}, 1, 1};
const OptionRecord kLogicalOrderChoice{"Logical Order", 232, ROK_CHOICE, ROCT_PLAIN, nullptr,
                                       nullptr,         0,   {},         1,          1};
const OptionRecord kAlphabeticalChoice{"Alphabetical", 234, ROK_CHOICE, ROCT_PLAIN};
namespace {

// The user-defined-property sub-reports run once, the context as it is.
COptionIterator* OnePass(REPORTCONTEXT*, COption*) {
    return new CSinglePassIterator([](REPORTCONTEXT*) -> uintptr_t { return 1; });
}

} // namespace

const OptionRecord kUdpSubReport{"UDP", 278, ROK_SUBREPORT, ROCT_NONE, nullptr, OnePass, 0, {}, 0};
const OptionRecord kColumnUdpSubReport{
    "Column UDP", 278, ROK_SUBREPORT, ROCT_NONE, nullptr, OnePass, 0, {}, 0};

COption* MakeOption(const OptionRecord& record) {
    switch (record.kind) {
    case ROK_COLUMN:
    case ROK_UDP_COLUMN:
        return new CRecordColumn(record);
    case ROK_FLAG:
    case ROK_CHOICE:
        return new CRecordSetting(record);
    default:
        return new CRecordTree(record);
    }
}

bool AttachUnlessNested(COption* parent, COption* option, REPORT_OPTION_CLASS_TYPE own) {
    if (parent && HasAncestorOfClass(parent, own)) {
        delete option;
        return false;
    }
    if (parent) parent->AddChild(option);
    return true;
}

void AddClientPropertyGroup(COption* option, const OptionRecord& group, int client,
                            bool forDomain) {
    COption* made = new CComputedLabelTree(group, [client] { return ClientGetName(client, 0); });
    option->AddChild(made);
    BuildDatatypePropertyOptions(forDomain ? 1 : 0, made, 0, client, 1, 1);
}

const char* YesNo(int value) {
    return value ? "Yes" : "No";
}

COptionIterator* CurrentObjectPass(ContextField field) {
    return new CSinglePassIterator([field](REPORTCONTEXT* c) -> uintptr_t { return c->*field; });
}

} // namespace reportdefs
