// FW_Start driven through the desk over the data modeller stand-in: the five steps with Back,
// Next and OK, the skipped steps, the discard questions, the button enabling and the "Show
// physical names" setting; then the result walked with FW_Get*. Two steps are saved as PNGs
// (wizard_select_entities.png, wizard_select_attributes.png) for a person to look at.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "modelwalk/tests/modeller_fixture.h"
#include "modelwalk/wizard_dialog_ids.h"
#include "platform/win/profile.h"
#include "platform/win/window.h"

namespace modelwalk_test {
namespace {

// The running wizard as the person at the desk sees it.
class Screen {
  public:
    explicit Screen(HWND dialog) : dialog_(dialog) {}
    HWND Item(int id) const { return desk::FindControl(dialog_, id); }
    std::string Title() const { return desk::TextOf(Item(IDC_WIZ_TITLE)); }
    std::string Text(int id) const { return desk::TextOf(Item(id)); }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    bool Visible(int id) const { return IsWindowVisible(Item(id)) != FALSE; }
    bool Checked(int id) const { return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

    // The lines of a list box or combo box, in order.
    std::vector<std::string> Lines(int id) const {
        const HWND box = Item(id);
        const bool combo = IsCombo(box);
        const LRESULT count = SendMessageA(box, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        std::vector<std::string> lines;
        for (LRESULT i = 0; i < count; ++i) {
            char text[256] = {};
            SendMessageA(box, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text));
            lines.emplace_back(text);
        }
        return lines;
    }
    // The selected line's text, "" without a selection.
    std::string Selection(int id) const {
        const HWND box = Item(id);
        const LRESULT selected =
            SendMessageA(box, IsCombo(box) ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
        return selected < 0 ? "" : Lines(id)[static_cast<size_t>(selected)];
    }
    // Selects the line with this text as the user does; false when there is none.
    bool Select(int id, const std::string& text) const {
        const std::vector<std::string> lines = Lines(id);
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == text) return desk::SelectLine(Item(id), static_cast<int>(i));
        return false;
    }
    bool Click(int id) const { return desk::Click(Item(id)); }
    // A double click on the line with this text.
    bool DoubleClick(int id, const std::string& text) const {
        const std::vector<std::string> lines = Lines(id);
        for (size_t i = 0; i < lines.size(); ++i) {
            RECT r{};
            if (lines[i] == text &&
                SendMessageA(Item(id), LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)) != LB_ERR)
                return desk::DoubleClickAt(Item(id),
                                           {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        }
        return false;
    }
    // Selects the line and clicks the arrow button.
    bool Move(int list, const std::string& text, int arrow) const {
        return Select(list, text) && Click(arrow);
    }
    bool Picture(const char* name) const { return platform::SaveWindowPng(dialog_, name); }

  private:
    static bool IsCombo(HWND box) {
        char name[32] = {};
        GetClassNameA(box, name, sizeof name);
        return std::string(name) == "ComboBox";
    }
    HWND dialog_;
};

using Lines = std::vector<std::string>;

// One record of a property list, as "GROUP/NAME=value".
std::vector<std::string> Records(CWizardPropertyList* list, const char* onlyGroup = nullptr) {
    std::vector<std::string> out;
    CWizardProperty* property = nullptr;
    char *group = nullptr, *name = nullptr, *type = nullptr, *text = nullptr;
    int value = 0;
    for (int code = FW_GetFirstProperty(list, &property, &group, &name, &type, &value, &text);
         code == FW_DELIVERED;
         code = FW_GetNextProperty(list, &property, &group, &name, &type, &value, &text)) {
        if (onlyGroup && std::string(group) != onlyGroup) continue;
        out.push_back(std::string(group) + "/" + name + "=" +
                      (*type == 'S' ? std::string(text) : std::to_string(value)));
    }
    return out;
}

// The value of one record, "" when the list has none of that name.
std::string Record(CWizardPropertyList* list, const char* group, const char* name) {
    const std::string prefix = std::string(group) + "/" + name + "=";
    for (const std::string& r : Records(list))
        if (r.rfind(prefix, 0) == 0) return r.substr(prefix.size());
    return "";
}

struct WalkedEntity {
    CWizardEntity* entity;
    CWizardPropertyList* records;
};

std::vector<WalkedEntity> Entities() {
    std::vector<WalkedEntity> out;
    CWizardEntity* entity = nullptr;
    CWizardPropertyList* records = nullptr;
    for (int code = FW_GetFirstEntity(&entity, &records); code == FW_DELIVERED;
         code = FW_GetNextEntity(&entity, &records))
        out.push_back({entity, records});
    return out;
}

// "DISPLAY_NAME REQUIRED" (the modeller's display name) of each chosen attribute of the instance,
// in walk order.
Lines Attributes(CWizardEntity* entity) {
    Lines out;
    CWizardAttribute* attribute = nullptr;
    CWizardPropertyList* records = nullptr;
    for (int code = FW_GetFirstAttribute(entity, &attribute, &records); code == FW_DELIVERED;
         code = FW_GetNextAttribute(entity, &attribute, &records))
        out.push_back(Record(records, "FORM_ATTRIB_INFO", "DISPLAY_NAME") + " " +
                      Record(records, "FORM_ATTRIB_INFO", "REQUIRED"));
    return out;
}

class WizardDialogTest : public ModellerTest {
  protected:
    void SetUp() override {
        ModellerTest::SetUp();
        folder_ = ::testing::TempDir() + "modelwalk_dialog_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder_);
        platform::SetWindowsDirectory(folder_);
        OpenModeller();
    }
    void TearDown() override {
        desk::SetDialogHandler(nullptr);
        ModellerTest::TearDown();
        std::filesystem::remove_all(folder_);
    }
    // Runs FW_Start with the person at the desk driving the wizard.
    int Run(const std::function<void(const Screen&)>& drive, int flag = FW_CLIENT_VERSION4) {
        bool driven = false;
        desk::SetDialogHandler([&](const desk::DialogEvent& e) {
            if (e.templateId != IDD_FORM_WIZARD) return;
            driven = true;
            EXPECT_EQ(e.caption, "Kadmo Form Wizard");
            drive(Screen(e.hwnd));
        });
        const int result = FW_Start(nullptr, flag);
        EXPECT_TRUE(driven);
        return result;
    }
    std::string Profile() const {
        std::ifstream in(folder_ + "/kadmo.ini");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string folder_;
};

TEST_F(WizardDialogTest, FiveStepsThenTheResultWalks) {
    const int result = Run([](const Screen& s) {
        // Select Entities: the named diagrams, the first one loaded, names physical.
        EXPECT_EQ(s.Title(), "Select Entities");
        EXPECT_EQ(s.Text(IDC_WIZ_DESCRIPTION),
                  "1. Select a Kadmo diagram.\n\n2. Select one or more entities to appear on "
                  "your form.");
        EXPECT_EQ(s.Lines(IDC_WIZ_DIAGRAMS), (Lines{"Sales", "Stock"}));
        EXPECT_EQ(s.Selection(IDC_WIZ_DIAGRAMS), "Sales");
        EXPECT_EQ(s.Lines(IDC_WIZ_AVAILABLE),
                  (Lines{"CUSTOMER", "ORDER_LINE", "ORDERS", "PRODUCT"}));
        EXPECT_EQ(s.Text(IDC_WIZ_LEFT_LABEL), "Available Entities:");
        EXPECT_EQ(s.Text(IDC_WIZ_RIGHT_LABEL), "Selected Entities:");
        EXPECT_TRUE(s.Checked(IDC_WIZ_PHYSICAL));
        EXPECT_FALSE(s.Visible(IDC_WIZ_TOP_LIST));
        EXPECT_FALSE(s.Visible(IDC_WIZ_ADD_ALL));
        EXPECT_FALSE(s.Enabled(IDC_WIZ_NEXT)); // nothing chosen yet
        EXPECT_FALSE(s.Enabled(IDC_WIZ_BACK));
        EXPECT_FALSE(s.Enabled(IDOK));
        EXPECT_FALSE(s.Enabled(IDC_WIZ_ADD));
        ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "CUSTOMER", IDC_WIZ_ADD));
        ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "ORDERS", IDC_WIZ_ADD));
        ASSERT_TRUE(s.DoubleClick(IDC_WIZ_AVAILABLE, "ORDER_LINE"));
        // An entity stays available and may be added again, with a suffix.
        ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "ORDERS", IDC_WIZ_ADD));
        EXPECT_EQ(s.Lines(IDC_WIZ_SELECTED),
                  (Lines{"CUSTOMER", "ORDERS", "ORDER_LINE", "ORDERS-1"}));
        EXPECT_EQ(s.Lines(IDC_WIZ_AVAILABLE).size(), 4u);
        ASSERT_TRUE(s.Move(IDC_WIZ_SELECTED, "ORDERS-1", IDC_WIZ_REMOVE));
        EXPECT_EQ(s.Lines(IDC_WIZ_SELECTED), (Lines{"CUSTOMER", "ORDERS", "ORDER_LINE"}));
        EXPECT_TRUE(s.Enabled(IDC_WIZ_NEXT));
        EXPECT_TRUE(s.Picture("wizard_select_entities.png"));

