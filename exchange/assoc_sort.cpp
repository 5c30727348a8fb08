// Sorting the association list: the comparators of each sort type, applied in priority order
// with the run sort.
#include <string>

#include "exchange/assoc_list.h"
#include "exchange/busy_cursor.h"
#include "exchange/library_state.h"
#include "exchange/message_ids.h"
#include "exchange/messages.h"
#include "exchange/name_compare.h"
#include "exchange/proc2data.h"
#include "exchange/run_sort.h"

namespace exchange {
namespace {

int RoleRank(char letter) {
    switch (letter) {
    case 'I':
        return 3;
    case 'C':
        return 4;
    case 'O':
        return 5;
    case 'M':
        return 6;
    default:
        return 0;
    }
}

class EntryOrder {
  public:
    explicit EntryOrder(const zlx_model& m) : m_(m), noActivity_(LoadText(IDS_NO_ACTIVITY)) {}

    int operator()(const IstEntry& a, const IstEntry& b) const {
        const ZlxRuntime& rt = m_.runtime;
        for (int k = 0; k < rt.comparatorCount; ++k) {
            const int r = Compare(rt.comparators[static_cast<size_t>(k)], a, b);
            if (r != 0) return r;
        }
        return 0;
    }

  private:
    int Compare(IstKey key, const IstEntry& a, const IstEntry& b) const {
        switch (key) {
        case IstKey::ActivityName:
            return CompareNames(ActivityName(a), ActivityName(b), true);
        case IstKey::RoleRank:
            return RoleRank(RoleOf(m_, a)) - RoleRank(RoleOf(m_, b));
        case IstKey::ArrowName:
            return CompareNames(ArrowName(a), ArrowName(b), true);
        case IstKey::EntityName:
            return CompareNames(EntityName(a), EntityName(b), false);
        case IstKey::AttributeName:
            return CompareNames(AttributeName(a), AttributeName(b), false);
        }
        return 0;
    }

    const char* ActivityName(const IstEntry& e) const {
        const int activity = ActivityOf(m_, e);
        if (activity < 0) return noActivity_.c_str();
        return CStr(m_.activities[static_cast<size_t>(activity)].texts[0]);
    }
    const char* ArrowName(const IstEntry& e) const {
        const int arrow = ArrowOf(m_, e);
        return arrow < 0 ? nullptr : CStr(m_.arrows[static_cast<size_t>(arrow)].texts[0]);
    }
    const char* EntityName(const IstEntry& e) const {
        const int entity = EntityOf(m_, e);
        return entity < 0 ? nullptr : CStr(m_.entities[static_cast<size_t>(entity)].texts[0]);
    }
    const char* AttributeName(const IstEntry& e) const {
        const int attribute = AttributeOf(m_, e);
        if (attribute < 0) return nullptr;
        const ZlxEntAttr& r = m_.attributes[static_cast<size_t>(attribute)];
        const char* role = CStr(r.texts[0]);
        return role && *role ? role : CStr(r.texts[1]);
    }

    const zlx_model& m_;
    const std::string noActivity_;
};

void ChooseComparators(ZlxRuntime& rt, int type) {
    using K = IstKey;
    auto set = [&](std::initializer_list<IstKey> keys) {
        rt.comparatorCount = 0;
        for (IstKey k : keys)
            rt.comparators[static_cast<size_t>(rt.comparatorCount++)] = k;
    };
    switch (type) {
    case 2:
        set({K::ArrowName, K::EntityName, K::AttributeName});
        break;
    case 3:
        set({K::ArrowName, K::RoleRank, K::ActivityName, K::EntityName, K::AttributeName});
        break;
    default:
        set({K::ActivityName, K::RoleRank, K::ArrowName, K::EntityName, K::AttributeName});
        break;
    }
}

} // namespace

void SortAssociationList(zlx_model& m, int type) {
    ChooseComparators(m.runtime, type);
    BusyToggle busy(m.runtime);
    RunSort(m.runtime.list, EntryOrder(m), busy);
}

} // namespace exchange

void sort_ist(short type) {
    if (zlx_model* m = exchange::State().current) exchange::SortAssociationList(*m, type);
}
