// Datatype properties: the catalogue of property codes (name, value type, which DBMS reads a
// code, which client walks it) and the calls that read and set the properties of a column's
// record or of a domain. A column's unset property comes from its domain and the domain's
// ancestors, so that a domain defines the properties of the columns that use it.
//
// Costs: the catalogue is a short constant table (a look-up walks it); a value walks the domain
// chain; the physical order of a column given without its handle walks the window's columns.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "outside/modelcore/model/store.h"

using namespace modelcore::model;

namespace {

Store& S() {
    return Store::Get();
}

enum Walk : unsigned {
    kServer = 1,        // db_coldom_type_iterator
    kPowerBuilder = 2,  // pb_coldom_type_iterator
    kVisualBasic = 4,   // vb_coldom_type_iterator
    kViewsOnly = 8,     // ColDomTypeIsForViewsOnly
    kCompareOnly = 16,  // ColDomTypeIsForCompareOnly
    kDomainsOnly = 32,  // ColDomTypeIsForDomainsOnly
    kEveryDbms = 64,    // every DBMS reads it
    kSqlDbms = 128,     // the DBMS with check constraints and declared defaults
    kCommentDbms = 256, // the DBMS with column comments
    kDesktopDbms = 512, // the desktop databases, which keep display formats
};

struct PropertyType {
    int code;
    const char* name;
    int udsType;
    unsigned flags;
};

// In code order: each iterator walks its codes in this order.
const PropertyType kTypes[] = {
    {KDM_PROP_COLUMN_NAME, "Name", 1, kServer | kEveryDbms},
    {KDM_PROP_DATATYPE, "Datatype", 1, kServer | kEveryDbms},
    {KDM_PROP_SERVER_VALIDATION, "Validation", 2, kServer | kSqlDbms},
    {KDM_PROP_SERVER_DEFAULT, "Default", 2, kServer | kSqlDbms},
    {KDM_PROP_NOT_NULL, "Not Null", 4, kServer | kEveryDbms},
    {KDM_PROP_COMMENT, "Comment", 5, kServer | kCommentDbms},
    {KDM_PROP_SERVER_FORMAT, "Format", 2, kServer | kDesktopDbms},
    {KDM_PROP_DEFAULT, "Default Value", 1, kServer | kEveryDbms},
    {KDM_PROP_VIEW_SELECT, "Select", 1, kServer | kEveryDbms | kViewsOnly},
    {KDM_PROP_PHYSICAL_ORDER, "Physical Order", 0, kServer},
    {KDM_PROP_VIEW_EXPRESSION, "View Expression", 1, kServer | kEveryDbms | kViewsOnly},
    {KDM_PROP_PHYSICAL_ONLY, "Physical Only", 4, 0},
    {KDM_PROP_ORIGINAL_NAME, "Original Name", 1, kServer | kEveryDbms | kCompareOnly},
    {KDM_PROP_NAME_TEMPLATE, "Column Name Template", 1, kServer | kDomainsOnly},
    {KDM_PROP_DOMAIN_NAME, "Domain Name", 1, 0},
    {KDM_PROP_DOMAIN_DEFINITION, "Definition", 5, 0},
    {KDM_PROP_DOMAIN_NOTE, "Note", 5, 0},
    {KDM_PROP_HEADER, "Header", 1, kPowerBuilder},
    {KDM_PROP_LABEL, "Label", 1, kPowerBuilder},
    {KDM_PROP_JUSTIFY, "Justify", 1, kPowerBuilder},
    {KDM_PROP_DISPLAY_HEIGHT, "Display Height", 0, kPowerBuilder},
    {KDM_PROP_CLIENT_FORMAT, "Display Format", 2, kPowerBuilder | kVisualBasic},
    {KDM_PROP_CLIENT_VALIDATION, "Validation Rule", 2, kPowerBuilder | kVisualBasic},
    {KDM_PROP_VALIDATION_MESSAGE, "Validation Message", 1, kPowerBuilder},
    {KDM_PROP_INITIAL_VALUE, "Initial Value", 2, kPowerBuilder | kVisualBasic},
    {KDM_PROP_EDIT_STYLE, "Edit Style", 2, kPowerBuilder},
    {KDM_PROP_MIGRATED_EDIT_STYLE, "Migrated Edit Style", 2, kPowerBuilder},
    {KDM_PROP_CAPTION, "Caption", 1, kVisualBasic},
    {KDM_PROP_CONTROL, "Control", 1, kVisualBasic},
    {KDM_PROP_TAG, "Tag", 1, kVisualBasic},
    {KDM_PROP_WIDTH, "Display Width", 0, kServer | kEveryDbms},
    {KDM_PROP_DECIMALS, "Display Decimals", 0, kServer | kEveryDbms},
    {KDM_PROP_DW_SOURCES, "Data Warehouse Source", 3, kServer | kEveryDbms},
};

const PropertyType* Type(int code) {
    for (const PropertyType& t : kTypes)
        if (t.code == code) return &t;
    return nullptr;
}

bool In(int dbms, std::initializer_list<int> codes) {
    return std::find(codes.begin(), codes.end(), dbms) != codes.end();
}

bool IsDbms(int dbms) {
    return (dbms >= 170 && dbms <= 193 && dbms != 171 && dbms != 184);
}

int NextOf(int previous, unsigned walk) {
    bool past = previous == 0;
    for (const PropertyType& t : kTypes) {
        if (past && (t.flags & walk)) return t.code;
        if (t.code == previous) past = true;
    }
    return 0;
}

// The record behind a handle: a column's record or a domain.
struct Holder {
    ColDom* coldom = nullptr;
    Domain* domain = nullptr;
    explicit operator bool() const { return coldom || domain; }
};

Holder Resolve(KDMHANDLE handle) {
    Holder h;
    h.coldom = S().Find<ColDom>(handle, Kind::ColDom);
    if (!h.coldom) h.domain = S().Find<Domain>(handle, Kind::Domain);
    return h;
}

const std::string kEmpty;

// A domain's own value of a code; null when it sets none.
const std::string* DomainValue(const Domain* d, int code) {
    if (code == KDM_PROP_DATATYPE) return d->datatype.empty() ? nullptr : &d->datatype;
    auto it = d->properties.find(code);
    return it == d->properties.end() ? nullptr : &it->second;
}

// The value a domain gives, its own or its nearest ancestor's.
const std::string* InheritedValue(const Domain* d, int code) {
    for (; d; d = d->parent)
        if (const std::string* v = DomainValue(d, code)) return v;
    return nullptr;
}

// The value of a code for a record: its own, else its domain chain's; "" when none sets it.
const std::string& Lookup(const Holder& h, int code) {
    if (h.coldom) {
        auto it = h.coldom->properties.find(code);
        if (it != h.coldom->properties.end()) return it->second;
        const std::string* v = InheritedValue(h.coldom->logicalDomain, code);
        return v ? *v : kEmpty;
    }
    const std::string* v = InheritedValue(h.domain, code);
    return v ? *v : kEmpty;
}

// The column whose record this is (a record belongs to one column).
const Attribute* ColumnOf(const ColDom* c, KDMHANDLE column) {
    if (const auto* a = S().Find<Attribute>(column, Kind::Attribute); a && a->coldom == c) return a;
    if (!c || !c->window) return nullptr;
    for (const auto* list : {&c->window->entities, &c->window->views})
        for (const Entity* e : *list)
            for (const Attribute* a : e->attributes)
                if (a->coldom == c) return a;
    return nullptr;
}

} // namespace

