/*
 * Checks the CString class and the helpers AfxFormatString1, AfxFormatString2 and
 * AfxExtractSubString against literal expected results. The tests share no strings, but inside a
 * test the steps often build on one string, so their order matters. Table-driven tests run one
 * loop body over rows of input and expected output. The last three tests look below the text: they
 * compare buffer addresses to see whether two strings share characters, then change one and check
 * the other. Tests that load strings need the resources behind the ids in test_ids.h to be present
 * in the test program.
 */
#include "platform/mfc/cstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "test_ids.h"

namespace {

// Passes the length explicitly, so text after an embedded zero byte is part of the comparison;
// building from the pointer alone would stop at the first zero.
std::string S(const CString& s) {
    return std::string(static_cast<LPCTSTR>(s), static_cast<size_t>(s.GetLength()));
}

TEST(CString, ConstructionAndAssignment) {
    EXPECT_EQ(S(CString()), "");
    EXPECT_STREQ(static_cast<LPCTSTR>(CString()), ""); // never a null pointer
    EXPECT_EQ(S(CString("abc")), "abc");
    EXPECT_EQ(S(CString(static_cast<LPCTSTR>(nullptr))), "");
    EXPECT_EQ(S(CString('x', 3)), "xxx");
    EXPECT_EQ(S(CString('x', 0)), "");
    EXPECT_EQ(S(CString("abcdef", 3)), "abc");
    EXPECT_EQ(S(CString("a\0b", 3)), std::string("a\0b", 3)); // a count keeps zero bytes
    // Each UTF-16 unit becomes one byte: U+00E9 gives 0xE9 and U+20AC gives 0x80, so the result
    // has three characters.
    EXPECT_EQ(S(CString(u"\u00e9t\u20ac")), "\xe9t\x80");     // wide text in code page 1252
    // MAKEINTRESOURCE packs a small number into a pointer, so the constructor has to recognise it
    // as a string id and load the text instead of reading memory at that address. An id without a
    // string gives an empty text.
    EXPECT_EQ(S(CString(MAKEINTRESOURCE(IDS_GREETING))), "Hello from the program");
    EXPECT_EQ(S(CString(MAKEINTRESOURCE(IDS_NOWHERE))), "");

    CString a("first");
    CString b(a);
    b.SetAt(0, 'F');
    EXPECT_EQ(S(a), "first"); // copies are independent
    EXPECT_EQ(S(b), "First");
    a = b;
    const CString& same = a;
    a = same; // self-assignment keeps the text
    EXPECT_EQ(S(a), "First");
    // The source "rst" lies inside the buffer being replaced, so the assignment must not free or
    // overwrite the old characters before it has copied them.
    a = static_cast<LPCTSTR>(a) + 2; // from its own buffer
    EXPECT_EQ(S(a), "rst");
    a = 'z';
    EXPECT_EQ(S(a), "z");
    CString moved(std::move(a));
    EXPECT_EQ(S(moved), "z");
    moved.Empty();
    EXPECT_TRUE(moved.IsEmpty());
}

TEST(CString, ElementsAndConcatenation) {
    CString s("abc");
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s.GetAt(1), 'b');
    EXPECT_EQ(s[2], 'c');
    s.SetAt(1, 'B');
    EXPECT_EQ(S(s), "aBc");

    s += "de";
    s += 'f';
    s += CString("g");
    // A null pointer counts as empty text here, so the append changes nothing.
    s += static_cast<LPCTSTR>(nullptr);
    EXPECT_EQ(S(s), "aBcdefg");
    // The length doubles from 7 to 14. If the buffer has to grow, the source characters move or go
    // away with it, so they must still be readable when they are copied.
    s += s; // appending itself
    EXPECT_EQ(S(s), "aBcdefgaBcdefg");

    const CString x("x");
    EXPECT_EQ(S(x + "y"), "xy");
    EXPECT_EQ(S("y" + x), "yx");
    EXPECT_EQ(S(x + 'z'), "xz");
    EXPECT_EQ(S('z' + x), "zx");
    EXPECT_EQ(S(x + x), "xx");
}

