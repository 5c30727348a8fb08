#include "platform/mfc/collections.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

template <class ARRAY> std::vector<int> Ints(const ARRAY& a) {
    std::vector<int> v;
    for (int i = 0; i < a.GetSize(); ++i)
        v.push_back(static_cast<int>(a[i]));
    return v;
}

TEST(MfcArrays, GrowInsertRemove) {
    CDWordArray a;
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetUpperBound(), -1);
    a.SetSize(3, 10);
    EXPECT_EQ(Ints(a), (std::vector<int>{0, 0, 0})); // new elements are 0
    a[1] = 5;
    EXPECT_EQ(a.Add(7), 3);
    EXPECT_EQ(a.GetUpperBound(), 3);
    a.SetAtGrow(6, 9); // grows, filling with 0
    EXPECT_EQ(Ints(a), (std::vector<int>{0, 5, 0, 7, 0, 0, 9}));
    a.InsertAt(1, 4, 2);
    EXPECT_EQ(Ints(a), (std::vector<int>{0, 4, 4, 5, 0, 7, 0, 0, 9}));
    a.InsertAt(11, 8); // past the end
    EXPECT_EQ(a.GetSize(), 12);
    EXPECT_EQ(a[11], 8u);
    EXPECT_EQ(a[10], 0u);
    a.RemoveAt(0, 3);
    EXPECT_EQ(Ints(a), (std::vector<int>{5, 0, 7, 0, 0, 9, 0, 0, 8}));
    a.SetSize(2);
    EXPECT_EQ(Ints(a), (std::vector<int>{5, 0}));
    a.ElementAt(1) = 6;
    EXPECT_EQ(a.GetAt(1), 6u);
    a.FreeExtra();
    EXPECT_EQ(a.GetData()[0], 5u);

    CDWordArray b;
    b.Add(1);
    b.Add(2);
    EXPECT_EQ(a.Append(b), 2);
    EXPECT_EQ(Ints(a), (std::vector<int>{5, 6, 1, 2}));
    a.InsertAt(1, &b);
    EXPECT_EQ(Ints(a), (std::vector<int>{5, 1, 2, 6, 1, 2}));
    b.Copy(a);
    EXPECT_EQ(Ints(b), Ints(a));
    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0);
}

TEST(MfcArrays, ManyElementsKeepTheirValues) {
    CWordArray a;
    for (int i = 0; i < 5000; ++i)
        a.Add(static_cast<WORD>(i));
    for (int i = 0; i < 5000; i += 499)
        EXPECT_EQ(a[i], i);
    CByteArray bytes;
    bytes.SetSize(0, 1);
    for (int i = 0; i < 300; ++i)
        bytes.Add(static_cast<BYTE>(i));
    EXPECT_EQ(bytes[299], 43);
    CUIntArray u;
    u.SetAtGrow(2, 3u);
    EXPECT_EQ(u.GetSize(), 3);
}

TEST(MfcArrays, StringAndPointerArrays) {
    CStringArray s;
    s.Add("alpha");
    s.Add(CString("beta"));
    s.Add(s[0]); // an element of the array itself, across a growth
    for (int i = 0; i < 20; ++i)
        s.Add(s[0]);
    EXPECT_EQ(s.GetSize(), 23);
    EXPECT_EQ(s[22], "alpha");
    s.InsertAt(1, "between");
    s.SetAt(0, "first");
    EXPECT_EQ(s.GetAt(0), "first");
    EXPECT_EQ(s[1], "between");
    EXPECT_EQ(s[2], "beta");
    s.RemoveAt(1);
    EXPECT_EQ(s[1], "beta");
    s.ElementAt(1) += "!";
    EXPECT_EQ(s[1], "beta!");

    int x = 0, y = 0;
    CPtrArray p;
    p.Add(&x);
    p.Add(&y);
    EXPECT_EQ(p[1], &y);
    CObArray o;
    o.SetSize(2);
    EXPECT_EQ(o[0], nullptr);
}

template <class LIST> std::vector<std::string> Forward(const LIST& list) {
    std::vector<std::string> v;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        v.emplace_back(static_cast<LPCTSTR>(list.GetNext(pos)));
    return v;
}

template <class LIST> std::vector<std::string> Backward(const LIST& list) {
    std::vector<std::string> v;
    for (POSITION pos = list.GetTailPosition(); pos;)
        v.emplace_back(static_cast<LPCTSTR>(list.GetPrev(pos)));
    return v;
}

