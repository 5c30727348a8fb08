// The set of live objects by address. Every object is put in when it is made and taken out when
// it is freed, and an iterator asks whether an address it holds still names a live object, so
// the set is an open table of addresses (linear probing, no allocation per object) rather than a
// node per object: a loaded model makes and frees tens of thousands of objects at a time.
#pragma once

#include <stdint.h>

#include <cstddef>
#include <iterator>
#include <vector>

class CQVObject;

class QVObjectSet {
  public:
    // Adds the object; false when it is in the set already.
    bool insert(CQVObject* object) {
        if (!object) return false;
        if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
        const size_t i = Place(object);
        if (slots_[i] == object) return false;
        slots_[i] = object;
        ++used_;
        return true;
    }
    // Takes the object out; the number taken out (0 or 1).
    size_t erase(CQVObject* object) {
        const size_t i = SlotOf(object);
        if (i == kNone) return 0;
        Erase(i);
        return 1;
    }
    // 1 when the address names an object in the set (the address need not be live).
    size_t count(const CQVObject* object) const { return SlotOf(object) == kNone ? 0 : 1; }
    // Asks for the memory of the object's home slot ahead of an insert, erase or count of it.
    void Prefetch(const CQVObject* object) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[Home(object)]);
    }
    size_t size() const { return used_; }
    // The slots a look-up of every object in the set steps over past its home slot, all
    // together: how far linear probing walks (the set's spread of addresses over slots).
    size_t Displacement() const {
        size_t total = 0;
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i]) total += (i - Home(slots_[i])) & (slots_.size() - 1);
        return total;
    }
    bool empty() const { return used_ == 0; }
    void clear() {
        slots_.clear();
        used_ = 0;
        shift_ = 64;
    }

    // The objects in no particular order. Taking an object out moves others, so a walk stops or
    // starts again after a change.
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CQVObject*;
        using difference_type = std::ptrdiff_t;
        using pointer = CQVObject* const*;
        using reference = CQVObject* const&;
        const_iterator(const std::vector<CQVObject*>* slots, size_t at) : slots_(slots), at_(at) {
            Skip();
        }
        reference operator*() const { return (*slots_)[at_]; }
        const_iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }
        bool operator!=(const const_iterator& other) const { return at_ != other.at_; }

      private:
        void Skip() {
            while (at_ < slots_->size() && !(*slots_)[at_])
                ++at_;
        }
        const std::vector<CQVObject*>* slots_;
        size_t at_;
    };
    const_iterator begin() const { return const_iterator(&slots_, 0); }
    const_iterator end() const { return const_iterator(&slots_, slots_.size()); }

  private:
    static constexpr size_t kNone = SIZE_MAX;
    // Objects lie at least 16 bytes apart; the low bits say nothing. The address is mixed before
    // its top bits are taken: an allocator that serves objects of one size from pages of their
    // own lays them out at one stride, and a multiplication alone maps such a row of addresses
    // into runs of neighbouring slots, which linear probing then walks.
    size_t Home(const CQVObject* object) const {
        uint64_t a = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object)) >> 4;
        a ^= a >> 33;
        a *= 0xFF51AFD7ED558CCDull;
        a ^= a >> 33;
        return static_cast<size_t>((a * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
    // The slot of the object, or the free slot where it would go.
    size_t Place(const CQVObject* object) const {
        size_t i = Home(object);
        while (slots_[i] && slots_[i] != object)
            i = Next(i);
        return i;
    }
    size_t SlotOf(const CQVObject* object) const {
        if (!object || slots_.empty()) return kNone;
        const size_t i = Place(object);
        return slots_[i] == object ? i : kNone;
    }
    // Frees the slot; the slots after it that probed past it move back, so that a look-up never
    // stops early at the freed slot.
    void Erase(size_t hole) {
        slots_[hole] = nullptr;
        --used_;
        for (size_t i = Next(hole); slots_[i]; i = Next(i)) {
            const size_t home = Home(slots_[i]);
            // The slot stays when its home lies cyclically in (hole, i].
            const bool stays = hole < i ? (home > hole && home <= i) : (home > hole || home <= i);
            if (stays) continue;
            slots_[hole] = slots_[i];
            slots_[i] = nullptr;
            hole = i;
        }
    }
    void Grow() {
        std::vector<CQVObject*> old;
        old.swap(slots_);
        const size_t size = old.empty() ? 64 : old.size() * 2;
        slots_.assign(size, nullptr);
        shift_ = 64;
        for (size_t s = size; s > 1; s >>= 1)
            --shift_;
        for (CQVObject* o : old)
            if (o) slots_[Place(o)] = o;
    }

    std::vector<CQVObject*> slots_; // a power of two of them, at most three quarters used
    size_t used_ = 0;
    int shift_ = 64;
};
