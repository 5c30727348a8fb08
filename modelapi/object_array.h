// CHNObjectArray: a growable array of pointers to model items (objects with a virtual
// destructor) whose indexes stay stable: removing an object empties its slot (null) and keeps
// the size; Add refills the first empty slot. The array owns its objects only in Delete and
// DeleteAll; its destructor frees the pointer storage alone.
//
// Growth adds a tenth of the capacity, at least 10. Add and Find walk the slots (linear); GetAt
// and Append are O(1) (Append amortised).
#pragma once

#include "platform/win/types.h"

class CHNModelItem;

class SUITE_EXPORT CHNObjectArray {
  public:
    CHNObjectArray() = default;
    ~CHNObjectArray();
    CHNObjectArray(const CHNObjectArray&) = delete;
    CHNObjectArray& operator=(const CHNObjectArray&) = delete;

    // All four fields 0, forgetting (not freeing) any storage.
    void Reset();
    // Into the first empty slot, else appended; the slot index, -1 when memory runs out.
    int Add(CHNModelItem* object);
    // Grows first when full; the new slot's index, -1 when memory runs out.
    int Append(CHNModelItem* object);
    // Raises the capacity by a tenth, or by 10 when that is 10 or less; FALSE when memory runs
    // out (the array is then unchanged).
    BOOL Grow();
    // The address of the slot; null for an index outside 0 .. size - 1.
    CHNModelItem** GetAt(int index) const;
    // The object in the slot; null for an empty slot and an index outside the array.
    CHNModelItem* Item(int index) const;
    int GetSize() const { return m_size; }
    int GetCapacity() const { return m_capacity; }
    int GetLiveCount() const { return m_live; }
    int Find(const CHNModelItem* object) const;
    // Empties the object's slot without deleting it; the object, or null when absent.
    CHNModelItem* Remove(CHNModelItem* object);
    // Empties the slot and deletes the object.
    void Delete(CHNModelItem* object);
    // Deletes every object, then frees the storage.
    void DeleteAll();
    // Frees the storage; size, capacity and live count become 0.
    void RemoveAll();

  private:
    CHNModelItem** m_items = nullptr;
    int m_size = 0;
    int m_capacity = 0;
    int m_live = 0;
};
