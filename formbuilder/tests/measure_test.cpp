// Text measurement in twips and the sizing of controls from their attribute's display
// properties: the font the column properties name, the edit style's sizes, and the properties
// that the column table, the mouse pointer and the colour names give a control.
#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/entity.h"
#include "formbuilder/form.h"
#include "formbuilder/model_support.h"
#include "formbuilder/tests/property_values.h"
#include "formbuilder/text_measure.h"
#include "formbuilder/visualizer.h"

namespace {

// Widths and heights worked out by hand. The font's height is the point size cut to a whole
// number times 20 twips, realised on a display of 96 pixels to the inch (15 twips a pixel) as the
// largest Arial em whose cell (em + (15 em + 50) / 100 pixels) fits; an "x" of an em of e pixels
// is (500 e + 500) / 1000 pixels wide. MS Sans Serif has raster sizes only, the smallest a cell
// of 13 pixels with an "x" of 6.
TEST(MeasureText, TwipsWithTheMargin) {
    struct Case {
        const char* face;
        float points;
        const char* text;
        unsigned short width;
        unsigned short height;
    };
    const Case cases[] = {
        // 160 twips = 10.7 -> 11 px: em 9, cell 10 px = 150 twips; "xx" 10 px = 150 twips.
        {"Arial", 8.0f, "xx", 191, 210}, // 150 x 1.275 = 191.25, 150 x 1.4 = 210
        {"Arial", 8.5f, "xx", 191, 210}, // 8.5 points make a font of 160 twips too
        {"Arial", 8.9f, "xx", 191, 210}, // not 178 twips, which would be 12 px
        {"Arial", 8.0f, "", 0, 210},     // empty: no width, the line's height
        {"Arial", 8.0f, nullptr, 0, 210},
        // 180 twips = 12 px: em 10, cell 12 px = 180 twips; "xx" still 10 px.
        {"Arial", 9.0f, "xx", 191, 252},
        // 240 twips = 16 px: em 14, cell 16 px = 240 twips; "xxxx" 28 px = 420 twips.
        {"Arial", 12.0f, "xxxx", 535, 336},
        // 120 twips = 8 px: em 7, cell 8 px; "xx" 8 px = 120 twips, 120 x 1.275 = 153 exactly.
        {"Arial", 6.0f, "xx", 153, 168},
        // The smallest raster size: "xx" 12 px = 180 twips, cell 13 px = 195 twips.
        {"MS Sans Serif", 8.0f, "xx", 229, 273},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.face << " " << c.points << " '" << (c.text ? c.text : "(null)") << "'");
        unsigned short width = 1;
        unsigned short height = 1;
        EXPECT_EQ(MeasureText(const_cast<char*>(c.text), const_cast<char*>(c.face), c.points,
                              &width, &height),
                  0);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

// An attribute of an entity of a form, whose display properties a test sets by group.
class AttributeFixture : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(form_.Init(), 0);
        ASSERT_EQ(entity_.Init("E1", &form_), 0u);
        ASSERT_EQ(attribute_.Init(&entity_), 0u);
        ASSERT_EQ(visualizer_.Init(VISUALIZER_TEXT, &attribute_), 0);
    }

    void Put(int group, const char* name, const VARIANT& value) {
        CHNPropertySection* section = attribute_.AddKdmGroup(group);
        ASSERT_NE(section, nullptr);
        auto* property = new CHNProperty(nextId_, formbuilder::VariantSlot(value), value.vt, name);
        section->AddProperty(property, 0);
        section->SetPropertyName(nextId_, name);
        ++nextId_;
    }
    void Column(const char* name, const VARIANT& value) { Put(0, name, value); }
    void EditStyle(const char* name, const VARIANT& value) { Put(2, name, value); }

    // A control of the attribute's visualizer that applies the column table.
    class Control : public CCtrlDesc {
      public:
        explicit Control(CVisualizer* visualizer) {
            EXPECT_EQ(Init("TextBox", 4, nullptr, visualizer), 0u);
            SetCtrlName("tbxName");
            m_pColumnTable = col_prop_lookup;
            IsFocusCtrl(1);
        }
    };

    std::string Block(CCtrlDesc& control) {
        CString text;
        control.WriteCtrlToFile(text, 0);
        return static_cast<const char*>(text);
    }

    CForm form_;
    CEntity entity_;
    CAttribDesc attribute_;
    CVisualizer visualizer_;
    DWORD nextId_ = 3;
};

