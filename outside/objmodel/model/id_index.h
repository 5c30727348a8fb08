// The index of objects by id: id → the objects registered with it, first registered first (the
// primary object of the id, which Deref answers). A loaded model registers every object of its
// own, and registers each again while it switches ids for an update, so the index is an open
// table of slots (linear probing, no allocation per id) rather than a node per id.
#pragma once

#include <stdint.h>

#include <algorithm>
#include <memory>
#include <vector>

class CQVObject;

// The objects of one id. An id has one object as a rule, two while an update pairs a source
// object with its twin under the twin's id: those are held in place, so that registering a
// loaded model's objects (and pairing them) allocates a list for none of them.
class QVIdObjects {
  public:
    bool empty() const { return !first_; }
    CQVObject* front() const { return first_; }
    void push_back(CQVObject* object) {
        if (!first_)
            first_ = object;
        else if (!second_)
            second_ = object;
        else if (more_)
            more_->push_back(object);
        else
            more_ = std::make_unique<std::vector<CQVObject*>>(1, object);
    }
    // Takes the object out; those registered after it move up.
    void Remove(CQVObject* object) {
        if (more_) more_->erase(std::remove(more_->begin(), more_->end(), object), more_->end());
        if (first_ == object) {
            first_ = second_;
            second_ = nullptr;
        } else if (second_ == object) {
            second_ = nullptr;
        }
        if (first_ && !second_ && more_ && !more_->empty()) {
            second_ = more_->front();
            more_->erase(more_->begin());
        }
        if (more_ && more_->empty()) more_.reset();
    }
    template <typename F> void ForEach(F f) const {
        if (first_) f(first_);
        if (second_) f(second_);
        if (more_)
            for (CQVObject* o : *more_)
                f(o);
    }

  private:
    CQVObject* first_ = nullptr;
    CQVObject* second_ = nullptr;                   // set only when first_ is
    std::unique_ptr<std::vector<CQVObject*>> more_; // the later ones, in order (null: none)
};

class QVIdIndex {
  public:
    // The objects of the id (null when none is registered with it).
    QVIdObjects* Find(uint32_t id) {
        if (!id || slots_.empty()) return nullptr;
        for (size_t i = Home(id);; i = Next(i)) {
            if (slots_[i].id == id) return &slots_[i].objects;
            if (slots_[i].id == 0) return nullptr;
        }
    }
    // The objects of the id, an empty list when it is new. id: not 0.
    QVIdObjects& Insert(uint32_t id) {
        if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
        size_t i = Home(id);
        while (slots_[i].id != 0 && slots_[i].id != id)
            i = Next(i);
        if (slots_[i].id == 0) {
            slots_[i].id = id;
            ++used_;
        }
        return slots_[i].objects;
    }
    // Forgets the id and its objects. The slots after it that probed past it move back, so that
    // a look-up never stops early at the freed slot.
    void Erase(uint32_t id) {
        if (!id || slots_.empty()) return;
        size_t hole = Home(id);
        while (slots_[hole].id != id) {
            if (slots_[hole].id == 0) return;
            hole = Next(hole);
        }
        slots_[hole] = Slot{};
        --used_;
        for (size_t i = Next(hole); slots_[i].id != 0; i = Next(i)) {
            const size_t home = Home(slots_[i].id);
            // The slot stays when its home lies cyclically in (hole, i].
            const bool stays = hole < i ? (home > hole && home <= i) : (home > hole || home <= i);
            if (stays) continue;
            slots_[hole] = std::move(slots_[i]);
            slots_[i] = Slot{};
            hole = i;
        }
    }
    // f(id, objects) for every id, in no particular order.
    template <typename F> void ForEach(F f) const {
        for (const Slot& s : slots_)
            if (s.id != 0) f(s.id, s.objects);
    }
    void Clear() {
        slots_.clear();
        used_ = 0;
    }
    size_t Size() const { return used_; }

  private:
    struct Slot {
        uint32_t id = 0; // 0: free (no object is registered without an id)
        QVIdObjects objects;
    };
    // Consecutive ids (as a load registers them) spread over the table.
    size_t Home(uint32_t id) const {
        return static_cast<size_t>((uint64_t(id) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        const size_t size = old.empty() ? 64 : old.size() * 2;
        slots_.resize(size);
        shift_ = 64;
        for (size_t s = size; s > 1; s >>= 1)
            --shift_;
        used_ = 0;
        for (Slot& s : old)
            if (s.id != 0) Insert(s.id) = std::move(s.objects);
    }

    std::vector<Slot> slots_; // a power of two of them, at most three quarters used
    size_t used_ = 0;
    int shift_ = 64;
};
