// The options several families share: the "Filter" and "Sort By" settings groups, the
// attribute sort choices, the user-defined-property sub-report; and the generic option maker.
#include "reportdefs/option_spec.h"

namespace reportdefs {

const OptionSpec kFilterGroup{
    "Filter", OPTION_ID_FILTER, ROK_SETTINGS, ROCT_FILTER, nullptr, nullptr, 0, {}, 1, 1};
const OptionSpec kSortByGroup{
    "Sort By", OPTION_ID_SORT_BY, ROK_SETTINGS, ROCT_SORT_BY, nullptr, nullptr, 0, {}, 1, 1};
const OptionSpec kLogicalOrderChoice{"Logical Order", 232, ROK_CHOICE, ROCT_PLAIN, nullptr,
                                     nullptr,         0,   {},         1,          1};
const OptionSpec kAlphabeticalChoice{"Alphabetical", 234, ROK_CHOICE, ROCT_PLAIN};
const OptionSpec kUdpSubReport{"UDP", 278, ROK_SUBREPORT, ROCT_NONE, nullptr, nullptr, 0, {}, 0};

COption* MakeOption(const OptionSpec& spec) {
    switch (spec.kind) {
    case ROK_COLUMN:
    case ROK_UDP_COLUMN:
        return new CSpecColumn(spec);
    case ROK_FLAG:
    case ROK_CHOICE:
        return new CSpecSetting(spec);
    default:
        return new CSpecTree(spec);
    }
}

const char* YesNo(int value) {
    return value ? "Yes" : "No";
}

} // namespace reportdefs
