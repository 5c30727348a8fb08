// The find criteria over the items of real scripts: what each criterion offers and matches, how
// negation and the combination work, and how the criteria read as text.
#include <algorithm>

#include "changemgr/display_item.h"
#include "changemgr/module_state.h"
#include "changemgr/script_filter.h"
#include "objmodel/qvfactory.h"
#include "fixture.h"

namespace cmtest {
namespace {

class FilterTest : public RepositoryTest {
  protected:
    void SetUp() override {
        RepositoryTest::SetUp();
        previous_ = AfxSetModuleState(ScriptEditorModuleState());
        ScriptEditorApp().BeginReview(nullptr, repository_, nullptr);
    }
    void TearDown() override {
        AfxSetModuleState(previous_);
        RepositoryTest::TearDown();
    }

    static CFilterChoice Values(std::vector<uintptr_t> values, BOOL negate = FALSE) {
        CFilterChoice c;
        c.values = std::move(values);
        c.negate = negate;
        return c;
    }
    static CFilterChoice Names(std::vector<CString> names, BOOL negate = FALSE) {
        CFilterChoice c;
        c.names = std::move(names);
        c.negate = negate;
        return c;
    }
    // The descriptions of the items of a list that the filter matches.
    static std::vector<std::string> Matched(const CScriptFilter& filter, const QVDISPLAYLIST* list,
                                            BOOL pairing = FALSE) {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < list->nCount; ++i)
            if (filter.Matches(pairing, list->pItems[i]))
                out.push_back(Description(list->pItems[i]));
        return out;
    }

    AFX_MODULE_STATE* previous_ = nullptr;
};

TEST_P(FilterTest, KindsClassesAndPropertiesMatchAndCombine) {
    bool reviewed = false;
    SetReview([&](HQVOBJ, QVDISPLAYLIST* first, QVDISPLAYLIST*, HQVSCRIPT, HQVSCRIPT,
                  QVTOGGLEPROC toggled) -> KDMURC {
        reviewed = true;
        // A reviewed object whose context holds no subject areas (the repository itself, as a
        // security update reviews it): no subject-area criterion, four pages.
        CScriptFilter forRepository(repository_, repository_);
        EXPECT_EQ(forRepository.GetCriterionCount(), 4);
        EXPECT_EQ(forRepository.Find<CSubjectAreaCriterion>(), nullptr);
        const HQVOBJ stock =
            QVObjectAssociation(ItemObject(ItemOf(first, "{\\bDelete\\}")), "Context", 0);

        CScriptFilter filter(stock, repository_);
        filter.Gather(first, nullptr);
        // Nothing set: nothing matches, whatever the negate flags say.
        filter.Find<COperationCriterion>()->TakeChoices(Values({}, TRUE));
        EXPECT_TRUE(Matched(filter, first).empty());
        EXPECT_FALSE(filter.AnySet());

        // Kinds.
        filter.Find<COperationCriterion>()->TakeChoices(Values({kKindDelete}));
        EXPECT_EQ(Matched(filter, first), std::vector<std::string>{"{\\bDelete\\} Entity 'Item'"});
        filter.Find<COperationCriterion>()->TakeChoices(Values({kKindDelete, kKindGraphical}));
        EXPECT_EQ(Matched(filter, first).size(), 3u) << "the delete and the two rectangles";
        // Negated: every other operation.
        filter.Find<COperationCriterion>()->TakeChoices(Values({kKindDelete}, TRUE));
        EXPECT_EQ(Matched(filter, first).size(), first->nCount - 1);
        CString text;
        EXPECT_TRUE(filter.Find<COperationCriterion>()->Describe(text));
        EXPECT_STREQ(text, "{\\bOperation\\} NE Delete");

        // A cancelled operation is "[executable]" in a list that does not pair.
        const HQVITEM item = ItemOf(first, "{\\bDelete\\} Entity 'Item'");
        QVUpdateDisplaySetProp(item, kItemToggle, 1);
        toggled(first, 0, nullptr, 0);
        EXPECT_EQ(ItemStatusOf(item), kStatusCancelled);
        EXPECT_TRUE(OperationIsOfKind(kKindExecutable, FALSE, item));
        EXPECT_FALSE(OperationIsOfKind(kKindExecutable, TRUE, item));
        EXPECT_TRUE(OperationIsOfKind(kKindCancelled, TRUE, item));

        // Classes: the operations' classes, ascending, named through the decode table.
        CClassCriterion* classes = filter.Find<CClassCriterion>();
        const std::vector<unsigned short>& offered = classes->Offered();
        EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end()));
        EXPECT_NE(std::find(offered.begin(), offered.end(), QV_CLASS_ENTITY), offered.end());
        EXPECT_NE(std::find(offered.begin(), offered.end(), QV_CLASS_ATTRIBUTE), offered.end());
        classes->TakeChoices(Values({QV_CLASS_ATTRIBUTE}));
        EXPECT_TRUE(classes->Describe(text));
        EXPECT_STREQ(text, "{\\bClass\\} = Attribute");
        // Combined with the negated kind: attributes that are not deleted.
        const std::vector<std::string> attributes = Matched(filter, first);
        EXPECT_FALSE(attributes.empty());
        for (const std::string& a : attributes)
            EXPECT_EQ(a.rfind("{\\bCreate\\} Attribute", 0), 0u) << a;
        filter.Find<COperationCriterion>()->TakeChoices(Values({}));

        // Property names: distinct, as the first appearance ordered them; exact matches only.
        CPropertyCriterion* properties = filter.Find<CPropertyCriterion>();
        const std::vector<CString>& names = properties->Offered();
        EXPECT_EQ(std::count(names.begin(), names.end(), CString("Rectangle")), 1);
        EXPECT_EQ(std::count(names.begin(), names.end(), CString("Members")), 1);
        classes->TakeChoices(Values({}));
        properties->TakeChoices(Names({"Rectangle"}));
        EXPECT_EQ(Matched(filter, first).size(), 2u);
        // Negating a choice that matches nothing matches everything.
        properties->TakeChoices(Names({"No Such Property"}, TRUE));
        EXPECT_EQ(Matched(filter, first).size(), first->nCount);
        EXPECT_TRUE(properties->Describe(text));
        EXPECT_STREQ(text, "{\\bProperty\\} NE No Such Property");
        properties->TakeChoices(Names({"Rectangle", "Members"}));
        EXPECT_TRUE(properties->Describe(text));
        EXPECT_STREQ(text, "{\\bProperty\\} = Rectangle OR Members");
        return 2;
    });
    EXPECT_EQ(QVDiagramDiff(seeded_.ordersId, seeded_.ids["stock"], ReviewThroughFunction, 0, 0, 0,
                            nullptr),
              2);
    EXPECT_TRUE(reviewed);
}

