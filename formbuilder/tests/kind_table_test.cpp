// The control kinds for both client versions: for each kind a form of one entity with one
// attribute of that kind (its prompt, its valid-value list where the kind reads one) is written in
// file mode and compared byte for byte with its golden form (tests/data/kinds/), which the
// form-text reader also accepts; the golden holds the kind's control block and its event code.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formbuilder/tests/form_text_reader.h"
#include "formbuilder/tests/kind_fixture.h"
#include "platform/win/tempfile.h"

namespace formbuilder_test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct KindRow {
    const char* golden;
    int style; // the attribute's edit style; 3 for an entity shown as a grid
    WORD version;
    const char* control; // the control the row is about, "" when none is made
    const char* className;
};

const KindRow kRows[] = {
    {"text_box_vb3", 4, 3, "tbxE1PROD_NAME", "TextBox"},
    {"text_box_vb4", 4, 4, "tbxE1PROD_NAME", "TextBox"},
    {"multi_line_text_vb3", 6, 3, "tbxE1PROD_NAME", "TextBox"},
    {"multi_line_text_vb4", 6, 4, "tbxE1PROD_NAME", "TextBox"},
    {"check_box_vb3", 0, 3, "chkE1PROD_NAME", "SSCheck"},
    {"check_box_vb4", 0, 4, "chkE1PROD_NAME", "CheckBox"},
    {"combo_box_vb3", 2, 3, "cbxE1PROD_NAME", "ComboBox"},
    {"combo_box_vb4", 2, 4, "cbxE1PROD_NAME", "ComboBox"},
    {"list_box_vb3", 7, 3, "lbxE1PROD_NAME", "ListBox"},
    {"list_box_vb4", 7, 4, "lbxE1PROD_NAME", "ListBox"},
    {"picture_vb3", 8, 3, "picE1PROD_NAME", "PictureBox"},
    {"picture_vb4", 8, 4, "picE1PROD_NAME", "PictureBox"},
    {"gauge_vb3", 9, 3, "gauE1PROD_NAME", "Gauge"},
    {"gauge_vb4", 9, 4, "gauE1PROD_NAME", "GaugeLib.Gauge"},
    {"image_vb3", 10, 3, "imgE1PROD_NAME", "Image"},
    {"image_vb4", 10, 4, "imgE1PROD_NAME", "Image"},
    {"data_grid_vb4", 3, 4, "grdPRODUCT", "MSDBGrid.DBGrid"},
    {"spreadsheet_grid_vb3", 3, 3, "grdPRODUCT", "SpreadSheet"},
    {"masked_edit_vb3", 5, 3, "mebE1PROD_NAME", "MaskEdBox"},
    {"masked_edit_vb4", 5, 4, "mebE1PROD_NAME", "MSMask.MaskEdBox"},
    {"option_group_vb3", 1, 3, "opgE1PROD_NAME", "Frame"},
    {"option_group_vb4", 1, 4, "opgE1PROD_NAME", "Frame"},
};

