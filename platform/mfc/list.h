// Doubly linked lists: the CList template and the list classes built on it (CObList, CPtrList,
// CStringList). A POSITION is the address of a list node and stays valid until that node is
// removed; GetNext and GetPrev return the element at a position and move the position on (to
// nullptr past the ends).
#pragma once

#include <utility>

#include "platform/mfc/cstring.h"
#include "platform/mfc/diag.h"
#include "platform/mfc/object.h"
#include "platform/mfc/position.h"

// Keeps elements in individually allocated nodes joined both ways, with the list holding the two
// end nodes and a count. Each insertion passes through InsertBefore or InsertAfter to Link, and
// each removal ends in Unlink, so these two private methods alone keep the ends, the neighbours
// and the count in step. Positions are node addresses cast by ToPosition and ToNode, with no check
// that a position belongs to this list or is still alive. The three classes at the end fix the
// element type: two hold bare pointers, one holds strings.
template <class TYPE, class ARG_TYPE = const TYPE&> class CList : public CObject {
  protected:
    // Link fills this with a braced list, so the order of the members matters.
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

  public:
    typedef TYPE BASE_TYPE;
    typedef ARG_TYPE BASE_ARG_TYPE;

    // The block size of the original allocator; nodes are allocated one by one here.
    explicit CList(int nBlockSize = 10) { (void)nBlockSize; }
    // Frees the nodes; where the elements are pointers, the objects they point to are left to
    // their owner.
    ~CList() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // The list must not be empty: the ASSERT is the only check before the node is read.
    TYPE& GetHead() {
        ASSERT(m_pNodeHead != nullptr);
        return m_pNodeHead->data;
    }
    const TYPE& GetHead() const {
        ASSERT(m_pNodeHead != nullptr);
        return m_pNodeHead->data;
    }
    TYPE& GetTail() {
        ASSERT(m_pNodeTail != nullptr);
        return m_pNodeTail->data;
    }
    const TYPE& GetTail() const {
        ASSERT(m_pNodeTail != nullptr);
        return m_pNodeTail->data;
    }

    TYPE RemoveHead() {
        ASSERT(m_pNodeHead != nullptr);
        // The value is moved out first because Unlink deletes the node that holds it.
        TYPE value(std::move(m_pNodeHead->data));
        Unlink(m_pNodeHead);
        return value;
    }
    TYPE RemoveTail() {
        ASSERT(m_pNodeTail != nullptr);
        TYPE value(std::move(m_pNodeTail->data));
        Unlink(m_pNodeTail);
        return value;
    }

    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(nullptr, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(nullptr, newElement); }
    // Adds copies of another list's elements, keeping their order.
    void AddHead(const CList* pNewList) {
        ASSERT(pNewList != nullptr && pNewList != this);
        if (!pNewList || pNewList == this) return;
        // Walks backwards because each element goes in front of the last: adding [8, 9] to [1, 2]
        // gives [9, 1, 2], then [8, 9, 1, 2].
        for (CNode* n = pNewList->m_pNodeTail; n; n = n->pPrev)
            AddHead(n->data);
    }
    void AddTail(const CList* pNewList) {
        ASSERT(pNewList != nullptr && pNewList != this);
        // Adding a list to itself would never end, as each step puts in another node ahead of the
        // walk.
        if (!pNewList || pNewList == this) return;
        for (CNode* n = pNewList->m_pNodeHead; n; n = n->pNext)
            AddTail(n->data);
    }

    void RemoveAll() {
        // Unlink moves m_pNodeHead on each time, so the loop ends with both ends null and the
        // count 0.
        while (m_pNodeHead)
            Unlink(m_pNodeHead);
    }

    POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
    POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }
    // The position moves on before the element is returned, so a caller that kept the old position
    // may remove that element and continue the walk. The position passed in must not be null.
    TYPE& GetNext(POSITION& rPosition) {
        CNode* node = ToNode(rPosition);
        rPosition = ToPosition(node->pNext);
        return node->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const {
        CNode* node = ToNode(rPosition);
        rPosition = ToPosition(node->pNext);
        return node->data;
    }
    TYPE& GetPrev(POSITION& rPosition) {
        CNode* node = ToNode(rPosition);
        rPosition = ToPosition(node->pPrev);
        return node->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const {
        CNode* node = ToNode(rPosition);
        rPosition = ToPosition(node->pPrev);
        return node->data;
    }

    TYPE& GetAt(POSITION position) { return ToNode(position)->data; }
    const TYPE& GetAt(POSITION position) const { return ToNode(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { ToNode(pos)->data = newElement; }
    // The position is dead afterwards; fetch the next one first when removing during a walk.
    void RemoveAt(POSITION position) { Unlink(ToNode(position)); }

    // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
        CNode* next = position ? ToNode(position) : m_pNodeHead;
        // In an empty list both neighbours are null, and Link then makes the node head and tail at
        // once.
        CNode* prev = next ? next->pPrev : nullptr;
        return Link(prev, next, newElement);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
        CNode* prev = position ? ToNode(position) : m_pNodeTail;
        CNode* next = prev ? prev->pNext : nullptr;
        return Link(prev, next, newElement);
    }

    // The first element equal to searchValue after startAfter (from the head when null).
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
        // Starts behind startAfter, so passing back the last result finds the next match instead
        // of the same one.
        CNode* node = startAfter ? ToNode(startAfter)->pNext : m_pNodeHead;
        for (; node; node = node->pNext)
            if (CompareElements<TYPE, ARG_TYPE>(&node->data, &searchValue)) return ToPosition(node);
        return nullptr;
    }
    // The position of the nIndex-th element (from 0), or nullptr when there is none.
    POSITION FindIndex(int nIndex) const {
        if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
        CNode* node = m_pNodeHead;
        // Index 2 takes two steps from the head and lands on the third node.
        while (nIndex-- > 0)
            node = node->pNext;
        return ToPosition(node);
    }

  protected:
    // Both ends are null exactly when the count is 0.
    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    int m_nCount = 0;

  private:
    static POSITION ToPosition(CNode* node) { return reinterpret_cast<POSITION>(node); }
    static CNode* ToNode(POSITION position) {
        ASSERT(position != nullptr);
        return reinterpret_cast<CNode*>(position);
    }
    // prev and next must be adjacent, or null at an end of the list.
    POSITION Link(CNode* prev, CNode* next, ARG_TYPE newElement) {
        // The element is copied before any link changes, so a copy that throws leaves the list as
        // it was.
        CNode* node = new CNode{next, prev, TYPE(newElement)};
        (prev ? prev->pNext : m_pNodeHead) = node;
        (next ? next->pPrev : m_pNodeTail) = node;
        ++m_nCount;
        return ToPosition(node);
    }
    // A missing neighbour means the node was an end, so the head or tail is updated instead;
    // removing the sole node sets both to null.
    void Unlink(CNode* node) {
        (node->pPrev ? node->pPrev->pNext : m_pNodeHead) = node->pNext;
        (node->pNext ? node->pNext->pPrev : m_pNodeTail) = node->pPrev;
        --m_nCount;
        delete node;
    }
};

class SUITE_EXPORT CObList : public CList<CObject*, CObject*> {
    DECLARE_DYNCREATE(CObList)
  public:
    explicit CObList(int nBlockSize = 10) : CList(nBlockSize) {}
};

class SUITE_EXPORT CPtrList : public CList<void*, void*> {
    DECLARE_DYNCREATE(CPtrList)
  public:
    explicit CPtrList(int nBlockSize = 10) : CList(nBlockSize) {}
};

// Takes plain text pointers but stores a CString made from each, so the caller's buffer need not
// outlive the call.
class SUITE_EXPORT CStringList : public CList<CString, LPCTSTR> {
    DECLARE_DYNCREATE(CStringList)
  public:
    explicit CStringList(int nBlockSize = 10) : CList(nBlockSize) {}
};
