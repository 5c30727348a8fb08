// HandleTable: hands out small integer handles for objects that must be named by a 32-bit value.
//
// Handle 0 is never given out. A released handle is reused only after every other free slot has
// been handed out again (first-in first-out), so a stale handle is less likely to name a new
// object. Each slot carries a generation counter; a handle packs the slot index (low bits) and the
// generation (high bits) so that a stale handle is recognised until its generation wraps. A
// table may keep the top bit set in every handle it gives out (TopBit), so its handles never
// look like the small ids or counts that share their 32-bit slots.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace platform {

template <typename T, unsigned IndexBits = 16, bool TopBit = false> class HandleTable {
    static_assert(IndexBits >= 8 && IndexBits + (TopBit ? 1 : 0) <= 31,
                  "index must leave room for a generation");

  public:
    static constexpr uint32_t kIndexMask = (1u << IndexBits) - 1;
    static constexpr uint32_t kMaxSlots = kIndexMask; // slot 0 is never used

    // Stores the object and returns its handle, or 0 when the table is full.
    uint32_t Add(std::unique_ptr<T> object) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.front();
            free_.pop_front();
        } else {
            if (slots_.empty()) slots_.emplace_back(); // slot 0 stays empty
            if (slots_.size() > kMaxSlots) return 0;
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& s = slots_[index];
        s.object = std::move(object);
        return Pack(index, s.generation);
    }

    // The object named by the handle, or nullptr for 0, a released or a stale handle.
    T* Find(uint32_t handle) const {
        const uint32_t index = handle & kIndexMask;
        if (index == 0 || index >= slots_.size()) return nullptr;
        const Slot& s = slots_[index];
        if (!s.object || Pack(index, s.generation) != handle) return nullptr;
        return s.object.get();
    }

    // Removes and returns the object; nullptr when the handle names none.
    std::unique_ptr<T> Remove(uint32_t handle) {
        if (!Find(handle)) return nullptr;
        const uint32_t index = handle & kIndexMask;
        Slot& s = slots_[index];
        std::unique_ptr<T> out = std::move(s.object);
        s.generation = (s.generation + 1) & kGenerationMask;
        free_.push_back(index);
        return out;
    }

    size_t Count() const { return slots_.empty() ? 0 : slots_.size() - 1 - free_.size(); }

    template <typename F> void ForEach(F&& f) const {
        for (uint32_t i = 1; i < slots_.size(); ++i)
            if (slots_[i].object) f(Pack(i, slots_[i].generation), *slots_[i].object);
    }

  private:
    static constexpr uint32_t kTag = TopBit ? 0x80000000u : 0;
    static constexpr uint32_t kGenerationMask = (1u << (32 - IndexBits - (TopBit ? 1 : 0))) - 1;
    static uint32_t Pack(uint32_t index, uint32_t generation) {
        return kTag | index | (generation << IndexBits);
    }
    struct Slot {
        std::unique_ptr<T> object;
        uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::deque<uint32_t> free_;
};

} // namespace platform
