// The readers over the modeller stand-in: what each one delivers of the sample model, the fields
// it fills, what it passes over and where it ends.
#include <string>
#include <vector>

#include "modelapi/modelapi.h"
#include "modelapi/property_set.h"
#include "modelwalk/model_readers.h"
#include "modelwalk/property_values.h"
#include "modelwalk/tests/modeller_fixture.h"

namespace modelwalk_test {
namespace {

// Runs the diagram, entity, attribute, relationship and relation attribute readers against the
// connected sample model. The tests share one protocol: Start sets the scope, Next is called while
// it returns 0, and the accessors then describe the latest record. Scopes chain through
// references: a diagram's reference opens its entities and relationships, and together with an
// entity's reference it opens the attributes, which is why the fixture has two lookups. A property
// set handed out by a successful Next belongs to the caller, so the tests delete it.
class ReadersTest : public ModellerTest {
  protected:
    void SetUp() override {
        ModellerTest::SetUp();
        Connect();
    }
    // The reference of the named diagram.
    LONG DiagramNamed(const std::string& name) {
        CDiagramReader reader;
        reader.Start();
        CHNPropertySet* set = nullptr;
        while (reader.Next(&set) == 0) {
            // Deleting the set before the name check keeps the early return from leaking it;
            // Name() and Reference() come from the reader's own fields.
            delete set;
            if (reader.Name() == name) return reader.Reference();
        }
        // ADD_FAILURE records the failure without leaving the function, so the caller goes on with
        // -1. The fatal ASSERT macros need a function returning void.
        ADD_FAILURE() << "no diagram " << name;
        return -1;
    }
    // The entity reference of the entity with the "ID".
    LONG EntityWithId(LONG diagram, LONG id) {
        CEntityReader reader;
        reader.Start(diagram);
        CHNPropertySet* set = nullptr;
        while (reader.Next(&set) == 0) {
            delete set;
            // The "ID" and the reference are different numbers: the attribute reader wants the
            // reference. Looking for 0 fails here, as the reader passes such entities over.
            if (reader.Id() == id) return reader.Reference();
        }
        ADD_FAILURE() << "no entity " << id;
        return -1;
    }
};

TEST_F(ReadersTest, DiagramsEndAtTheFirstOneWithoutAName) {
    CDiagramReader reader;
    reader.Start();
    std::vector<std::string> names, targets;
    std::vector<LONG> ids;
    CHNPropertySet* set = nullptr;
    while (reader.Next(&set) == 0) {
        ASSERT_NE(set, nullptr);
        names.push_back(reader.Name());
        targets.push_back(reader.TargetSystem());
        ids.push_back(reader.Id());
        delete set;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Sales", "Stock"}));
    EXPECT_EQ(targets, (std::vector<std::string>{"ODBC", "xBase"}));
    EXPECT_EQ(ids, (std::vector<LONG>{1, 2}));
    // The third diagram has no name: the enumeration ended there, with its fields reset.
    EXPECT_EQ(reader.Id(), 3);
    // After Next has failed the accessors show the record that ended the walk, not a delivered
    // diagram.
    EXPECT_EQ(reader.Name(), "");

    // Started again, the reader begins from the first diagram.
    reader.Start();
    ASSERT_EQ(reader.Next(&set), 0);
    EXPECT_EQ(reader.Name(), "Sales");
    delete set;
}

// Order (202) follows the entity with identifier 0, so a reader that took 0 for the end would
// deliver only {201}.
TEST_F(ReadersTest, AnEntityWithIdentifierZeroIsPassedOverNotTheEnd) {
    CEntityReader reader;
    reader.Start(DiagramNamed("Sales"));
    std::vector<LONG> ids;
    std::vector<std::string> logical, physical;
    CHNPropertySet* set = nullptr;
    while (reader.Next(&set) == 0) {
        ids.push_back(reader.Id());
        logical.push_back(reader.LogicalName());
        physical.push_back(reader.PhysicalName());
        std::string fromSet;
        modelwalk::ReadText(set, "ENT_PROP", "PHYSICAL_NAME", &fromSet);
        EXPECT_EQ(fromSet, reader.PhysicalName()); // the set handed over is the entity's
        delete set;
    }
    // "Draft" (identifier 0) sits between Customer and Order.
    EXPECT_EQ(ids, (std::vector<LONG>{201, 202, 203, 205}));
    EXPECT_EQ(logical, (std::vector<std::string>{"Customer", "Order", "Order Line", "Product"}));
    EXPECT_EQ(physical, (std::vector<std::string>{"CUSTOMER", "ORDERS", "ORDER_LINE", "PRODUCT"}));
}

TEST_F(ReadersTest, AttributesCarryTheirFieldsAndOrdinals) {
    const LONG diagram = DiagramNamed("Sales");
    CAttributeReader reader;
    reader.Start(diagram, EntityWithId(diagram, 202));
    struct Seen {
        LONG id;
        // The four strings are filled by position in the push_back below; a swapped order would
        // still compile and mix the fields up.
        std::string physical, display, base, type;
        LONG relation;
        int ordinal;
    };
    std::vector<Seen> seen;
    CHNPropertySet* set = nullptr;
    while (reader.Next(&set) == 0) {
        seen.push_back({reader.Id(), reader.PhysicalName(), reader.DisplayName(), reader.BaseName(),
                        reader.AttributeType(), reader.RelationId(), reader.Ordinal()});
        delete set;
    }
    // Fatal, because the checks below index up to seen[3].
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].id, 2021);
    EXPECT_EQ(seen[0].physical, "ORDER_NO");
    EXPECT_EQ(seen[0].type, "AT_PK");
    EXPECT_EQ(seen[0].relation, -1); // no "RELATION_ID": the start value
    EXPECT_EQ(seen[2].display, "Buyer Id");
    EXPECT_EQ(seen[2].base, "Customer Id");
    EXPECT_EQ(seen[2].relation, 501);
    // Records 2 and 3 carry 501 and 502, the two relationships from 201 to 202. The reader
    // delivers one record for each and does not merge them.
    EXPECT_EQ(seen[3].relation, 502);
    // Ordinals count from 0 in the order of delivery, here 0 to 4.
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].ordinal, static_cast<int>(i));
}

