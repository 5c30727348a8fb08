// The reverse-engineering dialog driven at the desk over forms held by the recording client: the
// forms of one version with their controls, a control's properties and a property's value, a data
// control's fields and tables, "Generate", "Smart RE" and the record sources applied when the
// dialog opens next, and a second DoReverseEngineering while the dialog is open. The dialog is
// saved as reverse_engineering.png for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "formbuilder/client_desc.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/data_desc.h"
#include "formbuilder/data_reader.h"
#include "formbuilder/data_source.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/formbuilder.h"
#include "formbuilder/resource_ids.h"
#include "formbuilder/tests/recording_client.h"
#include "platform/desk/desk.h"
#include "platform/win/sysinfo.h"
#include "platform/win/window.h"

namespace formbuilder_test {
namespace {

using Lines = std::vector<std::string>;

Lines ListLines(HWND dialog, int id) {
    const HWND list = desk::FindControl(dialog, id);
    Lines lines;
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::string text(static_cast<size_t>(SendMessageA(list, LB_GETTEXTLEN, i, 0)), '\0');
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(text.data()));
        lines.push_back(text);
    }
    return lines;
}

std::string Selection(HWND dialog, int id) {
    const LRESULT at = SendMessageA(desk::FindControl(dialog, id), LB_GETCURSEL, 0, 0);
    return at < 0 ? "" : ListLines(dialog, id)[static_cast<size_t>(at)];
}

bool Select(HWND dialog, int id, const std::string& text) {
    const Lines lines = ListLines(dialog, id);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == text) return desk::SelectLine(desk::FindControl(dialog, id), int(i));
    return false;
}

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// Three registered forms of one client: two of Visual Basic 4 whose names begin alike, one of
// Visual Basic 3; the environment's window "OFEDT".
class ReverseEngineeringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        client_.heldForms[&orders_] = {
            "frmOrders",
            {{"Data", "dsORDERS", true, {{"RecordSource", "ORDERS"}, {"Caption", "Orders"}}},
             {"TextBox", "tbxORDER_NO", false, {{"DataField", "ORDER_NO"}, {"Text", "1001"}}},
             {"Label", "lblORDER_NO", false, {{"Caption", "Order no"}}}}};
        client_.heldForms[&lines_] = {"frmOrdersLines",
                                      {{"TextBox", "tbxLINE_NO", false, {{"Text", "1"}}}}};
        client_.heldForms[&old_] = {"frmOld", {{"TextBox", "tbxNOTE", false, {{"Text", ""}}}}};
        ASSERT_EQ(RegisterClient(&client_), 1);
        WNDCLASSA cls{};
        cls.lpfnWndProc = &PlainWindowProc;
        cls.lpszClassName = "OFEDT";
        RegisterClassA(&cls);
        ide_ = CreateWindowExA(0, "OFEDT", "Visual Basic", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(ide_, nullptr);
        for (int i = 0; i < 3; ++i) {
            windows_[i] = CreateWindowExA(0, "OFEDT", "form", WS_CHILD, 0, 0, 10, 10, ide_, nullptr,
                                          nullptr, nullptr);
        }
        ASSERT_EQ(RegisterObj(&orders_, windows_[0], GetCurrentProcess(), 4, 0), 1);
        ASSERT_EQ(RegisterObj(&lines_, windows_[1], GetCurrentProcess(), 4, 0), 1);
        ASSERT_EQ(RegisterObj(&old_, windows_[2], GetCurrentProcess(), 3, 0), 1);
    }
    void TearDown() override {
        for (void* object :
             {static_cast<void*>(&orders_), static_cast<void*>(&lines_), static_cast<void*>(&old_)})
            UnRegisterObj(object);
        UnRegisterClient(GetCurrentProcess());
        DestroyWindow(ide_);
        desk::Reset();
    }

    // Runs DoReverseEngineering for the form window with the person at the desk; its result.
    short Run(HWND formWindow, const std::function<void(HWND)>& drive) {
        bool driven = false;
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            driven = true;
            EXPECT_EQ(e.templateName, "KADMODLG");
            EXPECT_EQ(e.caption, "Kadmo Reverse Engineering");
            drive(e.hwnd);
        });
        const short result = DoReverseEngineering(formWindow);
        EXPECT_TRUE(driven);
        return result;
    }

    CCtrlDesc* DataControl(HWND formWindow) {
        CFormDesc* form = FindFormOfWindow(formWindow);
        return form && form->GetDataCtrlMap() && !form->GetDataCtrlMap()->IsEmpty()
                   ? static_cast<CCtrlDesc*>(form->GetDataCtrlMap()->GetHead())
                   : nullptr;
    }

    RecordingClient client_{4, GetCurrentProcess(), 1};
    int orders_ = 0;
    int lines_ = 0;
    int old_ = 0;
    HWND ide_ = nullptr;
    HWND windows_[3] = {};
};

