// CHNPointerList: a doubly linked list of untyped pointers, the list class of the property-set
// library.
//
// A position is a node; a null position lies past either end. The list owns its nodes, never the
// data they point to. AddHead/AddTail/RemoveAt/RemoveAll and the position walks are O(1) per
// node; nothing is searched.
#pragma once

#include "platform/win/types.h"

struct CHNPointerNode {
    void* data;
    CHNPointerNode* next;
    CHNPointerNode* prev;
};
typedef CHNPointerNode* HNPOSITION;

class SUITE_EXPORT CHNPointerList {
  public:
    CHNPointerList() = default;
    ~CHNPointerList() { RemoveAll(); }
    CHNPointerList(const CHNPointerList&) = delete;
    CHNPointerList& operator=(const CHNPointerList&) = delete;

    // The new node, or null when no node can be allocated.
    HNPOSITION AddHead(void* data);
    HNPOSITION AddTail(void* data);
    HNPOSITION GetHeadPosition() const { return m_first; }
    HNPOSITION GetTailPosition() const { return m_last; }
    // The data at the position, which then steps on; null (and no step) for a null position.
    void* GetNext(HNPOSITION& position) const;
    void* GetPrev(HNPOSITION& position) const;
    // Unlinks and frees the node; a null position does nothing. The position becomes null.
    void RemoveAt(HNPOSITION& position);
    void RemoveAll();
    BOOL IsEmpty() const { return m_first == nullptr; }
    int GetCount() const { return m_count; }

  private:
    CHNPointerNode* m_first = nullptr;
    CHNPointerNode* m_last = nullptr;
    int m_count = 0;
};
