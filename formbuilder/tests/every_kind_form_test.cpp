// A form holding one attribute of every kind built so far, read from a form wizard result over
// samples/kadmo/kadmo_forms.json: Product with a text box, a multi-line text, a check box, a combo
// box, a list box, a picture, a gauge and an image, and its Price Break shown as a data-bound
// grid. Written in file mode and compared byte for byte with its golden (which the form-text
// reader accepts), and built in client mode against the recording client, whose calls are
// compared with theirs.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/entity_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/formbuilder.h"
#include "formbuilder/grid_visualizer.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/model_support.h"
#include "formbuilder/tests/form_text_reader.h"
#include "formbuilder/tests/recording_client.h"
#include "formbuilder/tests/wizard_fixture.h"
#include "formbuilder/visualizer.h"
#include "platform/win/tempfile.h"
#include "platform/win/winuser.h"

namespace formbuilder_test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Compares with the golden, written anew under FORMBUILDER_WRITE_GOLDEN=1 (review the difference
// before committing it).
void ExpectGolden(const std::string& written, const char* name) {
    const fs::path golden = fs::path(SUITE_TEST_DATA) / name;
    if (std::getenv("FORMBUILDER_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << written;
    const std::string expected = ReadFile(golden);
    ASSERT_FALSE(expected.empty()) << golden;
    EXPECT_EQ(written, expected) << golden;
}

class EveryKindFormTest : public WizardResultTest {
  protected:
    void SetUp() override {
        WizardResultTest::SetUp();
        dir_ = fs::temp_directory_path() / ("everykind" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        platform::SetTempDirectory(dir_.string() + "/");
    }
    void TearDown() override {
        platform::SetTempDirectory("");
        fs::remove_all(dir_);
        WizardResultTest::TearDown();
    }

    // Product with one attribute of every kind, and Price Break, its child, as a grid.
    void ChooseProducts() {
        CWizardEntity* product = Add(205);
        CWizardEntity* prices = Add(206);
        prices->m_pStyle = static_cast<CWizardDisplayStyle*>(result_->DisplayStyles()[1]);
        Choose(product, {"PROD_NO", "PROD_NAME", "DESCRIPTION", "DISCONTINUED", "CATEGORY",
                         "PACKAGING", "PHOTO", "STOCK_LEVEL", "THUMBNAIL"});
        Choose(prices, {"MIN_QTY", "UNIT_PRICE"});
        result_->LoadRelationships();
        Link(product, prices);
        result_->Build();
    }

    // Reads the model and generates its entities as the form does, then writes the form.
    int Generate(CFormDesc& form, RecordingClient& client, int toFile, int inClient) {
        EXPECT_EQ(form.Init(nullptr, nullptr, nullptr, &client, 4), 0);
        EXPECT_EQ(form.ReadRelations(), 0u);
        EXPECT_EQ(form.ReadEntities(), 0u);
        EXPECT_EQ(form.BuildParentChildLists(), 0u);
        form.SetFormName("frmProducts");
        form.SetFormCaptionString("Products");
        form.SetDefaultDatabaseString("products.mdb");
        EXPECT_NE(form.CreateTimer(), nullptr);
        std::vector<CEntityDesc*> entities;
        for (POSITION pos = form.GetEntityMap()->GetHeadPosition(); pos;)
            entities.push_back(static_cast<CEntityDesc*>(
                static_cast<ENTITYRECORD*>(form.GetEntityMap()->GetNext(pos))->entity));
        for (CEntityDesc* entity : entities) {
            std::string name = entity->GetEntityName();
            CFormDesc::ValidateString(name.data());
            entity->SetEntityName(name.c_str());
            EXPECT_EQ(entity->CreateDataControl(), 0u) << name;
            EXPECT_EQ(entity->HandleGridChoice(), 0u) << name;
            EXPECT_EQ(entity->GenerateAttributes(), 0u) << name;
        }
        for (CEntityDesc* entity : entities) {
            entity->CalcRow();
            if (CGridVisualizer* grid = entity->GetGridVisualizer()) grid->RepopulateNode();
            int index = 0;
            for (POSITION pos = entity->GetAttribList()->GetHeadPosition(); pos;) {
                auto* attribute = static_cast<CAttribDesc*>(entity->GetAttribList()->GetNext(pos));
                CVisualizer* visualizer = attribute->GetVisualizer();
                if (!visualizer || !visualizer->GetCtrlGroup()) continue;
                CPtrList* items = visualizer->GetCtrlGroup()->GetItemList();
                for (POSITION item = items->GetHeadPosition(); item;) {
                    auto* layout = static_cast<CPosListItem*>(items->GetNext(item));
                    if (layout->GetKind() == POSITEM_CONTROL)
                        static_cast<CCtrlPosItem*>(layout)->GetCtrl()->AddControlRef(&index);
                }
            }
        }
        EXPECT_EQ(entities.size(), 2u);
        EXPECT_EQ(entities[1]->GetRowNum(), 1);
        EXPECT_TRUE(desk::MessageBoxes().empty());
        return form.GenerateForm(toFile, inClient);
    }

    fs::path dir_;
};

TEST_F(EveryKindFormTest, FileModeWritesTheGoldenForm) {
    ChooseProducts();
    RecordingClient client(4, nullptr, 0);
    client.SetVisualizerFactory(&AllocateVB4Visualizer);
    CFormDesc form;
    const fs::path file = dir_ / "products.frm";
    form.SetFilespec(file.string().c_str());
    ASSERT_EQ(Generate(form, client, 1, 0), 0);
    const std::string written = ReadFile(file);
    FormTextSummary summary;
    std::string error;
    ASSERT_TRUE(ReadFormText(written, &summary, &error)) << error;
    EXPECT_EQ(summary.formName, "frmProducts");
    for (const char* control :
         {"Timer kdmTimer", "Data dsPRODUCT", "TextBox tbxE1PROD_NO", "TextBox tbxE1PROD_NAME",
          "TextBox tbxE1DESCRIPTION", "CheckBox chkE1DISCONTINUED", "ComboBox cbxE1CATEGORY",
          "ListBox lbxE1PACKAGING", "PictureBox picE1PHOTO", "GaugeLib.Gauge gauE1STOCK_LEVEL",
          "Image imgE1THUMBNAIL", "CommandButton cmdPRODUCTNew", "Data dsPRICE_BREAK",
          "MSDBGrid.DBGrid grdPRICE_BREAK"})
        EXPECT_NE(std::find(summary.controls.begin(), summary.controls.end(), control),
                  summary.controls.end())
            << control;
    ExpectGolden(written, "every_kind_form.frm");
}

TEST_F(EveryKindFormTest, ClientModeBuildsTheSameFormInTheClient) {
    ChooseProducts();
    RecordingClient client(4, nullptr, 1);
    client.SetVisualizerFactory(&AllocateVB4Visualizer);
    // The client's new form: a window captioned as the form, so that its grids are bound.
    const HWND window = CreateWindowExA(0, "Static", "Products", WS_POPUP, 0, 0, 100, 100, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    client.window = window;
    CFormDesc form;
    ASSERT_EQ(Generate(form, client, 0, 1), 0);
    DestroyWindow(window);
    std::ostringstream calls;
    for (const std::string& call : client.calls)
        calls << call << "\n";
    ExpectGolden(calls.str(), "every_kind_client.txt");
    // The grid is recorded for binding while it is made, and the grids are bound last.
    EXPECT_EQ(client.calls.front(), "AddGridBindingInfo grdPRICE_BREAK");
    EXPECT_EQ(client.calls.back(), "BindGrids");
    EXPECT_NE(client.insertedCode.find("Sub cbxE1CATEGORY_KeyPress(KeyAscii As Integer)"),
              std::string::npos);
}

} // namespace
} // namespace formbuilder_test
