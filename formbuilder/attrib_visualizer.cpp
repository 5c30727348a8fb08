// The attribute visualizer base: base names, the prompt label, the foreign-key migration code and
// the kinds' common way of making their control.
#include "formbuilder/attrib_visualizer.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/data_ctrl.h"
#include "formbuilder/entity_desc.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/kind_support.h"
#include "formbuilder/label_ctrl.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/model_support.h"

using formbuilder::AddCode;
using formbuilder::GroupProperty;
using formbuilder::PlainProperty;
using formbuilder::PropertyValue;

namespace {

bool IsVowel(char c) {
    // strchr also finds the terminating zero of its string, so without the second test '\0' would
    // count as a vowel.
    return std::strchr("aeiouAEIOU", c) != nullptr && c != '\0';
}

// The physical name made fit for a Visual Basic name: forbidden characters become "_", vowels go
// when compressing (but the first character and one after "_"), one trailing "_" goes.
std::string FitName(const std::string& physical, bool compress) {
    std::string fitted = formbuilder::ValidatedName(physical.c_str());
    // Each test looks at the uncompressed text, not at what has been kept so far. CUSTOMER_ADDRESS
    // becomes CSTMR_ADDRSS: its A stays because it follows an underscore, the other vowels go.
    if (compress) {
        std::string kept;
        for (size_t i = 0; i < fitted.size(); ++i) {
            const bool keep = i == 0 || fitted[i - 1] == '_' || !IsVowel(fitted[i]);
            if (keep) kept += fitted[i];
        }
        fitted = kept;
    }
    // One underscore is taken off, so QTY__ ends as QTY_. The empty test comes first because
    // back() has no meaning on an empty string.
    if (!fitted.empty() && fitted.back() == '_') fitted.pop_back();
    return fitted;
}

// The caption of a prompt: a literal "&" doubled (a single one would make the next character the
// access key), and "&" before the first occurrence of the access key.
std::string Caption(const std::string& prompt, char accessKey) {
    std::string caption;
    // Starting as marked switches the search off: there is no key, or the key is "&" itself, whose
    // mark would run into the doubled "&". The match is case sensitive, and a prompt without the
    // key gets no mark. "Name & Rank" with the key R gives "Name && &Rank".
    bool marked = accessKey == '\0' || accessKey == '&';
    for (char c : prompt) {
        if (!marked && c == accessKey) {
            caption += '&';
            marked = true;
        }
        caption += c;
        if (c == '&') caption += '&';
    }
    return caption;
}

} // namespace

CAttribVisualizer::~CAttribVisualizer() {
    delete[] m_pszBaseName;
}

// The cast is unchecked: m_pObject has to be null or a CAttribDesc.
CAttribDesc* CAttribVisualizer::GetAttribDesc() const {
    return static_cast<CAttribDesc*>(m_pObject);
}

// Null when there is no attribute or when its entity is a plain model entity; GetFormDesc passes
// that null on, so callers test the result instead of each link.
CEntityDesc* CAttribVisualizer::GetEntityDesc() const {
    CAttribDesc* attribute = GetAttribDesc();
    return attribute ? attribute->GetEntityDesc() : nullptr;
}

CFormDesc* CAttribVisualizer::GetFormDesc() const {
    CEntityDesc* entity = GetEntityDesc();
    return entity ? entity->GetFormDesc() : nullptr;
}

// Compares with the base names the form's other attributes hold at this moment, so the result
// depends on the order in which CreateControls runs: the first attribute keeps the plain name and
// later ones are numbered. Without a form or an entity map no name counts as taken.
bool CAttribVisualizer::BaseNameTaken(const char* name) const {
    CFormDesc* form = GetFormDesc();
    CPtrList* entities = form ? form->GetEntityMap() : nullptr;
    if (!entities) return false;
    for (POSITION pos = entities->GetHeadPosition(); pos;) {
        CEntity* entity = static_cast<ENTITYRECORD*>(entities->GetNext(pos))->entity;
        CPtrList* attributes = entity ? entity->GetAttribList() : nullptr;
        if (!attributes) continue;
        for (POSITION at = attributes->GetHeadPosition(); at;) {
            // Plain model attributes, attributes without a visualizer and visualizers of another
            // base all come out as null here and are skipped.
            auto* attribute =
                dynamic_cast<CAttribDesc*>(static_cast<CAttribute*>(attributes->GetNext(at)));
            auto* other =
                attribute ? dynamic_cast<CAttribVisualizer*>(attribute->GetVisualizer()) : nullptr;
            // Leaving itself out lets CreateControls run again without colliding with the name it
            // gave before.
            if (other && other != this && other->m_pszBaseName &&
                std::strcmp(other->m_pszBaseName, name) == 0)
                return true;
        }
    }
    return false;
}

