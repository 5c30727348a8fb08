// Control descriptors: properties by first addition, the form-text block with its children and
// event procedures, building through the client adapter, the width of a datatype and the layout
// rule; layout items and control groups with their column helpers; the visualizer base.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/entity.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/model_support.h"
#include "formbuilder/tests/recording_client.h"
#include "formbuilder/visualizer.h"
#include "formbuilder/tests/property_values.h"

namespace {

// A control of the class, named, with Init done.
std::unique_ptr<CCtrlDesc> Control(const char* className, const char* name,
                                   CFormDesc* form = nullptr, CVisualizer* visualizer = nullptr) {
    // The caller owns the result. Version 4 is fixed here, matching the client and form that the
    // generation test sets up.
    auto control = std::make_unique<CCtrlDesc>();
    EXPECT_EQ(control->Init(className, 4, form, visualizer), 0u);
    control->SetCtrlName(name);
    return control;
}

// Creates the container's list on first use and then hands the child to the new record with
// release, so the caller must not delete it. An active value of 0 makes a child that the form text
// leaves out.
void AddChild(CCtrlDesc& container, std::unique_ptr<CCtrlDesc> child, int active = 1) {
    if (!container.GetGroupList()) container.SetGroupList(new CPtrList(10));
    container.GetGroupList()->AddTail(new CHILDCTRLDESC{2, active, 0, 0xFFFF, child.release()});
}

TEST(CtrlDesc, PropertiesKeepTheirFirstIdPlaceAndType) {
    auto control = Control("Label", "lblName");
    EXPECT_EQ(control->AddProperty(Single(300), "Height", CTRLPROP_FRONT), 0u);
    EXPECT_EQ(control->AddProperty(Text("Name"), "Caption", CTRLPROP_FRONT), 0u);
    // The second Height differs in type as well as in value. The checks below expect the 4-byte
    // real of the first addition to survive, while the second Caption shows that the value itself
    // is replaced.
    EXPECT_EQ(control->AddProperty(Short(500), "Height", CTRLPROP_FRONT), 0u);
    EXPECT_EQ(control->AddProperty(Text("Customer"), "Caption", CTRLPROP_FRONT), 0u);
    // GetProperty hands out a variant that the caller has to delete, hence the unique_ptr around
    // it here and in the other tests.
    std::unique_ptr<VARIANT> height{control->GetProperty("Height")};
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->vt, VT_R4);
    CHNProperty* first = control->GetPropSet()->GetPropertyByName(FMTID_CONTROL, "Height");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetId(), 3u);
    EXPECT_EQ(
        formbuilder::VariantText(std::unique_ptr<VARIANT>(control->GetProperty("Caption")).get()),
        std::string("Customer"));
    // A property that was never added is reported as null and not as an empty variant.
    EXPECT_EQ(control->GetProperty("Width"), nullptr);
    EXPECT_STREQ(control->GetCtrlName(), "lblName");
    EXPECT_STREQ(control->GetClassName(), "Label");
    EXPECT_EQ(control->GetDrawFlag(), 1);
    EXPECT_EQ(control->GetColorsMask(), 0xFFFF);
}

TEST(CtrlDesc, BlockOfFormTextWithChildren) {
    auto frame = Control("Frame", "fraRegion");
    frame->AddProperty(Text("Region \"code\""), "Caption", CTRLPROP_FRONT);
    frame->AddProperty(Single(2400), "Width", CTRLPROP_FRONT);
    frame->AddProperty(Short(-1), "Visible", CTRLPROP_FRONT);
    frame->AddProperty(Short(1), "AVeryLongPropertyName123", CTRLPROP_FRONT);
    // Added last, yet Caption is expected on the first line of the block: a repeated addition
    // changes the value and keeps the place.
    frame->AddProperty(Text("Region"), "Caption", CTRLPROP_FRONT);
    auto north = Control("OptionButton", "optNorth");
    north->AddProperty(Text("North"), "Caption", CTRLPROP_FRONT);
    auto south = Control("OptionButton", "optSouth");
    south->AddProperty(Text("South"), "Caption", CTRLPROP_FRONT);
    AddChild(*frame, std::move(north));
    // Sits between two active children to show that an inactive one is skipped without ending the
    // walk.
    AddChild(*frame, Control("OptionButton", "optHidden"), 0);
    AddChild(*frame, std::move(south));

    CString text;
    EXPECT_EQ(frame->WriteCtrlToFile(text, 1), 0);
    // Names are padded to 20 characters before the equals sign; the 24-character name is neither
    // cut nor followed by a space. Children stand one tab deeper and are closed with End, whereas
    // the frame's own block is left open, so its End is not part of what WriteCtrlToFile produces.
    EXPECT_STREQ(text, "\tBegin Frame fraRegion\r\n"
                       "\t\tCaption             =    \"Region\"\r\n"
                       "\t\tWidth               =    2400\r\n"
                       "\t\tVisible             =    -1\r\n"
                       "\t\tAVeryLongPropertyName123=    1\r\n"
                       "\t\tBegin OptionButton optNorth\r\n"
                       "\t\t\tCaption             =    \"North\"\r\n"
                       "\t\tEnd\r\n"
                       "\t\tBegin OptionButton optSouth\r\n"
                       "\t\t\tCaption             =    \"South\"\r\n"
                       "\t\tEnd\r\n");
}

