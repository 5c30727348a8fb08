// Reports and their images: byte-exact images of known trees, expanding them back, the
// revision-2 form, damaged images, and copying and assigning reports.
#include <cstring>
#include <memory>

#include "bytes.h"
#include "fixture.h"
#include "platform/win/crtheap.h"
#include "reportdefs/report.h"
#include "reportdefs/report_classes.h"

namespace {

using namespace reports_test;

class ReportImage : public ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        Open("bank.json");
    }
    static std::vector<uint8_t> ImageOf(CReport& report) {
        long length = 0;
        unsigned char* image = report.GetArchive(length);
        return std::vector<uint8_t>(image, image + length);
    }
    static unsigned char* Block(const std::vector<uint8_t>& bytes) {
        auto* block = static_cast<unsigned char*>(crt_malloc(bytes.size()));
        std::memcpy(block, bytes.data(), bytes.size());
        return block;
    }
    // The entity root's "Filter" group with its two flags.
    static Bytes& EntityFilter(Bytes& b, bool subjectArea = false) {
        return b.Group(6, 79).Flag(275, subjectArea).Flag(276, false).End();
    }
};

TEST_F(ReportImage, ATreeCompressesToTheRecordsOfWhatIsSelectedAndEveryFlag) {
    CReport report(ROCT_ENTITY);
    EXPECT_TRUE(report.IsModified());
    Bytes plain;
    plain.D(3).D(4);
    EntityFilter(plain).End();
    EXPECT_EQ(ImageOf(report), plain.data);
    EXPECT_EQ(report.GetRev(), 3u);

    COptionTree* root = report.GetOptions();
    ASSERT_NE(root, nullptr);
    Select(root, {"Name"});
    Select(root, {"Attribute", "Name"});
    Bytes selected;
    selected.D(3).D(4);
    EntityFilter(selected).Column(1).Group(2, 95);
    selected.Group(6, 79).Flag(5, true).Flag(6, true).Flag(231, true).End();
    selected.Group(6, 78).Choice(232).End();
    selected.Column(3).End().End();
    EXPECT_EQ(ImageOf(report), selected.data);
}

TEST_F(ReportImage, ExpandingRestoresSelectionsFlagsAndChoices) {
    CReport report(ROCT_RELATIONSHIP);
    COptionTree* root = report.GetOptions();
    Select(root, {"Referential Integrity", "Parent Delete"});
    At(root, {"Filter", "Include Subcat Relation"})->SetSelected(1);
    At(root, {"Sort By", "Verb Phrase"})->SetSelected(1);
    DeselectSiblings(At(root, {"Sort By", "Verb Phrase"}));
    Select(root, {"Migrated Attribute", "Rolename"});
    report.Compress();
    EXPECT_TRUE(report.IsCompressed());

    root = report.GetOptions();
    EXPECT_FALSE(report.IsCompressed());
    EXPECT_TRUE(root->IsSelected());
    EXPECT_TRUE(At(root, {"Referential Integrity", "Parent Delete"})->IsSelected());
    EXPECT_FALSE(At(root, {"Referential Integrity", "Parent Insert"})->IsSelected());
    EXPECT_TRUE(At(root, {"Migrated Attribute"})->IsSelected());
    EXPECT_EQ(root->IsFlagSet(OPTION_ID_FILTER, 58), 1);
    EXPECT_EQ(root->GetChoice(OPTION_ID_SORT_BY), 52);
    EXPECT_FALSE(At(root, {"Sort By", "Parent Entity Name"})->IsSelected());
}

TEST_F(ReportImage, StoredFlagsWinOverDefaultsAndEmptyGroupsComeBackUnselected) {
    // An image that turns off an include flag that starts on, and selects a group with
    // nothing below it.
    Bytes image;
    image.D(3).D(5).Group(6, 79).Flag(5, true).Flag(6, false).Flag(231, true).End();
    image.Group(3, 112).End().End();
    CReport report(Block(image.data), static_cast<int>(image.data.size()), ROCT_ATTRIBUTE, 3);
    EXPECT_FALSE(report.IsModified());
    COptionTree* root = report.GetOptions();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->IsFlagSet(OPTION_ID_FILTER, 6), 0);
    EXPECT_EQ(root->IsFlagSet(OPTION_ID_FILTER, 5), 1);
    EXPECT_FALSE(Child(root, "Entity")->IsSelected());
    EXPECT_TRUE(desk::MessageBoxes().empty());
}

