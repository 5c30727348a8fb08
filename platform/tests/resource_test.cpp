/*
 * Checks the Win32 resource calls against resources linked into the test program: lookup by name,
 * type or number, the step from a found handle to its bytes, string loading, and the header of a
 * dialog template. A null module means the program itself, and a handle from FindResourceA is
 * valid only with the module it was found in. The tests share no state, but their tables must
 * agree with the program's resources and the ids in test_ids.h.
 */
#include "platform/win/windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/res/include/winres.h"
#include "test_ids.h"

namespace {

// The size comes from SizeofResource, not from a terminator, so data with zero bytes is returned
// whole. A resource that cannot be loaded gives an empty string.
std::string DataOf(HMODULE module, HRSRC res) {
    const auto* p = static_cast<const char*>(LockResource(LoadResource(module, res)));
    return p ? std::string(p, SizeofResource(module, res)) : std::string();
}

TEST(Resources, FindByStringNameIdAndHashNumber) {
    struct Case {
        LPCSTR name;
        LPCSTR type;
        std::string data;
    };
    // The accented names are split into two literals because a hex escape takes in every hex digit
    // after it, and the A of AME is one. The number data gives its length, 6, since it contains
    // zeros.
    const Case cases[] = {
        {"ProgramOnly", RT_RCDATA, "program"},
        {"PROGRAMONLY", RT_RCDATA, "program"},
        {"programonly", "#10", "program"},
        {"mixed.NAME", RT_RCDATA, "abcdef"},
        {"\xF1"
         "AME",
         RT_RCDATA, "accented"}, // the accented letter in either case
        {"\xD1"
         "ame",
         RT_RCDATA, "accented"},
        {MAKEINTRESOURCE(IDR_NUMBERS), RT_RCDATA, std::string("\1\0\2\0\3\0", 6)},
        {"#201", RT_RCDATA, std::string("\1\0\2\0\3\0", 6)},
        {"greeting", "TextFile", "hi there"},
        {MAKEINTRESOURCE(IDR_TYPED), MAKEINTRESOURCE(IDT_USER), "user type"},
        {"#7", "#300", "user type"},
    };
    for (const Case& c : cases) {
        const HRSRC res = FindResourceA(nullptr, c.name, c.type);
        // An id is a small number carried in a pointer; printing it as text would read from that
        // address.
        ASSERT_NE(res, nullptr) << (IS_INTRESOURCE(c.name) ? "(id)" : c.name);
        EXPECT_EQ(SizeofResource(nullptr, res), c.data.size());
        EXPECT_EQ(DataOf(nullptr, res), c.data);
        EXPECT_EQ(LockResource(LoadResource(nullptr, res)), LoadResource(nullptr, res));
        // Zero is the success answer of FreeResource.
        EXPECT_FALSE(FreeResource(LoadResource(nullptr, res)));
    }
}

TEST(Resources, MissingResources) {
    struct Case {
        LPCSTR name;
        LPCSTR type;
    };
    const Case cases[] = {
        {"Nope", RT_RCDATA},
        {"ProgramOnly", RT_BITMAP},
        {"ProgramOnly", "RCDATA"}, // a string type is not the numbered one
        {MAKEINTRESOURCE(IDR_NUMBERS + 1), RT_RCDATA},
        {"201", RT_RCDATA},  // without '#', a string name
        {"#20a", RT_RCDATA}, // not a number
        {"#", RT_RCDATA},
        {"#65737", RT_RCDATA}, // 201 + 65536 does not wrap around
        {"greeting", "TextFil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindResourceA(nullptr, c.name, c.type), nullptr);
    // A null name has the same pointer value as MAKEINTRESOURCE(0).
    EXPECT_EQ(FindResourceA(nullptr, nullptr, RT_RCDATA), nullptr);
}

TEST(Resources, HandlesAreCheckedAgainstTheirModule) {
    int local = 0;
    // A readable, non-null address that is no resource entry, so the calls must recognise their
    // own entries, not merely test for null.
    const HRSRC bogus = reinterpret_cast<HRSRC>(&local);
    EXPECT_EQ(SizeofResource(nullptr, bogus), 0u);
    EXPECT_EQ(LoadResource(nullptr, bogus), nullptr);
    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);

    const HRSRC res = FindResourceA(nullptr, "ProgramOnly", RT_RCDATA);
    ASSERT_NE(res, nullptr);
    // One byte into the entry is not an entry.
    const HRSRC inside = reinterpret_cast<HRSRC>(reinterpret_cast<char*>(res) + 1);
    EXPECT_EQ(SizeofResource(nullptr, inside), 0u);

    HMODULE mod = LoadLibraryA("modtest");
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(SizeofResource(mod, res), 0u); // a handle of another module's resource
    EXPECT_EQ(LoadResource(mod, res), nullptr);
    FreeLibrary(mod);
}

TEST(Resources, LoadString) {
    struct Case {
        UINT id;
        int size;
        int result;
        std::string text;
    };
    // The size counts the terminator but the result does not: 13 just holds the 12 characters of
    // the greeting, and 6 leaves room for 5. Strings are stored in blocks of 16 ids, so id 16
    // opens the second block.
    const Case cases[] = {
        {IDS_HELLO, 64, 12, "Hello, world"},
        {IDS_HELLO, 13, 12, "Hello, world"},
        {IDS_HELLO, 6, 5, "Hello"}, // cut to size - 1 and terminated
        {IDS_HELLO, 1, 0, ""},
        {IDS_SPECIALS, 64, 14, "\x80\x8a\x8c\x8e\x9a\x9c\x9e\x9f \xc9t\xe9 \xff"},
        {IDS_UNDEFINED_BYTES, 64, 7, "<\x81\x8d\x8f\x90\x9d>"},
        {IDS_MISSING, 64, 0, ""}, // in an existing block, but empty
        {IDS_LAST_IN_BLOCK, 64, 7, "fifteen"},
        {16, 64, 0, ""}, // a block that does not exist
        {IDS_FAR, 64, 8, "far away"},
        {IDS_TOP, 64, 3, "top"},
        {IDS_TOP + 1, 64, 0, ""}, // beyond any resource id
    };
    for (const Case& c : cases) {
        char buf[64];
        // With the buffer prefilled, a terminator that was not written would leave x characters in
        // the compared text.
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(LoadStringA(nullptr, c.id, buf, c.size), c.result) << c.id << "/" << c.size;
        EXPECT_EQ(std::string(buf), c.text) << c.id << "/" << c.size;
    }
    char buf[4] = "abc";
    EXPECT_EQ(LoadStringA(nullptr, IDS_HELLO, buf, 0), 0);
    EXPECT_STREQ(buf, "abc"); // nothing written
    EXPECT_EQ(LoadStringA(nullptr, IDS_HELLO, nullptr, 10), 0);
}

// The style constants mean the same to the resource compiler and to C++: the extended dialog
// template starts with version 1, 0xFFFF, the help id, the extended style and the style.
TEST(Resources, DialogStylesFromTheResourceHeader) {
    const HRSRC res = FindResourceA(nullptr, MAKEINTRESOURCE(IDD_SAMPLE), RT_DIALOG);
    ASSERT_NE(res, nullptr);
    // The last field read below starts at offset 12 and is four bytes long, hence 16.
    ASSERT_GE(SizeofResource(nullptr, res), 16u);
    const auto* p = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, res)));
    // Assembles a little-endian value. The top byte is widened before the shift because WS_POPUP
    // sets the highest bit, which would not fit a signed int.
    auto dword = [p](size_t at) {
        return static_cast<DWORD>(p[at] | (p[at + 1] << 8) | (p[at + 2] << 16)) |
               (static_cast<DWORD>(p[at + 3]) << 24);
    };
    EXPECT_EQ(p[0] | (p[1] << 8), 1);
    EXPECT_EQ(p[2] | (p[3] << 8), 0xFFFF);
    EXPECT_EQ(dword(8), static_cast<DWORD>(WS_EX_CONTEXTHELP));
    EXPECT_EQ(dword(12), static_cast<DWORD>(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION |
                                            WS_SYSMENU | DS_SETFONT));
    // IDC_STATIC is -1 in C++, while a template stores ids in 16 bits, where it becomes 0xFFFF.
    EXPECT_EQ(static_cast<WORD>(IDC_STATIC), 0xFFFF);
}

} // namespace