TEST(CtrlDesc, QuotesInsideATextAreDoubled) {
    auto label = Control("Label", "lblRegion");
    label->AddProperty(Text("Region \"code\""), "Caption", CTRLPROP_FRONT);
    // An empty text must still be written, as a pair of quotes, and not be dropped as if the
    // property were missing.
    label->AddProperty(Text(""), "Tag", CTRLPROP_FRONT);
    CString text;
    label->WriteCtrlToFile(text, 2);
    EXPECT_STREQ(text, "\t\tBegin Label lblRegion\r\n"
                       "\t\t\tCaption             =    \"Region \"\"code\"\"\"\r\n"
                       "\t\t\tTag                 =    \"\"\r\n");
}

TEST(CtrlDesc, EventProceduresInMapOrderThenTheChildren) {
    auto text = Control("TextBox", "txtName");
    CEventDesc* keyPress = text->GetEvent("KeyPress");
    ASSERT_NE(keyPress, nullptr);
    // Asking twice must give the same object, or code added through one pointer would be lost to
    // the other.
    EXPECT_EQ(text->GetEvent("KeyPress"), keyPress);
    keyPress->AddSubEventCode("\tKeyAscii = kd_Upper(KeyAscii)\r\n", 0, 1, SUBEVENT_LAST,
                              SUBEVENT_APPEND);
    // Carries no line end, unlike the code above; the expected text shows that the writer supplies
    // it.
    keyPress->AddDeclarations("\tDim c As Integer");
    // Merely asking for an event creates it. Change gets no code, but the output below still
    // contains its empty procedure.
    ASSERT_NE(text->GetEvent("Change"), nullptr);
    auto picture = Control("PictureBox", "picPanel");
    picture->GetEvent("Click")->AddSubEventCode("\tBeep\r\n", 0, 1, SUBEVENT_LAST, 1);
    AddChild(*picture, std::move(text));

    CString out;
    EXPECT_EQ(picture->WriteEventsToFile(out, 0), 0);
    // The event map walks its 17 buckets in order: "KeyPress" hashes to bucket 13, "Change" to 14.
    EXPECT_STREQ(out, "Sub picPanel_Click()\r\n"
                      "' Kadmo Generated Code Section\r\n"
                      "\tBeep\r\n\r\n"
                      "End Sub\r\n\r\n"
                      "Sub txtName_KeyPress(KeyAscii As Integer)\r\n"
                      "' Kadmo Generated Declarations\r\n"
                      "\tDim c As Integer\r\n"
                      "' Kadmo Generated Code Section\r\n"
                      "\tKeyAscii = kd_Upper(KeyAscii)\r\n\r\n"
                      "End Sub\r\n\r\n"
                      "Sub txtName_Change()\r\n"
                      "' Kadmo Generated Code Section\r\n"
                      "End Sub\r\n\r\n");
}