TEST_F(ReportImage, RevisionTwoImagesHaveNoRevisionWordNorGroupInstanceIds) {
    Bytes image;
    image.D(15).Group(2, 83, false).Column(61).End().Column(32).End();
    CReport report(Block(image.data), static_cast<int>(image.data.size()), ROCT_RELATIONSHIP, 2);
    COptionTree* root = report.GetOptions();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(At(root, {"Referential Integrity", "Parent Delete"})->IsSelected());
    EXPECT_TRUE(Child(root, "Parent to Child Phrase")->IsSelected());
    EXPECT_EQ(report.GetRev(), 2u);
    report.Compress();
    EXPECT_EQ(report.GetRev(), 3u);
}

TEST_F(ReportImage, DamagedImagesResetToTheDefaultSelections) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    Bytes cut;
    cut.D(3).D(4).Column(1);
    cut.data.resize(cut.data.size() - 2);
    Bytes badKind;
    badKind.D(3).D(4).D(9).End();
    Bytes deep;
    deep.D(3).D(4);
    for (int i = 0; i < 200; ++i)
        deep.Group(2, 1000);
    const Case cases[] = {
        {"cut short", cut.data}, {"unknown kind", badKind.data}, {"nested too deep", deep.data}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desk::Reset();
        desk::SetQuiet(true);
        CReport report(Block(c.bytes), static_cast<int>(c.bytes.size()), ROCT_ENTITY, 3);
        COptionTree* root = report.GetOptions();
        ASSERT_NE(root, nullptr);
        EXPECT_FALSE(root->IsSelected());
        EXPECT_FALSE(Child(root, "Name")->IsSelected());
        EXPECT_EQ(Messages(),
                  std::vector<std::string>{"Report def corrupted.\nRe-initializing report."});
        EXPECT_EQ(desk::MessageBoxes()[0].caption, "Kadmo Reports");
    }
}

TEST_F(ReportImage, AnImageOfAClassWithoutTreeGivesNoOptionsAndNoReset) {
    Bytes image;
    image.D(3).D(47).Column(1).End();
    CReport report(Block(image.data), static_cast<int>(image.data.size()),
                   static_cast<REPORT_OPTION_CLASS_TYPE>(47), 3);
    EXPECT_EQ(report.GetOptions(), nullptr);
    EXPECT_EQ(report.GetOptions(), nullptr);
    EXPECT_TRUE(desk::MessageBoxes().empty());
    EXPECT_EQ(ImageOf(report), image.data); // kept as it was
}

TEST_F(ReportImage, CopiesAndAssignmentsOwnTheirTreesAndImages) {
    CReport source(ROCT_ENTITY);
    source.SetDef("All entities");
    Select(source.GetOptions(), {"Definition"});

    CReport expandedCopy(source); // the source holds a tree: the copy gets one of its own
    EXPECT_FALSE(expandedCopy.IsCompressed());
    EXPECT_TRUE(Child(expandedCopy.GetOptions(), "Definition")->IsSelected());
    EXPECT_NE(expandedCopy.GetOptions(), source.GetOptions());

    source.Compress();
    CReport compressedCopy(source);
    EXPECT_TRUE(compressedCopy.IsCompressed());
    EXPECT_EQ(ImageOf(compressedCopy), ImageOf(source));

    CReport assigned(ROCT_RELATIONSHIP);
    assigned = source;
    assigned = assigned; // onto itself: nothing changes
    EXPECT_EQ(assigned.GetClass(), ROCT_ENTITY);
    EXPECT_TRUE(assigned.GetDef() == "All entities");
    long a = 0, b = 0;
    EXPECT_NE(assigned.GetArchive(a), source.GetArchive(b));
    EXPECT_TRUE(Child(assigned.GetOptions(), "Definition")->IsSelected());
    // Each report frees only its own: the sanitizers see any double free when they go.

    CReport converted(source, ROCT_ATTRIBUTE);
    EXPECT_TRUE(converted.IsModified());
    EXPECT_TRUE(converted.GetDef() == "All entities");
    EXPECT_STREQ(converted.GetOptions()->GetLabel(), "Attribute");
}

} // namespace
