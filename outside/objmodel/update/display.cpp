// The display script and the review's texts: the dry run that dispatches every update with
// CQVObject::m_pDisplayUpdateScript set (the base Server* operations write nothing and add the
// dispatched update's item through AddToScript; an override may add items of its own or none),
// the cause-tree order of the items, the display lists handed to a review, descriptions, property
// names and popup tables, and the values edited in the review.
//
// Items live in their script's state and die with it (or with their update's Unlink). A display
// list is rebuilt from the items before each review, with every item's "next" reset to 0, so a
// review never sees links of an earlier one. Costs: the dry run is one dispatch per update;
// ordering walks the cause links once; a popup walks the object's properties.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

#include "model/accounts.h"
#include "update/address_map.h"
#include "update/engine.h"
#include "store/catalogue.h"

namespace objmodel {
namespace {

CQVUpdate* g_dispatched = nullptr; // the update the dry run is dispatching

QVDisplayItem* NewItem(CQVUpdateScript* script, CQVUpdate* update, CQVUpdate* dispatched) {
    QVDisplayItem* item = new QVDisplayItem;
    item->update = update;
    item->dispatched = dispatched;
    item->script = script;
    item->handle = NewHandle(HandleKind::kItem, item);
    update->Links()->items.push_back(item);
    script->State()->items.push_back(item);
    return item;
}

bool IsUnitObject(CQVObject* object) {
    return ClassKind(object->GetClassId()) == 3 || dynamic_cast<CQVPersistenceUnit*>(object);
}

std::string DisplayName(CQVObject* object) {
    if (CQVPluginObject* plugin = dynamic_cast<CQVPluginObject*>(object))
        return plugin->GetDesignationName();
    return object->GetName();
}

std::string FeatureName(unsigned short id) {
    std::string name;
    if (S().repoInUse) Catalogue::FeatureName(RepoDb(), id, &name);
    if (name.empty()) name = id == 1 ? "Rectangle" : id == 2 ? "Name" : std::to_string(id);
    return name;
}

std::string PhysicalName(const CQVProperty& p) {
    const char* name = p.m_strName;
    if (name && *name) return name;
    const std::string stored = static_cast<const char*>(PhysPropName(p.m_nId));
    return stored.empty() ? std::to_string(p.m_nId) : stored;
}

std::string PropertyValue(CQVObject* object, const std::string& name) {
    if (!object) return "";
    if (name == "Name") return object->GetName();
    if (name == "Description") return object->Data()->description;
    if (IsAssignmentProperty(name)) return AssignedProfileName(object, name);
    auto it = object->Data()->props.find(name);
    if (it == object->Data()->props.end()) return "";
    return it->second.isText ? it->second.text : std::to_string(it->second.number);
}

std::string FeatureText(CQVObject* object, unsigned short featureId, CQVObject* display) {
    CQVBaseObject* holder = dynamic_cast<CQVBaseObject*>(object);
    const QVFEATURE* f =
        holder ? holder->GetFeature(holder->FindFeature(featureId, 0, display)) : nullptr;
    if (!f) return "";
    std::string text = std::to_string(f->rect.left) + "," + std::to_string(f->rect.top) + "," +
                       std::to_string(f->rect.right) + "," + std::to_string(f->rect.bottom);
    if (!f->strTexts.IsEmpty()) text.append(" ").append(static_cast<const char*>(f->strTexts));
    return text;
}

// The value a change gives (an edited one first) and the value the target has now.
std::string NewValue(CQVUpdate* u) {
    if (u->Links()->hasEdited) return u->Links()->edited;
    if (auto* p = dynamic_cast<CQVDoSetProperty*>(u))
        return PropertyValue(u->m_pObject, static_cast<const char*>(p->m_strName));
    if (auto* p = dynamic_cast<CQVDoSetPhysicalProp*>(u)) return p->m_Property.GetText();
    return "";
}

std::string OldValue(CQVUpdate* u) {
    if (auto* p = dynamic_cast<CQVDoSetProperty*>(u))
        return PropertyValue(u->m_pTarget, static_cast<const char*>(p->m_strName));
    if (auto* p = dynamic_cast<CQVDoSetPhysicalProp*>(u)) {
        CQVProperty* old = u->m_pTarget ? u->m_pTarget->FindProperty(p->m_Property.m_nId) : nullptr;
        const std::string text = old ? old->GetText() : "";
        delete old;
        return text;
    }
    return "";
}

std::string DescribeUpdate(CQVUpdate* u) {
    CQVObject* o = u->m_pObject;
    const std::string object = o ? Designation(o) : std::string("?");
    if (u->GetCategory() == QV_CATEGORY_EXPLANATION) return object;
    if (u->m_nKind == CQVRepository::m_nDoCreate) return "{\\bCreate\\} " + object;
    if (u->m_nKind == CQVRepository::m_nDoDelete) return "{\\bDelete\\} " + object;
    std::string text = "{\\bUpdate\\} " + object + ": ";
    if (auto* m = dynamic_cast<CQVDoAddMember*>(u))
        return text + "add member " + (m->m_pMember ? Designation(m->m_pMember) : "?");
    if (auto* m = dynamic_cast<CQVDoRemoveMember*>(u))
        return text + "remove member " + (m->m_pMember ? Designation(m->m_pMember) : "?");
    if (auto* f = dynamic_cast<CQVDoSetFeature*>(u))
        return text + "{\\u" + FeatureName(f->m_nFeatureId) + "\\} in '" +
               (f->m_pDisplay ? QualifiedName(f->m_pDisplay) : "") + "'";
    return text + "{\\u" + PropertyName(u) + "\\} '" + OldValue(u) + "' -> '" + NewValue(u) + "'";
}

void AddRow(HRTM table, const std::string& property, const std::string& value, int editable) {
    const HRTMROW row = rtm_row_add(table);
    rtm_row_set(table, row, 0, reinterpret_cast<RTM_VAL>(property.c_str()));
    rtm_row_set(table, row, 1, reinterpret_cast<RTM_VAL>(value.c_str()));
    rtm_row_set(table, row, 2, static_cast<RTM_VAL>(editable));
}

// Nonzero when the review may edit the value the update writes: 1 editable, 2 edited.
int Editable(CQVUpdate* u) {
    bool text = dynamic_cast<CQVDoSetProperty*>(u) != nullptr;
    if (auto* p = dynamic_cast<CQVDoSetPhysicalProp*>(u))
        text = p->m_Property.m_nKind == QV_PHYSPROP_TEXT ||
               p->m_Property.m_nKind == QV_PHYSPROP_NUMBER;
    if (!text) return 0;
    return u->Links()->hasEdited ? 2 : 1;
}

std::vector<QVDisplayItem*> ListedItems(CQVUpdateScript* script) {
    std::vector<QVDisplayItem*> out;
    const bool conflictsOnly = (script->State()->options & QV_UPDATE_CONFLICTS_ONLY) != 0;
    for (QVDisplayItem* item : script->State()->items)
        if (!conflictsOnly || (item->Owner()->m_wStatus & QV_UPDATE_CONFLICT)) out.push_back(item);
    return out;
}

// Orders the items: each top-level update's items, then depth first those of what it caused.
void OrderAsCauseTree(CQVUpdateScript* script) {
    std::vector<QVDisplayItem*>& items = script->State()->items;
    // Per update: its items as a chain through `next` (in list order) and whether the walk has
    // been there. Looked up by address only, never walked: hashed (a script of 42,000 creates
    // has as many owners); one entry an update, nothing allocated per item.
    constexpr size_t kNone = static_cast<size_t>(-1);
    struct Owner {
        size_t first = kNone, last = kNone;
        bool visited = false;
    };
    AddressMap<Owner> owners;
    std::vector<size_t> next(items.size(), kNone);
    for (size_t i = 0; i < items.size(); ++i) {
        Owner& o = owners[items[i]->Owner()];
        if (o.first == kNone)
            o.first = i;
        else
            next[o.last] = i;
        o.last = i;
    }
    std::vector<QVDisplayItem*> ordered;
    ordered.reserve(items.size());
    std::vector<char> placed(items.size(), 0);
    // Depth first, each update before what it caused, in the order it caused them.
    std::vector<CQVUpdate*> pending;
    auto visit = [&](CQVUpdate* root) {
        pending.push_back(root);
        while (!pending.empty()) {
            CQVUpdate* u = pending.back();
            pending.pop_back();
            Owner& o = owners[u];
            if (o.visited) continue;
            o.visited = true;
            for (size_t i = o.first; i != kNone; i = next[i]) {
                ordered.push_back(items[i]);
                placed[i] = 1;
            }
            const std::vector<CQVUpdate*>& caused = u->Links()->caused; // ordering changes none
            pending.insert(pending.end(), caused.rbegin(), caused.rend());
        }
    };
    CPtrList& list = script->GetUpdateList();
    for (POSITION p = list.GetHeadPosition(); p;) {
        CQVUpdate* u = static_cast<CQVUpdate*>(list.GetNext(p));
        if (u->IsTopLevel()) visit(u);
    }
    for (POSITION p = list.GetHeadPosition(); p;)
        visit(static_cast<CQVUpdate*>(list.GetNext(p)));
    for (size_t i = 0; i < items.size(); ++i)
        if (!placed[i]) ordered.push_back(items[i]);
    items.swap(ordered);
}

} // namespace

// --- Texts --------------------------------------------------------------------------------------
std::string QualifiedName(CQVObject* object) {
    std::string name = DisplayName(object);
    for (CQVObject* c = object->GetContext();
         c && !IsUnitObject(c) && c->GetClassId() != QV_CLASS_LIBRARY && !c->Data()->isList;
         c = c->GetContext())
        name = DisplayName(c) + "." + name;
    return name;
}

std::string Designation(CQVObject* object) {
    return ClassNameById(object->GetClassId()) + " '" + QualifiedName(object) + "'";
}

std::string PropertyName(CQVUpdate* update) {
    if (auto* p = dynamic_cast<CQVDoSetProperty*>(update))
        return static_cast<const char*>(p->m_strName);
    if (auto* p = dynamic_cast<CQVDoSetPhysicalProp*>(update)) return PhysicalName(p->m_Property);
    if (auto* f = dynamic_cast<CQVDoSetFeature*>(update)) return FeatureName(f->m_nFeatureId);
    if (dynamic_cast<CQVDoAddMember*>(update) || dynamic_cast<CQVDoRemoveMember*>(update))
        return "Members";
    return "";
}

HRTM PopupInfo(QVDisplayItem* item) {
    CQVUpdate* u = item->update;
    CQVObject* o = u->m_pObject;
    HRTM table = rtm_create("QV Popup Info", 16, 3);
    rtm_col_add(table, RTM_STRING, "property");
    rtm_col_add(table, RTM_STRING, "value");
    rtm_col_add(table, RTM_INT32, "editable");
    if (!o) return table;
    const std::string changed = PropertyName(u);
    const bool isProperty = dynamic_cast<CQVDoSetProperty*>(u) != nullptr;
    // The property the update writes shows its new value.
    auto row = [&](const std::string& name, const std::string& value) {
        const bool written = isProperty && changed == name;
        AddRow(table, name, written ? NewValue(u) : value, written ? Editable(u) : 0);
    };
    row("Name", o->GetName());
    if (!o->Data()->description.empty() || (isProperty && changed == "Description"))
        row("Description", o->Data()->description);
    for (const auto& [name, value] : o->Data()->props)
        if (value.isText && name != "Name" && name != "Description") row(name, value.text);
    if (isProperty && o->Data()->props.find(changed) == o->Data()->props.end() &&
        changed != "Name" && changed != "Description")
        AddRow(table, changed, NewValue(u), Editable(u));
    // Physical properties the object lists; the one the update writes shows its new value.
    CQVDoSetPhysicalProp* physical = dynamic_cast<CQVDoSetPhysicalProp*>(u);
    bool listed = false;
    if (CQVPhysPropIter* it = o->GetPropertyIterator()) {
        for (CQVProperty* p = it->Next(); p; p = it->Next()) {
            const bool same = physical && p->m_nId == physical->m_Property.m_nId;
            listed = listed || same;
            AddRow(table, PhysicalName(*p), same ? NewValue(u) : p->GetText(),
                   same ? Editable(u) : 0);
        }
        delete it;
    }
    if (physical && !listed) AddRow(table, changed, NewValue(u), Editable(u));
    if (auto* f = dynamic_cast<CQVDoSetFeature*>(u))
        AddRow(table, changed,
               FeatureText(o, f->m_nFeatureId, f->m_pDisplay) + " in '" +
                   (f->m_pDisplay ? QualifiedName(f->m_pDisplay) : "") + "'",
               0);
    if (auto* m = dynamic_cast<CQVDoAddMember*>(u))
        AddRow(table, changed, "add " + (m->m_pMember ? Designation(m->m_pMember) : ""), 0);
    if (auto* m = dynamic_cast<CQVDoRemoveMember*>(u))
        AddRow(table, changed, "remove " + (m->m_pMember ? Designation(m->m_pMember) : ""), 0);
    // A delete takes its contents and memberships with it.
    if (u->m_nKind == CQVRepository::m_nDoDelete) {
        for (CQVObject* c : LoadOrder(o))
            AddRow(table, "Deleted with it", Designation(c), 0);
        for (CQVObject* area : o->Data()->memberOf)
            AddRow(table, "Member of", Designation(area), 0);
    }
    return table;
}

void TakeEditedValues(CQVUpdateScript* script) {
    CPtrList& list = script->GetUpdateList();
    for (POSITION p = list.GetHeadPosition(); p;) {
        CQVUpdate* u = static_cast<CQVUpdate*>(list.GetNext(p));
        const QVUpdateLinks* l = u->Links();
        if (!l->hasEdited || !u->m_pObject) continue;
        if (auto* prop = dynamic_cast<CQVDoSetProperty*>(u)) {
            u->m_pObject->SetProperty(prop->m_strName, QV_PROP_TEXT,
                                      static_cast<int>(l->edited.size()), l->edited.c_str());
        } else if (auto* phys = dynamic_cast<CQVDoSetPhysicalProp*>(u)) {
            if (phys->m_Property.m_nKind == QV_PHYSPROP_TEXT)
                phys->m_Property.m_strText = l->edited.c_str();
            else if (phys->m_Property.m_nKind == QV_PHYSPROP_NUMBER)
                phys->m_Property.m_nNumber = std::strtoul(l->edited.c_str(), nullptr, 10);
        }
    }
}

// --- Items and lists ----------------------------------------------------------------------------
void DeleteItem(QVDisplayItem* item) {
    if (!item) return;
    std::vector<QVDisplayItem*>& own = item->update->Links()->items;
    own.erase(std::remove(own.begin(), own.end(), item), own.end());
    std::vector<QVDisplayItem*>& items = item->script->State()->items;
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
    ReleaseHandle(item->handle);
    delete item;
}

void DeleteDisplay(CQVUpdateScript* script) {
    QVScriptState* state = script->State();
    // Last first, each taken off the back of the script's list: DeleteItem would search the whole
    // list for every item.
    while (!state->items.empty()) {
        QVDisplayItem* item = state->items.back();
        state->items.pop_back();
        if (item->script != script) {
            DeleteItem(item);
            continue;
        }
        std::vector<QVDisplayItem*>& own = item->update->Links()->items;
        own.erase(std::remove(own.begin(), own.end(), item), own.end());
        ReleaseHandle(item->handle);
        delete item;
    }
    std::vector<CQVUpdate*> extras;
    extras.swap(state->extras);
    for (CQVUpdate* u : extras)
        delete u;
    state->handles.clear();
    state->list = QVDISPLAYLIST{0, nullptr};
}

void MakeDisplay(CQVUpdateScript* script) {
    DeleteDisplay(script);
    CQVUpdateScript* previous = CQVObject::m_pDisplayUpdateScript;
    CQVUpdate* previousDispatched = g_dispatched;
    CQVObject::m_pDisplayUpdateScript = script;
    CPtrList& list = script->GetUpdateList();
    for (POSITION p = list.GetHeadPosition(); p;) {
        g_dispatched = static_cast<CQVUpdate*>(list.GetNext(p));
        g_dispatched->Execute(); // a dry run: what it answers does not matter
    }
    g_dispatched = previousDispatched;
    CQVObject::m_pDisplayUpdateScript = previous;
    OrderAsCauseTree(script);
}

QVDISPLAYLIST* DisplayList(CQVUpdateScript* script) {
    QVScriptState* state = script->State();
    for (QVDisplayItem* item : state->items)
        item->next = 0;
    state->handles.clear();
    for (QVDisplayItem* item : ListedItems(script))
        state->handles.push_back(item->handle);
    state->list.nCount = static_cast<uint32_t>(state->handles.size());
    state->list.pItems = state->handles.empty() ? nullptr : state->handles.data();
    return &state->list;
}

QVDisplayItem* ItemOf(HQVITEM handle) {
    return static_cast<QVDisplayItem*>(HandlePointer(handle, HandleKind::kItem));
}

CQVUpdate* UpdateOf(HQVUPDATE handle) {
    return static_cast<CQVUpdate*>(HandlePointer(handle, HandleKind::kUpdate));
}

CQVUpdateScript* ScriptOf(HQVSCRIPT handle) {
    return static_cast<CQVUpdateScript*>(HandlePointer(handle, HandleKind::kScript));
}

} // namespace objmodel

using namespace objmodel;

void CQVUpdate::Describe(CString& text) {
    text = DescribeUpdate(this).c_str();
}

void CQVObject::AddToScript(CQVUpdate* update) {
    CQVUpdateScript* script = m_pDisplayUpdateScript;
    if (!script || !g_dispatched) {
        // Outside a dry run there is no display to add to; an update handed over is dropped.
        if (update && !update->Links()->script) delete update;
        return;
    }
    if (!update || update == g_dispatched) {
        // The base operations' item of the dispatched update, once however many writes it makes.
        for (QVDisplayItem* item : g_dispatched->Links()->items)
            if (!item->dispatched && item->script == script) return;
        NewItem(script, g_dispatched, nullptr);
        return;
    }
    // An override's own update: the script keeps it; its item stands for the dispatched one.
    if (!update->Links()->script) {
        update->Links()->script = script;
        script->State()->extras.push_back(update);
    }
    NewItem(script, update, g_dispatched);
}
