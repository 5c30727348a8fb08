// *_serverOpenIndex: the tag array of an index in the driver's format (25 bytes a tag, in the
// index's order), the flags each format takes from its tag headers, the key and filter texts in
// blocks of their own; damaged and missing files.
#include <fstream>

#include "driver_fixture.h"
#include "outside/codebase/table.h"

namespace xbasetest {
namespace {

class IndexList : public DriverTest {
  protected:
    codebase::Format format() const {
        return api.prefix == "foxpro_"   ? codebase::Format::kFoxPro
               : api.prefix == "dbase4_" ? codebase::Format::kDBase4
                                         : codebase::Format::kClipper;
    }
    // Builds an index with the engine from a small table.
    std::string MakeIndex(const std::string& base, const std::vector<codebase::TagSpec>& tags) {
        codebase::Engine engine(format());
        const auto id =
            engine.Create(path("t" + base + ".dbf"), {{"NAME", 'C', 10, 0}, {"CITY", 'C', 8, 0}});
        codebase::Table* t = engine.Find(id);
        for (int i = 0; i < 50; ++i) {
            t->BlankPending();
            t->AssignText(1, "n" + std::to_string(i % 17));
            t->AssignText(2, i % 2 ? "Oslo" : "Rome");
            t->Append();
        }
        const std::string index = path(base + GetParam().indexExtension);
        EXPECT_EQ(engine.CreateIndex(id, index, tags), 0);
        return index;
    }
    struct TagSeen {
        int16_t first, unique, descending;
        std::string name, key, filter;
    };
    std::vector<TagSeen> List(const std::string& index, int16_t expect = 0) {
        HGLOBAL tags = nullptr;
        int32_t count = -5;
        EXPECT_EQ(api.serverOpenIndex(index.c_str(), nullptr, &tags, &count), expect);
        std::vector<TagSeen> out;
        if (!tags) {
            EXPECT_EQ(count, -5) << "no tags: the count is left alone";
            return out;
        }
        EXPECT_EQ(GlobalSize(tags), size_t(count) * XBASE_INDEX_TAG_SIZE);
        const auto* p = static_cast<const uint8_t*>(GlobalLock(tags));
        for (int32_t i = 0; i < count; ++i, p += XBASE_INDEX_TAG_SIZE)
            out.push_back({I16(p + XBASE_TAG_FIRST_AT), I16(p + XBASE_TAG_UNIQUE_AT),
                           I16(p + XBASE_TAG_DESCENDING_AT),
                           reinterpret_cast<const char*>(p + XBASE_TAG_NAME_AT),
                           TakeText(U32(p + XBASE_TAG_KEY_AT)),
                           TakeText(U32(p + XBASE_TAG_FILTER_AT))});
        GlobalUnlock(tags);
        GlobalFree(tags);
        return out;
    }
};

TEST_P(IndexList, ThreeTagsGiveSeventyFiveBytes) {
    if (format() == codebase::Format::kClipper) {
        // A Clipper index holds one tag: 25 bytes.
        const auto tags = List(MakeIndex("one", {{"BYCITY", "CITY", "NAME > 'n5'", true, false}}));
        ASSERT_EQ(tags.size(), 1u);
        EXPECT_EQ(tags[0].first, 1);
        EXPECT_EQ(tags[0].unique, 1);
        EXPECT_EQ(tags[0].descending, 0);
        EXPECT_EQ(tags[0].name, "BYCITY");
        EXPECT_EQ(tags[0].key, "CITY");
        EXPECT_EQ(tags[0].filter, "NAME > 'n5'");
        return;
    }
    const auto tags =
        List(MakeIndex("three", {{"NAME", "NAME", "", false, false},
                                 {"CITYDOWN", "UPPER(CITY)", "", false, true},
                                 {"ONCE", "CITY+NAME", "CITY = 'Oslo'", true, false}}));
    ASSERT_EQ(tags.size(), 3u);
    // FoxPro lists tags in name order, dBase IV in the order of its tag table.
    const bool fox = format() == codebase::Format::kFoxPro;
    const TagSeen& down = fox ? tags[0] : tags[1];
    const TagSeen& name = fox ? tags[1] : tags[0];
    const TagSeen& once = tags[2];
    EXPECT_EQ(down.name, "CITYDOWN");
    EXPECT_EQ(name.name, "NAME");
    EXPECT_EQ(once.name, "ONCE");
    EXPECT_EQ(name.key, "NAME");
    EXPECT_EQ(down.key, "UPPER(CITY)");
    EXPECT_EQ(once.key, "CITY+NAME");
    EXPECT_EQ(name.filter, "<none>");
    EXPECT_EQ(once.filter, "CITY = 'Oslo'");
    for (const TagSeen* t : {&down, &name, &once})
        EXPECT_EQ(t->first, 1);
    if (fox) {
        EXPECT_EQ(once.unique, 1);
        EXPECT_EQ(name.unique, 0);
        EXPECT_EQ(down.descending, 1);
        EXPECT_EQ(name.descending, 0);
    } else {
        EXPECT_EQ(once.unique, 0x4000) << "the 16-bit unique field as the header holds it";
        EXPECT_EQ(name.unique, 0);
        EXPECT_EQ(down.descending, 8);
        EXPECT_EQ(name.descending, 0);
    }
}

TEST_P(IndexList, MissingAndDamagedFilesGiveNoBlock) {
    EXPECT_TRUE(List(path("missing.idx"), 2).empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("Opening File " + path("missing.idx") + ": ", 0), 0u);
    std::ofstream(path("junk.idx"), std::ios::binary) << std::string(3000, '\xEE');
    EXPECT_TRUE(List(path("junk.idx"), 2).empty());
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].rfind("Not a Correct Index File", 0), 0u);
}

TEST_P(IndexList, ListingClearsTheOverwriteFlag) {
    const std::string index = MakeIndex("one", {{"BYNAME", "NAME", "", false, false}});
    api.serverSetOverwrite(0, 1);
    List(index);
    const auto columns = ColumnArray({{XBASE_CHARACTER, 4, 0, "A"}});
    // The table exists: the driver asks again, and the dialog nobody answers is cancelled.
    EXPECT_EQ(api.serverCreateTable(db, "tone.dbf", columns.data(), 1), 2);
    EXPECT_EQ(desk::Dialogs().size(), 1u);
}

XBASE_ALL_DRIVERS(IndexList);

} // namespace
} // namespace xbasetest
