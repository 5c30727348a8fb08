// Building the association list, and what its entries stand for.
#include "exchange/assoc_list.h"

#include <climits>
#include <numeric>

#include "exchange/busy_cursor.h"
#include "exchange/run_sort.h"

namespace exchange {
namespace {

constexpr uint8_t kLowNibble = 0x0F;

// Record numbers of an association array in the order of their arrows (records without an arrow
// last), and for each arrow the first position of its records in that order (-1 for none).
struct ArrowIndex {
    std::vector<int32_t> order;
    std::vector<int32_t> first;

    ArrowIndex(const std::vector<ZlxAssoc>& records, size_t arrows, BusyToggle& busy) {
        order.resize(records.size());
        std::iota(order.begin(), order.end(), 0);
        auto key = [&](int32_t r) {
            const int arrow = records[static_cast<size_t>(r)].Arrow();
            return arrow < 0 ? INT_MAX : arrow;
        };
        RunSort(
            order,
            [&](int32_t a, int32_t b) {
                const int ka = key(a), kb = key(b);
                return ka < kb ? -1 : (ka > kb ? 1 : 0);
            },
            busy);
        first.assign(arrows, -1);
        for (size_t pos = order.size(); pos-- > 0;) {
            const int arrow = records[static_cast<size_t>(order[pos])].Arrow();
            if (arrow >= 0) first[static_cast<size_t>(arrow)] = static_cast<int32_t>(pos);
        }
    }

    // Calls f(record number) for each record of the arrow, in order, until f returns true.
    template <class F> bool Any(const std::vector<ZlxAssoc>& records, int arrow, F f) const {
        if (arrow < 0) return false;
        const int32_t start = first[static_cast<size_t>(arrow)];
        if (start < 0) return false;
        for (size_t pos = static_cast<size_t>(start); pos < order.size(); ++pos) {
            const int32_t r = order[pos];
            if (records[static_cast<size_t>(r)].Arrow() != arrow) break;
            if (f(r)) return true;
        }
        return false;
    }
};

int OwnerOf(const zlx_model& m, int attribute) {
    return attribute < 0 ? -1 : m.attributes[static_cast<size_t>(attribute)].Owner();
}

} // namespace

int ArrowOf(const zlx_model& m, const IstEntry& e) {
    switch (e.kind) {
    case kIstSecond:
        return m.secondAssoc[static_cast<size_t>(e.record)].Arrow();
    case kIstThird:
        return m.thirdAssoc[static_cast<size_t>(e.record)].Arrow();
    default:
        return m.firstAssoc[static_cast<size_t>(e.record)].Arrow();
    }
}

int ActivityOf(const zlx_model& m, const IstEntry& e) {
    switch (e.kind) {
    case kIstSecond:
        return m.secondAssoc[static_cast<size_t>(e.record)].Field2();
    case kIstThird:
        return m.thirdAssoc[static_cast<size_t>(e.record)].Field2();
    default:
        return -1;
    }
}

int EntityOf(const zlx_model& m, const IstEntry& e) {
    switch (e.kind) {
    case kIstSecond:
        return m.secondAssoc[static_cast<size_t>(e.record)].Field4();
    case kIstThird:
        return OwnerOf(m, m.thirdAssoc[static_cast<size_t>(e.record)].Field4());
    default:
        return m.firstAssoc[static_cast<size_t>(e.record)].Field2();
    }
}

int AttributeOf(const zlx_model& m, const IstEntry& e) {
    switch (e.kind) {
    case kIstSecond:
        return -1;
    case kIstThird:
        return m.thirdAssoc[static_cast<size_t>(e.record)].Field4();
    default:
        return m.firstAssoc[static_cast<size_t>(e.record)].Field4();
    }
}

char RoleOf(const zlx_model& m, const IstEntry& e) {
    switch (e.kind) {
    case kIstSecond:
        return m.secondAssoc[static_cast<size_t>(e.record)].Letter();
    case kIstThird:
        return m.thirdAssoc[static_cast<size_t>(e.record)].Letter();
    default:
        return 0;
    }
}

int32_t EntityIdOf(const zlx_model& m, const IstEntry& e) {
    const int entity = EntityOf(m, e);
    if (entity < 0) return -1;
    const ZlxEntity& r = m.entities[static_cast<size_t>(entity)];
    return EffectiveId(r.Id(), r.AltId());
}

int32_t AttributeIdOf(const zlx_model& m, const IstEntry& e) {
    const int attribute = AttributeOf(m, e);
    if (attribute < 0) return -1;
    const ZlxEntAttr& r = m.attributes[static_cast<size_t>(attribute)];
    return EffectiveId(r.Id(), r.AltId());
}

void BuildAssociationList(zlx_model& m) {
    ZlxRuntime& rt = m.runtime;
    rt.list.clear();
    rt.list.reserve(m.firstAssoc.size() + m.secondAssoc.size() + m.thirdAssoc.size());
    LoadBusyCursors(rt);
    BusyToggle busy(rt);

    for (size_t t = 0; t < m.thirdAssoc.size(); ++t) {
        ZlxAssoc& third = m.thirdAssoc[t];
        third.Usage() &= kLowNibble;
        if (third.Arrow() != -1) rt.list.push_back({static_cast<int32_t>(t), kIstThird});
    }

    const ArrowIndex thirdByArrow(m.thirdAssoc, m.arrows.size(), busy);
    const ArrowIndex secondByArrow(m.secondAssoc, m.arrows.size(), busy);

    for (size_t s = 0; s < m.secondAssoc.size(); ++s) {
        ZlxAssoc& second = m.secondAssoc[s];
        second.Usage() &= kLowNibble;
        if (second.Arrow() == -1) continue;
        bool matched = false;
        thirdByArrow.Any(m.thirdAssoc, second.Arrow(), [&](int32_t t) {
            ZlxAssoc& third = m.thirdAssoc[static_cast<size_t>(t)];
            if (third.Field2() == second.Field2() && third.Letter() == second.Letter() &&
                third.Field4() != -1 && OwnerOf(m, third.Field4()) == second.Field4()) {
                third.Usage() = static_cast<uint8_t>((third.Usage() & kLowNibble) |
                                                     ((second.Usage() & kLowNibble) << 4));
                matched = true;
            }
            return false; // every matching record takes the usage
        });
        if (!matched) rt.list.push_back({static_cast<int32_t>(s), kIstSecond});
    }

    for (size_t f = 0; f < m.firstAssoc.size(); ++f) {
        const ZlxAssoc& first = m.firstAssoc[f];
        if (first.Arrow() == -1) continue;
        const int entity = first.Field2(), attribute = first.Field4();
        const bool byThird = attribute != -1 && OwnerOf(m, attribute) == entity &&
                             thirdByArrow.Any(m.thirdAssoc, first.Arrow(), [&](int32_t t) {
                                 return m.thirdAssoc[static_cast<size_t>(t)].Field4() == attribute;
                             });
        const bool matched =
            byThird || secondByArrow.Any(m.secondAssoc, first.Arrow(), [&](int32_t s) {
                return m.secondAssoc[static_cast<size_t>(s)].Field4() == entity;
            });
        if (!matched) rt.list.push_back({static_cast<int32_t>(f), kIstFirst});
    }

    SortAssociationList(m, 1);
    RestoreArrowCursor();
}

} // namespace exchange
