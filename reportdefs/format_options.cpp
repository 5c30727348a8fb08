// The format family: BuildFormatOptions (a format's name, its server format and its client type
// and format, each with the columns and domains that use it), BuildServerFormatOptions and
// BuildClientFormatOptions, their options and what each shows or walks. A format is a row of the
// core whose row value 0 is its format record. Inside a column's or domain's own format groups
// the values stand without brackets and without the objects that use them.
#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

const KDMFORMATRECORD* Record(REPORTCONTEXT* c) {
    if (!c->hFormat) return nullptr;
    return reinterpret_cast<const KDMFORMATRECORD*>(
        uds_row_val(0, static_cast<KDMROW>(c->hFormat)));
}

const char* Name(REPORTCONTEXT* c, int*) {
    const KDMFORMATRECORD* r = Record(c);
    return r ? r->name : "";
}
const char* ServerFormat(REPORTCONTEXT* c, int*) {
    const KDMFORMATRECORD* r = Record(c);
    return r ? r->serverFormat : nullptr;
}
const char* ClientFormat(REPORTCONTEXT* c, int*) {
    const KDMFORMATRECORD* r = Record(c);
    return r ? r->clientFormat : nullptr;
}
const char* ClientType(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return FormatTypeStr(Record(c));
}

// One pass over the current format when it has a format text for the side.
template <bool Server> COptionIterator* SidePass(REPORTCONTEXT*, COption*) {
    return new CSinglePassIterator([](REPORTCONTEXT* c) -> uintptr_t {
        const KDMFORMATRECORD* r = Record(c);
        return r && (Server ? r->serverFormat : r->clientFormat) ? c->hFormat : 0;
    });
}

template <int Server> COptionIterator* ColumnUsersWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hColumn;
    s.ownerField = &REPORTCONTEXT::hTable;
    s.canStart = [](REPORTCONTEXT* c) { return c->hFormat != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return FormatGetColumnReferences(static_cast<KDMROW>(c->hFormat), c->hWindow, Server);
    };
    return new CUdsRowIterator(s);
}
template <int Server> COptionIterator* DomainUsersWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hDomain;
    s.canStart = [](REPORTCONTEXT* c) { return c->hFormat != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return FormatGetDomainReferences(static_cast<KDMROW>(c->hFormat), c->hWindow, Server);
    };
    return new CUdsRowIterator(s);
}

const OptionRecord kName{"Name", 169, ROK_COLUMN, ROCT_PLAIN, Name};
const OptionRecord kServer{"Server", 173, ROK_SUBREPORT, ROCT_NONE, nullptr, SidePass<true>};
const OptionRecord kServerFormat{"Format", 172, ROK_COLUMN, ROCT_PLAIN, ServerFormat};
const OptionRecord kServerColumns{"Used by Column", 175,     ROK_SUBREPORT,
                                  ROCT_COLUMN,      nullptr, ColumnUsersWalk<1>};
const OptionRecord kServerDomains{"Used by Domain",     176,     ROK_SUBREPORT,
                                  ROCT_DOMAIN_PHYSICAL, nullptr, DomainUsersWalk<1>};
const OptionRecord kClient{"Client", 174, ROK_SUBREPORT, ROCT_NONE, nullptr, SidePass<false>};
const OptionRecord kClientType{"Type", 170, ROK_COLUMN, ROCT_PLAIN, ClientType};
const OptionRecord kClientFormat{"Format", 171, ROK_COLUMN, ROCT_PLAIN, ClientFormat};
const OptionRecord kClientColumns{"Used by Column", 177,     ROK_SUBREPORT,
                                  ROCT_COLUMN,      nullptr, ColumnUsersWalk<0>};
const OptionRecord kClientDomains{"Used by Domain",     178,     ROK_SUBREPORT,
                                  ROCT_DOMAIN_PHYSICAL, nullptr, DomainUsersWalk<0>};

} // namespace

void BuildFormatOptions(COption* parent, COption* option, int dbms, int client, int serverGroup,
                        int clientGroup) {
    if (!AttachUnlessNested(parent, option, ROCT_FORMAT)) return;
    option->AddChild(MakeOption(kName));
    static const TwoSides kSides{kServer, kClient, BuildServerFormatOptions,
                                 BuildClientFormatOptions};
    AddTwoSides(kSides, option, dbms, client, serverGroup, clientGroup);
}

void BuildServerFormatOptions(COption* parent, COption* option, int dbms, int client) {
    if (parent) parent->AddChild(option);
    option->AddChild(MakeOption(kServerFormat));
    AddSideUsers(ROCT_FORMAT, parent, option, dbms, client, kServerColumns, kServerDomains);
}

void BuildClientFormatOptions(COption* parent, COption* option, int dbms, int client) {
    if (parent) parent->AddChild(option);
    option->AddChild(MakeOption(kClientType));
    option->AddChild(MakeOption(kClientFormat));
    AddSideUsers(ROCT_FORMAT, parent, option, dbms, client, kClientColumns, kClientDomains);
}
