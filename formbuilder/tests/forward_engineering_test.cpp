// Forward engineering end to end: the person at the desk runs the form wizard over the data
// modeller stand-in and names the form, and the form file written is compared byte for byte with
// its golden in tests/data/forward/ (written anew under FORMBUILDER_WRITE_GOLDEN=1, to be
// reviewed), which the test-side reader of form text also accepts. Four models: one entity; a
// parent, its child and its grandchild; a parent with a grid child; a form larger than the screen.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formbuilder/form_desc.h"
#include "formbuilder/formbuilder.h"
#include "formbuilder/resource_ids.h"
#include "formbuilder/tests/form_text_reader.h"
#include "formbuilder/tests/forward_fixture.h"
#include "platform/win/commdlg.h"

namespace formbuilder_test {
namespace {

namespace fs = std::filesystem;

void ExpectGolden(const std::string& written, const std::string& name) {
    const fs::path golden = fs::path(SUITE_TEST_DATA) / "forward" / name;
    if (std::getenv("FORMBUILDER_WRITE_GOLDEN")) {
        fs::create_directories(golden.parent_path());
        std::ofstream(golden, std::ios::binary) << written;
    }
    std::ifstream file(golden, std::ios::binary);
    const std::string expected{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
    ASSERT_FALSE(expected.empty()) << golden;
    EXPECT_EQ(written, expected) << golden;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The property values of the form ("") and of each control block, by name, as written.
using Properties = std::map<std::string, std::map<std::string, std::string>>;
Properties ReadProperties(const std::string& text) {
    Properties out;
    std::vector<std::string> blocks;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of('\t');
        if (start == std::string::npos) continue;
        const std::string body = line.substr(start);
        if (body.rfind("Begin ", 0) == 0) {
            blocks.push_back(start == 0 ? "" : body.substr(body.rfind(' ') + 1));
        } else if (body == "End") {
            if (blocks.empty()) break; // the code part follows
            blocks.pop_back();
        } else if (!blocks.empty() && body.size() > 25 && body.compare(20, 5, "=    ") == 0) {
            std::string name = body.substr(0, 20);
            name.erase(name.find_last_not_of(' ') + 1);
            out[blocks.back()][name] = body.substr(25);
        }
    }
    return out;
}

float Number(const Properties& properties, const std::string& control, const char* name) {
    const auto c = properties.find(control);
    if (c == properties.end()) return -1;
    const auto p = c->second.find(name);
    return p == c->second.end() ? -1 : std::stof(p->second);
}

// The right and bottom edges of the controls that the layout placed (all but the form's Close
// button and, in a scrolled form, the panel and its scroll bars).
std::pair<float, float> LayoutExtent(const Properties& properties, const std::string& close) {
    float right = 200, bottom = 200;
    for (const auto& [name, values] : properties) {
        if (name.empty() || name == close || name.rfind("kdm", 0) == 0) continue;
        if (values.count("Width"))
            right = std::max(right,
                             Number(properties, name, "Left") + Number(properties, name, "Width"));
        if (values.count("Height"))
            bottom = std::max(bottom,
                              Number(properties, name, "Top") + Number(properties, name, "Height"));
    }
    return {right, bottom};
}

// The body of a Sub of the code part, from its first line to its "End Sub".
std::string SubBody(const std::string& text, const std::string& header) {
    const size_t at = text.find(header + "\r\n");
    if (at == std::string::npos) return "";
    const size_t start = at + header.size() + 2;
    return text.substr(start, text.find("End Sub\r\n", start) - start);
}

class ForwardEngineeringTest : public ForwardTest {
  protected:
    // Runs forward engineering with the person at the desk driving the wizard (drive) and
    // naming the form in the form-information dialog (info; a file left empty is picked in the
    // save dialog): the run's status.
    int Forward(const std::function<void(const WizardScreen&)>& drive, const FormInfo& info) {
        bool wizardDriven = false;
        bool namingDriven = false;
        desk::SetDialogHandler([&](const desk::DialogEvent& e) {
            if (desk::FindControl(e.hwnd, IDC_WIZ_PHYSICAL)) {
                wizardDriven = true;
                drive(WizardScreen(e.hwnd));
            } else if (e.caption == "Save Kadmo-Generated Form File As") {
                const std::string picked = info.file.empty() ? Path("picked") : info.file;
                desk::SetText(desk::FindControl(e.hwnd, edt1), picked);
                desk::Click(desk::FindControl(e.hwnd, IDOK));
            } else if (e.templateId == IDD_FORM_INFO) {
                namingDriven = true;
                EXPECT_EQ(e.caption, "Kadmo Form Wizard");
                Name(e.hwnd, info);
            }
        });
        const int status = DoForwardEngineering(nullptr, 4);
        desk::SetDialogHandler(nullptr);
        EXPECT_TRUE(wizardDriven);
        EXPECT_TRUE(namingDriven || status != 0);
        return status;
    }
    // Types the form's strings into the form-information dialog and clicks OK.
    static void Name(HWND dialog, const FormInfo& info) {
        const auto put = [dialog](int id, const std::string& text) {
            ASSERT_TRUE(desk::SetText(desk::FindControl(dialog, id), text));
        };
        put(IDC_FI_CONNECT, info.connect);
        put(IDC_FI_DATABASE, info.database);
        put(IDC_FI_NAME, info.name);
        put(IDC_FI_CAPTION, info.caption);
        put(IDC_FI_FILE, info.file);
        ASSERT_TRUE(desk::Click(desk::FindControl(dialog, IDOK)));
    }
    // A value of the section "Visual Basic" of "KADMO.INI", "<none>" when it has none.
    static std::string Setting(const char* key) {
        std::vector<char> buffer(4096);
        GetPrivateProfileStringA("Visual Basic", key, "<none>", buffer.data(),
                                 static_cast<DWORD>(buffer.size()), "KADMO.INI");
        return buffer.data();
    }

    // Reads the written form, checks that it is form text and compares it with its golden.
    std::string Written(const std::string& file, const std::string& golden) {
        const std::string written = ReadFile(file);
        FormTextSummary summary;
        std::string error;
        EXPECT_TRUE(ReadFormText(written, &summary, &error)) << error;
        ExpectGolden(written, golden);
        return written;
    }
};

TEST_F(ForwardEngineeringTest, OneEntity) {
    const FormInfo info{"ODBC;DSN=Sales", "sales.mdb", "frmCustomer", "Customers",
                        Path("customer.frm")};
    ASSERT_EQ(Forward(
                  [](const WizardScreen& s) {
                      ASSERT_TRUE(s.Add("CUSTOMER"));
                      ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
                      ASSERT_EQ(s.Title(), "Select Attributes");
                      ASSERT_TRUE(s.AddFor("CUSTOMER", {"CUST_NAME", "REGION", "CONTACT NAME"}));
                      ASSERT_TRUE(s.Click(IDOK));
                  },
                  info),
              0);
    const std::string form = Written(info.file, "customer.frm");
    EXPECT_TRUE(desk::MessageBoxes().empty());
    // The connect and database strings are kept for the next run.
    EXPECT_EQ(Setting("ConnectString"), "ODBC;DSN=Sales");
    EXPECT_EQ(Setting("DatabaseString"), "sales.mdb");

    // The module-level declarations every form carries, first in the code part.
    EXPECT_TRUE(Contains(form, "End\r\n' Kadmo-Generated Global Declarations\r\nOption Explicit\r\n"
                               "Dim bAbort As Integer\r\nDim bPopulated As Integer\r\n"
                               "Dim bFormLoaded As Integer\r\nDim nNoRepos As Integer\r\n"
                               "Dim kdmDBConn As Database\r\nDim FnErr As Integer\r\n"
                               "Dim nReposInProgress As Integer\r\nDim nButton As Integer\r\n"
                               "Dim bNoClick As Integer\r\n"));
    // The Load event opens the database the user named.
    const std::string load = SubBody(form, "Sub Form_Load()");
    EXPECT_TRUE(Contains(load, "\tOn Error GoTo load_handler\r\n\tSet kdmDBConn = "
                               "OpenDatabase(\"sales.mdb\",FALSE,FALSE,\"ODBC;DSN=Sales\")\r\n"
                               "\tIf bAbort Then\r\n"));
    // The region's list: three values under indexes 0 to 2, the quotes of a value doubled, filled
    // before the combo box loads it.
    EXPECT_TRUE(Contains(form, "Dim Regions_List(3) As ListItem\r\n"));
    const size_t east = load.find("\tRegions_List(2).DisplayVal = \"Far \"\"East\"\"\"\r\n"
                                  "\tRegions_List(2).DataVal = \"F\"\r\n");
    EXPECT_NE(east, std::string::npos);
    EXPECT_LT(east, load.find("\tkd_LoadList cbxE1REGION, Regions_List()\r\n"));
    EXPECT_TRUE(Contains(load, "\tRegions_List(0).DisplayVal = \"North\"\r\n"));
    // Three change-tracked text boxes: the control array's upper bound is 2.
    EXPECT_TRUE(Contains(form, "Dim axCUSTOMER_Ctrl(2) As Control\r\nDim abCUSTOMER_Changed(2) "
                               "As Integer\r\n"));

    const Properties properties = ReadProperties(form);
    // The timer at the top left, disabled until the form is loaded; its tick switches it off
    // and repopulates the form.
    EXPECT_EQ(properties.at("kdmTimer").at("Interval"), "100");
    EXPECT_EQ(properties.at("kdmTimer").at("Enabled"), "0");
    EXPECT_EQ(Number(properties, "kdmTimer", "Left"), 200);
    EXPECT_EQ(Number(properties, "kdmTimer", "Top"), 200);
    EXPECT_EQ(SubBody(form, "Sub kdmTimer_Timer()"),
              "' Kadmo Generated Code Section\r\n"
              "\tIf kd_ObjectSet(dsCUSTOMER) = False Then Exit Sub\r\n"
              "\tkdmTimer.Enabled = False\r\n"
              "\tSet axCUSTOMER_Ctrl(0) = tbxE1CUST_ID\r\n"
              "\tSet axCUSTOMER_Ctrl(1) = tbxE1CONTACT_NAME\r\n"
              "\tSet axCUSTOMER_Ctrl(2) = tbxE1CUST_NAME\r\n"
              "\tfrmCustomer_Repopulate\r\n\r\n");
    EXPECT_TRUE(Contains(load, "\tScreen.MousePointer = ARROW\r\n\tkdmTimer.Enabled = True\r\n"
                               "\tExit Sub\r\n"));
    // The Close button right of the laid-out controls at the top; the form as wide and high as
    // the layout with the Close button, and as the screen shows it.
    const auto [right, bottom] = LayoutExtent(properties, "cmdfrmCustomerClose");
    EXPECT_EQ(Number(properties, "cmdfrmCustomerClose", "Left"), right + 100);
    EXPECT_EQ(Number(properties, "cmdfrmCustomerClose", "Top"), 200);
    EXPECT_EQ(Number(properties, "", "Width"), right + 1200 + 400);
    EXPECT_EQ(Number(properties, "", "Height"), bottom + 800);
    EXPECT_EQ(Number(properties, "", "FormWidth"), right + 1200 + 400);
    EXPECT_EQ(Number(properties, "", "FormHeight"), bottom + 800);
}

TEST_F(ForwardEngineeringTest, ParentChildAndGrandchild) {
    // No file typed: the save dialog asks for one, and the extension is added to the name picked.
    const FormInfo info{"", "orders.mdb", "frmOrders", "Orders", ""};
    ASSERT_EQ(
        Forward(
            [](const WizardScreen& s) {
                ASSERT_TRUE(s.Add("CUSTOMER"));
                ASSERT_TRUE(s.Add("ORDERS"));
                ASSERT_TRUE(s.Add("ORDER_LINE"));
                ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
                ASSERT_EQ(s.Title(), "Declare Relationships");
                ASSERT_TRUE(s.AddFor("CUSTOMER", {"ORDERS"}));
                ASSERT_TRUE(s.AddFor("ORDERS", {"ORDER_LINE"}));
                ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
                ASSERT_EQ(s.Title(), "Select Attributes");
                ASSERT_TRUE(s.AddFor("CUSTOMER", {"CUST_NAME"}));
                ASSERT_TRUE(s.AddFor("ORDERS", {"ORDER_NO", "ORDER_DATE", "STATUS", "CUST_ID"}));
                ASSERT_TRUE(s.AddFor("ORDER_LINE", {"LINE_NO", "QTY"}));
                ASSERT_TRUE(s.Click(IDOK));
            },
            info),
        0);
    const std::string form = Written(Path("picked.frm"), "orders.frm");
    EXPECT_EQ(Setting("ConnectString"), "");
    EXPECT_EQ(Setting("DatabaseString"), "orders.mdb");
    // Each child is reloaded with the rows of its parent's current row, and takes the parent's
    // key into a new row.
    EXPECT_TRUE(Contains(SubBody(form, "Sub ORDER_LINE_DoRefresh(ParentDataCtrl As Data)"),
                         "\t\t\tdsORDER_LINE.RecordSource = sORDER_LINE_Select & \"LINE_ORDER_NO "
                         "= \" & kd_SQLValue(dsORDERS, \"ORDER_NO\")\r\n"));
    EXPECT_TRUE(Contains(SubBody(form, "Sub ORDERS_MigrateKeys(ParentDataCtrl As Data)"),
                         "\t\tdsORDERS.Recordset.Fields(\"CUST_ID\") = "
                         "dsCUSTOMER.Recordset.Fields(\"CUST_ID\")\r\n"));
    // Parents are refreshed before their children, whatever the order they were read in.
    const std::string repopulate = SubBody(form, "Sub frmOrders_Repopulate()");
    EXPECT_LT(repopulate.find("\tdsCUSTOMER.Refresh\r\n"),
              repopulate.find("\tORDERS_DoRefresh dsCUSTOMER\r\n"));
    EXPECT_LT(repopulate.find("\tORDERS_DoRefresh dsCUSTOMER\r\n"),
              repopulate.find("\tORDER_LINE_DoRefresh dsORDERS\r\n"));
}

TEST_F(ForwardEngineeringTest, GridEntity) {
    const FormInfo info{"", "products.mdb", "frmPrices", "Prices", Path("prices.frm")};
    ASSERT_EQ(Forward(
                  [](const WizardScreen& s) {
                      ASSERT_TRUE(s.Add("PRODUCT"));
                      ASSERT_TRUE(s.Add("PRICE_BREAK"));
                      ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
                      ASSERT_TRUE(s.AddFor("PRODUCT", {"PRICE_BREAK"}));
                      ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
                      ASSERT_TRUE(s.AddFor("PRODUCT", {"PROD_NAME"}));
                      ASSERT_TRUE(s.AddFor("PRICE_BREAK", {"MIN_QTY", "UNIT_PRICE"}));
                      ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
                      ASSERT_EQ(s.Title(), "Configure Entities");
                      ASSERT_TRUE(s.Select(IDC_WIZ_TOP_LIST, "PRICE_BREAK"));
                      ASSERT_TRUE(s.Select(IDC_WIZ_STYLES, "DBGrid"));
                      ASSERT_TRUE(s.Click(IDOK));
                  },
                  info),
              0);
    const std::string form = Written(info.file, "prices.frm");
    // The grid registers no control of its own: its control array has one element.
    EXPECT_TRUE(Contains(form, "Dim axPRICE_BREAK_Ctrl(0) As Control\r\n"));
    EXPECT_TRUE(Contains(form, "Begin MSDBGrid.DBGrid grdPRICE_BREAK\r\n"));
    EXPECT_TRUE(Contains(form, "\tPRICE_BREAK_DoRefresh dsPRODUCT\r\n"));
    EXPECT_TRUE(
        Contains(SubBody(form, "Sub dsPRICE_BREAK_Validate(Action As Integer, Save As Integer)"),
                 "\tIf Save = True And Action <> DATA_ACTIONUPDATE Then\r\n"));
}

TEST_F(ForwardEngineeringTest, LargerThanTheScreen) {
    // A small screen of 560 by 400 pixels (8400 by 5295 twips) and a client that cannot place
    // controls beyond it.
    platform::SetScreenSize(560, 400);
    client_->CanWriteToVirtualSpace(0);
    const FormInfo info{"", "stock.mdb", "frmStock", "Stock", Path("stock.frm")};
    ASSERT_EQ(Forward(
                  [](const WizardScreen& s) {
                      ASSERT_TRUE(s.Add("PRODUCT"));
                      ASSERT_TRUE(s.Add("CUSTOMER"));
                      ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
                      ASSERT_EQ(s.Title(), "Select Attributes");
                      ASSERT_TRUE(s.AddFor("PRODUCT",
                                           {"PROD_NAME", "DESCRIPTION", "DISCONTINUED", "CATEGORY",
                                            "PACKAGING", "PHOTO", "STOCK_LEVEL", "THUMBNAIL"}));
                      ASSERT_TRUE(s.AddFor("CUSTOMER", {"CUST_NAME", "REGION", "CONTACT NAME"}));
                      ASSERT_TRUE(s.Click(IDOK));
                  },
                  info),
              0);
    const std::string form = Written(info.file, "stock.frm");
    // One box tells of both directions.
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "formbuilder.dll");
    EXPECT_EQ(
        desk::MessageBoxes()[0].text,
        "Your form has exceeded the allowable width!  Not all fields will be reachable.\n\n"
        "Your form has exceeded the allowable height!  Not all fields will be reachable.\n\n");
    // The controls sit in the scroll panel, which is as large as the layout; the form shows the
    // screen's share of it with the two scroll bars.
    const Properties properties = ReadProperties(form);
    const auto [right, bottom] = LayoutExtent(properties, "cmdfrmStockClose");
    EXPECT_EQ(Number(properties, "kdmSSPanel", "Width"), right + 1200 + 400);
    EXPECT_EQ(Number(properties, "kdmSSPanel", "Height"), bottom + 800);
    EXPECT_EQ(Number(properties, "", "FormWidth"), 8400 + 400);
    EXPECT_EQ(Number(properties, "", "FormHeight"), 5295 + 800);
    EXPECT_EQ(Number(properties, "", "Width"), 8400 + 400 + 160 + 255);
    EXPECT_TRUE(Contains(form, "\tBegin HScrollBar kdmHScrollBar\r\n"));
    EXPECT_TRUE(Contains(form, "\tBegin VScrollBar kdmVScrollBar\r\n"));
}

TEST_F(ForwardEngineeringTest, AFormThatCannotBeWrittenGivesTheWritersStatusAndTellsTheUser) {
    const std::string file = Path("missing/customer.frm");
    const FormInfo info{"", "sales.mdb", "frmCustomer", "Customers", file};
    const int status = Forward(
        [](const WizardScreen& s) {
            ASSERT_TRUE(s.Add("CUSTOMER"));
            ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
            ASSERT_TRUE(s.AddFor("CUSTOMER", {"CUST_NAME"}));
            ASSERT_TRUE(s.Click(IDOK));
        },
        info);
    EXPECT_EQ(status, FORM_FILE_NOT_WRITTEN);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "Kadmo Form Wizard Error");
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "The form " + file + " could not be written (error 7).");
    EXPECT_FALSE(fs::exists(file));
}

