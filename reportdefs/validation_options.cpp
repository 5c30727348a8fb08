// The validation-rule family: BuildValidationOptions (a rule's name, kind, range and flags, its
// server and client forms, its valid values), BuildServerValidationRuleOptions,
// BuildClientValidationRuleOptions and BuildValidValueOptions, their options and what each shows
// or walks. A rule is a row of the core (the context's rule); its row values: 0 name, 2 the
// valid-value rows, 4 the flag word, 8 minimum, 9 maximum. The server options follow the DBMS and
// its version when the tree is built; inside a table's or column's own validation group the rule
// options stand without brackets and without the objects that use the rule.
#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

KDMROW Rule(REPORTCONTEXT* c) {
    return static_cast<KDMROW>(c->hValidationRule);
}

int Flags(REPORTCONTEXT* c) {
    return c->hValidationRule ? static_cast<int>(uds_row_val(4, Rule(c))) : 0;
}

const char* RowText(KDMROW row, int column) {
    return row ? reinterpret_cast<const char*>(uds_row_val(column, row)) : "";
}

const char* Name(REPORTCONTEXT* c, int*) {
    return RowText(Rule(c), 0);
}
const char* Type(REPORTCONTEXT* c, int* mustFree) {
    if (!c->hValidationRule) return "";
    *mustFree = 1;
    return domain_type_str(Rule(c));
}
const char* Min(REPORTCONTEXT* c, int*) {
    return RowText(Rule(c), 8);
}
const char* Max(REPORTCONTEXT* c, int*) {
    return RowText(Rule(c), 9);
}
template <int Bit> const char* FlagSet(REPORTCONTEXT* c, int*) {
    return YesNo(Flags(c) & Bit);
}
const char* Bindrule(REPORTCONTEXT* c, int*) {
    return Flags(c) & KDM_RULE_NOT_BINDRULE ? "No" : "Yes";
}
template <int Server> const char* ExpandedRule(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return DomainGetExpandedRule(Rule(c), Server, static_cast<KDMHANDLE>(c->hTable),
                                 static_cast<KDMHANDLE>(c->hColumn), static_cast<int>(c->nDBMS), 0);
}
template <int Server> const char* ExpandedMessage(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return DomainGetExpandedErrorMsg(Rule(c), Server, static_cast<KDMHANDLE>(c->hTable),
                                     static_cast<KDMHANDLE>(c->hColumn),
                                     static_cast<int>(c->nDBMS));
}
const char* ClientType(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return DomainClientTypeStr(Rule(c));
}
template <int Column> const char* ValidValue(REPORTCONTEXT* c, int*) {
    return RowText(static_cast<KDMROW>(c->hValidValue), Column);
}

// One pass over the current rule unless its flag says the side does not generate it.
template <int Suppressed> COptionIterator* SidePass(REPORTCONTEXT*, COption*) {
    return new CSinglePassIterator([](REPORTCONTEXT* c) -> uintptr_t {
        return c->hValidationRule && !(Flags(c) & Suppressed) ? c->hValidationRule : 0;
    });
}

// The columns (with their tables), domains or tables that use the rule.
template <int Server> COptionIterator* ColumnUsersWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hColumn;
    s.ownerField = &REPORTCONTEXT::hTable;
    s.canStart = [](REPORTCONTEXT* c) { return c->hValidationRule != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return ValidationGetColumnReferences(Rule(c), c->hWindow, Server);
    };
    return new CUdsRowIterator(s);
}
template <int Server> COptionIterator* DomainUsersWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hDomain;
    s.canStart = [](REPORTCONTEXT* c) { return c->hValidationRule != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return ValidationGetDomainReferences(Rule(c), c->hWindow, Server);
    };
    return new CUdsRowIterator(s);
}
COptionIterator* TableUsersWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hTable;
    s.canStart = [](REPORTCONTEXT* c) { return c->hValidationRule != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return ValidationGetTableReferences(Rule(c), c->hWindow);
    };
    return new CUdsRowIterator(s);
}

// The rule's valid values in row order; the list belongs to the rule.
COptionIterator* ValidValueWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hValidValue;
    s.storeRow = true;
    s.releaseList = false;
    s.canStart = [](REPORTCONTEXT* c) { return c->hValidationRule != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return static_cast<uintptr_t>(uds_row_val(2, Rule(c)));
    };
    return new CUdsRowIterator(s);
}

const OptionRecord kName{"Name", 15, ROK_COLUMN, ROCT_PLAIN, Name};
const OptionRecord kType{"Type", 155, ROK_COLUMN, ROCT_PLAIN, Type};
const OptionRecord kMin{"Min", 145, ROK_COLUMN, ROCT_PLAIN, Min};
const OptionRecord kMax{"Max", 146, ROK_COLUMN, ROCT_PLAIN, Max};
const OptionRecord kQuote{"Quote", 150, ROK_COLUMN, ROCT_PLAIN, FlagSet<KDM_RULE_QUOTE>};
const OptionRecord kNot{"Not", 151, ROK_COLUMN, ROCT_PLAIN, FlagSet<KDM_RULE_NOT>};
const OptionRecord kServer{"Server",  165,     ROK_SUBREPORT,
                           ROCT_NONE, nullptr, SidePass<KDM_RULE_NO_SERVER>};
