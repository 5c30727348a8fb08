// The attribute descriptor's properties.
#include "formbuilder/attrib_desc.h"

#include <memory>
#include <string>

#include "formbuilder/entity_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/model_support.h"
#include "formbuilder/visualizer.h"
#include "modelapi/variant_helpers.h"

// The kind the factories read as the grid of an entity.
constexpr int kGridKind = 3;

CAttribDesc::~CAttribDesc() {
    delete m_pVisualizer;
}

CEntityDesc* CAttribDesc::GetEntityDesc() const {
    return dynamic_cast<CEntityDesc*>(m_pEntity);
}

unsigned CAttribDesc::CreateVisualizer() {
    CEntityDesc* entity = GetEntityDesc();
    CFormDesc* form = entity ? entity->GetFormDesc() : nullptr;
    if (!form) return 4;
    // The factories take the object of the grid kind for an entity descriptor; an attribute of
    // that edit style would be read as one.
    if (m_nEditStyle == kGridKind) return 2;
    return static_cast<unsigned>(form->AllocateVisualizer(m_nEditStyle, this));
}

void CAttribDesc::SetVisualizer(CVisualizer* visualizer) {
    if (visualizer == m_pVisualizer) return;
    delete m_pVisualizer;
    m_pVisualizer = visualizer;
}

unsigned CAttribDesc::SetAttribProps() {
    if (const unsigned status = CAttribute::SetAttribProps(); status != 0) return status;
    CHNPropertySection* form = m_pGroups->GetSection(FMTID_FORM_ATTRIB_INFO);
    if (!form) return 2;
    if (form->Properties().GetCount() == 0) return 3;
    for (HNPOSITION pos = form->Properties().GetTailPosition(); pos;) {
        auto* property = static_cast<CHNProperty*>(form->Properties().GetPrev(pos));
        std::unique_ptr<VARIANT> value{PropertyToVariant(property)};
        if (!value || !property->GetName()) continue;
        if (AddProperty(*value, property->GetName()) != 0) return 1;
    }

    std::unique_ptr<VARIANT> physical{GetProperty("PHYSICAL_NAME")};
    const char* physicalName = formbuilder::VariantText(physical.get());
    if (!physicalName) return 2;
    std::string queryName;
    try {
        queryName = formbuilder::QuoteSqlName(physicalName);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    // Stored again after the form's own properties, from a copy: the text read points into the
    // property it replaces.
    const std::string physicalCopy = physicalName;
    VARIANT text{};
    text.vt = VT_BSTR;
    text.byref = const_cast<char*>(physicalCopy.c_str());
    if (AddProperty(text, "PHYSICAL_NAME") != 0) return 1;
    text.byref = const_cast<char*>(queryName.c_str());
    if (AddProperty(text, "SQLQUERY_NAME") != 0) return 1;
    return 0;
}
