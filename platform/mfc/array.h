// Arrays: the CArray template and the array classes built on it (CObArray, CPtrArray,
// CDWordArray, CWordArray, CByteArray, CUIntArray, CStringArray).
//
// An array keeps its elements in one block. When it must grow it allocates room for the new
// size plus the grow-by count given to SetSize (by default a eighth of the size, at least 4 and at
// most 1024 elements). New elements are value-initialised (0 for numbers and pointers). Indexes
// out of range are caught by ASSERT in a debug build; the caller must not use them.
#pragma once

#include <new>
#include <utility>

#include "platform/mfc/cstring.h"
#include "platform/mfc/diag.h"
#include "platform/mfc/object.h"

template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject {
  public:
    typedef TYPE BASE_TYPE;
    typedef ARG_TYPE BASE_ARG_TYPE;

    CArray() = default;
    ~CArray() override { Free(); }

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    int GetUpperBound() const { return m_nSize - 1; }
    BOOL IsEmpty() const { return m_nSize == 0; }

    // Sets the number of elements; nGrowBy >= 0 also sets how many extra slots each growth adds
    // (0: the default rule).
    void SetSize(int nNewSize, int nGrowBy = -1) {
        ASSERT(nNewSize >= 0);
        if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
        if (nNewSize <= 0) {
            Free();
            return;
        }
        if (nNewSize > m_nMaxSize) Grow(nNewSize);
        for (int i = m_nSize; i < nNewSize; ++i)
            new (m_pData + i) TYPE();
        for (int i = nNewSize; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        m_nSize = nNewSize;
    }
    void FreeExtra() {
        if (m_nSize == m_nMaxSize) return;
        if (m_nSize == 0) {
            Free();
            return;
        }
        Reallocate(m_nSize);
    }
    void RemoveAll() { SetSize(0); }

    TYPE GetAt(int nIndex) const {
        ASSERT(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    void SetAt(int nIndex, ARG_TYPE newElement) {
        ASSERT(nIndex >= 0 && nIndex < m_nSize);
        m_pData[nIndex] = newElement;
    }
    TYPE& ElementAt(int nIndex) {
        ASSERT(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    const TYPE& ElementAt(int nIndex) const {
        ASSERT(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }

    // Sets the element, first growing the array to hold it.
    void SetAtGrow(int nIndex, ARG_TYPE newElement) {
        ASSERT(nIndex >= 0);
        if (nIndex < 0) return;
        TYPE value(newElement); // the argument may live in this array
        if (nIndex >= m_nSize) SetSize(nIndex + 1);
        m_pData[nIndex] = std::move(value);
    }
    int Add(ARG_TYPE newElement) {
        const int nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }
    int Append(const CArray& src) {
        ASSERT(this != &src);
        const int nOldSize = m_nSize;
        if (this == &src) return nOldSize;
        SetSize(m_nSize + src.m_nSize);
        for (int i = 0; i < src.m_nSize; ++i)
            m_pData[nOldSize + i] = src.m_pData[i];
        return nOldSize;
    }
    void Copy(const CArray& src) {
        if (this == &src) return;
        SetSize(src.m_nSize);
        for (int i = 0; i < src.m_nSize; ++i)
            m_pData[i] = src.m_pData[i];
    }

    TYPE operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }

    // Inserts nCount copies of the element at nIndex (past the end: the array grows to hold
    // them there).
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1) {
        ASSERT(nIndex >= 0 && nCount > 0);
        if (nIndex < 0 || nCount <= 0) return;
        TYPE value(newElement);
        if (nIndex >= m_nSize) {
            SetSize(nIndex + nCount);
        } else {
            const int nOldSize = m_nSize;
            SetSize(m_nSize + nCount);
            for (int i = nOldSize - 1; i >= nIndex; --i)
                m_pData[i + nCount] = std::move(m_pData[i]);
        }
        for (int i = 0; i < nCount; ++i)
            m_pData[nIndex + i] = value;
    }
    void InsertAt(int nStartIndex, const CArray* pNewArray) {
        ASSERT(pNewArray != nullptr && pNewArray != this && nStartIndex >= 0);
        if (!pNewArray || pNewArray == this || nStartIndex < 0 || pNewArray->m_nSize == 0) return;
        InsertAt(nStartIndex, pNewArray->GetAt(0), pNewArray->m_nSize);
        for (int i = 1; i < pNewArray->m_nSize; ++i)
            m_pData[nStartIndex + i] = pNewArray->m_pData[i];
    }
    void RemoveAt(int nIndex, int nCount = 1) {
        ASSERT(nIndex >= 0 && nCount >= 0 && nIndex + nCount <= m_nSize);
        if (nIndex < 0 || nCount <= 0 || nIndex >= m_nSize) return;
        if (nCount > m_nSize - nIndex) nCount = m_nSize - nIndex;
        for (int i = nIndex + nCount; i < m_nSize; ++i)
            m_pData[i - nCount] = std::move(m_pData[i]);
        for (int i = m_nSize - nCount; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        m_nSize -= nCount;
    }

  protected:
    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;

  private:
    void Grow(int nNewSize) {
        int nGrowBy = m_nGrowBy;
        if (nGrowBy == 0) {
            nGrowBy = m_nSize / 8;
            nGrowBy = nGrowBy < 4 ? 4 : (nGrowBy > 1024 ? 1024 : nGrowBy);
        }
        // An array that has never allocated gets exactly what it asks for.
        int nNewMax = m_pData == nullptr ? nNewSize : m_nMaxSize + nGrowBy;
        if (nNewMax < nNewSize) nNewMax = nNewSize;
        Reallocate(nNewMax);
    }
    void Reallocate(int nNewMax) {
        TYPE* pNew = static_cast<TYPE*>(::operator new(sizeof(TYPE) * static_cast<size_t>(nNewMax),
                                                       std::align_val_t(alignof(TYPE))));
        for (int i = 0; i < m_nSize; ++i) {
            new (pNew + i) TYPE(std::move(m_pData[i]));
            m_pData[i].~TYPE();
        }
        Deallocate();
        m_pData = pNew;
        m_nMaxSize = nNewMax;
    }
    void Deallocate() {
        if (m_pData) ::operator delete(m_pData, std::align_val_t(alignof(TYPE)));
        m_pData = nullptr;
    }
    void Free() {
        for (int i = 0; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        Deallocate();
        m_nSize = 0;
        m_nMaxSize = 0;
    }
};

class SUITE_EXPORT CObArray : public CArray<CObject*, CObject*> {
    DECLARE_DYNCREATE(CObArray)
};

class SUITE_EXPORT CPtrArray : public CArray<void*, void*> {
    DECLARE_DYNCREATE(CPtrArray)
};

class SUITE_EXPORT CDWordArray : public CArray<DWORD, DWORD> {
    DECLARE_DYNCREATE(CDWordArray)
};

class SUITE_EXPORT CWordArray : public CArray<WORD, WORD> {
    DECLARE_DYNCREATE(CWordArray)
};

class SUITE_EXPORT CByteArray : public CArray<BYTE, BYTE> {
    DECLARE_DYNCREATE(CByteArray)
};

class SUITE_EXPORT CUIntArray : public CArray<UINT, UINT> {
    DECLARE_DYNCREATE(CUIntArray)
};

class SUITE_EXPORT CStringArray : public CArray<CString, LPCTSTR> {
    DECLARE_DYNCREATE(CStringArray)
};
