// The picture box and image kinds.
#include "formbuilder/picture_kinds.h"

#include <memory>
#include <new>
#include <string>

#include "formbuilder/data_ctrl.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/kind_support.h"
#include "formbuilder/layout_item.h"

using formbuilder::HandlerNumber;
using formbuilder::ShortValue;

namespace {

// Both DoWidthHeight methods pass this pair to SizeFromEditStyle, so picture boxes and images fall
// back to the same size.
constexpr float kDefaultWidth = 1400.0f;
constexpr float kDefaultHeight = 900.0f;
// The colours mask bits of the back and the text colour.
constexpr unsigned short kColours = 0x3;

// A Visual Basic boolean that is True only for the value 1.
UINT Flag(CCtrlDesc* control, VARIANT* value, const char* property) {
    // -1 is Visual Basic's True. A stored 1 becomes -1, while 0 or 2 becomes 0, and the property
    // is written in either case.
    control->AddProperty(ShortValue(HandlerNumber(value) == 1 ? -1 : 0), property, CTRLPROP_FRONT);
    return 0;
}

// A number in its range, else the default.
UINT Ranged(CCtrlDesc* control, VARIANT* value, const char* property, long lowest, long highest,
            short fallback) {
    const long number = HandlerNumber(value);
    // Presence is tested as well as the range, so an absent value takes the fallback whatever
    // number it reads as. With DrawMode's limits 1 to 16, a stored 16 is kept and 17 gives 13.
    const bool valid =
        formbuilder::ReadValue(value).present && number >= lowest && number <= highest;
    // The number is narrowed to a short only after the range test; the highest limit passed in,
    // 32767, still fits.
    control->AddProperty(ShortValue(valid ? static_cast<short>(number) : fallback), property,
                         CTRLPROP_FRONT);
    return 0;
}

UINT Align(CCtrlDesc* c, VARIANT* v) {
    return Ranged(c, v, "Align", 1, 2, 0);
}
UINT AutoRedraw(CCtrlDesc* c, VARIANT* v) {
    return Flag(c, v, "AutoRedraw");
}
UINT AutoSize(CCtrlDesc* c, VARIANT* v) {
    return Flag(c, v, "AutoSize");
}
// Visual Basic draws a picture box with a border by default, so only a stored 0 needs a line; an
// absent value must not count as 0, hence the presence test.
UINT PictureBorder(CCtrlDesc* c, VARIANT* v) {
    if (formbuilder::ReadValue(v).present && HandlerNumber(v) == 0)
        c->AddProperty(ShortValue(0), "BorderStyle", CTRLPROP_FRONT);
    return 0;
}
UINT ClipControls(CCtrlDesc* c, VARIANT* v) {
    return Flag(c, v, "ClipControls");
}
UINT DrawMode(CCtrlDesc* c, VARIANT* v) {
    return Ranged(c, v, "DrawMode", 1, 16, 13);
}
// A stored 0 lies below the range but still comes out as 0, through the fallback.
UINT DrawStyle(CCtrlDesc* c, VARIANT* v) {
    return Ranged(c, v, "DrawStyle", 1, 6, 0);
}
UINT DrawWidth(CCtrlDesc* c, VARIANT* v) {
    return Ranged(c, v, "DrawWidth", 1, 32767, 1);
}
// An image has no border by default in Visual Basic, so here 1 is the value worth writing, the
// reverse of PictureBorder.
UINT ImageBorder(CCtrlDesc* c, VARIANT* v) {
    if (HandlerNumber(v) == 1) c->AddProperty(ShortValue(1), "BorderStyle", CTRLPROP_FRONT);
    return 0;
}

// "DataSource" and "DataField": 0; 1 when one cannot be stored (a control bound to nothing).
int BindToField(CCtrlDesc* control, CDataCtrl* data, const char* field) try {
    const std::string source = formbuilder::ControlName(data);
    // The field is tried only once the source is stored. A null field name is written as an empty
    // text.
    if (control->AddProperty(formbuilder::TextValue(source.c_str()), "DataSource",
                             CTRLPROP_FRONT) != 0 ||
        control->AddProperty(formbuilder::TextValue(field ? field : ""), "DataField",
                             CTRLPROP_FRONT) != 0)
        return 1;
    return 0;
} catch (const std::bad_alloc&) {
    // The handler covers the whole function body, so running out of memory while the name or a
    // value is built also ends as status 1 instead of an exception leaving BindControl.
    return 1;
}

} // namespace

