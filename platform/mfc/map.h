// Maps (hash tables): the CMap template and the map classes built on it (CMapStringToPtr,
// CMapStringToOb, CMapStringToString, CMapPtrToPtr, CMapPtrToWord, CMapWordToPtr, CMapWordToOb).
//
// A map has a hash table of a fixed number of buckets (17 unless InitHashTable sets another
// size before the first element goes in); an element lives in bucket HashKey(key) % size.
// HashKey of a text is computed over its characters as hash = (hash << 5) + hash + c from 0,
// each character taken as a signed char (as char was signed on the original compiler, so
// letters above 0x7F add negative values); HashKey of a number or pointer is its value shifted
// right by 4 bits.
//
// Iteration (GetStartPosition, GetNextAssoc) walks the buckets from the first to the last and
// each bucket from its most recently added element to its oldest. Replacing the value of an
// existing key keeps the element's place; removing and adding a key again moves it to the front
// of its bucket.
//
// Beside its first element each bucket keeps a mask of 64 bits, one set for each element's key
// (MaskBit), so that a look-up of a key that is not there usually ends at the bucket without
// walking its elements. That matters for numbers as keys: the shift puts sixteen consecutive
// numbers in one bucket, and in a large map the elements of a bucket, added at different times,
// lie far apart in memory (a walk of sixteen is sixteen waits on memory). A look-up costs the
// bucket and, when the key's bit is set, the walk; adding sets a bit, removing recomputes its
// bucket's mask from the elements left.
#pragma once

#include <stdint.h>

#include <type_traits>

#include "platform/mfc/cstring.h"
#include "platform/mfc/diag.h"
#include "platform/mfc/object.h"
#include "platform/mfc/position.h"

template <class ARG_KEY> inline UINT HashKey(ARG_KEY key) {
    return static_cast<UINT>((UINT_PTR)key >> 4);
}

inline UINT HashText(LPCTSTR key) {
    UINT nHash = 0;
    if (key)
        for (; *key; ++key)
            nHash = (nHash << 5) + nHash +
                    static_cast<UINT>(static_cast<int>(static_cast<signed char>(*key)));
    return nHash;
}