TEST(CString, ComparisonsCompareBytesAndFoldCodePage1252) {
    struct Case {
        const char* a;
        const char* b;
        // The exact result, not just its sign: Compare must return -1, 0 or 1, and a byte
        // difference would fail.
        int compare;
        int noCase;
    };
    // Bytes compare as unsigned values. 0xE9 is 233 and 'z' is 122, so e acute comes later; as a
    // signed char it would be -23 and come first.
    const Case cases[] = {
        {"abc", "abc", 0, 0},
        {"abc", "abd", -1, -1},
        {"abc", "ab", 1, 1},
        {"", "a", -1, -1},
        {"ABC", "abc", -1, 0},
        {"Zebra", "apple", -1, 1},         // bytes: 'Z' < 'a'; without case: z > a
        {"\xc9T\xc9", "\xe9t\xe9", -1, 0}, // upper and lower e acute
        {"\x8a", "\x9a", -1, 0},           // upper and lower s caron
        {"\x9f", "\xff", -1, 0},           // upper and lower y diaeresis
        {"\xe9", "z", 1, 1},               // e acute sorts after the ASCII letters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const CString s(c.a);
        EXPECT_EQ(s.Compare(c.b), c.compare);
        EXPECT_EQ(s.CompareNoCase(c.b), c.noCase);
        // Collate is held to the same column as Compare, so no language-specific sort order may
        // enter here.
        EXPECT_EQ(s.Collate(c.b), c.compare);
        EXPECT_EQ(s.CollateNoCase(c.b), c.noCase);
        EXPECT_EQ(s == c.b, c.compare == 0);
        EXPECT_EQ(s != CString(c.b), c.compare != 0);
        EXPECT_EQ(s < c.b, c.compare < 0);
        // The literal is on the left, so this asks whether s is greater than c.b, hence the test
        // for a positive compare value.
        EXPECT_EQ(c.b<s, c.compare> 0);
        EXPECT_EQ(s >= CString(c.b), c.compare >= 0);
        EXPECT_EQ(s <= c.b, c.compare <= 0);
    }
}

TEST(CString, ExtractionClampsOutOfRange) {
    const CString s("abcdef");
    struct Case {
        CString got;
        const char* expected;
    };
    // A negative start moves to 0 without shortening the count: Mid(-2, 3) gives "abc", not "a".
    // The Span arguments are sets of characters, not sequences: SpanIncluding("cba") accepts a, b
    // and c in any order and stops at 'd'.
    const Case cases[] = {
        {s.Mid(2), "cdef"},
        {s.Mid(2, 3), "cde"},
        {s.Mid(4, 10), "ef"},
        {s.Mid(7), ""},
        {s.Mid(-2, 3), "abc"},
        {s.Mid(1, -1), ""},
        {s.Left(2), "ab"},
        {s.Left(10), "abcdef"},
        {s.Left(-1), ""},
        {s.Right(2), "ef"},
        {s.Right(10), "abcdef"},
        {s.Right(0), ""},
        {s.SpanIncluding("cba"), "abc"},
        {s.SpanIncluding("x"), ""},
        {s.SpanExcluding("dx"), "abc"},
        {s.SpanExcluding("xyz"), "abcdef"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(c.got), c.expected);
}

TEST(CString, CaseMappingAndReverse) {
    CString s("Caf\xe9 \x9a\xff \x8a ok");
    s.MakeUpper();
    EXPECT_EQ(S(s), "CAF\xc9 \x8a\x9f \x8a OK");
    // Lowering is not the way back to the original text: the 0x8A that was upper case from the
    // start now becomes 0x9A as well.
    s.MakeLower();
    EXPECT_EQ(S(s), "caf\xe9 \x9a\xff \x9a ok");
    s.MakeReverse();
    // The literal is split because a hex escape takes every hex digit that follows: in one piece,
    // f, a and c would be read as part of \xe9.
    EXPECT_EQ(S(s), "ko \x9a \xff\x9a \xe9"
                    "fac");
}

TEST(CString, Trimming) {
    struct Case {
        const char* text;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*trim)(CString&);
        const char* expected;
    };
    // A string argument is a set of characters to strip: TrimLeft("=-") removes '-', '=' and '-'
    // and stops at 'a'. An empty set strips nothing.
    const Case cases[] = {
        {" \t\r\n\v\fab c \t\r\n", [](CString& s) { s.TrimLeft(); }, "ab c \t\r\n"},
        {" \t\r\n\v\fab c \t\r\n", [](CString& s) { s.TrimRight(); }, " \t\r\n\v\fab c"},
        {"\xa0x\xa0", [](CString& s) { s.TrimLeft(); }, "\xa0x\xa0"}, // no-break space stays
        {"   ", [](CString& s) { s.TrimLeft(); }, ""},
        {"   ", [](CString& s) { s.TrimRight(); }, ""},
        {"xxaxx", [](CString& s) { s.TrimLeft('x'); }, "axx"},
        {"xxaxx", [](CString& s) { s.TrimRight('x'); }, "xxa"},
        {"-=-a=-", [](CString& s) { s.TrimLeft("=-"); }, "a=-"},
        {"-=-a=-", [](CString& s) { s.TrimRight("=-"); }, "-=-a"},
        {"abc", [](CString& s) { s.TrimRight(""); }, "abc"},
    };
    for (const Case& c : cases) {
        CString s(c.text);
        c.trim(s);
        EXPECT_EQ(S(s), c.expected) << c.text;
    }
}

