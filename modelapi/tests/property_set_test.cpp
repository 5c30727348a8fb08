// Property sets: the block layout byte for byte, the round trip through a block, the size
// accounting of sections, the stored values by type, and the refusal of blocks that point
// outside themselves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modelapi/block_bytes.h"
#include "modelapi/property_set.h"
#include "modelapi/tests/block_fixture.h"
#include "modelapi/variant_helpers.h"
#include "platform/desk/desk.h"

namespace {

using modelapi_test::Bytes;
using modelapi_test::Fmt;
using modelapi_test::Slot;
using modelapi_test::U32At;
using modelapi_test::Written;

// Two different format ids, so that a set can hold two sections and a lookup has to tell them
// apart.
const FMTID kEnt = Fmt(0x92);
const FMTID kAttr = Fmt(0x93);

// Fixes the smallest sizes. The header takes 2 + 2 + 4 + 16 + 4 = 28 bytes, and a section adds a
// 20-byte locator, the format id and an offset, so the first section starts at 48.
TEST(PropertySetBlock, EmptySetAndEmptySection) {
    CHNPropertySet set;
    std::vector<uint8_t> block = Written(set);
    const std::vector<uint8_t> empty =
        Bytes().U16(0xFFFE).U16(0).U32(0x0004).Guid(GUID{}).U32(0).data;
    EXPECT_EQ(block, empty);

    set.AddSection(kEnt);
    block = Written(set);
    // The pair (0, 16) locates the dictionary, measured from the start of the section: 8 bytes for
    // size and count plus 8 for the pair itself. The 20 bytes end with the name count, which is
    // there even without names.
    const std::vector<uint8_t> withSection = Bytes()
                                                 .U16(0xFFFE)
                                                 .U16(0)
                                                 .U32(0x0004)
                                                 .Guid(GUID{})
                                                 .U32(1)
                                                 .Guid(kEnt)
                                                 .U32(48)
                                                 // the section: {20, 0}, (0, 16), no names
                                                 .U32(20)
                                                 .U32(0)
                                                 .U32(0)
                                                 .U32(16)
                                                 .U32(0)
                                                 .data;
    EXPECT_EQ(block, withSection);
}

// Spells out a whole block with one named and one unnamed property, so a change of any offset,
// count or field order shows up. Property 6 has a null name and therefore no dictionary entry.
TEST(PropertySetBlock, NamedPropertyIsWrittenByteForByte) {
    const CLSID classId{0x11223344u, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
    CHNPropertySet set(classId);
    set.AddSection(kEnt);
    set.AddProperty(kEnt, new CHNProperty(5, 7, VT_I4, "A"), 0);
    set.AddProperty(kEnt, new CHNProperty(6, Slot("xy"), VT_BSTR, nullptr), 0);

    // Section: names (0, own name) and (5, "A"); properties 5 then 6 in the order added.
    const std::string own = "VB Control Standard Property Set";
    // Size and count take 8 bytes, followed by three pairs of 8 for the dictionary and the two
    // properties, which gives 32.
    const uint32_t dictionary = 16 + 2 * 8;
    // The count, then an id, a length and the text for each name. Lengths include the terminator,
    // so the 32 characters of the section's own name count as 33 and "A" as 2; the total is 55.
    const uint32_t names = 4 + (8 + 33) + (8 + 2);
    // The first value starts at 32 + 55 = 87 and takes 8 bytes, type and number, so the next
    // starts at 95. Nothing is padded to a boundary of four.
    const uint32_t value5 = dictionary + names;
    const uint32_t value6 = value5 + 8;
    // The same size as the section accounts for it: 20 fixed, 8 plus the text for each name, and
    // 12 plus the stored value for each property. That is 20 + 41 + 10 + 16 + 19 = 106, equal to
    // 95 plus the 11 bytes of the last value.
    const uint32_t sectionSize = 20 + (8 + 33) + (8 + 2) + (12 + 4) + (12 + 7);
    // The property count is 2 although three pairs follow, because the dictionary's pair is not
    // counted. The name count is also 2, for the section's own name and "A".
    const std::vector<uint8_t> expected = Bytes()
                                              .U16(0xFFFE)
                                              .U16(0)
                                              .U32(0x0004)
                                              .Guid(classId)
                                              .U32(1)
                                              .Guid(kEnt)
                                              .U32(48)
                                              .U32(sectionSize)
                                              .U32(2)
                                              .U32(0)
                                              .U32(dictionary)
                                              .U32(5)
                                              .U32(value5)
                                              .U32(6)
                                              .U32(value6)
                                              .U32(2)
                                              .U32(0)
                                              .U32(33)
                                              .Text(own)
                                              .U32(5)
                                              .U32(2)
                                              .Text("A")
                                              .U32(VT_I4)
                                              .U32(7)
                                              .U32(VT_BSTR)
                                              .U32(3)
                                              .Text("xy")
                                              .data;
    EXPECT_EQ(set.GetBlockSize(), expected.size());
    EXPECT_EQ(Written(set), expected);
}

// Uses a value of each storage kind: text, a small integer, a flag, a counted blob and a double.
// Sections are compared one at a time, since their order in the set changes on reading and whole
// blocks would differ.
TEST(PropertySetBlock, RoundTripKeepsSectionContentsAndReversesSections) {
    CHNPropertySet set;
    set.AddSection(kEnt);
    set.AddSection(kAttr); // now at the front
    set.AddProperty(kEnt, new CHNProperty(3, Slot("CUSTOMER"), VT_BSTR, "PHYSICAL_NAME"), 0);
    set.AddProperty(kEnt, new CHNProperty(4, -2, VT_I2, "Small"), 0);
    set.AddProperty(kAttr, new CHNProperty(7, 1, VT_BOOL, "Flag"), 1);
    // A blob starts with its byte count, here 3 in little-endian order, followed by the data. The
    // zero in the middle shows that the count decides the length and not a terminator.
    const uint8_t blob[] = {3, 0, 0, 0, 0xAA, 0x00, 0xBB};
    set.AddProperty(kAttr,
                    new CHNProperty(8, reinterpret_cast<LONG_PTR>(blob), HN_VT_BLOB, nullptr), 1);
    const double wide = 2.5;
    // The double is passed by address, unlike the integers, which are passed in the slot itself.
    set.AddProperty(kAttr, new CHNProperty(9, reinterpret_cast<LONG_PTR>(&wide), VT_R8, "Wide"), 1);
    const std::vector<uint8_t> first = Written(set);

    CHNPropertySet read;
    ASSERT_TRUE(read.ReadFromBlock(first.data(), first.size()));
    EXPECT_EQ(read.Header().sectionCount, 2u);
    // The block's first section (attributes) ends up behind the second.
    HNPOSITION pos = read.Sections().GetHeadPosition();
    auto* front = static_cast<CHNPropertySection*>(read.Sections().GetNext(pos));
    EXPECT_TRUE(IsSameFormatId(front->GetFormatId(), kEnt));

    for (const FMTID* fmt : {&kEnt, &kAttr}) {
        const CHNPropertySection* a = set.GetSection(*fmt);
        const CHNPropertySection* b = read.GetSection(*fmt);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->GetByteSize(), b->GetByteSize());
        // Written again, each section is the same bytes.
        std::vector<uint8_t> x(a->GetByteSize()), y(b->GetByteSize());
        // WriteToBlock is given no length, so the buffer must already hold GetByteSize bytes, as x
        // and y do.
        a->WriteToBlock(x.data());
        b->WriteToBlock(y.data());
        EXPECT_EQ(x, y);
    }
    EXPECT_STREQ(static_cast<const char*>(read.GetPropertyValue(kEnt, 3)), "CUSTOMER");
    EXPECT_STREQ(read.GetProperty(kEnt, 3)->GetName(), "PHYSICAL_NAME");
    EXPECT_EQ(*static_cast<const int16_t*>(read.GetPropertyValue(kEnt, 4)), -2);
    EXPECT_EQ(read.GetPropertyByName(kAttr, "Wide")->GetId(), 9u);
    EXPECT_EQ(*static_cast<const double*>(read.GetPropertyValue(kAttr, 9)), 2.5);
    int size = 0;
    const auto* bytes = static_cast<const uint8_t*>(read.GetPropertyValueAndSize(kAttr, 8, &size));
    // The size is that of the stored value, 4 bytes of count plus 3 of data, while the returned
    // pointer is already past the count. Only size - 4 bytes may be read from it, which is why the
    // next check takes 3.
    EXPECT_EQ(size, 7);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 3), std::vector<uint8_t>({0xAA, 0x00, 0xBB}));
}