TEST_P(FilterTest, ObjectsOfOneDesignationAreOneChoiceAndPartnersMatch) {
    AddConflictingVersions();
    bool reviewed = false;
    SetReview([&](HQVOBJ object, QVDISPLAYLIST* first, QVDISPLAYLIST* second, HQVSCRIPT, HQVSCRIPT,
                  QVTOGGLEPROC) -> KDMURC {
        reviewed = true;
        EXPECT_NE(second, nullptr);
        if (!second) return 0;
        CScriptFilter filter(object, repository_);
        filter.Gather(first, second);
        const HQVITEM left = ItemOf(first, "{\\bCreate\\} Entity 'Extra'");
        const HQVITEM right = ItemOf(second, "{\\bCreate\\} Entity 'Extra'");
        EXPECT_EQ(PairedItem(right), 0u) << "two objects of their own";
        EXPECT_NE(ItemObject(left), ItemObject(right));
        CObjectCriterion* objects = filter.Find<CObjectCriterion>();
        const std::vector<HQVOBJ>& offered = objects->Offered();
        // The two "Extra" are offered once, the second chained behind the first.
        EXPECT_EQ(std::count(offered.begin(), offered.end(), ItemObject(left)), 1);
        EXPECT_EQ(std::count(offered.begin(), offered.end(), ItemObject(right)), 0);
        EXPECT_EQ(objects->Chain(ItemObject(left)), std::vector<HQVOBJ>{ItemObject(right)});
        objects->TakeChoices(Values({ItemObject(left)}));
        EXPECT_TRUE(filter.Matches(FALSE, left));
        EXPECT_TRUE(filter.Matches(TRUE, right));
        // An operation whose own object is not chosen matches through its partner's.
        const HQVITEM client = ItemOf(first, "{\\bUpdate\\} Entity 'Client'");
        const HQVITEM buyer = ItemOf(second, "{\\bUpdate\\} Entity 'Buyer'");
        EXPECT_EQ(PairedItem(buyer), client);
        objects->TakeChoices(Values({ItemObject(client)}));
        EXPECT_TRUE(filter.Matches(TRUE, buyer));
        EXPECT_FALSE(filter.Matches(TRUE, right));
        return 0;
    });
    EXPECT_EQ(QVDiagramDiff(90000, 90002, ReviewThroughFunction, 1, 0, 0, nullptr), 0);
    EXPECT_TRUE(reviewed);
}