TEST(CtrlDesc, GeneratedThroughTheClient) {
    RecordingClient client(4, nullptr);
    CFormDesc form;
    ASSERT_EQ(form.Init(nullptr, nullptr, nullptr, &client, 4), 0);
    auto combo = Control("ComboBox", "cbxRegion", &form);
    combo->AddProperty(Text("cbxRegion"), "Name", CTRLPROP_FRONT);
    combo->AddProperty(Single(1200), "Width", CTRLPROP_FRONT);
    // The only property added with CTRLPROP_BACK. It is third by addition but reaches the client
    // first, ahead of the CTRLPROP_FRONT ones, which keep their order among themselves.
    combo->AddProperty(Short(2), "Style", CTRLPROP_BACK);
    combo->AddProperty(Short(0), "TabIndex", CTRLPROP_FRONT);
    auto frame = Control("Frame", "fraBox", &form);
    frame->AddProperty(Text("Box"), "Caption", CTRLPROP_FRONT);
    AddChild(*frame, std::move(combo));

    void* handle = nullptr;
    EXPECT_EQ(frame->GenerateCtrl(reinterpret_cast<void*>(0x42), &handle, nullptr), 0);
    EXPECT_NE(handle, nullptr);
    // A control is made first, then gets its own properties, and only then are its children
    // generated in the same way.
    EXPECT_EQ(client.calls,
              (std::vector<std::string>{"GenerateCtrl Frame", "AddCtrlProperty Caption",
                                        "GenerateCtrl ComboBox", "AddCtrlProperty Style",
                                        "AddCtrlProperty Name", "AddCtrlProperty Width",
                                        "AddCtrlProperty TabIndex"}));

    client.calls.clear();
    // Makes the client refuse the very first step. The status must come back unchanged, with no
    // property or child attempted and the handle still null.
    client.statuses["GenerateCtrl"] = 4;
    handle = nullptr;
    EXPECT_EQ(frame->GenerateCtrl(nullptr, &handle, nullptr), 4);
    EXPECT_EQ(client.calls, (std::vector<std::string>{"GenerateCtrl Frame"}));
    EXPECT_EQ(handle, nullptr);
}

TEST(CtrlDesc, CharactersShownPerDatatype) {
    CForm form;
    ASSERT_EQ(form.Init(), 0);
    CEntity entity;
    ASSERT_EQ(entity.Init("E1", &form), 0u);
    struct Case {
        const char* type; // null: no CD_TYP
        int characters;
    };
    // A size in brackets is used as it stands up to 40, so 10 stays 10 and 255 becomes 40. Digits
    // are read until something else follows, which turns "(10,2)" into 10 and "(8 ,2)" into 8.
    // Types without a size have fixed widths, and lower-case names are recognised too.
    const Case cases[] = {
        {"char(10)", 10},
        {"DATETIME", 25},
        {"date", 15},
        {"DECIMAL(10,2)", 10},
        {"INTEGER", 15},
        {"VARCHAR(255)", 40},
        {nullptr, 2},
        {"timestamp", 25},
        {"numeric(8 ,2)", 8},
        {"char()", 0},
        // The number after the last "(" counts; an empty type is one without a size.
        {"NUMBER(5) ARRAY(12)", 12},
        {"", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type ? c.type : "none");
        // Made anew for each case, so that no type from an earlier case remains and the null case
        // really has no CD_TYP.
        CAttribDesc attribute;
        ASSERT_EQ(attribute.Init(&entity), 0u);
        if (c.type) attribute.AddProperty(Text(c.type), "CD_TYP");
        // The control reaches the attribute, and with it the datatype, only through its
        // visualizer.
        CVisualizer visualizer;
        ASSERT_EQ(visualizer.Init(VISUALIZER_TEXT, &attribute), 0);
        auto control = Control("TextBox", "txt", nullptr, &visualizer);
        EXPECT_EQ(control->CalcCharWidth(), c.characters);
    }
    // Without a visualizer there is no datatype to read, and the result is the same 2 as for a
    // missing CD_TYP.
    EXPECT_EQ(Control("TextBox", "txt")->CalcCharWidth(), 2);
}

// The result is strictly greater than the input, so an exact multiple moves up as well. This fits
// (width / 400 + 1) * 400 in whole numbers: 399 gives 400, 400 gives 800, and 1601 gives (4 + 1) *
// 400 = 2000.
TEST(CtrlDesc, WidthsRoundUpToTheNextMultipleOf400) {
    auto control = Control("TextBox", "txt");
    EXPECT_EQ(control->AdjustCtrlWidth(0), 400);
    EXPECT_EQ(control->AdjustCtrlWidth(399), 400);
    EXPECT_EQ(control->AdjustCtrlWidth(400), 800);
    EXPECT_EQ(control->AdjustCtrlWidth(1601), 2000);
}

