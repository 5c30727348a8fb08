// The values of a paired object against its twin's (see twin_compare.h).
#include "model/twin_compare.h"

#include <cstring>
#include <typeinfo>

#include "model/internal.h"
#include "model/kind_cache.h"
#include "objmodel/qvmodel.h"

namespace objmodel {

namespace {

// True when the object's type is one of the library's stored model classes, whose FindProperty
// by id hands out a copy of the store's own entry: the entry can be compared where it lies. Any
// other type (a host's, which may override FindProperty or DFLTFindProperty) is asked through
// FindProperty.
bool FindsInItsStore(CQVObject* object) {
    static TypeMemo<bool> known;
    return known.Of(object, [](CQVObject* o) {
        const std::type_info& type = typeid(*o);
        return type == typeid(CQVBaseObject) || type == typeid(CQVEntity) ||
               type == typeid(CQVAttribute) || type == typeid(CQVSubjectArea) ||
               type == typeid(CQVStoredDisplay) || type == typeid(CQVDefaultUnit);
    });
}

} // namespace

bool ValuesDifferFromTwin(CQVObject* object) {
    CQVObject* twin = object->GetTwin();
    if (!twin) return false;
    if (std::strcmp(object->GetName(), twin->GetName()) != 0) return true;
    if (object->Data()->description != twin->Data()->description) return true;
    for (const auto& [name, value] : object->Data()->props) {
        if (!value.isText) continue;
        auto other = twin->Data()->props.find(name);
        if (other == twin->Data()->props.end() || other->second.text != value.text) return true;
    }
    // The stored values, not what an iterator chooses to list.
    static KindCache<const CQVDefaultPhysPropHandler> stores;
    const CQVDefaultPhysPropHandler* store = stores.As(object);
    if (!store || !store->GetStoredAt(0)) return false;
    const CQVDefaultPhysPropHandler* twinStore = FindsInItsStore(twin) ? stores.As(twin) : nullptr;
    for (int i = 0; const CQVProperty* mine = store->GetStoredAt(i); ++i) {
        if (mine->m_nKind == QV_PHYSPROP_EMPTY) continue;
        if (twinStore) {
            const CQVProperty* theirs = twinStore->GetStoredProperty(mine->m_nId);
            if (!theirs || !mine->SameValue(*theirs)) return true;
            continue;
        }
        CQVProperty* theirs = twin->FindProperty(mine->m_nId);
        const bool same = theirs && mine->SameValue(*theirs);
        delete theirs;
        if (!same) return true;
    }
    return false;
}

} // namespace objmodel
