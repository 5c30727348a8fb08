// The wizard's model reading over the data modeller stand-in: diagrams found by name, their
// properties and entities, the entities' columns and keys.
#include <gtest/gtest.h>

#include <memory>

#include "formbuilder/model_support.h"
#include "modelapi/modelapi.h"
#include "pbwizard/table_clause.h"
#include "tests/host_fixture.h"

namespace pbwizard_test {
namespace {

using ModelReading = HostModel;

TEST_F(ModelReading, DiagramsAreFoundByTheirExactName) {
    struct Case {
        const char* name;
        const char* found; // null: none
    } cases[] = {{"Payroll", "Payroll"}, {"Personnel", "Personnel"}, {"", "Personnel"},
                 {"Sales", "Sales"},     {"payroll", nullptr},       {"Marketing", nullptr},
                 {"Archive", nullptr}}; // behind the diagram without a name
    for (const Case& c : cases) {
        // The caller owns the form that FindDiagramForm returns, and a null result means that no
        // diagram matched. The match respects case: "Payroll" is found, "payroll" is not.
        std::unique_ptr<CDWForm> form(FindDiagramForm(c.name));
        if (!c.found) {
            EXPECT_EQ(form, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(form, nullptr) << c.name;
        // GetProperty hands out a VARIANT that the caller must delete, hence the unique_ptr around
        // each result here.
        std::unique_ptr<VARIANT> name(form->GetProperty("NAME"));
        EXPECT_STREQ(formbuilder::VariantText(name.get()), c.found);
        // Finding a diagram does not read its entities; the count stays 0 until ReadEntities runs.
        EXPECT_EQ(form->GetEntityCount(), 0);
    }
    std::unique_ptr<CDWForm> personnel(FindDiagramForm("Personnel"));
    std::unique_ptr<VARIANT> target(personnel->GetProperty("TARGET_SYSTEM"));
    EXPECT_STREQ(formbuilder::VariantText(target.get()), "SQL Anywhere");
    std::unique_ptr<VARIANT> id(personnel->GetProperty("ID"));
    ASSERT_NE(id, nullptr);
    // The id arrives as a 16-bit integer, so it has to be read through iVal.
    EXPECT_EQ(id->vt, VT_I2);
    EXPECT_EQ(id->iVal, 1);
}

TEST_F(ModelReading, EntitiesAreFiledByIdWithTheirPowerBuilderFonts) {
    ASSERT_NE(ReadDiagram("Personnel"), nullptr);
    EXPECT_EQ(form_->GetEntityCount(), 3);
    form_->FillEntityList(list_);
    EXPECT_EQ(Items(list_, false), (std::vector<std::string>{"EMP", "DEPT", "AUDIT_LOG"}));
    CDWEntity* emp = form_->FindEntity(301);
    ASSERT_NE(emp, nullptr);
    EXPECT_STREQ(emp->GetEntityName(), "EMP");
    EXPECT_STREQ(emp->GetEntLabel(), "E1");
    std::unique_ptr<VARIANT> face(emp->GetProperty("pbh_ffce"));
    EXPECT_STREQ(formbuilder::VariantText(face.get()), "Arial");
    EXPECT_EQ(form_->FindEntity(999), nullptr);
    // The item data of a row is the entity pointer itself, the same one FindEntity returns, so a
    // dialog can go from the selected row straight to the entity. The form must outlive the list's
    // use of it.
    EXPECT_EQ(reinterpret_cast<CDWEntity*>(SendMessageA(list_, LB_GETITEMDATA, 0, 0)), emp);
}

TEST_F(ModelReading, ColumnsAreListedInModelOrderWithTheirKeys) {
    ASSERT_NE(ReadDiagram("Personnel"), nullptr);
    CDWEntity* emp = form_->FindEntity(301);
    CPtrList keys;
    // The third argument collects the key columns; passing null, as ListColumns does, skips that.
    ASSERT_EQ(emp->FillColumnList(form_->GetDiagramIndex(), list_, &keys), 1);
    EXPECT_EQ(Items(list_, false),
              (std::vector<std::string>{"ID", "NAME", "HIRE_DATE", "SALARY", "STATUS", "FULL_TIME",
                                        "DEPT_ID", "SHIFT", "NOTES"}));
    // Each key is an int allocated on the heap that the caller must delete, as the loop below
    // does; the pointer list itself frees nothing. The count is asserted first because GetHead
    // needs a list that is not empty.
    ASSERT_EQ(keys.GetCount(), 1);
    EXPECT_EQ(*static_cast<int*>(keys.GetHead()), 3011);
    for (POSITION pos = keys.GetHeadPosition(); pos;)
        delete static_cast<int*>(keys.GetNext(pos));
    // Reading again replaces the attributes instead of adding to them.
    ListColumns(301);
    // ListColumns runs FillColumnList a second time on the same entity. Had the attributes been
    // added to the old ones, the count would be 18 instead of 9.
    EXPECT_EQ(emp->GetAttribList()->GetCount(), 9);
    // The 0 returned here is a status, not a count; the number of attributes comes from
    // GetAttribCount.
    EXPECT_EQ(emp->GetAttributeCount(form_->GetDiagramIndex(), emp->GetEntityIndex()), 0u);
    EXPECT_EQ(emp->GetAttribCount(), 9);
    EXPECT_TRUE(desk::MessageBoxes().empty());
}

TEST_F(ModelReading, ColumnsWithAnEmptyTypeLeaveTheColumnListThoseWithoutOneStay) {
    ASSERT_NE(ReadDiagram("Personnel"), nullptr);
    ListColumns(303);
    EXPECT_EQ(Items(list_, false),
              (std::vector<std::string>{"LOGGED_AT", "RAW_ENTRY", "SOURCE_HOST", "EVENT_NO"}));
    // FillColumnList lists all four columns whatever their type. Dropping the untyped ones is a
    // separate step on the filled list box, which takes out RAW_ENTRY and keeps the others in
    // order.
    RemoveUntypedColumns(list_);
    EXPECT_EQ(Items(list_, false),
              (std::vector<std::string>{"LOGGED_AT", "SOURCE_HOST", "EVENT_NO"}));
}

TEST_F(ModelReading, AnAttributeWithoutAnAttributeTypeIsNoKey) {
    ASSERT_NE(ReadDiagram("Personnel"), nullptr);
    CDWEntity* log = form_->FindEntity(303);
    CPtrList keys;
    ASSERT_EQ(log->FillColumnList(form_->GetDiagramIndex(), list_, &keys), 1);
    // The attribute lacking a type neither stops the reading nor drops out of the list: all four
    // columns are there, and just one of them is reported as a key.
    EXPECT_EQ(SendMessageA(list_, LB_GETCOUNT, 0, 0), 4);
    ASSERT_EQ(keys.GetCount(), 1);
    EXPECT_EQ(*static_cast<int*>(keys.GetHead()), 3031);
    for (POSITION pos = keys.GetHeadPosition(); pos;)
        delete static_cast<int*>(keys.GetNext(pos));
}

TEST_F(ModelReading, EntitiesWithoutAnIdAreLeftOutButCounted) {
    // Without the unnamed diagram in between, Archive is found.
    std::unique_ptr<CDWForm> form;
    int index = 0;
    CHNPropertyList* list = nullptr;
    // The diagram list has to be built before the first diagram can be asked for.
    ASSERT_EQ(HN_BuildDiagList(), HN_OK);
    // The form is made from the diagram's index instead of its name, which gets past the unnamed
    // diagram that ends a search by name. Such a form needs Init before ReadEntities.
    for (int code = HN_GetFirstDiagram(&index, &list); code == HN_OK;
         code = HN_GetNextDiagram(&index, &list))
        if (index == 4) form = std::make_unique<CDWForm>(index);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Init(), 0);
    ASSERT_EQ(form->ReadEntities(), 0);
    // The count of 2 includes the entity that was not filed. The label of entity 502 is likewise
    // E2, although it is the one that can be found.
    EXPECT_EQ(form->GetEntityCount(), 2);
    EXPECT_EQ(form->FindEntity(501), nullptr);
    CDWEntity* history = form->FindEntity(502);
    ASSERT_NE(history, nullptr);
    EXPECT_STREQ(history->GetEntLabel(), "E2");
}

TEST_F(ModelReading, AnAttributeWithoutItsRoleNameStopsTheReadingWithItsCode) {
    ASSERT_NE(ReadDiagram("Payroll"), nullptr);
    CDWEntity* adjustment = form_->FindEntity(402);
    ASSERT_NE(adjustment, nullptr);
    // FillColumnList is called directly because ListColumns expects a result of 1. On a failure it
    // returns 0 and leaves the list box empty, even though one attribute had already been read and
    // stays with the entity.
    EXPECT_EQ(adjustment->FillColumnList(form_->GetDiagramIndex(), list_, nullptr), 0);
    EXPECT_EQ(SendMessageA(list_, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(adjustment->GetAttribList()->GetCount(), 1); // the one read before the failure
    // One failed reading shows one box, with the reader's code 13 put in place of the %ld of
    // IDS_READ_ATTRIBUTES_FAILED.
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "Failure to read Kadmo Attributes (13).\nForm will not be generated");
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "Kadmo Form Wizard Error");
}

} // namespace
} // namespace pbwizard_test