// Has to run before the controls are made, since their names are a prefix plus this base name. The
// name is worked out in locals and stored as the last step, so no failing return replaces the one
// already held.
int CAttribVisualizer::CreateControls() {
    CAttribDesc* attribute = GetAttribDesc();
    CEntityDesc* entity = GetEntityDesc();
    const PropertyValue physical = PlainProperty(attribute, "PHYSICAL_NAME");
    if (!physical.isText) return 2;
    std::string full;
    try {
        const std::string label = entity && entity->GetEntLabel() ? entity->GetEntLabel() : "";
        full = label + FitName(physical.text, entity && entity->GetCompressNamesFlag());
    } catch (const std::bad_alloc&) {
        return 1;
    }
    // Names cut to the same first characters would give two controls one name: the later one
    // gives up its last characters to a number.
    std::string base = full.substr(0, BASE_NAME_LENGTH);
    // The number is put on a fresh cut of the full name, so numbers do not pile up and the length
    // stays within 17. CUSTOMER_ADDRESS_LINE is cut to CUSTOMER_ADDRESS_, the next one becomes
    // CUSTOMER_ADDRESS2, and the tenth, with two digits, CUSTOMER_ADDRES10.
    for (int number = 2; BaseNameTaken(base.c_str()); ++number) {
        const std::string suffix = std::to_string(number);
        base = full.substr(0, BASE_NAME_LENGTH - suffix.size()) + suffix;
    }

    // REQUIRED has to exist, whatever its value. Either it or the column's CD_REQ can raise the
    // flag; neither lowers it, so a flag set earlier stays set.
    const PropertyValue required = PlainProperty(attribute, "REQUIRED");
    if (!required.present) return 2;
    if (required.number == 1) attribute->IsRequired(1);
    // The answer may be stored as a character code or as a text, so "Y" is looked for in both
    // forms.
    const PropertyValue columnRequired = GroupProperty(attribute, FMTID_COL_PROP, "CD_REQ");
    if ((!columnRequired.isText && columnRequired.number == 'Y') ||
        (columnRequired.isText && columnRequired.text == "Y"))
        attribute->IsRequired(1);

    // Copied before the old name is freed, so a failed copy leaves the old one in place.
    char* copy = formbuilder::CopyText(base.c_str());
    if (!copy) return 1;
    delete[] m_pszBaseName;
    m_pszBaseName = copy;
    return 0;
}