// The section keeps its byte size up to date through every change, and the block's offsets depend
// on it. Each step here checks that what is added is taken off again in full.
TEST(PropertySection, AccountingFollowsPropertiesAndNames) {
    CHNPropertySection section(kEnt);
    EXPECT_EQ(section.GetByteSize(), 20u);
    section.AddProperty(new CHNProperty(3, 42, VT_I4, nullptr), 0);
    // A four-byte value costs 16: 8 for its pair, 4 for the type and 4 for the number. Without a
    // name the dictionary gains nothing, not even the section's own name.
    EXPECT_EQ(section.GetByteSize(), 20u + 16u);
    section.RemoveProperty(3);
    EXPECT_EQ(section.GetByteSize(), 20u);
    EXPECT_EQ(section.GetPropertyCount(), 0u);

    // An invalid position links nothing (and the property stays the caller's).
    CHNProperty stray(3, 1, VT_I4, nullptr);
    // The object lives on the stack, so a section that linked it would hold a pointer to something
    // it must not delete.
    section.AddProperty(&stray, 2);
    EXPECT_EQ(section.GetPropertyCount(), 0u);

    section.SetPropertyName(5, "Five");
    section.SetPropertyName(5, "Again");
    // Three names are the section's own plus one for each of the two calls for id 5. The lookup
    // finds the later text, and RemoveName takes both entries away, as the count of 1 afterwards
    // shows.
    EXPECT_EQ(section.GetNameCount(), 3u);
    EXPECT_STREQ(section.FindName(5)->GetName(), "Again");
    section.RemoveName(5);
    EXPECT_EQ(section.GetNameCount(), 1u);
    // The section's own name stays once a first name has brought it in: 20 fixed, 8 for id and
    // length, and 33 for the text make 61.
    EXPECT_EQ(section.GetByteSize(), 20u + 8u + 33u);

    // A value that changes size changes the section's size by as much.
    section.AddProperty(new CHNProperty(4, Slot("ab"), VT_BSTR, nullptr), 1);
    const DWORD before = section.GetByteSize();
    EXPECT_TRUE(section.SetPropertyValue(4, Slot("abcdef"), nullptr));
    // "ab" is stored with 3 characters and "abcdef" with 7, terminators included, hence the
    // difference of 4.
    EXPECT_EQ(section.GetByteSize(), before + 4);
    EXPECT_FALSE(section.SetPropertyValue(99, 1, nullptr));
}