        // Declare Relationships: the parents among the chosen entities.
        ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
        EXPECT_EQ(s.Title(), "Declare Relationships");
        EXPECT_EQ(s.Text(IDC_WIZ_TOP_LABEL), "Parent Entities:");
        EXPECT_EQ(s.Lines(IDC_WIZ_TOP_LIST), (Lines{"CUSTOMER", "ORDERS"}));
        EXPECT_EQ(s.Selection(IDC_WIZ_TOP_LIST), "CUSTOMER");
        EXPECT_EQ(s.Lines(IDC_WIZ_AVAILABLE), (Lines{"ORDERS"}));
        EXPECT_FALSE(s.Visible(IDC_WIZ_DIAGRAMS));
        EXPECT_FALSE(s.Enabled(IDC_WIZ_PHYSICAL));
        EXPECT_TRUE(s.Enabled(IDC_WIZ_BACK));
        ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "ORDERS", IDC_WIZ_ADD));
        EXPECT_EQ(s.Lines(IDC_WIZ_SELECTED), (Lines{"ORDERS"}));
        EXPECT_TRUE(s.Lines(IDC_WIZ_AVAILABLE).empty());
        ASSERT_TRUE(s.Select(IDC_WIZ_TOP_LIST, "ORDERS"));
        EXPECT_EQ(s.Lines(IDC_WIZ_AVAILABLE), (Lines{"ORDER_LINE"}));
        ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "ORDER_LINE", IDC_WIZ_ADD));

        // Select Relationship: only the pair with two candidates; Next waits for a choice.
        ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
        EXPECT_EQ(s.Title(), "Select Relationship");
        EXPECT_EQ(s.Text(IDC_WIZ_TOP_LABEL), "Parent/Child Entity Pairs:");
        EXPECT_EQ(s.Text(IDC_WIZ_LEFT_LABEL), "Selected Relationship:");
        EXPECT_EQ(s.Lines(IDC_WIZ_TOP_LIST), (Lines{"CUSTOMER, ORDERS, <no relationship>"}));
        EXPECT_EQ(s.Lines(IDC_WIZ_RELATIONSHIPS), (Lines{"pays for", "places"}));
        EXPECT_EQ(s.Selection(IDC_WIZ_RELATIONSHIPS), "");
        // A pair without a relationship opens the relationship box's list.
        EXPECT_EQ(GetFocus(), s.Item(IDC_WIZ_RELATIONSHIPS));
        EXPECT_TRUE(SendMessageA(s.Item(IDC_WIZ_RELATIONSHIPS), CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_FALSE(s.Enabled(IDC_WIZ_NEXT));
        EXPECT_FALSE(s.Visible(IDC_WIZ_AVAILABLE));
        ASSERT_TRUE(s.Select(IDC_WIZ_RELATIONSHIPS, "places"));
        EXPECT_EQ(s.Lines(IDC_WIZ_TOP_LIST), (Lines{"CUSTOMER, ORDERS, places"}));
        EXPECT_EQ(s.Selection(IDC_WIZ_TOP_LIST), "CUSTOMER, ORDERS, places");
        EXPECT_TRUE(s.Enabled(IDC_WIZ_NEXT));

        // Select Attributes: OK is available from here on.
        ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
        EXPECT_EQ(s.Title(), "Select Attributes");
        EXPECT_TRUE(s.Enabled(IDOK));
        EXPECT_EQ(s.Lines(IDC_WIZ_TOP_LIST), (Lines{"CUSTOMER", "ORDER_LINE", "ORDERS"}));
        EXPECT_EQ(s.Lines(IDC_WIZ_AVAILABLE), (Lines{"CUST_ID", "CUST_NAME", "REGION"}));
        EXPECT_TRUE(s.Enabled(IDC_WIZ_ADD_ALL));
        EXPECT_FALSE(s.Enabled(IDC_WIZ_REMOVE_ALL));
        ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "CUST_NAME", IDC_WIZ_ADD));
        ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "CUST_ID", IDC_WIZ_ADD));
        ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "REGION", IDC_WIZ_ADD));
        ASSERT_TRUE(s.Move(IDC_WIZ_SELECTED, "CUST_ID", IDC_WIZ_REMOVE));
        EXPECT_EQ(s.Lines(IDC_WIZ_SELECTED), (Lines{"CUST_NAME", "REGION"}));
        // Two attributes of one display name show as one.
        ASSERT_TRUE(s.Select(IDC_WIZ_TOP_LIST, "ORDERS"));
        EXPECT_EQ(s.Lines(IDC_WIZ_AVAILABLE),
                  (Lines{"ORDER_NO", "ORDER_DATE", "BUYER_ID", "STATUS"}));
        ASSERT_TRUE(s.Click(IDC_WIZ_ADD_ALL));
        EXPECT_EQ(s.Lines(IDC_WIZ_SELECTED),
                  (Lines{"ORDER_NO", "ORDER_DATE", "BUYER_ID", "STATUS"}));
        EXPECT_FALSE(s.Enabled(IDC_WIZ_ADD_ALL));
        EXPECT_TRUE(s.Enabled(IDC_WIZ_REMOVE_ALL));
        // Back at the first instance, its choice was kept.
        ASSERT_TRUE(s.Select(IDC_WIZ_TOP_LIST, "CUSTOMER"));
        EXPECT_EQ(s.Lines(IDC_WIZ_SELECTED), (Lines{"CUST_NAME", "REGION"}));
        EXPECT_EQ(s.Lines(IDC_WIZ_AVAILABLE), (Lines{"CUST_ID"}));
        ASSERT_TRUE(s.Select(IDC_WIZ_AVAILABLE, "CUST_ID"));
        EXPECT_TRUE(s.Picture("wizard_select_attributes.png"));

        // Configure Entities: the styles of a version-4 client.
        ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
        EXPECT_EQ(s.Title(), "Configure Entities");
        EXPECT_EQ(s.Text(IDC_WIZ_LEFT_LABEL), "Entity Display Style:");
        EXPECT_FALSE(s.Enabled(IDC_WIZ_NEXT));
        EXPECT_EQ(s.Lines(IDC_WIZ_STYLES), (Lines{"Free-form", "DBGrid"}));
        EXPECT_EQ(s.Selection(IDC_WIZ_STYLES), "Free-form");
        EXPECT_TRUE(s.Checked(IDC_WIZ_VISIBLE));
        ASSERT_TRUE(s.Select(IDC_WIZ_TOP_LIST, "ORDERS"));
        ASSERT_TRUE(s.Select(IDC_WIZ_STYLES, "DBGrid"));
        ASSERT_TRUE(s.Click(IDC_WIZ_VISIBLE));
        ASSERT_TRUE(s.Select(IDC_WIZ_TOP_LIST, "CUSTOMER"));
        EXPECT_EQ(s.Selection(IDC_WIZ_STYLES), "Free-form");
        ASSERT_TRUE(s.Select(IDC_WIZ_TOP_LIST, "ORDERS"));
        EXPECT_EQ(s.Selection(IDC_WIZ_STYLES), "DBGrid");
        EXPECT_FALSE(s.Checked(IDC_WIZ_VISIBLE));
        ASSERT_TRUE(s.Click(IDOK));
    });
    ASSERT_EQ(result, FW_RESULT_OK);
    EXPECT_TRUE(desk::MessageBoxes().empty());
    EXPECT_NE(Profile().find("Physical=1"), std::string::npos) << Profile();

    // The instances in the order they were added; the removed one freed its identifier's place.
    const std::vector<WalkedEntity> entities = Entities();
    ASSERT_EQ(entities.size(), 3u);
    EXPECT_EQ(
        Records(entities[1].records, "ENT_PROP"),
        (Lines{"ENT_PROP/ID=2", "ENT_PROP/UNIQUE_NAME=ORDERS", "ENT_PROP/UNIQUE_PHYS_NAME=ORDERS",
               "ENT_PROP/LOGICAL_NAME=Order", "ENT_PROP/PHYSICAL_NAME=ORDERS", "ENT_PROP/VISIBLE=0",
               "ENT_PROP/DISPLAY_STYLE=GRID"}));
    EXPECT_EQ(Record(entities[0].records, "ENT_PROP", "DISPLAY_STYLE"), "FREEFORM");
    EXPECT_EQ(Record(entities[0].records, "ENT_PROP", "VISIBLE"), "1");
    EXPECT_EQ(Record(entities[2].records, "ENT_PROP", "ID"), "3");
    // Chosen attributes in order, then the keys and the link's migrating attributes, required.
    EXPECT_EQ(Attributes(entities[0].entity),
              (Lines{"Customer Name 0", "Region 0", "Customer Id 1"}));
    // The modeller's records come first: the region's list of valid values in its order.
    CWizardAttribute* region = nullptr;
    CWizardPropertyList* regionRecords = nullptr;
    ASSERT_EQ(FW_GetFirstAttribute(entities[0].entity, &region, &regionRecords), FW_DELIVERED);
    ASSERT_EQ(FW_GetNextAttribute(entities[0].entity, &region, &regionRecords), FW_DELIVERED);
    EXPECT_EQ(Records(regionRecords, "COL_VLD_VALUE"),
              (Lines{"COL_VLD_VALUE/North=N", "COL_VLD_VALUE/South=S"}));
    EXPECT_EQ(Attributes(entities[1].entity),
              (Lines{"Order No 1", "Order Date 0", "Buyer Id 0", "Status 0"}));
    EXPECT_EQ(Attributes(entities[2].entity), (Lines{"Line Order No 1", "Line No 1"}));

    // The links, with the chosen and the only relationship.
    CWizardLink* link = nullptr;
    CWizardPropertyList* records = nullptr;
    ASSERT_EQ(FW_GetFirstLink(&link, &records), FW_DELIVERED);
    EXPECT_EQ(Records(records), (Lines{"LINK/VERB_PHRASE=places", "LINK/PARENT_ENTITY=1",
                                       "LINK/CHILD_ENTITY=2", "LINK/RELATION_ID=501"}));
    int cursor = -1, attributeId = 0;
    ASSERT_EQ(FW_GetFirstLinkAttrib(link, &cursor, &attributeId), FW_DELIVERED);
    EXPECT_EQ(attributeId, 2011);
    ASSERT_EQ(FW_GetNextLink(&link, &records), FW_DELIVERED);
    EXPECT_EQ(Record(records, "LINK", "VERB_PHRASE"), "contains");
    EXPECT_EQ(Record(records, "LINK", "CHILD_ENTITY"), "3");
    EXPECT_EQ(FW_GetNextLink(&link, &records), FW_NONE);
}