// The font comes from the column properties the model carries, "CD_FNM" and "CD_FSZ"; the sample
// from the datatype; the edit style's own sizes win when asked for.
TEST_F(AttributeFixture, SizeFromTheAttributesFontAndEditStyle) {
    attribute_.AddProperty(Text("char(30)"), "CD_TYP");
    Column("CD_FNM", Text("Arial"));
    Column("CD_FSZ", Text("9"));
    Control control(&visualizer_);
    // 30 "x" of 5 px in Arial 9 (em 10): 150 px = 2250 twips, x 1.275 = 2868, up to 3200; the
    // cell 12 px = 180 twips, x 1.4 = 252. MS Sans Serif 8 would be 273 high.
    EXPECT_EQ(control.DoWidthHeight(0), 0);
    std::unique_ptr<VARIANT> width{control.GetProperty("Width")};
    std::unique_ptr<VARIANT> height{control.GetProperty("Height")};
    ASSERT_TRUE(width && height);
    EXPECT_EQ(width->vt, VT_R4);
    EXPECT_EQ(width->fltVal, 3200.0f);
    EXPECT_EQ(height->fltVal, 252.0f);

    EditStyle("ES_WDT", Text("2400"));
    EditStyle("ES_HGT", Long(300));
    EXPECT_EQ(control.DoWidthHeight(0), 0); // the edit style is not asked for
    EXPECT_EQ(std::unique_ptr<VARIANT>(control.GetProperty("Width"))->fltVal, 3200.0f);
    EXPECT_EQ(control.DoWidthHeight(), 0); // the virtual one asks for it
    EXPECT_EQ(std::unique_ptr<VARIANT>(control.GetProperty("Width"))->fltVal, 2400.0f);
    EXPECT_EQ(std::unique_ptr<VARIANT>(control.GetProperty("Height"))->fltVal, 300.0f);
}

// An edit-style size of 0 (text or number) is no size: the measured one stays.
TEST_F(AttributeFixture, AnEditStyleSizeOfZeroKeepsTheMeasuredSize) {
    attribute_.AddProperty(Text("char(30)"), "CD_TYP");
    EditStyle("ES_WDT", Long(0));
    EditStyle("ES_HGT", Text("0"));
    Control control(&visualizer_);
    EXPECT_EQ(control.DoWidthHeight(), 0);
    // 30 "x" in MS Sans Serif 8 rounded up to 3600; one line 273 high.
    EXPECT_EQ(std::unique_ptr<VARIANT>(control.GetProperty("Width"))->fltVal, 3600.0f);
    EXPECT_EQ(std::unique_ptr<VARIANT>(control.GetProperty("Height"))->fltVal, 273.0f);
}

TEST_F(AttributeFixture, WithoutDisplayPropertiesTheDefaults) {
    Control control(&visualizer_);
    EXPECT_EQ(control.HandleProperties(), 0);
    // "xx" in MS Sans Serif 8: 229 wide, up to 400; 273 high. Back colour Silver, text Black.
    EXPECT_EQ(Block(control), "Begin TextBox tbxName\r\n"
                              "\tWidth               =    400\r\n"
                              "\tHeight              =    273\r\n"
                              "\tBackColor           =    12632256\r\n"
                              "\tForeColor           =    0\r\n");
    EXPECT_EQ(control.IsFocusCtrl(), 1);
}

TEST_F(AttributeFixture, DisplayPropertiesBecomeControlProperties) {
    Column("CD_VSB", Long('N'));
    Column("CD_HLP", Long(12));
    Column("CD_TAG", Text("key"));
    Column("CD_RO", Long('y'));
    Column("CD_FEH", Text("Bold Italic"));
    Column("CD_FNM", Text("Arial"));
    Column("CD_FSZ", Text("9"));
    Column("CD_PMP", Text("Name:"));
    Column("CD_BKC", Text("White"));
    Column("CD_TXC", Text("Mauve")); // not a colour name: no text colour
    EditStyle("ES_PTR", Long(11));
    Control control(&visualizer_);
    EXPECT_EQ(control.HandleProperties(), 0);
    EXPECT_EQ(Block(control), "Begin TextBox tbxName\r\n"
                              "\tWidth               =    400\r\n"
                              "\tHeight              =    252\r\n"
                              "\tMousePointer        =    11\r\n"
                              "\tVisible             =    0\r\n"
                              "\tHelpContextID       =    12\r\n"
                              "\tTag                 =    \"key\"\r\n"
                              "\tEnabled             =    0\r\n"
                              "\tFontBold            =    -1\r\n"
                              "\tFontItalic          =    -1\r\n"
                              "\tFontName            =    \"Arial\"\r\n"
                              "\tFontSize            =    9\r\n"
                              "\tBackColor           =    16777215\r\n");
    EXPECT_EQ(control.IsFocusCtrl(), 0); // read-only: no focus
}

TEST_F(AttributeFixture, FlagsAndEffectsThatSetNothing) {
    Column("CD_VSB", Long('Y'));
    Column("CD_RO", Text("N"));
    Column("CD_FEH", Text("bold")); // compared case-sensitively
    Control control(&visualizer_);
    control.SetColorsMask(0); // neither colour
    EXPECT_EQ(control.HandleProperties(), 0);
    EXPECT_EQ(Block(control), "Begin TextBox tbxName\r\n"
                              "\tWidth               =    400\r\n"
                              "\tHeight              =    273\r\n");
    EXPECT_EQ(control.IsFocusCtrl(), 1);
}

} // namespace