// Either way of removing takes the property and its dictionary entry together. A name left behind
// would be written to the block for an id that no longer exists and would count in the section's
// size.
TEST(PropertySet, RemovalsByIdAndByName) {
    CHNPropertySet set;
    set.AddSection(kEnt);
    set.AddProperty(kEnt, new CHNProperty(3, 1, VT_I4, "One"), 0);
    set.AddProperty(kEnt, new CHNProperty(4, 2, VT_I4, "Two"), 0);
    set.RemovePropertyByName(kEnt, "One");
    EXPECT_EQ(set.GetProperty(kEnt, 3), nullptr);
    EXPECT_EQ(set.GetSection(kEnt)->FindNameByText("One"), nullptr);
    set.RemoveProperty(kEnt, 4);
    EXPECT_EQ(set.GetSection(kEnt)->FindName(4), nullptr);
    EXPECT_EQ(set.GetSection(kEnt)->GetByteSize(), 20u + 8u + 33u);

    set.RemoveSection(kEnt, TRUE);
    EXPECT_EQ(set.Header().sectionCount, 0u);
    // With the last section gone only the 28-byte header is left, so the locator is no longer
    // counted either.
    EXPECT_EQ(set.GetBlockSize(), 28u);
    // Lookups of what is not there change nothing.
    EXPECT_EQ(set.GetPropertyValue(kEnt, 3), nullptr);
    // Storing into a section that does not exist fails and does not create it.
    EXPECT_FALSE(set.SetProperty(kEnt, 3, 1, VT_I4, nullptr));
    // Both the section and the property are missing here; the call only has to return.
    set.AddProperty(kEnt, nullptr, 0);
}