KDMHANDLE AttGetColDom(KDMHANDLE attribute) {
    const Attribute* a = S().Find<Attribute>(attribute, Kind::Attribute);
    return a ? a->coldom->handle : 0;
}

KDMHANDLE ColDomGetLogicalDomain(KDMHANDLE coldom) {
    const Holder h = Resolve(coldom);
    const Domain* d = h.coldom ? h.coldom->logicalDomain : h.domain ? h.domain->parent : nullptr;
    return d ? d->handle : 0;
}

int ColDomTypeUdsType(int property) {
    const PropertyType* t = Type(property);
    return t ? t->udsType : -1;
}

int db_coldom_type_iterator(int previous) {
    return NextOf(previous, kServer);
}

int pb_coldom_type_iterator(int previous) {
    return NextOf(previous, kPowerBuilder);
}

int vb_coldom_type_iterator(int previous) {
    return NextOf(previous, kVisualBasic);
}

const char* ColDomTypeGetName(int code) {
    const PropertyType* t = Type(code);
    return t ? t->name : "";
}

int ColDomTypeIsUsedByDBMS(int code, int dbms) {
    const PropertyType* t = Type(code);
    if (!t || !IsDbms(dbms)) return 0;
    if (t->flags & kEveryDbms) return 1;
    if ((t->flags & kSqlDbms) &&
        In(dbms, {170, 172, 173, 174, 175, 176, 179, 183, 185, 186, 188, 189, 190, 191, 192, 193}))
        return 1;
    if ((t->flags & kCommentDbms) && In(dbms, {170, 174, 176, 185, 188, 189, 190, 191, 192, 193}))
        return 1;
    if ((t->flags & kDesktopDbms) && In(dbms, {177, 180, 181, 182, 186, 187})) return 1;
    return 0;
}