TEST(CtrlDesc, LayoutPlacesInTheColumnAndMovesTheRow) {
    CCtrlGroup group;
    ASSERT_EQ(group.Init(2, 0, 0), 0);
    ASSERT_EQ(group.SetColumnPos(1, 1234.9f), 0);
    group.SetCurrY(100);
    auto control = Control("TextBox", "txt");
    control->AddProperty(Single(285.7f), "Height", CTRLPROP_FRONT);
    CCtrlPosItem item;
    ASSERT_EQ(item.Init(control.get(), 0, 0, 0), 0);
    item.SetColumn(1);
    // Places the item at the column's position and the current row, then moves the row down by the
    // height and a gap of 50. Fractions are cut and not rounded: 1234.9 becomes 1234, and 285.7
    // counts as 285, so the row goes from 100 to 435.
    EXPECT_EQ(control->DoLayout(&item, &group), 0);
    EXPECT_FLOAT_EQ(item.GetLeft(), 1234.0f);
    EXPECT_FLOAT_EQ(item.GetTop(), 100.0f);
    EXPECT_EQ(group.GetCurrY(), 100 + 285 + 50);

    auto sizeless = Control("TextBox", "txt2");
    CCtrlPosItem other;
    ASSERT_EQ(other.Init(sizeless.get(), 0, 0, 0), 0);
    // Without a Height the call reports 2 but has already placed the item on the current row; only
    // the row's advance is missing.
    EXPECT_EQ(sizeless->DoLayout(&other, &group), 2);
    EXPECT_FLOAT_EQ(other.GetTop(), 435.0f);
    EXPECT_EQ(group.GetCurrY(), 435);
}

TEST(CtrlDesc, DataControlStringsAndEditStyles) {
    auto data = Control("Data", "datCustomer");
    EXPECT_EQ(data->GetConnectString(), nullptr);
    data->AddProperty(Text("ODBC;DSN=Orders"), "Connect", CTRLPROP_FRONT);
    data->AddProperty(Text("SELECT CUST_ID FROM CUSTOMER"), "RecordSource", CTRLPROP_FRONT);
    EXPECT_STREQ(data->GetConnectString(), "ODBC;DSN=Orders");
    EXPECT_STREQ(data->GetRecordSourceString(), "SELECT CUST_ID FROM CUSTOMER");
    EXPECT_EQ(data->GetDatabaseString(), nullptr);
    EXPECT_EQ(data->FindEditStyle("ES_MSK"), nullptr);
    // A null name is refused with 1, and the old class name has to survive the attempt.
    EXPECT_EQ(data->SetClassName(nullptr), 1u);
    EXPECT_STREQ(data->GetClassName(), "Data");
}

// Keeps the controls in the fixture while the items belong to their groups. Groups that are locals
// of a test are destroyed before the fixture's members, so no item outlives the control it points
// to.
class LayoutGroups : public ::testing::Test {
  protected:
    // A control with a width, in a new item of the group.
    CCtrlPosItem* Put(CCtrlGroup& group, const char* className, float width, int column,
                      int order = 0) {
        controls.push_back(Control(className, "c"));
        // A width of 0 means no Width property at all, which is not the same as a property with
        // the value 0.
        if (width > 0) controls.back()->AddProperty(Single(width), "Width", CTRLPROP_FRONT);
        auto* item = new CCtrlPosItem;
        EXPECT_EQ(item->Init(controls.back().get(), order, 0, 0), 0);
        item->SetColumn(column);
        EXPECT_EQ(group.AddItem(item), 0);
        // Handed back for inspection only: the group owns the item unless RemoveItem takes it out
        // again.
        return item;
    }
    std::vector<std::unique_ptr<CCtrlDesc>> controls;
};

// The keys are added as 0, 1, 0, 1, and the list must read a, c, b, d: lower keys first, and equal
// keys in order of addition.
TEST_F(LayoutGroups, ItemsStayOrderedByKeyThenByAddition) {
    CCtrlGroup group;
    ASSERT_EQ(group.Init(3, 0, 0), 0);
    CCtrlPosItem* a = Put(group, "Label", 0, 0, 0);
    CCtrlPosItem* b = Put(group, "Label", 0, 0, 1);
    CCtrlPosItem* c = Put(group, "Label", 0, 0, 0);
    CCtrlPosItem* d = Put(group, "Label", 0, 0, 1);
    std::vector<CPosListItem*> order;
    for (POSITION pos = group.GetItemList()->GetHeadPosition(); pos;)
        order.push_back(static_cast<CPosListItem*>(group.GetItemList()->GetNext(pos)));
    EXPECT_EQ(order, (std::vector<CPosListItem*>{a, c, b, d}));

    CCtrlPosItem stranger;
    ASSERT_EQ(stranger.Init(controls[0].get(), 0, 0, 0), 0);
    // An item that is not in the group gives 3, a null one gives 2, and neither call may change
    // the list.
    EXPECT_EQ(group.RemoveItem(&stranger), 3);
    EXPECT_EQ(group.RemoveItem(nullptr), 2);
    EXPECT_EQ(group.AddItem(nullptr), 2);
    EXPECT_EQ(group.RemoveItem(c), 0);
    // RemoveItem only unlinks, so the item is the test's again and has to be deleted here.
    delete c;
    EXPECT_EQ(group.GetItemList()->GetCount(), 3);
}