TEST(CString, Finding) {
    const CString s("one two one");
    EXPECT_EQ(s.Find('o'), 0);
    EXPECT_EQ(s.Find('o', 1), 6);
    // The text has 11 characters, so a start of 11 leaves nothing to search. A negative start, as
    // in the next check, searches from 0.
    EXPECT_EQ(s.Find('o', 11), -1);
    EXPECT_EQ(s.Find('o', -5), 0);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.Find("one"), 0);
    // Positions count from the beginning of the string, not from the start argument. From 9 on
    // only "ne" is left, so the next search fails.
    EXPECT_EQ(s.Find("one", 1), 8);
    EXPECT_EQ(s.Find("one", 9), -1);
    EXPECT_EQ(s.Find(""), 0);
    EXPECT_EQ(s.Find("two one x"), -1);
    EXPECT_EQ(s.ReverseFind('o'), 8);
    EXPECT_EQ(s.ReverseFind('t'), 4);
    EXPECT_EQ(s.ReverseFind('z'), -1);
    // The earliest position in the text wins, not the first character of the set: 'e' at 2 comes
    // before 'w' at 5.
    EXPECT_EQ(s.FindOneOf("wxe"), 2);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
    EXPECT_EQ(CString().Find('a'), -1);
}

TEST(CString, ReplaceRemoveInsertDelete) {
    CString s("aaaa");
    EXPECT_EQ(s.Replace("aa", "b"), 2); // left to right, without overlapping
    EXPECT_EQ(S(s), "bb");
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Replace("zz", "x"), 0);
    EXPECT_EQ(S(s), "bb");
    s = "a.b.c";
    EXPECT_EQ(s.Replace(".", "::"), 2);
    EXPECT_EQ(S(s), "a::b::c");
    EXPECT_EQ(s.Replace("::", nullptr), 2); // a null replacement removes
    EXPECT_EQ(S(s), "abc");
    EXPECT_EQ(s.Replace('b', 'B'), 1);
    // Replacing a character by itself reports 0 even though the text contains one 'B'.
    EXPECT_EQ(s.Replace('B', 'B'), 0);
    EXPECT_EQ(S(s), "aBc");

    s = "banana";
    EXPECT_EQ(s.Remove('a'), 3);
    EXPECT_EQ(S(s), "bnn");
    EXPECT_EQ(s.Remove('z'), 0);

    s = "ace";
    // Insert returns the new length, not a position: "ace" becomes "abce", 4 characters. Delete
    // further down does the same.
    EXPECT_EQ(s.Insert(1, 'b'), 4);
    EXPECT_EQ(s.Insert(3, "d"), 5);
    EXPECT_EQ(S(s), "abcde");
    EXPECT_EQ(s.Insert(99, "!"), 6); // past the end: appended
    EXPECT_EQ(s.Insert(-3, "<"), 7); // before the start: at the front
    EXPECT_EQ(S(s), "<abcde!");
    // The inserted text is the buffer being shifted. The result must hold the 7 characters as they
    // were before the call, placed after the first '<', which makes 14.
    EXPECT_EQ(s.Insert(1, static_cast<LPCTSTR>(s)), 14); // its own text
    EXPECT_EQ(S(s), "<<abcde!abcde!");

    s = "abcdef";
    EXPECT_EQ(s.Delete(1), 5);
    EXPECT_EQ(S(s), "acdef");
    EXPECT_EQ(s.Delete(2, 99), 2);
    EXPECT_EQ(S(s), "ac");
    // A start past the end removes nothing and returns the unchanged length 2. A negative start
    // counts as 0, so the next call removes the 'a'.
    EXPECT_EQ(s.Delete(5, 1), 2);
    EXPECT_EQ(s.Delete(-1, 1), 1);
    EXPECT_EQ(S(s), "c");
}

