// Options of one parent that share a kind, id and instance ("UDP" and "Column UDP" of a
// physical domain, 278) keep their own selections through the report image: the n-th record of
// a key goes to the n-th child with that key, and an unselected group before a selected one of
// its key holds its place in the image as an empty group.
#include <memory>

#include "bytes.h"
#include "fixture.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/memfile.h"
#include "platform/win/crtheap.h"
#include "reportdefs/report.h"
#include "reportdefs/report_classes.h"

namespace {

using namespace reports_test;

// A value column a test puts under a user-defined-property sub-report.
class Leaf : public COptionLeaf {
  public:
    explicit Leaf(const char* label) : label_(label) {}
    int GetId() override { return 500; }
    const char* GetLabel() override { return label_; }
    const char** GetValue(const char** out, REPORTCONTEXT*, int*) override {
        *out = label_;
        return out;
    }

  private:
    const char* label_;
};

class SharedKeys : public ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        Open("library.json");
    }
    // The physical domain report's tree with a column of the same key in each sub-report.
    static std::unique_ptr<COptionTree> Tree() {
        std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_DOMAIN_PHYSICAL));
        COption* udp = Child(root.get(), "UDP");
        COption* columnUdp = Child(root.get(), "Column UDP");
        EXPECT_TRUE(udp && columnUdp);
        EXPECT_EQ(udp->GetKind(), columnUdp->GetKind());
        EXPECT_EQ(udp->GetId(), columnUdp->GetId());
        EXPECT_EQ(udp->GetInstanceId(), columnUdp->GetInstanceId());
        udp->AddChild(new Leaf("Steward"));
        columnUdp->AddChild(new Leaf("Reviewed"));
        return root;
    }
    static std::vector<uint8_t> Write(COption* root) {
        CMemFile file(128);
        {
            CArchive ar(&file, CArchive::store, 4096);
            WriteOptionRecords(ar, root);
            ar.Close();
        }
        const auto length = static_cast<size_t>(file.GetLength());
        unsigned char* block = file.Detach();
        std::vector<uint8_t> bytes(block, block + length);
        crt_free(block);
        return bytes;
    }
    static bool Read(const std::vector<uint8_t>& bytes, COption* root, int revision) {
        CMemFile file(const_cast<uint8_t*>(bytes.data()), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load, 4096);
        const bool ok = ReadOptionRecords(ar, root, revision);
        ar.Close();
        return ok;
    }
    static bool Selected(COption* root, const char* group) {
        return At(root, {group})->GetFirstChild()->IsSelected();
    }
    // The records of the root's settings as this tree writes them.
    static Bytes& Settings(Bytes& b) {
        return b.Group(6, 79).Flag(244, true).End().Group(6, 78).Choice(245).End();
    }
};

TEST_F(SharedKeys, EachOptionOfASharedKeyKeepsItsOwnSelection) {
    struct Case {
        bool udp, columnUdp;
    } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.udp) + std::to_string(c.columnUdp));
        auto source = Tree();
        if (c.udp) Select(source.get(), {"UDP", "Steward"});
        if (c.columnUdp) Select(source.get(), {"Column UDP", "Reviewed"});
        const std::vector<uint8_t> image = Write(source.get());
        auto target = Tree();
        ASSERT_TRUE(Read(image, target.get(), 3));
        EXPECT_EQ(Selected(target.get(), "UDP"), c.udp);
        EXPECT_EQ(Selected(target.get(), "Column UDP"), c.columnUdp);
        EXPECT_EQ(At(target.get(), {"UDP"})->IsSelected(), c.udp);
        EXPECT_EQ(At(target.get(), {"Column UDP"})->IsSelected(), c.columnUdp);
        EXPECT_EQ(Write(target.get()), image); // and round again
    }
}

TEST_F(SharedKeys, AnUnselectedGroupHoldsThePlaceOfItsKeyOnlyWhereNeeded) {
    auto tree = Tree();
    Select(tree.get(), {"Column UDP", "Reviewed"});
    Bytes placeholder;
    Settings(placeholder).Group(2, 278).End().Group(2, 278).Column(500).End().End();
    EXPECT_EQ(Write(tree.get()), placeholder.data);

    tree = Tree();
    Select(tree.get(), {"UDP", "Steward"});
    Bytes plain;
    Settings(plain).Group(2, 278).Column(500).End().End();
    EXPECT_EQ(Write(tree.get()), plain.data);
}

TEST_F(SharedKeys, OldImagesAndRevisionTwoReadTheNthRecordIntoTheNthOption) {
    // Images written before: one record of the key, read into the first option as always.
    Bytes old;
    Settings(old).Group(2, 278).Column(500).End().End();
    auto tree = Tree();
    ASSERT_TRUE(Read(old.data, tree.get(), 3));
    EXPECT_TRUE(Selected(tree.get(), "UDP"));
    EXPECT_FALSE(Selected(tree.get(), "Column UDP"));

    // Revision 2 (no group instance ids): the second record is the second option's.
    Bytes second;
    second.Group(6, 79, false).Flag(244, false).End().Group(2, 278, false).End();
    second.Group(2, 278, false).Column(500).End().End();
    tree = Tree();
    ASSERT_TRUE(Read(second.data, tree.get(), 2));
    EXPECT_FALSE(Selected(tree.get(), "UDP"));
    EXPECT_TRUE(Selected(tree.get(), "Column UDP"));
    EXPECT_EQ(tree->IsFlagSet(OPTION_ID_FILTER, 244), 0);

    // A third record of the key has no option: it is passed over.
    Bytes third;
    third.Group(2, 278).End().Group(2, 278).End().Group(2, 278).Column(500).End().Column(24).End();
    tree = Tree();
    ASSERT_TRUE(Read(third.data, tree.get(), 3));
    EXPECT_FALSE(Selected(tree.get(), "UDP") || Selected(tree.get(), "Column UDP"));
    EXPECT_TRUE(Child(tree.get(), "Name")->IsSelected());
}

TEST_F(SharedKeys, AReportOfThePhysicalDomainClassRoundTripsThroughItsImage) {
    CReport report(ROCT_DOMAIN_PHYSICAL);
    COptionTree* root = report.GetOptions();
    Select(root, {"Name"});
    Select(root, {"Logical Domain", "Note"});
    Select(root, {"Used by Column", "Name"});
    At(root, {"Filter", "Include Builtin Domains"})->SetSelected(0);
    report.Compress();
    root = report.GetOptions();
    EXPECT_TRUE(At(root, {"Logical Domain", "Note"})->IsSelected());
    EXPECT_FALSE(At(root, {"Logical Domain", "Definition"})->IsSelected());
    EXPECT_TRUE(At(root, {"Used by Column", "Name"})->IsSelected());
    EXPECT_EQ(root->IsFlagSet(OPTION_ID_FILTER, 244), 0);
    EXPECT_TRUE(desk::MessageBoxes().empty());
}

} // namespace
