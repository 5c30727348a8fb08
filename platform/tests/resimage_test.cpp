#include "platform/res/resimage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win/windows.h"

namespace {

using platform::res::ResEntry;
using platform::res::ResName;
using platform::res::ResourceIndex;
using Bytes = std::vector<BYTE>;

void PutWord(Bytes& out, WORD v) {
    out.push_back(static_cast<BYTE>(v & 0xFF));
    out.push_back(static_cast<BYTE>(v >> 8));
}
void PutDword(Bytes& out, DWORD v) {
    PutWord(out, static_cast<WORD>(v & 0xFFFF));
    PutWord(out, static_cast<WORD>(v >> 16));
}
void Pad(Bytes& out) {
    while (out.size() % 4)
        out.push_back(0);
}

// A type or name field as the resource compiler writes it.
struct Field {
    bool isId;
    WORD id;
    std::u16string text;
};
Field Id(WORD id) {
    return {true, id, {}};
}
Field Str(std::u16string text) {
    return {false, 0, std::move(text)};
}

void PutField(Bytes& out, const Field& f) {
    if (f.isId) {
        PutWord(out, 0xFFFF);
        PutWord(out, f.id);
    } else {
        for (char16_t c : f.text)
            PutWord(out, static_cast<WORD>(c));
        PutWord(out, 0);
    }
}

// Appends one entry; `headerSize` overrides the header length it records.
void PutEntry(Bytes& out, const Field& type, const Field& name, const std::string& data,
              std::optional<DWORD> headerSize = std::nullopt) {
    Bytes header;
    PutField(header, type);
    PutField(header, name);
    Pad(header);
    PutDword(header, 0);     // data version
    PutWord(header, 0x1030); // memory flags
    PutWord(header, 0x0409); // language
    PutDword(header, 0);     // version
    PutDword(header, 0);     // characteristics
    PutDword(out, static_cast<DWORD>(data.size()));
    PutDword(out, headerSize.value_or(static_cast<DWORD>(header.size() + 8)));
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), data.begin(), data.end());
    Pad(out);
}

Bytes WellFormed() {
    Bytes out;
    PutEntry(out, Id(0), Id(0), ""); // the empty leading entry
    PutEntry(out, Id(10), Str(u"First"), "one");
    PutEntry(out, Str(u"MyType"), Id(5), "two!");
    PutEntry(out, Id(10), Str(u"\u00C9t\u00E9"), "three"); // accented name
    return out;
}

std::string DataOf(const ResEntry* e) {
    return e ? std::string(reinterpret_cast<const char*>(e->data), e->size) : "(none)";
}

TEST(ResName, LookupNames) {
    struct Case {
        LPCSTR lookup;
        bool isId;
        WORD id;
        std::string text;
    };
    const Case cases[] = {
        {MAKEINTRESOURCE(5), true, 5, ""},
        {"#123", true, 123, ""},
        {"#0", true, 0, ""},
        {"#65535", true, 65535, ""},
        {"#65536", false, 0, "#65536"},
        {"#12a", false, 0, "#12A"},
        {"#", false, 0, "#"},
        {"#-1", false, 0, "#-1"},
        {"abc", false, 0, "ABC"},
        {"\xE9\xFF\xDF", false, 0, "\xC9\x9F\xDF"},
    };
    for (const Case& c : cases) {
        const ResName n = ResName::FromLookup(c.lookup);
        EXPECT_EQ(n.isId, c.isId);
        if (c.isId)
            EXPECT_EQ(n.id, c.id);
        else
            EXPECT_EQ(n.text, c.text);
    }
}

TEST(ResourceIndex, ReadsAWellFormedImage) {
    const Bytes image = WellFormed();
    const ResourceIndex index(image.data(), image.size());
    EXPECT_FALSE(index.Damaged());
    ASSERT_EQ(index.Entries().size(), 3u); // the empty entry is not indexed
    EXPECT_EQ(DataOf(index.Find(ResName::FromId(10), ResName::FromString("first"))), "one");
    EXPECT_EQ(DataOf(index.Find(ResName::FromString("MYTYPE"), ResName::FromId(5))), "two!");
    EXPECT_EQ(DataOf(index.Find(ResName::FromId(10), ResName::FromString("\xE9T\xC9"))), "three");
    EXPECT_EQ(index.Find(ResName::FromId(10), ResName::FromId(5)), nullptr);
    EXPECT_EQ(index.Entries()[0].language, 0x0409);
}