int ColDomTypeIsForViewsOnly(int code) {
    const PropertyType* t = Type(code);
    return t && (t->flags & kViewsOnly) ? 1 : 0;
}

int ColDomTypeIsForCompareOnly(int code) {
    const PropertyType* t = Type(code);
    return t && (t->flags & kCompareOnly) ? 1 : 0;
}

int ColDomTypeIsForDomainsOnly(int code) {
    const PropertyType* t = Type(code);
    return t && (t->flags & kDomainsOnly) ? 1 : 0;
}

const char* ColDomGetStringValue(KDMHANDLE coldom, int property) {
    const Holder h = Resolve(coldom);
    if (!h) return nullptr;
    if (h.domain) {
        switch (property) {
        case KDM_PROP_DOMAIN_NAME:
            return h.domain->name.c_str();
        case KDM_PROP_DOMAIN_DEFINITION:
            return h.domain->definition.c_str();
        case KDM_PROP_DOMAIN_NOTE:
            return h.domain->note.c_str();
        default: {
            const std::string* v = DomainValue(h.domain, property);
            return v ? v->c_str() : "";
        }
        }
    }
    auto it = h.coldom->properties.find(property);
    return it == h.coldom->properties.end() ? "" : it->second.c_str();
}

long ColDomGetIntValue(KDMHANDLE coldom, int property) {
    const char* text = ColDomGetStringValue(coldom, property);
    return std::atol(text ? text : "0");
}

int ColDomGetBool(KDMHANDLE coldom, int code, int) {
    const Holder h = Resolve(coldom);
    if (!h || ColDomTypeUdsType(code) != 4) return 0;
    if (code == KDM_PROP_PHYSICAL_ONLY) return h.domain && h.domain->physicalOnly ? 1 : 0;
    return Lookup(h, code) == "1" ? 1 : 0;
}

