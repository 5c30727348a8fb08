// A small open table of slots found by key: the id index finds its blocks of ids, and the set of
// live objects its pages of addresses, through one.
//
// A key's home slot comes from a full mix of the key, so neighbouring keys and keys at any one
// stride land apart; a look-up probes linearly from the home slot to the key or a free slot. The
// table is a power of two of slots, at most three quarters used, and doubles before it would be
// fuller. Erasing a slot moves back the slots after it that probed past it, so a look-up never
// stops early at a freed slot and no slot is ever marked deleted. A look-up costs a mix and a
// probe or two; growing re-places every slot in use.
//
// Slot: a `key` member and `bool InUse() const`; a default-made Slot is free.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

// The answer of a look-up that finds no slot.
inline constexpr size_t kNoSlot = SIZE_MAX;

template <typename Slot> class ProbeTable {
  public:
    using Key = decltype(Slot::key);
    static constexpr size_t kNone = kNoSlot;

    // The slot holding the key, or kNone.
    size_t Find(Key key) const {
        if (slots_.empty()) return kNone;
        const size_t i = Place(key);
        return slots_[i].InUse() ? i : kNone;
    }
    // The free slot where a key not in the table goes, the table grown first when it would be
    // more than three quarters used; the caller fills the slot.
    Slot& Claim(Key key) {
        if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
        ++used_;
        return slots_[Place(key)];
    }
    // Frees the slot; the slots after it that probed past it move back.
    void Erase(size_t hole) {
        slots_[hole] = Slot{};
        --used_;
        for (size_t i = Next(hole); slots_[i].InUse(); i = Next(i)) {
            const size_t home = Home(slots_[i].key);
            // The slot stays when its home lies cyclically in (hole, i].
            const bool stays = hole < i ? (home > hole && home <= i) : (home > hole || home <= i);
            if (stays) continue;
            slots_[hole] = slots_[i];
            slots_[i] = Slot{};
            hole = i;
        }
    }
    Slot& operator[](size_t i) { return slots_[i]; }
    const Slot& operator[](size_t i) const { return slots_[i]; }
    // The slots in use.
    size_t Used() const { return used_; }
    // The slots a look-up of every key steps over past its home slot, all together: how far
    // linear probing walks (the spread of the keys over the table).
    size_t Displacement() const {
        size_t total = 0;
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].InUse()) total += (i - Home(slots_[i].key)) & (slots_.size() - 1);
        return total;
    }
    void Clear() {
        slots_.clear();
        used_ = 0;
        shift_ = 64;
    }

  private:
    size_t Home(Key key) const {
        uint64_t k = static_cast<uint64_t>(key);
        k ^= k >> 33;
        k *= 0xFF51AFD7ED558CCDull;
        k ^= k >> 33;
        return static_cast<size_t>((k * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
    // The slot of the key, or the free slot where it would go (the table is not empty).
    size_t Place(Key key) const {
        size_t i = Home(key);
        while (slots_[i].InUse() && slots_[i].key != key)
            i = Next(i);
        return i;
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        const size_t size = old.empty() ? 16 : old.size() * 2;
        slots_.resize(size);
        shift_ = 64;
        for (size_t s = size; s > 1; s >>= 1)
            --shift_;
        for (const Slot& s : old)
            if (s.InUse()) slots_[Place(s.key)] = s;
    }

    std::vector<Slot> slots_;
    size_t used_ = 0;
    int shift_ = 64;
};
