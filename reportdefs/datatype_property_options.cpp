// The datatype-property lists: BuildDatatypePropertyOptions hangs, under a column, view-column
// or physical-domain option, one value column per plain property code of the DBMS or the client
// and one group per code that refers to another model object (validation rule, default,
// format, edit style), filled by that object's family. The codes, their names and value types
// are the model core's; the DBMS filter keeps what the DBMS uses, leaves out what belongs to
// views, the model compare or (for columns) domains only, and always keeps the column-only code
// 25 for columns and the domain-only code 29 for domains.
#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

// One datatype property of the current column or domain; its instance id is the code.
class CDatatypePropertyColumn : public COptionLeaf {
  public:
    CDatatypePropertyColumn(int code, bool forDomain)
        : m_code(static_cast<short>(code)), m_forDomain(forDomain) {}
    int GetId() override { return 22; }
    int GetInstanceId() override { return m_code; }
    const char* GetLabel() override { return ColDomTypeGetName(m_code); }
    int IsEditable() override {
        if (m_forDomain) return 0;
        const int type = ColDomTypeUdsType(m_code);
        return type == 1 || type == 5 || m_code == KDM_PROP_WIDTH || m_code == KDM_PROP_DECIMALS;
    }
    int GetEditParamCount() override { return m_forDomain ? 0 : 2; }
    int GetEditParamClass(int index) override {
        if (m_forDomain) return 0;
        return index == 0 ? REPEDIT_COLUMN_PROPERTY : index == 1 ? REPEDIT_COLUMN : 0;
    }
    int HasEditArgument() override { return m_forDomain ? 0 : 1; }
    const char** GetValue(const char** out, REPORTCONTEXT* c, int* mustFree) override {
        const int dbms = static_cast<int>(c->nDBMS);
        const auto subjectArea = static_cast<KDMHANDLE>(c->hSubjectArea);
        if (m_forDomain) {
            *out = kdmGetColDomStringValue(static_cast<KDMHANDLE>(c->hDomain), 0, 0, dbms,
                                           subjectArea, m_code, mustFree);
        } else {
            const auto column = static_cast<KDMHANDLE>(c->hColumn);
            *out = kdmGetColDomStringValue(AttGetColDom(column), column,
                                           static_cast<KDMHANDLE>(c->hTable), dbms, subjectArea,
                                           m_code, mustFree);
        }
        return out;
    }

  private:
    short m_code;
    bool m_forDomain;
};

// A group over the object that one reference property of the current column or domain refers
// to; it runs at most once.
class CReferenceGroup : public CRecordTree {
  public:
    CReferenceGroup(const OptionRecord& record, int code, ContextField field, bool forDomain)
        : CRecordTree(record), m_code(code), m_field(field), m_forDomain(forDomain) {}
    COptionIterator* CreateIterator(REPORTCONTEXT* c) override {
        const uintptr_t owner = m_forDomain ? c->hDomain : c->hColumn;
        uintptr_t object = 0;
        if (owner) {
            const KDMHANDLE record = m_forDomain ? static_cast<KDMHANDLE>(owner)
                                                 : AttGetColDom(static_cast<KDMHANDLE>(owner));
            object = kdmColDomHandleValue(record, m_code);
        }
        return MakeFieldPass(m_field, object);
    }

  private:
    int m_code;
    ContextField m_field;
    bool m_forDomain;
};

const OptionRecord kServerValidation{"Validation", 119, ROK_GROUP, ROCT_VALIDATION};
const OptionRecord kServerDefault{"Default", 120, ROK_GROUP, ROCT_DEFAULT};
const OptionRecord kClientFormat{"Format", 121, ROK_GROUP, ROCT_FORMAT};
const OptionRecord kInitialValue{"Initial Value", 122, ROK_GROUP, ROCT_DEFAULT};
const OptionRecord kEditStyle{"Edit Style", 123, ROK_GROUP, ROCT_STYLE};
const OptionRecord kClientValidation{"Validation", 124, ROK_GROUP, ROCT_VALIDATION};
const OptionRecord kServerFormat{"Format", 125, ROK_GROUP, ROCT_FORMAT};
const OptionRecord kMigratedEditStyle{"Migrated Edit Style", 126, ROK_GROUP, ROCT_STYLE};

bool Shown(int type) {
    return type == 0 || type == 1 || type == 4 || type == 5;
}