template <> inline UINT HashKey<LPCTSTR>(LPCTSTR key) {
    return HashText(key);
}
template <> inline UINT HashKey<LPTSTR>(LPTSTR key) {
    return HashText(key);
}
template <> inline UINT HashKey<const CString&>(const CString& key) {
    return HashText(key);
}
template <> inline UINT HashKey<CString&>(CString& key) {
    return HashText(key);
}
template <> inline UINT HashKey<CString>(CString key) {
    return HashText(key);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> class CMap : public CObject {
  protected:
    struct CAssoc {
        CAssoc* pNext;
        UINT nHashValue; // the key's full hash
        KEY key;
        VALUE value;
    };
    // A bucket: its most recently added element, and the bits of its elements' keys.
    struct CBucket {
        CAssoc* pFirst;
        uint64_t nKeyBits;
    };

  public:
    typedef KEY BASE_KEY;
    typedef ARG_KEY BASE_ARG_KEY;
    typedef VALUE BASE_VALUE;
    typedef ARG_VALUE BASE_ARG_VALUE;

    // The block size of the original allocator; elements are allocated one by one here.
    explicit CMap(int nBlockSize = 10) { (void)nBlockSize; }
    ~CMap() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
        const CAssoc* assoc = Find(key);
        if (!assoc) return FALSE;
        rValue = assoc->value;
        return TRUE;
    }
    // The value of the key, added (value-initialised) when the key is new.
    VALUE& operator[](ARG_KEY key) {
        if (CAssoc* assoc = Find(key)) return assoc->value;
        if (!m_pHashTable) AllocateTable();
        const UINT nHash = HashKey<ARG_KEY>(key);
        CBucket& bucket = m_pHashTable[nHash % m_nHashTableSize];
        bucket.pFirst = new CAssoc{bucket.pFirst, nHash, KEY(key), VALUE()};
        bucket.nKeyBits |= KeyBit(bucket.pFirst);
        ++m_nCount;
        return bucket.pFirst->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key) {
        if (!m_pHashTable) return FALSE;
        const UINT nHash = HashKey<ARG_KEY>(key);
        CBucket& bucket = m_pHashTable[nHash % m_nHashTableSize];
        if (!(bucket.nKeyBits & MaskBit(key, nHash))) return FALSE;
        for (CAssoc** link = &bucket.pFirst; *link; link = &(*link)->pNext) {
            if ((*link)->nHashValue == nHash && CompareElements(&(*link)->key, &key)) {
                CAssoc* assoc = *link;
                *link = assoc->pNext;
                delete assoc;
                --m_nCount;
                bucket.nKeyBits = 0;
                for (const CAssoc* left = bucket.pFirst; left; left = left->pNext)
                    bucket.nKeyBits |= KeyBit(left);
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll() {
        if (m_pHashTable) {
            for (UINT i = 0; i < m_nHashTableSize; ++i) {
                for (CAssoc* assoc = m_pHashTable[i].pFirst; assoc;) {
                    CAssoc* next = assoc->pNext;
                    delete assoc;
                    assoc = next;
                }
            }
            delete[] m_pHashTable;
        }
        m_pHashTable = nullptr;
        m_nCount = 0;
    }

    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
        ASSERT(m_pHashTable != nullptr && rNextPosition != nullptr);
        CAssoc* assoc = reinterpret_cast<CAssoc*>(rNextPosition);
        if (rNextPosition == BEFORE_START_POSITION) assoc = FirstFrom(0);
        rKey = assoc->key;
        rValue = assoc->value;
        CAssoc* next = assoc->pNext;
        if (!next) next = FirstFrom(assoc->nHashValue % m_nHashTableSize + 1);
        rNextPosition = reinterpret_cast<POSITION>(next);
    }

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Sets the number of buckets (best a prime somewhat above the expected element count). Meant
    // for an empty map; elements already in are moved to their new buckets.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
        ASSERT(m_nCount == 0 && hashSize > 0);
        if (hashSize == 0) return;
        CBucket* oldTable = m_pHashTable;
        const UINT oldSize = m_nHashTableSize;
        m_pHashTable = nullptr;
        m_nHashTableSize = hashSize;
        if (bAllocNow || oldTable) AllocateTable();
        if (!oldTable) return;
        for (UINT i = oldSize; i-- > 0;) {
            for (CAssoc* assoc = oldTable[i].pFirst; assoc;) {
                CAssoc* next = assoc->pNext;
                CBucket& bucket = m_pHashTable[assoc->nHashValue % m_nHashTableSize];
                assoc->pNext = bucket.pFirst;
                bucket.pFirst = assoc;
                bucket.nKeyBits |= KeyBit(assoc);
                assoc = next;
            }
        }
        delete[] oldTable;
    }

  protected:
    CBucket* m_pHashTable = nullptr;
    UINT m_nHashTableSize = 17;
    int m_nCount = 0;

    // For the maps keyed by text: the stored copy of a key.
    BOOL LookupStoredKey(ARG_KEY key, LPCTSTR& rKey) const {
        const CAssoc* assoc = Find(key);
        if (!assoc) return FALSE;
        rKey = assoc->key;
        return TRUE;
    }

    CAssoc* Find(ARG_KEY key) const {
        if (!m_pHashTable) return nullptr;
        const UINT nHash = HashKey<ARG_KEY>(key);
        const CBucket& bucket = m_pHashTable[nHash % m_nHashTableSize];
        if (!(bucket.nKeyBits & MaskBit(key, nHash))) return nullptr;
        for (CAssoc* assoc = bucket.pFirst; assoc; assoc = assoc->pNext)
            if (assoc->nHashValue == nHash && CompareElements(&assoc->key, &key)) return assoc;
        return nullptr;
    }

  private:
    // The key's bit in its bucket's mask. A number or pointer takes its own low bits mixed with
    // the next ones: the numbers that share a bucket differ in their lowest four bits (the ones
    // the shift drops), the pointers that share one (multiples of 16) in the bits above. Any
    // other key (a text among them, compared by its characters) takes bits of its hash.
    using CBareKey = std::remove_cv_t<std::remove_reference_t<ARG_KEY>>;
    using CPointee = std::remove_cv_t<std::remove_pointer_t<CBareKey>>;
    static constexpr bool kNumberKey =
        std::is_integral_v<CBareKey> ||
        (std::is_pointer_v<CBareKey> && !std::is_same_v<CPointee, char> &&
         !std::is_same_v<CPointee, wchar_t>);
    static uint64_t HashBit(UINT nHash) {
        return uint64_t{1} << ((nHash ^ (nHash >> 6) ^ (nHash >> 12)) & 63);
    }
    static uint64_t MaskBit(ARG_KEY key, UINT nHash) {
        if constexpr (kNumberKey) {
            const UINT_PTR k = (UINT_PTR)key;
            return uint64_t{1} << ((k ^ (k >> 4)) & 63);
        } else {
            (void)key;
            return HashBit(nHash);
        }
    }
    static uint64_t KeyBit(const CAssoc* assoc) {
        if constexpr (kNumberKey)
            return MaskBit(assoc->key, assoc->nHashValue);
        else
            return HashBit(assoc->nHashValue);
    }
    void AllocateTable() { m_pHashTable = new CBucket[m_nHashTableSize](); }
    CAssoc* FirstFrom(UINT bucket) const {
        for (; bucket < m_nHashTableSize; ++bucket)
            if (m_pHashTable[bucket].pFirst) return m_pHashTable[bucket].pFirst;
        return nullptr;
    }
};

// The maps keyed by text also give the stored copy of a key (LookupKey).
class SUITE_EXPORT CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
    DECLARE_DYNCREATE(CMapStringToPtr)
  public:
    explicit CMapStringToPtr(int nBlockSize = 10) : CMap(nBlockSize) {}
    BOOL LookupKey(LPCTSTR key, LPCTSTR& rKey) const { return LookupStoredKey(key, rKey); }
    UINT HashKey(LPCTSTR key) const { return HashText(key); }
};

