// Indexes: tags built from a table list back with their expressions and flags, Perl's
// XBase::Index lists the same tags and walks every key in order (trees of several levels
// included), and damaged index files give a clear error.
#include <fstream>
#include <map>

#include "engine_fixture.h"
#include "outside/codebase/expression.h"

namespace xbasetest {
namespace {

namespace Error = codebase::Error;
using codebase::Format;

class Indexes : public EngineTest {
  protected:
    // A table of `rows` records: NAME C(12) cycling through a few hundred names, CITY C(8),
    // JOINED D, SCORE N(5).
    codebase::TableId MakeTable(int rows) {
        const auto id = engine->Create(path("people.dbf"), {{"NAME", 'C', 12, 0},
                                                            {"CITY", 'C', 8, 0},
                                                            {"JOINED", 'D', 8, 0},
                                                            {"SCORE", 'N', 5, 0}});
        codebase::Table* t = engine->Find(id);
        for (int i = 0; i < rows; ++i) {
            t->BlankPending();
            t->AssignText(1, "name" + std::to_string((i * 7919) % 613));
            t->AssignText(2, i % 3 == 0 ? "Oslo" : i % 3 == 1 ? "Bergen" : "oslo");
            char day[16];
            std::snprintf(day, sizeof day, "%04d%02d%02d", 1990 + i % 30, 1 + i % 12, 1 + i % 28);
            t->AssignText(3, day);
            t->AssignLong(4, (i * 31) % 997);
            EXPECT_EQ(t->Append(), 0);
        }
        return id;
    }
    std::string IndexPath(const std::string& base) const {
        return path(base + (format() == Format::kFoxPro   ? ".cdx"
                            : format() == Format::kDBase4 ? ".mdx"
                                                          : ".ntx"));
    }
    // The keys a tag should hold, computed from the table directly.
    std::vector<std::pair<std::string, unsigned>> ExpectedKeys(codebase::TableId id,
                                                               const codebase::TagSpec& spec) {
        codebase::Table* t = engine->Find(id);
        std::string why;
        auto key = codebase::Expression::Compile(spec.key, *t, &why);
        std::unique_ptr<codebase::Expression> filter;
        if (!spec.filter.empty()) filter = codebase::Expression::Compile(spec.filter, *t, &why);
        std::vector<std::pair<std::string, unsigned>> keys;
        for (int rc = t->Top(); rc == 0; rc = t->Skip())
            if (!filter || filter->Evaluate(*t).logical)
                keys.emplace_back(key->Evaluate(*t).text, t->RecordNumber());
        std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
            return spec.descending ? a.first > b.first : a.first < b.first;
        });
        if (spec.unique)
            keys.erase(std::unique(keys.begin(), keys.end(),
                                   [](const auto& a, const auto& b) { return a.first == b.first; }),
                       keys.end());
        for (auto& k : keys)
            k.first.erase(k.first.find_last_not_of(' ') + 1);
        return keys;
    }
};

TEST_P(Indexes, TagsListBackAndPerlWalksTheirKeys) {
    const auto id = MakeTable(4000); // enough keys for trees of several levels
    std::vector<codebase::TagSpec> specs = {
        {"BYNAME", "NAME", "", false, false},
        {"CITYDATE", "UPPER(CITY)+DTOS(JOINED)", "SCORE > 100", false, false},
        {"ONENAME", "NAME", "", true, false}};
    if (format() == Format::kClipper) specs.resize(1);
    const std::string index = IndexPath(format() == Format::kClipper ? "byname" : "people");
    ASSERT_EQ(engine->CreateIndex(id, index, specs), 0)
        << (reported.empty() ? "" : reported.back().detail2);

    std::vector<codebase::TagInfo> tags;
    ASSERT_TRUE(engine->ListTags(index, &tags));
    ASSERT_EQ(tags.size(), specs.size());
    std::map<std::string, codebase::TagInfo> byName;
    for (const auto& tag : tags)
        byName[tag.name] = tag;
    for (const auto& spec : specs) {
        SCOPED_TRACE(spec.name);
        ASSERT_TRUE(byName.count(spec.name));
        const codebase::TagInfo& tag = byName[spec.name];
        EXPECT_EQ(tag.key, spec.key);
        EXPECT_EQ(tag.filter, spec.filter);
        EXPECT_EQ(tag.hasFilter, !spec.filter.empty());
        switch (format()) {
        case Format::kFoxPro:
            EXPECT_EQ(tag.typeByte & 0x20, 0x20);
            EXPECT_EQ(tag.typeByte & 0x01, spec.unique ? 1 : 0);
            EXPECT_EQ(tag.descending, 0);
            break;
        case Format::kDBase4:
            EXPECT_EQ(tag.unique, spec.unique ? 0x4000 : 0);
            EXPECT_EQ(tag.typeByte & 0x08, 0);
            break;
        case Format::kClipper:
            EXPECT_EQ(tag.unique, spec.unique ? 1 : 0);
            break;
        }

        std::vector<std::pair<std::string, unsigned>> keys;
        std::string error;
        ASSERT_TRUE(PerlKeys(index, spec.name, &keys, &error)) << error;
        const auto expected = ExpectedKeys(id, spec);
        ASSERT_EQ(keys.size(), expected.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            ASSERT_EQ(keys[i].first, expected[i].first) << "key " << i;
            ASSERT_EQ(keys[i].second, expected[i].second) << "key " << i;
        }
    }
    if (format() != Format::kClipper) {
        std::vector<std::string> names;
        std::string error;
        ASSERT_TRUE(PerlTags(index, &names, &error)) << error;
        EXPECT_EQ(names, (std::vector<std::string>{"BYNAME", "CITYDATE", "ONENAME"}));
    }
    EXPECT_TRUE(reported.empty());
}