TEST(MfcLists, PositionsInsertionAndRemoval) {
    CStringList list;
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    const POSITION b = list.AddTail("b");
    list.AddHead("a");
    const POSITION d = list.AddTail("d");
    list.InsertBefore(d, "c");
    list.InsertAfter(d, "e");
    list.InsertBefore(nullptr, "head");
    list.InsertAfter(nullptr, "tail");
    EXPECT_EQ(Forward(list), (std::vector<std::string>{"head", "a", "b", "c", "d", "e", "tail"}));
    EXPECT_EQ(Backward(list), (std::vector<std::string>{"tail", "e", "d", "c", "b", "a", "head"}));
    EXPECT_EQ(list.GetCount(), 7);
    EXPECT_EQ(list.GetHead(), "head");
    EXPECT_EQ(list.GetTail(), "tail");

    EXPECT_EQ(list.Find("c"), list.FindIndex(3));
    EXPECT_EQ(list.Find("zz"), nullptr);
    EXPECT_EQ(list.FindIndex(7), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    EXPECT_EQ(list.GetAt(b), "b");
    list.SetAt(b, "B");
    list.RemoveAt(d);
    EXPECT_EQ(list.RemoveHead(), "head");
    EXPECT_EQ(list.RemoveTail(), "tail");
    EXPECT_EQ(Forward(list), (std::vector<std::string>{"a", "B", "c", "e"}));

    list.AddTail("a");
    const POSITION first = list.Find("a");
    EXPECT_EQ(first, list.GetHeadPosition());
    EXPECT_EQ(list.Find("a", first), list.GetTailPosition()); // search after a position

    CStringList other;
    other.AddTail("x");
    other.AddTail("y");
    list.AddHead(&other);
    list.AddTail(&other);
    EXPECT_EQ(Forward(list),
              (std::vector<std::string>{"x", "y", "a", "B", "c", "e", "a", "x", "y"}));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetTailPosition(), nullptr);
}

TEST(MfcLists, PointerListsCompareAddresses) {
    int values[3] = {};
    CPtrList list;
    for (int& v : values)
        list.AddTail(&v);
    EXPECT_EQ(list.Find(&values[1]), list.FindIndex(1));
    POSITION pos = list.GetHeadPosition();
    list.GetNext(pos);
    list.RemoveAt(list.GetHeadPosition());
    EXPECT_EQ(list.GetAt(pos), &values[1]); // other positions stay valid
    EXPECT_EQ(list.GetHead(), &values[1]);
}

// The order in which a map's iteration returns its keys.
template <class MAP> std::vector<std::string> KeysInOrder(const MAP& map) {
    std::vector<std::string> keys;
    CString key;
    typename MAP::BASE_VALUE value{};
    for (POSITION pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, value);
        keys.emplace_back(static_cast<LPCTSTR>(key));
    }
    return keys;
}

TEST(MfcMaps, StringHash) {
    CMapStringToPtr map;
    EXPECT_EQ(map.HashKey(""), 0u);
    EXPECT_EQ(map.HashKey("a"), 97u);
    EXPECT_EQ(map.HashKey("ab"), 97u * 33 + 98);
    EXPECT_EQ(map.HashKey("abc"), (97u * 33 + 98) * 33 + 99);
    // Characters above 0x7F count as negative (signed char): 0xE9 counts as -23.
    EXPECT_EQ(map.HashKey("\xe9"), static_cast<UINT>(-23));
    EXPECT_EQ(map.HashKey("a\xe9"), 97u * 33 - 23);
    EXPECT_EQ(HashKey<WORD>(0x1234), 0x123u);
    EXPECT_EQ(HashKey<void*>(reinterpret_cast<void*>(0x1230)), 0x123u);
}

