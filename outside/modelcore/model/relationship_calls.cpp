// Calls on relationships, their texts and their referential-integrity actions.
#include <algorithm>

#include "outside/modelcore/model/store.h"
#include "platform/win/nls.h"

using namespace modelcore::model;

namespace {

// Resolves a relationship handle through the store and reads the record behind it, with 0 or null
// as the answer for a handle that is no relationship. The calls ending in Copy build new text that
// the caller releases, while the plain const char pointers refer to the model's own strings or to
// literals. Phrases are reached in two steps: RelGetPhraseHandle gives the handle of the text, and
// GetTextParamsStringHandle reads it.
Store& S() {
    return Store::Get();
}

Relationship* R(KDMHANDLE h) {
    return S().Find<Relationship>(h, Kind::Relationship);
}

// Returns a reference into the model, so a comparison copies no string. Any order other than 1 to
// 3 means the child's name; the list call sorts only for 1 to 4.
const std::string& SortKey(const Relationship* r, int order) {
    switch (order) {
    case 1:
        return r->phrase->text;
    case 2:
        return r->inverse->text;
    case 3:
        return r->parent->name;
    default:
        return r->child->name;
    }
}

} // namespace

HUDS DiagramGetRelationshipList(HWND window, int logical, int order, int includeSubcat,
                                int subcatOnly) {
    const Window* w = S().WindowOf(window);
    if (!w) return 0;
    std::vector<Relationship*> list;
    for (Relationship* r : w->relationships) {
        const bool subcat = r->type == KDM_REL_SUBCATEGORY;
        if (logical ? r->physicalOnly : r->logicalOnly) continue;
        // subcatOnly takes precedence over includeSubcat. With both 0 the subcategory
        // relationships are dropped; with only includeSubcat set, both sorts stay.
        if (subcatOnly ? !subcat : subcat && !includeSubcat) continue;
        list.push_back(r);
    }
    // Other order values keep the model's order. The sort is stable, so relationships with equal
    // keys, such as two under the same parent, also stay in model order.
    if (order >= 1 && order <= 4)
        std::stable_sort(
            list.begin(), list.end(), [order](const Relationship* a, const Relationship* b) {
                return lstrcmpiA(SortKey(a, order).c_str(), SortKey(b, order).c_str()) < 0;
            });
    const HUDS handle = S().NewList(1, false);
    RowList* l = S().List(handle);
    if (!l) return 0;
    for (const Relationship* r : list)
        l->values.push_back(r->handle);
    return handle;
}

KDMHANDLE kdmGetRelParent(KDMHANDLE relationship) {
    const Relationship* r = R(relationship);
    return r ? r->parent->handle : 0;
}

KDMHANDLE RelGetChild(KDMHANDLE relationship) {
    const Relationship* r = R(relationship);
    return r ? r->child->handle : 0;
}

KDMHANDLE RelGetPhraseHandle(KDMHANDLE relationship, int childToParent) {
    const Relationship* r = R(relationship);
    if (!r) return 0;
    return childToParent ? r->inverse->handle : r->phrase->handle;
}

// The pointer leads into the text record and must not be freed; it lasts only while the model is
// open and the text unchanged.
const char* GetTextParamsStringHandle(KDMHANDLE text) {
    const TextParam* t = S().Find<TextParam>(text, Kind::TextParam);
    return t ? t->text.c_str() : nullptr;
}

const char* RelGetDef(KDMHANDLE relationship) {
    const Relationship* r = R(relationship);
    return r ? r->definition.c_str() : nullptr;
}

int RelGetType(KDMHANDLE relationship) {
    const Relationship* r = R(relationship);
    return r ? r->type : 0;
}

char* RelTypeStrCopy(KDMHANDLE relationship) {
    const Relationship* r = R(relationship);
    if (!r) return nullptr;
    switch (r->type) {
    case KDM_REL_IDENTIFYING:
        return CopyText("Identifying");
    case KDM_REL_SUBCATEGORY:
        return CopyText("Subcategory");
    case KDM_REL_MANY_TO_MANY:
        return CopyText("Many-to-Many");
    // Types without a case of their own are reported as non-identifying.
    default:
        return CopyText("Non-Identifying");
    }
}