// Each row ties an edit-style property to the handler above that writes its control property. No
// length is kept with the table, so the row with -1 and null pointers marks its end and must stay
// last.
const ESDESC CPictCtrl::style_lookup[] = {
    {39, "ESPALN", Align},         {40, "ESPAUR", AutoRedraw},   {41, "ESPAUS", AutoSize},
    {42, "ESPBRD", PictureBorder}, {43, "ESPCLP", ClipControls}, {44, "ESPDRM", DrawMode},
    {45, "ESPDRS", DrawStyle},     {46, "ESPDRW", DrawWidth},    {-1, nullptr, nullptr},
};

const ESDESC CImageCtrl::style_lookup[] = {
    {47, "ESIBRD", ImageBorder},
    {-1, nullptr, nullptr},
};

unsigned CPictCtrl::Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer) {
    // Both checks precede the first assignment, so a refused call leaves the descriptor unchanged.
    if (version == 0) return 1;
    if (!form) return 2;
    m_pColumnTable = col_prop_lookup;
    m_pEditStyleTable = style_lookup;
    m_bKind = 1;
    m_bFocus = 0;
    return CCtrlDesc::Init("PictureBox", version, form, visualizer);
}

int CPictCtrl::DoWidthHeight() {
    formbuilder::SizeFromEditStyle(this, kDefaultWidth, kDefaultHeight);
    return 0;
}

int CPictCtrl::BindControl(CDataCtrl* data, char* field, char*) {
    return BindToField(this, data, field);
}

unsigned CImageCtrl::Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer) {
    if (version == 0) return 1;
    if (!form) return 2;
    m_pColumnTable = col_prop_lookup;
    m_pEditStyleTable = style_lookup;
    m_bKind = 1;
    m_bFocus = 0;
    // Clears the two lowest bits and keeps the others: 0x7 becomes 0x4.
    m_nColorsMask = static_cast<unsigned short>(m_nColorsMask & ~kColours);
    return CCtrlDesc::Init("Image", version, form, visualizer);
}

int CImageCtrl::DoWidthHeight() {
    formbuilder::SizeFromEditStyle(this, kDefaultWidth, kDefaultHeight);
    return 0;
}

int CImageCtrl::BindControl(CDataCtrl* data, char* field, char*) {
    return BindToField(this, data, field);
}

int CPictVisualizer::Init(CAttribDesc* attribute) {
    return CVisualizer::Init(VISUALIZER_PICTURE, attribute);
}

int CPictVisualizer::CreateControls() {
    // The base class makes its controls first; if it fails, its status is passed on and no picture
    // box is made.
    if (const int status = CAttribVisualizer::CreateControls(); status != 0) return status;
    return MakeAndPlaceControl<CPictCtrl>("pic", true);
}

int CPictVisualizer::DoBinding() {
    // The class name must match the one CPictCtrl::Init gives the control, or the search finds
    // nothing to bind.
    return BindControlOfClass({"PictureBox"});
}

int CImageVisualizer::Init(CAttribDesc* attribute) {
    return CVisualizer::Init(VISUALIZER_IMAGE, attribute);
}

int CImageVisualizer::CreateControls() {
    if (const int status = CAttribVisualizer::CreateControls(); status != 0) return status;
    // The image takes a control handle but no tab index.
    return MakeAndPlaceControl<CImageCtrl>("img", false);
}

int CImageVisualizer::DoBinding() {
    return BindControlOfClass({"Image"});
}