TEST_F(LayoutGroups, ColumnsAtLeastOneAndPositionsWhole) {
    for (int columns : {0, -3}) {
        CCtrlGroup group;
        ASSERT_EQ(group.Init(columns, 0, 0), 0);
        EXPECT_EQ(group.GetColumnCount(), 1);
    }
    CCtrlGroup group;
    ASSERT_EQ(group.Init(3, 10, 20), 0);
    // Three columns have the indexes 0 to 2. Reading index 3 answers 1.0 instead of a position,
    // while setting it is refused with 1.
    EXPECT_FLOAT_EQ(group.GetColumnPos(3), 1.0f);
    EXPECT_EQ(group.SetColumnPos(3, 50), 1);
    EXPECT_EQ(group.SetColumnPos(2, 1234.9f), 0);
    EXPECT_FLOAT_EQ(group.GetColumnPos(2), 1234.0f);
    EXPECT_EQ(group.AddColumns(0), 1);
    // New columns are appended to the existing three, making five, and start at position 0.
    EXPECT_EQ(group.AddColumns(2), 0);
    EXPECT_EQ(group.GetColumnCount(), 5);
    EXPECT_FLOAT_EQ(group.GetColumnPos(4), 0.0f);
    EXPECT_EQ(group.GetKind(), POSITEM_GROUP);
    EXPECT_FLOAT_EQ(group.GetLeft(), 10.0f);
}

TEST_F(LayoutGroups, WidestControlOfAColumnThroughNestedGroups) {
    CCtrlGroup empty;
    // A group without Init has no columns or items to measure; the answer is then 65535, which a
    // caller must not take for a width.
    EXPECT_EQ(GetGroupColumnWidth(&empty, 0), 65535);

    CCtrlGroup entity;
    ASSERT_EQ(entity.Init(4, 0, 0), 0);
    Put(entity, "Data", 5000, 1);
    // The column holds only a Data control, whose 5000 must not count, so the widest is 0.
    EXPECT_EQ(GetGroupColumnWidth(&entity, 1), 0);

    auto* attribute = new CCtrlGroup;
    ASSERT_EQ(attribute->Init(3, 0, 0), 0);
    attribute->SetColumn(0);
    Put(*attribute, "Label", 800, 0);
    Put(*attribute, "TextBox", 2400.7f, 1);
    Put(*attribute, "TextBox", 9000, 1, 1); // an order key above 0 does not count
    entity.AddItem(attribute);
    Put(entity, "TextBox", 1600, 1);
    // Four controls lie in column 1 of the two groups. The Data control and the 9000 with order
    // key 1 are passed over, leaving 1600 in the outer group and 2400.7 in the nested one, which
    // is cut to 2400.
    EXPECT_EQ(GetGroupColumnWidth(&entity, 1), 2400);
    EXPECT_EQ(GetGroupColumnWidth(&entity, 0), 800);
    EXPECT_EQ(GetGroupColumnWidth(&entity, 2), 0);
}

TEST_F(LayoutGroups, ColumnPositionsReachNestedGroupsButNotAContainersGroup) {
    CCtrlGroup entity;
    ASSERT_EQ(entity.Init(4, 0, 0), 0);
    auto* first = new CCtrlGroup;
    ASSERT_EQ(first->Init(3, 0, 0), 0);
    auto* inner = new CCtrlGroup;
    ASSERT_EQ(inner->Init(3, 0, 0), 0);
    first->AddItem(inner);
    entity.AddItem(first);
    CCtrlPosItem* frame = Put(entity, "Frame", 1000, 0);
    // Having a child list is what makes the frame a container here. The group entered right after
    // it is then taken as the container's own and is left alone.
    static_cast<CCtrlPosItem*>(frame)->GetCtrl()->SetGroupList(new CPtrList(10));
    auto* skipped = new CCtrlGroup;
    ASSERT_EQ(skipped->Init(3, 0, 0), 0);
    entity.AddItem(skipped);
    auto* last = new CCtrlGroup;
    ASSERT_EQ(last->Init(3, 0, 0), 0);
    entity.AddItem(last);

    // The position goes down to the groups at both depths and resumes with the group after the
    // skipped one. The outer group's own column stays at 0, as only nested groups are changed.
    EXPECT_EQ(SetGroupColumnPos(&entity, 1, 1500), 0);
    EXPECT_FLOAT_EQ(first->GetColumnPos(1), 1500.0f);
    EXPECT_FLOAT_EQ(inner->GetColumnPos(1), 1500.0f);
    EXPECT_FLOAT_EQ(skipped->GetColumnPos(1), 0.0f);
    EXPECT_FLOAT_EQ(last->GetColumnPos(1), 1500.0f);
    EXPECT_FLOAT_EQ(entity.GetColumnPos(1), 0.0f);
    CCtrlGroup empty;
    EXPECT_EQ(SetGroupColumnPos(&empty, 0, 100), 1);
}