TEST_P(Indexes, DescendingTagsAndEmptyTables) {
    const auto id = MakeTable(0);
    const std::string index = IndexPath("empty");
    ASSERT_EQ(engine->CreateIndex(id, index, {{"DOWN", "CITY", "", false, true}}), 0);
    std::vector<codebase::TagInfo> tags;
    ASSERT_TRUE(engine->ListTags(index, &tags));
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].name, "DOWN");
    if (format() == Format::kFoxPro) {
        EXPECT_EQ(tags[0].descending, 1);
    }
    if (format() == Format::kDBase4) {
        EXPECT_EQ(tags[0].typeByte & 0x08, 0x08);
    }
    std::vector<std::pair<std::string, unsigned>> keys;
    std::string error;
    ASSERT_TRUE(PerlKeys(index, "DOWN", &keys, &error)) << error;
    EXPECT_TRUE(keys.empty());
}

TEST_P(Indexes, BadTagsAreRefusedBeforeAnyFileIsWritten) {
    const auto id = MakeTable(3);
    struct Case {
        codebase::TagSpec spec;
        int code;
    };
    const Case cases[] = {
        {{"1BAD", "NAME", "", false, false}, Error::kTagName},
        {{"ELEVENCHARS", "NAME", "", false, false}, Error::kTagName},
        {{"T", "NOSUCH", "", false, false}, Error::kExpression},
        {{"T", "SCORE", "", false, false}, Error::kExpression},    // numbers go in through STR
        {{"T", "NAME", "NAME", false, false}, Error::kExpression}, // a filter must be logical
        {{"T", "UPPER(NAME", "", false, false}, Error::kExpression},
        {{"T", "NAME + SCORE", "", false, false}, Error::kExpression},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec.name + " " + c.spec.key);
        reported.clear();
        engine->settings.errorCode = 0;
        EXPECT_EQ(engine->CreateIndex(id, IndexPath("bad"), {c.spec}), c.code);
        EXPECT_FALSE(codebase::FileExists(IndexPath("bad")));
    }
}

TEST_P(Indexes, DamagedIndexFilesGiveAnIndexError) {
    const auto id = MakeTable(300);
    const std::string good = IndexPath("good");
    ASSERT_EQ(engine->CreateIndex(id, good, {{"BYNAME", "NAME", "", false, false}}), 0);
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::vector<std::string> damaged = {"", bytes.substr(0, 100),
                                              std::string(bytes.size(), '\xFF')};
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        std::ofstream(IndexPath("bad"), std::ios::binary) << damaged[i];
        engine->settings.errorCode = 0;
        std::vector<codebase::TagInfo> tags;
        const bool listed = engine->ListTags(IndexPath("bad"), &tags);
        EXPECT_FALSE(listed);
        EXPECT_TRUE(tags.empty());
        EXPECT_EQ(engine->settings.errorCode, Error::kIndex);
    }
    engine->settings.errorCode = 0;
    std::vector<codebase::TagInfo> tags;
    EXPECT_FALSE(engine->ListTags(path("missing.idx"), &tags));
    EXPECT_EQ(engine->settings.errorCode, Error::kOpen);
}

TEST_P(Indexes, AnIndexNamedAfterItsTableBecomesItsProductionIndex) {
    const auto id = MakeTable(5);
    ASSERT_EQ(engine->CreateIndex(id, IndexPath("people"), {{"BYNAME", "NAME", "", false, false}}),
              0);
    engine->End();
    std::ifstream in(path("people.dbf"), std::ios::binary);
    char head[32];
    in.read(head, 32);
    EXPECT_EQ(head[28] & 1, format() == Format::kClipper ? 0 : 1);
}

XBASE_ALL_FORMATS(Indexes);

} // namespace
} // namespace xbasetest