// Gathering only notes the objects: the object page offers them by the designations they have
// when it asks, so a name edited in the review after the window opened counts, and a review whose
// find sheet stays closed designates nothing.
TEST_P(FilterTest, ObjectsAreOfferedByTheirDesignationsWhenAsked) {
    AddConflictingVersions();
    bool reviewed = false;
    SetReview([&](HQVOBJ object, QVDISPLAYLIST* first, QVDISPLAYLIST* second, HQVSCRIPT, HQVSCRIPT,
                  QVTOGGLEPROC) -> KDMURC {
        reviewed = true;
        EXPECT_NE(second, nullptr);
        if (!second) return 0;
        CScriptFilter filter(object, repository_);
        filter.Gather(first, second);
        const HQVOBJ left = ItemObject(ItemOf(first, "{\\bCreate\\} Entity 'Extra'"));
        const HQVOBJ right = ItemObject(ItemOf(second, "{\\bCreate\\} Entity 'Extra'"));
        EXPECT_EQ(QVObjectSetName(right, "Extra Stock"), 0);
        CObjectCriterion* objects = filter.Find<CObjectCriterion>();
        const std::vector<HQVOBJ>& offered = objects->Offered();
        EXPECT_EQ(std::count(offered.begin(), offered.end(), left), 1);
        EXPECT_EQ(std::count(offered.begin(), offered.end(), right), 1);
        EXPECT_TRUE(objects->Chain(left).empty());
        // Gathered again after the rename was undone: one choice again, as before.
        EXPECT_EQ(QVObjectSetName(right, "Extra"), 0);
        filter.Gather(first, second);
        EXPECT_EQ(objects->Chain(left), std::vector<HQVOBJ>{right});
        return 0;
    });
    EXPECT_EQ(QVDiagramDiff(90000, 90002, ReviewThroughFunction, 1, 0, 0, nullptr), 0);
    EXPECT_TRUE(reviewed);
}

TEST_P(FilterTest, SubjectAreasLimitTheOperationsAndTheObjectsOffered) {
    CQVObject* orders = OpenUnit("orders", false);
    CQVObject* stock = OpenUnit("stock", true);
    ASSERT_TRUE(orders && stock);
    // "Stock" learns the subject areas of "Orders": the reviewed object "Orders" has some.
    bool reviewed = false;
    SetReview([&](HQVOBJ, QVDISPLAYLIST* first, QVDISPLAYLIST*, HQVSCRIPT, HQVSCRIPT,
                  QVTOGGLEPROC) -> KDMURC {
        reviewed = true;
        CScriptFilter filter(orders->GetHandle(), repository_);
        filter.Gather(first, nullptr);
        EXPECT_EQ(filter.GetCriterionCount(), 5);
        CSubjectAreaCriterion* areas = filter.Find<CSubjectAreaCriterion>();
        EXPECT_NE(areas, nullptr);
        if (!areas) return 2;
        EXPECT_EQ(filter.GetCriterion(2), areas) << "the third page";
        int billing = -1;
        for (int row = 0; row < areas->AreaCount(); ++row)
            if (areas->AreaName(row) == "Billing") billing = row;
        EXPECT_GE(billing, 0);
        if (billing < 0) return 2;
        areas->TakeChoices(Values({static_cast<uintptr_t>(billing)}));
        const std::vector<std::string> matched = Matched(filter, first);
        EXPECT_FALSE(matched.empty());
        EXPECT_EQ(std::count(matched.begin(), matched.end(), "{\\bDelete\\} Entity 'Item'"), 0);
        CString text;
        EXPECT_TRUE(areas->Describe(text));
        EXPECT_STREQ(text, "{\\bSubject Area\\} = Billing");
        // The object page offers what the class and subject-area pages let through.
        const HQVOBJ customer = ItemObject(ItemOf(first, "{\\bCreate\\} Entity 'Customer'"));
        const HQVOBJ line = ItemObject(ItemOf(first, "{\\bCreate\\} Entity 'Order Line'"));
        CFilterChoice inBilling = Values({static_cast<uintptr_t>(billing)});
        EXPECT_TRUE(areas->PassesObject(customer, inBilling));
        EXPECT_FALSE(areas->PassesObject(line, inBilling));
        inBilling.negate = TRUE;
        EXPECT_TRUE(areas->PassesObject(line, inBilling));
        EXPECT_TRUE(filter.Find<CClassCriterion>()->PassesObject(line, Values({})));
        EXPECT_FALSE(
            filter.Find<CClassCriterion>()->PassesObject(line, Values({QV_CLASS_ATTRIBUTE})));
        EXPECT_TRUE(filter.Find<CPropertyCriterion>()->PassesObject(line, Values({})));
        return 2;
    });
    QVDefaultClassFactory()->m_pfnUpdateCallback = ReviewThroughFunction;
    EXPECT_EQ(Repository()->Update(stock, orders, 1, 0, nullptr, nullptr), 2);
    EXPECT_TRUE(reviewed);
}

INSTANTIATE_TEST_SUITE_P(Servers, FilterTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace cmtest
