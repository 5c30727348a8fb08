// What the families with a server and a client side share (defaults, formats, validation
// rules): the two sides of the family's option, and the columns and domains that use a side's
// value.
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

namespace reportdefs {

void AddTwoSides(const TwoSides& sides, COption* option, int dbms, int client, int serverGroup,
                 int clientGroup) {
    if (dbms) {
        if (serverGroup)
            sides.buildServer(option, MakeOption(sides.serverGroup), dbms, client);
        else
            sides.buildServer(nullptr, option, dbms, client);
    }
    if (client) {
        if (clientGroup)
            sides.buildClient(option, MakeOption(sides.clientGroup), dbms, client);
        else
            sides.buildClient(nullptr, option, dbms, client);
    }
}

void AddSideUsers(REPORT_OPTION_CLASS_TYPE familyClass, COption* parent, COption* option, int dbms,
                  int client, const OptionRecord& columns, const OptionRecord& domains) {
    if (!parent && HasAncestorOfClass(option, familyClass)) return;
    BuildColumnOptions(option, MakeOption(columns), dbms, client, 0, 0, 0);
    BuildDomainPhysicalOptions(option, MakeOption(domains), dbms, client, 0, 0, 0);
}

} // namespace reportdefs