class KindTableTest : public ::testing::TestWithParam<KindRow> {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kindtable" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

// One attribute of the row's kind, with what the kinds read: prompt and access key, required
// setting, a valid-value list, and a property or two of its edit style.
void Describe(KindForm& kinds, CEntityDesc* product, const KindRow& row) {
    const int style = row.style == 3 ? 4 : row.style;
    CAttribDesc* name = kinds.AddAttribute(product, "PROD_NAME", style, "char(20)");
    KindForm::GroupText(name, kColProp, "CD_PLB", "Name & size");
    KindForm::GroupText(name, kColProp, "CD_ACC", "s");
    KindForm::GroupText(name, kColProp, "CD_PHD", "Product \"name\"");
    name->AddProperty(Long(1), "REQUIRED");
    kinds.AddList("Product Sizes", {{"Small", "S"}, {"Medium \"M\"", "M"}, {"Large", "L"}});
    name->AddProperty(Text("Product Sizes"), "EST_VLDLIST");
    switch (row.style) {
    case 1:
        KindForm::GroupNumber(name, kEditStyle, "ESRACC", 2);
        KindForm::GroupNumber(name, kEditStyle, "ESR3D", 1);
        break;
    case 5:
        KindForm::GroupText(name, kEditStyle, "ESMMSK", "(###) ###-####");
        KindForm::GroupNumber(name, kEditStyle, "ESMLIM", 14);
        KindForm::GroupNumber(name, kEditStyle, "ESMPCH", '_');
        KindForm::GroupNumber(name, kEditStyle, "ESMSPN", 1);
        KindForm::GroupNumber(name, kEditStyle, "ESMCOD", 1);
        break;
    case 0:
        KindForm::GroupNumber(name, kEditStyle, "ESC3D", 1);
        break;
    case 2:
        KindForm::GroupNumber(name, kEditStyle, "ESLSTY", 1);
        KindForm::GroupNumber(name, kEditStyle, "ESLVAL", 1);
        break;
    case 4:
        KindForm::GroupNumber(name, kEditStyle, "ESECOD", 1);
        KindForm::GroupNumber(name, kEditStyle, "ESEVAL", 1);
        KindForm::GroupNumber(name, kEditStyle, "ESELIM", 20);
        break;
    case 6:
        KindForm::GroupNumber(name, kEditStyle, "ESEVBR", 1);
        break;
    case 7:
        KindForm::GroupNumber(name, kEditStyle, "ESLSRT", 1);
        break;
    case 8:
        KindForm::GroupNumber(name, kEditStyle, "ESPAUS", 1);
        break;
    case 9:
        KindForm::GroupNumber(name, kEditStyle, "ESGMAX", 100);
        break;
    case 10:
        KindForm::GroupNumber(name, kEditStyle, "ESIBRD", 1);
        break;
    default:
        break;
    }
    if (row.style == 3) kinds.AddAttribute(product, "PRICE", 4, "decimal(8,2)");
    // The spreadsheet shows a check-box attribute's column as check boxes.
    if (row.style == 3 && row.version == 3) {
        CAttribDesc* stock = kinds.AddAttribute(product, "IN_STOCK", 0, "char(1)");
        kinds.AddList("Yes No", {{"Yes", "Y"}, {"No", "N"}});
        stock->AddProperty(Text("Yes No"), "VLD_LISTID");
    }
}

TEST_P(KindTableTest, TheKindsBlockAndCodeAreTheGoldens) {
    const KindRow& row = GetParam();
    KindForm kinds(row.version);
    CEntityDesc* product = kinds.AddEntity(1, "PRODUCT", row.style == 3 ? "GRID" : "FREEFORM");
    Describe(kinds, product, row);
    ASSERT_EQ(kinds.Generate(product), 0u);
    CCtrlDesc* control = kinds.Control(row.control);
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->GetClassName(), row.className);

    const fs::path file = dir_ / "kinds.frm";
    kinds.Form().SetFilespec(file.string().c_str());
    ASSERT_EQ(kinds.Form().GenerateForm(1, 0), 0);
    const std::string written = ReadFile(file);
    FormTextSummary summary;
    std::string error;
    ASSERT_TRUE(ReadFormText(written, &summary, &error)) << error;
    EXPECT_EQ(summary.formName, "frmKinds");
    EXPECT_NE(std::find(summary.controls.begin(), summary.controls.end(),
                        std::string(row.className) + " " + row.control),
              summary.controls.end());

    const fs::path golden =
        fs::path(SUITE_TEST_DATA) / "kinds" / (std::string(row.golden) + ".frm");
    // FORMBUILDER_WRITE_GOLDEN=1 writes the goldens anew after a deliberate change; review the
    // difference before committing it.
    if (std::getenv("FORMBUILDER_WRITE_GOLDEN")) {
        fs::create_directories(golden.parent_path());
        std::ofstream(golden, std::ios::binary) << written;
    }
    const std::string expected = ReadFile(golden);
    ASSERT_FALSE(expected.empty()) << golden;
    EXPECT_EQ(written, expected) << golden;
}

INSTANTIATE_TEST_SUITE_P(KindsAndVersions, KindTableTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<KindRow>& info) {
                             return std::string(info.param.golden);
                         });

// An edit style that no factory knows makes no visualizer: the attribute fails and the entity
// stops, reported once.
TEST(KindTable, AnUnknownEditStyleStopsTheEntity) {
    for (const WORD version : {3, 4}) {
        for (const int style : {11, 12}) {
            SCOPED_TRACE(std::to_string(version) + " " + std::to_string(style));
            KindForm kinds(version);
            CEntityDesc* product = kinds.AddEntity(1, "PRODUCT");
            kinds.AddAttribute(product, "PROD_NAME", style);
            EXPECT_EQ(kinds.Generate(product), 5u);
            EXPECT_EQ(desk::MessageBoxes().size(), 1u);
        }
    }
}

} // namespace
} // namespace formbuilder_test
