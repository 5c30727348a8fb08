// The row lists a window keeps for the objects that the report module reads as rows: its
// validation rules with their valid values, its defaults, its formats, its data-warehouse sources
// with their tables and columns, each table's checks and each column's sources. Built once when
// the window opens (its records registered), released when it closes; linear in the objects.
#include "outside/modelcore/model/store.h"

namespace modelcore::model {

namespace {

KDMVAL TextValue(const std::string& text) {
    return reinterpret_cast<KDMVAL>(text.c_str());
}

// Appends a row to a kept list and returns it.
KDMROW AddRow(HUDS list, std::initializer_list<KDMVAL> values) {
    Store& s = Store::Get();
    RowList* l = s.List(list);
    if (!l) return 0;
    l->values.insert(l->values.end(), values.begin(), values.end());
    return s.Row(list, l->Rows() - 1);
}

void RuleRows(Window& w) {
    Store& s = Store::Get();
    w.ruleRows = s.NewKeptList(w, 10);
    for (ValidationRule* rule : w.rules) {
        if (!rule->values.empty()) {
            rule->valueRows = s.NewKeptList(w, 3);
            for (const ValidValue& v : rule->values)
                AddRow(rule->valueRows,
                       {TextValue(v.data), TextValue(v.definition), TextValue(v.display)});
        }
        rule->row =
            AddRow(w.ruleRows, {TextValue(rule->name), 0, static_cast<KDMVAL>(rule->valueRows), 0,
                                rule->flags, 0, 0, 0, TextValue(rule->min), TextValue(rule->max)});
    }
}

void DefaultAndFormatRows(Window& w) {
    Store& s = Store::Get();
    w.defaultRows = s.NewKeptList(w, 3);
    for (DefaultValue* d : w.defaults)
        d->row = AddRow(w.defaultRows, {TextValue(d->name), d->hasServer ? TextValue(d->server) : 0,
                                        d->hasClient ? TextValue(d->client) : 0});
    w.formatRows = s.NewKeptList(w, 1);
    for (DisplayFormat* f : w.formats)
        f->row = AddRow(w.formatRows, {reinterpret_cast<KDMVAL>(&f->record)});
}

void SourceRows(Window& w) {
    Store& s = Store::Get();
    w.dwSourceRows = s.NewKeptList(w, 6);
    for (DwSource* source : w.dwSources) {
        source->tableRows = s.NewKeptList(w, 3);
        for (DwSource::Table& table : source->tables) {
            table.columnRows = s.NewKeptList(w, 3);
            for (DwSourceColumn& c : table.columns)
                c.row = AddRow(table.columnRows,
                               {TextValue(c.name), TextValue(c.datatype), TextValue(c.comment)});
            AddRow(source->tableRows,
                   {TextValue(table.name), 0, static_cast<KDMVAL>(table.columnRows)});
        }
        AddRow(w.dwSourceRows,
               {TextValue(source->name), TextValue(source->system), TextValue(source->host),
                TextValue(source->dbms), 0, static_cast<KDMVAL>(source->tableRows)});
    }
}

void TableRows(Window& w, Entity* e) {
    Store& s = Store::Get();
    if (!e->checks.empty()) {
        e->checkRows = s.NewKeptList(w, 1);
        for (const ValidationRule* rule : e->checks)
            AddRow(e->checkRows, {static_cast<KDMVAL>(rule->row)});
    }
    for (Attribute* a : e->attributes) {
        if (a->sources.empty()) continue;
        a->sourceRows = s.NewKeptList(w, 1);
        for (const DwSourceColumn* c : a->sources)
            AddRow(a->sourceRows, {static_cast<KDMVAL>(c->row)});
    }
}

} // namespace

void BuildObjectRows(Window& w) {
    RuleRows(w);
    DefaultAndFormatRows(w);
    SourceRows(w);
    for (Entity* e : w.entities)
        TableRows(w, e);
    for (Entity* v : w.views)
        TableRows(w, v);
}

} // namespace modelcore::model