TEST(CString, Buffers) {
    CString s("abc");
    // The argument counts characters without the terminating zero: "hello world" has 11, and
    // strcpy writes 12 bytes.
    char* p = s.GetBuffer(11);
    EXPECT_STREQ(p, "abc"); // the text is kept
    std::strcpy(p, "hello world");
    // Writing through the pointer does not update the stored length. Without an argument,
    // ReleaseBuffer finds it again by looking for the terminating zero.
    s.ReleaseBuffer();
    EXPECT_EQ(S(s), "hello world");

    p = s.GetBuffer(0);
    p[5] = '\0';
    s.ReleaseBuffer();
    EXPECT_EQ(S(s), "hello");

    // Unlike GetBuffer, this sets the length at once, cutting "hello" to "hel". ReleaseBuffer(2)
    // then keeps "Je" of the "Jel" in the buffer.
    p = s.GetBufferSetLength(3);
    EXPECT_EQ(s.GetLength(), 3);
    p[0] = 'J';
    s.ReleaseBuffer(2);
    EXPECT_EQ(S(s), "Je");

    CString e;
    p = e.GetBuffer(4);
    std::memcpy(p, "wxyz", 4);
    // memcpy wrote no terminating zero, so the length must be given; a search for the end could
    // run past the four characters.
    e.ReleaseBuffer(4);
    EXPECT_EQ(S(e), "wxyz");
    e.FreeExtra();
    EXPECT_EQ(S(e), "wxyz");

    p = e.LockBuffer();
    EXPECT_EQ(p, static_cast<LPCTSTR>(e));
    e.UnlockBuffer();
    CString empty;
    EXPECT_STREQ(empty.LockBuffer(), "");
}

TEST(CString, LoadStringGrowsForLongStrings) {
    CString s("old");
    EXPECT_TRUE(s.LoadString(IDS_LONG));
    // Checking the length and both ends of the text shows that a long string is loaded whole, not
    // cut at a fixed buffer size.
    EXPECT_GT(s.GetLength(), 256);
    EXPECT_EQ(s.Left(9), "This text");
    EXPECT_EQ(s.Right(4), "end.");
    // A failed load also clears the old text, so a caller that ignores the result does not go on
    // with a stale string.
    EXPECT_FALSE(s.LoadString(IDS_NOWHERE));
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, FormatStringsReplacesNumberedArguments) {
    CString s;
    AfxFormatString1(s, IDS_FORMAT_ONE, "notes.txt");
    EXPECT_EQ(S(s), "Cannot open notes.txt.");
    AfxFormatString2(s, IDS_FORMAT_TWO, "A", "B");
    // The number picks the argument, not its place in the text: B, the second argument, comes out
    // first, and A is used twice. %3 has no argument here and stays as it is.
    EXPECT_EQ(S(s), "B before A, A again, %3 kept, 100%% and %");
    AfxFormatString1(s, IDS_NOWHERE, "x");
    EXPECT_EQ(S(s), "");
}