// Label and layout item stay in local owners until the form has accepted the label, so every
// earlier return frees both. A visualizer without a group gets status 1 as well.
int CAttribVisualizer::CreateLabel() {
    CAttribDesc* attribute = GetAttribDesc();
    CFormDesc* form = GetFormDesc();
    auto item = std::unique_ptr<CCtrlPosItem>(new (std::nothrow) CCtrlPosItem);
    auto label = std::unique_ptr<CLabelCtrl>(new (std::nothrow) CLabelCtrl);
    if (!item || !label || !m_pGroup) return 1;
    if (const unsigned status = label->Init(form ? form->GetVersion() : 0, form, this); status != 0)
        return static_cast<int>(status);
    if (const int status = item->Init(label.get(), 0, 0, 0); status != 0) return status;
    item->SetColumn(0);

    // With the base name City the label is lblCity; before CreateControls has run it would be a
    // bare "lbl".
    const std::string name = std::string("lbl") + (m_pszBaseName ? m_pszBaseName : "");
    label->SetCtrlName(name.c_str());
    label->AddProperty(formbuilder::TextValue(name.c_str()), "Name", CTRLPROP_FRONT);

    const PropertyValue prompt = GroupProperty(attribute, FMTID_COL_PROP, "CD_PLB");
    if (!prompt.isText) return 2;
    // Just the first character of CD_ACC is used; a missing or empty one becomes '\0', which
    // Caption takes as no access key.
    const PropertyValue accessKey = GroupProperty(attribute, FMTID_COL_PROP, "CD_ACC");
    const std::string caption = Caption(
        prompt.text, accessKey.isText && !accessKey.text.empty() ? accessKey.text[0] : '\0');
    label->AddProperty(formbuilder::TextValue(caption.c_str()), "Caption", CTRLPROP_FRONT);
    // The stored number is shifted down by 23, so 23 gives 0 and 25 gives 2; a missing property
    // gives 0 as well.
    const PropertyValue position = GroupProperty(attribute, FMTID_COL_PROP, "CD_PLP");
    label->AddProperty(
        formbuilder::ShortValue(static_cast<short>(position.present ? position.number - 23 : 0)),
        "Alignment", CTRLPROP_FRONT);

    label->SetCtrlHandle(reinterpret_cast<void*>(static_cast<intptr_t>(form->GetCurrCtrlHandle())));
    label->AddProperty(formbuilder::ShortValue(static_cast<short>(form->GetCurrTabIndex())),
                       "TabIndex", CTRLPROP_FRONT);
    label->SetDrawFlag(1);
    label->HandleProperties();
    // The last step that can fail. Once the form has accepted the label it is the owner, so the
    // local pointer is released and the item can go to the group.
    if (const int status = form->SetCtrl(label.get()); status != 0) return status;
    CLabelCtrl* placed = label.release();
    m_pGroup->AddItem(item.release());
    // Added after HandleProperties has run, so that call does not see these two. They go through
    // the plain pointer because the local owner is empty by now.
    placed->AddProperty(formbuilder::ShortValue(0), "BackStyle", CTRLPROP_FRONT);
    placed->AddProperty(formbuilder::LongValue(0), "ForeColor", CTRLPROP_FRONT);
    return 0;
}

// First half of the scheme, run on a control its kind has already initialised. Nothing is given to
// the group or the form for the control itself; PlaceControl does that, so a failure here leaves
// control and item with the caller.
int CAttribVisualizer::PrepareControl(CCtrlDesc* control, const char* prefix, bool withTabIndex,
                                      std::unique_ptr<CCtrlPosItem>* item) {
    CFormDesc* form = GetFormDesc();
    CEntityDesc* entity = GetEntityDesc();
    item->reset(new (std::nothrow) CCtrlPosItem);
    if (!*item) return 1;
    if (const int status = (*item)->Init(control, 0, 0, 0); status != 0) return status;
    (*item)->SetColumn(1);

    // A prefix txt and the base name City give txtCity; the label of the same attribute shares the
    // base name.
    const std::string name = std::string(prefix) + (m_pszBaseName ? m_pszBaseName : "");
    control->SetCtrlName(name.c_str());
    control->AddProperty(formbuilder::TextValue(name.c_str()), "Name", CTRLPROP_FRONT);
    control->SetDataCtrl(entity ? entity->GetDataCtrl() : nullptr);
    control->HandleProperties();
    // The label's status is not looked at, so a control is still made when its label fails. The
    // label comes first because it reads its handle and tab index from the form ahead of the
    // control: in Visual Basic a label's access key moves the focus to the next control in tab
    // order.
    if (GroupProperty(GetAttribDesc(), FMTID_COL_PROP, "CD_PLB").Set()) CreateLabel();

    control->SetCtrlHandle(
        reinterpret_cast<void*>(static_cast<intptr_t>(form->GetCurrCtrlHandle())));
    if (withTabIndex)
        control->AddProperty(formbuilder::ShortValue(static_cast<short>(form->GetCurrTabIndex())),
                             "TabIndex", CTRLPROP_FRONT);
    control->SetDrawFlag(1);
    return 0;
}

// Group and form are tested before SetCtrl, since nothing may fail once the form owns the control.
// Both owners are passed by reference and released on success alone, so after a refusal the
// caller's pointers still free them.
int CAttribVisualizer::PlaceControl(std::unique_ptr<CCtrlDesc>& control,
                                    std::unique_ptr<CCtrlPosItem>& item) {
    CFormDesc* form = GetFormDesc();
    if (!form || !m_pGroup) return 4;
    if (const int status = form->SetCtrl(control.get()); status != 0) return status;
    control.release();
    m_pGroup->AddItem(item.release());
    return 0;
}