char* RelGetNullOptionStrCopy(KDMHANDLE relationship) {
    const Relationship* r = R(relationship);
    if (!r) return nullptr;
    return CopyText(r->noNulls ? "No Nulls" : "Nulls Allowed");
}

char* RelCardinalityStrCopy(KDMHANDLE relationship) {
    const Relationship* r = R(relationship);
    if (!r) return nullptr;
    switch (r->cardinality) {
    case 1:
        return CopyText("One or More");
    case 2:
        return CopyText("Zero or One");
    case 3:
        // The count is used for this case only: a cardinality of 3 with cardinalityN 4 reads
        // "Exactly 4".
        return CopyText("Exactly " + std::to_string(r->cardinalityN));
    default:
        return CopyText("Zero, One or More");
    }
}

char* RelBusinessRuleStrCopy(KDMHANDLE relationship) {
    const Relationship* r = R(relationship);
    return r ? CopyText(r->parentRule) : nullptr;
}

char* RelChildBusinessRuleStrCopy(KDMHANDLE relationship) {
    const Relationship* r = R(relationship);
    return r ? CopyText(r->childRule) : nullptr;
}

// Returns the requested bits that are set, not 1. Asking for both flags at once on a logical-only
// relationship gives KDM_ENT_FLAG_LOGICAL_ONLY alone, and other bits in the request are ignored.
int RelGetFlag(KDMHANDLE relationship, int flag) {
    const Relationship* r = R(relationship);
    if (!r) return 0;
    return (r->logicalOnly ? flag & KDM_ENT_FLAG_LOGICAL_ONLY : 0) |
           (r->physicalOnly ? flag & KDM_ENT_FLAG_PHYSICAL_ONLY : 0);
}

short RelGetRIAction(KDMHANDLE relationship, int trigger) {
    const Relationship* r = R(relationship);
    // The range check protects the ri array, which is indexed by the trigger, 0 to 5. A trigger
    // outside it gives 0, as a bad handle does.
    if (!r || trigger < 0 || trigger > 5) return 0;
    return r->ri[trigger];
}

// A relationship needs both of its tables in the database, so a logical-only parent or child rules
// it out even when the relationship itself is not marked.
int RelIsPhysical(KDMHANDLE relationship) {
    const Relationship* r = R(relationship);
    return r && !r->logicalOnly && !r->parent->logicalOnly && !r->child->logicalOnly ? 1 : 0;
}

// The block starts with the count: two migrated columns give 2 and then their handles.
// Logical-only columns are included.
void* RelGetMigratedAtts(KDMHANDLE relationship, int) {
    const Relationship* r = R(relationship);
    if (!r) return nullptr;
    std::vector<KDMHANDLE> handles;
    for (const Attribute* a : r->migrated)
        handles.push_back(a->handle);
    return MakeHandleList(handles);
}

// Returns literals, so nothing is released. Set null on DBMS 177 reads "NONE", and no action reads
// "RESTRICT".
const char* refinteg_button_to_string(int code, int dbms, int) {
    // The xBase systems (dBASE IV, dBASE III, FoxPro, Clipper) enforce no declared actions: the
    // generated code does, and it knows restrict and cascade only.
    const bool xbase = dbms == 177 || dbms == 180 || dbms == 181 || dbms == 182;
    switch (code) {
    case KDM_RI_NONE:
        return "NONE";
    case KDM_RI_RESTRICT:
        return "RESTRICT";
    case KDM_RI_CASCADE:
        return "CASCADE";
    case KDM_RI_SET_NULL:
        return xbase ? "NONE" : "SET NULL";
    case KDM_RI_SET_DEFAULT:
        return xbase ? "NONE" : "SET DEFAULT";
    case KDM_RI_NO_ACTION:
        return xbase ? "RESTRICT" : "NO ACTION";
    default:
        return "<unknown>";
    }
}
