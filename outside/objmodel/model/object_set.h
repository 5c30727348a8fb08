// The set of live objects by address. Every object is put in when it is made and taken out when
// it is freed, and an iterator asks whether an address it holds still names a live object, so
// the set allocates nothing per object: a loaded model makes and frees tens of thousands of
// objects at a time.
//
// Addresses are kept by page (4 KiB of addresses): a page is a bitmap of its 8-byte places, one
// cache line. An allocator hands a load's objects out one after the other, so the objects made
// (and later freed) in a row fall in the same few pages, and pages are handed out in the order
// they are first needed (a load's pages lie one after the other in memory). A small open table
// (linear probing on a mixed page number) finds an address's page: the mix spreads pages of any
// pattern of addresses over the table.
#pragma once

#include <stdint.h>

#include <cstddef>
#include <iterator>
#include <vector>

#include "model/probe_table.h"

class CQVObject;

class QVObjectSet {
    static constexpr unsigned kPlaceBits = 3; // objects lie at least 8 bytes apart
    static constexpr unsigned kPageBits = 12;
    static constexpr unsigned kWords = (1u << (kPageBits - kPlaceBits)) / 64;
    struct alignas(64) Page {
        uint64_t bits[kWords] = {};
    };

  public:
    // Adds the object; false when it is in the set already.
    bool insert(CQVObject* object) {
        if (!object) return false;
        const uintptr_t a = Address(object);
        Slot& slot = SlotFor(a >> kPageBits);
        uint64_t& word = pages_[slot.page - 1].bits[Word(a)];
        const uint64_t bit = Bit(a);
        if (word & bit) return false;
        word |= bit;
        ++slot.count;
        ++used_;
        return true;
    }
    // Takes the object out; the number taken out (0 or 1).
    size_t erase(CQVObject* object) {
        if (!object) return 0;
        const uintptr_t a = Address(object);
        const size_t i = SlotOf(a >> kPageBits);
        if (i == kNone) return 0;
        uint64_t& word = pages_[table_[i].page - 1].bits[Word(a)];
        const uint64_t bit = Bit(a);
        if (!(word & bit)) return 0;
        word &= ~bit;
        --used_;
        if (--table_[i].count == 0) FreePage(i);
        return 1;
    }
    // 1 when the address names an object in the set (the address need not be live).
    size_t count(const CQVObject* object) const {
        if (!object) return 0;
        const uintptr_t a = Address(object);
        const size_t i = SlotOf(a >> kPageBits);
        return i != kNone && (pages_[table_[i].page - 1].bits[Word(a)] & Bit(a)) ? 1 : 0;
    }
    // Asks for the memory of the object's page ahead of an insert, erase or count of it.
    void Prefetch(const CQVObject* object) const {
        const size_t i = object ? SlotOf(Address(object) >> kPageBits) : kNone;
        if (i != kNone) __builtin_prefetch(&pages_[table_[i].page - 1]);
    }
    size_t size() const { return used_; }
    // The slots a look-up of every page in use steps over past its home slot, all together: how
    // far linear probing walks (the spread of the set's pages over the table).
    size_t Displacement() const { return table_.Displacement(); }
    // The pages in use (each holds at least one object).
    size_t PagesInUse() const { return table_.Used(); }
    bool empty() const { return used_ == 0; }
    void clear() {
        table_.Clear();
        pages_.clear();
        keys_.clear();
        freePages_.clear();
        used_ = 0;
    }

    // The objects in no particular order. Taking an object out may free its page, so a walk
    // stops or starts again after a change.
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CQVObject*;
        using difference_type = std::ptrdiff_t;
        using pointer = CQVObject* const*;
        using reference = CQVObject* const&;
        const_iterator(const QVObjectSet* set, size_t place) : set_(set), place_(place) { Skip(); }
        reference operator*() const { return current_; }
        const_iterator& operator++() {
            ++place_;
            Skip();
            return *this;
        }
        bool operator==(const const_iterator& other) const { return place_ == other.place_; }
        bool operator!=(const const_iterator& other) const { return place_ != other.place_; }

      private:
        // Moves to the next place in the set at or after place_ (a free page holds none).
        void Skip() {
            constexpr size_t kPerPage = size_t{kWords} * 64;
            const size_t end = set_->pages_.size() * kPerPage;
            while (place_ < end) {
                const size_t page = place_ / kPerPage, word = (place_ % kPerPage) / 64;
                const uint64_t bits = set_->pages_[page].bits[word] >> (place_ % 64);
                if (bits) {
                    place_ += static_cast<size_t>(__builtin_ctzll(bits));
                    const uintptr_t a =
                        (set_->keys_[page] << kPageBits) | ((place_ % kPerPage) << kPlaceBits);
                    current_ = reinterpret_cast<CQVObject*>(a);
                    return;
                }
                place_ = (place_ / 64 + 1) * 64;
            }
            place_ = end;
        }
        const QVObjectSet* set_;
        size_t place_;
        CQVObject* current_ = nullptr;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, pages_.size() * size_t{kWords} * 64); }

  private:
    static constexpr size_t kNone = kNoSlot;
    // A table slot: a page number (address >> kPageBits), its page's place in pages_ plus one
    // (0: free) and the objects in the page.
    struct Slot {
        uintptr_t key = 0;
        uint32_t page = 0;
        uint32_t count = 0;
        bool InUse() const { return page != 0; }
    };
    static uintptr_t Address(const CQVObject* object) {
        return reinterpret_cast<uintptr_t>(object);
    }
    static unsigned Word(uintptr_t a) {
        return static_cast<unsigned>((a >> (kPlaceBits + 6)) & (kWords - 1));
    }
    static uint64_t Bit(uintptr_t a) { return uint64_t{1} << ((a >> kPlaceBits) & 63); }
    size_t SlotOf(uintptr_t key) const { return table_.Find(key); }
    // The slot of the page, its page made when it is not in use.
    Slot& SlotFor(uintptr_t key) {
        if (const size_t i = table_.Find(key); i != kNone) return table_[i];
        uint32_t page;
        if (!freePages_.empty()) {
            page = freePages_.back();
            freePages_.pop_back();
            keys_[page] = key;
        } else {
            page = static_cast<uint32_t>(pages_.size());
            pages_.emplace_back();
            keys_.push_back(key);
        }
        Slot& slot = table_.Claim(key);
        slot = Slot{key, page + 1, 0};
        return slot;
    }
    // Gives an empty page back and frees its slot.
    void FreePage(size_t slot) {
        freePages_.push_back(table_[slot].page - 1);
        table_.Erase(slot);
        // Once every page is free, the next load's pages start again at the front in order.
        if (table_.Used() == 0) {
            pages_.clear();
            keys_.clear();
            freePages_.clear();
        }
    }

    ProbeTable<Slot> table_;          // the pages in use by page number
    std::vector<Page> pages_;         // in the order first needed; a free page is all zero
    std::vector<uintptr_t> keys_;     // the page number of each of pages_
    std::vector<uint32_t> freePages_; // places in pages_ of pages no object uses
    size_t used_ = 0;                 // objects
};