TEST_F(WizardDialogTest, UnrelatedEntitiesSkipToTheAttributesAndFinishThere) {
    const int result = Run([](const Screen& s) {
        ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "CUSTOMER", IDC_WIZ_ADD));
        ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "PRODUCT", IDC_WIZ_ADD));
        // Enter before the attribute step does not finish: OK is not available yet.
        SetFocus(s.Item(IDC_WIZ_SELECTED));
        desk::PressKey(VK_RETURN);
        EXPECT_EQ(s.Title(), "Select Entities");
        EXPECT_TRUE(IsWindowVisible(s.Item(IDOK)));
        ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
        EXPECT_EQ(s.Title(), "Select Attributes");
        ASSERT_TRUE(s.Click(IDC_WIZ_BACK));
        EXPECT_EQ(s.Title(), "Select Entities");
        EXPECT_EQ(s.Lines(IDC_WIZ_SELECTED), (Lines{"CUSTOMER", "PRODUCT"}));
        EXPECT_TRUE(desk::MessageBoxes().empty()); // the same diagram: no question
        ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
        EXPECT_EQ(s.Title(), "Select Attributes");
        ASSERT_TRUE(s.Click(IDOK));
    });
    ASSERT_EQ(result, FW_RESULT_OK);
    // Without a visit to the configuration step every instance keeps the defaults.
    for (const WalkedEntity& e : Entities()) {
        EXPECT_EQ(Record(e.records, "ENT_PROP", "DISPLAY_STYLE"), "FREEFORM");
        EXPECT_EQ(Record(e.records, "ENT_PROP", "VISIBLE"), "1");
    }
    EXPECT_EQ(Entities().size(), 2u);
    CWizardLink* link = nullptr;
    CWizardPropertyList* records = nullptr;
    EXPECT_EQ(FW_GetFirstLink(&link, &records), FW_NONE);
}