// Whether the DBMS walk keeps the code; the column-only and domain-only exceptions apply to
// the value columns, not to the reference groups.
bool Kept(int code, int dbms, bool forDomain, bool withExceptions) {
    if (!dbms) return true;
    const bool exception = withExceptions && (forDomain ? code == KDM_PROP_NAME_TEMPLATE
                                                        : code == KDM_PROP_PHYSICAL_ORDER);
    if (!ColDomTypeIsUsedByDBMS(code, dbms) && !exception) return false;
    if (ColDomTypeIsForViewsOnly(code) || ColDomTypeIsForCompareOnly(code)) return false;
    return forDomain || !ColDomTypeIsForDomainsOnly(code);
}

void AddReferenceGroup(COption* option, int code, int dbms, int client, bool forDomain) {
    switch (code) {
    case KDM_PROP_SERVER_VALIDATION:
        BuildValidationOptions(option,
                               new CReferenceGroup(kServerValidation, code,
                                                   &REPORTCONTEXT::hValidationRule, forDomain),
                               dbms, 0, 0, 0);
        break;
    case KDM_PROP_SERVER_DEFAULT:
        BuildDefaultValueOptions(
            option, new CReferenceGroup(kServerDefault, code, &REPORTCONTEXT::hDefault, forDomain),
            dbms, 0, 0, 0);
        break;
    case KDM_PROP_SERVER_FORMAT:
        BuildFormatOptions(
            option, new CReferenceGroup(kServerFormat, code, &REPORTCONTEXT::hFormat, forDomain),
            dbms, 0, 0, 0);
        break;
    case KDM_PROP_CLIENT_FORMAT:
        BuildFormatOptions(
            option, new CReferenceGroup(kClientFormat, code, &REPORTCONTEXT::hFormat, forDomain), 0,
            client, 0, 0);
        break;
    case KDM_PROP_CLIENT_VALIDATION:
        BuildValidationOptions(option,
                               new CReferenceGroup(kClientValidation, code,
                                                   &REPORTCONTEXT::hValidationRule, forDomain),
                               0, client, 0, 0);
        break;
    case KDM_PROP_INITIAL_VALUE:
        BuildDefaultValueOptions(
            option, new CReferenceGroup(kInitialValue, code, &REPORTCONTEXT::hDefault, forDomain),
            0, client, 0, 0);
        break;
    case KDM_PROP_EDIT_STYLE:
        BuildStyleOptions(option,
                          new CReferenceGroup(kEditStyle, code, &REPORTCONTEXT::hStyle, forDomain),
                          dbms, client, 0);
        break;
    case KDM_PROP_MIGRATED_EDIT_STYLE:
        BuildStyleOptions(
            option,
            new CReferenceGroup(kMigratedEditStyle, code, &REPORTCONTEXT::hStyle, forDomain), dbms,
            client, 0);
        break;
    default:
        break;
    }
}

} // namespace

namespace reportdefs {

COption* MakeDatatypePropertyColumn(int code, bool forDomain) {
    return new CDatatypePropertyColumn(code, forDomain);
}

} // namespace reportdefs

int NextDatatypePropertyCode(int previous, int dbms, int client) {
    if (dbms) return db_coldom_type_iterator(previous);
    if (client == 1) return pb_coldom_type_iterator(previous);
    if (client == 3) return vb_coldom_type_iterator(previous);
    return previous;
}

void BuildDatatypePropertyOptions(int forDomain, COption* option, int dbms, int client,
                                  int withProperties, int withReferenceGroups) {
    const bool domain = forDomain != 0;
    if (withProperties) {
        for (int code = NextDatatypePropertyCode(0, dbms, client); code;
             code = NextDatatypePropertyCode(code, dbms, client)) {
            if (!Kept(code, dbms, domain, true) || !Shown(ColDomTypeUdsType(code))) continue;
            if (!domain && code == KDM_PROP_COLUMN_NAME) continue; // the column's own "Name"
            option->AddChild(new CDatatypePropertyColumn(code, domain));
        }
    }
    if (withReferenceGroups) {
        for (int code = NextDatatypePropertyCode(0, dbms, client); code;
             code = NextDatatypePropertyCode(code, dbms, client)) {
            if (Kept(code, dbms, domain, false) && ColDomTypeUdsType(code) == 2)
                AddReferenceGroup(option, code, dbms, client, domain);
        }
    }
}
