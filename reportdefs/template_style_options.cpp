// The stored-procedure, script and edit-style families: BuildStoredProcedureOptions and
// BuildScriptOptions (a template's name, whether the model has it attached, its code and the code
// expanded for the model or, at table level, for the current table) and BuildStyleOptions (a
// style's name and type and, with its usage, the columns and domains that use it). Building is
// linear in the options made; the usage walks cost the core's reference lists.
#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

KDMROW Sp(REPORTCONTEXT* c) {
    return static_cast<KDMROW>(c->hStoredProcTemplate);
}
KDMROW Script(REPORTCONTEXT* c) {
    return static_cast<KDMROW>(c->hScriptTemplate);
}
KDMROW Style(REPORTCONTEXT* c) {
    return static_cast<KDMROW>(c->hStyle);
}

const char* SpName(REPORTCONTEXT* c, int*) {
    return SPTmplsGetName(Sp(c));
}
const char* SpAttached(REPORTCONTEXT* c, int*) {
    return YesNo(sptmplIsRowInInstance(Sp(c), SPTmplSchemaAttGet(c->hWindow, 0)));
}
const char* SpCode(REPORTCONTEXT* c, int*) {
    return reinterpret_cast<const char*>(uds_row_val(1, Sp(c)));
}
const char* ScriptName(REPORTCONTEXT* c, int*) {
    return TPPGetName(Script(c));
}
const char* ScriptType(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return tppGetType(Script(c));
}
const char* ScriptAttached(REPORTCONTEXT* c, int*) {
    return YesNo(tppIsTmpltInAtt(Script(c), TPPSchemaAttGet(c->hWindow, 0)));
}
const char* ScriptCode(REPORTCONTEXT* c, int*) {
    return reinterpret_cast<const char*>(uds_row_val(1, Script(c)));
}
const char* StyleName(REPORTCONTEXT* c, int*) {
    return StyleRowGetStyleName(Style(c));
}
const char* StyleType(REPORTCONTEXT* c, int*) {
    return StyleGetTypeName(Style(c), static_cast<int>(c->nClient));
}

// "Expanded Code": expanded for the current table only when built at table level.
class CExpandedCode : public CRecordColumn {
  public:
    CExpandedCode(const OptionRecord& record, bool script, bool tableLevel)
        : CRecordColumn(record), m_script(script), m_tableLevel(tableLevel) {}
    const char** GetValue(const char** out, REPORTCONTEXT* c, int* mustFree) override {
        const auto table = m_tableLevel ? static_cast<KDMHANDLE>(c->hTable) : 0;
        *mustFree = 1;
        *out = m_script ? TPPGetTemplateExpansion(0, Script(c), table)
                        : sptmplGetTemplateExpansion(0, Sp(c), table, 0);
        return out;
    }

  private:
    bool m_script, m_tableLevel;
};

// A style's "Used by" sub-report; its number goes to the core's reference query.
class CStyleUsage : public CRecordTree {
  public:
    CStyleUsage(const OptionRecord& record, bool columns, int number)
        : CRecordTree(record), m_columns(columns), m_number(number) {}
    COptionIterator* CreateIterator(REPORTCONTEXT*) override {
        CListIterator::Setup s;
        s.field = m_columns ? &REPORTCONTEXT::hColumn : &REPORTCONTEXT::hDomain;
        if (m_columns) s.ownerField = &REPORTCONTEXT::hTable;
        s.canStart = [](REPORTCONTEXT* c) { return c->hStyle != 0; };
        const bool columns = m_columns;
        const int number = m_number;
        s.makeList = [columns, number](REPORTCONTEXT* c) -> uintptr_t {
            return columns ? StyleGetColumnReferences(Style(c), c->hWindow, number)
                           : StyleGetDomainReferences(Style(c), c->hWindow, number);
        };
        return new CUdsRowIterator(s);
    }

  private:
    bool m_columns;
    int m_number;
};

const OptionRecord kSpName{"Name", 191, ROK_COLUMN, ROCT_PLAIN, SpName};
const OptionRecord kSpAttached{"Attached", 194, ROK_COLUMN, ROCT_PLAIN, SpAttached};
const OptionRecord kSpCode{"Code", 192, ROK_COLUMN, ROCT_PLAIN, SpCode};
const OptionRecord kSpExpanded{"Expanded Code", 193, ROK_COLUMN, ROCT_PLAIN};
const OptionRecord kScriptName{"Name", 195, ROK_COLUMN, ROCT_PLAIN, ScriptName};
const OptionRecord kScriptType{"Type", 196, ROK_COLUMN, ROCT_PLAIN, ScriptType};
const OptionRecord kScriptAttached{"Attached", 199, ROK_COLUMN, ROCT_PLAIN, ScriptAttached};
const OptionRecord kScriptCode{"Code", 197, ROK_COLUMN, ROCT_PLAIN, ScriptCode};
const OptionRecord kScriptExpanded{"Expanded Code", 198, ROK_COLUMN, ROCT_PLAIN};
const OptionRecord kStyleName{"Name", 251, ROK_COLUMN, ROCT_PLAIN, StyleName};
const OptionRecord kStyleType{"Type", 254, ROK_COLUMN, ROCT_PLAIN, StyleType};
const OptionRecord kUsedByColumn{"Used by Column", 252, ROK_SUBREPORT, ROCT_COLUMN};
const OptionRecord kUsedByDomain{"Used by Domain", 253, ROK_SUBREPORT, ROCT_DOMAIN_PHYSICAL};

} // namespace

void BuildStoredProcedureOptions(COption* parent, COption* option, int, int, int tableLevel) {
    if (!AttachUnlessNested(parent, option, ROCT_STORED_PROCEDURE)) return;
    option->AddChild(MakeOption(kSpName));
    if (!tableLevel) option->AddChild(MakeOption(kSpAttached));
    option->AddChild(MakeOption(kSpCode));
    option->AddChild(new CExpandedCode(kSpExpanded, false, tableLevel != 0));
}

void BuildScriptOptions(COption* parent, COption* option, int, int, int tableLevel) {
    if (!AttachUnlessNested(parent, option, ROCT_SCRIPT)) return;
    option->AddChild(MakeOption(kScriptName));
    option->AddChild(MakeOption(kScriptType));
    if (!tableLevel) option->AddChild(MakeOption(kScriptAttached));
    option->AddChild(MakeOption(kScriptCode));
    option->AddChild(new CExpandedCode(kScriptExpanded, true, tableLevel != 0));
}

void BuildStyleOptions(COption* parent, COption* option, int dbms, int client, int withUsage) {
    if (!AttachUnlessNested(parent, option, ROCT_STYLE)) return;
    option->AddChild(MakeOption(kStyleName));
    option->AddChild(MakeOption(kStyleType));
    if (!withUsage) return;
    BuildColumnOptions(option, new CStyleUsage(kUsedByColumn, true, 0), dbms, client, 0, 0, 0);
    BuildDomainPhysicalOptions(option, new CStyleUsage(kUsedByDomain, false, 0), dbms, client, 0, 0,
                               0);
}