TEST_F(WizardDialogTest, PairsWithOneRelationshipSkipTheRelationshipStepBothWays) {
    const int result = Run([](const Screen& s) {
        ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "ORDERS", IDC_WIZ_ADD));
        ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "ORDER_LINE", IDC_WIZ_ADD));
        ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
        EXPECT_EQ(s.Title(), "Declare Relationships");
        ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "ORDER_LINE", IDC_WIZ_ADD));
        // Removing the child puts it back; adding it again declares the pair once more.
        ASSERT_TRUE(s.DoubleClick(IDC_WIZ_SELECTED, "ORDER_LINE"));
        EXPECT_EQ(s.Lines(IDC_WIZ_AVAILABLE), (Lines{"ORDER_LINE"}));
        EXPECT_TRUE(s.Lines(IDC_WIZ_SELECTED).empty());
        ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "ORDER_LINE", IDC_WIZ_ADD));
        ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
        EXPECT_EQ(s.Title(), "Select Attributes");
        ASSERT_TRUE(s.Click(IDC_WIZ_BACK));
        EXPECT_EQ(s.Title(), "Declare Relationships");
        EXPECT_EQ(s.Lines(IDC_WIZ_SELECTED), (Lines{"ORDER_LINE"}));
        // Changes were made: Cancel asks, and No keeps the wizard open.
        desk::QueueAnswers({IDNO});
        ASSERT_TRUE(s.Click(IDCANCEL));
        ASSERT_EQ(desk::MessageBoxes().size(), 1u);
        EXPECT_EQ(desk::MessageBoxes()[0].text,
                  "Changes have been made, are you sure you want to discard them?");
        EXPECT_EQ(s.Title(), "Declare Relationships");
        desk::QueueAnswers({IDYES});
        ASSERT_TRUE(s.Click(IDCANCEL));
    });
    EXPECT_EQ(result, FW_RESULT_CANCELLED);
    EXPECT_EQ(desk::MessageBoxes().size(), 2u);
    // A cancelled run builds no records.
    const std::vector<WalkedEntity> entities = Entities();
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_TRUE(Records(entities[0].records).empty());
    CWizardLink* link = nullptr;
    CWizardPropertyList* records = nullptr;
    EXPECT_EQ(FW_GetFirstLink(&link, &records), FW_NONE);
}

