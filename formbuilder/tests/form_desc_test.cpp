// The form descriptor's bookkeeping: controls in client-handle order (a held handle refused),
// form properties, names, events, procedures, global strings and names made valid; reading an
// existing form's name and controls back through a client that answers with the callbacks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formbuilder/ctrl_desc.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/formbuilder.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/model_support.h"
#include "formbuilder/tests/recording_client.h"
#include "platform/win/globalmem.h"

namespace {

// Exercises the form descriptor in two settings. The fixture's tests use a form without a client
// and check its lists of controls, properties, procedures and names. The read-back tests give the
// form a client whose answers create controls through the library's callbacks, so that data runs
// from ReadFormCtrls to the client and back into the form. Handles here are small numbers cast to
// pointers: they serve for order and identity and point to nothing.
void* Handle(std::uintptr_t value) {
    return reinterpret_cast<void*>(value);
}

// The control knows its form but is not yet filed there. The caller passes it to SetCtrl or
// SetDataCtrl, and has to free it itself when that refuses it.
CCtrlDesc* NewControl(CFormDesc& form, const char* className, std::uintptr_t handle) {
    auto* control = new CCtrlDesc;
    EXPECT_EQ(control->Init(className, 4, &form, nullptr), 0u);
    control->SetCtrlHandle(Handle(handle));
    return control;
}

// Keeps the order of the list, so one comparison checks both which controls are held and how they
// are sorted.
std::vector<std::uintptr_t> Handles(const CPtrList* list) {
    std::vector<std::uintptr_t> out;
    for (POSITION pos = list->GetHeadPosition(); pos;)
        out.push_back(reinterpret_cast<std::uintptr_t>(
            static_cast<CCtrlDesc*>(list->GetNext(pos))->GetCtrlHandle()));
    return out;
}

class FormDescTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(form.Init(nullptr, nullptr, nullptr, nullptr, 4), 0); }
    CFormDesc form;
};

TEST_F(FormDescTest, ControlsAreHeldLargestHandleFirst) {
    // Added as 5, 9, 7, so neither the order of adding nor its reverse would give the expected 9,
    // 7, 5.
    for (std::uintptr_t handle : {5, 9, 7})
        EXPECT_EQ(form.SetCtrl(NewControl(form, "TextBox", handle)), 0);
    EXPECT_EQ(Handles(form.GetCtrlMap()), (std::vector<std::uintptr_t>{9, 7, 5}));
    EXPECT_STREQ(form.GetCtrl(Handle(7))->GetClassName(), "TextBox");
    // 8 lies between two held handles, so the search must not settle for a neighbour.
    EXPECT_EQ(form.GetCtrl(Handle(8)), nullptr);
}

TEST_F(FormDescTest, AHandleHeldAlreadyIsRefused) {
    CCtrlDesc* first = NewControl(form, "TextBox", 7);
    ASSERT_EQ(form.SetCtrl(first), 0);
    // A layout item still points to the first control.
    CCtrlGroup group;
    ASSERT_EQ(group.Init(2, 0, 0), 0);
    auto* item = new CCtrlPosItem;
    ASSERT_EQ(item->Init(first, 0, 0, 0), 0);
    group.AddItem(item);

    // A refused control is not taken over by the form, so the test keeps it in a unique_ptr.
    std::unique_ptr<CCtrlDesc> second{NewControl(form, "Label", 7)};
    EXPECT_EQ(form.SetCtrl(second.get()), 2);
    EXPECT_EQ(form.GetCtrl(Handle(7)), first);
    EXPECT_STREQ(item->GetCtrl()->GetClassName(), "TextBox");
    EXPECT_EQ(form.SetCtrl(first), 0); // the same control again changes nothing
    EXPECT_EQ(form.GetCtrlMap()->GetCount(), 1);

    // Data controls are filed in a list of their own, with the same rule for a handle already
    // held.
    CCtrlDesc* data = NewControl(form, "Data", 3);
    ASSERT_EQ(form.SetDataCtrl(data), 0);
    std::unique_ptr<CCtrlDesc> other{NewControl(form, "Data", 3)};
    EXPECT_EQ(form.SetDataCtrl(other.get()), 2);
    EXPECT_EQ(form.GetDataCtrl(Handle(3)), data);
}