// Runs once for each migrated key. The first key writes the frame of the procedure and the call
// from the New button; every key adds one line that copies a field.
int CAttribVisualizer::DoForeignKey(CDataCtrl* parentData, CAttribDesc* parentAttribute) {
    CEntityDesc* entity = GetEntityDesc();
    CFormDesc* form = GetFormDesc();
    // The New button and its Click event have to exist by now; they are looked up here, not made.
    CCtrlDesc* button = entity ? entity->GetButton("New") : nullptr;
    if (!button) return 3;
    CMapStringToPtr* events = button->GetEventMap();
    void* found = nullptr;
    if (!events || !events->Lookup("Click", found)) return 3;
    auto* click = static_cast<CEventDesc*>(found);

    const PropertyValue childField = PlainProperty(GetAttribDesc(), "PHYSICAL_NAME");
    const PropertyValue parentField = PlainProperty(parentAttribute, "PHYSICAL_NAME");
    // Tested before the procedure is asked for, so a missing name does not leave an empty
    // procedure in the form.
    if (!childField.isText || !parentField.isText) return 2;
    const std::string name = entity->GetEntityName() ? entity->GetEntityName() : "";
    const std::string procedureName = name + "_MigrateKeys";
    CEventDesc* procedure = form ? form->GetProcedure(procedureName.c_str()) : nullptr;
    if (!procedure) return 5;

    const std::string parent =
        parentData && parentData->GetCtrlName() ? parentData->GetCtrlName() : "";
    // A procedure without code marks the first key. Later keys skip this block, otherwise the call
    // and the If frame would be written once per key.
    if (procedure->GetSubEventCount() == 0) {
        static const PARAMDESCRIPTION kParent[] = {{0, "ParentDataCtrl", "Data"},
                                                   {-1, nullptr, nullptr}};
        if (procedure->AddParameters(kParent) != 0) return 1;
        if (AddCode(click, "\t\t" + procedureName + " " + parent + "\r\n", 0, 1, SUBEVENT_LAST,
                    SUBEVENT_APPEND) != 0 ||
            AddCode(procedure, "\tIf kd_CurrRowExists(" + parent + ") Then\r\n", 0, 0,
                    SUBEVENT_LAST, SUBEVENT_APPEND) != 0 ||
            AddCode(procedure, "\t\tb" + name + "Bind = True\r\n\tEnd If\r\n", 0, 2, SUBEVENT_LAST,
                    SUBEVENT_APPEND) != 0)
            return 1;
    }
    const std::string data = "ds" + name;
    // The frame opens with number 0 and closes with 2, while each copy line takes 1, so that it
    // lands between them although the closing was added earlier. For the entity Order the line
    // sets a field of dsOrder.Recordset from the parent's current row.
    if (AddCode(procedure,
                "\t\t" + data + ".Recordset.Fields(" + formbuilder::VbString(childField.text) +
                    ") = " + parent + ".Recordset.Fields(" +
                    formbuilder::VbString(parentField.text) + ")\r\n",
                0, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
        return 1;
    return 0;
}

int CAttribVisualizer::BindControlOfClass(std::initializer_list<const char*> classes, bool fromTail,
                                          bool passOnBinding) {
    if (!m_pGroup || !m_pGroup->GetItemList()) return 4;
    // The group has to hold its controls already, so this step follows PlaceControl. Label and
    // control share one group, which is why the classes choose the control to bind.
    CCtrlPosItem* item = formbuilder::FindControlItem(m_pGroup, classes, fromTail);
    if (!item) return 5;
    const PropertyValue physical = PlainProperty(GetAttribDesc(), "PHYSICAL_NAME");
    if (!physical.isText || physical.text.empty()) return 2;
    CEntityDesc* entity = GetEntityDesc();
    // A binding whose code could not be added fails the step; its other statuses are passed over
    // unless the kind asks for them.
    const int status =
        item->GetCtrl()->BindControl(entity ? entity->GetDataCtrl() : nullptr,
                                     const_cast<char*>(physical.text.c_str()), nullptr);
    // The test as a whole decides between status and 0: a status 3 becomes 0, or stays 3 with
    // passOnBinding, while 1 is returned either way.
    return status == 1 || (passOnBinding && status != 0) ? status : 0;
}