class SUITE_EXPORT CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*> {
    DECLARE_DYNCREATE(CMapStringToOb)
  public:
    explicit CMapStringToOb(int nBlockSize = 10) : CMap(nBlockSize) {}
    BOOL LookupKey(LPCTSTR key, LPCTSTR& rKey) const { return LookupStoredKey(key, rKey); }
    UINT HashKey(LPCTSTR key) const { return HashText(key); }
};

class SUITE_EXPORT CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
    DECLARE_DYNCREATE(CMapStringToString)
  public:
    explicit CMapStringToString(int nBlockSize = 10) : CMap(nBlockSize) {}
    BOOL LookupKey(LPCTSTR key, LPCTSTR& rKey) const { return LookupStoredKey(key, rKey); }
    UINT HashKey(LPCTSTR key) const { return HashText(key); }
};

class SUITE_EXPORT CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
    DECLARE_DYNCREATE(CMapPtrToPtr)
  public:
    explicit CMapPtrToPtr(int nBlockSize = 10) : CMap(nBlockSize) {}
    UINT HashKey(void* key) const { return ::HashKey<void*>(key); }
};

class SUITE_EXPORT CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
    DECLARE_DYNCREATE(CMapPtrToWord)
  public:
    explicit CMapPtrToWord(int nBlockSize = 10) : CMap(nBlockSize) {}
    UINT HashKey(void* key) const { return ::HashKey<void*>(key); }
};

class SUITE_EXPORT CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
    DECLARE_DYNCREATE(CMapWordToPtr)
  public:
    explicit CMapWordToPtr(int nBlockSize = 10) : CMap(nBlockSize) {}
    UINT HashKey(WORD key) const { return ::HashKey<WORD>(key); }
};

class SUITE_EXPORT CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
    DECLARE_DYNCREATE(CMapWordToOb)
  public:
    explicit CMapWordToOb(int nBlockSize = 10) : CMap(nBlockSize) {}
    UINT HashKey(WORD key) const { return ::HashKey<WORD>(key); }
};