TEST_F(WizardDialogTest, AnotherDiagramDiscardsTheChoiceOnlyWhenTheUserAgrees) {
    const int result = Run([](const Screen& s) {
        ASSERT_TRUE(s.Select(IDC_WIZ_DIAGRAMS, "Stock"));
        EXPECT_EQ(s.Lines(IDC_WIZ_AVAILABLE), (Lines{"ITEM"}));
        ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "ITEM", IDC_WIZ_ADD));
        ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
        EXPECT_EQ(s.Title(), "Select Attributes");
        // Back at the first step the first diagram is chosen again: the question comes, and No
        // keeps the second diagram with its choice.
        desk::QueueAnswers({IDNO});
        ASSERT_TRUE(s.Click(IDC_WIZ_BACK));
        ASSERT_EQ(desk::MessageBoxes().size(), 1u);
        const desk::MessageBoxEvent& box = desk::MessageBoxes()[0];
        EXPECT_EQ(box.text, "Choosing a new Kadmo diagram will discard your changes, do you want "
                            "to continue?");
        EXPECT_EQ(box.caption, "Kadmo Form Wizard");
        EXPECT_EQ(box.type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        EXPECT_EQ(desk::BeepCount(), 1);
        EXPECT_EQ(s.Selection(IDC_WIZ_DIAGRAMS), "Stock");
        EXPECT_EQ(s.Lines(IDC_WIZ_AVAILABLE), (Lines{"ITEM"}));
        EXPECT_EQ(s.Lines(IDC_WIZ_SELECTED), (Lines{"ITEM"}));
        // Choosing the first diagram and agreeing discards the choice.
        desk::QueueAnswers({IDYES});
        ASSERT_TRUE(s.Select(IDC_WIZ_DIAGRAMS, "Sales"));
        EXPECT_EQ(desk::MessageBoxes().size(), 2u);
        EXPECT_EQ(s.Lines(IDC_WIZ_AVAILABLE).size(), 4u);
        EXPECT_TRUE(s.Lines(IDC_WIZ_SELECTED).empty());
        EXPECT_FALSE(s.Enabled(IDC_WIZ_NEXT));
        // Nothing is left to discard: Cancel does not ask.
        ASSERT_TRUE(s.Click(IDCANCEL));
    });
    EXPECT_EQ(result, FW_RESULT_CANCELLED);
    EXPECT_EQ(desk::MessageBoxes().size(), 2u);
    EXPECT_TRUE(Entities().empty());
}