// Follows one property through accepted and refused stores. GetSize covers the stored value alone,
// without the type that precedes it in a block.
TEST(Property, StoredValuesByType) {
    CHNProperty reserved0(0, 5, VT_I4, "x");
    CHNProperty reserved1(1, 5, VT_I4, "x");
    // Id 0 belongs to the dictionary in a block, and id 1 is refused as well. The constructor
    // cannot return a failure, so type 0 and id -1 are how a caller recognises it.
    for (CHNProperty* p : {&reserved0, &reserved1}) {
        EXPECT_EQ(p->GetType(), 0u);
        EXPECT_EQ(p->GetId(), static_cast<DWORD>(-1));
    }
    CHNProperty p;
    EXPECT_FALSE(p.Set(1, 5, VT_I4));
    EXPECT_TRUE(p.Set(3, 0x12345678, VT_I4));
    EXPECT_EQ(p.GetSize(), 4u);
    EXPECT_FALSE(p.Set(3, 0, VT_CY));
    EXPECT_FALSE(p.Set(3, 0, VT_DATE));
    // The refused store puts id and type back and leaves no value.
    EXPECT_EQ(p.GetType(), static_cast<DWORD>(VT_I4));
    // A refused store is not without effect: the value 0x12345678 stored above is gone, even
    // though its id and type are back.
    EXPECT_EQ(p.GetValue(), nullptr);

    EXPECT_TRUE(p.Set(3, 0x1234, VT_UI1));
    EXPECT_EQ(p.GetSize(), 1u);
    // Only the low byte of 0x1234 fits the type, and the store cuts the value down instead of
    // refusing it.
    EXPECT_EQ(*static_cast<uint8_t*>(p.GetValue()), 0x34);
    EXPECT_TRUE(p.SetTypedValue(Slot("text"), VT_BSTR));
    // Text is stored with its count in front: 4 bytes of count, 4 characters and the terminator.
    EXPECT_EQ(p.GetSize(), 9u);
}

// The text is asked for before each change as well as after it, so a text kept from the earlier
// value or type would be noticed.
TEST(Property, ValueTextFollowsTheValue) {
    CHNProperty p(3, 12, VT_I4, nullptr);
    EXPECT_STREQ(p.GetValueText(), "12");
    p.SetValue(13);
    EXPECT_STREQ(p.GetValueText(), "13");
    p.SetTypedValue(1, VT_BOOL);
    EXPECT_STREQ(p.GetValueText(), "TRUE");
    CHNProperty wide(3, 0, VT_I8, nullptr);
    // A type without a text form gives null, so callers must check before using the result as a
    // string.
    EXPECT_EQ(wide.GetValueText(), nullptr);
}

TEST(VariantHelpers, TextConversions) {
    VARIANT v{};
    // This number is above the largest signed 32-bit value, so it passes only if the text is read
    // as unsigned.
    EXPECT_TRUE(TextToVariant("4000000000", &v, VT_UI4));
    EXPECT_EQ(v.vt, VT_UI4);
    EXPECT_EQ(v.ulVal, 4000000000u);
    // Flags accept "true" and "0" but not any other word. True is stored as -1, the VARIANT_TRUE
    // of OLE Automation.
    EXPECT_FALSE(TextToVariant("yes", &v, VT_BOOL));
    EXPECT_TRUE(TextToVariant("true", &v, VT_BOOL));
    EXPECT_EQ(v.boolVal, -1);
    EXPECT_TRUE(TextToVariant("0", &v, VT_BOOL));
    EXPECT_EQ(v.boolVal, 0);
    EXPECT_FALSE(TextToVariant(nullptr, &v, VT_I4));
    EXPECT_FALSE(TextToVariant("1", &v, VT_I8));
    EXPECT_TRUE(TextToVariant("-70000", &v, VT_I2));
    // A number too large for the type wraps and still counts as converted: -70000 + 65536 leaves
    // -4464. A caller that needs the range checked must do so itself.
    EXPECT_EQ(v.iVal, static_cast<SHORT>(-70000));

    VARIANT r{};
    r.vt = VT_R4;
    r.fltVal = 3.7f;
    // The returned text is a new array that the caller must delete. The fraction is rounded, not
    // cut, so 3.7 becomes "4".
    std::unique_ptr<char[]> text(VariantToText(&r));
    EXPECT_STREQ(text.get(), "4");
    VARIANT s{};
    s.vt = VT_BSTR;
    text.reset(VariantToText(&s));
    // A null string pointer gives empty text, while a type without a value gives the name of the
    // type.
    EXPECT_STREQ(text.get(), "");
    s.vt = VT_EMPTY;
    text.reset(VariantToText(&s));
    EXPECT_STREQ(text.get(), "VT_EMPTY");
}

