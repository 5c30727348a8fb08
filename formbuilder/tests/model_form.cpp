// The test-side layout of a wizard result's model on a form descriptor.
#include "formbuilder/tests/model_form.h"

#include <algorithm>
#include <memory>
#include <string>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/entity.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/model_support.h"
#include "formbuilder/tests/property_values.h"
#include "formbuilder/tests/recording_client.h"

namespace formbuilder_test {
namespace {

// Turns a wizard result into a form descriptor whose controls have names, positions and bindings
// before any text is generated. Build reads relations, entities and links in that order and hands
// over to LayOut only when every step answered 0. LayOut takes the entities one after another,
// first making and measuring their labels and text boxes, then placing them, then putting the data
// control below. The running y and the rightmost edge are carried from entity to entity and
// finally give the form its size. FormEntity makes the attribute descriptors these controls are
// built from.
class FormEntity : public CEntity {
  public:
    CAttribute* AllocateAttribute() override { return new CAttribDesc; }
};

// A prompt label: sized by its caption without the edit style, widths rounded up to the next
// hundred, placed without moving the row.
class PromptLabel : public CCtrlDesc {
  public:
    int DoWidthHeight() override { return CCtrlDesc::DoWidthHeight(0); }
    char* GetWidthSample() override {
        // The variant belongs to this function and the text points into it, so the caller is given
        // a copy that outlives the variant. Without a caption text the sample is null.
        std::unique_ptr<VARIANT> caption{GetProperty("Caption")};
        const char* text = formbuilder::VariantText(caption.get());
        return text ? formbuilder::CopyText(text) : nullptr;
    }
    unsigned short AdjustCtrlWidth(unsigned short width) override {
        // Whole hundreds are counted and one is added, so 1234 becomes 1300 and an exact 1200
        // becomes 1300 too; a label never ends flush with its caption.
        return static_cast<unsigned short>((width / 100 + 1) * 100);
    }
    int DoLayout(CPosListItem* item, CCtrlGroup* group) override {
        item->SetLeft(group->GetColumnPos(item->GetColumn()));
        // The group's current Y is read but not advanced, so a text box placed next from the same
        // group starts at the same top.
        item->SetTop(group->GetCurrY());
        return 0;
    }
};

// A text box that applies the column table and takes the focus.
class BoundTextBox : public CCtrlDesc {
  public:
    BoundTextBox() {
        // Set in the constructor so that the table is in place when LayOut calls HandleProperties
        // on the new box.
        m_pColumnTable = col_prop_lookup;
        m_bFocus = 1;
    }
};

std::string Validated(const char* name) {
    // A null name counts as empty. The replacement is done in place on the copy, so "CONTACT NAME"
    // gives "CONTACT_NAME" and the length stays.
    std::string text = name ? name : "";
    CFormDesc::ValidateString(text.data());
    return text;
}

// Names the control, gives it its "Name" and the form's next handle, and files it in the form.
template <typename Control>
Control* AddControl(CFormDesc& form, CVisualizer* visualizer, const char* className,
                    const std::string& name) {
    auto* control = new Control;
    control->Init(className, form.GetVersion(), &form, visualizer);
    control->SetCtrlName(name.c_str());
    control->AddProperty(Text(name.c_str()), "Name", CTRLPROP_FRONT);
    // Going through unsigned makes the widening to pointer size fill with zeros instead of copying
    // a sign bit.
    control->SetCtrlHandle(reinterpret_cast<void*>(
        static_cast<std::uintptr_t>(static_cast<unsigned>(form.GetCurrCtrlHandle()))));
    form.SetCtrl(control);
    return control;
}

void AddItem(CCtrlGroup& group, CCtrlDesc* control, int column) {
    auto* item = new CCtrlPosItem;
    item->Init(control, 0, 0, 0);
    item->SetColumn(column);
    group.AddItem(item);
}

float WidthOf(CCtrlDesc& control) {
    // The value is read as a single, so "Width" has to be stored as one. A control without the
    // property counts as 0 wide.
    std::unique_ptr<VARIANT> width{control.GetProperty("Width")};
    return width ? width->fltVal : 0;
}

} // namespace

CEntity* ModelForm::AllocateEntity() {
    return new FormEntity;
}

unsigned ModelForm::Build(RecordingClient* client, const char* name, const char* caption) {
    if (const int status = Init(nullptr, nullptr, nullptr, client, 4); status != 0)
        return static_cast<unsigned>(status);
    SetFormName(name);
    SetFormCaptionString(caption);
    if (const unsigned status = ReadRelations(); status != 0) return status;
    if (const unsigned status = ReadEntities(); status != 0) return status;
    if (const unsigned status = BuildParentChildLists(); status != 0) return status;
    return static_cast<unsigned>(LayOut());
}

// Two passes per entity are needed because column 1 cannot be placed until the entity's widest
// label is known.
int ModelForm::LayOut() {
    unsigned short y = 120;
    float right = 0;
    for (POSITION pos = GetEntityMap()->GetHeadPosition(); pos;) {
        CEntity* entity = static_cast<ENTITYRECORD*>(GetEntityMap()->GetNext(pos))->entity;
        const std::string label = entity->GetEntLabel();
        const std::string data = "dat" + label;
        CCtrlGroup group;
        group.Init(2, 0, 0);
        for (POSITION at = entity->GetAttribList()->GetHeadPosition(); at;) {
            auto* attribute = static_cast<CAttribute*>(entity->GetAttribList()->GetNext(at));
            // The column text points into this variant, which therefore has to live until
            // "DataField" is added below.
            std::unique_ptr<VARIANT> physical{attribute->GetProperty("PHYSICAL_NAME")};
            const char* column = formbuilder::VariantText(physical.get());
            const std::string base = label + Validated(column);
            // The controls and the group are given plain pointers to this visualizer and its
            // group. Moving the owner into m_visualizers leaves the object at its address, so
            // those pointers stay good after the loop.
            auto visualizer = std::make_unique<CVisualizer>();
            visualizer->Init(VISUALIZER_TEXT, attribute);

            auto* prompt = AddControl<PromptLabel>(*this, visualizer.get(), "Label", "lbl" + base);
            prompt->AddProperty(Text(attribute->GetDisplayName()), "Caption", CTRLPROP_FRONT);
            // Measured only now, because the width sample is the "Caption" just added.
            prompt->DoWidthHeight();
            auto* box = AddControl<BoundTextBox>(*this, visualizer.get(), "TextBox", "tbx" + base);
            box->HandleProperties();
            box->AddProperty(Text(data.c_str()), "DataSource", CTRLPROP_FRONT);
            box->AddProperty(Text(column), "DataField", CTRLPROP_FRONT);
            box->AddProperty(Short(static_cast<SHORT>(GetCurrTabIndex())), "TabIndex",
                             CTRLPROP_FRONT);
            AddItem(*visualizer->GetCtrlGroup(), prompt, 0);
            AddItem(*visualizer->GetCtrlGroup(), box, 1);
            group.AddItem(visualizer->GetCtrlGroup());
            m_visualizers.push_back(std::move(visualizer));
        }
        // Column 0 at 100 twips, column 1 after the widest label and 50.
        SetGroupColumnPos(&group, 0, 100);
        // With a widest label of 1200, column 1 starts at 100 + 1200 + 50 = 1350.
        SetGroupColumnPos(&group, 1,
                          static_cast<unsigned short>(100 + GetGroupColumnWidth(&group, 0) + 50));
        // Each attribute's row below the one before; the label on the row of its text box.
        for (POSITION at = group.GetItemList()->GetHeadPosition(); at;) {
            auto* nested = static_cast<CCtrlGroup*>(group.GetItemList()->GetNext(at));
            nested->SetCurrY(y);
            for (POSITION it = nested->GetItemList()->GetHeadPosition(); it;) {
                auto* item = static_cast<CCtrlPosItem*>(nested->GetItemList()->GetNext(it));
                // DoLayout fills in the item's left and top, so it has to run before both are
                // copied into properties.
                item->GetCtrl()->DoLayout(item, nested);
                item->GetCtrl()->AddProperty(Single(item->GetLeft()), "Left", CTRLPROP_FRONT);
                item->GetCtrl()->AddProperty(Single(item->GetTop()), "Top", CTRLPROP_FRONT);
                right = std::max(right, item->GetLeft() + WidthOf(*item->GetCtrl()));
            }
            // Where this row's layout left off is where the next attribute, or the data control,
            // begins.
            y = nested->GetCurrY();
        }
        // The visualizers keep their groups; the entity's group only lends them its columns.
        while (!group.GetItemList()->IsEmpty())
            group.GetItemList()->RemoveHead();

        // Filed after the entity's labels and boxes, so it follows them among the form's controls.
        // It shows no attribute and has no visualizer.
        auto* control = AddControl<CCtrlDesc>(*this, nullptr, "Data", data);
        control->AddProperty(Text(entity->GetEntityName()), "Caption", CTRLPROP_FRONT);
        control->AddProperty(Text(entity->GetSelectText()), "RecordSource", CTRLPROP_FRONT);
        control->AddProperty(Single(100), "Left", CTRLPROP_FRONT);
        control->AddProperty(Single(y), "Top", CTRLPROP_FRONT);
        control->AddProperty(Single(2400), "Width", CTRLPROP_FRONT);
        control->AddProperty(Single(300), "Height", CTRLPROP_FRONT);
        const std::string select =
            "Dim s" + Validated(entity->GetEntityName()) + "_Select As String\r\n";
        AddGlobalDeclaration(select.c_str());
        const std::string connect = "\t" + data + ".Connect = kdmDBConn.Connect\r\n";
        GetEvent("Load")->AddSubEventCode(connect.c_str(), 0, 1, SUBEVENT_LAST, SUBEVENT_APPEND);
        y = static_cast<unsigned short>(y + 300 + 240);
        // 2500 is the data control's right edge, its left of 100 plus its width of 2400.
        right = std::max(right, 2500.0f);
    }
    // A model without entities leaves y at 120 and right at 0, which gives a form 520 high and 300
    // wide.
    AddProperty(Single(static_cast<float>(y) + 400), "Height");
    AddProperty(Single(right + 300), "Width");
    return 0;
}

} // namespace formbuilder_test
