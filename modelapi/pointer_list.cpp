// The pointer list of the property-set library (see pointer_list.h).
#include "modelapi/pointer_list.h"

#include <new>

// Links nodes in both directions and keeps m_first, m_last and m_count in step. Both add methods
// fill in the new node's links first and then repair the neighbour, or the opposite end when the
// list was empty. Allocation failure returns null before anything is changed.
HNPOSITION CHNPointerList::AddHead(void* data) {
    auto* node = new (std::nothrow) CHNPointerNode{data, m_first, nullptr};
    if (!node) return nullptr;
    if (m_first)
        m_first->prev = node;
    else
        m_last = node;
    m_first = node;
    ++m_count;
    return node;
}

HNPOSITION CHNPointerList::AddTail(void* data) {
    auto* node = new (std::nothrow) CHNPointerNode{data, nullptr, m_last};
    if (!node) return nullptr;
    if (m_last)
        m_last->next = node;
    else
        m_first = node;
    m_last = node;
    ++m_count;
    return node;
}

void* CHNPointerList::GetNext(HNPOSITION& position) const {
    if (!position) return nullptr;
    void* data = position->data;
    position = position->next;
    return data;
}

void* CHNPointerList::GetPrev(HNPOSITION& position) const {
    if (!position) return nullptr;
    void* data = position->data;
    position = position->prev;
    return data;
}

// A missing neighbour means the node is an end, so m_first or m_last moves instead; removing a
// sole node nulls both. To remove during a walk, keep a copy of the position before GetNext
// advances it.
void CHNPointerList::RemoveAt(HNPOSITION& position) {
    if (!position) return;
    CHNPointerNode* node = position;
    if (node->prev)
        node->prev->next = node->next;
    else
        m_first = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        m_last = node->prev;
    delete node;
    --m_count;
    position = nullptr;
}

void CHNPointerList::RemoveAll() {
    CHNPointerNode* node = m_first;
    while (node) {
        // Read before the delete, because the link lives in the node being freed.
        CHNPointerNode* next = node->next;
        delete node;
        node = next;
    }
    m_first = m_last = nullptr;
    m_count = 0;
}
