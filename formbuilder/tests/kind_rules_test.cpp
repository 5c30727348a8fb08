// The rules of the control kinds and of the entity generation that drives them, each on the
// smallest form that shows it: the grid's sizes and binding, the compression of control names,
// the navigation buttons, base names and labels, foreign keys, the faces of check boxes, combo
// and list boxes, text box edit styles, the sizes of gauges, pictures and images, the factories;
// and the faults mended here.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "formbuilder/attrib_visualizer.h"
#include "formbuilder/check_box_kind.h"
#include "formbuilder/combo_box_kind.h"
#include "formbuilder/data_ctrl.h"
#include "formbuilder/db_grid_kind.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/label_ctrl.h"
#include "formbuilder/list_box_kind.h"
#include "formbuilder/spreadsheet_grid_kind.h"
#include "formbuilder/tests/kind_fixture.h"
#include "formbuilder/text_box_kind.h"

namespace formbuilder_test {
namespace {

std::string EventCode(CCtrlDesc* control, const char* name) {
    CEventDesc* event = control ? control->GetEvent(name) : nullptr;
    if (!event || event->PrepareEventCode() != 0 || !event->GetEventCode()) return "<none>";
    return event->GetEventCode();
}

std::string ProcedureCode(CFormDesc& form, const std::string& name) {
    CEventDesc* procedure = form.GetProcedure(name.c_str());
    if (!procedure || procedure->PrepareEventCode() != 0) return "<none>";
    return procedure->GetEventCode() ? procedure->GetEventCode() : "";
}

std::string BaseName(CAttribDesc* attribute) {
    auto* visualizer = dynamic_cast<CAttribVisualizer*>(attribute->GetVisualizer());
    return visualizer && visualizer->GetBaseName() ? visualizer->GetBaseName() : "<none>";
}

// The expected widths follow 750 plus 1440 for each column, up to a ceiling of 8470. Three columns
// give 750 + 3 * 1440 = 5070 and five give 7950; six would give 9390, so they stop at 8470, as
// nine do.
TEST(DataBoundGrid, WidthFollowsTheColumnsAndTheGridIsBound) {
    struct Case {
        int columns;
        int width;
    };
    for (const Case c :
         {Case{0, 750}, Case{3, 5070}, Case{5, 7950}, Case{6, 8470}, Case{9, 8470}}) {
        SCOPED_TRACE(c.columns);
        KindForm kinds(4);
        CEntityDesc* orders = kinds.AddEntity(1, "ORDERS", "GRID");
        // The columns carry the text box style 4, which in a free-form entity would give each one
        // a tbx control. In a grid entity they count towards the width instead, and the check on
        // tbxE1COL0 further down relies on that difference.
        for (int i = 0; i < c.columns; ++i)
            kinds.AddAttribute(orders, ("COL" + std::to_string(i)).c_str(), 4);
        ASSERT_EQ(kinds.Generate(orders), 0u);
        CCtrlDesc* grid = kinds.Control("grdORDERS");
        ASSERT_NE(grid, nullptr);
        EXPECT_STREQ(grid->GetClassName(), "MSDBGrid.DBGrid");
        EXPECT_EQ(PropertyText(grid, "Height"), "1250");
        EXPECT_EQ(PropertyText(grid, "DataSource"), "dsORDERS");
        EXPECT_EQ(PropertyText(grid, "TabIndex"), "<none>");
        EXPECT_EQ(EventCode(grid, "Change"),
                  "\tbORDERSBind = True\r\n\tkd_SetEditMode dsORDERS\r\n\r\n");
        // EXPECT_STREQ with nullptr passes for a null pointer and fails for an empty string, so
        // the Change event must have no parameter text set at all.
        EXPECT_STREQ(grid->GetEvent("Change")->GetParameters(), nullptr);
        EXPECT_TRUE(orders->IsGrid());
        // No attribute controls and no buttons of the entity's own.
        EXPECT_EQ(kinds.Control("tbxE1COL0"), nullptr);
        EXPECT_EQ(kinds.Control("cmdORDERSNew"), nullptr);
        // The client records its calls in order, so front() shows that registering the grid's
        // binding is the first call it receives from this form. A call recorded earlier in
        // generation would break this expectation.
        EXPECT_EQ(kinds.Client().calls.front(), "AddGridBindingInfo grdORDERS");
    }
}

// A column heading from CD_PHD becomes one Caption line in the form timer's code, addressed by
// column name. NOTE has no heading and so gets no line. Quotes inside a heading are doubled,
// because the text is written as a Basic string literal: From "quantity" becomes "From
// ""quantity""".
TEST(DataBoundGrid, ColumnCaptionsRepopulationAndChildRefresh) {
    KindForm kinds(4);
    CEntityDesc* orders = kinds.AddEntity(1, "ORDERS", "GRID");
    CAttribDesc* date = kinds.AddAttribute(orders, "ORD_DT", 4);
    KindForm::GroupText(date, kColProp, "CD_PHD", "Order Date");
    CAttribDesc* quoted = kinds.AddAttribute(orders, "QTY", 4);
    KindForm::GroupText(quoted, kColProp, "CD_PHD", "From \"quantity\"");
    kinds.AddAttribute(orders, "NOTE", 4);
    ASSERT_EQ(kinds.Generate(orders), 0u);
    EXPECT_EQ(EventCode(kinds.Form().GetTimerCtrl(), "Timer"),
              "\tgrdORDERS.Columns.Item(\"ORD_DT\").Caption = \"Order Date\"\r\n"
              "\tgrdORDERS.Columns.Item(\"QTY\").Caption = \"From \"\"quantity\"\"\"\r\n\r\n");

    // The static_cast holds because this is a version 4 form, whose factory makes the data-bound
    // grid; on a version 3 form the grid visualizer is of another class. RepopulateNode writes
    // into a form-level procedure named after the form, which is why its text is looked up as
    // frmKinds_Repopulate.
    auto* grid = static_cast<CDBGridVisualizer*>(orders->GetGridVisualizer());
    ASSERT_EQ(grid->RepopulateNode(), 0);
    EXPECT_EQ(ProcedureCode(kinds.Form(), "frmKinds_Repopulate"),
              "\tdsORDERS.RecordSource = sORDERS_Select\r\n\tdsORDERS.Refresh\r\n"
              "\tgrdORDERS.Rebind\r\n\tORDERS_SetToScreen\r\n\r\n");
    // Both steps write to the strings passed in, so the pre step has to run before the post step
    // for the text to come out in order. The grid is disabled while its data control refreshes and
    // it rebinds, then enabled again. Nothing goes to the parent's string.
    CString parent, child;
    grid->DoChildPreChildRepopulate(parent, child, nullptr);
    grid->DoChildPostChildRepopulate(parent, child, nullptr);
    EXPECT_STREQ(child, "\tgrdORDERS.Enabled = False\r\n\tdsORDERS.Refresh\r\n"
                        "\tgrdORDERS.Rebind\r\n\tgrdORDERS.Enabled = True\r\n");
    EXPECT_STREQ(parent, "");
}

// A heading of 12000 characters has to reach the Timer code with its closing quote and line ends
// intact. Building the line in a buffer of fixed size would cut it or run past the end.
TEST(DataBoundGrid, AVeryLongHeadingIsWrittenWhole) {
    KindForm kinds(4);
    CEntityDesc* orders = kinds.AddEntity(1, "ORDERS", "GRID");
    CAttribDesc* note = kinds.AddAttribute(orders, "NOTE", 4);
    const std::string heading(12000, 'h');
    KindForm::GroupText(note, kColProp, "CD_PHD", heading.c_str());
    ASSERT_EQ(kinds.Generate(orders), 0u);
    EXPECT_EQ(EventCode(kinds.Form().GetTimerCtrl(), "Timer"),
              "\tgrdORDERS.Columns.Item(\"NOTE\").Caption = \"" + heading + "\"\r\n\r\n");
}

// The style is compared with case, so "Grid" is accepted with status 0 but makes no grid, just
// like "FREEFORM". An entity without DISPLAY_STYLE is an error of its own, status 2. The version
// decides the class of grid, not whether there is one.
TEST(DataBoundGrid, TheGridKindNeedsItsStyle) {
    struct Case {
        WORD version;
        const char* style;
        unsigned status;
        bool grid;
    };
    const Case cases[] = {
        {4, "GRID", 0, true},   {4, "Grid", 0, false}, {4, "FREEFORM", 0, false},
        {4, nullptr, 2, false}, {3, "GRID", 0, true},  {3, "Grid", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + (c.style ? c.style : "none"));
        KindForm kinds(c.version);
        CEntityDesc* orders = kinds.AddEntity(1, "ORDERS", "FREEFORM");
        // This entity is built by hand because the fixture's AddEntity gives each entity a
        // DISPLAY_STYLE, and the status 2 case needs one that lacks the property.
        CEntityDesc* noStyle = new CEntityDesc;
        ASSERT_EQ(noStyle->Init("E9", &kinds.Form()), 0u);
        kinds.Form().AddEntity(9, noStyle);
        CEntityDesc* entity = c.style ? orders : noStyle;
        // The entity already has DISPLAY_STYLE "FREEFORM" from AddEntity. The value added here is
        // the one that counts, otherwise the "GRID" rows would make no grid.
        if (c.style) entity->AddProperty(Text(c.style), "DISPLAY_STYLE");
        // Kind 3 is the grid and is asked for with an entity, whereas the other kinds are given an
        // attribute. The result is left on the entity, where GetGridVisualizer finds it.
        EXPECT_EQ(kinds.Form().AllocateVisualizer(3, entity), static_cast<int>(c.status));
        EXPECT_EQ(entity->GetGridVisualizer() != nullptr, c.grid);
        // Visual Basic 3 shows the entity in the spreadsheet grid, Visual Basic 4 in the
        // data-bound grid.
        if (c.grid) {
            EXPECT_EQ(dynamic_cast<CFarPointGridVisualizer*>(entity->GetGridVisualizer()) !=
                          nullptr,
                      c.version == 3);
        }
    }
}

// Compression starts at a column name of 16 characters and then applies to names made later in the
// entity. CUSTOMER-ID.NO first turns into CUSTOMER_ID_NO, since "-" and "." cannot stand in a
// control name. Compressed, each part keeps its first letter and loses the vowels after it:
// CUSTOMER gives CSTMR, ID stays ID and NO gives N, hence E1CSTMR_ID_N.
TEST(EntityDescriptor, ALongColumnNameCompressesTheNamesThatFollow) {
    struct Case {
        const char* column;
        int compressed;
        const char* secondBase;
    };
    const Case cases[] = {
        {"CUSTOMER_ADDRES", 0, "E1CUSTOMER_ID_NO"}, // 15 characters
        {"CUSTOMER_ADDRESS", 1, "E1CSTMR_ID_N"},    // 16 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        KindForm kinds(4);
        CEntityDesc* customer = kinds.AddEntity(1, "CUSTOMER");
        kinds.AddAttribute(customer, c.column, 4);
        // The order of the two attributes matters: the long column has to come first, because its
        // length is what switches on the compression seen in this second name.
        CAttribDesc* id = kinds.AddAttribute(customer, "CUSTOMER-ID.NO", 4);
        ASSERT_EQ(kinds.Generate(customer), 0u);
        EXPECT_EQ(customer->GetCompressNamesFlag(), c.compressed);
        EXPECT_EQ(BaseName(id), c.secondBase);
        EXPECT_NE(kinds.Control(std::string("tbx") + c.secondBase), nullptr);
    }
}

// The underscore is removed from the end of the finished name, so ORDER_ gives E1ORDER, while
// underscores inside a name stay, as in E1CUSTOMER_ID_NO.
TEST(EntityDescriptor, BaseNamesDropATrailingUnderscore) {
    KindForm kinds(4);
    CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
    CAttribDesc* order = kinds.AddAttribute(orders, "ORDER_", 4);
    ASSERT_EQ(kinds.Generate(orders), 0u);
    EXPECT_EQ(BaseName(order), "E1ORDER");
}

// A base name here is held to 17 characters, entity label included. E1SHIP_ADDRESS_LINE1 has 20
// and is cut to E1SHIP_ADDRESS_LI, and the other two would be cut to the same text. The second
// therefore swaps its last character for 2 and the third for 3. Without this, three controls of
// one form would share a name and generated code could not tell them apart.
TEST(EntityDescriptor, NamesCutToTheSameCharactersAreTold) {
    KindForm kinds(4);
    CEntityDesc* customer = kinds.AddEntity(1, "CUSTOMER");
    // Short column names: the control names stay uncompressed.
    CAttribDesc* first = kinds.AddAttribute(customer, "SHIP_ADDRESS_LINE1", 4, "char(30)", "SHIP1");
    CAttribDesc* second =
        kinds.AddAttribute(customer, "SHIP_ADDRESS_LINE2", 4, "char(30)", "SHIP2");
    CAttribDesc* third = kinds.AddAttribute(customer, "SHIP_ADDRESS_LINE3", 4, "char(30)", "SHIP3");
    // CITY is short and clashes with nothing, so it must come through unchanged after the numbered
    // names; the numbering belongs to the clash and does not carry over to the next attribute.
    CAttribDesc* city = kinds.AddAttribute(customer, "CITY", 4);
    ASSERT_EQ(kinds.Generate(customer), 0u);
    // The first keeps its cut name; the others give their last characters to a number.
    EXPECT_EQ(BaseName(first), "E1SHIP_ADDRESS_LI");
    EXPECT_EQ(BaseName(second), "E1SHIP_ADDRESS_L2");
    EXPECT_EQ(BaseName(third), "E1SHIP_ADDRESS_L3");
    EXPECT_EQ(BaseName(city), "E1CITY");
    for (const char* name :
         {"tbxE1SHIP_ADDRESS_LI", "tbxE1SHIP_ADDRESS_L2", "tbxE1SHIP_ADDRESS_L3"})
        EXPECT_NE(kinds.Control(name), nullptr) << name;
}

// The buttons are made after the attributes, because their code names the entity's first control
// that can take the focus. New moves the focus there only when the update did not fail, Update
// refreshes the screen under the same condition, and Delete resets the entity before it removes
// the record.
TEST(NavigationButtons, ClickCodeNamesTheDataControlAndTheFirstField) {
    KindForm kinds(4);
    CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
    kinds.AddAttribute(orders, "ORDER_NO", 4);
    ASSERT_EQ(kinds.Generate(orders), 0u);
    CCtrlDesc* added = orders->GetButton("New");
    ASSERT_NE(added, nullptr);
    // GetButton looks a button up by its caption and Control by its name on the form. Both must
    // lead to the same object, since code added through one has to show in the other.
    EXPECT_EQ(added, kinds.Control("cmdORDERSNew"));
    EXPECT_EQ(EventCode(added, "Click"),
              "\tkd_NewButton Me, dsORDERS, nNoRepos, bORDERSUpdateFailed\r\n"
              "\tIf Not bORDERSUpdateFailed Then\r\n\t\ttbxE1ORDER_NO.SetFocus\r\n"
              "\t\tORDERS_SetToScreen\r\n\tEnd If\r\n\r\n");
    // The binding flag is set when a record is being added, before the update runs, and the whole
    // update is skipped when the data control is not in an edit mode.
    EXPECT_EQ(EventCode(orders->GetButton("Update"), "Click"),
              "\tIf dsORDERS.EditMode = dbEditAdd Then\r\n\t\tbORDERSBind = True\r\n\tEnd If\r\n"
              "\tIf dsORDERS.EditMode <> dbEditNone Then\r\n"
              "\t\tkd_DS_Update Me, dsORDERS, nNoRepos, bORDERSUpdateFailed\r\n"
              "\t\tIf Not bORDERSUpdateFailed Then ORDERS_SetToScreen\r\n\tEnd If\r\n\r\n");
    EXPECT_EQ(EventCode(orders->GetButton("Delete"), "Click"),
              "\tORDERS_Reset\r\n\tkd_DeleteButton dsORDERS\r\n"
              "\ttbxE1ORDER_NO.SetFocus    'set focus to first field of datasource\r\n\r\n");
    for (const char* caption : {"New", "Update", "Delete"}) {
        CCtrlDesc* button = orders->GetButton(caption);
        EXPECT_EQ(PropertyText(button, "Height"), "400");
        EXPECT_EQ(PropertyText(button, "Width"), "1100");
    }
    // Handles and tab indexes run on: timer 0, data control 1, text box 2, buttons 3 to 5.
    EXPECT_EQ(orders->GetButton("Delete")->GetCtrlHandle(), reinterpret_cast<void*>(5));
    // Handles and tab indexes are counted apart. The timer and the data control use up handles but
    // no tab index, so the text box has tab index 0 and New follows with 1, although its handle is
    // 3.
    EXPECT_EQ(PropertyText(orders->GetButton("New"), "TabIndex"), "1");
}

// An image, style 10, cannot take the focus, so the entity has no first field to return to. The
// SetFocus lines are then left out entirely; a line with an empty control name would not compile
// in the generated form.
TEST(NavigationButtons, NoFocusControlNoSetFocus) {
    KindForm kinds(4);
    CEntityDesc* photos = kinds.AddEntity(1, "PHOTOS");
    kinds.AddAttribute(photos, "IMAGE", 10);
    ASSERT_EQ(kinds.Generate(photos), 0u);
    EXPECT_EQ(EventCode(photos->GetButton("New"), "Click").find("SetFocus"), std::string::npos);
    EXPECT_EQ(EventCode(photos->GetButton("Delete"), "Click"),
              "\tPHOTOS_Reset\r\n\tkd_DeleteButton dsPHOTOS\r\n\r\n");
}

// Creating the buttons is all or nothing. New gets handle 3 and is already in place when Update is
// refused at 4, so New has to be taken back off the form and out of the layout. The failure stays
// with the buttons: Generate still returns 0 and the text box remains.
TEST(NavigationButtons, AButtonTheFormRefusesTakesTheOthersWithIt) {
    KindForm kinds(4);
    CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
    kinds.AddAttribute(orders, "ORDER_NO", 4);
    // Timer 0, data control 1, text box 2: the Update button would get 4, which a control read
    // from the client already holds.
    auto* held = new CCtrlDesc;
    ASSERT_EQ(held->Init("Label", 4, &kinds.Form(), nullptr), 0u);
    held->SetCtrlHandle(reinterpret_cast<void*>(4));
    // The held control must be on the form before Generate runs, so that handle 4 is already taken
    // when the Update button asks for it.
    ASSERT_EQ(kinds.Form().SetCtrl(held), 0);
    // The entity stands without buttons; nothing of them is left on the form or in its layout.
    ASSERT_EQ(kinds.Generate(orders), 0u);
    for (const char* caption : {"New", "Update", "Delete"}) {
        EXPECT_EQ(orders->GetButton(caption), nullptr) << caption;
        EXPECT_EQ(kinds.Control(std::string("cmdORDERS") + caption), nullptr) << caption;
    }
    EXPECT_EQ(orders->GetButtonCtrlGroup()->GetItemList()->GetCount(), 0);
    // The clean-up must remove the buttons themselves and not whatever sits at their handles.
    // Removing by handle 4 would take this control off the form in place of the refused button.
    EXPECT_EQ(kinds.Form().GetCtrl(reinterpret_cast<void*>(4)), held);
    EXPECT_NE(kinds.Control("tbxE1ORDER_NO"), nullptr);
}

// CD_REQ may arrive as a character code or as text, and both count as required just for the single
// character Y. "Yes" is longer than one character and so does not count. The fixture sets the
// plain REQUIRED property to 0, so a result of 1 shows that the column's own setting has been
// taken over during generation.
TEST(AttributeVisualizer, ColumnRequiredAsTheCharacterOrItsText) {
    struct Case {
        const char* text; // null: the character's code
        LONG code;
        int required;
    };
    const Case cases[] = {
        {nullptr, 'Y', 1}, {"Y", 0, 1}, {nullptr, 'N', 0}, {"N", 0, 0}, {"Yes", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : std::to_string(c.code));
        KindForm kinds(4);
        CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
        CAttribDesc* number = kinds.AddAttribute(orders, "ORDER_NO", 4);
        if (c.text)
            KindForm::GroupText(number, kColProp, "CD_REQ", c.text);
        else
            KindForm::GroupNumber(number, kColProp, "CD_REQ", c.code);
        ASSERT_EQ(kinds.Generate(orders), 0u);
        EXPECT_EQ(number->IsRequired(), c.required);
    }
}

// The access key marks its first match in the prompt, with case respected: "n" finds the n of
// name, while "N" finds nothing in "Customer name" and leaves the caption as it is. An access key
// of "&" marks nothing, since the ampersands in the caption are already doubled literals.
TEST(PromptLabel, CaptionAccessKeyAndAlignment) {
    struct Case {
        const char* prompt;
        const char* key;
        const char* caption;
    };
    const Case cases[] = {
        {"Customer name", "n", "Customer &name"},
        {"Customer name", "N", "Customer name"},
        {"Customer name", "C", "&Customer name"},
        {"Customer name", nullptr, "Customer name"},
        // A literal "&" is doubled before the access key is marked.
        {"Name & size", "N", "&Name && size"},
        {"Bread & butter", "&", "Bread && butter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prompt) + (c.key ? c.key : ""));
        KindForm kinds(4);
        CEntityDesc* customer = kinds.AddEntity(1, "CUSTOMER");
        CAttribDesc* name = kinds.AddAttribute(customer, "CUST_NAME", 4);
        KindForm::GroupText(name, kColProp, "CD_PLB", c.prompt);
        // A null key adds no CD_ACC at all, which is a different input from a key that does not
        // match; both end with the prompt unmarked.
        if (c.key) KindForm::GroupText(name, kColProp, "CD_ACC", c.key);
        KindForm::GroupNumber(name, kColProp, "CD_PLP", 24);
        ASSERT_EQ(kinds.Generate(customer), 0u);
        CCtrlDesc* label = kinds.Control("lblE1CUST_NAME");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(PropertyText(label, "Caption"), c.caption);
        EXPECT_EQ(PropertyText(label, "Alignment"), "1");
        EXPECT_EQ(PropertyText(label, "BackStyle"), "0");
        EXPECT_EQ(PropertyText(label, "ForeColor"), "0");
        // The label takes the tab index just before its text box.
        EXPECT_EQ(PropertyText(label, "TabIndex"), "0");
        // The order of the two indexes matters in Visual Basic: a label cannot take the focus
        // itself, so its access key passes the focus to the next control in tab order, which has
        // to be this text box.
        EXPECT_EQ(PropertyText(kinds.Control("tbxE1CUST_NAME"), "TabIndex"), "1");
    }
}

// Widths go up to the next step above, even when they already sit on one. For a label 250 becomes
// 300, but 300 becomes 400. A text box moves in steps of 400, so 250 becomes 400. A control with
// exactly measured text therefore still gets some room to spare.
TEST(ControlWidths, LabelsAndListsRoundTo100TextBoxesTo400) {
    KindForm kinds(4);
    CLabelCtrl label;
    CTextBoxCtrl text;
    CListBoxCtrl list;
    ASSERT_EQ(label.Init(4, &kinds.Form(), nullptr), 0u);
    ASSERT_EQ(text.Init(4, &kinds.Form(), nullptr), 0u);
    ASSERT_EQ(list.Init(4, &kinds.Form(), nullptr), 0u);
    EXPECT_EQ(label.AdjustCtrlWidth(250), 300);
    EXPECT_EQ(label.AdjustCtrlWidth(300), 400);
    EXPECT_EQ(text.AdjustCtrlWidth(250), 400);
    EXPECT_EQ(list.AdjustCtrlWidth(1500), 1600);
    // The label was initialised with a null visualizer, so it has no prompt to measure, and the
    // answer is null rather than an empty string.
    EXPECT_EQ(label.GetWidthSample(), nullptr);
    // Init tells its bad arguments apart: version 0 gives status 1 and a missing form gives 2. The
    // missing visualizer in the calls above is no error.
    EXPECT_EQ(label.Init(0, &kinds.Form(), nullptr), 1u);
    EXPECT_EQ(label.Init(4, nullptr, nullptr), 2u);
}

// The version decides the class, the look and the event signature of the box, while the binding
// code is the same for both. Version 3 uses SSCheck, whose Click passes the new value as a
// parameter; the CheckBox of version 4 has a Click without parameters.
TEST(CheckBox, FacesPerVersion) {
    struct Case {
        WORD version;
        const char* className;
        const char* appearance;
        bool backColour;
        const char* clickParameters;
    };
    const Case cases[] = {
        {3, "SSCheck", "<none>", false, "Value As Integer"},
        {4, "CheckBox", "1", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        KindForm kinds(c.version);
        CEntityDesc* product = kinds.AddEntity(1, "PRODUCT");
        CAttribDesc* flag = kinds.AddAttribute(product, "DISCONTINUED", 0);
        // The list is attached by name, and the name must match the one given to AddList. Its
        // first entry supplies both the caption, "Discontinued", and the value for a ticked box,
        // "Y"; the second supplies the value for an empty one, "N".
        flag->AddProperty(Text("Yes No"), "EST_VLDLIST");
        KindForm::GroupNumber(flag, kEditStyle, "ESC3D", 1);
        KindForm::GroupNumber(flag, kEditStyle, "ESCLFT", 1);
        kinds.AddList("Yes No", {{"Discontinued", "Y"}, {"Sold", "N"}});
        ASSERT_EQ(kinds.Generate(product), 0u);
        CCtrlDesc* box = kinds.Control("chkE1DISCONTINUED");
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(box->GetClassName(), c.className);
        EXPECT_EQ(PropertyText(box, "Appearance"), c.appearance);
        // Whether BackColor is present depends on the version, so its presence is compared and not
        // its value.
        EXPECT_EQ(PropertyText(box, "BackColor") != "<none>", c.backColour);
        EXPECT_EQ(PropertyText(box, "Alignment"), "1");
        EXPECT_EQ(PropertyText(box, "Caption"), "Discontinued");
        CEventDesc* click = box->GetEvent("Click");
        // A null parameter text and an empty one count as the same here, unlike in the grid and
        // combo box tests, which insist on null.
        EXPECT_EQ(std::string(click->GetParameters() ? click->GetParameters() : ""),
                  c.clickParameters);
        EXPECT_EQ(EventCode(box, "Click"),
                  "\tIf bNoClick Then Exit Sub\r\n\r\n\tIf bFormLoaded Then\r\n"
                  "\t\tbPRODUCTBind = True\r\n\t\tkd_SetEditMode dsPRODUCT\r\n\tEnd If\r\n\r\n");
        EXPECT_EQ(ProcedureCode(kinds.Form(), "PRODUCT_SetToScreen"),
                  "\t\tchkE1DISCONTINUED.Value = kd_CB_FieldXlateValue(chkE1DISCONTINUED, "
                  "dsPRODUCT.Recordset.Fields(\"DISCONTINUED\"), \"Y\", \"N\")\r\n\r\n");
        // This line comes from the last pass of Generate, which calls AddControlRef on each
        // attribute control with a running index. The box is the entity's only such control, so it
        // gets index 0 and the registered count is 1.
        EXPECT_EQ(EventCode(kinds.Form().GetTimerCtrl(), "Timer"),
                  "\tSet axPRODUCT_Ctrl(0) = chkE1DISCONTINUED\r\n\r\n");
        EXPECT_EQ(product->GetRegCtrlIndexCount(), 1);
    }
}

// The first list entry gives the value for a ticked box and the second the value for an empty one;
// further entries are ignored. What the list does not supply falls back to "Y" and "N", so a list
// with the single entry Active/A gives "A", "N". Quotes inside a value are doubled to keep it one
// Basic literal.
TEST(CheckBox, TranslationValuesFromTheList) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> entries;
        const char* values;
    };
    const Case cases[] = {
        {{}, "\"Y\", \"N\""},
        {{{"Active", "A"}}, "\"A\", \"N\""},
        {{{"Active", "A"}, {"Closed", "C"}, {"Held", "H"}}, "\"A\", \"C\""},
        // A value with a quote stays one literal.
        {{{"Quoted", "say \"yes\""}, {"Plain", "no"}}, "\"say \"\"yes\"\"\", \"no\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        KindForm kinds(4);
        CEntityDesc* product = kinds.AddEntity(1, "PRODUCT");
        CAttribDesc* flag = kinds.AddAttribute(product, "ACTIVE", 0);
        flag->AddProperty(Text("Flags"), "EST_VLDLIST");
        // With no entries the attribute still names the list Flags, but the form holds no such
        // list. That is not an error: the default values apply and the box has no caption.
        if (!c.entries.empty()) kinds.AddList("Flags", c.entries);
        ASSERT_EQ(kinds.Generate(product), 0u);
        CCtrlDesc* data = kinds.Control("dsPRODUCT");
        // The Validate code holds more than this assignment, so the test searches for the line
        // instead of comparing the whole text. It is the way back to the record, the counterpart
        // of kd_CB_FieldXlateValue in the SetToScreen procedure.
        EXPECT_NE(EventCode(data, "Validate")
                      .find("\t\t\tdsPRODUCT.Recordset.Fields(\"ACTIVE\") = "
                            "kd_CB_ControlXlateValue(chkE1ACTIVE, "
                            "dsPRODUCT.Recordset.Fields(\"ACTIVE\"), " +
                            std::string(c.values) + ")\r\n"),
                  std::string::npos);
        EXPECT_EQ(PropertyText(kinds.Control("chkE1ACTIVE"), "Caption"),
                  c.entries.empty() ? "<none>" : c.entries.front().first);
    }
}

// A check box takes its list from the edit style, EST_VLDLIST; a list on the column alone makes
// the attribute fail. Generation stops at the first failing attribute with status 5 and one
// message box naming it, so NAME, which comes after it, gets no control.
TEST(CheckBox, AColumnListIsNotEnoughAndTheEntityStops) {
    KindForm kinds(4);
    CEntityDesc* product = kinds.AddEntity(1, "PRODUCT");
    CAttribDesc* flag = kinds.AddAttribute(product, "ACTIVE", 0);
    flag->AddProperty(Text("Flags"), "COL_VLDLIST");
    kinds.AddAttribute(product, "NAME", 4);
    EXPECT_EQ(kinds.Generate(product), 5u);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "There was a problem generating attribute: ACTIVE");
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "Attribute Generation Error");
    EXPECT_EQ(kinds.Control("tbxE1NAME"), nullptr);
}

// Style 1 shows its list openly and is therefore four measured lines high, unless ES_HGT gives a
// height of its own. Style 2 keeps the height of one line. Style 7 is outside the range of the
// Style property and falls back to 0, again with one line.
TEST(ComboBox, ListHeightStyleAndListName) {
    struct Case {
        long style;
        const char* height; // "" for the height of the measured line unchanged
        bool ownHeight;
        const char* styleValue;
    };
    const Case cases[] = {
        {1, "x4", false, "1"},
        {1, "700", true, "1"},
        {2, "", false, "2"},
        {7, "", false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // A first form without ESLSTY and ES_HGT measures the height of one line. The expected
        // values are built from it, so the test does not depend on the font metrics of the
        // machine.
        KindForm plainForm(4);
        CEntityDesc* plainOrders = plainForm.AddEntity(1, "ORDERS");
        CAttribDesc* plain = plainForm.AddAttribute(plainOrders, "STATUS", 2);
        plain->AddProperty(Text("Order Status"), "COL_VLDLIST");
        ASSERT_EQ(plainForm.Generate(plainOrders), 0u);
        const long lineHeight = std::stol(PropertyText(plainForm.Control("cbxE1STATUS"), "Height"));

        KindForm kinds(4);
        CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
        CAttribDesc* status = kinds.AddAttribute(orders, "STATUS", 2);
        // The list is named but never added to the form. The name is enough for the loading code,
        // which passes Order_Status_List(), the list name with its space replaced by an
        // underscore.
        status->AddProperty(Text("Order Status"), "COL_VLDLIST");
        KindForm::GroupNumber(status, kEditStyle, "ESLSTY", c.style);
        if (c.ownHeight) KindForm::GroupText(status, kEditStyle, "ES_HGT", "700");
        ASSERT_EQ(kinds.Generate(orders), 0u);
        CCtrlDesc* combo = kinds.Control("cbxE1STATUS");
        ASSERT_NE(combo, nullptr);
        const std::string expected = std::string(c.height) == "x4" ? std::to_string(lineHeight * 4)
                                     : std::string(c.height).empty() ? std::to_string(lineHeight)
                                                                     : c.height;
        EXPECT_EQ(PropertyText(combo, "Height"), expected);
        EXPECT_EQ(PropertyText(combo, "Style"), c.styleValue);
        CEventDesc* load = kinds.Form().GetEvent("Load");
        load->PrepareEventCode();
        EXPECT_STREQ(load->GetEventCode(),
                     "\tkd_LoadList cbxE1STATUS, Order_Status_List()\r\n\r\n");
        CEventDesc* keyPress = combo->GetEvent("KeyPress");
        EXPECT_STREQ(keyPress->GetParameters(), "KeyAscii As Integer");
        EXPECT_EQ(combo->GetEvent("Click")->GetParameters(), nullptr);
    }
}

// ESLVAL decides whether an entry outside the list is accepted, and it reaches the generated call
// as True for 1 and False for 0. The way to the screen has no such argument, because a value read
// from the record is shown as it is found.
TEST(ComboBox, BindingCodeAndTheLimitedList) {
    for (const long limited : {1L, 0L}) {
        KindForm kinds(4);
        CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
        CAttribDesc* status = kinds.AddAttribute(orders, "STATUS", 2);
        status->AddProperty(Text("Order Status"), "EST_VLDLIST");
        // The fixture has already set REQUIRED to 0. This later value replaces it, and with it
        // comes the check for an empty field in the Validate code.
        status->AddProperty(Long(1), "REQUIRED");
        KindForm::GroupNumber(status, kEditStyle, "ESLVAL", limited);
        ASSERT_EQ(kinds.Generate(orders), 0u);
        const std::string validate = EventCode(kinds.Control("dsORDERS"), "Validate");
        const std::string required =
            "\t\tIf cbxE1STATUS.Text = \"\" Then\r\n\t\t\tBeep\r\n"
            "\t\t\tMsgBox(\"STATUS is a required field; record not saved!\")\r\n"
            "\t\t\tGoTo ORDERS_BadData\r\n\t\tEnd If\r\n";
        const std::string check =
            "\t\tFnErr = kdmSetNewListField(cbxE1STATUS, dsORDERS, \"STATUS\", "
            "Order_Status_List(), " +
            std::string(limited ? "True" : "False") + ", bNoClick)\r\n";
        ASSERT_NE(validate.find(required), std::string::npos);
        EXPECT_GT(validate.find(check), validate.find(required));
        EXPECT_EQ(ProcedureCode(kinds.Form(), "ORDERS_SetToScreen"),
                  "\t\tkdmGetNewListField cbxE1STATUS, dsORDERS, \"STATUS\", "
                  "Order_Status_List(), bNoClick\r\n\r\n");
        EXPECT_EQ(EventCode(kinds.Control("cbxE1STATUS"), "KeyPress"),
                  "\tIf bFormLoaded Then\r\n\t\tbORDERSBind = True\r\n"
                  "\t\tkd_SetEditMode dsORDERS\r\n\tEnd If\r\n\r\n");
    }
}

// A combo box that names no list is still made, and generation goes on with status 0. Binding is
// what fails, with status 2, because the binding code has to name a list function. The SetToScreen
// procedure exists but stays empty.
TEST(ComboBox, WithoutAListItIsNotBoundButTheAttributeStays) {
    KindForm kinds(4);
    CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
    kinds.AddAttribute(orders, "STATUS", 2);
    ASSERT_EQ(kinds.Generate(orders), 0u);
    CCtrlDesc* combo = kinds.Control("cbxE1STATUS");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->BindControl(orders->GetDataCtrl(), const_cast<char*>("STATUS"), nullptr), 2);
    EXPECT_EQ(ProcedureCode(kinds.Form(), "ORDERS_SetToScreen"), "");
}

// The sample is the longest display text, since that is what the control has to show; the data
// values play no part. "On hold" and "Shipped" both have seven characters, and the earlier one in
// the list wins. The combo box and the list box must give the same answer.
TEST(ListKinds, WidthSampleIsTheLongestEntry) {
    KindForm kinds(4);
    CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
    CAttribDesc* status = kinds.AddAttribute(orders, "STATUS", 2);
    status->AddProperty(Text("Statuses"), "VLD_LISTID");
    CAttribDesc* noNames = kinds.AddAttribute(orders, "CODE", 2);
    noNames->AddProperty(Text("Blank"), "VLD_LISTID");
    kinds.AddList("Statuses", {{"Open", "O"}, {"Closed", "C"}, {"On hold", "H"}, {"Shipped", "S"}});
    kinds.AddList("Blank", {{"", "1"}, {"", "2"}});
    // The visualizers here are initialised by hand and no entity is generated, because the sample
    // depends on nothing but the attribute's list. They have to outlive the controls that are
    // given a pointer to them.
    CComboBoxVisualizer visualizer;
    ASSERT_EQ(visualizer.Init(status), 0);
    for (const bool combo : {true, false}) {
        std::unique_ptr<CCtrlDesc> control;
        if (combo) {
            auto* c = new CComboBoxCtrl;
            c->Init(4, &kinds.Form(), &visualizer);
            control.reset(c);
        } else {
            auto* c = new CListBoxCtrl;
            c->Init(4, &kinds.Form(), &visualizer);
            control.reset(c);
        }
        // The sample is a new array that belongs to the caller, hence the unique_ptr of an array
        // type. A null result can be held by it as well.
        std::unique_ptr<char[]> sample{control->GetWidthSample()};
        EXPECT_STREQ(sample.get(), "On hold");
    }
    CListBoxVisualizer blank;
    ASSERT_EQ(blank.Init(noNames), 0);
    CListBoxCtrl list;
    list.Init(4, &kinds.Form(), &blank);
    // A list that exists but has only empty texts gives the stand-by word "DefaultWidth", so the
    // control does not shrink to nothing. Without any list the sample is null, as the last control
    // here shows.
    EXPECT_STREQ(std::unique_ptr<char[]>(list.GetWidthSample()).get(), "DefaultWidth");
    CListBoxVisualizer none;
    CAttribDesc* plain = kinds.AddAttribute(orders, "NOTE", 7);
    ASSERT_EQ(none.Init(plain), 0);
    CListBoxCtrl unlisted;
    unlisted.Init(4, &kinds.Form(), &none);
    EXPECT_EQ(unlisted.GetWidthSample(), nullptr);
}

// A list box with columns is as wide as its single columns together. The 100 added to the plain
// width is taken off before multiplying: a plain width of 1600 would give (1600 - 100) * 3 = 4500
// for three columns.
TEST(ListBox, ColumnsWidenAndTheListLoads) {
    long plainWidth = 0;
    // The plain list must come first, because the second round computes its expected width from
    // the plainWidth stored here. With 0 the ESLCOL property is not added at all, and the control
    // has no Columns property.
    for (const long columns : {0L, 3L}) {
        KindForm kinds(4);
        CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
        CAttribDesc* size = kinds.AddAttribute(orders, "PACK_SIZE", 7);
        size->AddProperty(Text("Pack Sizes"), "EST_VLDLIST");
        size->AddProperty(Text("Other"), "COL_VLDLIST");
        kinds.AddList("Pack Sizes", {{"Single", "1"}, {"Box of 12", "12"}});
        if (columns) KindForm::GroupNumber(size, kEditStyle, "ESLCOL", columns);
        KindForm::GroupNumber(size, kEditStyle, "ESLMUL", 1);
        ASSERT_EQ(kinds.Generate(orders), 0u);
        CCtrlDesc* list = kinds.Control("lbxE1PACK_SIZE");
        ASSERT_NE(list, nullptr);
        const long width = std::stol(PropertyText(list, "Width"));
        if (!columns) {
            plainWidth = width;
            EXPECT_EQ(PropertyText(list, "Columns"), "<none>");
        } else {
            EXPECT_EQ(PropertyText(list, "Columns"), "3");
            EXPECT_EQ(width, (plainWidth - 100) * 3);
        }
        EXPECT_EQ(PropertyText(list, "MultiSelect"), "2");
        CEventDesc* load = kinds.Form().GetEvent("Load");
        load->PrepareEventCode();
        // The edit style's list goes before the column's.
        EXPECT_STREQ(load->GetEventCode(),
                     "\tkd_LoadList lbxE1PACK_SIZE, Pack_Sizes_List()\r\n\r\n");
    }
}

// The height of one line is taken from the label of a second attribute on the same form, so the
// expected height follows the measured font. With a label 200 high, for instance, the list would
// be 800 high.
TEST(ListBox, FourLinesHighUnlessTheEditStyleSaysOtherwise) {
    long lineHeight = 0;
    struct Case {
        const char* height; // ES_HGT, null for none
        long expected;      // 0: four measured lines
    };
    // An edit-style height of 0 is no height: the list keeps its four measured lines.
    for (const Case c : {Case{nullptr, 0}, Case{"700", 700}, Case{"0", 0}}) {
        SCOPED_TRACE(c.height ? c.height : "none");
        KindForm kinds(4);
        CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
        CAttribDesc* size = kinds.AddAttribute(orders, "PACK_SIZE", 7);
        CAttribDesc* label = kinds.AddAttribute(orders, "NOTE", 4);
        // The prompt is what makes NOTE produce a label; without CD_PLB there would be no
        // lblE1NOTE to measure.
        KindForm::GroupText(label, kColProp, "CD_PLB", "Note");
        if (c.height) KindForm::GroupText(size, kEditStyle, "ES_HGT", c.height);
        ASSERT_EQ(kinds.Generate(orders), 0u);
        lineHeight = std::stol(PropertyText(kinds.Control("lblE1NOTE"), "Height"));
        EXPECT_EQ(std::stol(PropertyText(kinds.Control("lbxE1PACK_SIZE"), "Height")),
                  c.expected ? c.expected : 4 * lineHeight);
    }
}

TEST(TextBox, EditStyleProperties) {
    struct Case {
        int style;
        std::vector<std::pair<const char*, LONG>> editStyle;
        std::vector<std::pair<const char*, const char*>> expected;
    };
    const Case cases[] = {
        {4, {{"ESELIM", 0}}, {{"MaxLength", "<none>"}, {"Alignment", "0"}}},
        {4, {{"ESELIM", 31999}}, {{"MaxLength", "31999"}}},
        {4, {{"ESELIM", 32000}}, {{"MaxLength", "<none>"}}},
        {4, {{"ESEHBR", 1}}, {{"ScrollBars", "<none>"}, {"MultiLine", "<none>"}}},
        {6, {{"ESEHBR", 1}}, {{"ScrollBars", "1"}, {"MultiLine", "-1"}}},
        {6, {{"ESEHBR", 1}, {"ESEVBR", 1}}, {{"ScrollBars", "3"}}},
        {6, {{"ESEVBR", 1}, {"ESEHBR", 0}}, {{"ScrollBars", "2"}}},
        {4,
         {{"ESEPOS", 25}, {"ESEBRD", 0}, {"ESEHID", 0}},
         {{"Alignment", "2"}, {"BorderStyle", "0"}, {"HideSelection", "0"}}},
        {4, {{"ESEPWD", '*'}}, {{"PasswordChar", "*"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + c.editStyle.front().first);
        KindForm kinds(3);
        CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
        CAttribDesc* note = kinds.AddAttribute(orders, "NOTE", c.style);
        // Edit-style values go in as numbers. The password character is thus stored as the code of
        // '*', and has to come back out as the character itself in PasswordChar.
        for (const auto& [name, value] : c.editStyle)
            KindForm::GroupNumber(note, kEditStyle, name, value);
        ASSERT_EQ(kinds.Generate(orders), 0u);
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(PropertyText(kinds.Control("tbxE1NOTE"), name), value) << name;
    }
}

// Both fields change their window style in the form's Load event and share one variable. Its Dim
// must appear once, since Basic rejects a second declaration of the same name in a procedure. Each
// box reads its own style, adds one flag with Or and writes it back, so the other style bits are
// kept.
TEST(TextBox, CaseCodeDeclaresItsVariableOnce) {
    KindForm kinds(4);
    CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
    CAttribDesc* code = kinds.AddAttribute(orders, "CODE", 4);
    KindForm::GroupNumber(code, kEditStyle, "ESECAS", 27);
    CAttribDesc* mail = kinds.AddAttribute(orders, "MAIL", 4);
    KindForm::GroupNumber(mail, kEditStyle, "ESECAS", 28);
    KindForm::GroupNumber(mail, kEditStyle, "ESESEL", 1);
    ASSERT_EQ(kinds.Generate(orders), 0u);
    CEventDesc* load = kinds.Form().GetEvent("Load");
    EXPECT_STREQ(load->GetDeclarations(), "\tDim lWindowStyle As Long\r\n");
    load->PrepareEventCode();
    EXPECT_STREQ(load->GetEventCode(),
                 "\tlWindowStyle = GetWindowLong(tbxE1CODE.hWnd, GWL_STYLE)\r\n"
                 "\tlWindowStyle = lWindowStyle Or ES_UPPERCASE\r\n"
                 "\tlWindowStyle = SetWindowLong(tbxE1CODE.hWnd, GWL_STYLE, lWindowStyle)\r\n"
                 "\tlWindowStyle = GetWindowLong(tbxE1MAIL.hWnd, GWL_STYLE)\r\n"
                 "\tlWindowStyle = lWindowStyle Or ES_LOWERCASE\r\n"
                 "\tlWindowStyle = SetWindowLong(tbxE1MAIL.hWnd, GWL_STYLE, lWindowStyle)\r\n"
                 "\r\n");
    // Selecting the text on focus belongs to MAIL alone, because ESESEL was set there. SelLength
    // is given a large fixed number, and Visual Basic limits the selection to the text that is
    // there.
    EXPECT_EQ(EventCode(kinds.Control("tbxE1MAIL"), "GotFocus"),
              "'  Autoselect text when control gets focus \r\n\ttbxE1MAIL.SelStart = 0\r\n"
              "\ttbxE1MAIL.SelLength = 64000\r\n\r\n");
    // Three text boxes' control-array lines: indexes 0 and 1.
    EXPECT_EQ(EventCode(kinds.Form().GetTimerCtrl(), "Timer"),
              "\tSet axORDERS_Ctrl(0) = tbxE1CODE\r\n\tSet axORDERS_Ctrl(1) = tbxE1MAIL\r\n\r\n");
}

// A field with a value list but no edit style becomes a text box that shows the display text while
// the record keeps the data value. Validate therefore translates with kd_GetDataValue on the way
// out and SetToScreen with kd_GetDisplayValue on the way in. A Null field is turned into "" before
// it is looked up.
TEST(TextBox, ValueTranslationOfACodedField) {
    {
        KindForm kinds(4);
        CEntityDesc* customer = kinds.AddEntity(1, "CUSTOMER");
        // A style of -1 makes the fixture leave out ES_TYP, and the attribute then falls back to
        // edit style 4, which is checked after generation.
        CAttribDesc* region = kinds.AddAttribute(customer, "REGION", -1);
        region->AddProperty(Text("Sales Regions"), "COL_VLDLIST");
        region->AddProperty(Long(1), "REQUIRED");
        ASSERT_EQ(kinds.Generate(customer), 0u);
        EXPECT_EQ(region->GetEditStyle(), 4);
        const std::string validate = EventCode(kinds.Control("dsCUSTOMER"), "Validate");
        EXPECT_NE(validate.find("\t\tIf tbxE1REGION.Text = \"\" Then\r\n\t\t\tBeep\r\n"
                                "\t\t\tMsgBox(\"REGION is a required field; record not saved!\")"
                                "\r\n\t\t\tGoTo CUSTOMER_BadData\r\n\t\tEnd If\r\n"
                                "\t\tsBuff = Trim(tbxE1REGION.Text)\r\n"
                                "\t\tnResult = kd_GetDataValue(sBuff, Sales_Regions_List(), sValue)"
                                "\r\n\t\tIf nResult = False Then\r\n"),
                  std::string::npos);
        EXPECT_EQ(ProcedureCode(kinds.Form(), "CUSTOMER_SetToScreen"),
                  "\t\tIf IsNull(dsCUSTOMER.Recordset.Fields(\"REGION\")) Then\r\n"
                  "\t\t\tzTmpField = \"\"\r\n\t\tElse\r\n"
                  "\t\t\tzTmpField = dsCUSTOMER.Recordset.Fields(\"REGION\")\r\n\t\tEnd If\r\n"
                  "\t\tnResult = kd_GetDisplayValue(zTmpField, Sales_Regions_List(), sValue)\r\n"
                  "\t\ttbxE1REGION.Text = sValue\r\n\r\n");
        CCtrlDesc* text = kinds.Control("tbxE1REGION");
        EXPECT_EQ(PropertyText(text, "DataSource"), "dsCUSTOMER");
        EXPECT_EQ(PropertyText(text, "DataField"), "REGION");
        EXPECT_EQ(EventCode(text, "KeyPress"), "\t\tkd_SetEditMode dsCUSTOMER\r\n\r\n");
    }
}

// These kinds have no text to measure, so they start from fixed sizes: 960 by 720 for a gauge,
// 1400 by 900 for a picture or an image. Of the three, the image has no tab index, because it
// cannot take the focus.
TEST(FixedSizeKinds, GaugePictureAndImage) {
    struct Case {
        WORD version;
        int style;
        const char* name;
        const char* className;
        const char* width;
        const char* height;
        bool tabIndex;
    };
    const Case cases[] = {
        {3, 9, "gauE1LEVEL", "Gauge", "960", "720", true},
        {4, 9, "gauE1LEVEL", "GaugeLib.Gauge", "960", "720", true},
        {4, 8, "picE1LEVEL", "PictureBox", "1400", "900", true},
        {3, 10, "imgE1LEVEL", "Image", "1400", "900", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::to_string(c.version));
        KindForm kinds(c.version);
        CEntityDesc* stock = kinds.AddEntity(1, "STOCK");
        kinds.AddAttribute(stock, "LEVEL", c.style, "smallint");
        ASSERT_EQ(kinds.Generate(stock), 0u);
        CCtrlDesc* control = kinds.Control(c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->GetClassName(), c.className);
        EXPECT_EQ(PropertyText(control, "Width"), c.width);
        EXPECT_EQ(PropertyText(control, "Height"), c.height);
        EXPECT_EQ(PropertyText(control, "TabIndex") != "<none>", c.tabIndex);
        if (c.style == 10) {
            EXPECT_EQ(PropertyText(control, "BackColor"), "<none>");
            EXPECT_EQ(PropertyText(control, "ForeColor"), "<none>");
            // The image still takes a control handle: timer 0, data control 1, image 2.
            EXPECT_EQ(control->GetCtrlHandle(), reinterpret_cast<void*>(2));
        }
        if (c.style == 8) {
            for (const auto& [name, value] : {std::pair{"Align", "0"},
                                              {"AutoRedraw", "0"},
                                              {"AutoSize", "0"},
                                              {"ClipControls", "0"},
                                              {"DrawMode", "13"},
                                              {"DrawStyle", "0"},
                                              {"DrawWidth", "1"},
                                              {"DataSource", "dsSTOCK"},
                                              {"DataField", "LEVEL"}})
                EXPECT_EQ(PropertyText(control, name), value) << name;
        }
        // A gauge is not tied to its column through DataSource. Its value is set by code in the
        // data control's Reposition event, which runs when the current record changes, and a Null
        // column goes through kd_NullValue first.
        if (c.style == 9) {
            EXPECT_EQ(PropertyText(control, "DataSource"), "<none>");
            EXPECT_NE(EventCode(kinds.Control("dsSTOCK"), "Reposition")
                          .find("\t\tIf IsNull(dsSTOCK.Recordset.Fields(\"LEVEL\")) Then\r\n"
                                "\t\t\t" +
                                std::string(c.name) +
                                ".Value = kd_NullValue(dsSTOCK.Recordset.Fields(\"LEVEL\"))\r\n"),
                      std::string::npos);
        }
    }
}

// A width from the edit style replaces the fixed one without touching the height, so the picture
// is 2000 by 900. Drawing settings outside the range of Visual Basic fall back to the defaults:
// DrawMode ends at 16, so 17 becomes 13, and DrawStyle ends at 6, so 7 becomes 0.
TEST(FixedSizeKinds, EditStyleSizesAndRanges) {
    KindForm kinds(4);
    CEntityDesc* stock = kinds.AddEntity(1, "STOCK");
    CAttribDesc* photo = kinds.AddAttribute(stock, "PHOTO", 8);
    KindForm::GroupText(photo, kEditStyle, "ES_WDT", "2000");
    KindForm::GroupNumber(photo, kEditStyle, "ESPDRM", 17);
    KindForm::GroupNumber(photo, kEditStyle, "ESPDRS", 7);
    CAttribDesc* level = kinds.AddAttribute(stock, "LEVEL", 9);
    KindForm::GroupNumber(level, kEditStyle, "ESGSTY", 1);
    KindForm::GroupNumber(level, kEditStyle, "ESGMAX", 500);
    // The file name is written into the Load code as a Basic literal. Its quotes are doubled,
    // while the backslashes stay single, since Basic has no backslash escapes.
    KindForm::GroupText(level, kEditStyle, "ESGPIC", "C:\\Art\\\"Dial\".bmp");
    ASSERT_EQ(kinds.Generate(stock), 0u);
    CCtrlDesc* picture = kinds.Control("picE1PHOTO");
    EXPECT_EQ(PropertyText(picture, "Width"), "2000");
    EXPECT_EQ(PropertyText(picture, "Height"), "900");
    EXPECT_EQ(PropertyText(picture, "DrawMode"), "13");
    EXPECT_EQ(PropertyText(picture, "DrawStyle"), "0");
    CCtrlDesc* gauge = kinds.Control("gauE1LEVEL");
    EXPECT_EQ(PropertyText(gauge, "Style"), "<none>");
    EXPECT_EQ(PropertyText(gauge, "Max"), "500");
    EXPECT_EQ(PropertyText(gauge, "AutoSize"), "0");
    CEventDesc* load = kinds.Form().GetEvent("Load");
    load->PrepareEventCode();
    EXPECT_STREQ(load->GetEventCode(),
                 "\tgauE1LEVEL.Picture = LoadPicture(\"C:\\Art\\\"\"Dial\"\".bmp\")\r\n\r\n");
}

// Both versions map a kind number to the same type of visualizer, and 4 and 6 share the text one.
// An unknown number is not an error for the factory: it returns 0 and makes nothing, so a caller
// has to check the visualizer as well as the status.
TEST(Factories, KindsPerVersion) {
    struct Case {
        int kind;
        int typeCode; // -1: no visualizer
        UINT status;
    };
    const Case cases[] = {
        {0, VISUALIZER_CHECK_BOX, 0},
        {1, VISUALIZER_OPTION_GROUP, 0},
        {2, VISUALIZER_COMBO_BOX, 0},
        {4, VISUALIZER_TEXT, 0},
        {5, VISUALIZER_MASKED_EDIT, 0},
        {6, VISUALIZER_TEXT, 0},
        {7, VISUALIZER_LIST_BOX, 0},
        {8, VISUALIZER_PICTURE, 0},
        {9, VISUALIZER_GAUGE, 0},
        {10, VISUALIZER_IMAGE, 0},
        {11, -1, 0},
        {-1, -1, 0},
    };
    for (const WORD version : {3, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(version) + " kind " + std::to_string(c.kind));
            KindForm kinds(version);
            CEntityDesc* entity = kinds.AddEntity(1, "ORDERS");
            CAttribDesc* attribute = kinds.AddAttribute(entity, "CODE", 4);
            EXPECT_EQ(kinds.Form().AllocateVisualizer(c.kind, attribute),
                      static_cast<int>(c.status));
            // AddAttribute does not create a visualizer, so whatever is found here comes from the
            // call above, and null means that the factory made none.
            CVisualizer* made = attribute->GetVisualizer();
            EXPECT_EQ(made ? made->GetTypeCode() : -1, c.typeCode);
            if (made) {
                EXPECT_EQ(made->GetKdmObj(), attribute);
            }
            // The null object is noticed once the kind is known: the kinds from 0 to 10 tried here
            // give 4, while 11 and -1 still give 0.
            EXPECT_EQ(kinds.Form().AllocateVisualizer(c.kind, nullptr),
                      c.kind >= 0 && c.kind <= 10 ? 4 : 0);
        }
    }
}

// A hidden attribute still gets its label and text box, with Visible set to 0, and they take part
// in the layout like any others. A visible attribute does not write the property at all.
TEST(EntityDescriptor, InvisibleAttributesAndColumns) {
    KindForm kinds(4);
    CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
    CAttribDesc* hidden = kinds.AddAttribute(orders, "SECRET", 4);
    hidden->AddProperty(Long(0), "VISIBLE");
    KindForm::GroupText(hidden, kColProp, "CD_PLB", "Secret");
    CAttribDesc* shown = kinds.AddAttribute(orders, "SHOWN", 4);
    KindForm::GroupText(shown, kColProp, "CD_PLB", "A rather long prompt");
    ASSERT_EQ(kinds.Generate(orders), 0u);
    EXPECT_EQ(PropertyText(kinds.Control("lblE1SECRET"), "Visible"), "0");
    EXPECT_EQ(PropertyText(kinds.Control("tbxE1SECRET"), "Visible"), "0");
    EXPECT_EQ(PropertyText(kinds.Control("tbxE1SHOWN"), "Visible"), "<none>");
    // Column 0 at 100, each further column after the widest control of the one before and 50.
    CCtrlGroup* group = orders->GetCtrlGroup();
    // The label of SHOWN has the longer prompt and sets the width of column 0. Column 1 has two
    // boxes, so the larger width counts. With a label of 1000 and a box of 2000, the columns would
    // start at 100, 1150 and 3200.
    const long widestLabel = std::stol(PropertyText(kinds.Control("lblE1SHOWN"), "Width"));
    const long widestBox = std::max(std::stol(PropertyText(kinds.Control("tbxE1SHOWN"), "Width")),
                                    std::stol(PropertyText(kinds.Control("tbxE1SECRET"), "Width")));
    EXPECT_EQ(group->GetColumnPos(0), 100.0f);
    EXPECT_EQ(group->GetColumnPos(1), static_cast<float>(100 + widestLabel + 50));
    EXPECT_EQ(group->GetColumnPos(2), static_cast<float>(100 + widestLabel + 50 + widestBox + 50));
    CVisualizer* visualizer = shown->GetVisualizer();
    // The attribute's own group must use the same column positions as the entity's group,
    // otherwise the controls of different attributes would not line up.
    EXPECT_EQ(visualizer->GetCtrlGroup()->GetColumnPos(1), group->GetColumnPos(1));
    // The first focus control is the first text box; buttons sit in column 2.
    EXPECT_EQ(orders->FindFirstFocusCtrl(group), kinds.Control("tbxE1SECRET"));
}

// DoForeignKey adds one assignment to the child's MigrateKeys procedure for each key column. The
// first parent supplies the kd_CurrRowExists condition and the argument of the call in the New
// button; later keys, including one from another parent, add their assignment inside the same If
// block.
TEST(AttributeVisualizer, ForeignKeysMigrateFromTheParent) {
    KindForm kinds(4);
    CEntityDesc* customer = kinds.AddEntity(1, "CUSTOMER");
    CAttribDesc* id = kinds.AddAttribute(customer, "CUST_ID", 4);
    CAttribDesc* branch = kinds.AddAttribute(customer, "BRANCH", 4);
    CEntityDesc* region = kinds.AddEntity(3, "REGION");
    CAttribDesc* regionId = kinds.AddAttribute(region, "REGION_ID", 4);
    CEntityDesc* orders = kinds.AddEntity(2, "ORDERS");
    CAttribDesc* buyer = kinds.AddAttribute(orders, "BUYER_ID", 4);
    CAttribDesc* buyerBranch = kinds.AddAttribute(orders, "BUYER_BRANCH", 4);
    CAttribDesc* orderRegion = kinds.AddAttribute(orders, "ORDER_REGION", 4);
    // All three entities must be generated before any key is handled, because DoForeignKey works
    // with the parent's data control, the child's visualizer and the child's New button.
    for (CEntityDesc* entity : {customer, region, orders})
        ASSERT_EQ(kinds.Generate(entity), 0u);

    CAttribVisualizer* visualizer = static_cast<CAttribVisualizer*>(buyer->GetVisualizer());
    // Without a parent attribute there is no column to copy from, so the call gives 2. The
    // procedure text checked below shows that this failed call left no line behind.
    EXPECT_EQ(visualizer->DoForeignKey(customer->GetDataCtrl(), nullptr), 2);
    EXPECT_EQ(visualizer->DoForeignKey(customer->GetDataCtrl(), id), 0);
    EXPECT_EQ(static_cast<CAttribVisualizer*>(buyerBranch->GetVisualizer())
                  ->DoForeignKey(customer->GetDataCtrl(), branch),
              0);
    EXPECT_EQ(static_cast<CAttribVisualizer*>(orderRegion->GetVisualizer())
                  ->DoForeignKey(region->GetDataCtrl(), regionId),
              0);
    CEventDesc* migrate = kinds.Form().GetProcedure("ORDERS_MigrateKeys");
    EXPECT_STREQ(migrate->GetParameters(), "ParentDataCtrl As Data");
    EXPECT_EQ(
        ProcedureCode(kinds.Form(), "ORDERS_MigrateKeys"),
        "\tIf kd_CurrRowExists(dsCUSTOMER) Then\r\n"
        "\t\tdsORDERS.Recordset.Fields(\"BUYER_ID\") = dsCUSTOMER.Recordset.Fields(\"CUST_ID\")\r\n"
        "\t\tdsORDERS.Recordset.Fields(\"BUYER_BRANCH\") = "
        "dsCUSTOMER.Recordset.Fields(\"BRANCH\")\r\n"
        "\t\tdsORDERS.Recordset.Fields(\"ORDER_REGION\") = "
        "dsREGION.Recordset.Fields(\"REGION_ID\")\r\n"
        "\t\tbORDERSBind = True\r\n\tEnd If\r\n\r\n");
    const std::string click = EventCode(orders->GetButton("New"), "Click");
    EXPECT_NE(click.find("\t\tORDERS_MigrateKeys dsCUSTOMER\r\n"), std::string::npos);
    EXPECT_EQ(click.find("ORDERS_MigrateKeys dsREGION"), std::string::npos);

    // Without a New button there is nothing to call the migration from.
    KindForm grid(4);
    CEntityDesc* lines = grid.AddEntity(1, "LINES", "GRID");
    CAttribDesc* line = grid.AddAttribute(lines, "LINE_NO", 4);
    ASSERT_EQ(grid.Generate(lines), 0u);
    // The visualizer is set up by hand on the grid entity's attribute. The parent comes from the
    // first form, which is still alive at this point, and the missing New button is what leads to
    // status 3.
    CTextVisualizer text;
    ASSERT_EQ(text.Init(line), 0);
    EXPECT_EQ(text.DoForeignKey(customer->GetDataCtrl(), id), 3);
}

// The factory returns 0 for kind 11 without making a visualizer, so the attribute itself has to
// notice that it has none. It fails the entity with status 5 and one message, and NEXT is never
// reached.
TEST(MendedFaults, AnUnknownKindFailsItsAttribute) {
    KindForm kinds(4);
    CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
    kinds.AddAttribute(orders, "ODD", 11);
    kinds.AddAttribute(orders, "NEXT", 4);
    EXPECT_EQ(kinds.Generate(orders), 5u);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "There was a problem generating attribute: ODD");
    EXPECT_EQ(kinds.Control("tbxE1NEXT"), nullptr);
}

// Kind 3 is the grid, which expects an entity. An attribute with that edit style must be refused
// with status 2, since treating it as an entity would read memory of the wrong class. Neither the
// attribute nor its entity is left with a visualizer.
TEST(MendedFaults, AnAttributeIsNeverReadAsAnEntity) {
    KindForm kinds(4);
    CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
    CAttribDesc* odd = kinds.AddAttribute(orders, "ODD", 3);
    // The style is set directly because CreateVisualizer is called here before Generate has run.
    odd->SetEditStyle(3);
    EXPECT_EQ(odd->CreateVisualizer(), 2u);
    EXPECT_EQ(kinds.Generate(orders), 5u);
    EXPECT_EQ(odd->GetVisualizer(), nullptr);
    EXPECT_EQ(orders->GetGridVisualizer(), nullptr);
    EXPECT_EQ(desk::MessageBoxes().size(), 1u);
}

TEST(MendedFaults, KindsStopWhenTheBaseNameCannotBeMade) {
    // An attribute without REQUIRED has no base name: no kind names a control without one.
    for (const int style : {0, 2, 4, 6, 7, 8, 9, 10}) {
        for (const WORD version : {3, 4}) {
            SCOPED_TRACE(std::to_string(style) + " " + std::to_string(version));
            KindForm kinds(version);
            CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
            // The attribute is built by hand because the fixture's AddAttribute sets REQUIRED. It
            // does have a value list, so a kind that needs one cannot fail for that reason
            // instead.
            CAttribDesc* bare = new CAttribDesc;
            ASSERT_EQ(bare->Init(orders), 0u);
            bare->AddProperty(Text("CODE"), "PHYSICAL_NAME");
            bare->AddProperty(Text("Codes"), "EST_VLDLIST");
            ASSERT_EQ(kinds.Form().AllocateVisualizer(style, bare), 0);
            // Making the visualizer succeeds and creating the controls is what fails, with status
            // 2. The control count that follows shows that no half-made control is left on the
            // form.
            EXPECT_EQ(bare->GetVisualizer()->CreateControls(), 2);
            EXPECT_EQ(kinds.Form().GetCtrlMap()->GetCount(), 1); // the timer only
            // The attribute was never added to the entity, so the test still owns it and deletes
            // it, while the form and the entity it points to are alive.
            delete bare;
        }
    }
}

} // namespace
} // namespace formbuilder_test