TEST(CString, ExtractSubString) {
    struct Case {
        const char* full;
        int index;
        char sep;
        BOOL found;
        const char* field;
    };
    // Four fields lie between three separators, so index 2 is found but empty, while index 4 is
    // not found. The return value is what tells these apart. An empty text still has one empty
    // field, at index 0.
    const Case cases[] = {
        {"a\nbb\n\nc", 0, '\n', TRUE, "a"},
        {"a\nbb\n\nc", 1, '\n', TRUE, "bb"},
        {"a\nbb\n\nc", 2, '\n', TRUE, ""},
        {"a\nbb\n\nc", 3, '\n', TRUE, "c"},
        {"a\nbb\n\nc", 4, '\n', FALSE, ""},
        {"x;y", 1, ';', TRUE, "y"},
        {"", 0, ';', TRUE, ""},
        {"x;y", -1, ';', FALSE, ""},
    };
    for (const Case& c : cases) {
        // Starts with old text so that the rows expecting an empty field prove the helper cleared
        // it, also when it returns FALSE.
        CString s("stale");
        EXPECT_EQ(AfxExtractSubString(s, c.full, c.index, c.sep), c.found);
        EXPECT_EQ(S(s), c.field);
    }
}

// A copy shares its source's characters, and whichever of the two changes gets characters of its
// own first: every editing member, applied to the copy or to the source, leaves the other as it
// was.
TEST(CString, CopiesShareUntilOneChanges) {
    struct Edit {
        const char* what;
        std::function<void(CString&)> apply;
        const char* result; // of "Hello, World" edited
    };
    const Edit edits[] = {
        {"SetAt", [](CString& s) { s.SetAt(0, 'J'); }, "Jello, World"},
        {"MakeUpper", [](CString& s) { s.MakeUpper(); }, "HELLO, WORLD"},
        {"MakeLower", [](CString& s) { s.MakeLower(); }, "hello, world"},
        {"MakeReverse", [](CString& s) { s.MakeReverse(); }, "dlroW ,olleH"},
        {"Replace char", [](CString& s) { s.Replace('l', 'L'); }, "HeLLo, WorLd"},
        {"Replace text", [](CString& s) { s.Replace("World", "All"); }, "Hello, All"},
        {"Remove", [](CString& s) { s.Remove('l'); }, "Heo, Word"},
        {"Insert", [](CString& s) { s.Insert(5, "!!"); }, "Hello!!, World"},
        {"Delete", [](CString& s) { s.Delete(0, 7); }, "World"},
        {"TrimLeft", [](CString& s) { s.TrimLeft("Hel"); }, "o, World"},
        {"TrimRight", [](CString& s) { s.TrimRight('d'); }, "Hello, Worl"},
        {"append", [](CString& s) { s += "!"; }, "Hello, World!"},
        {"assign text", [](CString& s) { s = "Bye"; }, "Bye"},
        {"assign own tail", [](CString& s) { s = static_cast<LPCTSTR>(s) + 7; }, "World"},
        {"Format", [](CString& s) { s.Format("%d", 42); }, "42"},
        {"Empty", [](CString& s) { s.Empty(); }, ""},
        {"GetBuffer",
         [](CString& s) {
             // The write bypasses the class, so GetBuffer itself has to give the string its own
             // characters before it hands out the pointer.
             s.GetBuffer(0)[0] = 'Y';
             s.ReleaseBuffer();
         },
         "Yello, World"},
        {"ReleaseBuffer shorter", [](CString& s) { s.ReleaseBuffer(5); }, "Hello"},
        {"GetBufferSetLength", [](CString& s) { s.GetBufferSetLength(4); }, "Hell"},
        {"LockBuffer", [](CString& s) { s.LockBuffer()[1] = 'a'; }, "Hallo, World"},
    };
    for (const Edit& e : edits) {
        for (const bool editCopy : {true, false}) {
            SCOPED_TRACE(std::string(e.what) + (editCopy ? " on the copy" : " on the source"));
            CString source("Hello, World");
            CString copy(source);
            // Compares addresses, not text: equal pointers prove that no characters were copied.
            EXPECT_EQ(static_cast<LPCTSTR>(copy), static_cast<LPCTSTR>(source)); // shared
            // A third owner, made by assignment instead of construction. When one string splits
            // off, the remaining two must still hold valid characters.
            CString assigned;
            assigned = source;
            EXPECT_EQ(static_cast<LPCTSTR>(assigned), static_cast<LPCTSTR>(source));
            e.apply(editCopy ? copy : source);
            EXPECT_EQ(S(editCopy ? copy : source), e.result);
            EXPECT_EQ(S(editCopy ? source : copy), "Hello, World");
            EXPECT_EQ(S(assigned), "Hello, World");
        }
    }
}

