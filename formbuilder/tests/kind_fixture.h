// A form for the control kinds built by hand, as the form wizard's reading would leave it: a
// recording client of the version whose visualizer factory the form uses, the form's timer,
// entity descriptors with their VISIBLE and DISPLAY_STYLE, attribute descriptors with their
// plain properties and property groups, and valid-value lists handed to the form. Generate runs
// an entity the way the form does: data control, grid choice, attributes, then the control-array
// pass over the attributes' controls. Message boxes go to the quiet desk.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/attribute.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/entity_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/formbuilder.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/model_support.h"
#include "formbuilder/tests/property_values.h"
#include "formbuilder/tests/recording_client.h"
#include "formbuilder/timer_ctrl.h"
#include "formbuilder/visualizer.h"
#include "platform/desk/desk.h"

namespace formbuilder_test {

// Group ids of the attribute's property groups.
constexpr int kColProp = 0;
constexpr int kEditStyle = 2;

// An entity descriptor whose count of the model's attributes follows the attributes added here,
// as the reader's count would.
class KindEntity : public CEntityDesc {
  public:
    void CountAttribute() { ++m_nAttribCount; }
};

class KindForm {
  public:
    explicit KindForm(WORD version, int canGenerate = 0) : client_(version, nullptr, canGenerate) {
        desk::Reset();
        desk::SetQuiet(true);
        client_.SetVisualizerFactory(version == 3 ? &AllocateVB3Visualizer
                                                  : &AllocateVB4Visualizer);
        EXPECT_EQ(form_.Init(nullptr, nullptr, nullptr, &client_, version), 0);
        form_.SetFormName("frmKinds");
        form_.SetFormCaptionString("Kinds");
        EXPECT_NE(form_.CreateTimer(), nullptr);
    }

    CFormDesc& Form() { return form_; }
    RecordingClient& Client() { return client_; }

    CEntityDesc* AddEntity(unsigned short id, const char* name, const char* style = "FREEFORM") {
        auto* entity = new KindEntity;
        const std::string label = "E" + std::to_string(++entities_);
        EXPECT_EQ(entity->Init(label.c_str(), &form_), 0u);
        entity->AddProperty(Long(1), "VISIBLE");
        entity->AddProperty(Text(style), "DISPLAY_STYLE");
        entity->AddProperty(Text(name), "PHYSICAL_NAME");
        entity->SetEntityName(name);
        EXPECT_EQ(form_.AddEntity(id, entity), 0u);
        return entity;
    }

    // An attribute of the edit style (none when style < 0), not required, visible, with its
    // datatype and its column name (the physical name unless given).
    CAttribDesc* AddAttribute(CEntityDesc* entity, const char* physical, int style,
                              const char* type = "char(10)", const char* column = nullptr) {
        auto* attribute = new CAttribDesc;
        EXPECT_EQ(attribute->Init(entity), 0u);
        attribute->AddProperty(Text(physical), "PHYSICAL_NAME");
        attribute->AddProperty(Long(0), "REQUIRED");
        attribute->AddProperty(Long(1), "VISIBLE");
        attribute->AddProperty(Text(type), "CD_TYP");
        attribute->SetDisplayName(physical);
        GroupText(attribute, kColProp, "CD_NAM", column ? column : physical);
        GroupText(attribute, kColProp, "CD_TYP", type);
        if (style >= 0) GroupNumber(attribute, kEditStyle, "ES_TYP", style);
        attribute->SetAttribID(static_cast<unsigned short>(++attributes_));
        EXPECT_EQ(entity->AddAttrib(attribute->GetAttribID(), attribute), 0u);
        static_cast<KindEntity*>(entity)->CountAttribute();
        return attribute;
    }

    static void GroupText(CAttribDesc* attribute, int group, const char* name, const char* text) {
        Group(attribute, group, name, Text(text));
    }
    static void GroupNumber(CAttribDesc* attribute, int group, const char* name, LONG number) {
        Group(attribute, group, name, Long(number));
    }

    // A valid-value list of the form: (display text, data value) in list order.
    void AddList(const char* name,
                 const std::vector<std::pair<std::string, std::string>>& entries) {
        auto* set = new CHNPropertySet;
        set->AddSection(FMTID_VALID_VALUES);
        DWORD id = 3;
        // The list's order is its section's property list read from the tail.
        for (const auto& [display, value] : entries)
            set->AddProperty(FMTID_VALID_VALUES,
                             new CHNProperty(id++, formbuilder::VariantSlot(Text(value.c_str())),
                                             VT_BSTR, display.c_str()),
                             0);
        EXPECT_EQ(form_.AddValidValueList(name, set), 0u);
    }

    // The entity as the form generates it; the status of the first failing step.
    unsigned Generate(CEntityDesc* entity) {
        if (const unsigned status = entity->CreateDataControl(); status != 0) return status;
        if (const unsigned status = entity->HandleGridChoice(); status != 0) return status;
        if (const unsigned status = entity->GenerateAttributes(); status != 0) return status;
        int index = 0;
        for (POSITION pos = entity->GetAttribList()->GetHeadPosition(); pos;) {
            auto* attribute = dynamic_cast<CAttribDesc*>(
                static_cast<CAttribute*>(entity->GetAttribList()->GetNext(pos)));
            CVisualizer* visualizer = attribute ? attribute->GetVisualizer() : nullptr;
            CCtrlGroup* group = visualizer ? visualizer->GetCtrlGroup() : nullptr;
            if (!group || !group->GetItemList()) continue;
            for (POSITION item = group->GetItemList()->GetHeadPosition(); item;) {
                auto* layout = static_cast<CPosListItem*>(group->GetItemList()->GetNext(item));
                if (layout->GetKind() == POSITEM_CONTROL)
                    static_cast<CCtrlPosItem*>(layout)->GetCtrl()->AddControlRef(&index);
            }
        }
        return 0;
    }

    // The control of the form with that name; null when none.
    CCtrlDesc* Control(const std::string& name) const {
        for (POSITION pos = form_.GetCtrlMap()->GetHeadPosition(); pos;) {
            auto* control = static_cast<CCtrlDesc*>(form_.GetCtrlMap()->GetNext(pos));
            if (control->GetCtrlName() && name == control->GetCtrlName()) return control;
        }
        return nullptr;
    }

  private:
    static void Group(CAttribDesc* attribute, int group, const char* name, VARIANT value) {
        CHNPropertySection* section = attribute->AddKdmGroup(group);
        ASSERT_NE(section, nullptr);
        const DWORD id = section->GetPropertyCount() + 3;
        section->AddProperty(new CHNProperty(id, formbuilder::VariantSlot(value), value.vt, name),
                             0);
        section->SetPropertyName(id, name);
    }

    RecordingClient client_;
    CFormDesc form_;
    int entities_ = 0;
    int attributes_ = 0;
};

// The text of a control property, "<none>" when absent.
inline std::string PropertyText(const CCtrlDesc* control, const char* name) {
    std::unique_ptr<VARIANT> value{control ? control->GetProperty(name) : nullptr};
    if (!value) return "<none>";
    if (value->vt == VT_BSTR) return formbuilder::VariantText(value.get());
    if (value->vt == VT_R4) return std::to_string(static_cast<long>(value->fltVal));
    if (value->vt == VT_I2) return std::to_string(value->iVal);
    return std::to_string(value->lVal);
}

} // namespace formbuilder_test