TEST(VariantHelpers, NamesSizesAndEquality) {
    EXPECT_STREQ(VariantTypeDisplayName(15), "");
    EXPECT_STREQ(VariantTypeDisplayName(73), "Unknown variant type");
    EXPECT_STREQ(VariantTypeDisplayName(8), "String");
    // Only the low part of the type number is looked up; the bit at 0x10000 is ignored and 3
    // remains.
    EXPECT_STREQ(VariantTypeDisplayName(0x10000 | 3), "Long");
    char name[32];
    const struct {
        DWORD type;
        // The numbers include a gap at 14 and the first one past the end of the table, 73, which
        // both give "other".
        const char* name;
    } names[] = {{0, "VT_EMPTY"},     {13, "VT_UNKNOWN"}, {14, "other"}, {31, "VT_LPWSTR"},
                 {64, "VT_FILETIME"}, {72, "VT_CLSID"},   {73, "other"}};
    for (const auto& n : names) {
        VariantTypeToName(n.type, name);
        EXPECT_STREQ(name, n.name) << n.type;
    }
    EXPECT_EQ(VariantTypeSize(VT_CY), 0);
    EXPECT_EQ(VariantTypeSize(VT_UNKNOWN), 2);
    EXPECT_EQ(VariantTypeSize(HN_VT_CLSID), 16);

    VARIANT a{}, b{};
    a.vt = b.vt = VT_BSTR;
    // Text values carry a narrow string in byref here. They are compared by characters with case
    // taken into account, so "abc" and "ABC" differ.
    a.byref = const_cast<char*>("abc");
    b.byref = const_cast<char*>("abc");
    EXPECT_TRUE(VariantEquals(&a, &b));
    b.byref = const_cast<char*>("ABC");
    EXPECT_FALSE(VariantEquals(&a, &b));
    // Different types are unequal whatever the values hold, and so is a null argument.
    b.vt = VT_I4;
    EXPECT_FALSE(VariantEquals(&a, &b));
    EXPECT_FALSE(VariantEquals(&a, nullptr));
}

TEST(VariantHelpers, PropertyInfo) {
    CHNProperty text(3, Slot("hello"), VT_BSTR, "Greeting");
    const char *name = nullptr, *value = nullptr, *type = nullptr;
    short vt = 0;
    // The 7 is a marker: success must overwrite it with 1, while a failed call must leave it as it
    // was.
    int editable = 7;
    std::unique_ptr<VARIANT> v(GetPropertyInfo(&text, &name, &value, &type, &vt, &editable));
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(name, "Greeting");
    EXPECT_STREQ(value, "hello");
    EXPECT_STREQ(type, "String");
    EXPECT_EQ(vt, VT_BSTR);
    EXPECT_EQ(editable, 1);
    // Deleting the variant leaves the text alone. The property has to outlive the variant, and a
    // new value must not be stored while the variant is still being read.
    EXPECT_EQ(v->byref, text.GetValue()); // the property's own text, not a copy

    CHNProperty wide(3, 0, VT_I8, "Wide");
    editable = 7;
    // On failure the value and type texts are set to empty strings and not to null, so they can be
    // shown without a check; vt becomes -1.
    EXPECT_EQ(GetPropertyInfo(&wide, &name, &value, &type, &vt, &editable), nullptr);
    EXPECT_STREQ(value, "");
    EXPECT_STREQ(type, "");
    EXPECT_EQ(vt, -1);
    EXPECT_EQ(editable, 7);

    CHNProperty flag(3, 5, VT_BOOL, nullptr);
    v.reset(PropertyToVariant(&flag));
    // Any nonzero flag becomes -1, so the stored 5 does not show through.
    EXPECT_EQ(v->boolVal, -1);
}