// A buffer that is out (GetBuffer until ReleaseBuffer, LockBuffer until UnlockBuffer) is never
// shared: what is written through it later does not reach a copy made meanwhile.
TEST(CString, BufferThatIsOutIsNotShared) {
    CString s("draft");
    char* p = s.GetBuffer(10);
    CString during(s);
    CString assigned;
    assigned = s;
    // Copying while the buffer is out must duplicate the characters at once; otherwise the strcpy
    // below would change the copy too.
    EXPECT_NE(static_cast<LPCTSTR>(during), p);
    std::strcpy(p, "final");
    p[0] = 'F';
    s.ReleaseBuffer();
    EXPECT_EQ(S(s), "Final");
    EXPECT_EQ(S(during), "draft");
    EXPECT_EQ(S(assigned), "draft");
    CString after(s);
    EXPECT_EQ(static_cast<LPCTSTR>(after), static_cast<LPCTSTR>(s)); // shared again

    CString locked("locked");
    char* q = locked.LockBuffer();
    CString copy(locked);
    // Normally assignment may share the source's characters, but that would leave q pointing at a
    // buffer the string no longer uses. "other" fits in the space of "locked", so the address can
    // stay the same.
    locked = CString("other"); // a locked buffer takes the text in place
    EXPECT_EQ(static_cast<LPCTSTR>(locked), q);
    q[0] = 'O';
    EXPECT_EQ(S(locked), "Other");
    EXPECT_EQ(S(copy), "locked");
    locked.UnlockBuffer();
    CString shared(locked);
    EXPECT_EQ(static_cast<LPCTSTR>(shared), static_cast<LPCTSTR>(locked));
}

// Copies of one string made, changed and dropped on several threads at once: the count of the
// shared block stays right (a sanitizer build sees any block freed twice or left behind).
TEST(CString, CopiesAcrossThreads) {
    const CString source("shared between threads");
    std::vector<std::thread> threads;
    // One counter for each thread, so the threads never write the same element and need no lock.
    // The vector must not be resized while they run.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run; the rest is
        // captured by reference and outlives them, thanks to the joins below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20000; ++i) {
                CString copy(source);
                CString second;
                second = copy;
                // Every third round splits the copy off while other threads are counting the same
                // block up and down; second must keep the old text.
                if (i % 3 == 0) copy.MakeUpper();
                if (S(second) != "shared between threads") ++mismatches[static_cast<size_t>(t)];
            }
        });
    }
    // The counters may be read only after all threads have ended, and destroying a std::thread
    // that is still joinable would terminate the program.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
    EXPECT_EQ(S(source), "shared between threads");
}

} // namespace
