// The default family: BuildDefaultValueOptions (a default's name, its server value and its client
// value, each with the columns and domains that use it), BuildServerDefaultValueOptions and
// BuildClientDefaultValueOptions, their options and what each shows or walks. A default is a row
// of the core (row values: 0 name, 1 server value, 2 client value). Inside a column's or domain's
// own default groups the values stand without brackets and without the objects that use them.
#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

KDMROW Default(REPORTCONTEXT* c) {
    return static_cast<KDMROW>(c->hDefault);
}

template <int Column> const char* Value(REPORTCONTEXT* c, int*) {
    return c->hDefault ? reinterpret_cast<const char*>(uds_row_val(Column, Default(c))) : "";
}

// One pass over the current default when it has a value for the side.
template <int Column> COptionIterator* SidePass(REPORTCONTEXT*, COption*) {
    return new CSinglePassIterator([](REPORTCONTEXT* c) -> uintptr_t {
        return c->hDefault && uds_row_val(Column, Default(c)) ? c->hDefault : 0;
    });
}

template <int Server> COptionIterator* ColumnUsersWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hColumn;
    s.ownerField = &REPORTCONTEXT::hTable;
    s.canStart = [](REPORTCONTEXT* c) { return c->hDefault != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return DefaultGetColumnReferences(Default(c), c->hWindow, Server);
    };
    return new CUdsRowIterator(s);
}
template <int Server> COptionIterator* DomainUsersWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hDomain;
    s.canStart = [](REPORTCONTEXT* c) { return c->hDefault != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return DefaultGetDomainReferences(Default(c), c->hWindow, Server);
    };
    return new CUdsRowIterator(s);
}

const OptionRecord kName{"Name", 183, ROK_COLUMN, ROCT_PLAIN, Value<0>};
const OptionRecord kServer{"Server", 181, ROK_SUBREPORT, ROCT_NONE, nullptr, SidePass<1>};
const OptionRecord kServerValue{"Default", 186, ROK_COLUMN, ROCT_PLAIN, Value<1>};
const OptionRecord kServerColumns{"Used by Column", 187,     ROK_SUBREPORT,
                                  ROCT_COLUMN,      nullptr, ColumnUsersWalk<1>};
const OptionRecord kServerDomains{"Used by Domain",     188,     ROK_SUBREPORT,
                                  ROCT_DOMAIN_PHYSICAL, nullptr, DomainUsersWalk<1>};
const OptionRecord kClient{"Client", 182, ROK_SUBREPORT, ROCT_NONE, nullptr, SidePass<2>};
const OptionRecord kClientValue{"Default", 185, ROK_COLUMN, ROCT_PLAIN, Value<2>};
const OptionRecord kClientColumns{"Used by Column", 189,     ROK_SUBREPORT,
                                  ROCT_COLUMN,      nullptr, ColumnUsersWalk<0>};
const OptionRecord kClientDomains{"Used by Domain",     190,     ROK_SUBREPORT,
                                  ROCT_DOMAIN_PHYSICAL, nullptr, DomainUsersWalk<0>};

// A side's value column, then (unless the option is a default group of its own) its users.
void BuildSide(COption* parent, COption* option, int dbms, int client, const OptionRecord& value,
               const OptionRecord& columns, const OptionRecord& domains) {
    if (parent) parent->AddChild(option);
    option->AddChild(MakeOption(value));
    AddSideUsers(ROCT_DEFAULT, parent, option, dbms, client, columns, domains);
}

} // namespace

void BuildDefaultValueOptions(COption* parent, COption* option, int dbms, int client,
                              int serverGroup, int clientGroup) {
    if (!AttachUnlessNested(parent, option, ROCT_DEFAULT)) return;
    option->AddChild(MakeOption(kName));
    static const TwoSides kSides{kServer, kClient, BuildServerDefaultValueOptions,
                                 BuildClientDefaultValueOptions};
    AddTwoSides(kSides, option, dbms, client, serverGroup, clientGroup);
}

void BuildServerDefaultValueOptions(COption* parent, COption* option, int dbms, int client) {
    BuildSide(parent, option, dbms, client, kServerValue, kServerColumns, kServerDomains);
}

void BuildClientDefaultValueOptions(COption* parent, COption* option, int dbms, int client) {
    BuildSide(parent, option, dbms, client, kClientValue, kClientColumns, kClientDomains);
}