const OptionRecord kServerRule{"Rule", 16, ROK_COLUMN, ROCT_PLAIN, ExpandedRule<1>};
const OptionRecord kBindrule{"Generate As sp_bindrule", 148, ROK_COLUMN, ROCT_PLAIN, Bindrule};
const OptionRecord kErrorMessage{"Error Message", 147, ROK_COLUMN, ROCT_PLAIN, ExpandedMessage<1>};
const OptionRecord kNotForReplication{"Not For Replication", 149, ROK_COLUMN, ROCT_PLAIN,
                                      FlagSet<KDM_RULE_NOT_REPLICATION>};
const OptionRecord kServerColumns{"Used by Column", 159,     ROK_SUBREPORT,
                                  ROCT_COLUMN,      nullptr, ColumnUsersWalk<1>};
const OptionRecord kServerDomains{"Used by Domain",     161,     ROK_SUBREPORT,
                                  ROCT_DOMAIN_PHYSICAL, nullptr, DomainUsersWalk<1>};
const OptionRecord kTables{"Used by Table", 160,     ROK_SUBREPORT,
                           ROCT_TABLE,      nullptr, TableUsersWalk};
const OptionRecord kClient{"Client",  166,     ROK_SUBREPORT,
                           ROCT_NONE, nullptr, SidePass<KDM_RULE_NO_CLIENT>};
const OptionRecord kClientRule{"Rule", 156, ROK_COLUMN, ROCT_PLAIN, ExpandedRule<0>};
const OptionRecord kClientType{"Type", 158, ROK_COLUMN, ROCT_PLAIN, ClientType};
const OptionRecord kWarning{"Warning", 157, ROK_COLUMN, ROCT_PLAIN, ExpandedMessage<0>};
const OptionRecord kClientColumns{"Used by Column", 162,     ROK_SUBREPORT,
                                  ROCT_COLUMN,      nullptr, ColumnUsersWalk<0>};
const OptionRecord kClientDomains{"Used by Domain",     164,     ROK_SUBREPORT,
                                  ROCT_DOMAIN_PHYSICAL, nullptr, DomainUsersWalk<0>};
const OptionRecord kValidValue{"Valid Value",    163,     ROK_SUBREPORT,
                               ROCT_VALID_VALUE, nullptr, ValidValueWalk};
const OptionRecord kDataValue{"Data Value", 152, ROK_COLUMN, ROCT_PLAIN, ValidValue<0>};
const OptionRecord kDisplayValue{"Display Value", 153, ROK_COLUMN, ROCT_PLAIN, ValidValue<2>};
const OptionRecord kDefinition{"Definition", 154, ROK_COLUMN, ROCT_PLAIN, ValidValue<1>};

// The rule builders end before the objects that use the rule when the option itself reports on
// rules and hangs under no parent of theirs (a table's or column's own validation group).
bool WithUsers(COption* parent, COption* option) {
    return parent || !HasAncestorOfClass(option, ROCT_VALIDATION);
}

} // namespace

void BuildValidationOptions(COption* parent, COption* option, int dbms, int client, int serverGroup,
                            int clientGroup) {
    if (!AttachUnlessNested(parent, option, ROCT_VALIDATION)) return;
    for (const OptionRecord* record : {&kName, &kType, &kMin, &kMax, &kQuote, &kNot})
        option->AddChild(MakeOption(*record));
    static const TwoSides kSides{kServer, kClient, BuildServerValidationRuleOptions,
                                 BuildClientValidationRuleOptions};
    AddTwoSides(kSides, option, dbms, client, serverGroup, clientGroup);
    BuildValidValueOptions(option, MakeOption(kValidValue), dbms, client);
}

void BuildServerValidationRuleOptions(COption* parent, COption* option, int dbms, int client) {
    if (!option) return;
    if (parent) parent->AddChild(option);
    option->AddChild(MakeOption(kServerRule));
    const int version = KadmoGetDBMSVersion(kdmGetCurrentWindow());
    if ((dbms == 172 || dbms == 173) && version != 4) option->AddChild(MakeOption(kBindrule));
    if (dbms == 186 || dbms == 188 || (dbms == 181 && version > 2))
        option->AddChild(MakeOption(kErrorMessage));
    if (dbms == 172 && version > 4) option->AddChild(MakeOption(kNotForReplication));
    if (!WithUsers(parent, option)) return;
    BuildColumnOptions(option, MakeOption(kServerColumns), dbms, client, 0, 0, 0);
    BuildDomainPhysicalOptions(option, MakeOption(kServerDomains), dbms, client, 0, 0, 0);
    BuildTableOptions(option, MakeOption(kTables), dbms, client, 0, 0);
}

void BuildClientValidationRuleOptions(COption* parent, COption* option, int dbms, int client) {
    if (!option) return;
    if (parent) parent->AddChild(option);
    for (const OptionRecord* record : {&kClientRule, &kClientType, &kWarning})
        option->AddChild(MakeOption(*record));
    if (!WithUsers(parent, option)) return;
    BuildColumnOptions(option, MakeOption(kClientColumns), dbms, client, 0, 0, 0);
    BuildDomainPhysicalOptions(option, MakeOption(kClientDomains), dbms, client, 0, 0, 0);
}

void BuildValidValueOptions(COption* parent, COption* option, int, int) {
    if (!AttachUnlessNested(parent, option, ROCT_VALID_VALUE)) return;
    for (const OptionRecord* record : {&kDataValue, &kDisplayValue, &kDefinition})
        option->AddChild(MakeOption(*record));
}