TEST_F(ReadersTest, RelationshipsOfOneParentWithTheirIdentifiers) {
    const LONG diagram = DiagramNamed("Sales");
    struct Case {
        // The parent is given by its "ID", not by its entity reference as the attribute reader
        // wants it.
        LONG parent;
        std::vector<std::string> names;
        std::vector<LONG> identifiers;
        std::vector<LONG> children;
    } cases[] = {
        {201, {"places", "pays for"}, {501, 502}, {202, 202}},
        {202, {"contains", "replaces"}, {503, 504}, {203, 202}},
        // "ID" comes after "RELATION_ID" and wins.
        {205, {"is ordered in"}, {505}, {203}},
        {203, {}, {}, {}},
    };
    for (const Case& c : cases) {
        CRelationshipReader reader;
        reader.Start(diagram, c.parent);
        std::vector<std::string> names;
        std::vector<LONG> identifiers, children;
        CHNPropertySet* set = nullptr;
        while (reader.Next(&set) == 0) {
            EXPECT_EQ(reader.ParentId(), c.parent);
            names.push_back(reader.Name());
            identifiers.push_back(reader.Identifier());
            children.push_back(reader.ChildEntity());
            delete set;
        }
        EXPECT_EQ(names, c.names) << c.parent;
        EXPECT_EQ(identifiers, c.identifiers) << c.parent;
        EXPECT_EQ(children, c.children) << c.parent;
    }
}

TEST_F(ReadersTest, RelationshipsOfNoMatchingParentPublishNothing) {
    // The block holds the first diagram's set; reading relationships of a parent no relationship
    // has must leave it there.
    CDiagramReader diagrams;
    diagrams.Start();
    CHNPropertySet* set = nullptr;
    ASSERT_EQ(diagrams.Next(&set), 0);
    delete set;

    CRelationshipReader reader;
    reader.Start(diagrams.Reference(), 999);
    EXPECT_EQ(reader.Next(&set), kReaderEnd);

    // This set is decoded straight from the mapped view, since the check is about what the block
    // holds and not about what Next returned.
    CHNPropertySet block;
    ASSERT_TRUE(block.ReadFromBlock(modelwalk::Connection().view, HN_SHARED_BLOCK_SIZE));
    std::string name;
    modelwalk::ReadText(&block, "DIAG_PROP", "NAME", &name);
    EXPECT_EQ(name, "Sales");
}

TEST_F(ReadersTest, RelationAttributesAreDeliveredAsTheModellerHasThem) {
    const LONG diagram = DiagramNamed("Sales");
    CRelationshipReader relationships;
    relationships.Start(diagram, 202);
    CHNPropertySet* set = nullptr;
    ASSERT_EQ(relationships.Next(&set), 0);
    delete set;
    ASSERT_EQ(relationships.Name(), "contains");

    CRelationAttribReader reader;
    // The relationship reader still stands on "contains", so its reference is the one wanted. This
    // reader's Next gives a plain id, with no set to delete.
    reader.Start(diagram, relationships.Reference());
    std::vector<LONG> ids;
    LONG id = 0;
    while (reader.Next(&id) == 0)
        ids.push_back(id);
    // 2021 is the first attribute of entity 202. The reader keeps the repetition; the link records
    // drop it later.
    EXPECT_EQ(ids, (std::vector<LONG>{2021, 2021}));
}

TEST_F(ReadersTest, WithoutTheBlockEveryReaderEnds) {
    // The reference is fetched while the block is still mapped, because the lookup itself needs a
    // working reader.
    const LONG diagram = DiagramNamed("Sales");
    modelwalk::UnmapSharedBlock();
    CHNPropertySet* set = nullptr;
    CDiagramReader diagrams;
    diagrams.Start();
    // Next gives the same code as at an ordinary end, so a caller cannot tell a lost block from an
    // empty model by it.
    EXPECT_EQ(diagrams.Next(&set), kReaderEnd);
    CEntityReader entities;
    entities.Start(diagram);
    EXPECT_EQ(entities.Next(&set), kReaderEnd);
    CRelationshipReader relationships;
    relationships.Start(diagram, 201);
    EXPECT_EQ(relationships.Next(&set), kReaderEnd);
}

} // namespace
} // namespace modelwalk_test