TEST_F(FormDescTest, RemovedAndClearedControls) {
    CCtrlDesc* a = NewControl(form, "TextBox", 1);
    form.SetCtrl(a);
    form.SetCtrl(NewControl(form, "TextBox", 2));
    EXPECT_EQ(form.RemoveCtrl(a), 0);
    EXPECT_EQ(Handles(form.GetCtrlMap()), (std::vector<std::uintptr_t>{2}));
    EXPECT_EQ(form.ClearFormCtrls(), 0);
    EXPECT_TRUE(form.GetCtrlMap()->IsEmpty());
    CCtrlDesc* data = NewControl(form, "Data", 1);
    form.SetDataCtrl(data);
    // With 1 the data control stays filed; only 0 empties the list.
    EXPECT_EQ(form.ClearFormDataCtrls(1), 0);
    EXPECT_EQ(form.GetDataCtrlMap()->GetCount(), 1);
    EXPECT_EQ(form.ClearFormDataCtrls(0), 0);
    EXPECT_TRUE(form.GetDataCtrlMap()->IsEmpty());
}

TEST_F(FormDescTest, PropertiesAndNames) {
    VARIANT height{};
    height.vt = VT_R4;
    height.fltVal = 4000;
    EXPECT_EQ(form.AddProperty(height, "Height"), 0);
    VARIANT small{};
    small.vt = VT_I2;
    small.iVal = 10;
    // Adding Height again as a VT_I2 value is accepted, yet the property found under that name
    // keeps id 3 and the type VT_R4.
    EXPECT_EQ(form.AddProperty(small, "Height"), 0);
    CHNProperty* property = form.GetPropSet()->GetPropertyByName(FMTID_CONTROL, "Height");
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->GetId(), 3u);
    EXPECT_EQ(property->GetType(), VT_R4);

    EXPECT_EQ(form.SetFormName(nullptr), 4);
    EXPECT_EQ(form.SetFormName("frmOrders"), 0);
    EXPECT_STREQ(form.GetFormName(), "frmOrders");
    EXPECT_EQ(form.SetFormCaptionString("Orders"), 0);
    // Setting the name and the caption also files them as the properties Name and Caption.
    for (auto [name, text] : {std::pair{"Name", "frmOrders"}, std::pair{"Caption", "Orders"}}) {
        // GetProperty hands out a VARIANT that the caller has to delete.
        std::unique_ptr<VARIANT> value{form.GetProperty(name)};
        EXPECT_STREQ(formbuilder::VariantText(value.get()), text) << name;
    }
    EXPECT_EQ(form.SetFilespec(nullptr), 4);
    EXPECT_EQ(form.SetFilespec("/tmp/orders.frm"), 0);
    EXPECT_STREQ(form.GetFilespec(), "/tmp/orders.frm");
    EXPECT_EQ(form.SetDefaultConnectString("ODBC;DSN=Orders"), 0);
    EXPECT_STREQ(form.GetDefaultConnectString(), "ODBC;DSN=Orders");
}

TEST_F(FormDescTest, AProcedureIsRemovedByItsRecordsName) {
    // Asking for a procedure that is not filed creates it, so these two calls leave two records in
    // the map.
    CEventDesc* filed = form.GetProcedure("E1_Reset");
    ASSERT_NE(filed, nullptr);
    ASSERT_NE(form.GetProcedure("E1_SetToScreen"), nullptr);
    // Another record of the same name takes the filed one out.
    CEventDesc other;
    ASSERT_EQ(other.Init("E1_Reset", nullptr, nullptr), 0);
    // The match is by name, so the filed record goes while the one on the stack is left intact and
    // can be used again below.
    EXPECT_EQ(form.RemoveProcedure(&other), 0);
    EXPECT_EQ(form.GetProcedureMap()->GetCount(), 1);
    void* found = nullptr;
    EXPECT_FALSE(form.GetProcedureMap()->Lookup("E1_Reset", found));
    // The filed record itself may be given: it goes, and the map forgets it.
    CEventDesc* shown = form.GetProcedure("E1_SetToScreen");
    EXPECT_EQ(form.RemoveProcedure(shown), 0);
    EXPECT_EQ(form.GetProcedureMap()->GetCount(), 0);
    // Absent, nameless or null: nothing, 0.
    EXPECT_EQ(form.RemoveProcedure(&other), 0);
    CEventDesc nameless;
    EXPECT_EQ(form.RemoveProcedure(&nameless), 0);
    // The cast picks the overload for records; a bare nullptr would fit the one taking a name as
    // well.
    EXPECT_EQ(form.RemoveProcedure(static_cast<CEventDesc*>(nullptr)), 0);
}

