// The option tree: linking, deleting, settings look-ups, the recursion guard, and the shapes of
// the default trees of the entity, attribute, relationship and subcategory report classes.
#include <memory>

#include "fixture.h"
#include "reportdefs/report_classes.h"

namespace {

using namespace reports_test;

int g_deleted = 0;

class Counted : public COptionTree {
  public:
    explicit Counted(int id, REPORT_OPTION_CLASS_TYPE type = ROCT_PLAIN,
                     REPORT_OPTION_KIND kind = ROK_SUBREPORT)
        : id_(id), type_(type), kind_(kind) {}
    ~Counted() override { ++g_deleted; }
    int GetId() override { return id_; }
    REPORT_OPTION_CLASS_TYPE GetClassType() override { return type_; }
    REPORT_OPTION_KIND GetKind() override { return kind_; }
    const char* GetLabel() override { return "counted"; }

  private:
    int id_;
    REPORT_OPTION_CLASS_TYPE type_;
    REPORT_OPTION_KIND kind_;
};

TEST(OptionTree, ChildrenKeepTheirOrderAndDeleteWithTheirRoot) {
    g_deleted = 0;
    auto* root = new Counted(1);
    auto* a = new Counted(2);
    auto* b = new Counted(3);
    root->AddChild(a);
    EXPECT_EQ(root->GetFirstChild(), a);
    EXPECT_EQ(root->GetLastChild(), a);
    root->AddChild(b);
    root->AddChild(nullptr);
    auto* nested = new Counted(4);
    b->AddChild(nested);
    nested->AddChild(new Counted(5));
    EXPECT_EQ(a->GetNext(), b);
    EXPECT_EQ(b->GetPrev(), a);
    EXPECT_EQ(b->GetParent(), root);
    EXPECT_EQ(GetOptionDepth(nested->GetFirstChild()), 3);
    UpdateParents(root); // a root has no parents to select
    EXPECT_FALSE(root->IsSelected());
    UpdateParents(nested->GetFirstChild());
    EXPECT_TRUE(nested->IsSelected() && b->IsSelected() && root->IsSelected());
    EXPECT_FALSE(a->IsSelected());
    delete root;
    EXPECT_EQ(g_deleted, 5);
}

TEST(OptionTree, FlagsAndChoicesAreFoundInTheFirstGroupOnly) {
    Counted root(1);
    auto* filter = new Counted(OPTION_ID_FILTER, ROCT_FILTER, ROK_SETTINGS);
    auto* flag = new Counted(7, ROCT_PLAIN, ROK_FLAG);
    auto* second = new Counted(OPTION_ID_FILTER, ROCT_FILTER, ROK_SETTINGS);
    auto* later = new Counted(8, ROCT_PLAIN, ROK_FLAG);
    auto* sort = new Counted(OPTION_ID_SORT_BY, ROCT_SORT_BY, ROK_SETTINGS);
    auto* choice = new Counted(52, ROCT_PLAIN, ROK_CHOICE);
    root.AddChild(filter);
    filter->AddChild(flag);
    root.AddChild(second);
    second->AddChild(later);
    root.AddChild(sort);
    sort->AddChild(choice);
    flag->SetSelected(1);
    later->SetSelected(1);
    EXPECT_EQ(root.IsFlagSet(OPTION_ID_FILTER, 7), 1);
    EXPECT_EQ(root.IsFlagSet(OPTION_ID_FILTER, 8), 0); // only the first group is searched
    EXPECT_EQ(root.IsFlagSet(77, 7), 0);
    EXPECT_EQ(root.GetChoice(OPTION_ID_SORT_BY), 0);
    choice->SetSelected(1);
    EXPECT_EQ(root.GetChoice(OPTION_ID_SORT_BY), 52);
    EXPECT_EQ(flag->IsFlagSet(OPTION_ID_FILTER, 7), 0); // no children at all

    EXPECT_EQ(HasAncestorOfClass(nullptr, ROCT_FILTER), 0);
    EXPECT_EQ(HasAncestorOfClass(filter, ROCT_FILTER), 1);
    EXPECT_EQ(HasAncestorOfClass(flag, ROCT_FILTER), 1);
    EXPECT_EQ(HasAncestorOfClass(choice, ROCT_FILTER), 0);
}

class DefaultTrees : public ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        Open("bank.json");
    }
};