// Blocks from another process may be cut short or point anywhere: every such block is refused
// and the set keeps what it had.
TEST(PropertySetBlock, BlocksPointingOutsideThemselvesAreRefused) {
    CHNPropertySet source;
    source.AddSection(kEnt);
    source.AddProperty(kEnt, new CHNProperty(3, Slot("CUSTOMER"), VT_BSTR, "PHYSICAL_NAME"), 0);
    source.AddProperty(kEnt, new CHNProperty(4, 9, VT_I4, "Scale"), 0);
    const std::vector<uint8_t> good = Written(source);

    // Overwrites four bytes of a copy in little-endian order, so each case differs from an
    // accepted block in a single field.
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return b;
    };
    // 28 bytes of header and one 20-byte locator come first. Offset 24 in the cases is the section
    // count and 44 is the section offset in the locator.
    const size_t section = 48;
    // The first pair starts at section + 8 with the id, so its offset field is at + 12; the first
    // property's offset field is at + 20. Both values count from the start of the section, so 48
    // has to be added to reach the bytes.
    const uint32_t dictionary = U32At(good, section + 12);
    const uint32_t firstValue = U32At(good, section + 20);
    const struct {
        const char* what;
        std::vector<uint8_t> block;
    } cases[] = {
        {"section count beyond the locators", patched(24, 1000)},
        {"section offset beyond the block", patched(44, 100000)},
        {"property count beyond the pairs", patched(section + 4, 0x20000000)},
        {"dictionary offset beyond the block", patched(section + 12, 5000)},
        {"dictionary count beyond the block", patched(section + dictionary, 1000)},
        {"value offset beyond the block", patched(section + 20, 5000)},
        {"text longer than its count", patched(section + firstValue + 4, 2)},
    };
    for (const auto& c : cases) {
        CHNPropertySet set;
        set.SetName("kept");
        // The section added beforehand shows that a refusal leaves the set alone: neither emptied
        // nor filled with the part read up to the bad field.
        set.AddSection(kAttr);
        EXPECT_FALSE(set.ReadFromBlock(c.block.data(), c.block.size())) << c.what;
        EXPECT_EQ(set.Header().sectionCount, 1u) << c.what;
        EXPECT_NE(set.GetSection(kAttr), nullptr) << c.what;
    }
    // Every cut of the block short of its end is refused.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        // A fresh set for each length, so a section taken over from a cut block would show in the
        // count.
        CHNPropertySet set;
        EXPECT_FALSE(set.ReadFromBlock(good.data(), cut)) << cut;
        EXPECT_EQ(set.Header().sectionCount, 0u);
    }
    // The full block must be accepted, or the refusals above would prove nothing about the cuts
    // and patches.
    CHNPropertySet whole;
    EXPECT_TRUE(whole.ReadFromBlock(good.data(), good.size()));
}

TEST(PropertySetBlock, ForeignSections) {
    // Empties the list of message boxes, as the count further down covers both reads in this test.
    desk::Reset();
    desk::SetQuiet(true);
    // A section whose first pair is not the dictionary reads as an empty section.
    const std::vector<uint8_t> foreign = Bytes()
                                             .U16(0xFFFE)
                                             .U16(0)
                                             .U32(4)
                                             .Guid(GUID{})
                                             .U32(1)
                                             .Guid(kEnt)
                                             .U32(48)
                                             .U32(28)
                                             .U32(1)
                                             .U32(3)
                                             .U32(16)
                                             .U32(VT_I4)
                                             .U32(1)
                                             .U32(0)
                                             .data;
    CHNPropertySet set;
    EXPECT_TRUE(set.ReadFromBlock(foreign.data(), foreign.size()));
    ASSERT_NE(set.GetSection(kEnt), nullptr);
    EXPECT_EQ(set.GetSection(kEnt)->GetPropertyCount(), 0u);

    // A dictionary without the section's own entry: the entries read are kept, with one box.
    const std::vector<uint8_t> noOwnName = Bytes()
                                               .U16(0xFFFE)
                                               .U16(0)
                                               .U32(4)
                                               .Guid(GUID{})
                                               .U32(1)
                                               .Guid(kEnt)
                                               .U32(48)
                                               .U32(0) // byte size: rebuilt by the reader
                                               .U32(1)
                                               .U32(0)
                                               .U32(24)
                                               .U32(3)
                                               .U32(38)
                                               .U32(1)
                                               .U32(3)
                                               .U32(2)
                                               .Text("N")
                                               .U32(VT_I4)
                                               .U32(77)
                                               .data;
    CHNPropertySet named;
    EXPECT_TRUE(named.ReadFromBlock(noOwnName.data(), noOwnName.size()));
    // Exactly one box for both blocks, so the section without a dictionary raised none. The
    // mismatch is reported there and not in the return value, which is still true.
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "Mismatch between # of dict entries stored and read in.");
    EXPECT_EQ(*static_cast<const int32_t*>(named.GetPropertyValue(kEnt, 3)), 77);
    EXPECT_STREQ(named.GetProperty(kEnt, 3)->GetName(), "N");
}

} // namespace
