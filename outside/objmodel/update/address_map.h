// A map from an address (an object or an update) to a small value, kept in one array: open
// addressing with linear probing. A script build or a review looks tens of thousands of objects
// and updates up by address; a node-based map spent most of that time allocating its nodes,
// following them from one cache line to the next and freeing them one by one at the end.
// Nothing is ever removed; the map grows by doubling at three quarters full, or is given its
// room at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace objmodel {

template <class Value> class AddressMap {
  public:
    // The value of the address, or null when the address has none.
    Value* Find(const void* key) {
        if (!key) return m_hasNull ? &m_null : nullptr;
        if (m_slots.empty()) return nullptr;
        for (size_t i = Home(key);; i = (i + 1) & m_mask) {
            if (m_slots[i].key == key) return &m_slots[i].value;
            if (!m_slots[i].key) return nullptr;
        }
    }
    const Value* Find(const void* key) const { return const_cast<AddressMap*>(this)->Find(key); }

    // The value of the address, a default value first made when it has none.
    Value& operator[](const void* key) {
        if (!key) {
            m_hasNull = true;
            return m_null;
        }
        if ((m_used + 1) * 4 > m_slots.size() * 3) Grow(m_slots.empty() ? 64 : m_slots.size() * 2);
        size_t i = Home(key);
        while (m_slots[i].key && m_slots[i].key != key)
            i = (i + 1) & m_mask;
        if (!m_slots[i].key) {
            m_slots[i].key = key;
            ++m_used;
        }
        return m_slots[i].value;
    }

    size_t size() const { return m_used + (m_hasNull ? 1 : 0); }

    // Room for that many addresses without growing (one array from the start, none left behind).
    void Reserve(size_t count) {
        size_t size = 64;
        while (size * 3 < count * 4)
            size *= 2;
        if (size > m_slots.size()) Grow(size);
    }

  private:
    struct Slot {
        const void* key = nullptr;
        Value value{};
    };

    size_t Home(const void* key) const {
        // Addresses of heap objects differ in their middle bits; a multiplication spreads them
        // over the top bits, which pick the slot.
        const uint64_t h =
            (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) >> 4) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> m_shift) & m_mask;
    }

    void Grow(size_t size) { // size: a power of two
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(size, Slot{});
        m_mask = size - 1;
        m_shift = 64;
        for (; size > 1; size >>= 1)
            --m_shift;
        m_used = 0;
        for (Slot& s : old)
            if (s.key) (*this)[s.key] = std::move(s.value);
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    unsigned m_shift = 64;
    size_t m_used = 0;
    bool m_hasNull = false;
    Value m_null{};
};

} // namespace objmodel