TEST(ResourceIndex, DamagedEntriesAreSkippedOrEndTheIndex) {
    // A header too short for its own name and fields: that entry is skipped, and the entry
    // after it is still read.
    Bytes skipFixed;
    PutEntry(skipFixed, Id(10), Str(u"Good"), "a");
    Bytes bad;
    PutEntry(bad, Id(10), Str(u"BadName"), "b");
    // Claim a 32-byte header: after the type (4 bytes) and the name (16 bytes) no room is left
    // for the fixed fields. The data size covers the rest, so the entry keeps its length.
    const DWORD total = static_cast<DWORD>(bad.size());
    bad[0] = static_cast<BYTE>(total - 32);
    bad[4] = 32;
    skipFixed.insert(skipFixed.end(), bad.begin(), bad.end());
    PutEntry(skipFixed, Id(10), Str(u"After"), "c");
    const ResourceIndex index(skipFixed.data(), skipFixed.size());
    EXPECT_TRUE(index.Damaged());
    EXPECT_EQ(DataOf(index.Find(ResName::FromId(10), ResName::FromString("GOOD"))), "a");
    EXPECT_EQ(index.Find(ResName::FromId(10), ResName::FromString("BADNAME")), nullptr);
    EXPECT_EQ(DataOf(index.Find(ResName::FromId(10), ResName::FromString("AFTER"))), "c");

    // Sizes that reach past the image end the index: what came before stays.
    for (DWORD dataSize : {DWORD{0x1000}, DWORD{0xFFFFFFFF}, DWORD{0xFFFFFFF0}}) {
        Bytes big;
        PutEntry(big, Id(10), Str(u"Good"), "a");
        const size_t at = big.size();
        PutEntry(big, Id(10), Str(u"Big"), "b");
        PutEntry(big, Id(10), Str(u"After"), "c");
        for (int i = 0; i < 4; ++i)
            big[at + i] = static_cast<BYTE>(dataSize >> (8 * i));
        const ResourceIndex cut(big.data(), big.size());
        EXPECT_TRUE(cut.Damaged());
        ASSERT_EQ(cut.Entries().size(), 1u) << dataSize;
        EXPECT_EQ(DataOf(&cut.Entries()[0]), "a");
    }
    for (DWORD headerSize : {DWORD{0}, DWORD{8}, DWORD{31}, DWORD{0x7FFFFFFF}}) {
        Bytes small;
        PutEntry(small, Id(10), Str(u"Good"), "a");
        PutEntry(small, Id(10), Str(u"Bad"), "b", headerSize);
        const ResourceIndex cut(small.data(), small.size());
        EXPECT_TRUE(cut.Damaged());
        EXPECT_EQ(cut.Entries().size(), 1u) << headerSize;
    }

    const ResourceIndex none(nullptr, 100);
    EXPECT_TRUE(none.Entries().empty());
}

// Every prefix of a real image and every image with one byte changed gives an index whose
// entries lie inside the image. Each image is copied to a buffer of exactly its size, so that
// the address sanitizer catches any read past its end.
TEST(ResourceIndex, TruncatedAndCorruptedImagesNeverReadOutside) {
    const BYTE* begin = nullptr;
    size_t size = 0;
    platform::ModuleResourceImage(GetModuleHandleA(nullptr), &begin, &size);
    ASSERT_NE(begin, nullptr);
    ASSERT_GT(size, 100u);
    const ResourceIndex full(begin, size);
    EXPECT_FALSE(full.Damaged());
    ASSERT_GE(full.Entries().size(), 6u);

    auto inside = [](const ResourceIndex& index, const Bytes& image) {
        for (const ResEntry& e : index.Entries()) {
            if (e.data < image.data() || e.data + e.size > image.data() + image.size())
                return false;
        }
        return true;
    };

    size_t lastCount = 0;
    for (size_t len = 0; len <= size; ++len) {
        const Bytes image(begin, begin + len);
        const ResourceIndex index(image.data(), image.size());
        ASSERT_TRUE(inside(index, image)) << len;
        // A prefix holds a prefix of the entries, each the same as in the whole image.
        ASSERT_GE(index.Entries().size(), lastCount);
        ASSERT_LE(index.Entries().size(), full.Entries().size());
        for (size_t i = 0; i < index.Entries().size(); ++i) {
            const ResEntry& a = index.Entries()[i];
            const ResEntry& b = full.Entries()[i];
            ASSERT_TRUE(a.type == b.type && a.name == b.name) << len;
            ASSERT_EQ(a.data - image.data(), b.data - begin);
            ASSERT_EQ(a.size, b.size);
        }
        lastCount = index.Entries().size();
    }
    EXPECT_EQ(lastCount, full.Entries().size());

    for (size_t pos = 0; pos < size; ++pos) {
        for (BYTE value : {BYTE{0x00}, BYTE{0x7F}, BYTE{0xFF}}) {
            Bytes image(begin, begin + size);
            image[pos] = value;
            const ResourceIndex index(image.data(), image.size());
            ASSERT_TRUE(inside(index, image)) << pos;
            for (const ResEntry& e : index.Entries())
                index.Find(e.type, e.name);
        }
    }
}

} // namespace
