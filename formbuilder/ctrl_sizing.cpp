// A control's size from the text it shows: its sample measured in the attribute's font, the width
// rounded up by the kind, the edit style's own sizes taking precedence.
#include <cstdlib>
#include <memory>
#include <new>

#include "formbuilder/attribute.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/model_support.h"
#include "formbuilder/text_measure.h"
#include "formbuilder/visualizer.h"

namespace {

constexpr char kDefaultFace[] = "MS Sans Serif";
constexpr float kDefaultPoints = 8.0f;

VARIANT SingleValue(float v) {
    VARIANT value{};
    value.vt = VT_R4;
    value.fltVal = v;
    return value;
}

// The number a property holds: its text read as a number, or the number itself. False when the
// property is absent or holds neither.
bool NumberOf(const VARIANT* value, double* number) {
    if (!value) return false;
    if (const char* text = formbuilder::VariantText(value)) {
        *number = std::strtod(text, nullptr);
        return true;
    }
    switch (value->vt) {
    case VT_I2:
        *number = value->iVal;
        return true;
    case VT_I4:
    case VT_INT:
        *number = value->lVal;
        return true;
    case VT_UI2:
        *number = value->uiVal;
        return true;
    case VT_UI4:
    case VT_UINT:
        *number = value->ulVal;
        return true;
    case VT_R4:
        *number = value->fltVal;
        return true;
    default:
        return false;
    }
}

} // namespace

int CCtrlDesc::DoWidthHeight() {
    return DoWidthHeight(1);
}

int CCtrlDesc::DoWidthHeight(int useEditStyle) {
    const auto* attribute = m_pVisualizer && m_pVisualizer->GetTypeCode() != VISUALIZER_GRID
                                ? static_cast<const CAttribute*>(m_pVisualizer->GetKdmObj())
                                : nullptr;
    auto property = [attribute](const FMTID& group, const char* name) {
        return std::unique_ptr<VARIANT>(attribute ? attribute->GetKdmProperty(group, name)
                                                  : nullptr);
    };
    // The column properties name the font "CD_FNM" and its size "CD_FSZ".
    const std::unique_ptr<VARIANT> fontName = property(FMTID_COL_PROP, "CD_FNM");
    const char* face = formbuilder::VariantText(fontName.get());
    if (!face) face = kDefaultFace;
    double points = kDefaultPoints;
    NumberOf(property(FMTID_COL_PROP, "CD_FSZ").get(), &points);

    std::unique_ptr<char[]> sample{GetWidthSample()};
    if (!sample) {
        const int count = CalcCharWidth();
        sample.reset(new (std::nothrow) char[static_cast<size_t>(count > 0 ? count : 0) + 1]);
        if (sample) {
            for (int i = 0; i < count; ++i)
                sample[i] = 'x';
            sample[count > 0 ? count : 0] = '\0';
        }
    }
    char empty[] = "";
    unsigned short width = 0;
    unsigned short height = 0;
    MeasureText(sample ? sample.get() : empty, const_cast<char*>(face), static_cast<float>(points),
                &width, &height);
    width = AdjustCtrlWidth(width);

    // An edit style's size replaces the measured one only when it is a number other than 0: a
    // size of 0 would make the control invisible, and the kinds (the list box's four lines) take
    // 0 for "not given".
    if (useEditStyle) {
        double size = 0;
        if (NumberOf(property(FMTID_CP_EST, "ES_WDT").get(), &size) && static_cast<int>(size) != 0)
            width = static_cast<unsigned short>(static_cast<int>(size));
        if (NumberOf(property(FMTID_CP_EST, "ES_HGT").get(), &size) && static_cast<int>(size) != 0)
            height = static_cast<unsigned short>(static_cast<int>(size));
    }
    AddProperty(SingleValue(width), "Width", CTRLPROP_FRONT);
    AddProperty(SingleValue(height), "Height", CTRLPROP_FRONT);
    return 0;
}