TEST_F(LayoutGroups, DeletingAGroupLeavesTheControls) {
    auto* group = new CCtrlGroup;
    ASSERT_EQ(group->Init(3, 0, 0), 0);
    Put(*group, "TextBox", 100, 0);
    auto* nested = new CCtrlGroup;
    ASSERT_EQ(nested->Init(3, 0, 0), 0);
    Put(*nested, "Label", 100, 0);
    group->AddItem(nested);
    // Takes the nested group and the items of both groups along, but must not touch the controls,
    // which the fixture's vector still owns and the next lines read.
    delete group;
    // The controls are still the test's (the sanitizer reports a double free otherwise).
    EXPECT_STREQ(controls[0]->GetClassName(), "TextBox");
    EXPECT_STREQ(controls[1]->GetClassName(), "Label");
}

TEST(VisualizerBase, InvisibleControlsAndTheValidationList) {
    CForm form;
    ASSERT_EQ(form.Init(), 0);
    CEntity entity;
    ASSERT_EQ(entity.Init("E1", &form), 0u);
    CAttribDesc attribute;
    ASSERT_EQ(attribute.Init(&entity), 0u);
    attribute.AddProperty(Text("Statuses"), "EST_VLDLIST");

    CVisualizer none;
    EXPECT_EQ(none.Init(VISUALIZER_TEXT, nullptr), 4);
    CVisualizer visualizer;
    ASSERT_EQ(visualizer.Init(VISUALIZER_COMBO_BOX, &attribute), 0);
    EXPECT_EQ(visualizer.GetCtrlGroup()->GetColumnCount(), 3);
    // The attribute carries only EST_VLDLIST at first; the call must store its text under
    // VLD_LISTID, the name that AddAttribToGrid reads.
    EXPECT_EQ(visualizer.DetermineValidationList(), 0);
    EXPECT_EQ(formbuilder::VariantText(
                  std::unique_ptr<VARIANT>(attribute.GetProperty("VLD_LISTID")).get()),
              std::string("Statuses"));

    auto frame = Control("Frame", "fra");
    auto* option = new CCtrlDesc;
    ASSERT_EQ(option->Init("OptionButton", 4, nullptr, nullptr), 0u);
    frame->SetGroupList(new CPtrList(10));
    // The option becomes the frame's child without an item of its own in the group, so
    // MakeInvisible can reach it only through the frame's child list.
    frame->GetGroupList()->AddTail(new CHILDCTRLDESC{1, 1, 0, 600, option});
    auto* item = new CCtrlPosItem;
    ASSERT_EQ(item->Init(frame.get(), 0, 0, 0), 0);
    visualizer.GetCtrlGroup()->AddItem(item);
    EXPECT_EQ(visualizer.MakeInvisible(visualizer.GetCtrlGroup()), 0);
    for (CCtrlDesc* control : {frame.get(), option}) {
        std::unique_ptr<VARIANT> visible{control->GetProperty("Visible")};
        ASSERT_NE(visible, nullptr);
        // Visible has to be a 2-byte integer holding 0, the same type the form-text test uses for
        // this property.
        EXPECT_EQ(visible->vt, VT_I2);
        EXPECT_EQ(visible->iVal, 0);
    }
    // Drops the group with its item and clears the visualizer's pointer to it, while the frame
    // stays with its unique_ptr.
    EXPECT_EQ(visualizer.DestroyCtrlGroup(), 0);
    EXPECT_EQ(visualizer.GetCtrlGroup(), nullptr);
}

} // namespace