TEST_F(DefaultTrees, EntityReportNestsWithoutRepeatingAClass) {
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_ENTITY));
    ASSERT_TRUE(root);
    EXPECT_STREQ(root->GetLabel(), "Entity");
    EXPECT_EQ(root->GetId(), 93);
    EXPECT_EQ(
        Labels(root.get()),
        (std::vector<std::string>{"Filter", "Name", "Type", "Definition", "Note", "Note 2",
                                  "Note 3", "Icon File", "Logical Only", "Attribute",
                                  "Primary Key Attribute", "Key Group", "Child Relationship",
                                  "Parent Relationship", "Table", "Is In Subject Area", "UDP"}));
    COption* filter = Child(root.get(), "Filter");
    EXPECT_TRUE(filter->IsSelected());
    EXPECT_EQ(Labels(filter),
              (std::vector<std::string>{"Current Subject Area Only", "Currently Selected Only"}));
    EXPECT_FALSE(filter->GetFirstChild()->IsSelected());

    // The entity's attributes: filter and sort groups, logical order chosen, no entity group.
    COption* attribute = Child(root.get(), "Attribute");
    EXPECT_EQ(Labels(attribute),
              (std::vector<std::string>{"Filter", "Sort By", "Name", "Basename", "Rolename",
                                        "Definition", "Note", "Required", "Logical Only", "Is PK",
                                        "Is FK", "Domain", "Is In Key Group", "Column", "UDP"}));
    EXPECT_EQ(attribute->GetChoice(OPTION_ID_SORT_BY), 232);
    EXPECT_EQ(attribute->IsFlagSet(OPTION_ID_FILTER, 6), 1);
    EXPECT_EQ(Labels(Child(root.get(), "Primary Key Attribute")).front(), "Name");

    // Relationships under an entity: the subcategory filter only; their entity groups carry
    // the entity's columns and nothing below; the migrated attributes the full attribute tree.
    COption* child = Child(root.get(), "Child Relationship");
    EXPECT_EQ(Labels(Child(child, "Filter")), (std::vector<std::string>{"Subcat Relations Only"}));
    EXPECT_EQ(Child(child, "Sort By"), nullptr);
    EXPECT_EQ(Labels(Child(child, "Parent Entity")),
              (std::vector<std::string>{"Name", "Type", "Definition", "Note", "Note 2", "Note 3",
                                        "Icon File", "Logical Only"}));
    COption* migrated = Child(child, "Migrated Attribute");
    ASSERT_NE(migrated, nullptr);
    EXPECT_EQ(Child(migrated, "Entity"), nullptr);
    EXPECT_NE(Child(migrated, "Basename"), nullptr);
    EXPECT_EQ(Labels(Child(child, "Referential Integrity")),
              (std::vector<std::string>{"Parent Insert", "Parent Update", "Parent Delete",
                                        "Child Insert", "Child Update", "Child Delete"}));
    EXPECT_EQ(Child(child, "Physical Property")->IsInTitle(), 0);
}

