// The visualizer factories stored in a client by RegisterClient: the visualizer of a kind (an
// attribute's edit style, or 3 for the grid of an entity) for a Visual Basic 3 or 4 client,
// attached to its model object, which owns it from then on, and initialised.
#include <cstring>
#include <memory>
#include <new>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/check_box_kind.h"
#include "formbuilder/combo_box_kind.h"
#include "formbuilder/db_grid_kind.h"
#include "formbuilder/entity_desc.h"
#include "formbuilder/formbuilder.h"
#include "formbuilder/gauge_kind.h"
#include "formbuilder/kind_support.h"
#include "formbuilder/list_box_kind.h"
#include "formbuilder/masked_edit_kind.h"
#include "formbuilder/option_group_kind.h"
#include "formbuilder/picture_kinds.h"
#include "formbuilder/spreadsheet_grid_kind.h"
#include "formbuilder/text_box_kind.h"

namespace {

constexpr unsigned kHighestKind = 10;

enum Kind : unsigned {
    kCheckBox = 0,
    kOptionGroup = 1,
    kComboBox = 2,
    kGrid = 3,
    kText = 4,
    kMaskedEdit = 5,
    kScrollingText = 6,
    kListBox = 7,
    kPicture = 8,
    kGauge = 9,
    kImage = 10,
};

// Attaches the visualizer to the attribute and initialises it: its status; 1 when it could not
// be made.
template <typename Visualizer> UINT Attach(CAttribDesc* attribute) {
    auto* visualizer = new (std::nothrow) Visualizer;
    if (!visualizer) return 1;
    attribute->SetVisualizer(visualizer);
    return static_cast<UINT>(visualizer->Init(attribute));
}

// Attaches the grid visualizer to the entity and initialises it, as Attach does.
template <typename Visualizer> UINT AttachGrid(CEntityDesc* entity) {
    auto* grid = new (std::nothrow) Visualizer;
    if (!grid) return 1;
    entity->SetGridVisualizer(grid);
    return static_cast<UINT>(grid->Init(entity));
}

UINT AllocateGrid(CEntityDesc* entity, int version) {
    const formbuilder::PropertyValue style = formbuilder::ReadValue(
        std::unique_ptr<VARIANT>(entity->GetProperty("DISPLAY_STYLE")).get());
    if (!style.isText) return 2;
    if (style.text != "GRID") return 0;
    return version == 4 ? AttachGrid<CDBGridVisualizer>(entity)
                        : AttachGrid<CFarPointGridVisualizer>(entity);
}

UINT AllocateVisualizer(int version, int kind, void* object) {
    const auto unsignedKind = static_cast<unsigned>(kind);
    if (unsignedKind > kHighestKind) return 0;
    if (!object) return 4;
    if (unsignedKind == kGrid) return AllocateGrid(static_cast<CEntityDesc*>(object), version);
    auto* attribute = static_cast<CAttribDesc*>(object);
    const bool vb4 = version == 4;
    switch (unsignedKind) {
    case kCheckBox:
        return vb4 ? Attach<CCheckBox4Visualizer>(attribute)
                   : Attach<CCheckBoxVisualizer>(attribute);
    case kOptionGroup:
        return vb4 ? Attach<COptionButton4Visualizer>(attribute)
                   : Attach<COptionButtonVisualizer>(attribute);
    case kComboBox:
        return vb4 ? Attach<CComboBox4Visualizer>(attribute)
                   : Attach<CComboBoxVisualizer>(attribute);
    case kText:
    case kScrollingText:
        return vb4 ? Attach<CText4Visualizer>(attribute) : Attach<CTextVisualizer>(attribute);
    case kMaskedEdit:
        return vb4 ? Attach<CMaskEd4Visualizer>(attribute) : Attach<CMaskEdVisualizer>(attribute);
    case kListBox:
        return vb4 ? Attach<CListBox4Visualizer>(attribute) : Attach<CListBoxVisualizer>(attribute);
    case kPicture:
        return Attach<CPictVisualizer>(attribute);
    case kGauge:
        return vb4 ? Attach<CGauge4Visualizer>(attribute) : Attach<CGaugeVisualizer>(attribute);
    case kImage:
        return Attach<CImageVisualizer>(attribute);
    default:
        return 0;
    }
}

} // namespace

extern "C" {

UINT AllocateVB3Visualizer(int kind, void* object) {
    return AllocateVisualizer(3, kind, object);
}

UINT WINAPI AllocateVB4Visualizer(int kind, void* object) {
    return AllocateVisualizer(4, kind, object);
}

} // extern "C"
