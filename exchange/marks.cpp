// Marks on activities and arrows: bit 7 of their present byte.
#include <vector>

#include "exchange/proc2data.h"
#include "exchange/zlx_model.h"

namespace exchange {
namespace {

template <class R> void ClearMarks(std::vector<R>& records) {
    for (R& r : records)
        r.raw[R::kPresent] &= static_cast<uint8_t>(~kMarkBit);
}

template <class R> bool Fits(const std::vector<R>& records, short index) {
    return index >= 0 && static_cast<size_t>(index) < records.size();
}

} // namespace
} // namespace exchange

using namespace exchange;

void clear_acts(zlx_model* m) {
    if (m) ClearMarks(m->activities);
}

void clear_arrows(zlx_model* m) {
    if (m) ClearMarks(m->arrows);
}

void mark_arrow(zlx_model* m, short index) {
    if (m && Fits(m->arrows, index))
        m->arrows[static_cast<size_t>(index)].raw[ZlxArrow::kPresent] |= kMarkBit;
}

void mark_subtree(zlx_model* m, short index, short recurse) {
    if (!m || !Fits(m->activities, index)) return;
    std::vector<ZlxActivity>& acts = m->activities;
    acts[static_cast<size_t>(index)].raw[ZlxActivity::kPresent] |= kMarkBit;
    if (!recurse) return;
    // Children by parent, then a walk down from the activity with a stack of its own, so a deep
    // hierarchy cannot exhaust the call stack and a cycle of parents ends at marked activities.
    std::vector<std::vector<size_t>> children(acts.size());
    for (size_t i = 0; i < acts.size(); ++i)
        if (acts[i].Parent() >= 0) children[static_cast<size_t>(acts[i].Parent())].push_back(i);
    std::vector<size_t> pending{static_cast<size_t>(index)};
    while (!pending.empty()) {
        const size_t parent = pending.back();
        pending.pop_back();
        for (size_t child : children[parent]) {
            uint8_t& present = acts[child].raw[ZlxActivity::kPresent];
            if (present == 0 || (present & kMarkBit)) continue;
            present |= kMarkBit;
            pending.push_back(child);
        }
    }
}

void clear_ists(zlx_model*) {}