// The forms of the version, their controls (controls and data controls, sorted), a control's
// properties with the first one's value, another property's value on selection; "Generate"
// builds the selected form in the client; OK ends with 1.
TEST_F(ReverseEngineeringTest, FormsControlsPropertiesAndGenerate) {
    const short result = Run(windows_[0], [&](HWND d) {
        EXPECT_EQ(ListLines(d, IDC_RE_FORMS), (Lines{"frmOrders", "frmOrdersLines"}));
        EXPECT_EQ(Selection(d, IDC_RE_FORMS), "frmOrders");
        EXPECT_EQ(ListLines(d, IDC_RE_CONTROLS), (Lines{"dsORDERS", "lblORDER_NO", "tbxORDER_NO"}));
        // Entry 0 of the controls is shown: the data control's properties, sorted.
        EXPECT_EQ(ListLines(d, IDC_RE_PROPERTIES), (Lines{"Caption", "RecordSource"}));
        EXPECT_EQ(desk::TextOf(desk::FindControl(d, IDC_RE_VALUE)), "Orders");
        EXPECT_TRUE(ListLines(d, IDC_RE_FIELDS).empty());
        ASSERT_TRUE(Select(d, IDC_RE_CONTROLS, "tbxORDER_NO"));
        EXPECT_EQ(ListLines(d, IDC_RE_PROPERTIES), (Lines{"DataField", "Text"}));
        EXPECT_EQ(desk::TextOf(desk::FindControl(d, IDC_RE_VALUE)), "ORDER_NO");
        ASSERT_TRUE(Select(d, IDC_RE_PROPERTIES, "Text"));
        EXPECT_EQ(desk::TextOf(desk::FindControl(d, IDC_RE_VALUE)), "1001");

        ASSERT_TRUE(Select(d, IDC_RE_FORMS, "frmOrdersLines"));
        EXPECT_EQ(ListLines(d, IDC_RE_CONTROLS), (Lines{"tbxLINE_NO"}));
        EXPECT_EQ(ListLines(d, IDC_RE_PROPERTIES), (Lines{"Text"}));
        client_.calls.clear();
        ASSERT_TRUE(desk::Click(desk::FindControl(d, IDC_RE_GENERATE)));
        EXPECT_NE(std::find(client_.calls.begin(), client_.calls.end(), "GenerateForm"),
                  client_.calls.end());
        ASSERT_TRUE(desk::Click(desk::FindControl(d, IDOK)));
    });
    EXPECT_EQ(result, 1);
}

// While the dialog is open, DoReverseEngineering only shows the form: one of another version
// switches the list to that version; a name that begins another makes the first match current.
TEST_F(ReverseEngineeringTest, ASecondCallShowsTheFormInTheOpenDialog) {
    const short result = Run(windows_[1], [&](HWND d) {
        EXPECT_EQ(DoReverseEngineering(windows_[2]), 1);
        EXPECT_EQ(ListLines(d, IDC_RE_FORMS), (Lines{"frmOld"}));
        EXPECT_EQ(ListLines(d, IDC_RE_CONTROLS), (Lines{"tbxNOTE"}));
        EXPECT_EQ(DoReverseEngineering(windows_[0]), 1);
        EXPECT_EQ(ListLines(d, IDC_RE_FORMS), (Lines{"frmOrders", "frmOrdersLines"}));
        EXPECT_EQ(Selection(d, IDC_RE_FORMS), "frmOrders");
        ASSERT_TRUE(desk::Click(desk::FindControl(d, IDCANCEL)));
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(desk::Dialogs().size(), 1u);
}

// "Smart RE" prepares an empty description of each listed form and runs the project; a record
// source collected into a description meanwhile goes to the data control of that name when the
// dialog opens next, its fields shown with their tables, and the description is dropped.
TEST_F(ReverseEngineeringTest, SmartReAndTheCollectedRecordSources) {
    const short first = Run(
        windows_[0], [&](HWND d) { ASSERT_TRUE(desk::Click(desk::FindControl(d, IDC_RE_SMART))); });
    EXPECT_EQ(first, 1);
    CDataReader* reader = client_.GetDataReader();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->runPending, 1);
    EXPECT_EQ(reader->preparedCount, 2);
    EXPECT_EQ(client_.calls.back(), "RunProj");
    CDataDesc* orders = reader->FindForm("frmOrders");
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(reader->FindForm("frmOrdersLines"), nullptr);
    EXPECT_EQ(orders->received, 0);

    // What the running project reports for the data control "dsORDERS".
    CDataSource* source = orders->AddDataSource("dsORDERS");
    ASSERT_NE(source, nullptr);
    source->AddFieldName("ORDER_NO", 0);
    source->AddSourceTable("ORDERS", 0);
    source->AddFieldName("CUST_NAME", 1);
    source->AddSourceTable("CUSTOMER", 1);
    orders->received = 1;

    const short second = Run(windows_[0], [&](HWND d) {
        ASSERT_TRUE(Select(d, IDC_RE_CONTROLS, "dsORDERS"));
        EXPECT_EQ(ListLines(d, IDC_RE_FIELDS), (Lines{"CUST_NAME\tCUSTOMER", "ORDER_NO\tORDERS"}));
        EXPECT_TRUE(platform::SaveWindowPng(d, "reverse_engineering.png"));
        ASSERT_TRUE(desk::Click(desk::FindControl(d, IDOK)));
    });
    EXPECT_EQ(second, 1);
    EXPECT_EQ(reader->runPending, 0);
    EXPECT_EQ(reader->FindForm("frmOrders"), nullptr);
    ASSERT_NE(DataControl(windows_[0]), nullptr);
    EXPECT_EQ(DataControl(windows_[0])->GetDataSource(), source);
}

// Without a registered form or without the environment's window nothing opens.
TEST_F(ReverseEngineeringTest, NothingOpensWithoutAFormOrTheEnvironment) {
    EXPECT_EQ(DoReverseEngineering(ide_), 0);
    DestroyWindow(ide_);
    ide_ = nullptr;
    EXPECT_EQ(DoReverseEngineering(windows_[0]), 0);
    EXPECT_TRUE(desk::Dialogs().empty());
}

} // namespace
} // namespace formbuilder_test