TEST_F(DefaultTrees, AttributeAndRelationshipRootsCarryTheirSettings) {
    std::unique_ptr<COptionTree> attribute(CreateDefaultOptions(ROCT_ATTRIBUTE));
    COption* filter = attribute->GetFirstChild();
    EXPECT_STREQ(filter->GetLabel(), "Filter");
    EXPECT_EQ(attribute->IsFlagSet(OPTION_ID_FILTER, 5) +
                  attribute->IsFlagSet(OPTION_ID_FILTER, 6) +
                  attribute->IsFlagSet(OPTION_ID_FILTER, 231),
              3);
    EXPECT_EQ(Child(attribute.get(), "Sort By"), nullptr);
    // Its entity group keeps the entity's columns and sub-reports, less attributes.
    COption* entity = Child(attribute.get(), "Entity");
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(Child(entity, "Attribute"), nullptr);
    EXPECT_EQ(Child(entity, "Primary Key Attribute"), nullptr);
    EXPECT_NE(Child(entity, "Key Group"), nullptr);

    std::unique_ptr<COptionTree> relationship(CreateDefaultOptions(ROCT_RELATIONSHIP));
    EXPECT_EQ(Labels(relationship.get()),
              (std::vector<std::string>{"Filter", "Sort By", "Parent to Child Phrase",
                                        "Child to Parent Phrase", "Type", "Null Option",
                                        "Cardinality", "Definition", "Logical Only",
                                        "Parent to Child Rule", "Child to Parent Rule",
                                        "Referential Integrity", "Parent Entity", "Child Entity",
                                        "Migrated Attribute", "Physical Property", "UDP"}));
    EXPECT_EQ(Labels(relationship->GetFirstChild()),
              (std::vector<std::string>{"Include Subcat Relation", "Subcat Relations Only"}));
    EXPECT_EQ(relationship->GetChoice(OPTION_ID_SORT_BY), 56);
    // Entity groups of a relationship report keep their sub-reports, less relationships.
    COption* parent = Child(relationship.get(), "Parent Entity");
    EXPECT_NE(Child(parent, "Attribute"), nullptr);
    EXPECT_EQ(Child(parent, "Child Relationship"), nullptr);
}

TEST_F(DefaultTrees, ClassesShareRootsWhereTheyShouldAndUnknownClassesHaveNone) {
    std::unique_ptr<COptionTree> subcategory(CreateDefaultOptions(ROCT_SUBCATEGORY));
    EXPECT_EQ(
        Labels(subcategory.get()),
        (std::vector<std::string>{"Type", "Discriminator", "Parent Entity", "Child Relationship"}));
    std::unique_ptr<COptionTree> one(CreateDefaultOptions(ROCT_ONE_ENTITY));
    std::unique_ptr<COptionTree> all(CreateDefaultOptions(ROCT_ENTITY));
    EXPECT_STREQ(one->GetLabel(), all->GetLabel());
    EXPECT_EQ(one->GetId(), all->GetId());
    EXPECT_EQ(GetReportEntity(one.get()), 0u); // starts with no entity
    std::unique_ptr<COptionTree> a(CreateDefaultOptions(ROCT_SUBJECT_AREA_ENTITIES));
    std::unique_ptr<COptionTree> b(CreateDefaultOptions(ROCT_SUBJECT_AREA_TABLES));
    EXPECT_STREQ(a->GetLabel(), b->GetLabel());
    EXPECT_EQ(a->GetId(), 81);
    for (int value : {0, 1, 2, 3, 8, 9, 17, 18, 20, 21, 23, 24, 25, 28, 29, 32, 38, 43, 47, 48})
        EXPECT_EQ(CreateDefaultOptions(static_cast<REPORT_OPTION_CLASS_TYPE>(value)), nullptr)
            << value;
}

TEST_F(DefaultTrees, CopiedSelectionsFollowTheSourceTree) {
    std::unique_ptr<COptionTree> source(CreateDefaultOptions(ROCT_ENTITY));
    Select(source.get(), {"Attribute", "Definition"});
    Child(source.get(), "Filter")->GetFirstChild()->SetSelected(1);
    std::unique_ptr<COptionTree> target(CreateDefaultOptions(ROCT_ENTITY));
    CopySelections(target.get(), source.get());
    EXPECT_TRUE(target->IsSelected());
    EXPECT_TRUE(At(target.get(), {"Attribute", "Definition"})->IsSelected());
    EXPECT_FALSE(At(target.get(), {"Attribute", "Name"})->IsSelected());
    EXPECT_EQ(target->IsFlagSet(OPTION_ID_FILTER, 275), 1);
}

} // namespace