TEST_F(WizardDialogTest, ShowPhysicalNamesIsKeptInTheProfile) {
    // Without the key the box starts checked; unchecking it without changes asks nothing.
    EXPECT_EQ(Run([](const Screen& s) {
                  EXPECT_TRUE(s.Checked(IDC_WIZ_PHYSICAL));
                  ASSERT_TRUE(s.Click(IDC_WIZ_PHYSICAL));
                  EXPECT_EQ(s.Lines(IDC_WIZ_AVAILABLE),
                            (Lines{"Customer", "Order", "Order Line", "Product"}));
                  ASSERT_TRUE(s.Click(IDCANCEL));
              }),
              FW_RESULT_CANCELLED);
    EXPECT_TRUE(desk::MessageBoxes().empty());
    EXPECT_NE(Profile().find("Physical=0"), std::string::npos) << Profile();
    FW_Done();

    // The next run starts unchecked; with changes made the box asks first.
    EXPECT_EQ(Run([](const Screen& s) {
                  EXPECT_FALSE(s.Checked(IDC_WIZ_PHYSICAL));
                  ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "Order", IDC_WIZ_ADD));
                  desk::QueueAnswers({IDNO});
                  ASSERT_TRUE(s.Click(IDC_WIZ_PHYSICAL));
                  EXPECT_FALSE(s.Checked(IDC_WIZ_PHYSICAL)); // set back
                  EXPECT_EQ(s.Lines(IDC_WIZ_SELECTED), (Lines{"Order"}));
                  desk::QueueAnswers({IDYES});
                  ASSERT_TRUE(s.Click(IDC_WIZ_PHYSICAL));
                  EXPECT_TRUE(s.Checked(IDC_WIZ_PHYSICAL));
                  EXPECT_TRUE(s.Lines(IDC_WIZ_SELECTED).empty());
                  EXPECT_EQ(s.Lines(IDC_WIZ_AVAILABLE)[0], "CUSTOMER");
                  // With physical names the suffix goes on the physical name.
                  ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "ORDERS", IDC_WIZ_ADD));
                  ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "ORDERS", IDC_WIZ_ADD));
                  EXPECT_EQ(s.Lines(IDC_WIZ_SELECTED), (Lines{"ORDERS", "ORDERS-1"}));
                  ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
                  ASSERT_TRUE(s.Click(IDOK));
              }),
              FW_RESULT_OK);
    ASSERT_EQ(desk::MessageBoxes().size(), 2u);
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "This operation will discard all your changes, do you want to continue?");
    EXPECT_NE(Profile().find("Physical=1"), std::string::npos) << Profile();
    const std::vector<WalkedEntity> entities = Entities();
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(Record(entities[1].records, "ENT_PROP", "UNIQUE_PHYS_NAME"), "ORDERS-1");
    EXPECT_EQ(Record(entities[1].records, "ENT_PROP", "LOGICAL_NAME"), "Order");
}

TEST_F(WizardDialogTest, VersionThreeClientsOfferTheirGridAndEscapeCancels) {
    const int result = Run(
        [](const Screen& s) {
            ASSERT_TRUE(s.Move(IDC_WIZ_AVAILABLE, "PRODUCT", IDC_WIZ_ADD));
            ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
            ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
            EXPECT_EQ(s.Title(), "Configure Entities");
            EXPECT_EQ(s.Lines(IDC_WIZ_STYLES), (Lines{"Free-form", "FarPoint Grid/VBX"}));
            desk::QueueAnswers({IDYES});
            desk::PressKey(VK_ESCAPE);
        },
        FW_CLIENT_VERSION3);
    EXPECT_EQ(result, FW_RESULT_CANCELLED);
    EXPECT_EQ(desk::MessageBoxes().size(), 1u);
}

} // namespace
} // namespace modelwalk_test
