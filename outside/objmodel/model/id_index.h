// The index of objects by id: id → the objects registered with it, first registered first (the
// primary object of the id, which Deref answers). A loaded model registers every object of its
// own, and registers each again while it switches ids for an update, so the index allocates
// nothing per id.
//
// Ids are kept in blocks of eight consecutive ids: a block holds the first two objects of each
// of its ids, at the id's place (no probing inside a block), and the rare later ones wait in a
// list of their own. A load registers, and a close takes out, ids in or near their order, so
// neighbouring ids share a block, and blocks are handed out in the order they are first needed
// (a load's blocks lie one after the other in memory). A small open table (linear probing on a
// mixed block number) finds an id's block: the mix spreads blocks of any pattern of ids (one
// stride, one residue) over the table, so no pattern makes long probes.
#pragma once

#include <stdint.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "model/probe_table.h"

class CQVObject;

class QVIdIndex {
  public:
    // Registers the object with the id (not 0) after those registered before.
    void Add(uint32_t id, CQVObject* object) {
        Block& b = blocks_[BlockFor(id)];
        const unsigned at = id & kIdMask;
        if (!b.first[at]) {
            b.first[at] = object;
            ++b.ids;
            ++used_;
        } else if (!b.second[at]) {
            b.second[at] = object;
        } else {
            later_[id].push_back(object);
        }
    }
    // Takes the object out of the id's objects; those registered after it move up, and an id
    // left without objects is forgotten.
    void Remove(uint32_t id, CQVObject* object) {
        const size_t slot = SlotOf(id);
        if (slot == kNone) return;
        const uint32_t block = table_[slot].block - 1;
        Block& b = blocks_[block];
        const unsigned at = id & kIdMask;
        if (!b.first[at]) return;
        auto later = b.second[at] ? later_.find(id) : later_.end();
        if (later != later_.end()) {
            std::vector<CQVObject*>& list = later->second;
            list.erase(std::remove(list.begin(), list.end(), object), list.end());
        }
        if (b.first[at] == object) {
            b.first[at] = b.second[at];
            b.second[at] = nullptr;
        } else if (b.second[at] == object) {
            b.second[at] = nullptr;
        }
        if (b.first[at] && !b.second[at] && later != later_.end() && !later->second.empty()) {
            b.second[at] = later->second.front();
            later->second.erase(later->second.begin());
        }
        if (later != later_.end() && later->second.empty()) later_.erase(later);
        if (b.first[at]) return;
        --used_;
        if (--b.ids == 0) FreeBlock(slot, block);
    }
    // Asks for the memory of the id's place ahead of an Add, Remove or Front of the id (a walk
    // over many objects asks a few objects ahead, so that the waits overlap).
    void Prefetch(uint32_t id) const {
        const size_t slot = SlotOf(id);
        if (slot != kNone) __builtin_prefetch(&blocks_[table_[slot].block - 1].first[id & kIdMask]);
    }
    // The first object registered with the id (null when none).
    CQVObject* Front(uint32_t id) const {
        const size_t slot = SlotOf(id);
        return slot == kNone ? nullptr : blocks_[table_[slot].block - 1].first[id & kIdMask];
    }
    // f(object) for every object of every id, in no particular order.
    template <typename F> void ForEachObject(F f) const {
        for (const Block& b : blocks_) // a free block holds no object
            for (unsigned at = 0; at <= kIdMask; ++at) {
                if (b.first[at]) f(b.first[at]);
                if (b.second[at]) f(b.second[at]);
            }
        for (const auto& [id, list] : later_)
            for (CQVObject* o : list)
                f(o);
    }
    // The objects of the id in registration order (a test's and a check's view).
    std::vector<CQVObject*> Objects(uint32_t id) const {
        std::vector<CQVObject*> out;
        if (CQVObject* first = Front(id)) {
            const Block& b = blocks_[table_[SlotOf(id)].block - 1];
            out.push_back(first);
            if (b.second[id & kIdMask]) out.push_back(b.second[id & kIdMask]);
            auto later = later_.find(id);
            if (later != later_.end())
                out.insert(out.end(), later->second.begin(), later->second.end());
        }
        return out;
    }
    void Clear() {
        table_.Clear();
        blocks_.clear();
        freeBlocks_.clear();
        later_.clear();
        used_ = 0;
    }
    // The ids with objects.
    size_t Size() const { return used_; }
    // The slots a look-up of every block in use steps over past its home slot, all together:
    // how far linear probing walks for the ids registered (their spread over the table).
    size_t Displacement() const { return table_.Displacement(); }
    // The blocks in use (each holds at least one id).
    size_t BlocksInUse() const { return table_.Used(); }

  private:
    static constexpr unsigned kIdBits = 3;
    static constexpr uint32_t kIdMask = (1u << kIdBits) - 1;
    static constexpr size_t kNone = kNoSlot;
    // The first two objects of each of eight consecutive ids.
    struct Block {
        CQVObject* first[kIdMask + 1] = {};
        CQVObject* second[kIdMask + 1] = {}; // set only where first is
        uint32_t ids = 0;                    // the ids with objects
    };
    // A table slot: the block number (id >> kIdBits) and its block's place in blocks_ plus one
    // (0: free).
    struct Slot {
        uint32_t key = 0;
        uint32_t block = 0;
        bool InUse() const { return block != 0; }
    };
    // The slot of the id's block (kNone when the block is not in use).
    size_t SlotOf(uint32_t id) const { return id ? table_.Find(id >> kIdBits) : kNone; }
    // The place of the id's block in blocks_, made when the id's block is not in use.
    uint32_t BlockFor(uint32_t id) {
        const uint32_t key = id >> kIdBits;
        if (const size_t i = table_.Find(key); i != kNone) return table_[i].block - 1;
        uint32_t block;
        if (!freeBlocks_.empty()) {
            block = freeBlocks_.back();
            freeBlocks_.pop_back();
        } else {
            block = static_cast<uint32_t>(blocks_.size());
            blocks_.emplace_back();
        }
        table_.Claim(key) = Slot{key, block + 1};
        return block;
    }
    // Gives an empty block back and frees its slot.
    void FreeBlock(size_t slot, uint32_t block) {
        freeBlocks_.push_back(block);
        table_.Erase(slot);
        // Once every block is free, the next load's blocks start again at the front in order.
        if (table_.Used() == 0) {
            blocks_.clear();
            freeBlocks_.clear();
        }
    }

    ProbeTable<Slot> table_;           // the blocks in use by block number
    std::vector<Block> blocks_;        // in the order first needed
    std::vector<uint32_t> freeBlocks_; // places in blocks_ of blocks no id uses
    size_t used_ = 0;                  // ids with objects
    // The objects of an id after its first two, in order (rare: an id has one or two).
    std::unordered_map<uint32_t, std::vector<CQVObject*>> later_;
};