TEST_F(FormDescTest, TheMembersWithoutEffectAnswerZero) {
    ASSERT_EQ(form.SetFormName("Orders"), 0);
    char file[] = "ORDERS.FRM";
    // These three calls answer 0 and do nothing more: the checks below find the name, the file
    // text and the empty control list unchanged.
    EXPECT_EQ(form.ReadActiveForm(), 0);
    EXPECT_EQ(form.GenFormFile(file), 0);
    EXPECT_EQ(form.ReadFormFile(), 0);
    EXPECT_STREQ(form.GetFormName(), "Orders");
    EXPECT_STREQ(file, "ORDERS.FRM");
    EXPECT_EQ(form.GetCtrlMap()->GetCount(), 0);
}

TEST_F(FormDescTest, AnEmptyHandlerKeepsItsCodeSectionLineInEveryWriter) {
    // One rule for the three writers: the code section's marker stands in every handler, also
    // when its code is empty.
    ASSERT_NE(form.GetProcedure("E1_Reset"), nullptr);
    // Asking for the event is enough to create its handler, here with no code in it.
    ASSERT_NE(form.GetEvent("Load"), nullptr);
    CCtrlDesc* button = NewControl(form, "CommandButton", 1);
    ASSERT_EQ(form.SetCtrl(button), 0);
    ASSERT_EQ(button->SetCtrlName("cmdClose"), 0);
    ASSERT_NE(button->GetEvent("Click"), nullptr);
    CString procedures, events, controlEvents;
    ASSERT_EQ(form.WriteProceduresToFile(procedures, 0), 0);
    ASSERT_EQ(form.WriteEventsToFile(events, 0), 0);
    ASSERT_EQ(button->WriteEventsToFile(controlEvents, 0), 0);
    struct Case {
        const char* writer;
        std::string written, expected;
    };
    // The texts are compared byte for byte. The marker line differs between the writers: no space
    // after the apostrophe for procedures, a trailing space for form events, and a leading space
    // only for control events.
    const Case cases[] = {
        {"procedures", static_cast<const char*>(procedures),
         "' Kadmo-Generated Form Level Procedure\r\nSub E1_Reset()\r\n"
         "'Kadmo Generated Code Section\r\nEnd Sub\r\n\r\n"},
        {"form events", static_cast<const char*>(events),
         "Sub Form_Load()\r\n' Kadmo Generated Code Section \r\nEnd Sub\r\n\r\n"},
        {"control events", static_cast<const char*>(controlEvents),
         "Sub cmdClose_Click()\r\n' Kadmo Generated Code Section\r\nEnd Sub\r\n\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.written, c.expected) << c.writer;
}

TEST_F(FormDescTest, NamesAreMadeValid) {
    EXPECT_EQ(std::strlen(CFormDesc::GetForbiddenChars()), 33u);
    // A writable array, because the name is changed in place. Each forbidden character becomes one
    // underscore, so the length stays the same.
    char name[] = "Order Line/2";
    CFormDesc::ValidateString(name);
    EXPECT_STREQ(name, "Order_Line_2");
    // Puts 31 different forbidden characters between 32 letters; the slash is covered by the name
    // above.
    char all[] = "a b-c+d=e(f)g*h&i^j%k$l#m@n!o~p`q{r}s[t]u:v;w\"x'y|z\\A<B,C>D.E?F";
    CFormDesc::ValidateString(all);
    EXPECT_STREQ(all, "a_b_c_d_e_f_g_h_i_j_k_l_m_n_o_p_q_r_s_t_u_v_w_x_y_z_A_B_C_D_E_F");
}

TEST_F(FormDescTest, EventsProceduresAndGlobalStrings) {
    CEventDesc* load = form.GetEvent("Load");
    ASSERT_NE(load, nullptr);
    // Asking again gives the same record, so code added through either pointer ends up in one
    // handler.
    EXPECT_EQ(form.GetEvent("Load"), load);
    EXPECT_EQ(form.GetEvent("KeyPress")->GetParameters(), nullptr);
    CEventDesc* reset = form.GetProcedure("E1_Reset");
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(form.GetProcedureMap()->GetCount(), 1);
    EXPECT_EQ(form.RemoveProcedure("E1_Reset"), 0);
    EXPECT_EQ(form.GetProcedureMap()->GetCount(), 0);
    // Removing a procedure that is no longer there is not an error.
    EXPECT_EQ(form.RemoveProcedure("E1_Reset"), 0);

    EXPECT_EQ(form.AddGlobalDeclaration("Dim sE1_Select As String\r\n"), 0);
    EXPECT_EQ(form.AddGlobalDeclaration("Dim sE2_Select As String\r\n"), 0);
    EXPECT_STREQ(form.GetGlobalDeclarations()->GetDeclarations(),
                 "Dim sE1_Select As String\r\nDim sE2_Select As String\r\n");

    // A new name gets the next index, 0 and then 1. With a null text the call only asks: a known
    // name gives its index, an unknown one -1.
    EXPECT_EQ(form.GetGlobalStringIndex("Regions", "North"), 0);
    EXPECT_EQ(form.GetGlobalStringIndex("Statuses", "Open"), 1);
    EXPECT_EQ(form.GetGlobalStringIndex("Regions", nullptr), 0);
    EXPECT_EQ(form.GetGlobalStringIndex("Sizes", nullptr), -1);
    // Each call hands out the next number, so reading the value also uses it up.
    EXPECT_EQ(form.GetCurrCtrlHandle(), 0);
    EXPECT_EQ(form.GetCurrCtrlHandle(), 1);
    EXPECT_EQ(form.GetCurrTabIndex(), 0);
    EXPECT_EQ(form.GetCtrlGroup()->GetColumnCount(), 2);
}

// A client whose form holds a frame with two option buttons, a text box and a picture box whose
// children cannot be counted; it describes each control through the library's callbacks.
class ReadBackClient : public RecordingClient {
  public:
    ReadBackClient() : RecordingClient(4, nullptr) {}
    // Tests lower this to 0 to act as a form without controls.
    unsigned short formCount = 3;
    UINT GetFormName(void* form, void** name) override {
        RecordingClient::GetFormName(form, name);
        // An empty name stands for a client that cannot tell the form's name.
        if (nameToGive.empty()) return 4;
        // One byte more than the text, for its terminating zero. The block is filled while locked
        // and handed out through name; the client does not free it.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, nameToGive.size() + 1);
        std::memcpy(GlobalLock(block), nameToGive.c_str(), nameToGive.size() + 1);
        GlobalUnlock(block);
        *name = block;
        return 0;
    }
    UINT GetFormCtrlCount(void* form, unsigned short* count) override {
        // The base class records the call and supplies the status, so a test can make this call
        // fail through statuses even though a count is written.
        const UINT status = RecordingClient::GetFormCtrlCount(form, count);
        *count = formCount;
        return status;
    }
    UINT GetFormCtrlList(void* form, void** handles) override {
        // Gives the handles 10, 11 and 12 for a count of 3; the caller's array must have room for
        // formCount entries.
        for (unsigned short i = 0; i < formCount; ++i)
            handles[i] = Handle(10 + i);
        return RecordingClient::GetFormCtrlList(form, handles);
    }
    UINT GetChildCount(void* control, unsigned short* count) override {
        RecordingClient::GetChildCount(control, count);
        // Counting fails for the picture box, which is a different case from the text box's count
        // of 0.
        if (control == Handle(12)) return 4;
        *count = control == Handle(10) ? 2 : 0;
        return 0;
    }
    UINT GetChildList(void* control, void** handles) override {
        // Writes two handles whichever control is asked about, which fits only the frame, the one
        // control with a child count of 2.
        handles[0] = Handle(20);
        handles[1] = Handle(21);
        return RecordingClient::GetChildList(control, handles);
    }
    UINT GetControl(void* handle, void* owner, int topLevel, void** made) override {
        RecordingClient::GetControl(handle, owner, topLevel, made);
        static const std::map<std::uintptr_t, const char*> kClasses = {{10, "Frame"},
                                                                       {11, "TextBox"},
                                                                       {12, "PictureBox"},
                                                                       {20, "OptionButton"},
                                                                       {21, "OptionButton"}};
        // The handle alone decides the class. A handle missing from the table makes at() throw, so
        // a new handle needs an entry there.
        const auto h = reinterpret_cast<std::uintptr_t>(handle);
        CCtrlDesc* control = nullptr;
        const int status =
            AddControl(owner, topLevel, const_cast<char*>(kClasses.at(h)), 4, handle, &control);
        // A refusal leaves the control null, so the status is passed on before anything is set on
        // it.
        if (status != 0) return static_cast<UINT>(status);
        // Handle 10 gives "ctl10", used as both name and caption, which ties the written text back
        // to its handle.
        const std::string name = std::string("ctl") + std::to_string(h);
        SetControlName(control, const_cast<char*>(name.c_str()));
        VARIANT caption{};
        caption.vt = VT_BSTR;
        // The BSTR value carries a plain char pointer to a local string. The caption is still
        // written out after this method has returned, so AddProperty has to keep its own copy.
        caption.byref = const_cast<char*>(name.c_str());
        AddProperty(control, caption, const_cast<char*>("Caption"));
        *made = control;
        return 0;
    }
    std::string nameToGive = "frmOrders";
};

TEST(FormReadBack, ControlsAndChildrenThroughTheCallbacks) {
    ReadBackClient client;
    CFormDesc form;
    int object = 0;
    // Reading back needs a form that was given its handle and object; without them ReadFormCtrls
    // answers 4, as the next test shows. The values themselves only have to be non-null here.
    ASSERT_EQ(form.Init(Handle(0x500), &object, nullptr, &client, 4), 0);
    ASSERT_EQ(form.ReadFormCtrls(), 0);
    // The form lists its top-level controls only; the option buttons 20 and 21 are found in the
    // frame's group list.
    EXPECT_EQ(Handles(form.GetCtrlMap()), (std::vector<std::uintptr_t>{12, 11, 10}));
    CCtrlDesc* frame = form.GetCtrl(Handle(10));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetGroupList(), nullptr);
    ASSERT_EQ(frame->GetGroupList()->GetCount(), 2);
    auto* first = static_cast<CHILDCTRLDESC*>(frame->GetGroupList()->GetHead());
    EXPECT_EQ(first->kind, 2);
    EXPECT_EQ(first->active, 1);
    EXPECT_EQ(first->width, 0xFFFF);
    EXPECT_STREQ(first->child->GetCtrlName(), "ctl20");
    EXPECT_EQ(first->child->GetFormDesc(), &form);
    // The picture box whose children could not be counted is kept without them.
    EXPECT_EQ(form.GetCtrl(Handle(12))->GetGroupList(), nullptr);

    CString text;
    frame->WriteCtrlToFile(text, 1);
    // Starting at level 1, the frame is indented by one tab, its children by two, and properties
    // one tab deeper than the control they belong to.
    EXPECT_STREQ(text, "\tBegin Frame ctl10\r\n"
                       "\t\tCaption             =    \"ctl10\"\r\n"
                       "\t\tBegin OptionButton ctl20\r\n"
                       "\t\t\tCaption             =    \"ctl20\"\r\n"
                       "\t\tEnd\r\n"
                       "\t\tBegin OptionButton ctl21\r\n"
                       "\t\t\tCaption             =    \"ctl21\"\r\n"
                       "\t\tEnd\r\n");

    // Reading again replaces the controls.
    ASSERT_EQ(form.ReadFormCtrls(), 0);
    // The client gives the same handles again, so the old controls have to go first, or the new
    // ones would be refused as already held.
    EXPECT_EQ(form.GetCtrlMap()->GetCount(), 3);
}

TEST(FormReadBack, FailuresLeaveTheControlsAsTheyWere) {
    ReadBackClient client;
    CFormDesc form;
    int object = 0;
    ASSERT_EQ(form.Init(Handle(0x500), &object, nullptr, &client, 4), 0);
    ASSERT_EQ(form.ReadFormCtrls(), 0);
    client.formCount = 0;
    // A count of 0 is answered with 6 before the old controls are cleared, so the three read
    // earlier remain.
    EXPECT_EQ(form.ReadFormCtrls(), 6);
    EXPECT_EQ(form.GetCtrlMap()->GetCount(), 3);
    client.statuses["GetFormCtrlCount"] = 9;
    // The client's own status 9 is not passed on: a failed count gives 5. It is checked before the
    // number itself, which is still 0 here and would give 6.
    EXPECT_EQ(form.ReadFormCtrls(), 5);
    EXPECT_EQ(form.GetCtrlMap()->GetCount(), 3);

    CFormDesc unregistered;
    ASSERT_EQ(unregistered.Init(nullptr, nullptr, nullptr, &client, 4), 0);
    EXPECT_EQ(unregistered.ReadFormCtrls(), 4);
}

TEST(FormReadBack, TheNameLivesInTheClientsBlock) {
    ReadBackClient client;
    CFormDesc form;
    int object = 0;
    ASSERT_EQ(form.Init(Handle(0x500), &object, nullptr, &client, 4), 0);
    EXPECT_STREQ(form.ReadFormName(), "frmOrders");
    client.nameToGive = "frmCustomers";
    EXPECT_STREQ(form.ReadFormName(), "frmCustomers");
    client.nameToGive.clear();
    // A failed read answers null but leaves the last name read in place, as the next check shows.
    EXPECT_EQ(form.ReadFormName(), nullptr);
    EXPECT_STREQ(form.GetFormName(), "frmCustomers");
    EXPECT_EQ(form.SetFormName("frmOwn"), 0);
    // A name set by hand takes the place of the one read from the client.
    EXPECT_STREQ(form.GetFormName(), "frmOwn");
}

TEST(FormReadBack, CallbacksRefuseWhatTheyCannotPlace) {
    CFormDesc form;
    ASSERT_EQ(form.Init(nullptr, nullptr, nullptr, nullptr, 4), 0);
    CCtrlDesc* control = nullptr;
    // The callbacks also work on a form without a client. They take char*, hence the casts on the
    // literals.
    EXPECT_EQ(AddControl(&form, 1, const_cast<char*>("TextBox"), 4, Handle(1), &control), 0);
    ASSERT_NE(control, nullptr);
    CCtrlDesc* duplicate = nullptr;
    // The status 2 that SetCtrl gives for a held handle comes through, the output stays null and
    // the first control remains filed.
    EXPECT_EQ(AddControl(&form, 1, const_cast<char*>("Label"), 4, Handle(1), &duplicate), 2);
    EXPECT_EQ(duplicate, nullptr);
    EXPECT_EQ(form.GetCtrl(Handle(1)), control);
    CCtrlDesc* data = nullptr;
    EXPECT_EQ(AddDataControl(&form, const_cast<char*>("Data"), 4, Handle(2), &data), 0);
    EXPECT_EQ(form.GetDataCtrl(Handle(2)), data);
    // Without an owner there is nowhere to file the control, so the call is refused with 2.
    EXPECT_EQ(AddControl(nullptr, 1, const_cast<char*>("Label"), 4, Handle(3), &duplicate), 2);
    // Giving a control the handle it already has is not taken for a duplicate.
    EXPECT_EQ(SetControlHandle(control, Handle(1)), 0);
    EXPECT_EQ(SetControlName(nullptr, const_cast<char*>("x")), 2);
}

} // namespace
