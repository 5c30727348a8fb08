// The wizard's form of one diagram: its properties, its entities and the search by name.
#include "pbwizard/dw_form.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "formbuilder/model_support.h"
#include "modelapi/modelapi.h"
#include "modelapi/variant_helpers.h"
#include "pbwizard/dw_entity.h"
#include "pbwizard/model_records.h"

namespace {

// The section of a diagram's properties.
constexpr FMTID kDiagramSection = {
    0xFC9DEBE0, 0xF357, 0x101B, {0x81, 0xD4, 0x00, 0x00, 0xC0, 0x1C, 0xA9, 0x96}};

} // namespace

// Builds one diagram's form from the model access library. FindDiagramForm walks the diagrams,
// copies each one's property records into a form of its own and returns the first that fits. The
// caller then runs ReadEntities, which files the entities in the record list that FindEntity and
// the two window fillers walk. Init has to succeed before any of this, since AddProperty and
// ReadEntities return 1 without what it makes.
CDWForm::CDWForm(int diagramIndex) : m_nDiagramIndex(diagramIndex) {}

CDWForm::~CDWForm() {
    delete m_pDiagramProperties;
}

// The new set is complete, section included, before the old one is deleted, so a failure here
// leaves the form's earlier properties in place.
int CDWForm::Init() {
    if (CForm::Init() != 0) return 1;
    auto set = std::unique_ptr<CHNPropertySet>(new (std::nothrow) CHNPropertySet);
    if (!set || !set->AddSection(kDiagramSection)) return 1;
    delete m_pDiagramProperties;
    m_pDiagramProperties = set.release();
    return 0;
}

CEntity* CDWForm::AllocateEntity() {
    return new (std::nothrow) CDWEntity;
}

int CDWForm::AddProperty(VARIANT value, const char* name) {
    if (!m_pDiagramProperties) return 1;
    if (!formbuilder::PutNamedProperty(m_pDiagramProperties, kDiagramSection, m_nNextPropertyId,
                                       value, name))
        return 1;
    // Counted up only after the property is stored, so a failed call leaves the same id for the
    // next one.
    ++m_nNextPropertyId;
    return 0;
}

VARIANT* CDWForm::GetProperty(const char* name) const {
    return formbuilder::GetNamedProperty(m_pDiagramProperties, kDiagramSection, name);
}

// The result tells only whether the form was initialised: skipped entities and a walk that ends
// early also give 0.
int CDWForm::ReadEntities() {
    if (!m_pEntities) return 1;
    m_nEntityCount = 0;
    int entityIndex = 0;
    CHNPropertyList* list = nullptr;
    for (int code = HN_GetFirstEntity(m_nDiagramIndex, &entityIndex, &list); code == HN_OK;
         code = HN_GetNextEntity(m_nDiagramIndex, &entityIndex, &list)) {
        // Counted before the checks below, so a skipped entity still uses up its number: if the
        // first has no "ID", the second is labelled E2.
        ++m_nEntityCount;
        auto entity = std::unique_ptr<CEntity>(AllocateEntity());
        auto* dwEntity = dynamic_cast<CDWEntity*>(entity.get());
        if (!dwEntity) continue;
        char label[24];
        std::snprintf(label, sizeof label, "E%d", m_nEntityCount);
        if (dwEntity->Init(label, this) != 0) continue;
        dwEntity->SetEntityIndex(entityIndex);
        if (dwEntity->GetProperties(m_nDiagramIndex, list) != 0) continue;
        std::unique_ptr<VARIANT> id{dwEntity->GetProperty("ID")};
        if (!id) continue;
        // The key is 16 bits wide, as in FindEntity, so only the low half of the number is kept:
        // 70000 is filed under 4464.
        const auto entityId = static_cast<unsigned short>(id->lVal & 0xFFFF);
        // The form takes the entity over only when AddEntity accepts it; otherwise the unique_ptr
        // deletes it at the end of the pass.
        if (AddEntity(entityId, entity.get()) == 0) entity.release();
    }
    return 0;
}

// One loop serves combo and list boxes through the two message numbers. The data is attached at
// the index the add returns, because a sorted control may not put the item last. The item data is
// the form's own entity, so the form must outlive its use.
void CDWForm::FillEntityWindow(HWND window, UINT addMessage, UINT dataMessage) const {
    if (!m_pEntities) return;
    for (POSITION pos = m_pEntities->GetHeadPosition(); pos;) {
        const auto* record = static_cast<const ENTITYRECORD*>(m_pEntities->GetNext(pos));
        if (!record || !record->entity) continue;
        std::unique_ptr<VARIANT> name{record->entity->GetProperty("PHYSICAL_NAME")};
        const char* text = formbuilder::VariantText(name.get());
        const LRESULT item =
            SendMessageA(window, addMessage, 0, reinterpret_cast<LPARAM>(text ? text : ""));
        if (item != -1)
            SendMessageA(window, dataMessage, static_cast<WPARAM>(item),
                         reinterpret_cast<LPARAM>(record->entity));
    }
}

void CDWForm::FillEntityCombo(HWND comboBox) const {
    FillEntityWindow(comboBox, CB_ADDSTRING, CB_SETITEMDATA);
}

void CDWForm::FillEntityList(HWND listBox) const {
    FillEntityWindow(listBox, LB_ADDSTRING, LB_SETITEMDATA);
}

// The first record with the id decides: if its entity is not a CDWEntity, the result is null and
// the search stops.
CDWEntity* CDWForm::FindEntity(unsigned short id) const {
    if (!m_pEntities) return nullptr;
    for (POSITION pos = m_pEntities->GetHeadPosition(); pos;) {
        const auto* record = static_cast<const ENTITYRECORD*>(m_pEntities->GetNext(pos));
        if (record && record->id == id) return dynamic_cast<CDWEntity*>(record->entity);
    }
    return nullptr;
}

CDWForm* FindDiagramForm(const char* diagramName) {
    if (HN_BuildDiagList() != HN_OK) return nullptr;
    int index = 0;
    CHNPropertyList* list = nullptr;
    for (int code = HN_GetFirstDiagram(&index, &list); code == HN_OK;
         code = HN_GetNextDiagram(&index, &list)) {
        // Each diagram gets a fresh form, and one that does not match is deleted with its
        // properties before the next is tried.
        auto form = std::unique_ptr<CDWForm>(new (std::nothrow) CDWForm(index));
        // A form that cannot be made or initialised counts as no diagram found.
        if (!form || form->Init() != 0) return nullptr;
        pbwizard::ModelRecord record;
        for (bool more = record.First(list); more; more = record.Next(list)) {
            VARIANT value{};
            if (record.IsText()) {
                value = record.AsVariant();
            } else {
                value.vt = VT_I2;
                value.iVal = static_cast<SHORT>(record.value);
            }
            form->AddProperty(value, record.name);
        }
        std::unique_ptr<VARIANT> name{form->GetProperty("NAME")};
        const char* text = formbuilder::VariantText(name.get());
        if (!name) return nullptr;
        // A "NAME" that is present but not a text matches only an empty search name.
        if (!diagramName || !*diagramName || (text && std::strcmp(text, diagramName) == 0))
            return form.release();
    }
    return nullptr;
}
