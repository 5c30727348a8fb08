// The index of objects by id: id → the objects registered with it, first registered first (the
// primary object of the id, which Deref answers). A loaded model registers every object of its
// own, and registers each again while it switches ids for an update, so the index is an open
// table of slots (linear probing, no allocation per id) rather than a node per id. A slot holds
// an id's first two objects (a loaded object, and a source object paired under its twin's id);
// the rare later ones wait in a list of their own.
#pragma once

#include <stdint.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

class CQVObject;

class QVIdIndex {
  public:
    // Registers the object with the id (not 0) after those registered before.
    void Add(uint32_t id, CQVObject* object) {
        if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
        Slot& s = slots_[Place(id)];
        if (s.id == 0) {
            s.id = id;
            ++used_;
        }
        if (!s.first)
            s.first = object;
        else if (!s.second)
            s.second = object;
        else
            later_[id].push_back(object);
    }
    // Takes the object out of the id's objects; those registered after it move up, and an id
    // left without objects is forgotten.
    void Remove(uint32_t id, CQVObject* object) {
        Slot* s = Find(id);
        if (!s) return;
        auto later = s->second ? later_.find(id) : later_.end();
        if (later != later_.end()) {
            std::vector<CQVObject*>& list = later->second;
            list.erase(std::remove(list.begin(), list.end(), object), list.end());
        }
        if (s->first == object) {
            s->first = s->second;
            s->second = nullptr;
        } else if (s->second == object) {
            s->second = nullptr;
        }
        if (s->first && !s->second && later != later_.end() && !later->second.empty()) {
            s->second = later->second.front();
            later->second.erase(later->second.begin());
        }
        if (later != later_.end() && later->second.empty()) later_.erase(later);
        if (!s->first) Erase(s);
    }
    // Asks for the memory of the id's home slot ahead of an Add, Remove or Front of the id (a
    // walk over many objects asks a few objects ahead, so that the waits overlap).
    void Prefetch(uint32_t id) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[Home(id)]);
    }
    // The first object registered with the id (null when none).
    CQVObject* Front(uint32_t id) const {
        const size_t i = SlotOf(id);
        return i == kNone ? nullptr : slots_[i].first;
    }
    // f(object) for every object of every id, in no particular order.
    template <typename F> void ForEachObject(F f) const {
        for (const Slot& s : slots_) {
            if (s.first) f(s.first);
            if (s.second) f(s.second);
        }
        for (const auto& [id, list] : later_)
            for (CQVObject* o : list)
                f(o);
    }
    // The objects of the id in registration order (a test's and a check's view).
    std::vector<CQVObject*> Objects(uint32_t id) const {
        std::vector<CQVObject*> out;
        const size_t i = SlotOf(id);
        if (i == kNone) return out;
        const Slot* s = &slots_[i];
        out.push_back(s->first);
        if (s->second) out.push_back(s->second);
        auto later = later_.find(id);
        if (later != later_.end())
            out.insert(out.end(), later->second.begin(), later->second.end());
        return out;
    }
    void Clear() {
        slots_.clear();
        later_.clear();
        used_ = 0;
    }
    // The ids with objects.
    size_t Size() const { return used_; }

  private:
    struct Slot {
        uint32_t id = 0; // 0: free (no object is registered without an id)
        CQVObject* first = nullptr;
        CQVObject* second = nullptr; // set only when first is
    };
    // Consecutive ids (as a load registers them) spread over the table.
    size_t Home(uint32_t id) const {
        return static_cast<size_t>((uint64_t(id) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
    // The slot of the id, or the free slot where it would go.
    size_t Place(uint32_t id) const {
        size_t i = Home(id);
        while (slots_[i].id != 0 && slots_[i].id != id)
            i = Next(i);
        return i;
    }
    static constexpr size_t kNone = SIZE_MAX;
    // The place of the id's slot (kNone when the id has none).
    size_t SlotOf(uint32_t id) const {
        if (!id || slots_.empty()) return kNone;
        const size_t i = Place(id);
        return slots_[i].id == id ? i : kNone;
    }
    Slot* Find(uint32_t id) {
        const size_t i = SlotOf(id);
        return i == kNone ? nullptr : &slots_[i];
    }
    // Frees the slot. The slots after it that probed past it move back, so that a look-up never
    // stops early at the freed slot.
    void Erase(Slot* slot) {
        size_t hole = static_cast<size_t>(slot - slots_.data());
        slots_[hole] = Slot{};
        --used_;
        for (size_t i = Next(hole); slots_[i].id != 0; i = Next(i)) {
            const size_t home = Home(slots_[i].id);
            // The slot stays when its home lies cyclically in (hole, i].
            const bool stays = hole < i ? (home > hole && home <= i) : (home > hole || home <= i);
            if (stays) continue;
            slots_[hole] = slots_[i];
            slots_[i] = Slot{};
            hole = i;
        }
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        const size_t size = old.empty() ? 64 : old.size() * 2;
        slots_.resize(size);
        shift_ = 64;
        for (size_t s = size; s > 1; s >>= 1)
            --shift_;
        for (const Slot& s : old)
            if (s.id != 0) slots_[Place(s.id)] = s;
    }

    std::vector<Slot> slots_; // a power of two of them, at most three quarters used
    size_t used_ = 0;
    int shift_ = 64;
    // The objects of an id after its first two, in order (rare: an id has one or two).
    std::unordered_map<uint32_t, std::vector<CQVObject*>> later_;
};
