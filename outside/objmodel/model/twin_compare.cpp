// The values of a paired object against its twin's (see twin_compare.h).
#include "model/twin_compare.h"

#include <cstring>

#include "model/internal.h"

namespace objmodel {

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
    const auto* store = dynamic_cast<const CQVDefaultPhysPropHandler*>(object);
    for (int i = 0; store && store->GetStoredAt(i); ++i) {
        const CQVProperty* mine = store->GetStoredAt(i);
        if (mine->m_nKind == QV_PHYSPROP_EMPTY) continue;
        CQVProperty* theirs = twin->FindProperty(mine->m_nId);
        const bool same = theirs && mine->SameValue(*theirs);
        delete theirs;
        if (!same) return true;
    }
    return false;
}

} // namespace objmodel
