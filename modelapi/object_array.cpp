// The stable-index object array (see object_array.h).
#include "modelapi/object_array.h"

#include <cstring>
#include <new>

#include "modelapi/model_item.h"

// Keeps a slot array in which an index stays valid for as long as its object is stored. Remove
// only nulls the slot and lowers m_live, while m_size counts empty slots too and is the bound for
// lookups. Add reuses a hole before it falls back to Append, which calls Grow when size meets
// capacity.
CHNObjectArray::~CHNObjectArray() {
    delete[] m_items;
}

void CHNObjectArray::Reset() {
    m_items = nullptr;
    m_size = m_capacity = m_live = 0;
}

BOOL CHNObjectArray::Grow() {
    // Integer division: capacities up to 109 grow by 10, 110 grows by 11 and 250 by 25.
    const int step = m_capacity / 10 <= 10 ? 10 : m_capacity / 10;
    auto* items = new (std::nothrow) CHNModelItem*[static_cast<size_t>(m_capacity + step)];
    if (!items) return FALSE;
    if (m_size) std::memcpy(items, m_items, sizeof(CHNModelItem*) * static_cast<size_t>(m_size));
    delete[] m_items;
    m_items = items;
    m_capacity += step;
    return TRUE;
}

int CHNObjectArray::Append(CHNModelItem* object) {
    if (m_size == m_capacity && !Grow()) return -1;
    m_items[m_size] = object;
    if (object) ++m_live;
    return m_size++;
}

int CHNObjectArray::Add(CHNModelItem* object) {
    for (int i = 0; i < m_size; ++i) {
        if (!m_items[i]) {
            m_items[i] = object;
            // Adding null takes the first empty slot's index but leaves it empty and uncounted.
            if (object) ++m_live;
            return i;
        }
    }
    return Append(object);
}

CHNModelItem** CHNObjectArray::GetAt(int index) const {
    if (index < 0 || index >= m_size) return nullptr;
    return &m_items[index];
}

CHNModelItem* CHNObjectArray::Item(int index) const {
    CHNModelItem** slot = GetAt(index);
    return slot ? *slot : nullptr;
}

int CHNObjectArray::Find(const CHNModelItem* object) const {
    if (!object) return -1;
    for (int i = 0; i < m_size; ++i)
        if (m_items[i] == object) return i;
    return -1;
}

CHNModelItem* CHNObjectArray::Remove(CHNModelItem* object) {
    const int i = Find(object);
    if (i < 0) return nullptr;
    m_items[i] = nullptr;
    --m_live;
    return object;
}

void CHNObjectArray::Delete(CHNModelItem* object) {
    delete Remove(object);
}

void CHNObjectArray::DeleteAll() {
    for (int i = 0; i < m_size; ++i)
        delete m_items[i];
    // Needed after the deletes, since the slots still hold the dead pointers.
    RemoveAll();
}

void CHNObjectArray::RemoveAll() {
    delete[] m_items;
    Reset();
}