// Runs that end before a form is written: the wizard cancelled (4), the naming cancelled (0, the
// run ends quietly), no client registered for the process (5, nothing shown).
TEST_F(ForwardEngineeringTest, RunsThatEndEarlyWriteNothing) {
    const auto chooseCustomer = [](const WizardScreen& s) {
        ASSERT_TRUE(s.Add("CUSTOMER"));
        ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
        ASSERT_TRUE(s.AddFor("CUSTOMER", {"CUST_NAME"}));
        ASSERT_TRUE(s.Click(IDOK));
    };
    EXPECT_EQ(Forward([](const WizardScreen& s) { ASSERT_TRUE(s.Click(IDCANCEL)); },
                      {"", "", "frmNone", "None", Path("none.frm")}),
              4);
    EXPECT_EQ(desk::Dialogs().size(), 1u); // the wizard only

    desk::Reset();
    desk::SetQuiet(true);
    bool named = false;
    desk::SetDialogHandler([&](const desk::DialogEvent& e) {
        if (desk::FindControl(e.hwnd, IDC_WIZ_PHYSICAL)) {
            chooseCustomer(WizardScreen(e.hwnd));
        } else if (e.templateId == IDD_FORM_INFO) {
            named = true;
            desk::SetText(desk::FindControl(e.hwnd, IDC_FI_NAME), "frmNone");
            desk::Click(desk::FindControl(e.hwnd, IDCANCEL));
        }
    });
    EXPECT_EQ(DoForwardEngineering(nullptr, 4), 0);
    desk::SetDialogHandler(nullptr);
    EXPECT_TRUE(named);
    EXPECT_EQ(Setting("DatabaseString"), "<none>");

    UnRegisterClient(GetCurrentProcess());
    desk::Reset();
    desk::SetQuiet(true);
    EXPECT_EQ(DoForwardEngineering(nullptr, 4), 5);
    EXPECT_TRUE(desk::Dialogs().empty());

    // No form was written or loaded.
    EXPECT_TRUE(client_->calls.empty());
    for (const auto& entry : fs::directory_iterator(folder_))
        EXPECT_NE(entry.path().extension(), ".frm") << entry.path();
}

} // namespace
} // namespace formbuilder_test
