// The generation of a form's entities and their cross-entity code from a form wizard result, with
// the faults it mends: an entity that fails and is left out takes all its lines with it; a key
// whose parent lacks the key's attribute is left out and reported; code that cannot be added
// fails the step (every allocation of the cross-entity step, of an entity's data control, of its
// navigation buttons, of the bindings of every kind and of the grids' steps failing in turn); a
// Reposition handler's error path does not touch a data variable that is not set.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/check_box_kind.h"
#include "formbuilder/entity_desc.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/grid_visualizer.h"
#include "formbuilder/formbuilder.h"
#include "formbuilder/model_support.h"
#include "formbuilder/tests/failing_allocator.h"
#include "formbuilder/tests/form_text_reader.h"
#include "formbuilder/tests/kind_fixture.h"
#include "formbuilder/tests/recording_client.h"
#include "formbuilder/tests/wizard_fixture.h"
#include "formbuilder/timer_ctrl.h"
#include "formbuilder/visualizer.h"
#include "platform/win/tempfile.h"

namespace formbuilder_test {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A number where a text belongs.
VARIANT Number() {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = 0;
    return value;
}

class GenerationTest : public WizardResultTest {
  protected:
    void SetUp() override {
        WizardResultTest::SetUp();
        dir_ = fs::temp_directory_path() / ("generation" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        platform::SetTempDirectory(dir_.string() + "/");
        client_.SetVisualizerFactory(&AllocateVB4Visualizer);
    }
    void TearDown() override {
        platform::SetTempDirectory("");
        fs::remove_all(dir_);
        WizardResultTest::TearDown();
    }

    // Customer (name, region as a combo box, its key), Order (number and the customer key) and
    // Order Line (quantity and the order key), each the parent of the next.
    void ChooseChain() {
        customer_ = Add(201);
        order_ = Add(202);
        line_ = Add(203);
        Choose(customer_, {"CUST_NAME", "REGION"});
        Choose(order_, {"ORDER_NO", "CUST_ID"});
        Choose(line_, {"QTY"});
        result_->LoadRelationships();
        Link(customer_, order_);
        Link(order_, line_);
        result_->Build();
    }

    // Reads the model into the form as forward engineering does.
    void Read(CFormDesc& form, RecordingClient* client = nullptr) {
        client = client ? client : &client_;
        ASSERT_EQ(form.Init(nullptr, nullptr, nullptr, client, client->GetVersion()), 0);
        form.SetFormName("frmChain");
        form.SetFormCaptionString("Chain");
        form.SetDefaultDatabaseString("chain.mdb");
        form.SetFilespec((dir_ / "chain.frm").string().c_str());
        ASSERT_EQ(form.ReadRelations(), 0u);
        ASSERT_EQ(form.ReadEntities(), 0u);
        ASSERT_EQ(form.BuildParentChildLists(), 0u);
    }
    // The timer, the lists and the entities.
    void GenerateEntities(CFormDesc& form, int expected = 0) {
        CTimerCtrl* timer = form.CreateTimer();
        ASSERT_NE(timer, nullptr);
        ASSERT_EQ(form.AddTimer(timer), 0);
        ASSERT_EQ(form.ProcessGlobalStrings(), 0);
        ASSERT_EQ(form.GenerateEntities(), expected);
    }
    // The written form, checked for being form text.
    std::string Write(CFormDesc& form) {
        EXPECT_EQ(form.GenerateForm(1, 0), 0);
        std::ifstream file(dir_ / "chain.frm", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
        FormTextSummary summary;
        std::string error;
        EXPECT_TRUE(ReadFormText(text, &summary, &error)) << error;
        return text;
    }
    static CEntityDesc* Entity(CFormDesc& form, const char* name) {
        for (POSITION pos = form.GetEntityMap()->GetHeadPosition(); pos;) {
            auto* entity = static_cast<CEntityDesc*>(
                static_cast<ENTITYRECORD*>(form.GetEntityMap()->GetNext(pos))->entity);
            if (entity && std::string(entity->GetEntityName()) == name) return entity;
        }
        return nullptr;
    }
    static CAttribute* Attribute(CEntity* entity, const char* physical) {
        for (POSITION pos = entity->GetAttribList()->GetHeadPosition(); pos;) {
            auto* attribute = static_cast<CAttribute*>(entity->GetAttribList()->GetNext(pos));
            const std::unique_ptr<VARIANT> name{attribute->GetProperty("PHYSICAL_NAME")};
            const char* text = formbuilder::VariantText(name.get());
            if (text && std::string(text) == physical) return attribute;
        }
        return nullptr;
    }

    fs::path dir_;
    RecordingClient client_{4, nullptr, 0};
};

TEST_F(GenerationTest, AnEntityLeftOutTakesItsControlsCodeAndLinksWithIt) {
    ChooseChain();
    CFormDesc form;
    Read(form);
    // The customer's last attribute (its key) cannot be shown: the customer fails after its
    // region's combo box has added its list line to Load and its declarations.
    CAttribute* key = Attribute(Entity(form, "CUSTOMER"), "CUST_ID");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->AddProperty(Number(), "PHYSICAL_NAME"), 0u);
    desk::QueueAnswers({IDOK, IDYES}); // the attribute's box, then "go on without it?"
    GenerateEntities(form);
    ASSERT_EQ(desk::MessageBoxes().size(), 2u);
    EXPECT_EQ(desk::MessageBoxes()[1].caption, "Entity Abort!");
    EXPECT_TRUE(Contains(desk::MessageBoxes()[1].text,
                         "There was a problem generating entity: CUSTOMER ;"));
    EXPECT_EQ(Entity(form, "CUSTOMER"), nullptr);
    EXPECT_EQ(Entity(form, "ORDERS")->GetParentCount(), 0);
    ASSERT_EQ(form.DoCrossEntityProcessing(), 0);
    const std::string text = Write(form);
    // Nothing names the customer, its controls or its data control any more: no Load line, no
    // list line, no declaration, no control.
    EXPECT_FALSE(Contains(text, "CUSTOMER")) << text;
    EXPECT_FALSE(Contains(text, "kd_LoadList")) << text;
    // The other entities are whole, the order now at the top.
    EXPECT_TRUE(Contains(text, "\tdsORDERS.RecordSource = sORDERS_Select\r\n"));
    EXPECT_TRUE(Contains(text, "Begin Data dsORDER_LINE\r\n"));
    EXPECT_TRUE(Contains(text, "Dim bORDERSBind As Integer\r\n"));
}

TEST_F(GenerationTest, AnEntityLeftOutStopsTheFormWhenTheUserSaysNo) {
    ChooseChain();
    CFormDesc form;
    Read(form);
    ASSERT_EQ(Attribute(Entity(form, "ORDERS"), "ORDER_NO")->AddProperty(Number(), "PHYSICAL_NAME"),
              0u);
    desk::QueueAnswers({IDOK, IDNO});
    GenerateEntities(form, 11);
    EXPECT_EQ(Entity(form, "ORDERS"), nullptr);
    EXPECT_EQ(Entity(form, "ORDER_LINE")->GetParentCount(), 0);
    EXPECT_EQ(Entity(form, "CUSTOMER")->GetChildCount(), 0);
}

TEST_F(GenerationTest, AFormWhoseEveryEntityIsLeftOutIsNotGenerated) {
    customer_ = Add(201);
    Choose(customer_, {"CUST_NAME"});
    result_->LoadRelationships();
    result_->Build();
    CFormDesc form;
    Read(form);
    ASSERT_EQ(
        Attribute(Entity(form, "CUSTOMER"), "CUST_NAME")->AddProperty(Number(), "PHYSICAL_NAME"),
        0u);
    desk::QueueAnswers({IDOK, IDYES});
    GenerateEntities(form);
    EXPECT_EQ(form.DoCrossEntityProcessing(), 6);
    ASSERT_EQ(desk::MessageBoxes().size(), 3u);
    EXPECT_EQ(desk::MessageBoxes()[2].text,
              "No entities successfully generated; form generation will abort");
    EXPECT_EQ(desk::MessageBoxes()[2].caption, "Form Generation Abort");
    // Only the timer is left.
    ASSERT_EQ(form.GetCtrlMap()->GetCount(), 1);
    EXPECT_EQ(form.GetCtrlMap()->GetHead(), form.GetTimerCtrl());
}

TEST_F(GenerationTest, AKeyWithoutItsParentsAttributeIsLeftOutAndReported) {
    ChooseChain();
    CFormDesc form;
    Read(form);
    // The order's customer key no longer names an attribute of the customer.
    ASSERT_EQ(Attribute(Entity(form, "ORDERS"), "CUST_ID")->SetBaseName("Client Id"), 0u);
    GenerateEntities(form);
    ASSERT_EQ(form.DoCrossEntityProcessing(), 0);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "The key Client Id of ORDERS has no attribute of that name in CUSTOMER; it is left "
              "out of the link between them.");
    const std::string text = Write(form);
    // No key copy for the order and no condition on it; the order line's key still works.
    EXPECT_FALSE(Contains(text, "ORDERS_MigrateKeys")) << text;
    EXPECT_TRUE(Contains(text, "\t\t\tdsORDERS.RecordSource = sORDERS_Select & \"1=1 \"\r\n"));
    EXPECT_TRUE(Contains(text, "\t\t\tdsORDER_LINE.RecordSource = sORDER_LINE_Select & "
                               "\"LINE_ORDER_NO = \" & kd_SQLValue(dsORDERS, \"ORDER_NO\")\r\n"));
    EXPECT_TRUE(Contains(text, "\t\tORDER_LINE_MigrateKeys dsORDERS\r\n"));
}

TEST_F(GenerationTest, TheRepositionErrorPathAddsToAChildOnlyOnceOneIsSet) {
    ChooseChain();
    CFormDesc form;
    Read(form);
    GenerateEntities(form);
    ASSERT_EQ(form.DoCrossEntityProcessing(), 0);
    const std::string text = Write(form);
    // The data variable is set only inside "If bFormLoaded"; before that, and in the entity's
    // own SetToScreen, an error 3021 finds it unset.
    EXPECT_TRUE(Contains(text, "\t\tSet ds = dsORDERS\r\n\t\tORDERS_DoRefresh dsCUSTOMER\r\n"));
    EXPECT_TRUE(Contains(text, "dsCUSTOMER_RepositionErrorHandler:\r\n\tIf Err = 3021 Then\r\n"
                               "\t\tIf Not ds Is Nothing Then ds.Recordset.AddNew\r\n"));
    EXPECT_FALSE(Contains(text, "\t\tds.Recordset.AddNew\r\n"));
    // An entity without children has no such line.
    EXPECT_TRUE(Contains(text, "dsORDER_LINE_RepositionErrorHandler:\r\n\tIf Err = 3021 Then\r\n"
                               "\t\tResume Next\r\n"));
}

TEST_F(GenerationTest, CodeThatCannotBeAddedFailsTheCrossEntityStep) {
    ChooseChain();
    // Every allocation of the step fails in turn: the step then fails (1, or 4 when the lookup of
    // the New button is what failed) instead of answering 0 with a line missing; the run that
    // reaches no failing allocation writes the whole code.
    std::string whole;
    {
        CFormDesc form;
        Read(form);
        GenerateEntities(form);
        ASSERT_EQ(form.DoCrossEntityProcessing(), 0);
        whole = Write(form);
    }
    bool done = false;
    for (size_t n = 1; n < 20000 && !done; ++n) {
        SCOPED_TRACE(n);
        CFormDesc form;
        Read(form);
        GenerateEntities(form);
        FailAllocation(n);
        const int status = form.DoCrossEntityProcessing();
        if (StopFailing()) {
            ASSERT_NE(status, 0);
        } else {
            ASSERT_EQ(status, 0);
            EXPECT_EQ(Write(form), whole);
            done = true;
        }
    }
    EXPECT_TRUE(done);
}

// The form's controls (blocks and event procedures), procedures, events and declarations as
// form text.
std::string FormDump(CFormDesc& form) {
    CString text;
    for (POSITION pos = form.GetCtrlMap()->GetHeadPosition(); pos;) {
        auto* control = static_cast<CCtrlDesc*>(form.GetCtrlMap()->GetNext(pos));
        EXPECT_EQ(control->WriteCtrlToFile(text, 0), 0);
        EXPECT_EQ(control->WriteEventsToFile(text, 0), 0);
    }
    EXPECT_EQ(form.WriteGlobalDeclarationsToFile(text, 0), 0);
    EXPECT_EQ(form.WriteProceduresToFile(text, 0), 0);
    EXPECT_EQ(form.WriteEventsToFile(text, 0), 0);
    return static_cast<const char*>(text);
}

// Runs a step on a fresh form with every allocation failing in turn. A step that answers 0 must
// have left the form whole (as a run without a failure leaves it); a failure that loses a line or
// a property must fail the step. prepare() builds the form up to the step and returns the step;
// check() looks at the whole form.
template <typename Prepare, typename Check>
void EveryAllocationFailsTheStep(Prepare prepare, Check check, WORD version = 4) {
    std::string whole;
    {
        KindForm kinds(version);
        auto step = prepare(kinds);
        ASSERT_EQ(step(), 0u);
        check(kinds);
        whole = FormDump(kinds.Form());
    }
    bool done = false;
    for (size_t n = 1; n < 20000 && !done; ++n) {
        SCOPED_TRACE(n);
        KindForm kinds(version);
        auto step = prepare(kinds);
        FailAllocation(n);
        const unsigned status = step();
        done = !StopFailing();
        if (status == 0) {
            ASSERT_EQ(FormDump(kinds.Form()), whole);
        }
        if (done) {
            ASSERT_EQ(status, 0u);
        }
    }
    EXPECT_TRUE(done);
}

std::string EventCode(CCtrlDesc* control, const char* name) {
    CEventDesc* event = control ? control->GetEvent(name) : nullptr;
    if (!event || event->PrepareEventCode() != 0 || !event->GetEventCode()) return "<none>";
    return event->GetEventCode();
}

TEST(EntityStepFaults, ADataControlWithoutItsPropertiesOrCodeFailsTheStep) {
    for (LONG visible : {1, 0}) {
        SCOPED_TRACE(visible);
        EveryAllocationFailsTheStep(
            [visible](KindForm& kinds) {
                CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
                orders->AddProperty(Long(visible), "VISIBLE");
                return [orders] { return orders->CreateDataControl(); };
            },
            [visible](KindForm& kinds) {
                CCtrlDesc* data = kinds.Control("dsORDERS");
                ASSERT_NE(data, nullptr);
                EXPECT_EQ(PropertyText(data, "Caption"), "ORDERS");
                EXPECT_EQ(PropertyText(data, "Visible"), visible ? "<none>" : "0");
                EXPECT_NE(EventCode(data, "Validate").find("kd_PreValidate(dsORDERS"),
                          std::string::npos);
                EXPECT_NE(EventCode(data, "Reposition").find("If nNoRepos Then Exit Sub"),
                          std::string::npos);
            });
    }
}

TEST(EntityStepFaults, ButtonsWithoutTheirClickCodeFailTheEntity) {
    // An entity without attributes: its attribute step is the buttons' step.
    EveryAllocationFailsTheStep(
        [](KindForm& kinds) {
            CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
            EXPECT_EQ(orders->CreateDataControl(), 0u);
            return [orders] { return orders->GenerateAttributes(); };
        },
        [](KindForm& kinds) {
            for (const char* name : {"cmdORDERSNew", "cmdORDERSUpdate", "cmdORDERSDelete"}) {
                SCOPED_TRACE(name);
                CCtrlDesc* button = kinds.Control(name);
                ASSERT_NE(button, nullptr);
                EXPECT_NE(EventCode(button, "Click"), "<none>");
                EXPECT_EQ(PropertyText(button, "Width"), "1100");
            }
            EXPECT_NE(EventCode(kinds.Control("cmdORDERSNew"), "Click").find("ORDERS_SetToScreen"),
                      std::string::npos);
        });
}

TEST(EntityStepFaults, ACheckBoxWithoutItsBindingCodeFailsItsAttribute) {
    EveryAllocationFailsTheStep(
        [](KindForm& kinds) {
            CEntityDesc* product = kinds.AddEntity(1, "PRODUCT");
            CAttribDesc* flag = kinds.AddAttribute(product, "ACTIVE", 0);
            flag->AddProperty(Text("Flags"), "EST_VLDLIST");
            kinds.AddList("Flags", {{"Active", "A"}, {"Closed", "C"}});
            EXPECT_EQ(product->CreateDataControl(), 0u);
            EXPECT_EQ(flag->CreateVisualizer(), 0u);
            CVisualizer* visualizer = flag->GetVisualizer();
            EXPECT_EQ(visualizer->DetermineValidationList(), 0);
            EXPECT_EQ(visualizer->CreateControls(), 0);
            return [visualizer] { return static_cast<unsigned>(visualizer->DoBinding()); };
        },
        [](KindForm& kinds) {
            EXPECT_NE(EventCode(kinds.Control("dsPRODUCT"), "Validate")
                          .find("kd_CB_ControlXlateValue(chkE1ACTIVE"),
                      std::string::npos);
            EXPECT_NE(EventCode(kinds.Control("chkE1ACTIVE"), "Click").find("kd_SetEditMode"),
                      std::string::npos);
            CEventDesc* show = kinds.Form().GetProcedure("PRODUCT_SetToScreen");
            ASSERT_NE(show, nullptr);
            ASSERT_EQ(show->PrepareEventCode(), 0);
            EXPECT_NE(std::string(show->GetEventCode()).find("kd_CB_FieldXlateValue"),
                      std::string::npos);
        });
}

// An attribute of the kind with its visualizer made up to the binding step, on an entity with
// its data control; the binding step is returned.
template <typename Setup>
std::function<unsigned()> BindingStep(KindForm& kinds, int style, Setup setup) {
    CEntityDesc* product = kinds.AddEntity(1, "PRODUCT");
    CAttribDesc* field = kinds.AddAttribute(product, "STATUS", style);
    field->SetEditStyle(style); // as the attribute step sets it
    setup(kinds, field);
    EXPECT_EQ(product->CreateDataControl(), 0u);
    EXPECT_EQ(field->CreateVisualizer(), 0u);
    CVisualizer* visualizer = field->GetVisualizer();
    EXPECT_NE(visualizer, nullptr);
    EXPECT_EQ(visualizer->DetermineValidationList(), 0);
    EXPECT_EQ(visualizer->CreateControls(), 0);
    return [visualizer] { return static_cast<unsigned>(visualizer->DoBinding()); };
}

// A required attribute with a valid-value list.
void RequiredWithList(KindForm& kinds, CAttribDesc* field) {
    field->AddProperty(Long(1), "REQUIRED");
    field->AddProperty(Text("Flags"), "EST_VLDLIST");
    kinds.AddList("Flags", {{"Active", "A"}, {"Closed", "C"}});
}

TEST(EntityStepFaults, ABindingWithoutItsCodeFailsItsAttribute) {
    struct Case {
        const char* kind;
        int style;
        void (*setup)(KindForm&, CAttribDesc*);
        std::vector<std::string> lines; // in the whole form
    };
    const Case cases[] = {
        {"text box",
         4,
         [](KindForm& kinds, CAttribDesc* field) {
             RequiredWithList(kinds, field);
             KindForm::GroupNumber(field, kEditStyle, "ESECOD", 1);
             KindForm::GroupNumber(field, kEditStyle, "ESEVAL", 1);
         },
         {"DataField           =    \"STATUS\"", "tbxE1STATUS.Text = \"\" Then",
          "kd_SetEditMode dsPRODUCT", "kd_GetDataValue(sBuff, Flags_List(), sValue)",
          "kd_GetDisplayValue(zTmpField, Flags_List(), sValue)"}},
        {"combo box",
         2,
         RequiredWithList,
         {"Sub cbxE1STATUS_Click()", "Sub cbxE1STATUS_KeyPress(", "cbxE1STATUS.Text = \"\" Then",
          "kdmSetNewListField(cbxE1STATUS", "kdmGetNewListField cbxE1STATUS"}},
        {"list box",
         7,
         RequiredWithList,
         {"Sub lbxE1STATUS_Click()", "lbxE1STATUS.ListIndex = -1 Then",
          "kdmSetNewListField(lbxE1STATUS", "kdmGetNewListField lbxE1STATUS"}},
        {"masked edit",
         5,
         [](KindForm& kinds, CAttribDesc* field) {
             RequiredWithList(kinds, field);
             KindForm::GroupNumber(field, kEditStyle, "ESMSPN", 1);
             KindForm::GroupNumber(field, kEditStyle, "ESMCOD", 1);
         },
         {"mebE1STATUS.Text = \"\" Then", "kd_SetEditMode dsPRODUCT", "sMask = mebE1STATUS.Mask",
          "kd_GetDataValue(sBuff, Flags_List(), sValue)"}},
        {"option group",
         1,
         RequiredWithList,
         {"\t\tSelect Case TRUE\r\n", "STATUS is a required field", "Select Case Trim(zTmpField)",
          "= \"C\"", ".Value = FALSE"}},
        {"picture", 8, [](KindForm&, CAttribDesc*) {}, {"DataField           =    \"STATUS\""}},
        {"image", 10, [](KindForm&, CAttribDesc*) {}, {"DataSource          =    \"dsPRODUCT\""}},
        {"gauge",
         9,
         [](KindForm&, CAttribDesc*) {},
         {"gauE1STATUS.Value = kd_NullValue(dsPRODUCT.Recordset.Fields(\"STATUS\"))"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EveryAllocationFailsTheStep(
            [&c](KindForm& kinds) { return BindingStep(kinds, c.style, c.setup); },
            [&c](KindForm& kinds) {
                const std::string form = FormDump(kinds.Form());
                for (const std::string& line : c.lines)
                    EXPECT_TRUE(Contains(form, line)) << line << "\n" << form;
            });
    }
}

TEST(EntityStepFaults, AGridWithoutItsPropertiesOrCodeFailsItsStep) {
    // A grid entity of two attributes, one with a column heading, one a check box: the grid's
    // making and binding, its columns and buttons, and its share of the form's repopulation, each
    // step in turn, for the data-bound grid (4) and the spreadsheet grid (3).
    const auto grid = [](KindForm& kinds) {
        CEntityDesc* orders = kinds.AddEntity(1, "ORDERS", "GRID");
        CAttribDesc* number = kinds.AddAttribute(orders, "ORDER_NO", 4);
        KindForm::GroupText(number, kColProp, "CD_PHD", "Order");
        CAttribDesc* open = kinds.AddAttribute(orders, "OPEN", 0);
        open->AddProperty(Text("Flags"), "VLD_LISTID");
        kinds.AddList("Flags", {{"Open", "Y"}, {"Closed", "N"}});
        EXPECT_EQ(orders->CreateDataControl(), 0u);
        return orders;
    };
    struct Case {
        WORD version;
        const char* made;    // of the grid's making and binding
        const char* columns; // of the columns and buttons
        const char* node;    // of the repopulation
    };
    const Case cases[] = {
        {4, "grdORDERS_Change()", "grdORDERS.Columns.Item(\"ORDER_NO\").Caption = \"Order\"",
         "grdORDERS.Rebind"},
        {3, "grdORDERS_DataAddNew()", "grdORDERS.TypeCheckText = \"Open\"",
         "grdORDERS.Redraw = True"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Step 0 makes and binds the grid, 1 adds its columns and buttons, 2 its repopulation;
        // the steps before the one under test run unfailed.
        const char* lines[] = {c.made, c.columns, c.node};
        for (int tested = 0; tested < 3; ++tested) {
            SCOPED_TRACE(tested);
            EveryAllocationFailsTheStep(
                [&grid, tested](KindForm& kinds) -> std::function<unsigned()> {
                    CEntityDesc* orders = grid(kinds);
                    if (tested == 0) return [orders] { return orders->HandleGridChoice(); };
                    EXPECT_EQ(orders->HandleGridChoice(), 0u);
                    if (tested == 1) return [orders] { return orders->GenerateAttributes(); };
                    EXPECT_EQ(orders->GenerateAttributes(), 0u);
                    CGridVisualizer* visualizer = orders->GetGridVisualizer();
                    return [visualizer] {
                        return static_cast<unsigned>(visualizer->RepopulateNode());
                    };
                },
                [line = lines[tested]](KindForm& kinds) {
                    const std::string form = FormDump(kinds.Form());
                    EXPECT_TRUE(Contains(form, "DataSource          =    \"dsORDERS\"")) << form;
                    EXPECT_TRUE(Contains(form, line)) << line << "\n" << form;
                },
                c.version);
        }
    }
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(GenerationTest, AGridParentOfTwoChildrenWritesItsEditModeCodeOnce) {
    // A Visual Basic 3 form: the customer as a spreadsheet grid, parent of two order entities.
    customer_ = Add(201);
    order_ = Add(202);
    CWizardEntity* second = Add(202);
    customer_->m_pStyle = static_cast<CWizardDisplayStyle*>(result_->DisplayStyles()[1]);
    Choose(customer_, {"CUST_NAME"});
    Choose(order_, {"ORDER_NO"});
    Choose(second, {"ORDER_NO"});
    result_->LoadRelationships();
    Link(customer_, order_);
    Link(customer_, second);
    result_->Build();
    RecordingClient client(3, nullptr, 0);
    client.SetVisualizerFactory(&AllocateVB3Visualizer);
    CFormDesc form;
    Read(form, &client);
    GenerateEntities(form);
    ASSERT_EQ(form.DoCrossEntityProcessing(), 0);
    const std::string text = Write(form);
    ASSERT_TRUE(Contains(text, "Begin SpreadSheet grdCUSTOMER\r\n")) << text;
    // One EditMode procedure with its block once; each child's refresh shows the current row.
    EXPECT_EQ(Count(text, "Sub grdCUSTOMER_EditMode("), 1u);
    EXPECT_EQ(Count(text, "\tIf Mode Then\r\n\t\tkd_fpShowCurrRow grdCUSTOMER\r\n\tEnd If\r\n"),
              1u);
    EXPECT_TRUE(Contains(text, "\t\tORDERS_DoRefresh dsCUSTOMER\r\n"));
    EXPECT_TRUE(Contains(text, "\t\tORDERS_1_DoRefresh dsCUSTOMER\r\n"));
    FormTextSummary summary;
    std::string error;
    ASSERT_TRUE(ReadFormText(text, &summary, &error)) << error;
    // No procedure is written twice.
    std::vector<std::string> subs = summary.subs;
    std::sort(subs.begin(), subs.end());
    EXPECT_EQ(std::adjacent_find(subs.begin(), subs.end()), subs.end());
}

} // namespace
} // namespace formbuilder_test