TEST(MfcMaps, IterationWalksBucketsInOrderNewestFirst) {
    // With 17 buckets: "a" (97) -> 12, "b" (98) -> 13, "r" (114) -> 12, "c" (99) -> 14,
    // "ab" (3299) -> 1, "s" (115) -> 13.
    CMapStringToString map;
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    for (const char* key : {"a", "b", "r", "c", "ab", "s"})
        map.SetAt(key, CString(key) + "!");
    EXPECT_EQ(KeysInOrder(map), (std::vector<std::string>{"ab", "r", "a", "s", "b", "c"}));

    // Replacing a value keeps the place; removing and adding again moves the key to the front
    // of its bucket.
    map.SetAt("a", "again");
    EXPECT_EQ(KeysInOrder(map), (std::vector<std::string>{"ab", "r", "a", "s", "b", "c"}));
    EXPECT_TRUE(map.RemoveKey("a"));
    EXPECT_FALSE(map.RemoveKey("a"));
    map["a"] = "back";
    EXPECT_EQ(KeysInOrder(map), (std::vector<std::string>{"ab", "a", "r", "s", "b", "c"}));

    CString value;
    EXPECT_TRUE(map.Lookup("a", value));
    EXPECT_EQ(value, "back");
    EXPECT_FALSE(map.Lookup("A", value)); // keys compare case-sensitively
    LPCTSTR stored = nullptr;
    EXPECT_TRUE(map.LookupKey("ab", stored));
    EXPECT_STREQ(stored, "ab");
    EXPECT_EQ(map.GetCount(), 6);
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(MfcMaps, InitHashTableChangesTheBuckets) {
    CMapStringToPtr map;
    map.InitHashTable(7);
    EXPECT_EQ(map.GetHashTableSize(), 7u);
    // With 7 buckets: "a" (97) -> 6, "b" (98) -> 0, "h" (104) -> 6, "ab" (3299) -> 2.
    int x = 0;
    for (const char* key : {"a", "b", "h", "ab"})
        map[key] = &x;
    EXPECT_EQ(KeysInOrder(map), (std::vector<std::string>{"b", "ab", "h", "a"}));
    map.RemoveAll();
    EXPECT_EQ(map.GetHashTableSize(), 7u); // the size outlives RemoveAll
    void* p = nullptr;
    EXPECT_FALSE(map.Lookup("a", p));
}

TEST(MfcMaps, AccentedKeysHashAsSignedCharacters) {
    // "caf\xe9" hashes to 3666739 (bucket 9) with 0xE9 counted as -23; as 233 it would hash to
    // 3666995 (bucket 10), behind "_" (95, bucket 10) added after it. "z" (122) is bucket 3.
    CMapStringToOb map;
    for (const char* key : {"caf\xe9", "_", "z"})
        map[key] = nullptr;
    EXPECT_EQ(KeysInOrder(map), (std::vector<std::string>{"z", "caf\xe9", "_"}));
}

TEST(MfcMaps, WordAndPointerKeys) {
    CMapWordToPtr words;
    int x = 0;
    // Keys shifted right by 4 bits: 0x10 -> 1, 0x20 -> 2, 0x11 -> 1, 0x120 -> 18 % 17 = 1.
    for (WORD key : {0x10, 0x20, 0x11, 0x120})
        words[key] = &x;
    std::vector<int> order;
    WORD key = 0;
    void* value = nullptr;
    for (POSITION pos = words.GetStartPosition(); pos;) {
        words.GetNextAssoc(pos, key, value);
        order.push_back(key);
    }
    EXPECT_EQ(order, (std::vector<int>{0x120, 0x11, 0x10, 0x20}));

    CMapPtrToWord ptrs;
    ptrs[&x] = 7;
    WORD w = 0;
    EXPECT_TRUE(ptrs.Lookup(&x, w));
    EXPECT_EQ(w, 7);
    EXPECT_FALSE(ptrs.Lookup(&w, w));
    CMapPtrToPtr pp;
    pp.SetAt(&x, &w);
    EXPECT_TRUE(pp.RemoveKey(&x));
    EXPECT_TRUE(pp.IsEmpty());
    CMapWordToOb ob;
    ob.SetAt(3, nullptr);
    EXPECT_EQ(ob.GetCount(), 1);
}

// Look-ups and removals against a reference map, with keys that crowd buckets:
// runs of consecutive numbers (sixteen share a bucket), strides, pointers 16 apart, and texts.
// A key whose bucket forgets it (an add or a removal that loses its bit) shows up as a look-up
// that fails.
TEST(MfcMaps, LookUpsAgreeWithAReferenceThroughAddsAndRemoves) {
    std::vector<UINT_PTR> keys;
    for (UINT_PTR k = 1; k <= 600; ++k)
        keys.push_back(k);
    for (UINT_PTR k = 0; k < 300; ++k)
        keys.push_back(100000 + 21 * k);
    for (UINT_PTR k = 0; k < 300; ++k)
        keys.push_back(0x7f0000001000 + 16 * k);
    for (UINT buckets : {17u, 31u, 1201u}) {
        CMapPtrToPtr map;
        map.InitHashTable(buckets);
        std::map<UINT_PTR, UINT_PTR> reference;
        const auto agree = [&](const char* step) {
            SCOPED_TRACE(std::string(step) + ", buckets " + std::to_string(buckets));
            ASSERT_EQ(map.GetCount(), static_cast<int>(reference.size()));
            for (UINT_PTR k : keys) {
                void* value = nullptr;
                const auto found = reference.find(k);
                ASSERT_EQ(map.Lookup(reinterpret_cast<void*>(k), value) != FALSE,
                          found != reference.end())
                    << k;
                if (found != reference.end()) {
                    EXPECT_EQ(reinterpret_cast<UINT_PTR>(value), found->second);
                }
            }
        };
        for (size_t i = 0; i < keys.size(); i += 2) { // every other key
            map.SetAt(reinterpret_cast<void*>(keys[i]), reinterpret_cast<void*>(i));
            reference[keys[i]] = i;
        }
        agree("added");
        for (size_t i = 0; i < keys.size(); i += 3) // removes some, misses others
            EXPECT_EQ(map.RemoveKey(reinterpret_cast<void*>(keys[i])) != FALSE,
                      reference.erase(keys[i]) == 1);
        agree("removed");
        for (size_t i = 1; i < keys.size(); i += 4) {
            map.SetAt(reinterpret_cast<void*>(keys[i]), reinterpret_cast<void*>(i + 1));
            reference[keys[i]] = i + 1;
        }
        agree("added again");
    }

    CMapStringToString texts;
    texts.InitHashTable(13);
    std::map<std::string, std::string> reference;
    for (int i = 0; i < 400; ++i) {
        const std::string key = "k" + std::to_string(i * 7);
        texts.SetAt(key.c_str(), key.c_str());
        reference[key] = key;
    }
    for (int i = 0; i < 400; i += 3) {
        const std::string key = "k" + std::to_string(i * 7);
        EXPECT_TRUE(texts.RemoveKey(key.c_str()));
        reference.erase(key);
    }
    for (int i = 0; i < 2800; ++i) {
        const std::string key = "k" + std::to_string(i);
        CString value;
        EXPECT_EQ(texts.Lookup(key.c_str(), value) != FALSE, reference.count(key) == 1) << key;
    }
}

struct Item : CObject {
    explicit Item(int n) : n(n) {}
    int n;
};

TEST(MfcTemplates, TypedPointerCollections) {
    Item one(1), two(2);
    CTypedPtrArray<CObArray, Item*> array;
    array.Add(&one);
    array.Add(&two);
    EXPECT_EQ(array[1]->n, 2);
    array[0] = &two;
    EXPECT_EQ(array.GetAt(0), &two);

    CTypedPtrList<CPtrList, Item*> list;
    list.AddTail(&one);
    list.AddHead(&two);
    POSITION pos = list.GetHeadPosition();
    EXPECT_EQ(list.GetNext(pos)->n, 2);
    EXPECT_EQ(list.GetNext(pos)->n, 1);
    EXPECT_EQ(list.Find(&one), list.GetTailPosition());
    EXPECT_EQ(list.RemoveHead(), &two);

    CTypedPtrMap<CMapStringToPtr, CString, Item*> map;
    map.SetAt("one", &one);
    map["two"] = &two;
    Item* found = nullptr;
    EXPECT_TRUE(map.Lookup("two", found));
    EXPECT_EQ(found, &two);
    CString key;
    pos = map.GetStartPosition();
    map.GetNextAssoc(pos, key, found);
    EXPECT_TRUE(key == "one" || key == "two");
}

TEST(MfcTemplates, ValueTemplates) {
    CArray<CString, const CString&> strings;
    strings.Add(CString("x"));
    strings.InsertAt(0, CString("w"), 2);
    EXPECT_EQ(strings.GetSize(), 3);
    EXPECT_EQ(strings[2], "x");

    CList<int, int> ints;
    ints.AddTail(1);
    ints.AddTail(2);
    EXPECT_EQ(ints.Find(2), ints.GetTailPosition());

    CMap<int, int, CString, const CString&> map;
    map.SetAt(16, CString("sixteen"));
    map[33] = "thirty-three";
    CString value;
    EXPECT_TRUE(map.Lookup(33, value));
    EXPECT_EQ(value, "thirty-three");
    // 16 >> 4 = 1 and 33 >> 4 = 2: bucket order.
    int key = 0;
    POSITION pos = map.GetStartPosition();
    map.GetNextAssoc(pos, key, value);
    EXPECT_EQ(key, 16);

    CMap<CString, const CString&, int, int> byName;
    byName[CString("b")] = 2;
    byName[CString("a")] = 1;
    int n = 0;
    EXPECT_TRUE(byName.Lookup(CString("a"), n));
    EXPECT_EQ(n, 1);
    CString first;
    pos = byName.GetStartPosition();
    byName.GetNextAssoc(pos, first, n);
    EXPECT_EQ(first, "a"); // hashed as text: "a" is bucket 12, "b" bucket 13
}

TEST(MfcTemplates, CollectionsAreDynamicClasses) {
    CObject* made = RUNTIME_CLASS(CMapStringToString)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CMapStringToString)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CMapStringToPtr)));
    delete made;
    CStringList list;
    EXPECT_STREQ(list.GetRuntimeClass()->m_lpszClassName, "CStringList");
}

} // namespace
