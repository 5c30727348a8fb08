// Calls on validation rules: a rule's kinds as words, its rule text and message expanded for the
// server or the client, a DBMS, a table and a column, and the columns, domains and tables that use
// it. A rule is a row of the window's rule list; finding a rule's record walks the open windows'
// rules, and an expansion is linear in the rule's text and values.
#include "outside/modelcore/model/references.h"
#include "outside/modelcore/model/store.h"

using namespace modelcore::model;

namespace {

std::string Replace(std::string text, const std::string& macro, const std::string& value) {
    for (size_t at = text.find(macro); at != std::string::npos;
         at = text.find(macro, at + value.size()))
        text.replace(at, macro.size(), value);
    return text;
}

std::string Value(const ValidationRule* rule, const std::string& value) {
    return rule->flags & KDM_RULE_QUOTE ? "'" + value + "'" : value;
}

// The rule's own text, or the check its range or values make.
std::string RuleText(const ValidationRule* rule, bool server) {
    const std::string& own = server ? rule->serverRule : rule->clientRule;
    if (!own.empty()) return own;
    const bool negated = (rule->flags & KDM_RULE_NOT) != 0;
    if (!rule->values.empty()) {
        std::string list;
        for (const ValidValue& v : rule->values)
            list += (list.empty() ? "" : ", ") + Value(rule, v.data);
        return std::string("%ColName ") + (negated ? "NOT IN" : "IN") + " (" + list + ")";
    }
    if (!rule->min.empty() || !rule->max.empty())
        return std::string("%ColName ") + (negated ? "NOT BETWEEN " : "BETWEEN ") +
               Value(rule, rule->min) + " AND " + Value(rule, rule->max);
    return std::string();
}

// Fills in the column and table: without a column the server's rule names the value that the
// DBMS checks (a bound rule's variable for SQL Server and SYBASE), the client's the value typed.
std::string Expand(const std::string& text, bool server, KDMHANDLE table, KDMHANDLE column,
                   int dbms) {
    const Attribute* a = Store::Get().Find<Attribute>(column, Kind::Attribute);
    const Entity* e = Store::Get().Find<Entity>(table, Kind::Entity);
    std::string subject;
    if (a)
        subject = a->coldom->properties[KDM_PROP_COLUMN_NAME];
    else if (server)
        subject = dbms == 172 || dbms == 173 ? "@value" : "VALUE";
    else
        subject = "value";
    return Replace(Replace(text, "%ColName", subject), "%TableName",
                   e ? e->tableName.For(dbms) : std::string());
}

} // namespace

namespace modelcore::model {

ValidationRule* RuleOfRow(KDMROW row) {
    if (!row) return nullptr;
    for (const auto& w : Store::Get().Windows())
        for (ValidationRule* rule : w->rules)
            if (rule->row == row) return rule;
    return nullptr;
}

} // namespace modelcore::model

char* domain_type_str(KDMROW rule) {
    const ValidationRule* r = RuleOfRow(rule);
    return r ? CopyText(r->kind) : nullptr;
}

char* DomainClientTypeStr(KDMROW rule) {
    const ValidationRule* r = RuleOfRow(rule);
    return r ? CopyText(r->clientType) : nullptr;
}

char* DomainGetExpandedRule(KDMROW rule, int server, KDMHANDLE table, KDMHANDLE column, int dbms,
                            int) {
    const ValidationRule* r = RuleOfRow(rule);
    return r ? CopyText(Expand(RuleText(r, server != 0), server != 0, table, column, dbms))
             : nullptr;
}

char* DomainGetExpandedErrorMsg(KDMROW rule, int server, KDMHANDLE table, KDMHANDLE column,
                                int dbms) {
    const ValidationRule* r = RuleOfRow(rule);
    if (!r) return nullptr;
    return CopyText(
        Expand(server ? r->serverMessage : r->clientMessage, server != 0, table, column, dbms));
}

HUDS ValidationGetColumnReferences(KDMROW rule, HWND window, int server) {
    if (!RuleOfRow(rule)) return 0;
    return ColumnsReferring(window, rule,
                            server ? KDM_PROP_SERVER_VALIDATION : KDM_PROP_CLIENT_VALIDATION);
}

HUDS ValidationGetDomainReferences(KDMROW rule, HWND window, int server) {
    if (!RuleOfRow(rule)) return 0;
    return DomainsReferring(window, rule,
                            server ? KDM_PROP_SERVER_VALIDATION : KDM_PROP_CLIENT_VALIDATION);
}

HUDS ValidationGetTableReferences(KDMROW rule, HWND window) {
    Store& s = Store::Get();
    const ValidationRule* r = RuleOfRow(rule);
    const Window* w = s.WindowOf(window);
    if (!r || !w) return 0;
    const HUDS list = s.NewList(1, false);
    RowList* l = s.List(list);
    if (!l) return 0;
    for (const Entity* e : w->entities)
        for (const ValidationRule* check : e->checks)
            if (check == r) {
                l->values.push_back(e->handle);
                break;
            }
    return list;
}

HUDS TableGetValidationRules(KDMHANDLE table) {
    const Entity* e = Store::Get().Find<Entity>(table, Kind::Entity);
    return e ? e->checkRows : 0;
}