const char* kdmGetColDomStringValue(KDMHANDLE coldom, KDMHANDLE column, KDMHANDLE, int dbms,
                                    KDMHANDLE, int code, int* mustFree) {
    int ignored = 0;
    int& copy = mustFree ? *mustFree : ignored;
    copy = 0;
    const Holder h = Resolve(coldom);
    const int type = ColDomTypeUdsType(code);
    if (!h || type < 0) return nullptr;
    switch (code) {
    case KDM_PROP_DATATYPE: {
        const std::string& neutral = Lookup(h, code);
        if (!dbms) return neutral.c_str();
        copy = 1;
        return CopyText(MapDatatype(neutral, dbms));
    }
    case KDM_PROP_PHYSICAL_ORDER: {
        const Attribute* a = h.coldom ? ColumnOf(h.coldom, column) : nullptr;
        if (!a) return "";
        if (a->owner->isView) return a->viewComment.c_str(); // a view column: its comment
        const auto& order = a->owner->physicalOrder;
        const auto at = std::find(order.begin(), order.end(), a);
        if (at == order.end()) return "";
        copy = 1;
        return CopyText(std::to_string(at - order.begin() + 1));
    }
    case KDM_PROP_DOMAIN_NAME:
    case KDM_PROP_DOMAIN_DEFINITION:
    case KDM_PROP_DOMAIN_NOTE:
        return h.domain ? ColDomGetStringValue(coldom, code) : "";
    default:
        break;
    }
    switch (type) {
    case 4:
        return ColDomGetBool(coldom, code, 0) ? "Yes" : "No";
    case 0:
    case 1:
    case 5:
        return Lookup(h, code).c_str();
    default:
        return ""; // references and lists have no text
    }
}

KDMHANDLE kdmColDomHandleValue(KDMHANDLE coldom, int code) {
    if (code == KDM_PROP_EDIT_STYLE || code == KDM_PROP_MIGRATED_EDIT_STYLE)
        return EditStyleOf(coldom, code);
    const Holder h = Resolve(coldom);
    if (!h) return 0;
    const Record* target = nullptr;
    if (h.coldom) {
        auto it = h.coldom->references.find(code);
        if (it != h.coldom->references.end()) target = it->second;
    }
    for (const Domain* d = h.coldom ? h.coldom->logicalDomain : h.domain; !target && d;
         d = d->parent) {
        auto it = d->references.find(code);
        if (it != d->references.end()) target = it->second;
    }
    if (!target) return 0;
    switch (target->kind) {
    case Kind::ValidationRule:
        return static_cast<const ValidationRule*>(target)->row;
    case Kind::DefaultValue:
        return static_cast<const DefaultValue*>(target)->row;
    case Kind::DisplayFormat:
        return static_cast<const DisplayFormat*>(target)->row;
    default:
        return 0;
    }
}

HUDS ColDomGetHandle(KDMHANDLE coldom, int code, int, int, int) {
    const Holder h = Resolve(coldom);
    if (!h.coldom || code != KDM_PROP_DW_SOURCES) return 0;
    const Attribute* a = ColumnOf(h.coldom, 0);
    return a ? a->sourceRows : 0;
}

int ColDomSetStringValue(KDMHANDLE coldom, char* text, int property, int, int, int) {
    const Holder h = Resolve(coldom);
    std::string value = TakeText(text);
    const int type = ColDomTypeUdsType(property);
    if (!h || (type != 1 && type != 5)) return 1;
    if (h.domain) {
        switch (property) {
        case KDM_PROP_DOMAIN_NAME:
            if (value.empty()) return 1;
            h.domain->name = value;
            return 0;
        case KDM_PROP_DOMAIN_DEFINITION:
            h.domain->definition = value;
            return 0;
        case KDM_PROP_DOMAIN_NOTE:
            h.domain->note = value;
            return 0;
        case KDM_PROP_DATATYPE:
            h.domain->datatype = value;
            return 0;
        default:
            h.domain->properties[property] = value;
            return 0;
        }
    }
    if (property >= KDM_PROP_DOMAIN_NAME && property <= KDM_PROP_DOMAIN_NOTE) return 1;
    if (property == KDM_PROP_COLUMN_NAME && value.empty()) return 1;
    h.coldom->properties[property] = value;
    return 0;
}

int ColDomSetIntValue(KDMHANDLE coldom, int property, long value, int) {
    const Holder h = Resolve(coldom);
    // The physical order follows from the table's columns; it is not set.
    if (!h || ColDomTypeUdsType(property) != 0 || property == KDM_PROP_PHYSICAL_ORDER) return 1;
    (h.coldom ? h.coldom->properties : h.domain->properties)[property] = std::to_string(value);
    return 0;
}
